/*
 * Lets the Soviet player form new units for admin points at the selected hex. StartBuildNewUnit
 * checks side, stacking and location, then sets the open flag and refreshes the map screen, whose
 * build calls DrawBuildUnitPanel through the installed hook. The panel offers the kinds that date,
 * builder HQ, limits and points allow, and each row's id carries its kind number to
 * OnBuildUnitChosen. That handler forms the unit, and takes the points only once forming has
 * succeeded. The kind number ties it all together: it indexes the names, sets the cost and picks
 * the forming routine.
 */
#include "panels/hq/build_unit_panel.h"

#include <cstring>
#include <iterator>
#include <string>

#include "air/groups/soviet_air_organisation.h"
#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/builds/unit_builds.h"
#include "forces/command/admin_points.h"
#include "forces/command/hq_command.h"
#include "forces/production/production_usage.h"
#include "forces/units/unit_numbers.h"
#include "panels/panel_common.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"

namespace {

// A row's id is 100 plus its kind, so rows run from 101 to 143 and stay clear of the exit button's
// 2.
constexpr int kIdBuildExit = 2, kIdBuildRowBase = 100;
constexpr int kRegimentKinds = 8;

// The index is the kind: 1 to 21 brigades, 22 to 28 divisions, 29 and 30 army HQs, 31 to 35 air
// bases, 36 to 43 regiments. The ground names are also lookup keys for formation types, so a
// changed spelling can make a row vanish, and a changed order breaks the ranges tested below.
constexpr const char* kKindNames[kBuildKindCount + 1] = {
    "",
    "Rifle Brigade",
    "Ski Brigade",
    "Mountain Brigade",
    "Assault Engineer-Sapper Brigade",
    "Tank Brigade",
    "Heavy Tank Brigade",
    "Mechanized Brigade",
    "Motorized Brigade",
    "PVO AA Brigade",
    "AT Artillery Brigade",
    "Light Gun Brigade",
    "Light Howitzer Brigade",
    "Heavy Howitzer Brigade",
    "42 Gun Brigade",
    "Gun Artillery Brigade",
    "Mortar Brigade",
    "Heavy Mortar Brigade",
    "Heavy Rocket Brigade",
    "Light SU Brigade",
    "Medium SU Brigade",
    "Heavy SU Brigade",
    "Rifle Division",
    "Cavalry Division",
    "Breakthrough Artillery Division",
    "43 Gun Artillery Division",
    "42 Artillery Division",
    "Heavy Gun Artillery Division",
    "Rocket Launcher Division",
    "HQ Combined Arms Army",
    "HQ Tank Army",
    "IAD Air Base",
    "ShAD Air Base",
    "BAD Air Base",
    "NBAD Air Base",
    "VVS Air Base",
    "IAP(F)",
    "IAP(B)",
    "ShAP",
    "BAP",
    "NBAP",
    "TAP",
    "LTAP",
    "ORAP",
};
constexpr int kKindRifleDivision = 22, kKindCavalryDivision = 23, kKindVvsAirBase = 35;

// The tests are rising upper bounds, so their order matters: 21 gives 5, 22 gives 10, 29 gives 25
// and 31 falls through to 1.
int BaseCost(int kind) {
    if (kind < 1 || kind > kBuildKindCount) return 0;
    if (kind <= 21) return 5;
    if (kind <= 28) return 10;
    if (kind <= kBuildKindLastGround) return 25;
    return 1;
}

// Urban terrain alone is not enough: the hex must hold a location that is both in side 2's hands
// and of Soviet nationality.
bool UrbanSovietHex(int x, int y) {
    const int t = HexAt(x, y).terrain;
    if (t != kTerrainUrban && t != kTerrainHeavyUrban) return false;
    const int loc = GetLocationAtHex(x, y);
    if (loc <= 0) return false;
    const City_s& c = CityAt(loc);
    return c.player == kSideSoviet && c.nat == kNationSoviet;
}

// Looks in the hex of the selected city, not in the selected hex; with no city selected or no such
// HQ there, STAVKA stands in.
int BuilderHq() {
    int hq = 0;
    if (gUiSelectedCity > 0) {
        const City_s& c = CityAt(gUiSelectedCity);
        hq = FindArmyOrFrontHqInHex(c.x, c.y);
    }
    return hq > 0 ? hq : FindUnitByName("STAVKA");
}

// The superior of a new air base: STAVKA, else an on-map High Command of
// the Soviet nation, else one of side 2.
int AirBaseSuperior() {
    const int stavka = FindNationUnitByName(kNationSoviet, "STAVKA", false);
    if (stavka > 0) return stavka;
    // Two passes over the units: the whole list is searched by nation before side alone is
    // accepted, and the lowest id wins within a pass.
    for (bool byNation : {true, false})
        for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.hq != kHqHighCommand || !IsUnitOnMap(id)) continue;
            if (byNation ? u.nat == kNationSoviet : u.player == kSideSoviet) return id;
        }
    return 0;
}

// The unit of the hex that passes the test with the lowest HQ level (the
// first on a tie); 0 none.
template <class Test> int LowestHqInHex(int x, int y, Test test) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    int best = 0;
    for (int i = 0; i < n && i < int(std::size(list.ids)); ++i) {
        const int id = list.ids[i];
        if (!IsUnitId(id) || !test(id)) continue;
        // The strict comparison keeps the earlier unit on a tie: levels 3, 2, 2 give the second
        // unit.
        if (best == 0 || gUnits[id].hq < gUnits[best].hq) best = id;
    }
    return best;
}

// Draws at y but does not advance it; the caller moves down after each row it really draws, so
// skipped kinds leave no gap.
void BuildKindRow(int kind, int y, int cost) {
    EngAddScrollingTextButton(kIdBuildRowBase + kind, OnBuildUnitChosen, 110, y, u"%s",
                              EngWiden(kKindNames[kind]));
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdBuildRowBase + kind, u"Select this unit type.");
    EngAddText(330, y, u"%d", cost);
}

} // namespace

const char* BuildKindName(int kind) {
    return kind >= 1 && kind <= kBuildKindCount ? kKindNames[kind] : "";
}

// Air kinds return before the date rules and cost 1 at any date. The November 1941 test must come
// before the division test: a rifle division costs 40 until then, 20 until May 1942 and 10
// afterwards, while a brigade drops straight from 20 to 5.
int BuildKindCost(int kind) {
    const int base = BaseCost(kind);
    if (kind > kBuildKindLastGround) return base;
    if (IsDateBefore(1941, 11, 1)) return base * 4;
    if ((kind == kKindRifleDivision || kind == kKindCavalryDivision) && IsDateBefore(1942, 5, 1)) return 20;
    return base;
}

bool CanBuildUnitAt(int x, int y, bool messages) {
    if (HexControlAt(x, y).owner != kSideSoviet || IsEnemyAdjacent(x, y, kSideSoviet)) {
        if (messages) ShowTimedMessage(u"May not build a unit in or adjacent to an enemy controlled hex");
        return false;
    }
    if (SupplyGridAt(x, y) < 1) return false;
    if (UrbanSovietHex(x, y)) return true;
    // The hex itself did not qualify, so one qualifying neighbour in the six directions is enough;
    // directions without a neighbour are skipped.
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (EngGridNeighbour(gMapGeometry, dir, x, y, &nx, &ny) && UrbanSovietHex(nx, ny)) return true;
    }
    if (messages) ShowTimedMessage(u"New units may only be formed in or adjacent to a Soviet urban hex");
    return false;
}

bool CanBuildUnitAtHex(bool messages) {
    return CanBuildUnitAt(gUiSelHexX, gUiSelHexY, messages);
}

int FindTopHqInHex(int x, int y) {
    return LowestHqInHex(x, y, [](int id) {
        const Unit_s& u = gUnits[id];
        return IsCommandHqLevel(u.hq) && u.player == gGameState.playerSide && !IsAirHq(id);
    });
}

// Unlike FindTopHqInHex this compares the level only, without looking at the unit's side.
int FindArmyOrFrontHqInHex(int x, int y) {
    return LowestHqInHex(x, y,
                         [](int id) { return gUnits[id].hq == kHqArmyGroup || gUnits[id].hq == kHqArmy; });
}

// Gives the number that the panel holds against the limit for kind 35. Slot 0 means no unit, so
// the scan starts at 1.
int CountSovietVvsAirBases() {
    int n = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.nat == kNationSoviet && u.hq == kHqAirBase && UnitNameContains(id, "VVS") && IsUnitOnMap(id))
            ++n;
    }
    return n;
}

void StartBuildNewUnit() {
    if (gGameState.playerSide != kSideSoviet) {
        ShowTimedMessage(u"Only the Soviet player may form new units");
        return;
    }
    // Two units already in the hex still leave room for the new one; three do not.
    if (ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kAll) > 2) {
        ShowTimedMessage(u"Not allowed - stacking limit would be exceeded");
        return;
    }
    if (!CanBuildUnitAtHex(true)) return;
    gUiBuildUnitOpen = 1;
    EngPumpMessages();
    gInput.pointerX = gInput.pointerY = -1;
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
}

void DrawBuildUnitPanel(int) {
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdBuildExit,
                      OnMapPanelClose, 400, 145, 0, 0, false);
    EngSetToolTip(kIdBuildExit, u"Exit Unit Build Selection Display.");
    const int builder = BuilderHq();
    gUiObjectiveHq = builder;
    // Lower numbers are higher HQs, so 99 stands for no builder and fails the level test of every
    // ground kind.
    const int builderLevel = IsUnitId(builder) && builder > 0 ? int(gUnits[builder].hq) : 99;
    EngSelectFont(1, true);
    EngAddFixedText(110, 150, u"Pick Unit Type");
    EngSelectFont(2, true);
    const int lh = EngTextHeight(nullptr) + 1;
    EngAddFixedText(110, 200, u"UNIT TYPE");
    EngAddFixedText(310, 200, u"ADMIN COST");
    const int admin = PlayerSlotAdminPoints();
    int y = 200 + 2 * lh;
    for (int kind = 1; kind <= kBuildKindLastGround; ++kind) {
        const int cost = BuildKindCost(kind);
        // A kind is listed only if its name matches a Soviet formation type and its cost is within
        // the points at hand.
        if (FindObTypeByBestName(kNationSoviet, kKindNames[kind], false) <= 0 || cost > admin) continue;
        // Brigades and divisions need a builder of army level or higher, the army HQs 29 and 30
        // one of army group level or higher. An army HQ therefore lists kinds 1 to 28 only.
        if (builderLevel > (kind <= 28 ? kHqArmy : kHqArmyGroup)) continue;
        BuildKindRow(kind, y, cost);
        y += lh;
    }
    const bool airDate = !IsDateBefore(1941, 8, 1);
    y += lh;
    // The whole air base block disappears once the counter is above zero; OnBuildUnitChosen raises
    // it for each base formed.
    if (gGameState.sovietAirBasesBuilt == 0 && admin >= 1 && airDate &&
        FindObTypeByBestName(kNationSoviet, "HQ Air Base", false) > 0) {
        for (int kind = kBuildKindFirstAirBase; kind < kBuildKindFirstRegiment; ++kind) {
            if (BuildKindCost(kind) > admin) continue;
            // Only the VVS base has this extra limit on the number already on the map; the other
            // four base kinds skip the test.
            if (kind == kKindVvsAirBase &&
                CountSovietVvsAirBases() >= ScaleByProductionUsage(15, kNationSoviet))
                continue;
            BuildKindRow(kind, y, BuildKindCost(kind));
            y += lh;
        }
    }
    y += lh;
    if (gGameState.sovietAirGroupsFormed < ScaleByProductionUsage(8, kNationSoviet) && admin >= 1 &&
        airDate) {
        for (int j = 0; j < kRegimentKinds; ++j) {
            const int kind = kBuildKindFirstRegiment + j;
            // The regiment index j is kind minus 36, the same number OnBuildUnitChosen hands to
            // FormSovietRegiment. Without a valid aircraft for it the row is left out.
            const int a = PickSovietRegimentAircraft(j);
            if (a <= 0 || !IsAircraftId(a) || BuildKindCost(kind) > admin) continue;
            EngAddScrollingTextButton(kIdBuildRowBase + kind, OnBuildUnitChosen, 110, y, u"%s",
                                      EngWiden(kKindNames[kind]));
            EngSetListTextColour(kPanelLinkColour);
            EngSetToolTip(kIdBuildRowBase + kind, u"Select this unit type.");
            // The length is bounded by the size of the name field, so a name that fills it without
            // a terminator is not read past its end.
            EngAddText(180, y, u"%s",
                       EngWiden(std::string(gAircraft[a].name,
                                            strnlen(gAircraft[a].name, sizeof gAircraft[0].name))));
            EngAddText(280, y, u"(%d)", AircraftPoolAt(gAircraftPool, kNationSoviet, a));
            EngAddText(330, y, u"%d", BuildKindCost(kind));
            y += lh;
        }
    }
    EngSetListArea(kEngBarVertical, 100, 230, 410, 615, 0);
}

void OnBuildUnitChosen(int id) {
    const int kind = id - kIdBuildRowBase;
    if (kind < 1 || kind > kBuildKindCount) return;
    const int cost = BuildKindCost(kind);
    const int side = gGameState.playerSide;
    // The cost is worked out again here and compared with the current points, rather than taken
    // from the drawn row.
    if (cost > PlayerSlotAdminPoints()) {
        ShowTimedMessage(u"You do not have enough~admin points to build this unit");
        return;
    }
    // Regiments leave by this branch with the panel's open flag still set, so the rebuild shows
    // the list again with the new points and another can be picked. A failed forming returns
    // before anything is counted or charged.
    if (kind >= kBuildKindFirstRegiment) {
        if (FormSovietRegiment(kind - kBuildKindFirstRegiment) <= 0) return;
        ++gGameState.sovietAirGroupsFormed;
        ChangeAdminPoints(side, -cost, true);
        PumpAndRebuildMap();
        return;
    }
    int unit = 0;
    if (kind <= kBuildKindLastGround) {
        // Without an HQ in the hex the unit forms at the selection's hex,
        // which a click on an empty hex leaves unset: it is the selected hex.
        gGameState.selection.x = gUiSelHexX;
        gGameState.selection.y = gUiSelHexY;
        unit = BuildSovietBrigade(kind, FindTopHqInHex(gUiSelHexX, gUiSelHexY));
    } else {
        unit = MakeSovietAirBase(gUiSelHexX, gUiSelHexY, kind - kBuildKindFirstAirBase);
        if (unit > 0) {
            ++gGameState.sovietAirBasesBuilt;
            // If no superior is found, the base keeps whatever hhq MakeSovietAirBase gave it.
            const int superior = AirBaseSuperior();
            if (superior > 0) gUnits[unit].hhq = int16_t(superior);
        }
    }
    // On failure nothing is charged and the panel stays open.
    if (unit <= 0 || !IsUnitId(unit)) return;
    gUiSelectedUnit = unit;
    ChangeAdminPoints(side, -cost, true);
    const int hq = gUnits[unit].hhq;
    // The new unit changes its superior's load, so that HQ's stored command points are counted
    // anew. The range test keeps hhq values that do not refer to a unit from being used as an
    // index.
    if (hq > 0 && hq < kUnitRefLocation && IsUnitId(hq))
        gHqCommandPoints[hq] = CountHqCommandPoints(hq, 1) + 1;
    gUiBuildUnitOpen = 0;
    gUiCityOpen = 0;
    // Replaces the coordinates set by hand above with the real stack at the new unit's hex.
    ListUnitsInHex(gUnits[unit].x, gUnits[unit].y, UnitListFilter::kSideToMove, &gGameState.selection);
    // gUnitCount is an exclusive bound for the scans over units: a unit in slot 500 with a count
    // of 500 raises it to 501, while a unit in a lower slot leaves it alone.
    if (unit >= gUnitCount) gUnitCount = unit + 1;
    PumpAndRebuildMap();
}

// Must run before the map screen can show the panel, since the open flag alone draws nothing
// without this hook.
void InstallBuildUnitPanel() {
    gMapPanelBuilders.buildUnit = DrawBuildUnitPanel;
}
