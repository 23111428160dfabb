/*
 * Tests background operations at three levels: the progress record with its text form, one
 * operation running its work function on a thread, and the manager that numbers, runs, stops,
 * times out and joins operations. The fixture replaces the clock with g_Ticks, so elapsed times
 * and timeouts are exact and need no real waiting. The work functions run on the operation's
 * thread and talk to the test through atomics and a shared future passed as untyped parameters.
 * Failures and timeouts surface as text in MessagesMgr, which the fixture empties around each test
 * because several tests compare the whole text.
 */
#include "Globalmgr.h"
#include "Messagepump.h"
#include "Messagesmgr.h"
#include "Operationprogress.h"
#include "Sysutils.h"
#include "Testsupport.h"
#include "Underoperation.h"
#include "Underoperationmgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Atomic because operation threads stamp their reports from this clock while the test thread moves
// it.
std::atomic<uint32_t> g_Ticks{0};
uint32_t FakeTicks() {
    return g_Ticks.load();
}

// Counts calls of the process messages hook; the test that installs the hook zeroes it first.
std::atomic<int> g_PumpCalls{0};
void CountPump() {
    ++g_PumpCalls;
}

// Waits (without timing anything) until `done` holds; fails after a generous limit.
template <class F> bool WaitUntil(F done) {
    // 2000 checks with 5 ms sleeps give at least ten seconds. The condition runs many times, so
    // whatever it writes, such as a text filled by IsTerminated, comes from its last call.
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// The clock of the operations is ours; the environment lies in a fresh folder.
class OperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed start makes the stamps in the expected texts constant, for example 1000000 +
        // 7000 = 1007000.
        g_Ticks = 1000000;
        // Must come before a test creates a progress record, because the record stamps its start
        // when it is constructed.
        TOperationProgress::SetTickSource(&FakeTicks);
        GlobalMgr->SetFileEnv(work.File("Enviroment.xml"));
        MessagesMgr->PopAllMessages();
    }
    void TearDown() override {
        TOperationProgress::SetTickSource(nullptr);
        GlobalMgr->SetFileEnv("Enviroment.xml");
        MessagesMgr->PopAllMessages();
    }
    // Parses into a new record, so a text too short to be read would leave the constructor's
    // values in the result.
    TOperationProgress ReadBack(const std::string& text) {
        TOperationProgress p;
        p.ReadFromStr(text);
        return p;
    }

    ScopedWorkDir work;
};

// Work functions. Param1 carries a promise or a flag where the test needs one.
void WorkReports(TUnderOperation* op) {
    // The manager test reads these values back from the final text: phase "Fase 1", progress 50,
    // total 10, count 5 and the result.
    op->SetActualPhase("Fase 1");
    op->GetProgress()->SetTotalCount(10);
    TOperationProgress::ReportActivity(op->GetProgress(), 50, 5);
    op->SetXMLResult("<R/>");
}
void WorkThrowsOurs(TUnderOperation* op) {
    // The phase set before the throw is what the error message shows in brackets, here [leyendo].
    op->SetActualPhase("leyendo");
    throw EConvertError("'x' no es un número");
}
// Sets no phase, so the message shows the default <N/A> in the brackets.
void WorkThrowsOther(TUnderOperation*) {
    throw std::runtime_error("otra cosa");
}
void WorkUntilStopped(TUnderOperation* op) {
    // Each wait lasts up to a minute and yields true once a stop is requested; a wait that merely
    // runs out starts again. Reaching the store below therefore proves that the stop was seen.
    while (!op->WaitForStop(60000)) {
    }
    // The parameter is an untyped pointer, so the test must pass exactly a std::atomic<bool>;
    // another type would be undefined behaviour.
    static_cast<std::atomic<bool>*>(op->GetParam1())->store(true);
}
void WorkIgnoresStop(TUnderOperation* op) {
    // Blocks on the test's future and never looks at the stop request, so only the test can let
    // this work end.
    static_cast<std::shared_future<void>*>(op->GetParam1())->wait();
    static_cast<std::atomic<bool>*>(op->GetParam2())->store(true);
}
// The nice value of the calling thread.
int ThreadNice() {
    // On Linux the nice value belongs to each thread, so the thread ID is passed; the process ID
    // would name the main thread instead.
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}
void WorkReadsItsPriority(TUnderOperation* op) {
    static_cast<std::atomic<int>*>(op->GetParam1())->store(ThreadNice());
}

} // namespace

TEST_F(OperationTest, ProgressTextHasNineFields) {
    TOperationProgress p;
    // The order is description, phase, start, last report, progress, total count, actual count,
    // final type, XML result. The last ";" is followed by the empty ninth field.
    EXPECT_EQ(p.WriteToStr(), "<N/A>;<N/A>;1000000;1000000;0;0;0;0;");
    p.SetDescription("Planificación");
    p.SetActualPhase("Expandir");
    p.SetProgress(20);
    p.SetTotalCount(300);
    p.SetActualCount(-1);
    p.SetXMLResult("<DATAPACKET/>");
    g_Ticks += 2500;
    EXPECT_EQ(p.GetElapsedTime(), 2500u);
    // The largest uint32_t: it must be written unsigned, not as -1.
    p.SetLastReport(4294967295u);
    EXPECT_EQ(p.WriteToStr(), "Planificación;Expandir;1000000;4294967295;20;300;-1;0;<DATAPACKET/>");
    // SetFinalType keeps the low byte.
    p.SetFinalType(258);
    // 258 is 0x102, and its low byte is 2.
    EXPECT_EQ(p.GetFinalType(), 2);
}

TEST_F(OperationTest, ProgressTextReadsBack) {
    struct Case {
        std::string text;
        std::string description, phase, xml;
        int8_t finalType;
    };
    const Case cases[] = {
        {"d;f;1;2;3;4;5;2;<X/>", "d", "f", "<X/>", 2},
        // An empty result reads as nine fields: the final type is not lost.
        {"d;f;1;2;3;4;5;3;", "d", "f", "", 3},
        {";;1;2;3;4;5;2;", "", "", "", 2},
        // A result holding ";" is read up to its first ";".
        {"d;f;1;2;3;4;5;0;<a>x;y</a>", "d", "f", "<a>x", 0},
    };
    // The cases differ only in the text fields and the final type, so the numbers 1 to 5 are
    // checked alike for each.
    for (const Case& c : cases) {
        TOperationProgress p = ReadBack(c.text);
        EXPECT_EQ(p.GetDescription(), c.description) << c.text;
        EXPECT_EQ(p.GetActualPhase(), c.phase) << c.text;
        EXPECT_EQ(p.GetXMLResult(), c.xml) << c.text;
        EXPECT_EQ(p.GetFinalType(), c.finalType) << c.text;
        EXPECT_EQ(p.GetStart(), 1u);
        EXPECT_EQ(p.GetLastReport(), 2u);
        EXPECT_EQ(p.GetProgress(), 3);
        EXPECT_EQ(p.GetTotalCount(), 4);
        EXPECT_EQ(p.GetActualCount(), 5);
    }
    TOperationProgress full = ReadBack("d;f;1;2;3;4;5;2;<X/>");
    EXPECT_EQ(ReadBack(full.WriteToStr()).WriteToStr(), full.WriteToStr());
    // A copy from another record.
    EXPECT_EQ(TOperationProgress(&full).WriteToStr(), full.WriteToStr());

    // Short texts change nothing; a number field that is not a number raises and changes nothing.
    TOperationProgress p = full;
    // Four fields are too few, so the whole text is ignored rather than the first four being
    // taken.
    p.ReadFromStr("a;b;1;2");
    EXPECT_EQ(p.WriteToStr(), full.WriteToStr());
    // The first four fields are valid and the fifth fails. The unchanged text below shows that
    // nothing is stored from a partly read record.
    EXPECT_THROW(p.ReadFromStr("a;b;1;2;tres;4;5;0;x"), EConvertError);
    EXPECT_EQ(p.WriteToStr(), full.WriteToStr());
}

TEST_F(OperationTest, ReportActivityStampsAndPumpsMessages) {
    TOperationProgress::ReportActivity(nullptr, 10, 1); // nothing happens
    TOperationProgress p;
    SetProcessMessagesHook(&CountPump);
    g_PumpCalls = 0;
    g_Ticks += 7000;
    TOperationProgress::ReportActivity(&p, 40, 12);
    // The hook is global, so it is taken out before the checks and later tests do not count pumps.
    SetProcessMessagesHook(nullptr);
    EXPECT_EQ(g_PumpCalls.load(), 1);
    EXPECT_EQ(p.GetLastReport(), 1007000u);
    EXPECT_EQ(p.GetProgress(), 40);
    EXPECT_EQ(p.GetActualCount(), 12);
}

TEST_F(OperationTest, FailingWorkEndsWithFinalTypeThree) {
    struct Case {
        TUnderOperation::TOperationEvent work;
        std::string message;
    };
    const Case cases[] = {
        {&WorkThrowsOurs,
         "EXP - Excepción inesperada ejecutando la operación 'Importar' [leyendo]\r\n'x' no es un número"},
        // An exception that escapes the work is reported in the same words.
        {&WorkThrowsOther,
         "EXP - Excepción inesperada ejecutando la operación 'Importar' [<N/A>]\r\notra cosa"},
    };
    for (const Case& c : cases) {
        std::atomic<int> ends{0};
        TUnderOperation op(true);
        op.SetDescription("Importar");
        op.AddEvent(c.work);
        // The end callback must receive this ID, which is why it differs from a plain default.
        op.SetID(9);
        op.CaptureTerminate([&](int32_t id) {
            EXPECT_EQ(id, 9);
            ++ends;
        });
        // Work, ID and end callback are all set before this point, since the new thread uses them.
        op.Resume();
        ASSERT_TRUE(op.WaitFor(20000));
        EXPECT_EQ(op.GetProgress()->GetFinalType(), 3);
        EXPECT_EQ(ends.load(), 1);
        // Comparing the whole text also shows that the failure is reported once; popping it leaves
        // nothing for the next case.
        EXPECT_EQ(MessagesMgr->PopMessages(), c.message);
    }
}

TEST_F(OperationTest, StopWakesTheWorkAndKeepsFinalTypeTwo) {
    std::atomic<bool> returned{false};
    std::atomic<int> ends{0};
    auto op = std::make_unique<TUnderOperation>(true);
    op->SetParam1(&returned);
    op->AddEvent(&WorkUntilStopped);
    op->CaptureTerminate([&](int32_t) { ++ends; });
    op->Resume();
    EXPECT_FALSE(op->Terminated());
    op->Stop();
    // The 20 s limit is shorter than the work's 60 s wait, so a stop that did not wake the thread
    // would fail here.
    ASSERT_TRUE(op->WaitFor(20000)); // woken at once, not after its minute of waiting
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(op->GetProgress()->GetFinalType(), 2);
    EXPECT_EQ(ends.load(), 0); // the end notification went with Stop
    // Destroying a running operation stops and joins it.
    std::atomic<bool> second{false};
    auto running = std::make_unique<TUnderOperation>(true);
    running->SetParam1(&second);
    running->AddEvent(&WorkUntilStopped);
    running->Resume();
    running.reset();
    // Read without waiting: only a destructor that joins the thread makes this value certain.
    EXPECT_TRUE(second.load());
}

TEST_F(OperationTest, ManagerGivesIdsAndRunsOperations) {
    TUnderOperationMgr mgr;
    EXPECT_FALSE(mgr.GetTimeOutCheck());
    TUnderOperation* first = mgr.GetNewOperation();
    TUnderOperation* second = mgr.GetNewOperation();
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(mgr.GetOperation(2), second);
    // An unknown ID is refused, and the attempt does not create an operation for it.
    EXPECT_FALSE(mgr.Run(77));
    EXPECT_EQ(mgr.GetOperation(77), nullptr);

    std::string text = "sin tocar";
    EXPECT_TRUE(mgr.IsTerminated(77, text)); // never registered
    EXPECT_EQ(text, "sin tocar");
    TOperationProgress info;
    EXPECT_FALSE(mgr.PopOperationInfo(77, info));
    EXPECT_FALSE(mgr.Stop(77));

    first->SetDescription("Plan");
    first->AddEvent(&WorkReports);
    ASSERT_TRUE(mgr.Run(1));
    ASSERT_TRUE(WaitUntil([&] { return mgr.IsTerminated(1, text); }));
    // Once the end has been reported the manager no longer hands out the operation, so the test
    // does not use `first` again.
    EXPECT_EQ(mgr.GetOperation(1), nullptr);
    TOperationProgress done = ReadBack(text);
    EXPECT_EQ(done.GetFinalType(), 0);
    EXPECT_EQ(done.GetActualPhase(), "Fase 1");
    EXPECT_EQ(done.GetProgress(), 50);
    EXPECT_EQ(done.GetTotalCount(), 10);
    EXPECT_EQ(done.GetActualCount(), 5);
    EXPECT_EQ(done.GetXMLResult(), "<R/>");
    // The final text stays after the operation is gone.
    ASSERT_TRUE(mgr.PopOperationInfo(1, info));
    EXPECT_EQ(info.WriteToStr(), text);
    // A second call still succeeds: despite its name, the call does not remove the recorded text.
    ASSERT_TRUE(mgr.PopOperationInfo(1, info));

    // An operation whose work throws ends with final type 3 in its recorded text.
    second->AddEvent(&WorkThrowsOther);
    ASSERT_TRUE(mgr.Run(2));
    ASSERT_TRUE(WaitUntil([&] { return mgr.IsTerminated(2, text); }));
    EXPECT_EQ(ReadBack(text).GetFinalType(), 3);
    ASSERT_TRUE(mgr.PopOperationInfo(2, info));
    EXPECT_EQ(info.GetFinalType(), 3);
    // rfind with position 0 gives 0 only when the text starts with the prefix.
    EXPECT_EQ(MessagesMgr->PopMessages().rfind("EXP - ", 0), 0u);
}

TEST_F(OperationTest, TheWorkRunsAtTheLowestPriorityAboveIdleAndItsStarterKeepsItsOwn) {
    const int mine = ThreadNice();
    // If the test process already ran at this nice value or above, the comparison below would
    // prove nothing.
    ASSERT_LT(mine, TUnderOperation::BackgroundNice);
    TUnderOperationMgr mgr;
    TUnderOperation* op = mgr.GetNewOperation();
    // Outside the nice range of -20 to 19, so a work that never ran cannot pass for one that did.
    std::atomic<int> seen{-100};
    op->SetParam1(&seen);
    op->AddEvent(&WorkReadsItsPriority);
    std::string text;
    // Copied before the run, because the operation may be gone once its end has been reported.
    const int32_t id = op->GetID();
    ASSERT_TRUE(mgr.Run(id));
    ASSERT_TRUE(WaitUntil([&] { return mgr.IsTerminated(id, text); }));
    EXPECT_EQ(seen.load(), TUnderOperation::BackgroundNice);
    EXPECT_EQ(ThreadNice(), mine);
}

TEST_F(OperationTest, StoppedOperationReportsFinalTypeTwoAtOnce) {
    TUnderOperationMgr mgr;
    std::atomic<bool> returned{false};
    TUnderOperation* op = mgr.GetNewOperation();
    op->SetParam1(&returned);
    op->AddEvent(&WorkUntilStopped);
    ASSERT_TRUE(mgr.Run(op->GetID()));
    std::string text;
    EXPECT_FALSE(mgr.IsTerminated(1, text));
    ASSERT_TRUE(mgr.Stop(1));
    // Only the first stop succeeds; the operation already counts as stopped.
    EXPECT_FALSE(mgr.Stop(1));
    // The final text is there right after Stop, without waiting for the thread to leave its work.
    ASSERT_TRUE(mgr.IsTerminated(1, text));
    EXPECT_EQ(ReadBack(text).GetFinalType(), 2);
    // `returned` is destroyed before `mgr`, so the work must have written it before the test ends.
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
}

TEST_F(OperationTest, SilentOperationsTimeOutOnlyWhenTheCheckIsOn) {
    // "5" turns the check on, "0" leaves it off, and nullptr stands for a setting that is absent.
    const char* const settings[] = {"5", "0", nullptr};
    for (const char* setting : settings) {
        // Starts each round without the previous round's setting; the new one is written before
        // the manager is created.
        std::remove(work.File("Enviroment.xml").c_str());
        GlobalMgr->Restart();
        if (setting) {
            ASSERT_TRUE(GlobalMgr->SetValueEnv("GENERAL", "WP_MON_TIMEOUT", setting));
        }
        const bool on = setting && std::string(setting) == "5";
        TUnderOperationMgr mgr;
        EXPECT_EQ(mgr.GetTimeOutCheck(), on);
        std::atomic<bool> returned{false};
        TUnderOperation* op = mgr.GetNewOperation();
        op->SetParam1(&returned);
        op->AddEvent(&WorkUntilStopped);
        ASSERT_TRUE(mgr.Run(1));
        std::string text;
        // One millisecond short of two minutes, so even with the check on the operation still
        // counts as running.
        g_Ticks += 119999;
        EXPECT_FALSE(mgr.IsTerminated(1, text));
        g_Ticks += 1001; // 121 s without a report
        EXPECT_EQ(mgr.IsTerminated(1, text), on);
        if (on) {
            EXPECT_EQ(ReadBack(text).GetFinalType(), 2);
            EXPECT_EQ(MessagesMgr->PopMessages(), "EXP - La operación fue abortada porque lleva más de dos "
                                                  "minutos si reportar actividad.");
            ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
        } else {
            EXPECT_EQ(MessagesMgr->PopMessages(), "");
        }
    }
}

TEST_F(OperationTest, ResetListAndDestructorJoinTheThreads) {
    std::atomic<bool> a{false}, b{false};
    auto mgr = std::make_unique<TUnderOperationMgr>();
    for (auto* flag : {&a, &b}) {
        TUnderOperation* op = mgr->GetNewOperation();
        op->SetParam1(flag);
        op->AddEvent(&WorkUntilStopped);
        ASSERT_TRUE(mgr->Run(op->GetID()));
    }
    mgr->ResetList();
    // Joined: the works have returned, and their stopped texts are kept.
    EXPECT_TRUE(a.load());
    EXPECT_TRUE(b.load());
    std::string text;
    EXPECT_TRUE(mgr->IsTerminated(1, text));
    EXPECT_EQ(ReadBack(text).GetFinalType(), 2);

    std::atomic<bool> c{false};
    // The manager stays usable after ResetList: it creates and runs a further operation.
    TUnderOperation* op = mgr->GetNewOperation();
    op->SetParam1(&c);
    op->AddEvent(&WorkUntilStopped);
    ASSERT_TRUE(mgr->Run(op->GetID()));
    // Makes the global point at this manager, to show that its destructor clears the pointer
    // instead of leaving it dangling.
    UnderOperationMgr = mgr.get();
    mgr.reset();
    EXPECT_TRUE(c.load());
    EXPECT_EQ(UnderOperationMgr, nullptr);
}

TEST_F(OperationTest, AWorkThatIgnoresStopIsLeftRunningSafely) {
    // The limit is static and shared by all managers, so it is put back at the end.
    const uint32_t saved = TUnderOperationMgr::JoinTimeoutMs.load();
    TUnderOperationMgr::JoinTimeoutMs = 50;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> done{false};
    {
        // The inner scope makes the destructor run while the work is still blocked. The future and
        // the flag live outside it because the work uses them after the manager is gone.
        TUnderOperationMgr mgr;
        TUnderOperation* op = mgr.GetNewOperation();
        op->SetParam1(&released);
        op->SetParam2(&done);
        op->AddEvent(&WorkIgnoresStop);
        ASSERT_TRUE(mgr.Run(op->GetID()));
    } // the bounded wait ends; the operation outlives the manager
    EXPECT_FALSE(done.load());
    EXPECT_EQ(MessagesMgr->PopMessages().rfind("EXP - Excepción al finalizar la operación [", 0), 0u);
    release.set_value();
    // Waits for the work to finish with the locals it points to before they go out of scope.
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    TUnderOperationMgr::JoinTimeoutMs = saved;
}

// Uses no fixture and creates no manager. It also relies on other tests in the process leaving the
// global null.
TEST(UnderOperationMgrGlobal, IsNullUntilTheModelCreatesIt) {
    EXPECT_EQ(UnderOperationMgr, nullptr);
}
