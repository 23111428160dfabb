// Presence through the program as its entry wires it: a marks file imported from the presence
// menu and confronted with the real plan, its delays listed by "Control de retrasos"; the control
// switched on by "Configurar control de presencia" confronting the marks of days of staff
// movements (a change of post, a covered leave, a reduced day) like those of an ordinary day; a
// refused value of an imported employees file told by its line; and a working folder prepared by
// the database wizard alone, on which the program's start adds the presence settings that
// "Configurar control de presencia" shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "../objects/test_dbmgrsupport.h"
#include "Activity.h"
#include "Connectionmgrc.h"
#include "Employeechangepost.h"
#include "Encoding.h"
#include "Fbrowserpropaux.h"
#include "Fenviroment.h"
#include "Frmwizard.h"
#include "Frmselectpoint.h"
#include "Gridtable.h"
#include "Importmapping.h"
#include "Inifile.h"
#include "Itemplann.h"
#include "Menumouse.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannertest.h"
#include "Plannmgr.h"
#include "Plannworkload.h"
#include "Presence.h"
#include "Programtest.h"
#include "Propauxmgrc.h"
#include "Retrasos.h"
#include "Rutinasnumbers.h"
#include "Schedulereduction.h"
#include "Taddretraso.h"
#include "Ttaskscounter.h"
#include "Tyearcounter.h"
#include "Timportbrowser.h"
#include "Underoperationmgr.h"
#include "Worker.h"
#include "Workermgrc.h"
#include "Xmldoc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_presenceinprogram {

namespace {

constexpr int64_t Minute = 60;
constexpr int64_t Hour = 3600;

// The rows of a grid table: its columns' texts joined by "|".
std::vector<std::string> TableRows(const TGridTable& table, const std::vector<std::string>& columns) {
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

// How much a control's picture stands out from the background at its corner.
double Ink(QWidget* control) {
    const QImage image = control->grab().toImage();
    const QColor around = image.pixelColor(0, 0);
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink += std::abs(c.red() - around.red()) + std::abs(c.green() - around.green()) +
                   std::abs(c.blue() - around.blue());
        }
    return ink;
}

class PresenceInProgramTest : public InstalledProgramTest {
protected:
    void Click(const char* item) const { Form->MenuItem(item)->Click(); }
    // A settings window in front, its grid laid out as shown.
    static TStringGrid* InFront(TEnviroment& editor) {
        QApplication::setActiveWindow(&editor);
        editor.activateWindow();
        editor.ValueListEditor->viewport()->grab();
        return editor.ValueListEditor;
    }
    // The open value's editor, where the window's focus stands (null when none is open).
    static QLineEdit* OpenValue(TEnviroment& editor) { return qobject_cast<QLineEdit*>(editor.focusWidget()); }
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
    // Connected, the employee E1 stored (`id`, his identifier) and the control's file set to
    // marcas.txt of the working folder: its path, empty when the program could not be so prepared.
    std::string ControlOverTheFileOfE1(int32_t& id) {
        Open();
        Connect();
        id = ConnectionMgrC && ConnectionMgrC->IsConnected() ? NewEmployee("E1") : 0;
        const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
        return id > 0 && GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", "FILENAME", marks) ? marks
                                                                                        : std::string();
    }
    // The marks stored, as the client's list of them reads them.
    static size_t StoredMarks() {
        TPresence record;
        TPropauxMgrC rows(record);
        rows.LoadSystem();
        return rows.Count();
    }
    // The employee planned on `day` from 08:00 to 15:00 in the real plan, stored.
    void PlanMorning(int32_t id, const TFecha& day) {
        TPlann* plan = PlannMgr->LoadPlanReal(day);
        ASSERT_NE(plan, nullptr);
        plan->AddWorker(id);
        auto* item = new TItemPlann();
        item->SetState(tpTarea);
        item->SetInicio(TFecha(day.Value() + 8 * Hour));
        item->SetDuration(TDuration(7 * Hour));
        ASSERT_TRUE(plan->AddItemWorker(id, item));
        ASSERT_TRUE(PlannMgr->SaveObject(plan)) << MessagesMgr->PopMessages();
    }
    // Imports the file with the import window that the menu item opens; the lines the import
    // adds to the messages window. `check` looks at the window before the import.
    std::vector<std::string> ImportFile(const char* item, const std::string& file,
                                        const std::function<void(TImportBrowser&)>& check = nullptr) {
        const size_t before = LogLines().size();
        runner.Form([&](TForm& form) {
            auto& window = dynamic_cast<TImportBrowser&>(form);
            if (check) check(window);
            runner.File(file);
            window.tbSelFileClick();
            ASSERT_TRUE(window.tbImportar->isEnabled());
            window.tbImportarClick();
        });
        Click(item);
        EXPECT_EQ(runner.Forms().back(), "TImportBrowser");
        const std::vector<std::string> all = LogLines();
        return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(before, all.size())),
                                        all.end());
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
    ASSERT_NO_FATAL_FAILURE(PlanMorning(id, day));
    MessagesMgr->PopMessages();

    const std::string date = day.ToString("dd/mm/yyyy");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\r\n"
                                           << "E1\t" << date << " 08:45\t0002\tT1\r\n"
                                           << "E2\t31/02/2026 09:00\t0002\tT2\r\n"
                                           << "E1\t" << date << " 13:00\t0003\tT1\r\n";
    const std::vector<std::string> log = ImportFile("miControlPresence", marks, [](TImportBrowser& window) {
        EXPECT_EQ(window.Caption(), "Configuración e importación de Presencias");
    });
    ASSERT_EQ(runner.Forms(), std::vector<std::string>{"TImportBrowser"});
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

    // The marks' list shows each mark's state as stored: both confronted.
    runner.Form([&](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_EQ(list.Caption(), " Listado de Presencias");
        EXPECT_EQ(TableRows(*list.iGetActiveTable(), {"CODE_EMPLOYEE", "CODE_CTRL", "CONTROLED"}),
                  (std::vector<std::string>{"E1|0002|Confrontada", "E1|0003|Confrontada"}));
    });
    Click("miBrowserPresences");
    EXPECT_EQ(runner.Forms().size(), 3u);
}

// "Suma selección" on the «Duración» cells of "Control de retrasos": the sum is written as the
// column writes its times, hours and minutes; past a day, as its subtotal rows write them.
TEST_F(PresenceInProgramTest, TheSumOfSelectedDelaysIsWrittenAsTheirDurations) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const int32_t id = NewEmployee("E1");
    ASSERT_GT(id, 0);
    for (const int64_t length : {90 * Minute, 45 * Minute, 23 * Hour}) {
        TRetraso delay(TFecha(EncodeDate(2026, 12, 16)), TDuration(length));
        delay.SetIDWorker(id);
        TRetraso prototype;
        ASSERT_TRUE(TPropauxMgrC(prototype).SaveObject(&delay)) << MessagesMgr->PopMessages();
    }
    struct TCaso {
        int First, Last; // the grid rows of the cells selected
        const char* Text;
    };
    for (const TCaso& c : {TCaso{1, 2, "Total : 02:15"}, TCaso{3, 3, "Total : 25:15"}}) { // one cell: all
        SCOPED_TRACE(c.Text);
        runner.Form([&](TForm& form) {
            auto& list = dynamic_cast<TBrowserPropaux&>(form);
            TGridTable* table = list.iGetActiveTable();
            ASSERT_EQ(TableRows(*table, {"DURATION"}), (std::vector<std::string>{"01:30", "00:45", "23:00"}));
            const int col = table->GetIndiceCol("DURATION");
            list.bMainGrid->SetSelection(TGridRect{col, c.First, col, c.Last});
            runner.Box(IDOK);
            list.Act_SumaSelected->Execute();
        });
        Click("miListaRestrasos");
        ASSERT_FALSE(runner.Boxes().empty());
        EXPECT_EQ(runner.Boxes().back().Text, c.Text);
        EXPECT_EQ(runner.Boxes().back().Title, "Suma");
    }
}

// One marks file read both by the control's cycle and by "Importar control de presencia", in
// either order: the second reading finds each mark stored and stores none again, although the
// file gives no card (the import's empty value and the control's absent one are the same) and the
// import finds the employee by his code where the control takes the file's identifier.
TEST_F(PresenceInProgramTest, AMarksFileReadByTheControlAndImportedStoresEachMarkOnce) {
    int32_t id = 0;
    const std::string marks = ControlOverTheFileOfE1(id);
    ASSERT_FALSE(marks.empty());
    const auto import = [&] { return ImportFile("miControlPresence", marks); };
    for (const bool controlFirst : {true, false}) {
        SCOPED_TRACE(controlFirst ? "el control primero" : "la importación primero");
        const std::string date =
            TFecha(TFecha(Now()).Date() - (controlFirst ? 2 : 3) * 86400).ToString("dd/mm/yyyy");
        std::ofstream(marks, std::ios::binary | std::ios::trunc)
            << "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
            << "T1\t" << id << "\tE1\t" << date << " 08:45\t0002\r\n"
            << "T1\t" << id << "\tE1\t" << date << " 13:00\t0003\r\n";
        const size_t before = StoredMarks();
        const std::vector<std::string> log = [&] {
            if (!controlFirst) return import();
            EXPECT_EQ(PlannMgr->RunPresenceCycle(), 2) << MessagesMgr->PopMessages();
            return import();
        }();
        const std::string told = ::testing::PrintToString(log);
        const char* summary = controlFirst ? "Importados 0 / 2  Presencias" : "Importados 2 / 2  Presencias";
        EXPECT_NE(std::find(log.begin(), log.end(), summary), log.end()) << told;
        if (!controlFirst) {
            EXPECT_EQ(PlannMgr->RunPresenceCycle(), 0) << MessagesMgr->PopMessages();
        }
        EXPECT_EQ(StoredMarks(), before + 2);
    }
}

// A marks file with NUL bytes (after a card) is no text: the control's cycle and "Importar control
// de presencia" refuse it whole alike, each saying so with the same reason, and store nothing of it.
TEST_F(PresenceInProgramTest, AMarksFileWithNulBytesIsRefusedWholeByTheControlAndByTheImport) {
    int32_t id = 0;
    const std::string marks = ControlOverTheFileOfE1(id);
    ASSERT_FALSE(marks.empty());
    const std::string date = TFecha(TFecha(Now()).Date() - 2 * 86400).ToString("dd/mm/yyyy");
    std::ofstream(marks, std::ios::binary | std::ios::trunc)
        << "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_CARD\r\n"
        << "T1\t" << id << "\tE1\t" << date << " 08:45\t0002\tC1" << std::string(8, '\0') << "\r\n"
        << "T1\t" << id << "\tE1\t" << date << " 13:00\t0003\tC1\r\n";
    const std::string why = "El fichero contiene bytes nulos: no es un fichero de texto";
    MessagesMgr->PopMessages();
    EXPECT_EQ(PlannMgr->RunPresenceCycle(), 0);
    EXPECT_EQ(MessagesMgr->PopMessages(),
              "No se lee el fichero de marcas del control de presencia " + marks + ": " + why);
    runner.Form([&](TForm& form) {
        auto& window = dynamic_cast<TImportBrowser&>(form);
        runner.File(marks);
        runner.Box(IDOK);
        window.tbSelFileClick();
        EXPECT_FALSE(window.tbImportar->isEnabled());
    });
    Click("miControlPresence");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No se pudo leer el archivo a importar:\n" + why});
    EXPECT_EQ(StoredMarks(), 0u);
}

// "Configuración e importación de Presencias" as the presence menu opens it: after a refused file,
// «Configurar» and «Importar» are off in the window's own "Archivo" menu as they are as buttons, and
// a click on them or Ctrl+I does nothing; a good file puts «Importar» on there too (a presences
// import has nothing to configure), and Ctrl+I imports it.
TEST_F(PresenceInProgramTest, TheImportWindowsMenuEntriesFollowItsButtons) {
    int32_t id = 0;
    const std::string refused = ControlOverTheFileOfE1(id);
    ASSERT_FALSE(refused.empty());
    const std::string good = TGlobalMgr::GetWorkingDir() + "buenas.txt";
    const std::string date = TFecha(TFecha(Now()).Date() - 2 * 86400).ToString("dd/mm/yyyy");
    const std::string header = "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_CARD\r\n";
    const auto mark = [&](const char* time, const char* control) {
        return "T1\t" + std::to_string(id) + "\tE1\t" + date + " " + time + "\t" + control + "\tC1";
    };
    std::ofstream(refused, std::ios::binary | std::ios::trunc)
        << header << mark("08:45", "0002") << std::string(8, '\0') << "\r\n";
    std::ofstream(good, std::ios::binary | std::ios::trunc)
        << header << mark("08:45", "0002") << "\r\n" << mark("13:00", "0003") << "\r\n";
    runner.Form([&](TForm& form) {
        auto& window = dynamic_cast<TImportBrowser&>(form);
        QMenuBar* bar = window.MainMenu->MenuBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        // Ctrl+I pressed in the window, in front.
        const auto ctrlI = [&] {
            QApplication::setActiveWindow(&window);
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
            QApplication::processEvents();
        };
        // «Configurar» and «Importar» as the "Archivo" menu shows them, opened with the mouse, then
        // closed; and as buttons.
        const auto shown = [&] {
            QMenu* menu = OpenMenu(bar, "&Archivo");
            std::string entries;
            for (const char* entry : {"&Configurar", "&Importar"}) {
                const QAction* a = menu ? EntryOf(menu, entry) : nullptr;
                entries += std::string(entries.empty() ? "" : ",") + (a && a->isEnabled() ? "" : "-") + entry;
            }
            if (menu) menu->close();
            return entries;
        };
        const auto buttons = [&] {
            return std::string(window.tbConfig->isEnabled() ? "" : "-") + "&Configurar," +
                   (window.tbImportar->isEnabled() ? "" : "-") + "&Importar";
        };
        const size_t boxes = runner.Boxes().size(), lines = LogLines().size();

        runner.File(refused);
        runner.Box(IDOK);
        window.tbSelFileClick();
        ASSERT_EQ(runner.Boxes().size(), boxes + 1);
        EXPECT_EQ(buttons(), "-&Configurar,-&Importar");
        EXPECT_EQ(shown(), buttons());
        for (const char* entry : {"&Configurar", "&Importar"}) {
            QMenu* menu = OpenMenu(bar, "&Archivo");
            ASSERT_NE(menu, nullptr);
            ClickEntry(menu, entry);
            menu->close();
        }
        ctrlI();
        EXPECT_EQ(runner.Boxes().size(), boxes + 1);
        EXPECT_EQ(LogLines().size(), lines);
        EXPECT_EQ(StoredMarks(), 0u);

        runner.File(good);
        window.tbSelFileClick();
        EXPECT_EQ(buttons(), "-&Configurar,&Importar");
        EXPECT_EQ(shown(), buttons());
        ctrlI();
        EXPECT_EQ(StoredMarks(), 2u);
        EXPECT_EQ(runner.Boxes().size(), boxes + 1);
    });
    Click("miControlPresence");
    EXPECT_EQ(runner.Forms().back(), "TImportBrowser");
}

// A marks file that names the employee by his code only, read by the control that "Configurar
// control de presencia" switches on: the control finds the employee by his code, as the import
// does, so that his item is done and his delays are recorded; "Importar control de presencia" of
// the same file then stores no mark again and says they were stored already: two rows, the two
// delays listed once. An imported line whose identifier and code name different employees is
// refused naming both.
TEST_F(PresenceInProgramTest, AMarksFileByCodeOnlyIsConfrontedByTheControlAndStoredOnce) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const int32_t e1 = NewEmployee("E1"), e2 = NewEmployee("E2");
    ASSERT_GT(e1, 0);
    ASSERT_GT(e2, 0);
    const TFecha day(TFecha(Now()).Date() - 2 * 86400);
    ASSERT_NO_FATAL_FAILURE(PlanMorning(e1, day));
    MessagesMgr->PopMessages();

    const std::string date = day.ToString("dd/mm/yyyy");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE1\t" << date << " 08:45\t0002\r\n"
                                           << "T1\tE1\t" << date << " 13:00\t0003\r\n";
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"ACTIVE", "1"}, {"FREQUENCE", "1"}, {"FILENAME", marks}, {"TOLERANCIA", "5min"}})
        ASSERT_TRUE(GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", key, value));
    runner.Form([](TForm& form) { dynamic_cast<TEnviroment&>(form).butAceptar->click(); });
    Click("miConfiguracionPresence");
    ASSERT_NE(UnderOperationMgr->GetOperation(TPlannMgr::PresenceOperation), nullptr);
    const auto count = [](TPropaux&& record) {
        TPropauxMgrC rows(record);
        rows.LoadSystem();
        return rows.Count();
    };
    // The bound ends a hang; it is no measure.
    for (int i = 0; i < 1500 && count(TRetraso()) < 2; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    ASSERT_EQ(count(TRetraso()), 2u) << MessagesMgr->GetMessages();
    TPlann* plan = PlannMgr->LoadPlanReal(day);
    ASSERT_NE(plan, nullptr);
    const TPlanifiedObject* planned = plan->GetWorker(e1);
    ASSERT_NE(planned, nullptr);
    ASSERT_EQ(planned->Count(), 1);
    EXPECT_TRUE(TItemPlann::Cast(planned->GetPoint(0))->GetDone());

    const std::vector<std::string> log = ImportFile("miControlPresence", marks);
    const std::string told = ::testing::PrintToString(log);
    for (const char* line : {"Importados 0 / 2  Presencias", "Ya estaban grabadas: 2"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " en " << told;
    EXPECT_EQ(count(TPresence()), 2u);
    runner.Form([&](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_EQ(TableRows(*list.iGetActiveTable(), {"ID_WORKER", "DESCRIPTION", "INICIO", "DURATION"}),
                  (std::vector<std::string>{"E1|Retraso: Control de presencia|" + date + "|00:45",
                                            "E1|Adelanto: Control de presencia|" + date + "|02:00"}));
    });
    Click("miListaRestrasos");

    std::ofstream(marks, std::ios::binary | std::ios::trunc)
        << "ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
        << e1 << "\tE2\t" << date << " 16:00\t0002\r\n";
    const std::vector<std::string> refused = ImportFile("miControlPresence", marks);
    const std::string both = "Línea 2 (E2): «ID empleado» " + std::to_string(e1) +
                             " (E1) y «Empleado» E2 no son "
                             "el mismo empleado";
    EXPECT_NE(std::find(refused.begin(), refused.end(), both), refused.end())
        << ::testing::PrintToString(refused);
    EXPECT_EQ(count(TPresence()), 2u);
}

// A marks file naming its employees by their identifier, two lines with 99, the identifier of no
// employee: "Importar control de presencia" refuses them by their line and column, as it refuses
// a code of no employee, and stores E1's two marks alone. 99's entry and exit of the day before,
// stored before (as the import stored such lines), are set aside by the import's reading of what
// waits, never confronted: "Lector de presencias" lists them «Apartada», with no employee.
TEST_F(PresenceInProgramTest, MarksOfAnIdentifierOfNoEmployeeAreRefusedAndThoseStoredSetAside) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const int32_t id = NewEmployee("E1");
    ASSERT_GT(id, 0);
    ASSERT_NE(id, 99);
    const TFecha day(TFecha(Now()).Date() - 2 * 86400);
    ASSERT_NO_FATAL_FAILURE(PlanMorning(id, day));
    MessagesMgr->PopMessages();
    const std::string date = day.ToString("dd/mm/yyyy");
    const TFecha before(day.Value() - 86400);
    for (const auto& [hour, ctrl] : {std::pair{8, "0002"}, std::pair{12, "0003"}})
        dbmgrtest::TDirectDb(Database).Exec("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, "
                                            "CODE_CTRL, ID_EMPLOYEE) VALUES ('T1', CAST(" +
                                            std::to_string(before.Value() + hour * Hour) +
                                            " AS REAL) / 86400, '" + ctrl + "', 99)");

    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\r\n"
                                           << "99\t" << date << " 08:00\t0002\tT1\r\n"
                                           << "99\t" << date << " 12:00\t0003\tT1\r\n"
                                           << id << "\t" << date << " 08:45\t0002\tT1\r\n"
                                           << id << "\t" << date << " 13:00\t0003\tT1\r\n";
    const std::vector<std::string> log = ImportFile("miControlPresence", marks);
    const std::string told = ::testing::PrintToString(log);
    for (const char* line : {"Línea 2: «ID empleado» no es el identificador de ningún empleado: 99",
                             "Línea 3: «ID empleado» no es el identificador de ningún empleado: 99",
                             "Creados 2 Retrasos", "Importados 2 / 4  Presencias"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " en " << told;

    runner.Form([&](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        EXPECT_EQ(TableRows(*list.iGetActiveTable(), {"ID_EMPLOYEE", "TIME_CTRL", "CODE_CTRL", "CONTROLED"}),
                  (std::vector<std::string>{"<N/A>|" + before.ToString("dd/mm/yyyy") + " 08:00|0002|Apartada",
                                            "<N/A>|" + before.ToString("dd/mm/yyyy") + " 12:00|0003|Apartada",
                                            "E1|" + date + " 08:45|0002|Confrontada",
                                            "E1|" + date + " 13:00|0003|Confrontada"}));
    });
    Click("miBrowserPresences");
    EXPECT_EQ(runner.Forms().size(), 2u);
}

// "Lector de presencias" and "Control de retrasos", modal lists opened from the presence menu,
// carry their own menu in the window, "| Edición" there but off (the records are only listed): a
// filter by a value every row has, chosen in "| Herramientas", hides every row, and "Desactivar
// filtros" of the same menu, chosen with the mouse, brings them back, in the list as it opens again
// too. Their buttons offer a command only where it acts: «Editar», «Replicar» and the others that
// would do nothing there are off, drawn faint, and a press on them does nothing.
TEST_F(PresenceInProgramTest, ThePresenceListsCarryTheirOwnMenuWithWhichNoFilterHidesTheirRowsForGood) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    // Eight marks met with the plan, and two delays of one description.
    const TFecha day(TFecha(Now()).Date() - 2 * 86400);
    for (int i = 0; i < 8; ++i)
        dbmgrtest::TDirectDb(Database).Exec(
            "INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CONTROLED) "
            "VALUES ('T1', CAST(" +
            std::to_string(day.Value() + 8 * Hour + i * 10 * Minute) + " AS REAL) / 86400, 'E" +
            std::to_string(i + 1) + "', '0002', 1)");
    {
        TRetraso prototype;
        TPropauxMgrC delays(prototype);
        for (int i = 0; i < 2; ++i) {
            TRetraso delay(TFecha(day.Value() + (8 + i) * Hour), TDuration(int64_t(20 * Minute), dtStored));
            delay.SetDescription("Tráfico en la entrada");
            ASSERT_TRUE(delays.SaveObject(&delay)) << MessagesMgr->PopMessages();
        }
    }
    using TButtons = std::vector<std::pair<const char*, bool>>; // a button and whether it is on
    const TButtons listed = {{"tbEdit", false},      {"tbHistoric", false}, {"tbReplicar", false},
                             {"tbDelete", false},    {"tbRefresh", false},  {"tbSearch", true},
                             {"TB_Graficas", false}, {"TB_Print", false},   {"tbHelpForm", true}};
    struct TList {
        const char* Item;
        const char* Column; // a column whose value every row has
        int Rows;
        bool Adds; // «Insertar» adds a record through the caller's dialog
    };
    for (const TList& list : {TList{"miBrowserPresences", "CONTROLED", 8, false},
                              TList{"miListaRestrasos", "DESCRIPTION", 2, true}}) {
        SCOPED_TRACE(list.Item);
        const std::string rows = std::to_string(list.Rows);
        const std::string all = " Filas: " + rows + " / " + rows;
        const auto hideEveryRow = [&](TBrowserPropaux& window) {
            window.bMainGrid->SetCol(window.iGetActiveTable()->GetIndiceCol(list.Column));
            window.bMainGrid->SetRow(1);
            ClickEntry(OpenMenu(window.OwnMenuBar(), "| Herramientas"),
                       "No mostrar líneas con el valor actual");
            EXPECT_EQ(Panel(2), " Filas: 0 / " + rows);
            EXPECT_FALSE(window.findChild<QToolButton*>("tbSearch")->isEnabled()); // nothing to search
        };
        const auto undoFilters = [&](TBrowserPropaux& window) {
            QMenu* tools = OpenMenu(window.OwnMenuBar(), "| Herramientas");
            ASSERT_NE(tools, nullptr);
            ASSERT_NE(EntryOf(tools, "Desactivar filtros"), nullptr);
            EXPECT_TRUE(EntryOf(tools, "Desactivar filtros")->isEnabled());
            ClickEntry(tools, "Desactivar filtros");
            EXPECT_EQ(Panel(2), all);
            EXPECT_TRUE(window.findChild<QToolButton*>("tbSearch")->isEnabled());
        };
        runner.Form([&](TForm& form) {
            auto& window = dynamic_cast<TBrowserPropaux&>(form);
            QMenuBar* bar = window.OwnMenuBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(BarTitles(bar), "-| Edición,| Objetos,| Herramientas,| Estadística");
            EXPECT_EQ(Panel(2), all);
            TButtons buttons = listed;
            buttons.emplace_back("tbNew", list.Adds);
            for (const auto& [name, on] : buttons) {
                auto* button = window.findChild<QToolButton*>(name);
                ASSERT_NE(button, nullptr) << name;
                EXPECT_EQ(button->isEnabled(), on) << name;
                if (on) continue;
                const double drawnOff = Ink(button);
                button->setEnabled(true);
                const double drawnOn = Ink(button);
                button->setEnabled(false);
                EXPECT_LT(drawnOff, drawnOn / 2) << name << " is drawn as if it were on";
                QTest::mouseClick(button, Qt::LeftButton);
            }
            EXPECT_EQ(Panel(2), all);
            hideEveryRow(window);
            undoFilters(window);
            hideEveryRow(window); // and closed so
        });
        Click(list.Item);
        runner.Form([&](TForm& form) {
            auto& window = dynamic_cast<TBrowserPropaux&>(form);
            ASSERT_NE(window.OwnMenuBar(), nullptr);
            EXPECT_EQ(Panel(2), " Filas: 0 / " + rows); // the filter in force when it closed
            undoFilters(window);
        });
        Click(list.Item);
        runner.Form([&](TForm&) { EXPECT_EQ(Panel(2), all); });
        Click(list.Item);
        EXPECT_EQ(runner.Pending(), 0u);
    }
}

// A delay entered by hand goes to the real plan of its own day's year, whichever year is viewed:
// in December the planner views next year, both years having their real plan, and "Control de
// retrasos" > «Insertar» stores a delay of this year in this year's plan, listed with it. A delay
// of a year without a real plan is refused ("No existe el plan real"), and no plan is made for it.
TEST_F(PresenceInProgramTest, ADelayEnteredByHandGoesToTheRealPlanOfItsOwnYear) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const int year = TFecha(Now()).Year();
    {
        // Employed from two years back, so that a delay of a year without a real plan is his.
        auto* worker = static_cast<TWorker*>(WorkerMgrC->GetNewObject(bsGenerico, true));
        worker->SetCode("E11");
        worker->SetFullName("Ruiz Gil, Ana");
        worker->SetInitWork(EncodeDate(uint16_t(year - 2), 1, 1));
        ASSERT_TRUE(WorkerMgrC->SaveObject(worker)) << MessagesMgr->PopMessages();
        delete worker;
    }
    const auto viewYear = [](int shown) {
        RutinasFecha::StartViewDate = TFecha(EncodeDate(uint16_t(shown), 1, 1));
        RutinasFecha::EndViewDate = TFecha(EncodeDate(uint16_t(shown + 1), 1, 1));
    };
    viewYear(year);
    TPlann* current = PlannMgrC->LoadPlannReal();
    ASSERT_NE(current, nullptr);
    const int32_t thisYear = current->GetRef();
    viewYear(year + 1);
    TPlann* next = PlannMgrC->LoadPlannReal();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->GetRef(), thisYear);
    const std::string thisYearCode = current->GetCode();
    MessagesMgr->PopMessages();
    const auto plans = [&] { return static_cast<int64_t>(dbmgrtest::TDirectDb(Database).Number("SELECT COUNT(*) FROM PLANN_TB")); };
    const int64_t plansBefore = plans();

    // The delay dialog as «Insertar» of the list opens it: E11, at the day given, 15 minutes.
    const auto enter = [&](const std::string& start) {
        runner.Form([start](TForm& form) {
            auto& dialog = dynamic_cast<TAddRetraso&>(form);
            dialog.edEmployeeCode->setText("E11");
            emit dialog.edEmployeeCode->editingFinished();
            dialog.edFromDate->setText(QString::fromStdString(start));
            ASSERT_TRUE(dialog.butAceptar->isEnabled());
            QTest::mouseClick(dialog.butAceptar, Qt::LeftButton);
        });
    };
    const std::string day = TFecha(Now()).ToString("dd/mm/yyyy");
    runner.Form([&](TForm& form) {
        auto& window = dynamic_cast<TBrowserPropaux&>(form);
        auto* insert = window.findChild<QToolButton*>("tbNew");
        ASSERT_NE(insert, nullptr);
        enter(day + " 09:32");
        QTest::mouseClick(insert, Qt::LeftButton);
        EXPECT_EQ(TableRows(*window.iGetActiveTable(), {"ID_PLANN", "ID_WORKER", "INICIO"}),
                  std::vector<std::string>{thisYearCode + "|E11|" + day});
        // A day of a year without a real plan.
        enter("18/12/" + std::to_string(year - 2) + " 09:32");
        QTest::mouseClick(insert, Qt::LeftButton);
        EXPECT_EQ(window.iGetActiveTable()->GetNumFilasVisibles(), 1u);
    });
    Click("miListaRestrasos");
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_TRUE(runner.Failures().empty()) << runner.Failures().front();
    EXPECT_EQ(static_cast<int64_t>(dbmgrtest::TDirectDb(Database).Number("SELECT COUNT(*) FROM RETRASOS_TB")), 1);
    EXPECT_EQ(static_cast<int64_t>(dbmgrtest::TDirectDb(Database).Number("SELECT ID_PLANN FROM RETRASOS_TB")), thisYear);
    EXPECT_EQ(plans(), plansBefore) << "no plan is made for a delay";
    const std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "ERR - No existe el plan real"), log.end());
}

// Disconnecting while the control works through a long marks file: the control ends at its next
// line, so that its operation is over before the connections and managers it uses go (it is not
// left running past the wait for it), and nothing of the cycle it left is stored.
TEST_F(PresenceInProgramTest, DisconnectingWhileTheControlReadsALongFileEndsItFirst) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    const std::string date = TFecha(TFecha(Now()).Date() - 2 * 86400).ToString("dd/mm/yyyy");
    {
        // The refused second line tells when the cycle is on its way through the others.
        std::ofstream file(marks, std::ios::binary);
        file << "CODE_TERMINAL\tID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\nT0\tx\t" << date << " 08:00\t0002\r\n";
        for (int i = 0; i < 40000; ++i)
            file << "T" << i << "\t" << 1 + i % 50 << "\t" << date << " " << 6 + i % 12 << ":" << 10 + i % 50
                 << "\t000" << 2 + i % 2 << "\r\n";
    }
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"ACTIVE", "1"}, {"FREQUENCE", "1"}, {"FILENAME", marks}, {"TOLERANCIA", "5min"}})
        ASSERT_TRUE(GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", key, value));
    MessagesMgr->PopMessages();
    runner.Form([](TForm& form) { dynamic_cast<TEnviroment&>(form).butAceptar->click(); });
    Click("miConfiguracionPresence");
    ASSERT_NE(UnderOperationMgr->GetOperation(TPlannMgr::PresenceOperation), nullptr);
    // The cycle's refused line stays among the messages until the cycle ends: it is on its way.
    // The bounds here end a hang, they are no measure: a loaded machine may take its time.
    bool underWay = false;
    for (int i = 0; i < 3000 && !underWay; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        underWay = MessagesMgr->GetMessages().find("Línea 2: «ID empleado»") != std::string::npos;
    }
    ASSERT_TRUE(underWay) << MessagesMgr->GetMessages();
    // The disconnection waits for the stopped control as long as it takes to end. A cycle that
    // went on through its file instead of ending at its next line would have committed its marks
    // (found below) or, past the wait, be left running as the managers go (told as an exception).
    const uint32_t join = TUnderOperationMgr::JoinTimeoutMs.exchange(120000);
    Connect();
    TUnderOperationMgr::JoinTimeoutMs = join;
    EXPECT_FALSE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    EXPECT_TRUE(!UnderOperationMgr || !UnderOperationMgr->GetOperation(TPlannMgr::PresenceOperation));
    // What the disconnection told, in the messages window or still to show.
    QApplication::processEvents();
    std::string told = MessagesMgr->PopMessages();
    for (const std::string& line : LogLines())
        told += "\n" + line;
    EXPECT_EQ(told.find("Excepción al finalizar la operación"), std::string::npos) << told;

    // Switched off, so that connecting again does not start it over the same file.
    ASSERT_TRUE(GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", "ACTIVE", "0"));
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    TPresence record;
    TPropauxMgrC stored(record);
    stored.LoadSystem();
    EXPECT_EQ(stored.Count(), 0u);
}

// The control switched on in the settings (ACTIVE 1) runs from connecting on, as the program's
// entry connects, with no "Configurar control de presencia": E1, planned today from 08:00 to 15:00,
// comes at 08:45 and leaves at 13:00, and a mark of E99, the code of no employee, is refused by its
// line. What the cycle told comes into the "Mensajes" window as it ends, with no command showing
// messages meanwhile. Disconnecting stops the control, connecting again starts it again: a mark
// of E98 added to the file is told by the new control.
TEST_F(PresenceInProgramTest, TheControlSwitchedOnRunsFromConnectingAndShowsEachCycleAsItEnds) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    const int32_t id = NewEmployee("E1");
    ASSERT_GT(id, 0);
    const TFecha day(TFecha(Now()).Date());
    ASSERT_NO_FATAL_FAILURE(PlanMorning(id, day));
    Connect();
    ASSERT_FALSE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    MessagesMgr->PopMessages();
    Form->Free();
    Form = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RemoveProgram(); // the entry installs it itself

    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    const std::string date = day.ToString("dd/mm/yyyy");
    std::ofstream(marks, std::ios::binary)
        << "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
        << "T1\t" << id << "\tE1\t" << date << " 08:45\t0002\r\n"
        << "T1\t" << id << "\tE99\t" << date << " 09:00\t0002\r\n"
        << "T1\t" << id << "\tE1\t" << date << " 13:00\t0003\r\n";
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"ACTIVE", "1"}, {"FREQUENCE", "1"}, {"FILENAME", marks}, {"TOLERANCIA", "5min"}})
        ASSERT_TRUE(GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", key, value));

    // Runs the event loop until the messages window holds every line; the bound ends a hang, it
    // is no measure.
    const auto logHolds = [this](const std::vector<std::string>& wanted) {
        for (int i = 0; i < 3000; ++i) {
            const std::vector<std::string> lines = LogLines();
            if (std::all_of(wanted.begin(), wanted.end(), [&lines](const std::string& line) {
                    return std::find(lines.begin(), lines.end(), line) != lines.end();
                }))
                return true;
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    const auto running = [] {
        return UnderOperationMgr && UnderOperationMgr->GetOperation(TPlannMgr::PresenceOperation) != nullptr;
    };
    const std::string e99 = "Línea 3 (E99): «Empleado» no es el código de ningún empleado: E99";
    const std::string e98 = "Línea 5 (E98): «Empleado» no es el código de ningún empleado: E98";
    bool connected = false, runsOnConnecting = false, firstCycleShown = false, stoppedByDisconnecting = false,
         runsOnConnectingAgain = false, secondCycleShown = false;
    QTimer::singleShot(0, [&] {
        if (!Main_Form) return;
        Main_Form->Action("Act_Connect")->Execute();
        connected = ConnectionMgrC && ConnectionMgrC->IsConnected();
        runsOnConnecting = running();
        firstCycleShown = logHolds({e99, "Creados 2 Retrasos"});
        Main_Form->Action("Act_Connect")->Execute();
        stoppedByDisconnecting = !running();
        std::ofstream(marks, std::ios::binary | std::ios::app)
            << "T1\t" << id << "\tE98\t" << date << " 09:30\t0002\r\n";
        Main_Form->Action("Act_Connect")->Execute();
        runsOnConnectingAgain = running();
        secondCycleShown = logHolds({e98});
        Main_Form->Action("Act_Exit")->Execute();
    });
    const bool hung = RunEntry(300000); // ends a hang, not a measure
    InstallProgram();
    EXPECT_FALSE(hung);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(runsOnConnecting);
    EXPECT_TRUE(firstCycleShown);
    EXPECT_TRUE(stoppedByDisconnecting);
    EXPECT_TRUE(runsOnConnectingAgain);
    EXPECT_TRUE(secondCycleShown);
    // No settings window was asked for.
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{});
}

// Wednesday 16 December 2026 under the control as "Configurar control de presencia" starts it.
// Four posts need one nurse each weekday from 08:00 to 15:00, and each of E01, E1_2, E03 and E04
// has one of them as her own (E06 has E03's as well); E05 works the same week on free schedule
// time. The plan editor enters, for that day, a change of post of E1_2 to E01's post (which E01
// covers: her day becomes free time of that post), a leave of E03 covered by E05 and E04's day
// reduced to half. Each comes at 08:45 and leaves at 13:00 (E04 at 11:00): "Control de retrasos"
// lists the late arrival and the early departure of each, on the post of the day, E01's ordinary
// day as much as the others; and the file's refused line is told once over the cycles that read it
// unchanged.
class PresenceOnMovementDaysTest : public PlannerTest {
protected:
    static constexpr int64_t H = 3600;

    virtual void MakeDatabase() {
        StoreDecemberNurses(
            {"P_ENF_1", "P_ENF_2", "P_ENF_3", "P_ENF_4"},
            {{"E01", "P_ENF_1"},
             {"E1_2", "P_ENF_2"},
             {"E03", "P_ENF_3"},
             {"E04", "P_ENF_4"},
             {"E05", ""},
             {"E06", "P_ENF_3"}},
            Posts, Employees);
    }
    // The database made, the program connected and the master plan open in its editor, planned
    // over the objects named and saved.
    void OpenPlanned(const std::vector<const char*>& codes, TPlannEditor*& editor) {
        MakeDatabase();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(ShowConnected());
        Act("Act_MasterPlann")->Execute();
        editor = PlanEditor();
        ASSERT_NE(editor, nullptr);
        editor->Act_Editar->Execute();
        ASSERT_TRUE(editor->IsEditing());
        for (const char* code : codes)
            Include(editor, code);
        runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
        editor->Act_Planify->Execute();
        editor->Act_Save->Execute();
        ASSERT_FALSE(editor->IsEditing());
    }
    // Whether the employee's item from 08:00 of the day is done in the editor's copy, and in the
    // database (its DONE).
    bool DoneOn(TPlannEditor* editor, const std::string& code) const {
        TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(Employees.at(code));
        const int64_t at = MorningOfTheDay();
        for (int i = 0; planned && i < planned->Count(); ++i)
            if (const TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
                item && item->StartValue() == at)
                return item->GetDone();
        return false;
    }
    long long StoredDone(const std::string& code) const {
        return dbmgrtest::TDirectDb(Database).Number(
            "SELECT DONE FROM PLANNITEMS_TB WHERE ID_WORKER = " + std::to_string(Employees.at(code)) +
            " AND INICIO = " + std::to_string(MorningOfTheDay()));
    }
    static int64_t MorningOfTheDay() { return TFecha(EncodeDateTime(2026, 12, 16, 8, 0, 0, 0)).Value(); }
    std::string Day(TPlannEditor* editor, const std::string& code) const {
        TPlanifiedObject* planned = editor->WorkPlann()->GetWorker(Employees.at(code));
        return planned ? Boxes(*planned, TFecha(EncodeDate(2026, 12, 16))) : "<sin plan>";
    }
    // The marks the control confronted, as stored.
    long long Confronted() const {
        return dbmgrtest::TDirectDb(Database).Number(
            "SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE CONTROLED = 1");
    }
    // The delays (or marks) stored, as the client's list of them reads them.
    static size_t StoredDelays() { return Stored(TRetraso()); }
    static size_t Stored(TPropaux&& record) {
        TPropauxMgrC rows(record);
        rows.LoadSystem();
        return rows.Count();
    }
    // Switches the control on over the marks file with "Configurar control de presencia".
    void StartControl(const std::string& marks) {
        for (const auto& [key, value] : std::map<std::string, std::string>{
                 {"ACTIVE", "1"}, {"FREQUENCE", "1"}, {"FILENAME", marks}, {"TOLERANCIA", "5min"}})
            ASSERT_TRUE(GlobalMgr->SetValueEnv("CONTROL_PRESENCIA", key, value));
        runner.Form([](TForm& form) { dynamic_cast<TEnviroment&>(form).butAceptar->click(); });
        Form->MenuItem("miConfiguracionPresence")->Click();
        ASSERT_NE(UnderOperationMgr, nullptr);
        ASSERT_NE(UnderOperationMgr->GetOperation(TPlannMgr::PresenceOperation), nullptr);
    }
    // Lets the program run until `done` or a bound that ends a hang (no measure).
    static void RunUntil(const std::function<bool()>& done, int rounds = 300) {
        for (int i = 0; i < rounds && !done(); ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // What was told, in the messages window or still to show.
    std::string Told() const {
        QApplication::processEvents();
        std::string told = MessagesMgr->PopMessages();
        for (const std::string& line : LogLines())
            told += "\n" + line;
        return told;
    }
    static size_t Times(const std::string& text, const std::string& what) {
        size_t times = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++times;
        return times;
    }

    FixedClock m_Clock{EncodeDateTime(2026, 12, 16, 18, 0, 0, 0)};
    std::map<std::string, int32_t> Employees, Posts;
};

TEST_F(PresenceOnMovementDaysTest, TheControlConfrontsTheDaysOfStaffMovementsLikeAnyOther) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned(
        {"P_ENF_1", "P_ENF_2", "P_ENF_3", "P_ENF_4", "E01", "E1_2", "E03", "E04", "E05"}, editor));
    for (const char* code : {"E01", "E1_2", "E03", "E04"})
        ASSERT_EQ(Day(editor, code), "08:00-15:00 T") << code;
    ASSERT_EQ(Day(editor, "E05"), "08:00-15:00 H");
    ClearLog();
    MessagesMgr->PopMessages();

    const auto enter = [](QLineEdit* edit, const QString& code) {
        edit->setText(code);
        emit edit->editingFinished();
    };
    const QDate day(2026, 12, 16);
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeChangePost*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        enter(dialog->edEmployeeCode, "E1_2");
        enter(dialog->edPostCode, "P_ENF_1");
        dialog->edFromDate->setDate(day);
        dialog->edToDate->setDate(QDate(2026, 12, 18));
        enter(dialog->edIncidence, "PD");
        dialog->butAceptar->click();
    });
    emit editor->lbPostChange->linkActivated("#");
    ScriptCoveredLeave("E03", "E05", day, day);
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TScheduleReduction*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        enter(dialog->edEmployeeCode, "E04");
        dialog->edFromDate->setDate(day);
        dialog->edToDate->setDate(day);
        enter(dialog->edIncidence, "PD");
        dialog->edPercent->setText("50");
        dialog->butAceptar->click();
    });
    emit editor->lbReductionPost->linkActivated("#");
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_EQ(Day(editor, "E01"), "08:00-15:00 T");
    EXPECT_EQ(Day(editor, "E1_2"), "08:00-15:00 L");
    EXPECT_EQ(Day(editor, "E03"), "08:00-15:00 B");
    EXPECT_EQ(Day(editor, "E05"), "08:00-15:00 C");
    EXPECT_EQ(Day(editor, "E04"), "08:00-11:30 R");

    // Their marks in the file, the control switched on by its command.
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    {
        std::ofstream file(marks, std::ios::binary);
        file << "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
             << "T1\t0\tE9\t31/02/2026 09:00\t0002\r\n";
        for (const char* code : {"E01", "E1_2", "E05", "E04"}) {
            const std::string id = std::to_string(Employees[code]);
            const char* out = std::string(code) == "E04" ? "11:00" : "13:00";
            file << "T1\t" << id << "\t" << code << "\t16/12/2026 08:45\t0002\r\n"
                 << "T1\t" << id << "\t" << code << "\t16/12/2026 " << out << "\t0003\r\n";
        }
    }
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([] { return StoredDelays() >= 8; });
    // A few cycles more over the same file.
    RunUntil([] { return false; }, 60);
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    // Its refused line was told once, its column named as the import names it, in the messages
    // window as the cycle that told it ended.
    const std::string told = Told();
    EXPECT_EQ(Times(told, "Línea 2 (E9): «Hora» no es una fecha y hora válida: 31/02/2026 09:00"), 1u)
        << told;
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;

    std::vector<std::string> listed;
    runner.Form([&](TForm& form) {
        auto& list = dynamic_cast<TBrowserPropaux&>(form);
        listed =
            TableRows(*list.iGetActiveTable(), {"ID_WORKER", "DESCRIPTION", "INICIO", "DURATION", "ID_POST"});
    });
    Form->MenuItem("miListaRestrasos")->Click();
    std::sort(listed.begin(), listed.end());
    // Each on the post of the day: E1_2 on the post he changed to, E05 on the post he covers.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"E01|Adelanto: Control de presencia|16/12/2026|02:00|P_ENF_1",
                                        "E01|Retraso: Control de presencia|16/12/2026|00:45|P_ENF_1",
                                        "E04|Adelanto: Control de presencia|16/12/2026|00:30|P_ENF_4",
                                        "E04|Retraso: Control de presencia|16/12/2026|00:45|P_ENF_4",
                                        "E05|Adelanto: Control de presencia|16/12/2026|02:00|P_ENF_3",
                                        "E05|Retraso: Control de presencia|16/12/2026|00:45|P_ENF_3",
                                        "E1_2|Adelanto: Control de presencia|16/12/2026|02:00|P_ENF_1",
                                        "E1_2|Retraso: Control de presencia|16/12/2026|00:45|P_ENF_1"}));
}

// The plan edited in its window ("Editar") while the control reads the marks of its day: the marks
// are stored and wait, the lock told once over the cycles; once the editor lets the plan go
// ("Cancelar"), the control's next reading confronts them, though the file brings no new mark.
TEST_F(PresenceOnMovementDaysTest, MarksReadWhileThePlanIsEditedAreConfrontedOnceTheEditorLetsItGo) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_ENF_1", "E01"}, editor));
    ASSERT_EQ(Day(editor, "E01"), "08:00-15:00 T");
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    ClearLog();
    MessagesMgr->PopMessages();

    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE01\t16/12/2026 08:45\t0002\r\n"
                                           << "T1\tE01\t16/12/2026 13:00\t0003\r\n";
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([] { return Stored(TPresence()) >= 2; });
    ASSERT_EQ(Stored(TPresence()), 2u);
    // A few cycles more while the plan stays locked.
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(StoredDelays(), 0u);
    const std::string locked = "El cambio en el plan no se puede realizar porque está bloqueado";
    EXPECT_EQ(Times(Told(), locked), 1u);

    editor->Act_Cancel->Execute();
    ASSERT_FALSE(editor->IsEditing());
    RunUntil([] { return StoredDelays() >= 2; });
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    EXPECT_EQ(StoredDelays(), 2u);
    EXPECT_EQ(Stored(TPresence()), 2u);
    TPlann* plan = PlannMgr->LoadPlanReal(TFecha(EncodeDate(2026, 12, 16)));
    ASSERT_NE(plan, nullptr);
    const TPlanifiedObject* planned = plan->GetWorker(Employees["E01"]);
    ASSERT_NE(planned, nullptr);
    // Her item of the day done, and only that one.
    std::vector<std::string> done;
    for (int i = 0; i < planned->Count(); ++i) {
        const TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
        if (item && item->GetDone()) done.push_back(item->GetInicio().ToString("dd/mm/yyyy hh:nn"));
    }
    EXPECT_EQ(done, std::vector<std::string>{"16/12/2026 08:00"});
    // The messages window holds the lock told once, and the delays made.
    const std::string told = Told();
    EXPECT_EQ(Times(told, locked), 1u) << told;
    EXPECT_EQ(Times(told, "Creados 2 Retrasos"), 1u) << told;
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
}

// The plan held in its editor ("Editar") while the control stores the marks of its day: they wait.
// "Desconectar" and connecting again, the control switched on in the settings runs again with the
// connection, and its first reading confronts them, though the file brings no new mark.
TEST_F(PresenceOnMovementDaysTest, MarksWaitingWhenTheProgramDisconnectsAreConfrontedOnceItConnectsAgain) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_ENF_1", "E01"}, editor));
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE01\t16/12/2026 08:45\t0002\r\n"
                                           << "T1\tE01\t16/12/2026 13:00\t0003\r\n";
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    const std::string locked = "El cambio en el plan no se puede realizar porque está bloqueado";
    std::string told;
    RunUntil([&] {
        told += Told();
        return Stored(TPresence()) >= 2 && Times(told, locked) > 0;
    });
    ASSERT_EQ(Stored(TPresence()), 2u);
    ASSERT_EQ(StoredDelays(), 0u);

    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_NE(UnderOperationMgr->GetOperation(TPlannMgr::PresenceOperation), nullptr);
    RunUntil([] { return StoredDelays() >= 2; });
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    EXPECT_EQ(StoredDelays(), 2u);
    EXPECT_EQ(Stored(TPresence()), 2u);
    EXPECT_EQ(StoredDone("E01"), 1);
    EXPECT_EQ(Confronted(), 2);
}

// The control confirms E01's day while her plan is open in its editor, not being edited. "Editar"
// then starts from the plan as stored: her item shown done, so that a run from the next day and
// "Guardar" are stored (before, the save was refused as made over a plan changed since it was
// read), her item still done.
TEST_F(PresenceOnMovementDaysTest, AnEditBegunAfterTheControlConfirmedADayIsSaved) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_ENF_1", "E01"}, editor));
    ASSERT_EQ(Day(editor, "E01"), "08:00-15:00 T");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE01\t16/12/2026 08:45\t0002\r\n"
                                           << "T1\tE01\t16/12/2026 13:00\t0003\r\n";
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([] { return StoredDelays() >= 2; });
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    ASSERT_EQ(StoredDelays(), 2u);
    ASSERT_EQ(StoredDone("E01"), 1);
    ClearLog();
    MessagesMgr->PopMessages();

    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    EXPECT_TRUE(DoneOn(editor, "E01"));
    editor->edStartPlanifyReal->setDate(QDate(2026, 12, 17));
    runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
    editor->Act_Planify->Execute();
    editor->Act_Save->Execute();
    EXPECT_FALSE(editor->IsEditing()) << Told();
    const std::string told = Told();
    EXPECT_EQ(told.find("ERR"), std::string::npos) << told;
    EXPECT_TRUE(DoneOn(editor, "E01"));
    EXPECT_EQ(StoredDone("E01"), 1);
    EXPECT_EQ(dbmgrtest::TDirectDb(Database).Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1"), 1);
}

// The control, left on, confirms E01's day (her item done, two delays). A whole planning run from
// the plan's first day, then a run from a later day, each saved from the plan editor, write her
// items again as they were: her day keeps its flag and its delays. A reduction of her day given
// from the editor (08:00 to 11:30, and she left at 13:00) changes it: the control's next cycles
// mark the reduced item done with its late arrival alone (the early departure of the old day
// gone), store no delay twice and leave every other day as it was.
TEST_F(PresenceOnMovementDaysTest, WhatTheControlConfirmedOutlivesThePlanningRunsAndMovementsOfItsDay) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_ENF_1", "E01"}, editor));
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE01\t16/12/2026 08:45\t0002\r\n"
                                           << "T1\tE01\t16/12/2026 13:00\t0003\r\n";
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    const auto confirmed = [&] { return StoredDone("E01") == 1 && Confronted() == 2; };
    RunUntil([&] { return confirmed() && StoredDelays() >= 2; });
    ASSERT_EQ(StoredDelays(), 2u);
    ASSERT_EQ(StoredDone("E01"), 1);
    const auto confirmedAgain = [&](size_t delays) {
        RunUntil([&] { return confirmed() && StoredDelays() == delays; });
        EXPECT_EQ(StoredDone("E01"), 1);
        EXPECT_EQ(Confronted(), 2);
        EXPECT_EQ(StoredDelays(), delays);
        EXPECT_EQ(dbmgrtest::TDirectDb(Database).Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1"),
                  1);
    };

    for (const QDate from : {QDate(), QDate(2026, 12, 14)}) {
        SCOPED_TRACE(from.isValid() ? "desde el 14/12" : "desde el primer día del plan");
        editor->Act_Editar->Execute();
        ASSERT_TRUE(editor->IsEditing());
        if (from.isValid()) {
            editor->edStartPlanifyReal->setDate(from);
        } else {
            ASSERT_EQ(editor->edStartPlanifyReal->date(), QDate(2026, 1, 1));
        }
        runner.Box(IDYES); // "Atención, este proceso eliminará los cambios manuales realizados..."
        editor->Act_Planify->Execute();
        ASSERT_EQ(Day(editor, "E01"), "08:00-15:00 T");
        EXPECT_FALSE(DoneOn(editor, "E01"));
        editor->Act_Save->Execute();
        ASSERT_FALSE(editor->IsEditing()) << Told();
        // The same day: nothing of it waits.
        EXPECT_EQ(StoredDone("E01"), 1);
        EXPECT_EQ(Confronted(), 2);
        confirmedAgain(2);
    }

    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TScheduleReduction*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        dialog->edEmployeeCode->setText("E01");
        emit dialog->edEmployeeCode->editingFinished();
        dialog->edFromDate->setDate(QDate(2026, 12, 16));
        dialog->edToDate->setDate(QDate(2026, 12, 16));
        dialog->edIncidence->setText("PD");
        emit dialog->edIncidence->editingFinished();
        dialog->edPercent->setText("50");
        dialog->butAceptar->click();
    });
    emit editor->lbReductionPost->linkActivated("#");
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_EQ(Day(editor, "E01"), "08:00-11:30 R");
    confirmedAgain(1);
    EXPECT_EQ(dbmgrtest::TDirectDb(Database).Number(
                  "SELECT COUNT(*) FROM RETRASOS_TB WHERE DESCRIPTION = 'Retraso: Control de presencia' AND "
                  "ROUND(DURATION * 86400) = 2700"),
              1);
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    const std::string told = Told();
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
}

// The control confirms E01's 16/12 (in at 08:20, out at 15:00: a late arrival of 20 minutes, her
// item done) and a delay of hers is entered by hand from the plan editor ("Añadir retraso"): her
// "Contadores anuales" count the 7 hours confirmed. The editor then gives her a vacation on that
// day ("Vacaciones de empleado", motivo PD): her item becomes vacation and is not done; the
// control's next cycle confronts her marks with it, which makes no delay, so that the control's
// late arrival goes and the delay entered by hand stays; her counters count no confirmed hour.
TEST_F(PresenceOnMovementDaysTest, AVacationOnAConfirmedDayIsNeitherDoneNorLateAndTheCountersFollow) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_ENF_1", "E01"}, editor));
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE01\t16/12/2026 08:20\t0002\r\n"
                                           << "T1\tE01\t16/12/2026 15:00\t0003\r\n";
    // The delays stored, "description|seconds" each, joined by ", ".
    const auto delays = [this] {
        return dbmgrtest::TDirectDb(Database).Text(
            "SELECT GROUP_CONCAT(DELAY, ', ') FROM (SELECT DESCRIPTION || '|' || "
            "CAST(ROUND(DURATION * 86400) AS INTEGER) AS DELAY FROM RETRASOS_TB ORDER BY ID)");
    };
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([&] { return StoredDone("E01") == 1 && Confronted() == 2 && StoredDelays() == 1; });
    ASSERT_EQ(StoredDone("E01"), 1);
    ASSERT_EQ(delays(), "Retraso: Control de presencia|1200");

    // A delay of hers entered by hand, from the plan's tree.
    editor->TreeView->setCurrentItem(Node(editor, "E01"));
    runner.Form([](TForm& form) {
        auto& dialog = dynamic_cast<TAddRetraso&>(form);
        dialog.edFromDate->setText("16/12/2026 11:00");
        dialog.edMotivo->setText("Médico");
        ASSERT_TRUE(dialog.butAceptar->isEnabled());
        dialog.butAceptar->click();
    });
    editor->Act_AddRetraso->Execute();
    ASSERT_EQ(delays(), "Retraso: Control de presencia|1200, Médico|900");

    // Her "Contadores anuales", from her box of the day in the employees' Gantt.
    const auto confirmedHours = [&] {
        ShowPage(editor, editor->tsGanttWorkers);
        ShowWeekOf(editor->WorkersGantt(), TFecha(EncodeDate(2026, 12, 16)));
        EXPECT_NE(PressBox(editor, Employees["E01"], TFecha(MorningOfTheDay())), nullptr);
        std::string hours = "?";
        runner.Form([&](TForm& form) {
            auto& window = dynamic_cast<TTasksCounter&>(form);
            auto* counters = window.tsYearCounters->findChild<TYearCounter*>();
            ASSERT_NE(counters, nullptr);
            for (int r = 1; r < counters->Grid->RowCount(); ++r)
                if (counters->Grid->Cells(1, r) == "Horas confirmadas") hours = counters->Grid->Cells(3, r);
            window.SetModalResult(mrCancel);
        });
        editor->Act_ShowTasks->Execute();
        ShowPage(editor, editor->tsProperties);
        return hours;
    };
    editor->Act_Refresh->Execute();
    ASSERT_TRUE(DoneOn(editor, "E01"));
    EXPECT_EQ(confirmedHours(), TDuration(7 * H).GetString(tfHours));

    ScriptHolidays("E01", QDate(2026, 12, 16), QDate(2026, 12, 16));
    emit editor->lbAddHolidays->linkActivated("#");
    EXPECT_EQ(runner.Pending(), 0u);
    ASSERT_EQ(Day(editor, "E01"), "08:00-15:00 V");
    EXPECT_FALSE(DoneOn(editor, "E01"));
    RunUntil([&] { return Confronted() == 2 && StoredDelays() == 1; });
    // A few cycles more.
    RunUntil([] { return false; }, 40);
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    EXPECT_EQ(StoredDone("E01"), 0);
    EXPECT_EQ(Confronted(), 2);
    EXPECT_EQ(delays(), "Médico|900");
    EXPECT_EQ(dbmgrtest::TDirectDb(Database).Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1"), 0);
    editor->Act_Refresh->Execute();
    EXPECT_EQ(confirmedHours(), TDuration(0).GetString(tfHours));
    const std::string told = Told();
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
}

// The control confirms the 16/12 of E03 and E04 by their marks, and of E05 (free on his schedule)
// by his; E01 has no marks that day. From the plan editor E03's leave is covered by E01 and E04's by
// E05 ("Baja de empleado con cobertura"): what each cover takes arrives not done. E01's cover stays
// not done through the control's cycles; E05's day changed, so his own marks confirm his cover at
// the next cycle. The absent ones' days are not done.
TEST_F(PresenceOnMovementDaysTest, ACoverIsConfirmedOnlyByTheCoveringEmployeesOwnPresence) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        OpenPlanned({"P_ENF_1", "P_ENF_3", "P_ENF_4", "E01", "E03", "E04", "E05"}, editor));
    ASSERT_EQ(Day(editor, "E01"), "08:00-15:00 T");
    ASSERT_EQ(Day(editor, "E05"), "08:00-15:00 H");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    {
        std::ofstream file(marks, std::ios::binary);
        file << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n";
        for (const char* code : {"E03", "E04", "E05"})
            file << "T1\t" << code << "\t16/12/2026 07:55\t0002\r\n"
                 << "T1\t" << code << "\t16/12/2026 15:05\t0003\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([&] { return Confronted() == 6; });
    for (const char* code : {"E03", "E04", "E05"})
        ASSERT_EQ(StoredDone(code), 1) << code;
    ASSERT_EQ(StoredDone("E01"), 0);

    const QDate day(2026, 12, 16);
    ScriptCoveredLeave("E03", "E01", day, day);
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    ScriptCoveredLeave("E04", "E05", day, day);
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(runner.Pending(), 0u);
    ASSERT_EQ(Day(editor, "E01"), "08:00-15:00 C");
    ASSERT_EQ(Day(editor, "E05"), "08:00-15:00 C");
    EXPECT_FALSE(DoneOn(editor, "E01"));
    EXPECT_EQ(StoredDone("E01"), 0);

    RunUntil([&] { return StoredDone("E05") == 1; });
    // A few cycles more.
    RunUntil([] { return false; }, 40);
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    EXPECT_EQ(StoredDone("E05"), 1);
    EXPECT_EQ(StoredDone("E01"), 0);
    for (const char* code : {"E03", "E04"})
        EXPECT_EQ(StoredDone(code), 0) << code;
    EXPECT_EQ(dbmgrtest::TDirectDb(Database).Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE DONE = 1"), 1);
    editor->Act_Refresh->Execute();
    EXPECT_FALSE(DoneOn(editor, "E01"));
    EXPECT_TRUE(DoneOn(editor, "E05"));
    const std::string told = Told();
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
}

// E06 works P_ENF_3 on 16/12 and E03, whose schedule is P_ENF_3's too, is free at those hours with
// no mark of that day; the control confirms E06's day by her marks (in at 08:20: a late arrival).
// E03's schedule box of the day is confirmed by hand in the plan editor ("Confirmar presencia",
// "Guardar"). E06's leave covered by E03 ("Baja de empleado con cobertura") whose plan the database
// refuses to store changes nothing: neither day, flag, delay nor confronted mark. Stored, E03's
// Cobertura of E06's post at his own box's hours arrives not done and stays so through the
// control's cycles, and E06's day, now her leave, neither done nor late. His marks of the day, read
// by the control, confirm his cover with the late arrival of its hours.
TEST_F(PresenceOnMovementDaysTest, ACoverOnScheduleTimeConfirmedByHandIsConfirmedByHisOwnMarksOnly) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_ENF_3", "E03", "E06"}, editor));
    ASSERT_EQ(Day(editor, "E06"), "08:00-15:00 T");
    ASSERT_EQ(Day(editor, "E03"), "08:00-15:00 H");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    const auto markFile = [&](const std::vector<const char*>& codes) {
        std::ofstream file(marks, std::ios::binary);
        file << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n";
        for (const char* code : codes)
            file << "T1\t" << code << "\t16/12/2026 08:20\t0002\r\n"
                 << "T1\t" << code << "\t16/12/2026 15:00\t0003\r\n";
    };
    // The delays stored, "code|description|seconds" each, joined by ", ".
    const auto delays = [this] {
        return dbmgrtest::TDirectDb(Database).Text(
            "SELECT GROUP_CONCAT(DELAY, ', ') FROM (SELECT E.CODEX || '|' || R.DESCRIPTION || '|' || "
            "CAST(ROUND(R.DURATION * 86400) AS INTEGER) AS DELAY FROM RETRASOS_TB R JOIN EMPLOYEES_TB E ON "
            "E.ID = R.ID_WORKER ORDER BY R.ID)");
    };
    markFile({"E06"});
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([&] { return StoredDone("E06") == 1 && StoredDelays() == 1; });
    ASSERT_EQ(delays(), "E06|Retraso: Control de presencia|1200");

    // His box of the day confirmed by hand.
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    ShowPage(editor, editor->tsGanttWorkers);
    ShowWeekOf(editor->WorkersGantt(), TFecha(MorningOfTheDay()));
    ASSERT_NE(PressBox(editor, Employees["E03"], TFecha(MorningOfTheDay())), nullptr);
    editor->GanttPopup->Popup(0, 0);
    editor->Act_SetPresence->Execute();
    editor->GanttPopup->Shown()->close();
    editor->Act_Save->Execute();
    ASSERT_FALSE(editor->IsEditing()) << Told();
    ASSERT_EQ(StoredDone("E03"), 2); // confirmed by hand

    // The cover whose plan the database refuses.
    const QDate day(2026, 12, 16);
    dbmgrtest::TDirectDb(Database).Exec(
        "CREATE TRIGGER REFUSE_PLAN BEFORE INSERT ON PLANNITEMS_TB BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    runner.Form([&](TForm& form) {
        auto* dialog = dynamic_cast<TEmployeeBaja*>(&form);
        ASSERT_NE(dialog, nullptr) << form.ClassName();
        for (auto [edit, text] : {std::pair{dialog->edEmployeeCode, "E06"}, {dialog->edEmployeeCode2, "E03"},
                                  {dialog->edIncidence, "PD"}}) {
            edit->setText(text);
            emit edit->editingFinished();
        }
        dialog->edFromDate->setDate(day);
        dialog->edToDate->setDate(day);
        dialog->butAceptar->click();
        EXPECT_EQ(dialog->ModalResult(), mrNone) << "the refusal ended the dialog";
        dialog->butCancelar->click();
    });
    runner.Box(IDOK);
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_NE(runner.Boxes().back().Text.find("disco lleno"), std::string::npos) << runner.Boxes().back().Text;
    dbmgrtest::TDirectDb(Database).Exec("DROP TRIGGER REFUSE_PLAN");
    EXPECT_EQ(Day(editor, "E03"), "08:00-15:00 H");
    EXPECT_EQ(Day(editor, "E06"), "08:00-15:00 T");
    EXPECT_EQ(StoredDone("E03"), 2);
    EXPECT_EQ(StoredDone("E06"), 1);
    EXPECT_EQ(Confronted(), 2);
    EXPECT_EQ(delays(), "E06|Retraso: Control de presencia|1200");
    ClearLog();
    MessagesMgr->PopMessages();

    ScriptCoveredLeave("E06", "E03", day, day);
    emit editor->lbEmployeeBajaCovered->linkActivated("#");
    EXPECT_EQ(runner.Pending(), 0u);
    ASSERT_EQ(Day(editor, "E03"), "08:00-15:00 C");
    ASSERT_EQ(Day(editor, "E06"), "08:00-15:00 B");
    EXPECT_FALSE(DoneOn(editor, "E03"));
    EXPECT_EQ(StoredDone("E03"), 0);
    EXPECT_EQ(StoredDone("E06"), 0);
    // Her marks confronted again with her leave: no delay of hers.
    RunUntil([&] { return Confronted() == 2 && StoredDelays() == 0; });
    // A few cycles more.
    RunUntil([] { return false; }, 40);
    EXPECT_EQ(StoredDone("E03"), 0);
    EXPECT_EQ(StoredDone("E06"), 0);
    EXPECT_EQ(delays(), "");

    // His marks of the day.
    markFile({"E06", "E03"});
    RunUntil([&] { return StoredDone("E03") == 1 && StoredDelays() == 1; });
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    EXPECT_EQ(StoredDone("E03"), 1);
    EXPECT_EQ(StoredDone("E06"), 0);
    EXPECT_EQ(delays(), "E03|Retraso: Control de presencia|1200");
    EXPECT_EQ(dbmgrtest::TDirectDb(Database).Text("SELECT ID_POST FROM RETRASOS_TB"),
              std::to_string(Posts["P_ENF_3"]));
    editor->Act_Refresh->Execute();
    EXPECT_TRUE(DoneOn(editor, "E03"));
    const std::string told = Told();
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
}

// E01 works her own post P_MAN on 16/12 from 08:00 to 10:00 and has free time until 15:00;
// P_MED needs a nurse from 11:00 to 13:00 and P_TAR from 13:00 to 15:00, which nobody covers. The
// control confirms her task from her marks (in at 08:00, out at 10:00). In one edit of the plan
// editor she is given P_MED's task ("Añadir tarea") and that box is confirmed by hand ("Confirmar
// presencia"), then "Guardar": the day changed, so the control redoes her task from her marks,
// and the new task, which her marks do not reach, stays confirmed by hand. A later edit gives her
// P_TAR's task as well: the confirmation stays through the control's cycles, in the database and
// in the editor.
class HandConfirmationTest : public PresenceOnMovementDaysTest {
protected:
    void MakeDatabase() override {
        StoreDecemberNurses({"P_MAN", "P_MED", "P_TAR"}, {{"E01", "P_MAN"}}, Posts, Employees,
                            {{"P_MAN", {8 * H, 2 * H}}, {"P_MED", {11 * H, 2 * H}}, {"P_TAR", {13 * H, 2 * H}}});
    }
    static TFecha At(int hour) { return TFecha(EncodeDateTime(2026, 12, 16, uint16_t(hour), 0, 0, 0)); }
    long long StoredDoneAt(int hour) const {
        return dbmgrtest::TDirectDb(Database).Number("SELECT DONE FROM PLANNITEMS_TB WHERE ID_WORKER = " +
                                                     std::to_string(Employees.at("E01")) +
                                                     " AND INICIO = " + std::to_string(At(hour).Value()));
    }
    bool DoneInEditor(TPlannEditor* editor, int hour) const {
        for (TBasicPoint* point : editor->WorkPlann()->GetWorker(Employees.at("E01"))->GetPoints())
            if (const TItemPlann* item = TItemPlann::Cast(point); item && point->GetInicio() == At(hour))
                return item->GetDone();
        return false;
    }
    // "Añadir tarea" on her box of that hour, the post's task chosen.
    void AddTask(TPlannEditor* editor, int hour, const std::string& post) {
        ASSERT_NE(PressBox(editor, Employees.at("E01"), At(hour)), nullptr) << Day(editor, "E01");
        editor->GanttPopup->Popup(0, 0);
        runner.Form([post](TForm& form) {
            auto& picker = dynamic_cast<TSelectPoint&>(form);
            int row = -1;
            for (int i = 0; i < picker.ListBox->count(); ++i)
                if (picker.ListBox->item(i)->text().endsWith(QString::fromStdString("[" + post + "]"))) row = i;
            std::string listed;
            for (int i = 0; i < picker.ListBox->count(); ++i)
                listed += picker.ListBox->item(i)->text().toStdString() + "\n";
            ASSERT_GE(row, 0) << post << " en:\n" << listed;
            picker.ListBox->setCurrentRow(row);
            picker.But_AceptarClick();
        });
        editor->Act_AddTask->Execute();
        editor->GanttPopup->Shown()->close();
        EXPECT_EQ(runner.Pending(), 0u);
    }
};

TEST_F(HandConfirmationTest, AConfirmationByHandOutlivesTheEditsAroundIt) {
    TPlannEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPlanned({"P_MAN", "P_MED", "P_TAR", "E01"}, editor));
    ASSERT_EQ(Day(editor, "E01"), "08:00-10:00 T 10:00-15:00 L");
    const std::string marks = TGlobalMgr::GetWorkingDir() + "marcas.txt";
    std::ofstream(marks, std::ios::binary) << "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\r\n"
                                           << "T1\tE01\t16/12/2026 08:00\t0002\r\n"
                                           << "T1\tE01\t16/12/2026 10:00\t0003\r\n";
    ASSERT_NO_FATAL_FAILURE(StartControl(marks));
    RunUntil([&] { return StoredDoneAt(8) == 1 && Confronted() == 2; });
    ASSERT_EQ(StoredDoneAt(8), 1);
    ASSERT_EQ(StoredDoneAt(10), 0);

    // One edit: the task of P_MED, confirmed by hand.
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    ShowPage(editor, editor->tsGanttWorkers);
    ShowWeekOf(editor->WorkersGantt(), At(0));
    ASSERT_NO_FATAL_FAILURE(AddTask(editor, 10, "P_MED"));
    ASSERT_EQ(Day(editor, "E01"), "08:00-10:00 T 10:00-11:00 L 11:00-13:00 T 13:00-15:00 L");
    ASSERT_NE(PressBox(editor, Employees.at("E01"), At(11)), nullptr);
    editor->GanttPopup->Popup(0, 0);
    editor->Act_SetPresence->Execute();
    editor->GanttPopup->Shown()->close();
    editor->Act_Save->Execute();
    ASSERT_FALSE(editor->IsEditing()) << Told();
    EXPECT_EQ(StoredDoneAt(11), 2);
    // The control redoes her task from her marks; the task confirmed by hand stays so.
    RunUntil([&] { return StoredDoneAt(8) == 1 && Confronted() == 2; });
    RunUntil([] { return false; }, 40); // a few cycles more
    EXPECT_EQ(StoredDoneAt(8), 1);
    EXPECT_EQ(StoredDoneAt(11), 2);
    EXPECT_EQ(Confronted(), 2);

    // A later edit: the task of P_TAR as well.
    editor->Act_Editar->Execute();
    ASSERT_TRUE(editor->IsEditing());
    EXPECT_TRUE(DoneInEditor(editor, 11));
    ASSERT_NO_FATAL_FAILURE(AddTask(editor, 13, "P_TAR"));
    ASSERT_EQ(Day(editor, "E01"), "08:00-10:00 T 10:00-11:00 L 11:00-13:00 T 13:00-15:00 T");
    editor->Act_Save->Execute();
    ASSERT_FALSE(editor->IsEditing()) << Told();
    RunUntil([&] { return StoredDoneAt(8) == 1 && Confronted() == 2; });
    RunUntil([] { return false; }, 40); // a few cycles more
    UnderOperationMgr->Stop(TPlannMgr::PresenceOperation);
    EXPECT_EQ(StoredDoneAt(8), 1);
    EXPECT_EQ(StoredDoneAt(11), 2);
    EXPECT_EQ(StoredDoneAt(13), 0);
    EXPECT_EQ(StoredDelays(), 0u);
    editor->Act_Refresh->Execute();
    EXPECT_TRUE(DoneInEditor(editor, 11));
    EXPECT_FALSE(DoneInEditor(editor, 13));
    const std::string told = Told();
    EXPECT_EQ(told.find("EXP"), std::string::npos) << told;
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
    const std::vector<std::string> log = ImportFile("MI_ImportWorkers", file);
    const std::string told = ::testing::PrintToString(log);
    for (const char* line : {"Línea 3 (E202): «Inicio empleo» no es una fecha válida: 31/02/2026",
                             "Importados 2 / 3  Empleados"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << " en " << told;
    for (const std::string& line : log)
        EXPECT_EQ(line.find("EXP"), std::string::npos) << line;
}

// "Configuración e importación de Presencias", minimised by the window manager while it runs,
// comes back at once: the main window it blocks is never left with no window in sight.
TEST_F(PresenceInProgramTest, TheMarksImportWindowMinimisedComesBackAtOnce) {
    OpenConnected();
    runner.Form([](TForm& form) {
        EXPECT_EQ(form.Caption(), "Configuración e importación de Presencias");
        EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        form.setWindowState(Qt::WindowMinimized);
        QApplication::processEvents();
        EXPECT_FALSE(form.isMinimized());
        EXPECT_TRUE(form.isVisible());
    });
    Click("miControlPresence");
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TImportBrowser"});
}

// "Configurar control de presencia" edits a value as the other grids do: a click on it opens it with
// its text selected, and what is typed replaces it; typing over the value of the row chosen starts
// the edit. Enter takes what is typed (the dialog stays open on it), "Aceptar" takes what is being
// typed before the dialog closes; both are in the file the control restarts from.
TEST_F(PresenceInProgramTest, ValuesTypedInThePresenceSettingsAreTakenByEnterAndAceptar) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    runner.Form([](TForm& form) {
        auto& editor = dynamic_cast<TEnviroment&>(form);
        TStringGrid* grid = InFront(editor);
        const auto open = [&editor]() { return OpenValue(editor); };
        // Grid row 3 is FREQUENCE (5min), row 5 TOLERANCIA (5min).
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(3 - 1, 1)).center());
        ASSERT_NE(open(), nullptr) << "a click opens the value";
        EXPECT_EQ(open()->selectedText().toStdString(), "5min");
        QTest::keyClicks(open(), "10min");
        QTest::keyClick(open(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.Rows()[1].Value, "10min");
        EXPECT_EQ(open(), nullptr);

        grid->SetRow(5);
        QTest::keyClick(open(), Qt::Key_Escape); // the row chosen, its editor left
        ASSERT_EQ(open(), nullptr);
        QTest::keyClicks(grid, "3");
        ASSERT_NE(open(), nullptr) << "typing starts the edit";
        QTest::keyClicks(open(), "min"); // the keys that follow go where the focus now is
        EXPECT_EQ(open()->text().toStdString(), "3min");
        editor.butAceptar->click();
    });
    Click("miConfiguracionPresence");
    GlobalMgr->SetFileEnv(EnvFile);
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "FREQUENCE"), "10min");
    EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA"), "3min");
}

// A value typed into "Configurar control de presencia" and left by Tab, Shift+Tab, a click on
// another value or a click on "Aceptar" is kept as Enter keeps it; a value opened and left as it
// was, and the other rows, keep theirs. All of it is in the file the control restarts from.
TEST_F(PresenceInProgramTest, ValuesTypedInThePresenceSettingsAreKeptHoweverTheyAreLeft) {
    Open();
    Connect();
    ASSERT_TRUE(ConnectionMgrC && ConnectionMgrC->IsConnected());
    enum class TLeave { Tab, ShiftTab, Click, Aceptar };
        // Grid rows: 2 ACTIVE (0), 3 FREQUENCE (5min), 4 FILENAME (empty), 5 TOLERANCIA (5min).
    const struct {
        int Row;
        const char* Typed;
        TLeave Leave;
        int Then; // the value clicked
    } cases[] = {
        {3, "10min", TLeave::Tab, 0},
        {5, "3min", TLeave::ShiftTab, 0},
        {4, "marcas.txt", TLeave::Click, 2},
        {3, "15min", TLeave::Aceptar, 0},
    };
    runner.Form([&](TForm& form) {
        auto& editor = dynamic_cast<TEnviroment&>(form);
        TStringGrid* grid = InFront(editor);
        const auto open = [&editor]() { return OpenValue(editor); };
        const auto click = [grid](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row - 1, 1)).center());
            QApplication::processEvents();
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Typed);
            click(c.Row);
            ASSERT_NE(open(), nullptr);
            QTest::keyClicks(open(), c.Typed);
            switch (c.Leave) {
            case TLeave::Tab: QTest::keyClick(open(), Qt::Key_Tab); break;
            case TLeave::ShiftTab: QTest::keyClick(open(), Qt::Key_Backtab, Qt::ShiftModifier); break;
            case TLeave::Click: click(c.Then); break;
            case TLeave::Aceptar: QTest::mouseClick(editor.butAceptar, Qt::LeftButton); return;
            }
            QApplication::processEvents();
            EXPECT_EQ(editor.Rows()[size_t(c.Row - 2)].Value, c.Typed);
        }
    });
    Click("miConfiguracionPresence");
    EXPECT_EQ(runner.Forms(), std::vector<std::string>{"TEnviroment"});
    GlobalMgr->SetFileEnv(EnvFile);
    const std::map<std::string, std::string> expected = {
        {"ACTIVE", "0"}, {"FREQUENCE", "15min"}, {"FILENAME", "marcas.txt"}, {"TOLERANCIA", "3min"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(GlobalMgr->GetValueEnv("CONTROL_PRESENCIA", key), value) << key;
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
