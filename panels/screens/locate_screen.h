#pragma once
// Screen 'g': the locate pop-up over the map. It finds a hex by its
// coordinates, or a location, a unit or an air group by a part of its name
// (any case), and moves the map there. Opened by the map's 'h' key; Esc or
// its exit image close it and bring the map and its bar back.
#include <cstdint>

#include "shell/map/paint/map_paint_state.h"

// The tab chosen: 0 hex, 1 city, 2 unit, 3 air group (one flag set by a
// click, none before the first).
inline constexpr int kLocateTabs = 4;
inline constexpr int kLocateHex = 0, kLocateCity = 1, kLocateUnit = 2, kLocateGroup = 3;
extern uint8_t gUiLocateTab[kLocateTabs];
// The hex typed on the hex tab (gUiLocateX, gUiLocateY) and the mark of
// "Go to Hex" (gUiLocateHexShown) are the map's: shell/map/paint/map_paint_state.h.
// The last search text of each name tab.
inline constexpr int kLocateTextBytes = 50;
extern char gUiLocateCityText[kLocateTextBytes], gUiLocateUnitText[kLocateTextBytes],
    gUiLocateGroupText[kLocateTextBytes];

// The nationality adjective of a nation code ("German" .. "Soviet"); "" for
// other codes.
const char16_t* NationalityAdjective(int nation);

// What each name tab finds: a unit whose name and formation type name hold
// the text, that has arrived and belongs to the side to move (any side in
// the editor); a location whose name holds it; an air group whose name
// holds it, that is at most in the reserve, at a base on the map that has
// arrived and belongs to the side to move (any side in the editor).
bool LocateUnitQualifies(int unit, const char* text);
bool LocateCityQualifies(int city, const char* text);
bool LocateGroupQualifies(int group, const char* text);
// The first entry of a tab's table that qualifies: a new search from the
// start; a find-next from the entry after current to the end, then from
// the start up to the entry before current. 0 when none does.
int FindLocateMatch(int tab, const char* text, int current, bool next);

void BuildLocateScreen(int window);
void PaintLocateScreen(int window);

// Drops the selected unit, closes 'g' and brings the bar and the map back
// at their places. The map's keys close the pop-up through it.
void CloseLocateScreen();
// 100 + tab: chooses a tab; the other tabs' selections go.
void OnLocateTab(int id);
// 200 the hex prompts; 201-203 a new search of the city, unit, group tab;
// 205-207 their find-next.
void OnLocateSearch(int id);
// 300-303: go to the hex, location, unit or group found.
void OnLocateGoTo(int id);
