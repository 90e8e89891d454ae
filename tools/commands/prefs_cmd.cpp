// orvane-tool prefs --data DIR: the start-up load and the exit write of the
// two settings files in DIR/dat/save, so that their bytes can be checked.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "state/settings/preferences.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace prefs_cmd {

// Points the global data base at the folder, makes its save folder, then loads the preferences and
// writes them straight back; the first step that fails ends the run.
int Run(const std::string& dir) {
    if (dir.empty() || !SysIsDirectory(dir)) return ToolFail("prefs: '%s' is not a folder", dir.c_str());

    bool ok = false;
    const std::u16string base = EngUtf8ToUtf16(dir, &ok);
    // The length is counted in UTF-16 units after the conversion, and a name of exactly
    // kEngPathChars units is refused too.
    if (!ok || base.size() >= size_t(kEngPathChars))
        return ToolFail("prefs: folder name too long or not UTF-8");
    // The copy below brings no terminator, so the zeros end the path and clear what a longer
    // earlier one left.
    std::fill(std::begin(gDataBase), std::end(gDataBase), u'\0');
    std::copy(base.begin(), base.end(), gDataBase);

    char16_t saveDir[kEngPathChars];
    if (!EngDataPath(saveDir, kSaveFolderKey, true, u"") || !SysMakeDirs(EngPathToUtf8(saveDir)))
        return ToolFail("prefs: cannot make the save folder under '%s'", dir.c_str());

    LoadPreferences(true);
    if (!SavePreferences()) return ToolFail("prefs: cannot write the settings files in '%s'", dir.c_str());
    std::printf("wrote %s and %s\n", "tevpref.dat", "tevgame.dat");
    return 0;
}

} // namespace prefs_cmd
} // namespace

ToolRun ToolDefinePrefs(CLI::App& app) {
    using namespace prefs_cmd;
    // Shared with the returned callable, because the parser fills the string only after this
    // function has returned.
    auto dir = std::make_shared<std::string>();
    ToolAddDataOption(app, *dir, "the data folder: the folder that holds dat/");
    return [dir] { return Run(*dir); };
}
