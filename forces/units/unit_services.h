#pragma once
// Unit services of the forces that combat and the logistics steps call:
// arrivals, merging one unit into another, raising partisans and
// reorganising divisions.
//
// STAND-INs until partisans and reorganisations are built
// (unit_services_standin.cpp); each says what it does meanwhile.

// Places the unit (taken off its hex first) at a free location of its side
// linked to the main supply net, the nearest to its arrival hex (ax, ay), or
// from its rear map edge inward when that hex is not in the play area; when
// no location is free, at its arrival hex or a free friendly neighbour.
// Mode 2, a reinforcement, files "%s %s arrived at %d,%d (%d men, %d guns,
// %d afv)" (category 7, plus 128 for the side not to move) and, with no hex,
// stays off the map with delay 1 to try again. Mode 1 sends a weak unit to
// the rear to refit without a message and, with no hex, it leaves play
// (delay 1300). With (unit, 1, 1) a returning unit is taken off the map as a
// reinforcement due at the next phase (delay 1). (unit_arrival.cpp)
void ArriveUnit(int unit, int mode, int flag);
// Folds the absorbed unit into the keeping one: morale weighted by ready
// strength, stores and needs added (saturating), the slower movement, the
// elements slot by slot (those without room go to the transit pool, damaged
// ones lost), Hiwis; the absorbed record, its order status and withdrawal
// entry are cleared and the hex chains rebuilt. (forces/organisation)
void AbsorbUnit(int keeping, int absorbed);
// A new Soviet "Partisan Battalion" at or near the hex; 0 when none could be
// formed. Meanwhile: only on the hex itself, with fewer than 3 units there,
// and with an empty first slot that remnants fill.
int RaisePartisanBattalion(int x, int y);
// A weak Soviet division sent off the map to be rebuilt as another type:
// the new unit's id, 0 or less when that is not possible.
// Meanwhile: always 0 (no division is reorganised).
int ReorganizeUnit(int unit);
