// The counter picture of a unit: the image number by formation type and
// nation, the slot looked up in the image table and kept in the unit, and
// the Soviet partisan counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/image_table.h"
#include "engine/media/window_device.h"
#include "ground/move/counter_image.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/fake_device.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Checks the counter picture in two stages: a pure mapping from formation type and nation to an
// image number, then the per-unit lookup that turns this number into a loaded slot and keeps it in
// the unit's sym. The table here needs no world. Types outside 1 to 22 fall back to the number of
// type 4, so 0, 23 and -1 give 10028. The second nation group sits 275 higher for the same type:
// 10028 becomes 10303 and 10044 becomes 10319.
TEST(CounterImage, NumberByFormationTypeAndNation) {
    struct Case {
        int type, nation, number;
    } cases[] = {
        {1, 1, 10025},   {8, 1, 10032},   {9, 1, 10044},   {10, 4, 10045}, {11, 8, 10046},
        {12, 15, 10033}, {22, 21, 10043}, {0, 1, 10028},   {23, 1, 10028}, {-1, 18, 10028},
        {4, 12, 10303},  {9, 7, 10319},   {22, 22, 10318}, {4, 9, 10303},  {4, 0, 10028},
        {4, 23, 10028},  {4, 30, 10028},  {4, 17, 10303},  {4, 19, 10303}, {4, 20, 10303},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCounterImageNumber(c.type, c.nation), c.number) << c.type << " " << c.nation;
}

// The fake device has to be installed before gEngDx9.Create and may be removed only after Destroy,
// so SetUp and TearDown mirror each other.
class CounterImageTable : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    TempDir_c dir;
    FixtureWorld_c w;
    int infantry = 0, partisans = 0, squad = 0;

    void SetUp() override {
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        squad = w.AddElemType({.name = "Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        partisans = w.AddObType({.suffix = "Partisans", .type = 4, .obClass = 4, .toe = {{squad, 10}}});
        // This is a global that outlives the test, so it is zeroed on both sides; a value left
        // over from one test would change the partisan counter in the next.
        gSovietPartisanCounterImage = 0;
    }
    void TearDown() override {
        gSovietPartisanCounterImage = 0;
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
    }
    // Registers a 2 by 2 picture under the image number and returns its slot. The file name
    // carries the id, so two loads in one test do not overwrite each other's file.
    int Load(int id) {
        const std::string path = dir.File("c" + std::to_string(id) + ".bmp");
        EXPECT_TRUE(WriteTestBmp(path, 2, 2, std::vector<uint32_t>(4, 0xFF336699u)));
        return EngLoadImagePath(path.c_str(), id, 0xFFFF00FFu, 0, false);
    }
};

TEST_F(CounterImageTable, SlotIsLookedUpOnceAndKeptInTheUnit) {
    // Both units share a type 4 formation, so the nation alone decides between 10028 and 10303.
    const int german = w.AddUnit({.name = "12th", .nat = 1, .x = 20, .y = 20, .obType = infantry});
    const int soviet = w.AddUnit({.name = "33rd", .nat = 12, .x = 30, .y = 20, .obType = infantry});
    // Not loaded yet: no picture, and nothing cached, so a later load is found.
    EXPECT_EQ(GetUnitCounterImage(german), 0);
    EXPECT_EQ(UnitAt(german).sym, 0);
    const int axisSlot = Load(10028);
    const int sovietSlot = Load(10303);
    // A failed load must stop the test here: with a slot of 0 the comparisons below would also
    // hold for a unit that found no picture.
    ASSERT_GT(axisSlot, 0);
    ASSERT_GT(sovietSlot, 0);
    ASSERT_NE(axisSlot, sovietSlot);
    EXPECT_EQ(GetUnitCounterImage(german), axisSlot);
    EXPECT_EQ(UnitAt(german).sym, axisSlot);
    EXPECT_EQ(GetUnitCounterImage(soviet), sovietSlot);
    // A cached picture wins over the type and nation.
    UnitAt(soviet).sym = 7;
    EXPECT_EQ(GetUnitCounterImage(soviet), 7);
    EXPECT_EQ(GetUnitCounterImage(0), 0);
    EXPECT_EQ(GetUnitCounterImage(kMaxUnits), 0);
}

TEST_F(CounterImageTable, SovietPartisansTakeTheirOwnCounter) {
    const int sovietPartisans =
        w.AddUnit({.name = "Kovpak", .nat = 12, .x = 30, .y = 30, .obType = partisans});
    const int axisPartisans = w.AddUnit({.name = "Bands", .nat = 1, .x = 15, .y = 30, .obType = partisans});
    const int axisSlot = Load(10028);
    // No image is loaded for 41, so the answer can come only from this global. The Axis unit has
    // the same formation and still takes 10028 from the table, which shows that the nation counts
    // too.
    gSovietPartisanCounterImage = 41;
    EXPECT_EQ(GetUnitCounterImage(sovietPartisans), 41);
    EXPECT_EQ(UnitAt(sovietPartisans).sym, 41);
    EXPECT_EQ(GetUnitCounterImage(axisPartisans), axisSlot);
}

} // namespace
