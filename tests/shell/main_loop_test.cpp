// The main loop on the recording device and the virtual clock: the tick
// step, the sleeps after a redraw and when idle, the stop seam, the exit
// exception, the hover timers, edge scrolling and the layout area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/gui/screens.h"
#include "platform/sys/clock.h"
#include "shell/main_loop.h"
#include "shell/shell_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/hooks/ui_hooks.h"
#include "tests/support/window_fixture.h"

namespace {

std::vector<int64_t> gTickTimes;
void RecordTick() {
    gTickTimes.push_back(SysNowMs());
}

class MainLoopTest : public WindowFixture {
  protected:
    Prefs_s savedPrefs;
    void SetUp() override {
        WindowFixture::SetUp();
        savedPrefs = gPrefs;
        gTickTimes.clear();
        gRunTurnFlowHook = RecordTick;
        gAppRunning = 1;
        gUiMapDirty = 0;
        // A pop-up due from a started program's rest over the map.
        gUiMouseoverDue = gUiHexPopupDue = 0;
        gGuiData.hoverChanged = false;
        unsetenv("ORVANE_QUIT_AFTER_FRAMES");
    }
    void TearDown() override {
        gRunTurnFlowHook = nullptr;
        gScrollMapByHook = nullptr;
        gShellWindowPump = nullptr;
        gPumpHook = nullptr;
        gGameState.aiMoving = 0;
        gAppRunning = 1;
        gPrefs = savedPrefs;
        unsetenv("ORVANE_QUIT_AFTER_FRAMES");
        WindowFixture::TearDown();
    }
    // Passes with their sleeps, as the loop runs them, for a span of time.
    void RunFor(MainLoopState_s& state, int64_t ms) {
        const int64_t until = SysNowMs() + ms;
        while (SysNowMs() < until)
            SysSleepMs(MainLoopPass(state));
    }
};

TEST_F(MainLoopTest, TicksAtMostEverySixtySixMilliseconds) {
    MainLoopState_s state;
    BeginMainLoop(state);
    const int64_t start = SysNowMs();
    RunFor(state, 2000);
    ASSERT_GE(gTickTimes.size(), 2u);
    EXPECT_EQ(gTickTimes.front(), start); // the first pass ticks at once
    for (size_t i = 1; i < gTickTimes.size(); ++i) {
        const int64_t step = gTickTimes[i] - gTickTimes[i - 1];
        EXPECT_GE(step, kTickMs);
        // Idle passes sleep 10 ms, so a due tick waits at most that long.
        EXPECT_LE(step, kTickMs + kSleepIdleMs + 2);
    }
    EXPECT_GE(gTickTimes.size(), size_t(2000 / (kTickMs + kSleepIdleMs + 2)));
    EXPECT_LE(gTickTimes.size(), size_t(2000 / kTickMs + 1));
}

TEST_F(MainLoopTest, SleepsTwoAfterARedrawAndTenOtherwise) {
    MainLoopState_s state;
    BeginMainLoop(state);
    MainLoopPass(state); // the first tick
    EXPECT_EQ(MainLoopPass(state), kSleepIdleMs);

    gUiMapDirty = 1;
    fake.ClearCalls();
    EXPECT_EQ(MainLoopPass(state), kSleepAfterRedrawMs);
    EXPECT_EQ(gUiMapDirty, 0);
    EXPECT_EQ(MainLoopPass(state), kSleepIdleMs);

    // Opening a screen marks the screen set; the pass redraws and clears it.
    gGuiData.hoverChanged = true;
    EXPECT_EQ(MainLoopPass(state), kSleepAfterRedrawMs);
    EXPECT_FALSE(gGuiData.hoverChanged);
    EXPECT_EQ(MainLoopPass(state), kSleepIdleMs);
}

TEST_F(MainLoopTest, TheQuitSeamStopsTheLoopAfterItsPasses) {
    setenv("ORVANE_QUIT_AFTER_FRAMES", "20", 1);
    const int64_t start = SysNowMs();
    RunMainLoop();
    EXPECT_EQ(gAppRunning, 0);
    // 20 idle passes of 10 ms (and the tick's short event waits).
    const int64_t spent = SysNowMs() - start;
    EXPECT_GE(spent, 20 * kSleepIdleMs);
    EXPECT_LE(spent, 20 * (kSleepIdleMs + 2));
    // Ticks at the start and about every 70 ms after it.
    EXPECT_GE(gTickTimes.size(), size_t(spent / (kTickMs + kSleepIdleMs + 2)));
    EXPECT_LE(gTickTimes.size(), size_t(spent / kTickMs + 1));
}

TEST(MainLoopSeam, ReadsOnlyAPositiveWholeNumber) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"30", 30}, {"1", 1},  {"0", 0}, {"-4", 0},
                 {"abc", 0}, {"5x", 0}, {"", 0},  {"999999999999", 0}};
    for (const auto& c : cases) {
        setenv("ORVANE_QUIT_AFTER_FRAMES", c.text, 1);
        EXPECT_EQ(QuitAfterFramesFromEnv(), c.expected) << c.text;
    }
    unsetenv("ORVANE_QUIT_AFTER_FRAMES");
    EXPECT_EQ(QuitAfterFramesFromEnv(), 0);
}

// Closing during the computer's turn: the pump inside the turn flow throws,
// and only the main loop catches it.
void ComputerTurnClosedMeanwhile() {
    gGameState.aiMoving = 1;
    gAppRunning = 0; // "Yes" on the exit question
    PumpWhileProcessing();
    ADD_FAILURE() << "the pump did not throw";
}

TEST_F(MainLoopTest, TheExitExceptionFromProcessingEndsTheLoop) {
    InstallShellHooks();
    gShellWindowPump = PumpWindowWork;
    gRunTurnFlowHook = ComputerTurnClosedMeanwhile;
    EXPECT_NO_THROW(RunMainLoop());
    EXPECT_EQ(gAppRunning, 0);
}

TEST_F(MainLoopTest, OtherExceptionsAreNotSwallowed) {
    gRunTurnFlowHook = [] { throw "something else"; };
    EXPECT_THROW(RunMainLoop(), const char*);
}

TEST_F(MainLoopTest, TheMouseoverTimerFiresOncePerRestAndNeverAtZeroDelay) {
    gEngDx9.windowRect = {0, 0, 1024, 768};
    gInput.pointerX = 300;
    gInput.pointerY = 200;
    gUiMouseoverDue = 0;

    gPrefs.words[kPrefMouseoverDelay] = 0;
    MainLoopState_s off;
    BeginMainLoop(off);
    RunFor(off, 1000);
    EXPECT_EQ(gUiMouseoverDue, 0);

    gPrefs.words[kPrefMouseoverDelay] = 300;
    MainLoopState_s state;
    BeginMainLoop(state);
    RunFor(state, 200);
    EXPECT_EQ(gUiMouseoverDue, 0); // armed at the first tick, still resting
    RunFor(state, 300);
    EXPECT_EQ(gUiMouseoverDue, 1);
    EXPECT_FALSE(state.mouseover.armed);

    // A move re-arms and clears it; a short rest does not set it again.
    gInput.pointerX = 310;
    RunFor(state, 100);
    EXPECT_EQ(gUiMouseoverDue, 0);
    EXPECT_TRUE(state.mouseover.armed);
    RunFor(state, 400);
    EXPECT_EQ(gUiMouseoverDue, 1);
    // The hex pop-up needs the map window, which is not there.
    EXPECT_EQ(gUiHexPopupDue, 0);
}

TEST(HoverTimer, RearmsOnAMoveAndFiresOncePerRest) {
    HoverTimer_s t;
    uint8_t due = 0;
    StepHoverTimer(t, 10, 10, 1000, 1066, 200, &due); // moved from (0, 0): armed
    EXPECT_TRUE(t.armed);
    EXPECT_EQ(t.deadline, 1200);
    StepHoverTimer(t, 10, 10, 1100, 1166, 200, &due);
    EXPECT_EQ(due, 0);
    StepHoverTimer(t, 10, 10, 1150, 1216, 200, &due); // next tick past the deadline
    EXPECT_EQ(due, 1);
    EXPECT_FALSE(t.armed);
    due = 7;
    StepHoverTimer(t, 10, 10, 1300, 1366, 200, &due); // still resting: no second firing
    EXPECT_EQ(due, 7);
    StepHoverTimer(t, 11, 10, 1400, 1466, 200, &due);
    EXPECT_EQ(due, 0);
    EXPECT_EQ(t.deadline, 1600);
}

TEST(EdgeScroll, OneDirectionPerTickFromTheMonitorEdges) {
    const EngRect_s monitor{0, 0, 1920, 1080};
    const struct {
        int x, y, dx, dy;
    } cases[] = {
        {0, 500, -40, 0},   {-49, 500, -40, 0}, {-50, 500, 0, 0},    {1, 500, 0, 0},
        {1919, 500, 40, 0}, {1969, 500, 40, 0}, {1970, 500, 0, 0},   {900, 1079, 0, 40},
        {900, 0, 0, -40},   {0, 0, -40, 0},     {1919, 1079, 40, 0}, {900, 500, 0, 0},
    };
    for (const auto& c : cases) {
        int dx = 9, dy = 9;
        EdgeScrollStep(c.x, c.y, monitor, 50, 50, 4, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(dy, c.dy) << c.x << "," << c.y;
    }
    int dx = 0, dy = 0;
    EdgeScrollStep(0, 500, monitor, 50, 50, 3, &dx, &dy); // -30: truncated toward zero
    EXPECT_EQ(dx, -30);
    EdgeScrollStep(0, 500, monitor, 7, 7, 3, &dx, &dy); // -(42/10) = -4
    EXPECT_EQ(dx, -4);
}

TEST(EdgeScroll, TheFactorFollowsTheMeasuredRate) {
    EXPECT_EQ(ScrollFactorFor(4000, 120), 4); // 60 frames a second
    EXPECT_EQ(ScrollFactorFor(4000, 3), 50);  // at least 10 redraws: 1,000,000 / 4000 / 5
    EXPECT_EQ(ScrollFactorFor(30000, 10000), 1);
    EXPECT_EQ(ScrollFactorFor(250, 100000), 50); // slow speeds scroll at least 50
    // No speed at all scrolls at the usual speed.
    EXPECT_EQ(ScrollFactorFor(0, 120), 4);
    EXPECT_EQ(ScrollFactorFor(-50, 120), 4);
}

// On the virtual clock a redraw of the measurement takes 4 ms: two seconds
// are 500 redraws, not one for each millisecond, and the factor stored is
// theirs; the usual speed steps one unit. Their count is known beforehand,
// so the screen is drawn once for the message, not 500 times.
TEST_F(MainLoopTest, OnTheVirtualClockTheScrollMeasurementCountsARedrawEveryFourMilliseconds) {
    ASSERT_TRUE(SysVirtualClockOn());
    gPrefs.words[kPrefScrollSpeed] = kUsualScrollSpeed;
    gPrefs.words[kPrefScrollStep] = 0;
    CalibrateScrollSpeed();
    EXPECT_EQ(gPrefs.words[kPrefScrollStep], 1);
    for (const int speed : {4000, 1000, 250}) {
        gPrefs.words[kPrefScrollSpeed] = speed;
        gPrefs.words[kPrefScrollStep] = 0;
        fake.ClearCalls();
        const int64_t start = SysNowMs();
        CalibrateScrollSpeed();
        EXPECT_EQ(SysNowMs() - start, 2000) << speed;
        // The message's redraw and the closing one.
        EXPECT_EQ(fake.Count(FakeCall_s::Present), 2) << speed;
        EXPECT_EQ(gPrefs.words[kPrefScrollStep], ScrollFactorFor(speed, 500)) << speed;
    }
}

TEST_F(MainLoopTest, RelayoutCentresTheLayoutAreaAndRefitsTheFixedWindows) {
    for (int key : {2, 6, 11, 27, 29, 35})
        EngCreateWindow(key, nullptr, nullptr, nullptr, nullptr, 100);
    const int w = gScreenWidth, h = gScreenHeight;
    gScreenWidth = 1280;
    gScreenHeight = 1024;
    RelayoutScreens();
    EXPECT_EQ(gUiLayoutOffsetX, 128);
    EXPECT_EQ(gUiLayoutOffsetY, 128);
    EXPECT_EQ(gUiLayoutWidth, 1024);
    EXPECT_EQ(gUiLayoutHeight, 1024 - 128);
    int x = 0, y = 0, ww = 0, hh = 0;
    EngGetWindowRect(EngWindowIndex(29), &x, &y, &ww, &hh);
    EXPECT_EQ(ww, 1280);
    EXPECT_EQ(hh, 1024);
    EngGetWindowRect(EngWindowIndex(11), &x, &y, &ww, &hh);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 1024 - 295);
    gScreenWidth = w;
    gScreenHeight = h;
    RelayoutScreens();
}

} // namespace
