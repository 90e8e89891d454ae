// The combat screen in the started program on the sample data, used as a
// person uses it: an input script selects a stack and attacks an enemy hex
// with Shift+right-click, and the screen shows the battle in place of the
// command bar while it is fought, closes after its close delay, stays on
// Pause and leaves on Exit; F11 shows the battle sites, the pointer over a
// battle hex gives its summary, a click opens the review with "1 of N" and
// its arrows, and "Show Details" the statistics with their tabs. The game
// takes a screenshot of each step (left in shots/ of the test folder). And
// a battle fought with the screen shown leaves the same battle record as
// the same battle fought headless. Run headless and, under the CTest entry
// xvfb.CombatScreen, in a real window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/element_list.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/battle/combat_window.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/stack_orders.h"
#include "panels/screens/battle_statistics_panel.h"
#include "panels/screens/combat_screen.h"
#include "platform/sys/clock.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/shell_hooks.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"

namespace {

struct Hex_s {
    int x = 0, y = 0;
};

struct Front_s {
    Hex_s own, enemy;
    int unit = 0;
};

class CombatScreenView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }
    void TearDown() override {
        gDebugMode = false;
        SampleGameView_c::TearDown();
    }

    static Hex_s PixelOf(Hex_s h) {
        const ViewPoint_s p = HexOnScreen(h.x, h.y);
        return {p.x, p.y};
    }
    static std::string At(const char* op, Hex_s p) { return ScriptStep(op, p.x, p.y); }
    // The pointer to a point of the combat screen (its left edge is the
    // layout area's) and a click there.
    static std::string ClickOnScreen(int x, int y) { return PointAndClick(x + gUiLayoutOffsetX, y, 2); }
    // An own single-unit stack next to an enemy hex it may attack (another
    // hex than past, when given).
    static Front_s FindFront(Hex_s past = {}) {
        const int side = gGameState.playerSide;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0 || u.hq > 0 || !IsCombatUnit(id)) continue;
            if (ListUnitsInHex(u.x, u.y, UnitListFilter::kSideToMove) != 1) continue;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny)) continue;
                if (ListUnitsInHex(nx, ny, UnitListFilter::kOtherSide) == 0 ||
                    ListUnitsInHex(nx, ny, UnitListFilter::kSideToMove) > 0)
                    continue;
                if (nx == past.x && ny == past.y) continue;
                SelectStackInHex(u.x, u.y);
                if (!CanSelectedStackAttackHex(nx, ny)) continue;
                gGameState.selection = UnitList_s{};
                return {{u.x, u.y}, {nx, ny}, id};
            }
        }
        gGameState.selection = UnitList_s{};
        return {};
    }

    // The texts of the combat screen as it was built last.
    static std::vector<std::u16string> CombatTexts() {
        std::vector<std::u16string> out;
        EngGuiInfo_s* screen = gGuiData.Find(kScreenCombat);
        if (screen == nullptr || screen->list == nullptr) return out;
        const EngElementList_c& list = *screen->list;
        for (int i = 0; i < list.count; ++i)
            for (const EngElementPart_s& part : list.elements[i].parts)
                if (part.HasText()) out.emplace_back(part.Text());
        return out;
    }

    // Shots that note whether the combat screen was up when each was taken,
    // and how long the hold it was in had still to run: the map under a
    // closed screen can differ from an earlier shot of it by as much as the
    // screen would (a moved view, a selection), so the pixels alone do not
    // tell.
    struct AtShot_s {
        bool up = false;
        int64_t holdLeftMs = 0;
    };
    std::function<bool(const std::string&)> NotingScreen() {
        return [this](const std::string& path) {
            atShot[path] = {ScreenShown(kScreenCombat), gMessageDeadline - SysNowMs()};
            return SaveShot(path);
        };
    }
    AtShot_s Noted(const std::string& shot) const {
        const auto it = atShot.find("shots/" + shot + ".png");
        EXPECT_NE(it, atShot.end()) << shot << " was not taken";
        return it != atShot.end() ? it->second : AtShot_s{};
    }
    bool UpAt(const std::string& shot) const { return Noted(shot).up; }
    std::map<std::string, AtShot_s> atShot;

    static int BattlesAt(Hex_s h) {
        int n = 0;
        for (int b = 1; b < kMaxBattles; ++b)
            n += gBattles[b].x == h.x && gBattles[b].y == h.y && gBattles[b].attackerSide > 0;
        return n;
    }

    // Select the stack and attack the enemy hex with Shift+right-click, as a
    // person does; the battle runs inside the click.
    std::string AttackScript(const Front_s& f) {
        const Hex_s own = PixelOf(f.own), enemy = PixelOf(f.enemy);
        return At("move", own) + "wait 3\n" + At("click", own) + "wait 10\n" + At("move", enemy) +
               "wait 3\nshift down\nwait 2\n" + At("rclick", enemy);
    }
};

TEST_F(CombatScreenView, TheLiveScreenShowsTheBattleClosesAfterItsDelayAndPausesAndExits) {
    const std::string start = Data().File("combat_start.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(start).c_str()));
    const Front_s f = FindFront();
    ASSERT_GT(f.unit, 0) << "the sample scenario has a stack next to an enemy hex";
    RunStage("wait 5\n");
    CenterMapOnHex(f.own.x, f.own.y);
    RunStage("wait 5\nshot combat_0_map\n");

    // The battle: messages of levels 1 and 2 held 400 ms each, the screen
    // held 1500 ms after the result.
    gPrefs.words[kPrefMessageLevel] = 2;
    gPrefs.words[kPrefCombatMessageDelay] = 400;
    gPrefs.words[kPrefCombatCloseDelay] = 1500;
    const int before = BattlesAt(f.enemy);
    RunStage(AttackScript(f) + "waitms 250\nshot combat_1_live\nshift up\n", "400", NotingScreen());
    EXPECT_TRUE(UpAt("combat_1_live")) << "shown while the battle is fought";
    EXPECT_EQ(BattlesAt(f.enemy), before + 1) << "the battle was fought";
    EXPECT_FALSE(ScreenShown(kScreenCombat)) << "closed after the close delay";
    EXPECT_TRUE(ScreenShown(kScreenCommandBar)) << "the command bar is back";
    EXPECT_EQ(gCombatScreenOpen, 0);
    const int W = gScreenWidth;
    const int x0 = gUiLayoutOffsetX;
    // The screen covers the top 281 pixels over the map and its bar.
    EXPECT_GT(ShotsDiffer("combat_0_map", "combat_1_live", x0, 0, x0 + 1024, 270), 20000);
    EXPECT_GT(DrawnPercent("combat_1_live", 0, 400, W - 220, gScreenHeight), 90) << "the map below stays";
    RunStage("wait 10\nshot combat_2_closed\n");
    EXPECT_LT(ShotsDiffer("combat_0_map", "combat_2_closed", x0 + 283, 150, x0 + 740, 270), 2000)
        << "the screen has gone again";

    // Pause: the same battle again, paused in its first message; it is held
    // well past its close delay, until Exit.
    SeedAllRandom(kSeed);
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    CenterMapOnHex(f.own.x, f.own.y);
    RunStage("wait 5\n");
    RunStage(AttackScript(f) + "waitms 150\nshift up\n" + ClickOnScreen(310, 255) +
                 "waitms 6000\nshot combat_3_paused\n" + ClickOnScreen(705, 255) +
                 "wait 10\nshot combat_4_exited\n",
             "1500", NotingScreen());
    EXPECT_TRUE(UpAt("combat_3_paused")) << "Pause holds the screen 6 s into the battle";
    EXPECT_FALSE(UpAt("combat_4_exited"));
    EXPECT_FALSE(ScreenShown(kScreenCombat)) << "Exit left the screen";
    EXPECT_TRUE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gCombatScreenOpen, 0);
    EXPECT_EQ(gMessageDeadline, 0) << "Exit ended the hold";
    EXPECT_GT(ShotsDiffer("combat_0_map", "combat_3_paused", x0, 0, x0 + 1024, 270), 20000)
        << "still shown 6 s into a battle whose messages and close delay take far less";
    EXPECT_GT(ShotsDiffer("combat_0_map", "combat_3_paused", x0 + 283, 150, x0 + 740, 270), 20000)
        << "the screen's middle, not the map, in the paused shot";
    EXPECT_LT(ShotsDiffer("combat_0_map", "combat_4_exited", x0 + 283, 150, x0 + 740, 270), 2000);
    EXPECT_EQ(BattlesAt(f.enemy), before + 1) << "the battle finished after Exit";
}

// The battle sites: F11, the pointer over the hex, the summary; a click
// opens the review of the hex's first battle, '>' the next, Show Details
// the statistics with their tabs.
TEST_F(CombatScreenView, BattleSitesSummaryReviewAndDetails) {
    const Front_s f = FindFront();
    ASSERT_GT(f.unit, 0);
    // A battle fought by the rules with no screen, and an air mission over
    // the same hex, so that the hex has two battles to step through.
    gPrefs.words[kPrefMessageLevel] = 0;
    SelectStackInHex(f.own.x, f.own.y);
    ASSERT_TRUE(OrderDeliberateAttack(f.enemy.x, f.enemy.y));
    int ground = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        if (gBattles[b].x == f.enemy.x && gBattles[b].y == f.enemy.y) ground = b;
    ASSERT_GT(ground, 0);
    const Battle_s& fought = gBattles[ground];
    if (fought.result >= kBattleRetreated && fought.result <= kBattleRouted) {
        EXPECT_GT(fought.defenderFate[0][0], 0) << "the defender's fate names its recorded entry";
    }
    int air = 0;
    for (int b = 1; b < kMaxBattles && air == 0; ++b)
        if (gBattles[b].x <= 0) air = b;
    ASSERT_GT(air, 0);
    gBattles[air] = Battle_s{};
    gBattles[air].x = f.enemy.x;
    gBattles[air].y = f.enemy.y;
    gBattles[air].attackerSide = 2;
    gBattles[air].result = 9; // ground forces were BOMBED
    gBattles[air].turn = gBattles[ground].turn;
    gBattles[air].year = gBattles[ground].year;
    gBattles[air].month = gBattles[ground].month;
    gBattles[air].day = gBattles[ground].day;
    gBattles[air].terrain = gBattles[ground].terrain;
    gDebugMode = true; // the statistics' debug pages
    // Nothing selected, no element icons: the hover text shows the summary.
    gGameState.selection = UnitList_s{};
    ClearMapPanelFlags();
    gUiSelHexX = gUiSelHexY = 0;
    gPrefs.words[kPrefElementIcons] = 0;
    gPrefs.words[kPrefHexPopupDelay] = 100; // the hover text shows 100 ms after the pointer rests

    RunStage("wait 5\n");
    CenterMapOnHex(f.own.x, f.own.y);
    const Hex_s enemy = PixelOf(f.enemy);
    RunStage("wait 5\nkey f11\nwait 5\n" + At("move", enemy) + "wait 5\n" + At("move", enemy) +
             "waitms 400\nwait 5\nshot combat_5_sites\n");
    EXPECT_EQ(gGameState.mapMode, kMapModeBattleSites);
    const std::u16string summary = gUiTipText2;
    EXPECT_NE(summary.find(u"Battle  1  of  2"), std::u16string::npos) << EngUtf16ToUtf8(summary);
    EXPECT_NE(summary.find(u"Forces Attacking:"), std::u16string::npos);
    EXPECT_NE(summary.find(u"Losses:"), std::u16string::npos);
    RunStage("key .\nwaitms 300\nwait 5\nshot combat_5b_sites_next\n");
    EXPECT_NE(gUiTipText2.find(u"Battle  2  of  2"), std::u16string::npos) << EngUtf16ToUtf8(gUiTipText2);
    EXPECT_NE(gUiTipText2.find(u"ground forces were BOMBED"), std::u16string::npos);

    // A click opens the hex's first battle for review.
    RunStage(At("click", enemy) + "wait 10\nshot combat_6_review\n");
    ASSERT_TRUE(ScreenShown(kScreenCombat));
    EXPECT_EQ(gUiCombatReview, 1);
    EXPECT_EQ(gCurrentBattle, ground);
    EXPECT_EQ(gUiHexBattleIndex, 0);
    const int x0 = gUiLayoutOffsetX;
    EXPECT_GT(ShotsDiffer("combat_5_sites", "combat_6_review", x0, 0, x0 + 1024, 270), 20000);

    // '>' to the air mission and '<' back.
    RunStage(ClickOnScreen(372, 14) + "wait 10\nshot combat_7_next\n");
    EXPECT_EQ(gCurrentBattle, air);
    RunStage(ClickOnScreen(292, 14) + "wait 10\n");
    EXPECT_EQ(gCurrentBattle, ground);

    // Show Details: the screen grows to 746 pixels with the statistics;
    // the tabs lead to the debug pages.
    RunStage(ClickOnScreen(305, 255) + "wait 10\nshot combat_8_details\n");
    EXPECT_EQ(gUiCombatStatsShown, 1);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EngGetWindowRect(EngWindowIndex(kScreenCombat), &wx, &wy, &ww, &wh);
    EXPECT_EQ(wh, kCombatScreenDetailsHeight);
    EXPECT_EQ(gUiBattleStatsPage, 0);
    RunStage(ClickOnScreen(150, 298) + "wait 10\nshot combat_9_losses\n");
    EXPECT_EQ(gUiBattleStatsPage, 1);
    RunStage(ClickOnScreen(260, 298) + "wait 10\nshot combat_10_score\n");
    EXPECT_EQ(gUiBattleStatsPage, 2);

    // Hide Details, then Exit: the map and its bar again.
    RunStage(ClickOnScreen(305, 255) + "wait 10\n");
    EXPECT_EQ(gUiCombatStatsShown, 0);
    EngGetWindowRect(EngWindowIndex(kScreenCombat), &wx, &wy, &ww, &wh);
    EXPECT_EQ(wh, kCombatScreenHeight);
    RunStage(ClickOnScreen(705, 255) + "wait 10\nshot combat_11_exit\n");
    EXPECT_FALSE(ScreenShown(kScreenCombat));
    EXPECT_TRUE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gUiCombatReview, 0);
    EXPECT_EQ(gUiBattleStatsPage, 0);
}

// The same battle fought with the combat screen shown (every message level,
// each message held) and fought headless (no screen hooks at all) leaves
// byte-identical battle and statistics records.
TEST_F(CombatScreenView, ABattleShownAndTheSameBattleHeadlessLeaveTheSameRecords) {
    const std::string start = Data().File("same_start.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(start).c_str()));
    const Front_s f = FindFront();
    ASSERT_GT(f.unit, 0);
    RunStage("wait 5\n");

    auto fight = [&](bool shown, Battle_s& battle, BattleElemStats_s& stats, int& messages) {
        SeedAllRandom(kSeed);
        EXPECT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
        gPrefs.words[kPrefMessageLevel] = 7;
        gPrefs.words[kPrefCombatMessageDelay] = 0;
        gPrefs.words[kPrefCombatCloseDelay] = 0;
        const UiDisplayHook display = gDisplayHook;
        const UiScreenShownHook screenShown = gScreenShownHook;
        const StartScreenHooks_s screens = gStartScreenHooks;
        static UiPumpHook gPump = nullptr;
        static int gPumpsWhileUp = 0;
        gPump = gPumpHook;
        gPumpsWhileUp = 0;
        if (shown) {
            // Count the passes of the pump while the screen shows the battle.
            gPumpHook = [](int flag) {
                if (gCombatScreenOpen != 0 && ScreenShown(kScreenCombat)) ++gPumpsWhileUp;
                gPump(flag);
            };
        } else {
            gDisplayHook = nullptr;
            gScreenShownHook = nullptr;
            gStartScreenHooks = StartScreenHooks_s{};
            gPumpHook = nullptr;
        }
        SelectStackInHex(f.own.x, f.own.y);
        const bool fought = OrderDeliberateAttack(f.enemy.x, f.enemy.y);
        gDisplayHook = display;
        gScreenShownHook = screenShown;
        gStartScreenHooks = screens;
        gPumpHook = gPump;
        messages = gPumpsWhileUp;
        EXPECT_TRUE(fought);
        int id = 0;
        for (int b = 1; b < kMaxBattles; ++b)
            if (gBattles[b].x == f.enemy.x && gBattles[b].y == f.enemy.y) id = b;
        EXPECT_GT(id, 0);
        battle = gBattles[id];
        stats = gBattleStats[id];
    };
    static Battle_s shownBattle{}, headlessBattle{};
    static BattleElemStats_s shownStats{}, headlessStats{};
    int shownOpen = 0, headlessOpen = 0;
    fight(true, shownBattle, shownStats, shownOpen);
    fight(false, headlessBattle, headlessStats, headlessOpen);
    EXPECT_GT(shownOpen, 5) << "the screen showed the battle's messages";
    EXPECT_EQ(headlessOpen, 0) << "no screen headless";
    EXPECT_GT(shownBattle.axisUnits[0].obType + shownBattle.sovietUnits[0].obType, 0)
        << "the participants were recorded";
    const auto* a = reinterpret_cast<const uint8_t*>(&shownBattle);
    const auto* b = reinterpret_cast<const uint8_t*>(&headlessBattle);
    size_t first = sizeof(Battle_s);
    for (size_t i = 0; i < sizeof(Battle_s) && first == sizeof(Battle_s); ++i)
        if (a[i] != b[i]) first = i;
    EXPECT_EQ(first, sizeof(Battle_s)) << "the battle records differ first at byte " << first;
    EXPECT_EQ(std::memcmp(&shownStats, &headlessStats, sizeof(BattleElemStats_s)), 0);
}

// The live view records into a copy of the battle record of its own while
// the battle runs. The same battle fought again after a reload is a new
// fight: from its first message on the view shows that fight's values, not
// those the fight before it left in the copy.
TEST_F(CombatScreenView, TheSameBattleFoughtAgainAfterAReloadShowsItsOwnValues) {
    const std::string start = Data().File("again_start.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(start).c_str()));
    const Front_s f = FindFront();
    ASSERT_GT(f.unit, 0);
    const Front_s other = FindFront(f.enemy);
    ASSERT_GT(other.unit, 0) << "the sample scenario has a second battle to fight";
    RunStage("wait 5\n");

    // The screen's texts at the first message of a battle fought from the
    // start save, the attacking unit at half its morale when weakened.
    auto fight = [&](const Front_s& at, bool weakened) {
        SeedAllRandom(kSeed);
        EXPECT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
        gPrefs.words[kPrefMessageLevel] = 7;
        gPrefs.words[kPrefCombatMessageDelay] = 0;
        gPrefs.words[kPrefCombatCloseDelay] = 0;
        if (weakened) gUnits[at.unit].morale = int16_t(gUnits[at.unit].morale / 2);
        static UiPumpHook gPump = nullptr;
        static std::vector<std::u16string> gFirst;
        gPump = gPumpHook;
        gFirst.clear();
        gPumpHook = [](int flag) {
            if (gFirst.empty() && gCombatScreenOpen != 0 && ScreenShown(kScreenCombat)) {
                gFirst = CombatTexts();
                // Only the first message is compared: the battle's other
                // thousand are fought without redrawing the screen for each.
                gPrefs.words[kPrefMessageLevel] = 0;
            }
            gPump(flag);
        };
        SelectStackInHex(at.own.x, at.own.y);
        EXPECT_TRUE(OrderDeliberateAttack(at.enemy.x, at.enemy.y));
        gPumpHook = gPump;
        return gFirst;
    };
    auto joined = [](const std::vector<std::u16string>& texts) {
        std::string out;
        for (const std::u16string& t : texts)
            out += EngUtf16ToUtf8(t) + " | ";
        return out;
    };
    // Another battle first, so that nothing of this one is left over.
    ASSERT_FALSE(fight(other, false).empty()) << "the screen showed the other battle";
    const std::vector<std::u16string> weak = fight(f, true);
    ASSERT_FALSE(weak.empty()) << "the screen showed the battle";
    const std::vector<std::u16string> strong = fight(f, false);
    ASSERT_NE(joined(strong), joined(weak)) << "the attacker's morale shows in its value";
    // The weakened fight again, right after the strong one at the same hex,
    // turn and battle slot.
    const std::vector<std::u16string> again = fight(f, true);
    EXPECT_EQ(joined(again), joined(weak)) << "the strong fight's values were left in the live view";
}

// The map's keys over the combat screen: 0 while a battle's result is held
// on the screen closes it at once (and no more messages show), Esc closes a
// battle under review; the map and its bar come back either time.
TEST_F(CombatScreenView, DigitZeroAndEscCloseTheScreen) {
    const Front_s f = FindFront();
    ASSERT_GT(f.unit, 0);
    RunStage("wait 5\n");
    CenterMapOnHex(f.own.x, f.own.y);
    RunStage("wait 5\nshot combat_keys_0_map\n");
    // The result would be held for a minute.
    gPrefs.words[kPrefMessageLevel] = 2;
    gPrefs.words[kPrefCombatMessageDelay] = 200;
    gPrefs.words[kPrefCombatCloseDelay] = 60000;
    const int before = BattlesAt(f.enemy);
    RunStage(AttackScript(f) +
                 "waitms 150\nshift up\nwaitms 30000\nshot combat_keys_1_held\nkey 0\nwait 10\n" +
                 "shot combat_keys_2_zero\n",
             "400", NotingScreen());
    EXPECT_TRUE(UpAt("combat_keys_1_held"));
    EXPECT_GT(Noted("combat_keys_1_held").holdLeftMs, 10000)
        << "30 s on, the battle is over and its result held for the close delay (a message is held far less)";
    EXPECT_FALSE(UpAt("combat_keys_2_zero"));
    EXPECT_EQ(BattlesAt(f.enemy), before + 1) << "the battle was fought to its end";
    EXPECT_FALSE(ScreenShown(kScreenCombat)) << "0 closed the screen";
    EXPECT_TRUE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 0);
    EXPECT_EQ(gMessageDeadline, 0) << "the hold ended";
    const int x0 = gUiLayoutOffsetX;
    EXPECT_GT(ShotsDiffer("combat_keys_0_map", "combat_keys_1_held", x0, 0, x0 + 1024, 270), 20000)
        << "the screen held the battle";
    EXPECT_LT(ShotsDiffer("combat_keys_0_map", "combat_keys_2_zero", x0 + 283, 150, x0 + 740, 270), 2000)
        << "and went with 0";

    // The battle under review, left with Esc.
    int battle = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        if (gBattles[b].x == f.enemy.x && gBattles[b].y == f.enemy.y && gBattles[b].attackerSide > 0)
            battle = b;
    ASSERT_GT(battle, 0);
    gUiCombatReview = 1;
    gCurrentBattle = battle;
    OpenCombatWindow();
    RunStage("wait 10\nshot combat_keys_3_review\nkey esc\nwait 10\nshot combat_keys_4_esc\n");
    EXPECT_FALSE(ScreenShown(kScreenCombat)) << "Esc closed the review";
    EXPECT_TRUE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gUiCombatReview, 0);
    EXPECT_GT(ShotsDiffer("combat_keys_0_map", "combat_keys_3_review", x0, 0, x0 + 1024, 270), 20000);
    EXPECT_LT(ShotsDiffer("combat_keys_0_map", "combat_keys_4_esc", x0 + 283, 150, x0 + 740, 270), 2000);
}

} // namespace
