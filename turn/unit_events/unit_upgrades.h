#pragma once
// Units changing their formation type as the war goes on, with the renames
// that follow: upgrades by date, the elite divisions' numbered names and
// the Soviet militia divisions' numbers.

// Logistics step "Upgrade Units TOE(OB)": from turn 1 and 1 July 1941 on,
// every unit of the side on the map, arrived, not routed and in supply
// (a support unit off the map by its holder) tries its type's upgrade; the
// parts of a broken-down division follow it.
void UpgradeUnitTypes(int side);

// The unit changes its formation type: newType 1 or more names the type,
// 0 or less takes its type's upgrade (automatic: a non-HQ changes on 21
// rolls in 100), -9 turns a Military District into a Front. A unit that
// does not keep its number and clashes by name, or changes kind, is
// renumbered. keepMessage files the messages held back (category 137).
// True when the type changed.
bool UpgradeUnitType(int unit, int newType, bool keepMessage);
constexpr int kMilitaryDistrictToFront = -9;

// The four elite divisions take their numbered names.
void RenameSsDivision(int unit);

// Logistics step "Rename Militia Units": from 26 September 1941 every
// "PM Rifle Division" takes the first free number.
void RenameMilitiaUnits();
