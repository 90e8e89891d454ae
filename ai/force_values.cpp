/*
 * Derives two small ratings, one from a unit's row in the value table and one from a hex's fort
 * points, terrain and city, and publishes both as function pointers. Nothing is cached, so each
 * call reflects the tables as they stand.
 */
#include "ai/force_values.h"

#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/int_math.h"
#include "state/hooks/query_hooks.h"
#include "state/records/table_access.h"

AiUnitValue_s gAiUnitValues[8192];

namespace {

// Bonus in hundredths; GetHexDefenseValue divides it out. A city of 5 or more has its own scale:
// Urban goes from 300 to 400, Heavy Urban from 400 to 500, and no terrain falls below 200.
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

} // namespace

int GetUnitValueRating(int unit) {
    // An id outside the table counts as attack 0 and so rates 1.
    const int32_t attack = IsUnitId(unit) ? gAiUnitValues[unit].attack : 0;
    return attack / 100 + 1;
}

int GetHexDefenseValue(int x, int y) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    const HexControl_s& control = HexControlAt(x, y);
    const int owner = control.startOwner;
    int fortLevel = owner < kOptionBlocks ? gGameState.options.words[owner][kOptFortLevel] : 0;
    if (fortLevel > 100) fortLevel = 100;
    if (fortLevel < 0) fortLevel = 0;
    // Level 50 with 30 fort points gives 3000 / 100 = 30; with 400 for Mountains the sum is 430,
    // which rounds up to 5.
    const int64_t fortBonus = CeilDiv64(int64_t(fortLevel) * control.fortPoints * 2, 100);
    const int loc = GetLocationAtHex(x, y);
    const int pop = loc > 0 ? CityAt(loc).pop : 0;
    const int64_t value = CeilDiv64(fortBonus + TerrainBonus(HexAt(x, y).terrain, pop), 100);
    return int(value);
}

void InstallAiQueryHooks() {
    gUnitValueRatingHook = &GetUnitValueRating;
    gHexDefenseValueHook = &GetHexDefenseValue;
}
