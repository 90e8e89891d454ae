#pragma once
#include <cstdint>

// The whole computer turn of a side, which the end of turn runs while the
// turn is below the last turn and the side's Computer Controlled option is
// set (GameState_s::playerSide the moving side, the pass and the progress
// step both 1).
//
// Each entry picks its variant by the side's AI usage, the date, the first
// winter's blizzard and the force ratio, and runs that variant's phases in
// their fixed order through the phase recorder (ai/drivers/phase_recorder.h).
// Nothing the computer keeps in memory only survives from one computer turn
// to the next: each turn starts from the state a freshly loaded game has,
// so a loaded game plays the turn the continued one would.
void RunAxisAiTurn();
void RunSovietAiTurn();

// The variants, reached only from the two entries (and the tests).
void RunAxisAiUsage1Turn();
void RunAxisAiUsage2Turn();
void RunAxisAiWinterTurn();
void RunAxisAiApril1942Turn();
void RunAxisAiDatedSequence();
void RunSovietAiUsage1Turn();
void RunSovietAiUsage2Turn();
void RunSovietAiAlternateTurn();

// The side's front line of the turn, then every unit of the side that is
// cut off (out of supply and isolated, or encircled) and has a supplied
// own hex within 9 hexes breaks out toward it; one farther off stays.
void BuildFrontAndBreakOut(int side);

// The map's AI debug key: the side on move's operations alone, in debug
// mode only. Counts its runs in gAiDebugRuns.
void DebugRunAiOperations();
extern int gAiDebugRuns;

// The map screen's overlay mode and flag, which the drivers set back to
// their values at the points of the turn where the map is shown again.
extern int32_t gMapOverlayMode;
extern uint8_t gMapOverlayFlag;
