/*
 * Checks how unit, formation type, location and air group names are built, searched, numbered and
 * rewritten, and how turns are counted to a date. Each test clears a FixtureWorld_c, adds a few
 * records through it, and then passes the returned indexes to the query functions. Those indexes
 * also address the global tables such as gUnits, gObTypes and gAirGroups, so a test can change a
 * field directly between two queries. The records must therefore exist before the first query, and
 * a result of 0 from a search means that nothing was found.
 */
#include "state/queries/unit_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "state/hooks/query_hooks.h"
#include "state/records/table_access.h"
#include "state/queries/turn_count.h"
#include "tools/fixture_builder.h"

namespace {

// The world shared by the name tests. Clear runs before the squad is added, since the tables are
// global and would otherwise keep the records of an earlier test.
struct NamesWorld_s {
    FixtureWorld_c w;
    int squad = 0;
    NamesWorld_s() {
        w.Clear();
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
    }
    // Adds a formation type made of ten of the fixture's squads and returns its index. The suffix
    // is the part that shows up in a unit's full name; the defaults describe a nation 1 type with
    // code 4 and class 1.
    int Ob(const char* suffix, int nat = 1, int type = 4, int obClass = 1, const char* name = "") {
        return w.AddObType({.suffix = suffix,
                            .type = type,
                            .obClass = obClass,
                            .nat = nat,
                            .toe = {{squad, 10}},
                            .name = name});
    }
};

// 11, 12 and 13 take "th" although they end in 1, 2 and 3, and the same holds when hundreds stand
// before them: 111 and 1013 give "th", while 101 ends in 01 and gives "101st".
TEST(UnitNames, OrdinalsFollowTheLastTwoDigits) {
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},     {3, "3rd"},   {4, "4th"},       {11, "11th"},
        {12, "12th"}, {13, "13th"},   {21, "21st"}, {111, "111th"},   {112, "112th"},
        {0, "0th"},   {101, "101st"}, {22, "22nd"}, {1013, "1013th"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_STREQ(text, FormatOrdinal(n)) << n;
}

TEST(UnitNames, FullNameTests) {
    NamesWorld_s s;
    const int corpsOb = s.Ob("Rifle Corps", 12);
    // This type has both "Corps" and "Regiment" in its suffix, which separates the two queries
    // below: the full name query is a plain text search, the other one also weighs what kind of
    // unit the words describe.
    const int rgtOb = s.Ob("Corps Artillery Regiment", 12);
    const int corps = s.w.AddUnit({.name = "1st", .nat = 12, .x = 10, .y = 10, .obType = corpsOb});
    const int rgt = s.w.AddUnit({.name = "2nd", .nat = 12, .x = 10, .y = 10, .obType = rgtOb});
    EXPECT_EQ("1st Rifle Corps", UnitFullName(corps));
    EXPECT_TRUE(UnitNameContains(corps, "Corps"));
    EXPECT_TRUE(UnitFullNameContains(rgt, "Corps"));
    EXPECT_FALSE(UnitNameContains(rgt, "Corps")); // "Corps" with "Regiment" is no corps
    EXPECT_TRUE(UnitNameContains(rgt, "Regiment"));
    EXPECT_FALSE(UnitFullNameContains(corps, "corps")); // case-sensitive
    // An index that is no unit answers false: slot 0, the table limit kMaxUnits, and a reference
    // in the location range.
    EXPECT_FALSE(UnitFullNameContains(0, ""));
    EXPECT_FALSE(UnitFullNameContains(kMaxUnits, ""));
    EXPECT_FALSE(UnitFullNameContains(kUnitRefLocation + 1, ""));

    // A name that fills its whole field has no terminator; it is read to its width.
    std::memset(gUnits[corps].name, 'A', sizeof gUnits[corps].name);
    // The name field is 40 bytes wide, so exactly 40 letters come through and the suffix still
    // follows after one space.
    EXPECT_EQ(std::string(40, 'A') + " Rifle Corps", UnitFullName(corps));
    // Now both parts lack a terminator. The result must be 40 + 1 + 40 = 81 characters, with
    // nothing read from the fields behind them.
    std::memset(gObTypes[corpsOb].suffix, 'B', sizeof gObTypes[corpsOb].suffix);
    EXPECT_EQ(std::string(40, 'A') + " " + std::string(40, 'B'), UnitFullName(corps));
    EXPECT_TRUE(ObTypeNameContains(corpsOb, "BBBB"));
    EXPECT_FALSE(ObTypeNameContains(0, ""));
}

// Covers two functions with different contracts: ReplaceAllText replaces every match and returns
// an optional string, ReplaceSubstring replaces the first match and returns text in a shared
// buffer.
TEST(UnitNames, ReplaceAllAndReplaceFirst) {
    struct Case_s {
        const char* text;
        const char* find;
        const char* replace;
        const char* expected; // null: none
    };
    const Case_s cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"},
        {"aaa", "aa", "b", "ba"}, // non-overlapping, from the left
        {"abc", "", "Z", "abc"},  // empty find: unchanged copy
        {"abc", nullptr, "Z", "abc"},
        {"abcb", "b", nullptr, "ac"}, // missing replacement: removed
        {"", "a", "b", ""},
        {"JG 51", "JG", "Jagdgeschwader", "Jagdgeschwader 51"},
        {nullptr, "a", "b", nullptr},
    };
    for (const Case_s& c : cases) {
        const std::optional<std::string> r = ReplaceAllText(c.text, c.find, c.replace);
        if (!c.expected) {
            EXPECT_FALSE(r.has_value());
        } else {
            // ASSERT leaves the test here when there is no value, so the next line does not
            // dereference an empty optional.
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(c.expected, *r);
        }
    }
    // Only the first "th" goes: "12th" becomes "12" and "11th" stays.
    EXPECT_STREQ("12 Panzer 11th", ReplaceSubstring("12th Panzer 11th", "th", ""));
    EXPECT_STREQ("abc", ReplaceSubstring("abc", "", "x"));
    // Null text gives an empty string here, whereas ReplaceAllText reports no value for it.
    EXPECT_STREQ("", ReplaceSubstring(nullptr, "a", "b"));
    // A result longer than the shared buffer is cut, never overrun.
    const std::string longText(3000, 'x');
    // One replacement makes 3001 characters; 1023 of them and the terminator fill 1024 bytes.
    EXPECT_EQ(1023u, std::strlen(ReplaceSubstring(longText.c_str(), "x", "yy")));
}

TEST(UnitNames, OrdinalNamesAndNameNumbers) {
    NamesWorld_s s;
    const int div = s.Ob("Infantry Division", 1);
    // The two bases share nation, type code and class and differ in the suffix alone, so it is the
    // suffix that decides between "23" and "23rd" below.
    const int baseOb = s.Ob("Air Base", 12, 22, 2);
    const int vvsOb = s.Ob("VVS Air Base", 12, 22, 2);
    const int u = s.w.AddUnit({.name = "old name", .nat = 1, .x = 10, .y = 10, .obType = div});
    const int base = s.w.AddUnit({.name = "x", .nat = 12, .x = 10, .y = 10, .obType = baseOb, .hq = 5});
    const int vvs = s.w.AddUnit({.name = "x", .nat = 12, .x = 10, .y = 10, .obType = vvsOb, .hq = 5});
    SetUnitOrdinalName(u, 23);
    EXPECT_STREQ("23rd", gUnits[u].name);
    SetUnitOrdinalName(base, 23);
    EXPECT_STREQ("23", gUnits[base].name);
    SetUnitOrdinalName(vvs, 23);
    EXPECT_STREQ("23rd", gUnits[vvs].name);

    const std::pair<const char*, int> numbers[] = {
        {"12th", 12}, {"1st Guards", 1}, {"22nd", 22},   {"3rd", 3}, {"Grossdeutschland", 0},
        {"", 0},      {"7", 7},          {"SS Nord", 0},
    };
    for (const auto& [name, n] : numbers) {
        // strncpy fills the rest of the field with zeros, so nothing of the previous, longer name
        // is left behind the new one.
        std::strncpy(gUnits[u].name, name, sizeof gUnits[u].name);
        // The number is read from the leading digits and whatever follows them is ignored, as in
        // "1st Guards". A name that starts with a letter gives 0.
        EXPECT_EQ(n, GetUnitNameNumber(u)) << name;
    }
    EXPECT_EQ(0, GetUnitNameNumber(0));
}

TEST(UnitNames, SearchesByName) {
    NamesWorld_s s;
    const int div = s.Ob("Infantry Division", 1);
    const int hqOb = s.Ob("HQ", 12, 11, 2);
    // A freed slot keeps its stale name; the search passes over it.
    const int freed = s.w.AddUnit({.name = "STAVKA", .nat = 12, .obType = hqOb, .hq = 1});
    const int stavka = s.w.AddUnit({.name = "STAVKA", .nat = 12, .obType = hqOb, .hq = 1});
    // Type 0 is what marks the slot as free. Name, nation and HQ stay equal to those of the live
    // unit, so a search that left out the type could return the wrong one.
    gUnits[freed].type = 0;
    EXPECT_EQ(stavka, FindUnitByName("STAVKA"));
    EXPECT_EQ(0, FindUnitByName("O.K.H."));

    const int a = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div});
    const int b = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 10, .y = 10, .obType = div});
    s.w.AddUnit({.name = "3rd", .nat = 1, .x = 11, .y = 10, .obType = div});
    // The two units in hex 10,10 are given different traits: b is guards, a has no movement left.
    // Each of the narrower counts below therefore drops exactly one of them.
    gUnits[b].guards = 1;
    gUnits[a].cur = 0;
    // "Division" stands in the type's suffix and not in "1st" or "2nd", so the count must look at
    // more than the unit's own name. The third unit stands one hex away and is left out.
    EXPECT_EQ(2, CountUnitsAtHexByName(10, 10, "Division"));
    EXPECT_EQ(1, CountMobileUnitsAtHexByName(10, 10, "Division"));
    EXPECT_EQ(1, CountGuardsUnitsAtHexByName(10, 10, "Infantry"));
    // A unit does stand in this hex, but it is not guards.
    EXPECT_EQ(0, CountGuardsUnitsAtHexByName(11, 10, "Infantry"));

    const int city = s.w.AddCity("Smolensk", 30, 30, 2, 12);
    s.w.AddCity("Vyazma", 31, 30, 2, 12);
    // Part of a location's name is enough to find it.
    EXPECT_EQ(city, FindLocationByName("Smol"));
    EXPECT_EQ(0, FindLocationByName("Moscow"));
}

TEST(UnitNames, NationCountsAndFinds) {
    NamesWorld_s s;
    const int rifle = s.Ob("Rifle Division", 12, 4, 1, "Sov");
    const int gRifle = s.Ob("Guards Rifle Division", 12, 4, 1, "Sov");
    const int army = s.Ob("HQ Combined Arms Army", 12, 10, 2, "Sov");
    const int on = s.w.AddUnit({.name = "1st", .nat = 12, .x = 10, .y = 10, .obType = rifle});
    s.w.AddUnit({.name = "2nd", .nat = 12, .obType = rifle, .delay = 3}); // arriving soon
    s.w.AddUnit({.name = "3rd", .nat = 12, .obType = rifle, .delay = 4}); // too far off
    s.w.AddUnit({.name = "4th", .nat = 12, .x = 10, .y = 10, .obType = gRifle});
    const int city = s.w.AddCity("Tula", 30, 30, 2, 12);
    // A garrison of a location, standing on the map.
    s.w.AddUnit(
        {.name = "5th", .nat = 12, .x = 12, .y = 10, .obType = rifle, .hhq = kUnitRefLocation + city});
    s.w.AddUnit({.name = "6th", .nat = 12, .x = 10, .y = 10, .obType = army, .hq = 3});

    // The text only has to be contained in the type name, so the Guards unit counts too. Delay 3
    // is still near enough and delay 4 is not.
    EXPECT_EQ(4, CountNationUnitsByTypeName(12, "Rifle Division")); // 1st, 2nd, 4th, 5th
    // The second flag asks for an equal type name, which drops the Guards unit: 2 here against 3
    // for the same call without it.
    EXPECT_EQ(2, CountNationUnitsByName(12, "Rifle Division", false, true, false));
    // Raising the first flag lets in one more unit that the call above held back, 3 instead of 2.
    EXPECT_EQ(3, CountNationUnitsByName(12, "Rifle Division", true, true, false));
    EXPECT_EQ(3, CountNationUnitsByName(12, "Rifle Division", false, false, false)); // contains
    EXPECT_EQ(1, CountNationUnitsByName(12, "Guards Rifle Division", false, true, false));
    // The type's own name "Sov" stands before the suffix in the text that is searched.
    EXPECT_EQ(1, CountNationUnitsByName(12, "Sov HQ Combined Arms Army", false, false, false));
    EXPECT_EQ(0, CountNationUnitsByName(1, "Rifle Division", false, false, false));

    // Equal names are taken at once; otherwise the last unit containing the text.
    EXPECT_EQ(on, FindNationUnitByName(12, "1st Rifle Division", true));
    // The 6th was added later, but its type has no "Rifle" in it, so the 5th is the last match.
    const int last = FindNationUnitByName(12, "Rifle", false);
    EXPECT_NE(0, last);
    EXPECT_TRUE(UnitFullNameContains(last, "5th"));
    // With the last flag set a partial match is no longer accepted, and no full name is just
    // "Rifle".
    EXPECT_EQ(0, FindNationUnitByName(12, "Rifle", true));
    // Units off the map without an HQ on the map are taken only in the editor.
    EXPECT_EQ(0, FindNationUnitByName(12, "3rd Rifle Division", true));
    gEditorMode = true;
    EXPECT_NE(0, FindNationUnitByName(12, "3rd Rifle Division", true));
    // The flag is global. A failed EXPECT does not leave the test, so this line runs and later
    // tests do not start in the editor.
    gEditorMode = false;
}

TEST(UnitNames, FormationTypeWithTheSoonestFirstDate) {
    NamesWorld_s s;
    // First dates are measured from this game date, so it is set before the searches. A type whose
    // date has already passed counts as 0 turns away.
    s.w.Date(1942, 1, 10);
    // Unlike the fixture's Ob, this one sets the first year and month, and by default it builds
    // types of nation 12.
    const auto ob = [&](const char* suffix, int year, int month, int nat = 12) {
        const int id = s.w.AddObType({.suffix = suffix,
                                      .type = 4,
                                      .nat = nat,
                                      .toe = {{s.squad, 10}},
                                      .name = "Sov",
                                      .firstYear = year,
                                      .firstMonth = month});
        return id;
    };
    const int later = ob("Rifle Division", 1942, 6);
    const int now = ob("Rifle Division", 1941, 7);
    ob("Rifle Division", 1941, 1); // also available: the first of equal counts (0) wins
    const int guards = ob("Guards Rifle Division", 1941, 1);
    ob("Rum. Rifle Division", 1940, 1);
    ob("Rifle Division", 1950, 1); // 255 turns or more away: never chosen
    EXPECT_EQ(now, FindFormationTypeByName(12, "Rifle Division", false));
    // Accepting partial matches also brings in the Guards type, likewise 0 turns away, but it was
    // added after this one and a tie goes to the first.
    EXPECT_EQ(now, FindFormationTypeByName(12, "Rifle Division", true));
    EXPECT_EQ(guards, FindFormationTypeByName(12, "Guards", true));
    EXPECT_EQ(0, FindFormationTypeByName(12, "Guards", false));
    // Its nation, date and text would all fit, yet a type marked "Rum." is passed over.
    EXPECT_EQ(0, FindFormationTypeByName(12, "Rum.", true));
    EXPECT_EQ(0, FindFormationTypeByName(1, "Rifle", true));
    // Both available types move to 1943, behind the one of June 1942, which then has the soonest
    // date. The second is reached as now + 1 because it was added directly after the first.
    gObTypes[now].firstYear = 1943;
    gObTypes[now + 1].firstYear = 1943;
    EXPECT_EQ(later, FindFormationTypeByName(12, "Rifle Division", false));
}

TEST(TurnCount, WeeklyTurnsWithTheShortFirstTurn) {
    FixtureWorld_c w;
    w.Clear();
    struct Case_s {
        int y, m, d; // the game date
        int ty, tm, td;
        int turns;
    };
    // Days are divided by 7 and rounded up: 7 days are 1 turn, 8 days are 2. From 22 June 1941 the
    // first 4 days are one turn and the rest is counted in weeks, so 3 July, 11 days on, gives 1 +
    // 7/7 = 2 and 4 July gives 3. The row from 25 February to 4 March 1944 depends on the leap
    // day: 8 days with it, 7 without.
    const Case_s cases[] = {
        {1941, 6, 22, 1941, 6, 26, 1}, // the four-day first turn
        {1941, 6, 22, 1941, 7, 1, 2},
        {1941, 6, 22, 1941, 7, 3, 2},
        {1941, 6, 22, 1941, 7, 4, 3},
        {1941, 6, 22, 1941, 6, 22, 0}, // not after: 0
        {1941, 6, 22, 1941, 1, 1, 0},
        {1941, 7, 3, 1941, 7, 10, 1},
        {1941, 7, 3, 1941, 7, 11, 2},
        {1943, 12, 30, 1944, 3, 1, 9}, // across the leap day of 1944: 62 days
        {1941, 7, 3, 1942, 7, 1, 52},
        // Only 22 June itself is the short turn: from 23 June the weeks run whole.
        {1941, 6, 23, 1941, 6, 30, 1},
        {1941, 6, 23, 1941, 7, 1, 2},
        {1941, 6, 22, 1941, 6, 21, 0}, // before the game date
        {1943, 12, 28, 1944, 1, 4, 1},
        {1944, 2, 25, 1944, 3, 3, 1},
        {1944, 2, 25, 1944, 3, 4, 2},
        {1941, 7, 3, 32000, 1, 1, 5300}, // a hostile year: the count stops at a century
    };
    for (const Case_s& c : cases) {
        // The function takes only the target date and reads the start from the game date, so that
        // is set anew for each row.
        w.Date(c.y, c.m, c.d);
        EXPECT_EQ(c.turns, CountTurnsUntilDate(c.ty, c.tm, c.td)) << c.ty << "-" << c.tm << "-" << c.td;
    }
}

TEST(UnitNames, AirGroupNamesAndRenames) {
    NamesWorld_s s;
    const int ac =
        s.w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .weapons = {}, .year = 1941, .month = 5});
    const int ac2 = s.w.AddAircraft({.name = "Bf 109G", .cls = 0, .nat = 1, .weapons = {}});
    const int a = s.w.AddAirGroup({.name = "I./JG 51", .nat = 1, .aircraft = ac, .planes = 1});
    const int b = s.w.AddAirGroup({.name = "II./JG 51", .nat = 1, .aircraft = ac, .planes = 1});
    // Differs from a in its size class, which matters for the first-word search further down.
    const int c =
        s.w.AddAirGroup({.name = "I./JG 52", .nat = 1, .aircraft = ac, .planes = 2, .sizeClass = 2});
    EXPECT_EQ(b, FindAirGroupByName(a, "II./JG 51"));
    // The searching group passes over itself, so b does not find its own name.
    EXPECT_EQ(0, FindAirGroupByName(b, "II./JG 51"));
    EXPECT_EQ(0, FindAirGroupByName(0, "II./JG"));
    EXPECT_TRUE(AirGroupNameContains(a, "JG 51"));
    EXPECT_TRUE(AircraftNameContains(ac2, "109G"));
    // The first word of another group of the same nation and size.
    EXPECT_EQ(0, FindAirGroupByFirstWord(a, "I./JG 99")); // c has another size
    gAirGroups[c].type = gAirGroups[a].type;
    EXPECT_EQ(c, FindAirGroupByFirstWord(a, "I./JG 99"));
    EXPECT_EQ(b, FindAirGroupByFirstWord(a, "II./JG"));

    // Empties the message list so that the counts below see only what the renames add.
    ClearEventMessages(true);
    RenameAirGroupText(a, "JG", "NJG");
    EXPECT_STREQ("I./NJG 51", gAirGroups[a].name);
    int found = 0;
    for (const EventMsg_s& m : gEventMsgs) {
        if (m.category != 34) continue;
        ++found;
        // The message names the group by its old name, then the aircraft with its first month and
        // two-digit year (month 5 of 1941 as 5/41), then the new name.
        EXPECT_EQ(u"I./JG 51 using Bf 109F (5/41) was renamed I./NJG 51", std::u16string(m.text));
    }
    EXPECT_EQ(1, found);
    RenameAirGroupText(a, "XX", "YY"); // unchanged: no message
    int after = 0;
    for (const EventMsg_s& m : gEventMsgs)
        after += m.category == 34;
    // The list was not cleared in between, so an unchanged count of 1 shows that the second rename
    // added nothing.
    EXPECT_EQ(1, after);
}

TEST(UnitNames, RenameWithoutAMatchKeepsAFullWidthName) {
    NamesWorld_s s;
    const int ac = s.w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .weapons = {}});
    const int a = s.w.AddAirGroup({.name = "I./JG 51", .nat = 1, .aircraft = ac, .planes = 1});
    // A name that fills its whole field, without a terminator.
    std::memset(gAirGroups[a].name, 'A', sizeof gAirGroups[a].name);
    ClearEventMessages(true);
    RenameAirGroupText(a, "JG", "NJG");
    // Both strings are built with an explicit length because the field has no terminator to stop
    // at. The last byte counts too: writing back a terminated copy would lose it.
    EXPECT_EQ(std::string(sizeof gAirGroups[a].name, 'A'),
              std::string(gAirGroups[a].name, sizeof gAirGroups[a].name));
    for (const EventMsg_s& m : gEventMsgs)
        EXPECT_NE(34, m.category);
}

TEST(UnitNames, SameNameStartForNewAirBases) {
    NamesWorld_s s;
    const int art = s.Ob("Artillery Regiment", 12, 7, 3);
    const int at = s.Ob("Anti-Tank Regiment", 12, 8, 3);
    const int eng = s.Ob("Engineer Battalion", 12, 1, 3);
    const int inf = s.Ob("Rifle Division", 12, 4, 1);
    const int a = s.w.AddUnit({.name = "45 Gds", .nat = 12, .x = 10, .y = 10, .obType = art});
    const int b = s.w.AddUnit({.name = "45 Gds", .nat = 12, .x = 10, .y = 10, .obType = at});
    const int c = s.w.AddUnit({.name = "45", .nat = 12, .x = 10, .y = 10, .obType = eng});
    // All four units share the hex, the nation and the leading "45", so only their formation types
    // decide who matches whom.
    const int d = s.w.AddUnit({.name = "45", .nat = 12, .x = 10, .y = 10, .obType = inf});
    // Another gun-type support unit of the same echelon counts.
    EXPECT_EQ(b, FindUnitWithSameNameStart(a, "45 anything"));
    EXPECT_EQ(0, FindUnitWithSameNameStart(c, "45")); // code 1 only with code 1
    EXPECT_EQ(0, FindUnitWithSameNameStart(d, "45")); // same formation type only
    // This unit has no place on the map and is still waiting to arrive. It counts up to a delay of
    // 899 and is ignored from 900 on.
    const int d2 = s.w.AddUnit({.name = "45", .nat = 12, .obType = inf, .delay = 899});
    EXPECT_EQ(d2, FindUnitWithSameNameStart(d, "45 x"));
    gUnits[d2].delay = 900;
    EXPECT_EQ(0, FindUnitWithSameNameStart(d, "45 x"));
    EXPECT_EQ(0, FindUnitWithSameNameStart(0, "45"));
}

} // namespace
