// The natural order of unit names: the number word a name is sorted by, and
// the order of pairs of names.
#include <gtest/gtest.h>

#include "report/units/unit_name_order.h"

namespace {

TEST(UnitNameNumberKey, ReadsTheFirstNumberWord) {
    struct Case {
        const char* name;
        int64_t key;
    } cases[] = {
        {"", 0},
        {" ", 0},
        {"4th Panzer", 400},
        {"12th Army", 1200},
        {"XXXX Corps", 4000},
        {"II/12", 1202}, // the battalion reads its parent's number first
        {"III/11", 1103},
        {"IV Corps", 400}, // a smaller numeral before a greater one subtracts
        {"XLVIII Korps", 4800},
        {"XC Korps", 9000},
        {"1st Guards", 100},
        {"2nd Cav", 200},
        {"3rd Rifle", 300},
        {"Light Brigade", 0}, // a word that begins with a numeral letter is no number
        {"12a Rifle", 0},     // a digit word with a letter after it is no number
        {"Group 5", 500},
        {"Kampfgruppe15", 0}, // a digit inside a word starts nothing
        {"5.Jager", 500},     // '.' ends the number word
        {"101 17", 10100},    // once a number is read, no other starts
        {"L Korps", 5000},
        {"L LAH", 0}, // the honour title: 50 is not read as a number
        {"7/", 7},    // the number before a slash alone
        {"0th", 0},   // a number word cannot start with 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitNameNumberKey(c.name), c.key) << c.name;
}

TEST(CompareUnitNamesNaturally, OrdersByNumberThenBytes) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"4th Panzer", "12th Panzer", -1},       // 400 before 1200
        {"Gross Deutschland", "4th Panzer", -1}, // no number word first
        {"12th Panzer", "Gross Deutschland", 1},
        {"III/11", "II/12", -1},           // the number after the slash decides first
        {"1st Cavalry", "1st Guards", -1}, // equal keys: plain byte order
        {"1st Guards", "1st Guards", 0},
        {"Light Brigade", "Alpha Group", 1}, // both key 0: bytes
        {"9th Army", "10th Army", -1},       // not "10" < "9" as text
        {"\xE9lan", "Zulu", 1},              // bytes compare unsigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareUnitNamesNaturally(c.a, c.b), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareUnitNamesNaturally(c.b, c.a), -c.result) << c.b << " vs " << c.a;
    }
}

} // namespace
