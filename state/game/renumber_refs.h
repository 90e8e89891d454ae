#pragma once
// Inserting or deleting a record of an id-indexed table in the editor: every
// stored reference to a record behind the position moves with it, then the
// records themselves shift by one slot.
//
// Contract, for both operations (position t, slot count n):
// - References are adjusted first, over the fields ForEachReference visits
//   for the table; then records t..n-2 move up (insert) or t+1..n-1 move
//   down (delete). Units carry their order status and withdrawal bytes.
// - A reference of 0 is "none" and never moves, whatever t is.
// - Insert: a reference at or after t goes up by one; one pushed past the
//   table's end becomes 0 (a factory upgrade "none", 1). Slot t keeps its old
//   record, which the caller clears. Refused (false, nothing changed) while
//   slot n-1 is in use, since its record would be lost.
// - Delete: a reference at or after t goes down by one, so one naming the
//   deleted record t names the record before it (a factory upgrade of t
//   becomes one of t - 1). Slot n-1 is cleared afterwards.
// - A delete that would leave a reference naming nothing is refused (false,
//   nothing changed): references to t while slot t - 1 is 0 ("none") or
//   free (a unit: no formation type), and any delete at slot 0 while
//   record 1, which would become the "none" record, is in use or named.
//   The deleted record's own references do not count.
// - Locations also move unit superiors of 8192 and more (location + 8192),
//   units' supply dump locations, the victory locations and the computer
//   opponent's objectives and slot targets, then relink the hexes'
//   locations; a reference to a deleted location becomes 0, and no
//   location delete is refused. Units also move the computer opponent's
//   command HQ slots (a slot of the deleted HQ becomes 0), then rebuild the
//   hex index of the units.
// - An unknown table type, or t or n outside the table, changes nothing and
//   answers false.
#include <cstdint>

enum RenumberTable_e : int {
    kRenumberDevices = 2,
    kRenumberAircraft = 3,
    kRenumberElements = 4,
    kRenumberUnits = 5,
    kRenumberObTypes = 6,
    kRenumberAirGroups = 8,
    kRenumberLocations = 9,
    kRenumberLeaders = 10,
};

// The slot count the editor tabs pass for a table type; 0 for other types.
int RenumberSlotCount(int tableType);

bool RenumberRefsForInsert(int tableType, int position, int slotCount);
bool RenumberRefsForDelete(int tableType, int position, int slotCount);
// The delete at position would be refused because references would name
// nothing (false too for a call outside the table).
bool IsDeleteLosingReferences(int tableType, int position, int slotCount);

// How a reference field follows a moved record.
enum class RefRule_e : uint8_t {
    Plain,     // the record's id
    Strict,    // a factory upgrade: the id + 1, 0 "use upgrade", 1 "none"
    Magnitude, // an aircraft factory: minus the aircraft type; positive values are elements
};

// One reference field of a record that names records of a table.
struct RefField_s {
    const char* owner; // the table holding the field
    const char* field; // its column key
    RefRule_e rule;
};
// The reference fields renumbered for a table type, in the order they are
// adjusted (the import and export of tables read the same list). Answers the
// count and fills up to max rows.
int ListReferenceFields(int tableType, RefField_s* out, int max);

// The record slot of the table holds data (units: or their order status or
// withdrawal byte).
bool IsRenumberSlotInUse(int tableType, int slot);
// Fills the record slot with zeros (units: both per-unit bytes too); a slot
// outside the table changes nothing.
void ClearRenumberSlot(int tableType, int slot);
