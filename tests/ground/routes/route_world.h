#pragma once
// The movement test front (a Clear play area 60..80 held by the Axis, the
// Axis to move) with the computer opponent's grids emptied and its values
// installed, plus helpers for the routes and placement searches.
#include <cstring>

#include "ai/values/force_values.h"
#include "ai/values/work_grids.h"
#include "ground/path_grid.h"
#include "state/queries/hex_queries.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/shared_grids.h"
#include "tests/ground/move/move_world.h"

namespace {

class RouteWorld : public MoveWorld {
  public:
    void SetUp() override {
        MoveWorld::SetUp();
        InstallAiQueryHooks();
        std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
        std::memset(gFrontLineIndex, 0, sizeof gFrontLineIndex);
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        std::memset(gPathGrid, 0, sizeof gPathGrid);
        gPathGeneration = 0;
        ClearHexList();
    }

    static int Index(Hex h) { return h.x * 140 + h.y; }
    static int Recorded(Hex h) { return gPathGrid[Index(h)].mp; }
    static Hex Walk(Hex h, int dir, int n) {
        for (int i = 0; i < n; ++i)
            h = Step(h, dir);
        return h;
    }
    static bool Same(HexXY_s a, Hex b) { return a.x == b.x && a.y == b.y; }
    // An Axis combat unit of the given formation type.
    int Axis(Hex h) { return w.AddUnit({.name = "1st", .nat = 1, .x = h.x, .y = h.y, .obType = foot}); }
};

} // namespace
