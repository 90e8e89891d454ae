// The air attack on a ground unit, driven draw by draw: the next numbers of
// the units' random streams are written into their rings, so each case names
// the rolls it needs and the test checks what the attack did with them and
// how many it drew.
#include "ground/attacks/air_attack.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/random.h"
#include "ground/move/move_execution.h"
#include "state/messages/event_messages.h"
#include "state/messages/popups.h"
#include "state/records/table_access.h"
#include "tests/ground/battle/battle_world.h"

namespace {

// The next draws of the unit's stream: each pair is (result, n) for a draw
// below n, in the order they will be made.
void ScriptUnitDraws(int unit, std::initializer_list<std::pair<int, int>> draws) {
    TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
    ASSERT_TRUE(s != nullptr && s->RowFilled(unit));
    // The ring belongs to the stream object, which is not const: writing the
    // next numbers is how a test picks the rolls.
    float* ring = const_cast<float*>(s->RowPool(unit));
    int k = 0;
    for (const auto& [result, n] : draws)
        ring[(s->RowPosition(unit) + k++) % kRandomRingSize] = (float(result) + 0.5f) / float(n);
}
int Position(int unit) {
    return FindRandomStream(kUnitRandomStream)->RowPosition(unit);
}
int DrawsSince(int unit, int before) {
    return (Position(unit) - before + kRandomRingSize) % kRandomRingSize;
}

// Seeds the engine's generator so that its next EngRandom1(3) is not 1: a
// low-flying attack then stays low.
void KeepModeLow() {
    for (uint32_t seed = 1;; ++seed) {
        EngSeedRandom(seed);
        if (EngRandom1(3) != 1) {
            EngSeedRandom(seed);
            return;
        }
    }
}

class AirAttackWorld : public BattleWorld {
  public:
    int bomb = 0, fighter = 0, fighterBomber = 0, tacBomber = 0, group = 0;
    int armoured = 0, staticGun = 0, marching = 0, oneSlot = 0, pairType = 0;
    void SetUp() override {
        BattleWorld::SetUp();
        gInterdictionActive = 0;
        gCombatPhase = 0;
        gCombatScreenOpen = 0;
        bomb = w.AddDevice({.name = "SC 50", .kind = 5, .antiSoft = 20, .blast = 0});
        fighter = w.AddAircraft({.name = "Bf 109", .cls = 0, .nat = 1});
        fighterBomber = w.AddAircraft({.name = "Bf 110", .cls = 1, .nat = 1});
        tacBomber = w.AddAircraft({.name = "Ju 87", .cls = 3, .nat = 1});
        armoured = w.AddElemType({.name = "T-26", .type = 13, .nat = 12, .men = 3, .speed = 25, .armor = 15});
        staticGun = w.AddElemType({.name = "76mm Gun", .type = 9, .nat = 12, .men = 8, .speed = 0});
        marching = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10, .speed = 5});
        oneSlot = w.AddObType(
            {.suffix = "Rifle Regiment", .type = 4, .obClass = 1, .nat = 12, .toe = {{marching, 10}}});
    }
    // The first plane of a new group flying the aircraft type.
    int Plane(int aircraft) {
        const int g = w.AddAirGroup({.name = "KG 1", .nat = 1, .aircraft = aircraft, .planes = 1});
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].acType == aircraft && gPlanes[p].group == g) return p;
        return 0;
    }
    int Target(int obType, Hex h) {
        w.Control(h.x, h.y, 2);
        return w.AddUnit({.name = "100th", .nat = 12, .x = h.x, .y = h.y, .obType = obType, .morale = 60});
    }
};

// A candidate weighs 2 per ready element less the disrupted; aiming low adds
// 50 per armoured and 100 per static element. Two slots: the candidate of
// weight w, then 10 marching squads (20). A roll just below w strikes the
// first, just above w the second, exactly when the total is w + 20.
TEST_F(AirAttackWorld, SlotsWeighByModeAndKind) {
    struct Case_s {
        bool low;
        int elemKind; // 0 armoured, 1 static gun, 2 marching
        int weight;
    } cases[] = {{true, 0, 520}, {true, 1, 1020}, {true, 2, 20},
                 {false, 0, 20}, {false, 1, 20},  {false, 2, 20}};
    for (const Case_s& c : cases) {
        for (int above : {0, 1}) {
            SetUp();
            const int elem = c.elemKind == 0 ? armoured : c.elemKind == 1 ? staticGun : marching;
            const int type = w.AddObType({.suffix = "Regiment",
                                          .type = 4,
                                          .obClass = 1,
                                          .nat = 12,
                                          .toe = {{elem, 10}, {marching, 10}}});
            const int t = Target(type, kCentre);
            const int plane = Plane(c.low ? fighterBomber : fighter);
            const int strength = c.low ? 6 : 1;
            const int total = c.weight + 20;
            const int slot = above;
            const bool aims = slot == 0 && c.elemKind == 0; // armour: the aimed-fire roll first
            const int x = above ? c.weight : c.weight - 1;
            // Struck slot: no aimed fire (penetration 0), a miss (0 of S
            // against 199 of 200), then the near miss disrupts one element.
            if (aims) {
                ScriptUnitDraws(t, {{x, total},
                                    {2, 3},
                                    {0, strength},
                                    {199, 200},
                                    {19, 20},
                                    {strength + 99, strength + 100},
                                    {strength + 99, strength + 100},
                                    {0, strength},
                                    {0, 1}});
            } else {
                ScriptUnitDraws(t, {{x, total},
                                    {0, strength},
                                    {199, 200},
                                    {19, 20},
                                    {strength + 99, strength + 100},
                                    {strength + 99, strength + 100},
                                    {0, strength},
                                    {0, 1}});
            }
            if (c.low) KeepModeLow();
            const int before = Position(t);
            ResolveAirAttackOnUnit(bomb, 1, t, plane, 0);
            EXPECT_EQ(1, gUnits[t].sqd[slot].dis) << c.weight << " above " << above;
            EXPECT_EQ(0, gUnits[t].sqd[1 - slot].dis) << c.weight << " above " << above;
            EXPECT_EQ(aims ? 9 : 8, DrawsSince(t, before)) << c.weight << " above " << above;
            EXPECT_EQ(kCombatPhaseAir, gCombatPhase);
        }
    }
}

// A fighter's weapon of blast 0 has strength 1: each pass draws once. With
// passes 3 the total grows to three times the weights, so a roll in the
// upper two thirds of the third pass strikes nothing.
TEST_F(AirAttackWorld, TheTotalGrowsWithEveryPass) {
    const int t = Target(oneSlot, kCentre);
    const int plane = Plane(fighter);
    // Pass 1 strikes the slot with a miss and no near miss; passes 2 and 3
    // roll past the weights and strike nothing.
    ScriptUnitDraws(t, {{0, 20},
                        {0, 1},
                        {199, 200},
                        {0, 20},
                        {0, 1},
                        {0, 1},
                        {39, 40},
                        {0, 1},
                        {0, 1},
                        {20, 60},
                        {0, 1},
                        {0, 1}});
    const int before = Position(t);
    ResolveAirAttackOnUnit(bomb, 3, t, plane, 0);
    EXPECT_EQ(12, DrawsSince(t, before));
    EXPECT_EQ(0, gUnits[t].sqd[0].dis);
}

// An interdicted unit loses 2 per cent of its movement points when the
// attack hit it; an HQ counts its hits lower, a combat unit four times.
// Here the hit is a near miss on a unit held off the map under the target,
// which adds 1 to the hits.
TEST_F(AirAttackWorld, InterdictionSlowsAUnitThatWasHit) {
    struct Case_s {
        int hq;
        bool interdiction;
        int plane; // 0 none, 1 a fighter
        bool water;
        int slowRoll, slowOf; // the slow-down roll and its range (800 / h)
        bool slowed;
    } cases[] = {
        {0, true, 1, false, 99, 200, true},   // h = 4: r(200) < 100
        {0, true, 1, false, 100, 200, false}, // not below the points left
        {4, true, 1, false, 99, 800, true},   // a corps HQ: h = 1
        {0, false, 1, false, 0, 200, false},  // no interdiction
        {0, true, 1, true, 0, 200, false},    // at sea
    };
    for (const Case_s& c : cases) {
        SetUp();
        if (c.water) w.Terrain(kCentre.x, kCentre.y, kTerrainWater);
        const int t = Target(c.hq > 0 ? sovHq : oneSlot, kCentre);
        gUnits[t].hq = int16_t(c.hq);
        for (Squad_s& s : gUnits[t].sqd)
            s = Squad_s{};
        gUnits[t].cur = 100;
        const int a = w.AddUnit({.name = "5th", .nat = 12, .obType = oneSlot, .hhq = t, .morale = -1});
        gUnits[a].morale = -1;
        const int plane = Plane(fighter);
        gInterdictionActive = c.interdiction ? 1 : 0;
        ScriptUnitDraws(a, {{0, 1}, {199, 200}, {9, 10}, {100, 101}});
        const int exp = gUnits[a].sqd[0].exp;
        if (c.interdiction && !c.water)
            ScriptUnitDraws(t, {{0, 20}, {0, exp}, {0, 1}, {0, 1}, {c.slowRoll, c.slowOf}});
        else
            ScriptUnitDraws(t, {{0, 20}, {0, exp}, {0, 1}, {0, 1}});
        ResolveAirAttackOnUnit(bomb, 1, t, plane, 0);
        EXPECT_EQ(1, gUnits[a].sqd[0].dis) << c.hq << c.interdiction << c.water;
        EXPECT_EQ(c.slowed ? 98 : 100, gUnits[t].cur) << c.hq << c.interdiction << c.water << c.slowRoll;
    }
}

// Only a live unit held off the map under the target, with no delay, shares
// its strikes: the target holds no elements, so a strike lands on the other
// unit exactly when it counts, and its near miss disrupts its one slot. The
// superior is asked before the rest of the record, so every other test must
// still rule a unit out on its own.
TEST_F(AirAttackWorld, OnlyUnitsHeldOffTheMapUnderTheTargetShareItsStrikes) {
    struct Case_s {
        const char* what;
        bool otherSuperior, onMap, delayed, freeSlot;
        bool shares;
    } cases[] = {
        {"held under the target", false, false, false, false, true},
        {"under another HQ", true, false, false, false, false},
        {"standing on the map", false, true, false, false, false},
        {"not yet arrived", false, false, true, false, false},
        {"a free record", false, false, false, true, false},
    };
    for (const Case_s& c : cases) {
        SetUp();
        const int t = Target(oneSlot, kCentre);
        for (Squad_s& s : gUnits[t].sqd)
            s = Squad_s{};
        const int other = Target(oneSlot, {kCentre.x + 2, kCentre.y});
        const int a = w.AddUnit({.name = "5th", .nat = 12, .obType = oneSlot, .hhq = t, .morale = -1});
        Unit_s& u = gUnits[a];
        u.morale = -1;
        if (c.otherSuperior) u.hhq = int16_t(other);
        if (c.onMap) {
            u.x = int16_t(kCentre.x);
            u.y = int16_t(kCentre.y);
        }
        if (c.delayed) u.delay = 1;
        if (c.freeSlot) u.type = 0;
        const int plane = Plane(fighter);
        ScriptUnitDraws(a, {{0, 1}, {199, 200}, {9, 10}, {100, 101}});
        ScriptUnitDraws(t, {{0, 20}, {0, u.sqd[0].exp}, {0, 1}, {0, 1}});
        ResolveAirAttackOnUnit(bomb, 1, t, plane, 0);
        EXPECT_EQ(c.shares ? 1 : 0, gUnits[a].sqd[0].dis) << c.what;
        EXPECT_EQ(0, gUnits[other].sqd[0].dis) << c.what;
    }
}

TEST_F(AirAttackWorld, AnAttackWithoutAPlaneAlwaysHitsAndNeverSlows) {
    int hits = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SetUp();
        SeedAllRandom(seed);
        const int t = Target(oneSlot, kCentre);
        gUnits[t].cur = 100;
        gInterdictionActive = 1;
        ResolveAirAttackOnUnit(w.AddDevice({.name = "Bomb", .antiSoft = 5000, .blast = 0}), 1, t, 0, 0);
        const Squad_s& s = gUnits[t].sqd[0];
        if (s.num != 10 || s.dam != 0 || s.dis != 0) ++hits;
        EXPECT_EQ(100, gUnits[t].cur);
    }
    EXPECT_GT(hits, 5) << "every strike is a hit";
}

class CommanderWorld : public AirAttackWorld {
  public:
    int dead = 0, spare = 0;
    int ArmyHq() {
        dead = w.AddLeader({.name = "Kirponos", .fname = "M.", .nat = 12, .rank = 26, .land = 6});
        spare = w.AddLeader({.name = "Konev", .fname = "I.", .nat = 12, .rank = 26, .land = 7});
        w.Control(kCentre.x, kCentre.y, 2);
        const int t = w.AddUnit({.name = "5th",
                                 .nat = 12,
                                 .x = kCentre.x,
                                 .y = kCentre.y,
                                 .obType = sovHq,
                                 .hq = 3,
                                 .leader = dead});
        for (Squad_s& s : gUnits[t].sqd)
            s = Squad_s{};
        gUnits[t].sqd[0].u = int16_t(marching);
        gUnits[t].sqd[0].num = 10;
        gUnits[t].sqd[0].exp = 40;
        return t;
    }
};

// A near miss counts as outcome 1: r(10 T + 3000) below it, and r(100)
// below 15 (5 during the air action of a battle) kill the commander.
TEST_F(CommanderWorld, ACommanderDiesByTheTwoRolls) {
    struct Case_s {
        int phase, roll;
        bool killed;
    } cases[] = {{1, 14, true}, {1, 15, false}, {2, 4, true}, {2, 5, false}};
    for (const Case_s& c : cases) {
        SetUp();
        const int t = ArmyHq();
        const int plane = Plane(fighter);
        gGameState.playerSide = 1; // the other side's loss goes to the event list
        gCombatPhase = c.phase;
        ScriptUnitDraws(t, {{0, 20}, {0, 1}, {199, 200}, {0, 20}, {0, 3200}, {c.roll, 100}, {0, 1}, {0, 1}});
        ResolveAirAttackOnUnit(bomb, 1, t, plane, 0);
        const Unit_s& u = gUnits[t];
        if (c.killed) {
            EXPECT_EQ(spare, u.leader) << c.phase << "/" << c.roll;
            EXPECT_EQ(t, gLeaders[spare].unit);
            EXPECT_EQ(0, gLeaders[dead].unit);
            EXPECT_EQ(255, gLeaders[dead].delay);
            EXPECT_EQ(0, gLeaders[dead].pol);
            bool told = false;
            const std::u16string cause =
                c.phase == 2 ? u"was KILLED during air attack" : u"was KILLED in battle";
            for (const EventMsg_s& m : gEventMsgs)
                if (m.category == 136 && std::u16string(m.text).find(cause) != std::u16string::npos)
                    told = true;
            EXPECT_TRUE(told) << c.phase;
        } else {
            EXPECT_EQ(dead, u.leader) << c.phase << "/" << c.roll;
            EXPECT_EQ(t, gLeaders[dead].unit);
        }
    }
}

TEST_F(AirAttackWorld, SingleDefenderStrikeSetsOnlyTheCounts) {
    gGameState.attackers.count = 5;
    gGameState.defenders.count = 3;
    gGameState.defenders.x = 44;
    gGameState.defenders.flags[0] = 7;
    SetupSingleDefenderStrike(12);
    EXPECT_EQ(0, gGameState.attackers.count);
    EXPECT_EQ(1, gGameState.defenders.count);
    EXPECT_EQ(12, gGameState.defenders.ids[0]);
    EXPECT_EQ(44, gGameState.defenders.x);
    EXPECT_EQ(7, gGameState.defenders.flags[0]);
}

} // namespace
