// Importing employees as the README tells a new user to: its example file, chosen in the import
// window that "Integración > Empleados" opens, mapped in the mapping dialog and imported into the
// program's new database. The columns that name no property (SCHEDULE) reach the employees'
// import unmapped, and a property the mapping leaves out stays as it was. After a reconnection the
// plan's tree names the employees imported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Frmlogs.h"
#include "Importmapping.h"
#include "Memorytable.h"
#include "Plannertest.h"
#include "Seqschedulemgrc.h"
#include "Tablefiles.h"
#include "Tconfigimport.h"
#include "Timportbrowser.h"
#include "Workermgr.h"
#include "Workermgrc.h"

namespace test_employeeimport {
namespace {

// The example file of the README's section on importing employees.
std::string ReadmeExample() {
    std::ifstream in(std::filesystem::path(VARDEX_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const size_t section = readme.find("## Importing employees");
    if (section == std::string::npos) return "";
    const size_t open = readme.find("```\n", section);
    if (open == std::string::npos) return "";
    const size_t close = readme.find("```", open + 4);
    return close == std::string::npos ? "" : readme.substr(open + 4, close - open - 4);
}

class EmployeeImportTest : public PlannerTest {
protected:
    // The import through the window, which says what to choose before a file is ever chosen.
    std::string ImportThroughTheWindow(const std::string& file, const std::vector<std::string>& properties) {
        return PlannerTest::ImportThroughTheWindow(file, properties, [](TImportBrowser& window) {
            // Before a file is ever chosen (the window remembers the last one).
            if (window.ShownFile() == "<N/A>") {
                EXPECT_NE(window.bStatusBar->PanelText(0).find("texto separado por tabuladores"),
                          std::string::npos);
            }
        });
    }
    // In December, as the README's example is imported.
    FixedClock m_Clock{EncodeDateTime(2026, 12, 16, 9, 0, 0, 0)};

    static std::string Employment(const std::string& code) {
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS(code, true));
        return worker ? TFecha(worker->GetInitWork()).ToString("dd/mm/yyyy") + " - " +
                            TFecha(worker->GetEndWork()).ToString("dd/mm/yyyy")
                      : std::string("none");
    }
};

// What the import tells of employees that the lists of the year worked on leave out.
std::string OutsideTheYear(int year, int outside, int imported) {
    return "Fuera del año de visualización " + std::to_string(year) + ": " + std::to_string(outside) + " / " +
           std::to_string(imported) +
           "  Empleados. No se muestran en las listas; el año se elige en \"Administración > Configuración "
           "local\" > \"Entorno\" > \"Año visualización\".";
}

TEST_F(EmployeeImportTest, TheReadmesExampleImportsTwoEmployeesWithTheirContracts) {
    const std::string example = ReadmeExample();
    ASSERT_NE(example.find("CODEX\tFULLNAME"), std::string::npos) << example;
    const std::string file = TGlobalMgr::GetWorkingDir() + "empleados.txt";
    std::ofstream(file) << example;
    StartOnScreen();

    // Worked on in this year, 2026, the README's employees of 2027 are stored and the import says
    // that the lists of 2026 leave them out, and where the year is chosen.
    const std::string told =
        ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "DNI", "INITWORK", "ENDWORK"});
    EXPECT_NE(told.find("Importados 2 / 2"), std::string::npos) << told;
    EXPECT_NE(told.find(OutsideTheYear(2026, 2, 2)), std::string::npos) << told;
    EXPECT_EQ(told.find("no tiene restricciones de contrato"), std::string::npos) << told;

    auto* sequence = SeqScheduleMgrC->GetObjectS("HL-V", true);
    ASSERT_NE(sequence, nullptr);
    for (const char* code : {"E10", "E11"}) {
        SCOPED_TRACE(code);
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS(code, true));
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(TFecha(worker->GetInitWork()).ToString("dd/mm/yyyy"), "01/01/2027");
        const TPlanifyRest* contract = TPlanifyRest::Cast(worker->FindCycle(TFecha(std::string("15/06/2027 10:00"))));
        ASSERT_NE(contract, nullptr);
        EXPECT_EQ(contract->GetRestType(), rtContrato);
        EXPECT_EQ(contract->GetSchedule(), sequence->GetRef());
        EXPECT_EQ(contract->GetInitWorkRest().ToString("dd/mm/yyyy"), "01/01/2027");
    }
    EXPECT_EQ(dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS("E10", true))->GetFullName(), "Ana Pérez Gil");
}

// Imported, disconnected and connected again: the plan's tree names the employees imported, whom
// no plan holds yet, by their names.
TEST_F(EmployeeImportTest, ThePlansTreeNamesTheImportedEmployeesAfterAReconnection) {
    // Employed in the year worked on, so that the lists, and so the tree, show them.
    const std::string file = TGlobalMgr::GetWorkingDir() + "empleados.txt";
    std::ofstream(file) << "CODEX\tFULLNAME\tINITWORK\tENDWORK\n"
                           "E10\tAna Pérez Gil\t01/01/2026\t31/12/2026\n"
                           "E11\tLuis Romero Sanz\t01/01/2026\t31/12/2026\n";
    StartOnScreen();
    const std::string told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "INITWORK", "ENDWORK"});
    ASSERT_NE(told.find("Importados 2 / 2"), std::string::npos) << told;
    ClearLog();
    Reconnect();

    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    std::vector<std::string> texts;
    for (QTreeWidgetItem* node : plan->TreeView->Items())
        texts.push_back(TTreeView::Text(node));
    for (const char* text : {"E10  (Ana Pérez Gil)", "E11  (Luis Romero Sanz)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
            << ::testing::PrintToString(texts);
}

// In December, working on next year's plan: an employee imported without dates is employed all
// of the year worked on, as one made in the window is, and "Empleados" lists him; one dated in
// another year is stored as dated, and the import tells that the list leaves him out.
TEST_F(EmployeeImportTest, AnEmployeeWithoutDatesTakesTheYearWorkedOnAndOneOfAnotherYearIsTold) {
    const std::string file = TGlobalMgr::GetWorkingDir() + "sinfechas.txt";
    std::ofstream(file) << "CODEX\tFULLNAME\tINITWORK\tENDWORK\n"
                           "E30\tSin Fechas\t\t\n"
                           "E31\tDe Este Año\t01/01/2026\t31/12/2026\n";
    StartOnScreen();
    ChooseYear(2027);
    ASSERT_EQ(RutinasFecha::WorkYear(), 2027);
    ClearLog();

    const std::string told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "INITWORK", "ENDWORK"});
    EXPECT_NE(told.find("Importados 2 / 2"), std::string::npos) << told;
    EXPECT_NE(told.find(OutsideTheYear(2027, 1, 2)), std::string::npos) << told;
    EXPECT_EQ(Employment("E30"), "01/01/2027 - 31/12/2027");
    EXPECT_EQ(Employment("E31"), "01/01/2026 - 31/12/2026");

    TMasterBrowser* workers = Browse("Act_Workers");
    ASSERT_NE(workers, nullptr);
    EXPECT_TRUE(Lists(workers, "E30")) << ::testing::PrintToString(Codes(workers));
    EXPECT_FALSE(Lists(workers, "E31"));
}

// A value that the employee cannot hold refuses its line, told by its line, its column and the
// value, and nothing of it is stored; the other lines are: a "Tipo empleado" other than Normal (0)
// and Temporal (1), however small or large, and a calendar's code that names none, as a code, as
// a number too large for an ID or as a text with a number in it.
TEST_F(EmployeeImportTest, ATypeOrACalendarThatIsNoneRefusesItsLine) {
    struct TCase {
        const char* code;
        const char* type;
        const char* calendar;
        const char* told; // after "Línea N (code): "; null: stored
    };
    const TCase cases[] = {
        {"E50", "5", "CAL_FEST_REG",
         "El valor de \"Tipo empleado\" debe ser 0 (Normal) o 1 (Temporal), no 5."},
        {"E51", "-5", "CAL_FEST_REG",
         "El valor de \"Tipo empleado\" debe ser 0 (Normal) o 1 (Temporal), no -5."},
        {"E52", "100", "CAL_FEST_REG",
         "El valor de \"Tipo empleado\" debe ser 0 (Normal) o 1 (Temporal), no 100."},
        {"E53", "1", "CAL_FEST_REG", nullptr},
        {"E54", "0", "CAL-X", "«Calendario» no es un código de la lista de Calendarios: CAL-X"},
        {"E55", "0", "99999999999", "«Calendario» no es un código de la lista de Calendarios: 99999999999"},
        {"E56", "0", "12abc", "«Calendario» no es un código de la lista de Calendarios: 12abc"},
    };
    std::string text = "CODEX\tFULLNAME\tTYPEX\tCALENDAR\n";
    for (const TCase& c : cases)
        text += std::string(c.code) + "\tEmpleado " + c.code + "\t" + c.type + "\t" + c.calendar + "\n";
    const std::string file = TGlobalMgr::GetWorkingDir() + "tipos.txt";
    std::ofstream(file) << text;
    StartOnScreen();

    const std::string told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME", "TYPEX", "CALENDAR"});
    EXPECT_NE(told.find("Importados 1 / 7"), std::string::npos) << told;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.code);
        auto* worker = dynamic_cast<TWorker*>(WorkerMgrC->GetObjectS(c.code, true));
        if (!c.told) {
            ASSERT_NE(worker, nullptr);
            EXPECT_EQ(worker->GetWorkerType(), 1);
            EXPECT_EQ(worker->GetCalendarName(), "CAL_FEST_REG");
            continue;
        }
        EXPECT_EQ(worker, nullptr);
        const std::string line = "Línea " + std::to_string(i + 2) + " (" + c.code + "): " + c.told;
        EXPECT_NE(told.find(line), std::string::npos) << line << "\n" << told;
    }

    // The stored employee given a calendar that is none keeps his own.
    const std::string again = TGlobalMgr::GetWorkingDir() + "otro.txt";
    std::ofstream(again) << "CODEX\tTYPEX\tCALENDAR\nE53\t0\tCAL-X\n";
    ClearLog();
    const std::string refused = ImportThroughTheWindow(again, {"CODEX", "TYPEX", "CALENDAR"});
    EXPECT_NE(refused.find("Línea 2 (E53): «Calendario» no es un código de la lista de Calendarios: CAL-X"),
              std::string::npos)
        << refused;
    EXPECT_NE(refused.find("Importados 0 / 1"), std::string::npos) << refused;
    // What is stored, as the model reads it.
    auto* kept = dynamic_cast<TWorker*>(WorkerMgr->GetObjectS("E53", false));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetWorkerType(), 1);
    EXPECT_EQ(kept->GetCalendarName(), "CAL_FEST_REG");
}

// A code longer than the employees' codes take is told by its line and its column, before
// anything else is said of an employee that is never stored; the other line is stored.
TEST_F(EmployeeImportTest, ACodeLongerThanItsColumnIsToldByItsLine) {
    const std::string longCode = "E" + std::string(34, '0');
    const std::string file = TGlobalMgr::GetWorkingDir() + "largo.txt";
    std::ofstream(file) << "CODEX\tFULLNAME\nE60\tAna Gil\n" + longCode + "\tCódigo largo\n";
    StartOnScreen();
    const std::string told = ImportThroughTheWindow(file, {"CODEX", "FULLNAME"});
    EXPECT_NE(told.find("Línea 3 (" + longCode + "): «Código» admite como mucho 30 caracteres: " +
                        longCode.substr(0, 30) + "… (35 caracteres)"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("Importados 1 / 2"), std::string::npos) << told;
    // Said of E60 alone; the long code reaches no save.
    const std::string unclassified = "El empleado no está asociado a ninguna estructura";
    const size_t first = told.find(unclassified);
    ASSERT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(unclassified, first + 1), std::string::npos) << told;
    EXPECT_EQ(told.find("ERR"), std::string::npos) << told;
    EXPECT_NE(WorkerMgrC->GetObjectS("E60", true), nullptr);
}

// A column named after a property that the mapping leaves out is not imported under its name;
// one that names no property goes as it is; so does nothing when no property is mapped.
TEST_F(EmployeeImportTest, OnlyColumnsThatNameNoPropertyGoUnmapped) {
    StartOnScreen();
    TMemoryTable table;
    ASSERT_TRUE(TablaFicheros::CargarTextoTXT(table, "CODEX\tDESCRIPTION\tSCHEDULE\tFecha alta\n"
                                                     "E20\tno mapeada\tHL-V\t01/01/2027\n"));
    TIniFile ini(ImportMapping::SettingsPath());
    const std::string section = ImportMapping::Section(bcEmpleado);
    for (AutomaticPropertyBase* p : TAutomaticObject::GetWriteProperties(bcEmpleado))
        ini.WriteString(section, "imp" + p->m_Name, p->m_Name == "CODEX" ? "CODEX" : "");
    TMapColumnas map = ImportMapping::BuildColumnMap(ini, bcEmpleado, table);
    ImportMapping::AddOwnNameColumns(bcEmpleado, table, map);
    std::string xml;
    ASSERT_TRUE(ImportMapping::RenderImportXML(table, map, xml));
    EXPECT_NE(xml.find("CODEX=\"E20\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("SCHEDULE=\"HL-V\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("no mapeada"), std::string::npos) << xml;

    ini.WriteString(section, "impCODEX", "");
    ini.WriteBool(section, "WASCONFIGURED", true);
    EXPECT_EQ(ImportMapping::RunImport(ini, bcEmpleado, bsGenerico, table).Outcome,
              ImportMapping::TImportOutcome::NothingMapped);
    EXPECT_EQ(WorkerMgrC->GetObjectS("E20", true), nullptr);
}

} // namespace
} // namespace test_employeeimport
