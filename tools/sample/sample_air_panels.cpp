#include "tools/sample/sample_air_panels.h"

#include <cstdio>
#include <cstring>

#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/sample/sample_air.h"

namespace {

constexpr int kFighterMissions = 1, kBomberMissions = 13;
constexpr int kGroupExp = 60;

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

int GroupsAt(int base) {
    int n = 0;
    for (const AirGroup_s& a : gAirGroups)
        if (a.airType > 0 && a.base == base) ++n;
    return n;
}

// An air base of the nation on the map that takes every class and may send
// its groups on: one without groups when there is one, so that the first
// group put there stands first in its lists.
int OpenBase(int nation) {
    int any = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.hq != kHqAirBase || u.nat != nation || u.x <= 0 || u.frozen != 0 || u.move <= 0)
            continue;
        if (nation == kNationGermany && u.guards != 5) continue;
        if (std::strstr(u.name, "Reserve") != nullptr) continue;
        if (GroupsAt(id) == 0) return id;
        if (any == 0) any = id;
    }
    return any;
}

int AddGroup(FixtureWorld_c& w, uint32_t seed, const char* name, int nation, int type, int base,
             int trainedAs, int mission) {
    if (type <= 0 || base <= 0) return 0;
    const int g = w.AddAirGroup(
        {.name = name, .nat = nation, .aircraft = type, .base = base, .planes = 0, .exp = kGroupExp});
    if (g <= 0) return 0;
    AirGroup_s& a = gAirGroups[g];
    a.prim = int16_t(base);
    if (trainedAs > 0) a.trainedAs = uint8_t(trainedAs);
    if (mission > 0) a.mission = int16_t(mission);
    ShapeSampleAirGroup(g, seed + uint32_t(g));
    return g;
}

} // namespace

void ShapeSampleAirPanels(FixtureWorld_c& w, uint32_t seed) {
    const int germanFighter = FirstTypeOf(kNationGermany, kAircraftFighter);
    const int germanTactical = FirstTypeOf(kNationGermany, kAircraftTacticalBomber);
    const int me109 = AddType(germanFighter, kSampleType109, kAircraftFighter, 0);
    const int me110 = AddType(germanTactical, kSampleType110, kAircraftFighterBomber, 0);
    const int me110g = AddType(germanFighter, "Bf 110G", kAircraftNightFighter, 0);
    const int u2 = AddType(FirstTypeOf(kNationSoviet, kAircraftTacticalBomber), kSampleTypeU2,
                           kAircraftTacticalBomber, 0);

    // The wings at one German base, the fighter wing first; the night bomber
    // regiment at a Soviet base.
    const int base = OpenBase(kNationGermany);
    AddGroup(w, seed, kSampleJgGroup, kNationGermany, me109, base, 0, 0);
    AddGroup(w, seed, kSampleZgFighterGroup, kNationGermany, me110, base, kTrainedAsFighter,
             kFighterMissions);
    AddGroup(w, seed, kSampleZgBomberGroup, kNationGermany, me110, base, kTrainedAsBomber, kBomberMissions);
    AddGroup(w, seed, kSampleNjgGroup, kNationGermany, me110g, base, 0, 0);
    AddGroup(w, seed, kSampleNbapGroup, kNationSoviet, u2, OpenBase(kNationSoviet), 0, 0);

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
        {kNationSoviet, kAircraftFighter, "Strizh I-6"},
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
