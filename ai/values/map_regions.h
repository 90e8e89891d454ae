#pragma once
// The computer opponent's knowledge of the campaign: regions it keeps out
// of at given dates, the Caucasus and far-south limits once the tide turns,
// the walks that pull units back from them, and small tests of a hex's
// surroundings. The boxes are map coordinates of the standard map and the
// location numbers slots of the standard scenario. Every test reads the
// side on move; none changes the game except the walks.

// Hexes the computer side on move must not enter or hold. Never a Water
// hex; nothing when flag is below 0.
bool IsAiForbiddenHex(int x, int y, int flag);
// Hexes where the side on move holds back from attacking this date: the far
// north early in 1944, the north in clear or muddy weeks of 1942 and 1943,
// and for the Axis the far east in 1942 and the far south in 1943. Only in
// scenarios of 50 turns or more (apart from the far north).
bool IsAiDateRestrictedHex(int x, int y);
// The westernmost supplied Soviet location lies west of half the easternmost
// supplied Axis one (only on a defensive posture).
bool IsFrontStretched();
// The side not on move holds a supplied location west of x / 2 (only on a
// defensive posture).
bool HasEnemyLocationFarWest(int x, int y);
// The south-eastern limit of the side on move: rows within five of the
// southernmost row in the Caucasus box that it holds, supplies and mans.
bool IsCaucasusLimitHex(int x, int y);
// Walks a unit of the side on move along its path toward (x, y) through
// hexes its side holds, stopping at the first one it does not hold and
// skipping hexes with three units of the side; answers the steps made.
int WalkUnitTowardHex(int unit, int x, int y);
// On a defensive posture every supplied Axis unit deep in the south-east
// walks back toward (110, 102).
void PullBackSouthEastUnits();
// The Axis evacuates the northern pocket once its flank falls; with move
// false only the test.
bool EvacuateNorthernPocket(bool move);

bool IsHexInSouthEastBox(int x, int y);
bool IsLineOrHoldHex(int x, int y);
bool IsSouthernBoxHex(int x, int y);
bool IsNorthernBoxHex(int x, int y);
bool IsNorthBoxSupplyHex(int x, int y);
// A partisan in the hex or in an Axis-held neighbour in the play area.
bool IsPartisanNear(int x, int y);
bool IsFixedGarrisonLocation(int location);
// Enemy combat units in the hex, or in a marked (1) enemy-held neighbour
// that can be reached.
bool IsEnemyAtMarkedHex(int x, int y, int side);
// Fewer than six of the unit's neighbours are hostile; an HQ always passes.
bool IsUnitNotEncircled(int unit);
