// The game wiring shared by the game and the tool installs the services that
// the rules folders provide today.
#include "turn/services/rule_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/orders/ai_orders.h"
#include "ai/values/ai_tables.h"
#include "air/combat/strike_state.h"
#include "air/mission_tallies.h"
#include "engine/core/random.h"
#include "forces/command/hq_command.h"
#include "forces/command/unit_orders.h"
#include "forces/units/toe_upkeep.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/move_execution.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/popups.h"
#include "state/records/random_streams.h"
#include "state/stacks/move_undo.h"
#include "tools/fixture_builder.h"
#include "turn/flow/turn_flow.h"
#include "turn/supply/hq_resupply.h"

namespace {

// The service table is a global, so it is emptied before the install to keep a service left by
// another test from hiding one that the install forgot. It is emptied again at the end so that
// these services do not reach the tests that run later.
TEST(RuleServices, InstallsTheServicesOfTheRulesFolders) {
    gGameServices = GameServices_s{};
    InstallGameRuleServices();
    const std::vector<std::string> missing = MissingGameServices();
    // A name passes when it is absent from the missing list. Other services may still be missing
    // without failing the test, because just these names are looked up.
    for (const char* name :
         {"assignPilotsToPlanes", "markSideAirGroups", "renameAxisArmies", "getElementClass", "checkGameEnd",
          "writeEventLogFile", "recomputeCityProduction"})
        EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), name)) << name;
    gGameServices = GameServices_s{};
}

// What one game or test leaves in the rules' memory is gone once the next
// builds its world: each row dirties one folder's state as a game would and
// reads it back after the fixture builder's Clear.
TEST(RuleServices, ANewWorldStartsWithNothingAnEarlierGameLeftInMemory) {
    // The lambdas capture nothing, which lets them convert to plain function pointers. A row can
    // therefore reach just globals and functions, never a local of the test.
    struct Row {
        const char* what;
        void (*dirty)();
        bool (*fresh)();
    };
    // Fresh does not mean zero in each row: autosave starts on, the new-build size at 90, the army
    // group under its first name and the plain generator at state 1. A new row has to compare with
    // the real start value of its variable.
    const Row rows[] = {
        {"the editor's mode (game state)", [] { gEditorMode = 1; }, [] { return gEditorMode == 0; }},
        {"the move's undo (game state)", [] { gMoveUndo.available = 1; },
         [] { return gMoveUndo.available == 0; }},
        {"the combat screen's flag (game state)", [] { gCombatScreenOpen = 1; },
         [] { return gCombatScreenOpen == 0; }},
        {"the interdiction count (ground)", [] { gInterdictionStrikes = 7; },
         [] { return gInterdictionStrikes == 0; }},
        {"the battle's sides (ground)", [] { gBattleAttackerSide = 2; },
         [] { return gBattleAttackerSide == 0; }},
        {"the kept combat values (ground)", [] { gUnitCvCache[5][1] = 7; },
         [] { return gUnitCvCache[5][1] == 0; }},
        {"the shown combat values (ground)", [] { gUnitCvShown[5][0] = 3; },
         [] { return gUnitCvShown[5][0] == 0; }},
        {"the combat message level (ground)", [] { gCombatMessageLevel = 3; },
         [] { return gCombatMessageLevel == 0; }},
        {"the autosave switch (turn)", [] { gTurnAutoSaves = false; }, [] { return gTurnAutoSaves; }},
        {"the resupply's vehicles (turn)", [] { gResupplyVehicles[1] = 500; },
         [] { return gResupplyVehicles[1] == 0; }},
        {"the HQ command points (forces)", [] { gHqCommandPoints[5] = 9; },
         [] { return gHqCommandPoints[5] == 0; }},
        {"the new-build size (forces)", [] { gNewBuildSize = 40; }, [] { return gNewBuildSize == 90; }},
        {"the Rumanian army group's name (forces)", [] { gRumanianArmyGroupName = "Army Group Dumitrescu"; },
         [] { return gRumanianArmyGroupName == "Army Group Antonescu"; }},
        {"the strike pilot (air)", [] { gStrikePilot = 12; }, [] { return gStrikePilot == 0; }},
        {"the mission kind (air)", [] { gAirMissionKind = kAirMissionKindGeneral + 1; },
         [] { return gAirMissionKind == kAirMissionKindGeneral; }},
        {"the posture (computer opponent)", [] { gAiPosture = 2; }, [] { return gAiPosture == 0; }},
        {"the last HQ picked (computer opponent)", [] { gLastPickHq = 33; }, [] { return gLastPickHq == 0; }},
        // A fixture saved with an earlier game's streams carried its draws
        // into the next game loaded from it.
        {"the random streams (game state)", [] { SeedAllRandom(7); }, [] { return gRandomStreams.empty(); }},
        {"the fixed seed (game state)", [] { SetFixedRandomSeed(true, 7); },
         [] { return !IsRandomSeedFixed(); }},
        {"the plain generator (game state)", [] { EngSeedRandom(99); }, [] { return EngRandomState() == 1; }},
        {"the random mode (game state)", [] { gRandomMode = true; }, [] { return !gRandomMode; }},
    };
    // The order is dirty, check, clear, check. The world is built after the dirtying, so whatever
    // resets the state happens between the two checks, and each row cleans up its own change
    // before the next one starts.
    for (const Row& r : rows) {
        r.dirty();
        // Without this check a row whose dirty step writes the start value would pass even if
        // Clear did nothing. It is an ASSERT because the later result of such a row means nothing,
        // whereas a failed reset below still lets the remaining rows run.
        ASSERT_FALSE(r.fresh()) << r.what << ": the row must change something";
        FixtureWorld_c w;
        w.Clear();
        EXPECT_TRUE(r.fresh()) << r.what;
    }
}

} // namespace
