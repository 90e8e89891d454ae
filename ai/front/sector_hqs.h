#pragma once
// The sub-HQs of the computer side's sectors (Axis corps, Soviet armies),
// the units put under them, and the searches and scores around line points
// that the planners use to place HQs and units. Hexes are answered as
// PackHex (ground/routes/hex_searches.h), 0 when none.
#include <cstdint>

// HQs of the level and side that can hold a stretch of a sector: not
// frozen, on the map, arrived, no air HQs, not "Coastal" or "Independent".
int CountSectorSubHqs(int side, int level);
// The sub-HQ nearest (x, y) not yet holding a stretch, under hq when hq is
// set; other nations and "Panzer" HQs weigh more. 0 when none.
int FindNearestSubHqForPoint(int side, int level, int x, int y, int hq);
int FindArmyHqForUnit(int unit, int maxUnits);
int FindSectorSubHq(int unit, int sectorHq, int level);
int SumHqSizePoints(int hq);
int FindBestLeaderHq(int level, int nation);
void AttachStackAndNeighbours(int unit, int hq);
void AssignUnitToSectorHq(int unit, int sectorHq);
bool RelocateUnitFromHex(int x, int y);
int FindSectorHqForUnit(int unit, int level, int hq);
void AttachSovietArmiesByPosition();
void AttachFinnishUnits(int hq);
int PickSouthernRifleCorps(int x, int y);
int FindWeakestUnitInHex(int x, int y);
void FormSovietCorpsInHex(int unit);

uint64_t FindAdvanceHexFrom(int x, int y, int side);
// Line point numbers; -1 when none.
int FindNearestSectorPoint(int x, int y, int hq);
int FindNearestSectorPointForUnit(int unit);
bool IsNextToNeutralTerritory(int x, int y, int side);
int ScorePointForHq(int x, int y, int hq);
uint64_t FindHexForSubHq(int x, int y, int side, int maxUnits, int hq);
int RateHexStackValue(int x, int y, int side, bool withDefence);
