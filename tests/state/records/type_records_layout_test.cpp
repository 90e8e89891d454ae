/*
 * Pins the byte layout of four record types so that a block of file bytes can be copied straight
 * into them. The first test compares each struct with a table of rows and a total size, the second
 * checks the size of whole arrays, and the third copies hand-made byte images into two of the
 * records and reads fields back. The offsets and sizes are written out as plain numbers, so they
 * do not move when a struct does. A change to a struct therefore shows up as a failure until its
 * row here is changed too.
 */
#include "state/records/type_records.h"

#include "tests/support/record_layout.h"

#include <gtest/gtest.h>

#include <cstring>

// Each table is the record's layout as the format gives it: field, offset and
// type. A field typed or placed wrongly, or a row missing, fails here.

namespace {

// Each row starts where the one before it ends: sqd takes 32 * 2 = 64 bytes, so sqdNum starts at
// 64 and firstYear at 128. The reserved rows keep that chain unbroken, and the last one ends at
// 227 + 97 = 324, the record size.
const record_layout::Row kObTypeRows[] = {
    LAYOUT_ROW(ObType_s, sqd, 0, "int16[32]"),
    LAYOUT_ROW(ObType_s, sqdNum, 64, "int16[32]"),
    LAYOUT_ROW(ObType_s, firstYear, 128, "int16"),
    LAYOUT_ROW(ObType_s, lastYear, 130, "int16"),
    LAYOUT_ROW(ObType_s, type, 132, "int16"),
    LAYOUT_ROW(ObType_s, nat, 134, "int16"),
    LAYOUT_ROW(ObType_s, icon, 136, "int16"),
    LAYOUT_ROW(ObType_s, name, 138, "char[40]"),
    LAYOUT_ROW(ObType_s, suffix, 178, "char[40]"),
    LAYOUT_ROW(ObType_s, firstMonth, 218, "uint8"),
    LAYOUT_ROW(ObType_s, lastMonth, 219, "uint8"),
    LAYOUT_ROW(ObType_s, upgrade, 220, "int16"),
    LAYOUT_ROW(ObType_s, obClass, 222, "uint8"),
    LAYOUT_ROW(ObType_s, reserved_223, 223, "uint8[1]"),
    LAYOUT_ROW(ObType_s, cpLimit, 224, "int16"),
    LAYOUT_ROW(ObType_s, obMotorization, 226, "uint8"),
    LAYOUT_ROW(ObType_s, reserved_227, 227, "uint8[97]"),
};

// Six arrays of ten int16 run back to back from 66, so 66 + 6 * 20 = 186 is where armor starts.
// The single reserved bytes at 215, 221 and 227 keep the int16 after each of them on an even
// offset. range and the three armor fields are unsigned, unlike the int16 fields around them. The
// tail ends at 234 + 82 = 316.
const record_layout::Row kGroundElemRows[] = {
    LAYOUT_ROW(GroundElem_s, name, 0, "char[40]"),
    LAYOUT_ROW(GroundElem_s, id, 40, "int16"),
    LAYOUT_ROW(GroundElem_s, type, 42, "int16"),
    LAYOUT_ROW(GroundElem_s, sym, 44, "int16"),
    LAYOUT_ROW(GroundElem_s, nat, 46, "int16"),
    LAYOUT_ROW(GroundElem_s, maxLoad, 48, "int16"),
    LAYOUT_ROW(GroundElem_s, loadCost, 50, "int16"),
    LAYOUT_ROW(GroundElem_s, year, 52, "int16"),
    LAYOUT_ROW(GroundElem_s, last, 54, "int16"),
    LAYOUT_ROW(GroundElem_s, range, 56, "uint16"),
    LAYOUT_ROW(GroundElem_s, speed, 58, "int16"),
    LAYOUT_ROW(GroundElem_s, dur, 60, "int16"),
    LAYOUT_ROW(GroundElem_s, size, 62, "int16"),
    LAYOUT_ROW(GroundElem_s, relib, 64, "int16"),
    LAYOUT_ROW(GroundElem_s, wpn, 66, "int16[10]"),
    LAYOUT_ROW(GroundElem_s, wpnNum, 86, "int16[10]"),
    LAYOUT_ROW(GroundElem_s, wpnAmmo, 106, "int16[10]"),
    LAYOUT_ROW(GroundElem_s, wpnRof, 126, "int16[10]"),
    LAYOUT_ROW(GroundElem_s, wpnAcc, 146, "int16[10]"),
    LAYOUT_ROW(GroundElem_s, wpnFace, 166, "int16[10]"),
    LAYOUT_ROW(GroundElem_s, armor, 186, "uint16"),
    LAYOUT_ROW(GroundElem_s, sideArmor, 188, "uint16"),
    LAYOUT_ROW(GroundElem_s, topArmor, 190, "uint16"),
    LAYOUT_ROW(GroundElem_s, month, 192, "uint8"),
    LAYOUT_ROW(GroundElem_s, buildLimit, 193, "uint8"),
    LAYOUT_ROW(GroundElem_s, men, 194, "int16"),
    LAYOUT_ROW(GroundElem_s, upgrade, 196, "int16"),
    LAYOUT_ROW(GroundElem_s, fuelUse, 198, "int16"),
    LAYOUT_ROW(GroundElem_s, supplyUse, 200, "int16"),
    LAYOUT_ROW(GroundElem_s, buildCost, 202, "int16"),
    LAYOUT_ROW(GroundElem_s, pool, 204, "int16"),
    LAYOUT_ROW(GroundElem_s, maxImport, 206, "int16"),
    LAYOUT_ROW(GroundElem_s, importFrom, 208, "int16"),
    LAYOUT_ROW(GroundElem_s, lastMonth, 210, "int16"),
    LAYOUT_ROW(GroundElem_s, photo, 212, "int16"),
    LAYOUT_ROW(GroundElem_s, expRate, 214, "uint8"),
    LAYOUT_ROW(GroundElem_s, reserved_215, 215, "uint8[1]"),
    LAYOUT_ROW(GroundElem_s, importCost, 216, "int16"),
    LAYOUT_ROW(GroundElem_s, minImport, 218, "int16"),
    LAYOUT_ROW(GroundElem_s, importPct, 220, "uint8"),
    LAYOUT_ROW(GroundElem_s, reserved_221, 221, "uint8[1]"),
    LAYOUT_ROW(GroundElem_s, factoryUpgrade, 222, "int16"),
    LAYOUT_ROW(GroundElem_s, scrapType, 224, "uint8"),
    LAYOUT_ROW(GroundElem_s, disallowBuild, 225, "uint8"),
    LAYOUT_ROW(GroundElem_s, updateTOE, 226, "uint8"),
    LAYOUT_ROW(GroundElem_s, reserved_227, 227, "uint8[1]"),
    LAYOUT_ROW(GroundElem_s, initialBuild, 228, "int16"),
    LAYOUT_ROW(GroundElem_s, turnBuildLimit, 230, "int16"),
    LAYOUT_ROW(GroundElem_s, turnBuildPct, 232, "uint8"),
    LAYOUT_ROW(GroundElem_s, startLimit, 233, "uint8"),
    LAYOUT_ROW(GroundElem_s, reserved_234, 234, "uint8[82]"),
};

// The two reserved bytes at 54 bring ceiling, an int32, to offset 56, a multiple of 4. range is
// signed here but unsigned in GroundElem_s, so the same name does not mean the same type. The tail
// ends at 78 + 202 = 280.
const record_layout::Row kDeviceRows[] = {
    LAYOUT_ROW(Device_s, name, 0, "char[40]"),
    LAYOUT_ROW(Device_s, type, 40, "int16"),
    LAYOUT_ROW(Device_s, sym, 42, "int16"),
    LAYOUT_ROW(Device_s, loadCost, 44, "int16"),
    LAYOUT_ROW(Device_s, range, 46, "int16"),
    LAYOUT_ROW(Device_s, effect, 48, "int16"),
    LAYOUT_ROW(Device_s, pen, 50, "int16"),
    LAYOUT_ROW(Device_s, acc, 52, "int16"),
    LAYOUT_ROW(Device_s, reserved_54, 54, "uint8[2]"),
    LAYOUT_ROW(Device_s, ceiling, 56, "int32"),
    LAYOUT_ROW(Device_s, antiArmor, 60, "int16"),
    LAYOUT_ROW(Device_s, antiSoft, 62, "int16"),
    LAYOUT_ROW(Device_s, warhead, 64, "int16"),
    LAYOUT_ROW(Device_s, antiAir, 66, "int16"),
    LAYOUT_ROW(Device_s, rg, 68, "uint16"),
    LAYOUT_ROW(Device_s, rof, 70, "int16"),
    LAYOUT_ROW(Device_s, heat, 72, "int16"),
    LAYOUT_ROW(Device_s, hvap, 74, "int16"),
    LAYOUT_ROW(Device_s, blast, 76, "int16"),
    LAYOUT_ROW(Device_s, reserved_78, 78, "uint8[202]"),
};

// Many names are shared with GroundElem_s, but not their places or widths: armor is one byte at
// 123 here and a uint16 at 186 there, and type is one byte here and an int16 there. Code written
// for one record cannot be carried over by field name alone. The tail ends at 171 + 81 = 252.
const record_layout::Row kAircraftRows[] = {
    LAYOUT_ROW(Aircraft_s, name, 0, "char[40]"),
    LAYOUT_ROW(Aircraft_s, maxAlt, 40, "int32"),
    LAYOUT_ROW(Aircraft_s, nat, 44, "int16"),
    LAYOUT_ROW(Aircraft_s, sym, 46, "int16"),
    LAYOUT_ROW(Aircraft_s, maxSpeed, 48, "int16"),
    LAYOUT_ROW(Aircraft_s, cruSpeed, 50, "int16"),
    LAYOUT_ROW(Aircraft_s, climb, 52, "int16"),
    LAYOUT_ROW(Aircraft_s, maxLoad, 54, "int16"),
    LAYOUT_ROW(Aircraft_s, endurance, 56, "int16"),
    LAYOUT_ROW(Aircraft_s, range, 58, "int16"),
    LAYOUT_ROW(Aircraft_s, year, 60, "int16"),
    LAYOUT_ROW(Aircraft_s, wpn, 62, "int16[10]"),
    LAYOUT_ROW(Aircraft_s, wpnNum, 82, "int16[10]"),
    LAYOUT_ROW(Aircraft_s, wpnFace, 102, "int16[10]"),
    LAYOUT_ROW(Aircraft_s, mvr, 122, "uint8"),
    LAYOUT_ROW(Aircraft_s, armor, 123, "uint8"),
    LAYOUT_ROW(Aircraft_s, durab, 124, "uint8"),
    LAYOUT_ROW(Aircraft_s, month, 125, "uint8"),
    LAYOUT_ROW(Aircraft_s, type, 126, "uint8"),
    LAYOUT_ROW(Aircraft_s, blank, 127, "uint8"),
    LAYOUT_ROW(Aircraft_s, upgrade, 128, "int16"),
    LAYOUT_ROW(Aircraft_s, crew, 130, "int16"),
    LAYOUT_ROW(Aircraft_s, sortieAmmo, 132, "int16"),
    LAYOUT_ROW(Aircraft_s, sortieFuel, 134, "int16"),
    LAYOUT_ROW(Aircraft_s, buildCost, 136, "int16"),
    LAYOUT_ROW(Aircraft_s, pool, 138, "int16"),
    LAYOUT_ROW(Aircraft_s, buildLimit, 140, "uint8"),
    LAYOUT_ROW(Aircraft_s, reserved_141, 141, "uint8[1]"),
    LAYOUT_ROW(Aircraft_s, maxImport, 142, "int16"),
    LAYOUT_ROW(Aircraft_s, importFrom, 144, "int16"),
    LAYOUT_ROW(Aircraft_s, lastYear, 146, "int16"),
    LAYOUT_ROW(Aircraft_s, lastMonth, 148, "int16"),
    LAYOUT_ROW(Aircraft_s, relib, 150, "int16"),
    LAYOUT_ROW(Aircraft_s, photo, 152, "int16"),
    LAYOUT_ROW(Aircraft_s, expRate, 154, "uint8"),
    LAYOUT_ROW(Aircraft_s, reserved_155, 155, "uint8[1]"),
    LAYOUT_ROW(Aircraft_s, importCost, 156, "int16"),
    LAYOUT_ROW(Aircraft_s, minImport, 158, "int16"),
    LAYOUT_ROW(Aircraft_s, importPct, 160, "uint8"),
    LAYOUT_ROW(Aircraft_s, disallowBuild, 161, "uint8"),
    LAYOUT_ROW(Aircraft_s, factoryUpgrade, 162, "int16"),
    LAYOUT_ROW(Aircraft_s, scrapType, 164, "uint8"),
    LAYOUT_ROW(Aircraft_s, reserved_165, 165, "uint8[1]"),
    LAYOUT_ROW(Aircraft_s, changeFrom, 166, "int16"),
    LAYOUT_ROW(Aircraft_s, changeTo, 168, "int16"),
    LAYOUT_ROW(Aircraft_s, startLimit, 170, "uint8"),
    LAYOUT_ROW(Aircraft_s, reserved_171, 171, "uint8[81]"),
};

} // namespace

// The number passed after sizeof is the size the format expects, given apart from the rows, so a
// struct that grows at its end is also noticed.
TEST(TypeRecordsLayout, MatchesTheFileFormat) {
    record_layout::CheckLayout("ObType_s", sizeof(ObType_s), 324, kObTypeRows);
    record_layout::CheckLayout("GroundElem_s", sizeof(GroundElem_s), 316, kGroundElemRows);
    record_layout::CheckLayout("Device_s", sizeof(Device_s), 280, kDeviceRows);
    record_layout::CheckLayout("Aircraft_s", sizeof(Aircraft_s), 252, kAircraftRows);
}

// The block sizes of the save file are the record size times the count.
TEST(TypeRecordsLayout, TablesAreContiguous) {
    // 324 * 1024 = 331776. An array adds nothing between its elements, so a single extra byte in
    // the record would make this block 1024 bytes longer and shift whatever follows it.
    EXPECT_EQ(sizeof(ObType_s[1024]), 331776u);
    EXPECT_EQ(sizeof(GroundElem_s[4096]), 1294336u);
    EXPECT_EQ(sizeof(Device_s[2048]), 573440u);
    EXPECT_EQ(sizeof(Aircraft_s[1024]), 258048u);
}

// Fields read from a file image land where the format puts them, little-endian.
TEST(TypeRecordsLayout, ReadsFieldsFromAFileImage) {
    // Starts as all zeros, so a field whose bytes are not set below must read as 0.
    uint8_t image[sizeof(Aircraft_s)] = {};
    // Byte 43, the highest of the four, stays 0. The value is 65536 + 10000, too large for 16
    // bits, so a narrower maxAlt would fail.
    image[40] = 0x10; // maxAlt = 0x00012710 = 75536
    image[41] = 0x27;
    image[42] = 0x01;
    // 82 + 2 * 9 = 100 is the last entry of the array. The low byte comes first: 0x2C is 44, and
    // 44 + 256 = 300.
    image[82 + 2 * 9] = 0x2C; // wpnNum[9] = 300
    image[83 + 2 * 9] = 0x01;
    image[126] = 4; // type: level bomber
    Aircraft_s ac;
    // Copies the bytes as they stand, with no swapping, so the expected values hold on a
    // little-endian host. The copy fills the whole record, which is why ac needs no initial value.
    std::memcpy(&ac, image, sizeof ac);
    EXPECT_EQ(ac.maxAlt, 75536);
    EXPECT_EQ(ac.wpnNum[9], 300);
    // wpnFace starts at 102, directly after the two bytes of wpnNum[9], so a zero here shows that
    // the 300 did not spill into it.
    EXPECT_EQ(ac.wpnFace[0], 0);
    EXPECT_EQ(ac.type, 4);

    uint8_t elemImage[sizeof(GroundElem_s)] = {};
    // 0xE8 is 232 and 3 * 256 is 768, which together give 1000.
    elemImage[186] = 0xE8; // armor = 1000, unsigned
    elemImage[187] = 0x03;
    // With both bytes set, a signed field would read -1 instead of 65535, so this checks the sign
    // of the type as well as its place.
    elemImage[56] = 0xFF; // range = 65535, unsigned
    elemImage[57] = 0xFF;
    // 166 + 2 * 9 = 184, the last two bytes before armor at 186. The same bit pattern as range
    // must read as -1 here because this array is signed.
    elemImage[166 + 2 * 9] = 0xFF; // wpnFace[9] = -1, signed
    elemImage[167 + 2 * 9] = 0xFF;
    GroundElem_s elem;
    std::memcpy(&elem, elemImage, sizeof elem);
    EXPECT_EQ(elem.armor, 1000);
    EXPECT_EQ(elem.range, 65535);
    EXPECT_EQ(elem.wpnFace[9], -1);
    // None of the bytes at 190 and 191 was set, so the armor value two fields earlier must not
    // reach this far.
    EXPECT_EQ(elem.topArmor, 0);
}
