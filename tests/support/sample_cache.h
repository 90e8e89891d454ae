#pragma once
// The generated sample data and art, made once per build and copied for each
// test that needs them: generating the scenarios and drawing the art take
// longer than most tests that start the game on them, and many test cases
// run in a process of their own.
#include <cstdint>
#include <functional>
#include <string>

// Both write into base what WriteSampleDataSet(base, seed) writes (the data
// folder with both sample scenarios); WriteCachedSampleSuite adds what
// WriteSampleArt writes for the main sample (the art, the tile list and the
// credits). Copied from the cache beside the test binaries' folder
// (sample_cache) when an earlier run made them with the same seed; made and
// kept there otherwise. The key holds the size, time and inode of each
// archive the test binaries link, so every binary of one build shares the
// files and a changed generator makes them afresh (a binary older than one
// of the archives keys them by itself instead, as below).
// The cache is only ever read from after it is made: each test gets copies
// of its own. Unlike WriteSampleDataSet, both leave the game tables cleared
// as FixtureWorld_c::Clear leaves them, made or copied alike: a test loads
// the files it was given. False with a
// one-line reason when the files cannot be written.
bool WriteCachedSampleDataSet(const std::string& base, uint32_t seed, std::string& error);
bool WriteCachedSampleSuite(const std::string& base, uint32_t seed, std::string& error);

// Any other set of files made once per build of a test binary (whose own
// size, time and inode are the key: its makers may live in its own
// sources): make writes them into the folder it is given (false with a
// reason when it cannot, and then nothing is kept); the entry named key is
// copied into base. The game tables are left as make or the copy leaves them.
using SampleCacheMaker = std::function<bool(const std::string& dir, std::string& error)>;
bool WriteCachedEntry(const std::string& base, const std::string& key, const SampleCacheMaker& make,
                      std::string& error);
