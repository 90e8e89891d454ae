/*
 * Wears down the forts of one side that stand without its combat units, hex by hex over the part
 * of the play area inside the rules map. A hex must first pass the tests of owner, points and
 * garrison, so skipped hexes use up no random number. It then faces a roll that stronger forts can
 * survive, and the loss is written straight into its fort points.
 */
#include "turn/forts/fort_attrition.h"

#include <algorithm>

#include "engine/core/random.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "turn/forts/fort_distances.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kFirstTurn = 2;
constexpr int kLastingPoints = 200; // level 4 and up never decay
constexpr int kHoldBase = 105;
constexpr int kHoldRoll = 200;
constexpr int kRearDistance = 20;

int WeatherFactor(int condition) {
    if (condition == kWeatherMud || condition == kWeatherBlizzard) return 4;
    return condition == kWeatherSnow ? 2 : 1;
}

int LevelLoss(int points) {
    if (points < 55) return 10;
    if (points < 105) return 6;
    return points < 155 ? 2 : 0;
}

} // namespace

void ApplyFortAttrition(int side) {
    const GameState_s& gs = gGameState;
    if (gs.turn < kFirstTurn) return;
    const FortDistanceScope_s distances(side);
    const int x0 = std::max<int>(gs.playMinX, kRulesMapMinX),
              x1 = std::min<int>(gs.playMaxX, kRulesMapMaxX + 1);
    const int y0 = std::max<int>(gs.playMinY, kRulesMapMinY),
              y1 = std::min<int>(gs.playMaxY, kRulesMapMaxY + 1);
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            HexControl_s& hc = HexControlAt(x, y);
            if (hc.owner != side || hc.fortPoints == 0 || hc.fortPoints >= kLastingPoints) continue;
            if (ListCombatUnitsInHex(x, y, side) > 0) continue;
            int points = hc.fortPoints;
            if (EngRandom(kHoldRoll) + kHoldBase <= points) continue;
            const int condition = GetHexGroundCondition(x, y);
            --points;
            if (points > 0 && condition != kWeatherClear) --points;
            if (points > 0 && FortEnemyDistance(x, y, side) > kRearDistance) --points;
            // The loss is looked up after the deductions above: 105 points in Clear near the enemy
            // drop to 104, so they lose 6 and end at 98; 110 in Snow beyond 20 hexes drop to 107,
            // lose 2 x 2 and end at 103.
            const int c = LevelLoss(points) * WeatherFactor(condition);
            hc.fortPoints = uint8_t(points > c ? points - c : 0);
        }
}
