#pragma once
// How strong each ground unit is in the computer opponent's eyes: an
// estimate of its attack or defence from its elements, their experience,
// morale and fatigue, its leaders, the ground, the first Russian winter,
// supply and isolation; the side totals built from it; and a worn-out test.
#include <cstdint>

// The estimate of one unit. The computer opponent asks with displayMode
// false; the unit panel with displayMode true and forSideTotal false.
// forSideTotal leaves out the penalties that only weigh an attack being
// planned this turn. 0 for an HQ, a routed or weak unit, and a unit held off
// the map by a routed one. Changes nothing (the average experience of a unit
// whose elements have none may roll it, as everywhere; display mode never
// rolls).
int32_t ComputeUnitCombatValue(int unit, bool asDefender, bool forSideTotal, bool displayMode);
// The same estimate worked out step by step afresh, each leader chance and
// name test asked where it is used: the form the faster one is checked
// against.
int32_t ComputeUnitCombatValuePlain(int unit, bool asDefender, bool forSideTotal, bool displayMode);
// The force totals (ai/values/force_values.h) in their plain form: each of a unit's
// three values asked of ComputeUnitCombatValuePlain.
void SetPlainForceTotals(bool plain);
// Drops the element sums and strengths the force totals keep per unit from
// one run to the next: the next run works every unit's out again (as after
// a load).
void ForgetKeptForceTotals();

// The base value of count elements of a type for the computer opponent:
// guns and rockets (classes 2 and 8) count double while the unit holds more
// ammunition than it needs and half while it holds under three quarters.
int64_t GetArtilleryElementValue(int elemType, int count, bool ownSide, bool closeTerrain, bool forSideTotal,
                                 int32_t ammoNeed, int32_t ammoHeld);

// Whether the unit is worn out: more damaged elements than elements, or an
// average fatigue above its morale. Never on turns 0 and 1 or before the
// computer turn's second pass.
bool IsUnitWornOut(int unit);

// The side on move's total against the other side's (from record 0 of the
// value table; + 1 keeps an empty side from dividing by zero).
int32_t GetSideForceRatio();
