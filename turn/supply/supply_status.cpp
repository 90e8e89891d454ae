/*
 * Both answers are read from shared state and change nothing: the isolation test relies on the
 * supply grid as the last flood left it, and the efficiency figure is worked out afresh from date,
 * weather, position and option.
 */
#include "turn/supply/supply_status.h"

#include <algorithm>
#include <cstdint>

#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

namespace {

constexpr int32_t kLastTracedValue = 100999;

int WeatherDivisor(int x, int y) {
    // A zone outside the weather table counts as clear, so the divisor stays 1.
    const int zone = GetWeatherZone(x, y);
    const int weather = zone >= 0 && zone < kWeatherZones ? gGameState.weather[zone] : kWeatherClear;
    switch (weather) {
    case kWeatherMud:
    case kWeatherSnow:
        return 2;
    case kWeatherBlizzard:
        return 3;
    default:
        return 1;
    }
}

// Five points a month, running on across New Year: December 1942 gives 60, January 1943 gives 65.
// Any year outside 1942..1945 gives 0.
int YearBase() {
    const int month = gGameState.month;
    switch (gGameState.year) {
    case 1942:
        return month * 5;
    case 1943:
        return month * 5 + 60;
    case 1944:
        return month * 5 + 120;
    case 1945:
        return month * 5 + 180;
    default:
        return 0;
    }
}

} // namespace

bool IsUnitIsolated(int unitId) {
    if (!IsUnitId(unitId) || gUnits[unitId].inSupply != 0) return false;
    const int32_t v = SupplyGridAt(GetUnitHexX(unitId), GetUnitHexY(unitId));
    return v < 1 || v > kLastTracedValue;
}

int GetHexLogisticsEfficiency(int x, int y) {
    if (y <= 11) return 100;
    // 64 bits: the option word comes from a file and may hold anything.
    const int64_t e = int64_t(YearBase() / WeatherDivisor(x, y)) + (y - 69) / 2 - x + 65 +
                      int64_t(gGameState.options.words[kOptionBlockAxis][kOptLogisticsLevel]);
    return int(std::clamp<int64_t>(e, 33, 100));
}
