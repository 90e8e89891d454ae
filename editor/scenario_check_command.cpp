/*
 * Runs the scenario check for its button, then swaps the editor screen for the log viewer.
 */
#include "editor/scenario_check_command.h"

#include "editor/checker/scenario_checker.h"
#include "editor/editor_frame.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "panels/screens/log_viewer_screen.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/event_messages.h"
#include "state/messages/popups.h"

void RunScenarioCheck(int) {
    ClearEventMessages(true);
    // An answer other than 1 leaves delayed units in the check.
    const bool ignore = AskYesNo(kIgnoreDelayedQuestion) == 1;
    const ScenarioCheckRun_s run = RunScenarioCheckToReport(ignore);
    // A failed write just shows a message with the path; the viewer opens either way.
    if (!run.written) ShowTimedMessage(kReportOpenFailed, EngUtf8OrLatin1ToUtf16(run.path));
    EngGuiCloseScreen(&gGuiData, kScreenEditor);
    OpenScreenCentred(kScreenLogViewer);
}
