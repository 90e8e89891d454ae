// orvane-tool check --data DIR FILE [--derived]: loads a scenario or a saved
// game and prints each broken invariant of its tables, and each value the
// rules derive (needs, zone bits, supply states, allowances, location
// values, rail capacity) that the file holds otherwise than the rules would
// leave it, one per line; exits 0 when all hold, 1 otherwise. The file is
// never written.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"
#include "turn/checks/derived_values.h"
#include "turn/checks/game_invariants.h"

namespace {
namespace check_cmd {

// Lines per derived field before the rest are only counted.
constexpr int kLinesPerField = 8;

struct Options_s {
    std::string dir, save;
    bool derived = false;
};

// The file's tables as they are stored: no set-up of a new or resumed game
// runs, only the indexes every query needs.
bool LoadStoredTables(const std::string& save, std::string& error) {
    gActiveScreenId = kScreenLoad;
    const std::u16string in = EngUtf8ToUtf16(save);
    if (in.empty() || !LoadGame(in.c_str(), false, false)) {
        error =
            ToolReadProblem(save, gBlockFileError.empty() ? std::string("unusable file") : gBlockFileError);
        return false;
    }
    InitHexMap();
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    return true;
}

int Run(const Options_s& o) {
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return ToolFail("check: %s", error.c_str());
    if (!LoadStoredTables(o.save, error)) return ToolFail("check: %s", error.c_str());
    const DerivedScope_e scope = DerivedScopeOfTables();
    std::vector<std::string> differences;
    if (scope == DerivedScope_e::Scenario || o.derived)
        differences = FindDerivedValueDifferences(scope, kLinesPerField);
    for (const std::string& line : differences)
        std::printf("%s\n", line.c_str());

    if (!ToolLoadSavedGame(o.save, error)) return ToolFail("check: %s", error.c_str());
    const std::vector<std::string> problems = CheckGameInvariants();
    for (const std::string& line : problems)
        std::printf("%s\n", line.c_str());
    if (std::fflush(stdout) != 0) return ToolFail("check: cannot write");
    if (!differences.empty())
        return ToolFail("check: '%s' holds values the rules derive otherwise", o.save.c_str());
    if (!problems.empty()) return ToolFail("check: '%s' breaks the game's invariants", o.save.c_str());
    std::printf("%s: all invariants hold%s\n", o.save.c_str(),
                scope == DerivedScope_e::Scenario || o.derived ? ", and every derived value agrees" : "");
    return 0;
}

} // namespace check_cmd
} // namespace

ToolRun ToolDefineCheck(CLI::App& app) {
    using namespace check_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    app.add_flag("--derived", o->derived,
                 "in a game under way, also recompute the values the rules keep current (needs, zone bits, "
                 "location values): for a game saved at the start of a side's turn before any order, such as "
                 "a new game; a scenario's derived values are always recomputed");
    return [o] { return Run(*o); };
}
