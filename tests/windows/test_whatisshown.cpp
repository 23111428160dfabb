// What the program shows is what holds, in the program as its entry wires it, on a database an
// earlier session left: a calendar with 24 December of its own over the national one (25 and 26
// December), a post on it that needs one employee every weekday, two employees and the plan of
// 2026; the clock on 16 December 2026.
// The plan's last change after every edit saved at once; the status bar's counts of a filtered
// list and nothing of a closed connection, in the status bar or the tool bar; a holiday of the
// model calendar refused by name; the Gantt printed for the days asked, every box in its place after
// a printed list, through imports refused and stored and after an employee's editor opened from it,
// the keyboard left where the user printed from; an employee without a full name named by his
// code in every view that lists him; the calendar view of an employee as his contract rows
// change; a new box colour at once; the posts' preview without tasks on its calendar's holidays;
// the passwords of "Conexión HTTP" and of the environment file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QColorDialog>
#include <QDate>
#include <QtTest/QTest>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest/QTest>
#include <sqlite3.h>

#include "Activity.h"
#include "Calendar.h"
#include "Calendarmgrc.h"
#include "Calendarviewcore.h"
#include "Fcalendar.h"
#include "../gantt/Printedgantt.h"
#include "Fplanneditor.h"
#include "Fprintconfig.h"
#include "Frmclientconfig.h"
#include "Frmfontdialog.h"
#include "Frmganttviewer.h"
#include "Frmgetinterval.h"
#include "Frmlogs.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Ganttmgr.h"
#include "Gridtable.h"
#include "Inifile.h"
#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Plannworkload.h"
#include "Printers.h"
#include "Tobjectsbrowser.h"
#include "Tplanifyrestview.h"
#include "Worker.h"
#include "Workermgrc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_whatisshown {

namespace {

constexpr int64_t H = 3600;

TFecha Dec(int day) {
    return TFecha(EncodeDate(2026, 12, day));
}
TDateTime At(int day, int hour) {
    return EncodeDateTime(2026, 12, day, hour, 0, 0, 0);
}
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

class WhatIsShownTest : public PlannerTest {
protected:
    void TearDown() override {
        SetClock(nullptr);
        SetPrinter(nullptr);
        PlannerTest::TearDown();
    }

    void MakeDatabase() {
        using namespace plannworkload::detail;
        // The first start makes the real plan of its year: a year before, so that the plan of
        // 2026 made below is the real plan of its own year.
        FixedClock clock(EncodeDateTime(2025, 6, 1, 9, 0, 0, 0));
        ASSERT_NO_FATAL_FAILURE(StartModel());
        const TFecha from = Dec(1);
        const TFecha until(EncodeDate(2027, 12, 31));

        auto category = NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
        category->SetCode("ENF");
        ASSERT_TRUE(SimpleObjectsMgr->SaveObject(category.get()));
        const int32_t office = Sequence("LV8-15", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1}, 7 * H);

        // CAL_NAV: 24 December of its own, over the national calendar of a new database.
        auto calendar = NewObject<TCalendar>(CalendarMgr);
        calendar->SetCode("CAL_NAV");
        ASSERT_NE(calendar->GetTemplate(), 0);
        TCyclePoint eve(Dec(24), tpFestivo, TDuration(24 * H));
        calendar->AddCycle(&eve, nullptr, false);
        ASSERT_TRUE(CalendarMgr->SaveObject(calendar.get())) << MessagesMgr->PopMessages();
        Calendar = calendar->GetRef();

        auto post = NewObject<TActivity>(ActivityMgr);
        post->SetCode("PL_NAV");
        post->SetCalendar(Calendar);
        NeedOnWeekdays(*post, category->GetRef(), from, until.AsDateTime(), 8 * H, 7 * H);
        ASSERT_TRUE(ActivityMgr->SaveObject(post.get())) << MessagesMgr->PopMessages();

        // E1's contract is in two rows, before and from the 21st.
        for (const char* code : {"E1", "E2"}) {
            auto worker = NewObject<TWorker>(WorkerMgr);
            worker->SetCode(code);
            worker->SetFullName(std::string(code) == "E2" && NamelessE2 ? ""
                                                                        : std::string("Empleado ") + code);
            worker->SetInitWork(from.AsDateTime());
            worker->SetEndWork(until.AsDateTime());
            worker->SetProfessions(TSmartRef(category->GetRef()));
            worker->SetCalendar(Calendar);
            if (std::string(code) == "E1") {
                AddContract(*worker, office, from, Dec(20), post->GetRef());
                AddContract(*worker, office, Dec(21), until, post->GetRef());
            } else {
                AddContract(*worker, office, from, until, post->GetRef());
            }
            ASSERT_TRUE(WorkerMgr->SaveObject(worker.get())) << MessagesMgr->PopMessages();
            (std::string(code) == "E1" ? E1 : E2) = worker->GetRef();
        }

        std::unique_ptr<TPlann> plan(PlannMgr->CreatePlann(from));
        ASSERT_NE(plan, nullptr);
        plan->SetCode("PLAN_2026");
        ASSERT_TRUE(PlannMgr->SaveObject(plan.get())) << MessagesMgr->PopMessages();
        Plann = plan->GetRef();
        StopModel();
    }
    // The program on 16 December 2026 at the clock's hour, on that database, connected.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase());
        SetClock([this] { return m_Now; });
        ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    }
    // The plan's LASTCHANGE as the database holds it.
    double StoredLastChange() const {
        sqlite3* db = nullptr;
        double value = -1;
        if (sqlite3_open_v2(Database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT LASTCHANGE FROM PLANN_TB WHERE ID = ?", -1, &query, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_int(query, 1, Plann);
                if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_double(query, 0);
            }
            sqlite3_finalize(query);
        }
        sqlite3_close_v2(db);
        return value;
    }
    // The employee of the plan whose task starts then, and that task (none: 0, null).
    static std::pair<int32_t, TItemPlann*> TaskAt(TPlannEditor* editor, std::initializer_list<int32_t> workers,
                                                  TFecha start) {
        for (int32_t worker : workers)
            if (TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(worker))
                for (TBasicPoint* p : planned->GetPoints())
                    if (TItemPlann* item = TItemPlann::Cast(p);
                        item && p->GetInicio() == start && item->GetState() == tpTarea)
                        return {worker, item};
        return {0, nullptr};
    }
    // The points a calendar view draws on the day.
    static size_t Marks(TCalendarView* view, const TFecha& day) {
        return PaintDay(view->Manager()->PointMgr(), day, false, {0, 0, 30, 30}).Stripes.size();
    }
    // The Gantt window a main window command opens for the days of December asked for.
    TGanttViewer* OpenGantt(const char* action, int first, int last) {
        return PlannerTest::OpenGantt(action, QDate(2026, 12, first), QDate(2026, 12, last));
    }
    // The printed header labels of the Gantt's day columns, in order.
    static std::vector<std::string> PrintedDays(const TRecordingPrinter& printer) {
        std::vector<std::string> days;
        for (const TRecordedText& t : printer.Texts)
            if (t.Bold && t.BrushColor == 0xC0C0C0u && t.Text != TGanttMgr::CornerTitle()) days.push_back(t.Text);
        return days;
    }

    // An A4 printer standing upright in place of the system's, recording what it prints.
    TRecordingPrinter& RecordPrints() {
        auto owned = std::make_unique<TRecordingPrinter>(2480, 3508, true);
        TRecordingPrinter& printer = *owned;
        SetPrinter(std::move(owned));
        return printer;
    }
    // The boxes of the two employees' rows of a Gantt of 7 to 20 December printed on its two
    // sheets: each box in its colour, in the cell of its day and its row at its hours, and nothing
    // in a cell without one. Their number.
    int PrintedBoxes(const TRecordingPrinter& printer, TGanttMgr* gantt) const {
        int printed = 0;
        for (int32_t id : {E1, E2}) {
            TBasicPointMgr* row = gantt->GetResource(id);
            EXPECT_NE(row, nullptr);
            if (!row) continue;
            const std::string name = row->GetStrings().front();
            TColor colour = 0;
            for (int day = 7; day <= 20; ++day) {
                const int sheet = day <= 13 ? 1 : 2;
                const std::string label = Dec(day).ToString("ddd d");
                bool boxed = false;
                for (TBasicPoint* point : gantt->PointsDay(row, Dec(day))) {
                    auto* box = dynamic_cast<TBasicBox*>(point);
                    if (!box || !gantt->IsVisibleType(box->GetType())) continue;
                    colour = box->GetColor();
                    const double from = std::max(0.0, (box->GetInicio() - Dec(day)).AsMinutes() / 60);
                    const double to = std::min(24.0, from + box->GetDuration().AsMinutes() / 60);
                    EXPECT_TRUE(printedgantt::BoxPrinted(printer, sheet, label, name, colour, from, to));
                    boxed = true;
                    ++printed;
                }
                if (!boxed && colour != 0) {
                    EXPECT_TRUE(printedgantt::NoBoxPrinted(printer, sheet, label, name, colour));
                }
            }
        }
        return printed;
    }
    // The boxes of a Gantt row over 7 to 20 December, of the types it shows.
    static int ShownBoxes(TGanttMgr* gantt, int32_t id) {
        TBasicPointMgr* row = gantt->GetResource(id);
        int boxes = 0;
        for (int day = 7; row && day <= 20; ++day)
            for (TBasicPoint* point : gantt->PointsDay(row, Dec(day)))
                if (gantt->IsVisibleType(point->GetType())) ++boxes;
        return boxes;
    }
    // The Gantt paged back and forth with "<" and ">", and drawn.
    static void PageBackAndForth(TGanttViewer* viewer) {
        viewer->Act_PreviusP->Execute();
        viewer->Grid->viewport()->grab();
        viewer->Act_NextP->Execute();
        viewer->Grid->viewport()->grab();
    }

    // The names the sheets of a printed Gantt give its rows (the name column's texts), in order.
    static std::vector<std::string> PrintedNames(const TRecordingPrinter& printer) {
        std::vector<std::string> names;
        for (const TRecordedText& t : printer.Texts)
            if (!t.Bold && t.BrushColor == 0xC0C0C0u) names.push_back(t.Text);
        return names;
    }
    // The first text line of each employee a report or counter lists, in order.
    static std::vector<std::string> ListedNames(TStringGrid* grid) {
        std::vector<std::string> names;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (!grid->Cells(0, r).empty())
                names.push_back(grid->Cells(0, r));
            else if (const intptr_t object = grid->Objects(0, r))
                names.push_back(reinterpret_cast<const TBasicPointMgr*>(object)->GetStrings().front());
        return names;
    }

    TDateTime m_Now = At(16, 9);
    int32_t Plann = 0, E1 = 0, E2 = 0, Calendar = 0;
    bool NamelessE2 = false; // E2 made without "Nombre completo"
};

} // namespace

// "Eliminar Tarea" and a holiday movement are stored at once: each sets the plan's last change,
// as the plan's page shows it and the database holds it.
TEST_F(WhatIsShownTest, EveryEditStoredAtOnceSetsThePlansLastChange) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->OrigPlann()->GetRef(), Plann);
    PlanAndSave(plan);
    EXPECT_EQ(FromQ(plan->lbLastModifyValue->text()), DateTimeToStr(At(16, 9)));
    ClearLog();

    m_Now = At(16, 10);
    ShowPage(plan, plan->tsGanttWorkers);
    ShowWeekOf(plan->WorkersGantt(), Dec(17));
    const auto [worker, task] = TaskAt(plan, {E1, E2}, TFecha(At(17, 8)));
    ASSERT_NE(task, nullptr);
    ASSERT_NE(PressBox(plan, worker, TFecha(At(17, 8))), nullptr);
    ASSERT_TRUE(plan->Act_DelBox->Visible);
    EXPECT_EQ(plan->Act_DelBox->Caption, "Eliminar Tarea");
    plan->Act_DelBox->Execute();
    EXPECT_EQ(TaskAt(plan, {E1, E2}, TFecha(At(17, 8))).second, nullptr) << MessagesMgr->PopMessages();
    EXPECT_EQ(FromQ(plan->lbLastModifyValue->text()), DateTimeToStr(At(16, 10)));
    EXPECT_NEAR(StoredLastChange(), At(16, 10), 1e-6);

    m_Now = At(16, 11);
    ShowPage(plan, plan->tsProperties);
    ScriptHolidays("E2", QDate(2026, 12, 22), QDate(2026, 12, 22));
    emit plan->lbAddHolidays->linkActivated("#");
    EXPECT_EQ(FromQ(plan->lbLastModifyValue->text()), DateTimeToStr(At(16, 11)));
    EXPECT_NEAR(StoredLastChange(), At(16, 11), 1e-6);
}

// A list filtered to one of its two rows counts "1 / 2"; closing every window, or disconnecting,
// leaves neither the plan's dates nor any count in the status bar, and disconnecting nothing of
// the user in the tool bar.
TEST_F(WhatIsShownTest, TheStatusBarCountsWhatIsShownAndNothingOfAClosedConnection) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 2 / 2");
    TGridTable* table = workers->iGetActiveTable();
    ASSERT_TRUE(table->AddToFiltro("CODEX", "E1", rIgual, true));
    table->GridRefresh(true);
    ASSERT_EQ(table->GetNumFilasVisibles(), 1u);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 1 / 2");

    Act("Act_MasterPlann")->Execute();
    ASSERT_NE(PlanEditor(), nullptr);
    EXPECT_NE(Panel(1).find("dic"), std::string::npos) << Panel(1);
    // "Cerrar todas las ventanas" leaves nothing of the windows it closed.
    Act("Act_CloseAll")->Execute();
    ASSERT_EQ(PlanEditor(), nullptr);
    EXPECT_EQ(Trimmed(Panel(1)), "");
    EXPECT_EQ(Trimmed(Panel(2)), "");
    Act("Act_MasterPlann")->Execute();
    ASSERT_NE(PlanEditor(), nullptr);
    EXPECT_NE(Panel(1).find("dic"), std::string::npos) << Panel(1);
    ASSERT_FALSE(Form->lbUser->text().isEmpty());

    Connect();
    ASSERT_FALSE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    EXPECT_EQ(Trimmed(Panel(0)), "Conexión no establecida");
    EXPECT_EQ(Trimmed(Panel(1)), "");
    EXPECT_EQ(Trimmed(Panel(2)), "");
    EXPECT_EQ(FromQ(Form->lbUser->text()), "");
    EXPECT_EQ(FromQ(Form->lbViewInterval->text()), "");
}

// The status bar's dates and count are those of the view on screen: each page of the plan editor,
// shown first or again, counts its own rows (the employees' and the posts' Gantt with their data
// dates; the reports and counters the employees or posts they show of those they hold), the
// plan's properties show neither; each window of the main window's pages shows its own again when
// its page comes to the front, and a view out of sight changes nothing.
TEST_F(WhatIsShownTest, EachViewShowsItsOwnCountAndNothingOfAnother) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    PlanAndSave(plan);
    ClearLog();
    // One employee covers the post's tasks of the week; the other is free; no post has a free task.
    struct Page {
        QWidget* page;
        bool dates;
        const char* count;
    };
    const std::vector<Page> pages = {{plan->tsGanttWorkers, true, "Filas: 2 / 2"},
                                     {plan->tsGanttNeeds, true, "Filas: 1 / 1"},
                                     {plan->tsShedulesEmployees, false, "Filas: 1 / 2"},
                                     {plan->tsReportFreeWorkers, false, "Filas: 1 / 2"},
                                     {plan->tsFreePosts, false, "Filas: 0 / 0"},
                                     {plan->tsWeekCounters, false, "Filas: 2 / 2"},
                                     {plan->tsMonthCounters, false, "Filas: 2 / 2"},
                                     {plan->tsProperties, false, ""}};
    for (int round : {1, 2})
        for (const Page& p : pages) {
            // "Plazas libres" made the first time tells it has nothing to show.
            if (round == 1 && p.page == plan->tsFreePosts) runner.Box(IDOK);
            ShowPage(plan, p.page);
            SCOPED_TRACE(std::to_string(round) + " " +
                         FromQ(plan->PageControl->tabText(plan->PageControl->indexOf(p.page))));
            EXPECT_EQ(Trimmed(Panel(2)), p.count);
            EXPECT_EQ(Panel(1).find("Datos: ") != std::string::npos, p.dates) << Panel(1);
        }

    // "Gantt de horarios asignados" counts both employees; the plan editor, behind it, refreshed
    // out of sight, leaves its count alone.
    ShowPage(plan, plan->tsShedulesEmployees);
    runner.Form([](TForm& form) { dynamic_cast<TGetInterval&>(form).Aceptar->click(); });
    Act("Act_PlannHours")->Execute();
    const std::string gantt = Trimmed(Panel(2)), dates = Trimmed(Panel(1));
    EXPECT_EQ(gantt, "Filas: 2 / 2");
    EXPECT_EQ(dates.rfind("Datos: ", 0), 0u) << dates;
    plan->RefreshFiltr();
    EXPECT_EQ(Trimmed(Panel(2)), gantt);
    EXPECT_EQ(Trimmed(Panel(1)), dates);
    // Each page of the main window in front again: its own.
    Form->PageControl->setCurrentWidget(plan);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 1 / 2");
    EXPECT_EQ(Trimmed(Panel(1)), "");
    Form->PageControl->setCurrentWidget(workers);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 2 / 2");
    EXPECT_EQ(Trimmed(Panel(1)), "");
}

// "Eliminar festivos" on 25 December, which CAL_NAV takes from the national calendar, says so by
// the model's name and keeps it; its own 24 December goes without a word.
TEST_F(WhatIsShownTest, AHolidayOfTheModelCalendarIsRefusedByItsName) {
    ASSERT_NO_FATAL_FAILURE(Start());
    OnEditor([&](TBasicObjectEdit& editor) {
        auto* view = editor.findChild<TCalendarView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(editor.IsEditing());
        view->Manager()->ShowMonth(Dec(1));
        ASSERT_GT(Marks(view, Dec(25)), 0u);
        runner.Box(IDOK);
        SelectDay(view, Dec(25));
        view->m_PopupPopup();
        ASSERT_TRUE(view->PopupItem(3)->Enabled);
        view->PopupItem(3)->Click();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"El festivo del 25/12/2026 pertenece al calendario modelo "
                                                       "'CAL_FEST_NAC'; solo puede eliminarse en ese calendario"});
        EXPECT_GT(Marks(view, Dec(25)), 0u);

        view->Manager()->Click(1, 1, false); // a plain click leaves no day selected
        SelectDay(view, Dec(24));
        view->PopupItem(3)->Click();
        EXPECT_EQ(runner.Boxes().size(), 1u);
        EXPECT_EQ(Marks(view, Dec(24)), 0u);
        runner.Box(IDNO); // the question on leaving with a change
        editor.Act_Cancelar->Execute();
    });
    CalendarMgrC->EditObject(Form, Calendar, 4);
}

// "Gantt de plazas" asked for 16 to 31 December shows the fortnight of 14 to 27 December; it
// prints the 16th to the 31st, the fortnights' days on a sheet each, titled with those days.
TEST_F(WhatIsShownTest, AGanttPrintsTheDaysAskedFor) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto owned = std::make_unique<TRecordingPrinter>(3508, 2480);
    TRecordingPrinter& printer = *owned;
    SetPrinter(std::move(owned));
    TGanttViewer* gantt = OpenGantt("Act_PlannActivities", 16, 31);
    ASSERT_NE(gantt, nullptr);
    ASSERT_TRUE(gantt->Act_View2Weeks->Execute());
    EXPECT_EQ(gantt->GetGanttMgr()->GetFirstDay(), Dec(14));

    gantt->Act_Print->Execute();
    EXPECT_EQ(printer.Documents, 1);
    ASSERT_FALSE(printer.Texts.empty());
    EXPECT_EQ(printer.Texts[0].Text, "Gantt de puestos  -  16/12/2026 - 31/12/2026");
    std::vector<std::string> expected;
    for (int day = 16; day <= 31; ++day) expected.push_back(Dec(day).ToString("ddd d"));
    EXPECT_EQ(PrintedDays(printer), expected);
    EXPECT_EQ(printer.Pages(), 2);
    // What is on screen stays as it was.
    EXPECT_EQ(gantt->GetGanttMgr()->GetDateInCol(0), Dec(14));
}

// "Gantt de horarios asignados" for 7 to 20 December, printed after the employees' list: the two
// weeks on a sheet each, every employee's box in its colour, in the cell of its day and its row
// at its hours, as on screen (today's on today's silver); the weekends bare.
TEST_F(WhatIsShownTest, APrintedGanttShowsEveryBoxAfterAPrintedList) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TRecordingPrinter& printer = RecordPrints();
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    runner.Form([](TForm& form) { dynamic_cast<TPrintConfig&>(form).But_Imprimir->click(); });
    workers->Act_PrinSetup->Execute();
    ASSERT_EQ(printer.Documents, 1);
    printer.Texts.clear(); // the list's names are no cells of the Gantt

    TGanttViewer* viewer = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(viewer, nullptr);
    viewer->Act_Print->Execute();
    ASSERT_EQ(printer.Documents, 2);
    ASSERT_EQ(printer.Pictures.size(), 2u);

    EXPECT_EQ(PrintedBoxes(printer, viewer->GetGanttMgr()), 2 * 10); // both employees, every weekday
}

// With "Empleados" and "Gantt de horarios asignados" (7 to 20 December) open, "Integración >
// Empleados" imports a file of the two employees whose every line is refused, then one that renames
// one of them: through both, every row of the Gantt keeps its boxes, paged back and forth and
// printed, and the list and the Gantt show the name imported.
TEST_F(WhatIsShownTest, AnOpenGanttAndListShowWhatIsStoredThroughImports) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TRecordingPrinter& printer = RecordPrints();
    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    TGanttViewer* viewer = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(viewer, nullptr);
    TGanttMgr* gantt = viewer->GetGanttMgr();
    viewer->Grid->viewport()->grab();
    const int boxes = ShownBoxes(gantt, E1);
    ASSERT_EQ(boxes, 10);
    ASSERT_EQ(ShownBoxes(gantt, E2), 10);

    const std::string dir = TGlobalMgr::GetWorkingDir();
    std::ofstream(dir + "rechazados.txt") << "CODEX\tINITWORK\nE1\tmañana\nE2\tnunca\n";
    std::string told = ImportThroughTheWindow(dir + "rechazados.txt", {"CODEX", "INITWORK"});
    EXPECT_NE(told.find("Importados 0 / 2"), std::string::npos) << told;
    ClearLog();
    PageBackAndForth(viewer);
    EXPECT_EQ(ShownBoxes(gantt, E1), boxes);
    EXPECT_EQ(ShownBoxes(gantt, E2), boxes);
    EXPECT_TRUE(Lists(workers, "E1"));

    std::ofstream(dir + "nombres.txt") << "CODEX\tFULLNAME\nE1\tAna Importada\n";
    told = ImportThroughTheWindow(dir + "nombres.txt", {"CODEX", "FULLNAME"});
    EXPECT_NE(told.find("Importados 1 / 1"), std::string::npos) << told;
    ClearLog();
    PageBackAndForth(viewer);
    ASSERT_NE(gantt->GetResource(E1), nullptr);
    EXPECT_EQ(gantt->GetResource(E1)->GetStrings().front(), "E1 - Ana Importada");
    EXPECT_EQ(ShownBoxes(gantt, E1), boxes);
    EXPECT_EQ(ShownBoxes(gantt, E2), boxes);
    TGridTable* table = workers->iGetActiveTable();
    const std::vector<std::string> codes = Codes(workers);
    const auto e1 = std::find(codes.begin(), codes.end(), "E1");
    ASSERT_NE(e1, codes.end());
    EXPECT_EQ(table->GetDato(unsigned(e1 - codes.begin()), unsigned(table->GetIndiceCol("FULLNAME"))),
              "Ana Importada");

    viewer->Act_Print->Execute();
    ASSERT_EQ(printer.Documents, 1);
    EXPECT_EQ(PrintedBoxes(printer, gantt), 2 * boxes);
}

// "Gantt de horarios asignados" (7 to 20 December) open while "Integración > Empleados" imports two
// employees of December: the status bar counts their rows as soon as the import ends, the menu the
// import ran from left as it was, and the count keeps its words as the Gantt is paged back and
// forth.
TEST_F(WhatIsShownTest, AnOpenGanttCountsTheRowsAnImportAddsAndKeepsItsCountThroughItsPages) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TGanttViewer* viewer = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 2 / 2");
    PageBackAndForth(viewer);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 2 / 2") << "paged";

    const std::string file = TGlobalMgr::GetWorkingDir() + "nuevos.txt";
    std::ofstream(file) << "CODEX\tFULLNAME\tINITWORK\tENDWORK\n"
                           "E3\tEmpleado E3\t01/12/2026\t31/12/2027\n"
                           "E4\tEmpleado E4\t01/12/2026\t31/12/2027\n";
    // The menu the import runs from stays as it is under it: none of its menus goes.
    ASSERT_EQ(Form->MainMenu->Merged(), viewer->GanttMenu);
    const QList<QAction*> menus = Form->MainMenu->MenuBar()->actions();
    const std::string told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "INITWORK", "ENDWORK"});
    EXPECT_NE(told.find("Importados 2 / 2"), std::string::npos) << told;
    EXPECT_EQ(Form->MainMenu->MenuBar()->actions(), menus);
    ClearLog();
    EXPECT_EQ(viewer->GetGanttMgr()->Count(), 4u);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 4 / 4");
    PageBackAndForth(viewer);
    EXPECT_EQ(Trimmed(Panel(2)), "Filas: 4 / 4") << "paged";
}

// An employee's editor opened from "Gantt de horarios asignados" by a click on his name and closed
// with "Cerrar", nothing changed: his row keeps its boxes on screen and on paper.
TEST_F(WhatIsShownTest, AnEmployeesEditorOpenedFromTheGanttAndClosedLeavesHisRow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TRecordingPrinter& printer = RecordPrints();
    TGanttViewer* viewer = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(viewer, nullptr);
    TGanttMgr* gantt = viewer->GetGanttMgr();
    QApplication::processEvents();
    viewer->Grid->viewport()->grab();
    TBasicPointMgr* row = gantt->GetResource(E1);
    ASSERT_NE(row, nullptr);
    const int boxes = ShownBoxes(gantt, E1);
    ASSERT_GT(boxes, 0);
    const QPoint name((row->m_Rect.Left + row->m_Rect.Right) / 2, (row->m_Rect.Top + row->m_Rect.Bottom) / 2);

    OnEditor([](TBasicObjectEdit& editor) {
        EXPECT_FALSE(editor.IsEditing());
        ASSERT_TRUE(editor.Act_Cancelar->Enabled);
        editor.Act_Cancelar->Execute();
    });
    QTest::mouseClick(viewer->Grid->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(runner.Forms().back(), "TBasicObjectEdit");
    viewer->Grid->viewport()->grab();
    EXPECT_EQ(ShownBoxes(gantt, E1), boxes);
    viewer->Act_Print->Execute();
    ASSERT_EQ(printer.Documents, 1);
    EXPECT_EQ(PrintedBoxes(printer, gantt), 2 * boxes);
}

// A Gantt printed to a PDF tells where in "Mensajes", which comes up beside the main window while
// the keyboard stays where the user printed from: his next Alt+I opens the main window's
// "Integración", never the messages' own "&Imprimir" (which would print them unasked).
TEST_F(WhatIsShownTest, APrintedGanttLeavesTheKeyboardWhereTheUserWorks) {
    ASSERT_NO_FATAL_FAILURE(Start());
    LogForm->Show(); // the messages open, as connecting leaves them
    TGanttViewer* viewer = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(viewer, nullptr);
    QApplication::setActiveWindow(Form);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form, 2000));
    QWidget* working = QApplication::focusWidget();
    ASSERT_NE(working, nullptr);
    ASSERT_TRUE(viewer->Act_Print->Enabled);

    viewer->Act_Print->Execute();
    QApplication::processEvents();
    QApplication::processEvents();
    const std::vector<std::string> told = LogLines();
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& line) {
        return line.rfind("LOG - Impresión guardada en el archivo " + workDir.Path(), 0) == 0;
    })) << ::testing::PrintToString(told);
    EXPECT_TRUE(LogForm->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), Form);
    EXPECT_EQ(QApplication::focusWidget(), working);

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow(),
                    Qt::Key_I, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_TRUE(menu && menu->title() == "&Integración");
    if (menu) menu->close();
    for (const auto& entry : std::filesystem::directory_iterator(workDir.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("Mensajes de la aplicación", 0), std::string::npos)
            << entry.path();
}

// Deleting a contract row in an employee's editor leaves his calendar view showing the other row
// at once.
TEST_F(WhatIsShownTest, TheCalendarViewFollowsTheContractRows) {
    ASSERT_NO_FATAL_FAILURE(Start());
    OnEditor([&](TBasicObjectEdit& editor) {
        auto* view = editor.findChild<TCalendarView*>();
        auto* rows = editor.findChild<TPlanifyRestView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(rows, nullptr);
        view->Manager()->ShowMonth(Dec(1));
        ASSERT_GT(Marks(view, Dec(16)), 0u);
        ASSERT_GT(Marks(view, Dec(22)), 0u);
        ASSERT_EQ(rows->List().Count(), 2);
        rows->Grid->SetRow(2);
        ASSERT_TRUE(rows->mi_Del->Enabled);
        rows->mi_Del->Click();
        ASSERT_EQ(rows->List().Count(), 1);
        EXPECT_GT(Marks(view, Dec(16)), 0u) << "the first row's days";
        EXPECT_EQ(Marks(view, Dec(22)), 0u) << "the second row's days";
        runner.Box(IDNO);
        editor.Act_Cancelar->Execute();
    });
    WorkerMgrC->EditObject(Form, E1, 4);
}

// An employee's editor shows in its calendar the holidays of the "Calendario" the row holds at
// once, however it changes: picked with "···", typed, or given back with "Refrescar".
TEST_F(WhatIsShownTest, TheEmployeesCalendarFollowsHisCalendar) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // 24 December is CAL_NAV's own holiday; 25 December the national calendar's, which CAL_NAV and
    // the regional calendar take.
    auto holiday = [](TCalendarView* view, int day) {
        for (const TBasicPoint* point : view->Manager()->PointMgr()->GetPoints())
            if (point->GetInicio().Date() == Dec(day).Date() && point->GetType() == tpFestivo) return true;
        return false;
    };
    using TChange = std::function<void(TBasicObjectEdit&)>;
    const TChange picked = [this](TBasicObjectEdit& editor) {
        Pick("CAL_FEST_REG");
        Choose(editor, "CALENDAR");
    };
    const TChange typed = [](TBasicObjectEdit& editor) { Type(editor, "CALENDAR", "CAL_FEST_REG"); };
    for (const auto& [how, change] : {std::pair{"picked", picked}, std::pair{"typed", typed}}) {
        SCOPED_TRACE(how);
        OnEditor([&, change = change](TBasicObjectEdit& editor) {
            auto* view = editor.findChild<TCalendarView*>();
            ASSERT_NE(view, nullptr);
            view->Manager()->ShowMonth(Dec(1));
            ASSERT_TRUE(holiday(view, 24));
            change(editor);
            ASSERT_EQ(Cell(editor, "CALENDAR"), "CAL_FEST_REG");
            EXPECT_FALSE(holiday(view, 24));
            EXPECT_TRUE(holiday(view, 25));
            // "Refrescar" drops the change, and the calendar's holiday is back.
            runner.Box(IDYES); // "¿ Quiere cancelar los cambios ?"
            editor.Act_Refresh->Execute();
            ASSERT_EQ(Cell(editor, "CALENDAR"), "CAL_NAV");
            EXPECT_TRUE(holiday(view, 24));
            runner.Box(IDNO); // "Se han detectado cambios. ¿Quiere grabar los cambios?"
            editor.Act_Cancelar->Execute();
        });
        WorkerMgrC->EditObject(Form, E1, 4);
    }
}

// A colour chosen for the tasks in "Configuración local" is the colour of the tasks already on
// screen, without connecting again.
TEST_F(WhatIsShownTest, ANewBoxColourShowsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    runner.Form([](TForm& form) { dynamic_cast<TGetInterval&>(form).Aceptar->click(); });
    Act("Act_PlannActivities")->Execute();
    auto* gantt = qobject_cast<TGanttViewer*>(Form->PageControl->currentWidget());
    ASSERT_NE(gantt, nullptr);
    ASSERT_GT(gantt->GetGanttMgr()->Count(), 0u);
    TBasicPointMgr* row = gantt->GetGanttMgr()->LinkResource(0);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->GetPoints().empty());
    const TBasicPoint* task = row->GetPoints().front();
    ASSERT_EQ(task->GetType(), tpTarea);
    const TColor before = task->GetColor();
    const TColor chosen = before == 0x00FFFF ? 0xFF00FF : 0x00FFFF;

    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TClientConfig&>(form);
        QLabel* tasks = nullptr;
        for (QLabel* label : dialog.ColorLabels)
            if (TClientConfig::LabelType(label) == tpTarea) tasks = label;
        ASSERT_NE(tasks, nullptr);
        dialog.lbFreeClick(tasks);
        dialog.butAceptar->click();
    });
    runner.Form([chosen](TForm& form) {
        auto& chooser = dynamic_cast<TColorDialog&>(form);
        chooser.Selector->setCurrentColor(ToQColor(chosen));
        chooser.SetModalResult(mrOk);
    });
    Act("Act_Config")->Execute();
    EXPECT_EQ(task->GetColor(), chosen);
    // A box given a colour of its own keeps it.
    TBasicBox own;
    own.SetType(tpTarea);
    own.SetColor(0x123456);
    EXPECT_EQ(own.GetColor(), 0x123456u);
}

// The posts' list previews its post on its calendar: no task on 24 and 25 December, as in the
// plan and the Gantt.
TEST_F(WhatIsShownTest, ThePostsPreviewHasNoTaskOnItsCalendarsHolidays) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* posts = qobject_cast<TObjectsBrowser*>(Browse("Act_Posts"));
    ASSERT_NE(posts, nullptr);
    ASSERT_NE(posts->VisorObject(), nullptr);
    ASSERT_EQ(posts->VisorObject()->GetCode(), "PL_NAV");
    auto* view = posts->Visor()->findChild<TCalendarView*>();
    ASSERT_NE(view, nullptr);
    view->Manager()->ShowMonth(Dec(1));
    auto tasks = [&](int day) {
        size_t count = 0;
        for (const TBasicPoint* p : view->Manager()->PointMgr()->GetPointsInitDay(Dec(day)))
            if (p->GetType() == tpTarea) ++count;
        return count;
    };
    EXPECT_EQ(tasks(23), 1u);
    EXPECT_EQ(tasks(24), 0u);
    EXPECT_EQ(tasks(25), 0u);
    EXPECT_EQ(tasks(28), 1u);
}

// "Conexión HTTP" shows no remembered password; one typed there is the server connection's, and
// the log-in keeps its own: connecting again needs no question.
TEST_F(WhatIsShownTest, TheHttpPageShowsNoPasswordAndKeepsTheLogInOne) {
    {
        TIniFile ini(TGlobalMgr::GetWorkingDir() + LoginSetting::FileName);
        ini.WriteBool("Conexion", "SaveUser", true);
        ini.WriteString("Conexion", "UserName", LoginSetting::InitialUser);
    }
    const std::string remembered = TUser::EncryptPassWord(LoginSetting::InitialPassWord);
    LoginSetting::SetPassWord(remembered);
    ASSERT_NO_FATAL_FAILURE(StartOnScreen());
    for (const char* typed : {"clave-del-servidor", ""}) {
        runner.Form([typed](TForm& form) {
            auto& dialog = dynamic_cast<TClientConfig&>(form);
            EXPECT_EQ(FromQ(dialog.edUserName->text()), LoginSetting::InitialUser);
            EXPECT_TRUE(dialog.edPassword->text().isEmpty());
            dialog.edPassword->setText(typed);
            dialog.butAceptar->click();
        });
        Act("Act_Config")->Execute();
        EXPECT_EQ(LoginSetting::GetPassWord(), remembered);
        EXPECT_EQ(ConnectionMgrC->GetServerPassWord(), "clave-del-servidor");
    }
    Reconnect();
    EXPECT_EQ(runner.Pending(), 0u);
}

// The embedded engine takes no password: one stored in the environment file that does not unpack
// does not stand in the way of connecting.
TEST_F(WhatIsShownTest, AnUnreadableStoredDatabasePasswordConnects) {
    GlobalMgr->SetValueEnv("DataBase", "Password", "esto no es una clave empaquetada");
    Open();
    Connect();
    EXPECT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected()) << MessagesMgr->PopMessages();
}

} // namespace test_whatisshown

namespace test_whatisshown {

// "Gantt de horarios asignados" has a row for each employee employed on a day it shows, as the
// lists show the employees of the year worked on: one employed only next year has none in
// December, and a row in January.
TEST_F(WhatIsShownTest, TheGanttHasRowsForTheEmployeesOfItsDays) {
    ASSERT_NO_FATAL_FAILURE(Start());
    TBasicObjectMgrC* workers = TBasicObjectMgrC::GetMgrC(bcEmpleado);
    auto* next = dynamic_cast<TWorker*>(workers->GetNewObject(bsGenerico, true));
    ASSERT_NE(next, nullptr);
    next->SetCode("E3");
    next->SetFullName("Empleado E3");
    next->SetEmploymentYear(2027);
    ASSERT_TRUE(workers->SaveNewObject(next)) << MessagesMgr->PopMessages();
    const int32_t e3 = next->GetRef();

    TGanttViewer* december = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(december, nullptr);
    TGanttMgr* rows = december->GetGanttMgr();
    EXPECT_NE(rows->GetResource(E1), nullptr);
    EXPECT_NE(rows->GetResource(E2), nullptr);
    EXPECT_EQ(rows->GetResource(e3), nullptr);
    EXPECT_EQ(rows->Count(), 2u);

    // The same window for the first days of next year.
    december->Free();
    QApplication::processEvents();
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TGetInterval&>(form);
        dialog.edFechaInicial->setDate(QDate(2027, 1, 4));
        dialog.edFechaFinal->setDate(QDate(2027, 1, 10));
        dialog.Aceptar->click();
    });
    Act("Act_PlannHours")->Execute();
    auto* january = qobject_cast<TGanttViewer*>(Form->PageControl->currentWidget());
    ASSERT_NE(january, nullptr);
    EXPECT_NE(january->GetGanttMgr()->GetResource(e3), nullptr);
    EXPECT_EQ(january->GetGanttMgr()->Count(), 3u);
}

} // namespace test_whatisshown

namespace test_whatisshown {

// E2 has no "Nombre completo": every view names him by his code, E1 by his code and name. The
// Gantt of the days asked for on screen and on paper; the plan editor's "Asignación horarios" on
// screen and on paper, its reports and counters, its occupation window and his schedules window;
// the main window's two attendance counters.
TEST_F(WhatIsShownTest, AnEmployeeWithoutAFullNameIsNamedByHisCode) {
    NamelessE2 = true;
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<std::string> both = {"E1 - Empleado E1", "E2"};
    TRecordingPrinter& printer = RecordPrints();
    auto rowNames = [&](TGanttMgr* gantt) {
        std::vector<std::string> names;
        for (unsigned r = 0; r < gantt->Count(); ++r)
            names.push_back(gantt->LinkResource(r)->GetStrings().front());
        return names;
    };

    TGanttViewer* days = OpenGantt("Act_PlannHours", 7, 20);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(rowNames(days->GetGanttMgr()), both);
    days->Act_Print->Execute();
    ASSERT_EQ(printer.Documents, 1);
    EXPECT_EQ(PrintedNames(printer),
              (std::vector<std::string>{both[0], both[1], both[0], both[1]})); // two sheets
    EXPECT_EQ(PrintedBoxes(printer, days->GetGanttMgr()), 2 * 10);
    days->Free();
    QApplication::processEvents();

    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    PlanAndSave(plan);
    ClearLog();
    ShowPage(plan, plan->tsGanttWorkers);
    ASSERT_NE(plan->WorkersGantt(), nullptr);
    EXPECT_EQ(rowNames(plan->WorkersGantt()->GetGanttMgr()), both);
    printer.Texts.clear();
    plan->WorkersGantt()->Act_Print->Execute();
    ASSERT_EQ(printer.Documents, 2);
    const std::vector<std::string> printed = PrintedNames(printer);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 2), both);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), ""), 0);

    // One employee covers the post's tasks of the week, the other is free: the two weekly reports
    // list one each.
    std::vector<std::string> listed;
    for (QWidget* page : {plan->tsShedulesEmployees, plan->tsReportFreeWorkers}) {
        ShowPage(plan, page);
        TReportOrganize* report =
            page == plan->tsShedulesEmployees ? plan->RepSchedules() : plan->RepFreeWorkers();
        ASSERT_NE(report, nullptr);
        report->ShowList(Dec(14));
        for (const std::string& name : ListedNames(report->Grid))
            listed.push_back(name);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, both);
    ShowPage(plan, plan->tsWeekCounters);
    ASSERT_NE(plan->RepWeekCounters(), nullptr);
    plan->RepWeekCounters()->ShowList(Dec(14));
    EXPECT_EQ(ListedNames(plan->RepWeekCounters()->Grid), both);
    ShowPage(plan, plan->tsMonthCounters);
    ASSERT_NE(plan->RepMonthCounters(), nullptr);
    plan->RepMonthCounters()->ShowList(Dec(1));
    EXPECT_EQ(ListedNames(plan->RepMonthCounters()->Grid), both);

    // His occupation window and his schedules window, from his box in "Asignación horarios".
    ShowPage(plan, plan->tsGanttWorkers);
    ShowWeekOf(plan->WorkersGantt(), Dec(14));
    TFecha start;
    for (TBasicPoint* point : plan->WorkPlann()->GetWorker(E2)->GetPoints())
        if (point->GetInicio() >= Dec(14)) {
            start = point->GetInicio();
            break;
        }
    ASSERT_NE(PressBox(plan, E2, start), nullptr);
    std::vector<std::string> captions;
    for (TAction* command : {plan->Act_AnalisisEmp, plan->Act_ShowTasks}) {
        runner.Form([&captions](TForm& form) { captions.push_back(form.Caption()); });
        command->Execute();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Ocupación de E2", "E2"}));

    // The main window's attendance counters, weekly and monthly.
    for (const char* item : {"miWeekCounters", "miMonthCounters"}) {
        SCOPED_TRACE(item);
        std::vector<std::string> names;
        runner.Form([&names](TForm& form) {
            auto& counter = dynamic_cast<TReportCounter&>(form);
            counter.ShowList(Dec(14));
            names = ListedNames(counter.Grid);
        });
        Form->MenuItem(item)->Click();
        EXPECT_EQ(names, both);
    }
    EXPECT_TRUE(runner.Failures().empty());
    EXPECT_EQ(runner.Pending(), 0u);
}

} // namespace test_whatisshown
