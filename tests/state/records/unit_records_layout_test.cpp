/*
 * Pins the byte layout of the unit records and of the squad record nested inside them, so that
 * file bytes can be copied in and out without conversion. The row tables give the expected layout,
 * and the first test hands them to CheckLayout with each record's size; the nested record's size
 * goes along as a separate list. The other tests check the size of whole arrays and copy a
 * hand-made unit image into a record and back. Because squads are embedded in units, a change to
 * Squad_s moves every unit field after the squad array.
 */
#include "state/records/unit_records.h"

#include "tests/support/record_layout.h"

#include <gtest/gtest.h>

#include <cstring>

// Each table is the record's layout as the format gives it: field, offset and
// type. A field typed or placed wrongly, or a row missing, fails here.

namespace {

// Four int16 and four single bytes make 12 bytes, with no reserved space. That size is the step
// between slots inside a unit, so one added byte here would move each later slot as well.
const record_layout::Row kSquadRows[] = {
    LAYOUT_ROW(Squad_s, u, 0, "int16"),    LAYOUT_ROW(Squad_s, num, 2, "int16"),
    LAYOUT_ROW(Squad_s, dis, 4, "int16"),  LAYOUT_ROW(Squad_s, dam, 6, "int16"),
    LAYOUT_ROW(Squad_s, fat, 8, "uint8"),  LAYOUT_ROW(Squad_s, fired, 9, "uint8"),
    LAYOUT_ROW(Squad_s, exp, 10, "uint8"), LAYOUT_ROW(Squad_s, expAccum, 11, "uint8"),
};

// The 32 squads take 32 * 12 = 384 bytes, which is where player starts. Some reserved runs align
// the next field, such as the three bytes at 497 before an int32 at 500. The two at 426 stand
// before an int16 that would be aligned without them, yet dropping them would still move next and
// all that follows. fat and dam also occur in Squad_s with other widths, and hidden, fighting,
// wasStatic, reserve and airHq are signed bytes.
const record_layout::Row kUnitRows[] = {
    LAYOUT_RECORD_ROW(Unit_s, sqd, 0, Squad_s, "Squad_s[32]"),
    LAYOUT_ROW(Unit_s, player, 384, "int16"),
    LAYOUT_ROW(Unit_s, nat, 386, "int16"),
    LAYOUT_ROW(Unit_s, type, 388, "int16"),
    LAYOUT_ROW(Unit_s, combatSupport, 390, "int16"),
    LAYOUT_ROW(Unit_s, x, 392, "int32"),
    LAYOUT_ROW(Unit_s, y, 396, "int32"),
    LAYOUT_ROW(Unit_s, men, 400, "int32"),
    LAYOUT_ROW(Unit_s, sup, 404, "int32"),
    LAYOUT_ROW(Unit_s, sNeed, 408, "int32"),
    LAYOUT_ROW(Unit_s, leader, 412, "int16"),
    LAYOUT_ROW(Unit_s, fortBuild, 414, "int16"),
    LAYOUT_ROW(Unit_s, morale, 416, "int16"),
    LAYOUT_ROW(Unit_s, move, 418, "int16"),
    LAYOUT_ROW(Unit_s, cur, 420, "int16"),
    LAYOUT_ROW(Unit_s, motorized, 422, "int16"),
    LAYOUT_ROW(Unit_s, subTo, 424, "int16"),
    LAYOUT_ROW(Unit_s, reserved_426, 426, "uint8[2]"),
    LAYOUT_ROW(Unit_s, next, 428, "int16"),
    LAYOUT_ROW(Unit_s, front, 430, "int16"),
    LAYOUT_ROW(Unit_s, name, 432, "char[40]"),
    LAYOUT_ROW(Unit_s, aNeed, 472, "int32"),
    LAYOUT_ROW(Unit_s, ammo, 476, "int32"),
    LAYOUT_ROW(Unit_s, curStrat, 480, "uint8"),
    LAYOUT_ROW(Unit_s, loaded, 481, "uint8"),
    LAYOUT_ROW(Unit_s, role, 482, "uint8"),
    LAYOUT_ROW(Unit_s, frozen, 483, "uint8"),
    LAYOUT_ROW(Unit_s, afRange, 484, "uint8"),
    LAYOUT_ROW(Unit_s, withdraw, 485, "uint8"),
    LAYOUT_ROW(Unit_s, inSupply, 486, "uint8"),
    LAYOUT_ROW(Unit_s, reserved_487, 487, "uint8[1]"),
    LAYOUT_ROW(Unit_s, won, 488, "int32"),
    LAYOUT_ROW(Unit_s, lost, 492, "int32"),
    LAYOUT_ROW(Unit_s, guards, 496, "uint8"),
    LAYOUT_ROW(Unit_s, reserved_497, 497, "uint8[3]"),
    LAYOUT_ROW(Unit_s, hqSupport, 500, "int32"),
    LAYOUT_ROW(Unit_s, hqSupply, 504, "int32"),
    LAYOUT_ROW(Unit_s, vNeed, 508, "int32"),
    LAYOUT_ROW(Unit_s, truck, 512, "int32"),
    LAYOUT_ROW(Unit_s, delay, 516, "int16"),
    LAYOUT_ROW(Unit_s, reserved_518, 518, "uint8[2]"),
    LAYOUT_ROW(Unit_s, tx, 520, "int32"),
    LAYOUT_ROW(Unit_s, ty, 524, "int32"),
    LAYOUT_ROW(Unit_s, hq, 528, "int16"),
    LAYOUT_ROW(Unit_s, hhq, 530, "int16"),
    LAYOUT_ROW(Unit_s, fat, 532, "int16"),
    LAYOUT_ROW(Unit_s, reserved_534, 534, "uint8[2]"),
    LAYOUT_ROW(Unit_s, sym, 536, "int32"),
    LAYOUT_ROW(Unit_s, dam, 540, "uint8"),
    LAYOUT_ROW(Unit_s, detect, 541, "uint8"),
    LAYOUT_ROW(Unit_s, maxDetect, 542, "uint8"),
    LAYOUT_ROW(Unit_s, hidden, 543, "int8"),
    LAYOUT_ROW(Unit_s, fuel, 544, "int32"),
    LAYOUT_ROW(Unit_s, fNeed, 548, "int32"),
    LAYOUT_ROW(Unit_s, support, 552, "int16"),
    LAYOUT_ROW(Unit_s, sptNeed, 554, "int16"),
    LAYOUT_ROW(Unit_s, routed, 556, "uint8"),
    LAYOUT_ROW(Unit_s, reserved_557, 557, "uint8[1]"),
    LAYOUT_ROW(Unit_s, aircraft, 558, "int16"),
    LAYOUT_ROW(Unit_s, fighting, 560, "int8"),
    LAYOUT_ROW(Unit_s, reserved_561, 561, "uint8[3]"),
    LAYOUT_ROW(Unit_s, ax, 564, "int32"),
    LAYOUT_ROW(Unit_s, ay, 568, "int32"),
    LAYOUT_ROW(Unit_s, maxTOE, 572, "uint8"),
    LAYOUT_ROW(Unit_s, wasStatic, 573, "int8"),
    LAYOUT_ROW(Unit_s, buildUp, 574, "uint8"),
    LAYOUT_ROW(Unit_s, reserve, 575, "int8"),
    LAYOUT_ROW(Unit_s, corps, 576, "int32"),
    LAYOUT_ROW(Unit_s, corpsGds, 580, "uint8"),
    LAYOUT_ROW(Unit_s, reserved_581, 581, "uint8[1]"),
    LAYOUT_ROW(Unit_s, divn, 582, "int16[3]"),
    LAYOUT_ROW(Unit_s, divGds, 588, "uint8[3]"),
    LAYOUT_ROW(Unit_s, reserved_591, 591, "uint8[1]"),
    LAYOUT_ROW(Unit_s, divWon, 592, "int32[3]"),
    LAYOUT_ROW(Unit_s, divLost, 604, "int32[3]"),
    LAYOUT_ROW(Unit_s, combatValue, 616, "int32[2]"),
    LAYOUT_ROW(Unit_s, reconValue, 624, "int32[2]"),
    LAYOUT_ROW(Unit_s, map, 632, "uint8"),
    LAYOUT_ROW(Unit_s, airHq, 633, "int8"),
    LAYOUT_ROW(Unit_s, reserved_634, 634, "uint8[2]"),
    LAYOUT_ROW(Unit_s, airSupplyTons, 636, "int32"),
    LAYOUT_ROW(Unit_s, airSupplyRg, 640, "uint8"),
    LAYOUT_ROW(Unit_s, hiwi_Sup, 641, "uint8"),
    LAYOUT_ROW(Unit_s, hiwi_SupId, 642, "uint8"),
    LAYOUT_ROW(Unit_s, hiwi_Lab, 643, "uint8"),
    LAYOUT_ROW(Unit_s, hiwi_LabId, 644, "uint8"),
    LAYOUT_ROW(Unit_s, reserved_645, 645, "uint8[1]"),
    LAYOUT_ROW(Unit_s, withdrawTurn, 646, "int16"),
    LAYOUT_ROW(Unit_s, supplyDumpCity, 648, "int32"),
    LAYOUT_ROW(Unit_s, cpLimit, 652, "int16"),
    LAYOUT_ROW(Unit_s, reserved_654, 654, "uint8[2]"),
    LAYOUT_ROW(Unit_s, unitColor, 656, "int32"),
    LAYOUT_ROW(Unit_s, hqFuel, 660, "int32"),
    LAYOUT_ROW(Unit_s, supCar, 664, "int16"),
    LAYOUT_ROW(Unit_s, supHorse, 666, "int16"),
    LAYOUT_ROW(Unit_s, reserved_668, 668, "uint8[8]"),
};

// An int32[2] takes 8 bytes and an int32[2][2] takes 16, so hqStore at 32 is followed by received
// at 48. Not each figure comes in pairs: vehiclesGot is a single int32, which puts hqSupplyPct at
// 108. The fields named for percentages differ in width too, as consumedPct is one byte at 261
// while fuelGotPct is an int32. The reserved tail ends at 262 + 502 = 764.
const record_layout::Row kUnitAuxRows[] = {
    LAYOUT_ROW(UnitAux_s, pathMp, 0, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, pathRange, 8, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, mpToHq, 16, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, rangeToHq, 24, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, hqStore, 32, "int32[2][2]"),
    LAYOUT_ROW(UnitAux_s, received, 48, "int32[2][2]"),
    LAYOUT_ROW(UnitAux_s, source, 64, "int32[2][2]"),
    LAYOUT_ROW(UnitAux_s, ammoGot, 80, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, supplyGot, 88, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, fuelGot, 96, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, vehiclesGot, 104, "int32"),
    LAYOUT_ROW(UnitAux_s, hqSupplyPct, 108, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, hqFuelPct, 116, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, unitSource, 124, "int32[2][2]"),
    LAYOUT_ROW(UnitAux_s, pathMpPct, 140, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, pathRangePct, 148, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, railPct, 156, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, vehiclesPct, 164, "int32"),
    LAYOUT_ROW(UnitAux_s, poolPct, 168, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, reserved_176, 176, "uint8[4]"),
    LAYOUT_ROW(UnitAux_s, consumed, 180, "int32"),
    LAYOUT_ROW(UnitAux_s, supplyWanted, 184, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, fuelWanted, 192, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, hqDrawn, 200, "int32"),
    LAYOUT_ROW(UnitAux_s, reserved_204, 204, "uint8[4]"),
    LAYOUT_ROW(UnitAux_s, sovietAmmoPct, 208, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, winterPct, 216, "int32"),
    LAYOUT_ROW(UnitAux_s, reserved_220, 220, "uint8[16]"),
    LAYOUT_ROW(UnitAux_s, merged, 236, "int32"),
    LAYOUT_ROW(UnitAux_s, sideTotals, 240, "int32[2]"),
    LAYOUT_ROW(UnitAux_s, supplyGotPct, 248, "int32"),
    LAYOUT_ROW(UnitAux_s, ammoGotPct, 252, "int32"),
    LAYOUT_ROW(UnitAux_s, fuelGotPct, 256, "int32"),
    LAYOUT_ROW(UnitAux_s, hqBuildUpUsed, 260, "uint8"),
    LAYOUT_ROW(UnitAux_s, consumedPct, 261, "uint8"),
    LAYOUT_ROW(UnitAux_s, reserved_262, 262, "uint8[502]"),
};

// The three reserved bytes after cause bring unitId to 60, a multiple of 4. The tail ends at 65 +
// 103 = 168.
const record_layout::Row kDestroyedUnitRows[] = {
    LAYOUT_ROW(DestroyedUnit_s, name, 0, "char[40]"),
    LAYOUT_ROW(DestroyedUnit_s, obType, 40, "int16"),
    LAYOUT_ROW(DestroyedUnit_s, nat, 42, "int16"),
    LAYOUT_ROW(DestroyedUnit_s, side, 44, "int16"),
    LAYOUT_ROW(DestroyedUnit_s, turn, 46, "int16"),
    LAYOUT_ROW(DestroyedUnit_s, x, 48, "int32"),
    LAYOUT_ROW(DestroyedUnit_s, y, 52, "int32"),
    LAYOUT_ROW(DestroyedUnit_s, cause, 56, "uint8"),
    LAYOUT_ROW(DestroyedUnit_s, reserved_57, 57, "uint8[3]"),
    LAYOUT_ROW(DestroyedUnit_s, unitId, 60, "int32"),
    LAYOUT_ROW(DestroyedUnit_s, category, 64, "uint8"),
    LAYOUT_ROW(DestroyedUnit_s, reserved_65, 65, "uint8[103]"),
};

// The whole record is one reserved run, so what is held fixed here is its size of 108 bytes and
// not the meaning of any byte.
const record_layout::Row kWithdrawalRows[] = {
    LAYOUT_ROW(Withdrawal_s, reserved_0, 0, "uint8[108]"),
};

// Gives the size that stands behind the type name "Squad_s[32]" in the unit table, 12 bytes for
// each element. It must agree with the size checked for Squad_s itself.
const std::vector<std::pair<std::string, size_t>> kSubRecords = {{"Squad_s", 12}};

} // namespace

TEST(UnitRecordsLayout, MatchesTheFileFormat) {
    // Covers the nested record by itself, so a fault inside a squad is reported under its own name
    // and not just as a shift in Unit_s.
    record_layout::CheckLayout("Squad_s", sizeof(Squad_s), 12, kSquadRows);
    // The one call that passes kSubRecords, since Unit_s is the one record here with another
    // record inside it.
    record_layout::CheckLayout("Unit_s", sizeof(Unit_s), 676, kUnitRows, kSubRecords);
    record_layout::CheckLayout("UnitAux_s", sizeof(UnitAux_s), 764, kUnitAuxRows);
    record_layout::CheckLayout("DestroyedUnit_s", sizeof(DestroyedUnit_s), 168, kDestroyedUnitRows);
    record_layout::CheckLayout("Withdrawal_s", sizeof(Withdrawal_s), 108, kWithdrawalRows);
}

// A table of records has no gaps between them: the block sizes of the save
// file are the record size times the count.
TEST(UnitRecordsLayout, TablesAreContiguous) {
    // 676 * 8192 = 5537792. One byte more in Unit_s would make the block 8192 bytes longer.
    EXPECT_EQ(sizeof(Unit_s[8192]), 5537792u);
    EXPECT_EQ(sizeof(UnitAux_s[8192]), 6258688u);
    EXPECT_EQ(sizeof(DestroyedUnit_s[8192]), 1376256u);
    // This table has 2048 records where the three above have 8192: 108 * 2048 = 221184.
    EXPECT_EQ(sizeof(Withdrawal_s[2048]), 221184u);
}

// Fields read from a file image land where the format puts them,
// little-endian, including inside the element slots.
TEST(UnitRecordsLayout, ReadsFieldsFromAFileImage) {
    // All bytes start at zero, so the name is followed by zeros and the fields not set below read
    // as 0.
    uint8_t image[sizeof(Unit_s)] = {};
    // The low byte comes first: 0x2005 is 8192 + 5 = 8197, which fits in the signed 16-bit field.
    image[530] = 0x05; // hhq = 8192 + 5: attached to location 5
    image[531] = 0x20;
    image[392] = 0x2A;          // x = 42
    // Slot 3 starts at 12 * 3 = 36 and num lies 2 bytes into it, so this is byte 38.
    image[12 * 3 + 2] = 0x07;   // sqd[3].num = 7
    // 12 * 31 + 11 = 383, the last byte of the squad array, just before player at 384. 200 is
    // above 127, so a signed byte would read as negative.
    image[12 * 31 + 11] = 0xC8; // sqd[31].expAccum = 200
    // Ten characters and the terminator make 11 bytes, well inside the 40 of the field. The string
    // comparison below relies on that terminator.
    std::memcpy(image + 432, "1st Panzer", 11);
    // As an unsigned byte this would read as 255, so the expected -1 checks the type as well as
    // the offset.
    image[543] = 0xFF; // hidden is signed
    Unit_s unit;
    // Overwrites the whole record, so unit needs no initial value. No byte order is converted, and
    // the values expected below assume a little-endian host.
    std::memcpy(&unit, image, sizeof unit);
    EXPECT_EQ(unit.hhq, 8197);
    // Taking 8192 off again gives the location number, which is how a value in this range is read.
    EXPECT_EQ(unit.hhq - 8192, 5);
    EXPECT_EQ(unit.x, 42);
    EXPECT_EQ(unit.sqd[3].num, 7);
    EXPECT_EQ(unit.sqd[31].expAccum, 200);
    EXPECT_STREQ(unit.name, "1st Panzer");
    EXPECT_EQ(unit.hidden, -1);

    // Needs no initial value, as the copy below fills all of it.
    uint8_t back[sizeof(Unit_s)];
    std::memcpy(back, &unit, sizeof back);
    // The unit was only read since it was filled, so all 676 bytes must come back the same. The
    // comparison takes in the reserved bytes, which no field check above looks at.
    EXPECT_EQ(std::memcmp(back, image, sizeof back), 0);
}
