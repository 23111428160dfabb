// The presence control: the confrontation of marks with a plan (items done, delays), the
// control's cycle over the mark file, its restart on the background operation, the import of
// marks from the grid XML, and the confirmation of presence.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../domain/test_storesupport.h"
#include "../objects/test_dbmgrsupport.h"
#include "Algorithm.h"
#include "Datasetmgr.h"
#include "Encoding.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Itemplann.h"
#include "Messagepump.h"
#include "Paramsalgorithm.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Plannmgr.h"
#include "Presence.h"
#include "Presencectrl.h"
#include "Presencefile.h"
#include "Retrasos.h"
#include "Testunitymgr.h"
#include "Tinflaterdeflater.h"
#include "Tseance.h"
#include "Underoperation.h"
#include "Underoperationmgr.h"
#include "Xmlstream.h"
#include "test_algorithmsupport.h"
#include "test_plannsupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_presence {

namespace {

constexpr int64_t Minute = 60;
constexpr int64_t Hour = 3600;

int64_t At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, s, 0)).Value();
}

// The marks of a confrontation, owned.
struct TMarks {
    std::vector<std::unique_ptr<TPresence>> Owned;
    std::vector<TAutomaticObject*> List;
    TMarks& Add(int32_t emp, int64_t when, const char* code, const char* terminal = "T1") {
        auto mark = std::make_unique<TPresence>();
        mark->SetIDEmployee(emp);
        mark->SetEmployee("E" + std::to_string(emp));
        mark->SetTerminal(terminal);
        mark->SetTime(TFecha(when).AsDateTime());
        mark->SetCodeMarca(code);
        List.push_back(mark.get());
        Owned.push_back(std::move(mark));
        return *this;
    }
};

// What a confrontation made, its delays freed.
struct TOutcome {
    bool Marked = false;
    std::vector<std::string> Delays; // "description|start|seconds|employee"
    std::vector<int32_t> Posts;      // the post of each delay
    std::vector<int32_t> Modified;
};

TOutcome Confront(TPlann& plan, const TMarks& marks) {
    TAlgorithm algorithm;
    std::vector<TAutomaticObject*> delays;
    TOutcome outcome;
    outcome.Marked = algorithm.ProcessPresences(&plan, marks.List, delays);
    for (TAutomaticObject* object : delays) {
        auto* delay = dynamic_cast<TRetraso*>(object);
        EXPECT_NE(delay, nullptr);
        EXPECT_EQ(delay->GetIDPlann(), plan.GetRef());
        outcome.Posts.push_back(delay->GetIDPost());
        outcome.Delays.push_back(delay->GetDescription() + "|" + std::to_string(delay->GetStart().Value()) +
                                 "|" + std::to_string(delay->GetLength().Value()) + "|" +
                                 std::to_string(delay->GetIDWorker()));
        delete object;
    }
    outcome.Modified = algorithm.GetModifiedWorkersList();
    return outcome;
}

std::string Delay(const char* text, int64_t start, int64_t seconds, int32_t emp = 17) {
    return std::string(text) + "|" + std::to_string(start) + "|" + std::to_string(seconds) + "|" +
           std::to_string(emp);
}

bool Done(const TPlann& plan, int32_t emp, int64_t start) {
    const TPlanifiedObject* planned = plan.GetWorker(emp);
    if (!planned) return false;
    for (int i = 0; i < planned->Count(); ++i) {
        const TItemPlann* item = TItemPlann::Cast(planned->GetPoint(i));
        if (item && item->StartValue() == start) return item->GetDone();
    }
    ADD_FAILURE() << "no item at " << start;
    return false;
}

// The comparison itself, on a plan in memory ----------------------------------------------------------

class ConfrontTest : public ::testing::Test {
protected:
    void Tolerance(const std::string& value) {
        TGlobalMgr::Instance().SetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA", value);
    }
    ScopedEnvironment m_Env;
    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

// An item from 08:00 to 15:00 (or as given) not yet done, against one pair of marks: a late
// arrival is the time missed at the item's start, recorded from the start; an early departure
// the time missed at its end, recorded from the departure; each only beyond the tolerance.
TEST_F(ConfrontTest, LateArrivalsAndEarlyDeparturesAgainstOnePairOfMarks) {
    struct TTime {
        int H, M, S = 0;
    };
    struct TExpected {
        const char* Text;
        TTime From;
        int64_t Seconds;
    };
    struct TCase {
        const char* Tolerance;
        TTime In, Out;
        bool Done;
        std::vector<TExpected> Delays;
        TTime ItemStart{8, 0};
        TTime ItemEnd{15, 0};
    };
    const char* const Late = "Retraso: Control de presencia";
    const char* const Early = "Adelanto: Control de presencia";
    const TCase cases[] = {
        // What a planner expects.
        {"5min", {8, 20}, {15, 0}, true, {{Late, {8, 0}, 20 * Minute}}},
        {"5min", {8, 0}, {14, 30}, true, {{Early, {14, 30}, 30 * Minute}}},
        {"5min", {8, 45}, {13, 0}, true, {{Late, {8, 0}, 45 * Minute}, {Early, {13, 0}, 2 * Hour}}},
        {"5min", {8, 10}, {14, 50}, true, {{Late, {8, 0}, 10 * Minute}, {Early, {14, 50}, 10 * Minute}}},
        {"5min", {8, 30}, {15, 30}, true, {{Late, {8, 0}, 30 * Minute}}}, // staying on is no early departure
        {"5min", {7, 30}, {14, 0}, true, {{Early, {14, 0}, Hour}}},       // coming early is not late
        // Present the whole item, or the interval misses it.
        {"5min", {7, 55}, {15, 5}, true, {}},
        {"5min", {8, 0}, {15, 0}, true, {}},
        {"5min", {15, 0}, {16, 0}, false, {}}, // touches its end
        {"5min", {6, 0}, {8, 0}, false, {}},   // touches its start
        {"5min", {16, 0}, {18, 0}, false, {}},
        // The tolerance: within it, exactly at it, one second beyond.
        {"10min", {8, 5}, {14, 55}, true, {}},
        {"10min", {8, 10}, {14, 50}, true, {}},
        {"10min",
         {8, 10, 1},
         {14, 49, 59},
         true,
         {{Late, {8, 0}, 10 * Minute + 1}, {Early, {14, 49, 59}, 10 * Minute + 1}}},
        {"", {8, 0, 1}, {15, 0}, true, {{Late, {8, 0}, 1}}}, // none given: every second counts
        {"90", {8, 1, 30}, {15, 0}, true, {}},               // seconds
        {"90", {8, 1, 31}, {15, 0}, true, {{Late, {8, 0}, 91}}},
        {"1h30min", {8, 1}, {15, 0}, true, {}}, // the number is 1, in minutes
        {"1h30min", {8, 1, 1}, {15, 0}, true, {{Late, {8, 0}, 61}}},
        // Ten hours are ten hours, not a negative number of seconds.
        {"10h", {8, 45}, {13, 0}, true, {}},
        {"10h", {18, 0}, {19, 0}, true, {}, {8, 0}, {20, 0}},
        {"10h", {18, 0, 1}, {19, 0}, true, {{Late, {8, 0}, 10 * Hour + 1}}, {8, 0}, {20, 0}},
    };
    for (const TCase& c : cases) {
        auto at = [](const TTime& t) { return At(2024, 3, 12, t.H, t.M, t.S); };
        auto text = [](const TTime& t) {
            return std::to_string(t.H) + ":" + std::to_string(t.M) + ":" + std::to_string(t.S);
        };
        SCOPED_TRACE(std::string("tolerancia \"") + c.Tolerance + "\", marcas " + text(c.In) + " - " +
                     text(c.Out));
        Tolerance(c.Tolerance);
        TPlann plan;
        plan.SetRef(4);
        const int64_t item = at(c.ItemStart);
        ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(item, at(c.ItemEnd) - item)));
        TMarks marks;
        marks.Add(17, at(c.In), "0002").Add(17, at(c.Out), "0003");
        const TOutcome outcome = Confront(plan, marks);
        EXPECT_EQ(outcome.Marked, c.Done);
        EXPECT_EQ(Done(plan, 17, item), c.Done);
        EXPECT_EQ(outcome.Modified, c.Done ? std::vector<int32_t>{17} : std::vector<int32_t>{});
        std::vector<std::string> expected;
        for (const TExpected& e : c.Delays)
            expected.push_back(Delay(e.Text, at(e.From), e.Seconds));
        EXPECT_EQ(outcome.Delays, expected);
    }
}

// One presence interval over a split shift, each part on its own post: each item is confronted on
// its own, and each delay is on the post of the item it comes from.
TEST_F(ConfrontTest, EachItemOfTheDayIsConfrontedOnItsOwn) {
    Tolerance("5min");
    TPlann plan;
    plan.SetRef(4);
    const int64_t day = At(2024, 3, 12);
    ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(day + 8 * Hour, 4 * Hour, tpTarea, 5)));
    ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(day + 16 * Hour, 4 * Hour, tpTarea, 6)));
    ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(day + 21 * Hour, Hour, tpTarea, 7)));
    TMarks marks;
    marks.Add(17, day + 9 * Hour, "0002").Add(17, day + 18 * Hour, "0003");
    const TOutcome outcome = Confront(plan, marks);
    EXPECT_TRUE(Done(plan, 17, day + 8 * Hour));
    EXPECT_TRUE(Done(plan, 17, day + 16 * Hour));
    EXPECT_FALSE(Done(plan, 17, day + 21 * Hour)); // missed: not done, no delay
    EXPECT_EQ(outcome.Delays,
              (std::vector<std::string>{Delay("Retraso: Control de presencia", day + 8 * Hour, Hour),
                                        Delay("Adelanto: Control de presencia", day + 18 * Hour, 2 * Hour)}));
    EXPECT_EQ(outcome.Posts, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(outcome.Modified, std::vector<int32_t>{17});
}

TEST_F(ConfrontTest, TheWalkPairsAnOpeningMarkWithTheNextMarkOfTheSameEmployee) {
    Tolerance("10min");
    TPlann plan;
    plan.SetRef(4);
    const int64_t day = At(2024, 3, 12);
    for (int32_t emp : {17, 18, 19, 20, 21})
        ASSERT_TRUE(plan.AddItemWorker(emp, plantest::Item(day + 8 * Hour, 7 * Hour)));
    // Also on the next day, which the presence interval reaches.
    ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(day + 32 * Hour, 4 * Hour)));
    // A free stretch is no work.
    ASSERT_TRUE(plan.AddItemWorker(22, plantest::Item(day + 8 * Hour, 7 * Hour, tpLibre)));

    TMarks marks;
    marks.Add(17, day + 7 * Hour, "0002").Add(17, day + 40 * Hour, "0003"); // over two days
    // 18: "0002", "0002", "0003": all three passed over.
    marks.Add(18, day + 7 * Hour, "0002")
        .Add(18, day + 7 * Hour + 5, "0002")
        .Add(18, day + 16 * Hour, "0003");
    // 19's "0002" followed by 20's pair: 20's pair still counts.
    marks.Add(19, day + 7 * Hour, "0002").Add(20, day + 7 * Hour, "0002").Add(20, day + 16 * Hour, "0003");
    // Without an employee identifier nothing is matched.
    marks.Add(0, day + 7 * Hour, "0002").Add(0, day + 16 * Hour, "0003");
    // 21 in on one terminal and out on another, next to each other.
    marks.Add(21, day + 7 * Hour, "0002", "T1").Add(21, day + 16 * Hour, "0003", "T2");
    marks.Add(22, day + 7 * Hour, "0002").Add(22, day + 16 * Hour, "0003");
    // An employee without planned object, and a last "0002" without partner.
    marks.Add(30, day + 7 * Hour, "0002").Add(30, day + 16 * Hour, "0003").Add(17, day + 50 * Hour, "0002");

    TOutcome outcome = Confront(plan, marks);
    EXPECT_TRUE(outcome.Marked);
    EXPECT_TRUE(Done(plan, 17, day + 8 * Hour));
    EXPECT_FALSE(Done(plan, 17, day + 32 * Hour));
    EXPECT_FALSE(Done(plan, 18, day + 8 * Hour));
    EXPECT_FALSE(Done(plan, 19, day + 8 * Hour));
    EXPECT_TRUE(Done(plan, 20, day + 8 * Hour));
    EXPECT_TRUE(Done(plan, 21, day + 8 * Hour));
    EXPECT_FALSE(Done(plan, 22, day + 8 * Hour));
    EXPECT_EQ(outcome.Modified, (std::vector<int32_t>{17, 20, 21}));
    EXPECT_TRUE(outcome.Delays.empty()); // every interval covers its item

    // An item already done is passed over: the same marks again make nothing.
    outcome = Confront(plan, marks);
    EXPECT_FALSE(outcome.Marked);
    EXPECT_TRUE(outcome.Delays.empty());
}

TEST_F(ConfrontTest, NightShiftsAreConfrontedAcrossMidnight) {
    Tolerance("10min");
    // 22:00 to 06:00 from each of these days.
    const int days[][3] = {{2024, 3, 12}, {2024, 2, 28}, {2024, 2, 29}, {2024, 12, 31}, {2023, 12, 31}};
    for (const auto& d : days) {
        SCOPED_TRACE(std::to_string(d[0]) + "-" + std::to_string(d[1]) + "-" + std::to_string(d[2]));
        TPlann plan;
        plan.SetRef(4);
        const int64_t start = At(d[0], d[1], d[2], 22);
        ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(start, 8 * Hour)));
        TMarks marks;
        marks.Add(17, start + 20 * Minute, "0002").Add(17, start + 7 * Hour, "0003");
        const TOutcome outcome = Confront(plan, marks);
        EXPECT_TRUE(Done(plan, 17, start));
        EXPECT_EQ(outcome.Delays, (std::vector<std::string>{
                                      Delay("Retraso: Control de presencia", start, 20 * Minute),
                                      Delay("Adelanto: Control de presencia", start + 7 * Hour, Hour)}));
    }
}

// A day of a staff movement that keeps the employee at work is confronted like an ordinary one.
// Employee 1 works post 1 from 08:00 to 15:00, employee 2 post 5 at the same hours, employee 3
// is free on his schedule; each case applies one movement to the day, and the employee who works
// it comes at 08:45 and leaves at 13:00 (11:00 on the reduced day, which ends at 11:30).
using MovementDayTest = algotest::AlgorithmFixture;

TEST_F(MovementDayTest, LateArrivalAndEarlyDepartureOnADayOfAStaffMovement) {
    using algotest::At;
    TGlobalMgr::Instance().SetValueEnv("CONTROL_PRESENCIA", "TOLERANCIA", "5min");
    struct TCase {
        const char* Name;
        // Applies the movement to the day; true when the plan changed.
        std::function<bool(TAlgorithm&, TPlann&, TParamsAlgorithm&)> Movement;
        bool NewPostNeedsHer; // post 5 has a free task that day instead of employee 2's
        int32_t Worker;       // who works the day
        short State;          // the state of his box from 08:00
        int Out;              // when he leaves, in minutes of the day
        int ItemEnd;          // when his box ends, in minutes of the day
    };
    auto postChange = [](TAlgorithm& a, TPlann& plan, TParamsAlgorithm& params) {
        TPlanifyRest change;
        change.SetType(tpCambioPlaza);
        change.SetActivity(5);
        return a.AddPostChange(1, &change, &plan, &params);
    };
    const TCase cases[] = {
        {"día corriente", nullptr, false, 1, tpTarea, 13 * 60, 15 * 60},
        // Post 5 is covered already: her day is the new post's free time.
        {"cambio de plaza a una plaza cubierta", postChange, false, 1, tpLibre, 13 * 60, 15 * 60},
        {"cambio de plaza a una plaza que la necesita", postChange, true, 1, tpCambioPlaza, 13 * 60, 15 * 60},
        {"baja cubierta: el que cubre",
         [](TAlgorithm& a, TPlann& plan, TParamsAlgorithm& params) {
             TPlanifyRest leave;
             leave.SetType(tpCobertura);
             leave.SetId(3);
             leave.SetRestType(rtBaja);
             return a.AddMovement(1, &leave, &plan, &params);
         },
         false, 3, tpCobertura, 13 * 60, 15 * 60},
        {"reducción de jornada al 50 %",
         [](TAlgorithm& a, TPlann& plan, TParamsAlgorithm& params) {
             TPlanifyRest reduction;
             reduction.SetType(tpReduccionJornada);
             reduction.SetDaysWork(50);
             return a.AddReduction(1, &reduction, &plan, &params);
         },
         false, 1, tpReduccionJornada, 11 * 60, 11 * 60 + 30},
    };
    Post(1, 7);
    Post(5, 7);
    for (int32_t worker : {1, 2, 3})
        Worker(worker, 7);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Plan.Reset();
        m_Plan.SetFreeTasksStr("");
        m_Plan.SetRef(4);
        for (int32_t post : {1, 5})
            m_Plan.AddObjectClass(bcPlaza, post);
        for (int32_t worker : {1, 2, 3})
            m_Plan.AddObjectClass(bcEmpleado, worker);
        Item(1, tpTarea, {At(0, 8), At(0, 15)}, 1);
        if (c.NewPostNeedsHer)
            FreeTask(5, {At(0, 8), At(0, 15)});
        else
            Item(2, tpTarea, {At(0, 8), At(0, 15)}, 5);
        Item(3, tpHorario, {At(0, 8), At(0, 15)});
        m_Params.SetFromDate(TFecha(At(0, 0)));
        m_Params.SetToDate(TFecha(At(1, 0)));
        if (c.Movement) {
            algotest::TOpenAlgorithm movement;
            ASSERT_TRUE(c.Movement(movement, m_Plan, m_Params));
        }
        const std::vector<TItemView> day = Items(c.Worker);
        ASSERT_FALSE(day.empty());
        EXPECT_EQ(day.front(), (TItemView{c.State, At(0, 8), At(0, 0, c.ItemEnd), day.front().Post}));

        TMarks marks;
        marks.Add(c.Worker, At(0, 8, 45), "0002").Add(c.Worker, At(0, 0, c.Out), "0003");
        const TOutcome outcome = Confront(m_Plan, marks);
        EXPECT_TRUE(outcome.Marked);
        EXPECT_TRUE(Done(m_Plan, c.Worker, At(0, 8)));
        EXPECT_EQ(outcome.Delays,
                  (std::vector<std::string>{
                      Delay("Retraso: Control de presencia", At(0, 8), 45 * Minute, c.Worker),
                      Delay("Adelanto: Control de presencia", At(0, 0, c.Out), (c.ItemEnd - c.Out) * Minute,
                            c.Worker)}));
    }
}

TEST_F(ConfrontTest, ConfirmationMarksTheWorkLyingWhollyWithinThePeriod) {
    TPlann plan;
    const int64_t day = At(2024, 3, 12);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(plan.AddItemWorker(17, plantest::Item(day + i * 86400 + 8 * Hour, 7 * Hour)));
    ASSERT_TRUE(plan.AddItemWorker(18, plantest::Item(day + 8 * Hour, 7 * Hour, tpLibre)));
    ASSERT_TRUE(plan.AddItemWorker(19, plantest::Item(day + 8 * Hour, 7 * Hour)));
    TItemPlann* done = TItemPlann::Cast(plan.GetWorker(19)->GetPoint(0));
    done->SetDone(true);

    TParamsAlgorithm params;
    params.SetFromDate(TFecha(day));
    params.SetToDate(TFecha(day + 86400 + 12 * Hour)); // inside the second day's item
    TAlgorithm algorithm;
    EXPECT_TRUE(algorithm.ConfirmaPresencia(&plan, &params));
    EXPECT_TRUE(Done(plan, 17, day + 8 * Hour));
    EXPECT_FALSE(Done(plan, 17, day + 86400 + 8 * Hour));
    EXPECT_FALSE(Done(plan, 18, day + 8 * Hour));
    EXPECT_EQ(algorithm.GetModifiedWorkersList(), std::vector<int32_t>{17});
    TAlgorithm again;
    EXPECT_FALSE(again.ConfirmaPresencia(&plan, &params));
}

// The plan manager over a database made from the scripts ---------------------------------------------

class PresenceTest : public storetest::TStoreTest {
protected:
    void SetUp() override {
        TStoreTest::SetUp();
        OpenPool();
        Mgr = std::make_unique<TPlannMgr>();
        Setting("TOLERANCIA", "10min");
        Setting("FILENAME", env.File("marcas.txt"));
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        if (UnderOperationMgr == m_Operations.get()) UnderOperationMgr = nullptr;
        m_Operations.reset();
        Mgr.reset();
        m_Pool.reset();
        TStoreTest::TearDown();
    }

    static void Setting(const char* key, const std::string& value) {
        TGlobalMgr::Instance().SetValueEnv("CONTROL_PRESENCIA", key, value);
    }
    // The program ended and started again on the same database.
    void StartAgain() {
        Mgr.reset();
        Mgr = std::make_unique<TPlannMgr>();
    }
    // The text as an SQL value of exactly its bytes, NULs among them.
    static std::string SqlText(const std::string& text) {
        static const char* const digits = "0123456789ABCDEF";
        std::string hex;
        for (const char c : text) {
            hex += digits[static_cast<unsigned char>(c) >> 4];
            hex += digits[static_cast<unsigned char>(c) & 15];
        }
        return "CAST(X'" + hex + "' AS TEXT)";
    }
    void MarkFile(const std::string& text) { TDbEnv::Write(env.File("marcas.txt"), text); }

    // The real plan of the year with an item of each listed employee from 08:00 to 15:00 of the
    // day (or another span), saved.
    TPlann* PlanWith(int year, const std::vector<int32_t>& employees, int64_t start,
                     int64_t length = 7 * Hour, int32_t post = 0) {
        TPlann* plan = Mgr->LoadPlanReal(TFecha(At(year, 6, 1)));
        EXPECT_NE(plan, nullptr);
        for (int32_t emp : employees) {
            plan->AddWorker(emp);
            EXPECT_TRUE(plan->AddItemWorker(emp, plantest::Item(start, length, tpTarea, post)));
        }
        EXPECT_TRUE(Mgr->SaveObject(plan));
        return plan;
    }
    // The DONE stored: not done, done by the control (or by an earlier version), done by hand.
    static constexpr long long Control = 1, Hand = 2;
    long long StoredDone(int32_t emp, int64_t start) const {
        return Scalar("SELECT DONE FROM PLANNITEMS_TB WHERE ID_WORKER = " + std::to_string(emp) +
                      " AND INICIO = " + std::to_string(start));
    }
    std::vector<std::string> MarkRows() const {
        return Rows("SELECT CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, ID_EMPLOYEE "
                    "FROM PRESENCECTRL_TB ORDER BY ID");
    }
    TUnderOperationMgr& Operations() {
        if (!m_Operations) {
            m_Operations = std::make_unique<TUnderOperationMgr>();
            UnderOperationMgr = m_Operations.get();
        }
        return *m_Operations;
    }

    std::unique_ptr<TPlannMgr> Mgr;
    ScopedClassLists m_Presence{bcPresencia, bcRetraso, bcEmpleado};
    std::unique_ptr<TUnderOperationMgr> m_Operations;
};

TEST_F(PresenceTest, ACycleStoresTheNewMarksOnceAndConfrontsThemWithTheRealPlan) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17, 18}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\r\n"
             "17\t15/03/2024 07:30\t0002\tT1\r\n"
             "17\t2024-03-15 13:00\t0003\tT1\r\n"
             "18\t15/03/2024 08:30:00\t0002\r\n" // no terminal: absent, not the line before's
             "18\t15/03/2024 16:00\t0003\r\n"
             "x\t15/03/2024 15:01\t0003\r\n"
             "\r\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 4);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Línea 6: «ID empleado» no es un número entero válido: x",
                                                    std::string(30, '_'), "Creados 2 Retrasos"}));
    EXPECT_EQ(MarkRows(), (std::vector<std::string>{"T1|15/03/2024 07:30:00|null|0002|null|17",
                                                    "T1|15/03/2024 13:00:00|null|0003|null|17",
                                                    "null|15/03/2024 08:30:00|null|0002|null|18",
                                                    "null|15/03/2024 16:00:00|null|0003|null|18"}));
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(18, item), 1);
    // In the order of the marks: the terminal-less ones of 18 first.
    EXPECT_EQ(Rows("SELECT DESCRIPTION, ID_WORKER, ID_POST, CAST(ROUND(INICIO * 86400) AS INTEGER), "
                   "CAST(ROUND(DURATION * 86400) AS INTEGER) FROM RETRASOS_TB ORDER BY ID"),
              (std::vector<std::string>{
                  "Retraso: Control de presencia|18|0|" + std::to_string(At(2024, 3, 15, 8)) + "|1800",
                  "Adelanto: Control de presencia|17|0|" + std::to_string(At(2024, 3, 15, 13)) + "|7200"}));

    // The same file again stores nothing, confronts nothing, leaves the table as it was and
    // tells its refused line no more.
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 4);
    EXPECT_EQ(Count("RETRASOS_TB"), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// A refused line is told once per version of the file's text: the same text read again tells
// nothing, a changed one (a mark added by the terminal) tells it again, and so does the control
// started again.
TEST_F(PresenceTest, ARefusedLineIsToldOncePerVersionOfTheFile) {
    PlanWith(2024, {17}, At(2024, 3, 15, 8));
    const std::string head = "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
                             "17\t15/03/2024 07:55\t0002\n"
                             "17\t31/02/2024 15:05\t0003\n";
    const std::vector<std::string> told{"Línea 3: «Hora» no es una fecha y hora válida: 31/02/2024 15:05"};
    MarkFile(head);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    EXPECT_EQ(Messages(), told);
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << cycle;
    }
    MarkFile(head + "17\t15/03/2024 15:10\t0003\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    EXPECT_EQ(Messages(), told);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    // Started again (switched on with a long interval, so that only this test's cycle runs).
    Operations();
    Setting("ACTIVE", "1");
    Setting("FREQUENCE", "1h");
    ASSERT_TRUE(Mgr->RestartControlPresence());
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), told);
    Operations().Stop(TPlannMgr::PresenceOperation);
}

// A version counts as told only once a cycle has told its lines: a cycle stopped before telling
// them, or one that a restart of the control overtook (the control stopping it and clearing what
// was told while it went on), leaves them to the next cycle. The cycle is held at each point by
// its question whether it is stopped, which it asks before each line.
TEST_F(PresenceTest, ARefusedLineIsToldByTheNextCycleWhenTheCycleThatReadItDidNotTellIt) {
    Operations();
    Setting("ACTIVE", "1");
    Setting("FREQUENCE", "1h"); // started again, the control's own cycles wait an hour
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
             "17\t31/02/2024 07:55\t0002\n"
             "17\t15/03/2024 15:05\t0003\n");
    const std::vector<std::string> told{"Línea 2: «Hora» no es una fecha y hora válida: 31/02/2024 07:55"};
    struct TCase {
        const char* Name;
        int RestartAt;    // the question at which the control is started again (0: never)
        int StopAt;       // the question from which the cycle is stopped (0: never)
        bool TellsItself; // whether the held cycle tells the line
    };
    const TCase cases[] = {
        {"parado antes de la primera línea", 0, 1, false},
        {"reiniciado y parado antes de la primera línea", 1, 1, false},
        {"reiniciado tras decir la línea, sigue hasta el final", 2, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Mgr->RestartControlPresence()); // nothing told yet
        int asked = 0;
        const auto held = [&] {
            ++asked;
            if (asked == c.RestartAt) {
                EXPECT_TRUE(Mgr->RestartControlPresence());
            }
            return c.StopAt > 0 && asked >= c.StopAt;
        };
        Mgr->RunPresenceCycle(held);
        EXPECT_EQ(Messages(), c.TellsItself ? told : std::vector<std::string>{});
        // The next cycle tells it, once.
        Mgr->RunPresenceCycle();
        EXPECT_EQ(Messages(), told);
        Mgr->RunPresenceCycle();
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        env.Exec("DELETE FROM PRESENCECTRL_TB");
    }
    Operations().Stop(TPlannMgr::PresenceOperation);
}

TEST_F(PresenceTest, ACycleWithoutNewMarksNeitherStoresNorTouchesThePlan) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    const auto cycle = [&](const char* text) {
        if (text)
            MarkFile(text);
        else
            std::remove(env.File("marcas.txt").c_str());
        return Mgr->RunPresenceCycle();
    };
    EXPECT_EQ(cycle(nullptr), 0);
    Messages(); // the file told missing
    EXPECT_EQ(cycle("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // The unknown column keeps every line from being read: nothing stored, nothing confronted.
    EXPECT_EQ(
        cycle("ID_EMPLOYEE\tTIME_CTRL\tMARCA\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n"), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"No se lee el fichero de marcas del control de presencia " +
                                       env.File("marcas.txt") +
                                       ": la columna \"MARCA\" no es una columna del control de "
                                       "presencia"});
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);
    EXPECT_EQ(StoredDone(17, item), 0);
    // A locked plan is not confronted; its message stays.
    ASSERT_TRUE(Mgr->LockObject(Mgr->iGetPlanReal(TFecha(item))));
    EXPECT_EQ(
        cycle("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n"),
        2);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"El cambio en el plan no se puede realizar porque está bloqueado"});
    EXPECT_EQ(StoredDone(17, item), 0);
}

// A cycle whose control is stopped on its way (the user disconnects or leaves) ends before its
// next line: what it had not committed is not stored and nothing is confronted. The next cycle
// stores the lines and confronts them.
TEST_F(PresenceTest, ACycleStoppedOnItsWayStoresNothingOfIt) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
             "17\t15/03/2024 07:55\t0002\n"
             "17\t15/03/2024 15:05\t0003\n");
    int asked = 0;
    EXPECT_EQ(Mgr->RunPresenceCycle([] { return true; }), 0);
    EXPECT_EQ(Mgr->RunPresenceCycle([&asked] { return ++asked > 1; }), 0); // after the first line
    EXPECT_GT(asked, 1);
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);
    EXPECT_EQ(StoredDone(17, item), 0);
    EXPECT_EQ(Mgr->RunPresenceCycle([] { return false; }), 2);
    EXPECT_EQ(StoredDone(17, item), 1);
}

TEST_F(PresenceTest, OnFirstJanuaryLastYearsNightShiftIsConfrontedWithLastYearsPlan) {
    const int64_t night = At(2024, 12, 31, 22);
    TPlann* last = PlanWith(2024, {17}, night, 8 * Hour);
    FixedClock clock(EncodeDateTime(2025, 1, 1, 7, 0, 0, 0));
    // Written as text, 01/01/2025 would sort before 31/12/2024: the marks are stored as times.
    MarkFile("CODE_EMPLOYEE\tID_EMPLOYEE\tCODE_CTRL\tTIME_CTRL\n"
             "E17\t17\t0003\t01/01/2025 06:04\n"
             "E17\t17\t0002\t31/12/2024 21:57\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(StoredDone(17, night), 1);
    EXPECT_TRUE(Done(*last, 17, night));
    // This year's plan was made; last year's none was.
    EXPECT_GT(Mgr->iGetPlanReal(TFecha(At(2025, 1, 1))), 0);
    EXPECT_EQ(Count("PLANN_TB"), 2);
}

TEST_F(PresenceTest, ACycleRefusesAMarkOfAnImplausibleDate) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    const long long plans = Count("PLANN_TB");
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
             "17\t15/03/2024 07:55\t0002\n"
             "17\t15/03/2999 07:55\t0002\n"
             "17\t16/03/2024 23:59\t0002\n" // tomorrow: a terminal's clock may run ahead
             "17\t17/03/2024 00:00\t0002\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Línea 3: «Hora» no admite marcas posteriores a mañana (16/03/2024): 15/03/2999 07:55",
                  "Línea 5: «Hora» no admite marcas posteriores a mañana (16/03/2024): 17/03/2024 00:00"}));
    EXPECT_EQ(Count("PLANN_TB"), plans);
}

TEST_F(PresenceTest, TheControlRunsUnderItsIdentifierOnlyWhenSwitchedOn) {
    TUnderOperationMgr& operations = Operations();
    struct TCase {
        const char* Active;
        const char* Frequence;
        int64_t Interval; // 0: not started
    };
    // 720h: 30 days, more milliseconds than 32 bits hold.
    const TCase cases[] = {
        {"1", "5min", 300000}, {"01", "90", 90000}, {"1", "1h30min", 60000}, {"1", "720h", 2592000000},
        {"1", "0", 0},         {"1", "min", 0},     {"1", "-3", 0},          {"2", "5min", 0},
        {"0", "5min", 0},      {"", "5min", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Active) + " " + c.Frequence);
        operations.Stop(TPlannMgr::PresenceOperation);
        Setting("ACTIVE", c.Active);
        Setting("FREQUENCE", c.Frequence);
        EXPECT_EQ(Mgr->RestartControlPresence(), c.Interval > 0);
        TUnderOperation* op = operations.GetOperation(TPlannMgr::PresenceOperation);
        ASSERT_EQ(op != nullptr, c.Interval > 0);
        if (!op) continue;
        EXPECT_EQ(op->GetID(), TPlannMgr::PresenceOperation);
        EXPECT_EQ(op->GetParam1(), Mgr.get());
        EXPECT_EQ(reinterpret_cast<intptr_t>(op->GetParam2()), c.Interval);
    }

    // Running: a restart switched off leaves it as it was; one switched on replaces it, and the
    // stopped loop ends at once instead of after its hour.
    Setting("ACTIVE", "1");
    Setting("FREQUENCE", "1h");
    ASSERT_TRUE(Mgr->RestartControlPresence());
    TUnderOperation* first = operations.GetOperation(TPlannMgr::PresenceOperation);
    Setting("ACTIVE", "0");
    EXPECT_FALSE(Mgr->RestartControlPresence());
    EXPECT_EQ(operations.GetOperation(TPlannMgr::PresenceOperation), first);
    ASSERT_TRUE(operations.Stop(TPlannMgr::PresenceOperation));
    EXPECT_TRUE(first->WaitFor(10000));
}

TEST_F(PresenceTest, ARunningControlStoresTheFileAfterEachInterval) {
    TUnderOperationMgr& operations = Operations();
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n");
    Setting("ACTIVE", "1");
    Setting("FREQUENCE", "1");
    ASSERT_TRUE(Mgr->RestartControlPresence());
    bool done = false;
    for (int i = 0; i < 1000 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = StoredDone(17, item) == 1;
    }
    EXPECT_TRUE(done);
    TUnderOperation* op = operations.GetOperation(TPlannMgr::PresenceOperation);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(operations.Stop(TPlannMgr::PresenceOperation));
    EXPECT_TRUE(op->WaitFor(10000));
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 2);
}

// What keeps a file from being read at all is told in one message, once per version of what is
// found at the path, as refused lines are; nothing of it is stored. A file with NUL bytes (after a
// card, in the first column's name) is no text, as the import's loader of files says of it.
TEST_F(PresenceTest, AFileThatCannotBeReadIsToldOncePerVersion) {
    const std::string path = env.File("marcas.txt");
    const std::string file = "el fichero de marcas del control de presencia";
    const std::string withNuls =
        "CODE_TERMINAL\tTIME_CTRL\tCODE_EMPLOYEE\tCODE_CTRL\tCODE_CARD\tID_EMPLOYEE\r\n"
        "T1\t28/02/2024 22:00\tE17\t0002\tC0" +
        std::string(29, '\0') +
        "\t17\r\n"
        "T1\t29/02/2024 06:00\tE17\t0003\tC1\t17\r\n";
    const std::string noText =
        "No se lee " + file + " " + path + ": El fichero contiene bytes nulos: no es un fichero de texto";
    struct TCase {
        const char* Name;
        std::function<void()> Make; // what is at the path
        std::string Told;
    };
    const TCase cases[] = {
        {"sin fichero configurado", [] { Setting("FILENAME", ""); }, "No se ha indicado " + file},
        {"sin fichero",
         [&] {
             Setting("FILENAME", path);
             std::remove(path.c_str());
         },
         "No existe " + file + ": " + path},
        {"sin columna de empleado",
         [&] { MarkFile("CODE_TERMINAL\tTIME_CTRL\tCODE_CTRL\nT1\t15/03/2024 07:55\t0002\n"); },
         "No se lee " + file + " " + path + ": no tiene la columna CODE_EMPLOYEE ni la columna ID_EMPLOYEE"},
        {"sin columna de hora", [&] { MarkFile("ID_EMPLOYEE\tCODE_CTRL\n17\t0002\n"); },
         "No se lee " + file + " " + path + ": no tiene la columna TIME_CTRL"},
        {"otra versión sin columna de hora",
         [&] { MarkFile("ID_EMPLOYEE\tCODE_CTRL\n17\t0002\n17\t0003\n"); },
         "No se lee " + file + " " + path + ": no tiene la columna TIME_CTRL"},
        {"con bytes nulos tras una tarjeta", [&] { MarkFile(withNuls); }, noText},
        {"con un nulo en el nombre de la primera columna", [&] { MarkFile(std::string(1, '\0') + withNuls); },
         noText},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.Told});
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
    }
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);
}

// A value of any length is told cut: its first characters and its length.
TEST_F(PresenceTest, ALongValueIsToldCut) {
    const std::string mega(1 << 20, 'C');
    const std::string head = "ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_CARD\n";
    const std::string longCard = "17\tE17\t15/03/2024 07:55\t0002\t" + mega + "\n";
    const std::string longCode = "17\t" + mega + "\t15/03/2024 07:56\t0002\tC1\n";
    MarkFile(head + longCard + longCode + "17\tE17\t15/03/2024 07:57\t0002\tC1\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    const std::string cut = std::string(PresenceFile::QuotedLength, 'C') + "… (1048576 caracteres)";
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Línea 2 (E17): «Código tarjeta» admite como mucho 30 caracteres: " +
                                  std::string(30, 'C') + "… (1048576 caracteres)",
                              "Línea 3 (" + cut + "): «Empleado» admite como mucho 30 caracteres: " +
                                  std::string(30, 'C') + "… (1048576 caracteres)"}));
}

// A cycle that fails (here its commit, refused by the database) is told, once while it fails the
// same way, and the control goes on: the next cycle stores the marks and confronts them.
TEST_F(PresenceTest, AFailedCycleIsToldAndTheControlGoesOn) {
    TUnderOperationMgr& operations = Operations();
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n");
    // Every mark stored makes a row that breaks a key checked at commit.
    env.Exec("CREATE TABLE HOLD_PARENT (ID INTEGER PRIMARY KEY)");
    env.Exec(
        "CREATE TABLE HOLD_CHILD (ID INTEGER REFERENCES HOLD_PARENT (ID) DEFERRABLE INITIALLY DEFERRED)");
    env.Exec("CREATE TRIGGER HOLD_MARKS AFTER INSERT ON PRESENCECTRL_TB BEGIN INSERT INTO HOLD_CHILD VALUES "
             "(1); END");
    EXPECT_THROW(Mgr->RunPresenceCycle(), EDatabaseError);
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);
    Messages();

    Setting("ACTIVE", "1");
    Setting("FREQUENCE", "1");
    ASSERT_TRUE(Mgr->RestartControlPresence());
    const std::string told =
        "EXP - Excepción en el control de presencia\r\nNo se pudo confirmar la transacción";
    const auto times = [&told](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find(told); at != std::string::npos; at = text.find(told, at + 1))
            ++n;
        return n;
    };
    // The bounds end a hang; they are no measure.
    bool failed = false;
    for (int i = 0; i < 1000 && !failed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        failed = times(MessagesMgr->GetMessages()) > 0;
    }
    ASSERT_TRUE(failed) << MessagesMgr->GetMessages();
    // A few cycles more fail the same way.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    TUnderOperation* op = operations.GetOperation(TPlannMgr::PresenceOperation);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->Terminated());
    EXPECT_EQ(times(MessagesMgr->GetMessages()), 1u) << MessagesMgr->GetMessages();
    EXPECT_EQ(StoredDone(17, item), 0);

    env.Exec("DROP TRIGGER HOLD_MARKS");
    bool done = false;
    for (int i = 0; i < 1000 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = StoredDone(17, item) == 1;
    }
    EXPECT_TRUE(done);
    ASSERT_TRUE(operations.Stop(TPlannMgr::PresenceOperation));
    EXPECT_TRUE(op->WaitFor(10000));
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 2);
}

// A confrontation whose items cannot be stored (the plan's row refused, or the commit) stores
// neither its items nor its delays, leaves the cached plan as stored, and is made again by the next
// cycle, though it brings no new mark: the items are done then, with their delays.
TEST_F(PresenceTest, AConfrontationNotStoredIsMadeAgainByTheNextCycle) {
    const int64_t item = At(2024, 3, 15, 8);
    const int32_t id = PlanWith(2024, {17, 18}, item)->GetRef();
    struct TCase {
        const char* Hold;
        int32_t Employee;
        std::vector<std::string> Make;
        bool Raises; // the cycle fails (told by the control's loop)
    };
    const TCase cases[] = {
        {"fila del plan rechazada",
         17,
         {"CREATE TRIGGER HOLD BEFORE UPDATE ON PLANN_TB BEGIN SELECT RAISE(ABORT, 'retenido'); END"},
         false},
        {"confirmación rechazada",
         18,
         {"CREATE TABLE HOLD_PARENT (ID INTEGER PRIMARY KEY)",
          "CREATE TABLE HOLD_CHILD (ID INTEGER REFERENCES HOLD_PARENT (ID) DEFERRABLE INITIALLY DEFERRED)",
          "CREATE TRIGGER HOLD AFTER INSERT ON PLANNITEMS_TB BEGIN INSERT INTO HOLD_CHILD VALUES (1); END"},
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hold);
        const std::string emp = std::to_string(c.Employee);
        const std::string delays = "ID_WORKER = " + emp;
        // On a terminal of his own: the marks read back do not mix with the other's.
        MarkFile("CODE_TERMINAL\tID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\nT" + emp + "\t" + emp +
                 "\t15/03/2024 08:30\t0002\nT" + emp + "\t" + emp + "\t15/03/2024 14:00\t0003\n");
        for (const std::string& sql : c.Make)
            env.Exec(sql);
        if (c.Raises) {
            EXPECT_THROW(Mgr->RunPresenceCycle(), EDatabaseError);
        } else {
            EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
            EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - Excepción en TBDStream::WriteObject"));
        }
        Messages();
        EXPECT_EQ(Count("PRESENCECTRL_TB", "ID_EMPLOYEE = " + emp), 2);
        EXPECT_EQ(StoredDone(c.Employee, item), 0);
        EXPECT_EQ(Count("RETRASOS_TB", delays), 0);
        EXPECT_FALSE(Done(*Mgr->LoadPlann(id), c.Employee, item));

        env.Exec("DROP TRIGGER HOLD");
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(30, '_'), "Creados 2 Retrasos"}));
        EXPECT_EQ(StoredDone(c.Employee, item), 1);
        EXPECT_EQ(Count("RETRASOS_TB", delays), 2);
        EXPECT_TRUE(Done(*Mgr->LoadPlann(id), c.Employee, item));
        // Confronted: the next cycle leaves the plan alone.
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
    }
}

// Marks stored while the plan is locked for an edit wait for it: the cycles while it stays locked
// tell the lock once, and the first cycle after it is free confronts them, with no new mark. The
// delays made are on the post of the item they come from.
TEST_F(PresenceTest, MarksStoredWhileThePlanIsLockedAreConfrontedByTheFirstCycleAfterItIsFree) {
    const int64_t item = At(2024, 3, 15, 8);
    const int32_t id = PlanWith(2024, {17}, item, 7 * Hour, 5)->GetRef();
    const std::vector<std::string> locked{"El cambio en el plan no se puede realizar porque está bloqueado"};
    ASSERT_TRUE(Mgr->LockObject(id));
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 08:30\t0002\n17\t15/03/2024 14:00\t0003\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(Messages(), locked);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(StoredDone(17, item), 0);

    ASSERT_TRUE(Mgr->UnlockObject(id));
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(30, '_'), "Creados 2 Retrasos"}));
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_TRUE(Done(*Mgr->LoadPlann(id), 17, item));
    EXPECT_EQ(
        Rows("SELECT DESCRIPTION, ID_POST FROM RETRASOS_TB ORDER BY ID"),
        (std::vector<std::string>{"Retraso: Control de presencia|5", "Adelanto: Control de presencia|5"}));
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    // Locked again, a new interval waits again, and the lock is told again.
    ASSERT_TRUE(Mgr->LockObject(id));
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t16/03/2024 08:00\t0002\n17\t16/03/2024 15:00\t0003\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(Messages(), locked);
    ASSERT_TRUE(Mgr->UnlockObject(id));
}

// The control's confrontation while another thread (here as a delete of the main thread does)
// holds a transaction on the program's shared session, takes the process-wide lock inside it and
// rolls it back: the confirmation is written through the control's own session, so the rollback
// takes only the other thread's work, and the cycle stores it without waiting for the lock the
// other thread needs.
TEST_F(PresenceTest, AConfirmationIsNotLostToAnotherThreadsTransaction) {
    const int64_t item = At(2024, 3, 15, 8);
    const int32_t id = PlanWith(2024, {17}, item)->GetRef();
    env.Exec("CREATE TABLE OTHER_TB (X INTEGER)");
    // Marks stored while the plan was locked wait for a confrontation; no file brings more.
    ASSERT_TRUE(Mgr->LockObject(id));
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    ASSERT_TRUE(Mgr->UnlockObject(id));
    std::remove(env.File("marcas.txt").c_str());
    Messages();

    std::promise<void> opened;
    std::future<void> open = opened.get_future();
    std::thread other([&opened] {
        std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
        TScopedTransaction transaction(query->GetSeance());
        query->SQL.Add("INSERT INTO OTHER_TB (X) VALUES (1)");
        query->ExecSQL();
        opened.set_value();
        // Time for the control to reach its confrontation; no measure: it only makes the overlap
        // likely.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        TGlobalReadLock lock;
        transaction.Rollback();
    });
    open.wait();
    EXPECT_NO_THROW(Mgr->RunPresenceCycle());
    other.join();
    EXPECT_EQ(Count("OTHER_TB"), 0);
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_TRUE(Done(*Mgr->LoadPlann(id), 17, item));
    // Stored: the next cycle has nothing to confront.
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(StoredDone(17, item), 1);
}

// The database locked by another program fails the cycle, not its lines: nothing is stored, no
// line is told refused, and the next cycle stores them.
TEST_F(PresenceTest, ADatabaseLockedByAnotherProgramFailsTheCycleNotItsLines) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n");
    {
        // The other program holds the database for writing while the cycle runs.
        dbmgrtest::TDirectDb other(env.Db());
        other.Exec("BEGIN IMMEDIATE");
        EXPECT_THROW(Mgr->RunPresenceCycle(), EDatabaseError);
        other.Exec("COMMIT");
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(StoredDone(17, item), 1);
}

// The import ---------------------------------------------------------------------------------------

class PresenceImportTest : public PresenceTest {
protected:
    void SetUp() override {
        PresenceTest::SetUp();
        env.Exec(std::string("CREATE TABLE IMPORTEMPLOYEES_TB (") + dbmgrtest::BaseColumns + ")");
        for (int32_t id : {17, 18})
            env.Exec("INSERT INTO IMPORTEMPLOYEES_TB (ID, ACTIVITY, CODEX) VALUES (" + std::to_string(id) +
                     ", 1, 'E" + std::to_string(id) + "')");
        Employees = std::make_unique<dbmgrtest::TPlainMgr<bcEmpleado>>("IMPORTEMPLOYEES_TB");
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        Employees.reset();
        PresenceTest::TearDown();
    }
    // The grid XML: the column record, then one record per mark.
    static std::string Grid(const std::vector<std::string>& records) {
        std::string xml = "<DATAPACKET><ROWDATA><RECORD CODE_EMPLOYEE=\"Empleado\" TIME_CTRL=\"Hora\"/>";
        for (const std::string& record : records)
            xml += "<RECORD " + record + "/>";
        return xml + "</ROWDATA></DATAPACKET>";
    }
    static std::string Mark(const char* emp, const char* when, const char* code) {
        return std::string("CODE_EMPLOYEE=\"") + emp + "\" TIME_CTRL=\"" + when + "\" CODE_CTRL=\"" + code +
               "\" CODE_TERMINAL=\"T1\"";
    }

    std::unique_ptr<dbmgrtest::TPlainMgr<bcEmpleado>> Employees;
};

TEST_F(PresenceImportTest, MarksAreStoredWithTheirEmployeesAndConfrontedWithThePlanOfTheirYear) {
    // The marks are of 2023: the plan of 2023, not of the clock's year, is confronted.
    const int64_t item = At(2023, 11, 6, 8);
    PlanWith(2023, {17, 18}, item);
    PlanWith(2024, {17}, At(2024, 11, 6, 8));
    const std::string xml =
        Grid({Mark("E17", "06/11/2023 07:55:00", "0002"), Mark("E17", "06/11/2023 15:05:00", "0003"),
              Mark("NADIE", "06/11/2023 07:00:00", "0002"), Mark("E18", "06/11/2023 08:30:00", "0002"),
              Mark("E18", "06/11/2023 16:00:00", "0003")});
    TUnderOperation operation(true);
    // NADIE is the code of no employee: refused.
    EXPECT_EQ(Mgr->ImportFromXML(&operation, 5, xml, bsPresencia), 4);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"__ Importación de Presencias __",
                                                    "Línea 4 (NADIE): «Empleado» no es el código de ningún "
                                                    "empleado: NADIE",
                                                    std::string(30, '_'), "Creados 1 Retrasos",
                                                    std::string(30, '_'), "Importados 4 / 5  Presencias"}));
    EXPECT_EQ(Rows("SELECT CODE_EMPLOYEE || '=' || ID_EMPLOYEE FROM PRESENCECTRL_TB ORDER BY ID"),
              (std::vector<std::string>{"E17=17", "E17=17", "E18=18", "E18=18"}));
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(18, item), 1);
    EXPECT_EQ(StoredDone(17, At(2024, 11, 6, 8)), 0);
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM RETRASOS_TB"), "Retraso: Control de presencia");
    EXPECT_EQ(operation.GetProgress()->GetProgress(), 100);
    EXPECT_EQ(operation.GetProgress()->GetActualCount(), 5);
    EXPECT_EQ(operation.GetProgress()->GetDescription(), "Importación de control de presencia");

    // The same marks again are not stored twice: the import says they were stored already.
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 5, xml, bsPresencia), 0);
    const std::vector<std::string> again = Messages();
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[again.size() - 2], "Importados 0 / 5  Presencias");
    EXPECT_EQ(again.back(), "Ya estaban grabadas: 4");
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 4);
}

// A file that names the employees by their code only: the control finds each by his code, as the
// import does, so that the marks are confronted and the import of the same file stores none again
// (it says they were stored already). Marks an earlier control stored without their employee are
// given him by the same file and confronted. A line whose identifier and code name different
// employees is refused by both, naming both.
TEST_F(PresenceImportTest, MarksNamingTheEmployeeByCodeOnlyAreConfrontedAndStoredOnce) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17, 18}, item);
    // E18's marks as an earlier control stored them: without his identifier.
    for (const auto& [when, code] :
         {std::pair{At(2024, 3, 15, 7, 55), "0002"}, std::pair{At(2024, 3, 15, 14, 0), "0003"}})
        env.Exec(
            "INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL) VALUES ('T1', "
            "CAST(" +
            std::to_string(when) + " AS REAL) / 86400, 'E18', '" + code + "')");
    struct TLine {
        const char* Code;
        const char* Time;
        const char* Ctrl;
    };
    const TLine lines[] = {{"E17", "15/03/2024 08:20", "0002"},
                           {"E17", "15/03/2024 15:00", "0003"},
                           {"E18", "15/03/2024 07:55", "0002"},
                           {"E18", "15/03/2024 14:00", "0003"}};
    std::string file = "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n";
    std::vector<std::string> records;
    for (const TLine& line : lines) {
        file += std::string("T1\t") + line.Code + "\t" + line.Time + "\t" + line.Ctrl + "\n";
        records.push_back(Mark(line.Code, line.Time, line.Ctrl));
    }
    MarkFile(file);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 4); // two stored, two given their employee
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(30, '_'), "Creados 2 Retrasos"}));
    EXPECT_EQ(Rows("SELECT CODE_EMPLOYEE || '=' || ID_EMPLOYEE FROM PRESENCECTRL_TB ORDER BY ID"),
              (std::vector<std::string>{"E18=18", "E18=18", "E17=17", "E17=17"}));
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(18, item), 1);
    const std::string delays =
        "SELECT ID_WORKER || ' ' || DESCRIPTION || ' ' || CAST(ROUND(INICIO * 86400) AS "
        "INTEGER) || ' ' || CAST(ROUND(DURATION * 86400) AS INTEGER) FROM RETRASOS_TB "
        "ORDER BY ID";
    const std::vector<std::string> made{
        "17 Retraso: Control de presencia " + std::to_string(At(2024, 3, 15, 8)) + " 1200",
        "18 Adelanto: Control de presencia " + std::to_string(At(2024, 3, 15, 14)) + " 3600"};
    EXPECT_EQ(Rows(delays), made);

    // The import of the same file: each mark stored already.
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 4, Grid(records), bsPresencia), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"__ Importación de Presencias __", std::string(30, '_'),
                                        "Importados 0 / 4  Presencias", "Ya estaban grabadas: 4"}));
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 4);
    EXPECT_EQ(Rows(delays), made);

    // An identifier and a code of different employees, or an identifier of none.
    MarkFile("ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
             "18\tE17\t15/03/2024 09:00\t0002\n"
             "99\tE17\t15/03/2024 09:01\t0002\n");
    const std::vector<std::string> refused{
        "Línea 2 (E17): «ID empleado» 18 (E18) y «Empleado» E17 no son el mismo empleado",
        "Línea 3 (E17): «ID empleado» 99 (ningún empleado) y «Empleado» E17 no son el mismo empleado"};
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), refused);
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 2,
                                   Grid({"ID_EMPLOYEE=\"18\" " + Mark("E17", "15/03/2024 09:00", "0002"),
                                         "ID_EMPLOYEE=\"99\" " + Mark("E17", "15/03/2024 09:01", "0002")}),
                                   bsPresencia),
              0);
    std::vector<std::string> imported{"__ Importación de Presencias __"};
    imported.insert(imported.end(), refused.begin(), refused.end());
    imported.push_back(std::string(30, '_'));
    imported.push_back("Importados 0 / 2  Presencias");
    EXPECT_EQ(Messages(), imported);
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 4);
}

// A mark whose employee code is the code of no employee is refused with its line and its code,
// by the control and by the import alike, whatever identifier its line gives; the marks around
// it are stored.
TEST_F(PresenceImportTest, AMarkOfAnUnknownEmployeeIsRefusedWithItsLine) {
    struct TMarkLine {
        const char* Id;
        const char* Code;
        const char* Time;
    };
    const TMarkLine lines[] = {{"17", "E17", "15/03/2024 07:55"},
                               {"17", "E99", "15/03/2024 08:00"},
                               {"0", "NADIE", "15/03/2024 08:05"},
                               {"18", " E18 ", "15/03/2024 08:10"}};
    std::string file = "ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n";
    std::vector<std::string> records;
    for (const TMarkLine& line : lines) {
        file += std::string(line.Id) + "\t" + line.Code + "\t" + line.Time + "\t0002\n";
        records.push_back(Mark(line.Code, line.Time, "0002"));
    }
    const std::vector<std::string> refused{
        "Línea 3 (E99): «Empleado» no es el código de ningún empleado: E99",
        "Línea 4 (NADIE): «Empleado» no es el código de ningún empleado: NADIE"};
    const std::vector<std::string> stored{"E17=17", "E18=18"};
    const std::string rows = "SELECT CODE_EMPLOYEE || '=' || ID_EMPLOYEE FROM PRESENCECTRL_TB ORDER BY ID";

    MarkFile(file);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(Messages(), refused);
    EXPECT_EQ(Rows(rows), stored);
    env.Exec("DELETE FROM PRESENCECTRL_TB");

    EXPECT_EQ(Mgr->ImportPresences(nullptr, 4, Grid(records), bsPresencia), 2);
    std::vector<std::string> imported{"__ Importación de Presencias __"};
    imported.insert(imported.end(), refused.begin(), refused.end());
    imported.push_back(std::string(30, '_'));
    imported.push_back("Importados 2 / 4  Presencias");
    EXPECT_EQ(Messages(), imported);
    EXPECT_EQ(Rows(rows), stored);
}

// One mark, stored as the control or the import stores it or as earlier versions or another
// program stored it (an empty or blank text for none, a tab or a line's end being blanks, NULs
// around or inside a text, a time off its second by its last digits), is found stored by both once
// the program has started on it: the file's line and the import's record of the same mark store
// nothing. A copy stored without its employee (as the control stored a line naming him
// by his code only) is given him, and no second one is stored. A mark that differs in any other of
// its six values is stored.
TEST_F(PresenceImportTest, AMarkIsStoredOnceWhicheverWayItCameAndHowItWasStored) {
    // The mark: E17 (identifier 17) in at 07:55 of 15/03/2024, no terminal and no card.
    MarkFile("ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\tE17\t2024-03-15 07:55\t0002\n");
    const std::string record =
        Grid({"CODE_EMPLOYEE=\" E17\" TIME_CTRL=\"15/03/2024 07:55:00\" CODE_CTRL=\"0002 \" "
              "CODE_TERMINAL=\"\" CODE_CARD=\" \""});
    const double time = static_cast<double>(At(2024, 3, 15, 7, 55)) / 86400;
    enum TFound { fSame, fOther, fCompleted };
    struct TCase {
        const char* Terminal; // the stored row's values, as SQL
        const char* Card;
        double Time;
        const char* Employee;
        TFound Found;
        const char* Code = "'E17'";
    };
    const TCase cases[] = {
        {"NULL", "NULL", time, "17", fSame},
        {"' '", "' '", time, "17", fSame},
        {"''", "'   '", time, "17", fSame},
        {"char(9)", "char(13, 10)", time, "17", fSame}, // a tab, a line's end
        {"char(0)", "' ' || char(0, 0)", time, "17", fSame},
        {"NULL", "NULL", time, "17", fSame, "'E17' || char(0)"},
        {"NULL", "NULL", time, "17", fSame, "char(0) || ' E' || char(0) || '17'"},
        {"NULL", "NULL", time + 3e-11, "17", fSame},
        {"NULL", "NULL", time - 3e-11, "17", fSame},
        {"NULL", "NULL", time + 0.4 / 86400, "17", fSame}, // milliseconds: the same second
        {"NULL", "NULL", time + 1.0 / 86400, "17", fOther},
        {"NULL", "NULL", time - 0.4 / 86400, "17", fOther},
        {"'T1'", "NULL", time, "17", fOther},
        {"NULL", "'C1'", time, "17", fOther},
        {"NULL", "NULL", time, "18", fOther},
        {"NULL", "NULL", time, "NULL", fCompleted},
        {"' '", "NULL", time, "0", fCompleted},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Terminal) + " " + c.Card + " " + std::to_string(c.Time) + " " +
                     c.Employee + " " + c.Code);
        const auto stored = [&] {
            env.Exec("DELETE FROM PRESENCECTRL_TB");
            char time[32];
            std::snprintf(time, sizeof time, "%.17g", c.Time);
            env.Exec(std::string(
                         "INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, "
                         "CODE_CARD, ID_EMPLOYEE) VALUES (") +
                     c.Terminal + ", " + time + ", " + c.Code + ", '0002', " + c.Card + ", " + c.Employee +
                     ")");
            StartAgain();
        };
        const int changed = c.Found == fSame ? 0 : 1;
        const long long rows = c.Found == fOther ? 2 : 1;
        stored();
        EXPECT_EQ(Mgr->RunPresenceCycle(), changed);
        EXPECT_EQ(Count("PRESENCECTRL_TB"), rows);
        if (c.Found == fCompleted) {
            EXPECT_EQ(Scalar("SELECT ID_EMPLOYEE FROM PRESENCECTRL_TB"), 17);
        }
        stored();
        EXPECT_EQ(Mgr->ImportPresences(nullptr, 1, record, bsPresencia), changed);
        EXPECT_EQ(Count("PRESENCECTRL_TB"), rows);
        if (c.Found == fCompleted) {
            EXPECT_EQ(Scalar("SELECT ID_EMPLOYEE FROM PRESENCECTRL_TB"), 17);
        }
    }
    // Both store the mark in one form: the import after the control, and the control after the
    // import, store nothing.
    env.Exec("DELETE FROM PRESENCECTRL_TB");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 1, record, bsPresencia), 0);
    env.Exec("DELETE FROM PRESENCECTRL_TB");
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 1, record, bsPresencia), 1);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(MarkRows(), std::vector<std::string>{"null|15/03/2024 07:55:00|E17|0002|null|17"});
}

// Marks stored twice by an earlier version (the control's copy without a card, the import's with a
// blank one) are confronted as one mark each: the entry still pairs with the exit.
TEST_F(PresenceImportTest, MarksStoredTwiceBeforeAreConfrontedOnce) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17, 18}, item);
    for (const char* card : {"NULL", "' '"})
        for (const auto& [when, code] :
             {std::pair{At(2024, 3, 15, 7, 30), "0002"}, std::pair{At(2024, 3, 15, 15, 5), "0003"}})
            env.Exec(
                "INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, "
                "ID_EMPLOYEE) VALUES ('T1', " +
                std::to_string(static_cast<double>(when) / 86400) + ", 'E17', '" + code + "', " + card +
                ", 17)");
    // A new mark of another employee sets the confrontation going.
    MarkFile("ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n18\tE18\t15/03/2024 07:55\t0002\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(Count("RETRASOS_TB"), 0);
}

// A value its column cannot take is refused with its line, by the control and by the import
// alike: never wrapped or cut to fit. The lines around it are stored.
TEST_F(PresenceImportTest, ValuesThatDoNotFitAreRefusedWithTheirLine) {
    using namespace PresenceFile;
    std::string enes30;
    for (int i = 0; i < 30; ++i)
        enes30 += "ñ";
    struct TCase {
        int Column;
        std::string Value;
        std::string Told; // after "Línea 3 (E17): "; empty: stored whole
    };
    const TCase cases[] = {
        // 2^32 + 17 would wrap to 17.
        {mcIdEmployee, "4294967313", "«ID empleado» no está entre -2147483648 y 2147483647: 4294967313"},
        {mcIdEmployee, "2147483648", "«ID empleado» no está entre -2147483648 y 2147483647: 2147483648"},
        {mcIdEmployee, "-2147483649", "«ID empleado» no está entre -2147483648 y 2147483647: -2147483649"},
        {mcIdEmployee, "99999999999999999999",
         "«ID empleado» no está entre -2147483648 y 2147483647: 99999999999999999999"},
        // Quoted by what fits and their length.
        {mcCodeCtrl, "00020000000",
         "«Código marca» admite como mucho 10 caracteres: 0002000000… (11 caracteres)"},
        {mcTerminal, "T1234567890123456789012345678901",
         "«Terminal» admite como mucho 30 caracteres: T12345678901234567890123456789… (32 caracteres)"},
        {mcCard, "x" + enes30,
         "«Código tarjeta» admite como mucho 30 caracteres: x" + enes30.substr(2) + "… (31 caracteres)"},
        // At the limits: stored whole.
        {mcIdEmployee, "2147483647", ""},
        {mcIdEmployee, "-2147483648", ""},
        {mcCodeCtrl, "0002000000", ""},
        {mcCard, enes30, ""}, // 30 characters in 60 bytes
    };
    // The other values of the three marks of each case; the second mark carries the case's value.
    // An identifier stands without the employee's code, which names another employee; those at
    // the limits are employees' (an identifier of no employee is refused).
    const std::string values[mcCount] = {"T1", "", "E17", "0002", "C1", "17"};
    env.Exec("INSERT INTO IMPORTEMPLOYEES_TB (ID, ACTIVITY, CODEX) VALUES (2147483647, 1, 'EMAX'), "
             "(-2147483648, 1, 'EMIN')");
    int minute = 10;
    for (const TCase& c : cases) {
        const std::string column = ColumnName(c.Column);
        SCOPED_TRACE(column + " " + c.Value);
        const bool withCode = c.Column != mcIdEmployee;
        std::string file;
        for (int v = 0; v < mcCount; ++v)
            if (v != mcEmployee || withCode) file += std::string(file.empty() ? "" : "\t") + ColumnName(v);
        file += "\n";
        std::vector<std::string> records;
        for (int i = 0; i < 3; ++i) {
            std::string line, record;
            for (int v = 0; v < mcCount; ++v) {
                if (v == mcEmployee && !withCode) continue;
                std::string value = v == c.Column && i == 1 ? c.Value : values[v];
                if (v == mcTime) value = "15/03/2024 07:" + std::to_string(minute++) + ":00";
                line += (line.empty() ? "" : "\t") + value;
                record += std::string(record.empty() ? "" : " ") + ColumnName(v) + "=\"" + value + "\"";
            }
            file += line + "\n";
            records.push_back(record);
        }
        const int whole = c.Told.empty() ? 3 : 2;
        const std::vector<std::string> refused =
            c.Told.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{(withCode ? "Línea 3 (E17): " : "Línea 3: ") + c.Told};
        const std::string storedWhole =
            "SELECT COUNT(*) FROM PRESENCECTRL_TB WHERE " + column + " = '" + c.Value + "'";

        MarkFile(file);
        EXPECT_EQ(Mgr->RunPresenceCycle(), whole);
        EXPECT_EQ(Messages(), refused);
        EXPECT_EQ(Scalar(storedWhole), c.Told.empty() ? 1 : 0);
        env.Exec("DELETE FROM PRESENCECTRL_TB");

        EXPECT_EQ(Mgr->ImportPresences(nullptr, 3, Grid(records), bsPresencia), whole);
        std::vector<std::string> imported{"__ Importación de Presencias __"};
        imported.insert(imported.end(), refused.begin(), refused.end());
        imported.push_back(std::string(30, '_'));
        imported.push_back("Importados " + std::to_string(whole) + " / 3  Presencias");
        EXPECT_EQ(Messages(), imported);
        EXPECT_EQ(Scalar(storedWhole), c.Told.empty() ? 1 : 0);
        env.Exec("DELETE FROM PRESENCECTRL_TB");
    }
}

TEST_F(PresenceImportTest, FailedRecordsAndFailedImports) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    // Nothing to import.
    EXPECT_EQ(Mgr->ImportFromXML(nullptr, 0, Grid({Mark("E17", "15/03/2024 07:55", "0002")}), bsPresencia),
              0);
    EXPECT_EQ(Mgr->ImportFromXML(nullptr, 3, "", bsPresencia), 0);
    EXPECT_TRUE(Messages().empty());

    // A last record that cannot be read: the others are stored, not confronted.
    const std::string badLast =
        Grid({Mark("E17", "15/03/2024 07:55", "0002"), Mark("E17", "15/03/2024 15:05", "0003"),
              Mark("E17", "no es una hora", "0002")});
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 3, badLast, bsPresencia), 2);
    // Told by the file's line (its header is line 1), the employee and the value.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"__ Importación de Presencias __",
                                        "Línea 4 (E17): «Hora» no es una fecha y hora válida: no es una hora",
                                        std::string(30, '_'), "Importados 2 / 3  Presencias"}));
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 2);
    EXPECT_EQ(StoredDone(17, item), 0);

    // More records asked for than the document has: nothing is stored.
    const std::string short2 =
        Grid({Mark("E18", "15/03/2024 07:55", "0002"), Mark("E18", "15/03/2024 15:05", "0003")});
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 3, short2, bsPresencia), 0);
    EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - TPlannMgr::ImportFromXML()\r\nFaltan registros"));
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 2);
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 1, "<DATAPACKET><ROWDATA>", bsPresencia), 0);
    EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - TPlannMgr::ImportFromXML()\r\n"));
    // A document that refers to the character NUL, or to a number the parser would cut to 32 bits
    // (to NUL here, the card read as "C0"), is no XML: nothing of it is stored, as nothing of a
    // marks file with NUL bytes is.
    for (const auto& [card, fault] :
         {std::pair{"C0&#0;", "referencia al carácter nulo"},
          std::pair{"C0&#x100000000;9", "referencia a un carácter que no existe"}}) {
        SCOPED_TRACE(card);
        const std::string bad =
            Grid({Mark("E18", "15/03/2024 07:55", "0002"),
                  Mark("E18", "15/03/2024 15:05", "0003") + " CODE_CARD=\"" + card + "\""});
        EXPECT_EQ(Mgr->ImportPresences(nullptr, 2, bad, bsPresencia), 0);
        EXPECT_TRUE(
            HasMessageStarting(Messages(), "EXP - TPlannMgr::ImportFromXML()\r\nEl texto XML no es válido: " +
                                               std::string(fault) + " (línea 1, columna "));
        EXPECT_EQ(Count("PRESENCECTRL_TB"), 2);
    }
}

TEST_F(PresenceImportTest, TheFirstRecordIsSkippedOnlyWhenItIsAHeader) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    // A document that starts with a mark keeps it: both marks are stored and confronted.
    const std::string bare = "<DATAPACKET><ROWDATA><RECORD " + Mark("E17", "15/03/2024 07:55", "0002") +
                             "/><RECORD " + Mark("E17", "15/03/2024 15:05", "0003") + "/></ROWDATA></DATAPACKET>";
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 2, bare, bsPresencia), 2);
    EXPECT_EQ(Messages().back(), "Importados 2 / 2  Presencias");
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(Mgr->ImportPresences(nullptr, 3, bare, bsPresencia), 0); // one mark too many asked for
    EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - TPlannMgr::ImportFromXML()\r\nFaltan registros: se esperaban 3 y hay 2"));

    // The headers: the table export's, one of column names (any case) and one of labels.
    const char* headers[] = {"COLNAME0=\"CODE_EMPLOYEE\" COLTYPE0=\"14\"",
                             "CODE_EMPLOYEE=\"code_employee\" TIME_CTRL=\"TIME_CTRL\"",
                             "CODE_EMPLOYEE=\"Empleado\" TIME_CTRL=\" Hora \" CODE_CTRL=\"Código marca\""};
    int minute = 10;
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        const std::string when = "16/03/2024 08:" + std::to_string(minute++);
        const std::string xml = std::string("<DATAPACKET><ROWDATA><RECORD ") + header + "/><RECORD " +
                                Mark("E17", when.c_str(), "0002") + "/></ROWDATA></DATAPACKET>";
        EXPECT_EQ(Mgr->ImportPresences(nullptr, 1, xml, bsPresencia), 1);
        EXPECT_EQ(Messages().back(), "Importados 1 / 1  Presencias");
    }
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 5);
}

TEST_F(PresenceImportTest, AMarkOfAnImplausibleDateIsRefusedAndMakesNoPlan) {
    PlanWith(2024, {17}, At(2024, 3, 15, 8));
    const long long plans = Count("PLANN_TB");
    const std::string after = "no admite marcas posteriores a mañana (16/03/2024)";
    const std::string before = "no admite marcas anteriores al 01/01/1990";
    for (const auto& [when, why] :
         {std::pair{"15/03/2999 07:55", after}, std::pair{"15/03/1901 07:55", before},
          std::pair{"31/12/9999 07:55", after}, std::pair{"31/12/1989 23:59", before}}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Mgr->ImportPresences(nullptr, 1, Grid({Mark("E17", when, "0003")}), bsPresencia), 0);
        EXPECT_EQ(Messages(),
                  (std::vector<std::string>{"__ Importación de Presencias __",
                                            "Línea 2 (E17): «Hora» " + why + ": " + when,
                                            std::string(30, '_'), "Importados 0 / 1  Presencias"}));
        EXPECT_EQ(Count("PLANN_TB"), plans);
    }
    EXPECT_EQ(Count("PRESENCECTRL_TB"), 0);
}

// Marks that wait ------------------------------------------------------------------------------------

// The import's confrontation held up by another program: once the marks are committed (the import
// reports 95 %), the other program takes the database for writing until the import has ended.
TUnderOperation* g_Import = nullptr;
dbmgrtest::TDirectDb* g_Holder = nullptr;
bool g_Held = false;
void HoldOnceCommitted() {
    if (g_Import && g_Holder && !g_Held && g_Import->GetProgress()->GetProgress() == 95) {
        g_Holder->Exec("BEGIN IMMEDIATE");
        g_Held = true;
    }
}

// Each way in which the work that stored an entry and an exit of E17 ends before confronting them,
// on a day of its own: the marks wait in the database (CONTROLED empty), and the next cycle
// confronts them with no new mark, also when the program was started again meanwhile: the item
// is done, its two delays are stored once and both marks are confronted (CONTROLED 1). A further
// cycle makes nothing more.
TEST_F(PresenceImportTest, MarksThatWaitAreConfrontedWhateverEndedTheWorkThatStoredThem) {
    Setting("FILENAME", env.File("marcas.txt"));
    struct TCase {
        const char* Name;
        // Stores the day's marks ("15:00" as the exit's hour, given the file's line or the
        // grid's records) and ends as the case ends.
        std::function<void(const std::string& lines, const std::string& grid)> Store;
        bool Restart; // the program ends and starts again before the next cycle
    };
    const auto importFails = [this](std::vector<std::string> make, std::vector<std::string> undo) {
        return [this, make, undo](const std::string&, const std::string& grid) {
            for (const std::string& sql : make)
                env.Exec(sql);
            EXPECT_EQ(Mgr->ImportPresences(nullptr, 2, grid, bsPresencia), 2);
            EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - TPlannMgr::ImportFromXML()"))
                << "su confrontación falla";
            for (const std::string& sql : undo)
                env.Exec(sql);
        };
    };
    const std::vector<std::string> refusedCommit{
        "CREATE TABLE HOLD_PARENT (ID INTEGER PRIMARY KEY)",
        "CREATE TABLE HOLD_CHILD (ID INTEGER REFERENCES HOLD_PARENT (ID) DEFERRABLE INITIALLY DEFERRED)",
        "CREATE TRIGGER HOLD AFTER INSERT ON PLANNITEMS_TB BEGIN INSERT INTO HOLD_CHILD VALUES (1); END"};
    const TCase cases[] = {
        {"el programa termina con el plan bloqueado por una edición",
         [this](const std::string& lines, const std::string&) {
             const int32_t plan = Mgr->iGetPlanReal(TFecha(At(2024, 3, 1)));
             ASSERT_TRUE(Mgr->LockObject(plan));
             MarkFile(lines);
             EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
         },
         true},
        {"el control se detiene nada más grabarlas",
         [this](const std::string& lines, const std::string&) {
             MarkFile(lines);
             const long long before = Count("PRESENCECTRL_TB");
             // Stopped once its marks are committed (another session sees them).
             Mgr->RunPresenceCycle([&] { return Count("PRESENCECTRL_TB") > before; });
             EXPECT_EQ(Count("PRESENCECTRL_TB"), before + 2);
         },
         false},
        {"la importación: su confirmación rechazada",
         importFails(refusedCommit, {"DROP TRIGGER HOLD", "DROP TABLE HOLD_CHILD", "DROP TABLE HOLD_PARENT"}),
         false},
        {"la importación: sus retrasos rechazados",
         importFails(
             {"CREATE TRIGGER HOLD BEFORE INSERT ON RETRASOS_TB BEGIN SELECT RAISE(ABORT, 'retenido'); END"},
             {"DROP TRIGGER HOLD"}),
         false},
        {"la importación: sus marcas no se pueden dar por confrontadas",
         importFails(
             {"CREATE TRIGGER HOLD BEFORE UPDATE OF CONTROLED ON PRESENCECTRL_TB BEGIN SELECT RAISE(ABORT, "
              "'retenido'); END"},
             {"DROP TRIGGER HOLD"}),
         false},
        {"la importación: la base de datos ocupada por otro programa",
         [this](const std::string&, const std::string& grid) {
             dbmgrtest::TDirectDb other(env.Db());
             TUnderOperation operation(true);
             g_Import = &operation;
             g_Holder = &other;
             g_Held = false;
             SetProcessMessagesHook(&HoldOnceCommitted);
             EXPECT_EQ(Mgr->ImportPresences(&operation, 2, grid, bsPresencia), 2);
             SetProcessMessagesHook(nullptr);
             g_Import = nullptr;
             g_Holder = nullptr;
             EXPECT_TRUE(g_Held);
             other.Exec("COMMIT");
             EXPECT_TRUE(HasMessageStarting(Messages(), "EXP - TPlannMgr::ImportFromXML()"));
         },
         false},
        {"la importación: su último registro rechazado",
         [this](const std::string&, const std::string& grid) {
             // The grid's records with a third that does not read.
             const std::string bad = grid.substr(0, grid.find("</ROWDATA>")) + "<RECORD " +
                                     Mark("E17", "no es una hora", "0002") + "/></ROWDATA></DATAPACKET>";
             EXPECT_EQ(Mgr->ImportPresences(nullptr, 3, bad, bsPresencia), 2);
         },
         false},
    };
    int day = 4;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int64_t item = At(2024, 3, day, 8);
        PlanWith(2024, {17}, item);
        const std::string date = (day < 10 ? "0" : "") + std::to_string(day) + "/03/2024 ";
        const std::string lines =
            "ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\n17\tE17\t" + date +
            "08:30\t0002\tT1\n17\tE17\t" + date + "14:00\t0003\tT1\n";
        const std::string grid = Grid(
            {Mark("E17", (date + "08:30").c_str(), "0002"), Mark("E17", (date + "14:00").c_str(), "0003")});
        const std::string ofDay = "CAST(TIME_CTRL AS INTEGER) = " + std::to_string(At(2024, 3, day) / 86400);
        const std::string delays = "CAST(INICIO AS INTEGER) = " + std::to_string(At(2024, 3, day) / 86400);
        c.Store(lines, grid);
        Messages();
        ASSERT_EQ(Count("PRESENCECTRL_TB", ofDay), 2);
        // Nothing of a confrontation not stored whole stays.
        EXPECT_EQ(Count("PRESENCECTRL_TB", ofDay + " AND CONTROLED = 1"), 0);
        EXPECT_EQ(StoredDone(17, item), 0);
        EXPECT_EQ(Count("RETRASOS_TB", delays), 0);
        if (c.Restart) {
            Mgr.reset();
            Mgr = std::make_unique<TPlannMgr>();
        }

        // The file brings nothing new.
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(StoredDone(17, item), 1);
        EXPECT_EQ(Count("RETRASOS_TB", delays), 2);
        EXPECT_EQ(Count("PRESENCECTRL_TB", ofDay + " AND CONTROLED = 1"), 2);
        Messages();
        EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_EQ(Count("RETRASOS_TB", delays), 2);
        ++day;
    }
}

// An entry and an exit of 31 December still waiting on 2 January (the plan was edited over the
// year's end) meet the plan of their own year, not this year's.
TEST_F(PresenceTest, MarksOfLastYearStillWaitingMeetLastYearsPlan) {
    const int64_t item = At(2024, 12, 31, 8);
    const int32_t last = PlanWith(2024, {17}, item)->GetRef();
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t31/12/2024 08:30\t0002\n17\t31/12/2024 14:00\t0003\n");
    {
        FixedClock evening(EncodeDateTime(2024, 12, 31, 20, 0, 0, 0));
        ASSERT_TRUE(Mgr->LockObject(last));
        EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
        ASSERT_TRUE(Mgr->UnlockObject(last));
    }
    FixedClock january(EncodeDateTime(2025, 1, 2, 9, 0, 0, 0));
    EXPECT_EQ(StoredDone(17, item), 0);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(Count("RETRASOS_TB", "ID_PLANN = " + std::to_string(last)), 2);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED = 1"), 2);
}

// Marks confronted by an earlier version, which never marked a row confronted, are confronted
// again once: their done item is passed over and their delays are not stored twice; the rows are
// marked confronted then. A mark that makes no interval (an entry whose exit has not come) waits
// and is confronted with the exit that comes later.
TEST_F(PresenceTest, MarksConfrontedBeforeMakeNothingTwiceAndAnOpenEntryWaitsForItsExit) {
    const int64_t item = At(2024, 3, 14, 8);
    PlanWith(2024, {17}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t14/03/2024 08:30\t0002\n17\t14/03/2024 14:00\t0003\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    ASSERT_EQ(StoredDone(17, item), 1);
    ASSERT_EQ(Count("RETRASOS_TB"), 2);
    env.Exec("UPDATE PRESENCECTRL_TB SET CONTROLED = NULL");
    Messages();
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Count("RETRASOS_TB"), 2);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED = 1"), 2);

    const int64_t next = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, next);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED IS NULL"), 1);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t15/03/2024 07:55\t0002\n17\t15/03/2024 15:05\t0003\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
    EXPECT_EQ(StoredDone(17, next), 1);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED IS NULL"), 0);
}

// Marks an earlier version or another program stored with their texts otherwise (blanks or NULs
// around or inside a text, an empty or blank card for none) are stored as the control stores them
// once the program starts, and kept otherwise as they were: started again, it changes nothing. A
// mark so stored twice (as "T1" and as "T1 ") keeps both rows, in one state, the furthest on: E17's
// day confronted before stays confronted and is not confronted again (its late arrival would make a
// delay), and his next day, whose exit a reading of an earlier version set aside in one row and left
// waiting in the other, pairs with its entry and is confirmed.
TEST_F(PresenceTest, MarksStoredWithTheirTextsOtherwiseAreStoredAsTheControlStoresThemAtStart) {
    const int64_t first = At(2024, 3, 14, 8), second = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, first);
    PlanWith(2024, {17}, second);
    struct TRow {
        std::string Terminal, Code, Card;
        int64_t Time;
        const char* Ctrl;
        const char* State;
    };
    const TRow rows[] = {
        {"T1", "E17", "", At(2024, 3, 14, 8, 30), "0002", "1"},
        {"T1 ", "E17", "", At(2024, 3, 14, 8, 30), "0002", "NULL"},
        {std::string("T1\0", 3), "E17", " ", At(2024, 3, 14, 15, 5), "0003", "1"},
        {"\tT1", std::string("\0E17", 4),
         std::string("C\0"
                     "1",
                     3),
         At(2024, 3, 15, 7, 55), "0002", "NULL"},
        {"T1", "E17", "C1", At(2024, 3, 15, 15, 5), "0003", "2"},
        {std::string("T1\0\0", 4), "E17\r\n", "C1 ", At(2024, 3, 15, 15, 5), "0003", "NULL"},
    };
    for (const TRow& row : rows)
        env.Exec(
            "INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, "
            "ID_EMPLOYEE, CONTROLED) VALUES (" +
            SqlText(row.Terminal) + ", CAST(" + std::to_string(row.Time) + " AS REAL) / 86400, " +
            SqlText(row.Code) + ", '" + row.Ctrl + "', " + SqlText(row.Card) + ", 17, " + row.State + ")");
    const std::vector<std::string> stored{
        "T1|14/03/2024 08:30:00|E17|0002|null|17|1", "T1|14/03/2024 08:30:00|E17|0002|null|17|1",
        "T1|14/03/2024 15:05:00|E17|0003|null|17|1", "T1|15/03/2024 07:55:00|E17|0002|C1|17|0",
        "T1|15/03/2024 15:05:00|E17|0003|C1|17|0",   "T1|15/03/2024 15:05:00|E17|0003|C1|17|0"};
    const auto storedRows = [this] {
        return Rows("SELECT CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL, CODE_CARD, ID_EMPLOYEE, "
                    "COALESCE(CONTROLED, 0) FROM PRESENCECTRL_TB ORDER BY ID");
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        StartAgain();
        EXPECT_EQ(storedRows(), stored);
    }
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(StoredDone(17, second), 1);
    EXPECT_EQ(StoredDone(17, first), 0);
    EXPECT_EQ(Count("RETRASOS_TB"), 0);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED = 1"), 6);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Marks naming their employee by his identifier alone, two employees' interleaved in time: each
// employee's marks are walked together, so both pair.
TEST_F(PresenceTest, MarksNamingTheirEmployeeByIdentifierAlonePairPerEmployee) {
    const int64_t item = At(2024, 3, 14, 8);
    PlanWith(2024, {17, 18}, item);
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\n"
             "17\t14/03/2024 07:55\t0002\tT1\n"
             "18\t14/03/2024 07:58\t0002\tT1\n"
             "17\t14/03/2024 15:05\t0003\tT1\n"
             "18\t14/03/2024 15:06\t0003\tT1\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 4);
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(18, item), 1);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED = 1"), 4);
}

// Marks that can pair no more are set aside once read (CONTROLED 2): kept, listed as such, left
// by the cycles after. An entry that is its employee's last mark waits for its exit. A mark of no
// employee given him later (the same mark read with its employee, as earlier versions stored a
// line naming him by code) waits again and pairs.
TEST_F(PresenceTest, MarksThatCanPairNoMoreAreSetAsideAndKept) {
    const int64_t item = At(2024, 3, 14, 8);
    PlanWith(2024, {17, 18, 19}, item);
    env.Exec("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_EMPLOYEE, CODE_CTRL) VALUES "
             "('T1', " +
             std::to_string(TFecha(At(2024, 3, 14, 7, 50)).AsDateTime().Val()) + ", 'E19', '0002')");
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\n"
             "0\t14/03/2024 07:00\t0002\tT1\n" // a card of no employee
             "0\t14/03/2024 15:00\t0003\tT1\n"
             "17\t14/03/2024 06:00\t0003\tT1\n" // an exit with no entry
             "17\t14/03/2024 07:55\t0002\tT1\n" // an entry followed by an entry
             "17\t14/03/2024 07:57\t0002\tT1\n"
             "17\t14/03/2024 15:05\t0003\tT1\n"   // and its exit, closing nothing
             "17\t14/03/2024 16:00\t0009\tT1\n"   // another code
             "18\t14/03/2024 07:55\t0002\tT1\n"); // an entry waiting for its exit
    EXPECT_EQ(Mgr->RunPresenceCycle(), 8);
    const auto states = [this] {
        return Rows("SELECT COALESCE(ID_EMPLOYEE, 0), CODE_CTRL, COALESCE(CONTROLED, 0) FROM PRESENCECTRL_TB "
                    "ORDER BY ID_EMPLOYEE, TIME_CTRL");
    };
    const std::vector<std::string> aside = {"0|0002|2",  "0|0002|2",  "0|0003|2",  "17|0003|2", "17|0002|2",
                                            "17|0002|2", "17|0003|2", "17|0009|2", "18|0002|0"};
    EXPECT_EQ(states(), aside);
    EXPECT_EQ(StoredDone(17, item), 0);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(states(), aside);

    // As the list reads them.
    TPresence prototype;
    TPropauxMgr list(prototype);
    ASSERT_TRUE(list.LoadSystem());
    AutomaticPropertyBase* state = nullptr;
    for (AutomaticPropertyBase* p : TAutomaticObject::GetClassProperties(bcPresencia).Browser)
        if (p->m_Name == "CONTROLED") state = p;
    ASSERT_NE(state, nullptr);
    std::map<std::string, int> shown;
    for (TAutomaticObject* row : list.GetObjectsAutom())
        ++shown[state->GetDatoStr(row)];
    EXPECT_EQ(shown, (std::map<std::string, int>{{"Apartada", 8}, {"Pendiente", 1}}));

    // 19's entry, stored without him, is read with him and his exit.
    MarkFile("ID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\n"
             "19\tE19\t14/03/2024 07:50\t0002\tT1\n"
             "19\tE19\t14/03/2024 15:10\t0003\tT1\n");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(StoredDone(19, item), 1);
    EXPECT_EQ(Count("PRESENCECTRL_TB", "ID_EMPLOYEE = 19 AND CONTROLED = 2"), 0);
}

// E17's entry of this morning, read by the control by his identifier at T1, waits for its exit
// when his marks of another day arrive late: only a later entry of his stored the same way at the
// same terminal sets it aside. Each case brings its marks its way (imported by his code, read by
// the control by his identifier, or stored by an earlier version or another program, as they stored
// a terminal with a blank or a NUL beside it, the program then started again while the entry
// waits), then the morning's exit comes: the days confirmed (his item of each done) and the marks
// set aside.
TEST_F(PresenceImportTest, AWaitingEntryIsSetAsideOnlyByAnEntryStoredTheSameWayAtTheSameTerminal) {
    enum THow { hImported, hRead, hStoredBefore };
    struct TLate {
        int Day; // 0 this morning's, -1 the day before's
        const char* Time;
        const char* Ctrl;
    };
    struct TCase {
        const char* Name;
        THow How;
        std::string Terminal;
        std::vector<TLate> Marks;
        bool DayBefore, Today; // confirmed
        long long Aside;
    };
    const std::vector<TLate> dayBefore{{-1, "07:55", "0002"}, {-1, "15:05", "0003"}};
    const TCase cases[] = {
        {"el día anterior importado por su código", hImported, "T1", dayBefore, true, true, 0},
        {"el día anterior importado por su código en otro terminal", hImported, "T2", dayBefore, true, true,
         0},
        {"el día anterior leído en otro terminal", hRead, "T2", dayBefore, true, true, 0},
        {"el día anterior leído en el mismo terminal", hRead, "T1", dayBefore, true, true, 0},
        {"el día anterior grabado antes con su terminal seguido de un blanco", hStoredBefore, "T1 ",
         dayBefore, true, true, 0},
        {"el día anterior grabado antes con su terminal seguido de un tabulador", hStoredBefore, "T1\t",
         dayBefore, true, true, 0},
        {"el día anterior grabado antes con su terminal entre un tabulador y un retorno", hStoredBefore,
         "\tT1\r", dayBefore, true, true, 0},
        {"el día anterior grabado antes con su terminal seguido de un nulo", hStoredBefore,
         std::string("T1\0", 3), dayBefore, true, true, 0},
        {"el día anterior grabado antes con su terminal entre nulos", hStoredBefore,
         std::string("\0T\0"
                     "1\0 ",
                     6),
         dayBefore, true, true, 0},
        {"solo la salida del día anterior, importada por su código",
         hImported,
         "T1",
         {{-1, "15:05", "0003"}},
         false,
         true,
         1},
        {"otra entrada de la mañana importada por su código",
         hImported,
         "T1",
         {{0, "08:10", "0002"}},
         false,
         true,
         0},
        {"otra entrada de la mañana leída en el mismo terminal",
         hRead,
         "T1",
         {{0, "08:10", "0002"}},
         false,
         false,
         3},
    };
    const auto date = [](int day) {
        return TFecha(At(2024, 2, 1) + (day - 1) * 86400).ToString("dd/mm/yyyy");
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const TCase& c = cases[k];
        SCOPED_TRACE(c.Name);
        // Each case on days of its own in February.
        const int today = 4 + 2 * static_cast<int>(k);
        const int64_t before = At(2024, 2, today - 1, 8), morning = At(2024, 2, today, 8);
        PlanWith(2024, {17}, before);
        PlanWith(2024, {17}, morning);
        env.Exec("DELETE FROM PRESENCECTRL_TB");
        FixedClock clock(EncodeDateTime(2024, 2, static_cast<uint16_t>(today), 10, 30, 0, 0));
        std::string file =
            "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\n17\t" + date(today) + " 07:55\t0002\tT1\n";
        MarkFile(file);
        ASSERT_EQ(Mgr->RunPresenceCycle(), 1);
        ASSERT_EQ(Count("PRESENCECTRL_TB", "COALESCE(CONTROLED, 0) = 0"), 1);

        const int late = static_cast<int>(c.Marks.size());
        std::vector<std::string> records;
        for (const TLate& mark : c.Marks) {
            const std::string when = date(today + mark.Day) + " " + mark.Time;
            if (c.How == hImported)
                records.push_back(std::string("CODE_EMPLOYEE=\"E17\" TIME_CTRL=\"") + when +
                                  "\" CODE_CTRL=\"" + mark.Ctrl + "\" CODE_TERMINAL=\"" + c.Terminal + "\"");
            else if (c.How == hRead)
                file += "17\t" + when + "\t" + mark.Ctrl + "\t" + c.Terminal + "\n";
            else
                env.Exec("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_CTRL, ID_EMPLOYEE) "
                         "VALUES (" +
                         SqlText(c.Terminal) + ", CAST(" + std::to_string(TFecha(when).Value()) +
                         " AS REAL) / 86400, '" + mark.Ctrl + "', 17)");
        }
        if (c.How == hStoredBefore) StartAgain();
        if (c.How == hImported) {
            EXPECT_EQ(Mgr->ImportPresences(nullptr, static_cast<unsigned>(late), Grid(records), bsPresencia),
                      late);
        } else {
            // Read with what waits before the exit comes.
            MarkFile(file);
            EXPECT_EQ(Mgr->RunPresenceCycle(), c.How == hRead ? late : 0);
        }
        file += "17\t" + date(today) + " 15:05\t0003\tT1\n";
        MarkFile(file);
        EXPECT_EQ(Mgr->RunPresenceCycle(), 1);
        EXPECT_EQ(StoredDone(17, before), c.DayBefore ? 1 : 0);
        EXPECT_EQ(StoredDone(17, morning), c.Today ? 1 : 0);
        EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED = 2"), c.Aside);
        EXPECT_EQ(Count("RETRASOS_TB"), 0);
        Messages();
    }
}

// A mark whose identifier is that of no employee is refused with its line and its column, by the
// control and by the import alike, as one whose code is that of none: nothing of it is stored, and
// the marks around it are. Marks of such an identifier stored before (as the control and the
// import stored them) are never confronted: the next reading sets them aside.
TEST_F(PresenceImportTest, AMarkOfAnIdentifierOfNoEmployeeIsRefusedAndOneStoredIsSetAside) {
    const int64_t item = At(2024, 3, 15, 8);
    PlanWith(2024, {17}, item);
    struct TMarkLine {
        const char* Id;
        const char* Time;
        const char* Ctrl;
    };
    const TMarkLine lines[] = {{"17", "15/03/2024 07:55", "0002"},
                               {"99", "15/03/2024 08:00", "0002"},
                               {"-4", "15/03/2024 08:01", "0002"},
                               {"99", "15/03/2024 12:00", "0003"},
                               {"17", "15/03/2024 15:05", "0003"}};
    std::string file = "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\tCODE_TERMINAL\n";
    std::vector<std::string> records;
    for (const TMarkLine& line : lines) {
        file += std::string(line.Id) + "\t" + line.Time + "\t" + line.Ctrl + "\tT1\n";
        records.push_back(std::string("ID_EMPLOYEE=\"") + line.Id + "\" TIME_CTRL=\"" + line.Time +
                          "\" CODE_CTRL=\"" + line.Ctrl + "\" CODE_TERMINAL=\"T1\"");
    }
    const std::vector<std::string> refused{
        "Línea 3: «ID empleado» no es el identificador de ningún empleado: 99",
        "Línea 4: «ID empleado» no es el identificador de ningún empleado: -4",
        "Línea 5: «ID empleado» no es el identificador de ningún empleado: 99"};
    const std::string rows =
        "SELECT ID_EMPLOYEE || ' ' || CODE_CTRL || ' ' || CONTROLED FROM PRESENCECTRL_TB "
        "ORDER BY ID";
    const std::vector<std::string> stored{"17 0002 1", "17 0003 1"};

    MarkFile(file);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 2);
    EXPECT_EQ(Messages(), refused);
    EXPECT_EQ(Rows(rows), stored);
    EXPECT_EQ(StoredDone(17, item), 1);
    env.Exec("DELETE FROM PRESENCECTRL_TB");

    EXPECT_EQ(Mgr->ImportPresences(nullptr, 5, Grid(records), bsPresencia), 2);
    std::vector<std::string> imported{"__ Importación de Presencias __"};
    imported.insert(imported.end(), refused.begin(), refused.end());
    imported.push_back(std::string(30, '_'));
    imported.push_back("Importados 2 / 5  Presencias");
    EXPECT_EQ(Messages(), imported);
    EXPECT_EQ(Rows(rows), stored);

    // 99's entry and exit as they were stored before: they wait, and the next reading of what
    // waits (a cycle over the same file) sets them aside.
    for (const TMarkLine& line : lines)
        if (std::string(line.Id) == "99")
            env.Exec(
                std::string("INSERT INTO PRESENCECTRL_TB (CODE_TERMINAL, TIME_CTRL, CODE_CTRL, ID_EMPLOYEE) "
                            "VALUES ('T1', ") +
                "CAST(" + std::to_string(TFecha(line.Time).Value()) + " AS REAL) / 86400, '" + line.Ctrl +
                "', 99)");
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"17 0002 1", "17 0003 1", "99 0002 2", "99 0003 2"}));
}

// The marks that wait are read in the order of the walk through the one index of theirs, over the
// columns as stored, in a database made by the table scripts as in one an earlier version left (its
// indexes of the marks in another order, the scripts' own among them, and the walk's own over texts
// trimmed of spaces, or of every blank): the reading sorts nothing, and the index of the walk is made
// of the columns alone, so that marking a mark confronted evaluates nothing of its texts.
TEST_F(PresenceTest, TheMarksThatWaitAreReadThroughTheOneIndexOfTheWalk) {
    const auto indexes = [this] {
        return Rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PRESENCECTRL_TB' "
                    "AND sql IS NOT NULL ORDER BY name");
    };
    const std::vector<std::string> walk{"PRESENCECTRL_CONFRONTED", "PRESENCECTRL_MARK",
                                        "PRESENCECTRL_UNTRIMMED", "PRESENCECTRL_WALK"};
    const std::string plain =
        "CREATE INDEX PRESENCECTRL_WALK ON PRESENCECTRL_TB (CODE_TERMINAL,CODE_EMPLOYEE,"
        "ID_EMPLOYEE,TIME_CTRL,CODE_CTRL) WHERE (CONTROLED IS NULL OR CONTROLED=0)";
    const auto walkIndex = [this] {
        return Rows("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'PRESENCECTRL_WALK'");
    };
    EXPECT_EQ(indexes(), walk);
    EXPECT_EQ(walkIndex(), std::vector<std::string>{plain});
    std::string blanks;
    for (int c = 1; c <= 32; ++c)
        blanks += (blanks.empty() ? "" : ",") + std::to_string(c);
    for (const std::string& text :
         {std::string("TRIM(CODE_TERMINAL)"), "TRIM(CODE_TERMINAL,char(" + blanks + "))"}) {
        SCOPED_TRACE(text);
        env.Exec(
            "CREATE INDEX PRESENCECTRL_ORDER ON PRESENCECTRL_TB (CODE_TERMINAL, CODE_EMPLOYEE, TIME_CTRL, "
            "CODE_CTRL)");
        env.Exec(
            "CREATE INDEX PRESENCECTRL_WAITS ON PRESENCECTRL_TB (CODE_TERMINAL, CODE_EMPLOYEE, ID_EMPLOYEE, "
            "TIME_CTRL, CODE_CTRL) WHERE (CONTROLED IS NULL OR CONTROLED=0)");
        // The walk's index as an earlier version made it, its texts trimmed.
        const std::string employee = std::string(text).replace(text.find("TERMINAL"), 8, "EMPLOYEE");
        env.Exec("DROP INDEX PRESENCECTRL_WALK");
        env.Exec("CREATE INDEX PRESENCECTRL_WALK ON PRESENCECTRL_TB (COALESCE(" + text + ",''), COALESCE(" +
                 employee +
                 ",''), ID_EMPLOYEE, TIME_CTRL, CODE_CTRL) WHERE (CONTROLED IS NULL OR CONTROLED=0)");
        StartAgain();
        EXPECT_EQ(indexes(), walk);
        EXPECT_EQ(walkIndex(), std::vector<std::string>{plain});
    }
    std::string plan;
    for (const std::string& step : Rows("EXPLAIN QUERY PLAN " + TPresenceCtrl::WaitingText()))
        plan += step + "\n";
    EXPECT_NE(plan.find("USING INDEX PRESENCECTRL_WALK"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// What the control confirmed outlives what writes the items of its day again. E17's day is
// confirmed (his item done, two delays). His items written anew and saved as they were (as a
// planning run from any day writes them: the item, not done) keep their flags and his delays,
// and nothing waits. Taken out of the plan, his days lose their delays; back in it, his marks wait
// again and the next cycle marks the new items done and stores the delays again. A day no longer
// planned loses its delays; another plan of the year saved, or a save refused, leave the marks
// confronted.
TEST_F(PresenceTest, WhatTheControlConfirmedOutlivesTheItemsWrittenAgain) {
    const int64_t item = At(2024, 3, 14, 8);
    TPlann* plan = PlanWith(2024, {17, 18}, item);
    // A night over the next day, confirmed too.
    const int64_t night = At(2024, 3, 15, 22);
    ASSERT_TRUE(plan->AddItemWorker(17, plantest::Item(night, 8 * Hour)));
    ASSERT_TRUE(Mgr->SaveObject(plan));
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
             "17\t14/03/2024 08:30\t0002\n17\t14/03/2024 14:00\t0003\n"
             "17\t15/03/2024 21:55\t0002\n17\t16/03/2024 06:05\t0003\n"
             "18\t14/03/2024 07:55\t0002\n18\t14/03/2024 15:05\t0003\n");
    ASSERT_EQ(Mgr->RunPresenceCycle(), 6);
    ASSERT_EQ(StoredDone(17, item), 1);
    ASSERT_EQ(StoredDone(17, night), 1);
    ASSERT_EQ(Count("RETRASOS_TB"), 2);
    Messages();
    const auto confronted = [this] { return Count("PRESENCECTRL_TB", "CONTROLED = 1"); };
    // His items as a run writes them again: the same, not done.
    const auto writeAgain = [](TPlann& p, std::vector<int64_t> starts) {
        p.DelWorker(17);
        p.AddWorker(17);
        for (int64_t start : starts)
            EXPECT_TRUE(p.AddItemWorker(
                17, plantest::Item(start, start == At(2024, 3, 15, 22) ? 8 * Hour : 7 * Hour)));
    };

    writeAgain(*plan, {item, night});
    ASSERT_TRUE(Mgr->SaveObject(plan));
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(17, night), 1);
    EXPECT_TRUE(Done(*plan, 17, item));
    EXPECT_EQ(confronted(), 6);
    EXPECT_EQ(Count("RETRASOS_TB"), 2);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(18, item), 1);
    EXPECT_EQ(Count("RETRASOS_TB"), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    // Out of the plan: his days lose the control's delays; back, they are confronted again.
    plan = Mgr->LoadPlann(plan->GetRef());
    ASSERT_NE(plan, nullptr);
    plan->DelWorker(17);
    ASSERT_TRUE(Mgr->SaveObject(plan));
    EXPECT_EQ(Count("RETRASOS_TB"), 0);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(confronted(), 6);
    writeAgain(*plan, {item, night});
    ASSERT_TRUE(Mgr->SaveObject(plan));
    EXPECT_EQ(confronted(), 2);
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(StoredDone(17, item), 1);
    EXPECT_EQ(StoredDone(17, night), 1);
    EXPECT_EQ(Count("RETRASOS_TB"), 2);

    // His day no longer planned: nothing to confirm, nothing done, no delay of it.
    writeAgain(*plan, {night});
    ASSERT_TRUE(Mgr->SaveObject(plan));
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Count("PLANNITEMS_TB", "ID_WORKER = 17 AND DONE = 1"), 1);
    EXPECT_EQ(Count("RETRASOS_TB"), 0);
    EXPECT_EQ(confronted(), 6);

    // Another plan of the year is not the one confronted.
    std::unique_ptr<TPlann> other(Mgr->CreatePlann(TFecha(item)));
    ASSERT_NE(other, nullptr);
    writeAgain(*other, {item, night});
    ASSERT_TRUE(Mgr->SaveObject(other.get()));
    EXPECT_EQ(confronted(), 6);

    // A save refused takes its marks' waiting back with it.
    writeAgain(*plan, {item, night});
    env.Exec("CREATE TRIGGER REFUSE BEFORE INSERT ON PLANNITEMS_TB BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_FALSE(Mgr->SaveObject(plan));
    env.Exec("DROP TRIGGER REFUSE");
    EXPECT_EQ(confronted(), 6);
    EXPECT_EQ(StoredDone(17, night), 1);
}

// What the control derives from a day follows the day --------------------------------------------

// The control's delays of an employee, and those entered by hand: "description|start|seconds|post"
// in start order.
class DayChangeTest : public PresenceTest {
protected:
    std::vector<std::string> DelayRows(int32_t emp) const {
        return Rows("SELECT DESCRIPTION, CAST(ROUND(INICIO * 86400) AS INTEGER), "
                    "CAST(ROUND(DURATION * 86400) AS INTEGER), ID_POST FROM RETRASOS_TB WHERE ID_WORKER = " +
                    std::to_string(emp) + " ORDER BY INICIO, DESCRIPTION");
    }
    static std::string Row(const char* text, int64_t start, int64_t seconds, int32_t post) {
        return std::string(text) + "|" + std::to_string(start) + "|" + std::to_string(seconds) + "|" +
               std::to_string(post);
    }
    static std::string Late(int64_t start, int64_t seconds, int32_t post) {
        return Row("Retraso: Control de presencia", start, seconds, post);
    }
    static std::string Early(int64_t start, int64_t seconds, int32_t post) {
        return Row("Adelanto: Control de presencia", start, seconds, post);
    }
    // A delay entered by hand ("Añadir retraso") in the plan.
    void HandDelay(int32_t plan, int32_t emp, int64_t start, int64_t seconds, int32_t post) {
        env.Exec(
            "INSERT INTO RETRASOS_TB (ID_PLANN, ID_WORKER, INICIO, DURATION, ID_POST, DESCRIPTION) VALUES (" +
            std::to_string(plan) + "," + std::to_string(emp) + "," + std::to_string(start) + ".0/86400," +
            std::to_string(seconds) + ".0/86400," + std::to_string(post) + ",'Médico')");
    }
    // The lines of a marks file (ID_EMPLOYEE, TIME_CTRL, CODE_CTRL) of the employee's entry and exit.
    static std::string Presence(int32_t emp, const char* in, const char* out) {
        const std::string id = std::to_string(emp);
        return id + "\t" + in + "\t0002\n" + id + "\t" + out + "\t0003\n";
    }
    // The states of the employee's marks from the instant on, for a day: "0002:1", in time order.
    std::vector<std::string> MarkStates(int32_t emp, int64_t from) const {
        return Rows(
            "SELECT CODE_CTRL || ':' || COALESCE(CONTROLED, 0) FROM PRESENCECTRL_TB WHERE ID_EMPLOYEE = " +
            std::to_string(emp) + " AND TIME_CTRL >= " + std::to_string(from) + ".0/86400 AND TIME_CTRL < " +
            std::to_string(from + 86400) + ".0/86400 ORDER BY TIME_CTRL");
    }
};

// Each employee worked 14/03/2024 from 09:00 to 17:00 on post 5, came at 09:20 and left at 15:06
// (tolerance 10 minutes): his item done, a late arrival of 20 minutes from 09:00 and an early
// departure of 114 minutes from 15:06, on post 5; his day before, worked on time, done too; and a
// delay of his entered by hand at 11:00. His items written again as a change leaves them (a run
// writes them not done; for the movements, the vacation and the leave they are written with the
// flag they had, as the day's other items are) and the plan saved: a day that changed (also where
// only the item's state or whose post it works did: his schedule time where the task was, a cover
// of another's post, a task exchanged with another employee's) has no item done and none of the
// control's delays, and its marks wait;
// the next cycle stores what the new items give, each delay once and on its item's post; a
// vacation or a leave is never done and gives none. A day that comes out the same keeps its flag
// and its delays, and is not confronted again; so does the day before, in every case, and the
// delay entered by hand stays.
TEST_F(DayChangeTest, ADayWhoseItemsChangeIsConfrontedAgainAsItNowStands) {
    const int64_t day = At(2024, 3, 14), before = At(2024, 3, 13);
    // How the change leaves the day's item: as a run writes it (not done), as a movement leaves it
    // (its flag kept), or as it was (written again by a run, not done).
    enum THow { Run, Movement, Same };
    struct TItem {
        int64_t From, Length; // from the day's 00:00
        short State = tpTarea;
        int32_t Post = 5;
        int32_t Owner = 0; // ID_ORIGWORKER: none, his own
    };
    struct TCase {
        const char* Name;
        TItem Item;
        THow How;
        std::vector<std::string> Delays; // the control's, after the next cycle
    };
    // An item from h:m to the end's h:m; a delay of the day from h:m of so many minutes.
    const auto item = [](int h, int m, int endH, int endM, short state = tpTarea, int32_t post = 5,
                         int32_t owner = 0) {
        return TItem{h * Hour + m * Minute, (endH - h) * Hour + (endM - m) * Minute, state, post, owner};
    };
    const auto late = [day](int h, int m, int minutes, int32_t post = 5) {
        return Late(day + h * Hour + m * Minute, minutes * Minute, post);
    };
    const auto early = [day](int h, int m, int minutes, int32_t post = 5) {
        return Early(day + h * Hour + m * Minute, minutes * Minute, post);
    };
    const std::vector<TCase> cases = {
        {"alargado hasta las 18:00", item(9, 0, 18, 0), Run, {late(9, 0, 20), early(15, 6, 174)}},
        {"entrada a las 09:05", item(9, 5, 17, 0), Run, {late(9, 5, 15), early(15, 6, 114)}},
        {"reducido a 09:00-13:00", item(9, 0, 13, 0, tpReduccionJornada), Movement, {late(9, 0, 20)}},
        {"plaza 6", item(9, 0, 17, 0, tpCambioPlaza, 6), Movement, {late(9, 0, 20, 6), early(15, 6, 114, 6)}},
        {"vacaciones", item(9, 0, 17, 0, tpVacaciones, 0), Movement, {}},
        {"baja", item(9, 0, 17, 0, tpBajaLaboral, 0), Movement, {}},
        {"su horario donde estaba la tarea", item(9, 0, 17, 0, tpHorario), Run, {late(9, 0, 20), early(15, 6, 114)}},
        {"cobertura de otro", item(9, 0, 17, 0, tpCobertura, 5, 99), Run, {late(9, 0, 20), early(15, 6, 114)}},
        {"intercambiada con la de otro", item(9, 0, 17, 0, tpTarea, 5, 98), Run,
         {late(9, 0, 20), early(15, 6, 114)}},
        {"sin cambios", item(9, 0, 17, 0), Same, {late(9, 0, 20), early(15, 6, 114)}},
    };
    const auto employee = [](size_t c) { return static_cast<int32_t>(21 + c); };
    TPlann* plan = Mgr->LoadPlanReal(TFecha(day));
    ASSERT_NE(plan, nullptr);
    std::string file = "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n";
    for (size_t c = 0; c < cases.size(); ++c) {
        const int32_t emp = employee(c);
        plan->AddWorker(emp);
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(before + 9 * Hour, 8 * Hour, tpTarea, 5)));
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(day + 9 * Hour, 8 * Hour, tpTarea, 5)));
        file += Presence(emp, "13/03/2024 09:00", "13/03/2024 17:00") +
                Presence(emp, "14/03/2024 09:20", "14/03/2024 15:06");
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    MarkFile(file);
    ASSERT_EQ(Mgr->RunPresenceCycle(), int(4 * cases.size()));
    for (size_t c = 0; c < cases.size(); ++c) {
        const int32_t emp = employee(c);
        ASSERT_EQ(StoredDone(emp, day + 9 * Hour), 1);
        ASSERT_EQ(DelayRows(emp),
                  (std::vector<std::string>{Late(day + 9 * Hour, 20 * Minute, 5),
                                            Early(day + 15 * Hour + 6 * Minute, 114 * Minute, 5)}));
        HandDelay(plan->GetRef(), emp, day + 11 * Hour, 30 * Minute, 5);
    }
    Messages();

    // Each employee's items written again as his change leaves them, and saved.
    for (size_t c = 0; c < cases.size(); ++c) {
        const TCase& change = cases[c];
        const int32_t emp = employee(c);
        const bool done = Done(*plan, emp, day + 9 * Hour);
        plan->DelWorker(emp);
        plan->AddWorker(emp);
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(before + 9 * Hour, 8 * Hour, tpTarea, 5)));
        TItemPlann* written =
            plantest::Item(day + change.Item.From, change.Item.Length, change.Item.State, change.Item.Post);
        written->SetOrigWorker(change.Item.Owner);
        written->SetDone(change.How == Movement && done);
        ASSERT_TRUE(plan->AddItemWorker(emp, written));
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    const std::string hand = Row("Médico", day + 11 * Hour, 30 * Minute, 5);
    for (size_t c = 0; c < cases.size(); ++c) {
        const TCase& change = cases[c];
        SCOPED_TRACE(change.Name);
        const int32_t emp = employee(c);
        const bool changed = change.How != Same;
        EXPECT_EQ(StoredDone(emp, before + 9 * Hour), 1);
        EXPECT_EQ(MarkStates(emp, before), (std::vector<std::string>{"0002:1", "0003:1"}));
        EXPECT_EQ(StoredDone(emp, day + change.Item.From), changed ? 0 : 1);
        EXPECT_EQ(MarkStates(emp, day), changed ? (std::vector<std::string>{"0002:0", "0003:0"})
                                                : (std::vector<std::string>{"0002:1", "0003:1"}));
        std::vector<std::string> kept = changed ? std::vector<std::string>{} : change.Delays;
        kept.insert(kept.begin() + (changed ? 0 : 1), hand);
        EXPECT_EQ(DelayRows(emp), kept);
    }

    // The next cycle confronts the days that changed, and only them.
    size_t made = 0, kept = 0;
    for (const TCase& change : cases)
        (change.How == Same ? kept : made) += change.Delays.size();
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{std::string(30, '_'), "Creados " + std::to_string(made) + " Retrasos"}));
    for (size_t c = 0; c < cases.size(); ++c) {
        const TCase& change = cases[c];
        SCOPED_TRACE(change.Name);
        const int32_t emp = employee(c);
        // A vacation or a leave is never done.
        const bool done = TAlgorithm::IsPresenceTime(change.Item.State, change.Item.Post);
        EXPECT_EQ(StoredDone(emp, before + 9 * Hour), 1);
        EXPECT_EQ(StoredDone(emp, day + change.Item.From), done ? 1 : 0);
        EXPECT_EQ(MarkStates(emp, day), (std::vector<std::string>{"0002:1", "0003:1"}));
        std::vector<std::string> delays = change.Delays;
        delays.push_back(hand);
        std::sort(delays.begin(), delays.end(), [](const std::string& a, const std::string& b) {
            const auto start = [](const std::string& row) { return row.substr(row.find('|') + 1); };
            return start(a) != start(b) ? start(a) < start(b) : a < b;
        });
        EXPECT_EQ(DelayRows(emp), delays);
        // The cached plan holds what was stored.
        EXPECT_EQ(Done(*plan, emp, day + change.Item.From), done);
    }
    EXPECT_EQ(Count("PLANNITEMS_TB", "DONE = 1 AND STATE IN (7, 9)"), 0);
    // Nothing waits: another cycle stores nothing twice.
    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Count("RETRASOS_TB"), int(made + kept + cases.size()));
}

// Each employee's schedule time of 14/03/2024 (08:00 to 15:00, post 5) and his task of the next day
// confirmed by hand ("Confirmar presencia"), no mark of his read yet. His day written again as an
// edit leaves it, the next day as it was, and the plan saved: written as it was (not done, his own
// as the planning makes it), his schedule time keeps its flag; a task put on it, or a cover of
// another's post, is another item though its hours and post are the same: not done. The next day
// keeps its flag. His marks of the day (in at 08:20, out at 15:00) then confirm at the next
// reading what is not done, with the late arrival of its hours.
TEST_F(DayChangeTest, AConfirmationByHandStaysOnlyOnTheItemItWasGivenTo) {
    const int64_t day = At(2024, 3, 14), next = At(2024, 3, 15);
    const struct {
        const char* Name;
        short State;
        int32_t Owner; // ID_ORIGWORKER, 0 for his own
        bool Done;     // after the save
    } cases[] = {
        {"escrito igual", tpHorario, 0, true},
        {"tarea en su horario", tpTarea, 0, false},
        {"cobertura de otro", tpCobertura, 99, false},
    };
    const auto employee = [](size_t c) { return static_cast<int32_t>(41 + c); };
    TPlann* plan = Mgr->LoadPlanReal(TFecha(day));
    ASSERT_NE(plan, nullptr);
    std::string file = "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n";
    for (size_t c = 0; c < std::size(cases); ++c) {
        const int32_t emp = employee(c);
        plan->AddWorker(emp);
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(day + 8 * Hour, 7 * Hour, tpHorario, 5)));
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(next + 8 * Hour, 7 * Hour, tpTarea, 5)));
        file += Presence(emp, "14/03/2024 08:20", "14/03/2024 15:00");
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    TParamsAlgorithm params;
    params.SetPlann(plan->GetRef());
    params.SetInmediateSave(true);
    params.SetToDate(TFecha(next + 86400));
    ASSERT_TRUE(Mgr->ConfirmaPresencia(plan, &params));

    for (size_t c = 0; c < std::size(cases); ++c) {
        const int32_t emp = employee(c);
        ASSERT_EQ(StoredDone(emp, day + 8 * Hour), Hand);
        plan->DelWorker(emp);
        plan->AddWorker(emp);
        TItemPlann* written = plantest::Item(day + 8 * Hour, 7 * Hour, cases[c].State, 5);
        written->SetOrigWorker(cases[c].Owner > 0 ? cases[c].Owner : emp);
        ASSERT_TRUE(plan->AddItemWorker(emp, written));
        TItemPlann* kept = plantest::Item(next + 8 * Hour, 7 * Hour, tpTarea, 5);
        kept->SetDoneBy(TItemPlann::TDoneBy::Hand);
        ASSERT_TRUE(plan->AddItemWorker(emp, kept));
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].Name);
        const int32_t emp = employee(c);
        EXPECT_EQ(StoredDone(emp, day + 8 * Hour), cases[c].Done ? Hand : 0);
        EXPECT_EQ(StoredDone(emp, next + 8 * Hour), Hand);
    }

    MarkFile(file);
    ASSERT_EQ(Mgr->RunPresenceCycle(), int(2 * std::size(cases)));
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].Name);
        const int32_t emp = employee(c);
        EXPECT_EQ(StoredDone(emp, day + 8 * Hour), cases[c].Done ? Hand : Control);
        EXPECT_EQ(DelayRows(emp), cases[c].Done ? std::vector<std::string>{}
                                                : std::vector<std::string>{Late(day + 8 * Hour, 20 * Minute, 5)});
    }
}

// Each employee's schedule time of 14/03/2024 (08:00 to 14:00, post 5) confirmed by the control from
// his marks (in at 08:20, out at 15:00: a late arrival of 20 minutes). One edit gives him a task of
// post 6, from 16:00 to 18:00 (his marks do not reach it) or from 14:00 to 16:00 (they reach its
// first hour), confirmed by hand in the same edit; the plan saved, the control redoes the day from
// the marks: his schedule time done again with its late arrival, the task stays confirmed by hand
// and gets no delay. A later edit, the plan read again from the database, adds a task of post 7
// from 18:00 to 19:00, the confirmed task
// written as the editor's copy holds it or again not done (as a run writes it): the confirmation
// stays, through the cycles that follow. A task whose confirmation was stored by an earlier version,
// which did not say who gave it, is the control's: the changed day loses it.
TEST_F(DayChangeTest, AConfirmationByHandOutlivesTheEditsAroundIt) {
    const int64_t day = At(2024, 3, 14);
    const struct {
        const char* Name;
        int64_t From; // the task's start, from the day's 00:00; two hours long
        bool Rewritten; // by the later edit, not done
        TItemPlann::TDoneBy By;
        long long Stored; // its DONE after each save and cycle
    } cases[] = {
        {"fuera de sus marcas", 16 * Hour, false, TItemPlann::TDoneBy::Hand, Hand},
        {"fuera de sus marcas, escrita de nuevo", 16 * Hour, true, TItemPlann::TDoneBy::Hand, Hand},
        {"al alcance de sus marcas", 14 * Hour, false, TItemPlann::TDoneBy::Hand, Hand},
        {"al alcance de sus marcas, escrita de nuevo", 14 * Hour, true, TItemPlann::TDoneBy::Hand, Hand},
        {"de una versión anterior", 16 * Hour, false, TItemPlann::TDoneBy::Control, 0},
    };
    const auto employee = [](size_t c) { return static_cast<int32_t>(51 + c); };
    TPlann* plan = Mgr->LoadPlanReal(TFecha(day));
    ASSERT_NE(plan, nullptr);
    std::string file = "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n";
    for (size_t c = 0; c < std::size(cases); ++c) {
        const int32_t emp = employee(c);
        plan->AddWorker(emp);
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(day + 8 * Hour, 6 * Hour, tpHorario, 5)));
        file += Presence(emp, "14/03/2024 08:20", "14/03/2024 15:00");
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    MarkFile(file);
    ASSERT_EQ(Mgr->RunPresenceCycle(), int(2 * std::size(cases)));
    const std::vector<std::string> late{Late(day + 8 * Hour, 20 * Minute, 5)};
    // The day as the control leaves it after its cycles: before the edits, after the first, after
    // the second.
    const auto confirmed = [&](const char* when, int edits) {
        SCOPED_TRACE(when);
        for (size_t c = 0; c < std::size(cases); ++c) {
            SCOPED_TRACE(cases[c].Name);
            const int32_t emp = employee(c);
            EXPECT_EQ(StoredDone(emp, day + 8 * Hour), Control);
            if (edits > 0) {
                EXPECT_EQ(StoredDone(emp, day + cases[c].From), cases[c].Stored);
            }
            if (edits > 1) {
                EXPECT_EQ(StoredDone(emp, day + 18 * Hour), 0);
            }
            EXPECT_EQ(DelayRows(emp), late);
            EXPECT_EQ(MarkStates(emp, day), (std::vector<std::string>{"0002:1", "0003:1"}));
        }
    };
    confirmed("primera lectura", 0);

    // One edit: the task, confirmed in it.
    for (size_t c = 0; c < std::size(cases); ++c) {
        TItemPlann* task = plantest::Item(day + cases[c].From, 2 * Hour, tpTarea, 6);
        task->SetDoneBy(cases[c].By);
        ASSERT_TRUE(plan->AddItemWorker(employee(c), task));
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].Name);
        const int32_t emp = employee(c);
        EXPECT_EQ(StoredDone(emp, day + 8 * Hour), 0);
        EXPECT_EQ(StoredDone(emp, day + cases[c].From), cases[c].Stored);
        EXPECT_EQ(DelayRows(emp), std::vector<std::string>{});
        EXPECT_EQ(MarkStates(emp, day), (std::vector<std::string>{"0002:0", "0003:0"}));
    }
    for (const char* cycle : {"tras la edición", "una lectura más"}) {
        Mgr->RunPresenceCycle();
        confirmed(cycle, 1);
    }

    // A later edit, the program started again: another task on his day.
    StartAgain();
    plan = Mgr->LoadPlanReal(TFecha(day));
    ASSERT_NE(plan, nullptr);
    for (size_t c = 0; c < std::size(cases); ++c) {
        const int32_t emp = employee(c);
        if (cases[c].Rewritten) {
            plan->DelWorker(emp);
            plan->AddWorker(emp);
            TItemPlann* schedule = plantest::Item(day + 8 * Hour, 6 * Hour, tpHorario, 5);
            schedule->SetDone(true);
            ASSERT_TRUE(plan->AddItemWorker(emp, schedule));
            ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(day + cases[c].From, 2 * Hour, tpTarea, 6)));
        }
        ASSERT_TRUE(plan->AddItemWorker(emp, plantest::Item(day + 18 * Hour, Hour, tpTarea, 7)));
    }
    ASSERT_TRUE(Mgr->SaveObject(plan));
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].Name);
        EXPECT_EQ(StoredDone(employee(c), day + cases[c].From), cases[c].Stored);
    }
    for (const char* cycle : {"tras la segunda edición", "otra lectura más"}) {
        Mgr->RunPresenceCycle();
        confirmed(cycle, 2);
    }
    // The cached plan holds what was stored.
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_EQ(Done(*plan, employee(c), day + cases[c].From), cases[c].Stored != 0) << cases[c].Name;
}

// Another program on the database file (a plan manager of its own, with its own cache) lengthens
// E17's confirmed day and saves the plan: its save sets the day's marks waiting. This program's
// next cycle confronts them with the plan as stored, not with the plan it cached (where the old
// item is done): the new item done, its delays stored, the old day's gone, and the cache holds the
// plan as stored.
TEST_F(DayChangeTest, TheControlConfrontsThePlanAsStoredWhenAnotherProgramSavedIt) {
    const int64_t day = At(2024, 3, 14);
    TPlann* plan = PlanWith(2024, {17}, day + 9 * Hour, 8 * Hour, 5);
    const int32_t id = plan->GetRef();
    MarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t14/03/2024 09:20\t0002\n17\t14/03/2024 15:06\t0003\n");
    ASSERT_EQ(Mgr->RunPresenceCycle(), 2);
    ASSERT_EQ(StoredDone(17, day + 9 * Hour), 1);
    Messages();
    {
        TPlannMgr other;
        TPlann* theirs = other.LoadPlann(id);
        ASSERT_NE(theirs, nullptr);
        ASSERT_NE(theirs, plan);
        theirs->DelWorker(17);
        theirs->AddWorker(17);
        ASSERT_TRUE(theirs->AddItemWorker(17, plantest::Item(day + 9 * Hour, 9 * Hour, tpTarea, 5)));
        ASSERT_TRUE(other.SaveObject(theirs));
    }
    EXPECT_EQ(StoredDone(17, day + 9 * Hour), 0);
    ASSERT_EQ(Mgr->LoadPlann(id), plan);
    EXPECT_EQ(plan->GetWorker(17)->GetPoint(0)->GetDurationValue(), 8 * Hour);

    EXPECT_EQ(Mgr->RunPresenceCycle(), 0);
    EXPECT_EQ(StoredDone(17, day + 9 * Hour), 1);
    EXPECT_EQ(DelayRows(17),
              (std::vector<std::string>{Late(day + 9 * Hour, 20 * Minute, 5),
                                        Early(day + 15 * Hour + 6 * Minute, 174 * Minute, 5)}));
    EXPECT_EQ(Count("PRESENCECTRL_TB", "CONTROLED = 1"), 2);
    plan = Mgr->LoadPlann(id);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetWorker(17)->GetPoint(0)->GetDurationValue(), 9 * Hour);
    EXPECT_TRUE(Done(*plan, 17, day + 9 * Hour));
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(30, '_'), "Creados 2 Retrasos"}));
}

// The confirmation ---------------------------------------------------------------------------------

TEST_F(PresenceTest, ConfirmationStoresTheMarkedItemsAndNeverEmptiesTheCachedPlan) {
    const int64_t day = At(2024, 3, 12);
    TPlann* plan = PlanWith(2024, {17, 18}, day + 8 * Hour);
    const int32_t id = plan->GetRef();
    ASSERT_TRUE(plan->AddItemWorker(17, plantest::Item(day + 86400 + 8 * Hour, 7 * Hour)));
    ASSERT_TRUE(Mgr->SaveObject(plan));
    TParamsAlgorithm params;
    params.SetPlann(id);
    params.SetToDate(TFecha(day + 86400 + 12 * Hour));

    // Without immediate save nothing is stored.
    TPlann copy(*plan);
    EXPECT_TRUE(Mgr->ConfirmaPresencia(&copy, &params));
    EXPECT_EQ(StoredDone(17, day + 8 * Hour), 0);
    EXPECT_EQ(params.GetFromDate().Value(), At(2024, 1, 1));

    // On the cached plan itself: stored, and the plan keeps its items.
    params.SetInmediateSave(true);
    EXPECT_TRUE(Mgr->ConfirmaPresencia(plan, &params));
    EXPECT_EQ(plan->GetWorker(17)->Count(), 2);
    EXPECT_TRUE(Done(*plan, 17, day + 8 * Hour));
    EXPECT_FALSE(Done(*plan, 17, day + 86400 + 8 * Hour));
    // Confirmed by hand.
    EXPECT_EQ(StoredDone(17, day + 8 * Hour), Hand);
    EXPECT_EQ(StoredDone(18, day + 8 * Hour), Hand);
    EXPECT_EQ(StoredDone(17, day + 86400 + 8 * Hour), 0);
    // All done already: false, nothing stored.
    EXPECT_FALSE(Mgr->ConfirmaPresencia(plan, &params));

    // As a service: the packed plan comes back with the item of the second day done.
    params.SetToDate(TFecha(day + 2 * 86400));
    std::string xml, reply = "antes";
    ASSERT_TRUE(TXMLStream::WriteObject(xml, TParamsAlgorithm::Class, &params));
    ASSERT_TRUE(Mgr->ConfirmaPresencia(xml, reply));
    TPlann replied;
    ASSERT_TRUE(replied.LoadFromXML(RutinasText::Decode64AndUnzip(reply)));
    EXPECT_TRUE(Done(replied, 17, day + 86400 + 8 * Hour));
    EXPECT_EQ(StoredDone(17, day + 86400 + 8 * Hour), Hand);
    EXPECT_FALSE(Mgr->IsLocked(id));
    reply = "antes";
    EXPECT_FALSE(Mgr->ConfirmaPresencia(xml, reply));
    EXPECT_EQ(reply, "antes");
    EXPECT_FALSE(Mgr->ConfirmaPresencia("no es XML", reply));
    EXPECT_EQ(Messages().back(), "No fue posible leer los parámetros de planificación");
}

} // namespace

}  // namespace test_presence
