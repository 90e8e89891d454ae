/*
 * Builds small scenarios in the global record tables, runs the scenario checker on them and
 * compares its lines with the exact text expected. BuildCleanWorld makes a world that yields
 * headings alone; the findings world and the table of single changes both start from it, so each
 * further line traces back to a known change. The sections return a list of lines, which is then
 * formatted as a report, written to a file or filed in the event list. Two tests also run the
 * indexed finders and the pairwise loops over the same tables and want equal results. Because the
 * tables are shared, a world has to be cleared before the next one is built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/checker/scenario_checker.h"
#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

// Expected lines are put together from the ids the fixture hands out, so they hold no fixed record
// numbers.
std::string Id(int id) {
    return std::to_string(id);
}

// The report's lines without their CR LF ends; fails the test on a line
// that does not end so.
std::vector<std::string> ReportLines(const std::string& text) {
    // Empty text gives no lines, and a blank line in the report gives an empty string: "a", CR LF,
    // CR LF comes back as "a" and "".
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << text.substr(at);
            // The failure above does not end the function, so the loop has to stop here. Otherwise
            // npos + 2 would wrap round to 1 and the scan would start again near the front of the
            // text.
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The round brackets matter: with braces the string would hold two characters, the one with code
// 69 and an underscore, instead of 69 underscores.
const std::string kUnderscores(69, '_');

// The title block as the report starts.
std::vector<std::string> Header(const char* scenario) {
    return {std::string("Scenario: '") + scenario + "'", "", "                      Scenario Check",
            kUnderscores, ""};
}

// The records live in global tables and not in the fixture object, so they have to be cleared
// after each test, also after one that an ASSERT ended early.
class ScenarioChecker : public testing::Test {
  protected:
    void TearDown() override { w.Clear(); }
    FixtureWorld_c w;
};

// A small valid world: an Axis and a Soviet High Command with their leaders,
// a German division under the first, a Soviet air army with an air base
// under the second.
struct CleanWorld_s {
    // These are the ids returned by the Add calls. Tests use them both to change a record in the
    // global tables and to name it in the expected text.
    int gerSquad = 0, sovSquad = 0;
    int gerHcType = 0, gerDiv = 0, sovHcType = 0, sovRifle = 0, sovAirArmyType = 0, sovAirBaseType = 0;
    int gerLeader = 0, sovLeader = 0, airLeader = 0;
    int gerHc = 0, sovHc = 0, airArmy = 0, airBase = 0, division = 0;
};

// The order of the calls follows the ids they need: elements before the formation types that list
// them, types and leaders before the units, and each headquarters before the units under it.
// Clearing first lets a test call this again in a loop. The division is added last, and the test
// of the full event list counts on units added later taking the ids that follow it.
CleanWorld_s BuildCleanWorld(FixtureWorld_c& w) {
    CleanWorld_s c;
    w.Clear();
    std::strcpy(gGameState.scenarioName, "Clean");
    w.Turn(1, 20);
    c.gerSquad = w.AddElemType({.name = "Schutzen", .type = 1, .nat = 1, .men = 10});
    c.sovSquad = w.AddElemType({.name = "Strelki", .type = 1, .nat = 12, .men = 10});
    c.gerHcType = w.AddObType({.suffix = "High Command", .type = 11, .obClass = 2, .nat = 1});
    c.gerDiv = w.AddObType(
        {.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1, .toe = {{c.gerSquad, 10}}});
    c.sovHcType = w.AddObType({.suffix = "Stavka", .type = 11, .obClass = 2, .nat = 12});
    c.sovRifle = w.AddObType(
        {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{c.sovSquad, 10}}});
    c.sovAirArmyType = w.AddObType({.suffix = "Air Army", .type = 10, .obClass = 2, .nat = 12});
    c.sovAirBaseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .nat = 12});
    // Rank 12 for nation 1 and ranks 26 and 27 for nation 12 pass the rank check; the findings
    // world uses 24 for nation 12 to fail it.
    c.gerLeader = w.AddLeader({.name = "Brauchitsch", .nat = 1, .rank = 12});
    c.sovLeader = w.AddLeader({.name = "Zhukov", .nat = 12, .rank = 27});
    c.airLeader = w.AddLeader({.name = "Novikov", .nat = 12, .rank = 26});
    c.gerHc = w.AddUnit(
        {.name = "OKH", .nat = 1, .x = 40, .y = 40, .obType = c.gerHcType, .hq = 1, .leader = c.gerLeader});
    c.sovHc = w.AddUnit(
        {.name = "Main", .nat = 12, .x = 60, .y = 40, .obType = c.sovHcType, .hq = 1, .leader = c.sovLeader});
    c.airArmy = w.AddUnit({.name = "1st",
                           .nat = 12,
                           .x = 60,
                           .y = 41,
                           .obType = c.sovAirArmyType,
                           .hhq = c.sovHc,
                           .hq = 3,
                           .leader = c.airLeader});
    // The base hangs under the air army and not under the High Command, because an air base
    // attached to a ground headquarters is itself a finding.
    c.airBase = w.AddUnit(
        {.name = "5th", .nat = 12, .x = 60, .y = 42, .obType = c.sovAirBaseType, .hhq = c.airArmy, .hq = 5});
    c.division = w.AddUnit({.name = "12th", .nat = 1, .x = 41, .y = 40, .obType = c.gerDiv, .hhq = c.gerHc});
    return c;
}

// The section list holds the twelve headings but not the blank lines, which are added when the
// report is formatted, one after each group of sections. Findings go in directly below their
// heading, before that blank line.
std::vector<std::string> CleanBody() {
    return {"***** UNIT Basic checks ****",
            "",
            "***** Check for unit arrivals *****",
            "",
            "***** Check for HQ links *****",
            "***** Check for TOE Class/TOE Type mismatch *****",
            "***** Check for HQ Type/TOE Type mismatch *****",
            "***** Check for air base dumps *****",
            "***** Check for nationality mismatch *****",
            "",
            "***** AIR GROUP Basic checks ****",
            "",
            "***** Check for UNIT NAME duplication *****",
            "***** Check for GROUP NAME duplication *****",
            "",
            "***** Check for HQ leaders *****",
            "",
            "***** Scenario Check *****",
            ""};
}

TEST_F(ScenarioChecker, ACleanScenarioGivesTheHeaderAndTheTwelveHeadings) {
    BuildCleanWorld(w);
    // No unit here has a delay, so ignoring delayed units changes nothing but the note and the
    // blank line under the title.
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoring delayed units" : "all units");
        const ScenarioCheckLines lines = RunScenarioCheckSections(ignore);
        // The list is not empty at this point: it holds the headings, and those must not count as
        // findings.
        EXPECT_FALSE(HasScenarioFindings(lines));
        std::vector<std::string> expected = Header("Clean");
        if (ignore) {
            expected.push_back("Delayed units (250+) are ignored");
            expected.push_back("");
        }
        for (const std::string& line : CleanBody())
            expected.push_back(line);
        EXPECT_EQ(ReportLines(FormatScenarioCheckReport(lines)), expected);
    }
}

// Every case of the rules in one world, each finding with its exact text.
struct FindingsWorld_s {
    // Ids of the records that break a rule, used to build the expected lines. The units in three
    // stay within the limit of three to a hex, so no expected line names them.
    CleanWorld_s c;
    int late = 0, far = 0, gds1 = 0, gds2 = 0, dup1 = 0, dup2 = 0, badLeader = 0, group = 0;
    std::vector<int> four, three, eight;
};

FindingsWorld_s BuildFindingsWorld(FixtureWorld_c& w) {
    FindingsWorld_s f;
    f.c = BuildCleanWorld(w);
    const CleanWorld_s& c = f.c;
    std::strcpy(gGameState.scenarioName, "Findings");
    // Four turns left: a delay of 4 or more counts as delayed.
    w.Turn(16, 20);
    // Arrivals: four units on turn 3 in one hex, three on turn 3 in another,
    // eight on turn 2 in a third; the turn-3 units have the lower ids.
    for (int i = 0; i < 4; ++i) {
        // The number keeps the names apart. These units share nation, type and turn, and with one
        // name they would also be reported as duplicates.
        const std::string name = "Four " + std::to_string(i);
        f.four.push_back(w.AddUnit({.name = name.c_str(),
                                    .nat = 1,
                                    .x = 30,
                                    .y = 30,
                                    .obType = c.gerDiv,
                                    .hhq = c.gerHc,
                                    .delay = 3}));
        const std::string other = "Three " + std::to_string(i);
        if (i < 3)
            f.three.push_back(w.AddUnit({.name = other.c_str(),
                                         .nat = 1,
                                         .x = 31,
                                         .y = 30,
                                         .obType = c.gerDiv,
                                         .hhq = c.gerHc,
                                         .delay = 3}));
    }
    // Eight units in one hex give two lines, one for the first four and one for the last four.
    for (int i = 0; i < 8; ++i) {
        const std::string name = "Eight " + std::to_string(i);
        f.eight.push_back(w.AddUnit({.name = name.c_str(),
                                     .nat = 1,
                                     .x = 32,
                                     .y = 30,
                                     .obType = c.gerDiv,
                                     .hhq = c.gerHc,
                                     .delay = 2}));
    }
    // Guards: the flag with "Gds" in the name holds, without it does not.
    f.gds1 =
        w.AddUnit({.name = "1st Gds", .nat = 12, .x = 61, .y = 40, .obType = c.sovRifle, .hhq = c.sovHc});
    gUnits[f.gds1].guards = 1;
    f.gds2 =
        w.AddUnit({.name = "2nd Gds", .nat = 12, .x = 61, .y = 41, .obType = c.sovRifle, .hhq = c.sovHc});
    // Delay 5 with withdrawal 5, on a Soviet formation type.
    f.late = w.AddUnit(
        {.name = "Late", .nat = 1, .obType = c.sovRifle, .hhq = c.gerHc, .delay = 5, .withdrawTurn = 5});
    // Two units of one name, nation, type and turn.
    f.dup1 = w.AddUnit({.name = "7th", .nat = 1, .x = 42, .y = 40, .obType = c.gerDiv, .hhq = c.gerHc});
    // The hex differs from that of the unit above and the pair is still reported, so position
    // plays no part in what makes a duplicate.
    f.dup2 = w.AddUnit({.name = "7th", .nat = 1, .x = 43, .y = 40, .obType = c.gerDiv, .hhq = c.gerHc});
    // Delay 300 under a division.
    f.far = w.AddUnit({.name = "Far", .nat = 1, .obType = c.gerDiv, .hhq = f.dup1, .delay = 300});
    // A Soviet leader of rank 24, and promotions: a wrong rank without a
    // month, and a date without a rank.
    f.badLeader = w.AddLeader({.name = "Petrov", .nat = 12, .rank = 24});
    // Index 1 is promo 2 in the report. This one entry gives two lines, one for rank 30 and one
    // for the month left at 0; the entry below gives just the incomplete line.
    gLeaders[c.gerLeader].promo[1] = LeaderPromo_s{1942, 0, 1, 30, {}};
    gLeaders[c.sovLeader].promo[0] = LeaderPromo_s{1942, 0, 0, 0, {}};
    // A Soviet air group on the Axis side.
    const int yak = w.AddAircraft({.name = "Yak-1", .cls = 0, .nat = 12});
    // Nation 12 on side 1 is reported twice, once in the nationality section and once among the
    // basic checks of the air groups.
    f.group = w.AddAirGroup({.name = "Bad Side", .nat = 12, .aircraft = yak, .side = 1, .sizeClass = 13});
    gGameState.nationStatus[3] = 1;
    return f;
}

TEST_F(ScenarioChecker, EachRuleGivesItsExactLines) {
    const FindingsWorld_s f = BuildFindingsWorld(w);
    const CleanWorld_s& c = f.c;
    const std::string more = "More than 3 units (IDs ";
    const std::string tail = " ...) set to arrive into single hex at the same turn";
    const auto& e = f.eight;
    const std::string gerDiv = " Infantry Division";
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoring delayed units" : "all units");
        std::vector<std::string> x = Header("Findings");
        if (ignore) x.insert(x.end(), {"Delayed units (250+) are ignored", ""});
        x.push_back("***** UNIT Basic checks ****");
        // The unit's own name is followed by the suffix of its formation type, so "2nd Gds" reads
        // "2nd Gds Rifle Division".
        x.push_back("Unit ID " + Id(f.gds2) + ": 2nd Gds Rifle Division guards status mismatch");
        // Equal turns are already a finding, as the delay has to be less than the withdrawal. This
        // line stays when delayed units are ignored, unlike the nationality line of the same unit
        // below.
        x.push_back("Unit ID " + Id(f.late) + ": delay 5 not less than withdrawal 5");
        if (!ignore)
            x.push_back("Unit ID " + Id(f.late) + ": Late Rifle Division OB (" + Id(c.sovRifle) +
                        ") nationality mismatch (U:1 OB:12)");
        // The stacks come in order of arrival turn, not of id: the eight units due on turn 2 have
        // the higher ids and are still listed before the four due on turn 3.
        x.insert(x.end(), {"", "***** Check for unit arrivals *****",
                           more + Id(e[0]) + "," + Id(e[1]) + "," + Id(e[2]) + "," + Id(e[3]) + tail,
                           more + Id(e[4]) + "," + Id(e[5]) + "," + Id(e[6]) + "," + Id(e[7]) + tail,
                           more + Id(f.four[0]) + "," + Id(f.four[1]) + "," + Id(f.four[2]) + "," +
                               Id(f.four[3]) + tail,
                           "", "***** Check for HQ links *****"});
        // The unit's delay of 300 makes it a delayed one, so its bad link disappears from the
        // report in the ignoring run.
        if (!ignore)
            x.push_back("Unit ID " + Id(f.far) + ": Far" + gerDiv + " - bad HHQ is set (" + Id(f.dup1) + ")");
        x.insert(x.end(), {"***** Check for TOE Class/TOE Type mismatch *****",
                           "***** Check for HQ Type/TOE Type mismatch *****",
                           "***** Check for air base dumps *****",
                           "***** Check for nationality mismatch *****",
                           "Air Group ID " + Id(f.group) + ": Bad Side is Axis side and Soviet nationality",
                           "",
                           "***** AIR GROUP Basic checks ****",
                           "Group ID " + Id(f.group) + ": Bad Side player/nationality mismatch",
                           "",
                           "***** Check for UNIT NAME duplication *****",
                           "Unit duplication: IDs " + Id(f.dup1) + " and " + Id(f.dup2) + " - 7th" + gerDiv,
                           "***** Check for GROUP NAME duplication *****",
                           "",
                           "***** Check for HQ leaders *****",
                           "Leader ID " + Id(c.gerLeader) + ": Brauchitsch has wrong promo 2 rank (30)",
                           "Leader ID " + Id(c.gerLeader) + ": Brauchitsch incomplete promo 2 data",
                           "Leader ID " + Id(c.sovLeader) + ": Zhukov incomplete promo 1 data",
                           "Leader ID " + Id(f.badLeader) + ": Petrov has wrong rank (24)",
                           "",
                           "***** Scenario Check *****",
                           "Nation Italy set as 'surrendered'",
                           ""});
        // The world is built once and checked in both modes, which works because the first run
        // leaves the records as they were.
        const ScenarioCheckLines lines = RunScenarioCheckSections(ignore);
        EXPECT_TRUE(HasScenarioFindings(lines));
        EXPECT_EQ(ReportLines(FormatScenarioCheckReport(lines)), x);
    }
}

// The checks of one finding each, on the clean world with one change.
struct OneFinding_s {
    // One row of the table: change edits the global tables through the ids it is given, and text
    // builds the line expected from it. A null text means the change must give no finding, and the
    // category is then never compared, so 0 will do. The members are plain function pointers, so
    // the lambdas in the table cannot capture anything.
    const char* what;
    void (*change)(const CleanWorld_s& c);
    int category;                                           // of every line expected
    std::string (*text)(const CleanWorld_s& c);             // the one line, or none
    std::string (*second)(const CleanWorld_s& c) = nullptr; // a second line
};

TEST_F(ScenarioChecker, SingleChangesGiveTheirOneFinding) {
    const OneFinding_s cases[] = {
        {"side 3", [](const CleanWorld_s& c) { gUnits[c.division].player = 3; }, kCheckCatUnitBasics,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division player is set to Neutral";
         }},
        {"a side outside the table", [](const CleanWorld_s& c) { gUnits[c.division].player = 7; },
         kCheckCatUnitBasics,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division player is set to Unknown (7)";
         }},
        {"nation 8 on side 1",
         [](const CleanWorld_s& c) {
             gUnits[c.division].nat = 8;
             // The unit now belongs to nation 8, so the slot is emptied to leave no element of
             // nation 1 in it. The row is about the unit's own nationality and expects two lines
             // for that.
             gUnits[c.division].sqd[0] = Squad_s{};
         },
         kCheckCatUnitBasics,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division player/nationality mismatch";
         },
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division nationality is set to Czech";
         }},
        {"a nation outside the table",
         [](const CleanWorld_s& c) {
             gUnits[c.division].nat = 40;
             gUnits[c.division].sqd[0] = Squad_s{};
         },
         kCheckCatUnitBasics,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division player/nationality mismatch";
         },
         [](const CleanWorld_s& c) {
             // A number without an entry in the nation table is printed as Unknown with the
             // number, as for the side 7 above.
             return "Unit ID " + Id(c.division) +
                    ": 12th Infantry Division nationality is set to Unknown (40)";
         }},
        {"type not yet available",
         [](const CleanWorld_s& c) {
             // The clean world stands in June 1941, so a type that starts in July is one month too
             // early for the division that already uses it.
             gObTypes[c.gerDiv].firstYear = 1941;
             gObTypes[c.gerDiv].firstMonth = 7;
         },
         kCheckCatUnitBasics,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division OB (" + Id(c.gerDiv) +
                    ") assigned is not available yet";
         }},
        {"upgrade available",
         [](const CleanWorld_s& c) { gObTypes[c.gerDiv].upgrade = int16_t(c.gerHcType); },
         kCheckCatUnitBasics,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) + ": 12th Infantry Division OB (" + Id(c.gerDiv) +
                    ") upgrade is available - OB (" + Id(c.gerHcType) + ")";
         }},
        {"upgrade of the same month is not yet available",
         [](const CleanWorld_s& c) {
             gObTypes[c.gerDiv].upgrade = int16_t(c.gerHcType);
             gObTypes[c.gerHcType].firstYear = 1941;
             // June 1941 is the current month, and an upgrade that starts in it is not offered
             // yet. The German High Command already uses this very type and gets no line either:
             // in its first month a type may be in use, but it does not count as an available
             // upgrade.
             gObTypes[c.gerHcType].firstMonth = 6;
         },
         0, nullptr},
        {"air base under a ground HQ",
         [](const CleanWorld_s& c) { gUnits[c.airBase].hhq = int16_t(c.sovHc); }, kCheckCatLinks,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.airBase) + ": 5th Air Base - airbase is attached to non Air Hq unit (" +
                    Id(c.sovHc) + ")";
         }},
        {"a support unit too many",
         [](const CleanWorld_s& c) {
             // Four support units under a division of stacking weight 3.
             const int art = int(c.gerDiv) + 100;
             // The support type is a copy of the division's type in an unused record, with just
             // its class and type changed, so its nation still matches the units.
             gObTypes[art] = gObTypes[c.gerDiv];
             gObTypes[art].obClass = 3;
             gObTypes[art].type = 7;
             for (int k = 0; k < 4; ++k) {
                 Unit_s& u = gUnits[100 + k];
                 // Copying the division brings along its side, nation, hex and squads. The name
                 // must then be made different for each copy, or the four would be reported as
                 // duplicates of one another.
                 u = gUnits[c.division];
                 std::snprintf(u.name, sizeof u.name, "Art %d", k);
                 u.type = int16_t(art);
                 u.hhq = int16_t(c.division);
             }
         },
         kCheckCatLinks,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) +
                    ": 12th Infantry Division - has more then 3 support units attached";
         }},
        {"an air base holding dumps",
         [](const CleanWorld_s& c) {
             gUnits[c.airBase].sqd[5].u = 1475;
             gUnits[c.airBase].sqd[6].u = 1474;
             // Both elements get the air base's own nation, so no nationality finding joins the
             // one expected here. Two such elements in a unit still give a single line.
             gGroundElems[1475].nat = 12;
             gGroundElems[1474].nat = 12;
         },
         kCheckCatLinks,
         [](const CleanWorld_s& c) { return "Unit ID " + Id(c.airBase) + ": 5th Air Base contains dumps"; }},
        {"a combat class with an HQ type", [](const CleanWorld_s& c) { gObTypes[c.sovRifle].type = 9; },
         kCheckCatLinks,
         [](const CleanWorld_s& c) {
             // The two spaces after the colon are right: the formation types of this world have a
             // suffix but no name, and the space between the two parts is printed all the same. No
             // unit uses this type, so no finding about a unit follows.
             return "TOE ID " + Id(c.sovRifle) +
                    ":  Rifle Division - TOE class (1 Combat)/TOE type (9 Corp HQ) mismatch";
         }},
        {"an HQ level of a combat type", [](const CleanWorld_s& c) { gUnits[c.division].hq = 6; },
         kCheckCatLinks,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.division) +
                    ": 12th Infantry Division - HQ type (6 Construction)/TOE type (4 Infantry) mismatch";
         }},
        {"a foreign element in a formation",
         [](const CleanWorld_s& c) {
             // The Soviet squad was the last element added, so the record after it is free. The
             // copy of the German squad gets another name and nation, and goes into slot 2 of the
             // division's type.
             const int it = int(c.sovSquad) + 1;
             gGroundElems[it] = gGroundElems[c.gerSquad];
             std::strcpy(gGroundElems[it].name, "Fucilieri");
             gGroundElems[it].nat = 3;
             gObTypes[c.gerDiv].sqd[2] = int16_t(it);
         },
         kCheckCatLinks,
         [](const CleanWorld_s& c) {
             // The slot is printed as its index in the array, counted from 0. The next row puts a
             // nation 12 element into the same slot and expects no line.
             return "TOE ID " + Id(c.gerDiv) +
                    ":  Infantry Division has element of different nationality at slot 2 (" +
                    Id(c.sovSquad + 1) + " Fucilieri)";
         }},
        {"a Soviet element in an Axis formation is not reported",
         [](const CleanWorld_s& c) { gObTypes[c.gerDiv].sqd[2] = int16_t(c.sovSquad); }, 0, nullptr},
        {"an element upgrading abroad",
         [](const CleanWorld_s& c) { gGroundElems[c.gerSquad].upgrade = int16_t(c.sovSquad); },
         kCheckCatLinks,
         [](const CleanWorld_s& c) {
             return "Element ID " + Id(c.gerSquad) +
                    ": Schutzen upgrades to element of different nationality (" + Id(c.sovSquad) +
                    " Strelki)";
         }},
        {"a leader of another nation", [](const CleanWorld_s& c) { gLeaders[c.gerLeader].nat = 4; },
         kCheckCatLeaders,
         [](const CleanWorld_s& c) {
             return "Unit ID " + Id(c.gerHc) + ": OKH High Command has no valid leader assigned";
         }},
        {"a leader commanding elsewhere",
         [](const CleanWorld_s& c) { gLeaders[c.airLeader].unit = int16_t(c.sovHc); }, kCheckCatLeaders,
         [](const CleanWorld_s& c) {
             // A unit names its leader and the leader names his unit. Here the air army still
             // points to the leader while he points to the High Command, and the line goes to the
             // unit.
             return "Unit ID " + Id(c.airArmy) + ": 1st Air Army has leader mismatch";
         }},
        {"a leader of two units",
         [](const CleanWorld_s& c) { gUnits[c.division].leader = int16_t(c.gerLeader); }, kCheckCatLeaders,
         [](const CleanWorld_s& c) {
             // The number in the first brackets is the count of units, and the list after it has
             // three places. With two units the third place shows 0.
             return "Leader ID " + Id(c.gerLeader) + ": Brauchitsch assigned to multiple (2) units(" +
                    Id(c.gerHc) + "," + Id(c.division) + ",0)";
         }},
        {"a unit arriving outside the play area",
         [](const CleanWorld_s& c) {
             gUnits[c.division].delay = 2;
             gUnits[c.division].ax = 2;
             gUnits[c.division].ay = 2;
             // The arrival hex has x 2, so raising the lower limit to 10 puts it outside. The
             // units already on the map stand at x 40 and more and stay inside.
             gGameState.playMinX = 10;
         },
         kCheckCatArrivals,
         [](const CleanWorld_s& c) {
             return "Unit arrival ID " + Id(c.division) +
                    ": 12th Infantry Division set to inactive map area at 2,2";
         }},
    };
    for (const OneFinding_s& t : cases) {
        SCOPED_TRACE(t.what);
        // The change of the row before is still in the global tables, so the world is built anew
        // for each row.
        const CleanWorld_s c = BuildCleanWorld(w);
        t.change(c);
        std::vector<ScenarioCheckLine_s> found;
        for (const ScenarioCheckLine_s& line : RunScenarioCheckSections(false))
            if (!line.heading) found.push_back(line);
        // Texts are compared as whole lists, so a finding too many or in the wrong order fails as
        // well as a missing one.
        std::vector<std::string> expected, texts;
        if (t.text) expected.push_back(t.text(c));
        if (t.second) expected.push_back(t.second(c));
        for (const ScenarioCheckLine_s& line : found) {
            texts.push_back(line.text);
            EXPECT_EQ(line.category, t.category) << line.text;
        }
        EXPECT_EQ(texts, expected);
    }
}

// The event list holds what it can; the report holds every line.
TEST_F(ScenarioChecker, TheReportKeepsWhatTheFullEventListDrops) {
    const CleanWorld_s c = BuildCleanWorld(w);
    // Sixty units of one name: every pair of them is a duplicate.
    for (int k = 0; k < 60; ++k)
        w.AddUnit({.name = "Same", .nat = 1, .x = 45, .y = 45 + k % 5, .obType = c.gerDiv, .hhq = c.gerHc});
    TempDir_c dir;
    const std::string path = dir.File("ScenarioCheck.txt");
    const ScenarioCheckRun_s run = RunScenarioCheckToReport(false, path);
    ASSERT_TRUE(run.written) << run.why;
    // Each pair is counted once: 60 units give 60 * 59 / 2 = 1770 lines. The 12 added below are
    // the headings, which are also entries in the list.
    const size_t findings = 60 * 59 / 2;
    ASSERT_EQ(run.lines.size(), findings + 12);
    // Binary mode keeps the CR LF ends as they are in the file, so the text can be compared with
    // the formatted report byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), FormatScenarioCheckReport(run.lines));
    // The sixty units have the ids from division + 1 to division + 60, so this is the pair of the
    // two highest. Finding it shows that the report went on past the point where the event list
    // was full.
    EXPECT_NE(text.str().find("Unit duplication: IDs " + Id(c.division + 59) + " and " + Id(c.division + 60)),
              std::string::npos);
    // The list is full: its first records are the first lines, in order.
    EXPECT_EQ(FindFreeEventMessage(), -1);
    EXPECT_EQ(gEventMsgs[0].category, kCheckCatUnitBasics);
    EXPECT_EQ(std::u16string(gEventMsgs[0].text), u"***** UNIT Basic checks ****");
    int listed = 0;
    for (const EventMsg_s& m : gEventMsgs)
        listed += m.category == kCheckCatDuplicates;
    // Nine headings of other categories come before the unit duplicates.
    EXPECT_EQ(listed, kMaxEventMsgs - 9);
}

TEST_F(ScenarioChecker, AReportThatCannotBeWrittenSaysWhyAndTheViewerKeepsTheLines) {
    BuildCleanWorld(w);
    TempDir_c dir;
    // The folder no/such does not exist in the fresh temporary folder, so the file cannot be
    // opened for writing.
    const ScenarioCheckRun_s missing = RunScenarioCheckToReport(false, dir.File("no/such/ScenarioCheck.txt"));
    EXPECT_FALSE(missing.written);
    EXPECT_FALSE(missing.why.empty());
    // The lines are still filed for the log viewer.
    EXPECT_EQ(std::u16string(gEventMsgs[11].text), u"***** Scenario Check *****");
}

// A world of many near-alike units, groups and leaders: the checker's
// indexed duplicate, leader and stack findings equal the pairwise loops.
TEST_F(ScenarioChecker, IndexedFindingsEqualThePairwiseLoops) {
    const CleanWorld_s c = BuildCleanWorld(w);
    // The fixed seed gives the same world on each run. The standard lays down the output of
    // mt19937, and taking the remainder avoids the library's distributions, whose results may
    // differ between platforms.
    std::mt19937 rng(12345);
    const auto pick = [&rng](int n) { return int(rng() % uint32_t(n)); };
    // Five names for thousands of records make duplicates plentiful, and the blank and the empty
    // one bring in records without a proper name.
    const char* names[] = {"1st", "2nd", "3rd", " ", ""};
    const int types[] = {c.gerDiv, c.sovRifle, c.gerHcType, 0};
    // 0 stands twice, so it comes up twice as often. 249 and 250 lie on either side of the limit
    // for delayed units that the report names.
    const int delays[] = {0, 0, 1, 2, 3, 249, 250, 300, 7};
    for (int id = 10; id < 3000; ++id) {
        Unit_s& u = gUnits[id];
        std::strcpy(u.name, names[pick(5)]);
        u.type = int16_t(types[pick(4)]);
        u.nat = pick(3) == 0 ? 12 : 1;
        u.delay = int16_t(delays[pick(9)]);
        // About a quarter of the units draw a leader from ids 0 to 39. With nearly three thousand
        // units that puts the same leader on many of them, which the multiple-units finding needs.
        u.leader = int16_t(pick(4) == 0 ? pick(40) : 0);
        // The arrival hexes are limited to x 30 or 31 and y 30 or 31, so that units pile up in
        // them; a third of the units get 0 for x instead.
        u.ax = pick(3) == 0 ? 0 : 30 + pick(2);
        u.ay = 30 + pick(2);
    }
    for (int id = 1; id < 1500; ++id) {
        AirGroup_s& g = gAirGroups[id];
        std::strcpy(g.name, names[pick(5)]);
        g.type = uint8_t(pick(3));
        g.nat = pick(2) == 0 ? 12 : 1;
        g.delay = int16_t(delays[pick(9)]);
    }
    // With last turn 8 the delays up to 7 still fall inside the game, while 249, 250 and 300 lie
    // far beyond its end.
    gGameState.lastTurn = 8;
    ScenarioCheckLines plain, indexed;
    // Both lists are filled by the same three finders in the same order, because they are compared
    // position by position further down.
    CheckNameDuplicatesPairwise(plain);
    CheckLeaderAssignmentsPairwise(plain);
    CheckArrivalStacksPairwise(plain);
    CheckNameDuplicatesIndexed(indexed);
    CheckLeaderAssignmentsIndexed(indexed);
    CheckArrivalStacksIndexed(indexed);
    ASSERT_GT(plain.size(), 1000u);
    // The sizes must match before the loop, which indexes both lists with the length of the first.
    ASSERT_EQ(plain.size(), indexed.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].category, indexed[i].category) << i;
        // A difference in text ends the test at once. One line too many early on would shift all
        // that follow and report each of them.
        ASSERT_EQ(plain[i].text, indexed[i].text) << i;
    }
    int kinds[3] = {};
    for (const ScenarioCheckLine_s& line : plain)
        kinds[line.category == kCheckCatDuplicates ? 0 : line.category == kCheckCatLeaders ? 1 : 2]++;
    // The total alone could be made up of duplicates. These two make sure the leader and the
    // arrival finders also had something to compare.
    EXPECT_GT(kinds[1], 10);
    EXPECT_GT(kinds[2], 10);
}

// The full-size scenario: nothing but headings and Finland out of the war,
// and the indexed findings
// agree with the plain loops once units are copied over each other.
TEST(ScenarioCheckerFullSize, FindsNothingAndAgreesWithThePairwiseLoops) {
    // This test stands outside the fixture class, so it needs a world of its own.
    FixtureWorld_c w;
    BuildBigScenario(w, 1);
    for (const bool ignore : {false, true}) {
        int finland = 0;
        for (const ScenarioCheckLine_s& line : RunScenarioCheckSections(ignore)) {
            // The one known finding is counted and passed over, whatever its kind; any other line
            // has to be a heading. The count is checked for each mode, so the finding must appear
            // exactly once with and without delayed units.
            if (line.text == kSampleCheckFinding) {
                ++finland;
                continue;
            }
            EXPECT_TRUE(line.heading) << line.text;
        }
        EXPECT_EQ(finland, 1);
    }
    // Copies of the first hundred units at the end of the table.
    for (int k = 0; k < 100; ++k) {
        // The sources are the units 1, 8, 15 and so on up to 694, and the copies go to the records
        // 7000 to 7099.
        gUnits[7000 + k] = gUnits[1 + k * 7];
        // The delay runs through 2, 3 and 4, and the source is given the same one below. The pair
        // then agrees in name, nation, type and turn, which is what the duplicate check looks for.
        gUnits[7000 + k].delay = int16_t(2 + k % 3);
        gUnits[1 + k * 7].delay = gUnits[7000 + k].delay;
    }
    ScenarioCheckLines plain, indexed;
    CheckNameDuplicatesPairwise(plain);
    CheckLeaderAssignmentsPairwise(plain);
    CheckArrivalStacksPairwise(plain);
    CheckNameDuplicatesIndexed(indexed);
    CheckLeaderAssignmentsIndexed(indexed);
    CheckArrivalStacksIndexed(indexed);
    // A hundred copies should give at least one duplicate line each, so a smaller list would mean
    // that the copying above had no effect.
    EXPECT_GE(plain.size(), 100u);
    ASSERT_EQ(plain.size(), indexed.size());
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(plain[i].text, indexed[i].text) << i;
    // There is no TearDown here to do it, and the big scenario would otherwise stay in the global
    // tables for the tests that follow.
    w.Clear();
}

} // namespace
