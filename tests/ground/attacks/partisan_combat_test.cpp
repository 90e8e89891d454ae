// Partisan combat: one unit a side fights the fire rounds, the partisans
// withdraw with lower morale and one more battle lost, and the battle leaves
// a completed record while the current battle moves on.
#include "ground/attacks/partisan_combat.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ground/battle/combat_value.h"
#include "state/records/battle_records.h"
#include "tests/ground/battle/battle_world.h"
#include "turn/weather/weather.h"

namespace {

// Adds one partisan formation type to the battle world. Each SetUp registers it again and renews
// partisanType, so a test that calls SetUp in a loop must read the member afresh when it adds its
// unit.
class PartisanWorld : public BattleWorld {
  public:
    int partisanType = 0;
    void SetUp() override {
        BattleWorld::SetUp();
        partisanType = w.AddObType(
            {.suffix = "Partisan Battalion", .type = 23, .obClass = 4, .nat = 12, .toe = {{sovSquad, 10}}});
    }
};

TEST_F(PartisanWorld, PartisansWithdrawAndTheBattleIsRecorded) {
    const Hex there = Step(kCentre, 0);
    const int mover = German(kCentre);
    const int partisan = w.AddUnit(
        {.name = "12th", .nat = 12, .x = there.x, .y = there.y, .obType = partisanType, .morale = 60});
    // Plants stale values in the counters, the air selection, the mover's combat value cache and
    // its fire count. Without them the zero checks at the end would pass even if the battle
    // cleared nothing.
    gGameState.aircraftLost[kLossSetBattle][1][5] = 7;
    gGameState.battleMenLost[2][2] = 9;
    gGameState.airSelection.count = 3;
    gUnitCvCache[mover][0] = 55;
    gUnits[mover].sqd[0].fired = 4;
    // Taken before the fight, because the battle leaves gCurrentBattle on another record and the
    // index could not be read back from it.
    const int record = FindFreeBattleRecord();

    ResolvePartisanCombat(mover, partisan);

    const Battle_s& b = gBattles[record];
    EXPECT_EQ(there.x, b.x);
    EXPECT_EQ(there.y, b.y);
    EXPECT_EQ(1, b.attackerSide);
    EXPECT_EQ(kBattleRetreated, b.result);
    // A fate pairs the defender's place in the record, counted from 1, with its result, so the
    // unit at index 0 of sovietUnits has place 1.
    EXPECT_EQ(1, b.defenderFate[0][0]);
    EXPECT_EQ(1, b.defenderFate[0][1]);
    EXPECT_EQ(gGameState.turn, b.turn);
    EXPECT_EQ(gGameState.day, b.day);
    EXPECT_EQ(HexAt(there.x, there.y).terrain, b.terrain);
    EXPECT_EQ(GetHexGroundCondition(there.x, there.y), b.groundCondition);
    EXPECT_EQ(partisanType, b.sovietUnits[0].obType);
    EXPECT_STREQ("12th", b.sovietUnitNames[0]);
    EXPECT_NE(record, gCurrentBattle) << "ready for the next battle";
    EXPECT_LE(gBattles[gCurrentBattle].x, 0);

    const Unit_s& q = gUnits[partisan];
    // The loss of morale includes a roll, so only its range can be checked here.
    EXPECT_GE(q.morale, 21);
    EXPECT_LE(q.morale, 40);
    EXPECT_EQ(1, q.lost);
    EXPECT_EQ(1, q.hidden);
    EXPECT_EQ(0, gGameState.aircraftLost[kLossSetBattle][1][5]) << "battle counters cleared first";
    EXPECT_EQ(0, gGameState.airSelection.count);
    EXPECT_EQ(0, gGameState.defenderSide);
    EXPECT_EQ(1, gGameState.attackerSide);
    EXPECT_EQ(0, gCombatPhase);
    for (int id : {mover, partisan}) {
        EXPECT_EQ(0, gUnits[id].fighting);
        EXPECT_EQ(0, gUnitCvCache[id][0]);
        for (const Squad_s& s : gUnits[id].sqd)
            EXPECT_EQ(0, s.fired);
    }
}

TEST_F(PartisanWorld, MoraleFallsToAThirdPlusAChanceOfAnotherThird) {
    // morale / 3 + 1 plus a roll below morale / 3: 21..40 from 60, and
    // always 1 from 2 (a roll below 0 gives 0).
    for (int morale : {60, 2}) {
        const int third = morale / 3;
        int low = 1000, high = -1;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            // A fresh world for each seed keeps the last round's units off the two hexes. Seeding
            // follows it, so the setup cannot disturb the chosen seed.
            SetUp();
            SeedAllRandom(seed);
            const int mover = German(kCentre);
            const Hex there = Step(kCentre, 0);
            const int p = w.AddUnit({.name = "3rd",
                                     .nat = 12,
                                     .x = there.x,
                                     .y = there.y,
                                     .obType = partisanType,
                                     .morale = morale});
            ResolvePartisanCombat(mover, p);
            low = std::min<int>(low, gUnits[p].morale);
            high = std::max<int>(high, gUnits[p].morale);
        }
        EXPECT_GE(low, third + 1) << morale;
        // From 60 the bound is max(40, 21) = 40. From 2 the third is 0, so max(0, 1) = 1 and the
        // lone added point decides.
        EXPECT_LE(high, std::max(2 * third, third + 1)) << morale;
        if (morale == 60) {
            EXPECT_LT(low, high) << "the roll varies";
        } else {
            EXPECT_EQ(1, high);
        }
    }
}

TEST_F(PartisanWorld, ClearUnitFiredCountsTouchesOnlyTheFireCounters) {
    const int u = German(kCentre);
    // The copy is taken while the counters are still 0, so the byte comparison shows both that
    // they return to 0 and that no other field changed.
    Unit_s before = gUnits[u];
    for (Squad_s& s : gUnits[u].sqd)
        s.fired = 9;
    ClearUnitFiredCounts(u);
    EXPECT_EQ(0, std::memcmp(&before, &gUnits[u], sizeof before));
    // No expectation follows: these calls only have to return for unit numbers 0 and 9000.
    ClearUnitFiredCounts(0);
    ClearUnitFiredCounts(9000);
}

} // namespace
