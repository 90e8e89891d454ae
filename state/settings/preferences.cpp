/*
 * Loads, changes and saves the user and map preferences, and loads and saves the default game
 * options along with them. LoadPreferences reads the two files and hands the bytes to
 * LoadPreferenceBytes, which falls back to defaults and limits every loaded record. Later changes
 * go through ApplyPreferenceChange: StepPreferenceValue and PromptPreferenceValue only work out a
 * new value for a row of gPrefDefs and pass it on. SavePreferences writes both records back whole.
 */
#include "state/settings/preferences.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/device.h"
#include "engine/files/engine_files.h"
#include "engine/media/window_device.h"
#include "platform/sys/files.h"
#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/messages/popups.h"
#include "state/hooks/ui_hooks.h"
#include "state/hooks/store_hooks.h"
#include "engine/text/format.h"
#include "engine/text/utf.h"
#include <climits>

// Read from and written to its file as raw bytes, so the order and size of its words are the file
// format.
Prefs_s gPrefs = {};

// Callers name a preference by its position in this table, not by its word index. Unlisted entries
// have widget 0 and are refused by ApplyPreferenceChange. The two reset rows carry numbers (6 and
// 59) that are not used as words to store.
const OptionDef_s gPrefDefs[kPrefDefRoom] = {
    {kPrefGraphicQuality, kOptWidgetQuality, 0, u"Left lower quality art, right high quality art.",
     u"Graphic Quality"},
    {kPrefScrollSpeed, kOptWidgetDelay, 1, u"Controls how fast the map scrolls.", u"Scroll Speed"},
    {kPrefMessageDelay, kOptWidgetDelay, 2, u"Messages stay up for this much time.", u"Message Delay"},
    {kPrefHexPopupDelay, kOptWidgetDelay, 3, u"Delay before showing detailed map info where mouse is.",
     u"Hex Pop-up Delay"},
    {kPrefMouseoverDelay, kOptWidgetDelay, 4, u"Delay before showing hex mouseover pop-up.",
     u"Mouseover Delay"},
    {kPrefMessageLevel, kOptWidgetNumber, 5, u"Set level of detail for combat resolution messages.",
     u"Combat Resolution Message Level"},
    {kPrefCombatMessageDelay, kOptWidgetDelay, 6, u"Combat resolution message delay length.",
     u"Combat Resolution Message Delay"},
    {kPrefCombatCloseDelay, kOptWidgetDelay, 7, u"Delay before closing combat resolution box.",
     u"Combat Resolution Close Delay"},
    {kPrefAutoSave, kOptWidgetCheck, 12, u"Auto save at end of turn.", u"Auto Save Game"},
    {kPrefStartZoom, kOptWidgetZoom, 13, u"Zoom level when starting game.", u"Starting Zoom Level"},
    {kPrefShowMoveAnimation, kOptWidgetCheck, 14, u"Show hex by hex unit movement animation.",
     u"Show Move Animation"},
    {kPrefMoveAnimationSpeed, kOptWidgetDelay, 15, u"Move animation per-hex delay.", u"Move Animation Speed"},
    {kPrefMusicVolume, kOptWidgetNumber, 16, u"Music volume.", u"Music Volume"},
    {kPrefEffectsVolume, kOptWidgetNumber, 17, u"Sound effects volume.", u"Sound Effects Volume"},
    {kPrefClickVolume, kOptWidgetNumber, 18, u"Mouse click sound volume.", u"Mouse Click Volume"},
    {6, kOptWidgetResetUser, 23, u"Reset user preferences to their default values.", u"Reset to Default"},
    {kPrefShowHexGrid, kOptWidgetCheck, 24, u"Toggle the hex grid on/off", u"Show Hex Grid"},
    {kPrefShowJumpMap, kOptWidgetCheck, 25, u"Show the jump map on the screen.", u"Show Jump Map"},
    {kPrefElementIcons, kOptWidgetCheck, 26, u"Show icons for all ground elements and aircraft in a hex.",
     u"Show Ground Element/Aircraft Icons"},
    {kPrefArmyColours, kOptWidgetCheck, 27, u"Use colors to show army/front attachment.",
     u"Show Army/Front Colors"},
    {kPrefShowMovePath, kOptWidgetCheck, 28, u"Show path from selected unit(s) to cursor.",
     u"Show Move Path"},
    {kPrefShowAllowedMove, kOptWidgetCheck, 29, u"Highlight hexes on the map to show valid movement areas.",
     u"Show Allowed Movement"},
    {kPrefUnitValuesDisplay, kOptWidgetValuesDisplay, 31,
     u"Combat value / move points (graphic bar or numeral)", u"Unit Values Display Type"},
    {kPrefUnitCounterInfo, kOptWidgetCounterInfo, 32,
     u"Shows counter info as either Movement Points or Attack Combat Value info if using Graphic preference "
     u"or "
     u"shows Attack Combat Value-Movement Points or Attack Combat Value=Defend Combat Value if using Numeral "
     u"preference.",
     u"Unit Counter Info"},
    {kPrefHexPopupLocation, kOptWidgetPosition, 33, u"Cursor or pixel position for hex pop-up information.",
     u"Hex Pop-up Location"},
    {kPrefShowWeather, kOptWidgetCheck, 34, u"Show Weather graphics on the map.", u"Show Weather Graphics"},
    {kPrefRiverRailInfo, kOptWidgetCheck, 35, u"Show river/rail info in map popup.", u"Show River/Rail Info"},
    {59, kOptWidgetResetMap, 36, u"Reset map preferences to their default values.", u"Reset to Default"},
};

// Indexed by the zoom level. Levels 3 and 4 share the name MEDIUM, which is why the button can
// skip 3 without a visible gap.
const char16_t* const gZoomLevelNames[7] = {u"NONE",   u"MAX-OUT", u"OUT",   u"MEDIUM",
                                            u"MEDIUM", u"IN",      u"MAX-IN"};
const char16_t* const gUnitValuesNames[3] = {u"NONE", u"GRAPHIC", u"NUMERAL"};
const char16_t* const gCounterInfoNames[2] = {u"COMBAT", u"CV-MOVE"};
const char16_t* const gUnitDisplayNames[6] = {u"NONE",   u"MORALE", u"EXPERIENCE",
                                              u"SUPPLY", u"FUEL",   u"CUSTOM"};

namespace {

// Gives an empty string when no path can be built; callers test for that before touching a file.
std::string SettingsPath(const char16_t* name) {
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, kSaveFolderKey, true, u"%s", name)) return {};
    return EngPathToUtf8(path);
}

// Volume 0..10 as the players' attenuation: 0 at 10, 400 less per step.
void ApplyVolume(int player, int volume) {
    // The hook may not be installed, in which case the volume is only stored. Volume 7 gives 7 *
    // 400 - 4000 = -1200, and 0 also sets the second argument to true.
    if (gSetVolumeHook) gSetVolumeHook(player, volume <= 0, volume * 400 - 4000);
}

// Scroll speed has a lower bound of its own; the other delays may go down to 0. The 64-bit input
// lets callers add a step or pass a rounded number without overflow.
int ClampDelay(int index, int64_t value) {
    const int low = index == kPrefScrollSpeed ? kScrollSpeedMin : 0;
    return int(std::clamp<int64_t>(value, low, kDelayMaxMs));
}

// The message level runs 0 to 7, and the other number rows, the volumes, 0 to 10.
int ClampNumber(int index, int64_t value) {
    return int(std::clamp<int64_t>(value, 0, index == kPrefMessageLevel ? 7 : 10));
}

// The zoom button's steps: 1, 2, 4, 5, 6 and back to 1 (3 is skipped).
int NextZoomLevel(int level) {
    switch (level) {
    case 1:
        return 2;
    case 2:
    // A stored 3 moves on to 4, so that one click shows the same name again before the button
    // advances.
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 6;
    // Covers 6, which wraps round, and any value outside the levels.
    default:
        return 1;
    }
}

// With a count of 3 the values run 0, 1, 2, 0. A negative or too large value restarts at 0, so the
// result always indexes a table of count names.
int CycleValue(int value, int count) {
    return (value >= 0 && value < count - 1) ? value + 1 : 0;
}

} // namespace

// Lays the rows out in two columns, 35 pixels apart, with an upper and a lower group. The offsets
// make the columns line up: orders 0 and 12 both give y 66, and orders 24 and 31 both give 552.
// Either pointer may be null when only the other coordinate is wanted.
void PrefRowPosition(int order, int* x, int* y) {
    int px, py;
    if (order <= 11) {
        px = 27;
        py = order * 35 + 66;
    } else if (order <= 23) {
        px = 544;
        py = order * 35 - 354;
    } else if (order <= 29) {
        px = 27;
        py = order * 35 - 288;
    } else {
        px = 544;
        py = order * 35 - 533;
    }
    if (x) *x = px;
    if (y) *y = py;
}

// Leaves the map preferences alone, so each reset button affects its own group. The graphic
// quality depends on the texture format held in gEngDx9 at the time of the call, so the format has
// to be settled beforehand.
void SetDefaultUserPrefs() {
    int32_t* w = gPrefs.words;
    // The delays are kept in milliseconds, although PromptPreferenceValue asks for them in
    // seconds.
    w[kPrefScrollSpeed] = 4000;
    w[kPrefMessageDelay] = 2000;
    w[kPrefHexPopupDelay] = 333;
    w[kPrefMouseoverDelay] = 333;
    w[kPrefCombatMessageDelay] = 1000;
    w[kPrefCombatCloseDelay] = 5000;
    // The lower quality art goes with the 16-bit texture format.
    w[kPrefGraphicQuality] = gEngDx9.defaultFormat == kEngFmtA4R4G4B4 ? 1 : 0;
    w[kPrefMessageLevel] = 1;
    w[kPrefAutoSave] = 1;
    w[kPrefShowMoveAnimation] = 1;
    // Level 5 is IN in gZoomLevelNames.
    w[kPrefStartZoom] = 5;
    w[kPrefMoveAnimationSpeed] = 333;
    w[kPrefMusicVolume] = 10;
    w[kPrefEffectsVolume] = 10;
    w[kPrefClickVolume] = 10;
}

void SetDefaultMapPrefs() {
    int32_t* w = gPrefs.words;
    for (int index : {kPrefShowHexGrid, kPrefShowJumpMap, kPrefElementIcons, kPrefArmyColours,
                      kPrefShowMovePath, kPrefShowAllowedMove, kPrefShowWeather, kPrefRiverRailInfo})
        w[index] = 1;
    // Display type 2 is NUMERAL and counter info 1 is CV-MOVE; the location -1 puts the pop-up at
    // the cursor.
    w[kPrefUnitValuesDisplay] = 2;
    w[kPrefUnitCounterInfo] = 1;
    w[kPrefHexPopupLocation] = -1;
}

// Takes each word's range from the widget of its table row, so a new delay, number or zoom row is
// covered without further code. Words without such a row need their own line below.
void ClampPreferences(Prefs_s& prefs) {
    for (const OptionDef_s& def : gPrefDefs) {
        // Guards the array access, since the reset rows and empty entries pass through this loop
        // too.
        if (def.index < 0 || def.index >= kPrefWords) continue;
        int32_t& w = prefs.words[def.index];
        if (def.widget == kOptWidgetDelay)
            w = ClampDelay(def.index, w);
        else if (def.widget == kOptWidgetNumber)
            w = ClampNumber(def.index, w);
        else if (def.widget == kOptWidgetZoom)
            w = std::clamp(w, 1, 6);
    }
    // Words that pick an entry of a name table or an art set; a value from a
    // damaged file must not index past them.
    int32_t* w = prefs.words;
    // A bad quality or unit display goes back to 0, while the two words after them move to the
    // nearer end of their range.
    if (w[kPrefGraphicQuality] < 0 || w[kPrefGraphicQuality] > 2) w[kPrefGraphicQuality] = 0;
    if (w[kPrefUnitDisplay] < 0 || w[kPrefUnitDisplay] > 5) w[kPrefUnitDisplay] = 0;
    w[kPrefUnitValuesDisplay] = std::clamp(w[kPrefUnitValuesDisplay], 0, 2);
    w[kPrefUnitCounterInfo] = std::clamp(w[kPrefUnitCounterInfo], 0, 1);
    // At the cursor (-1), or x and y of 15 bits each.
    const uint32_t at = uint32_t(w[kPrefHexPopupLocation]);
    // The low half is x and the high half y: x 300 and y 200 are stored as 200 * 65536 + 300 =
    // 13107500. A negative word other than -1 has its top bit set and so falls back to the cursor.
    if (w[kPrefHexPopupLocation] != -1 && ((at & 0x8000u) || (at & 0x80000000u)))
        w[kPrefHexPopupLocation] = -1;
}

// Works on bytes in memory, with null and 0 standing for a file that could not be used. The
// options count only beside usable preferences; otherwise both records start from the defaults.
void LoadPreferenceBytes(const uint8_t* prefs, size_t prefsSize, const uint8_t* options, size_t optionsSize) {
    // The preferences must have exactly the expected size, whereas the options may be longer, with
    // the extra bytes ignored.
    if (prefs && prefsSize == kSettingsFileBytes) {
        std::memcpy(&gPrefs, prefs, kSettingsFileBytes);
        if (options && optionsSize >= kSettingsFileBytes) {
            std::memcpy(&gDefaultOptions, options, kSettingsFileBytes);
        } else {
            // A missing or short options file would leave an all-zero record
            // (every side human, every level 0); take the defaults instead.
            gDefaultOptions = {};
            SetDefaultGameOptions();
        }
    } else {
        // Cleared first because the functions that set the defaults write only the words they
        // name.
        gPrefs = {};
        gDefaultOptions = {};
        SetDefaultUserPrefs();
        SetDefaultMapPrefs();
        gPrefs.words[26] = 0;
        gPrefs.words[50] = 0;
        gPrefs.words[51] = 0;
        SetDefaultGameOptions();
    }
    // Needed after the raw copies above, because later code uses some of these words as table
    // indexes.
    ClampPreferences(gPrefs);
    ClampGameOptions(gDefaultOptions);
    // Brings the game state's own record of the computer sides into line with the options just
    // loaded.
    for (int side : {1, 2})
        gGameState.computerSide[side] = gDefaultOptions.words[side][kOptComputerControlled] >= 1 ? 1 : 0;
}

// With useFiles false no file is looked at and both records take their defaults.
void LoadPreferences(bool useFiles) {
    std::vector<uint8_t> prefs, options;
    bool havePrefs = false, haveOptions = false;
    if (useFiles) {
        const std::string prefsPath = SettingsPath(kPrefsFileName);
        // A path that cannot be built is given the size -1, so it brings no damage message below.
        const int64_t prefsSize = prefsPath.empty() ? -1 : SysFileSize(prefsPath);
        // The size is checked before reading, so a file of the wrong length is never read into
        // memory. It is checked again afterwards on the bytes actually received.
        if (prefsSize == kSettingsFileBytes)
            havePrefs =
                SysReadWholeFile(prefsPath, prefs, kSettingsFileBytes) && prefs.size() == kSettingsFileBytes;
        // The defaults replace both files at exit; a file that is there but
        // not usable is worth a word first.
        if (!havePrefs && prefsSize >= 0)
            ShowStoreMessage(
                EngFormat(u"The settings file %s is damaged (%d bytes, %d expected): the default "
                          u"preferences and game options are used and replace it at exit.",
                          EngUtf8ToUtf16(prefsPath).c_str(), int(std::min<int64_t>(prefsSize, INT32_MAX)),
                          int(kSettingsFileBytes))
                    .c_str());
        const std::string optionsPath = SettingsPath(kGameOptionsFileName);
        // The options file is read only beside good preferences, since LoadPreferenceBytes would
        // ignore it otherwise.
        if (havePrefs && !optionsPath.empty()) haveOptions = SysReadWholeFile(optionsPath, options);
    }
    LoadPreferenceBytes(havePrefs ? prefs.data() : nullptr, havePrefs ? prefs.size() : 0,
                        haveOptions ? options.data() : nullptr, haveOptions ? options.size() : 0);
}

// Both files are attempted even when the first fails, because each result is worked out on its own
// before they are combined. True means that both were written.
bool SavePreferences() {
    const std::string prefsPath = SettingsPath(kPrefsFileName);
    const std::string optionsPath = SettingsPath(kGameOptionsFileName);
    const bool prefsOk = !prefsPath.empty() && SysWriteFileAtomic(prefsPath, &gPrefs, kSettingsFileBytes);
    const bool optionsOk =
        !optionsPath.empty() && SysWriteFileAtomic(optionsPath, &gDefaultOptions, kSettingsFileBytes);
    return prefsOk && optionsOk;
}

// Changes one preference by its table row, applies side effects such as volumes, then redraws. The
// value matters only to delays, numbers, colours, alpha and positions; check boxes, cycling
// buttons and resets work from the current word and ignore it. False means that nothing was
// changed or redrawn.
bool ApplyPreferenceChange(int row, int value) {
    if (row < 0 || row >= kPrefDefRoom) return false;
    const OptionDef_s& def = gPrefDefs[row];
    if (def.widget == 0) return false;
    // A reset row's index does not name a word to store, so it skips the index check.
    const bool storesWord = def.widget != kOptWidgetResetUser && def.widget != kOptWidgetResetMap;
    if (storesWord && (def.index < 0 || def.index >= kPrefWords)) return false;
    // Gives the reference below a harmless target on reset rows, so the switch can use it without
    // a special case.
    int32_t dummy = 0;
    int32_t& w = storesWord ? gPrefs.words[def.index] : dummy;
    // Kept so that the scroll speed and hex grid cases can tell a real change from the same value
    // entered again.
    const int32_t before = w;
    const char16_t* message = nullptr;

    switch (def.widget) {
    case kOptWidgetDelay:
        w = ClampDelay(def.index, value);
        // The scroll step is cleared only when the speed really differs; entering the same speed
        // keeps it.
        if (def.index == kPrefScrollSpeed && w != before) gPrefs.words[kPrefScrollStep] = 0;
        break;
    case kOptWidgetNumber:
        w = ClampNumber(def.index, value);
        // Volumes are passed on at once: player 0 is music, 1 sound effects and 2 mouse clicks.
        if (def.index == kPrefMusicVolume) ApplyVolume(0, w);
        if (def.index == kPrefEffectsVolume) ApplyVolume(1, w);
        if (def.index == kPrefClickVolume) ApplyVolume(2, w);
        break;
    case kOptWidgetCheck:
    case kOptWidgetCheckInv:
    case kOptWidgetToggleImage:
    case kOptWidgetCounterInfo:
        // On for one kind is off for the other; either way 0 becomes 1 and
        // anything else 0.
        w = w == 0 ? 1 : 0;
        break;
    case kOptWidgetQuality:
        // Switches between 1 and 2; a stored 0 goes to 1 and is not reachable again by clicking.
        w = w == 1 ? 2 : 1;
        message = u"You must exit the game program for Graphics Quality changes to take effect.";
        break;
    case kOptWidgetResetUser:
        SetDefaultUserPrefs();
        // The volumes are user preferences: the sounds follow their reset.
        ApplyVolume(0, gPrefs.words[kPrefMusicVolume]);
        ApplyVolume(1, gPrefs.words[kPrefEffectsVolume]);
        ApplyVolume(2, gPrefs.words[kPrefClickVolume]);
        break;
    case kOptWidgetResetMap:
        SetDefaultMapPrefs();
        break;
    case kOptWidgetHexColour:
    case kOptWidgetAlpha:
    case kOptWidgetPosition:
        // Stored as given, so the caller must have packed and limited it, as PromptPreferenceValue
        // does.
        w = value;
        break;
    case kOptWidgetUnitDisplay:
        // The counts 6 and, below, 3 must match the lengths of gUnitDisplayNames and
        // gUnitValuesNames.
        w = CycleValue(w, 6);
        break;
    case kOptWidgetValuesDisplay:
        w = CycleValue(w, 3);
        break;
    case kOptWidgetZoom:
        w = NextZoomLevel(w);
        break;
    default:
        return false;
    }
    if (storesWord && def.index == kPrefShowHexGrid && w != before)
        message = u"You must exit the game program for Hex Grid changes to take effect.";

    UiDisplay(UiDisplay_e::RebuildScreen, 'L');
    UiDisplay(UiDisplay_e::RedrawAll);
    if (message) ShowTimedMessageNoPump(u"%s", message);
    return true;
}

// Only the sign of direction matters, and 0 is refused. Rows other than delays and numbers have no
// steps and give false.
bool StepPreferenceValue(int row, int direction) {
    if (row < 0 || row >= kPrefDefRoom || direction == 0) return false;
    const OptionDef_s& def = gPrefDefs[row];
    const int step = direction < 0 ? -1 : 1;
    if (def.index < 0 || def.index >= kPrefWords) return false;
    // Widened to 64 bits so that adding a step cannot overflow. Delays move by 500 ms: 333 goes up
    // to 833, and down to -167, which is limited to 0.
    const int64_t current = gPrefs.words[def.index];
    if (def.widget == kOptWidgetDelay)
        return ApplyPreferenceChange(row, ClampDelay(def.index, current + step * 500));
    if (def.widget == kOptWidgetNumber)
        return ApplyPreferenceChange(row, ClampNumber(def.index, current + step));
    return false;
}

// Asks for a value in the form that suits the row's widget, converts it to the stored form and
// hands it to ApplyPreferenceChange. Cancelling any prompt returns false before anything is
// stored.
bool PromptPreferenceValue(int row) {
    if (row < 0 || row >= kPrefDefRoom) return false;
    const OptionDef_s& def = gPrefDefs[row];
    switch (def.widget) {
    case kOptWidgetDelay: {
        const double seconds = PromptFloat(u"Enter Delay in seconds for %s:", def.label);
        // An infinite or undefined number has to be refused here, since rounding it to an integer
        // would have no defined result.
        if (gInputCancelled || !std::isfinite(seconds)) return false;
        // Rounded to the millisecond: 0.29 s is 290 ms, not 289.
        const double ms = std::clamp(seconds * 1000.0, -1.0e9, 1.0e9);
        // The number was limited to a billion either way beforehand, so the rounding cannot
        // overflow; ClampDelay then applies the row's real range.
        return ApplyPreferenceChange(row, ClampDelay(def.index, std::llround(ms)));
    }
    case kOptWidgetNumber: {
        const int32_t n = def.index == kPrefMessageLevel
                              ? PromptNumber(u"Combat Resolution Message Level (0-7):")
                              : PromptNumber(u"Enter volume (0-10):");
        if (gInputCancelled) return false;
        // The number is passed on unchecked because ApplyPreferenceChange limits it by row, so a
        // volume of 50 ends as 10.
        return ApplyPreferenceChange(row, n);
    }
    case kOptWidgetHexColour: {
        const uint32_t colour = PromptHexColour(u"Enter hexidecimal number AARRGGBB:");
        if (gInputCancelled) return false;
        // Colours with a high alpha become negative numbers here, but the 32 bits stay the same.
        return ApplyPreferenceChange(row, int32_t(colour));
    }
    case kOptWidgetAlpha: {
        // The percentage becomes the top byte over white. An entry of 50 gives 510 * 255 / 1000 =
        // 130, and 0 gives 2, so the byte is never quite 0.
        const int32_t n = std::clamp(PromptNumber(u"Enter a number from 0 to 100:"), 0, 100);
        if (gInputCancelled) return false;
        // 100 would give 257; the top byte stops at 255.
        const uint32_t top = std::min<uint32_t>(255, uint32_t(n * 10 + 10) * 255 / 1000);
        return ApplyPreferenceChange(row, int32_t((top << 24) | 0xFFFFFFu));
    }
    case kOptWidgetPosition: {
        const int32_t x = PromptNumber(u"Enter X position (-1 to use cursor):");
        if (gInputCancelled) return false;
        // Any negative x means the cursor, so y is not asked for.
        if (x < 0) return ApplyPreferenceChange(row, -1);
        const int32_t y = PromptNumber(u"Enter Y position:");
        if (gInputCancelled) return false;
        const uint32_t px = uint32_t(std::min(x, 0xFFFF));
        // Holding y to 15 bits keeps the top bit of the packed word clear, so a position can never
        // turn into -1, the mark for the cursor.
        const uint32_t py = uint32_t(std::clamp(y, 0, 0x7FFF));
        return ApplyPreferenceChange(row, int32_t(px | (py << 16)));
    }
    default:
        return false;
    }
}
