#pragma once
// The unit detail panel beside the map (the map screen's default side panel
// while a unit is selected) and the unit screen 'V', a pop-up variant of the
// same display. The panel shows the unit's counter, name, superiors, leader,
// stocks and needs, its elements and its attached units or air groups, and
// the commands that apply to it (panels/unit/unit_commands.h).
#include <cstdint>
#include <string>
#include <vector>

#include "shell/map/panel_flags.h"

// The HQ list shows the attached support units (else the on-map
// subordinates); a program-wide toggle, not saved.
extern uint8_t gUiShowAttachedSupport;
// First row and row count of the attached list.
extern int32_t gUiAttachedListTop, gUiAttachedListCount;
// The element type of the element panel, the unit of the unit screen (the
// leader of the leader panel is gUiSelectedLeader of the map's panel flags).
extern int32_t gUiSelectedElementType, gUiUnitScreenUnit;

// Link colour of the clickable texts.
inline constexpr uint32_t kUnitPanelLinkColour = 0xFFBBFFFF;

// The element slots a table lists (the first 32 of a combat unit, the first
// 10 of an HQ; occupied only), in the order the table shows them: by element
// class 7, 1, 4, 6, 2, 3, 8, 9, 5, 0, within a class by element type code
// 1-119, then by slot.
std::vector<int> ListUnitElementSlots(int unit);

// The units an attached list shows, grouped by formation type 1-24 in unit
// order. Support units held off the map under a combat unit (or an HQ with
// gUiShowAttachedSupport), else an HQ's on-map subordinates.
std::vector<int> ListAttachedUnits(int unit, bool supportOnly);
// The unit may not change HQ now: it was reassigned this turn, or takes or
// took part in an HQ build-up. Its rows show "*-" in front.
bool IsUnitHqLocked(int unit);

// The unit's name and formation suffix joined by a blank and shortened.
std::u16string UnitLabel(int unit, int limit);
// Adds that text at (x, y).
void DrawUnitNameLabel(int unit, int width, int x, int y);

// Adds the panel for gUiSelectedUnit to the map screen being built.
void DrawUnitDetailPanel(int window);
// Screen 'V'.
void BuildUnitScreen(int window);
void PaintUnitScreen(int window);
void OnExitUnitScreen(int id);
// Opens 'V' for the unit (the click on the panel's counter).
void OpenUnitScreen(int unit);

// The view links.
void OnViewUnit(int id);
void OnViewAirGroup(int id);
void OnViewElement(int id);
void OnViewLeader(int id);
void OnShowUnitToe(int id);

// A link to a side panel whose builder is not installed says so on the
// status line ("...: not available yet") and answers true.
bool MapPanelNotBuilt(void (*builder)(int), const char16_t* what);

// Installs the panel and the unit screen.
void InstallUnitDetailPanel();
