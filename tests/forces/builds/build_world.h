#pragma once
// The world the build tests start from: a front at x 40/41 with the Soviet
// side to the west, August 1941, the Soviet side to move, seeded streams.
#include <cstdint>

#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "tools/fixture_builder.h"

inline void StartBuildWorld(FixtureWorld_c& w, uint32_t seed) {
    w.Clear();
    SeedAllRandom(seed);
    w.PlayArea(10, 10, 70, 70);
    w.ControlRect(10, 10, 40, 70, kSideSoviet);
    w.ControlRect(41, 10, 70, 70, kSideAxis);
    w.Date(1941, 8, 10);
    w.Turn(7);
    w.SideToMove(kSideSoviet);
}
