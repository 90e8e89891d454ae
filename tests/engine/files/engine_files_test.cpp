/*
 * Checks the engine's file helpers against real files in a temporary folder: measuring a size,
 * reading a whole file and writing one. The fixture sets up an engine heap and three files of
 * known length and content, so byte counts, contents and heap use can be compared exactly. Failure
 * shows in the return value, -1 for sizes and writes and nullptr for reads, while the global
 * gLastReadSize holds the byte count of a read, or 0 after a refusal.
 */
#include "engine/files/engine_files.h"
#include "engine/core/heap.h"
#include "platform/sys/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The letters A to W repeat every 23 bytes, so byte 23 is 'A' again. Data shifted by a distance
// that is no multiple of 23 fails the comparison.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char('A' + i % 23);
    return s;
}

class EngFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // 64 KiB holds the 800 and 801 byte files but not the 70 KiB one written later. A failed
        // ASSERT here makes gtest skip the test body.
        ASSERT_TRUE(EngInitHeap(64 * 1024));
        dir_.Write("800.bin", Pattern(800));
        dir_.Write("801.bin", Pattern(801));
        dir_.Write("empty.bin", "");
    }
    void TearDown() override { EngFreeHeap(); }
    std::string F(const char* name) const { return dir_.File(name); }

    TempDir_c dir_;
};

TEST_F(EngFiles, SizeOfFilesAndOfWhatIsNoFile) {
    EXPECT_EQ(EngFileSizeA(F("800.bin").c_str()), 800);
    EXPECT_EQ(EngFileSizeA(F("empty.bin").c_str()), 0);
    EXPECT_EQ(EngFileSizeA(F("missing.bin").c_str()), -1);
    EXPECT_EQ(EngFileSizeA(dir_.Path().c_str()), -1); // a folder
    EXPECT_EQ(EngFileSizeA(nullptr), -1);
    EXPECT_EQ(EngFileSize(nullptr), -1);
    EXPECT_EQ(EngFileSize(u"/no/such/place"), -1);
}

TEST_F(EngFiles, CallersBufferMustHoldTheWholeFile) {
    // One byte more than the capacity passed below, so buf[800] would show a write past the end.
    std::vector<char> buf(801, '#');
    // Exactly the capacity: read whole.
    EXPECT_EQ(EngReadFileA(F("800.bin").c_str(), buf.data(), 800, false, 0), buf.data());
    EXPECT_EQ(std::string(buf.data(), 800), Pattern(800));
    EXPECT_EQ(gLastReadSize, 800);
    EXPECT_EQ(buf[800], '#');

    // One byte over: refused before anything is read.
    std::fill(buf.begin(), buf.end(), '#');
    EXPECT_EQ(EngReadFileA(F("801.bin").c_str(), buf.data(), 800, false, 0), nullptr);
    EXPECT_EQ(gLastReadSize, 0);
    EXPECT_EQ(std::count(buf.begin(), buf.end(), '#'), 801);
    EXPECT_EQ(EngReadFileA(F("800.bin").c_str(), buf.data(), -1, false, 0), nullptr);
}

TEST_F(EngFiles, ExactSizeEmptyAndMissingFiles) {
    std::vector<char> buf(1000);
    // The last argument demands an exact size, and a file one byte longer or shorter is refused;
    // the 0 passed elsewhere makes no such demand.
    EXPECT_EQ(EngReadFileA(F("801.bin").c_str(), buf.data(), 1000, false, 800), nullptr);
    EXPECT_EQ(EngReadFileA(F("800.bin").c_str(), buf.data(), 1000, false, 801), nullptr);
    EXPECT_NE(EngReadFileA(F("800.bin").c_str(), buf.data(), 1000, false, 800), nullptr);
    EXPECT_EQ(EngReadFileA(F("empty.bin").c_str(), buf.data(), 1000, false, 0), nullptr);
    EXPECT_EQ(EngReadFileA(F("empty.bin").c_str(), nullptr, 0, true, 0), nullptr);
    EXPECT_EQ(EngReadFileA(F("missing.bin").c_str(), buf.data(), 1000, false, 0), nullptr);
    EXPECT_EQ(EngReadFileA(nullptr, buf.data(), 1000, false, 0), nullptr);
    EXPECT_EQ(gLastReadSize, 0);
}

TEST_F(EngFiles, ReaderAllocatesFromEitherHeap) {
    const int32_t freeBefore = EngHeapFreeBytes();
    void* fromEngine = EngReadFileA(F("801.bin").c_str(), nullptr, 0, false, 0);
    ASSERT_NE(fromEngine, nullptr);
    EXPECT_EQ(gLastReadSize, 801);
    EXPECT_EQ(std::string(static_cast<char*>(fromEngine), 801), Pattern(801));
    // What a request costs the heap comes from EngHeapBlockBytes, not from the bare 801.
    EXPECT_EQ(EngHeapFreeBytes(), freeBefore - EngHeapBlockBytes(801));
    EngHeapFree(fromEngine);
    EXPECT_EQ(EngHeapFreeBytes(), freeBefore);

    void* fromProcess = EngReadFileA(F("800.bin").c_str(), nullptr, 0, true, 0);
    ASSERT_NE(fromProcess, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(fromProcess), 800), Pattern(800));
    EXPECT_EQ(EngHeapFreeBytes(), freeBefore); // not from the engine heap
    // The fourth argument, true, chose the process heap, so the block goes back through std::free
    // and not EngHeapFree.
    std::free(fromProcess);

    // An engine heap too small for the file: nothing.
    dir_.Write("big.bin", Pattern(70 * 1024));
    EXPECT_EQ(EngReadFileA(F("big.bin").c_str(), nullptr, 0, false, 0), nullptr);
    EXPECT_EQ(gLastReadSize, 0);
    EXPECT_EQ(EngHeapFreeBytes(), freeBefore);
}

TEST_F(EngFiles, WritesReplaceWholeOrLeaveTheOldFile) {
    const std::string target = F("prefs.dat");
    dir_.Write("prefs.dat", "old contents");
    EXPECT_EQ(EngWriteFileA(target.c_str(), "new", 3), 3);
    std::vector<uint8_t> out;
    ASSERT_TRUE(SysReadWholeFile(target, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new");

    // A folder that does not exist: -1, and the folder holds no stray temporary file.
    EXPECT_EQ(EngWriteFileA(F("nope/prefs.dat").c_str(), "x", 1), -1);
    EXPECT_EQ(EngWriteFileA(target.c_str(), nullptr, 4), -1);
    EXPECT_EQ(EngWriteFileA(target.c_str(), "x", -1), -1);
    EXPECT_EQ(EngWriteFileA(nullptr, "x", 1), -1);
    ASSERT_TRUE(SysReadWholeFile(target, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new");
    // The vectors are compared in order, so the listing has to come back in this sequence as well
    // as without extra names.
    EXPECT_EQ(SysListFiles(dir_.Path()),
              (std::vector<std::string>{"800.bin", "801.bin", "empty.bin", "prefs.dat"}));

    // A wide path, and a write of nothing makes an empty file.
    std::u16string wide = u"";
    // Going through uint8_t avoids sign extension where char is signed: byte 0xC3 becomes 0x00C3,
    // not 0xFFC3.
    for (char c : F("zero.dat"))
        wide += char16_t(uint8_t(c));
    EXPECT_EQ(EngWriteFile(wide.c_str(), "", 0), 0);
    EXPECT_EQ(EngFileSize(wide.c_str()), 0);
}

} // namespace
