#pragma once
// HQ build-up: an HQ and the units near it give up their movement to draw
// supplies and fuel at the next supply phase (Unit_s::buildUp holds the
// movement percent each had). The admin cost grows with the men involved
// and the HQ's supply distance.

// While the computer side moves, a build-up it asks for goes ahead on a
// roll of this or less of 100, and costs nothing.
constexpr int kComputerBuildupRoll = 9;

// The units that join the HQ's build-up: attached to it and standing on the
// map within 5 hexes, no HQ or support unit, not static, without a build-up
// mark and with at least a quarter of their movement left. Writes at most
// `room` ids into out and answers how many.
int ListHqBuildupUnits(int hq, int* out, int room);

// Admin points of the HQ's build-up.
int GetHqBuildupCost(int hq);
// The HQ may start a build-up: an on-map ground HQ of levels 1 to 4 without
// a mark, within supply and rail distance, with a quarter of its movement
// left, the side's vehicle pool at half its need, no command-point excess
// and the admin points for the cost.
bool CanHqBuildUp(int hq);
// The build-up order; nothing unless CanHqBuildUp allows it.
void ApplyHqBuildup(int hq);
