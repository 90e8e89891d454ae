// orvane-tool's own answer to ToolFullDefine: none of the commands that need
// the window, media or network libraries is linked here; ToolMain hands
// them to orvane-tool-full.
#include "tools/commands/tool_commands.h"

ToolDefine ToolFullDefine(const std::string&) {
    return nullptr;
}
