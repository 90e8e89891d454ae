// The Device tab's edits: every combat value at its type's limits and past
// them, COPY with ids inside and outside the table, and INSERT with the
// weapon slots that follow it.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/devices/device_edits.h"
#include "editor/editor_state.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "state/game/renumber_refs.h"

namespace {

// Target record for the edits and copies. It must differ from the copy sources 1, 3 and 2047, or a
// copy would be compared with itself.
constexpr int kDev = 9;

class DeviceEdits : public ::testing::Test {
  protected:
    // The tables are globals shared by the tests, so each one starts from a zeroed device table.
    void SetUp() override {
        ClearScenarioData();
        std::memset(gDevices, 0, sizeof gDevices);
    }
    void TearDown() override { ClearScenarioData(); }
};

TEST_F(DeviceEdits, ValuesKeepTheirTypesRange) {
    const struct {
        DeviceField_e field;
        int64_t low, high;
    } fields[] = {
        {kDeviceLoad, -32768, 32767},
        {kDeviceEffect, -32768, 32767},
        {kDeviceRange, 0, 65535},
        {kDeviceAccuracy, -32768, 32767},
        {kDeviceCeiling, INT32_MIN, INT32_MAX},
        {kDeviceRateOfFire, -32768, 32767},
        {kDeviceBlast, -32768, 32767},
        {kDeviceAntiAir, -32768, 32767},
        {kDeviceAntiSoft, -32768, 32767},
        {kDeviceAntiArmor, -32768, 32767},
        {kDevicePenetration, -32768, 32767},
        {kDeviceHeat, -32768, 32767},
        {kDeviceHvap, -32768, 32767},
    };
    // Ties the list to the enum by count: a new device field without a row here stops the build.
    static_assert(std::size(fields) == kDeviceFieldCount);
    for (const auto& f : fields) {
        // The order matters: 1 is stored last, and the refusal loop below expects to find that 1
        // still in place.
        for (int64_t v : {f.low, f.high, int64_t(1)}) {
            EXPECT_TRUE(SetDeviceField(kDev, f.field, v)) << f.field;
            EXPECT_EQ(DeviceFieldValue(kDev, f.field), v) << f.field;
        }
        // A value past the type, e.g. 70000 in a 16-bit field, changes nothing.
        for (int64_t v : {f.low - 1, f.high + 1, f.high + 70000}) {
            // The sums are 64-bit, so INT32_MIN - 1 does not overflow. For kDeviceRange the last
            // value is 65535 + 70000 = 135535, which a bare 16-bit cast would store as 4463
            // instead of leaving 1.
            EXPECT_FALSE(SetDeviceField(kDev, f.field, v)) << f.field << " " << v;
            EXPECT_EQ(DeviceFieldValue(kDev, f.field), 1) << f.field << " " << v;
        }
    }
    // Each value has its own field; nothing spills into a neighbour.
    std::memset(&gDevices[kDev], 0, sizeof(Device_s));
    SetDeviceField(kDev, kDevicePenetration, 123);
    // 40000 fits an unsigned 16-bit field but not a signed one. It must land in rg, while the
    // separate range member stays 0.
    SetDeviceField(kDev, kDeviceRange, 40000);
    EXPECT_EQ(gDevices[kDev].pen, 123);
    EXPECT_EQ(gDevices[kDev].rg, 40000);
    EXPECT_EQ(gDevices[kDev].range, 0);
    EXPECT_EQ(gDevices[kDev].heat, 0);
    // 5 is a valid load, so only the index can cause the refusal; kMaxDevices is one past the last
    // record.
    EXPECT_FALSE(SetDeviceField(kMaxDevices, kDeviceLoad, 5));
}

TEST_F(DeviceEdits, CopyTakesOnlyIdsInsideTheTable) {
    for (int i : {1, 3, 2047}) {
        std::snprintf(gDevices[i].name, sizeof gDevices[i].name, "Gun %d", i);
        gDevices[i].pen = int16_t(i);
        gDevices[i].ceiling = i * 1000;
    }
    std::strcpy(gDevices[kDev].name, "Old");
    // 0 and 2048 sit just outside the accepted ids 1 to 2047. The name "Old" shows that a refused
    // copy leaves the target alone.
    for (int bad : {0, -1, 2048, 99999}) {
        EXPECT_FALSE(CopyDeviceRecord(kDev, bad)) << bad;
        EXPECT_STREQ(gDevices[kDev].name, "Old");
    }
    // The target index is checked too, even when the source is good.
    EXPECT_FALSE(CopyDeviceRecord(kMaxDevices, 3));
    for (int good : {1, 3, 2047}) {
        EXPECT_TRUE(CopyDeviceRecord(kDev, good));
        EXPECT_EQ(std::memcmp(&gDevices[kDev], &gDevices[good], sizeof(Device_s)), 0) << good;
    }
}

TEST_F(DeviceEdits, InsertMovesTheTableAndEveryWeaponSlotUp) {
    for (int i = 1; i < 10; ++i)
        std::snprintf(gDevices[i].name, sizeof gDevices[i].name, "Dev %d", i);
    // The values lie around the insert at 5: 4 is below and stays, 5 becomes 6, 9 becomes 10, and
    // a 0 stays 0.
    gGroundElems[2].wpn[0] = 4;
    gGroundElems[2].wpn[1] = 5;
    gGroundElems[2].wpn[9] = 9;
    gAircraft[3].wpn[0] = 5;
    gAircraft[3].wpn[4] = 0;
    gAirGroups[6].wpn[2] = 7;
    gAirGroups[6].wpn[3] = 1;
    ASSERT_TRUE(EditorInsertRecord(kRenumberDevices, 5));
    EXPECT_STREQ(gDevices[4].name, "Dev 4");
    EXPECT_EQ(gDevices[5].name[0], 0) << "the inserted slot is empty";
    EXPECT_STREQ(gDevices[6].name, "Dev 5");
    EXPECT_STREQ(gDevices[10].name, "Dev 9");
    EXPECT_EQ(gGroundElems[2].wpn[0], 4);
    EXPECT_EQ(gGroundElems[2].wpn[1], 6);
    EXPECT_EQ(gGroundElems[2].wpn[9], 10);
    EXPECT_EQ(gAircraft[3].wpn[0], 6);
    EXPECT_EQ(gAircraft[3].wpn[4], 0);
    EXPECT_EQ(gAirGroups[6].wpn[2], 8);
    EXPECT_EQ(gAirGroups[6].wpn[3], 1);
    // With the last slot in use the insert is refused and nothing moves.
    std::strcpy(gDevices[kMaxDevices - 1].name, "Last");
    // A name alone marks the last slot as used. A half-done insert would show here as weapon slot
    // 7 instead of 6.
    EXPECT_FALSE(EditorInsertRecord(kRenumberDevices, 5));
    EXPECT_EQ(gAircraft[3].wpn[0], 6);
    EXPECT_STREQ(gDevices[6].name, "Dev 5");
}

} // namespace
