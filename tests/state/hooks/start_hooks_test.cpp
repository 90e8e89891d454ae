// The upward calls of the game state: each front function answers its
// default while its service is missing and forwards once it is installed, and
// the start-up check names exactly what is missing.
#include "state/hooks/start_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The installed functions live in two global structs. Value-initializing them before and after
// each test empties every hook, so a lambda from one test cannot answer in the next.
class StartHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
    }
    void TearDown() override {
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
    }
};

bool HasName(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Written by the openScreen lambda, which captures nothing and so needs a variable outside the
// test.
int gOpened = 0;

TEST_F(StartHooksTest, FrontFunctionsAnswerTheirDefaultsUntilInstalled) {
    EXPECT_EQ(12, GameSvcGetAirGroupMaxPlanes(3));
    EXPECT_EQ(100, GameSvcGetAirGroupReadyPercent(3));
    EXPECT_EQ(-1, GameSvcGetSeaZone(10, 10));
    EXPECT_EQ(0, GameSvcGetElementClass(5));
    EXPECT_FALSE(GameSvcCheckMoveInterdiction(7));
    EXPECT_FALSE(GameSvcCheckGameEnd());
    GameSvcBuildSupplyGrids(); // nothing installed: nothing happens
    StartOpenScreen(kScreenMap);

    // The installed functions return values that differ from the defaults, so a forwarded call
    // cannot be mistaken for a fallback: group 3 gives 6 instead of 12, and zone (10, 10) gives 20
    // instead of -1.
    gGameServices.getAirGroupMaxPlanes = [](int group) { return group * 2; };
    gGameServices.getSeaZone = [](int x, int y) { return x + y; };
    gGameServices.checkGameEnd = [] { return true; };
    gStartScreenHooks.openScreen = [](char id) { gOpened = id; };
    EXPECT_EQ(6, GameSvcGetAirGroupMaxPlanes(3));
    EXPECT_EQ(20, GameSvcGetSeaZone(10, 10));
    EXPECT_TRUE(GameSvcCheckGameEnd());
    StartOpenScreen(kScreenLoad);
    EXPECT_EQ(kScreenLoad, gOpened);
}

TEST_F(StartHooksTest, TheStartUpCheckNamesWhatIsMissing) {
    // The counts are taken while nothing is installed and compared later less one. This shows that
    // installing one hook removes just its own name, without fixing the totals here.
    const size_t services = MissingGameServices().size();
    const size_t steps = MissingStartScreenHooks().size();
    EXPECT_TRUE(HasName(MissingGameServices(), "buildSupplyGrids"));
    EXPECT_TRUE(HasName(MissingStartScreenHooks(), "openScreen"));
    const std::string report = CheckHooksInstalled();
    // The search text joins heading and name, so assignPilotsToPlanes has to come first in the
    // list of services.
    EXPECT_NE(std::string::npos, report.find("missing services: assignPilotsToPlanes"));
    EXPECT_NE(std::string::npos, report.find("missing screen steps: openScreen"));

    gGameServices.buildSupplyGrids = [] {};
    gStartScreenHooks.openScreen = [](char) {};
    EXPECT_FALSE(HasName(MissingGameServices(), "buildSupplyGrids"));
    EXPECT_FALSE(HasName(MissingStartScreenHooks(), "openScreen"));
    EXPECT_EQ(services - 1, MissingGameServices().size());
    EXPECT_EQ(steps - 1, MissingStartScreenHooks().size());
}

} // namespace
