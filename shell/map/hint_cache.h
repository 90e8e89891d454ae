#pragma once
// The tool-tip hint cache: the tool tip of a button of a window, with the
// button's hot key appended, kept by (window, button id) in a fixed table of
// 2048 entries. Build callbacks store their buttons' tips here (the yes/no
// box among them); the end of each turn empties it (RemoveHotKeyHints).
// No screen reads the texts back yet; the tool-tip window may (the tool tip
// reaches them through GetButtonTooltip).
#include <cstdint>
#include <string>

#include "engine/text/format.h"

inline constexpr int kHintCacheEntries = 2048;
inline constexpr int kHintTextMax = 1536;      // characters kept of a text
inline constexpr int kHintFormattedMax = 2048; // characters a formatted text may have

struct HintEntry_s {
    int32_t window = 0;
    int32_t id = 0; // 0: free
    std::u16string text;
};

// Entries in use (the highest used entry + 1).
int HintCacheCount();
// Empties the whole cache.
void ClearHintCache();

// The hint of a hot key appended to a tip: " [c]" for 32 <= k <= 122,
// " [^C]" for Ctrl keys 1..26, " [Fn]" for F1..F12 (0x7000..0x7B00), else "".
std::u16string HotKeyHintSuffix(int key);

// Stores the text (already formatted; cut to 2048 characters as the
// formatting does) for the button: the entry's index, or -1 for a button id
// 0, an empty text, a text whose key takes it past 2048 characters, or a
// full cache. The button's hot key is looked up among the element lists of
// the window's screen.
int SetButtonTooltipText(int window, int id, const std::u16string& text);
template <class... A> int SetButtonTooltip(int window, int id, const char16_t* format, const A&... args) {
    return SetButtonTooltipText(window, id, EngFormat(format, args...));
}
// The text of the last entry of (window, id): copied to out (null: not
// copied) and answered; null and out emptied when there is none.
const char16_t* GetButtonTooltip(int window, int id, std::u16string* out);
// Frees the entries of the window (every window for 0 or less) whose id
// matches (any id for 0); the count drops past the free entries at its end.
// Answers how many were freed.
int RemoveHotKeyHints(int window, int id);
