// Command percentages, leading HQs, list room and reserves of a battle.
#include "ground/battle/battle_support.h"

#include "ground/unit_basics.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tests/ground/battle/battle_world.h"

namespace {

using BattleSupportTest = BattleWorld;

TEST_F(BattleSupportTest, CommandPercentAlongTheHqChains) {
    const Hex far{65, 65};
    const int group = Hq(far, kHqArmyGroup);
    const int armyA = Hq(far, kHqArmy, group);
    const int armyB = Hq(far, kHqArmy, group);
    const int corpsA = Hq(far, kHqCorps, armyA);
    const int corpsB = Hq(far, kHqCorps, armyB);
    const int underArmy = German(kCentre, armyA);
    const int underCorps = German(kCentre, corpsA);
    const int otherArmy = German(kCentre, corpsB);
    const int attachedToLoc = German(kCentre, 8192 + 3);
    gBattleLeadHq[1] = armyA;
    EXPECT_EQ(GetBattleCommandPercent(underArmy), 100);
    EXPECT_EQ(GetBattleCommandPercent(underCorps), 97);
    // Up corps B to army B (3), the lead up to the army group (5), army B up
    // to the army group (5): 87.
    EXPECT_EQ(GetBattleCommandPercent(otherArmy), 87);
    EXPECT_EQ(GetBattleCommandPercent(attachedToLoc), 100);
    // Two chains that never meet.
    const int lone = Hq(far, kHqCorps);
    const int strayUnit = German(kCentre, lone);
    gUnits[group].hq = kHqArmy; // the lead's superior now outranks nobody
    gUnits[group].hhq = 0;
    gUnits[lone].hq = kHqArmyGroup;
    EXPECT_EQ(GetBattleCommandPercent(strayUnit), 50);
    // A computer side and a side without a leading HQ get 100.
    gGameState.options.words[1][kOptComputerControlled] = 1;
    EXPECT_EQ(GetBattleCommandPercent(strayUnit), 100);
    gGameState.options.words[1][kOptComputerControlled] = 0;
    gBattleLeadHq[1] = 0;
    EXPECT_EQ(GetBattleCommandPercent(strayUnit), 100);
}

TEST_F(BattleSupportTest, LeadingHqCarriesTheMostValue) {
    gGameState.attackerSide = 1;
    const int corpsA = Hq(kCentre, kHqCorps);
    const int corpsB = Hq(kCentre, kHqCorps);
    const int a1 = German(kCentre, corpsA);
    const int b1 = German(kCentre, corpsB);
    const int b2 = German(kCentre, corpsB);
    const int arty =
        w.AddUnit({.name = "Art", .nat = 1, .x = 70, .y = 70, .obType = artyType, .hhq = corpsA});
    const int sov = Soviet(Step(kCentre, 0));
    for (int id : {a1, b1, b2, arty, sov})
        gUnits[id].fighting = 1;
    // A full division of 20 squads is worth 20 x 3 x 100 x 40 % x 60 % / 100 = 14;
    // at half strength 7. Corps B: 14 + 7 against corps A's 14 + at most 1.
    gUnits[b2].sqd[0].num = 10;
    FindStrongestBattleHqs();
    EXPECT_EQ(gBattleLeadHq[1], corpsB);
    EXPECT_EQ(gBattleLeadHq[2], 0); // attached to no HQ
    gUnits[b1].fighting = 0;
    FindStrongestBattleHqs();
    EXPECT_EQ(gBattleLeadHq[1], corpsA);
}

TEST_F(BattleSupportTest, ListRoomShrinksWithTheSideHqs) {
    GameState_s& gs = gGameState;
    gs.attackerSide = 1;
    gs.defenderSide = 2;
    const int corps = Hq(kCentre, kHqCorps);
    const int a = German(kCentre, corps);
    const int b = German(kCentre);
    gUnits[a].fighting = gUnits[b].fighting = 1;
    EXPECT_EQ(CountBattleHqs(1), 2); // the corps and "none"
    gs.attackers.count = 37;
    const int joiner = German(kCentre, corps);
    EXPECT_FALSE(AddToBattleList(joiner));
    EXPECT_EQ(gUnits[joiner].fighting, 0);
    gs.attackers.count = 36;
    EXPECT_TRUE(AddToBattleList(joiner));
    EXPECT_EQ(gs.attackers.ids[36], joiner);
    EXPECT_EQ(gs.attackers.flags[36], 1);
    EXPECT_EQ(gUnits[joiner].fighting, 1);
    // A unit of neither side has no list.
    const int neutral = w.AddUnit({.name = "N", .nat = 1, .x = 70, .y = 70, .obType = foot, .side = 0});
    EXPECT_FALSE(AddToBattleList(neutral));
}

TEST_F(BattleSupportTest, ReservesComeFromTheirReachAndStopAtTheSizeCap) {
    GameState_s& gs = gGameState;
    gPrefs.words[kPrefMessageLevel] = 0;
    w.ControlRect(60, 60, 80, 80, 2);
    gs.attackerSide = 1;
    gs.defenderSide = 2;
    gs.playerSide = 1;
    const Hex battle = Step(kCentre, 0);
    w.Terrain(battle.x, battle.y, kTerrainUrban); // reserves answer without an initiative check
    const int attacker = German(kCentre);
    const int defender = Soviet(battle);
    gUnits[attacker].fighting = gUnits[defender].fighting = 1;
    gs.defenders.x = battle.x;
    gs.defenders.y = battle.y;
    gs.defenders.count = 1;
    gs.defenders.ids[0] = defender;
    gs.defenders.flags[0] = 1;
    // Eight Soviet reserve divisions two to three hexes east, one seven hexes off.
    // Their army's commander has the initiative to send them.
    const int zhukov = w.AddLeader({.name = "Zhukov", .nat = 12, .rank = 27, .initiative = 9});
    const int army =
        w.AddUnit({.name = "5th", .nat = 12, .x = 78, .y = 78, .obType = sovHq, .hq = 3, .leader = zhukov});
    std::vector<int> near;
    Hex h = Step(Step(battle, 0), 0);
    for (int k = 0; k < 8; ++k) {
        const Hex at = k < 4 ? h : Step(h, 0);
        const int r = Soviet(at, army);
        gs.unitStatus[r] = kUnitStatusReserve;
        gUnits[r].cur = gUnits[r].move = 50;
        near.push_back(r);
    }
    Hex farHex = battle;
    for (int k = 0; k < 7; ++k)
        farHex = Step(farHex, 0);
    const int farAway = Soviet(farHex, army);
    gs.unitStatus[farAway] = kUnitStatusReserve;
    gUnits[farAway].cur = gUnits[farAway].move = 50;
    const int size = GetUnitSizePoints(near[0]);
    ASSERT_GT(size, 0);
    const int perCall = (17 / size) + 1; // committed while the total is below 18
    int committed = 0, calls = 0;
    for (; calls < 20 && committed < 8; ++calls) {
        CommitReserves(2);
        int now = 0;
        for (int r : near)
            now += gUnits[r].fighting ? 1 : 0;
        EXPECT_LE(now - committed, perCall);
        committed = now;
    }
    EXPECT_GT(committed, 0);
    for (int r : near) {
        if (gUnits[r].fighting) {
            EXPECT_EQ(gUnits[r].reserve, 1);
        }
    }
    EXPECT_EQ(gUnits[farAway].fighting, 0); // seven hexes off
    EXPECT_EQ(gs.defenders.count, 1 + committed);
}

} // namespace

namespace {

TEST_F(BattleSupportTest, SupportUnitsJoinFromTheirCarrierAndNearHqsOnly) {
    GameState_s& gs = gGameState;
    gs.attackerSide = 1;
    gs.defenderSide = 2;
    gs.attackType = 2;
    const Hex battle = Step(kCentre, 0);
    Hex far = kCentre;
    for (int k = 0; k < 7; ++k)
        far = Step(far, 3);
    const int farCorps = Hq(far, kHqCorps);
    const int division = German(kCentre, farCorps);
    const int defender = Soviet(battle);
    gs.attackers.count = 1;
    gs.attackers.ids[0] = division;
    gs.attackers.flags[0] = 1;
    gs.defenders.count = 1;
    gs.defenders.ids[0] = defender;
    gs.defenders.flags[0] = 1;
    gs.defenders.x = battle.x;
    gs.defenders.y = battle.y;
    gUnits[division].fighting = gUnits[defender].fighting = 1;
    const int construction =
        w.AddObType({.suffix = "Construction Battalion", .type = 16, .obClass = 3, .toe = {{squad, 8}}});
    const int guns = Attached(artyType, division);
    const int builders = Attached(construction, division);
    const int weak = Attached(artyType, division);
    for (Squad_s& s : gUnits[weak].sqd)
        s.num = 0;
    std::vector<int> corpsSupport;
    for (int k = 0; k < 6; ++k)
        corpsSupport.push_back(Attached(atType, farCorps));
    PrepareBattleSupport();
    EXPECT_EQ(gUnits[guns].fighting, 1);
    EXPECT_EQ(gs.attackers.ids[1], guns);
    EXPECT_EQ(gs.attackers.flags[1], 1);
    EXPECT_EQ(gUnits[builders].fighting, 0);
    EXPECT_EQ(gUnits[weak].fighting, 0);
    // The corps stands seven hexes off: none of its units come.
    for (int q : corpsSupport)
        EXPECT_EQ(gUnits[q].fighting, 0);
    EXPECT_EQ(gs.attackers.count, 2);
}

} // namespace
