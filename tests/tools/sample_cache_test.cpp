// The cached sample files: what a test is given from the cache is what the
// generator writes, whether this run made the cache entry or found it, and
// the game tables end the same either way.
#include "tests/support/sample_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/block_payload.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/art/art_generator.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

namespace fs = std::filesystem;

uint64_t ClearedTables() {
    FixtureWorld_c world;
    world.Clear();
    return FingerprintTables();
}

TEST(SampleCache, CopiesHoldWhatTheGeneratorWritesAndLeaveTheTablesCleared) {
    TempDir_c dir;
    std::string error;
    const uint32_t seed = kDefaultSampleSeed;
    ASSERT_TRUE(WriteSampleDataSet(dir.File("data"), seed, error)) << error;
    // The same data again under the art, copied rather than generated twice.
    fs::copy(dir.File("data"), dir.File("suite"), fs::copy_options::recursive);
    ASSERT_TRUE(WriteSampleArt(dir.File("suite"), seed, error)) << error;
    const auto data = FilesBelow(dir.File("data")), suite = FilesBelow(dir.File("suite"));
    ASSERT_GT(suite.size(), data.size()) << "the art is there";
    const uint64_t cleared = ClearedTables();

    // The first call may make the entry or find it; the second finds it.
    for (const char* copy : {"copy1", "copy2"}) {
        const std::string d = dir.File(std::string("data-") + copy),
                          s = dir.File(std::string("suite-") + copy);
        ASSERT_TRUE(WriteCachedSampleDataSet(d, seed, error)) << error;
        EXPECT_EQ(FingerprintTables(), cleared) << copy;
        EXPECT_TRUE(FilesBelow(d) == data) << copy;
        ASSERT_TRUE(WriteCachedSampleSuite(s, seed, error)) << error;
        EXPECT_EQ(FingerprintTables(), cleared) << copy;
        EXPECT_TRUE(FilesBelow(s) == suite) << copy;
    }

    // Another seed is another entry. (The generator drops the seed's lowest
    // bit.)
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.File("other"), seed + 2, error)) << error;
    EXPECT_FALSE(FilesBelow(dir.File("other")) == data);

    // A folder that cannot be written is reported.
    dir.Write("blocked", "a file where the folder would go");
    EXPECT_FALSE(WriteCachedSampleDataSet(dir.File("blocked"), seed, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
