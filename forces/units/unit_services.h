#pragma once
// Unit services of the forces that combat and the logistics steps call:
// arrivals, merging one unit into another, raising partisans and
// reorganising divisions.
//
// STAND-INs until unit arrivals, merges, partisans and reorganisations are built
// (unit_services_standin.cpp); each says what it does meanwhile.

// Places the unit near its arrival hex (mode 2 a reinforcement, mode 1 a unit
// sent back to refit). Meanwhile: the unit waits off the map with arrival
// delay 1, so that the next arrivals step brings it in.
void ArriveUnit(int unit, int mode, int flag);
// Merges the absorbed unit's elements, stocks, men and experience into the
// keeping unit and frees the absorbed unit's record.
void AbsorbUnit(int keeping, int absorbed);
// A new Soviet "Partisan Battalion" at or near the hex; 0 when none could be
// formed. Meanwhile: only on the hex itself, with fewer than 3 units there,
// and with an empty first slot that remnants fill.
int RaisePartisanBattalion(int x, int y);
// A weak Soviet division sent off the map to be rebuilt as another type:
// the new unit's id, 0 or less when that is not possible.
// Meanwhile: always 0 (no division is reorganised).
int ReorganizeUnit(int unit);
