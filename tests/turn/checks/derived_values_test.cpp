// The values the rules derive, on a small front: a world derived once agrees
// with itself, each stale value is named with its stored and recomputed
// numbers (a long list cut with a count of the rest), and the comparison
// leaves the tables exactly as they were.
#include "turn/checks/derived_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/services/rule_services.h"

namespace {

// Sets up a small front with an Axis HQ and two divisions facing one Soviet division, and checks
// what FindDerivedValueDifferences reports about it. The game tables are globals, so SetUp clears
// and refills them before each test and leaves the derived values unset. Most tests then call
// DeriveRuleValues, overwrite chosen values and compare the returned lines with the expected text;
// the last one skips that call to have stale tables. The ids stored by SetUp let the tests reach
// single records in the global tables.
class DerivedWorld : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int foot = 0, motor = 0, hqType = 0;
    int axisHq = 0, a1 = 0, a2 = 0, s1 = 0;

    // A failed ASSERT leaves SetUp at once, and gtest then skips the test body, so no test runs
    // without the heap.
    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        InstallGameRuleServices();
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        w.ControlRect(60, 60, 80, 80, 1);
        // Must follow the call above, as it retakes x = 71 to 80 for side 2. The front then runs
        // between a1 at (70, 66) and s1 at (71, 66).
        w.ControlRect(71, 60, 80, 80, 2);
        w.Date(1941, 8, 15);
        const int squad =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .supplyUse = 4});
        const int truck =
            w.AddElemType({.name = "Lorry", .type = 16, .nat = 1, .men = 2, .speed = 40, .fuelUse = 2});
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        motor = w.AddObType({.suffix = "Motorized Division",
                             .type = 3,
                             .obClass = 1,
                             .toe = {{squad, 10}, {truck, 5}},
                             .motorization = 2});
        hqType =
            w.AddObType({.suffix = "Corps", .type = 6, .obClass = 2, .toe = {{squad, 2}}, .motorization = 2});
        axisHq = w.AddUnit({.name = "I", .nat = 1, .x = 64, .y = 64, .obType = hqType, .hq = 4});
        a1 = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 66, .obType = foot, .hhq = axisHq});
        a2 = w.AddUnit({.name = "2nd", .nat = 1, .x = 69, .y = 70, .obType = motor, .hhq = axisHq});
        s1 = w.AddUnit({.name = "10th", .nat = 12, .x = 71, .y = 66, .obType = foot});
        const int yard = w.AddElemType({.name = "Railyard", .type = kElemCodeRailyard, .nat = 0, .men = 0});
        const int depot = w.SourceCity(1, 0, "Depot", 61, 66, 1);
        // These ten railyards are the only ones SetUp adds; the first test expects a railCapacity
        // of 1000 from them.
        w.AddFactory(depot, yard, 10);
        w.CityLinked(depot, true);
        w.SourceCity(2, 0, "Stantsiya", 79, 66, 12);
        w.LinkUnitsIntoHexes();
    }

    // Ends each line with a newline, as the expected texts do, so one string comparison checks
    // content, order and number of lines. An empty list gives an empty string.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
};

TEST_F(DerivedWorld, ADerivedWorldAgreesAndKeepsItsStreams) {
    const uint32_t engine = EngRandomState();
    w.DeriveRuleValues();
    EXPECT_EQ(EngRandomState(), engine); // the leader checks' draws are put back
    EXPECT_GT(gUnits[a1].sNeed, 0);
    EXPECT_GT(gUnits[a2].fNeed, 0);
    EXPECT_EQ(gUnits[axisHq].move, 50); // the rules' HQ allowance, not the builder's 60
    EXPECT_EQ(gUnits[a1].curStrat, 100);
    EXPECT_EQ(gGameState.railCapacity, 1000);
    // Cells are indexed x * kMapDim + y, and bit 2 of zoc belongs to side 2.
    EXPECT_NE(gHexControl[70 * kMapDim + 66].zoc & (1 << 2), 0); // the Soviet division reaches the hex
    EXPECT_EQ(FindDerivedValueDifferences(DerivedScope_e::Scenario), std::vector<std::string>{});
}

TEST_F(DerivedWorld, EachStaleValueIsNamedWithBothNumbers) {
    w.DeriveRuleValues();
    // Each case spoils what the rules derived and answers the lines expected.
    const std::string first = "unit " + std::to_string(a1) + " \"1st Infantry Division\" ";
    const auto line = [](const std::string& where, const char* field, int64_t stored, int64_t right) {
        return where + field + ": stored " + std::to_string(stored) + ", recomputed " +
               std::to_string(right) + "\n";
    };
    // The lambdas run one at a time in the loop below, not here. std::exchange stores the wrong
    // value and returns the derived one, which becomes the recomputed number: "railCapacity:
    // stored 0, recomputed 1000".
    const std::function<std::string()> cases[] = {
        [&] { return line(first, "sNeed", 0, std::exchange(gUnits[a1].sNeed, 0)); },
        [&] {
            // The builder's allowance, kept in full as if the unit had not moved.
            const int right = gUnits[a1].move;
            // Both fields are spoiled, so two lines are due, move before cur. One right value
            // serves both, since a freshly derived unit has its full allowance left.
            gUnits[a1].move = gUnits[a1].cur = 30;
            return line(first, "move", 30, right) + line(first, "cur", 30, right);
        },
        [&] { return line(first, "inSupply", 0, std::exchange(gUnits[a1].inSupply, uint8_t(0))); },
        [&] {
            return line("hex (70, 66) ", "zoc", 0,
                        std::exchange(gHexControl[70 * kMapDim + 66].zoc, uint8_t(0)));
        },
        [&] { return line("", "railCapacity", 0, std::exchange(gGameState.railCapacity, 0)); },
        [&] {
            const int depot = FixtureWorld_c::SourceCityId(1, 0);
            return line("location " + std::to_string(depot) + " \"Depot\" ", "linkedToMain", 0,
                        std::exchange(gCities.city[depot].linkedToMain, int8_t(0)));
        },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Has to run before the comparison, because this call both spoils the value and builds the
        // text.
        const std::string expected = cases[i]();
        // The whole text must match, so a spoiled value may not drag others into the list: an
        // unlinked depot gives its own line but none for railCapacity.
        EXPECT_EQ(Joined(FindDerivedValueDifferences(DerivedScope_e::Scenario)), expected) << "case " << i;
        // Restores the spoiled value, so the next case starts from tables that agree.
        w.DeriveRuleValues();
    }
}

TEST_F(DerivedWorld, LocationsAreLinkedAsThePhaseLinksThemBeforeTheirValues) {
    // A town the Axis network reaches by road, held unlinked: the phase's
    // link check links it before its factory value counts.
    const int town = w.AddCity("Feldheim", 63, 68, 1, 1, 2);
    // The squad id is local to SetUp, so it is read back from the first slot of a1. Three
    // factories give the 300 expected below.
    w.AddFactory(town, gUnits[a1].sqd[0].u, 3);
    w.DeriveRuleValues();
    EXPECT_EQ(gCities.city[town].linkedToMain, 1);
    EXPECT_EQ(gCities.city[town].factoryValue, 300);
    EXPECT_EQ(FindDerivedValueDifferences(DerivedScope_e::Scenario), std::vector<std::string>{});
}

TEST_F(DerivedWorld, AGameUnderWayIsHeldOnlyToWhatTheRulesKeepCurrent) {
    w.DeriveRuleValues();
    gUnits[a1].move = 7;      // drawn by leader checks, spent by moves
    gUnits[a1].inSupply = 90; // set in a phase, changed by battles
    gGameState.turn = 3;
    EXPECT_EQ(FindDerivedValueDifferences(DerivedScopeOfTables()), std::vector<std::string>{});
    // Shows that the narrower scope still compares something: needs are checked in mid-game, while
    // the altered move and inSupply above are passed over.
    gUnits[s1].aNeed = 1;
    EXPECT_NE(Joined(FindDerivedValueDifferences(DerivedScopeOfTables())).find("aNeed: stored 1"),
              std::string::npos);
}

TEST_F(DerivedWorld, ALongListIsCutWithACountOfTheRest) {
    // Spreads the units over x = 62 to 66 and y = 74 to 76, one to a hex.
    for (int i = 0; i < 11; ++i)
        w.AddUnit(
            {.name = "Rear", .nat = 1, .x = 62 + i % 5, .y = 74 + i / 5, .obType = foot, .hhq = axisHq});
    w.DeriveRuleValues();
    // Unit ids start at 1 and gUnitCount is one past the last. The four units of SetUp and these
    // eleven make 15 stale values; three are listed, leaving the 12 counted below.
    for (int id = 1; id < gUnitCount; ++id)
        gUnits[id].aNeed = 0;
    const std::vector<std::string> lines = FindDerivedValueDifferences(DerivedScope_e::Scenario, 3);
    // Stops the test here on a wrong size, since lines[3] is read next.
    ASSERT_EQ(lines.size(), 4u) << Joined(lines);
    EXPECT_EQ(lines[3], "... 12 more of aNeed differ");
}

TEST_F(DerivedWorld, TheComparisonLeavesTheTablesAsTheyWere) {
    // Stale everywhere: nothing derived yet.
    const auto units = std::make_unique<Unit_s[]>(kMaxUnits);
    const auto control = std::make_unique<HexControl_s[]>(kMapCells);
    std::copy_n(gUnits, kMaxUnits, units.get());
    std::copy_n(gHexControl, kMapCells, control.get());
    const GameState_s state = gGameState;
    const bool mode = gRandomMode;
    // The comparison must have found stale values, or unchanged tables would prove little.
    EXPECT_FALSE(FindDerivedValueDifferences(DerivedScope_e::Scenario).empty());
    // Covers the whole table, including records no unit uses.
    EXPECT_EQ(std::memcmp(units.get(), gUnits, sizeof gUnits), 0);
    EXPECT_EQ(std::memcmp(control.get(), gHexControl, sizeof gHexControl), 0);
    EXPECT_EQ(std::memcmp(&state, &gGameState, sizeof state), 0);
    EXPECT_EQ(gRandomMode, mode);
}

} // namespace
