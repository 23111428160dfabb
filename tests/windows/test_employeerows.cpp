// An employee's editor in the program as its entry wires it, his restriction rows and his
// employment: after a refused date the keys typed next go into the field refused (the program's
// own box over the editor, as a user sees it, taking the focus for its time only); the employment
// and the rows keep to each other both ways, and "Controlar" tells a row outside it; "Eliminar"
// acts on the row chosen last by its number, an editor open on another row; "Duplicar" adds a
// valid row or says why not; and the small calendar keeps the employee's month through a refused
// save. Today is 17/12/2026; the year worked on, 2027.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include "Dialogrunner.h"
#include "Fcalendar.h"
#include "Plannertest.h"
#include "Typeddate.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_employeerows {

namespace {

// The program's own boxes, shown over the window in use as the user sees them: each takes the
// focus from the field it tells of, and is answered with Enter once it is up. Forms still go to
// the scripted runner.
class TBoxesOnScreen : public TDialogRunner {
public:
    explicit TBoxesOnScreen(TScriptedRunner& forms) : m_Forms(forms), m_Before(&GetDialogRunner()) {
        SetDialogRunner(this);
    }
    ~TBoxesOnScreen() override { SetDialogRunner(m_Before); }
    TBoxesOnScreen(const TBoxesOnScreen&) = delete;
    TBoxesOnScreen& operator=(const TBoxesOnScreen&) = delete;

    int RunBox(const TBoxRequest& box) override {
        Texts.push_back(box.Text);
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown || QApplication::activeWindow() != shown) return;
            answer.stop();
            QTest::keyClick(shown, Qt::Key_Return);
        });
        answer.start();
        return TInteractiveRunner().RunBox(box);
    }
    int RunForm(TForm& form) override { return m_Forms.RunForm(form); }

    std::vector<std::string> Texts;

private:
    TScriptedRunner& m_Forms;
    TDialogRunner* m_Before;
};

class EmployeeRowsTest : public NextYearPlannerTest {
protected:
    EmployeeRowsTest() : NextYearPlannerTest(EncodeDateTime(2026, 12, 17, 9, 0, 0, 0)) {}

    // A new employee's editor (employed the whole of 2027), with contract rows of the periods
    // given, each "dd/mm/yyyy-dd/mm/yyyy", the script working on it; the editor is then left
    // without saving.
    void OnNewEmployee(const std::vector<std::string>& rows,
                       const std::function<void(TBasicObjectEdit&, TPlanifyRestView*)>& script) {
        TMasterBrowser* workers = Browse("Act_Workers");
        ASSERT_NE(workers, nullptr);
        OnEditor([=](TBasicObjectEdit& editor) {
            Type(editor, "CODEX", "E1");
            auto* view = editor.findChild<TPlanifyRestView*>();
            ASSERT_NE(view, nullptr);
            for (const std::string& row : rows) {
                view->mi_Add->Click();
                const int index = view->List().Count() - 1;
                ASSERT_GE(index, 0);
                view->Grid->SetRow(index + 1);
                for (const auto& [column, text] :
                     {std::pair{"INITWORKREST", row.substr(0, 10)}, std::pair{"ENDWORK", row.substr(11)}})
                    TypeDate(view, index + 1, column,
                             QDate::fromString(QString::fromStdString(text), "dd/MM/yyyy"));
            }
            ASSERT_EQ(Rows(view), rows);
            // The editor in front, as the user has it.
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
            script(editor, view);
        });
        workers->Act_New->Execute();
    }
    // A date of a row chosen in its editor and left.
    static void TypeDate(TPlanifyRestView* view, int row, const char* column, QDate date) {
        view->Grid->SetRow(row);
        view->Grid->SetCol(Column(view, column));
        ASSERT_TRUE(view->m_SelDate->isVisible()) << column;
        view->m_SelDate->setDate(date);
        view->evOnControlExit(view->m_SelDate);
    }
    // The rows shown, "dd/mm/yyyy-dd/mm/yyyy".
    static std::vector<std::string> Rows(TPlanifyRestView* view) {
        std::vector<std::string> rows;
        for (int row = 1; row <= view->List().Count(); ++row)
            rows.push_back(view->Grid->Cells(Column(view, "INITWORKREST"), row) + "-" +
                           view->Grid->Cells(Column(view, "ENDWORK"), row));
        return rows;
    }
    // The window given back its place in front once a box is gone, as the window manager does;
    // the widget the keys now go to.
    static QWidget* Keyboard(TBasicObjectEdit& editor) {
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        return QApplication::focusWidget();
    }
    // The widget that shows a row's number, and the middle of the number in it.
    static std::pair<QWidget*, QPoint> Number(TPlanifyRestView* view, int row) {
        const TRect r = view->Grid->CellRect(0, row);
        const QPoint at = view->Grid->ClientOrigin() + QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QWidget* under = view->Grid->childAt(at);
        return {under, under ? under->mapFrom(view->Grid, at) : QPoint()};
    }
    // The text selected in a date field.
    static std::string Selected(QDateTimeEdit* field) {
        auto* line = field->findChild<QLineEdit*>();
        return line ? line->selectedText().toStdString() : std::string();
    }
};

// A date refused in a contract row or in "Fin empleo": the box over the editor takes the focus
// for its time only. The field refused stays open with what was typed, selected, and the keys
// typed next go into it, typed over what was refused; nothing goes into another row, none is lost.
TEST_F(EmployeeRowsTest, AfterARefusedDateTheNextKeysGoIntoTheFieldRefused) {
    OnNewEmployee({"01/01/2027-30/06/2027"}, [this](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        TBoxesOnScreen boxes(runner);
        const struct {
            bool Employee; // his own row, else the contract row's cell
            const char* Key;
            const char* Refused;
            std::string Told;
            const char* Next;
        } cases[] = {
            {true, "ENDWORK", "31/02/2027",
             "\"31/02/2027\" no es una fecha: escríbala en «Fin empleo» como dd/mm/aaaa, o sólo el día del "
             "mes que se muestra.",
             "30/11/2027"},
            {false, "INITWORKREST", "01/01/2030",
             "La fecha 01/01/2030 no se admite en «Inicio»: debe estar entre el 01/01/2027 («Inicio empleo») "
             "y el 30/06/2027 («Fin»).",
             "05/01/2027"},
            {false, "ENDWORK", "30/12/2027",
             "La fecha 30/12/2027 no se admite en «Fin»: debe estar entre el 05/01/2027 («Inicio») y el "
             "30/11/2027 "
             "(«Fin empleo»).",
             "30/09/2027"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Employee ? "empleado " : "fila ") + c.Key);
            QDateTimeEdit* field = nullptr;
            if (c.Employee) {
                field = Row(editor, c.Key)->Picker();
            } else {
                view->Grid->SetRow(1);
                view->Grid->SetCol(Column(view, c.Key));
                field = view->m_SelDate;
            }
            ASSERT_TRUE(field->isVisible());
            field->setFocus();
            QTest::keyClicks(field, c.Refused);
            QTest::keyClick(field, Qt::Key_Return);
            ASSERT_FALSE(boxes.Texts.empty());
            EXPECT_EQ(boxes.Texts.back(), c.Told);
            QWidget* keys = Keyboard(editor);
            EXPECT_TRUE(field->isVisible());
            EXPECT_TRUE(keys == field || field->isAncestorOf(keys))
                << (keys ? keys->objectName().toStdString() : "");
            EXPECT_EQ(Selected(field), c.Refused);
            QTest::keyClicks(keys, c.Next);
            QTest::keyClick(keys, Qt::Key_Return);
        }
        EXPECT_EQ(boxes.Texts.size(), std::size(cases));
        EXPECT_EQ(Cell(editor, "INITWORK"), "01/01/2027");
        EXPECT_EQ(Cell(editor, "ENDWORK"), "30/11/2027");
        EXPECT_EQ(Rows(view), std::vector<std::string>{"05/01/2027-30/09/2027"});
    });
}

// "Fin empleo" before the end of a row, or "Inicio empleo" after its start, is refused aloud
// naming the row, as a row's dates outside the employment are; the employee keeps his dates.
// An employment that does not reach a row, as an earlier session could leave it, is told by
// "Controlar" and by the save.
TEST_F(EmployeeRowsTest, TheEmploymentKeepsToItsRowsAndARowOutsideIsTold) {
    OnNewEmployee({"04/01/2027-31/12/2027"}, [this](TBasicObjectEdit& editor, TPlanifyRestView*) {
        TBoxesOnScreen boxes(runner);
        for (const auto& [key, typed] :
             {std::pair{"ENDWORK", "30/12/2027"}, std::pair{"INITWORK", "05/01/2027"}}) {
            TEditProperties* pages = Row(editor, key);
            ASSERT_TRUE(pages->Picker()->isVisible()) << key;
            pages->Picker()->setFocus();
            QTest::keyClicks(pages->Picker(), typed);
            QTest::keyClick(pages->Picker(), Qt::Key_Return);
            Keyboard(editor);
        }
        EXPECT_EQ(boxes.Texts,
                  (std::vector<std::string>{
                      "La fecha 30/12/2027 no se admite en «Fin empleo»: debe ser igual o posterior al "
                      "31/12/2027 («Fin de la restricción 1»).",
                      "La fecha 05/01/2027 no se admite en «Inicio empleo»: debe ser igual o anterior al "
                      "04/01/2027 («Inicio de la restricción 1»)."}));
        EXPECT_EQ(Cell(editor, "INITWORK"), "01/01/2027");
        EXPECT_EQ(Cell(editor, "ENDWORK"), "31/12/2027");
    });

    // An employment ending before his contract row does (as an import or an earlier version could
    // store it): "Controlar" tells it, and so does the save, which goes through.
    ASSERT_NO_FATAL_FAILURE(NewOfficeWeek("H0815"));
    ASSERT_NO_FATAL_FAILURE(NewCategory("ENF"));
    TBoxesOnScreen boxes(runner);
    const std::string outside =
        "La restricción 1 sale del rango de validez del empleado (01/01/2027 - 30/06/2027): "
        "fuera de él no será tomada en cuenta";
    NewEmployee("E2", "Eva Sanz", "ENF", "", "", "H0815",
                [&](TBasicObjectEdit& editor, TPlanifyRestView* view) {
                    ASSERT_EQ(Rows(view), std::vector<std::string>{"01/01/2027-31/12/2027"});
                    auto* worker = dynamic_cast<TWorker*>(editor.WorkObject());
                    ASSERT_NE(worker, nullptr);
                    worker->SetEndWork(EncodeDate(2027, 6, 30));
                    editor.Act_Control->Execute();
                    EXPECT_EQ(boxes.Texts, std::vector<std::string>{outside});
                });
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>{outside, outside}));
}

// A press on a row's number chooses that row, and "Eliminar" deletes it, whatever editor is open
// on another row: the "Tipo" list closed, a date typed in another row's editor taken into its row
// first. The menu opens over the numbers too.
TEST_F(EmployeeRowsTest, EliminarDeletesTheRowChosenByItsNumber) {
    OnNewEmployee({"01/01/2027-31/03/2027", "01/04/2027-30/06/2027", "01/07/2027-30/09/2027"},
                  [](TBasicObjectEdit&, TPlanifyRestView* view) {
                      // "Tipo" open on row 1; row 3 chosen by its number.
                      view->Grid->SetRow(1);
                      view->Grid->SetCol(Column(view, "RESTTYPE"));
                      ASSERT_TRUE(view->m_Combo->isVisible());
                      const auto [number3, at3] = Number(view, 3);
                      ASSERT_NE(number3, nullptr);
                      QTest::mouseClick(number3, Qt::LeftButton, {}, at3);
                      EXPECT_EQ(view->Grid->Row(), 3);
                      EXPECT_FALSE(view->m_Combo->isVisible());
                      view->mi_Del->Click();
                      EXPECT_EQ(Rows(view),
                                (std::vector<std::string>{"01/01/2027-31/03/2027", "01/04/2027-30/06/2027"}));

                      // A date typed in row 1's "Fin", not taken yet; row 2 chosen by its number with the
                      // right button, its menu opening there.
                      view->Grid->SetRow(1);
                      view->Grid->SetCol(Column(view, "ENDWORK"));
                      ASSERT_TRUE(view->m_SelDate->isVisible());
                      view->m_SelDate->setFocus();
                      QTest::keyClicks(view->m_SelDate, "28/02/2027");
                      const auto [number2, at2] = Number(view, 2);
                      ASSERT_NE(number2, nullptr);
                      QTest::mouseClick(number2, Qt::RightButton, {}, at2);
                      EXPECT_EQ(view->Grid->Row(), 2);
                      EXPECT_FALSE(view->m_SelDate->isVisible());
                      const int popups = view->PopupMenu->PopupCount();
                      QContextMenuEvent menu(QContextMenuEvent::Mouse, at2, number2->mapToGlobal(at2));
                      QApplication::sendEvent(number2, &menu);
                      EXPECT_EQ(view->PopupMenu->PopupCount(), popups + 1);
                      if (QWidget* shown = QApplication::activePopupWidget()) shown->close();
                      view->mi_Del->Click();
                      EXPECT_EQ(Rows(view), std::vector<std::string>{"01/01/2027-28/02/2027"});
                  });
}

// A row made «Vacaciones» in its «Tipo» list, the list left with Escape, the «Tipo» cell current:
// Ctrl+Supr, "Eliminar"'s key, deletes the row as the menu does, the others staying as they were
// (and again, the next); Supr alone puts the cell back to «Contrato», the row staying.
TEST_F(EmployeeRowsTest, CtrlSuprDeletesTheRowAndSuprAloneResetsTheCell) {
    const std::vector<std::string> rows{"01/01/2027-31/03/2027", "01/04/2027-30/06/2027", "01/07/2027-30/09/2027"};
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        int Presses;
        std::vector<std::string> Rows;
        std::vector<std::string> Types;
    } cases[] = {
        {"Ctrl+Supr", Qt::ControlModifier, 1, {rows[0], rows[2]}, {"Contrato", "Contrato"}},
        {"Ctrl+Supr, Ctrl+Supr", Qt::ControlModifier, 2, {rows[0]}, {"Contrato"}},
        {"Supr", Qt::NoModifier, 1, rows, {"Contrato", "Contrato", "Contrato"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        OnNewEmployee(rows, [&](TBasicObjectEdit&, TPlanifyRestView* view) {
            view->Grid->SetRow(2);
            view->Grid->SetCol(Column(view, "RESTTYPE"));
            ASSERT_TRUE(view->m_Combo->isVisible());
            view->m_Combo->setCurrentIndex(view->m_Combo->findText("Vacaciones"));
            ASSERT_EQ(view->Grid->Cells(Column(view, "RESTTYPE"), 2), "Vacaciones");
            QTest::keyClick(view->m_Combo, Qt::Key_Escape);
            ASSERT_EQ(QApplication::focusWidget(), view->Grid);
            ASSERT_EQ(view->Grid->Col(), Column(view, "RESTTYPE"));
            for (int i = 0; i < c.Presses; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, c.Modifiers);
            EXPECT_EQ(Rows(view), c.Rows);
            std::vector<std::string> types;
            for (int row = 1; row <= view->List().Count(); ++row)
                types.push_back(view->Grid->Cells(Column(view, "RESTTYPE"), row));
            EXPECT_EQ(types, c.Types);
        });
    }
}

// "Duplicar" on a row of the whole year, the employment's: no room after it, refused at once
// naming why, and no row added. On a row of half the year: the next half, a valid row.
TEST_F(EmployeeRowsTest, DuplicarAddsAValidRowOrSaysWhyNot) {
    const struct {
        const char* Row;
        std::vector<std::string> Rows;
        std::vector<std::string> Told;
    } cases[] = {
        {"01/01/2027-31/12/2027",
         {"01/01/2027-31/12/2027"},
         {"No se puede duplicar la restricción 1: su copia empezaría el 01/01/2028, después del 31/12/2027 "
          "(«Fin empleo»)."}},
        {"01/01/2027-30/06/2027", {"01/01/2027-30/06/2027", "01/07/2027-31/12/2027"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        OnNewEmployee({c.Row}, [&](TBasicObjectEdit&, TPlanifyRestView* view) {
            TBoxesOnScreen boxes(runner);
            view->Grid->SetRow(1);
            view->mi_Duplicar->Click();
            EXPECT_EQ(boxes.Texts, c.Told);
            EXPECT_EQ(Rows(view), c.Rows);
            if (c.Rows.size() > 1) {
                EXPECT_EQ(view->Grid->Cells(Column(view, "DAYSWORK"), 2), "184");
            }
        });
    }
}

// A refused save leaves the small calendar on the employee's month, with his working days and the
// hours of his schedule; so does a change of month after it.
TEST_F(EmployeeRowsTest, TheSmallCalendarKeepsTheEmployeesMonthThroughARefusedSave) {
    ASSERT_NO_FATAL_FAILURE(NewOfficeWeek("H0815"));
    OnNewEmployee({"01/01/2027-31/12/2027"}, [this](TBasicObjectEdit& editor, TPlanifyRestView* view) {
        view->Grid->SetRow(1);
        view->Grid->SetCol(Column(view, "SCHEDULE"));
        ASSERT_TRUE(view->m_Edit->isVisible());
        view->m_Edit->setText("H0815");
        QTest::keyClick(view->m_Edit, Qt::Key_Return);
        ASSERT_EQ(Cell(view, "SCHEDULE"), "H0815");
        auto* calendar = editor.findChild<TCalendarView*>();
        ASSERT_NE(calendar, nullptr);
        // What the month shows: its days' texts, and the employee's points in it.
        const auto month = [calendar] {
            std::vector<std::string> texts;
            for (int c = 0; c < calendar->Grid->ColCount(); ++c)
                for (int r = 0; r < calendar->Grid->RowCount(); ++r)
                    texts.push_back(calendar->Grid->Cells(c, r));
            return texts;
        };
        const auto points = [calendar] {
            size_t count = 0;
            for (TBasicPoint* point : calendar->Manager()->PointMgr()->GetPoints())
                if (point->GetInicio().Year() == 2027 && point->GetInicio().Month() == 1) ++count;
            return count;
        };
        const std::vector<std::string> shown = month();
        const size_t january = points();
        ASSERT_GT(january, 0u);

        // No code: the save is refused, told over the editor.
        Type(editor, "CODEX", "");
        TBoxesOnScreen boxes(runner);
        editor.Act_Grabar->Execute();
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_NE(boxes.Texts[0].find("no debe estar vacía"), std::string::npos) << boxes.Texts[0];
        EXPECT_EQ(month(), shown);
        EXPECT_EQ(points(), january);
        calendar->butNext->click();
        calendar->butPrevious->click();
        EXPECT_EQ(month(), shown);
        EXPECT_EQ(points(), january);
    });
}

} // namespace

} // namespace test_employeerows
