#pragma once
// Scripted answers for the Main tab's prompts: numbers and texts are taken
// in order (an empty queue cancels), every prompt text is recorded, and the
// yes/no box answers `yes`. Installed for one test; the old hooks come back.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "state/hooks/ui_hooks.h"

struct ScriptedPrompts_s {
    static inline std::deque<int32_t> numbers;
    static inline std::deque<std::u16string> texts;
    static inline std::vector<std::u16string> asked;
    static inline int yes = 1;

    UiPromptNumberHook savedNumber = gPromptNumberHook;
    UiPromptTextHook savedText = gPromptTextHook;
    UiYesNoHook savedYesNo = gYesNoHook;

    static bool Number(const char16_t* prompt, int32_t* value) {
        asked.emplace_back(prompt);
        if (numbers.empty()) return false;
        *value = numbers.front();
        numbers.pop_front();
        return true;
    }
    static bool Text(const char16_t* prompt, char16_t* buffer, int maxLen) {
        asked.emplace_back(prompt);
        if (texts.empty()) return false;
        const std::u16string t = texts.front().substr(0, size_t(maxLen));
        texts.pop_front();
        std::copy(t.begin(), t.end(), buffer);
        buffer[t.size()] = 0;
        return true;
    }
    static int YesNo(bool, const char16_t* prompt) {
        asked.emplace_back(prompt);
        return yes;
    }
    ScriptedPrompts_s() {
        numbers.clear();
        texts.clear();
        asked.clear();
        yes = 1;
        gPromptNumberHook = Number;
        gPromptTextHook = Text;
        gYesNoHook = YesNo;
    }
    ~ScriptedPrompts_s() {
        gPromptNumberHook = savedNumber;
        gPromptTextHook = savedText;
        gYesNoHook = savedYesNo;
    }
};
