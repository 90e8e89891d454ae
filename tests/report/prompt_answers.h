#pragma once
// Scripted answers to the number prompt and the yes/no box for the report's
// command tests: installed in a test's set-up, the hooks they replace put
// back in its tear-down. The prompt counts its questions.
#include <cstdint>

#include "state/hooks/ui_hooks.h"

struct PromptAnswers_s {
    static inline int32_t answer = 0;
    static inline bool cancel = false;
    static inline int yes = 1;
    static inline int prompts = 0;

    UiPromptNumberHook savedNumber = nullptr;
    UiYesNoHook savedYesNo = nullptr;

    static bool Number(const char16_t*, int32_t* value) {
        ++prompts;
        *value = answer;
        return !cancel;
    }
    static int YesNo(bool, const char16_t*) { return yes; }
    void Install() {
        savedNumber = gPromptNumberHook;
        savedYesNo = gYesNoHook;
        gPromptNumberHook = Number;
        gYesNoHook = YesNo;
        answer = 0;
        cancel = false;
        yes = 1;
        prompts = 0;
    }
    void Restore() const {
        gPromptNumberHook = savedNumber;
        gYesNoHook = savedYesNo;
    }
};
