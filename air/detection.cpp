#include "air/detection.h"

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/query_hooks.h"
#include "state/files/random_streams.h"
#include "state/records/table_access.h"

namespace {

constexpr int kMaxDetection = 10;

int ClampLevel(int64_t v) {
    return v < 0 ? 0 : v > kMaxDetection ? kMaxDetection : int(v);
}

int ChangeLocationDetection(int loc, int delta) {
    if (!IsLiveLocation(loc)) return 0;
    City_s& city = gCities.city[loc];
    const int level = ClampLevel(int64_t(city.detect) + delta);
    city.detect = uint8_t(level);
    if (level == 0 && GetUnitRandom(loc, 20) < city.maxDetect) --city.maxDetect;
    if (city.maxDetect < level) city.maxDetect = uint8_t(level);
    return level;
}

int ChangeUnitDetection(int unit, int delta) {
    if (!IsUnitOnMap(unit)) return UnitAt(unit).detect;
    Unit_s& u = gUnits[unit];
    const int level = ClampLevel(int64_t(u.detect) + delta);
    u.detect = uint8_t(level);
    if (u.maxDetect < level) u.maxDetect = uint8_t(level);
    if (level > 0) u.hidden = 0;
    return level;
}

} // namespace

int ChangeDetectionLevel(int id, int delta) {
    if (id >= kUnitRefLocation) return ChangeLocationDetection(id - kUnitRefLocation, delta);
    return ChangeUnitDetection(id, delta);
}

void InstallAirQueryHooks() {
    gChangeDetectionLevelHook = &ChangeDetectionLevel;
}
