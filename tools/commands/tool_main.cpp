// orvane-tool: the headless command-line tool. It loads, checks, converts,
// plays and saves without a window.
#include <string>
#include <vector>

#include "state/files/block_store.h"
#include "tools/commands/tool_commands.h"

int main(int argc, char** argv) {
    // The tool has no map view of its own: its saves carry the map view block
    // as it was read, so that its files follow no window.
    gSaveLiveMapView = false;
    return ToolMain(std::vector<std::string>(argv, argv + argc));
}
