#include "turn/supply/supply_network.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ground/control/naval_control.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/move/sea_zones.h"
#include "ground/path_grid.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "turn/supply/flood_queue.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/scratch_unit.h"

namespace {

constexpr int kGridRows = 140;
constexpr int32_t kValueBase = 1000000;
constexpr int kYugoslavia = 18;
constexpr int kBulgaria = 7;

int64_t gFloods = 0;

int Cell(int x, int y) {
    return x * kGridRows + y;
}

uint8_t RailMask(const Hex_s& h, int side) {
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

bool HasBit(uint8_t mask, int d) {
    return (mask >> d) & 1;
}

// The port value of the location in a hex (0 without one), from the hex's
// location cache.
int PortValueAt(int x, int y) {
    const int loc = HexAt(x, y).city;
    if (loc <= 0 || !IsLiveLocation(loc)) return 0;
    const City_s& c = gCities.city[loc];
    return c.x == x && c.y == y ? c.portValue : 0;
}

bool ClosedTerritory(int side, int x, int y) {
    return IsNationTerritoryClosed(side, kYugoslavia, x, y) || IsNationTerritoryClosed(side, kBulgaria, x, y);
}

// What the floods of one side ask about a hex or a step does not change
// while they run (nothing they read is written by them), so the answers are
// kept for the side's build: a cell's entry holds only while its stamp is the
// build's. A flood started on its own takes a stamp of its own.
uint32_t gBuildStamp = 0;
bool gInSideBuild = false;

struct HexFacts_s {
    uint32_t stamp = 0;
    int8_t enemyAdjacent = -1; // -1 not asked yet
    int8_t closed = -1;
};
HexFacts_s gHexFacts[kWorkGridCells];
struct StepCost_s {
    uint32_t stamp = 0;
    int32_t cost = 0;
};
StepCost_s gStepCosts[kWorkGridCells * 6];

HexFacts_s& Facts(int x, int y) {
    HexFacts_s& f = gHexFacts[Cell(x, y)];
    if (f.stamp != gBuildStamp) f = {gBuildStamp, -1, -1};
    return f;
}

bool EnemyAdjacentCached(int x, int y, int side) {
    HexFacts_s& f = Facts(x, y);
    if (f.enemyAdjacent < 0) f.enemyAdjacent = IsEnemyAdjacent(x, y, side) ? 1 : 0;
    return f.enemyAdjacent != 0;
}

bool ClosedCached(int x, int y, int side) {
    HexFacts_s& f = Facts(x, y);
    if (f.closed < 0) f.closed = ClosedTerritory(side, x, y) ? 1 : 0;
    return f.closed != 0;
}

// The overland price of the step from (X, Y) in direction d to (nx, ny).
int32_t OverlandCostCached(int X, int Y, int d, int nx, int ny) {
    StepCost_s& e = gStepCosts[Cell(X, Y) * 6 + d];
    if (e.stamp != gBuildStamp) e = {gBuildStamp, GetHexEntryCost(kScratchUnit, nx, ny, false, X, Y) * 1000};
    return e.cost;
}

void NewStampUnlessInBuild() {
    if (!gInSideBuild) ++gBuildStamp;
}

// The relaxation shared by both floods. r is the budget left after the
// step; the grid keeps the lowest value ever written.
template <class Q> struct Relax_s {
    int32_t* grid;
    Q* open;
    int side;
    bool overflowed = false;

    // Whether a step to (nx, ny) from an entry with budget b could pass the
    // relaxation at any step cost (costs are never negative): when not, the
    // flood need not price the step. Pricing has no effect of its own, so
    // this changes no result.
    bool MayImprove(int nx, int ny, int32_t b) const {
        if (nx < 1) return false;
        if (HexControlAt(nx, ny).owner != side && !IsWaterHex(nx, ny)) return false;
        const int cell = Cell(nx, ny);
        const int32_t v = grid[cell];
        if (v >= 1 && v <= kValueBase - b) return false;
        return gPathGrid[cell].mp < b;
    }

    void Step(int nx, int ny, int32_t b, int32_t c) {
        const int32_t r = b - c;
        if (r < 0 || nx < 1) return;
        const HexControl_s& ctl = HexControlAt(nx, ny);
        if (ctl.owner != side && !IsWaterHex(nx, ny)) return;
        const int cell = Cell(nx, ny);
        const int32_t v = grid[cell];
        if (v >= 1 && v <= kValueBase - r) return;
        PathCell_s& pc = gPathGrid[cell];
        if (pc.mp >= r) return;
        pc = {r, 1};
        grid[cell] = kValueBase - r;
        if (!open->Push(cell, r) && !overflowed) {
            overflowed = true;
            AddEventMessage(kEventCatDebugLog, u"Supply flood open list full at %d,%d", nx, ny);
        }
    }
};

FloodQueue_c& OpenList() {
    static FloodQueue_c open(kWorkGridCells);
    open.Clear();
    return open;
}

// The plain open list: a sorted array with insertion by moving the tail and
// no limit; a raised cell is inserted again and its old entry is expanded
// later for nothing.
class SortedOpenList_c {
  public:
    void Clear() { e_.clear(); }
    bool Empty() const { return e_.empty(); }
    bool Push(int cell, int32_t b) {
        auto at = std::upper_bound(e_.begin(), e_.end(), b, [](int32_t v, const Entry_s& x) { return v < x.b; });
        e_.insert(at, {b, cell});
        return true;
    }
    void Pop(int* cell, int32_t* b) {
        *cell = e_.back().cell;
        *b = e_.back().b;
        e_.pop_back();
    }

  private:
    struct Entry_s {
        int32_t b;
        int32_t cell;
    };
    std::vector<Entry_s> e_;
};

SortedOpenList_c& PlainOpenList() {
    static SortedOpenList_c open;
    open.Clear();
    return open;
}

bool gPlainFloods = false;

void StartFlood(int side) {
    ++gFloods;
    std::memset(gPathGrid, 0, sizeof gPathGrid);
    gPathGeneration = 1;
    ScratchProfile_s p;
    p.side = side;
    p.motorized = 1;
    SetScratchUnitProfile(p);
}

} // namespace

int64_t SupplyFloodCount() {
    return gFloods;
}

int GetSeaLegCost(int x1, int y1, int x2, int y2) {
    const int ice = GetHexIceLevel(x2, y2);
    const int z = GetSeaZone(x2, y2);
    const bool icyZone = z != kSeaZoneBlackSea && z != kSeaZoneCaspian;
    if (ice > 4 && icyZone) return 4000;
    if (IsWaterHex(x1, y1) && IsWaterHex(x2, y2)) {
        if (icyZone && (ice == 3 || ice == 4)) return 6000;
        if (icyZone && (ice == 1 || ice == 2)) return 2000;
        return 1000;
    }
    const int p = (PortValueAt(x1, y1) + PortValueAt(x2, y2)) / 100;
    if (p < 1) return kFloodClosed;
    int steps = (24 - p) / 4;
    if (steps < 2) steps = 2;
    return steps * 1000;
}

namespace {

template <class Q> void SupplyFlood(Q& open, int x, int y, int startValue) {
    const int s = gGameState.playerSide;
    const int o = GetOtherSide(s);
    Relax_s<Q> relax{gSupplyGrid, &open, s};
    gSupplyGrid[Cell(x, y)] = startValue;
    open.Push(Cell(x, y), kFloodBudget);
    while (!open.Empty()) {
        int cell = 0;
        int32_t b = 0;
        open.Pop(&cell, &b);
        const int X = cell / kGridRows, Y = cell % kGridRows;
        const int32_t gv = gSupplyGrid[cell];
        const Hex_s& hx = HexAt(X, Y);
        const uint8_t maskX = RailMask(hx, s);
        const bool waterX = hx.terrain == kTerrainWater;
        const bool ownX = HexControlAt(X, Y).startOwner == s;
        int enemyX = -1; // IsEnemyAdjacent at (X, Y), asked once when needed
        const int portX = PortValueAt(X, Y);
        const int zoneX = GetSeaZone(X, Y);
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny) || !relax.MayImprove(nx, ny, b)) continue;
            int32_t c = -1;
            if (ClosedCached(nx, ny, s)) c = kFloodClosed;
            const Hex_s& hn = HexAt(nx, ny);
            const HexControl_s& cn = HexControlAt(nx, ny);
            if (c < 0 && HasBit(maskX, d) && RailMask(hn, s) != 0 && hn.railDamage == 0 && ownX &&
                cn.startOwner == s && gv >= 1) {
                if (enemyX < 0) enemyX = EnemyAdjacentCached(X, Y, s) ? 1 : 0;
                if (enemyX == 0) {
                    if (gv <= 499)
                        c = EnemyAdjacentCached(nx, ny, s) ? 1000 : 1;
                    else if (gv >= 500)
                        c = 1000;
                }
            }
            const bool waterN = hn.terrain == kTerrainWater;
            if (c < 0 && (waterX || waterN) && cn.owner != o) {
                const int p = (portX + PortValueAt(nx, ny)) / 100;
                if ((waterX && waterN) || p >= 1) {
                    c = GetSeaLegCost(X, Y, nx, ny);
                    if (gv < 1000 && zoneX != kSeaZoneLadoga && GetSeaZone(nx, ny) != kSeaZoneLadoga) c /= 1000;
                    if (gv < 500 && waterX && c < 500) c += 500;
                }
            }
            if (c < 0) {
                if (waterX || waterN || cn.owner != s)
                    c = kFloodClosed;
                else
                    c = OverlandCostCached(X, Y, d, nx, ny);
            }
            relax.Step(nx, ny, b, c);
        }
    }
}

template <class Q> void RailFlood(Q& open, int x, int y) {
    const int s = gGameState.playerSide;
    const int o = GetOtherSide(s);
    Relax_s<Q> relax{gRailGrid, &open, s};
    gRailGrid[Cell(x, y)] = 1;
    open.Push(Cell(x, y), kFloodBudget);
    while (!open.Empty()) {
        int cell = 0;
        int32_t b = 0;
        open.Pop(&cell, &b);
        const int X = cell / kGridRows, Y = cell % kGridRows;
        const int32_t rv = gRailGrid[cell];
        const Hex_s& hx = HexAt(X, Y);
        const uint8_t maskX = RailMask(hx, s);
        const bool waterX = hx.terrain == kTerrainWater;
        const int portX = PortValueAt(X, Y);
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny) || !relax.MayImprove(nx, ny, b)) continue;
            const Hex_s& hn = HexAt(nx, ny);
            const HexControl_s& cn = HexControlAt(nx, ny);
            const bool waterN = hn.terrain == kTerrainWater;
            const bool open_ = cn.owner != o;
            int32_t c = 1000;
            if (ClosedCached(nx, ny, s)) {
                c = kFloodClosed;
            } else if (HasBit(maskX, d) && RailMask(hn, s) != 0 && hn.railDamage == 0 && rv >= 1 && rv <= 999 &&
                       cn.startOwner == s && !EnemyAdjacentCached(nx, ny, s)) {
                c = 1;
            } else if (waterX && waterN && open_) {
                c = rv < 1000 ? 1 : 1000;
            } else if ((waterX || waterN) && open_ && (portX + PortValueAt(nx, ny)) / 100 >= 1) {
                c = rv < 1000 ? 1 : 1000;
            } else if (waterX || waterN || cn.owner != s) {
                c = kFloodClosed;
            }
            relax.Step(nx, ny, b, c);
        }
    }
}

} // namespace

void FloodRailNet(int x, int y, int startValue) {
    const int s = gGameState.playerSide;
    if (!IsHexOnRulesMap(x, y) || HexControlAt(x, y).startOwner != s) return;
    NewStampUnlessInBuild();
    StartFlood(s);
    if (gPlainFloods)
        SupplyFlood(PlainOpenList(), x, y, startValue);
    else
        SupplyFlood(OpenList(), x, y, startValue);
}

void FloodRailNetFromHq(int x, int y) {
    if (!IsHexOnRulesMap(x, y)) return;
    NewStampUnlessInBuild();
    StartFlood(gGameState.playerSide);
    if (gPlainFloods)
        RailFlood(PlainOpenList(), x, y);
    else
        RailFlood(OpenList(), x, y);
}

void SetPlainSupplyFloods(bool plain) {
    gPlainFloods = plain;
}

int GetSupplySources(int side, SupplySource_s* out, int max) {
    static constexpr int kAxisLocations[] = {49, 2, 355};
    static constexpr int kSovietLocations[] = {469, 46};
    int n = 0;
    auto add = [&](int x, int y) {
        if (n < max) out[n++] = {x, y};
    };
    auto addLocation = [&](int loc) {
        // Ids beyond the location count name no location of this scenario.
        if (!IsLiveLocation(loc)) return;
        add(gCities.city[loc].x, gCities.city[loc].y);
    };
    if (side == kSideAxis) {
        for (int loc : kAxisLocations)
            addLocation(loc);
        add(41, 48);
    } else if (side == kSideSoviet) {
        for (int loc : kSovietLocations)
            addLocation(loc);
    }
    if ((side == kSideAxis || side == kSideSoviet) && gGameState.supplyHex[side].x > 0)
        add(gGameState.supplyHex[side].x, gGameState.supplyHex[side].y);
    return n;
}

namespace {

void FloodSources(int side) {
    SupplySource_s sources[8];
    const int n = GetSupplySources(side, sources, 8);
    ++gBuildStamp;
    gInSideBuild = true;
    for (int i = 0; i < n; ++i) {
        FloodRailNet(sources[i].x, sources[i].y, 1);
        FloodRailNetFromHq(sources[i].x, sources[i].y);
    }
    gInSideBuild = false;
}

void ClearGrids() {
    std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
    std::memset(gRailGrid, 0, sizeof gRailGrid);
}

} // namespace

void BuildSupplyGrids() {
    const int side = gGameState.playerSide;
    SetNavalHexControl(GetOtherSide(side));
    ClearGrids();
    FloodSources(side);
}

void BuildOtherSideSupplyMap() {
    GameState_s& gs = gGameState;
    const int16_t mover = gs.playerSide;
    const int other = GetOtherSide(mover);
    SetNavalHexControl(other);
    ClearGrids();
    FloodSources(mover);
    gs.playerSide = int16_t(other);
    FloodSources(other);
    gs.playerSide = mover;
}

void SetUnitOffRailValues(int side, int onlySide) {
    BuildOtherSideSupplyMap();
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (!IsUnitOnMap(id)) {
            u.inSupply = 0;
            continue;
        }
        if ((onlySide && u.player != side) || IsPartisanUnit(id)) continue;
        const int hx = GetUnitHexX(id), hy = GetUnitHexY(id);
        const int32_t g = SupplyGridAt(hx, hy);
        if (GetUnitObType(id) == kObTypeMountainInfantry && IsMountainHex(hx, hy) && g / 1000 >= 1 &&
            u.inSupply != kInSupplySpecial) {
            int r = -1;
            int32_t h = 0;
            if (IsUnitId(u.hhq)) {
                const int qx = GetUnitHexX(u.hhq), qy = GetUnitHexY(u.hhq);
                h = SupplyGridAt(qx, qy);
                ScratchProfile_s p;
                p.side = u.player;
                p.nat = u.nat;
                p.hq = kHqCorps;
                p.morale = 99;
                p.motorized = 0;
                p.x = hx;
                p.y = hy;
                SetScratchUnitProfile(p);
                r = FindUnitPath(kScratchUnit, 300, qx, qy, hx, hy, nullptr, kPathCostMode);
            }
            u.inSupply = uint8_t(MountainSupplyState(g, h, r));
            continue;
        }
        u.inSupply = uint8_t(SupplyStateFromGrid(g, u.inSupply, u.player == side));
    }
}

int MountainSupplyState(int32_t g, int32_t h, int r) {
    if (r >= 0 && h / 1000 + r < g / 1000) {
        // Past 101 the unit is out of supply, as the plain rule has it.
        const int v = h / 1000 + r + 1;
        return v <= kInSupplyLast ? v : 0;
    }
    return g < kSupplyRangeLast + 1 ? g / 1000 + 1 : 0;
}

int SupplyStateFromGrid(int32_t g, int current, bool givenSide) {
    if (g >= 1 && g <= kSupplyRangeLast) return g / 1000 + 1;
    return givenSide && current != kInSupplySpecial ? 0 : current;
}

bool IsHexCutOff(int x, int y) {
    if (!IsHexOnWorkGrid(x, y)) return false;
    const int c = HexControlAt(x, y).owner;
    if (c == gGameState.playerSide) {
        const int32_t g = gSupplyGrid[Cell(x, y)];
        if (g <= 0) return true;
        if (g <= 100000) return false;
    }
    const int gen = NextSearchGeneration();
    HexQueue_s q = HexQueueAlloc(kWorkGridCells + 1);
    gSearchMarks[Cell(x, y)] = {100, uint16_t(gen)};
    HexQueuePush(q, x, y, 100);
    bool cutOff = true;
    int X = 0, Y = 0, b = 0;
    while (HexQueuePop(q, &X, &Y, &b)) {
        const int loc = GetLocationAtHex(X, Y);
        if (loc > 0 && IsLiveLocation(loc) && HexControlAt(X, Y).owner == c && gCities.city[loc].linkedToMain) {
            cutOff = false;
            break;
        }
        if (b <= 1) continue;
        UnitList_s list;
        const bool suppliedHere =
            ListSideUnitsInHex(X, Y, c, &list) > 0 && gUnits[list.ids[0]].inSupply > 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny)) continue;
            // A hex already queued was queued with at least this budget
            // (breadth first), so queueing it again could reach nothing new.
            if (gSearchMarks[Cell(nx, ny)].generation == gen) continue;
            if (HexControlAt(nx, ny).owner != c && !suppliedHere) continue;
            gSearchMarks[Cell(nx, ny)] = {b - 1, uint16_t(gen)};
            HexQueuePush(q, nx, ny, b - 1);
        }
    }
    HexQueueFree(q);
    return cutOff;
}

void InstallSupplyServices() {
    gGameServices.buildSupplyGrids = BuildSupplyGrids;
    gGameServices.setUnitOffRailValues = [](int flag) { SetUnitOffRailValues(gGameState.playerSide, flag); };
}
