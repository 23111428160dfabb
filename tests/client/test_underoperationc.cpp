// The wait for a server operation: the bar running round, the poll counter, the user's cancel,
// and the loop's end on every path (object gone, bar at 0, final text, cursor as found).
#include <gtest/gtest.h>

#include "Messagesmgr.h"
#include "Operationprogress.h"
#include "Sessionfakes.h"
#include "Underoperationc.h"

namespace {

// Replaces the pause of the waiting loop with a hook, so a wait that would take seconds runs at
// once and a test can act from inside it, as a window would while the loop is blocked.
class UnderOperationCTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pause is recorded before the hook runs, so inside the hook the size of sleeps is the
        // number of the current pause, counted from 1.
        TUnderOperationC::SetSleep([this](int ms) {
            sleeps.push_back(ms);
            if (onSleep) onSleep();
        });
    }
    // The sleep function is static and captures this fixture; left in place, it would point to a
    // destroyed object in the next test.
    void TearDown() override { TUnderOperationC::SetSleep(nullptr); }

    // What the windows do at the n-th pause of the loop (counted from 1, the first is the 50 ms
    // one).
    void AtPause(size_t n, std::function<void(TUnderOperationC&)> act) {
        // Acts at exactly one pause and only while a wait is active. A later call replaces the
        // earlier hook, and the count follows sleeps, so clearing that vector restarts it.
        onSleep = [this, n, act] {
            if (sleeps.size() == n && TUnderOperationC::Active()) act(*TUnderOperationC::Active());
        };
    }

    TFakeSessionUi ui;
    TRecordingStatusBar status;
    TProcessMessagesCounter pump;
    // Shared with the wait, so the test can still read the position after the wait object is gone.
    std::shared_ptr<TFakeProgressBar> bar = std::make_shared<TFakeProgressBar>();
    std::vector<int> sleeps;
    std::function<void()> onSleep;
};

} // namespace

TEST_F(UnderOperationCTest, TickRunsTheBarRoundAndCountsTowardsThePoll) {
    TUnderOperationC wait("Planificación");
    EXPECT_EQ(wait.GetPollCounter(), 1500);
    EXPECT_EQ(wait.GetPollInterval(), 1500);
    EXPECT_EQ(wait.GetTickStep(), 300);
    wait.SetParamsProgress(bar);
    // Starting at 98 shows the wrap in four ticks: 100 is still reached, and the next tick goes to
    // 0.
    bar->position = 98;
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        wait.evOnTimer(nullptr);
        positions.push_back(bar->position);
    }
    EXPECT_EQ(positions, (std::vector<int>{99, 100, 0, 1}));
    // No operation: the windows process their messages instead of counting.
    EXPECT_EQ(wait.GetPollCounter(), 1500);
    EXPECT_EQ(pump.Count(), 4);

    wait.SetOperation(7);
    std::vector<int> counters;
    for (int i = 0; i < 7; ++i) {
        wait.evOnTimer(nullptr);
        counters.push_back(wait.GetPollCounter());
    }
    // From its first 1500 the first tick starts the count again.
    EXPECT_EQ(counters, (std::vector<int>{0, 300, 600, 900, 1200, 0, 300}));
    EXPECT_EQ(pump.Count(), 4);
    EXPECT_FALSE(wait.IsCancelled());
}

TEST_F(UnderOperationCTest, AFailingTickCancels) {
    TUnderOperationC wait("");
    wait.SetOperation(3);
    wait.SetParamsProgress(bar);
    wait.evOnTimer(nullptr);
    wait.evOnTimer(nullptr);
    // Two good ticks bring the counter to 300, so the 0 expected after the failure can only come
    // from a reset.
    ASSERT_EQ(wait.GetPollCounter(), 300);
    bar->failing = true;
    wait.evOnTimer(nullptr);
    EXPECT_TRUE(wait.IsCancelled());
    EXPECT_EQ(wait.GetPollCounter(), 0);
    // The state stays 0, which tells a failure apart from a cancel by the user, who leaves 3.
    EXPECT_EQ(wait.GetState(), 0);
}

TEST_F(UnderOperationCTest, CancelAsksAndOnYesStopsWithState3) {
    TUnderOperationC wait("");
    // A cursor other than the default, so that putting it back can be seen.
    ui.cursor = SessionCursor::AppStart;

    ui.answers = {false};
    wait.evCaptureCancel(nullptr);
    EXPECT_FALSE(wait.IsCancelled());
    EXPECT_EQ(wait.GetState(), 0);
    EXPECT_TRUE(status.writes.empty());

    ui.answers = {true};
    wait.evCaptureCancel(nullptr);
    EXPECT_TRUE(wait.IsCancelled());
    EXPECT_EQ(wait.GetState(), 3);
    EXPECT_EQ(status.Texts(0), (std::vector<std::string>{" Cancelando la operación de cálculo..."}));

    EXPECT_EQ(ui.questions, (std::vector<std::string>(2, "¿Quiere cancelar el curso de la operación?")));
    // The default cursor while asking, the one found after, each time.
    EXPECT_EQ(ui.cursorSets, (std::vector<int16_t>{SessionCursor::Default, SessionCursor::AppStart,
                                                   SessionCursor::Default, SessionCursor::AppStart}));
}

// This form of Wait does not block: it returns an object that lives as long as the caller keeps
// it, with a timer driving the bar. The inner scope ends that life before the last checks.
TEST_F(UnderOperationCTest, WaitOnTheBarStartsTheTimerAndStopsItWhenDeleted) {
    {
        std::unique_ptr<TUnderOperationC> wait = TUnderOperationC::Wait(bar);
        EXPECT_EQ(wait->GetTitle(), "");
        EXPECT_EQ(wait->GetOperation(), 0);
        ASSERT_EQ(ui.timers.size(), 1u);
        EXPECT_EQ(ui.timers[0]->Interval, 1500);
        EXPECT_EQ(pump.Count(), 1);
        ui.timers[0]->Tick();
        ui.timers[0]->Tick();
        EXPECT_EQ(bar->position, 2);
    }
    EXPECT_FALSE(ui.timers[0]->Alive);
    EXPECT_EQ(bar->position, 0);
}

TEST_F(UnderOperationCTest, WaitForNoOperationReturnsAtOnce) {
    // Zero and negative operations are turned away before the first pause, so neither the status
    // bar nor the cursor is touched.
    for (int32_t operation : {0, -5}) {
        TUnderOperationC::Wait("Planificación", operation, bar, nullptr);
    }
    EXPECT_TRUE(sleeps.empty());
    EXPECT_TRUE(status.writes.empty());
    EXPECT_TRUE(ui.cursorSets.empty());
}

TEST_F(UnderOperationCTest, WaitRunsUntilTheUserCancelsThenReadsTheRecordAndCleansUp) {
    ui.cursor = SessionCursor::Default;
    TOperationProgress final;
    final.SetDescription("Planificación de mayo");
    final.SetProgress(100);
    final.SetFinalType(TOperationProgress::ftStopped);
    bar->position = 40;
    AtPause(4, [&](TUnderOperationC& wait) {
        EXPECT_EQ(wait.GetTitle(), "Planificación");
        EXPECT_EQ(wait.GetOperation(), 12);
        EXPECT_EQ(ui.cursor, SessionCursor::AppStart);
        // The record is handed over before the cancel, because Wait reads it into the caller's
        // progress once the loop has ended.
        wait.SetProgressText(final.WriteToStr());
        ui.answers = {true};
        wait.evCaptureCancel(nullptr);
    });
    TOperationProgress progress;
    TUnderOperationC::Wait("Planificación", 12, bar, &progress);

    // One pause of 50, then 300 each; the cancel during the fourth ends the loop without a fifth.
    EXPECT_EQ(sleeps, (std::vector<int>{50, 300, 300, 300}));
    EXPECT_EQ(progress.WriteToStr(), final.WriteToStr());
    EXPECT_EQ(TUnderOperationC::Active(), nullptr);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(status.Texts(0), (std::vector<std::string>{" Esperando respuesta del servidor...",
                                                         " Cancelando la operación de cálculo...",
                                                         " Operación finalizada"}));
    EXPECT_EQ(ui.cursor, SessionCursor::Default);
    EXPECT_EQ(pump.Count(), 3);
}

TEST_F(UnderOperationCTest, WaitEndsOnAFailingTickAndOnAFailureCleansUpAndPassesItOn) {
    ui.cursor = SessionCursor::HourGlass;
    AtPause(3, [&](TUnderOperationC&) { bar->failing = true; });
    TUnderOperationC::Wait("", 5, bar, nullptr);
    // The failure set during the third pause shows at the next tick, and one more pause still runs
    // before the loop ends, hence four.
    EXPECT_EQ(sleeps.size(), 4u);
    EXPECT_EQ(status.Texts(0).back(), " Operación finalizada");
    EXPECT_EQ(ui.cursor, SessionCursor::HourGlass);
    EXPECT_EQ(TUnderOperationC::Active(), nullptr);

    // A final record that cannot be read: the failure reaches the caller after the clean-up.
    bar->failing = false;
    bar->position = 60;
    status.writes.clear();
    // The hook compares the size of sleeps with 2; with the four old entries left in, it would
    // never fire and the cancel would not come.
    sleeps.clear();
    AtPause(2, [&](TUnderOperationC& wait) {
        wait.SetProgressText("a;b;x;0;0;0;0;0;");
        ui.answers = {true};
        wait.evCaptureCancel(nullptr);
    });
    TOperationProgress progress;
    EXPECT_THROW(TUnderOperationC::Wait("", 5, bar, &progress), EConvertError);
    // The same end state as after a normal wait, although the exception has left the call.
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(status.Texts(0).back(), " Operación finalizada");
    EXPECT_EQ(ui.cursor, SessionCursor::HourGlass);
    EXPECT_EQ(TUnderOperationC::Active(), nullptr);
}
