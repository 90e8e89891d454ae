#pragma once
// Small measures the computer opponent's planners choose hexes, locations and
// units by: force ratios around a hex, threat and rail scores, the hexes and
// locations worth holding or reaching, the enemy units at the ends of a row
// band, and the readiness of an HQ's group. Apart from IsHqGroupReady (which
// re-attaches units) and GetReserveReactionValue (which rolls command
// checks) they only read.
//
// Hexes come back packed (PackHex, ground/routes/hex_searches.h): x in the
// low half, 0 for none unless stated otherwise. "The side to move" is
// GameState_s::playerSide; "held by" a side means HexControl_s::owner (or
// City_s::player for a location).
#include <cstdint>

#include "ai/values/force_values.h" // GetHexDefenseValue

// Own attack values over the enemy's in the square of half-width r around
// the hex, in percent (own: side to move). An enemy total of 0 or less
// counts as 1; a negative r gives 0.
int GetLocalForceRatio(int x, int y, int r);
// 100 x the side to move's strength-map value / (the other side's + 1).
int GetStrengthMapRatio(int x, int y);
// Six rays of up to count hexes score the first hex held by the other side
// of side and its ready motorized combat units; halved unless 4 rays hit.
int RateEnemyMobileThreat(int x, int y, int count, int side);
// 0 on a damaged rail hex; else the weighted directions of the side's rail.
int RateRailLinks(int x, int y, int side);
// Over the neighbours held by side: the side to move's combat units + 3.
int CountUnitsAroundHex(int x, int y, int side);
// 0 in a hex of more than 2 units of the side to move; else 2 per non-HQ
// unit of hq in the hex and 1 per unit of hq in neighbours of hq's side.
int CountHqUnitsAtHex(int x, int y, int hq);
// The hex held by B's side nearest B, from the smallest square around A
// that holds one; PackHex(-1, -1) when B's side holds no hex of the map.
uint64_t FindNearestHexOfUnitSide(int unitA, int unitB);
// A marked (mark 1), nearly empty hex of the side in rings 1..4; 0 none.
uint64_t FindFreeLineHexNear(int x, int y, int side);
// The other side's unit in rows lo..hi furthest east / west (first of
// equal); 0 none.
int FindEasternmostEnemyInBand(int lo, int hi);
int FindWesternmostEnemyInBand(int lo, int hi);
bool ShouldUnitHoldHex(int unit, int range);
// The side's threatened location worth defending most, 0 none. (hx, hy) is
// a reference hex that matters when rail is short (hx 0: none).
int ChooseDefenceLocation(int side, int hx, int hy);
// The same by asking the nearest-enemy distance afresh for every location:
// the plain computation ChooseDefenceLocation must match.
int ChooseDefenceLocationPlain(int side, int hx, int hy);
int FindBestSuppliedLocationNearSlot(int side, int slot);
int FindNearestLinkedLocation(int unit);
// Units of the side to move whose full name holds "Rifle Brigade".
int FindRifleBrigadeInHex(int x, int y);
int CountRifleBrigadesInHex(int x, int y);
int FindNearestUnitWithSupplyFlag(int x, int y, int side);
// Mobile HQs send their foot units elsewhere first; then yes unless a unit
// of the group stands more than 4 hexes away. With clear set and every unit
// above 19 MP the group's work flags are cleared.
bool IsHqGroupReady(int hq, bool clear);
// The cover rating of a hex: the same measure as GetHexDefenseValue.
inline int ComputeHexDefenceRating(int x, int y) {
    return GetHexDefenseValue(x, y);
}
int SumEnemyCombatValueInHex(int x, int y);
int CountActiveEnemiesNextToUnit(int unit);
int CountEmptyMainLineHexes(int x, int y);
int FindGarrisonLocation(int side, int hx, int hy, bool needsNoAdjacentStack);
bool IsMarshAreaHex(int x, int y);
bool IsNorthStripTargetForUnit(int unit, int x, int y);
// Along the unit's path from (fx, fy) to (tx, ty), counting steps from the
// start at 1: from step k on, the first hex with no enemy control next to
// it; the destination when every later step has. 0 without a path.
uint64_t FirstPathStepClearOfEnemy(int tx, int ty, int fx, int fy, int unit, int k);
// Soviet units and locations the early-war line and attack passes leave
// alone (id a unit, or a location + 8192).
bool IsInSovietEarlyHoldZone(int id);
// The attack values of the side's reserve units (order status 6) that would
// join a battle at the hex: within 2 (1 for a hasty attack), within 3 of an
// urban hex, or closer than cur / (F x command check), F 8, 6 or 4 by the
// hex's ground condition. Also known to the attack planners as
// SumReserveValueNear: one function.
int GetReserveReactionValue(int x, int y, int side);
inline int SumReserveValueNear(int x, int y, int side) {
    return GetReserveReactionValue(x, y, side);
}
