// orvane-tool play --data DIR SAVE --turns N --out OUT [--seed N] [--check] [--ai SIDES]
// [--auto-air] [--stats FILE.csv] [--autosave] [--logs]:
// loads a saved game and plays N full turns headless. Each side ends its turn as the
// game sets it: a computer side through its computer turn, a human side
// without orders. The logistics phases run and write their log files as in
// the game; the game is saved to OUT once the N turns are played (or the
// game has ended). With --check the game's invariants are checked after
// every side turn and the first broken ones end the run; the computer turns
// are checked as well, right after each one (CheckAiTurnInvariants), with
// the turn's counters printed, and the digest of the saved game is printed
// after every side turn. --ai sets which sides the computer plays in the
// loaded game before the first turn. With --stats the
// campaign's figures are taken for the side to move when the game is loaded
// and at the start of every side turn, and written as CSV beside the save.
// A save that check refuses is not played, nor a locked play-by-e-mail
// side without its password (--password-stdin).
// The turn autosaves are written only with --autosave; one that cannot be
// written ends the run with the game's save failure message. --logs plays in debug
// mode with the logistics and vehicle logs on, as the game's "-lDump" and
// "-tDump" switches do.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/values/ai_turn_counters.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "state/files/block_store.h"
#include "state/files/state_digest.h"
#include "state/game/save_load.h"
#include "state/messages/game_logs.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/settings/game_options.h"
#include "tools/commands/auto_air.h"
#include "tools/commands/campaign_stats.h"
#include "tools/commands/game_session.h"
#include "tools/commands/stats_csv.h"
#include "tools/commands/tool_commands.h"
#include "turn/checks/game_invariants.h"
#include "turn/flow/headless_play.h"
#include "turn/flow/turn_flow.h"
#include "turn/flow/victory.h"
#include "turn/weather/weather.h"

namespace {
namespace play_cmd {

constexpr int kMaxTurns = 1000;

void PrintSideTurn(double seconds) {
    const GameState_s& gs = gGameState;
    std::printf("turn %d %04d-%02d-%02d %s weather", int(gs.turn), int(gs.year), int(gs.month), int(gs.day),
                SideName(gs.playerSide));
    for (int zone = 0; zone < kWeatherZones; ++zone)
        std::printf(" %s", EngUtf16ToUtf8(GroundConditionName(gs.weather[zone])).c_str());
    std::printf(" %.2fs\n", seconds);
}

// The checked run's findings after each computer turn: printed at once
// (before the logistics phase runs), the first broken turn kept to end the
// run after its side turn.
struct AiTurnChecks_s {
    int brokenSide = 0, brokenTurn = 0;
};
AiTurnChecks_s gAiTurnChecks;

void ReportAiTurn(int side, const std::vector<std::string>& problems) {
    const GameState_s& gs = gGameState;
    std::printf("computer turn %d %s: %s\n", int(gs.turn), SideName(side),
                problems.empty() ? "invariants hold" : "invariants broken");
    for (const std::string& line : problems)
        std::printf("  %s\n", line.c_str());
    std::printf("  counters %s\n", FormatAiTurnCounters().c_str());
    if (!problems.empty() && gAiTurnChecks.brokenSide == 0) {
        gAiTurnChecks.brokenSide = side;
        gAiTurnChecks.brokenTurn = gs.turn;
    }
}

struct InstallAiTurnReport_s {
    explicit InstallAiTurnReport_s(bool on) {
        gAiTurnChecks = AiTurnChecks_s{};
        if (on) gAiTurnCheckReport = ReportAiTurn;
    }
    ~InstallAiTurnReport_s() { gAiTurnCheckReport = nullptr; }
    InstallAiTurnReport_s(const InstallAiTurnReport_s&) = delete;
    InstallAiTurnReport_s& operator=(const InstallAiTurnReport_s&) = delete;
};

struct Options_s {
    std::string dir, save, out, stats, ai;
    int turns = 0;
    uint32_t seed = 0;
    bool seedGiven = false;
    bool check = false;
    bool passwordStdin = false;
    bool autosave = false;
    bool logs = false;
    bool autoAir = false;
};

// Debug mode and the two logs for the run, as they were afterwards.
struct RunLogs_s {
    bool debug = gDebugMode, logistics = gLogisticsLogOn, truck = gTruckLogOn;
    explicit RunLogs_s(bool on) {
        if (!on) return;
        gDebugMode = gLogisticsLogOn = gTruckLogOn = true;
    }
    ~RunLogs_s() {
        gDebugMode = debug;
        gLogisticsLogOn = logistics;
        gTruckLogOn = truck;
    }
    RunLogs_s(const RunLogs_s&) = delete;
    RunLogs_s& operator=(const RunLogs_s&) = delete;
};

int Run(const Options_s& o) {
    const std::string& outPath = o.out;
    const int turns = o.turns;
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("play: %s", outProblem.c_str());
    if (!o.stats.empty()) {
        const std::string statsProblem = ToolOutputProblem(o.stats);
        if (!statsProblem.empty()) return ToolFail("play: %s", statsProblem.c_str());
    }
    std::string error;
    if (!ToolPrepareGameSession(o.dir, o.seedGiven ? &o.seed : nullptr, error))
        return ToolFail("play: %s", error.c_str());
    const RunLogs_s logs(o.logs);

    ComputerSides_e computerSides{};
    if (!o.ai.empty() && !ParseComputerSides(o.ai.c_str(), &computerSides))
        return ToolFail("play: --ai takes both, axis, soviet or none, not '%s'", o.ai.c_str());
    if (!ToolLoadGameToChange(o.save, error)) return ToolFail("play: %s", error.c_str());
    GameState_s& gs = gGameState;
    if (!o.ai.empty()) SetComputerSides(computerSides);
    // Full turns: the side to move, then the other.
    if (!ToolUnlockSides({gs.playerSide, GetOtherSide(gs.playerSide)}, o.passwordStdin, error))
        return ToolFail("play: %s", error.c_str());

    CampaignStatsRecorder_c recorder;
    StatsTable_s stats;
    const bool wantStats = !o.stats.empty();
    const bool sideOk = gs.playerSide == 1 || gs.playerSide == 2;
    if (wantStats && sideOk) {
        for (const CampaignFigure_s& f : CampaignFigures())
            stats.columns.emplace_back(f.column);
        // Both sides as the game starts: the side that waits under the last
        // turn it played (the Soviet side under the turn before; none
        // before the first turn).
        const int waiting = gs.playerSide == 1 ? 2 : 1;
        const int waitingTurn = waiting == 2 ? gs.turn - 1 : gs.turn;
        if (waitingTurn >= 0) stats.rows.push_back(recorder.Take(waiting, waitingTurn));
        stats.rows.push_back(recorder.Take(gs.playerSide, gs.turn));
    }
    // The data folder may be a player's: its autosaves stay theirs.
    gTurnAutoSaves = o.autosave;
    struct RestoreAutoSaves_s {
        ~RestoreAutoSaves_s() { gTurnAutoSaves = true; }
    } restoreAutoSaves;
    // A turn autosave that fails is shown by the game as a pop-up and the
    // game goes on; here nobody would see it, so the run stops with it.
    const uint32_t autoSaveFailures = gAutoSaveFailures;
    const InstallAiTurnReport_s aiTurnReport(o.check);
    HeadlessPlay_s play;
    play.wantedSideTurns = 2 * turns;
    int64_t started = SysNowMs();
    int airSide = 0, airTurn = -1;
    for (;;) {
        if (o.autoAir && (gs.turnState == kTurnStateOrders || gs.turnState == kTurnStateTurnStart) &&
            IsSideComputerControlled(gs.playerSide) && (gs.playerSide != airSide || gs.turn != airTurn)) {
            airSide = gs.playerSide;
            airTurn = gs.turn;
            const AutoAirResult_s air = FlyToolAutoAir(airSide);
            std::printf("air %s: %lld planes flown, %lld lost\n", SideName(airSide), (long long)air.flown,
                        (long long)air.lost);
        }
        const HeadlessStep_e step = StepHeadlessPlay(play);
        if (gAutoSaveFailures != autoSaveFailures)
            return ToolFail("play: %s: %s", EngUtf16ToUtf8(kSaveFailedMessage).c_str(),
                            gAutoSaveFailure.c_str());
        if (step == HeadlessStep_e::Finished || step == HeadlessStep_e::LeftToMenu) break;
        if (step == HeadlessStep_e::Stuck) {
            if (gs.aiMoving) return ToolFail("play: a computer side is still moving");
            return ToolFail("play: the turn flow stopped in state %d", int(gs.turnState));
        }
        if (step != HeadlessStep_e::SideTurn) continue;
        const int64_t now = SysNowMs();
        PrintSideTurn(double(now - started) / 1000.0);
        started = now;
        if (wantStats && sideOk) stats.rows.push_back(recorder.Take(gs.playerSide, gs.turn));
        if (o.check) {
            if (gAiTurnChecks.brokenSide != 0)
                return ToolFail("play: the computer turn of turn %d, side %d, broke the game's invariants",
                                gAiTurnChecks.brokenTurn, gAiTurnChecks.brokenSide);
            std::printf("state %016llx\n", static_cast<unsigned long long>(DigestSavedGame()));
            const std::vector<std::string> problems = CheckGameInvariants();
            for (const std::string& line : problems)
                std::printf("%s\n", line.c_str());
            if (!problems.empty())
                return ToolFail(
                    "play: the game's invariants broke in the logistics phase of turn %d, side %d",
                    int(gs.turn), int(gs.playerSide));
        }
    }
    const int played = play.playedSideTurns;

    const std::u16string out = EngUtf8ToUtf16(outPath);
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("play: %s", ToolWriteFailure(outPath).c_str());
    if (wantStats && !WriteStatsCsv(o.stats, stats, error)) return ToolFail("play: %s", error.c_str());
    std::printf("played %d side turns: turn %d, %d-%02d-%02d, side %d to move%s\n", played, int(gs.turn),
                int(gs.year), int(gs.month), int(gs.day), int(gs.playerSide),
                CheckGameEnd() ? ", game ended" : "");
    return 0;
}

} // namespace play_cmd
} // namespace

ToolRun ToolDefinePlay(CLI::App& app) {
    using namespace play_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    app.add_option("SAVE", o->save, "the saved game to play (relative to the working folder)")
        ->required()
        ->type_name("");
    app.add_option("--turns", o->turns, "the number of full turns to play, 1 to 1000")
        ->required()
        ->type_name("N")
        ->check(CLI::Range(1, kMaxTurns));
    app.add_option("--out", o->out, "the saved game to write (relative to the working folder)")
        ->required()
        ->type_name("OUT");
    ToolAddSeedOption(app, o->seed, &o->seedGiven,
                      "seed every random stream with N instead of the clock, so that the same save and seed "
                      "give the same turns and file byte for byte");
    ToolAddPasswordOption(app, o->passwordStdin, "the side to move first, then the other");
    app.add_flag("--check", o->check,
                 "check the game's invariants (as the check command does) after every side turn and stop at "
                 "the first broken ones; check each computer turn as soon as it ends (no unit of the other "
                 "side moved but by a battle, stacks, chains, owners, superiors, counts and the closing "
                 "state) and print its counters; print the digest of the saved game (\"state\" and 16 hex "
                 "digits) after every side turn");
    app.add_option("--ai", o->ai,
                   "which sides the computer plays from the loaded game on: both, axis, soviet or none "
                   "(default: as the save has it)")
        ->type_name("SIDES");
    app.add_option(
           "--stats", o->stats,
           "write the campaign's figures as CSV (relative to the working folder): one row per side per "
           "turn, from the loaded game on, with the units and men on the map, their supply, the stores, "
           "and since the side's previous row the production, arrivals, battles and losses")
        ->type_name("FILE.csv");
    app.add_flag(
        "--autosave", o->autosave,
        "write the turn autosaves (\"Save turn NNN ...\") into the data folder's save folder as the "
        "game does when its Auto Save Game preference is on; without it the run writes none, so "
        "that a player's own autosaves of the same turn stay as they are. An autosave that cannot be "
        "written ends the run with the game's \"### ERROR : game failed to save ###\" and a "
        "non-zero exit");
    app.add_flag("--logs", o->logs,
                 "play in debug mode with the logistics and vehicle logs on (the game's -lDump and -tDump): "
                 "their files for each turn go to the data folder's save folder");
    app.add_flag(
        "--auto-air", o->autoAir,
        "in each computer side's turn spread its air groups over its bases and fly its automatic "
        "missions (airfield attacks and reconnaissance by day, ground attacks by night), printing the "
        "planes it put up and lost");
    return [o] { return Run(*o); };
}
