// Stand-ins for the phases of the computer's turn that are not built yet:
// each does nothing, so the turn runs its whole order of phases and gives
// only the orders of the services that exist. Each group leaves this file
// when its phases are built.
#include "ai/attack/attack_passes.h"
#include "ai/attack/attack_sweeps.h"
#include "ai/command/command_chains.h"
#include "ai/command/hq_slot_plans.h"
#include "ai/deploy/ai_moves.h"
#include "ai/deploy/garrisons.h"
#include "ai/deploy/line_points.h"
#include "ai/deploy/pull_backs.h"
#include "ai/operations/axis_operations.h"
#include "ai/operations/driver_phases.h"
#include "ai/operations/formation_plans.h"
#include "ai/operations/shared_passes.h"
#include "ai/operations/soviet_front_plans.h"
#include "ai/operations/soviet_operations.h"
#include "ai/scripts/ai_scripts.h"
#include "ai/scripts/construction_units.h"
#include "state/records/game_tables.h"

// --- Movement primitives, unit choosers, front points ------------------------
void AiPullBackAxisSouthUnits() {}
void AiPullBackAxisSouthEastUnits() {}
void AiWithdrawAxisUnits() {}
void AiFillGapsNextToEnemy(int) {}
void MarkAiRouteHexes(int, int, int, int) {}
void ReviewLineHexes() {}

// --- Attack rating, attacks on a hex, attack passes ---------------------------
void RunAxisPocketAttacks() {}
void RunSovietPocketAttacks() {}
void AttackExposedEnemyUnits() {}
void AttackIsolatedEnemyStacks(int) {}
void RunSovietMobileRaids(int, int, int) {}

// --- HQ placement and command chains, pull-backs ------------------------------
void ReorganizeAxisArmies1942() {}
void RefreshSovietSlotObjectives() {}
void PullBackAxisRearUnits() {}
void PullBackSovietRearUnits() {}
void FallBackRoutedUnits(int) {}
void CoverThreatenedHexes() {}
void RedeployIdleUnits(int) {}
bool IsBreakoutRouteSafe(int, int, int, int) {
    return false;
}

// --- Line manning and advance, garrisons, phase operations ---------------------
void ReactivateStaticUnits(int) {}
void GarrisonSideLocations(int) {}
void BuildAxisArmyLines(int) {}
void BuildSovietFrontLines(int) {}
void SetUpArmyGroups(int, int) {}
void OccupyEmptyEnemyHexes(int) {}
void ManRearLineHexes(int) {}
void MergeDepletedUnits() {}
void PullBackExposedHqs() {}
void RunAxisWinterDrive() {}

// --- Formation, reserve and line-manning plans, shared passes ------------------
void ManAxisLine() {}
void ManSovietLine() {}
void RunOkhCorpsFormation() {}
void RunSovietArmyFormation() {}
void SendOkhReservesToFocalPoint(int, int) {}
void SendStavkaReservesToFocalPoint(int, int) {}
void RunAxisOperations() {}
void HuntPartisans() {}
void PushScenarioObjectives() {}
void RunFinnishFrontAttacks() {}
void DefendHexArea(int, int, int) {}
void ClearAroundHex(int, int, int, int, int) {}
void ClearAlongPath(int, int, int, int, int, int) {}
bool AdvanceAlongRoute(int, int, int, int, int, int) {
    return false;
}

// --- Soviet per-front plans and Soviet operations -----------------------------
void RunSovietFrontPlans() {}
void PlanLeningradNorthernFronts() {}
void PlanCrimeaFront() {}
void RunSovietOperations() {}

// --- Attack sweeps, pincers, slot plans and the Finnish commands ---------------
int RunAttackSweep(int, int, int) {
    return 0;
}
void RunSlotAttackSweeps() {}
void RunBestPincer() {}
void RunSegmentPincers(int, int) {}
void HoldSovietFixedPositions1941() {}
void RunAxisArmySlotPlans() {}
void RunSovietFrontSlotPlans() {}
void RunHqSlotPlan(int, int) {}
void RunFinnishAiCommand() {}
void RunFinnishCorpsAi() {}

// --- Scripts, the recorded opening and construction units ----------------------
namespace {
// The script state as the runners leave it with no entries: the turn-1
// replay of an empty recording ends the turn (9); from turn 2 any state
// goes back to 0.
void RunNoScriptEntries() {
    GameState_s& gs = gGameState;
    if (gs.useRecordedScript == 1 && gs.turn == 1)
        gs.useRecordedScript = 9;
    else if (gs.turn >= 2)
        gs.useRecordedScript = 0;
}
} // namespace
void RunAxisAiScripts() {
    RunNoScriptEntries();
}
void RunSovietAiScripts() {
    RunNoScriptEntries();
}
void RunConstructionUnits(int) {}
