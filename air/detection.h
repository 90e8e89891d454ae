#pragma once
// Detection levels of units and locations (0..10): how much the enemy knows.
// Supply, movement, capture, displacement, land combat, the automatic land
// recon and the air strikes all move a level through AdjustDetectionLevel.

// Changes the level of a unit, or of location (id - 8192) for an id of 8192
// or more, by delta and answers the new level. A unit that is not on the map
// keeps its level.
//
// A unit's level moves only where the enemy can learn more of it: units in
// cover stay low unless enemy combat units are near, an air base is always
// open to view, and the reconnaissance mode never lowers a level. A unit
// that drops to 0 may slip back into hiding.
int AdjustDetectionLevel(int id, int delta);
// The name land combat and movement know it by.
inline int ChangeDetectionLevel(int id, int delta) {
    return AdjustDetectionLevel(id, delta);
}

// A neighbour of (x, y) held by the side's enemy (no side effects on control).
bool IsNextToEnemyHeldHex(int x, int y, int side);

// Installs AdjustDetectionLevel into the game state's query hooks.
void InstallAirQueryHooks();
