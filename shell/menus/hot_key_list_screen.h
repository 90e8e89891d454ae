#pragma once
// The hot-key list 'Y': the player's reference card of the map keys, built
// in code on the framed page of the layout area. Rows of keys that do
// nothing while the scenario editor uses the map are left out then, and the
// card ends with the editor's keys instead of the function keys.
#include <string>
#include <vector>

struct HotKeyRow_s {
    int row = 0;   // the row's y is pitch x row + 10
    int keyX = 0;  // the key's x (no key: a second line of text)
    int fillX = 0; // where the filler of underscores starts
    int textX = 0; // the text's x
    std::u16string key;
    std::u16string text;
};

struct HotKeyPage_s {
    std::vector<HotKeyRow_s> rows;
    int shiftWRow = 0;         // M: the row of "shift-W"
    int editorHeadingRow = -1; // the editor heading lies at pitch x this + 15; -1 none
};

inline constexpr int kHotKeyFirstRow = 4;

// The card's rows. editing: the editor uses the map; countersShown: the unit
// counters are shown on the map (the editor's keys need them).
HotKeyPage_s HotKeyListRows(bool editing, bool countersShown);

void BuildHotKeyListScreen(int window);
void CloseHotKeyListScreen(int id = 0);
