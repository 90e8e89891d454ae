#pragma once
// "Population Build Forts": locations with population strengthen the forts
// that already stand around them (never starting new ones), nearest the
// enemy first, wearing their manpower as they work.

// May raise the damage of the location's manpower slot by 1: when chance is
// above 0, the damage below 99, E(100) above the damage and then E(100)
// below chance. Answers the slot's damage; 0 when the location has no
// manpower slot (its first factory slot of kind 101).
int WearCityManpower(int locationId, int chance);

// The step for side (run in the phase of the other side). The locations
// search the square of radius pop / 6 (at most 8) around them on the work
// grid (x 1..183, y 0..139), in rings of enemy distance 2 to 25. Each
// supply search uses the scratch unit 8189 placed in the hex being built;
// its record is given back as it was when the step ends.
void PopulationBuildForts(int side);
