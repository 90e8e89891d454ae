// Byte layouts of the battle, statistics, event and script records: they are
// written raw into game files, so offsets and widths are a file format.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "state/records/battle_records.h"
#include "state/records/name_tables.h"

namespace {

// One row of a layout check. FIELD fills it by position, so the order of these members must match
// the order of the values in that macro.
struct Field_s {
    const char* name;
    size_t offset, width;         // as compiled
    size_t wantOffset, wantWidth; // as the file format fixes them
};

// Takes the name, offset and width from the compiler, and the wanted offset and width from the
// row. sizeof covers a whole array, so the row states total bytes rather than an element count: a
// participant list of 40 six-byte records is written as 240.
#define FIELD(rec, f, off, w)                                                                                \
    { #f, offsetof(rec, f), sizeof(rec::f), off, w }

// Compares each field with its fixed place and walks the rows with a running end position. Rows
// must therefore be listed in ascending offset order, or a correct record would be reported as
// overlapping. The checks are EXPECT rather than ASSERT, so one run reports every field that has
// moved.
void CheckLayout(const char* rec, size_t size, size_t wantSize, std::initializer_list<Field_s> fields) {
    // Names the record in each failure, since field names such as side and turn occur in more than
    // one record.
    SCOPED_TRACE(rec);
    EXPECT_EQ(size, wantSize);
    // First byte after the field checked last.
    size_t end = 0;
    for (const auto& f : fields) {
        EXPECT_EQ(f.offset, f.wantOffset) << f.name;
        EXPECT_EQ(f.width, f.wantWidth) << f.name;
        // A gap before the field passes and only an overlap fails, so a table may leave padding
        // bytes without a row.
        EXPECT_GE(f.offset, end) << f.name << " overlaps the field before it";
        end = f.offset + f.width;
    }
    // The last field may end before the record does, but not beyond it.
    EXPECT_LE(end, size);
}

TEST(BattleRecordsLayout, Battle) {
    // These rows run without a gap from 0 to 5436 + 2824 = 8260, so a change to the width of one
    // field shows up as a wrong offset in the fields behind it. To give meaning to part of a
    // reserved region, split its row so that the widths still add up to the old one.
    CheckLayout("Battle_s", sizeof(Battle_s), 8260,
                {
                    FIELD(Battle_s, x, 0, 4),
                    FIELD(Battle_s, y, 4, 4),
                    FIELD(Battle_s, attackerSide, 8, 2),
                    FIELD(Battle_s, result, 10, 2),
                    FIELD(Battle_s, menStart, 12, 16),
                    FIELD(Battle_s, gunsStart, 28, 16),
                    FIELD(Battle_s, airMissionCounts, 44, 48),
                    FIELD(Battle_s, afvStart, 92, 16),
                    FIELD(Battle_s, airMenHit, 108, 16),
                    FIELD(Battle_s, airGunsHit, 124, 16),
                    FIELD(Battle_s, airAfvHit, 140, 16),
                    FIELD(Battle_s, menLost, 156, 16),
                    FIELD(Battle_s, gunsLost, 172, 16),
                    FIELD(Battle_s, reserved188, 188, 80),
                    FIELD(Battle_s, afvLost, 268, 16),
                    FIELD(Battle_s, fightersLost, 284, 16),
                    FIELD(Battle_s, bombersLost, 300, 16),
                    FIELD(Battle_s, utilityLost, 316, 16),
                    FIELD(Battle_s, defenderFate, 332, 24),
                    FIELD(Battle_s, menEscaped, 356, 16),
                    FIELD(Battle_s, gunsEscaped, 372, 16),
                    FIELD(Battle_s, afvEscaped, 388, 16),
                    FIELD(Battle_s, airMissionValue, 404, 4),
                    FIELD(Battle_s, airMissionValues, 408, 4),
                    FIELD(Battle_s, reserved412, 412, 16),
                    FIELD(Battle_s, axisUnits, 428, 240),
                    FIELD(Battle_s, sovietUnits, 668, 240),
                    FIELD(Battle_s, attValueStart, 908, 4),
                    FIELD(Battle_s, attValue, 912, 4),
                    FIELD(Battle_s, defValueStart, 916, 4),
                    FIELD(Battle_s, defValue, 920, 4),
                    FIELD(Battle_s, fortLevelsLost, 924, 4),
                    FIELD(Battle_s, fortLevelBefore, 928, 4),
                    FIELD(Battle_s, attackType, 932, 4),
                    FIELD(Battle_s, sidePercent, 936, 12),
                    FIELD(Battle_s, groundCondition, 948, 1),
                    FIELD(Battle_s, terrain, 949, 1),
                    FIELD(Battle_s, reserved950, 950, 2),
                    FIELD(Battle_s, fortReduction, 952, 4),
                    FIELD(Battle_s, axisUnitNames, 956, 1600),
                    FIELD(Battle_s, sovietUnitNames, 2556, 1600),
                    FIELD(Battle_s, airMissionFlag, 4156, 1),
                    FIELD(Battle_s, hqName, 4157, 80),
                    FIELD(Battle_s, airHqName, 4237, 80),
                    FIELD(Battle_s, listState, 4317, 80),
                    FIELD(Battle_s, reserved4397, 4397, 3),
                    FIELD(Battle_s, listSortValue, 4400, 320),
                    FIELD(Battle_s, turn, 4720, 2),
                    FIELD(Battle_s, year, 4722, 2),
                    FIELD(Battle_s, month, 4724, 1),
                    FIELD(Battle_s, day, 4725, 1),
                    FIELD(Battle_s, listEntries, 4726, 480),
                    FIELD(Battle_s, listFlags, 5206, 80),
                    FIELD(Battle_s, reserved5286, 5286, 2),
                    FIELD(Battle_s, supportMissionValues, 5288, 32),
                    FIELD(Battle_s, commanderName, 5320, 116),
                    FIELD(Battle_s, reserved5436, 5436, 2824),
                });
    // A participant: formation type, then two words of the combat screen.
    CheckLayout("BattleUnit_s", sizeof(BattleUnit_s), 6,
                {FIELD(BattleUnit_s, obType, 0, 2), FIELD(BattleUnit_s, screenWord, 2, 4)});
}

TEST(BattleRecordsLayout, BattleStatistics) {
    // The two tables account for most of the size: 2 sides * 128 entries * 72 bytes = 18432 for
    // elems, and 2 * 128 * 124 = 31744 for weapons. The totals therefore begin at 18432 + 31744 =
    // 50176.
    CheckLayout("BattleElemStats_s", sizeof(BattleElemStats_s), 50224,
                {
                    FIELD(BattleElemStats_s, elems, 0, 18432),
                    FIELD(BattleElemStats_s, weapons, 18432, 31744),
                    FIELD(BattleElemStats_s, unitsInBattle, 50176, 4),
                    FIELD(BattleElemStats_s, unitsOnMap, 50180, 4),
                    FIELD(BattleElemStats_s, groundHqs, 50184, 2),
                    FIELD(BattleElemStats_s, reserved50186, 50186, 2),
                    FIELD(BattleElemStats_s, readyElems, 50188, 8),
                    FIELD(BattleElemStats_s, damagedElems, 50196, 8),
                    FIELD(BattleElemStats_s, disruptedElems, 50204, 8),
                    FIELD(BattleElemStats_s, avgMorale, 50212, 4),
                    FIELD(BattleElemStats_s, avgExperience, 50216, 2),
                    FIELD(BattleElemStats_s, avgFatigue, 50218, 4),
                    FIELD(BattleElemStats_s, reserved50222, 50222, 2),
                });
    // The 72 bytes here are the entry size that the elems table above depends on; one more byte
    // per entry would shift weapons and all the totals after it.
    CheckLayout("ElemStat_s", sizeof(ElemStat_s), 72,
                {
                    FIELD(ElemStat_s, elemId, 0, 4),
                    FIELD(ElemStat_s, side, 4, 1),
                    FIELD(ElemStat_s, reserved5, 5, 1),
                    FIELD(ElemStat_s, events, 6, 56),
                    FIELD(ElemStat_s, reserved62, 62, 2),
                    FIELD(ElemStat_s, readyStart, 64, 4),
                    FIELD(ElemStat_s, damagedStart, 68, 4),
                });
    // Byte 5 and bytes 90 to 91 have no row, which CheckLayout accepts. They are still held in
    // place by the fixed offsets of effects and rangeSums, the fields that follow them.
    CheckLayout("WeaponStat_s", sizeof(WeaponStat_s), 124,
                {
                    FIELD(WeaponStat_s, elemId, 0, 4),
                    FIELD(WeaponStat_s, side, 4, 1),
                    FIELD(WeaponStat_s, effects, 6, 24),
                    FIELD(WeaponStat_s, hits, 30, 60),
                    FIELD(WeaponStat_s, rangeSums, 92, 12),
                    FIELD(WeaponStat_s, readyStart, 104, 4),
                    FIELD(WeaponStat_s, damagedStart, 108, 4),
                    FIELD(WeaponStat_s, shots, 112, 12),
                });
    // Side 2's entries follow side 1's 128.
    static BattleElemStats_s stats;
    // Gives the byte distance from the start of stats. The lambda needs no capture because stats
    // has static storage.
    const auto at = [](const void* p) {
        return size_t(static_cast<const char*>(p) - reinterpret_cast<char*>(&stats));
    };
    // The first index is the side counted from 0, so [1][0] is the first entry of side 2: 128 * 72
    // = 9216 bytes in.
    EXPECT_EQ(at(&stats.elems[1][0]), 128u * 72u);
    // The same step inside the second table: 18432 + 128 * 124 = 34304.
    EXPECT_EQ(at(&stats.weapons[1][0]), 18432u + 128u * 124u);
}

TEST(BattleRecordsLayout, EventMessageAndScripts) {
    // The text begins at byte 2, which leaves one reserved byte after the one-byte category, and 2
    // + 3072 gives the full 3074.
    CheckLayout("EventMsg_s", sizeof(EventMsg_s), 3074,
                {
                    FIELD(EventMsg_s, category, 0, 1),
                    FIELD(EventMsg_s, reserved1, 1, 1),
                    FIELD(EventMsg_s, text, 2, 3072),
                });
    // Both script records take 52 bytes but divide them differently, with four-byte fields here
    // and two-byte ones in ScriptRec_s. Equal size alone would not reveal that one had been used
    // for the other.
    CheckLayout("AiScript_s", sizeof(AiScript_s), 52,
                {
                    FIELD(AiScript_s, side, 0, 4),
                    FIELD(AiScript_s, turn, 4, 4),
                    FIELD(AiScript_s, x, 8, 4),
                    FIELD(AiScript_s, y, 12, 4),
                    FIELD(AiScript_s, toX, 16, 4),
                    FIELD(AiScript_s, toY, 20, 4),
                    FIELD(AiScript_s, unit, 24, 4),
                    FIELD(AiScript_s, type, 28, 4),
                    FIELD(AiScript_s, reserved32, 32, 20),
                });
    CheckLayout("ScriptRec_s", sizeof(ScriptRec_s), 52,
                {
                    FIELD(ScriptRec_s, action, 0, 2),
                    FIELD(ScriptRec_s, x, 2, 2),
                    FIELD(ScriptRec_s, y, 4, 2),
                    FIELD(ScriptRec_s, units, 6, 46),
                });
}

TEST(BattleRecordsLayout, ValuesAreLittleEndianAtTheirOffsets) {
    // Starts zeroed, then values are written through the fields and read back as bytes. The
    // expectations hold only on a little-endian machine, which is what a raw write of the record
    // relies on.
    Battle_s b{};
    b.result = kBattleOpen;
    b.defValue = 0x01020304;
    // Index 39 is the last participant, since 240 / 6 = 40. Its type is at 668 + 39 * 6 = 902,
    // inside the list that ends at 908.
    b.sovietUnits[39].obType = 0x0A0B;
    const auto* p = reinterpret_cast<const uint8_t*>(&b);
    // kBattleOpen fills both bytes of the result with ones, which is -1 when read as a signed
    // 16-bit value.
    EXPECT_EQ(p[10], 0xFF);
    EXPECT_EQ(p[11], 0xFF);
    EXPECT_EQ(p[920], 0x04);
    EXPECT_EQ(p[923], 0x01);
    EXPECT_EQ(p[668 + 39 * 6], 0x0B);
    EXPECT_EQ(p[668 + 39 * 6 + 1], 0x0A);

    EventMsg_s m{};
    // The category shares its byte with the keep flag, which is the top bit: 3 | 0x80 = 0x83. Code
    // that wants the bare category has to mask the flag off.
    m.category = 3 | kEventKeepBit;
    m.text[0] = u'\u00e9';
    const auto* q = reinterpret_cast<const uint8_t*>(&m);
    EXPECT_EQ(q[0], 0x83);
    EXPECT_EQ(q[2], 0xE9);
    EXPECT_EQ(q[3], 0x00);
}

TEST(BattleOutcomeWords, ByResult) {
    // The comparison is exact, so the trailing space is part of the word. The word for code 13
    // below has none.
    EXPECT_EQ(std::u16string(BattleOutcomeWord(kBattleHeld)), u"HELD ");
    EXPECT_EQ(std::u16string(BattleOutcomeWord(kBattleSurrender)), u"SURRENDERED ");
    EXPECT_EQ(std::u16string(BattleOutcomeWord(5)), u"were SCOUTED ");
    EXPECT_EQ(std::u16string(BattleOutcomeWord(13)), u"ground forces were INTERDICTED");
    // An open battle reads as held; a code past the table reads as nothing.
    EXPECT_EQ(std::u16string(BattleOutcomeWord(kBattleOpen)), u"HELD ");
    // Code 13 still has a word, so 14 is the first one past the table. The answer there is an
    // empty string, which callers can append without a check.
    EXPECT_EQ(std::u16string(BattleOutcomeWord(14)), u"");
    EXPECT_EQ(std::u16string(BattleOutcomeWord(32767)), u"");
}

} // namespace
