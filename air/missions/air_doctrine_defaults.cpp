/*
 * Restores default air settings: it walks the air groups, derives each mission from the aircraft
 * class, resets the base, refills the group and finally writes the doctrine of both sides.
 * Fighter-bombers are the exception, because their duty is read from the group's own fields and
 * name.
 */
#include "air/missions/air_doctrine_defaults.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_modes.h"
#include "air/missions/mission_map_build.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

using namespace mission_map;

namespace {

// Entries 1 to 14 of a side's doctrine; entry 0 is not used.
constexpr int32_t kDefaultAirDoctrine[15] = {0, 50, 60, 100, 75, 100, 80, 150, 50, 60, 90, 150, 75, 75, 25};

// Missions by aircraft class after the editor's reset (the fighter-bomber's
// is chosen by its duty).
constexpr int16_t kDefaultMissionOfClass[kAircraftClassCount] = {1, 0, 8, 5, 1, 9, 8, 1, 10, 9, 9, 8, 5};

// The text within a fixed name field (that need not end in a terminator).
template <size_t N> bool NameHas(const char (&name)[N], const char* text) {
    return std::string_view(name, strnlen(name, N)).find(text) != std::string_view::npos;
}

} // namespace

void SetDefaultAirDoctrine(int side) {
    if (side < 1 || side > 2) return;
    GameState_s& gs = gGameState;
    // Starting at 1 leaves entry 0 as it was.
    for (int i = 1; i < 15; ++i)
        gs.airDoctrine[side][i] = kDefaultAirDoctrine[i];
    gs.groundSupportOn[side] = 1;
    gs.reconEscortOn[side] = 1;
    // This flag is not kept per side, so resetting one side clears it for both.
    gs.doctrineLocked = 0;
}

void ResetAirGroupMissions() {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0 || !IsAircraftId(a.airType)) continue;
        const int cls = ClassOfType(a.airType);
        if (cls == kAircraftFighterBomber) {
            // One sign of the ground-attack duty is enough. A group with mission 1 but trainedAs 2
            // ends with mission 13 and trainedAs 2, so a second reset gives the same answer.
            const bool attack = a.mission == kGroundAttackMission || a.trainedAs == 2 || a.airType == 44 ||
                                a.airType == 45 || NameHas(a.name, "ShAP");
            a.mission = int16_t(attack ? kGroundAttackMission : 1);
            a.trainedAs = uint8_t(attack ? 2 : 1);
        } else if (cls >= 0 && cls < kAircraftClassCount) {
            a.mission = kDefaultMissionOfClass[cls];
        }
        a.altTarget = 5000;
        // A delayed group loses its primary base too, not just its current one. Otherwise the
        // group returns to prim, giving up any other base it was using.
        if (a.delay > 0) {
            a.base = 0;
            a.prim = 0;
        } else {
            a.base = a.prim;
        }
        FillNewAirGroup(g);
        if (a.delay <= 2) UpdateGroupPilotAverages(g);
    }
    SetDefaultAirDoctrine(kSideAxis);
    SetDefaultAirDoctrine(kSideSoviet);
}
