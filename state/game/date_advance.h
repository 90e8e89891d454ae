#pragma once
#include "state/queries/calendar.h"

// The weekly date advance and the centring of the map on the front. The
// date arithmetic they use is in the calendar.

// One turn on: turn + 1, the date 4 days on while it is before 25 June 1941,
// else 7. February has 29 days only in 1944. Nothing at the last turn.
void AdvanceTurnDate();

// Centres the map on the weighted middle of the Axis front hexes of the
// play area (through the map-centring hook); nothing when there are none.
// Answers the hex chosen, x 0 when none.
bool FindFrontCentre(int* x, int* y);
void CentreMapOnFront();
