// The fire phase: the range schedule, who fires first, the battle tally, the
// losses it books, and a seeded battle that repeats byte for byte.
#include "ground/battle/fire_rounds.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "air/mission_tallies.h"
#include "ground/attacks/land_attack.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/settings/preferences.h"
#include "tests/ground/battle/fire_world.h"

namespace {

std::vector<int> Schedule(int start, bool hasty, bool held) {
    std::vector<int> ranges;
    int r = start;
    do {
        r = NextFireRange(r, hasty, held);
        ranges.push_back(r);
    } while (r > 50);
    return ranges;
}

TEST(FireRangeTest, SchedulesFromEachStart) {
    struct Case {
        const char* name;
        int start;
        bool hasty, held;
        std::vector<int> ranges;
    };
    const Case cases[] = {
        {"35000 deliberate",
         35000,
         false,
         false,
         {29000, 23000, 17000, 13000, 9000, 7000, 5000, 3000, 750, 187, 50}},
        {"20000 deliberate", 20000, false, false, {16000, 12000, 8000, 6000, 4000, 2000, 500, 125, 50}},
        {"20000 hasty", 20000, true, false, {12000, 8000, 6000, 4000, 2000, 500, 125, 50}},
        {"35000 hasty", 35000, true, false, {25000, 15000, 7000, 5000, 3000, 750, 187, 50}},
        {"35000, the side to move holds the hex", 35000, false, true, {7250, 1312, 82, 50}},
        {"26000 hasty, held", 26000, true, true, {4000, 500, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Schedule(c.start, c.hasty, c.held), c.ranges);
    }
    // Every start of the roll ends at 50 after a strictly closing schedule.
    for (int roll = 0; roll < 16; ++roll)
        for (int flags = 0; flags < 4; ++flags) {
            const std::vector<int> s = Schedule(FirstFireRange(roll), flags & 1, flags & 2);
            ASSERT_EQ(s.back(), 50);
            for (size_t i = 1; i < s.size(); ++i)
                ASSERT_LT(s[i], s[i - 1]) << roll << " " << flags;
        }
    EXPECT_EQ(FirstFireRange(0), 20000);
    EXPECT_EQ(FirstFireRange(15), 35000);
    EXPECT_TRUE(DefenderFiresFirst(2999));
    EXPECT_FALSE(DefenderFiresFirst(3000));
    EXPECT_TRUE(DefenderFiresFirst(50));
}

// Ammunition of each side at every pump; each side's fire pumps once before
// it fires, so the side whose ammunition moved between two pumps fired then.
std::vector<std::pair<int64_t, int64_t>> gAmmoAtPump;
void RecordAmmo(int) {
    gAmmoAtPump.emplace_back(FireWorld::SideAmmo(1), FireWorld::SideAmmo(2));
}

class FireRoundsTest : public FireWorld {
  public:
    void SetUp() override {
        FireWorld::SetUp();
        gPrefs.words[kPrefMessageLevel] = 0;
        gAmmoAtPump.clear();
    }
    void TearDown() override { gPumpHook = nullptr; }

    static std::vector<Unit_s> Units() { return std::vector<Unit_s>(gUnits, gUnits + kMaxUnits); }
};

TEST_F(FireRoundsTest, AttackerFiresFirstFrom3000OnAndTheDefenderBelow) {
    const int a = Armour(kCentre);
    const int art = w.AddUnit({.name = "Guns",
                               .nat = 1,
                               .x = Step(kCentre, 3).x,
                               .y = Step(kCentre, 3).y,
                               .obType = artyType,
                               .ammo = 20000});
    const int d = SovietArmour(target);
    const int g = SovietGuns(target);
    SetUpBattle({a, art}, {d, g}, 2);
    const uint32_t seed = 5;
    SeedAllRandom(seed);
    const int first = FirstFireRange(GetUnitRandom(1, 16));
    SeedAllRandom(seed);
    gPumpHook = RecordAmmo;
    RunFireRounds(1, 2);
    gPumpHook = nullptr;
    gAmmoAtPump.emplace_back(SideAmmo(1), SideAmmo(2));

    const std::vector<int> ranges = Schedule(first, false, false);
    ASSERT_EQ(gAmmoAtPump.size(), 2 * ranges.size() + 1);
    int longRounds = 0, shortRounds = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(ranges[i]);
        const auto& p0 = gAmmoAtPump[2 * i];
        const auto& p1 = gAmmoAtPump[2 * i + 1];
        const auto& p2 = gAmmoAtPump[2 * i + 2];
        const int firstSide = ranges[i] >= 3000 ? 1 : 2;
        // Only the side whose turn it is spends ammunition.
        if (firstSide == 1) {
            EXPECT_EQ(p1.second, p0.second);
            EXPECT_EQ(p2.first, p1.first);
            if (p1.first < p0.first) ++longRounds;
        } else {
            EXPECT_EQ(p1.first, p0.first);
            EXPECT_EQ(p2.second, p1.second);
            if (p1.second < p0.second) ++shortRounds;
        }
    }
    // The first firer did fire in rounds on both sides of 3000 m.
    EXPECT_GT(longRounds, 0);
    EXPECT_GT(shortRounds, 0);
}

TEST_F(FireRoundsTest, TallyCountsFlaggedAttackersAndEveryDefender) {
    const int a = Armour(kCentre, "1st");
    const int b = German(kCentre, 0, "2nd");
    const int d = SovietArmour(target);
    const int e = Soviet(target, 0, "9th");
    SetUpBattle({a, b}, {d, e}, 2);
    gGameState.attackers.flags[1] = 0; // the second attacker takes no part
    gGameState.defenders.flags[1] = 0; // a defender counts all the same
    gUnits[a].sqd[1].num = 7;          // squads of the armour
    gUnits[d].sqd[0].num = 0;          // no tanks left
    TallyBattleElements();
    EXPECT_EQ(gBattleTally[1][panzer][0], 30);
    EXPECT_EQ(gBattleTally[1][panzer][1], 30);
    EXPECT_EQ(gBattleTally[1][squad][0], 7);
    EXPECT_EQ(gBattleTally[1][squad][2], 0);
    EXPECT_EQ(gBattleTally[1][0][0], 30 + 7 + 6 + 4);
    EXPECT_EQ(gBattleTally[2][sovTank][0], 0);
    EXPECT_EQ(gBattleTally[2][sovSquad][0], 30 + 20);
    EXPECT_EQ(gBattleTally[2][sovSquad][1], 30);
    EXPECT_EQ(gBattleTally[2][sovSquad][2], 20);
    EXPECT_EQ(gBattleTally[2][0][0], 50);
    // The types present, in order; a stale type from an earlier tally is gone.
    ASSERT_EQ(gTallyTypes[2].count, 1);
    EXPECT_EQ(gTallyTypes[2].ids[0], sovSquad);
    ASSERT_EQ(gTallyTypes[1].count, 4);
    for (int i = 1; i < gTallyTypes[1].count; ++i)
        EXPECT_LT(gTallyTypes[1].ids[i - 1], gTallyTypes[1].ids[i]);

    // A hit takes one off the type and the entry, never below 0; the side's
    // total is the tally's until the next one.
    RemoveFromBattleTally(2, sovSquad, 2);
    EXPECT_EQ(gBattleTally[2][sovSquad][0], 49);
    EXPECT_EQ(gBattleTally[2][sovSquad][2], 19);
    EXPECT_EQ(gBattleTally[2][0][0], 50);
    RemoveFromBattleTally(2, sovTank, 1);
    EXPECT_EQ(gBattleTally[2][sovTank][0], 0);
    EXPECT_EQ(gBattleTally[2][sovTank][1], 0);
    EXPECT_EQ(gBattleTally[2][0][0], 50);

    // Rebuilt from scratch: nothing of the last tally stays.
    gUnits[a].sqd[0].num = 0;
    TallyBattleElements();
    EXPECT_EQ(gBattleTally[1][panzer][0], 0);
    EXPECT_EQ(gBattleTally[1][panzer][1], 0);
    EXPECT_EQ(gBattleTally[2][sovSquad][0], 50);
}

TEST_F(FireRoundsTest, LossesAreBookedInTheRecordAndTheStatistics) {
    const int a = Armour(kCentre);
    const int b = Armour(Step(kCentre, 1), "2nd");
    const int d = SovietArmour(target);
    const int g = SovietGuns(target);
    SetUpBattle({a, b}, {d, g}, 2);
    SeedAllRandom(11);
    std::vector<Unit_s> before = Units();
    RunFireRounds(1, 2);
    ShowBattleLosses();
    const GameState_s& gs = gGameState;
    const BattleElemStats_s& st = gBattleStats[1];
    int64_t lostBySide[3] = {};
    for (int side = 1; side <= 2; ++side) {
        SCOPED_TRACE(side);
        // Per element type: what left the slots was booked destroyed, in the
        // game's counters and in the land-fire column of the statistics.
        std::set<int> types;
        for (int id = 1; id < kMaxUnits; ++id)
            for (const Squad_s& q : before[id].sqd)
                if (q.u > 0 && before[id].player == side) types.insert(q.u);
        for (int t = 1; t < 4096; ++t)
            if (!types.count(t)) {
                EXPECT_EQ(gs.destroyedElems[0][side][t], 0) << t;
            }
        for (int t : types) {
            int64_t held0 = 0, held1 = 0, dam1 = 0, dam0 = 0;
            for (int id = 1; id < kMaxUnits; ++id) {
                if (before[id].player != side || !before[id].fighting) continue;
                for (int s = 0; s < kUnitSquadSlots; ++s) {
                    if (before[id].sqd[s].u != t) continue;
                    held0 += before[id].sqd[s].num + before[id].sqd[s].dam;
                    held1 += gUnits[id].sqd[s].num + gUnits[id].sqd[s].dam;
                    dam0 += before[id].sqd[s].dam;
                    dam1 += gUnits[id].sqd[s].dam;
                    ASSERT_GE(gUnits[id].sqd[s].num, 0);
                    ASSERT_GE(gUnits[id].sqd[s].dis, 0);
                    ASSERT_LE(gUnits[id].sqd[s].dis, gUnits[id].sqd[s].num);
                }
            }
            const int destroyed = gs.destroyedElems[0][side][t];
            EXPECT_EQ(held0 - held1, destroyed) << t;
            EXPECT_EQ(gs.destroyedElems[1][side][t], destroyed);
            lostBySide[side] += destroyed;
            int booked = 0, damagedThenDestroyed = 0, damaged = 0;
            for (const ElemStat_s& e : st.elems[side - 1])
                if (e.elemId == t) {
                    booked = e.events[0][kCombatPhaseLand];
                    damagedThenDestroyed = e.events[1][kCombatPhaseLand];
                    damaged = e.events[2][kCombatPhaseLand];
                    EXPECT_EQ(e.side, side);
                }
            EXPECT_EQ(booked, destroyed) << t;
            // Damaged elements: those newly damaged less those destroyed later.
            EXPECT_EQ(dam1 - dam0, damaged - damagedThenDestroyed) << t;
            EXPECT_EQ(gs.damagedElems[side][t], damaged - damagedThenDestroyed) << t;
        }
    }
    // Both sides lost something in a battle of this size, and the record
    // shows the men of what was lost.
    EXPECT_GT(lostBySide[1] + lostBySide[2], 0);
    EXPECT_GT(gBattles[1].menLost[1] + gBattles[1].menLost[2], 0);
    // Every hit was credited to a firing element of the other side.
    int64_t credited = 0;
    for (int k = 0; k < 2; ++k)
        for (const WeaponStat_s& w : st.weapons[k])
            for (int fk = 0; fk < 3; ++fk)
                credited += w.effects[0][fk] + w.effects[1][fk];
    EXPECT_EQ(credited, lostBySide[1] + lostBySide[2]);
    for (int id = 1; id < kMaxUnits; ++id)
        ASSERT_GE(gUnits[id].ammo, 0);
}

TEST_F(FireRoundsTest, GroundFireCreditsNoPilotOfAnEarlierStrike) {
    const int a = Armour(kCentre);
    const int d = SovietArmour(target);
    SetUpBattle({a}, {d}, 2);
    SeedAllRandom(11);
    gStrikePilot = 7;
    gStrikeKills = 3;
    RunFireRounds(1, 2);
    EXPECT_EQ(gStrikePilot, 0);
}

TEST_F(FireRoundsTest, UnitsWithoutAmmunitionDoNotFire) {
    const int a = Armour(kCentre);
    const int d = SovietArmour(target);
    gUnits[a].ammo = 0;
    gUnits[d].ammo = 0;
    SetUpBattle({a}, {d}, 2);
    const std::vector<Unit_s> before = Units();
    RunFireRounds(1, 2);
    // A slot without ammunition never reaches its shots: nothing was hit and
    // no armour broke down.
    EXPECT_EQ(std::memcmp(before.data(), gUnits, sizeof(Unit_s) * kMaxUnits), 0);
}

TEST_F(FireRoundsTest, CanElementFireAtCloseRange) {
    const int a = Armour(kCentre);
    const int d = SovietGuns(target);
    SetUpBattle({a}, {d}, 2);
    struct Case {
        const char* name;
        int unit, elem, range, device;
        bool fires;
    };
    // The heavy howitzer reaches 14000: too close below 500 (and below 3500).
    const Case cases[] = {
        {"defending howitzer at 400", d, sovArtillery, 400, heavyGun, false},
        {"defending howitzer at 500", d, sovArtillery, 500, heavyGun, true},
        {"attacking anti-tank gun at 300 (1500 / 4 = 375)", a, atElem, 300, atGun, false},
        {"defending anti-tank gun at 300", d, sovGun, 300, atGun, true},
        {"attacking anti-tank gun at 375", a, atElem, 375, atGun, true},
        {"attacking tank at 50 (2000 / 4 = 500)", a, panzer, 50, tankGun, true},
        {"attacking rifle squad at 50", a, squad, 50, rifle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanElementFire(c.unit, c.elem, c.range, gGroundElems[c.elem].type, c.device), c.fires);
    }
}

// A deliberate attack through the land attack, seeded: the same seed gives the
// same battle byte for byte, another seed another battle.
class SeededBattleTest : public FireWorld {
  public:
    std::string Fight(uint32_t seed) {
        SetUp();
        gPrefs.words[kPrefEffectsVolume] = 0;
        gPrefs.words[kPrefMessageLevel] = 0;
        const int a = Armour(kCentre, "1st");
        const int b = Armour(Step(kCentre, 1), "2nd");
        const int inf = German(Step(kCentre, 5), 0, "3rd");
        const int guns = w.AddUnit({.name = "Guns",
                                    .nat = 1,
                                    .x = Step(Step(kCentre, 3), 3).x,
                                    .y = Step(Step(kCentre, 3), 3).y,
                                    .obType = artyType,
                                    .ammo = 20000});
        SovietArmour(target);
        SovietGuns(target);
        Soviet(target, 0, "77th");
        SeedAllRandom(seed);
        GameState_s& gs = gGameState;
        gs.attackers = UnitList_s{};
        for (int id : {a, b, inf, guns}) {
            gs.attackers.ids[gs.attackers.count] = id;
            gs.attackers.flags[gs.attackers.count++] = 1;
        }
        gs.attackerSide = 1;
        gs.attackType = 2;
        ResolveLandAttack(1, 0, target.x, target.y);
        std::string bytes(reinterpret_cast<const char*>(&gBattles[1]), sizeof(Battle_s));
        bytes.append(reinterpret_cast<const char*>(&gBattleStats[1]), sizeof(BattleElemStats_s));
        bytes.append(reinterpret_cast<const char*>(gUnits), sizeof(Unit_s) * 64);
        bytes.append(reinterpret_cast<const char*>(&gHexControl[0]), sizeof(HexControl_s) * kMapCells);
        return bytes;
    }
};

TEST_F(SeededBattleTest, SameSeedSameBattleOtherSeedOtherBattle) {
    const std::string first = Fight(3);
    const Battle_s record = gBattles[1];
    EXPECT_GT(record.menLost[1] + record.menLost[2], 0);
    EXPECT_EQ(first, Fight(3));
    EXPECT_EQ(first, Fight(3));
    bool differs = false;
    for (uint32_t seed : {4u, 5u, 6u})
        differs = differs || Fight(seed) != first;
    EXPECT_TRUE(differs);
}

} // namespace
