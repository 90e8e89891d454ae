#pragma once
// The small front that the ground tests share: a Clear play area 60..80
// around (70, 70) (Central Soviet weather zone), held by the Axis, in
// mid-August 1941 with the Axis to move on turn 5. Neighbours of a hex are
// named by direction (0 east, 1 south-east, 2 south-west, 3 west,
// 4 north-west, 5 north-east).
#include "engine/core/heap.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "tools/fixture_builder.h"

#include "tests/support/test_hex.h"

namespace {

// Empties the world and lays out the front; the rules' services and the
// entry hook are reset to their defaults.
inline void SetUpFront(FixtureWorld_c& w) {
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    gCanUnitEnterHexHook = nullptr;
    w.Clear();
    w.PlayArea(60, 60, 80, 80);
    w.Date(1941, 8, 15);
    w.Turn(5, 30);
    w.SideToMove(1);
    w.ControlRect(60, 60, 80, 80, 1);
}

} // namespace
