// Command percentages, leading and air HQs, list room, support units and
// reserves of a battle.
#include "ground/battle/battle_support.h"

#include <algorithm>
#include <vector>

#include "ground/battle/battle_roll.h"
#include "state/queries/unit_basics.h"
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

// Every superior value counts apart, locations too (hhq 8192 and up), in the
// plain count and in the roll the support steps keep of the fighting units.
TEST_F(BattleSupportTest, HqCountTellsLocationsApart) {
    const int corps = Hq(kCentre, kHqCorps);
    const std::vector<int> fighting = {German(kCentre, corps),    German(kCentre),
                                       German(kCentre, 8192 + 3), German(kCentre, 8192 + 3),
                                       German(kCentre, 8192 + 5), Soviet(Step(kCentre, 0), 8192 + 5)};
    for (int id : fighting)
        gUnits[id].fighting = 1;
    EXPECT_EQ(CountBattleHqs(1), 4); // the corps, none, locations 3 and 5
    EXPECT_EQ(CountBattleHqs(2), 1);
    const BattleRoll_c roll(fighting);
    EXPECT_EQ(roll.DistinctHqs(1), 4);
    EXPECT_EQ(roll.DistinctHqs(2), 1);
    EXPECT_EQ(CountBattleHqs(1), 4); // answered by the open roll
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

namespace {

// Air HQs and Air Bases along a line from the leading HQ.
class AirSupportHqTest : public BattleWorld {
  public:
    Hex Away(int n, int dir = 1) const {
        Hex h = kCentre;
        for (int k = 0; k < n; ++k)
            h = Step(h, dir);
        return h;
    }
    int AirHq(Hex h, int hhq, int nat = 1, const char* name = "Luftflotte") {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = h.x,
                          .y = h.y,
                          .obType = nat == 12 ? sovHq : corpsHq,
                          .hhq = hhq,
                          .hq = kHqCorps,
                          .airHq = true});
    }
    int AirBase(Hex h, int hhq, int nat = 1) {
        return w.AddUnit({.name = "Base",
                          .nat = nat,
                          .x = h.x,
                          .y = h.y,
                          .obType = nat == 12 ? sovHq : corpsHq,
                          .hhq = hhq,
                          .hq = kHqAirBase});
    }
    static int Found(int side, int unit) {
        gBattleAirHq[1] = gBattleAirHq[2] = 0;
        FindBattleAirSupportHqs(unit);
        return gBattleAirHq[side];
    }
};

TEST_F(AirSupportHqTest, TheLeadingHqsOwnAirHqThenItsSuperiorsThenAnAirBases) {
    gCurrentBattle = 1;
    const int army = Hq(Away(9), kHqArmy);
    const int lead = Hq(kCentre, kHqCorps, army);
    gBattleLeadHq[1] = lead;
    EXPECT_EQ(Found(1, 0), 0); // no air HQ anywhere
    // Only an Air Base serves: the air HQ it belongs to, wherever that stands.
    const int distant = AirHq(Away(12), 0);
    AirBase(Away(3), distant);
    EXPECT_EQ(Found(1, 0), distant);
    EXPECT_STREQ(gBattles[1].airHqName[0], "Luftflotte Corps HQ");
    // An air HQ under the lead's superior comes before any Air Base.
    const int underArmy = AirHq(Away(6), army);
    EXPECT_EQ(Found(1, 0), underArmy);
    // One under the lead itself before that: of the lead's nation unless one
    // of another is less than half as far.
    const int german = AirHq(Away(5), lead);
    const int rumanian = AirHq(Away(3), lead, 4);
    EXPECT_EQ(Found(1, 0), german); // 2 x 3 is not below 5
    gUnits[rumanian].x = Away(2).x;
    gUnits[rumanian].y = Away(2).y;
    EXPECT_EQ(Found(1, 0), rumanian); // 2 x 2 is
    // An air HQ off the map does not count.
    gUnits[rumanian].x = 0;
    EXPECT_EQ(Found(1, 0), german);
    // One already chosen is kept.
    gBattleAirHq[1] = underArmy;
    FindBattleAirSupportHqs(0);
    EXPECT_EQ(gBattleAirHq[1], underArmy);
}

TEST_F(AirSupportHqTest, WithoutALeadingHqTheMissionOrTheUnitDecides) {
    GameState_s& gs = gGameState;
    const int nearAir = AirHq(Away(10, 0), 0, 12, "1st Air Army");
    const int farAir = AirHq(Away(10, 3), 0, 12, "2nd Air Army");
    AirBase(Away(4, 0), nearAir, 12);
    AirBase(Away(4, 3), farAir, 12);
    gBattleLeadHq[2] = 0;
    // The land attack asks with unit 0: nothing without a leading HQ.
    EXPECT_EQ(Found(2, 0), 0);
    // An air mission (-1): the Air Base nearest its target.
    gs.airSelection.targetX = Away(5, 3).x;
    gs.airSelection.targetY = Away(5, 3).y;
    EXPECT_EQ(Found(2, -1), farAir);
    gs.airSelection.targetX = Away(2, 0).x;
    gs.airSelection.targetY = Away(2, 0).y;
    EXPECT_EQ(Found(2, -1), nearAir);
    // A unit of the side: its own superior when that is an air HQ, else the
    // Air Base nearest the unit; a unit of the other side finds nothing.
    const int attached = Soviet(Away(6, 3), nearAir);
    EXPECT_EQ(Found(2, attached), nearAir);
    const int loose = Soviet(Away(6, 3));
    EXPECT_EQ(Found(2, loose), farAir);
    const int german = German(Away(6, 3));
    EXPECT_EQ(Found(2, german), 0);
}

// A deliberate attack from the corps' own hex: the division attacks, the
// corps stands next to the battle and has not moved.
class HqSupportTest : public BattleWorld {
  public:
    Hex battle{};
    int corps = 0, division = 0, defender = 0;
    void SetUp() override {
        BattleWorld::SetUp();
        GameState_s& gs = gGameState;
        gs.playerSide = gs.attackerSide = 1;
        gs.defenderSide = 2;
        gs.attackType = 2;
        battle = Step(kCentre, 0);
        const int rommel = w.AddLeader({.name = "Rommel", .nat = 1, .rank = 20, .initiative = 99});
        corps = w.AddUnit({.name = "XIV",
                           .nat = 1,
                           .x = kCentre.x,
                           .y = kCentre.y,
                           .obType = corpsHq,
                           .hq = kHqCorps,
                           .leader = rommel});
        division = German(kCentre, corps);
        defender = Soviet(battle);
        gs.attackers = UnitList_s{};
        gs.attackers.count = 1;
        gs.attackers.ids[0] = division;
        gs.attackers.flags[0] = 1;
        gs.defenders = UnitList_s{};
        gs.defenders.count = 1;
        gs.defenders.ids[0] = defender;
        gs.defenders.flags[0] = 1;
        gs.defenders.x = battle.x;
        gs.defenders.y = battle.y;
        gUnits[division].fighting = gUnits[defender].fighting = 1;
    }
    static std::vector<int> Listed(const UnitList_s& list) {
        std::vector<int> ids;
        for (int i = 0; i < list.count; ++i) {
            EXPECT_EQ(list.flags[i], 1);
            ids.push_back(list.ids[i]);
        }
        return ids;
    }
};

TEST_F(HqSupportTest, TheCorpsSendsSupportUnitsButNoBuilders) {
    const int construction =
        w.AddObType({.suffix = "Construction Battalion", .type = 16, .obClass = 3, .toe = {{squad, 8}}});
    std::vector<int> antiTank;
    for (int k = 0; k < 12; ++k)
        antiTank.push_back(Attached(atType, corps));
    const int builders = Attached(construction, corps);
    const int late = Attached(atType, corps);
    gUnits[late].delay = 2;
    PrepareBattleSupport();
    int joined = 0;
    for (int q : antiTank)
        joined += gUnits[q].fighting;
    // w = 3 (the corps has not moved): at most random(9) + 1 of them come.
    EXPECT_GE(joined, 1);
    EXPECT_LE(joined, 9);
    EXPECT_EQ(gUnits[builders].fighting, 0);
    EXPECT_EQ(gUnits[late].fighting, 0);
    const std::vector<int> listed = Listed(gGameState.attackers);
    EXPECT_EQ(int(listed.size()), 1 + joined);
    EXPECT_EQ(listed[0], division);
    for (size_t i = 1; i < listed.size(); ++i)
        EXPECT_EQ(gUnits[listed[i]].hhq, corps);
    // A second call adds only units that are not fighting yet.
    const int before = gGameState.attackers.count;
    PrepareBattleSupport();
    for (int i = before; i < gGameState.attackers.count; ++i)
        EXPECT_EQ(gUnits[gGameState.attackers.ids[i]].fighting, 1);
    std::vector<int> all = Listed(gGameState.attackers);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST_F(HqSupportTest, WithoutAnAdjacentAttackerOnlyAttachedGunsCome) {
    // The division stands two hexes off: a bombardment.
    const Hex off = Step(kCentre, 3);
    gUnits[division].x = off.x;
    gUnits[division].y = off.y;
    const int guns = Attached(artyType, division);
    const int antiTank = Attached(atType, division);
    std::vector<int> corpsSupport;
    for (int k = 0; k < 6; ++k)
        corpsSupport.push_back(Attached(atType, corps));
    PrepareBattleSupport();
    EXPECT_EQ(gUnits[guns].fighting, 1);
    EXPECT_EQ(gUnits[antiTank].fighting, 0);
    for (int q : corpsSupport)
        EXPECT_EQ(gUnits[q].fighting, 0);
    EXPECT_EQ(Listed(gGameState.attackers), (std::vector<int>{division, guns}));
    // The same attached anti-tank unit comes once an attacker is adjacent.
    gUnits[division].x = kCentre.x;
    gUnits[division].y = kCentre.y;
    PrepareBattleSupport();
    EXPECT_EQ(gUnits[antiTank].fighting, 1);
}

TEST_F(HqSupportTest, TheDefendersHqSupportsItsDefence) {
    // A Soviet army next to the battle hex supports its defender in any attack.
    gGameState.attackType = 1;
    const int konev = w.AddLeader({.name = "Konev", .nat = 12, .rank = 27, .initiative = 99});
    const Hex armyHex = Step(battle, 0);
    w.Control(armyHex.x, armyHex.y, 2);
    const int army = w.AddUnit({.name = "19th",
                                .nat = 12,
                                .x = armyHex.x,
                                .y = armyHex.y,
                                .obType = sovHq,
                                .hq = kHqArmy,
                                .leader = konev});
    gUnits[defender].hhq = army;
    std::vector<int> guns;
    for (int k = 0; k < 8; ++k)
        guns.push_back(Attached(sovArty, army, 12));
    // The attacker's corps has moved: in a hasty attack it sends nobody.
    gUnits[corps].cur = gUnits[corps].move - 1;
    std::vector<int> corpsSupport;
    for (int k = 0; k < 4; ++k)
        corpsSupport.push_back(Attached(atType, corps));
    PrepareBattleSupport();
    int joined = 0;
    for (int q : guns)
        joined += gUnits[q].fighting;
    EXPECT_GE(joined, 1);
    EXPECT_EQ(gGameState.defenders.count, 1 + joined);
    for (int q : corpsSupport)
        EXPECT_EQ(gUnits[q].fighting, 0);
}

} // namespace
