#pragma once
// The scheme every route of the computer opponent shares (see
// route_search.h): a best-first search in gPathGrid from an open list sorted
// by budget left, then a trace from the target back to the start along the
// highest neighbouring budgets. Each route gives its step cost and its
// limits; the searches of ai/operations use it as well.
#include <climits>

#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/route_hex_list.h"
#include "state/records/game_state.h"

namespace route_scheme {

enum class GridUse { Generations, Cleared };

struct RouteRules_s {
    GridUse grid;
    int budget;
    int traceLimit; // a route of this many entries answers 0
    bool toHexList;
    bool startIsPredecessor; // the trace takes the start as soon as it meets it
    int capacity = INT_MAX;  // entries outPath holds: a longer route answers 0
    // The trace steps back only over pairs (predecessor, hex) this accepts;
    // null: any neighbour.
    bool (*traceLink)(int px, int py, int x, int y) = nullptr;
};

// Starts a search in the path grid; answers the generation its cells carry.
inline int BeginGrid(GridUse use) {
    return use == GridUse::Generations ? AdvancePathGeneration() : ClearPathGridForSearch();
}

// From the target back to the start along the highest neighbouring budgets.
inline int TraceRoute(const RouteRules_s& rules, int gen, int fromX, int fromY, int toX, int toY,
                      HexXY_s* outPath) {
    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= rules.traceLimit || n >= rules.capacity) return 0;
        if (outPath) outPath[n] = {x, y};
        ++n;
        if (rules.toHexList) AddHexToList(x, y);
        if (n >= rules.traceLimit) return 0;
        int best = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            if (rules.startIsPredecessor && px == fromX && py == fromY) {
                bx = px;
                by = py;
                break;
            }
            if (!IsHexInPlayArea(px, py)) continue;
            if (rules.traceLink && !rules.traceLink(px, py, x, y)) continue;
            const PathCell_s& p = PathCellAt(px, py);
            if (rules.grid == GridUse::Generations && p.generation != uint16_t(gen)) continue;
            if (p.mp <= best) continue;
            best = p.mp;
            bx = px;
            by = py;
        }
        // Only a start outside the play area leaves a hex without one.
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

// The scheme every route shares. stepCost (C, direction, N, open-list size)
// answers the cost of the step into N; as everywhere in movement, a cost of
// kMoveCostClosed or more shuts the step whatever the budget (Water, an
// impassable hexside, the hexes a route is told to keep out of).
template <int OpenMax, class StepCost>
int RunRoute(const RouteRules_s& rules, int fromX, int fromY, int toX, int toY, HexXY_s* outPath,
             StepCost stepCost) {
    const int gen = BeginGrid(rules.grid);
    if (rules.toHexList) ClearHexList();
    if (!IsHexOnWorkGrid(fromX, fromY)) return -1;
    PathCellAt(fromX, fromY) = {rules.budget, uint16_t(gen)};
    if (fromX == toX && fromY == toY) return 0;

    PathOpenList_s<OpenMax> open;
    open.Insert(fromX, fromY, rules.budget);
    bool found = false;
    while (open.size > 0 && !found) {
        const PathOpenEntry_s c = open.Take();
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            const int cost = stepCost(c.x, c.y, d, nx, ny, open.size);
            if (cost >= kMoveCostClosed || !IsHexInPlayArea(nx, ny)) continue;
            const int r = c.mp - cost;
            if (r < 0) continue;
            PathCell_s& cell = PathCellAt(nx, ny);
            if (rules.grid == GridUse::Generations) {
                if (cell.generation == uint16_t(gen) && cell.mp >= r) continue;
            } else if (r <= cell.mp) {
                continue;
            }
            cell = {r, uint16_t(gen)};
            if (nx == toX && ny == toY) {
                found = true;
                break;
            }
            // A full list ends the route: no entry is dropped to make room.
            if (open.Full()) return 0;
            open.Insert(nx, ny, r);
        }
    }
    if (!found) return -1;
    return TraceRoute(rules, gen, fromX, fromY, toX, toY, outPath);
}

} // namespace route_scheme
