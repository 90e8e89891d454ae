// The block file reader on a decompressed content: whatever the bytes, the
// validated parse never crashes, a refused content changes no table, and
// what is read is sanitised (counts and play area inside their bounds).
//
// Input: one byte choosing the id list and the save version, then the
// content as it stands inside the gzip stream.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "state/hooks/store_hooks.h"

namespace {

const int32_t kLists[][8] = {
    {30},              // replaced by the game list below
    {1, 5},            // devices
    {3, 5, 6, 7},      // "tvdevice.dat"
    {1, 6},            // "tvac.dat"
    {1, 27},           // "scriptRec.dat"
    {3, 2, 3, 4},      // "tvmap.dat"
    {4, 8, 9, 10, 13}, // "tvunit.dat"
    {3, 0, 8, 22},     // version, units, events
};
const uint32_t kVersions[] = {3, 4, 8, 9};

bool Setup() {
    gShowMessageHook = [](const char16_t*) {};
    SeedAllRandom(1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    if (size < 1) return 0;
    const int choice = data[0] & 7;
    const int32_t* list = choice == 0 ? kGameFileList : kLists[choice];
    gSaveVersion = kVersions[(data[0] >> 3) & 3];
    const std::span<const uint8_t> payload(data + 1, size - 1);

    std::vector<BlockChunk_s> chunks;
    std::string error;
    const bool scanned = ScanBlockPayload(payload, chunks, &error);
    for (const BlockChunk_s& c : chunks)
        if (uint64_t(c.dataOffset) + c.header.size > payload.size()) std::abort();

    const uint32_t versionBefore = gSaveVersion;
    const int32_t unitsBefore = gUnits[1].x;
    const bool applied = ApplyBlockPayload(payload, list, gBlockTable, &error);
    if (!scanned && applied) std::abort();
    if (!applied && (gSaveVersion != versionBefore || gUnits[1].x != unitsBefore)) std::abort();
    if (applied) {
        if (gCities.count < 0 || gCities.count > kMaxCities) std::abort();
        if (gGameState.playMaxX > 184 || gGameState.playMaxY > 140) std::abort();
        if (gUnits[0].type != 0) std::abort();
    }
    return 0;
}
