#include "forces/start_services.h"

#include "forces/command/hq_command.h"
#include "forces/element_class.h"
#include "forces/units/truck_pools.h"
#include "state/hooks/start_hooks.h"

void RenameAxisArmies() {}
void SetNewFrontName(int) {}

void InstallForcesStartServices() {
    gGameServices.renameAxisArmies = RenameAxisArmies;
    gGameServices.setNewFrontName = SetNewFrontName;
    gGameServices.applyUnitTruckAttrition = ApplyUnitTruckAttrition;
    gGameServices.getElementClass = GetElementClass;
    gGameServices.refreshHqCommandPoints = RefreshHqCommandPoints;
}
