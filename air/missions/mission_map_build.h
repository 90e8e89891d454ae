#pragma once
// What the files that build the air mission map share and no other caller
// needs: the grid's cells, the facts of a listed group, the hexes it reaches
// and the bases it launches from, the search that finds them for the whole
// map at once, and the kept build that serves a build whose inputs stand as
// they were. The map itself and its public calls are in air_mission_map.h.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/missions/air_mission_map.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace mission_map {

constexpr int kGridRows = 140;
constexpr int kGridCols = 184;

inline int Cell(int x, int y) {
    return x * kGridRows + y;
}

inline bool OnGrid(int x, int y) {
    return x >= 0 && x < kGridCols && y >= 0 && y < kGridRows;
}

inline int Side() {
    return gGameState.playerSide;
}

inline int ClassOfType(int aircraftType) {
    return AircraftAt(aircraftType).type;
}

inline int Superior(int unit) {
    if (!IsUnitId(unit) || unit <= 0) return 0;
    return gUnits[unit].hhq;
}

inline int SuperiorOfSuperior(int unit) {
    const int h = Superior(unit);
    return h > 0 && h < kMaxUnits ? gUnits[h].hhq : 0;
}

inline void MapAddSaturated(int16_t& cell, int n) {
    cell = int16_t(std::clamp(int(cell) + n, int(INT16_MIN), int(INT16_MAX)));
}

inline bool IsAirBase(const Unit_s& u) {
    return u.hq == kHqAirBase;
}

inline bool HexHeldByMovingSide(int x, int y) {
    return HexControlAt(x, y).owner == Side();
}

inline bool AirborneUnitChosen() {
    return gAirliftUnit > 0;
}

inline void AddBaseReady(int base, int ready) {
    if (base <= 0 || base >= kMaxUnits) return;
    gBaseReadyPlanes[base] = int32_t(std::min<int64_t>(int64_t(gBaseReadyPlanes[base]) + ready, INT32_MAX));
}

// The column of the cell a group's planes go to: fighters for fighter-role
// groups and fighter-bombers off the ground-attack duty, bombers for the
// bomber role, recon (or patrol in the naval modes), transports.
using Column_t = int16_t AirMissionCell_s::*;
Column_t ColumnMemberOf(int role, int cls, int mission);

// Whether a group of the role is listed in the mode at all
// (air_mission_modes.cpp).
bool RoleTakesPart(int role, int mode);

// Step 2: the targets of the mode (air_mission_targets.cpp).
void CountTargets(int mode);

// Step 1's second half: a chosen base hex without an own air base is forgotten.
void ForgetEmptyBaseHex();

// The selection's answers that the transport tests ask for, worked out when
// first needed.
struct SelectionAnswers_s {
    int para = -1, lift = -1;
    int Para();
    int Lift();
};

bool CanAirTransportToHexWith(int x, int y, SelectionAnswers_s& sel);

// What a group brings to the build.
struct GroupFacts_s {
    int group, home, radius, nat, role, cls, mission, ready;
};

// The hexes a group can reach from its home base, with the base each is
// launched from: the same for every group of the same home base, radius and
// nation, so the build works each such list out once.
struct Reach_s {
    int cell, base, index; // index: the base's place in gAirBaseList
};

// Whether the launching base, s hexes from home, takes the group to (x, y).
bool KeepsLaunch(int base, int s, int x, int y, const GroupFacts_s& f);

// The listed bases a group may stage through, whatever the hex: the home
// base's air command, the group's nation and within reach of home, in list
// order (FindStagingBase's tests that do not depend on the hex).
struct StagingBase_s {
    int base, s, x, y, index; // index: the base's place in gAirBaseList
};

void ListStagingBases(const GroupFacts_s& f, std::vector<StagingBase_s>& out);

// The reach search of one build (mission_reach_search.cpp): started once per
// build, then asked for the reach of each home base, radius and nation.
void BeginReachSearch(int mode, SelectionAnswers_s* sel);
void WorkOutReach(const GroupFacts_s& f, int mode, SelectionAnswers_s& sel, std::vector<Reach_s>& out);

// The groups of one home base, radius and nation: the hexes they reach and
// the planes they count for the launching bases.
using ReachKey_t = std::tuple<int, int, int>; // home base, radius, nation
struct KeyReach_s {
    std::vector<Reach_s> hexes;
    int64_t ready = 0;
};
using KeyReaches_t = std::map<ReachKey_t, KeyReach_s>;

// The kept build (kept_mission_map.cpp).
// The side whose kept build the next calls use.
void UseKeptBuildOfSide(int side);
// The build from the kept one, the tables then holding it; false (nothing
// written but what the full build writes again) when it cannot stand for
// the full build.
bool BuildFromKept(const std::vector<GroupFacts_s>& listed);
// The kept build no longer stands for the tables (a whole build follows).
void ForgetKeptBuild();
// Keeps the whole build just made for the next one, when its mode allows.
void KeepBuild(int mode, int side, const std::vector<GroupFacts_s>& listed, const KeyReaches_t& reaches,
               const std::map<ReachKey_t, GroupFacts_s>& firsts);

} // namespace mission_map
