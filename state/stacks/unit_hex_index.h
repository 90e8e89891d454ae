#pragma once
#include <cstdint>
// The hex chains: Hex_s::firstUnit heads a list of the units standing in the
// hex, continued by Unit_s::next. Rebuilt from the unit positions after
// every load and whenever many units have moved.

// The work grid that every whole-map pass covers.
constexpr int kWorkGridColumns = 184;
constexpr int kWorkGridRows = 140;

// Clears the chains of the work grid and every unit's link, then inserts
// each unit that has arrived and stands on the grid at the head of its hex's
// chain (so a chain lists its units from the highest id down). Units not yet
// arrived are taken off the map. Sets gUnitCount.
void RebuildUnitHexIndex();
// The chain-change count (gHexChainChanges) the last whole rebuild left:
// while the two agree no chain has been rewritten since that rebuild.
extern uint32_t gHexIndexRebuiltAt;

// Clears Hex_s::firstUnit over the whole 300 x 300 table (a file may carry
// stale heads outside the work grid).
void ClearAllHexChainHeads();
