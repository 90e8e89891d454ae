#pragma once
// The registry of the 31 numbered save blocks. The block file store takes it
// (or a copy with a row pointed elsewhere) as an argument.
//
// In files a row is five 32-bit words; here `data` is a native pointer, so the
// row in memory is wider. The registry itself is never saved.
#include <cstdint>

struct BlockEntry_s {
    void* data;        // the table, or with `flag` set the address of a pointer to it
    uint32_t reserved; // always 0
    uint32_t size;     // bytes
    uint32_t stride;   // bytes of one record; 0: copied only as raw bytes
    uint32_t flag;     // nonzero: follow `data` once; the block is skipped while that pointer is null
};

constexpr int kBlockCount = 31;

extern const BlockEntry_s gBlockTable[kBlockCount];
// The global name of each block's table, for tools and messages.
extern const char* const gBlockTableNames[kBlockCount];

// The blocks of a scenario, saved game, play-by-e-mail or server turn file, in
// file order (block 1 is never written).
constexpr int kGameFileBlocks[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
static_assert(sizeof(kGameFileBlocks) / sizeof(int) == 30);

// The blocks cleared when a new game starts from a scenario.
constexpr int kNewGameClearedBlocks[] = {17, 18, 21, 22, 25, 27, 28, 29, 30};

// The block of the recorded opening moves ("scriptRec.dat").
constexpr int kScriptRecBlock = 27;
