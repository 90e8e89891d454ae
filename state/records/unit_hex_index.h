#pragma once
#include <cstdint>
// The hex chains: Hex_s::firstUnit heads a list of the units standing in the
// hex, continued by Unit_s::next. Rebuilt from the unit positions after
// every load and whenever many units have moved.

// Goes up whenever a chain is rewritten (a link, an unlink, a rebuild of the
// index): while it stands still no unit has joined any hex's chain, so what a
// reader learnt of where units stand is still true, or lists too many hexes.
extern uint32_t gHexChainChanges;

// The work grid that every whole-map pass covers.
constexpr int kWorkGridColumns = 184;
constexpr int kWorkGridRows = 140;

// Clears the chains of the work grid and every unit's link, then inserts
// each unit that has arrived and stands on the grid at the head of its hex's
// chain (so a chain lists its units from the highest id down). Units not yet
// arrived are taken off the map. Sets gUnitCount.
void RebuildUnitHexIndex();
// The rebuilds since start-up, whole or counted as whole (a standing index
// taken as rebuilt, a unit moved in place), for the counts of a headless run.
int64_t UnitHexIndexRebuilds();
// Goes up with every change of what a whole rebuild reads or rewrites of a
// unit, other than a rewrite of a chain (that moves gHexChainChanges): where
// it stands (x, y), whether it takes part (type, arrival delay), its counter
// image, and the unit table loaded, cleared or put back whole. Every writer
// of those fields calls NoteUnitPositionChange.
extern uint64_t gUnitPositionChanges;
inline void NoteUnitPositionChange() {
    ++gUnitPositionChanges;
}
// Whether the index stands exactly as a whole rebuild would leave it now:
// since the last rebuild (or a step counted as one) no chain has been
// rewritten, no unit position has changed and the unit count is the one it
// left. Always false in the plain form.
bool IndexStandsAsRebuilt();
// The steps that would rebuild an index standing as rebuilt count it as
// rebuilt instead (false, the default), or rebuild it whole wherever they
// ask (true). The same index, counted as rebuilt alike, either way.
void SetPlainUnitHexIndex(bool plain);
// The unit has just been given a new hex (x, y set, nothing else about any
// unit changed since IndexStandsAsRebuilt last held): takes its link out of the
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
