// orvane-tool dump FILE: the chunks of a block file and, for a game file,
// the header of its game state.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace dump_cmd {

const char* KindName(uint32_t kind) {
    return kind == kChunkKindRandom ? "random" : kind == 0 ? "block" : "other";
}

// Copies the bytes out instead of casting the pointer, because a chunk's data can start at any
// offset of the payload and may not be aligned for T. It checks no bounds, so the caller must know
// that offset + sizeof(T) lies inside the block.
template <class T> T Field(const uint8_t* state, size_t offset) {
    T v;
    std::memcpy(&v, state + offset, sizeof v);
    return v;
}

// Reads and scans the whole file before printing, so an unreadable one gives only the error. The
// chunks are then walked once in file order, which matters because the version found on the way
// decides how later ids are mapped.
int Run(const std::string& file, uint32_t versionOption, bool versionGiven) {
    const std::u16string path = EngUtf8ToUtf16(file);

    BlockPayload_s payload;
    std::string error;
    std::vector<BlockChunk_s> chunks;
    if (!ReadBlockFilePayload(path.c_str(), payload, &error) ||
        !ScanBlockPayload(payload.Span(), chunks, &error))
        return ToolFail("dump: %s", ToolReadProblem(file, error).c_str());

    // A file without block 0 carries no version: the generic data files are
    // written under 3, which is assumed unless --version says otherwise.
    uint32_t version = versionGiven ? versionOption : 3;
    // Tells a version read from the file from an assumed one. With --version 5 and no block 0,
    // each id is mapped under 5 and the closing line says "none (ids read as version 5)".
    bool hasVersion = false;
    const uint8_t* state = nullptr;
    uint32_t stateSize = 0;
    std::printf("total %zu bytes, %zu chunks\n", payload.size, chunks.size());
    std::printf("%-6s %10s %6s %10s %8s %s\n", "chunk", "stored id", "block", "size", "records", "kind");
    for (size_t i = 0; i < chunks.size(); ++i) {
        const BlockChunkHeader_s& h = chunks[i].header;
        const uint8_t* data = payload.data.get() + chunks[i].dataOffset;
        std::string block = "-";
        if (h.kind != kChunkKindRandom) {
            const int64_t b = MappedBlockId(h.id, h.size, version);
            block = std::to_string(b);
            // From here on the file's own version replaces the default or the --version value.
            // Chunks before this one, and block 0 itself, have been mapped under the earlier
            // value.
            if (b == 0 && h.size == 4) {
                std::memcpy(&version, data, 4);
                hasVersion = true;
            }
            // Only a pointer into the payload is kept, so payload must outlive the header printout
            // below. If block 19 occurs twice, the last one is shown.
            if (b == 19) {
                state = data;
                stateSize = h.size;
            }
        }
        std::printf("%-6zu %10d %6s %10u %8u %s\n", i, h.id, block.c_str(), h.size, h.stride,
                    KindName(h.kind));
    }
    if (hasVersion)
        std::printf("save version: %u\n", version);
    else
        std::printf("save version: none (ids read as version %u)\n", version);
    // The block must reach past the two bytes of year; a shorter one gets no header lines, and the
    // command still succeeds.
    if (state && stateSize >= offsetof(GameState_s, year) + 2) {
        // One byte more than the 40 copied, so a name that fills its whole field still ends in a
        // zero.
        char name[41] = {};
        std::memcpy(name, state + offsetof(GameState_s, scenarioName), 40);
        std::printf("scenario: %s\n", name);
        std::printf("side to move: %d\n", Field<int16_t>(state, offsetof(GameState_s, playerSide)));
        std::printf("turn: %d\n", Field<int16_t>(state, offsetof(GameState_s, turn)));
        std::printf("date: %d-%02d-%02d\n", Field<int16_t>(state, offsetof(GameState_s, year)),
                    Field<int16_t>(state, offsetof(GameState_s, month)),
                    Field<int16_t>(state, offsetof(GameState_s, day)));
    }
    // Output is buffered, so a full disk or a closed pipe may show only at this flush.
    if (std::fflush(stdout) != 0) return ToolFail("dump: cannot write");
    return 0;
}

} // namespace dump_cmd
} // namespace

ToolRun ToolDefineDump(CLI::App& app) {
    using namespace dump_cmd;
    struct Options_s {
        std::string file;
        uint32_t version = 3;
        bool versionGiven = false;
    };
    // The parser fills these fields after this function has returned, so the options live on the
    // heap and the returned lambda shares their ownership.
    auto o = std::make_shared<Options_s>();
    app.add_option("FILE", o->file, "a saved game, scenario or other block file")->required()->type_name("");
    ToolAddVersionOption(app, o->version, o->versionGiven);
    return [o] { return Run(o->file, o->version, o->versionGiven); };
}
