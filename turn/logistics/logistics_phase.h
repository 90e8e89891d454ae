#pragma once
// The logistics phase of the side about to move: a fixed, ordered table of
// steps (forts, renames, equipment, supply, replacements, rail repair,
// fatigue, leaders, surrenders, victory points), each shown by name on the
// command bar while it runs. The driver decides which steps run for which
// side and turn, fills the event list's header and loss summary, and writes
// the per-turn log files. Each step's rules live with their own topic.
#include <cstdint>
#include <span>

// Conditions of a step (all given must hold).
enum LogisticsCondition_e : uint16_t {
    kStepAlways = 0,
    kStepAxis = 1 << 0,           // the phase is side 1's
    kStepSoviet = 1 << 1,         // the phase is side 2's
    kStepAfterTurn0 = 1 << 2,     // the turn is above 0
    kStepDebug = 1 << 3,          // debug mode
    kStepBeforeTurn1 = 1 << 4,    // the turn is below 1
    kStepNotAxis = 1 << 5,        // the phase is not side 1's
    kStepMoverSoviet = 1 << 6,    // GameState_s::playerSide is 2
    kStepMoverNotSoviet = 1 << 7, // GameState_s::playerSide is not 2
};

struct LogisticsStep_s {
    int number;
    const char16_t* name; // shown before the step; null: runs inside the step above
    uint16_t conditions;  // LogisticsCondition_e bits
    // The step's work for the side of the phase. Null: the step's rules are
    // not built yet, and it only shows its name.
    void (*run)(int side);
};

// The steps in the order they run.
std::span<const LogisticsStep_s> LogisticsSteps();
// Whether a step's conditions hold for the phase of side.
bool LogisticsStepApplies(const LogisticsStep_s& step, int side);

// The supply steps of the phase for side, as the phase runs them: "Supply
// Cities", "Supply Units - Phase 1" and, when throughPhase is 2, "Rail
// Repair" and "Supply Units - Phase 2". For the tool and the benchmark.
void RunSupplySteps(int side, int throughPhase);

// Runs the phase for side (the side about to move). Nothing at or after the
// last turn, or once the game has ended.
void RunLogisticsPhase(int side);

// Narrows the steps the phase runs to count consecutive rows of the table
// from index first (the work before and after the steps still runs); a
// count of 0 or less runs every step again, as the game always does. For the
// side-turn fuzz target, which plays a few steps per input to keep each
// input short.
void SetLogisticsStepWindow(int first, int count);

// Three lines, newest first, that the command bar shows while the phase runs.
inline constexpr int kStepTextLines = 3;
inline constexpr int kStepTextChars = 128;
extern char16_t gStepText[kStepTextLines][kStepTextChars];
void ClearStepLines();
// Shows a step name and waits a tenth of the Message Delay while pumping.
void ShowLogisticsStep(const char16_t* text);

// The per-phase header text of the combat value mode (0..5); empty outside.
const char16_t* CombatValueModeText(int mode);
// The version text filed in the "GAME VERSION" category.
inline constexpr char16_t kProgramVersionText[] = u"Orvane 1.0.0";
