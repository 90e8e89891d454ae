// orvane-tool sample: writes the sample data set (generic data, the sample
// scenarios, videos and the game's art) into a data folder; with --no-art
// all but the art, for runs that never open a window.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/sample/art/art_generator.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_videos.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace sample_cmd {

struct Options_s {
    std::string dir;
    uint32_t seed = kDefaultSampleSeed;
    int lastTurn = 0; // 0: the scenarios' default
    bool noArt = false;
};

int Run(const Options_s& o) {
    std::string error;
    if (!WriteSampleDataSet(o.dir, o.seed, error, o.lastTurn)) return ToolFail("sample: %s", error.c_str());
    if (!WriteSampleVideos(o.dir, error)) return ToolFail("sample: %s", error.c_str());
    // The tables still hold the border battles: the map art is drawn from them.
    if (!o.noArt && !WriteSampleArt(o.dir, o.seed, error)) return ToolFail("sample: %s", error.c_str());
    std::printf("wrote %s/dat/scen/%s.scn, %s/dat/scen/%s.scn and the generic data%s\n", o.dir.c_str(),
                kSampleScenarioFile, o.dir.c_str(), kWinterScenarioFile, o.noArt ? ", without the art" : "");
    return 0;
}

} // namespace sample_cmd
} // namespace

ToolRun ToolDefineSample(CLI::App& app) {
    using namespace sample_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the folder to write into; its dat/ folder is made when missing");
    ToolAddSeedOption(app, o->seed, nullptr,
                      "the seed of the generator: the same seed writes the same files byte for byte");
    // The last turn is a byte of the game state; 0 would mean the default.
    app.add_option("--last-turn", o->lastTurn, "the scenarios' last turn, 1 to 255")
        ->type_name("N")
        ->check(CLI::Range(1, 255));
    // Drawing the art takes most of the command's time, and the headless
    // commands (newgame, play, check, server) never read it.
    app.add_flag("--no-art", o->noArt,
                 "leave out the art (the pictures under dat/art, the tile list and the credits), which only "
                 "the game's screens read; the rest is written as without it");
    return [o] { return Run(*o); };
}
