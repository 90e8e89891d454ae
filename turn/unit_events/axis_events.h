#pragma once
// Events of the order of battle by date and place: the Axis army groups'
// renames and split, the Finnish units' morale beyond the old border, the
// Axis allied armies joining the command, and the Second Polish Army's
// arrival.

// Step "Rename Axis Armies", in this order, before the armies' renames by
// date.
void ReduceFinnishMoraleBeyondBorder();
void SplitArmyGroupSouth();
void RenameArmyGroupBToSouth();
void RenameArmyGroupAToSouthUkraine();
void RenameArmyGroupSouthToNorthUkraine();

// Step "Activate Axis Armies": between 1 May and 20 June 1942 the
// Hungarian, Italian and (for a computer-controlled Axis) two German armies
// take their command numbers under their army groups.
void ActivateAxisArmies();

// From 1944, unless locations 62 and 272 are both Axis, the Second Polish
// Army and its units are set down near (71, 104).
void ActivateSecondPolishArmy();
