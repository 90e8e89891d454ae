// orvane-tool: the headless command-line tool. It loads, checks, converts,
// plays and saves without a window.
#include <string>
#include <vector>

#include "tools/tool_commands.h"

int main(int argc, char** argv) {
    return ToolMain(std::vector<std::string>(argv, argv + argc));
}
