// The computer opponent's attack test and estimates on the small
// battlefield: the attacker list a hasty attack would use, the attack type
// given back on no, the artillery limit, support counted once per estimate,
// the draws the estimate takes, and the reconnaissance over a hex.
#include "ai/attack/attack_estimates.h"

#include <algorithm>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/values/ai_tables.h"
#include "ai/orders/position_queries.h"
#include "engine/core/random.h"
#include "ground/battle/combat_value.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/battle/battle_world.h"
#include "turn/forts/fort_values.h"
#include "turn/services/rule_services.h"
#include "state/queries/unit_lists.h"
#include "state/queries/shared_grids.h"
#include "tools/sample/sample_data.h"

namespace {

// Checks the attack test, the value estimates, the artillery and reserve values and the
// reconnaissance of the computer opponent on a small battlefield that SetUp prepares afresh for
// each fixture test. A test places units, rebuilds the hex index so that the hex chains hold them,
// computes the expected figure from the single-unit values and compares it with the estimate. The
// random state is shared by everything that draws, so tests that depend on dice seed it themselves
// and compare the state afterwards. One test stands outside the fixture: it builds a large
// scenario and demands that the quick and the plain estimate agree in values, draws and
// attachments.
class AttackEstimates : public BattleWorld {
  public:
    void SetUp() override {
        BattleWorld::SetUp();
        gAiPosture = 2;
        gGameState.aiPassCount = 1;
        // Type 2 differs from kAttackHasty, so a test can tell whether a call has set the hasty
        // type or has given the former one back.
        gGameState.attackType = 2;
        EngSeedRandom(1);
    }
};

TEST_F(AttackEstimates, AStrongStackNextToAWeakHexIsTheAttackerList) {
    const Hex target = Step(kCentre, 0);
    // At 5 percent of its strength the defender is weak enough for the two fighting units to beat
    // it at the required ratio.
    w.AddUnit({.name = "Remnant", .nat = 12, .x = target.x, .y = target.y, .obType = sovFoot, .toePct = 5});
    w.Control(target.x, target.y, 2);
    const int a = German(kCentre, 0, "1st");
    const int b = Panzer(kCentre);
    const int hq = Hq(kCentre, 4);
    // Links the new units into the chains of their hexes; the chains follow the positions only
    // after a rebuild.
    RebuildUnitHexIndex();
    ASSERT_TRUE(CanAiAttackSucceed(target.x, target.y, 1));
    const UnitList_s& list = gGameState.attackers;
    EXPECT_EQ(gGameState.attackType, kAttackHasty);
    EXPECT_EQ(list.count, 3);
    // The order of the list is left open: each entry is matched by id, and only the flag tells a
    // unit that attacks from one that is merely listed.
    for (int i = 0; i < list.count; ++i) {
        const bool fighter = list.ids[i] == a || list.ids[i] == b;
        EXPECT_EQ(list.flags[i] != 0, fighter) << list.ids[i]; // the HQ cannot attack
        EXPECT_TRUE(fighter || list.ids[i] == hq);
    }
}

TEST_F(AttackEstimates, NoGivesTheAttackTypeBackAndAWarierPostureAsksMore) {
    const Hex target = Step(kCentre, 0);
    Soviet(target);
    German(kCentre);
    RebuildUnitHexIndex();
    EXPECT_FALSE(CanAiAttackSucceed(target.x, target.y, 1));
    EXPECT_EQ(gGameState.attackType, 2);
    // A stack that beats a remnant on the usual posture does not on the
    // cautious one, which doubles the ratio.
    w.Clear();
    // Calls the base set-up, not the fixture's own, so posture, pass count and attack type have to
    // be set again further down.
    BattleWorld::SetUp();
    const int weak = w.AddUnit(
        {.name = "Remnant", .nat = 12, .x = target.x, .y = target.y, .obType = sovFoot, .toePct = 20});
    w.Control(target.x, target.y, 2);
    const int a = German(kCentre);
    const int b = Panzer(kCentre);
    RebuildUnitHexIndex();
    // Both sides are valued before the attack test runs, so that the two asserts below can prove
    // the forces lie between the two postures' demands.
    const int attack = GetUnitCombatValue(a, false, false, true) + GetUnitCombatValue(b, false, false, true);
    const int defence = GetUnitCombatValue(weak, true, false, true);
    // Enough at ratio 7, too little at 16.
    ASSERT_GT(attack, 2 * defence * 7);
    // With a defence of 10 the two asserts admit attack values from 141 to 320: above 2 x 10 x 7 =
    // 140 and at most 2 x 10 x 16 = 320.
    ASSERT_LE(attack, 2 * defence * 16);
    gAiPosture = 2; // the Axis ratio 8, less 1 for a posture above 1
    gGameState.aiPassCount = 1;
    EXPECT_TRUE(CanAiAttackSucceed(target.x, target.y, 1));
    // The successful call above leaves the hasty type behind, so 2 is put back first; otherwise
    // the last check could not show that a refusal restores it.
    gGameState.attackType = 2;
    // At posture 0 the ratio 8 doubles to 16 and nothing is taken off, which the same two
    // attackers no longer reach.
    gAiPosture = 0;
    EXPECT_FALSE(CanAiAttackSucceed(target.x, target.y, 1));
    EXPECT_EQ(gGameState.attackType, 2);
}

TEST_F(AttackEstimates, ArtilleryJoinsTheListUpTo39Units) {
    const Hex target = Step(kCentre, 0);
    Soviet(target);
    int placed = 0;
    for (int x = 66; x <= 74 && placed < 45; ++x)
        for (int y = 66; y <= 74 && placed < 45; ++y)
            if (HexDistance(x, y, target.x, target.y) <= 2 && !(x == target.x && y == target.y)) {
                // Three guns to a hex need 15 hexes for 45 guns, and 18 hexes lie within two of
                // the target besides its own, so the search box has room for them.
                for (int k = 0; k < 3 && placed < 45; ++k, ++placed)
                    w.AddUnit({.name = "Arty", .nat = 1, .x = x, .y = y, .obType = artyType});
            }
    const int farAway = w.AddUnit({.name = "Far", .nat = 1, .x = 62, .y = 62, .obType = artyType});
    RebuildUnitHexIndex();
    ASSERT_EQ(placed, 45);
    // The limit applies to the whole list, so it has to start empty for the count to be that of
    // the artillery alone.
    gGameState.attackers = UnitList_s{};
    AddArtilleryToAttack(target.x, target.y);
    const UnitList_s& list = gGameState.attackers;
    // Six of the 45 guns in reach are left out once the list holds 39.
    EXPECT_EQ(list.count, 39);
    for (int i = 0; i < list.count; ++i) {
        EXPECT_NE(list.ids[i], farAway);
        EXPECT_EQ(list.flags[i], 1);
    }
}

TEST_F(AttackEstimates, ArtilleryFireCountsLongRangeArtilleryElementsOnly) {
    const int rifles = German(kCentre);
    EXPECT_EQ(GetArtilleryFireValue(rifles), 0);
    EXPECT_EQ(GetArtilleryFireValue(0), 0);
    // An id past the unit table has to answer 0 like id 0, without a record being read for it.
    EXPECT_EQ(GetArtilleryFireValue(kMaxUnits + 5), 0);
    const int guns = w.AddUnit({.name = "Arty", .nat = 1, .x = 70, .y = 70, .obType = artyType});
    // The expected value works in whole numbers from left to right: (1 + 100) x exp x num, then /
    // 100, then / 10. Experience 50 with 10 guns gives 50500, then 505, then 50.
    const Squad_s& slot = gUnits[guns].sqd[0];
    // Howitzer: antiSoft 20, no blast, 10 km.
    EXPECT_EQ(GetArtilleryFireValue(guns), (20 / 20 + 10000 / 100) * slot.exp * slot.num / 100 / 10);
}

TEST_F(AttackEstimates, SupportAtTheHqCountsOncePerEstimateAndAWeakSideDrawsNothing) {
    const Hex target = Step(kCentre, 0);
    Soviet(target);
    const int far = Soviet(Hex{78, 62});
    gAiUnitValues[far].attack = 100000; // the other side is far stronger overall
    const int hq = Hq(Step(kCentre, 3), 4);
    const int a = German(kCentre, hq, "1st");
    const int b = German(kCentre, hq, "2nd");
    // The guns hang on the HQ that both divisions share, so a count per division would add them
    // twice.
    const int guns = Attached(artyType, hq);
    RebuildUnitHexIndex();
    const int va = GetUnitCombatValue(a, false, false, true);
    const int vb = GetUnitCombatValue(b, false, false, true);
    const int vs = GetUnitCombatValue(guns, false, false, true);
    const uint32_t state = EngRandomState();
    // The guns enter with a tenth of their combat value and once only: values 200, 180 and 50 give
    // 200 + 180 + 5 = 385.
    EXPECT_EQ(EstimateAttackValue(kCentre.x, kCentre.y, target.x, target.y, 1), va + vb + vs / 10);
    // An unchanged state proves that no number was drawn, which matters because one extra draw
    // would shift every later roll.
    EXPECT_EQ(EngRandomState(), state);
    // A second estimate counts it again: the set lives for one call.
    EXPECT_EQ(EstimateAttackValue(kCentre.x, kCentre.y, target.x, target.y, 1), va + vb + vs / 10);
}

TEST_F(AttackEstimates, ADivisionShortOfSupportTakesTheHqsEngineers) {
    const Hex target = Step(kCentre, 0);
    Soviet(target);
    const int hq = Hq(Step(kCentre, 3), 4);
    // Division and engineers both start directly under the HQ, so a changed superior of the
    // engineers can only come from the estimate.
    const int div = German(kCentre, hq, "1st Infantry Division");
    const int sappers =
        w.AddElemType({.name = "Pioneer Squad", .type = kElemCodeEngineer, .nat = 1, .men = 10});
    const int pioneers = w.AddObType(
        {.suffix = "Engineer Regiment", .type = kObTypeEngineer, .obClass = 3, .toe = {{sappers, 12}}});
    const int eng = w.AddUnit({.name = "1st Engineer Regiment", .nat = 1, .obType = pioneers, .hhq = hq});
    gAiPosture = 0; // German units change corps only on the defensive
    RebuildUnitHexIndex();
    ASSERT_EQ(GetUnitStackWeight(div, false, false), 3);
    EstimateAttackValue(kCentre.x, kCentre.y, target.x, target.y, 1);
    EXPECT_EQ(gUnits[eng].hhq, div);
    EXPECT_EQ(GetMissingEngineerValue(eng), GetEngineerValue(eng));
    // Without this check the equality above would also hold for two zeros.
    EXPECT_GT(GetMissingEngineerValue(eng), 0);
}

TEST_F(AttackEstimates, AStrongSideRollsTheArtilleryTwiceInOrder) {
    const Hex target = Step(kCentre, 0);
    Soviet(target);
    const int a = German(kCentre);
    for (int i = 0; i < 3; ++i)
        w.AddUnit({.name = "Arty", .nat = 1, .x = Step(target, 0).x, .y = target.y, .obType = artyType});
    RebuildUnitHexIndex();
    // Replay the two draws to know the answer, then run from the same state.
    EngSeedRandom(7);
    // The division opens the total but not the artillery sum, because only the artillery sum sets
    // the range of the first roll.
    int artillery = 0, total = GetUnitCombatValue(a, false, false, true);
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].type != 0 && gUnits[id].player == 1 && gUnits[id].hq == 0 && id != a &&
            GetUnitObType(id) == kObTypeArtillery) {
            const int v = GetUnitCombatValue(id, false, false, true);
            total += v;
            artillery += v;
        }
    // The order of the draws counts: the roll over the artillery value comes first and the bar
    // second, and swapping them would give other numbers from the same seed.
    const int roll = EngRandom(artillery);
    const int bar = EngRandom1(10);
    // A roll above the bar adds half again, so 101 becomes 151 in whole numbers; a roll equal to
    // the bar adds nothing.
    const int expected = roll > bar ? total * 3 / 2 : total;
    EngSeedRandom(7);
    EXPECT_EQ(EstimateAttackValue(kCentre.x, kCentre.y, target.x, target.y, 1), expected);
    // Makes the same two draws by hand to get the state that the estimate must leave behind.
    EngSeedRandom(7);
    EngRandom(artillery);
    EngRandom1(10);
    const uint32_t after = EngRandomState();
    EngSeedRandom(7);
    EstimateAttackValue(kCentre.x, kCentre.y, target.x, target.y, 1);
    EXPECT_EQ(EngRandomState(), after); // exactly two draws
}

TEST_F(AttackEstimates, StackSizeHalvesTheMinorAllies) {
    const int de = German(kCentre);
    const int size = GetHexStackSizeValue(kCentre.x, kCentre.y);
    EXPECT_GT(size, 0);
    const int it = w.AddUnit({.name = "Italian", .nat = kNationItaly, .x = 70, .y = 70, .obType = foot});
    RebuildUnitHexIndex();
    // Both units must have the same raw size, so that the nation alone explains the difference in
    // the next check.
    ASSERT_EQ(GetUnitSizePoints(it), GetUnitSizePoints(de));
    // The half is rounded down: a size of 3 grows to 3 + 1 = 4.
    EXPECT_EQ(GetHexStackSizeValue(kCentre.x, kCentre.y), size + size / 2);
}

TEST_F(AttackEstimates, ReconForTheSovietSideLooksAtTheAxisUnits) {
    const Hex hex = Step(kCentre, 0);
    const int axis = German(hex);
    Soviet(hex); // a Soviet unit in the same hex is not looked at
    w.SideToMove(2);
    RebuildUnitHexIndex();
    gUnits[axis].detect = 10;
    // Side 0 serves as a marker: it stays 0 when no reconnaissance is flown and becomes 1 when one
    // is.
    gGameState.defenderSide = 0;
    RunAiReconOverHex(hex.x, hex.y);
    EXPECT_EQ(gGameState.defenderSide, 0); // fully detected: nothing to fly for
    gUnits[axis].detect = 3;
    RunAiReconOverHex(hex.x, hex.y);
    EXPECT_EQ(gGameState.attackerSide, 2);
    EXPECT_EQ(gGameState.defenderSide, 1);
    EXPECT_EQ(gGameState.airSelection.targetX, hex.x);
}

} // namespace

namespace {

// Every hex of the other side's units next to a unit of the side, with the
// first neighbour (in direction order) that holds the side's units.
struct AttackPair {
    int ox, oy, tx, ty;
};
std::vector<AttackPair> EnemyHexesNextToSide(int side) {
    std::vector<AttackPair> out;
    std::vector<uint8_t> seen(kWorkGridCells, 0);
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& e = gUnits[id];
        // The grid check has to pass before WorkGridIndex is used, since seen has room for the
        // cells of the work grid only.
        if (e.type == 0 || e.x < 1 || e.player != GetOtherSide(side) || !IsHexOnWorkGrid(e.x, e.y)) continue;
        if (seen[WorkGridIndex(e.x, e.y)] != 0) continue;
        // Marked before the neighbours are searched, so several units in one hex give one pair at
        // most and a hex without a hostile neighbour is not searched again.
        seen[WorkGridIndex(e.x, e.y)] = 1;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(e.x, e.y, d, &nx, &ny) && ListSideUnitsInHex(nx, ny, side) > 0) {
                out.push_back({nx, ny, e.x, e.y});
                break;
            }
        }
    }
    return out;
}

TEST(AttackEstimatesFullSize, TheQuickEstimateMatchesThePlainOne) {
    EngInitHeap(25000000);
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    InstallGameRuleServices();
    gGameState.turn = 5; // attachments are allowed after the first turn
    gGameState.playerSide = kSideAxis;
    gAiPosture = 0;
    ComputeForceTotals();
    const std::vector<AttackPair> pairs = EnemyHexesNextToSide(kSideAxis);
    ASSERT_GT(pairs.size(), 50u);
    // An estimate can attach support units for good, so the whole table is saved here and put back
    // before the quick run.
    const std::vector<Unit_s> units(gUnits, gUnits + kMaxUnits);
    std::vector<int> plain, quick;
    int attached = 0;
    EngSeedRandom(5);
    // The pairs run in sequence without a reset between them, so each estimate builds on the
    // attachments and draws of those before it, in both runs alike.
    for (const AttackPair& p : pairs)
        plain.push_back(EstimateAttackValuePlain(p.ox, p.oy, p.tx, p.ty, kSideAxis));
    const uint32_t plainState = EngRandomState();
    const std::vector<Unit_s> afterPlain(gUnits, gUnits + kMaxUnits);
    // Counts the units that the plain run gave a new superior; the number is only recorded with
    // the test result, not checked.
    for (int id = 1; id < kMaxUnits; ++id)
        attached += afterPlain[id].hhq != units[id].hhq;
    std::copy(units.begin(), units.end(), gUnits);
    EngSeedRandom(5);
    for (const AttackPair& p : pairs)
        quick.push_back(EstimateAttackValue(p.ox, p.oy, p.tx, p.ty, kSideAxis));
    EXPECT_EQ(quick, plain);
    // Equal end states show that the quick estimate draws as the plain one does; equal values
    // alone would not prove it.
    EXPECT_EQ(EngRandomState(), plainState);
    for (int id = 1; id < kMaxUnits; ++id)
        ASSERT_EQ(gUnits[id].hhq, afterPlain[id].hhq) << id;
    RecordProperty("attachments", attached);
}

} // namespace

namespace {

TEST_F(AttackEstimates, ReservesJoinByDistanceAndBattleKind) {
    const Hex hex = Step(kCentre, 0);
    const int near = German(Step(hex, 0), 0, "Near");
    // This unit stands two hexes from the battle and the other one hex, which is the difference
    // the two kinds of battle are tested on.
    const int two = German(Step(Step(hex, 0), 0), 0, "Two");
    gUnits[near].cur = gUnits[two].cur = 0; // no roll can bring them
    gGameState.unitStatus[near] = gGameState.unitStatus[two] = kUnitStatusReserve;
    // The reserves count by the computer opponent's attack values.
    const int vn = gAiUnitValues[near].attack = 40;
    const int vt = gAiUnitValues[two].attack = 500;
    gGameState.attackType = kAttackHasty;
    // In a hasty attack only the reserve next to the hex counts, 40; with type 2 the one two hexes
    // away joins and the sum is 40 + 500 = 540.
    EXPECT_EQ(GetReserveReactionValue(hex.x, hex.y, 1), vn);
    gGameState.attackType = 2;
    EXPECT_EQ(GetReserveReactionValue(hex.x, hex.y, 1), vn + vt);
    EXPECT_EQ(GetReserveReactionValue(hex.x, hex.y, 2), 0);
    gGameState.unitStatus[two] = kUnitStatusReady;
    EXPECT_EQ(GetReserveReactionValue(hex.x, hex.y, 1), vn);
    gAiUnitValues[near] = gAiUnitValues[two] = AiUnitValue_s{};
}

TEST_F(AttackEstimates, SupportValueByKind) {
    const int hq = Hq(Step(kCentre, 3), 4);
    const int a = German(kCentre, hq, "1st Infantry Division");
    const int guns = Attached(artyType, a);
    RebuildUnitHexIndex();
    const int fire = GetArtilleryFireValue(guns);
    const int value = GetUnitCombatValue(guns, false, false, true);
    // A fire value of 0 would make the first two results below useless for telling the kinds
    // apart.
    ASSERT_GT(fire, 0);
    // Held by the unit itself: f = (support at the HQ + 2) / 2 = 1.
    EXPECT_EQ(GetSupportValueForAttack(a, false, false, 1), fire);
    // Kind 0 adds the combat value to the fire value, so 50 and 30 give 80, where kind 1 gives the
    // 30 alone.
    EXPECT_EQ(GetSupportValueForAttack(a, false, false, 0), value + fire);
    EXPECT_EQ(GetSupportValueForAttack(a, false, true, 2), 0);
}

} // namespace
