#pragma once
// The map's click handler: every order given with the mouse on the map goes
// through HandleMapClick. It runs for each click on the map screen, for each
// pointer move (as no click: the hex under the pointer, a pending wheel turn
// and the parts that need no button) and from the main loop when a wheel
// turn is pending. By the map action mode, the button and Shift it selects a
// stack, moves it, attacks with it, closes panels and centres the map. The
// rules it calls are the ground operations' (ground/move/stack_orders.h), so
// that the command-line tool's orders give the same results.
//
// Not handled yet, with a line in the status box: the scripts screen's
// objective pick (mode 12). The air modes are shell/map/map_air_click.h's.
#include <cstdint>

#include "state/messages/popups.h"
#include "state/records/game_state.h"

// The hex under the pointer, stored on every call (not from the jump map).
extern int32_t gUiPointerHexX, gUiPointerHexY;
// The command bar's Shift toggle: acts as a held Shift key.
extern uint8_t gUiShiftLock;
// A stack move is being executed: every click is ignored.
extern uint8_t gUiMoveAnimating;
// The combat screen shows a past battle (the flag the rules' combat window
// reads); its statistics view is on.
inline uint8_t& gUiCombatReview = gCombatScreenReview;
extern uint8_t gUiCombatStatsShown;
// The selection, kept while a move or an attack runs.
extern UnitList_s gUiSelectionBackup;
// The unit flown by an air transport or airborne drop.
extern int32_t gUiAirTransportUnit;

// The battle-sites mode's summary of a hex's battles for the hover text,
// which opens them on the combat screen when a left click is pending (the
// panels install it); null: nothing.
extern void (*gHexBattleSummaryHook)(int x, int y, bool clickPending);
// Which battle of the hovered hex the battle-sites summary shows (',' and
// '.' step it).
extern int32_t gUiHexBattleIndex;

// The editor's arrival pick: the unit whose arrival hex the next left click
// on a hex sets (0 none), while the map was opened from the Units tab, and
// the editor's handling of that click (installed by the editor).
extern int32_t gEditorPlaceArrivalUnit;
extern void (*gEditorArrivalClickHook)(int x, int y);

// While the combat screen reviews a battle over the battle-sites map, its
// window covers the layout area's width down to this y, and the map neither
// takes clicks nor shows hover text there.
inline constexpr int kCombatReviewBottom = 281;

// The status box's line for a click in a mode whose orders come later.
inline constexpr char16_t kNotYetModeText[] = u"Script objective picks: not available yet";

// isClick: take the buttons (unless a wheel turn is pending); else only the
// hex, the wheel and the parts that need no button.
void HandleMapClick(bool isClick);

// The map screen's click and pointer-move callbacks; both answer 0.
int OnMapClick(int window, int x, int y);
int OnMapMouseMove(int window, int x, int y);

// The hover text of the pointer's hex is being built: a click arriving now
// is held and handled once it is done, never inside it.
void BeginHoverText();
void EndHoverText();

// The Shift state of the orders: the key or the command bar's lock.
bool MapShiftHeld();

// What the ground and the air clicks share: the pointer's place is
// forgotten (so that the next move finds its hex afresh); the map's and the
// command bar's windows are rebuilt; a screen x lies in the side panel's
// column.
void ForgetPointerPlace();
void RebuildMapAndBarWindows();
bool InSidePanelColumn(int px);
