// STAND-IN until air group arrivals are built (see the header).
#include "air/groups/new_air_groups.h"

void FillNewAirGroup(int) {}
