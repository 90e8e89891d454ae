/*
 * Turns point totals into a victory level, or takes the level from the campaign rules, and starts
 * the video on request.
 */
#include "panels/victory/victory_level.h"

#include "panels/victory/victory_video.h"
#include "turn/flow/victory.h"

int VictoryLevelFromPoints(int64_t a, int64_t b) {
    // Multiplying keeps the tests in whole numbers: 11 to 10 gives 110 >= 110, a minor victory.
    if (a >= 5 * b) return kAxisDecisiveVictory;
    if (a >= 2 * b) return kAxisMajorVictory;
    if (10 * a >= 11 * b) return kAxisMinorVictory;
    if (b >= 5 * a) return kSovietDecisiveVictory;
    if (b >= 2 * a) return kSovietMajorVictory;
    if (10 * b >= 11 * a) return kSovietMinorVictory;
    return kDrawResult;
}

int ComputeVictoryLevel(bool play) {
    int level = 0;
    if (UsesCampaignVictoryRules()) {
        level = GetCampaignVictoryLevel();
    } else {
        int64_t a = CountScenarioPoints(1);
        int64_t b = CountScenarioPoints(2);
        // Without this floor, 0 against 0 would pass the first test as an Axis decisive victory.
        if (a < 1) a = 1;
        if (b < 1) b = 1;
        level = VictoryLevelFromPoints(a, b);
    }
    if (play) PlayVictoryVideoForLevel(level);
    return level;
}
