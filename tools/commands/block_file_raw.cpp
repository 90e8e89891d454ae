#include "tools/commands/block_file_raw.h"

#include <cstring>

#include "engine/core/hex_grid.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/records/game_tables.h"
#include "tools/commands/tool_commands.h"

bool ToolReadRawBlocks(const std::string& in, uint32_t version, bool versionGiven, ToolRawBlocks_s& blocks,
                       std::string& error) {
    const std::u16string path = EngUtf8ToUtf16(in);
    BlockPayload_s payload;
    std::vector<BlockChunk_s> chunks;
    if (!ReadBlockFilePayload(path.c_str(), payload, &error) ||
        !ScanBlockPayload(payload.Span(), chunks, &error)) {
        error = ToolReadProblem(in, error);
        return false;
    }
    // The blocks of the file in file order, under the file's own version (or
    // 3, the version of the generic data files, when it has no block 0).
    if (!versionGiven) version = 3;
    const uint32_t startVersion = version;
    std::vector<int32_t> list{0};
    bool hasVersionBlock = false;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const BlockChunk_s& c = chunks[i];
        if (c.header.kind == kChunkKindRandom) continue;
        const int64_t block = MappedBlockId(c.header.id, c.header.size, version);
        if (block == 0 && c.header.size == 4) {
            std::memcpy(&version, payload.data.get() + c.dataOffset, 4);
            hasVersionBlock = true;
        }
        // A block the copy would drop makes the copy no copy at all.
        if (block < 0 || block >= kBlockCount) {
            error = in + ": chunk " + std::to_string(i) + " (stored id " + std::to_string(c.header.id) +
                    ") is no block of the registry under version " + std::to_string(version);
            return false;
        }
        list.push_back(int32_t(block));
    }
    list[0] = int32_t(list.size() - 1);
    if (list[0] == 0) {
        error = in + ": no block of the registry";
        return false;
    }

    CreateRandomStreams();
    gSaveVersion = startVersion;
    if (!ApplyBlockPayload(payload.Span(), list.data(), gBlockTable, &error)) {
        error = in + ": " + error;
        return false;
    }
    // The game reads the random streams of a file only after its version
    // block; a file without one (the developer files) keeps them all the
    // same, and a round trip writes back what it read.
    if (!hasVersionBlock)
        for (const BlockChunk_s& c : chunks)
            if (c.header.kind == kChunkKindRandom)
                ReadRandomStreamChunk(payload.data.get(), payload.size, c.dataOffset, c.header);
    blocks.list = std::move(list);
    blocks.version = gSaveVersion;
    return true;
}

bool ToolWriteRawBlocks(const std::string& out, const ToolRawBlocks_s& blocks, std::string& error) {
    const std::u16string path = EngUtf8ToUtf16(out);
    // The writer puts the live map view into block 4; here there is no map,
    // so the view is the one the file holds.
    gMapGeometry = MapGeometryFromImage(gSavedMapGeometry);
    const bool written = !path.empty() && WriteBlockFileDefault(path.c_str(), blocks.list.data());
    gMapGeometry = MapGeometry_s{};
    if (!written) error = ToolWriteFailure(out);
    return written;
}
