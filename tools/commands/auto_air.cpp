/*
 * Flies one side's automatic air missions with the shared game state switched first to day, then
 * to night, and puts the mode, visibility and flags back afterwards. The result is the change in
 * the running air tally over the call.
 */
#include "tools/commands/auto_air.h"

#include "air/bases/air_bases.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

constexpr int16_t kNightVisibility = 20;

} // namespace

AutoAirResult_s FlyToolAutoAir(int side) {
    GameState_s& gs = gGameState;
    // A copy, because the missions add to the live tally: 120 flown before and 150 after gives 30.
    const AirWarTally_s before = gAirWarTally;
    const int16_t mode = gs.mapMode, visibility = gs.airVisibility;
    const uint8_t night = gs.nightMission, moving = gs.aiMoving;
    gs.aiMoving = 1;
    DistributeAirGroupsToBases(side);
    gs.nightMission = 0;
    gs.airVisibility = kMissionVisibilityDay;
    RunAutoMissionsForMode(side, kMapModeAirfieldAttack);
    RunAutoMissionsForMode(side, kMapModeReconnaissance);
    gs.nightMission = 1;
    gs.airVisibility = kNightVisibility;
    RunAutoMissionsForMode(side, kMapModeGroundAttack);
    gs.mapMode = mode;
    gs.airVisibility = visibility;
    gs.nightMission = night;
    gs.aiMoving = moving;
    AutoAirResult_s r;
    // For a side other than 1 or 2 the result stays zero.
    if (side >= 1 && side <= 2) {
        r.flown = gAirWarTally.flown[side] - before.flown[side];
        r.lost = gAirWarTally.lost[side] - before.lost[side];
    }
    return r;
}
