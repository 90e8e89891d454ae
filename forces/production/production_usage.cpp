/*
 * Answers two questions for the production step: what share of a nation's output reaches this
 * front, and how far a factory kind is scaled in the current year. The shares start from the
 * scenario's usage bytes and, for the German nations and Italy, shrink by a yearly table. The
 * rates come from yearly tables for the German nations and the Soviets; others mostly run at 100,
 * with dated cuts for some fuel output. GetProductionUsage may write to the game state, the rate
 * functions only read it.
 */
#include "forces/production/production_usage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/random.h"
#include "state/queries/calendar.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// Index of the game year in a table starting in 1941, clamped to its rows.
int YearRow(int rows) {
    return std::clamp(int(gGameState.year) - 1941, 0, rows - 1);
}

// Rounds positive products up: 90 at 85 percent is 76.5, so 77.
int CeilPercent(int64_t a, int64_t pct) {
    const int64_t p = a * pct;
    return int(p <= 0 ? p / 100 : (p + 99) / 100);
}

int ByYear(const int (&row)[5]) {
    return row[YearRow(5)];
}

} // namespace

bool IsGermanProductionNation(int nation) {
    return nation == kNationGermany || nation == kNationCzech || nation == kNationPoland;
}

// For German nations the air share is three quarters of the ground share, rounded up: usage 100 in
// 1943 gives 70 for ground and 53 for air. Other nations ignore `air`.
int GetProductionUsage(int nation, bool air) {
    uint8_t* usage = gGameState.productionUsage;
    if (IsGermanProductionNation(nation)) {
        if (usage[kProductionUsageGerman] == 0) usage[kProductionUsageGerman] = 100;
        static const int front[6] = {85, 80, 70, 60, 50, 40};
        const int ground = CeilPercent(usage[kProductionUsageGerman], front[YearRow(6)]);
        return air ? (ground * 3 + 3) / 4 : ground;
    }
    if (nation == kNationSoviet) {
        if (usage[kProductionUsageSoviet] == 0) usage[kProductionUsageSoviet] = 100;
        return usage[kProductionUsageSoviet];
    }
    if (nation == kNationItaly) {
        static const int italian[3] = {10, 20, 30};
        return CeilPercent(usage[kProductionUsageAxisAllies], italian[YearRow(3)]);
    }
    // No default applies here: a byte of 0 for the Axis allies means that nothing is sent.
    return usage[kProductionUsageAxisAllies];
}

int ScaleByProductionUsage(int amount, int nation) {
    const int u = GetProductionUsage(nation, amount < 0);
    // Widened before the absolute value, so the smallest int does not overflow.
    const int64_t p = std::llabs(int64_t(amount)) * u;
    int64_t result = p / 100;
    // 150 at 85 percent is 127.5: 127, plus one if the draw falls below 50.
    if (u < 100 && EngRandom(100) < int(p % 100)) ++result;
    return int(std::min<int64_t>(result, INT32_MAX));
}

int GetHeavyIndustryRate(int nation) {
    static const int german[5] = {100, 130, 220, 270, 220}, soviet[5] = {100, 110, 130, 145, 155};
    if (IsGermanProductionNation(nation)) return ByYear(german);
    return nation == kNationSoviet ? ByYear(soviet) : 100;
}

// The captured flag has no influence on this rate.
int GetArmamentsRate(int nation, bool) {
    static const int german[5] = {100, 130, 210, 360, 265}, soviet[5] = {100, 130, 130, 130, 130};
    if (IsGermanProductionNation(nation)) return ByYear(german);
    return nation == kNationSoviet ? ByYear(soviet) : 100;
}

int GetVehicleRate(int nation) {
    static const int german[5] = {100, 120, 140, 80, 60}, soviet[5] = {100, 55, 55, 55, 55};
    if (IsGermanProductionNation(nation)) return ByYear(german);
    return nation == kNationSoviet ? ByYear(soviet) : 100;
}

int GetSyntheticFuelRate(int nation, bool captured) {
    static const int german[5] = {100, 115, 135, 135, 100};
    if (!IsGermanProductionNation(nation)) return 100;
    int rate = ByYear(german);
    if (nation == kNationGermany && !captured) {
        // The later date is tested first, since 1945 would also pass the June 1944 test. The
        // table's 135 becomes 67 from June 1944, and 100 becomes 25 in 1945.
        if (!IsDateBefore(1945, 1, 1))
            rate /= 4;
        else if (!IsDateBefore(1944, 6, 1))
            rate /= 2;
    }
    return rate;
}

int GetRefineryRate(int nation, bool captured) {
    return nation == kNationRumania && !captured && !IsDateBefore(1943, 8, 1) ? 50 : 100;
}
