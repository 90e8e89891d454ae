/*
 * Offers support formation types for the selected unit or location and attaches the one clicked.
 * ListSupportRows filters the types by nation, target, date and availability, and the builder
 * turns each result into a row with a name link and a TOE link. The build-new toggle and the count
 * live in globals that the click handlers change and OnSupportTypePicked reads. That handler then
 * calls BuildSupportUnit once per wanted unit and closes the panel when the target can hold no
 * more.
 */
#include "panels/hq/support_units_panel.h"

#include <cstring>
#include <string>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/builds/unit_builds.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_commands.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/calendar.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// The ids are spaced so that a formation type can be added to a base: type 12 gives 112 for its
// name and 50012 for its TOE link.
constexpr int kIdSupportExit = 2, kIdSupportRowBase = 100, kIdSupportToeBase = 50000,
              kIdSupportToggle = 60000, kIdCount = 60001;
constexpr int kToggleImageBase = 49070;
constexpr int kMaxBuildCount = 10;

bool IsLocationRef(int target) {
    return target >= kUnitRefLocation;
}

bool IsTargetUnit(int target) {
    return target > 0 && target < kUnitRefLocation && IsUnitId(target);
}

std::string TypeFullName(const ObType_s& ob) {
    return std::string(ob.name, strnlen(ob.name, sizeof ob.name)) + " " +
           std::string(ob.suffix, strnlen(ob.suffix, sizeof ob.suffix));
}

// A non-HQ unit already holds as many support units as its stacking weight.
bool IsUnitFull(int target) {
    if (!IsTargetUnit(target) || gUnits[target].hq > 0) return false;
    // With a stacking weight of 3, the third support unit makes the unit full. HQs and locations
    // have left above and so never count as full.
    return CountHqSupportUnits(target, true) >= GetUnitStackWeight(target, true, true);
}

// Side 2 may form new units for an HQ, and for anything from the city panel.
bool MayBuildNew(int target, bool cityPanelOpen) {
    if (gGameState.playerSide != kSideSoviet) return false;
    if (cityPanelOpen) return true;
    // Callers pass 0 for a location, so without the city panel a location cannot form new units.
    return IsTargetUnit(target) && gUnits[target].hq > 0;
}

} // namespace

bool IsSupportTypeAllowedFor(int target, int obType) {
    if (!IsObTypeId(obType)) return false;
    const ObType_s& ob = gObTypes[obType];
    // A location is handled first because its reference is no index into gUnits.
    if (IsLocationRef(target)) return ob.type == kObTypeAntiAircraft;
    if (!IsTargetUnit(target)) return false;
    const Unit_s& u = gUnits[target];
    // This must stand before the general HQ test, which would otherwise let an air HQ take every
    // type.
    if (IsAirHq(target)) return ob.type == kObTypeAntiAircraft;
    if (u.hq > 0 || ObTypeAt(u.type).type == kObTypeFort) return true;
    if (ob.type == kObTypeConstruction || ob.type == kObTypeArtillery || ob.type == kObTypeMortar ||
        ob.type == kObTypeRocket)
        return false;
    const std::string name = TypeFullName(ob);
    // Name and suffix are searched as one text, so the mark is found in either of them.
    return name.find("LW") == std::string::npos && name.find("PVO") == std::string::npos;
}

bool IsSupportTypeAllowed(int obType) {
    return IsSupportTypeAllowedFor(gUiSelectedUnit, obType);
}

std::vector<SupportRow_s> ListSupportRows(int target, bool cityPanelOpen) {
    std::vector<SupportRow_s> rows;
    int na = 0, nb = 0;
    if (IsLocationRef(target)) {
        const int loc = target - kUnitRefLocation;
        if (!IsCityId(loc)) return rows;
        // A location accepts two nations, the player's main one and the city's own. For a unit nb
        // stays 0 and only the unit's nation counts.
        na = gGameState.playerSide == kSideSoviet ? kNationSoviet : kNationGermany;
        nb = CityAt(loc).nat;
    } else if (IsTargetUnit(target)) {
        na = gUnits[target].nat;
    } else {
        return rows;
    }
    const bool anyCount = MayBuildNew(IsLocationRef(target) ? 0 : target, cityPanelOpen);
    const int32_t savedTarget = gSupportTarget;
    // The reserves are counted with gSupportTarget set to this target, and the old value is put
    // back so that drawing the list leaves no trace in it.
    gSupportTarget = target;
    std::vector<int> available(size_t(kMaxObTypes), 0);
    for (int k = 1; k < kMaxObTypes; ++k)
        available[size_t(k)] = CountReserveSupportUnits(k);
    gSupportTarget = savedTarget;
    // The outer loop only sets the order, grouping the rows by OB type and then by id. A formation
    // has one type and so appears at most once.
    for (int obType = kObTypeNone; obType <= kObTypeLast; ++obType)
        for (int k = 1; k < kMaxObTypes; ++k) {
            const ObType_s& ob = gObTypes[k];
            if (ob.type != obType || ob.obClass != kObClassSupport) continue;
            if (ob.nat != na && !(nb > 0 && ob.nat == nb)) continue;
            if (!IsSupportTypeAllowedFor(target, k) || IsDateBefore(ob.firstYear, ob.firstMonth, 1)) continue;
            const int avl = available[size_t(k)];
            // A type with units available is listed even after its last month. One with none needs
            // the right to build new and an end date not yet past, and then shows 0.
            if (avl <= 0 && (!anyCount || IsPastEndDate(ob.lastYear, ob.lastMonth, -1))) continue;
            rows.push_back({k, avl});
        }
    return rows;
}

void DrawSupportUnitPanel(int) {
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdSupportExit,
                      OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kIdSupportExit, u"Cancel Support Unit Selection.");
    const int target = gUiSelectedUnit;
    EngSelectFont(1, true);
    EngAddFixedText(110, 150, u"Pick Support Unit Type");
    EngSelectFont(2, true);
    const int lh = EngTextHeight(nullptr) + 1;
    EngAddFixedText(110, 185, u"AVL");
    EngAddFixedText(150, 185, u"UNIT TYPE");
    // The Axis player gets no toggle button, so a setting left on by the other side would
    // otherwise stay in force for OnSupportTypePicked.
    if (gGameState.playerSide == kSideAxis) gUiSupportBuildNew = 0;
    if (MayBuildNew(IsLocationRef(target) ? 0 : target, gUiCityOpen != 0)) {
        EngAddFixedText(280, 185, u"BUILD NEW");
        // The picture number moves by two with the flag: 49070 when off, 49072 when on.
        EngAddImageButton(kToggleImageBase + 2 * gUiSupportBuildNew, kIdSupportToggle, ToggleSupportBuildNew,
                          360, 185, 0, 0, false);
        if (gUiSupportBuildNew) {
            EngAddFixedText(400, 185, u"BUILD NUM:");
            EngAddFixedTextButton(kIdCount, SetSupportBuildCount, 480, 185, u"%d", int(gUiSupportBuildCount));
            EngSetListTextColour(kPanelLinkColour);
        }
    }
    const int top = 180 + 2 * lh;
    int y = top;
    for (const SupportRow_s& r : ListSupportRows(target, gUiCityOpen != 0)) {
        const ObType_s& ob = gObTypes[r.obType];
        EngAddText(115, y, u"%d", r.available);
        // The name ends before the TOE column at x 360.
        EngAddScrollingTextButton(
            kIdSupportRowBase + r.obType, OnSupportTypePicked, 150, y, u"%s",
            FitPanelColumn(EngWiden(std::string(ob.name, strnlen(ob.name, sizeof ob.name))) + u" " +
                               EngWiden(std::string(ob.suffix, strnlen(ob.suffix, sizeof ob.suffix))),
                           360 - 150 - 6));
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(kIdSupportRowBase + r.obType, u"Pick this support unit type.");
        EngAddScrollingTextButton(kIdSupportToeBase + r.obType, OpenSupportTypeToe, 360, y, u"TOE");
        EngSetListTextColour(kPanelLinkColour);
        y += lh;
    }
    // The area begins at the first row's y and ends 20 pixels above the bottom of the screen, so
    // the headings stay outside it.
    EngSetListArea(kEngBarVertical, 110, top, 430, gScreenHeight - 20, 0);
}

void OnSupportTypePicked(int id) {
    const int obType = id - kIdSupportRowBase;
    const int target = gUiSelectedUnit;
    if (!IsObTypeId(obType) || IsUnitFull(target)) return;
    // A transfer moves one unit per click. Without the reset, a count of 5 left from building
    // would attach five.
    if (!gUiSupportBuildNew) gUiSupportBuildCount = 1;
    // Both globals set the terms for BuildSupportUnit during the loop and are restored after it,
    // whether or not the loop ended early.
    const int32_t savedTarget = gSupportTarget;
    const uint8_t savedNew = gBuildNewSupport;
    gSupportTarget = target;
    gBuildNewSupport = gUiSupportBuildNew;
    // The first failure ends the loop and nothing is taken back: if the third of five fails, two
    // stay attached.
    for (int i = 0; i < gUiSupportBuildCount && i < kMaxBuildCount; ++i)
        if (BuildSupportUnit(target, 0, obType, true) <= 0) break;
    gSupportTarget = savedTarget;
    gBuildNewSupport = savedNew;
    // A full unit would ignore further clicks, so the panel closes; for an HQ it stays open.
    if (IsUnitFull(target)) gUiSupportUnitsOpen = 0;
    EngRefreshWindow(kScreenCommandBar, true);
    PumpAndRebuildMap();
}

void ToggleSupportBuildNew(int) {
    gUiSupportBuildNew = gUiSupportBuildNew ? 0 : 1;
    // The count must be at least 1, or the loop in OnSupportTypePicked would do nothing.
    if (gUiSupportBuildCount < 1) gUiSupportBuildCount = 1;
    PumpAndRebuildMap();
}

void SetSupportBuildCount(int) {
    const int n = PromptNumber(u"Set number of support units to form. 1..10");
    // An entry such as 0 or 11 keeps the old count and skips the rebuild.
    if (n < 1 || n > kMaxBuildCount) return;
    gUiSupportBuildCount = n;
    PumpAndRebuildMap();
}

// The type id is recovered from the link and checked before it is stored. The selection panel's
// own flag is left alone.
void OpenSupportTypeToe(int id) {
    const int obType = id - kIdSupportToeBase;
    if (!IsObTypeId(obType)) return;
    gUiToeObType = obType;
    gUiToeOpen = 1;
    PumpAndRebuildMap();
}

void InstallSupportUnitsPanel() {
    gMapPanelBuilders.supportUnits = DrawSupportUnitPanel;
}
