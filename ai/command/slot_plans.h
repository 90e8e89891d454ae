#pragma once
// The objectives of the computer opponent's HQ slots: each slot keeps ten
// locations of its fixed list (entry 0 the current objective), refilled as
// the war moves along the list, a target and base with the front position
// between them, and the locations marked with the slot that holds them.

// Keeps the slot's ten objectives in step with the war; only for the side
// on move.
void UpdateAiSlotObjectives(int side, int slot);
// The slot's target (the last enemy-held, supply-linked objective) and base
// (the last own one) with the front position on the route between them;
// answers the route's hexes plus 1, 0 when no route was found.
int ComputeSlotRoute(int side, int slot);
// The objective the slot of the side on move goes for; 0 for none.
int ChooseSlotObjective(int ignored, int slot);
// The own location the slot starts from (the one before location in the
// objectives, else the last own one before the first enemy one); sets the
// slot's base hex. 0 for none.
int ChooseSlotBase(int location, int slot);
// Marks every location of slots 1 .. 19 that the side holds with its slot
// (City_s::prim): its fixed list first, then its objectives.
void MarkSlotLocations(int side);
