#pragma once
// The air group list of a mission being set up (mission state 1): the
// groups the air war listed for the order, sorted by their range to the
// target, with the plane totals by kind, the factory to bomb (city
// bombing), the lift and the unit to serve (air supply) or the sorties
// (air transport). The player flags the groups that fly and launches
// (state 2: the map click handler flies the mission at the next pointer
// move) or aborts.
#include <string>
#include <vector>

#include "forces/units/unit_counts.h"

// The totals count the plane kinds of the units' counts: "FTR", "BMR",
// "REC", "TPT", "EW".
inline constexpr int kPlaneKinds = kPlaneKindEw + 1;
// The kind of a group's planes: by its aircraft class, a fighter-bomber
// counting as a bomber while its group flies bomber missions. -1 for a slot
// without a group.
int GetGroupPlaneKind(int group);

// The class a row shows: the aircraft class's name, with "-B" for a
// fighter-bomber group on bomber missions.
std::u16string MissionGroupClassText(int group);

// A row of the list: the entry of the air selection, its group and range
// (hexes from the group's base to the starting base plus from the starting
// hex to the target).
struct MissionGroupRow_s {
    int entry;
    int group;
    int range;
};
// The rows in range order (list order among equal ranges): groups able to
// fly the mission with a range up to 89.
std::vector<MissionGroupRow_s> ListMissionGroupRows();

// Ready planes of the flagged groups of a kind.
int SumSelectedPlanesByKind(int kind);
// Tons the flagged groups lift: a level bomber or patrol plane carries half
// its load, a transport all of it; a positive sum of pounds is s / 2000 + 1.
int GetLiftTonnage();
// Sorties an air transport may take over a distance: 60 - distance, at
// least 7.
int GetMaxTransportSorties(int distance);
// Sorties needed to carry the transport unit with the flagged transports
// (0 transports: 0).
int GetTransportSortiesNeeded();

// The panel: the map's side panel while the mission state is 1.
void DrawAirGroupListPanel(int window);

// LAUNCH: state 2, unless an air transport has no transports flagged or
// needs more sorties than it may fly (then the mission is dropped).
void StartAirMission(int id);
// ABORT, the exit button, Esc.
void CancelAirMission(int id);
void OnToggleMissionGroup(int id);
void OnSelectAllGroups(int id);
void OnDeselectAllGroups(int id);
void OnPickStrategicTarget(int id);
void OnToggleLiftType(int id);
void OnPickAirSupplyTarget(int id);

void InstallAirGroupListPanel();
