#pragma once
// Every phase of a computer turn goes through RunAiPhase: the one place that
// can list the turn's phases in order (for the phase-sequence tests and
// `orvane-tool play --check`), time its progress steps and stop a turn that
// runs away (the watchdog). In normal play it only counts and reads the
// clock: nothing is allocated per call unless recording is switched on.
#include <cstdint>
#include <string>
#include <vector>

// One recorded entry: a phase by name, or a progress step ("P<n>" shown,
// "S<n>" set without a redraw), with the pass and posture it ran under.
struct AiPhaseRecord_s {
    std::string name;
    int32_t pass;
    int32_t progress;
    int32_t posture;
};

// Recording of the names (off by default).
void SetAiPhaseRecording(bool on);
bool IsAiPhaseRecording();
const std::vector<AiPhaseRecord_s>& RecordedAiPhases();
void ClearRecordedAiPhases();
// The recorded names alone, joined by single spaces.
std::string RecordedAiPhaseNames();

// Called after every phase with its name (tests use it to set the values a
// phase would have left, such as the force totals). Null: nothing.
using AiPhaseDoneHook = void (*)(const char* name);
extern AiPhaseDoneHook gAiPhaseDoneHook;

// Most phases one computer turn may start, and most battles it may fight;
// past either the watchdog skips the turn's remaining phases, logs the stop
// and counts it (gAiTurnCounters.watchdogHits).
constexpr int kAiTurnPhaseCap = 4000;
constexpr int kAiTurnBattleCap = 50000;

// At the start of a computer turn: the watchdog's counts and the step
// timers start again.
void BeginAiTurnRecording();
// At the end of the turn: the running step's time is charged.
void EndAiTurnRecording();

// A stop of a driver loop at its cap: logged and counted.
void NoteAiWatchdogHit(const char* where);

// Runs one phase through the recorder and the watchdog.
bool AiPhaseMayRun(const char* name);
void AiPhaseDone(const char* name);
template <class F> void RunAiPhase(const char* name, F&& phase) {
    if (!AiPhaseMayRun(name)) return;
    phase();
    AiPhaseDone(name);
}

// The progress step moves on: ShowAiProgress (shown) or a plain set of
// GameState_s::aiProgressStep; the time since the last step is charged to
// the step that ran.
void AiProgressStep(int step, bool shown);

// Milliseconds spent in each progress step of the last computer turn, as
// "step:ms" pairs in step order (steps without time left out).
std::string FormatAiStepTimes();
