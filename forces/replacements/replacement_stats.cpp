/*
 * Finds, updates and stores the per-nation tables in which element movements are booked. Lookups
 * give null for an absent table or a pair outside it, and the adders skip null, so a caller
 * without tables simply books nothing.
 */
#include "forces/replacements/replacement_stats.h"

#include <cstddef>

#include "state/records/int_math.h"

namespace {

bool InTable(int nation, int type) {
    return nation >= 0 && nation < kStatNations && type >= 0 && type < kStatElemTypes;
}

} // namespace

NationElemStat_s* ElemStatAt(NationElemStat_s* stats, int nation, int type) {
    if (!stats || !InTable(nation, type)) return nullptr;
    return &stats[size_t(nation) * kStatElemTypes + size_t(type)];
}

ElemCount_s* ElemCountAt(ElemCount_s* counts, int nation, int type) {
    if (!counts || !InTable(nation, type)) return nullptr;
    return &counts[size_t(nation) * kStatElemTypes + size_t(type)];
}

NationElemStat_s* HiwiStatRow(NationElemStat_s* stats) {
    return ElemStatAt(stats, 0, 0);
}

// The sum is formed in 64 bits before clamping, so 2,147,483,000 plus 1,000 stops at 2,147,483,647
// instead of wrapping.
void AddStat(int32_t* field, int64_t n) {
    if (field) *field = ClampI32(int64_t(*field) + n);
}

void MoveElemCountToMissing(ElemCount_s* counts, int nation, int type, int n) {
    ElemCount_s* c = ElemCountAt(counts, nation, type);
    if (!c) return;
    AddStat(&c->inUse, -int64_t(n));
    AddStat(&c->missing, n);
}

namespace {

constexpr size_t kStatRows = size_t(kStatNations) * kStatElemTypes;

// The storage a finished pass left for the next (main thread only).
std::vector<NationElemStat_s> gSpareStats;
std::vector<ElemCount_s> gSpareCounts;

} // namespace

ReplacementStats_c::ReplacementStats_c() {
    // The swap takes over the spare's capacity, and the assign calls below then overwrite all
    // 122,880 records without allocating again.
    stats_.swap(gSpareStats);
    counts_.swap(gSpareCounts);
    stats_.assign(kStatRows, NationElemStat_s{});
    counts_.assign(kStatRows, ElemCount_s{});
}

ReplacementStats_c::~ReplacementStats_c() {
    // Storage is handed back only while no spare is held; otherwise it is freed with the object.
    if (gSpareStats.empty()) gSpareStats.swap(stats_);
    if (gSpareCounts.empty()) gSpareCounts.swap(counts_);
}
