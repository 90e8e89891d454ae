/*
 * Runs the engine's single input box for numbers, colours and texts, and hands the answers to the
 * callers' variables. The number, float and colour prompts share EditNumberText and differ just in
 * the parser applied to the typed text. ShellPromptText lets the user edit a default and can mask
 * the input. InstallPromptHooks connects these functions, and the yes/no box, to the hook pointers
 * that the rules call through.
 */
#include "shell/prompts.h"

#include <vector>

#include "engine/gui/input_box.h"
#include "engine/text/text_conv.h"
#include "engine/text/text_utils.h"
#include "engine/text/translation.h"
#include "platform/sys/password_hash.h"
#include "shell/main_loop.h"
#include "shell/yes_no_box.h"

namespace {

constexpr int kNumberFont = 2;
constexpr int kTextFont = 1;

// Returns 0 to 15, or -1 for another character, which ParseHexColour takes as the end of the
// number.
int HexDigit(char16_t c) {
    if (c >= u'A' && c <= u'F') c = char16_t(c - u'A' + u'a');
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Runs the box with an empty text in the number font; false when it
// closed empty or cancelled.
bool EditNumberText(const char16_t* prompt, char16_t (&text)[EngInputBox_c::kChars]) {
    gInputBox.SetFont(kNumberFont);
    const int n = gInputBox.Edit(text, prompt != nullptr ? prompt : u"", nullptr, EngInputBox_c::kChars);
    return n > 0 && gInputBox.cancelled == 0;
}

} // namespace

int32_t ParsePromptNumber(const char16_t* text) {
    return EngParseDecimal(text);
}

uint32_t ParseHexColour(const char16_t* text) {
    if (text == nullptr) return 0;
    int end = 0;
    while (text[end] != 0)
        ++end;
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    uint32_t value = 0;
    // Reading backwards gives the last digit the lowest four bits: "12g34" yields 0x34, as the g
    // ends the loop.
    for (int i = end - 1, position = 0; i >= 0; --i, ++position) {
        const int d = HexDigit(text[i]);
        if (d < 0) break;
        // Digits past the eighth are read but dropped, since a shift by 32 or more is undefined
        // for this type: "123456789" gives 0x23456789.
        if (position < 8) value |= uint32_t(d) << (4 * position);
    }
    return value;
}

bool ShellPromptNumber(const char16_t* prompt, int32_t* value) {
    char16_t text[EngInputBox_c::kChars];
    // A cancelled or empty box returns before value is touched, so the caller's old number
    // remains.
    if (!EditNumberText(prompt, text)) return false;
    if (value != nullptr) *value = ParsePromptNumber(text);
    return true;
}

bool ShellPromptFloat(const char16_t* prompt, double* value) {
    char16_t text[EngInputBox_c::kChars];
    if (!EditNumberText(prompt, text)) return false;
    if (value != nullptr) *value = EngParseReal(text);
    return true;
}

bool ShellPromptHexColour(const char16_t* prompt, uint32_t* value) {
    char16_t text[EngInputBox_c::kChars];
    if (!EditNumberText(prompt, text)) return false;
    if (value != nullptr) *value = ParseHexColour(text);
    return true;
}

// Unlike the number prompts, an empty text counts as an answer: only cancelling returns false. The
// buffer needs room for maxLen characters and the terminating zero.
bool ShellPromptText(const char16_t* prompt, char16_t* buffer, int maxLen) {
    if (buffer == nullptr || maxLen < 0) return false;
    gInputBox.SetFont(kTextFont);
    // The typing goes to a separate copy, so the default in buffer survives a cancelled prompt.
    std::vector<char16_t> text(size_t(maxLen) + 1, 0);
    gInputBox.SetMasked(gPromptMasked);
    gInputBox.Edit(text.data(), prompt != nullptr ? prompt : u"", buffer, maxLen + 1);
    // The box is shared, so masking is switched off again before another prompt uses it.
    gInputBox.SetMasked(false);
    // A text prompt may have asked for a password: neither the box nor this
    // copy keeps what was typed once the caller has it.
    gInputBox.WipeText();
    gUiMapDirty = 1;
    const bool cancelled = gInputBox.cancelled != 0;
    if (!cancelled) EngWcsCopyN(buffer, text.data(), maxLen + 1, maxLen);
    // Has to follow the copy into buffer, and runs for a cancelled prompt too.
    SysWipe(text.data(), text.size() * sizeof(char16_t));
    return !cancelled;
}

bool PromptTranslatedStringV(char* buffer, int maxLen, const char16_t* prompt) {
    if (buffer == nullptr || maxLen < 0) return false;
    // Ends the default at maxLen before it is widened, so the buffer must hold maxLen + 1 bytes.
    buffer[maxLen] = 0;
    std::vector<char16_t> wide(size_t(maxLen) + 1, 0);
    EngWidenInto(buffer, wide.data(), maxLen);
    if (!PromptTextWithDefaultV(wide.data(), maxLen, prompt)) return false;
    const char16_t* english = EngTranslate(wide.data(), false);
    // The typed text itself is stored when the translation lookup returns null.
    EngNarrowInto(english != nullptr ? english : wide.data(), buffer, maxLen);
    gUiMapDirty = 1;
    return true;
}

void InstallPromptHooks() {
    gPromptNumberHook = ShellPromptNumber;
    gPromptFloatHook = ShellPromptFloat;
    gPromptHexColourHook = ShellPromptHexColour;
    gPromptTextHook = ShellPromptText;
    gYesNoHook = ShowYesNoBoxText;
}
