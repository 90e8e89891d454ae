#include "air/start_services.h"

#include "air/bases/air_bases.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"

#include "state/records/game_tables.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"

namespace {

// Entries 1 to 14 of a side's doctrine; entry 0 is not used.
constexpr int32_t kDefaultAirDoctrine[15] = {0, 50, 60, 100, 75, 100, 80, 150, 50, 60, 90, 150, 75, 75, 25};

} // namespace

void FlyGroupTransfer(int, int, int) {}
void SetDefaultAirDoctrine(int side) {
    if (side < 1 || side > 2) return;
    GameState_s& gs = gGameState;
    for (int i = 1; i < 15; ++i)
        gs.airDoctrine[side][i] = kDefaultAirDoctrine[i];
    gs.groundSupportOn[side] = 1;
    gs.reconEscortOn[side] = 1;
    gs.bombingMissionFlown = 0;
}
void FindMissionAirGroups() {}

void InstallAirStartServices() {
    gGameServices.assignPilotsToPlanes = AssignPilotsToPlanes;
    gGameServices.updateGroupPilotAverages = UpdateGroupPilotAverages;
    gGameServices.updateAllGroupPilotAverages = UpdateAllGroupPilotAverages;
    gGameServices.getAirGroupMaxPlanes = GetAirGroupMaxPlanes;
    gGameServices.getAirGroupReadyPercent = GetAirGroupTravelPercent;
    gGameServices.flyGroupTransfer = FlyGroupTransfer;
    gGameServices.setDefaultAirDoctrine = SetDefaultAirDoctrine;
    gGameServices.findMissionAirGroups = FindMissionAirGroups;
}
