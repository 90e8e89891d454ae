/*
 * Keeps tool-tip texts in a fixed table searched by window and button id. Storing builds the full
 * text with its hot key first and then reuses the button's entry or takes the one at gHintCount;
 * removal blanks entries in place, so the indexes of the others stay valid.
 */
#include "shell/map/hint_cache.h"

#include <array>

#include "engine/gui/element_list.h"

namespace {

std::array<HintEntry_s, kHintCacheEntries> gHints;
int gHintCount = 0;

int FindEntry(int window, int id) {
    for (int i = gHintCount - 1; i >= 0; --i)
        if (gHints[size_t(i)].id == id && gHints[size_t(i)].window == window) return i;
    return -1;
}

int ButtonHotKey(int window, int id) {
    EngElementList_c* list = nullptr;
    const EngElement_s* e = EngFindElement(window, id, &list);
    return e != nullptr ? e->hotKey : 0;
}

} // namespace

int HintCacheCount() {
    return gHintCount;
}

void ClearHintCache() {
    for (HintEntry_s& e : gHints)
        e = HintEntry_s{};
    gHintCount = 0;
}

std::u16string HotKeyHintSuffix(int k) {
    // For example 65 gives " [A]", 1 gives " [^A]" (1 + 64 is 'A'), and 0x7000 gives " [F1]",
    // since 0x7000 / 256 is 112.
    if (k >= 32 && k <= 122) return std::u16string(u" [") + char16_t(k) + u"]";
    if (k >= 1 && k <= 26) return std::u16string(u" [^") + char16_t(k + 64) + u"]";
    if (k >= 0x7000 && k <= 0x7B00 && k % 0x100 == 0) return EngFormat(u" [F%d]", k / 256 - 111);
    return {};
}

int SetButtonTooltipText(int window, int id, const std::u16string& text) {
    if (id == 0 || text.empty()) return -1;
    std::u16string full = text.substr(0, size_t(kHintFormattedMax));
    const int key = ButtonHotKey(window, id);
    if (key > 0) full += HotKeyHintSuffix(key);
    // A text of 2046 characters with the four of " [c]" comes to 2050 and is refused before any
    // entry is taken.
    if (full.size() > size_t(kHintFormattedMax)) return -1;
    int entry = FindEntry(window, id);
    if (entry < 0) {
        if (gHintCount >= kHintCacheEntries) return -1;
        entry = gHintCount++;
    }
    HintEntry_s& e = gHints[size_t(entry)];
    e.window = window;
    e.id = id;
    e.text = full.substr(0, size_t(kHintTextMax));
    return entry;
}

const char16_t* GetButtonTooltip(int window, int id, std::u16string* out) {
    const int entry = FindEntry(window, id);
    // Freed entries have window 0 and id 0, so a search for id 0 could find one; the id test keeps
    // it from being answered.
    if (entry < 0 || id == 0) {
        if (out != nullptr) out->clear();
        return nullptr;
    }
    if (out != nullptr) *out = gHints[size_t(entry)].text;
    return gHints[size_t(entry)].text.c_str();
}

int RemoveHotKeyHints(int window, int id) {
    int freed = 0;
    for (int i = 0; i < gHintCount; ++i) {
        HintEntry_s& e = gHints[size_t(i)];
        if (e.id == 0) continue;
        if ((window <= 0 || e.window == window) && (id == 0 || e.id == id)) {
            e = HintEntry_s{};
            ++freed;
        }
    }
    // Only free entries at the end lower the count; one between used entries stays as a gap.
    while (gHintCount > 0 && gHints[size_t(gHintCount - 1)].id == 0)
        --gHintCount;
    return freed;
}
