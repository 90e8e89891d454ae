#pragma once
// The random streams whose state travels with a game: one per unit, one per
// leader and one per air group. Each row keeps a ring of 32 numbers; a draw
// takes the next one and replaces it at once, so a reloaded game repeats the
// next 32 outcomes of every row. Everything else draws on the engine's plain
// generator (engine/core/random.h).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/random.h"

// Stream keys, also the ids of their chunks in a block file.
constexpr int kUnitRandomStream = 1;
constexpr int kLeaderRandomStream = 2;
constexpr int kAirGroupRandomStream = 3;

constexpr int kRandomRingSize = 32;
constexpr uint32_t kRandomRowBytes = kRandomRingSize * 4; // 32 float32 per row in files
constexpr int kMaxRandomRows = 50000;

// State kept in the trailer of a game file.
class TevSaveInfo_c {
  public:
    virtual ~TevSaveInfo_c() = default;
    // Bytes of the saved data.
    virtual uint32_t Size() = 0;
    // Appends the data at *offset inside buffer[0..bufferLen) and advances it.
    virtual bool Save(uint8_t* buffer, size_t bufferLen, uint32_t* offset) = 0;
    // Replaces the state by `rows` rows read at *offset (advanced); false,
    // changing nothing, when they do not lie inside buffer[0..bufferLen).
    virtual bool Load(const uint8_t* buffer, size_t bufferLen, uint32_t* offset, uint32_t rows) = 0;
};

// One random stream.
class TevUnitRandoms_c final : public TevSaveInfo_c {
  public:
    TevUnitRandoms_c();
    // A copy holds the rows and the generator; an open undo mark stays with
    // the original.
    TevUnitRandoms_c(const TevUnitRandoms_c& other) : rows_(other.rows_), mt_(other.mt_) {}
    TevUnitRandoms_c& operator=(const TevUnitRandoms_c& other) {
        if (this != &other) {
            rows_ = other.rows_;
            mt_ = other.mt_;
        }
        return *this;
    }

    uint32_t Size() override;
    bool Save(uint8_t* buffer, size_t bufferLen, uint32_t* offset) override;
    bool Load(const uint8_t* buffer, size_t bufferLen, uint32_t* offset, uint32_t rows) override;

    // The next number of row r in 0..1 (0 and no change for r outside 0..49,999).
    // The common case, a filled row already held, is inline: a battle draws
    // hundreds of thousands of numbers.
    float Draw(int row) {
        if (undo_ != nullptr) return DrawNoted(row);
        if (row >= 0 && size_t(row) < rows_.size()) {
            Row_s& held = rows_[size_t(row)];
            if (held.filled) return Take(held);
        }
        return DrawGrowing(row);
    }
    // 0..n-1 from row r; 0 without a draw for n 0.
    int DrawBelow(int row, int n) {
        if (n == 0) return 0;
        const float x = Draw(row) * float(n);
        // A number that rounds up to 1.0 in single precision would give n
        // (and, near the largest int, a value no int holds).
        if (x >= float(n)) return n - 1;
        return int(x);
    }
    // Empties every row and seeds the generator; then fills rows 0..lastRow.
    void Reset(uint32_t seed, int lastRow);

    int RowCount() const { return int(rows_.size()); }
    // The ring of a row (null outside) and its position, for tests and tools.
    const float* RowPool(int row) const;
    int RowPosition(int row) const;
    bool RowFilled(int row) const;

    // Undo marks: from BeginUndo on, each row keeps a copy of itself before
    // its first draw, so EndUndo puts the stream back as it was at the mark
    // (rows added since are dropped) at the cost of the rows actually drawn
    // on. A second BeginUndo while one is open does nothing.
    void BeginUndo();
    void EndUndo();
    bool UndoOpen() const { return undo_ != nullptr; }

  private:
    struct Row_s {
        float pool[kRandomRingSize];
        uint8_t filled; // 0 empty, else the ring holds 32 numbers
        uint8_t position;
    };
    float Fresh() {
        const uint32_t y = EngMtBelow(&mt_, 4294967295u);
        return float(double(y) * (1.0 / 4294967296.0));
    }
    // The row's next number, replaced at once by a fresh one.
    float Take(Row_s& row) {
        const float result = row.pool[row.position];
        row.pool[row.position] = Fresh();
        row.position = uint8_t((row.position + 1) % kRandomRingSize);
        return result;
    }
    // Draw for a row not yet held or not yet filled.
    float DrawGrowing(int row);
    void FillRow(Row_s& row);
    bool Grow(int row);

    struct Undo_s {
        EngMt_s mt;
        size_t rowCount = 0;
        std::vector<std::pair<int, Row_s>> saved; // rows drawn on, as they were
        std::vector<uint8_t> noted;               // by row: already in saved
    };
    float DrawNoted(int row);

    std::vector<Row_s> rows_;
    EngMt_s mt_;
    std::unique_ptr<Undo_s> undo_;
};

struct RandomStreamEntry_s {
    std::unique_ptr<TevUnitRandoms_c> stream;
    bool present;
};
// Read it freely; empty or replace it only through ClearRandomStreams and
// SetRandomStreams, which make the draw accessors look their streams up again.
extern std::map<int, RandomStreamEntry_s> gRandomStreams;
void ClearRandomStreams();
void SetRandomStreams(std::map<int, RandomStreamEntry_s> streams);

// Random mode (a debug switch): the accessors answer the engine's plain
// numbers and leave the streams alone.
extern bool gRandomMode;

int GetUnitRandom(int unitId, int n);
int GetLeaderRandom(int leaderId, int n);
int GetAirGroupRandom(int groupId, int n);
// Two draws on a unit's stream, random(first) before random(second), answered
// as the first less the second. A comparison of two draws written in one
// expression leaves their order to the compiler; the rules compare through
// this instead (draw(a) > draw(b) + k is GetUnitRandomGap(u, a, b) > k).
// Each bound is held to the 32-bit range first.
int64_t GetUnitRandomGap(int unitId, int64_t first, int64_t second);

// Creates the missing streams 1 to 3 (start-up).
void CreateRandomStreams();
// Reseeds and refills the three streams (start-up and game start).
void ResetRandomStreams();
// The stream of a key, or null (never creates one).
TevUnitRandoms_c* FindRandomStream(int key);

// Every generator's state at once: the engine's plain generator and a copy
// of each present stream (its rows, their positions and its generator). A
// save keeps only the rows; a test puts the whole state of a continued game
// into a reloaded one, so that both draw the same numbers from there on.
struct RandomState_s {
    uint32_t plain = 1;
    std::map<int, TevUnitRandoms_c> streams;
};
RandomState_s TakeRandomState();
// Streams of the state that the game does not hold are left out; the
// game's streams keep their identity (the draw accessors' kept pointers
// stay good).
void PutRandomState(const RandomState_s& state);

// Test seam: with fixed set, ResetRandomStreams seeds stream k with seed + k
// instead of the clock. SeedAllRandom seeds every generator at once: the
// engine's plain generator and the three streams (which it resets).
void SetFixedRandomSeed(bool fixed, uint32_t seed = 0);
bool IsRandomSeedFixed();
void SeedAllRandom(uint32_t seed);

// The trailer of a block file (the kind-2 chunks).
struct BlockChunkHeader_s {
    uint32_t reserved;
    int32_t id;
    uint32_t size;
    uint32_t stride; // rows for a random-stream chunk
    uint32_t kind;   // 0 block, 2 random stream
};
static_assert(sizeof(BlockChunkHeader_s) == 20);
constexpr uint32_t kChunkKindBlock = 0;
constexpr uint32_t kChunkKindRandom = 2;

// 20 + bytes for each stream present (filling empty rows first).
uint32_t GetRandomTrailerSize();
// Writes the chunks of the present streams at *offset; false when the buffer
// is null or too short.
bool WriteRandomTrailer(uint8_t* buffer, size_t bufferLen, uint32_t* offset);
// Loads one random-stream chunk whose data starts at dataOffset. A stream
// that does not exist is skipped (false); a chunk whose size is not rows x
// 128, whose rows exceed 50,000 or that runs past the buffer is refused.
bool ReadRandomStreamChunk(const uint8_t* buffer, size_t bufferLen, uint32_t dataOffset,
                           const BlockChunkHeader_s& header);
// Shape check of a random-stream chunk header (rows x 128, 1 to 50,000 rows).
bool IsRandomChunkShapeValid(const BlockChunkHeader_s& header);
