#pragma once
// The generated sample art, drawn once per build of a test binary and copied
// for each test that needs it: drawing the art takes longer than most tests
// that start the game on it, and every test case runs in a process of its
// own.
#include <cstdint>
#include <string>

// Writes what WriteSampleArt(base, seed) writes (the art, the tile list and
// the credits under base/dat), copied from the cache beside the test
// binaries' folder (sample_cache) when an earlier run of the same binary
// drew it from the same tables; drawn and kept there otherwise. The tables
// must hold the scenario whose map is drawn, as WriteSampleDataSet leaves
// them; they are part of the key, with the seed and the binary itself (its
// size, time and inode), so a changed generator or table draws afresh. The
// cache is only ever read from after it is made: each test gets copies of
// its own. False with a one-line reason when the art cannot be written.
bool WriteCachedSampleArt(const std::string& base, uint32_t seed, std::string& error);
