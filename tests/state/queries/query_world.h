#pragma once
// A small world for the hex and unit query tests: a play area of x 10..80,
// y 10..80 on Clear ground (its north-west part lies in the box where stray
// control is cleared: x below 43, y below 41), and a handful of formation types.
#include <cstring>

#include "state/records/game_tables.h"
#include "state/hooks/query_hooks.h"
#include "state/records/random_streams.h"
#include "tools/fixture_builder.h"

struct QueryWorld_s {
    FixtureWorld_c w;
    int squad = 0;
    int infantry = 0; // combat, foot
    int armour = 0;   // combat, motorized
    int mountain = 0; // combat, type 13
    int hqType = 0;   // HQ class
    int support = 0;  // support class
    int partisan = 0; // partisan class
    int construction = 0;

    QueryWorld_s() {
        w.Clear();
        gChangeDetectionLevelHook = nullptr;
        gUnitValueRatingHook = nullptr;
        gHexDefenseValueHook = nullptr;
        gCanUnitEnterHexHook = nullptr;
        gCounterFrameImageHook = nullptr;
        gEditorMode = false;
        w.PlayArea(10, 10, 80, 80);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 100}}});
        armour = w.AddObType(
            {.suffix = "Panzer Division", .type = 1, .obClass = 1, .toe = {{squad, 100}}, .motorization = 2});
        mountain =
            w.AddObType({.suffix = "Mountain Division", .type = 13, .obClass = 1, .toe = {{squad, 100}}});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 15, .obClass = 2, .toe = {{squad, 10}}});
        support =
            w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .toe = {{squad, 10}}});
        partisan = w.AddObType({.suffix = "Partisans", .type = 4, .obClass = 4, .toe = {{squad, 10}}});
        construction =
            w.AddObType({.suffix = "Construction", .type = 16, .obClass = 1, .toe = {{squad, 10}}});
        SeedAllRandom(7);
    }

    int Unit(int nat, int x, int y, int obType = 0, int hq = 0, int hhq = 0) {
        return w.AddUnit({.name = "Unit",
                          .nat = nat,
                          .x = x,
                          .y = y,
                          .obType = obType ? obType : infantry,
                          .hhq = hhq,
                          .hq = hq});
    }
};
