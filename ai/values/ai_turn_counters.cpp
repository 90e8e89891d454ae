/*
 * Keeps the tallies of one computer turn and prints them. The lower layers' counts are taken as a
 * snapshot before the turn and their growth is booked after it; a reset has to come before that
 * booking, or it wipes what was added.
 */
#include "ai/values/ai_turn_counters.h"

#include <cstdio>

#include "ground/attacks/land_attack.h"
#include "ground/move/move_execution.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/unit_hex_index.h"

AiTurnCounters_s gAiTurnCounters{};

void ResetAiTurnCounters() {
    gAiTurnCounters = AiTurnCounters_s{};
}

std::string FormatAiTurnCounters() {
    const AiTurnCounters_s& c = gAiTurnCounters;
    char line[512];
    // Ten values of at most 20 characters and their labels fit in 512 bytes.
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

AiLowerCounts_s TakeAiLowerCounts() {
    return {LandBattlesFought(), UnitPlacements(), UnitHexIndexRebuilds(), ProcessingPumps()};
}

// With 120 battles in the snapshot and 131 now, 11 are added. Use each snapshot once, since a
// second call would add the same growth again.
void AddAiLowerCounts(const AiLowerCounts_s& before) {
    const AiLowerCounts_s now = TakeAiLowerCounts();
    AiTurnCounters_s& c = gAiTurnCounters;
    c.battles += now.battles - before.battles;
    c.placements += now.placements - before.placements;
    c.indexRebuilds += now.indexRebuilds - before.indexRebuilds;
    c.pumps += now.pumps - before.pumps;
}
