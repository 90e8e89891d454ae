// Move execution on small fronts: the MP a planned move spends, capture of
// the hexes entered, the zones of control after random moves against a
// recomputation over the whole play area, undo, and the allowance of the
// turn ("Set Unit MP").
#include <cstring>
#include <vector>

#include "engine/gui/input.h"
#include "engine/core/random.h"
#include "ground/battle/combat_value.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/table_access.h"
#include "state/stacks/move_undo.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/move/move_world.h"
#include "turn/steps/opening_restrictions.h"
#include "turn/supply/supply_network.h"

namespace {

// Adds fixed random seeds and the order sequence to the shared front. The tests place units,
// settle the zones, then either give a whole order through Order or write movePath by hand to
// force a route the planner might not choose.
class MoveExec : public MoveWorld {
  public:
    // Battles and checks draw random numbers, so both generators start from fixed seeds and a
    // failing test can be repeated.
    void SetUp() override {
        MoveWorld::SetUp();
        SeedAllRandom(11);
        EngSeedRandom(1);
    }
    // Every zone-of-control byte from the units, as the game keeps them.
    static void SettleZoc() {
        // Units placed or moved by direct writes are not in the hex index yet, so it is rebuilt
        // before any zone is computed. Call SettleZoc after the last such change and before a
        // move, or later comparisons start from stale bytes.
        RebuildUnitHexIndex();
        for (int x = 1; x < 184; ++x)
            for (int y = 0; y < 140; ++y)
                HexControlAt(x, y).zoc = uint8_t(ComputeHexZocBits(x, y));
    }
    // Puts the given unit first and fills the stack with up to two more of its side from the same
    // hex, so a test that places two units together moves both. This overload hides the vector
    // version of Select in MoveWorld.
    static void Select(int unit, Hex target) {
        UnitList_s& sel = gGameState.selection;
        sel = UnitList_s{};
        const Unit_s& u = gUnits[unit];
        sel.x = u.x;
        sel.y = u.y;
        sel.targetX = target.x;
        sel.targetY = target.y;
        sel.ids[0] = unit;
        sel.flags[0] = 1;
        sel.count = 1;
        UnitList_s there;
        const int n = ListSideUnitsInHex(u.x, u.y, u.player, &there);
        for (int i = 0; i < n && sel.count < 3; ++i) {
            // The ordered unit already sits in slot 0; without this test it would be listed twice
            // and take a place from a companion.
            if (there.ids[i] == unit) continue;
            sel.ids[sel.count] = there.ids[i];
            sel.flags[sel.count++] = 1;
        }
    }
    // The player's order: plan, snapshot, execute.
    static bool Order(int unit, Hex target) {
        // The order of the calls matters: planning reads the selection, and the snapshot has to
        // hold the state before the first step, or an undo would have nothing earlier to return
        // to.
        Select(unit, target);
        PlanSelectedStackMove(target.x, target.y);
        SnapshotForMoveUndo();
        return ExecuteSelectedStackMove();
    }
    // Counts hexes of the play area whose stored zone byte differs from a fresh computation. Zero
    // means that the updates made during the move left the same result as a full rebuild.
    static int ZocMismatches() {
        int bad = 0;
        for (int x = 1; x < gGameState.playMaxX; ++x)
            for (int y = 0; y < gGameState.playMaxY; ++y)
                if (HexControlAt(x, y).zoc != ComputeHexZocBits(x, y)) ++bad;
        return bad;
    }
};

// The search gives the expected price and the order must charge just that. A path cost of 5, for
// example, would leave 25 of the 30 MP and raise fortBuild to 10.
TEST_F(MoveExec, APlannedMoveSpendsExactlyThePathCost) {
    const Hex start{65, 70};
    w.Terrain(67, 70, kTerrainRough);
    w.Terrain(68, 71, kTerrainLightWoods);
    w.River(69, 70, 0, false);
    const Hex targets[] = {{72, 70}, {70, 73}, {66, 66}, {69, 70}};
    for (const Hex t : targets) {
        // The previous target moved a unit and spent its MP, so each one gets a new front, and the
        // terrain and the river have to be laid again after the clearing.
        w.Clear();
        MoveWorld::SetUp();
        w.Terrain(67, 70, kTerrainRough);
        w.Terrain(68, 71, kTerrainLightWoods);
        w.River(69, 70, 0, false);
        const int u = Foot(start, 1, 30);
        // The search is asked with the same 30 MP the unit has and before the order is given,
        // since the order changes the unit's hex and its MP.
        const int cost = FindUnitPath(u, 30, start.x, start.y, t.x, t.y, nullptr, kPathCostMode);
        ASSERT_GT(cost, 0) << t.x << "," << t.y;
        EXPECT_TRUE(Order(u, t));
        EXPECT_EQ(gUnits[u].x, t.x);
        EXPECT_EQ(gUnits[u].y, t.y);
        EXPECT_EQ(30 - gUnits[u].cur, cost) << "to " << t.x << "," << t.y;
        EXPECT_EQ(gUnits[u].fortBuild, 2 * cost);
    }
}

TEST_F(MoveExec, EnteredHexesChangeOwnerAndLoseTheirForts) {
    w.ControlRect(70, 60, 80, 80, 2);
    // The forts cover the four enemy hexes on row 70 that the unit crosses. The checks below hold
    // only if the path runs straight along that row.
    for (int x = 70; x <= 73; ++x)
        w.Fort(x, 70, 120);
    const int u = Foot({68, 70}, 1, 30);
    SettleZoc();
    EXPECT_TRUE(Order(u, {73, 70}));
    ASSERT_EQ(gUnits[u].x, 73);
    for (int x = 69; x <= 73; ++x) {
        EXPECT_EQ(HexControlAt(x, 70).owner, 1) << x;
        EXPECT_EQ(HexControlAt(x, 70).fortPoints, 0) << x;
    }
    EXPECT_FALSE(gMoveUndoAllowed); // hexes changed hands
    // The refused undo must also leave the unit where it is, which the next check on x confirms.
    EXPECT_FALSE(UndoLastMove());
    EXPECT_EQ(gUnits[u].x, 73);
    EXPECT_EQ(ZocMismatches(), 0);
}

// A move updates the zone bytes hex by hex as it goes. Sixty orders on alternating sides, with an
// impassable hexside and rough ground in the way, are each followed by a full comparison, so the
// first order that leaves a wrong byte is the one reported.
TEST_F(MoveExec, ZonesOfControlAfterRandomMovesMatchARecomputation) {
    w.ControlRect(60, 60, 69, 80, 1);
    w.ControlRect(70, 60, 80, 80, 2);
    w.Impassable(69, 70, 0);
    w.Terrain(66, 66, kTerrainRough);
    std::vector<int> axis, soviet;
    for (int i = 0; i < 6; ++i)
        axis.push_back(Foot({62 + i, 64 + 2 * i}, 1, 40));
    for (int i = 0; i < 6; ++i)
        soviet.push_back(Soviet({74 + (i % 3), 63 + 3 * i}));
    axis.push_back(Hq({63, 75}));
    SettleZoc();
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        // A small generator with a fixed seed makes the sequence of units and targets the same in
        // each run. The upper bits are used and reduced to 0 up to n - 1, so 61 + next(19) gives
        // 61 to 79.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    int moved = 0;
    for (int round = 0; round < 60; ++round) {
        const int side = round % 2 == 0 ? 1 : 2;
        w.SideToMove(side);
        const std::vector<int>& mine = side == 1 ? axis : soviet;
        const int unit = mine[size_t(next(int(mine.size())))];
        // Units can leave the map during the run, and x is then no longer positive; such a unit
        // has no hex to start from.
        if (gUnits[unit].x <= 0) continue;
        // The allowance is refilled each round, otherwise units that had moved before would soon
        // stand still.
        gUnits[unit].cur = gUnits[unit].move = 40;
        const Hex t{61 + next(19), 61 + next(19)};
        // Packs the position into one number: (63, 66) becomes 63066. Rows stay well below 1000,
        // so two different hexes cannot collide.
        const int before = gUnits[unit].x * 1000 + gUnits[unit].y;
        Order(unit, t);
        if (gUnits[unit].x * 1000 + gUnits[unit].y != before) ++moved;
        ASSERT_EQ(ZocMismatches(), 0) << "round " << round << " unit " << unit << " to " << t.x << "," << t.y;
    }
    // Refused orders would pass the zone comparison without testing anything, so a minimum of real
    // moves is demanded.
    EXPECT_GT(moved, 20);
}

TEST_F(MoveExec, UndoRestoresEverythingAfterAMoveInOwnTerritory) {
    const int a = Foot({65, 70}, 1, 20);
    Foot({65, 70}, 1, 20);
    const int hq = Hq({66, 66});
    gUnits[a].hhq = int16_t(hq);
    SettleZoc();
    SetUnitOffRailValues(1, 0);
    SettleZoc();
    Select(a, {68, 72});
    PlanSelectedStackMove(68, 72);
    // The copies are taken after planning, because undo returns to the moment of the snapshot,
    // with selection and path still in place. Units, game state, hex control and element pool are
    // then compared byte by byte.
    std::vector<Unit_s> units(gUnits, gUnits + kMaxUnits);
    const GameState_s state = gGameState;
    std::vector<HexControl_s> control(gHexControl, gHexControl + kMapCells);
    std::vector<int32_t> pool(&gElemPool[0][0], &gElemPool[0][0] + sizeof gElemPool / sizeof(int32_t));

    SnapshotForMoveUndo();
    EXPECT_TRUE(ExecuteSelectedStackMove());
    ASSERT_EQ(gUnits[a].x, 68);
    ASSERT_TRUE(gMoveUndoAllowed);
    ASSERT_TRUE(UndoLastMove());
    EXPECT_EQ(std::memcmp(units.data(), gUnits, sizeof(Unit_s) * kMaxUnits), 0);
    EXPECT_EQ(std::memcmp(&state, &gGameState, sizeof state), 0);
    EXPECT_EQ(std::memcmp(control.data(), gHexControl, sizeof(HexControl_s) * kMapCells), 0);
    EXPECT_EQ(std::memcmp(pool.data(), gElemPool, sizeof gElemPool), 0);
    EXPECT_FALSE(UndoLastMove()); // once only
}

TEST_F(MoveExec, AnHqStopsInTheEnemyZoneUnlessFriendsStandThere) {
    const int hq = Hq({70, 70});
    const Hex east = Step(kCentre, 0), farEast = Step(east, 0), beyond = Step(farEast, 0);
    Soviet(Step(beyond, 5));
    SettleZoc();
    // With 50 MP for three hexes the allowance cannot be what ends the move.
    gUnits[hq].cur = gUnits[hq].move = 50;
    // The path search keeps HQs out of such hexes; a path given as it is
    // meets the stop of the step itself.
    auto walk = [&](int unit) {
        Select(unit, beyond);
        // The path is stored backwards: index 0 is the destination and the last entry is the first
        // step. Here the stack goes east, farEast, beyond.
        gGameState.movePath[0] = {beyond.x, beyond.y};
        gGameState.movePath[1] = {farEast.x, farEast.y};
        gGameState.movePath[2] = {east.x, east.y};
        gGameState.movePathLen = 3;
        SnapshotForMoveUndo();
        ExecuteSelectedStackMove();
    };
    walk(hq);
    EXPECT_EQ(gUnits[hq].x, farEast.x); // the next hex lies in the enemy's zone next to his units
    const int hq2 = Hq({70, 70});
    // A friendly division in the last hex is the one thing changed for the second HQ, which now
    // walks through to the end.
    Foot(beyond, 1, 16);
    SettleZoc();
    gUnits[hq2].cur = gUnits[hq2].move = 50;
    walk(hq2);
    EXPECT_EQ(gUnits[hq2].x, beyond.x);
}

TEST_F(MoveExec, BumpingIntoHiddenEnemiesRevealsThemWithoutAnAttack) {
    const int u = Foot(kCentre, 1, 30);
    const Hex near = Step(kCentre, 0), east = Step(near, 0), beyond = Step(east, 0);
    const int enemy = Soviet(east);
    gUnits[enemy].hidden = 1;
    // This has to follow Soviet(), which gave the hex to side 2.
    w.Control(east.x, east.y, 1); // unseen, the hex looks like the player's own
    SettleZoc();
    Select(u, beyond);
    gGameState.movePath[0] = {beyond.x, beyond.y};
    gGameState.movePath[1] = {east.x, east.y};
    gGameState.movePath[2] = {near.x, near.y};
    gGameState.movePathLen = 3;
    SnapshotForMoveUndo();
    ExecuteSelectedStackMove(); // the capture of the next hex already finds them
    EXPECT_EQ(gUnits[u].x, near.x);
    EXPECT_EQ(gUnits[enemy].hidden, 0);
    EXPECT_FALSE(gMoveUndoAllowed);
}

// A stack that runs into visible enemy units attacks them at once (a hasty
// attack: the order answers false) unless Shift is held as the move ends;
// then it only stops before them, and no battle is recorded at their hex.
TEST_F(MoveExec, RunningIntoSeenEnemiesAttacksUnlessShiftIsHeld) {
    struct Case {
        bool shift;
        bool attacked;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        w.Clear();
        MoveWorld::SetUp();
        // Seeded again for each case, so that both begin with the same random numbers and differ
        // only in the Shift key.
        SeedAllRandom(11);
        const Hex near = Step(kCentre, 0), east = Step(near, 0), beyond = Step(east, 0);
        const int u = Foot(kCentre, 1, 30);
        Soviet(east);
        SettleZoc();
        Select(u, beyond);
        gGameState.movePath[0] = {beyond.x, beyond.y};
        gGameState.movePath[1] = {east.x, east.y};
        gGameState.movePath[2] = {near.x, near.y};
        gGameState.movePathLen = 3;
        SnapshotForMoveUndo();
        gInput.shiftHeld = c.shift ? 1 : 0;
        const bool done = ExecuteSelectedStackMove();
        // The input state is global; a key left held would change the moves of later cases and
        // tests.
        gInput.shiftHeld = 0;
        // Battles are counted at the enemy's hex, not the mover's. Without Shift at least one must
        // be there, with Shift none.
        int battles = 0;
        for (const Battle_s& b : gBattles)
            battles += b.x == east.x && b.y == east.y;
        EXPECT_EQ(done, !c.attacked) << "shift " << c.shift;
        EXPECT_EQ(battles > 0, c.attacked) << "shift " << c.shift;
        EXPECT_EQ(gGameState.attackType == kAttackHasty, c.attacked) << "shift " << c.shift;
        EXPECT_EQ(gUnits[u].x, near.x) << "the stack stops before the enemy, shift " << c.shift;
    }
}

TEST_F(MoveExec, AStepTowardAFarPathHexGoesToTheFirstNeighbourHeadingThere) {
    // A unit off its planned path (the path's last hex is not next to it)
    // steps to a neighbour one hex closer, in the grid's first direction
    // toward the hex.
    const int u = Foot(kCentre, 1, 40);
    int checked = 0;
    for (int x = 64; x <= 76; ++x)
        for (int y = 64; y <= 76; ++y) {
            const int d0 = HexDistance(kCentre.x, kCentre.y, x, y);
            // The starting hex and its six neighbours are left out, since a neighbour would be an
            // ordinary path step. Of the 13 x 13 = 169 hexes 162 remain, well above the 100
            // demanded at the end.
            if (d0 < 2) continue;
            Unit_s& unit = gUnits[u];
            unit.x = kCentre.x;
            unit.y = kCentre.y;
            unit.cur = unit.move = 40;
            unit.tx = x;
            unit.ty = y;
            // The unit was put back to the centre by plain assignment, so the index still has it
            // where the last step ended.
            RebuildUnitHexIndex();
            gGameState.movePath[0] = {x, y};
            gGameState.movePathLen = 1;
            ASSERT_TRUE(MoveUnitOneStep(u)) << x << "," << y;
            const int dir = GetNeighbourDirection(kCentre.x, kCentre.y, unit.x, unit.y);
            EXPECT_GE(dir, 0) << "toward " << x << "," << y << " landed on " << unit.x << "," << unit.y;
            EXPECT_EQ(HexDistance(unit.x, unit.y, x, y), d0 - 1) << "toward " << x << "," << y;
            EXPECT_EQ(dir, GetDirectionToward(kCentre.x, kCentre.y, x, y)) << "toward " << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 100);
}

TEST_F(MoveExec, AStepClearsTheMoversShownCombatValuesAndEndsItsReserve) {
    const Hex east = Step(kCentre, 0);
    const int u = Foot(kCentre, 1, 16);
    const int stays = Foot(kCentre, 1, 16);
    // Both units get the same shown values, status and target, so any difference afterwards comes
    // from one having stepped and the other not.
    for (int id : {u, stays}) {
        gUnitCvShown[id][0] = 7;
        gUnitCvShown[id][1] = 9;
        gGameState.unitStatus[id] = kUnitStatusReserve;
        gUnits[id].tx = east.x;
        gUnits[id].ty = east.y;
    }
    gGameState.movePath[0] = {east.x, east.y};
    gGameState.movePathLen = 1;
    // A step refused for its cost leaves the values shown.
    w.Terrain(east.x, east.y, kTerrainMountains);
    gUnits[u].cur = 1;
    ASSERT_FALSE(MoveUnitOneStep(u));
    EXPECT_EQ(gUnitCvShown[u][0], 7);
    EXPECT_EQ(gGameState.unitStatus[u], kUnitStatusReserve);

    // Clear ground and 16 MP remove the reason for the refusal; path and target are unchanged, so
    // the same step now succeeds.
    w.Terrain(east.x, east.y, kTerrainClear);
    gUnits[u].cur = 16;
    ASSERT_TRUE(MoveUnitOneStep(u));
    ASSERT_EQ(gUnits[u].x, east.x);
    EXPECT_EQ(gUnitCvShown[u][0], 0);
    EXPECT_EQ(gUnitCvShown[u][1], 0);
    EXPECT_EQ(gGameState.unitStatus[u], kUnitStatusReady);
    // The unit that stayed keeps its own.
    EXPECT_EQ(gUnitCvShown[stays][0], 7);
    EXPECT_EQ(gUnitCvShown[stays][1], 9);
    EXPECT_EQ(gGameState.unitStatus[stays], kUnitStatusReserve);
}

TEST_F(MoveExec, AnEditorPlacementIsNoOrderOfTheOpeningScript) {
    w.Turn(1, 30);
    const int u = Foot(kCentre, 1, 16);
    const int before = gScriptRecCount;
    // In editor mode the stack is set down on the target without a planned path. The flag is
    // global and is cleared before the second move, which has to count as an order.
    gEditorMode = true;
    Select(u, {75, 75});
    ExecuteSelectedStackMove();
    gEditorMode = false;
    EXPECT_EQ(gUnits[u].x, 75);
    EXPECT_EQ(gUnits[u].y, 75);
    EXPECT_EQ(gScriptRecCount, before);
    // The slot at index before is the next to be filled. Looking into it also catches a record
    // that was written without raising the count; the real order below fills this same slot.
    EXPECT_EQ(gScriptRecs[before].units[0], 0);

    // The same move as an order is recorded.
    Select(u, {75, 76});
    PlanSelectedStackMove(75, 76);
    SnapshotForMoveUndo();
    EXPECT_TRUE(ExecuteSelectedStackMove());
    EXPECT_EQ(gScriptRecCount, before + 1);
    EXPECT_EQ(gScriptRecs[before].units[0], u);
}

TEST_F(MoveExec, AStrandedUnitIsDisplacedWhenTheSidesZonesAreRebuiltAfterTheMove) {
    // Snow bridges the impassable hexside between N and K for the zones,
    // but neither the capture nor the clearing around N reaches across it.
    // The move's closing rebuild of the zones finds K's new Axis bit and
    // recomputes K: the Soviet HQ left between both sides' units goes.
    AllWeather(kWeatherSnow, 0);
    const Hex n = Step(kCentre, 0), k = Step(n, 0);
    w.Impassable(n.x, n.y, 0);
    const int u = Foot(kCentre, 1, 20);
    const int hq = Hq(k, 12);
    Soviet(Step(k, 0));
    Owner(k, 1);
    SettleZoc();
    // The bit number is the side, so 1 << 2 = 4 means that only the Soviet zone reaches K before
    // the move. Afterwards 2 + 4 = 6 is expected, and the HQ's x of 0 marks it as off the map.
    ASSERT_EQ(HexControlAt(k.x, k.y).zoc, 1 << 2);
    EXPECT_TRUE(Order(u, n));
    ASSERT_EQ(gUnits[u].x, n.x);
    EXPECT_EQ(gUnits[hq].x, 0);
    EXPECT_EQ(HexControlAt(k.x, k.y).zoc, (1 << 1) | (1 << 2));
}

// "Set Unit MP": one row per case of the rules.
struct MpCase {
    const char* what;
    int year, month, day, turn, side;
    // motor starts the unit with 50 MP instead of 16, soviet selects the nation 12 tank type, and
    // division decides whether that type is named a division or a brigade.
    bool motor, soviet, division;
    int fat, curBefore, status, expected;
};

// Rows are best read in pairs. The first and the last share fatigue 45 and 10 MP left, yet turn 0
// keeps the full 16. The Soviet division gets 10 on 24 June and 18 on 30 June, where the brigade
// gets 20.
TEST_F(MoveExec, SetUnitMpCases) {
    const MpCase cases[] = {
        {"fatigue and both checks failed", 1941, 8, 15, 5, 1, false, false, false, 45, 10, 0, 8},
        {"initiative failed, full MP kept", 1941, 8, 15, 5, 1, false, false, false, 0, 16, 0, 13},
        {"static unit", 1941, 8, 15, 5, 1, false, false, false, 0, 16, kUnitStatusStatic, 1},
        // A Soviet motorised unit's base is 25 in 1941: 20 after the failed check.
        {"Soviet motorised division by October", 1941, 6, 30, 5, 2, true, true, true, 0, 50, 0, 18},
        {"Soviet motorised division before 25 June", 1941, 6, 24, 5, 2, true, true, true, 0, 50, 0, 10},
        {"Soviet motorised brigade by October", 1941, 6, 30, 5, 2, true, true, false, 0, 50, 0, 20},
        {"first turn keeps the base", 1941, 6, 22, 0, 1, false, false, false, 45, 10, 0, 16},
    };
    for (const MpCase& c : cases) {
        w.Clear();
        MoveWorld::SetUp();
        w.Date(c.year, c.month, c.day);
        w.Turn(c.turn, 30);
        const int sovietMotor = w.AddObType({.suffix = c.division ? "Tank Division" : "Tank Brigade",
                                             .type = 1,
                                             .obClass = 1,
                                             .nat = 12,
                                             .toe = {{squad, 10}},
                                             .motorization = 2});
        const int u = c.soviet
                          ? w.AddUnit({.name = "9th", .nat = 12, .x = 70, .y = 70, .obType = sovietMotor})
                          : Foot(kCentre, 1, 16);
        Unit_s& unit = gUnits[u];
        unit.move = c.motor ? 50 : 16;
        unit.cur = int16_t(c.curBefore);
        unit.fat = int16_t(c.fat);
        // Supply and fuel are set alike and high in each row, so that a lower result comes from
        // the row's own columns and not from a shortage.
        unit.inSupply = 10;
        unit.fuel = 100000;
        gGameState.unitStatus[u] = uint8_t(c.status);
        SetUnitMovementPoints(c.side);
        EXPECT_EQ(unit.move, c.expected) << c.what;
        EXPECT_EQ(unit.cur, c.status == kUnitStatusStatic ? 1 : c.expected) << c.what;
        // The strategic allowance is 100 in each case, even for the static unit whose MP drop to
        // 1.
        EXPECT_EQ(unit.curStrat, 100) << c.what;
    }
}

TEST_F(MoveExec, OpeningRestrictionsFreezeTheSouthAndTheSlovaks) {
    w.Date(1941, 6, 22);
    const int south = Foot({70, 79}, 1, 16);
    // The play area is stretched to row 100 so that the unit at row 95 lies inside it. The one at
    // row 79 keeps its 16 MP and shows that the freeze does not reach that far north.
    w.PlayArea(60, 60, 80, 100);
    const int farSouth = w.AddUnit({.name = "s", .nat = 1, .x = 70, .y = 95, .obType = foot, .move = 16});
    const int slovak = w.AddUnit({.name = "sl", .nat = 6, .x = 66, .y = 66, .obType = foot, .move = 16});
    gUnits[farSouth].cur = 16;
    gUnits[slovak].cur = 16;
    ApplyOpeningAxisRestrictions();
    EXPECT_EQ(gUnits[farSouth].move, 0);
    EXPECT_EQ(gUnits[farSouth].cur, 0);
    EXPECT_EQ(gUnits[slovak].move, 0); // no enemy next to it
    EXPECT_EQ(gUnits[south].move, 16);
}

} // namespace
