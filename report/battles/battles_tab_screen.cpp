/*
 * Draws the Battles tab and answers its clicks. A build refills the row list first, then lays out
 * the head, the view buttons, the headers, the filter line and one line of cells for each row that
 * passes the filter. Clickable parts carry their row, column or view in the element id as a base
 * plus an index, and the callbacks subtract the base to get it back. Sort, result and view clicks
 * change the list's state and refresh the window, while a click on a location leaves the report
 * for the map and the combat window.
 */
#include "report/battles/battles_tab_screen.h"

#include <string>

#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "ground/battle/combat_window.h"
#include "report/battles/battle_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_state.h"
#include "state/records/table_access.h"

namespace {

// Row 7 has the location link 20007 and the result link 30007, so row numbers have to stay below
// 10000 or the two ranges would meet. The view ids are 100 plus kBattleViewGround or
// kBattleViewAir.
constexpr int kIdGround = 100, kIdAir = 101, kIdLocation = 20000, kIdResult = 30000;
// The pointer stands on the hex's counter spot below the map's head.
constexpr int kPointerDx = 8, kPointerDy = 143;

// Pixels between two rows. Each build measures it again before it places a row, so the 14 is just
// a start value.
int gBattlesRowStep = 14;

void RefreshBattlesTab() {
    EngRefreshWindow(kScreenBattlesTab, true);
}

// The column is both the index into gBattleSortState and the offset of the header's id, so it has
// to stay within 0..31.
struct Header_s {
    int column, x;
    const char16_t* label;
    const char16_t* tip;
};

void Headers(const Header_s* headers, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Header_s& h = headers[i];
        ReportHeader(kReportHeaderIdBase + h.column, OnBattleColumnHeader, h.x, 115, h.label, h.tip,
                     gBattleSortState[h.column] != 0);
    }
}

void DrawBattleHeaders() {
    static const Header_s kCommon[] = {
        {0, 20, u"Near", u"City near the battle"},
        {1, 120, u"Loc", u"Location of the battle"},
        {2, 170, u"Attk", u"Attacker"},
        {3, 210, u"Result", u"Battle result"},
        {4, 290, u"Type", u"Type of battle"},
    };
    // Column 5 + k stands at 330 + 45 * k, for example column 8 at 465. BattleRowCells repeats
    // these positions in kGroundX, and both tables have to change together.
    static const Header_s kGround[] = {
        {5, 330, u"Men", u"Attacker's infantry"},
        {6, 375, u"Guns", u"Attacker's artillery"},
        {7, 420, u"AFV", u"Attacker's AFV"},
        {8, 465, u"Men", u"Defender's infantry"},
        {9, 510, u"Guns", u"Defender's artillery"},
        {10, 555, u"AFV", u"Defender's AFV"},
        {11, 600, u"Men", u"Attacker's infantry losses"},
        {12, 645, u"Guns", u"Attacker's artillery losses"},
        {13, 690, u"AFV", u"Attacker's AFV losses"},
        {14, 735, u"Men", u"Defender's infantry losses"},
        {15, 780, u"Guns", u"Defender's artillery losses"},
        {16, 825, u"AFV", u"Defender's AFV losses"},
        {17, 870, u"Men", u"Defender's infantry escaped"},
        {18, 915, u"Guns", u"Defender's artillery escaped"},
        {19, 960, u"AFV", u"Defender's AFV escaped"},
    };
    // Here the step is 55 pixels: column 23 stands at 330 + 3 * 55 = 495. The matching cells take
    // their positions from kAirX.
    static const Header_s kAir[] = {
        {20, 330, u"Ftr", u"Attacker's fighters"},    {21, 385, u"Bmr", u"Attacker's bombers"},
        {22, 440, u"Utl", u"Attacker's util planes"}, {23, 495, u"Ftr", u"Defender's fighters"},
        {24, 550, u"Bmr", u"Defender's bombers"},     {25, 605, u"Utl", u"Defender's util planes"},
        {26, 660, u"Ftr", u"Attacker's fighters"},    {27, 715, u"Bmr", u"Attacker's bombers"},
        {28, 770, u"Utl", u"Attacker's util planes"}, {29, 825, u"Ftr", u"Defender's fighters"},
        {30, 880, u"Bmr", u"Defender's bombers"},     {31, 935, u"Utl", u"Defender's util planes"},
    };
    EngSelectFont(8, true);
    Headers(kCommon, std::size(kCommon));
    struct Caption_s {
        int x;
        const char16_t* text;
    };
    // The groups of three repeat the same short labels, so only the caption above a group's first
    // header tells strengths from losses.
    if (gBattleView == kBattleViewAir) {
        Headers(kAir, std::size(kAir));
        for (const Caption_s& c : {Caption_s{330, u"ATTACKER"}, Caption_s{495, u"DEFENDER"},
                                   Caption_s{660, u"ATTACKER LOSSES"}, Caption_s{825, u"DEFENDER LOSSES"}})
            EngAddFixedText(c.x, 100, u"%s", c.text);
    } else {
        Headers(kGround, std::size(kGround));
        for (const Caption_s& c :
             {Caption_s{330, u"ATTACKER"}, Caption_s{465, u"DEFENDER"}, Caption_s{600, u"ATTACKER LOSSES"},
              Caption_s{735, u"DEFENDER LOSSES"}, Caption_s{870, u"DEFENDER ESCAPED"}})
            EngAddFixedText(c.x, 100, u"%s", c.text);
    }
}

void DrawBattleViewButtons() {
    EngSelectFont(2, true);
    EngAddFixedTextButton(kIdGround, SetBattleView, 755, 30, u"%s", BattleViewButtonLabel(kBattleViewGround));
    // The colour call comes after its button, once per element; moved ahead of the button it would
    // colour the wrong one.
    EngSetListTextColour(gBattleView == kBattleViewGround ? kReportRedColour : kReportLinkColour);
    EngAddFixedTextButton(kIdAir, SetBattleView, 825, 30, u"%s", BattleViewButtonLabel(kBattleViewAir));
    EngSetListTextColour(gBattleView == kBattleViewAir ? kReportRedColour : kReportLinkColour);
}

void DrawFilterLine() {
    const int h = gUiLayoutHeight;
    EngSelectFont(2, true);
    const char16_t* title = u"BATTLE DISPLAY FILTERS";
    // The title is right-aligned to end at x 530, 20 pixels before the link. Its width is measured
    // in the selected font, so font 2 has to be chosen first.
    EngAddFixedText(530 - EngTextWidth(title, -1), h - 70, u"%s", title);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(kReportClearFiltersId, ClearBattleFilters, 550, h - 70, u"< Clear All Filters >");
    EngSetListTextColour(kReportLinkColour);
}

// The row is an index into gBattleReportRows and not the line on the screen, so a link still finds
// its battle when filtered rows above it are left out.
void BattleRowCells(int row, int y) {
    const BattleReportRow_s& r = gBattleReportRows[row];
    const Battle_s& b = r.battle;
    const City_s& near = CityAt(r.nearLocation);
    ReportCell(10, y, ReportField(near.name, sizeof near.name));
    ReportLinkCell(kIdLocation + row, ShowBattleOnMap, 120, y, EngFormat(u"%d,%d", b.x, b.y));
    ReportCell(170, y, BattleAttackerText(b.attackerSide));
    // A set filter lets a single result through, so the whole column turns red while it is on.
    ReportLinkCell(kIdResult + row, ToggleBattleResultFilter, 210, y, BattleResultName(b.result),
                   gBattleResultFilter != 0 ? kReportRedColour : kReportLinkColour);
    ReportCell(290, y, BattleTypeText(b.attackType));
    static const int kGroundX[] = {330, 375, 420, 465, 510, 555, 600, 645, 690, 735, 780, 825, 870, 915, 960};
    static const int kAirX[] = {330, 385, 440, 495, 550, 605, 660, 715, 770, 825, 880, 935};
    if (gBattleView == kBattleViewAir) {
        // The k-th position belongs to the k-th column of the view: k = 3 is column 23, at x 495.
        for (int k = 0; k < int(std::size(kAirX)); ++k)
            ReportCell(kAirX[k], y, EngFormat(u"%d", BattleColumnValue(b, kBattleFirstAirColumn + k)));
    } else {
        for (int k = 0; k < int(std::size(kGroundX)); ++k)
            ReportCell(kGroundX[k], y, EngFormat(u"%d", BattleColumnValue(b, kBattleFirstGroundColumn + k)));
    }
}

} // namespace

void BuildReportBattlesScreen(int window) {
    BuildBattleReportList();
    gActiveScreenId = kScreenBattlesTab;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    // The spacing comes from font 2 although the rows are drawn in font 6, so the measuring has to
    // stay between the two font choices.
    gBattlesRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(1);
    DrawBattleViewButtons();
    DrawBattleHeaders();
    DrawFilterLine();
    EngSelectFont(6, true);
    int count = 0;
    for (int row = 0; row < kBattleReportRows; ++row) {
        if (!IsBattleRowListed(row)) continue;
        // Counting before drawing puts the first row one step below 125. With a step of 14 that is
        // 139, just inside the list area, which starts at 138.
        ++count;
        BattleRowCells(row, 125 + count * gBattlesRowStep);
    }
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d Battles Selected", count);
    EngSetListArea(kEngBarVertical, 10, 110 + 2 * gBattlesRowStep, 1015, gUiLayoutHeight - 85, 0);
}

void OnBattleColumnHeader(int id) {
    CycleBattleSortState(id - kReportHeaderIdBase);
    RefreshBattlesTab();
}

void ToggleBattleResultFilter(int id) {
    ToggleBattleResultFilterOfRow(id - kIdResult);
    RefreshBattlesTab();
}

void SetBattleView(int id) {
    SetBattleViewTo(id - kIdGround);
    RefreshBattlesTab();
}

// No refresh is needed here because ResetBattleReportFilters refreshes the shown screen itself.
void ClearBattleFilters(int) {
    ResetBattleReportFilters();
}

void ShowBattleOnMap(int id) {
    const int row = id - kIdLocation;
    if (row < 0 || row >= kBattleReportRows) return;
    const BattleReportRow_s& r = gBattleReportRows[row];
    // The hex is copied before the report closes, but r.slot is read from the row afterwards, so
    // leaving the report must not refill or sort the rows.
    const int x = r.battle.x, y = r.battle.y;
    OnReportExitToMap(0);
    gUiSelHexX = x;
    gUiSelHexY = y;
    // The slot is the battle's place in gBattles. The row number would not do, since sorting moves
    // rows.
    gCurrentBattle = r.slot;
    ClearMapMarkers();
    CenterMapOnHex(x, y);
    EngHandleMessages();
    // The map is centred first because the pixel position of a hex depends on where the map
    // stands. If the hex has no screen position, the pointer stays where it was.
    int px = 0, py = 0;
    if (UnitHexToScreen(0, &px, &py, x, y)) {
        gUiPointerHexX = x;
        gUiPointerHexY = y;
        gInput.pointerX = px + kPointerDx;
        gInput.pointerY = py + kPointerDy;
    }
    gGameState.mapMode = kMapModeBattleSites;
    gUiCombatReview = 1;
    OpenCombatWindow();
    EngRedrawAll(1, true);
}
