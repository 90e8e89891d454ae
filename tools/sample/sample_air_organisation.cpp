#include "tools/sample/sample_air_organisation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/map_records.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFactoryPool = 150;  // pools of the types a factory builds
constexpr int kSuccessorMonth = 8; // the new Soviet fighter comes in August 1941
constexpr int kGroupsPerBase = 6;  // a new division is formed from here on

bool IsSovietBaseOnMap(int u) {
    const Unit_s& b = gUnits[u];
    return b.type > 0 && b.hq == kHqAirBase && b.nat == kNationSoviet && b.x > 0;
}

std::vector<int> SovietBases() {
    std::vector<int> out;
    for (int u = 1; u < kMaxUnits; ++u)
        if (IsSovietBaseOnMap(u)) out.push_back(u);
    return out;
}

int FirstSovietType(int cls) {
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gAircraft[t].nat == kNationSoviet && gAircraft[t].type == cls) return t;
    return 0;
}

int FirstFreeAircraftId() {
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gAircraft[t].name[0] == 0 && gAircraft[t].nat == 0) return t;
    return 0;
}

// A successor of the Soviet fighter, first built in August 1941 by the works
// that build the fighter; the fighter upgrades to it.
int AddFighterSuccessor() {
    const int old = FirstSovietType(kAircraftFighter);
    const int id = FirstFreeAircraftId();
    if (old == 0 || id == 0) return 0;
    Aircraft_s& a = gAircraft[id];
    a = gAircraft[old];
    std::snprintf(a.name, sizeof a.name, "%s", "Yak-1");
    a.year = 1941;
    a.month = kSuccessorMonth;
    a.maxSpeed = int16_t(a.maxSpeed + 20);
    a.upgrade = 0;
    a.factoryUpgrade = 0;
    gAircraft[old].upgrade = int16_t(id);
    const int last = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.nat != kNationSoviet) continue;
        for (int s = 0; s < 20; ++s)
            if (c.factory[s] == -old) {
                for (int f = 0; f < 20; ++f)
                    if (c.factory[f] == 0) {
                        c.factory[f] = int16_t(-id);
                        c.fNum[f] = c.fNum[s];
                        break;
                    }
                return id;
            }
    }
    return id;
}

void RaiseFactoryPools() {
    const int last = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        for (int16_t kind : c.factory) {
            if (kind >= 0 || !IsAircraftId(-kind)) continue;
            const int nat = gAircraft[-kind].nat;
            int32_t& pool = AircraftPoolAt(gAircraftPool, nat, -kind);
            pool = std::max(pool, kFactoryPool);
        }
    }
}

// A regiment at the base, its planes and pilots made by the rules (the
// builder's own plane and pilot numbering is behind the air forces' now).
int AddRegiment(FixtureWorld_c& w, const char* name, int type, int base) {
    const int g = w.AddAirGroup({.name = name,
                                 .nat = kNationSoviet,
                                 .aircraft = type,
                                 .base = base,
                                 .planes = 0,
                                 .sizeClass = kAirGroupClassRegiment});
    if (g <= 0) return 0;
    AirGroup_s& a = gAirGroups[g];
    const int planes = GetAirGroupMaxPlanes(g); // at full strength, as the sample's groups start
    for (int k = 0; k < planes; ++k) {
        const int plane = AddPlaneToGroup(type, kPlaneStateReady, g);
        if (plane < 0) break;
        gPlanes[plane].group = int16_t(g);
        ++a.ready;
        ++a.total;
        CreatePilot(kSideSoviet, g, a.exp);
    }
    a.upgradeAllow = 1;
    return g;
}

// A division of the kind next to the first Soviet base, under the same HQ,
// when none of the kind stands on the map.
void AddMissingDivision(FixtureWorld_c& w, const std::vector<int>& bases, const char* kind,
                        const char* name) {
    for (int u : bases)
        if (UnitNameContains(u, kind)) return;
    const Unit_s& first = gUnits[bases.front()];
    for (int dir = 0; dir < 6; ++dir) {
        int x = 0, y = 0;
        if (!FixtureNeighbour(first.x, first.y, dir, &x, &y) || GetHexTerrain(x, y) != kTerrainClear)
            continue;
        if (HexControlAt(x, y).owner != kSideSoviet || ListUnitsInHex(x, y, UnitListFilter::kAll) > 0)
            continue;
        w.AddUnit({.name = name,
                   .nat = kNationSoviet,
                   .x = x,
                   .y = y,
                   .obType = first.type,
                   .hhq = first.hhq,
                   .hq = kHqAirBase,
                   .supplies = 20000,
                   .fuel = 20000});
        return;
    }
}

} // namespace

void ShapeSampleAirOrganisation(FixtureWorld_c& w) {
    const int successor = AddFighterSuccessor();
    RaiseFactoryPools();
    if (SovietBases().empty()) return;
    AddMissingDivision(w, SovietBases(), "VVS", "1st VVS");
    AddMissingDivision(w, SovietBases(), "DBAD", "1 DBAD");
    const std::vector<int> bases = SovietBases();
    // A transport regiment at the first "VVS" base, flying by night.
    const int transport = FirstSovietType(kAircraftTransport);
    for (int u : bases) {
        if (transport == 0 || !UnitNameContains(u, "VVS")) continue;
        const int g = AddRegiment(w, "1 TAP", transport, u);
        if (g > 0) gAirGroups[g].nightFly = 1;
        break;
    }
    // Regiments until the bases hold six each, spread over the bases.
    int groups = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        groups += a.airType > 0 && a.player == kSideSoviet && a.delay < 1 && a.base > 0 &&
                  IsSovietBaseOnMap(a.base);
    }
    const int fighter = successor > 0 ? FirstSovietType(kAircraftFighter) : 0;
    for (size_t k = 0; fighter > 0 && groups < kGroupsPerBase * int(bases.size()); ++k, ++groups) {
        if (AddRegiment(w, "IAP", fighter, bases[k % bases.size()]) <= 0) break;
    }
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].airType > 0) gAirGroups[g].upgradeAllow = 1;
    AssignPilotsToPlanes(-1);
}
