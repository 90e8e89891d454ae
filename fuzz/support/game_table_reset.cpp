#include "fuzz/support/game_table_reset.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sys/digest.h"

namespace {

// Tables below this size stay whole in the registry and are copied back
// whole: all of them together are a few megabytes, and an input may edit
// any of their fields.
constexpr size_t kLargeTable = size_t(1) << 20;
// The record size of raw blocks, as the targets count their records.
constexpr size_t kRawRecord = 64;
// Zero bytes that end a table's first run of used records.
constexpr size_t kUsedGap = size_t(1) << 16;
// The fewest zero pages worth a run of their own.
constexpr size_t kMinZeroPages = 4;

// A run of a table's bytes: kept (copied back before each input) or a run
// of whole zero pages (cleared before each input).
struct Run_s {
    uint8_t* begin;
    uint8_t* end;
    std::vector<uint8_t> kept; // empty for a zero run
};

struct Table_s {
    uint8_t* base = nullptr;
    size_t size = 0;
    std::vector<Run_s> kept;
    std::vector<Run_s> zero;
};

Table_s gTables[kBlockCount];
int gTableCount = 0;
BlockEntry_s gRegistry[kBlockCount];
bool gTaken = false;
size_t gPage = 4096;

void* RowTable(const BlockEntry_s& row) {
    if (!row.data) return nullptr;
    if (row.flag) return *static_cast<void* const*>(row.data);
    return row.data;
}

uint8_t* PageDown(uint8_t* p) {
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(gPage - 1));
}

uint8_t* PageUp(uint8_t* p) {
    return PageDown(p + gPage - 1);
}

// Not instrumented by the address sanitizer: these read whole tables.
#if defined(__clang__) || defined(__GNUC__)
#define RESET_UNCHECKED __attribute__((no_sanitize("address")))
#else
#define RESET_UNCHECKED
#endif

// The bytes up to the last nonzero one.
RESET_UNCHECKED size_t UsedBytes(const uint8_t* p, size_t n) {
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        if (w != 0) break;
        n -= 8;
    }
    while (n > 0 && p[n - 1] == 0)
        --n;
    return n;
}

RESET_UNCHECKED uint64_t DigestBytes(uint64_t h, const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = DigestMix(h, p[i]);
    return DigestMix(h, n);
}

// Splits [from, to) of a table into kept runs and runs of at least
// kMinZeroPages whole zero pages.
void SplitRuns(Table_s& t, uint8_t* from, uint8_t* to) {
    uint8_t* keptFrom = from;
    uint8_t* page = PageUp(from);
    while (page + gPage <= to) {
        uint8_t* zeroEnd = page;
        while (zeroEnd + gPage <= to && UsedBytes(zeroEnd, gPage) == 0)
            zeroEnd += gPage;
        if (size_t(zeroEnd - page) >= kMinZeroPages * gPage) {
            if (page > keptFrom) t.kept.push_back({keptFrom, page, std::vector<uint8_t>(keptFrom, page)});
            t.zero.push_back({page, zeroEnd, {}});
            keptFrom = zeroEnd;
            page = zeroEnd;
        } else {
            page = zeroEnd + gPage;
        }
    }
    if (to > keptFrom) t.kept.push_back({keptFrom, to, std::vector<uint8_t>(keptFrom, to)});
}

// With guarding on, the zero runs are read-only between resets: the first
// write to one of their pages is caught here, which marks the page and lets
// the write through, so that a reset clears the pages written and no more.
bool gGuard = false;
bool gGuarded = false;
constexpr size_t kMaxDirty = size_t(1) << 16;
uint8_t* gDirty[kMaxDirty];
size_t gDirtyCount = 0;
bool gDirtyOverflow = false;
struct sigaction gOldSegv;

bool InZeroRun(const uint8_t* p) {
    for (int i = 0; i < gTableCount; ++i)
        for (const Run_s& r : gTables[i].zero)
            if (p >= r.begin && p < r.end) return true;
    return false;
}

void OnSegv(int sig, siginfo_t* info, void* context) {
    auto* at = static_cast<uint8_t*>(info->si_addr);
    if (gGuarded && InZeroRun(at)) {
        uint8_t* page = PageDown(at);
        if (gDirtyCount < kMaxDirty)
            gDirty[gDirtyCount++] = page;
        else
            gDirtyOverflow = true;
        if (::mprotect(page, gPage, PROT_READ | PROT_WRITE) == 0) return;
    }
    // Not ours: the handler before (the fuzzer's or the sanitizer's) reports it.
    if (gOldSegv.sa_flags & SA_SIGINFO) {
        gOldSegv.sa_sigaction(sig, info, context);
    } else if (gOldSegv.sa_handler != SIG_DFL && gOldSegv.sa_handler != SIG_IGN) {
        gOldSegv.sa_handler(sig);
    } else {
        ::signal(SIGSEGV, SIG_DFL); // the fault repeats and ends the process
    }
}

// Every zero run read-only (or writable again); false when one cannot be.
bool ProtectZeroRuns(int prot) {
    bool ok = true;
    for (int i = 0; i < gTableCount; ++i)
        for (const Run_s& r : gTables[i].zero)
            ok = ::mprotect(r.begin, size_t(r.end - r.begin), prot) == 0 && ok;
    return ok;
}

void ClearZeroRuns() {
    for (int i = 0; i < gTableCount; ++i)
        for (const Run_s& r : gTables[i].zero)
            std::memset(r.begin, 0, size_t(r.end - r.begin));
}

} // namespace

bool TakeGameTables(const int32_t* idList, int spareRecords, bool guardZeroRuns) {
    if (gTaken || !idList || idList[0] < 0 || idList[0] > kBlockCount) return false;
    std::copy(std::begin(gBlockTable), std::end(gBlockTable), std::begin(gRegistry));
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0) gPage = size_t(page);
    for (int n = 1; n <= idList[0]; ++n) {
        const int block = idList[n];
        if (block < 0 || block >= kBlockCount) return false;
        auto* base = static_cast<uint8_t*>(RowTable(gBlockTable[block]));
        if (!base) continue;
        Table_s& t = gTables[gTableCount++];
        t.base = base;
        t.size = gBlockTable[block].size;
        if (t.size < kLargeTable) {
            t.kept.push_back({base, base + t.size, std::vector<uint8_t>(base, base + t.size)});
            continue;
        }
        // The registry's row ends after the first run of used records (a
        // record far behind it, such as a scratch record, stays as taken but
        // out of the file), and the spare records.
        const size_t record = gBlockTable[block].stride ? gBlockTable[block].stride : kRawRecord;
        size_t used = 0;
        while (used < t.size) {
            const size_t next = used + std::min(t.size - used, kUsedGap);
            if (UsedBytes(base + used, next - used) == 0) break;
            used = next;
        }
        used = UsedBytes(base, used);
        const size_t records = (used + record - 1) / record + size_t(std::max(0, spareRecords));
        used = std::min(t.size, records * record);
        gRegistry[block].size = uint32_t(used);
        // The registry's part is written by every load: kept whole.
        t.kept.push_back({base, base + used, std::vector<uint8_t>(base, base + used)});
        SplitRuns(t, base + used, base + t.size);
    }
    gTaken = true;
    // The zero runs lie on whole pages of the tables (SplitRuns), which
    // nothing else shares.
    if (guardZeroRuns) {
        struct sigaction sa {};
        sa.sa_sigaction = OnSegv;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        gGuard = ::sigaction(SIGSEGV, &sa, &gOldSegv) == 0;
    }
    return true;
}

const BlockEntry_s* GameTablesRegistry() {
    return gRegistry;
}

void RestoreGameTables() {
    if (!gTaken) return;
    // Clearing the zero runs costs a little more than half of a copy of
    // the same bytes. Guarded, only the pages written since are cleared: a
    // load writes unused records only where they hold something, so that
    // an input writes a few pages; a side turn writes every unit record (the
    // fatigue's morale floor), a fault on each page, and is not guarded.
    if (gGuarded && !gDirtyOverflow) {
        for (size_t i = 0; i < gDirtyCount; ++i)
            std::memset(gDirty[i], 0, gPage);
    } else {
        if (gGuarded) ProtectZeroRuns(PROT_READ | PROT_WRITE);
        ClearZeroRuns();
    }
    gDirtyCount = 0;
    gDirtyOverflow = false;
    for (int i = 0; i < gTableCount; ++i)
        for (const Run_s& r : gTables[i].kept)
            std::memcpy(r.begin, r.kept.data(), r.kept.size());
    if (gGuard) {
        gGuarded = ProtectZeroRuns(PROT_READ);
        if (!gGuarded) ProtectZeroRuns(PROT_READ | PROT_WRITE);
    }
}

uint64_t DigestGameTables() {
    uint64_t h = 0;
    for (int i = 0; i < gTableCount; ++i)
        h = DigestBytes(h, gTables[i].base, gTables[i].size);
    return h;
}

bool FuzzRepeatCheckWanted() {
    const char* wanted = std::getenv("ORVANE_FUZZ_REPEAT_CHECK");
    return wanted && std::strcmp(wanted, "1") == 0;
}

void CheckRepeat(const uint8_t* data, size_t size, uint64_t first, uint64_t (*play)(const uint8_t*, size_t),
                 const char* target) {
    static std::vector<uint8_t> before;
    const std::vector<uint8_t> input(data, data + size);
    if (!before.empty()) {
        play(before.data(), before.size());
        const uint64_t again = play(input.data(), input.size());
        if (again != first) {
            // The input before goes beside the fuzzer's own copy of this one,
            // so that the pair can be played again.
            if (FILE* f = std::fopen("repeat-before", "wb")) {
                std::fwrite(before.data(), 1, before.size(), f);
                std::fclose(f);
            }
            std::fprintf(stderr,
                         "%s: an input of %zu bytes ended otherwise after one of %zu bytes ran before it "
                         "(written to repeat-before)\n",
                         target, input.size(), before.size());
            std::abort();
        }
    }
    before = input;
}
