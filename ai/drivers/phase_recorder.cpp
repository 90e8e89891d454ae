/*
 * Gates, times and optionally lists the phases of a computer turn through state shared by the
 * whole file. BeginAiTurnRecording must come first, since it resets the phase count, the stop flag
 * and the clock start; each phase then passes AiPhaseMayRun before it runs and AiPhaseDone after.
 * Progress steps split the elapsed time between them, and EndAiTurnRecording charges the last one.
 * The recorded list outlives the turn until it is cleared.
 */
#include "ai/drivers/phase_recorder.h"

#include <cstdio>

#include "ai/front/ai_progress.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_turn_counters.h"
#include "engine/text/text_conv.h"
#include "platform/sys/clock.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"

AiPhaseDoneHook gAiPhaseDoneHook = nullptr;

namespace {

bool gRecording = false;
std::vector<AiPhaseRecord_s> gRecords;

// Progress steps run from -1 to a few hundred; anything else is charged to
// the last slot.
constexpr int kStepSlots = 512;
// Milliseconds by step, from the program's clock (virtual in tests).
int64_t gStepMs[kStepSlots];
int gRunningStep = 1;
int64_t gStepStart = 0;
int gPhasesThisTurn = 0;
bool gStopped = false;

int StepSlot(int step) {
    // Step 510 still has its own slot; -1, 511 and 600 all share slot 511.
    return step >= 0 && step < kStepSlots - 1 ? step : kStepSlots - 1;
}

void ChargeRunningStep() {
    const int64_t now = SysNowMs();
    gStepMs[StepSlot(gRunningStep)] += now - gStepStart;
    // Moving the start up to now keeps the next charge from counting this interval twice.
    gStepStart = now;
}

void Record(const char* name) {
    const GameState_s& gs = gGameState;
    gRecords.push_back({name, gs.aiPassCount, gs.aiProgressStep, gAiPosture});
}

} // namespace

void SetAiPhaseRecording(bool on) {
    gRecording = on;
}

bool IsAiPhaseRecording() {
    return gRecording;
}

const std::vector<AiPhaseRecord_s>& RecordedAiPhases() {
    return gRecords;
}

void ClearRecordedAiPhases() {
    gRecords.clear();
}

std::string RecordedAiPhaseNames() {
    std::string out;
    for (const AiPhaseRecord_s& r : gRecords) {
        if (!out.empty()) out += ' ';
        out += r.name;
    }
    return out;
}

void BeginAiTurnRecording() {
    for (int64_t& n : gStepMs)
        n = 0;
    gRunningStep = gGameState.aiProgressStep;
    gStepStart = SysNowMs();
    gPhasesThisTurn = 0;
    gStopped = false;
}

void EndAiTurnRecording() {
    ChargeRunningStep();
}

// Only logs and counts: it leaves gStopped alone, so a driver loop that hits its own cap does not
// end the turn's later phases.
void NoteAiWatchdogHit(const char* where) {
    ++gAiTurnCounters.watchdogHits;
    LogDebug(u"Computer turn: watchdog stop at %s (turn %d, side %d)", EngWiden(where).c_str(),
             int(gGameState.turn), int(gGameState.playerSide));
}

bool AiPhaseMayRun(const char* name) {
    // Once set, the stop holds until the next BeginAiTurnRecording, so the phase gate reports one
    // hit a turn at most.
    if (gStopped) return false;
    // The count rises before the test: phase 4000 still runs and phase 4001 is refused, neither
    // recorded nor passed to the hook.
    if (++gPhasesThisTurn > kAiTurnPhaseCap || gAiTurnCounters.battles > kAiTurnBattleCap) {
        gStopped = true;
        NoteAiWatchdogHit(name);
        return false;
    }
    if (gRecording) Record(name);
    return true;
}

void AiPhaseDone(const char* name) {
    if (gAiPhaseDoneHook != nullptr) gAiPhaseDoneHook(name);
}

void AiProgressStep(int step, bool shown) {
    // Charge before gRunningStep changes, or the old step's time would go to the new one.
    ChargeRunningStep();
    gRunningStep = step;
    if (shown)
        ShowAiProgress(step);
    else
        gGameState.aiProgressStep = step;
    if (gRecording) {
        char name[24];
        std::snprintf(name, sizeof name, "%c%d", shown ? 'P' : 'S', step);
        Record(name);
    }
}

std::string FormatAiStepTimes() {
    std::string out;
    for (int s = 0; s < kStepSlots; ++s) {
        const int64_t ms = gStepMs[s];
        // Times in the shared last slot print as step 511, whatever their real step was.
        if (ms <= 0) continue;
        char item[40];
        std::snprintf(item, sizeof item, "%s%d:%lld", out.empty() ? "" : " ", s, static_cast<long long>(ms));
        out += item;
    }
    return out;
}
