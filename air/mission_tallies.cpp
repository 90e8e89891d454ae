/*
 * Keeps per-side counts of planes and flak elements behind bounds-checked reads, and credits
 * ground kills to the pilot held in gStrikePilot. The two clears are independent: emptying the
 * tallies leaves the pilot set, so he has to be cleared separately before kills that are not his.
 */
#include "air/mission_tallies.h"

#include <algorithm>
#include <cstring>

#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int32_t gMissionTally[3][kMissionTallyTypes] = {};
int32_t gFlakElements[3 * kFlakElementTypes] = {};
int32_t gStrikePilot = 0;
int32_t gStrikeKills = 0;

namespace {

void AddOne(int16_t& counter) {
    if (counter < INT16_MAX) ++counter;
}

} // namespace

int GetMissionTally(int side, int aircraftType) {
    if (side < 0 || side > 2 || aircraftType < 0 || aircraftType >= kMissionTallyTypes) return 0;
    return gMissionTally[side][aircraftType];
}

int GetFlakElementCount(int side, int elemType) {
    if (side < 0 || side > 2 || elemType < 0 || elemType >= kFlakElementTypes) return 0;
    return gFlakElements[side * kFlakElementTypes + elemType];
}

void ClearMissionTallies() {
    memset(gMissionTally, 0, sizeof gMissionTally);
    memset(gFlakElements, 0, sizeof gFlakElements);
}

void ClearStrikePilot() {
    gStrikePilot = 0;
    gStrikeKills = 0;
}

void CreditStrikeKill() {
    if (gStrikePilot < 1 || !IsPilotId(gStrikePilot)) return;
    Pilot_s& p = PilotAt(gStrikePilot);
    AddOne(p.kills);
    // Integer division ends the gain above 90: 50 gains 5, 90 gains 1, 91 gains 0.
    if (p.exp < 100) p.exp = uint8_t(p.exp + (100 - p.exp) / 10);
    if (gStrikeKills < INT32_MAX) ++gStrikeKills;
    // The pilot keeps his kill and experience even when he has no valid group.
    if (!IsAirGroupId(p.group)) return;
    AirGroup_s& g = AirGroupAt(p.group);
    AddOne(g.kills);
    if (IsUnitId(g.base)) {
        int32_t& won = gUnits[g.base].won;
        if (won < INT32_MAX) ++won;
    }
}
