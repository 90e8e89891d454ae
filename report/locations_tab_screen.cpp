/*
 * Builds the Locations tab of the report under the screen key '_' and reacts to clicks on it. Each
 * build sorts the location rows afresh, draws the chosen view's headers and then one line per row
 * that the filters let through. View, sort and filter settings live in globals shared with the row
 * list, so handlers change those and refresh the window rather than touch drawn elements. Two
 * handlers leave the tab, for the map or for the editor.
 */
#include "report/locations_tab_screen.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/format.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/screens.h"
#include "engine/windows.h"
#include "report/location_report_list.h"
#include "report/report_cells.h"
#include "report/report_frame.h"
#include "report/report_state.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/game/editor_state.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"

namespace {

// The same key serves for refreshing, closing and returning to the tab, so these calls must agree
// on it.
constexpr char kLocationsKey = '_';
constexpr int kLocationsTab = 6;
constexpr uint32_t kLink = kReportLinkColour, kRed = kReportRedColour, kCaption = kReportCaptionColour;
constexpr int kIdClearFilters = 10, kIdCaptured = 24, kIdOnMap = 25, kIdDamaged = 26, kIdView = 100;
// An element id is one of these bases plus a column, nation or slot. A handler can therefore work
// from the id alone: 40012 is the name cell of slot 12.
constexpr int kIdHeader = 10000, kIdNation = 20000, kIdHex = 30000, kIdName = 40000;
constexpr int kNameRoom = 40;

// Set by each build from the height of the selected font plus one; DrawRows and the scrolling area
// both rely on it.
int gRowStep = 14;

void Refresh() {
    EngRefreshWindow(kLocationsKey, true);
}

// Describes one header: the sort key, the left edge and the two texts. Keys must stay below
// kLocationSortColumns, since they index gLocationSortState unchecked.
struct Column_s {
    int column, x;
    const char16_t* label;
    const char16_t* tip;
};

// DrawRows repeats these columns' positions as plain numbers, so moving a header here does not
// move its cells.
const Column_s kCommonColumns[] = {
    {0, 20, u"Name", u"Name of the town/city"},
    {2, 140, u"Nat", u"Nationality of the town/city"},
    {1, 170, u"Loc", u"Location of the town/city"},
    {3, 230, u"Pop", u"Population of the town/city"},
};

// The order is tied to the values array in DrawStorageCells, which takes its x from the entry at
// the same index.
const Column_s kStorageColumns[] = {
    {5, 290, u"AA", u"Number of AA units assigned to the town/city"},
    {6, 350, u"Sup", u"Supplies (tons) in the town/city"},
    {7, 410, u"SupR", u"Supplies requirement (tons) for the town/city"},
    {8, 500, u"Fuel", u"Fuel (tons) in the town/city"},
    {9, 560, u"FuelR", u"Fuel requirement (tons) for the town/city"},
    {10, 650, u"Res", u"Resources (tons) in the town/city"},
    {11, 710, u"ResR", u"Resources requirement (tons) for the town/city"},
    {12, 800, u"Oil", u"Oil (tons) in the town/city"},
    {13, 860, u"OilR", u"Oil requirement (tons) for the town/city"},
    {25, 950, u"hqSup", u"HQ units supplied from the city"},
};

// Keys are not in step with positions: Man is key 4 but comes first, ahead of key 14. The cells
// follow the positions.
const Column_s kIndustryColumns[] = {
    {4, 290, u"Man", u"Manpower factories in the town/city"},
    {14, 350, u"HI", u"Heavy industry factories in the town/city"},
    {15, 410, u"SFuel", u"Synthetic fuel factories in the town/city"},
    {16, 470, u"Res", u"Resource factories in the town/city"},
    {17, 530, u"Fuel", u"Fuel factories in the town/city"},
    {18, 590, u"Oil", u"Oil factories in the town/city"},
    {19, 650, u"Veh", u"Vehicle factories in the town/city"},
    {20, 710, u"Arm", u"Armaments factories in the town/city"},
    {21, 770, u"Afv", u"AFV factories in the town/city"},
    {22, 830, u"Air", u"Aircraft factories in the town/city"},
    {23, 890, u"Rail", u"Railyards in the town/city"},
    {24, 950, u"Port", u"Ports in the town/city"},
};

void DrawHeaders(const Column_s* columns, size_t n) {
    for (size_t i = 0; i < n; ++i)
        ReportHeader(kIdHeader + columns[i].column, OnLocationColumnHeader, columns[i].x, 115,
                     columns[i].label, columns[i].tip, gLocationSortState[columns[i].column] != 0);
}

// One active column is enough; an empty list gives false.
bool AnySorted(std::initializer_list<int> columns) {
    for (int c : columns)
        if (gLocationSortState[c] != 0) return true;
    return false;
}

// The button id carries the view number, so 100 + 1 selects Industry. Its text gains an asterisk
// when a sort is active among the columns the caller passed.
void ViewButton(int view, int x, const char16_t* label, bool sorted) {
    EngAddFixedTextButton(kIdView + view, OnLocationViewButton, x, 30, sorted ? u"%s*" : u"%s", label);
    EngSetListTextColour(gLocationView == view ? kRed : kLink);
}

void FilterButton(int x, const char16_t* caption, int id, EngElementClickFn fn, uint8_t value,
                  const char16_t* const (&labels)[3]) {
    const int h = gUiLayoutHeight;
    EngAddFixedText(x, h - 50, u"%s", caption);
    EngSetListTextColour(kCaption);
    // The index is guarded because the value is a plain byte with three labels; 3 or more shows
    // the first label, though the colour below still treats it as set.
    EngAddFixedTextButton(id, fn, x, h - 40, u"%s", labels[value <= 2 ? value : 0]);
    EngSetListTextColour(value != 0 ? kRed : kLink);
}

// Clearing also resets the view and the sort state, not only the filters.
void OnClearAllFilters(int) {
    ResetLocationReportFilters();
    Refresh();
}

void DrawFilters() {
    ReportFilterHead(u"LOCATION DISPLAY FILTERS", kIdClearFilters, OnClearAllFilters);
    static const char16_t* const kCaptured[3] = {u"ALL", u"Not Captured", u"Captured"};
    static const char16_t* const kOnMap[3] = {u"ALL", u"ONMAP", u"OFFMAP"};
    static const char16_t* const kDamaged[3] = {u"ALL", u"Not Damaged", u"Damaged"};
    FilterButton(70, u"Captured", kIdCaptured, OnLocationCapturedButton, gLocationCaptured, kCaptured);
    FilterButton(170, u"OnMap", kIdOnMap, OnLocationOnMapButton, gLocationOnMap, kOnMap);
    FilterButton(270, u"Damaged Factories", kIdDamaged, OnLocationDamagedButton, gLocationDamaged, kDamaged);
}

std::u16string Factories(int32_t size, int32_t damage) {
    return damage > 0 ? EngFormat(u"%d(%d)", size, damage) : EngFormat(u"%d", size);
}

void DrawStorageCells(const LocationReportRow_s& r, int y) {
    const City_s& c = r.city;
    // One value per entry of kStorageColumns, in the same order. The first and last are unit
    // counts made with the row; the rest come from the copied record.
    const int32_t values[] = {r.attachedUnits, c.supplyStore, c.supplyReq, c.fuelStore, c.fuelReq,
                              c.resourceStore, c.resourceReq, c.oilStore,  c.oilReq,    r.suppliedUnits};
    for (size_t k = 0; k < std::size(values); ++k)
        ReportCell(kStorageColumns[k].x, y, EngFormat(u"%d", values[k]));
}

void DrawIndustryCells(const LocationReportRow_s& r, int y) {
    const int32_t pairs[][2] = {
        {r.manSize, r.manDamage},           {r.hiSize, r.hiDamage},
        {r.synFuelSize, r.synFuelDamage},   {r.resSize, r.resDamage},
        {r.fuelSize, r.fuelDamage},         {r.oilSize, r.oilDamage},
        {r.vehSize, r.vehDamage},           {r.armSize, r.armDamage},
        {r.afvSize, r.afvDamage},           {r.airSize, r.airDamage},
        {r.railyardSize, r.railyardDamage},
    };
    // Stops before Port, which has no pair here. A longer pairs array would overwrite the Port
    // cell at index 11.
    for (size_t k = 0; k < std::size(pairs); ++k)
        ReportCell(kIndustryColumns[k].x, y, Factories(pairs[k][0], pairs[k][1]));
    // The port cell shows the port's capacity, though the column sorts by size.
    ReportCell(kIndustryColumns[11].x, y, Factories(r.city.portValue / 100, r.portDamage));
}

// Works on indices returned by ShownLocationRows, so hidden rows take up no line and the returned
// count matches what is drawn.
int DrawRows() {
    EngSelectFont(6, true);
    int line = 0;
    const std::vector<int> rows = ShownLocationRows();
    for (int p : rows) {
        const LocationReportRow_s& r = gLocationReportRows[p];
        const City_s& c = r.city;
        const int y = 125 + ++line * gRowStep;
        // ReportField is given the name's room of 40, and the format then cuts the text to 25
        // characters so it stays short of the nation column.
        const std::u16string name = EngFormat(u"%.25s", ReportField(c.name, kNameRoom));
        // The name is a link only while the editor runs; otherwise it is plain text at the same
        // place.
        if (gEditorMode != 0)
            ReportLinkCell(kIdName + r.id, OnLocationNameCell, 10, y, name);
        else
            ReportCell(10, y, name);
        // With a nation filter set, the nation cells turn red to show that clicking one will lift
        // it.
        ReportLinkCell(kIdNation + c.nat, OnLocationNationCell, 140, y, LocationNationText(c.nat),
                       gLocationNation != 0 ? kRed : kLink);
        ReportLinkCell(kIdHex + r.id, OnLocationHexCell, 170, y, LocationHexText(c.x, c.y));
        ReportCell(230, y, EngFormat(u"%d", c.pop));
        if (gLocationView == kLocationViewIndustry)
            DrawIndustryCells(r, y);
        else
            DrawStorageCells(r, y);
    }
    return int(rows.size());
}

// Shared by the hex and name handlers, which differ only in the base. An id below the base or past
// the last slot yields -1.
int SlotOf(int id, int base) {
    const int slot = id - base;
    return slot >= 0 && slot < kMaxCities ? slot : -1;
}

} // namespace

// Fonts are selected again before each group because the drawing helpers change the current font,
// as DrawRows does with font 6. The list is built after the frame but before anything that reads
// the rows.
void BuildReportLocationsScreen(int window) {
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    gRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(kLocationsTab);
    gActiveScreenId = kLocationsKey;
    BuildLocationReportList();
    EngSelectFont(2, true);
    ViewButton(kLocationViewStorage, 755, u"Storage", AnySorted({5, 6, 7, 8, 9, 10, 11, 12, 13}));
    ViewButton(kLocationViewIndustry, 825, u"Industry",
               AnySorted({4, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EngSelectFont(8, true);
    DrawHeaders(kCommonColumns, std::size(kCommonColumns));
    if (gLocationView == kLocationViewIndustry)
        DrawHeaders(kIndustryColumns, std::size(kIndustryColumns));
    else
        DrawHeaders(kStorageColumns, std::size(kStorageColumns));
    DrawFilters();
    const int count = DrawRows();
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d Locations Selected", count);
    // The area starts just above the first row and ends 85 above the layout's bottom, leaving the
    // filter captions at 50 and buttons at 40 outside it.
    EngSetListArea(kEngBarVertical, 10, 2 * gRowStep + 110, 1015, gUiLayoutHeight - 85, 0);
}

// An id that is neither view button leaves the view as it was and only redraws.
void OnLocationViewButton(int id) {
    if (id == kIdView + kLocationViewStorage || id == kIdView + kLocationViewIndustry)
        gLocationView = int16_t(id - kIdView);
    Refresh();
}

// The header's column number is the id less 10000, so 10003 cycles the population column.
// Rebuilding then puts the rows in the new order.
void OnLocationColumnHeader(int id) {
    CycleSortState(gLocationSortState, kLocationSortColumns, id - kIdHeader, nullptr);
    BuildLocationReportList();
    Refresh();
}

namespace {
// Takes the filter by reference so the three buttons share one cycle: Captured goes from ALL to
// Not Captured, Captured and back to ALL.
void StepFilter(uint8_t& filter) {
    filter = uint8_t(filter >= 2 ? 0 : filter + 1);
    Refresh();
}
} // namespace

void OnLocationCapturedButton(int) {
    StepFilter(gLocationCaptured);
}

void OnLocationOnMapButton(int) {
    StepFilter(gLocationOnMap);
}

void OnLocationDamagedButton(int) {
    StepFilter(gLocationDamaged);
}

// Any click while a filter is active clears it, whichever nation was clicked. Otherwise the
// clicked code becomes the filter; nation 0 leaves it off.
void OnLocationNationCell(int id) {
    const int nation = id - kIdNation;
    gLocationNation = gLocationNation != 0 ? 0 : uint8_t(nation >= 0 && nation <= 255 ? nation : 0);
    Refresh();
}

// Selects the location, closes the report and opens the command bar and the map. The final refresh
// redraws the map with the selection made after it was opened.
void OnLocationHexCell(int id) {
    const int slot = SlotOf(id, kIdHex);
    if (slot < 0) return;
    gUiSelectedCity = slot;
    ClearMapSelection();
    gUiCityOpen = 1;
    gUiInfoScreenUp = 0;
    EngGuiCloseScreen(&gGuiData, kLocationsKey);
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    // Column 0 is replaced by 1 before the play area test, so a selection exists even when the
    // location's own hex is not used.
    if (gUiSelHexX == 0) gUiSelHexX = 1;
    const City_s& c = gCities.city[slot];
    if (IsHexInPlayArea(c.x, c.y)) {
        gUiSelHexX = c.x;
        gUiSelHexY = c.y;
        CenterMapOnHex(c.x, c.y);
    }
    EngRefreshWindow(kScreenMap, true);
}

// Needs both a valid slot and a running editor. The chosen slot is stored in gUiSelectedCity
// before the editor's Locations tab opens.
void OnLocationNameCell(int id) {
    const int slot = SlotOf(id, kIdName);
    if (slot < 0 || gEditorMode == 0) return;
    gUiSelectedCity = slot;
    gReturnScreenId = kLocationsKey;
    EngGuiCloseScreen(&gGuiData, kLocationsKey);
    gUiInfoScreenUp = 0;
    const char key = EditorTabKey(kTabLocations);
    EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
}
