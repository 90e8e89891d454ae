#pragma once
// Changes to the make-up of ground units on the map: one unit absorbing
// another, the three parts of a broken-down division merging back, the
// selected unit merging into another of its hex, and divisions and corps
// breaking down into three units. Every operation checks all its conditions
// before its first change: a refusal leaves the tables as they were.
// AbsorbUnit itself is declared with the other unit services
// (forces/units/unit_services.h).

// Adds the supply-phase report counters of a and b to target's; b 0 (or any
// id outside the table) reads as an empty record.
void MergeUnitSupplyRecords(int target, int a, int b);
// Absorbs into the unit, one at a time, every other unit of its hex whose
// full name contains text, stopping at the first such unit that is frozen.
void AbsorbNamedUnitsInHex(int unit, const char* text);
// Merges the three parts of a broken-down unit found in the selected stack;
// anyHq false asks the parts to share the first part's superior HQ.
void MergeUnits(bool anyHq);
// All parts linked to first stand on first's hex: the partners' off-map
// units go to first and both are absorbed into it. partB 0 or less: partA
// only. False, with nothing changed, when a part stands elsewhere.
bool AbsorbMergePartners(int first, int partA, int partB);
// The player's merge of the chosen unit (the one the unit panel shows) into
// another unit of the selected stack; pays 1 admin point, or says "No units
// in this hex may be merged".
void MergeSelectedUnitInHex(int chosen);

// Whether the side can pay for re-attaching the unit's off-map units to its
// superior HQ (the first three are kept, and free, with keepThree).
bool CanPayBreakDownCost(int unit, bool keepThree);
// Re-attaches the unit's off-map units: with keepThree the first stays, the
// second goes to partA and the third to partB; all others go to the unit's
// superior HQ, marked as moved this turn, and are paid for.
void ReattachUnitsOnBreakDown(int unit, int partA, int partB, bool keepThree);
// The first two free unit slots above the unit's id (below 8172): true with
// a < b.
bool FindTwoFreeSlots(int unit, int& a, int& b);
// The parts a and b become copies of the unit (report record, supplies
// split three ways, order and withdrawal entries) and each takes a third of
// every slot's elements and damaged elements; the rest stays with the unit.
void CopyIntoParts(int unit, int a, int b, bool splitHiwis);
// The break-downs; each answers whether it took place and otherwise shows
// "This unit may not be broken down".
bool BreakDownUnit(int unit);
bool BreakDownDivision(int unit);
bool BreakDownMechCorps(int unit);
