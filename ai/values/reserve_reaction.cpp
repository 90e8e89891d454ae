/*
 * Scans the unit table for one side's reserves and adds up the combat value of those that can
 * reach a battle hex, first by fixed distances and otherwise by movement points left, weather and
 * a command roll.
 */
#include "ai/values/reserve_reaction.h"

#include <algorithm>

#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/move/entry_cost.h"
#include "state/queries/hex_queries.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int GetReserveReactionValue(int x, int y, int side) {
    static constexpr int kReactionFactor[4] = {4, 8, 6, 8};
    const GameState_s& gs = gGameState;
    const int zone = GetWeatherZone(x, y);
    // A zone outside the weather table is read as clear weather.
    const int ground = zone >= 0 && zone < kWeatherZones ? gs.weather[zone] : kWeatherClear;
    const int factor = ground < 4 ? kReactionFactor[ground] : kReactionFactor[0];
    const bool hasty = gs.attackType == kAttackHasty;
    const bool urban = IsUrbanHex(x, y);
    int sum = 0;
    const int count = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < count; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != side || u.x < 1 || gs.unitStatus[id] != kUnitStatusReserve) continue;
        const int d = HexDistance(u.x, u.y, x, y);
        bool counts = (!hasty && d <= 2) || (hasty && d <= 1) || (urban && d <= 3);
        // With factor 4 and a roll of 2 the divisor is 8, so a unit with cur 40 counts up to
        // distance 4. The max keeps a roll of 0 from dividing by zero.
        if (!counts) counts = d < u.cur / std::max(1, factor * RollCommandCheckAtBattle(id));
        if (counts) sum += GetUnitCombatValue(id, false, false, true);
    }
    return sum;
}
