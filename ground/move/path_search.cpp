#include "ground/move/path_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ground/move/entry_cost.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_hooks.h"
#include "ground/move/search_facts.h"
#include "ground/move/strategic_path.h"
#include "ground/path_grid.h"
#include "state/queries/unit_basics.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

constexpr int kGenerationLimit = 20000;
constexpr int kEarlyStopEntries = 72; // once the target is found
constexpr int kPathStackSlots = 3;

// The unit and stack searches' open list (ground/path_grid.h).
using OpenList_s = PathOpenList_s<kPathOpenListMax>;

bool OnGrid(int x, int y) {
    return IsHexOnWorkGrid(x, y);
}

// The stack search's tests of a hex that do not depend on the step's
// origin, answered once per hex and search as nothing they read changes
// during one: the units' entry limits (asked before the step's cost) and
// the enemy, play-area and HQ tests (asked after it). Bits of gStackGate:
constexpr uint8_t kLimitsAsked = 1, kLimitsOpen = 2, kOthersAsked = 4, kOthersOpen = 8;
constexpr int kGateCells = 184 * 140;
uint8_t gStackGate[kGateCells];
uint32_t gStackGateStamp[kGateCells];
uint32_t gStackGateSearch = 0;

void NextStackGateSearch() {
    if (++gStackGateSearch == 0) {
        std::memset(gStackGateStamp, 0, sizeof gStackGateStamp);
        gStackGateSearch = 1;
    }
}

// The gate bits of a hex of the work grid for this search.
uint8_t& StackGate(int x, int y) {
    const int i = x * 140 + y;
    if (gStackGateStamp[i] != gStackGateSearch) {
        gStackGateStamp[i] = gStackGateSearch;
        gStackGate[i] = 0;
    }
    return gStackGate[i];
}

// The step prices kept for the scratch unit's profiles while a price scope
// is open: one table per profile (the scratch record with its position
// cleared), each step of the work grid by its origin cell and direction.
// The tables stay allocated from one scope to the next (a few of them): a
// cell's entries count only when its stamp is the open scope's, so a new
// scope starts with every price unknown without clearing the tables.
constexpr int kGridCells = 184 * 140;
constexpr int32_t kPriceUnknown = INT32_MIN;
constexpr int kMaxPriceProfiles = 16; // past that a profile's steps are priced afresh
constexpr size_t kTablesKept = 4;     // tables kept allocated after a scope
// Per target cell: whether its price depends on where the unit stands.
constexpr int8_t kPlaceUnknown = -1, kPlaceFree = 0, kPlaceBound = 1;

struct StepPrices_s {
    Unit_s profile;
    uint32_t scope = 0;          // the scope the table serves; another's is free
    std::vector<int32_t> price;  // kGridCells x 6
    std::vector<int8_t> place;   // kGridCells
    std::vector<uint32_t> stamp; // kGridCells: the scope whose entries the cell holds
};

int gPriceDepth = 0;
uint32_t gPriceScope = 0; // the open (or last) scope, counted from 1
std::vector<std::unique_ptr<StepPrices_s>> gPriceTables;

Unit_s ProfileOf(const Unit_s& u) {
    Unit_s p = u;
    p.x = p.y = 0;
    return p;
}

// The table of the scratch unit's present profile, taken on first use (a
// table of an earlier scope, else a new one); null outside a scope or when
// the profiles are too many.
StepPrices_s* PriceTableFor(int unit) {
    if (gPriceDepth <= 0 || unit != kScratchUnit) return nullptr;
    const Unit_s p = ProfileOf(UnitAt(unit));
    StepPrices_s* free = nullptr;
    for (const auto& t : gPriceTables) {
        if (t->scope != gPriceScope) {
            if (!free) free = t.get();
        } else if (std::memcmp(&t->profile, &p, sizeof p) == 0) {
            return t.get();
        }
    }
    if (!free) {
        if (int(gPriceTables.size()) >= kMaxPriceProfiles) return nullptr;
        auto t = std::make_unique<StepPrices_s>();
        t->price.assign(size_t(kGridCells) * 6, kPriceUnknown);
        t->place.assign(size_t(kGridCells), kPlaceUnknown);
        t->stamp.assign(size_t(kGridCells), 0u);
        gPriceTables.push_back(std::move(t));
        free = gPriceTables.back().get();
    }
    free->profile = p;
    free->scope = gPriceScope;
    return free;
}

// The cell's entries, made current for the scope (unknown when the cell was
// last priced in another).
void TouchCell(StepPrices_s& t, int cell) {
    uint32_t& stamp = t.stamp[size_t(cell)];
    if (stamp == gPriceScope) return;
    stamp = gPriceScope;
    std::fill_n(t.price.begin() + ptrdiff_t(cell) * 6, 6, kPriceUnknown);
    t.place[size_t(cell)] = kPlaceUnknown;
}

// A step into a hex holding combat units of a control not the unit's own is
// open or shut by the unit's own position (the entry costs' attack step).
bool PriceBoundToPlace(StepPrices_s& t, int cell, int x, int y) {
    TouchCell(t, cell);
    int8_t& b = t.place[size_t(cell)];
    if (b == kPlaceUnknown)
        b = FactCombatUnits(x, y, UnitListFilter::kAll) > 0 && HexControlAt(x, y).owner != t.profile.player
                ? kPlaceBound
                : kPlaceFree;
    return b == kPlaceBound;
}

} // namespace

ScratchStepPriceScope_s::ScratchStepPriceScope_s() {
    if (gPriceDepth++ > 0) return;
    if (++gPriceScope == 0) {
        // After four billion scopes a stale stamp could read as current.
        for (const auto& t : gPriceTables) {
            std::fill(t->stamp.begin(), t->stamp.end(), 0u);
            t->scope = 0;
        }
        gPriceScope = 1;
    }
}

ScratchStepPriceScope_s::~ScratchStepPriceScope_s() {
    if (--gPriceDepth > 0) return;
    if (gPriceTables.size() > kTablesKept) gPriceTables.resize(kTablesKept);
}

int AdvancePathGeneration() {
    if (gPathGeneration >= kGenerationLimit || gPathGeneration < 0) {
        std::memset(gPathGrid, 0, sizeof gPathGrid);
        gPathGeneration = 0;
    }
    return ++gPathGeneration;
}

int ClearPathGridForSearch() {
    std::memset(gPathGrid, 0, sizeof gPathGrid);
    if (++gPathGeneration >= kGenerationLimit || gPathGeneration < 1) gPathGeneration = 1;
    return gPathGeneration;
}

void FillPathGridUnreached() {
    std::memset(gPathGrid, 0xFF, sizeof gPathGrid);
}

int FindUnitPath(int unit, int maxMP, int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen) {
    const SearchFactsScope_s facts;
    const int gen = AdvancePathGeneration();
    ClearHexList();
    if (!OnGrid(fromX, fromY)) return -1;
    const bool costMode = maxLen == kPathCostMode;
    const int enemy = GetOtherSide(UnitAt(unit).player);
    StepPrices_s* prices = costMode ? PriceTableFor(unit) : nullptr;
    // The price of the step from (fx, fy) into (nx, ny).
    const auto stepPrice = [&](int fx, int fy, int nx, int ny) {
        int cost = GetHexEntryCost(unit, nx, ny, false, fx, fy);
        if (!IsHexInPlayArea(nx, ny) || (costMode && HexControlAt(nx, ny).owner == enemy))
            cost = kMoveCostClosed;
        else if (costMode && (IsWaterHex(fx, fy) || IsWaterHex(nx, ny)) && nx > 55 && ny < 20)
            cost = 1;
        return cost;
    };

    PathCellAt(fromX, fromY) = {maxMP, uint16_t(gen)};
    if (fromX == toX && fromY == toY) return 0;
    OpenList_s open;
    open.Insert(fromX, fromY, maxMP);

    bool found = false;
    bool stop = false;
    while (open.size > 0 && !stop) {
        const PathOpenEntry_s c = open.Take();
        // An entry overtaken by a better one for its hex can add nothing:
        // that one was taken first and every neighbour holds more already.
        if (c.mp < PathCellAt(c.x, c.y).mp) continue;
        for (int d = 0; d < 6 && !stop; ++d) {
            int nx = 0, ny = 0;
            if (!FactHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            // No step costs less than nothing (see the stack search).
            const PathCell_s& seen = PathCellAt(nx, ny);
            if (seen.generation == gen && seen.mp >= c.mp) continue;
            int cost = 0;
            const int from = prices ? WorkGridIndex(c.x, c.y) : -1;
            const int into = from >= 0 ? WorkGridIndex(nx, ny) : -1;
            if (into >= 0 && !PriceBoundToPlace(*prices, into, nx, ny)) {
                TouchCell(*prices, from);
                int32_t& kept = prices->price[size_t(from) * 6 + size_t(d)];
                if (kept == kPriceUnknown) kept = stepPrice(c.x, c.y, nx, ny);
                cost = kept;
            } else {
                cost = stepPrice(c.x, c.y, nx, ny);
            }
            if (cost >= kMoveCostClosed) continue;
            const int r = c.mp - cost;
            if (r < 0) continue;
            PathCell_s& cell = PathCellAt(nx, ny);
            if (cell.generation == gen && cell.mp >= r) continue;
            cell = {r, uint16_t(gen)};
            if (nx == toX && ny == toY) found = true;
            open.Insert(nx, ny, r);
            if (open.Full()) stop = true; // the list is full: keep what was found
            if (found && (open.size > kEarlyStopEntries || open.size >= maxLen)) stop = true;
        }
    }
    if (!found) return -1;
    if (costMode) return maxMP - PathCellAt(toX, toY).mp;

    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= maxLen || !outPath) return -1;
        outPath[n++] = {x, y};
        AddHexToList(x, y);
        if (n >= maxLen) return -1;
        const int here = PathCellAt(x, y).mp;
        int best = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            const PathCell_s& p = PathCellAt(px, py);
            if (p.generation != gen || p.mp <= best) continue;
            if (p.mp - here < GetPathStepCost(unit, px, py, false, x, y)) continue;
            best = p.mp;
            bx = px;
            by = py;
        }
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

int FindStackMovePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen) {
    const SearchFactsScope_s facts;
    ClearPathGridForSearch();
    const UnitList_s sel = gGameState.selection;
    const int listed = sel.count < 0 ? 0 : sel.count > 40 ? 40 : sel.count;
    const int slots = listed < kPathStackSlots ? listed : kPathStackSlots;
    int side = 0;
    for (int i = 0; i < listed && side == 0; ++i)
        if (sel.ids[i] > 0) side = UnitAt(sel.ids[i]).player;
    const int enemy = GetOtherSide(side);
    ClearHexList();
    if (!OnGrid(fromX, fromY)) return -1;

    int budget = 50;
    bool hasCombat = false, hasHq = false;
    for (int i = 0; i < slots; ++i) {
        const int id = sel.ids[i];
        if (id <= 0 || !sel.flags[i]) continue;
        const Unit_s& u = UnitAt(id);
        if (u.move < 1) return -1;
        int left = u.cur;
        if (u.loaded == 1 || u.loaded == 2)
            left = u.curStrat > 15 ? u.cur * (u.curStrat - 15) / u.curStrat : 0;
        if (left < budget) budget = left;
        if (u.hq > 0)
            hasHq = true;
        else if (GetUnitObClass(id) == kObClassCombat && GetUnitObType(id) != kObTypeConstruction &&
                 !IsUnitWeak(id))
            hasCombat = true;
    }
    const bool hqOnly = hasHq && !hasCombat;
    if (hqOnly) {
        if (IsEnemyAdjacent(toX, toY, side) && ListCombatUnitsInHex(toX, toY, side) == 0) return -1;
        UnitList_s there;
        const int n = ListSideUnitsInHex(toX, toY, enemy, &there);
        for (int i = 0; i < n; ++i) {
            const Unit_s& o = UnitAt(there.ids[i]);
            if (o.hidden == 0 && o.detect > 0) return -1;
        }
    }
    const int searchBudget = gGameState.strictStacking ? maxLen : budget + 1;
    PathCellAt(fromX, fromY) = {searchBudget, uint16_t(gPathGeneration)};
    if (fromX == toX && fromY == toY) return 0;

    NextStackGateSearch();
    const auto limitsOpen = [&](int x, int y) {
        for (int k = 0; k < listed; ++k)
            if (sel.flags[k] && sel.ids[k] > 0 && !CanUnitEnterHex(sel.ids[k], x, y)) return false;
        return true;
    };
    const auto othersOpen = [&](int x, int y) {
        if (!(x == toX && y == toY) && HexControlAt(x, y).owner != side &&
            ListSideUnitsInHex(x, y, enemy) > 0)
            return false;
        if (!IsHexInPlayArea(x, y) || IsHexInBulgaria(x, y)) return false;
        return !(hqOnly && FactEnemyAdjacent(x, y, side) && ListCombatUnitsInHex(x, y, side) == 0);
    };

    OpenList_s open;
    open.Insert(fromX, fromY, searchBudget);
    bool found = false, stop = false;
    while (open.size > 0 && !stop) {
        const PathOpenEntry_s c = open.Take();
        if (c.mp < PathCellAt(c.x, c.y).mp) continue; // overtaken, as in the unit search
        for (int d = 0; d < 6 && !stop; ++d) {
            int nx = 0, ny = 0;
            if (!FactHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            // No step costs less than nothing: a hex holding this much
            // already cannot be bettered from here.
            if (c.mp <= PathCellAt(nx, ny).mp) continue;
            uint8_t offGrid = 0; // asked afresh each time
            uint8_t& gate = OnGrid(nx, ny) ? StackGate(nx, ny) : offGrid;
            if (!(gate & kLimitsAsked)) gate |= kLimitsAsked | (limitsOpen(nx, ny) ? kLimitsOpen : 0);
            // A hex already found shut needs no price: skipping it only
            // leaves out a step that would be dropped anyway.
            if (!(gate & kLimitsOpen) || ((gate & kOthersAsked) && !(gate & kOthersOpen))) continue;
            const int cost = GetStackHexEntryCost(sel, nx, ny, false, c.x, c.y);
            if (cost >= kMoveCostClosed) continue;
            if (!(gate & kOthersAsked)) gate |= kOthersAsked | (othersOpen(nx, ny) ? kOthersOpen : 0);
            if (!(gate & kOthersOpen)) continue;
            const bool isTarget = nx == toX && ny == toY;
            const int r = c.mp - cost;
            PathCell_s& cell = PathCellAt(nx, ny);
            if (r < 0 || r <= cell.mp) continue;
            cell = {r, uint16_t(gPathGeneration)};
            if (isTarget) found = true;
            open.Insert(nx, ny, r);
            if (open.Full()) {
                if (!found) return 0;
                stop = true; // the list is full: keep the route found
            } else if (open.size > maxLen) {
                return -1;
            } else if (found && (open.size > kEarlyStopEntries || open.size >= maxLen)) {
                stop = true;
            }
        }
    }
    if (!found) return -1;

    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= maxLen || !outPath) return 0;
        outPath[n++] = {x, y};
        AddHexToList(x, y);
        if (n >= maxLen) return 0;
        const int here = PathCellAt(x, y).mp;
        int best = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            const int recorded = PathCellAt(px, py).mp;
            if (recorded <= 0) continue;
            const int step = GetStackPathStepCost(sel, px, py, false, x, y);
            if (recorded - here < step || recorded - step <= best) continue;
            best = recorded - step;
            bx = px;
            by = py;
        }
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

void PlanSelectedStackMove(int x, int y) {
    UnitList_s& sel = gGameState.selection;
    const int first = sel.ids[0];
    if (first <= 0 || !IsUnitId(first) || sel.x != gUnits[first].x || gGameState.aiMoving || gEditorMode)
        return;
    if (!CanSelectedStackEnterHex(x, y, true)) return;
    std::memset(gGameState.movePath, 0, sizeof gGameState.movePath);
    FillPathGridUnreached();
    const int mode = gGameState.mapMode;
    if (mode == kMapModeRailMove || mode == kMapModeAmphibiousMove || mode == kMapModeNavalTransport) {
        gGameState.movePathLen = FindStrategicMovePath(sel.x, sel.y, x, y, gGameState.movePath, kMovePathMax);
        FindStrategicMovePath(sel.x, sel.y, -1, -1, nullptr, kMovePathMax);
    } else {
        gGameState.movePathLen = FindStackMovePath(sel.x, sel.y, x, y, gGameState.movePath, kMovePathMax);
        FindStackMovePath(sel.x, sel.y, -1, -1, nullptr, kMovePathMax);
    }
    ShowPlannedMove();
}
