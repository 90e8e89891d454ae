// One move of a three-unit stack on the full-size generated scenario, end to
// end: the planned path, each step with its capture and zone-of-control
// updates, the side's zone refresh and both sides' supply floods at the end.
// Beside it the plain part of that work, the two sides' floods alone, which
// a move cannot do without. The tables are put back between iterations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/stacks/move_undo.h"
#include "state/records/unit_hex_index.h"
#include "turn/services/rule_services.h"
#include "turn/supply/supply_network.h"

#include "bench/big_scenario_game.h"

namespace {

struct Saved_s {
    std::vector<Unit_s> units;
    std::vector<HexControl_s> control;
    std::vector<Hex_s> hexes;
    GameState_s state;
};

Saved_s* gSaved = nullptr;
int gTx = 0, gTy = 0;

// The generated scenario stands at most two units to a hex, so the stack is
// made: the first combat unit of the side to move that can go 3 hexes or
// more, joined by the next two of its side from elsewhere; the target is
// the farthest empty hex within their MP.
bool SetUp() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (gSaved) return true;
    GameState_s& gs = gGameState;
    std::vector<int> units;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0 || u.player != gs.playerSide || u.hq > 0 || !IsCombatUnit(id) ||
            u.move < 10)
            continue;
        units.push_back(id);
    }
    for (size_t i = 0; i + 2 < units.size(); ++i) {
        const int first = units[i];
        if (ListUnitsInHex(gUnits[first].x, gUnits[first].y, UnitListFilter::kAll) != 1) continue;
        SelectLoneUnit(first);
        UnitList_s& sel = gs.selection;
        gUnits[first].cur = gUnits[first].move;
        int taken = 1;
        for (size_t j = 0; j < units.size() && taken < 3; ++j) {
            const int id = units[j];
            if (id == first) continue;
            gUnits[id].x = sel.x;
            gUnits[id].y = sel.y;
            gUnits[id].cur = gUnits[id].move;
            sel.ids[taken] = id;
            sel.flags[taken] = 1;
            ++taken;
        }
        sel.count = taken;
        RebuildUnitHexIndex();
        FindStackMovePath(sel.x, sel.y, -1, -1, nullptr, kMovePathMax);
        int best = 1 << 30;
        for (int x = 1; x < 184; ++x)
            for (int y = 0; y < 140; ++y) {
                const int mp = gPathGrid[x * 140 + y].mp;
                if (mp > 0 && mp < best && HexDistance(x, y, sel.x, sel.y) >= 3 &&
                    ListUnitsInHex(x, y, UnitListFilter::kAll) == 0) {
                    best = mp;
                    gTx = x;
                    gTy = y;
                }
            }
        if (best == 1 << 30) return false;
        sel.targetX = gTx;
        sel.targetY = gTy;
        gSaved = new Saved_s{std::vector<Unit_s>(gUnits, gUnits + kMaxUnits),
                             std::vector<HexControl_s>(gHexControl, gHexControl + kMapCells),
                             std::vector<Hex_s>(gHexes, gHexes + kMapCells), gs};
        return true;
    }
    return false;
}

void Restore() {
    std::memcpy(gUnits, gSaved->units.data(), sizeof(Unit_s) * kMaxUnits);
    std::memcpy(gHexControl, gSaved->control.data(), sizeof(HexControl_s) * kMapCells);
    std::memcpy(gHexes, gSaved->hexes.data(), sizeof(Hex_s) * kMapCells);
    gGameState = gSaved->state;
}

void BM_StackMoveEndToEnd(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no stack of three units found");
        return;
    }
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
        PlanSelectedStackMove(gTx, gTy);
        SnapshotForMoveUndo();
        const int first = gGameState.selection.ids[0];
        ExecuteSelectedStackMove();
        moved += gUnits[first].x == gTx && gUnits[first].y == gTy;
    }
    state.counters["reached"] = benchmark::Counter(double(moved) / double(state.iterations()));
    Restore();
}
BENCHMARK(BM_StackMoveEndToEnd)->Unit(benchmark::kMillisecond);

void BM_BothSidesFloodsAlone(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("no stack of three units found");
        return;
    }
    for (auto _ : state)
        SetUnitOffRailValues(gGameState.playerSide, 0);
}
BENCHMARK(BM_BothSidesFloodsAlone)->Unit(benchmark::kMillisecond);

} // namespace
