/*
 * Checks how sorties leave a base: how many ready planes go, what stores and travel they cost,
 * what height they take, and how transfers and transport flights turn out. The tests write
 * straight into the global tables for units, air groups, planes and flights, call one entry point
 * and read the same tables back. Map lines reach gSortieLines through gMapLineHook, so the hook
 * has to be in place before a flight is drawn. Chance is handled in two ways: a fixed seed set
 * just before the call, or a band of allowed results checked over many seeds. The transport tests
 * at the end build on the same fixture and add one selected plane.
 */
#include "air/missions/sorties.h"
#include "air/missions/transport_flights.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "forces/leaders/leader_checks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/settings/game_options.h"
#include "tests/air/combat/strike_world.h"

namespace {

// One line as passed to the map hook, with both ends in hex coordinates.
struct SortieLine_s {
    int x1, y1, x2, y2;
    uint32_t colour;
};
// Global because the hook is a free function with no fixture to write to. It outlives a single
// test, which is why SetUp empties it.
std::vector<SortieLine_s> gSortieLines;
// Keeps the ends in the order they were passed, so a test can tell where a line starts from where
// it stops.
bool RecordSortieLine(int x1, int y1, int x2, int y2, uint32_t colour) {
    gSortieLines.push_back({x1, y1, x2, y2, colour});
    return true;
}

class Sorties : public StrikeWorld {
  protected:
    void SetUp() override {
        // The base fixture runs first so that the ranges and movement values written below are the
        // ones that stand.
        StrikeWorld::SetUp();
        // A range of 3000 puts a quarter of the range at 750, the limit the bomb load test steps
        // across. The Soviet fighter is not set here, so the tests that launch it give it a range
        // themselves.
        gAircraft[bomber].range = 3000;
        gAircraft[recon].range = 3000;
        gAircraft[fighter].range = 3000;
        gGameState.airVisibility = 100;
        gGameState.selection.x = 15;
        gGameState.selection.y = 15;
        // Both are globals that an earlier test may have left set, and the tests below read them
        // as results of their own calls.
        gMissionCancelReason = 0;
        gEscortedFlight = 0;
        gSortieLines.clear();
        gMapLineHook = RecordSortieLine;
        gUnits[germanBase].move = 50;
        gUnits[germanBase].cur = 50;
        gUnits[sovietBase].move = 50;
        gUnits[sovietBase].cur = 50;
    }
    // The hook outlives the fixture. Left set, it would go on recording lines for whatever test
    // runs next in the same process.
    void TearDown() override { gMapLineHook = nullptr; }

    // Leadership checks of both sides always pass.
    void SureLeaders() {
        for (int side : {1, 2}) {
            // Levels of 200 are what bring GetLeaderAirCheckChance to 1.0 for the German base, as
            // the forty-plane test asserts.
            gGameState.options.words[side][kOptMoraleLevel] = 200;
            gGameState.options.words[side][kOptLogisticsLevel] = 200;
        }
    }
    // Puts a group back on the ground between two attempts in one test, without landing rolls. It
    // does not itself refill stores or clear the travel of a group, so a test that depends on
    // those resets them too.
    void ResetFlights() {
        memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].acType > 0 && gPlanes[p].state == kPlaneStateFlying) {
                // The flight record this number points to has just been wiped, so the plane must
                // let go of it before it counts as ready again.
                gPlanes[p].flight = 0;
                SetPlaneState(p, kPlaneStateReady);
            }
    }
};

TEST_F(Sorties, ThreeReadyPlanesAreNeverCut) {
    const int g = w.AddAirGroup({.name = "Small",
                                 .nat = 1,
                                 .aircraft = bomber,
                                 .base = germanBase,
                                 .planes = 3,
                                 .exp = 0,
                                 .morale = 0});
    UpdatePlaneHighWater();
    // Everything here presses for a cut: crews of experience and morale 0, a very long travel, a
    // base with cur at 0 and no visibility. Three planes must still come back as three for each
    // seed, which makes three a floor that no roll can lower.
    gAirGroups[g].traveled = 1000000;
    gUnits[germanBase].fat = 100;
    gUnits[germanBase].cur = 0;
    gGameState.airVisibility = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        SeedAllRandom(uint32_t(seed));
        EXPECT_EQ(CutSortiePlanes(g, 3, 100000, 50), 3) << "seed " << seed;
    }
}

TEST_F(Sorties, FortyReadyPlanesFlyNineToTwelveUnlessTheCrewsPass) {
    const int g = w.AddAirGroup({.name = "Big",
                                 .nat = 1,
                                 .aircraft = bomber,
                                 .base = germanBase,
                                 .planes = 40,
                                 .exp = 100,
                                 .morale = 100});
    UpdatePlaneHighWater();
    std::set<int> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        SeedAllRandom(uint32_t(seed));
        const int e = CutSortiePlanes(g, 40, 40, 1);
        // The results fall into separate bands: 40 is uncut, 20 is one halving, and 9 to 12 is the
        // small flight. A value between the bands, such as 15, fails.
        EXPECT_TRUE(e == 40 || e == 20 || (e >= 9 && e <= 12)) << e;
        seen.insert(e);
    }
    // With sure leaders every roll passes and all forty fly.
    SureLeaders();
    // An assert, because with any chance below 1.0 the forty planes expected next would depend on
    // the seed and not on the leaders.
    ASSERT_EQ(GetLeaderAirCheckChance(germanBase), 1.0);
    SeedAllRandom(2);
    EXPECT_EQ(CutSortiePlanes(g, 40, 40, 1), 40);
    // Crews that fail both quality rolls fly at most four.
    gAirGroups[g].exp = 0;
    gAirGroups[g].morale = 0;
    SeedAllRandom(3);
    const int poor = CutSortiePlanes(g, 40, 40, 1);
    EXPECT_GE(poor, 3);
    EXPECT_LE(poor, 12);
}

TEST_F(Sorties, ABaseWithExactStocksFliesAndIsEmptied) {
    SureLeaders();
    const int g =
        w.AddAirGroup({.name = "Trio", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 3});
    UpdatePlaneHighWater();
    // Groups listed before the trio leave the base, so the stores are measured against the trio
    // alone.
    for (int other = 1; other < g; ++other)
        if (gAirGroups[other].base == germanBase) gAirGroups[other].base = 0;
    const Aircraft_s& a = gAircraft[bomber];
    // Each plane costs its sortie ammo plus 1, and fuel likewise. With a sortie ammo of 4, three
    // planes need (4 + 1) x 3 = 15: a stock of 15 flies all three and ends at 0, while 14 flies
    // none.
    gUnits[germanBase].ammo = (a.sortieAmmo + 1) * 3;
    gUnits[germanBase].fuel = (a.sortieFuel + 1) * 3;
    // Sorties are booked to the current battle's record, so one has to be chosen before the flight
    // for the counts below to have a place.
    gCurrentBattle = 1;
    EXPECT_EQ(FlyAirGroupMission(g, target), 3);
    // The battle's mission statistics count the side's sorties: all, then bombers.
    EXPECT_EQ(gBattles[1].airMissionCounts[1][0], 3);
    EXPECT_EQ(gBattles[1].airMissionCounts[1][1], 0);
    EXPECT_EQ(gBattles[1].airMissionCounts[1][2], 3);
    gCurrentBattle = 0;
    EXPECT_EQ(gUnits[germanBase].ammo, 0);
    EXPECT_EQ(gUnits[germanBase].fuel, 0);
    EXPECT_EQ(gAirGroups[g].flying, 3);
    EXPECT_GT(gAirGroups[g].traveled, 0);
    // One short: nothing flies, the stocks and the group stay as they were.
    ResetFlights();
    // ResetFlights leaves the travel from the first flight on the group, so it is cleared by hand.
    gAirGroups[g].traveled = 0;
    // Only ammunition is one short and fuel is exactly enough, so the refusal can come from
    // ammunition alone.
    gUnits[germanBase].ammo = (a.sortieAmmo + 1) * 3 - 1;
    gUnits[germanBase].fuel = (a.sortieFuel + 1) * 3;
    // Copied after the resets and right before the call, so the byte comparison catches a change
    // to any field of the group, not only to those a test would think of naming.
    const AirGroup_s before = gAirGroups[g];
    EXPECT_EQ(FlyAirGroupMission(g, target), 0);
    EXPECT_EQ(gMissionCancelReason, 1);
    EXPECT_EQ(gUnits[germanBase].ammo, (a.sortieAmmo + 1) * 3 - 1);
    EXPECT_EQ(memcmp(&before, &gAirGroups[g], sizeof before), 0);
}

// A group whose ready count names planes that cannot take off (all of them
// damaged): neither kind of sortie pays stores or travel, and no flight stays open.
TEST_F(Sorties, AGroupWithNoPlaneToLaunchPaysNothingAndLeavesNoFlight) {
    SureLeaders();
    struct Case_s {
        const char* name;
        bool interceptor;
    };
    for (const Case_s c : {Case_s{"strike", false}, Case_s{"interceptor", true}}) {
        SCOPED_TRACE(c.name);
        ResetFlights();
        const int base = c.interceptor ? sovietBase : germanBase;
        const int g =
            c.interceptor
                ? w.AddAirGroup(
                      {.name = "Grounded IAP", .nat = 12, .aircraft = sovFighter, .base = base, .planes = 6})
                : w.AddAirGroup(
                      {.name = "Grounded", .nat = 1, .aircraft = bomber, .base = base, .planes = 6});
        UpdatePlaneHighWater();
        gAircraft[sovFighter].range = 3000;
        // The state is written directly and not through SetPlaneState, which leaves the group's
        // ready count at 6 while no plane can launch. The assert below confirms that mismatch,
        // since the test proves nothing without it.
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].group == g && gPlanes[p].acType > 0) gPlanes[p].state = kPlaneStateDamaged;
        ASSERT_EQ(gAirGroups[g].ready, 6);
        gUnits[base].ammo = gUnits[base].fuel = 100000;
        const int traveled = gAirGroups[g].traveled;
        const int flown = c.interceptor ? FlyInterceptorGroup(g, target, 0) : FlyAirGroupMission(g, target);
        EXPECT_EQ(flown, 0);
        EXPECT_EQ(gUnits[base].ammo, 100000);
        EXPECT_EQ(gUnits[base].fuel, 100000);
        EXPECT_EQ(gAirGroups[g].traveled, traveled);
        // The search starts at 1 because flight number 0 on a plane means that it has no flight.
        for (int i = 1; i < kMaxMissionFlights; ++i)
            EXPECT_NE(gMissionFlights[i].group, g) << "flight " << i;
        EXPECT_EQ(gEscortedFlight, 0);
        // Taken off its base so that the next case starts without it.
        gAirGroups[g].base = 0;
    }
}

TEST_F(Sorties, ReconModeFliesAtMostFour) {
    SureLeaders();
    const int g =
        w.AddAirGroup({.name = "Recon", .nat = 1, .aircraft = recon, .base = germanBase, .planes = 10});
    UpdatePlaneHighWater();
    gUnits[germanBase].ammo = gUnits[germanBase].fuel = 100000;
    gGameState.mapMode = kMapModeReconnaissance;
    const int flown = FlyAirGroupMission(g, target);
    // Restored before the ASSERT lines, which can leave the test early and would otherwise leave
    // the global map mode on reconnaissance.
    gGameState.mapMode = kMapModeNormal;
    EXPECT_GE(flown, 1);
    EXPECT_LE(flown, 4);
    // Stays 0 when no record names the group, and the assert after the loop turns that into a
    // failure before the index is used.
    int f = 0;
    for (int i = 1; i < kMaxMissionFlights; ++i)
        if (gMissionFlights[i].group == g) f = i;
    ASSERT_GT(f, 0);
    EXPECT_EQ(gMissionFlights[f].kind, kFlightKindRecon);
    EXPECT_EQ(gMissionFlights[f].planes, flown);
    // Its line runs from the home base to the launch point and on to the target.
    ASSERT_FALSE(gSortieLines.empty());
    // The last line recorded is the leg to the target, so its far end is the target's hex, 30, 28.
    EXPECT_EQ(gSortieLines.back().x2, 30);
    EXPECT_EQ(gSortieLines.back().y2, 28);
}

TEST_F(Sorties, AnInterceptorBaseAtFullDamageHalvesItsPlanes) {
    SureLeaders();
    // Crews of experience 0 never take the small-flight cut.
    const int g = w.AddAirGroup(
        {.name = "IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 12, .exp = 0});
    UpdatePlaneHighWater();
    gAircraft[sovFighter].range = 3000;
    // Stores are not refilled between seeds, so they have to last for all twenty sorties.
    gUnits[sovietBase].ammo = gUnits[sovietBase].fuel = 1000000;
    gUnits[sovietBase].dam = 100;
    int quartered = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SeedAllRandom(uint32_t(seed));
        ResetFlights();
        const int flown = FlyInterceptorGroup(g, target, 0);
        // Full base damage halves the twelve planes to 6, and in some seeds a second halving
        // leaves 3. Twelve uncut planes would fail.
        EXPECT_TRUE(flown == 6 || flown == 3) << flown;
        if (flown == 3) ++quartered;
    }
    // Shows that the second halving really occurs. Without this check, a result of 6 for every
    // seed would pass the loop.
    EXPECT_GT(quartered, 2);
}

TEST_F(Sorties, TheLineTailDrawsTheLastHexesOnly) {
    DrawFlightLineTail(10, 10, 10, 20, 3, kFlightLineEnemy);
    DrawFlightLineTail(10, 10, 10, 12, 3, kFlightLineOwn);
    ASSERT_EQ(gSortieLines.size(), 2u);
    // The tail is counted back from the far end: 20 - 3 = 17. The second line is only 2 hexes
    // long, less than the 3 asked for, so its start is not moved.
    EXPECT_EQ(gSortieLines[0].y1, 17);
    EXPECT_EQ(gSortieLines[0].y2, 20);
    EXPECT_EQ(gSortieLines[1].y1, 10); // short enough to draw whole
}

TEST_F(Sorties, LongFlightsLightenTheBombLoad) {
    const int bomb = w.AddDevice({.name = "SC 250", .kind = 13, .blast = 300});
    const int g =
        w.AddAirGroup({.name = "KG", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 1});
    UpdatePlaneHighWater();
    // The group has a single plane, so the one match in the loop is the plane wanted.
    int p = 0;
    for (int i = 1; i < kMaxPlanes; ++i)
        if (gPlanes[i].group == g) p = i;
    gPlanes[p].wpn[0] = uint8_t(bomb);
    gPlanes[p].ammo[0] = 8;
    LightenBombLoad(p, gAircraft[bomber].range / 4); // not beyond a quarter of the range
    EXPECT_EQ(gPlanes[p].ammo[0], 8);
    // The limit itself is still allowed: at 750 the load stays 8, and at 751 it is halved to 4.
    LightenBombLoad(p, gAircraft[bomber].range / 4 + 1);
    EXPECT_EQ(gPlanes[p].ammo[0], 4);
}

TEST_F(Sorties, EnduranceShrinksWithTheLineAndStopsAtZero) {
    const int g =
        w.AddAirGroup({.name = "JG", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 1});
    UpdatePlaneHighWater();
    int p = 0;
    for (int i = 1; i < kMaxPlanes; ++i)
        if (gPlanes[i].group == g) p = i;
    gAircraft[fighter].endurance = 2;
    gAircraft[fighter].cruSpeed = 100; // reach 200: each hex takes a tenth
    gPlanes[p].endurance = 100;
    // Three hexes at a tenth each take 30 from 100 and leave 70.
    ReducePlaneEndurance(p, 10, 10, 10, 13);
    EXPECT_EQ(gPlanes[p].endurance, 70);
    // Twenty hexes would take 200 from the remaining 70. The result must stop at 0 and not go
    // negative or wrap around.
    ReducePlaneEndurance(p, 10, 10, 10, 30);
    EXPECT_EQ(gPlanes[p].endurance, 0);
}

// The height a flight takes by its kind: bombers by class and target, recon
// at 80 % of the ceiling, sweeps at the group's chosen height, escorts over
// their own side's strike flights and patrols over the other side's.
TEST_F(Sorties, FlightsTakeTheHeightOfTheirKind) {
    SureLeaders();
    const int stuka =
        w.AddAircraft({.name = "Ju 87B", .cls = kAircraftTacticalBomber, .nat = 1, .range = 300});
    const int jabo =
        w.AddAircraft({.name = "Bf 110E", .cls = kAircraftFighterBomber, .nat = 1, .range = 600});
    gAircraft[fighter].maxAlt = 10000;
    gAircraft[sovFighter].maxAlt = 9000;
    gAircraft[recon].maxAlt = 9000;
    auto group = [&](int aircraft, int nat) {
        return w.AddAirGroup({.name = "G",
                              .nat = nat,
                              .aircraft = aircraft,
                              .base = nat == 1 ? germanBase : sovietBase,
                              .planes = 1});
    };
    const int level = group(bomber, 1), dive = group(stuka, 1), fb = group(jabo, 1), jg = group(fighter, 1),
              scouts = group(recon, 1), iap = group(sovFighter, 12);
    const int city = w.AddCity("Kharkov", 31, 28, 2, 12);
    gAirGroups[jg].altTarget = 4321;
    // A flight record of the kind, toward the target, as the sortie opens it.
    auto height = [](int group, int kind, int targetRef) {
        // Borrows a free record only for as long as the height is asked for, since
        // GetFlightAltitude reads the kind, target and side from the flight and not from
        // arguments.
        const int f = FindFreeMissionFlight();
        MissionFlight_s& m = gMissionFlights[f];
        m = MissionFlight_s{};
        m.group = int16_t(group);
        m.acType = gAirGroups[group].airType;
        m.kind = int16_t(kind);
        m.target = int16_t(targetRef);
        m.side = gAirGroups[group].player;
        const int h = GetFlightAltitude(f, group);
        // Blanked again so that the probe leaves nothing behind. A leftover bomb flight would
        // count as a strike flight when later escort and patrol heights are worked out.
        m = MissionFlight_s{};
        return h;
    };
    // A flight already over the target at the given height.
    auto strike = [](int group, int kind, int altitude) {
        // Unlike the probe above, this record stays in the table, because escorts and patrols take
        // their height from the flights they find there.
        const int f = FindFreeMissionFlight();
        MissionFlight_s& m = gMissionFlights[f];
        m.group = int16_t(group);
        m.acType = gAirGroups[group].airType;
        m.kind = int16_t(kind);
        m.side = gAirGroups[group].player;
        m.altitude = uint16_t(altitude);
        return f;
    };

    EXPECT_EQ(height(level, kFlightKindBomb, target), 12000);
    // Adding kUnitRefLocation makes the target number name a place instead of a unit, and the same
    // bombers then go 3000 higher.
    EXPECT_EQ(height(level, kFlightKindBomb, city + kUnitRefLocation), 15000);
    EXPECT_EQ(height(dive, kFlightKindBomb, target), 12000);
    EXPECT_EQ(height(fb, kFlightKindBomb, target), 8000);
    // A fighter group given the bomb kind gets no bombing height, and the answer is 0.
    EXPECT_EQ(height(jg, kFlightKindBomb, target), 0);
    // 80 % of the reconnaissance plane's ceiling of 9000 is 7200.
    EXPECT_EQ(height(scouts, kFlightKindRecon, target), 7200);
    EXPECT_EQ(height(jg, kFlightKindSweep, target), 4321);
    // Nobody to cover: escorts and patrols fly at 10000.
    EXPECT_EQ(height(jg, kFlightKindEscort, target), 10000);
    EXPECT_EQ(height(iap, kFlightKindCombatAirPatrol, target), 10000);

    // One German bomb flight at 5000: German escorts fly a little above it,
    // the Soviet patrol climbs over it, and neither counts the other fighters.
    strike(level, kFlightKindBomb, 5000);
    strike(iap, kFlightKindCombatAirPatrol, 9000);
    for (int seed = 1; seed <= 10; ++seed) {
        SeedAllRandom(uint32_t(seed));
        const int escort = height(jg, kFlightKindEscort, target);
        // Escorts come out 1000 to 1999 above the bombers' 5000, and the patrol below 1000 to 3999
        // above it. A height built on the patrol flight at 9000 would fall outside both bands.
        EXPECT_GE(escort, 6000);
        EXPECT_LE(escort, 6999);
        const int patrol = height(iap, kFlightKindCombatAirPatrol, target);
        EXPECT_GE(patrol, 6000);
        EXPECT_LE(patrol, 8999);
    }
    // A strike flight at 80 % of the escort's ceiling or above: 8000 plus the
    // heights of the strike flights listed before it.
    strike(dive, kFlightKindBomb, 8500);
    // The escort's ceiling is 10000, so 8500 is past the 8000 mark. The 5000 is added because the
    // level bombers' flight was opened first, so the order of the strike calls matters. No roll
    // enters this case, hence the exact value.
    EXPECT_EQ(height(jg, kFlightKindEscort, target), 8000 + 5000);
}

TEST_F(Sorties, RebasingGroupsRiskTheirPlanesRepeatably) {
    const int g = w.AddAirGroup(
        {.name = "Movers", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 30, .pilotExp = 25});
    UpdatePlaneHighWater();
    gAircraft[bomber].relib = 400;
    w.Weather(0, kWeatherBlizzard);
    w.Weather(1, kWeatherBlizzard);
    w.Weather(2, kWeatherBlizzard);
    w.Weather(3, kWeatherBlizzard);
    // Planes and pilots are both copied whole because a loss on the way can change either table,
    // and the second run has to start from exactly the same state.
    auto planes = std::make_unique<Plane_s[]>(kMaxPlanes);
    auto pilots = std::make_unique<Pilot_s[]>(kMaxPilots);
    memcpy(planes.get(), gPlanes, sizeof(Plane_s) * kMaxPlanes);
    memcpy(pilots.get(), gPilots, sizeof(Pilot_s) * kMaxPilots);
    const AirGroup_s start = gAirGroups[g];
    SeedAllRandom(12);
    FlyGroupTransfer(g, 40, 0);
    const AirGroup_s once = gAirGroups[g];
    // Planes lost outright and planes now damaged are added together, so either kind of cost is
    // enough.
    EXPECT_GT(int(start.total - once.total) + once.damaged, 0); // the bad flight cost something
    // Checked before the tables are put back, while the losses of the first run still stand.
    ExpectPlanePilotLinks();
    memcpy(gPlanes, planes.get(), sizeof(Plane_s) * kMaxPlanes);
    memcpy(gPilots, pilots.get(), sizeof(Pilot_s) * kMaxPilots);
    // The group record goes back together with its planes and pilots, or its counts would not
    // match them. The seed is then set again, because the first run has used up numbers from the
    // streams.
    gAirGroups[g] = start;
    SeedAllRandom(12);
    FlyGroupTransfer(g, 40, 0);
    EXPECT_EQ(memcmp(&once, &gAirGroups[g], sizeof once), 0);
}

} // namespace

namespace {

// One German transport group of one plane at the base, chosen for the
// flight as the mission screen chooses it, with fuel for the sortie.
class TransportFlights : public Sorties {
  protected:
    int group = 0, plane = 0;

    void SetUp() override {
        Sorties::SetUp();
        const int transport = w.AddAircraft({.name = "Ju 52",
                                             .cls = kAircraftTransport,
                                             .nat = 1,
                                             .maxLoad = 2000,
                                             .range = 3000,
                                             .durab = 20});
        group = w.AddAirGroup(
            {.name = "KGrzbV 1", .nat = 1, .aircraft = transport, .base = germanBase, .planes = 1});
        UpdatePlaneHighWater();
        for (int i = 1; i < kMaxPlanes; ++i)
            if (gPlanes[i].group == group) plane = i;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with plane 0.
        ASSERT_GT(plane, 0);
        UnitList_s& sel = gGameState.airSelection;
        sel = UnitList_s{};
        // The flight takes its groups from the air selection, so the id, its flag and the count
        // are all filled in.
        sel.ids[0] = group;
        sel.flags[0] = 1;
        sel.count = 1;
        gUnits[germanBase].fuel = 1000;
    }
};

// A transport takes off as every flight does, with no enemy plane on its
// books: a fighter that hit it on an earlier mission is not credited with
// what befalls it on this one.
TEST_F(TransportFlights, ATransportTakesOffWithNoAttackerFromAnEarlierMission) {
    gPlanes[plane].attacker = 7; // a fighter's plane from the mission before
    SeedAllRandom(3);
    int crashed = 0, landed = 0;
    FlyTransportFlights(20, 20, 0, 0, &crashed, &landed);
    // Needed before looking at the attacker, because a crash empties the plane's record and the
    // field would then say nothing about the takeoff.
    ASSERT_EQ(crashed, 0);
    EXPECT_EQ(gPlanes[plane].attacker, -1);
}

TEST_F(TransportFlights, ATransportDamagedToItsDurabilityCrashesAndDeliversNothing) {
    // Equal to the durability of 20 given in SetUp, so reaching the limit is already enough and it
    // need not be passed.
    gPlanes[plane].damage = 20;
    // The same plane is flown again below, so this call must only answer the outcome and leave the
    // plane in place.
    EXPECT_EQ(RollTransportOutcome(plane, 5), TransportOutcome_e::Crash);
    int crashed = 0, landed = 0;
    EXPECT_EQ(FlyTransportFlights(20, 20, 0, 0, &crashed, &landed), 0);
    EXPECT_EQ(crashed, 1);
    EXPECT_EQ(landed, 0);
    // An aircraft type of 0 marks a free plane record, and the group's counts have to drop with it
    // so that no lost plane is still listed as ready or flying.
    EXPECT_EQ(gPlanes[plane].acType, 0);
    EXPECT_EQ(gAirGroups[group].ready, 0);
    EXPECT_EQ(gAirGroups[group].flying, 0);
    EXPECT_EQ(gAirGroups[group].total, 0);
}

} // namespace
