// The plane records' repair at the start of the logistics phase and the
// recount that gives every ready plane without a pilot one, on the full-size
// generated scenario (every group id, plane and pilot record in use) with a
// tenth of the planes' pilots taken away. Picks walk per-group lists of
// pilots, so that only the group's own pilots are scored; beside it the
// plain computation, which scans the whole pilot table for every pick. Both
// give the same records and draws (plane_records_test). The tables and the
// random streams are restored before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

struct Start_s {
    TableSnapshot_c tables;
    int pilotCount = 0;
    int pilotless = 0;

    void Put() const {
        tables.Put();
        gPilotCount = pilotCount;
        ClearEventMessages(true);
    }
};

// The scenario with a tenth of its planes' pilots, spread evenly over the
// ready planes, back in their groups as spares.
const Start_s& Start() {
    static Start_s start;
    static bool taken = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (!taken) {
        std::vector<int> ready;
        for (int r = 1; r < kMaxPlanes; ++r)
            if (gPlanes[r].state == kPlaneStateReady && gPlanes[r].pilot > 0) ready.push_back(r);
        const size_t take = size_t(kMaxPlanes / 10);
        for (size_t i = 0; i < take && i < ready.size(); ++i) {
            UnlinkPlanePilot(ready[i * ready.size() / take], kPlaneNoPilot, 0);
            ++start.pilotless;
        }
        start.tables.Add(gPlanes).Add(gPilots).Add(gAirGroups).Add(gGameState).Take();
        start.pilotCount = gPilotCount;
        taken = true;
    }
    return start;
}

void RunRepairAndRecount(benchmark::State& state, bool plain) {
    const Start_s& start = Start();
    SetPlainPilotScans(plain);
    for (auto _ : state) {
        state.PauseTiming();
        start.Put();
        state.ResumeTiming();
        CheckPlaneRecords();
        AssignPilotsToPlanes(-1);
        benchmark::DoNotOptimize(gPlanes[1].pilot);
    }
    SetPlainPilotScans(false);
    int stillPilotless = 0, groups = 0, planes = 0, pilots = 0;
    for (int r = 1; r < kMaxPlanes; ++r) {
        planes += gPlanes[r].acType > 0;
        stillPilotless += gPlanes[r].state == kPlaneStateReady && gPlanes[r].pilot < 1;
    }
    for (int g = 1; g < kMaxAirGroups; ++g)
        groups += gAirGroups[g].airType > 0;
    for (int id = 1; id < kMaxPilots; ++id)
        pilots += gPilots[id].status != kPilotStatusFree;
    state.counters["groups"] = groups;
    state.counters["planes"] = planes;
    state.counters["pilots"] = pilots;
    state.counters["pilotless before"] = start.pilotless;
    state.counters["pilotless after"] = stillPilotless;
}

void BM_PlaneRepairAndPilotRecount(benchmark::State& state) {
    RunRepairAndRecount(state, false);
}
void BM_PlaneRepairAndPilotRecountPlainScans(benchmark::State& state) {
    RunRepairAndRecount(state, true);
}

// The parts alone: the repair's three scans, and the recount.
void BM_PlaneRepairAlone(benchmark::State& state) {
    const Start_s& start = Start();
    for (auto _ : state) {
        state.PauseTiming();
        start.Put();
        state.ResumeTiming();
        CheckPlaneRecords();
        benchmark::DoNotOptimize(gPlanes[1].pilot);
    }
}

} // namespace

BENCHMARK(BM_PlaneRepairAndPilotRecount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneRepairAndPilotRecountPlainScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneRepairAlone)->Unit(benchmark::kMillisecond);
