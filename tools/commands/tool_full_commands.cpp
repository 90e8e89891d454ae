// The commands that need the window, media or network libraries, for
// orvane-tool-full and the tests (see ToolFullDefine).
#include <string>

#include "tools/commands/tool_commands.h"

ToolRun ToolDefineShot(CLI::App& app);
ToolRun ToolDefineSample(CLI::App& app);
ToolRun ToolDefineChart(CLI::App& app);
ToolRun ToolDefineServer(CLI::App& app);

ToolDefine ToolFullDefine(const std::string& name) {
    static const struct {
        const char* name;
        ToolDefine define;
    } kFull[] = {
        {"shot", ToolDefineShot},
        {"sample", ToolDefineSample},
        {"chart", ToolDefineChart},
        {"server", ToolDefineServer},
    };
    for (const auto& f : kFull)
        if (name == f.name) return f.define;
    return nullptr;
}
