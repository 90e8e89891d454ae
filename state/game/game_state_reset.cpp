#include "state/game/game_state_reset.h"

#include <cstring>

#include "engine/core/random.h"
#include "state/settings/editor_flags.h"
#include "state/game/post_load.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hq_queries.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/shared_grids.h"
#include "state/records/random_streams.h"
#include "state/stacks/move_undo.h"
#include "state/stacks/stack_placement.h"

void ResetGameState() {
    gMoveUndo = MoveUndoSnapshot_s{};
    gScriptRecCount = 0;
    std::memset(gCachedCombatValues, 0, sizeof gCachedCombatValues);
    std::memset(gCachedReconValues, 0, sizeof gCachedReconValues);
    gEditorMode = 0;
    gEditorScenarioOpen = 0;
    gEditorGenericOpen = 0;
    gEditorAirInitPending = 0;
    gEditorTab = 0;
    std::memset(gGenericSelection, 0, sizeof gGenericSelection);
    gSupportTarget = 0;
    gBuildNewSupport = 0;
    ClearHexList();
    std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
    std::memset(gRailGrid, 0, sizeof gRailGrid);
    std::memset(gStrengthMap, 0, sizeof gStrengthMap);
    gDebugMode = false;
    gCombatLogOn = false;
    gLogisticsLogOn = false;
    gTruckLogOn = false;
    gCurrentBattle = 0;
    gMessagePopupText[0] = 0;
    gCombatMessage[0] = 0;
    gMessageDeadline = 0;
    gCombatScreenOpen = 0;
    gCombatRecordBuild = 0;
    gCombatScreenReview = 0;
    std::memset(gCombatListScroll, 0, sizeof gCombatListScroll);
    // The random streams and generators as the program has them before it
    // starts: no streams (the start-up makes them, a game's start seeds
    // them, a load replaces them), the plain generator at 1 and no fixed
    // seed. A fixture saved with the streams an earlier game left carried
    // that game's draws into the next.
    ClearRandomStreams();
    SetFixedRandomSeed(false);
    EngSeedRandom(1);
    gRandomMode = false;
}
