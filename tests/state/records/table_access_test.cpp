// Bounded accessors: an id outside its table reads as none and a write to it
// is dropped; record 0 stays zero.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

bool IsZero(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

// Checks one accessor over its table: the bounds, reading as none, dropped
// writes, and that a bad id never touches a real record.
template <class T, size_t N>
void CheckAccessor(const char* what, T& (*at)(int), bool (*valid)(int), T (&table)[N]) {
    SCOPED_TRACE(what);
    std::memset(static_cast<void*>(table), 0, sizeof table);

    EXPECT_EQ(&at(1), &table[1]);
    EXPECT_EQ(&at(int(N) - 1), &table[N - 1]);
    EXPECT_TRUE(valid(1));
    EXPECT_TRUE(valid(int(N) - 1));

    for (int id : {0, -1, int(N), int(N) + 1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(valid(id));
        T& none = at(id);
        EXPECT_TRUE(IsZero(&none, sizeof none));
        std::memset(static_cast<void*>(&none), 0x5A, sizeof none); // a write to "none"
        EXPECT_TRUE(IsZero(&at(id), sizeof(T))) << "a write to none was kept";
        for (const T& rec : table)
            ASSERT_TRUE(IsZero(&rec, sizeof rec)) << "a bad id reached the table";
    }
}

TEST(TableAccess, EveryTableIsBounded) {
    CheckAccessor("units", UnitAt, IsUnitId, gUnits);
    CheckAccessor("locations", CityAt, IsCityId, gCities.city);
    CheckAccessor("leaders", LeaderAt, IsLeaderId, gLeaders);
    CheckAccessor("air groups", AirGroupAt, IsAirGroupId, gAirGroups);
    CheckAccessor("planes", PlaneAt, IsPlaneId, gPlanes);
    CheckAccessor("pilots", PilotAt, IsPilotId, gPilots);
    CheckAccessor("element types", GroundElemAt, IsGroundElemId, gGroundElems);
    CheckAccessor("formation types", ObTypeAt, IsObTypeId, gObTypes);
    CheckAccessor("devices", DeviceAt, IsDeviceId, gDevices);
    CheckAccessor("aircraft types", AircraftAt, IsAircraftId, gAircraft);
}

TEST(TableAccess, ValidIdReachesItsRecord) {
    std::memset(gUnits, 0, sizeof gUnits);
    UnitAt(8191).x = 17;
    EXPECT_EQ(gUnits[8191].x, 17);
    EXPECT_EQ(UnitAt(8191).x, 17);
    gUnits[8191].x = 0;
}

TEST(TableAccess, PoolsAreBoundedByNationAndType) {
    std::memset(gElemPool, 0, sizeof gElemPool);
    std::memset(gAircraftTransitPool, 0, sizeof gAircraftTransitPool);
    ElemPoolAt(gElemPool, 29, 4095) = 5;
    EXPECT_EQ(gElemPool[29][4095], 5);
    AircraftPoolAt(gAircraftTransitPool, 0, 0) = 3;
    EXPECT_EQ(gAircraftTransitPool[0][0], 3);

    struct Bad_s {
        int nation, type;
    };
    for (auto [nation, type] : {Bad_s{30, 0}, Bad_s{-1, 1}, Bad_s{0, -1}, Bad_s{12, 4096}, Bad_s{38, 1}}) {
        SCOPED_TRACE(testing::Message() << nation << "," << type);
        ElemPoolAt(gElemPool, nation, type) = 99;
        EXPECT_EQ(ElemPoolAt(gElemPool, nation, type), 0);
        EXPECT_FALSE(IsPoolNation(nation) && type >= 0 && type < kMaxGroundElems);
    }
    AircraftPoolAt(gAircraftTransitPool, 1, 1024) = 99;
    EXPECT_EQ(AircraftPoolAt(gAircraftTransitPool, 1, 1024), 0);
    // Only the two entries written above changed.
    EXPECT_EQ(gElemPool[29][4095] + gElemPool[0][0] + gElemPool[12][4095], 5);
    EXPECT_EQ(gAircraftTransitPool[1][1023] + gAircraftTransitPool[2][0], 0);
    gElemPool[29][4095] = 0;
    gAircraftTransitPool[0][0] = 0;
}

TEST(TableAccess, UnitReferenceToLocation) {
    EXPECT_EQ(UnitRefLocation(8192 + 3), 3);
    EXPECT_EQ(UnitRefLocation(8192 + 4999), 4999);
    EXPECT_EQ(UnitRefLocation(8191), 0); // a unit, not a location
    EXPECT_EQ(UnitRefLocation(8192), 0); // location 0 is none
    EXPECT_EQ(UnitRefLocation(8192 + 5000), 0);
    EXPECT_EQ(UnitRefLocation(-5), 0);
    EXPECT_EQ(UnitRefLocation(INT_MAX), 0);
}

TEST(NameTables, NationsAndSidesAreBounded) {
    EXPECT_STREQ(NationName(12), "Soviet Union");
    EXPECT_STREQ(NationCode(12), "SU");
    EXPECT_EQ(NationSide(12), 2);
    EXPECT_STREQ(NationName(38), "America");
    EXPECT_STREQ(NationCode(0), "-");
    EXPECT_EQ(NationSide(7), 2);  // Bulgaria
    EXPECT_EQ(NationSide(18), 1); // Yugoslavia
    for (int bad : {-1, 39, INT_MAX, INT_MIN}) {
        EXPECT_STREQ(NationName(bad), "");
        EXPECT_STREQ(NationCode(bad), "");
        EXPECT_EQ(NationSide(bad), 0);
        EXPECT_STREQ(SideName(bad), "");
        EXPECT_STREQ(TerrainName(bad), "");
    }
    EXPECT_STREQ(SideName(3), "Neutral");
    EXPECT_STREQ(SideName(4), "");
    EXPECT_STREQ(TerrainName(10), "Heavy Urban");
    EXPECT_STREQ(TerrainName(11), "");
    // Every nation with a side of its own has one of the two playing sides.
    for (int n = 0; n < kNationNameCount; ++n)
        EXPECT_LE(NationSide(n), 2) << n;
}

// Cleared stretch by stretch: bytes set at a stretch's first and last
// byte, across a stretch boundary, in a short tail, and only inside the
// given size.
TEST(TableAccess, ClearWhereSetClearsEveryByteItIsGiven) {
    std::vector<uint8_t> bytes(3 * 4096 + 100 + 8, 0);
    const size_t size = bytes.size() - 8;
    for (size_t at : {size_t(0), size_t(4095), size_t(4096), size_t(2 * 4096 + 17), size - 1})
        bytes[at] = 0xA5;
    for (size_t at = size; at < bytes.size(); ++at)
        bytes[at] = 7;
    ClearWhereSet(bytes.data(), size);
    for (size_t at = 0; at < size; ++at)
        ASSERT_EQ(bytes[at], 0) << at;
    for (size_t at = size; at < bytes.size(); ++at)
        EXPECT_EQ(bytes[at], 7) << at;
    ClearWhereSet(bytes.data(), 0); // nothing to clear
}

} // namespace
