// orvane-tool sample: writes the sample data set (generic data, the sample
// scenarios, videos and the game's art) into a data folder.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/art/art_generator.h"
#include "tools/sample_data.h"
#include "tools/sample_videos.h"
#include "tools/tool_commands.h"

namespace {
namespace sample_cmd {

struct Options_s {
    std::string dir;
    uint32_t seed = kDefaultSampleSeed;
    int lastTurn = 0; // 0: the scenarios' default
};

int Run(const Options_s& o) {
    std::string error;
    if (!WriteSampleDataSet(o.dir, o.seed, error, o.lastTurn)) return ToolFail("sample: %s", error.c_str());
    if (!WriteSampleVideos(o.dir, error)) return ToolFail("sample: %s", error.c_str());
    // The tables still hold the border battles: the map art is drawn from them.
    if (!WriteSampleArt(o.dir, o.seed, error)) return ToolFail("sample: %s", error.c_str());
    std::printf("wrote %s/dat/scen/%s.scn, %s/dat/scen/%s.scn and the generic data\n", o.dir.c_str(),
                kSampleScenarioFile, o.dir.c_str(), kWinterScenarioFile);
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
    return [o] { return Run(*o); };
}
