/*
 * Lists tables as address, size and offset into one buffer, then copies them out and back or
 * hashes them where they lie. The constructor fills the list, and its order fixes both the
 * buffer's layout and the hash. Take must run before Put, because a borrowed buffer still holds
 * whatever its last user left in it. The destructor returns the buffer to a pool that the whole
 * process shares.
 */
#include "tests/support/world_copy.h"

#include <memory>

#include "air/missions/air_mission_reach.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/table_digest.h"

namespace {

// The buffers that copies gave back, all of the size of the world (the
// tables do not change size within a process). Freed at exit, before the
// leak checker looks.
struct SpareBuffers_s {
    size_t size = 0;
    std::vector<std::unique_ptr<uint8_t[]>> free;
    std::vector<std::unique_ptr<uint8_t[]>> lent;
};
SpareBuffers_s gSpare;

// Ownership stays in the lent list and the caller gets a bare pointer, which remains valid as the
// vector grows because only the owning pointers move. A new size drops the spares, since none of
// them would fit.
uint8_t* LendBuffer(size_t size) {
    if (size != gSpare.size) {
        gSpare.free.clear();
        gSpare.size = size;
    }
    std::unique_ptr<uint8_t[]> b;
    if (!gSpare.free.empty()) {
        b = std::move(gSpare.free.back());
        gSpare.free.pop_back();
    } else {
        b.reset(new uint8_t[size]);
    }
    gSpare.lent.push_back(std::move(b));
    return gSpare.lent.back().get();
}

void GiveBack(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < gSpare.lent.size(); ++i) {
        if (gSpare.lent[i].get() != bytes) continue;
        std::unique_ptr<uint8_t[]> b = std::move(gSpare.lent[i]);
        gSpare.lent.erase(gSpare.lent.begin() + std::ptrdiff_t(i));
        // A buffer of an outdated size is not kept: b frees it on return.
        if (size == gSpare.size) gSpare.free.push_back(std::move(b));
        return;
    }
}

} // namespace

WorldCopy_c::WorldCopy_c(bool copies) {
    for (int b = 0; b < kBlockCount; ++b)
        if (b != 1) AddBytes(gBlockTable[b].data, gBlockTable[b].size);
    Add(gCurrentBattle);
    Add(gStagingGroup);
    Add(gMissionCancelReason);
    Add(gAirWarTally);
    Add(gAirMissionKind);
    Add(gChosenFactorySlot);
    Add(gInterdictionActive);
    Add(gCombatPhase);
    Add(gEscortedFlight);
    Add(gMissionTally);
    Add(gBattleAirHq);
    Add(gFlakElements);
    Add(gPlaneHighWater);
    Add(gCurrentMissionType);
    Add(gAutoAirMission);
    Add(gPilotCount);
    Add(gPlaneHint);
    // Comes last because total_ is complete only after every Add.
    if (copies) bytes_ = LendBuffer(total_);
}

WorldCopy_c::~WorldCopy_c() {
    if (bytes_ != nullptr) GiveBack(bytes_, total_);
}

void WorldCopy_c::AddBytes(void* table, size_t size) {
    // The offset is the running total: after parts of 8 and 4 bytes the next one starts at 12.
    parts_.push_back({table, size, total_});
    total_ += size;
}

void WorldCopy_c::Take() {
    if (bytes_ == nullptr) return;
    for (const Part_s& p : parts_)
        std::memcpy(bytes_ + p.at, p.table, p.size);
}

void WorldCopy_c::Put() const {
    if (bytes_ == nullptr) return;
    for (const Part_s& p : parts_)
        std::memcpy(p.table, bytes_ + p.at, p.size);
}

uint64_t WorldCopy_c::Fingerprint() const {
    uint64_t h = 1469598103934665603ull;
    // The length is folded in before the bytes, so the split between parts counts as well.
    auto mix = [&h](const void* data, size_t n) { h = DigestTableWords(h ^ n, data, n); };
    for (const Part_s& p : parts_)
        mix(p.table, p.size);
    for (int key : {kUnitRandomStream, kLeaderRandomStream, kAirGroupRandomStream}) {
        const std::span<const uint8_t> bytes = SavedStreamBytes(key);
        if (!bytes.empty()) mix(bytes.data(), bytes.size());
    }
    const uint32_t engine = EngRandomState();
    mix(&engine, sizeof engine);
    return h;
}
