#pragma once
// The side panels of the map: one flag each (set while the panel shows),
// the selected unit and the step of an air mission being set up. The panels
// set and clear their own flag; the map click handler clears them all.
#include <cstdint>

extern int32_t gUiSelectedUnit;
extern uint8_t gUiUnitToeOpen, gUiCityOpen, gUiToeOpen, gUiBuildUnitOpen, gUiLeaderOpen, gUiElementOpen,
    gUiAirUnitOpen, gUiNewHqOpen, gUiReserveAirOpen, gUiSupportUnitsOpen, gUiLeaderPickOpen;
// 0 none, 1 the group list shows, 2 the target is fixed.
extern uint8_t gUiAirMissionState;

// Clears the selected unit and every panel flag.
void ClearMapPanelFlags();
