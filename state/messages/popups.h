#pragma once
// The message pop-up (engine window 29) and the combat message: when they are
// shown and for how long. The drawing is done by the window's draw callback
// through the engine; the screen actions go through gDisplayHook
// (state/hooks/ui_hooks.h) and the waits pump through PumpWhileProcessing.
#include <array>
#include <cstdint>
#include <span>

#include "engine/text/format.h"

constexpr int kMessagePopupWindow = 29;
constexpr int kNoticeWindow = 2;
constexpr char kCombatScreenId = 'W';
// A combat message stays this much longer than its delay.
constexpr int64_t kCombatMessageGraceMs = 100;

extern char16_t gMessagePopupText[kEngTextLimit];
extern char16_t gCombatMessage[kEngTextLimit];
// Clock time (SysNowMs) until which the current message, timed message or
// the combat screen's close delay holds. The combat screen's Pause moves it
// far ahead and its Exit sets it to 0; a running hold reads it afresh.
extern int64_t gMessageDeadline;
// Set while the combat screen 'W' shows a battle being resolved: combat
// messages are shown. Set when the opened screen is up, cleared when the
// battle closes the window or the player leaves the screen.
extern uint8_t gCombatScreenOpen;
// Set while land combat asks the combat screen's build to record the
// battle; the build that records clears it (see BuildCombatRecord).
extern uint8_t gCombatRecordBuild;
// Set while the player has a past battle open on the combat screen (the
// map's battle summary sets it, Esc clears it).
extern uint8_t gCombatScreenReview;
// The scroll offsets of the combat screen's two lists.
extern int32_t gCombatListScroll[2];

// The combat message at a level (1 most important .. 7 each shot): logged
// when the combat log is on, shown on the open combat screen when the level
// is within the Combat Resolution Message Level and held for the Combat
// Resolution Message Delay plus 100 ms.
void ShowCombatMessageV(int level, const char16_t* format, std::span<const EngFmtArg_s> args);
// The message pop-up for the Message Delay, pumping input; nothing while the
// computer side moves unless GameState_s::showAction is 2 or more.
void ShowTimedMessageV(const char16_t* format, std::span<const EngFmtArg_s> args);
// The same without the computer-side test and without handling input.
void ShowTimedMessageNoPumpV(const char16_t* format, std::span<const EngFmtArg_s> args);
// The message pop-up until a key or mouse button is pressed.
void ShowMessageAndWaitV(const char16_t* format, std::span<const EngFmtArg_s> args);

template <class... A> void ShowCombatMessage(int level, const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    ShowCombatMessageV(level, format, list);
}
template <class... A> void ShowTimedMessage(const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    ShowTimedMessageV(format, list);
}
template <class... A> void ShowTimedMessageNoPump(const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    ShowTimedMessageNoPumpV(format, list);
}
template <class... A> void ShowMessageAndWait(const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    ShowMessageAndWaitV(format, list);
}

// Pumps window messages (through the processing pump) until the clock
// reaches the deadline.
void PumpUntil(int64_t until);
// Pumps window messages while the hold lasts: until the clock reaches
// gMessageDeadline + extraMs, the deadline read afresh on every pass (so a
// Pause or an Exit pressed meanwhile takes effect at once).
void PumpWhileHeld(int64_t extraMs = 0);
// The combat screen's Pause: the hold moves this far ahead.
inline constexpr int64_t kCombatPauseMs = 10'000'000;
