// The strike missions on the full-size generated scenario (4,095 groups,
// 32,000 planes and pilots): one airfield attack end to end, the ground
// support of a land battle with 10 attackers and 10 defenders, and each
// side's automatic airfield attacks, the German also with no plane able to
// fly. Beside
// each, the plain form: the widening passes of the mission search visit every
// group id in every pass and read each group's side and base distance from
// the records, the automatic runs scan the unit table for the
// nearest unit of the flying side, every walk over a flight's planes scans
// the plane table and the air battles list the defending flight afresh for
// every attacking plane, a plane's pilot is picked by a scan of the pilot
// table, and a group's planes and a base's planes are found by scans of the
// plane table. Both leave the same tables: the checksum counter hashes every
// game table and the engine generator after the last iteration, and every
// table, random stream and generator is put back before each one.
#include <benchmark/benchmark.h>

#include <cstring>

#include "air/combat/strike_state.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_doctrine_defaults.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/group_passes.h"
#include "air/missions/mission_flights.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_queries.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "turn/services/rule_services.h"

#include "bench/air_mission_steps.h"
#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

struct Missions_s {
    TableSnapshot_c tables;
    int sovietBase = 0;
    int32_t highWater = 0, pilotCount = 0;
};

uint64_t Fnv(uint64_t h, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Every table of the game and the engine generator.
double Checksum() {
    uint64_t h = 1469598103934665603ull;
    for (int b = 0; b < kBlockCount; ++b)
        if (b != 1) h = Fnv(h, gBlockTable[b].data, gBlockTable[b].size);
    const uint32_t engine = EngRandomState();
    h = Fnv(h, &engine, sizeof engine);
    return double(h % 1000000007ull);
}

const Missions_s& Start() {
    static Missions_s m;
    static bool taken = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (taken) return m;
    taken = true;
    GameState_s& gs = gGameState;
    gs.playerSide = 1;
    gs.turn = 3;
    gs.lastTurn = 200;
    gs.airVisibility = 100;
    gs.nightMission = 0;
    for (int side : {1, 2}) {
        gs.options.words[side][kOptComputerControlled] = 1;
        SetDefaultAirDoctrine(side);
    }
    // The Soviet air base nearest a German one.
    m.sovietBase = FrontAirBase(2);
    for (int u = 1; u < kMaxUnits; ++u)
        if (gUnits[u].hq == 5) gUnits[u].ammo = gUnits[u].fuel = gUnits[u].sup = 10000000;
    gUnits[m.sovietBase].hidden = 0;
    gUnits[m.sovietBase].detect = 10;
    UpdatePlaneHighWater();
    m.highWater = gPlaneHighWater;
    m.pilotCount = gPilotCount;
    for (int b = 0; b < kBlockCount; ++b)
        if (b != 1) m.tables.AddBytes(gBlockTable[b].data, gBlockTable[b].size);
    m.tables.Take();
    return m;
}

// prepare runs untimed after the tables are put back.
template <class Run> void Measure(benchmark::State& state, bool plain, Run run, void (*prepare)() = nullptr) {
    const Missions_s& m = Start();
    gPlainFlightScans = gPlainMissionSearches = plain;
    SetPlainPilotScans(plain);
    for (auto _ : state) {
        state.PauseTiming();
        m.tables.Put();
        gPlaneHighWater = m.highWater;
        gPilotCount = m.pilotCount;
        gAirWarTally = AirWarTally_s{};
        ClearEventMessages(true);
        if (prepare) prepare();
        state.ResumeTiming();
        run(m);
    }
    gPlainFlightScans = gPlainMissionSearches = false;
    SetPlainPilotScans(false);
    state.counters["checksum"] = Checksum();
    state.counters["flown"] = double(gAirWarTally.flown[1] + gAirWarTally.flown[2]);
}

void AirfieldAttack(const Missions_s& m) {
    FlyAirfieldAttack(m.sovietBase);
}

void GroundSupport(const Missions_s& m) {
    FlyGroundSupportNear(gUnits[m.sovietBase].x, gUnits[m.sovietBase].y);
}

void AutoAirfieldAttacks(bool grounded, int side = 1) {
    if (grounded) gGameState.airDoctrine[side][kDoctrinePercentToFly] = 101;
    gGameState.playerSide = int16_t(side);
    RunAutoMissionsForMode(side, kMapModeAirfieldAttack);
    gGameState.playerSide = 1;
}

void BM_AirfieldAttack(benchmark::State& s) {
    Measure(s, false, AirfieldAttack);
}
void BM_AirfieldAttackPlain(benchmark::State& s) {
    Measure(s, true, AirfieldAttack);
}
// The attack alone, on a mission map built before the clock starts (the
// map is built when the mode is chosen and again after each strike).
void BuildAttackMap() {
    gGameState.mapMode = kMapModeAirfieldAttack;
    gGameState.airSelection = UnitList_s{};
    FindMissionAirGroups();
}
void BM_AirfieldAttackOnBuiltMap(benchmark::State& s) {
    Measure(
        s, false, [](const Missions_s& m) { RunAirfieldAttackAt(m.sovietBase); }, BuildAttackMap);
}
void BM_AirfieldAttackOnBuiltMapPlain(benchmark::State& s) {
    Measure(
        s, true, [](const Missions_s& m) { RunAirfieldAttackAt(m.sovietBase); }, BuildAttackMap);
}
void BM_GroundSupport(benchmark::State& s) {
    Measure(s, false, GroundSupport);
}
void BM_GroundSupportPlain(benchmark::State& s) {
    Measure(s, true, GroundSupport);
}
void BM_AutoAirfieldAttacks(benchmark::State& s) {
    Measure(s, false, [](const Missions_s&) { AutoAirfieldAttacks(false); });
}
void BM_AutoAirfieldAttacksPlain(benchmark::State& s) {
    Measure(s, true, [](const Missions_s&) { AutoAirfieldAttacks(false); });
}
void BM_AutoAirfieldAttacksSoviet(benchmark::State& s) {
    Measure(s, false, [](const Missions_s&) { AutoAirfieldAttacks(false, 2); });
}
void BM_AutoAirfieldAttacksSovietPlain(benchmark::State& s) {
    Measure(s, true, [](const Missions_s&) { AutoAirfieldAttacks(false, 2); });
}
void BM_AutoAirfieldAttacksNoPlane(benchmark::State& s) {
    Measure(s, false, [](const Missions_s&) { AutoAirfieldAttacks(true); });
}

BENCHMARK(BM_AirfieldAttack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AirfieldAttackPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AirfieldAttackOnBuiltMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AirfieldAttackOnBuiltMapPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroundSupport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroundSupportPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoAirfieldAttacks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutoAirfieldAttacksPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutoAirfieldAttacksSoviet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutoAirfieldAttacksSovietPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutoAirfieldAttacksNoPlane)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
