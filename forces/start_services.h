#pragma once
// The forces' services that starting a game and placing a stack call,
// installed into the game state's hooks (state/hooks/start_hooks.h) by
// InstallForcesStartServices.
#include "forces/renames/axis_armies.h"   // RenameAxisArmies
#include "forces/renames/soviet_fronts.h" // SetNewFrontName
// ApplyUnitTruckAttrition is in forces/units/truck_pools.h.

// Also installs GetElementClass (forces/units/element_combat_class.h),
// RefreshHqCommandPoints (forces/command/hq_command.h) and
// RecomputeCityProductionService (forces/production/city_requirements.h),
// which a loaded or new game runs once its tables stand.
void InstallForcesStartServices();

// Clears what the forces keep between games in memory only (HQ command
// points, the new-build settings, the Rumanian army group's name), as
// before any game.
void ResetForcesState();
