#pragma once
// What the tests of the game sub-commands of orvane-tool share: a fixture
// game written as a data folder plus a save, and a run of a sub-command on it
// with its printed lines captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

// Writes the fixture's generic data under DIR/dat (with an empty dat/save)
// and its game to DIR/NAME; answers the save's path, empty on failure.
inline std::string SaveToolFixture(FixtureWorld_c& w, const TempDir_c& dir, const std::string& name = "front.sav") {
    std::filesystem::create_directories(dir.File("dat/save"));
    if (!w.SaveGenericData(dir.File("dat"))) return {};
    const std::string save = dir.File(name);
    return w.SaveGame(save) ? save : std::string();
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
