// orvane-tool bigscenario: writes the full-size scenario (the whole map,
// every unit slot, about 4,000 air groups and 2,000 locations) into a data
// folder, with the generic data it refers to.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sample_data.h"
#include "tools/tool_commands.h"

bool ToolParseSeed(const std::string& text, uint32_t& seed);

int ToolCmdBigScenario(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string dir, seedText;
    const bool hasDir = ToolTakeOption(args, "--data", dir);
    const bool hasSeed = ToolTakeOption(args, "--seed", seedText);
    if (!hasDir || dir.empty()) return ToolFail("bigscenario: --data DIR is required");
    if (!args.empty()) return ToolFail("bigscenario: unexpected argument '%s'", args[0].c_str());
    uint32_t seed = kDefaultSampleSeed;
    if (hasSeed && !ToolParseSeed(seedText, seed))
        return ToolFail("bigscenario: bad seed '%s'", seedText.c_str());
    std::string error;
    if (!WriteBigScenarioDataSet(dir, seed, error)) return ToolFail("bigscenario: %s", error.c_str());
    std::printf("wrote %s/dat/scen/%s.scn and the generic data\n", dir.c_str(), kBigScenarioFile);
    return 0;
}
