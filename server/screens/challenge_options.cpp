// The options of a challenge: packed into the text the service keeps with
// it, read back from a challenge of another player, reset, and edited on the
// second page of a new challenge (the defaults, gDefaultOptions, directly).
#include <algorithm>

#include "engine/text/format.h"
#include "server/client/server_client.h"
#include "server/screens/server_screens.h"
#include "shell/menus/game_options_screen.h"
#include "shell/menus/option_page.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/packed_options.h"

namespace {

constexpr int kAxis = kOptionBlockAxis, kSoviet = kOptionBlockSoviet, kGlobal = kOptionBlockGlobal;
constexpr int kLevelOverlayImage = 9035;
constexpr int kLevelImages = 9040, kResetImage = 9020;
int32_t& Word(int block, int word) {
    return gDefaultOptions.words[block][word];
}

// The percentages of the level, with the side the player does not play taken
// as the computer's for the length of the call.
void ApplyLevelForPlayedSide() {
    const int32_t axis = Word(kAxis, kOptComputerControlled), soviet = Word(kSoviet, kOptComputerControlled);
    Word(kAxis, kOptComputerControlled) = axis == 0 ? 1 : 0;
    Word(kSoviet, kOptComputerControlled) = soviet == 0 ? 1 : 0;
    ApplyDifficultyLevel();
    Word(kAxis, kOptComputerControlled) = axis;
    Word(kSoviet, kOptComputerControlled) = soviet;
}

// The line of the Fog of War row (its bar's top).
int FogOfWarRowY() {
    int x = 0, y = 0;
    for (int i = 0; i < kOptionDefRoom; ++i)
        if (gOptionDefs[i].widget != 0 && gOptionDefs[i].index == kOptFogOfWar &&
            GameOptionRowPlace(i, true, &x, &y))
            return y;
    return y;
}

bool FirstCellOnly(int widget) {
    return widget == kOptWidgetGlobalCheck || widget == kOptWidgetSovietBonus ||
           widget == kOptWidgetDifficulty || widget == kOptWidgetResetUser;
}

void EditPercent(const OptionDef_s& def, int firstSide, bool bothSides) {
    int32_t value = PromptOptionValue(def, firstSide, bothSides);
    if (gInputCancelled) return;
    value = KeepOptionPercent(def.index, value);
    for (int s = firstSide; s <= (bothSides ? 2 : firstSide); ++s)
        Word(s, def.index) = value;
    if (def.index == kOptLogisticsLevel || def.index == kOptMoraleLevel || def.index == kOptTransportLevel)
        Word(kGlobal, kOptDifficulty) = kDifficultyCustom;
}

void ToggleSideWord(const OptionDef_s& def, int side) {
    int32_t& w = Word(side, def.index);
    w = 1 - w;
    if (def.index == kOptFogOfWar && w <= 0) Word(side, kOptMovementFow) = 0;
    if (def.index == kOptMovementFow && w > 0) Word(side, kOptFogOfWar) = 1;
    if (def.index == kOptComputerControlled) {
        // Exactly one side is played by the challenger.
        Word(side == kAxis ? kSoviet : kAxis, kOptComputerControlled) = w > 0 ? 0 : 1;
        ApplyLevelForPlayedSide();
    }
}

} // namespace

void ResetChallengeOptions() {
    // The game's own defaults, but Movement FoW as it was and the Axis to play.
    int32_t movementFog[kOptionBlocks];
    for (int b = 0; b < kOptionBlocks; ++b)
        movementFog[b] = Word(b, kOptMovementFow);
    SetDefaultGameOptions();
    for (int b = kAxis; b <= kOptionBlockThird; ++b) {
        Word(b, kOptMovementFow) = movementFog[b];
        Word(b, kOptComputerControlled) = b == kAxis ? 1 : 0;
        if (b != kAxis) Word(b, kOptSideWord2) = 0;
    }
}

const char16_t* GetDifficultyText(int level) {
    return DifficultyLevelName(level);
}

const char16_t* GetCombatBonusText(int value) {
    return gSovietBonusNames[value >= 0 && value <= 2 ? value : 0];
}

std::vector<ChallengeOptionRow_s> ChallengeOptionRows() {
    std::vector<ChallengeOptionRow_s> rows;
    for (int i = 0; i < kOptionDefRoom; ++i) {
        const OptionDef_s& def = gOptionDefs[i];
        ChallengeOptionRow_s r;
        r.row = i;
        // The places of the game options page: Movement FoW is a sub-row of
        // Fog of War, there only while a side plays with it (in the defaults
        // or in the game held).
        if (!GameOptionRowPlace(i, true, &r.x, &r.y)) continue;
        // On this page Movement FoW stands on the Fog of War row's own line:
        // its label's bar mark sets it off from "Fog of War", its boxes stand
        // beside that row's.
        if (def.index == kOptMovementFow) r.y = FogOfWarRowY();
        const bool reset = def.widget == kOptWidgetResetUser;
        // Movement FoW lies over the Fog of War row: a bar of its own would
        // hide that row's Axis box.
        r.bar = reset ? kResetRowBarImage : def.index == kOptMovementFow ? 0 : kGameOptionsRowBarImage;
        r.label = i == 0 ? u"Side To Play" : def.label;
        r.tip = i == 0 ? u"Play as this side" : def.tooltip;
        r.cellTip = i == 0 ? u"Play as this Side" : def.tooltip;
        r.labelId = reset ? 0 : kOptionLabelElementBase + i;
        const int32_t global = Word(kGlobal, def.index);
        for (int side = 1; side <= 2; ++side) {
            if (side == 2 && FirstCellOnly(def.widget)) break;
            ChallengeOptionCell_s c;
            c.id = OptionValueElementId(i, side);
            c.side = side;
            c.x = GameOptionCellX(i, side, r.x);
            c.y = r.y + 6;
            const int32_t word = Word(side, def.index);
            switch (def.widget) {
            case kOptWidgetLevel:
                c.image = kOptionValueBoxImage;
                c.text = EngFormat(u"%d", word);
                break;
            case kOptWidgetCheck:
                c.image = kOptionCheckBoxImage;
                c.text = word > 0 ? u"X" : u"";
                break;
            case kOptWidgetCheckInv:
                c.image = kOptionCheckBoxImage;
                c.text = word == 0 ? u"X" : u"";
                break;
            case kOptWidgetGlobalCheck:
                c.image = kOptionCheckBoxImage;
                c.text = global > 0 ? u"X" : u"";
                break;
            case kOptWidgetSovietBonus:
                c.image = kOptionValueBoxImage;
                c.text = GetCombatBonusText(global);
                break;
            case kOptWidgetDifficulty:
                c.underImage = kLevelImages + std::clamp(global, 0, kDifficultyLevels - 1);
                c.image = kLevelOverlayImage;
                c.text = GetDifficultyText(global);
                break;
            case kOptWidgetResetUser:
                c.image = kResetImage;
                c.underImage = kOptionCheckBoxImage;
                break;
            default:
                continue;
            }
            r.cells.push_back(std::move(c));
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void OnEditGameOption(int id) {
    const bool bothSides = id >= kOptionLabelElementBase;
    const int row = bothSides ? id - kOptionLabelElementBase : (id - 1000) / 1000;
    const int first = bothSides ? 1 : id % 1000;
    if (row < 0 || row >= kOptionDefRoom || first < 1 || first > 2) return;
    const OptionDef_s& def = gOptionDefs[row];
    if (def.widget == 0 || def.index < 0 || def.index >= kOptionWordsPerBlock) return;
    if (gServerChallenge2Screen.viewOnly != 0) return;
    const int last = bothSides ? 2 : first;
    int32_t& global = Word(kGlobal, def.index);

    switch (def.widget) {
    case kOptWidgetLevel:
        EditPercent(def, first, bothSides);
        break;
    case kOptWidgetCheck:
    case kOptWidgetCheckInv:
        for (int s = first; s <= last; ++s)
            ToggleSideWord(def, s);
        break;
    case kOptWidgetGlobalCheck:
        global = 1 - global;
        break;
    case kOptWidgetSovietBonus:
        for (int s = first; s <= last; ++s)
            global = global >= 0 && global <= 1 ? global + 1 : 0;
        break;
    case kOptWidgetDifficulty: {
        const int level = Word(kGlobal, kOptDifficulty);
        Word(kGlobal, kOptDifficulty) = level >= 0 && level < kDifficultyLevels - 1 ? level + 1 : 0;
        ApplyLevelForPlayedSide();
        break;
    }
    case kOptWidgetResetUser:
        ResetChallengeOptions();
        break;
    default:
        return;
    }
    RedrawServerPage(kScreenChallengeStep2);
}
