#pragma once
// The map's air mission orders, every air mode in one place. A right click
// (or, once the player has chosen the groups in the air group list and
// launched them, the next pointer move: mission state 2) flies the mode's
// mission at the hex: an airfield attack (1), a city bombing (2), a ground
// attack (3), a reconnaissance (5), a transfer of the picked groups (6), a
// supply drop, an air transport or an airborne drop (7). With Shift (or the
// command bar's lock) the click first lists the groups able to fly and shows
// them in the air group list (mission state 1); a city bombing always does,
// as its factory is chosen there. A left click picks the side's air bases of
// the hex (in mode 6 its air groups). The automatic-missions command flies
// the mode's missions for the side to move.
#include <cstdint>

// The lift of an air supply mission: 1 "Supply", 2 "Fuel".
extern int32_t gUiLiftType;
// The hex last prepared for a supply mission and the lift it chose.
extern int32_t gUiLiftHexX, gUiLiftHexY, gUiLiftLastType;
// The unit of the target hex that an air supply mission serves (0 none).
extern int32_t gUiAirSupplyTarget;

// Drops the air mission being set up (the air group list's ABORT, which the
// panels install; Esc in an air mode calls it); null: nothing.
extern void (*gCancelAirMissionHook)();

// The air modes: 1, 2, 3, 5, 6 and 7.
bool IsAirMode(int mode);
// The strike modes: a left click picks air bases (in mode 6 air groups) and
// the selection counts as set up for a mission.
bool IsStrikeMode(int mode);

// Step 11: air reconnaissance before the panel column and panel closing.
// True when the click was taken.
bool HandleReconClick(bool right, bool shift, int px, int hx, int hy);
// What became of a click in an air mode: taken; passed on to the remaining
// clicks (step 19); or, a Shift click in mode 7 with no unit to carry, sent
// to the stack selection (step 17).
enum class AirModeClick_e : uint8_t { Taken, Passed, ToStackSelection };
// Step 18a and b for the air modes 1, 2, 3, 6 and 7.
AirModeClick_e HandleAirModeClick(bool left, bool right, bool shift, int px, int hx, int hy);

// The lift for the target hex of the air selection: fuel when one of the
// moving side's units there is in supply and is a motorised combat unit or
// an HQ short of fuel (third slot below the second), else supplies; the
// same hex chosen for fuel twice in a row goes back to supplies. Answers the
// number of the side's units there.
int PrepareHexUnitSelection();
// Has the air war list the groups able to fly the pending supply or
// transport mission into the air selection, for the lift chosen (a level
// bomber carries no fuel).
void ListAirCarryGroups();

// The 'a' key and the command bar's button 213.
void FlyAutoMissions();
// The mission's map lines, markers and view as the missions ask for them.
void InstallAirMissionMapHooks();
