#include "tools/sample_air_panels.h"

#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFighterMissions = 1, kBomberMissions = 13;

bool AtBaseOnMap(const AirGroup_s& g) {
    if (g.airType <= 0 || g.delay != 0 || g.base <= 0 || g.base >= kMaxUnits) return false;
    const Unit_s& b = gUnits[g.base];
    return b.hq == kHqAirBase && b.type > 0 && b.x > 0 && b.frozen == 0;
}

int ClassOf(int type) {
    return type > 0 && type < kMaxAircraft ? gAircraft[type].type : -1;
}

// The nation's first type of the class, the model of the new ones.
int FirstTypeOf(int nation, int cls) {
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gAircraft[t].nat == nation && gAircraft[t].name[0] != 0 && gAircraft[t].type == cls) return t;
    return 0;
}

int FreeTypeSlot() {
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gAircraft[t].name[0] == 0 && gAircraft[t].nat == 0) return t;
    return 0;
}

// A copy of the model under a new name and class, its pool filled.
int AddType(int model, const char* name, int cls, int pool) {
    const int t = FreeTypeSlot();
    if (t == 0 || model == 0) return 0;
    gAircraft[t] = gAircraft[model];
    std::memset(gAircraft[t].name, 0, sizeof gAircraft[t].name);
    std::snprintf(gAircraft[t].name, sizeof gAircraft[t].name, "%s", name);
    gAircraft[t].type = uint8_t(cls);
    gAircraft[t].upgrade = 0;
    AircraftPoolAt(gAircraftPool, gAircraft[t].nat, t) = pool;
    return t;
}

// The groups of the nation at an open base on the map flying the class, in
// id order from the middle of the table down: the other shapers take the
// first and the last ones.
std::vector<int> GroupsOfClass(int nation, int cls) {
    std::vector<int> out;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.nat == nation && AtBaseOnMap(a) && a.withdraw == 0 && ClassOf(a.airType) == cls)
            out.push_back(g);
    }
    if (out.size() > 2) out.erase(out.begin());
    return out;
}

// The group renamed and re-equipped with the type, its planes with it.
void Convert(int group, const char* name, int type, int trainedAs, int mission) {
    if (group <= 0 || type <= 0) return;
    AirGroup_s& g = gAirGroups[group];
    std::memset(g.name, 0, sizeof g.name);
    std::snprintf(g.name, sizeof g.name, "%s", name);
    g.airType = int16_t(type);
    CopyAircraftWeaponsToGroup(group);
    if (trainedAs > 0) g.trainedAs = uint8_t(trainedAs);
    if (mission > 0) g.mission = int16_t(mission);
    for (Plane_s& p : gPlanes)
        if (p.group == group && p.acType > 0) p.acType = int16_t(type);
}

// The group listed first at its base (the lowest id there): the one a
// click on the base's first row reaches.
bool FirstAtItsBase(int group) {
    for (int g = 1; g < group; ++g)
        if (gAirGroups[g].airType > 0 && gAirGroups[g].base == gAirGroups[group].base) return false;
    return true;
}

// The last fighter group of the list that stands first at its base (else the
// last of the list), taken out of the list.
int TakeFirstAtBase(std::vector<int>& groups) {
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if (FirstAtItsBase(*it)) {
            const int g = *it;
            groups.erase(std::next(it).base());
            return g;
        }
    if (groups.empty()) return 0;
    const int g = groups.back();
    groups.pop_back();
    return g;
}

int Take(std::vector<int>& groups) {
    if (groups.empty()) return 0;
    const int g = groups.back();
    groups.pop_back();
    return g;
}

} // namespace

void ShapeSampleAirPanels() {
    const int germanFighter = FirstTypeOf(kNationGermany, kAircraftFighter);
    const int germanTactical = FirstTypeOf(kNationGermany, kAircraftTacticalBomber);
    const int me109 = AddType(germanFighter, kSampleType109, kAircraftFighter, 0);
    const int me110 = AddType(germanTactical, kSampleType110, kAircraftFighterBomber, 0);
    const int me110g = AddType(germanFighter, "Bf 110G", kAircraftNightFighter, 0);
    const int u2 = AddType(FirstTypeOf(kNationSoviet, kAircraftTacticalBomber), kSampleTypeU2,
                           kAircraftTacticalBomber, 0);

    std::vector<int> fighters = GroupsOfClass(kNationGermany, kAircraftFighter);
    std::vector<int> tactical = GroupsOfClass(kNationGermany, kAircraftTacticalBomber);
    std::vector<int> sovietTactical = GroupsOfClass(kNationSoviet, kAircraftTacticalBomber);
    Convert(TakeFirstAtBase(fighters), kSampleJgGroup, me109, 0, 0);
    Convert(Take(fighters), kSampleZgFighterGroup, me110, kTrainedAsFighter, kFighterMissions);
    Convert(Take(tactical), kSampleZgBomberGroup, me110, kTrainedAsBomber, kBomberMissions);
    Convert(Take(fighters), kSampleNjgGroup, me110g, 0, 0);
    Convert(Take(sovietTactical), kSampleNbapGroup, u2, 0, 0);

    // A second type of every class each side flies, with stock in the pool.
    struct Second_s {
        int nation, cls;
        const char* name;
    };
    const Second_s seconds[] = {
        {kNationGermany, kAircraftFighter, "Bf 109F"},
        {kNationGermany, kAircraftFighterBomber, "Bf 110E"},
        {kNationGermany, kAircraftNightFighter, "Ju 88C"},
        {kNationGermany, kAircraftTacticalBomber, "Sperber B4"},
        {kNationGermany, kAircraftLevelBomber, "Greif C4"},
        {kNationGermany, kAircraftRecon, "Elster R2"},
        {kNationGermany, kAircraftTransport, "Kranich T2"},
        {kNationSoviet, kAircraftFighter, "Strizh I-2"},
        {kNationSoviet, kAircraftTacticalBomber, "U-2VS"},
        {kNationSoviet, kAircraftLevelBomber, "Orel DB-2"},
        {kNationSoviet, kAircraftRecon, "Chayka R-2"},
        {kNationSoviet, kAircraftTransport, "Aist T-2"},
    };
    for (const Second_s& s : seconds) {
        const int model = FirstTypeOf(s.nation, s.cls);
        if (model != 0) AddType(model, s.name, s.cls, kSampleSecondTypePool);
    }
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].type > 0 && gUnits[id].hq == kHqAirBase) SumReadyPlanesAtBase(id);
}
