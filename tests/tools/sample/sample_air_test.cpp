// The air forces of both sample scenarios start as the air rules keep them:
// size classes in the rules' codes, planes by state near full size on the
// start date, ready planes flown by named pilots with spares behind them,
// bases of every kind, the pilot pools, a group on its way and one that
// leaves, all passing the invariants check. The generator draws for them on
// a stream of its own, so the game's streams neither change it nor change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/combat/strikes.h"
#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "ground/battle/battle_books.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "tools/sample/sample_data.h"
#include "turn/checks/game_invariants.h"

namespace {

struct AirCensus_s {
    int groups = 0, arriving = 0, withdrawing = 0;
    int damaged = 0, reserve = 0, sparePilots = 0;
};

AirCensus_s CheckSampleAir(int regimentPlanes) {
    AirCensus_s c;
    std::vector<int> planesOf(size_t(kMaxAirGroups), 0);
    static const std::regex invented(R"([A-Z]\.[A-Z][a-z]+)");
    for (int r = 1; r < kMaxPlanes; ++r) {
        const Plane_s& p = gPlanes[r];
        if (p.acType <= 0) continue;
        ++planesOf[size_t(p.group)];
        c.damaged += p.state == kPlaneStateDamaged;
        c.reserve += p.state == kPlaneStateReserve;
        if (p.state != kPlaneStateReady) continue;
        EXPECT_GE(p.pilot, 1) << "ready plane " << r;
        if (p.pilot < 1) continue;
        const Pilot_s& pilot = gPilots[p.pilot];
        EXPECT_EQ(pilot.group, p.group) << r;
        EXPECT_EQ(pilot.status, kPilotStatusActive) << r;
        EXPECT_TRUE(
            std::regex_match(std::string(pilot.name, strnlen(pilot.name, sizeof pilot.name)), invented))
            << pilot.name;
    }
    for (int id = 1; id < gPilotCount; ++id)
        c.sparePilots +=
            gPilots[id].group > 0 && gPilots[id].plane < 1 && gPilots[id].status == kPilotStatusActive;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0) continue;
        ++c.groups;
        EXPECT_NE(a.type, 0) << "group " << g << " has a size class of its own";
        const int full = GetAirGroupMaxPlanes(g);
        if (a.type == kAirGroupClassRegiment) {
            EXPECT_EQ(full, regimentPlanes) << g;
        }
        const int planes = a.ready + a.damaged + a.reserve;
        EXPECT_GE(planes * 100, full * 60) << "group " << g << " of " << full;
        EXPECT_LE(planes, full) << g;
        EXPECT_EQ(planes, a.total) << g;
        if (a.delay >= 3) {
            EXPECT_EQ(planesOf[size_t(g)], 0) << "group " << g << " draws its planes on the way";
            c.arriving += a.delay <= kSampleLastTurn;
        } else {
            EXPECT_EQ(planesOf[size_t(g)], planes) << g;
            EXPECT_TRUE(CanGroupUseAirBase(g, a.base)) << "group " << g << " at " << a.base;
        }
        c.withdrawing += a.withdraw > 0 && a.withdraw <= kSampleLastTurn && planesOf[size_t(g)] > 0;
    }
    return c;
}

TEST(SampleAir, BothScenariosStartAsTheAirRulesKeepThem) {
    const struct {
        const char* name;
        void (*build)(FixtureWorld_c&, uint32_t, int);
        int regimentPlanes; // a Soviet regiment's full size on the start date
    } cases[] = {{"border", BuildSampleScenario, 40}, {"winter", BuildWinterScenario, 20}};
    for (const auto& s : cases) {
        SCOPED_TRACE(s.name);
        FixtureWorld_c w;
        s.build(w, kDefaultSampleSeed, 0);
        const AirCensus_s c = CheckSampleAir(s.regimentPlanes);
        EXPECT_GT(c.groups, 20);
        EXPECT_EQ(c.arriving, 1);
        EXPECT_EQ(c.withdrawing, 1);
        EXPECT_GT(c.damaged, 0);
        EXPECT_GT(c.reserve, 0);
        EXPECT_GT(c.sparePilots, 0);
        EXPECT_GT(gGameState.pilotPool[kNationGermany], 0);
        EXPECT_GT(gGameState.pilotPool[kNationSoviet], 0);

        // German bases open to every class but one; Soviet bases by kind;
        // airfield classes of more than one kind.
        int german = 0, closed = 0, soviet = 0;
        std::set<std::string> kinds;
        std::set<int> classes;
        for (int u = 1; u < gUnitCount; ++u) {
            const Unit_s& b = gUnits[u];
            if (b.type <= 0 || b.hq != kHqAirBase || b.x <= 0) continue;
            classes.insert(b.afRange);
            EXPECT_LE(b.afRange, 3) << u;
            if (b.nat == kNationGermany) {
                ++german;
                closed += b.guards != 5;
            }
            if (b.nat != kNationSoviet) continue;
            ++soviet;
            int named = 0;
            for (const char* kind : {"IAD", "SAD", "BAD", "VVS"})
                if (UnitNameContains(u, kind)) {
                    kinds.insert(kind);
                    ++named;
                }
            EXPECT_EQ(named, 1) << b.name;
        }
        EXPECT_GT(german, 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(kinds.size(), size_t(std::min(soviet, 4))) << "a kind of its own for each";
        EXPECT_GE(classes.size(), 2u);

        const std::vector<std::string> problems = CheckGameInvariants();
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
}

// Every bomb of the sample faces as its role carries it, in the bay or
// outside, so that a bomber above the strafing height aims at a unit in a
// ground attack: a Soviet level bomber from its bombing height hits one.
TEST(SampleAir, BombsFaceTheirRoleAndASovietLevelBomberHitsAUnit) {
    FixtureWorld_c w;
    BuildSampleScenario(w, kDefaultSampleSeed, 0);
    int bombSlots = 0;
    for (int t = 1; t < kMaxAircraft; ++t) {
        const Aircraft_s& a = gAircraft[t];
        for (int i = 0; i < kEquipWeaponSlots; ++i) {
            const int d = a.wpn[i];
            if (d <= 0 || d >= kMaxDevices) continue;
            const int kind = gDevices[d].type;
            if (kind != kDeviceKindGpBomb && kind != kDeviceKindIncendiaryBomb) continue;
            ++bombSlots;
            const bool bay = a.type == kAircraftLevelBomber || a.type == kAircraftTorpedoBomber;
            const int expected = bay ? kWeaponFaceInternal : kWeaponFaceExternal;
            EXPECT_EQ(a.wpnFace[i], expected) << a.name << " slot " << i;
        }
    }
    EXPECT_GT(bombSlots, 4);

    int plane = 0;
    for (int r = 1; r < kMaxPlanes && !plane; ++r) {
        const Plane_s& p = gPlanes[r];
        if (p.acType > 0 && p.state == kPlaneStateReady && gAircraft[p.acType].type == kAircraftLevelBomber &&
            gAirGroups[p.group].nat == kNationSoviet)
            plane = r;
    }
    ASSERT_GT(plane, 0) << "the sample has a Soviet level bomber ready";
    int target = 0;
    for (int u = 1; u < gUnitCount && !target; ++u)
        if (gUnits[u].player == kSideAxis && gUnits[u].hq == 0 && gUnits[u].x > 0 && gUnits[u].type > 0)
            target = u;
    ASSERT_GT(target, 0);
    gUnits[target].detect = 5;
    const int f = FindFreeMissionFlight();
    ASSERT_GT(f, 0);
    MissionFlight_s& m = gMissionFlights[f];
    m.group = gPlanes[plane].group;
    m.acType = gPlanes[plane].acType;
    m.kind = kFlightKindBomb;
    m.target = int16_t(target);
    m.altitude = 12000; // a level bomber's bombing height
    gPlanes[plane].flight = int16_t(f);
    gPlanes[plane].state = kPlaneStateFlying;
    gAirMissionKind = kAirMissionKindGeneral;
    SeedAllRandom(3);
    int hits = 0;
    for (int run = 0; run < 40; ++run) {
        gCombatPhase = kCombatPhaseNone;
        DropBombs(plane, BombingAccuracyAt(12000), target);
        hits += gCombatPhase == kCombatPhaseAir;
    }
    gCombatPhase = kCombatPhaseNone;
    gMissionFlights[f] = MissionFlight_s{};
    EXPECT_GT(hits, 0) << "runs whose bombs hit the unit";
}

// A Soviet group flies ground support only when the HQ above its base's air
// command is in the battle; an air command straight under the high command
// never is. In both generators every Soviet base on the map answers to an
// air command under a front, and the front to the high command.
TEST(SampleAir, SovietAirBasesAnswerToAnAirCommandUnderTheirFront) {
    const struct {
        const char* name;
        void (*build)(FixtureWorld_c&, uint32_t);
    } cases[] = {{"border", [](FixtureWorld_c& w, uint32_t s) { BuildSampleScenario(w, s, 0); }},
                 {"full size", BuildBigScenario}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureWorld_c w;
        c.build(w, kDefaultSampleSeed);
        int bases = 0;
        for (int u = 1; u < gUnitCount; ++u) {
            const Unit_s& b = gUnits[u];
            if (b.type <= 0 || b.hq != kHqAirBase || b.x <= 0 || b.player != kSideSoviet) continue;
            bool flies = false;
            for (int g = 1; g < kMaxAirGroups && !flies; ++g)
                flies = gAirGroups[g].airType > 0 && gAirGroups[g].base == u;
            if (!flies) continue;
            ++bases;
            const int air = b.hhq;
            ASSERT_TRUE(air > 0 && air < kMaxUnits) << b.name;
            EXPECT_NE(gUnits[air].airHq, 0) << b.name << " under " << gUnits[air].name;
            const int front = gUnits[air].hhq;
            ASSERT_TRUE(front > 0 && front < kMaxUnits) << gUnits[air].name;
            EXPECT_EQ(gUnits[front].hq, kHqArmyGroup) << gUnits[air].name << " under " << gUnits[front].name;
            EXPECT_GE(gUnits[front].hhq, 2) << gUnits[front].name;
        }
        EXPECT_GT(bases, 2);
    }
}

// The streams an earlier game seeded are gone once the build clears its
// world, as every fixture world does, and the build makes none: the air
// forces come from the sample's own seed alone.
TEST(SampleAir, TheGamesStreamsNeitherShapeTheAirForcesNorAreDrawnOn) {
    const auto snapshot = [] {
        std::vector<uint8_t> bytes(sizeof gPlanes + sizeof gPilots + sizeof gAirGroups);
        std::memcpy(bytes.data(), gPlanes, sizeof gPlanes);
        std::memcpy(bytes.data() + sizeof gPlanes, gPilots, sizeof gPilots);
        std::memcpy(bytes.data() + sizeof gPlanes + sizeof gPilots, gAirGroups, sizeof gAirGroups);
        return bytes;
    };
    std::vector<std::vector<uint8_t>> runs;
    for (uint32_t seed : {3u, 4u}) {
        SeedAllRandom(seed);
        FixtureWorld_c w;
        BuildSampleScenario(w, kDefaultSampleSeed, 0);
        EXPECT_TRUE(gRandomStreams.empty()) << "seed " << seed;
        runs.push_back(snapshot());
    }
    EXPECT_TRUE(runs[0] == runs[1]);
}

} // namespace
