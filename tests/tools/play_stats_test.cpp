// orvane-tool play --stats on a small front: the rows of both sides from the
// loaded game on, the same save as a run without figures, and a figures
// file that cannot be written refused before anything is played.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/tools/tool_fixture.h"
#include "tools/commands/campaign_stats.h"
#include "tools/commands/stats_csv.h"

int ToolCmdPlay(const std::vector<std::string>& args);

namespace {

std::string SaveFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A saved game as the player has it: the messages of the event list but the
// debug ones, in order, and the bytes of every other table (the list
// cleared and the game written again).
struct GameWithoutDebugMessages_s {
    std::vector<std::u16string> messages;
    int debugMessages = 0;
    BlockPayload_s payload;                         // the game written again
    std::map<int, std::span<const uint8_t>> chunks; // in payload
};

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}
GameWithoutDebugMessages_s ReadWithoutDebugMessages(const std::string& save, const std::string& scratch) {
    GameWithoutDebugMessages_s g;
    EXPECT_TRUE(LoadBlocks(EngUtf8ToUtf16(save).c_str(), kGameFileList)) << gBlockFileError;
    for (const EventMsg_s& m : gEventMsgs) {
        const int category = m.category & kEventCategoryMask;
        if (category == kEventCatDebugLog)
            ++g.debugMessages;
        else if (category != 0)
            g.messages.push_back(std::u16string(1, char16_t(m.category)) + m.text);
    }
    std::memset(gEventMsgs, 0, sizeof gEventMsgs);
    const std::u16string again = EngUtf8ToUtf16(scratch);
    EXPECT_TRUE(WriteBlockFileDefault(again.c_str(), kGameFileList));
    std::string error;
    EXPECT_TRUE(ReadBlockFilePayload(again.c_str(), g.payload, &error)) << error;
    std::vector<BlockChunk_s> chunks;
    EXPECT_TRUE(ScanBlockPayload(g.payload.Span(), chunks, &error)) << error;
    // The chunks are looked at where they lie: copying them would double
    // the game's size in fresh memory.
    for (const BlockChunk_s& c : chunks)
        g.chunks[c.header.id] = g.payload.Span().subspan(c.dataOffset, c.header.size);
    return g;
}

struct PlayStats : ::testing::Test {
    TempDir_c dir;
    FixtureWorld_c w;
    std::string save;

    void SetUp() override {
        const ToolFrontTypes_s t = SetUpToolFront(w);
        w.AddUnit({.name = "1st", .nat = 1, .x = 69, .y = 70, .obType = t.foot});
        w.AddUnit({.name = "10th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles});
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
    int Play(const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--data", dir.Path(), save,     "--turns", "2",
                                      "--out",  out,        "--seed", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        testing::internal::CaptureStdout();
        const int rc = ToolCmdPlay(args);
        testing::internal::GetCapturedStdout();
        return rc;
    }
};

TEST_F(PlayStats, RowsOfBothSidesFromTheLoadedGameOnAndTheSameSaveAsWithout) {
    const std::string csv = dir.File("stats.csv");
    ASSERT_EQ(Play(dir.File("with.sav"), {"--stats", csv}), 0);
    ASSERT_EQ(Play(dir.File("without.sav")), 0);
    EXPECT_EQ(SaveFileBytes(dir.File("with.sav")), SaveFileBytes(dir.File("without.sav")))
        << "taking the figures changes nothing in the game";

    StatsTable_s t;
    std::string error;
    ASSERT_TRUE(ReadStatsCsv(csv, t, error)) << error;
    ASSERT_EQ(t.columns.size(), CampaignFigures().size());
    for (size_t i = 0; i < t.columns.size(); ++i)
        EXPECT_EQ(t.columns[i], CampaignFigures()[i].column);
    // Turn 5 with the Axis to move: the Soviet side under its last turn,
    // then a row at the start of every side turn played.
    const std::vector<std::pair<int, int>> want = {{4, 2}, {5, 1}, {5, 2}, {6, 1}, {6, 2}, {7, 1}};
    ASSERT_EQ(t.rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(t.rows[i].turn, want[i].first) << i;
        EXPECT_EQ(t.rows[i].side, want[i].second) << i;
    }
    EXPECT_EQ(t.rows[1].year * 10000 + t.rows[1].month * 100 + t.rows[1].day, 19410815);
    EXPECT_EQ(t.rows[0].values[0], 1) << "one Soviet unit on the map";
    EXPECT_EQ(t.rows[1].values[0], 1) << "one Axis unit on the map";
}

TEST_F(PlayStats, AFiguresFileThatCannotBeWrittenIsRefusedBeforePlaying) {
    const std::string out = dir.File("out.sav");
    EXPECT_NE(Play(out, {"--stats", dir.File("no/such/folder/stats.csv")}), 0);
    EXPECT_NE(Play(out, {"--stats", dir.Path()}), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Debug mode with the logistics and vehicle logs changes the game only by the
// debug messages it files: the same orders and seeds give the same tables
// and the same messages otherwise. The front gets a town with its plants,
// so that production and the vehicle books run.
TEST_F(PlayStats, TheRunWithLogsSavesTheSameGameButForTheDebugMessages) {
    const int town = w.AddCity("Werk", 65, 65, kSideAxis, kNationGermany, 4, 10);
    ASSERT_GT(town, 0);
    gCities.city[town].supplyStore = 4000;
    const int resource = w.AddElemType({.name = "Resource", .type = kElemCodeResource, .nat = 1});
    const int industry = w.AddElemType({.name = "Heavy Industry", .type = kElemCodeHeavyIndustry, .nat = 1});
    const int vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .nat = 1});
    w.AddFactory(town, resource, 2);
    w.AddFactory(town, industry, 2);
    w.AddFactory(town, vehicle, 1);
    w.ElemPool(kNationGermany, vehicle, 5000);
    save = SaveToolFixture(w, dir, "works.sav");
    ASSERT_FALSE(save.empty());
    ASSERT_EQ(Play(dir.File("logs.sav"), {"--logs"}), 0);
    ASSERT_EQ(Play(dir.File("plain.sav")), 0);

    const GameWithoutDebugMessages_s logs = ReadWithoutDebugMessages(dir.File("logs.sav"), dir.File("a.sav"));
    const GameWithoutDebugMessages_s plain =
        ReadWithoutDebugMessages(dir.File("plain.sav"), dir.File("b.sav"));
    EXPECT_GT(logs.debugMessages, 0);
    EXPECT_EQ(plain.debugMessages, 0);
    EXPECT_TRUE(logs.messages == plain.messages);
    EXPECT_GT(plain.messages.size(), 10u);
    ASSERT_EQ(logs.chunks.size(), plain.chunks.size());
    for (const auto& [id, bytes] : plain.chunks)
        EXPECT_TRUE(logs.chunks.count(id) && SameBytes(logs.chunks.at(id), bytes))
            << "chunk " << id << " differs";
}

} // namespace
