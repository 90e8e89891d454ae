/*
 * Asks a yes/no question in a modal box and gives 1 for yes, 0 for no, a timeout or a closing
 * program. ShowYesNoBoxText calls RunBox, which stores the question, opens the box's screen and
 * pumps messages until its window is hidden. BuildYesNoBox lays out lines and buttons,
 * PaintYesNoBox draws the backdrop, and AnswerYesNo records the choice and hides the window. These
 * steps share the text, answer and art globals, so a second box is refused while one is open.
 * AskExitGame puts the exit question through the same box and clears gAppRunning on yes.
 */
#include "shell/yes_no_box.h"

#include <algorithm>
#include <string>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_utils.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "shell/main_loop.h"
#include "shell/map/hint_cache.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"

char16_t gUiYesNoText[kEngTextLimit] = {};
int32_t gUiYesNoAnswer = 0;
uint8_t gUiYesNoDialogArt = 0;
// Image slot of the backdrop; 0 means the plain pop-up frame and a box sized from its text.
int32_t gUiYesNoBackground = 0;

namespace {

constexpr char kYesNoKey = 'N';
constexpr int kMapHotKeysWindow = 6;
constexpr int kMapHotKeysPriority = 2000;
constexpr int kMaxLines = 50;
constexpr int kLeastTextWidth = 185;
// AnswerYesNo subtracts 1 from the id, so these must stay one above the answers 1 and 0.
constexpr int kYesId = 2, kNoId = 1;
// The box's loop yields this long per pass so that it does not spin.
constexpr int kYesNoPassSleepMs = 5;

constexpr uint32_t kYesNoTextColour = 0xFFFFFFFF;
constexpr uint32_t kYesNoHoverFill = 0xFF00F000;

// A button's tool tip goes through the hint cache, which appends the
// button's hot key ("Yes [y]"); a full cache leaves the plain tip.
void SetTipWithHotKey(int id, const char16_t* tip) {
    const char16_t* cached =
        SetButtonTooltip(kYesNoKey, id, u"%s", tip) >= 0 ? GetButtonTooltip(kYesNoKey, id, nullptr) : nullptr;
    EngSetToolTip(id, u"%s", cached != nullptr ? cached : tip);
}

bool gBoxOpen = false;
// Set when an exit is asked for during another question; ShowYesNoBoxText asks it once that box
// has ended.
bool gExitQueryPending = false;
bool gAskingExit = false; // the open question is the exit question

// Line i is lengths[i] characters of gUiYesNoText from offset starts[i], so the result holds only
// until that text changes.
struct Wrapped_s {
    int count = 0;
    int starts[kMaxLines] = {};
    int lengths[kMaxLines] = {};
};

// The question in lines of at most half the screen's width, in font slot 1.
Wrapped_s WrapQuestion() {
    EngSelectFont(1, true);
    Wrapped_s w;
    if (gUiYesNoText[0] != 0)
        w.count = EngWrapText(gUiYesNoText, w.starts, w.lengths, kMaxLines, -1, gScreenWidth / 2, nullptr);
    // The count bounds loops over the arrays, so it must stay within 0 to 50.
    w.count = std::clamp(w.count, 0, kMaxLines);
    return w;
}

void QuestionLineText(const Wrapped_s& w, int i, char16_t (&out)[kEngTextLimit]) {
    // One place stays free for the terminator.
    const int n = std::min(w.lengths[i], kEngTextLimit - 1);
    EngCleanText(gUiYesNoText + w.starts[i], n, out, 0);
}

int LineHeight() {
    return EngTextHeight(nullptr, -1) + 1;
}

// The map and the command bar come back as a pair, as RunBox closes both for the map. Another
// screen is reopened only if the GUI still finds it.
void ReopenScreen(char s) {
    if (s == kScreenMap || s == kScreenCommandBar) {
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    } else if (EngGuiFindScreen(&gGuiData, s) != nullptr) {
        EngGuiOpenScreen(&gGuiData, s, nullptr, 0, -1, -1, -1, -1);
    }
}

// Marks the box closed however its loop ends (the exit exception included).
struct OpenGuard_s {
    OpenGuard_s() { gBoxOpen = true; }
    ~OpenGuard_s() { gBoxOpen = false; }
};

int RunBox(bool hideCurrent, const char16_t* question) {
    OpenGuard_s open;
    // Taken before the box opens, because BuildYesNoBox overwrites gActiveScreenId with the box's
    // own key.
    const char s = gActiveScreenId;
    gUiMouseoverDue = 0;
    gToolTipText[0] = 0;
    gUiMapDirty = 1;

    // No map key acts while the box is open.
    EngShowWindow(kMapHotKeysWindow, 0);
    if (hideCurrent) {
        EngGuiCloseScreen(&gGuiData, s);
        if (s == kScreenMap) EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
        gUiMapDirty = 1;
    }

    // Starting from 0 makes every end of the loop without a button press count as "no".
    gUiYesNoAnswer = 0;
    // Must precede the opening of the screen: BuildYesNoBox wraps and measures this text.
    EngWcsCopyN(gUiYesNoText, question != nullptr ? question : u"", kEngTextLimit, kEngTextLimit - 1);
    EngPumpMessages();
    EngGuiOpenScreen(&gGuiData, kYesNoKey, nullptr, kYesNoShowPriority, -1, -1, -1, -1);

    const int64_t start = SysNowMs();
    // A program being closed meanwhile ends the question with "no".
    while (ScreenWindowShown(kYesNoKey) && SysNowMs() - start < kYesNoTimeoutMs && !EngProgramClosing()) {
        PumpWhileProcessing();
        EngFrameUpdate();
        SysSleepMs(kYesNoPassSleepMs);
    }
    // After a button press the window is already hidden; this covers the timeout and the closing
    // program.
    EngShowWindow(kYesNoKey, 0);

    if (hideCurrent) ReopenScreen(s);
    gUiMapDirty = 1;
    EngPumpMessages();
    EngShowWindow(kMapHotKeysWindow, kMapHotKeysPriority);
    return gUiYesNoAnswer;
}

} // namespace

bool YesNoBoxOpen() {
    return gBoxOpen;
}

int ShowYesNoBoxText(bool hideCurrent, const char16_t* question) {
    // A nested question is not shown, and its caller gets "no" at once.
    if (gBoxOpen) return 0;
    // Kept in a local so that an exit question asked below cannot change the result of this one.
    const int answer = RunBox(hideCurrent, question);
    // A close of the window during the question is asked now.
    if (gExitQueryPending) {
        gExitQueryPending = false;
        if (gAppRunning != 0) AskExitGame();
    }
    return answer;
}

// Centres the box on the screen, with the art's size or one taken from the text. Without art, two
// lines of height 15 and at most 150 wide give w = 185 + 15 = 200 and h = 15 * 5 + 15 = 90, so at
// 1024 x 768 the corner is (412, 339).
EngRect_s GetYesNoBoxRect() {
    const Wrapped_s lines = WrapQuestion();
    int w = 0, h = 0;
    if (gUiYesNoBackground < 1 || gImage == nullptr) {
        int widest = kLeastTextWidth;
        char16_t line[kEngTextLimit];
        for (int i = 0; i < lines.count; ++i) {
            QuestionLineText(lines, i, line);
            widest = std::max(widest, EngTextWidthCurrent(line));
        }
        w = widest + 15;
        h = LineHeight() * (lines.count + 3) + 15;
    } else {
        w = gImage[gUiYesNoBackground].width;
        h = gImage[gUiYesNoBackground].height;
    }
    const int x = (gScreenWidth - w) / 2, y = (gScreenHeight - h) / 2;
    return EngRect_s{x, y, x + w, y + h};
}

void BuildYesNoBox(int window) {
    gActiveScreenId = kYesNoKey;
    const int art = EngImageSlot(kYesNoDialogArtImage);
    // Settled before GetYesNoBoxRect runs, which picks its way of sizing by this value.
    gUiYesNoBackground = gUiYesNoDialogArt == 1 && art > 0 ? art : 0;
    gUiStatusText[0] = 0;
    gToolTipText[0] = 0;

    const EngRect_s box = GetYesNoBoxRect();
    PlaceScreen(window, box.left, box.top, box.Width(), box.Height());

    EngSelectFont(1, true);
    EngSetFontColour(0xFFFFFFFF);
    // White text; a button under the pointer (colour slot 1) shows on green.
    if (EngGuiInfo_s* e = gGuiData.EntryAt(window)) {
        e->slotColour[0] = kYesNoTextColour;
        if (e->list != nullptr) {
            // The list took the window's place before the box was sized for
            // this question; its area (and so its clip) follows the box.
            e->list->SetArea(box);
            e->list->SetSlotColour(0, kYesNoTextColour);
            e->list->SetSlotColour2(0, 0);
            e->list->SetSlotColour2(1, kYesNoHoverFill);
        }
    }

    const Wrapped_s lines = WrapQuestion();
    const int lh = LineHeight();
    char16_t line[kEngTextLimit];
    for (int i = 0; i < lines.count; ++i) {
        QuestionLineText(lines, i, line);
        EngAddFixedText((box.Width() - EngTextWidthCurrent(line)) / 2, i * lh + 15, u"%s", line);
    }

    const int yw = EngTextWidthCurrent(u"Yes ");
    // One blank line separates question and buttons: two lines of height 15 put them at y = 60.
    // With "Yes " 30 wide in a box of 200, Yes starts at x = 50 and No at 120.
    const int y = (lines.count + 1) * lh + 15;
    EngAddFixedTextButton(kYesId, AnswerYesNo, box.Width() / 2 - yw - 20, y, u"Yes");
    // The hot key is set before the tip, since the hint cache writes the key into the tip's text.
    if (gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey('y');
    SetTipWithHotKey(kYesId, u"Yes");
    EngAddFixedTextButton(kNoId, AnswerYesNo, box.Width() / 2 + 20, y, u"No");
    if (gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey('n');
    SetTipWithHotKey(kNoId, u"No");
}

void PaintYesNoBox(int window) {
    EngSetDrawTarget(window);
    const EngRect_s box = GetYesNoBoxRect();
    if (gUiYesNoBackground < 1) {
        // Unlike the text positions, the frame is in screen coordinates, drawn 11 pixels inside
        // the box on each side.
        DrawPopupFrame(EngRect_s{box.left + 11, box.top + 11, box.right - 11, box.bottom - 11}, false, 0);
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(window, &x, &y, &w, &h);
    EngDrawImageEx(gUiYesNoBackground, float(x), float(y), nullptr, 0xFFFFFFFF, 0.0f, 4000, false, nullptr);
}

void AnswerYesNo(int id) {
    gUiYesNoAnswer = id - 1;
    // Hiding the window is what ends the wait loop in RunBox.
    EngShowWindow(kYesNoKey, 0);
    EngRedrawAll(0, false);
}

// True only after a "yes". False can also mean that the question was put off because another box
// is open.
bool AskExitGame() {
    if (gBoxOpen) {
        // A close during the exit question is answered by that question.
        if (!gAskingExit) gExitQueryPending = true;
        return false;
    }
    if (ScreenWindowShown(kScreenCombat)) {
        EngGuiCloseScreen(&gGuiData, kScreenCombat);
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        // RunBox takes the screen to hide and reopen from gActiveScreenId, which must not name the
        // combat screen just closed.
        gActiveScreenId = kScreenMap;
    }
    gUiYesNoDialogArt = 1;
    gAskingExit = true;
    int answer = 0;
    try {
        answer = AskYesNo(u"Exit the game ?");
    } catch (...) {
        // The wait loop can be left by an exception. Flags left set would give later questions the
        // exit art and make a close during them go unasked.
        gAskingExit = false;
        gUiYesNoDialogArt = 0;
        throw;
    }
    gAskingExit = false;
    gUiYesNoDialogArt = 0;
    if (answer != 1) return false;
    gAppRunning = 0;
    return true;
}

// Ends the program without a question, unlike AskExitGame.
void QuitProgram() {
    gAppRunning = 0;
}
