#pragma once
// Puts the game's tables back as a fuzz target set them up, before each
// input, at the cost of what the last input changed rather than of the
// tables' full 96 MB.
//
// The small games of the fuzz targets fill the first records of each table
// and leave the rest zero. TakeGameTables keeps a copy of each table's used
// runs and gives a registry whose rows stop after the first of them (and a
// few spare records): a game written and read through it copies only the
// used part of each table. RestoreGameTables copies the used runs back and
// clears the zero runs, so that every byte of every table is as taken before
// each input, whatever the input's load, repairs and turn wrote, also where
// a refused load or a block the file leaves out copied nothing.

#include <cstddef>
#include <cstdint>

#include "state/records/block_table.h"

// Takes the tables of the listed blocks as they stand; spareRecords records
// after each table's used part stay in the registry, so that an input can
// edit a free record too. Once per process; false when it cannot be taken.
// guardZeroRuns keeps the zero runs read-only between resets (a handler of
// SIGSEGV marks each page written and lets the write through), so that a
// reset clears only the pages written: for targets whose inputs write few
// pages of the unused records, since each page costs a fault.
bool TakeGameTables(const int32_t* idList, int spareRecords, bool guardZeroRuns = false);
// The registry through which the target writes and reads its game: the
// game's own, each row cut to its table's used part.
const BlockEntry_s* GameTablesRegistry();
// Every table of the listed blocks as taken.
void RestoreGameTables();
// A digest of every byte of the listed blocks' tables, for the targets'
// check that an input repeats whatever ran before it.
uint64_t DigestGameTables();

// Set by ORVANE_FUZZ_REPEAT_CHECK=1: the targets then play each input again
// after the input before it, and stop when the second run ends otherwise.
bool FuzzRepeatCheckWanted();
// The check: play answers a digest of an input's run (its outcome and every
// table after it); first is this input's. The input before is played, then
// this one again, and the target stops with a message naming both when the
// digests differ: a state left from one input would change the next.
void CheckRepeat(const uint8_t* data, size_t size, uint64_t first, uint64_t (*play)(const uint8_t*, size_t),
                 const char* target);
