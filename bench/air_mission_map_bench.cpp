// The air mission map of the side to move on the full-size generated
// scenario, in the map modes the map keys select (ground support, airfield
// attack, ground attack, air transport), by day and by night. The build
// works out each home base's reach once for the groups that share it, from
// the short lists of open hexes around each listed base (a launch is never
// farther than the radius from its base) with each base's entry answers kept
// for the build, and keeps per-base tallies of the cells they touch; beside
// it the plain computation, which searches the staging bases for every group
// and hex of the home's box and clears a tally of every hex by every listed
// base. Both give the same map (air_mission_map_test, on the full-size
// scenario too).
#include <benchmark/benchmark.h>

#include "air/bases/air_bases.h"
#include "air/missions/air_mission_map.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void RunMissionMap(benchmark::State& state, bool plain) {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    GameState_s& gs = gGameState;
    gs.playerSide = kSideAxis;
    gs.mapMode = int16_t(state.range(0));
    gs.nightMission = uint8_t(state.range(1));
    gs.airSelection = UnitList_s{};
    gAirliftUnit = 0;
    for (auto _ : state) {
        if (plain)
            FindMissionAirGroupsPlain();
        else
            FindMissionAirGroups();
        benchmark::DoNotOptimize(gAirMissionMap[0].bestBase);
    }
    int reached = 0, listed = 0;
    for (int c = 0; c < kWorkGridCells; ++c) {
        const AirMissionCell_s& m = gAirMissionMap[c];
        reached += m.fighters > 0 || m.bombers > 0 || m.recon > 0 || m.transports > 0;
    }
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i)
        ++listed;
    state.counters["hexes"] = reached;
    state.counters["bases"] = listed;
    gs.mapMode = 0;
    gs.nightMission = 0;
}

void BM_FindMissionAirGroups(benchmark::State& state) {
    RunMissionMap(state, false);
}
void BM_FindMissionAirGroupsPlain(benchmark::State& state) {
    RunMissionMap(state, true);
}

void Modes(benchmark::internal::Benchmark* b) {
    for (int mode : {0, 1, 3, 7})
        for (int night : {0, 1})
            b->Args({mode, night});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FindMissionAirGroups)->Apply(Modes);
BENCHMARK(BM_FindMissionAirGroupsPlain)->Apply(Modes)->Iterations(1);

} // namespace
