#include "air/start_services.h"

#include "air/bases/air_bases.h"
#include "air/groups/aircraft_range.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/sorties.h"

#include "state/records/game_tables.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"

void InstallAirStartServices() {
    gGameServices.assignPilotsToPlanes = AssignPilotsToPlanes;
    gGameServices.updateGroupPilotAverages = UpdateGroupPilotAverages;
    gGameServices.updateAllGroupPilotAverages = UpdateAllGroupPilotAverages;
    gGameServices.getAirGroupMaxPlanes = GetAirGroupMaxPlanes;
    gGameServices.getAirGroupReadyPercent = GetAirGroupTravelPercent;
    gGameServices.flyGroupTransfer = FlyGroupTransfer;
    gGameServices.setDefaultAirDoctrine = SetDefaultAirDoctrine;
    gGameServices.findMissionAirGroups = FindMissionAirGroups;
    gGameServices.recomputeAircraftLoadValue = RecomputeAircraftRange;
    gGameServices.clearAirRecordHints = ClearAirRecordHints;
}
