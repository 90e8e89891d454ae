/*
 * Converts between 8-bit and 16-bit text, one byte for one character. EngConvBuf_c keeps its
 * result in buffers it owns and reuses, the Into functions fill the caller's array or a new one,
 * and EngWiden returns a string.
 */
#include "engine/text/text_conv.h"

#include <cstring>

namespace {

// A result equal to limit means no terminator among the first limit characters; s[limit] itself is
// never read.
template <class T> int LengthBelow(const T* s, int limit) {
    int n = 0;
    while (n < limit && s[n])
        ++n;
    return n;
}

} // namespace

const char* EngConvBuf_c::ToNarrow(const char16_t* wide) {
    if (!wide) return nullptr;
    int len = LengthBelow(wide, kMaxChars);
    if (len >= kMaxChars) return nullptr;
    // Grows with a little spare room: a text of 20 characters gets 28 places, so later texts of up
    // to 27 reuse the buffer.
    if (len + 1 > narrowCap_) {
        narrowCap_ = len + 8;
        narrow_ = std::make_unique<char[]>(size_t(narrowCap_));
    }
    int i = 0;
    for (; i < len && wide[i] <= 0xFF; ++i)
        narrow_[i] = char(uint8_t(wide[i]));
    narrow_[i] = 0;
    return narrow_.get();
}

const char16_t* EngConvBuf_c::ToWide(const char* narrow) {
    if (!narrow) return nullptr;
    int len = LengthBelow(narrow, kMaxChars);
    if (len >= kMaxChars) return nullptr;
    if (len + 1 > wideCap_) {
        wideCap_ = len + 8;
        wide_ = std::make_unique<char16_t[]>(size_t(wideCap_));
    }
    // The step through uint8_t matters where char is signed: byte 0xE9 would otherwise widen to
    // 0xFFE9.
    for (int i = 0; i < len; ++i)
        wide_[i] = char16_t(uint8_t(narrow[i]));
    wide_[len] = 0;
    return wide_.get();
}

char16_t* EngWidenInto(const char* src, char16_t* dest, int n) {
    if (n < 0) n = 0;
    if (!dest) dest = new char16_t[size_t(n) + 1];
    int i = 0;
    if (src)
        for (; i < n && src[i]; ++i)
            dest[i] = char16_t(uint8_t(src[i]));
    dest[i] = 0;
    return dest;
}

std::u16string EngWiden(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out.push_back(char16_t(uint8_t(c)));
    return out;
}

std::u16string EngWidenField(const char* field, size_t room) {
    return EngWiden(std::string_view(field, strnlen(field, room)));
}

char* EngNarrowInto(const char16_t* src, char* dest, int n) {
    if (n < 0) n = 0;
    if (!dest) dest = new char[size_t(n) + 1];
    int i = 0;
    if (src)
        for (; i < n && src[i] && src[i] <= 0xFF; ++i)
            dest[i] = char(uint8_t(src[i]));
    dest[i] = 0;
    return dest;
}
