/*
 * Lays out and shows a reference card of keyboard shortcuts. The texts sit in constant tables, one
 * per block of the card; HotKeyListRows turns them, through AddColumn and a row maker for each
 * side, into rows with fixed x positions and does not touch the screen. BuildHotKeyListScreen then
 * measures the font, turns row numbers into y positions and adds the text. The lowest blocks hang
 * on the row where shift-W ends up, so a change in the right-hand table can move them. Closing the
 * card brings back the command bar and the map.
 */
#include "shell/menus/hot_key_list_screen.h"

#include <algorithm>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/main_loop.h"
#include "shell/map/tooltip_window.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"

namespace {

constexpr char kHotKeyKey = 'Y';
constexpr int kListCloseImage = 5020;

// One line of the card before it has a place. A null key marks a continuation line, whose text
// belongs to the entry before it.
struct Entry_s {
    const char16_t* key;
    const char16_t* text;
    // When set, AddColumn drops the entry while the editor uses the map, and the entries after it
    // move up a row, so no gap is left.
    bool notWhileEditing;
};

// The 30 entries take rows 4 to 33 in play. The function keys start at row 43 in the same column,
// so that much longer a table would run into them.
constexpr Entry_s kLeft[] = {
    {u"a", u"Auto fly missions (air recon or bomb airfield modes)", false},
    {u"b", u"Build-up/breakdown units", false},
    {u"c", u"Show Commander's Report screen", false},
    {u"d", u"Show Air Doctrine screen", true},
    {u"e", u"Toggle enemy hexes on/off", false},
    {u"f", u"Toggle fort levels on/off", false},
    {u"g", u"Auto assign unit(s) to nearest applicable HQ", false},
    {u"h", u"Show help locate hex/city/unit/air group", false},
    {u"i", u"Show Reinforcement/Withdrawal schedule", false},
    {u"j", u"Selected units to reserve mode (if allowed)", false},
    {u"k", u"Selected units to refit mode", false},
    {u"l", u"Show Losses screen", false},
    {u"m", u"Selected units to ready mode", false},
    {u"n", u"Toggle daylight/night on/off (for air missions)", false},
    {u"o", u"Show Order of Battle screen ", false},
    {u"p", u"Show Production screen", false},
    {u"q", u"Quick save", false},
    {u"r", u"Toggle rail damage info on/off", false},
    {u"s", u"Toggle soft factor on unit counters", true},
    {u"t", u"Toggle counters on map on/off ", false},
    {u"u", u"Undo last move (if possible)", true},
    {u"v", u"Show Victory screen", false},
    {u"w", u"Show Weather Zone screen", true},
    {u"x", u"Toggle ground support on/off", true},
    {u"y", u"Toggle unit values display type (graphic/numeral)", false},
    {u"z", u"Toggle unit counter info (attack/defense/move values)", false},
    {u"+", u"Zoom Map In", false},
    {u"-", u"Zoom Map Out", false},
    {u"esc", u"Exit Current Display/Combat", false},
    {u"Tab", u"Show weapons graphics (if weapons pop-up is off)", false},
};

// The "shift-W" entry has to keep exactly this spelling: HotKeyListRows looks it up to place the
// lowest blocks. Without it shiftWRow would stay 0 and the function keys would start at row 19, on
// top of the left column.
constexpr Entry_s kRight[] = {
    {u"shift-A", u"Toggle shading of allowed movement on/off", false},
    {u"shift-B", u"Build new unit (Soviet only, in or adjacent to urban hex)", false},
    {u"shift-C", u"Center map on selected hex", false},
    {u"shift-D", u"Toggle weather graphics on/off", false},
    {u"shift-E", u"Show Logistics Phase Event Log", false},
    {u"shift-F", u"Create fortified unit in selected hex", false},
    {u"shift-G", u"Show Game Options screen", false},
    {u"shift-H", u"Show Hotkey list", false},
    {u"shift-I", u"Toggle identify army/front by color on/off", false},
    {u"shift-J", u"Toggle jump map on/off", false},
    {u"shift-K", u"Show Axis garrison requirement", false},
    {u"shift-L", u"Toggle factory locations on/off", false},
    {u"shift-M", u"Toggle move path (in MPs) on map on/off", false},
    {u"shift-O", u"Toggle Unsupplied Units On/Off", true},
    {u"shift-P", u"Show Preferences screen", false},
    {u"shift-Q", u"Quit and exit to main menu", false},
    {u"shift-R", u"Toggle unit modes on/off ", false},
    {u"shift-S", u"Show Save Game screen", false},
    {u"shift-T", u"Selected units to Static mode", false},
    {u"shift-V", u"Toggle Victory locations on/off", true},
    {u"shift-W", u"Toggle weather zones on/off", false},
    {u"shift-X", u"Exit from continuous play (for AI vs. AI games)", false},
    {u"shift-Y", u"Selected units to Reactivate (if sufficient admin)", false},
    {u"shift-Z", u"Toggle command links", false},
};

// The entry with the null key is the second line of the ctrl-1 text and must stay directly below
// it. With it the block is 11 rows high.
constexpr Entry_s kCtrl[] = {
    {u"ctrl-0 ", u"Highlight Partisan Units", false},
    {u"ctrl-1", u"Highlight HQ's HQ's (Red = OKH/STAVKA, Orange = Axis", false},
    {nullptr, u"Army Group/Soviet Front, Yellow = Army, Blue = Corps", false},
    {u"ctrl-2", u"Highlight Airbases", false},
    {u"ctrl-3", u"Highlight Armor/Mech Units", false},
    {u"ctrl-4", u"Highlight Cavalry Units", false},
    {u"ctrl-5", u"Highlight Non-mechanized Infantry", false},
    {u"ctrl-6", u"Highlight Security Units", false},
    {u"ctrl-7", u"Highlight Artillery and Anti-tank Units", false},
    {u"ctrl-8", u"Highlight Fortified Regions", false},
    {u"ctrl-9", u"Highlight Rail Repair Units", false},
};

constexpr Entry_s kFunctionKeys[] = {
    {u"F1", u"Move Mode", false},
    {u"F2", u"Rail Mode", false},
    {u"F3", u"Naval Transport Mode", false},
    {u"F4", u"Amphib Transport Mode", false},
    {u"F5", u"Air Recon Mode", false},
    {u"F6", u"Bomb Unit Mode", false},
    {u"F7", u"Bomb Airfield Mode", false},
    {u"F8", u"Bomb City Mode", false},
    {u"F9", u"Air Transport Mode", false},
    {u"F10", u"Air Transfer Mode", false},
    {u"F11", u"Show Battle Sites", false},
    {u"F12", u"End Turn", false},
};

// The full stop and the comma are listed twice because their meaning changes in battle site mode.
// AddColumn does not merge equal keys.
constexpr Entry_s kSteppingKeys[] = {
    {u".", u"Select next unit", false},
    {u",", u"Select previous unit", false},
    {u".", u"Next Battle in Hex (battle site mode)", false},
    {u",", u"Previous Battle in Hex (battle site mode)", false},
    {u"0..7", u"Combat resolution message levels (0=off or levels 1 to 7)", false},
    {u"space bar", u"Speed up move in progress or toggle message pause on/off", false},
};

// d, s, u and w are marked in kLeft as left out while editing; these rows give the meaning they
// have in the editor instead.
constexpr Entry_s kEditorLeft[] = {
    {u"d", u"Toggle damage to rail in hex ", false},
    {u"s", u"Set hex row ownership to current player", false},
    {u"u", u"Set hex ownership to current player ", false},
    {u"w", u"Toggle current player", false},
};

constexpr Entry_s kEditorRight[] = {
    {u"shift-a", u"Scenario script display ", false},
    {u"shift-o", u"Toggle set objective mode", false},
    {u"shift-v", u"Toggle set VP location mode", false},
    {u"0 to 9", u"Set objective city hex 0 to 9", false},
    {u";", u"Set hex fort level", false},
};

bool OneCharacter(const char16_t* key) {
    return key != nullptr && key[0] != 0 && key[1] == 0;
}

// Row maker for the left column. The filler starts further right for wider keys so that it does
// not run through them: 65 as a rule, 72 for F10 to F12, 78 for esc and Tab.
HotKeyRow_s LeftRow(int row, const Entry_s& e) {
    // A null key becomes an empty string here, since a std::u16string must not be built from a
    // null pointer. The build step skips key and filler when the string is empty.
    const std::u16string key = e.key != nullptr ? e.key : u"";
    int fill = 65;
    if (key == u"esc" || key == u"Tab") fill = 78;
    if (key == u"F10" || key == u"F11" || key == u"F12") fill = 72;
    return HotKeyRow_s{row, 50, fill, 117, key, e.text};
}

// Row maker for the right column. One-character keys such as "." start at 545 instead of 525,
// nearer to the filler, and the long "space bar" moves its filler from 570 to 590.
HotKeyRow_s RightRow(int row, const Entry_s& e) {
    const std::u16string key = e.key != nullptr ? e.key : u"";
    return HotKeyRow_s{row,   OneCharacter(e.key) ? 545 : 525, key == u"space bar" ? 590 : 570, 622, key,
                       e.text};
}

// Adds a column's entries from a row on; answers the row after the last.
template <size_t N, class Make>
int AddColumn(std::vector<HotKeyRow_s>& rows, const Entry_s (&entries)[N], int row, bool editing, Make make,
              const char16_t* watch = nullptr, int* watchRow = nullptr) {
    // The row number advances only for entries that are kept, so both the answer and watchRow
    // count rows as laid out, not table positions.
    for (const Entry_s& e : entries) {
        if (editing && e.notWhileEditing) continue;
        if (watch != nullptr && e.key != nullptr && std::u16string(e.key) == watch) *watchRow = row;
        rows.push_back(make(row, e));
        ++row;
    }
    return row;
}

void OnHotKeyListExit(int) {
    CloseHotKeyListScreen();
}

} // namespace

// Worked out for play: the right column fills rows 4 to 27 with shift-W on row 24, the ctrl block
// rows 30 to 40, and the function and stepping keys start at 24 + 19 = 43. While editing, shift-O
// and shift-V drop out, so shift-W is on row 22, the ctrl block ends at 38, the heading lies at 42
// and the editor's keys start at 44.
HotKeyPage_s HotKeyListRows(bool editing, bool countersShown) {
    HotKeyPage_s page;
    std::vector<HotKeyRow_s>& rows = page.rows;
    AddColumn(rows, kLeft, kHotKeyFirstRow, editing, LeftRow);
    int row = AddColumn(rows, kRight, kHotKeyFirstRow, editing, RightRow, u"shift-W", &page.shiftWRow);
    // AddColumn answers the first free row, so adding 2 leaves two blank rows above the ctrl
    // block.
    AddColumn(rows, kCtrl, row + 2, editing, RightRow);

    // Counted from shift-W, not from the end of the ctrl block: rows added after shift-W or to
    // kCtrl do not push the lower blocks down and use up the few blank rows between them.
    const int m = page.shiftWRow;
    if (!editing) {
        AddColumn(rows, kFunctionKeys, m + 19, editing, LeftRow);
        // Starts on the same row as the function keys, so the two blocks stand side by side.
        AddColumn(rows, kSteppingKeys, m + 19, editing, RightRow);
    } else if (countersShown) {
        page.editorHeadingRow = m + 20;
        AddColumn(rows, kEditorLeft, m + 22, editing, LeftRow);
        AddColumn(rows, kEditorRight, m + 22, editing, RightRow);
    }
    return page;
}

void BuildHotKeyListScreen(int window) {
    // The row font must be selected before its height is measured, because the pitch of the whole
    // card comes from it: a height of 14 gives rows 16 apart.
    EngSelectFont(2, true);
    const int h = EngTextHeight(nullptr, -1);
    const int p = h + 2;
    gActiveScreenId = kHotKeyKey;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngShowWindowDefault(kTooltipWindow);

    AddImageOrTextButton(kListCloseImage, 1, OnHotKeyListExit, gUiLayoutWidth - 32, 3, u"X");
    EngSetToolTip(1, u"Exit HotKey List.");

    EngSelectFont(1, true);
    EngAddFixedText(50, 2 * p, u"HOT KEYS");
    // Back to the row font after the heading; the underscore below has to be measured in the font
    // the filler is drawn with.
    EngSelectFont(2, true);

    // The unit counters are always shown on the map until the map's
    // display toggles exist.
    const HotKeyPage_s page = HotKeyListRows(gEditorMode != 0, true);
    // At least 1, because the width is a divisor in the loop.
    const int underscore = std::max(1, EngTextWidthCurrent(u"_"));
    for (const HotKeyRow_s& r : page.rows) {
        const int y = p * r.row + 10;
        if (!r.key.empty()) {
            EngAddText(r.keyX, y, u"%s", r.key.c_str());
            // Fills the space up to 4 pixels before the text. A row with filler at 65 and text at
            // 117 has 48 pixels, which makes 8 underscores of width 6. The lower bound of 0
            // matters because a negative count would turn into a huge size_t.
            const int count = std::max(0, (r.textX - 4 - r.fillX) / underscore);
            EngAddText(r.fillX, y, u"%s", std::u16string(size_t(count), u'_').c_str());
        }
        EngAddText(r.textX, y, u"%s", r.text.c_str());
    }
    // The default of -1 means no heading; the page sets a row only together with the editor's
    // keys.
    if (page.editorHeadingRow >= 0) EngAddText(50, p * page.editorHeadingRow + 15, u"SCENARIO EDIT HOT KEYS");

    // The area's top is the y of the first row, so the heading above stays outside it.
    EngSetListArea(kEngBarVertical, 1, p * kHotKeyFirstRow + 10, 1010, gUiLayoutHeight - 20, 0);
}

// Goes back to the map whatever screen was open before; unlike CloseOptionPage it does not look at
// gReturnScreenId.
void CloseHotKeyListScreen(int) {
    EngGuiCloseScreen(&gGuiData, kHotKeyKey);
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}
