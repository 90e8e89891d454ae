#include "tools/sample/sample_air_report.h"

#include <cstdio>
#include <cstring>

#include "air/bases/air_bases.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

bool AtBaseOnMap(const AirGroup_s& g) {
    if (g.airType <= 0 || g.delay != 0 || g.base <= 0 || g.base >= kMaxUnits) return false;
    const Unit_s& b = gUnits[g.base];
    return b.hq == kHqAirBase && b.type > 0 && b.x > 0;
}

int ClassOf(const AirGroup_s& g) {
    return g.airType > 0 && g.airType < kMaxAircraft ? gAircraft[g.airType].type : -1;
}

bool IsBomber(const AirGroup_s& g) {
    const int cls = ClassOf(g);
    return cls == 3 || cls == 4;
}

// The last group of the nation at a base on the map that the test accepts,
// by id; 0 for none. The first ones are the other sample shapers' picks.
template <class Test> int LastGroup(int nation, Test test) {
    for (int g = kMaxAirGroups - 1; g >= 1; --g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.nat == nation && AtBaseOnMap(a) && a.withdraw == 0 && test(g, a)) return g;
    }
    return 0;
}

int AircraftNamed(const char* name, int nation) {
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gAircraft[t].nat == nation && std::strcmp(gAircraft[t].name, name) == 0) return t;
    return 0;
}

void ToReserve(int group, int delay) {
    if (group <= 0) return;
    AirGroup_s& g = gAirGroups[group];
    g.base = 0;
    g.prim = 0;
    g.delay = int16_t(delay);
}

} // namespace

void ShapeSampleAirReport() {
    // A German base holding groups, frozen; not the last German base, whose
    // status closes it to most classes.
    int frozenBase = 0;
    // Nor a base of the side's reconnaissance: the side keeps its eyes.
    const auto holdsRecon = [](int base) {
        for (const AirGroup_s& a : gAirGroups)
            if (a.base == base && a.airType > 0 && ClassOf(a) == kAircraftRecon) return true;
        return false;
    };
    const int frozenGroup = LastGroup(kNationGermany, [&](int, const AirGroup_s& a) {
        return gUnits[a.base].guards == 5 && ClassOf(a) == kAircraftFighter && !holdsRecon(a.base);
    });
    if (frozenGroup > 0) {
        frozenBase = gAirGroups[frozenGroup].base;
        gUnits[frozenBase].frozen = kSampleFrozenAirBaseTurns;
    }
    const auto elsewhere = [&](int, const AirGroup_s& a) { return a.base != frozenBase; };

    // A German fighter group becomes a Hungarian squadron of the Hungarian
    // fighter, its planes and pilots with it.
    const int hungarianFighter = AircraftNamed("Solyom F1", kNationHungary);
    const int hungarian = LastGroup(kNationGermany, [&](int g, const AirGroup_s& a) {
        return elsewhere(g, a) && ClassOf(a) == kAircraftFighter &&
               gAircraft[hungarianFighter].type == ClassOf(a);
    });
    if (hungarian > 0 && hungarianFighter > 0) {
        AirGroup_s& g = gAirGroups[hungarian];
        g.nat = kNationHungary;
        g.airType = int16_t(hungarianFighter);
        std::snprintf(g.name, sizeof g.name, "%s", kSampleHungarianGroup);
        for (Plane_s& p : gPlanes)
            if (p.group == hungarian && p.acType > 0) p.acType = int16_t(hungarianFighter);
        for (Pilot_s& p : gPilots)
            if (p.group == hungarian) p.nat = kNationHungary;
    }

    // The reserve: a German bomber group and a Soviet fighter regiment; a
    // Soviet bomber regiment on its way to it.
    ToReserve(
        LastGroup(kNationGermany, [&](int g, const AirGroup_s& a) { return elsewhere(g, a) && IsBomber(a); }),
        1);
    ToReserve(
        LastGroup(kNationSoviet, [](int, const AirGroup_s& a) { return ClassOf(a) == kAircraftFighter; }), 1);
    ToReserve(LastGroup(kNationSoviet, [](int, const AirGroup_s& a) { return IsBomber(a); }), 2);
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].type > 0 && gUnits[id].hq == kHqAirBase) SumReadyPlanesAtBase(id);
}
