/*
 * Works out what a side's supplies can reach, with floods over rail and, where allowed, water and
 * ports. A trace spreads from sources or stocked locations and leaves marks in gTraceMarks;
 * FindNetworkSource and FindRailNetworkSource walk back over those marks to a seed, so a trace
 * must come first. CheckCityLinkToSupplyGrid turns the marks into the linkedToMain flags that the
 * port and nearest-location searches rely on. Searches keep their own marks in gSearchMarks or the
 * path grid, which lets them run on top of a trace.
 */
#include "turn/supply/network_traces.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ground/path_grid.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "turn/supply/flood_queue.h"
#include "turn/supply/supply_network.h"

// A cell counts as marked only when its generation equals the current one, so raising the counter
// clears the grid without touching it. The search marks are a second set because FindSource reads
// the trace marks while it keeps its own.
TraceMark_s gTraceMarks[kWorkGridCells];
int32_t gTraceGeneration = 0;
TraceMark_s gSearchMarks[kWorkGridCells];
int32_t gSearchGeneration = 0;

namespace {

// Marks store the generation in 16 bits, so the counter has to restart well below 65536.
constexpr int kGenerationLimit = 20000;
constexpr int kGridRows = 140;
// Every hex once, plus every location as a seed (two seeds may share a hex).
constexpr int kQueueCapacity = kWorkGridCells + kMaxCities + 1;
// The sea link may queue a hex again from each of its neighbours.
constexpr int kSeaLinkQueueCapacity = kWorkGridCells * 7 + 1;
constexpr int kStartBudget = 200;

// At the limit, or with a counter out of range, the grid is zeroed and counting restarts at 1. It
// may not restart at 0, because every zeroed cell would then count as marked.
int Next(int32_t& generation, TraceMark_s* marks) {
    ++generation;
    if (generation >= kGenerationLimit || generation < 1) {
        std::memset(marks, 0, sizeof(TraceMark_s) * kWorkGridCells);
        generation = 1;
    }
    return generation;
}

// Cells run column by column: (2, 5) is 2 x 140 + 5 = 285. Nothing is range-checked here, so the
// hex must already be known to lie on the work grid.
int Cell(int x, int y) {
    return x * kGridRows + y;
}

// Bit d stands for the rail leaving in direction d. A 0 means the side has no rail in the hex.
uint8_t RailMask(int x, int y, int side) {
    const Hex_s& h = HexAt(x, y);
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

bool HasBit(uint8_t mask, int d) {
    return (mask >> d) & 1;
}

void Mark(TraceMark_s* marks, int gen, int x, int y, int value) {
    marks[Cell(x, y)] = {value, uint16_t(gen)};
}

bool Marked(const TraceMark_s* marks, int gen, int x, int y) {
    return marks[Cell(x, y)].generation == gen;
}

// The location in a hex when it is a port (port value / 100 at least 1).
bool IsPortHex(int x, int y) {
    const int loc = GetLocationAtHex(x, y);
    return loc > 0 && IsLiveLocation(loc) && gCities.city[loc].portValue / 100 >= 1;
}

// A port of the side at (x, y): the location's own side.
bool IsSidePortHex(int x, int y, int side) {
    const int loc = GetLocationAtHex(x, y);
    return loc > 0 && IsLiveLocation(loc) && gCities.city[loc].player == side &&
           gCities.city[loc].portValue / 100 >= 1;
}

// The sea step of the rail-and-sea trace from (X, Y) to (nx, ny).
bool SeaStep(int side, int X, int Y, int nx, int ny) {
    const bool waterX = IsWaterHex(X, Y);
    const bool waterN = IsWaterHex(nx, ny);
    // A trace may put to sea from a port whoever holds it, but may land only at a port whose hex
    // the side owns.
    if (waterN && IsPortHex(X, Y)) return true;
    if (waterX && waterN) return true;
    return waterX && IsPortHex(nx, ny) && HexControlAt(nx, ny).owner == side;
}

// Store against requirement of a kind.
void TraceStoreOf(const City_s& c, int kind, int64_t* store, int64_t* req) {
    switch (kind) {
    case kStoreSupplies:
        *store = c.supplyStore, *req = c.supplyReq;
        break;
    case kStoreOil:
        *store = c.oilStore, *req = c.oilReq;
        break;
    case kStoreResources:
        *store = c.resourceStore, *req = c.resourceReq;
        break;
    case kStoreFuel:
        *store = c.fuelStore, *req = c.fuelReq;
        break;
    default:
        *store = 0, *req = 0;
        break;
    }
}

// With a requirement of 100, mode 1 accepts a store from 51 up and the stricter rule one from 111
// up. Mode 2 in a trace with sea accepts even an empty store.
bool SeedQualifies(const City_s& c, int kind, int mode, bool supplyTrace) {
    int64_t store = 0, req = 0;
    TraceStoreOf(c, kind, &store, &req);
    if (mode == 2 && supplyTrace) return true;
    if (mode == 1) return store > req / 2 || store > req + 10;
    return store > req + 10;
}

// Hands the queue back on every way out of a search, including the early returns. A copy would
// release the same blocks twice, so pass the scope or its queue by reference.
struct QueueScope_c {
    explicit QueueScope_c(int capacity) : q(HexQueueAlloc(capacity)) {}
    ~QueueScope_c() { HexQueueFree(q); }
    HexQueue_s q;
};

// The last trace of stocked locations, for reuse inside a TraceReuseScope_s:
// the marks depend only on the seeds and on hexes that no transfer changes.
struct TraceMemo_s {
    bool valid = false;
    int side = 0, kind = 0, mode = 0;
    bool withSea = false;
    int32_t generation = 0;
    std::vector<int> seeds;   // ascending
    std::vector<int> changed; // locations whose stores changed since
};
int gTraceReuseDepth = 0;
TraceMemo_s gTraceMemo;
// While this is set, Trace takes no answer from its memo and floods afresh each time.
bool gPlainSupplySearches = false;

bool IsSeed(int loc, int side, int kind, int mode, bool withSea) {
    const City_s& c = gCities.city[loc];
    // The trace with sea takes locations out to kMapDim, the rail trace only those on the 184 x
    // 140 work grid.
    const bool inGrid = withSea ? c.x < kMapDim && c.y < kMapDim : c.x < 184 && c.y < 140;
    return inGrid && c.nat > 0 && c.player == side && SeedQualifies(c, kind, mode, withSea);
}

// The locations that seed a trace of a store kind, in id order (those off the
// work grid count but spread nothing).
void StockedSeeds(int side, int kind, int mode, bool withSea, std::vector<int>& out) {
    out.clear();
    const int last = LocationCount();
    for (int loc = 1; loc < last; ++loc)
        if (IsSeed(loc, side, kind, mode, withSea)) out.push_back(loc);
}

// Whether the memo's seeds are those a scan would find now: only the
// locations whose stores changed since can have come in or gone out.
bool MemoSeedsStand(const TraceMemo_s& m) {
    const int last = LocationCount();
    for (int loc : m.changed) {
        const bool now = loc > 0 && loc < last && IsSeed(loc, m.side, m.kind, m.mode, m.withSea);
        // The binary search relies on StockedSeeds collecting in id order, which leaves the seeds
        // sorted.
        if (now != std::binary_search(m.seeds.begin(), m.seeds.end(), loc)) return false;
    }
    return true;
}

// Returns the number of seeds, 0 when there was nothing to start from. A seed's mark carries its
// number and every hex reached later carries 0, which is how FindSource knows it has arrived. Rail
// steps look at the side's rail bits and at damage, not at who owns the hex.
int Trace(int side, int kind, int mode, bool withSea) {
    const bool stocked = kind >= kStoreSupplies && kind <= kStoreFuel;
    static std::vector<int> seedLocs;
    if (stocked) {
        TraceMemo_s& m = gTraceMemo;
        // The marks in the grid can serve again only when the request is the same in every respect
        // and no newer trace has begun.
        const bool like = gTraceReuseDepth > 0 && !gPlainSupplySearches && m.valid && m.side == side &&
                          m.kind == kind && m.mode == mode && m.withSea == withSea &&
                          m.generation == gTraceGeneration;
        if (like && MemoSeedsStand(m)) {
            // The noted changes agree with the seeds, so the next trace needs to check only those
            // noted after this point.
            m.changed.clear();
            return int(m.seeds.size());
        }
        StockedSeeds(side, kind, mode, withSea, seedLocs);
        if (like && m.seeds == seedLocs) {
            m.changed.clear();
            return int(seedLocs.size());
        }
    }
    gTraceMemo.valid = false;
    gTraceMemo.changed.clear();
    const int gen = NextTraceGeneration();
    QueueScope_c scope(kQueueCapacity);
    HexQueue_s& q = scope.q;
    int seeds = 0;
    if (kind == kStoreSources) {
        HexXY_s hexes[12];
        int n = GetFixedSourceHexes(side, hexes, 10);
        // Only the rail trace adds the side's own supply hex. The list above stops at 10 of the 12
        // places, which leaves room for it.
        if (!withSea && side >= 1 && side <= 2 && gGameState.supplyHex[side].x > 0)
            hexes[n++] = gGameState.supplyHex[side];
        for (int i = 0; i < n; ++i) {
            ++seeds;
            if (!IsHexOnWorkGrid(hexes[i].x, hexes[i].y)) continue;
            // Source numbers follow the list order and start at 1, because 0 means reached without
            // being a source.
            Mark(gTraceMarks, gen, hexes[i].x, hexes[i].y, i + 1);
            HexQueuePush(q, hexes[i].x, hexes[i].y, 0);
        }
    } else if (stocked) {
        for (int loc : seedLocs) {
            const City_s& c = gCities.city[loc];
            ++seeds;
            // Only hexes of the work grid can carry a mark; a seed beyond it
            // counts but spreads nothing.
            if (!IsHexOnWorkGrid(c.x, c.y)) continue;
            Mark(gTraceMarks, gen, c.x, c.y, loc);
            HexQueuePush(q, c.x, c.y, 0);
        }
    }
    int X = 0, Y = 0, v = 0;
    while (HexQueuePop(q, &X, &Y, &v)) {
        const uint8_t mask = RailMask(X, Y, side);
        const bool railOpen = HexAt(X, Y).railDamage == 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny)) continue;
            // Rail needs the bit in this direction and undamaged rail at both ends. A direction
            // with open rail does not fall through to the sea step, even when the neighbour turns
            // the rail down.
            if (HasBit(mask, d) && railOpen) {
                if (!Marked(gTraceMarks, gen, nx, ny) && RailMask(nx, ny, side) != 0 &&
                    HexAt(nx, ny).railDamage == 0) {
                    Mark(gTraceMarks, gen, nx, ny, 0);
                    HexQueuePush(q, nx, ny, 0);
                }
            } else if (withSea && !Marked(gTraceMarks, gen, nx, ny) && SeaStep(side, X, Y, nx, ny)) {
                Mark(gTraceMarks, gen, nx, ny, 0);
                HexQueuePush(q, nx, ny, 0);
            }
        }
    }
    // Recorded only once the flood is complete, with the generation it marked under, so that any
    // newer trace makes the memo unusable.
    if (stocked && gTraceReuseDepth > 0) {
        gTraceMemo.valid = true;
        gTraceMemo.side = side;
        gTraceMemo.kind = kind;
        gTraceMemo.mode = mode;
        gTraceMemo.withSea = withSea;
        gTraceMemo.generation = gen;
        gTraceMemo.seeds = seedLocs;
    }
    return seeds;
}

// Walks breadth-first over hexes that the current trace marked and returns the number of the first
// seed met, thus one of the nearest in steps, or 0. The start hex is not examined itself, so a
// seed lying in it does not answer.
int FindSource(int side, int x, int y, bool withSea) {
    // Raised even for a hex off the grid, so that IsSearchMarked does not show the marks of the
    // previous search afterwards.
    const int gen = NextSearchGeneration();
    if (!IsHexOnWorkGrid(x, y)) return 0;
    QueueScope_c scope(kQueueCapacity);
    HexQueue_s& q = scope.q;
    // The 500 only counts down with each step; it does not end the search.
    HexQueuePush(q, x, y, 500);
    Mark(gSearchMarks, gen, x, y, 500);
    int X = 0, Y = 0, h = 0;
    while (HexQueuePop(q, &X, &Y, &h)) {
        const uint8_t mask = RailMask(X, Y, side);
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny)) continue;
            const bool rail = HasBit(mask, d) && RailMask(nx, ny, side) != 0 && HexAt(nx, ny).railDamage == 0;
            if (!rail && !(withSea && SeaStep(side, X, Y, nx, ny))) continue;
            if (!Marked(gTraceMarks, gTraceGeneration, nx, ny) || Marked(gSearchMarks, gen, nx, ny)) continue;
            const int source = gTraceMarks[Cell(nx, ny)].source;
            if (source != 0) return source;
            Mark(gSearchMarks, gen, nx, ny, h - 1);
            HexQueuePush(q, nx, ny, h - 1);
            // Hexes stepped on are added to the hex list, which is not cleared here.
            AddHexToList(nx, ny);
        }
    }
    return 0;
}

// Judges the location in the start hex, and for supplies and fuel also changes it: an unlinked
// location has its requirement set to 0, after the test has used the old one. With a requirement
// of 100 a store of 91 passes and 90 does not. Without linkedOnly, an unlinked location passes
// with any store above 0.
bool StockedAtStart(City_s& c, int kind, bool linkedOnly, bool* returnNow) {
    const bool linked = c.linkedToMain != 0;
    *returnNow = false;
    switch (kind) {
    case kStoreSupplies:
    case kStoreFuel: {
        int32_t& store = kind == kStoreSupplies ? c.supplyStore : c.fuelStore;
        int32_t& req = kind == kStoreSupplies ? c.supplyReq : c.fuelReq;
        const bool best = int64_t(store) * 10 > int64_t(req) * 9 || (store > 0 && !linkedOnly && !linked);
        if (!linked) req = 0;
        return best;
    }
    case kStoreOil:
    case kStoreResources: {
        int64_t store = 0, req = 0;
        TraceStoreOf(c, kind, &store, &req);
        return store > req + 10;
    }
    case kStoreSources:
        *returnNow = linked;
        return false;
    default:
        return false;
    }
}

// A location reached as a neighbour: 0.9 x the requirement + 10 for supplies
// and fuel, more than 10 above it for oil and resources.
bool StockedAsNeighbour(const City_s& c, int kind) {
    // Stricter than at the start hex for supplies and fuel: a requirement of 100 needs a store of
    // 101 here, against 91 in StockedAtStart.
    int64_t store = 0, req = 0;
    TraceStoreOf(c, kind, &store, &req);
    if (kind == kStoreSupplies || kind == kStoreFuel) return store * 10 > req * 9 + 100;
    if (kind == kStoreOil || kind == kStoreResources) return store > req + 10;
    return false;
}

// The same railhead search for both forms.
void RailheadSearch(int side, int x, int y, HexXY_s* out, int budget, bool acrossWater) {
    *out = {-1, -1};
    // The flood crosses hexes the side owns, and water too in the second form, until a popped hex
    // qualifies; otherwise out stays at -1, -1. The last test calls FindNearestStockedCity, which
    // goes by gGameState.playerSide rather than side. It marks in the path grid, so the search
    // marks taken here survive it.
    const int gen = NextSearchGeneration();
    const int other = GetOtherSide(side);
    QueueScope_c scope(kQueueCapacity);
    HexQueue_s& q = scope.q;
    HexQueuePush(q, x, y, budget);
    int X = 0, Y = 0, b = 0;
    while (HexQueuePop(q, &X, &Y, &b)) {
        if (!IsHexOnWorkGrid(X, Y)) continue;
        const int32_t g = gSupplyGrid[Cell(X, Y)];
        bool ok = RailMask(X, Y, side) != 0 && g >= 1 && g <= 999 && HexAt(X, Y).railDamage == 0;
        // A hex in the other side's zone of control serves only in the land form, and only with a
        // combat unit of the side in it.
        if (ok && ((HexControlAt(X, Y).zoc >> other) & 1))
            ok = !acrossWater && ListCombatUnitsInHex(X, Y, side) > 0;
        // The start hex is queued without a mark, so across water it cannot answer when it is
        // first popped.
        if (ok && acrossWater) ok = Marked(gSearchMarks, gen, X, Y);
        if (ok && FindNearestStockedCity(X, Y, kStoreSources, true) > 0) {
            *out = {X, Y};
            return;
        }
        // A hex with a budget of 1 is still tested but not left, so a budget of 120 reaches 119
        // steps out.
        if (b <= 1) continue;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny) || Marked(gSearchMarks, gen, nx, ny)) continue;
            const bool own = HexControlAt(nx, ny).owner == side;
            if (!own && !(acrossWater && IsWaterHex(nx, ny))) continue;
            Mark(gSearchMarks, gen, nx, ny, b - 1);
            HexQueuePush(q, nx, ny, b - 1);
        }
    }
}

} // namespace

// A new generation voids the marks that the memo describes, so the memo has to go with them.
int NextTraceGeneration() {
    gTraceMemo.valid = false;
    return Next(gTraceGeneration, gTraceMarks);
}

void SetPlainSupplySearches(bool plain) {
    gPlainSupplySearches = plain;
}

bool PlainSupplySearches() {
    return gPlainSupplySearches;
}

// Scopes may nest. The memo is dropped when the outermost one opens and again when it closes, so a
// trace is not reused across changes made outside a scope.
TraceReuseScope_s::TraceReuseScope_s() {
    if (gTraceReuseDepth++ == 0) gTraceMemo.valid = false;
}

TraceReuseScope_s::~TraceReuseScope_s() {
    if (--gTraceReuseDepth == 0) gTraceMemo.valid = false;
}

// Code that changes a store or requirement inside a reuse scope has to report the location here.
// The next trace rechecks only the reported ones, so an unreported change would leave outdated
// seeds standing. Reporting one twice costs no more than a repeated check.
void NoteLocationStoreChanged(int location) {
    if (gTraceReuseDepth > 0 && gTraceMemo.valid) gTraceMemo.changed.push_back(location);
}

int NextSearchGeneration() {
    return Next(gSearchGeneration, gSearchMarks);
}

// The grid test has to come first, since Cell would otherwise give an index outside the marks.
bool IsTraceMarked(int x, int y) {
    return IsHexOnWorkGrid(x, y) && Marked(gTraceMarks, gTraceGeneration, x, y);
}

bool IsSearchMarked(int x, int y) {
    return IsHexOnWorkGrid(x, y) && Marked(gSearchMarks, gSearchGeneration, x, y);
}

namespace {

// The searches run hundreds of times a phase, each with a whole-map queue: a
// freed queue goes to a small stock of this thread and the next search of
// that size takes it back, instead of asking the heap for a large block (and
// touching its fresh pages) every time.
struct QueueStock_s {
    static constexpr int kSlots = 4;
    HexQueue_s spare[kSlots];
    int count = 0;
    ~QueueStock_s() {
        for (int i = 0; i < count; ++i) {
            std::free(spare[i].cells);
            std::free(spare[i].values);
        }
    }
};
thread_local QueueStock_s gQueueStock;

} // namespace

HexQueue_s HexQueueAlloc(int capacity) {
    HexQueue_s q;
    if (capacity < 1) return q;
    QueueStock_s& stock = gQueueStock;
    for (int i = stock.count - 1; i >= 0; --i) {
        // Only a spare of exactly the wanted size is taken.
        if (stock.spare[i].capacity != capacity) continue;
        q.cells = stock.spare[i].cells;
        q.values = stock.spare[i].values;
        q.capacity = capacity;
        // The last spare fills the gap and its old place is cleared, so no pair of blocks is
        // listed twice.
        stock.spare[i] = stock.spare[--stock.count];
        stock.spare[stock.count] = HexQueue_s{};
        return q;
    }
    q.cells = static_cast<HexXY_s*>(std::malloc(sizeof(HexXY_s) * size_t(capacity)));
    q.values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(capacity)));
    // When either block cannot be had, the other is released and a default queue goes back instead
    // of a half-built one.
    if (!q.cells || !q.values) {
        std::free(q.cells);
        std::free(q.values);
        return HexQueue_s{};
    }
    q.capacity = capacity;
    return q;
}

// Puts the blocks into the stock while it has room, otherwise releases them. The caller's queue is
// reset either way, so it no longer points at blocks that the stock may hand to another search.
void HexQueueFree(HexQueue_s& q) {
    QueueStock_s& stock = gQueueStock;
    if (q.capacity > 0 && q.cells && q.values && stock.count < QueueStock_s::kSlots) {
        stock.spare[stock.count++] = HexQueue_s{q.capacity, 0, 0, q.cells, q.values, false};
    } else {
        std::free(q.cells);
        std::free(q.values);
    }
    q = HexQueue_s{};
}

void HexQueuePush(HexQueue_s& q, int x, int y, int value) {
    if (q.capacity <= 0) return;
    // One place stays unused so that head == tail can only mean empty: a capacity of 10 holds 9
    // entries.
    const int next = (q.tail + 1) % q.capacity;
    if (next == q.head) {
        // The message appears once per queue. Further entries are dropped silently and the search
        // goes on with what it has.
        if (!q.overflowed)
            AddEventMessage(kEventCatDebugLog, u"Supply search queue full at %d,%d: entries dropped", x, y);
        q.overflowed = true;
        return;
    }
    q.cells[q.tail] = {x, y};
    q.values[q.tail] = value;
    q.tail = next;
}

bool HexQueuePop(HexQueue_s& q, int* x, int* y, int* value) {
    if (HexQueueEmpty(q)) {
        *x = *y = *value = 0;
        return false;
    }
    *x = q.cells[q.head].x;
    *y = q.cells[q.head].y;
    *value = q.values[q.head];
    q.head = (q.head + 1) % q.capacity;
    return true;
}

bool HexQueueEmpty(const HexQueue_s& q) {
    return q.capacity <= 0 || q.head == q.tail;
}

// The order of the lists matters: Trace numbers its sources by it, so moving an entry changes what
// FindNetworkSource answers. A side other than the two gets no hexes and the answer 0.
int GetFixedSourceHexes(int side, HexXY_s* out, int max) {
    static constexpr HexXY_s kAxis[] = {{6, 87}, {1, 59}, {62, 13}, {41, 48}};
    static constexpr HexXY_s kSoviet[] = {{182, 43}, {171, 138}};
    const HexXY_s* list = side == kSideAxis ? kAxis : side == kSideSoviet ? kSoviet : nullptr;
    const int n = side == kSideAxis ? 4 : side == kSideSoviet ? 2 : 0;
    int written = 0;
    for (int i = 0; i < n && written < max && list; ++i)
        out[written++] = list[i];
    return written;
}

int TraceRailNetwork(int side, int kind, int mode) {
    return Trace(side, kind, mode, false);
}

int TraceSupplyNetwork(int side, int kind, int mode) {
    return Trace(side, kind, mode, true);
}

int FindNetworkSource(int side, int x, int y) {
    return FindSource(side, x, y, true);
}

int FindRailNetworkSource(int side, int x, int y) {
    return FindSource(side, x, y, false);
}

// Traces from the fixed sources, then links each location of the side that is marked, lies at x 0,
// or has a supply grid value from 1 to kSupplyRangeLast. All flags must be settled before the sea
// pass, which looks for ports that are already linked.
void CheckCityLinkToSupplyGrid(int side) {
    TraceSupplyNetwork(side, kStoreSources, 0);
    const int last = LocationCount();
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        const bool offMap = c.x == 0 && c.y >= 0;
        const int32_t g = SupplyGridAt(c.x, c.y);
        const bool linked = IsTraceMarked(c.x, c.y) || offMap || (g > 0 && g <= kSupplyRangeLast);
        c.linkedToMain = linked ? 1 : 0;
    }
    LinkPortCitiesBySea(side);
}

// Goes in id order, so a port linked here can in turn link one with a higher id. A lower one that
// already failed is not tried again.
void LinkPortCitiesBySea(int side) {
    const int last = LocationCount();
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.player != side || c.linkedToMain != 0 || c.portValue / 100 < 1) continue;
        if (LinkPortBySea(side, c.x, c.y) > 0) c.linkedToMain = 1;
    }
}

// Floods the water around the port until a hex next to a linked port is popped, and returns that
// port or 0. The water hexes it queues and the port it finds are marked in the current trace, and
// the water marks stay even when the search fails. The trace to be extended must therefore still
// be the current one.
int LinkPortBySea(int side, int x, int y) {
    // The sea link adds marks to the current trace: it is no longer the one
    // its seeds alone give.
    gTraceMemo.valid = false;
    const int gen = NextSearchGeneration();
    QueueScope_c scope(kSeaLinkQueueCapacity);
    HexQueue_s& q = scope.q;
    HexQueuePush(q, x, y, 90);
    int X = 0, Y = 0, b = 0;
    while (HexQueuePop(q, &X, &Y, &b)) {
        const int port = FindLinkedPortNextTo(side, X, Y);
        if (port > 0) {
            const City_s& c = gCities.city[port];
            if (IsHexOnWorkGrid(c.x, c.y)) Mark(gTraceMarks, gTraceGeneration, c.x, c.y, 0);
            return port;
        }
        // From 90 this allows 89 steps.
        if (b < 2) continue;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny) || !IsWaterHex(nx, ny)) continue;
            if (Marked(gSearchMarks, gen, nx, ny)) {
                // A water hex already seen is queued again only when it touches a linked port. The
                // search ends as soon as such a hex is popped, so the repeats cannot run on.
                if (FindLinkedPortNextTo(side, nx, ny) == 0) continue;
            } else {
                Mark(gSearchMarks, gen, nx, ny, b - 1);
            }
            Mark(gTraceMarks, gTraceGeneration, nx, ny, 0);
            HexQueuePush(q, nx, ny, b - 1);
        }
    }
    return 0;
}

// With several linked ports around the hex, the first in direction order wins.
int FindLinkedPortNextTo(int side, int x, int y) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || IsWaterHex(nx, ny)) continue;
        const int loc = GetLocationAtHex(nx, ny);
        if (loc <= 0 || !IsLiveLocation(loc)) continue;
        const City_s& c = gCities.city[loc];
        if (c.player == side && c.portValue / 100 >= 1 && c.linkedToMain != 0) return loc;
    }
    return 0;
}

// Floods from the hex along rail, water and the side's ports and returns the location with enough
// of the kind in the fewest steps, or 0. For kStoreSources the first linked location met answers
// at once. It works for the player side only. A start hex that passes counts 0 steps, so no other
// location can replace it.
int FindNearestStockedCity(int x, int y, int storeKind, bool linkedOnly) {
    const int side = gGameState.playerSide;
    int best = 0;
    int bestSteps = 1 << 30;
    const int here = GetLocationAtHex(x, y);
    if (here > 0 && IsLiveLocation(here)) {
        City_s& c = gCities.city[here];
        if (c.player == side && c.nat > 0 && (c.linkedToMain != 0 || !linkedOnly)) {
            bool now = false;
            if (StockedAtStart(c, storeKind, linkedOnly, &now)) best = here, bestSteps = 0;
            if (now) return here;
        }
    }
    ClearHexList();
    if (!IsHexOnWorkGrid(x, y)) return best;
    // The path grid is stamped with 16-bit generations in the same way as the marks, and zeroed
    // when the counter runs out.
    if (gPathGeneration > kGenerationLimit - 1 || gPathGeneration < 0) {
        std::memset(gPathGrid, 0, sizeof gPathGrid);
        gPathGeneration = 1;
    } else {
        ++gPathGeneration;
    }
    const uint16_t gen = uint16_t(gPathGeneration);
    static FloodQueue_c open(kWorkGridCells);
    // Needed because the queue is static and the early return below can leave entries in it.
    open.Clear();
    open.Push(Cell(x, y), kStartBudget);
    while (!open.Empty()) {
        int cell = 0;
        int32_t b = 0;
        open.Pop(&cell, &b);
        const int X = cell / kGridRows, Y = cell % kGridRows;
        const bool waterX = IsWaterHex(X, Y);
        const bool portX = IsSidePortHex(X, Y, side);
        const uint8_t mask = RailMask(X, Y, side);
        const bool railOpen = HexAt(X, Y).railDamage == 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny)) continue;
            const bool waterN = IsWaterHex(nx, ny);
            // Here the port at either end must belong to the side, unlike in SeaStep. By rail,
            // only the hex being left is tested for direction and damage.
            const bool enter = (waterN && portX) || (waterX && (waterN || IsSidePortHex(nx, ny, side))) ||
                               (HasBit(mask, d) && railOpen);
            if (!enter || b - 1 < 0) continue;
            PathCell_s& pc = gPathGrid[Cell(nx, ny)];
            // A hex is entered again only with more budget left than before, which keeps the flood
            // from circling.
            if (pc.generation == gen && pc.mp >= b - 1) continue;
            const int loc = GetLocationAtHex(nx, ny);
            if (loc > 0 && IsLiveLocation(loc)) {
                const City_s& c = gCities.city[loc];
                if (c.player == side && c.nat > 0 && (c.linkedToMain != 0 || !linkedOnly)) {
                    if (storeKind == kStoreSources) {
                        if (c.linkedToMain != 0) return loc;
                    } else if (StockedAsNeighbour(c, storeKind) && kStartBudget - (b - 1) < bestSteps) {
                        best = loc;
                        bestSteps = kStartBudget - (b - 1);
                    }
                }
            }
            pc = {b - 1, gen};
            open.Push(Cell(nx, ny), b - 1);
        }
    }
    return best;
}

void FindNearestRailhead(int side, int x, int y, HexXY_s* out, int budget) {
    RailheadSearch(side, x, y, out, budget, false);
}

void FindNearestRailheadAcrossWater(int side, int x, int y, HexXY_s* out) {
    RailheadSearch(side, x, y, out, 120, true);
}

// Looks for room on the rail rather than for supply: undamaged rail of the side in a hex with
// fewer than 3 units. Supply grid and zones of control play no part. The start hex may answer
// itself and its owner is not tested, while the hexes after it must be owned by the side.
void FindNearestRailHex(int side, int x, int y, HexXY_s* out) {
    *out = {-1, -1};
    const int gen = NextSearchGeneration();
    if (!IsHexOnWorkGrid(x, y)) return;
    QueueScope_c scope(kQueueCapacity);
    HexQueue_s& q = scope.q;
    // Marking the start keeps a neighbour from queueing it a second time.
    Mark(gSearchMarks, gen, x, y, 120);
    HexQueuePush(q, x, y, 120);
    int X = 0, Y = 0, b = 0;
    while (HexQueuePop(q, &X, &Y, &b)) {
        if (RailMask(X, Y, side) != 0 && HexAt(X, Y).railDamage == 0 &&
            ListUnitsInHex(X, Y, UnitListFilter::kAll) < 3) {
            *out = {X, Y};
            return;
        }
        if (b <= 1) continue;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny) || Marked(gSearchMarks, gen, nx, ny)) continue;
            if (HexControlAt(nx, ny).owner != side) continue;
            Mark(gSearchMarks, gen, nx, ny, b - 1);
            HexQueuePush(q, nx, ny, b - 1);
        }
    }
}
