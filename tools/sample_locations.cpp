#include "tools/sample_locations.h"

#include <algorithm>
#include <iterator>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// Only the first 2000 locations are listed by the report.
constexpr int kListedLocations = 2000;
constexpr int kFactorySlots = 20;

} // namespace

void ShapeSampleLocations() {
    const int count = std::min<int>(gCities.count, kListedLocations);
    // The first built factory of an Axis location takes damage.
    for (int id = 1; id < count; ++id) {
        City_s& c = gCities.city[id];
        if (c.x <= 0 || c.name[0] == 0 || c.player != kSideAxis) continue;
        for (int j = 0; j < kFactorySlots; ++j)
            if (c.factory[j] != 0 && c.fNum[j] > 0) {
                c.damage[j] = kSampleFactoryDamage;
                return;
            }
    }
}
