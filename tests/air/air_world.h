/*
 * Prepares a fresh world in the global records before each test, which the air tests then extend
 * through w. SetUp clears the old records first, then adds the base type and aircraft types, and
 * keeps their ids in the fields for derived fixtures to use.
 */
#pragma once
// A small air war: one air base per side on clear ground and aircraft types
// of the classes the tests need.
#include <gtest/gtest.h>

#include "air/groups/plane_records.h"
#include "state/records/random_streams.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

class AirWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int baseType = 0, germanBase = 0, sovietBase = 0;
    int fighter = 0, bomber = 0, recon = 0, sovFighter = 0, sovBomber = 0;

    void SetUp() override {
        w.Clear();
        gPlaneHint = 0;
        w.PlayArea(10, 10, 40, 40);
        for (int x = 10; x < 40; ++x)
            for (int y = 10; y < 40; ++y)
                w.Terrain(x, y, 1);
        w.Date(1941, 8, 1);
        w.Turn(3);
        SeedAllRandom(11);
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        // The hq level of 5 is what makes this an air base: the support-need test gives the same
        // type with hq 3 and gets 0.
        germanBase =
            w.AddUnit({.name = "I. Fliegerkorps", .nat = 1, .x = 15, .y = 15, .obType = baseType, .hq = 5});
        // With this mark AirBaseNameFits accepts German bombers here; without it only recon groups
        // fit.
        gUnits[germanBase].guards = 5;
        sovietBase = w.AddUnit({.name = "6th IAD", .nat = 12, .x = 30, .y = 30, .obType = baseType, .hq = 5});
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .range = 600, .year = 1940});
        bomber = w.AddAircraft({.name = "He 111H", .cls = 4, .nat = 1, .range = 1500, .year = 1939});
        recon = w.AddAircraft({.name = "Fw 189", .cls = 5, .nat = 1, .range = 600, .year = 1940});
        sovFighter = w.AddAircraft({.name = "I-16", .cls = 0, .nat = 12, .range = 500, .year = 1936});
        sovBomber = w.AddAircraft({.name = "DB-3", .cls = 4, .nat = 12, .range = 1800, .year = 1937});
    }
};
