#pragma once
// Searches over a side's working rail lines and sea routes between ports:
// traces that mark every hex reachable from a set of seeds (stocked
// locations or the fixed source hexes), walks back from a hex to the nearest
// seed recording the path in gHexList, the link of each location to the main
// supply network, the sea link of cut-off ports, the nearest stocked
// location and the nearest usable railhead.
//
// The marks live on the 184 x 140 work grid and are stamped with a
// generation, so a new search needs no clear: gTraceMarks for the traces,
// gSearchMarks for the searches that run while a trace's marks stay valid.
// A generation that reaches 20000 clears its grid and restarts at 1.
#include <cstdint>

#include "state/queries/shared_grids.h"
#include "state/records/game_state.h"

struct TraceMark_s {
    int32_t source; // seed index on seed hexes (search marks: budget left)
    uint16_t generation;
};
extern TraceMark_s gTraceMarks[kWorkGridCells];
extern int32_t gTraceGeneration;
extern TraceMark_s gSearchMarks[kWorkGridCells];
extern int32_t gSearchGeneration;

// Advance a mark grid's generation under the wrap rule; answers the new one.
int NextTraceGeneration();
int NextSearchGeneration();
// Whether the current trace, or search, has marked the hex.
bool IsTraceMarked(int x, int y);
bool IsSearchMarked(int x, int y);

// A ring queue of hexes with a value each. One slot stays empty to tell full
// from empty; a push onto a full queue is dropped. The searches size their
// queues so that they cannot fill; should one fill anyway, the first dropped
// push files a debug event message.
struct HexQueue_s {
    int32_t capacity = 0;
    int32_t head = 0;
    int32_t tail = 0;
    HexXY_s* cells = nullptr;
    int32_t* values = nullptr;
    bool overflowed = false;
};
// A queue of the given capacity from the engine heap (capacity 0 when the
// allocation fails: nothing is ever queued then).
HexQueue_s HexQueueAlloc(int capacity);
void HexQueueFree(HexQueue_s& q);
void HexQueuePush(HexQueue_s& q, int x, int y, int value);
// Zeros when empty; answers whether an entry was taken.
bool HexQueuePop(HexQueue_s& q, int* x, int* y, int* value);
bool HexQueueEmpty(const HexQueue_s& q);

// Store kinds: 0 supplies, 1 oil, 2 resources, 3 fuel; 4 the fixed source
// hexes (traces) or any linked location (FindNearestStockedCity).
constexpr int kStoreSupplies = 0;
constexpr int kStoreOil = 1;
constexpr int kStoreResources = 2;
constexpr int kStoreFuel = 3;
constexpr int kStoreSources = 4;

// The fixed source hexes of a side (side 1 four, side 2 two); answers the
// count and writes at most max.
int GetFixedSourceHexes(int side, HexXY_s* out, int max);

// Rail-only trace and rail-and-sea trace of the side; answer the number of
// seeds. Mode 2 (rail and sea only): every location of the side seeds; mode
// 1: a store above half the requirement or more than 10 above it; other
// modes: more than 10 above the requirement.
int TraceRailNetwork(int side, int kind, int mode);
int TraceSupplyNetwork(int side, int kind, int mode);

// While a scope is open, a trace of a store kind whose seeds are the same
// locations as those of the trace before it (same side, kind and mode, no
// other trace or mark since) keeps that trace's marks instead of flooding
// again: the marks depend only on the seeds and the hexes. Nothing may change
// a hex's rail, ownership or water, or a port, while a scope is open. Scopes
// nest; the outermost one counts.
// The plain computation: every trace floods, every path is searched, however
// the scopes below and the HQ draws would reuse them. For the benchmark and the
// tests that compare both forms.
void SetPlainSupplySearches(bool plain);
bool PlainSupplySearches();
struct TraceReuseScope_s {
    TraceReuseScope_s();
    ~TraceReuseScope_s();
    TraceReuseScope_s(const TraceReuseScope_s&) = delete;
    TraceReuseScope_s& operator=(const TraceReuseScope_s&) = delete;
};
// While a reuse scope is open, a trace like the one before it tests again
// only the locations whose stores changed since, instead of every location,
// to learn whether its seeds are the same: whatever changes a location's
// store or requirement in a scope says so here. Nothing else a seed is
// chosen by (a location's side, nation or hex) may change in a scope.
void NoteLocationStoreChanged(int location);
// The seed index of the nearest seed of the last trace from (x, y), 0 when
// none; the path hexes go to gHexList.
int FindNetworkSource(int side, int x, int y);
int FindRailNetworkSource(int side, int x, int y);

// "Check City Link To Supply Grid": sets City_s::linkedToMain of every
// location of the side (the supply grid must be current for the side).
void CheckCityLinkToSupplyGrid(int side);
void LinkPortCitiesBySea(int side);
// The linked port reached by sea from the port at (x, y), 0 none.
int LinkPortBySea(int side, int x, int y);
// The first land neighbour of (x, y) holding a linked port of the side.
int FindLinkedPortNextTo(int side, int x, int y);

// The nearest location of the side to move holding enough of a store kind,
// over rail and sea from (x, y); 0 when none.
int FindNearestStockedCity(int x, int y, int storeKind, bool linkedOnly);

// The nearest usable railhead; (-1, -1) when none.
void FindNearestRailhead(int side, int x, int y, HexXY_s* out, int budget);
void FindNearestRailheadAcrossWater(int side, int x, int y, HexXY_s* out);
// The computer opponent's rail hex to march to; (-1, -1) when none.
void FindNearestRailHex(int side, int x, int y, HexXY_s* out);
