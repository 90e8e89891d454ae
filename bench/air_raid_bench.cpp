// One raid on the full-size generated scenario: 400 German bombers with 400
// escorts against 400 Soviet interceptors over a Soviet unit at the front,
// with the flak along the route and over the target. The escorts fight the
// interceptors, the interceptors the bombers, then the strike phases run.
// Beside it the plain computation, which scans the plane table for a
// flight's planes at every walk and lists the defending flight afresh for
// every attacking plane, where the fast one lists every flight's planes in
// one pass first; both give the same records and draws (air_combat_test,
// strikes_test). The tables and the random streams are restored
// before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "air/combat/air_combat.h"
#include "air/combat/strike_state.h"
#include "air/combat/strikes.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

struct Raid_s {
    TableSnapshot_c tables;
    std::vector<int> bombers, escorts, patrols;
    int target = 0;
    int planes[3] = {};
};

bool IsFighterType(int type) {
    const int cls = gAircraft[type].type;
    return cls == kAircraftFighter || cls == kAircraftFighterBomber;
}

// A flight of up to `want` ready planes of the group toward the target.
int OpenRaidFlight(int group, int kind, int target, int altitude, int want) {
    const int f = FindFreeMissionFlight();
    if (f < 1) return 0;
    MissionFlight_s& m = gMissionFlights[f];
    const AirGroup_s& g = gAirGroups[group];
    m.group = int16_t(group);
    m.acType = g.airType;
    m.kind = int16_t(kind);
    m.target = int16_t(target);
    m.targetX = gUnits[target].x;
    m.targetY = gUnits[target].y;
    m.altitude = uint16_t(altitude);
    m.side = g.player;
    m.cruiseSpeed = gAircraft[g.airType].cruSpeed;
    m.bestPilot = 60;
    m.distance = int16_t(UnitHexDistance(g.base, m.targetX, m.targetY));
    int n = 0;
    for (int p = 1; p < kMaxPlanes && n < want; ++p) {
        Plane_s& pl = gPlanes[p];
        if (pl.group != group || pl.acType <= 0 || pl.state != kPlaneStateReady) continue;
        pl.flight = int16_t(f);
        pl.endurance = gAircraft[pl.acType].endurance;
        SetPlaneState(p, kPlaneStateFlying);
        ++n;
    }
    m.planes = int16_t(n);
    if (n == 0) m = MissionFlight_s{};
    return n ? f : 0;
}

const Raid_s& Start() {
    static Raid_s raid;
    static bool taken = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (taken) return raid;
    taken = true;
    // The target: the Soviet combat unit on the map farthest west, at the front.
    for (int u = 1; u < kMaxUnits; ++u)
        if (gUnits[u].player == 2 && IsUnitOnMap(u) && IsCombatUnit(u) &&
            (!raid.target || gUnits[u].x < gUnits[raid.target].x))
            raid.target = u;
    memset(gMissionFlights, 0, sizeof(MissionFlight_s) * kMaxMissionFlights);
    gGameState.airVisibility = 100;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0 || a.base <= 0 || a.delay > 0 || a.ready == 0) continue;
        const int cls = gAircraft[a.airType].type;
        int side = a.player, slot = -1, kind = 0, altitude = 0;
        if (side == 1 && (cls == kAircraftLevelBomber || cls == kAircraftTacticalBomber)) {
            slot = 0, kind = kFlightKindBomb, altitude = 6000;
        } else if (side == 1 && IsFighterType(a.airType)) {
            slot = 1, kind = kFlightKindEscort, altitude = 7000;
        } else if (side == 2 && IsFighterType(a.airType)) {
            slot = 2, kind = kFlightKindCombatAirPatrol, altitude = 6500;
        }
        if (slot < 0 || raid.planes[slot] >= 400) continue;
        const int f = OpenRaidFlight(g, kind, raid.target, altitude, 400 - raid.planes[slot]);
        if (!f) continue;
        raid.planes[slot] += gMissionFlights[f].planes;
        (slot == 0 ? raid.bombers : slot == 1 ? raid.escorts : raid.patrols).push_back(f);
    }
    UpdatePlaneHighWater();
    raid.tables.Add(gPlanes)
        .Add(gPilots)
        .Add(gAirGroups)
        .Add(gUnits)
        .Add(gMissionFlights)
        .Add(gGameState)
        .Take();
    return raid;
}

void FlyRaid(benchmark::State& state, bool plain) {
    const Raid_s& raid = Start();
    gPlainFlightScans = plain;
    for (auto _ : state) {
        state.PauseTiming();
        raid.tables.Put();
        ClearStrikeState();
        ClearMissionTallies();
        ClearEventMessages(true);
        state.ResumeTiming();
        if (!plain) IndexFlightPlanes();
        for (size_t i = 0; i < raid.escorts.size() && !raid.patrols.empty(); ++i)
            ResolveAirBattle(raid.escorts[i], raid.patrols[i % raid.patrols.size()]);
        for (size_t i = 0; i < raid.patrols.size() && !raid.bombers.empty(); ++i)
            ResolveAirBattle(raid.patrols[i], raid.bombers[i % raid.bombers.size()]);
        StrikeTargetHex(raid.target);
        benchmark::DoNotOptimize(gPlanes[1].damage);
    }
    gPlainFlightScans = false;
    int lost = 0;
    for (int p = 1; p < kMaxPlanes; ++p)
        lost += gPlanes[p].flight == kPlaneFlightLost;
    state.counters["bombers"] = raid.planes[0];
    state.counters["escorts"] = raid.planes[1];
    state.counters["interceptors"] = raid.planes[2];
    state.counters["planes lost"] = lost;
    int flak = 0;
    for (int e = 0; e < kFlakElementTypes; ++e)
        flak += GetFlakElementCount(2, e);
    state.counters["flak elements"] = flak;
}

void BM_AirRaid(benchmark::State& state) {
    FlyRaid(state, false);
}
void BM_AirRaidPlain(benchmark::State& state) {
    FlyRaid(state, true);
}

BENCHMARK(BM_AirRaid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AirRaidPlain)->Unit(benchmark::kMillisecond);

} // namespace
