#include "ai/values/ai_turn_counters.h"

#include <cstdio>

AiTurnCounters_s gAiTurnCounters{};

void ResetAiTurnCounters() {
    gAiTurnCounters = AiTurnCounters_s{};
}

std::string FormatAiTurnCounters() {
    const AiTurnCounters_s& c = gAiTurnCounters;
    char line[512];
    std::snprintf(line, sizeof line,
                  "points=%lld/%lld strength=%lld line=%lld plans=%lld battles=%lld "
                  "placements=%lld index=%lld pumps=%lld watchdog=%lld",
                  static_cast<long long>(c.frontPoints[1]), static_cast<long long>(c.frontPoints[2]),
                  static_cast<long long>(c.strengthMapBuilds), static_cast<long long>(c.frontLineBuilds),
                  static_cast<long long>(c.planAttackCalls), static_cast<long long>(c.battles),
                  static_cast<long long>(c.placements), static_cast<long long>(c.indexRebuilds),
                  static_cast<long long>(c.pumps), static_cast<long long>(c.watchdogHits));
    return line;
}
