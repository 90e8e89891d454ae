/*
 * Caches per-hex answers in a static table so that repeated questions during one search cost a
 * single table query. Opening the outermost scope changes a global stamp, which makes every older
 * record stale without clearing the table. Each question fetches its record, fills the field if it
 * still reads negative, and answers from it. With no scope open, or with an argument the record
 * has no slot for, the question goes straight to the underlying query. The depth, stamp and table
 * are unguarded globals, so the scopes belong to one thread.
 */
#include "ground/move/search_facts.h"

#include <cstdint>
#include <cstring>

#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

// The facts are kept for the work grid, where the searches run; a hex
// outside it is asked afresh.
constexpr int kColumns = 184;
// Also the stride of the table: hex (2, 5) is record 2 * 140 + 5 = 285.
constexpr int kRows = 140;
constexpr int kSides = 4; // side codes kept per hex; others are asked afresh

// -1 in a field: not gathered yet in this scope.
struct HexFacts_s {
    // The scope that last reset this record; any other value means the rest of it is out of date.
    uint32_t stamp;
    int16_t nx[6], ny[6];
    int8_t neighbours;   // 1 when nx/ny and inside are known
    uint8_t inside;      // bit d: neighbour d exists
    int16_t ice, ground; // the tables' bytes, whatever a save holds
    int8_t enemyAdjacent[kSides];
    int8_t visibleEnemy[kSides];
    int8_t combat[3];
    int8_t units, unitsOther, unitsVisible;
};

HexFacts_s gFacts[kColumns * kRows];
// Zero is the stamp of records never used. The first scope raises it to 1, so the zeroed table
// starts out stale.
uint32_t gStamp = 0;
int gDepth = 0;

// The hex's facts while a scope is open, else null.
HexFacts_s* Facts(int x, int y) {
    if (gDepth <= 0 || x < 0 || x >= kColumns || y < 0 || y >= kRows) return nullptr;
    HexFacts_s& f = gFacts[x * kRows + y];
    if (f.stamp != gStamp) {
        // Bytes of 0xFF make every signed field -1, the mark for not gathered. The inside mask
        // becomes 255, which is harmless because it is read only after neighbours has been set.
        std::memset(&f, 0xFF, sizeof f);
        f.stamp = gStamp;
    }
    return &f;
}

void GatherNeighbours(HexFacts_s& f, int x, int y) {
    f.inside = 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        // The coordinates are stored even when the neighbour does not exist; only the bit in
        // inside tells whether they count.
        if (GetHexNeighbour(x, y, d, &nx, &ny)) f.inside |= uint8_t(1 << d);
        f.nx[d] = int16_t(nx);
        f.ny[d] = int16_t(ny);
    }
    f.neighbours = 1;
}

void FactGatherUnits(HexFacts_s& f, int x, int y) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    bool visible = false;
    // One visible and detected unit settles the answer, so the loop stops there; the count comes
    // from the listing and is not affected.
    for (int i = 0; i < n && !visible; ++i) {
        const Unit_s& o = UnitAt(list.ids[i]);
        visible = o.hidden == 0 && o.detect > 0;
    }
    f.units = int8_t(n);
    // Only the first listed unit is asked, and an empty hex gives 0 without touching ids[0].
    f.unitsOther = n > 0 && SetUnitSideFromNation(list.ids[0]) == 1;
    f.unitsVisible = visible;
}

bool AskVisibleEnemy(int x, int y, int player) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kOtherSide, &list);
    for (int i = 0; i < n; ++i) {
        const Unit_s& e = UnitAt(list.ids[i]);
        if (e.hidden == 0 && e.detect > 0 && e.player != player) return true;
    }
    return false;
}

} // namespace

SearchFactsScope_s::SearchFactsScope_s() {
    // An inner scope keeps the stamp, so it shares the facts already gathered by the outer one.
    if (gDepth++ > 0) return;
    if (++gStamp == 0) {
        // After four billion scopes a stale stamp could read as current.
        std::memset(gFacts, 0, sizeof gFacts);
        gStamp = 1;
    }
}

SearchFactsScope_s::~SearchFactsScope_s() {
    // The records stay as they are; the next outermost scope outdates them by raising the stamp.
    --gDepth;
}

bool FactHexNeighbour(int x, int y, int dir, int* outX, int* outY) {
    HexFacts_s* f = Facts(x, y);
    if (!f || dir < 0 || dir >= 6) return GetHexNeighbour(x, y, dir, outX, outY);
    if (f->neighbours < 0) GatherNeighbours(*f, x, y);
    if (outX) *outX = f->nx[dir];
    if (outY) *outY = f->ny[dir];
    // The coordinates are written even when the answer is false, so callers must test the answer
    // before using them.
    return (f->inside >> dir) & 1;
}

int FactNeighbourDirection(int x1, int y1, int x2, int y2) {
    HexFacts_s* f = Facts(x1, y1);
    if (!f) return GetNeighbourDirection(x1, y1, x2, y2);
    if (f->neighbours < 0) GatherNeighbours(*f, x1, y1);
    // Compares against the stored neighbours, so a pair of hexes that do not touch gives -1.
    for (int d = 0; d < 6; ++d)
        if (((f->inside >> d) & 1) && f->nx[d] == x2 && f->ny[d] == y2) return d;
    return -1;
}

int FactIceLevel(int x, int y) {
    HexFacts_s* f = Facts(x, y);
    if (!f) return GetHexIceLevel(x, y);
    // A negative answer would read as not gathered and be asked again on each call.
    if (f->ice < 0) f->ice = int8_t(GetHexIceLevel(x, y));
    return f->ice;
}

int FactGroundCondition(int x, int y) {
    HexFacts_s* f = Facts(x, y);
    if (!f) return GetHexGroundCondition(x, y);
    if (f->ground < 0) f->ground = int8_t(GetHexGroundCondition(x, y));
    return f->ground;
}

bool FactEnemyAdjacent(int x, int y, int side) {
    HexFacts_s* f = Facts(x, y);
    if (!f || side < 0 || side >= kSides) return IsEnemyAdjacent(x, y, side);
    if (f->enemyAdjacent[side] < 0) f->enemyAdjacent[side] = IsEnemyAdjacent(x, y, side);
    return f->enemyAdjacent[side];
}

int FactCombatUnits(int x, int y, UnitListFilter filter) {
    HexFacts_s* f = Facts(x, y);
    const int slot = int(filter);
    // The record has three slots, indexed by the filter's numeric value; renumbering the filters
    // would change which answers are kept.
    if (!f || slot < 0 || slot > 2) return ListCombatUnitsInHexFiltered(x, y, filter);
    if (f->combat[slot] < 0) f->combat[slot] = int8_t(ListCombatUnitsInHexFiltered(x, y, filter));
    return f->combat[slot];
}

bool FactVisibleEnemy(int x, int y, int player) {
    HexFacts_s* f = Facts(x, y);
    if (!f || player < 0 || player >= kSides) return AskVisibleEnemy(x, y, player);
    if (f->visibleEnemy[player] < 0) f->visibleEnemy[player] = AskVisibleEnemy(x, y, player);
    return f->visibleEnemy[player];
}

HexUnitsFact_s FactHexUnits(int x, int y) {
    HexFacts_s* f = Facts(x, y);
    HexFacts_s fresh{};
    if (!f) {
        f = &fresh;
        // The local record starts zeroed, which would read as an empty hex already gathered; -1
        // forces the listing below.
        f->units = -1;
    }
    if (f->units < 0) FactGatherUnits(*f, x, y);
    HexUnitsFact_s r;
    r.count = f->units;
    r.firstOtherSide = f->unitsOther > 0;
    r.anyVisible = f->unitsVisible > 0;
    return r;
}
