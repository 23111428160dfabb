// Calendars, weekly schedules and posts imported as a user does, through the import window that
// "Integración" opens on the program's new database: a file of codes and descriptions renames
// them and keeps their holidays, days and tasks; a file with a detail's columns replaces it.
// What an import stores is what the lists show and the next planning run plans, at once: a weekly
// schedule's days, a calendar's holidays, a post's tasks and an employee's calendar.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Activity.h"
#include "Activitymgrc.h"
#include "Calendar.h"
#include "Calendarmgrc.h"
#include "Editschedules.h"
#include "Plannertest.h"
#include "Schedulegrid.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"
#include "Workermgrc.h"

namespace test_detailimport {
namespace {

class DetailImportTest : public PlannerTest {
protected:
    // The text imported as a file through the entry of "Integración" `item`, the mapping taking
    // the properties `mapped`: what the log window says.
    std::string Import(const char* item, const std::string& text, const std::vector<std::string>& mapped) {
        const std::string file = TGlobalMgr::GetWorkingDir() + "detalle.txt";
        std::ofstream(file, std::ios::trunc) << text;
        ClearLog();
        return ImportThroughTheWindow(file, mapped, nullptr, item);
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 17, 9, 0, 0, 0)};
};

// The description and the detail of the object of a code, as the lists show them.
std::string Shown(TBasicObjectMgrC* mgr, const std::string& code, const std::function<std::string(TBasicObject*)>& detail) {
    TBasicObject* object = mgr->GetObjectS(code, true);
    return object ? object->GetDescription() + " | " + detail(object) : std::string("none");
}

std::string Holidays(TBasicObject* object) {
    return std::to_string(dynamic_cast<TCalendar&>(*object).GetCyclePoints().size()) + " festivos";
}

std::string Days(TBasicObject* object) {
    std::string ids;
    for (int32_t id : dynamic_cast<TSeqSchedule&>(*object).GetSchedulesIds())
        ids += (ids.empty() ? "" : ";") + std::to_string(id);
    return ids;
}

std::string Tasks(TBasicObject* object) {
    return std::to_string(dynamic_cast<TActivity&>(*object).GetCyclePoints().size()) + " tareas";
}

TEST_F(DetailImportTest, AFileOfCodesAndDescriptionsKeepsHolidaysDaysAndTasks) {
    StartOnScreen();
    struct TStep {
        const char* Item; // the entry of "Integración"
        std::string File;
        std::vector<std::string> Mapped;
        TBasicObjectMgrC* Mgr;
        std::function<std::string(TBasicObject*)> Detail;
        std::vector<std::pair<const char*, std::string>> Shown; // code, what is shown of it
    };
    const std::vector<std::string> named = {"CODEX", "DESCRIPTION"};
    const std::vector<TStep> steps = {
        // The national calendar comes with the database, and its five holidays.
        {"mi_ImportCalendarios", "CODEX\tDESCRIPTION\nCAL_FEST_NAC\tNacionales\n", named, CalendarMgrC, Holidays,
         {{"CAL_FEST_NAC", "Nacionales | 5 festivos"}}},
        {"mi_ImportCalendarios", "CODEX\tFESTIV1\nCAL_FEST_NAC\t24/06/2027\n", {"CODEX"}, CalendarMgrC, Holidays,
         {{"CAL_FEST_NAC", "Nacionales | 1 festivos"}}},
        // HL-V comes with the database, on the daily schedules 1 to 5.
        {"mi_ImportHorarios", "CODEX\tDESCRIPTION\tD1\tD2\nNOCHE\tNoche\t22:00-06:00\t22:00-06:00\n", named,
         SeqScheduleMgrC, Days, {{"NOCHE", "Noche | 6;7;0;0;0;0;0"}}},
        {"mi_ImportHorarios", "CODEX\tDESCRIPTION\nNOCHE\tTurno de noche\nHL-V\tOficina\n", named, SeqScheduleMgrC,
         Days, {{"NOCHE", "Turno de noche | 6;7;0;0;0;0;0"}, {"HL-V", "Oficina | 1;2;3;4;5;0;0"}}},
        {"mi_ImportHorarios", "CODEX\tD3\nNOCHE\t09:00-13:00\n", {"CODEX"}, SeqScheduleMgrC, Days,
         {{"NOCHE", "Turno de noche | 0;0;8;0;0;0;0"}}},
        {"miPlazas",
         "CODEX\tDESCRIPTION\tPROFESSIONS\tInit\tD1\tD3\nGUARDIA\tGuardia\tAdmin\t04/01/2027\t08:00-15:00\t22:00-06:00\n",
         {"CODEX", "DESCRIPTION", "PROFESSIONS"}, ActivityMgrC, Tasks, {{"GUARDIA", "Guardia | 2 tareas"}}},
        {"miPlazas", "CODEX\tDESCRIPTION\nGUARDIA\tGuardia de noche\n", named, ActivityMgrC, Tasks,
         {{"GUARDIA", "Guardia de noche | 2 tareas"}}},
        {"miPlazas", "CODEX\tD2\nGUARDIA\t10:00-12:00\n", {"CODEX"}, ActivityMgrC, Tasks,
         {{"GUARDIA", "Guardia de noche | 1 tareas"}}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.File);
        ASSERT_NE(step.Mgr, nullptr);
        const std::string told = Import(step.Item, step.File, step.Mapped);
        const std::string all = std::to_string(step.Shown.size()) + " / " + std::to_string(step.Shown.size());
        EXPECT_NE(told.find("Importados " + all), std::string::npos) << told;
        for (const auto& [code, shown] : step.Shown)
            EXPECT_EQ(Shown(step.Mgr, code, step.Detail), shown) << code;
    }
}

// A line whose detail column holds what is no date or no times is refused, told by its line, its
// code and its column; the import goes on with the next line and stores the others.
TEST_F(DetailImportTest, ALineWithADetailValueThatIsNoneIsRefusedAndTheOthersStored) {
    StartOnScreen();
    struct TCase {
        const char* Item;
        std::string File;
        std::vector<std::string> Mapped;
        TBasicObjectMgrC* Mgr;
        std::function<std::string(TBasicObject*)> Detail;
        std::string Told;
        std::vector<std::pair<const char*, std::string>> Shown; // code, what is shown of it
    };
    const std::vector<TCase> cases = {
        {"mi_ImportCalendarios",
         "CODEX\tFESTIV1\nCAL_A\t15/08/2027\nCAL_B\t99/99/2027\nCAL_C\t12/10/2027\n",
         {"CODEX"},
         CalendarMgrC,
         Holidays,
         "Línea 3 (CAL_B): «FESTIV1» no es una fecha válida: 99/99/2027",
         {{"CAL_A", " | 1 festivos"}, {"CAL_B", "none"}, {"CAL_C", " | 1 festivos"}}},
        {"mi_ImportHorarios",
         "CODEX\tD1\nS_A\t09:00-13:00\nS_B\txx-yy\nS_C\t22:00-06:00\n",
         {"CODEX"},
         SeqScheduleMgrC,
         [](TBasicObject* o) { return Days(o).rfind("0;", 0) == 0 ? "libre" : "con horario"; },
         "Línea 3 (S_B): «D1» no es un intervalo de horas válido (hh:mm-hh:mm): xx-yy",
         {{"S_A", " | con horario"}, {"S_B", "none"}, {"S_C", " | con horario"}}},
        {"miPlazas",
         "CODEX\tPROFESSIONS\tD1\nP_A\tAdmin\t08:00-15:00\nP_B\tAdmin\tab:cd-14:00\n"
         "P_C\tAdmin\t22:00-06:00\n",
         {"CODEX", "PROFESSIONS"},
         ActivityMgrC,
         Tasks,
         "Línea 3 (P_B): «D1» no es un intervalo de horas válido (hh:mm-hh:mm): ab:cd-14:00",
         {{"P_A", " | 1 tareas"}, {"P_B", "none"}, {"P_C", " | 1 tareas"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        ASSERT_NE(c.Mgr, nullptr);
        const std::string told = Import(c.Item, c.File, c.Mapped);
        EXPECT_NE(told.find(c.Told), std::string::npos) << told;
        EXPECT_NE(told.find("Importados 2 / 3"), std::string::npos) << told;
        EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
        for (const auto& [code, shown] : c.Shown)
            EXPECT_EQ(Shown(c.Mgr, code, c.Detail), shown) << code;
    }
}

// What the list of weekly schedules shows of the sequence of a code: its row selected, the days of
// the schedule grid beside the list, "-" for a day without working time.
std::string ListedDays(TMasterBrowser* list, const std::string& code) {
    TGridTable* table = list->iGetActiveTable();
    const int col = table->GetIndiceCol("CODEX");
    if (col < 0) return "no CODEX column";
    for (unsigned row = 0; row < table->GetNumFilasVisibles(); ++row) {
        if (table->GetDato(row, unsigned(col)) != code) continue;
        list->bMainGrid->SetRow(int(row) + 1);
        auto* grid = list->findChild<TEditSchedules*>();
        if (!grid || !grid->Sequence()) return "no schedule grid";
        const TScheduleGrid shown(grid->Sequence());
        std::string days;
        for (int day = 1; day <= grid->Sequence()->GetCountDays(); ++day) {
            const std::string text = shown.DayText(day);
            days += (days.empty() ? "" : " | ") + (text.empty() ? std::string("-") : text);
        }
        return days;
    }
    return "not listed";
}

// An import through "Integración" in December, 2027 the year worked on, and the master plan of 2027.
class ImportedAtOnceTest : public NextYearPlannerTest {
protected:
    ImportedAtOnceTest() : NextYearPlannerTest(EncodeDateTime(2026, 12, 17, 9, 0, 0, 0)) {}
    // The employee's working time in the plan the editor shows from Monday 11 to Sunday 24 January
    // 2027, a day after another: "08:00-15:00 H" for a day of schedule, "-" for a day without boxes.
    static std::string PlannedFortnight(TPlannEditor* editor, const std::string& code) {
        TBasicObject* worker = WorkerMgrC->GetObjectS(code, true);
        TPlanifiedObject* planned = worker ? editor->WorkPlann()->GetWorker(worker->GetRef()) : nullptr;
        if (!planned) return "<sin plan>";
        std::string days;
        for (int day = 11; day <= 24; ++day) {
            const std::string boxes = Boxes(*planned, TFecha(EncodeDate(2027, 1, day)));
            days += (days.empty() ? "" : " | ") + (boxes.empty() ? std::string("-") : boxes);
        }
        return days;
    }
    // The days of the fortnight joined as PlannedFortnight shows them.
    static std::string Fortnight(const std::vector<std::string>& days) {
        std::string text;
        for (const std::string& day : days) text += (text.empty() ? "" : " | ") + day;
        return text;
    }
    // The file imported through the entry of "Integración", each property's row on the file's
    // column of its name; the import tells that it stored its one record.
    void Import(const char* item, const std::string& text, const std::vector<std::string>& mapped) {
        const std::string file = TGlobalMgr::GetWorkingDir() + "importar.txt";
        std::ofstream(file, std::ios::trunc) << text;
        ClearLog();
        const std::string told = ImportThroughTheWindow(file, mapped, nullptr, item);
        EXPECT_NE(told.find("Importados 1 / 1"), std::string::npos) << told;
    }
};

// A weekly schedule of two weeks imported through "Integración" while the list of weekly schedules
// is open: the list shows the file's days on its row, and the plan of 2027 gives an employee on it
// those days as his working time (the contract from Friday 1 January counts that day as its fifth,
// so Monday 11 January is its first). The same file imported again, and then one with other days,
// are shown and planned at once too, without connecting again.
TEST_F(ImportedAtOnceTest, AnImportedWeeklyScheduleIsListedAndPlannedAtOnce) {
    TMasterBrowser* list = Browse("Act_Schedules");
    ASSERT_NE(list, nullptr);
    const std::string header = "CODEX\tDESCRIPTION\tCOUNTDAYS\tD1\tD2\tD3\tD4\tD5\tD8\tD9\tD10\n";
    std::string twoWeeks = "Q14\tQuincenal\t14";
    for (int column = 0; column < 8; ++column) twoWeeks += "\t08:00-15:00";
    twoWeeks += "\n";
    // A day as the grid tells it: "Lunes:  [08:00 - 15:00] 7 h ".
    const auto day = [](const char* name, const char* interval, int hours) {
        return std::string(name) + ":  [" + interval + "] " + std::to_string(hours) + " h ";
    };
    const char* morning = "08:00 - 15:00";
    const std::string H = "08:00-15:00 H", off = "-";
    const std::vector<std::string> named = {"CODEX", "DESCRIPTION", "COUNTDAYS"};
    struct TRound {
        const char* Name;
        std::string File;
        std::vector<std::string> Mapped;
        std::string Listed;
        std::string Planned;
    };
    const TRound imported = {
        "el archivo", header + twoWeeks, named,
        Fortnight({day("Lunes", morning, 7), day("Martes", morning, 7), day("Miércoles", morning, 7),
                   day("Jueves", morning, 7), day("Viernes", morning, 7), off, off, day("Lunes", morning, 7),
                   day("Martes", morning, 7), day("Miércoles", morning, 7), off, off, off, off}),
        Fortnight({H, H, H, H, H, off, off, H, H, H, off, off, off, off})};
    TRound again = imported;
    again.Name = "el mismo archivo otra vez";
    const std::vector<TRound> rounds = {
        imported,
        again,
        {"otros días", "CODEX\tD2\tD9\tD13\nQ14\t22:00-06:00\t10:00-14:00\t09:00-13:00\n", {"CODEX"},
         Fortnight({off, day("Martes", "22:00 - 06:00", 8), off, off, off, off, off, off,
                    day("Martes", "10:00 - 14:00", 4), off, off, off, day("Sábado", "09:00 - 13:00", 4), off}),
         Fortnight({off, "22:00-06:00 H", off, off, off, off, off, off, "10:00-14:00 H", off, off, off, "09:00-13:00 H",
                    off})},
    };
    TPlannEditor* plan = nullptr;
    for (const TRound& round : rounds) {
        SCOPED_TRACE(round.Name);
        Import("mi_ImportHorarios", round.File, round.Mapped);
        EXPECT_EQ(ListedDays(list, "Q14"), round.Listed);
        if (!plan) {
            // The employee takes the schedule the import made.
            NewCategory("ENF");
            NewEmployee("E01", "Ruiz Gil, Ana", "ENF", "", "", "Q14");
            ASSERT_FALSE(HasFatalFailure());
            Act("Act_MasterPlann")->Execute();
            plan = PlanEditor();
            ASSERT_NE(plan, nullptr);
            Include(plan, "E01");
        }
        PlanAndSave(plan);
        EXPECT_EQ(PlannedFortnight(plan, "E01"), round.Planned);
    }
}

// A calendar's holidays, a post's tasks and an employee's calendar imported in the same way reach
// the next planning run at once too. The employee works the office week HL-V (09:00-18:00 from
// Monday to Friday) on the national calendar, of the category the post needs.
TEST_F(ImportedAtOnceTest, ImportedHolidaysTasksAndCalendarsArePlannedAtOnce) {
    NewCategory("ENF");
    NewEmployee("E01", "Ruiz Gil, Ana", "ENF", "", "", "HL-V");
    ASSERT_FALSE(HasFatalFailure());
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    const std::string H = "09:00-18:00 H", F = "00:00-00:00 F", off = "-";
    const std::string tenToTwelve = "09:00-10:00 L 10:00-12:00 T 12:00-18:00 L";
    const std::string elevenToOne = "09:00-11:00 L 11:00-13:00 T 13:00-18:00 L";
    struct TRound {
        const char* Item;
        std::string File;
        std::vector<std::string> Mapped;
        const char* Include; // a post the plan takes in before it runs
        std::string Planned;
    };
    const std::vector<TRound> rounds = {
        {"mi_ImportCalendarios", "CODEX\tFESTIV1\tFESTIV2\nCAL_FEST_NAC\t12/01/2027\t13/01/2027\n", {"CODEX"}, nullptr,
         Fortnight({H, F, F, H, H, off, off, H, H, H, H, H, off, off})},
        {"mi_ImportCalendarios", "CODEX\tFESTIV1\nCAL_FEST_NAC\t14/01/2027\n", {"CODEX"}, nullptr,
         Fortnight({H, H, H, F, H, off, off, H, H, H, H, H, off, off})},
        {"miPlazas",
         "CODEX\tDESCRIPTION\tPROFESSIONS\tInit\tD1\tD2\tD5\n"
         "GUARDIA\tGuardia\tENF\t11/01/2027\t10:00-12:00\t10:00-12:00\t10:00-12:00\n",
         {"CODEX", "DESCRIPTION", "PROFESSIONS"}, "GUARDIA",
         Fortnight({tenToTwelve, tenToTwelve, H, F, tenToTwelve, off, off, tenToTwelve, tenToTwelve, H, H, tenToTwelve,
                    off, off})},
        {"miPlazas", "CODEX\tD3\nGUARDIA\t11:00-13:00\n", {"CODEX"}, nullptr,
         Fortnight({H, H, elevenToOne, F, H, off, off, H, H, elevenToOne, H, H, off, off})},
        {"MI_ImportWorkers", "CODEX\tCALENDAR\nE01\tCAL_NO_FEST\n", {"CODEX", "CALENDAR"}, nullptr,
         Fortnight({H, H, elevenToOne, H, H, off, off, H, H, elevenToOne, H, H, off, off})},
    };
    for (const TRound& round : rounds) {
        SCOPED_TRACE(round.File);
        Import(round.Item, round.File, round.Mapped);
        if (round.Include) {
            plan->Act_Editar->Execute();
            Include(plan, round.Include);
            plan->Act_Save->Execute();
        }
        PlanAndSave(plan);
        EXPECT_EQ(PlannedFortnight(plan, "E01"), round.Planned);
    }
}

} // namespace
} // namespace test_detailimport
