#pragma once
// The side panels of the map: one flag each (set while the panel shows),
// the selected unit and the step of an air mission being set up. The panels
// set and clear their own flag; the map click handler clears them all.
#include <cstdint>
#include <string>

extern int32_t gUiSelectedUnit;
// The leader shown by the leader panel.
extern int32_t gUiSelectedLeader;
extern uint8_t gUiUnitToeOpen, gUiCityOpen, gUiToeOpen, gUiBuildUnitOpen, gUiLeaderOpen, gUiElementOpen,
    gUiAirUnitOpen, gUiNewHqOpen, gUiReserveAirOpen, gUiSupportUnitsOpen, gUiLeaderPickOpen;
// 0 none, 1 the group list shows, 2 the target is fixed.
extern uint8_t gUiAirMissionState;
// The factory slot (0-19) of a strategic mission's target location; -1
// while none is chosen. The bomb-city mode starts with none.
extern int32_t gUiStrategicTargetSlot;
// The HQ panel returns to its HQ (set by the panels that lead there).
extern uint8_t gUiReturnToHq;
// The selected hex of the map (0, 0: none).
extern int32_t gUiSelHexX, gUiSelHexY;

// The location shown by the city panel; the formation type of the TOE panel;
// the formation type compared in the unit TOE panel (0: the unit itself).
extern int32_t gUiSelectedCity, gUiToeObType, gUiUnitToeSlot;
// The open panel has a scrolled list, and its first row.
extern uint8_t gUiPanelScrollable;
extern int32_t gUiPanelScroll;
// The hex of the element and aircraft icon box.
extern int32_t gUiHexIconsX, gUiHexIconsY;
// The two texts of the map's tool-tip window.
extern std::u16string gUiTipText1, gUiTipText2;

// The pop-up menu 'f' (panels/screens/popup_menu_screen.h) as its opener
// sets it: the mode (1 plane-type filter, 2 unit menu, 4 pilot roster; any
// other builds nothing) and the box (left, top, right, bottom).
inline constexpr int kPopupPlaneFilter = 1, kPopupUnitMenu = 2, kPopupPilotRoster = 4;
extern int32_t gUiPopupMode;
extern int32_t gUiPopupRect[4];
// Per aircraft class (0-12, two spare): 1 while the map's air group lists
// show groups of the class. The pop-up's filter mode sets it.
inline constexpr int kPlaneFilterFlags = 15;
extern uint8_t gUiPlaneFilter[kPlaneFilterFlags];

// A side panel of the map is open: a unit is selected, or a panel's flag
// is set, or the air mission's group list shows. The reserve air and unit
// TOE panels are reached only with a selected unit and are not asked.
bool IsMapPanelOpen();

// Clears the selected unit and every panel flag.
void ClearMapPanelFlags();
