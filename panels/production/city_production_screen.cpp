/*
 * Builds and paints the data sheet of one equipment type and answers its buttons. The build reads
 * the two selected-type globals, draws the aircraft or the element sheet, then the factory list
 * and the upgrade paths, all spaced by one line height measured at its start. Picking a type in
 * the paths changes those globals and refreshes the window, so the same build serves the next
 * type. A button's id carries its target: the builder adds a base to the location or type number
 * and the handler subtracts it. On leaving, gReturnScreenId helps choose the screen that follows.
 */
#include "panels/production/city_production_screen.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/equipment_rules.h"
#include "panels/equipment/element_panel.h"
#include "panels/panel_common.h"
#include "panels/production/city_factories.h"
#include "panels/screens/info_screen_exit.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/files/file_info.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// The sheet's lines stand from y 100 in steps of the line height.
constexpr int kLineTop = 100;
// The list's bottom at 490 keeps it above the frame that the paint function starts at y 510, and
// its right edge at 440 keeps it left of the one at x 470.
constexpr int kListLeft = 50, kListRight = 440, kListBottom = 490;
constexpr int kGroundWeaponTitleY = 520;
constexpr int kAircraftWeaponSlots = 10;

std::u16string AircraftName(int id) {
    const Aircraft_s& a = AircraftAt(id);
    return EngWidenField(a.name, sizeof a.name);
}

// Counts char16_t units, not pixels, and adds no dots: a name of 30 loses its last 5.
// FitPanelColumn is the one that measures in the current font.
std::u16string Cut25(std::u16string s) {
    if (s.size() > 25) s.resize(25);
    return s;
}

class Sheet_c {
  public:
    explicit Sheet_c(int lh) : lh_(lh) {}
    int Line(int n) const { return kLineTop + n * lh_; }

    void Label(int x, int n, const char16_t* label) const { EngAddFixedText(x, Line(n), u"%s", label); }
    void Value(int x, int n, int v) const { EngAddFixedText(x, Line(n), u"%d", v); }
    void Date(int x, int n, ShownDate_s d) const {
        EngAddFixedText(x, Line(n), u"%s %d", MonthName(d.month), d.year);
    }
    // "Upgrade to:" style pair: the type's name, and below it its first month.
    void UpgradeLines(int n, const char16_t* label, const std::u16string& name, int year, int month) const {
        EngAddFixedText(500, Line(n), u"%s %s", label, Cut25(name));
        const FirstMonth_s first = ResolveFirstMonth(year, month);
        EngAddFixedText(500, Line(n + 1), u"in %s %d", MonthName(first.month), first.year);
    }
    // The right-hand column both kinds share: dates, costs and limits.
    template <class T> void Common(const T& t, int lastYear, int lastMonth) const {
        Label(800, 17, u"First Date:");
        const FirstMonth_s first = ResolveFirstMonth(t.year, t.month);
        Date(870, 17, {first.month, first.year});
        Label(800, 18, u"Last Date:");
        // The last date comes in as arguments because the two records name its year differently,
        // lastYear for an aircraft and last for an element. The fields read through t must keep
        // the same names in both records.
        Date(870, 18, ShownLastDate(lastYear, lastMonth));
        Label(800, 20, u"Build Cost:");
        Value(900, 20, t.buildCost);
        Label(800, 21, u"Build Limit:");
        EngAddFixedText(900, Line(21), u"%s", BuildLimitText(t.startLimit, t.buildLimit));
        Label(800, 22, u"Expansion Rate:");
        Value(900, 22, t.expRate);
    }

  private:
    int lh_;
};

// A column of labelled numbers of a sheet: label at labelX, value at valueX
// on line n.
struct Field_s {
    int n;
    const char16_t* label;
    int value;
};
// The rows carry their own line numbers and may leave gaps, which the sheets use for spacing or
// for lines drawn apart.
template <size_t N> void FieldRows(const Sheet_c& s, const Field_s (&rows)[N], int labelX, int valueX) {
    for (const Field_s& f : rows) {
        s.Label(labelX, f.n, f.label);
        s.Value(valueX, f.n, f.value);
    }
}

// Either picture is skipped when its number is 0 or less. The photo keeps its own size, read from
// gImage, so it must be loaded before the call: one of 300 by 200 at line height 14 spans x 640 to
// 940 and y 23 to 223.
void PhotoAndCounter(int photo, int counterId, int counterX, int lh) {
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        EngAddImageElement(photo, 640, lh + 9, 640 + im.width, lh + 9 + im.height);
    }
    if (counterId > 0) EngAddImageElementById(counterId, counterX, 7 * lh + 109, 0, 0);
}

// Indexes gAircraft directly, so the id must have passed the build function's range check. The
// name is drawn twice, once above the factory list and once as the title of the sheet.
void AircraftSheet(int id, const Sheet_c& s, int lh) {
    const Aircraft_s& a = gAircraft[id];
    const std::u16string name = AircraftName(id);
    EngSelectFont(1, true);
    EngAddFixedText(51, 15, u"%s", name);
    EngAddFixedText(500, s.Line(8), u"%s", name);
    // When the loader gives no counter, 0 is passed on instead of the bare id base, which
    // PhotoAndCounter would take for an image to draw.
    const int counter = LoadAircraftCounterImage(id);
    PhotoAndCounter(LoadAircraftPhoto(id), counter > 0 ? kAircraftCounterIdBase + counter : 0, 800, lh);
    EngSelectFont(2, true);
    // This is the record's own upgrade field, which can hold 0, the type itself or an id outside
    // the table; in those cases the pair is left out.
    if (a.upgrade > 0 && a.upgrade != id && IsAircraftId(a.upgrade)) {
        const Aircraft_s& u = gAircraft[a.upgrade];
        s.UpgradeLines(10, u"Upgrade to:", AircraftName(a.upgrade), u.year, u.month);
    }
    // The equipment rules are asked separately because their answer need not equal the field
    // above. The upgrade paths at the bottom of the screen follow this answer, not the field.
    if (const int f = GetAircraftUpgrade(id); f > 0 && f != id) {
        const Aircraft_s& u = gAircraft[f];
        s.UpgradeLines(12, u"Factory Upgrade to:", AircraftName(f), u.year, u.month);
    }
    s.Label(800, 10, u"Type:");
    EngAddFixedText(850, s.Line(10), u"%s", EngWiden(AircraftClassName(a.type)));
    s.Label(800, 11, u"Nation:");
    EngAddFixedText(850, s.Line(11), u"%s", EngWiden(NationName(a.nat)));
    const Field_s right[] = {
        {13, u"Armor:", a.armor}, {14, u"Durability:", a.durab}, {15, u"Maneuver:", a.mvr}};
    FieldRows(s, right, 800, 870);
    // The radius is a whole-number division by 30, so ranges of 1500 and 1520 both show 50.
    const Field_s left[] = {{15, u"Crew:", a.crew},
                            {17, u"Max Altitude:", a.maxAlt},
                            {18, u"Climb Rate:", a.climb},
                            {20, u"Max Load:", a.maxLoad},
                            {21, u"Radius:", a.range / kPanelRangePerRadius},
                            {22, u"Reliability:", a.relib}};
    FieldRows(s, left, 500, 590);
    s.Label(500, 16, u"Speed:");
    EngAddFixedText(590, s.Line(16), u"%d / %d", int(a.maxSpeed), int(a.cruSpeed));
    s.Common(a, a.lastYear, a.lastMonth);

    EngSelectFont(1, true);
    EngAddFixedText(510, s.Line(25), u"QTY");
    EngAddFixedText(560, s.Line(25), u"DEVICE NAME");
    EngAddFixedText(750, s.Line(25), u"FACE");
    EngSelectFont(2, true);
    int n = 27;
    for (int w = 0; w < kAircraftWeaponSlots && w < kEquipWeaponSlots; ++w) {
        if (a.wpnNum[w] <= 0) continue;
        const Device_s& d = DeviceAt(a.wpn[w]);
        EngAddFixedText(510, s.Line(n), u"%d", int(a.wpnNum[w]));
        EngAddFixedText(560, s.Line(n), u"%s", Cut25(EngWidenField(d.name, sizeof d.name)));
        EngAddFixedText(750, s.Line(n), u"%s", EngWiden(WeaponFacingName(a.wpnFace[w])));
        ++n;
    }
}

// Shares the line grid of the aircraft sheet, including both upgrade pairs and the common column,
// and likewise needs an id already checked against its table.
void ElementSheet(int id, const Sheet_c& s, int lh) {
    const GroundElem_s& e = gGroundElems[id];
    const std::u16string name = PanelElementName(id);
    EngSelectFont(1, true);
    EngAddFixedText(51, 15, u"%s", name);
    EngAddFixedText(500, s.Line(8) - 2, u"%s", Cut25(name));
    const int counter = LoadElementCounterImage(id);
    PhotoAndCounter(LoadElementPhoto(id), counter > 0 ? kElementCounterIdBase + counter : 0, 805, lh);
    EngSelectFont(2, true);
    if (e.upgrade > 0 && e.upgrade != id && IsGroundElemId(e.upgrade)) {
        const GroundElem_s& u = gGroundElems[e.upgrade];
        s.UpgradeLines(10, u"Upgrade to:", PanelElementName(e.upgrade), u.year, u.month);
    }
    if (const int f = GetElementUpgrade(id); f > 0 && f != id) {
        const GroundElem_s& u = gGroundElems[f];
        s.UpgradeLines(12, u"Factory Upgrade to:", PanelElementName(f), u.year, u.month);
    }
    s.Label(800, 10, u"Type:");
    EngAddFixedText(850, s.Line(10), u"%s", EngWiden(ElemTypeName(e.type)));
    s.Label(800, 11, u"Nation:");
    EngAddFixedText(850, s.Line(11), u"%s", EngWiden(NationName(e.nat)));
    const Field_s right[] = {
        {13, u"Front Armor:", e.armor}, {14, u"Side Armor:", e.sideArmor}, {15, u"Top Armor:", e.topArmor}};
    FieldRows(s, right, 800, 880);
    const Field_s near[] = {{15, u"Men:", e.men}, {16, u"Speed:", e.speed}, {17, u"Size:", e.size}};
    FieldRows(s, near, 500, 550);
    const Field_s far[] = {{19, u"Load Cost:", e.loadCost},
                           {20, u"Fuel Use:", e.fuelUse},
                           {21, u"Ammo Use:", e.supplyUse},
                           {22, u"Reliability:", e.relib}};
    FieldRows(s, far, 500, 580);
    s.Common(e, e.last, e.lastMonth);

    // The title's height is fixed in pixels and does not move with the line height, unlike the
    // aircraft sheet's weapon rows, which stand on grid lines.
    DrawElementWeaponTable(e, {{500, 755, 830, 880, 930}, {500, 530, 765, 840, 890, 940}},
                           kGroundWeaponTitleY, lh);
}

void FactoryList(int kind, int lh) {
    // The filter is corrected in a local copy, so drawing this list leaves gUiProdNation as the
    // player set it.
    const int filter = NormaliseProdNation(gGameState.playerSide, gUiProdNation);
    // The first row's y and the top given to EngSetListArea below are the same 5 * lh; change them
    // together.
    int y = 5 * lh;
    for (const FactoryRow_s& r : ListCityFactoryRows(kind, filter)) {
        const City_s& c = gCities.city[r.location];
        // Location numbers must stay below 9900, or the row ids would run into those of the
        // aircraft buttons at 10000. Two matching slots of one location give two rows with the
        // same id, and both lead to that location.
        const int id = kCityProdIdRowBase + r.location;
        EngAddScrollingTextButton(id, OnCityProductionRow, 51, y, u"%s",
                                  EngWidenField(c.name, sizeof c.name));
        // An off-map city keeps its button but gets neither link colour nor tip; outside the
        // editor a click on it just brings up a message.
        if (c.x > 0) {
            EngSetListTextColour(kPanelLinkColour);
            EngSetToolTip(id, u"Find this city on the map");
        }
        EngAddText(251, y, u"%d", r.size);
        EngAddText(316, y, u"%d", r.damage);
        if (c.x < 1) EngAddText(356, y, u"off-map");
        y += lh;
    }
    EngSetListArea(kEngBarVertical, kListLeft, 5 * lh, kListRight, kListBottom, 0);
}

// One row of the paths: the marked name (a link when id is non-zero) and the
// side's capacity (damaged) of the type's kind.
void PathRow(int y, int id, EngElementClickFn fn, const char16_t* mark, const std::u16string& name,
             int kind) {
    if (id != 0) {
        EngAddFixedTextButton(id, fn, 61, y, u"%s%s", mark, name);
        EngSetListTextColour(kPanelLinkColour);
    } else {
        EngAddFixedText(61, y, u"%s%s", mark, name);
    }
    int capacity = 0, damaged = 0;
    // This counts the whole side and ignores the nation filter, so the figure can be larger than
    // the sum of the rows in the factory list.
    CountSideFactories(kind, &capacity, &damaged);
    EngAddFixedText(251, y, u"%d (%d)", capacity, damaged);
}

void UpgradePaths(bool aircraft, int id, const Sheet_c& s) {
    EngSelectFont(1, true);
    EngAddFixedText(21, s.Line(25), u"UPGRADE PATHS");
    EngSelectFont(5, true);
    EngAddFixedText(231, s.Line(26), u"#FACTORIES");
    EngSelectFont(2, true);
    const UpgradePaths_s p = aircraft ? ListAircraftUpgradePaths(id) : ListElementUpgradePaths(id);
    // Turns a type number into both a button id and a factory kind. Type 42 becomes button 10042
    // and kind -42 for an aircraft, button 20042 and kind 42 for an element; an id of 0 makes the
    // row plain text.
    const auto row = [&](int n, int type, bool link) {
        if (aircraft)
            PathRow(s.Line(n), link ? kCityProdIdAircraftBase + type : 0, OnShowUpgradeAircraft,
                    AircraftAvailabilityMark(type), AircraftName(type), -type);
        else
            PathRow(s.Line(n), link ? kCityProdIdElementBase + type : 0, OnShowUpgradeElement,
                    ElementAvailabilityMark(type), PanelElementName(type), type);
    };
    int n = 28;
    if (!p.from.empty()) EngAddFixedText(11, s.Line(n), u"From:");
    for (int t : p.from)
        row(n++, t, true);
    ++n;
    row(n, id, false);
    if (p.to > 0) {
        n += 2;
        EngAddFixedText(21, s.Line(n), u"To:");
        row(n, p.to, true);
    }
}

void ReturnToMap() {
    CloseInfoScreens();
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

} // namespace

void BuildCityProductionScreen(int window) {
    EngSelectFont(2, true);
    // Must be measured while font 2 is selected, since the line positions of the whole screen
    // derive from it, including those of titles drawn in fonts 1 and 5.
    const int lh = EngTextHeight(nullptr) + 1;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    gActiveScreenId = kScreenCityProduction;
    AddInfoScreenExitButton(kCityProdIdExit, OnExitCityProduction, u"Exit City Production List.");
    EngSelectFont(5, true);
    EngAddFixedText(221, 55, u"CAPACITY");
    EngAddFixedText(301, 55, u"DAMAGE");
    EngSelectFont(2, true);

    const Sheet_c sheet(lh);
    // An element choice wins when both globals are set, so whoever selects an aircraft has to
    // clear the element type.
    const bool aircraft = gUiSelectedElementType < 1;
    const int id = aircraft ? gUiSelectedAircraftType : gUiSelectedElementType;
    // A type outside its table (a stale choice) shows the empty screen.
    if (aircraft ? id < 1 || !IsAircraftId(id) : !IsGroundElemId(id)) return;
    if (aircraft)
        AircraftSheet(id, sheet, lh);
    else
        ElementSheet(id, sheet, lh);
    EngSelectFont(2, true);
    FactoryList(aircraft ? -id : id, lh);
    UpgradePaths(aircraft, id, sheet);
}

// The frames share their outer edges, so the smaller ones show as dividing lines at x 470, at y
// 510 and, on the right, at y 205.
void PaintCityProductionScreen(int) {
    const int w = gUiLayoutWidth, h = gUiLayoutHeight;
    DrawLayoutFrame(11, 11, w - 11, h - 11);
    DrawLayoutFrame(470, 11, w - 11, h - 11);
    DrawLayoutFrame(11, 510, w - 11, h - 11);
    DrawLayoutFrame(470, 510, w - 11, h - 11);
    DrawLayoutFrame(470, 11, w - 11, 205);
}

void OnExitCityProduction(int) {
    EngGuiCloseScreen(&gGuiData, kScreenCityProduction);
    if (gReturnScreenId == kScreenChangeAircraft) {
        // The command bar and the map are opened for one redraw and closed again before the
        // aircraft change screen opens. The redraw has to stand between opening and closing to
        // take them in.
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRedrawAll(1, true);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        OpenScreenCentred(kScreenChangeAircraft);
    } else if (IsScreenBuilt(kScreenProduction)) {
        OpenScreenCentred(kScreenProduction);
    } else {
        // Without the production screen the way back is the map.
        ReturnToMap();
    }
    // Set last, because the choice above still needs the old value to know where the player came
    // from.
    gReturnScreenId = kScreenCityProduction;
}

void OnCityProductionRow(int id) {
    const int location = id - kCityProdIdRowBase;
    if (!IsLiveLocation(location)) return;
    const City_s& c = gCities.city[location];
    if (gEditorMode) {
        // Without an editor hook the click ends in a message and this screen stays open, since
        // nothing has been closed yet.
        if (gOpenEditorRecordHook == nullptr) return CommandNotBuiltYet(u"Location editor");
        EngGuiCloseScreen(&gGuiData, kScreenCityProduction);
        gUiInfoScreenUp = 0;
        gUiSelectedCity = location;
        gReturnScreenId = kScreenCityProduction;
        gOpenEditorRecordHook(kTabLocations, location);
        return;
    }
    // Tested after the editor's branch, so the editor can open off-map locations too. Outside it
    // such a click leaves the selection and the screen as they are.
    if (c.x < 1) {
        ShowTimedMessage(u"Off map city");
        return;
    }
    gUiSelectedCity = location;
    gUiSelHexX = c.x;
    gUiSelHexY = c.y;
    CenterMapOnHex(c.x, c.y);
    EngGuiCloseScreen(&gGuiData, kScreenCityProduction);
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void OnShowUpgradeAircraft(int id) {
    // Has to be cleared, or the build would go on showing the element and ignore the aircraft
    // chosen here.
    gUiSelectedElementType = 0;
    gUiSelectedAircraftType = id - kCityProdIdAircraftBase;
    EngRefreshWindow(kScreenCityProduction, true);
}

void OnShowUpgradeElement(int id) {
    gUiSelectedElementType = id - kCityProdIdElementBase;
    gUiSelectedAircraftType = 0;
    EngRefreshWindow(kScreenCityProduction, true);
}

// Registers the build and paint functions only; the click handlers are attached to the buttons by
// the build itself.
void InstallCityProductionScreen() {
    InstallScreenCallbacks(kScreenCityProduction, BuildCityProductionScreen, PaintCityProductionScreen);
}
