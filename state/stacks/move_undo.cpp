/*
 * Saves what a move of the selected stack can change and puts it back on request, with gMoveUndo
 * as the single shared copy. The snapshot must be taken before the move, and a restore uses it up.
 * Units and air groups are copied sparsely: a mark equal to the index tells that the copy at that
 * index belongs to this snapshot.
 */
#include "state/stacks/move_undo.h"

#include <algorithm>
#include <cstring>

#include "state/records/game_codes.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"
#include "state/records/unit_hex_index.h"

MoveUndoSnapshot_s gMoveUndo;

void SnapshotForMoveUndo() {
    MoveUndoSnapshot_s& s = gMoveUndo;
    s.selectedCount = 0;
    // Clearing the marks is enough to retire older copies; the unit and air group arrays
    // themselves may keep stale data.
    std::memset(s.selectedIds, 0, sizeof s.selectedIds);
    std::memset(s.attachedMark, 0, sizeof s.attachedMark);
    std::memset(s.attached, 0, sizeof s.attached);
    std::memset(s.airGroupMark, 0, sizeof s.airGroupMark);
    const UnitList_s& sel = gGameState.selection;
    const int count = std::clamp<int>(sel.count, 0, kUnitListMax);
    if (count == 0) return;

    s.available = 1;
    s.state = gGameState;
    std::memcpy(s.elemPool, gElemPool, sizeof s.elemPool);
    std::memcpy(s.aircraftPool, gAircraftPool, sizeof s.aircraftPool);
    const int units = UnitTableEnd();
    int location = 0;
    for (int i = 0; i < count; ++i) {
        const int id = sel.ids[i];
        s.selectedIds[i] = id;
        s.selectedUnits[i] = UnitAt(id);
        s.selectedCount = i + 1;
        if (!IsUnitId(id)) {
            location = 0;
            continue;
        }
        // Overwritten on each pass, so the last selected entry decides which port value is saved;
        // an entry that is no unit resets it to 0.
        location = GetLocationAtHex(gUnits[id].x, gUnits[id].y);
        if (GetUnitStackWeight(id, true, true) > 0) {
            for (int other = 0; other < units; ++other) {
                if (gUnits[other].hhq != id) continue;
                s.attachedMark[other] = other;
                s.attached[other] = gUnits[other];
            }
        }
        if (gUnits[id].hq == kHqAirBase) {
            for (int g = 1; g < kMaxAirGroups; ++g) {
                if (gAirGroups[g].base != id) continue;
                s.airGroupMark[g] = g;
                s.airGroups[g] = gAirGroups[g];
            }
        }
    }
    s.location = location;
    s.portValue = IsCityId(location) ? gCities.city[location].portValue : 0;
}

bool RestoreMoveUndoSnapshot() {
    MoveUndoSnapshot_s& s = gMoveUndo;
    if (!s.available) return false;
    // This also returns the rail, sea and amphibious capacity spent since the snapshot, as those
    // counters are part of the game state.
    gGameState = s.state;
    std::memcpy(gElemPool, s.elemPool, sizeof s.elemPool);
    std::memcpy(gAircraftPool, s.aircraftPool, sizeof s.aircraftPool);
    // Starts at 1 because a cleared mark of 0 would match index 0.
    for (int id = 1; id < kMaxUnits; ++id)
        if (s.attachedMark[id] == id) gUnits[id] = s.attached[id];
    for (int i = 0; i < std::clamp<int>(s.selectedCount, 0, kUnitListMax); ++i)
        if (IsUnitId(s.selectedIds[i])) gUnits[s.selectedIds[i]] = s.selectedUnits[i];
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (s.airGroupMark[g] == g) gAirGroups[g] = s.airGroups[g];
    if (IsCityId(s.location)) gCities.city[s.location].portValue = s.portValue;
    s.available = 0;
    NoteUnitPositionChange();
    // The copied units bring back old coordinates and old next values, so the chains must be built
    // again from the whole table.
    RebuildUnitHexIndex();
    return true;
}
