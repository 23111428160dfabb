// The Gantt window: its form, settings, views and pages, filters, the mouse (scripted with
// QTest, offscreen), the day-data window, and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "Basicbox.h"
#include "Comctrls.h"
#include "Datetime.h"
#include "Frmganttviewer.h"
#include "Frmselectlist.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Inifile.h"

namespace {

// Hour and minute default to zero, so At(2025, 5, 14) is midnight and At(2025, 5, 14, 6) is 06:00.
// Seconds and milliseconds are zero too, which lets box times compare exactly.
TFecha At(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0));
}

// Goes one level deep and takes every child whatever its visibility; separators come out as "-",
// so the expected lists hold them in their places.
std::vector<std::string> Captions(TMenuItem* parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent->Count(); ++i)
        out.push_back(parent->Items(i)->Caption);
    return out;
}

// Each test gets a fresh window, a status bar to read texts from and a clock stopped in the week
// of the test data. Rows are made with Row and Box, handed to the Gantt by Fill, and the mouse
// helpers then act on the painted grid. A test that changes box places must paint again before it
// asks for coordinates.
class GanttViewerTest : public GuiTest {
protected:
    // Wednesday 14 May 2025, 10:00.
    FixedClock m_Clock{EncodeDateTime(2025, 5, 14, 10, 0, 0, 0)};
    // Owns the rows, while the Gantt is given plain pointers to them. Members are destroyed after
    // TearDown, so the rows are still there while the window is being freed.
    std::vector<std::unique_ptr<TBasicPointMgr>> m_Rows;
    // Must be set to null by a test in which the window frees itself, or TearDown would free it a
    // second time.
    TGanttViewer* m_Viewer = nullptr;
    QWidget m_Main;
    TStatusBar* m_Bar = nullptr;

    void SetUp() override {
        GuiTest::SetUp();
        m_Bar = new TStatusBar(&m_Main);
        m_Bar->SetPanels({100, 200, 100});
        // The bar is shared through a static pointer and the message manager. Both are set before
        // the window is created, so anything it writes from then on lands in this bar.
        TBasicForm::m_StatusBar = m_Bar;
        MessagesMgr->SetStatusBar(m_Bar);
        m_Viewer = TForm::Create<TGanttViewer>();
    }
    void TearDown() override {
        // The window goes first, while the bar it writes to is still set. Both pointers to the bar
        // are then cleared because it belongs to this fixture and would dangle in the next test.
        if (m_Viewer) m_Viewer->Free();
        MessagesMgr->SetStatusBar(nullptr);
        TBasicForm::m_StatusBar = nullptr;
        // A test may leave a hook here that refers to its own local variables, which are gone by
        // now.
        Application->OnHelpContext = nullptr;
        GuiTest::TearDown();
    }
    TGanttMgr* Gantt() { return m_Viewer->GetGanttMgr(); }
    // Only creates and keeps the row; adding it to the Gantt is up to the caller. The returned
    // pointer stays good when m_Rows grows, since the vector moves the unique_ptr and not the row.
    // The code is the person's name and code2 the value that the structure filter works on.
    TBasicPointMgr* Row(int id, const std::string& code, const std::string& code2) {
        auto row = std::make_unique<TBasicPointMgr>();
        row->m_Id = static_cast<uint32_t>(id);
        row->m_Code = code;
        row->m_Code2 = code2;
        m_Rows.push_back(std::move(row));
        return m_Rows.back().get();
    }
    // The duration is in seconds, so 8 hours become 28800. RestartEnd comes after start and
    // duration because the end follows from both: 06:00 plus 8 hours gives the 14:00 that the
    // status bar test expects.
    TBasicBox* Box(TBasicPointMgr* row, TFecha start, int hours, const std::string& code) {
        auto* box = new TBasicBox;
        box->SetInicio(start);
        box->SetDuration(TDuration(int64_t(hours) * 3600));
        box->SetType(2);
        box->SetCode(code);
        box->RestartEnd();
        row->Add(box);
        return box;
    }
    // Three people with boxes on Wednesday 14 May (Ana two), shown in the weekly view.
    void Fill(const std::string& section = "") {
        // Rows are added in this order, so Ana is m_Rows[0] and grid row 1, Luis m_Rows[1] and row
        // 2, Marta m_Rows[2] and row 3.
        TBasicPointMgr* ana = Row(1, "Ana", "Cocina");
        Box(ana, At(2025, 5, 14, 6), 8, "M1");
        Box(ana, At(2025, 5, 14, 15), 6, "T1");
        Box(Row(2, "Luis", "Sala"), At(2025, 5, 14, 8), 8, "M2");
        // Marta's box lies two weeks earlier. It stretches the data over weeks 18 to 20, giving
        // three pages, and leaves her row empty on the week of 14 May.
        Box(Row(3, "Marta", "Cocina"), At(2025, 4, 30, 8), 8, "M3");
        // The window is shown and its events are processed before any data arrives, so the grid
        // already has its real size when the view is laid out.
        m_Viewer->resize(900, 400);
        m_Viewer->show();
        QCoreApplication::processEvents();
        // The section has to be named before LoadConfig, which reads the settings stored under it.
        Gantt()->SetSection(section);
        Gantt()->BeginUpdate();
        for (auto& row : m_Rows)
            Gantt()->AddResource(row.get());
        Gantt()->EndUpdate();
        m_Viewer->LoadConfig();
        // Comes after LoadConfig so that the weekly view wins over whatever view mode was loaded.
        m_Viewer->Act_ViewWeek->Execute();
        QCoreApplication::processEvents();
    }
    QWidget* Surface() { return m_Viewer->Grid->viewport(); }
    // The middle of a box on screen.
    QPoint Middle(const TBasicBox* box) {
        // The focus rectangle is filled in by painting, so Paint has to run before this is called.
        // The same goes for a row's m_Rect.
        const TRect r = box->GetFocusRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Paints the grid so every box has its place.
    void Paint() { m_Viewer->Grid->viewport()->grab(); }
    void Move(QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // A move event has no button of its own, hence NoButton, but reports the left one as held,
        // which is what a drag looks like. It is sent directly, so the window has handled it when
        // the call returns.
        QMouseEvent move(QEvent::MouseMove, to, Surface()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(Surface(), &move);
    }
    // Presses at `from`, moves `moves` times on the way to `to` and releases there.
    void Drag(QPoint from, QPoint to, int moves, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(Surface(), Qt::LeftButton, mods, from);
        // Steps are spread evenly and the last one lands exactly on the target: with two moves the
        // first is halfway and the second is at `to`. The number of moves lets tests tell a short
        // drag from a long one.
        for (int i = 1; i <= moves; ++i)
            Move(from + (to - from) * i / moves, mods);
        QTest::mouseRelease(Surface(), Qt::LeftButton, mods, to);
    }
    // Column 0 holds the names and row 0 the header. In the weekly view column 1 is Monday, so
    // Ana's boxes of Wednesday are at column 3, row 1.
    QPoint CellMiddle(int col, int row) {
        const TRect r = m_Viewer->Grid->CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

// The form --------------------------------------------------------------------------------

TEST_F(GanttViewerTest, TheFormAsDesigned) {
    // Fill is not called here, so these are the values of a window just created, before the test
    // gives it rows or a view.
    EXPECT_EQ(m_Viewer->Caption(), "Gantt Viewer");
    EXPECT_EQ(m_Viewer->Width(), 763);
    EXPECT_EQ(m_Viewer->Height(), 465);
    EXPECT_EQ(m_Viewer->MinWidth(), 500);
    EXPECT_EQ(m_Viewer->MinHeight(), 350);
    EXPECT_EQ(Captions(m_Viewer->GanttMenu->Items()),
              (std::vector<std::string>{"&Opciones", "A&grupaciones", "&Orden y filtros"}));
    // The three entries share one group, the number by which a docked window's menu takes its
    // place in the main menu.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_Viewer->GanttMenu->Items()->Items(i)->GroupIndex, 10);
    EXPECT_EQ(Captions(m_Viewer->miOpciones),
              (std::vector<std::string>{
                  "Mostrar libres", "Mostrar horarios", "Mostrar tareas", "Mostrar festivos",
                  "Mostrar festivos laborales", "Mostrar incidencias", "Mostrar bajas", "Mostrar coberturas",
                  "Mostrar vacaciones", "Mostrar cambio plaza", "Mostrar reducciones jornada", "Mostrar ampliaciones",
                  "-", "Mostrar todos los textos", "Mostrar textos", "Cajas proporcionales", "-",
                  "Mostrar líneas horarias", "Mostrar líneas horizontales", "Mostrar líneas verticales",
                  "Mostrar ventana auxiliar"}));
    // The first twelve entries carry the point type they switch as their tag, counted from 1, so
    // the entry at index 0 has tag 1. The separator after them starts the other options.
    for (int t = 1; t <= 12; ++t)
        EXPECT_EQ(m_Viewer->miOpciones->Items(t - 1)->Tag, t);
    EXPECT_EQ(Captions(m_Viewer->miAgrupaciones),
              (std::vector<std::string>{"1 día en cada celda", "-", "Mostrar todo", "Vista diaria", "&Semanal",
                                        "Quincenal", "&Mensual", "Trimestral"}));
    EXPECT_FALSE(m_Viewer->N1da1->Enabled);
    EXPECT_EQ(Captions(m_Viewer->miOrdenacion),
              (std::vector<std::string>{"No ordenar", "Ordenar por código", "Ordenar por código secundario",
                                        "Ordenar por categorías", "Ordenar por plaza", "-", "No filtrar",
                                        "Filtrar por código", "Filtrar por estructura"}));
    const struct {
        TAction* action;
        const char* caption;
        int tag;
        bool checked, visible, enabled;
    } actions[] = {
        {m_Viewer->Act_ZoomIn, "Aumentar", 15, false, false, true},
        {m_Viewer->Act_ZoomOut, "Disminuir", 15, false, false, true},
        {m_Viewer->Act_ViewTexts, "Mostrar textos", 0, true, true, true},
        {m_Viewer->Act_ProportionalBoxes, "Cajas proporcionales", 0, true, true, true},
        {m_Viewer->Act_View2Weeks, "Quincenal", 5, true, true, true},
        {m_Viewer->Act_QuarterYear, "Trimestral", 6, false, true, true},
        {m_Viewer->Act_PreviusP, "Página anterior", 1, false, true, false},
        {m_Viewer->Act_ActualP, "", 2, false, true, false},
        {m_Viewer->Act_NextP, "Página siguiente", 3, false, true, false},
        {m_Viewer->Act_LastP, "", 4, false, true, true},
        {m_Viewer->Act_SelDate, "Seleccionar intervalo", 5, false, true, true},
        {m_Viewer->Act_OrderCode, "Ordenar por código", 0, true, true, true},
        {m_Viewer->Act_OrderGroup2, "Ordenar por plaza", 0, false, false, true},
        {m_Viewer->Act_NoFiltr, "No filtrar", 0, true, true, true},
        {m_Viewer->Act_Print, "Imprimir", 0, false, true, true},
    };
    // The caption is put in the trace, so a failure in the table names the action it belongs to;
    // two of them have an empty caption.
    for (const auto& a : actions) {
        SCOPED_TRACE(a.caption);
        EXPECT_EQ(a.action->Caption, a.caption);
        EXPECT_EQ(a.action->Tag, a.tag);
        EXPECT_EQ(a.action->Checked, a.checked);
        EXPECT_EQ(a.action->Visible, a.visible);
        EXPECT_EQ(a.action->Enabled, a.enabled);
    }
    EXPECT_EQ(m_Viewer->Act_FirstP->Hint, "Primer grupo");
    EXPECT_EQ(m_Viewer->Act_ActualP->Hint, "Muestra los datos comprendidos en la fecha actual");
    EXPECT_EQ(m_Viewer->Act_LastP->Hint, "Último grupo");
    EXPECT_EQ(GetControlHint(m_Viewer->tbHelp), "Muestra la ayuda relacionada con el Gantt");
    EXPECT_EQ(GetControlHint(m_Viewer->tbCloseGantt), "Cierra la ventana de visualización del Gantt");
    EXPECT_EQ(m_Viewer->lbInterval->text(), "<N/A>");
    // This test does not show the window, so isVisible would say nothing about the panels;
    // isHidden tells whether they were hidden themselves.
    EXPECT_TRUE(m_Viewer->RightPanel->isHidden());
    EXPECT_TRUE(m_Viewer->StatusBar->isHidden());
    // The planning side reaches these by name.
    EXPECT_NE(m_Viewer->findChild<QToolButton*>("tbOrder"), nullptr);
    EXPECT_EQ(m_Viewer->ToolBarGantt2->objectName(), "ToolBarGantt2");
}

TEST_F(GanttViewerTest, DockedItsMenuJoinsTheMainMenu) {
    QWidget main;
    TMainMenu mainMenu(&main);
    auto* file = new TMenuItem(mainMenu.Items());
    file->Caption = "Archivo";
    mainMenu.Items()->Add(file);
    TDockable::m_MainMenu = &mainMenu;
    auto* pages = new TPageControl(&main);
    main.show();
    // ShowGantt makes a second window, apart from m_Viewer, and docks it in the pages.
    auto* viewer = TGanttMgr::ShowGantt(&main, pages, &mainMenu);
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(mainMenu.Merged(), viewer->GanttMenu);
    // One entry of the main menu plus the three of the Gantt menu.
    EXPECT_EQ(mainMenu.DisplayedItems().size(), 4u);
    viewer->Hide();
    EXPECT_EQ(mainMenu.Merged(), nullptr);
    // Freed while the main menu still exists. The static pointer is cleared after it because
    // mainMenu is a local variable of this test.
    viewer->Free();
    TDockable::m_MainMenu = nullptr;
}

// The planning side runs the window on its own, modally, through the dialog runner.
TEST_F(GanttViewerTest, RunsModallyThroughTheRunner) {
    Fill();
    // Hidden before the modal run, to check that ShowModal does not bring the toolbar back.
    m_Viewer->ToolBarGantt2->hide();
    bool ran = false;
    // The script is queued first because ShowModal does not return until the form has a modal
    // result, which this script sets.
    runner.Form([&](TForm& form) {
        ran = &form == m_Viewer;
        EXPECT_TRUE(m_Viewer->ToolBarGantt2->isHidden());
        m_Viewer->SetModalResult(mrOk);
    });
    EXPECT_EQ(m_Viewer->ShowModal(), mrOk);
    EXPECT_TRUE(ran);
}

// Settings --------------------------------------------------------------------------------

TEST_F(GanttViewerTest, LoadConfigAppliesTheStoredSection) {
    // Modes 1, 4 and 6 all load as the weekly view. Mode 6 is also what closing in the quarterly
    // view stores, so a window closed that way opens weekly.
    const struct {
        int mode;
        TAction* TGanttViewer::*view;
    } cases[] = {{0, &TGanttViewer::Act_ViewAll},  {3, &TGanttViewer::Act_ViewMonth}, {5, &TGanttViewer::Act_View2Weeks},
                 {1, &TGanttViewer::Act_ViewWeek}, {4, &TGanttViewer::Act_ViewWeek},  {6, &TGanttViewer::Act_ViewWeek}};
    Fill();
    // All cases run on one window, so each load must also undo the view chosen by the case before
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto ini = GlobalMgr->GetConfigINI();
        ini->WriteInteger("GanttPrueba", "ViewMode", c.mode);
        ini->WriteInteger("GanttPrueba", "LastOrder", 2);
        ini->WriteInteger("GanttPrueba", "LastFilter", 1);
        ini->WriteString("GanttPrueba", "Filtr2", "Cocina");
        // The digits count the types from zero: "1" is type 2 and "2" is type 3.
        ini->WriteString("GanttPrueba", "FiltrPoints", "12"); // types 2 and 3
        Gantt()->SetSection("GanttPrueba");
        // Bit n stands for type n, so the mask covers bits 1 to 12 and clearing bit 5 leaves
        // 0x1FDE.
        Gantt()->SetEnabledPoints(0x1FFE & ~(1 << 5)); // type 5 not offered
        m_Viewer->LoadConfig();
        EXPECT_TRUE((m_Viewer->*c.view)->Checked);
        EXPECT_TRUE(m_Viewer->Act_OrderGroup1->Checked);
        EXPECT_FALSE(m_Viewer->Act_OrderCode->Checked);
        EXPECT_TRUE(m_Viewer->Act_FiltrStruct->Checked);
        // The stored filter keeps the rows whose second code is Cocina: Ana and Marta out of
        // three.
        EXPECT_EQ(Gantt()->Count(), 2u);
        // Offered and switched on are separate: a type can be visible but unchecked, such as type
        // 1, while type 5 is neither.
        for (TMenuItem* item : m_Viewer->m_PointItems) {
            EXPECT_EQ(item->Visible, item->Tag != 5) << item->Tag;
            EXPECT_EQ(item->Checked, item->Tag == 2 || item->Tag == 3) << item->Tag;
        }
        EXPECT_EQ(m_Viewer->Grid->Col(), 1);
        EXPECT_EQ(m_Viewer->Grid->Row(), 1);
    }
}

// Views and paging ------------------------------------------------------------------------

// Rows their follower adds or takes away (an import, a delete elsewhere) are counted at once, also
// under a filter, and the count keeps its words through the pages.
TEST_F(GanttViewerTest, RowsAddedOrTakenAwayAreCountedAtOnce) {
    Fill();
    // The second argument is the kind of filter, with the same number that LastFilter stores for
    // the structure filter.
    m_Viewer->iExecuteFiltr({"Cocina"}, 1);
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 2 / 3");
    // Nuria passes the filter, so both numbers rise by one, from 2 / 3 to 3 / 4.
    Box(Row(4, "Nuria", "Cocina"), At(2025, 5, 13, 8), 8, "M4");
    Gantt()->AddResource(m_Rows.back().get());
    // AddResource is used here outside an update block; RowsChanged is the call after which the
    // count is expected to be right.
    Gantt()->RowsChanged();
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 3 / 4");
    // The argument is the row's id, not its index. Id 2 is Luis, whom the filter already hides, so
    // only the number of rows held drops, from 4 to 3.
    ASSERT_TRUE(Gantt()->DelResource(2));
    Gantt()->RowsChanged();
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 3 / 3");
    m_Viewer->Act_NoFiltr->Execute();
    m_Viewer->Act_FirstP->Execute();
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 3 / 3");
}

TEST_F(GanttViewerTest, ViewsFillThePageListAndTheTexts) {
    Fill(); // 30 April to 14 May: three weeks
    EXPECT_EQ(m_Viewer->N1da1->Caption, "1 día en cada celda");
    // One entry per week, oldest first, so the entry's index is also the page's. Index 2 is week
    // 20, which holds the clock's date, and Default marks the page being shown.
    ASSERT_EQ(m_Viewer->GroupPopup->Items()->Count(), 3);
    EXPECT_EQ(m_Viewer->GroupPopup->Items()->Items(2)->Caption, " S20");
    EXPECT_TRUE(m_Viewer->GroupPopup->Items()->Items(2)->Default);
    EXPECT_FALSE(m_Viewer->GroupPopup->Items()->Items(0)->Default);
    EXPECT_EQ(FromQ(m_Viewer->lbInterval->text()), "Semanal: mayo 2025 S20");
    EXPECT_EQ(m_Bar->PanelText(1), " Datos: 30 abr 25 - 14 may 25");
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 3 / 3"); // rows shown / rows held
    // The last page: back and first enabled, next, last and today... today is here.
    EXPECT_TRUE(m_Viewer->Act_PreviusP->Enabled);
    EXPECT_TRUE(m_Viewer->Act_FirstP->Enabled);
    EXPECT_FALSE(m_Viewer->Act_NextP->Enabled);
    EXPECT_FALSE(m_Viewer->Act_LastP->Enabled);
    EXPECT_TRUE(m_Viewer->Act_ActualP->Enabled);
    EXPECT_TRUE(m_Viewer->Act_SelDate->Enabled);

    m_Viewer->Act_FirstP->Execute();
    EXPECT_FALSE(m_Viewer->Act_PreviusP->Enabled);
    EXPECT_TRUE(m_Viewer->Act_NextP->Enabled);
    EXPECT_TRUE(m_Viewer->GroupPopup->Items()->Items(0)->Default);
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 3 / 3") << "paged";
    m_Viewer->GroupPopup->Items()->Items(1)->Click();
    // Clicking the second entry shows page 1, counted from zero.
    EXPECT_EQ(Gantt()->GetIndexFechas(), 1);
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 3 / 3") << "a page chosen";

    m_Viewer->Act_QuarterYear->Execute();
    // The entry tells the scale of the current view; a quarter is drawn with one week to a cell.
    EXPECT_EQ(m_Viewer->N1da1->Caption, "7 días en cada celda");
    m_Viewer->Act_ViewAll->Execute(); // days: no page list, no hours
    EXPECT_EQ(m_Viewer->GroupPopup->Items()->Count(), 0);
    EXPECT_FALSE(m_Viewer->Act_SelDate->Enabled);
    EXPECT_FALSE(m_Viewer->Act_ShowGridHours->Enabled);
}

TEST_F(GanttViewerTest, TheHelpButtonAsksForItsContext) {
    // TearDown clears the hook after each test, so none is set at this point and the click must
    // simply do nothing.
    m_Viewer->tbHelp->click(); // no hook: nothing
    int asked = 0;
    Application->OnHelpContext = [&](int context) { asked = context; };
    m_Viewer->tbHelp->click();
    EXPECT_EQ(asked, 122);
}

// Filters ---------------------------------------------------------------------------------

TEST_F(GanttViewerTest, FiltersOfferTheValuesOrStop) {
    Fill();
    // The dialog is modal, so its script has to be queued before the action opens it.
    runner.Form([](TForm& form) {
        auto& list = dynamic_cast<TSelectList&>(form);
        EXPECT_EQ(FromQ(list.lbTitle->text()), "Filtro por Estructura");
        // Values are offered once each: three rows give only Cocina and Sala.
        ASSERT_EQ(list.CLB_Objetos->count(), 2);
        list.CLB_Objetos->item(0)->setCheckState(Qt::Checked); // Cocina
        list.But_Aceptar->click();
    });
    m_Viewer->Act_FiltrStruct->Execute();
    EXPECT_EQ(Gantt()->Count(), 2u);
    EXPECT_TRUE(m_Viewer->Act_FiltrStruct->Checked);
    EXPECT_EQ(m_Bar->PanelText(2), " Filas: 2 / 3");

    runner.Form([](TForm& form) {
        auto& list = dynamic_cast<TSelectList&>(form);
        EXPECT_EQ(FromQ(list.lbTitle->text()), "Filtro por Código");
        // The structure filter is still on and shows two rows, yet all three codes are offered:
        // the list is drawn from the rows held, not from those shown.
        EXPECT_EQ(list.CLB_Objetos->count(), 3);
    }); // left open: cancelled
    m_Viewer->Act_FiltrCode->Execute();
    // Cancelling keeps the earlier filter.
    EXPECT_EQ(Gantt()->Count(), 2u);

    m_Viewer->Act_NoFiltr->Execute();
    EXPECT_EQ(Gantt()->Count(), 3u);
    // With one value shared by all rows there is nothing to choose between, so a message appears
    // in place of the list.
    for (auto& row : m_Rows)
        row->m_Code2 = "Igual";
    runner.Box(IDOK);
    m_Viewer->Act_FiltrStruct->Execute();
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Text, "No hay datos para aplicar el filtro");
}

// Mouse -----------------------------------------------------------------------------------

TEST_F(GanttViewerTest, DraggingABoxRaisesTheMoveOnlyWhereItMeansOne) {
    Fill();
    // A Gantt starts read-only, and in that state a drag raises no move.
    Gantt()->SetReadOnly(false);
    Paint();
    TBasicBox* m1 = static_cast<TBasicBox*>(m_Rows[0]->GetPoint(0));
    TBasicBox* t1 = static_cast<TBasicBox*>(m_Rows[0]->GetPoint(1));
    std::vector<TMoveBoxes> moved;
    // The move is copied inside the callback, so the checks after the drag do not depend on how
    // long the pointer lives.
    m_Viewer->CaptureMoveBoxes([&](TMoveBoxes* m) { moved.push_back(*m); });
    const QPoint emptyOfLuis = CellMiddle(1, 2); // Monday of row 2
    // What decides is where the drag ends, not how many moves it took: two moves onto another row
    // raise the event, six within the same box do not. The header and the names column are no
    // targets.
    const struct {
        const char* name;
        QPoint to;
        int moves;
        bool raised;
    } cases[] = {
        {"three moves in place are a click", Middle(m1) + QPoint(3, 0), 3, false},
        {"a quick drag, of few moves, onto another row", emptyOfLuis, 2, true},
        {"onto an empty place of another row", emptyOfLuis, 4, true},
        {"onto the same box", Middle(m1) + QPoint(2, 0), 6, false},
        {"onto the header", CellMiddle(3, 0), 6, false},
        {"onto the names", CellMiddle(0, 2), 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moved.clear();
        Drag(Middle(m1), c.to, c.moves);
        EXPECT_EQ(moved.size(), c.raised ? 1u : 0u);
        // Every outcome, raised or not, must leave the window idle with no outline, or the next
        // case would start in the middle of a drag.
        EXPECT_EQ(m_Viewer->GetDragState(), 0);
        EXPECT_FALSE(m_Viewer->IsOutlineShown());
        // The second condition avoids reading moved[0] when the count check above has already
        // failed.
        if (c.raised && !moved.empty()) {
            EXPECT_EQ(moved[0].SourceBox, m1);
            // An empty place has a row but no box. Grid row 2 is m_Rows[1] because the header
            // takes row 0.
            EXPECT_EQ(moved[0].TargetBox, nullptr);
            EXPECT_EQ(moved[0].TargetResource, m_Rows[1].get());
            EXPECT_EQ(moved[0].SourceResource, m_Rows[0].get());
        }
    }
    // Onto another box: raised with that box.
    moved.clear();
    // Source and target are in the same row and day; being a different box is enough to raise the
    // move.
    Drag(Middle(m1), Middle(t1), 5);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].TargetBox, t1);
}

TEST_F(GanttViewerTest, AControlReleaseAlwaysEndsTheDrag) {
    Fill();
    Gantt()->SetReadOnly(false);
    Paint();
    TBasicBox* m1 = static_cast<TBasicBox*>(m_Rows[0]->GetPoint(0));
    int movedCount = 0;
    std::vector<TBasicBox*> clicked;
    m_Viewer->CaptureMoveBoxes([&](TMoveBoxes*) { ++movedCount; });
    // Despite its name, this callback is raised by a single click with the control key held.
    m_Viewer->CaptureDoubleClick([&](TBasicBox* box) { clicked.push_back(box); });
    // Dragged with the control key onto an empty place: no event, outline gone, idle.
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::ControlModifier, Middle(m1));
    for (int i = 1; i <= 6; ++i)
        Move(Middle(m1) + QPoint(0, 8 * i), Qt::ControlModifier);
    // Checked before the release, to show that the drag had really begun and that the release is
    // what ends it.
    EXPECT_TRUE(m_Viewer->IsOutlineShown());
    // Marta's row has no box in this week, so the drop finds none to report as clicked.
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::ControlModifier, CellMiddle(1, 3));
    EXPECT_EQ(movedCount, 0);
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(m_Viewer->IsOutlineShown());
    EXPECT_EQ(m_Viewer->GetDragState(), 0);
    // A control-click on a box raises its event with the box.
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ControlModifier, Middle(m1));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], m1);
    EXPECT_FALSE(m_Viewer->IsOutlineShown());
}

TEST_F(GanttViewerTest, AReadOnlyGanttStillReportsNamesAndControlClicks) {
    Fill();
    ASSERT_TRUE(Gantt()->IsReadOnly());
    Paint();
    TBasicBox* m1 = static_cast<TBasicBox*>(m_Rows[0]->GetPoint(0));
    int movedCount = 0;
    std::vector<TBasicPointMgr*> names;
    std::vector<TBasicBox*> clicked;
    m_Viewer->CaptureMoveBoxes([&](TMoveBoxes*) { ++movedCount; });
    m_Viewer->CaptureClickResource([&](TBasicPointMgr* r) { names.push_back(r); });
    m_Viewer->CaptureDoubleClick([&](TBasicBox* box) { clicked.push_back(box); });
    // The same drag onto Luis's Monday raises a move when the Gantt is not read-only.
    Drag(Middle(m1), CellMiddle(1, 2), 6);
    EXPECT_EQ(movedCount, 0);
    EXPECT_FALSE(m_Viewer->IsOutlineShown());

    // The area of Ana's name as last painted. The cursor and the click event both go by this
    // rectangle, not by the whole cell.
    const TRect link = m_Rows[0]->m_Rect;
    const QPoint inside((link.Left + link.Right) / 2, (link.Top + link.Bottom) / 2);
    Move(inside);
    EXPECT_EQ(m_Viewer->Grid->Cursor(), crHandPoint);
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], m_Rows[0].get());
    // On the link's edge: not strictly inside.
    const QPoint edge(link.Left, inside.y());
    Move(edge);
    EXPECT_EQ(m_Viewer->Grid->Cursor(), crDefault);
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_EQ(names.size(), 1u);

    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ControlModifier, Middle(m1));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], m1);
    // The control-click also selects: the box, its row and the first box of the day, which is M1
    // since it starts before T1.
    EXPECT_EQ(m_Viewer->GetSelectedBox(), m1);
    EXPECT_EQ(m_Viewer->GetResource(), m_Rows[0].get());
    EXPECT_EQ(m_Viewer->GetFirstBoxDate(), m1);
}

TEST_F(GanttViewerTest, MovingOverACellShowsItsPoints) {
    Fill();
    Paint();
    Move(CellMiddle(3, 1));
    // Both of Ana's boxes, each with a space before it: 06:00 plus 8 hours and 15:00 plus 6. The
    // text takes the panel that otherwise shows the range of the data.
    EXPECT_EQ(m_Bar->PanelText(1), " 06:00 - 14:00 15:00 - 21:00");
}

TEST_F(GanttViewerTest, ThePointItemsToggleTheirTypes) {
    Fill();
    // This entry switches type 2, the type that Box gives to its boxes. It starts checked, so the
    // first click hides the type and the second brings it back.
    TMenuItem* horarios = m_Viewer->m_PointItems[1];
    ASSERT_TRUE(horarios->Checked);
    horarios->Click();
    EXPECT_FALSE(horarios->Checked);
    EXPECT_FALSE(Gantt()->IsVisibleType(static_cast<TTimePointType>(2)));
    horarios->Click();
    EXPECT_TRUE(Gantt()->IsVisibleType(static_cast<TTimePointType>(2)));
}

// The selection never outlives the rows.
TEST_F(GanttViewerTest, TheSelectionForgetsReleasedRows) {
    Fill();
    Paint();
    TBasicBox* m1 = static_cast<TBasicBox*>(m_Rows[0]->GetPoint(0));
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, Middle(m1));
    ASSERT_EQ(m_Viewer->GetSelectedBox(), m1);
    ASSERT_NE(m_Viewer->GetResource(), nullptr);
    // Read before the list is cleared. The date is a plain value and outlives the rows, unlike the
    // box and row pointers, which must become null.
    const TFecha date = m_Viewer->GetSelectedDate();
    Gantt()->ClearList();
    EXPECT_EQ(m_Viewer->GetSelectedBox(), nullptr);
    EXPECT_EQ(m_Viewer->GetResource(), nullptr);
    EXPECT_EQ(m_Viewer->GetFirstBoxDate(), nullptr);
    EXPECT_EQ(m_Viewer->GetSelectedDate(), date);
}

// Day-data window -------------------------------------------------------------------------

TEST_F(GanttViewerTest, TheDayDataWindowShowsTheClickedDay) {
    Fill();
    Paint();
    // The handler is called directly, so the state of the entries can be checked without opening
    // the menu.
    m_Viewer->GanttPopup1->OnPopup(m_Viewer->GanttPopup1);
    EXPECT_FALSE(m_Viewer->MI_ShowData->Enabled);
    // The action is a toggle: here it creates the window and shows the panel, and the second run
    // below removes both. The `boxes` pointer is good only between the two.
    m_Viewer->Act_ShowAuxWindow->Execute();
    ASSERT_NE(m_Viewer->GetShowBoxes(), nullptr);
    EXPECT_FALSE(m_Viewer->RightPanel->isHidden());
    TShowBoxes* boxes = m_Viewer->GetShowBoxes();

    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, CellMiddle(2, 1)); // Tuesday of Ana
    EXPECT_EQ(boxes->Caption(), "Día 13/05/2025");
    // A day without boxes still changes the caption and shows a placeholder text.
    EXPECT_EQ(boxes->Text(), "<N/A>");
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, CellMiddle(3, 1));
    EXPECT_EQ(boxes->Caption(), "Día 14/05/2025");
    // Rows are counted from zero here, so row 0 is Ana, who is row 1 in the grid.
    const auto points = Gantt()->GetBoxesDay(0, At(2025, 5, 14));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(boxes->Text(), points[0]->SmartString() + "\r\n\r\n" + points[1]->SmartString());
    EXPECT_EQ(m_Viewer->Grid->Col(), 1); // the grid keeps its cell

    // The popup handler goes by the mouse position, so the cursor is fixed over Ana's name. After
    // the window is closed the cursor is still there and the entry is off again, so the position
    // alone does not enable it.
    Screen->SetFixedCursorPos(m_Viewer->Grid->ClientToScreen(TPoint{CellMiddle(0, 1).x(), CellMiddle(0, 1).y()}));
    m_Viewer->GanttPopup1->OnPopup(m_Viewer->GanttPopup1);
    EXPECT_TRUE(m_Viewer->MI_ShowData->Enabled);
    m_Viewer->Act_ShowAuxWindow->Execute();
    EXPECT_EQ(m_Viewer->GetShowBoxes(), nullptr);
    EXPECT_TRUE(m_Viewer->RightPanel->isHidden());
    m_Viewer->GanttPopup1->OnPopup(m_Viewer->GanttPopup1);
    EXPECT_FALSE(m_Viewer->MI_ShowData->Enabled);
}

// Closing ---------------------------------------------------------------------------------

TEST_F(GanttViewerTest, ClosingFreesTheWindowAndSavesItsSettings) {
    // A section of its own keeps the values saved on closing apart from those of other tests.
    Fill("GanttCierre");
    // Becomes null when the window is destroyed, which a plain pointer could not tell.
    QPointer<TGanttViewer> alive(m_Viewer);
    m_Viewer->Act_OrderCodext->Execute();
    m_Viewer->Act_QuarterYear->Execute();
    m_Viewer->tbCloseGantt->click();
    // Deferred deletions are not carried out by processEvents when called from a test, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    // The window has freed itself; TearDown must not free it again.
    m_Viewer = nullptr;
    auto ini = GlobalMgr->GetConfigINI();
    // The default of -9 differs from the expected values, so a setting that was not written makes
    // the check fail. Sorting by the second code is stored as 1 and the quarterly view as 6.
    EXPECT_EQ(ini->ReadInteger("GanttCierre", "LastOrder", -9), 1);
    EXPECT_EQ(ini->ReadInteger("GanttCierre", "ViewMode", -9), 6);
}

} // namespace
