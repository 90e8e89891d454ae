/*
 * Supplies the rules with random numbers from per-record rows, so that draws for one unit, leader
 * or air group come from its own row. An accessor passes its id to StreamDraw, which finds the
 * stream through a small cache and draws from the row, filling it first if it is empty. Streams
 * must be created and then reset before play, because a missing stream yields 0. The rows can be
 * saved as trailer chunks, rolled back to an undo mark, or copied out and put back whole.
 */
#include "state/records/random_streams.h"

#include "engine/media/sound_table.h"
#include "state/records/int_math.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/sys/clock.h"

std::map<int, RandomStreamEntry_s> gRandomStreams;
// When true, draws come from the engine's generator and the streams are left untouched.
bool gRandomMode = false;

namespace {

bool gFixedSeed = false;
uint32_t gFixedSeedValue = 0;

// The last row each stream needs: units, leaders, air groups.
constexpr int kStreamLastRow[4] = {0, 8191, 1999, 4095};

// The accessors look their stream up once and keep it; whatever replaces or
// removes a stream forgets what they kept.
TevUnitRandoms_c* gStreamCache[4] = {};

// A failed lookup is not remembered, so a stream created after an early draw is still found. The
// key must be within the cache's four slots.
TevUnitRandoms_c* CachedStream(int key) {
    if (!gStreamCache[key]) gStreamCache[key] = FindRandomStream(key);
    return gStreamCache[key];
}

// Must accompany any removal of a stream object, or the cache would keep pointing at freed memory.
// Changing a stream in place needs no call.
void ForgetCachedStreams() {
    std::fill(std::begin(gStreamCache), std::end(gStreamCache), nullptr);
}

int StreamDraw(int key, int row, int n) {
    if (gRandomMode) return EngRandom(n);
    TevUnitRandoms_c* stream = CachedStream(key);
    return stream ? stream->DrawBelow(row, n) : 0;
}

} // namespace

TevUnitRandoms_c::TevUnitRandoms_c() {
    EngMtInit(&mt_);
}

// Uses one fresh number per slot, so the order in which rows are filled decides which numbers each
// row gets.
void TevUnitRandoms_c::FillRow(Row_s& row) {
    for (float& f : row.pool)
        f = Fresh();
    row.filled = 1;
    row.position = 0;
}

// Row 12 in a table of 10 rows grows it to 13. An id at or beyond kMaxRandomRows grows the table
// to that limit and still returns false, so the draw gives 0.
bool TevUnitRandoms_c::Grow(int row) {
    if (row < 0) return false;
    if (row >= RowCount()) {
        // row + 1 would overflow for the largest ids a damaged record can hold.
        const int want = row >= kMaxRandomRows ? kMaxRandomRows : row + 1;
        if (want > RowCount()) rows_.resize(size_t(want), Row_s{});
    }
    return row < RowCount();
}

float TevUnitRandoms_c::DrawGrowing(int r) {
    if (!Grow(r)) return 0.0f;
    Row_s& row = rows_[size_t(r)];
    // Growing only adds empty rows; the numbers are made at a row's first draw, and rows skipped
    // over stay empty.
    if (!row.filled) FillRow(row);
    return Take(row);
}

// Needs an open undo mark. The row is copied before its first draw moves its position; later draws
// find it noted and copy nothing. Rows added after the mark need no copy, because EndUndo cuts
// them off.
float TevUnitRandoms_c::DrawNoted(int row) {
    Undo_s& u = *undo_;
    if (row >= 0 && size_t(row) < u.rowCount && size_t(row) < rows_.size()) {
        if (u.noted.size() < u.rowCount) u.noted.resize(u.rowCount, 0);
        if (u.noted[size_t(row)] == 0) {
            u.noted[size_t(row)] = 1;
            u.saved.emplace_back(row, rows_[size_t(row)]);
        }
    }
    if (row >= 0 && size_t(row) < rows_.size()) {
        Row_s& held = rows_[size_t(row)];
        if (held.filled) return Take(held);
    }
    return DrawGrowing(row);
}

// Marks do not nest: a second call keeps the first mark, and a single EndUndo closes it.
void TevUnitRandoms_c::BeginUndo() {
    if (undo_ != nullptr) return;
    undo_ = std::make_unique<Undo_s>();
    undo_->mt = mt_;
    undo_->rowCount = rows_.size();
}

// With 4096 rows at the mark, a draw on row 5000 grows the table to 5001 rows, and this cuts it
// back to 4096. The generator goes back too, so rows filled afterwards receive the same numbers
// again.
void TevUnitRandoms_c::EndUndo() {
    if (undo_ == nullptr) return;
    const std::unique_ptr<Undo_s> u = std::move(undo_);
    mt_ = u->mt;
    if (rows_.size() > u->rowCount) rows_.resize(u->rowCount);
    for (const auto& [row, copy] : u->saved)
        if (size_t(row) < rows_.size()) rows_[size_t(row)] = copy;
}

// The single draw on lastRow makes the table its full length and fills that row first; the others
// follow in ascending order. Changing this order would change the numbers a given seed produces.
void TevUnitRandoms_c::Reset(uint32_t seed, int lastRow) {
    rows_.clear();
    EngMtSeed(&mt_, seed);
    Draw(lastRow);
    Size(); // fills every row still empty
}

// Not a plain query: filling the empty rows advances the generator.
uint32_t TevUnitRandoms_c::Size() {
    for (Row_s& row : rows_)
        if (!row.filled) FillRow(row);
    return uint32_t(rows_.size()) * kRandomRowBytes;
}

// Space for all rows is checked before anything is written, so a refused save leaves the buffer
// and offset as they were. Only the numbers are stored, not the row positions or the generator.
bool TevUnitRandoms_c::Save(uint8_t* buffer, size_t bufferLen, uint32_t* offset) {
    const uint64_t need = uint64_t(rows_.size()) * kRandomRowBytes;
    if (!buffer || !offset || uint64_t(*offset) + need > bufferLen) return false;
    for (Row_s& row : rows_) {
        if (!row.filled) FillRow(row);
        std::memcpy(buffer + *offset, row.pool, kRandomRowBytes);
        *offset += kRandomRowBytes;
    }
    return true;
}

// All checks come before the old rows are replaced, so a refused load changes nothing. Zero rows
// is accepted, even without a buffer, and empties the stream.
bool TevUnitRandoms_c::Load(const uint8_t* buffer, size_t bufferLen, uint32_t* offset, uint32_t rows) {
    if (!offset || rows > uint32_t(kMaxRandomRows) || (rows > 0 && !buffer)) return false;
    if (uint64_t(*offset) + uint64_t(rows) * kRandomRowBytes > bufferLen) return false;
    rows_.assign(rows, Row_s{});
    for (Row_s& row : rows_) {
        std::memcpy(row.pool, buffer + *offset, kRandomRowBytes);
        // A damaged file may hold any bit pattern; a number outside 0..1
        // (or not a number) would turn a draw into an undefined conversion.
        for (float& f : row.pool)
            if (!(f >= 0.0f && f <= 1.0f)) f = 0.0f;
        row.filled = 1;
        // Positions are not in the file, so each loaded row starts again at its first number.
        row.position = 0;
        *offset += kRandomRowBytes;
    }
    return true;
}

// The pointer is good only until the table grows or is replaced.
const float* TevUnitRandoms_c::RowPool(int row) const {
    return row >= 0 && row < RowCount() ? rows_[size_t(row)].pool : nullptr;
}
int TevUnitRandoms_c::RowPosition(int row) const {
    return row >= 0 && row < RowCount() ? rows_[size_t(row)].position : 0;
}
bool TevUnitRandoms_c::RowFilled(int row) const {
    return row >= 0 && row < RowCount() && rows_[size_t(row)].filled != 0;
}

int GetUnitRandom(int unitId, int n) {
    return StreamDraw(kUnitRandomStream, unitId, n);
}
// Two statements fix the order of the draws, which share one row. Draws of 7 and then 10 give -3.
int64_t GetUnitRandomGap(int unitId, int64_t first, int64_t second) {
    const int a = GetUnitRandom(unitId, ClampI32(first));
    const int b = GetUnitRandom(unitId, ClampI32(second));
    return int64_t(a) - b;
}
int GetLeaderRandom(int leaderId, int n) {
    return StreamDraw(kLeaderRandomStream, leaderId, n);
}
int GetAirGroupRandom(int groupId, int n) {
    return StreamDraw(kAirGroupRandomStream, groupId, n);
}

// A stream that already exists keeps its rows, so calling again is harmless. A new one has no rows
// until it is reset, loaded or drawn from.
void CreateRandomStreams() {
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
        RandomStreamEntry_s& entry = gRandomStreams[key];
        if (!entry.stream) entry.stream = std::make_unique<TevUnitRandoms_c>();
        entry.present = true;
    }
}

void ClearRandomStreams() {
    ForgetCachedStreams();
    gRandomStreams.clear();
}

void SetRandomStreams(std::map<int, RandomStreamEntry_s> streams) {
    ForgetCachedStreams();
    gRandomStreams = std::move(streams);
}

// The map keeps ownership; the pointer lasts until the stream is cleared or replaced.
TevUnitRandoms_c* FindRandomStream(int key) {
    auto it = gRandomStreams.find(key);
    return it == gRandomStreams.end() ? nullptr : it->second.stream.get();
}

void ResetRandomStreams() {
    // Under the fixed seed every reset of a stream fills the same rows from
    // the same generator: the first is kept and copied into the later ones,
    // which in tests and fuzzing start hundreds of games (some 460,000 draws
    // each). A reset with an undo mark open notes its rows and is done anew.
    static std::unique_ptr<TevUnitRandoms_c> kept[4];
    static uint32_t keptSeed[4];
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
        TevUnitRandoms_c* stream = FindRandomStream(key);
        if (!stream) continue;
        // Adding the key gives each stream its own seed under one fixed value.
        const uint32_t seed = gFixedSeed ? gFixedSeedValue + uint32_t(key) : uint32_t(SysNowMs());
        if (gFixedSeed && !stream->UndoOpen() && kept[key] && keptSeed[key] == seed) {
            *stream = *kept[key];
            continue;
        }
        stream->Reset(seed, kStreamLastRow[key]);
        // The copy is taken straight after the reset, before the game draws from it, so later
        // games start from unused rows.
        if (gFixedSeed && !stream->UndoOpen()) {
            kept[key] = std::make_unique<TevUnitRandoms_c>(*stream);
            keptSeed[key] = seed;
        }
    }
}

// Takes effect at the next ResetRandomStreams; existing rows are not touched.
void SetFixedRandomSeed(bool fixed, uint32_t seed) {
    gFixedSeed = fixed;
    gFixedSeedValue = seed;
}

bool IsRandomSeedFixed() {
    return gFixedSeed;
}

void SeedAllRandom(uint32_t seed) {
    EngSeedRandom(seed);
    EngSeedMediaRandom(seed); // sound and music have a generator of their own
    // The seed must be fixed and the streams created before the reset, which reads the seed and
    // skips missing streams.
    SetFixedRandomSeed(true, seed);
    CreateRandomStreams();
    ResetRandomStreams();
}

// ---- Trailer -------------------------------------------------------------------

uint32_t GetRandomTrailerSize() {
    // Skips the same streams as WriteRandomTrailer, so the two agree on the length.
    uint64_t total = 0;
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
        TevUnitRandoms_c* stream = FindRandomStream(key);
        // An empty stream writes no chunk: a size-0 chunk would end the reader's walk.
        if (stream && stream->Size() > 0) total += sizeof(BlockChunkHeader_s) + stream->Size();
    }
    return uint32_t(total);
}

bool WriteRandomTrailer(uint8_t* buffer, size_t bufferLen, uint32_t* offset) {
    if (!buffer || !offset) return false;
    // The whole trailer is measured first, so lack of room is found before the first header is
    // written.
    if (uint64_t(*offset) + GetRandomTrailerSize() > bufferLen) return false;
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
        TevUnitRandoms_c* stream = FindRandomStream(key);
        if (!stream || stream->Size() == 0) continue;
        // The stride field carries the row count, which the reader passes to Load.
        const BlockChunkHeader_s header{0, key, stream->Size(), uint32_t(stream->RowCount()),
                                        kChunkKindRandom};
        std::memcpy(buffer + *offset, &header, sizeof header);
        *offset += sizeof header;
        if (!stream->Save(buffer, bufferLen, offset)) return false;
    }
    return true;
}

// Rows times row size must equal the chunk size exactly; the 64-bit product keeps a large stride
// from wrapping to a match.
bool IsRandomChunkShapeValid(const BlockChunkHeader_s& header) {
    return header.kind == kChunkKindRandom && header.stride >= 1 &&
           header.stride <= uint32_t(kMaxRandomRows) &&
           uint64_t(header.stride) * kRandomRowBytes == header.size;
}

bool ReadRandomStreamChunk(const uint8_t* buffer, size_t bufferLen, uint32_t dataOffset,
                           const BlockChunkHeader_s& header) {
    if (!buffer || !IsRandomChunkShapeValid(header)) return false;
    if (uint64_t(dataOffset) + header.size > bufferLen) return false;
    // The stream must already exist, so CreateRandomStreams has to run before chunks are read.
    TevUnitRandoms_c* stream = FindRandomStream(header.id);
    if (!stream) return false;
    uint32_t offset = dataOffset;
    return stream->Load(buffer, bufferLen, &offset, header.stride);
}

RandomState_s TakeRandomState() {
    RandomState_s state;
    state.plain = EngRandomState();
    for (const auto& [key, entry] : gRandomStreams)
        if (entry.stream) state.streams.emplace(key, *entry.stream);
    return state;
}

// Copies into the existing stream objects, so cached pointers stay valid. Streams missing now are
// not recreated, and ones absent from the state are left alone.
void PutRandomState(const RandomState_s& state) {
    EngSeedRandom(state.plain);
    for (const auto& [key, stream] : state.streams)
        if (TevUnitRandoms_c* held = FindRandomStream(key)) *held = stream;
}
