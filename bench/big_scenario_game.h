#pragma once
// The full-size generated scenario as a game in progress on turn 1, set up
// once per benchmark program.
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

// The selection holds the unit alone, standing where it stands.
inline void SelectLoneUnit(int unit) {
    UnitList_s& sel = gGameState.selection;
    sel = UnitList_s{};
    sel.x = gUnits[unit].x;
    sel.y = gUnits[unit].y;
    sel.ids[0] = unit;
    sel.flags[0] = 1;
    sel.count = 1;
}

// Answers true the first time (the caller then installs what its rules
// need), false once the tables are filled.
inline bool StartBigScenarioGame() {
    static bool done = false;
    if (done) return false;
    done = true;
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    SeedAllRandom(7);
    RebuildUnitHexIndex();
    // A game in progress: the hexes' location cache is trusted from turn 1.
    gGameState.turn = 1;
    IndexLocationsInHexes();
    return true;
}
