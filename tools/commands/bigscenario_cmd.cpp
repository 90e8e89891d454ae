// orvane-tool bigscenario: writes the full-size scenario (the whole map,
// every unit slot, every air group, plane and pilot record, and 2,000
// locations) into a data folder, with the generic data it refers to.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace bigscenario_cmd {

struct Options_s {
    std::string dir;
    uint32_t seed = kDefaultSampleSeed;
};

int Run(const Options_s& o) {
    std::string error;
    if (!WriteBigScenarioDataSet(o.dir, o.seed, error)) return ToolFail("bigscenario: %s", error.c_str());
    std::printf("wrote %s/dat/scen/%s.scn and the generic data\n", o.dir.c_str(), kBigScenarioFile);
    return 0;
}

} // namespace bigscenario_cmd
} // namespace

ToolRun ToolDefineBigScenario(CLI::App& app) {
    using namespace bigscenario_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the folder to write into; its dat/ folder is made when missing");
    ToolAddSeedOption(app, o->seed, nullptr,
                      "the seed of the generator: the same seed writes the same files byte for byte");
    return [o] { return Run(*o); };
}
