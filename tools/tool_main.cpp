// orvane-tool: the headless command-line tool. It loads, checks, converts,
// plays and saves without a window.
#include "tools/tool_commands.h"

#include <cstdio>
#include <cstring>

static void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: orvane-tool COMMAND [ARGS...]\n       orvane-tool COMMAND --help\n\ncommands:\n");
    for (const auto& c : ToolCommands()) std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        PrintUsage(stdout);
        return 0;
    }
    for (const auto& c : ToolCommands()) {
        if (std::strcmp(c.name, argv[1]) != 0) continue;
        std::vector<std::string> args(argv + 2, argv + argc);
        if (ToolWantsHelp(args)) {
            std::printf("usage: orvane-tool %s\n%s\n", c.usage, c.summary);
            return 0;
        }
        return c.run(args);
    }
    std::fprintf(stderr, "orvane-tool: unknown command '%s' (see orvane-tool --help)\n", argv[1]);
    return 2;
}
