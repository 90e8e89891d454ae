#include "shell/font_config.h"
#include "tools/sample/sample_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/weather_zone.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<uint8_t> AirTableBytes() {
    std::vector<uint8_t> bytes;
    auto add = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    add(gAirGroups, sizeof gAirGroups);
    add(gPlanes, sizeof gPlanes);
    add(gPilots, sizeof gPilots);
    return bytes;
}

// Each plane in use belongs to a group that counts it by its state; each
// ready plane has a pilot of its group; plane and pilot name each other; the
// planes of a group fit its size class, and so do its pilots.
void ExpectAirRecordsConsistent() {
    int states[16] = {};
    std::vector<std::array<int, 3>> counts(kMaxAirGroups, {0, 0, 0});
    std::vector<int> pilots(kMaxAirGroups, 0);
    for (int r = 1; r < kMaxPlanes; ++r) {
        const Plane_s& p = gPlanes[r];
        ASSERT_GT(p.acType, 0) << "plane " << r;
        ASSERT_GT(p.group, 0) << "plane " << r;
        ASSERT_LT(p.group, kMaxAirGroups) << "plane " << r;
        ASSERT_EQ(p.acType, gAirGroups[p.group].airType) << "plane " << r;
        ++states[p.state & 15];
        const int k = p.state == kPlaneStateReady ? 0 : p.state == kPlaneStateDamaged ? 1 : 2;
        ++counts[size_t(p.group)][size_t(k)];
        if (p.state == kPlaneStateReady) {
            ASSERT_GT(p.pilot, 0) << "plane " << r;
            ASSERT_EQ(r, gPilots[p.pilot].plane) << "plane " << r;
            ASSERT_EQ(p.group, gPilots[p.pilot].group) << "plane " << r;
        } else {
            ASSERT_EQ(kPlaneNoPilot, p.pilot) << "plane " << r;
        }
    }
    EXPECT_EQ(kMaxPlanes - 1,
              states[kPlaneStateReady] + states[kPlaneStateDamaged] + states[kPlaneStateReserve]);
    EXPECT_GT(states[kPlaneStateDamaged], 1000);
    EXPECT_GT(states[kPlaneStateReserve], 500);
    for (int id = 1; id < kMaxPilots; ++id) {
        const Pilot_s& p = gPilots[id];
        ASSERT_EQ(kPilotStatusActive, p.status) << "pilot " << id;
        ASSERT_TRUE(p.plane == 0 || gPlanes[p.plane].pilot == id) << "pilot " << id;
        ++pilots[size_t(p.group)];
    }
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        const std::array<int, 3>& c = counts[size_t(g)];
        ASSERT_EQ(c[0], a.ready) << "group " << g;
        ASSERT_EQ(c[1], a.damaged) << "group " << g;
        ASSERT_EQ(c[2], a.reserve) << "group " << g;
        ASSERT_EQ(c[0] + c[1] + c[2], a.total) << "group " << g;
        ASSERT_EQ(pilots[size_t(g)], a.pilotNum) << "group " << g;
        ASSERT_LE(a.total, GetAirGroupMaxPlanes(g)) << "group " << g << " class " << int(a.type);
        ASSERT_GT(a.base, 0) << "group " << g;
        ASSERT_EQ(kHqAirBase, gUnits[a.base].hq) << "group " << g;
    }
}

std::u16string Wide(const std::string& s) {
    return EngUtf8ToUtf16(s);
}

// The chunks of a block file's decompressed payload, by stored id.
std::map<int, std::vector<uint8_t>> Chunks(const std::string& path) {
    BlockPayload_s payload;
    std::string error;
    EXPECT_TRUE(ReadBlockFilePayload(Wide(path).c_str(), payload, &error)) << error;
    std::vector<BlockChunk_s> chunks;
    EXPECT_TRUE(ScanBlockPayload(payload.Span(), chunks, &error)) << error;
    std::map<int, std::vector<uint8_t>> out;
    for (const BlockChunk_s& c : chunks) {
        const uint8_t* p = payload.data.get() + c.dataOffset;
        EXPECT_EQ(0u, out.count(c.header.id)) << "chunk " << c.header.id << " twice";
        out[c.header.id] = std::vector<uint8_t>(p, p + c.header.size);
    }
    return out;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(SysReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Reads a game file into the tables, writes it again and compares the two
// payloads chunk by chunk: only block 4 (the view, stored as 4 + 8) may differ.
void ExpectResaveIdentical(const std::string& path, const std::string& again) {
    ASSERT_TRUE(LoadBlocks(Wide(path).c_str(), kGameFileList)) << gBlockFileError;
    ASSERT_TRUE(WriteBlockFileDefault(Wide(again).c_str(), kGameFileList));
    const auto first = Chunks(path);
    const auto second = Chunks(again);
    ASSERT_EQ(30u, first.size());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [id, bytes] : first) {
        if (id == 4 + 8) continue;
        ASSERT_TRUE(second.count(id)) << id;
        EXPECT_TRUE(bytes == second.at(id)) << "chunk " << id << " changed";
    }
}

struct Census_s {
    int units[3] = {};
    int combat[3] = {};
    int hqByLevel[3][7] = {};
    int offMap = 0;
    int delayed = 0;
};

// Checks what every scenario made here must hold and counts what it has.
Census_s CheckScenarioInvariants() {
    Census_s c;
    const int x0 = gGameState.playMinX, y0 = gGameState.playMinY;
    const int x1 = gGameState.playMaxX, y1 = gGameState.playMaxY;
    // Every unit on the map is in exactly one chain: that of its hex.
    std::map<int, int> chained;
    std::map<std::pair<int, int>, int> perHexSide;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            for (int u : FixtureHexChain(x, y)) {
                EXPECT_EQ(x, gUnits[u].x);
                EXPECT_EQ(y, gUnits[u].y);
                ++chained[u];
                ++perHexSide[{x * kMapDim + y, gUnits[u].player}];
            }
    for (const auto& [key, n] : perHexSide)
        EXPECT_LE(n, 3) << "hex " << key.first;
    EXPECT_GT(gUnitCount, 1);
    for (int u = 1; u < gUnitCount; ++u) {
        const Unit_s& unit = gUnits[u];
        EXPECT_NE(0, unit.type) << u; // no gaps
        const ObType_s& ob = ObTypeAt(unit.type);
        EXPECT_NE(0, ob.type) << u;
        const int side = unit.player;
        EXPECT_TRUE(side == 1 || side == 2) << u;
        if (side < 1 || side > 2) continue;
        ++c.units[side];
        if (ob.obClass == 1) ++c.combat[side];
        if (unit.hq >= 1 && unit.hq <= 6) ++c.hqByLevel[side][unit.hq];
        if (unit.x > 0) {
            EXPECT_EQ(1, chained[u]) << "unit " << u;
            EXPECT_TRUE(unit.x >= x0 && unit.x < x1 && unit.y >= y0 && unit.y < y1) << u;
            EXPECT_NE(kTerrainWater, gHexes[unit.x * kMapDim + unit.y].terrain) << u;
        } else if (unit.delay > 0) {
            ++c.delayed;
            EXPECT_EQ(0, chained.count(u)) << u;
        } else {
            ++c.offMap;
            EXPECT_GT(unit.hhq, 0) << "off-map unit " << u << " stands nowhere";
        }
        // Elements match the formation type slot by slot; the dumps of an HQ
        // count tons of stock, not elements.
        for (int i = 0; i < kUnitSquadSlots; ++i) {
            if (unit.sqd[i].u == 0) continue;
            EXPECT_EQ(ob.sqd[i], unit.sqd[i].u) << u;
            const int code = gGroundElems[unit.sqd[i].u].type;
            if (code == 97 || code == 98)
                EXPECT_GT(unit.sqd[i].num, 0) << u;
            else
                EXPECT_LE(unit.sqd[i].num, ob.sqdNum[i]) << u;
        }
        // The superior chain ends at the side's high command.
        if (unit.hq != 1) {
            int h = unit.hhq, steps = 0, last = u;
            while (IsUnitId(h) && steps++ < 10) {
                EXPECT_LT(gUnits[h].hq, unit.hq == 0 ? 99 : unit.hq) << "unit " << u << " under " << h;
                EXPECT_EQ(side, gUnits[h].player) << u;
                last = h;
                h = gUnits[h].hhq;
            }
            EXPECT_EQ(1, gUnits[last].hq) << "unit " << u << " ends at " << last;
        }
        if (unit.leader) {
            EXPECT_EQ(u, gLeaders[unit.leader].unit) << u;
            EXPECT_GT(unit.hq, 0) << u;
        }
    }
    // Air groups: based at air bases of their side, or still to arrive
    // without planes; planes and pilots agree, every ready plane has one.
    std::map<int, int> planesOf;
    for (int p = 1; p < kMaxPlanes; ++p) {
        if (gPlanes[p].acType == 0) continue;
        const int g = gPlanes[p].group;
        ++planesOf[g];
        EXPECT_EQ(gAirGroups[g].airType, gPlanes[p].acType) << p;
        if (gPlanes[p].state == kPlaneStateReady) {
            EXPECT_TRUE(IsPilotId(gPlanes[p].pilot)) << p;
        }
        if (!IsPilotId(gPlanes[p].pilot)) continue;
        EXPECT_EQ(p, gPilots[gPlanes[p].pilot].plane) << p;
    }
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player == 0) continue;
        if (a.delay >= 3) {
            EXPECT_EQ(planesOf[g], 0) << "group " << g << " draws its planes on the way";
            continue;
        }
        if (a.base == 0) {
            // The national reserve, or on the way there: no base, its planes with it.
            EXPECT_TRUE(a.delay == 1 || a.delay == 2) << "group " << g;
            EXPECT_EQ(a.total, planesOf[g]) << g;
            continue;
        }
        EXPECT_EQ(5, gUnits[a.base].hq) << "group " << g;
        EXPECT_EQ(a.player, gUnits[a.base].player) << g;
        EXPECT_EQ(a.total, planesOf[g]) << g;
    }
    // Locations: inside the play area, in the hex cache, each with a factory;
    // slots left free between the numbered ones stay empty.
    for (int i = 1; i < gCities.count; ++i) {
        const City_s& city = gCities.city[i];
        if (city.x == 0) {
            EXPECT_EQ(0, city.factory[0]) << i;
            continue;
        }
        EXPECT_TRUE(city.x >= x0 && city.x < x1 && city.y >= y0 && city.y < y1) << i;
        EXPECT_EQ(i, gHexes[city.x * kMapDim + city.y].city) << i;
        EXPECT_EQ(city.player, gHexControl[city.x * kMapDim + city.y].owner) << i;
        EXPECT_NE(0, city.factory[0]) << i;
    }
    // The names the rules look up.
    auto named = [](const char* name, int hq) {
        for (int u = 1; u < gUnitCount; ++u)
            if (std::strcmp(gUnits[u].name, name) == 0) return gUnits[u].hq == hq;
        return false;
    };
    EXPECT_TRUE(named("O.K.H.", 1));
    EXPECT_TRUE(named("STAVKA", 1));
    EXPECT_TRUE(named("VVS Reserve", 5));
    // The border front is still the Western Military District on 22 June.
    EXPECT_TRUE(named("Western Front", 2) || named("Western", 2));
    EXPECT_TRUE(named("Army Group Center", 2));
    EXPECT_TRUE(named("9th Army", 3));
    EXPECT_TRUE(named("Luftflotte 2", 2));
    EXPECT_EQ(1941, gGameState.year);
    EXPECT_EQ(1, gGameState.playerSide);
    EXPECT_EQ(0, gGameState.turn);
    return c;
}

TEST(SampleData, SampleScenarioHoldsAFrontOfBothSides) {
    FixtureWorld_c w;
    BuildSampleScenario(w, kDefaultSampleSeed);
    const Census_s c = CheckScenarioInvariants();
    for (int side = 1; side <= 2; ++side) {
        EXPECT_GE(c.combat[side], 24) << side; // dozens of divisions
        for (int level = 1; level <= 6; ++level)
            EXPECT_GE(c.hqByLevel[side][level], 1) << side << "/" << level;
    }
    EXPECT_GT(c.offMap, 10);
    const int area =
        (gGameState.playMaxX - gGameState.playMinX) * (gGameState.playMaxY - gGameState.playMinY);
    EXPECT_GE(area, 300);
    EXPECT_LE(area, 2000);
    std::set<int> zones;
    int rivers = 0, rails = 0;
    for (int x = gGameState.playMinX; x < gGameState.playMaxX; ++x)
        for (int y = gGameState.playMinY; y < gGameState.playMaxY; ++y) {
            zones.insert(GetWeatherZone(x, y));
            rivers += gHexes[x * kMapDim + y].majorRiver != 0;
            rails += gHexes[x * kMapDim + y].railAxis != 0;
        }
    EXPECT_GE(zones.size(), 3u);
    EXPECT_GT(rivers, 30);
    EXPECT_GT(rails, 60);
    EXPECT_GE(gCities.count - 1, 20);
    EXPECT_GT(w.AirGroupCount(), 20);
    EXPECT_GT(gElemPool[1][gUnits[1].sqd[0].u], 0);
}

// The winter scenario starts later on a smaller front: less play area and
// fewer units than the border battles, still a whole command tree of each side.
TEST(SampleData, WinterScenarioHoldsASmallerLaterFront) {
    struct Measure_s {
        int area, rows, units, onMap, date;
    };
    auto measure = [](const Census_s& c) {
        int onMap = 0;
        for (int u = 1; u < gUnitCount; ++u)
            onMap += gUnits[u].x > 0;
        return Measure_s{(gGameState.playMaxX - gGameState.playMinX) *
                             (gGameState.playMaxY - gGameState.playMinY),
                         gGameState.playMaxY - gGameState.playMinY, c.units[1] + c.units[2], onMap,
                         gGameState.year * 10000 + gGameState.month * 100 + gGameState.day};
    };
    FixtureWorld_c w;
    BuildSampleScenario(w, kDefaultSampleSeed);
    const Measure_s border = measure(CheckScenarioInvariants());
    BuildWinterScenario(w, kDefaultSampleSeed);
    const Census_s c = CheckScenarioInvariants();
    const Measure_s winter = measure(c);
    EXPECT_EQ(19410622, border.date);
    EXPECT_GT(winter.date, border.date);
    EXPECT_LT(winter.area, border.area);
    EXPECT_LE(winter.rows * 4, border.rows * 3) << "north-south extent";
    EXPECT_LT(winter.units, border.units);
    EXPECT_LT(winter.onMap, border.onMap);
    for (int side = 1; side <= 2; ++side) {
        EXPECT_GE(c.combat[side], 12) << side;
        for (int level = 1; level <= 6; ++level)
            EXPECT_GE(c.hqByLevel[side][level], 1) << side << "/" << level;
    }
}

TEST(SampleData, DataSetIsCompleteReproducibleAndResavesIdentically) {
    TempDir_c dir;
    const std::string a = dir.File("a"), b = dir.File("b"), c = dir.File("c");
    std::string error;
    ASSERT_TRUE(WriteSampleDataSet(a, 7, error)) << error;
    ASSERT_TRUE(WriteSampleDataSet(b, 7, error)) << error;
    ASSERT_TRUE(WriteSampleDataSet(c, 8, error)) << error;
    // The generator drops the lowest bit of what seeds it: seeds 6 and 7
    // must still differ.
    const std::string d = dir.File("d");
    ASSERT_TRUE(WriteSampleDataSet(d, 6, error)) << error;
    for (const char* sub : {"save", "scen", "art", "sound", "video", "3d"})
        EXPECT_TRUE(SysIsDirectory(a + "/dat/" + sub)) << sub;
    EXPECT_GT(SysFileSize(a + "/dat/tvfind.txt"), 0);
    {
        // The font configuration names every one of the ten slots.
        const std::vector<uint8_t> text = FileBytes(a + "/dat/OrvnFontConfig.txt");
        FontConfigEntry_s table[kFontSlots + 1] = {};
        ParseFontConfig(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), table);
        for (int slot = 1; slot <= kFontSlots; ++slot)
            EXPECT_TRUE(table[slot].present) << slot;
    }
    const std::string scn = std::string("/dat/scen/") + kSampleScenarioFile + ".scn";
    for (const char* f : {"/dat/tvdevice.dat", "/dat/tvob.dat", "/dat/tvac.dat", "/dat/tvleader.dat"}) {
        EXPECT_EQ(FileBytes(a + f), FileBytes(b + f)) << f;
        EXPECT_EQ(FileBytes(a + f), FileBytes(c + f)) << f << ": generic data do not follow the seed";
    }
    EXPECT_EQ(FileBytes(a + scn), FileBytes(b + scn));
    EXPECT_NE(FileBytes(a + scn), FileBytes(c + scn));
    EXPECT_NE(FileBytes(a + scn), FileBytes(d + scn));
    const std::string winter = std::string("/dat/scen/") + kWinterScenarioFile + ".scn";
    EXPECT_EQ(FileBytes(a + winter), FileBytes(b + winter));
    EXPECT_NE(FileBytes(a + scn), FileBytes(a + winter));

    // The generic files carry the type tables under version 3.
    const auto devices = Chunks(a + "/dat/tvdevice.dat");
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ(sizeof gDevices, devices.at(4).size());
    EXPECT_EQ(sizeof gGroundElems, devices.at(6).size());
    EXPECT_EQ(sizeof gLeaders, Chunks(a + "/dat/tvleader.dat").at(12).size());

    ExpectResaveIdentical(a + scn, dir.File("again.scn"));
    CheckScenarioInvariants();

    // Read back under version 3, the generic files give the generated tables.
    FixtureWorld_c w;
    BuildSampleScenario(w, 7);
    std::vector<Device_s> dev(gDevices, gDevices + kMaxDevices);
    std::vector<Leader_s> lead(gLeaders, gLeaders + kMaxLeaders);
    std::memset(gDevices, 0, sizeof gDevices);
    std::memset(gLeaders, 0, sizeof gLeaders);
    gSaveVersion = 3;
    static constexpr int32_t kDeviceList[] = {3, 5, 6, 7};
    static constexpr int32_t kLeaderList[] = {1, 13};
    ASSERT_TRUE(LoadBlocks(Wide(a + "/dat/tvdevice.dat").c_str(), kDeviceList));
    ASSERT_TRUE(LoadBlocks(Wide(a + "/dat/tvleader.dat").c_str(), kLeaderList));
    EXPECT_EQ(0, std::memcmp(dev.data(), gDevices, sizeof gDevices));
    EXPECT_EQ(0, std::memcmp(lead.data(), gLeaders, sizeof gLeaders));
}

TEST(SampleData, RefusesAFolderItCannotWrite) {
    TempDir_c dir;
    dir.Write("blocked", "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(WriteSampleDataSet(dir.File("blocked"), 1, error));
    EXPECT_FALSE(error.empty());
}

TEST(SampleData, BigScenarioFillsTheTablesAndResavesIdentically) {
    FixtureWorld_c w;
    BuildBigScenario(w, 5);
    const Census_s c = CheckScenarioInvariants();
    EXPECT_EQ(kMaxUnits - 4, gUnitCount); // every id but the four scratch records
    EXPECT_GT(c.units[1], 3900);
    EXPECT_GT(c.units[2], 3900);
    EXPECT_GT(c.offMap, 1500);
    EXPECT_GT(c.delayed, 500);
    for (int side = 1; side <= 2; ++side) {
        EXPECT_GE(c.hqByLevel[side][2], 4);
        EXPECT_GE(c.hqByLevel[side][3], 16);
        EXPECT_GE(c.hqByLevel[side][4], 80);
        EXPECT_GE(c.hqByLevel[side][5], 80);
    }
    // A Soviet group encircled far behind the Axis front: its units stand
    // more than 25 hexes from every Soviet unit outside the group, so the
    // isolated-unit surrender can act on them.
    std::vector<int> soviets;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type && u.player == 2 && u.x > 0 && u.delay <= 0 && ObTypeAt(u.type).obClass != 4)
            soviets.push_back(id);
    }
    int encircled = 0;
    for (int id : soviets) {
        int nearest = 999;
        for (int other : soviets) {
            const int d = HexDistance(gUnits[id].x, gUnits[id].y, gUnits[other].x, gUnits[other].y);
            if (d > 2) nearest = std::min(nearest, d);
        }
        encircled += nearest > 25;
    }
    EXPECT_EQ(3, encircled);
    // Every air group id and every plane and pilot record is taken.
    EXPECT_EQ(kMaxAirGroups - 1, w.AirGroupCount());
    EXPECT_EQ(kMaxPlanes - 1, w.PlaneCount());
    ExpectAirRecordsConsistent();
    EXPECT_GE(gCities.count - 1, 1900);
    EXPECT_EQ(1, gGameState.playMinX);
    EXPECT_EQ(184, gGameState.playMaxX);
    EXPECT_EQ(140, gGameState.playMaxY);
    // Every nation in the war has pools; Finland, out of it, has none left.
    for (int nat = 1; nat < kPoolNationCount; ++nat) {
        int64_t total = 0;
        for (int t = 0; t < kMaxGroundElems; ++t)
            total += gElemPool[nat][t];
        if (IsNationOutOfWar(nat))
            EXPECT_EQ(total, 0) << "nation " << nat;
        else
            EXPECT_GT(total, 0) << "nation " << nat;
    }
    EXPECT_TRUE(IsNationOutOfWar(kNationFinland));

    TempDir_c dir;
    const std::string first = dir.File("big.scn");
    ASSERT_TRUE(w.SaveScenario(first));
    ExpectResaveIdentical(first, dir.File("big2.scn"));
    // The same seed makes the same file.
    FixtureWorld_c again;
    BuildBigScenario(again, 5);
    ASSERT_TRUE(again.SaveScenario(dir.File("big3.scn")));
    EXPECT_TRUE(FileBytes(first) == FileBytes(dir.File("big3.scn")));

    // The records are those the rules leave between phases: the phase's
    // repair keeps every plane and the recount changes nothing.
    const std::vector<uint8_t> before = AirTableBytes();
    CheckPlaneRecords();
    AssignPilotsToPlanes(-1);
    RecountGroupPilots();
    EXPECT_TRUE(before == AirTableBytes());
}

} // namespace
