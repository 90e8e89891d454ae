// The computer opponent's orders on the small battlefield: the move and its
// undo of an overfull end hex, the hasty attack a bump into the enemy fights,
// the recorded-move count, and the order of the may-move tests.
#include "ai/orders/ai_orders.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ai/values/ai_tables.h"
#include "ai/values/work_grids.h"
#include "ground/battle/battle_books.h"
#include "ground/move/path_search.h"
#include "ground/values/combat_modifiers.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_state.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/settings/game_options.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/battle/battle_world.h"

namespace {

// The hooks are plain function pointers and cannot carry a fixture, so what they record lives in
// these globals. SetUp clears both, which lets a test read them as its own counts.
int gOrderPumps = 0;
std::vector<UiDisplay_e> gOrderDisplays;

void CountOrderPump(int) {
    ++gOrderPumps;
}
void RecordOrderDisplay(UiDisplay_e action, int) {
    gOrderDisplays.push_back(action);
}

// The two saved hooks are member initialisers, so they are read when the fixture is constructed,
// before any SetUp. That matters because the table tests call SetUp again for each row: saving the
// hooks inside SetUp would store the counting hooks on the second call, and TearDown would then
// leave them installed.
class AiOrders : public BattleWorld {
  public:
    UiPumpHook savedPump = gPumpHook;
    UiDisplayHook savedDisplay = gDisplayHook;
    // Sets the baseline the tables vary: posture 2, step mode 0, pass 1, ample rail capacity and
    // empty grids. A row states just its differences from this, so changing a value here can
    // change which test decides a row.
    void SetUp() override {
        BattleWorld::SetUp();
        gOrderPumps = 0;
        gOrderDisplays.clear();
        gPumpHook = &CountOrderPump;
        gDisplayHook = &RecordOrderDisplay;
        gScriptRecCount = 0;
        gAiPosture = 2;
        gAiStepMode = 0;
        gGameState.aiPassCount = 1;
        gGameState.railCapacity = 100000;
        // The three grids are global and rows write single cells into them. Without the clearing,
        // a supply value, front-line index or hex mark from one row would still be there for the
        // next.
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 0);
        std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
        std::fill(std::begin(gAiHexMarks), std::end(gAiHexMarks), int16_t(0));
    }
    void TearDown() override {
        gPumpHook = savedPump;
        gDisplayHook = savedDisplay;
        // The computer opponent's turn settings go back to those of a fresh process.
        gAiPosture = 0;
        gAiStepMode = 0;
        gScriptRecCount = 0;
    }
    // The grid is flat, with 140 cells to a column, so (64, 66) is cell 64 * 140 + 66 = 9026.
    // Values are a thousand times the supply distances named in the tables: 6000 stands for
    // distance 6, 10000 for 10.
    static void SupplyAt(Hex h, int value) { gSupplyGrid[h.x * 140 + h.y] = value; }
    // Takes n single steps in direction 0, so the result is n hexes from h along one line; n = 0
    // gives h itself.
    static Hex East(Hex h, int n) {
        for (int i = 0; i < n; ++i)
            h = Step(h, 0);
        return h;
    }
};

TEST_F(AiOrders, AMoveOutsideThePlayAreaIsRefusedWithoutPlanning) {
    const int u = German(kCentre);
    // A planted value: planning a path would replace the length, so finding 7 afterwards shows
    // that both refusals came before the planning. The two targets try a column and a row outside
    // the area separately.
    gGameState.movePathLen = 7;
    EXPECT_FALSE(TryAiUnitMove(u, 90, 70));
    EXPECT_FALSE(TryAiUnitMove(u, 70, 59));
    EXPECT_EQ(gGameState.movePathLen, 7); // nothing planned
    EXPECT_EQ(gUnits[u].x, kCentre.x);
}

TEST_F(AiOrders, AMoveWalksThePathCountsItsStepsAndResetsTheMap) {
    const int u = German(kCentre);
    const Hex target = East(kCentre, 3);
    EXPECT_TRUE(TryAiUnitMove(u, target.x, target.y));
    EXPECT_EQ(gUnits[u].x, target.x);
    EXPECT_EQ(gScriptRecCount, 3); // one per step off the start hex
    EXPECT_GE(gOrderPumps, 4);     // before the move and after each step
    EXPECT_EQ(gGameState.selection.count, 0);
    // An assertion that stops the test, because size() is unsigned: with fewer than two entries,
    // size() - 2 would wrap round and index far outside the vector.
    ASSERT_GE(gOrderDisplays.size(), 2u);
    EXPECT_EQ(gOrderDisplays[gOrderDisplays.size() - 2], UiDisplay_e::ResetMapPointer);
    EXPECT_EQ(gOrderDisplays.back(), UiDisplay_e::MarkMapRedraw);
    EXPECT_EQ(gBattles[1].x, 0); // no enemy, no battle
}

TEST_F(AiOrders, TheRecordedMoveCountSaturates) {
    const int u = German(kCentre);
    const Hex target = East(kCentre, 3);
    // Starts one below the limit, so the three steps would carry a plain counter to the limit plus
    // 2. The move itself must still succeed when the count is full.
    gScriptRecCount = kScriptRecCountMax - 1;
    EXPECT_TRUE(TryAiUnitMove(u, target.x, target.y));
    EXPECT_EQ(gScriptRecCount, kScriptRecCountMax);
}

TEST_F(AiOrders, AnOverfullEndHexIsUndoneToTheLastHexWithRoom) {
    // Three holders fill the hex, so the mover would be the fourth. It walks two steps, is put
    // back by one, and the call returns false although the unit did leave its start hex: false
    // does not mean that nothing moved.
    const Hex full = East(kCentre, 2);
    for (int i = 0; i < 3; ++i)
        German(full, 0, "Holder");
    const int u = German(kCentre);
    // A known starting allowance gives the later bounds their meaning: below 16 shows that the
    // step it keeps was paid for, above 0 that it was not stripped of its points by the undo.
    gUnits[u].cur = gUnits[u].move = 16;
    EXPECT_FALSE(TryAiUnitMove(u, full.x, full.y));
    const Hex before = East(kCentre, 1);
    EXPECT_EQ(gUnits[u].x, before.x);
    EXPECT_EQ(gUnits[u].y, before.y);
    // Put back with the movement points it had there.
    EXPECT_GT(gUnits[u].cur, 0);
    EXPECT_LT(gUnits[u].cur, 16);
    // The listing goes by hex, so the index is rebuilt from the units' present positions first. A
    // count of 3 then means the holders alone, without the mover.
    RebuildUnitHexIndex();
    EXPECT_EQ(ListSideUnitsInHex(full.x, full.y, 1), 3);
}

TEST_F(AiOrders, AMoveBumpingIntoTheEnemyFightsOneHastyBattle) {
    const int u = German(kCentre);
    gUnits[u].cur = gUnits[u].move = 30;
    const Hex near = East(kCentre, 1), enemyHex = East(kCentre, 2), beyond = East(kCentre, 3);
    Soviet(enemyHex);
    gGameState.aiMoving = 0;
    // A path planned through the hex before the enemy stood there.
    gGameState.movePath[0] = {beyond.x, beyond.y};
    // The path is stored backwards: entry 0 is the destination and entry movePathLen - 1 the first
    // step. Here the unit goes to near (2), meets the enemy at entry 1 and never gets to beyond
    // (0).
    gGameState.movePath[1] = {enemyHex.x, enemyHex.y};
    gGameState.movePath[2] = {near.x, near.y};
    gGameState.movePathLen = 3;
    gGameState.attackType = 2;
    // Called directly so that the planted path is walked; going through TryAiUnitMove would plan a
    // path with the enemy already in place.
    RunAiUnitMove(u, beyond.x, beyond.y);
    EXPECT_EQ(gBattles[1].x, enemyHex.x);
    EXPECT_EQ(gBattles[1].y, enemyHex.y);
    EXPECT_EQ(gBattles[2].x, 0); // one battle only
    EXPECT_EQ(gUnits[u].x, near.x);
    // The step to near counts as a recorded move, the bump into the enemy's hex does not.
    EXPECT_EQ(gScriptRecCount, 1);
}

// The may-move tests in their order: each row sets what one test looks at,
// and where a later test would answer the other way, the row shows that the
// earlier one decides.
struct MayMoveCase {
    // The number in brackets is the may-move test meant to decide the row, and "9 before 12" means
    // that test 12 would have answered otherwise. It is printed on failure, so keep it in step
    // with the order of the tests.
    const char* name;
    bool expected;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // they need as arguments. The target comes by reference: a row may replace it, and the test
    // then uses the new hex.
    void (*setUp)(AiOrders& t, int unit, Hex& target);
};

void AllMud(AiOrders& t) {
    for (int z = 0; z < 4; ++z)
        t.w.Weather(z, kWeatherMud);
}

// The play area over the whole map, held by the Axis.
void WholeMap(AiOrders& t) {
    // Rows with targets such as (62, 100) or (66, 14) need the wider area, or they would be
    // refused for lying outside the small battlefield before the rule they are about is reached.
    t.w.PlayArea(2, 2, 182, 138);
    t.w.ControlRect(2, 2, 182, 138, 1);
}

// The unit moved to h, on supplied ground of its side, with the target three
// hexes east of it.
void MoveUnit(int u, Hex h, Hex& t, int supply = 2000) {
    // Writes the position straight into the unit without touching the hex index, which is correct
    // only because the test rebuilds the index after the row's set-up. A row that wants another
    // target overwrites t afterwards and must give that hex its own supply value.
    gUnits[u].x = int16_t(h.x);
    gUnits[u].y = int16_t(h.y);
    AiOrders::SupplyAt(h, supply);
    t = AiOrders::East(h, 3);
    AiOrders::SupplyAt(t, 2000);
}

// The same unit as a Soviet one on Soviet ground, Soviet to move.
void MakeSoviet(AiOrders& f, int u) {
    // The unit was created as a German one; just its side and nation are changed here. Area,
    // control and side to move have to change with it, or it would stand on enemy ground out of
    // its turn.
    f.w.PlayArea(2, 2, 182, 138);
    f.w.ControlRect(2, 2, 182, 138, 2);
    f.w.SideToMove(kSideSoviet);
    gUnits[u].player = kSideSoviet;
    gUnits[u].nat = kNationSoviet;
}

void BothComputer(bool both) {
    // The Axis is computer-run either way; the flag decides about the Soviet side alone.
    gGameState.options.words[1][kOptComputerControlled] = 1;
    gGameState.options.words[2][kOptComputerControlled] = both ? 1 : 0;
}

// Unless its set-up says otherwise, a row has a German foot unit with 16 movement points at (64,
// 66), a target three hexes east, and supply value 2000 at both ends. Many rows come in pairs that
// differ in one condition, so that the pair pins down the limit; change both together.
const MayMoveCase kMayMove[] = {
    {"plain three hexes away: near enough (25)", true, [](AiOrders&, int, Hex&) {}},
    {"lowest column without enemy control next to it (1)", false,
     [](AiOrders&, int, Hex& t) {
         t = Hex{60, 70};
     }},
    {"target held by another side than at the start (2)", false,
     [](AiOrders&, int, Hex& t) { HexControlAt(t.x, t.y).startOwner = 2; }},
    {"Finns north of row 15 once Finland is out of the war: forbidden (3)", false,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         gUnits[u].nat = kNationFinland;
         // The nation status is what makes the difference: the later row with Finns going to the
         // same hex (66, 14) leaves it unset and expects the move to be allowed.
         gGameState.nationStatus[kNationFinland] = 1;
         t = Hex{66, 14};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"posture above 5 next to the enemy (4)", false,
     [](AiOrders& f, int u, Hex&) {
         gAiPosture = 6;
         f.Soviet(Step(Hex{gUnits[u].x, gUnits[u].y}, 3));
         HexControlAt(gUnits[u].x, gUnits[u].y).startOwner = 1;
     }},
    {"both sides computer: Axis early in 1944 toward enemy pressure (5)", false,
     [](AiOrders& f, int, Hex& t) {
         f.w.Date(1944, 2, 10);
         // Turn 3 is the last that refuses here, as the row with turn 4 shows. The refusal needs
         // the early turn, two computer sides and an enemy beside the target together; the two
         // rows after this one each take one of them away.
         f.w.Turn(3, 200);
         BothComputer(true);
         f.Soviet(AiOrders::East(t, 1));
     }},
    {"the same with one side human goes (25)", true,
     [](AiOrders& f, int, Hex& t) {
         f.w.Date(1944, 2, 10);
         f.w.Turn(3, 200);
         BothComputer(false);
         f.Soviet(AiOrders::East(t, 1));
     }},
    {"the same both computer on turn 4 goes (25)", true,
     [](AiOrders& f, int, Hex& t) {
         f.w.Date(1944, 2, 10);
         f.w.Turn(4, 200);
         BothComputer(true);
         f.Soviet(AiOrders::East(t, 1));
     }},
    {"sea-supplied hex, rail capacity short (10)", false,
     [](AiOrders&, int u, Hex&) {
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 2600);
         // The next row keeps the 2600 at the start hex but leaves the capacity of 100000 from
         // SetUp, so the capacity alone decides between the two.
         gGameState.railCapacity = 0;
     }},
    {"sea-supplied hex, rail capacity enough", true,
     [](AiOrders&, int u, Hex&) {
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 2600);
     }},
    {"German motorized far south-west from 1943 (6)", false,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         f.w.Date(1943, 3, 10);
         // Being motorized decides at row 100: the next row sends a foot unit to the same hex and
         // it goes. Foot units have a limit further south, since row 121 is refused for them as
         // well.
         gUnits[u].motorized = 1;
         t = Hex{62, 100};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"German on foot there goes (25)", true,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         f.w.Date(1943, 3, 10);
         t = Hex{62, 100};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"German on foot further south from 1943 (6)", false,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         f.w.Date(1943, 3, 10);
         t = Hex{62, 121};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"into Bulgarian territory, which the move rules leave open while Bulgaria fights (7)", false,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         t = Hex{60, 126};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"the same hex with a German town: no Bulgarian territory (25)", true,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         t = Hex{60, 126};
         // The town is the one change from the row before: with a German town in it, the hex no
         // longer counts as Bulgarian and the move falls through to the distance test.
         f.w.AddCity("Town", t.x, t.y, kSideAxis, kNationGermany);
         AiOrders::SupplyAt(t, 2000);
     }},
    {"into Yugoslav territory (7)", false,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         t = Hex{10, 100};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"Soviet north of row 13 before 1944 (8)", false,
     [](AiOrders& f, int u, Hex& t) {
         MakeSoviet(f, u);
         f.w.Date(1942, 3, 10);
         t = Hex{66, 12};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"Soviet on row 13 goes (25)", true,
     [](AiOrders& f, int u, Hex& t) {
         MakeSoviet(f, u);
         f.w.Date(1942, 3, 10);
         t = Hex{66, 13};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"from a date-restricted hex with 1 movement point (9 before 12)", true,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         f.w.Date(1942, 5, 10);
         f.w.Turn(5, 200);
         MoveUnit(u, Hex{64, 60}, t, 9000);
         // One point is less than the 2 that test 12 asks for, so a true result can come only from
         // a test ahead of it. The two rows that follow lose that early pass, one by supply value
         // 10000 instead of 9000, the other by the year, and are stopped by test 12.
         gUnits[u].cur = 1;
     }},
    {"the same with supply distance 10 (12)", false,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         f.w.Date(1942, 5, 10);
         f.w.Turn(5, 200);
         MoveUnit(u, Hex{64, 60}, t, 10000);
         gUnits[u].cur = 1;
     }},
    {"the same hex a year later is no longer restricted (12)", false,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         f.w.Date(1943, 5, 10);
         f.w.Turn(5, 200);
         MoveUnit(u, Hex{64, 60}, t, 9000);
         gUnits[u].cur = 1;
     }},
    {"into the south-eastern box beyond supply distance 6 (11)", false,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         t = Hex{135, 100};
         AiOrders::SupplyAt(t, 7000);
     }},
    {"the same box at supply distance 6 goes (25)", true,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         t = Hex{135, 100};
         // The limit is inclusive: 6000 goes, while 7000 in the row before is refused.
         AiOrders::SupplyAt(t, 6000);
     }},
    {"Axis north of row 15 (13)", false,
     [](AiOrders& f, int, Hex& t) {
         WholeMap(f);
         t = Hex{66, 14};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"Finns north of row 15 go (25)", true,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         gUnits[u].nat = kNationFinland;
         t = Hex{66, 14};
         AiOrders::SupplyAt(t, 2000);
     }},
    {"fewer than 2 movement points (12)", false, [](AiOrders&, int u, Hex&) { gUnits[u].cur = 1; }},
    {"an HQ with 1 movement point goes on (14)", true,
     [](AiOrders&, int u, Hex&) {
         gUnits[u].cur = 1;
         gUnits[u].hq = kHqCorps;
     }},
    {"a static HQ is refused before HQs pass (13 before 14)", false,
     [](AiOrders&, int u, Hex&) {
         gUnits[u].hq = kHqCorps;
         // HQs pass at test 14, so false here shows that the static test is asked first. Swapping
         // the two would let static HQs move.
         gGameState.unitStatus[u] = kUnitStatusStatic;
     }},
    {"an HQ without supply distance passes (14 before 21)", true,
     [](AiOrders&, int u, Hex&) {
         gUnits[u].hq = kHqCorps;
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 0);
     }},
    {"temporarily motorized passes (14)", true,
     [](AiOrders&, int u, Hex& t) {
         gUnits[u].motorized = 2;
         // A target with supply value 0 is refused by test 21 in a later row; the pass given for
         // motorized value 2 has to come before it.
         AiOrders::SupplyAt(t, 0);
     }},
    {"supply distance beyond the movement points (16)", false,
     [](AiOrders&, int u, Hex&) {
         // 20000 is supply distance 20, more than the 16 movement points the unit has.
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 20000);
     }},
    {"... even on a late pass in November (16 before 17)", false,
     [](AiOrders& f, int u, Hex&) {
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 20000);
         // Pass 5 in November is what lets a unit through at test 17, as the row with the
         // far-apart supply values shows. Getting false in spite of it proves that test 16 comes
         // first.
         gGameState.aiPassCount = 5;
         f.w.Date(1941, 11, 10);
     }},
    {"transport beyond the rail capacity early in July (16)", false,
     [](AiOrders& f, int, Hex&) {
         f.w.Date(1941, 7, 1);
         gGameState.railCapacity = 0;
     }},
    {"supply distances far apart (22)", false, [](AiOrders&, int, Hex& t) { AiOrders::SupplyAt(t, 25000); }},
    {"far apart on a late pass in November (17 before 22)", true,
     [](AiOrders& f, int, Hex& t) {
         AiOrders::SupplyAt(t, 25000);
         gGameState.aiPassCount = 5;
         f.w.Date(1941, 11, 10);
     }},
    {"from column 5 with the target's supply distance within reach (18)", true,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         MoveUnit(u, Hex{5, 66}, t, 8000);
         // MoveUnit put the target three hexes away, which would pass as near enough. Twenty hexes
         // rule that out, so the start column alone separates this row from the next: 5 goes, 6
         // does not.
         t = AiOrders::East(Hex{5, 66}, 20);
         AiOrders::SupplyAt(t, 10000);
     }},
    {"the same from column 6: supply and distance too far (22)", false,
     [](AiOrders& f, int u, Hex& t) {
         WholeMap(f);
         MoveUnit(u, Hex{6, 66}, t, 8000);
         t = AiOrders::East(Hex{6, 66}, 20);
         AiOrders::SupplyAt(t, 10000);
     }},
    {"far apart to a muddy front-line hex of the side in November (19)", true,
     [](AiOrders& f, int, Hex& t) {
         AiOrders::SupplyAt(t, 25000);
         AllMud(f);
         f.w.Date(1941, 11, 10);
         // A nonzero entry puts the target on the front line. The pass count stays at 1, so the
         // late-pass exception of test 17 cannot be what allows the move.
         gFrontLineIndex[t.x * 140 + t.y] = 3;
     }},
    {"far apart to a quiet front-line hex on pass 4 (20)", true,
     [](AiOrders&, int, Hex& t) {
         AiOrders::SupplyAt(t, 25000);
         gGameState.aiPassCount = 4;
         gFrontLineIndex[t.x * 140 + t.y] = 3;
     }},
    {"target without supply distance (21)", false, [](AiOrders&, int, Hex& t) { AiOrders::SupplyAt(t, 0); }},
    {"far from supply for the muddy going (23)", false,
     [](AiOrders& f, int u, Hex& t) {
         // With the same six hexes and the same supply value 11000, the next row goes in clear
         // weather; mud is the one difference.
         AllMud(f);
         t = AiOrders::East(Hex{gUnits[u].x, gUnits[u].y}, 6);
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 11000);
         AiOrders::SupplyAt(t, 11000);
     }},
    {"the same in clear weather is near enough (25)", true,
     [](AiOrders&, int u, Hex& t) {
         t = AiOrders::East(Hex{gUnits[u].x, gUnits[u].y}, 6);
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 11000);
         AiOrders::SupplyAt(t, 11000);
     }},
    {"in mud beyond every reach on an early pass (26)", false,
     [](AiOrders& f, int u, Hex& t) {
         AllMud(f);
         t = AiOrders::East(Hex{gUnits[u].x, gUnits[u].y}, 6);
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 9000);
         AiOrders::SupplyAt(t, 9000);
     }},
    {"the same on pass 4 with no enemy near the target (26)", true,
     [](AiOrders& f, int u, Hex& t) {
         AllMud(f);
         // The late pass turns the refusal of the row before into a move, and the row after takes
         // it back by placing an enemy near the target.
         gGameState.aiPassCount = 4;
         t = AiOrders::East(Hex{gUnits[u].x, gUnits[u].y}, 6);
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 9000);
         AiOrders::SupplyAt(t, 9000);
     }},
    {"the same with an enemy 5 hexes from the target (26)", false,
     [](AiOrders& f, int u, Hex& t) {
         AllMud(f);
         gGameState.aiPassCount = 4;
         t = AiOrders::East(Hex{gUnits[u].x, gUnits[u].y}, 6);
         AiOrders::SupplyAt({gUnits[u].x, gUnits[u].y}, 9000);
         AiOrders::SupplyAt(t, 9000);
         // Five steps in the same direction from the target, so the enemy is exactly 5 hexes away.
         const int enemy = f.Soviet(Step(Step(Step(Step(Step(t, 1), 1), 1), 1), 1));
         gUnits[enemy].inSupply = 50;
         f.w.Control(t.x, t.y, 1);
     }},
};

TEST_F(AiOrders, MayMoveTestsInTheirOrder) {
    for (const MayMoveCase& c : kMayMove) {
        // The whole world is built again for each row, since rows change dates, control, options
        // and units that would otherwise carry over.
        SetUp();
        const Hex from{64, 66};
        const int u = German(from);
        gUnits[u].cur = gUnits[u].move = 16;
        gUnits[u].motorized = 0;
        Hex target = East(from, 3);
        SupplyAt(from, 2000);
        SupplyAt(target, 2000);
        HexControlAt(from.x, from.y).startOwner = 1;
        c.setUp(*this, u, target);
        // Done after the row's set-up because the row may have picked another target. Only an
        // unset start owner is filled in: a row that gives it to side 2 on purpose must keep that,
        // and an unset one could be refused as a change of hands.
        if (HexControlAt(target.x, target.y).startOwner == 0) HexControlAt(target.x, target.y).startOwner = 1;
        // Rows add units and move the mover directly, so the index is rebuilt last, just before
        // the question is asked.
        RebuildUnitHexIndex();
        EXPECT_EQ(CanAiMoveUnitTo(u, target.x, target.y), c.expected) << c.name;
    }
}

} // namespace

namespace {

struct LeaveCase {
    const char* name;
    bool expected;
    void (*setUp)(AiOrders& t, int unit);
};

const LeaveCase kLeave[] = {
    {"a ready foot unit on a late pass", true, [](AiOrders&, int) {}},
    {"frozen", false, [](AiOrders&, int u) { gUnits[u].frozen = 2; }},
    {"no movement points", false, [](AiOrders&, int u) { gUnits[u].cur = 0; }},
    {"static", false, [](AiOrders&, int u) { gGameState.unitStatus[u] = kUnitStatusStatic; }},
    {"in reserve while holding the line", false,
     [](AiOrders&, int u) { gGameState.unitStatus[u] = kUnitStatusReserve; }},
    {"in reserve in a later step mode", true,
     [](AiOrders&, int u) {
         gGameState.unitStatus[u] = kUnitStatusReserve;
         // The reserve status is the same as in the row before; step mode 3 instead of 0 is what
         // frees the unit.
         gAiStepMode = 3;
     }},
    {"alone on a hex marked 9", false,
     [](AiOrders&, int u) { gAiHexMarks[gUnits[u].x * 140 + gUnits[u].y] = 9; }},
    {"three strong on a hex marked 9", true,
     [](AiOrders& t, int u) {
         gAiHexMarks[gUnits[u].x * 140 + gUnits[u].y] = 9;
         // With the unit itself this makes three in the hex, against one in the row before.
         t.German(Hex{gUnits[u].x, gUnits[u].y}, 0, "2nd");
         t.German(Hex{gUnits[u].x, gUnits[u].y}, 0, "3rd");
     }},
    {"a lone Rifle Brigade on a hex marked 8", false,
     [](AiOrders&, int u) {
         std::snprintf(gUnits[u].name, sizeof gUnits[u].name, "%s", "5th Rifle Brigade");
         gAiHexMarks[gUnits[u].x * 140 + gUnits[u].y] = 8;
     }},
    {"two Rifle Brigades on a hex marked 8", true,
     [](AiOrders& t, int u) {
         std::snprintf(gUnits[u].name, sizeof gUnits[u].name, "%s", "5th Rifle Brigade");
         gAiHexMarks[gUnits[u].x * 140 + gUnits[u].y] = 8;
         // The second unit carries the name too, because the rule for mark 8 looks at Rifle
         // Brigades. In the next row a fort takes the place of this second brigade and has the
         // same effect.
         t.German(Hex{gUnits[u].x, gUnits[u].y}, 0, "6th Rifle Brigade");
     }},
    {"a lone Rifle Brigade with a fort on a hex marked 8", true,
     [](AiOrders& t, int u) {
         std::snprintf(gUnits[u].name, sizeof gUnits[u].name, "%s", "5th Rifle Brigade");
         gAiHexMarks[gUnits[u].x * 140 + gUnits[u].y] = 8;
         const int fort = t.German(Hex{gUnits[u].x, gUnits[u].y}, 0, "Line");
         gUnits[fort].type =
             int16_t(t.w.AddObType({.suffix = "Fort", .type = kObTypeFort, .obClass = 1, .toe = {}}));
     }},
    {"an Engineer battalion", false, [](AiOrders& t, int u) { gUnits[u].type = int16_t(t.engineer); }},
    {"motorized on the first passes", false,
     [](AiOrders&, int u) {
         gUnits[u].motorized = 1;
         // Takes back the pass 3 that the test sets before calling the row; on that pass this rule
         // would not hold the unit.
         gGameState.aiPassCount = 1;
     }},
    {"an order given on a marked hex", false,
     [](AiOrders&, int u) {
         gGameState.unitStatus[u] = 2;
         gAiHexMarks[gUnits[u].x * 140 + gUnits[u].y] = 1;
     }},
};

TEST_F(AiOrders, LeavingTheHexByCondition) {
    for (const LeaveCase& c : kLeave) {
        SetUp();
        // SetUp leaves the pass at 1, where motorized units are held. It is raised after SetUp and
        // before the row's set-up, so that a row can still choose its own.
        gGameState.aiPassCount = 3;
        const int u = German(kCentre);
        gUnits[u].motorized = 0;
        c.setUp(*this, u);
        RebuildUnitHexIndex();
        EXPECT_EQ(CanAiUnitLeaveHex(u), c.expected) << c.name;
    }
    SetUp();
    const int fort = w.AddUnit(
        {.name = "Line", .nat = 1, .x = 70, .y = 70, .obType = [&] {
             return w.AddObType(
                 {.suffix = "Fortified Zone", .type = kObTypeFort, .obClass = 1, .toe = {{squad, 4}}});
         }()});
    EXPECT_FALSE(CanAiUnitLeaveHex(fort));
    // Id 0 is no unit and kMaxUnits + 3 lies past the unit limit; both must get a plain false.
    EXPECT_FALSE(CanAiUnitLeaveHex(0));
    EXPECT_FALSE(CanAiUnitLeaveHex(kMaxUnits + 3));
}

// On the first passes motorized units hold their hexes, except the Axis's
// caught in the first winter: those may pull out. The Soviet side has no
// such exception, winter or not.
TEST_F(AiOrders, MotorizedUnitsLeaveOnTheFirstPassesOnlyForTheAxisInTheFirstWinter) {
    struct Case {
        int side;
        bool winter;
        int pass;
        bool expected;
    };
    // Pass 1 is tried for both sides with and without winter, and pass 2 shows the hold gone for
    // each side. The third case is the telling one: the Soviet unit is in a first-winter hex too,
    // and is still held.
    const Case cases[] = {
        {kSideAxis, true, 1, true},     {kSideAxis, false, 1, false}, {kSideSoviet, true, 1, false},
        {kSideSoviet, false, 1, false}, {kSideSoviet, true, 2, true}, {kSideAxis, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side " << c.side << (c.winter ? ", winter" : ", no winter") << ", pass " << c.pass);
        SetUp();
        // January 1942 in a blizzard is the first winter at (70, 70); March is not.
        w.Date(1942, c.winter ? 1 : 3, 10);
        for (int zone = 0; zone < kWeatherZones; ++zone)
            w.Weather(zone, kWeatherBlizzard);
        w.SideToMove(c.side);
        const int u = c.side == kSideAxis ? German(kCentre) : Soviet(kCentre);
        gUnits[u].motorized = 1;
        gGameState.aiPassCount = c.pass;
        RebuildUnitHexIndex();
        // Checks the premise before the result: if the date and weather did not give the winter
        // the case names, the expectation below would prove nothing. The blizzard is the same in
        // all cases, so the month makes the difference.
        ASSERT_EQ(IsUnitInFirstWinterHex(u), c.winter);
        EXPECT_EQ(CanAiUnitLeaveHex(u), c.expected);
    }
}

TEST_F(AiOrders, ReachKeepsTheAttackReserveAndColumn184IsNoPlace) {
    gGameState.aiPassCount = 3;
    const int u = German(kCentre);
    gUnits[u].motorized = 0;
    // Foot keeps 2 points for the attack: a hex costing all it has is out
    // of reach with them, in reach without.
    const Hex near = East(kCentre, 2);
    // The cost is measured instead of written down, so the test keeps working if terrain costs
    // change. It must be above 0, or there would be no path on which to set the allowances.
    const int need = FindUnitPath(u, 99, kCentre.x, kCentre.y, near.x, near.y, nullptr, kPathCostMode);
    ASSERT_GT(need, 0);
    gUnits[u].cur = gUnits[u].move = int16_t(need);
    EXPECT_FALSE(CanAiReachHexWithAttackMp(u, near.x, near.y));
    EXPECT_TRUE(CanAiReachHex(u, near.x, near.y));
    // Exactly the path cost plus the reserve: with a reserve of 2 and a cost of n, n + 2 is enough
    // for the attack check, while n was not.
    gUnits[u].cur = gUnits[u].move = int16_t(need + AttackMoveReserveFor(0).keep);
    EXPECT_TRUE(CanAiReachHexWithAttackMp(u, near.x, near.y));
    // The check may hold the reserve back from the unit's points while it searches, but it must
    // leave them as they were; a caller that merely asks would otherwise cost the unit movement.
    EXPECT_EQ(gUnits[u].cur, need + AttackMoveReserveFor(0).keep); // given back
    EXPECT_EQ(gGameState.selection.count, 0);
    EXPECT_FALSE(CanAiReachHex(u, 184, 70));
    EXPECT_FALSE(CanAiReachHex(u, 0, 70));
}

} // namespace
