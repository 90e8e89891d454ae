#include "engine/text/language_texts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "engine/text/format.h"

EngLanguageTexts_c gLanguageTexts;

namespace {

// Text numbers come from text command files; a number beyond this is refused
// rather than growing the table to match it.
constexpr int kMaxLanguageTextNumber = 100000;
// A text remembers this many formats it agrees with; further ones are
// checked at every use instead.
constexpr size_t kMaxMatchedFormats = 16;

int TextWideLength(const char16_t* text) {
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

const char16_t* EngLanguageTexts_c::Text(int number) const {
    if (number < 0 || number >= used_) return nullptr;
    return slots_[static_cast<size_t>(number)].text.get();
}

bool EngLanguageTexts_c::Agrees(Slot_s& slot, const char16_t* format) {
    for (const std::u16string& known : slot.matched)
        if (known == format) return true;
    if (!EngFormatSpecsAgree(slot.text.get(), format)) return false;
    if (slot.matched.size() < kMaxMatchedFormats) {
        try {
            slot.matched.emplace_back(format);
        } catch (const std::bad_alloc&) {
            // Not remembered: the check is simply repeated next time.
        }
    }
    return true;
}

const char16_t* EngLanguageTexts_c::ScratchCopy(const char16_t* text) {
    const int length = TextWideLength(text);
    try {
        if (static_cast<size_t>(scratchIndex_) >= scratch_.size())
            scratch_.resize(static_cast<size_t>(scratchIndex_) + 10);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    Scratch_s& buffer = scratch_[static_cast<size_t>(scratchIndex_)];
    if (buffer.capacity < length + 1) {
        char16_t* grown = new (std::nothrow) char16_t[static_cast<size_t>(length) + 1];
        if (grown == nullptr) return nullptr;
        buffer.text.reset(grown);
        buffer.capacity = length + 1;
    }
    std::copy(text, text + length + 1, buffer.text.get());
    ++scratchIndex_;
    return buffer.text.get();
}

const char16_t* EngLanguageTexts_c::Resolve(const char16_t* text, bool check) {
    if (text == nullptr || text[0] != u'@' || !IsDigit(text[1])) return text;

    // A number too long for 31 bits names no text.
    int64_t number = 0;
    int k = 1;
    for (; IsDigit(text[k]); ++k) {
        if (number <= INT_MAX) number = number * 10 + (text[k] - u'0');
    }
    if (number < used_) {
        Slot_s& slot = slots_[static_cast<size_t>(number)];
        if (slot.text != nullptr && (!check || Agrees(slot, text))) return slot.text.get();
    }

    const char16_t* second = text + 1;
    while (*second != 0 && *second != u'@')
        ++second;
    if (*second == 0) return text; // no English part: shown as written
    const char16_t* english = second + 1;
    const char16_t* copy = ScratchCopy(english);
    // Without a scratch copy the English part is still good for this call.
    return copy != nullptr ? copy : english;
}

int EngLanguageTexts_c::Set(const char16_t* text, int start, int number) {
    if (text == nullptr || number > kMaxLanguageTextNumber) return -1;
    int index = number;
    try {
        if (number >= 0) {
            if (static_cast<size_t>(number) >= slots_.size())
                slots_.resize(static_cast<size_t>(number) + 100);
        } else {
            auto firstFree = [&](int from) {
                for (size_t s = static_cast<size_t>(from); s < slots_.size(); ++s)
                    if (slots_[s].text == nullptr) return static_cast<int>(s);
                return -1;
            };
            const int from = std::max(start, 0);
            if (from > kMaxLanguageTextNumber) return -1;
            index = firstFree(from);
            if (index < 0) {
                slots_.resize(std::max(slots_.size(), static_cast<size_t>(from)) + 100);
                index = firstFree(from);
            }
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (index < 0) return -1;

    Slot_s& slot = slots_[static_cast<size_t>(index)];
    const int length = TextWideLength(text);
    if (slot.capacity < length + 1) {
        char16_t* grown = new (std::nothrow) char16_t[static_cast<size_t>(length) + 1];
        if (grown == nullptr) return -1;
        // Copied before the old buffer goes: text may be the slot's own.
        std::copy(text, text + length + 1, grown);
        slot.text.reset(grown);
        slot.capacity = length + 1;
    } else if (text != slot.text.get()) {
        std::memmove(slot.text.get(), text, (static_cast<size_t>(length) + 1) * sizeof(char16_t));
    }
    // A new text must prove again that it agrees with the formats it serves.
    slot.matched.clear();
    used_ = std::max(used_, index + 1);
    return index;
}

void EngLanguageTexts_c::Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    scratch_.clear();
    scratch_.shrink_to_fit();
    used_ = 0;
    scratchIndex_ = 0;
}
