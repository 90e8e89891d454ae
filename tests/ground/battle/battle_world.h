/*
 * Builds the same small battle scene before each test and offers short helpers that place units in
 * it. The fixture's world builder hands out an integer id for each record it adds, and the setup
 * chains them: weapon devices go into squad elements, elements into formation types, and the
 * helpers make units from those types. A helper returns the new unit's id, which tests use to
 * index gUnits, pass as another unit's hhq or put in a battle list. The ids mean nothing until
 * SetUp has run, so a derived fixture with its own SetUp calls this one first.
 */
#pragma once
// A small battlefield for the land-battle tests: a Clear play area around
// (70, 70) in mid-August 1941, Axis to move on turn 5; German and Soviet
// rifle squads, an artillery piece (10 km reach), a tank and the Vehicle
// element; division, artillery, engineer and HQ formation types.
#include <gtest/gtest.h>

#include "air/mission_tallies.h"
#include "engine/core/heap.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/move_execution.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/ground/front_world.h"
#include "tools/fixture_builder.h"

namespace {

class BattleWorld : public ::testing::Test {
  public:
    FixtureWorld_c w;
    // rifle, howitzer and farGun are device ids; the others are element ids. gun is the element
    // armed with farGun, and artillery the one armed with howitzer.
    int rifle = 0, gun = 0, howitzer = 0, farGun = 0, squad = 0, sovSquad = 0, artillery = 0, tank = 0,
        vehicle = 0;
    int foot = 0, motor = 0, sovFoot = 0, artyType = 0, atType = 0, engineer = 0, corpsHq = 0, armyHq = 0,
        sovHq = 0, sovArty = 0;
    const Hex kCentre{70, 70};

    void SetUp() override {
        SetUpFront(w);
        // These are globals, and GoogleTest runs the cases of a binary in one process, so values
        // left by one case would otherwise reach the next.
        gCurrentBattle = 0;
        gCombatPhase = 0;
        ClearMissionTallies();
        ClearStrikePilot();
        gInterdictionActive = 0;
        // The sides of the last battle outlive it (a strike outside a battle
        // reads them too): each case starts with none.
        gBattleAttackerSide = 0;
        gBattleDefenderSide = 0;
        // Reseeding per case keeps its random draws independent of which cases ran before it.
        SeedAllRandom(24);
        rifle = w.AddDevice({.name = "Rifle", .kind = 1, .range = 400, .antiSoft = 3});
        howitzer = w.AddDevice({.name = "Howitzer", .kind = 1, .range = 10000, .antiSoft = 20});
        farGun = w.AddDevice({.name = "Long Gun", .kind = 1, .range = 12000, .antiSoft = 20});
        squad =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {{rifle, 8}}});
        sovSquad =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10, .weapons = {{rifle, 8}}});
        artillery =
            w.AddElemType({.name = "Howitzer", .type = 9, .nat = 1, .men = 8, .weapons = {{howitzer, 1}}});
        gun = w.AddElemType({.name = "Long Gun", .type = 32, .nat = 1, .men = 9, .weapons = {{farGun, 1}}});
        tank = w.AddElemType({.name = "Panzer III", .type = 13, .nat = 1, .men = 5, .weapons = {}});
        vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .men = 0});
        // Tests work out numbers from this strength: 20 squads give the 14 points in the leading
        // HQ case, and cutting slot 0 to 10 squads gives 7.
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 20}}});
        motor = w.AddObType({.suffix = "Panzer Division",
                             .type = 1,
                             .obClass = 1,
                             .toe = {{squad, 10}, {tank, 10}},
                             .motorization = 2});
        sovFoot = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{sovSquad, 20}}});
        artyType =
            w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .toe = {{artillery, 8}}});
        // The formation is nation 12, but its guns are the nation 1 howitzer element.
        sovArty = w.AddObType(
            {.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .nat = 12, .toe = {{artillery, 8}}});
        atType = w.AddObType({.suffix = "Anti-tank Battalion", .type = 8, .obClass = 3, .toe = {{gun, 6}}});
        engineer =
            w.AddObType({.suffix = "Engineer Battalion", .type = 15, .obClass = 3, .toe = {{squad, 64}}});
        corpsHq = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        armyHq = w.AddObType({.suffix = "Army HQ", .type = 10, .obClass = 2, .toe = {{squad, 2}}});
        sovHq =
            w.AddObType({.suffix = "Army HQ", .type = 10, .obClass = 2, .nat = 12, .toe = {{sovSquad, 2}}});
    }

    int German(Hex h, int hhq = 0, const char* name = "1st") {
        return w.AddUnit(
            {.name = name, .nat = 1, .x = h.x, .y = h.y, .obType = foot, .hhq = hhq, .move = 16});
    }
    int Panzer(Hex h, int hhq = 0) {
        return w.AddUnit(
            {.name = "7th", .nat = 1, .x = h.x, .y = h.y, .obType = motor, .hhq = hhq, .move = 50});
    }
    // Hands the hex to side 2 before placing the unit; German and Panzer leave control as it is.
    // No move is given, so a case that needs movement points sets cur and move itself.
    int Soviet(Hex h, int hhq = 0, const char* name = "100th") {
        w.Control(h.x, h.y, 2);
        return w.AddUnit({.name = name, .nat = 12, .x = h.x, .y = h.y, .obType = sovFoot, .hhq = hhq});
    }
    // The level is stored as given and only picks the formation type. Nation 12 gets sovHq at any
    // level; otherwise 4 gives corpsHq and the rest armyHq, so an army group also carries the Army
    // HQ type.
    int Hq(Hex h, int level, int hhq = 0, int nat = 1) {
        const int type = nat == 12 ? sovHq : level == 4 ? corpsHq : armyHq;
        return w.AddUnit(
            {.name = "HQ", .nat = nat, .x = h.x, .y = h.y, .obType = type, .hhq = hhq, .hq = level});
    }
    // A unit held off the map under hhq.
    int Attached(int obType, int hhq, int nat = 1) {
        // With no hex given, hhq alone ties the unit to its carrier, a division or an HQ. nat does
        // not follow from obType: sovArty needs 12 passed as well.
        return w.AddUnit({.name = "Support", .nat = nat, .obType = obType, .hhq = hhq});
    }
};

} // namespace
