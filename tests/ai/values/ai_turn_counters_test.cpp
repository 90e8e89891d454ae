// The computer turn's counters of the work done in the layers below it:
// what happens between taking the counts and adding them (a battle fought,
// placements, index rebuilds, window pumps) is added to the turn's counters
// and nothing else is; the computer's own steps count themselves.
#include "ai/values/ai_turn_counters.h"

#include "ai/front/ai_progress.h"
#include "ai/orders/strength_map.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/battle/battle_world.h"

namespace {

class AiTurnCounters : public BattleWorld {
  public:
    Hex target{};
    void SetUp() override {
        BattleWorld::SetUp();
        target = Step(kCentre, 0);
        ResetAiTurnCounters();
    }
    void Attack(int unit) {
        GameState_s& gs = gGameState;
        gs.attackers = UnitList_s{};
        gs.attackers.ids[0] = unit;
        gs.attackers.flags[0] = 1;
        gs.attackers.count = 1;
        gs.attackerSide = 1;
        gs.attackType = 1;
        ResolveLandAttack(1, 0, target.x, target.y);
    }
};

TEST_F(AiTurnCounters, TheLowerLayersWorkIsAddedOverTheTurn) {
    const int a = German(kCentre);
    Soviet(target);
    const int tired = German(Step(kCentre, 3), 0, "2nd");
    gUnits[tired].cur = 1; // cannot attack: no battle
    // Work done before the turn's counts are taken is not the turn's.
    PumpWhileProcessing();
    RebuildUnitHexIndex();
    const AiLowerCounts_s before = TakeAiLowerCounts();
    Attack(a);
    Attack(tired);
    PlaceUnitInHex(tired, 60, 60, false);
    RebuildUnitHexIndex();
    PumpWhileProcessing();
    PumpWhileProcessing();
    AddAiLowerCounts(before);
    const AiTurnCounters_s& c = gAiTurnCounters;
    EXPECT_EQ(c.battles, 1);
    EXPECT_GE(c.placements, 1); // the tired unit, and whatever the battle placed
    EXPECT_GE(c.indexRebuilds, 1);
    EXPECT_GE(c.pumps, 2);
    const AiTurnCounters_s once = c;
    // Counts taken afresh add nothing.
    AddAiLowerCounts(TakeAiLowerCounts());
    EXPECT_EQ(gAiTurnCounters.battles, once.battles);
    EXPECT_EQ(gAiTurnCounters.pumps, once.pumps);
}

TEST_F(AiTurnCounters, TheComputersOwnStepsCountThemselves) {
    BuildStrengthMap(1, 0, 0);
    BuildStrengthMap(2, 0, 0);
    ShowAiProgress(5);
    EXPECT_EQ(gAiTurnCounters.strengthMapBuilds, 2);
    EXPECT_EQ(gAiTurnCounters.pumps, 1);
    EXPECT_NE(FormatAiTurnCounters().find("strength=2 "), std::string::npos) << FormatAiTurnCounters();
    ResetAiTurnCounters();
    EXPECT_EQ(FormatAiTurnCounters(),
              "points=0/0 strength=0 line=0 plans=0 battles=0 placements=0 index=0 pumps=0 watchdog=0");
}

} // namespace
