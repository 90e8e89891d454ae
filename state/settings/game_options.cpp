/*
 * Keeps two copies of the game options, the defaults and the running game's, and carries changes
 * between them. A click on the options page arrives in EditGameOptionValue, which looks up its row
 * in gOptionDefs and edits one copy. From the main menu it ends in CycleDifficultyLevel, which,
 * unless the level is CUSTOM, refills the percentages and copies the defaults over the game's
 * options. ApplyDefaultGameOptions makes the same copy for a new game and also adjusts the units.
 * The computer sides are held a second time in gGameState.computerSide, so code that changes the
 * option has to keep that array in mind.
 */
#include "state/settings/game_options.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "state/records/game_codes.h"
#include "engine/text/text_conv.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/hooks/ui_hooks.h"

// All zero until settings are loaded, which would read as both sides human at level EASY.
GameOptions_s gDefaultOptions = {};

// Looks at the running game's copy, so a change made only in gDefaultOptions does not show here
// until it is copied over.
bool AreBothSidesComputer() {
    const GameOptions_s& o = gGameState.options;
    return o.words[1][kOptComputerControlled] != 0 && o.words[2][kOptComputerControlled] != 0;
}

// A side other than 1 or 2 gives false, which also keeps the global block and block 3 from being
// read as a player.
bool IsSideComputerControlled(int side) {
    return (side == 1 || side == 2) && gGameState.options.words[side][kOptComputerControlled] != 0;
}

// The position of a row in this table is the row number inside the screen's element ids, so moving
// a row changes which option a click reaches. Entries past the last one listed are zero, and their
// widget 0 makes EditGameOptionValue refuse them. The reset row's 18 is not used as a word to
// write, since its widget case never touches def.index.
const OptionDef_s gOptionDefs[kOptionDefRoom] = {
    {kOptComputerControlled, kOptWidgetCheck, 0, u"Is this player computer controlled?",
     u"Computer Controlled"},
    {kOptFogOfWar, kOptWidgetCheck, 1, u"Is this player using Fog of War rules?", u"Fog of War"},
    {kOptLockHqSupport, kOptWidgetCheck, 2, u"Prevent automatic movement of HQ support units",
     u"Lock HQ Support"},
    {kOptNonRandomWeather, kOptWidgetGlobalCheck, 3, u"Check mark indicates Non-Random Weather.",
     u"Non-Random Weather"},
    {kOptReducedBlizzard, kOptWidgetGlobalCheck, 4, u"Check mark indicates Reduced Blizzard Effect.",
     u"Reduced Blizzard Effect"},
    {kOptSovietBonus, kOptWidgetSovietBonus, 5, u"Set how the Soviet Combat Bonus works.",
     u"Soviet Combat Bonus"},
    {kOptDifficulty, kOptWidgetDifficulty, 6, u"Set the difficulty level.", u"General Difficulty Level"},
    {kOptMoraleLevel, kOptWidgetLevel, 7, u"Morale modification for this player. (100 is normal)",
     u"Morale Level"},
    {kOptFortLevel, kOptWidgetLevel, 8, u"Fort modification for this player. (100 is normal)", u"Fort Level"},
    {kOptLogisticsLevel, kOptWidgetLevel, 9, u"Logistics modification for this player. (100 is normal)",
     u"Logistics Level"},
    {kOptTransportLevel, kOptWidgetLevel, 10, u"Transport modification for this player. (100 is normal)",
     u"Transport Level"},
    {kOptAdminLevel, kOptWidgetLevel, 11, u"Admin modification for this player. (100 is normal)",
     u"Admin Level"},
    {18, kOptWidgetResetUser, 13, u"Reset the game options to their default values.", u"Reset to Default"},
    {kOptMovementFow, kOptWidgetCheck, 14, u"Is this player using Movement Fog of War rules?",
     u" |    Movement FoW"},
};

// Shifted by one so that CUSTOM, level -1, lands on index 0; HARD is level 3 and stands at index
// 4.
const char16_t* const gDifficultyNames[6] = {u"CUSTOM",      u"EASY", u"NORMAL",
                                             u"CHALLENGING", u"HARD", u"IMPOSSIBLE"};
// Indexed directly by the bonus word, which ClampGameOptions holds to 0..2.
const char16_t* const gSovietBonusNames[3] = {u"ATTACK+1", u"DEFENSE+1", u"NONE"};

namespace {

// Tells whether editing this word by hand must turn the difficulty level into CUSTOM.
bool IsLevelWord(int index) {
    return std::find(std::begin(kDifficultyWords), std::end(kDifficultyWords), index) !=
           std::end(kDifficultyWords);
}

// Takes 64 bits so that a value is limited before it is narrowed. An entry of 10 becomes 25 for
// most level words but stays 10 for the fort level, whose lower bound is 1.
int ClampLevelWord(int index, int64_t value) {
    return int(
        std::clamp<int64_t>(value, index == kOptFortLevel ? kFortLevelMin : kLevelWordMin, kLevelWordMax));
}

// The level as stored, with anything outside -1..4 read as CUSTOM.
int CurrentLevel(const GameOptions_s& options) {
    // The result is either CUSTOM or a valid index into the percentage tables, so callers need to
    // rule out only CUSTOM before indexing.
    const int level = options.words[kOptionBlockGlobal][kOptDifficulty];
    return (level >= 0 && level < kDifficultyLevels) ? level : kDifficultyCustom;
}

void FillLevelWords(int32_t (&block)[kOptionWordsPerBlock], int percent) {
    for (int index : kDifficultyWords)
        block[index] = percent;
}

// A negative word counts as off.
bool IsOn(int32_t word) {
    return word >= 1;
}

} // namespace

const char16_t* DifficultyLevelName(int level) {
    return (level >= 0 && level < kDifficultyLevels) ? gDifficultyNames[level + 1] : gDifficultyNames[0];
}

// Writes word by word instead of clearing the record, so a caller that wants the unnamed words at
// zero must clear gDefaultOptions first, as LoadPreferenceBytes does.
void SetDefaultGameOptions() {
    int32_t(&g)[kOptionWordsPerBlock] = gDefaultOptions.words[kOptionBlockGlobal];
    // Level 1 is NORMAL, whose percentage is 100 in both the computer and the human table; the
    // fill with 100 below therefore agrees with it.
    g[kOptDifficulty] = 1;
    g[kOptNonRandomWeather] = 1;
    g[13] = 0;
    g[14] = 0;
    g[16] = 1;
    g[17] = 0;
    g[kOptReducedBlizzard] = 0;
    g[kOptSovietBonus] = 0;
    for (int b = 1; b <= kOptionBlockThird; ++b) {
        int32_t(&w)[kOptionWordsPerBlock] = gDefaultOptions.words[b];
        FillLevelWords(w, 100);
        w[kOptFogOfWar] = 0;
        w[kOptMovementFow] = 0;
        w[kOptLockHqSupport] = 0;
        // The Axis starts as the human side; the Soviet side and block 3 start as
        // computer-controlled.
        w[kOptComputerControlled] = b == kOptionBlockAxis ? 0 : 1;
        if (b != kOptionBlockAxis) w[kOptSideWord2] = 1;
    }
}

// Meant for records read from a file, whose words can hold anything. The difficulty word is not
// touched here, because CurrentLevel already reads a bad one as CUSTOM.
void ClampGameOptions(GameOptions_s& options) {
    for (int b = 1; b <= kOptionBlockThird; ++b)
        for (int index : kDifficultyWords)
            options.words[b][index] = ClampLevelWord(index, options.words[b][index]);
    // The bonus picks one of three names; anything else reads as the first,
    // as the cycling button treats it.
    int32_t& bonus = options.words[kOptionBlockGlobal][kOptSovietBonus];
    if (bonus < 0 || bonus > 2) bonus = 0;
}

void ApplyDefaultGameOptions(bool playByEmail) {
    // The copy comes first, because the unit loop and the computer sides below read the options
    // from the game state.
    gGameState.options = gDefaultOptions;
    const int units = UnitTableEnd();
    for (int id = 1; id < units; ++id) {
        Unit_s& unit = gUnits[id];
        // The player number picks an option block in the next step, so one outside the blocks must
        // be skipped before it is used as an index.
        if (unit.type == 0 || unit.player < 0 || unit.player >= kOptionBlocks) continue;
        const bool locked = IsOn(gGameState.options.words[unit.player][kOptLockHqSupport]);
        // A negative combatSupport is the locked state. Locking sets it to -1 for units with hq
        // below kHqAirBase, while air bases are never left locked: a negative value there becomes
        // 4 in either branch. Units with hq above kHqAirBase keep what they have.
        if (locked) {
            if (unit.hq < kHqAirBase)
                unit.combatSupport = -1;
            else if (unit.hq == kHqAirBase && unit.combatSupport < 0)
                unit.combatSupport = 4;
        } else if (unit.combatSupport < 0) {
            if (unit.hq < kHqAirBase)
                unit.combatSupport = 3;
            else if (unit.hq == kHqAirBase)
                unit.combatSupport = 4;
        }
    }
    // Mirrors the freshly copied option words, so the two records of who is played by the computer
    // agree from the start.
    for (int side : {1, 2})
        gGameState.computerSide[side] = IsOn(gGameState.options.words[side][kOptComputerControlled]) ? 1 : 0;
    gGameState.isPbem = playByEmail ? 1 : 0;
}

// Changes gDefaultOptions only; the running game sees it after a copy such as the one in
// CycleDifficultyLevel. At HARD (3) a computer side gets 125 in all five words and a human side
// 80, so the Computer Controlled words must be final before this runs.
void ApplyDifficultyLevel() {
    const int level = CurrentLevel(gDefaultOptions);
    if (level == kDifficultyCustom) return;
    for (int side : {1, 2}) {
        const bool computer = IsOn(gDefaultOptions.words[side][kOptComputerControlled]);
        FillLevelWords(gDefaultOptions.words[side],
                       computer ? kDifficultyComputerPct[level] : kDifficultyHumanPct[level]);
    }
}

void CycleDifficultyLevel(int key) {
    int level = CurrentLevel(gDefaultOptions);
    // With CUSTOM and key 0 nothing is copied either, so the game's options stay as they were.
    if (key == 0 && level == kDifficultyCustom) return;
    // The steps down and up stop at the ends, while any other key wraps from IMPOSSIBLE to EASY.
    // From CUSTOM (-1) each of them lands on 0, EASY.
    if (key == 'n')
        level = std::max(level - 1, 0);
    else if (key == 'p')
        level = std::min(level + 1, kDifficultyLevels - 1);
    else if (key != 0)
        level = level + 1 >= kDifficultyLevels ? 0 : level + 1;
    gDefaultOptions.words[kOptionBlockGlobal][kOptDifficulty] = level;

    // Must run before the copy, or the game's options would carry the percentages of the former
    // level.
    ApplyDifficultyLevel();
    gGameState.options = gDefaultOptions;
    // Block 3 is filled like a computer-controlled side.
    FillLevelWords(gGameState.options.words[kOptionBlockThird], kDifficultyComputerPct[level]);
    gGameState.options.words[kOptionBlockThird][kOptComputerControlled] = 1;

    // Key 0 comes from EditGameOptionValue, which does its own rebuilding and redrawing
    // afterwards.
    if (key != 0) {
        UiDisplay(UiDisplay_e::RebuildScreen, '%');
        UiDisplay(UiDisplay_e::RedrawAll);
    }
}

// The caller has to test gInputCancelled before using the number, because a cancelled prompt and
// an entered 0 both give 0.
int32_t PromptOptionValue(const OptionDef_s& def, int side, bool bothSides) {
    if (bothSides) return PromptNumber(u"Input value for %s:", def.label);
    // The side's name is widened first because the prompt formats 16-bit text.
    char16_t sideName[32];
    EngWidenInto(SideName(side), sideName, 31);
    return PromptNumber(u"Input value %s for %s:", def.label, static_cast<const char16_t*>(sideName));
}

// Decodes the element id into a row and a side, edits the chosen copy, then rebuilds the screens.
// Ids from kOptionLabelElementBase up stand for a row's label and reach both sides: 10000007 is
// row 7 for both, while 8002 is row 8000 / 1000 - 1 = 7 for side 2.
bool EditGameOptionValue(int elementId, bool fromMainMenu) {
    const bool bothSides = elementId >= kOptionLabelElementBase;
    int row, side;
    if (bothSides) {
        row = elementId - kOptionLabelElementBase;
        side = 1;
    } else {
        row = elementId / 1000 - 1;
        side = elementId % 1000;
    }
    // An id below 1000 gives row -1 and is turned away here, before the table is indexed.
    if (row < 0 || row >= kOptionDefRoom || side < 1 || side > 2) return false;
    const OptionDef_s& def = gOptionDefs[row];
    if (def.widget == 0 || def.index < 0 || def.index >= kOptionWordsPerBlock) return false;

    GameOptions_s& options = fromMainMenu ? gDefaultOptions : gGameState.options;
    int32_t(&global)[kOptionWordsPerBlock] = options.words[kOptionBlockGlobal];
    // The sides a change reaches: the clicked one, or both from the label.
    const int firstSide = side;
    const int lastSide = bothSides ? 2 : side;

    switch (def.widget) {
    case kOptWidgetLevel: {
        int32_t value = PromptOptionValue(def, side, bothSides);
        // Tested before anything is written, so a cancelled prompt leaves the options and the
        // difficulty level alone.
        if (gInputCancelled) return false;
        value = ClampLevelWord(def.index, value);
        for (int s = firstSide; s <= lastSide; ++s)
            options.words[s][def.index] = value;
        // Any hand-set level word no longer matches a difficulty level.
        if (IsLevelWord(def.index)) global[kOptDifficulty] = kDifficultyCustom;
        break;
    }
    case kOptWidgetCheck:
    case kOptWidgetCheckInv: {
        // The new value is taken from the first side alone, so a click on the label makes both
        // sides equal: with Axis off and Soviet on, both end up on.
        const int32_t value = options.words[firstSide][def.index] == 0 ? 1 : 0;
        for (int s = firstSide; s <= lastSide; ++s) {
            int32_t(&w)[kOptionWordsPerBlock] = options.words[s];
            w[def.index] = value;
            // These two lines keep one rule: Movement Fog of War is not left on without Fog of
            // War. Turning the latter off drops the former, and turning the former on brings the
            // latter with it.
            if (def.index == kOptFogOfWar && !IsOn(value)) w[kOptMovementFow] = 0;
            if (def.index == kOptMovementFow && IsOn(value)) w[kOptFogOfWar] = 1;
            // The game state's computer side is kept equal to its option.
            if (def.index == kOptComputerControlled) gGameState.computerSide[s] = IsOn(value) ? 1 : 0;
        }
        // The percentages depend on who plays the side. At HARD, a side switched from human to
        // computer goes from 80 to 125; with CUSTOM the hand-set values stay.
        if (def.index == kOptComputerControlled && fromMainMenu) ApplyDifficultyLevel();
        break;
    }
    case kOptWidgetGlobalCheck:
        global[def.index] = global[def.index] == 0 ? 1 : 0;
        break;
    case kOptWidgetSovietBonus:
        // Runs 0, 1, 2 and back to 0; a value outside that range also goes to 0.
        global[def.index] = (global[def.index] >= 0 && global[def.index] < 2) ? global[def.index] + 1 : 0;
        break;
    case kOptWidgetDifficulty: {
        // The level and the reset act on the defaults, so a click during a running game is refused
        // without a redraw.
        if (!fromMainMenu) return false;
        const int level = CurrentLevel(options);
        // CUSTOM is -1, so the first click from there gives 0, EASY.
        global[kOptDifficulty] = level + 1 >= kDifficultyLevels ? 0 : level + 1;
        ApplyDifficultyLevel();
        break;
    }
    case kOptWidgetResetUser:
        if (!fromMainMenu) return false;
        SetDefaultGameOptions();
        break;
    default:
        return false;
    }

    // Carries the edited defaults into the game state when a level is set. Percentages typed in
    // just now survive, because their case has already set the level to CUSTOM and this call then
    // returns at once.
    if (fromMainMenu) CycleDifficultyLevel(0);
    UiDisplay(UiDisplay_e::RebuildScreen, 'M');
    UiDisplay(UiDisplay_e::RebuildScreen, '%');
    UiDisplay(UiDisplay_e::RedrawAll);
    return true;
}

// The match is exact and case-sensitive: "axis" is accepted, "Axis" is not.
bool ParseComputerSides(const char* name, ComputerSides_e* out) {
    static constexpr struct {
        const char* name;
        ComputerSides_e sides;
    } kNames[] = {{"none", ComputerSides_e::None},
                  {"axis", ComputerSides_e::Axis},
                  {"soviet", ComputerSides_e::Soviet},
                  {"both", ComputerSides_e::Both}};
    // A string_view must not be built from a null pointer, so this test has to come before the
    // loop.
    if (name == nullptr) return false;
    for (const auto& n : kNames)
        if (std::string_view(name) == n.name) {
            *out = n.sides;
            return true;
        }
    return false;
}

void SetComputerSides(ComputerSides_e sides) {
    const bool axis = sides == ComputerSides_e::Axis || sides == ComputerSides_e::Both;
    const bool soviet = sides == ComputerSides_e::Soviet || sides == ComputerSides_e::Both;
    for (int side : {1, 2}) {
        // Block 3 is not touched. The percentages would follow the new sides only after a separate
        // ApplyDifficultyLevel call, which picks its table by these words.
        const int32_t value = (side == 1 ? axis : soviet) ? 1 : 0;
        gDefaultOptions.words[side][kOptComputerControlled] = value;
        gGameState.options.words[side][kOptComputerControlled] = value;
        gGameState.computerSide[side] = uint8_t(value);
    }
}
