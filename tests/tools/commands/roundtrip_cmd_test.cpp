// orvane-tool roundtrip writes back what it read: the saved map view of
// block 4 (which the writer otherwise takes from the live map, absent in the
// tool) and the random-stream chunks of a file without a version block.
// Each file is written here, the tables and streams are then emptied as in
// a fresh process, and the round trip must give the same content.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/hex_grid.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/tool_commands.h"

namespace {

std::vector<uint8_t> Content(const std::string& path) {
    BlockPayload_s payload;
    std::string error;
    const std::u16string wide = EngUtf8ToUtf16(path);
    EXPECT_TRUE(ReadBlockFilePayload(wide.c_str(), payload, &error)) << path << ": " << error;
    return std::vector<uint8_t>(payload.data.get(), payload.data.get() + payload.size);
}

size_t RandomChunks(const std::vector<uint8_t>& content) {
    std::vector<BlockChunk_s> chunks;
    EXPECT_TRUE(ScanBlockPayload(content, chunks, nullptr));
    size_t n = 0;
    for (const BlockChunk_s& c : chunks)
        n += c.header.kind == kChunkKindRandom;
    return n;
}

int Roundtrip(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStdout();
    const int code = ToolCmdRoundtrip(args);
    ::testing::internal::GetCapturedStdout();
    return code;
}

class RoundtripCommand : public ::testing::Test {
  protected:
    TempDir_c dir;
    void TearDown() override {
        gMapGeometry = MapGeometry_s{};
        ClearRandomStreams();
        gSaveVersion = 0;
    }
};

TEST_F(RoundtripCommand, KeepsTheSavedMapViewOfBlockFour) {
    // A view with every field set (the pointer words mean nothing in a file).
    uint8_t view[kMapGeometryImageSize];
    for (size_t i = 0; i < sizeof view; ++i)
        view[i] = uint8_t(i * 7 + 1);
    for (size_t at : {MapGeometryOffset::overlays, MapGeometryOffset::cells, MapGeometryOffset::cellCallback,
                      MapGeometryOffset::cellCallback2})
        std::memset(view + at, 0, 4);
    gMapGeometry = MapGeometryFromBlock(view);
    gSaveVersion = 10;
    const int32_t list[] = {2, 0, 4};
    const std::string in = dir.File("view.sav"), out = dir.File("again.sav");
    ASSERT_TRUE(WriteBlockFileDefault(EngUtf8ToUtf16(in).c_str(), list));
    ASSERT_EQ(std::memcmp(gSavedMapGeometry.bytes, view, sizeof view), 0) << "the fixture carries the view";

    gMapGeometry = MapGeometry_s{};
    std::memset(&gSavedMapGeometry, 0, sizeof gSavedMapGeometry);
    gSaveVersion = 0;
    ASSERT_EQ(Roundtrip({in, out}), 0);
    EXPECT_EQ(Content(out), Content(in));
}

TEST_F(RoundtripCommand, KeepsTheRandomStreamsOfAFileWithoutVersionBlock) {
    // The recorded opening moves: block 27 under version 8, two streams
    // (made here, not left by an earlier case).
    ClearRandomStreams();
    CreateRandomStreams();
    FindRandomStream(kUnitRandomStream)->Reset(11, 6);
    FindRandomStream(kLeaderRandomStream)->Reset(12, 2);
    ASSERT_EQ(FindRandomStream(3)->RowCount(), 0);
    gScriptRecs[0] = ScriptRec_s{4, 10, 20, {7, 8}};
    gScriptRecs[1] = ScriptRec_s{53, 11, 21, {9}};
    gSaveVersion = 8;
    const std::string in = dir.File("scriptRec.dat"), out = dir.File("again.dat");
    ASSERT_TRUE(WriteBlockFileDefault(EngUtf8ToUtf16(in).c_str(), kScriptRecList));
    const std::vector<uint8_t> written = Content(in);
    ASSERT_EQ(RandomChunks(written), 2u);

    ClearRandomStreams();
    std::memset(gScriptRecs, 0, sizeof gScriptRecs);
    gSaveVersion = 0;
    ASSERT_EQ(Roundtrip({in, out, "--version", "8"}), 0);
    EXPECT_EQ(gScriptRecs[1].action, 53);
    const std::vector<uint8_t> again = Content(out);
    EXPECT_EQ(RandomChunks(again), 2u);
    EXPECT_EQ(again, written);
}

} // namespace
