#pragma once
// Rail repair. A hex's Hex_s::railDamage runs 0 (whole), 1 (repaired this
// turn by a construction HQ; cleared by its owner's next "Rail Repair" step)
// and 2..100 (damaged, closed to rail moves and rail supply). Damage comes off
// three ways: a construction HQ's order on its own hex, Construction support
// units drawn off their HQs onto damaged hexes behind the front ("Rail
// Repair"), and the work of Engineer and Construction units standing on a
// damaged hex near a railhead ("Move Support Units").

// What GetRailRepairStepCost answers when the HQ cannot repair.
inline constexpr int kNoRailRepair = 9999;
// FindRepairedRailNeighbour's answer for a repair value below 1.
inline constexpr int kNoRepairValue = 999;
// Damage 1: the hex was repaired this turn by a construction HQ.
inline constexpr int kRailRepairedMark = 1;

// The rail work a unit does in a turn: its engineers and labour squads worn by
// fatigue, and while in supply a share of its men; four times as much for a
// fort or a rail troop ("R.A.D.", "O.T."). 0 for an id outside the table.
int GetUnitRailRepairValue(int unitId);
// The rail work of the units attached to an HQ (off the map with it),
// tripled for a construction HQ.
int GetHqRailRepairValue(int hqId);
// Movement points a construction HQ pays to repair the rail of its own hex,
// for the side to move: 1 in the early repair zone, 3 elsewhere; kNoRailRepair
// when the hex has no damaged rail of the side, lies too far off the rail
// grid, or the HQ's value (/ 500) finds no repaired rail neighbour.
int GetRailRepairStepCost(int hqId);

// Before 1 December 1941: the western hexes where rail is repaired faster.
bool IsEarlyRailRepairZone(int x, int y);
// A construction HQ of side (other than the unit moving now) on the map within
// 1 hex, 2 in the early repair zone.
bool IsNearConstructionHq(int x, int y, int side);
// The unit may enter the hex and work there: Finnish units only in rows up to
// 14, other Axis units only from row 15.
bool CanUnitRepairRailAt(int unitId, int x, int y);
// The first direction (0..5) whose neighbour carries whole or just repaired
// rail of the side to move within min(value, 4) x 1000 on the rail grid
// (2000 more in the early zone); -1 when none, kNoRepairValue when value < 1.
int FindRepairedRailNeighbour(int x, int y, int value);

// Draws Construction support units off their HQs onto the damaged hex until
// their work covers its damage; light damage covered may vanish at once (one
// draw on the unit stream of row 0).
void AssignRailRepairUnits(int x, int y, int side);

// The logistics steps.
// Clears the "repaired this turn" mark of the side's hexes.
void ResetRailRepairFlags(int side);
// Support units on the map go back to their HQs, except Engineer and
// Construction units still on damaged rail without a partisan, and HQs.
void ReturnSupportUnitsToHqs(int side);
// Draws construction units onto the side's damaged rail hexes: behind the
// front by rising damage, then the rest not next to the enemy.
void RepairRailHexes(int side);
// Engineer and Construction units on damaged rail next to a railhead take
// their rail work off the damage.
void MoveConstructionUnits(int side);

// The repair order of a construction HQ: when GetRailRepairStepCost fits its
// movement points left, pays it and marks its hex repaired this turn. Answers
// whether the order was carried out.
bool OrderHqRailRepair(int hqId);
