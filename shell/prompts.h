#pragma once
// The prompts of the game: a number, a decimal number, a colour or a text
// typed into the engine's one input box. The rules and screens call the
// front functions of state/hooks/ui_hooks.h (PromptNumber, PromptFloat,
// PromptHexColour, PromptTextWithDefault, PromptString) and AskYesNo; the
// shell installs the functions below into their hooks. Numbers and colours
// use font slot 2, texts font slot 1.
#include <cstdint>

#include "engine/text/format.h"
#include "state/hooks/ui_hooks.h"

// The value of a typed number: leading blanks and a sign, then digits up
// to the first other character; saturated at the 32-bit limits; 0 without
// digits.
int32_t ParsePromptNumber(const char16_t* text);
// A colour read from the end of the text: trailing blanks skipped, then hex
// digits right to left until another character; only the last eight digits
// count. So "ff00f000  " is 0xFF00F000 and "0xff" is 0xFF.
uint32_t ParseHexColour(const char16_t* text);

// The hook bodies: false when the box was cancelled or left empty (the
// value then stays as it was).
bool ShellPromptNumber(const char16_t* prompt, int32_t* value);
bool ShellPromptFloat(const char16_t* prompt, double* value);
bool ShellPromptHexColour(const char16_t* prompt, uint32_t* value);
// buffer holds the default on entry; false when cancelled (buffer kept).
bool ShellPromptText(const char16_t* prompt, char16_t* buffer, int maxLen);

// PromptString, with the typed text translated back through the
// translation table before it is stored.
bool PromptTranslatedStringV(char* buffer, int maxLen, const char16_t* prompt);
template <class... A>
bool PromptTranslatedString(char* buffer, int maxLen, const char16_t* format, const A&... args) {
    return PromptTranslatedStringV(buffer, maxLen, EngFormat(format, args...).c_str());
}

// 0 when a is 0 or below, else a + b.
inline int32_t OffsetIfPositive(int32_t a, int32_t b) {
    return a <= 0 ? 0 : a + b;
}

// Installs the prompts and the yes/no box into the rules' hooks.
void InstallPromptHooks();
