#pragma once
// The map's air mission modes: a right click (or the chosen groups'
// launch, mission state 2) flies an airfield attack, a city bombing, a
// ground attack or a reconnaissance at the hex; a left click picks the side's
// air bases there; the automatic-missions command flies the mode's missions
// for the side to move.

// Step 11: air reconnaissance before the panel column and panel closing.
// True when the click was taken.
bool HandleReconClick(bool right, bool shift, int px, int hx, int hy);
// Step 18a and b for the strike modes. True when the click was taken.
bool HandleAirMissionClick(bool left, bool right, bool shift, int px, int hx, int hy);
// The 'a' key and the command bar's button 213.
void FlyAutoMissions();
// The mission's map lines, markers and view as the missions ask for them.
void InstallAirMissionMapHooks();
