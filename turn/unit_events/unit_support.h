#pragma once
// Support handed down the HQ chain, isolation, the recovery and drops of
// morale, the supplies a unit consumes in a turn and the repair of damaged
// elements: the logistics step "Unit Support" of the side about to move.

// The logistics step "Unit Support".
void ApplyUnitSupport(int side);

// Raises a unit's morale toward the base morale of its nation (at most 99).
void RecoverUnitMorale(int unitId);
// Unit_s::hqSupport of every HQ of the side, corps first: what the units
// under it lack of support, with what its subordinate HQs gathered.
void ComputeHqSupportNeeds(int side);
// Support points handed from each HQ to the HQs and then the units under it,
// within command range and, off the supply net, along a path.
void DistributeHqSupport(int side);
