// orvane-tool roundtrip IN OUT: reads a block file into the tables and
// writes the same blocks back as the same kind of file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/utf.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/files/random_streams.h"
#include "tools/tool_commands.h"

int ToolCmdRoundtrip(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string versionText;
    const bool versionGiven = ToolTakeOption(args, "--version", versionText);
    if (args.size() != 2) return ToolFail("roundtrip takes an input and an output file");
    const std::u16string in = EngUtf8ToUtf16(args[0]);
    const std::u16string out = EngUtf8ToUtf16(args[1]);

    BlockPayload_s payload;
    std::string error;
    std::vector<BlockChunk_s> chunks;
    if (!ReadBlockFilePayload(in.c_str(), payload, &error) ||
        !ScanBlockPayload(payload.Span(), chunks, &error))
        return ToolFail("roundtrip: %s: %s", args[0].c_str(), error.c_str());

    // The blocks of the file in file order, under the file's own version (or
    // 3, the version of the generic data files, when it has no block 0).
    uint32_t version = 3;
    if (versionGiven) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(versionText.c_str(), &end, 10);
        if (versionText.empty() || *end != 0 || v > 0xffffffffUL)
            return ToolFail("%s: bad --version", "roundtrip");
        version = uint32_t(v);
    }
    const uint32_t startVersion = version;
    std::vector<int32_t> list{0};
    for (const BlockChunk_s& c : chunks) {
        if (c.header.kind == kChunkKindRandom) continue;
        const int64_t block = MappedBlockId(c.header.id, c.header.size, version);
        if (block == 0 && c.header.size == 4) std::memcpy(&version, payload.data.get() + c.dataOffset, 4);
        if (block >= 0 && block < kBlockCount) list.push_back(int32_t(block));
    }
    list[0] = int32_t(list.size() - 1);
    if (list[0] == 0) return ToolFail("roundtrip: %s: no block of the registry", args[0].c_str());

    CreateRandomStreams();
    gSaveVersion = startVersion;
    if (!ApplyBlockPayload(payload.Span(), list.data(), gBlockTable, &error))
        return ToolFail("roundtrip: %s: %s", args[0].c_str(), error.c_str());
    if (!WriteBlockFileDefault(out.c_str(), list.data()))
        return ToolFail("roundtrip: cannot write %s", args[1].c_str());
    std::printf("%d blocks, version %u\n", list[0], gSaveVersion);
    return 0;
}
