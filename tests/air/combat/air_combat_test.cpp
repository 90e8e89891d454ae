/*
 * Checks the air combat rules by setting up global plane, flight and aircraft tables, calling one
 * combat function, and reading the same tables back. The fixture adds a gun and three groups of
 * twelve planes to the strike world, and the tests open flights from those groups. Results depend
 * on random rolls, so tests reseed before each trial and demand either an exact outcome for every
 * seed or a minimum count over many. Since all state is global, tests that loop must restore
 * planes, flights and flags between passes.
 */
#include "air/combat/air_combat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "state/records/game_codes.h"
#include "tests/air/combat/strike_world.h"

namespace {

// Each string is one facing and each character one position, so row 3, "11100000", says facing 3
// covers positions 0, 1 and 2 and nothing else.
TEST(FacingCoversPosition, EachFacingFiresFromItsPositions) {
    // Rows: facing 0..7; columns: positions 0..7.
    const char* table[8] = {"10010000", "01001000", "00100100", "11100000",
                            "00011110", "00100000", "00000110", "00000001"};
    for (int facing = 0; facing < 8; ++facing)
        for (int pos = 0; pos < 8; ++pos)
            EXPECT_EQ(FacingCoversPosition(facing, pos), table[facing][pos] == '1')
                << "facing " << facing << " position " << pos;
    // One past the last facing and one below the first position must both give false instead of
    // reading outside the table.
    EXPECT_FALSE(FacingCoversPosition(8, 0));
    EXPECT_FALSE(FacingCoversPosition(0, -1));
}

class AirCombat : public StrikeWorld {
  protected:
    int gun = 0, noGun = 0, escorts = 0, bombers = 0, interceptors = 0;

    // The base set-up runs first because it empties the flight table and builds the world these
    // records are added to. Tests may then change any value set here.
    void SetUp() override {
        StrikeWorld::SetUp();
        gun = w.AddDevice({.name = "MG 17", .kind = 0, .range = 60, .pen = 2, .acc = 40, .effect = 6});
        // Both fighter types get identical guns, durability, manoeuvre and speed, so these values
        // favour neither side.
        for (int type : {fighter, sovFighter}) {
            gAircraft[type].wpn[0] = int16_t(gun);
            gAircraft[type].wpnNum[0] = 2;
            gAircraft[type].durab = 30;
            gAircraft[type].mvr = 30;
            gAircraft[type].maxSpeed = 350;
        }
        gAircraft[bomber].wpn[0] = int16_t(gun);
        gAircraft[bomber].wpnNum[0] = 1;
        // In the table of the first test, facing 4 covers positions 3 to 6.
        gAircraft[bomber].wpnFace[0] = 4;
        gAircraft[bomber].durab = 60;
        escorts = w.AddAirGroup(
            {.name = "III./JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 12});
        bombers = w.AddAirGroup(
            {.name = "II./KG 53", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 12});
        interceptors = w.AddAirGroup(
            {.name = "4th IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 12});
        gGameState.airVisibility = 100;
        UpdatePlaneHighWater();
    }

    // Slots are scanned from 1, so 0 can mean that the group has no plane left. The acType check
    // skips emptied slots, whose group field may still hold a number.
    int FirstPlane(int group) {
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].group == group && gPlanes[p].acType > 0) return p;
        return 0;
    }
};

TEST_F(AirCombat, DamageSaturatesAtItsByteLimit) {
    // The huge accuracy is there to make the shot land under every seed, leaving only the size of
    // the damage to vary.
    const int sure =
        w.AddDevice({.name = "Sure Gun", .kind = 0, .range = 60, .pen = 9, .acc = 30000, .effect = 40});
    for (int seed = 1; seed <= 20; ++seed) {
        SeedAllRandom(uint32_t(seed));
        const int p = FirstPlane(interceptors);
        // Only 5 points remain below the limit. Adding 40 without a clamp would give 290, which
        // wraps to 34 in a byte and would leave the plane nearly unhurt.
        gPlanes[p].damage = 250;
        ApplyHitToPlane(sure, 1, p, 0);
        EXPECT_EQ(gPlanes[p].damage, 255) << "seed " << seed;
    }
}

TEST_F(AirCombat, EnduranceStopsAtZero) {
    const int p = FirstPlane(escorts);
    gPlanes[p].endurance = 7;
    // 7 minus 12 would be -5, so the cost must be cut off at zero; the second call checks that
    // spending from zero also stays there.
    SpendPlaneEndurance(p, 12);
    EXPECT_EQ(gPlanes[p].endurance, 0);
    SpendPlaneEndurance(p, 3);
    EXPECT_EQ(gPlanes[p].endurance, 0);
}

TEST_F(AirCombat, ATargetAtItsDurabilityFallsToTheNextFiringWithTheShooterCredited) {
    const int shooter = FirstPlane(escorts);
    const int target = FirstPlane(interceptors);
    for (int i = 0; i < kAirWeaponSlots; ++i)
        gPlanes[shooter].ammo[i] = 0; // nothing to fire: the firing still settles the target
    // Damage equal to durability, 30 of 30, is the boundary case: it must already be enough to
    // bring the plane down.
    gPlanes[target].damage = uint8_t(gAircraft[sovFighter].durab);
    const int kills = gAirGroups[escorts].kills;
    FireAtPlane(shooter, target, 0, 10);
    EXPECT_EQ(gPlanes[target].acType, 0);
    EXPECT_EQ(gAirGroups[escorts].kills, kills + 1);
    // The loss must also release the pilot: the check fails if any pilot still names a plane whose
    // acType is 0.
    ExpectPlanePilotLinks();
}

TEST_F(AirCombat, APlaneWithoutEnduranceNeitherAttacksNorIsAttacked) {
    const int a = FirstPlane(escorts);
    const int b = FirstPlane(interceptors);
    // OpenFlight takes the lowest-numbered ready planes, so these one-plane flights contain the
    // very planes a and b found above.
    OpenFlight(escorts, kFlightKindEscort, sovietBase, 1, 6000);
    OpenFlight(interceptors, kFlightKindCombatAirPatrol, sovietBase, 1, 6000);
    for (int empty : {a, b}) {
        SCOPED_TRACE(empty == a ? "attacker empty" : "defender empty");
        // Both values are set on each pass, so exactly one plane is empty and the previous pass
        // leaves nothing behind.
        gPlanes[a].endurance = empty == a ? 0 : 500;
        gPlanes[b].endurance = empty == b ? 0 : 500;
        const Plane_s beforeA = gPlanes[a], beforeB = gPlanes[b];
        ResolveAirCombatRound(a, b);
        // Comparing whole records catches any change, such as spent ammunition or endurance, not
        // just damage.
        EXPECT_EQ(memcmp(&beforeA, &gPlanes[a], sizeof(Plane_s)), 0);
        EXPECT_EQ(memcmp(&beforeB, &gPlanes[b], sizeof(Plane_s)), 0);
    }
}

TEST_F(AirCombat, BadlyHurtFlightsTurnBackOnlyWhenTheyCanSee) {
    struct Row {
        const char* what;
        int visibility, planes, points;
        bool mayTurn;
    };
    // The first two rows each differ from the last in a single value, visibility or points, so a
    // failure points to one condition.
    const Row rows[] = {
        {"visibility 29: nobody turns back", 29, 1, 3, false},
        {"fewer than 2 points: nobody turns back", 100, 1, 1, false},
        {"a lone plane that lost 3 points turns back", 100, 1, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int turned = 0;
        for (int seed = 1; seed <= 20; ++seed) {
            SeedAllRandom(uint32_t(seed));
            memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
            // OpenFlight picks only ready planes. Without this reset the twelve bombers would be
            // used up after twelve seeds and later flights would open empty.
            for (int p = 1; p < kMaxPlanes; ++p)
                if (gPlanes[p].state == kPlaneStateFlying) SetPlaneState(p, kPlaneStateReady);
            gAirGroups[bombers].morale = 0;
            gGameState.airVisibility = int16_t(r.visibility);
            const int f = OpenFlight(bombers, kFlightKindBomb, target, r.planes, 12000);
            CheckBomberTurnBack(f, r.points);
            if (gMissionFlights[f].kind == kFlightKindReturning) {
                ++turned;
                EXPECT_EQ(gMissionFlights[f].target, 0);
            }
        }
        // Turning back is a matter of chance, so at least 16 of 20 seeds must show it, while a
        // forbidden case must not show it once.
        if (r.mayTurn)
            EXPECT_GT(turned, 15);
        else
            EXPECT_EQ(turned, 0);
    }
}

// Escorts against interceptors, then the interceptors against the bombers:
// the same tables and seeds give the same tables, and every plane and pilot
// still name each other.
TEST_F(AirCombat, ASeededAirBattleRepeatsAndKeepsLinks) {
    const int fEscort = OpenFlight(escorts, kFlightKindEscort, sovietBase, 12, 7000);
    const int fBomb = OpenFlight(bombers, kFlightKindBomb, sovietBase, 12, 6000);
    const int fCap = OpenFlight(interceptors, kFlightKindCombatAirPatrol, sovietBase, 12, 6500);
    // Planes without endurance sit out a fight, so all of them get enough to take part.
    for (int p = 1; p < kMaxPlanes; ++p)
        if (gPlanes[p].state == kPlaneStateFlying) gPlanes[p].endurance = 400;
    // make_unique zeroes the tables, so any padding between the arrays is equal when operator==
    // compares raw bytes.
    auto start = std::make_unique<AirTables_s>(), first = std::make_unique<AirTables_s>(),
         second = std::make_unique<AirTables_s>(), plain = std::make_unique<AirTables_s>();
    start->Take();
    // The second run and the plain one (the plane table scanned at every walk,
    // the defenders listed afresh for every attacker) must match the first.
    for (AirTables_s* out : {first.get(), second.get(), plain.get()}) {
        // Tables and seed are both restored before each run, and the index is built only
        // afterwards, because Put rewrites the plane table underneath it.
        start->Put();
        SeedAllRandom(33);
        gPlainFlightScans = out == plain.get();
        if (!gPlainFlightScans) IndexFlightPlanes();
        ResolveAirBattle(fEscort, fCap);
        ResolveAirBattle(fCap, fBomb);
        // The flag and the index are global, so both are cleared before the next run or test can
        // see them.
        gPlainFlightScans = false;
        DropFlightPlaneIndex();
        out->Take();
        ExpectPlanePilotLinks();
    }
    EXPECT_TRUE(*first == *second);
    EXPECT_TRUE(*first == *plain);
    // Three runs in which nothing happened would also match, so this and the count of changed
    // planes prove that fighting took place.
    EXPECT_GT(first->flights[fCap].engagements, start->flights[fCap].engagements);
    int hurt = 0;
    for (int p = 1; p < kMaxPlanes; ++p)
        if (first->planes[p].damage != start->planes[p].damage ||
            first->planes[p].acType != start->planes[p].acType)
            ++hurt;
    EXPECT_GT(hurt, 0);
}

// Where an attack comes from: below a higher flight, above a lower one (a
// surprise only from well above), and a plane with upward-firing guns that
// slips under its target takes it by surprise from the position its guns
// cover, unless a fighter round is already running.
TEST_F(AirCombat, TheAttackPositionFollowsHeightsAndUpwardGuns) {
    // Both markers are negative, so they cannot be mistaken for a position from 0 to 7, and
    // r.surprise >= 0 means an exact position is expected.
    constexpr int kNever = -1, kAlways = -2;
    struct Row {
        const char* what;
        int heightA, heightB;
        bool upward, levelBomber;
        int visibility;
        bool roundActive;
        const char* plain; // positions of an attack that is no surprise
        int surprise;      // the position of a surprise, or kNever / kAlways
    };
    const Row rows[] = {
        {"lower: from below, never a surprise", 3000, 6000, false, false, 100, false, "345", kNever},
        {"level: from above, no surprise", 6000, 6000, false, false, 100, false, "012", kNever},
        {"2000 feet above: always a surprise", 8000, 6000, false, false, 100, false, "012", kAlways},
        {"upward guns by night under a bomber", 6000, 6000, true, true, 30, false, "012", 6},
        {"upward guns by night under a fighter", 6000, 6000, true, false, 30, false, "012", 5},
        {"upward guns by day below a fighter", 3000, 6000, true, false, 100, false, "345", 5},
        {"upward guns by day below a bomber", 3000, 6000, true, true, 100, false, "345", 3},
        {"upward guns idle during a fighter round", 6000, 6000, true, true, 30, true, "012", kNever},
    };
    const int fa = OpenFlight(escorts, kFlightKindEscort, sovietBase, 1, 0);
    const int fFighter = OpenFlight(interceptors, kFlightKindCombatAirPatrol, sovietBase, 1, 0);
    const int fBomber = OpenFlight(bombers, kFlightKindBomb, sovietBase, 1, 0);
    // Each flight here has one plane, so the first match is the whole flight.
    auto planeOf = [](int flight) {
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].flight == flight && gPlanes[p].acType > 0) return p;
        return 0;
    };
    const int a = planeOf(fa);
    ASSERT_GT(a, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int fb = r.levelBomber ? fBomber : fFighter;
        const int b = planeOf(fb);
        ASSERT_GT(b, 0);
        gMissionFlights[fa].altitude = uint16_t(r.heightA);
        gMissionFlights[fb].altitude = uint16_t(r.heightB);
        gGameState.airVisibility = int16_t(r.visibility);
        // All facings are cleared on each row so that slot 1 alone can point upward; rows without
        // upward guns also leave that slot without ammunition.
        for (int i = 0; i < kAirWeaponSlots; ++i)
            gPlanes[a].face[i] = 0;
        gPlanes[a].wpn[1] = uint8_t(gun);
        gPlanes[a].ammo[1] = r.upward ? 2 : 0;
        gPlanes[a].face[1] = r.upward ? 7 : 0;
        int surprises = 0;
        for (int seed = 1; seed <= 30; ++seed) {
            SeedAllRandom(uint32_t(seed));
            gCombatRoundActive = r.roundActive;
            const int pos = GetAttackPosition(a, b);
            // GetAttackPosition reports surprise through this global, so it must be read before
            // another call replaces it.
            if (gSurpriseAttack) {
                ++surprises;
                EXPECT_NE(r.surprise, kNever) << "seed " << seed;
                if (r.surprise >= 0) {
                    EXPECT_EQ(pos, r.surprise) << "seed " << seed;
                }
            } else {
                EXPECT_NE(r.surprise, kAlways) << "seed " << seed;
            }
            // Ordinary attacks must come from one of the listed digits, and so must the surprise
            // from well above: at 8000 against 6000 feet, positions 0, 1 and 2 pass. Surprises by
            // upward guns were matched to their exact position earlier.
            if (!gSurpriseAttack || r.surprise == kAlways) {
                EXPECT_NE(strchr(r.plain, '0' + pos), nullptr) << "position " << pos << " seed " << seed;
            }
        }
        gCombatRoundActive = false;
        // The upward guns' bounce fails only on a roll of 10 or less in 100.
        if (r.surprise >= 0) {
            // About 27 surprises are expected in 30 seeds, so requiring 21 leaves room for unlucky
            // rolls.
            EXPECT_GT(surprises, 20);
        }
    }
}

} // namespace
