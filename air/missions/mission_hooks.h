#pragma once
// What the air missions ask of the map screen: its flight lines and hex
// markers cleared, the view centred on a hex, a redraw. Installed by the
// shell at start-up; each front is a no-op while its hook is unset
// (headless runs and tests).

struct AirMissionMapHooks_s {
    void (*clearLines)() = nullptr;
    void (*clearMarkers)() = nullptr;
    void (*centreOnHex)(int x, int y) = nullptr;
    void (*redraw)() = nullptr;
};
extern AirMissionMapHooks_s gAirMissionMapHooks;

void MissionClearMapLines();
void MissionClearMapMarkers();
void MissionCentreMapOnHex(int x, int y);
void MissionRedrawMap();
