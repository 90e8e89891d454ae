/*
 * Converts between UTF-8 and UTF-16 strictly: the first malformed sequence ends the conversion
 * with an empty result and *ok set to false. As empty input also gives an empty result, callers
 * tell the two apart by ok, which may be null. The lenient entry point builds on the strict
 * decoder and falls back to widening bytes.
 */
#include "engine/text/utf.h"

#include <cstdint>

#include "engine/text/text_conv.h"

namespace {
template <class S> S Failed(bool* ok) {
    if (ok) *ok = false;
    return S();
}
} // namespace

std::string EngUtf16ToUtf8(std::u16string_view text, bool* ok) {
    if (ok) *ok = true;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one right after it; a lone half has no UTF-8 form.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return Failed<std::string>(ok);
            // Joins the pair and steps past its second half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600, written below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[++i]) - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return Failed<std::string>(ok);
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string EngUtf8ToUtf16(std::string_view text, bool* ok) {
    if (ok) *ok = true;
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint8_t b = uint8_t(text[i]);
        uint32_t c;
        int extra;
        // The lead byte gives the sequence length. Stray continuation bytes 80 to BF, C0 and C1
        // (always overlong) and F5 upward fail here.
        if (b < 0x80)
            c = b, extra = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            c = b & 0x1F, extra = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            c = b & 0x0F, extra = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            c = b & 0x07, extra = 3;
        else
            return Failed<std::u16string>(ok);
        // Checked before the continuation bytes are read, so a sequence cut off at the end fails:
        // a lead needing 2 more bytes with only 2 left, itself included, is refused.
        if (text.size() - i <= size_t(extra)) return Failed<std::u16string>(ok);
        for (int k = 1; k <= extra; ++k) {
            uint8_t t = uint8_t(text[i + k]);
            if ((t & 0xC0) != 0x80) return Failed<std::u16string>(ok);
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return Failed<std::u16string>(ok);
        i += size_t(extra) + 1;
        if (c >= 0x10000) {
            // The reverse of the joining above: 0x1F600 leaves 0xF600, whose upper bits 0x3D give
            // D83D and whose low ten bits 0x200 give DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// The choice covers the whole text: one malformed byte, such as a lone E9, sends all of it through
// EngWiden, including parts that were valid UTF-8.
std::u16string EngUtf8OrLatin1ToUtf16(std::string_view text) {
    bool ok = false;
    std::u16string out = EngUtf8ToUtf16(text, &ok);
    return ok ? out : EngWiden(text);
}
