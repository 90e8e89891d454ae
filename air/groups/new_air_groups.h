#pragma once
// Air groups joining the war: the planes and pilots an arriving group is
// given.

// Fills an arriving air group with planes and pilots of its aircraft type.
//
// STAND-IN until air group arrivals are built (new_air_groups_standin.cpp):
// the group keeps the planes and pilots it was set up with.
void FillNewAirGroup(int group);
