#pragma once
// The preferences screen 'L': the rows of the preference table, "User
// Preferences" and "Map Preferences", each with its value and the arrows,
// check box or button of its widget kind. The change handlers of the
// preferences store the values; this screen lays the rows out and passes
// the clicks on.
#include <string>

inline constexpr int kPreferencesBackgroundImage = 9100;
inline constexpr int kPreferencesRowBarImage = 9101;
inline constexpr int kPreferencesButtonImage = 9102;
inline constexpr int kPrefLessArrowImage = 9110, kPrefMoreArrowImage = 9115;

// Element ids of a row's parts.
constexpr int PrefValueElementId(int row) {
    return 1000 * (row + 1);
}
constexpr int PrefLessElementId(int row) {
    return 1000 * (row + 1) + 1;
}
constexpr int PrefMoreElementId(int row) {
    return 1000 * (row + 1) + 2;
}

// The value a row shows, as its widget kind writes it ("" for a check box).
std::u16string PreferenceValueText(int row);

void BuildPreferencesScreen(int window);
void PaintPreferencesScreen(int window);
void ClosePreferencesScreen(int id = 0);
