#pragma once
// The registry of the 31 numbered save blocks. The block file store takes it
// (or a copy with a row pointed elsewhere) as an argument.
//
// In files a row is five 32-bit words; here `data` is a native pointer, so the
// row in memory is wider. The registry itself is never saved.
#include <cstdint>
#include <iterator>
#include <span>

#include "state/records/game_codes.h"

struct BlockEntry_s {
    void* data;        // the table, or with `flag` set the address of a pointer to it
    uint32_t reserved; // always 0
    uint32_t size;     // bytes
    uint32_t stride;   // bytes of one record; 0: copied only as raw bytes
    uint32_t flag;     // nonzero: follow `data` once; the block is skipped while that pointer is null
};

extern const BlockEntry_s gBlockTable[kBlockCount];
// The global name of each block's table, for tools and messages.
extern const char* const gBlockTableNames[kBlockCount];

// The blocks of a scenario, saved game, play-by-e-mail or server turn file, in
// file order (block 1 is never written), as the block file store takes a
// list: the count first, then the ids.
inline constexpr int32_t kGameFileList[] = {30,
                                            kBlockSaveVersion,
                                            kBlockHexes,
                                            kBlockCities,
                                            kBlockMapGeometry,
                                            kBlockDevices,
                                            kBlockAircraft,
                                            kBlockGroundElems,
                                            kBlockUnits,
                                            kBlockObTypes,
                                            kBlockAirGroups,
                                            kBlockPlanes,
                                            kBlockPilots,
                                            kBlockLeaders,
                                            kBlockMissionFlights,
                                            kBlockElemPool,
                                            kBlockAircraftPool,
                                            kBlockElemBuilt,
                                            kBlockAircraftBuilt,
                                            kBlockGameState,
                                            kBlockHexControl,
                                            kBlockBattles,
                                            kBlockEventMsgs,
                                            kBlockAiScripts,
                                            kBlockWithdrawals,
                                            kBlockDestroyedUnits,
                                            kBlockUnitAux,
                                            kBlockScriptRecs,
                                            kBlockElemTransitPool,
                                            kBlockAircraftTransitPool,
                                            kBlockBattleStats};
static_assert(std::size(kGameFileList) == 31 && kGameFileList[0] == 30);
// The same blocks without the count.
inline constexpr std::span<const int32_t> kGameFileBlocks{kGameFileList + 1, 30};

// The blocks cleared when a new game starts from a scenario.
constexpr int kNewGameClearedBlocks[] = {kBlockElemBuilt,       kBlockAircraftBuilt,       kBlockBattles,
                                         kBlockEventMsgs,       kBlockDestroyedUnits,      kBlockScriptRecs,
                                         kBlockElemTransitPool, kBlockAircraftTransitPool, kBlockBattleStats};

// The block of the recorded opening moves ("scriptRec.dat"), and its list.
constexpr int kScriptRecBlock = kBlockScriptRecs;
inline constexpr int32_t kScriptRecList[] = {1, kScriptRecBlock};
