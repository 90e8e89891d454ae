#include "shell/headless_run.h"

#include <csignal>
#include <cstdio>

#include "engine/files/data_path.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "shell/main_loop.h"
#include "shell/shell_hooks.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/settings/game_options.h"
#include "turn/flow/headless_play.h"
#include "turn/flow/turn_flow.h"

namespace {

constexpr int kExitSaveFailed = 3;
constexpr int kExitTurnFlowStopped = 4;

struct Run_s {
    HeadlessPlay_s play;
    std::u16string savePath;
    std::string savePathText;
    int exitCode = 0;
    bool done = false;
};
Run_s gRun;

// --ai holds for one run: the settings file keeps the person's own choice.
// What the defaults held before it, and what it set there.
struct SidesOverride_s {
    bool applied = false;
    int32_t loaded[3] = {};
    int32_t set[3] = {};
};
SidesOverride_s gSidesOverride;

// SIGTERM or SIGINT during the turns: the run stops at the next step of the
// driver, where no computer side is moving. The window's own close still
// asks its question; a signal has nobody to answer one.
volatile std::sig_atomic_t gStopSignal = 0;

// A scenario is named as in the game's list ("border41"); its file name
// is taken as well.
std::string ScenarioBaseName(std::string name) {
    if (name.size() > 4 && (name.substr(name.size() - 4) == ".scn" || name.substr(name.size() - 4) == ".SCN"))
        name.resize(name.size() - 4);
    return name;
}

// The save's own reason (a full disk, say) follows the name.
std::string SaveWriteFailure(const std::string& path) {
    return "cannot write the save '" + path + "'" + (gBlockWriteError.empty() ? "" : ": " + gBlockWriteError);
}

void NoteHeadlessStopSignal(int signal) {
    gStopSignal = signal;
}

void EndRun(int code) {
    gRun.done = true;
    gRun.exitCode = code;
    gAppRunning = 0;
}

// The main loop's turn-flow step while --turns runs.
void DriveTurns() {
    if (gRun.done) return;
    if (gStopSignal != 0) {
        std::fprintf(
            stderr,
            "orvane: stopped by signal %d after %d of %d side turns; %s holds the game as it started\n",
            int(gStopSignal), gRun.play.playedSideTurns, gRun.play.wantedSideTurns,
            gRun.savePathText.c_str());
        EndRun(kExitTurnFlowStopped);
        return;
    }
    switch (StepHeadlessPlay(gRun.play)) {
    case HeadlessStep_e::Going:
        return;
    case HeadlessStep_e::SideTurn:
        std::fprintf(stderr, "orvane: turn %d %04d-%02d-%02d %s to move\n", int(gGameState.turn),
                     int(gGameState.year), int(gGameState.month), int(gGameState.day),
                     SideName(gGameState.playerSide));
        return;
    case HeadlessStep_e::Finished:
        if (!SaveGame(gRun.savePath.c_str())) {
            std::fprintf(stderr, "orvane: %s\n", SaveWriteFailure(gRun.savePathText).c_str());
            EndRun(kExitSaveFailed);
            return;
        }
        std::fprintf(stderr, "orvane: played %d side turns; saved to %s\n", gRun.play.playedSideTurns,
                     gRun.savePathText.c_str());
        EndRun(0);
        return;
    case HeadlessStep_e::Stuck:
        std::fprintf(stderr, "orvane: the turn flow stopped in state %d%s; nothing saved\n",
                     int(gGameState.turnState), gGameState.aiMoving ? " with a computer side moving" : "");
        EndRun(kExitTurnFlowStopped);
        return;
    case HeadlessStep_e::LeftToMenu:
        std::fprintf(stderr, "orvane: the game was left for the main menu before its turns were played; "
                             "nothing saved\n");
        EndRun(kExitTurnFlowStopped);
        return;
    }
}

} // namespace

void ApplyComputerSidesOption(const StartupOptions_s& options) {
    ComputerSides_e sides{};
    if (options.computerSides.empty() || !ParseComputerSides(options.computerSides.c_str(), &sides)) return;
    if (!gSidesOverride.applied) {
        for (int side : {1, 2})
            gSidesOverride.loaded[side] = gDefaultOptions.words[side][kOptComputerControlled];
        gSidesOverride.applied = true;
    }
    SetComputerSides(sides);
    for (int side : {1, 2})
        gSidesOverride.set[side] = gDefaultOptions.words[side][kOptComputerControlled];
}

void RestoreComputerSidesDefaults() {
    if (!gSidesOverride.applied) return;
    for (int side : {1, 2}) {
        int32_t& word = gDefaultOptions.words[side][kOptComputerControlled];
        if (word == gSidesOverride.set[side]) word = gSidesOverride.loaded[side];
    }
    gSidesOverride = SidesOverride_s{};
}

std::string CommandLineScenarioProblem(const std::string& scenario, const std::string& baseFolder) {
    if (scenario.empty()) return "needs a NAME";
    const std::string name = ScenarioBaseName(scenario);
    if (!SysIsSafeFileName(name)) return "'" + scenario + "' is not a scenario name";
    const std::string folder = (baseFolder.empty() ? std::string(".") : baseFolder) + "/dat/scen";
    if (SysFileExists(folder + "/" + name + ".scn")) return {};
    return "'" + scenario + "': no such scenario in " + SysResolvePath(folder);
}

bool StartCommandLineScenario(const StartupOptions_s& options, std::string& error) {
    if (options.scenario.empty()) {
        error = "no scenario to play the --turns of";
        return false;
    }
    const std::string name = ScenarioBaseName(options.scenario);
    const std::u16string path = GameFilePath(GameFileKind_e::Scenario, name);
    if (path.empty()) {
        error = "'" + options.scenario + "' is not a scenario name";
        return false;
    }
    // As the scenario list loads it: a new game, no play-by-e-mail file, the
    // main menu behind it.
    gActiveScreenId = kScreenScenarioList;
    gPbemFiles = false;
    // With --seed the game starts from the seed whatever start-up drew (the
    // menu music, the art): the same scenario and seed give the same game
    // as the tool's newgame.
    if (options.seeded) SeedAllRandom(options.seed);
    // The turns are played unattended: their saves keep the map view as the
    // game was loaded, as the tool's do, not where the window happened to
    // look (it follows the window's size).
    if (options.turns > 0) gSaveLiveMapView = false;
    gReturnScreenId = kScreenMainMenu;
    if (!LoadAndStartGame(path.c_str(), true, false)) {
        error = "cannot start the scenario '" + options.scenario + "' (" + EngPathToUtf8(path.c_str()) + ")" +
                (gBlockFileError.empty() ? std::string() : ": " + gBlockFileError);
        return false;
    }
    ApplyComputerSidesOption(options); // the game's own copy, as loaded
    if (options.turns > 0) {
        gRun = Run_s{};
        gRun.savePath = EngUtf8ToUtf16(options.savePath);
        // The turns are played from the game as saved: the new game is
        // written to PATH at once and loaded back as a saved game (in a run
        // seeded again), so that a run from the scenario and one from its
        // first save (the tool's newgame, then play) play the same turns and
        // write the same file. A run that stops early leaves its start.
        if (gRun.savePath.empty() || !SaveGame(gRun.savePath.c_str())) {
            error = SaveWriteFailure(options.savePath);
            gRun.exitCode = kExitSaveFailed;
            return false;
        }
        if (options.seeded) SeedAllRandom(options.seed);
        gActiveScreenId = kScreenLoad;
        gReturnScreenId = kScreenMainMenu;
        if (!LoadAndStartGame(gRun.savePath.c_str(), true, false)) {
            error = "cannot load the new game back from '" + options.savePath + "'" +
                    (gBlockFileError.empty() ? std::string() : ": " + gBlockFileError);
            return false;
        }
        gRun.play.wantedSideTurns = 2 * options.turns;
        gRun.play.endHumanSides = false;
        gRun.savePathText = options.savePath;
        // Nobody started these turns from the window: the data folder's
        // autosaves stay the player's unless asked for.
        gTurnAutoSaves = options.autosave;
        gRunTurnFlowHook = DriveTurns;
        // In place of the video system's handlers, which turn a signal into
        // a close of the window.
        gStopSignal = 0;
        std::signal(SIGTERM, NoteHeadlessStopSignal);
        std::signal(SIGINT, NoteHeadlessStopSignal);
    }
    return true;
}

int FinishCommandLineRun() {
    // The program closed (or the main loop ended otherwise) before the turns
    // were played: the save holds the game as it started, not what was asked.
    if (gRun.play.wantedSideTurns > 0 && !gRun.done) {
        std::fprintf(stderr,
                     "orvane: the program ended after %d of %d side turns; %s holds the game as it started\n",
                     gRun.play.playedSideTurns, gRun.play.wantedSideTurns, gRun.savePathText.c_str());
        gRun.exitCode = kExitTurnFlowStopped;
    }
    if (gRun.play.wantedSideTurns > 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
    const int code = gRun.exitCode;
    gRun = Run_s{};
    gTurnAutoSaves = true;
    gSaveLiveMapView = true;
    return code;
}
