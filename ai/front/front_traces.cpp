/*
 * Finds hex paths by spreading a movement budget outward from an origin until a target is reached.
 * Each trace gathers its facts and ends into a Context_s, wraps its cost function in a lambda and
 * hands both to Dispatch, which picks the grid and open list for RunSearch; Rebuild then walks
 * back from the target over the recorded budgets. The work grids, memos and mode flag are globals,
 * so one search must end before the next begins, and the stamps must be advanced before a search
 * reads them. The step cost functions at the end price one step by the same rules without
 * searching.
 */
#include "ai/front/front_traces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ai/front/front_line_fixed.h"
#include "ai/front/front_line_services.h"
#include "ai/orders/front_line.h"
#include "ai/orders/position_queries.h"
#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/map_regions.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/path_grid.h"
#include "ground/routes/enemy_pressure.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace front_traces_detail {

using namespace front_fixed;

// Read by Dispatch, by IsForbidden and by the lambdas of the front and strict traces, so it must
// not change while a search runs: the grid and the memos would then follow different forms.
bool gPlainTraces = false;

// ---- Work grids --------------------------------------------------------------------------

// A cell belongs to the running search when its stamp is the search's.
struct StampedGrid_s {
    int32_t value[kWorkGridCells];
    uint32_t stamp[kWorkGridCells];
    uint32_t run = 0;

    void Begin() {
        // Run 0 is kept for cells not yet written. When the counter wraps from 4294967295 to 0,
        // stamps left by old runs could match new ones, so they are cleared and counting starts
        // again at 1.
        if (++run == 0) {
            std::memset(stamp, 0, sizeof stamp);
            run = 1;
        }
    }
    // A cell not written in this run reads 0, the same as a cleared cell of the plain grid;
    // RunSearch relies on that to tell an unvisited hex.
    int32_t Get(int i) const { return stamp[i] == run ? value[i] : 0; }
    void Set(int i, int32_t v) {
        value[i] = v;
        stamp[i] = run;
    }
};

// The plain grid: {best remaining budget, recorded} per hex, cleared whole.
struct PlainGrid_s {
    struct Cell_s {
        int32_t budget;
        int16_t flag;
    };
    Cell_s cell[kWorkGridCells];

    void Begin() { std::memset(cell, 0, sizeof cell); }
    int32_t Get(int i) const { return cell[i].budget; }
    void Set(int i, int32_t v) { cell[i] = {v, 1}; }
};

StampedGrid_s gStampedGrid;
PlainGrid_s gPlainGrid;

// The fast form prices a hex once per search: the front traces' costs read
// only the hex entered (the strict trace's row-0 rule also the hex left, so
// row 0 is priced afresh). The plain form prices every step as it comes.
// The two differ only where a price clears stray enemy control (the
// adjacency test does), which the marking pass has mostly done before.
struct CostMemo_s {
    int32_t cost[kWorkGridCells];
    uint32_t stamp[kWorkGridCells];
    uint32_t run = 0;

    void Begin() {
        if (++run == 0) {
            std::memset(stamp, 0, sizeof stamp);
            run = 1;
        }
    }
    // Needs a hex on the work grid, since x * 140 + y is used unchecked; the lambdas test this
    // first. A price holds for one pair of ends, so Begin must run for each new context.
    template <class Price> int Get(int x, int y, Price&& price) {
        const int i = x * 140 + y;
        if (stamp[i] != run) {
            cost[i] = price();
            stamp[i] = run;
        }
        return cost[i];
    }
};

CostMemo_s gCostMemo;

// ---- Open lists --------------------------------------------------------------------------

// The plain list: an array sorted by budget ascending, a new entry after the
// last one not above it, taken from the end.
template <int Capacity> struct PlainOpen_s {
    PathOpenEntry_s entry[Capacity];
    int size = 0;

    bool Full() const { return size >= Capacity; }
    // The caller must test Full first, as nothing here checks the capacity. With budgets 3, 5, 5
    // in the list, a new 5 goes to the end and is taken next, while a new 4 goes between the 3 and
    // the first 5.
    void Insert(int x, int y, int mp) {
        const PathOpenEntry_s e{int16_t(x), int16_t(y), mp};
        const auto at =
            std::upper_bound(entry, entry + size, e,
                             [](const PathOpenEntry_s& a, const PathOpenEntry_s& b) { return a.mp < b.mp; });
        std::memmove(at + 1, at, size_t(entry + size - at) * sizeof(PathOpenEntry_s));
        *at = e;
        ++size;
    }
    PathOpenEntry_s Take() { return entry[--size]; }
};

// ---- The common search ---------------------------------------------------------------------

struct Search_s {
    int ox, oy; // origin
    int tx, ty; // target
    int budget;
    int capacity;
    bool strict;
    bool relaxed;
    bool rowTarget; // strict: a cost-1 hex on the top row ends it too
};

// Whether a hex is forbidden does not change during a search: the fast form
// asks each hex once (the test scans the location table).
struct ForbiddenMemo_s {
    uint8_t value[kWorkGridCells];
    uint32_t stamp[kWorkGridCells];
    uint32_t run = 0;

    void Begin() {
        if (++run == 0) {
            std::memset(stamp, 0, sizeof stamp);
            run = 1;
        }
    }
};

ForbiddenMemo_s gForbiddenMemo;

// Asks with a balance of 0. FrontCost makes its own test with the origin's balance, so its answers
// can differ and must not be stored in this memo. RunSearch starts the memo, so its answers hold
// within one search.
bool IsForbidden(int x, int y) {
    if (gPlainTraces || !IsHexOnWorkGrid(x, y)) return IsAiForbiddenHex(x, y, 0);
    const int i = x * 140 + y;
    if (gForbiddenMemo.stamp[i] != gForbiddenMemo.run) {
        gForbiddenMemo.value[i] = IsAiForbiddenHex(x, y, 0) ? 1 : 0;
        gForbiddenMemo.stamp[i] = gForbiddenMemo.run;
    }
    return gForbiddenMemo.value[i] != 0;
}

bool IsWaterAt(int x, int y) {
    return IsWaterHex(x, y);
}

// Walks from the reached hex to the origin, each time to the neighbour with the most budget left.
// Path may be null, in which case the hexes are just counted.
template <class Grid> int Rebuild(const Search_s& s, const Grid& grid, int x, int y, HexXY_s* path) {
    int n = 0;
    while (x != s.ox || y != s.oy) {
        // This also ends a walk that cannot advance: if no neighbour qualifies, bx and by stay on
        // the same hex and n climbs until it meets the budget.
        if (n >= s.budget) return kTraceTooLong;
        if (n < s.capacity && path) path[n] = {x, y};
        ++n;
        int best = 0, bx = x, by = y;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            const int32_t v = grid.Get(px * 140 + py);
            const bool origin = px == s.ox && py == s.oy;
            bool take = false;
            // The strict trace prefers water among equal budgets, and its relaxed retry accepts
            // forbidden neighbours because RunSearch was allowed to enter them. The origin is
            // taken whatever the forbidden test says, or the walk could not finish beside it.
            if (s.strict)
                take = (v > best && (s.relaxed || !IsForbidden(px, py))) ||
                       (v == best && IsWaterAt(px, py)) || origin;
            else
                take = (v > best && !IsForbidden(px, py)) || origin;
            if (take) {
                best = v;
                bx = px;
                by = py;
            }
        }
        x = bx;
        y = by;
    }
    return std::min(n, s.capacity);
}

// With closedTarget set, a target no step can enter (dearer than 7,000, or
// forbidden outside the relaxed retry) answers -1 at once instead of after
// the whole reachable map (the plain form searches it: it answers the same,
// or -3 should its open list fill first).
template <class Grid, class Open, class Cost>
int RunSearch(const Search_s& s, Grid& grid, Open& open, Cost&& cost, HexXY_s* path, bool closedTarget) {
    grid.Begin();
    gForbiddenMemo.Begin();
    // Done before the early returns, so the route hex list is emptied even when no search follows.
    ClearHexList();
    if (!IsHexOnWorkGrid(s.ox, s.oy) || s.capacity < 0) return kTraceNoRoute;
    grid.Set(s.ox * 140 + s.oy, s.budget);
    if (s.ox == s.tx && s.oy == s.ty) return 0;
    if (closedTarget && IsHexOnWorkGrid(s.tx, s.ty) &&
        (cost(s.ox, s.oy, 0, s.tx, s.ty) > kSkipCost || (!s.relaxed && IsForbidden(s.tx, s.ty))))
        return kTraceNoRoute;
    const int topRow = gGameState.playMinY;
    open.Insert(s.ox, s.oy, s.budget);
    while (open.size > 0) {
        // A hex reached again with more budget leaves its older entry in the list. That entry
        // needs no removal: its steps bring less than the better entry has already recorded and
        // fall to the comparison below.
        const PathOpenEntry_s c = open.Take();
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            const int k = cost(c.x, c.y, d, nx, ny);
            if (k > kSkipCost) continue;
            if (!s.relaxed && IsForbidden(nx, ny)) continue;
            const int r = c.mp - k;
            if (r < 0) continue;
            const int cell = nx * 140 + ny;
            // Unvisited cells read 0, so a step that spends the budget to exactly 0 is dropped as
            // well: with 10 left, a price of 9 is recorded as 1, but a price of 10 is refused.
            if (r <= grid.Get(cell)) continue;
            grid.Set(cell, r);
            // Stops at the first arrival. Entries come out with the largest budget first, so where
            // the price of the target is the same from each side, no later step could reach it
            // with more left.
            if ((nx == s.tx && ny == s.ty) || (s.rowTarget && k == 1 && ny == topRow))
                return Rebuild(s, grid, nx, ny, path);
            // Tested after the target, so a route that arrives with the list full still succeeds;
            // just a further entry makes the search give up.
            if (open.Full()) return kTraceOpenFull;
            open.Insert(nx, ny, r);
        }
    }
    return kTraceNoRoute;
}

// Runs the search in the fast or the plain form.
// targetCostFixed: the price of entering the target does not depend on the
// hex the step comes from (the front traces, but for a target on row 0).
template <int Limit, class Cost>
int Dispatch(const Search_s& s, Cost&& cost, HexXY_s* path, bool targetCostFixed = false) {
    if (gPlainTraces) {
        // The array is static and keeps its entries between calls, hence the reset of size before
        // each search.
        static PlainOpen_s<Limit> open;
        open.size = 0;
        return RunSearch(s, gPlainGrid, open, cost, path, false);
    }
    PathOpenList_s<Limit> open;
    // The early answer is withheld when a hex on the top row may end the search, because a closed
    // target does not rule out a route then. On row 0 the strict price depends on the hex left, so
    // one sample price proves nothing.
    return RunSearch(s, gStampedGrid, open, cost, path, targetCostFixed && !s.rowTarget && s.ty != 0);
}

// ---- What the costs read --------------------------------------------------------------------

struct Facts_s {
    int side, other, pass;
    int minX, maxX, minY, maxY; // maxX, maxY exclusive
    const int16_t* enemyDistance;
};

Facts_s FactsNow() {
    const GameState_s& gs = gGameState;
    Facts_s f{};
    f.side = gs.playerSide;
    f.other = GetOtherSide(f.side);
    f.pass = gs.aiPassCount;
    f.minX = gs.playMinX;
    f.maxX = gs.playMaxX;
    f.minY = gs.playMinY;
    f.maxY = gs.playMaxY;
    f.enemyDistance = CurrentEnemyDistanceGrid(f.side);
    return f;
}

// Off the work grid the owner is 0, so the cost functions treat such a hex as not the mover's own.
int OwnerAt(int x, int y) {
    return IsHexOnWorkGrid(x, y) ? HexControlAt(x, y).owner : 0;
}

int EnemyDistance(const Facts_s& f, int x, int y) {
    return EnemyDistanceFromGrid(f.enemyDistance, x, y, f.side);
}

// The owner of a fixed location; none for an id beyond the table or a
// location with no hex.
int FixedLocationOwner(int loc) {
    if (loc < 1 || loc >= LocationCount()) return 0;
    const City_s& c = CityAt(loc);
    return c.x > 0 ? c.player : 0;
}

bool Is(int x, int y, FixedHex_s h) {
    return x == h.x && y == h.y;
}

// Counts neighbouring hexes that hold enemy combat units, not the units themselves, so the result
// is 0 to 6.
int EnemyStacksAround(int x, int y, int enemy) {
    int n = 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && ListCombatUnitsInHex(nx, ny, enemy) > 0) ++n;
    }
    return n;
}

// Kept at 1 or more because StrictCost divides by it.
int DefenceDivisor(int x, int y) {
    return std::max(1, GetHexDefenseValue(x, y));
}

// What one search's costs read: the facts of the moment and of its ends.
struct Context_s {
    Facts_s f;
    Search_s s;
    int originBalance = 0;     // the front trace: forbidden tests with the origin's balance
    bool northSoviet = false;  // the strict trace: location 13 Soviet-held
    bool crimeaOrigin = false; // the strict trace from (99, 113)
    int mode = 0;              // the line route
    int side = 0;
    bool originFort = false;
    int originReach = 0;
};

Context_s FrontContext(int endX, int endY, int startX, int startY, int budget, int capacity) {
    Context_s c{};
    c.f = FactsNow();
    // The end of the line is the search's origin and its start the target. As paths are written
    // target first, the result reads from the start toward the end, with the end hex itself left
    // out.
    c.s = {endX, endY, startX, startY, budget, capacity, false, false, false};
    c.originBalance = GetHexStrengthBalance(endX, endY);
    return c;
}

Context_s StrictContext(int endX, int endY, int startX, int startY, int budget, int capacity) {
    Context_s c{};
    c.f = FactsNow();
    // An exact match of the budget switches the relaxed rules on; a budget of 7,776 or 7,778 is an
    // ordinary strict search.
    const bool relaxed = budget == kRelaxedBudget;
    c.s = {endX, endY, startX, startY, budget, capacity, true, relaxed, startY == c.f.minY};
    c.northSoviet = FixedLocationOwner(kLocNorthA) == kSideSoviet;
    c.crimeaOrigin = Is(endX, endY, kCrimeaStretchOrigin);
    return c;
}

Context_s RouteContext(int fromX, int fromY, int toX, int toY, int budget, int mode, int capacity) {
    Context_s c{};
    c.f = FactsNow();
    c.s = {fromX, fromY, toX, toY, budget, capacity, false, false, false};
    c.mode = mode;
    // Picks the row of the direction cost table in RouteCost; a side that is neither Axis nor
    // Soviet falls back to row 0.
    c.side = c.f.side == kSideAxis || c.f.side == kSideSoviet ? c.f.side : 0;
    UnitList_s list{};
    const int n = ListUnitsInHex(fromX, fromY, UnitListFilter::kAll, &list);
    for (int i = 0; i < n && !c.originFort; ++i)
        c.originFort = IsFortUnit(list.ids[i]);
    c.originReach = HexDistance(fromX, fromY, toX, toY);
    return c;
}

// The entry cost of the front trace (first rule that applies).
int FrontCost(const Context_s& c, int x, int y) {
    const Facts_s& f = c.f;
    const Search_s& s = c.s;
    const int originBalance = c.originBalance;
    const int owner = OwnerAt(x, y);
    // Rows outside the play area cost 1 here, so the line may run cheaply along the border.
    // StrictCost shuts the same rows with 8000.
    if (y < f.minY || y > f.maxY - 1) return 1;
    if ((x == 1 || x == 183) && owner != f.side) return 1;
    const bool water = IsWaterHex(x, y);
    if (water && kLadogaWaters.Holds(x, y) && !(x == s.tx && y == s.ty)) return 9000;
    if (water) return y < 19 ? 1 : 4;
    // 4000 is below the limit of 7,000, so these columns can be entered if enough budget is left,
    // whereas 9000 shuts a hex whatever the budget.
    if (x < f.minX || x > f.maxX - 1) return 4000;
    if (IsAiForbiddenHex(x, y, originBalance)) return 9000;
    if (f.side == kSideAxis && (Is(x, y, kAxisClosedHexes[0]) || Is(x, y, kAxisClosedHexes[1]))) return 9000;
    if (owner != f.side && GetHexSideStrength(x, y, f.side) > 0 && IsLocallyStronger(x, y, 2)) {
        const int k = ListCombatUnitsInHex(x, y, f.other);
        const int st = EnemyStacksAround(x, y, f.other);
        const int e = EnemyDistance(f, x, y);
        // From here to the end of the block c is this local price and hides the context, whose
        // parts were read out above. Three enemy units and two enemy stacks around give (6 + 2 +
        // 2) / 2 = 5; a ratio above 300 halves that to 2, and a strength above 999 halves it again
        // to 1.
        int c = (2 * k + 2 + st) / 2;
        if (GetStrengthMapRatio(x, y) > 300) c /= 2; // GetHexForceRatio
        if (GetHexSideStrength(x, y, f.side) > 999) c /= 2;
        if (e >= 6) return 9000;
        // These tests run from special to general on the halved value. A c of 0 that misses the
        // early ones still returns 3 or 4 further down, so no price falls below 1.
        if (c < 5 && IsMarshAreaHex(x, y) && !IsEnemyControlAdjacent(x, y, f.side)) return 5;
        if (c < 1 && (e > 2 || HasEmptyEnemyHexAdjacent(x, y, f.side))) return 1;
        if (c < 2 && IsEnemyControlAdjacent(x, y, f.other)) return 2;
        if (c < 3 && !IsEnemyAdjacent(x, y, f.side)) return 3;
        if (c < 4) return 4;
        return c;
    }
    if (owner == f.side && IsEnemyAdjacent(x, y, f.side) && AiHexMarkAt(x, y) > 1) return 1;
    if (owner == f.side && IsEnemyControlAdjacent(x, y, f.side)) return 3;
    // Whatever is left, enemy land included, stays passable at 100, so the line can cross a gap at
    // a high price.
    return 100;
}

// The entry cost of the strict trace (first rule that applies).
int StrictCost(const Context_s& c, int cx, int cy, int x, int y) {
    (void)cx;
    const Facts_s& f = c.f;
    const Search_s& s = c.s;
    const bool relaxed = s.relaxed;
    const bool northSoviet = c.northSoviet;
    const bool crimeaOrigin = c.crimeaOrigin;
    if (y < f.minY || y > f.maxY - 1) return 8000;
    const int mark = AiHexMarkAt(x, y);
    // A hex with mark 2 is cheap before its owner or terrain is looked at. RunSearch still tests
    // it as forbidden unless the search is relaxed.
    if (mark == 2) return 1;
    const bool water = IsWaterHex(x, y);
    const int owner = OwnerAt(x, y);
    const bool own = owner == f.side;
    if (water && x > 103 && y > 110) return 3;
    if (water && (x == s.tx || (x < 81 && y < 18))) return 3;
    const bool balkan = IsHexInYugoslavia(x, y) || IsHexInBulgaria(x, y);
    if (balkan) return 3;
    if (f.side == kSideSoviet && x == f.maxX - 1 && owner == kSideAxis) return 3;
    if (f.side == kSideAxis && x == f.minX && owner == kSideSoviet) return 3;
    const bool enemyLand = !water && owner == f.other;
    // Must stand before the next rule, which would shut this enemy land in each pass but the
    // first; it lets the relaxed retry run along the edge of the play area.
    if (relaxed && enemyLand &&
        ((y == f.minY && f.minY > 5) || y == f.maxY - 1 || (x == f.maxX - 1 && f.minY > 5)))
        return 20;
    if (enemyLand && f.pass != 0) return 8000;
    if (water && kNevaWaters.Holds(x, y) && !(x == s.tx && y == s.ty) && northSoviet) return 8000;
    // The row 0 part reads cy, the row of the hex left. This is why the strict trace's lambda does
    // not take row 0 prices from the memo.
    if ((water && y < 19 && x > 80) || (cy == 0 && y == 0)) return 2;
    if (crimeaOrigin) {
        if (water) return 3;
        if (own && IsInCrimeaBox(x, y) && IsEnemyControlAdjacent(x, y, f.side)) return 1;
        return 8000;
    }
    if (f.side == kSideAxis && own && y < 16 && IsEnemyControlAdjacent(x, y, f.side)) return 1;
    if (water) return y > 100 ? 2 : y < 90 ? 3 : 4;
    if (f.side == kSideSoviet && x == f.minX && own) return 3;
    if (x < f.minX || x > f.maxX - 1) return 4000;
    if (f.side == kSideAxis && northSoviet &&
        ((s.oy > 20 && y < 14 && x < 83) || Is(x, y, kAxisClosedHexes[0]) || Is(x, y, kAxisClosedHexes[1])))
        return 8000;
    // Enemy land gets this far in pass 0 alone, since later passes have been answered above. An
    // empty hex with three or more marked neighbours is taken into the line.
    if (!own && ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kOtherSide) == 0 &&
        CountMarkedNeighbours(x, y) > 2) // CountLineHexNeighbours
        return 1;
    if (own && IsEnemyControlAdjacentOnGrid(x, y, f.side)) return 1;
    if (s.tx < 5 && f.side == kSideAxis && northSoviet && y < 14) return 1000;
    const bool controlNear = IsEnemyControlAdjacent(x, y, f.side);
    // Better defensive ground is cheaper: a defence value of 0 or 1 gives 12 + 6 = 18, a value of
    // 4 gives 12 + 1 = 13, and from 7 on it stays at 12.
    if (own && !controlNear && RateEnemyPressure(x, y, f.side) > 0) return 12 + 6 / DefenceDivisor(x, y);
    // Tests who held the hex at the start, so it can also admit a hex the side has since lost,
    // before the next rule shuts what is not its own.
    if (HexControlAt(x, y).startOwner == f.side && !controlNear && EnemyDistance(f, x, y) <= 3)
        return 24 + 12 / DefenceDivisor(x, y);
    if (!own) return 8000; // the first-winter zone, a later pass or enemy land: all shut
    if (!HasForbiddenNeighbour(x, y) && EnemyDistance(f, x, y) <= 7) return 100;
    if (IsEnemyAdjacent(x, y, f.side)) return 8;
    return RateEnemyPressure(x, y, f.side) >= 1 ? 24 : 20;
}

// The entry cost of the line route.
int RouteCost(const Context_s& ctx, int cx, int cy, int d, int x, int y) {
    const Facts_s& f = ctx.f;
    const int mode = ctx.mode;
    const int side = ctx.side;
    const bool originFort = ctx.originFort;
    const int originReach = ctx.originReach;
    const int toX = ctx.s.tx, toY = ctx.s.ty;
    const bool water = IsWaterHex(x, y);
    int c = 0;
    if (mode == -9) {
        c = AiHexMarkAt(x, y) == 4 || water ? 1 : 30;
    } else if (water) {
        c = 1;
    } else {
        switch (GetHexTerrain(x, y)) {
        case kTerrainLightWoods:
        case kTerrainHeavyWoods:
            c = 16;
            break;
        case kTerrainCity:
        case kTerrainUrban:
        case kTerrainHeavyUrban:
            c = 12;
            break;
        default:
            c = IsMarshAreaHex(x, y) ? 30 : GetHexTerrain(x, y) == kTerrainSwamp ? 16 : 20;
            break;
        }
        if (originFort) c -= 1;
        // A Heavy Urban hex starts at 12, or 11 with a fort unit at the origin; a hold value of 4
        // then leaves 7. A value of 9 would leave 2, which is raised to 3.
        c = std::max(3, c - GetHexHoldValue(x, y));
    }
    // Replaces the terrain price where own combat units stand and fewer than three units of the
    // side are present, so the route is drawn to stacks with room.
    if (mode == -3 && ListCombatUnitsInHex(x, y, f.side) > 0 && ListSideUnitsInHex(x, y, f.side) < 3) c = 2;
    if (mode >= 0) {
        // Crossing a river is closed except on the step into the target. A river hex costs 1 as
        // long as it is no farther from the target than the origin was: with an origin 10 hexes
        // away, one at distance 11 keeps its terrain price.
        if (GetRiverCrossing(d, cx, cy, x, y) > 0 && !(x == toX && y == toY))
            c = kMoveCostClosed;
        else if (HasRiverInDirectionPattern(x, y, mode) && HexDistance(x, y, toX, toY) <= originReach)
            c = 1;
    }
    // Comes after the mode rules so that a mark, a stack or a river cannot open enemy land or a
    // hex outside the play area. The target gets no exception.
    if ((!water && OwnerAt(x, y) == f.other) || !IsHexInPlayArea(x, y)) c = kMoveCostClosed;
    return c + kRouteDirectionCost[side][d];
}

} // namespace front_traces_detail

void SetPlainFrontTraces(bool plain) {
    using namespace front_traces_detail;
    gPlainTraces = plain;
}

int TraceFrontPath(int endX, int endY, int startX, int startY, HexXY_s* path, int budget, int capacity) {
    using namespace front_traces_detail;
    const Context_s c = FrontContext(endX, endY, startX, startY, budget, capacity);
    // Dispatch restarts the grid and the forbidden memo but not this one, so each trace that uses
    // it must do so itself, or prices from the previous ends would be served.
    gCostMemo.Begin();
    return Dispatch<kOpenLimit>(
        c.s,
        [&c](int, int, int, int x, int y) {
            if (gPlainTraces || !IsHexOnWorkGrid(x, y)) return FrontCost(c, x, y);
            return gCostMemo.Get(x, y, [&] { return FrontCost(c, x, y); });
        },
        path, true);
}

int TraceFrontPathStrict(int endX, int endY, int startX, int startY, HexXY_s* path, int budget,
                         int capacity) {
    using namespace front_traces_detail;
    const Context_s c = StrictContext(endX, endY, startX, startY, budget, capacity);
    gCostMemo.Begin();
    return Dispatch<kOpenLimit>(
        c.s,
        [&c](int cx, int cy, int, int x, int y) {
            if (gPlainTraces || y == 0 || !IsHexOnWorkGrid(x, y)) return StrictCost(c, cx, cy, x, y);
            return gCostMemo.Get(x, y, [&] { return StrictCost(c, cx, cy, x, y); });
        },
        path, true);
}

int TraceLineRoute(int fromX, int fromY, int toX, int toY, HexXY_s* path, int budget, int mode,
                   int capacity) {
    using namespace front_traces_detail;
    const Context_s c = RouteContext(fromX, fromY, toX, toY, budget, mode, capacity);
    // No cost memo is used, because this price depends on the direction and on the river between
    // the two hexes. For the same reason the target's price is not declared fixed.
    return Dispatch<kRouteOpenLimit>(
        c.s, [&c](int cx, int cy, int d, int x, int y) { return RouteCost(c, cx, cy, d, x, y); }, path);
}

int FrontPathStepCost(int endX, int endY, int startX, int startY, int x, int y) {
    using namespace front_traces_detail;
    return FrontCost(FrontContext(endX, endY, startX, startY, kTraceBudget, kTraceBudget), x, y);
}

int StrictPathStepCost(int endX, int endY, int startX, int startY, int budget, int cx, int cy, int x, int y) {
    using namespace front_traces_detail;
    // The budget passed in matters just for the relaxed rules; no budget is spent here.
    return StrictCost(StrictContext(endX, endY, startX, startY, budget, kTraceBudget), cx, cy, x, y);
}

int LineRouteStepCost(int fromX, int fromY, int toX, int toY, int mode, int cx, int cy, int x, int y) {
    using namespace front_traces_detail;
    const int d = GetNeighbourDirection(cx, cy, x, y);
    if (d < 0) return kMoveCostClosed;
    return RouteCost(RouteContext(fromX, fromY, toX, toY, kTraceBudget, mode, kTraceBudget), cx, cy, d, x, y);
}
