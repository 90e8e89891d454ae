/*
 * Draws the report's Locations tab and handles its clicks. BuildReportLocationsScreen refills and
 * sorts the shared row table, then draws the headers, the filters and the rows that pass them,
 * with the column set picked by gLocationView. Click handlers get a column, nation or slot back by
 * subtracting a base from the element id, then change the shared view, sort or filter state and
 * ask for a redraw. The hex and name handlers instead close the tab and open other screens.
 */
#include "report/locations/locations_tab_screen.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "report/locations/location_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kLocationsTab = 6;
constexpr int kIdCaptured = 24, kIdOnMap = 25, kIdDamaged = 26, kIdLocationView = 100;
// These bases are added to a nation code or location slot to form element ids. They lie 10000
// apart, so a slot must stay below 10000 or its hex id would run into the name ids.
constexpr int kIdNation = 20000, kIdHex = 30000, kIdLocationName = 40000;
constexpr int kLocationNameRoom = 40;

// Vertical distance between rows. The 14 holds only until a build measures the font.
int gLocationsRowStep = 14;

void RefreshLocationsTab() {
    EngRefreshWindow(kScreenLocationsTab, true);
}

// The column field is the sort key that indexes gLocationSortState, not a position on screen: Res
// is key 10 in the storage view and 16 in the industry view.
struct LocationColumn_s {
    int column, x;
    const char16_t* label;
    const char16_t* tip;
};

const LocationColumn_s kCommonColumns[] = {
    {0, 20, u"Name", u"Name of the town/city"},
    {2, 140, u"Nat", u"Nationality of the town/city"},
    {1, 170, u"Loc", u"Location of the town/city"},
    {3, 230, u"Pop", u"Population of the town/city"},
};

// DrawStorageCells pairs its values with these entries by position, so reordering one list means
// reordering the other.
const LocationColumn_s kStorageColumns[] = {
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

// DrawIndustryCells fills these by position and expects Port at index 11.
const LocationColumn_s kIndustryColumns[] = {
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

void DrawLocationHeaders(const LocationColumn_s* columns, size_t n) {
    for (size_t i = 0; i < n; ++i)
        ReportHeader(kReportHeaderIdBase + columns[i].column, OnLocationColumnHeader, columns[i].x, 115,
                     columns[i].label, columns[i].tip, gLocationSortState[columns[i].column] != 0);
}

bool AnySorted(std::initializer_list<int> columns) {
    for (int c : columns)
        if (gLocationSortState[c] != 0) return true;
    return false;
}

// The asterisk tells that one of the columns tested by the caller is sorted, even while the other
// view is on screen. Red marks the view in use.
void ViewButton(int view, int x, const char16_t* label, bool sorted) {
    EngAddFixedTextButton(kIdLocationView + view, OnLocationViewButton, x, 30, sorted ? u"%s*" : u"%s",
                          label);
    EngSetListTextColour(gLocationView == view ? kReportRedColour : kReportLinkColour);
}

// Draws a caption with its current choice below it, placed up from the bottom of the layout. A
// value above 2 has no label and falls back to the first one, which keeps the array index in
// range; red means the filter is not 0.
void FilterButton(int x, const char16_t* caption, int id, EngElementClickFn fn, uint8_t value,
                  const char16_t* const (&labels)[3]) {
    const int h = gUiLayoutHeight;
    EngAddFixedText(x, h - 50, u"%s", caption);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(id, fn, x, h - 40, u"%s", labels[value <= 2 ? value : 0]);
    EngSetListTextColour(value != 0 ? kReportRedColour : kReportLinkColour);
}

void OnClearLocationFilters(int) {
    ResetLocationReportFilters();
    RefreshLocationsTab();
}

void DrawLocationFilters() {
    ReportFilterHead(u"LOCATION DISPLAY FILTERS", kReportClearFiltersId, OnClearLocationFilters);
    static const char16_t* const kCaptured[3] = {u"ALL", u"Not Captured", u"Captured"};
    static const char16_t* const kOnMap[3] = {u"ALL", u"ONMAP", u"OFFMAP"};
    static const char16_t* const kDamaged[3] = {u"ALL", u"Not Damaged", u"Damaged"};
    FilterButton(70, u"Captured", kIdCaptured, OnLocationCapturedButton, gLocationCaptured, kCaptured);
    FilterButton(170, u"OnMap", kIdOnMap, OnLocationOnMapButton, gLocationOnMap, kOnMap);
    FilterButton(270, u"Damaged Factories", kIdDamaged, OnLocationDamagedButton, gLocationDamaged, kDamaged);
}

// Damage is added in brackets only when positive: size 5 with damage 2 gives "5(2)", with damage 0
// just "5".
std::u16string Factories(int32_t size, int32_t damage) {
    return damage > 0 ? EngFormat(u"%d(%d)", size, damage) : EngFormat(u"%d", size);
}

void DrawStorageCells(const LocationReportRow_s& r, int y) {
    const City_s& c = r.city;
    const int32_t values[] = {r.attachedUnits, c.supplyStore, c.supplyReq, c.fuelStore, c.fuelReq,
                              c.resourceStore, c.resourceReq, c.oilStore,  c.oilReq,    r.suppliedUnits};
    for (size_t k = 0; k < std::size(values); ++k)
        ReportCell(kStorageColumns[k].x, y, EngFormat(u"%d", values[k]));
}

void DrawIndustryCells(const LocationReportRow_s& r, int y) {
    // These eleven pairs follow the first eleven entries of kIndustryColumns. Port is drawn
    // separately because its size comes from portValue by integer division: 250 with damage 1
    // shows "2(1)".
    const int32_t pairs[][2] = {
        {r.manSize, r.manDamage},           {r.hiSize, r.hiDamage},
        {r.synFuelSize, r.synFuelDamage},   {r.resSize, r.resDamage},
        {r.fuelSize, r.fuelDamage},         {r.oilSize, r.oilDamage},
        {r.vehSize, r.vehDamage},           {r.armSize, r.armDamage},
        {r.afvSize, r.afvDamage},           {r.airSize, r.airDamage},
        {r.railyardSize, r.railyardDamage},
    };
    for (size_t k = 0; k < std::size(pairs); ++k)
        ReportCell(kIndustryColumns[k].x, y, Factories(pairs[k][0], pairs[k][1]));
    // The port cell shows the port's capacity, though the column sorts by size.
    ReportCell(kIndustryColumns[11].x, y, Factories(r.city.portValue / 100, r.portDamage));
}

// Draws the rows that pass the filters and returns their number for the caption, 0 when none pass.
int DrawRows() {
    EngSelectFont(6, true);
    int line = 0;
    const std::vector<int> rows = ShownLocationRows();
    for (int p : rows) {
        // p is a position in the sorted table, while r.id is the location slot. Element ids must
        // be built from r.id, or a click would open the wrong location after a sort.
        const LocationReportRow_s& r = gLocationReportRows[p];
        const City_s& c = r.city;
        // The counter is raised before use, so with a step of 14 the first row lies at 139, just
        // below the list area's top at 2 * 14 + 110 = 138.
        const int y = 125 + ++line * gLocationsRowStep;
        const std::u16string name = EngFormat(u"%.25s", ReportField(c.name, kLocationNameRoom));
        if (gEditorMode != 0)
            ReportLinkCell(kIdLocationName + r.id, OnLocationNameCell, 10, y, name);
        else
            ReportCell(10, y, name);
        ReportLinkCell(kIdNation + c.nat, OnLocationNationCell, 140, y, LocationNationText(c.nat),
                       gLocationNation != 0 ? kReportRedColour : kReportLinkColour);
        ReportLinkCell(kIdHex + r.id, OnLocationHexCell, 170, y, LocationHexText(c.x, c.y));
        ReportCell(230, y, EngFormat(u"%d", c.pop));
        if (gLocationView == kLocationViewIndustry)
            DrawIndustryCells(r, y);
        else
            DrawStorageCells(r, y);
    }
    return int(rows.size());
}

// Turns an element id back into a slot: 30007 with base 30000 gives 7. Anything outside the
// location table gives -1, which callers must test before indexing.
int SlotOf(int id, int base) {
    const int slot = id - base;
    return slot >= 0 && slot < kMaxCities ? slot : -1;
}

} // namespace

// The row step must be measured before DrawRows and the list area use it, and the list must be
// rebuilt before the rows are read. The count caption comes last because DrawRows supplies its
// number.
void BuildReportLocationsScreen(int window) {
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    gLocationsRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(kLocationsTab);
    gActiveScreenId = kScreenLocationsTab;
    BuildLocationReportList();
    EngSelectFont(2, true);
    ViewButton(kLocationViewStorage, 755, u"Storage", AnySorted({5, 6, 7, 8, 9, 10, 11, 12, 13}));
    ViewButton(kLocationViewIndustry, 825, u"Industry",
               AnySorted({4, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EngSelectFont(8, true);
    DrawLocationHeaders(kCommonColumns, std::size(kCommonColumns));
    if (gLocationView == kLocationViewIndustry)
        DrawLocationHeaders(kIndustryColumns, std::size(kIndustryColumns));
    else
        DrawLocationHeaders(kStorageColumns, std::size(kStorageColumns));
    DrawLocationFilters();
    const int count = DrawRows();
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d Locations Selected", count);
    EngSetListArea(kEngBarVertical, 10, 2 * gLocationsRowStep + 110, 1015, gUiLayoutHeight - 85, 0);
}

void OnLocationViewButton(int id) {
    if (id == kIdLocationView + kLocationViewStorage || id == kIdLocationView + kLocationViewIndustry)
        gLocationView = int16_t(id - kIdLocationView);
    RefreshLocationsTab();
}

// The list is sorted when it is built, so the new sort state takes effect only through the rebuild
// before the redraw.
void OnLocationColumnHeader(int id) {
    CycleSortState(gLocationSortState, kLocationSortColumns, id - kReportHeaderIdBase, nullptr);
    BuildLocationReportList();
    RefreshLocationsTab();
}

namespace {
// Steps 0, 1, 2 and back to 0; a value above 2 also returns to 0. No rebuild is needed for this,
// since filters choose among rows already built.
void StepFilter(uint8_t& filter) {
    filter = uint8_t(filter >= 2 ? 0 : filter + 1);
    RefreshLocationsTab();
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

// Works as a toggle: with no filter, a click on id 20003 shows nation 3 only; with a filter set, a
// click on any nation cell clears it. The range test keeps the code from wrapping in the uint8_t.
void OnLocationNationCell(int id) {
    const int nation = id - kIdNation;
    gLocationNation = gLocationNation != 0 ? 0 : uint8_t(nation >= 0 && nation <= 255 ? nation : 0);
    RefreshLocationsTab();
}

// Leaves the report for the map with this location's panel requested. The slot is checked first,
// so a bad id changes nothing.
void OnLocationHexCell(int id) {
    const int slot = SlotOf(id, kIdHex);
    if (slot < 0) return;
    gUiSelectedCity = slot;
    ClearMapSelection();
    gUiCityOpen = 1;
    gUiInfoScreenUp = 0;
    EngGuiCloseScreen(&gGuiData, kScreenLocationsTab);
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    if (gUiSelHexX == 0) gUiSelHexX = 1;
    const City_s& c = gCities.city[slot];
    // The position is read from the live location record, not the row copy. For a location outside
    // the play area the earlier hex stays selected and the map is not centred.
    if (IsHexInPlayArea(c.x, c.y)) {
        gUiSelHexX = c.x;
        gUiSelHexY = c.y;
        CenterMapOnHex(c.x, c.y);
    }
    EngRefreshWindow(kScreenMap, true);
}

// Repeats the editor test made when the names were drawn, so a click after the editor mode ends
// does nothing. The return screen is set to this tab before the editor's tab opens.
void OnLocationNameCell(int id) {
    const int slot = SlotOf(id, kIdLocationName);
    if (slot < 0 || gEditorMode == 0) return;
    gUiSelectedCity = slot;
    gReturnScreenId = kScreenLocationsTab;
    EngGuiCloseScreen(&gGuiData, kScreenLocationsTab);
    gUiInfoScreenUp = 0;
    const char key = EditorTabKey(kTabLocations);
    EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
}
