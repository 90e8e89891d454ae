// The font configuration reader on arbitrary bytes: it never crashes, and
// every entry it marks present holds a slot, a terminated face, a size of 1
// to 25 and a flag of 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "shell/font_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontConfigEntry_s table[kFontSlots + 1];
    std::memset(table, 0, sizeof table);
    ParseFontConfig(std::string_view(reinterpret_cast<const char*>(data), size), table);
    if (table[0].slot != 0 || table[0].present != 0) std::abort();
    for (int s = 1; s <= kFontSlots; ++s) {
        const FontConfigEntry_s& e = table[s];
        if (e.slot != 0 && e.slot != s) std::abort();
        if (std::memchr(e.face, 0, sizeof e.face) == nullptr) std::abort();
        if (e.present != 0 && (e.size < 1 || e.size > 25 || e.flag > 1 || e.face[0] == 0)) std::abort();
    }
    return 0;
}
