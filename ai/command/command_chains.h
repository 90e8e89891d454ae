#pragma once
// Reorganisations of the command chains by date and the Soviet slot
// objectives.

void ReorganizeAxisArmies1942();
void RefreshSovietSlotObjectives();
