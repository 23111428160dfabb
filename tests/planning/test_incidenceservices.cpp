// The incidence and movement services of the plan manager over a whole model started on a
// database: the employee changed and stored, the real plan of the date followed, locked and
// stored, and the replies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../domain/test_clasifysupport.h"
#include "../domain/test_workersupport.h"
#include "../objects/test_failingvfs.h"
#include "Activitymgr.h"
#include "Algorithm.h"
#include "Cyclepoint.h"
#include "Incidence.h"
#include "Incidencemgr.h"
#include "Itemplann.h"
#include "Paramsalgorithm.h"
#include "Planifyrest.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Smartparams.h"
#include "Worker.h"
#include "Workermgr.h"
#include "Xmlstream.h"
#include "test_replysupport.h"

namespace {

// Dates are compared in seconds here: Secs returns the TFecha value, and Items divides differences
// of such values by this constant to get hours.
constexpr int64_t Hour = 3600;

int64_t Secs(int y, int m, int d, int h = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, 0, 0, 0)).Value();
}
// A time of Monday 3 June 2024, the day of the tests' plan items.
int64_t At(int hour) {
    return Secs(2024, 6, 3, hour);
}

using replytest::Bag;
using replytest::Keys;
using replytest::Value;

// Each test starts from the same plan of 3 June 2024: E1 has two tasks, 08-12 on post 900 and
// 13-15 on post 901, and E2 has a Horario of 08-12 with no post. The edits go through PlannMgr.
// The results are then read back twice, from the cached objects (Cached, Row, Items) and from the
// tables (StoredItems and direct queries), so an edit that reaches just one of them is noticed.
class IncidenceServicesTest : public clasifytest::ClasifyDbTest {
protected:
    // The order matters: the model is started before any manager is used, the employees exist
    // before Give names them in the plan, and the plan is stored before a test begins, so the
    // services find the items both in the cache and in the tables.
    void SetUp() override {
        ClasifyDbTest::SetUp();
        ASSERT_TRUE(StartUp());
        // The first employee's contract starts after the items: no restriction at their date.
        E1 = Employee("E1", Secs(2024, 7, 1));
        E2 = Employee("E2", Secs(2024, 1, 1));
        Absence = IncidenceType("AUS", isAusencia);
        DayOff = IncidenceType("LIB", isLibranza);
        // The real plan is asked for with 1 January although the items are of 3 June. The tests
        // send no plan number and expect the services to arrive at this same one from the date of
        // the edit.
        Real = PlannMgr->iGetPlanReal(TFecha(Secs(2024, 1, 1)));
        ASSERT_GT(Real, 0);
        // This pointer comes from the plan manager and the fixture does not delete it. It serves
        // to fill the plan during the set-up; Items loads the plan again each time instead of
        // relying on it.
        Plan = PlannMgr->LoadPlann(Real);
        ASSERT_NE(Plan, nullptr);
        Give(E1, tpTarea, At(8), At(12), 900);
        Give(E1, tpTarea, At(13), At(15), 901);
        Give(E2, tpHorario, At(8), At(12), 0);
        ASSERT_TRUE(PlannMgr->SaveObject(Plan));
        // Later checks compare the whole list of messages, so whatever the set-up produced has to
        // be taken out first.
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
    }
    void TearDown() override {
        MessagesMgr->PopLogs();
        ShutDown();
        ClasifyDbTest::TearDown();
    }

    // Saves an employee whose working dates span the whole of 2024 but whose contract entry begins
    // at the given time. The two can differ: E1 works from January, yet his contract row starts on
    // 1 July. The local object is freed on return, and from then on the tests reach the employee
    // by the returned reference through Cached.
    int32_t Employee(const std::string& code, int64_t from) {
        std::unique_ptr<TWorker> worker(static_cast<TWorker*>(WorkerMgr->GetNewObject(bsGenerico, true)));
        worker->SetCode(code);
        worker->SetFullName("Nombre " + code);
        worker->SetInitWork(EncodeDate(2024, 1, 1));
        worker->SetEndWork(EncodeDate(2024, 12, 31));
        TPlanifyRest contract = workertest::Entry(rtContrato, TFecha(from), TFecha(Secs(2024, 12, 31)), 1);
        worker->AddCycle(&contract, nullptr, false);
        // A non-fatal check, because a gtest ASSERT can't be used in a function that returns a
        // value. The other helpers that return something follow the same rule.
        EXPECT_TRUE(WorkerMgr->SaveObject(worker.get())) << code << MessagesMgr->PopAllMessages();
        return worker->GetRef();
    }
    int32_t IncidenceType(const std::string& code, TIncidenceSubtype subtype) {
        std::unique_ptr<TIncidence> type(static_cast<TIncidence*>(IncidenceMgr->GetNewObject(bsGenerico, true)));
        type->SetCode(code);
        type->SetSubtype(subtype);
        EXPECT_TRUE(IncidenceMgr->SaveObject(type.get())) << code;
        return type->GetRef();
    }
    // The item is created with new and handed over to the plan, and the helper does not delete it.
    // The end is turned into a duration: 08-12 becomes 14400 seconds. A post of 0 stands for an
    // item without one, as in E2's Horario.
    void Give(int32_t worker, short type, int64_t from, int64_t to, int32_t post) {
        auto* item = new TItemPlann();
        item->SetState(type);
        item->SetInicio(TFecha(from));
        item->SetDuration(TDuration(to - from));
        item->SetActivity(post);
        item->SetWorker(worker);
        ASSERT_TRUE(Plan->AddItemWorker(worker, item));
    }
    // Gives the manager's own object, not a copy to keep: the caller must not delete it. Row and
    // the tests dereference the result directly, so the reference has to be that of a stored
    // employee.
    TWorker* Cached(int32_t worker) { return dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(worker, false)); }

    // The employee's first restriction row of the kind; null when he has none.
    const TPlanifyRest* Row(int32_t worker, TRestrictionType kind) {
        for (TBasicPoint* p : Cached(worker)->GetCyclePoints())
            if (const TPlanifyRest* rest = TPlanifyRest::Cast(p); rest && rest->GetRestType() == kind) return rest;
        return nullptr;
    }
    // Parameters XML of an incidence or a movement.
    std::string Params(int32_t worker, const std::string& dato, int32_t plan = 0, bool reassign = true) const {
        TParamsAlgorithm params;
        params.SetPlann(plan);
        params.SetObject1(worker);
        params.SetDato1(dato);
        params.SetReassignPosts(reassign);
        params.SetInmediateSave(true);
        std::string text;
        EXPECT_TRUE(TXMLStream::WriteObject(text, TParamsAlgorithm::Class, &params));
        return text;
    }
    static std::string IncidenceText(int64_t from, int64_t to, int32_t type) {
        // The end is not checked here, so a reversed pair gives a negative duration: 12 to 08 is
        // -14400 seconds. The refusal test depends on such a text reaching the service.
        TCyclePoint point(TFecha(from), tpIncidencia, TDuration(to - from));
        point.SetIncidence(type);
        return point.WriteToStr();
    }
    // The movement runs from 00:00 to 23:00 of 3 June, so it takes in all the boxes of the set-up.
    // The kind selects the restriction row that the employee gets, while the point type tells
    // variants apart: rtBaja with tpCobertura is a leave covered by the employee given in id. For
    // a reduction, days carries the percentage.
    static std::string MovementText(TRestrictionType kind, short pointType, int32_t id = TPlanifyRest::NoCover,
                                    short days = 0) {
        TPlanifyRest movement = workertest::Entry(kind, TFecha(At(0)), TFecha(At(23)), 1);
        movement.SetType(pointType);
        movement.SetId(id);
        movement.SetDaysWork(days);
        return movement.WriteToStr();
    }
    // A described box of the plan as the plan editor sends it.
    std::string BoxBag(int32_t worker, short state, int64_t from, int64_t to, bool withPlan = true) const {
        TItemPlann item;
        item.SetState(state);
        item.SetInicio(TFecha(from));
        item.SetDuration(TDuration(to - from));
        std::string xml;
        EXPECT_TRUE(TXMLStream::WriteObject(xml, TItemPlann::Class, &item));
        std::vector<std::pair<std::string, std::string>> values{{"ITEMPLANN", xml},
                                                                {"ID_OBJECT", std::to_string(worker)}};
        // Without its plan number the bag makes DelBoxPlann fail with an exception, which the lock
        // test uses to reach that path.
        if (withPlan) values.emplace_back("ID_PLANN", std::to_string(Real));
        return Bag(values);
    }
    // The employee's items in the cached plan as (state, start hour, end hour).
    std::vector<std::vector<int64_t>> Items(int32_t worker) const {
        std::vector<std::vector<int64_t>> items;
        TPlann* plan = PlannMgr->LoadPlann(Real);
        const TPlanifiedObject* object = plan ? plan->GetWorker(worker) : nullptr;
        for (int i = 0; object && i < object->Count(); ++i) {
            const TItemPlann* item = TItemPlann::Cast(object->GetPoint(i));
            items.push_back({item->GetState(), (item->StartValue() - At(0)) / Hour, (item->EndValue() - At(0)) / Hour});
        }
        return items;
    }
    // Counts rows in the table, bypassing the cache. The condition is pasted into the SQL after an
    // AND, so it must be a complete expression; passing "1 = 1" counts all the items of the real
    // plan.
    int64_t StoredItems(const std::string& where) {
        return Db->Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE ID_PLAN = " + std::to_string(Real) + " AND " +
                          where);
    }

    // Being a member, the clock is fixed before SetUp runs, so the saves of the set-up already
    // take their time from it. That is why several saves fall on the same instant.
    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 0, 0, 0)};
    int32_t E1 = 0, E2 = 0, Absence = 0, DayOff = 0, Real = 0;
    TPlann* Plan = nullptr;
};

TEST_F(IncidenceServicesTest, AnIncidenceEditsTheRealPlanOfItsDateAndStoresIt) {
    // A marker text: if a refused call wrote anything into the reply, the comparison with it would
    // fail.
    std::string reply = "sin tocar";
    ASSERT_TRUE(PlannMgr->AddIncidence(Params(E1, IncidenceText(At(8), At(12), Absence)), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"FREETASKS", "ID_PLANN", "LASTCHANGE", "OBJECTPLANN", "WORKER"}));
    EXPECT_EQ(Value(reply, "ID_PLANN"), std::to_string(Real));
    // The time of the save as stored, in milliseconds: the fixed clock's, moved past the plan's
    // earlier saves at that same time.
    const int64_t stored =
        Db->Number("SELECT CAST(ROUND(LASTCHANGE * 86400000) AS INTEGER) FROM PLANN_TB WHERE ID = " +
                   std::to_string(Real));
    EXPECT_EQ(Value(reply, "LASTCHANGE"), std::to_string(stored));
    EXPECT_GE(stored, std::llround(EncodeDateTime(2024, 3, 15, 10, 0, 0, 0) * double(MSecsPerDay)));
    EXPECT_NE(Value(reply, "WORKER"), "");
    // The box takes the place of the task with the same hours, and the 13-15 task, outside the
    // incidence, stays as it was.
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpIncidencia, 8, 12}, {tpTarea, 13, 15}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E1) + " AND STATE = 6"), 1);
    EXPECT_EQ(Cached(E1)->GetIncidencesMgr()->Count(), 1);
    EXPECT_FALSE(PlannMgr->IsLocked(Real));

    // Overlapping the first one: the employee refuses it; no reply.
    reply = "sin tocar";
    // 10-11 lies inside the stored 08-12. The refusal comes from the employee's own incidences,
    // before the plan matters, and the reply keeps its marker.
    EXPECT_FALSE(PlannMgr->AddIncidence(Params(E1, IncidenceText(At(10), At(11), Absence)), reply));
    EXPECT_EQ(reply, "sin tocar");
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"ERR - Error: La incidencia SOLAPA con otra del mismo empleado"});

    // Its box deleted: the incidence leaves the employee and the plan.
    ASSERT_TRUE(PlannMgr->DelBoxPlann(BoxBag(E1, tpIncidencia, At(8), At(12)), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"FREETASKS", "LASTCHANGE", "OBJECTPLANN", "WORKER"}));
    EXPECT_NE(Value(reply, "WORKER"), "");
    EXPECT_EQ(Cached(E1)->GetIncidencesMgr()->Count(), 0);
    // The task that the incidence had replaced does not come back: 08-12 is simply empty after the
    // deletion.
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpTarea, 13, 15}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E1) + " AND STATE = 6"), 0);
}

TEST_F(IncidenceServicesTest, AnIncidenceOrMovementThatEndsBeforeItStartsIsRefusedUnstored) {
    const auto before = Items(E1);
    const std::string stored = Db->Text("SELECT INCIDENCES FROM " + WorkerMgr->GetMainTableName() +
                                        " WHERE ID = " + std::to_string(E1));
    // The first pair lasts minus four hours and the second zero, so an incidence needs an end
    // strictly after its start. The expected list holds a single message on both passes, which
    // works because reading the messages also empties them.
    for (const auto& [from, to] : std::vector<std::pair<int64_t, int64_t>>{{At(12), At(8)}, {At(9), At(9)}}) {
        std::string reply = "sin tocar";
        EXPECT_FALSE(PlannMgr->AddIncidence(Params(E1, IncidenceText(from, to, Absence)), reply));
        EXPECT_EQ(reply, "sin tocar");
        EXPECT_EQ(workertest::Messages(),
                  std::vector<std::string>{"La fecha de fin de la incidencia ha de ser posterior a la de inicio"});
    }
    // Starts on 3 June at 23:00 and ends on 2 June at 00:00. A movement within a single day is
    // accepted elsewhere in these tests, so here the end falls on an earlier day.
    TPlanifyRest backwards = workertest::Entry(rtBaja, TFecha(At(23)), TFecha(At(0) - 86400), 1);
    backwards.SetType(tpBajaLaboral);
    std::string reply = "sin tocar";
    EXPECT_FALSE(PlannMgr->AddMovement(Params(E1, backwards.WriteToStr()), reply));
    EXPECT_EQ(reply, "sin tocar");
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"La fecha de fin del movimiento no puede ser anterior a la de inicio"});

    EXPECT_EQ(Cached(E1)->GetIncidencesMgr()->Count(), 0);
    // The column is compared with its text from before the calls, so a refused incidence that was
    // written to the table but not to the cache would still be caught.
    EXPECT_EQ(Db->Text("SELECT INCIDENCES FROM " + WorkerMgr->GetMainTableName() + " WHERE ID = " + std::to_string(E1)),
              stored);
    EXPECT_EQ(Items(E1), before);
    EXPECT_FALSE(PlannMgr->IsLocked(Real));
    // The write lock was let go: another thread takes it.
    std::thread other([] { TGlobalWriteLock lock; });
    // If a refused call still held the write lock, the test would hang at this join instead of
    // reporting a failed expectation.
    other.join();
}

TEST_F(IncidenceServicesTest, ADayOffOrNoReassignmentChangesTheEmployeeOnly) {
    const auto before = Items(E1);
    std::string reply;
    // Reassignment is on in this call, so it is the day-off type alone that keeps the plan out of
    // it. The next two calls use a type and a movement that would change the plan, and switch
    // reassignment off instead.
    ASSERT_TRUE(PlannMgr->AddIncidence(Params(E1, IncidenceText(At(8), At(12), DayOff)), reply));
    EXPECT_EQ(Keys(reply), std::vector<std::string>{"WORKER"});
    ASSERT_TRUE(PlannMgr->AddIncidence(Params(E1, IncidenceText(At(13), At(15), Absence), 0, false), reply));
    EXPECT_EQ(Keys(reply), std::vector<std::string>{"WORKER"});
    ASSERT_TRUE(PlannMgr->AddMovement(Params(E1, MovementText(rtBaja, tpBajaLaboral), 0, false), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"WORKER", "WORKER2"}));
    // Both incidences are kept, as 08-12 and 13-15 do not overlap.
    EXPECT_EQ(Cached(E1)->GetIncidencesMgr()->Count(), 2);
    EXPECT_EQ(Items(E1), before);
    // The prepared copy of a plan is looked up under its negated reference: for plan 5 it would be
    // -5. Naming the base class calls its lookup directly, without any override in the plan
    // manager.
    EXPECT_EQ(PlannMgr->TBasicObjectMgr::GetObjectA(-Real, false), nullptr); // never prepared

    // An agreement changes the employee; the plan is prepared and released unchanged.
    ASSERT_TRUE(PlannMgr->AddMovement(Params(E2, MovementText(rtPacto, tpHorario)), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"WORKER", "WORKER2"}));
    // The reply to a movement has the WORKER2 key even when no second employee takes part, and the
    // value is then empty. Clients can't take the presence of the key as a sign of a cover.
    EXPECT_EQ(Value(reply, "WORKER2"), "");
    EXPECT_FALSE(PlannMgr->IsLocked(Real));
}

TEST_F(IncidenceServicesTest, ACoveredLeaveGivesTheCoveringEmployeeAPlainCopyAndHisTasks) {
    std::string reply;
    // The covering employee travels in the movement's id. One call has to add a leave row to E1
    // and a cover row to E2, and change the boxes of both in the plan.
    ASSERT_TRUE(PlannMgr->AddMovement(Params(E1, MovementText(rtBaja, tpCobertura, E2)), reply));
    EXPECT_EQ(Keys(reply),
              (std::vector<std::string>{"FREETASKS", "ID_PLANN", "LASTCHANGE", "OBJECTPLANN", "WORKER", "WORKER2"}));
    EXPECT_NE(Value(reply, "WORKER2"), "");
    // The first employee has no restriction at the leave's start: nothing taken over.
    std::vector<const TPlanifyRest*> covers;
    for (TBasicPoint* p : Cached(E2)->GetCyclePoints())
        if (const TPlanifyRest* rest = TPlanifyRest::Cast(p); rest && rest->GetRestType() == rtCobertura)
            covers.push_back(rest);
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0]->GetActivity(), 0);
    EXPECT_EQ(covers[0]->GetSchedule(), 1); // the movement's own
    EXPECT_NE(covers[0]->GetDescription(), "Nombre E1");
    // Both rows count the days of the leave, one day, whatever days the movement was sent with.
    EXPECT_EQ(covers[0]->GetDaysWork(), 1);
    ASSERT_NE(Row(E1, rtBaja), nullptr);
    EXPECT_EQ(Row(E1, rtBaja)->GetDaysWork(), 1);
    // The first task goes onto his Horario of its hours, the second where he had nothing.
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpBajaLaboral, 8, 12}, {tpBajaLaboral, 13, 15}}));
    EXPECT_EQ(Items(E2), (std::vector<std::vector<int64_t>>{{tpCobertura, 8, 12}, {tpCobertura, 13, 15}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E2) + " AND STATE = 8"), 2);
}

// A cover whose own movement of those days refuses the cover's entry: the leave is not stored
// either, and the same leave with no such obstacle is stored whole afterwards.
TEST_F(IncidenceServicesTest, ACoveredLeaveTheCoverCannotTakeStoresNeitherSide) {
    std::string reply;
    // Reassignment is off, so E2's holidays exist as a row of his and his Horario stays in the
    // plan. The obstacle to the cover is therefore found in the employee's movements, not in the
    // boxes.
    ASSERT_TRUE(PlannMgr->AddMovement(Params(E2, MovementText(rtVacaciones, tpVacaciones), 0, false), reply));
    MessagesMgr->PopMessages();
    const size_t rows = Cached(E1)->GetCyclePoints().size();
    reply = "sin tocar";
    EXPECT_FALSE(PlannMgr->AddMovement(Params(E1, MovementText(rtBaja, tpCobertura, E2)), reply));
    EXPECT_EQ(reply, "sin tocar");
    const std::vector<std::string> told = workertest::Messages();
    // Said once, naming the cover and what keeps him.
    EXPECT_EQ(told, std::vector<std::string>{"ERR - El empleado E2 (Nombre E2) no puede hacer la cobertura: tiene un "
                                             "movimiento de Vacaciones del 03/06/2024 al 03/06/2024"});
    // E1 could have taken the leave by himself, so an unchanged number of rows shows that his side
    // was not kept when the cover's was refused.
    EXPECT_EQ(Cached(E1)->GetCyclePoints().size(), rows);
    EXPECT_EQ(Row(E1, rtBaja), nullptr);
    EXPECT_EQ(Row(E2, rtCobertura), nullptr);
    // The count is over the whole plan, without filtering by employee, so a leave box left with
    // either of them would be found.
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM PLANNITEMS_TB WHERE ID_PLAN = " + std::to_string(Real) +
                         " AND STATE = 7"),
              0);
}

TEST_F(IncidenceServicesTest, HolidaysMarkThePlanAsHolidaysNotAsLeave) {
    std::string reply;
    ASSERT_TRUE(PlannMgr->AddMovement(Params(E1, MovementText(rtVacaciones, tpVacaciones)), reply));
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpVacaciones, 8, 12}, {tpVacaciones, 13, 15}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E1) + " AND STATE = 9"), 2);
    // Checked as well as the holiday rows, because a box stored with the leave state would
    // otherwise go unnoticed in the tables.
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E1) + " AND STATE = 7"), 0);
}

// Holidays of an employee who has only free schedule time that day: the real plan of the date
// shows them, and stores them.
TEST_F(IncidenceServicesTest, HolidaysOverFreeScheduleTimeReachTheRealPlanAndItsTables) {
    std::string reply;
    ASSERT_TRUE(PlannMgr->AddMovement(Params(E2, MovementText(rtVacaciones, tpVacaciones)), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"FREETASKS", "ID_PLANN", "LASTCHANGE", "OBJECTPLANN", "WORKER", "WORKER2"}));
    EXPECT_EQ(Value(reply, "ID_PLANN"), std::to_string(Real));
    // The Horario box itself becomes the holidays and keeps its hours. The two counts that follow
    // check that its row was replaced, not joined by a second one.
    EXPECT_EQ(Items(E2), (std::vector<std::vector<int64_t>>{{tpVacaciones, 8, 12}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E2) + " AND STATE = 9"), 1);
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E2) + " AND STATE = 2"), 0);
    EXPECT_FALSE(PlannMgr->IsLocked(Real));
}

TEST_F(IncidenceServicesTest, AReductionBeyondTheWholeDayIsRefusedBeforeAnythingChanges) {
    const size_t restrictions = Cached(E1)->GetCyclePoints().size();
    std::string reply = "sin tocar";
    // The last argument is a percentage for this kind of movement: 150 would take away more than
    // the day has.
    EXPECT_FALSE(PlannMgr->AddMovement(Params(E1, MovementText(rtReduccion, tpReduccionJornada, 0, 150)), reply));
    EXPECT_EQ(reply, "sin tocar");
    EXPECT_FALSE(workertest::Messages().empty());
    EXPECT_EQ(Cached(E1)->GetCyclePoints().size(), restrictions);

    ASSERT_TRUE(PlannMgr->AddMovement(Params(E1, MovementText(rtReduccion, tpReduccionJornada, 0, 50)), reply));
    // Each box is shortened on its own and keeps its start: half of 08-12 leaves 08-10, and half
    // of 13-15 leaves 13-14. The reduction is not taken from the day as a single block.
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpReduccionJornada, 8, 10}, {tpReduccionJornada, 13, 14}}));
    // The stored row keeps the percentage where the other rows count their days.
    ASSERT_NE(Row(E1, rtReduccion), nullptr);
    EXPECT_EQ(Row(E1, rtReduccion)->GetDaysWork(), 50);
}

// An edit whose plan cannot be stored, or whose second employee cannot be, stores nothing: the
// service answers false, the employees and the plan are as stored before, in the tables and in
// the caches, and the planner is told which save failed and what was not stored. Once the
// database takes them, the same edits are stored whole.
// The sessions go through a VFS whose writes can be made to fail (the commit's).
class StoredTogetherTest : public IncidenceServicesTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // Installed before the base set-up, since that is where the database is opened; sessions
        // opened earlier would not go through this VFS.
        TFailingVfs::Install();
        IncidenceServicesTest::SetUp();
    }
    void TearDown() override {
        // Disarmed first so that the shutdown can write even if the test left early with the
        // failure still armed. The VFS is removed last, once the base class has finished with the
        // database.
        TFailingVfs::Disarm();
        IncidenceServicesTest::TearDown();
        TFailingVfs::Uninstall();
    }
};

// These names go with the cases by position. The test checks that both lists have the same length
// but not that the order matches, so a new case has to be added at the same place in each. gtest
// requires names made of letters, digits and underscores.
const char* const StoredTogetherCases[] = {"IncidencePlanRefused",    "HolidaysPlanRefused",
                                           "CoveredLeavePlanRefused", "CoveredLeaveCoverRefused",
                                           "IncidenceBoxPlanRefused", "IncidenceRemovedPlanRefused",
                                           "CoveredLeaveCommitFails"};

TEST_P(StoredTogetherTest, AnEditStoresTheEmployeesAndThePlanTogetherOrNothing) {
    // E2's absence of 08:00-12:00, which the deletions take away.
    const auto absent = [&] {
        std::string reply;
        ASSERT_TRUE(PlannMgr->AddIncidence(Params(E2, IncidenceText(At(8), At(12), Absence)), reply));
        MessagesMgr->PopMessages();
    };
    // RAISE(ABORT) makes the insert of an item row fail, and with it the save of the plan. The
    // employees' table is not affected, so their part of the edit has to be undone by the service.
    const std::string refusePlan = "CREATE TRIGGER REFUSE_PLAN BEFORE INSERT ON PLANNITEMS_TB BEGIN SELECT "
                                   "RAISE(ABORT, 'disco lleno'); END";
    // Limited to E2's row: E1's own update would be accepted, and the test can see whether it is
    // kept without the cover.
    const std::string refuseE2 =
        "CREATE TRIGGER REFUSE_E2 BEFORE UPDATE ON EMPLOYEES_TB WHEN NEW.ID = " + std::to_string(E2) +
        " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END";
    struct TCase {
        const char* Name;
        std::string Trigger; // none: the commit fails
        // Called twice, first with the obstacle and then without it, so each edit builds its input
        // anew and must be possible again after a failed attempt.
        std::function<bool(std::string&)> Edit;
        std::string Told;    // a line the planner is told
        bool Absent = false; // E2's absence first
    };
    const std::string e1 = "E1 (Nombre E1)", e2 = "E2 (Nombre E2)";
    const std::vector<TCase> cases = {
        {"an incidence, the plan refused", refusePlan,
         [&](std::string& reply) {
             return PlannMgr->AddIncidence(Params(E1, IncidenceText(At(8), At(12), Absence)), reply);
         },
         "ERR - No fue posible grabar el plan Plan Real: no se ha grabado la incidencia del empleado " + e1},
        {"holidays, the plan refused", refusePlan,
         [&](std::string& reply) {
             return PlannMgr->AddMovement(Params(E1, MovementText(rtVacaciones, tpVacaciones)), reply);
         },
         "ERR - No fue posible grabar el plan Plan Real: no se ha grabado el movimiento del empleado " + e1},
        {"a covered leave, the plan refused", refusePlan,
         [&](std::string& reply) {
             return PlannMgr->AddMovement(Params(E1, MovementText(rtBaja, tpCobertura, E2)), reply);
         },
         "ERR - No fue posible grabar el plan Plan Real: no se ha grabado la baja del empleado " + e1 +
             " ni la cobertura de " + e2},
        {"a covered leave, the cover refused", refuseE2,
         [&](std::string& reply) {
             return PlannMgr->AddMovement(Params(E1, MovementText(rtBaja, tpCobertura, E2)), reply);
         },
         "ERR - No fue posible grabar la baja del empleado " + e1 + " con la cobertura de " + e2 +
             ": no se ha grabado ninguna de las dos"},
        {"an incidence's box deleted, the plan refused", refusePlan,
         [&](std::string& reply) {
             return PlannMgr->DelBoxPlann(BoxBag(E2, tpIncidencia, At(8), At(12)), reply);
         },
         "ERR - No fue posible grabar el plan Plan Real: la incidencia del empleado " + e2 +
             " no se ha eliminado",
         true},
        {"an incidence removed, the plan refused", refusePlan,
         [&](std::string& reply) {
             TSmartParams bag;
             bag.AddProperty("ID_OBJECT", utLong, E2);
             bag.AddProperty("ID_PLANN", utLong, Real);
             // The point has to match the absence: it starts at 08:00 and lasts 4 * 3600 = 14400
             // seconds, up to 12:00. This case takes the incidence away through DelIncidence,
             // where the previous one deletes its box.
             bag.AddProperty("POINT", utString, TBasicPoint(TFecha(At(8)), TDuration(4 * Hour)).WriteToStr());
             std::string text;
             EXPECT_TRUE(bag.WriteObject(text));
             return PlannMgr->DelIncidence(text, reply);
         },
         "ERR - No fue posible grabar el plan Plan Real: la incidencia del empleado " + e2 +
             " no se ha eliminado",
         true},
        {"a covered leave, the commit failed", "",
         [&](std::string& reply) {
             return PlannMgr->AddMovement(Params(E1, MovementText(rtBaja, tpCobertura, E2)), reply);
         },
         "ERR - No se pudo confirmar la transacción: no se ha grabado ninguno de los cambios"},
    };
    const auto stored = [&](int32_t worker) {
        return Db->Text("SELECT RESTRICTIONS || '|' || INCIDENCES FROM EMPLOYEES_TB WHERE ID = " +
                        std::to_string(worker));
    };
    // Joined in the same order and with the same separator as the query in stored, so that cache
    // and table can be compared as plain text.
    const auto cached = [&](int32_t worker) {
        return Cached(worker)->GetRestrictions() + "|" + Cached(worker)->GetIncidences();
    };
    // Fatal, and placed ahead of the indexing below, so a missing case stops the test instead of
    // reading past the end of the list.
    ASSERT_EQ(cases.size(), std::size(StoredTogetherCases));
    {
        const TCase& c = cases[size_t(GetParam())];
        SCOPED_TRACE(c.Name);
        if (c.Absent) {
            ASSERT_NO_FATAL_FAILURE(absent());
        }
        // Taken after the optional absence, so that for the deletions the state to come back to
        // includes the incidence.
        const std::string before1 = stored(E1), before2 = stored(E2);
        const auto items1 = Items(E1), items2 = Items(E2);
        const int64_t rows = StoredItems("1 = 1");
        // The obstacle is put in place after the initial state has been read and just before the
        // edit, so that it hits the edit's writes and not those of the preparation.
        if (c.Trigger.empty())
            TFailingVfs::Arm(1, true);
        else
            Db->Exec(c.Trigger);
        std::string reply = "sin tocar";
        EXPECT_FALSE(c.Edit(reply));
        // Lifted before the results are read, and needed for the second run to succeed. In the
        // trigger cases there is nothing armed.
        TFailingVfs::Disarm();
        EXPECT_EQ(reply, "sin tocar");
        const std::vector<std::string> told = workertest::Messages();
        // Searched for in the list instead of comparing it whole, since other lines may come with
        // it. The full list is printed if it is missing.
        EXPECT_NE(std::find(told.begin(), told.end(), c.Told), told.end()) << ::testing::PrintToString(told);
        EXPECT_EQ(stored(E1), before1);
        EXPECT_EQ(stored(E2), before2);
        EXPECT_EQ(cached(E1), before1);
        EXPECT_EQ(cached(E2), before2);
        EXPECT_EQ(Items(E1), items1);
        EXPECT_EQ(Items(E2), items2);
        EXPECT_EQ(StoredItems("1 = 1"), rows);
        EXPECT_FALSE(PlannMgr->IsLocked(Real));
        // An edit of one employee must leave neither of them locked, so both are checked in all
        // the cases. A lock left behind would also get in the way of the second run.
        EXPECT_FALSE(WorkerMgr->IsLocked(E1));
        EXPECT_FALSE(WorkerMgr->IsLocked(E2));

        if (!c.Trigger.empty())
            Db->Exec(c.Trigger.find("REFUSE_PLAN") != std::string::npos ? "DROP TRIGGER REFUSE_PLAN"
                                                                        : "DROP TRIGGER REFUSE_E2");
        EXPECT_TRUE(c.Edit(reply)) << MessagesMgr->PopAllMessages();
        // The two texts are joined because some edits change one employee and others both; a
        // change in either is enough. The next two checks then require the cache to agree with the
        // table for each of them.
        EXPECT_NE(stored(E1) + stored(E2), before1 + before2);
        EXPECT_EQ(cached(E1), stored(E1));
        EXPECT_EQ(cached(E2), stored(E2));
    }
}

// The end of Range is not included: with seven names the indexes go from 0 to 6. The last argument
// turns each index into its readable name in the test listing.
INSTANTIATE_TEST_SUITE_P(Edits, StoredTogetherTest, ::testing::Range(0, int(std::size(StoredTogetherCases))),
                         [](const auto& info) { return std::string(StoredTogetherCases[info.param]); });

TEST_F(IncidenceServicesTest, DeletingATaskBoxNeedsNoEmployeeChange) {
    std::string reply;
    // Deleting takes two steps: the task first turns into a tpLibre box with the same hours, and
    // deleting that one removes it. The WORKER value stays empty because the employee himself has
    // not changed.
    ASSERT_TRUE(PlannMgr->DelBoxPlann(BoxBag(E1, tpTarea, At(13), At(15)), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"FREETASKS", "LASTCHANGE", "OBJECTPLANN", "WORKER"}));
    EXPECT_EQ(Value(reply, "WORKER"), "");
    EXPECT_NE(Value(reply, "FREETASKS"), "");
    // Its time stays the employee's, free.
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpTarea, 8, 12}, {tpLibre, 13, 15}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E1)), 2);

    // The free box deleted in turn goes.
    ASSERT_TRUE(PlannMgr->DelBoxPlann(BoxBag(E1, tpLibre, At(13), At(15)), reply));
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpTarea, 8, 12}}));
    EXPECT_EQ(StoredItems("ID_WORKER = " + std::to_string(E1)), 1);

    // No such box: false, nothing written.
    reply = "sin tocar";
    // The box asked for was there at the start, but its hours are empty by now, so the call has
    // nothing to match.
    EXPECT_FALSE(PlannMgr->DelBoxPlann(BoxBag(E1, tpTarea, At(13), At(15)), reply));
    EXPECT_EQ(reply, "sin tocar");
}

TEST_F(IncidenceServicesTest, APlanLockedByAnotherIsLeftLockedAndUntouched) {
    std::string reply;
    // A day off does not enter the plan, so this incidence can be added before the lock and later
    // removed without leaving a box behind.
    ASSERT_TRUE(PlannMgr->AddIncidence(Params(E1, IncidenceText(At(16), At(18), DayOff)), reply));
    ASSERT_TRUE(PlannMgr->LockObject(Real));
    MessagesMgr->PopMessages();
    const std::string locked = "El cambio en el plan no se puede realizar porque está bloqueado";

    // The lock does not make the call fail: the incidence is stored with the employee, the reply
    // carries WORKER alone, and the planner is told that the plan was not changed.
    ASSERT_TRUE(PlannMgr->AddIncidence(Params(E1, IncidenceText(At(8), At(12), Absence)), reply));
    EXPECT_EQ(Keys(reply), std::vector<std::string>{"WORKER"});
    EXPECT_EQ(workertest::Messages(), std::vector<std::string>{locked});

    reply = "sin tocar";
    const std::string point = TBasicPoint(TFecha(At(16)), TDuration(2 * Hour)).WriteToStr();
    // This also answers true, but with no reply at all. The 16-18 incidence leaves the employee,
    // who goes from two incidences to one.
    ASSERT_TRUE(PlannMgr->DelIncidence(
        Bag({{"ID_OBJECT", std::to_string(E1)}, {"ID_PLANN", std::to_string(Real)}, {"POINT", point}}), reply));
    EXPECT_EQ(reply, "sin tocar");
    EXPECT_EQ(Cached(E1)->GetIncidencesMgr()->Count(), 1); // the one of 08-12 stays

    // Deleting a task box changes nothing in the employee, so with the plan locked there is no
    // part of the edit left to do and the answer is false.
    EXPECT_FALSE(PlannMgr->DelBoxPlann(BoxBag(E1, tpTarea, At(13), At(15)), reply));
    EXPECT_EQ(reply, "sin tocar");
    EXPECT_TRUE(PlannMgr->IsLocked(Real));
    EXPECT_TRUE(PlannMgr->UnlockObject(Real));
    // The 08-12 task is still in the plan although E1 now has an absence in those hours: employee
    // and plan differ after an edit made under another's lock.
    EXPECT_EQ(Items(E1), (std::vector<std::vector<int64_t>>{{tpTarea, 8, 12}, {tpTarea, 13, 15}}));
}

TEST_F(IncidenceServicesTest, AFailingServiceReleasesOnlyTheLockItTook) {
    // Another edit of this thread holds the plan.
    TParamsAlgorithm immediate;
    immediate.SetInmediateSave(true);
    // Preparing the plan takes its lock, and iUnprepareUpdate has to give it back with the same
    // parameters. The failing call in between must not do so in its place.
    ASSERT_NE(PlannMgr->iPrepareForUpdate(Real, &immediate), nullptr);
    std::string reply = "sin tocar";
    EXPECT_FALSE(PlannMgr->DelBoxPlann(BoxBag(E1, tpTarea, At(13), At(15), false), reply));
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"EXP - Ocurrió una excepción al eliminar la incidencia"});
    EXPECT_TRUE(PlannMgr->IsLocked(Real));
    PlannMgr->iUnprepareUpdate(Real, &immediate);

    // Unreadable inputs: their messages, no lock taken.
    EXPECT_FALSE(PlannMgr->AddIncidence("no es XML", reply));
    EXPECT_FALSE(PlannMgr->AddMovement("no es XML", reply));
    EXPECT_FALSE(PlannMgr->DelIncidence("no es XML", reply));
    EXPECT_EQ(workertest::Messages(), (std::vector<std::string>{"No fue posible leer los parámetros de planificación",
                                                                "No fue posible leer los parámetros de modificación",
                                                                "No fue posible leer los parámetros de planificación"}));
    // An unreadable incidence text is an exception; the plan is released.
    EXPECT_FALSE(PlannMgr->AddIncidence(Params(E1, "x;y;z;1;0;0;0;0"), reply));
    EXPECT_EQ(workertest::Messages(),
              std::vector<std::string>{"EXP - Ocurrió una excepción al añadir la incidencia"});
    EXPECT_FALSE(PlannMgr->IsLocked(Real));
    EXPECT_EQ(reply, "sin tocar");
}

} // namespace
