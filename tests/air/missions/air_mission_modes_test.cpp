// Which groups each map mode takes, by aircraft class, day and night.
#include <gtest/gtest.h>

#include "air/missions/air_mission_modes.h"
#include "tests/air/missions/mission_map_world.h"

namespace {

using MissionModes = MissionMapWorld;

// Rewrites one aircraft record for every row and asks GroupFitsMapMode about it, with mode, night
// and airlift unit passed through globals rather than arguments.
TEST_F(MissionModes, ModeFilterByClassDayAndNight) {
    struct Row {
        int cls, mode, night, drop;
        bool fits;
    };
    // The drop column goes into gAirliftUnit. Class 4 in mode 7 passes with 0 there and is refused
    // with 1, while classes 8 and 9 still pass with 1.
    const Row rows[] = {
        {0, 1, 0, 0, true},  {0, 1, 1, 0, false}, {1, 5, 0, 0, true},  {4, 1, 1, 0, true},
        {5, 1, 0, 0, false}, {5, 5, 1, 0, true},  {4, 5, 0, 0, false}, {9, 4, 0, 0, true},
        {10, 9, 1, 0, true}, {4, 7, 0, 0, true},  {4, 7, 0, 1, false}, {8, 7, 0, 1, true},
        {9, 7, 0, 1, true},  {8, 3, 0, 0, false}, {4, 6, 0, 0, false}, {2, 6, 1, 0, false},
    };
    const int type = w.AddAircraft({.name = "X", .cls = 0, .nat = 1, .range = 600});
    for (const Row& r : rows) {
        gAircraft[type].type = decltype(gAircraft[type].type)(r.cls);
        gGameState.mapMode = int16_t(r.mode);
        gGameState.nightMission = uint8_t(r.night);
        gAirliftUnit = r.drop;
        EXPECT_EQ(GroupFitsMapMode(type), r.fits)
            << "class " << r.cls << " mode " << r.mode << " night " << r.night;
    }
}

} // namespace
