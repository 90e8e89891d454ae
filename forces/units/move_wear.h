#pragma once
// What moving costs a ground unit beyond its movement points, and the
// allowance its vehicles and fuel allow.
//
// The least form until the movement wear rules are built: the end of a
// strategic move, the fuel of the move (drawn from the fuel dumps of the HQ
// chain when the unit runs short) and the fatigue of its elements; no
// breakdowns and no re-planning of HQ vehicles yet.

// Charges the wear of mp movement points. False when a unit on rail or sea
// transport has too little strategic movement left (below 15) or, once
// unloaded, too few movement points; the caller then stops. With carry the
// units carried off the map by this unit tire the same. Unit_s::cur is left
// to the caller. Drawing on an HQ's stocks makes the move irreversible.
bool SpendUnitMove(int unit, int mp, bool carry);
// The same wear for the unit alone (a support unit or reserve joining a
// battle): its own fuel and fatigue, none for the units it carries.
void ApplyUnitMoveWear(int unit, int mp);
// The movement allowance that the unit's vehicles and fuel allow: a
// motorised unit short of vehicles gets 16 + 34 x vehicles / need (rounded
// up), and no more than its fuel pays for.
int GetUnitMaxMovePoints(int unit);
