/*
 * Carries out the orders given to an air group: changing its aircraft type, sending it to the
 * reserve and disbanding it. The question functions change nothing and are meant to be asked
 * first; of the orders, ApplyPlaneTypeSwap repeats only some of the tests, and the other two check
 * just the group id. All of them work directly on the shared group, pilot, plane and pool tables.
 */
#include "panels/air/air_group_orders.h"

#include <algorithm>

#include "ai/values/enemy_distance.h"
#include "air/groups/group_refill.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "forces/command/admin_points.h"
#include "state/records/random_streams.h"
#include "state/messages/popups.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/table_access.h"

namespace {

constexpr int kSwapExperienceLoss = 2;
constexpr int kEnemyTooClose = 2;
constexpr int kDamagedChance = 31; // of 100
constexpr int kReserveMoraleStep = 5;

// False for base 0, so a group in the reserve has no base that could release it.
bool BaseMayRelease(int base) {
    if (base <= 0 || !IsUnitId(base)) return false;
    const Unit_s& u = gUnits[base];
    return u.frozen == 0 && u.move > 0;
}

// Stops at 0: an experience of 1 becomes 0 instead of wrapping round in the unsigned byte.
uint8_t LessExperience(uint8_t exp) {
    return uint8_t(std::max(0, int(exp) - kSwapExperienceLoss));
}

// The planes of the new type, each drawn from the pool, until the group
// holds n or the pool is empty.
void FillFromPool(int group, int aircraftType, int n) {
    AirGroup_s& g = gAirGroups[group];
    // A reference into the pool table, so the decrement below takes the plane out of the game's
    // stock.
    int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, aircraftType);
    while (g.total < n && pool > 0) {
        const int plane = TakeNewGroupPlane(aircraftType, group);
        // Leaves before the pool and the total are touched, so both still match the planes really
        // made.
        if (plane < 0) {
            ShowTimedMessage(u"out of plane slots (%d)", n);
            return;
        }
        --pool;
        ++g.total;
        // One draw per plane from the group's stream; an extra draw here would shift the results
        // that follow. Only planes that come out ready get a pilot.
        if (GetAirGroupRandom(group, 100) < kDamagedChance) {
            if (g.damaged < UINT8_MAX) ++g.damaged;
            gPlanes[plane].state = kPlaneStateDamaged;
        } else {
            if (g.ready < UINT8_MAX) ++g.ready;
            gPlanes[plane].state = kPlaneStateReady;
            AssignBestPilotToPlane(group, plane);
        }
    }
}

} // namespace

const char16_t* PlaneTypeSwapRefusal(int group) {
    const GameState_s& gs = gGameState;
    if (gs.turn <= 1) return u"Can't swap the plane type on turn 1";
    const int side = gs.playerSide;
    // The side is checked before it indexes adminPoints.
    if (side < 1 || side > 2 || gs.adminPoints[side] <= 0)
        return u"You do not have enough admin points ~ to change plane type for the air group";
    const AirGroup_s& g = AirGroupAt(group);
    // A group in the reserve has no base, so the distance test is passed over for it.
    if (g.delay < 1 && g.base > 0 && NearestEnemyCombatUnitDistance(g.base) <= kEnemyTooClose)
        return u"Air base too close to enemy unit";
    if (g.traveled != 0) return u"Can't upgrade - air group has flown this turn";
    return nullptr;
}

bool ApplyPlaneTypeSwap(int group, int aircraftType) {
    if (!IsAirGroupId(group) || group <= 0 || !CanGroupUsePlaneType(group, aircraftType)) return false;
    // The last test that can fail, and the payment itself; nothing may change before it.
    if (!ChangeAdminPoints(gGameState.playerSide, -1, false)) return false;
    AirGroup_s& g = gAirGroups[group];
    // Both classes are read now, because airType is overwritten further down. Old classes not
    // named below keep their mission and training.
    const int oldClass = AircraftClassOf(g.airType), newClass = AircraftClassOf(aircraftType);
    if (newClass == kAircraftFighterBomber) {
        if (oldClass == kAircraftTacticalBomber) {
            g.mission = kGroupBomberMissions;
            g.trainedAs = kTrainedAsBomber;
        } else if (oldClass == kAircraftFighter || oldClass == kAircraftNightFighter ||
                   oldClass == kAircraftJetFighter || oldClass == kAircraftFloatFighter) {
            g.mission = kGroupFighterMissions;
            g.trainedAs = kTrainedAsFighter;
        }
    }
    for (int p = 1; p < kMaxPilots; ++p) {
        Pilot_s& pilot = gPilots[p];
        if (pilot.group == group &&
            (pilot.status == kPilotStatusActive || pilot.status == kPilotStatusWounded))
            pilot.exp = LessExperience(pilot.exp);
    }
    g.exp = LessExperience(g.exp);

    // Fixed before the old planes go back: a pool of 12 and a group size of 40 give 12.
    const int n = std::min(AircraftPoolAt(gAircraftPool, g.nat, aircraftType), GetAirGroupMaxPlanes(group));
    ReturnAirGroupPlanesToPool(group);
    g.airType = int16_t(aircraftType);
    CopyAircraftWeaponsToGroup(group);
    // A nonzero value makes PlaneTypeSwapRefusal turn down a second swap.
    g.traveled = kAirGroupMovedThisTurn;
    g.upgradeDone = 1;
    FillFromPool(group, aircraftType, n);
    UpdateGroupPilotAverages(group);
    return true;
}

// Each test sees the morale already raised: 10 ends at 25, 20 at 30 and 60 at 65.
int ReserveMorale(int morale) {
    if (morale < 95) morale += kReserveMoraleStep;
    if (morale < 50) morale += kReserveMoraleStep;
    if (morale < 30) morale += kReserveMoraleStep;
    return morale;
}

void PlaceAirGroupInReserve(int group) {
    if (!IsAirGroupId(group) || group <= 0) return;
    AirGroup_s& g = gAirGroups[group];
    g.delay = kReserveDelayPlaced;
    g.prim = 0;
    g.base = 0;
    g.morale = uint8_t(std::min(ReserveMorale(g.morale), int(UINT8_MAX)));
}

void DisbandAirGroup(int group) {
    if (!IsAirGroupId(group) || group <= 0) return;
    AirGroup_s& g = gAirGroups[group];
    ReturnAirGroupPlanesToPool(group);
    ReleaseGroupPilots(group);
    g.withdraw = 0;
    g.base = 0;
    // With no base and a delay of 999, CanDisbandAirGroup is false from now on.
    g.delay = kDisbandedDelay;
}

bool CanPlaceAirGroupInReserve(int group) {
    const AirGroup_s& g = AirGroupAt(group);
    return g.traveled == 0 && BaseMayRelease(g.base);
}

bool CanDisbandAirGroup(int group) {
    const AirGroup_s& g = AirGroupAt(group);
    return BaseMayRelease(g.base) || (g.base <= 0 && g.delay < 2);
}
