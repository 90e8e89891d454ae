#pragma once
// The few things the rules need from the shell: the processing pump, the
// waits, prompts and yes/no boxes, and the display actions of the pop-ups.
// The rules call the front functions below; the shell installs its own
// functions into the hook pointers at start-up (InstallShellHooks). Until
// then, and in tests, the hooks are headless: pumps and waits do nothing,
// prompts answer "cancelled" and yes/no boxes answer "no". Tests install
// scripted answers or recorders.
#include <cstdint>

#include "engine/text/format.h"

// --- Processing pump and waits ---------------------------------------------

// One step of the shell's pump (input, redraw). May throw the exit exception
// when the program is being closed during long processing.
using UiPumpHook = void (*)(int flag);
extern UiPumpHook gPumpHook;

// The pumps asked for since start-up (whether a shell answers them or not),
// for the counts of a headless run.
int64_t ProcessingPumps();

// Waits n hundredths of a second (the shell pumps while it waits).
using UiWaitHook = void (*)(int hundredths);
extern UiWaitHook gWaitHundredthsHook;

void PumpWhileProcessing(int flag = 0);
void WaitHundredths(int hundredths);

// --- Prompts and boxes ------------------------------------------------------
// The prompt text arrives formatted. Every prompt hook answers false when the
// player cancelled; the value is then left as it was.

// buffer holds the default text on entry; maxLen counts characters without the terminator.
using UiPromptTextHook = bool (*)(const char16_t* prompt, char16_t* buffer, int maxLen);
using UiPromptNumberHook = bool (*)(const char16_t* prompt, int32_t* value);
using UiPromptFloatHook = bool (*)(const char16_t* prompt, double* value);
using UiPromptHexHook = bool (*)(const char16_t* prompt, uint32_t* value);
// Answers 1 for yes.
using UiYesNoHook = int (*)(bool hideScreen, const char16_t* prompt);

extern UiPromptTextHook gPromptTextHook;
extern UiPromptNumberHook gPromptNumberHook;
extern UiPromptFloatHook gPromptFloatHook;
extern UiPromptHexHook gPromptHexColourHook;
extern UiYesNoHook gYesNoHook;

// The input box's cancelled flag: set by every prompt below, true when the
// last input was cancelled.
extern bool gInputCancelled;

// Set while a masked prompt runs: the text hook then shows one "*" per
// typed character and never the text (passwords).
extern bool gPromptMasked;

// Front functions over the hooks (formats go through the engine formatter).
bool PromptTextWithDefaultV(char16_t* buffer, int maxLen, const char16_t* prompt);
// The same with the typed text masked.
bool PromptMaskedTextV(char16_t* buffer, int maxLen, const char16_t* prompt);
bool PromptStringV(char* buffer, int maxLen, const char16_t* prompt);
int32_t PromptNumberV(const char16_t* prompt);
double PromptFloatV(const char16_t* prompt);
uint32_t PromptHexColourV(const char16_t* prompt);
int ShowYesNoBoxV(bool hideScreen, const char16_t* prompt);

// buffer (wide, maxLen characters plus terminator) holds the default; it is
// replaced only when the input was not cancelled.
template <class... A>
bool PromptTextWithDefault(char16_t* buffer, int maxLen, const char16_t* format, const A&... args) {
    return PromptTextWithDefaultV(buffer, maxLen, EngFormat(format, args...).c_str());
}
// The same with the typed text masked (passwords).
template <class... A>
bool PromptMaskedText(char16_t* buffer, int maxLen, const char16_t* format, const A&... args) {
    return PromptMaskedTextV(buffer, maxLen, EngFormat(format, args...).c_str());
}
// The same for an 8-bit buffer (characters above 255 end the text).
template <class... A> bool PromptString(char* buffer, int maxLen, const char16_t* format, const A&... args) {
    return PromptStringV(buffer, maxLen, EngFormat(format, args...).c_str());
}
// 0 when cancelled (check gInputCancelled).
template <class... A> int32_t PromptNumber(const char16_t* format, const A&... args) {
    return PromptNumberV(EngFormat(format, args...).c_str());
}
template <class... A> double PromptFloat(const char16_t* format, const A&... args) {
    return PromptFloatV(EngFormat(format, args...).c_str());
}
template <class... A> uint32_t PromptHexColour(const char16_t* format, const A&... args) {
    return PromptHexColourV(EngFormat(format, args...).c_str());
}
template <class... A> int ShowYesNoBox(bool hideScreen, const char16_t* format, const A&... args) {
    return ShowYesNoBoxV(hideScreen, EngFormat(format, args...).c_str());
}
template <class... A> int AskYesNo(const char16_t* format, const A&... args) {
    return ShowYesNoBoxV(true, EngFormat(format, args...).c_str());
}

// --- Display actions --------------------------------------------------------
// What the pop-ups and the settings handlers ask of the screens. The drawing
// itself belongs to the engine's windows.
enum class UiDisplay_e : uint8_t {
    ShowMessagePopup, // show engine window 29 at its default priority
    HideMessagePopup, // hide window 29
    ClearNotice,      // empty the notice window's text and set its x to -1
    RedrawAll,        // redraw every window
    MarkMapRedraw,    // mark the map for repainting
    ResetMapPointer,  // forget the map's pending click and hover unit (a move made for the player)
    RebuildScreen,    // rebuild the screen whose id character is the argument
    DispatchMessages, // hand pending window messages to the engine
    WaitForInput,     // wait in the engine's event wait for a click or a key
};
using UiDisplayHook = void (*)(UiDisplay_e action, int arg);
extern UiDisplayHook gDisplayHook;
void UiDisplay(UiDisplay_e action, int arg = 0);

// Whether the screen whose id character is given is shown (has a window
// priority above 0). Headless: no screen is shown.
using UiScreenShownHook = bool (*)(char id);
extern UiScreenShownHook gScreenShownHook;
bool UiScreenShown(char id);

// A line between two hexes on the map (the routes of an air transport).
// Headless: nothing is drawn; answers false.
using UiMapLineHook = bool (*)(int x1, int y1, int x2, int y2, uint32_t colour);
extern UiMapLineHook gMapLineHook;
bool UiAddMapLine(int x1, int y1, int x2, int y2, uint32_t colour);

// Volume of a media player: player 0 music, 1 sound effects, 2 the click
// sound (no player of its own); silent when the volume is off, else the
// engine's attenuation (0 loudest, negative quieter).
using UiVolumeHook = void (*)(int player, bool silent, int attenuation);
extern UiVolumeHook gSetVolumeHook;
