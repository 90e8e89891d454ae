#pragma once
// The per-hex air mission map the map's air views shade and the missions
// pick their bases from: for the side to move and the map action mode now
// selected, the ready planes of each role that reach each hex, the targets
// of the mode and the base that brings the most planes.
#include <cstdint>

#include "state/queries/shared_grids.h"

// One hex of the air mission map. The first five counters are the ones the
// map's air views read (A to E).
struct AirMissionCell_s {
    int16_t fighters;   // ready planes in reach; -1 marks a hex holding a base of such a group
    int16_t bombers;    //
    int16_t recon;      // recon groups (patrol groups in the naval modes)
    int16_t transports; // transport groups, only in mode 7
    int16_t targets;    // enemy targets of the mode in the hex
    int16_t bestBase;   // own air base contributing the most ready planes; 0 none
};

extern AirMissionCell_s gAirMissionMap[kWorkGridCells];
// The map's air views read the grid through this name only.
extern const AirMissionCell_s (&gAirRangeCounts)[kWorkGridCells];
extern int32_t gBaseReadyPlanes[8192]; // kMaxUnits // by unit id: ready planes counted into any hex

// The cell of hex (x, y); an empty cell off the grid.
const AirMissionCell_s& AirMissionCellAt(int x, int y);

// Rebuilds the air mission map, gBaseReadyPlanes and gAirBaseList for the
// side to move and the current map mode.
void FindMissionAirGroups();
// The same built plainly, hex by hex and base by base over a whole table of
// tallies: the computation the build must match (tests and benchmark).
void FindMissionAirGroupsPlain();
// FindMissionAirGroups builds plainly (true) or as the fast build (false,
// the default): for the benchmarks that run whole steps in both forms.
void SetPlainMissionMap(bool plain);
