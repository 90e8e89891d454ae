// Two rows of the logistics phase of one side on the full-size generated
// scenario, in a game on turn 2 where a tenth of the elements of the side
// that has just moved are damaged and every unit of the side of the phase
// has spent half the points "Set Unit MP" gave it: "Remove Units Disruption" (disruption turned
// into fatigue, the damaged elements repaired one draw each, the elements
// in transit released) and "Supply Units - Phase 1" (first the vehicles worn
// out by the points spent, then the supply work), whole, and the wear parts
// alone. Beside them the plain computation that any pass over the units
// does: every element slot of every unit of both sides read with its type.
// The tables are put back before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "forces/units/toe_upkeep.h"
#include "forces/units/truck_pools.h"
#include "ground/move/move_execution.h"
#include "state/messages/event_messages.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

const LogisticsStep_s& Step(int number) {
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == number) return s;
    static const LogisticsStep_s none{0, nullptr, 0, nullptr};
    return none;
}

struct Game_s {
    TableSnapshot_c tables;
    int64_t damaged = 0, spentUnits = 0;
};

// The game as the phase of side finds it, after its "Supply Cities" step.
const Game_s& Prepared(int side) {
    static Game_s games[3];
    static bool ready[3] = {false, false, false};
    static TableSnapshot_c start;
    static bool started = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    auto addTables = [](TableSnapshot_c& t) {
        t.Add(gUnits).Add(gUnitAux).Add(gCities).Add(gGameState).Add(gElemPool).Add(gElemTransitPool);
        t.Add(gAircraftPool).Add(gAircraftTransitPool).Add(gSupplyGrid).Add(gRailGrid).Add(gHexControl);
    };
    if (!started) {
        gGameState.turn = 2;
        addTables(start);
        start.Take();
        started = true;
    }
    Game_s& g = games[side];
    if (ready[side]) return g;
    start.Put();
    const int mover = side == kSideAxis ? kSideSoviet : kSideAxis;
    gGameState.playerSide = int16_t(side);
    SetUnitMovementPoints(side);
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.delay > 0) continue;
        if (u.player == mover && u.x >= 1) {
            for (Squad_s& s : u.sqd) {
                if (s.u <= 0 || s.num < 10) continue;
                const int d = s.num / 10;
                s.num = int16_t(s.num - d);
                s.dam = int16_t(s.dam + d);
                g.damaged += d;
            }
        } else if (u.player == side && u.x >= 1 && u.move >= 2) {
            u.cur = int16_t(u.move / 2);
            ++g.spentUnits;
        }
    }
    Step(60).run(side);
    addTables(g.tables);
    g.tables.Take();
    ready[side] = true;
    return g;
}

template <class Work> void Run(benchmark::State& state, Work work) {
    const int side = int(state.range(0));
    const Game_s& g = Prepared(side);
    for (auto _ : state) {
        state.PauseTiming();
        g.tables.Put();
        ClearEventMessages(true);
        state.ResumeTiming();
        work(side);
        benchmark::DoNotOptimize(gUnits[1].sqd[0].num);
    }
    state.counters["damaged elements"] = double(g.damaged);
    state.counters["units that moved"] = double(g.spentUnits);
    g.tables.Put();
}

// The goal's measure: rows 6 and 64 whole.
void BM_Rows6And64(benchmark::State& state) {
    Run(state, [](int side) {
        Step(6).run(side);
        Step(64).run(side);
    });
}

// Row 6 alone, and the repair of its damaged elements alone.
void BM_RemoveUnitsDisruptionRow(benchmark::State& state) {
    Run(state, [](int side) { Step(6).run(side); });
}
void BM_RepairUnitElements(benchmark::State& state) {
    Run(state, [](int side) { RepairUnitElements(side); });
}

// Row 64's wear: the needs recomputed and the worn-out vehicles booked.
void BM_UnitTruckAttrition(benchmark::State& state) {
    Run(state, [](int side) { ApplyUnitTruckAttrition(side, 1); });
}

// The plain pass: every slot of every unit read with its element type.
void BM_PlainElementScan(benchmark::State& state) {
    Run(state, [](int) {
        int64_t sum = 0;
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0) continue;
            for (const Squad_s& s : u.sqd)
                if (s.u > 0) sum += s.num + s.dam + GroundElemAt(s.u).relib;
        }
        benchmark::DoNotOptimize(sum);
    });
}

} // namespace

BENCHMARK(BM_Rows6And64)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveUnitsDisruptionRow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairUnitElements)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitTruckAttrition)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainElementScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
