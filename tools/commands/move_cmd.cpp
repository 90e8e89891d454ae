// orvane-tool move --data DIR SAVE UNIT X Y OUT [--mode ground|rail|sea] [--seed N]: loads
// a saved game, selects the unit's stack (the side to move's units in its
// hex, as a click on the map selects it), moves it to (X, Y) by the same
// order as a right click on the map in the move, rail or naval transport
// mode and saves the game to OUT. Prints each hex entered with the MP (and,
// by rail or sea, the strategic movement) left, the hexes captured and the
// interdiction strikes, the planes each air group of a moving air base lost
// or had damaged in transit. A move refused before its first step fails with
// the reason and writes nothing. A save that check refuses is not played, nor
// a locked play-by-e-mail side without its password (--password-stdin).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_execution.h"
#include "ground/move/move_hooks.h"
#include "ground/move/path_search.h"
#include "ground/move/stack_orders.h"
#include "ground/move/strategic_path.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/move_undo.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace move_cmd {

struct Options_s {
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dir, save, out;
    int unit = 0, x = 0, y = 0;
    std::string mode = "ground";
    bool passwordStdin = false;
};

// The map mode of each --mode: the move, rail and naval transport modes.
int MapModeOf(const std::string& mode) {
    if (mode == "rail") return kMapModeRailMove;
    if (mode == "sea") return kMapModeNavalTransport;
    return kMapModeNormal;
}

// The owners of the map as last reported.
std::vector<uint8_t> gKnownOwners;
int gKnownStrikes = 0;

std::vector<uint8_t> Owners() {
    std::vector<uint8_t> o(size_t(kMapDim) * kMapDim);
    for (size_t i = 0; i < o.size(); ++i)
        o[i] = gHexControl[i].owner;
    return o;
}

void ReportStep(int unit) {
    const Unit_s& u = gUnits[unit];
    if (gGameState.mapMode == kMapModeNormal)
        std::printf("  unit %d enters (%d, %d), %d MP left\n", unit, int(u.x), int(u.y), int(u.cur));
    else
        std::printf("  unit %d enters (%d, %d), %d MP and %d%% strategic movement left\n", unit, int(u.x),
                    int(u.y), int(u.cur), int(u.curStrat));
    const std::vector<uint8_t> now = Owners();
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != gKnownOwners[i])
            std::printf("    (%d, %d) captured by side %d\n", int(i / kMapDim), int(i % kMapDim),
                        int(now[i]));
    gKnownOwners = now;
    if (gInterdictionStrikes != gKnownStrikes) {
        std::printf("    interdicted: %d MP left\n", int(u.cur));
        gKnownStrikes = gInterdictionStrikes;
    }
}

// The air groups based at the stack's units, with their planes before the move.
struct MovingGroup_s {
    int group, total, damaged;
};

std::vector<MovingGroup_s> MovingAirGroups(const UnitList_s& stack) {
    std::vector<MovingGroup_s> groups;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player <= 0 || a.base <= 0 || a.delay >= 1) continue;
        for (int i = 0; i < stack.count && i < 40; ++i)
            if (stack.ids[i] == a.base) groups.push_back({g, a.total, a.damaged});
    }
    return groups;
}

void ReportTransitLosses(const std::vector<MovingGroup_s>& before) {
    for (const MovingGroup_s& m : before) {
        const AirGroup_s& a = gAirGroups[m.group];
        const int lost = std::max(0, m.total - int(a.total));
        const int damaged = std::max(0, int(a.damaged) - m.damaged);
        std::printf("  air group %d \"%.40s\" in transit: %d planes lost, %d damaged\n", m.group, a.name,
                    lost, damaged);
    }
}

int Run(const Options_s& o) {
    std::string error;
    if (!ToolPrepareGameSession(o.dir, o.seedGiven ? &o.seed : nullptr, error))
        return ToolFail("move: %s", error.c_str());
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("move: %s", outProblem.c_str());
    if (!ToolLoadGameToChange(o.save, error)) return ToolFail("move: %s", error.c_str());
    if (!ToolUnlockSides({gGameState.playerSide}, o.passwordStdin, error))
        return ToolFail("move: %s", error.c_str());
    if (!IsUnitId(o.unit) || gUnits[o.unit].type == 0) return ToolFail("move: there is no unit %d", o.unit);
    const Unit_s& u = gUnits[o.unit];
    if (u.x <= 0 || !IsHexOnRulesMap(u.x, u.y)) return ToolFail("move: unit %d is not on the map", o.unit);
    if (!IsHexOnRulesMap(o.x, o.y)) return ToolFail("move: (%d, %d) is not a hex of the map", o.x, o.y);

    std::printf("stack of unit %d \"%s\" at (%d, %d) to (%d, %d)\n", o.unit, UnitFullName(o.unit).c_str(),
                int(u.x), int(u.y), o.x, o.y);
    GameState_s& gs = gGameState;
    gs.strictStacking = 0;
    gs.mapMode = int16_t(MapModeOf(o.mode));
    SelectStackInHex(u.x, u.y);
    for (int i = 0; i < gs.selection.count; ++i)
        std::printf("  with unit %d \"%s\", %d MP\n", gs.selection.ids[i],
                    UnitFullName(gs.selection.ids[i]).c_str(), int(gUnits[gs.selection.ids[i]].cur));
    // A move the rules refuse before any step is a failed command: its reason
    // goes to stderr, the exit code says so and no file is written.
    if (u.player != gs.playerSide) return ToolFail("move: refused: the unit's side is not the side to move");
    if (!CanSelectedStackEnterHex(o.x, o.y, false))
        return ToolFail("move: refused: a unit of the stack may not enter (%d, %d)", o.x, o.y);
    if (!CanSelectedStackEnterHex(o.x, o.y, true))
        return ToolFail("move: refused: (%d, %d) would hold more than three units", o.x, o.y);
    if (gs.mapMode == kMapModeNavalTransport && !IsValidSeaMoveTarget(o.x, o.y, false))
        return ToolFail("move: refused: a sea move may not end in (%d, %d)", o.x, o.y);
    PlanSelectedStackMove(o.x, o.y);
    if (gs.movePathLen <= 0) {
        if (gs.mapMode == kMapModeNormal)
            return ToolFail("move: refused: no route to (%d, %d) within the stack's movement points", o.x,
                            o.y);
        return ToolFail("move: refused: no %s route to (%d, %d) within the stack's strategic movement",
                        o.mode.c_str(), o.x, o.y);
    }
    gKnownOwners = Owners();
    gKnownStrikes = gInterdictionStrikes;
    gMoveStepHook = ReportStep;
    const int startX = u.x, startY = u.y;
    const std::vector<MovingGroup_s> groups = MovingAirGroups(gs.selection);
    int32_t selX = 0, selY = 0;
    const bool done = OrderSelectedStackMove(o.x, o.y, &selX, &selY);
    gMoveStepHook = nullptr;
    ReportTransitLosses(groups);
    if (gUnits[o.unit].x == startX && gUnits[o.unit].y == startY && done)
        std::printf("refused: the first step could not be paid or was stopped\n");
    if (!done) std::printf("stopped by enemy units: an attack was set up\n");
    std::printf("ends at (%d, %d) with %d MP; undo %s\n", int(gUnits[o.unit].x), int(gUnits[o.unit].y),
                int(gUnits[o.unit].cur), gMoveUndoAllowed ? "possible" : "not possible");
    const std::u16string out = EngUtf8ToUtf16(o.out);
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("move: %s", ToolWriteFailure(o.out).c_str());
    return 0;
}

} // namespace move_cmd
} // namespace

ToolRun ToolDefineMove(CLI::App& app) {
    using namespace move_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    app.add_option("UNIT", o->unit, "the unit id")->required()->type_name("");
    ToolAddHexArguments(app, o->x, o->y, "the target hex");
    app.add_option("OUT", o->out, "the file to save the game to")->required()->type_name("");
    app.add_option("--mode", o->mode,
                   "ground (the default): a march; rail: by rail along the side's lines; sea: by naval "
                   "transport from port to port")
        ->check(CLI::IsMember({"ground", "rail", "sea"}))
        ->type_name("MODE");
    ToolAddSeedOption(app, o->seed, &o->seedGiven,
                      "seed every random stream with N instead of the clock, so that the same save and seed "
                      "give the same file byte for byte");
    ToolAddPasswordOption(app, o->passwordStdin, "the side to move");
    return [o] { return Run(*o); };
}
