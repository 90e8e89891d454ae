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
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_path.h"
#include "engine/input.h"
#include "engine/screen_keys.h"
#include "engine/utf.h"
#include "engine/window_device.h"
#include "engine/windows.h"
#include "ground/combat/battle_predicates.h"
#include "ground/move/stack_orders.h"
#include "panels/install_panels.h"
#include "panels/screens/battle_statistics_panel.h"
#include "panels/screens/combat_screen.h"
#include "platform/script_player.h"
#include "platform/sys/files.h"
#include "shell/art/art_loading.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/shell_hooks.h"
#include "shell/startup.h"
#include "state/files/random_streams.h"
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
#include "tests/support/temp_dir.h"
#include "tools/art/art_generator.h"
#include "tools/sample_data.h"

namespace {

TempDir_c* gCombatDir = nullptr;

struct Hex_s {
    int x = 0, y = 0;
};

struct Front_s {
    Hex_s own, enemy;
    int unit = 0;
};

class CombatScreenView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gCombatDir = new TempDir_c;
        std::string error;
        ASSERT_TRUE(WriteSampleDataSet(gCombatDir->Path(), kDefaultSampleSeed, error)) << error;
        ASSERT_TRUE(WriteSampleArt(gCombatDir->Path(), kDefaultSampleSeed, error)) << error;
    }
    static void TearDownTestSuite() {
        delete gCombatDir;
        gCombatDir = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(gCombatDir, nullptr);
        InstallPanels();
        options.dataDir = gCombatDir->Path();
        options.noVideo = true;
        options.fast = true;
        ResetArtLoading();
        ASSERT_TRUE(StartUp(options));
        started = true;
        gPrefs.words[kPrefScrollStep] = 100;
        gPrefs.words[kPrefHexPopupDelay] = 0;
        gPrefs.words[kPrefMouseoverDelay] = 0;
        gInput.pointerX = gInput.rawX = 400;
        gInput.pointerY = gInput.rawY = 450;
        SetFixedRandomSeed(true, kSeed);
        ScenarioListScreen();
        OnFileEntry(kFileEntryFirstId);
        OnLoadButton(kFileLoadId);
        ASSERT_GT(gUnitCount, 1);
    }
    void TearDown() override {
        SdlSetScriptPlayer(nullptr);
        unsetenv("ORVANE_QUIT_AFTER_FRAMES");
        gUiSelHexX = gUiSelHexY = 0;
        gDebugMode = false;
        ClearMapPanelFlags();
        SetFixedRandomSeed(false);
        if (started) ShutDown();
        gDataBase[0] = 0;
    }

    static constexpr uint32_t kSeed = 7;

    void RunStage(const std::string& text, const char* frames = "150") {
        std::vector<ScriptCommand_s> commands;
        std::string error;
        ASSERT_TRUE(ParseInputScript(text, commands, error)) << error;
        ASSERT_TRUE(SysMakeDirs("shots"));
        script = ScriptPlayer_c{};
        script.SetCommands(commands);
        script.SetShots("shots", [](const std::string& path) {
            EngDevice_c* device = EngGetDevice();
            return device != nullptr && device->SaveBackBufferPng(path);
        });
        SdlSetScriptPlayer(&script);
        setenv("ORVANE_QUIT_AFTER_FRAMES", frames, 1);
        gAppRunning = 1;
        RunMainLoop();
        gAppRunning = 1;
        SdlSetScriptPlayer(nullptr);
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(script.Errors().empty()) << script.Errors();
    }

    static Hex_s PixelOf(Hex_s h) {
        int sx = 0, sy = 0;
        UnitHexToScreen(0, &sx, &sy, h.x, h.y);
        const int pitch = gMapGeometry.zoomedCellWidth;
        long long tx = 0, ty = 0, n = 0;
        for (int py = sy - pitch; py < sy + 2 * pitch; ++py)
            for (int px = sx - pitch; px < sx + 2 * pitch; ++px) {
                int hx = 0, hy = 0;
                ScreenToHex(px, py, &hx, &hy);
                if (hx == h.x && hy == h.y) tx += px, ty += py, ++n;
            }
        if (n == 0) return {sx, sy + kMapBandHeight};
        return {int(tx / n), int(ty / n) + kMapBandHeight};
    }

    static std::string At(const char* op, Hex_s p) {
        return std::string(op) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
    // A point of the combat screen (its left edge is the layout area's).
    static std::string OnScreen(const char* op, int x, int y) {
        return std::string(op) + " " + std::to_string(x + gUiLayoutOffsetX) + " " + std::to_string(y) + "\n";
    }

    static std::vector<uint32_t> ReadShot(const std::string& shot) {
        std::vector<uint32_t> px;
        SDL_Surface* read = IMG_Load(("shots/" + shot + ".png").c_str());
        if (read == nullptr) {
            ADD_FAILURE() << "cannot read the shot " << shot;
            return px;
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(read);
        if (argb == nullptr) return px;
        px.resize(size_t(argb->w) * size_t(argb->h));
        for (int y = 0; y < argb->h; ++y)
            std::memcpy(&px[size_t(y) * size_t(argb->w)],
                        static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                        size_t(argb->w) * 4);
        SDL_FreeSurface(argb);
        return px;
    }

    // Pixels that differ between two shots inside a box of the screen.
    static int Differ(const std::string& a, const std::string& b, int x0, int y0, int x1, int y1) {
        const std::vector<uint32_t> pa = ReadShot(a), pb = ReadShot(b);
        if (pa.size() != pb.size() || pa.empty()) return -1;
        const int w = gScreenWidth;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pa[size_t(y) * size_t(w) + size_t(x)] != pb[size_t(y) * size_t(w) + size_t(x)];
        return n;
    }

    // The share (in percent) of a box's pixels that are not black.
    static int DrawnPercent(const std::string& shot, int x0, int y0, int x1, int y1) {
        const std::vector<uint32_t> p = ReadShot(shot);
        if (p.empty()) return -1;
        long long drawn = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                drawn += (p[size_t(y) * size_t(gScreenWidth) + size_t(x)] & 0xFFFFFFu) != 0;
        return all > 0 ? int(drawn * 100 / all) : -1;
    }

    static bool Shown(char key) {
        return EngWindowPriorityByKey(key) > 0;
    }

    // An own single-unit stack next to an enemy hex it may attack.
    static Front_s FindFront() {
        const int side = gGameState.playerSide;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0 || u.hq > 0 || !IsCombatUnit(id)) continue;
            if (ListUnitsInHex(u.x, u.y, 1) != 1) continue;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny)) continue;
                if (ListUnitsInHex(nx, ny, 2) == 0 || ListUnitsInHex(nx, ny, 1) > 0) continue;
                SelectStackInHex(u.x, u.y);
                if (!CanSelectedStackAttackHex(nx, ny)) continue;
                gGameState.selection = UnitList_s{};
                return {{u.x, u.y}, {nx, ny}, id};
            }
        }
        gGameState.selection = UnitList_s{};
        return {};
    }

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

    StartupOptions_s options;
    ScriptPlayer_c script;
    bool started = false;
};

TEST_F(CombatScreenView, TheLiveScreenShowsTheBattleClosesAfterItsDelayAndPausesAndExits) {
    const std::string start = gCombatDir->File("combat_start.sav");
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
    RunStage(AttackScript(f) + "waitms 250\nshot combat_1_live\nshift up\n", "400");
    EXPECT_EQ(BattlesAt(f.enemy), before + 1) << "the battle was fought";
    EXPECT_FALSE(Shown(kScreenCombat)) << "closed after the close delay";
    EXPECT_TRUE(Shown(kScreenCommandBar)) << "the command bar is back";
    EXPECT_EQ(gCombatScreenOpen, 0);
    const int W = gScreenWidth;
    const int x0 = gUiLayoutOffsetX;
    // The screen covers the top 281 pixels over the map and its bar.
    EXPECT_GT(Differ("combat_0_map", "combat_1_live", x0, 0, x0 + 1024, 270), 20000);
    EXPECT_GT(DrawnPercent("combat_1_live", 0, 400, W - 220, gScreenHeight), 90) << "the map below stays";
    RunStage("wait 10\nshot combat_2_closed\n");
    EXPECT_LT(Differ("combat_0_map", "combat_2_closed", x0 + 283, 150, x0 + 740, 270), 2000)
        << "the screen has gone again";

    // Pause: the same battle again, paused in its first message; it is held
    // well past its close delay, until Exit.
    SeedAllRandom(kSeed);
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    CenterMapOnHex(f.own.x, f.own.y);
    RunStage("wait 5\n");
    RunStage(AttackScript(f) + "waitms 150\nshift up\n" + OnScreen("move", 310, 255) + "wait 2\n" +
                 OnScreen("click", 310, 255) + "waitms 6000\nshot combat_3_paused\n" + OnScreen("move", 705, 255) +
                 "wait 2\n" + OnScreen("click", 705, 255) + "wait 10\nshot combat_4_exited\n",
             "1500");
    EXPECT_FALSE(Shown(kScreenCombat)) << "Exit left the screen";
    EXPECT_TRUE(Shown(kScreenCommandBar));
    EXPECT_EQ(gCombatScreenOpen, 0);
    EXPECT_EQ(gMessageDeadline, 0) << "Exit ended the hold";
    EXPECT_GT(Differ("combat_0_map", "combat_3_paused", x0, 0, x0 + 1024, 270), 20000)
        << "still shown 6 s into a battle whose messages and close delay take far less";
    EXPECT_LT(Differ("combat_0_map", "combat_4_exited", x0 + 283, 150, x0 + 740, 270), 2000);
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
    ASSERT_TRUE(Shown(kScreenCombat));
    EXPECT_EQ(gUiCombatReview, 1);
    EXPECT_EQ(gCurrentBattle, ground);
    EXPECT_EQ(gUiHexBattleIndex, 0);
    const int x0 = gUiLayoutOffsetX;
    EXPECT_GT(Differ("combat_5_sites", "combat_6_review", x0, 0, x0 + 1024, 270), 20000);

    // '>' to the air mission and '<' back.
    RunStage(OnScreen("move", 372, 14) + "wait 2\n" + OnScreen("click", 372, 14) + "wait 10\nshot combat_7_next\n");
    EXPECT_EQ(gCurrentBattle, air);
    RunStage(OnScreen("move", 292, 14) + "wait 2\n" + OnScreen("click", 292, 14) + "wait 10\n");
    EXPECT_EQ(gCurrentBattle, ground);

    // Show Details: the screen grows to 746 pixels with the statistics;
    // the tabs lead to the debug pages.
    RunStage(OnScreen("move", 305, 255) + "wait 2\n" + OnScreen("click", 305, 255) +
             "wait 10\nshot combat_8_details\n");
    EXPECT_EQ(gUiCombatStatsShown, 1);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EngGetWindowRect(EngWindowIndex(kScreenCombat), &wx, &wy, &ww, &wh);
    EXPECT_EQ(wh, kCombatScreenDetailsHeight);
    EXPECT_EQ(gUiBattleStatsPage, 0);
    RunStage(OnScreen("move", 150, 298) + "wait 2\n" + OnScreen("click", 150, 298) +
             "wait 10\nshot combat_9_losses\n");
    EXPECT_EQ(gUiBattleStatsPage, 1);
    RunStage(OnScreen("move", 260, 298) + "wait 2\n" + OnScreen("click", 260, 298) +
             "wait 10\nshot combat_10_score\n");
    EXPECT_EQ(gUiBattleStatsPage, 2);

    // Hide Details, then Exit: the map and its bar again.
    RunStage(OnScreen("move", 305, 255) + "wait 2\n" + OnScreen("click", 305, 255) + "wait 10\n");
    EXPECT_EQ(gUiCombatStatsShown, 0);
    EngGetWindowRect(EngWindowIndex(kScreenCombat), &wx, &wy, &ww, &wh);
    EXPECT_EQ(wh, kCombatScreenHeight);
    RunStage(OnScreen("move", 705, 255) + "wait 2\n" + OnScreen("click", 705, 255) +
             "wait 10\nshot combat_11_exit\n");
    EXPECT_FALSE(Shown(kScreenCombat));
    EXPECT_TRUE(Shown(kScreenCommandBar));
    EXPECT_EQ(gUiCombatReview, 0);
    EXPECT_EQ(gUiBattleStatsPage, 0);
}

// The same battle fought with the combat screen shown (every message level,
// each message held) and fought headless (no screen hooks at all) leaves
// byte-identical battle and statistics records.
TEST_F(CombatScreenView, ABattleShownAndTheSameBattleHeadlessLeaveTheSameRecords) {
    const std::string start = gCombatDir->File("same_start.sav");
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
                if (gCombatScreenOpen != 0 && Shown(kScreenCombat)) ++gPumpsWhileUp;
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

} // namespace
