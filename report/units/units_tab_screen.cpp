/*
 * Draws the report's Units tab and answers its clicks. BuildReportUnitsScreen refreshes the row
 * table when the units flag is set, then draws the headers, the filter panel and one line for each
 * row that passes the filters, adding up totals on the way. A click is decoded from its element
 * id: a base plus a column, row, unit or setting, which the handler takes apart again. Handlers
 * that change units write to the live records, not to the rows, so where a row holds a copy they
 * set the dirty flag before redrawing. View and filter changes need just a redraw.
 */
#include "report/units/units_tab_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/supply_amounts.h"

namespace {

constexpr uint32_t kCommandHq = 0xFFCC00FF, kAirColour = 0xFF00EEEE, kSupportColour = 0xFF11EE00;
// The name and Nat columns of a unit row, and the ground a cut cell leaves
// before the next column.
constexpr int kNameX = 10, kNatX = 140, kCellGap = 3;
// Bases of the clickable cells in the rows. Most add the row index, kIdUnitName adds the unit id
// and kIdEg the elite/guards value, so a handler must subtract the same base and read the rest in
// the same sense. Mode, HHQ and location bases lie 10000 apart, so row indices have to stay below
// 10000 for the ids to remain distinct.
constexpr int kIdMode = 20000, kIdUnitHhq = 30000, kIdUnitLoc = 40000, kIdUnitName = 50000, kIdEg = 70000,
              kIdMaxToe = 90000, kIdUnitUpgrade = 100000, kIdUnitSupport = 110000, kIdTypeGrid = 200000;
// The four view buttons take ids 100 to 103, in the order of the view codes, and the
// absolute/relative switch takes 104 right after them. A fifth view would collide with it.
constexpr int kIdUnitView = 100, kIdAbsolute = 104;
constexpr int kIdMassMode = 80002, kIdMassMaxToe = 80003, kIdMassSupport = 80004;
constexpr int kIdCaptionHq = 10100, kIdCaptionElement = 10101;

// Indexed by formation type code. The type filter grid uses the same index for its flags, so the
// order here also fixes which button stands for which flag.
const char16_t* const kTypeAbbrev[26] = {
    u"All",  u"Arm",  u"Mech",   u"Mot", u"Inf",     u"Airb",  u"Cav",    u"Art",   u"AT",
    u"Crps", u"Army", u"ArmyGr", u"AA",  u"MtInf",   u"SPGun", u"Eng",    u"Const", u"Mort",
    u"Rckt", u"Sec",  u"Fort",   u"MG",  u"AirBase", u"Prtsn", u"AirLnd", u"None"};
// Indexed by a unit's guards value, 0 to 6; MainCells checks the range before it reads the table.
const char16_t* const kEliteGuards[7] = {u"-", u"G", u"E", u"SSE", u"SS", u"LW", u"LWE"};

// By readiness (ready, unready, weak) and order status (none, refit, reserve, static).
const char16_t* const kModeLabels[3][4] = {{u"Rdy", u"Rft", u"Rsrv", u"Static"},
                                           {u"Unrdy", u"Rft*", u"Rsrv*", u"Static"},
                                           {u"Dplt", u"Rft**", u"Rsrv**", u"Static"}};

// Height of one row in pixels. Each build of the screen sets it again from the row font, so the 14
// is just a starting value.
int gUnitsRowStep = 14;
// Stands in for a row index outside the table. It is handed out by a writable reference, so it
// must stay all zero: handlers recognise it by its unit id 0 or its empty name.
UnitReportRow_s gEmptyRow{};

const char16_t* NationCode(int nat) {
    return ReportNationCode(nat);
}

// The army group code is named after the player's side, Front for the Soviets and ArmyGr
// otherwise, so it is tested before the table is read. A code outside 0 to 25 gives a question
// mark.
const char16_t* TypeAbbreviation(int code) {
    if (code == kObTypeArmyGroupHq) return gGameState.playerSide == kSideSoviet ? u"Front" : u"ArmyGr";
    return code >= 0 && code < 26 ? kTypeAbbrev[code] : u"?";
}

UnitReportRow_s& UnitRowAt(int row) {
    return row >= 0 && row < kUnitReportRows ? gUnitReportRows[row] : gEmptyRow;
}

void RedrawUnitsTab() {
    EngRefreshWindow(kScreenUnitsTab, true);
}

// Turns an order status into the second index of kModeLabels. A status without a label of its own
// falls into slot 0, the one without an order.
int StatusSlot(int status) {
    switch (status) {
    case kUnitStatusRefit:
        return 1;
    case kUnitStatusReserve:
        return 2;
    case kUnitStatusStatic:
        return 3;
    default:
        return 0;
    }
}

// A unit may take a MAX TOE setting: any in the editor; else one that is not
// withdrawing and is not frozen, or is an HQ.
bool MayTakeMaxToe(const Unit_s& u) {
    // Reads whichever record it is given. The mass command passes the live one; MainCells applies
    // the same test to the row's copy to decide whether the cell is a link, so the two conditions
    // have to change together.
    return gEditorMode || (u.withdraw == 0 && (u.frozen == 0 || u.hq > 0));
}

// Units that neither the single mode click nor the mass mode command may touch: partisans, HQs,
// support units and units already static. The mask keeps the index inside unitStatus, which works
// as long as kMaxUnits is a power of two.
bool SkippedByModeCommands(int unit) {
    const Unit_s& u = UnitAt(unit);
    return IsPartisanUnit(unit) || u.hq > 0 || IsSupportUnit(unit) ||
           gGameState.unitStatus[unit & (kMaxUnits - 1)] == kUnitStatusStatic;
}

// Reserve asks for more than refit does: a ready unit, not a fort, with cur at 3 or more.
// OnUnitRowMode spells out the same three tests for a single unit, so a change here belongs there
// as well.
bool MayGoToReserve(int unit) {
    const Unit_s& u = UnitAt(unit);
    return IsUnitReady(unit) && ObTypeAt(u.type).type != kObTypeFort && u.cur > 2;
}

template <class Fn> void ForEachListedUnit(Fn fn) {
    // The list is asked for once, before the first call, so fn may change unit records while the
    // loop runs without the filters being asked again for each unit.
    for (int unit : ListedUnitIds())
        fn(unit);
}

void SelectUnitStack(int hexUnit) {
    // Makes the stack in the hex of hexUnit the map selection. For a unit that is off the map the
    // callers pass its superior, so this leaves gUiSelectedUnit alone and the callers set it to
    // the unit that was clicked. The selection is emptied before ListUnitsInHex fills it, so
    // nothing of an earlier stack remains.
    const int x = UnitAt(hexUnit).x, y = UnitAt(hexUnit).y;
    gUiSelHexX = x;
    gUiSelHexY = y;
    gGameState.selection = UnitList_s{};
    ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &gGameState.selection);
    CenterMapOnHex(x, y);
}

void BackToMapFromUnits() {
    EngGuiCloseScreen(&gGuiData, kScreenUnitsTab);
    EngGuiCloseScreen(&gGuiData, 'c');
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

// --- Drawing -------------------------------------------------------------------

void UnitHeader(int column, int x, const char16_t* label, const char16_t* tip, bool red = false) {
    // The id carries the sort column, which OnUnitColumnHeader gets back by subtracting the base.
    // For instance, column 14 (CV) has the id kReportHeaderIdBase + 14.
    const int id = kReportHeaderIdBase + column;
    EngAddFixedTextButton(id, OnUnitColumnHeader, x, 115, u"%s", label);
    // The colour call takes no id and goes with the element added just before it, so nothing may
    // be added between the two. This pairing holds throughout the drawing code below.
    EngSetListTextColour(red || gUnitSortState[column] != 0 ? kReportRedColour : kReportLinkColour);
    EngSetToolTip(id, u"%s", tip);
}

// One header of a view. column is the index into gUnitSortState, so it has to match the column
// number the sort uses; the order in the tables below does not matter for sorting.
struct UnitHeaderRow_s {
    int column, x;
    const char16_t* label;
    const char16_t* tip;
};

// Draws the five headers common to all views and then those of the current view. The x positions
// are repeated by hand in CommonCells, MainCells, CurrentCells and PhaseCells, so a column moved
// here has to be moved there too.
void DrawUnitHeaders() {
    const UnitFilters_s& f = gUnitFilters;
    EngSelectFont(8, true);
    if (f.obType != 0) {
        const ObType_s& ob = ObTypeAt(f.obType);
        EngAddFixedTextButton(kReportHeaderIdBase, OnUnitColumnHeader, 20, 115, u"Unit Name (OB# %d)",
                              f.obType);
        EngSetListTextColour(kReportRedColour);
        EngSetToolTip(kReportHeaderIdBase, u"Unit Name~OB Filter - %s %s", EngWidenField(ob.name, 40),
                      EngWidenField(ob.suffix, 40));
    } else {
        UnitHeader(0, 20, u"Unit Name", u"Unit Name");
    }
    UnitHeader(1, 140, u"Nat", u"Nationality");
    UnitHeader(2, 170, u"Loc", u"Location");
    UnitHeader(3, 217, u"Type", u"Formation Type");
    // This header has its own handler because a click must first remove an HHQ name filter if one
    // is set. The red colour therefore stands for either state, sorted by this column or filtered
    // by a name.
    EngAddFixedTextButton(kReportHeaderIdBase + 4, OnUnitHhqHeader, 270, 115, u"HHQ");
    EngSetListTextColour(gUnitSortState[4] != 0 || f.hqName[0] != 0 ? kReportRedColour : kReportLinkColour);
    EngSetToolTip(kReportHeaderIdBase + 4, u"Higher HQ");

    switch (gUnitReportView) {
    case kViewMain: {
        // One column serves three purposes. The withdraw filter wins over the delayed filter, and
        // without either the distance to the HQ is shown. MainCells chooses its value by the same
        // tests in the same order; if they differed, the numbers would stand under the wrong
        // header.
        if (f.withdraw == 1)
            UnitHeader(78, 375, u"WitT", u"Unit withdraw on turn");
        else if (gEditorMode && f.delayed > 0)
            UnitHeader(77, 375, u"Del", u"Unit delay");
        else
            UnitHeader(5, 375, u"DtHq", u"Distance to HQ in hexes");
        static const UnitHeaderRow_s kMain[] = {
            {6, 410, u"Men", u"Men in unit"},
            {7, 455, u"Guns", u"Guns in unit"},
            {8, 495, u"AFV", u"AFVs in unit"},
            {9, 530, u"AC", u"Aircraft in airbase"},
            {10, 565, u"Mrl", u"Unit's morale"},
            {11, 600, u"Exp", u"Unit's average experience"},
            {12, 635, u"Fat", u"Unit's average fatigue"},
            {14, 670, u"CV", u"Unit's combat value (CV)"},
            {15, 702, u"%Toe", u"Unit's percent of TOE"},
            {24, 740, u"ToeM", u"Unit's maximum TOE% setting"},
            {26, 805, u"TtOB", u"Turns to unit's OB switch~'0'- OB update pending"},
            {16, 840, u"Rf/Rs", u"Unit's refit/reserve status"},
            {25, 875, u"SupL", u"Support level of HQ"},
            {17, 935, u"Won", u"Battles won by unit"},
            {18, 970, u"Lost", u"Battles lost by unit"},
        };
        for (const UnitHeaderRow_s& h : kMain)
            UnitHeader(h.column, h.x, h.label, h.tip);
        // The frozen filter at 2 lists frozen units, for which the turns left are shown in place
        // of movement points. MainCells switches its cell at x 775 in step with this.
        if (f.frozen < 2)
            UnitHeader(13, 775, u"MP", u"Unit's movement points (MP)");
        else
            UnitHeader(27, 775, u"Frzn", u"Turns unit will be frozen");
        EngAddFixedTextButton(kReportHeaderIdBase + 19, OnUnitEgHeader, 910, 115, u"E/G");
        EngSetListTextColour(gUnitSortState[19] != 0 || f.eliteGuards != 0 ? kReportRedColour
                                                                           : kReportLinkColour);
        EngSetToolTip(kReportHeaderIdBase + 19, u"Elite/Guards status");
        break;
    }
    case kViewCurrent: {
        static const UnitHeaderRow_s kRelative[] = {
            {28, 375, u"Sup%", u"Percent of required supplies"},
            {29, 435, u"Fuel%", u"Percent of required fuel"},
            {30, 495, u"Ammo%", u"Percent of required ammunition"},
            {31, 555, u"Veh%", u"Percent of required vehicles"},
        };
        static const UnitHeaderRow_s kAbsolute[] = {
            {32, 375, u"Sup", u"Tons of supplies in unit"},
            {33, 420, u"SupN", u"Tons of required supplies in unit"},
            {34, 465, u"Fuel", u"Tons of fuel in unit"},
            {35, 510, u"FuelN", u"Tons of required fuel in unit"},
            {36, 555, u"Ammo", u"Tons of ammunition in unit"},
            {37, 600, u"AmmoN", u"Tons of required ammunition in unit"},
            {38, 645, u"Veh", u"Vehicles in unit"},
            {39, 690, u"VehN", u"Required vehicles in unit"},
        };
        // The x values are left at 0 because the place depends on the mode: the loop below
        // computes it. With relative values the last header stands at 615 + 60 * 5 = 915, with
        // absolute ones at 735 + 45 * 5 = 960.
        static const UnitHeaderRow_s kDistances[] = {
            {40, 0, u"SDmp", u"Supply dumps in HQ unit"},
            {41, 0, u"FDmp", u"Fuel dumps in HQ unit"},
            {42, 0, u"RgtR", u"Range to rail"},
            {43, 0, u"MPtR", u"MP to rail"},
            {44, 0, u"RgtHQ", u"Range to HQ"},
            {45, 0, u"MPtHQ", u"MP to HQ"},
        };
        if (gUnitReportAbsolute)
            for (const UnitHeaderRow_s& h : kAbsolute)
                UnitHeader(h.column, h.x, h.label, h.tip);
        else
            for (const UnitHeaderRow_s& h : kRelative)
                UnitHeader(h.column, h.x, h.label, h.tip);
        const int x0 = gUnitReportAbsolute ? 735 : 615, dx = gUnitReportAbsolute ? 45 : 60;
        for (int i = 0; i < 6; ++i)
            UnitHeader(kDistances[i].column, x0 + dx * i, kDistances[i].label, kDistances[i].tip);
        break;
    }
    // Both supply phases share this layout, but their sort columns do not run in parallel. Phase 1
    // uses 47 to 49, 50, 51 to 58 and then 59 or 60; phase 2 uses 62 to 64, 75, 65 to 72 and then
    // 73 or 74. The fourth header is the exception: it differs in meaning as well as in number.
    default: {
        const bool one = gUnitReportView == kViewPhase1;
        const int p = one ? 1 : 2;
        const int base = one ? 47 : 62;
        UnitHeader(base, 375, u"SupR",
                   EngFormat(u"Tons of supplies received by unit in supply phase %d", p).c_str());
        UnitHeader(base + 1, 425, u"AmmR",
                   EngFormat(u"Tons of ammunition received by unit in supply phase %d", p).c_str());
        UnitHeader(base + 2, 475, u"FuelR",
                   EngFormat(u"Tons of fuel received by unit in supply phase %d", p).c_str());
        if (one)
            UnitHeader(50, 525, u"VehR", u"Vehicles received by unit in supply phase");
        else
            UnitHeader(75, 525, u"SupC", u"Supplies consumed by unit in supply phase");
        static const char16_t* const kLabels[8] = {u"RgtR",  u"MPtR",  u"RgtHQ", u"MPtHQ",
                                                   u"rgMod", u"mpMod", u"VehP",  u"VehU"};
        static const char16_t* const kTips[8] = {
            u"Range to rail in supply phase %d",      u"MP to rail in supply phase %d",
            u"Range to HQ in supply phase %d",        u"MP to HQ in supply phase %d",
            u"Cost of path (hex) in supply phase %d", u"Cost of path (MP) in supply phase %d",
            u"Vehicles in pool in supply phase %d",   u"Vehicles in unit in supply phase %d"};
        const int first = one ? 51 : 65;
        for (int i = 0; i < 8; ++i)
            UnitHeader(first + i, 570 + 45 * i, kLabels[i], EngFormat(kTips[i], p).c_str());
        const bool axis = gGameState.playerSide != kSideSoviet;
        // The last column depends on the player's side, and each side has its own sort column: 59
        // or 73 for the Axis, 60 or 74 for the Soviets. PhaseCells makes the same choice for the
        // value.
        const int last = one ? (axis ? 59 : 60) : (axis ? 73 : 74);
        UnitHeader(last, 930, axis ? u"AxR" : u"SovA",
                   EngFormat(axis ? u"Axis rail supply modifier in supply phase %d"
                                  : u"Soviet ammo modifier in supply phase %d",
                             p)
                       .c_str());
        break;
    }
    }
}

// Both ends are included. Any nonzero sort state counts, whatever its direction.
bool GroupSorted(int first, int last) {
    for (int i = first; i <= last; ++i)
        if (gUnitSortState[i] != 0) return true;
    return false;
}

void DrawUnitViewButtons() {
    EngAddFixedText(790, 10, u"_________Supply_________");
    struct View_s {
        int x;
        const char16_t* label;
        const char16_t* tip;
        int first, last;
    };
    // first and last are the sort columns that belong to a view. A view whose range holds the
    // active sort column gets a star, so the user can find the sort from another view: sorting by
    // column 34 (Fuel) stars Current, and also the abs switch, which covers 32 to 39. Columns 0 to
    // 4 are visible in all views and star none.
    static const View_s kViews[4] = {{740, u"Main", u"Main unit information", 5, 27},
                                     {790, u"Current", u"Current supply information", 28, 45},
                                     {855, u"Phase1", u"Supply phase 1 information", 46, 60},
                                     {920, u"Phase2", u"Supply phase 2 information", 61, 75}};
    for (int v = 0; v < 4; ++v) {
        const View_s& b = kViews[v];
        EngAddFixedTextButton(kIdUnitView + v, OnUnitViewButton, b.x, 30,
                              GroupSorted(b.first, b.last) ? u"%s*" : u"%s", b.label);
        EngSetListTextColour(gUnitReportView == v ? kReportRedColour : kReportLinkColour);
        EngSetToolTip(kIdUnitView + v, u"%s", b.tip);
    }
    if (gUnitReportView == kViewCurrent) {
        EngAddFixedTextButton(kIdAbsolute, OnUnitViewButton, 800, 45, GroupSorted(32, 39) ? u"abs*" : u"abs");
        EngSetListTextColour(gUnitReportAbsolute ? kReportRedColour : kReportLinkColour);
        EngSetToolTip(kIdAbsolute, gUnitReportAbsolute ? u"Press to display relative supply values"
                                                       : u"Press to display absolute supply values");
    }
}

void DrawMassCommands() {
    // The editor gets a single button in place of the three commands. It reuses the id of the mode
    // button, which is possible because only one of the two sets is drawn.
    if (gEditorMode) {
        EngSelectFont(5, true);
        EngAddFixedTextButton(kIdMassMode, OnOpenEditorFunctions, 680, 80, u"EDITOR FUNCTIONS");
        EngSetListTextColour(kReportLinkColour);
        EngSetToolTip(kIdMassMode, u"Editor Functions");
        return;
    }
    EngSelectFont(6, true);
    EngAddFixedText(640, 70, u"_______________Functions_______________");
    EngAddFixedTextButton(kIdMassMode, OnUnitMassMode, 640, 90, u"Refit/Reserve");
    EngSetListTextColour(kReportLinkColour);
    EngAddFixedTextButton(kIdMassMaxToe, OnUnitMassMaxToe, 720, 90, u"MAX TOE%%");
    EngSetListTextColour(kReportLinkColour);
    EngAddFixedTextButton(kIdMassSupport, OnUnitMassSupportLevel, 800, 90, u"Support Level");
    EngSetListTextColour(kReportLinkColour);
}

// --- The filter panel ----------------------------------------------------------

template <UnitFilter_e kWhich> void OnFilterButton(int) {
    // A click callback receives nothing but the element id, so the filter is fixed as a template
    // argument: each filter button has its own instance of this function and needs no table from
    // id to filter.
    StepUnitFilter(kWhich);
}
void OnClearUnitFilters(int) {
    ResetUnitReportFilters();
    RedrawUnitsTab();
}
void OnTypeGrid(int id) {
    OnUnitTypeFilter(id);
}

// A caption with its value as a button 10 pixels below, in the upper or the lower line of the
// panel. A value of 0 is the filter's resting state and is drawn in the link colour; any other
// value turns the button red, so active filters stand out.
void FilterPair(int x, bool low, const char16_t* label, int id, EngElementClickFn fn, int value,
                const char16_t* text) {
    const int h = gUiLayoutHeight;
    EngAddFixedText(x, low ? h - 25 : h - 50, u"%s", label);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(id, fn, x, low ? h - 15 : h - 40, u"%s", text);
    EngSetListTextColour(value != 0 ? kReportRedColour : kReportLinkColour);
}

void DrawFilterPanel() {
    const UnitFilters_s& f = gUnitFilters;
    const int h = gUiLayoutHeight;
    EngSelectFont(2, true);
    const char16_t* title = u"UNIT DISPLAY FILTERS";
    // Right-aligned: the title ends at x 530 whatever its width, which leaves 20 pixels before the
    // clear button at 550. A title 150 pixels wide starts at 380.
    EngAddFixedText(530 - EngTextWidth(title, -1), h - 70, u"%s", title);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(kReportClearFiltersId, OnClearUnitFilters, 550, h - 70, u"< Clear All Filters >");
    EngSetListTextColour(kReportLinkColour);
    EngSelectFont(6, true);
    EngAddFixedText(217, h - 50, u"Unit  Formation   Type   Filters");
    EngSetListTextColour(kReportCaptionColour);

    // The second index is the filter's value, so the order of the texts is the meaning of the
    // values. It is not uniform: 1 means isolated in the first set but not frozen in the third.
    // The % 3 at each use keeps a value outside 0 to 2 from reading past the set.
    static const char16_t* const kThree[][3] = {
        {u"ALL", u"Isolated", u"NonIsolat"},   {u"ALL", u"Routed", u"NonRout"},
        {u"ALL", u"Non frzn", u"Frzn"},        {u"ALL", u"Non Static", u"Static"},
        {u"ALL", u"ONMAP", u"OFFMAP"},         {u"ALL", u"Depleted", u"Undepleted"},
        {u"ALL", u"UnReady", u"Ready"},        {u"ALL", u"Train/Ship", u"Unloaded"},
        {u"ALL", u"Withdraw", u"NonWithdraw"}, {u"ALL", u"In Range", u"Out of Rng"}};
    static const char16_t* const kSizes[2][9] = {{u"ALL", u"Army Gr", u"Army", u"Corps", u"Division",
                                                  u"Brigade", u"Regiment", u"Battalion", u"Company"},
                                                 {u"ALL", u"Front", u"Army", u"Corps", u"Division",
                                                  u"Brigade", u"Regiment", u"Battalion", u"Company"}};
    static const char16_t* const kDelayed[4] = {u"Not Delayed", u"Delayed Active", u"Delayed InActive",
                                                u"All"};
    const bool soviet = gGameState.playerSide == kSideSoviet;
    FilterPair(10, false, u"Isolated", 25, OnFilterButton<UnitFilter_e::Isolated>, f.isolated,
               kThree[0][f.isolated % 3]);
    FilterPair(10, true, u"Unit Size", 36, OnFilterButton<UnitFilter_e::Size>, f.size,
               kSizes[soviet ? 1 : 0][f.size % 9]);
    FilterPair(70, false, u"Routed", 24, OnFilterButton<UnitFilter_e::Routed>, f.routed,
               kThree[1][f.routed % 3]);
    FilterPair(70, true, u"Frozen", 37, OnFilterButton<UnitFilter_e::Frozen>, f.frozen,
               kThree[2][f.frozen % 3]);
    FilterPair(120, true, u"Static", 38, OnFilterButton<UnitFilter_e::Static>, f.isStatic,
               kThree[3][f.isStatic % 3]);
    if (!soviet) {
        FilterPair(120, false, u"Nation", 22, OnFilterButton<UnitFilter_e::Nation>, f.nation,
                   ReportNationCode(f.nation % 7));
        EngSetToolTip(22, u"Filter Nation");
    } else {
        // The Soviet side gets no nation button, so a value left over could not be seen or cleared
        // here and would go on hiding rows. The panel is drawn before the rows are filtered, so
        // the reset already counts for this drawing.
        gUnitFilters.nation = 0;
    }
    FilterPair(170, false, u"OnMap", 23, OnFilterButton<UnitFilter_e::OnMap>, f.onMap,
               kThree[4][f.onMap % 3]);
    EngSetToolTip(23, u"Filter ON/OFF Map Units");
    FilterPair(755, false, u"Depleted", 31, OnFilterButton<UnitFilter_e::Depleted>, f.depleted,
               kThree[5][f.depleted % 3]);
    FilterPair(815, false, u"Combat Ready", 32, OnFilterButton<UnitFilter_e::Ready>, f.ready,
               kThree[6][f.ready % 3]);
    FilterPair(895, false, u"Loaded", 33, OnFilterButton<UnitFilter_e::Loaded>, f.loaded,
               kThree[7][f.loaded % 3]);
    FilterPair(955, false, u"Withdraw", 34, OnFilterButton<UnitFilter_e::Withdraw>, f.withdraw,
               kThree[8][f.withdraw % 3]);
    FilterPair(755, true, u"HQ Range", 35, OnFilterButton<UnitFilter_e::HqRange>, f.hqRange,
               kThree[9][f.hqRange % 3]);
    // The delayed filter is offered in the editor alone. It has four settings, and its 0 reads Not
    // Delayed rather than ALL.
    if (gEditorMode)
        FilterPair(815, true, u"Delayed Units", 40, OnFilterButton<UnitFilter_e::Delayed>, f.delayed,
                   kDelayed[f.delayed % 4]);

    for (int k = 0; k < kTypeFilterFlags; ++k) {
        EngAddFixedTextButton(kIdTypeGrid + k, OnTypeGrid, 217 + 57 * (k / 3), h - 40 + 10 * (k % 3), u"%s",
                              TypeAbbreviation(k));
        EngSetListTextColour(f.types[k] != 0 ? kReportRedColour : kReportLinkColour);
    }
}

// Names the HQ and element filters in force; a click on a caption removes its filter. The sums
// come from the rows drawn, so this has to run after the row loop. For Hiwis the two numbers are
// elements and men rather than ready and damaged.
void DrawFilterCaption(int64_t ready, int64_t damaged) {
    const UnitFilters_s& f = gUnitFilters;
    EngSelectFont(2, true);
    const auto hqName = [&] {
        const Unit_s& h = UnitAt(f.hqUnit);
        return std::pair{EngWidenField(h.name, 40), EngWidenField(ObTypeAt(h.type).suffix, 40)};
    };
    const std::u16string element = EngWidenField(GroundElemAt(f.element).name, 40);
    // The case with both filters comes first, since the single cases below would also match it and
    // show half of the selection.
    if (f.hqUnit != 0 && f.element != 0) {
        const auto [name, suffix] = hqName();
        const std::u16string full = name + u" " + suffix;
        EngAddFixedTextButton(kIdCaptionHq, OnUnitClearHqFilter, 20, 100, u"Units subordinated to %.20s",
                              full);
        EngSetListTextColour(kReportRedColour);
        // The second caption is placed after the first by measuring its text with the full name,
        // although the button shows at most 20 letters of it. A long name thus leaves a wider gap
        // but no overlap. A measured width of 200 puts the second caption at 20 + 200 + 25 = 245.
        const int w = EngTextWidth(EngFormat(u"Units subordinated to %s", full).c_str(), -1);
        EngAddFixedTextButton(kIdCaptionElement, OnUnitClearElementFilter, 20 + w + 25, 100,
                              u"and equipped with %.25s (Rdy %d/Dam %d)", element, ready, damaged);
        EngSetListTextColour(kReportRedColour);
    } else if (f.hqUnit != 0) {
        const auto [name, suffix] = hqName();
        EngAddFixedTextButton(kIdCaptionHq, OnUnitClearHqFilter, 20, 100, u"Units subordinated to %s %s",
                              name, suffix);
        EngSetListTextColour(kReportRedColour);
    } else if (f.element == kElementKeyHiwis) {
        // With no HQ filter the element caption takes the first caption's place and its id. The
        // handler passed here, not the id, decides which filter a click removes.
        EngAddFixedTextButton(kIdCaptionHq, OnUnitClearElementFilter, 20, 100,
                              u"Units with Hiwis (Elem %d/Men %d)", ready, damaged);
        EngSetListTextColour(kReportRedColour);
    } else if (f.element != 0) {
        EngAddFixedTextButton(kIdCaptionHq, OnUnitClearElementFilter, 20, 100,
                              u"Units equipped with %s (Rdy %d/Dam %d)", element, ready, damaged);
        EngSetListTextColour(kReportRedColour);
    }
}

// Text goes through a %s format and never serves as the format itself, so a percent sign in a name
// stays a plain character.
void Cell(int x, int y, const char16_t* text, uint32_t colour = kReportLinkColour) {
    EngAddText(x, y, u"%s", text);
    EngSetListTextColour(colour);
}
void UnitNumberCell(int x, int y, int64_t value, uint32_t colour = kReportLinkColour) {
    EngAddText(x, y, u"%d", value);
    EngSetListTextColour(colour);
}
void CellLink(int id, EngElementClickFn fn, int x, int y, const char16_t* text,
              uint32_t colour = kReportLinkColour) {
    EngAddScrollingTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(colour);
}

// The first match decides. A type filter colours all names red. Air HQs are excluded from the
// command HQ test so that they reach the air colour below even when their HQ level is a command
// level. Support units are asked for last and the rest get the link colour.
uint32_t NameColour(const UnitReportRow_s& r) {
    const Unit_s& u = r.unit;
    if (gUnitFilters.obType != 0) return kReportRedColour;
    if ((IsCommandHqLevel(u.hq) || u.hq == kHqConstruction) && ObTypeAt(u.type).type != kObTypeConstruction &&
        !IsAirHq(r.unitId))
        return kCommandHq;
    if (u.hq == kHqAirBase || IsAirHq(r.unitId)) return kAirColour;
    if (IsSupportUnit(r.unitId)) return kSupportColour;
    return kReportLinkColour;
}

// Draws the columns shared by all views. The row index is used unchecked, so the caller must keep
// it inside the table. Names and positions of the unit come from the row's copy, while the type
// tables and the superior's position are read live.
void CommonCells(int row, int y) {
    const UnitReportRow_s& r = gUnitReportRows[row];
    const Unit_s& u = r.unit;
    const std::u16string& name =
        AbbreviateUnitName(gNameAbbreviator, 20, {u.name, " ", ObTypeAt(u.type).suffix});
    // The one row cell whose id holds the unit id instead of the row index, since OnUnitRowName
    // works on the unit alone. That also keeps the id valid when the table is sorted again.
    const int nameId = kIdUnitName + r.unitId;
    // Twenty letters of a wide name reach the Nat column in the report's
    // font: the name is cut short of it.
    std::u16string shown = (u.x >= 1 && u.inSupply == 0 ? u"#" : u"") + name.substr(0, 20);
    EngAddScrollingTextButton(nameId, OnUnitRowName, kNameX, y, u"%s",
                              EngFitTextWidth(std::move(shown), kNatX - kNameX - kCellGap));
    EngSetListTextColour(NameColour(r));
    // The counts are filled for an element filter, so the name gets a tooltip only while one is
    // set. Hiwis need a text of their own because their key is no index into the element table.
    if (gUnitFilters.element == kElementKeyHiwis)
        EngSetToolTip(nameId, u"Hiwi elem %d/men %d", r.elementsReady, r.elementsDamaged);
    else if (gUnitFilters.element != 0)
        EngSetToolTip(nameId, u"%s rdy %d/dam %d", EngWidenField(GroundElemAt(gUnitFilters.element).name, 40),
                      r.elementsReady, r.elementsDamaged);
    // A nation without a code yields null, and its number is shown instead.
    if (const char16_t* nat = NationCode(u.nat))
        Cell(kNatX, y, nat);
    else
        UnitNumberCell(kNatX, y, u.nat);

    char16_t loc[40];
    // Picks the position to show, first match first: a delayed unit in the editor, marked by a
    // star and taken from the superior for a support unit; the unit's own hex; the city when hhq
    // refers to a location; else the superior's hex. The location test has to precede the last
    // case, since such an hhq is not a unit index.
    if (gEditorMode && u.delay > 0) {
        const Unit_s& a = IsSupportUnit(r.unitId) ? UnitAt(u.hhq) : u;
        EngFormatN(40, loc, u"*%d,%d", a.ax, a.ay);
    } else if (u.x > 0) {
        EngFormatN(40, loc, u"%d,%d", u.x, u.y);
    } else if (u.hhq >= kUnitRefLocation) {
        const City_s& c = CityAt(UnitRefLocation(u.hhq));
        EngFormatN(40, loc, u"%d,%d", c.x, c.y);
    } else {
        EngFormatN(40, loc, u"%d,%d", UnitAt(u.hhq).x, UnitAt(u.hhq).y);
    }
    CellLink(kIdUnitLoc + row, OnUnitRowLocation, 170, y, loc);
    Cell(217, y, TypeAbbreviation(ObTypeAt(u.type).type));
    const std::u16string& hhq = AbbreviateUnitName(gNameAbbreviator, 16, {r.hhqName, " ", r.hhqSuffix});
    EngAddScrollingTextButton(kIdUnitHhq + row, OnUnitRowHhq, 270, y, u"%.16s", hhq);
    EngSetListTextColour(gUnitFilters.hqName[0] != 0 ? kReportRedColour : kReportLinkColour);
}

// Draws the cells of the Main view. The choices at x 380 and 775 follow the filters, not the row,
// so that a column holds one kind of value from top to bottom, in line with its header.
void MainCells(int row, int y) {
    const UnitReportRow_s& r = gUnitReportRows[row];
    const Unit_s& u = r.unit;
    const UnitFilters_s& f = gUnitFilters;
    if (f.withdraw == 1)
        UnitNumberCell(380, y, u.withdrawTurn);
    else if (gEditorMode && f.delayed > 0)
        UnitNumberCell(380, y, r.arrivalDelay);
    else if (u.x > 0)
        UnitNumberCell(380, y, r.commandRangeLeft, r.commandRangeLeft < 0 ? kAirColour : kReportLinkColour);
    else
        Cell(380, y, u"-");
    UnitNumberCell(410, y, r.menCount);
    UnitNumberCell(455, y, r.gunCount);
    UnitNumberCell(495, y, r.afvCount);
    if (u.hq == kHqAirBase)
        UnitNumberCell(530, y, r.airBaseCv);
    else
        Cell(530, y, u"-");
    UnitNumberCell(565, y, u.morale);
    UnitNumberCell(600, y, r.avgExperience);
    UnitNumberCell(635, y, r.avgFatigue);
    UnitNumberCell(670, y, r.cv);
    UnitNumberCell(705, y, r.toePercent);
    char16_t text[40];
    EngFormatN(40, text, u"%d", int(u.maxTOE));
    // The cell is a link only where the setting may be changed, by the rule of MayTakeMaxToe.
    // OnUnitRowMaxToe does not test it again, so this condition is what keeps other units from
    // being changed by a click.
    if (gEditorMode || (u.withdraw == 0 && (u.frozen == 0 || u.hq > 0)))
        CellLink(kIdMaxToe + row, OnUnitRowMaxToe, 740, y, text);
    else
        Cell(740, y, text);
    if (f.frozen == 2)
        UnitNumberCell(775, y, u.frozen);
    else if (u.x > 0)
        UnitNumberCell(775, y, u.cur);
    else
        Cell(775, y, u"-");
    const GameState_s& gs = gGameState;
    // An upgrade is shown only if it falls within the game. On turn 10 of 200 a wait of 190 turns
    // appears and one of 191 becomes a dash. The separate test for kNoUpgrade is needed because
    // 999 would pass the comparison in a game with that many turns left.
    if (r.turnsToUpgrade != kNoUpgrade && r.turnsToUpgrade <= gs.lastTurn - gs.turn) {
        EngFormatN(40, text, u"%d", r.turnsToUpgrade);
        CellLink(kIdUnitUpgrade + row, OnUnitRowUpgrade, 805, y, text);
    } else {
        Cell(805, y, u"-");
    }
    bool clickable = false;
    const char16_t* mode = UnitModeLabel(row, &clickable);
    // An empty label, which UnitModeLabel returns for an HQ that is not withdrawing, draws nothing
    // at all, not even a dash.
    if (clickable)
        CellLink(kIdMode + row, OnUnitRowMode, 840, y, mode);
    else if (mode[0] != 0)
        Cell(840, y, mode);
    if (IsCommandHqLevel(u.hq)) {
        // A negative support level is the locked state, which the prompts accept as -1. It stays a
        // link so that it can be changed back.
        if (u.combatSupport < 0)
            CellLink(kIdUnitSupport + row, OnUnitRowSupportLevel, 875, y, u"Lck");
        else {
            EngFormatN(40, text, u"%d", int(u.combatSupport));
            CellLink(kIdUnitSupport + row, OnUnitRowSupportLevel, 875, y, text);
        }
    } else {
        Cell(875, y, u"-");
    }
    if (u.guards > 0) {
        const char16_t* label = u.guards < 7 ? kEliteGuards[u.guards] : u"?";
        // The id holds the unit's guards value, not its row: rows of the same status share an id,
        // and OnUnitRowEg reads the value to filter by straight from it.
        CellLink(kIdEg + u.guards, OnUnitRowEg, 910, y, label,
                 f.eliteGuards != 0 ? kReportRedColour : kReportLinkColour);
    } else {
        Cell(910, y, u"-");
    }
    FormatThousands(u.won, text, 40);
    Cell(935, y, text);
    FormatThousands(u.lost, text, 40);
    Cell(970, y, text);
}

// Two stored numbers are markers, not distances. kNotComputed becomes a dash for all four
// distances, but 21 means an unreached HQ for mpToHq alone; in the other three it is an ordinary
// value, hence the flag.
void DistanceCell(int x, int y, int32_t v, bool mpToHq) {
    if (v == kNotComputed)
        Cell(x, y, u"-");
    else if (mpToHq && v == kMpToHqUnreached)
        Cell(x, y, u"20+");
    else
        UnitNumberCell(x, y, v);
}

// Draws the six cells under the kDistances headers. x0 and dx have to be the pair DrawUnitHeaders
// uses for the mode: 615 and 60, or 735 and 45.
void DumpCells(const UnitReportRow_s& r, int x0, int dx, int y) {
    if (IsCommandHqLevel(r.unit.hq)) {
        UnitNumberCell(x0, y, r.supplyDumps);
        UnitNumberCell(x0 + dx, y, r.fuelDumps);
    } else {
        Cell(x0, y, u"-");
        Cell(x0 + dx, y, u"-");
    }
    DistanceCell(x0 + 2 * dx, y, r.rangeToRail, false);
    DistanceCell(x0 + 3 * dx, y, r.mpToRail, false);
    DistanceCell(x0 + 4 * dx, y, r.rangeToHq, false);
    DistanceCell(x0 + 5 * dx, y, r.mpToHq, true);
}

void CurrentCells(int row, int y) {
    const UnitReportRow_s& r = gUnitReportRows[row];
    const Unit_s& u = r.unit;
    if (!gUnitReportAbsolute) {
        const int64_t have[4] = {u.sup, u.fuel, u.ammo, u.truck},
                      need[4] = {u.sNeed, u.fNeed, u.aNeed, u.vNeed};
        for (int i = 0; i < 4; ++i) {
            // A unit that needs nothing has no percentage, so it gets a dash. The test also keeps
            // a need of 0 from reaching the division.
            if (need[i] <= 0)
                Cell(375 + 60 * i, y, u"-");
            else
                UnitNumberCell(375 + 60 * i, y, ClampedPercent(have[i], need[i], 999, 0));
        }
        DumpCells(r, 615, 60, y);
        return;
    }
    // Stock and need alternate, matching headers 32 to 37. These six are pounds and are shown as
    // tons; vehicles are a plain count and follow separately without conversion.
    const int64_t pounds[6] = {u.sup, u.sNeed, u.fuel, u.fNeed, u.ammo, u.aNeed};
    for (int i = 0; i < 6; ++i)
        UnitNumberCell(375 + 45 * i, y, LbsToTons(pounds[i]));
    UnitNumberCell(645, y, u.truck);
    UnitNumberCell(690, y, u.vNeed);
    DumpCells(r, 735, 45, y);
}

// The supply values are kept as 32-bit pairs, phase 1 first and phase 2 four bytes later, so 4 *
// ph selects the phase. Fuel received, for example, is read at 96 for phase 1 and at 100 for phase
// 2. The offsets are those of UnitAux_s and must follow its layout.
void PhaseCells(int row, int y) {
    const UnitReportRow_s& r = gUnitReportRows[row];
    const int ph = gUnitReportView == kViewPhase1 ? 0 : 1;
    UnitNumberCell(375, y, LbsToTonsSigned(RowAux(r, 88 + 4 * ph)));
    UnitNumberCell(425, y, LbsToTonsSigned(RowAux(r, 80 + 4 * ph)));
    UnitNumberCell(475, y, LbsToTonsSigned(RowAux(r, 96 + 4 * ph)));
    // The cell differs by phase as its header does: vehicles received, a count, in phase 1, and
    // supplies consumed, converted to tons, in phase 2.
    if (ph == 0)
        UnitNumberCell(525, y, RowAux(r, 104));
    else
        UnitNumberCell(525, y, LbsToTons(RowAux(r, 180)));
    // In the order of the eight headers from RgtR to VehU. The first seven are pairs: the third in
    // phase 2 is read at 24 + 4 = 28 and drawn at 570 + 90 = 660. The last has one offset, 164,
    // which both phases show.
    const int offsets[8] = {8, 0, 24, 16, 148, 140, 168, 164};
    for (int i = 0; i < 8; ++i) {
        const int offset = i < 7 ? offsets[i] + 4 * ph : offsets[i];
        UnitNumberCell(570 + 45 * i, y, RowAux(r, offset));
    }
    if (gGameState.playerSide != kSideSoviet)
        UnitNumberCell(930, y, RowAux(r, 156 + 4 * ph));
    else if (IsCommandHqLevel(r.unit.hq))
        Cell(930, y, u"-");
    else
        UnitNumberCell(930, y, RowAux(r, 208 + 4 * ph));
}

} // namespace

// Shortens by cutting off, not by rounding: 999 stays 999, 1000 becomes 1K+ and 2999 becomes 2K+.
// room is the size of out in characters.
void FormatThousands(int32_t value, char16_t* out, int room) {
    if (value > 999)
        EngFormatN(room, out, u"%dK+", value / 1000);
    else
        EngFormatN(room, out, u"%d", value);
}

const char16_t* UnitModeLabel(int row, bool* clickable) {
    *clickable = false;
    // The status is read live while readiness, position and withdrawal come from the row. A
    // changed status therefore shows at the next redraw without a rebuild.
    const UnitReportRow_s& r = UnitRowAt(row);
    const Unit_s& u = r.unit;
    const int status = gGameState.unitStatus[r.unitId & (kMaxUnits - 1)];
    const int slot = StatusSlot(status);
    // Withdrawal is tested first, so a withdrawing HQ also gets a label. The text is built in a
    // static buffer, which the next withdrawing unit overwrites: use the result before calling
    // again.
    if (u.withdraw != 0) {
        static char16_t withdrawing[16];
        EngFormatN(16, withdrawing, u"%s(w)", kModeLabels[0][slot]);
        return withdrawing;
    }
    if (u.hq > 0) return u"";
    if (r.partisan) return kModeLabels[0][slot];
    // Weak outranks ready. A weak unit on refit reads Rft**, one that is merely unready reads
    // Rft*. Away from the map only the readiness is shown, without the order and not clickable.
    const int kind = r.weak ? 2 : (r.ready ? 0 : 1);
    if (u.x <= 0) return kModeLabels[kind][0];
    *clickable = true;
    return kModeLabels[kind][slot];
}

void BuildReportUnitsScreen(int window) {
    // BuildUnitReportList reads this flag to decide whether to make new rows and leaves it set, so
    // it must be cleared after the call. Cleared before, the old rows would just be sorted again,
    // unless an HQ filter is set.
    if (gReportListDirty[kDirtyUnits] != 0) {
        BuildUnitReportList();
        gReportListDirty[kDirtyUnits] = 0;
    }
    // OnUnitRowMaxToe refreshes the window named by this key, so it has to name this tab while the
    // tab is up.
    gReportRedrawKey = kScreenUnitsTab;
    // The yes/no box hides and reopens the screen in front.
    gActiveScreenId = kScreenUnitsTab;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    // Measured with the row font selected just above; with another font selected the row spacing
    // would not fit the rows.
    gUnitsRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(0);
    // The font is one shared setting and the drawing functions change it as they go, so it is
    // selected again before each part that relies on it.
    EngSelectFont(2, true);
    DrawUnitViewButtons();
    if (gUnitReportView == kViewMain) DrawMassCommands();
    DrawUnitHeaders();
    DrawFilterPanel();

    EngSelectFont(2, true);
    int count = 0;
    int64_t men = 0, guns = 0, afvs = 0, planes = 0, ready = 0, damaged = 0;
    // Limits the loop to the table, which lets the cell functions index it without a check of
    // their own.
    const int rows = std::clamp<int>(gUnitCount, 0, kUnitReportRows);
    for (int row = 0; row < rows; ++row) {
        // A filtered row does not advance count, so the rows shown close up without gaps. The
        // totals cover these rows alone.
        if (!UnitRowPassesFilters(row)) continue;
        ++count;
        const int y = 125 + count * gUnitsRowStep;
        const UnitReportRow_s& r = gUnitReportRows[row];
        CommonCells(row, y);
        if (gUnitReportView == kViewMain)
            MainCells(row, y);
        else if (gUnitReportView == kViewCurrent)
            CurrentCells(row, y);
        else
            PhaseCells(row, y);
        men += r.menCount;
        guns += r.gunCount;
        afvs += r.afvCount;
        // Units that are no air base hold -1 here, which would lower the total if it were added.
        if (r.airBaseCv > 0) planes += r.airBaseCv;
        ready += r.elementsReady;
        damaged += r.elementsDamaged;
    }
    DrawFilterCaption(ready, damaged);
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d Units Selected", count);
    EngSelectFont(2, true);
    if (gUnitReportView == kViewMain) {
        EngAddFixedText(250, 80, u"Men: %d, Guns: %d, AFVs: %d, Aircraft: %d", men, guns, afvs, planes);
    } else if (gUnitReportView != kViewCurrent) {
        const int side = gGameState.playerSide;
        EngAddFixedText(250, 80, u"Logistic level: %d%%, Global supply stock: %d%%, Global fuel stock: %d%%",
                        LogisticsLevel(side), gUnitAux[0].sideTotals[0], gUnitAux[0].sideTotals[1]);
    }
    // The list area ends 85 pixels above the bottom, clear of the filter panel, whose title is at
    // 70. With a row step of 14 the first row stands at 125 + 14 = 139 and the area starts just
    // above it, at 110 + 28 = 138.
    EngSetListArea(kEngBarVertical, 10, 110 + 2 * gUnitsRowStep, 1015, gUiLayoutHeight - 85, 0);
}

// --- Commands -------------------------------------------------------------------

void OnUnitColumnHeader(int id) {
    CycleSortState(gUnitSortState, kUnitSortColumns, id - kReportHeaderIdBase,
                   &gReportListDirty[kDirtyUnits]);
    // Called here directly because the screen build calls it only when the units flag is set, and
    // a new sort order needs the sort even when the rows are still good.
    BuildUnitReportList();
    RedrawUnitsTab();
}

// With a name filter set, the click removes the filter and does not sort; the next click sorts by
// column 4. OnUnitEgHeader works the same way for column 19.
void OnUnitHhqHeader(int id) {
    if (gUnitFilters.hqName[0] != 0) {
        gUnitFilters.hqName[0] = 0;
        RedrawUnitsTab();
        return;
    }
    OnUnitColumnHeader(kReportHeaderIdBase + 4);
    (void)id;
}

void OnUnitEgHeader(int id) {
    if (gUnitFilters.eliteGuards != 0) {
        gUnitFilters.eliteGuards = 0;
        RedrawUnitsTab();
        return;
    }
    OnUnitColumnHeader(kReportHeaderIdBase + 19);
    (void)id;
}

// Switches the view or the absolute display. The rows already hold the values of the other views,
// so no rebuild is needed.
void OnUnitViewButton(int id) {
    if (id == kIdAbsolute)
        gUnitReportAbsolute = gUnitReportAbsolute ? 0 : 1;
    else if (id >= kIdUnitView && id < kIdUnitView + 4)
        gUnitReportView = uint8_t(id - kIdUnitView);
    RedrawUnitsTab();
}

void OnUnitRowName(int id) {
    const int unit = id - kIdUnitName;
    // The unit id comes straight from the element id, without the fallback of UnitRowAt, so it is
    // checked before use.
    if (unit < 0 || unit >= kMaxUnits) return;
    gUiSelectedUnit = unit;
    const Unit_s& u = UnitAt(unit);
    EngSelectFont(5, true);
    const std::string full = ReportJoinedName(u.name, ObTypeAt(u.type).suffix);
    const int w = std::max(EngTextWidth(EngWiden(full).c_str(), -1) + 15, 110);
    constexpr int kHeight = 105;
    // Places the menu just below the pointer but inside the screen. On a screen 768 high, a
    // pointer at 600 is below 768 - 205 = 563, so the menu moves to 658 and ends at 763. The left
    // limit is applied after the right one, so a menu too wide for the screen keeps its left edge
    // visible.
    int x = gInput.pointerX, y = gInput.pointerY + 5;
    if (gInput.pointerY > gScreenHeight - 205) y = gScreenHeight - 110;
    if (y < gUiLayoutOffsetY + 5) y = gUiLayoutOffsetY + 5;
    if (x + w > gScreenWidth) x = gScreenWidth - w;
    if (x < gUiLayoutOffsetX) x = gUiLayoutOffsetX;
    // The mode, the rectangle (left, top, right, bottom) and the screen to return to are shared
    // state, set before the menu opens so that they are in place when it is drawn.
    gUiPopupMode = kPopupUnitMenu;
    gUiPopupRect[0] = x;
    gUiPopupRect[1] = y;
    gUiPopupRect[2] = x + w;
    gUiPopupRect[3] = y + kHeight;
    gReturnScreenId = kScreenUnitsTab;
    EngGuiCloseScreen(&gGuiData, kScreenUnitsTab);
    EngGuiOpenScreen(&gGuiData, kScreenPopupMenu, nullptr, 0, x, y, w, kHeight);
    EngRefreshWindow(kScreenPopupMenu, true);
}

void OnUnitRowLocation(int id) {
    const UnitReportRow_s& r = UnitRowAt(id - kIdUnitLoc);
    const int unit = r.unitId;
    if (r.unit.name[0] == 0) return;
    const Unit_s& u = UnitAt(unit);
    ClearMapSelection();
    gUiInfoScreenUp = 0;
    // This test has to come before the last branch, which uses hhq as a unit index. If none of the
    // three cases applies, the tab simply stays open.
    if (u.hhq >= kUnitRefLocation) {
        const int loc = UnitRefLocation(u.hhq);
        const City_s& c = CityAt(loc);
        gUiSelectedCity = loc;
        gUiSelHexX = c.x;
        gUiSelHexY = c.y;
        gUiCityOpen = 1;
        CenterMapOnHex(c.x, c.y);
        BackToMapFromUnits();
    } else if (u.x > 0) {
        gUiSelectedUnit = unit;
        SelectUnitStack(unit);
        BackToMapFromUnits();
    } else if (UnitAt(u.hhq).x > 0) {
        gUiSelectedUnit = unit;
        SelectUnitStack(u.hhq);
        BackToMapFromUnits();
    }
}

void OnUnitRowHhq(int id) {
    if (gUnitFilters.hqName[0] != 0) {
        gUnitFilters.hqName[0] = 0;
    } else {
        // The filter takes the superior's name and suffix as this row holds them, so it matches by
        // text and not by unit id. A location's name works the same way.
        const UnitReportRow_s& r = UnitRowAt(id - kIdUnitHhq);
        SetHqNameFilter(r.hhqName, r.hhqSuffix);
    }
    RedrawUnitsTab();
}

void OnUnitRowMaxToe(int id) {
    const int unit = UnitRowAt(id - kIdMaxToe).unitId;
    const int32_t answer = PromptNumber(u"Set MAX TOE percent: 50-100%%");
    // 0 counts as no answer and changes nothing, while other numbers are brought into range: 30
    // gives 50 and 120 gives 100.
    if (answer == 0 || gInputCancelled) return;
    // The limits are applied before the narrowing to eight bits; the other way round, 300 would
    // first wrap to 44 and then become 50 instead of 100.
    UnitAt(unit).maxTOE = uint8_t(std::clamp<int32_t>(answer, 50, 100));
    gReportListDirty[kDirtyUnits] = 1;
    EngRefreshWindow(gReportRedrawKey, true);
}

void OnUnitRowUpgrade(int id) {
    const int unit = UnitRowAt(id - kIdUnitUpgrade).unitId;
    const Unit_s& u = UnitAt(unit);
    gUiToeObType = ObTypeAt(u.type).upgrade;
    gUiSelectedUnit = unit;
    gUiInfoScreenUp = 0;
    if (u.x > 0) {
        SelectUnitStack(unit);
    } else if (UnitAt(u.hhq).x > 0) {
        // The unit's details beside its superior's stack, no other panel.
        ClearMapPanelFlags();
        // Set a second time, after ClearMapPanelFlags, so the clicked unit is the selected one
        // whatever that call resets. gUiToeOpen is likewise set only after this branch.
        gUiSelectedUnit = unit;
        SelectUnitStack(u.hhq);
    } else {
        return;
    }
    gUiToeOpen = 1;
    EngPumpMessages();
    EngGuiCloseScreen(&gGuiData, kScreenUnitsTab);
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void OnUnitRowMode(int id) {
    const int unit = UnitRowAt(id - kIdMode).unitId;
    if (unit <= 0 || SkippedByModeCommands(unit)) return;
    uint8_t& status = gGameState.unitStatus[unit];
    const bool none = status != kUnitStatusRefit && status != kUnitStatusReserve;
    // A ready unit that is no fort steps from no order to refit, to reserve and back to none; with
    // cur at 2 or less it skips reserve. Other units switch between refit and none, and a reserve
    // order they still hold is dropped.
    if (IsUnitReady(unit) && ObTypeAt(UnitAt(unit).type).type != kObTypeFort) {
        if (none)
            status = kUnitStatusRefit;
        else if (status == kUnitStatusRefit && UnitAt(unit).cur > 2)
            status = kUnitStatusReserve;
        else
            status = kUnitStatusReady;
    } else {
        status = none ? kUnitStatusRefit : kUnitStatusReady;
    }
    EngPumpMessages();
    RedrawUnitsTab();
}

void OnUnitRowSupportLevel(int id) {
    const int unit = UnitRowAt(id - kIdUnitSupport).unitId;
    Unit_s& u = UnitAt(unit);
    const std::string full = ReportJoinedName(u.name, ObTypeAt(u.type).suffix);
    const int32_t answer = PromptNumber(u"Enter new support level -1..9 for '%s'", EngWiden(full));
    // A number outside -1 to 9 is dropped, not brought into range. 0 is a valid level here, so a
    // cancelled prompt can be told only by gInputCancelled.
    if (gInputCancelled || answer < -1 || answer > 9) return;
    u.combatSupport = int16_t(answer);
    gReportListDirty[kDirtyUnits] = 1;
    // The change concerns an HQ, so the list of the HQs tab is marked for a new build as well.
    gReportListDirty[kDirtyHqs] = 1;
    RedrawUnitsTab();
}

void OnUnitRowEg(int id) {
    gUnitFilters.eliteGuards = gUnitFilters.eliteGuards != 0 ? 0 : uint8_t(std::clamp(id - kIdEg, 0, 255));
    RedrawUnitsTab();
}

void OnUnitMassMode(int) {
    const int32_t answer =
        PromptNumber(u"Set new mode for the selected units. 0 - none , 1 - refit, 2 - reserve");
    // A cancelled prompt answers 0, which would clear every unit's mode.
    if (gInputCancelled || answer < 0 || answer > 2) return;
    ForEachListedUnit([&](int unit) {
        if (SkippedByModeCommands(unit)) return;
        uint8_t& status = gGameState.unitStatus[unit & (kMaxUnits - 1)];
        if (answer == 2) {
            // A unit that may not go to reserve keeps the order it has; it is not set to refit or
            // cleared instead. Refit and none have no such test beyond SkippedByModeCommands.
            if (MayGoToReserve(unit)) status = kUnitStatusReserve;
        } else {
            status = answer == 1 ? kUnitStatusRefit : kUnitStatusReady;
        }
    });
    gReportListDirty[kDirtyUnits] = 1;
    RedrawUnitsTab();
}

void OnUnitMassMaxToe(int) {
    const int32_t answer = PromptNumber(u"Set MAX TOE percent for unit selection: 50-100%%");
    if (answer == 0 || gInputCancelled) return;
    const uint8_t value = uint8_t(std::clamp<int32_t>(answer, 50, 100));
    ForEachListedUnit([&](int unit) {
        Unit_s& u = UnitAt(unit);
        if (MayTakeMaxToe(u)) u.maxTOE = value;
    });
    gReportListDirty[kDirtyUnits] = 1;
    // In the editor the tab draws no MAX TOE button; there the command ends by closing the editor
    // functions screen and opening this tab again, where otherwise a redraw is enough.
    if (gEditorMode) {
        EngGuiCloseScreen(&gGuiData, kScreenEditorFunctions);
        OpenScreenCentred(kScreenUnitsTab);
        return;
    }
    RedrawUnitsTab();
}

void OnOpenEditorFunctions(int) {
    gReturnScreenId = kScreenUnitsTab;
    EngGuiCloseScreen(&gGuiData, kScreenUnitsTab);
    OpenScreenCentred(kScreenEditorFunctions);
}

void OnUnitMassSupportLevel(int) {
    const int32_t answer = PromptNumber(u"Enter new support level -1..9 for selected units");
    if (gInputCancelled || answer < -1 || answer > 9) return;
    if (AskYesNo(u"Set support level to %d for the selected units", answer) == 1) {
        ForEachListedUnit([&](int unit) {
            Unit_s& u = UnitAt(unit);
            // The selection may hold units of all kinds; those that are no command HQ are passed
            // over.
            if (IsCommandHqLevel(u.hq)) u.combatSupport = int16_t(answer);
        });
    }
    gReportListDirty[kDirtyUnits] = 1;
    gReportListDirty[kDirtyHqs] = 1;
    RedrawUnitsTab();
}

void OpenReportForHqUnits(int hq) {
    // The old sort and filters are cleared first and the HQ filter is set after that, so the reset
    // cannot wipe it. An hq outside 1 to kMaxUnits - 1 gives 0, which means no HQ filter, and the
    // report opens with the full list.
    ClearUnitSortState();
    ResetUnitReportFilters();
    gUnitFilters.hqUnit = hq > 0 && hq < kMaxUnits ? hq : 0;
    gUnitFilters.element = 0;
    gReportLastTab = 0;
    MarkAllReportListsDirty();
    gUiInfoScreenUp = 1;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    OpenReportFromMap();
}
