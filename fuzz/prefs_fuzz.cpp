// Fuzzes the loading of the two settings files. The input is a preference
// file and a game options file: two bytes give the preference file's length
// (little-endian, cut to what is there), that many bytes follow, and the rest
// is the options file. After loading, every word with a widget must lie in
// its range, and the change handlers must take any loaded value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/sys/clock.h"
#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckRanges() {
    const int32_t* w = gPrefs.words;
    for (int index : {kPrefMessageDelay, kPrefHexPopupDelay, kPrefMouseoverDelay, kPrefCombatCloseDelay,
                      kPrefCombatMessageDelay, kPrefMoveAnimationSpeed})
        Check(w[index] >= 0 && w[index] <= kDelayMaxMs);
    Check(w[kPrefScrollSpeed] >= kScrollSpeedMin && w[kPrefScrollSpeed] <= kDelayMaxMs);
    for (int index : {kPrefMusicVolume, kPrefEffectsVolume, kPrefClickVolume})
        Check(w[index] >= 0 && w[index] <= 10);
    Check(w[kPrefMessageLevel] >= 0 && w[kPrefMessageLevel] <= 7);
    Check(w[kPrefStartZoom] >= 1 && w[kPrefStartZoom] <= 6);
    for (int b = 1; b <= kOptionBlockThird; ++b)
        for (int index : kDifficultyWords) {
            const int v = gDefaultOptions.words[b][index];
            Check(v >= (index == kOptFortLevel ? kFortLevelMin : kLevelWordMin) && v <= kLevelWordMax);
        }
    Check(gGameState.computerSide[1] <= 1 && gGameState.computerSide[2] <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool clock = (SysUseVirtualClock(true, 0), true);
    (void)clock;
    if (size < 2) return 0;
    size_t prefsSize = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (prefsSize > size) prefsSize = size;
    const uint8_t* options = data + prefsSize;
    const size_t optionsSize = size - prefsSize;

    LoadPreferenceBytes(data, prefsSize, optionsSize ? options : nullptr, optionsSize);
    CheckRanges();

    // The handlers on whatever was loaded.
    const int32_t value =
        optionsSize >= 4
            ? int32_t(options[0] | options[1] << 8 | options[2] << 16 | uint32_t(options[3]) << 24)
            : 0;
    for (int row = 0; row < kPrefDefRows; ++row)
        ApplyPreferenceChange(row, value);
    CycleDifficultyLevel(value & 0x7F);
    ApplyDifficultyLevel();
    for (int row = 0; row < kOptionDefRows; ++row)
        EditGameOptionValue(OptionValueElementId(row, 1 + (row & 1)), (value & 1) != 0);
    ClampPreferences(gPrefs);
    ClampGameOptions(gDefaultOptions);
    CheckRanges();
    return 0;
}
