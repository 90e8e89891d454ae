/*
 * Works in hundredths of a point of cover: terrain, population and fort points are summed at that
 * scale, then divided by 100 and rounded up as the last step. The unit rating is read from
 * gAiUnitValues, so it is as fresh as the last rewrite of that table. Installing the hooks lets
 * the query layer call the two functions without including this code.
 */
#include "ai/values/force_values.h"

#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/int_math.h"
#include "state/hooks/query_hooks.h"
#include "state/records/table_access.h"

AiUnitValue_s gAiUnitValues[8192];

namespace {

// A population of 3 or 4 lifts just the default ground, from 100 to 200. From 5 on, city, urban
// and heavy urban each gain another 100.
int TerrainBonus(int terrain, int pop) {
    if (pop >= 5) {
        switch (terrain) {
        case kTerrainRough:
        case kTerrainMountains:
        case kTerrainUrban:
            return 400;
        case kTerrainSwamp:
        case kTerrainHeavyWoods:
        case kTerrainCity:
            return 300;
        case kTerrainHeavyUrban:
            return 500;
        default:
            return 200;
        }
    }
    switch (terrain) {
    case kTerrainRough:
    case kTerrainMountains:
    case kTerrainHeavyUrban:
        return 400;
    case kTerrainSwamp:
    case kTerrainHeavyWoods:
    case kTerrainUrban:
        return 300;
    case kTerrainLightWoods:
    case kTerrainCity:
        return 200;
    default:
        return pop >= 3 ? 200 : 100;
    }
}

// The Fort Level option of a side, held to 0..100; a hex or unit of no side
// (0, or neutral 3) has none.
int SideFortLevel(int side) {
    if (side != 1 && side != 2) return 0;
    const int level = gGameState.options.words[side][kOptFortLevel];
    return level < 0 ? 0 : level > 100 ? 100 : level;
}

} // namespace

int GetUnitValueRating(int unit) {
    // Record 0 holds side totals, so the id test matters; a bad id rates 1. The division
    // truncates: attack 250 gives 3.
    const int32_t attack = IsUnitId(unit) ? gAiUnitValues[unit].attack : 0;
    return attack / 100 + 1;
}

int GetHexDefenseValue(int x, int y) {
    if (x < 0 || x > kRulesMapMaxX) return 0;
    if (gGameState.playMaxX > 0 && x >= gGameState.playMaxX) return 0;
    const HexControl_s& control = HexControlAt(x, y);
    // With Fort Level 50 and 30 fort points this is 30; on rough ground 430 in all, returned as 5.
    const int64_t fortBonus =
        CeilDiv64(int64_t(SideFortLevel(control.startOwner)) * control.fortPoints * 2, 100);
    const int loc = GetLocationAtHex(x, y);
    const int pop = loc > 0 ? CityAt(loc).pop : 0;
    return int(CeilDiv64(fortBonus + TerrainBonus(HexAt(x, y).terrain, pop), 100));
}

int GetUnitHexFortValue(int unit) {
    if (!IsUnitId(unit)) return 0;
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    if (!IsHexOnRulesMap(x, y)) return 0; // off the map: no fort covers it
    const int64_t points = HexControlAt(x, y).fortPoints;
    // Rounding up twice means a product above zero yields at least 1.
    return int(CeilDiv64(CeilDiv64(points * SideFortLevel(gUnits[unit].player) * 2, 100), 100));
}

void InstallAiQueryHooks() {
    gUnitValueRatingHook = &GetUnitValueRating;
    gHexDefenseValueHook = &GetHexDefenseValue;
}
