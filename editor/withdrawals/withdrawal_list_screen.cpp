/*
 * Shows the units due to leave the game as a clickable list in the editor, and wipes that schedule
 * on request. InstallWithdrawalList ties the build and paint functions to the screen key; the
 * build takes sorted rows from ListWithdrawalRows and turns them into a text button with nation,
 * turn and date beside it. The button id carries the unit number, so a click can set gEditUnit and
 * go back to the Units tab. Clearing first asks a yes/no question, and the screen is then rebuilt
 * from the unit table.
 */
#include "editor/withdrawals/withdrawal_list_screen.h"

#include <cstring>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/game/date_advance.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr char kKey = 'd';
// Row ids are 100 plus the unit number, so the base has to stay above the two fixed ids.
constexpr int kWithdrawalExitId = 1, kClearId = 2, kWithdrawalRowIdBase = 100;
constexpr int kLastNation = 29, kLastTurn = 249;

void BackToUnitsTab() {
    EngGuiCloseScreen(&gGuiData, kKey);
    OpenEditorTab(kTabUnits);
}

void OnWithdrawalExit(int) {
    BackToUnitsTab();
}

void OnClear(int) {
    ClearWithdrawals();
    // The rebuild is asked for whatever the answer was; after a yes it brings the list up empty.
    UiDisplay(UiDisplay_e::RebuildScreen, kKey);
}

void OnUnitRow(int id) {
    // Undoes the id given when the row was built: id 137 selects unit 37.
    gEditUnit = id - kWithdrawalRowIdBase;
    gEditorJumpList = 1;
    BackToUnitsTab();
}

} // namespace

std::vector<WithdrawalRow_s> ListWithdrawalRows() {
    // One pass sorts the units by nation and turn (ids stay ascending).
    std::vector<std::vector<int>> byKey(size_t((kLastNation + 1) * (kLastTurn + 1)));
    // Nation and turn share one flat index: nation 2, turn 5 is 2 * 250 + 5 = 505 of 7500. The
    // places for nation 0 and turn 0 stay empty.
    const auto at = [&](int n, int t) -> std::vector<int>& { return byKey[size_t(n * (kLastTurn + 1) + t)]; };
    for (int i = 0; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // Besides choosing the rows, these limits keep the index inside byKey.
        if (u.type > 0 && u.nat >= 1 && u.nat <= kLastNation && u.withdrawTurn >= 1 &&
            u.withdrawTurn <= kLastTurn)
            at(u.nat, u.withdrawTurn).push_back(i);
    }
    std::vector<WithdrawalRow_s> rows;
    for (int n = 1; n <= kLastNation; ++n) {
        bool any = false;
        for (int t = 1; t <= kLastTurn; ++t)
            for (int unit : at(n, t)) {
                rows.push_back({unit, t});
                any = true;
            }
        if (any) rows.push_back({0, 0});
    }
    return rows;
}

void ClearAllWithdrawals() {
    std::memset(gGameState.unitWithdrawal, 0, sizeof gGameState.unitWithdrawal);
    std::memset(static_cast<void*>(gWithdrawals), 0, sizeof gWithdrawals);
    for (Unit_s& u : gUnits) {
        u.withdraw = 0;
        u.withdrawTurn = 0;
    }
}

void ClearWithdrawals() {
    if (AskYesNo(u"Clear ALL withdrawal info ?") == 1) ClearAllWithdrawals();
}

void BuildWithdrawalListScreen(int window) {
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    gActiveScreenId = kKey;
    // A side below 1 gets the exit image of side 1.
    const int side = gGameState.playerSide < 1 ? 1 : gGameState.playerSide;
    EngAddImageButton(kEditorExitImageBase + kEditorExitImageSideStep * side, kWithdrawalExitId,
                      OnWithdrawalExit, gUiLayoutWidth - 32, 3, 0, 0, false);
    EngSetToolTip(kWithdrawalExitId, u"Exit Withdrawal List");
    EngSelectFont(9, true);
    // Measured while font 9 is selected, the font the rows use; the headings switch fonts, so it
    // is selected again before the rows.
    const int line = EngTextHeight(nullptr, -1);
    EngAddFixedTextButton(kClearId, OnClear, 800, 10, u"CLEAR ALL WITHDRAWALS");
    EngSetListTextColour(kEditorLinkColour);
    EngSelectFont(1, true);
    EngAddFixedText(300, 10, u"WITHDRAWAL LIST");
    EngSelectFont(5, true);
    EngAddFixedText(50, 50, u"UNIT NAME");
    EngAddFixedText(350, 50, u"NATION");
    EngAddFixedText(450, 50, u"ON TURN");
    EngAddFixedText(590, 50, u"YEAR");
    EngAddFixedText(650, 50, u"MONTH");
    EngAddFixedText(710, 50, u"DAY");
    EngSelectFont(9, true);
    // With a line height of 16, y starts at 82 and the first row lands at 98.
    int y = 2 * line + 50;
    for (const WithdrawalRow_s& r : ListWithdrawalRows()) {
        y += line;
        // y has already moved on, so skipping the row leaves the blank line between nations.
        if (r.unit == 0) continue;
        const Unit_s& u = gUnits[r.unit];
        EngAddScrollingTextButton(kWithdrawalRowIdBase + r.unit, OnUnitRow, 50, y, u"%s %s",
                                  EditorField(u.name), EditorField(ObTypeAt(u.type).suffix));
        EngSetListTextColour(kEditorLinkColour);
        EngAddText(350, y, u"%s", EngWiden(NationName(u.nat)));
        EngAddText(450, y, u"%d", r.turn);
        const GameDate_s d = DateTurnsAhead(r.turn);
        EngAddText(590, y, u"%d", d.year);
        EngAddText(650, y, u"%d", d.month);
        EngAddText(710, y, u"%d", d.day);
    }
    EngSetListArea(kEngBarVertical, 10, 2 * line + 52, 1010, gUiLayoutHeight - 65, 0);
}

void PaintWithdrawalListScreen(int) {
    const int X = gUiLayoutOffsetX, W = gUiLayoutWidth, H = gUiLayoutHeight;
    DrawPopupFrame(EngRect_s{X + 11, 11, X + W - 11, H - 11}, false, gGameState.playerSide);
}

void InstallWithdrawalList() {
    InstallScreenCallbacks(kKey, BuildWithdrawalListScreen, PaintWithdrawalListScreen);
}
