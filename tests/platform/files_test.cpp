#include "platform/sys/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

TEST(SysFiles, ResolvesBackslashesAndCaseComponentByComponent) {
    TempDir_c dir;
    dir.Write("Dat/Art/Map.BMP", "x");
    EXPECT_EQ(SysResolvePath(dir.Path() + "\\dat\\art\\map.bmp"), dir.Path() + "/Dat/Art/Map.BMP");
    EXPECT_EQ(SysFileSize(dir.Path() + "/DAT/ART/MAP.bmp"), 1);
    // A missing file keeps the unmatched tail as given.
    EXPECT_EQ(SysFileSize(dir.Path() + "/dat/art/none.bmp"), -1);
}

TEST(SysFiles, WholeFileReadHonoursTheCap) {
    TempDir_c dir;
    dir.Write("a.bin", std::string(800, 'a'));
    dir.Write("empty.bin", "");
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(SysReadWholeFile(dir.File("a.bin"), out, 800));
    EXPECT_EQ(out.size(), 800u);
    std::vector<uint8_t> kept{7};
    EXPECT_FALSE(SysReadWholeFile(dir.File("a.bin"), kept, 799));
    EXPECT_EQ(kept, std::vector<uint8_t>{7}); // a refused read changes nothing
    EXPECT_FALSE(SysReadWholeFile(dir.File("empty.bin"), kept));
    EXPECT_FALSE(SysReadWholeFile(dir.File("missing.bin"), kept));
}

TEST(SysFiles, AtomicWriteReplacesOrLeavesTheOldFile) {
    TempDir_c dir;
    dir.Write("s.dat", "old");
    ASSERT_TRUE(SysWriteFileAtomic(dir.File("s.dat"), "new!", 4));
    std::vector<uint8_t> out;
    ASSERT_TRUE(SysReadWholeFile(dir.File("s.dat"), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new!");
    // A folder that does not exist: the write fails and leaves no file.
    EXPECT_FALSE(SysWriteFileAtomic(dir.File("nope/s.dat"), "x", 1));
    EXPECT_EQ(SysListFiles(dir.Path()), std::vector<std::string>{"s.dat"});
}

TEST(SysFiles, SafeNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"game1.sav", true}, {"My Game", true}, {"", false},        {".hidden", false},
                 {"a/b", false},      {"a\\b", false},   {"..", false},      {"x..y", false},
                 {"tab\there", false}, {"\x7f", false},  {"Säve", true}};
    for (const auto& c : cases) EXPECT_EQ(SysIsSafeFileName(c.name), c.ok) << c.name;
}

TEST(SysFiles, MakeDirsAndList) {
    TempDir_c dir;
    ASSERT_TRUE(SysMakeDirs(dir.Path() + "/dat/save"));
    EXPECT_TRUE(SysIsDirectory(dir.Path() + "/DAT/SAVE"));
    ASSERT_TRUE(SysAppendFile(dir.Path() + "/dat/save/log.txt", "a", 1));
    ASSERT_TRUE(SysAppendFile(dir.Path() + "/dat/save/log.txt", "b", 1));
    EXPECT_EQ(SysFileSize(dir.Path() + "/dat/save/log.txt"), 2);
}
