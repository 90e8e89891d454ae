/*
 * Stands between the rules and whatever shell functions are installed, giving a fixed answer where
 * a hook is null. Text prompts funnel through PromptTextWithDefaultV, which edits a copy and
 * writes back only an accepted answer; the masked and 8-bit prompts wrap it. The prompts share
 * gInputCancelled, which the next prompt overwrites, so a caller must read it straight after its
 * own prompt.
 */
#include "state/hooks/ui_hooks.h"

#include "engine/text/text_conv.h"
#include "platform/sys/password_hash.h"

UiPumpHook gPumpHook = nullptr;
UiWaitHook gWaitHundredthsHook = nullptr;
UiPromptTextHook gPromptTextHook = nullptr;
UiPromptNumberHook gPromptNumberHook = nullptr;
UiPromptFloatHook gPromptFloatHook = nullptr;
UiPromptHexHook gPromptHexColourHook = nullptr;
UiYesNoHook gYesNoHook = nullptr;
bool gInputCancelled = false;
bool gPromptMasked = false;
UiDisplayHook gDisplayHook = nullptr;
UiScreenShownHook gScreenShownHook = nullptr;
UiMapLineHook gMapLineHook = nullptr;
UiVolumeHook gSetVolumeHook = nullptr;

namespace {
int64_t gProcessingPumps = 0;
} // namespace

void PumpWhileProcessing(int flag) {
    // Counted before the hook runs, so a pump that throws to close the program is still in the
    // total.
    ++gProcessingPumps;
    if (gPumpHook) gPumpHook(flag);
}

int64_t ProcessingPumps() {
    return gProcessingPumps;
}

void WaitHundredths(int hundredths) {
    if (gWaitHundredthsHook && hundredths > 0) gWaitHundredthsHook(hundredths);
}

bool PromptTextWithDefaultV(char16_t* buffer, int maxLen, const char16_t* prompt) {
    // Starts as cancelled, so the early return below and a refusing hook both leave the flag
    // right; only an accepted answer clears it.
    gInputCancelled = true;
    if (!buffer || maxLen < 0 || !gPromptTextHook) return false;
    // The hook works on a copy so that a cancelled input leaves the buffer
    // alone; the copy is wiped, since the text may be a password.
    std::u16string work(size_t(maxLen) + 1, u'\0');
    // Copies at most maxLen characters; the extra zeroed element of work keeps the default text
    // terminated even when it fills the whole length.
    for (int i = 0; i < maxLen && buffer[i]; ++i)
        work[size_t(i)] = buffer[i];
    const bool answered = gPromptTextHook(prompt, work.data(), maxLen);
    if (answered) {
        int i = 0;
        for (; i < maxLen && work[size_t(i)]; ++i)
            buffer[i] = work[size_t(i)];
        // With maxLen 5 and a five-character answer, i ends at 5, so buffer needs room for maxLen
        // + 1 characters.
        buffer[i] = 0;
        gInputCancelled = false;
    }
    SysWipe(work.data(), work.size() * sizeof(char16_t));
    return answered;
}

bool PromptMaskedTextV(char16_t* buffer, int maxLen, const char16_t* prompt) {
    // Cleared also when the prompt throws (the program is closing).
    struct Mask {
        Mask() { gPromptMasked = true; }
        ~Mask() { gPromptMasked = false; }
    } mask;
    // The named local mask lives until this call has returned, so the hook sees the flag set
    // throughout.
    return PromptTextWithDefaultV(buffer, maxLen, prompt);
}

bool PromptStringV(char* buffer, int maxLen, const char16_t* prompt) {
    if (!buffer || maxLen < 0) {
        gInputCancelled = true;
        return false;
    }
    std::u16string wide(size_t(maxLen) + 1, u'\0');
    EngWidenInto(buffer, wide.data(), maxLen);
    if (!PromptTextWithDefaultV(wide.data(), maxLen, prompt)) return false;
    EngNarrowInto(wide.c_str(), buffer, maxLen);
    return true;
}

int32_t PromptNumberV(const char16_t* prompt) {
    int32_t value = 0;
    // A missing hook counts as a cancelled input, and the short circuit keeps it from being
    // called.
    gInputCancelled = !(gPromptNumberHook && gPromptNumberHook(prompt, &value));
    return gInputCancelled ? 0 : value;
}

double PromptFloatV(const char16_t* prompt) {
    double value = 0.0;
    gInputCancelled = !(gPromptFloatHook && gPromptFloatHook(prompt, &value));
    return gInputCancelled ? 0.0 : value;
}

uint32_t PromptHexColourV(const char16_t* prompt) {
    uint32_t value = 0;
    gInputCancelled = !(gPromptHexColourHook && gPromptHexColourHook(prompt, &value));
    return gInputCancelled ? 0 : value;
}

int ShowYesNoBoxV(bool hideScreen, const char16_t* prompt) {
    // Only an answer of exactly 1 is yes; 0, 2 or a missing hook all give 0.
    return (gYesNoHook && gYesNoHook(hideScreen, prompt) == 1) ? 1 : 0;
}

void UiDisplay(UiDisplay_e action, int arg) {
    if (gDisplayHook) gDisplayHook(action, arg);
}

bool UiAddMapLine(int x1, int y1, int x2, int y2, uint32_t colour) {
    return gMapLineHook ? gMapLineHook(x1, y1, x2, y2, colour) : false;
}

bool UiScreenShown(char id) {
    return gScreenShownHook ? gScreenShownHook(id) : false;
}
