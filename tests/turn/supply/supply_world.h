#pragma once
// A small front for the supply tests: Clear ground 60..80 by 60..80 in
// mid-August 1941 on turn 5, the Axis holding x up to 70 and the Soviet side
// the rest; the Axis source location 49 at (62, 70) with rail east along row
// 70 to the front, no other source. Helpers add units and walk the grid.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/heap.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/supply_network.h"

#include "tests/support/test_hex.h"

namespace {

inline int32_t SupplyAt(Hex h) {
    return SupplyGridAt(h.x, h.y);
}

inline int32_t RailAt(Hex h) {
    return RailGridAt(h.x, h.y);
}

class SupplyWorld : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int squad = 0, portElem = 0, railyard = 0, foot = 0, sovietFoot = 0, mountain = 0, corpsHq = 0;
    int source = 0;
    int nextCity = 100;
    const Hex kSource{62, 70};

    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        gCanUnitEnterHexHook = nullptr;
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        w.Date(1941, 8, 15);
        w.Turn(5, 30);
        w.SideToMove(1);
        w.ControlRect(60, 60, 70, 80, 1);
        w.ControlRect(71, 60, 80, 80, 2);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
        portElem = w.AddElemTypeAt(3000, {.name = "Port", .type = kElemCodePort, .weapons = {}});
        railyard = w.AddElemTypeAt(3001, {.name = "Railyard", .type = kElemCodeRailyard, .weapons = {}});
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        sovietFoot = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
        mountain =
            w.AddObType({.suffix = "Mountain Division", .type = 13, .obClass = 1, .toe = {{squad, 10}}});
        corpsHq = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        source = w.SourceCity(1, 0, "Source", kSource.x, kSource.y);
        w.RailLine(kSource.x, kSource.y, 70, 70);
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        std::memset(gRailGrid, 0, sizeof gRailGrid);
    }

    int Unit(Hex h, int obType, int nat = 1, int hhq = 0) {
        return w.AddUnit({.name = "Unit", .nat = nat, .x = h.x, .y = h.y, .obType = obType, .hhq = hhq});
    }
    int Soviet(Hex h) { return Unit(h, sovietFoot, 12); }
    // Locations at ids from 100 up: the low free slots include the fixed
    // source numbers 2 and 46.
    int City(const char* name, Hex h, int side) {
        return w.AddCityAt(nextCity++, name, h.x, h.y, side, side == 2 ? 12 : 1);
    }
    int Port(const char* name, Hex h, int side, int value) {
        const int c = City(name, h, side);
        w.CityPort(c, value);
        return c;
    }
};

} // namespace
