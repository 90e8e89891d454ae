#pragma once
// Services around a unit's table of organisation (TOE) and its elements:
// the TOE upgrade of the formation types as old equipment goes out of
// production, the repair of damaged elements, filling a unit from its TOE
// at set levels, and elements handed to a nation from the pools.

// The new-build levels used when a unit is filled from its TOE: percent of
// the TOE present, experience (and morale), percent of it ready, and the
// random spread in percent.
extern int gNewBuildSize;
extern int gNewBuildExperience;
extern int gNewBuildReady;
extern int gNewBuildVariation;

// One step of each TOE slot's upgrade chain, for the formation types of the
// side's nations (1: all but the Soviet Union, 2: the Soviet Union, any
// other value: all), when the slot's type is out of production, marked for
// automatic update and its upgrade has appeared.
void UpgradeGroundTypesInToe(int side);

// Rebuilds the unit's slots from its TOE at the new-build levels; fromPool:
// the elements come out of the nation's pools.
void FillUnitFromToe(int unit, bool fromPool);
// FillUnitFromToe at the given levels (restored afterwards); a morale not 0
// becomes the unit's.
void FillUnitWithLevels(int unit, bool fromPool, int experience, int morale, int size, int ready,
                        int variation);
// Fills one TOE slot (0..31, or -1 for all) with its TOE type, at most
// maxCount elements. Without apply nothing is written; answers the count
// the slot would get (the last slot's for -1). fromPool: never more than
// the nation's pool holds; the pool pays (elements and their men) and the
// slot's previous elements and men go back to it.
int FillToeSlotFromPool(int unit, int slot, int experience, int maxCount, bool apply, bool fromPool);

// The repair of damaged elements of the units of the side that has just
// moved (the other side of the one given).
void RepairUnitElements(int side);
