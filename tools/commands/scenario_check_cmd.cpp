// orvane-tool scenario-check --data DIR FILE [--ignore-delayed] [--report OUT]:
// loads a scenario or saved game as the editor does, runs the scenario
// checker without asking, writes its report (DIR/dat/scen/ScenarioCheck.txt
// unless OUT is given), prints it, and exits 1 when it holds a finding.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/checker/scenario_checker.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/settings/editor_flags.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace scenario_check_cmd {

struct Options_s {
    std::string dir, file, report;
    bool ignoreDelayed = false;
};

// As the editor loads it: a scenario through the new-game set-up of the
// editor, a saved game through the resume set-up.
bool LoadForEditor(const std::string& file, std::string& error) {
    gEditorMode = 1;
    gActiveScreenId = ToolIsScenarioFileName(file) ? kScreenScenarioList : kScreenLoad;
    const std::u16string in = EngUtf8ToUtf16(file);
    if (!in.empty() && LoadGame(in.c_str(), true, false)) return true;
    error = ToolReadProblem(file, gBlockFileError.empty() ? std::string("unusable file or generic data")
                                                          : gBlockFileError);
    return false;
}

// The editor's mode lasts for the command: a caller that runs other commands
// in the same process (the tests) goes on in the mode it was in.
class EditorModeForRun_c {
  public:
    EditorModeForRun_c() : mode_(gEditorMode) {}
    ~EditorModeForRun_c() { gEditorMode = mode_; }
    EditorModeForRun_c(const EditorModeForRun_c&) = delete;
    EditorModeForRun_c& operator=(const EditorModeForRun_c&) = delete;

  private:
    uint8_t mode_;
};

int Run(const Options_s& o) {
    const EditorModeForRun_c editorMode;
    if (!o.report.empty()) {
        const std::string problem = ToolOutputProblem(o.report);
        if (!problem.empty()) return ToolFail("scenario-check: %s", problem.c_str());
    }
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return ToolFail("scenario-check: %s", error.c_str());
    if (!LoadForEditor(o.file, error)) return ToolFail("scenario-check: %s", error.c_str());
    const ScenarioCheckRun_s run = RunScenarioCheckToReport(o.ignoreDelayed, o.report);
    if (!run.written)
        return ToolFail("scenario-check: ERROR unable to open %s: %s", run.path.c_str(), run.why.c_str());
    const std::string text = FormatScenarioCheckReport(run.lines);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) return ToolFail("scenario-check: cannot write");
    return HasScenarioFindings(run.lines) ? kToolFailed : 0;
}

} // namespace scenario_check_cmd
} // namespace

ToolRun ToolDefineScenarioCheck(CLI::App& app) {
    using namespace scenario_check_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    app.add_option("FILE", o->file,
                   "the scenario (.scn) or saved game (a path relative to the working folder)")
        ->required()
        ->type_name("");
    app.add_flag("--ignore-delayed", o->ignoreDelayed,
                 "leave out of the checks that allow it the units and air groups that arrive in 250 or more "
                 "turns or not before the last turn (the editor's \"Ignore Delayed Units?\" answered yes)");
    app.add_option("--report", o->report,
                   "where to write the report (default: DIR/dat/scen/ScenarioCheck.txt), relative to the "
                   "working folder")
        ->type_name("OUT");
    return [o] { return Run(*o); };
}
