#pragma once
// "Units Build Forts": the combat units of a side build forts in the hexes
// they stand in, helped by the support units attached to them and by the
// Engineer and Construction units of up to three HQs above them.

// The step for side (run in the phase of the other side, after side has
// moved). Files the per-level summaries and the supplies consumed.
void UnitsBuildForts(int side);
