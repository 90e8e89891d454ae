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
    std::string dir, seedText, lastText;
    const bool hasDir = ToolTakeOption(args, "--data", dir);
    const bool hasSeed = ToolTakeOption(args, "--seed", seedText);
    const bool hasLast = ToolTakeOption(args, "--last-turn", lastText);
    if (!hasDir || dir.empty()) return ToolFail("sample: --data DIR is required");
    if (!args.empty()) return ToolFail("sample: unexpected argument '%s'", args[0].c_str());
    uint32_t seed = kDefaultSampleSeed;
    if (hasSeed && !ToolParseSeed(seedText, seed)) return ToolFail("sample: bad seed '%s'", seedText.c_str());
    // The last turn is a byte of the game state; 0 would mean the default.
    uint32_t lastTurn = 0;
    if (hasLast && (!ToolParseSeed(lastText, lastTurn) || lastTurn < 1 || lastTurn > 255))
        return ToolFail("sample: bad last turn '%s' (1 to 255)", lastText.c_str());
    std::string error;
    if (!WriteSampleDataSet(dir, seed, error, int(lastTurn))) return ToolFail("sample: %s", error.c_str());
    std::printf("wrote %s/dat/scen/%s.scn, %s/dat/scen/%s.scn and the generic data\n", dir.c_str(),
                kSampleScenarioFile, dir.c_str(), kWinterScenarioFile);
    return 0;
}
