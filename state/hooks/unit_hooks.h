#pragma once
// The moment a unit record leaves play (its record freed or erased, the unit
// destroyed or taken out of play): the layers above that keep unit ids in
// tables of their own (the computer opponent's line, flags and candidates)
// forget it there, so that a freed id taken again by a new unit is not read
// as the old one. The owner installs its function at start-up
// (InstallAiStartServices); null: nothing is told.
using UnitLeavesPlayHook = void (*)(int unit);
extern UnitLeavesPlayHook gUnitLeavesPlayHook;

// Front function, called by every rule that frees or removes a unit.
void NoteUnitLeavesPlay(int unit);
