#pragma once
// The Soviet partisans behind the Axis lines (units of formation class 4)
// and the Axis garrisons of the Soviet towns they hold: the logistics steps
// "Check City Garrison", "Recruit Partisans" and "Resolve Partisan
// Attacks". Partisan squads are the element type in slot 0 of a partisan
// unit; slot 1's element count adds to its recruiting.
#include <cstdint>

#include "state/records/game_tables.h"

// One mark per unit id, not saved: a partisan unit formed this phase or
// that absorbed another takes part in no further merge. The driver clears
// it before "Check City Garrison"; recruiting and merging read and set it.
extern uint8_t gPartisanTouched[kMaxUnits];
void ClearPartisanTouched();

// Men the location's garrison needs by the terrain of its hex: City 4000,
// Urban 8000, Heavy Urban 12000; 0 (no requirement) for any other terrain.
int GetGarrisonRequirement(int x, int y);
// The Axis (side 1) men in the location's hex that count as its garrison:
// the men of each unit, twice for Security units, none for a unit loaded on
// transport or one that is neither a combat nor a Security unit.
int CountCityGarrisonMen(int location);
// For the map: the garrison in percent of its requirement (0..999); -1 when
// the hex terrain needs no garrison; -2 when the location cannot breed
// partisans (not Axis-held, not Soviet, or in one of the list regions).
int GetCityPartisanValue(int location);
// Axis-held Soviet towns whose garrison falls short of a draw on their
// requirement recruit partisans: squads for a partisan unit within 3 hexes,
// or (one chance in three) a new battalion. Only while side 1 is played by
// a person.
void CheckCityGarrisons();
// The partisan unit on the map nearest to the hex, within 3 hexes; among
// equally near ones the one with fewest squads (the lower id on a tie);
// 0 when none.
int FindNearestPartisanUnit(int x, int y);
// Builds count squads of slot 0's element type for the Soviet nation into
// slot 0 of the partisan unit; answers the number built.
int AddPartisanSquads(int unit, int count);

// A partisan unit merges with an untouched partisan unit within 2 hexes: a
// unit not ready joins the other, a ready one takes in a unit that is not
// ready. True when a merge happened.
bool JoinNearbyPartisans(int unit);
// Every partisan unit on the map that did not merge: it is attached to
// "STAVKA", displaced when its hex is crowded or Soviet-held, and otherwise
// recruits squads from the countryside, gains morale and experience and may
// raise a new battalion.
void RecruitPartisans();
// Ready partisan units raid the Axis rail lines; the others hide.
void ResolvePartisanAttacks();
// The raids of one partisan unit on the Axis rail lines in growing square
// boxes around its hex (radius 1 to at most 4).
void PartisanAttack(int unit);
