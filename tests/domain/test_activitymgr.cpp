// Storage of posts: the table, new posts, classification after saving, the import from weekday
// times and the expansion for the planning run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Activity.h"
#include "Activitymgr.h"
#include "Bdstream.h"
#include "Calendar.h"
#include "Calendarmgr.h"
#include "Simpleobjectsmgr.h"
#include "Testproperties.h"
#include "test_cataloguesupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_activitymgr {

using namespace cataloguetest;

namespace {

TFecha Day(int y, int m, int d) {
    return TFecha(EncodeDate(y, m, d));
}

TFecha At(int y, int m, int d, int hour) {
    return TFecha(Day(y, m, d).Value() + hour * 3600);
}

TFecha EndOfDay(int y, int m, int d) {
    return TFecha(Day(y, m, d).Value() + 86399);
}

std::vector<TFecha> Starts(const TCyclePointMgr& mgr) {
    std::vector<TFecha> starts;
    for (const TBasicPoint* p : mgr.GetPoints())
        starts.push_back(p->GetInicio());
    return starts;
}

// The import document of the generic import: a header record, then one record per text.
std::string ImportDocument(const std::vector<std::string>& records) {
    std::string xml = "<DATAPACKET><ROWDATA><ROW/>";
    for (const std::string& record : records)
        xml += "<ROW " + record + "/>";
    return xml + "</ROWDATA></DATAPACKET>";
}

// Lets the classification record everything but the membership of the saved object's own class.
class TWithoutClassNode : public TClasifyService {
public:
    explicit TWithoutClassNode(TClasifyService* inner) : m_Inner(inner) {}
    bool ClasifyObject(TSeance* session, int32_t node, TBasicObject* object) override {
        return node != object->GetClass() && m_Inner->ClasifyObject(session, node, object);
    }
    bool UnclasifyObject(TBasicClass cls, int32_t id) override { return m_Inner->UnclasifyObject(cls, id); }

private:
    TClasifyService* m_Inner;
};

class ActivityMgrTest : public CatalogueDbTest {
protected:
    void SetUp() override {
        CatalogueDbTest::SetUp();
        TGlobalMgr::Instance().MaxDate = Day(2028, 12, 31);
    }
    void TearDown() override {
        CatalogueDbTest::TearDown();
        TGlobalMgr::Instance().MaxDate = m_MaxDate;
    }

    // The classification, the professions (1 "Admin"), the calendars (1 the default) and posts.
    TActivityMgr& Connect() {
        Clasification();
        Make<TSimpleObjectsMgr>();
        Make<TCalendarMgr>();
        return Make<TActivityMgr>();
    }
    // A new post of profession 1, saved (not cached); its identifier.
    int32_t Save(TActivityMgr& mgr, const std::string& code, const std::vector<TCyclePoint>& tasks = {}) {
        std::unique_ptr<TBasicObject> object(mgr.GetNewObject(bsGenerico, true));
        auto* post = static_cast<TActivity*>(object.get());
        post->SetCode(code);
        post->SetProfessions(1);
        for (TCyclePoint task : tasks)
            post->AddCycle(&task, nullptr, false);
        EXPECT_TRUE(mgr.SaveObject(post)) << code;
        return post->GetRef();
    }
    std::string Text(const std::string& sql) { return Db->Text(sql); }
    TActivity* Stored(TActivityMgr& mgr, const std::string& code) {
        return dynamic_cast<TActivity*>(mgr.GetObjectS(code, false));
    }
    static std::string Member(int32_t id) { return "12:" + std::to_string(id); }

    // Friday 14 March 2025; 1 January 2025 is a Wednesday.
    FixedClock m_Clock{EncodeDateTime(2025, 3, 14, 10, 30, 0, 0)};
    TFecha m_MaxDate = TGlobalMgr::Instance().MaxDate;
};

TCyclePoint Task(const TFecha& start, int hours, int periodicity, bool withWeekend) {
    TCyclePoint task(start, tpTarea, TDuration(hours * 3600));
    task.SetPeriodicity(static_cast<short>(periodicity));
    task.SetWithWeekend(withWeekend);
    return task;
}

TEST_F(ActivityMgrTest, NewPostsTheirRowsAndAPostWithoutCalendar) {
    EnforceForeignKeys();
    TActivityMgr& mgr = Connect();
    EXPECT_EQ(Count("ACTIVITY_TB"), 0);

    // A new post keeps the defaults of a post and takes the default calendar.
    std::unique_ptr<TBasicObject> object(mgr.GetNewObject(bsGenerico, true));
    auto* post = dynamic_cast<TActivity*>(object.get());
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetRef(), 1);
    EXPECT_EQ(post->GetCode(), "Plaza_1");
    EXPECT_EQ(post->GetPriority(), apNormal);
    EXPECT_EQ(post->GetCalendar(), 1);
    EXPECT_EQ(post->GetAlterInit(), TFecha(EncodeDateTime(2025, 3, 14, 10, 30, 0, 0)));
    EXPECT_EQ(post->GetAlterEnd(), Day(2028, 12, 31));

    post->SetProfessions(-25);
    post->SetPriority(apAlta);
    TCyclePoint monday = Task(At(2025, 3, 17, 8), 7, tgSemanal, false);
    post->AddCycle(&monday, nullptr, false);
    ASSERT_TRUE(mgr.SaveObject(post));
    EXPECT_EQ(Count("ACTIVITY_TB", "ID = 1 AND CODEX = 'Plaza_1' AND TYPEX = 0 AND PRIORITY = 3 AND CALENDAR = 1 "
                                   "AND PROFESSIONS = -25 AND ACTIVITY = 1 AND ID_GROUP IS NULL"),
              1);
    const std::string needs = post->GetNeedList();
    EXPECT_EQ(Text("SELECT NEEDLIST FROM ACTIVITY_TB WHERE ID = 1"), needs);

    // Read back, the post is the one saved; its task range in whole days.
    TActivity* read = dynamic_cast<TActivity*>(mgr.GetObjectA(1, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetProfessions().Value(), -25);
    EXPECT_TRUE(read->GetProfessions().IsNegative());
    EXPECT_EQ(read->GetNeedList(), needs);
    EXPECT_EQ(read->GetAlterInit(), Day(2025, 3, 14));
    EXPECT_EQ(read->GetAlterEnd(), Day(2028, 12, 31));

    // A post without calendar never passes its checks; written all the same, its empty
    // calendar is NULL and reads back as 0.
    std::unique_ptr<TBasicObject> bare(mgr.GetNewObject(bsGenerico, true));
    static_cast<TActivity*>(bare.get())->SetCalendar(0);
    {
        std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
        query->SQL.Add(mgr.GetInsertSQL());
        query->ParamByName("pID").SetInteger(bare->GetRef());
        ASSERT_TRUE(TBDStream::WriteObject(query.get(), bcPlaza, bare.get()));
    }
    EXPECT_EQ(Count("ACTIVITY_TB", "ID = 2 AND CALENDAR IS NULL"), 1);
    TActivity* none = dynamic_cast<TActivity*>(mgr.GetObjectA(2, false));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCalendar(), 0);
    EXPECT_TRUE(ForeignKeyFaults().empty());
}

TEST_F(ActivityMgrTest, ASavedPostGoesUnderNode27OnlyWhenItBelongsToNoNode) {
    TActivityMgr& mgr = Connect();
    // Every save puts the post under node 12, inside its transaction: node 27 is not needed.
    const int32_t first = Save(mgr, "P1");
    EXPECT_EQ(StoredMembers(bcPlaza), std::vector<std::string>{Member(first)});
    EXPECT_TRUE(StoredMembers(TActivityMgr::StructureNode).empty());
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, first, bcPlaza));

    // Saved again, nothing changes.
    TActivity* cached = dynamic_cast<TActivity*>(mgr.GetObjectA(first, false));
    ASSERT_NE(cached, nullptr);
    ASSERT_TRUE(mgr.SaveObject(cached));
    EXPECT_TRUE(StoredMembers(TActivityMgr::StructureNode).empty());

    // A post the save's own classification missed goes under node 27.
    TWithoutClassNode partial(Clasify.get());
    TBasicObjectMgrS::SetClasifyService(&partial);
    const int32_t second = Save(mgr, "P2");
    EXPECT_EQ(StoredMembers(TActivityMgr::StructureNode), std::vector<std::string>{Member(second)});
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, second, TActivityMgr::StructureNode));

    // Without a classification service nothing is classified.
    TBasicObjectMgrS::SetClasifyService(nullptr);
    const int32_t third = Save(mgr, "P3");
    EXPECT_EQ(Count("CLASIFY_OBJECTS_TB", "CLASS = 12 AND ID = " + std::to_string(third)), 0);
    TBasicObjectMgrS::SetClasifyService(Clasify.get());
}

TEST_F(ActivityMgrTest, TheImportBuildsWeeklyTasksFromTheWeekdayTimes) {
    TActivityMgr& mgr = Connect();
    const std::string needs =
        "&lt;POINTSMGR&gt;&lt;POINT&gt;3849984000;3600;3;1;2;1;0;0&lt;/POINT&gt;&lt;/POINTSMGR&gt;";
    const std::string xml = ImportDocument({
        // Init on a Wednesday: the week starts the Monday after. Texts of one part or three are
        // passed over; a NEEDLIST never stays.
        R"(CODEX="WED" PROFESSIONS="Admin" Init="12/03/2025" D1="08:00-15:00" D2="08:00" D3="22:00-06:00" )"
        R"(D4="08:00-" D5="08:00-12:00-14:00" NEEDLIST=")" + needs + R"(")",
        // Init on a Monday keeps it.
        R"(CODEX="MON" PROFESSIONS="Admin" Init="17/03/2025" D7="10:00-12:00")",
        // Without Init: the first Monday of the year.
        R"(CODEX="NOINIT" PROFESSIONS="Admin" D1="08:00-09:00")",
        R"(CODEX="NEEDS" PROFESSIONS="Admin" NEEDLIST=")" + needs + R"(")",
    });
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 4, xml, bsGenerico), 4);
    // Rows without CALENDAR, PRIORITY or task dates take the defaults of a new post.
    EXPECT_EQ(Count("ACTIVITY_TB", "CALENDAR = 1 AND PRIORITY = 2 AND PROFESSIONS = 1"), 4);

    struct TCycle {
        TFecha Start;
        int Hours;
    };
    struct TCase {
        const char* Code;
        std::vector<TCycle> Cycles;
    };
    const std::vector<TCase> cases = {
        {"WED", {{At(2025, 3, 17, 8), 7}, {At(2025, 3, 19, 22), 8}}},
        {"MON", {{At(2025, 3, 23, 10), 2}}},
        {"NOINIT", {{At(2025, 1, 6, 8), 1}}},
        {"NEEDS", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        TActivity* post = Stored(mgr, c.Code);
        ASSERT_NE(post, nullptr);
        const TBasicPointMgr::TPointList cycles = post->GetCyclePoints();
        ASSERT_EQ(cycles.size(), c.Cycles.size());
        for (size_t i = 0; i < cycles.size(); ++i) {
            const auto* cycle = dynamic_cast<const TCyclePoint*>(cycles[i]);
            ASSERT_NE(cycle, nullptr);
            EXPECT_EQ(cycle->GetInicio(), c.Cycles[i].Start);
            EXPECT_EQ(cycle->GetDurationValue(), c.Cycles[i].Hours * 3600);
            EXPECT_EQ(cycle->GetType(), tpTarea);
            EXPECT_EQ(cycle->GetPeriodicity(), tgSemanal);
            EXPECT_TRUE(cycle->GetWithWeekend());
        }
    }

    // The Sunday task of MON is expanded on Sundays.
    TActivity* sunday = Stored(mgr, "MON");
    sunday->Expand(Day(2025, 3, 17), EndOfDay(2025, 3, 30), true);
    EXPECT_EQ(Starts(*sunday), (std::vector<TFecha>{At(2025, 3, 23, 10), At(2025, 3, 30, 10)}));
}

// Init places the weekly tasks on their weekdays; the tasks start at «Inicio tareas»
// (INITACTIVITY): the import's column when it has one, the day of the import otherwise.
TEST_F(ActivityMgrTest, AnImportedPostsTasksStartAtItsInicioTareasWhateverItsInit) {
    TActivityMgr& mgr = Connect();
    const std::string xml = ImportDocument({
        R"(CODEX="TODAY" PROFESSIONS="Admin" Init="06/01/2025" D1="08:00-09:00")",
        R"(CODEX="EARLY" PROFESSIONS="Admin" Init="06/01/2025" INITACTIVITY="01/02/2025" D1="08:00-09:00")",
    });
    ASSERT_EQ(mgr.ImportFromXML(nullptr, 2, xml, bsGenerico), 2);
    struct TCase {
        const char* Code;
        TFecha Init;
        TFecha FirstTask;
    };
    const std::vector<TCase> cases = {
        {"TODAY", Day(2025, 3, 14), At(2025, 3, 17, 8)},
        {"EARLY", Day(2025, 2, 1), At(2025, 2, 3, 8)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        TActivity* post = Stored(mgr, c.Code);
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->GetAlterInit(), c.Init);
        post->Expand(Day(2025, 1, 1), EndOfDay(2025, 3, 31), true);
        ASSERT_FALSE(Starts(*post).empty());
        EXPECT_EQ(Starts(*post).front(), c.FirstTask);
    }
}

// A record replaces the tasks stored only when it carries them (D1 .. D7, or NEEDLIST, which
// never stays); without them the post keeps its tasks, whatever else it changes (Init alone
// dates no task).
TEST_F(ActivityMgrTest, AnImportKeepsTheTasksItsRecordDoesNotCarry) {
    TActivityMgr& mgr = Connect();
    const std::string needs =
        "&lt;POINTSMGR&gt;&lt;POINT&gt;3849984000;3600;3;1;2;1;0;0&lt;/POINT&gt;&lt;/POINTSMGR&gt;";
    struct TCycle {
        TFecha Start;
        int Hours;
    };
    struct TStep {
        std::string Record;
        const char* Code;
        const char* Description;
        std::vector<TCycle> Tasks;
    };
    const std::vector<TCycle> first = {{At(2025, 1, 6, 8), 7}, {At(2025, 1, 8, 22), 8}};
    const std::vector<TStep> steps = {
        {R"(CODEX="P" PROFESSIONS="Admin" DESCRIPTION="Puesto" D1="08:00-15:00" D3="22:00-06:00")", "P", "Puesto",
         first},
        {R"(CODEX="P" DESCRIPTION="Puesto de noche")", "P", "Puesto de noche", first},
        {R"(CODEX="P" Init="17/03/2025")", "P", "Puesto de noche", first},
        {R"(CODEX="P" Init="17/03/2025" D2="10:00-12:00")", "P", "Puesto de noche", {{At(2025, 3, 18, 10), 2}}},
        {R"(CODEX="P" NEEDLIST=")" + needs + R"(")", "P", "Puesto de noche", {}},
        // A new post without tasks has none.
        {R"(CODEX="Q" PROFESSIONS="Admin" DESCRIPTION="Nuevo")", "Q", "Nuevo", {}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Record);
        EXPECT_EQ(mgr.ImportFromXML(nullptr, 1, ImportDocument({step.Record}), bsGenerico), 1);
        EXPECT_EQ(Text("SELECT DESCRIPTION FROM ACTIVITY_TB WHERE CODEX = '" + std::string(step.Code) + "'"),
                  step.Description);
        TActivity stored;
        stored.SetNeedList(Text("SELECT NEEDLIST FROM ACTIVITY_TB WHERE CODEX = '" + std::string(step.Code) + "'"));
        const TBasicPointMgr::TPointList tasks = stored.GetCyclePoints();
        ASSERT_EQ(tasks.size(), step.Tasks.size());
        for (size_t i = 0; i < tasks.size(); ++i) {
            EXPECT_EQ(tasks[i]->GetInicio(), step.Tasks[i].Start);
            EXPECT_EQ(tasks[i]->GetDurationValue(), step.Tasks[i].Hours * 3600);
        }
    }
}

// Times or an Init that are none refuse their line, told by its line, its code and its column,
// before the tasks stored go; the import goes on with the next line.
TEST_F(ActivityMgrTest, TimesOrAnInitThatAreNoneRefuseTheirLineAndTheImportGoesOn) {
    TActivityMgr& mgr = Connect();
    ASSERT_EQ(mgr.ImportFromXML(nullptr, 1,
                                ImportDocument({R"(CODEX="KEPT" PROFESSIONS="Admin" D1="08:00-15:00")"}),
                                bsGenerico),
              1);
    Messages();
    const std::string xml = ImportDocument({
        R"(CODEX="KEPT" D1="ab:cd-14:00")",
        R"(CODEX="GOOD" PROFESSIONS="Admin" D2="08:00-10:00")",
        R"(CODEX="BAD1" PROFESSIONS="Admin" D1="08:00-01/01/2025")",
        R"(CODEX="BAD2" PROFESSIONS="Admin" Init="no es fecha" D1="08:00-10:00")",
    });
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 4, xml, bsGenerico), 1);
    const std::vector<std::string> messages = Messages();
    for (const char* told :
         {"Línea 2 (KEPT): «D1» no es un intervalo de horas válido (hh:mm-hh:mm): ab:cd-14:00",
          "Línea 4 (BAD1): «D1» no es un intervalo de horas válido (hh:mm-hh:mm): 08:00-01/01/2025",
          "Línea 5 (BAD2): «Init» no es una fecha válida: no es fecha", "Importados 1 / 4  Plazas"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), told), messages.end())
            << told << "\n"
            << ::testing::PrintToString(messages);
    EXPECT_EQ(Count("ACTIVITY_TB", "CODEX IN ('BAD1', 'BAD2')"), 0);
    for (const char* code : {"KEPT", "GOOD"}) {
        SCOPED_TRACE(code);
        TActivity stored;
        stored.SetNeedList(
            Text("SELECT NEEDLIST FROM ACTIVITY_TB WHERE CODEX = '" + std::string(code) + "'"));
        ASSERT_EQ(stored.GetCyclePoints().size(), 1u);
        EXPECT_EQ(stored.GetCyclePoints()[0]->GetDurationValue(),
                  std::string(code) == "KEPT" ? 7 * 3600 : 2 * 3600);
    }
}

TEST_F(ActivityMgrTest, TheStructureNodeOfAnImportIsRecordedWithTheSave) {
    TActivityMgr& mgr = Connect();
    Clasify->LoadObjects();
    const int32_t area = NewNode(1, "AREA")->GetRef();
    const std::string xml = ImportDocument({
        R"(CODEX="S1" PROFESSIONS="Admin" STRUCT="AREA")",
        R"(CODEX="S2" PROFESSIONS="Admin" STRUCT="")",
        // Refused by its checks: its tasks end before they start.
        R"(CODEX="S3" PROFESSIONS="Admin" STRUCT="AREA" ENDACTIVITY="01/01/2020")",
        // Refused by its line: no node has the code.
        R"(CODEX="S4" PROFESSIONS="Admin" STRUCT="NADA")",
    });
    EXPECT_EQ(mgr.ImportFromXML(nullptr, 4, xml, bsGenerico), 2);
    const std::vector<std::string> messages = Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Línea 5 (S4): «STRUCT» no es un código de la lista de Clasificaciones: NADA"),
              messages.end())
        << ::testing::PrintToString(messages);
    EXPECT_EQ(mgr.GetObjectS("S4", false), nullptr);
    const int32_t s1 = Stored(mgr, "S1")->GetRef();
    const int32_t s2 = Stored(mgr, "S2")->GetRef();
    EXPECT_EQ(StoredMembers(area), std::vector<std::string>{Member(s1)});
    EXPECT_EQ(StoredMembers(bcPlaza), (std::vector<std::string>{Member(s1), Member(s2)}));
    EXPECT_TRUE(StoredMembers(TActivityMgr::StructureNode).empty());
    EXPECT_TRUE(Clasify->IsClasified(bcPlaza, s1, area));

    // The refused posts (S3 and S4, given the identifiers after S2) left no membership, stored
    // or known; their identifiers stay handed out, and the next post, after them, is under node
    // 12 only.
    for (const int32_t refused : {s2 + 1, s2 + 2}) {
        EXPECT_EQ(Count("CLASIFY_OBJECTS_TB", "CLASS = 12 AND ID = " + std::to_string(refused)), 0) << refused;
        EXPECT_FALSE(Clasify->IsClasified(bcPlaza, refused, area)) << refused;
    }
    const int32_t next = Save(mgr, "P4");
    EXPECT_EQ(next, s2 + 3);
    EXPECT_EQ(StoredMembers(area), std::vector<std::string>{Member(s1)});
    EXPECT_FALSE(Clasify->IsClasified(bcPlaza, next, area));
}

TEST_F(ActivityMgrTest, ExpandingForThePlanningRun) {
    TActivityMgr& mgr = Connect();
    // Daily tasks without weekends, and Saturday tasks with them.
    const int32_t daily = Save(mgr, "DAILY", {Task(At(2025, 3, 17, 8), 8, tgDiario, false)});
    const int32_t inactive = Save(mgr, "INACTIVE", {Task(At(2025, 3, 17, 8), 8, tgDiario, false)});
    const int32_t deleted = Save(mgr, "DELETED", {Task(At(2025, 3, 17, 8), 8, tgDiario, false)});
    const int32_t saturday = Save(mgr, "SATURDAY", {Task(At(2025, 3, 22, 9), 4, tgSemanal, true)});
    Db->Exec("UPDATE ACTIVITY_TB SET ACTIVITY = 0 WHERE ID = " + std::to_string(inactive));
    TObjectRefList gone{deleted};
    ASSERT_TRUE(mgr.DelObjects(gone));

    TBasicObjectList expanded = mgr.Expand({daily, inactive, deleted, 999}, Day(2025, 3, 17), EndOfDay(2025, 3, 23));
    ASSERT_EQ(expanded.size(), 1u);
    auto* post = dynamic_cast<TActivity*>(expanded[0]);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetRef(), daily);
    EXPECT_EQ(post, mgr.GetObjectA(daily, false));
    EXPECT_EQ(Starts(*post), (std::vector<TFecha>{At(2025, 3, 17, 8), At(2025, 3, 18, 8), At(2025, 3, 19, 8),
                                                  At(2025, 3, 20, 8), At(2025, 3, 21, 8)}));
    EXPECT_EQ(dynamic_cast<const TBasicBox*>(post->GetPoint(0)), nullptr);
    for (int32_t id : {inactive, deleted}) {
        auto* other = dynamic_cast<TActivity*>(mgr.GetObjectA(id, false));
        EXPECT_TRUE(other && other->Empty()) << id;
    }

    // A second run keeps only its own interval's occurrences.
    mgr.Expand({daily}, Day(2025, 3, 24), EndOfDay(2025, 3, 25));
    EXPECT_EQ(Starts(*post), (std::vector<TFecha>{At(2025, 3, 24, 8), At(2025, 3, 25, 8)}));

    // Over every active post.
    expanded = mgr.Expand(Day(2025, 3, 17), EndOfDay(2025, 3, 23));
    std::vector<int32_t> ids;
    for (TBasicObject* object : expanded)
        ids.push_back(object->GetRef());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{daily, saturday}));
    EXPECT_EQ(Starts(*dynamic_cast<TActivity*>(mgr.GetObjectA(saturday, false))),
              std::vector<TFecha>{At(2025, 3, 22, 9)});
    EXPECT_EQ(post->Count(), 5);
}

// December 2026, planning January 2027: a new database's calendars are made this year, and the
// posts' tasks are laid out next year.
class PostHolidaysTest : public ActivityMgrTest {
protected:
    // A calendar of holidays saved with the template and the holidays given; its identifier.
    int32_t SaveCalendar(const std::string& code, int32_t templateId, const std::vector<TCyclePoint>& holidays) {
        TBasicObjectMgr* calendars = TBasicObjectMgr::GetMgr(bcCalendario);
        std::unique_ptr<TBasicObject> object(calendars->GetNewObject(bsGenerico, true));
        auto* calendar = static_cast<TCalendar*>(object.get());
        calendar->SetCode(code);
        calendar->SetTemplate(templateId);
        for (TCyclePoint holiday : holidays)
            calendar->AddCycle(&holiday, nullptr, false);
        EXPECT_TRUE(calendars->SaveObject(calendar)) << MessagesMgr->PopMessages();
        return calendar->GetRef();
    }
    // Tuesday 15 December 2026.
    FixedClock m_December{EncodeDateTime(2026, 12, 15, 10, 0, 0, 0)};
};

// The days of January 2027 on which a post has a task.
std::vector<int> JanuaryDays(const TCyclePointMgr& post) {
    std::vector<int> days;
    for (const TBasicPoint* p : post.GetPoints())
        if (p->GetInicio().Year() == 2027 && p->GetInicio().Month() == 1) days.push_back(p->GetInicio().Day());
    return days;
}

TEST_F(PostHolidaysTest, APostHasNoTaskOnTheHolidaysOfItsCalendarChain) {
    TActivityMgr& mgr = Connect();
    // The calendars a new database carries: 1 the national holidays (yearly from 2026), 2 the
    // regional ones on top of them, 3 none. CAL_PRUEBA adds 14 January 2027 to the regional ones.
    const TCyclePoint once(Day(2027, 1, 14), tpFestivo, TDuration(SecondsPerDay));
    const int32_t test = SaveCalendar("CAL_PRUEBA", 2, {once});
    // Every day from Monday 28 December 2026, 08:00 to 15:00.
    const std::vector<TCyclePoint> daily{Task(At(2026, 12, 28, 8), 7, tgDiario, true)};
    struct TCase {
        std::string code;
        int32_t calendar;
        std::vector<int> missing;
    };
    const std::vector<TCase> cases = {
        {"PRUEBA", test, {1, 6, 14}},
        {"NACIONAL", 1, {1, 6}},
        {"SIN_FESTIVOS", 3, {}},
    };
    std::vector<int32_t> ids;
    for (const TCase& c : cases) {
        const int32_t id = Save(mgr, c.code, daily);
        TActivity* post = Stored(mgr, c.code);
        ASSERT_NE(post, nullptr);
        post->SetCalendar(c.calendar);
        ASSERT_TRUE(mgr.SaveObject(post)) << MessagesMgr->PopMessages();
        ids.push_back(id);
    }

    // The planning run's expansion of January.
    mgr.Expand(ids, Day(2027, 1, 1), Day(2027, 2, 1));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].code);
        auto* post = dynamic_cast<TActivity*>(mgr.GetObjectA(ids[i], false));
        ASSERT_NE(post, nullptr);
        std::vector<int> expected;
        for (int day = 1; day <= 31; ++day)
            if (std::find(cases[i].missing.begin(), cases[i].missing.end(), day) == cases[i].missing.end())
                expected.push_back(day);
        EXPECT_EQ(JanuaryDays(*post), expected);
        // Tasks only: the holidays themselves are no tasks of the post.
        for (const TBasicPoint* p : post->GetPoints())
            EXPECT_EQ(p->GetType(), tpTarea);
        // An expansion without force keeps what is held.
        EXPECT_EQ(post->Expand(Day(2027, 3, 1), Day(2027, 3, 31), false), int(expected.size() + 1));
    }

    // The views keep the holidays in the tasks' place when asked to, and never the tasks.
    auto* post = dynamic_cast<TActivity*>(mgr.GetObjectA(ids[0], false));
    post->ExpandBoxes(Day(2027, 1, 4), Day(2027, 1, 10), true);
    EXPECT_EQ(post->Count(), 7);
    EXPECT_EQ(post->CutHolidays(Day(2027, 1, 4), Day(2027, 1, 10), true), 1);
    std::vector<std::string> week;
    for (const TBasicPoint* p : post->GetPoints())
        week.push_back(std::to_string(p->GetInicio().Day()) + ":" + std::to_string(int(p->GetType())));
    EXPECT_EQ(week, (std::vector<std::string>{"4:3", "5:3", "6:4", "7:3", "8:3", "9:3", "10:3"}));
    // A post without a calendar keeps every task.
    post->SetCalendar(0);
    EXPECT_EQ(post->Expand(Day(2027, 1, 1), Day(2027, 1, 31), true), 31);
}

TEST_F(ActivityMgrTest, TheStartUpBuildsTheManagerInItsSlot) {
    ASSERT_TRUE(StartUp());
    ASSERT_NE(ActivityMgr, nullptr);
    EXPECT_EQ(ControlMgrs::GetModelMgr(ControlMgrs::msActivity), ActivityMgr);
    EXPECT_EQ(TBasicObjectMgr::GetMgr(bcPlaza), ActivityMgr);
    // Other managers reach posts by class and properties by name.
    const std::vector<std::string> names = Names(TAutomaticObject::GetWriteProperties(bcPlaza));
    for (const char* key : {"CODEX", "CALENDAR", "PROFESSIONS"})
        EXPECT_EQ(std::count(names.begin(), names.end(), key), 1) << key;
    EXPECT_EQ(Count("ACTIVITY_TB"), 0);
    ShutDown();
    EXPECT_EQ(ActivityMgr, nullptr);
}

} // namespace

}  // namespace test_activitymgr
