#pragma once
// The player's preferences (gPrefs) and the two settings files: "tevpref.dat"
// holds gPrefs and "tevgame.dat" the default game options (gDefaultOptions,
// state/settings/game_options.h), 800 bytes each in the save folder, the words in
// order, little-endian, no header. Each record is described for its screen by
// a table of option rows.
#include <cstddef>
#include <cstdint>

#include "state/records/game_state.h"

constexpr int kPrefWords = 200;

#pragma pack(push, 1)
struct Prefs_s {
    int32_t words[kPrefWords];
};
#pragma pack(pop)
static_assert(sizeof(Prefs_s) == 800);
static_assert(offsetof(Prefs_s, words) == 0);

constexpr int kSettingsFileBytes = 800;
inline constexpr char16_t kPrefsFileName[] = u"tevpref.dat";
inline constexpr char16_t kGameOptionsFileName[] = u"tevgame.dat";
constexpr int kSaveFolderKey = 5;

// Word indices of gPrefs.
constexpr int kPrefMessageDelay = 4; // milliseconds
constexpr int kPrefAutoSave = 11;
constexpr int kPrefMusicVolume = 12;   // 0..10
constexpr int kPrefEffectsVolume = 13; // 0..10
constexpr int kPrefClickVolume = 14;   // 0..10
constexpr int kPrefScrollSpeed = 18;   // 1000..30000
constexpr int kPrefHexPopupDelay = 19;
constexpr int kPrefScrollStep = 21; // measured again by the map when 0
constexpr int kPrefMouseoverDelay = 22;
constexpr int kPrefCombatCloseDelay = 24;
constexpr int kPrefMessageLevel = 25;   // Combat Resolution Message Level, 0..7
constexpr int kPrefGraphicQuality = 28; // 1 lower art, 0 or 2 high
constexpr int kPrefCombatMessageDelay = 30;
constexpr int kPrefStartZoom = 31; // 1..6
constexpr int kPrefShowMoveAnimation = 34;
constexpr int kPrefMoveAnimationSpeed = 35;
constexpr int kPrefShowWeather = 37;
constexpr int kPrefShowJumpMap = 39;
constexpr int kPrefArmyColours = 42;
constexpr int kPrefRiverRailInfo = 43;
constexpr int kPrefShowHexGrid = 44;
constexpr int kPrefShowMovePath = 47;
constexpr int kPrefShowAllowedMove = 53;
constexpr int kPrefHexPopupLocation = 54;  // -1 cursor, else x | y << 16
constexpr int kPrefUnitDisplay = 55;       // 0..5
constexpr int kPrefUnitValuesDisplay = 56; // 0..2
constexpr int kPrefUnitCounterInfo = 57;   // 0..1
constexpr int kPrefElementIcons = 58;

constexpr int kDelayMaxMs = 30000;
constexpr int kScrollSpeedMin = 1000;

// One row of a settings screen's table. A row with widget 0 is empty.
struct OptionDef_s {
    int32_t index;  // word index, or a row id for a reset button
    int32_t widget; // kOptWidget*
    int32_t order;  // screen position
    const char16_t* tooltip;
    const char16_t* label;
};

// Widget kinds of the option rows.
constexpr int kOptWidgetLevel = 1;       // per-side percentage, input box
constexpr int kOptWidgetDelay = 2;       // seconds with arrows
constexpr int kOptWidgetCheck = 3;       // on at 1 or more
constexpr int kOptWidgetCheckInv = 4;    // on at 0
constexpr int kOptWidgetGlobalCheck = 5; // check box of the global block
constexpr int kOptWidgetSovietBonus = 6;
constexpr int kOptWidgetNumber = 9; // "%d" with arrows
constexpr int kOptWidgetToggleImage = 10;
constexpr int kOptWidgetQuality = 11;
constexpr int kOptWidgetDifficulty = 12;
constexpr int kOptWidgetResetUser = 13;
constexpr int kOptWidgetResetMap = 14;
constexpr int kOptWidgetHexColour = 16;
constexpr int kOptWidgetAlpha = 17;
constexpr int kOptWidgetPosition = 18;
constexpr int kOptWidgetUnitDisplay = 20;
constexpr int kOptWidgetValuesDisplay = 21;
constexpr int kOptWidgetCounterInfo = 22;
constexpr int kOptWidgetZoom = 23;

constexpr int kPrefDefRoom = 200;
constexpr int kPrefDefRows = 28;  // rows in use
constexpr int kUserPrefRows = 16; // rows 0..15: "User Preferences"; 16..27: "Map Preferences"
extern const OptionDef_s gPrefDefs[kPrefDefRoom];

extern Prefs_s gPrefs;

// Value texts of the preference widgets.
extern const char16_t* const gZoomLevelNames[7];   // by Starting Zoom Level 0..6
extern const char16_t* const gUnitValuesNames[3];  // Unit Values Display Type
extern const char16_t* const gCounterInfoNames[2]; // Unit Counter Info
extern const char16_t* const gUnitDisplayNames[6]; // word 55

// Screen position of a preference row by its order.
void PrefRowPosition(int order, int* x, int* y);

// Reads both settings files at start-up (with useFiles) or takes the
// defaults. A preference file of any size but 800 bytes, or a missing one,
// gives the defaults of both records. An options file contributes its first
// 800 bytes; a missing or shorter one gives the default options. Every loaded
// word is clamped to its widget's range.
void LoadPreferences(bool useFiles);

// The loading step on bytes already read (null for a missing file); what
// LoadPreferences does after reading, exposed for the fuzzer and tests.
void LoadPreferenceBytes(const uint8_t* prefs, size_t prefsSize, const uint8_t* options, size_t optionsSize);

// Writes gPrefs and gDefaultOptions to their files, 800 bytes each, each
// replaced whole or left as it was. True when both were written.
bool SavePreferences();

void SetDefaultUserPrefs();
void SetDefaultMapPrefs();
// Clamps every preference word that has a widget to the widget's range.
void ClampPreferences(Prefs_s& prefs);

// The change handler of the preferences screen: stores value in the row's
// word by its widget kind (toggles and cycles ignore value). Returns false
// for an empty or unknown row.
bool ApplyPreferenceChange(int row, int value);
// The arrow buttons: -1 or +1 step of the row's value (500 ms for delays).
bool StepPreferenceValue(int row, int direction);
// A click on the value: asks for it with the row's prompt. False when the
// input was cancelled or the row takes no input.
bool PromptPreferenceValue(int row);
