#pragma once
// The main loop: a tick at most every 66 milliseconds (turn flow, input
// dispatch, event wait, hover timers, map edge scrolling), a redraw on every
// pass that finds something marked, and a short sleep. Also the window part
// of the processing pump and the layout hooks run after a change of the
// screen size.
#include <cstdint>

#include "engine/media/device.h"
#include "engine/gui/screen_keys.h"

inline constexpr int kTickMs = 66;
inline constexpr int kSleepAfterRedrawMs = 2;
inline constexpr int kSleepIdleMs = 10;
inline constexpr int kCommandBarHeight = 135;
inline constexpr int kEdgeScrollReach = 50;
// The jump map's click area: the 184 columns drawn from x = 10, y within
// the bottom 150 pixels.
inline constexpr int kJumpMapWidth = 194;
inline constexpr int kJumpMapHeight = 150;
// The scroll speed the calibration takes when the preference holds none.
inline constexpr int kUsualScrollSpeed = 4000;
// What a redraw takes on the virtual clock while the scroll speed is
// measured: 500 redraws in the two seconds (counted, the message drawn
// once), at which the usual speed steps one unit a tick, as it did when a
// redraw took a millisecond there.
inline constexpr int kVirtualRedrawMs = 4;

extern uint8_t gUiMapDirty;     // redraw everything on the next pass
extern uint8_t gUiHexPopupDue;  // the pointer rested on the map for the hex pop-up
extern uint8_t gUiMouseoverDue; // the pointer rested for the mouse-over pop-up
extern uint8_t gUiShiftShown;   // the Shift state last shown on the command bar
// The 1024-wide layout area centred on the screen.
extern int32_t gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight;
// The layout area's size as the screens are drawn for it.
inline constexpr int kLayoutAreaWidth = 1024, kLayoutAreaHeight = 768;

// Set for a fast run (--fast): on the virtual clock every pass ticks.
extern bool gTickEveryPass;

// The steps of Parts that come later; null does nothing.
extern void (*gRunTurnFlowHook)();
// Moves the map view by (dx, dy) map units; true when the view moved.
extern bool (*gScrollMapByHook)(int dx, int dy);

// Test seam: ORVANE_QUIT_AFTER_FRAMES=N in the environment makes the loop
// clear gAppRunning after N passes, so that headless runs end by
// themselves. 0 when unset or not a positive number.
int QuitAfterFramesFromEnv();

// The pointer (window coordinates) lies over the jump map's click area.
bool JumpMapArea(int x, int y);
// A left press in the jump map (one pixel per hex, counted from (10,
// H - 150), where it is drawn) centres the map on that hex and uses the press up; never while
// a side panel is open, the jump map is off or the computer side moves.
// pause: the processing pump lets the map show for a moment before the
// next messages. True when it centred.
bool JumpMapClick(bool pause);

// One hover timer of the map pop-ups.
struct HoverTimer_s {
    int64_t deadline = 0;
    int32_t x = 0, y = 0; // the pointer position it was armed at
    bool armed = false;
};

struct MainLoopState_s {
    int64_t nextTick = 0; // 0: the first pass ticks at once
    HoverTimer_s hexPopup, mouseover;
    int64_t passes = 0;
    int64_t ticks = 0;
    int quitAfterPasses = 0; // the test seam above; 0 off
};

// Step 1 and 2 of the loop: the cursor, a full redraw and the hover deadlines.
void BeginMainLoop(MainLoopState_s& state);
// One pass: the tick when due, the redraw when marked, the frame update.
// Answers the sleep the pass chose (2 after a redraw, else 10); the caller
// sleeps. Throws the exit exception when long processing inside it does.
int MainLoopPass(MainLoopState_s& state);
// Runs passes until gAppRunning is 0 or the exit exception arrives.
void RunMainLoop();

// One hover timer step with the pointer at (x, y): sets *due (and marks the
// map) once per rest of delayMs, and re-arms it when the pointer moved.
// nextTick is the loop's next tick time, which the deadline is compared to.
void StepHoverTimer(HoverTimer_s& timer, int x, int y, int64_t now, int64_t nextTick, int delayMs,
                    uint8_t* due);

// The edge-scrolling step for the pointer at (x, y) against the monitor
// rectangle: one direction only, the first matching edge of left, right,
// bottom, top.
void EdgeScrollStep(int x, int y, const EngRect_s& monitor, int cellW, int cellH, int factor, int* dx,
                    int* dy);
// The per-tick scroll factor from the scroll speed and the redraws counted
// in two seconds (at least 10).
int ScrollFactorFor(int scrollSpeed, int redrawsInTwoSeconds);
// Measures the redraw rate for two seconds and stores the factor in the
// preferences.
void CalibrateScrollSpeed();

// The window work of the processing pump: input first; then, when a
// computer-controlled side is moving and the program is being closed, the
// exit exception before anything of the map is touched; else the map's
// size, Shift state and jump map, and the redraw of what is marked.
void PumpWindowWork();

// Before and after the engine refits windows to a new screen size.
void RelayoutScreens();
void RecreateScreens();
