#pragma once
// What units are worth to fort building: a unit's own construction value,
// the values of the support units attached to it, and the one-off help an HQ
// lends from its Engineer or Construction support units.

// The unit's fort-building value. Each element slot with elements (disabled
// ones count) gives its men: engineer tanks x 10, engineer squads x 5, labour
// squads x 1, any other element a half, or a tenth next to the enemy; worn by
// the slot's fatigue, scaled by its experience and the unit's morale, a tenth
// of it, rounded up at each step. A Fort formation counts four times, a
// Soviet unit twice and any other 3/2; the sum is scaled by the unit's
// supplies against its need (20..100 percent). 0 for an id outside the table.
int GetUnitConstructionValue(int unitId);

// The summed construction values of the units attached to the unit (its
// superior HQ is the unit, they stand off the map with it and are in play).
int SumHqSupportConstructionValue(int unitId);

// The construction value of the first attached Engineer or Construction
// unit of the HQ that has not lent yet this phase (Unit_s::fortBuild below
// 1) and passes its leader's admin check (one that fails is passed over);
// that unit's fortBuild goes up by 1. 0 when none lends.
int UseHqConstructionSupport(int hqId);

// While a scope is open the two functions above find the units attached to
// an HQ in a list built once (by ascending id, as the scan finds them)
// instead of scanning the unit table for each HQ. For steps in which no
// unit changes its superior or its position.
struct AttachedUnitsScope_s {
    AttachedUnitsScope_s();
    ~AttachedUnitsScope_s();
    AttachedUnitsScope_s(const AttachedUnitsScope_s&) = delete;
    AttachedUnitsScope_s& operator=(const AttachedUnitsScope_s&) = delete;

  private:
    bool outer_;
};
