/*
 * Tests the steps of an air strike: bombing accuracy, flak, damage to factories, stores, trains
 * and parked planes, recon photos and the booking of losses. The Strikes fixture adds groups and
 * weapons to StrikeWorld. Its tests set up global records, often open flights with OpenFlight, run
 * one step or a whole StrikeTargetHex, and read the same global tables back. Flak fired along a
 * route or at a target stays spent until ClearStrikeState, so the order of calls matters. Tests
 * that compare runs set the same seed before each run.
 */
#include "air/combat/strikes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "air/combat/flak.h"
#include "air/missions/mission_flights.h"
#include "engine/core/random.h"
#include "state/records/game_codes.h"
#include "tests/air/combat/strike_world.h"

namespace {

TEST(BombingAccuracyAt, FallsWithAltitudeToAFloor) {
    struct Row {
        int altitude, accuracy;
    };
    const Row rows[] = {{0, 100000},   {5000, 50000}, {16000, 10000}, {23000, 2500},
                        {24000, 2200}, {34000, 200},  {35000, 180},   {38000, 120},
                        {39000, 100},  {49000, 100},  {50000, 100},   {65000, 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.altitude);
        EXPECT_EQ(BombingAccuracyAt(r.altitude), r.accuracy);
    }
    // Between two rows the next one is taken with the share of the step.
    SeedAllRandom(3);
    // 12500 lies between a step worth 19000 and one worth 16000. Each call draws one of the two
    // and does not blend them into 17500. Asking for more than 100 of 400 on each side leaves wide
    // room around an even split.
    int upper = 0, lower = 0;
    for (int i = 0; i < 400; ++i) {
        const int a = BombingAccuracyAt(12500);
        ASSERT_TRUE(a == 19000 || a == 16000) << a;
        (a == 19000 ? upper : lower)++;
    }
    EXPECT_GT(upper, 100);
    EXPECT_GT(lower, 100);
}

// A dive replaces the table value, even with a lower one: the Fighter Bomber at 6000 goes from
// 43000 to 40500. For the Tactical Bomber at 6000, a roll up to and including the altitude doubles
// that to 81000, as the rolls 6000 and 6001 show. The city flag switches the dive off, so 14000
// stays where 720000 would apply.
TEST(DivePlaneAccuracy, ByClassAltitudeAndTarget) {
    struct Row {
        const char* what;
        int cls, altitude, table;
        bool city;
        int roll, expected;
    };
    const Row rows[] = {
        {"Tactical Bomber diving from 12000", kAircraftTacticalBomber, 12000, 14000, false, 0, 720000},
        {"the same on a city strike keeps the table", kAircraftTacticalBomber, 12000, 14000, true, 0, 14000},
        {"Fighter Bomber from 6000", kAircraftFighterBomber, 6000, 43000, false, 0, 40500},
        {"Tactical Bomber from 6000, roll at the altitude", kAircraftTacticalBomber, 6000, 43000, false, 6000,
         81000},
        {"Tactical Bomber from 6000, roll above it", kAircraftTacticalBomber, 6000, 43000, false, 6001,
         40500},
        {"Torpedo Bomber from 7000, roll below", kAircraftTorpedoBomber, 7000, 37000, false, 10, 81000},
        {"Fighter below 5000 keeps the table", kAircraftFighter, 4000, 58000, false, 0, 58000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(DivePlaneAccuracy(r.cls, r.altitude, r.table, r.city, r.roll), r.expected);
    }
}

// Adds two German bomber groups of 9 planes each and 20 Soviet fighters to the base world. The
// tests overwrite the global records freely, such as a gun's ceiling or a plane's damage, and
// count on SetUp to build them anew.
class Strikes : public StrikeWorld {
  protected:
    int bomb = 0, stuka = 0, stukaGroup = 0, heinkelGroup = 0, sovFighters = 0;

    void SetUp() override {
        StrikeWorld::SetUp();
        bomb = w.AddDevice({.name = "SC 250", .kind = 13, .antiSoft = 40, .blast = 300});
        stuka = w.AddAircraft({.name = "Ju 87B",
                               .cls = kAircraftTacticalBomber,
                               .nat = 1,
                               .weapons = {{bomb, 1}},
                               .range = 300,
                               .durab = 12});
        gAircraft[bomber].wpn[0] = int16_t(bomb);
        gAircraft[bomber].wpnNum[0] = 8;
        stukaGroup =
            w.AddAirGroup({.name = "I./StG 2", .nat = 1, .aircraft = stuka, .base = germanBase, .planes = 9});
        heinkelGroup = w.AddAirGroup(
            {.name = "II./KG 53", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 9});
        sovFighters = w.AddAirGroup(
            {.name = "4th IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 20});
        UpdatePlaneHighWater();
    }
};

TEST_F(Strikes, LowBombFlightsStrafeAndHigherOnesBomb) {
    const int low = OpenFlight(heinkelGroup, kFlightKindBomb, target, 3, 150);
    const int high = OpenFlight(heinkelGroup, kFlightKindBomb, target, 3, 200);
    StrikeTargetHex(target);
    // Strafing ends with the climb back to 1000; bombing leaves the height
    // alone and counts the engagement.
    EXPECT_EQ(gMissionFlights[low].altitude, 1000);
    EXPECT_EQ(gMissionFlights[low].engagements, 0);
    EXPECT_EQ(gMissionFlights[high].altitude, 200);
    EXPECT_EQ(gMissionFlights[high].engagements, 2);
}

// Flak follows from the dive here: it fires in the one row that comes down to 1000 and stays
// silent in the two that remain at 12000. A bestPilot of 100 or 0 settles the pilot roll, so no
// seed is needed.
TEST_F(Strikes, TacticalBombersDiveThroughTheFlakHigh) {
    struct Row {
        const char* what;
        bool stukas;
        int bestPilot;
        int altitudeAfter;
        bool flakFired;
    };
    const Row rows[] = {
        {"Ju 87 with a sure pilot roll dives", true, 100, 1000, true},
        {"Ju 87 whose pilot roll fails stays up", true, 0, 12000, false},
        {"level bombers never dive", false, 100, 12000, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row needs unspent flak, an empty flight table and planes on the ground. Wiping the
        // flights alone would leave planes in the flying state, tied to a flight that is gone, so
        // they go back to ready too.
        ClearStrikeState();
        memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].acType > 0 && gPlanes[p].state == kPlaneStateFlying)
                SetPlaneState(p, kPlaneStateReady);
        const int f = OpenFlight(r.stukas ? stukaGroup : heinkelGroup, kFlightKindBomb, target, 3, 12000);
        gMissionFlights[f].bestPilot = r.bestPilot;
        ResolveBombingRun(f);
        EXPECT_EQ(gMissionFlights[f].altitude, r.altitudeAfter);
        EXPECT_EQ(gFlakFired[target] != 0, r.flakFired);
    }
}

// Damage grows by hits over a divisor set by the slot's kind and size. Resource of size 6: 120 /
// 12 = 10, which on top of 5 gives 15. Oil at 50 with 2000 hits would reach 250 and is held at
// 100. The Manpower divisor varies, so 60 hits give from 60 / 6 = 10 to 60 / 2 = 30, hence the low
// and high bounds.
TEST_F(Strikes, FactoryHitsBecomeDamageBySlotKind) {
    const int oil = w.AddElemType({.name = "Oil", .type = kElemCodeOil});
    const int resource = w.AddElemType({.name = "Resource", .type = kElemCodeResource});
    const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
    struct Row {
        const char* what;
        int elem, size, damage, hits, low, high;
    };
    const Row rows[] = {
        {"Oil of size 1: divisor 10", oil, 1, 0, 300, 30, 30},
        {"Resource of size 6: divisor 12", resource, 6, 5, 120, 15, 15},
        {"damage stops at 100", oil, 1, 50, 2000, 100, 100},
        {"Manpower of size 1: divisor 2 to 6", manpower, 1, 0, 60, 10, 30},
        {"no hits, no change", oil, 3, 40, 0, 40, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int town = w.AddCity("Kharkov", 31, 28, 2, 12);
        const int slot = w.AddFactory(town, r.elem, r.size);
        gCities.city[town].damage[slot] = uint8_t(r.damage);
        gFactorySlotHits[slot] = r.hits;
        ApplyFactorySlotHits(town);
        EXPECT_GE(gCities.city[town].damage[slot], r.low);
        EXPECT_LE(gCities.city[town].damage[slot], r.high);
        // The hits are indexed by slot and not by town. Left standing, they would also damage the
        // next town with a factory in that slot.
        EXPECT_EQ(gFactorySlotHits[slot], 0);
    }
}

// A hit either damages a parked plane or destroys it, and a destroyed one is a kill for
// gStrikeGroup. Only the sum of three is fixed, not the split: with 1 destroyed and 2 damaged, the
// parked group ends with total 19 and damaged 2.
TEST_F(Strikes, AnAttackOnParkedPlanesStopsAfterThreeHits) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        SeedAllRandom(uint32_t(seed));
        // Fresh group each round: the one before lost planes.
        const int parked = w.AddAirGroup(
            {.name = "6th IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 20});
        UpdatePlaneHighWater();
        // Moves the other groups off the base, so that all three hits must fall on the group being
        // counted.
        for (int g = 1; g < kMaxAirGroups; ++g)
            if (g != parked && gAirGroups[g].base == sovietBase) gAirGroups[g].base = 0;
        gStrikeGroup = stukaGroup;
        // The Stuka group lives through all rounds and its kills add up, so only the difference
        // belongs to this round.
        const int killsBefore = gAirGroups[stukaGroup].kills;
        AttackPlanesOnGround(sovietBase, 1000000000, 20, 2);
        int hit = 0;
        for (int p = 1; p < kMaxPlanes; ++p) {
            const Plane_s& pl = gPlanes[p];
            if (pl.group != parked) continue;
            EXPECT_LE(pl.state, kPlaneStateReady) << "plane " << p; // none left above 6
            if (pl.state == kPlaneStateDamaged) ++hit;
        }
        const int kills = gAirGroups[stukaGroup].kills - killsBefore;
        EXPECT_EQ(hit + kills, 3);
        EXPECT_EQ(gAirGroups[parked].damaged, hit);
        EXPECT_EQ(gAirGroups[parked].total, 20 - kills);
        ExpectPlanePilotLinks();
    }
}

TEST_F(Strikes, FlakAtNightIsATenthOfTheDay) {
    // The detection level is put back and the seed repeated before the night run, so that darkness
    // is the only difference between the two sums.
    const uint8_t detect = gUnits[target].detect;
    SeedAllRandom(8);
    const int day = ComputeRouteFlak(15, 15, 30, 28, 3000, 1);
    ClearStrikeState();
    gUnits[target].detect = detect;
    gGameState.nightMission = 1;
    SeedAllRandom(8);
    const int night = ComputeRouteFlak(15, 15, 30, 28, 3000, 1);
    gGameState.nightMission = 0;
    // A day value above 20 makes the tenth at least 2, so the night check cannot pass as 0 == 0.
    // The division truncates: 57 would give 5.
    EXPECT_GT(day, 20);
    EXPECT_EQ(night, day / 10);
    // A unit fires once per mission: the same line again meets no flak.
    EXPECT_EQ(ComputeRouteFlak(15, 15, 30, 28, 3000, 1), 0);
    // Nor does a side meet its own flak.
    ClearStrikeState();
    // The last argument is the side that flies. Without the clearing just before, the 0 could come
    // from flak already spent and would say nothing about sides.
    EXPECT_EQ(ComputeRouteFlak(15, 15, 30, 28, 3000, 2), 0);
}

// The ceiling itself is still in reach. The gun with a ceiling of 30000 also has a lower limit,
// somewhere above 2000 and not above 3000, while the one with 20000 still fires at 100.
TEST_F(Strikes, UnitFlakReachesItsCeilingBandWithItsWeight) {
    struct Row {
        int ceiling, altitude;
        bool fires;
    };
    const Row rows[] = {{20000, 21000, false}, {20000, 20000, true}, {20000, 100, true},
                        {30000, 2000, false},  {30000, 3000, true},  {30000, 30000, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ceiling << " at " << r.altitude);
        gDevices[flakGun].ceiling = r.ceiling;
        SeedAllRandom(4);
        const int once = ComputeUnitFlak(target, r.altitude, 1);
        EXPECT_EQ(once > 0, r.fires);
        if (!r.fires) continue;
        SeedAllRandom(4);
        // The same seed replays the same rolls, so the weight must scale the result exactly and
        // must not change what is drawn.
        EXPECT_EQ(ComputeUnitFlak(target, r.altitude, 4), 4 * once);
    }
}

// The first call counts the unit's 12 flak elements for side 2, and the second must not turn them
// into 24. Rifle elements of the side stay out of the tally.
TEST_F(Strikes, CollectedFlakCountsTheAntiAircraftElementsOnce) {
    CollectUnitFlak(target);
    CollectUnitFlak(target);
    EXPECT_EQ(GetFlakElementCount(2, flakElem), 12);
    EXPECT_EQ(GetFlakElementCount(2, rifleElem), 0);
    EXPECT_NE(gFlakFired[target], 0);
}

// The anti-aircraft unit is given no position: what counts is how far the covered unit stands from
// the HQ they share. The HQ itself is covered as well.
TEST_F(Strikes, SupportFlakFiresOnlyNearItsHq) {
    const int hqType = w.AddObType({.suffix = "Army HQ", .type = 10, .obClass = 2, .toe = {{rifleElem, 10}}});
    const int hq = w.AddUnit({.name = "5th Army", .nat = 12, .x = 31, .y = 28, .obType = hqType, .hq = 3});
    const int aa = w.AddUnit({.name = "1st AA", .nat = 12, .obType = flakRegiment, .hhq = hq});
    gUnits[target].hhq = int16_t(hq);
    EXPECT_TRUE(IsFlakSupportInRange(target, aa));
    EXPECT_TRUE(IsFlakSupportInRange(hq, aa));
    gUnits[hq].x = 35; // 5 hexes off: only units in supply are covered
    gUnits[target].inSupply = 0;
    EXPECT_FALSE(IsFlakSupportInRange(target, aa));
    // Same 5 hexes as in the refusal above, now with supply. The HQ is supplied in the same step,
    // so this case does not tell which of the two values is decisive.
    gUnits[target].inSupply = 50;
    gUnits[hq].inSupply = 50;
    EXPECT_TRUE(IsFlakSupportInRange(target, aa));
}

// BombTrain makes three tries, and the enormous blast lets each succeed: 40 vehicles fall to 37. A
// train with only 2 must stop at 0 and not go negative.
TEST_F(Strikes, TrainsLoseVehiclesUpToWhatTheyCarry) {
    const int heavy = w.AddDevice({.name = "SC 1000", .kind = 13, .blast = 2000000000});
    const int dud = w.AddDevice({.name = "Dud", .kind = 0, .antiSoft = 0});
    const int train =
        w.AddUnit({.name = "Train", .nat = 12, .x = 32, .y = 28, .obType = infantry, .trucks = 2});
    BombTrain(heavy, train);
    EXPECT_EQ(gUnits[train].truck, 0); // three sure losses, two to lose
    gUnits[train].truck = 40;
    StrafeTrain(dud, train, 5);
    EXPECT_EQ(gUnits[train].truck, 40); // no fire power, no loss
    BombTrain(heavy, train);
    EXPECT_EQ(gUnits[train].truck, 37);
}

TEST_F(Strikes, CityStoresLoseATenthOfTheBlastOrAQuarter) {
    const int town = w.AddCity("Kharkov", 31, 28, 2, 12);
    City_s& c = gCities.city[town];
    c.oilStore = 1000;
    SeedAllRandom(6);
    // Predicts the blow: after the same seed, the first draw on the town's row with the limit 300
    // gives the same number inside DestroyCityStores. With d = 250 the store would lose 25 and end
    // at 975. An extra draw on that row before this one would break the match.
    const int d = 1 + GetUnitRandom(town, 300);
    SeedAllRandom(6);
    DestroyCityStores(town, kElemCodeOil, 300);
    EXPECT_EQ(c.oilStore, 1000 - d / 10);
    // A store that the blow would nearly empty keeps three quarters.
    c.resourceStore = 40;
    // A tenth of a blow of this size is far more than the 40 in store for nearly every draw, so
    // the loss is held to a quarter: 40 - 10 = 30.
    DestroyCityStores(town, kElemCodeResource, 2000000);
    EXPECT_EQ(c.resourceStore, 30);
    // Manpower has no store to lose.
    const City_s before = c;
    DestroyCityStores(town, kElemCodeManpower, 2000000);
    EXPECT_EQ(memcmp(&before, &c, sizeof c), 0);
}

TEST_F(Strikes, ReconPhotosRevealTheEnemyNearTheTarget) {
    int near[8];
    for (int i = 0; i < 8; ++i) {
        // i % 2 picks the column and i / 4 the row, which puts two units on each of four hexes,
        // from (30,27) to (31,28).
        near[i] =
            w.AddUnit({.name = "Near", .nat = 12, .x = 30 + (i % 2), .y = 27 + i / 4, .obType = infantry});
        gUnits[near[i]].hidden = 1;
    }
    // Far from the photographed hexes, this unit guards against a reveal of the whole side.
    const int far = w.AddUnit({.name = "Far", .nat = 12, .x = 38, .y = 38, .obType = infantry});
    gUnits[far].hidden = 1;
    const int reconGroup =
        w.AddAirGroup({.name = "1.(H)/31", .nat = 1, .aircraft = recon, .base = germanBase, .planes = 12});
    const int f = OpenFlight(reconGroup, kFlightKindRecon, target, 12, 5000);
    gMissionFlights[f].bestPilot = 95;
    TakeReconPhotos(f);
    // Being seen is a matter of chance and no seed is set here, so one unit of the eight is
    // enough.
    int seen = 0;
    for (int u : near)
        if (gUnits[u].detect > 0) {
            ++seen;
            EXPECT_EQ(gUnits[u].hidden, 0);
        }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(gUnits[far].detect, 0);
    EXPECT_EQ(gUnits[far].hidden, 1);
    EXPECT_EQ(gUnits[germanBase].detect, 0); // own side untouched
}

// A raid on the Soviet air base: level bombers, dive bombers strafing low,
// escorts over the target, flak and parked fighters. From the same tables and
// seeds it gives the same tables every time.
TEST_F(Strikes, ASeededRaidRepeatsAndKeepsPlanesAndPilotsLinked) {
    w.AddUnit({.name = "Base Guard", .nat = 12, .x = 30, .y = 30, .obType = infantry});
    const int escorts =
        w.AddAirGroup({.name = "III./JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 12});
    gAirGroups[heinkelGroup].mission = kGroupMissionAirfieldAttack;
    gAirGroups[stukaGroup].mission = kGroupMissionAirfieldAttack;
    gAirMissionKind = kAirMissionKindAirfield;
    OpenFlight(heinkelGroup, kFlightKindBomb, sovietBase, 9, 6000);
    OpenFlight(stukaGroup, kFlightKindBomb, sovietBase, 9, 150);
    OpenFlight(escorts, kFlightKindEscort, sovietBase, 12, 7000);

    auto start = std::make_unique<AirTables_s>(), first = std::make_unique<AirTables_s>(),
         second = std::make_unique<AirTables_s>(), plain = std::make_unique<AirTables_s>();
    // Taken once the flights are open, so each pass starts with the raid about to strike.
    // gGameState is saved beside the tables and must be put back with them, or one pass would
    // carry its changes into the next.
    start->Take();
    const GameState_s state = gGameState;
    // Twice with the flights' planes listed in one pass, once with the plane
    // table scanned at every walk.
    for (AirTables_s* out : {first.get(), second.get(), plain.get()}) {
        start->Put();
        gGameState = state;
        ClearStrikeState();
        SeedAllRandom(21);
        // The index lists planes by flight, so it is built after Put has restored the plane table
        // and dropped before the next pass replaces that table. A stale index would lead the walks
        // to the wrong planes.
        gPlainFlightScans = out == plain.get();
        if (!gPlainFlightScans) IndexFlightPlanes();
        StrikeTargetHex(sovietBase);
        gPlainFlightScans = false;
        DropFlightPlaneIndex();
        out->Take();
        ExpectPlanePilotLinks();
    }
    // The first comparison shows that the seed fixes the raid. The second shows that listed planes
    // are walked as in a full scan: another order would hand the random draws to other planes.
    EXPECT_TRUE(*first == *second);
    EXPECT_TRUE(*first == *plain);
    // The raid did something: the base, its planes or the raiders were hurt,
    // and the flak that fired was tallied.
    int changed = 0;
    // The memcmp drops slots that were empty before and after, which would otherwise count through
    // acType == 0.
    for (int p = 1; p < kMaxPlanes; ++p)
        if (memcmp(&first->planes[p], &start->planes[p], sizeof(Plane_s)) != 0 &&
            (first->planes[p].damage != start->planes[p].damage || first->planes[p].acType == 0))
            ++changed;
    EXPECT_GT(changed + first->units[sovietBase].dam, 0);
    // This reads the live tally, which belongs to the last pass and not to the snapshot in first.
    EXPECT_GT(GetFlakElementCount(2, flakElem), 0);
}

// Flak that no plane can dodge: every plane of a slow bomb flight is hit and,
// already at its durability, brought down, each hit and each loss adding to
// the flight's stress and costing the group morale. The unit's flak is then
// spent for the mission, and the next flight over the same line meets none.
TEST_F(Strikes, FlakNobodyDodgesDownsEveryPlaneAndIsSpentForTheMission) {
    gDevices[flakGun].antiAir = 30000;
    gAircraft[bomber].durab = 1;
    gAirGroups[heinkelGroup].morale = 80;
    auto openSlowFlight = [&] {
        const int f = OpenFlight(heinkelGroup, kFlightKindBomb, target, 3, 12000);
        gMissionFlights[f].cruiseSpeed = 0; // no evasion at all
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].flight == f && gPlanes[p].acType > 0) gPlanes[p].damage = 1;
        return f;
    };
    const int first = openSlowFlight();
    // The plane numbers are noted beforehand, because a downed plane has acType 0 and this search
    // would no longer find it.
    std::vector<int> planes;
    for (int p = 1; p < kMaxPlanes; ++p)
        if (gPlanes[p].flight == first && gPlanes[p].acType > 0) planes.push_back(p);
    ASSERT_EQ(planes.size(), 3u);
    SeedAllRandom(5);
    ResolveFlak(first, target);
    for (int p : planes)
        EXPECT_EQ(gPlanes[p].acType, 0) << "plane " << p;
    EXPECT_EQ(gMissionFlights[first].planes, 0);
    // Hit and loss together bring at least 12 + 25 = 37 stress a plane, so 111 for three.
    EXPECT_GE(gMissionFlights[first].stress, 3 * (12 + 25));
    // Each plane costs at least 1 for the hit and 1 for the loss.
    EXPECT_LE(gAirGroups[heinkelGroup].morale, 80 - 3 * 2);
    EXPECT_NE(gFlakFired[target], 0);
    EXPECT_EQ(gFlakPasses, 1);

    // There is no ClearStrikeState in between, and the group still has 6 of its 9 planes to draw
    // on. At damage 1 with durability 1 a single hit would bring one down, so unchanged planes,
    // stress and morale show that none came.
    const int second = openSlowFlight();
    const int moraleBefore = gAirGroups[heinkelGroup].morale;
    ResolveFlak(second, target);
    EXPECT_EQ(gMissionFlights[second].planes, 3);
    EXPECT_EQ(gMissionFlights[second].stress, 0);
    EXPECT_EQ(gAirGroups[heinkelGroup].morale, moraleBefore);
    for (int p = 1; p < kMaxPlanes; ++p) {
        if (gPlanes[p].flight == second && gPlanes[p].acType > 0) {
            EXPECT_EQ(gPlanes[p].damage, 1);
        }
    }
}

// Flak marks the planes it hits as its own unless an enemy plane hit them
// first, so that a plane it wrecked and that is lost on the way home is
// booked as lost to flak. The flight starts as a sortie starts it: no
// attacker (-1).
TEST_F(Strikes, FlakDamageIsBookedToFlakWhenThePlaneIsLostOnLanding) {
    gDevices[flakGun].antiAir = 30000;
    // Half of 250 is 125, so a damage of 130 lies past it, while 130 + 91 = 221 keeps the plane in
    // the air until the landing step.
    gAircraft[bomber].durab = 250;
    const int f = OpenFlight(heinkelGroup, kFlightKindBomb, target, 9, 12000);
    gMissionFlights[f].cruiseSpeed = 0; // no evasion at all
    gMissionFlights[f].distance = 200;  // a long way home
    std::vector<int> planes;
    for (int p = 1; p < kMaxPlanes; ++p)
        if (gPlanes[p].flight == f && gPlanes[p].acType > 0) planes.push_back(p);
    ASSERT_EQ(planes.size(), 9u);
    for (int p : planes) {
        ASSERT_EQ(gPlanes[p].attacker, -1);
        // Past half its durability, and below it after flak adds at most 91.
        gPlanes[p].damage = 130;
    }
    int fighterPlane = 0;
    for (int p = 1; p < kMaxPlanes && !fighterPlane; ++p)
        if (gPlanes[p].group == sovFighters && gPlanes[p].acType > 0) fighterPlane = p;
    ASSERT_GT(fighterPlane, 0);
    // Flak must leave this earlier attacker in place, while on the other eight planes it replaces
    // -1 with kKillerFlak.
    gPlanes[planes[0]].attacker = fighterPlane; // hit by a fighter on the way in
    SeedAllRandom(5);
    ResolveFlak(f, target);
    for (int p : planes) {
        ASSERT_GT(gPlanes[p].acType, 0) << "damaged, not downed by flak: plane " << p;
        ASSERT_GT(gPlanes[p].damage, 130) << "every plane is hit: plane " << p;
        EXPECT_EQ(gPlanes[p].attacker, p == planes[0] ? fighterPlane : kKillerFlak) << "plane " << p;
    }
    const int flakBefore = gGameState.airLossFlak[1], otherBefore = gGameState.airLossOther[1];
    const int combatBefore = gGameState.airLossAirCombat[1];
    LandMissionPlanes();
    int lost = 0;
    for (int p : planes)
        lost += gPlanes[p].acType == 0;
    // planes[0] may be among the lost, so it takes a second loss to be sure that a plane marked by
    // flak is booked.
    ASSERT_GT(lost, 1) << "the seed loses planes on landing";
    EXPECT_EQ(gGameState.airLossOther[1], otherBefore);
    const int toFlak = gGameState.airLossFlak[1] - flakBefore;
    const int toFighter = gGameState.airLossAirCombat[1] - combatBefore;
    EXPECT_EQ(toFlak + toFighter, lost);
    EXPECT_EQ(toFighter, gPlanes[planes[0]].acType == 0 ? 1 : 0);
}

// Flak on the way to a drop fires only at the moving side's transports.
TEST_F(Strikes, TransportFlakFiresOnlyAtTheMovingSide) {
    gDevices[flakGun].antiAir = 30000;
    gDevices[flakGun].ceiling = 20000; // a low ceiling: reaches every height below it
    gAircraft[bomber].durab = 1;
    // The plane is fired at without a flight, so its speed is set to 0 on the aircraft type and
    // not on a flight record as in the tests above.
    gAircraft[bomber].cruSpeed = 0;
    int plane = 0;
    for (int p = 1; p < kMaxPlanes && !plane; ++p)
        if (gPlanes[p].group == heinkelGroup && gPlanes[p].acType > 0) plane = p;
    ASSERT_GT(plane, 0);
    gPlanes[plane].damage = 1;
    gFlakPasses = 0;
    // With side 2 moving, the call still counts as a flak pass, but the German plane stays the
    // same byte for byte and the unit keeps its fire for the second half.
    gGameState.playerSide = 2;
    const Plane_s before = gPlanes[plane];
    ResolveTransportFlak(plane, target);
    EXPECT_EQ(gFlakPasses, 1);
    EXPECT_EQ(memcmp(&before, &gPlanes[plane], sizeof before), 0);
    EXPECT_EQ(gFlakFired[target], 0);

    gGameState.playerSide = 1;
    SeedAllRandom(9);
    ResolveTransportFlak(plane, target);
    EXPECT_EQ(gPlanes[plane].acType, 0);
    EXPECT_NE(gFlakFired[target], 0);
}

} // namespace
