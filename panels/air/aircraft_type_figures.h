#pragma once
// What the air unit panel and the change aircraft screen show of every
// aircraft type: the pool of the group's nation, the planes the type has in
// air groups and the factory sizes that build it, made in one pass over the
// groups and one over the factory slots per build; and which types a group
// may be offered.
#include <vector>

#include "state/records/game_tables.h"

struct AircraftTypeFigures_s {
    int pool = 0;      // gAircraftPool of the group's nation
    int inGroups = 0;  // ready + reserve + damaged of the groups flying it
    int factories = 0; // sum of the factory sizes that build it
};

// Which groups count towards inGroups.
enum class GroupCount_e {
    Panel,        // delay below 2
    ChangeScreen, // delay below 2 and at an air base on the map or in the reserve (delay above 0)
};

// Figures by aircraft type id (kMaxAircraft entries) for the nation; a type
// whose first year and month lie ahead counts nothing.
std::vector<AircraftTypeFigures_s> CountAircraftTypeFigures(int nation, GroupCount_e groups);
// The same for one type by its own scans of the tables: the plain form the
// single passes are held against (tests and the benchmark).
AircraftTypeFigures_s CountAircraftTypeFiguresPlain(int nation, int aircraftType, GroupCount_e groups);

// The first year and month of the type have been reached.
bool IsAircraftTypeStarted(int aircraftType);

// A type the group's change list shows besides its own: the group may fly
// it and it has planes in groups, factories or pool stock.
bool IsAircraftChangeCandidate(int group, int aircraftType, const AircraftTypeFigures_s& figures);
// Its pool holds more than half the group's maximum planes: the change may
// be ordered.
bool IsAircraftChangeAffordable(int group, const AircraftTypeFigures_s& figures);

// A row of the change list: the group's own type or a candidate, in type
// id order, with its figures; affordable: its pool holds more than half the
// group's maximum planes.
struct AircraftChangeRow_s {
    int type = 0;
    AircraftTypeFigures_s figures;
    bool own = false;
    bool affordable = false;
};
std::vector<AircraftChangeRow_s> ListAircraftChangeRows(int group, GroupCount_e groups);
// The same from the plain per-type counts (tests and the benchmark).
std::vector<AircraftChangeRow_s> ListAircraftChangeRowsPlain(int group, GroupCount_e groups);
