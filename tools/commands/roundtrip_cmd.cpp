// orvane-tool roundtrip IN OUT: reads a block file into the tables and
// writes the same blocks back as the same kind of file.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "state/records/game_tables.h"
#include "tools/commands/block_file_raw.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace roundtrip_cmd {

// The defaults describe a run without a version option: version 3 with versionGiven false, and the
// reader gets both.
struct Options_s {
    std::string in, out;
    uint32_t version = 3;
    bool versionGiven = false;
};

int Run(const Options_s& o) {
    // The output path is examined before the input is read, but its problem is reported only after
    // a successful read, so a bad input is named first.
    const std::string outProblem = ToolOutputProblem(o.out);
    ToolRawBlocks_s blocks;
    std::string error;
    if (!ToolReadRawBlocks(o.in, o.version, o.versionGiven, blocks, error))
        return ToolFail("roundtrip: %s", error.c_str());
    if (!outProblem.empty()) return ToolFail("roundtrip: %s", outProblem.c_str());
    if (!ToolWriteRawBlocks(o.out, blocks, error)) return ToolFail("roundtrip: %s", error.c_str());
    std::printf("%d blocks, version %u\n", blocks.list[0], gSaveVersion);
    return 0;
}

} // namespace roundtrip_cmd
} // namespace

ToolRun ToolDefineRoundtrip(CLI::App& app) {
    using namespace roundtrip_cmd;
    // CLI11 fills these fields when it parses, after this function has returned; the returned
    // lambda shares ownership and keeps them alive until the run.
    auto o = std::make_shared<Options_s>();
    app.add_option("IN", o->in, "the block file to read")->required()->type_name("");
    app.add_option("OUT", o->out, "the file to write (relative to the working folder)")
        ->required()
        ->type_name("");
    ToolAddVersionOption(app, o->version, o->versionGiven);
    return [o] { return Run(*o); };
}
