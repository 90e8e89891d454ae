// orvane-tool csv-export --data DIR FILE: writes the eight CSV files of a
// scenario or saved game into DIR/dat/CSV/.
// orvane-tool csv-import --data DIR FILE OUT: reads them back into FILE's
// tables and writes the same blocks to OUT.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "state/records/game_tables.h"
#include "tools/commands/block_file_raw.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace csv_cmd {

struct Options_s {
    std::string dir, file, out, name;
};

// Loads FILE as it stands and names the eight files: the scenario name of
// the file, or --name, followed by each file's suffix.
bool Prepare(const char* command, const Options_s& o, ToolRawBlocks_s& blocks, int& code) {
    std::string error;
    code = 0;
    if (!ToolPrepareGameSession(o.dir, nullptr, error) ||
        !ToolReadRawBlocks(o.file, 3, false, blocks, error)) {
        code = ToolFail("%s: %s", command, error.c_str());
        return false;
    }
    BuildCsvFileNames();
    if (!o.name.empty()) {
        // Every file's name is checked whole: the suffixes differ in length,
        // and a name cut to fit would name another file.
        for (int slot = 0; slot < kCsvFileCount; ++slot) {
            const std::string problem = CsvFileNameProblem(o.name + gCsvFiles[slot].suffix);
            if (!problem.empty()) {
                code = ToolFail("%s: --name: %s", command, problem.c_str());
                return false;
            }
        }
        for (int slot = 0; slot < kCsvFileCount; ++slot)
            std::snprintf(gCsvFileNames[slot], kCsvNameBytes, "%s%s", o.name.c_str(), gCsvFiles[slot].suffix);
    }
    return true;
}

int RunExport(const Options_s& o) {
    ToolRawBlocks_s blocks;
    int code = 0;
    if (!Prepare("csv-export", o, blocks, code)) return code;
    std::vector<std::string> errors;
    if (!ExportCsvFiles(gCsvFileNames, gCsvFileStatus, errors))
        return ToolFail("csv-export: %s", errors.front().c_str());
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        std::printf("%s %s\n", gCsvFiles[slot].label, CsvFilePath(gCsvFileNames[slot]).c_str());
    return 0;
}

int RunImport(const Options_s& o) {
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("csv-import: %s", outProblem.c_str());
    ToolRawBlocks_s blocks;
    int code = 0;
    if (!Prepare("csv-import", o, blocks, code)) return code;
    std::vector<std::string> errors;
    if (!ImportCsvFiles(gCsvFileNames, gCsvFileStatus, errors))
        return ToolFail("csv-import: %s", errors.front().c_str());
    std::string error;
    if (!ToolWriteRawBlocks(o.out, blocks, error)) return ToolFail("csv-import: %s", error.c_str());
    std::printf("imported %d files into %s: %d units\n", kCsvFileCount, o.out.c_str(), int(gUnitCount));
    return 0;
}

void AddCommon(CLI::App& app, Options_s& o) {
    ToolAddDataOption(app, o.dir,
                      "the data folder: the folder that holds dat/ (the files are in DIR/dat/CSV)");
    app.add_option("FILE", o.file, "the scenario or saved game (a path relative to the working folder)")
        ->required()
        ->type_name("");
}

void AddName(CLI::App& app, Options_s& o) {
    app.add_option("--name", o.name,
                   "the name the eight files start with (default: the scenario name of FILE), as in "
                   "NAME_unit.csv")
        ->type_name("NAME");
}

} // namespace csv_cmd
} // namespace

ToolRun ToolDefineCsvExport(CLI::App& app) {
    using namespace csv_cmd;
    auto o = std::make_shared<Options_s>();
    AddCommon(app, *o);
    AddName(app, *o);
    return [o] { return RunExport(*o); };
}

ToolRun ToolDefineCsvImport(CLI::App& app) {
    using namespace csv_cmd;
    auto o = std::make_shared<Options_s>();
    AddCommon(app, *o);
    app.add_option("OUT", o->out, "the file to write (relative to the working folder)")
        ->required()
        ->type_name("");
    AddName(app, *o);
    return [o] { return RunImport(*o); };
}
