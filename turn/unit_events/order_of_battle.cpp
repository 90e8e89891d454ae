/*
 * Takes unit records off the map, out of play or out of the table, and picks the event category by
 * the side a message concerns. Erasing and removing both tell the unit hooks first, while the
 * record is still whole, then go through TakeUnitOffMap, and only then overwrite the fields they
 * own.
 */
#include "turn/unit_events/order_of_battle.h"

#include "ground/zoc/zone_control.h"
#include "state/hooks/unit_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"

int UnitEventCategory(int unit, int category) {
    return SideEventCategory(UnitAt(unit).player, category);
}

int SideEventCategory(int side, int category) {
    return side == gGameState.playerSide ? category : category + kEventHeldBack;
}

bool IsErasedDelay(int delay) {
    return delay >= 1201 && delay <= 1297;
}

void TakeUnitOffMap(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    // Kept because the record loses its position below, and the zone of control around the old hex
    // is refreshed last, once the unit is gone.
    const int x = u.x, y = u.y;
    // A unit that keeps its place in the hex chain after leaving the map
    // would still be found there by every stack walk.
    if (x > 0) UnlinkUnitFromHex(unit);
    u.x = 0;
    u.y = 0;
    u.next = 0;
    NoteUnitPositionChange();
    if (IsHexOnRulesMap(x, y)) RefreshZocAround(x, y);
}

void EraseUnitRecord(int unit) {
    if (!IsUnitId(unit)) return;
    NoteUnitLeavesPlay(unit);
    TakeUnitOffMap(unit);
    gUnits[unit] = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[unit] = UnitAux_s{};
    gGameState.unitStatus[unit] = 0;
    gGameState.unitWithdrawal[unit] = 0;
}

void RemoveUnitFromPlay(int unit) {
    if (!IsUnitId(unit)) return;
    NoteUnitLeavesPlay(unit);
    TakeUnitOffMap(unit);
    Unit_s& u = gUnits[unit];
    u.hhq = 0;
    u.delay = kDelayOutOfPlay;
    NoteUnitPositionChange();
}
