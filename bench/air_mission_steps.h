#pragma once
// Air missions as the map screen and the land battle order them, on a game
// already in the tables: the benchmark of the missions and the test that
// holds their fast searches to the plain ones fly the same steps.
#include "air/missions/air_mission_map.h"
#include "air/missions/mission_flights.h"
#include "air/missions/strike_missions.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

// The side's air base on the map nearest to a base of the other side's
// groups; 0 when none.
inline int FrontAirBase(int side) {
    int best = 1 << 30, found = 0;
    for (int u = 1; u < kMaxUnits; ++u) {
        if (gUnits[u].player != side || gUnits[u].hq != kHqAirBase || !IsUnitOnMap(u)) continue;
        for (int g = 1; g < kMaxAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            if (a.player != GetOtherSide(side) || a.base >= kMaxUnits || a.base <= 0 || !IsUnitOnMap(a.base))
                continue;
            const int d = UnitDistance(u, a.base);
            if (d < best) best = d, found = u;
        }
    }
    return found;
}

// An airfield attack on the base by the side to move on the mission map as
// it stands, the base's groups listed as the defenders (as a click in
// airfield attack mode leaves them).
inline void RunAirfieldAttackAt(int base) {
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeAirfieldAttack;
    gs.airSelection = UnitList_s{};
    const Unit_s& b = gUnits[base];
    UnitList_s groups{};
    ListAirGroupsAtHex(b.x, b.y, b.player, &groups);
    gs.defenders = groups;
    gs.defenders.x = b.x;
    gs.defenders.y = b.y;
    RunAirfieldAttack(base);
    gs.defenders = UnitList_s{};
}

// The same with the mission map of the mode built first.
inline void FlyAirfieldAttack(int base) {
    gGameState.mapMode = kMapModeAirfieldAttack;
    gGameState.airSelection = UnitList_s{};
    FindMissionAirGroups();
    RunAirfieldAttackAt(base);
}

// The air support of a land battle of up to 10 units a side within 15 hexes
// of (x, y), side 1 attacking, both sides' support switched on; the planes
// land as the land battle lands them.
inline void FlyGroundSupportNear(int x, int y) {
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeNormal;
    gs.attackers = gs.defenders = UnitList_s{};
    for (int u = 1; u < kMaxUnits && (gs.attackers.count < 10 || gs.defenders.count < 10); ++u) {
        if (!IsUnitOnMap(u) || !IsCombatUnit(u)) continue;
        UnitList_s& l = gUnits[u].player == 1 ? gs.attackers : gs.defenders;
        if (l.count >= 10 || UnitHexDistance(u, x, y) > 15) continue;
        gUnits[u].fighting = 1;
        l.ids[l.count] = u;
        l.flags[l.count++] = 1;
    }
    gs.defenders.x = x;
    gs.defenders.y = y;
    gs.attackerSide = 1;
    gs.defenderSide = 2;
    gs.groundSupportOn[1] = gs.groundSupportOn[2] = 1;
    FindMissionAirGroups();
    RunGroundSupport();
    LandMissionPlanes();
    ResetMissionTables();
}
