// The Locations tab's edits: the move to another hex with what it leaves
// behind, each field's prompt in range, at its limits and outside, and the
// units listed as attached.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/locations/location_edits.h"
#include "engine/text/utf.h"
#include "state/queries/hex_access.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kLoc = 7;

class LocationEdits : public ::testing::Test {
  protected:
    // The reference is bound to the global record itself, so it shows what the edits write and
    // stays usable after each clear.
    City_s& c = gCities.city[kLoc];
    // A location is linked both ways: the record holds its position and the hex holds the
    // location's number. Both sides are set here because a move has to update both.
    void SetUp() override {
        ClearScenarioData();
        std::strcpy(c.name, "Minsk");
        c.player = 1;
        c.nat = 1;
        c.x = 20;
        c.y = 30;
        HexAt(20, 30).city = kLoc;
    }
    void TearDown() override { ClearScenarioData(); }
};

// City and urban terrain turn to clear ground when the location leaves, while heavy urban and
// heavy woods remain as they were.
TEST_F(LocationEdits, MoveLeavesClearGroundOnlyWhereACityStood) {
    const struct {
        int terrain, left;
    } cases[] = {{kTerrainCity, kTerrainClear},
                 {kTerrainUrban, kTerrainClear},
                 {kTerrainHeavyUrban, kTerrainHeavyUrban},
                 {kTerrainHeavyWoods, kTerrainHeavyWoods}};
    for (const auto& t : cases) {
        SetUp();
        HexAt(20, 30).terrain = t.terrain;
        HexAt(40, 50).terrain = kTerrainCity;
        MoveLocation(kLoc, 40, 50);
        EXPECT_EQ(HexAt(20, 30).terrain, t.left) << t.terrain;
        EXPECT_EQ(HexAt(20, 30).city, 0);
        EXPECT_EQ(HexAt(40, 50).city, kLoc);
        EXPECT_EQ(HexAt(40, 50).terrain, kTerrainCity) << "the new hex keeps its terrain";
        EXPECT_EQ(c.x, 40);
        EXPECT_EQ(c.y, 50);
    }
}

// The position is stored as given, without clamping, while hex writes are skipped when it lies off
// the map. The old hex still loses its link.
TEST_F(LocationEdits, MoveOutsideTheMapStoresThePositionAndWritesNoHex) {
    HexAt(20, 30).terrain = kTerrainCity;
    MoveLocation(kLoc, 300, -4);
    EXPECT_EQ(c.x, 300);
    EXPECT_EQ(c.y, -4);
    EXPECT_EQ(HexAt(20, 30).city, 0);
    // Clamping 300 and -4 to the map would land on (299, 0), so this hex must stay without a
    // location.
    EXPECT_EQ(HexAt(299, 0).city, 0);
    // From off the map back on: nothing to clear, the new hex is named.
    MoveLocation(kLoc, 299, 299);
    EXPECT_EQ(HexAt(299, 299).city, kLoc);
    // A location outside the editor's slots is left alone.
    gCities.city[2000].x = 5;
    // The array does have a record at 2000, but the edit refuses the index, so neither that record
    // nor the target hex changes.
    MoveLocation(2000, 6, 6);
    EXPECT_EQ(gCities.city[2000].x, 5);
    EXPECT_EQ(HexAt(6, 6).city, 0);
}

// Each row pairs a setter with a reader of the field it should change. The lambdas capture
// nothing, which lets them convert to plain function pointers; they can still use kLoc because it
// is a constant.
TEST_F(LocationEdits, FieldPromptsAtTheirLimits) {
    const struct {
        const char* what;
        bool (*set)(int value);
        int value;
        bool stored;
        int (*read)();
    } cases[] = {
        {"player 7", [](int v) { return SetLocationPlayer(kLoc, v); }, 7, true,
         [] { return int(gCities.city[kLoc].player); }},
        {"player -32768", [](int v) { return SetLocationPlayer(kLoc, v); }, -32768, true,
         [] { return int(gCities.city[kLoc].player); }},
        {"player 32768", [](int v) { return SetLocationPlayer(kLoc, v); }, 32768, false,
         [] { return int(gCities.city[kLoc].player); }},
        {"population", [](int v) { return SetLocationPopulation(kLoc, v); }, 2'000'000, true,
         [] { return gCities.city[kLoc].pop; }},
        {"supplies", [](int v) { return SetLocationStore(kLoc, kStoreSupplies, v); }, 12345, true,
         [] { return gCities.city[kLoc].supplyStore; }},
        {"fuel", [](int v) { return SetLocationStore(kLoc, kStoreFuel, v); }, 77, true,
         [] { return gCities.city[kLoc].fuelStore; }},
        {"oil", [](int v) { return SetLocationStore(kLoc, kStoreOil, v); }, -3, true,
         [] { return gCities.city[kLoc].oilStore; }},
        {"resources", [](int v) { return SetLocationStore(kLoc, kStoreResources, v); }, 9, true,
         [] { return gCities.city[kLoc].resourceStore; }},
        {"damage 0", [](int v) { return SetFactoryDamage(kLoc, 3, v); }, 0, true,
         [] { return int(gCities.city[kLoc].damage[3]); }},
        {"damage 100", [](int v) { return SetFactoryDamage(kLoc, 3, v); }, 100, true,
         [] { return int(gCities.city[kLoc].damage[3]); }},
        {"damage 101", [](int v) { return SetFactoryDamage(kLoc, 3, v); }, 101, false,
         [] { return int(gCities.city[kLoc].damage[3]); }},
        {"damage -1", [](int v) { return SetFactoryDamage(kLoc, 3, v); }, -1, false,
         [] { return int(gCities.city[kLoc].damage[3]); }},
        {"damage slot 20", [](int v) { return SetFactoryDamage(kLoc, 20, v); }, 5, false,
         [] { return int(gCities.city[kLoc].damage[19]); }},
        {"capacity 255", [](int v) { return SetFactorySize(kLoc, 19, v); }, 255, true,
         [] { return int(gCities.city[kLoc].fNum[19]); }},
        {"capacity 256", [](int v) { return SetFactorySize(kLoc, 19, v); }, 256, false,
         [] { return int(gCities.city[kLoc].fNum[19]); }},
        {"capacity -1", [](int v) { return SetFactorySize(kLoc, 0, v); }, -1, false,
         [] { return int(gCities.city[kLoc].fNum[0]); }},
        {"location 2000", [](int v) { return SetLocationStore(2000, kStoreFuel, v); }, 4, false,
         [] { return gCities.city[2000].fuelStore; }},
    };
    for (const auto& t : cases) {
        SetUp();
        // Nonzero starting values make a refused write visible: damage 101 must leave 40, and
        // capacity 256 must leave 6. The row for damage slot 20 reads slot 19, the last one, to
        // show that nothing spilled into it.
        gCities.city[kLoc].damage[3] = 40;
        gCities.city[kLoc].fNum[19] = gCities.city[kLoc].fNum[0] = 6;
        // This has to be read after the fields are seeded and before the setter runs, since
        // refused rows are compared with it. For player 32768, which doesn't fit 16 bits, it is
        // the 1 from SetUp.
        const int before = t.read();
        EXPECT_EQ(t.set(t.value), t.stored) << t.what;
        EXPECT_EQ(t.read(), t.stored ? t.value : before) << t.what;
    }
}

// Only some numbers have a side name. The prompt accepts any 16-bit player, so values such as 7 or
// -1 need the fallback to digits.
TEST_F(LocationEdits, PlayerShowsTheSideNameOrItsNumber) {
    EXPECT_EQ(EngUtf16ToUtf8(LocationPlayerText(1)), "Axis");
    EXPECT_EQ(EngUtf16ToUtf8(LocationPlayerText(3)), "Neutral");
    EXPECT_EQ(EngUtf16ToUtf8(LocationPlayerText(7)), "7");
    EXPECT_EQ(EngUtf16ToUtf8(LocationPlayerText(-1)), "-1");
}

// Unit 3 meets every condition, and each unlisted row breaks one: 4 is on the map, 5 has no type,
// 6 belongs to another player, 8 refers to location 8, and 9 holds the bare location number
// without the kUnitRefLocation offset. Unit 11 shows that a negative x counts as off the map.
TEST_F(LocationEdits, AttachedUnitsAreTheOwnersOffMapUnitsOfTheLocation) {
    const struct {
        int id, hhq, x, type, player;
        bool listed;
    } units[] = {
        {3, kUnitRefLocation + kLoc, 0, 5, 1, true},   {4, kUnitRefLocation + kLoc, 12, 5, 1, false},
        {5, kUnitRefLocation + kLoc, 0, 0, 1, false},  {6, kUnitRefLocation + kLoc, 0, 5, 2, false},
        {8, kUnitRefLocation + 8, 0, 5, 1, false},     {9, kLoc, 0, 5, 1, false},
        {11, kUnitRefLocation + kLoc, -3, 5, 1, true},
    };
    std::vector<int> expected;
    for (const auto& u : units) {
        gUnits[u.id].hhq = u.hhq;
        gUnits[u.id].x = u.x;
        gUnits[u.id].type = int16_t(u.type);
        gUnits[u.id].player = int16_t(u.player);
        // The rows are in rising id order, so the comparison below also fixes the order of the
        // returned list.
        if (u.listed) expected.push_back(u.id);
    }
    EXPECT_EQ(ListLocationAttachedUnits(kLoc), expected);
    EXPECT_TRUE(ListLocationAttachedUnits(2000).empty());
}

} // namespace
