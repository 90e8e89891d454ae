#pragma once
// Detection levels of units and locations (0..10): how much the enemy knows.

// Changes the level of a unit, or of location (id - 8192) for an id of 8192
// or more, by delta and answers the new level. A unit that is not on the map
// keeps its level.
//
// The unit branch is the least form for now: the level moves within 0..10,
// maxDetect is raised to it and a unit seen (level above 0) is no longer
// hidden. The lower caps by terrain, enemy distance, Air Bases and map mode
// come with the air war's detection rules.
int ChangeDetectionLevel(int id, int delta);

// Installs ChangeDetectionLevel into the game state's query hooks.
void InstallAirQueryHooks();
