// What the frame of the computer's turn reads, on the three generated
// scenarios (the two samples and the full-size one) and on the AI usage
// fixture: each side's supply reaching the front so that line hexes exist,
// the location numbered 5, the high commands with the HQs below them, the
// army and front names the rename tables act on, Finland out of the war,
// and the AI usage with each side's attack stance.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ai/orders/front_line.h"
#include "ai/values/ai_tables.h"
#include "forces/renames/axis_armies.h"
#include "forces/renames/soviet_fronts.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "tests/support/ai_usage_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/supply/supply_network.h"

// A namespace of its own: the test files of the folder share a build unit.
namespace computer_frame_sample {

struct Scenario_s {
    const char* name;
    void (*build)(FixtureWorld_c&);
};

void Border(FixtureWorld_c& w) {
    BuildSampleScenario(w, kDefaultSampleSeed);
}
void Winter(FixtureWorld_c& w) {
    BuildWinterScenario(w, kDefaultSampleSeed);
}
void Full(FixtureWorld_c& w) {
    BuildBigScenario(w, kDefaultSampleSeed);
}
void UsageOne(FixtureWorld_c& w) {
    MakeAiUsageFixture(w, 1);
}
void UsageTwo(FixtureWorld_c& w) {
    MakeAiUsageFixture(w, 2);
}

const Scenario_s kScenarios[] = {{kSampleScenarioFile, Border},
                                 {kWinterScenarioFile, Winter},
                                 {kBigScenarioFile, Full},
                                 {"usage 1 fixture", UsageOne},
                                 {"usage 2 fixture", UsageTwo}};

bool EnemyLandNextTo(int x, int y, int side) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!FixtureNeighbour(x, y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny) || IsWaterHex(nx, ny)) continue;
        if (HexControlAt(nx, ny).owner == GetOtherSide(side)) return true;
    }
    return false;
}

struct Contact_s {
    int contact = 0;  // own land hexes next to enemy land
    int supplied = 0; // of those, in the side's own supply range
    int line = 0;     // of those, with an enemy neighbour in the enemy's supply range
};

// Both sides' supply networks as the line builder floods them, and the
// side's hexes along the front read from them.
Contact_s CountContact(int side) {
    gGameState.playerSide = int16_t(side);
    BuildSupplySourceMaps();
    Contact_s c;
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y) {
            if (!IsHexInPlayArea(x, y) || IsWaterHex(x, y) || HexControlAt(x, y).owner != side ||
                !EnemyLandNextTo(x, y, side))
                continue;
            ++c.contact;
            const int32_t g = SupplyGridAt(x, y);
            if (g < 1 || g > kSupplyRangeLast) continue;
            ++c.supplied;
            if (IsNextToEnemySupplyHex(x, y, side)) ++c.line;
        }
    return c;
}

class ComputerFrameData : public ::testing::TestWithParam<Scenario_s> {
  protected:
    FixtureWorld_c w;
    void SetUp() override { GetParam().build(w); }
    void TearDown() override { w.Clear(); }
};

TEST_P(ComputerFrameData, EachSidesSupplyReachesTheFrontSoLineHexesExist) {
    for (int side : {kSideAxis, kSideSoviet}) {
        SCOPED_TRACE(side);
        const Contact_s c = CountContact(side);
        ASSERT_GT(c.contact, 10);
        // Nearly every hex of the front is in its holder's supply range (a
        // pocket or a hex cut off by the salient's neck may not be).
        EXPECT_GE(c.supplied * 10, c.contact * 9) << c.supplied << " of " << c.contact;
        EXPECT_GE(c.line * 10, c.contact * 8) << c.line << " of " << c.contact;
    }
}

// The default ends of the line: the row scans find the front on the first
// and the last row of the play area (a scan over hexes outside the supply
// range would run on to the far edge), for either side on move. The first
// row of a map that starts at row 0 is the Finnish one, fixed while Finland
// is out.
TEST_P(ComputerFrameData, RowScansFindTheFrontAtBothEndsOfTheLine) {
    const int posture = gAiPosture;
    gAiPosture = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        SCOPED_TRACE(side);
        gGameState.playerSide = int16_t(side);
        BuildSupplySourceMaps();
        for (int y : {int(gGameState.playMinY), gGameState.playMaxY - 1}) {
            if (y == 0) continue;
            SCOPED_TRACE(y);
            int contact = gGameState.playMinX;
            while (contact < gGameState.playMaxX && HexControlAt(contact, y).owner != kSideSoviet)
                ++contact;
            ASSERT_LT(contact, gGameState.playMaxX);
            const int x = FindSovietEdgeInRow(y);
            // Within a few hexes of where the Soviet land begins (the scan
            // steps around hexes the computer keeps away from).
            EXPECT_LE(std::abs(x - contact), 5) << x << " against " << contact;
        }
    }
    gAiPosture = posture;
}

TEST_P(ComputerFrameData, LocationFiveIsASovietTown) {
    ASSERT_TRUE(IsLiveLocation(kSampleLocationFive));
    const City_s& five = gCities.city[kSampleLocationFive];
    ASSERT_GT(five.x, 0);
    EXPECT_EQ(five.player, kSideSoviet);
    EXPECT_EQ(HexControlAt(five.x, five.y).owner, kSideSoviet);
    EXPECT_TRUE(IsHexInPlayArea(five.x, five.y));
}

TEST_P(ComputerFrameData, HighCommandsHoldArmyGroupsAndFronts) {
    struct High_s {
        const char* name;
        int side;
    };
    for (const High_s h : {High_s{"O.K.H.", kSideAxis}, High_s{"STAVKA", kSideSoviet}}) {
        SCOPED_TRACE(h.name);
        const int high = FindUnitByName(h.name);
        ASSERT_GT(high, 0);
        EXPECT_EQ(gUnits[high].hq, kHqHighCommand);
        EXPECT_EQ(gUnits[high].player, h.side);
        EXPECT_TRUE(IsUnitOnMap(high));
        int below = 0;
        for (int id = 1; id < gUnitCount; ++id)
            if (gUnits[id].type != 0 && gUnits[id].hhq == high && gUnits[id].hq == kHqArmyGroup &&
                !IsAirHq(id) && IsUnitOnMap(id))
                ++below;
        EXPECT_GT(below, 0);
    }
}

TEST_P(ComputerFrameData, FinlandIsOutAndTheComputerPlaysTheDatedTurnsWithStances) {
    EXPECT_TRUE(IsNationOutOfWar(kNationFinland));
    // Nothing of Finland's is left to act: no unit, no Finnish ground held.
    for (int id = 1; id < gUnitCount; ++id)
        EXPECT_FALSE(gUnits[id].type != 0 && gUnits[id].nat == kNationFinland) << UnitFullName(id);
    const bool fixture = std::strncmp(GetParam().name, "usage", 5) == 0;
    const int usage = !fixture ? 0 : GetParam().name[6] - '0';
    const int axisStance = fixture ? kAiFixtureAxisStance : kSampleAxisAttackStance;
    const int sovietStance = fixture ? kAiFixtureSovietStance : kSampleSovietAttackStance;
    EXPECT_EQ(gGameState.aiUsage[0], usage);
    EXPECT_EQ(gGameState.aiUsage[1], usage);
    EXPECT_EQ(gGameState.aiAttackStance[0], axisStance);
    EXPECT_EQ(gGameState.aiAttackStance[1], sovietStance);
    EXPECT_NE(axisStance, 0);
    EXPECT_NE(sovietStance, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ComputerFrameData, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario_s>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The full-size scenario's towns whose owner the front line reads for its
// ends (the northern start, the south-eastern end) and those whose loss
// sends a side back from the south are held as in June 1941, not random
// towns of either side.
TEST(ComputerFrameFullFront, TownsTheComputerReadsAreHeldAsInJune1941) {
    FixtureWorld_c w;
    BuildBigScenario(w, kDefaultSampleSeed);
    struct Town_s {
        int id, side;
    };
    for (const Town_s t : {Town_s{13, kSideSoviet}, Town_s{38, kSideSoviet}, Town_s{294, kSideSoviet},
                           Town_s{433, kSideSoviet}, Town_s{486, kSideSoviet}, Town_s{110, kSideSoviet},
                           Town_s{113, kSideSoviet}, Town_s{435, kSideSoviet}, Town_s{948, kSideSoviet},
                           Town_s{323, kSideAxis}, Town_s{1805, kSideAxis}}) {
        SCOPED_TRACE(t.id);
        ASSERT_TRUE(IsLiveLocation(t.id));
        const City_s& c = gCities.city[t.id];
        ASSERT_GT(c.x, 0);
        EXPECT_EQ(c.player, t.side);
        EXPECT_EQ(HexControlAt(c.x, c.y).owner, t.side);
    }
    w.Clear();
}

// ---- The renames by date act on the generated names ---------------------------------------

// The command number the army commands by date give each army name of the
// generated scenarios in 1941.
const std::map<std::string, int> kAxisCommands1941 = {
    {"18th Army", 3},        {"4th Panzer Group", 4},  {"16th Army", 5},        {"9th Army", 6},
    {"3rd Panzer Group", 7}, {"4th Army", 8},          {"2nd Panzer Group", 9}, {"2nd Army", 10},
    {"6th Army", 12},        {"1st Panzer Group", 14}, {"17th Army", 15},       {"11th Army", 22}};

int AxisArmyNamed(const char* name) {
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].type != 0 && gUnits[id].player == kSideAxis && gUnits[id].hq == kHqArmy &&
            std::strcmp(gUnits[id].name, name) == 0)
            return id;
    return 0;
}

class ComputerFrameRenames : public ComputerFrameData {};

TEST_P(ComputerFrameRenames, AxisArmiesTakeTheirCommandsAndThe9thArmyItsNewNumberFromMay1943) {
    // As a new game's turn 0 runs it, for either kind of player.
    ASSERT_EQ(gGameState.turn, 0);
    for (int id = 1; id < gUnitCount; ++id)
        gUnits[id].front = 0;
    std::memset(gGameState.aiHqSlots[kSideAxis], 0, sizeof gGameState.aiHqSlots[kSideAxis]);
    RenameAxisArmies();
    int named = 0;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != kSideAxis || u.hq != kHqArmy || IsAirHq(id) || !IsUnitOnMap(id))
            continue;
        const auto it = kAxisCommands1941.find(u.name);
        SCOPED_TRACE(UnitFullName(id));
        if (it == kAxisCommands1941.end()) {
            // No rule takes an army of another name for one of its own.
            EXPECT_EQ(u.front, 0);
            continue;
        }
        ++named;
        EXPECT_EQ(u.front, it->second);
        EXPECT_EQ(gGameState.aiHqSlots[kSideAxis][it->second], id);
        EXPECT_GT(u.hhq, 0);
        EXPECT_EQ(gUnits[u.hhq].hq, kHqArmyGroup);
    }
    EXPECT_GE(named, 2);

    const int ninth = AxisArmyNamed("9th Army");
    ASSERT_GT(ninth, 0);
    w.Date(1943, 5, 1);
    RenameAxisArmies();
    EXPECT_EQ(gUnits[ninth].front, 10);
    EXPECT_EQ(gGameState.aiHqSlots[kSideAxis][6], ninth);
}

TEST_P(ComputerFrameRenames, SovietFrontsTakeTheirNamesAndCommands) {
    // The names the fronts of the generated scenarios bear after the step on
    // their start dates, with their command numbers; a district keeps its
    // name part and takes a front type.
    const std::map<std::string, int> commands = {{"Northern", 2}, {"Northwest", 4},     {"Western", 6},
                                                 {"Reserve", 5},  {"Southwestern", 11}, {"Southern", 14},
                                                 {"Orel", 0}};
    std::map<int, std::string> before;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].type != 0 && gUnits[id].nat == kNationSoviet && gUnits[id].hq == kHqArmyGroup &&
            !IsAirHq(id) && IsUnitOnMap(id))
            before[id] = UnitFullName(id);
    ASSERT_FALSE(before.empty());
    SetNewFrontName(false);
    int renamed = 0;
    for (const auto& [id, old] : before) {
        const std::string now = UnitFullName(id);
        SCOPED_TRACE(old + " -> " + now);
        const auto it = commands.find(gUnits[id].name);
        ASSERT_NE(it, commands.end());
        EXPECT_EQ(gUnits[id].front, it->second);
        // Only the Orel district waits for August.
        EXPECT_EQ(UnitFullNameContains(id, "Military District"), it->second == 0);
        // "Southwestern Front" holds "Western Front": the row of the Western
        // Front writes slot 6 for it too, before its own row gives it 11.
        if (it->second > 0 && it->first != "Western")
            EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][it->second], id);
        if (now != old) ++renamed;
    }
    const std::string scenario = GetParam().name;
    // On 22 June the districts become fronts; in November the fronts have
    // their names already.
    EXPECT_EQ(renamed, scenario == kBigScenarioFile ? 5 : scenario == kSampleScenarioFile ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ComputerFrameRenames, ::testing::ValuesIn(kScenarios, kScenarios + 3),
                         [](const ::testing::TestParamInfo<Scenario_s>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace computer_frame_sample
