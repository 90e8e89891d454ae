/*
 * Pins the memory layout of the air war and leader records to fixed tables of offsets, types and
 * total sizes, because the structs themselves are what is read from and written to files. Each
 * table lists the fields of one struct in order, reserved bytes included, and one test hands it to
 * record_layout::CheckLayout together with the real and the expected size. Further tests check the
 * type traits that raw copying relies on and the limits put on a new pilot's experience. A change
 * to a struct has to keep every offset, or existing files will be read into the wrong fields.
 */
#include "state/records/air_records.h"

#include "tests/support/record_layout.h"

#include <gtest/gtest.h>

#include <type_traits>

// Each table is the record's layout as the file format gives it: field,
// offset and type. The air war's own fields are named by their offset.

namespace {

// The rows run without a gap: each offset is the previous one plus the size of its field. The
// small reserved fields stand where the compiler would otherwise insert padding, for example
// reserved_46, which brings the int32 leader to 48, a multiple of 4. The three weapon arrays take
// 10 * 2 = 20 bytes each, hence 80, 100 and 120, and morale follows at 140.
const record_layout::Row kAirGroupRows[] = {
    LAYOUT_ROW(AirGroup_s, name, 0, "char[40]"),
    LAYOUT_ROW(AirGroup_s, player, 40, "int16"),
    LAYOUT_ROW(AirGroup_s, type, 42, "uint8"),
    LAYOUT_ROW(AirGroup_s, reserved_43, 43, "uint8[1]"),
    LAYOUT_ROW(AirGroup_s, airType, 44, "int16"),
    LAYOUT_ROW(AirGroup_s, reserved_46, 46, "uint8[2]"),
    LAYOUT_ROW(AirGroup_s, leader, 48, "int32"),
    LAYOUT_ROW(AirGroup_s, prim, 52, "int16"),
    LAYOUT_ROW(AirGroup_s, subNum, 54, "int16"),
    LAYOUT_ROW(AirGroup_s, base, 56, "int16"),
    LAYOUT_ROW(AirGroup_s, startBase, 58, "int16"),
    LAYOUT_ROW(AirGroup_s, mission, 60, "int16"),
    LAYOUT_ROW(AirGroup_s, secMission, 62, "int16"),
    LAYOUT_ROW(AirGroup_s, target, 64, "int16"),
    LAYOUT_ROW(AirGroup_s, passenger, 66, "int16"),
    LAYOUT_ROW(AirGroup_s, transferTo, 68, "int16"),
    LAYOUT_ROW(AirGroup_s, reserved_70, 70, "uint8[2]"),
    LAYOUT_ROW(AirGroup_s, subTo, 72, "int16"),
    LAYOUT_ROW(AirGroup_s, subId, 74, "int16"),
    LAYOUT_ROW(AirGroup_s, maxRg, 76, "int16"),
    LAYOUT_ROW(AirGroup_s, trainedAs, 78, "uint8"),
    LAYOUT_ROW(AirGroup_s, reserved_79, 79, "uint8[1]"),
    LAYOUT_ROW(AirGroup_s, wpn, 80, "int16[10]"),
    LAYOUT_ROW(AirGroup_s, wpnNum, 100, "int16[10]"),
    LAYOUT_ROW(AirGroup_s, wpnFace, 120, "int16[10]"),
    LAYOUT_ROW(AirGroup_s, morale, 140, "uint8"),
    LAYOUT_ROW(AirGroup_s, exp, 141, "uint8"),
    LAYOUT_ROW(AirGroup_s, tactic, 142, "uint8"),
    LAYOUT_ROW(AirGroup_s, reserved_143, 143, "uint8[1]"),
    LAYOUT_ROW(AirGroup_s, moved, 144, "int16"),
    LAYOUT_ROW(AirGroup_s, reserved_146, 146, "uint8[2]"),
    LAYOUT_ROW(AirGroup_s, patX, 148, "int32"),
    LAYOUT_ROW(AirGroup_s, patY, 152, "int32"),
    LAYOUT_ROW(AirGroup_s, landing, 156, "uint8"),
    LAYOUT_ROW(AirGroup_s, flying, 157, "uint8"),
    LAYOUT_ROW(AirGroup_s, takeoff, 158, "uint8"),
    LAYOUT_ROW(AirGroup_s, assigned, 159, "uint8"),
    LAYOUT_ROW(AirGroup_s, ready, 160, "uint8"),
    LAYOUT_ROW(AirGroup_s, fueling, 161, "uint8"),
    LAYOUT_ROW(AirGroup_s, maint, 162, "uint8"),
    LAYOUT_ROW(AirGroup_s, reserve, 163, "uint8"),
    LAYOUT_ROW(AirGroup_s, moving, 164, "uint8"),
    LAYOUT_ROW(AirGroup_s, damaged, 165, "uint8"),
    LAYOUT_ROW(AirGroup_s, total, 166, "uint8"),
    LAYOUT_ROW(AirGroup_s, reserved_167, 167, "uint8[1]"),
    LAYOUT_ROW(AirGroup_s, altTarget, 168, "uint16"),
    LAYOUT_ROW(AirGroup_s, depart, 170, "int16[2]"),
    LAYOUT_ROW(AirGroup_s, nat, 174, "int16"),
    LAYOUT_ROW(AirGroup_s, delay, 176, "int16"),
    LAYOUT_ROW(AirGroup_s, replaceDelay, 178, "int16"),
    LAYOUT_ROW(AirGroup_s, detachment, 180, "int16"),
    LAYOUT_ROW(AirGroup_s, detachedFrom, 182, "int16"),
    LAYOUT_ROW(AirGroup_s, navDev, 184, "uint8"),
    LAYOUT_ROW(AirGroup_s, radarDev, 185, "uint8"),
    LAYOUT_ROW(AirGroup_s, kills, 186, "int16"),
    LAYOUT_ROW(AirGroup_s, changed, 188, "int8"),
    LAYOUT_ROW(AirGroup_s, reserved_189, 189, "uint8[1]"),
    LAYOUT_ROW(AirGroup_s, pilotNum, 190, "int16"),
    LAYOUT_ROW(AirGroup_s, nowReady, 192, "uint16"),
    LAYOUT_ROW(AirGroup_s, nowDamaged, 194, "uint16"),
    LAYOUT_ROW(AirGroup_s, nowReserve, 196, "uint16"),
    LAYOUT_ROW(AirGroup_s, nightFly, 198, "int8"),
    LAYOUT_ROW(AirGroup_s, guards, 199, "int8"),
    LAYOUT_ROW(AirGroup_s, withdraw, 200, "int16"),
    LAYOUT_ROW(AirGroup_s, aKills, 202, "int16"),
    LAYOUT_ROW(AirGroup_s, upgradeAllow, 204, "uint8"),
    LAYOUT_ROW(AirGroup_s, upgradeDone, 205, "int8"),
    LAYOUT_ROW(AirGroup_s, reserved_206, 206, "uint8[2]"),
    LAYOUT_ROW(AirGroup_s, traveled, 208, "int32"),
    LAYOUT_ROW(AirGroup_s, fatigue, 212, "uint8"),
    LAYOUT_ROW(AirGroup_s, noReplace, 213, "int8"),
    LAYOUT_ROW(AirGroup_s, reserved_214, 214, "uint8[94]"),
};

// The weapon slots are three parallel arrays of ten single bytes, at 12, 22 and 32, where the
// group record uses int16 for arrays of the same names. Code that copies between the two must
// convert element by element. The arrays end at 42, and two more bytes bring the int32 endurance
// to 44.
const record_layout::Row kPlaneRows[] = {
    LAYOUT_ROW(Plane_s, acType, 0, "int16"),        LAYOUT_ROW(Plane_s, reserved_2, 2, "uint8[2]"),
    LAYOUT_ROW(Plane_s, pilot, 4, "int32"),         LAYOUT_ROW(Plane_s, flight, 8, "int16"),
    LAYOUT_ROW(Plane_s, group, 10, "int16"),        LAYOUT_ROW(Plane_s, wpn, 12, "uint8[10]"),
    LAYOUT_ROW(Plane_s, ammo, 22, "uint8[10]"),     LAYOUT_ROW(Plane_s, face, 32, "uint8[10]"),
    LAYOUT_ROW(Plane_s, airWar_42, 42, "uint8[2]"), LAYOUT_ROW(Plane_s, endurance, 44, "int32"),
    LAYOUT_ROW(Plane_s, bombLoad, 48, "int32"),     LAYOUT_ROW(Plane_s, state, 52, "uint8"),
    LAYOUT_ROW(Plane_s, damage, 53, "uint8"),       LAYOUT_ROW(Plane_s, airWar_54, 54, "int16"),
    LAYOUT_ROW(Plane_s, attacker, 56, "int32"),     LAYOUT_ROW(Plane_s, airWar_60, 60, "uint8[2]"),
    LAYOUT_ROW(Plane_s, airWar_62, 62, "uint8"),    LAYOUT_ROW(Plane_s, reserved_63, 63, "uint8[1]"),
    LAYOUT_ROW(Plane_s, airWar_64, 64, "int16"),    LAYOUT_ROW(Plane_s, reserved_66, 66, "uint8[10]"),
};

// The name takes 20 bytes and another 20 are reserved behind it, so plane starts at 40. The single
// reserved byte at 69 puts the int16 killTally on an even offset.
const record_layout::Row kPilotRows[] = {
    LAYOUT_ROW(Pilot_s, name, 0, "char[20]"),
    LAYOUT_ROW(Pilot_s, reserved_20, 20, "uint8[20]"),
    LAYOUT_ROW(Pilot_s, plane, 40, "int32"),
    LAYOUT_ROW(Pilot_s, group, 44, "int16"),
    LAYOUT_ROW(Pilot_s, expAcc, 46, "int16"),
    LAYOUT_ROW(Pilot_s, sorties, 48, "int16"),
    LAYOUT_ROW(Pilot_s, kills, 50, "int16"),
    LAYOUT_ROW(Pilot_s, fatigueAcc, 52, "int16"),
    LAYOUT_ROW(Pilot_s, side, 54, "uint8"),
    LAYOUT_ROW(Pilot_s, rank, 55, "uint8"),
    LAYOUT_ROW(Pilot_s, exp, 56, "uint8"),
    LAYOUT_ROW(Pilot_s, fatigue, 57, "uint8"),
    LAYOUT_ROW(Pilot_s, status, 58, "uint8"),
    LAYOUT_ROW(Pilot_s, wound, 59, "uint8"),
    LAYOUT_ROW(Pilot_s, reserved_60, 60, "uint8[4]"),
    LAYOUT_ROW(Pilot_s, keepValue, 64, "int32"),
    LAYOUT_ROW(Pilot_s, nat, 68, "uint8"),
    LAYOUT_ROW(Pilot_s, reserved_69, 69, "uint8[1]"),
    LAYOUT_ROW(Pilot_s, killTally, 70, "int16"),
    LAYOUT_ROW(Pilot_s, reserved_72, 72, "uint8[8]"),
};

// Only the group is named; the mission state words of the air war sit at
// their given offsets with their given widths, everything else is reserved.
const record_layout::Row kMissionFlightRows[] = {
    LAYOUT_ROW(MissionFlight_s, group, 0, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_2, 2, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, target, 4, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_6, 6, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, acType, 8, "int16"),
    LAYOUT_ROW(MissionFlight_s, planes, 10, "int16"),
    LAYOUT_ROW(MissionFlight_s, kind, 12, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_14, 14, "uint8[8]"),
    LAYOUT_ROW(MissionFlight_s, distance, 22, "int16"),
    LAYOUT_ROW(MissionFlight_s, leadFlight, 24, "int16"),
    LAYOUT_ROW(MissionFlight_s, engagements, 26, "uint8"),
    LAYOUT_ROW(MissionFlight_s, reserved_27, 27, "uint8[3]"),
    LAYOUT_ROW(MissionFlight_s, radar, 30, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_32, 32, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, altitude, 34, "uint16"),
    LAYOUT_ROW(MissionFlight_s, stress, 36, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_38, 38, "uint8[34]"),
    LAYOUT_ROW(MissionFlight_s, cruiseSpeed, 72, "int16"),
    LAYOUT_ROW(MissionFlight_s, airWar_74, 74, "uint8"),
    LAYOUT_ROW(MissionFlight_s, airWar_75, 75, "uint8"),
    LAYOUT_ROW(MissionFlight_s, reserved_76, 76, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, firstPlane, 78, "int16"),
    LAYOUT_ROW(MissionFlight_s, side, 80, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_82, 82, "uint8[10]"),
    LAYOUT_ROW(MissionFlight_s, symbol, 92, "int16"),
    LAYOUT_ROW(MissionFlight_s, airWar_94, 94, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_96, 96, "uint8[15]"),
    LAYOUT_ROW(MissionFlight_s, airWar_111, 111, "uint8"),
    LAYOUT_ROW(MissionFlight_s, reserved_112, 112, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, airWar_114, 114, "uint8"),
    LAYOUT_ROW(MissionFlight_s, reserved_115, 115, "uint8[13]"),
    LAYOUT_ROW(MissionFlight_s, airWar_128, 128, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_130, 130, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, airWar_132, 132, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_134, 134, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, airWar_136, 136, "int16"),
    LAYOUT_ROW(MissionFlight_s, airWar_138, 138, "uint8"),
    LAYOUT_ROW(MissionFlight_s, airWar_139, 139, "uint8"),
    LAYOUT_ROW(MissionFlight_s, reserved_140, 140, "uint8[4]"),
    LAYOUT_ROW(MissionFlight_s, targetX, 144, "int32"),
    LAYOUT_ROW(MissionFlight_s, targetY, 148, "int32"),
    LAYOUT_ROW(MissionFlight_s, airWar_152, 152, "int16"),
    LAYOUT_ROW(MissionFlight_s, reserved_154, 154, "uint8[2]"),
    LAYOUT_ROW(MissionFlight_s, bestPilot, 156, "int32"),
    LAYOUT_ROW(MissionFlight_s, airWar_160, 160, "uint8"),
    LAYOUT_ROW(MissionFlight_s, reserved_161, 161, "uint8[91]"),
};

// Year, month, day and rank use 5 bytes. The uint16 year gives the record an alignment of 2, so
// its size must be even, and the sixth byte is declared instead of being left as padding.
const record_layout::Row kLeaderPromoRows[] = {
    LAYOUT_ROW(LeaderPromo_s, year, 0, "uint16"),         LAYOUT_ROW(LeaderPromo_s, month, 2, "uint8"),
    LAYOUT_ROW(LeaderPromo_s, day, 3, "uint8"),           LAYOUT_ROW(LeaderPromo_s, rank, 4, "uint8"),
    LAYOUT_ROW(LeaderPromo_s, reserved_5, 5, "uint8[1]"),
};

// Two places need care when fields are changed. The 13 characters of fname start at the odd offset
// 57 and end exactly at unit, 70, so the array cannot grow by even one byte. The four promotions
// are a nested record array: 4 * 6 = 24 bytes from 84 lead to photo at 108, and a larger
// LeaderPromo_s would move everything behind it.
const record_layout::Row kLeaderRows[] = {
    LAYOUT_ROW(Leader_s, name, 0, "char[36]"),
    LAYOUT_ROW(Leader_s, delay, 36, "uint8"),
    LAYOUT_ROW(Leader_s, reserved_37, 37, "uint8[3]"),
    LAYOUT_ROW(Leader_s, won, 40, "int32"),
    LAYOUT_ROW(Leader_s, lost, 44, "int32"),
    LAYOUT_ROW(Leader_s, pol, 48, "uint8"),
    LAYOUT_ROW(Leader_s, rank, 49, "uint8"),
    LAYOUT_ROW(Leader_s, armor, 50, "uint8"),
    LAYOUT_ROW(Leader_s, morale, 51, "uint8"),
    LAYOUT_ROW(Leader_s, naval, 52, "uint8"),
    LAYOUT_ROW(Leader_s, air, 53, "uint8"),
    LAYOUT_ROW(Leader_s, land, 54, "uint8"),
    LAYOUT_ROW(Leader_s, admin, 55, "uint8"),
    LAYOUT_ROW(Leader_s, initiative, 56, "uint8"),
    LAYOUT_ROW(Leader_s, fname, 57, "char[13]"),
    LAYOUT_ROW(Leader_s, unit, 70, "int16"),
    LAYOUT_ROW(Leader_s, nat, 72, "uint8"),
    LAYOUT_ROW(Leader_s, special, 73, "uint8"),
    LAYOUT_ROW(Leader_s, maxCmd, 74, "uint8"),
    LAYOUT_ROW(Leader_s, reserved_75, 75, "uint8[1]"),
    LAYOUT_ROW(Leader_s, availYear, 76, "uint16"),
    LAYOUT_ROW(Leader_s, availMonth, 78, "uint16"),
    LAYOUT_ROW(Leader_s, lastYear, 80, "uint16"),
    LAYOUT_ROW(Leader_s, lastMonth, 82, "uint16"),
    LAYOUT_RECORD_ROW(Leader_s, promo, 84, LeaderPromo_s, "LeaderPromo_s[4]"),
    LAYOUT_ROW(Leader_s, photo, 108, "int32"),
    LAYOUT_ROW(Leader_s, aWon, 112, "int32"),
    LAYOUT_ROW(Leader_s, aLost, 116, "int32"),
    LAYOUT_ROW(Leader_s, dismissDelay, 120, "uint8"),
    LAYOUT_ROW(Leader_s, reserved_121, 121, "uint8[59]"),
};

// The last row starts at 214 and holds 94 bytes, which gives 308. A new field can take its space
// from that reserved tail without moving the others or changing the size.
TEST(AirRecordsLayout, AirGroupMatchesTheFileFormat) {
    record_layout::CheckLayout("AirGroup_s", sizeof(AirGroup_s), 308, kAirGroupRows);
}

// Reserved bytes from 66 to the end, 66 + 10 = 76. The int32 fields make the size a multiple of 4,
// so the tail has to keep it at one.
TEST(AirRecordsLayout, PlaneMatchesTheFileFormat) {
    record_layout::CheckLayout("Plane_s", sizeof(Plane_s), 76, kPlaneRows);
}

// The final 8 reserved bytes start at 72 and end the record at 80.
TEST(AirRecordsLayout, PilotMatchesTheFileFormat) {
    record_layout::CheckLayout("Pilot_s", sizeof(Pilot_s), 80, kPilotRows);
}

// The tail of 91 bytes starts at the odd offset 161 and closes the record at 252. Most of the gaps
// between the fields are reserved arrays of uneven length, so giving one of them a name means
// splitting its array and keeping the sum of the parts.
TEST(AirRecordsLayout, MissionFlightMatchesTheFileFormat) {
    record_layout::CheckLayout("MissionFlight_s", sizeof(MissionFlight_s), 252, kMissionFlightRows);
}

// The promotion record is checked before the leader that contains four of them, so a wrong size
// there shows up first under its own name.
TEST(AirRecordsLayout, LeaderAndPromotionMatchTheFileFormat) {
    record_layout::CheckLayout("LeaderPromo_s", sizeof(LeaderPromo_s), 6, kLeaderPromoRows);
    // The extra argument gives the size of the nested record, which the type text
    // "LeaderPromo_s[4]" does not tell by itself. It has to stay equal to the 6 expected in the
    // line above. The record ends at 121 + 59 = 180.
    record_layout::CheckLayout("Leader_s", sizeof(Leader_s), 180, kLeaderRows, {{"LeaderPromo_s", 6}});
}

// The records are copied to and from files as raw bytes.
TEST(AirRecordsLayout, RecordsAreRawBytes) {
    // This trait is false for a struct with padding bytes, whose content is unspecified. While it
    // holds, every byte belongs to a declared field, so equal records are equal byte for byte and
    // a written file holds no stray memory. A floating-point member would also make it false.
    EXPECT_TRUE(std::has_unique_object_representations_v<AirGroup_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<Plane_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<Pilot_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<MissionFlight_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<Leader_s>);
    // Copying the bytes of an object with memcpy is defined only for trivially copyable types. A
    // member such as std::string or a user-written copy constructor would break this.
    EXPECT_TRUE(std::is_trivially_copyable_v<Leader_s>);
    // Standard layout keeps the members in one class with well-defined offsets. A virtual
    // function, or mixing public and private data members, would end that.
    EXPECT_TRUE(std::is_standard_layout_v<AirGroup_s>);
}

// A new pilot's experience is kept within 25 to 98 whatever the draw gave.
TEST(AirRecords, NewPilotExperienceIsClamped) {
    // The input is an int although the record stores experience in a uint8, so the rows can hold
    // draws that do not fit into a byte.
    struct Case {
        int drawn;
        int stored;
    } const cases[] = {{20, 25}, {-5, 25}, {25, 25}, {60, 60}, {98, 98}, {99, 98}, {120, 98}, {300, 98}};
    // Both limits are inclusive: 25 and 98 pass unchanged, 20 is raised and 99 lowered. The rows
    // -5 and 300 show that the limits apply to the full int. Cut to a byte first, 300 would turn
    // into 44 and pass as a valid value, and -5 would turn into 251 and end at 98 instead of 25.
    for (const Case& c : cases)
        EXPECT_EQ(ClampNewPilotExp(c.drawn), c.stored) << "drawn " << c.drawn;
}

} // namespace
