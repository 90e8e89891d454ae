/*
 * Formats messages into shared text buffers, has the UI hook draw them, and holds them for a delay
 * taken from the preferences. The pop-up functions share one path of show, wait and hide and
 * differ in how they wait, while a combat message redraws the combat screen and may also go to the
 * combat log. Holds that pump input share gMessageDeadline, which must be set before PumpWhileHeld
 * is called.
 */
#include "state/messages/popups.h"

#include <algorithm>

#include "platform/sys/clock.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/hooks/ui_hooks.h"

char16_t gMessagePopupText[kEngTextLimit] = {};
char16_t gCombatMessage[kEngTextLimit] = {};
int64_t gMessageDeadline = 0;
uint8_t gCombatScreenOpen = 0;
uint8_t gCombatRecordBuild = 0;
uint8_t gCombatScreenReview = 0;
int32_t gCombatListScroll[2] = {};

namespace {

// A delay preference in milliseconds; a negative word waits nothing.
int64_t PrefDelayMs(int index) {
    return std::max<int64_t>(0, gPrefs.words[index]);
}

// A plain wait on the clock, handling no input.
void SleepUntil(int64_t until) {
    // The time left is worked out again after each sleep, so a sleep that ends early is made up
    // for and a past deadline returns at once.
    for (int64_t left = until - SysNowMs(); left > 0; left = until - SysNowMs())
        SysSleepMs(left);
}

void ShowPopup(const char16_t* format, std::span<const EngFmtArg_s> args) {
    gMessagePopupText[0] = 0;
    EngFormatVA(gMessagePopupText, format, args);
    UiDisplay(UiDisplay_e::ClearNotice);
    UiDisplay(UiDisplay_e::ShowMessagePopup);
    UiDisplay(UiDisplay_e::RedrawAll);
}

void HidePopup() {
    UiDisplay(UiDisplay_e::MarkMapRedraw);
    UiDisplay(UiDisplay_e::HideMessagePopup);
    UiDisplay(UiDisplay_e::RedrawAll);
}

} // namespace

// Between pumps the thread rests briefly, so the wait neither spins the
// processor nor stalls input. Times compare by their difference.
void PumpUntil(int64_t until) {
    // The pump runs before the first clock test, so input is handled once even when the deadline
    // has already passed.
    for (;;) {
        PumpWhileProcessing();
        const int64_t left = until - SysNowMs();
        if (left <= 0) return;
        SysSleepMs(std::min<int64_t>(left, 2));
        if (until - SysNowMs() <= 0) return;
    }
}

void PumpWhileHeld(int64_t extraMs) {
    const auto left = [extraMs] { return gMessageDeadline + extraMs - SysNowMs(); };
    for (;;) {
        PumpWhileProcessing();
        const int64_t rest = left();
        if (rest <= 0) return;
        SysSleepMs(std::min<int64_t>(rest, 2));
        if (left() <= 0) return;
    }
}

void ShowCombatMessageV(int level, const char16_t* format, std::span<const EngFmtArg_s> args) {
    gCombatMessage[0] = 0;
    // With the level preference at 3, a level 3 message is shown and a level 4 message can only be
    // logged.
    const bool shown = level <= gPrefs.words[kPrefMessageLevel] && gCombatScreenOpen != 0;
    if (!gCombatLogOn && !shown) return;

    EngFormatVA(gCombatMessage, format, args);
    if (gCombatLogOn) AppendCombatLog(level, gCombatMessage);
    if (!shown) {
        // A message that was only logged must not stay behind as the current combat message.
        gCombatMessage[0] = 0;
        return;
    }
    UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
    UiDisplay(UiDisplay_e::RedrawAll);
    // The clock is read after the redraw, so drawing time does not shorten the delay. A preference
    // of 500 holds for 600 ms with the grace time.
    gMessageDeadline = SysNowMs() + PrefDelayMs(kPrefCombatMessageDelay);
    PumpWhileHeld(kCombatMessageGraceMs);
}

void ShowTimedMessageV(const char16_t* format, std::span<const EngFmtArg_s> args) {
    if (gGameState.aiMoving && gGameState.showAction < 2) return;
    PumpWhileProcessing();
    ShowPopup(format, args);
    gMessageDeadline = SysNowMs() + PrefDelayMs(kPrefMessageDelay);
    PumpWhileHeld();
    HidePopup();
}

void ShowTimedMessageNoPumpV(const char16_t* format, std::span<const EngFmtArg_s> args) {
    ShowPopup(format, args);
    gMessageDeadline = SysNowMs() + PrefDelayMs(kPrefMessageDelay);
    // The deadline is passed by value, so changing gMessageDeadline during this sleep does not
    // shorten or extend it.
    SleepUntil(gMessageDeadline);
    HidePopup();
}

void ShowMessageAndWaitV(const char16_t* format, std::span<const EngFmtArg_s> args) {
    ShowPopup(format, args);
    UiDisplay(UiDisplay_e::DispatchMessages);
    UiDisplay(UiDisplay_e::WaitForInput);
    UiDisplay(UiDisplay_e::DispatchMessages);
    HidePopup();
}
