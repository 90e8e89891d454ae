// The air group list and the reserve air panel on a small world: the list
// by range, the plane totals by kind (a fighter-bomber on bomber missions
// counts as a bomber and shows "-B"), the lift of the flagged groups, an air
// transport launched or dropped by the sorties it needs, the lift switched
// back to supplies by a second click on a hex; the reserve groups a base may
// take, their assignment, the panel closing by itself at a full base and the
// sort columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "air/groups/plane_records.h"
#include "air/missions/air_mission_modes.h"
#include "engine/gui/input.h"
#include "panels/air/air_group_list_panel.h"
#include "panels/air/reserve_air_panel.h"
#include "panels/screens/plane_filter.h"
#include "panels/unit/unit_commands.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_state.h"
#include "shell/map/map_air_click.h"
#include "shell/map/map_click.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/map/command_bar_screen.h"
#include "shell/status_box.h"
#include "state/queries/hex_queries.h"
#include "state/stacks/stack_placement.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

constexpr int kClear = 1;

class AirMissionPanels : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int baseType = 0, squad = 0, divType = 0;
    int bomberType = 0, fbType = 0, fighterType = 0, transportType = 0, levelType = 0, reconType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        gGameState.turn = 5;
        gGameState.lastTurn = 100;
        gGameState.mapMode = kMapModeGroundAttack;
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        bomberType =
            w.AddAircraft({.name = "Ju 87", .cls = kAircraftTacticalBomber, .nat = 1, .range = 3000});
        fbType = w.AddAircraft({.name = "Hs 123", .cls = kAircraftFighterBomber, .nat = 1, .range = 3000});
        fighterType = w.AddAircraft({.name = "Bf 109", .cls = kAircraftFighter, .nat = 1, .range = 3000});
        transportType = w.AddAircraft(
            {.name = "Ju 52", .cls = kAircraftTransport, .nat = 1, .maxLoad = 5000, .range = 3000});
        levelType = w.AddAircraft(
            {.name = "He 111", .cls = kAircraftLevelBomber, .nat = 1, .maxLoad = 4000, .range = 3000});
        reconType = w.AddAircraft({.name = "Fw 189", .cls = kAircraftRecon, .nat = 1, .range = 3000});
        ClearMapPanelFlags();
        gGameState.airSelection = UnitList_s{};
        gUiAirTransportUnit = 0;
        gUiAirSupplyTarget = 0;
        std::fill(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), uint8_t{1});
        ResetAirGroupSortState();
    }
    void TearDown() override {
        ClearMapPanelFlags();
        gGameState.airSelection = UnitList_s{};
        gUiAirTransportUnit = 0;
        gGameState.mapMode = kMapModeNormal;
        ResetAirGroupSortState();
    }

    int Base(const char* name, int x, int y, int nat = kNationGermany) {
        w.Terrain(x, y, kClear);
        const int id =
            w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = baseType, .hq = kHqAirBase});
        gUnits[id].guards = 5;
        return id;
    }
    int Group(const char* name, int aircraft, int base, int planes = 10, int delay = 0) {
        const int g = w.AddAirGroup({.name = name,
                                     .nat = kNationGermany,
                                     .aircraft = aircraft,
                                     .base = base,
                                     .planes = planes,
                                     .delay = delay});
        UpdatePlaneHighWater();
        return g;
    }
    // The air selection of a mission listed at the start base's hex toward
    // the target, each group flagged as given.
    static void Select(int startX, int startY, int targetX, int targetY,
                       std::vector<std::pair<int, int>> groups) {
        UnitList_s& s = gGameState.airSelection;
        s = UnitList_s{};
        s.x = startX;
        s.y = startY;
        s.targetX = targetX;
        s.targetY = targetY;
        for (const auto& [g, flag] : groups) {
            s.ids[s.count] = g;
            s.flags[s.count++] = uint8_t(flag);
        }
    }
};

// The rows are in range order (list order among equal ranges); a group 95
// hexes out or unable to fly the mission gets none.
TEST_F(AirMissionPanels, TheGroupListIsSortedByRangeAndStopsAt89) {
    const int start = Base("Start", 40, 30);
    const int near = Base("Near", 42, 30), mid = Base("Mid", 47, 30), far = Base("Far", 130, 30);
    w.LinkUnitsIntoHexes();
    const int twelve = Group("I./StG 1", bomberType, mid);
    const int seven = Group("II./StG 1", bomberType, near);
    const int alsoSeven = Group("III./StG 1", bomberType, near);
    const int ninetyFive = Group("I./StG 2", bomberType, far);
    const int grounded = Group("II./StG 2", bomberType, near);
    gAirGroups[grounded].nightFly = 1; // a night group flies no day mission
    ASSERT_EQ(UnitDistance(mid, start), 7);
    ASSERT_EQ(UnitDistance(near, start), 2);
    Select(40, 30, 45, 30, {{twelve, 0}, {seven, 1}, {ninetyFive, 1}, {grounded, 1}, {alsoSeven, 0}});

    const std::vector<MissionGroupRow_s> rows = ListMissionGroupRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].group, seven);
    EXPECT_EQ(rows[0].range, 7);
    EXPECT_EQ(rows[0].entry, 1);
    EXPECT_EQ(rows[1].group, alsoSeven) << "ties keep the list order";
    EXPECT_EQ(rows[2].group, twelve);
    EXPECT_EQ(rows[2].range, 12);
}

// The totals by kind count the ready planes of the flagged groups only; a
// fighter-bomber group counts with the bombers while it flies bomber
// missions, and its class then reads "...-B".
TEST_F(AirMissionPanels, TheKindSumsCountAFighterBomberOnBomberMissionsAsABomber) {
    const int base = Base("Base", 40, 30);
    w.LinkUnitsIntoHexes();
    const int fbBomb = Group("I./SchG 1", fbType, base, 8);
    const int fbFight = Group("II./SchG 1", fbType, base, 5);
    const int fighter = Group("I./JG 51", fighterType, base, 12);
    const int bomber = Group("I./StG 77", bomberType, base, 9);
    const int recon = Group("1.(H)/21", reconType, base, 4);
    const int transport = Group("KGzbV 1", transportType, base, 7);
    const int unflagged = Group("II./StG 77", bomberType, base, 20);
    gAirGroups[fbBomb].mission = kGroundAttackMission;
    gAirGroups[fbFight].mission = 1;
    Select(
        40, 30, 45, 30,
        {{fbBomb, 1}, {fbFight, 1}, {fighter, 1}, {bomber, 1}, {recon, 1}, {transport, 1}, {unflagged, 0}});
    struct Case {
        int kind, sum;
    };
    for (const Case c : {Case{kPlaneKindFighters, 5 + 12}, Case{kPlaneKindBombers, 8 + 9},
                         Case{kPlaneKindRecon, 4}, Case{kPlaneKindTransports, 7}, Case{kPlaneKindEw, 0}})
        EXPECT_EQ(SumSelectedPlanesByKind(c.kind), c.sum) << "kind " << c.kind;
    EXPECT_EQ(MissionGroupClassText(fbBomb), u"Fighter Bomber-B");
    EXPECT_EQ(MissionGroupClassText(fbFight), u"Fighter Bomber");
    EXPECT_EQ(MissionGroupClassText(bomber), u"Tactical Bomber");
}

// Four transport groups of 10 ready planes with a load of 5000 lift
// 200000 pounds: 100 + 1 tons; a level bomber carries half its load;
// nothing flagged lifts nothing.
TEST_F(AirMissionPanels, TheLiftOfTheFlaggedGroupsInTons) {
    const int base = Base("Base", 40, 30);
    w.LinkUnitsIntoHexes();
    std::vector<int> t;
    for (const char* name : {"KGzbV 1", "KGzbV 2", "KGzbV 3", "KGzbV 4"})
        t.push_back(Group(name, transportType, base, 10));
    const int level = Group("KG 4", levelType, base, 10);
    const int fighter = Group("JG 3", fighterType, base, 10);
    Select(40, 30, 45, 30, {{t[0], 1}, {t[1], 1}, {t[2], 1}, {t[3], 1}, {level, 0}, {fighter, 1}});
    EXPECT_EQ(GetLiftTonnage(), 101);
    gGameState.airSelection.flags[4] = 1;
    EXPECT_EQ(GetLiftTonnage(), (200000 + 10 * 2000) / 2000 + 1);
    for (int k = 0; k < 6; ++k)
        gGameState.airSelection.flags[k] = 0;
    EXPECT_EQ(GetLiftTonnage(), 0);
}

// A unit needing 120 with 10 transport planes flagged needs 12 sorties: at
// distance 40 (20 allowed) the launch stands, at distance 50 (10 allowed)
// the mission is dropped. With no transport flagged it is dropped too.
TEST_F(AirMissionPanels, AnAirTransportLaunchesOnlyWithinItsSorties) {
    gGameState.mapMode = kMapModeAirTransport;
    const int base = Base("Base", 40, 30);
    const int div = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = 40, .y = 31, .obType = divType});
    w.LinkUnitsIntoHexes();
    // A load of 120 vehicles: its supplies alone, 2000 pounds a vehicle.
    for (Squad_s& slot : gUnits[div].sqd)
        slot.num = slot.dam = 0;
    gUnits[div].sup = 120 * 2000;
    gUnits[div].ammo = 0;
    const int transport = Group("KGzbV 1", transportType, base, 10);
    struct Case {
        int targetX;
        int flag;
        int state;
    };
    for (const Case c : {Case{80, 1, 2}, Case{90, 1, 0}, Case{80, 0, 0}}) {
        Select(40, 30, c.targetX, 30, {{transport, c.flag}});
        const int distance = HexDistance(40, 30, c.targetX, 30);
        gUiAirTransportUnit = div;
        ASSERT_EQ(GetUnitTransportNeed(div, true, false), 120);
        gUiAirMissionState = 1;
        StartAirMission(2);
        EXPECT_EQ(gUiAirMissionState, c.state) << "distance " << distance << " flag " << c.flag;
        EXPECT_EQ(gGameState.airSelection.count, c.state == 2 ? 1 : 0);
        if (c.flag) {
            EXPECT_EQ(GetMaxTransportSorties(distance), distance == 40 ? 20 : 10);
        }
    }
    EXPECT_EQ(GetMaxTransportSorties(58), 7) << "at least 7";
}

// The lift chosen for a hex: fuel for a motorised unit in supply; the same
// hex chosen again goes back to supplies, and a third time to fuel.
TEST_F(AirMissionPanels, ASecondClickOnTheSameHexSwitchesFuelBackToSupply) {
    const int motorised = w.AddObType(
        {.suffix = "Panzer Division", .type = 2, .obClass = 1, .toe = {{squad, 10}}, .motorization = 2});
    const int div = w.AddUnit({.name = "7th", .nat = kNationGermany, .x = 44, .y = 30, .obType = motorised});
    const int foot = w.AddUnit({.name = "8th", .nat = kNationGermany, .x = 46, .y = 30, .obType = divType});
    w.LinkUnitsIntoHexes();
    gUnits[div].motorized = 1;
    gUnits[div].inSupply = gUnits[foot].inSupply = 1;
    gUiLiftHexX = gUiLiftHexY = -1;
    gUiLiftLastType = 2;
    struct Case {
        int x, lift;
    };
    for (const Case c : {Case{44, 2}, Case{44, 1}, Case{44, 2}, Case{46, 1}, Case{44, 2}}) {
        gGameState.airSelection.targetX = c.x;
        gGameState.airSelection.targetY = 30;
        EXPECT_EQ(PrepareHexUnitSelection(), 1);
        EXPECT_EQ(gUiLiftType, c.lift) << "hex " << c.x;
    }
}

// The reserve groups a base may take: the base's nation, delay 1, not
// moved, a class its range band takes and the plane filter shows.
TEST_F(AirMissionPanels, TheReservePanelListsWhatTheBaseMayTakeAndAssignsIt) {
    const int base = Base("Base", 40, 30);
    w.LinkUnitsIntoHexes();
    const int fits = Group("I./KG 1", bomberType, 0, 10, 1);
    const int arriving = Group("II./KG 1", bomberType, 0, 10, 2);
    const int moved = Group("III./KG 1", bomberType, 0, 10, 1);
    const int fighter = Group("I./JG 1", fighterType, 0, 10, 1);
    const int based = Group("II./JG 1", fighterType, base, 10);
    gAirGroups[moved].traveled = 5;
    BuildAirGroupReportList();
    EXPECT_EQ(ListReserveGroupsForBase(base), (std::vector<int>{fits, fighter}));
    gUiPlaneFilter[kAircraftFighter] = 0;
    EXPECT_EQ(ListReserveGroupsForBase(base), (std::vector<int>{fits})) << "the filter hides the fighters";
    EXPECT_TRUE(PlaneFilterHidesAny());
    gUiPlaneFilter[kAircraftFighter] = 1;
    gUnits[base].afRange = 1; // short-range groups only: 3000 / 30 is beyond 20
    EXPECT_TRUE(ListReserveGroupsForBase(base).empty());
    gUnits[base].afRange = 0;
    EXPECT_TRUE(ListReserveGroupsForBase(based).empty()) << "a group is no base";

    gUiSelectedUnit = base;
    gUiUndoAvailable = 1;
    OnAssignReserveGroup(100 + fits);
    const AirGroup_s& g = gAirGroups[fits];
    EXPECT_EQ(g.base, base);
    EXPECT_EQ(g.prim, base);
    EXPECT_EQ(g.delay, 0);
    EXPECT_EQ(g.traveled, kTravelledFromReserve);
    EXPECT_EQ(gUiUndoAvailable, 0);
    OnAssignReserveGroup(100 + arriving);
    EXPECT_EQ(gAirGroups[arriving].delay, 2) << "only a group in the reserve is taken";
    EXPECT_EQ(ListReserveGroupsForBase(base), (std::vector<int>{fighter}));
}

// ASSIGN on an air base opens the reserve panel on the report's list as it
// stands now: a sort or filter left from the commander's report is dropped
// and the rows are filled again, so that a group that came into the reserve
// since the last fill is listed, all in id order.
TEST_F(AirMissionPanels, AssignOnABaseOpensTheReserveOnAFreshUnsortedList) {
    const int base = Base("Base", 40, 30);
    w.LinkUnitsIntoHexes();
    const int few = Group("I./KG 1", bomberType, 0, 5, 1);
    const int more = Group("II./KG 1", bomberType, 0, 10, 1);
    const int most = Group("III./KG 1", bomberType, 0, 15, 1);
    gAirGroupSortState[13] = kSortDescending; // ready planes, most first
    gAirGroupFilters.nation = kNationItaly;
    gAirGroupFilters.aircraft = fighterType;
    BuildAirGroupReportList();
    ASSERT_EQ(ListReserveGroupsForBase(base), (std::vector<int>{most, more, few}));
    const int late = Group("IV./KG 1", bomberType, 0, 12, 1);

    InstallReserveAirPanel();
    gUiSelectedUnit = base;
    gUiPanelScroll = 4;
    OnAssignReserveAirUnit(0);
    EXPECT_EQ(gUiReserveAirOpen, 1);
    EXPECT_EQ(gUiPanelScroll, 0);
    EXPECT_EQ(gAirGroupFilters.nation, 0);
    EXPECT_EQ(gAirGroupFilters.aircraft, 0);
    EXPECT_EQ(gAirGroupSortState[13], kSortNone);
    EXPECT_EQ(ListReserveGroupsForBase(base), (std::vector<int>{few, more, most, late}));
    gMapPanelBuilders.reserveAir = nullptr;
    gAirGroupFilters = AirGroupReportFilters_s{};
}

// The panel closes by itself once the base holds 9 arrived groups; 8 leave
// it open.
TEST_F(AirMissionPanels, TheReservePanelClosesAtABaseOfNineGroups) {
    const int base = Base("Base", 40, 30);
    w.LinkUnitsIntoHexes();
    for (int i = 0; i < 8; ++i)
        Group("Staffel", fighterType, base, 4);
    const int reserve = Group("I./KG 1", bomberType, 0, 10, 1);
    gUiSelectedUnit = base;
    gUiReserveAirOpen = 1;
    EXPECT_EQ(CountBaseGroupsUpToFull(base), 8);
    DrawReserveAirPanel(0);
    EXPECT_EQ(gUiReserveAirOpen, 1);
    OnAssignReserveGroup(100 + reserve);
    EXPECT_EQ(CountBaseGroupsUpToFull(base), 9);
    DrawReserveAirPanel(0);
    EXPECT_EQ(gUiReserveAirOpen, 0);
    EXPECT_EQ(ChooseMapPanel(), MapPanel_e::UnitDetail) << "the base's own panel shows again";
}

// ABORT (and Esc, through the hook the panel installs) drops the mission:
// state, factory, lists and the served unit; the pointer is nudged so that
// the map sees a move.
TEST_F(AirMissionPanels, AbortDropsTheMissionWholeAndEscTakesTheSamePath) {
    const int base = Base("Base", 40, 30);
    w.LinkUnitsIntoHexes();
    const int g = Group("I./KG 1", bomberType, base);
    InstallAirGroupListPanel();
    for (const bool byEsc : {false, true}) {
        Select(40, 30, 45, 30, {{g, 1}});
        gGameState.defenders.count = 1;
        gUiAirMissionState = 1;
        gUiStrategicTargetSlot = 4;
        gUiAirSupplyTarget = base;
        gInput.pointerX = 300;
        gInput.rightPressed = 1;
        if (byEsc)
            gCancelAirMissionHook();
        else
            CancelAirMission(3);
        EXPECT_EQ(gUiAirMissionState, 0);
        EXPECT_EQ(gUiStrategicTargetSlot, -1);
        EXPECT_EQ(gGameState.airSelection.count, 0);
        EXPECT_EQ(gGameState.defenders.count, 0);
        EXPECT_EQ(gUiAirSupplyTarget, 0);
        EXPECT_EQ(gInput.pointerX, 301);
        EXPECT_EQ(gInput.rightPressed, 0);
    }
    gCancelAirMissionHook = nullptr;
}

// A sort column steps off, ascending, descending, off; raising it clears
// the other columns.
TEST_F(AirMissionPanels, TheSortColumnsCycleAndClearEachOther) {
    OnSortReserveGroups(10009);
    EXPECT_EQ(gAirGroupSortState[9], 1);
    OnSortReserveGroups(10009);
    EXPECT_EQ(gAirGroupSortState[9], 2);
    OnSortReserveGroups(10010);
    EXPECT_EQ(gAirGroupSortState[9], 0) << "raising one clears the others";
    EXPECT_EQ(gAirGroupSortState[10], 1);
    OnSortReserveGroups(10010);
    OnSortReserveGroups(10010);
    EXPECT_EQ(gAirGroupSortState[10], 0);
    OnSortReserveGroups(20165);
    EXPECT_EQ(gAirGroupSortState[10], 0) << "no such column";
}

// The TYPE title opens the plane filter pop-up; while that screen has no
// build the status line says so and the pop-up's mode stays as it was.
TEST_F(AirMissionPanels, TheTypeFilterSaysSoWhileItsPopupIsNotBuilt) {
    gUiStatusText[0] = 0;
    gUiPopupMode = 0;
    OnOpenTypeFilter(20165 + 17);
    EXPECT_EQ(std::u16string(gUiStatusText), u"Plane type filter: not available yet");
    EXPECT_EQ(gUiPopupMode, 0);
}

} // namespace
