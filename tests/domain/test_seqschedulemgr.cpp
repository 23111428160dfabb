// Storage of schedule sequences and daily schedules: the default sequence, saving the daily
// schedules beside a sequence (and taking their marks back when the rows do not stay), loading
// the pool, the import of day attributes and the SCHEDULE_LIST document.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Rutinastext.h"
#include "Seqschedulemgr.h"
#include "test_storesupport.h"

namespace {

using storetest::ImportDocument;

std::vector<int32_t> Ids(const TScheduleList& list) {
    std::vector<int32_t> ids;
    for (const TSchedule* s : list)
        ids.push_back(s ? s->GetId() : 0);
    return ids;
}

std::string ScheduleText(const TSchedule& s) {
    std::string text;
    s.SaveToString(text);
    return text;
}

class SeqScheduleMgrTest : public storetest::TStoreTest {
protected:
    void SetUp() override {
        TStoreTest::SetUp();
        OpenPool();
    }
    void Open() { mgr = std::make_unique<TSeqScheduleMgr>(); }

    // A new sequence with a real identifier, owned by the test.
    std::unique_ptr<TSeqSchedule> NewSequence(const std::string& code) {
        std::unique_ptr<TSeqSchedule> sequence(
            static_cast<TSeqSchedule*>(mgr->GetNewObject(bsGenerico, true)));
        sequence->SetCode(code);
        return sequence;
    }
    // Each day 0 .. days-1 gets a daily schedule of its own, 08:00 + day hours to 12:00, handed
    // to the pool as the client does after an edit.
    void FillDays(TSeqSchedule& sequence, int days) {
        for (int day = 0; day < days; ++day)
            sequence.AddInterval(day, NewPoint(Hm(8 + day), Hm(12)));
        mgr->ReuseSchedules(TSeqSchedule::m_NewSchedules, true);
    }
    std::string Schedules(int32_t sequence) const {
        return Text("SELECT SCHEDULES FROM SCHEDULES_TB WHERE ID = " + std::to_string(sequence));
    }

    std::unique_ptr<TSeqScheduleMgr> mgr;
};

TEST_F(SeqScheduleMgrTest, AnEmptyDatabaseGetsTheDefaultSequenceOnce) {
    Open();
    EXPECT_EQ(Count("SCHEDULES_TB"), 1);
    EXPECT_EQ(Text("SELECT CODEX FROM SCHEDULES_TB WHERE ID = 1"), "HL-V");
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM SCHEDULES_TB WHERE ID = 1"), "Horario completo (LMXJV) - 9:00-18:00");
    EXPECT_EQ(Scalar("SELECT COUNTDAYS FROM SCHEDULES_TB WHERE ID = 1"), 7);
    EXPECT_EQ(Scalar("SELECT INITDAY FROM SCHEDULES_TB WHERE ID = 1"), 0);
    EXPECT_EQ(Schedules(1), "1;2;3;4;5;0;0");
    EXPECT_EQ(Count("SCHEDULE_TB"), 5);
    for (int id = 1; id <= 5; ++id) {
        const std::string row = " FROM SCHEDULE_TB WHERE ID = " + std::to_string(id);
        EXPECT_EQ(Text("SELECT CODEX" + row), "Schedule_" + std::to_string(id));
        EXPECT_EQ(Text("SELECT POINTLIST" + row), "32400;32400;0;1");
        EXPECT_EQ(Scalar("SELECT DURATION" + row), 32400);
        EXPECT_EQ(Scalar("SELECT REALDURATION" + row), 32400);
    }
    // The default sequence's daily schedules are nobody's new schedules any more.
    EXPECT_TRUE(TSeqSchedule::m_NewSchedules.empty());
    EXPECT_EQ(mgr->GetDefaultObject(), 1);
    EXPECT_EQ(mgr->ScheduleCount(), 0u); // the pool is filled by the load

    // A later start adds nothing.
    mgr.reset();
    Open();
    EXPECT_EQ(Count("SCHEDULES_TB"), 1);
    EXPECT_EQ(Count("SCHEDULE_TB"), 5);

    // A loaded sequence has its days resolved in the pool.
    EXPECT_EQ(mgr->LoadSecondaryObjects(bcHorarios), 5);
    auto* sequence = dynamic_cast<TSeqSchedule*>(mgr->GetObjectA(1, false));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(Ids(sequence->GetScheduleList()), (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 0}));
    for (int day = 0; day < 5; ++day) {
        EXPECT_EQ(sequence->GetSchedule(day), mgr->iFindSchedule(day + 1));
        EXPECT_EQ(Spans(*sequence->GetSchedule(day)), (TSpans{{Hm(9), Hm(18)}}));
    }
}

TEST_F(SeqScheduleMgrTest, TheDefaultSequenceNumbersItsDailySchedulesAboveStoredOnes) {
    env.Exec("CREATE TABLE SCHEDULE_TB (ID INTEGER NOT NULL PRIMARY KEY, CODEX VARCHAR(30) NOT NULL UNIQUE, "
             "DURATION INTEGER, REALDURATION INTEGER, POINTLIST LONGTEXT)");
    env.Exec("INSERT INTO SCHEDULE_TB VALUES (7, 'Schedule_7', 0, 0, '32400;3600;0;1')");
    Open();
    EXPECT_EQ(Schedules(1), "8;9;10;11;12;0;0");
    EXPECT_EQ(Count("SCHEDULE_TB"), 6);
}

TEST_F(SeqScheduleMgrTest, AFailureOfTheDefaultSequenceFailsTheConstruction) {
    env.Exec("CREATE TABLE SCHEDULE_TB (POINTLIST LONGTEXT)"); // no identifiers to number from
    try {
        Open();
        ADD_FAILURE() << "constructed";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("TSeqScheduleMgr::iVerifyInities\r\n", 0), 0u) << e.what();
    }
    EXPECT_EQ(Count("SCHEDULES_TB"), 0);
}

TEST_F(SeqScheduleMgrTest, ASharedDailyScheduleIsInsertedOnceAndUpdatedForEveryOtherDay) {
    Open();
    env.Exec("CREATE TABLE LOG_TB (N INTEGER PRIMARY KEY, OP TEXT)");
    env.Exec("CREATE TRIGGER LOG_I AFTER INSERT ON SCHEDULE_TB BEGIN INSERT INTO LOG_TB (OP) VALUES ('I'); END");
    env.Exec("CREATE TRIGGER LOG_U AFTER UPDATE ON SCHEDULE_TB BEGIN INSERT INTO LOG_TB (OP) VALUES ('U'); END");
    auto log = [this] {
        const std::string ops = Text("SELECT GROUP_CONCAT(OP, '') FROM (SELECT OP FROM LOG_TB ORDER BY N)");
        env.Exec("DELETE FROM LOG_TB");
        return ops;
    };

    auto sequence = NewSequence("SEMANA");
    FillDays(*sequence, 1);
    TSchedule* shared = sequence->GetSchedule(0);
    for (int day = 1; day < 7; ++day)
        sequence->SetSchedule(day, shared);

    ASSERT_TRUE(mgr->SaveObject(sequence.get()));
    EXPECT_EQ(log(), "IUUUUUU");
    EXPECT_EQ(shared->m_Mark, TSchedule::MarkStored);
    const std::string id = std::to_string(shared->GetId());
    EXPECT_EQ(Schedules(sequence->GetRef()), id + ";" + id + ";" + id + ";" + id + ";" + id + ";" + id + ";" + id);
    EXPECT_EQ(Count("SCHEDULE_TB"), 6);

    ASSERT_TRUE(mgr->SaveObject(sequence.get()));
    EXPECT_EQ(log(), "UUUUUUU");
    EXPECT_EQ(Count("SCHEDULE_TB"), 6);
}

TEST_F(SeqScheduleMgrTest, LoadingAddsTheSchedulesInIdentifierOrderOnceAndRecomputesDurations) {
    Open();
    // Stored DURATION and REALDURATION are never read back.
    env.Exec("INSERT INTO SCHEDULE_TB VALUES (90, 'Schedule_90', 1, 1, '28800;3600;0;1')");
    env.Exec("INSERT INTO SCHEDULE_TB VALUES (30, 'Schedule_30', 1, 1, '32400;14400;0;1[]54000;10800;0;1')");
    env.Exec("INSERT INTO SCHEDULE_TB VALUES (95, 'Schedule_95', 1, 1, '32400;nada;0;1')");
    env.Exec("INSERT INTO SCHEDULE_TB VALUES (40, 'Schedule_40', 1, 1, '36000;3600;0;1')");

    EXPECT_EQ(mgr->LoadSecondaryObjects(bcHorarios), 8);
    // The row that does not read is reported and left out; the others load.
    const auto messages = Messages();
    EXPECT_TRUE(HasMessageStarting(messages, "EXP - Excepción al cargar los horarios diarios\r\n")) << messages.size();
    EXPECT_EQ(Ids(mgr->GetScheduleList()), (std::vector<int32_t>{1, 2, 3, 4, 5, 30, 40, 90}));
    // Its identifier is taken all the same.
    EXPECT_EQ(TSeqSchedule::m_LastScheduleId, 95);
    const TSchedule* thirty = mgr->iFindSchedule(30);
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(thirty->GetCode(), "Schedule_30");
    EXPECT_EQ(thirty->GetDuration().Value(), 9 * 3600);
    EXPECT_EQ(thirty->GetRealDuration().Value(), 7 * 3600);
    EXPECT_EQ(thirty->m_Mark, TSchedule::MarkStored);

    // A later load (every planning run loads the manager again) keeps the schedules it holds.
    const TScheduleList before = mgr->GetScheduleList();
    EXPECT_EQ(mgr->LoadObjects(), 1);
    EXPECT_EQ(mgr->GetScheduleList(), before);
}

TEST_F(SeqScheduleMgrTest, ImportTakesOneIntervalPerDayAttribute) {
    Open();
    const std::string xml = ImportDocument({
        R"(CODEX="NOCHE" COUNTDAYS="7" D1="09:00-18:00" D2="22:00-06:00" D3="09:00" D4="08:00-12:00-14:00" D8="10:00-11:00")",
        R"(CODEX="LARGO" COUNTDAYS="42" D35="07:00-08:00" D36="09:00-10:00")",
    });
    EXPECT_EQ(mgr->ImportFromXML(nullptr, 2, xml, bsGenerico), 2);
    EXPECT_TRUE(TSeqSchedule::m_NewSchedules.empty());

    const std::string night = Text("SELECT SCHEDULES FROM SCHEDULES_TB WHERE CODEX = 'NOCHE'");
    EXPECT_EQ(night, "6;7;0;0;0;0;0");
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 6"), "32400;32400;0;1");
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 7"), "79200;28800;0;1"); // eight hours
    std::vector<int32_t> ids;
    RutinasText::GetNumbers(Text("SELECT SCHEDULES FROM SCHEDULES_TB WHERE CODEX = 'LARGO'"), ";", ids);
    ASSERT_EQ(ids.size(), 42u);
    EXPECT_EQ(ids[34], 8);
    EXPECT_EQ(ids[35], 0); // D36 is never read
    EXPECT_EQ(Count("SCHEDULE_TB"), 8);
    // The imported daily schedules are the pool's, stored.
    for (int32_t id : {6, 7, 8}) {
        ASSERT_NE(mgr->iFindSchedule(id), nullptr) << id;
        EXPECT_EQ(mgr->iFindSchedule(id)->m_Mark, TSchedule::MarkStored);
    }
}

// A record replaces the days stored only when it carries them (Dn, or SCHEDULES, which never
// stays); without them the sequence keeps its days, fitted to its number of days.
TEST_F(SeqScheduleMgrTest, AnImportKeepsTheDaysItsRecordDoesNotCarry) {
    Open();
    struct TStep {
        const char* Record;
        const char* Code;
        const char* Description;
        const char* Days; // SCHEDULES stored afterwards
    };
    const std::vector<TStep> steps = {
        {R"(CODEX="NOCHE" DESCRIPTION="Noche" D1="22:00-06:00" D2="23:00-07:00")", "NOCHE", "Noche", "6;7;0;0;0;0;0"},
        {R"(CODEX="NOCHE" DESCRIPTION="Turno de noche")", "NOCHE", "Turno de noche", "6;7;0;0;0;0;0"},
        {R"(CODEX="NOCHE" COUNTDAYS="14")", "NOCHE", "Turno de noche", "6;7;0;0;0;0;0;0;0;0;0;0;0;0"},
        {R"(CODEX="NOCHE" COUNTDAYS="7" D3="09:00-13:00")", "NOCHE", "Turno de noche", "0;0;8;0;0;0;0"},
        {R"(CODEX="NOCHE" SCHEDULES="6;7;0;0;0;0;0")", "NOCHE", "Turno de noche", "0;0;0;0;0;0;0"},
        // A new sequence without days has none.
        {R"(CODEX="LIBRE" DESCRIPTION="Libre")", "LIBRE", "Libre", "0;0;0;0;0;0;0"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Record);
        EXPECT_EQ(mgr->ImportFromXML(nullptr, 1, ImportDocument({step.Record}), bsGenerico), 1);
        const std::string row = " FROM SCHEDULES_TB WHERE CODEX = '" + std::string(step.Code) + "'";
        EXPECT_EQ(Text("SELECT DESCRIPTION" + row), step.Description);
        EXPECT_EQ(Text("SELECT SCHEDULES" + row), step.Days);
    }
    // The kept days are the stored daily schedules, read again as they were.
    EXPECT_EQ(Count("SCHEDULE_TB"), 8);
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 6"), "79200;28800;0;1");
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 7"), "82800;28800;0;1");
}

TEST_F(SeqScheduleMgrTest, AnImportThatIsNotStoredLeavesItsDailySchedulesNew) {
    Open();
    // A record missing from the count interrupts the import after BUENO's save.
    const std::string xml = ImportDocument({R"(CODEX="BUENO" D1="09:00-13:00")"});
    EXPECT_EQ(mgr->ImportFromXML(nullptr, 2, xml, bsGenerico), 0);
    EXPECT_EQ(Count("SCHEDULES_TB"), 1);
    EXPECT_EQ(Count("SCHEDULE_TB"), 5);
    const TSchedule* imported = mgr->iFindSchedule(6);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->m_Mark, TSchedule::MarkNew);
}

// A day whose interval is no times refuses its line, told by its line, its code and its column,
// before the days stored go and before any daily schedule is made for it; the import goes on.
TEST_F(SeqScheduleMgrTest, ADayThatIsNoIntervalRefusesItsLineAndTheImportGoesOn) {
    Open();
    ASSERT_EQ(mgr->ImportFromXML(nullptr, 1, ImportDocument({R"(CODEX="B" D1="22:00-06:00")"}), bsGenerico),
              1);
    Messages();
    const std::string xml = ImportDocument({
        R"(CODEX="A" D1="09:00-13:00")",
        R"(CODEX="B" D1="10:00-11:00" D2="xx-yy")",
        R"(CODEX="C" D1="08:00-12:00")",
        R"(CODEX="D" D3="nueve-diez")",
    });
    EXPECT_EQ(mgr->ImportFromXML(nullptr, 4, xml, bsGenerico), 2);
    const std::vector<std::string> messages = Messages();
    for (const char* told : {"Línea 3 (B): «D2» no es un intervalo de horas válido (hh:mm-hh:mm): xx-yy",
                             "Línea 5 (D): «D3» no es un intervalo de horas válido (hh:mm-hh:mm): nueve-diez",
                             "Importados 2 / 4  Horarios"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), told), messages.end())
            << told << "\n"
            << ::testing::PrintToString(messages);
    EXPECT_EQ(Text("SELECT SCHEDULES FROM SCHEDULES_TB WHERE CODEX = 'A'"), "7;0;0;0;0;0;0");
    EXPECT_EQ(Text("SELECT SCHEDULES FROM SCHEDULES_TB WHERE CODEX = 'B'"), "6;0;0;0;0;0;0");
    EXPECT_EQ(Text("SELECT SCHEDULES FROM SCHEDULES_TB WHERE CODEX = 'C'"), "8;0;0;0;0;0;0");
    EXPECT_EQ(Count("SCHEDULES_TB", "CODEX = 'D'"), 0);
    // No daily schedule of 10:00-11:00 was made for the refused line.
    EXPECT_EQ(Count("SCHEDULE_TB"), 8);
    EXPECT_EQ(mgr->iFindSchedule(9), nullptr);
    EXPECT_TRUE(TSeqSchedule::m_NewSchedules.empty());
}

TEST_F(SeqScheduleMgrTest, AFailedDailyScheduleWriteLeavesNoRowAndTheNextSaveStoresAll) {
    Open();
    env.Exec("CREATE TABLE WRITES_TB (N INTEGER)");
    for (int failing = 1; failing <= 7; ++failing) {
        SCOPED_TRACE(failing);
        env.Exec("DELETE FROM WRITES_TB");
        env.Exec("INSERT INTO WRITES_TB VALUES (0)");
        env.Exec("CREATE TRIGGER FAIL_NTH BEFORE INSERT ON SCHEDULE_TB BEGIN UPDATE WRITES_TB SET N = N + 1; "
                 "SELECT RAISE(ABORT, 'disco lleno') WHERE (SELECT N FROM WRITES_TB) = " +
                 std::to_string(failing) + "; END");
        auto sequence = NewSequence("FALLO" + std::to_string(failing));
        FillDays(*sequence, 7);
        const TScheduleList days = sequence->GetScheduleList();
        const long long rows = Count("SCHEDULE_TB");

        EXPECT_FALSE(mgr->SaveObject(sequence.get()));
        EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - Excepción al grabar los horarios diarios\r\n"));
        EXPECT_EQ(Count("SCHEDULE_TB"), rows);
        EXPECT_EQ(Count("SCHEDULES_TB", "ID = " + std::to_string(sequence->GetRef())), 0);
        EXPECT_EQ(sequence->m_State, TBasicObject::StateNew);
        for (const TSchedule* s : days)
            EXPECT_EQ(s->m_Mark, TSchedule::MarkNew) << s->GetId();

        env.Exec("DROP TRIGGER FAIL_NTH");
        EXPECT_TRUE(mgr->SaveObject(sequence.get()));
        EXPECT_EQ(Count("SCHEDULE_TB"), rows + 7);
        for (const TSchedule* s : days)
            EXPECT_EQ(s->m_Mark, TSchedule::MarkStored) << s->GetId();
    }
}

TEST_F(SeqScheduleMgrTest, ABatchThatIsNotStoredGivesItsDailySchedulesBackAsNew) {
    Open();
    auto good = NewSequence("BUENA");
    FillDays(*good, 2);
    auto bad = NewSequence("MALA");
    bad->SetDurationHours(TDuration(0)); // fails its checks after the good one was written
    TBasicObjectList batch = {good.get(), bad.get()};
    EXPECT_EQ(mgr->SaveObjects(batch), 0);
    EXPECT_EQ(Count("SCHEDULE_TB"), 5);
    EXPECT_EQ(good->GetSchedule(0)->m_Mark, TSchedule::MarkNew);
    EXPECT_EQ(good->GetSchedule(1)->m_Mark, TSchedule::MarkNew);

    TBasicObjectList alone = {good.get()};
    EXPECT_EQ(mgr->SaveObjects(alone), 1);
    EXPECT_EQ(Count("SCHEDULE_TB"), 7);
}

TEST_F(SeqScheduleMgrTest, ThePoolTravelsAsAScheduleList) {
    Open();
    std::string text = "sin cambios";
    EXPECT_EQ(mgr->GetSchedulesAsXML(text), 0);
    EXPECT_EQ(text, "sin cambios");

    mgr->LoadSecondaryObjects(bcHorarios);
    EXPECT_EQ(mgr->GetSchedulesAsXML(text), 1);
    std::string expected = R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?><DATAPACKET><SCHEDULE_LIST>)";
    for (int id = 1; id <= 5; ++id)
        expected += "<SCHEDULE value=\"" + std::to_string(id) + "||Schedule_" + std::to_string(id) +
                    "||32400||32400||S||32400;32400;0;1\"/>";
    expected += "</SCHEDULE_LIST></DATAPACKET>";
    EXPECT_EQ(text, expected);
}

TEST_F(SeqScheduleMgrTest, ASequenceSaveFromAScheduleListStoresItsDailySchedules) {
    Open();
    mgr->LoadSecondaryObjects(bcHorarios);
    const long long rows = Count("SCHEDULE_TB");

    // A document with a single child saves nothing.
    EXPECT_EQ(mgr->SaveObjectFromString("<DATAPACKET><SEQSCHEDULES/></DATAPACKET>"), 0);
    EXPECT_EQ(Count("SCHEDULES_TB"), 1);

    // The client's sequence: one schedule for Monday to Friday, and one numbered far above
    // the pool (made elsewhere) for Sunday.
    TSeqSchedule::m_LastScheduleId = 40;
    auto sequence = NewSequence("CLIENTE");
    sequence->AddInterval(0, NewPoint(Hm(9), Hm(13)));
    TSchedule* week = sequence->GetSchedule(0);
    for (int day = 1; day < 5; ++day)
        sequence->SetSchedule(day, week);
    TScheduleRef sunday(MakeSchedule(60, 'N', {{Hm(10), Hm(14)}}));
    sequence->SetSchedule(6, sunday);
    std::string xml;
    TSeqScheduleMgr::GetSequenceAsXML(sequence.get(), xml);

    const int32_t id = mgr->SaveObjectFromString(xml);
    ASSERT_EQ(id, sequence->GetRef());
    EXPECT_EQ(Schedules(id), "41;41;41;41;41;0;60");
    EXPECT_EQ(Count("SCHEDULE_TB"), rows + 2);
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 60"), "36000;14400;0;1");
    // Copies join the pool in identifier order; the counter passes every identifier received.
    EXPECT_EQ(Ids(mgr->GetScheduleList()), (std::vector<int32_t>{1, 2, 3, 4, 5, 41, 60}));
    EXPECT_EQ(TSeqSchedule::m_LastScheduleId, 60);
    EXPECT_EQ(mgr->iFindSchedule(41)->m_Mark, TSchedule::MarkStored);
    auto* cached = dynamic_cast<TSeqSchedule*>(mgr->GetObjectA(id, false));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetSchedule(6), mgr->iFindSchedule(60));

    // Another sequence shares the stored schedule 41.
    const std::string sharing = "<DATAPACKET><SEQSCHEDULES><ID>30</ID><CODEX>COMPARTE</CODEX>"
                                "<SCHEDULES>41;0;0;0;0;0;0</SCHEDULES></SEQSCHEDULES><SCHEDULE_LIST/></DATAPACKET>";
    ASSERT_EQ(mgr->SaveObjectFromString(sharing), 30);

    // The client edits its own schedule again (still new to it) and saves: the edit is kept as
    // a new schedule the sequence's days name; the stored one, and the sequence sharing it,
    // stay as they were.
    week->AddPoint(NewPoint(Hm(15), Hm(17)));
    TSeqScheduleMgr::GetSequenceAsXML(sequence.get(), xml);
    ASSERT_EQ(mgr->SaveObjectFromString(xml), id);
    EXPECT_EQ(Spans(*mgr->iFindSchedule(41)), (TSpans{{Hm(9), Hm(13)}}));
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 41"), "32400;14400;0;1");
    EXPECT_EQ(Schedules(id), "61;61;61;61;61;0;60");
    EXPECT_EQ(Spans(*mgr->iFindSchedule(61)), (TSpans{{Hm(9), Hm(13)}, {Hm(15), Hm(17)}}));
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 61"), "32400;14400;0;1[]54000;7200;0;1");
    EXPECT_EQ(Text("SELECT CODEX FROM SCHEDULE_TB WHERE ID = 61"), "Schedule_61");
    EXPECT_EQ(Count("SCHEDULE_TB"), rows + 3);
    cached = dynamic_cast<TSeqSchedule*>(mgr->GetObjectA(id, false));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetSchedule(0), mgr->iFindSchedule(61));
    auto* other = dynamic_cast<TSeqSchedule*>(mgr->GetObjectA(30, false));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Spans(*other->GetSchedule(0)), (TSpans{{Hm(9), Hm(13)}}));

    // An edited schedule the saved sequence does not use changes neither the pool's nor the
    // storage's.
    const std::string unused = "<DATAPACKET><SEQSCHEDULES><ID>31</ID><CODEX>SIN</CODEX></SEQSCHEDULES><SCHEDULE_LIST>"
                               "<SCHEDULE value=\"41||Schedule_41||3600||3600||N||36000;3600;0;1\"/>"
                               "</SCHEDULE_LIST></DATAPACKET>";
    ASSERT_EQ(mgr->SaveObjectFromString(unused), 31);
    EXPECT_EQ(Spans(*mgr->iFindSchedule(41)), (TSpans{{Hm(9), Hm(13)}}));
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 41"), "32400;14400;0;1");
    EXPECT_EQ(Spans(*other->GetSchedule(0)), (TSpans{{Hm(9), Hm(13)}}));
    const long long later = Count("SCHEDULE_TB");

    // A stored schedule received with other contents stays as the pool holds it.
    const std::string stored = ScheduleText(*mgr->iFindSchedule(1));
    const std::string otherId = "<DATAPACKET><SEQSCHEDULES><ID>9</ID><CODEX>OTRA</CODEX></SEQSCHEDULES><SCHEDULE_LIST>"
                              "<SCHEDULE value=\"1||Schedule_1||3600||3600||S||36000;3600;0;1\"/>"
                              "</SCHEDULE_LIST></DATAPACKET>";
    EXPECT_EQ(mgr->SaveObjectFromString(otherId), 9);
    EXPECT_EQ(ScheduleText(*mgr->iFindSchedule(1)), stored);
    EXPECT_EQ(Count("SCHEDULE_TB"), later);
    EXPECT_EQ(Text("SELECT POINTLIST FROM SCHEDULE_TB WHERE ID = 1"), "32400;32400;0;1");
}

TEST_F(SeqScheduleMgrTest, AScheduleListThatDoesNotReadChangesNothing) {
    Open();
    mgr->LoadSecondaryObjects(bcHorarios);
    const std::string edited = "<SCHEDULE value=\"1||Schedule_1||3600||3600||N||36000;3600;0;1\"/>";
    for (const std::string& schedules :
         {edited + "<SCHEDULE value=\"x||Schedule_x||1||1||N||36000;3600;0;1\"/>",
          edited + "<SCHEDULE value=\"70||Schedule_70||1||1||N||36000;mucho;0;1\"/>"}) {
        SCOPED_TRACE(schedules);
        const std::string xml = "<DATAPACKET><SEQSCHEDULES><ID>1</ID><CODEX>HL-V</CODEX></SEQSCHEDULES>"
                                "<SCHEDULE_LIST>" + schedules + "</SCHEDULE_LIST></DATAPACKET>";
        EXPECT_EQ(mgr->SaveObjectFromString(xml), -1);
        EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - Excepción al grabar los horarios\r\n"));
        EXPECT_EQ(Ids(mgr->GetScheduleList()), (std::vector<int32_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(Spans(*mgr->iFindSchedule(1)), (TSpans{{Hm(9), Hm(18)}}));
    }
    // Nor does one whose sequence is not saved: the pool's schedule keeps its contents.
    const std::string unsaved = "<DATAPACKET><SEQSCHEDULES><ID>1</ID><CODEX></CODEX></SEQSCHEDULES>"
                                "<SCHEDULE_LIST>" + edited + "</SCHEDULE_LIST></DATAPACKET>";
    EXPECT_EQ(mgr->SaveObjectFromString(unsaved), 0);
    EXPECT_EQ(Spans(*mgr->iFindSchedule(1)), (TSpans{{Hm(9), Hm(18)}}));
}

} // namespace
