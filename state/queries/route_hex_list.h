#pragma once
// The shared list of route hexes: the supply route searches and the computer
// opponent's routes write the hexes of the last path found here. It is kept
// at the base because the game-state queries empty it too.
#include <cstdint>

#include "state/records/game_state.h" // HexXY_s

constexpr int kRouteHexListSize = 1000;

extern HexXY_s gHexList[kRouteHexListSize];
extern int32_t gHexListCount;

// Empties the list (count 0).
void ClearHexList();
// Appends a hex while the list holds fewer than 1000.
void AddHexToList(int x, int y);
