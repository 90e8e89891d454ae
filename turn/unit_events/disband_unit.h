#pragma once
// Units leaving play: disbanded, withdrawn with their nation, taken by the
// enemy; and the logistics steps that disband Soviet corps HQs and rally
// routed units.
#include <cstdint>

// Where a disbanded unit's equipment goes.
inline constexpr int kDisbandReturn = 0;   // back to the side's pools
inline constexpr int kDisbandLeave = 1;    // leaves the map with the unit
inline constexpr int kDisbandCaptured = 2; // taken by the enemy (capturing != 0)

// Empties the unit's element slots and books where everything goes: in
// return mode the elements and their men go to the nation's transit pool
// (damaged ones are counted destroyed, their men killed); in leave mode (and
// captured mode without capturing) only the dumps and vehicles are touched;
// in captured mode each ready element may be taken by the enemy and all men
// count as captured. Dumps return to the unit's supply-dump location in
// return mode and are lost otherwise. Log lines only with logIt and the
// logistics log on.
void DisbandUnitElements(int unit, bool logIt, int mode, int capturing);

// The unit leaves play for good and its record is freed: its leader is
// free, its subordinates serve their nation's High Command (never the unit
// itself), its air groups go back to the National Reserve, and, unless it is
// withdrawing, its equipment returns to the pools.
void DisbandUnit(int unit);

// Logistics step "Disband Soviet Corps HQ": NKVD border units of 1941 and
// Soviet corps HQs are disbanded by date and chance.
void DisbandSovietCorpsHqs();

// Logistics step "Rally Routed Units": every routed unit of the side that
// has arrived goes through RallyRoutedUnit, in id order.
void RallyRoutedUnits(int side);
// One routed unit recovers, is reorganised, disbanded or destroyed, or
// stays routed.
void RallyRoutedUnit(int unit);
