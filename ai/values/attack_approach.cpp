/*
 * Floods outward from a target hex to price how near every reachable hex is to it, and ranks
 * attack candidates. The flood is a best-first search: it takes the open hex with the most budget
 * left, prices the step to each neighbour and records improvements in gPathGrid and
 * gAttackApproachMap together. Its cached form gathers the facts of a hex once per flood, the
 * plain form each time it needs them. The ranking uses no flood result directly; it reads the
 * values already entered in gAttackCandidates.
 */
#include "ai/values/attack_approach.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "ai/values/ai_tables.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/move/search_facts.h"
#include "ground/path_grid.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/scratch_unit.h"

namespace {

constexpr int32_t kTargetBudget = 999999;
// Equal to the whole starting budget, so a closed step leaves 0 at best. An unreached cell already
// holds 0 in gPathGrid, and the test for a better budget then turns the step away, even straight
// from the target.
constexpr int32_t kClosedStep = 999999;
constexpr int32_t kApproachBase = 1000000;
constexpr int kLastOpenPosition = 8994;

struct OpenEntry_s {
    int16_t x, y;
    int32_t remaining;
};

// What a hex contributes to a step's price whichever way it is entered.
struct HexFacts_s {
    bool water;
    bool enemyAdjacent;
    bool barred; // closed territory, or not the side's and held or ringed by the enemy
};

HexFacts_s GatherFacts(int x, int y, int side, bool plain) {
    const int enemy = GetOtherSide(side);
    HexFacts_s f{};
    f.water = IsWaterHex(x, y);
    f.enemyAdjacent = plain ? IsEnemyAdjacent(x, y, side) : FactEnemyAdjacent(x, y, side);
    f.barred = IsNationTerritoryClosed(side, kNationYugoslavia, x, y) ||
               IsNationTerritoryClosed(side, kNationBulgaria, x, y) ||
               (HexControlAt(x, y).owner != side &&
                (CountAdjacentEnemyStacks(x, y, side) > 3 || ListCombatUnitsInHex(x, y, enemy) > 0));
    return f;
}

// The facts of each work-grid cell, gathered once per flood.
struct FactCache_c {
    std::vector<HexFacts_s> facts = std::vector<HexFacts_s>(kWorkGridCells);
    std::vector<uint32_t> stamp = std::vector<uint32_t>(kWorkGridCells, 0);
    uint32_t current = 0;

    void Begin() {
        // Raising the number makes all older facts stale without clearing them. When it wraps to
        // 0, the value of unused stamps, the stamps are wiped and counting restarts at 1.
        if (++current == 0) {
            std::fill(stamp.begin(), stamp.end(), 0u);
            current = 1;
        }
    }
    // The side is not part of the key, so Begin must run before a flood for another side. The hex
    // must lie in the work grid, as no bound is tested here.
    const HexFacts_s& At(int x, int y, int side) {
        const int i = x * 140 + y;
        if (stamp[i] != current) {
            facts[i] = GatherFacts(x, y, side, false);
            stamp[i] = current;
        }
        return facts[i];
    }
};

template <bool Plain> void Flood(int targetX, int targetY, int lastOpenPosition) {
    const int side = gGameState.playerSide;
    std::memset(gPathGrid, 0, sizeof gPathGrid);
    std::memset(gAttackApproachMap, 0, sizeof gAttackApproachMap);
    const int tcell = WorkGridIndex(targetX, targetY);
    // A target outside the work grid leaves both grids cleared, so every hex reads as not reached.
    if (tcell < 0) return;
    const uint16_t generation = uint16_t(AdvancePathGeneration());
    gPathGrid[tcell] = {kTargetBudget, generation};
    gAttackApproachMap[tcell] = 1;
    SetScratchUnitProfile({.side = side});

    static FactCache_c cache;
    // Lives until Flood returns by whatever path, so it covers all the Fact queries of the cached
    // form.
    std::optional<SearchFactsScope_s> scope;
    if constexpr (!Plain) {
        scope.emplace();
        cache.Begin();
    }
    auto facts = [&](int x, int y) -> HexFacts_s {
        if constexpr (Plain)
            return GatherFacts(x, y, side, true);
        else
            return cache.At(x, y, side);
    };

    // Kept in ascending order of remaining budget, so the back is the best entry. Being static, it
    // is shared between calls: one flood must not start inside another of the same form.
    static std::vector<OpenEntry_s> open;
    open.clear();
    open.push_back({int16_t(targetX), int16_t(targetY), kTargetBudget});
    while (!open.empty()) {
        const OpenEntry_s taken = open.back();
        open.pop_back();
        // An entry whose hex has since been reached with more budget left
        // was overtaken: that better entry, taken before it, offered each
        // neighbour more than this one can, so it inserts nothing. The plain
        // form walks its steps all the same.
        if (!Plain && taken.remaining < gPathGrid[WorkGridIndex(taken.x, taken.y)].mp) continue;
        const HexFacts_s from = facts(taken.x, taken.y);
        const bool atTarget = taken.x == targetX && taken.y == targetY;
        for (int dir = 0; dir < kHexDirections; ++dir) {
            int nx = 0, ny = 0;
            const bool inside = Plain ? GetHexNeighbour(taken.x, taken.y, dir, &nx, &ny)
                                      : FactHexNeighbour(taken.x, taken.y, dir, &nx, &ny);
            const int cell = WorkGridIndex(nx, ny);
            if (!inside || cell < 0) continue;
            const HexFacts_s to = facts(nx, ny);
            int32_t cost;
            // Barring is tested only on the hex entered, so a target held by the enemy can still
            // be left. Steps between two hexes next to the enemy are closed, except from the
            // target itself.
            if (from.water || to.water || to.barred ||
                (!atTarget && from.enemyAdjacent && to.enemyAdjacent)) {
                cost = kClosedStep;
            } else if (HexDistance(nx, ny, targetX, targetY) <= 1 &&
                       GetRiverCrossingMoveCost(kScratchUnit, taken.x, taken.y, nx, ny) < 1) {
                cost = 1;
            } else {
                // The factor 1000 lets ordinary movement outweigh the steps of 1 beside the
                // target. From 999999, such a step leaves 999998 (map value 2); a further step of
                // entry cost 2 leaves 997998 (map value 2002).
                cost = GetHexEntryCost(kScratchUnit, nx, ny, false, taken.x, taken.y) * 1000;
            }
            const int32_t t = taken.remaining - cost;
            if (t < 0 || nx <= 0) continue;
            const int32_t approach = gAttackApproachMap[cell];
            if (approach != 0 && approach <= kApproachBase - t) continue;
            if (gPathGrid[cell].mp >= t) continue;
            gPathGrid[cell] = {t, generation};
            gAttackApproachMap[cell] = kApproachBase - t;
            size_t pos;
            if constexpr (Plain) {
                pos = 0;
                for (size_t i = 0; i < open.size(); ++i)
                    if (open[i].remaining <= t) pos = i + 1;
            } else {
                // Equal budgets go behind those already listed and are thus taken first: 700 put
                // into 500, 700, 700, 900 gets position 3. The plain form's scan finds the same
                // place.
                pos =
                    size_t(std::upper_bound(open.begin(), open.end(), t,
                                            [](int32_t v, const OpenEntry_s& e) { return v < e.remaining; }) -
                           open.begin());
            }
            // The limit is on the insert position, not on the list's length, and passing it ends
            // the whole flood. The cell just priced keeps its value, while hexes not yet reached
            // stay 0.
            if (pos > size_t(std::max(lastOpenPosition, 0))) return;
            open.insert(open.begin() + ptrdiff_t(pos), {int16_t(nx), int16_t(ny), t});
        }
    }
}

} // namespace

void FloodAttackApproach(int targetX, int targetY) {
    Flood<false>(targetX, targetY, kLastOpenPosition);
}

void FloodAttackApproachPlain(int targetX, int targetY) {
    Flood<true>(targetX, targetY, kLastOpenPosition);
}

void FloodAttackApproachWithin(int targetX, int targetY, int lastOpenPosition) {
    Flood<false>(targetX, targetY, lastOpenPosition);
}

// Numbers the candidates from 1 by repeated best choice, giving weight 100 to units under the HQ
// of the previous pick so that an HQ's units tend to follow one another. In mode 1, gains of 5 (HQ
// 7), 4 (HQ 8) and 1 (HQ 7) are picked as 5, then 1 (counting 100), then 4. Ties go to the earlier
// entry.
void OrderAttackCandidates(int count, int mode) {
    count = std::clamp(count, 0, kMaxAttackCandidates);
    int last = 0;
    for (int pick = 1; pick <= count; ++pick) {
        int best = -1;
        int64_t bestValue = 0;
        for (int i = 0; i < count; ++i) {
            const AttackCandidate_s& c = gAttackCandidates[i];
            // Numbers left from an earlier ranking also count as picked, so pickOrder has to be
            // cleared before a new one.
            if (c.pickOrder > 0) continue;
            const int64_t value = mode == 1 ? int64_t(c.a) - c.b : int64_t(c.score);
            const int weight = UnitAt(c.unit).hhq == last ? 100 : 1;
            if (best < 0 || weight * value > bestValue) {
                best = i;
                bestValue = weight * value;
            }
        }
        if (best < 0) break;
        gAttackCandidates[best].pickOrder = pick;
        last = UnitAt(gAttackCandidates[best].unit).hhq;
    }
    gLastPickHq = last;
}
