/*
 * Builds the production window, paints its frames, answers its clicks and registers build and
 * paint with the screen registry. A build normalises the nation filter once, counts the tallies
 * for it, places the fixed parts (toggles, nation links, side totals, column titles) and then
 * turns the listed rows into cells of the scrolling list. The toggle and nation handlers only
 * store a choice in a gUi global and ask for a refresh; the next build reads it. An element id is
 * a base plus a nation or type number, and the click handler subtracts the base to get that number
 * back. The selected font is shared state, so each section selects its own before adding text.
 */
#include "panels/production/production_screen.h"

#include <algorithm>
#include <cstring>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "ground/battle/combat_class_table.h"
#include "panels/panel_common.h"
#include "panels/production/production_counts.h"
#include "panels/production/production_levels.h"
#include "panels/production/production_rows.h"
#include "panels/screens/info_screen_exit.h"
#include "panels/unit/unit_detail_panel.h"
#include "report/equipment/equipment_report_link.h"
#include "report/units/units_tab_screen.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/production_ui_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"

namespace {

constexpr int kProductionRowFont = 2, kProductionTitleFont = 1, kHeadingFont = 5;

// Each base opens a range of ids, so the ranges must not overlap. Element type 7 has its name link
// at 107 and its units link at 50007, aircraft type 7 its name link at 10007. kIdHiwiUnits equals
// kIdElemUnits + 4097, so it stays distinct only while no element type has the id 4097.
enum : int {
    kIdProductionExit = 2,
    kIdNationBase = 50,
    kIdAllAreas = 69,
    kIdCaptured = 70,
    kIdFilterToggle = 71,
    kIdTypesToggle = 72,
    kIdPoolToggle = 73,
    kIdElemName = 100,
    kIdAircraftName = 10000,
    kIdElemUnits = 50000,
    kIdHiwiUnits = 54097,
    kIdAircraftGroups = 60000,
};

// Columns of the list.
constexpr int kXNation = 21, kXName = 56, kXCapacity = 271, kXDamaged = 336, kXPool = 406, kXBuilt = 476,
              kXUnits = 546, kXHeading = 51, kXHeadingPool = 400;

// The text goes in through "%s" so that a percent sign in it, as in a level's "75%", is not read
// as a format.
void ProductionLink(int id, EngElementClickFn fn, int x, int y, const std::u16string& text) {
    EngAddScrollingTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(kPanelLinkColour);
}

// The toggles hang from the bottom of the layout. The filter and pool labels name the current
// state, while the types label names what a click will do: "Hide Types" stands there while types
// are shown.
void AddToggles() {
    const int h = gUiLayoutHeight;
    EngAddFixedTextButton(kIdFilterToggle, OnToggleProductionFilter, 720, h - 60, u"%s",
                          gUiProdFilter ? u"Production Filter ON" : u"Production Filter OFF");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdFilterToggle,
                  u"Toggle Production filter between all armaments and armaments currently in "
                  u"production");
    EngAddFixedTextButton(kIdTypesToggle, OnToggleShowTypes, 720, h - 40, u"%s",
                          gUiShowTypes ? u"Hide Types" : u"Show Types");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdTypesToggle, u"%s",
                  gUiShowTypes ? u"Hide airacrft and ground element types info"
                               : u"Show airacrft and ground element type info");
    // A mode that is neither active nor transit reads as all pools.
    const char16_t* pools = gUiPoolMode == kPoolModeActive    ? u"Active Pools"
                            : gUiPoolMode == kPoolModeTransit ? u"Transit Pools"
                                                              : u"All Pools";
    EngAddFixedTextButton(kIdPoolToggle, OnCyclePoolMode, 720, h - 20, u"%s", pools);
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdPoolToggle, u"Show/hide transit pools");
}

// Rows start at y 61 and step by 20, while "Captured" is fixed at 261. That leaves room for ten
// nations, the tenth at 241; an eleventh would land on the "Captured" link.
void AddNationRows(int side) {
    int y = 61;
    for (const int n : ProductionScreenNations(side)) {
        const std::u16string name = EngWiden(NationName(n));
        EngAddFixedTextButton(kIdNationBase + n, OnSelectProductionNation, 750, y, u"%s", name);
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(kIdNationBase + n, u"Show Production for %s", name);
        EngAddFixedText(850, y, u"%s", ProductionUsageText(n));
        y += 20;
    }
    EngAddFixedTextButton(kIdCaptured, OnSelectProductionNation, 750, 261, u"Captured");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdCaptured, u"Show Production for Captured Areas");
    EngAddFixedTextButton(kIdAllAreas, OnSelectProductionNation, 750, 281, u"All Areas");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdAllAreas, u"Show Production for All Areas");
}

// Each pair shows the amount held and, in brackets, the amount needed. Stores are printed as
// tallied; only the stocks in units go through tons.
void AddSidePanel(int side, const ProductionSums_s& s) {
    const GameState_s& gs = gGameState;
    // A negative sum counts as 0 and the division drops the remainder: 5999 pounds show as 2 tons.
    auto tons = [](int64_t pounds) { return int64_t(std::max<int64_t>(pounds, 0) / 2000); };
    auto line = [](int y, const char16_t* label) { EngAddFixedText(720, y, u"%s", label); };
    auto pair = [&](int y, const char16_t* label, int64_t a, int64_t b) {
        line(y, label);
        EngAddFixedText(890, y, u"%d (%d)", a, b);
    };
    auto one = [&](int y, const char16_t* label, int64_t a) {
        line(y, label);
        EngAddFixedText(890, y, u"%d", a);
    };
    one(331, u"Manpower Cities/Towns:", s.manpower);
    pair(371, u"Fuel Stores:", s.fuelStore, s.fuelReq);
    pair(391, u"Oil Stores:", s.oilStore, s.oilReq);
    pair(411, u"Supply Stores:", s.supplyStore, s.supplyReq);
    pair(431, u"Resource Stores:", s.resourceStore, s.resourceReq);
    pair(471, u"Supplies in Units:", tons(s.sup), tons(s.sNeed));
    pair(491, u"Ammo in Units:", tons(s.ammo), tons(s.aNeed));
    pair(511, u"Fuel in Units:", tons(s.fuel), tons(s.fNeed));
    one(531, u"Supply Dumps in HQs:", s.supplyDumps);
    one(551, u"Fuel Dumps in HQs:", s.fuelDumps);
    pair(591, u"Vehicles in Units:", s.trucks, s.vNeed);
    // vehicleNeed and vehicleFuel are indexed by side, so any side but these two shows 0 and never
    // reaches the arrays.
    const bool known = side == kSideAxis || side == kSideSoviet;
    pair(611, u"Vehicles in Pool:", known ? AddPoolVehicles(side, 0) : 0, known ? gs.vehicleNeed[side] : 0);
    one(631, u"Vehicles in Repair:", known ? AddDamagedVehicles(side, 0, -1) : 0);
    // A pool driven below zero is shown as 0; the stored value is left alone.
    one(671, u"Fuel Pool:", known ? std::max(0, gs.vehicleFuel[side]) : 0);
}

bool SoftClassElement(int e) {
    return IsSoftElementClass(GetElementClass(e));
}

// The pool cell: typed in while the editor runs, except for transit pools.
void PoolCell(const ProductionRow_s& r, int y, int filter) {
    const bool editable = gEditorMode && gUiPoolMode != kPoolModeTransit;
    // fn stays null for a row kind whose pool may not be typed in, and the test at the end then
    // falls back to plain text even while the editor runs.
    int id = 0;
    EngElementClickFn fn = nullptr;
    int shown = r.pool;
    switch (r.kind) {
    case ProductionRowKind_e::Air:
        id = kProdIdAircraftPool + r.type, fn = OnEditPoolNumber;
        break;
    case ProductionRowKind_e::Ground:
    case ProductionRowKind_e::Captured:
        id = kProdIdElemPool + r.type, fn = OnEditPoolNumber2;
        break;
    case ProductionRowKind_e::Special: {
        const int code = GroundElemAt(r.type).type;
        // A special type's pool becomes a link only for these three codes and only with the filter
        // below kProdAllAreas; otherwise the number is plain.
        if (filter < kProdAllAreas &&
            (code == kElemCodeArtilleryFactory || code == kElemCodeManpower || code == kElemCodeVehicle))
            id = kProdIdElemPool + r.type, fn = OnEditPoolNumber2;
        break;
    }
    case ProductionRowKind_e::Hiwi:
        id = kProdIdHiwiPool, fn = OnEditPoolNumber2;
        // While it can be edited, the cell shows the stored hiwiReturned instead of the tallied
        // pool in the row.
        if (editable) shown = gGameState.hiwiReturned;
        break;
    default:
        break;
    }
    if (editable && fn != nullptr)
        ProductionLink(id, fn, kXPool, y, EngFormat(u"%d", shown));
    else
        EngAddText(kXPool, y, u"%d", shown);
}

// A type's units number is a link when above 0; the Hiwi row's always is.
void UnitsCell(int id, int units, int y, const std::u16string& tip, bool alwaysLink = false) {
    // The id matters only for a link: a count of 0 is added as plain text without id or tooltip,
    // unless alwaysLink is set.
    if (units > 0 || alwaysLink) {
        ProductionLink(id, OpenReportForEquipment, kXUnits, y, EngFormat(u"%d", units));
        EngSetToolTip(id, u"%s", tip);
    } else {
        EngAddText(kXUnits, y, u"%d", units);
    }
}

void AddRow(const ProductionRow_s& r, int lh, int filter) {
    const int y = r.line * lh;
    using K = ProductionRowKind_e;
    switch (r.kind) {
    case K::Heading:
        // The row font must be selected again before returning, because the other cases add their
        // text without choosing a font.
        EngSelectFont(kHeadingFont, true);
        EngAddText(kXHeading, y, u"%s", r.text);
        // In a heading, type is a flag and not an id: 1 asks for the pool mode's word over the
        // pool column. With all pools shown there is no word to add.
        if (r.type == 1 && gUiPoolMode != kPoolModeAll)
            EngAddText(kXHeadingPool, y, u"%s", gUiPoolMode == kPoolModeActive ? u"ACTIVE" : u"TRANSIT");
        EngSelectFont(kProductionRowFont, true);
        return;
    case K::TypeHeading:
        EngAddText(kXName, y, u"%s", r.text);
        return;
    case K::Level: {
        const int id = ProductionLevelId(r.type);
        EngAddText(kXNation, y, u"-");
        EngAddText(kXName, y, u"%s", r.text);
        // The percentage, carried in pool, is shown in the BUILT column, and this row fills none
        // of the other number columns.
        ProductionLink(id, OnEditProductionLevel, kXBuilt, y, EngFormat(u"%d%%", r.pool));
        const bool construction = r.type == kUnitConstructionLevel || r.type == kCityConstructionLevel;
        EngSetToolTip(id, u"%s",
                      construction ? u"Set construction level (0-100)" : u"Set production level (25-100)");
        return;
    }
    case K::Hiwi:
        EngAddText(kXNation, y, u"%s", r.nation);
        EngAddText(kXName, y, u"%s", r.text);
        // These two cells are fixed text; the row's capacity and damaged fields are not read here.
        EngAddText(kXCapacity, y, u"A");
        EngAddText(kXDamaged, y, u"-");
        PoolCell(r, y, filter);
        EngAddText(kXBuilt, y, u"%d", r.built);
        UnitsCell(kIdHiwiUnits, r.units, y, u"List units with Hiwi", true);
        return;
    case K::Air: {
        const Aircraft_s& a = AircraftAt(r.type);
        // The plain name is for the tooltips; r.text may carry a mark such as "**" or "#-", which
        // would otherwise appear inside the sentence.
        const std::u16string plain = EngWidenField(a.name, sizeof a.name);
        EngAddText(kXNation, y, u"%s", r.nation);
        ProductionLink(kIdAircraftName + r.type, OnListTypeFactories, kXName, y, r.text);
        EngSetToolTip(kIdAircraftName + r.type, u"List %s Factories.", plain);
        EngAddText(kXCapacity, y, u"%d", r.capacity);
        EngAddText(kXDamaged, y, u"%d", r.damaged);
        PoolCell(r, y, filter);
        EngAddText(kXBuilt, y, u"%d", r.built);
        UnitsCell(kIdAircraftGroups + r.type, r.units, y,
                  EngFormat(u"List air groups with %s (Commander Report)", plain));
        return;
    }
    case K::Ground:
    case K::Special:
    case K::Captured: {
        const GroundElem_s& e = GroundElemAt(r.type);
        const std::u16string plain = EngWidenField(e.name, sizeof e.name);
        EngAddText(kXNation, y, u"%s", r.nation);
        ProductionLink(kIdElemName + r.type, OnListTypeFactories, kXName, y, r.text);
        // A captured type leaves the capacity and damaged columns blank and gets no factory
        // tooltip, though its name is still a link.
        if (r.kind != K::Captured) {
            // Without capacity the name gets no tooltip, and the capacity cell tells soft classes
            // ("A") from the others ("-").
            if (r.capacity > 0) {
                EngSetToolTip(kIdElemName + r.type, u"List %s Factories.", plain);
                EngAddText(kXCapacity, y, u"%d", r.capacity);
                EngAddText(kXDamaged, y, u"%d", r.damaged);
            } else {
                EngAddText(kXCapacity, y, u"%s", SoftClassElement(r.type) ? u"A" : u"-");
                EngAddText(kXDamaged, y, u"-");
            }
        }
        PoolCell(r, y, filter);
        EngAddText(kXBuilt, y, u"%d", r.built);
        UnitsCell(kIdElemUnits + r.type, r.units, y,
                  EngFormat(u"List units with %s (Commander Report)", plain));
        return;
    }
    }
}

} // namespace

void RefreshProductionScreen() {
    EngRefreshWindow(kScreenProduction, true);
}

void BuildProductionScreen(int window) {
    GameState_s& gs = gGameState;
    // The line height is measured with the row font, plus one unit of spacing. Using another font
    // here would put every row at the wrong height.
    const int lh = EngTextHeight(nullptr, EngSelectFont(kProductionRowFont, false)) + 1;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    gActiveScreenId = kScreenProduction;
    gUiTipText2.clear();
    // Every build empties the unit selection held in the game state, so a mere toggle click on
    // this screen does too.
    gs.selection = UnitList_s{};
    EngShowWindowDefault(kTooltipWindow);
    // The same normalised filter feeds the title, the tallies and the rows, which keeps them in
    // agreement.
    const int side = gs.playerSide, filter = NormaliseProductionNation();

    AddInfoScreenExitButton(kIdProductionExit, OnExitProduction, u"Exit Production.");
    EngSelectFont(kProductionRowFont, true);
    AddToggles();
    AddNationRows(side);

    EngSelectFont(kProductionTitleFont, true);
    EngAddFixedText(40, 15, u"PRODUCTION");
    if (filter == kProdAllAreas) {
        EngAddFixedText(750, 15, u"All Areas");
    } else if (filter == kProdCaptured) {
        EngAddFixedText(750, 15, u"Captured Areas");
    } else {
        EngAddFixedText(750, 15, u"%s", EngWiden(NationName(filter)));
        // Only a single nation has a chip; its image id is the base plus the nation number.
        EngAddImagePartById(kPanelChipImageBase + filter, 700, 15, 0xFFFFFFFFu);
    }

    // The rows further down are listed from these tallies, so both calls must get the same filter
    // and the same production flag.
    const ProductionTallies_s t = CountProductionTallies(filter, gUiProdFilter != 0);
    EngSelectFont(kProductionRowFont, true);
    AddSidePanel(side, t.sums);

    EngSelectFont(kHeadingFont, true);
    EngAddFixedText(246, 15, u"CAPACITY");
    EngAddFixedText(321, 15, u"DAMAGED");
    EngAddFixedText(400, 15, u"%s",
                    gUiPoolMode == kPoolModeActive    ? u"POOL(A)"
                    : gUiPoolMode == kPoolModeTransit ? u"POOL(T)"
                                                      : u"POOL");
    EngAddFixedText(463, 15, u"BUILT");
    EngAddFixedText(533, 15, u"UNITS");

    // The column titles left the heading font selected, and AddRow expects the row font on entry.
    EngSelectFont(kProductionRowFont, true);
    for (const ProductionRow_s& r : ListProductionRows(t, filter, gUiProdFilter != 0))
        AddRow(r, lh, filter);
    // The scrolling area begins at y 60, below the fixed column titles at 15, and ends 20 above
    // the bottom of the layout.
    EngSetListArea(kEngBarVertical, 20, 60, 640, gUiLayoutHeight - 20, 0);
}

void PaintProductionScreen(int) {
    const int w = gUiLayoutWidth, h = gUiLayoutHeight;
    DrawLayoutFrame(11, 11, w - 11, h - 11);
    DrawLayoutFrame(11, 11, 672, h - 11);
    DrawLayoutFrame(11, 11, 670, 33);
    // All of these frames reach down to the same bottom edge. Drawn from the top down, each covers
    // the lower part of the one before, so what remains visible are bands such as 315 to 366 and
    // 366 to 466.
    for (const int top : {315, 366, 466, 586, 706})
        DrawLayoutFrame(690, top, w - 11, h - 11);
}

void OnExitProduction(int) {
    EngGuiCloseScreen(&gGuiData, kScreenProduction);
    // gReturnScreenId still names the screen that led here, so it has to be tested before the last
    // line overwrites it.
    if (gReturnScreenId == kScreenChangeAircraft) {
        // The map and the command bar are opened just for one redraw and closed again in reverse
        // order before the change aircraft screen opens.
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRedrawAll(1, true);
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
        OpenScreenCentred(kScreenChangeAircraft);
    } else {
        OnInfoScreenExit();
    }
    gReturnScreenId = kScreenProduction;
}

// The fixed links share this handler: All Areas (69) stores 19 and Captured (70) stores 20. The
// value is not checked here; the build normalises it.
void OnSelectProductionNation(int id) {
    gUiProdNation = id - kIdNationBase;
    RefreshProductionScreen();
}

void OnToggleProductionFilter(int) {
    // This flips only between 0 and 1, so the flag must hold nothing else: a 2 would become 255.
    gUiProdFilter = uint8_t(1 - gUiProdFilter);
    RefreshProductionScreen();
}

void OnToggleShowTypes(int) {
    gUiShowTypes = gUiShowTypes ? 0 : 1;
    RefreshProductionScreen();
}

void OnCyclePoolMode(int) {
    // The modes run 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
    gUiPoolMode = uint8_t((gUiPoolMode + 1) % 3);
    RefreshProductionScreen();
}

void OnListTypeFactories(int id) {
    // Leaves before any selection is stored, so nothing changes when the city screen cannot open.
    if (!IsScreenBuilt(kScreenCityProduction)) return CommandNotBuiltYet(u"City production screen");
    // Both name ranges arrive here. Id 107 gives element type 7. Id 10007 first gives 9907, which
    // is above 9000, so the element type is cleared and the aircraft type becomes 7. Element type
    // ids must therefore not exceed 9000. For an element the previously selected aircraft type is
    // kept, so a nonzero element type is what marks the choice.
    gUiSelectedElementType = id - kIdElemName;
    if (gUiSelectedElementType > 9000) {
        gUiSelectedElementType = 0;
        gUiSelectedAircraftType = id - kIdAircraftName;
    }
    gUiInfoScreenUp = 1;
    EngRedrawAll(1, true);
    EngGuiCloseScreen(&gGuiData, kScreenProduction);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenScreenCentred(kScreenCityProduction);
}

void InstallProductionScreen() {
    InstallScreenCallbacks(kScreenProduction, BuildProductionScreen, PaintProductionScreen);
    // Two choices do not outlive their event: the gameLoaded hook returns the pool mode to all
    // pools, and the logisticsPhase hook sets the nation to 0, which the next build normalises.
    gProductionUiHooks.gameLoaded = [] { gUiPoolMode = kPoolModeAll; };
    gProductionUiHooks.logisticsPhase = [] { gUiProdNation = 0; };
}
