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

// A caller that knows the index stands exactly as a whole rebuild left it
// vouches for that at the present chain-change count (gHexChainChanges); the
// word holds until the next change of the chains or until it is withdrawn.
// While it holds, a unit placed on another hex is moved in the index instead
// of rebuilding it (see MoveUnitInStandingIndex). Withdrawn with
// WithdrawIndexVouch; a vouch never outlives its caller's scope.
void VouchIndexStands();
void WithdrawIndexVouch();
// Whether a vouch holds at the present chain-change count.
bool IsIndexVouched();
// The unit has just been given a new hex (x, y set, nothing else about any
// unit changed since the index stood as rebuilt): takes its link out of the
// chain of (fromX, fromY) and into the chain of its new hex at the place a
// rebuild gives it (each chain lists its units from the highest id down),
// and counts as a whole rebuild. Leaves the same chains, links and counts as
// RebuildUnitHexIndex would; falls back to that rebuild for a unit that a
// rebuild would not link (not arrived, no type).
void MoveUnitInStandingIndex(int unit, int fromX, int fromY);
// For an index that stands exactly as a whole rebuild left it: counts as the
// rebuild, which would find everything as it is.
void CountStandingIndexAsRebuilt();
// The rebuilds done so by moving a unit in the index, since start-up.
int64_t IndexMovesInPlace();

// Clears Hex_s::firstUnit over the whole 300 x 300 table (a file may carry
// stale heads outside the work grid).
void ClearAllHexChainHeads();
