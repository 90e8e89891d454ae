#pragma once
// The sample scenario played for 20 seeded turns by the computer on both
// sides with the invariants checked after every side turn and the debug
// logs on (orvane-tool play --check --logs), once per test process: the
// suites that look at a played game share the one run. The folder holds the
// data set, the start save "G0.sav", the end save "G20.sav" and the logs of
// every phase under dat/save.
#include <string>

inline constexpr int kPlayedSampleTurns = 20;

struct PlayedSample_s {
    std::string dir;   // empty when the data set could not be written
    int newGameResult; // orvane-tool newgame's exit code
    int playResult;    // orvane-tool play's exit code
    std::string File(const std::string& name) const { return dir + "/" + name; }
};

const PlayedSample_s& PlayedSampleGame();
// Loads one of the run's saves ("G0.sav", "G20.sav") into the tables; false
// when the run did not get that far or the load failed.
bool LoadPlayedSampleSave(const char* name);
