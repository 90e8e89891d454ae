#pragma once
// Changing a unit's HQ: the admin cost of the change, which every order that
// moves a unit between HQs charges, the automatic attachment to the nearest
// fitting HQ (the map's 'g' order) and the route test of the HQ panels.

// An HQ change cost that means the change is not allowed. Never paid: a
// caller treats it as a refusal.
constexpr int kHqChangeNotAllowed = 999999;

// A unit whose HQ build-up mark is set now (Unit_s::buildUp) or was left by
// the last supply phase (UnitAux_s::hqBuildUpUsed).
bool HasHqBuildupMark(int unit);

// Admin points of attaching the unit to newHq; newHq 0 (or any value outside
// 1..8191) estimates the change without a target. kHqChangeNotAllowed for a
// Rumanian and a Hungarian, and for a High Command or Army Group HQ.
int GetHqChangeAdminCost(int unit, int newHq);

// Attaches the unit to the nearest HQ that may take it and pays the change.
// Nothing for a unit of a build-up, a High Command or a German Air Base
// whose guards value is not 5.
void AssignUnitToHq(int unit);

// The 'g' order on the flagged units of GameState_s::selection.
void ReassignSelectedUnitsHq();

// A route exists from unitA's hex to unitB's (hexes of HQs or locations for
// units off the map) for a motorized corps HQ of A's side within maxMp.
bool CanUnitReachUnit(int maxMp, int unitA, int unitB);
