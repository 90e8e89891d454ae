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
