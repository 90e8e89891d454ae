#pragma once
// The map, hex and unit questions that every rule asks of the global tables:
// where a unit stands, how far apart two hexes are, who owns what, what lies
// in a hex and whether a unit is on the map at all. Plain functions over the
// tables; apart from SetUnitSideFromNation and GetLocationAtHex's cache they
// change nothing.
#include <cstdlib>

#include "state/records/game_tables.h"

// ---- Position, distance and line ---------------------------------------------

// Neighbour steps between two hexes (0 for the same hex).
inline int HexDistance(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return 0;
    // Shifted rows: odd rows sit half a hex to the east.
    const int64_t X1 = 2 * int64_t(x1) + (y1 & 1), X2 = 2 * int64_t(x2) + (y2 & 1);
    const int64_t a = std::llabs(int64_t(y2) - y1);
    const int64_t b = std::llabs(X2 - X1);
    const int64_t d = a + (b > a ? (b - a) / 2 : 0);
    return d > 0x7fffffff ? 0x7fffffff : int(d);
}
// From the hex of a unit or location id (GetUnitHexX/Y) to (x, y).
int UnitHexDistance(int id, int x, int y);
int UnitDistance(int idA, int idB);
// The hex at the given step of the straight line from hex 1 to hex 2
// (integer steps truncated toward zero); (0, 0) when the hexes are the same.
HexXY_s HexLinePoint(int x1, int y1, int x2, int y2, int step);
// Smallest distance from the stored hex of a flagged unit of the list to
// (x, y); 999 when no entry is flagged.
int GetStackDistanceToHex(const UnitList_s& list, int x, int y);

// ---- Hex fields ----------------------------------------------------------------
// Out-of-table hexes read as empty.

int GetHexTerrain(int x, int y);
bool IsWaterHex(int x, int y);
int GetUnitHexTerrain(int id);
int GetFirstUnitInHex(int x, int y);
// Inside the scenario's play-area box (maxima exclusive).
bool IsHexInPlayArea(int x, int y);
// The location in the hex, 0 none. Trusts the hex's cache once the game
// runs (turn above 0); before that a missing cache entry is looked up.
int GetLocationAtHex(int x, int y);
// Writes every placed location into its hex's cache (after a load).
void IndexLocationsInHexes();
// The editor's relink after locations moved: clears the location of every
// hex of columns 1-183 and rows 0-139, then links locations 1-1999 (the
// editor's slots, whatever the count) into their hexes.
inline constexpr int kEditorLocationSlots = 2000;
inline constexpr int kEditorMapColumns = 184, kEditorMapRows = 140;
void RelinkCityHexes();

// ---- Sides and visibility -----------------------------------------------------

// 2 for side 1, 1 for every other value.
int GetOtherSide(int side);
// The side a nation code belongs to: 1, 2, or 0 (neutral or unknown).
int NationToSide(int nation);
// 2 when either id is below 1; else 1 for the same side, 0 for different.
int IsSameSide(int idA, int idB);
// 1 when the unit's side is the side to move, else 2.
int GetRelativeSide(int ignored, int unit);
// Writes the side of the unit's nationality into Unit_s::player; 0 when that
// side is the side to move, 1 when it is not.
int SetUnitSideFromNation(int unit);
// Unit_s::player of the first entry whose id is above 0; 0 when none.
int GetStackListSide(const UnitList_s& list);
// True when the side to move may not see the unit's or location's owner's
// hidden things (Fog of War of the watching side).
bool IsHiddenByFogOfWar(int id);

// ---- Unit presence and kind ------------------------------------------------------

bool IsUnitOnMap(int unit);
// Formation class of the unit's formation type (1 Combat, 2 HQ, 3 Support,
// 4 Partisan); 0 without one.
int GetUnitObClass(int unit);
bool IsCombatUnit(int unit);
bool IsSecurityUnit(int unit);
int ClampNonNegative(int n);
// ObType_s::type of the unit's formation type.
int GetUnitObType(int unit);
bool IsPartisanUnit(int unit);
bool IsFortUnit(int unit);

// ---- Searches ----------------------------------------------------------------------

// Nearest on-map unit of another side (in the air-mission map modes only
// enemy Air Bases count); ties broken by one draw on the unit's stream each.
int FindNearestEnemyUnit(int unit);
