#pragma once
// The computer opponent's own routes and rail walks. FindAiRoute reads the
// enemy's presence into its step costs; FindRailRoute runs over the rail of
// either side. Both are written destination first into outPath (the start
// is not written) and added to gHexList. A hex whose railDamage is exactly 1
// counts as cut for everything here.
#include <cstdint>

#include "state/records/game_state.h"

// budget values of FindAiRoute that also choose how it prices hexes.
constexpr int kAiRoutePlainMode = 999;     // the enemy's presence costs nothing
constexpr int kAiRouteStrengthMode = 9999; // pay the enemy's strength rating of each hex

// Answers the number of route hexes, 0 when from = to or a limit is reached
// (the open list fills, the route reaches budget - 5 entries or more than
// capacity), -1 when either end lies outside the play area or the target
// cannot be reached.
int FindAiRoute(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budget, int capacity);
// One step per rail hexside of either side into a hex not cut; answers the
// number of route hexes, 0 when from = to, when the route would have maxLen
// hexes or more, or more than capacity; -1 when unreachable.
int FindRailRoute(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen, int capacity);

// The step costs of the two routes from (cx, cy) into its neighbour (nx, ny)
// in direction d; mode is FindAiRoute's budget and own the strength rating
// of its start hex. kMoveCostClosed or more shuts the step.
int AiRouteStepCost(int cx, int cy, int nx, int ny, int mode, int own);
int RailRouteStepCost(int cx, int cy, int d, int nx, int ny);

// Walks down the rail and supply grids through the side's supplied hexes to
// the first hex on its rail; PackHex, 0 when none or when it is cut.
uint64_t WalkToRailHex(int x, int y, int side);
// Walks down the supply grid to the rail net behind (x, y); PackHex, or 0.
uint64_t FindRearRailHex(int x, int y, int side);
// The unit's hex is on the side on move's rail and joined to its rail net.
bool IsUnitOnRailNet(int unit);
