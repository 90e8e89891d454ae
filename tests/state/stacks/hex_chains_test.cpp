// Hex chains, stack placement, transport loading, script recording, the map
// editor's hexside tools and the move-undo snapshot on small worlds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/heap.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/stacks/move_undo.h"
#include "state/stacks/stack_placement.h"
#include "state/hooks/start_hooks.h"
#include "tools/fixture_builder.h"

namespace {

// Gives each test a cleared world with the play area 10..40 on both axes and three registered
// types. Units made by Unit() are of the infantry type, whose establishment is ten squads with a
// load cost of 100 each.
struct ChainWorld : ::testing::Test {
    FixtureWorld_c w;
    int squad = 0, infantry = 0, hqType = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        // Tests put their own functions into these global tables, so both are emptied first;
        // otherwise a service installed by one test would still answer in the next.
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .loadCost = 100});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 15, .obClass = 2, .toe = {{squad, 2}}});
    }
    // The map grid one case builds is the program's live view: a later test
    // of the same process must not find it (its saves would follow it).
    void TearDown() override {
        EngGridFree(gMapGeometry, true, false);
        // InitHexMap takes its zoom and view from this image, so values left here would set the
        // view of a later test.
        gSavedMapGeometry = MapGeometryImage_s{};
    }
    int Unit(int x, int y, int nat = 1) {
        return w.AddUnit({.name = "u", .nat = nat, .x = x, .y = y, .obType = infantry});
    }
    // Builds a list in which each entry carries flag 1. There is no bounds check, so the ids must
    // fit the fixed arrays of UnitList_s.
    static UnitList_s Flagged(std::vector<int> ids) {
        UnitList_s list{};
        for (int id : ids) {
            list.ids[list.count] = id;
            list.flags[list.count] = 1;
            ++list.count;
        }
        return list;
    }
};

TEST_F(ChainWorld, UnlinkKeepsTheOthersInAscendingOrder) {
    const int a = Unit(20, 20), b = Unit(20, 20), c = Unit(20, 20);
    // A new unit goes to the head of the chain, so the last one made comes first: c, b, a.
    ASSERT_EQ(FixtureHexChain(20, 20), (std::vector<int>{c, b, a}));
    UnlinkUnitFromHex(b);
    // Taking b out does more than close the gap, which would leave c, a: the units that stay come
    // back in ascending order of id.
    EXPECT_EQ(FixtureHexChain(20, 20), (std::vector<int>{a, c}));
    EXPECT_EQ(gUnits[b].next, 0);
    EXPECT_EQ(gUnits[b].x, 20); // keeps its coordinates

    const int lone = Unit(25, 25);
    UnlinkUnitFromHex(lone);
    EXPECT_EQ(gHexes[25 * kMapDim + 25].firstUnit, 0);

    // LinkUnitIntoHex is given no hex and goes by the unit's own coordinates, so these must be set
    // first. The unit is already off its old chain, so changing them leaves no stale link at (25,
    // 25).
    gUnits[lone].x = 30;
    gUnits[lone].y = 30;
    LinkUnitIntoHex(lone);
    const int other = Unit(30, 30);
    EXPECT_EQ(FixtureHexChain(30, 30), (std::vector<int>{other, lone}));
}

TEST_F(ChainWorld, PlacementFillsTheHexToFourAndLeavesTheRest) {
    Unit(20, 20);
    Unit(20, 20);
    const int p = Unit(12, 12), q = Unit(12, 13), r = Unit(12, 14);
    // The hex holds two units and takes p and q, which makes four. The last one in the list, r,
    // finds no room and keeps both its coordinates and its place in its old chain.
    PlaceStackAtHex(Flagged({p, q, r}), 20, 20, 0, false);
    EXPECT_EQ(gUnits[p].x, 20);
    EXPECT_EQ(gUnits[q].x, 20);
    EXPECT_EQ(gUnits[r].x, 12);
    EXPECT_EQ(FixtureHexChain(20, 20).size(), 4u);
    EXPECT_EQ(FixtureHexChain(12, 14), (std::vector<int>{r}));
}

// The service receives only a unit number, so the id is fixed here. The test that installs it
// asserts that its unit really got number 3 before relying on the answer.
bool StrikeSecond(int unit) {
    return unit == 3;
}

TEST_F(ChainWorld, TargetPlacementPostsMoveActionsUnlessInterdicted) {
    const int p = Unit(12, 12), q = Unit(12, 13);
    RemoveMapActionsOfKind(kMapActionMoveToTarget);
    // With the last argument true, the call writes the target into tx and ty and posts one action
    // for each unit. The list was cleared of this kind beforehand, so the count of 2 comes from
    // this call.
    PlaceStackAtHex(Flagged({p, q}), 30, 31, 0, true);
    EXPECT_EQ(gUnits[q].tx, 30);
    EXPECT_EQ(gUnits[q].ty, 31);
    ASSERT_EQ(gMapActionList.count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(gMapActionList.entries[i].a, kMapActionMoveToTarget);
        EXPECT_EQ(gMapActionList.entries[i].order, 100);
    }
    RemoveMapActionsOfKind(kMapActionMoveToTarget);
    EXPECT_EQ(gMapActionList.count, 0);

    const int s = Unit(12, 14); // id 3
    ASSERT_EQ(s, 3);
    // Only unit 3 is struck, yet the expected count is 0 and not 1: one struck unit leaves p
    // without a posted move as well. The target of s is written all the same.
    gGameServices.checkMoveInterdiction = StrikeSecond;
    PlaceStackAtHex(Flagged({p, s}), 30, 31, 0, true);
    EXPECT_EQ(gMapActionList.count, 0);
    EXPECT_EQ(gUnits[s].tx, 30);
}

TEST_F(ChainWorld, TransportNeedCountsElementsVehiclesAndSupplies) {
    const int u = Unit(20, 20);
    Unit_s& unit = gUnits[u];
    // Every slot is emptied so that slot 0 alone makes up the element part of the sums below.
    for (Squad_s& s : unit.sqd)
        s = Squad_s{};
    unit.sqd[0] = Squad_s{};
    unit.sqd[0].u = int16_t(squad);
    unit.sqd[0].num = 10;
    unit.sqd[0].dam = 2;
    unit.sup = 4000;
    unit.ammo = unit.fuel = unit.truck = 0;
    // Damaged elements take room too: 10 + 2 elements at load cost 100 give 12, and 4000 supplies
    // give 2, together 14.
    EXPECT_EQ(GetUnitTransportNeed(u, false, false), 14);
    unit.truck = 5;
    // Fuel of 1999 stays just short of a further step and adds nothing, so only the 5 vehicles
    // raise the result, from 14 to 19.
    unit.fuel = 1999;
    EXPECT_EQ(GetUnitTransportNeed(u, false, false), 12 + 5 + 2);
    // Combat only: the element class decides; supplies and ammunition count, fuel and vehicles do not.
    gGameServices.getElementClass = [](int) { return 2; };
    // The raised load cost must not show in a combat-only result. Without the third argument only
    // the 2 for supplies remain; with it the 12 elements count 2 each, so 24 + 2 = 26.
    gGroundElems[squad].loadCost = 900;
    EXPECT_EQ(GetUnitTransportNeed(u, true, false), 2);
    EXPECT_EQ(GetUnitTransportNeed(u, true, true), 12 * 2 + 2);
}

TEST_F(ChainWorld, RailLoadingCases) {
    const int u = Unit(20, 20);
    Unit_s& unit = gUnits[u];
    gGameState.railCapacity = 1000;
    // A unit already loaded with movement left is accepted without being charged again, so the
    // capacity stays at 1000. With curStrat at 0 the same unit is refused.
    unit.loaded = 1;
    unit.curStrat = 5;
    EXPECT_TRUE(LoadUnitForRailMove(u));
    EXPECT_EQ(gGameState.railCapacity, 1000);
    unit.loaded = 1;
    unit.curStrat = 0;
    EXPECT_FALSE(LoadUnitForRailMove(u));
    unit.loaded = 0;
    // Loading costs 30 of curStrat and must leave something over: 30 is refused, while 31 is
    // accepted and leaves 1.
    unit.curStrat = 30;
    EXPECT_FALSE(LoadUnitForRailMove(u));
    unit.curStrat = 31;
    const int need = GetUnitTransportNeed(u, false, false);
    EXPECT_TRUE(LoadUnitForRailMove(u));
    EXPECT_EQ(gGameState.railCapacity, 1000 - need);
    EXPECT_EQ(unit.curStrat, 1);
    EXPECT_EQ(unit.loaded, 1);
    unit.loaded = 0;
    // Movement is set far above the threshold so that the static status, and not a lack of
    // movement, is what refuses the unit.
    unit.curStrat = 100;
    gGameState.unitStatus[u] = kUnitStatusStatic;
    EXPECT_FALSE(LoadUnitForRailMove(u));
    gGameState.unitStatus[u] = 0;
    // One less than the need is already too little; the unit is not loaded in part.
    gGameState.railCapacity = need - 1;
    EXPECT_FALSE(LoadUnitForRailMove(u));
}

TEST_F(ChainWorld, SeaShippingDestinationsModesAndPorts) {
    const int port = w.AddCity("Port", 20, 20, 1, 1);
    gCities.city[port].portValue = 5;
    gGameServices.getSeaZone = [](int, int) { return 1; };
    gGameState.playerSide = 1;
    struct Case {
        int nat;
        int y;
        bool ok;
    } cases[] = {{2, 15, true}, {2, 16, false}, {1, 14, true}, {3, 14, false}, {3, 15, true}};
    // Row 15 is accepted for nations 2 and 3, and one row further is refused: 16 for nation 2 and
    // 14 for nation 3. Nation 1 may go to row 14, so the limit depends on the nation.
    for (const Case& c : cases) {
        const int u = Unit(20, 20, c.nat);
        gUnits[u].curStrat = 100;
        gUnits[u].loaded = 0;
        // Filled again for each unit, under that unit's own player, so that whatever earlier cases
        // used up cannot decide this one.
        gGameState.seaCapacity[1][gUnits[u].player] = 10000;
        EXPECT_EQ(TryShipUnitBySea(u, 30, c.y), c.ok) << "nation " << c.nat << " y " << c.y;
    }
    // The same headquarters with the same destination is refused in map mode 0 and accepted in
    // mode 10. Its loaded value then becomes 2, where rail loading gives 1.
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 20, .y = 20, .obType = hqType, .hq = 4});
    gUnits[hq].curStrat = 100;
    gGameState.mapMode = 0;
    EXPECT_FALSE(TryShipUnitBySea(hq, 30, 30));
    gGameState.mapMode = 10;
    EXPECT_TRUE(TryShipUnitBySea(hq, 30, 30));
    EXPECT_EQ(gUnits[hq].loaded, 2);
    // This unit has full movement and a destination accepted just before, but no port in its own
    // hex.
    const int inland = Unit(25, 25);
    gUnits[inland].curStrat = 100;
    gGameState.mapMode = 0;
    EXPECT_FALSE(TryShipUnitBySea(inland, 30, 30));
    // Without a sea zone the destination is refused.
    gGameServices.getSeaZone = nullptr;
    const int last = Unit(20, 20);
    gUnits[last].curStrat = 100;
    EXPECT_FALSE(TryShipUnitBySea(last, 30, 30));
}

TEST_F(ChainWorld, MovePercentFollowsTheLoadedState) {
    const int u = Unit(20, 20);
    Unit_s& unit = gUnits[u];
    unit.move = 50;
    unit.cur = 50;
    unit.curStrat = 40;
    // While loaded, curStrat leads and cur follows: 40 percent of 50 gives 20.
    unit.loaded = 1;
    EXPECT_EQ(GetUnitMpPercent(u), 40);
    EXPECT_EQ(unit.cur, 20);
    // When not loaded the direction turns round: 10 of 50 gives 20 percent, which replaces the
    // stale 90.
    unit.loaded = 0;
    unit.cur = 10;
    unit.curStrat = 90;
    EXPECT_EQ(GetUnitMpPercent(u), 20);
    EXPECT_EQ(unit.curStrat, 20);
    // A move allowance of 0 cannot serve as a divisor; the result and both stored values become 0.
    unit.move = 0;
    EXPECT_EQ(GetUnitMpPercent(u), 0);
    EXPECT_EQ(unit.cur, 0);
    EXPECT_EQ(unit.curStrat, 0);
}

TEST_F(ChainWorld, PathStepBeforeUnit) {
    const int u = Unit(13, 10);
    gGameState.movePathLen = 0;
    EXPECT_EQ(GetPathStepBeforeUnit(u).x, 0);
    gGameState.movePathLen = 4;
    // The path runs through columns 11, 12, 13 and 14. For a unit standing on 13 the answer is 12;
    // once the unit is off the path, the answer is the last step, 14.
    for (int k = 0; k < 4; ++k)
        gGameState.movePath[k] = HexXY_s{11 + k, 10};
    EXPECT_EQ(GetPathStepBeforeUnit(u).x, 12);
    gUnits[u].x = 30;
    EXPECT_EQ(GetPathStepBeforeUnit(u).x, 14);
}

TEST_F(ChainWorld, ScriptRecordingStaysInsideItsRecord) {
    gGameState.turn = 1;
    gGameState.mapMode = 9;
    gGameState.selection.targetX = 33;
    gGameState.selection.targetY = 34;
    // The count is the index of the record being filled, so both calls write into record 2, at the
    // first and the last unit slot.
    gScriptRecCount = 2;
    RecordScriptMove(77, 0);
    RecordScriptMove(78, kScriptRecUnits - 1);
    EXPECT_EQ(gScriptRecs[2].action, 9);
    EXPECT_EQ(gScriptRecs[2].x, 33);
    EXPECT_EQ(gScriptRecs[2].units[0], 77);
    EXPECT_EQ(gScriptRecs[2].units[kScriptRecUnits - 1], 78);
    RecordScriptMove(99, kScriptRecUnits); // would reach the next record
    RecordScriptMove(99, -1);
    // The refused slots must leave the neighbours alone, so the records on both sides of record 2
    // are checked.
    EXPECT_EQ(gScriptRecs[3].action, 0);
    EXPECT_EQ(gScriptRecs[1].units[kScriptRecUnits - 1], 0);
    // Outside turn 1 nothing is recorded: slot 1, unused so far, stays 0.
    gGameState.turn = 2;
    RecordScriptMove(55, 1);
    EXPECT_EQ(gScriptRecs[2].units[1], 0);
}

TEST_F(ChainWorld, LocationSlots) {
    const int a = w.AddCity("A", 12, 12, 1, 1);
    const int b = w.AddCity("B", 13, 12, 1, 1);
    const int count = gCities.count;
    // With no freed slot lower down, the slot offered is the one just past the end. Once a is
    // freed, its slot is offered instead.
    EXPECT_EQ(AllocLocationSlot(), count);
    FreeLocationSlot(a);
    EXPECT_EQ(AllocLocationSlot(), a);
    FreeLocationSlot(b);
    EXPECT_EQ(gCities.count, count - 1);
    // Slot 0 and kMaxCities are not usable slots, and freeing them must leave the count as it is.
    FreeLocationSlot(0);
    FreeLocationSlot(kMaxCities);
    EXPECT_EQ(gCities.count, count - 1);
}

TEST_F(ChainWorld, HexsideLinksAreMirroredAndClearedWithoutTouchingRailDamage) {
    // Each link is stored on both hexes it joins, as bit 1 on the western one and bit 8 on the
    // eastern one. Inner hexes of the line therefore hold 1 | 8, and the end hexes one bit each.
    SetHexsideLinksAlongLine(0, 12, 20, 15, 20);
    EXPECT_EQ(gHexes[12 * kMapDim + 20].railAxis, 1); // east
    EXPECT_EQ(gHexes[13 * kMapDim + 20].railAxis, 1 | 8);
    EXPECT_EQ(gHexes[15 * kMapDim + 20].railAxis, 8);
    gHexes[13 * kMapDim + 20].railDamage = 40;
    gHexes[13 * kMapDim + 20].minorRiver = 3;
    // Kind -1 clears the rail and river links alike. The facing bits of the neighbours go too: hex
    // 12 drops to 0, while hex 14 loses 8 and keeps 1.
    ClearHexsideLinks(-1, 13, 20);
    EXPECT_EQ(gHexes[13 * kMapDim + 20].railAxis, 0);
    EXPECT_EQ(gHexes[12 * kMapDim + 20].railAxis, 0);
    EXPECT_EQ(gHexes[14 * kMapDim + 20].railAxis, 1); // its own side toward 15
    EXPECT_EQ(gHexes[13 * kMapDim + 20].minorRiver, 0);
    EXPECT_EQ(gHexes[13 * kMapDim + 20].railDamage, 40);
}

TEST_F(ChainWorld, RiverAlongARowSetsTheEdgeBits) {
    DrawRiverAlongLine(12, 20, 14, 20);
    // Direction 0 sets the bits of directions 5 and 4.
    EXPECT_EQ(gHexes[12 * kMapDim + 20].minorRiver, (1 << 5) | (1 << 4));
    EXPECT_NE(gHexes[13 * kMapDim + 20].minorRiver & (1 << 5), 0);
    DrawRiverAlongLine(12, 20, 12, 20); // no distance: nothing
}

TEST_F(ChainWorld, RecountMenRaisesEmptyMenValues) {
    const int u = Unit(20, 20);
    gUnits[u].sqd[0].num = 7;
    gUnits[u].sqd[0].dam = 3;
    // Only the 7 fit elements count, at 10 men each; the 3 damaged ones add nothing.
    EXPECT_EQ(RecountUnitMen(u), 70);
    // An element type with no men is raised to 1 in the table itself, so the recount gives 7 and
    // the change outlasts the call.
    gGroundElems[squad].men = 0;
    EXPECT_EQ(RecountUnitMen(u), 7);
    EXPECT_EQ(gGroundElems[squad].men, 1);
}

TEST_F(ChainWorld, InitHexMapTakesTheSavedZoomAndView) {
    MapGeometry_s saved{};
    saved.zoom = 8000;
    saved.viewX = 400;
    saved.viewY = 240;
    // The view is handed over only through the saved image, so finding 8000, 400 and 240 in
    // gMapGeometry shows that InitHexMap read it from there.
    MapGeometryToImage(saved, gSavedMapGeometry);
    gHexes[20 * kMapDim + 20].mapArt = 123;
    ASSERT_TRUE(InitHexMap());
    EXPECT_EQ(gMapGeometry.width, 184);
    EXPECT_EQ(gMapGeometry.zoom, 8000);
    EXPECT_EQ(gMapGeometry.viewX, 400);
    EXPECT_EQ(gMapGeometry.viewY, 240);
    // This has to be an ASSERT, because the next line dereferences the cell.
    ASSERT_NE(EngGridCellAt(gMapGeometry, 20, 20), nullptr);
    EXPECT_EQ(EngGridCellAt(gMapGeometry, 20, 20)->flags & kEngGridFlagCallback2, kEngGridFlagCallback2);
}

TEST_F(ChainWorld, UndoSnapshotKeepsEveryUnitOfALargeSelection) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(Unit(20, 20));
    // Attached to the last selected unit but not itself selected, this unit shows that the
    // snapshot also covers units under the selected ones.
    const int attached =
        w.AddUnit({.name = "att", .nat = 1, .x = 0, .y = 0, .obType = infantry, .hhq = ids[4]});
    gGameState.selection = Flagged(ids);
    gMoveUndo.available = 0;
    SnapshotForMoveUndo();
    ASSERT_TRUE(gMoveUndo.available);
    // Coordinates are changed directly, without relinking. The restore has to bring back the
    // fields and leave a chain of all five units at (20, 20).
    for (int id : ids) {
        gUnits[id].x = 30;
        gUnits[id].cur = 1;
    }
    gUnits[attached].sup = 1;
    gGameState.railCapacity = 5;
    ASSERT_TRUE(RestoreMoveUndoSnapshot());
    for (int id : ids)
        EXPECT_EQ(gUnits[id].x, 20) << id;
    EXPECT_EQ(gUnits[attached].sup, 2000);
    EXPECT_EQ(FixtureHexChain(20, 20).size(), 5u);
    // A restore uses the snapshot up, so a second one without a new snapshot is refused.
    EXPECT_FALSE(gMoveUndo.available);
    EXPECT_FALSE(RestoreMoveUndoSnapshot());

    gGameState.selection = UnitList_s{};
    SnapshotForMoveUndo();
    EXPECT_FALSE(gMoveUndo.available); // an empty selection takes nothing
}

} // namespace
