/*
 * Holds the editor tabs' shared state and carries out inserting, deleting and searching of
 * records. Both edits leave the moving of references to the renumbering calls and show a timed
 * message when they refuse. A search reads the shared string and, on a hit, raises the jump flag
 * for the next list build.
 */
#include "editor/editor_state.h"

#include "shell/map/panel_flags.h"
#include "state/messages/popups.h"
#include "state/game/renumber_refs.h"

int32_t& gEditUnit = gUiSelectedUnit;
int32_t gEditAirGroup = 0;
int32_t& gEditLocation = gUiSelectedCity;
int32_t gEditLeader = 0;
int32_t gEditObType = 0;
int32_t gEditElement = 0;
int32_t gEditAircraft = 0;
int32_t gEditDevice = 0;
int32_t gEditSlot = 0;
char gEditorSearch[kEditorSearchBytes] = {};
uint8_t gEditorJumpList = 0;
int16_t gEditorMetricUnits = 0;

bool EditorInsertRecord(int tableType, int slot) {
    if (!RenumberRefsForInsert(tableType, slot, RenumberSlotCount(tableType))) {
        ShowTimedMessage(kTableFullMessage);
        return false;
    }
    // A refused insert has already returned, so only a slot whose references have moved is
    // cleared.
    ClearRenumberSlot(tableType, slot);
    return true;
}

bool EditorDeleteRecord(int tableType, int slot) {
    const int slots = RenumberSlotCount(tableType);
    if (IsDeleteLosingReferences(tableType, slot, slots)) {
        ShowTimedMessage(kRecordStillNamedMessage, slot);
        return false;
    }
    return RenumberRefsForDelete(tableType, slot, slots);
}

int FindNextEditorRecord(int current, int slotCount, EditorSearchText text) {
    if (text == nullptr || slotCount <= 0 || gEditorSearch[0] == 0) return -1;
    char buffer[256];
    auto hit = [&](int slot) {
        return ContainsTextNoCase(text(slot, buffer, int(sizeof buffer)), gEditorSearch);
    };
    // With current 5 and 8 slots the walk is 6, 7, then 0 to 4; slot 5 itself is not tested.
    for (int slot = current + 1; slot < slotCount; ++slot)
        if (hit(slot)) {
            gEditorJumpList = 1;
            return slot;
        }
    for (int slot = 0; slot < current && slot < slotCount; ++slot)
        if (hit(slot)) {
            gEditorJumpList = 1;
            return slot;
        }
    return -1;
}
