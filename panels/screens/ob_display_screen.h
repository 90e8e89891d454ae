#pragma once
// The order of battle display (screen 'H'): a full-screen information screen
// of the side to move with the tree of its command structure, from the top
// HQs down to the combat units, their support units and air groups, then
// the units attached to its cities; on the right the men, guns, armour and
// planes of seven nations. A click on a unit or a city closes the screen and
// shows it on the map.
#include <cstdint>

// The expand flags of the tree: one per unit id (0 .. 8191) and per location
// (8192 + location id); 8192 itself is the cities section's. All start
// collapsed and live for the program's run.
inline constexpr int kObExpandFlags = 10192;
extern uint8_t gUiObExpand[kObExpandFlags];

void BuildObDisplayScreen(int window);
void PaintObDisplayScreen(int window);

// The callbacks: the exit button (1), a toggle (10000 + unit or 10000 +
// 8192 + location), a unit or city row (100 + unit or 100 + 8192 +
// location), expand all (30) and collapse all (31).
void ExitObDisplay(int id);
void ToggleObExpand(int id);
void OnObUnitClicked(int id);
void ExpandAllOb(int id);
void CollapseAllOb(int id);

// Opens the screen from the map: the map is its return screen.
void OpenObDisplay();

// What the nation summary counts for a nation code.
struct ObNationTotals_s {
    int64_t men = 0, menReady = 0, guns = 0, gunsReady = 0, afv = 0, afvReady = 0, planes = 0,
            planesReady = 0;
};
ObNationTotals_s CountObNationTotals(int nation);
