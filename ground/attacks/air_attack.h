#pragma once
// One weapon load of one aircraft against one ground unit: elements of the
// unit and of the units held off the map under it are picked by weighted
// chance and destroyed, damaged or disrupted; an HQ may lose its commander,
// a unit at sea may be sunk, and a unit caught by an interdiction is slowed.

// Strength, soft and hard values come from the weapon; the plane's aircraft
// class (fighter-bombers and tactical bombers aim low) sets the mode and the
// first strike's strength. passes draws of the load; plane 0 stands for an
// attack without a plane (it always hits, never aims and never slows). After
// every call gCombatPhase is the air action's.
void ResolveAirAttackOnUnit(int weapon, int passes, int target, int plane, int weaponSlot);

// The battle lists for a strike on one moving unit: no attackers, the unit
// the only defender. The lists' hexes and flags are kept.
void SetupSingleDefenderStrike(int unit);
