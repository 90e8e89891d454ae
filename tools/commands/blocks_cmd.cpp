// orvane-tool blocks: the save-block registry, one line per block.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "state/records/block_table.h"
#include "tools/commands/blocks_cmd.h"
#include "tools/commands/tool_commands.h"

std::string FormatBlockTable() {
    std::string text;
    char line[128];
    for (int block = 0; block < kBlockCount; ++block) {
        const BlockEntry_s& e = gBlockTable[block];
        // The name is padded to 22 characters, so a longer one shifts the columns after it;
        // snprintf cuts a line at 127 characters.
        std::snprintf(line, sizeof line, "%2d  %-22s %10u %7u\n", block, gBlockTableNames[block], e.size,
                      e.stride);
        text += line;
    }
    return text;
}

ToolRun ToolDefineBlocks(CLI::App&) {
    return [] {
        const std::string text = FormatBlockTable();
        // The flush pushes buffered text out now, so a failed write ends in an error instead of
        // exit code 0.
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
            return ToolFail("blocks: cannot write");
        return 0;
    };
}
