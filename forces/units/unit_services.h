#pragma once
// Unit services of the forces that combat and the logistics steps call:
// arrivals and rebuilding, merging one unit into another, raising partisan
// battalions and reorganising Soviet divisions.

// Free records for new units are taken from ids 1 to this one; the ids
// above are kept for the scratch records.
constexpr int kLastFreeUnitSlot = 8171;
// The first free record (formation type 0 or less) of ids 1..kLastFreeUnitSlot;
// 0 when none.
int FindFreeUnitSlot();

// A reinforcement at its arrival hex (ax, ay): the hex itself when the side
// holds it, no enemy combat unit is within 3 hexes and it holds fewer than
// 3 units, else a neighbour or the second ring (AdjustArrivalHex), else the
// nearest suitable location. The unit arrives ready with "%s %s arrived at
// %d,%d (%d men, %d guns, %d afv)". False, nothing changed, when the hex is
// outside the play area or no place is found.
bool PlaceArrivingUnit(int unit);
// Kind 2: a reinforcement whose delay has run out; kind 1: a unit leaving
// play (withdrawn, refitting or destroyed) that may come back. With "No Unit
// Rebuild", or an arrival hex off the play area, kind 1 parks the unit for
// good (delay 1300); a Soviet division lost before November 1941 is
// reorganised (ReorganizeUnit); otherwise the unit goes to its arrival hex
// or to a linked location of its side (the Soviets from the east edge, the
// Axis from the west). An Axis unit coming back (kind 1, no HQ) is rebuilt:
// a fresh record (its own when the table is full), frozen 6, in refit, and
// with mayConvert a German infantry division from August 1944 may come
// back as Volksgrenadiers. With no place a reinforcement tries again next
// turn (delay 1) and any other unit is parked. Answers the record that now
// holds the unit on the map, 0 when it is not on the map.
int ArriveUnit(int unit, int kind, bool mayConvert);
// Folds the absorbed unit into the keeping one: morale weighted by ready
// strength, stores and needs added (saturating), the slower movement, the
// elements slot by slot (those without room go to the transit pool, damaged
// ones lost), Hiwis; the absorbed record, its order status and withdrawal
// entry are cleared and the hex chains rebuilt. (forces/organisation)
void AbsorbUnit(int keeping, int absorbed);
// A new Soviet "Partisan Battalion" at the partisan hideout near the hex,
// numbered, with one element in its first slot; a partisan unit already at
// the hideout is answered instead. 0 before 23 June 1941, without a hideout,
// type or free record. The hex chains are linked, not rebuilt, so that a
// unit its caller has just taken out of a chain stays out.
int RaisePartisanBattalion(int x, int y);
// A Soviet rifle, motorized or tank division leaves play and a successor
// (a rifle division, or a tank brigade for a tank division) is raised off
// the map under the high command, arriving some weeks later at levels drawn
// from the old unit's. Answers the successor, 0 when the unit does not
// qualify, is not yet arrived or no record is free.
int ReorganizeUnit(int unit);
