// Shots and hits: the hit chance and penetration tables, the target tables,
// and what a hit books.
#include "ground/attacks/shots.h"

#include <algorithm>
#include <set>
#include <string>

#include "tests/ground/battle/fire_world.h"

namespace {

class ShotsTest : public FireWorld {
  public:
    int Device(const FixtureDevice_s& d) { return w.AddDevice(d); }
    // An element type of the code with no speed (so that an uncovered hit
    // chance draws nothing that changes it).
    int Elem(int code, int speed = 0) {
        return w.AddElemType({.name = "Target", .type = code, .nat = 12, .men = 4, .speed = speed});
    }
};

TEST_F(ShotsTest, HitChanceWorkedValues) {
    const int still = Elem(13);
    struct Case {
        const char* name;
        int a, range, maxRange, exp, factor, cover, h;
    };
    // Experience 100 never halves; cover 1 on a target of speed 0 gives no
    // cover die, so these are the values before any roll.
    const Case cases[] = {
        {"E below a: 5000 + 100 x 5000 / 500", 500, 400, 1000, 100, 4, 1, 6000},
        {"E equals a", 500, 500, 1000, 100, 4, 1, 5000},
        {"E above a: 200 x 4999 / 500 + 1", 500, 800, 1000, 100, 4, 1, 2000},
        {"E held to the maximum range", 500, 5000, 1000, 100, 4, 1, 1},
        {"a of 0: a tenth", 0, 0, 1000, 100, 4, 1, 500},
        {"the best chance is 9999", 1000, 0, 1000, 100, 4, 1, 9999},
        {"target factor 8: E = 400 x 12 / 8", 700, 400, 1000, 100, 8, 1, 5000 + 100 * 5000 / 700},
        {"experience below every roll halves", 500, 400, 1000, -1, 4, 1, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetHitChance(c.a, c.range, c.maxRange, c.exp, c.factor, c.cover, 0, still), c.h);
    }
    // Cover above 1 can only lower the chance (by the cover die).
    for (int i = 0; i < 50; ++i) {
        const int h = GetHitChance(500, 400, 1000, 100, 4, 2, 0, still);
        ASSERT_GE(h, 6000 / 16);
        ASSERT_LE(h, 6000);
    }
}

TEST_F(ShotsTest, PenetrationByFamilyKindAndRange) {
    gGameState.year = 1950;        // no period: only the first value of the family counts
    const int tankElem = Elem(13); // armour-piercing first
    const int rifleElem = Elem(1); // high explosive first
    const int flakElem = Elem(8);  // high explosive first unless its AP is better
    const int ap = Device({.name = "AP", .range = 1000, .antiArmor = 20, .pen = 100});
    const int hv = Device({.name = "HV", .range = 1000, .antiArmor = 0, .pen = 0, .hvap = 80});
    const int he = Device({.name = "HE", .range = 1000, .antiArmor = 40, .pen = 100});
    const int bare = Device({.name = "Bare", .range = 1000, .antiArmor = 0, .pen = 30});
    struct Case {
        const char* name;
        int elem, device, range, ref, value, kind;
    };
    const Case cases[] = {
        {"AP at 0 m", tankElem, ap, 0, 1000, 100, kPenAp},
        {"AP at 500 m falls to 75", tankElem, ap, 500, 1000, 75, kPenAp},
        {"AP at its range keeps half", tankElem, ap, 1000, 1000, 50, kPenAp},
        {"AP beyond its range keeps half", tankElem, ap, 3000, 1000, 50, kPenAp},
        {"HV when there is no AP", tankElem, hv, 200, 1000, 40 + 40 * 800 / 1000, kPenHv},
        {"HE first for infantry", rifleElem, he, 500, 1000, 40, kPenHe},
        {"flak fires AP when it is better", flakElem, he, 0, 1000, 100, kPenAp},
        {"nothing of the family: the largest other value", rifleElem, bare, 0, 1000, 30, kPenAp},
        {"no firing element: HE first", 0, he, 0, 1000, 40, kPenHe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int kind = -1;
        EXPECT_EQ(GetShotPenetration(c.elem, c.device, c.range, c.ref, 0, &kind), c.value);
        EXPECT_EQ(kind, c.kind);
    }
    // A reference range below 1 takes the device's and counts every kind with
    // odds as available: in 1941 (period 4) AP and HE are, HV and HT not.
    gGameState.year = 1941;
    const int mixed =
        Device({.name = "Mixed", .range = 2000, .antiArmor = 40, .pen = 60, .heat = 0, .hvap = 90});
    int kind = -1;
    EXPECT_EQ(GetShotPenetration(rifleElem, mixed, 0, 0, 0, &kind), 60);
    EXPECT_EQ(kind, kPenAp);
    EXPECT_EQ(GetShotPenetration(rifleElem, mixed, 1000, 0, 0, &kind), 30 + 30 * 1000 / 2000);
}

TEST_F(ShotsTest, HollowChargeOf40Yields11To40) {
    gGameState.year = 1950;
    const int rifleElem = Elem(1);
    const int heat = Device({.name = "Panzerfaust", .range = 60, .antiArmor = 0, .heat = 40});
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int kind = -1;
        const int p = GetShotPenetration(rifleElem, heat, 30, 60, 0, &kind);
        ASSERT_EQ(kind, kPenHeat);
        ASSERT_GE(p, 11);
        ASSERT_LE(p, 40);
        seen.insert(p);
    }
    EXPECT_TRUE(seen.count(11));
    EXPECT_TRUE(seen.count(40));
}

TEST_F(ShotsTest, TablesByCode) {
    EXPECT_EQ(TerrainVisibility(kTerrainClear), 4000);
    EXPECT_EQ(TerrainVisibility(kTerrainLightWoods), 1500);
    EXPECT_EQ(TerrainVisibility(kTerrainSwamp), 1000);
    EXPECT_EQ(TerrainVisibility(kTerrainCity), 500);
    EXPECT_EQ(TerrainVisibility(kTerrainHeavyUrban), 200);
    EXPECT_EQ(TerrainVisibility(kTerrainWater), 0);
    EXPECT_EQ(TerrainVisibility(99), 0);
    EXPECT_EQ(PenetrationFamily(13), 2);
    EXPECT_EQ(PenetrationFamily(1), 1);
    EXPECT_EQ(PenetrationFamily(99), 1);
    EXPECT_EQ(PenetrationFamily(0), 0);
    EXPECT_EQ(PenetrationFamily(80), 0);
    EXPECT_EQ(PenetrationFamily(119), 0);
    EXPECT_EQ(PenetrationFamily(500), 0);
    EXPECT_EQ(PenetrationKindOdds(7, 3), 5);
    EXPECT_EQ(PenetrationKindOdds(16, 2), 50);
    EXPECT_EQ(PenetrationKindOdds(17, 2), 0);
    EXPECT_EQ(PenetrationKindOdds(-1, 0), 0);
    EXPECT_EQ(TargetArmourClass(13), 2);
    EXPECT_EQ(TargetArmourClass(9), 3);
    EXPECT_EQ(TargetArmourClass(99), 1);
    EXPECT_EQ(TargetArmourClass(100), 0);
    EXPECT_TRUE(std::u16string(PenetrationKindLabel(kPenHeat)) == u"HT");
    EXPECT_TRUE(std::u16string(PenetrationKindLabel(kPenHv)) == u"HV");
    EXPECT_TRUE(std::u16string(PenetrationKindLabel(4)).empty());
}

TEST_F(ShotsTest, TargetWeightsMatchThePenetrationToTheTargetsArmour) {
    gGameState.year = 1950; // no period: the penetration is the device's AP value
    gGameState.playerSide = 1;
    const int gunner = Elem(13);
    const int atGun = Device({.name = "AT", .range = 1000, .antiArmor = 0, .pen = 100});
    const int rifle = Device({.name = "Rifle", .range = 1000, .antiArmor = 0, .pen = 0});
    auto target = [&](int code, int front, int side, int top) {
        return w.AddElemType({.name = "Target",
                              .type = code,
                              .nat = 12,
                              .men = 4,
                              .armor = front,
                              .sideArmor = side,
                              .topArmor = top});
    };
    struct Case {
        const char* name;
        int code, front, side, top, device, weight;
    };
    // Armoured targets are weighed by the penetration against their armour;
    // the weights of 7 and more always pass the last roll of random(7).
    const Case cases[] = {
        {"tank: 2 x front < p < 5 x front", 13, 30, 20, 10, atGun, 180},
        {"tank: front < p", 13, 60, 40, 10, atGun, 150},
        {"tank: 2 x side < p", 13, 200, 40, 10, atGun, 120},
        {"tank: side < p", 13, 200, 60, 10, atGun, 90},
        {"tank: nothing goes through", 13, 200, 200, 10, atGun, 3},
        {"a rifle against a tank", 13, 30, 20, 10, rifle, 3},
        {"a rifle against infantry", 1, 0, 0, 0, rifle, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int t = target(c.code, c.front, c.side, c.top);
        if (c.weight >= 7) {
            EXPECT_EQ(GetHeTargetWeight(t, gunner, c.device, 0, 1), c.weight);
        } else {
            for (int i = 0; i < 20; ++i) {
                const int got = GetHeTargetWeight(t, gunner, c.device, 0, 1);
                ASSERT_TRUE(got == 0 || got == c.weight) << got;
            }
        }
    }
    // An open-topped armoured target: 3 for the side to move, else 5.
    const int open = target(13, 30, 20, 0);
    for (int i = 0; i < 20; ++i) {
        const int mover = GetHeTargetWeight(open, gunner, atGun, 0, 1);
        const int other = GetHeTargetWeight(open, gunner, atGun, 0, 2);
        ASSERT_TRUE(mover == 0 || mover == 3) << mover;
        ASSERT_TRUE(other == 0 || other == 5) << other;
    }
    // A weapon that goes through (p > 10) prefers armour: infantry weighs 5.
    const int infantry = target(1, 0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        const int got = GetHeTargetWeight(infantry, gunner, atGun, 0, 1);
        ASSERT_TRUE(got == 0 || got == 5) << got;
    }
}

TEST_F(ShotsTest, AcquisitionRangeAndValidTargets) {
    const int a = Armour(kCentre);
    const int d = SovietGuns(target);
    SetUpBattle({a}, {d}, 2);
    // A tank (class 9, range 2000) sees a howitzer (class 2, range 14000)
    // from range + 2000 / 10 + 14000 / 3, held to the visibility.
    EXPECT_EQ(TargetAcquisitionRange(1000, panzer, sovArtillery, 1, 100000), 1000 + 200 + 4666);
    EXPECT_EQ(TargetAcquisitionRange(1000, panzer, sovArtillery, 1, 4000), 4000);
    // Support, labour and air support are seen 3000 further, past any visibility.
    const int support = Elem(99);
    EXPECT_EQ(TargetAcquisitionRange(1000, squad, support, 1, 200), 4000);

    // The attacking rifle squad (class 0) at 300 m: infantry is a target
    // within size x 300 + 1000 while visible.
    EXPECT_TRUE(IsValidHeTarget(a, 1, 1, 300, 4000, 1, rifle, sovSquad));
    EXPECT_FALSE(IsValidHeTarget(a, 1, 1, 300, 200, 1, rifle, sovSquad));
    EXPECT_TRUE(IsValidHeTarget(a, 1, 1, 50, 0, 1, rifle, sovSquad)); // under 100 m always
    // Infantry beyond size x 300 + 1000 is no target of the attacker, but of
    // the defender up to (size + 5) x 300.
    EXPECT_FALSE(IsValidHeTarget(a, 1, 1, 1500, 4000, 1, rifle, sovSquad));
    EXPECT_TRUE(IsValidHeTarget(d, 1, 1, 1500, 4000, 1, rifle, squad));
    // Artillery (element type class 2) fires at anything it is not too close
    // to: the heavy howitzer's 14000 / 4 against 500.
    EXPECT_FALSE(IsValidHeTarget(d, 1, 1, 400, 4000, 9, heavyGun, squad));
    EXPECT_TRUE(IsValidHeTarget(d, 1, 1, 600, 0, 9, heavyGun, squad));
}

TEST_F(ShotsTest, AnArmourHitThatPenetratesDestroysAndIsBooked) {
    const int a = Armour(kCentre);
    const int d = SovietArmour(target);
    SetUpBattle({a}, {d}, 2);
    TallyBattleElements();
    // A gun far beyond the T-26's armour with a big blast: the kill test is
    // always tried and passes.
    const int big =
        Device({.name = "Big Gun", .kind = 2, .range = 2000, .pen = 1000, .acc = 60, .blast = 5000});
    gFiringDevice = big;
    gShooterId = panzer;
    gTargetSlot = 1;
    const int before = gUnits[d].sqd[0].num;
    EXPECT_EQ(ResolveArmourHit(d, 0, panzer, big, 500), 3);
    gShooterId = 0;
    EXPECT_EQ(gUnits[d].sqd[0].num, before - 1);
    const GameState_s& gs = gGameState;
    EXPECT_EQ(gs.destroyedElems[0][2][sovTank], 1);
    EXPECT_EQ(gs.destroyedElems[2][2][sovTank], 1);
    EXPECT_EQ(gBattleTally[2][sovTank][0], before - 1);
    EXPECT_EQ(gBattleTally[2][sovTank][1], before - 1);
    const BattleElemStats_s& st = gBattleStats[1];
    int events = 0;
    for (const ElemStat_s& e : st.elems[1])
        if (e.elemId == sovTank) events = e.events[0][kCombatPhaseLand];
    EXPECT_EQ(events, 1);
    int credited = 0;
    for (const WeaponStat_s& ws : st.weapons[0])
        if (ws.elemId == panzer) credited = ws.effects[0][0];
    EXPECT_EQ(credited, 1);
    // The men of the tank were lost (killed or disabled).
    EXPECT_EQ(gs.battleMenLost[2][0] + gs.battleMenLost[2][2], 3);
}

TEST_F(ShotsTest, AnArmourHitThatCannotPenetrateDoesNotDestroy) {
    const int a = Armour(kCentre);
    const int d = SovietArmour(target);
    SetUpBattle({a}, {d}, 2);
    TallyBattleElements();
    const int pea = Device({.name = "AT-Rifle", .kind = 2, .range = 500, .pen = 5, .acc = 60});
    gFiringDevice = pea;
    const int before = gUnits[d].sqd[0].num;
    for (int i = 0; i < 200; ++i) {
        const int r = ResolveArmourHit(d, 0, panzer, pea, 100);
        ASSERT_TRUE(r == 0 || r == 1) << r; // disrupted at most
    }
    EXPECT_EQ(gUnits[d].sqd[0].num, before);
    EXPECT_EQ(gUnits[d].sqd[0].dam, 0);
    EXPECT_LE(gUnits[d].sqd[0].dis, before);
}

TEST_F(ShotsTest, AHighExplosiveHitOnSoftTargetsBooksEachOutcome) {
    const int a = Armour(kCentre);
    const int d = Soviet(target);
    SetUpBattle({a}, {d}, 2);
    TallyBattleElements();
    gFiringDevice = heavyGun;
    gShooterId = sovArtillery;
    // Defender cover can stop a hit: fire at the attacker's squads instead.
    const int slot = 1; // the squads of the armour
    gTargetSlot = 1;
    const int num0 = gUnits[a].sqd[slot].num;
    // A blast of 1 strikes once: each call has one outcome at most.
    int outcomes[4] = {};
    for (int i = 0; i < 10; ++i) {
        const int r = ResolveElementHit(a, slot, 1000000, 0, 1, 1000, kPenHe);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        ++outcomes[r];
    }
    gShooterId = 0;
    // Such a blow destroys nearly always (a lucky squad is only damaged).
    EXPECT_GE(outcomes[3], 7);
    const Squad_s& q = gUnits[a].sqd[slot];
    EXPECT_EQ(q.num, num0 - outcomes[3] - outcomes[2]);
    EXPECT_EQ(q.dam, outcomes[2]);
    EXPECT_EQ(q.dis, std::min<int>(outcomes[1], q.num));
    EXPECT_EQ(gGameState.destroyedElems[0][1][squad], outcomes[3]);
    EXPECT_EQ(gGameState.damagedElems[1][squad], outcomes[2]);
    EXPECT_EQ(gBattleTally[1][squad][0], num0 - outcomes[3] - outcomes[2] - outcomes[1]);
    int credited = 0, damaged = 0;
    for (const WeaponStat_s& ws : gBattleStats[1].weapons[1])
        if (ws.elemId == sovArtillery) {
            credited = ws.effects[0][1];
            damaged = ws.effects[2][1];
        }
    EXPECT_EQ(credited, outcomes[3]);
    EXPECT_EQ(damaged, outcomes[2]);
}

TEST_F(ShotsTest, SupportHitsDrainStocksNeverBelowZero) {
    const int sup = Elem(99);
    const int supType =
        w.AddObType({.suffix = "Support", .type = 4, .obClass = 1, .nat = 12, .toe = {{sup, 5}}});
    const int a = Armour(kCentre);
    const int d = w.AddUnit({.name = "S",
                             .nat = 12,
                             .x = kCentre.x,
                             .y = kCentre.y - 3,
                             .obType = supType,
                             .supplies = 3,
                             .fuel = 2,
                             .ammo = 1});
    gUnits[d].sNeed = 1000;
    gUnits[d].aNeed = 1000;
    gUnits[d].fNeed = 1000;
    SetUpBattle({a}, {d}, 2);
    for (int i = 0; i < 50; ++i) {
        ResolveElementHit(d, 0, 100000, 0, 20, 1000, kPenHe);
        ASSERT_GE(gUnits[d].sup, 0);
        ASSERT_GE(gUnits[d].ammo, 0);
        ASSERT_GE(gUnits[d].fuel, 0);
        ASSERT_GE(gUnits[d].sqd[0].num, 0);
    }
}

} // namespace

namespace {

// A big tank (size 12) of the defender that the attacker's long-range tank
// gun sees at 4000 m in the open, always detected.
class DirectFireTest : public ShotsTest {
  public:
    int bigTank = 0, a = 0, d = 0, longGun = 0, gunTank = 0;
    void SetUp() override {
        ShotsTest::SetUp();
        longGun =
            Device({.name = "Long 88", .kind = 2, .range = 10000, .antiArmor = 6, .pen = 70, .acc = 9000});
        gunTank = w.AddElemType({.name = "Gun Tank",
                                 .type = 13,
                                 .nat = 1,
                                 .men = 5,
                                 .weapons = {{longGun, 1}},
                                 .armor = 30,
                                 .sideArmor = 30,
                                 .size = 5});
        const int gunType =
            w.AddObType({.suffix = "Tank Battalion", .type = 1, .obClass = 1, .toe = {{gunTank, 20}}});
        bigTank = w.AddElemType({.name = "KV-2",
                                 .type = 14,
                                 .nat = 12,
                                 .men = 6,
                                 .speed = 20,
                                 .armor = 20,
                                 .sideArmor = 20,
                                 .topArmor = 10,
                                 .size = 12});
        const int kvType = w.AddObType(
            {.suffix = "Heavy Tank Battalion", .type = 1, .obClass = 1, .nat = 12, .toe = {{bigTank, 30}}});
        a = w.AddUnit(
            {.name = "9th", .nat = 1, .x = kCentre.x, .y = kCentre.y, .obType = gunType, .exp = 80});
        w.Control(target.x, target.y, 2);
        d = w.AddUnit({.name = "3rd", .nat = 12, .x = target.x, .y = target.y, .obType = kvType});
        gUnits[d].detect = 10;
        SetUpBattle({a}, {d}, 2);
        TallyBattleElements();
    }
    // Shots of the gun tank by fire kind over a few calls at the range.
    std::pair<int, int> Shots(int range) {
        int count = 0;
        for (int i = 0; i < 20; ++i)
            count += FireIndirectAtTarget(range, longGun, a, 0, 0);
        EXPECT_GT(count, 0);
        for (const WeaponStat_s& ws : gBattleStats[1].weapons[0])
            if (ws.elemId == gunTank) return {ws.shots[0], ws.shots[1]};
        return {0, 0};
    }
};

TEST_F(DirectFireTest, ArmourIsFiredAtDirectlyUpTo4000AndWithHighExplosiveBeyond) {
    const auto [direct, he] = Shots(4000);
    EXPECT_GT(direct, 0);
    EXPECT_EQ(he, 0);
    ClearBattleRecord(1);
    InitBattleStatistics();
    const auto [direct2, he2] = Shots(4001);
    EXPECT_EQ(direct2, 0);
    EXPECT_GT(he2, 0);
    EXPECT_EQ(gShooterId, 0);
}

} // namespace
