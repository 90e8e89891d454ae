#pragma once
// The forces' services that starting a game and placing a stack call,
// installed into the game state's hooks (state/hooks/start_hooks.h) by
// InstallForcesStartServices.

// Least layer: the HQ names stay as the scenario holds them.
void RenameAxisArmies();
// Least layer: the front names stay as the scenario holds them.
void SetNewFrontName(int flag);
// ApplyUnitTruckAttrition is in forces/units/truck_pools.h.

// Also installs GetElementClass (forces/element_class.h) and
// RefreshHqCommandPoints (forces/command/hq_command.h), which a loaded or
// new game runs once its tables stand.
void InstallForcesStartServices();
