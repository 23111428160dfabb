// Another program on the program's database file. Rows another program stored (raw SQL on the
// file, as that program's save ends) are never overwritten: the employee editor's save over a
// row changed since it was read is refused in a box, and the browsers' "Refrescar datos" shows
// what the other program stored, as the plan editor's does for the plan. And a program that
// connects while another holds the database is refused and told why.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QApplication>
#include <QTest>

#include "Basicobjectmgrc.h"
#include "Connectionmgrc.h"
#include "Controlmgrsc.h"
#include "Dockablescontrol.h"
#include "Editproperties.h"
#include "Fbasicobjectedit.h"
#include "Frmlogs.h"
#include "Gridtable.h"
#include "Holdingprogram.h"
#include "Mainformtest.h"
#include "Plannertest.h"
#include "Messagesmgr.h"
#include "Tobjectsbrowser.h"
#include "Tseance.h"
#include "Worker.h"
#include "Workermgr.h"
#include "Workermgrc.h"

namespace {

class OtherProgramTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        InstallProgram();
        OpenConnected();
        Form->hide();
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        EXPECT_EQ(runner.Pending(), 0u) << "pasos del guion sin usar";
        RemoveProgramWiring();
        MainFormTest::TearDown();
    }
    // An employee stored and cached as an earlier session left him.
    int32_t Employee(const std::string& code) {
        auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        worker->SetFullName("Ana Pérez");
        EXPECT_TRUE(WorkerMgr->SaveObject(worker)) << MessagesMgr->PopMessages();
        WorkerMgr->RegisterObject(worker);
        return worker->GetRef();
    }
    // What another program's save leaves in the employee's row: a value and a later LASTCHANGE.
    void OtherProgramSets(int32_t id, const std::string& column, const std::string& value) {
        sqlite3* db = TDBConnection::OpenEngine(Database);
        const std::string sql =
            "UPDATE EMPLOYEES_TB SET " + column + " = '" + value +
            "', LASTCHANGE = LASTCHANGE + 1.0 / 86400000 WHERE ID = " + std::to_string(id);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    std::string Stored(int32_t id, const std::string& column) {
        sqlite3* db = TDBConnection::OpenEngine(Database);
        sqlite3_stmt* st = nullptr;
        std::string value;
        const std::string sql = "SELECT " + column + " FROM EMPLOYEES_TB WHERE ID = " + std::to_string(id);
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(st, 0))
                value = reinterpret_cast<const char*>(text);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return value;
    }
    // The browser's cell of the employee's row in the column.
    static std::string Cell(TObjectsBrowser& browser, const std::string& code, const std::string& column) {
        TGridTable* table = browser.iGetActiveTable();
        const int codes = table->GetIndiceCol("CODEX"), wanted = table->GetIndiceCol(column);
        for (unsigned row = 0; codes >= 0 && wanted >= 0 && row < table->GetNumFilas(); ++row)
            if (table->GetDato(row, static_cast<unsigned>(codes)) == code)
                return table->GetDato(row, static_cast<unsigned>(wanted));
        return "<" + code + " sin fila>";
    }
};

TEST_F(OtherProgramTest, AnEditorsSaveOverWhatAnotherProgramStoredIsRefusedAndTheRefreshShowsIt) {
    const int32_t e03 = Employee("E03"), e05 = Employee("E05");
    const std::string telephone = Stored(e05, "TELEFONO");
    auto* browser = qobject_cast<TObjectsBrowser*>(
        ControlMgrsC::Dockables()->ActiveForm(Act("Act_Workers"), bcEmpleado, 0));
    ASSERT_NE(browser, nullptr) << MessagesMgr->PopMessages();
    EXPECT_EQ(Cell(*browser, "E03", "DESCRIPTION"), "");

    // E05's editor is open while the other program stores E05 (its covered leave); the editor's
    // own change (the telephone) is refused, and the window stays with it.
    bool open = false;
    std::vector<std::string> told;
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        TEditProperties* pages = editor.Properties();
        OtherProgramSets(e05, "DESCRIPTION", "Cubre la baja de E03");
        const int row = pages->RowOf(TAutomaticObject::GetProperty(bcEmpleado, "TELEFONO"));
        ASSERT_GT(row, 0);
        editor.eMainGrid->SetRow(row);
        ASSERT_TRUE(pages->EditBox()->isVisible());
        pages->EditBox()->setText("600111222");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        editor.But_GrabarClick();
        open = TBasicEditor::IsLiving(&editor) && editor.IsEditing();
        told = BoxTexts();
        editor.But_CancelClick();
    });
    runner.Box(IDOK);
    runner.Box(IDNO); // leaving the editor: its change is not saved
    WorkerMgrC->EditObject(Form, e05, 4);
    EXPECT_TRUE(open);
    EXPECT_EQ(told, std::vector<std::string>{
                        "El objeto [Empleado,E05] ha sido modificado por otro usuario o programa "
                        "desde que se leyó: recárguelo (Refrescar datos) antes de grabar."});
    EXPECT_EQ(Stored(e05, "DESCRIPTION"), "Cubre la baja de E03");
    EXPECT_EQ(Stored(e05, "TELEFONO"), telephone);
    EXPECT_FALSE(WorkerMgrC->IsLocked(e05));

    // "Refrescar datos" shows both of the other program's changes.
    OtherProgramSets(e03, "DESCRIPTION", "De baja");
    browser->Act_Refresh->Execute();
    EXPECT_EQ(Cell(*browser, "E03", "DESCRIPTION"), "De baja");
    EXPECT_EQ(Cell(*browser, "E05", "DESCRIPTION"), "Cubre la baja de E03");

    // Read again, the editor's change is stored over the other program's, which it keeps.
    OnActiveEditor([&](TBasicObjectEdit& editor) {
        TEditProperties* pages = editor.Properties();
        editor.eMainGrid->SetRow(pages->RowOf(TAutomaticObject::GetProperty(bcEmpleado, "TELEFONO")));
        pages->EditBox()->setText("600111222");
        QTest::keyClick(pages->EditBox(), Qt::Key_Return);
        editor.But_GrabarClick();
    });
    WorkerMgrC->EditObject(Form, e05, 4);
    EXPECT_EQ(Stored(e05, "TELEFONO"), "600111222");
    EXPECT_EQ(Stored(e05, "DESCRIPTION"), "Cubre la baja de E03");
    EXPECT_EQ(runner.Boxes().size(), 2u);
}

TEST_F(OtherProgramTest, AProgramThatConnectsWhileAnotherHoldsTheDatabaseIsRefusedAndToldWhy) {
    Connect();
    ASSERT_FALSE(ConnectionMgrC->IsConnected());
    THoldingProgram other(Database);
    ASSERT_TRUE(other.Held());
    LogForm->RichEdit1->clear();
    Connect();
    EXPECT_FALSE(ConnectionMgrC->IsConnected());
    EXPECT_FALSE(ControlMgrsC::IsInitialised());
    EXPECT_EQ(Panel(0), " Conexión no establecida");
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ERR - La base de datos '" + Database + "' está abierta en otro programa (" +
                            other.Who() +
                            "). Sus bloqueos de edición no se ven desde aquí: cierre ese programa y vuelva a "
                            "conectarse."),
              lines.end())
        << ::testing::PrintToString(lines);

    // That program closed, the connection goes through.
    other.End();
    Connect();
    EXPECT_TRUE(ConnectionMgrC->IsConnected()) << ::testing::PrintToString(LogLines());
}

class OtherProgramPlanTest : public PlannerTest {};

TEST_F(OtherProgramPlanTest, ThePlanEditorsRefreshShowsThePlanAnotherProgramSaved) {
    StartOnScreen();
    Act("Act_MasterPlann")->Execute();
    TPlannEditor* plan = PlanEditor();
    ASSERT_NE(plan, nullptr);
    ClearLog();
    ShowPage(plan, plan->tsProperties);
    const int32_t id = plan->WorkPlann()->GetRef();
    const std::string shown = plan->lbDescriptionValue->text().toStdString();

    sqlite3* db = TDBConnection::OpenEngine(Database);
    const std::string sql =
        "UPDATE PLANN_TB SET DESCRIPTION = 'Plan del otro programa', LASTCHANGE = LASTCHANGE + "
        "1.0 / 86400000 WHERE ID = " +
        std::to_string(id);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(plan->lbDescriptionValue->text().toStdString(), shown);

    plan->Act_Refresh->Execute();
    EXPECT_EQ(plan->lbDescriptionValue->text().toStdString(), "Plan del otro programa");
    EXPECT_EQ(plan->WorkPlann()->GetDescription(), "Plan del otro programa");
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

} // namespace
