#pragma once
// The budgeted searches the front line is traced with, and the route search
// of the formation plans. Each runs from its origin toward its target over a
// work grid of best remaining budgets, taking the open-list entry with the
// largest budget first (among equal budgets the newest), and rebuilds the
// path from the target along the highest recorded neighbours. The path is
// written target first, the origin not included.
//
// Results: the number of hexes written (0 when origin and target
// coincide), kTraceNoRoute (-1) no route, kTraceOpenFull (-3) the open list
// would pass its limit (7,999 entries; 4,994 for the line route),
// kTraceTooLong (-4) a path of more than budget hexes. path receives at most
// capacity hexes: a longer route is cut there (the hexes nearest the target
// are kept) and answers capacity.
//
// A step dearer than 7,000, into a hex forbidden to the computer (not tested
// in the strict trace's relaxed retry, budget 7,777), or beyond the budget
// left is never taken. The searches clear the route hex list.
#include "state/records/game_state.h" // HexXY_s

// The line's own trace: cheap along own hexes next to the enemy and across
// enemy hexes the side is locally stronger at.
int TraceFrontPath(int endX, int endY, int startX, int startY, HexXY_s* path, int budget, int capacity);
// The strict trace: along marked line hexes, shut to enemy land; with budget
// 7,777 the relaxed retry. A cost-1 hex on the top row of the play area
// ends it too when the target lies on that row.
int TraceFrontPathStrict(int endX, int endY, int startX, int startY, HexXY_s* path, int budget, int capacity);
// The formation plans' route: mode -9 follows the line (marks 4), -3 joins
// own stacks, 0 or more follows a river of that direction pattern
// (HasRiverInDirectionPattern) and will not cross one, any other value is
// plain. budget is the plans' "capacity" argument.
int TraceLineRoute(int fromX, int fromY, int toX, int toY, HexXY_s* path, int budget, int mode, int capacity);

// The searches in their plain form (true): an open list kept by sorted
// insertion into an array and a work grid cleared whole for every search,
// as the benchmark's reference; the fast form (false, the default) stamps
// the grid's cells and keeps the open list by budget buckets. Both take the
// same steps and answer the same paths.
void SetPlainFrontTraces(bool plain);

// The entry costs the searches price a step with, for a step from (cx, cy)
// into its neighbour (x, y) of a search with the given ends (and budget:
// 7,777 is the strict trace's relaxed retry); the line route's cost
// includes the direction's share (kMoveCostClosed for hexes that are no
// neighbours).
int FrontPathStepCost(int endX, int endY, int startX, int startY, int x, int y);
int StrictPathStepCost(int endX, int endY, int startX, int startY, int budget, int cx, int cy, int x, int y);
int LineRouteStepCost(int fromX, int fromY, int toX, int toY, int mode, int cx, int cy, int x, int y);
