// Presence through the program as its entry wires it: a marks file imported from the presence
// menu and confronted with the real plan, its delays listed by "Control de retrasos"; a refused
// value of an imported employees file told by its line; and a working folder prepared by the
// database wizard alone, on which the program's start adds the presence settings that
// "Configurar control de presencia" shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QPointer>
#include <QTimer>

#include "Connectionmgrc.h"
#include "Encoding.h"
#include "Fbrowserpropaux.h"
#include "Fenviroment.h"
#include "Frmwizard.h"
#include "Gridtable.h"
#include "Importmapping.h"
#include "Inifile.h"
#include "Itemplann.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Programtest.h"
#include "Timportbrowser.h"
#include "Worker.h"
#include "Workermgrc.h"
#include "Xmldoc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_presenceinprogram {

namespace {

constexpr int64_t Minute = 60;
constexpr int64_t Hour = 3600;

class PresenceInProgramTest : public InstalledProgramTest {
protected:
    void Click(const char* item) const { Form->MenuItem(item)->Click(); }
    // A stored employee of that code; his id (0 when he could not be stored).
    int32_t NewEmployee(const std::string& code) {
        auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        worker->SetFullName("Ruiz Gil, Ana");
        const bool saved = WorkerMgrC->SaveObject(worker);
        EXPECT_TRUE(saved) << MessagesMgr->PopMessages();
        const int32_t id = saved ? worker->GetRef() : 0;
        delete worker;
        return id;
    }
    // The rows of a grid table: its columns' texts joined by "|".
    static std::vector<std::string> TableRows(const TGridTable& table,
                                              const std::vector<std::string>& columns) {
        std::vector<std::string> rows;
        for (unsigned r = 0; r < table.GetNumFilasVisibles(); ++r) {
            std::string row;
            for (const std::string& column : columns) {
                const int c = table.GetIndiceCol(column);
                row += (row.empty() ? "" : "|") + (c < 0 ? std::string("?") : table.GetDato(r, unsigned(c)));
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// An employee planned 08:00 to 15:00 comes at 08:45 and leaves at 13:00: the marks file,
// imported from the presence menu, stores his two marks (a third line with an impossible date
// is told by its line and left out), and the delays list shows his late arrival from 08:00 and
// his early departure from 13:00.
TEST_F(PresenceInProgramTest, AnImportedMarksFileShowsItsDelaysInTheDelaysList) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const int32_t id = NewEmployee("E1");
    ASSERT_GT(id, 0);
    // A day of the past: marks of the future are refused.
    const TFecha day(TFecha(Now()).Date() - 2 * 86400);
    TPlann* plan = PlannMgr->LoadPlanReal(day);
    ASSERT_NE(plan, nullptr);
    plan->AddWorker(id);
    auto* item = new TItemPlann();
    item->SetState(tpTarea);
    item->SetInicio(TFecha(day.Value() + 8 * Hour));
    item->SetDuration(TDuration(7 * Hour));
    ASSERT_TRUE(plan->AddItemWorker(id, item));
    ASSERT_TRUE(PlannMgr->SaveObject(plan)) << MessagesMgr->PopMessages();
    MessagesMgr->PopMessages();
    const size_t before = LogLines().size();

    const std::string date = day.ToString("dd/mm/yyyy");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\r\n"
                                           << "E1\t" << date << " 08:45\t0002\tT1\r\n"
                                           << "E2\t31/02/2026 09:00\t0002\tT2\r\n"
                                           << "E1\t" << date << " 13:00\t0003\tT1\r\n";
    runner.Form([&](TForm& form) {
        auto& window = dynamic_cast<TImportBrowser&>(form);
        EXPECT_EQ(window.Caption(), "Configuración e importación de Presencias");
        runner.File(marks);
        window.tbSelFileClick();
        ASSERT_TRUE(window.tbImportar->isEnabled());
        window.tbImportarClick();
    });
    Click("miControlPresence");
    ASSERT_EQ(runner.Forms(), std::vector<std::string>{"TImportBrowser"});
    const std::vector<std::string> all = LogLines();
    const std::vector<std::string> log(all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end());
    const std::string told = ::testing::PrintToString(log);
    for (const char* line : {"Línea 3 (E2): «Hora» no es una fecha y hora válida: 31/02/2026 09:00",
                             "Creados 2 Retrasos", "Importados 2 / 3  Presencias"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " en " << told;
    for (const std::string& line : log)
        EXPECT_EQ(line.find("EXP"), std::string::npos) << line;

    runner.Form([&](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_EQ(list.Caption(), " Listado de Retrasos");
        EXPECT_EQ(TableRows(*list.iGetActiveTable(), {"ID_WORKER", "DESCRIPTION", "INICIO", "DURATION"}),
                  (std::vector<std::string>{"E1|Retraso: Control de presencia|" + date + "|00:45",
                                            "E1|Adelanto: Control de presencia|" + date + "|02:00"}));
    });
    Click("miListaRestrasos");
    ASSERT_EQ(runner.Forms().size(), 2u);
    EXPECT_EQ(runner.Forms()[1], "TBrowserPropaux");
}

// An employees file with an impossible date on its third line: the other lines are imported,
// and the refusal names the line, the employee's code and the column, in plain words.
TEST_F(PresenceInProgramTest, ARefusedValueOfAnImportedFileIsToldByItsLineCodeAndColumn) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    {
        // Configured once: each property takes the file's column of its own name.
        TIniFile settings(ImportMapping::SettingsPath());
        settings.WriteBool(ImportMapping::Section(bcEmpleado), "WASCONFIGURED", true);
    }
    const std::string file = TGlobalMgr::GetWorkingDir() + "empleados.txt";
    std::ofstream(file, std::ios::binary) << "CODEX\tFULLNAME\tINITWORK\r\n"
                                          << "E201\tRuiz Gil, Ana\t01/02/2026\r\n"
                                          << "E202\tSoto Paz, Luis\t31/02/2026\r\n"
                                          << "E203\tVega Mora, Eva\t02/03/2026\r\n";
    const size_t before = LogLines().size();
    runner.Form([&](TForm& form) {
        auto& window = dynamic_cast<TImportBrowser&>(form);
        runner.File(file);
        window.tbSelFileClick();
        window.tbImportarClick();
    });
    Click("MI_ImportWorkers");
    const std::vector<std::string> all = LogLines();
    const std::vector<std::string> log(all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end());
    const std::string told = ::testing::PrintToString(log);
    for (const char* line : {"Línea 3 (E202): «Inicio empleo» no es una fecha válida: 31/02/2026",
                             "Importados 2 / 3  Empleados"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " en " << told;
    for (const std::string& line : log)
        EXPECT_EQ(line.find("EXP"), std::string::npos) << line;
}

// Dunmere alone makes the environment file and the database of an empty working folder; the
// file then holds only its node DataBase. The program's start adds the presence settings and
// the table scripts with their defaults, keeping what the wizard wrote.
TEST_F(PresenceInProgramTest, AFolderPreparedByTheWizardAloneGetsThePresenceSettingsAtStart) {
    RemoveProgram(); // the entry installs it itself
    std::filesystem::remove(EnvFile);
    std::filesystem::remove(Database);
    GlobalMgr->SetFileEnv(EnvFile);
    {
        QPointer<TMainForm> wizard = TForm::Create<TMainForm>();
        wizard->show();
        runner.Box(IDYES); // the file does not exist: make it
        wizard->butSiguienteClick();
        wizard->butSiguienteClick();
        wizard->butSiguienteClick();
        wizard->edDatabaseName->setText("Vardex.db");
        runner.Box(IDYES); // the database does not exist: make it
        runner.Box(IDOK);  // it says it made it
        wizard->butAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(wizard.isNull()) << ::testing::PrintToString(BoxTexts());
    }
    TXMLDocumentPtr written = CreateXMLDocument();
    LoadXMLFile(*written, EnvFile);
    const std::string wizardNode = XMLToString(written->document_element().child("DataBase"));
    ASSERT_FALSE(written->document_element().child("CONTROL_PRESENCIA"));
    ASSERT_TRUE(std::filesystem::exists(Database));

    std::vector<TEnviromentNode::TRow> shown;
    QTimer::singleShot(0, [&] {
        if (!Main_Form) return;
        runner.Form([&](TForm& form) {
            auto& editor = dynamic_cast<TEnviroment&>(form);
            shown = editor.Rows();
            editor.butCancelar->click();
        });
        Main_Form->MenuItem("miConfiguracionPresence")->Click();
        Main_Form->Action("Act_Exit")->Execute();
    });
    const bool hung = RunEntry(60000); // ends a hang, not a measure: a loaded machine may take its time
    InstallProgram();
    EXPECT_FALSE(hung);

    std::vector<std::string> keys;
    for (const auto& row : shown)
        keys.push_back(row.Key + "=" + row.Value);
    EXPECT_EQ(keys, (std::vector<std::string>{"ACTIVE=0", "FREQUENCE=5min", "FILENAME=", "TOLERANCIA=5min"}));
    // The wizard's node kept as it wrote it, with what the start completes it with added: the
    // scripts beside the program and an empty password (the wizard writes none).
    TXMLDocumentPtr started = CreateXMLDocument();
    LoadXMLFile(*started, EnvFile);
    pugi::xml_node database = started->document_element().child("DataBase");
    EXPECT_EQ(std::string(database.child_value("ScriptsLocation")), ProgramDir() + "Vardex.sql");
    EXPECT_TRUE(database.child("Password"));
    EXPECT_EQ(std::string(database.child_value("Password")), "");
    database.remove_child("ScriptsLocation");
    database.remove_child("Password");
    EXPECT_EQ(XMLToString(database), wizardNode);
}

// The start's additions to an environment file that is there: only what it lacks, named as
// the program names it, nothing when it lacks nothing, and nothing to a file that is not XML.
TEST(EnvironmentAtStartTest, AFileThatIsThereGetsOnlyWhatItLacks) {
    const std::string file = TGlobalMgr::GetWorkingDir() + "entorno-inicio.xml";
    const std::string head = "<?xml version=\"1.0\"?>\n<DATAPACKET>";
    struct TCase {
        const char* Text;   // the file's content (after the root's opening tag when it is XML)
        const char* Result; // the file afterwards, without blanks between elements; null: untouched
    };
    const TCase cases[] = {
        // A partial presence section keeps its values; the keys it lacks read as absent.
        {"<General><LOCALIZATION>1</LOCALIZATION></General>"
         "<database><dbName>/datos/v.db</dbName></database>"
         "<control_presencia><ACTIVE>1</ACTIVE><tolerancia>10h</tolerancia></control_presencia></DATAPACKET>",
         "<DATAPACKET><General><LOCALIZATION>1</LOCALIZATION></General>"
         "<database><dbName>/datos/v.db</dbName><ServerName/><User/><Password/><ConnectionType/>"
         "<ScriptsLocation>/opt/vardex/Vardex.sql</ScriptsLocation></database>"
         "<control_presencia><ACTIVE>1</ACTIVE><tolerancia>10h</tolerancia><FREQUENCE/><FILENAME/>"
         "</control_presencia></DATAPACKET>"},
        // Nothing lacking: the file is not rewritten.
        {"<DataBase><ServerName/><User/><Password/><dbName>v.db</dbName><ConnectionType>4</ConnectionType>"
         "<ScriptsLocation>s.sql</ScriptsLocation></DataBase><CONTROL_PRESENCIA><ACTIVE>0</ACTIVE>"
         "<FREQUENCE>1h</FREQUENCE><FILENAME>m.txt</FILENAME><TOLERANCIA>0</TOLERANCIA></CONTROL_PRESENCIA>"
         "</DATAPACKET>",
         nullptr},
        {"<DataBase><dbName>v.db</dbName>", nullptr}, // not XML
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string before = head + c.Text;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
        WriteFirstStartDefaults(file, "/opt/vardex/");
        std::string after = ReadTextFile(file);
        if (!c.Result) {
            EXPECT_EQ(after, before);
            continue;
        }
        TXMLDocumentPtr doc = CreateXMLDocument();
        LoadXMLText(*doc, after);
        EXPECT_EQ(XMLToString(doc->document_element()), c.Result);
    }
    std::filesystem::remove(file);
}

} // namespace

} // namespace test_presenceinprogram
