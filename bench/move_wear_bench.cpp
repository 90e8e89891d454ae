// The wear of a move on the full-size generated scenario: a corps HQ and
// three of its divisions each move 10 hexes into their side's rear, one unit
// after the other as a stack move steps them, while the corps' support units
// ride along off the map. The whole move (path, steps with their capture and
// zone updates, and the wear charged at every step: fuel, fatigue,
// breakdowns, the HQ's vehicle planning and the attached units' wear) is
// measured beside the wear alone, the same calls with the same costs and
// points left; the move without its wear is their difference. The tables
// are put back before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <set>
#include <utility>
#include <vector>

#include "forces/units/move_wear.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

constexpr int kDistance = 10;
constexpr int kDivisions = 3;
// Enough points for 10 hexes of any ground on the way.
constexpr int kMovePoints = 200;

struct Step_s {
    int unit, left, cost;
};

struct Corps_s {
    std::vector<int> units; // the HQ first, then its divisions
    std::vector<std::pair<int, int>> targets;
    int support = 0;
    std::vector<Step_s> steps; // of one whole move, as charged
    TableSnapshot_c tables;
};

// The hex kDistance away, on land the side holds, empty, out of enemy
// zones, farthest into the side's rear (west for the Axis) and not taken.
bool FindRearTarget(int unit, std::set<std::pair<int, int>>& taken, std::pair<int, int>& out) {
    const Unit_s& u = gUnits[unit];
    const int side = u.player;
    const int enemyBit = 1 << (side == kSideAxis ? kSideSoviet : kSideAxis);
    bool found = false;
    for (int x = u.x - kDistance; x <= u.x + kDistance; ++x)
        for (int y = u.y - kDistance; y <= u.y + kDistance; ++y) {
            if (!IsHexOnRulesMap(x, y) || HexDistance(u.x, u.y, x, y) != kDistance || IsWaterHex(x, y))
                continue;
            const HexControl_s& c = HexControlAt(x, y);
            if (c.owner != side || (c.zoc & enemyBit) || ListUnitsInHex(x, y, UnitListFilter::kAll) != 0)
                continue;
            if (taken.count({x, y})) continue;
            const bool rearer = !found || (side == kSideAxis ? x < out.first : x > out.first);
            if (rearer) {
                out = {x, y};
                found = true;
            }
        }
    if (found) taken.insert(out);
    return found;
}

// Each unit's planned path and its steps, as ExecuteSelectedStackMove steps
// a stack (without the supply floods that end every move).
int MoveCorps(const Corps_s& corps, std::vector<Step_s>* record) {
    int arrived = 0;
    for (size_t i = 0; i < corps.units.size(); ++i) {
        const int id = corps.units[i];
        Unit_s& u = gUnits[id];
        const auto [tx, ty] = corps.targets[i];
        SelectLoneUnit(id);
        PlanSelectedStackMove(tx, ty);
        u.tx = int16_t(tx);
        u.ty = int16_t(ty);
        for (;;) {
            const int left = u.cur;
            if (!MoveUnitOneStep(id)) break;
            if (record) record->push_back({id, left, left - u.cur});
        }
        arrived += u.x == tx && u.y == ty;
    }
    gGameState.selection = UnitList_s{};
    gGameState.movePathLen = 0;
    return arrived;
}

Corps_s* SetUp() {
    static Corps_s* corps = nullptr;
    static bool tried = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (tried) return corps;
    tried = true;
    const int side = gGameState.playerSide;
    for (int hq = 1; hq < kMaxUnits && !corps; ++hq) {
        const Unit_s& h = gUnits[hq];
        if (h.type == 0 || h.player != side || h.hq != kHqCorps || h.x < 1 || h.delay > 0) continue;
        std::vector<int> divisions;
        int support = 0;
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.hhq != hq || u.delay > 0) continue;
            if (u.x < 1)
                ++support;
            else if (u.hq < 1 && IsCombatUnit(id) && int(divisions.size()) < kDivisions)
                divisions.push_back(id);
        }
        if (int(divisions.size()) < kDivisions || support == 0) continue;
        auto* c = new Corps_s;
        c->units.push_back(hq);
        c->units.insert(c->units.end(), divisions.begin(), divisions.end());
        c->support = support;
        std::set<std::pair<int, int>> taken;
        bool all = true;
        for (int id : c->units) {
            std::pair<int, int> t;
            all = all && FindRearTarget(id, taken, t);
            c->targets.push_back(t);
            gUnits[id].move = gUnits[id].cur = kMovePoints;
        }
        if (!all) {
            delete c;
            continue;
        }
        c->tables.Add(gUnits).Add(gUnitAux).Add(gHexControl).Add(gHexes).Add(gCities).Add(gGameState);
        c->tables.Add(gElemPool).Add(gElemTransitPool).Take();
        // One move recorded: the steps the wear-alone run charges again.
        MoveCorps(*c, &c->steps);
        c->tables.Put();
        RebuildUnitHexIndex();
        corps = c;
    }
    return corps;
}

// Damaged elements of the corps' units and its support units.
int DamagedElements(const Corps_s& corps) {
    const int hq = corps.units[0];
    int damaged = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (id != hq && u.hhq != hq) continue;
        for (const Squad_s& s : u.sqd)
            damaged += s.u > 0 ? s.dam : 0;
    }
    return damaged;
}

void Restore(const Corps_s& corps) {
    corps.tables.Put();
    RebuildUnitHexIndex();
}

void BM_CorpsMove10Hexes(benchmark::State& state) {
    const Corps_s* corps = SetUp();
    if (!corps) {
        state.SkipWithError("no corps with three divisions, support units and room behind it");
        return;
    }
    int arrived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(*corps);
        state.ResumeTiming();
        arrived = MoveCorps(*corps, nullptr);
    }
    state.counters["breakdowns"] = double(DamagedElements(*corps));
    state.counters["units"] = double(corps->units.size());
    state.counters["support units"] = corps->support;
    state.counters["steps"] = double(corps->steps.size());
    state.counters["arrived"] = arrived;
    Restore(*corps);
    state.counters["breakdowns"] -= double(DamagedElements(*corps));
}
BENCHMARK(BM_CorpsMove10Hexes)->Unit(benchmark::kMillisecond);

void BM_CorpsMoveWearAlone(benchmark::State& state) {
    const Corps_s* corps = SetUp();
    if (!corps) {
        state.SkipWithError("no corps with three divisions, support units and room behind it");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Restore(*corps);
        state.ResumeTiming();
        for (const Step_s& s : corps->steps) {
            gUnits[s.unit].cur = int16_t(s.left);
            SpendUnitMove(s.unit, s.cost, true);
        }
        benchmark::DoNotOptimize(gUnits[corps->units[0]].fuel);
    }
    state.counters["steps"] = double(corps->steps.size());
    state.counters["breakdowns"] = double(DamagedElements(*corps));
    Restore(*corps);
    state.counters["breakdowns"] -= double(DamagedElements(*corps));
}
BENCHMARK(BM_CorpsMoveWearAlone)->Unit(benchmark::kMillisecond);

} // namespace
