// orvane-tool sample: writes the sample data set (generic data and the
// sample scenario) into a data folder.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sample_data.h"
#include "tools/tool_commands.h"

// A seed option: a decimal number that fits 32 bits.
bool ToolParseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    seed = uint32_t(v);
    return true;
}

int ToolCmdSample(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string dir, seedText;
    const bool hasDir = ToolTakeOption(args, "--data", dir);
    const bool hasSeed = ToolTakeOption(args, "--seed", seedText);
    if (!hasDir || dir.empty()) return ToolFail("sample: --data DIR is required");
    if (!args.empty()) return ToolFail("sample: unexpected argument '%s'", args[0].c_str());
    uint32_t seed = kDefaultSampleSeed;
    if (hasSeed && !ToolParseSeed(seedText, seed)) return ToolFail("sample: bad seed '%s'", seedText.c_str());
    std::string error;
    if (!WriteSampleDataSet(dir, seed, error)) return ToolFail("sample: %s", error.c_str());
    std::printf("wrote %s/dat/scen/%s.scn and the generic data\n", dir.c_str(), kSampleScenarioFile);
    return 0;
}
