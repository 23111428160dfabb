// Import of objects from XML: matching by code, references by code, one transaction, progress
// and summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Underoperation.h"
#include "test_dbmgrsupport.h"

using namespace dbmgrtest;

namespace {

const std::string kPlural = GetClassAsStringToShowP(bcEmpleado);
const std::string kSingular = GetClassAsStringToShow(bcEmpleado);
const std::string kSummaryHead = "Importados ";

// A DATAPACKET whose first RECORD describes the columns.
std::string Packet(const std::vector<std::string>& records) {
    std::string xml =
        "<DATAPACKET><ROWDATA><RECORD CODEX=\"Código\" HOURS=\"Horas\" CALENDAR=\"Calendario\"/>";
    for (const std::string& r : records)
        xml += "<RECORD " + r + "/>";
    return xml + "</ROWDATA></DATAPACKET>";
}

class ImportTest : public TDbMgrTest {
protected:
    void SetUp() override {
        TDbMgrTest::SetUp();
        Calendars = std::make_unique<TPlainMgr<bcCalendario>>("TESTCALENDARS_TB");
        Simple = std::make_unique<TPlainMgr<bcObjetoAuxiliar>>("TESTSIMPLE_TB");
        AddPlain("TESTCALENDARS_TB", 21, "CAL-A");
        AddPlain("TESTSIMPLE_TB", 31, "PROF'1");
    }
    void TearDown() override {
        Mgr.reset();
        Simple.reset();
        Calendars.reset();
        TDbMgrTest::TearDown();
    }
    TWorkerMgr& Make() {
        Mgr = std::make_unique<TWorkerMgr>();
        MessagesMgr->PopMessages();
        return *Mgr;
    }
    std::string Column(const std::string& column, const std::string& code) {
        // Test-only SQL over known codes; an apostrophe is doubled.
        return Db->Text("SELECT " + column + " FROM TESTWORKERS_TB WHERE CODEX='" +
                        StringReplace(code, "'", "''", true) + "'");
    }

    std::unique_ptr<TPlainMgr<bcCalendario>> Calendars;
    std::unique_ptr<TPlainMgr<bcObjetoAuxiliar>> Simple;
    std::unique_ptr<TWorkerMgr> Mgr;
};

TEST_F(ImportTest, RefusesEmptyInput) {
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 0, Packet({"CODEX=\"A\""}), bsGenerico), 0);
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 1, "", bsGenerico), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Los datos para la importación son incorrectos",
                                                    "Los datos para la importación son incorrectos"}));
}

TEST_F(ImportTest, MatchesCodesResolvesReferencesAndReportsTheSummary) {
    AddWorker(7, "EXIST", 1, 1, 1.5); // active: cached by the import's load
    AddWorker(8, "INACT", 0, 1, 3.0); // inactive: updated from its row, and active again
    TWorkerMgr& mgr = Make();
    const std::string xml = Packet({
        "CODEX=\"EXIST\" DESCRIPTION=\"nueva\"",
        "CODEX=\"INACT\" HOURS=\"5\"",
        "CODEX=\"NEW'1\" CALENDAR=\"CAL-A\" PROFESSION=\"PROF'1\" NOTE=\"hola\"",
        "CODEX=\"NEW2\" CALENDAR=\"21\" PROFESSION=\"31\"",
    });

    EXPECT_EQ(mgr.ImportFromXML(nullptr, 4, xml, bsGenerico), 4);

    EXPECT_EQ(Count(WorkerTable), 4);
    EXPECT_EQ(Count(WorkerTable, "CODEX='Código'"), 0); // the description record is never imported
    // A stored code starts from its row: what the record lacks keeps its stored value, whether
    // the code was cached or not; an imported object is active.
    EXPECT_EQ(Column("ID", "EXIST"), "7");
    EXPECT_EQ(Column("DESCRIPTION", "EXIST"), "nueva");
    EXPECT_EQ(Column("HOURS", "EXIST"), "1.5");
    EXPECT_EQ(Column("ISMODEL", "EXIST"), "1");
    EXPECT_EQ(Column("ID", "INACT"), "8");
    EXPECT_EQ(Column("ACTIVITY", "INACT"), "1");
    EXPECT_EQ(Column("ISMODEL", "INACT"), "1");
    EXPECT_EQ(Column("HOURS", "INACT"), "5.0");
    // New codes take the next IDs; references arrive as codes (apostrophes included).
    EXPECT_EQ(Column("ID", "NEW'1"), "9");
    EXPECT_EQ(Column("CALENDAR", "NEW'1"), "21");
    EXPECT_EQ(Column("PROFESSION", "NEW'1"), "31");
    EXPECT_EQ(Db->Text("SELECT NOTE FROM TESTNOTES_TB WHERE ID=9"), "hola");
    EXPECT_EQ(Column("ID", "NEW2"), "10");
    // A reference given as the ID of a stored row names that row.
    EXPECT_EQ(Column("CALENDAR", "NEW2"), "21");
    EXPECT_EQ(Column("PROFESSION", "NEW2"), "31");
    EXPECT_EQ(mgr.ImportHookCalls, 4);

    // The cache keeps what it held, holding what is stored now.
    ASSERT_EQ(mgr.CacheSize(), 1u);
    EXPECT_EQ(static_cast<TBasicObject*>(mgr.TBasicObjectMgr::GetObjectA(7, false))->GetDescription(),
              "nueva");
    EXPECT_EQ(mgr.iGetLastID(), -10);
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0], "__ Importación de " + kPlural + " __");
    EXPECT_EQ(m[1], "\r\n" + kSingular + " \tEXIST");
    EXPECT_EQ(m[3], "\r\n" + kSingular + " \tNEW'1");
    EXPECT_EQ(m[5], std::string(30, '_'));
    EXPECT_EQ(m[6], kSummaryHead + "4 / 4  " + kPlural);
}

// Whatever an import stores or refuses, the objects the manager cached before stay cached, the
// same instances, alive: the client managers and the windows hold them. The object of a row the
// import wrote takes what the row holds now.
TEST_F(ImportTest, CachedObjectsStayTheSameInstancesWhetherTheImportStoresOrNot) {
    AddWorker(7, "E7", 1, 0, 1.5);
    AddWorker(9, "E9", 1, 0, 2.0);
    TWorkerMgr& mgr = Make();
    auto* e7 = static_cast<TWorker*>(mgr.GetObjectA(7, true));
    auto* e9 = static_cast<TWorker*>(mgr.GetObjectA(9, true));
    ASSERT_TRUE(e7 && e9);
    const TDateTime read = e7->GetLastChange();

    EXPECT_EQ(mgr.ImportFromXML(nullptr, 2,
                                Packet({"CODEX=\"E7\" HOURS=\"muchas\"", "CODEX=\"E9\" HOURS=\"x\""}),
                                bsGenerico),
              0);
    EXPECT_EQ(mgr.TBasicObjectMgr::GetObjectA(7, false), e7);
    EXPECT_EQ(mgr.TBasicObjectMgr::GetObjectA(9, false), e9);
    EXPECT_EQ(e7->GetHours(), 1.5);
    EXPECT_EQ(e9->GetHours(), 2.0);

    EXPECT_EQ(mgr.ImportFromXML(nullptr, 2, Packet({"CODEX=\"E7\" HOURS=\"4\"", "CODEX=\"E9\" HOURS=\"x\""}),
                                bsGenerico),
              1);
    EXPECT_EQ(mgr.TBasicObjectMgr::GetObjectA(7, false), e7);
    EXPECT_EQ(mgr.TBasicObjectMgr::GetObjectA(9, false), e9);
    EXPECT_EQ(e7->GetHours(), 4);
    EXPECT_GT(e7->GetLastChange().Val(), read.Val());
    EXPECT_EQ(e9->GetHours(), 2.0);
    // The next save of the refreshed object is not taken for a stale one.
    e7->SetHours(5);
    EXPECT_TRUE(mgr.SaveObject(e7)) << MessagesMgr->PopMessages();
    EXPECT_EQ(Column("HOURS", "E7"), "5.0");
}

// A reference that names no object (an unknown code, a number no row has, one too large for
// an ID, a text with a number in it) is refused as a value its property cannot hold: the line is
// told with the column and the value, and nothing of it is stored; the other lines are.
TEST_F(ImportTest, AReferenceThatNamesNoObjectRefusesItsLine) {
    AddWorker(7, "E1");
    Db->Exec("UPDATE TESTWORKERS_TB SET CALENDAR=21, PROFESSION=31, HOURS=1.5 WHERE ID=7");
    struct TCase {
        std::string attribute, value, told;
    } cases[] = {
        {"CALENDAR", "CAL-X", "«CALENDAR» no es un código de la lista de Calendarios: CAL-X"},
        {"CALENDAR", "99999999999", "«CALENDAR» no es un código de la lista de Calendarios: 99999999999"},
        {"CALENDAR", "12abc", "«CALENDAR» no es un código de la lista de Calendarios: 12abc"},
        {"CALENDAR", "99", "«CALENDAR» no es un código de la lista de Calendarios: 99"},
        {"CALENDAR", "-21", "«CALENDAR» no es un código de la lista de Calendarios: -21"},
        {"PROFESSION", "NOPE", "«PROFESSION» no es un código de la lista de Objectos auxiliares: NOPE"},
        {"PROFESSION", "-31", "«PROFESSION» no es un código de la lista de Objectos auxiliares: -31"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attribute + "=" + c.value);
        TWorkerMgr& mgr = Make();
        EXPECT_EQ(
            mgr.ImportFromXML(nullptr, 2,
                              Packet({"CODEX=\"E1\" HOURS=\"9\" " + c.attribute + "=\"" + c.value + "\"",
                                      "CODEX=\"E2\" CALENDAR=\"CAL-A\""}),
                              bsGenerico),
            1);
        const std::vector<std::string> m = Messages();
        EXPECT_TRUE(HasMessage(m, "Línea 2 (E1): " + c.told)) << ::testing::PrintToString(m);
        EXPECT_EQ(m.back(), kSummaryHead + "1 / 2  " + kPlural);
        EXPECT_EQ(Column("CALENDAR", "E1"), "21");
        EXPECT_EQ(Column("PROFESSION", "E1"), "31");
        EXPECT_EQ(Column("HOURS", "E1"), "1.5");
        EXPECT_EQ(Column("CALENDAR", "E2"), "21");
    }
    // An empty reference is no object.
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 1, Packet({"CODEX=\"E1\" CALENDAR=\"\""}), bsGenerico), 1);
    EXPECT_EQ(Column("CALENDAR", "E1"), "0");
}

TEST_F(ImportTest, ImportsOnlyTheCountedRecordsAfterTheFirst) {
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(
        mgr.ImportFromXML(nullptr, 2, Packet({"CODEX=\"A\"", "CODEX=\"B\"", "CODEX=\"C\""}), bsGenerico), 2);
    EXPECT_EQ(Count(WorkerTable), 2);
    EXPECT_EQ(Count(WorkerTable, "CODEX='C'"), 0);
    EXPECT_EQ(Messages().back(), kSummaryHead + "2 / 3  " + kPlural);
}

TEST_F(ImportTest, FailedRecordsAreSkippedAndLeaveNoRows) {
    TWorkerMgr& mgr = Make();
    const std::string xml = Packet({
        "CODEX=\"OK1\"",
        "CODEX=\"BAD\" NOTE=\"FAIL\"", // its note is written, then the save fails
        "CODEX=\"UNREAD\" HOURS=\"abc\"",
        "CODEX=\"WRAP\" ISMODEL=\"65543\"", // would be 7 in 16 bits
        "CODEX=\"RAISES\" NOTE=\"RAISE\"",  // its completion fails
        "CODEX=\"OK2\"",
    });
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 6, xml, bsGenerico), 2);
    EXPECT_EQ(Count(WorkerTable), 2);
    EXPECT_EQ(Count(WorkerTable, "CODEX IN ('BAD', 'UNREAD', 'WRAP', 'RAISES')"), 0);
    EXPECT_EQ(Count(NotesTable), 2);
    // A record not read is told by its line in the file (the header is line 1), its code and
    // its value, in plain words; a whole number as a typed one is refused.
    const std::vector<std::string> m = Messages();
    EXPECT_NE(std::find(m.begin(), m.end(), "Línea 4 (UNREAD): «HOURS» no es un número válido: abc"), m.end())
        << ::testing::PrintToString(m);
    EXPECT_NE(std::find(m.begin(), m.end(),
                        "Línea 5 (WRAP): El valor de \"ISMODEL\" debe ser un número entero sin letras ni "
                        "decimales, entre -32768 y 32767."),
              m.end())
        << ::testing::PrintToString(m);
    // A failure of the record's completion refuses it by its line too, and the import goes on.
    EXPECT_NE(std::find(m.begin(), m.end(), "Línea 6 (RAISES): sin memoria"), m.end())
        << ::testing::PrintToString(m);
    for (const std::string& text : m)
        EXPECT_EQ(text.rfind("EXP", 0), std::string::npos) << text;
    EXPECT_EQ(m.back(), kSummaryHead + "2 / 6  " + kPlural);
}

TEST_F(ImportTest, NothingSavedCommitsNothingAndStillSummarises) {
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 2,
                                Packet({"CODEX=\"X1\" NOTE=\"FAIL\"", "CODEX=\"X2\" NOTE=\"FAIL\""}),
                                bsGenerico),
              0);
    EXPECT_EQ(Count(WorkerTable), 0);
    EXPECT_EQ(Count(NotesTable), 0);
    const std::vector<std::string> m = Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2], std::string(30, '_'));
    EXPECT_EQ(m.back(), kSummaryHead + "0 / 2  " + kPlural);
}

// An identifier handed out is never handed out again: not after an import that stored nothing
// while a new object (a list's "Insertar", not saved yet) holds one, nor after a save that did
// not stay, nor after the manager is reset.
TEST_F(ImportTest, IdentifiersHandedOutAreNeverHandedOutAgain) {
    AddWorker(7, "E7");
    TWorkerMgr& mgr = Make();
    std::unique_ptr<TBasicObject> inserted(mgr.GetNewObject(bsGenerico, true));
    EXPECT_EQ(inserted->GetRef(), 8);
    // X1 is given 9 and its save fails; X2 is not read.
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 2, Packet({"CODEX=\"X1\" NOTE=\"FAIL\"", "CODEX=\"X2\" HOURS=\"x\""}),
                                bsGenerico),
              0);
    std::unique_ptr<TBasicObject> next(mgr.GetNewObject(bsGenerico, true));
    EXPECT_EQ(next->GetRef(), 10);

    // A save rolled back keeps its identifier for the object that holds it, and for it alone.
    next->SetCode("N10");
    static_cast<TWorker*>(next.get())->m_Note = "FAIL";
    EXPECT_FALSE(mgr.SaveObject(next.get()));
    EXPECT_EQ(next->GetRef(), 10);
    mgr.Reset();
    std::unique_ptr<TBasicObject> after(mgr.GetNewObject(bsGenerico, true));
    EXPECT_EQ(after->GetRef(), 11);

    // The held objects store under their own identifiers.
    for (TBasicObject* object : {inserted.get(), next.get()}) {
        object->SetCode("H" + std::to_string(object->GetRef()));
        static_cast<TWorker*>(object)->m_Note.clear();
        EXPECT_TRUE(mgr.SaveObject(object)) << object->GetRef();
    }
    EXPECT_EQ(Db->Text("SELECT GROUP_CONCAT(ID) FROM (SELECT ID FROM TESTWORKERS_TB ORDER BY ID)"), "7,8,10");
}

TEST_F(ImportTest, TheFirstRecordMustBeAHeader) {
    const std::string records = "<RECORD CODEX=\"A\"/><RECORD CODEX=\"B\"/>";
    // Both headers the import knows: the table export's columns and the properties' labels.
    for (const std::string& header : {std::string("<RECORD COLNAME0=\"CODEX\" COLTYPE0=\"14\" COLDISPLAY0=\"Código\"/>"),
                                      std::string("<RECORD CODEX=\"Código\" HOURS=\"Horas\"/>"),
                                      std::string("<RECORD/>")}) {
        SCOPED_TRACE(header);
        Db->Exec(std::string("DELETE FROM ") + WorkerTable);
        TWorkerMgr& mgr = Make();
        EXPECT_EQ(mgr.ImportFromXML(nullptr, 2, "<DATAPACKET><ROWDATA>" + header + records + "</ROWDATA></DATAPACKET>",
                                    bsGenerico),
                  2);
        EXPECT_EQ(Count(WorkerTable), 2);
    }
    // Without it, nothing is imported and the user is told.
    Db->Exec(std::string("DELETE FROM ") + WorkerTable);
    TWorkerMgr& mgr = Make();
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 1, "<DATAPACKET><ROWDATA>" + records + "</ROWDATA></DATAPACKET>", bsGenerico),
              0);
    EXPECT_EQ(Count(WorkerTable), 0);
    const std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), "EXP - TBasicObjectMgrS::ImportFromXML()\r\n"
                        "Falta la cabecera: el primer registro de la importación es un dato (CODEX=\"A\")");
}

TEST_F(ImportTest, InterruptedImportStoresNothing) {
    struct TCase {
        unsigned count;
        std::string xml;
    } cases[] = {
        {3, Packet({"CODEX=\"A\"", "CODEX=\"B\""})}, // fewer records than the count
        {1, "<DATAPACKET><ROWDATA><RECORD/><RECORD CODEX=\"A\"></DATAPACKET>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.xml);
        TWorkerMgr& mgr = Make();
        EXPECT_EQ(mgr.ImportFromXML(nullptr, c.count, c.xml, bsGenerico), 0);
        EXPECT_EQ(Count(WorkerTable), 0);
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m.back().rfind("EXP - TBasicObjectMgrS::ImportFromXML()\r\n", 0), 0u) << m.back();
        for (const std::string& text : m)
            EXPECT_NE(text.rfind(kSummaryHead, 0), 0u) << text;
        EXPECT_EQ(ConnectionMgr->GetCountConnections(1), 0);
    }
}

TEST_F(ImportTest, ReportsPhasesAndProgressToTheOperation) {
    TWorkerMgr& mgr = Make();
    TUnderOperation operation(true); // never started: it only carries the progress
    EXPECT_EQ(
        mgr.ImportFromXML(&operation, 3, Packet({"CODEX=\"A\"", "CODEX=\"B\"", "CODEX=\"C\""}), bsGenerico),
        3);
    const TOperationProgress* progress = operation.GetProgress();
    EXPECT_EQ(progress->GetDescription(), "Importación");
    EXPECT_EQ(progress->GetActualPhase(), "Finalizando importación");
    EXPECT_EQ(progress->GetTotalCount(), 3);
    EXPECT_EQ(progress->GetActualCount(), 3);
    EXPECT_EQ(progress->GetProgress(), 100);
}

TEST_F(ImportTest, AnImportNeverBreaksADeclaredForeignKey) {
    AddKeyedTable();
    TKeyedWorkerMgr mgr;
    MessagesMgr->PopMessages();
    // A calendar found by its code, and none (stored as NULL).
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 2,
                                Packet({"CODEX=\"K1\" CALENDAR=\"CAL-A\"", "CODEX=\"K2\" CALENDAR=\"\""}),
                                bsGenerico),
              2);
    EXPECT_EQ(Count(KeyedTable, "CODEX='K1' AND CALENDAR=21"), 1);
    EXPECT_EQ(Count(KeyedTable, "CODEX='K2' AND CALENDAR IS NULL"), 1);
    MessagesMgr->PopMessages();

    // A number that no calendar's row has never reaches the key: its line is refused, the rest
    // is stored.
    EXPECT_EQ(
        mgr.ImportFromXML(nullptr, 2, Packet({"CODEX=\"K3\"", "CODEX=\"K1\" CALENDAR=\"99\""}), bsGenerico),
        1);
    EXPECT_EQ(Count(KeyedTable), 3);
    EXPECT_EQ(Count(KeyedTable, "CODEX='K1' AND CALENDAR=21"), 1);
    EXPECT_TRUE(
        HasMessage(Messages(), "Línea 3 (K1): «CALENDAR» no es un código de la lista de Calendarios: 99"));
}

} // namespace
