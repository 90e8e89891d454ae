#pragma once
// The air mission modes and their reach: which groups take part in the map
// action mode now selected, how far they fly from their base or through a
// staging base of the same air command, and the per-hex air mission map the
// map's air views shade and the missions pick their bases from. Also the
// air doctrine defaults, the editor's reset of the groups' missions and the
// plane counts per base that the air panels show.
#include <cstdint>

#include "state/queries/shared_grids.h"

// Aircraft roles (AircraftRoleOfClass).
constexpr int kAirRoleFighter = 0;
constexpr int kAirRoleBomber = 1;
constexpr int kAirRoleRecon = 2;
constexpr int kAirRoleTransport = 3;
constexpr int kAirRoleElectronic = 4;
constexpr int kAirRolePatrol = 5;
constexpr int kAircraftClassCount = 13;

// The fighter-bomber's ground-attack duty: on it the group counts as a bomber.
constexpr int kGroundAttackMission = 13;

// One hex of the air mission map. The first five counters are the ones the
// map's air views read (A to E).
struct AirMissionCell_s {
    int16_t fighters;   // ready planes in reach; -1 marks a hex holding a base of such a group
    int16_t bombers;    //
    int16_t recon;      // recon groups (patrol groups in the naval modes)
    int16_t transports; // transport groups, only in mode 7
    int16_t targets;    // enemy targets of the mode in the hex
    int16_t bestBase;   // own air base contributing the most ready planes; 0 none
};

extern AirMissionCell_s gAirMissionMap[kWorkGridCells];
// The map's air views read the grid through this name only.
extern const AirMissionCell_s (&gAirRangeCounts)[kWorkGridCells];
extern int32_t gBaseReadyPlanes[8192]; // kMaxUnits // by unit id: ready planes counted into any hex

// The cell of hex (x, y); an empty cell off the grid.
const AirMissionCell_s& AirMissionCellAt(int x, int y);

int AircraftRoleOfClass(int aircraftClass);
// Whether a group flying the type takes part in the current map mode by day
// or night (GameState_s::nightMission).
bool GroupFitsMapMode(int aircraftType);
bool IsTransportCapableType(int aircraftType);
bool BasesShareAirCommand(int group, int baseA, int baseB);
bool IsGroupInAirSelection(int group);
// First air base of the hex in stack order (of the nation, when non-zero)
// that belongs to the side to move or has been detected; 0 none.
int FindAirBaseInHex(int x, int y, int nation);
// The group whose home base the staging search starts from.
extern int32_t gStagingGroup;
// Among the listed bases of the same air command and nation, the one that
// lets the current group reach (x, y) with the shortest total flight; the
// home-to-stage distance goes to *homeDistance when given. 0 none.
int FindStagingBase(int x, int y, int reach2, int nation, int* homeDistance = nullptr);
bool CanAirTransportToHex(int x, int y);

// Rebuilds the air mission map, gBaseReadyPlanes and gAirBaseList for the
// side to move and the current map mode.
void FindMissionAirGroups();
// The same built plainly, hex by hex and base by base over a whole table of
// tallies: the computation the build must match (tests and benchmark).
void FindMissionAirGroupsPlain();
// FindMissionAirGroups builds plainly (true) or as the fast build (false,
// the default): for the benchmarks that run whole steps in both forms.
void SetPlainMissionMap(bool plain);
// The fast build works out again only the hexes whose own records, units or
// neighbours changed since the last fast build, when the groups, bases and
// the rules' other inputs stand as they were and the mode counts no targets
// and no transports (true, the default); or builds the whole map each time
// (false). For the tests and benchmarks that compare the two.
void SetKeptMissionMap(bool keep);
// Builds served from the kept map since start-up.
int64_t KeptMissionMapBuilds();

int FindNearestOwnBaseWithPlanes(int x, int y, int limit);
int FindNearestEnemyAirBase(int unit);
int FindNearestOtherSideBase(int unit);
int FindNearestOwnBaseForTarget(int target);
int CountReadyPlanesInUnitHex(int unit);
int CountReadyPlanesAtBase(int base);
int RecountBasePlanes(int base);

// A location with a factory slot that produces now: a type available by the
// date, a size above 0 and damage below 100.
bool CityHasActiveFactory(int location);

void SetDefaultAirDoctrine(int side);
// The editor's reset of every group's mission, target altitude, base and
// planes; the doctrine of both sides takes its defaults.
void ResetAirGroupMissions();
