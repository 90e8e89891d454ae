#pragma once
// The block file: one gzip stream holding a total length, then one chunk per
// listed block (a 20-byte header and the table's bytes as they lie in
// memory), then one chunk per random stream. Scenarios, saved games, turn
// files and the generic data files all have this form.
//
// An id list is an int32 count followed by that many block numbers.
//
// Reading checks the whole file before anything is copied: a file that
// fails is refused with a message and leaves every table as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "state/records/block_table.h"
#include "state/records/game_state.h"
#include "state/records/random_streams.h"

// The largest legal payload: every block at its table's size plus the three
// random streams at their row limit, all with their headers.
uint64_t MaxBlockPayload();

// Block ids as stored in a file under a save version, and back. Block 0 is
// always 0; a mapped id may fall outside the registry (then nothing matches).
int64_t StoredBlockId(int block, uint32_t version);
int64_t MappedBlockId(int64_t storedId, uint32_t size, uint32_t version);
// After a load: 3 and 5 become 8, 4 and 6 become 9, 7 becomes 10.
uint32_t RemapSaveVersion(uint32_t version);

// The fixed id lists (kGameFileList, kScriptRecList) are in state/records/block_table.h.

// Block 4 (the map view) is taken from the live map grid before each write,
// so that a saved game opens where the window looked. A program that has no
// view of its own (the command-line tool, the game's unattended turns)
// clears this: the block is then written as it was last read, and the file
// does not depend on a window that nobody looked through.
extern bool gSaveLiveMapView;

// Writing. A temporary file in the same folder takes the content and is
// renamed over the target once it is closed; any failure leaves the old file
// and answers false, with its reason in gBlockWriteError. A target that is
// not a regular file, or a read-only one, is refused before anything is
// written (SysWriteTargetProblem).
bool WriteBlockFile(const char16_t* path, const int32_t* idList, const BlockEntry_s* registry);
bool WriteBlockFileDefault(const char16_t* path, const int32_t* idList);
bool SaveBlocks(const char* path, const int32_t* idList); // UTF-8 path

// Reading: true when at least one listed block was copied.
bool ReadBlockFile(const char16_t* path, const int32_t* idList, const BlockEntry_s* registry);
bool LoadBlocks(const char16_t* path, const int32_t* idList);
bool LoadBlocksNarrow(const char* path, const int32_t* idList); // UTF-8 path

// The game state of a file (for the file lists): copies at most what its
// block 19 holds into out (375,120 bytes) and zero-fills the rest; *version
// follows the file's block 0. Always false; callers use the outputs.
bool ReadSaveHeader(const char16_t* path, const int32_t* idList, GameState_s* out, uint32_t* version);
// The save version of a file without loading it: 1 for the old layout
// (no block 0), the value of block 0 when the file starts with it, else 0;
// an unreadable file leaves *version as it was. Always false.
bool ProbeSaveVersion(const char16_t* path, int32_t* version);

// ---- The payload (the decompressed content) ---------------------------------

struct BlockChunk_s {
    BlockChunkHeader_s header;
    uint32_t dataOffset; // of the data within the payload
};

// Why a block file was refused. Callers branch on the kind, never on the
// text; BlockFileErrorText gives each kind its text, and the error text of
// the reader is that text, with the numbers that locate the fault after a
// colon where there are any.
enum class BlockFileError_e : uint8_t {
    None,
    NoFileName,
    CannotOpen,
    TooLarge,
    EmptyFile,
    CannotRead,
    NotGzip,
    LengthCheck,
    CheckSum,
    DamagedData,
    CutShort,
    ShortLengthField,
    LengthOutOfRange,
    NoMemory,
    ContentTooLong,
    Truncated,
    TrailingBytes,
    LengthMismatch,
    ChunkPastEnd,
    BadStreamChunk,
    TooManyChunks,
    BadBlockList,
    StreamTwice,
    BlockTwice,
    BlockSize,
    NoVersionBlock,
    NoGameStateBlock,
    NoListedBlock,
};
const char* BlockFileErrorText(BlockFileError_e kind);

// The structural check of a payload: total length, every chunk inside it,
// random-stream chunks of the right shape. Chunks are listed in file order
// up to the end, a chunk of size 0 or a tail shorter than a header. On
// failure error names the fault and chunks may be partial.
bool ScanBlockPayload(std::span<const uint8_t> payload, std::vector<BlockChunk_s>& chunks, std::string* error,
                      BlockFileError_e* kind = nullptr);

// Validates the payload against the list and the registry, then copies the
// listed blocks (and the random streams after block 0), repairs and
// sanitises what was copied. Nothing changes when validation fails; error
// then says why. Answers true when a listed block was copied.
bool ApplyBlockPayload(std::span<const uint8_t> payload, const int32_t* idList, const BlockEntry_s* registry,
                       std::string* error, BlockFileError_e* kind = nullptr);

// Builds the payload of the listed blocks and the streams (for tests, tools
// and benchmarks). False when a listed table is missing.
bool BuildBlockPayload(const int32_t* idList, const BlockEntry_s* registry, std::vector<uint8_t>& out);

// A decompressed content in one buffer from the system allocator (a game
// file is about 96 MB, far more than the engine heap holds). The buffer is
// freed with the payload: a kept spare would hold 96 MB for the life of the
// process for a load that comes seldom.
struct BlockPayloadDeleter_s {
    size_t capacity = 0;
    void operator()(uint8_t* p) const;
};
struct BlockPayload_s {
    std::unique_ptr<uint8_t[], BlockPayloadDeleter_s> data;
    size_t size = 0;
    std::span<const uint8_t> Span() const { return {data.get(), size}; }
};
// Nothing is kept between reads any more; kept for its callers.
void ReleaseBlockPayloadCache();

// Reads a gzip file's whole decompressed content, refusing totals outside
// 5..MaxBlockPayload(), short files and streams that fail their check.
bool ReadBlockFilePayload(const char16_t* path, BlockPayload_s& out, std::string* error,
                          BlockFileError_e* kind = nullptr);

// The last refusal of the reader, for messages and tools.
extern std::string gBlockFileError;
extern BlockFileError_e gBlockFileErrorKind; // its kind; None after a read that succeeded
// Why the last write failed, in words that follow "cannot write 'PATH': "
// (the system's own reason, such as a full disk, where it gave one); empty
// after a write that succeeded.
extern std::string gBlockWriteError;
