// The employee manager over a database made by the model start-up: new employees, storage,
// classification, import, expansion for a run and the plan services' edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Activity.h"
#include "Activitymgr.h"
#include "Calendarmgr.h"
#include "Seqschedulemgr.h"
#include "Workermgr.h"
#include "Xmlstream.h"
#include "test_clasifysupport.h"
#include "test_storesupport.h"
#include "test_workersupport.h"

namespace {

using workertest::At;
using workertest::Day;
using workertest::Entry;

// Substring search, used where a message carries other text around the part of interest or where
// other messages may stand in the list. Tests that care about the exact wording or the exact
// number of messages compare whole strings or the whole list instead.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
    for (const std::string& m : messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

// Each test gets a started model with one saved post, "P40", whose profession is m_Profession, and
// an empty message list. The helpers split into those that change the cached employee through
// WorkerMgr and Column, which reads the table, so a test can compare memory with storage.
class WorkerMgrTest : public clasifytest::ClasifyDbTest {
protected:
    // The order matters: the base prepares the database, StartUp makes the managers over it, and
    // only then can a post be made. A fatal assertion here ends SetUp, and the test body is then
    // not run, so tests use WorkerMgr without checking it.
    void SetUp() override {
        ClasifyDbTest::SetUp();
        ASSERT_TRUE(StartUp());
        ASSERT_NE(WorkerMgr, nullptr);
        // The lowest ID present is taken rather than a fixed number, so that the profession refers
        // to a row the start-up really made.
        m_Profession = static_cast<int32_t>(Db->Number("SELECT MIN(ID) FROM SIMPLEOBJECTS_TB"));
        ASSERT_NE(ActivityMgr, nullptr);
        auto* post = static_cast<TActivity*>(ActivityMgr->GetNewObject(bsGenerico, true));
        post->SetCode("P40");
        post->SetProfessions(TSmartRef(m_Profession));
        // Saving puts the post in the database and registering puts it in the manager's cache. The
        // tests refer to it in both ways: by its reference in m_Post and, in imports, by its code
        // "P40".
        ASSERT_TRUE(ActivityMgr->SaveObject(post));
        ASSERT_TRUE(ActivityMgr->RegisterObject(post));
        m_Post = post->GetRef();
        // Drops whatever the start-up and the post's save have said. Several tests compare the
        // complete message list, and a leftover would make them fail.
        MessagesMgr->PopMessages();
    }
    // The view dates are static, so they outlive the fixture: without putting them back, the
    // January view set by the movement test would still be there for the next test in the same
    // process. The managers are shut down before the base takes down the database they work on,
    // the reverse of SetUp.
    void TearDown() override {
        RutinasFecha::StartViewDate = m_ViewStart;
        RutinasFecha::EndViewDate = m_ViewEnd;
        ShutDown();
        ClasifyDbTest::TearDown();
    }

    // A stored and cached employee of 2006 on the default sequence "HL-V" (Monday to Friday,
    // 09:00-18:00) and the default calendar.
    TWorker* Stored(const std::string& code) {
        // The object is held by a plain pointer because it is registered below and the manager's
        // cache then keeps it. Tests that do not register a new employee hold him in a unique_ptr
        // instead.
        auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
        worker->SetCode(code);
        // The last argument is the schedule's reference; 1 is the one that the import test finds
        // for the code "HL-V".
        TPlanifyRest contract = Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1);
        // AddCycle is handed the address of a local that dies when this function returns, so the
        // employee has to keep a copy and the entry can be reused or dropped by the caller.
        worker->AddCycle(&contract, nullptr, false);
        // EXPECT is used because the ASSERT macros return nothing and so cannot stand in a
        // function with a result. A failed save is reported, but the pointer is still returned.
        EXPECT_TRUE(WorkerMgr->SaveObject(worker));
        EXPECT_TRUE(WorkerMgr->RegisterObject(worker));
        return worker;
    }
    // A stored employee "Eva Ruiz" of the profession, whose 2006 contract is on the test's post;
    // null when he could not be saved.
    TWorker* OnThePost(const std::string& code) {
        // Stored has already saved and registered the employee, so what follows edits the cached
        // object and the last SaveObject updates his existing row.
        TWorker* worker = Stored(code);
        worker->SetFullName("Eva Ruiz");
        worker->SetProfessions(TSmartRef(m_Profession));
        TPlanifyRest own = Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1);
        own.SetActivity(m_Post);
        // The contract that Stored gave him covers the same days without a post. It has to go
        // first, or he would hold two contracts for 2006.
        worker->ResetCycles();
        worker->AddCycle(&own, nullptr, false);
        return WorkerMgr->SaveObject(worker) ? worker : nullptr;
    }
    // Reads the table directly, past the manager's cache, which is what lets a test tell a stored
    // change from one made only in memory. The column name goes into the SQL as it is, so it must
    // be a literal of the test.
    std::string Column(const std::string& column, int32_t id) {
        return Db->Text("SELECT " + column + " FROM EMPLOYEES_TB WHERE ID = " + std::to_string(id));
    }
    // The length is in seconds, so 3600 from 09:00 ends at 10:00. All incidences of these tests
    // share the same incidence reference, 1, and differ only in start and length.
    static TCyclePoint Incidence(TFecha start, int64_t seconds) {
        TCyclePoint point(start, tpIncidencia, TDuration(seconds));
        point.SetIncidence(1);
        return point;
    }

    // As a member, it is built with the fixture, before SetUp runs, and destroyed after TearDown.
    FixedClock m_Clock{EncodeDateTime(2006, 3, 15, 10, 0, 0, 0)};
    int32_t m_Post = 0;
    // These initialisers run when the fixture is constructed, before any test body can move the
    // view, so they hold the values that TearDown has to put back.
    TFecha m_ViewStart = RutinasFecha::StartViewDate;
    TFecha m_ViewEnd = RutinasFecha::EndViewDate;
    int32_t m_Profession = 0;
};

TEST_F(WorkerMgrTest, NewEmployeesAreStoredWithTheirListsAndAnEmptyCalendarAsNull) {
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msWorker), WorkerMgr);
    auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
    // This employee is saved but never registered, so the test owns him and must free him. That he
    // stays out of the cache is also what makes the later read by ID build a second object.
    std::unique_ptr<TWorker> owned(worker);
    EXPECT_EQ(worker->GetCalendar(), CalendarMgr->GetDefaultObject());
    EXPECT_GT(worker->GetCalendar(), 0);
    EXPECT_EQ(worker->GetSueldo().GetValue(), 850.0);
    EXPECT_EQ(worker->GetSueldo().GetUnity(), TBasicObjectMgr::m_UnityMoney.GetRef());
    // The default code is built from the reference, so a new employee already has a reference
    // before his first save.
    EXPECT_EQ(worker->GetCode(), "Empleado_" + std::to_string(worker->GetRef()));

    TPlanifyRest contract = Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1);
    worker->AddCycle(&contract, nullptr, false);
    TCyclePoint incidence = Incidence(At(2006, 4, 3, 9), 3600);
    worker->AddIncidence(static_cast<TCyclePoint*>(incidence.Instance()));
    static_cast<THoursRest*>(worker->GetYearHours())->SetMinHours(1400.0);
    // Zero stands for no calendar. It has to reach the table as NULL, since a stored 0 would be a
    // reference to a calendar row that does not exist; the typeof query below tells the two apart,
    // where reading the value as a number might not.
    worker->SetCalendar(0);
    ASSERT_TRUE(WorkerMgr->SaveObject(worker));
    const int32_t id = worker->GetRef();
    EXPECT_EQ(Db->Text("SELECT typeof(CALENDAR) FROM EMPLOYEES_TB WHERE ID = " + std::to_string(id)), "null");
    // SQLite gives one row for each broken reference, so an empty text means that the saved
    // employee points at nothing missing.
    EXPECT_EQ(Db->Text("PRAGMA foreign_key_check"), "");
    // Only the minimum was set by the test. The other values are those a new employee comes with,
    // and they show that changing one limit keeps the rest.
    EXPECT_EQ(Column("HOURSRESTRICTIONS", id), "TYPE=2||ACTIVE=1||MINHOURS=1400||MAXHOURS=1800||MAXEXTRAHOURS=40");
    // Saved under the node of employees, not under node 27.
    EXPECT_EQ(StoredMembers(bcEmpleado), std::vector<std::string>{"14:" + std::to_string(id)});
    EXPECT_TRUE(StoredMembers(TWorkerMgr::UnclasifiedNode).empty());

    TWorker* read = static_cast<TWorker*>(WorkerMgr->GetObjectA(id, false));
    ASSERT_NE(read, nullptr);
    // Without this check the comparisons below could compare the employee with himself. A
    // different object proves that the values came back from the database.
    ASSERT_NE(read, worker);
    EXPECT_EQ(read->GetCalendar(), 0);
    EXPECT_EQ(read->GetRestrictions(), worker->GetRestrictions());
    EXPECT_EQ(read->GetIncidences(), worker->GetIncidences());
    EXPECT_EQ(static_cast<THoursRest*>(read->GetYearHours())->GetMinHours(), 1400.0);
}

TEST_F(WorkerMgrTest, AnEmployeeThatNoNodeHoldsGoesUnderNode27) {
    dbmgrtest::TRecordingClasify recording;
    // The recorder takes the place of the classification manager and notes each request without
    // putting the employee in a node. After the first request the save therefore still finds him
    // nowhere, which is the case that leads to node 27.
    TBasicObjectMgrS::SetClasifyService(&recording);
    auto* worker = static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true));
    std::unique_ptr<TWorker> owned(worker);
    EXPECT_TRUE(WorkerMgr->SaveObject(worker));
    // One held in some node is left alone.
    AddMember(30, bcEmpleado, worker->GetRef());
    // The second save makes one request only, because AddMember has put him in node 30 meanwhile.
    // With the two of the first save, under bcEmpleado and then under node 27, that gives the
    // three entries checked below.
    EXPECT_TRUE(WorkerMgr->SaveObject(worker));
    // The recorder is a local, so the real manager must be back before this function ends. It is
    // done ahead of the ASSERT, which would leave the function early on failure and keep the
    // service pointing at a dead object.
    TBasicObjectMgrS::SetClasifyService(ClasifyMgr);
    ASSERT_EQ(recording.Clasified.size(), 3u);
    EXPECT_EQ(recording.Clasified[0].Node, bcEmpleado);
    EXPECT_EQ(recording.Clasified[1].Node, TWorkerMgr::UnclasifiedNode);
    EXPECT_EQ(recording.Clasified[1].ID, worker->GetRef());
    EXPECT_EQ(recording.Clasified[2].Node, bcEmpleado);
}

TEST_F(WorkerMgrTest, TheImportReadsStructureScheduleAndPost) {
    // The structure the records name by STRUCT. It must be saved and registered before the import,
    // which finds it by its code "URG".
    auto* node = static_cast<TClasifyNode*>(ClasifyMgr->GetNewObject(bsGenerico, true));
    node->SetOwner(bcEmpleado);
    node->SetCode("URG");
    ASSERT_TRUE(ClasifyMgr->SaveObject(node));
    ASSERT_TRUE(ClasifyMgr->RegisterObject(node));
    // The leading space separates these attributes from the ones each record puts in front of
    // them.
    const std::string contract = R"( INITWORK="01/01/2006" ENDWORK="31/12/2006")";
    const std::string xml = storetest::ImportDocument({
        R"(CODEX="E1" STRUCT="URG" SCHEDULE="HL-V" POST="P40")" + contract,
        R"(CODEX="E2" SCHEDULE="HL-V" POST="")" + contract,
        R"(CODEX="E3")" + contract,
        // A code that names nothing refuses its line: the employee is not stored and his
        // structure is not recorded.
        R"(CODEX="E4" STRUCT="URG" SCHEDULE="NADA")" + contract,
        R"(CODEX="E5" STRUCT="NADA" SCHEDULE="HL-V")" + contract,
        R"(CODEX="E6" STRUCT="URG" SCHEDULE="HL-V" POST="P99")" + contract,
    });
    // Six records are offered and three stored: a refused line does not stop the ones after it
    // from being read.
    EXPECT_EQ(WorkerMgr->ImportFromXML(nullptr, 6, xml, bsGenerico), 3);
    const std::vector<std::string> messages = workertest::Messages();
    EXPECT_TRUE(Has(messages, "El empleado no está asociado a ninguna estructura"));
    EXPECT_TRUE(Has(messages, "El empleado no tiene restricciones de contrato"));
    for (const char* told : {"Línea 5 (E4): «SCHEDULE» no es un código de la lista de Horarios: NADA",
                             "Línea 6 (E5): «STRUCT» no es un código de la lista de Clasificaciones: NADA",
                             "Línea 7 (E6): «POST» no es un código de la lista de Plazas: P99"})
        EXPECT_TRUE(std::find(messages.begin(), messages.end(), told) != messages.end())
            << told << "\n"
            << ::testing::PrintToString(messages);

    auto employee = [](const std::string& code) { return static_cast<TWorker*>(WorkerMgr->GetObjectS(code, false)); };
    TWorker* e1 = employee("E1");
    TWorker* e2 = employee("E2");
    TWorker* e3 = employee("E3");
    ASSERT_TRUE(e1 && e2 && e3);
    // A refused record must not leave a half-made employee in the manager either, so the lookup by
    // code has to give null.
    for (const char* refused : {"E4", "E5", "E6"})
        EXPECT_EQ(employee(refused), nullptr) << refused;
    ASSERT_EQ(e1->GetCyclePointsMgr()->Count(), 1);
    const TPlanifyRest* r = TPlanifyRest::Cast(e1->GetCyclePointsMgr()->GetPoint(0));
    EXPECT_EQ(r->GetRestType(), rtContrato);
    EXPECT_EQ(r->GetInicio(), Day(2006, 1, 1));
    EXPECT_EQ(r->GetEndDate(), Day(2006, 12, 31));
    // The duration runs from the first day to the last without counting the last: 1 January to 31
    // December 2006 are 365 days, and the value is 364 times 86400, or 31449600 seconds.
    // GetEndDate still gives 31 December.
    EXPECT_EQ(r->GetDurationValue(), 364 * 86400);
    EXPECT_EQ(r->GetSchedule(), 1);
    EXPECT_EQ(r->GetActivity(), m_Post);
    // The record of E1 names no profession. He gets that of the post "P40".
    EXPECT_EQ(e1->GetProfessions().Value(), m_Profession);
    const TPlanifyRest* r2 = TPlanifyRest::Cast(e2->GetCyclePointsMgr()->GetPoint(0));
    // An empty POST is accepted as no post and stored as 0, unlike "P99" above, which names
    // something that cannot be found and refuses the line.
    EXPECT_EQ(r2->GetActivity(), 0);
    EXPECT_EQ(r2->GetSchedule(), 1);
    // Employment dates alone make no contract row: E3 has both dates but neither schedule nor
    // post. An employee without rows gives a single space here, not an empty text.
    EXPECT_EQ(e3->GetRestrictions(), " ");

    const std::string id1 = "14:" + std::to_string(e1->GetRef());
    // Only E1 is under "URG", though E4 and E6 name it as well, since they were refused for
    // another column. All three stored employees are under bcEmpleado, and that is enough to keep
    // E2 and E3, who have no structure, out of node 27.
    EXPECT_EQ(StoredMembers(node->GetRef()), std::vector<std::string>{id1});
    EXPECT_EQ(StoredMembers(bcEmpleado).size(), 3u);
    EXPECT_TRUE(StoredMembers(TWorkerMgr::UnclasifiedNode).empty());
}

// A record's contract columns replace the contract rows they describe, those that share a day
// with his employment, by one row over all of it; his movements, his agreement and a contract row
// of another year stay, through a second import of the same record and one without those columns.
TEST_F(WorkerMgrTest, AnImportReplacesTheContractRowsOfItsRecordAndKeepsTheMovements) {
    TWorker* worker = Stored("E7");
    // Removes the 2006 contract made by Stored, so that the rows below are the only ones he has.
    worker->ResetCycles();
    struct TRow {
        TRestrictionType Kind;
        TFecha Start, End;
    };
    // The two half-year contracts of 2006 are the ones to be merged into one. The 2005 contract
    // touches no day of the imported employment, and the other kinds share days with it but are
    // not contracts, so all of these must survive.
    const TRow rows[] = {
        {rtContrato, Day(2005, 1, 1), Day(2005, 12, 31)},
        {rtContrato, Day(2006, 1, 1), Day(2006, 6, 30)},
        {rtContrato, Day(2006, 7, 1), Day(2006, 12, 31)},
        {rtVacaciones, Day(2006, 3, 6), Day(2006, 3, 10)},
        {rtBaja, Day(2006, 4, 3), Day(2006, 4, 7)},
        {rtCobertura, Day(2006, 5, 8), Day(2006, 5, 12)},
        {rtPacto, Day(2006, 9, 4), Day(2006, 9, 8)},
        {rtCambioPlaza, Day(2006, 10, 2), Day(2006, 10, 6)},
        {rtReduccion, Day(2006, 11, 6), Day(2006, 11, 10)},
    };
    for (const TRow& row : rows) {
        TPlanifyRest entry = Entry(row.Kind, row.Start, row.End, 1);
        worker->AddCycle(&entry, nullptr, false);
    }
    ASSERT_TRUE(WorkerMgr->SaveObject(worker));
    const int32_t id = worker->GetRef();
    // The rows stored, as the database holds them: kind, days and, for a contract row, its post.
    auto stored = [this, id] {
        // A separate employee is filled from the column's text, so the rows listed are the stored
        // ones even if the cached employee were to differ. Being a local, he goes away with each
        // call.
        TWorker read;
        read.SetRestrictions(Column("RESTRICTIONS", id));
        std::vector<std::string> texts;
        for (const TBasicPoint* point : read.GetCyclePoints()) {
            const TPlanifyRest* row = TPlanifyRest::Cast(point);
            std::string text = row->GetRestTypeStr() + " " + row->GetInitWorkRest().ToString("dd/mm/yyyy") +
                               "-" + row->GetEndWork().ToString("dd/mm/yyyy");
            // Only contract rows show their post, as this is what the SCHEDULE and POST columns
            // rewrite: " P40" for the test's post and " -" for any other value, including none.
            if (row->GetRestType() == rtContrato) text += row->GetActivity() == m_Post ? " P40" : " -";
            texts.push_back(text);
        }
        return texts;
    };
    // In the order of their starts.
    const std::vector<std::string> yearOnP40 = {
        "Contrato 01/01/2005-31/12/2005 -",   "Contrato 01/01/2006-31/12/2006 P40",
        "Vacaciones 06/03/2006-10/03/2006",   "Baja 03/04/2006-07/04/2006",
        "Cobertura 08/05/2006-12/05/2006",    "Pacto 04/09/2006-08/09/2006",
        "Cambio plaza 02/10/2006-06/10/2006", "Reducción 06/11/2006-10/11/2006"};
    // One import and the rows expected after it. The steps work on the same employee in turn, so
    // each list depends on the steps before it and their order cannot be changed.
    struct TStep {
        const char* Record;
        std::vector<std::string> Rows;
    };
    // In the last step the year's contract shares the days from 1 July on with the new employment,
    // so it is replaced as a whole, not shortened: nothing is left for January to June. The new
    // row has no post because the record names none, and it moves behind the May row because the
    // list follows the starts. The movements before July stay although they now lie outside the
    // employment.
    const TStep steps[] = {
        {R"(CODEX="E7" DNI="1" INITWORK="01/01/2006" ENDWORK="31/12/2006" SCHEDULE="HL-V" POST="P40")",
         yearOnP40},
        // The same line again: still one contract row in 2006.
        {R"(CODEX="E7" DNI="1" INITWORK="01/01/2006" ENDWORK="31/12/2006" SCHEDULE="HL-V" POST="P40")",
         yearOnP40},
        // Without the contract's columns, the rows stay.
        {R"(CODEX="E7" DNI="2")", yearOnP40},
        // A shorter employment: its one row in place of the year's.
        {R"(CODEX="E7" INITWORK="01/07/2006" ENDWORK="31/12/2006" SCHEDULE="HL-V")",
         {"Contrato 01/01/2005-31/12/2005 -", "Vacaciones 06/03/2006-10/03/2006",
          "Baja 03/04/2006-07/04/2006", "Cobertura 08/05/2006-12/05/2006", "Contrato 01/07/2006-31/12/2006 -",
          "Pacto 04/09/2006-08/09/2006", "Cambio plaza 02/10/2006-06/10/2006",
          "Reducción 06/11/2006-10/11/2006"}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Record);
        // An ASSERT, because the later steps would compare against rows this import should have
        // left. The trace above names the record in any failure.
        ASSERT_EQ(WorkerMgr->ImportFromXML(nullptr, 1, storetest::ImportDocument({step.Record}), bsGenerico),
                  1)
            << ::testing::PrintToString(workertest::Messages());
        EXPECT_EQ(stored(), step.Rows);
        // The cached employee is what is stored.
        EXPECT_EQ(worker->GetRestrictions(), Column("RESTRICTIONS", id));
    }
    // The last record names no post, yet the profession he got from "P40" in the earlier steps is
    // kept.
    EXPECT_EQ(worker->GetProfessions().Value(), m_Profession);
}

// A text longer than its column takes (a code, a DNI) refuses its line by its line and column
// before anything else is said of an employee that is never stored; the other lines are stored.
TEST_F(WorkerMgrTest, ATextLongerThanItsColumnRefusesItsLineFirst) {
    // One character more than the 30 the code's column takes. The DNI of E8 is likewise one over
    // its limit, 13 against 12, so both lines test the first length refused.
    const std::string longCode(31, 'E');
    const std::string xml = storetest::ImportDocument({
        R"(CODEX=")" + longCode + R"(" SCHEDULE="HL-V")",
        R"(CODEX="E8" DNI="1234567890123")",
        R"(CODEX="E9" DNI="12345678Z")",
    });
    EXPECT_EQ(WorkerMgr->ImportFromXML(nullptr, 3, xml, bsGenerico), 1);
    const std::vector<std::string> messages = workertest::Messages();
    // The message shows as many characters as the column takes, then an ellipsis and the real
    // length: 30 letters and "31 caracteres" for the code.
    const std::vector<std::string> told = {
        "Línea 2 (" + longCode + "): «Código» admite como mucho 30 caracteres: " + std::string(30, 'E') +
            "… (31 caracteres)",
        "Línea 3 (E8): «DNI» admite como mucho 12 caracteres: 123456789012… (13 caracteres)",
    };
    for (const std::string& line : told)
        EXPECT_NE(std::find(messages.begin(), messages.end(), line), messages.end())
            << line << "\n"
            << ::testing::PrintToString(messages);
    // Said of E9 alone, the one stored; no save was tried for the others.
    EXPECT_EQ(
        std::count(messages.begin(), messages.end(), "El empleado no está asociado a ninguna estructura"), 1)
        << ::testing::PrintToString(messages);
    // Messages starting with "ERR" would show that a save had been tried and had failed. The
    // refused lines must be told only by their line number and column.
    for (const std::string& m : messages)
        EXPECT_EQ(m.rfind("ERR", 0), std::string::npos) << m;
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM EMPLOYEES_TB WHERE CODEX IN ('E8', '" + longCode + "')"), 0);
    EXPECT_EQ(Column("DNI", WorkerMgr->GetObjectS("E9", false)->GetRef()), "12345678Z");
}

// An employee imported without dates lies in the year worked on that the client tells, as one
// made in a window does; his record's dates, or those of the stored employee, stay. The client
// learns which were stored. Without the client's year, the clock's.
TEST_F(WorkerMgrTest, AnEmployeeImportedWithoutDatesTakesTheYearWorkedOn) {
    const int32_t old = Stored("OLD")->GetRef(); // employed in 2006
    // The year is taken from the clock and not written as a number, so that the expected dates
    // follow whatever the program's own clock gives.
    const int clock = TFecha(Now()).Year();
    // Looks the employee up again by his code at each call and gives "none" when there is none, so
    // a missing employee shows as a readable difference and not as a null access.
    auto employment = [](const std::string& code) {
        auto* worker = static_cast<TWorker*>(WorkerMgr->GetObjectS(code, false));
        return worker ? TFecha(worker->GetInitWork()).ToString("dd/mm/yyyy") + "-" +
                            TFecha(worker->GetEndWork()).ToString("dd/mm/yyyy")
                      : std::string("none");
    };
    TBasicObjectMgrS::TImportContext context;
    // One year away from the clock's, so the dates of "NEW" show which of the two was used. With
    // the same year in both, the test would pass even if the context were ignored.
    context.WorkYear = clock + 1;
    const std::string xml = storetest::ImportDocument({
        R"(CODEX="NEW" FULLNAME="Sin fechas")",
        R"(CODEX="DATED" INITWORK="01/03/2025" ENDWORK="30/06/2025")",
        R"(CODEX="OLD" FULLNAME="Otro nombre")",
    });
    ASSERT_EQ(WorkerMgr->ImportInContext(context, nullptr, 3, xml, bsGenerico), 3);
    const std::string next = std::to_string(clock + 1);
    EXPECT_EQ(employment("NEW"), "01/01/" + next + "-31/12/" + next);
    EXPECT_EQ(employment("DATED"), "01/03/2025-30/06/2025");
    EXPECT_EQ(employment("OLD"), "01/01/2006-31/12/2006");
    // The references come in the order of the records. The list includes "OLD", whose record only
    // updated him: he keeps the reference he had before the import.
    ASSERT_EQ(context.Saved.size(), 3u);
    EXPECT_EQ(context.Saved[0], WorkerMgr->GetObjectS("NEW", false)->GetRef());
    EXPECT_EQ(context.Saved[1], WorkerMgr->GetObjectS("DATED", false)->GetRef());
    EXPECT_EQ(context.Saved[2], old);

    // A record not stored is not told; nothing told when nothing is stored.
    ASSERT_EQ(WorkerMgr->ImportInContext(context, nullptr, 1,
                                         storetest::ImportDocument({R"(CODEX="BAD" ACTIVITY="300")"}),
                                         bsGenerico),
              0);
    // The context is the one used above and held three references. The import must start its list
    // afresh, or the client would take the earlier employees as stored by this one.
    EXPECT_TRUE(context.Saved.empty());

    ASSERT_EQ(
        WorkerMgr->ImportFromXML(nullptr, 1, storetest::ImportDocument({R"(CODEX="CLOCK")"}), bsGenerico), 1);
    const std::string year = std::to_string(clock);
    EXPECT_EQ(employment("CLOCK"), "01/01/" + year + "-31/12/" + year);
}

TEST_F(WorkerMgrTest, ExpandGivesTheCachedEmployeesOverTheAskedPeriod) {
    TWorker* a = Stored("A");
    Stored("B");
    // An empty list means nobody, not everybody. The overload without a list, used further down,
    // is the one that takes every cached employee.
    EXPECT_TRUE(WorkerMgr->Expand(TObjectRefList{}, Day(2006, 3, 6), Day(2006, 3, 10)).empty());
    TBasicObjectList list = WorkerMgr->Expand(TObjectRefList{a->GetRef()}, Day(2006, 3, 6), Day(2006, 3, 9));
    ASSERT_EQ(list, TBasicObjectList{a});
    // Monday to Friday from 09:00.
    ASSERT_EQ(a->Count(), 5);
    EXPECT_EQ(a->GetPoint(0)->GetInicio(), At(2006, 3, 6, 9));
    // A run over another period gets that period, whatever was expanded before.
    list = WorkerMgr->Expand(Day(2006, 5, 2), Day(2006, 5, 2));
    // Both "A" and "B" come back. The second was cached by Stored, although the test keeps no
    // pointer to him.
    EXPECT_EQ(list.size(), 2u);
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->GetPoint(0)->GetInicio(), At(2006, 5, 2, 9));
}

TEST_F(WorkerMgrTest, AddIncidenceStoresACopyAndRefusesOverlaps) {
    TWorker* worker = Stored("A");
    const int32_t id = worker->GetRef();
    TCyclePoint incidence = Incidence(At(2006, 4, 3, 9), 7200);
    std::string reply;
    ASSERT_TRUE(WorkerMgr->AddIncidence(id, &incidence, reply));
    // The reply is the whole employee.
    TWorker echo;
    // The reply is read back into an empty employee with the library's own reader, so the test
    // does not depend on the layout of the text.
    ASSERT_TRUE(TXMLStream::ReadObject(reply, bcEmpleado, &echo));
    EXPECT_EQ(echo.GetCode(), "A");
    EXPECT_EQ(echo.GetRestrictions(), worker->GetRestrictions());
    EXPECT_EQ(echo.GetIncidences(), worker->GetIncidences());
    ASSERT_EQ(worker->GetIncidencesMgr()->Count(), 1);
    // The caller's point is a local, so the employee must not hold its address.
    EXPECT_NE(worker->GetIncidencesMgr()->GetPoint(0), &incidence);
    EXPECT_EQ(Column("INCIDENCES", id), worker->GetIncidences());
    // The edit locks the employee for its own duration and has to release him, after success as
    // after a failure, or no window could open him again.
    EXPECT_FALSE(WorkerMgr->IsLocked(id));

    const std::string saved = worker->GetIncidences();
    std::string none;
    // The stored incidence runs from 09:00 for 7200 seconds, to 11:00. This one, from 10:00 to
    // 11:00, lies inside it.
    TCyclePoint overlapping = Incidence(At(2006, 4, 3, 10), 3600);
    EXPECT_FALSE(WorkerMgr->AddIncidence(id, &overlapping, none));
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"ERR - Error: La incidencia SOLAPA con otra del mismo empleado"});
    EXPECT_FALSE(WorkerMgr->AddIncidence(999, &overlapping, none));
    // Locked by a window: refused, and the window keeps its lock.
    ASSERT_TRUE(WorkerMgr->LockObject(id));
    // It lies on another day and overlaps nothing, so the refusals below can only come from the
    // lock and, later, from the failed save.
    TCyclePoint later = Incidence(At(2006, 5, 3, 9), 3600);
    EXPECT_FALSE(WorkerMgr->AddIncidence(id, &later, none));
    EXPECT_TRUE(WorkerMgr->IsLocked(id));
    WorkerMgr->UnlockObject(id);
    // A save that fails leaves the employee as he was.
    worker->SetCalendar(99);
    // The calendar 99 was set only on the cached employee and does not exist, so the incidence
    // itself is accepted and it is the save that fails. By then the incidence has been added in
    // memory and must be taken out again.
    EXPECT_FALSE(WorkerMgr->AddIncidence(id, &later, none));
    // Has is used because the refusals of the unknown employee and of the locked one came before
    // and their messages may still be in the list.
    EXPECT_TRUE(Has(workertest::Messages(), "El calendario asociado no existe"));
    EXPECT_EQ(worker->GetIncidences(), saved);
    EXPECT_EQ(Column("INCIDENCES", id), saved);
    EXPECT_FALSE(WorkerMgr->IsLocked(id));
    // One text served all the refused calls, so this shows that none of them wrote a reply.
    EXPECT_TRUE(none.empty());
}

TEST_F(WorkerMgrTest, DelIncidenceRemovesTheOverlappedIncidence) {
    TWorker* worker = Stored("A");
    const int32_t id = worker->GetRef();
    std::string reply;
    TCyclePoint first = Incidence(At(2006, 4, 3, 9), 7200);
    TCyclePoint second = Incidence(At(2006, 4, 4, 9), 7200);
    ASSERT_TRUE(WorkerMgr->AddIncidence(id, &first, reply));
    ASSERT_TRUE(WorkerMgr->AddIncidence(id, &second, reply));
    const std::string both = worker->GetIncidences();

    TCyclePoint elsewhere = Incidence(At(2006, 4, 5, 9), 3600);
    // Nothing lies on 5 April. The call returns false without any message, so a caller cannot
    // count on finding a reason in the list.
    EXPECT_FALSE(WorkerMgr->DelIncidence(id, &elsewhere, reply));
    EXPECT_TRUE(workertest::Messages().empty());
    EXPECT_FALSE(WorkerMgr->IsLocked(id));

    ASSERT_TRUE(WorkerMgr->LockObject(id));
    // The incidence to remove is found by overlap, not by equality: one minute at 10:00 picks the
    // one from 09:00 to 11:00 on 4 April, whatever its own start and length.
    TCyclePoint designator = Incidence(At(2006, 4, 4, 10), 60);
    EXPECT_FALSE(WorkerMgr->DelIncidence(id, &designator, reply));
    EXPECT_TRUE(Has(workertest::Messages(), "ERR - No fue posible bloquear el empleado para su modificación"));
    WorkerMgr->UnlockObject(id);

    worker->SetCalendar(99);
    EXPECT_FALSE(WorkerMgr->DelIncidence(id, &designator, reply));
    EXPECT_TRUE(Has(workertest::Messages(), "ERR - No fue posible grabar la modificación del empleado"));
    // The failed save must put the removed incidence back, so the text is compared with the one
    // holding both.
    EXPECT_EQ(worker->GetIncidences(), both);
    worker->SetCalendar(0);

    // The text still holds the replies of the two additions. It is emptied so that the check for a
    // reply below speaks of this removal.
    reply.clear();
    ASSERT_TRUE(WorkerMgr->DelIncidence(id, &designator, reply));
    // The designator belongs to the caller and comes out of the removal with its end unchanged,
    // one minute after 10:00.
    EXPECT_EQ(designator.GetEndDate(), At(2006, 4, 4, 10) + TDuration(60));
    ASSERT_EQ(worker->GetIncidencesMgr()->Count(), 1);
    EXPECT_EQ(worker->GetIncidencesMgr()->GetPoint(0)->GetInicio(), At(2006, 4, 3, 9));
    EXPECT_EQ(Column("INCIDENCES", id), worker->GetIncidences());
    EXPECT_FALSE(reply.empty());
    EXPECT_FALSE(WorkerMgr->IsLocked(id));
}

TEST_F(WorkerMgrTest, AddMovementTestsTheMovementsOwnDays) {
    TWorker* worker = Stored("A");
    const int32_t id = worker->GetRef();
    const std::string before = worker->GetRestrictions();
    // The view shows January; the movement lies in June.
    RutinasFecha::StartViewDate = Day(2006, 1, 1);
    RutinasFecha::EndViewDate = Day(2006, 1, 31);
    std::string reply;
    const std::string refused = "El movimiento no se puede hacer porque provoca un solape de horarios";

    // An extension on the contract's own hours doubles them.
    TPlanifyRest extension = Entry(rtAumentoJornada, Day(2006, 6, 5), Day(2006, 6, 6), 1);
    EXPECT_FALSE(WorkerMgr->AddMovement(id, extension, reply));
    std::vector<std::string> messages = workertest::Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], refused);
    EXPECT_NE(messages[1].find("hay solape de horas"), std::string::npos);
    EXPECT_EQ(worker->GetRestrictions(), before);
    EXPECT_FALSE(WorkerMgr->IsLocked(id));
    EXPECT_TRUE(reply.empty());

    // No schedule is given. Holidays bring no hours of their own, so the same check of overlapping
    // hours that refused the extension lets them pass.
    TPlanifyRest holidays = Entry(rtVacaciones, Day(2006, 8, 1), Day(2006, 8, 15));
    ASSERT_TRUE(WorkerMgr->AddMovement(id, holidays, reply));
    EXPECT_NE(reply.find("RESTRICTIONS"), std::string::npos);
    EXPECT_EQ(worker->GetCyclePointsMgr()->Count(), 2);
    EXPECT_EQ(Column("RESTRICTIONS", id), worker->GetRestrictions());
    EXPECT_FALSE(WorkerMgr->IsLocked(id));

    // Overlapping the holidays, by their last day too: refused, naming them.
    const std::string withHolidays = worker->GetRestrictions();
    // The end day belongs to a movement: a leave that starts on 15 August, the last day of the
    // holidays, is refused just as one that starts in the middle.
    for (const TFecha& start : {Day(2006, 8, 10), Day(2006, 8, 15)}) {
        TPlanifyRest leave = Entry(rtBaja, start, Day(2006, 8, 20));
        reply.clear();
        EXPECT_FALSE(WorkerMgr->AddMovement(id, leave, reply));
        EXPECT_EQ(workertest::Messages(),
                  std::vector<std::string>{"ERR - El empleado A ya tiene un movimiento de Vacaciones del 01/08/2006 al "
                                           "15/08/2006 en esas fechas"});
        EXPECT_EQ(worker->GetRestrictions(), withHolidays);
        EXPECT_EQ(Column("RESTRICTIONS", id), withHolidays);
        EXPECT_FALSE(WorkerMgr->IsLocked(id));
    }
    // It starts on 16 August, the day after the holidays end, so it is a valid movement. It is
    // refused below only while the employee is locked and is accepted at the end unchanged.
    TPlanifyRest leave = Entry(rtBaja, Day(2006, 8, 16), Day(2006, 8, 20));
    // An unknown employee is refused without a message: the complete list compared below holds
    // only the refusal by the lock.
    EXPECT_FALSE(WorkerMgr->AddMovement(999, leave, reply));
    // Open in an editor: refused by name, and the editor keeps its lock.
    worker->SetFullName("Ana Gil");
    ASSERT_TRUE(WorkerMgr->LockObject(id));
    EXPECT_FALSE(WorkerMgr->AddMovement(id, leave, reply));
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"ERR - El empleado A (Ana Gil) está abierto para su modificación en otra "
                                       "ventana: ciérrela y vuelva a intentarlo"});
    EXPECT_TRUE(WorkerMgr->IsLocked(id));
    WorkerMgr->UnlockObject(id);
    ASSERT_TRUE(WorkerMgr->AddMovement(id, leave, reply));
}

// E (the absent one) on leave 5-9 June, covered by C: both rows stored together, or none.
TEST_F(WorkerMgrTest, ACoveredLeaveIsStoredForBothEmployeesOrForNeither) {
    // The absent employee needs a contract on a known post, because the covering row takes its
    // post and schedule from there.
    TWorker* absent = OnThePost("E");
    ASSERT_NE(absent, nullptr);
    TWorker* cover = Stored("C");
    // A row of his before his employment: the save's check warns of it every time.
    TPlanifyRest old = Entry(rtVacaciones, Day(2005, 8, 1), Day(2005, 8, 5));
    cover->AddCycle(&old, nullptr, false);
    ASSERT_TRUE(WorkerMgr->SaveObject(cover));
    const int32_t e = absent->GetRef(), c = cover->GetRef();
    const std::string absentBefore = absent->GetRestrictions(), coverBefore = cover->GetRestrictions();
    workertest::Messages();

    TPlanifyRest leave = Entry(rtBaja, Day(2006, 6, 5), Day(2006, 6, 9));
    // The covered leave travels in one entry: the type marks that there is a cover and the ID is
    // the covering employee's reference.
    leave.SetType(tpCobertura);
    leave.SetId(c);
    // Compares memory and table for both employees, since a refusal must leave neither changed. It
    // leaves out the cover's lock, because in the first case the editor holds it and it must
    // remain.
    const auto unchanged = [&] {
        EXPECT_EQ(absent->GetRestrictions(), absentBefore);
        EXPECT_EQ(cover->GetRestrictions(), coverBefore);
        EXPECT_EQ(Column("RESTRICTIONS", e), absentBefore);
        EXPECT_EQ(Column("RESTRICTIONS", c), coverBefore);
        EXPECT_FALSE(WorkerMgr->IsLocked(e));
    };
    std::string reply, coverReply;

    // The cover open in an editor.
    ASSERT_TRUE(WorkerMgr->LockObject(c));
    EXPECT_FALSE(WorkerMgr->AddCoveredLeave(e, leave, reply, coverReply));
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"ERR - El empleado C está abierto para su modificación en otra ventana: "
                                       "ciérrela y vuelva a intentarlo"});
    unchanged();
    EXPECT_TRUE(WorkerMgr->IsLocked(c));
    WorkerMgr->UnlockObject(c);

    // The cover's row refused by the database, after the absent one's was written.
    Db->Exec("CREATE TRIGGER REFUSE_COVER BEFORE UPDATE ON EMPLOYEES_TB WHEN NEW.ID = " + std::to_string(c) +
             " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    // The trigger fires only for the cover's row. In SQLite an ABORT undoes the failing statement
    // alone and keeps the transaction open, so the absent one's row, written before, returns to
    // its old text only if the manager rolls both back.
    EXPECT_FALSE(WorkerMgr->AddCoveredLeave(e, leave, reply, coverReply));
    std::vector<std::string> messages = workertest::Messages();
    EXPECT_TRUE(Has(messages, "disco lleno")) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages.back(), "ERR - No fue posible grabar la baja del empleado E (Eva Ruiz) con la cobertura de C: "
                               "no se ha grabado ninguna de las dos");
    unchanged();
    EXPECT_FALSE(WorkerMgr->IsLocked(c));
    Db->Exec("DROP TRIGGER REFUSE_COVER");

    // The absent one as her own cover, and a cover that does not exist.
    for (const int32_t who : {e, 999}) {
        // A copy, so that the original leave keeps its valid cover for the successful call below.
        TPlanifyRest self(leave);
        self.SetId(who);
        EXPECT_FALSE(WorkerMgr->AddCoveredLeave(e, self, reply, coverReply));
        EXPECT_EQ(workertest::Messages(),
                  std::vector<std::string>{who == e ? "ERR - El empleado que realizará la cobertura debe ser diferente"
                                                    : "ERR - El empleado que realizará la cobertura no existe"});
        unchanged();
    }
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(coverReply.empty());

    // Free again: stored for both, each check and its warning told once.
    ASSERT_TRUE(WorkerMgr->AddCoveredLeave(e, leave, reply, coverReply));
    messages = workertest::Messages();
    // The 2005 row lies outside the 2006 employment and draws this warning whenever the cover is
    // checked. A count of one shows that storing both rows does not run or report the same check
    // twice.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.find("no será tomada en cuenta") != std::string::npos; }),
              1)
        << ::testing::PrintToString(messages);
    EXPECT_EQ(Column("RESTRICTIONS", e), absent->GetRestrictions());
    EXPECT_EQ(Column("RESTRICTIONS", c), cover->GetRestrictions());
    ASSERT_EQ(cover->GetCyclePointsMgr()->Count(), 3);
    // The rows are in the order of their starts: the holidays of 2005, the contract from January
    // 2006 and, at index 2, the covering row of June.
    const TPlanifyRest* covering = TPlanifyRest::Cast(cover->GetCyclePointsMgr()->GetPoint(2));
    EXPECT_EQ(covering->GetRestType(), rtCobertura);
    EXPECT_EQ(covering->GetInitWorkRest(), Day(2006, 6, 5));
    EXPECT_EQ(covering->GetEndWork(), Day(2006, 6, 9));
    // The covering row describes the work that is covered: the post and schedule of the absent
    // one's contract, with her full name as its description.
    EXPECT_EQ(covering->GetActivity(), m_Post);
    EXPECT_EQ(covering->GetSchedule(), 1);
    EXPECT_EQ(covering->GetDescription(), "Eva Ruiz");
    EXPECT_EQ(covering->GetDaysWork(), 5);
    ASSERT_EQ(absent->GetCyclePointsMgr()->Count(), 2);
    EXPECT_EQ(TPlanifyRest::Cast(absent->GetCyclePointsMgr()->GetPoint(1))->GetRestType(), rtBaja);
    TWorker echo;
    // Each employee has a reply of his own, so the caller can refresh both. Mixing up the two
    // texts would fail here, as their rows differ.
    ASSERT_TRUE(TXMLStream::ReadObject(coverReply, bcEmpleado, &echo));
    EXPECT_EQ(echo.GetRestrictions(), cover->GetRestrictions());
    ASSERT_TRUE(TXMLStream::ReadObject(reply, bcEmpleado, &echo));
    EXPECT_EQ(echo.GetRestrictions(), absent->GetRestrictions());
    EXPECT_FALSE(WorkerMgr->IsLocked(e));
    EXPECT_FALSE(WorkerMgr->IsLocked(c));
}

// E03 on leave covered by E05, whose row another program changed (his telephone) since it was
// read: neither row is written and the other's change stays; read again, the leave is stored for
// both and the telephone kept.
TEST_F(WorkerMgrTest, ACoveredLeaveOverACoverAnotherProgramChangedStoresNeitherUntilReloaded) {
    TWorker* absent = OnThePost("E03");
    ASSERT_NE(absent, nullptr);
    TWorker* cover = Stored("E05");
    const int32_t e = absent->GetRef(), c = cover->GetRef();
    const std::string absentBefore = Column("RESTRICTIONS", e), coverBefore = Column("RESTRICTIONS", c);
    // The other program's save: the same instant, a millisecond later.
    Db->Exec("UPDATE EMPLOYEES_TB SET TELEFONO = '600111222', LASTCHANGE = LASTCHANGE + 1.0 / 86400000 WHERE "
             "ID = " +
             std::to_string(c));
    // The update went straight to the table, so the cached cover still has the old telephone and
    // the old LASTCHANGE. That column counts in days, and a day has 86400000 milliseconds, so the
    // fraction added is one millisecond: the comparison must notice a difference that small.
    workertest::Messages();

    TPlanifyRest leave = Entry(rtBaja, Day(2006, 6, 5), Day(2006, 6, 9));
    leave.SetType(tpCobertura);
    leave.SetId(c);
    std::string reply, coverReply;
    // The cover's save finds that the row is newer than the copy in memory. It must refuse then,
    // because writing the cached employee would put his old telephone over the new one.
    EXPECT_FALSE(WorkerMgr->AddCoveredLeave(e, leave, reply, coverReply));
    EXPECT_EQ(workertest::Messages(),
              (std::vector<std::string>{"ERR - El objeto [Empleado,E05] ha sido modificado por otro usuario "
                                        "o programa desde que se leyó: "
                                        "recárguelo (Refrescar datos) antes de grabar.",
                                        "ERR - No fue posible grabar la baja del empleado E03 (Eva Ruiz) con "
                                        "la cobertura de E05: no se ha "
                                        "grabado ninguna de las dos"}));
    EXPECT_EQ(Column("RESTRICTIONS", e), absentBefore);
    EXPECT_EQ(Column("RESTRICTIONS", c), coverBefore);
    EXPECT_EQ(Column("TELEFONO", c), "600111222");
    EXPECT_FALSE(WorkerMgr->IsLocked(e));
    EXPECT_FALSE(WorkerMgr->IsLocked(c));

    // One employee only, the cover. The absent one's row was left as it was read, so there is
    // nothing to reload for him.
    EXPECT_EQ(WorkerMgr->ReloadChanged(), 1);
    // The reload refreshes the cached object in place, so the pointer taken before it stays
    // usable.
    EXPECT_EQ(cover->GetTelefono(), "600111222");
    ASSERT_TRUE(WorkerMgr->AddCoveredLeave(e, leave, reply, coverReply))
        << ::testing::PrintToString(workertest::Messages());
    EXPECT_NE(Column("RESTRICTIONS", e), absentBefore);
    EXPECT_NE(Column("RESTRICTIONS", c), coverBefore);
    EXPECT_EQ(Column("TELEFONO", c), "600111222");
}

// A cover whose own movement shares a day with the leave is refused, naming him, his movement and
// its days; a movement of the absent one's own on those days is named as well.
TEST_F(WorkerMgrTest, ACoverWhoseMovementsOverlapTheLeaveIsRefusedByName) {
    TWorker* absent = Stored("E04");
    TWorker* cover = Stored("E01");
    cover->SetFullName("Enfermera E01");
    std::string reply, coverReply;
    // These holidays share a single day with the leave, 5 June, which is the last of one and the
    // first of the other.
    TPlanifyRest holidays = Entry(rtVacaciones, Day(2006, 6, 1), Day(2006, 6, 5));
    ASSERT_TRUE(WorkerMgr->AddMovement(cover->GetRef(), holidays, reply));
    TPlanifyRest reduction = Entry(rtReduccion, Day(2006, 6, 8), Day(2006, 6, 9));
    reduction.SetDaysWork(50);
    ASSERT_TRUE(WorkerMgr->AddMovement(absent->GetRef(), reduction, reply));
    const std::string absentBefore = absent->GetRestrictions(), coverBefore = cover->GetRestrictions();
    workertest::Messages();

    TPlanifyRest leave = Entry(rtBaja, Day(2006, 6, 5), Day(2006, 6, 9));
    leave.SetType(tpCobertura);
    leave.SetId(cover->GetRef());
    // Cleared because the two movements above wrote their replies into it, and the check at the
    // end expects none from the refused leave.
    reply.clear();
    EXPECT_FALSE(WorkerMgr->AddCoveredLeave(absent->GetRef(), leave, reply, coverReply));
    // Both employees are checked before the call gives up, the absent one first, so the user
    // learns of both conflicts at once.
    EXPECT_EQ(workertest::Messages(),
              (std::vector<std::string>{
                  "ERR - El empleado E04 ya tiene un movimiento de Reducción del 08/06/2006 al 09/06/2006 en esas fechas",
                  "ERR - El empleado E01 (Enfermera E01) no puede hacer la cobertura: tiene un movimiento de "
                  "Vacaciones del 01/06/2006 al 05/06/2006"}));
    EXPECT_EQ(absent->GetRestrictions(), absentBefore);
    EXPECT_EQ(cover->GetRestrictions(), coverBefore);
    EXPECT_EQ(Column("RESTRICTIONS", absent->GetRef()), absentBefore);
    EXPECT_EQ(Column("RESTRICTIONS", cover->GetRef()), coverBefore);
    EXPECT_TRUE(reply.empty());
}

// A manager whose saves raise, beside the one of the start-up.
class TRaisingWorkerMgr : public TWorkerMgr {
public:
    // Replaces the save alone. The edits inherited from TWorkerMgr run as usual up to the point of
    // storing, where they meet an exception instead of a false result.
    bool SaveObject(TBasicObject*) override { throw Exception("disco lleno"); }
};

TEST_F(WorkerMgrTest, AnEditWhoseSaveRaisesLeavesTheEmployeeAsHeWasAndUnlocked) {
    TRaisingWorkerMgr mgr;
    auto* worker = static_cast<TWorker*>(mgr.GetNewObject(bsGenerico, true));
    const int32_t id = worker->GetRef();
    TPlanifyRest contract = Entry(rtContrato, Day(2006, 1, 1), Day(2006, 12, 31), 1);
    worker->AddCycle(&contract, nullptr, false);
    // Here the employee is handed a new object and keeps it; nothing in the test frees it. This
    // differs from AddCycle above, which gets the address of a local.
    ASSERT_TRUE(worker->AddIncidence(new TCyclePoint(Incidence(At(2006, 4, 3, 9), 3600))));
    // Registered without being saved, since this manager cannot save. The edits find him by his
    // reference in the manager's cache.
    ASSERT_TRUE(mgr.RegisterObject(worker));
    const std::string restrictions = worker->GetRestrictions();
    const std::string incidences = worker->GetIncidences();

    std::string reply;
    TCyclePoint added = Incidence(At(2006, 4, 4, 9), 3600);
    // The exception must not leave the edit: it becomes a false result and a message. Each of the
    // three changes is acceptable in itself, so it gets as far as the save.
    EXPECT_FALSE(mgr.AddIncidence(id, &added, reply));
    // One minute at 09:00 falls inside the incidence from 09:00 to 10:00, so the removal finds
    // something to take out and has to put it back.
    TCyclePoint removed = Incidence(At(2006, 4, 3, 9), 60);
    EXPECT_FALSE(mgr.DelIncidence(id, &removed, reply));
    TPlanifyRest holidays = Entry(rtVacaciones, Day(2006, 8, 1), Day(2006, 8, 15));
    EXPECT_FALSE(mgr.AddMovement(id, holidays, reply));
    EXPECT_EQ(worker->GetRestrictions(), restrictions);
    EXPECT_EQ(worker->GetIncidences(), incidences);
    // If an exception skipped the unlocking, the employee would stay locked. The second and third
    // edits would then be refused before they reached the save.
    EXPECT_FALSE(mgr.IsLocked(id));
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(Has(workertest::Messages(), "disco lleno"));
}

} // namespace
