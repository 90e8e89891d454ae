/*
 * Lays out the game options as a page of rows built from gOptionDefs, each with a label and one or
 * two value cells. GameOptionRowPlace decides whether and where a row appears, GameOptionCellX and
 * GameOptionCellText give each cell its place and text, and the build joins them into elements.
 * Clicks go by element id to EditGameOptionValue. Whether the page was opened from the main menu
 * decides which option set is shown and which rows can be changed.
 */
#include "shell/menus/game_options_screen.h"

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/art/art_layout.h"
#include "shell/main_loop.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"

namespace {

constexpr char kGameOptionsKey = 'M';
constexpr int kLevelBoxImage = 9035, kResetImage = 9020;
constexpr int kAxisChip = 4000, kSovietChip = 4001;

// From the main menu the page shows the defaults, otherwise the options of the running game.
const GameOptions_s& OptionsShown(bool fromMainMenu) {
    return fromMainMenu ? gDefaultOptions : gGameState.options;
}

bool FogOfWarOn(const GameOptions_s& o) {
    return o.words[1][kOptFogOfWar] >= 1 || o.words[2][kOptFogOfWar] >= 1;
}

// These rows get a cell for side 1 only; the values shown for three of them come from the global
// block, and the reset row shows a fixed letter.
bool FirstColumnOnly(int widget) {
    return widget == kOptWidgetGlobalCheck || widget == kOptWidgetSovietBonus ||
           widget == kOptWidgetDifficulty || widget == kOptWidgetResetUser;
}

void OnOptionClick(int id) {
    EditGameOptionValue(id, OptionPageFromMainMenu());
}

void OnGameOptionsExit(int) {
    CloseGameOptionsScreen();
}

} // namespace

// On false, x and y are left untouched, so the caller must skip the row.
bool GameOptionRowPlace(int row, bool fromMainMenu, int* x, int* y) {
    if (row < 0 || row >= kOptionDefRoom || gOptionDefs[row].widget == 0) return false;
    const OptionDef_s& def = gOptionDefs[row];
    int n = def.order, x0 = 29, dy = 0;
    // Taken together the tests ask both the defaults and the running game, whichever way the page
    // was opened; fog of war for one side in either is enough.
    if (def.index == kOptMovementFow) {
        // A sub-row under Fog of War, shown while a side plays with it.
        if (!FogOfWarOn(gDefaultOptions) && !(fromMainMenu && FogOfWarOn(gGameState.options)) &&
            !FogOfWarOn(OptionsShown(fromMainMenu)))
            return false;
        n = 1;
        x0 = 109;
        dy = 16;
    } else if (n > 13) {
        // Orders above 13 go to the right column, four steps up: order 14 becomes 10 and lands at
        // y 168 + 400 = 568, while order 13 stays on the left at 688.
        x0 = 527;
        n -= 4;
    }
    *x = x0;
    *y = 168 + 40 * n + dy;
    return true;
}

// With the bar at 29, side 1 is at 394 and side 2 at 514. The sub-row starts at 109, and its 35
// pixel shift puts side 1 at 439.
int GameOptionCellX(int row, int side, int barX) {
    const int x = barX + 365 + 120 * (side - 1);
    return gOptionDefs[row].index == kOptMovementFow ? x - 35 : x;
}

std::u16string GameOptionCellText(int row, int side, bool fromMainMenu) {
    const OptionDef_s& def = gOptionDefs[row];
    const GameOptions_s& o = OptionsShown(fromMainMenu);
    const int32_t global = o.words[kOptionBlockGlobal][def.index];
    switch (def.widget) {
    case kOptWidgetLevel:
        return EngFormat(u"%d", o.words[side][def.index]);
    case kOptWidgetCheck:
        return o.words[side][def.index] >= 1 ? u"X" : u"";
    // Inverted: the mark shows while the stored value is 0.
    case kOptWidgetCheckInv:
        return o.words[side][def.index] == 0 ? u"X" : u"";
    case kOptWidgetGlobalCheck:
        return global >= 1 ? u"X" : u"";
    case kOptWidgetSovietBonus:
        // A value outside 0 to 2 shows the first name, which keeps the index within those three.
        return gSovietBonusNames[global >= 0 && global <= 2 ? global : 0];
    case kOptWidgetDifficulty:
        return DifficultyLevelName(global);
    case kOptWidgetResetUser:
        return u"R";
    default:
        return u"";
    }
}

void BuildGameOptionsScreen(int window) {
    BeginOptionPage(window, kGameOptionsKey);
    LoadPageImageOnce(u"gui/gameoptionsmenu.bmp", kGameOptionsBackgroundImage, kArtMagenta);
    LoadPageImageOnce(u"gui/blackbar-lg.tga", kGameOptionsRowBarImage, 0);

    const bool fromMenu = OptionPageFromMainMenu();
    // In a running game the level and the reset are the main menu's; a
    // play-by-e-mail or server game shows its options only.
    const bool readOnly = !fromMenu && (gGameState.isPbem != 0 || gGameState.isServerGame != 0);

    EngSelectFont(1, true);
    AddOptionPageExit(OnGameOptionsExit, u"Exit the game options screen.");
    EngAddFixedText(250, 20, u"Game Options");
    EngAddImageElementById(kAxisChip, 377, 81, 0, 0);
    EngAddImageElementById(kSovietChip, 497, 81, 0, 0);

    EngSelectFont(2, true);
    for (int row = 0; row < kOptionDefRoom; ++row) {
        int x0 = 0, y = 0;
        if (!GameOptionRowPlace(row, fromMenu, &x0, &y)) continue;
        const OptionDef_s& def = gOptionDefs[row];
        const bool isReset = def.widget == kOptWidgetResetUser;
        const bool disabled = readOnly || (!fromMenu && (def.widget == kOptWidgetDifficulty || isReset));
        if (def.index != kOptMovementFow) EngAddImageElementById(kGameOptionsRowBarImage, x0, y, 0, 0);
        const int labelId = kOptionLabelElementBase + row;
        // The reset row's label is plain text even when the row is enabled, so only its cell takes
        // the click.
        if (isReset || disabled)
            EngAddFixedText(x0 + 8, y + 8, u"%s", def.label);
        else
            EngAddFixedTextButton(labelId, OnOptionClick, x0 + 8, y + 8, u"%s", def.label);
        EngSetToolTip(labelId, u"%s", def.tooltip);

        for (int side = 1; side <= 2; ++side) {
            if (side == 2 && FirstColumnOnly(def.widget)) break;
            const int id = OptionValueElementId(row, side);
            int image = kOptionCheckBoxImage;
            if (def.widget == kOptWidgetLevel || def.widget == kOptWidgetSovietBonus)
                image = kOptionValueBoxImage;
            if (def.widget == kOptWidgetDifficulty) image = kLevelBoxImage;
            if (isReset) image = kResetImage;
            // A disabled cell still shows its value but is given no click handler.
            AddOptionCell(image, id, disabled ? nullptr : OnOptionClick, GameOptionCellX(row, side, x0),
                          y + 6, GameOptionCellText(row, side, fromMenu).c_str(), def.tooltip);
        }
    }
}

void PaintGameOptionsScreen(int window) {
    PaintPageBackground(window, kGameOptionsBackgroundImage);
}

// The key must be the one BeginOptionPage was given in the build.
void CloseGameOptionsScreen(int) {
    CloseOptionPage(kGameOptionsKey);
}
