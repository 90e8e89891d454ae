#pragma once
// The unit ids the computer opponent keeps in tables of its own, none of
// them saved: the line's points (sector HQ, the corps or army of the
// stretch, the holders), the per-unit flags and the attack candidates. A
// unit that leaves play is forgotten there at once (the state's hook
// gUnitLeavesPlayHook), so that its id, taken again by a new unit, is not
// read as the old one. Every reader tests a kept id with IsLiveUnitOfSide
// (ai/values/ai_unit_scan.h) as well.

// Clears every kept reference to the unit; nothing for an id outside the
// unit table.
void ForgetAiUnitRefs(int unit);
