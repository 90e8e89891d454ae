#pragma once
// Strategic moves of the selected stack: by rail (map mode 4), by naval
// transport from port to port (mode 10) and by amphibious landing (mode 9).
// The budget is the percentage of strategic movement left (Unit_s::curStrat):
// a rail or naval-transport hex costs 1, an amphibious hex 4 before 1943 and
// 3 from then on; a stack that is not yet loaded pays 30 to load.
#include "state/records/game_state.h"

constexpr int kStrategicOpenListMax = 1000;

// The sea step cost of an amphibious move in the current year.
int GetAmphibiousStepCost();

// The stack's strategic path in the current map mode, destination first, and
// its number of steps; 0 when from equals to, when the budget is used up
// before the start, when the open list fills or the path reaches maxLen
// steps; -1 when refused or unreachable. toX below 0 floods the reachable
// area. The search takes its own generation of the path grid: a cell of
// another generation counts as unreached.
int FindStrategicMovePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen);
// The MP budget a cell of the current strategic search holds; -1 unreached.
int GetStrategicCellBudget(int x, int y);

// Whether the selected stack may end a sea move in (x, y).
bool IsValidSeaMoveTarget(int x, int y, bool allowWater);
// 100 when the amphibious capacity of the zone suffices, plus 10 when the sea
// capacity does, plus 1 when the rail capacity does; 0 for a static unit or,
// in the sea modes, a unit on rail.
int CheckSeaLiftCapacity(bool fromPort);
