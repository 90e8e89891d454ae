// Inserting and deleting a record in the editor on the full-size generated
// scenario: a unit and a ground element type opened at slot 100 and closed
// again (which gives the tables back as they were), each beside the plain
// shift of the same table up and down by one slot, which is all the move
// costs without its references.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/big_scenario_game.h"
#include "state/records/game_tables.h"
#include "state/game/renumber_refs.h"

namespace {

constexpr int kSlot = 100;

template <class T, size_t N> void ShiftUpAndDown(T (&table)[N], int t, int n) {
    std::memmove(&table[t + 1], &table[t], sizeof(T) * size_t(n - 1 - t));
    std::memmove(&table[t], &table[t + 1], sizeof(T) * size_t(n - 1 - t));
}

void RunPair(benchmark::State& state, int type) {
    StartBigScenarioGame();
    const int n = RenumberSlotCount(type);
    for (auto _ : state) {
        if (!RenumberRefsForInsert(type, kSlot, n)) state.SkipWithError("the table is full");
        RenumberRefsForDelete(type, kSlot, n);
        benchmark::ClobberMemory();
    }
    state.counters["units"] = gUnitCount;
}

void BM_InsertDeleteUnit(benchmark::State& state) {
    RunPair(state, kRenumberUnits);
}
void BM_InsertDeleteElement(benchmark::State& state) {
    RunPair(state, kRenumberElements);
}
void BM_ShiftUnitsPlain(benchmark::State& state) {
    StartBigScenarioGame();
    for (auto _ : state) {
        ShiftUpAndDown(gUnits, kSlot, kMaxUnits);
        benchmark::ClobberMemory();
    }
}
void BM_ShiftElementsPlain(benchmark::State& state) {
    StartBigScenarioGame();
    for (auto _ : state) {
        ShiftUpAndDown(gGroundElems, kSlot, kMaxGroundElems);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_InsertDeleteUnit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftUnitsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertDeleteElement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftElementsPlain)->Unit(benchmark::kMillisecond);

} // namespace
