#pragma once
// The bases a mission flies from or against, and the planes ready at a base.

int FindNearestOwnBaseWithPlanes(int x, int y, int limit);
int FindNearestEnemyAirBase(int unit);
int FindNearestOtherSideBase(int unit);
int FindNearestOwnBaseForTarget(int target);
int CountReadyPlanesInUnitHex(int unit);
int CountReadyPlanesAtBase(int base);
int RecountBasePlanes(int base);
