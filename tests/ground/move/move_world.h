/*
 * Builds the world the movement tests start from. SetUp lays the front, then registers the rifle
 * squad and after it the formation types, whose tables need the squad's id. Foot, Motor, Soviet
 * and Hq pass the stored type ids to the builder, so units can be placed only once SetUp has run,
 * and a fixture that overrides it has to call it first. The static helpers write straight to the
 * global game tables, which lets a test change one field at a time.
 */
#pragma once
// The shared ground-test front (front_world.h) with German foot and
// motorized divisions, a Soviet rifle division, an HQ type, cavalry,
// mountain and fort formation types for the movement tests.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/heap.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/ground/front_world.h"
#include "tools/fixture_builder.h"

namespace {

class MoveWorld : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int squad = 0, foot = 0, motor = 0, sovietFoot = 0, hqType = 0, cavalry = 0, mountain = 0, fort = 0;
    const Hex kCentre{70, 70};

    void SetUp() override {
        SetUpFront(w);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        motor = w.AddObType({.suffix = "Motorized Division",
                             .type = 3,
                             .obClass = 1,
                             .toe = {{squad, 10}},
                             .motorization = 2});
        sovietFoot = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        cavalry = w.AddObType({.suffix = "Cavalry Division", .type = 6, .obClass = 1, .toe = {{squad, 10}}});
        mountain =
            w.AddObType({.suffix = "Mountain Division", .type = 13, .obClass = 1, .toe = {{squad, 10}}});
        fort = w.AddObType({.suffix = "Fortified Zone", .type = 20, .obClass = 1, .toe = {{squad, 10}}});
    }

    // Selects the units as one stack, all flagged, in the first one's hex;
    // a strategic budget other than -1 is given to each.
    static void Select(const std::vector<int>& ids, int strategicMp = -1) {
        UnitList_s& sel = gGameState.selection;
        sel = UnitList_s{};
        for (int id : ids) {
            sel.ids[sel.count] = id;
            sel.flags[sel.count] = 1;
            ++sel.count;
            // The default of -1 leaves curStrat as it is, while 0 is a real budget and is written.
            if (strategicMp >= 0) gUnits[id].curStrat = strategicMp;
        }
        // The stack's hex is taken from the first id, so the list must not be empty, and the other
        // units are expected to stand in the same hex.
        sel.x = gUnits[ids[0]].x;
        sel.y = gUnits[ids[0]].y;
    }

    int Foot(Hex h, int nat = 1, int move = 16) {
        return w.AddUnit({.name = "1st", .nat = nat, .x = h.x, .y = h.y, .obType = foot, .move = move});
    }
    int Motor(Hex h, int move = 50) {
        return w.AddUnit({.name = "2nd", .nat = 1, .x = h.x, .y = h.y, .obType = motor, .move = move});
    }
    int Soviet(Hex h) {
        // Hands the hex to side 2 along with placing the unit; a test that wants another owner has
        // to set it afterwards.
        w.Control(h.x, h.y, 2);
        return w.AddUnit({.name = "3rd", .nat = 12, .x = h.x, .y = h.y, .obType = sovietFoot});
    }
    int Hq(Hex h, int nat = 1) {
        return w.AddUnit({.name = "XX", .nat = nat, .x = h.x, .y = h.y, .obType = hqType, .hq = 4});
    }
    // Every weather zone in one condition and ice level.
    void AllWeather(int condition, int ice = 0) {
        for (int z = 0; z < 4; ++z)
            w.Weather(z, condition, ice);
    }
    // Adds the side's bit and keeps the other's: side 1 sets 2, side 2 sets 4, both together give
    // 6. A later full computation of the zones overwrites it.
    static void Zoc(Hex h, int side) { HexControlAt(h.x, h.y).zoc |= uint8_t(1 << side); }
    static void StartOwner(Hex h, int side) { HexControlAt(h.x, h.y).startOwner = uint8_t(side); }
    static void Owner(Hex h, int side) { HexControlAt(h.x, h.y).owner = uint8_t(side); }
};

} // namespace
