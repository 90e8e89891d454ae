/*
 * Decides which air groups may join a map action mode. A type is reduced to its class and the
 * class to a role, then both are matched against the current mode and the night flag.
 * RoleTakesPart is a separate, coarser gate on the role alone, and the air mission map lists a
 * group only if it passes both.
 */
#include "air/missions/air_mission_modes.h"

#include <cstdint>

#include "air/missions/mission_map_build.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"

using namespace mission_map;

namespace {

constexpr int8_t kRoleOfClass[kAircraftClassCount] = {0, 1, 0, 1, 1, 2, 0, 4, 3, 5, 5, 0, 1};

bool IsNight() {
    return gGameState.nightMission != 0;
}

bool IsNavalMode(int mode) {
    return mode == kMapModeAmphibiousMove || mode == kMapModeNavalTransport;
}

} // namespace

int AircraftRoleOfClass(int aircraftClass) {
    // The -1 equals no role constant, so an unknown class fails the role tests that follow.
    if (aircraftClass < 0 || aircraftClass >= kAircraftClassCount) return -1;
    return kRoleOfClass[aircraftClass];
}

bool GroupFitsMapMode(int aircraftType) {
    const int c = ClassOfType(aircraftType);
    const int r = AircraftRoleOfClass(c);
    // By day these fit every mode, even those the switch rejects; at night they must pass the
    // switch like other types.
    if ((r == kAirRoleFighter || c == kAircraftFighterBomber) && !IsNight()) return true;
    switch (gGameState.mapMode) {
    case 0:
    case 1:
    case 2:
    case 3:
        return r == kAirRoleBomber;
    case 4:
    case 9:
    case 10:
        return r == kAirRoleBomber || r == kAirRolePatrol;
    case 5:
        return c == kAircraftRecon;
    case 7:
        // Choosing an airborne unit rules out level bombers, which otherwise count as transports
        // here.
        if (AirborneUnitChosen()) return c == kAircraftTransport || c == kAircraftPatrol;
        return c == kAircraftLevelBomber || c == kAircraftTransport || c == kAircraftPatrol;
    default:
        return false;
    }
}

bool IsTransportCapableType(int aircraftType) {
    if (!IsAircraftId(aircraftType) || aircraftType <= 0) return false;
    const int c = ClassOfType(aircraftType);
    return c == kAircraftLevelBomber || c == kAircraftTransport || c == kAircraftPatrol;
}

bool IsGroupInAirSelection(int group) {
    const UnitList_s& a = gGameState.airSelection;
    // The second bound keeps an oversized count from reading past ids.
    for (int i = 0; i < a.count && i < kUnitListMax; ++i)
        if (a.ids[i] == group && group > 0) return true;
    return false;
}

namespace mission_map {

// Whether a group of the role is listed in the mode at all.
bool RoleTakesPart(int role, int mode) {
    if (role == kAirRoleFighter || role == kAirRoleBomber) return true;
    if (role == kAirRoleRecon || role == kAirRoleTransport) return !IsNavalMode(mode);
    if (role == kAirRolePatrol) return IsNavalMode(mode);
    return false;
}

} // namespace mission_map
