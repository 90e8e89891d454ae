#pragma once
// What moving costs a ground unit beyond its movement points: the end of a
// strategic move, the HQ's re-planning of the vehicles its stocks need, fuel
// (drawn from the dumps of the HQ chain when the unit runs short), element
// fatigue and breakdowns; in the logistics phase the vehicles worn out in
// proportion to the points spent; and the allowance its vehicles and fuel
// allow.

// Charges the wear of mp movement points. False when a unit on rail or sea
// transport has too little strategic movement left (below 15) or, once
// unloaded, too few movement points; the caller then stops. With
// withAttached the units attached off the map to this unit wear the same
// (ApplyUnitMoveWear). Unit_s::cur is left to the caller. Drawing on an HQ's
// stocks makes the move irreversible.
bool SpendUnitMove(int unit, int mp, bool withAttached);
// The wear of an attached off-map unit (or a support unit joining a battle):
// its HQ's remaining points and supply state stand for its own.
void ApplyUnitMoveWear(int unit, int mp);

// An HQ of levels 1 to 4 re-plans the vehicles its supply (slot 1) and fuel
// (slot 2) stocks need while it moves; a pool too short unloads them.
void AdjustHqTrucks(int hq, int mp);
// Tons (rounded up from pounds) of fuel, else supplies, from the Fuel Dump
// and Supply Dump slots of the unit's HQ chain (at most five HQs), each draw
// all or nothing per slot and paid with free vehicles (GameState_s::
// poolVehicles).
void DrawStocksFromHqDumps(int unit, int supplyLbs, int fuelLbs);
// The nearest placed, linked location of the unit's side (the first found
// on a tie); 0 when none.
int FindNearestLinkedCity(int unit);
// A type's reliability value, raised for its first six months in service.
int GetAgedElementValue(int elemType);

// The unit's vehicles worn out by the points it spent this turn (at most a
// fifth of them); the counts are added to lost and damaged.
void UnitTruckAttrition(int unit, int& lost, int& damaged);
// (ApplyUnitTruckAttrition, truck_pools.h, books them for a side.)

// The movement allowance that the unit's vehicles and fuel allow: a
// motorised unit short of vehicles gets 16 + 34 x vehicles / need (rounded
// up), and no more than its fuel pays for.
int GetUnitMaxMovePoints(int unit);

// Units on the map whose movement class changed (their elements' vehicles)
// take the new class, and so do the units attached to them off the map.
void UpdateUnitMovementClasses();
// Every unit with a formation type, on the map or off it: motorized as its
// type and elements say. The editor's command, and the logistics phase's
// clean-up after temporary motorization.
void RefreshAllMovementClasses();
void UpdateAttachedUnitsMovementClass(int hq);
