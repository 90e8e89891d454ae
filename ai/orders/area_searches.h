#pragma once
// The computer opponent's area searches and small placement steps: a free
// own hex near a point, a marked hex in a stretch of the front, a hex where
// the enemy is weak between two line points, room in a full hex, garrisons
// for fixed locations. The fixed boxes, hexes and location numbers belong
// to the standard map and scenario. A hex is answered as PackHex
// (ground/routes/hex_searches.h), 0 when nothing qualifies; only the steps
// that say so change the game.
#include <cstdint>

// A location number the computer's rules name: its owner side, 0 for a
// number outside the location table or a location off the map (x 0 or less).
int FixedLocationOwner(int location);
// Its hex (PackHex), 0 for the same cases.
uint64_t FixedLocationHex(int location);

// ---- Fixed areas (hexes the Soviets hold) ----------------------------------------------
uint64_t FindSovietFortHexInNorthBox();
uint64_t FindFreeSovietHexInRow15();
// Rows base + 0, -1, 1, -2, 2 .. -7, 7; columns first .. last in each.
uint64_t FindMarkedSovietHexInBand(int first, int last, int base);
uint64_t FindMarkedSupplySovietHex();
// Rows y, y - 1, y + 1 .. y + 4 over columns x - 5 .. x + 5.
uint64_t FindMarkedSovietHexNear(int x, int y);

// ---- Marks and neighbours ---------------------------------------------------------------
// Marks the side's supplied land neighbours in the play area not marked 1:
// 1 when next to enemy control, else value.
void MarkDefenceNeighbours(int x, int y, int side, int value);
int CountRouteMarkNeighbours(int x, int y);
uint64_t FindOwnNeighbour(int x, int y, int side);
bool IsNextToUnsuppliedEnemyHex(int x, int y, int side);

// ---- Square searches ---------------------------------------------------------------------
uint64_t FindSupplyHexNear(int x, int y);
// 999 when no hex qualifies within 10.
int DistanceToSupplyHex(int x, int y);
uint64_t FindEngineerHexNear(int x, int y, int side, int maxUnits);
// Between the line points pointA and pointB; (x, y) itself when none.
uint64_t FindStrengthGapHex(int x, int y, int pointA, int pointB);

// ---- Units and placement -------------------------------------------------------------------
int FindNearestAttachedUnit(int hq);
// Moves one unit of the side on move out of the hex (HQs and weak units
// first); true when one was moved.
bool MakeRoomInHex(int x, int y);
void RegarrisonSouthernLocations();
void PlaceSovietFixedGarrisons();
