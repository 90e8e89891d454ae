// The orders the map's clicks and the tool share: the deliberate attack on an
// enemy hex and the selection it leaves behind.
#include "ground/move/stack_orders.h"

#include <algorithm>
#include <vector>

#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/battle/battle_world.h"

namespace {

// Checks what a deliberate attack order does to the battle list, the attack type and the
// selection. The fixture puts two German units on the centre hex and a Soviet one next to them;
// each test selects a stack, gives an order and reads the global state afterwards. The lost
// attacker's id is a global so that a callback without captures can reach it.
int gLostAttacker = 0;

class StackOrdersTest : public BattleWorld {
  public:
    Hex target{};
    int a = 0, b = 0;
    void SetUp() override {
        BattleWorld::SetUp();
        gPrefs.words[kPrefEffectsVolume] = 0;
        gPrefs.words[kPrefMessageLevel] = 0;
        target = Step(kCentre, 0);
        a = German(kCentre, 0, "1st");
        b = German(kCentre, 0, "2nd");
        Soviet(target);
        // Comes after the units are placed, so that the index covers them.
        RebuildUnitHexIndex();
        gLostAttacker = 0;
    }
    // Sorted so that comparisons ignore slot order. The expected {a, b} relies on a, created
    // first, having the lower id.
    static std::vector<int> Selected() {
        const UnitList_s& sel = gGameState.selection;
        std::vector<int> ids(sel.ids, sel.ids + std::clamp<int>(sel.count, 0, 40));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(StackOrdersTest, OnlyAnEnemyHexIsAttackedAndTheStackStaysSelected) {
    ASSERT_EQ(SelectStackInHex(kCentre.x, kCentre.y), 2);
    // Its own hex holds no enemy: nothing happens.
    EXPECT_FALSE(OrderDeliberateAttack(kCentre.x, kCentre.y));
    // Battles are numbered from 1, and an x of 0 marks an unused record.
    EXPECT_EQ(gBattles[1].x, 0);
    EXPECT_EQ(Selected(), (std::vector<int>{a, b}));

    ASSERT_TRUE(OrderDeliberateAttack(target.x, target.y));
    EXPECT_EQ(gBattles[1].x, target.x) << "the battle is recorded";
    EXPECT_EQ(Selected(), (std::vector<int>{a, b}));
    EXPECT_EQ(gGameState.selection.targetX, 0);
}

TEST_F(StackOrdersTest, AnAttackerGoneByTheEndOfTheBattleLeavesTheSelection) {
    ASSERT_EQ(SelectStackInHex(kCentre.x, kCentre.y), 2);
    gLostAttacker = a;
    // Blanks the unit's record while the order is being carried out, as if it had been lost in the
    // battle.
    ASSERT_TRUE(OrderDeliberateAttack(target.x, target.y, [] { gUnits[gLostAttacker] = Unit_s{}; }));
    const UnitList_s& sel = gGameState.selection;
    ASSERT_EQ(sel.count, 1);
    // The survivor moves up into slot 0 and the slot behind it is cleared, leaving no stale id.
    EXPECT_EQ(sel.ids[0], b);
    EXPECT_EQ(sel.ids[1], 0);
    EXPECT_EQ(sel.flags[1], 0);
}

// Whichever side is to move, the order is refused on a hex of its own units
// (nothing is fought there and the selection stays) and given on the other
// side's hex.
TEST_F(StackOrdersTest, EachSideAttacksTheOtherSideAndNeverItsOwnUnits) {
    for (const int side : {1, 2}) {
        SCOPED_TRACE(side == 1 ? "Axis to move" : "Soviet to move");
        // Builds the world afresh, since the first side's battle has changed units and records.
        SetUp();
        w.SideToMove(side);
        // The friendly hex lies behind the attacker, on the side away from the enemy.
        const Hex ownHex = side == 1 ? Step(kCentre, 3) : Step(target, 0);
        const int friendly = side == 1 ? German(ownHex, 0, "3rd") : Soviet(ownHex, 0, "200th");
        RebuildUnitHexIndex();
        const Hex from = side == 1 ? kCentre : target;
        const Hex enemy = side == 1 ? target : kCentre;
        ASSERT_GE(SelectStackInHex(from.x, from.y), 1);
        const std::vector<int> selected = Selected();

        // Starts from 1 so that a refused order can be seen to leave it alone; an accepted one
        // sets 2.
        gGameState.attackType = 1;
        EXPECT_FALSE(OrderDeliberateAttack(ownHex.x, ownHex.y));
        EXPECT_EQ(gGameState.attackType, 1);
        EXPECT_EQ(gGameState.defenders.count, 0);
        EXPECT_EQ(Selected(), selected);
        EXPECT_EQ(gUnits[friendly].x, ownHex.x);
        for (int n = 1; n < kMaxBattles; ++n)
            EXPECT_FALSE(gBattles[n].x == ownHex.x && gBattles[n].y == ownHex.y);

        ASSERT_TRUE(OrderDeliberateAttack(enemy.x, enemy.y));
        EXPECT_EQ(gGameState.attackType, 2);
        // Counts matches over the whole table, so a battle recorded twice would fail too.
        int fought = 0;
        for (int n = 1; n < kMaxBattles; ++n)
            fought += gBattles[n].x == enemy.x && gBattles[n].y == enemy.y && gBattles[n].attackType == 2;
        EXPECT_EQ(fought, 1) << "one deliberate battle at the enemy hex";
    }
}

} // namespace
