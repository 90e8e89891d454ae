#pragma once
// The numbered language texts: text command files fill them with
// `LanguageText` lines, and a format that begins with "@<number>@" takes the
// text of that number instead of the English text after the second '@'.
#include <memory>
#include <string>
#include <vector>

class EngLanguageTexts_c {
  public:
    // The language text for a text that begins with "@n@", or its English
    // part; any other text comes back unchanged. With check on, a language
    // text is used only when its % specifiers agree with the text's. The
    // result stays valid until the formatter runs again.
    const char16_t* Resolve(const char16_t* text, bool check);
    // Stores a copy of text in slot number (number >= 0), or in the first
    // free slot from start on (number < 0). Returns the slot's index, or -1
    // when the text could not be stored.
    int Set(const char16_t* text, int start, int number);
    // The formatter calls this at the start of every call: scratch copies
    // handed out before are reused from then on.
    void ResetScratch() { scratchIndex_ = 0; }
    // Frees every text and scratch buffer.
    void Clear();

    int UsedCount() const { return used_; }
    // The stored text of a slot, or null.
    const char16_t* Text(int number) const;

  private:
    struct Slot_s {
        std::unique_ptr<char16_t[]> text;
        int capacity = 0;
        // Formats this text has been found to agree with. Kept per format:
        // one number may be used under several English texts.
        std::vector<std::u16string> matched;
    };
    struct Scratch_s {
        std::unique_ptr<char16_t[]> text;
        int capacity = 0;
    };

    bool Agrees(Slot_s& slot, const char16_t* format);
    const char16_t* ScratchCopy(const char16_t* text);

    std::vector<Slot_s> slots_;
    int used_ = 0;
    std::vector<Scratch_s> scratch_;
    int scratchIndex_ = 0;
};

extern EngLanguageTexts_c gLanguageTexts;
