// The block file store: round trips, version shifts, record-size conversion,
// the aircraft repairs, hex chains after a read, the peeking readers and the
// file sets.
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/core/heap.h"
#include "engine/core/hex_grid.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/files/file_sets.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "state/hooks/store_hooks.h"
#include "state/records/unit_hex_index.h"
#include "tests/support/block_payload.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

// Collects each message text the store shows. SetUp empties it and installs a hook that appends
// here. The hook's lambda captures nothing, so the list has to live at namespace scope. Tests that
// expect messages from a later step clear it again first.
std::vector<std::u16string> gStoreMessages;

std::u16string W(const std::string& s) {
    return EngUtf8ToUtf16(s);
}

// Builds the id list form that the store functions take: the count first, then the ids. IdList({0,
// 2, 30}) gives {3, 0, 2, 30}. Callers pass data() of the temporary, which lives only until the
// end of the full call expression.
std::vector<int32_t> IdList(std::initializer_list<int32_t> ids) {
    std::vector<int32_t> l{int32_t(ids.size())};
    l.insert(l.end(), ids.begin(), ids.end());
    return l;
}

// Clears the whole field before copying, so that no old bytes remain behind a shorter name to
// upset the byte comparisons. At most width - 1 characters are copied, so the last byte stays zero
// and the name is always terminated.
void SetName(char* field, size_t width, const char* text) {
    std::memset(field, 0, width);
    std::strncpy(field, text, width - 1);
}

// A small, consistent world in the tables: chains built, counter images 0.
void PopulateTables() {
    gGameState.turn = 7;
    gGameState.playerSide = 2;
    gGameState.year = 1942;
    gGameState.month = 3;
    gGameState.day = 14;
    gGameState.playMinX = 1;
    gGameState.playMaxX = 120;
    gGameState.playMaxY = 90;
    SetName(gGameState.scenarioName, 40, "Test Front");
    gGameState.victoryVideoSeen[2] = 1; // saved with the game
    for (int x = 1; x < 60; ++x)
        for (int y = 0; y < 40; ++y) {
            // Terrain runs from 1 to 9 and is never 0, so a filled hex can be told from a cleared
            // one. Hex (1, 1) gets 1 + 2 % 9 = 3, the value that the version mapping test looks
            // for after its load.
            gHexes[x * kMapDim + y].terrain = 1 + (x + y) % 9;
            gHexes[x * kMapDim + y].railAxis = uint8_t(x & 63);
            // Columns 1 to 30 belong to owner 1, columns 31 to 59 to owner 2.
            gHexControl[x * kMapDim + y].owner = uint8_t(1 + (x > 30));
        }
    // Slot 0 stays blank: cities 1 and 2 are filled and the count is one past the last of them.
    gCities.count = 3;
    SetName(gCities.city[1].name, 40, "Alpha");
    gCities.city[1].x = 10;
    gCities.city[1].y = 12;
    // The hex entry has to agree with the coordinates of city 1 set just above.
    gHexes[10 * kMapDim + 12].city = 1;
    SetName(gCities.city[2].name, 40, "Beta");
    gCities.city[2].x = 40;
    gCities.city[2].y = 20;
    // Factory slots: an element, the first and the last aircraft type.
    gCities.city[1].factory[0] = 1;
    // Aircraft types are stored as negative numbers here, so -1 is type 1, and the next slot holds
    // the largest index the table allows.
    gCities.city[1].factory[1] = -1;
    gCities.city[1].factory[2] = int16_t(-(kMaxAircraft - 1));
    gCities.city[1].fNum[1] = 3;
    for (int d = 1; d < 50; ++d) {
        SetName(gDevices[d].name, 40, ("Gun " + std::to_string(d)).c_str());
        gDevices[d].rof = int16_t(d);
    }
    SetName(gAircraft[1].name, 40, "Fighter A");
    gAircraft[1].wpn[0] = 3;
    gAircraft[1].wpnNum[0] = 2;
    gAircraft[1].wpnFace[0] = 1;
    SetName(gGroundElems[1].name, 40, "Rifle Squad");
    gGroundElems[1].last = 1944; // no last month: read as December
    SetName(gObTypes[1].name, 40, "Inf");
    SetName(gObTypes[1].suffix, 40, "Division");
    gObTypes[1].sqd[0] = 1;
    for (int u = 1; u <= 300; ++u) {
        Unit_s& unit = gUnits[u];
        unit.type = 1;
        unit.nat = int16_t(u % 2 ? 1 : 12);
        unit.player = int16_t(u % 2 ? 1 : 2);
        // x repeats every 50 units and y every 35, so a pair comes back only after 350 units. With
        // 300 units no two share a hex, and each chain built at the end is one unit long.
        unit.x = 1 + u % 50;
        unit.y = u % 35;
        // Gives 0 to 19. Leaders 1 to 19 are named below, and every twentieth unit gets 0.
        unit.leader = int16_t(u % 20);
        unit.sqd[0].u = 1;
        unit.sqd[0].num = int16_t(u);
        SetName(unit.name, 40, ("Unit " + std::to_string(u)).c_str());
    }
    for (int l = 1; l < 20; ++l)
        SetName(gLeaders[l].name, 36, ("Leader" + std::to_string(l)).c_str());
    SetName(gAirGroups[1].name, 40, "JG 1");
    gAirGroups[1].airType = 1;
    gPlanes[1].acType = 1;
    gPlanes[1].pilot = 1;
    gPlanes[1].group = 1;
    SetName(gPilots[1].name, 20, "A. Pilot");
    gElemPool[1][1] = 500;
    gAircraftPool[1][1] = 40;
    gBattles[1].x = 10;
    SetName(gBattles[1].hqName[0], 40, "HQ");
    gEventMsgs[0].category = 3;
    gEventMsgs[0].text[0] = u'H';
    gScriptRecs[0].action = 4;
    gBattleStats[1].readyElems[1] = 55;
    gUnitAux[3].merged = 1;
    // Must come after the units are placed. A load rebuilds the chains as well, so the fingerprint
    // taken before a save can match the one after a load only if the chains are already built
    // here.
    RebuildUnitHexIndex();
}

class BlockStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000)); // the engine's map grid lives there
        // The tables are globals shared by all tests in the program, so what an earlier test left
        // in them has to go first.
        ClearAllTables();
        gUnitCount = 0;
        gStoreMessages.clear();
        gShowMessageHook = [](const char16_t* text) { gStoreMessages.emplace_back(text); };
        // A constant seed gives the random streams the same start in each test.
        SeedAllRandom(77);
        // Makes the temporary folder the base for data files, so that the file sets, which name
        // their files themselves, read and write under its "dat" folder. That folder has to exist,
        // since a write into a missing folder fails.
        base_.emplace(dir_.Path());
        std::filesystem::create_directories(dir_.File("dat"));
    }
    void TearDown() override {
        gShowMessageHook = nullptr;
        // The grid's memory comes from the engine heap, so it is released before the heap goes.
        EngGridFree(gMapGeometry, true, false);
        EngFreeHeap();
        base_.reset();
    }
    std::u16string Path(const std::string& name) const { return W(dir_.File(name)); }

    TempDir_c dir_;
    // Optional, because the scope starts in SetUp and ends in TearDown. It is declared after dir_
    // and reset while that folder still exists.
    std::optional<DataBaseScope_c> base_;
};

// Splits an uncompressed payload into its chunks. A failed scan is reported with EXPECT, since
// ASSERT cannot be used in a function that returns a value; the test then goes on with whatever
// chunks were found.
std::vector<BlockChunk_s> Chunks(const std::vector<uint8_t>& payload) {
    std::vector<BlockChunk_s> chunks;
    std::string error;
    EXPECT_TRUE(ScanBlockPayload(payload, chunks, &error)) << error;
    return chunks;
}

// The chunks of two payloads with their data, keyed by position.
void ExpectSameChunksExcept(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int skipStoredId) {
    const auto ca = Chunks(a), cb = Chunks(b);
    ASSERT_EQ(ca.size(), cb.size());
    for (size_t i = 0; i < ca.size(); ++i) {
        // Headers have to match for the skipped chunk too; only its data is exempt. Equal headers
        // also mean equal sizes, so the data comparison below can use the size from one side for
        // both.
        ASSERT_EQ(0, std::memcmp(&ca[i].header, &cb[i].header, sizeof(BlockChunkHeader_s))) << "chunk " << i;
        // The kind is checked as well as the id, because random stream chunks number their ids
        // separately and might otherwise be skipped by accident.
        if (ca[i].header.kind == 0 && ca[i].header.id == skipStoredId) continue;
        EXPECT_EQ(0, std::memcmp(a.data() + ca[i].dataOffset, b.data() + cb[i].dataOffset, ca[i].header.size))
            << "chunk " << i << " (stored id " << ca[i].header.id << ")";
    }
}

// Writes the populated tables, clears them, loads the file and writes it again. The fingerprint
// shows that the tables came back, and the chunk comparison shows that the second file holds the
// same data.
TEST_F(BlockStoreTest, GameFileRoundTripIsByteIdenticalButForTheMapGeometry) {
    PopulateTables();
    gSaveVersion = 8;
    for (int i = 0; i < 5; ++i)
        GetUnitRandom(12, 100); // rings moved on
    const uint64_t before = FingerprintTables();
    ASSERT_TRUE(WriteBlockFileDefault(Path("a.sav").c_str(), kGameFileList));
    const std::vector<uint8_t> first = GunzipFile(dir_.File("a.sav"));
    ASSERT_FALSE(first.empty());

    ClearAllTables();
    // Set to another version so that the 8 expected after the load can only have come from block 0
    // of the file.
    gSaveVersion = 0;
    ASSERT_TRUE(LoadBlocks(Path("a.sav").c_str(), kGameFileList));
    EXPECT_EQ(8u, gSaveVersion);
    EXPECT_EQ(before, FingerprintTables());
    // One past the highest unit in use: units 1 to 300 give 301.
    EXPECT_EQ(301, gUnitCount);
    ASSERT_TRUE(WriteBlockFileDefault(Path("b.sav").c_str(), kGameFileList));
    const std::vector<uint8_t> second = GunzipFile(dir_.File("b.sav"));
    // Block 4 is stored as id 12 under version 8. It holds the map geometry, which is taken from
    // the live grid at the time of writing.
    ExpectSameChunksExcept(first, second, 4 + 8);

    // Layout: 30 block chunks in list order, then the three streams.
    const auto chunks = Chunks(first);
    ASSERT_EQ(33u, chunks.size());
    EXPECT_EQ(0, chunks[0].header.id);
    EXPECT_EQ(10, chunks[1].header.id); // block 2 under version 8
    // The unit stream is stored as 8192 rows in 1048576 bytes, which is 128 bytes or 32 floats a
    // row. The final 2 is the chunk kind that marks a random stream; blocks have kind 0.
    const BlockChunkHeader_s unitStream{0, 1, 1048576, 8192, 2};
    EXPECT_EQ(0, std::memcmp(&unitStream, &chunks[30].header, sizeof unitStream));
    EXPECT_EQ(2, chunks[31].header.id);
    EXPECT_EQ(3, chunks[32].header.id);
    EXPECT_TRUE(gStoreMessages.empty());
}

// Block 4 follows the live map grid, unless the program has no view of its
// own: then a file read and written again is the same file, wherever the
// grid has moved since.
TEST_F(BlockStoreTest, WithoutALiveViewBlockFourIsWrittenAsRead) {
    PopulateTables();
    gSaveVersion = 8;
    ASSERT_TRUE(EngGridCreate(gMapGeometry, nullptr, 184, 140, 50, 50, kEngGridHexRows));
    // This origin goes into the first file. The later origin of 900, 700 differs from it, so viewX
    // tells which view a file was written with.
    EngGridSetOrigin(gMapGeometry, 300, 200);
    ASSERT_TRUE(WriteBlockFileDefault(Path("a.sav").c_str(), kGameFileList));
    const std::vector<uint8_t> first = GunzipFile(dir_.File("a.sav"));

    ClearAllTables();
    gSaveVersion = 0;
    ASSERT_TRUE(LoadBlocks(Path("a.sav").c_str(), kGameFileList));
    EngGridSetOrigin(gMapGeometry, 900, 700);
    // With the flag off, the writer stores the geometry image kept from the load. The flag is a
    // global, so it is put back before the result is asserted; a failing ASSERT would otherwise
    // return with it still off and affect later tests.
    gSaveLiveMapView = false;
    const bool kept = WriteBlockFileDefault(Path("b.sav").c_str(), kGameFileList);
    gSaveLiveMapView = true;
    ASSERT_TRUE(kept);
    // Here the whole payload is compared, with no chunk exempt, although the grid has moved since
    // the load.
    EXPECT_TRUE(GunzipFile(dir_.File("b.sav")) == first);
    EXPECT_EQ(MapGeometryFromImage(gSavedMapGeometry).viewX, 300);

    // With the flag on again, the write takes the live grid and also refreshes the saved image, so
    // viewX changes from 300 to 900. Block 4 is then the one block that may differ from the first
    // file.
    ASSERT_TRUE(WriteBlockFileDefault(Path("c.sav").c_str(), kGameFileList));
    EXPECT_EQ(MapGeometryFromImage(gSavedMapGeometry).viewX, 900);
    const std::vector<uint8_t> third = GunzipFile(dir_.File("c.sav"));
    ExpectSameChunksExcept(first, third, 4 + 8);
    EXPECT_FALSE(third == first);
}

// The payload built in memory (the fuzzers' start) is the content the file
// writer compresses, byte for byte, for a populated game.
TEST_F(BlockStoreTest, APayloadInMemoryIsTheWrittenFilesContent) {
    PopulateTables();
    gSaveVersion = 8;
    ASSERT_TRUE(WriteBlockFileDefault(Path("a.sav").c_str(), kGameFileList));
    std::vector<uint8_t> payload;
    ASSERT_TRUE(BuildBlockPayload(kGameFileList, gBlockTable, payload));
    const std::vector<uint8_t> written = GunzipFile(dir_.File("a.sav"));
    ASSERT_EQ(payload.size(), written.size());
    EXPECT_TRUE(payload == written);
}

TEST_F(BlockStoreTest, StoredIdsFollowTheSaveVersion) {
    struct Case_s {
        uint32_t version;
        int32_t stored2;  // block 2
        int32_t stored30; // block 30
    };
    // Versions 8, 9 and 10 add their own number to the block number, version 3 subtracts one, and
    // versions 4 and 0 leave it alone. Block 30 is therefore stored as 38 under version 8 and as
    // 29 under version 3.
    const Case_s cases[] = {{3, 1, 29}, {4, 2, 30}, {8, 10, 38}, {9, 11, 39}, {10, 12, 40}, {0, 2, 30}};
    // One buffer for the cases: block 30 alone runs to tens of megabytes.
    std::vector<uint8_t> payload;
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.version);
        gSaveVersion = c.version;
        ASSERT_TRUE(BuildBlockPayload(IdList({0, 2, 30}).data(), gBlockTable, payload));
        const auto chunks = Chunks(payload);
        EXPECT_EQ(0, chunks[0].header.id);
        EXPECT_EQ(c.stored2, chunks[1].header.id);
        EXPECT_EQ(c.stored30, chunks[2].header.id);
        // The mapping back must undo the shift for each version.
        EXPECT_EQ(2, MappedBlockId(c.stored2, 5760000, c.version));
    }
    // Block 0 is not shifted under version 8, in either direction. A reader can thus recognise it
    // before it knows the version needed to map the other ids.
    EXPECT_EQ(0, StoredBlockId(0, 8));
    EXPECT_EQ(0, MappedBlockId(0, 4, 8));
}

TEST_F(BlockStoreTest, ReadingMapsIdsWithTheVersionOfBlockZeroOrTheCurrentOne) {
    PopulateTables();
    const uint64_t populated = FingerprintTables();
    // Version 3 without block 0 (the generic data form): read back under 3.
    gSaveVersion = 3;
    // Under version 3, blocks 2 and 9 are stored as ids 1 and 8. With no block 0 in the file, the
    // reader has to rely on the current gSaveVersion.
    ASSERT_TRUE(WriteBlockFileDefault(Path("v3.dat").c_str(), IdList({2, 9}).data()));
    // Version 8 with block 0.
    gSaveVersion = 8;
    ASSERT_TRUE(WriteBlockFileDefault(Path("v8.sav").c_str(), IdList({0, 2, 9}).data()));

    ClearAllTables();
    gSaveVersion = 8; // ids 1 and 8 mean blocks -7 and 0 here: nothing listed matches
    // A load in which no chunk matches the list returns false and leaves the tables as they were.
    EXPECT_FALSE(LoadBlocks(Path("v3.dat").c_str(), IdList({2, 9}).data()));
    EXPECT_EQ(0, gHexes[1 * kMapDim + 1].terrain);
    gSaveVersion = 3;
    ASSERT_TRUE(LoadBlocks(Path("v3.dat").c_str(), IdList({2, 9}).data()));
    EXPECT_EQ(gHexes[1 * kMapDim + 1].terrain, 1 + 2 % 9);
    EXPECT_STREQ("Division", gObTypes[1].suffix);

    ClearAllTables();
    // If the reader kept version 4, stored ids 10 and 17 would be taken as blocks 10 and 17, and
    // nothing but block 0 would match the list.
    gSaveVersion = 4; // block 0 of the file sets the version before block 2 is mapped
    ASSERT_TRUE(LoadBlocks(Path("v8.sav").c_str(), IdList({0, 2, 9}).data()));
    EXPECT_EQ(8u, gSaveVersion);
    EXPECT_STREQ("Division", gObTypes[1].suffix);
    (void)populated;
}

TEST(BlockStoreVersions, OlderVersionsAreRemappedAfterALoad) {
    // Pairs of loaded and resulting version. 3 and 5 become 8, 4 and 6 become 9, and 7 becomes 10;
    // the last five pairs show versions that stay as they are.
    const uint32_t cases[][2] = {{3, 8}, {5, 8}, {4, 9}, {6, 9},   {7, 10},
                                 {2, 2}, {8, 8}, {9, 9}, {10, 10}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], RemapSaveVersion(c[0])) << c[0];
}

TEST_F(BlockStoreTest, RecordSizeConversionCopiesWhatBothSidesHold) {
    gSaveVersion = 4; // ids are block numbers
    // 1024 devices of 280 bytes into the 2048-record table.
    std::vector<uint8_t> devices(1024 * 280);
    for (int d = 0; d < 1024; ++d) {
        // Marks the first and the last byte of each record, so that a wrong stride or a shortened
        // copy shows up. Record 1000 starts with 'A' + 12, which is 'M'.
        devices[size_t(d) * 280] = uint8_t('A' + d % 26);
        devices[size_t(d) * 280 + 279] = uint8_t(d);
    }
    gDevices[1500].rof = 99; // a record the file does not hold
    ASSERT_TRUE(GzipToFile(dir_.File("dev1024.dat"), PayloadBuilder_c().Chunk(5, devices, 280).Bytes()));
    ASSERT_TRUE(LoadBlocks(Path("dev1024.dat").c_str(), IdList({5}).data()));
    EXPECT_EQ('A' + 1000 % 26, gDevices[1000].name[0]);
    EXPECT_EQ(0, std::memcmp(&gDevices[700], &devices[700 * 280], 280));
    EXPECT_EQ(0, gDevices[1500].rof) << "the table is cleared first";

    // Larger records (300 bytes) are cut to 280.
    std::vector<uint8_t> wide(10 * 300, 0);
    for (int d = 0; d < 10; ++d) {
        // Each record is filled with its own byte value: record 3 with 0x44, record 7 with 0x88 &
        // 0x7f = 0x08. The mask keeps the bytes below 0x80, and the zero at offset 39 ends the
        // 40-byte name.
        std::memset(&wide[size_t(d) * 300], 0x11 * (d + 1) & 0x7f, 300);
        wide[size_t(d) * 300 + 39] = 0;
    }
    ASSERT_TRUE(GzipToFile(dir_.File("dev300.dat"), PayloadBuilder_c().Chunk(5, wide, 300).Bytes()));
    ASSERT_TRUE(LoadBlocks(Path("dev300.dat").c_str(), IdList({5}).data()));
    // Record 3 starts at byte 900 in the file and at byte 840 in the table. The last 20 bytes of
    // each file record are dropped.
    EXPECT_EQ(0, std::memcmp(&gDevices[3], &wide[3 * 300], 280));
    EXPECT_EQ(0, gDevices[10].rof);
    // The file holds ten records, so the records from the previous load must be gone, not merely
    // overwritten at the front.
    EXPECT_EQ(0, gDevices[1000].name[0]);

    // A raw block of another size has no records to convert: skipped.
    std::vector<uint8_t> hexes(1000, 7);
    gHexes[0].terrain = 5;
    // A stride of 0 marks a block without records. Its size has to match exactly, and on a
    // mismatch the table is not even cleared: the 5 set above survives.
    ASSERT_TRUE(GzipToFile(dir_.File("hex.dat"), PayloadBuilder_c().Chunk(2, hexes, 0).Bytes()));
    EXPECT_FALSE(LoadBlocks(Path("hex.dat").c_str(), IdList({2}).data()));
    EXPECT_EQ(5, gHexes[0].terrain);
}

TEST_F(BlockStoreTest, AircraftWeaponSlotsAreRepairedAfterBlockSix) {
    gSaveVersion = 4;
    Aircraft_s a{};
    SetName(a.name, 40, "Bomber");
    a.wpn[0] = 0, a.wpnNum[0] = 5, a.wpnFace[0] = 3;    // no device: count and facing go
    a.wpn[1] = 7, a.wpnNum[1] = 250, a.wpnFace[1] = 2;  // count too high
    a.wpn[2] = 7, a.wpnNum[2] = 4, a.wpnFace[2] = 13;   // facing too high
    a.wpn[3] = 7, a.wpnNum[3] = 4, a.wpnFace[3] = -1;   // read unsigned: 65535
    a.wpn[4] = 7, a.wpnNum[4] = 249, a.wpnFace[4] = 12; // kept
    a.wpn[5] = 9000, a.wpnNum[5] = 3, a.wpnFace[5] = 1; // no such device
    std::vector<uint8_t> table(sizeof gAircraft, 0);
    // Goes into record 5 of an otherwise empty table.
    std::memcpy(&table[sizeof(Aircraft_s) * 5], &a, sizeof a);
    ASSERT_TRUE(GzipToFile(dir_.File("ac.dat"), PayloadBuilder_c().Chunk(6, table, 252).Bytes()));
    ASSERT_TRUE(LoadBlocks(Path("ac.dat").c_str(), IdList({6}).data()));
    const Aircraft_s& r = gAircraft[5];
    EXPECT_EQ(0, r.wpnNum[0]);
    EXPECT_EQ(0, r.wpnFace[0]);
    // Count and facing are repaired separately. Slot 1 loses its count of 250 but keeps facing 2,
    // while slot 2 keeps its count of 4 and loses facing 13. The highest values kept are 249 and
    // 12, as slot 4 shows.
    EXPECT_EQ(0, r.wpnNum[1]);
    EXPECT_EQ(2, r.wpnFace[1]);
    EXPECT_EQ(4, r.wpnNum[2]);
    EXPECT_EQ(0, r.wpnFace[2]);
    EXPECT_EQ(0, r.wpnFace[3]);
    EXPECT_EQ(249, r.wpnNum[4]);
    EXPECT_EQ(12, r.wpnFace[4]);
    // A device number beyond the table becomes 0, and the slot then loses its count like any slot
    // without a device.
    EXPECT_EQ(0, r.wpn[5]);
    EXPECT_EQ(0, r.wpnNum[5]);
}

TEST_F(BlockStoreTest, HexChainsAreRebuiltAfterReadingUnits) {
    gSaveVersion = 4;
    std::vector<Unit_s> units(kMaxUnits);
    // Fills one unit of the file image. The sym and next values are deliberately stale, since the
    // load has to replace both with its own.
    auto place = [&](int id, int x, int y, int delay) {
        units[size_t(id)].type = 1;
        units[size_t(id)].x = x;
        units[size_t(id)].y = y;
        units[size_t(id)].delay = int16_t(delay);
        units[size_t(id)].sym = 1234;
        units[size_t(id)].next = 4000; // stale link from the file
    };
    place(5, 20, 30, 0);
    place(9, 20, 30, 0);
    place(12, 21, 30, 0);
    place(40, 22, 31, 3); // not yet arrived
    std::vector<uint8_t> bytes(sizeof gUnits);
    std::memcpy(bytes.data(), units.data(), bytes.size());
    // Old chain heads in the live map must be cleared over the whole map, not only where the new
    // units stand.
    gHexes[250 * kMapDim + 250].firstUnit = 77; // stale head outside the work grid
    gHexes[22 * kMapDim + 31].firstUnit = 40;
    ASSERT_TRUE(GzipToFile(dir_.File("units.dat"), PayloadBuilder_c().Chunk(8, bytes, 676).Bytes()));
    ASSERT_TRUE(LoadBlocks(Path("units.dat").c_str(), IdList({8}).data()));

    // Units are added in ascending order, each at the head of its chain. Units 5 and 9 share a
    // hex, so the chain there runs 9, 5, 0.
    EXPECT_EQ(9, gHexes[20 * kMapDim + 30].firstUnit);
    EXPECT_EQ(5, gUnits[9].next);
    EXPECT_EQ(0, gUnits[5].next);
    EXPECT_EQ(12, gHexes[21 * kMapDim + 30].firstUnit);
    EXPECT_EQ(0, gUnits[12].next);
    // A unit with a delay left is taken off the map: its position becomes 0, 0 and it joins no
    // chain, so the old head on its hex is cleared too.
    EXPECT_EQ(0, gUnits[40].x);
    EXPECT_EQ(0, gUnits[40].y);
    EXPECT_EQ(0, gHexes[22 * kMapDim + 31].firstUnit);
    EXPECT_EQ(0, gHexes[250 * kMapDim + 250].firstUnit);
    EXPECT_EQ(0, gUnits[9].sym);
    // The highest counted unit is 12, which gives 13; unit 40 would have made it 41.
    EXPECT_EQ(13, gUnitCount) << "a unit not yet arrived does not count";
}

TEST_F(BlockStoreTest, RandomStreamChunksNeedBlockZeroBeforeThem) {
    gSaveVersion = 4;
    TevUnitRandoms_c* units = FindRandomStream(kUnitRandomStream);
    ASSERT_NE(nullptr, units);
    const float before = units->RowPool(0)[0];
    // One row of a stream: 32 floats of 4 bytes, all set to 0.5 so that the row is easy to
    // recognise after a load.
    std::vector<uint8_t> ring(128);
    const float half = 0.5f;
    for (int i = 0; i < 32; ++i)
        std::memcpy(&ring[size_t(i) * 4], &half, 4);
    std::vector<uint8_t> devices(sizeof gDevices, 0);
    // The device block gives the load something listed to match, so it succeeds even though the
    // stream chunk behind it is passed over.
    ASSERT_TRUE(GzipToFile(dir_.File("nov.dat"),
                           PayloadBuilder_c().Chunk(5, devices, 280).Chunk(1, ring, 1, 2).Bytes()));
    ASSERT_TRUE(LoadBlocks(Path("nov.dat").c_str(), IdList({5}).data()));
    EXPECT_EQ(before, units->RowPool(0)[0]) << "no block 0: the stream chunk is ignored";

    const uint32_t v = 4;
    ASSERT_TRUE(GzipToFile(
        dir_.File("v.dat"),
        PayloadBuilder_c().Chunk(0, &v, 4, 0).Chunk(5, devices, 280).Chunk(1, ring, 1, 2).Bytes()));
    // The id list names only blocks 0 and 5. The stream is read without being listed, because
    // block 0 came before it.
    ASSERT_TRUE(LoadBlocks(Path("v.dat").c_str(), IdList({0, 5}).data()));
    // The row count comes from the chunk, so the stream now has the single row given there.
    EXPECT_EQ(1, units->RowCount());
    EXPECT_EQ(0.5f, units->RowPool(0)[0]);
}

TEST_F(BlockStoreTest, SaveHeaderAndVersionProbeChangeNoLiveState) {
    PopulateTables();
    gSaveVersion = 9;
    ASSERT_TRUE(WriteBlockFileDefault(Path("g.sav").c_str(), kGameFileList));
    // Differs from the file's 9, so a reader that changed the live version would be noticed at the
    // end.
    gSaveVersion = 5;
    const uint64_t tables = FingerprintTables();

    auto state = std::make_unique<GameState_s>();
    uint32_t version = 0;
    // The result is false even though both outputs are filled, so the version and the state are
    // what tell a caller whether the header was read. The version probe below behaves the same
    // way.
    EXPECT_FALSE(ReadSaveHeader(Path("g.sav").c_str(), kGameFileList, state.get(), &version));
    EXPECT_EQ(9u, version);
    EXPECT_STREQ("Test Front", state->scenarioName);
    EXPECT_EQ(7, state->turn);

    int32_t probed = -5;
    EXPECT_FALSE(ProbeSaveVersion(Path("g.sav").c_str(), &probed));
    EXPECT_EQ(9, probed);
    EXPECT_EQ(5u, gSaveVersion);
    EXPECT_EQ(tables, FingerprintTables());

    // The old layout starts with the hex map.
    gSaveVersion = 4;
    ASSERT_TRUE(WriteBlockFileDefault(Path("old.sav").c_str(), IdList({2, 3}).data()));
    // A file whose first chunk is the hex map is reported as version 1, whatever version it was
    // written under.
    EXPECT_FALSE(ProbeSaveVersion(Path("old.sav").c_str(), &probed));
    EXPECT_EQ(1, probed);
    // Another first chunk leaves the value; a missing file as well.
    ASSERT_TRUE(WriteBlockFileDefault(Path("dev.dat").c_str(), IdList({5}).data()));
    // A marker value: the probe must leave it alone when it can tell nothing from the file.
    probed = 42;
    ProbeSaveVersion(Path("dev.dat").c_str(), &probed);
    EXPECT_EQ(42, probed);
    ProbeSaveVersion(Path("missing.sav").c_str(), &probed);
    EXPECT_EQ(42, probed);

    // A short game-state block gives what it holds and zeros after.
    std::vector<uint8_t> shortState(1000, 0);
    std::memcpy(&shortState[offsetof(GameState_s, scenarioName)], "Short", 6);
    const uint32_t v8 = 8;
    ASSERT_TRUE(GzipToFile(dir_.File("short.sav"),
                           PayloadBuilder_c().Chunk(0, &v8, 4, 0).Chunk(19 + 8, shortState, 375120).Bytes()));
    // Fills the record with a non-zero pattern, so that a zero found afterwards was put there by
    // the read.
    std::memset(static_cast<void*>(state.get()), 0xEE, sizeof(GameState_s));
    version = 0;
    ReadSaveHeader(Path("short.sav").c_str(), kGameFileList, state.get(), &version);
    EXPECT_EQ(8u, version);
    EXPECT_STREQ("Short", state->scenarioName);
    EXPECT_EQ(0, state->turn);
}

// The version probe reads the start of a file first; a member whose header
// alone is longer than that start (a gzip extra field may hold 64 KB) is
// probed from the whole file.
TEST_F(BlockStoreTest, VersionProbeReadsPastALongGzipHeader) {
    PopulateTables();
    gSaveVersion = 9;
    ASSERT_TRUE(WriteBlockFileDefault(Path("g.sav").c_str(), kGameFileList));
    std::vector<char> bytes;
    {
        std::ifstream in(dir_.File("g.sav"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The code below copies the ten-byte gzip header and continues from offset 10, so the file
    // must be longer than that.
    ASSERT_GT(bytes.size(), 10u);
    // FEXTRA: its length and 65535 bytes of its own after the fixed header.
    std::vector<char> padded(bytes.begin(), bytes.begin() + 10);
    // Byte 3 holds the gzip flags, and bit value 4 announces an extra field. Its length follows as
    // two bytes, low byte first; 0xff 0xff is 65535. The compressed data is thereby pushed back by
    // 65537 bytes and is itself unchanged.
    padded[3] = char(padded[3] | 4);
    padded.push_back(char(0xff));
    padded.push_back(char(0xff));
    padded.insert(padded.end(), 65535, 'x');
    padded.insert(padded.end(), bytes.begin() + 10, bytes.end());
    {
        // The inner block closes the stream, so the file is complete on disk before the probe
        // opens it.
        std::ofstream out(dir_.File("long.sav"), std::ios::binary);
        out.write(padded.data(), std::streamsize(padded.size()));
    }
    gSaveVersion = 5;
    int32_t probed = -5;
    EXPECT_FALSE(ProbeSaveVersion(Path("long.sav").c_str(), &probed));
    EXPECT_EQ(9, probed);
    EXPECT_EQ(5u, gSaveVersion);
}

TEST_F(BlockStoreTest, AFailedWriteLeavesTheOldFile) {
    PopulateTables();
    gSaveVersion = 8;
    ASSERT_TRUE(WriteBlockFileDefault(Path("keep.sav").c_str(), kGameFileList));
    const std::vector<uint8_t> old = ReadRawFile(dir_.File("keep.sav"));

    BlockEntry_s registry[kBlockCount];
    // Works on a copy, so the real block table stays intact for the other tests.
    std::memcpy(registry, gBlockTable, sizeof registry);
    void* nothing = nullptr;
    registry[13] = {&nothing, 0, gBlockTable[13].size, gBlockTable[13].stride, 1}; // pointer to a null table
    // The write fails at block 13, partway through the list, yet the old file must keep its exact
    // bytes.
    EXPECT_FALSE(WriteBlockFile(Path("keep.sav").c_str(), kGameFileList, registry));
    EXPECT_EQ(old, ReadRawFile(dir_.File("keep.sav")));
    EXPECT_FALSE(WriteBlockFileDefault(Path("no/such/folder/x.sav").c_str(), kGameFileList));
    // The list asks for a block the table does not have, which also has to fail before the old
    // file is replaced.
    EXPECT_FALSE(WriteBlockFileDefault(Path("keep.sav").c_str(), IdList({31}).data()));
    EXPECT_EQ(old, ReadRawFile(dir_.File("keep.sav")));
    // A failed write must not leave a partial or temporary file behind either.
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
        EXPECT_TRUE(e.path().filename() == "keep.sav" || e.path().filename() == "dat") << e.path();

    // The same row on reading: the block is skipped, the rest is read.
    ClearAllTables();
    EXPECT_TRUE(ReadBlockFile(Path("keep.sav").c_str(), kGameFileList, registry));
    EXPECT_EQ(0, gLeaders[1].name[0]);
    EXPECT_STREQ("Unit 3", gUnits[3].name);

    // A registry copy may point a row at a scratch table (of another record size).
    std::vector<uint8_t> scratch(gBlockTable[13].size);
    // The row's stride of 180 sets where records land in the scratch table: leader 1 starts at
    // byte 180. The eight bytes compared include the terminating zero.
    registry[13] = {scratch.data(), 0, uint32_t(scratch.size()), 180, 0};
    EXPECT_TRUE(ReadBlockFile(Path("keep.sav").c_str(), IdList({0, 13}).data(), registry));
    EXPECT_EQ(0, std::memcmp(scratch.data() + 180, "Leader1", 8));
    EXPECT_EQ(0, gLeaders[1].name[0]);
}

TEST_F(BlockStoreTest, GenericDataFilesAreWrittenUnderVersionThreeAndChecked) {
    PopulateTables();
    gSaveVersion = 8; // a game in memory
    // Saving generic data is allowed only while this is set; the end of the test shows the
    // refusal. Each of the four flags below stands for one file, and each file written shows one
    // message.
    gEditorGenericOpen = true;
    gGenericDataChanged = {true, true, true, true};
    EXPECT_TRUE(SaveGenericData());
    // The files are written under version 3, but the version of the game in memory has to be back
    // afterwards.
    EXPECT_EQ(8u, gSaveVersion);
    ASSERT_EQ(4u, gStoreMessages.size());
    EXPECT_NE(std::u16string::npos, gStoreMessages[0].find(u"saving to path: ~ "));
    EXPECT_NE(std::u16string::npos, gStoreMessages[0].find(u"tvdevice.dat"));
    EXPECT_TRUE(CheckGenericDataFiles());

    ClearAllTables();
    // The scenario's HQ names leader 3; the generic file's link does not count.
    gUnits[40].type = 1;
    gUnits[40].hq = 3;
    gUnits[40].leader = 3;
    gSaveVersion = 8;
    EXPECT_TRUE(LoadGenericData());
    EXPECT_EQ(8u, gSaveVersion);
    // The leader's link is worked out from the units in memory after the load: unit 40 names
    // leader 3, so leader 3 points to unit 40.
    EXPECT_EQ(40, gLeaders[3].unit);
    EXPECT_EQ(0, gLeaders[3].dismissDelay);
    EXPECT_EQ(1944, gGroundElems[1].last);
    // The record was saved with a last year but no month, and the load fills in December.
    EXPECT_EQ(12, gGroundElems[1].lastMonth);
    EXPECT_STREQ("Gun 7", gDevices[7].name);
    EXPECT_STREQ("Fighter A", gAircraft[1].name);
    EXPECT_STREQ("Leader3", gLeaders[3].name);
    EXPECT_STREQ("Division", gObTypes[1].suffix);

    // Only changed files are written; a data set without units is saved
    // too, and nothing is written while the generic data is not open.
    gGenericDataChanged = {};
    gStoreMessages.clear();
    EXPECT_TRUE(SaveGenericData());
    EXPECT_TRUE(gStoreMessages.empty());
    gUnitCount = 0;
    gGenericDataChanged = {false, false, true, false};
    EXPECT_TRUE(SaveGenericData());
    EXPECT_EQ(1u, gStoreMessages.size());
    gEditorGenericOpen = false;
    gStoreMessages.clear();
    EXPECT_FALSE(SaveGenericData());
    EXPECT_TRUE(gStoreMessages.empty());

    // A file of the old device size alone passes when another is current;
    // all three of old sizes or one missing do not.
    std::vector<uint8_t> oldDevices(1024 * 280, 0);
    // Id 4 is block 5 under version 3. In the same way ids 8 and 5 below are blocks 9 and 6.
    ASSERT_TRUE(
        GzipToFile(dir_.File("dat/tvdevice.dat"), PayloadBuilder_c().Chunk(4, oldDevices, 280).Bytes()));
    EXPECT_TRUE(CheckGenericDataFiles());
    std::vector<uint8_t> oldOb(512 * 324, 0), oldAc(512 * 252, 0);
    ASSERT_TRUE(GzipToFile(dir_.File("dat/tvob.dat"), PayloadBuilder_c().Chunk(8, oldOb, 324).Bytes()));
    ASSERT_TRUE(GzipToFile(dir_.File("dat/tvac.dat"), PayloadBuilder_c().Chunk(5, oldAc, 252).Bytes()));
    EXPECT_FALSE(CheckGenericDataFiles());
    std::filesystem::remove(dir_.File("dat/tvac.dat"));
    EXPECT_FALSE(CheckGenericDataFiles());
}

TEST_F(BlockStoreTest, ScriptRecordsMapAndLegacySets) {
    PopulateTables();
    gSaveVersion = 10;
    gGameState.turn = 3;
    // On turn 3 the save is refused and no file appears; on turn 2 it goes through.
    EXPECT_FALSE(SaveScriptRecords());
    EXPECT_FALSE(std::filesystem::exists(dir_.File("dat/scriptRec.dat")));
    gGameState.turn = 2;
    EXPECT_TRUE(SaveScriptRecords());
    EXPECT_EQ(10u, gSaveVersion);
    const auto chunks = Chunks(GunzipFile(dir_.File("dat/scriptRec.dat")));
    ASSERT_EQ(1u + 3u, chunks.size()); // the record block and the streams
    // The file is written under version 8 although the game is at 10, and the 10 is restored
    // afterwards.
    EXPECT_EQ(27 + 8, chunks[0].header.id);
    gScriptRecs[0].action = 0;
    EXPECT_TRUE(LoadScriptRecords());
    EXPECT_EQ(4, gScriptRecs[0].action);

    // The developer files are written and read under their own version.
    gStoreMessages.clear();
    EXPECT_TRUE(SaveMapAndData());
    ASSERT_EQ(1u, gStoreMessages.size()); // only tvac.dat reports its path
    EXPECT_NE(std::u16string::npos, gStoreMessages[0].find(u"tvac.dat"));
    const uint64_t tables = FingerprintTables();
    std::memset(gHexes, 0, sizeof gHexes);
    std::memset(gUnits, 0, sizeof gUnits);
    // A live version unlike that of the files shows that the load uses their version and then puts
    // this one back.
    gSaveVersion = 3;
    // Frees the grid so that the width checked after the load proves that the load set the map up
    // again.
    EngGridFree(gMapGeometry, true, false);
    EXPECT_TRUE(LoadMapAndData());
    EXPECT_EQ(3u, gSaveVersion);
    EXPECT_EQ(kWorkGridColumns, gMapGeometry.width); // the map is set up
    // The fingerprint was taken at version 10, so the version is set back before the two are
    // compared.
    gSaveVersion = 10;
    EXPECT_EQ(tables, FingerprintTables());

    // The legacy set under version 3; its result is that of "tvob.dat".
    gSaveVersion = 3;
    ASSERT_TRUE(WriteBlockFileDefault(Path("dat/tvhex.dat").c_str(), IdList({2, 4}).data()));
    ASSERT_TRUE(WriteBlockFileDefault(Path("dat/tvcity.dat").c_str(), IdList({3}).data()));
    gSaveVersion = 10;
    // With this file gone the load returns false, yet the map and the cities are still read.
    std::filesystem::remove(dir_.File("dat/tvob.dat"));
    std::memset(&gCities, 0, sizeof gCities);
    EngGridFree(gMapGeometry, true, false);
    EXPECT_FALSE(LoadLegacyDataSet());
    EXPECT_EQ(kWorkGridColumns, gMapGeometry.width);
    EXPECT_STREQ("Alpha", gCities.city[1].name);
    EXPECT_EQ(10u, gSaveVersion);
}

TEST_F(BlockStoreTest, OldUnitFileImport) {
    std::vector<uint8_t> file(kOldDataFileSize, 0);
    // Force records are ten bytes long and counted from 1, so force 3 is at 48260 + 20 = 48280.
    file[48260 + 10 * (3 - 1)] = 1; // force 3 is in use
    file[50450 + 3] = 6;            // Soviet
    // Coordinates are stored halved: 15 becomes 30, and 20 becomes 40.
    file[51450 + 3] = 15;           // x = 30
    file[51700 + 3] = 20;           // y = 40
    for (int i : {4, 9}) {
        file[size_t(21450 + i)] = 3;
        // Names are nine bytes each, counted from 1, so unit 4 has its name at 12686 and unit 9 at
        // 12731. The first name fills all nine bytes with no terminator, so the import has to end
        // it itself.
        std::memcpy(&file[size_t(12659 + 9 * (i - 1))], i == 4 ? "ABCDEFGHI" : "Rifles\0\0\0", 9);
    }
    file[21450 + 5] = 2; // another force, not in use
    ASSERT_TRUE(WriteRawFile(dir_.File("old.dat"), file));
    // A unit from before the import, which must be gone after it.
    gUnits[50].type = 3;
    ASSERT_TRUE(LoadOldDataDialog(Path("old.dat").c_str()));
    // Units are packed in file order: 4 and 9 become 1 and 2, and unit 5 is left out because its
    // force is not in use.
    EXPECT_STREQ("ABCDEFGHI", gUnits[1].name);
    EXPECT_STREQ("Rifles", gUnits[2].name);
    EXPECT_EQ(12, gUnits[1].nat);
    EXPECT_EQ(30, gUnits[2].x);
    EXPECT_EQ(40, gUnits[2].y);
    EXPECT_EQ(1, gUnits[2].type);
    EXPECT_EQ(0, gUnits[50].type);
    EXPECT_EQ(3, gUnitCount);
    // Both units take their force's position, and the later one heads the chain.
    EXPECT_EQ(2, gHexes[30 * kMapDim + 40].firstUnit);

    // Another size is refused and changes nothing.
    file.pop_back();
    ASSERT_TRUE(WriteRawFile(dir_.File("bad.dat"), file));
    EXPECT_FALSE(LoadOldDataDialog(Path("bad.dat").c_str()));
    EXPECT_STREQ("ABCDEFGHI", gUnits[1].name);
}

} // namespace
