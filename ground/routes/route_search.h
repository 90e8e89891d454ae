#pragma once
// The computer opponent's routes, which belong to no unit: along the rail
// net of the side to move, a motorized route for the side, an advance route
// that seeks the enemy's weak spots, and a route along its own front. They
// run in gPathGrid one at a time, from an open list sorted by budget left
// that always expands its last entry (among equal values the newest), and
// stop as soon as the target's cell is set. The path is then traced back
// from the target: each hex's predecessor is its neighbour inside the play
// area holding the highest budget (the first direction on ties), so a route
// is written destination first and the start hex is not written.
//
// Every route answers its number of steps, 0 when from equals to or when a
// limit is reached (its open list fills, or the trace writes as many entries
// as its trace limit), and -1 when the target cannot be reached. A step
// cost of kMoveCostClosed or more shuts the step whatever the budget.
// outPath must hold as many entries as the route's trace limit.
#include "state/records/game_state.h"

// Open-list sizes of the routes.
constexpr int kRailRouteOpenMax = 1000;
constexpr int kSideRouteOpenMax = 1995;
constexpr int kAdvanceRouteOpenMax = 9995;
constexpr int kFrontRouteOpenMax = 7995;

// budgetOrMode values of FindSidePath that change its step cost.
constexpr int kSideRouteStrengthMode = 999;  // pay the enemy's strength rating of each hex
constexpr int kSideRouteUncrowdedMode = 333; // no crowding surcharge
constexpr int kSideRouteOffFrontMode = 777;  // 1 more for hexes off the enemy front
constexpr int kSideRouteLineMode = 9988;     // own front hexes outside the line are shut
// budgetOrMode values of FindAiAdvancePath.
constexpr int kAdvanceRouteOwnHexMode = 9000;   // above: own and front hexes cost more
constexpr int kAdvanceRouteStrengthMode = 9999; // pay the strength rating of each hex

// Along undamaged rail hexsides of the side to move, one per step; maxLen is
// the budget and the trace limit. Written to gHexList as well.
int FindRailPath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen);
// Motorized terrain costs with the surcharges of budgetOrMode, which is the
// budget and the trace limit too; -1 at once when either end lies outside
// the play area. Written to gHexList as well.
int FindSidePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budgetOrMode);
// Motorized terrain and river costs, cheap next to enemy hexes left empty and
// along the prepared route (the route map's kAiRouteMark); the trace limit is
// budgetOrMode - 5. Written to gHexList as well.
int FindAiAdvancePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budgetOrMode);
// Over the side to move's own hexes, cheaper where the cover is good and
// rivers face the enemy, never more than 12 hexes from the enemy. Leaves
// gHexList alone.
int FindPathByFrontValue(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budget);
