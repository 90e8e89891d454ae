// The combat screen's opening and closing as the rules run them: which
// screens are opened and closed by the message level, the map mode and a
// review, and the close delay held by the (virtual) clock while pumping.
#include "ground/battle/combat_window.h"

#include <gtest/gtest.h>

#include <string>

#include "air/mission_tallies.h"
#include "platform/sys/clock.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

namespace {

std::string gScreens; // "+W" opened, "-!" closed, in order
int gPumps = 0;
bool gShown = false;

class CombatWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gScreens.clear();
        gPumps = 0;
        gShown = false;
        SetDefaultUserPrefs();
        gGameState.mapMode = 0;
        gCombatScreenReview = 0;
        gCombatScreenOpen = 0;
        gStartScreenHooks = StartScreenHooks_s{};
        gStartScreenHooks.openScreen = [](char id) { gScreens += std::string("+") + id; };
        gStartScreenHooks.closeScreen = [](char id) { gScreens += std::string("-") + id; };
        gScreenShownHook = [](char id) { return gShown && id == kCombatScreenId; };
        gPumpHook = [](int) { ++gPumps; };
        SysUseVirtualClock(true, 1000);
    }
    void TearDown() override {
        gStartScreenHooks = StartScreenHooks_s{};
        gScreenShownHook = nullptr;
        gPumpHook = nullptr;
        gCombatScreenReview = 0;
        gCombatScreenOpen = 0;
        SysUseVirtualClock(false);
    }
};

TEST_F(CombatWindowTest, TheScreenIsHeldForTheCloseDelayByTheClock) {
    gPrefs.words[kPrefMessageLevel] = 3;
    gPrefs.words[kPrefCombatCloseDelay] = 5000;
    gCombatListScroll[0] = 7;
    gCombatListScroll[1] = 9;
    // Opened but not up (headless): no combat message is shown.
    OpenCombatWindow();
    EXPECT_EQ("-!+W", gScreens);
    EXPECT_EQ(0, gCombatScreenOpen);
    EXPECT_EQ(0, gCombatListScroll[0] + gCombatListScroll[1]);
    gShown = true;
    OpenCombatWindow();
    EXPECT_EQ(1, gCombatScreenOpen) << "the screen is up: messages are shown";
    std::u16string(u"Partisan forces withdraw").copy(gCombatMessage, 24);
    gMissionTally[1][3] = 4;
    gScreens.clear();
    CloseCombatWindow();
    EXPECT_EQ(6000, SysNowMs()) << "five seconds after the close began";
    EXPECT_EQ(6000, gMessageDeadline);
    EXPECT_GT(gPumps, 0) << "input is pumped while the screen is held";
    EXPECT_EQ("-W+!", gScreens);
    EXPECT_EQ(0, gCombatScreenOpen);
    EXPECT_EQ(0, gCombatMessage[0]);
    EXPECT_EQ(0, gMissionTally[1][3]) << "the mission tables are reset";
}

TEST_F(CombatWindowTest, LevelAndMapModeDecideWhatIsShownAndHeld) {
    struct Case_s {
        int level, mapMode;
        bool review, shown;
        const char* opened; // screens changed by OpenCombatWindow
        const char* closed; // by CloseCombatWindow
        int waited;
    } cases[] = {
        {0, 0, false, true, "", "", 0},
        {1, 0, false, true, "-!+W", "-W+!", 2000},
        {1, kMapModeReconnaissance, false, true, "", "-W+!", 0}, // closed but no wait
        {2, kMapModeReconnaissance, false, true, "-!+W", "-W+!", 2000},
        {0, 0, true, true, "-!+W", "", 0},       // a review opens it at any level
        {3, 0, false, false, "-!+W", "-W+!", 0}, // not shown (headless): no wait
    };
    for (const Case_s& c : cases) {
        SetUp();
        gPrefs.words[kPrefMessageLevel] = c.level;
        gPrefs.words[kPrefCombatCloseDelay] = 2000;
        gGameState.mapMode = c.mapMode;
        gCombatScreenReview = c.review ? 1 : 0;
        gShown = c.shown;
        OpenCombatWindow();
        EXPECT_EQ(c.opened, gScreens) << c.level << "/" << c.mapMode << "/" << c.review;
        gScreens.clear();
        CloseCombatWindow();
        EXPECT_EQ(c.closed, gScreens) << c.level << "/" << c.mapMode << "/" << c.review;
        EXPECT_EQ(1000 + c.waited, SysNowMs()) << c.level << "/" << c.mapMode << "/" << c.review;
        EXPECT_EQ(0, gCombatScreenOpen);
    }
}

// Pause and Exit change a hold that is running: the hold reads the
// deadline afresh on every pass of its pump.
int64_t gPauseAt = -1, gExitAt = -1;

TEST_F(CombatWindowTest, PauseStretchesARunningHoldAndExitEndsIt) {
    gPrefs.words[kPrefMessageLevel] = 3;
    gPrefs.words[kPrefCombatCloseDelay] = 2000;
    gShown = true;
    OpenCombatWindow();
    // 500 ms into the close delay the player pauses, 20 s later he leaves.
    gPauseAt = 1500;
    gExitAt = 21500;
    gPumpHook = [](int) {
        const int64_t now = SysNowMs();
        if (gPauseAt >= 0 && now >= gPauseAt) {
            gMessageDeadline = now + kCombatPauseMs;
            gPauseAt = -1;
        }
        if (gExitAt >= 0 && now >= gExitAt) {
            gMessageDeadline = 0;
            gExitAt = -1;
        }
    };
    CloseCombatWindow();
    EXPECT_GE(SysNowMs(), 21500) << "held past the close delay by the pause";
    EXPECT_LT(SysNowMs(), 21600) << "and let go as soon as the player left";

    // A combat message's hold: the same.
    OpenCombatWindow();
    gPrefs.words[kPrefCombatMessageDelay] = 1000;
    const int64_t start = SysNowMs();
    gExitAt = start + 300;
    ShowCombatMessage(1, u"Exit while this shows");
    EXPECT_LT(SysNowMs() - start, 400) << "Exit ends the message's hold at once";
}

// The end-of-battle recording build: a screen that builds takes it (and
// clears the request); without one the rules record it themselves.
int gRecordBuilds = 0;

TEST_F(CombatWindowTest, TheRecordingBuildGoesToTheScreenOrIsDoneHeadless) {
    gRecordBuilds = 0;
    gDisplayHook = [](UiDisplay_e action, int arg) {
        if (action == UiDisplay_e::RebuildScreen && arg == kCombatScreenId && gCombatRecordBuild != 0) {
            ++gRecordBuilds;
            gCombatRecordBuild = 0;
        }
    };
    BuildCombatRecord();
    EXPECT_EQ(1, gRecordBuilds);
    EXPECT_EQ(0, gCombatRecordBuild);
    gDisplayHook = nullptr;
    BuildCombatRecord(); // headless: recorded here, nothing left pending
    EXPECT_EQ(1, gRecordBuilds);
    EXPECT_EQ(0, gCombatRecordBuild);
}

} // namespace
