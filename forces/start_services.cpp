/*
 * Connects the forces' routines to the game state's hooks and puts their memory-only settings back
 * to starting values. The hooks in gGameServices must be installed before anything calls through
 * them.
 */
#include "forces/start_services.h"

#include <cstring>
#include "forces/command/unit_orders.h"
#include "forces/units/toe_upkeep.h"

#include "forces/command/hq_command.h"
#include "forces/units/element_combat_class.h"
#include "forces/production/city_requirements.h"
#include "forces/units/truck_pools.h"
#include "state/hooks/start_hooks.h"

namespace {

// Adapts the hook's int flag to the bool parameter; any nonzero value counts as true.
void SetNewFrontNameService(int flag) {
    SetNewFrontName(flag != 0);
}

} // namespace

void InstallForcesStartServices() {
    gGameServices.renameAxisArmies = RenameAxisArmies;
    gGameServices.setNewFrontName = SetNewFrontNameService;
    gGameServices.applyUnitTruckAttrition = ApplyUnitTruckAttrition;
    gGameServices.getElementClass = GetElementClass;
    gGameServices.refreshHqCommandPoints = RefreshHqCommandPoints;
    gGameServices.recomputeCityProduction = RecomputeCityProductionService;
}

void ResetForcesState() {
    // sizeof covers the whole table only while gHqCommandPoints is an array, not a pointer.
    std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
    gNewBuildSize = 90;
    gNewBuildExperience = 0;
    gNewBuildReady = 90;
    gNewBuildVariation = 0;
    gRumanianArmyGroupName = "Army Group Antonescu";
}
