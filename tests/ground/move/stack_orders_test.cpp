// The orders the map's clicks and the tool share: the deliberate attack on an
// enemy hex and the selection it leaves behind.
#include "ground/move/stack_orders.h"

#include <algorithm>

#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/stacks/unit_hex_index.h"
#include "tests/ground/battle/battle_world.h"

namespace {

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
        RebuildUnitHexIndex();
        gLostAttacker = 0;
    }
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
    ASSERT_TRUE(OrderDeliberateAttack(target.x, target.y, [] { gUnits[gLostAttacker] = Unit_s{}; }));
    const UnitList_s& sel = gGameState.selection;
    ASSERT_EQ(sel.count, 1);
    EXPECT_EQ(sel.ids[0], b);
    EXPECT_EQ(sel.ids[1], 0);
    EXPECT_EQ(sel.flags[1], 0);
}

} // namespace
