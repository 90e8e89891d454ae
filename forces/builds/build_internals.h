#pragma once
// The set-up every new unit of the builds shares.

// Clears the unit's record, report record and order entries and sets it up
// as a new unit of the side, nation and formation type: name " " until it is
// numbered, TOE 100 percent, the nation's base morale (a roll), motorisation
// by type, supply state from the supply grid at the reference hex, the
// element types of its table and no elements; a Soviet "Rocket" or "Heavy
// Tank" unit is Guards. status is its GameState_s::unitStatus.
void SetUpNewUnit(int id, int side, int nation, int obType, int refX, int refY, int status);
// Slot 0 receives one element of its type (from the pools, else made),
// rolled experience and fatigue 5.
void FillFirstSlot(int id);
// Attached to the HQ, marked as changed HQ this turn.
void AttachToHq(int id, int hq);
