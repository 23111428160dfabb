// A column's value list in a list of the running program, worked with the mouse and the keys as a
// user does: opened by a right click on the column's title, a value ticked on its check box, then
// ✔, ⇄ and ✘ pressed and released through the application (so the focus moves as it does on
// screen), or Enter and Escape typed into the list; "Excluir selección" chosen from the list's
// menu. A click on the list's grid, outside the list, closes it unapplied.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QtTest/QTest>

#include "Basicobjectmgrc.h"
#include "Fgraphicscontainer.h"
#include "Grids.h"
#include "Menumouse.h"
#include "Plannertest.h"
#include "Worker.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_valuelists {

namespace {

using Codigos = std::vector<std::string>;

class ValueListTest : public PlannerTest {
protected:
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        PlannerTest::TearDown();
    }

    // E1 and E2 of "Admin", the category a new database carries; E3, E4 and E5 of CELADOR.
    void Data() {
        TBasicObject* admin = TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar)->GetObjectS("Admin", true);
        ASSERT_NE(admin, nullptr);
        TBasicObject* celador =
            Stored(bcObjetoAuxiliar, New<TBasicObject>(bcObjetoAuxiliar, "CELADOR", bsProfesiones));
        for (const char* code : {"E1", "E2", "E3", "E4", "E5"}) {
            auto* worker = New<TWorker>(bcEmpleado, code);
            ASSERT_NE(worker, nullptr);
            worker->SetFullName(std::string("Empleado ") + code);
            worker->SetProfessions(TSmartRef((code[1] <= '2' ? admin : celador)->GetRef()));
            worker->SetCalendar(National());
            Stored(bcEmpleado, worker);
        }
    }
    // "Empleados" on screen, its window the active one.
    void OpenWorkers() {
        browser = Browse("Act_Workers");
        ASSERT_NE(browser, nullptr);
        table = browser->iGetActiveTable();
        ASSERT_NE(table, nullptr);
        grid = table->GetGrid();
        host = table->GetContenedor();
        ASSERT_NO_FATAL_FAILURE(Activate());
    }
    void Activate() {
        QApplication::setActiveWindow(Form);
        Form->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), Form);
    }
    // The value list of the column, opened by a right click on its title: it has the focus.
    void OpenList(int col) {
        const TRect title = grid->CellRect(col, 0);
        QPoint local;
        QWidget* receiver =
            grid->ReceiverAt(TPoint{(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2}, local);
        QTest::mouseClick(receiver, Qt::RightButton, {}, local);
        QApplication::processEvents();
        ASSERT_TRUE(host->ListaValoresAbierta());
        ASSERT_EQ(QApplication::focusWidget(), host->CLBTmp);
    }
    // The entry of the open list with the text, ticked by a click on its check box.
    void Tick(const QString& text) {
        QListWidget* list = host->CLBTmp;
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QListWidgetItem* item = found.front();
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text();
        option.font = list->font();
        option.fontMetrics = QFontMetrics(list->font());
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        ASSERT_EQ(item->checkState(), Qt::Checked) << text.toStdString();
    }
    // E6, of MEDICO, a category no other employee has.
    void Medico() {
        TBasicObject* medico =
            Stored(bcObjetoAuxiliar, New<TBasicObject>(bcObjetoAuxiliar, "MEDICO", bsProfesiones));
        auto* worker = New<TWorker>(bcEmpleado, "E6");
        ASSERT_NE(worker, nullptr);
        worker->SetFullName("Empleado E6");
        worker->SetProfessions(TSmartRef(medico->GetRef()));
        worker->SetCalendar(National());
        Stored(bcEmpleado, worker);
    }
    // The entry clicked in the menu a right click on the list brings up.
    void ListMenu(const char* entry) {
        QWidget* viewport = host->CLBTmp->viewport();
        const QPoint at = viewport->rect().center();
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        QMenu* shown = host->PopupSel->Shown();
        ASSERT_TRUE(shown && shown->isVisible());
        ClickEntry(shown, entry);
        QApplication::processEvents();
        ASSERT_FALSE(shown->isVisible());
        // The window system gives the activation back to the window once its menu closes; the
        // offscreen platform leaves it on the closed menu.
        ASSERT_NO_FATAL_FAILURE(Activate());
        ASSERT_EQ(QApplication::focusWidget(), host->CLBTmp);
    }
    // "Excluir selección" chosen in that menu.
    void Exclude() {
        ASSERT_NO_FATAL_FAILURE(ListMenu("Excluir selección"));
        ASSERT_TRUE(host->Ppm_ExcluirSel->Checked);
    }
    // The texts the open list offers, in its order.
    std::vector<std::string> Offered() const {
        std::vector<std::string> texts;
        for (int i = 0; i < host->CLBTmp->count(); ++i)
            texts.push_back(host->CLBTmp->item(i)->text().toStdString());
        return texts;
    }
    // "Empleados" closed (its settings written as the window goes) and opened again.
    void ReopenWorkers() {
        browser->Close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    }
    // A press and a release of the left button on the widget, through the application.
    static void Press(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // A key typed into whatever has the focus.
    static void Key(Qt::Key key) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key);
        QApplication::processEvents();
    }
    Codigos Shown() const {
        Codigos codes = Codes(browser);
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    TMasterBrowser* browser = nullptr;
    TGridTable* table = nullptr;
    TStringGrid* grid = nullptr;
    TGraphicContainer* host = nullptr;
};

// How the list is left once "Admin" is ticked.
enum class Fin { Aceptar, InvertirYAceptar, Cancelar, Enter, Escape, ClickEnLaTabla };

struct Caso {
    const char* Nombre;
    bool Excluir; // "Excluir selección" chosen before
    Fin Como;
    Codigos Filas; // the codes listed after it
};

TEST_F(ValueListTest, TheListsButtonsAndKeysApplyInvertAndCancelInTheEmployeesList) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    ASSERT_NO_FATAL_FAILURE(Data());
    ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    const int col = table->GetIndiceCol("PROFESSIONS");
    ASSERT_GE(col, 0);
    const Codigos todos{"E1", "E2", "E3", "E4", "E5"};
    const Codigos admin{"E1", "E2"}, celador{"E3", "E4", "E5"};

    const Caso casos[] = {
        {"✔ shows the ticked value's rows", false, Fin::Aceptar, admin},
        {"✔ after «Excluir selección» hides them", true, Fin::Aceptar, celador},
        {"⇄ ticks the others and keeps the list open", false, Fin::InvertirYAceptar, celador},
        {"✘ leaves every row", false, Fin::Cancelar, todos},
        {"Enter accepts", false, Fin::Enter, admin},
        {"Enter after «Excluir selección»", true, Fin::Enter, celador},
        {"Escape cancels", false, Fin::Escape, todos},
        {"a click on a row closes it unapplied", false, Fin::ClickEnLaTabla, todos},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        table->EliminarFiltros();
        ASSERT_EQ(Shown(), todos);
        ASSERT_NO_FATAL_FAILURE(OpenList(col));
        ASSERT_NO_FATAL_FAILURE(Tick("Admin"));
        if (caso.Excluir) {
            ASSERT_NO_FATAL_FAILURE(Exclude());
        }
        switch (caso.Como) {
        case Fin::Aceptar:
            Press(host->ButAceptarFiltro);
            break;
        case Fin::InvertirYAceptar:
            Press(host->ButInvertirFiltro);
            EXPECT_TRUE(host->ListaValoresAbierta());
            EXPECT_EQ(QApplication::focusWidget(), host->CLBTmp);
            EXPECT_EQ(host->CLBTmp->findItems("Admin", Qt::MatchExactly).front()->checkState(),
                      Qt::Unchecked);
            Press(host->ButAceptarFiltro);
            break;
        case Fin::Cancelar:
            Press(host->ButCancelarFiltro);
            break;
        case Fin::Enter:
            Key(Qt::Key_Return);
            break;
        case Fin::Escape:
            Key(Qt::Key_Escape);
            break;
        case Fin::ClickEnLaTabla: {
            const TRect cell = grid->CellRect(col, 3);
            QPoint local;
            QWidget* receiver =
                grid->ReceiverAt(TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}, local);
            Press(receiver, local);
            break;
        }
        }
        EXPECT_FALSE(host->ListaValoresAbierta());
        EXPECT_FALSE(host->CLBTmp->isVisible());
        EXPECT_EQ(Shown(), caso.Filas);
        // The window stays: Escape and Enter went to the list only.
        EXPECT_TRUE(Form->isVisible());
        EXPECT_EQ(Form->PageControl->currentWidget(), browser);
    }
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

// The list opened before any employee is stored, so with no rows; the employees stored then (as
// their editors store them) and a new one whose category no other has: the category list offers
// the values of the rows as they are when it opens, so "Seleccionar todo" and ✔ hide no row.
TEST_F(ValueListTest, TheListOffersTheValuesOfTheRowsAsTheyAreWhenItOpens) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    ASSERT_EQ(Shown(), Codigos{});
    const int col = table->GetIndiceCol("PROFESSIONS");
    ASSERT_GE(col, 0);
    ASSERT_NO_FATAL_FAILURE(Data());
    ASSERT_EQ(Shown(), (Codigos{"E1", "E2", "E3", "E4", "E5"}));
    ASSERT_NO_FATAL_FAILURE(OpenList(col));
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Admin", "CELADOR"}));
    Press(host->ButCancelarFiltro);

    ASSERT_NO_FATAL_FAILURE(Medico());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_EQ(Shown(), (Codigos{"E1", "E2", "E3", "E4", "E5", "E6"}));
    ASSERT_NO_FATAL_FAILURE(OpenList(col));
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Admin", "CELADOR", "MEDICO"}));
    ASSERT_NO_FATAL_FAILURE(ListMenu("Seleccionar todo"));
    Press(host->ButAceptarFiltro);
    EXPECT_EQ(Shown(), (Codigos{"E1", "E2", "E3", "E4", "E5", "E6"}));
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

// The category list open, everything it offers ticked, while an employee of a category it does not
// offer is stored (as his editor stores him): as the rows change it closes unapplied, so that its
// ✔ cannot hide him; opened again it offers his category, and "Seleccionar todo" and ✔ hide no row.
TEST_F(ValueListTest, AnOpenListClosesWhenItsRowsChange) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    ASSERT_NO_FATAL_FAILURE(Data());
    ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    const int col = table->GetIndiceCol("PROFESSIONS");
    ASSERT_GE(col, 0);
    const Codigos todos{"E1", "E2", "E3", "E4", "E5", "E6"};
    ASSERT_NO_FATAL_FAILURE(OpenList(col));
    ASSERT_EQ(Offered(), (std::vector<std::string>{"Admin", "CELADOR"}));
    ASSERT_NO_FATAL_FAILURE(ListMenu("Seleccionar todo"));

    ASSERT_NO_FATAL_FAILURE(Medico());
    QApplication::processEvents();
    // A list left open would be accepted as it stands.
    if (host->ListaValoresAbierta()) Press(host->ButAceptarFiltro);
    EXPECT_EQ(Shown(), todos);
    EXPECT_FALSE(host->ListaValoresAbierta());
    for (QWidget* shown : std::initializer_list<QWidget*>{host->CLBTmp, host->ButAceptarFiltro,
                                                           host->ButInvertirFiltro, host->ButCancelarFiltro})
        EXPECT_FALSE(shown->isVisible()) << shown->objectName().toStdString();

    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(OpenList(col));
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Admin", "CELADOR", "MEDICO"}));
    ASSERT_NO_FATAL_FAILURE(ListMenu("Seleccionar todo"));
    Press(host->ButAceptarFiltro);
    EXPECT_EQ(Shown(), todos);
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

// The list reopens with the filter in force when it closed, also after connecting again: CELADOR
// ticked and ✔ (a filter of the list's own) comes back; Admin ticked, "Excluir selección" and ✔
// then (a working copy of it, never kept in the settings) comes back as no filter, never as the
// filter before it.
TEST_F(ValueListTest, TheListReopensWithTheFilterInForceWhenItClosedOrWithNone) {
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    ASSERT_NO_FATAL_FAILURE(Data());
    ASSERT_NO_FATAL_FAILURE(Medico());
    ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    const Codigos todos{"E1", "E2", "E3", "E4", "E5", "E6"}, celador{"E3", "E4", "E5"};
    const auto col = [this] { return table->GetIndiceCol("PROFESSIONS"); };
    ASSERT_GE(col(), 0);
    ASSERT_NO_FATAL_FAILURE(OpenList(col()));
    ASSERT_NO_FATAL_FAILURE(Tick("CELADOR"));
    Press(host->ButAceptarFiltro);
    ASSERT_EQ(Shown(), celador);
    ASSERT_NO_FATAL_FAILURE(ReopenWorkers());
    EXPECT_EQ(Shown(), celador);
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    EXPECT_EQ(Shown(), celador);

    ASSERT_NO_FATAL_FAILURE(OpenList(col()));
    ASSERT_NO_FATAL_FAILURE(ListMenu("Deseleccionar todo"));
    ASSERT_NO_FATAL_FAILURE(Tick("Admin"));
    ASSERT_NO_FATAL_FAILURE(Exclude());
    Press(host->ButAceptarFiltro);
    ASSERT_EQ(Shown(), (Codigos{"E3", "E4", "E5", "E6"}));
    ASSERT_NO_FATAL_FAILURE(ReopenWorkers());
    EXPECT_EQ(Shown(), todos);
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_NO_FATAL_FAILURE(OpenWorkers());
    EXPECT_EQ(Shown(), todos);
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

} // namespace

} // namespace test_valuelists
