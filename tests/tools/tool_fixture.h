#pragma once
// What the tests of the game sub-commands of orvane-tool share: a fixture
// game written as a data folder plus a save, and a run of a sub-command on it
// with its printed lines captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

// Writes the fixture's generic data under DIR/dat (with an empty dat/save)
// and its game to DIR/NAME; answers the save's path, empty on failure.
inline std::string SaveToolFixture(FixtureWorld_c& w, const TempDir_c& dir,
                                   const std::string& name = "front.sav") {
    std::filesystem::create_directories(dir.File("dat/save"));
    if (!w.SaveGenericData(dir.File("dat"))) return {};
    const std::string save = dir.File(name);
    return w.SaveGame(save) ? save : std::string();
}

// The small front the game sub-commands' tests play on: a 21 x 21 play area
// (60..80) held by the Axis, 15 August 1941, turn 5 of 30, the Axis to move,
// with a German infantry and a Soviet rifle division type of ten rifle
// squads each.
struct ToolFrontTypes_s {
    int foot = 0;
    int rifles = 0;
};
inline ToolFrontTypes_s SetUpToolFront(FixtureWorld_c& w) {
    w.Clear();
    w.PlayArea(60, 60, 80, 80);
    w.ControlRect(60, 60, 80, 80, 1);
    w.Date(1941, 8, 15);
    w.Turn(5, 30);
    w.SideToMove(1);
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
    ToolFrontTypes_s t;
    t.foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    t.rifles =
        w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
    return t;
}

// Runs CMD with "--data DIR SAVE" followed by EXTRA; OUT receives its stdout.
inline int RunToolOnSave(int (*cmd)(const std::vector<std::string>&), const TempDir_c& dir,
                         const std::string& save, const std::vector<std::string>& extra, std::string& out) {
    std::vector<std::string> args{"--data", dir.Path(), save};
    args.insert(args.end(), extra.begin(), extra.end());
    testing::internal::CaptureStdout();
    const int rc = cmd(args);
    out = testing::internal::GetCapturedStdout();
    return rc;
}

// The hexes of the side not to move with combat units, by the number of the
// side to move's combat units next to them, most first.
inline std::vector<std::pair<int, int>> StrongestAttackTargets() {
    std::vector<std::pair<int, std::pair<int, int>>> found;
    const int side = gGameState.playerSide, enemy = side == 1 ? 2 : 1;
    for (int x = gGameState.playMinX; x < gGameState.playMaxX; ++x)
        for (int y = gGameState.playMinY; y < gGameState.playMaxY; ++y) {
            if (ListCombatUnitsInHex(x, y, enemy) < 1) continue;
            int next = 0;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(x, y, d, &nx, &ny)) next += ListCombatUnitsInHex(nx, ny, side);
            }
            if (next > 0) found.push_back({next, {x, y}});
        }
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::pair<int, int>> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}
