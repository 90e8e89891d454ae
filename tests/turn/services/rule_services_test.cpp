// The game wiring shared by the game and the tool installs the services that
// the rules folders provide today.
#include "turn/services/rule_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/hooks/start_hooks.h"

namespace {

TEST(RuleServices, InstallsTheServicesOfTheRulesFolders) {
    gGameServices = GameServices_s{};
    InstallGameRuleServices();
    const std::vector<std::string> missing = MissingGameServices();
    for (const char* name :
         {"assignPilotsToPlanes", "markSideAirGroups", "renameAxisArmies", "getElementClass", "checkGameEnd",
          "writeEventLogFile", "recomputeCityProduction"})
        EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), name)) << name;
    gGameServices = GameServices_s{};
}

} // namespace
