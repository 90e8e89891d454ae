#pragma once
// The fixed objective lists of the computer opponent's HQ slots: for each
// side 30 lists (one per slot) of at most 90 location ids, ordered from the
// slot's start area toward its final objectives and ended by the first
// value of 0 or less. The Axis lists fill slots 1 .. 23 and the Soviet lists
// slots 1 .. 16; the other slots have empty lists. The scenario generators
// place a location at every id the list of one of their slot HQs names.
#include <cstdint>

constexpr int kSlotObjectiveListMax = 90;
constexpr int kObjectiveSlots = 30;

// The list of a side's slot; an empty list (its first value 0) for a side
// other than 1 and 2 or a slot outside 0 .. 29.
const int32_t* GetSlotObjectiveList(int side, int slot);
// Its entries before the first value of 0 or less.
int SlotObjectiveListLength(int side, int slot);
