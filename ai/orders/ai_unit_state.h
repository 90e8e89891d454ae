#pragma once
// Small steps that change a unit's state for the computer opponent: the
// movement-point charge of its moves, static and reactivated units, the
// order status, the release of a slot's units, and the free script entry.

// Charges the unit for an AI move to (x, y); answers its movement-point
// percentage left.
int ChargeAiMoveCost(int unit, int x, int y);
void TryMakeUnitStatic(int unit);
void TryReactivateUnit(int unit);
// A static unit of the side on move keeps its status; a reserve order for a
// unit of morale below 53 gives refit.
void SetAiUnitStatus(int unit, int status);
// The ready combat units under the slot's HQ (or hq when slot is 0) lose
// their frozen turns below 3, their detection and their order status.
void ReleaseSlotUnits(int slot, int hq);
// gScriptRecCount becomes the first AI script entry (from 1) whose turn and
// target x are both 0 or less; -1 when every entry is used.
void FindFreeAiScriptSlot();
