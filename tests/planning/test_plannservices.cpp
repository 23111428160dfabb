// The planning run and the plan-edit services of the plan manager, over a whole model started on
// a database that the planning workload filled (a few employees and posts, January 2024).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../domain/test_clasifysupport.h"
#include "Calendarmgr.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagepump.h"
#include "Plannworkload.h"
#include "Smartparams.h"
#include "Tinflaterdeflater.h"
#include "Tseance.h"
#include "Underoperation.h"
#include "Underoperationmgr.h"
#include "Xmlstream.h"
#include "test_replysupport.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_plannservices {

namespace {

using plannworkload::TWorkload;

constexpr int64_t Hour = 3600;

int64_t Secs(int y, int m, int d, int h = 0, int n = 0) {
    return TFecha(EncodeDateTime(y, m, d, h, n, 0, 0)).Value();
}

// What the window-message hook saw: the phase and percentage of the watched operation (or
// "-" and -1 without one) at each processing.
struct TSeen {
    std::string Phase;
    int Progress;
    bool operator==(const TSeen&) const = default;
    friend void PrintTo(const TSeen& s, std::ostream* os) { *os << "{" << s.Phase << ", " << s.Progress << "}"; }
};
std::vector<TSeen> g_Seen;
TUnderOperation* g_Watched = nullptr;
void RecordProcessing() {
    if (g_Watched)
        g_Seen.push_back({g_Watched->GetProgress()->GetActualPhase(), g_Watched->GetProgress()->GetProgress()});
    else
        g_Seen.push_back({"-", -1});
}

std::vector<std::string> Logs() {
    std::vector<std::string> result;
    while (!MessagesMgr->GetLogs().empty())
        result.insert(result.begin(), MessagesMgr->PopLastLog());
    return result;
}

using replytest::Bag;
using replytest::Keys;
using replytest::Value;

class PlannServicesTest : public clasifytest::ClasifyDbTest {
protected:
    void SetUp() override {
        ClasifyDbTest::SetUp();
        ASSERT_TRUE(StartUp());
        plannworkload::TShape shape;
        shape.Employees = 24;
        shape.Posts = 6;
        shape.Months = 1;
        shape.Professions = 2;
        shape.Groups = 2;
        W = plannworkload::Generate(shape);
        // Started again, as a session on that database would be.
        ShutDown();
        ASSERT_TRUE(StartUp());
        Plan = PlannMgr->LoadPlann(W.Plann);
        ASSERT_NE(Plan, nullptr);
        MessagesMgr->PopMessages();
        MessagesMgr->PopLogs();
        g_Seen.clear();
        g_Watched = nullptr;
        SetProcessMessagesHook(&RecordProcessing);
    }
    void TearDown() override {
        SetProcessMessagesHook(nullptr);
        g_Watched = nullptr;
        MessagesMgr->PopLogs();
        ShutDown();
        ClasifyDbTest::TearDown();
    }

    // Parameters XML of one edit of the plan.
    std::string Params(TBasicClass cls, int32_t id, bool operation, int64_t from = 0, int64_t to = 0,
                       bool immediate = false) const {
        TParamsAlgorithm params;
        params.SetPlann(W.Plann);
        params.SetObjClass(cls);
        params.SetObject1(id);
        params.SetOperation(operation);
        params.SetFromDate(TFecha(from));
        params.SetToDate(TFecha(to));
        params.SetInmediateSave(immediate);
        std::string text;
        EXPECT_TRUE(TXMLStream::WriteObject(text, TParamsAlgorithm::Class, &params));
        return text;
    }
    // A full run of the plan over January.
    bool Run(TPlann* plan, TUnderOperation* operation = nullptr) {
        plannworkload::RunParams(W, RunParams);
        return PlannMgr->Planify(plan, &RunParams, operation);
    }
    TPlann* Copy() { return dynamic_cast<TPlann*>(PlannMgr->Backup(W.Plann)); }
    // A background run of the plan over January registered (StartPlanify): its identifier.
    int32_t StartRun() {
        plannworkload::RunParams(W, RunParams);
        std::string run;
        EXPECT_TRUE(TXMLStream::WriteObject(run, TParamsAlgorithm::Class, &RunParams));
        return PlannMgr->StartPlanify("sesión", run);
    }
    // Runs the registered run to its end, with no window messages processed; true once it ended,
    // `text` what it ended with. The bound ends a hang; it is no measure.
    static bool RunToEnd(int32_t id, std::string& text) {
        SetProcessMessagesHook(nullptr);
        if (!UnderOperationMgr->Run(id)) return false;
        for (int i = 0; i < 3000 && !UnderOperationMgr->IsTerminated(id, text); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return UnderOperationMgr->IsTerminated(id, text);
    }
    int16_t Uses(TBasicObjectMgr* mgr, int32_t id) {
        TBasicObject* object = mgr->TBasicObjectMgr::GetObjectA(id, false);
        return object ? object->m_UseCount : -999;
    }
    // A new post stored and cached, that the plan does not include.
    int32_t NewPost() {
        auto post = std::unique_ptr<TActivity>(static_cast<TActivity*>(ActivityMgr->GetNewObject(bsGenerico, true)));
        post->SetCode("NUEVO");
        post->SetInitTasks(W.From.AsDateTime());
        post->SetEndTasks(IncYear(W.To.AsDateTime(), 1));
        post->SetProfessions(TSmartRef(W.Professions[0]));
        TCyclePoint need(TFecha(W.From.Value() + 9 * Hour), tpTarea, TDuration(2 * Hour));
        need.SetPeriodicity(tgDiario);
        need.SetWithWeekend(true);
        post->AddCycle(&need, nullptr, false);
        EXPECT_TRUE(ActivityMgr->SaveObject(post.get()));
        const int32_t id = post->GetRef();
        EXPECT_NE(ActivityMgr->GetObjectA(id, false), nullptr);
        return id;
    }
    // The post's Tarea items in the plan, as [start, end).
    static std::vector<std::pair<int64_t, int64_t>> PostItems(TPlann& plan, int32_t post) {
        std::vector<std::pair<int64_t, int64_t>> spans;
        for (const auto& [id, worker] : plan.GetPlanifiedWorkers())
            for (int i = 0; i < worker->Count(); ++i) {
                const TItemPlann* item = TItemPlann::Cast(worker->GetPoint(i));
                if (item && item->GetState() == tpTarea && item->GetActivity() == post)
                    spans.emplace_back(item->StartValue(), item->EndValue());
            }
        return spans;
    }

    FixedClock m_Clock{EncodeDateTime(2024, 3, 15, 10, 0, 0, 0)};
    TWorkload W;
    TPlann* Plan = nullptr;
    TParamsAlgorithm RunParams;
};

// Planning run --------------------------------------------------------------------------------------

TEST_F(PlannServicesTest, ARunWithoutOperationLogsItsFourLinesAndProcessesMessagesFiveTimes) {
    RunParams.SetReassignPosts(false);
    ASSERT_TRUE(Run(Plan));

    // The run's own lines around those of the algorithm (tasks left uncovered).
    std::vector<std::string> logs = Logs();
    ASSERT_GE(logs.size(), 4u);
    logs.erase(logs.begin() + 2, logs.end() - 2);
    EXPECT_EQ(logs, (std::vector<std::string>{"LOG - START: 15/03/2024 10:00",
                                              "LOG - INTERVAL: 01/01/2024 00:00 - 31/01/2024 00:00\r\n",
                                              "LOG - \r\nEND: 15/03/2024 10:00",
                                              "LOG - DURACION: " + TDuration(0).GetString(5)}));
    EXPECT_EQ(g_Seen, std::vector<TSeen>(5, TSeen{"-", -1}));
    EXPECT_TRUE(RunParams.GetReassignPosts());
    // The posts' needs were covered, never beyond them; the employees' uses are balanced.
    const plannworkload::TCoverage coverage = plannworkload::Coverage(*Plan, W.From, W.To);
    EXPECT_GT(coverage.Covered, 0);
    EXPECT_LE(coverage.Covered, coverage.Needed);
    for (int32_t emp : W.Employees)
        EXPECT_EQ(Uses(WorkerMgr, emp), 1) << emp;
}

TEST_F(PlannServicesTest, ARunNamesEachEmployeeItLeavesOutAndWhy) {
    // The first employee's employment and contract end the day before the month planned, as
    // those of an employee made in December end before the next year's January.
    auto* first = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(W.Employees[0], false));
    ASSERT_NE(first, nullptr);
    const TFecha before = W.From.IncDay(-1);
    first->SetEndWork(before.AsDateTime());
    ASSERT_EQ(first->GetCyclePoints().size(), 1u);
    TPlanifyRest* contract = TPlanifyRest::Cast(first->GetCyclePoints()[0]);
    ASSERT_NE(contract, nullptr);
    contract->SetInitWorkRest(TFecha(IncMonth(W.From.AsDateTime(), -2)));
    contract->SetEndWork(before);
    first->SetAlterInit(contract->GetInitWorkRest());
    first->SetFullName(""); // named by his code alone
    ASSERT_TRUE(WorkerMgr->SaveObject(first)) << MessagesMgr->PopMessages();
    MessagesMgr->PopMessages();
    ASSERT_TRUE(Run(Plan));

    const std::string messages = MessagesMgr->PopMessages();
    for (int32_t id : W.Employees) {
        const auto* worker = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(id, false));
        ASSERT_NE(worker, nullptr);
        SCOPED_TRACE(worker->GetCode());
        const std::string name = id == first->GetRef() ? std::string() : " - " + worker->GetFullName();
        ASSERT_FALSE(id != first->GetRef() && worker->GetFullName().empty());
        const std::string named =
            "El empleado " + worker->GetCode() + name + " queda fuera de la planificación: ";
        if (id == first->GetRef()) {
            EXPECT_NE(
                messages.find(named + "su empleo termina el 31/12/2023; su contrato termina el 31/12/2023"),
                std::string::npos)
                << messages;
        } else if (TFecha(worker->GetInitWork()) >= W.To) {
            EXPECT_NE(messages.find(named + "su empleo empieza el"), std::string::npos) << messages;
        } else {
            EXPECT_EQ(messages.find(named), std::string::npos) << messages;
        }
    }
}

// A post and an employee the plan does not include (taken out of it, or made after it) are named
// by the run, with how to include them there, where the plan is being edited: a double click on
// the tree, or «Actualizar referencias plan» once the edit is over.
TEST_F(PlannServicesTest, ARunNamesEachPostAndEmployeeThePlanDoesNotInclude) {
    const int32_t post = W.Posts[1], employee = W.Employees[2];
    ASSERT_TRUE(Plan->DelObjectClass(bcPlaza, post));
    ASSERT_TRUE(Plan->DelObjectClass(bcEmpleado, employee));
    // An employee without a full name is named by his code alone.
    auto* worker = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(employee, false));
    ASSERT_NE(worker, nullptr);
    worker->SetFullName("");
    MessagesMgr->PopMessages();
    ASSERT_TRUE(Run(Plan));
    const std::string messages = MessagesMgr->PopMessages();
    const std::string code = ActivityMgr->GetObjectA(post, false)->GetCode();
    EXPECT_NE(
        messages.find("La plaza " + code +
                      " no está incluida en el plan y queda fuera de la planificación: para incluirla, "
                      "haga doble clic sobre ella en el árbol del plan, o termine la edición («Guardar» "
                      "o «Cancelar») y use «Actualizar referencias plan»\r\n"),
        std::string::npos)
        << messages;
    EXPECT_NE(
        messages.find("El empleado " + worker->GetCode() +
                      " no está incluido en el plan y queda fuera de la planificación: para incluirlo, "
                      "haga doble clic sobre él en el árbol del plan, o termine la edición («Guardar» o "
                      "«Cancelar») y use «Actualizar referencias plan»"),
        std::string::npos)
        << messages;
    // Only those two.
    size_t named = 0;
    for (size_t at = messages.find("en el plan y queda fuera"); at != std::string::npos;
         at = messages.find("en el plan y queda fuera", at + 1))
        ++named;
    EXPECT_EQ(named, 2u) << messages;
}

TEST_F(PlannServicesTest, ARunWithAnOperationReportsEachPhaseAndLeavesThePackedPlan) {
    TUnderOperation operation(true);
    g_Watched = &operation;
    ASSERT_TRUE(Run(Plan, &operation));

    EXPECT_EQ(g_Seen, (std::vector<TSeen>{{"Cargando datos genéricos", 20},
                                          {"Preparando lista de actividades", 30},
                                          {"Cargando lista de empleados", 40},
                                          {"Exportando datos", 80},
                                          {"Exportando datos", 95},
                                          {"Descargando objetos cargados", 100}}));
    TPlann exported;
    ASSERT_TRUE(exported.LoadFromXML(RutinasText::Decode64AndUnzip(operation.GetProgress()->GetXMLResult())));
    EXPECT_TRUE(exported.Compare(*Plan, true));
}

TEST_F(PlannServicesTest, ARunWithoutPlanningReorganisesAndExpandsNothing) {
    ASSERT_TRUE(Run(Plan));
    MessagesMgr->PopMessages();
    Logs();
    RunParams.SetIsPlanify(false);
    RunParams.SetReassignPosts(false);
    auto* post = dynamic_cast<TActivity*>(ActivityMgr->GetObjectA(W.Posts[0], false));
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(post->Empty());
    SetClock([] { return EncodeDateTime(2024, 3, 16, 9, 0, 0, 0); });

    EXPECT_TRUE(PlannMgr->Planify(Plan, &RunParams, nullptr));
    EXPECT_TRUE(post->Empty());
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    EXPECT_EQ(Plan->GetLastOrganize(), EncodeDateTime(2024, 3, 16, 9, 0, 0, 0));
    EXPECT_TRUE(RunParams.GetReassignPosts());
}

// A plan that includes nobody pushes both empty-list messages when it is to be planned, each saying
// how to include the posts and employees that reach its days; over days nobody reaches, the
// messages alone: there is nothing to include.
TEST_F(PlannServicesTest, APlanThatIncludesNobodySaysHowToIncludeWhatReachesItsDays) {
    const std::string posts =
        "La lista de actividades está vacía. El plan no incluye ninguna plaza: para incluir "
        "una, haga doble clic sobre ella en el árbol del plan; para incluirlas todas, termine "
        "la edición («Guardar» o «Cancelar») y use «Actualizar referencias plan»";
    const std::string employees = "La lista de empleados está vacía. El plan no incluye ningún empleado: "
                                  "para incluir uno, haga doble clic "
                                  "sobre él en el árbol del plan; para incluirlos todos, termine la edición "
                                  "(«Guardar» o «Cancelar») y use "
                                  "«Actualizar referencias plan»";
    const struct {
        const char* Days;
        TFecha From, To;
        std::string Told;
    } cases[] = {
        {"the workload's month", W.From, W.To, posts + "\r\n" + employees},
        {"a month of 1990", TFecha(EncodeDate(1990, 1, 1)), TFecha(EncodeDate(1990, 2, 1)),
         "La lista de actividades está vacía\r\nLa lista de empleados está vacía"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Days);
        TPlann empty;
        empty.SetStart(c.From);
        empty.SetEnd(c.To.IncDay(-1));
        plannworkload::RunParams(W, RunParams);
        RunParams.SetFromDate(c.From);
        RunParams.SetToDate(c.To);
        MessagesMgr->PopMessages();
        PlannMgr->Planify(&empty, &RunParams, nullptr);
        EXPECT_EQ(MessagesMgr->GetMessages(), c.Told);
    }
}

TEST_F(PlannServicesTest, StartPlanifyLoadsThePlanRunsItsWorkingCopyAndRefusesWhatItCannotRead) {
    // A plan not in the cache is loaded first.
    ShutDown();
    ASSERT_TRUE(StartUp());
    MessagesMgr->PopMessages();
    const int32_t id = StartRun();
    ASSERT_GT(id, 0);
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    TUnderOperation* operation = UnderOperationMgr->GetOperation(id);
    ASSERT_NE(operation, nullptr);
    std::string text;
    ASSERT_TRUE(RunToEnd(id, text));
    // The working copy was planned; the cached plan was not.
    auto* copy = dynamic_cast<TPlann*>(PlannMgr->TBasicObjectMgr::GetObjectA(-W.Plann, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(plannworkload::Coverage(*copy, W.From, W.To).Covered, 0);
    EXPECT_EQ(plannworkload::Coverage(*PlannMgr->LoadPlann(W.Plann), W.From, W.To).Covered, 0);

    // No such plan: nothing registered.
    TParamsAlgorithm missing;
    missing.SetPlann(9999);
    std::string xml;
    ASSERT_TRUE(TXMLStream::WriteObject(xml, TParamsAlgorithm::Class, &missing));
    MessagesMgr->PopMessages();
    EXPECT_EQ(PlannMgr->StartPlanify("sesión", xml), 0);
    EXPECT_TRUE(clasifytest::Messages().back().starts_with("EXP - Ocurrió una excepción al planificar\r\n"));
    EXPECT_EQ(UnderOperationMgr->GetOperation(id + 1), nullptr);

    EXPECT_EQ(PlannMgr->StartPlanify("sesión", "<no es xml"), 0);
    EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"No fue posible leer los parámetros de planificación"});
}

// A run in the background reads through a session of its own: a calendar that another thread
// writes in a transaction on the program's shared session, and rolls back once the run is over,
// is never read by the run, and so never cached as if it were stored.
TEST_F(PlannServicesTest, ABackgroundRunReadsNothingOfAnotherThreadsTransaction) {
    const int32_t id = StartRun();
    ASSERT_GT(id, 0);
    constexpr int32_t Never = 900001;
    {
        std::unique_ptr<TGenericQuery> query(DatasetMgr->GetQuery(nullptr));
        TScopedTransaction transaction(query->GetSeance());
        query->SQL.Add("INSERT INTO CALENDAR_TB (ID, CODEX, ACTIVITY) VALUES (" + std::to_string(Never) +
                       ", 'CAL_NUNCA', 1)");
        query->ExecSQL();
        std::string text;
        ASSERT_TRUE(RunToEnd(id, text));
        EXPECT_EQ(text.find("EXP"), std::string::npos) << text;
    } // rolled back
    EXPECT_EQ(Db->Number("SELECT COUNT(*) FROM CALENDAR_TB WHERE ID = " + std::to_string(Never)), 0);
    EXPECT_FALSE(CalendarMgr->ObjectExists(Never, true));
    EXPECT_EQ(CalendarMgr->GetObjectS("CAL_NUNCA", false), nullptr);
}

TEST_F(PlannServicesTest, AnOperationThatNeverRunsFreesItsParameters) {
    // The leak check of the sanitizer build sees parameters left behind.
    const int32_t id = StartRun();
    ASSERT_GT(id, 0);
    ASSERT_NE(UnderOperationMgr->GetOperation(id)->GetParam2(), nullptr);
    UnderOperationMgr->ResetList();
    EXPECT_EQ(UnderOperationMgr->GetOperation(id), nullptr);
}

// A calendar manager whose load fails, in a model of the plan manager alone.
class TBrokenCalendars : public TTestObjectMgr {
public:
    TBrokenCalendars() : TTestObjectMgr(bcCalendario) {}
    int LoadObjects() override { throw Exception("calendarios ilegibles"); }
};

TEST_F(PlannServicesTest, AManagerFailingToLoadEndsTheRunWithItsMessageAndTheClosingLines) {
    ShutDown();
    ConnectionMgr = new TDBConnectionMgr();
    ConnectionMgr->CreateConnections();
    DatasetMgr = new TDatasetMgr();
    TBrokenCalendars calendars;
    TPlannMgr mgr;
    TPlann* plan = mgr.LoadPlann(W.Plann);
    ASSERT_NE(plan, nullptr);
    MessagesMgr->PopMessages();
    TUnderOperation operation(true);
    operation.SetXMLResult("antes");
    g_Watched = &operation;

    EXPECT_FALSE(mgr.Planify(plan, &RunParams, &operation));
    EXPECT_EQ(clasifytest::Messages(),
              std::vector<std::string>{"EXP - Excepción al ejecutar la planificación\r\ncalendarios ilegibles"});
    const std::vector<std::string> logs = Logs();
    ASSERT_EQ(logs.size(), 4u);
    EXPECT_EQ(logs[2], "LOG - \r\nEND: 15/03/2024 10:00");
    EXPECT_EQ(g_Seen, (std::vector<TSeen>{{"Descargando objetos cargados", 100}}));
    EXPECT_EQ(operation.GetProgress()->GetXMLResult(), "antes");
}

// Services on the working copy ----------------------------------------------------------------------

TEST_F(PlannServicesTest, PlanifyObjectEditsThePlansWholeDaysOnTheWorkingCopy) {
    // The plan runs from 1 March 10:00 to 31 March 18:00 and holds no post yet.
    Plan->SetStart(TFecha(Secs(2024, 3, 1, 10)));
    Plan->SetEnd(TFecha(Secs(2024, 3, 31, 18)));
    for (int32_t post : W.Posts)
        Plan->DelObjectClass(bcPlaza, post);
    const int32_t night = W.Posts[0]; // needs 07-15, 15-23 and 23-07
    std::string reply = "sin cambios";

    // The interval given is not read.
    ASSERT_TRUE(PlannMgr->PlanifyObject(Params(bcPlaza, night, true, Secs(2024, 6, 1), Secs(2024, 6, 2)), reply));
    TPlann* copy = Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Contain(bcPlaza, night));
    EXPECT_FALSE(Plan->Contain(bcPlaza, night));
    std::vector<std::pair<int64_t, int64_t>> spans = PostItems(*copy, night);
    copy->UnzipFreeTasks();
    if (TBasicPointMgr* tasks = copy->GetFreeTasksMgr(night))
        for (int i = 0; i < tasks->Count(); ++i)
            spans.emplace_back(tasks->GetPoint(i)->StartValue(), tasks->GetPoint(i)->EndValue());
    std::sort(spans.begin(), spans.end());
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().first, Secs(2024, 3, 1, 7));
    // 31 March counts whole; its night need reaches into April and stays out.
    EXPECT_EQ(spans.back().second, Secs(2024, 3, 31, 23));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"FREETASKS", "OBJECTPLANN"}));
    EXPECT_EQ(Value(reply, "FREETASKS"), copy->GetFreeTasksStr());

    // Taking an employee out: the working copy loses him, the cached plan keeps him.
    ASSERT_TRUE(PlannMgr->PlanifyObject(Params(bcEmpleado, W.Employees[1], false), reply));
    EXPECT_EQ(copy->GetWorker(W.Employees[1]), nullptr);
    EXPECT_NE(Plan->GetWorker(W.Employees[1]), nullptr);

    // Any other class: false, nothing pushed, the reply as it was.
    reply = "sin cambios";
    EXPECT_FALSE(PlannMgr->PlanifyObject(Params(bcClasificacion, 1, true), reply));
    EXPECT_EQ(reply, "sin cambios");
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
}

TEST_F(PlannServicesTest, ReplanifyObjectTakesAPostOutAndBackOverTheGivenInterval) {
    ASSERT_TRUE(Run(Copy()));
    const int32_t post = W.Posts[1];
    ASSERT_GT(PostItems(*Copy(), post).size(), 10u);
    std::string reply;

    ASSERT_TRUE(PlannMgr->ReplanifyObject(Params(bcPlaza, post, false, Secs(2024, 1, 10), Secs(2024, 1, 12)), reply));
    // Out of the plan, every task of the post was freed; back in, only the interval's are planned.
    const auto spans = PostItems(*Copy(), post);
    ASSERT_FALSE(spans.empty());
    for (const auto& [from, to] : spans) {
        EXPECT_GE(from, Secs(2024, 1, 10));
        EXPECT_LE(to, Secs(2024, 1, 12));
    }
    EXPECT_TRUE(Copy()->Contain(bcPlaza, post));
    EXPECT_NE(Value(reply, "OBJECTPLANN"), "");

    // An employee is expanded again and planned once more.
    ASSERT_TRUE(
        PlannMgr->ReplanifyObject(Params(bcEmpleado, W.Employees[2], false, Secs(2024, 1, 1), Secs(2024, 2, 1)), reply));
    EXPECT_NE(Value(reply, "OBJECTPLANN").find("OBJECT"), std::string::npos);
}

TEST_F(PlannServicesTest, AssignTaskAndMoveItemsOnTheWorkingCopy) {
    TPlann* copy = Copy();
    ASSERT_TRUE(Run(copy));
    copy->UnzipFreeTasks();
    // A free task, and an employee of its post's profession with no item at that time.
    TItemActivity* task = nullptr;
    int32_t worker = 0;
    for (const auto& [post, tasks] : copy->GetFreeTasksMgr()) {
        auto* activity = dynamic_cast<TActivity*>(ActivityMgr->GetObjectA(post, false));
        for (int i = 0; i < tasks->Count() && !worker; ++i) {
            auto* candidate = TItemActivity::Cast(tasks->GetPoint(i));
            if (candidate->GetDurationValue() <= 100) continue;
            for (int32_t emp : W.Employees) {
                auto* employee = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(emp, false));
                TPlanifiedObject* planned = copy->GetWorker(emp);
                if (!planned || employee->GetProfessions().Value() != activity->GetProfessions().Value()) continue;
                if (planned->GetPoints(candidate->GetInicio(), candidate->GetEndDate(), static_cast<TTimePointType>(0)).empty()) {
                    task = candidate;
                    worker = emp;
                    break;
                }
            }
        }
        if (worker) break;
    }
    ASSERT_NE(worker, 0);
    std::string text;
    TItemActivity::SaveToString(task, text);
    const int64_t start = task->StartValue();
    const std::string plan = std::to_string(W.Plann);
    std::string reply = "sin cambios";

    // A task text that does not read, and a missing key.
    EXPECT_FALSE(PlannMgr->AssignTask(Bag({{"FREETASK", "1;2"}, {"ID_OBJECT", "1"}, {"ID_PLANN", plan}}), reply));
    EXPECT_EQ(MessagesMgr->GetMessages(), "");
    EXPECT_FALSE(PlannMgr->AssignTask(Bag({{"FREETASK", text}, {"ID_PLANN", plan}}), reply));
    EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"EXP - Ocurrió una excepción al asignar la tarea"});
    EXPECT_EQ(reply, "sin cambios");

    ASSERT_TRUE(PlannMgr->AssignTask(
        Bag({{"FREETASK", text}, {"ID_OBJECT", std::to_string(worker)}, {"ID_PLANN", plan}}), reply));
    EXPECT_EQ(Keys(reply), (std::vector<std::string>{"FREETASKS", "OBJECTPLANN"}));
    TBasicPoint* assigned = nullptr;
    TPlanifiedObject* planned = copy->GetWorker(worker);
    for (int i = 0; i < planned->Count(); ++i)
        if (planned->GetPoint(i)->StartValue() == start) assigned = planned->GetPoint(i);
    ASSERT_NE(assigned, nullptr);
    EXPECT_EQ(assigned->GetType(), tpTarea);

    // Moving it to another employee of the same profession, without a box B: OBJECTPLANN only.
    int32_t other = 0;
    for (int32_t emp : W.Employees) {
        auto* a = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(emp, false));
        auto* b = dynamic_cast<TWorker*>(WorkerMgr->GetObjectA(worker, false));
        TPlanifiedObject* target = copy->GetWorker(emp);
        if (emp != worker && target && a->GetProfessions().Value() == b->GetProfessions().Value() &&
            target->GetPoints(assigned->GetInicio(), TFecha(assigned->EndValue()), static_cast<TTimePointType>(0)).empty()) {
            other = emp;
            break;
        }
    }
    ASSERT_NE(other, 0);
    std::string box;
    ASSERT_TRUE(TXMLStream::WriteObject(box, TItemPlann::Class, TItemPlann::Cast(assigned)));
    const std::string moved = Bag({{"ITEMPLANN_A", box},
                                   {"ID_OBJECT_A", std::to_string(worker)},
                                   {"ID_OBJECT_B", std::to_string(other)},
                                   {"ID_PLANN", plan}});
    EXPECT_FALSE(PlannMgr->MoveItems(Bag({{"ITEMPLANN_A", "<roto"}, {"ID_OBJECT_A", "1"}}), reply));
    EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"Error al leer las tareas"});
    ASSERT_TRUE(PlannMgr->MoveItems(moved, reply));
    EXPECT_EQ(Keys(reply), std::vector<std::string>{"OBJECTPLANN"});
    EXPECT_EQ(assigned->GetType(), tpLibre);
}

TEST_F(PlannServicesTest, InputThatDoesNotReadAndPlansThatCannotBeHad) {
    using TService = bool (TPlannMgr::*)(const std::string&, std::string&);
    const struct {
        TService Service;
        const char* Name;
        std::string MissingPlan;
        const char* Exception;
    } cases[] = {
        {&TPlannMgr::PlanifyObject, "PlanifyObject", "", "EXP - Excepción al planificar\r\n"},
        {&TPlannMgr::ReplanifyObject, "ReplanifyObject", "", "EXP - Excepción al replanificar"},
        {&TPlannMgr::AssignTask, "AssignTask",
         Bag({{"FREETASK", "0;3600;1;1;3600"}, {"ID_OBJECT", "1"}, {"ID_PLANN", "9999"}}),
         "EXP - Ocurrió una excepción al asignar la tarea"},
        {&TPlannMgr::MoveItems, "MoveItems", "", "EXP - Ocurrió una excepción al mover la tarea"},
    };
    TParamsAlgorithm missing;
    missing.SetPlann(9999);
    missing.SetObjClass(bcPlaza);
    std::string params;
    ASSERT_TRUE(TXMLStream::WriteObject(params, TParamsAlgorithm::Class, &missing));
    TItemPlann item;
    std::string box;
    ASSERT_TRUE(TXMLStream::WriteObject(box, TItemPlann::Class, &item));
    const std::string move = Bag({{"ITEMPLANN_A", box}, {"ID_OBJECT_A", "1"}, {"ID_OBJECT_B", "2"}, {"ID_PLANN", "9999"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string reply = "sin cambios";
        EXPECT_FALSE((PlannMgr->*c.Service)("<DATAPACKET", reply));
        EXPECT_EQ(clasifytest::Messages(), std::vector<std::string>{"No fue posible leer los parámetros de planificación"});
        const std::string input = !c.MissingPlan.empty() ? c.MissingPlan
                                  : c.Service == &TPlannMgr::MoveItems ? move
                                                                        : params;
        EXPECT_FALSE((PlannMgr->*c.Service)(input, reply));
        const std::vector<std::string> messages = clasifytest::Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages.back().starts_with(c.Exception)) << messages.back();
    }
    std::string reply = "sin cambios";
    EXPECT_FALSE(PlannMgr->GetGantt("", reply));
    EXPECT_EQ(reply, "sin cambios");
}

TEST_F(PlannServicesTest, TheWorkingCopyServicesWaitForTheProcessWideLock) {
    std::atomic<bool> done{false};
    std::string reply;
    TGlobalMgr::BeginWrite();
    std::thread service([&] {
        PlannMgr->PlanifyObject(Params(bcEmpleado, W.Employees[0], false), reply);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    TGlobalMgr::EndWrite();
    service.join();
    EXPECT_TRUE(done.load());
}

// References --------------------------------------------------------------------------------------

TEST_F(PlannServicesTest, ActualizeReferencesOnTheCachedPlanStoresItAndKeepsItWhole) {
    ASSERT_TRUE(Run(Plan));
    ASSERT_TRUE(PlannMgr->SaveObject(Plan));
    const int64_t covered = plannworkload::Coverage(*Plan, W.From, W.To).Covered;
    ASSERT_GT(covered, 0);
    const int32_t id = NewPost();

    TParamsAlgorithm params;
    params.SetInmediateSave(true);
    ASSERT_TRUE(PlannMgr->ActualizeReferences(Plan, &params));
    // The cached plan the editor shows keeps its items and takes the new post; so does the
    // stored one.
    EXPECT_EQ(PlannMgr->LoadPlann(W.Plann), Plan);
    EXPECT_TRUE(Plan->Contain(bcPlaza, id));
    EXPECT_EQ(plannworkload::Coverage(*Plan, W.From, W.To).Covered, covered);
    TPlannMgr fresh;
    TPlann* stored = fresh.LoadPlann(W.Plann);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->Contain(bcPlaza, id));
    EXPECT_EQ(plannworkload::Coverage(*stored, W.From, W.To).Covered, covered);
}

TEST_F(PlannServicesTest, ActualizeReferencesByTextRefusesAPlanLockedByAnother) {
    const std::string params = Params(bcPlaza, 0, false, 0, 0, true);
    ASSERT_TRUE(PlannMgr->LockObject(W.Plann));
    std::string reply = "sin cambios";
    EXPECT_FALSE(PlannMgr->ActualizeReferences(params, reply));
    EXPECT_EQ(clasifytest::Messages(),
              std::vector<std::string>{"El cambio en el plan no se puede realizar porque está bloqueado"});
    EXPECT_EQ(reply, "sin cambios");
    EXPECT_TRUE(PlannMgr->IsLocked(W.Plann));
    ASSERT_TRUE(PlannMgr->UnlockObject(W.Plann));

    // Unlocked, the reply is the packed plan with the new post, and the plan's lock is released
    // again.
    const int32_t id = NewPost();
    ASSERT_TRUE(PlannMgr->ActualizeReferences(params, reply));
    TPlann replied;
    ASSERT_TRUE(replied.LoadFromXML(RutinasText::Decode64AndUnzip(reply)));
    EXPECT_EQ(replied.GetRef(), W.Plann);
    EXPECT_TRUE(replied.Contain(bcPlaza, id));
    EXPECT_TRUE(PlannMgr->LoadPlann(W.Plann)->Contain(bcPlaza, id));
    EXPECT_FALSE(PlannMgr->IsLocked(W.Plann));
}

} // namespace

}  // namespace test_plannservices
