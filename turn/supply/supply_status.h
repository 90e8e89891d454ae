#pragma once
// Two questions about a unit's or a hex's supply that land combat, the
// leader checks and the element helpers ask before the supply network's
// own files exist; they read only the supply grid of the last flood.

// The unit is marked out of supply (Unit_s::inSupply 0) and the supply grid
// at the hex where it stands (GetUnitHexX/Y) is below 1 or above 100,999.
// False for an id outside the unit table.
bool IsUnitIsolated(int unitId);

// How well the Axis logistics reach a hex, in percent 33..100: 100 in the
// northern rows (y up to 11); otherwise a base that grows with the months of
// the war from 1942 on, divided by the weather of the hex's zone (1 clear,
// 2 mud or snow, 3 blizzard), plus (y - 69) / 2 - x + 65 and the Axis
// Logistics Level, held to 33..100.
int GetHexLogisticsEfficiency(int x, int y);
