/*
 * Finds routes for rail, amphibious and naval moves of the selected stack, using strategic
 * movement instead of march costs. The search checks lift capacity, derives one budget for the
 * stack, spreads outward through gPathGrid and then walks back from the target by following rising
 * budgets. Every step in one search costs the same, and the walk back depends on that. Grid cells
 * count only if they carry the current generation, so the results can be read until another search
 * advances it. The map mode and the selection are read from the global state and must be set
 * beforehand.
 */
#include "ground/move/strategic_path.h"

#include <cstring>

#include "ground/move/entry_limits.h"
#include "ground/move/path_search.h"
#include "ground/move/sea_zones.h"
#include "ground/path_grid.h"
#include "state/queries/unit_basics.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/stacks/stack_placement.h"

namespace {

constexpr int kStrategicStackSlots = 3;
constexpr int kLoadingCost = 30;
constexpr int kSeaIceClosed = 5;
constexpr int kJoiningLocation = 102; // its hold joins the Black Sea and the Sea of Azov
constexpr int kJoiningHexX = 109, kJoiningHexY = 116;

// A hex waiting to be expanded, with the budget left on reaching it. A hex can be listed more than
// once when a better way to it turns up.
struct OpenEntry_s {
    int16_t x, y;
    int32_t mp;
};

bool IsStrategicSeaMode(int mode) {
    return mode == kMapModeAmphibiousMove || mode == kMapModeNavalTransport;
}

bool IsPortHex(int x, int y) {
    const int loc = GetLocationAtHex(x, y);
    // Integer division sets the threshold at 100: a port value of 99 gives 0 and is no port.
    return loc > 0 && IsCityId(loc) && CityAt(loc).portValue / 100 >= 1;
}

uint8_t RailMask(int x, int y, int side) {
    const Hex_s& h = HexAt(x, y);
    // A side other than these two has no rail, so its mask is empty and no hexside joins.
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

// The side's rail line joins the neighbours: both hexes carry the hexside.
bool RailJoins(int x1, int y1, int d, int x2, int y2, int side) {
    return ((RailMask(x1, y1, side) >> d) & 1) && ((RailMask(x2, y2, side) >> OppositeDirection(d)) & 1);
}

bool OnSupplyNet(int x, int y) {
    const int v = SupplyGridAt(x, y);
    return v >= 1 && v <= 999;
}

bool InZoneOf(int x, int y, int side) {
    return (HexControlAt(x, y).zoc >> side) & 1;
}

int Budget(int x, int y, int gen) {
    const PathCell_s& c = gPathGrid[x * 140 + y];
    // Cells of another generation read as -1, below any real remainder, so the search accepts a
    // first visit even with 0 left.
    return c.generation == gen ? c.mp : -1;
}

} // namespace

int GetAmphibiousStepCost() {
    return gGameState.year < 1943 ? 4 : 3;
}

int GetStrategicCellBudget(int x, int y) {
    return IsHexOnWorkGrid(x, y) ? Budget(x, y, gPathGeneration) : -1;
}

// Returns the number of steps written destination first, -1 for a refused or unreachable move, and
// 0 for no movement, a path too long for maxLen or a full open list. Callers cannot tell those
// zero cases apart.
int FindStrategicMovePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen) {
    const int mode = gGameState.mapMode;
    const bool rail = mode == kMapModeRailMove, amphib = mode == kMapModeAmphibiousMove,
               naval = mode == kMapModeNavalTransport;
    const int need = TotalSelectedTransportNeed();
    if (need == -1) return -1;
    if (rail && need > gGameState.railCapacity) return -1;

    const int gen = AdvancePathGeneration();
    UnitList_s sel = gGameState.selection;
    if (sel.count < 0 || sel.count > 40) sel.count = 0;
    // The side comes from the first selected unit; failing that, from the first unit of the side
    // to move in the selection's hex. Without either there is nobody to move.
    int side = sel.count > 0 && sel.ids[0] > 0 ? UnitAt(sel.ids[0]).player : 0;
    if (side == 0) {
        ListUnitsInHex(gGameState.selection.x, gGameState.selection.y, UnitListFilter::kSideToMove, &sel);
        side = sel.count > 0 ? UnitAt(sel.ids[0]).player : 0;
    }
    if (side == 0) return -1;
    const int enemy = GetOtherSide(side);
    ClearHexList();
    if (!IsHexOnWorkGrid(fromX, fromY)) return -1;

    const bool fromPort = IsPortHex(fromX, fromY);
    const int startZone = fromPort ? GetSeaZone(fromX, fromY) : kSeaZoneNone;
    const int cap = CheckSeaLiftCapacity(fromPort);
    // The capacity answer is a sum of 100 for amphibious, 10 for sea and 1 for rail lift, so a
    // value below 100 means the amphibious lift is insufficient.
    if (amphib && (cap < 100 || !fromPort)) return -1;
    if (naval && (cap < 10 || cap == 100 || !fromPort)) return -1;
    if (cap < 1) return -1;

    bool motorized = false, notLoaded = false;
    // The stack moves as far as its weakest flagged unit allows, and never more than 100.
    int budget = 100, transport = 0;
    const int slots = sel.count < kStrategicStackSlots ? sel.count : kStrategicStackSlots;
    for (int i = 0; i < slots; ++i) {
        const int id = sel.ids[i];
        if (id <= 0 || !sel.flags[i] || !IsUnitId(id)) continue;
        Unit_s& u = gUnits[id];
        if (u.motorized > 0 && u.hq <= 0) motorized = true;
        GetUnitMpPercent(id);
        if (u.curStrat < budget) budget = u.curStrat;
        if (u.loaded > 2) u.loaded = 0;
        if (u.loaded != 0) {
            // Units already loaded on different kinds of transport cannot travel together.
            if (transport != 0 && transport != u.loaded) return -1;
            transport = u.loaded;
        } else {
            notLoaded = true;
        }
    }
    // Charged once for the stack, however many units must load: units with 80 and 100, one of them
    // not loaded, leave 80 - 30 = 50.
    if (notLoaded) budget -= kLoadingCost;
    // Under this setting the unit budgets and the loading cost are replaced by the path length
    // limit.
    if (gGameState.strictStacking) budget = maxLen;
    if (budget < 1) return 0;
    // A negative target is never reached, so the search runs until the list is empty and answers
    // -1; its result is the grid, read through GetStrategicCellBudget.
    const bool flood = toX < 0;
    if (flood) budget += 1;

    // Written before the test for an equal start and target, so the start cell holds the budget
    // even when no step is taken.
    gPathGrid[fromX * 140 + fromY] = {budget, uint16_t(gen)};
    if (fromX == toX && fromY == toY) return 0;

    const int seaStep = amphib ? GetAmphibiousStepCost() : 1;
    const int selZone = GetSeaZone(gGameState.selection.x, gGameState.selection.y);
    OpenEntry_s open[kStrategicOpenListMax];
    int size = 0;
    open[size++] = {int16_t(fromX), int16_t(fromY), budget};
    bool found = false;
    while (size > 0 && !found) {
        // The list is sorted by ascending budget, so the last entry has the most left. With equal
        // step costs the first arrival at the target is therefore a cheapest one.
        const OpenEntry_s c = open[--size];
        if (c.mp < Budget(c.x, c.y, gen)) continue; // overtaken by a better entry for its hex
        for (int d = 0; d < 6 && !found; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            const bool water = IsWaterHex(nx, ny);
            const bool friendlyOrFree = HexControlAt(nx, ny).owner != enemy;
            int cost = -1;
            if (rail) {
                // A rail step needs an unbroken, undamaged line on the supply net, and neither end
                // may lie in an enemy zone of control. Units loaded on the other transport kind
                // cannot use it.
                if (OnSupplyNet(nx, ny) && RailJoins(c.x, c.y, d, nx, ny, side) &&
                    HexAt(c.x, c.y).railDamage == 0 && HexAt(nx, ny).railDamage == 0 &&
                    !IsHexInBulgaria(nx, ny) && !InZoneOf(c.x, c.y, enemy) && !InZoneOf(nx, ny, enemy) &&
                    (transport == 0 || transport == 1))
                    cost = 1;
            } else if (naval || amphib) {
                if (water && GetSeaZone(nx, ny) == startZone && friendlyOrFree)
                    cost = seaStep;
                else if (friendlyOrFree && IsValidSeaMoveTarget(nx, ny, true))
                    cost = seaStep;
                else if (amphib && flood && friendlyOrFree && GetAdjacentSeaZone(nx, ny) == selZone)
                    cost = seaStep;
            }
            if (cost < 0) continue;
            const bool isTarget = nx == toX && ny == toY;
            if (isTarget && !CanSelectedStackEnterHex(nx, ny, true)) continue;
            // One motorized unit that is not a headquarters blocks every amphibious step, so the
            // search ends without a route.
            if (amphib && motorized) continue;
            const int zone = GetSeaZone(nx, ny);
            // Ice of level 5 or more closes water to sea moves, except in the Black Sea, the
            // Caspian and the Baltic west of column 66.
            if (IsStrategicSeaMode(mode) && water && GetHexIceLevel(nx, ny) >= kSeaIceClosed &&
                zone != kSeaZoneBlackSea && zone != kSeaZoneCaspian) {
                if (!(zone == kSeaZoneBaltic && nx < 66)) continue;
            } else {
                if (!CanSelectedStackEnterHex(nx, ny, false)) continue;
                if (amphib && gGameState.playerSide == kSideSoviet && nx < 71 && ny > 124) continue;
                // Land can only be the last hex of a sea route, which keeps routes from crossing
                // islands or coasts.
                if (IsStrategicSeaMode(mode) && !water && !isTarget) continue;
            }
            const int left = c.mp - cost;
            // Only a strictly better remainder is accepted. Equal ones are refused, so hexes are
            // not listed again and again.
            if (!IsHexInPlayArea(nx, ny) || left < 0 || left <= Budget(nx, ny, gen)) continue;
            gPathGrid[nx * 140 + ny] = {left, uint16_t(gen)};
            if (isTarget) {
                found = true;
                break;
            }
            // Sorted insertion as in the march searches; a full list ends
            // the search without a route.
            int lo = 0, hi = size;
            // Finds the place after all entries of equal budget, so the newest of them is expanded
            // first. With 3, 5, 5, 7 in the list, a new 5 goes to index 3.
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (open[mid].mp <= left)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (size >= kStrategicOpenListMax) return 0;
            std::memmove(&open[lo + 1], &open[lo], size_t(size - lo) * sizeof(OpenEntry_s));
            open[lo] = {int16_t(nx), int16_t(ny), left};
            ++size;
        }
    }
    if (!found) return -1;

    if (IsStrategicSeaMode(mode) && toX > 0 && !IsWaterHex(toX, toY) &&
        !IsValidSeaMoveTarget(toX, toY, false))
        return -1;
    // Walks back from the target: the previous hex is one with exactly one step cost more. At 4
    // per step from a budget of 50, a target holding 42 leads to 46 and then to the start at 50.
    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= maxLen || !outPath) return 0;
        outPath[n++] = {x, y};
        AddHexToList(x, y);
        // Refuses a path as soon as it fills maxLen entries, so the longest one returned has
        // maxLen - 1 steps. The entries written so far stay in outPath and in the hex list.
        if (n >= maxLen) return 0;
        const int here = Budget(x, y, gen);
        int px = -1, py = -1;
        for (int d = 0; d < 6; ++d) {
            int qx = 0, qy = 0;
            if (!GetHexNeighbour(x, y, d, &qx, &qy)) continue;
            if (Budget(qx, qy, gen) != here + seaStep) continue;
            // Equal budgets do not prove a connection, since a neighbour may have been reached
            // along another line; the rail link itself is checked again.
            if (rail &&
                (!OnSupplyNet(qx, qy) || !RailJoins(x, y, d, qx, qy, side) || HexAt(x, y).railDamage != 0))
                continue;
            px = qx;
            py = qy;
            // The start ends the scan at once; otherwise the last matching direction is used.
            if (qx == fromX && qy == fromY) break;
        }
        if (px < 0) return 0;
        x = px;
        y = py;
    }
    return n;
}

bool IsValidSeaMoveTarget(int x, int y, bool allowWater) {
    const int mode = gGameState.mapMode;
    const int toMove = gGameState.playerSide;
    const UnitList_s& sel = gGameState.selection;
    // With three or more units of the side to move the hex has no room for another.
    if (ListUnitsInHex(x, y, UnitListFilter::kSideToMove) > 2) return false;
    const bool water = IsWaterHex(x, y);
    if (water && !allowWater) return false;
    if (x == sel.x && y == sel.y) return false;
    if (mode == kMapModeNavalTransport && !water && HexControlAt(x, y).owner != toMove) return false;
    bool combatStack = false;
    const int listed = sel.count < 0 ? 0 : sel.count > 40 ? 40 : sel.count;
    for (int i = 0; i < listed; ++i) {
        const int id = sel.ids[i];
        if (!sel.flags[i] || !IsUnitId(id)) continue;
        const Unit_s& u = gUnits[id];
        if (toMove == kSideAxis) {
            // Finnish units stay at rows up to 15 and other non-German Axis units at row 15 or
            // beyond, so row 15 is open to both. One flagged unit breaking this refuses the whole
            // stack.
            if (u.nat == kNationFinland && y > 15) return false;
            if (u.nat != kNationGermany && u.nat != kNationFinland && y < 15) return false;
        }
        // A single combat unit that is neither empty, routed nor weak is enough to let the stack
        // land beside an enemy.
        if (u.hq <= 0 && GetUnitObClass(id) == kObClassCombat && GetUnitObType(id) != kObTypeConstruction &&
            !IsUnitEmpty(id) && !u.routed && !IsUnitWeak(id))
            combatStack = true;
    }
    if (mode == kMapModeAmphibiousMove && x < 76 && gGameState.year < 1944) return false;
    if (!combatStack && IsEnemyAdjacent(x, y, toMove)) return false;
    const int startLoc = GetLocationAtHex(sel.x, sel.y);
    const int destLoc = IsPortHex(x, y) ? GetLocationAtHex(x, y) : 0;
    int startZone = GetAdjacentSeaZone(sel.x, sel.y);
    const int destZone = GetAdjacentSeaZone(x, y);
    // A move touching the joining location depends on who holds the joining hex. If the side to
    // move does not, the start zone is void and both sea modes fail; if it does, the start counts
    // as lying in whichever of the two seas the destination is on.
    if (startLoc == kJoiningLocation || (destLoc == kJoiningLocation && mode == kMapModeNavalTransport)) {
        if (HexControlAt(kJoiningHexX, kJoiningHexY).owner != toMove)
            startZone = kSeaZoneNone;
        else if (destZone == kSeaZoneBlackSea || destZone == kSeaZoneAzov)
            startZone = destZone;
    }
    // The lower bound of 1 leaves out Lake Ladoga, zone 0, which naval transport between ports may
    // use.
    if (mode == kMapModeAmphibiousMove) return startZone >= 1 && destZone >= 1 && startZone == destZone;
    if (mode == kMapModeNavalTransport) {
        if (startZone > 0 && startZone == destZone && allowWater && water) return true;
        return destLoc > 0 && startZone >= 0 && destZone >= 0 && startZone == destZone;
    }
    return true;
}

int CheckSeaLiftCapacity(bool fromPort) {
    const UnitList_s& sel = gGameState.selection;
    const bool seaMode = IsStrategicSeaMode(gGameState.mapMode);
    const int slots = sel.count < 0 ? 0 : sel.count < kStrategicStackSlots ? sel.count : kStrategicStackSlots;
    int need = 0, zone = kSeaZoneNone, side = 0;
    for (int i = 0; i < slots; ++i) {
        const int id = sel.ids[i];
        if (id <= 0 || !sel.flags[i] || !IsUnitId(id)) continue;
        const Unit_s& u = gUnits[id];
        // Units already aboard the transport kind expected here need no further lift and are not
        // counted.
        if (u.loaded == (fromPort ? 2 : 1)) continue;
        if (gGameState.unitStatus[id] == kUnitStatusStatic) return 0;
        if (seaMode && u.loaded == 1) return 0;
        need += GetUnitTransportNeed(id, false, false);
        side = u.player;
        // The zone is known only for a start in port; otherwise it stays -1 and just the rail part
        // can be added below.
        if (fromPort) zone = GetSeaZone(GetUnitHexX(id), GetUnitHexY(id));
    }
    int result = 0;
    if (zone >= 0 && zone < kSeaZoneCount && side >= 0 && side < 4) {
        // Each kind of lift adds its own decimal digit. A need of 5 against capacities of 4
        // amphibious, 8 sea and 10 rail gives 10 + 1 = 11.
        if (gGameState.amphibCapacity[zone][side] >= need) result += 100;
        if (gGameState.seaCapacity[zone][side] >= need) result += 10;
    }
    if (gGameState.railCapacity >= need) result += 1;
    return result;
}
