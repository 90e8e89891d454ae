#include "air/start_services.h"

#include <algorithm>
#include <vector>

#include "state/records/game_tables.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"

namespace {

bool PlaneHasPilot(int plane) {
    const Plane_s& p = gPlanes[plane];
    return IsPilotId(p.pilot) && gPilots[p.pilot].plane == plane;
}

} // namespace

void AssignPilotsToPlanes(int group) {
    int nextPilot = 1; // free pilots are taken in id order, each once
    for (int plane = 1; plane < kMaxPlanes; ++plane) {
        Plane_s& p = gPlanes[plane];
        if (p.acType <= 0 || !IsAirGroupId(p.group)) continue;
        if (group != -1 && p.group != group) continue;
        if (PlaneHasPilot(plane)) continue;
        const int nat = gAirGroups[p.group].nat;
        p.pilot = kPlaneNoPilot;
        for (int scan = nextPilot; scan < kMaxPilots; ++scan) {
            Pilot_s& pilot = gPilots[scan];
            if (pilot.status != kPilotStatusFree || pilot.group != 0 || pilot.nat != nat ||
                pilot.name[0] == 0)
                continue;
            pilot.status = kPilotStatusActive;
            pilot.group = p.group;
            pilot.plane = plane;
            p.pilot = scan;
            nextPilot = scan + 1;
            break;
        }
    }
}

void UpdateGroupPilotAverages(int group) {
    if (!IsAirGroupId(group)) return;
    int64_t exp = 0, count = 0;
    for (int id = 1; id < kMaxPilots; ++id) {
        const Pilot_s& pilot = gPilots[id];
        if (pilot.group != group) continue;
        if (pilot.status != kPilotStatusActive && pilot.status != kPilotStatusLastActive) continue;
        exp += pilot.exp;
        ++count;
    }
    if (count > 0) gAirGroups[group].exp = uint8_t(std::clamp<int64_t>(exp / count, 0, 255));
}

void UpdateAllGroupPilotAverages(const bool* eligible) {
    if (!eligible) return;
    // One pass over the pilots instead of one per group.
    std::vector<int64_t> exp(kMaxAirGroups, 0), count(kMaxAirGroups, 0);
    for (int id = 1; id < kMaxPilots; ++id) {
        const Pilot_s& pilot = gPilots[id];
        if (!IsAirGroupId(pilot.group) || !eligible[pilot.group]) continue;
        if (pilot.status != kPilotStatusActive && pilot.status != kPilotStatusLastActive) continue;
        exp[size_t(pilot.group)] += pilot.exp;
        ++count[size_t(pilot.group)];
    }
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (eligible[g] && count[size_t(g)] > 0)
            gAirGroups[g].exp = uint8_t(std::clamp<int64_t>(exp[size_t(g)] / count[size_t(g)], 0, 255));
}

int GetAirGroupMaxPlanes(int group) {
    switch (AirGroupAt(group).nat) {
    case 1:
        return 40;
    case 2:
    case 3:
    case 4:
    case 6:
        return 24;
    case 5:
        return 48;
    case 12:
        return 20;
    default:
        return 12;
    }
}

int GetAirGroupReadyPercent(int group) {
    const AirGroup_s& g = AirGroupAt(group);
    const int planes = std::max<int>(1, g.total);
    return std::clamp(g.ready * 100 / planes, 1, 100);
}

void FlyGroupTransfer(int, int, int) {}
void SetDefaultAirDoctrine(int side) {
    if (side < 1 || side > 2) return;
    GameState_s& gs = gGameState;
    gs.groundSupportOn[side] = 1;
    gs.reconEscortOn[side] = 1;
    gs.bombingMissionFlown = 0;
}
void FindMissionAirGroups() {}

int GetAirBaseSupportNeed(int) {
    return 0;
}

void InstallAirStartServices() {
    gGameServices.assignPilotsToPlanes = AssignPilotsToPlanes;
    gGameServices.updateGroupPilotAverages = UpdateGroupPilotAverages;
    gGameServices.updateAllGroupPilotAverages = UpdateAllGroupPilotAverages;
    gGameServices.getAirGroupMaxPlanes = GetAirGroupMaxPlanes;
    gGameServices.getAirGroupReadyPercent = GetAirGroupReadyPercent;
    gGameServices.flyGroupTransfer = FlyGroupTransfer;
    gGameServices.setDefaultAirDoctrine = SetDefaultAirDoctrine;
    gGameServices.findMissionAirGroups = FindMissionAirGroups;
}
