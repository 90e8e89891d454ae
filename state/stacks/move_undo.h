#pragma once
// The copy taken before the player's move of the selected stack, so that
// the move can be undone. It keeps every unit of the selection (a stack list
// holds at most 40), the units attached to them, the air groups of selected
// Air Bases, the game state, the two active pools and the port value of the
// location at the last selected unit's hex.
#include <cstdint>

#include "state/records/game_tables.h"

struct MoveUndoSnapshot_s {
    uint8_t available; // an undo can be made
    GameState_s state;
    int32_t elemPool[kPoolNationCount][kMaxGroundElems];
    int32_t aircraftPool[kPoolNationCount][kMaxAircraft];
    int32_t selectedCount;
    int32_t selectedIds[kUnitListMax];
    Unit_s selectedUnits[kUnitListMax];
    Unit_s attached[kMaxUnits];
    int32_t attachedMark[kMaxUnits]; // the id itself where attached[id] holds a copy
    AirGroup_s airGroups[kMaxAirGroups];
    int32_t airGroupMark[kMaxAirGroups]; // likewise for airGroups
    int32_t location;
    uint16_t portValue;
};
extern MoveUndoSnapshot_s gMoveUndo;

// Takes the snapshot; with an empty selection nothing is copied and the
// available flag stays as it was.
void SnapshotForMoveUndo();
// Copies the snapshot back, rebuilds the hex chains and clears the flag.
// False (nothing changes) when no snapshot is available.
bool RestoreMoveUndoSnapshot();
