/*
 * Drives the pop-up functions against a fake screen and a virtual clock, so waits of seconds take
 * no real time and can be measured to the millisecond. The functions under test reach the screen
 * through gDisplayHook and the input pump through gPumpHook; both hooks record into static members
 * of Screen_s, which the tests compare with the expected order and times. Preferences, game state
 * and the log flag are globals that SetUp puts in a known state.
 */
#include "state/messages/popups.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/hooks/ui_hooks.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

using Action = std::pair<UiDisplay_e, int>;

// Records what the pop-ups ask of the screens and when the pump runs.
struct Screen_s {
    static inline std::vector<Action> actions;
    static inline std::vector<int64_t> pumps;
    static inline std::u16string shownCombatText;
    static inline int64_t shownAt = -1;
    // The text is copied at the moment of the rebuild, which proves that gCombatMessage was filled
    // before the screen was asked to show it.
    static void Display(UiDisplay_e action, int arg) {
        actions.emplace_back(action, arg);
        if (action == UiDisplay_e::RebuildScreen && arg == 'W') {
            shownCombatText = gCombatMessage;
            shownAt = SysNowMs();
        }
        if (action == UiDisplay_e::WaitForInput) SysAdvanceVirtualClock(12345); // the player takes a while
    }
    static void Pump(int) { pumps.push_back(SysNowMs()); }
    static void Reset() {
        actions.clear();
        pumps.clear();
        shownCombatText.clear();
        shownAt = -1;
    }
};

// A log that was never written reads as an empty string, which the cases without logging rely on.
std::string ReadPopupFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_.emplace(tmp_.Path());
        std::filesystem::create_directories(tmp_.File("dat/save"));
        std::memset(&gGameState, 0, sizeof gGameState);
        gGameState.turn = 2;
        gGameState.year = 1941;
        gGameState.month = 6;
        gGameState.day = 29;
        gGameState.playerSide = 1;
        // The headless test depends on the message delay of 2000 that this leaves in place.
        LoadPreferences(false);
        gCombatLogOn = false;
        gCombatScreenOpen = 0;
        gCurrentBattle = 4;
        Screen_s::Reset();
        gDisplayHook = Screen_s::Display;
        gPumpHook = Screen_s::Pump;
        SysUseVirtualClock(true, 10000);
    }
    // The hooks and the clock are global, so leaving them set would carry the fake screen and
    // virtual time into later tests.
    void TearDown() override {
        gDisplayHook = nullptr;
        gPumpHook = nullptr;
        gCombatLogOn = false;
        gCombatScreenOpen = 0;
        SysUseVirtualClock(false);
        base_.reset();
    }
    std::string CombatLog() const {
        return ReadPopupFile(tmp_.File("dat/save/CombatMessages(Turn 002 1941-06-29 Ax).csv"));
    }
    TempDir_c tmp_;

  private:
    std::optional<DataBaseScope_c> base_;
};

TEST_F(PopupTest, CombatMessagesAreGatedByLevelScreenAndLog) {
    struct Case {
        int level, prefLevel;
        bool screenOpen, logOn, shown, logged;
    };
    // A message is shown when the screen is open and its level is not above the preference: 1
    // against 1 and 7 against 7 pass, 2 against 1 fails. The log depends on its flag alone, so
    // level 2 against 1 is logged though not shown, and so is a message with the screen closed.
    const Case cases[] = {
        {1, 1, true, false, true, false},   {2, 1, true, false, false, false},
        {1, 0, true, false, false, false},  {7, 7, true, false, true, false},
        {1, 7, false, false, false, false}, {2, 1, true, true, false, true},
        {1, 1, false, true, false, true},   {3, 5, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " pref " << c.prefLevel << " open "
                                        << c.screenOpen << " log " << c.logOn);
        // The log is appended to, so a line from an earlier case would remain.
        std::filesystem::remove(tmp_.File("dat/save/CombatMessages(Turn 002 1941-06-29 Ax).csv"));
        Screen_s::Reset();
        gPrefs.words[kPrefMessageLevel] = c.prefLevel;
        gCombatScreenOpen = c.screenOpen ? 1 : 0;
        gCombatLogOn = c.logOn;
        const int64_t start = SysNowMs();
        ShowCombatMessage(c.level, u"%s loses %d men", u"7th Rifle", 120);
        EXPECT_EQ(!Screen_s::shownCombatText.empty(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Screen_s::shownCombatText, u"7th Rifle loses 120 men");
            EXPECT_EQ(std::u16string(gCombatMessage), u"7th Rifle loses 120 men");
        } else {
            // The first case left its text in the buffer, so the call itself has to empty it even
            // when it shows nothing.
            EXPECT_EQ(gCombatMessage[0], 0);
            EXPECT_TRUE(Screen_s::actions.empty());
            EXPECT_TRUE(Screen_s::pumps.empty());
            EXPECT_EQ(SysNowMs(), start);
        }
        EXPECT_EQ(CombatLog(),
                  c.logged ? "4," + std::to_string(c.level) + ",\"7th Rifle loses 120 men\"\r\n" : "");
    }
}

TEST_F(PopupTest, ACombatMessageIsHeldForItsDelayPlus100Ms) {
    gCombatScreenOpen = 1;
    for (int delay : {1000, 0, 250}) {
        Screen_s::Reset();
        gPrefs.words[kPrefCombatMessageDelay] = delay;
        const int64_t start = SysNowMs();
        ShowCombatMessage(1, u"hit");
        // The deadline leaves out the extra 100 ms. With a delay of 250 it is start + 250, the
        // call returns between start + 350 and start + 352, and more than 350 / 3 = 116 pumps must
        // have run, so the wait moves in steps of about 3 ms or less.
        EXPECT_EQ(gMessageDeadline, start + delay);
        EXPECT_GE(SysNowMs(), start + delay + 100) << delay;
        EXPECT_LE(SysNowMs(), start + delay + 102) << delay;
        ASSERT_FALSE(Screen_s::pumps.empty());
        // The screen is rebuilt and redrawn before the wait; the pump runs throughout it.
        EXPECT_EQ(Screen_s::actions.at(0), Action(UiDisplay_e::RebuildScreen, 'W'));
        EXPECT_EQ(Screen_s::actions.at(1), Action(UiDisplay_e::RedrawAll, 0));
        EXPECT_EQ(Screen_s::pumps.front(), start);
        EXPECT_LT(Screen_s::pumps.back(), start + delay + 100);
        EXPECT_GT(Screen_s::pumps.size(), size_t((delay + 100) / 3));
    }
    // A negative delay holds only the grace period.
    gPrefs.words[kPrefCombatMessageDelay] = -500;
    const int64_t start = SysNowMs();
    ShowCombatMessage(1, u"hit");
    EXPECT_LE(SysNowMs(), start + 102);
}

TEST_F(PopupTest, TheTimedMessageShowsForTheMessageDelay) {
    gPrefs.words[kPrefMessageDelay] = 2000;
    const int64_t start = SysNowMs();
    ShowTimedMessage(u"%s has surrendered", u"Rumania");
    EXPECT_EQ(std::u16string(gMessagePopupText), u"Rumania has surrendered");
    EXPECT_EQ(gMessageDeadline, start + 2000);
    // Unlike the combat message there is no extra 100 ms here, only up to 2 ms of overshoot.
    EXPECT_GE(SysNowMs(), start + 2000);
    EXPECT_LE(SysNowMs(), start + 2002);
    const std::vector<Action> expected = {
        {UiDisplay_e::ClearNotice, 0},   {UiDisplay_e::ShowMessagePopup, 0}, {UiDisplay_e::RedrawAll, 0},
        {UiDisplay_e::MarkMapRedraw, 0}, {UiDisplay_e::HideMessagePopup, 0}, {UiDisplay_e::RedrawAll, 0}};
    EXPECT_EQ(Screen_s::actions, expected);
    EXPECT_GT(Screen_s::pumps.size(), 2u);
}

TEST_F(PopupTest, TheComputerSidesMovesHideTimedMessagesUnlessShowActionIsSet) {
    gGameState.aiMoving = 1;
    ShowTimedMessage(u"hidden");
    EXPECT_TRUE(Screen_s::actions.empty());
    EXPECT_TRUE(Screen_s::pumps.empty());
    // Of the values tried, 0 and 1 keep the message hidden while aiMoving is set, and 2 lets it
    // through.
    gGameState.showAction = 1;
    ShowTimedMessage(u"hidden");
    EXPECT_TRUE(Screen_s::actions.empty());
    gGameState.showAction = 2;
    ShowTimedMessage(u"seen");
    EXPECT_EQ(std::u16string(gMessagePopupText), u"seen");
    EXPECT_FALSE(Screen_s::actions.empty());
}

TEST_F(PopupTest, TheNoPumpFormWaitsWithoutHandlingInput) {
    gGameState.aiMoving = 1; // it shows even while the computer moves
    gPrefs.words[kPrefMessageDelay] = 700;
    const int64_t start = SysNowMs();
    ShowTimedMessageNoPump(u"no input");
    EXPECT_TRUE(Screen_s::pumps.empty());
    EXPECT_EQ(SysNowMs(), start + 700);
    EXPECT_EQ(Screen_s::actions.at(1), Action(UiDisplay_e::ShowMessagePopup, 0));
    EXPECT_EQ(Screen_s::actions.back(), Action(UiDisplay_e::RedrawAll, 0));
}

TEST_F(PopupTest, TheWaitingFormWaitsForInputNotTheClock) {
    gGameState.aiMoving = 1;
    ShowMessageAndWait(u"press a key");
    EXPECT_EQ(std::u16string(gMessagePopupText), u"press a key");
    // Messages are dispatched on both sides of the wait for input, and the pop-up is still up
    // during the second dispatch.
    const std::vector<Action> expected = {{UiDisplay_e::ClearNotice, 0},   {UiDisplay_e::ShowMessagePopup, 0},
                                          {UiDisplay_e::RedrawAll, 0},     {UiDisplay_e::DispatchMessages, 0},
                                          {UiDisplay_e::WaitForInput, 0},  {UiDisplay_e::DispatchMessages, 0},
                                          {UiDisplay_e::MarkMapRedraw, 0}, {UiDisplay_e::HideMessagePopup, 0},
                                          {UiDisplay_e::RedrawAll, 0}};
    EXPECT_EQ(Screen_s::actions, expected);
    EXPECT_TRUE(Screen_s::pumps.empty());
}

TEST_F(PopupTest, TheExitExceptionFromThePumpEndsTheWait) {
    gCombatScreenOpen = 1;
    gPrefs.words[kPrefCombatMessageDelay] = 1000;
    // The clock starts at 10000 and the full hold would end at 11100. The first pump past 10500
    // throws, so a time below 10510 shows that the wait did not go on. The thrown literal decays
    // to const char*, the type which EXPECT_THROW must name.
    gPumpHook = [](int) {
        if (SysNowMs() > 10500) throw "Exit Exception";
    };
    EXPECT_THROW(ShowCombatMessage(1, u"interrupted"), const char*);
    EXPECT_LT(SysNowMs(), 10510);
}

TEST_F(PopupTest, WithoutHooksEverythingRunsHeadless) {
    gDisplayHook = nullptr;
    gPumpHook = nullptr;
    gCombatScreenOpen = 1;
    gPrefs.words[kPrefCombatMessageDelay] = 300;
    const int64_t start = SysNowMs();
    ShowCombatMessage(1, u"headless");
    ShowTimedMessage(u"headless");
    ShowMessageAndWait(u"headless");
    // The combat message takes 300 + 100, the timed message 2000, and the waiting form nothing,
    // since without a display hook there is no input to wait for.
    EXPECT_EQ(SysNowMs(), start + 400 + 2000);
}

} // namespace
