#pragma once
// The routes of one unit or of the selected stack across the map, priced in
// movement points by the entry costs. The searches run in gPathGrid, one at a
// time, from an open list sorted by MP left that always expands the entry
// with the most MP left (among equal values the newest). Paths are written
// destination first; the start hex is not written. Every traced path is also
// appended to gHexList.
//
// The open list holds at most 995 entries, and a search stops once the
// target is found and the list holds more than 72 entries, so the route
// returned is not always the cheapest: both are rules of movement that the
// player sees. A search whose list fills ends with the route found so far
// (or none).
#include "state/records/game_state.h"

constexpr int kPathOpenListMax = 995;
// maxLen of FindUnitPath asking for the cost alone.
constexpr int kPathCostMode = 999;

// The path grid's generation advanced under the shared rule: at 20000 or
// more the grid is cleared and the count restarts, then it goes up by one.
// Answers the new generation.
int AdvancePathGeneration();
// For a search that clears the grid instead of relying on generations:
// every cell to zero, and the generation up by one (restarting at 1 from
// 20000). Answers the new generation.
int ClearPathGridForSearch();
// Every cell of the path grid to -1 MP (generation -1 too), as the map's
// planned-move display starts from.
void FillPathGridUnreached();

// The unit's route from (fromX, fromY) to (toX, toY) with maxMP to spend.
// maxLen kPathCostMode: the MP cost of the route found, no path written.
// Otherwise the route into outPath (at most maxLen entries) and its number
// of steps. 0 when from equals to; -1 when unreachable within maxMP or the
// path would have maxLen steps or more.
int FindUnitPath(int unit, int maxMP, int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen);

// While a scope is open, FindUnitPath's cost searches of the scratch unit
// keep the price of each step (from a hex in one direction) for the scratch
// unit's profile, and later searches of the same profile read it instead of
// pricing the step again. A price that depends on where the searching unit
// stands (a hex holding combat units of another side's control) is asked
// afresh each time. It holds what the search facts hold (search_facts.h):
// nothing may move a unit, change its supply state or change a hex while a
// scope is open, and a search facts scope must be open around it. Scopes
// nest; the outermost one counts.
struct ScratchStepPriceScope_s {
    ScratchStepPriceScope_s();
    ~ScratchStepPriceScope_s();
    ScratchStepPriceScope_s(const ScratchStepPriceScope_s&) = delete;
    ScratchStepPriceScope_s& operator=(const ScratchStepPriceScope_s&) = delete;
};

// The selected stack's route, destination first, and its number of steps;
// 0 when from equals to or the path would have maxLen steps or more; -1
// when unreachable or refused. toX -1 floods the reachable area (cells of
// the grid holding MP left) and answers -1.
int FindStackMovePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen);

// Plans the selected stack's move to (x, y) into GameState_s::movePath and
// leaves its reachable area in the grid (rail and sea modes use the
// strategic paths); then the map shows the plan (ShowPlannedMove).
void PlanSelectedStackMove(int x, int y);
