// Calendars, weekly schedules and posts imported as a user does, through the import window that
// "Integración" opens on the program's new database: a file of codes and descriptions renames
// them and keeps their holidays, days and tasks; a file with a detail's columns replaces it.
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
#include "Plannertest.h"
#include "Seqschedule.h"
#include "Seqschedulemgrc.h"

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

} // namespace
} // namespace test_detailimport
