#pragma once
// What the arrival, withdrawal and upgrade steps share: the event category
// of a message about a unit or side, and the ways a unit record leaves the
// map or the table.

// A message about a unit (or of a side) other than the side to move is held
// back (bit 7 of the category).
int UnitEventCategory(int unit, int category);
int SideEventCategory(int side, int category);

// A delay of 1201 to 1297 marks a record to be erased.
bool IsErasedDelay(int delay);
constexpr int kDelayOutOfPlay = 1300;

// The unit's Unit_s and UnitAux_s records are zeroed and its order status
// and withdrawal turn cleared; a unit still standing on the map leaves its
// hex's chain first.
void EraseUnitRecord(int unit);
// The unit leaves its hex's chain and stands off the map (x, y 0).
void TakeUnitOffMap(int unit);
// The unit leaves play for good: off the map, no superior, delay 1300.
void RemoveUnitFromPlay(int unit);
