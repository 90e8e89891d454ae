// Damaged and hostile block files: each is refused with a message and
// leaves every table as it was, or is read and sanitised; none crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "state/hooks/store_hooks.h"
#include "tests/support/block_payload.h"
#include "tests/support/temp_dir.h"

namespace {

// Filled by the hook that SetUp installs. Tests that count messages per file clear it before each
// load, so the count belongs to that load alone.
std::vector<std::u16string> gMessages;

// Builds a block list in the form the loader takes: the number of ids first, then the ids.
// List({0, 5}) gives {2, 0, 5}.
std::vector<int32_t> List(std::initializer_list<int32_t> ids) {
    std::vector<int32_t> l{int32_t(ids.size())};
    l.insert(l.end(), ids.begin(), ids.end());
    return l;
}

// Gives each test cleared tables with a few known values in them, a recorder for the loader's
// messages, and a temporary folder of its own for the files it writes.
class MalformedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clearing and seeding come first, because the values set below must survive until the
        // test runs. The fixed seed gives the random streams the same start in each test.
        ClearAllTables();
        SeedAllRandom(3);
        gMessages.clear();
        gShowMessageHook = [](const char16_t* text) { gMessages.emplace_back(text); };
        // Something in the tables that a refused file must not disturb.
        gSaveVersion = 8;
        gUnits[4].type = 1;
        gUnits[4].x = 10;
        std::strcpy(gUnits[4].name, "Keep me");
        std::strcpy(gGameState.scenarioName, "Loaded");
        gDevices[2].rof = 17;
    }
    // The hook is global, so it is taken out again; otherwise later tests in the same program
    // would go on writing to gMessages.
    void TearDown() override { gShowMessageHook = nullptr; }

    std::u16string Path(const std::string& name) const { return EngUtf8ToUtf16(dir_.File(name)); }
    // Writes the payload gzipped and returns its path for the loader. EXPECT_TRUE is used because
    // an ASSERT macro can't stand in a function that returns a value, so the path comes back even
    // when writing failed.
    std::u16string Gz(const std::string& name, const std::vector<uint8_t>& payload) const {
        EXPECT_TRUE(GzipToFile(dir_.File(name), payload));
        return Path(name);
    }

    TempDir_c dir_;
};

std::vector<uint8_t> Bytes(size_t n, uint8_t fill = 0) {
    return std::vector<uint8_t>(n, fill);
}

// A well-formed small game file: version, devices, game state.
PayloadBuilder_c SmallGame(uint32_t version = 8) {
    // Blocks other than 0 are stored under an id that depends on the version: at version 8, block
    // 5 is stored as 13 and block 19 as 27. Block 0 keeps its id, as it carries the version needed
    // to map the others.
    PayloadBuilder_c b;
    b.Chunk(0, &version, 4, 0);
    b.Chunk(int32_t(StoredBlockId(5, version)), Bytes(sizeof gDevices), 280);
    b.Chunk(int32_t(StoredBlockId(19, version)), Bytes(sizeof(GameState_s)), 375120);
    return b;
}

// Each case goes through the loader twice: once by LoadBlocks, which reports through the hook and
// gBlockFileError, and once by the separate read and apply steps, which return the reason to the
// caller. The tables must be unchanged after both.
TEST_F(MalformedTest, RefusedFilesChangeNothing) {
    const uint32_t v8 = 8;
    const std::vector<uint8_t> good = SmallGame().Bytes();
    std::vector<uint8_t> zipped;
    {
        ASSERT_TRUE(GzipToFile(dir_.File("good.sav"), good));
        zipped = ReadRawFile(dir_.File("good.sav"));
    }
    // A case gives either raw file bytes or a payload. The raw bytes win when there are any, so a
    // case that wants its payload used leaves gz empty.
    struct Case_s {
        const char* name;
        std::vector<uint8_t> gz;      // raw file bytes when set
        std::vector<uint8_t> payload; // else gzipped
        std::vector<int32_t> list;
        BlockFileError_e kind; // the reason the reader gives
    };
    std::vector<uint8_t> truncatedGz(zipped.begin(), zipped.begin() + long(zipped.size() / 2));
    std::vector<uint8_t> damagedGz = zipped;
    // A gzip stream ends with four bytes of CRC and four of length. Six from the end is the third
    // CRC byte, so the length still agrees and only the check sum fails.
    damagedGz[damagedGz.size() - 6] ^= 0xff; // the CRC of the stream
    std::vector<uint8_t> game(kGameFileList, kGameFileList + 31);
    const std::vector<int32_t> gameList(kGameFileList, kGameFileList + 31);

    // Bytes(n) writes n as the payload's total in place of the true one, and Header announces a
    // chunk without supplying its data. The 50,001-row stream therefore promises 6,400,128 bytes
    // that are not there, and is refused as running past the end before its row count matters. The
    // "empty file" holds one byte, since an empty vector would select the payload instead.
    const std::vector<Case_s> cases = {
        {"truncated gzip", truncatedGz, {}, gameList, BlockFileError_e::CutShort},
        {"damaged crc", damagedGz, {}, gameList, BlockFileError_e::CheckSum},
        {"empty file", std::vector<uint8_t>{0x1f}, {}, gameList, BlockFileError_e::CutShort},
        {"total of 4", {}, PayloadBuilder_c().Bytes(4), gameList, BlockFileError_e::LengthOutOfRange},
        {"total of 0", {}, PayloadBuilder_c().Bytes(0), gameList, BlockFileError_e::LengthOutOfRange},
        {"absurd total", {}, SmallGame().Bytes(0xffffffffll), gameList, BlockFileError_e::LengthOutOfRange},
        {"total beyond the content",
         {},
         SmallGame().Bytes(int64_t(good.size()) + 1000),
         gameList,
         BlockFileError_e::Truncated},
        {"chunk runs past the end",
         {},
         PayloadBuilder_c().Chunk(0, &v8, 4, 0).Header(13, 5000, 280, 0).Raw(Bytes(100)).Bytes(),
         List({0, 5}),
         BlockFileError_e::ChunkPastEnd},
        {"chunk of 4 GB",
         {},
         PayloadBuilder_c().Chunk(0, &v8, 4, 0).Header(13, 0xfffffff0u, 280, 0).Raw(Bytes(40)).Bytes(),
         List({0, 5}),
         BlockFileError_e::ChunkPastEnd},
        {"stream size not rows x 128",
         {},
         SmallGame().Chunk(1, Bytes(200), 1, 2).Bytes(),
         gameList,
         BlockFileError_e::BadStreamChunk},
        {"stream above 50,000 rows",
         {},
         SmallGame().Header(1, 50001u * 128, 50001, 2).Bytes(),
         gameList,
         BlockFileError_e::ChunkPastEnd},
        {"stream of 0 rows with data",
         {},
         SmallGame().Chunk(1, Bytes(128), 0, 2).Bytes(),
         gameList,
         BlockFileError_e::BadStreamChunk},
        {"game file without block 0",
         {},
         PayloadBuilder_c()
             .Chunk(5 + 8, Bytes(sizeof gDevices), 280)
             .Chunk(19 + 8, Bytes(sizeof(GameState_s)), 375120)
             .Bytes(),
         gameList,
         BlockFileError_e::NoVersionBlock},
        {"short game-state block",
         {},
         PayloadBuilder_c().Chunk(0, &v8, 4, 0).Chunk(19 + 8, Bytes(1000), 375120).Bytes(),
         gameList,
         BlockFileError_e::NoGameStateBlock},
        {"game state of another record size",
         {},
         PayloadBuilder_c().Chunk(0, &v8, 4, 0).Chunk(19 + 8, Bytes(2000), 1000).Bytes(),
         gameList,
         BlockFileError_e::NoGameStateBlock},
        {"only unknown ids",
         {},
         PayloadBuilder_c()
             .Chunk(-5, Bytes(64), 0)
             .Chunk(99999, Bytes(64), 0)
             .Chunk(INT_MIN, Bytes(8), 4)
             .Bytes(),
         List({2, 5}),
         BlockFileError_e::NoListedBlock},
        {"version block of 8 bytes",
         {},
         PayloadBuilder_c().Chunk(0, Bytes(8), 0).Chunk(19 + 8, Bytes(sizeof(GameState_s)), 375120).Bytes(),
         gameList,
         BlockFileError_e::BlockSize},
    };
    // Taken once, before the first case: every later comparison is against this state, so a change
    // made by one case also shows in those after it.
    const uint64_t before = FingerprintTables();
    // A copy of the first 32 floats of stream 1, which is one row of 128 bytes. Being a copy and
    // not a pointer, it keeps the old values if a refused file overwrites the pool.
    const std::vector<float> ring(FindRandomStream(1)->RowPool(0), FindRandomStream(1)->RowPool(0) + 32);
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        gMessages.clear();
        const std::string file = std::string("case.sav");
        if (!c.gz.empty())
            ASSERT_TRUE(WriteRawFile(dir_.File(file), c.gz));
        else
            ASSERT_TRUE(GzipToFile(dir_.File(file), c.payload));
        EXPECT_FALSE(LoadBlocks(Path(file).c_str(), c.list.data()));
        EXPECT_EQ(before, FingerprintTables());
        EXPECT_EQ(8u, gSaveVersion);
        EXPECT_EQ(ring,
                  std::vector<float>(FindRandomStream(1)->RowPool(0), FindRandomStream(1)->RowPool(0) + 32));
        // Every refusal but "nothing listed" says why.
        if (c.kind != BlockFileError_e::NoListedBlock) {
            EXPECT_EQ(1u, gMessages.size());
        }
        // The reason is recorded for every refusal, including the one for which no message is
        // demanded above.
        EXPECT_FALSE(gBlockFileError.empty());
        // The reader names the same fault by its kind, and its text by that kind.
        BlockPayload_s payload;
        std::string error;
        BlockFileError_e kind = BlockFileError_e::None;
        // Damage to the framing stops the read, while a fault in the chunks may show only when the
        // payload is applied. Either step may refuse, but one of them must, and whichever does
        // fills in error and kind.
        if (ReadBlockFilePayload(Path(file).c_str(), payload, &error, &kind)) {
            EXPECT_FALSE(ApplyBlockPayload(payload.Span(), c.list.data(), gBlockTable, &error, &kind));
        }
        EXPECT_EQ(int(c.kind), int(kind));
        // With a start position of 0, rfind can match only at the very beginning, so the result 0
        // means the error starts with the text of its kind. Details may follow it.
        EXPECT_EQ(0u, error.rfind(BlockFileErrorText(c.kind), 0)) << error;
        EXPECT_EQ(before, FingerprintTables());
    }
    // A missing file is refused quietly.
    gMessages.clear();
    EXPECT_FALSE(LoadBlocks(Path("missing.sav").c_str(), kGameFileList));
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(gBlockFileError, BlockFileErrorText(BlockFileError_e::CannotOpen));
    // The well-formed file itself is taken.
    EXPECT_TRUE(LoadBlocks(Path("good.sav").c_str(), kGameFileList));
    // The good file holds zeroed devices and game state, which replace the values from SetUp, such
    // as the rate 17 in device 2. The changed fingerprint shows that the comparisons above can
    // detect a load.
    EXPECT_NE(before, FingerprintTables());
    (void)game;
}

// The file has no block 0, so its ids are mapped by the gSaveVersion already set. At 4 the ids
// stand in the file as they are, and chunk 5 is block 5.
TEST_F(MalformedTest, UnknownIdsBesideGoodBlocksAreSkipped) {
    gSaveVersion = 4;
    std::vector<uint8_t> devices(sizeof gDevices, 0);
    // Device records are 280 bytes long, so byte 840 is the first of record 3, where its name
    // begins.
    devices[280 * 3] = 'X';
    const auto path = Gz("mixed.dat", PayloadBuilder_c()
                                          .Chunk(-7, Bytes(64), 0)
                                          .Chunk(12345678, Bytes(64), 0)
                                          .Chunk(5, devices, 280)
                                          .Chunk(31, Bytes(64), 0)
                                          .Chunk(7, Bytes(3), 0, 9) // an unknown kind is a block chunk
                                          .Bytes());
    // Block 7 is asked for as well, but its three-byte chunk of unknown kind does not fail the
    // load: the devices are taken and no message is shown.
    EXPECT_TRUE(LoadBlocks(path.c_str(), List({5, 7}).data()));
    EXPECT_EQ('X', gDevices[3].name[0]);
    EXPECT_TRUE(gMessages.empty());
    // Ids mapped under a huge version neither overflow nor match.
    gSaveVersion = 0xfffffff0u;
    EXPECT_FALSE(LoadBlocks(path.c_str(), List({5, 7}).data()));
}

// Builds whole tables as zeroed byte buffers, writes bad values into them through record pointers,
// and loads them as one file. Values just inside the limits stand beside those outside, so the
// checks show both what is repaired and what must be kept.
TEST_F(MalformedTest, AcceptedFilesAreSanitised) {
    const uint32_t v = 4;
    auto units = Bytes(sizeof gUnits);
    // The pointers lead into the units buffer, so it must not be resized while they are in use.
    auto unitAt = [&](int id) {
        return reinterpret_cast<Unit_s*>(units.data() + size_t(id) * sizeof(Unit_s));
    };
    // Only x is off the grid here, yet both coordinates are expected to be 0 after the load: a
    // position is dropped as a whole.
    Unit_s* far = unitAt(5);
    far->type = 1, far->x = 500, far->y = 3;               // beyond the work grid
    std::memset(far->name, 'N', sizeof far->name);         // no terminator
    far->leader = 9999, far->hhq = 30000, far->subTo = -4; // links to nowhere
    far->sqd[0].u = 5000;
    Unit_s* odd = unitAt(6);
    odd->type = 2000; // no such formation type
    Unit_s* fine = unitAt(7);
    // These values lie within the limits and must come through unchanged: column 183 and row 139
    // are the last ones of a 184 by 140 play area, and hhq 13191 is kept where 30000 is cleared.
    fine->type = 1, fine->x = 183, fine->y = 139, fine->hhq = 8192 + 4999, fine->leader = 1999;
    std::memset(units.data(), 0x55, sizeof(Unit_s)); // record 0 must stay empty

    auto state = Bytes(sizeof(GameState_s));
    auto* gs = reinterpret_cast<GameState_s*>(state.data());
    // The upper limits come down to 184 and 140. The lower x of 200 then lies above its own
    // maximum, so it has to be brought down too.
    gs->playMinX = 200, gs->playMaxX = 250, gs->playMinY = 0, gs->playMaxY = 200;
    // Counts are brought into range from either side: 99 selected becomes 40, -3 attackers becomes
    // 0, and a path of 100000 becomes 300. A bad id within the list is cleared by itself.
    gs->selection.count = 99;
    gs->selection.ids[0] = 9000;
    gs->attackers.count = -3;
    gs->movePathLen = 100000;
    gs->playerSide = -512;
    // Fills the name to its last byte, leaving no terminator. The load must end it there, which
    // gives a length of 39.
    std::memset(gs->scenarioName, 'S', sizeof gs->scenarioName);
    for (auto& c : gs->passwords[1])
        c = u'P';

    auto cities = Bytes(sizeof gCities);
    auto* ct = reinterpret_cast<CityTable_s*>(cities.data());
    ct->count = 99999;
    ct->city[3].x = 400;
    ct->city[3].y = 5;
    std::memset(ct->city[3].name, 'C', 40);
    // Factory kinds: ground element ids, or minus an aircraft type id.
    const int16_t kinds[] = {1480, -5, -(kMaxAircraft - 1), -kMaxAircraft, kMaxGroundElems, -32768};
    // The first three kinds are valid and the last three are not: each limit is tested at the
    // first value beyond it, and -32768 has no positive counterpart in 16 bits, so code that
    // negates it must use a wider type.
    for (size_t i = 0; i < std::size(kinds); ++i)
        ct->city[4].factory[i] = kinds[i];

    auto hexes = Bytes(sizeof gHexes);
    auto* hx = reinterpret_cast<Hex_s*>(hexes.data());
    // Hexes are indexed by x * kMapDim + y. This one names a city number out of range, and the
    // next a first unit on a hex where no unit stands.
    hx[10 * kMapDim + 10].city = 70000;
    hx[299 * kMapDim + 299].firstUnit = 5;

    auto events = Bytes(sizeof gEventMsgs);
    auto* ev = reinterpret_cast<EventMsg_s*>(events.data());
    ev[0].category = 1;
    for (auto& c : ev[0].text)
        c = u'E';

    const auto path = Gz("dirty.sav", PayloadBuilder_c()
                                          .Chunk(0, &v, 4, 0)
                                          .Chunk(2, hexes, 0)
                                          .Chunk(3, cities, 284)
                                          .Chunk(8, units, 676)
                                          .Chunk(19, state, 375120)
                                          .Chunk(22, events, 3074)
                                          .Bytes());
    // An ASSERT, because the checks below read what this load wrote and mean nothing if it was
    // refused. The repairs are silent: no message is shown for them.
    ASSERT_TRUE(LoadBlocks(path.c_str(), List({0, 2, 3, 8, 19, 22}).data()));
    EXPECT_TRUE(gMessages.empty());

    EXPECT_EQ(0, gUnits[5].x);
    EXPECT_EQ(0, gUnits[5].y);
    EXPECT_EQ(39u, std::strlen(gUnits[5].name));
    EXPECT_EQ(0, gUnits[5].leader);
    EXPECT_EQ(0, gUnits[5].hhq);
    EXPECT_EQ(0, gUnits[5].subTo);
    EXPECT_EQ(0, gUnits[5].sqd[0].u);
    EXPECT_EQ(0, gUnits[6].type);
    EXPECT_EQ(183, gUnits[7].x);
    EXPECT_EQ(8192 + 4999, gUnits[7].hhq);
    EXPECT_EQ(1999, gUnits[7].leader);
    // The file left this hex's firstUnit at 0. The 7 comes from unit 7's own position, so the load
    // rebuilds the links from the units and does not rely on the stored ones.
    EXPECT_EQ(7, gHexes[183 * kMapDim + 139].firstUnit);
    EXPECT_EQ(0, gUnits[0].type);
    EXPECT_EQ(0, gUnits[0].x);
    // One past the highest record in use, not the number of units: only records 5 and 7 still have
    // a type.
    EXPECT_EQ(8, gUnitCount);

    EXPECT_EQ(184, gGameState.playMaxX);
    EXPECT_EQ(140, gGameState.playMaxY);
    EXPECT_LE(gGameState.playMinX, gGameState.playMaxX);
    EXPECT_EQ(40, gGameState.selection.count);
    EXPECT_EQ(0, gGameState.selection.ids[0]);
    EXPECT_EQ(0, gGameState.attackers.count);
    EXPECT_EQ(300, gGameState.movePathLen);
    EXPECT_EQ(kSideAxis, gGameState.playerSide);
    EXPECT_EQ(39u, std::strlen(gGameState.scenarioName));
    EXPECT_EQ(0, gGameState.passwords[1][15]);

    EXPECT_EQ(kMaxCities, gCities.count);
    EXPECT_EQ(0, gCities.city[3].x);
    EXPECT_EQ(0, gCities.city[3].name[39]);
    // The first three kinds are kept and each bad one becomes 0 in its own slot, without moving
    // the others up.
    const int16_t keptKinds[] = {1480, -5, -(kMaxAircraft - 1), 0, 0, 0};
    for (size_t i = 0; i < std::size(keptKinds); ++i)
        EXPECT_EQ(keptKinds[i], gCities.city[4].factory[i]) << "slot " << i;
    EXPECT_EQ(0, gHexes[10 * kMapDim + 10].city);
    // No unit stands here, so the stored link to unit 5 is dropped.
    EXPECT_EQ(0, gHexes[299 * kMapDim + 299].firstUnit);
    EXPECT_EQ(0, gEventMsgs[0].text[kEventMsgTextLen - 1]);
}

// A registry cut to the first records of a table (as the fuzz targets load
// through) repairs the records its load wrote; the rest of the table was not
// written and stays as it was.
TEST_F(MalformedTest, ACutRegistryRepairsTheRecordsItsLoadWrote) {
    const uint32_t v = 4;
    constexpr int kCut = 8;
    auto units = Bytes(kCut * sizeof(Unit_s));
    auto* bad = reinterpret_cast<Unit_s*>(units.data() + 5 * sizeof(Unit_s));
    bad->type = 1, bad->leader = 9999;
    auto* last = reinterpret_cast<Unit_s*>(units.data() + (kCut - 1) * sizeof(Unit_s));
    last->type = 1, last->hhq = 30000;
    // 9999 is the same bad leader that is cleared in unit 5. If the repair ran over the whole
    // table, this one would become 0 as well.
    gUnits[100].leader = 9999; // not the load's: left alone
    BlockEntry_s registry[kBlockCount];
    std::copy(std::begin(gBlockTable), std::end(gBlockTable), std::begin(registry));
    // The registry is a local copy, so gBlockTable stays whole for other tests. The size is set to
    // that of the eight records, since a block is accepted only when its length suits its entry.
    registry[8].size = uint32_t(units.size());
    const auto payload = PayloadBuilder_c().Chunk(0, &v, 4, 0).Chunk(8, units, 676).Bytes();
    std::string error;
    ASSERT_TRUE(ApplyBlockPayload(payload, List({0, 8}).data(), registry, &error)) << error;
    EXPECT_EQ(1, gUnits[5].type);
    EXPECT_EQ(0, gUnits[5].leader);
    // Record 7 is the last one written, so this catches a repair that stops one record early.
    EXPECT_EQ(0, gUnits[kCut - 1].hhq);
    EXPECT_EQ(9999, gUnits[100].leader);
}

// Covers the two functions that look into a save without loading it. On failure, ReadSaveHeader
// must leave both the state and the version it was given as they were.
TEST_F(MalformedTest, PeekingReadersSurviveBadFiles) {
    const uint32_t v8 = 8;
    auto state = std::make_unique<GameState_s>();
    std::memset(static_cast<void*>(state.get()), 0, sizeof(GameState_s));
    // 77 is not a version used here, so finding it afterwards proves that nothing was written.
    uint32_t version = 77;
    int32_t probed = 77;
    // A total of 2, a game-state header that promises 375120 bytes with none behind it, and a
    // total close to 4 GB around otherwise good chunks.
    const std::vector<std::vector<uint8_t>> payloads = {
        PayloadBuilder_c().Bytes(2),
        PayloadBuilder_c().Chunk(0, &v8, 4, 0).Header(27, 375120, 375120, 0).Bytes(),
        SmallGame().Bytes(0xfffffff0ll),
    };
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        const auto path = Gz("p" + std::to_string(i), payloads[i]);
        // Reset on each pass because the second one writes 8 here. The version is not reset, as no
        // pass may change it, and one check after the loop covers all three.
        probed = 77;
        EXPECT_FALSE(ReadSaveHeader(path.c_str(), kGameFileList, state.get(), &version));
        // False does not mean that probed is untouched: on the second pass the probe returns false
        // and still gives version 8.
        EXPECT_FALSE(ProbeSaveVersion(path.c_str(), &probed));
        // The probe inflates the first chunk only: a file whose damage lies
        // beyond it gives its version, and the reader then refuses it whole.
        EXPECT_EQ(i == 1 ? 8 : 77, probed);
    }
    EXPECT_EQ(77u, version);
    EXPECT_EQ(0, state->scenarioName[0]);
}

} // namespace

// A damaged stream is reported as damaged, whatever part of it is hurt, and
// a content that names a table twice or cannot fill one of a game's tables
// is refused with that reason; all of these changed tables or loaded before.
TEST_F(MalformedTest, DamagedStreamsAndDoubledBlocksAreRefusedWithTheirReason) {
    const uint32_t v8 = 8;
    const std::vector<uint8_t> good = SmallGame().Bytes();
    ASSERT_TRUE(GzipToFile(dir_.File("good.sav"), good));
    const std::vector<uint8_t> zipped = ReadRawFile(dir_.File("good.sav"));
    // The cases keep as few as 6 bytes and count up to 8 back from the end. With more than 40
    // bytes the header, the data and the trailer are separate places, so each case hurts the part
    // it names.
    ASSERT_GT(zipped.size(), 40u);
    auto cut = [&](size_t keep) { return std::vector<uint8_t>(zipped.begin(), zipped.begin() + long(keep)); };
    // Counts from the end, where the trailer lies: 8 is the first byte of the CRC and 4 the first
    // byte of the length.
    auto flip = [&](size_t fromEnd) {
        std::vector<uint8_t> b = zipped;
        b[b.size() - fromEnd] ^= 0x5a;
        return b;
    };
    auto append = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> b = zipped;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    const std::vector<int32_t> gameList(kGameFileList, kGameFileList + 31);
    struct Case_s {
        const char* name;
        std::vector<uint8_t> raw;     // the file's bytes when set
        std::vector<uint8_t> payload; // else gzipped
        BlockFileError_e kind;
        // A piece of text expected somewhere in the error, beyond the wording of its kind. Blocks
        // are named there by their plain id: the chunk stored as 27 is reported as block 19.
        const char* where; // the numbers that locate the fault, if any
    };
    // Bytes after a complete stream are counted, not read as more content, so the 12 bytes that
    // begin a second gzip member are reported just like the four of junk. A repeated block is
    // refused even when its first copy was whole, and the tables must not keep that first copy.
    const std::vector<Case_s> cases = {
        // Cut within the 8 bytes after the compressed data: the whole
        // content is there, only the gzip trailer is missing.
        {"cut one byte into the trailer",
         cut(zipped.size() - 7),
         {},
         BlockFileError_e::CutShort,
         "gzip trailer"},
        {"cut inside the trailer's length",
         cut(zipped.size() - 2),
         {},
         BlockFileError_e::CutShort,
         "gzip trailer"},
        {"the last byte missing", cut(zipped.size() - 1), {}, BlockFileError_e::CutShort, "gzip trailer"},
        {"cut just before the trailer",
         cut(zipped.size() - 8),
         {},
         BlockFileError_e::CutShort,
         "gzip trailer"},
        {"cut in the middle", cut(zipped.size() / 2), {}, BlockFileError_e::CutShort, ": after "},
        {"cut inside the gzip header", cut(6), {}, BlockFileError_e::CutShort, ""},
        {"wrong check sum", flip(8), {}, BlockFileError_e::CheckSum, ""},
        {"wrong length in the trailer", flip(4), {}, BlockFileError_e::LengthCheck, ""},
        {"garbage after the stream",
         append({'j', 'u', 'n', 'k'}),
         {},
         BlockFileError_e::TrailingBytes,
         "4 bytes"},
        {"a second broken member", append(cut(12)), {}, BlockFileError_e::TrailingBytes, "12 bytes"},
        {"content without gzip framing", good, {}, BlockFileError_e::NotGzip, ""},
        {"whole game state, then a short second one",
         {},
         SmallGame().Chunk(19 + 8, Bytes(1000), 375120).Bytes(),
         BlockFileError_e::BlockTwice,
         "block 19"},
        {"devices twice",
         {},
         SmallGame().Chunk(5 + 8, Bytes(sizeof gDevices), 280).Bytes(),
         BlockFileError_e::BlockTwice,
         "block 5"},
        {"a random stream twice",
         {},
         SmallGame().Chunk(1, Bytes(128), 1, 2).Chunk(1, Bytes(256), 2, 2).Bytes(),
         BlockFileError_e::StreamTwice,
         "stream 1"},
        {"a game file whose units cannot be read",
         {},
         SmallGame().Chunk(8 + 8, Bytes(1234), 0).Bytes(),
         BlockFileError_e::BlockSize,
         "block 8 holds 1234 bytes"},
    };
    const uint64_t before = FingerprintTables();
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.name);
        gMessages.clear();
        if (!c.raw.empty())
            ASSERT_TRUE(WriteRawFile(dir_.File("case.sav"), c.raw));
        else
            ASSERT_TRUE(GzipToFile(dir_.File("case.sav"), c.payload));
        EXPECT_FALSE(LoadBlocks(Path("case.sav").c_str(), gameList.data()));
        // LoadBlocks leaves its reason in globals, so the kind is read from there and the text is
        // checked against it.
        EXPECT_EQ(int(c.kind), int(gBlockFileErrorKind)) << gBlockFileError;
        EXPECT_EQ(0u, gBlockFileError.rfind(BlockFileErrorText(c.kind), 0)) << gBlockFileError;
        EXPECT_NE(gBlockFileError.find(c.where), std::string::npos) << gBlockFileError;
        EXPECT_EQ(1u, gMessages.size());
        EXPECT_EQ(before, FingerprintTables());
        EXPECT_EQ(8u, gSaveVersion);
    }
    // The generic data files keep their leniency: a table of another layout
    // without records is skipped, the rest is read.
    const auto path = Gz("generic.dat", PayloadBuilder_c()
                                            .Chunk(int32_t(StoredBlockId(5, 8)), Bytes(sizeof gDevices), 280)
                                            .Chunk(int32_t(StoredBlockId(6, 8)), Bytes(77), 0)
                                            .Bytes());
    // The file has no version block, so its ids are mapped by the 8 still in gSaveVersion. Block 6
    // with 77 bytes is passed over here, while the units of 1234 bytes above made the whole game
    // file fail: the list asked for decides how strict the load is.
    EXPECT_TRUE(LoadBlocks(path.c_str(), List({5, 6}).data()));
    (void)v8;
}
