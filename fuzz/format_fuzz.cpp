// Fuzzes the formatter with an outside format and text argument: the input
// is read as UTF-16 and split at its first NUL into a format and a text, both
// wide. A language text is stored from the input too, so that numbered
// formats go through the agreement check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/text/format.h"
#include "engine/text/language_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string wide(size / 2, u'\0');
    if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * 2);
    const size_t split = wide.find(u'\0');
    const std::u16string format = wide.substr(0, split);
    const std::u16string text = split == std::u16string::npos ? std::u16string() : wide.substr(split + 1);
    const std::u16string textOnly(text.c_str()); // up to its own NUL

    gLanguageTexts.Clear();
    gLanguageTexts.Set(textOnly.c_str(), 0, static_cast<int>(size % 16));

    // Every argument kind, so that any conversion finds both a right and a
    // wrong argument somewhere.
    char16_t out[kEngTextLimit];
    EngSprintf(out, format.c_str(), textOnly, -12345, 2.75, u'q', 0xFFFFFFFFu, nullptr, 1e-7, textOnly);
    char16_t small[7];
    EngSprintf(small, format.c_str(), textOnly, static_cast<int>(size));
    char16_t tiny[1];
    EngSprintf(tiny, format.c_str(), textOnly);
    EngFormatN(64, out, u"%s|%5.3s|%-9s", textOnly, textOnly, format);
    EngFormatSpec_s records[kEngMaxFormatSpecs];
    EngParseFormatSpecs(format.c_str(), records);
    gLanguageTexts.Resolve(format.c_str(), true);
    return 0;
}
