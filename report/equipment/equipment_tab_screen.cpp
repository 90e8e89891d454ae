/*
 * Draws the Equipment tab and handles its clicks. Each build of the screen rebuilds the row table
 * of the chosen list, draws one line per shown row and gives the clickable cells ids that carry
 * either a slot number or a row position. A click handler subtracts the id base, changes the
 * shared filter, sort or compare state and then refreshes the tab or opens the compare screen. Ids
 * with a row position are valid only for the table order they were drawn from, so handlers read
 * the row before anything sorts the table again.
 */
#include "report/equipment/equipment_tab_screen.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "report/equipment/compare_screen.h"
#include "report/equipment/equipment_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// Some bases are equal, such as the element name and the weapon kind, which works because only one
// list is drawn at a time. Within a list the bases lie 10000 apart, so a table must stay below
// 10000 rows or its ids run into the next range.
constexpr int kIdEquipmentName = 20000, kIdEquipmentKind = 20000, kIdEquipmentType = 30000,
              kIdWeaponName = 30000, kIdEquipmentUpgrade = 40000, kIdClearWeapon = 50000;
constexpr int kIdAxis = 200, kIdSoviet = 201, kIdNeutral = 202, kIdListButton = 100;

// The value here is only a start; each build of the screen measures it again before a row is
// placed.
int gEquipmentRowStep = 14;

void RefreshEquipmentTab() {
    EngRefreshWindow(kScreenEquipmentTab, true);
}

int EquipmentRowY(int line) {
    return 125 + line * gEquipmentRowStep;
}

// Years are stored in full and shown without the century: month 6 of 1943 gives "6-43".
std::u16string Date(int month, int year) {
    return EngFormat(u"%d-%d", month, year - 1900);
}

// column is the sort column, not the position in the table, so numbers may be skipped; x places
// the header.
struct EquipmentColumn_s {
    int column, x;
    const char16_t* label;
    const char16_t* tip;
};

// The sort column goes into the header id, from which EquipmentHeader takes it back, and also
// picks the sort state. The header is told only whether its column is sorted, not in which
// direction.
void DrawEquipmentHeaders(const EquipmentColumn_s* columns, size_t n, const uint8_t* state,
                          EngElementClickFn fn) {
    EngSelectFont(8, true);
    for (size_t i = 0; i < n; ++i)
        ReportHeader(kReportHeaderIdBase + columns[i].column, fn, columns[i].x, 115, columns[i].label,
                     columns[i].tip, state[columns[i].column] != 0);
}

// A colour call applies to the text added just before it, so each one must directly follow its
// item. Yes is drawn red and No in the link colour.
void Toggle(int x, const char16_t* caption, int id, EngElementClickFn fn, bool set) {
    const int h = gUiLayoutHeight;
    EngAddFixedText(x, h - 50, u"%s", caption);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(id, fn, x, h - 40, u"%s", set ? u"Yes" : u"No");
    EngSetListTextColour(set ? kReportRedColour : kReportLinkColour);
}

void OnClearEquipmentFilters(int) {
    // The reset leaves gEquipmentList alone, so the user stays on the list being viewed.
    ResetEquipmentReportFilters();
    RefreshEquipmentTab();
}

// The filters are drawn for all three lists, though the weapon list takes no notice of nation or
// side.
void DrawEquipmentFilters() {
    const int h = gUiLayoutHeight;
    ReportFilterHead(u"EQUIPMENT DISPLAY FILTERS", kReportClearFiltersId, OnClearEquipmentFilters);
    EngAddFixedText(100, h - 50, u"Nation");
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(kReportNationFilterId, OnEquipNationButton, 100, h - 40, u"%s",
                          ReportNationText(gEquipNation));
    EngSetListTextColour(gEquipNation != 0 ? kReportRedColour : kReportLinkColour);
    Toggle(150, u"Axis", kIdAxis, OnEquipAxisToggle, gEquipShowAxis != 0);
    Toggle(200, u"Soviet", kIdSoviet, OnEquipSovietToggle, gEquipShowSoviet != 0);
}

// The Upg cell, with the upgrade's name as its tool tip.
void UpgradeCell(int id, EngElementClickFn fn, int x, int y, const std::u16string& text, int upgrade,
                 int self, const char* upgradeName) {
    ReportLinkCell(id, fn, x, y, text);
    // The tip appears only for a real upgrade: type 40 with upgrade 57 shows 57 and the name of
    // 57, while upgrade 40 shows a dash and no tip.
    if (upgrade >= 1 && upgrade != self) EngSetToolTip(id, u"%s", ReportName(upgradeName));
}

// Number cells from x0, one every step pixels.
void NumberCells(int x0, int step, int y, std::initializer_list<int64_t> values) {
    // The values carry no column numbers, so their order and the step must match the x positions
    // in the caller's kColumns.
    int x = x0;
    for (int64_t v : values) {
        ReportCell(x, y, ReportNumber(v));
        x += step;
    }
}

int DrawElementList() {
    static const EquipmentColumn_s kColumns[] = {
        {0, 20, u"Name", u"Name of ground element"},
        {1, 170, u"Nat", u"Nationality of ground element"},
        {2, 200, u"Type", u"Type of ground element"},
        {3, 300, u"SDate", u"Production start date of ground element"},
        {4, 345, u"EDate", u"Production end date of ground element"},
        {5, 390, u"Upg", u"Upgrade Id of ground element"},
        {6, 435, u"Men", u"Men in ground element"},
        {7, 480, u"Spd", u"Speed of ground element"},
        {8, 525, u"Size", u"Size of ground element"},
        {9, 570, u"Fuel", u"Fuel usage of ground element"},
        {10, 615, u"Ammo", u"Ammo usage of ground element"},
        {11, 660, u"Rel", u"Reliability of ground element"},
        {12, 705, u"Cost", u"Cost of ground element"},
        {13, 750, u"BldLim", u"Build limit of ground element"},
        {14, 795, u"FArm", u"Front armor of ground element"},
        {15, 840, u"SArm", u"Side armor of ground element"},
        {16, 885, u"TArm", u"Top armor of ground element"},
        {19, 930, u"Load", u"Load cost of ground element"},
    };
    // The build comes before ShownElementRows because that returns positions in the sorted table
    // and tests the weapon marks set here.
    BuildElementReportList();
    DrawEquipmentHeaders(kColumns, std::size(kColumns), gElementSortState, OnElementColumnHeader);
    // The switch is offered on this list in editor mode only, but the flag it sets filters the
    // aircraft as well.
    if (gEditorMode != 0) Toggle(250, u"Neutral", kIdNeutral, OnEquipNeutralToggle, gEquipShowNeutral != 0);
    EngSelectFont(6, true);
    // No shown row has class 0, so the first row always starts a group and gets a heading.
    int line = 0, group = 0;
    const std::vector<int> rows = ShownElementRows();
    for (int p : rows) {
        const ElementReportRow_s& r = gElementReportRows[p];
        const GroundElem_s& e = r.elem;
        if (r.elemClass != group) {
            group = r.elemClass;
            ReportCell(10, EquipmentRowY(++line),
                       EngFormat(u"    ________ %.20s ________    ", ElementClassLabel(group)),
                       kReportCaptionColour);
        }
        const int y = EquipmentRowY(++line);
        // The name carries the slot number, which the compare screen's state holds, so this click
        // needs no row lookup.
        ReportLinkCell(kIdEquipmentName + r.id, OnElementName, 10, y,
                       EngFormat(u"%.25s", ReportName(e.name)));
        ReportCell(170, y, ReportNationText(e.nat));
        // The type cell carries the row position instead. All type cells turn red while the filter
        // is on, since a click on any of them clears it.
        ReportLinkCell(kIdEquipmentType + p, OnElementTypeCell, 200, y,
                       EngFormat(u"%.15s", EngWiden(ElemTypeName(e.type))),
                       gEquipElemType != 0 ? kReportRedColour : kReportLinkColour);
        ReportCell(300, y, Date(e.month, e.year));
        // An end year below 1 means no end date; formatting it would give a negative year.
        ReportCell(345, y, e.last < 1 ? std::u16string(u"-") : Date(e.lastMonth, e.last));
        UpgradeCell(kIdEquipmentUpgrade + p, OnElementUpgradeCell, 390, y,
                    ElementUpgradeText(e.upgrade, r.id), e.upgrade, r.id, GroundElemAt(e.upgrade).name);
        // Twelve values from 435 in steps of 45 end at 930, where the Load header stands; that
        // header has sort column 19 because 17 and 18 are skipped.
        NumberCells(435, 45, y,
                    {e.men, e.speed, e.size, e.fuelUse, e.supplyUse, e.relib, e.buildCost, e.buildLimit,
                     e.armor, e.sideArmor, e.topArmor, e.loadCost});
    }
    return int(rows.size());
}

int DrawAircraftList() {
    static const EquipmentColumn_s kColumns[] = {
        {0, 20, u"Name", u"Name of aicraft"},
        {1, 140, u"Nat", u"Nationality of aicraft"},
        {2, 170, u"Type", u"Type of aicraft"},
        {3, 220, u"SDate", u"Production start date of aircraft"},
        {4, 265, u"EDate", u"Production end date of aircraft"},
        {5, 310, u"Upg", u"Upgrade ID of aircraft"},
        {6, 350, u"Crew", u"Crew of aircraft"},
        {7, 390, u"SpdM", u"Max speed of aircraft"},
        {8, 430, u"SpdC", u"Cruise speed of aircraft"},
        {9, 470, u"Clmb", u"Climb rate of aircraft"},
        {10, 510, u"Alt", u"Max altitude of aircraft"},
        {11, 550, u"Load", u"Max load of aircraft"},
        {12, 590, u"Endr", u"Endurance of aircraft"},
        {13, 630, u"Rng", u"Range of aircraft"},
        {14, 670, u"Ammo", u"Sortie ammo of aircraft"},
        {15, 710, u"Fuel", u"Sortie fuel of aircraft"},
        {16, 750, u"Cost", u"Build cost of aircraft"},
        {17, 790, u"BldL", u"Build limit of aircraft"},
        {18, 830, u"Arm", u"Armor of aircraft"},
        {19, 870, u"Dur", u"Durability of aircraft"},
        {20, 910, u"Mnvr", u"Maneuverability of aircraft"},
        {21, 950, u"Rel", u"Reliability of aircraft"},
    };
    BuildAircraftReportList();
    DrawEquipmentHeaders(kColumns, std::size(kColumns), gAircraftSortState, OnAircraftColumnHeader);
    EngSelectFont(6, true);
    int line = 0;
    const std::vector<int> rows = ShownAircraftRows();
    for (int p : rows) {
        const AircraftReportRow_s& r = gAircraftReportRows[p];
        const Aircraft_s& a = r.aircraft;
        const int y = EquipmentRowY(++line);
        // As in the ground list, the name carries the slot number and the class and upgrade cells
        // the row position.
        ReportLinkCell(kIdEquipmentName + r.id, OnAircraftName, 10, y, ReportName(a.name));
        ReportCell(140, y, ReportNationText(a.nat));
        ReportLinkCell(kIdEquipmentType + p, OnAircraftClassCell, 170, y,
                       ReportCodeText(AircraftClassShortCode(a.type), a.type),
                       gEquipAircraftClass != 0 ? kReportRedColour : kReportLinkColour);
        ReportCell(220, y, Date(a.month, a.year));
        // Here a missing month is enough for a dash, where the ground list looks at the year
        // alone.
        ReportCell(265, y,
                   a.lastMonth < 1 || a.lastYear < 1 ? std::u16string(u"-") : Date(a.lastMonth, a.lastYear));
        UpgradeCell(kIdEquipmentUpgrade + p, OnAircraftUpgradeCell, 310, y,
                    AircraftUpgradeText(a.upgrade, r.id), a.upgrade, r.id, AircraftAt(a.upgrade).name);
        // Sixteen values from 350 in steps of 40 end at 950, under the Rel header.
        NumberCells(350, 40, y,
                    {a.crew, a.maxSpeed, a.cruSpeed, a.climb, a.maxAlt, a.maxLoad, a.endurance, a.range,
                     a.sortieAmmo, a.sortieFuel, a.buildCost, a.buildLimit, a.armor, a.durab, a.mvr,
                     a.relib});
    }
    return int(rows.size());
}

int DrawWeaponList() {
    static const EquipmentColumn_s kColumns[] = {
        {0, 20, u"Name", u"Name of weapon"},
        {1, 180, u"Type", u"Type of weapon"},
        {2, 280, u"Load", u"Load cost of weapon"},
        {3, 335, u"Eff", u"Effect of weapon"},
        {5, 390, u"Rng", u"Range of weapon"},
        {6, 445, u"Acc", u"Accuracy of weapon"},
        {7, 500, u"Ceil", u"Ceiling of weapon"},
        {8, 555, u"RoF", u"Rate of fire of weapon"},
        {9, 610, u"Blast", u"Blast of weapon"},
        {10, 665, u"AAir", u"Anti-air efficiency of weapon"},
        {11, 720, u"ASoft", u"Anti-soft efficiency of weapon"},
        {12, 775, u"AArm", u"Anti-armor efficiency of weapon"},
        {13, 830, u"Pen", u"Penetration efficiency of weapon"},
        {14, 885, u"HEAT", u"HEAT penetration efficiency of weapon"},
        {15, 940, u"HVAP", u"HVAP penetration efficiency of weapon"},
    };
    BuildWeaponReportList();
    DrawEquipmentHeaders(kColumns, std::size(kColumns), gWeaponSortState, OnWeaponColumnHeader);
    EngSelectFont(6, true);
    int line = 0;
    const std::vector<int> rows = ShownWeaponRows();
    for (int p : rows) {
        const Device_s& d = gWeaponReportRows[p].device;
        const int y = EquipmentRowY(++line);
        // Both link cells of a weapon carry the row position, so OnWeaponName has to turn it into
        // a device id.
        ReportLinkCell(kIdWeaponName + p, OnWeaponName, 10, y, EngFormat(u"%.27s", ReportName(d.name)));
        ReportLinkCell(kIdEquipmentKind + p, OnWeaponKindCell, 180, y,
                       EngFormat(u"%.16s", EngWiden(WeaponKindName(d.type))),
                       gEquipWeaponKind != 0 ? kReportRedColour : kReportLinkColour);
        const int64_t values[] = {d.loadCost, d.effect,   d.rg,        d.acc, d.ceiling, d.rof, d.blast,
                                  d.antiAir,  d.antiSoft, d.antiArmor, d.pen, d.heat,    d.hvap};
        // The first two columns are the cells drawn above, hence k + 2. This is a position in
        // kColumns, not a sort column: k = 2 takes entry 4, which is Rng at 390 with sort column
        // 5.
        for (size_t k = 0; k < std::size(values); ++k)
            ReportCell(kColumns[k + 2].x, y, ReportNumber(values[k]));
    }
    return int(rows.size());
}

// Opens the compare screen on the items set by the caller.
void OpenCompare() {
    // The slots belong to the items compared before, so they are cleared to keep an old choice
    // from being applied to the new pair.
    gCompareLeftSlot = gCompareRightSlot = 0;
    // The return screen is set before the tab closes so that the compare screen can lead back
    // here.
    gReturnScreenId = kScreenEquipmentTab;
    EngGuiCloseScreen(&gGuiData, kScreenEquipmentTab);
    OpenScreenCentred(kScreenCompare);
}

// A row outside the table gives a zeroed row that lives as long as the program, so the returned
// reference stays valid in either case.
template <class Row, size_t N> const Row& EquipmentRowAt(const Row (&rows)[N], int row) {
    static const Row kEmpty{};
    return row >= 0 && row < int(N) ? rows[row] : kEmpty;
}

// The state is cycled first because the build sorts by it. With a header base of 10000, id 10003
// cycles column 3.
void EquipmentHeader(uint8_t* state, int count, int id, void (*build)()) {
    CycleSortState(state, count, id - kReportHeaderIdBase, nullptr);
    build();
    RefreshEquipmentTab();
}

} // namespace

void BuildReportEquipmentScreen(int window) {
    gActiveScreenId = kScreenEquipmentTab;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    // The step is measured with font 2 selected, although the rows are drawn in font 6, and must
    // be set before the lists compute their row positions.
    gEquipmentRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(5);
    static const char16_t* const kLists[] = {u"Ground", u"Aircraft", u"Weapons"};
    static const int kListX[] = {740, 810, 880};
    // k serves as list number, id offset and index into both arrays, so the order must be that of
    // kEquipGround, kEquipAircraft and kEquipWeapons.
    for (int k = 0; k < 3; ++k) {
        EngAddFixedTextButton(kIdListButton + k, OnEquipmentListButton, kListX[k], 30, u"%s", kLists[k]);
        EngSetListTextColour(gEquipmentList == k ? kReportRedColour : kReportLinkColour);
    }
    DrawEquipmentFilters();
    int count = 0;
    if (gEquipmentList == kEquipGround)
        count = DrawElementList();
    else if (gEquipmentList == kEquipAircraft)
        count = DrawAircraftList();
    else if (gEquipmentList == kEquipWeapons)
        count = DrawWeaponList();
    EngSelectFont(1, true);
    static const char16_t* const kCounts[] = {u"%d Ground Elements Selected", u"%d Aircraft Selected",
                                              u"%d Weapons Selected"};
    // The list number indexes kCounts, so a value outside 0 to 2 draws no count.
    if (gEquipmentList >= 0 && gEquipmentList <= 2) EngAddFixedText(20, 75, kCounts[gEquipmentList], count);
    // The weapon list ignores the chosen weapon, so the line that names and clears it appears only
    // on the lists it filters.
    if (gEquipWeapon != 0 && (gEquipmentList == kEquipGround || gEquipmentList == kEquipAircraft)) {
        EngSelectFont(2, true);
        const char16_t* line =
            gEquipmentList == kEquipGround ? u"Ground Elements with %s" : u"Aircraft with %s";
        EngAddFixedTextButton(kIdClearWeapon, OnClearWeaponSelection, 20, 100, line,
                              ReportName(DeviceAt(gEquipWeapon).name));
        EngSetListTextColour(kReportRedColour);
    }
    EngSetListArea(kEngBarVertical, 10, 2 * gEquipmentRowStep + 110, 1015, gUiLayoutHeight - 85, 0);
}

void OnEquipmentListButton(int id) {
    // Filters and sort states are kept across a switch of list.
    if (id >= kIdListButton && id <= kIdListButton + 2) gEquipmentList = int16_t(id - kIdListButton);
    RefreshEquipmentTab();
}

void OnEquipAxisToggle(int) {
    // The flip relies on the flag holding just 0 or 1.
    gEquipShowAxis ^= 1;
    RefreshEquipmentTab();
}

void OnEquipSovietToggle(int) {
    gEquipShowSoviet ^= 1;
    RefreshEquipmentTab();
}

void OnEquipNeutralToggle(int) {
    gEquipShowNeutral ^= 1;
    RefreshEquipmentTab();
}

void OnEquipNationButton(int) {
    gEquipNation = uint8_t(NextEquipNation(gEquipNation));
    RefreshEquipmentTab();
}

void OnElementTypeCell(int id) {
    // The first click sets the filter to the clicked row's type and the next one clears it,
    // whichever row is hit. A shown row's type is at least 1, so setting it cannot read as no
    // filter.
    gEquipElemType =
        gEquipElemType != 0 ? 0 : EquipmentRowAt(gElementReportRows, id - kIdEquipmentType).elem.type;
    RefreshEquipmentTab();
}

void OnAircraftClassCell(int id) {
    // The type is stored plus 1 to keep class 0 apart from no filter, as IsAircraftRowShown
    // expects.
    gEquipAircraftClass = gEquipAircraftClass != 0
                              ? 0
                              : EquipmentRowAt(gAircraftReportRows, id - kIdEquipmentType).aircraft.type + 1;
    RefreshEquipmentTab();
}

// Works like the aircraft class cell: kind 0 is stored as 1, and a second click clears the filter.
void OnWeaponKindCell(int id) {
    gEquipWeaponKind =
        gEquipWeaponKind != 0 ? 0 : EquipmentRowAt(gWeaponReportRows, id - kIdEquipmentKind).device.type + 1;
    RefreshEquipmentTab();
}

void OnWeaponName(int id) {
    const int row = id - kIdWeaponName;
    // A row outside the table changes nothing, neither the weapon nor the list.
    if (row < 0 || row >= kWeaponReportRows) return;
    gEquipWeapon = gWeaponReportRows[row].id;
    // The view moves to the list most likely to hold carriers of the weapon. The refresh then
    // rebuilds that list, which marks the rows with it; side and nation filters still apply.
    gEquipmentList = int16_t(EquipListForWeapon(gEquipWeapon));
    RefreshEquipmentTab();
}

// The list shown stays, now without the weapon condition.
void OnClearWeaponSelection(int) {
    gEquipWeapon = 0;
    RefreshEquipmentTab();
}

void OnElementColumnHeader(int id) {
    EquipmentHeader(gElementSortState, kElementSortColumns, id, BuildElementReportList);
}

void OnAircraftColumnHeader(int id) {
    EquipmentHeader(gAircraftSortState, kAircraftSortColumns, id, BuildAircraftReportList);
}

void OnWeaponColumnHeader(int id) {
    EquipmentHeader(gWeaponSortState, kWeaponSortColumns, id, BuildWeaponReportList);
}

void OnElementName(int id) {
    gCompareLeftElem = id - kIdEquipmentName;
    // The other three items are cleared so that nothing is left on the right or from an earlier
    // aircraft comparison.
    gCompareRightElem = gCompareLeftAircraft = gCompareRightAircraft = 0;
    gCompareSameClass = 1;
    OpenCompare();
}

// gCompareSameClass is left as it was, since it concerns the element pick list only.
void OnAircraftName(int id) {
    gCompareLeftAircraft = id - kIdEquipmentName;
    gCompareRightAircraft = gCompareLeftElem = gCompareRightElem = 0;
    OpenCompare();
}

// The id holds a row position, so the slot number and the upgrade are both read from the row. An
// upgrade of 0 leaves the right side without an item.
void OnElementUpgradeCell(int id) {
    const ElementReportRow_s& r = EquipmentRowAt(gElementReportRows, id - kIdEquipmentUpgrade);
    gCompareLeftElem = r.id;
    gCompareRightElem = r.elem.upgrade;
    gCompareLeftAircraft = gCompareRightAircraft = 0;
    gCompareSameClass = 1;
    OpenCompare();
}

// Mirrors the element version: the row gives both aircraft, and the element items are cleared so
// that only one kind is compared.
void OnAircraftUpgradeCell(int id) {
    const AircraftReportRow_s& r = EquipmentRowAt(gAircraftReportRows, id - kIdEquipmentUpgrade);
    gCompareLeftAircraft = r.id;
    gCompareRightAircraft = r.aircraft.upgrade;
    gCompareLeftElem = gCompareRightElem = 0;
    OpenCompare();
}
