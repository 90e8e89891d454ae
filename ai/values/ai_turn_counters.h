#pragma once
// What one computer turn did, counted as it happens, so that a headless run
// can print it beside the turn's checks: the line's points, the maps built,
// the attacks planned and fought, the placements, the index rebuilds, the
// window pumps and the watchdog's stops. Reset at the start of every
// computer turn; nothing here is saved or read by a rule.
#include <cstdint>
#include <string>

struct AiTurnCounters_s {
    int64_t frontPoints[3];    // by side: points stored by the last line build
    int64_t strengthMapBuilds; // BuildStrengthMap calls
    int64_t frontLineBuilds;   // BuildFrontLine calls
    int64_t planAttackCalls;   // PlanAttackOnHex calls
    int64_t battles;           // battles fought during the turn
    int64_t placements;        // units placed or moved by the computer's primitives
    int64_t indexRebuilds;     // rebuilds of the hex and unit indexes
    int64_t pumps;             // window pumps while the computer moves
    int64_t watchdogHits;      // loops or steps stopped by their caps
};

extern AiTurnCounters_s gAiTurnCounters;

void ResetAiTurnCounters();

// The battles, placements, index rebuilds and window pumps are counted by
// the layers that do them (the computer's own counters could not be reached
// from there): taken before a computer turn, their growth over the turn is
// added to its counters after it.
struct AiLowerCounts_s {
    int64_t battles, placements, indexRebuilds, pumps;
};
AiLowerCounts_s TakeAiLowerCounts();
void AddAiLowerCounts(const AiLowerCounts_s& before);
// One line, "name=value" pairs in the order of the struct.
std::string FormatAiTurnCounters();
