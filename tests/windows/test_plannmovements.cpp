// A planner in December works on next year's master plan in the program as its entry wires it:
// "Plan director" opens the master plan of the year chosen in "Configuración local"; holidays,
// a leave with cover and a change of post reach the plan he sees, over free schedule time too;
// and a free task is given by hand to an employee on free schedule time.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sqlite3.h>

#include "Activity.h"
#include "Connectionmgrc.h"
#include "Employeeaddschedule.h"
#include "Employeechangepost.h"
#include "Frmselectobject.h"
#include "Schedulereduction.h"
#include "Tseance.h"
#include "Fplanneditor.h"
#include "Frmganttviewer.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Frmselectpoint.h"
#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Plannmgrc.h"
#include "Plannworkload.h"
#include "Plannertest.h"
#include "Worker.h"
#include "Workermgrc.h"

namespace test_plannmovements {

constexpr int64_t H = 3600;

// The first start of the database on 15 December 2026 makes the real plan of 2026. A nursing
// category, an office week (Monday to Friday 08:00-15:00), the posts PL_ENF_1 and PL_ENF_2 that
// each need one of the category at those hours every weekday of 2027, and three employees of the
// category with a contract on that week for the whole of 2027: E03's own post is PL_ENF_1, E01
// and E0_2 take what their category needs. Planned, E03 covers PL_ENF_1, E0_2 PL_ENF_2, and E01
// spends her days on free schedule time.
class PlannMovementsTest : public PlannerTest {
protected:
    // An employee of the category `category` named "Enfermera <code>", employed from `from` to
    // `until`, not yet stored.
    auto NewNurse(const char* code, const TFecha& from, const TFecha& until, int32_t category) {
        auto worker = plannworkload::detail::NewObject<TWorker>(WorkerMgr);
        worker->SetCode(code);
        worker->SetFullName(std::string("Enfermera ") + code);
        worker->SetInitWork(from.AsDateTime());
        worker->SetEndWork(until.AsDateTime());
        worker->SetProfessions(TSmartRef(category));
        return worker;
    }

    // The model started on the working folder's database, with the nursing category "ENF"
    // stored: its ID.
    int32_t StartWithNursing() {
        StartModel();
        if (HasFatalFailure()) return 0;
        auto category = plannworkload::detail::NewObject<TBasicObject>(SimpleObjectsMgr, bsProfesiones);
        category->SetCode("ENF");
        EXPECT_TRUE(SimpleObjectsMgr->SaveObject(category.get()));
        return category->GetRef();
    }

    // With `lateShift`, also the post PL_ENF_3 that needs one of the category 14:00-22:00 every
    // weekday, and E04, whose own post it is, on a late week (Monday to Friday 14:00-22:00); and
    // E0_2's own post is then PL_ENF_2.
    void MakeDatabase(bool lateShift = false) {
        using namespace plannworkload::detail;
        const int32_t category = StartWithNursing();
        ASSERT_FALSE(HasFailure());
        const TFecha from(EncodeDate(2027, 1, 1)), until(EncodeDate(2027, 12, 31));
        const int32_t week = Sequence("LV8-15", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1}, 7 * H);
        const int32_t late = lateShift ? Sequence("LV14-22", {14 * H, 14 * H, 14 * H, 14 * H, 14 * H, -1, -1}, 8 * H) : 0;

        struct TNeed {
            const char* Code;
            int64_t Start, Length;
        };
        std::vector<TNeed> needs = {{"PL_ENF_1", 8 * H, 7 * H}, {"PL_ENF_2", 8 * H, 7 * H}};
        if (lateShift) needs.push_back({"PL_ENF_3", 14 * H, 8 * H});
        for (const TNeed& need : needs) {
            auto post = NewObject<TActivity>(ActivityMgr);
            post->SetCode(need.Code);
            NeedOnWeekdays(*post, category, from, until.AsDateTime(), need.Start, need.Length);
            ASSERT_TRUE(ActivityMgr->SaveObject(post.get()));
            Posts[need.Code] = post->GetRef();
        }

        std::vector<const char*> codes = {"E01", "E0_2", "E03"};
        if (lateShift) codes.push_back("E04");
        for (const char* code : codes) {
            auto worker = NewNurse(code, from, until, category);
            // The third one's own post is the first, the fourth's the late one; the others take
            // whatever their category needs.
            const std::string own = code;
            if (own == "E04")
                AddContract(*worker, late, from, until, Posts["PL_ENF_3"]);
            else if (own == "E0_2" && lateShift)
                AddContract(*worker, week, from, until, Posts["PL_ENF_2"]);
            else
                AddContract(*worker, week, from, until, own == "E03" ? Posts["PL_ENF_1"] : 0);
            ASSERT_TRUE(WorkerMgr->SaveObject(worker.get()));
            Employees[code] = worker->GetRef();
        }
        StopModel();
    }

    // Nurses of the category employed for the whole of 2027, stored with one contract row from
    // `Start` on the schedule and the post (none: whatever the category needs).
    struct TNurse {
        const char* Code;
        int32_t Schedule;
        TFecha Start;
        int32_t Post;
    };
    void StoreNurses(const std::vector<TNurse>& nurses, int32_t category) {
        const TFecha from(EncodeDate(2027, 1, 1)), until(EncodeDate(2027, 12, 31));
        for (const TNurse& nurse : nurses) {
            auto worker = NewNurse(nurse.Code, from, until, category);
            AddContract(*worker, nurse.Schedule, nurse.Start, until, nurse.Post);
            ASSERT_TRUE(WorkerMgr->SaveObject(worker.get())) << nurse.Code;
            Employees[nurse.Code] = worker->GetRef();
        }
    }

    // The program on 15 December 2026, connected, the view year 2027; "Plan director" planned
    // and saved.
    TPlannEditor* OpenPlanned(bool lateShift = false) {
        MakeDatabase(lateShift);
        if (HasFatalFailure()) return nullptr;
        return PlannedOnScreen();
    }
    // The same over the database stored already.
    TPlannEditor* PlannedOnScreen() {
        ShowConnected();
        if (HasFatalFailure()) return nullptr;
        ChooseYear(2027);
        Act("Act_MasterPlann")->Execute();
        TPlannEditor* editor = PlanEditor();
        if (!editor) {
            ADD_FAILURE() << "no hay editor de plan";
            return nullptr;
        }
        PlanAndSave(editor);
        ClearLog();
        MessagesMgr->PopMessages();
        return editor;
    }

    // An employee's day in the plan the editor shows: "08:00-15:00 T" per box, by the letters of Kind.
    static std::string Day(TPlannEditor* editor, int32_t worker, TFecha day) {
        TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(worker);
        return planned ? Boxes(*planned, day) : "<sin plan>";
    }
    std::string Week(TPlannEditor* editor, TFecha monday) {
        std::ostringstream text;
        for (const auto& [code, id] : Employees) {
            text << code << ":";
            for (int d = 0; d < 5; ++d) text << " [" << Day(editor, id, monday.IncDay(d)) << "]";
            text << "\n";
        }
        return text.str();
    }

    // A weekly counter's rows of the week of `day`: "name / type" to the week's total.
    static std::map<std::string, std::string> Counters(TReportCounter* counters, TFecha day) {
        counters->ShowList(day);
        return CounterRows(counters);
    }
    // "Horarios semanales asignados" on the week of `monday`, modal as the main window opens it:
    // each employee's days, Monday to Sunday, as the kind (by the letters of Kind) and the lines
    // of the points shown ("; " between two points of a day, "-" a day without), and his first
    // row's total; `lines` gets every line of every cell, the employees' included.
    struct TAssignedWeek {
        std::map<std::string, std::vector<std::string>> Days;
        std::map<std::string, std::string> Totals;
        std::vector<std::string> Lines;
    };
    TAssignedWeek AssignedSchedules(TFecha monday) {
        TAssignedWeek seen;
        runner.Form([&seen, monday](TForm& form) {
            auto& report = dynamic_cast<TReportOrganize&>(form);
            report.ShowList(monday);
            TStringGrid* grid = report.Grid;
            std::string code;
            for (int r = 1; r < grid->RowCount(); ++r) {
                if (const intptr_t shown = grid->Objects(0, r)) {
                    const auto* employee = reinterpret_cast<const TBasicPointMgr*>(shown);
                    code = employee->m_Group1;
                    seen.Totals[code] = grid->Cells(grid->ColCount() - 1, r);
                    for (const std::string& line : employee->GetStrings()) seen.Lines.push_back(line);
                }
                std::vector<std::string>& days = seen.Days[code];
                days.resize(7);
                for (int d = 0; d < 7; ++d) {
                    const auto* point = reinterpret_cast<const TBasicPoint*>(grid->Objects(d + 1, r));
                    if (!point) continue;
                    std::string text = std::string(1, Kind(point->GetType())) + ":";
                    for (std::string line : point->GetStrings()) {
                        seen.Lines.push_back(line);
                        while (!line.empty() && line.back() == ' ') line.pop_back();
                        if (!line.empty()) text += " " + line;
                    }
                    days[size_t(d)] += (days[size_t(d)].empty() ? "" : "; ") + text;
                }
            }
            for (auto& [who, days] : seen.Days)
                for (std::string& day : days)
                    if (day.empty()) day = "-";
        });
        Act("Act_AssignedSchedules")->Execute();
        return seen;
    }
    // The planned objects a weekly report lists for the week of `day`.
    static std::vector<const void*> ReportRows(TReportOrganize* report, TFecha day) {
        report->ShowList(day);
        std::vector<const void*> rows;
        for (int r = 1; r < report->Grid->RowCount(); ++r)
            if (const intptr_t object = report->Grid->Objects(0, r)) rows.push_back(reinterpret_cast<const void*>(object));
        return rows;
    }
    // The post's free tasks that start in the `days` days from `from`.
    static int FreeTasks(TPlann* plan, int32_t post, TFecha from, int days) {
        plan->UnzipFreeTasks();
        int count = 0;
        if (const TBasicPointMgr* tasks = plan->GetFreeTasksMgr(post))
            for (int i = 0; i < tasks->Count(); ++i)
                count += tasks->GetPoint(i)->StartValue() >= from.Value() &&
                         tasks->GetPoint(i)->StartValue() < from.IncDay(days).Value();
        return count;
    }
    // An employee's boxes of the day as the employees' Gantt holds them, in the form of Day, once
    // each of them is drawn.
    static std::string GanttDay(TPlannEditor* editor, int32_t worker, TFecha day) {
        TGanttViewer* gantt = editor->WorkersGantt();
        gantt->Grid->viewport()->grab();
        TGanttMgr* mgr = gantt->GetGanttMgr();
        for (unsigned r = 0; r < mgr->Count(); ++r) {
            TBasicPointMgr* resource = mgr->LinkResource(r);
            if (static_cast<int32_t>(resource->m_Id) != worker) continue;
            for (TBasicPoint* p : resource->GetPoints()) {
                if (p->GetInicio().Date() != day.Date()) continue;
                const auto* box = dynamic_cast<TBasicBox*>(p);
                if (!box || box->GetFocusRect().Right <= box->GetFocusRect().Left) return "<sin dibujar>";
            }
            return Boxes(*resource, day);
        }
        return "<sin fila>";
    }
    // The hours of an employee's rows of a counter, summed (rows in days apart).
    static double CountedHours(const std::map<std::string, std::string>& rows, const std::string& name) {
        double hours = 0;
        for (const auto& [key, total] : rows)
            if (key.rfind(name + " / ", 0) == 0 && total.size() > 2 && total.substr(total.size() - 2) == " h")
                hours += std::stod(total);
        return hours;
    }
    // The employee's restriction rows as his editor's grid shows them: "Tipo Nº días" each.
    static std::string Rows(int32_t worker) {
        auto* employee = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectA(worker, true));
        if (!employee) return "<sin empleado>";
        TPlanifyRestList rows;
        rows.Bind(employee, TAutomaticObject::GetProperty(bcEmpleado, "RESTRICTIONS"));
        AutomaticPropertyBase* type = TAutomaticObject::GetProperty(bcRestriccion, "RESTTYPE");
        AutomaticPropertyBase* days = TAutomaticObject::GetProperty(bcRestriccion, "DAYSWORK");
        std::string text;
        for (int i = 0; i < rows.Count(); ++i)
            text += (i ? ", " : "") + rows.Text(i, type) + " " + rows.Text(i, days);
        return text;
    }
    // What the log window tells beyond the planning's own log lines: messages and errors.
    std::string Told() const {
        std::string text;
        for (const std::string& line : LogLines())
            if (!line.empty() && line != "Mensajes:" && line.rfind("LOG - ", 0) != 0) text += line + "\n";
        return text;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 15, 9, 0, 0, 0)};
    std::map<std::string, int32_t> Employees, Posts;
};

// "Plan director" in December, the year of "Configuración local" 2027: the master plan of 2027,
// new, with the year's staff, said to be the master plan and shown with its own dates; the year
// back to 2026, the first start's plan of 2026.
TEST_F(PlannMovementsTest, PlanDirectorInDecemberOpensTheMasterPlanOfTheYearChosen) {
    MakeDatabase();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(ShowConnected());
    ChooseYear(2027);
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* editor = PlanEditor();
    ASSERT_NE(editor, nullptr);
    TPlann* plan = editor->OrigPlann();
    ASSERT_NE(plan, nullptr);
    const int32_t master = plan->GetRef();
    EXPECT_EQ(plan->GetStart().ToString("dd/mm/yyyy"), "01/01/2027");
    EXPECT_EQ(plan->GetEnd().ToString("dd/mm/yyyy"), "31/12/2027");
    EXPECT_TRUE(plan->GetMaster());
    EXPECT_EQ(editor->lbDirectorValue->text().toStdString(), "Sí");
    EXPECT_EQ(editor->lbIntervalValues->text().toStdString(), "01/01/2027 - 31/12/2027");
    for (const auto& [code, id] : Employees) EXPECT_TRUE(plan->Contain(bcEmpleado, id)) << code;
    for (const auto& [code, id] : Posts) EXPECT_TRUE(plan->Contain(bcPlaza, id)) << code;
    // Nothing planned yet: the status bar's data interval is the plan's year, not the clock's.
    EXPECT_NE(Panel(1).find("01 ene 27 - 31 dic 27"), std::string::npos) << Panel(1);
    EXPECT_EQ(Panel(1).find(" 26"), std::string::npos) << Panel(1);

    // Back to 2026: the plan the first start made, the master plan of 2026.
    Act("Act_CloseAll")->Execute();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ChooseYear(2026);
    Act("Act_MasterPlann")->Execute();
    ASSERT_NE(PlanEditor(), nullptr);
    EXPECT_EQ(PlanEditor()->OrigPlann()->GetCode(), "Plan Real");
    EXPECT_EQ(PlanEditor()->OrigPlann()->GetStart().ToString("dd/mm/yyyy"), "01/01/2026");
    EXPECT_EQ(PlanEditor()->lbDirectorValue->text().toStdString(), "Sí");

    // And 2027 again, after a restart: the same plan, not a new one.
    Act("Act_CloseAll")->Execute();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Connect();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    ChooseYear(2027);
    Act("Act_MasterPlann")->Execute();
    ASSERT_NE(PlanEditor(), nullptr);
    EXPECT_EQ(PlanEditor()->OrigPlann()->GetRef(), master);
    EXPECT_EQ(PlanEditor()->lbDirectorValue->text().toStdString(), "Sí");
}

// In consulting mode, by the links of the plan's properties page: holidays over days the
// employee spends on free schedule time, a leave covered by her, a change of post. Each shows in
// the plan the editor shows, its counters and reports, and after reconnecting.
TEST_F(PlannMovementsTest, MovementsOverFreeScheduleTimeReachThePlanItsCountersAndReports) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    const int32_t e01 = Employees["E01"], e02 = Employees["E0_2"], e03 = Employees["E03"];
    const TFecha jan18(EncodeDate(2027, 1, 18)), jan25(EncodeDate(2027, 1, 25)), feb1(EncodeDate(2027, 2, 1));
    for (const TFecha& monday : {jan18, jan25, feb1})
        for (int d = 0; d < 5; ++d) {
            ASSERT_EQ(Day(editor, e01, monday.IncDay(d)), "08:00-15:00 H") << Week(editor, monday);
            ASSERT_EQ(Day(editor, e02, monday.IncDay(d)), "08:00-15:00 T") << Week(editor, monday);
            ASSERT_EQ(Day(editor, e03, monday.IncDay(d)), "08:00-15:00 T") << Week(editor, monday);
        }
    // The free employees' report offers E01 that week.
    ShowPage(editor, editor->tsReportFreeWorkers);
    ASSERT_NE(editor->RepFreeWorkers(), nullptr);
    EXPECT_EQ(ReportRows(editor->RepFreeWorkers(), jan18), std::vector<const void*>{editor->WorkPlann()->GetWorker(e01)});
    ShowPage(editor, editor->tsProperties);

    // --- Holidays for E01, 18-22/01, reason PD ----------------------------------------------
    ScriptHolidays("E01", QDate(2027, 1, 18), QDate(2027, 1, 22));
    emit editor->lbAddHolidays->linkActivated("#");
    EXPECT_EQ(Told(), "");
    for (int d = 0; d < 5; ++d) EXPECT_EQ(Day(editor, e01, jan18.IncDay(d)), "08:00-15:00 V") << Week(editor, jan18);
    ShowPage(editor, editor->tsWeekCounters);
    ASSERT_NE(editor->RepWeekCounters(), nullptr);
    const auto counted = Counters(editor->RepWeekCounters(), jan18);
    EXPECT_EQ(counted.at("E01 - Enfermera E01 / Vacaciones"), "35.00 h");
    EXPECT_EQ(counted.count("E01 - Enfermera E01 / Horario"), 0u);
    ShowPage(editor, editor->tsReportFreeWorkers);
    EXPECT_TRUE(ReportRows(editor->RepFreeWorkers(), jan18).empty()) << "nadie está libre esa semana";
    ShowPage(editor, editor->tsProperties);

    // --- E0_2 on leave 25-29/01, covered by E01 ----------------------------------------------
    ScriptCoveredLeave("E0_2", "E01", QDate(2027, 1, 25), QDate(2027, 1, 29));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(Day(editor, e02, jan25.IncDay(d)), "08:00-15:00 B") << Week(editor, jan25);
        EXPECT_EQ(Day(editor, e01, jan25.IncDay(d)), "08:00-15:00 C") << Week(editor, jan25);
        EXPECT_EQ(Day(editor, e03, jan25.IncDay(d)), "08:00-15:00 T") << Week(editor, jan25);
    }
    ShowPage(editor, editor->tsWeekCounters);
    const auto covered = Counters(editor->RepWeekCounters(), jan25);
    EXPECT_EQ(covered.at("E0_2 - Enfermera E0_2 / Baja laboral"), "35.00 h");
    EXPECT_EQ(covered.at("E01 - Enfermera E01 / Cobertura"), "35.00 h");
    ShowPage(editor, editor->tsProperties);

    // --- E03 moves to PL_ENF_2, 01-05/02: the tasks she leaves go to E01, who is free -------
    runner.Form([](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeChangePost*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        dialog->edEmployeeCode->setText("E03");
        emit dialog->edEmployeeCode->editingFinished();
        dialog->edPostCode->setText("PL_ENF_2");
        emit dialog->edPostCode->editingFinished();
        dialog->edFromDate->setDate(QDate(2027, 2, 1));
        dialog->edToDate->setDate(QDate(2027, 2, 5));
        dialog->edIncidence->setText("PD");
        emit dialog->edIncidence->editingFinished();
        ASSERT_TRUE(dialog->butAceptar->isEnabled());
        dialog->butAceptar->click();
    });
    emit editor->lbPostChange->linkActivated("#");
    EXPECT_EQ(Told(), "");
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(Day(editor, e03, feb1.IncDay(d)), "08:00-15:00 L") << Week(editor, feb1);
        EXPECT_EQ(Day(editor, e01, feb1.IncDay(d)), "08:00-15:00 T") << Week(editor, feb1);
    }
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_1"], feb1, 5), 0);
    // Each row a movement stored counts the days of its period, as a contract row does.
    EXPECT_EQ(Rows(e01), "Contrato 365, Vacaciones 5, Cobertura 5");
    EXPECT_EQ(Rows(e02), "Contrato 365, Baja 5");
    EXPECT_EQ(Rows(e03), "Contrato 365, Cambio plaza 5");
    const std::string shown = Week(editor, jan18) + Week(editor, jan25) + Week(editor, feb1);

    // --- Reconnected: the master plan shows all of it ------------------------------------------
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ChooseYear(2027);
    Act("Act_MasterPlann")->Execute();
    editor = PlanEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Week(editor, jan18) + Week(editor, jan25) + Week(editor, feb1), shown);
}

// Employees imported with their contracts through "Integración > Empleados", given holidays, a
// leave and its cover in the master plan, then imported again from the same file: each keeps one
// contract row of the file and his movements, and planning again keeps the holidays, the leave
// and the cover; so does the database, read again after a reconnection.
TEST_F(PlannMovementsTest, ASecondImportOfTheEmployeesKeepsTheirMovementsAndTheNextRunKeepsTheLeave) {
    MakeDatabase();
    ASSERT_FALSE(HasFatalFailure());
    const std::string file = TGlobalMgr::GetWorkingDir() + "empleados.txt";
    std::ofstream(file) << "CODEX\tDNI\tINITWORK\tENDWORK\tSCHEDULE\tPOST\n"
                           "E01\t11111111H\t01/01/2027\t31/12/2027\tLV8-15\tPL_ENF_1\n"
                           "E0_2\t22222222J\t01/01/2027\t31/12/2027\tLV8-15\tPL_ENF_2\n"
                           "E03\t33333333P\t01/01/2027\t31/12/2027\tLV8-15\tPL_ENF_1\n"
                           "E04\t44444444A\t01/01/2027\t31/12/2027\tLV8-15\tPL_ENF_2\n"
                           "E05\t55555555K\t01/01/2027\t31/12/2027\tLV8-15\tPL_ENF_1\n";
    const std::vector<std::string> mapped = {"CODEX", "DNI", "INITWORK", "ENDWORK"};
    ASSERT_NO_FATAL_FAILURE(ShowConnected());
    ChooseYear(2027);
    std::string told = ImportThroughTheWindow(file, mapped);
    ASSERT_NE(told.find("Importados 5 / 5"), std::string::npos) << told;
    for (const char* code : {"E04", "E05"}) {
        TBasicObject* imported = WorkerMgrC->GetObjectS(code, true);
        ASSERT_NE(imported, nullptr) << code;
        Employees[code] = imported->GetRef();
    }
    const int32_t e01 = Employees["E01"], e03 = Employees["E03"], e04 = Employees["E04"];
    const std::string contract = Rows(e01);
    ASSERT_EQ(contract.rfind("Contrato ", 0), 0u) << contract;
    ASSERT_EQ(contract.find(','), std::string::npos) << contract;

    Act("Act_MasterPlann")->Execute();
    TPlannEditor* editor = PlanEditor();
    ASSERT_NE(editor, nullptr);
    PlanAndSave(editor);
    ClearLog();
    MessagesMgr->PopMessages();
    ScriptHolidays("E01", QDate(2027, 1, 18), QDate(2027, 1, 22));
    emit editor->lbAddHolidays->linkActivated("#");
    ScriptCoveredLeave("E04", "E03", QDate(2027, 1, 25), QDate(2027, 1, 29));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    const auto rows = [&] { return Rows(e01) + " | " + Rows(e04) + " | " + Rows(e03); };
    const std::string moved =
        contract + ", Vacaciones 5 | " + contract + ", Baja 5 | " + contract + ", Cobertura 5";
    ASSERT_EQ(rows(), moved);
    const TFecha jan18(EncodeDate(2027, 1, 18)), jan25(EncodeDate(2027, 1, 25));
    for (int d = 0; d < 5; ++d) {
        ASSERT_EQ(Day(editor, e01, jan18.IncDay(d)), "08:00-15:00 V") << Week(editor, jan18);
        ASSERT_EQ(Day(editor, e04, jan25.IncDay(d)), "08:00-15:00 B") << Week(editor, jan25);
        ASSERT_EQ(Day(editor, e03, jan25.IncDay(d)), "08:00-15:00 C") << Week(editor, jan25);
    }
    const std::string planned = Week(editor, jan18) + Week(editor, jan25);

    // --- The same file again, the plan open: the movements stay, and the next run keeps them ---
    ClearLog();
    told = ImportThroughTheWindow(file, mapped);
    EXPECT_NE(told.find("Importados 5 / 5"), std::string::npos) << told;
    EXPECT_EQ(rows(), moved);
    PlanAndSave(editor);
    EXPECT_EQ(Week(editor, jan18) + Week(editor, jan25), planned);

    ASSERT_NO_FATAL_FAILURE(Reconnect());
    EXPECT_EQ(rows(), moved);
}

// Types a code into a dialog's box and leaves it.
void Enter(QLineEdit* edit, const QString& code) {
    edit->setText(code);
    emit edit->editingFinished();
}

// A refused movement keeps its dialog open with what was typed, and the corrected one is stored as
// a first good entry would be: a reduction first given "abc", a covered leave first given the
// absent employee as her own cover. A change of post to the post the employee holds is refused.
TEST_F(PlannMovementsTest, ARefusedMovementKeepsItsDialogAndTheCorrectedOneIsStored) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    const int32_t e01 = Employees["E01"], e02 = Employees["E0_2"], e03 = Employees["E03"];
    const TFecha jan18(EncodeDate(2027, 1, 18)), jan25(EncodeDate(2027, 1, 25));
    // Each time a dialog ends its modal run; a refusal must not.
    int ended = 0;
    const auto watch = [&ended](TForm& form) {
        ended = 0;
        QObject::connect(&form, &TForm::ModalDone, [&ended] { ++ended; });
    };

    // --- E0_2's day reduced to 50 % on 18-19/01, "abc" first -----------------------------------
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TScheduleReduction*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        watch(form);
        Enter(dialog->edEmployeeCode, "E0_2");
        dialog->edFromDate->setDate(QDate(2027, 1, 18));
        dialog->edToDate->setDate(QDate(2027, 1, 19));
        Enter(dialog->edIncidence, "PD");
        dialog->edPercent->setText("abc");
        ASSERT_TRUE(dialog->butAceptar->isEnabled());
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 0) << "the refusal ended the dialog";
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        EXPECT_EQ(dialog->edEmployeeCode->text(), "E0_2");
        EXPECT_EQ(dialog->edFromDate->date(), QDate(2027, 1, 18));
        EXPECT_EQ(dialog->edToDate->date(), QDate(2027, 1, 19));
        EXPECT_EQ(dialog->edPercent->text(), "abc");
        dialog->edPercent->setText("50");
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 1);
    });
    runner.Box(IDOK);
    emit editor->lbReductionPost->linkActivated("#");
    ASSERT_FALSE(runner.Boxes().empty());
    EXPECT_EQ(runner.Boxes().back().Text, "El porcentaje de jornada es incorrecto: «Pocentaje de jornada» "
                                          "admite un número entero del 1 al 100.");
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(Rows(e02), "Contrato 365, Reducción 50");
    for (int d = 0; d < 2; ++d) EXPECT_EQ(Day(editor, e02, jan18.IncDay(d)), "08:00-11:30 R") << Week(editor, jan18);
    EXPECT_EQ(Day(editor, e02, jan18.IncDay(2)), "08:00-15:00 T") << Week(editor, jan18);

    // --- E03 on leave 25-29/01: her own cover first; the cover's list does not offer her ------
    std::vector<std::string> offered;
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeBaja*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        watch(form);
        Enter(dialog->edEmployeeCode, "E03");
        Enter(dialog->edEmployeeCode2, "E03");
        dialog->edFromDate->setDate(QDate(2027, 1, 25));
        dialog->edToDate->setDate(QDate(2027, 1, 29));
        Enter(dialog->edIncidence, "PD");
        ASSERT_TRUE(dialog->butAceptar->isEnabled());
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 0) << "the refusal ended the dialog";
        EXPECT_EQ(dialog->edEmployeeCode->text(), "E03");
        EXPECT_EQ(dialog->edEmployeeCode2->text(), "E03");
        EXPECT_EQ(dialog->edToDate->date(), QDate(2027, 1, 29));
        dialog->butSelEmployee2->click();
        EXPECT_EQ(dialog->edEmployeeCode2->text(), "E01");
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 1);
    });
    runner.Box(IDOK);
    runner.Form([&offered](TForm& form) {
        auto* picker = dynamic_cast<TSelObject*>(&form);
        ASSERT_NE(picker, nullptr) << form.ClassName();
        const auto& items = picker->List().Items();
        for (const TPickerItem& item : items) offered.push_back(item.Text.substr(0, item.Text.find(' ')));
        const auto e01 = std::find(offered.begin(), offered.end(), "E01");
        ASSERT_NE(e01, offered.end());
        picker->LB_Objects->setCurrentIndex(picker->LB_Objects->model()->index(int(e01 - offered.begin()), 0));
        picker->But_Elegir->click();
    });
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(runner.Boxes().back().Text, "El empleado que realizará la cobertura debe ser diferente");
    EXPECT_EQ(offered, (std::vector<std::string>{"E01", "E0_2"}));
    EXPECT_EQ(Told(), "");
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(Day(editor, e03, jan25.IncDay(d)), "08:00-15:00 B") << Week(editor, jan25);
        EXPECT_EQ(Day(editor, e01, jan25.IncDay(d)), "08:00-15:00 C") << Week(editor, jan25);
    }
    EXPECT_EQ(Rows(e03), "Contrato 365, Baja 5");
    EXPECT_EQ(Rows(e01), "Contrato 365, Cobertura 5");

    // --- E03 on leave 18-19/01 covered by E0_2, whose reduction of those days refuses it when it
    // is stored: the reasons in a box over the dialog, which stays; covered by E01 instead ------
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeBaja*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        watch(form);
        Enter(dialog->edEmployeeCode, "E03");
        Enter(dialog->edEmployeeCode2, "E0_2");
        dialog->edFromDate->setDate(QDate(2027, 1, 18));
        dialog->edToDate->setDate(QDate(2027, 1, 19));
        Enter(dialog->edIncidence, "PD");
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 0) << "the refusal ended the dialog";
        EXPECT_EQ(dialog->edEmployeeCode->text(), "E03");
        EXPECT_EQ(dialog->edEmployeeCode2->text(), "E0_2");
        EXPECT_EQ(dialog->edFromDate->date(), QDate(2027, 1, 18));
        Enter(dialog->edEmployeeCode2, "E01");
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 1);
    });
    runner.Box(IDOK);
    const size_t boxes = runner.Boxes().size();
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    ASSERT_EQ(runner.Boxes().size(), boxes + 1);
    EXPECT_EQ(runner.Boxes().back().Flags & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(runner.Boxes().back().Text, "El empleado E0_2 (Enfermera E0_2) no puede hacer la cobertura: tiene un "
                                          "movimiento de Reducción del 18/01/2027 al 19/01/2027");
    EXPECT_EQ(Told(), "");
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(Day(editor, e03, jan18.IncDay(d)), "08:00-15:00 B") << Week(editor, jan18);
        EXPECT_EQ(Day(editor, e01, jan18.IncDay(d)), "08:00-15:00 C") << Week(editor, jan18);
        EXPECT_EQ(Day(editor, e02, jan18.IncDay(d)), "08:00-11:30 R") << Week(editor, jan18);
    }
    EXPECT_EQ(Rows(e03), "Contrato 365, Baja 2, Baja 5");
    EXPECT_EQ(Rows(e02), "Contrato 365, Reducción 50");

    // --- E03 to PL_ENF_1, the post she holds: refused, and cancelled -------------------------
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeChangePost*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        watch(form);
        Enter(dialog->edEmployeeCode, "E03");
        Enter(dialog->edPostCode, "PL_ENF_1");
        dialog->edFromDate->setDate(QDate(2027, 2, 1));
        dialog->edToDate->setDate(QDate(2027, 2, 5));
        Enter(dialog->edIncidence, "PD");
        ASSERT_TRUE(dialog->butAceptar->isEnabled());
        dialog->butAceptar->click();
        EXPECT_EQ(ended, 0) << "the refusal ended the dialog";
        EXPECT_EQ(dialog->edPostCode->text(), "PL_ENF_1");
        dialog->butCancelar->click();
    });
    runner.Box(IDOK);
    emit editor->lbPostChange->linkActivated("#");
    EXPECT_EQ(runner.Boxes().back().Text, "El empleado ya ocupa la plaza de destino");
    EXPECT_EQ(Rows(e03), "Contrato 365, Baja 2, Baja 5");
}

// In edit mode, right-click on E01 on Thursday 07/01, her free schedule 08:00-15:00, "Añadir
// tarea": the free task of that day (E0_2's, whose box was deleted) is hers, on her schedule.
TEST_F(PlannMovementsTest, AFreeTaskAddedOnFreeScheduleTimeTakesThoseHours) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    const int32_t e01 = Employees["E01"], e02 = Employees["E0_2"];
    const TFecha thursday(EncodeDate(2027, 1, 7));
    ASSERT_EQ(Day(editor, e01, thursday), "08:00-15:00 H");
    ASSERT_EQ(Day(editor, e02, thursday), "08:00-15:00 T");
    ShowPage(editor, editor->tsGanttWorkers);
    TGanttViewer* gantt = editor->WorkersGantt();
    ASSERT_NE(gantt, nullptr);
    ShowWeekOf(gantt, thursday);

    // E0_2's task of that day deleted: a free task of PL_ENF_2.
    ASSERT_NE(PressBox(editor, e02, TFecha(thursday.Value() + 8 * H)), nullptr);
    ASSERT_TRUE(editor->Act_DelBox->Visible);
    editor->Act_DelBox->Execute();
    ASSERT_EQ(Day(editor, e02, thursday), "08:00-15:00 L") << Told();
    ASSERT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_2"], thursday, 1), 1);

    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    ShowPage(editor, editor->tsGanttWorkers);
    ShowWeekOf(editor->WorkersGantt(), thursday);
    ASSERT_NE(PressBox(editor, e01, TFecha(thursday.Value() + 8 * H)), nullptr);
    ASSERT_TRUE(editor->Act_AddTask->Enabled);
    std::vector<std::string> offered;
    runner.Form([&offered](TForm& form) {
        auto& picker = dynamic_cast<TSelectPoint&>(form);
        for (int i = 0; i < picker.ListBox->count(); ++i) offered.push_back(picker.ListBox->item(i)->text().toStdString());
        picker.ListBox->setCurrentRow(0);
        picker.But_AceptarClick();
    });
    editor->Act_AddTask->Execute();
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(Day(editor, e01, thursday), "08:00-15:00 T");
    const TBasicPointMgr::TPointList hers = editor->WorkPlann()->GetWorker(e01)->GetPoints(TFecha(thursday.Value() + 8 * H),
                                                                           TFecha(thursday.Value() + 15 * H));
    ASSERT_EQ(hers.size(), 1u);
    const TItemPlann* given = TItemPlann::Cast(hers[0]);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetActivity(), Posts["PL_ENF_2"]);
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_2"], thursday, 1), 0);
    EXPECT_TRUE(editor->IsModified());
    editor->Act_Save->Execute();
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_EQ(Day(editor, e01, thursday), "08:00-15:00 T");
}

// E0_2 (08:00-15:00 on PL_ENF_2) on leave 25-29/01, covered by E04, who works PL_ENF_3 from
// 14:00 to 22:00: each day E04 works E0_2's shift instead of his own, her whole task as a cover
// and nothing beside it; his own post's tasks go back to it, for whoever is free. The
// employees' Gantt, the weekly counters and the plan's weekly report show it, "Empleados
// libres" does not offer him, a colleague's holidays that free a task of his own post are not
// given to him, and "Horarios semanales asignados" shows him on her hours and post; and so does
// the plan after reconnecting.
TEST_F(PlannMovementsTest, ACoverOnAnotherShiftWorksTheAbsentOnesShiftInsteadOfHisOwn) {
    TPlannEditor* editor = OpenPlanned(true);
    ASSERT_NE(editor, nullptr);
    const int32_t e02 = Employees["E0_2"], e04 = Employees["E04"];
    const TFecha jan25(EncodeDate(2027, 1, 25));
    for (int d = 0; d < 5; ++d) {
        ASSERT_EQ(Day(editor, e02, jan25.IncDay(d)), "08:00-15:00 T") << Week(editor, jan25);
        ASSERT_EQ(Day(editor, e04, jan25.IncDay(d)), "14:00-22:00 T") << Week(editor, jan25);
    }

    ScriptCoveredLeave("E0_2", "E04", QDate(2027, 1, 25), QDate(2027, 1, 29));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(Day(editor, e02, jan25.IncDay(d)), "08:00-15:00 B") << Week(editor, jan25);
        EXPECT_EQ(Day(editor, e04, jan25.IncDay(d)), "08:00-15:00 C") << Week(editor, jan25);
    }
    // His own post's tasks went back to it: E01, free until 15:00, takes their first hour, and
    // the rest is left to cover.
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(Day(editor, Employees["E01"], jan25.IncDay(d)), "08:00-14:00 L 14:00-15:00 T") << Week(editor, jan25);
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_2"], jan25, 5), 0);
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_3"], jan25, 5), 5);

    ShowPage(editor, editor->tsGanttWorkers);
    ASSERT_NE(editor->WorkersGantt(), nullptr);
    ShowWeekOf(editor->WorkersGantt(), jan25);
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(GanttDay(editor, e04, jan25.IncDay(d)), "08:00-15:00 C") << d;
    // "Empleados libres" offers E01, free until 14:00 each day, and not him.
    ShowPage(editor, editor->tsReportFreeWorkers);
    ASSERT_NE(editor->RepFreeWorkers(), nullptr);
    EXPECT_EQ(ReportRows(editor->RepFreeWorkers(), jan25),
              std::vector<const void*>{editor->WorkPlann()->GetWorker(Employees["E01"])});

    ShowPage(editor, editor->tsWeekCounters);
    ASSERT_NE(editor->RepWeekCounters(), nullptr);
    const auto counted = Counters(editor->RepWeekCounters(), jan25);
    EXPECT_EQ(counted.at("E04 - Enfermera E04 / Cobertura"), "35.00 h");
    EXPECT_EQ(counted.at("E0_2 - Enfermera E0_2 / Baja laboral"), "35.00 h");
    EXPECT_EQ(counted.count("E04 - Enfermera E04 / Tarea"), 0u);
    ShowPage(editor, editor->tsShedulesEmployees);
    ASSERT_NE(editor->RepSchedules(), nullptr);
    editor->RepSchedules()->ShowList(jan25);
    const std::string report = editor->RepSchedules()->lbCountHours->text().toStdString();
    // E03's 35 hours of tasks, E04's 35 hours of cover, and E01's hour of each day.
    EXPECT_EQ(report, "Total horas: 75.00 h");

    // E01's holidays on Tuesday 26 give her hour of his own post back to it: it is not given to
    // him beside the cover, and the post's hours of that day are left to cover.
    ShowPage(editor, editor->tsProperties);
    ScriptHolidays("E01", QDate(2027, 1, 26), QDate(2027, 1, 26));
    emit editor->lbAddHolidays->linkActivated("#");
    EXPECT_EQ(Told(), "");
    const TFecha jan26 = jan25.IncDay(1);
    EXPECT_EQ(Day(editor, Employees["E01"], jan26), "08:00-14:00 V 14:00-15:00 V") << Week(editor, jan25);
    EXPECT_EQ(Day(editor, e04, jan26), "08:00-15:00 C") << Week(editor, jan25);
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_3"], jan26, 1), 1);
    ShowPage(editor, editor->tsGanttWorkers);
    ShowWeekOf(editor->WorkersGantt(), jan25);
    EXPECT_EQ(GanttDay(editor, e04, jan26), "08:00-15:00 C");

    // "Horarios semanales asignados": each day of the week E04 on E0_2's hours and post as her
    // cover, E0_2 on leave, nobody's line "<N/A>".
    auto checkAssigned = [&] {
        const TAssignedWeek week = AssignedSchedules(jan25);
        const std::string cover = "C: LV8-15 08:00 - 7 h PL_ENF_2";
        EXPECT_EQ(week.Days.at("E04"), (std::vector<std::string>{cover, cover, cover, cover, cover, "-", "-"}));
        EXPECT_EQ(week.Totals.at("E04"), "35.00 h");
        const std::string leave = "B: Baja laboral 08:00 - 7 h";
        EXPECT_EQ(week.Days.at("E0_2"), (std::vector<std::string>{leave, leave, leave, leave, leave, "-", "-"}));
        const std::string own = "H: LV8-15 08:00 - 7 h PL_ENF_1";
        EXPECT_EQ(week.Days.at("E03"), (std::vector<std::string>{own, own, own, own, own, "-", "-"}));
        EXPECT_EQ(std::count(week.Lines.begin(), week.Lines.end(), "<N/A>"), 0)
            << ::testing::PrintToString(week.Lines);
    };
    checkAssigned();
    const std::string shown = Week(editor, jan25);

    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ChooseYear(2027);
    Act("Act_MasterPlann")->Execute();
    editor = PlanEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Week(editor, jan25), shown);
    ShowPage(editor, editor->tsGanttWorkers);
    ShowWeekOf(editor->WorkersGantt(), jan25);
    EXPECT_EQ(GanttDay(editor, e04, jan25.IncDay(2)), "08:00-15:00 C");
    ShowPage(editor, editor->tsReportFreeWorkers);
    EXPECT_EQ(ReportRows(editor->RepFreeWorkers(), jan25),
              std::vector<const void*>{editor->WorkPlann()->GetWorker(Employees["E01"])});
    checkAssigned();

    // Planned again from the employees' contracts and movements, the plan is the same: E04's
    // Cobertura entry gives him E0_2's shift on her post those days.
    PlanAndSave(editor);
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(Day(editor, e02, jan25.IncDay(d)), "08:00-15:00 B") << Week(editor, jan25);
        EXPECT_EQ(Day(editor, e04, jan25.IncDay(d)), "08:00-15:00 C") << Week(editor, jan25);
    }
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_2"], jan25, 5), 0);
}

// A post made after the plan is not in it: "Planificar" names it, says why it is left out and how
// to include it, and leaves its tasks to nobody. Included by a double click on its node while
// editing, E01 (free on schedule time every weekday) covers it; planned again, it stays covered
// and is named no more.
TEST_F(PlannMovementsTest, APostMadeAfterThePlanIsNamedByTheRunAndCoveredOnceIncluded) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    const int32_t e01 = Employees["E01"];
    const TFecha monday(EncodeDate(2027, 3, 1));
    ASSERT_EQ(Day(editor, e01, monday), "08:00-15:00 H");
    NewPost("PL_NUEVA", "CAL_NO_FEST", "ENF", QDate(2027, 1, 1), QDate(2027, 12, 31), QDate(2027, 1, 1));
    ASSERT_FALSE(HasFatalFailure());
    Form->PageControl->setCurrentWidget(editor);
    ClearLog();
    MessagesMgr->PopMessages();

    const std::string named =
        "La plaza PL_NUEVA_1 no está incluida en el plan y queda fuera de la planificación: "
        "para incluirla, haga doble clic sobre ella en el árbol del plan, o termine la edición "
        "(«Guardar» o «Cancelar») y use «Actualizar referencias plan»";
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    editor->Act_Planify->Execute();
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), named), 1) << Told();
    EXPECT_EQ(Day(editor, e01, monday), "08:00-15:00 H");
    QTreeWidgetItem* node = Node(editor, "PL_NUEVA_1");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(TTreeView::ImageIndex(node), TPlannEditorCore::IconExcluded);

    ClearLog();
    Include(editor, "PL_NUEVA_1");
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(Day(editor, e01, monday.IncDay(d)), "08:00-15:00 T") << d;
    editor->Act_Save->Execute();
    EXPECT_FALSE(editor->IsEditing());
    ClearLog();

    PlanAndSave(editor);
    EXPECT_EQ(Told().find("PL_NUEVA_1"), std::string::npos) << Told();
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(Day(editor, e01, monday.IncDay(d)), "08:00-15:00 T") << d;
}

// "Eliminar Tarea" on E0_2's task of Thursday 07/01: the task goes back to its post and her day
// stays hers as free schedule time: her month's hours do not drop, and "Empleados libres" offers
// her that week.
TEST_F(PlannMovementsTest, DeletingATaskLeavesTheEmployeesDayFree) {
    TPlannEditor* editor = OpenPlanned();
    ASSERT_NE(editor, nullptr);
    const int32_t e02 = Employees["E0_2"];
    const TFecha thursday(EncodeDate(2027, 1, 7)), monday(EncodeDate(2027, 1, 4));
    ASSERT_EQ(Day(editor, e02, thursday), "08:00-15:00 T");
    ShowPage(editor, editor->tsMonthCounters);
    ASSERT_NE(editor->RepMonthCounters(), nullptr);
    const double before =
        CountedHours(Counters(editor->RepMonthCounters(), thursday), "E0_2 - Enfermera E0_2");
    EXPECT_GT(before, 0);
    ShowPage(editor, editor->tsReportFreeWorkers);
    const void* her = editor->WorkPlann()->GetWorker(e02);
    auto offered = [&] {
        const std::vector<const void*> rows = ReportRows(editor->RepFreeWorkers(), monday);
        return std::find(rows.begin(), rows.end(), her) != rows.end();
    };
    EXPECT_FALSE(offered()) << "sus tareas llenan la semana";

    ShowPage(editor, editor->tsGanttWorkers);
    ShowWeekOf(editor->WorkersGantt(), thursday);
    ASSERT_NE(PressBox(editor, e02, TFecha(thursday.Value() + 8 * H)), nullptr);
    ASSERT_TRUE(editor->Act_DelBox->Visible);
    EXPECT_EQ(editor->Act_DelBox->Caption, "Eliminar Tarea");
    editor->Act_DelBox->Execute();
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(Day(editor, e02, thursday), "08:00-15:00 L");
    EXPECT_EQ(GanttDay(editor, e02, thursday), "08:00-15:00 L");
    EXPECT_EQ(FreeTasks(editor->WorkPlann(), Posts["PL_ENF_2"], thursday, 1), 1);
    ShowPage(editor, editor->tsMonthCounters);
    EXPECT_EQ(CountedHours(Counters(editor->RepMonthCounters(), thursday), "E0_2 - Enfermera E0_2"), before);
    ShowPage(editor, editor->tsReportFreeWorkers);
    EXPECT_TRUE(offered());

    // Stored so: the same after reconnecting.
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ChooseYear(2027);
    Act("Act_MasterPlann")->Execute();
    editor = PlanEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Day(editor, e02, thursday), "08:00-15:00 L");
}

// A covered leave is stored for both employees or for neither, and a refusal says why in a box
// over its dialog, which stays open with what was typed. E01 on holidays 18-22/01: E04's leave of
// 20-21/01 covered by her is refused, naming her holidays. E0_2's leave of 25-26/01 covered by
// E01 is refused while E01's editor is open, while the database refuses E01's row, and while it
// refuses the plan's items (then neither employee is stored, nor the plan); entered
// outside the dialog with E0_2 as her own cover it is refused too. Nothing is stored for either
// until E01 is free; then the same leave is stored for both and reaches the plan. A refusal whose
// reasons take several lines shows them whole.
TEST_F(PlannMovementsTest, ACoveredLeaveIsStoredForBothOrNeitherAndARefusalSaysWhy) {
    TPlannEditor* editor = OpenPlanned(true);
    ASSERT_NE(editor, nullptr);
    const int32_t e01 = Employees["E01"], e02 = Employees["E0_2"], e04 = Employees["E04"];
    const TFecha jan25(EncodeDate(2027, 1, 25));
    ScriptHolidays("E01", QDate(2027, 1, 18), QDate(2027, 1, 22));
    emit editor->lbAddHolidays->linkActivated("#");
    ASSERT_EQ(Rows(e01), "Contrato 365, Vacaciones 5");

    // The leave entered, refused: the dialog stays with what was typed and is then cancelled.
    const auto refused = [this](const QString& absent, const QString& cover, QDate from, QDate to) {
        runner.Form([=](TForm& form) {
            auto* dialog = dynamic_cast<TEmployeeBaja*>(&form);
            ASSERT_NE(dialog, nullptr) << form.ClassName();
            Enter(dialog->edEmployeeCode, absent);
            Enter(dialog->edEmployeeCode2, cover);
            dialog->edFromDate->setDate(from);
            dialog->edToDate->setDate(to);
            Enter(dialog->edIncidence, "PD");
            ASSERT_TRUE(dialog->butAceptar->isEnabled());
            dialog->butAceptar->click();
            EXPECT_EQ(dialog->ModalResult(), mrNone) << "the refusal ended the dialog";
            EXPECT_EQ(dialog->edEmployeeCode2->text(), cover);
            dialog->butCancelar->click();
        });
        runner.Box(IDOK);
    };
    const auto told = [this] {
        EXPECT_EQ(runner.Boxes().back().Flags & 0xF0, MB_ICONSTOP);
        return runner.Boxes().back().Text;
    };
    const auto nothingStored = [&] {
        EXPECT_EQ(Rows(e01), "Contrato 365, Vacaciones 5");
        EXPECT_EQ(Rows(e02), "Contrato 365");
        EXPECT_EQ(Rows(e04), "Contrato 365");
        for (int d = 0; d < 2; ++d) EXPECT_EQ(Day(editor, e02, jan25.IncDay(d)), "08:00-15:00 T") << Week(editor, jan25);
    };

    // --- The cover on holidays those days ---------------------------------------------------
    refused("E04", "E01", QDate(2027, 1, 20), QDate(2027, 1, 21));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(told(), "El empleado E01 (Enfermera E01) no puede hacer la cobertura: tiene un movimiento de Vacaciones "
                      "del 18/01/2027 al 22/01/2027");
    nothingStored();

    // --- The cover open in his editor --------------------------------------------------------
    OnActiveEditor([&](TBasicObjectEdit& open) {
        EXPECT_TRUE(WorkerMgrC->IsLocked(e01));
        emit editor->lbEmployeeBajaCovered->linkActivated("#");
        open.Act_Cancelar->Execute();
    });
    refused("E0_2", "E01", QDate(2027, 1, 25), QDate(2027, 1, 26));
    WorkerMgrC->EditObject(Form, e01, 4);
    EXPECT_FALSE(WorkerMgrC->IsLocked(e01));
    EXPECT_EQ(told(), "El empleado E01 (Enfermera E01) está abierto para su modificación en otra ventana: ciérrela y "
                      "vuelva a intentarlo");
    nothingStored();

    // --- The cover's row refused by the database --------------------------------------------
    const auto run = [this](const std::string& sql) {
        sqlite3* db = TDBConnection::OpenEngine(Database);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    run("CREATE TRIGGER REFUSE_COVER BEFORE UPDATE ON EMPLOYEES_TB WHEN NEW.ID = " + std::to_string(e01) +
        " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    refused("E0_2", "E01", QDate(2027, 1, 25), QDate(2027, 1, 26));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    const std::string full = told();
    EXPECT_NE(full.find("disco lleno"), std::string::npos) << full;
    EXPECT_NE(full.find("No fue posible grabar la baja del empleado E0_2 (Enfermera E0_2) con la cobertura de E01 "
                        "(Enfermera E01): no se ha grabado ninguna de las dos"),
              std::string::npos)
        << full;
    nothingStored();
    run("DROP TRIGGER REFUSE_COVER");

    // --- The plan's save refused by the database: neither employee is stored either ----------
    run("CREATE TRIGGER REFUSE_PLAN BEFORE INSERT ON PLANNITEMS_TB BEGIN SELECT RAISE(ABORT, 'disco lleno'); "
        "END");
    refused("E0_2", "E01", QDate(2027, 1, 25), QDate(2027, 1, 26));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    const std::string plan = told();
    EXPECT_NE(plan.find("disco lleno"), std::string::npos) << plan;
    EXPECT_NE(
        plan.find("No fue posible grabar el plan " + editor->WorkPlann()->GetCode() +
                  ": no se ha grabado la baja del empleado E0_2 (Enfermera E0_2) ni la cobertura de E01 "
                  "(Enfermera E01)"),
        std::string::npos)
        << plan;
    nothingStored();
    run("DROP TRIGGER REFUSE_PLAN");

    // --- Her own cover, sent without the dialog -----------------------------------------------
    TPlanifyRest self;
    self.SetType(tpCobertura);
    self.SetRestType(rtBaja);
    self.SetInitWorkRest(jan25);
    self.SetEndWork(jan25.IncDay(1));
    self.SetId(e02);
    std::string error;
    EXPECT_FALSE(PlannMgrC->AddMovement(e02, 0, self, error));
    EXPECT_NE(error.find("El empleado que realizará la cobertura debe ser diferente"), std::string::npos) << error;
    nothingStored();
    EXPECT_EQ(Told(), "");

    // --- Free: the same leave, stored for both -------------------------------------------------
    ScriptCoveredLeave("E0_2", "E01", QDate(2027, 1, 25), QDate(2027, 1, 26));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    EXPECT_EQ(Rows(e02), "Contrato 365, Baja 2");
    EXPECT_EQ(Rows(e01), "Contrato 365, Vacaciones 5, Cobertura 2");
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(Day(editor, e02, jan25.IncDay(d)), "08:00-15:00 B") << Week(editor, jan25);
        EXPECT_EQ(Day(editor, e01, jan25.IncDay(d)), "08:00-15:00 C") << Week(editor, jan25);
    }

    // --- A longer day for E01 on her own hours, 27-28/01: each day's overlap, one line each -----
    runner.Form([](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeAddSchedule*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        Enter(dialog->edEmployeeCode, "E01");
        Enter(dialog->edNewSchedule, "LV8-15");
        dialog->edFromDate->setDate(QDate(2027, 1, 27));
        dialog->edToDate->setDate(QDate(2027, 1, 28));
        Enter(dialog->edIncidence, "PD");
        ASSERT_TRUE(dialog->butAceptar->isEnabled());
        dialog->butAceptar->click();
        EXPECT_EQ(dialog->ModalResult(), mrNone) << "the refusal ended the dialog";
        dialog->butCancelar->click();
    });
    runner.Box(IDOK);
    emit editor->lbAddSchedule->linkActivated("#");
    const std::string lines = told();
    const std::string head = "El movimiento no se puede hacer porque provoca un solape de horarios\r\nEl día ";
    EXPECT_EQ(lines.substr(0, head.size()), head) << lines;
    const size_t second = lines.find("\r\nEl día ", head.size());
    ASSERT_NE(second, std::string::npos) << lines;
    EXPECT_NE(lines.find("27/01/2027"), std::string::npos) << lines;
    EXPECT_NE(lines.find("28/01/2027", second), std::string::npos) << lines;
    EXPECT_EQ(Rows(e01), "Contrato 365, Vacaciones 5, Cobertura 2");
}

// A nurse on a rotation of her own post's mornings and afternoons, begun with her contract weeks
// before her leave, covered by a colleague who works only at weekends: each day of the leave he
// works the very shift she would have worked, and takes her tasks, in the plan the leave leaves
// and when the plan is made again. Her rotation is fourteen days begun on Saturday 2 January (on Monday 15
// March, the leave's first day, she is on its day 8), or a week whose first day is Wednesday, begun on Friday
// 1 January.
struct TRotationCase {
    const char* Name;
    std::vector<int64_t> Starts; // her sequence's days: a morning, an afternoon or none
    short InitDay;
    int ContractDay;         // of January 2027
    int64_t Need = 7 * 3600; // of each of the post's tasks, from the start of her shift
};

class CoveredRotationTest : public PlannMovementsTest, public ::testing::WithParamInterface<TRotationCase> {
protected:
    // A day's boxes, "08:00-11:00 B 11:00-15:00 B", with boxes of one kind that follow each other
    // joined: "08:00-15:00 B".
    static std::string Joined(const std::string& day) {
        std::istringstream in(day);
        std::vector<std::pair<std::string, std::string>> boxes; // times, kind
        for (std::string times, kind; in >> times >> kind;) {
            if (!boxes.empty() && boxes.back().second == kind &&
                boxes.back().first.substr(6) == times.substr(0, 5))
                boxes.back().first = boxes.back().first.substr(0, 6) + times.substr(6);
            else
                boxes.emplace_back(times, kind);
        }
        std::string text;
        for (const auto& [times, kind] : boxes)
            text += (text.empty() ? "" : " ") + times + " " + kind;
        return text;
    }
};

TEST_P(CoveredRotationTest, TheCoverWorksEachDayTheShiftOfTheAbsentOnesRotation) {
    using namespace plannworkload::detail;
    const TRotationCase& c = GetParam();
    const int32_t category = StartWithNursing();
    ASSERT_FALSE(HasFailure());
    const TFecha from(EncodeDate(2027, 1, 1)), until(EncodeDate(2027, 12, 31));
    const int32_t hers = Sequence("ROT", c.Starts, 7 * H, c.InitDay);
    const int32_t weekends = Sequence("SD", {-1, -1, -1, -1, -1, 8 * H, 8 * H}, 7 * H);
    // Her own post needs one of the category every weekday in the morning and in the afternoon.
    auto post = NewObject<TActivity>(ActivityMgr);
    post->SetCode("PL_ROT");
    NeedOnWeekdays(*post, category, from, until.AsDateTime(), 8 * H, c.Need);
    NeedOnWeekdays(*post, category, from, until.AsDateTime(), 15 * H, c.Need);
    ASSERT_TRUE(ActivityMgr->SaveObject(post.get())) << MessagesMgr->PopAllMessages();
    ASSERT_NO_FATAL_FAILURE(StoreNurses({{"E0_2", hers, TFecha(EncodeDate(2027, 1, c.ContractDay)), post->GetRef()},
                                         {"E05", weekends, from, 0}},
                                        category));
    StopModel();
    TPlannEditor* editor = PlannedOnScreen();
    ASSERT_NE(editor, nullptr);

    const int32_t absent = Employees["E0_2"], cover = Employees["E05"];
    const TFecha mar15(EncodeDate(2027, 3, 15));
    // Her weekdays of the two weeks, as planned: on each day she works, her post's task and what
    // of her shift it leaves free.
    std::vector<std::string> herDays;
    for (int d = 0; d < 12; ++d) {
        if (d % 7 >= 5) continue;
        herDays.push_back(Day(editor, absent, mar15.IncDay(d)));
        ASSERT_EQ(Day(editor, cover, mar15.IncDay(d)), "") << d;
    }
    ASSERT_NE(std::set<std::string>(herDays.begin(), herDays.end()).size(), 1u)
        << ::testing::PrintToString(herDays);

    ScriptCoveredLeave("E0_2", "E05", QDate(2027, 3, 15), QDate(2027, 3, 26));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    // His shift of each day is hers, her task on it as his cover and her free time his; she is on
    // leave.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        size_t i = 0;
        for (int d = 0; d < 12; ++d) {
            if (d % 7 >= 5) continue;
            std::string covered = herDays[i++], leave = covered;
            std::replace(covered.begin(), covered.end(), 'T', 'C');
            std::replace(leave.begin(), leave.end(), 'T', 'B');
            std::replace(leave.begin(), leave.end(), 'L', 'B');
            EXPECT_EQ(Day(editor, cover, mar15.IncDay(d)), covered) << mar15.IncDay(d).ToString("dd/mm/yyyy");
            EXPECT_EQ(Joined(Day(editor, absent, mar15.IncDay(d))), Joined(leave))
                << mar15.IncDay(d).ToString("dd/mm/yyyy");
        }
    };
    check("la baja con cobertura");
    // Planned again from the employees' contracts and movements.
    PlanAndSave(editor);
    check("planificado de nuevo");
}

INSTANTIATE_TEST_SUITE_P(Rotations, CoveredRotationTest,
                         ::testing::Values(TRotationCase{"FourteenDaysFromSaturday",
                                                         {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1, 15 * H,
                                                          15 * H, 15 * H, 15 * H, 15 * H, -1, -1},
                                                         0,
                                                         2},
                                           TRotationCase{"WeekFromWednesdayBegunOnFriday",
                                                         {8 * H, 15 * H, 15 * H, 8 * H, 15 * H, -1, -1},
                                                         2,
                                                         1},
                                           // Her post needs her only three hours of her shift.
                                           TRotationCase{"PartOfHerShiftFree",
                                                         {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1, 15 * H,
                                                          15 * H, 15 * H, 15 * H, 15 * H, -1, -1},
                                                         0,
                                                         2,
                                                         3 * H}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace test_plannmovements

namespace test_plannmovements {

// A nurse on her rotation with her own post, on leave 15-26/03/2027 covered by a colleague who
// works every weekday 08:00-15:00 on his own post; a third nurse of the category takes whatever
// is left. Right after the leave is entered the plan gives him her shift as "Cobertura" on her
// post each day she would have worked, and keeps his own day on her days off. A planning run,
// a refresh and a restart give that very plan: each day's boxes with their kind and post, the
// posts' free tasks, "Empleados libres" of both weeks and the month's counters.
struct TCoveredWeekCase {
    const char* Name;
    std::vector<int64_t> Starts; // her sequence's days: 08:00 or none
    short InitDay;
    int ContractDay; // of January 2027
    bool OwnPost;    // her contract names her post; otherwise she serves her category's posts
};

class CoveredLeavePlannedAgainTest : public PlannMovementsTest,
                                     public ::testing::WithParamInterface<TCoveredWeekCase> {
protected:
    // An employee's boxes of a day: "08:00-15:00 C P1_1" each, the post named for work and free
    // time.
    std::string Posted(TPlannEditor* editor, int32_t worker, TFecha day) {
        TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(worker);
        if (!planned) return "<sin plan>";
        std::ostringstream text;
        for (const TBasicPoint* p : planned->GetPoints()) {
            if (p->GetInicio().Date() != day.Date()) continue;
            const TItemPlann* item = TItemPlann::Cast(p);
            const int state = item ? int(item->GetState()) : int(p->GetType());
            text << (text.tellp() > 0 ? " " : "") << p->GetInicio().ToString("hh:nn") << "-"
                 << TFecha(p->EndValue()).ToString("hh:nn") << " " << Kind(state);
            if (item &&
                (state == tpTarea || state == tpCobertura || state == tpLibre || state == tpHorario)) {
                std::string post = item->GetActivity() == 0 ? "-" : "?" + std::to_string(item->GetActivity());
                for (const auto& [code, id] : Posts)
                    if (id == item->GetActivity()) post = code;
                text << " " << post;
            }
        }
        return text.str();
    }
    // What the plan shows of the two weeks of the leave.
    std::string Shown(TPlannEditor* editor) {
        const TFecha mar15(EncodeDate(2027, 3, 15));
        std::ostringstream text;
        for (int d = 0; d < 14; ++d) {
            const TFecha day = mar15.IncDay(d);
            text << day.ToString("dd/mm") << "\n";
            for (const auto& [code, id] : Employees)
                text << "  " << code << ": " << Posted(editor, id, day) << "\n";
            for (const auto& [code, id] : Posts)
                if (const int left = FreeTasks(editor->WorkPlann(), id, day, 1))
                    text << "  " << code << " libres: " << left << "\n";
        }
        ShowPage(editor, editor->tsReportFreeWorkers);
        for (const TFecha& monday : {mar15, mar15.IncDay(7)}) {
            text << "Empleados libres " << monday.ToString("dd/mm") << ":";
            for (const void* row : ReportRows(editor->RepFreeWorkers(), monday))
                for (const auto& [code, id] : Employees)
                    if (row == editor->WorkPlann()->GetWorker(id)) text << " " << code;
            text << "\n";
        }
        ShowPage(editor, editor->tsMonthCounters);
        for (const auto& [row, total] : Counters(editor->RepMonthCounters(), mar15))
            text << row << ": " << total << "\n";
        ShowPage(editor, editor->tsProperties);
        return text.str();
    }
};

TEST_P(CoveredLeavePlannedAgainTest, APlanningRunARefreshAndARestartGiveThePlanTheLeaveGave) {
    using namespace plannworkload::detail;
    const TCoveredWeekCase& c = GetParam();
    const int32_t category = StartWithNursing();
    ASSERT_FALSE(HasFailure());
    const TFecha from(EncodeDate(2027, 1, 1)), until(EncodeDate(2027, 12, 31));
    const int32_t hers = Sequence("ROT", c.Starts, 7 * H, c.InitDay);
    const int32_t week = Sequence("LV8-15", {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1}, 7 * H);
    for (const char* code : {"P1_1", "P2_1"}) {
        auto post = NewObject<TActivity>(ActivityMgr);
        post->SetCode(code);
        NeedOnWeekdays(*post, category, from, until.AsDateTime(), 8 * H, 7 * H);
        ASSERT_TRUE(ActivityMgr->SaveObject(post.get())) << MessagesMgr->PopAllMessages();
        Posts[code] = post->GetRef();
    }
    ASSERT_NO_FATAL_FAILURE(StoreNurses(
        {{"E02", week, from, Posts["P2_1"]},
         {"E03", week, from, 0},
         {"E04", hers, TFecha(EncodeDate(2027, 1, c.ContractDay)), c.OwnPost ? Posts["P1_1"] : 0}},
        category));
    StopModel();
    TPlannEditor* editor = PlannedOnScreen();
    ASSERT_NE(editor, nullptr);
    // Her days of the leave's two weeks (some off, on weekdays) and his, as planned.
    const TFecha mar15(EncodeDate(2027, 3, 15));
    std::vector<std::string> herPlan, hisPlan;
    int herDays = 0;
    for (int d = 0; d < 12; ++d) {
        herPlan.push_back(Posted(editor, Employees["E04"], mar15.IncDay(d)));
        hisPlan.push_back(Posted(editor, Employees["E02"], mar15.IncDay(d)));
        herDays += !herPlan.back().empty();
    }
    ASSERT_GT(herDays, 0);
    ASSERT_LT(herDays, 10);

    ScriptCoveredLeave("E04", "E02", QDate(2027, 3, 15), QDate(2027, 3, 26));
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(Told(), "");
    const std::string entered = Shown(editor);
    // Each day she would have worked he works her shift as her cover, on the post she would have
    // worked, and nobody else is given that post's task; on her days off his day is his own.
    for (int d = 0; d < 12; ++d) {
        const TFecha day = mar15.IncDay(d);
        std::string covering = herPlan[size_t(d)];
        std::replace(covering.begin(), covering.end(), 'T', 'C');
        EXPECT_EQ(Posted(editor, Employees["E02"], day),
                  herPlan[size_t(d)].empty() ? hisPlan[size_t(d)] : covering)
            << day.ToString("dd/mm/yyyy") << "\n"
            << entered;
        const std::string herPost = herPlan[size_t(d)].substr(herPlan[size_t(d)].find_last_of(' ') + 1);
        if (!herPlan[size_t(d)].empty()) {
            EXPECT_EQ(Posted(editor, Employees["E03"], day).find(herPost), std::string::npos)
                << day.ToString("dd/mm/yyyy");
        }
    }
    // His Cobertura hours are her hours of leave, and he keeps his own days.
    const std::string covered = std::to_string(7 * herDays) + ".00 h";
    EXPECT_NE(entered.find("E02 - Enfermera E02 / Cobertura: " + covered), std::string::npos) << entered;
    EXPECT_NE(entered.find("E04 - Enfermera E04 / Baja laboral: " + covered), std::string::npos) << entered;

    PlanAndSave(editor);
    EXPECT_EQ(Shown(editor), entered) << "planificado de nuevo";
    editor->Act_Refresh->Execute();
    EXPECT_EQ(Shown(editor), entered) << "refrescado";
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ChooseYear(2027);
    Act("Act_MasterPlann")->Execute();
    editor = PlanEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(editor), entered) << "reconectado";
    PlanAndSave(editor);
    EXPECT_EQ(Shown(editor), entered) << "reconectado y planificado de nuevo";

    // His entry as covers were stored before they named the absent one (his own ID): planned
    // again, the same plan.
    auto* cover = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(Employees["E02"], false));
    ASSERT_NE(cover, nullptr);
    int entries = 0;
    for (TBasicPoint* p : cover->GetCyclePoints())
        if (TPlanifyRest* entry = TPlanifyRest::Cast(p); entry && entry->GetRestType() == rtCobertura) {
            EXPECT_EQ(entry->GetId(), Employees["E04"]);
            entry->SetId(cover->GetRef());
            ++entries;
        }
    ASSERT_EQ(entries, 1);
    ASSERT_TRUE(WorkerMgr->SaveObject(cover)) << MessagesMgr->PopAllMessages();
    PlanAndSave(editor);
    EXPECT_EQ(Shown(editor), entered) << "su cobertura grabada como antes";
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, CoveredLeavePlannedAgainTest,
    ::testing::Values(
        // Week one Monday to Friday, week two Monday to Wednesday, begun Saturday 2 January: the
        // leave's first week is her week two (Thursday 18 and Friday 19 off).
        TCoveredWeekCase{"FourteenDays",
                         {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1, 8 * H, 8 * H, 8 * H, -1, -1, -1, -1},
                         0,
                         2,
                         true},
        TCoveredWeekCase{"FourteenDaysByCategory",
                         {8 * H, 8 * H, 8 * H, 8 * H, 8 * H, -1, -1, 8 * H, 8 * H, 8 * H, -1, -1, -1, -1},
                         0,
                         2,
                         false},
        // A week whose first day is the third, begun on Monday 4 January: its third day falls on
        // Mondays. She works Monday, Tuesday, Wednesday and Friday.
        TCoveredWeekCase{
            "WeekFromItsThirdDayBegunOnMonday", {-1, -1, 8 * H, 8 * H, 8 * H, -1, 8 * H}, 2, 4, true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace test_plannmovements
