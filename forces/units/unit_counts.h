#pragma once
// What a unit fields, as the panels show it and the rules read it: its men,
// guns and armoured vehicles, and the high command a nation's units serve.

// The strength sums that combat, the logistics phase and the panels share.
// Each counts ready plus damaged elements (never disabled ones) of the
// unit's slots whose element type has men; with attached, it adds the same
// sum of every unit held off the map directly under the unit (one level):
// for men those in play (IsUnitOnMap), for guns and armour those that have
// arrived (no arrival delay).
//
// Men: elements times the type's men.
int CountUnitMen(int unitId, bool withAttached);
// A formation type's slot count as a unit holds it: a unit broken down
// (subTo set) leaves a third of each count in each sub-unit and the rest,
// count - 2 x (count / 3), in the unit that subTo names; any other unit, or
// none (0), holds the whole count.
int GetToeCountForUnit(int unitId, int count);
// Men of a formation type's full table of organisation: over its slots with
// an element type and a positive count, count (cut as above for the unit,
// 0 none) x the type's men. 0 for a type outside the table.
int GetObTypeMen(int unitId, int obType);

// The element classes the strength sums count as guns (2 towed guns, 8 SP
// artillery) and as armoured vehicles (3, 7 and 9).
bool IsGunClass(int elementClass);
bool IsAfvClass(int elementClass);
// Guns: elements of classes 2 (towed guns) and 8 (SP artillery).
int CountUnitGuns(int unitId, bool withAttached);
// Armoured vehicles: elements of classes 3, 7 and 9.
int CountUnitAfvs(int unitId, bool withAttached);

// The kinds of planes the panels count by.
inline constexpr int kPlaneKindFighters = 0, kPlaneKindBombers = 1, kPlaneKindRecon = 2,
                     kPlaneKindTransports = 3, kPlaneKindEw = 4;
// The kind of an aircraft class; -1 for a class outside the table.
int AircraftKindOfClass(int aircraftClass);
// Ready, reserve and damaged planes of the unit's side's air groups based at
// the unit that have arrived, whose aircraft are of the kind.
int CountUnitAirGroupPlanes(int unitId, int kind);
