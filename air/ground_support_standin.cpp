// STAND-IN until the air missions are built: the land battle is fought
// without air support. The full rules replace this file.
#include "air/ground_support.h"

#include "air/mission_tallies.h"

void RunGroundSupport() {}
void ResetGroundSupport() {}
void ValidateAirGroupPlanes() {}
void ReportBattleLosses(int) {}
void ResetMissionTables() {
    ClearMissionTallies();
}
void ResolveAircraftArmourAttack(int, int, int, int) {}
