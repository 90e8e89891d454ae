#include "state/files/block_store.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "engine/files/data_path.h"
#include "engine/text/format.h"
#include "engine/core/hex_grid.h"
#include "engine/media/media_hooks.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "platform/sys/memory.h"
#include "state/records/game_tables.h"
#include "state/files/gzip_stream.h"
#include "state/files/load_sanitise.h"
#include "state/hooks/store_hooks.h"
#include "state/records/unit_hex_index.h"

std::string gBlockFileError;
std::string gBlockWriteError;
BlockFileError_e gBlockFileErrorKind = BlockFileError_e::None;
bool gSaveLiveMapView = true;

namespace {

constexpr uint32_t kHeaderBytes = sizeof(BlockChunkHeader_s);
// A legal file has at most 31 block chunks and 3 stream chunks; far more
// chunks than that is a damaged file, not a large one.
constexpr size_t kMaxChunks = 1024;
// A list names each block at most a few times; more is a caller's mistake.
constexpr int32_t kMaxListCount = 64;
// zlib takes lengths as unsigned int; large tables go in slices.
constexpr size_t kGzSlice = size_t(1) << 30;

uint32_t Le32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Names the fault: its kind, and its text with the locating numbers after it.
void SetError(std::string* error, BlockFileError_e* kind, BlockFileError_e what,
              const std::string& detail = {}) {
    if (kind) *kind = what;
    if (!error) return;
    *error = BlockFileErrorText(what);
    if (!detail.empty()) *error += ": " + detail;
}

// The table of a registry row, following the indirection of `flag`.
void* RowTable(const BlockEntry_s& row) {
    if (!row.data) return nullptr;
    if (row.flag) return *static_cast<void* const*>(row.data);
    return row.data;
}

// The listed ids, or false for a list that cannot be right.
bool ListIds(const int32_t* idList, std::span<const int32_t>& ids) {
    if (!idList || idList[0] < 0 || idList[0] > kMaxListCount) return false;
    ids = std::span<const int32_t>(idList + 1, size_t(idList[0]));
    return true;
}

bool Listed(std::span<const int32_t> ids, int64_t block) {
    return std::find(ids.begin(), ids.end(), block) != ids.end();
}

// Emits the content of a block file piece by piece: the writer hands the
// pieces to zlib, the in-memory builder appends them.
using Sink = std::function<bool(const void* data, size_t n)>;

struct Plan_s {
    std::span<const int32_t> ids;
    uint64_t total = 0;
    std::vector<uint8_t> trailer;
};

bool PlanWrite(const int32_t* idList, const BlockEntry_s* registry, Plan_s& plan) {
    if (!registry || !ListIds(idList, plan.ids)) return false;
    uint64_t total = 4;
    for (int32_t block : plan.ids) {
        if (block < 0 || block >= kBlockCount) return false;
        if (!RowTable(registry[block])) return false; // a missing table fails the write
        total += kHeaderBytes + uint64_t(registry[block].size);
    }
    const uint32_t trailerSize = GetRandomTrailerSize();
    plan.trailer.assign(trailerSize, 0);
    uint32_t offset = 0;
    if (trailerSize && !WriteRandomTrailer(plan.trailer.data(), plan.trailer.size(), &offset)) return false;
    if (offset != trailerSize) return false;
    total += trailerSize;
    if (total > UINT32_MAX) return false;
    plan.total = total;
    return true;
}

bool EmitContent(const Plan_s& plan, const BlockEntry_s* registry, const Sink& sink) {
    const uint32_t total = uint32_t(plan.total);
    if (!sink(&total, 4)) return false;
    for (int32_t block : plan.ids) {
        const BlockEntry_s& row = registry[block];
        const BlockChunkHeader_s header{0, int32_t(StoredBlockId(block, gSaveVersion)), row.size, row.stride,
                                        kChunkKindBlock};
        if (!sink(&header, sizeof header)) return false;
        const auto* bytes = static_cast<const uint8_t*>(RowTable(row));
        if (!bytes) return false;
        for (size_t at = 0; at < row.size; at += kGzSlice)
            if (!sink(bytes + at, std::min<size_t>(kGzSlice, row.size - at))) return false;
    }
    return plan.trailer.empty() || sink(plan.trailer.data(), plan.trailer.size());
}

// One planned copy of a chunk into a table, or of a stream chunk.
struct CopyOp_s {
    const BlockChunk_s* chunk;
    int block; // -1 for a random-stream chunk
    bool whole;
};

void CopyChunk(const CopyOp_s& op, const uint8_t* payload, const BlockEntry_s& row) {
    auto* table = static_cast<uint8_t*>(RowTable(row));
    const uint8_t* src = payload + op.chunk->dataOffset;
    if (op.whole) {
        std::memcpy(table, src, row.size);
        return;
    }
    // Records of another size: the table is cleared and each record copied
    // as far as both sides hold it.
    const uint32_t srcStride = op.chunk->header.stride;
    const uint32_t dstStride = row.stride;
    const uint64_t records = std::min<uint64_t>(op.chunk->header.size / srcStride, row.size / dstStride);
    const uint32_t bytes = std::min(srcStride, dstStride);
    std::memset(table, 0, row.size);
    for (uint64_t r = 0; r < records; ++r)
        std::memcpy(table + r * dstStride, src + r * srcStride, bytes);
}

void ReportRefusal(const char16_t* path, const std::string& reason) {
    gBlockFileError = reason;
    const std::u16string why = EngUtf8ToUtf16(reason);
    ShowStoreMessage(EngFormat(u"Cannot read the file:~%s~%s", path ? path : u"", why.c_str()).c_str());
}

} // namespace

const char* BlockFileErrorText(BlockFileError_e kind) {
    switch (kind) {
    case BlockFileError_e::None:
        return "no error";
    case BlockFileError_e::NoFileName:
        return "no file name";
    case BlockFileError_e::CannotOpen:
        return "cannot open";
    case BlockFileError_e::TooLarge:
        return "file too large";
    case BlockFileError_e::EmptyFile:
        return "empty file";
    case BlockFileError_e::CannotRead:
        return "cannot read";
    case BlockFileError_e::NotGzip:
        return "not a gzip file";
    case BlockFileError_e::LengthCheck:
        return "damaged: its length check does not match";
    case BlockFileError_e::CheckSum:
        return "damaged: its check sum does not match";
    case BlockFileError_e::DamagedData:
        return "damaged compressed data";
    case BlockFileError_e::CutShort:
        return "damaged: cut short";
    case BlockFileError_e::ShortLengthField:
        return "shorter than its length field";
    case BlockFileError_e::LengthOutOfRange:
        return "total length out of range";
    case BlockFileError_e::NoMemory:
        return "no memory";
    case BlockFileError_e::ContentTooLong:
        return "content longer than its length field";
    case BlockFileError_e::Truncated:
        return "truncated";
    case BlockFileError_e::TrailingBytes:
        return "damaged: bytes after the end of the compressed stream";
    case BlockFileError_e::LengthMismatch:
        return "total length does not match the content";
    case BlockFileError_e::ChunkPastEnd:
        return "a chunk runs past the end";
    case BlockFileError_e::BadStreamChunk:
        return "a random-stream chunk has a bad size";
    case BlockFileError_e::TooManyChunks:
        return "too many chunks";
    case BlockFileError_e::BadBlockList:
        return "bad block list";
    case BlockFileError_e::StreamTwice:
        return "a random stream appears twice";
    case BlockFileError_e::BlockTwice:
        return "a block appears twice";
    case BlockFileError_e::BlockSize:
        return "a block of the wrong size";
    case BlockFileError_e::NoVersionBlock:
        return "no version block";
    case BlockFileError_e::NoGameStateBlock:
        return "no complete game-state block";
    case BlockFileError_e::NoListedBlock:
        return "none of the listed blocks is in the file";
    }
    return "unknown error";
}

uint64_t MaxBlockPayload() {
    uint64_t total = 4;
    for (const BlockEntry_s& row : gBlockTable)
        total += kHeaderBytes + uint64_t(row.size);
    total += 3 * (kHeaderBytes + uint64_t(kMaxRandomRows) * kRandomRowBytes);
    return total;
}

int64_t StoredBlockId(int block, uint32_t version) {
    if (block <= 0) return 0;
    if (version == 3) return int64_t(block) - 1;
    if (version == 4) return block;
    return int64_t(block) + int64_t(version);
}

int64_t MappedBlockId(int64_t storedId, uint32_t size, uint32_t version) {
    if (storedId <= 0 || size == 0) return storedId;
    if (version == 3) return storedId + 1;
    if (version == 4) return storedId;
    return storedId - int64_t(version);
}

uint32_t RemapSaveVersion(uint32_t version) {
    switch (version) {
    case 3:
    case 5:
        return 8;
    case 4:
    case 6:
        return 9;
    case 7:
        return 10;
    default:
        return version;
    }
}

// ---- Writing ---------------------------------------------------------------------

bool BuildBlockPayload(const int32_t* idList, const BlockEntry_s* registry, std::vector<uint8_t>& out) {
    Plan_s plan;
    if (gSaveLiveMapView) MapGeometryToImage(gMapGeometry, gSavedMapGeometry);
    if (!PlanWrite(idList, registry, plan)) return false;
    // Sized once and filled by plain copies: the tables run to a hundred
    // megabytes, and the copies go at the speed of memcpy.
    out.assign(size_t(plan.total), 0);
    size_t at = 0;
    const bool ok = EmitContent(plan, registry, [&out, &at](const void* data, size_t n) {
        if (n > out.size() - at) out.resize(at + n);
        std::memcpy(out.data() + at, data, n);
        at += n;
        return true;
    });
    out.resize(at);
    return ok;
}

bool WriteBlockFile(const char16_t* path, const int32_t* idList, const BlockEntry_s* registry) {
    gBlockWriteError = "no file name";
    if (!path) return false;
    const std::string target = EngPathToUtf8(path);
    if (target.empty()) return false;
    // The file carries the current view.
    if (gSaveLiveMapView) MapGeometryToImage(gMapGeometry, gSavedMapGeometry);
    Plan_s plan;
    gBlockWriteError = "the tables cannot be written as a block file";
    if (!PlanWrite(idList, registry, plan)) return false;

    // The content as pieces straight from the tables, compressed by every
    // core into one gzip member.
    std::vector<std::vector<uint8_t>> heads;
    std::vector<std::span<const uint8_t>> pieces;
    if (!EmitContent(plan, registry, [&](const void* data, size_t n) {
            const auto* p = static_cast<const uint8_t*>(data);
            // Headers and the length are the emitter's locals: keep copies
            // (moving the outer vector keeps each copy where it is).
            if (n <= sizeof(BlockChunkHeader_s)) {
                heads.emplace_back(p, p + n);
                pieces.emplace_back(heads.back().data(), n);
            } else {
                pieces.emplace_back(p, n);
            }
            return true;
        }))
        return false;
    SysDurableFile_c file;
    if (!file.Open(target)) {
        gBlockWriteError = file.Error();
        return false;
    }
    const bool written =
        GzipWriteParallel(pieces, [&file](const void* data, size_t n) { return file.Write(data, n); });
    if (written && file.Commit()) {
        gBlockWriteError.clear();
        return true;
    }
    // A failed compression leaves the file's own error empty.
    gBlockWriteError =
        file.Error().empty() ? std::string("the content could not be compressed") : file.Error();
    return false;
}

bool WriteBlockFileDefault(const char16_t* path, const int32_t* idList) {
    return WriteBlockFile(path, idList, gBlockTable);
}

bool SaveBlocks(const char* path, const int32_t* idList) {
    if (!path) return false;
    const std::u16string wide = EngUtf8ToUtf16(path);
    return !wide.empty() && WriteBlockFile(wide.c_str(), idList, gBlockTable);
}

// ---- Reading ---------------------------------------------------------------------

void BlockPayloadDeleter_s::operator()(uint8_t* p) const {
    SysFreeLarge(p, capacity);
}

void ReleaseBlockPayloadCache() {}

namespace {

// The largest compressed file the reader takes: the writer turns a full payload
// into a few megabytes, and no deflate stream shrinks data more than about
// 1032 to 1.
constexpr int64_t kMaxCompressedBytes = kSysMaxWholeFile;
// What a probe of a file's version reads of its start first.
constexpr size_t kProbeBytes = 64 * 1024;

// The compressed bytes of a file, or false with the reason.
bool ReadCompressed(const char16_t* path, std::vector<uint8_t>& bytes, std::string* error,
                    BlockFileError_e* kind) {
    const std::string name = path ? EngPathToUtf8(path) : std::string();
    if (name.empty()) {
        SetError(error, kind, BlockFileError_e::NoFileName);
        return false;
    }
    const std::string resolved = SysResolvePath(name);
    const int64_t size = SysFileSize(resolved);
    if (size < 0) {
        SetError(error, kind, BlockFileError_e::CannotOpen);
        return false;
    }
    if (size > kMaxCompressedBytes) {
        SetError(error, kind, BlockFileError_e::TooLarge, std::to_string(size) + " bytes");
        return false;
    }
    if (size == 0 || !SysReadWholeFile(resolved, bytes, kMaxCompressedBytes)) {
        SetError(error, kind, size == 0 ? BlockFileError_e::EmptyFile : BlockFileError_e::CannotRead);
        return false;
    }
    return true;
}

BlockFileError_e FaultKind(GzipFault_e fault) {
    switch (fault) {
    case GzipFault_e::NotGzip:
        return BlockFileError_e::NotGzip;
    case GzipFault_e::LengthCheck:
        return BlockFileError_e::LengthCheck;
    case GzipFault_e::CheckSum:
        return BlockFileError_e::CheckSum;
    case GzipFault_e::CutShort:
        return BlockFileError_e::CutShort;
    case GzipFault_e::ContentTooLong:
        return BlockFileError_e::ContentTooLong;
    case GzipFault_e::Truncated:
        return BlockFileError_e::Truncated;
    case GzipFault_e::TrailingBytes:
        return BlockFileError_e::TrailingBytes;
    case GzipFault_e::NoMemory:
        return BlockFileError_e::NoMemory;
    default:
        return BlockFileError_e::DamagedData;
    }
}

} // namespace

bool ReadBlockFilePayload(const char16_t* path, BlockPayload_s& out, std::string* error,
                          BlockFileError_e* kind) {
    std::vector<uint8_t> bytes;
    if (!ReadCompressed(path, bytes, error, kind)) return false;
    // The length field first, to size the buffer; then the whole member in
    // one call, its CRC and length checked.
    uint8_t head[4];
    GzipFault_s fault;
    if (GzipPrefixReader_c(bytes).Read(head, 4) != 4) {
        GzipInflateWhole(bytes, head, 4, &fault);
        if (fault.kind == GzipFault_e::Truncated || fault.kind == GzipFault_e::None)
            SetError(error, kind, BlockFileError_e::ShortLengthField);
        else
            SetError(error, kind, FaultKind(fault.kind), fault.detail);
        return false;
    }
    const uint32_t total = Le32(head);
    if (total <= 4 || total > MaxBlockPayload()) {
        SetError(error, kind, BlockFileError_e::LengthOutOfRange, std::to_string(total));
        return false;
    }
    // Not cleared: every byte is written by the inflation or the buffer is
    // dropped. On large pages, its first touch costs a few dozen faults.
    std::unique_ptr<uint8_t[], BlockPayloadDeleter_s> data(static_cast<uint8_t*>(SysAllocLarge(total)),
                                                           BlockPayloadDeleter_s{total});
    if (!data) {
        SetError(error, kind, BlockFileError_e::NoMemory);
        return false;
    }
    if (!GzipInflateWhole(bytes, data.get(), total, &fault)) {
        SetError(error, kind, FaultKind(fault.kind), fault.detail);
        return false;
    }
    out.data = std::move(data);
    out.size = total;
    return true;
}

bool ScanBlockPayload(std::span<const uint8_t> payload, std::vector<BlockChunk_s>& chunks, std::string* error,
                      BlockFileError_e* kind) {
    chunks.clear();
    if (payload.size() < 4) {
        SetError(error, kind, BlockFileError_e::ShortLengthField);
        return false;
    }
    const uint64_t total = Le32(payload.data());
    if (total <= 4 || total > MaxBlockPayload() || total != payload.size()) {
        SetError(error, kind, BlockFileError_e::LengthMismatch, std::to_string(total));
        return false;
    }
    uint64_t pos = 4;
    while (total - pos >= kHeaderBytes) {
        BlockChunkHeader_s header;
        std::memcpy(&header, payload.data() + pos, sizeof header);
        if (header.size == 0) break; // end of the chunks
        const uint64_t end = pos + kHeaderBytes + uint64_t(header.size);
        if (end > total) {
            SetError(error, kind, BlockFileError_e::ChunkPastEnd, "chunk " + std::to_string(chunks.size()));
            return false;
        }
        if (header.kind == kChunkKindRandom && !IsRandomChunkShapeValid(header)) {
            SetError(error, kind, BlockFileError_e::BadStreamChunk, "stream " + std::to_string(header.id));
            return false;
        }
        if (chunks.size() >= kMaxChunks) {
            SetError(error, kind, BlockFileError_e::TooManyChunks);
            return false;
        }
        chunks.push_back({header, uint32_t(pos + kHeaderBytes)});
        pos = end;
    }
    return true;
}

bool ApplyBlockPayload(std::span<const uint8_t> payload, const int32_t* idList, const BlockEntry_s* registry,
                       std::string* error, BlockFileError_e* kind) {
    std::span<const int32_t> ids;
    if (!registry || !ListIds(idList, ids)) {
        SetError(error, kind, BlockFileError_e::BadBlockList);
        return false;
    }
    std::vector<BlockChunk_s> chunks;
    if (!ScanBlockPayload(payload, chunks, error, kind)) return false;

    // Plan every copy before touching a table: the version of block 0 maps
    // the ids of the chunks after it.
    std::vector<CopyOp_s> ops;
    uint32_t version = gSaveVersion;
    bool seenVersionBlock = false;
    bool versionCopied = false;
    bool stateCopied = false;
    // A game file must give every table it carries whole or as records; the
    // generic data files may carry tables of other layouts, which are skipped.
    const bool gameFile = Listed(ids, kBlockSaveVersion) && Listed(ids, kBlockGameState);
    bool seenBlock[kBlockCount] = {};
    bool seenStream[4] = {};
    for (const BlockChunk_s& chunk : chunks) {
        const BlockChunkHeader_s& h = chunk.header;
        if (h.kind == kChunkKindRandom) {
            // A second copy would silently replace the first.
            if (h.id >= 1 && h.id <= 3) {
                if (seenStream[h.id]) {
                    SetError(error, kind, BlockFileError_e::StreamTwice, "stream " + std::to_string(h.id));
                    return false;
                }
                seenStream[h.id] = true;
            }
            if (seenVersionBlock && FindRandomStream(h.id)) ops.push_back({&chunk, -1, true});
            continue;
        }
        const int64_t block = MappedBlockId(h.id, h.size, version);
        if (block == kBlockSaveVersion) seenVersionBlock = true;
        if (block < 0 || block >= kBlockCount) continue;
        if (seenBlock[block]) {
            SetError(error, kind, BlockFileError_e::BlockTwice, "block " + std::to_string(block));
            return false;
        }
        seenBlock[block] = true;
        if (!Listed(ids, block)) continue;
        const BlockEntry_s& row = registry[block];
        if (!RowTable(row)) continue; // a missing table is skipped
        bool whole;
        if (h.size == row.size)
            whole = true;
        else if (h.stride != 0 && row.stride != 0)
            whole = false;
        else if (gameFile) {
            SetError(error, kind, BlockFileError_e::BlockSize,
                     "block " + std::to_string(block) + " holds " + std::to_string(h.size) +
                         " bytes where its table holds " + std::to_string(row.size));
            return false;
        } else
            continue; // another size and no records to convert
        ops.push_back({&chunk, int(block), whole});
        if (block == kBlockSaveVersion && whole) {
            version = Le32(payload.data() + chunk.dataOffset);
            versionCopied = true;
        }
        if (block == kBlockGameState && whole) stateCopied = true;
    }
    // A game file carries its version and its whole game state.
    if (gameFile) {
        if (!versionCopied) {
            SetError(error, kind, BlockFileError_e::NoVersionBlock);
            return false;
        }
        if (!stateCopied) {
            SetError(error, kind, BlockFileError_e::NoGameStateBlock);
            return false;
        }
    }
    bool anyBlock = false;
    for (const CopyOp_s& op : ops)
        anyBlock = anyBlock || op.block >= 0;
    if (!anyBlock) {
        SetError(error, kind, BlockFileError_e::NoListedBlock);
        return false;
    }

    // Copy.
    if (void* geometry = RowTable(registry[kBlockMapGeometry]))
        std::memset(geometry, 0, registry[kBlockMapGeometry].size); // a file without it leaves it zero
    uint32_t copied[kBlockCount] = {};
    for (const CopyOp_s& op : ops) {
        if (op.block < 0) {
            ReadRandomStreamChunk(payload.data(), payload.size(), op.chunk->dataOffset, op.chunk->header);
            continue;
        }
        const BlockEntry_s& row = registry[op.block];
        CopyChunk(op, payload.data(), row);
        if (op.block == kBlockAircraft) RepairAircraftWeaponSlots(RowTable(row), row.size, row.stride);
        // Only the game's own tables are sanitised; a scratch table belongs to its caller.
        if (RowTable(row) == RowTable(gBlockTable[op.block])) copied[op.block] = row.size;
    }
    SanitiseLoadedBlocks(copied);
    NoteUnitPositionChange();
    return true;
}

bool ReadBlockFile(const char16_t* path, const int32_t* idList, const BlockEntry_s* registry) {
    EngStartMusicFade(2000);
    if (!registry) return false;
    BlockPayload_s payload;
    std::string error;
    BlockFileError_e kind = BlockFileError_e::None;
    if (!ReadBlockFilePayload(path, payload, &error, &kind)) {
        gBlockFileErrorKind = kind;
        if (kind == BlockFileError_e::CannotOpen || kind == BlockFileError_e::NoFileName)
            gBlockFileError = error; // a missing file is the caller's business
        else
            ReportRefusal(path, error);
        return false;
    }
    if (!ApplyBlockPayload(payload.Span(), idList, registry, &error, &kind)) {
        gBlockFileErrorKind = kind;
        if (kind == BlockFileError_e::NoListedBlock)
            gBlockFileError = error;
        else
            ReportRefusal(path, error);
        return false;
    }
    gBlockFileError.clear();
    gBlockFileErrorKind = BlockFileError_e::None;
    return true;
}

bool LoadBlocks(const char16_t* path, const int32_t* idList) {
    return ReadBlockFile(path, idList, gBlockTable);
}

bool LoadBlocksNarrow(const char* path, const int32_t* idList) {
    if (!path) return false;
    const std::u16string wide = EngUtf8ToUtf16(path);
    return !wide.empty() && ReadBlockFile(wide.c_str(), idList, gBlockTable);
}

bool ReadSaveHeader(const char16_t* path, const int32_t* idList, GameState_s* out, uint32_t* version) {
    std::span<const int32_t> ids;
    if (!out || !version || !ListIds(idList, ids)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadCompressed(path, bytes, nullptr, nullptr)) return false;
    // Only as far as the game state: the chunks before it are skipped as
    // they inflate, the rest of the file is never inflated.
    GzipPrefixReader_c reader(bytes);
    uint8_t head[4];
    if (reader.Read(head, 4) != 4) return false;
    const uint64_t total = Le32(head);
    if (total <= 4 || total > MaxBlockPayload()) return false;
    uint64_t pos = 4;
    uint32_t v = *version;
    for (size_t n = 0; n < kMaxChunks && total - pos >= kHeaderBytes; ++n) {
        BlockChunkHeader_s h;
        if (reader.Read(reinterpret_cast<uint8_t*>(&h), sizeof h) != sizeof h || h.size == 0) return false;
        pos += kHeaderBytes;
        if (uint64_t(h.size) > total - pos) return false;
        pos += h.size;
        const int64_t block = h.kind == kChunkKindBlock ? MappedBlockId(h.id, h.size, v) : -1;
        if (block == kBlockSaveVersion && h.size >= 4 && Listed(ids, block)) {
            uint8_t data[4];
            if (reader.Read(data, 4) != 4) return false;
            v = Le32(data);
            if (reader.Skip(h.size - 4) != h.size - 4) return false;
        } else if (block == kBlockGameState && Listed(ids, block)) {
            // A short block gives what it holds; the rest reads as zero.
            const size_t n = std::min<size_t>(h.size, sizeof(GameState_s));
            auto state = std::make_unique<GameState_s>();
            auto* bytesOut = reinterpret_cast<uint8_t*>(state.get());
            if (reader.Read(bytesOut, n) != n) return false;
            std::memset(bytesOut + n, 0, sizeof(GameState_s) - n);
            // Both outputs only once the game state is in hand.
            std::memcpy(static_cast<void*>(out), state.get(), sizeof(GameState_s));
            *version = v;
            return false;
        } else if (reader.Skip(h.size) != h.size) {
            return false;
        }
    }
    return false;
}

bool ProbeSaveVersion(const char16_t* path, int32_t* version) {
    if (!version) return false;
    // The length, the first chunk's header and at most 4 bytes of its data.
    uint8_t head[4 + kHeaderBytes + 4];
    // They inflate from the file's first few hundred bytes: the start of the
    // file is read first (a load reads the whole file right after), and the
    // whole file only when its start does not give them.
    const std::string name = path ? EngPathToUtf8(path) : std::string();
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (name.empty() || SysFileSize(SysResolvePath(name)) > kMaxCompressedBytes ||
        !SysReadFileStart(name, bytes, kProbeBytes, &whole))
        return false;
    size_t got = GzipPrefixReader_c(bytes).Read(head, sizeof head);
    if (got < sizeof head && !whole) {
        if (!ReadCompressed(path, bytes, nullptr, nullptr)) return false;
        got = GzipPrefixReader_c(bytes).Read(head, sizeof head);
    }
    if (got < 4 + kHeaderBytes) return false;
    const uint32_t total = Le32(head);
    BlockChunkHeader_s first;
    std::memcpy(&first, head + 4, sizeof first);
    if (total <= 4 || total > MaxBlockPayload() || first.size == 0 ||
        uint64_t(first.size) + 4 + kHeaderBytes > total)
        return false;
    if (first.size == gBlockTable[2].size) {
        *version = 1; // the old layout has no block 0
    } else if (first.size == 4) {
        if (got < sizeof head) return false;
        // Read without loading: the live version stays as it is.
        *version =
            first.id == 0 && first.kind != kChunkKindRandom ? int32_t(Le32(head + 4 + kHeaderBytes)) : 0;
    }
    return false;
}
