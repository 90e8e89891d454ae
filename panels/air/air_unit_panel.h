#pragma once
// The air unit panel beside the map (gUiAirUnitOpen, the group in
// gUiSelectedAirGroup): the group, its base, its pilots' experience and
// morale, its plane counts, its aircraft type's performance and weapons, and
// its orders: the national reserve, disbanding, night missions, fighter or
// bomber missions for fighter-bombers, replacements, the aircraft change
// mode and, in manual mode, the aircraft types it may change to.
#include <cstdint>

struct AirGroup_s;

// The panel's buttons.
inline constexpr int kAirPanelIdExit = 2, kAirPanelIdNight = 5, kAirPanelIdTypeMissions = 6,
                     kAirPanelIdReserve = 11, kAirPanelIdDisband = 12, kAirPanelIdChangeMode = 13,
                     kAirPanelIdReplacements = 14, kAirPanelIdPilots = 15, kAirPanelIdEdit = 600,
                     kAirPanelIdOpenChange = 1000;
// A type of the change list: 10000 + the aircraft type.
inline constexpr int kSwapPlaneTypeIdBase = 10000;

// The group the panel shows: gUiSelectedAirGroup while it holds planes of a
// type, else nullptr.
AirGroup_s* ShownAirGroup();

// Adds the panel for gUiSelectedAirGroup to the map screen being built.
void DrawAirUnitDetailPanel(int window);

// The orders.
void OnPlaceGroupInReserve(int id);
void OnDisbandAirGroup(int id);
void OnToggleTypeMissions(int id);
void OnToggleNightMissions(int id);
void OnToggleAircraftChangeMode(int id);
void OnCycleReplacements(int id);
// Changes the group's aircraft to type id - 10000, after the refusals and
// the question.
void OnSwapPlaneType(int id);
void OnShowGroupPilots(int id);
void OnEditAirGroup(int id);
void OnOpenChangeAircraft(int id);

// Installs the panel into the map and the change aircraft screen 'm'.
void InstallAirUnitPanel();
