// UTF-8 <-> UTF-16 conversion of outside text (folder names, file names):
// never crashes, and whatever converts converts back unchanged.
#include "engine/text/utf.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view utf8(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    std::u16string wide = EngUtf8ToUtf16(utf8, &ok);
    if (ok) {
        bool back = false;
        if (EngUtf16ToUtf8(wide, &back) != utf8 || !back) std::abort();
    } else if (!wide.empty()) {
        std::abort();
    }

    // The same bytes read as UTF-16 code units.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = char16_t(data[i] | (data[i + 1] << 8));
    std::string narrow = EngUtf16ToUtf8(units, &ok);
    if (ok) {
        bool back = false;
        if (EngUtf8ToUtf16(narrow, &back) != units || !back) std::abort();
    } else if (!narrow.empty()) {
        std::abort();
    }
    return 0;
}
