#pragma once
// Garrisons of the side's locations and the release of static units.

void ReactivateStaticUnits(int side);
void GarrisonSideLocations(int side);
