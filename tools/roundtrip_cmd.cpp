// orvane-tool roundtrip IN OUT: reads a block file into the tables and
// writes the same blocks back as the same kind of file.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/hex_grid.h"
#include "engine/utf.h"
#include "state/files/block_store.h"
#include "state/files/random_streams.h"
#include "state/records/game_tables.h"
#include "tools/tool_commands.h"

namespace {
namespace roundtrip_cmd {

struct Options_s {
    std::string in, out;
    uint32_t version = 3;
    bool versionGiven = false;
};

int Run(const Options_s& o) {
    const std::u16string in = EngUtf8ToUtf16(o.in);
    const std::u16string out = EngUtf8ToUtf16(o.out);
    const std::string outProblem = ToolOutputProblem(o.out);

    BlockPayload_s payload;
    std::string error;
    std::vector<BlockChunk_s> chunks;
    if (!ReadBlockFilePayload(in.c_str(), payload, &error) ||
        !ScanBlockPayload(payload.Span(), chunks, &error))
        return ToolFail("roundtrip: %s", ToolReadProblem(o.in, error).c_str());
    if (!outProblem.empty()) return ToolFail("roundtrip: %s", outProblem.c_str());

    // The blocks of the file in file order, under the file's own version (or
    // 3, the version of the generic data files, when it has no block 0).
    uint32_t version = o.versionGiven ? o.version : 3;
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
        if (block < 0 || block >= kBlockCount)
            return ToolFail(
                "roundtrip: %s: chunk %zu (stored id %d) is no block of the registry under version %u",
                o.in.c_str(), i, int(c.header.id), version);
        list.push_back(int32_t(block));
    }
    list[0] = int32_t(list.size() - 1);
    if (list[0] == 0) return ToolFail("roundtrip: %s: no block of the registry", o.in.c_str());

    CreateRandomStreams();
    gSaveVersion = startVersion;
    if (!ApplyBlockPayload(payload.Span(), list.data(), gBlockTable, &error))
        return ToolFail("roundtrip: %s: %s", o.in.c_str(), error.c_str());
    // The game reads the random streams of a file only after its version
    // block; a file without one (the developer files) keeps them all the
    // same, and a round trip writes back what it read.
    if (!hasVersionBlock)
        for (const BlockChunk_s& c : chunks)
            if (c.header.kind == kChunkKindRandom)
                ReadRandomStreamChunk(payload.data.get(), payload.size, c.dataOffset, c.header);
    // The writer puts the live map view into block 4; here there is no map,
    // so the view is the one the file holds.
    gMapGeometry = MapGeometryFromImage(gSavedMapGeometry);
    const bool written = WriteBlockFileDefault(out.c_str(), list.data());
    gMapGeometry = MapGeometry_s{};
    if (!written) return ToolFail("roundtrip: %s", ToolWriteFailure(o.out).c_str());
    std::printf("%d blocks, version %u\n", list[0], gSaveVersion);
    return 0;
}

} // namespace roundtrip_cmd
} // namespace

ToolRun ToolDefineRoundtrip(CLI::App& app) {
    using namespace roundtrip_cmd;
    auto o = std::make_shared<Options_s>();
    app.add_option("IN", o->in, "the block file to read")->required()->type_name("");
    app.add_option("OUT", o->out, "the file to write (relative to the working folder)")
        ->required()
        ->type_name("");
    ToolAddVersionOption(app, o->version, o->versionGiven);
    return [o] { return Run(*o); };
}
