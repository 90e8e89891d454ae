/*
 * Holds three map records to the byte layout of the file format. Row tables give the expected
 * place and type of the fields, and the layout tests pass each table to CheckLayout together with
 * the real and the expected record size. The remaining tests cover what a table cannot show: that
 * a raw byte copy is sound, that the rail masks can be reached by side number, and which art
 * number two terrain codes get. Changing a record therefore means changing its table and the size
 * in its test together.
 */
#include "state/records/map_records.h"

#include "tests/support/record_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

// Each table is the record's layout as the file format gives it: field,
// offset and type. A field typed or placed wrongly, or a row missing, fails.

namespace {

// The rows run without gaps, each offset being the previous offset plus the previous size: overlay
// starts at 32 and takes 6 x 4 bytes, so railAxis follows at 56. The reserved rows name bytes that
// would otherwise be unlisted, and the last one ends at 62 + 2 = 64, the record size.
const record_layout::Row kHexRows[] = {
    LAYOUT_ROW(Hex_s, terrain, 0, "int32"),     LAYOUT_ROW(Hex_s, reserved_4, 4, "uint8[4]"),
    LAYOUT_ROW(Hex_s, city, 8, "int32"),        LAYOUT_ROW(Hex_s, firstUnit, 12, "int32"),
    LAYOUT_ROW(Hex_s, mapArt, 16, "int32"),     LAYOUT_ROW(Hex_s, reserved_20, 20, "uint8[12]"),
    LAYOUT_ROW(Hex_s, overlay, 32, "int32[6]"), LAYOUT_ROW(Hex_s, railAxis, 56, "uint8"),
    LAYOUT_ROW(Hex_s, railSoviet, 57, "uint8"), LAYOUT_ROW(Hex_s, minorRiver, 58, "uint8"),
    LAYOUT_ROW(Hex_s, majorRiver, 59, "uint8"), LAYOUT_ROW(Hex_s, impassable, 60, "uint8"),
    LAYOUT_ROW(Hex_s, railDamage, 61, "uint8"), LAYOUT_ROW(Hex_s, reserved_62, 62, "uint8[2]"),
};

// Four single bytes, so the order of the fields is the only thing that sets their offsets.
const record_layout::Row kHexControlRows[] = {
    LAYOUT_ROW(HexControl_s, startOwner, 0, "uint8"),
    LAYOUT_ROW(HexControl_s, zoc, 1, "uint8"),
    LAYOUT_ROW(HexControl_s, owner, 2, "uint8"),
    LAYOUT_ROW(HexControl_s, fortPoints, 3, "uint8"),
};

// Small reserved fields keep the wider ones aligned: targeted is one byte at 114, so reserved_115
// fills the next and oilStore starts at 116, a multiple of 4. The three arrays near the end hold
// 20 entries each, but factory has two-byte entries and takes 40 bytes (200 to 240), while fNum
// and damage take 20 each.
const record_layout::Row kCityRows[] = {
    LAYOUT_ROW(City_s, name, 0, "char[40]"),
    LAYOUT_ROW(City_s, player, 40, "int16"),
    LAYOUT_ROW(City_s, type, 42, "int16"),
    LAYOUT_ROW(City_s, sym, 44, "int32"),
    LAYOUT_ROW(City_s, ix, 48, "int32"),
    LAYOUT_ROW(City_s, x, 52, "int32"),
    LAYOUT_ROW(City_s, y, 56, "int32"),
    LAYOUT_ROW(City_s, prim, 60, "int16"),
    LAYOUT_ROW(City_s, nat, 62, "int16"),
    LAYOUT_ROW(City_s, delay, 64, "uint8[20]"),
    LAYOUT_ROW(City_s, size, 84, "int16"),
    LAYOUT_ROW(City_s, capacity, 86, "int16"),
    LAYOUT_ROW(City_s, cityDamage, 88, "int16"),
    LAYOUT_ROW(City_s, comDamage, 90, "int16"),
    LAYOUT_ROW(City_s, factoryValue, 92, "int16"),
    LAYOUT_ROW(City_s, capVis, 94, "int16"),
    LAYOUT_ROW(City_s, damageVis, 96, "int16"),
    LAYOUT_ROW(City_s, airVis, 98, "int16"),
    LAYOUT_ROW(City_s, bbVis, 100, "int16"),
    LAYOUT_ROW(City_s, haaVis, 102, "int16"),
    LAYOUT_ROW(City_s, laaVis, 104, "int16"),
    LAYOUT_ROW(City_s, fires, 106, "int16"),
    LAYOUT_ROW(City_s, smoke, 108, "int16"),
    LAYOUT_ROW(City_s, markers, 110, "int16"),
    LAYOUT_ROW(City_s, units, 112, "int16"),
    LAYOUT_ROW(City_s, targeted, 114, "int8"),
    LAYOUT_ROW(City_s, reserved_115, 115, "uint8[1]"),
    LAYOUT_ROW(City_s, oilStore, 116, "int32"),
    LAYOUT_ROW(City_s, fuelStore, 120, "int32"),
    LAYOUT_ROW(City_s, railValue, 124, "uint16"),
    LAYOUT_ROW(City_s, portValue, 126, "uint16"),
    LAYOUT_ROW(City_s, railDamageVis, 128, "int16"),
    LAYOUT_ROW(City_s, timeAfterPhoto, 130, "int16"),
    LAYOUT_ROW(City_s, suffix, 132, "uint16"),
    LAYOUT_ROW(City_s, fired, 134, "int16"),
    LAYOUT_ROW(City_s, radarDev, 136, "int16"),
    LAYOUT_ROW(City_s, radarJam, 138, "int16"),
    LAYOUT_ROW(City_s, aa, 140, "uint8"),
    LAYOUT_ROW(City_s, balloon, 141, "uint8"),
    LAYOUT_ROW(City_s, aircraft, 142, "int16"),
    LAYOUT_ROW(City_s, supplyStore, 144, "int32"),
    LAYOUT_ROW(City_s, supplyPct, 148, "uint8"),
    LAYOUT_ROW(City_s, fuelPct, 149, "uint8"),
    LAYOUT_ROW(City_s, reserved_150, 150, "uint8[2]"),
    LAYOUT_ROW(City_s, requests, 152, "int16"),
    LAYOUT_ROW(City_s, reserved_154, 154, "uint8[2]"),
    LAYOUT_ROW(City_s, supplyReq, 156, "int32"),
    LAYOUT_ROW(City_s, resourceReq, 160, "int32"),
    LAYOUT_ROW(City_s, fuelReq, 164, "int32"),
    LAYOUT_ROW(City_s, oilReq, 168, "int32"),
    LAYOUT_ROW(City_s, reserved_172, 172, "uint8[4]"),
    LAYOUT_ROW(City_s, recruits, 176, "int32"),
    LAYOUT_ROW(City_s, detect, 180, "uint8"),
    LAYOUT_ROW(City_s, maxDetect, 181, "uint8"),
    LAYOUT_ROW(City_s, reserved_182, 182, "uint8[2]"),
    LAYOUT_ROW(City_s, pop, 184, "int32"),
    LAYOUT_ROW(City_s, oil, 188, "int32"),
    LAYOUT_ROW(City_s, resourceStore, 192, "int32"),
    LAYOUT_ROW(City_s, resource, 196, "int32"),
    LAYOUT_ROW(City_s, factory, 200, "int16[20]"),
    LAYOUT_ROW(City_s, fNum, 240, "uint8[20]"),
    LAYOUT_ROW(City_s, damage, 260, "uint8[20]"),
    LAYOUT_ROW(City_s, linkedToMain, 280, "int8"),
    LAYOUT_ROW(City_s, reserved_281, 281, "uint8[3]"),
};

TEST(MapRecordsLayout, HexMatchesTheFileFormat) {
    record_layout::CheckLayout("Hex_s", sizeof(Hex_s), 64, kHexRows);
}

TEST(MapRecordsLayout, HexControlMatchesTheFileFormat) {
    record_layout::CheckLayout("HexControl_s", sizeof(HexControl_s), 4, kHexControlRows);
}

// The size is a multiple of 4 because of the int32 fields: linkedToMain ends at 281, and three
// reserved bytes bring the record to 284.
TEST(MapRecordsLayout, CityMatchesTheFileFormat) {
    record_layout::CheckLayout("City_s", sizeof(City_s), 284, kCityRows);
}

// The records are copied to and from files as raw bytes: no hidden padding,
// nothing that a byte copy would break.
TEST(MapRecordsLayout, RecordsAreRawBytes) {
    // This trait is false for a type with padding bytes, so it catches a gap that the compiler
    // adds after a field is changed. It also requires the type to be trivially copyable, which
    // covers the two records without a check of their own below.
    EXPECT_TRUE(std::has_unique_object_representations_v<Hex_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<HexControl_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<City_s>);
    EXPECT_TRUE(std::is_trivially_copyable_v<City_s>);
    // Standard layout is what makes taking a member's offset well defined.
    EXPECT_TRUE(std::is_standard_layout_v<City_s>);
}

// Some rules read the rail mask of side s as the byte at 55 + s; it must be
// the named field of that side, and the stored bytes little-endian.
TEST(MapRecordsLayout, RailMaskOfASideLiesAtBasePlusSide) {
    // The two masks get different values, so swapped fields would fail as surely as shifted ones.
    Hex_s hex{};
    hex.railAxis = 0x04;   // direction 2
    hex.railSoviet = 0x20; // direction 5
    // Four different bytes make the storage order visible: little-endian puts 0x0D first and 0x0A
    // last.
    hex.terrain = 0x0A0B0C0D;
    unsigned char bytes[sizeof(Hex_s)];
    std::memcpy(bytes, &hex, sizeof hex);
    // Side 1 reads byte 55 + 1 = 56, the offset of railAxis, and side 2 reads byte 57, that of
    // railSoviet. Moving either field, or putting another between them, breaks the rules that
    // index by side.
    EXPECT_EQ(bytes[kHexRailMaskBase + 1], 0x04);
    EXPECT_EQ(bytes[kHexRailMaskBase + 2], 0x20);
    EXPECT_EQ(bytes[0], 0x0D);
    EXPECT_EQ(bytes[3], 0x0A);
}

// Two codes with different answers are checked, so a result that ignored the terrain code would
// fail one of them.
TEST(MapRecordsLayout, NewMapArtFollowsTheTerrainCode) {
    EXPECT_EQ(DefaultHexMapArt(kTerrainClear), 100000);
    EXPECT_EQ(DefaultHexMapArt(kTerrainHeavyUrban), 100900);
}

} // namespace
