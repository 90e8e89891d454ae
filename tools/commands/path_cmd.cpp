// orvane-tool path --data DIR SAVE UNIT X Y [--stack]: loads a saved game and
// prints the route of a unit (or of its stack) to (X, Y), hex by hex with
// the running MP cost, and its total; or why the hex cannot be reached.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/text/utf.h"
#include "ground/move/entry_limits.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace path_cmd {

struct Options_s {
    std::string dir, save;
    int unit = 0, x = 0, y = 0;
    bool stack = false;
};

int MpAt(int x, int y) {
    return gPathGrid[x * 140 + y].mp;
}

int Run(const Options_s& o) {
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return ToolFail("path: %s", error.c_str());
    if (!ToolLoadSavedGame(o.save, error)) return ToolFail("path: %s", error.c_str());
    if (!IsUnitId(o.unit) || gUnits[o.unit].type == 0) return ToolFail("path: there is no unit %d", o.unit);
    const Unit_s& u = gUnits[o.unit];
    if (u.x <= 0 || !IsHexOnRulesMap(u.x, u.y)) return ToolFail("path: unit %d is not on the map", o.unit);
    if (!IsHexOnRulesMap(o.x, o.y)) return ToolFail("path: (%d, %d) is not a hex of the map", o.x, o.y);

    const std::string name = UnitFullName(o.unit);
    std::printf("%s %d \"%s\" at (%d, %d) to (%d, %d)\n", o.stack ? "stack of unit" : "unit", o.unit,
                name.c_str(), int(u.x), int(u.y), o.x, o.y);
    HexXY_s path[kMovePathMax]{};
    int steps = -1, start = 0;
    if (o.stack) {
        // Planned as the player's move order plans it: the computer
        // opponent's strict stacking (and its budget of the path length)
        // does not hold, whatever the save was written with.
        gGameState.strictStacking = 0;
        ToolSelectStackOf(o.unit);
        for (int i = 0; i < gGameState.selection.count; ++i)
            std::printf("  with unit %d \"%s\"\n", gGameState.selection.ids[i],
                        UnitFullName(gGameState.selection.ids[i]).c_str());
        if (!CanSelectedStackEnterHex(o.x, o.y, false)) {
            std::printf("cannot be reached: a unit of the stack may not enter (%d, %d)\n", o.x, o.y);
            return 0;
        }
        if (!CanSelectedStackEnterHex(o.x, o.y, true)) {
            std::printf("cannot be reached: (%d, %d) would hold more than three units\n", o.x, o.y);
            return 0;
        }
        steps = FindStackMovePath(u.x, u.y, o.x, o.y, path, kMovePathMax);
        // The search writes the start hex's budget first; a stack refused
        // before it (a unit without an allowance, HQs alone toward the enemy)
        // leaves the cell of an earlier search there.
        if (PathCellAt(u.x, u.y).generation != uint16_t(gPathGeneration)) {
            const UnitList_s& sel = gGameState.selection;
            for (int i = 0; i < sel.count && i < 3; ++i)
                if (sel.flags[i] != 0 && IsUnitId(sel.ids[i]) && gUnits[sel.ids[i]].move < 1) {
                    std::printf("cannot be reached: unit %d of the stack has no movement allowance\n",
                                sel.ids[i]);
                    return 0;
                }
            std::printf("cannot be reached: HQs without combat units may not end next to the enemy or on "
                        "his seen units\n");
            return 0;
        }
        start = MpAt(u.x, u.y);
    } else {
        if (!CanUnitEnterHex(o.unit, o.x, o.y)) {
            std::printf("cannot be reached: the unit may not enter (%d, %d)\n", o.x, o.y);
            return 0;
        }
        start = u.cur;
        steps = FindUnitPath(o.unit, start, u.x, u.y, o.x, o.y, path, kMovePathMax);
    }
    if (steps == 0 && (u.x != o.x || u.y != o.y)) steps = -1; // a route too long to write
    if (steps < 0) {
        std::printf("cannot be reached with %d MP\n", o.stack ? start - 1 : start);
        return 0;
    }
    for (int i = steps - 1; i >= 0; --i)
        std::printf("%4d  (%d, %d)  %d MP\n", steps - i, int(path[i].x), int(path[i].y),
                    start - MpAt(path[i].x, path[i].y));
    const int total = steps > 0 ? start - MpAt(path[0].x, path[0].y) : 0;
    std::printf("total %d MP in %d steps\n", total, steps);
    return 0;
}

} // namespace path_cmd
} // namespace

ToolRun ToolDefinePath(CLI::App& app) {
    using namespace path_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    app.add_option("UNIT", o->unit, "the unit id")->required()->type_name("");
    ToolAddHexArguments(app, o->x, o->y, "the target hex");
    app.add_flag("--stack", o->stack,
                 "the route of the unit's stack (it and up to two units of its side in its hex)");
    return [o] { return Run(*o); };
}
