// The Soviet air organisation: a human Soviet side only has its build
// counters reset, the computer forms regiments from its pools while it has
// few groups, 100 kills make a Guards regiment renamed at once, the player's
// regiment takes its planes from the pool, and new air divisions take the
// first free number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "air/groups/plane_records.h"
#include "air/groups/soviet_air_organisation.h"
#include "engine/core/random.h"
#include "forces/builds/unit_builds.h"
#include "state/records/game_state.h"
#include "state/settings/game_options.h"
#include "tests/air/air_world.h"

namespace {

class SovietAirOrganisation : public AirWorld {
  protected:
    int yak1 = 0, lagg3 = 0;
    void SetUp() override {
        AirWorld::SetUp();
        EngSeedRandom(9);
        w.Date(1942, 4, 1);
        w.Turn(10);
        yak1 = w.AddAircraft({.name = "Yak-1", .cls = 0, .nat = 12, .year = 1941});
        lagg3 = w.AddAircraft({.name = "LaGG-3", .cls = 0, .nat = 12, .year = 1941});
        const int works = w.AddCity("Saratov", 35, 35, 2, 12);
        w.AddFactory(works, -yak1, 2);
        w.AddFactory(works, -lagg3, 2);
        w.AircraftPool(12, yak1, 300);
        w.AircraftPool(12, lagg3, 250);
    }
    static int CountSovietGroups() {
        int n = 0;
        for (int g = 1; g < kMaxAirGroups; ++g)
            n += gAirGroups[g].player == 2 && gAirGroups[g].airType > 0;
        return n;
    }
};

TEST_F(SovietAirOrganisation, AHumanSovietSideOnlyHasItsBuildCountersReset) {
    w.ComputerSide(2, false);
    gGameState.sovietAirBasesBuilt = 3;
    gGameState.sovietAirGroupsFormed = 4;
    const int groups = CountSovietGroups(), units = gUnitCount;
    FormSovietAirGroups();
    AddSovietAirBases();
    EXPECT_EQ(gGameState.sovietAirBasesBuilt, 0);
    EXPECT_EQ(gGameState.sovietAirGroupsFormed, 0);
    EXPECT_EQ(CountSovietGroups(), groups);
    EXPECT_EQ(gUnitCount, units);
    EXPECT_EQ(gAircraftPool[12][yak1], 300);
}

TEST_F(SovietAirOrganisation, TheComputerFormsRegimentsAlternatingItsTypesTwiceEach) {
    w.ComputerSide(2, true);
    FormSovietAirGroups();
    int yaks = 0, laggs = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player != 2 || a.airType <= 0) continue;
        yaks += a.airType == yak1;
        laggs += a.airType == lagg3;
        EXPECT_EQ(a.delay, 1) << "formed in the reserve";
        EXPECT_EQ(a.total, 0) << "the aviation support fills it";
        EXPECT_NE(std::string(a.name).find("IAP"), std::string::npos) << a.name;
    }
    // With no Soviet groups every round forms; a type at most twice, never
    // twice in a row.
    EXPECT_EQ(yaks, 2);
    EXPECT_EQ(laggs, 2);
}

TEST_F(SovietAirOrganisation, HundredKillsMakeAGuardsRegimentRenamedAtOnce) {
    w.ComputerSide(2, false);
    const int g =
        w.AddAirGroup({.name = "13 IAP", .nat = 12, .aircraft = yak1, .base = sovietBase, .sizeClass = 13});
    gAirGroups[g].kills = 99;
    gAirGroups[g].morale = 50;
    EXPECT_FALSE(PromoteGroupToGuards(g));
    gAirGroups[g].kills = 100;
    OrganizeSovietAirGroups();
    EXPECT_EQ(gAirGroups[g].guards, 1);
    EXPECT_EQ(gAirGroups[g].morale, 60) << "a fifth of the missing morale";
    EXPECT_STRNE(gAirGroups[g].name, "13 IAP") << "renumbered as a Guards regiment";
    EXPECT_FALSE(PromoteGroupToGuards(g)) << "only once";
}

TEST_F(SovietAirOrganisation, ThePlayersRegimentTakesItsPlanesFromThePool) {
    w.ComputerSide(2, false);
    const int g = FormSovietRegiment(0);
    ASSERT_GT(g, 0);
    const AirGroup_s& a = gAirGroups[g];
    EXPECT_EQ(a.airType, yak1) << "the largest pool with spare planes";
    EXPECT_EQ(a.delay, 2);
    EXPECT_EQ(a.nat, 12);
    EXPECT_EQ(a.player, 2);
    EXPECT_EQ(a.total, GetAirGroupMaxPlanes(g));
    EXPECT_EQ(a.ready, a.total);
    EXPECT_EQ(gAircraftPool[12][yak1], 300 - a.total);
    EXPECT_EQ(FormSovietRegiment(9), 0) << "no such kind";
}

TEST_F(SovietAirOrganisation, NewAirDivisionsTakeTheFirstFreeNumber) {
    w.ComputerSide(2, false);
    // (The north-west corner below row and column 40 is closed to units.)
    w.Control(40, 20, 2);
    w.Control(40, 22, 2);
    w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .nat = 12});
    w.SideToMove(2);
    const int a = MakeSovietAirBase(40, 20, 0);
    const int b = MakeSovietAirBase(40, 22, 0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(gUnits[a].hq, 5);
    const std::string na = gUnits[a].name, nb = gUnits[b].name;
    EXPECT_NE(na, nb) << na;
    EXPECT_EQ(na, "1 IAD");
    EXPECT_EQ(nb, "2 IAD");
    EXPECT_NE(na.find(" IAD"), std::string::npos) << na;
    EXPECT_NE(nb.find(" IAD"), std::string::npos) << nb;
}

// The ground-build gate would refuse every air base here (no army HQs: a
// limit of 0 for a kind outside its table); the computer's new division is
// made all the same, while a gated build of the same type is still refused.
TEST_F(SovietAirOrganisation, TheComputerFormsADivisionThatTheGroundBuildGateWouldRefuse) {
    w.ComputerSide(2, true);
    w.Control(40, 20, 2);
    w.Control(40, 22, 2);
    w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .nat = 12});
    w.SideToMove(2);
    EXPECT_EQ(CreateUnitAtHex(40, 22, 2, "Air Base"), 0);
    const int a = MakeSovietAirBase(40, 20, 4);
    ASSERT_GT(a, 0);
    EXPECT_EQ(gUnits[a].hq, 5);
    EXPECT_EQ(std::string(gUnits[a].name), "1 VVS");
}

} // namespace
