/*
 * Ties the air war to the rest of the game and puts its globals back to a blank start.
 * InstallAirStartServices stores plain function pointers in gGameServices, so code that knows only
 * that table can reach the pilot, group, doctrine and mission map rules. ResetAirState works on
 * the data instead: it calls the clearing functions of the air modules first, then overwrites the
 * shared globals one by one.
 */
#include "air/start_services.h"

#include <cstring>
#include "air/combat/air_combat.h"
#include "air/combat/strike_state.h"
#include "air/groups/aviation_support.h"
#include "air/mission_tallies.h"
#include "air/missions/air_supply.h"
#include "air/missions/carry_missions.h"
#include "air/missions/mission_report.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"

#include "air/bases/air_bases.h"
#include "air/groups/aircraft_range.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_doctrine_defaults.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_mission_reach.h"
#include "air/missions/sorties.h"

#include "state/records/game_tables.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"

void InstallAirStartServices() {
    gGameServices.assignPilotsToPlanes = AssignPilotsToPlanes;
    gGameServices.updateGroupPilotAverages = UpdateGroupPilotAverages;
    gGameServices.updateAllGroupPilotAverages = UpdateAllGroupPilotAverages;
    gGameServices.getAirGroupMaxPlanes = GetAirGroupMaxPlanes;
    // The slot and its function differ in name: a caller asking for the ready percent gets the
    // travel percent.
    gGameServices.getAirGroupReadyPercent = GetAirGroupTravelPercent;
    gGameServices.flyGroupTransfer = FlyGroupTransfer;
    gGameServices.setDefaultAirDoctrine = SetDefaultAirDoctrine;
    gGameServices.findMissionAirGroups = FindMissionAirGroups;
    gGameServices.recomputeAircraftLoadValue = RecomputeAircraftRange;
    gGameServices.clearAirRecordHints = ClearAirRecordHints;
}

void ResetAirState() {
    ClearMissionTallies();
    ClearStrikePilot();
    ClearStrikeState();
    DropFlightPlaneIndex();
    ResetPilotNameUse();
    gAirMissionKind = kAirMissionKindGeneral;
    gSelectedUnit = 0;
    gAirSupplyKind = 0;
    gAirliftUnit = 0;
    gAirDropTarget = 0;
    // Assigning a freshly initialised struct also resets members added to it later.
    gAirWarTally = AirWarTally_s{};
    gAviationSupportTally = AviationSupportTally_s{};
    gPartisanAirSupply = PartisanAirSupply_s{};
    // sizeof gives the full table size only while these are real arrays, not pointers.
    std::memset(gPlanesFlown, 0, sizeof gPlanesFlown);
    std::memset(gMissionAirHq, 0, sizeof gMissionAirHq);
    gMissionCancelReason = 0;
    gEscortedFlight = 0;
    gCurrentMissionType = 0;
    gAutoAirMission = 0;
    gStagingGroup = 0;
    gSurpriseAttack = false;
    gCombatRoundActive = false;
    gRocketVolley = false;
}
