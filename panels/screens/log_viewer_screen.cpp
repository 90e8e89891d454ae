/*
 * Lays the event messages held in memory out as rows and shows them on one scrolling page.
 * BuildLogViewerLines does the layout without drawing: it goes through the categories in turn,
 * scans the whole message table for each, and lets Page_c hand out the row positions. The build
 * step measures the row font, picks the scenario check or the logistics log by editor mode, and
 * adds the rows to the screen. Leaving goes to the editor's screen if it has a real builder, else
 * to the command bar and map.
 */
#include "panels/screens/log_viewer_screen.h"

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/screens/info_screen_exit.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kIdLogExit = 1;
constexpr int kScenarioCheckCategories = 7;
constexpr int kLogRowFont = 10;

// Hands out row positions. y_ is the position of the last row and L_ counts the lines used, blank
// ones included.
class Page_c {
  public:
    explicit Page_c(int h) : h_(h) {}
    std::vector<LogLine_s> lines;

    // Sets y_ from the line count, so a group without messages takes no room. With h = 10 the
    // first row is at (0 + 3) × 10 + 10 = 40; after two rows and an empty line the next group
    // starts at (3 + 3) × 10 + 10 = 70.
    void StartGroup() { y_ = (L_ + 3) * h_; }
    void Put(const std::u16string& text) {
        y_ += h_;
        lines.push_back({y_, text});
        ++L_;
    }
    void Skip() {
        y_ += h_;
        ++L_;
    }
    // Leaves y_ as it is: the blank line takes effect when the next StartGroup works from L_.
    void EmptyLine() { ++L_; }

  private:
    int h_, y_ = 0, L_ = 0;
};

std::u16string MessageText(int index) {
    const EventMsg_s& m = gEventMsgs[index];
    size_t n = 0;
    // The size check comes first, so a text that fills its array without a zero is not read past
    // the end.
    while (n < std::size(m.text) && m.text[n] != 0)
        ++n;
    return std::u16string(m.text, n);
}

} // namespace

std::vector<LogLine_s> BuildLogViewerLines(bool scenarioCheck, bool debug, int h) {
    Page_c page(h);
    if (scenarioCheck) {
        for (int c = 1; c <= kScenarioCheckCategories; ++c) {
            page.StartGroup();
            bool any = false;
            for (int i = 0; i < kMaxEventMsgs; ++i)
                if (gEventMsgs[i].category == c) {
                    page.Put(MessageText(i));
                    any = true;
                }
            if (any) page.EmptyLine();
        }
        return page.lines;
    }
    for (const uint8_t c : gEventCategoryOrder) {
        if (c == kEventCatDebugLog && !debug) continue;
        page.StartGroup();
        bool any = false;
        for (int i = 0; i < kMaxEventMsgs; ++i) {
            if (gEventMsgs[i].category != c) continue;
            const char* title = EventCategoryTitle(c);
            // The heading waits for the category's first message, so an empty category leaves no
            // title behind.
            if (!any && title[0] != 0) {
                page.Put(u"__________________________________________");
                page.Put(EngWiden(title));
                page.Skip();
            }
            page.Put(MessageText(i));
            any = true;
        }
        if (any) page.EmptyLine();
    }
    return page.lines;
}

void BuildLogViewerScreen(int window) {
    GameState_s& gs = gGameState;
    // The rows stand one line of their own font apart; the font current
    // when the build begins may be a smaller one.
    const int h = EngTextHeight(nullptr, EngSelectFont(kLogRowFont, false)) + 1;
    DrawPopupFrame(EngRect_s{}, true, 0);
    gActiveScreenId = kScreenLogViewer;
    gUiTipText2.clear();
    gs.selection = UnitList_s{};
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngShowWindowDefault(kTooltipWindow);
    const bool editor = gEditorMode != 0;
    AddInfoScreenExitButton(kIdLogExit, OnLogViewerExit,
                            editor ? u"Exit Scenario Check Log." : u"Exit Logistics Phase Event Log.");
    EngSelectFont(1, true);
    EngAddFixedText(400, 15, u"%s", editor ? kScenarioCheckLogTitle : u"Logistics Phase Event Log");
    EngSelectFont(kLogRowFont, true);
    for (const LogLine_s& line : BuildLogViewerLines(editor, gDebugMode, h))
        EngAddText(21, line.y, u"%s", line.text);
    // The scrolled area begins at 3 × h, one row above the first line at 4 × h.
    EngSetListArea(kEngBarVertical, 1, 3 * h, gUiLayoutWidth - 20, gUiLayoutHeight - 20, 0);
}

void OnLogViewerExit(int) {
    EngGuiCloseScreen(&gGuiData, kScreenLogViewer);
    bool editorMissing = false;
    if (gEditorMode) {
        const EngGuiInfo_s* editor = EngGuiFindScreen(&gGuiData, kScreenEditor);
        // An editor screen still bound to BuildEmptyScreen would show nothing, so it counts as
        // missing.
        if (editor != nullptr && editor->onBuild != nullptr && editor->onBuild != BuildEmptyScreen) {
            EngGuiOpenScreen(&gGuiData, kScreenEditor, nullptr, 0, -1, -1, -1, -1);
            return;
        }
        // Without the editor's main screen there is nothing to return to
        // but the map.
        editorMissing = true;
    }
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    if (editorMissing) CommandNotBuiltYet(u"Scenario editor");
}
