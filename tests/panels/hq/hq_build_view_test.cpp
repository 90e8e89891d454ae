// The HQ panels in the started program on the sample scenarios, used as a
// person uses them: the Axis player changes a division's HQ and a support
// unit's from "HHQ:", assigns support units to a division and replaces a
// corps commander by a too-junior leader; the Soviet player (the Axis side
// played by the computer) forms units with Shift+B beside a Soviet town in
// both scenarios and forms support units with ASSIGN / FORM. Each step is
// clicked or typed through an input script, and the game takes a shot of
// it (left in shots/ of the test folder for a person to look at).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/command/hq_changes.h"
#include "forces/leaders/leader_costs.h"
#include "forces/leaders/rank_titles.h"
#include "panels/hq/build_unit_panel.h"
#include "panels/hq/leader_panel.h"
#include "panels/hq/new_hq_panel.h"
#include "panels/hq/support_units_panel.h"
#include "panels/install_panels.h"
#include "panels/unit/unit_commands.h"
#include "panels/screens/loss_screen.h"
#include "platform/script_player.h"
#include "platform/sys/files.h"
#include "shell/art/art_loading.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/startup.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"

namespace {
namespace hq_build_view {

// The scenario list's entries: the border battles first, then the winter.
constexpr int kBorderEntry = 0, kWinterEntry = 1;

class HqBuildView : public SampleGameView_c {
  protected:
    // Starts the program with the given sides played by the computer and
    // loads a scenario from the scenario list, as StartSampleGame does.
    void StartScenario(int entry, const char* computerSides) {
        options.computerSides = computerSides;
        InstallPanels();
        ResetArtLoading();
        ASSERT_TRUE(StartUp(options));
        started = true;
        gPrefs.words[kPrefScrollStep] = 100;
        gPrefs.words[kPrefHexPopupDelay] = 0;
        gPrefs.words[kPrefMouseoverDelay] = 0;
        // Timed messages held for a tenth of a second: a shot two frames
        // after a click catches one, a shot a hundred frames on the screen
        // after it.
        gPrefs.words[kPrefMessageDelay] = 100;
        PointAtMapMiddle();
        SetFixedRandomSeed(true, kSeed);
        ScenarioListScreen();
        OnFileEntry(kFileEntryFirstId + entry);
        OnLoadButton(kFileLoadId);
        ASSERT_GT(gUnitCount, 1) << "the scenario was loaded";
    }

    // The computer's Axis turn runs and the Soviet turn opens with its loss
    // screen, which Esc closes.
    void WaitForSovietTurn() {
        // As the command line's scripts have it: no computer side moves and
        // the loss screen that opens the turn is shown.
        SetScriptCondition("turn-losses", [] {
            return gGameState.aiMoving == 0 && gActiveScreenId == kScreenLosses &&
                   EngWindowPriorityByKey(kScreenLosses) > 0;
        });
        RunStage("until turn-losses 60000\nwait 5\nkey esc\nwait 10\n");
        ASSERT_EQ(gGameState.playerSide, kSideSoviet);
        ASSERT_EQ(gGameState.turnState, 0);
    }

    // Centres the map on the hex and selects it with a click.
    void SelectHex(int x, int y, const std::string& shot) {
        RunStage("wait 3\n");
        CenterMapOnHex(x, y);
        const ViewPoint_s p = HexOnScreen(x, y);
        RunStage(ScriptStep("move", p) + "wait 3\n" + ScriptStep("click", p) + "wait 10\nshot " + shot +
                 "\n");
        ASSERT_EQ(gUiSelHexX, x);
        ASSERT_EQ(gUiSelHexY, y);
    }

    // Selects the HQ's hex (where it stands alone) and opens its panel with
    // a click on its block of the hex list.
    void OpenUnitPanel(int unit, const std::string& shot) {
        ASSERT_NO_FATAL_FAILURE(SelectHex(gUnits[unit].x, gUnits[unit].y, shot + "_hex"));
        RunStage(PointAndClick(gScreenWidth - 154, gUiLayoutOffsetY + 163) + "wait 10\n" +
                 ScriptStep("move", 900, 60) + "wait 3\nshot " + shot + "\n");
        ASSERT_EQ(gUiSelectedUnit, unit);
    }

    // The middle of a clickable element of the map screen's window.
    static bool ElementPoint(int id, ViewPoint_s& p) {
        EngElementList_c* list = nullptr;
        const EngElement_s* e = EngFindElement(kScreenMap, id, &list);
        if (e == nullptr || e->onClick == nullptr) return false;
        // Rects are kept relative to the window's area (the map window
        // starts below the command bar).
        const int dx = list != nullptr ? list->area.left - list->scrollX : 0;
        const int dy = list != nullptr ? list->area.top - list->scrollY : 0;
        p = {dx + (e->rect.left + e->rect.right) / 2, dy + (e->rect.top + e->rect.bottom) / 2};
        return true;
    }
    static bool Shown(int id) {
        ViewPoint_s p;
        return ElementPoint(id, p);
    }
    // Clicks the element as a person does, then shoots.
    void ClickElement(int id, const std::string& shot, const std::string& after = "") {
        ViewPoint_s p;
        ASSERT_TRUE(ElementPoint(id, p)) << "element " << id << " is shown";
        RunStage(PointAndClick(p.x, p.y) + "wait 5\n" + after + ScriptStep("move", 900, 60) +
                 "wait 3\nshot " + shot + "\n");
    }

    // A hex beside the sample's Soviet town where a new unit may be formed,
    // with no unit in it.
    static bool BuildHex(int& x, int& y) {
        for (int c = 1; c < gCities.count && c < kMaxCities; ++c) {
            const City_s& city = gCities.city[c];
            const int t = HexAt(city.x, city.y).terrain;
            if (city.player != kSideSoviet || city.nat != kNationSoviet ||
                (t != kTerrainUrban && t != kTerrainHeavyUrban))
                continue;
            for (int dir = 0; dir < 6; ++dir) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(city.x, city.y, dir, &nx, &ny)) continue;
                if (ListUnitsInHex(nx, ny, UnitListFilter::kAll) == 0 && HexAt(nx, ny).city == 0 &&
                    CanBuildUnitAt(nx, ny, false)) {
                    x = nx;
                    y = ny;
                    return true;
                }
            }
        }
        return false;
    }

    // The first HQ of the side and level alone in its hex on the map, in
    // supply, that takes support units.
    static int LoneHq(int side, int level) {
        for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.hq != level || u.x <= 0 || u.delay > 0 || IsAirHq(id)) continue;
            if (u.inSupply < 1 || u.inSupply > 101 || u.combatSupport < 0) continue;
            if (ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) == 1) return id;
        }
        return 0;
    }

    static int Admin(int side) { return gGameState.adminPoints[side]; }

    // Shift+B on the selected hex: the build panel opens.
    void ShiftB(const std::string& shot) {
        RunStage("shift down\nkey b\nshift up\nwait 10\n" + ScriptStep("move", 900, 60) + "wait 3\nshot " +
                 shot + "\n");
        ASSERT_EQ(gUiBuildUnitOpen, 1);
    }
};

// Soviet, the border battles (June 1941): every cost is four times the
// base; "Rifle Brigade" forms a unit in the hex.
TEST_F(HqBuildView, SovietBuildsABrigadeInTheBorderBattles) {
    ASSERT_NO_FATAL_FAILURE(StartScenario(kBorderEntry, "axis"));
    ASSERT_EQ(gGameState.month, 6);
    ASSERT_NO_FATAL_FAILURE(WaitForSovietTurn());
    int x = 0, y = 0;
    ASSERT_TRUE(BuildHex(x, y)) << "a free hex beside a Soviet town";
    ASSERT_NO_FATAL_FAILURE(SelectHex(x, y, "hq_build_border_0_hex"));
    ASSERT_NO_FATAL_FAILURE(ShiftB("hq_build_border_1_panel"));
    EXPECT_EQ(BuildKindCost(1), 20) << "a rifle brigade at 5 x 4";
    EXPECT_EQ(BuildKindCost(22), 40) << "a rifle division at 10 x 4";
    EXPECT_EQ(BuildKindCost(29), 100) << "an army HQ at 25 x 4";
    for (int kind : {1, 5, 22})
        EXPECT_TRUE(Shown(100 + kind)) << BuildKindName(kind) << " is offered";
    EXPECT_FALSE(Shown(100 + kBuildKindFirstAirBase)) << "no air base before August 1941";
    const int points = Admin(kSideSoviet);
    ASSERT_GE(points, 20);
    ASSERT_NO_FATAL_FAILURE(ClickElement(100 + 1, "hq_build_border_2_formed"));
    EXPECT_EQ(gUiBuildUnitOpen, 0);
    EXPECT_EQ(Admin(kSideSoviet), points - 20);
    UnitList_s list;
    ASSERT_EQ(ListUnitsInHex(x, y, UnitListFilter::kAll, &list), 1);
    const int unit = list.ids[0];
    EXPECT_EQ(gUiSelectedUnit, unit);
    EXPECT_NE(UnitFullName(unit).find("Rifle Brigade"), std::string::npos) << UnitFullName(unit);
    EXPECT_EQ(gGameState.selection.count, 1) << "the hex list shows the new unit";
}

// Soviet, the winter (November 1941): a rifle division at 20; one air base
// in a turn, the second not offered.
TEST_F(HqBuildView, SovietBuildsInWinterOneAirBaseATurn) {
    ASSERT_NO_FATAL_FAILURE(StartScenario(kWinterEntry, "axis"));
    ASSERT_EQ(gGameState.month, 11);
    ASSERT_NO_FATAL_FAILURE(WaitForSovietTurn());
    int x = 0, y = 0;
    ASSERT_TRUE(BuildHex(x, y)) << "a free hex beside a Soviet town";
    ASSERT_NO_FATAL_FAILURE(SelectHex(x, y, "hq_build_winter_0_hex"));
    ASSERT_NO_FATAL_FAILURE(ShiftB("hq_build_winter_1_panel"));
    EXPECT_EQ(BuildKindCost(22), 20) << "a rifle division from November 1941";
    EXPECT_EQ(BuildKindCost(1), 5);
    EXPECT_TRUE(Shown(100 + 22));
    ASSERT_EQ(gGameState.sovietAirBasesBuilt, 0);
    ASSERT_TRUE(Shown(100 + kBuildKindFirstAirBase)) << "air bases from August 1941";
    const int points = Admin(kSideSoviet);
    ASSERT_NO_FATAL_FAILURE(ClickElement(100 + kBuildKindFirstAirBase, "hq_build_winter_2_air_base"));
    EXPECT_EQ(Admin(kSideSoviet), points - 1);
    EXPECT_EQ(gGameState.sovietAirBasesBuilt, 1);
    ASSERT_GT(gUiSelectedUnit, 0);
    EXPECT_EQ(gUnits[gUiSelectedUnit].hq, kHqAirBase);
    EXPECT_EQ(gUnits[gUiSelectedUnit].hhq, FindUnitByName("STAVKA"));
    // The panel again on the same hex: no air base row in this turn.
    ASSERT_NO_FATAL_FAILURE(ShiftB("hq_build_winter_3_no_second_base"));
    for (int kind = kBuildKindFirstAirBase; kind < kBuildKindFirstRegiment; ++kind)
        EXPECT_FALSE(Shown(100 + kind)) << BuildKindName(kind);
    EXPECT_TRUE(Shown(100 + 22)) << "the ground kinds stay";
}

// Soviet: ASSIGN / FORM on an HQ, BUILD NEW, BUILD NUM 3: three new units
// under the HQ.
TEST_F(HqBuildView, SovietFormsThreeSupportUnitsForAnHq) {
    ASSERT_NO_FATAL_FAILURE(StartScenario(kBorderEntry, "axis"));
    ASSERT_NO_FATAL_FAILURE(WaitForSovietTurn());
    const int hq =
        LoneHq(kSideSoviet, kHqCorps) > 0 ? LoneHq(kSideSoviet, kHqCorps) : LoneHq(kSideSoviet, kHqArmy);
    ASSERT_GT(hq, 0) << "a Soviet HQ alone in its hex";
    ASSERT_NO_FATAL_FAILURE(OpenUnitPanel(hq, "hq_support_soviet_0_panel"));
    ASSERT_NO_FATAL_FAILURE(ClickElement(53, "hq_support_soviet_1_list"));
    ASSERT_EQ(gUiSupportUnitsOpen, 1);
    ASSERT_NO_FATAL_FAILURE(ClickElement(60000, "hq_support_soviet_2_build_new"));
    ASSERT_EQ(gUiSupportBuildNew, 1);
    ASSERT_NO_FATAL_FAILURE(
        ClickElement(60001, "hq_support_soviet_3_count", "wait 3\ntype 3\nkey enter\nwait 5\n"));
    ASSERT_EQ(gUiSupportBuildCount, 3);
    gGameState.adminPoints[kSideSoviet] = std::max(Admin(kSideSoviet), 30);
    const std::vector<SupportRow_s> rows = ListSupportRows(hq, false);
    ASSERT_FALSE(rows.empty());
    const int type = rows.front().obType;
    std::vector<int> held;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].hhq == hq) held.push_back(id);
    const int points = Admin(kSideSoviet);
    ASSERT_NO_FATAL_FAILURE(ClickElement(100 + type, "hq_support_soviet_4_formed", "wait 150\n"));
    int formed = 0;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].hhq == hq && std::find(held.begin(), held.end(), id) == held.end()) {
            EXPECT_EQ(gUnits[id].type, type);
            EXPECT_EQ(gUnits[id].move, -1);
            ++formed;
        }
    EXPECT_EQ(formed, 3) << "three new units of the type";
    EXPECT_LT(Admin(kSideSoviet), points) << "each new unit is paid";
}

// The Axis (the Soviet side played by the computer): a corps HQ's leader
// line opens the leader panel with his photo, ratings and dismissal cost;
// the pick list runs in score order with a blank row after every fifth; a
// too-junior leader is promoted on taking the corps. Then 'q' saves, and
// the saved game holds the new commander and the admin points.
TEST_F(HqBuildView, AxisReplacesACorpsCommanderByAJuniorLeader) {
    ASSERT_NO_FATAL_FAILURE(StartScenario(kBorderEntry, "soviet"));
    ASSERT_EQ(gGameState.playerSide, kSideAxis);
    int corps = 0;
    for (int id = 1; id < gUnitCount && corps == 0; ++id)
        if (gUnits[id].player == kSideAxis && gUnits[id].hq == kHqCorps && gUnits[id].x > 0 &&
            gUnits[id].leader > 0 && ListUnitsInHex(gUnits[id].x, gUnits[id].y, UnitListFilter::kAll) == 1)
            corps = id;
    ASSERT_GT(corps, 0) << "an Axis corps HQ alone in its hex";
    const int old = gUnits[corps].leader;
    gLeaders[old].dismissDelay = 0;
    gGameState.adminPoints[kSideAxis] = 400;
    ASSERT_NO_FATAL_FAILURE(OpenUnitPanel(corps, "hq_leader_axis_0_unit"));
    ASSERT_NO_FATAL_FAILURE(ClickElement(91, "hq_leader_axis_1_panel"));
    ASSERT_EQ(gUiLeaderOpen, 1);
    ASSERT_EQ(gUiSelectedLeader, old);
    ASSERT_TRUE(Shown(11)) << "the dismissal cost is a link";
    ASSERT_NO_FATAL_FAILURE(ClickElement(11, "hq_leader_axis_2_pick"));
    ASSERT_EQ(gUiLeaderPickOpen, 1);

    // The rows in score order, one blank row after every fifth.
    const std::vector<int> rows = ListLeaderPickCandidates(corps, kSideAxis, corps);
    ASSERT_GE(rows.size(), 7u);
    std::vector<int> ys;
    for (const int l : rows) {
        ViewPoint_s p;
        ASSERT_TRUE(ElementPoint(10000 + l, p)) << "leader " << l << " is listed";
        ys.push_back(p.y);
    }
    const int step = ys[1] - ys[0];
    ASSERT_GT(step, 0);
    for (size_t i = 1; i < ys.size(); ++i)
        EXPECT_EQ(ys[i] - ys[i - 1], i % 5 == 0 ? 2 * step : step) << "row " << i;

    // The first listed leader too junior for a corps whose title changes
    // with the promotion.
    int junior = 0;
    for (const int l : rows)
        if (LeaderAssignmentPenalty(l, corps) > 0 && gLeaders[l].unit == 0 &&
            GetLeaderRankTitle(l, 1, -1) != GetLeaderRankTitle(l, 0, -1)) {
            junior = l;
            break;
        }
    ASSERT_GT(junior, 0) << "a too-junior leader in the list";
    const int rank = gLeaders[junior].rank;
    const int cost = GetLeaderCandidateCost(junior, corps, corps);
    gMessagePopupText[0] = 0;
    ViewPoint_s p;
    ASSERT_TRUE(ElementPoint(10000 + junior, p));
    RunStage(PointAndClick(p.x, p.y) + "wait 2\nshot hq_leader_axis_3_promoted\nwait 100\n" +
             ScriptStep("move", 900, 60) + "wait 3\nshot hq_leader_axis_4_new_commander\n");
    EXPECT_EQ(gUiLeaderPickOpen, 0);
    EXPECT_EQ(gUiLeaderOpen, 1) << "back to the leader panel";
    EXPECT_EQ(gUiSelectedLeader, junior);
    EXPECT_EQ(gUnits[corps].leader, junior);
    EXPECT_EQ(gLeaders[junior].rank, rank + 1);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 400 - cost);
    const std::u16string text(gMessagePopupText);
    EXPECT_NE(text.find(u" is promoted to "), std::u16string::npos) << EngUtf16ToUtf8(text);

    // 'q' saves: the saved game holds the new commander and the points.
    RunStage("key q\nwait 10\n");
    const int points = gGameState.adminPoints[kSideAxis];
    gUnits[corps].leader = 0;
    ASSERT_TRUE(LoadGame(QuickSavePath().c_str(), true, false));
    EXPECT_EQ(gUnits[corps].leader, junior);
    EXPECT_EQ(gLeaders[junior].unit, corps);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], points);
}

// The Axis: "HHQ:" on a division opens the new HQ panel (the chain above its
// corps first, at most 20 rows); a row attaches it, the HHQ line names the
// new HQ and the admin points are used. The division's ASSIGN takes idle
// support units one at a time until it is full, and the panel closes. A
// support unit held off the map by its corps changes HQ the same way and
// the panel returns to the corps. 'q' saves; the saved game holds the new
// HQs.
TEST_F(HqBuildView, AxisChangesHqsAndAssignsSupport) {
    ASSERT_NO_FATAL_FAILURE(StartScenario(kBorderEntry, "soviet"));
    ASSERT_EQ(gGameState.playerSide, kSideAxis);
    gGameState.adminPoints[kSideAxis] = 300;
    int division = 0;
    for (int id = 1; id < gUnitCount && division == 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != kSideAxis || u.hq != 0 || u.x <= 0 || u.move <= 0 || u.frozen || !IsCombatUnit(id) ||
            u.nat != kNationGermany || u.inSupply < 1 || u.inSupply > 101)
            continue;
        const int hhq = u.hhq;
        if (hhq <= 0 || hhq >= kUnitRefLocation || gUnits[hhq].hq != kHqCorps) continue;
        if (ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) != 1 || ListNewHqRows(id).size() < 3) continue;
        if (CountHqSupportUnits(id, true) >= GetUnitStackWeight(id, true, true)) continue;
        division = id;
    }
    ASSERT_GT(division, 0) << "a German division of a corps alone in its hex";
    const int corps = gUnits[division].hhq;
    ASSERT_NO_FATAL_FAILURE(OpenUnitPanel(division, "hq_newhq_axis_0_unit"));
    ASSERT_NO_FATAL_FAILURE(ClickElement(89, "hq_newhq_axis_1_panel"));
    ASSERT_EQ(gUiNewHqOpen, 1);
    const std::vector<int> rows = ListNewHqRows(division);
    ASSERT_LE(rows.size(), 20u);
    for (const int h : rows)
        EXPECT_TRUE(Shown(100 + h)) << h;
    // The chain above the corps comes first.
    std::vector<int> chain;
    for (int h = gUnits[corps].hhq, n = 0; h > 0 && h < kUnitRefLocation && n < 10; h = gUnits[h].hhq, ++n) {
        if (CanUnitJoinHq(division, h, -1)) chain.push_back(h);
        if (gUnits[h].hhq == h) break;
    }
    ASSERT_FALSE(chain.empty()) << "the corps's army takes the division";
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(rows[i], chain[i]) << "row " << i;
    const int target = rows.back();
    const int cost = GetHqChangeAdminCost(division, target);
    gMessagePopupText[0] = 0;
    ViewPoint_s p;
    ASSERT_TRUE(ElementPoint(100 + target, p));
    RunStage(PointAndClick(p.x, p.y) + "wait 2\nshot hq_newhq_axis_2_chosen\nwait 100\n" +
             ScriptStep("move", 900, 60) + "wait 3\nshot hq_newhq_axis_3_hhq_line\n");
    EXPECT_EQ(gUiNewHqOpen, 0);
    EXPECT_EQ(gUnits[division].hhq, target);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 300 - cost);
    EXPECT_EQ(std::u16string(gMessagePopupText),
              EngUtf8ToUtf16(std::to_string(cost) + " Admin points were used"));
    EXPECT_EQ(gUiSelectedUnit, division) << "the division's panel shows again";

    // ASSIGN: one idle unit at a time, until the division is full.
    ASSERT_NO_FATAL_FAILURE(ClickElement(53, "hq_support_axis_0_list"));
    ASSERT_EQ(gUiSupportUnitsOpen, 1);
    const int weight = GetUnitStackWeight(division, true, true);
    for (int n = CountHqSupportUnits(division, true); n < weight; ++n) {
        const std::vector<SupportRow_s> support = ListSupportRows(division, false);
        ASSERT_FALSE(support.empty()) << "idle support units above the division";
        ASSERT_NO_FATAL_FAILURE(ClickElement(100 + support.front().obType,
                                             "hq_support_axis_" + std::to_string(n + 1) + "_assigned",
                                             "wait 100\n"));
        EXPECT_EQ(CountHqSupportUnits(division, true), n + 1) << "one unit transferred";
    }
    EXPECT_EQ(gUiSupportUnitsOpen, 0) << "the panel closes once the division is full";

    // A support unit held off the map by a corps: its panel returns to the
    // corps after the change.
    int support = 0;
    for (int id = 1; id < gUnitCount && support == 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == kSideAxis && u.x <= 0 && u.delay <= 0 && u.move >= 0 && IsSupportUnit(id) &&
            u.hhq > 0 && u.hhq < kUnitRefLocation && gUnits[u.hhq].hq == kHqCorps &&
            !ListNewHqRows(id).empty())
            support = id;
    }
    ASSERT_GT(support, 0) << "a support unit held by a corps";
    const int holder = gUnits[support].hhq;
    gUiSelectedUnit = support;
    RunStage("wait 5\n" + ScriptStep("move", 900, 60) + "wait 3\nshot hq_newhq_support_0_unit\n");
    ASSERT_NO_FATAL_FAILURE(ClickElement(89, "hq_newhq_support_1_panel"));
    ASSERT_EQ(gUiNewHqOpen, 1);
    const int next = ListNewHqRows(support).front();
    ASSERT_NO_FATAL_FAILURE(ClickElement(100 + next, "hq_newhq_support_2_back_to_hq", "wait 100\n"));
    EXPECT_EQ(gUnits[support].hhq, next);
    EXPECT_EQ(gUnits[support].move, -1);
    EXPECT_EQ(gUiSelectedUnit, holder) << "the panel returns to the old HQ";

    // 'q' saves the changes.
    RunStage("key q\nwait 10\n");
    const int points = gGameState.adminPoints[kSideAxis];
    ASSERT_TRUE(LoadGame(QuickSavePath().c_str(), true, false));
    EXPECT_EQ(gUnits[division].hhq, target);
    EXPECT_EQ(gUnits[support].hhq, next);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], points);
}

// The Soviet side in the winter (the Axis played by the computer): an army
// or corps HQ's commander replaced from the pick list costs no penalty and
// brings no promotion; "HHQ:" on a rifle division lists no corps HQ and no
// Soviet army HQ 11 hexes or more away, and a row attaches it.
TEST_F(HqBuildView, SovietReplacesACommanderAndChangesADivisionsHqInWinter) {
    ASSERT_NO_FATAL_FAILURE(StartScenario(kWinterEntry, "axis"));
    ASSERT_NO_FATAL_FAILURE(WaitForSovietTurn());
    gGameState.adminPoints[kSideSoviet] = 400;
    int hq = 0;
    for (int id = 1; id < gUnitCount && hq == 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == kSideSoviet && (u.hq == kHqArmy || u.hq == kHqCorps) && u.x > 0 && u.leader > 0 &&
            !IsAirHq(id) && ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) == 1 &&
            !ListLeaderPickCandidates(id, kSideSoviet, id).empty())
            hq = id;
    }
    ASSERT_GT(hq, 0) << "a Soviet army or corps HQ alone in its hex";
    gLeaders[gUnits[hq].leader].dismissDelay = 0;
    ASSERT_NO_FATAL_FAILURE(OpenUnitPanel(hq, "hq_leader_soviet_0_unit"));
    ASSERT_NO_FATAL_FAILURE(ClickElement(91, "hq_leader_soviet_1_panel"));
    ASSERT_NO_FATAL_FAILURE(ClickElement(11, "hq_leader_soviet_2_pick"));
    ASSERT_EQ(gUiLeaderPickOpen, 1);
    const int pick = ListLeaderPickCandidates(hq, kSideSoviet, hq).front();
    EXPECT_EQ(LeaderAssignmentPenalty(pick, hq), 0) << "no penalty for a Soviet army or corps";
    const int rank = gLeaders[pick].rank;
    ASSERT_NO_FATAL_FAILURE(ClickElement(10000 + pick, "hq_leader_soviet_3_assigned", "wait 100\n"));
    EXPECT_EQ(gUnits[hq].leader, pick);
    EXPECT_EQ(gLeaders[pick].rank, rank) << "never promoted";
    EXPECT_EQ(gUiLeaderOpen, 1);

    // A rifle division alone in its hex, under a corps or army.
    int division = 0;
    for (int id = 1; id < gUnitCount && division == 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != kSideSoviet || u.hq != 0 || u.x <= 0 || u.move <= 0 || u.frozen || !IsCombatUnit(id))
            continue;
        if (u.hhq <= 0 || u.hhq >= kUnitRefLocation || ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) != 1)
            continue;
        if (!ListNewHqRows(id).empty()) division = id;
    }
    ASSERT_GT(division, 0) << "a Soviet division alone in its hex";
    // The panels' exit buttons uncover the map.
    for (int n = 0; n < 3 && Shown(2); ++n)
        ASSERT_NO_FATAL_FAILURE(ClickElement(2, "hq_leader_soviet_4_closed_" + std::to_string(n)));
    ASSERT_NO_FATAL_FAILURE(OpenUnitPanel(division, "hq_newhq_soviet_0_unit"));
    ASSERT_NO_FATAL_FAILURE(ClickElement(89, "hq_newhq_soviet_1_panel"));
    ASSERT_EQ(gUiNewHqOpen, 1);
    const std::vector<int> rows = ListNewHqRows(division);
    // The superiors of its HQ may stand at any distance; the others not.
    std::vector<int> chain;
    for (int h = gUnits[gUnits[division].hhq].hhq, n = 0; h > 0 && h < kUnitRefLocation && n < 10;
         h = gUnits[h].hhq, ++n)
        chain.push_back(h);
    for (const int h : rows) {
        EXPECT_TRUE(Shown(100 + h)) << h;
        const int d = UnitDistance(division, h);
        if (d >= 11 && std::find(chain.begin(), chain.end(), h) == chain.end()) {
            EXPECT_TRUE(gUnits[h].hq == kHqHighCommand || gUnits[h].hq == kHqArmyGroup) << h << " at " << d;
        }
    }
    const int target = rows.front();
    const int cost = GetHqChangeAdminCost(division, target);
    const int points = Admin(kSideSoviet);
    ASSERT_NO_FATAL_FAILURE(ClickElement(100 + target, "hq_newhq_soviet_2_chosen", "wait 100\n"));
    EXPECT_EQ(gUnits[division].hhq, target);
    EXPECT_EQ(Admin(kSideSoviet), points - cost);
}

} // namespace hq_build_view
} // namespace
