#pragma once
// The wear of the field on the units of the side about to move: attrition
// next to the enemy and in the first winter, the fatigue of every element
// slot, morale drops, and the breakdown of elements with the repair or loss
// of damaged ones. Draws come from the unit's random stream and, where the
// rules say so, from the engine's plain generator, in a fixed order.

// The logistics step "Add Unit Fatigue" for the side about to move.
void AddUnitFatigue(int side);

// Unit_s::fat := the slot fatigues weighted by ready elements (unchanged when
// the unit holds none).
void UpdateUnitFatigue(int unitId);
// Losses and damage of a unit standing next to the enemy; nothing otherwise.
void ApplyFrontLineAttrition(int unitId);
// Whether the first winter strikes this unit in its hex: not for winter-
// capable, ski and Finnish units, nor for the strongest unit of a location
// hex (in a city only the weakest of three or more suffers).
bool IsExposedToWinter(int unitId);
// Frostbite: fatigue and damaged elements, less behind forts.
void ApplyWinterAttrition(int unitId);

// Morale lost in one drop: 1 in 100, never below 1 (a unit worn down to 0
// would be taken for a fresh record and given 50 again).
int ErodedMorale(int morale);
