/*
 * Holds the shared state of the map's side panels, tips and pop-up menu as plain globals, with one
 * query and one reset over the panel part. Both functions name their flags by hand, so a new panel
 * flag must be entered in each where it applies. Scroll, tip, pop-up and filter values are outside
 * the reset.
 */
#include "shell/map/panel_flags.h"

#include <initializer_list>

int32_t gUiSelectedUnit = 0;
int32_t gUiSelectedLeader = 0;
uint8_t gUiUnitToeOpen = 0, gUiCityOpen = 0, gUiToeOpen = 0, gUiBuildUnitOpen = 0, gUiLeaderOpen = 0,
        gUiElementOpen = 0, gUiAirUnitOpen = 0, gUiNewHqOpen = 0, gUiReserveAirOpen = 0,
        gUiSupportUnitsOpen = 0, gUiLeaderPickOpen = 0;
uint8_t gUiAirMissionState = 0;
int32_t gUiStrategicTargetSlot = -1;
uint8_t gUiReturnToHq = 0;
int32_t gUiSelHexX = 0, gUiSelHexY = 0;
std::u16string gUiTipText1, gUiTipText2;
int32_t gUiSelectedCity = 0, gUiToeObType = 0, gUiUnitToeSlot = 0;
uint8_t gUiPanelScrollable = 0;
int32_t gUiPanelScroll = 0;
int32_t gUiHexIconsX = 0, gUiHexIconsY = 0;
int32_t gUiPopupMode = 0;
int32_t gUiPopupRect[4] = {};
uint8_t gUiPlaneFilter[kPlaneFilterFlags] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

bool IsMapPanelOpen() {
    return gUiSelectedUnit != 0 || gUiCityOpen || gUiAirUnitOpen || gUiElementOpen || gUiToeOpen ||
           gUiBuildUnitOpen || gUiReturnToHq || gUiLeaderOpen || gUiNewHqOpen || gUiLeaderPickOpen ||
           gUiSupportUnitsOpen || gUiAirMissionState == 1;
}

void ClearMapPanelFlags() {
    gUiSelectedUnit = 0;
    // The list holds uint8_t addresses, so the int32_t selected unit is cleared on its own above.
    for (uint8_t* flag : {&gUiUnitToeOpen, &gUiCityOpen, &gUiToeOpen, &gUiBuildUnitOpen, &gUiLeaderOpen,
                          &gUiElementOpen, &gUiAirUnitOpen, &gUiAirMissionState, &gUiNewHqOpen,
                          &gUiReserveAirOpen, &gUiSupportUnitsOpen, &gUiLeaderPickOpen})
        *flag = 0;
}
