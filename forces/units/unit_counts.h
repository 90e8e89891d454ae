#pragma once
// What a unit fields, as the panels show it and the rules read it: its men,
// guns and armoured vehicles, and the high command a nation's units serve.

// Men of the unit's ready and damaged elements; with attached, also of the
// units held off the map under it.
int CountUnitMen(int unitId, bool withAttached);
// Guns: ready and damaged elements of classes 2 (towed guns) and 8 (SP
// artillery); likewise with attached units.
int CountUnitGuns(int unitId, bool withAttached);
// Armoured vehicles: ready and damaged elements of classes 3, 7 and 9;
// likewise with attached units.
int CountUnitAfvs(int unitId, bool withAttached);

// The nation's High Command HQ by its fixed name ("O.K.H." for Germany and
// for Slovakia when it has none of its own, "STAVKA" for the Soviet Union,
// and the allies' own); else the first High Command (level 1) HQ on the map
// of the nation, else of the nation's side; 0 when there is none.
int FindHighCommandHq(int nation);
// The same search with one unit left out (a unit leaving play is never
// chosen): 0 when nothing else is found.
int FindHighCommandHqExcept(int nation, int excludedUnit);
// The fixed name of a nation's High Command; null for a nation without one.
const char* HighCommandName(int nation);
