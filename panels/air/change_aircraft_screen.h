#pragma once
// The change aircraft screen 'm': a larger pop-up over the map for the air
// group of the air unit panel (gUiSelectedAirGroup), listing its own type
// and the types it may change to with their pool, air group and factory
// figures; a type picked from the list may be compared with the group's
// and, with stock enough in the pool, taken.
#include <cstdint>

// The type picked on the screen; 0 none.
extern int32_t gUiChangeAircraftPick;

inline constexpr int kChangeIdExit = 1, kChangeIdCompare = 10;
inline constexpr int kChangeIdPickBase = 20000, kChangeIdPoolBase = 30000, kChangeIdGroupsBase = 40000,
                     kChangeIdFactoriesBase = 50000;

void BuildChangeAircraftScreen(int window);
void PaintChangeAircraftScreen(int window);

// From the panel's "Manual": the map and its command bar give way to 'm'.
void OpenChangeAircraftScreen();
// Back to the map and its command bar.
void CloseChangeAircraftScreen();

void OnExitChangeAircraft(int id);
void OnPickChangeAircraft(int id);
void OnCompareAircraft(int id);
void OnShowAircraftProduction(int id);
void OnShowAircraftGroups(int id);
void OnShowAircraftFactories(int id);

void InstallChangeAircraftScreen();
