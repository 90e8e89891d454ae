#pragma once
// The computer opponent's construction units: counted per HQ, shared out
// among the AI HQ slots by the supply state of their sectors, and brought
// to the HQs that need them.

// Units attached to the HQ whose HQ level is Construction.
int CountConstructionUnitsOf(int hq);
// A unit of the side on move in the hex is a Construction HQ.
bool HexHasConstructionUnit(int x, int y);
// Over the side's units on the map whose ground HQ is the slot's HQ: their
// supply state when 1 or more; 100 for one out of supply on a hex the supply
// grid did not reach.
int SumSlotSupplyState(int slot, int side);
// Gives each slot in need, the neediest first, one construction unit from
// an HQ with more than one or from a slot already served.
void AssignConstructionUnitsToSlots(int side);
// A Soviet HQ takes the engineer and construction units that follow it in
// the unit table (ids hq + 1 .. hq + 5).
void AttachFollowingEngineerUnits(int hq);
// From 1942 the arrived construction unit nearest the enemy goes to the
// usable slot whose base has the largest supply-grid value.
void AttachFrontConstructionUnit();
// The construction units of the side repair rail along their tracks.
void RunConstructionUnits(int side);
