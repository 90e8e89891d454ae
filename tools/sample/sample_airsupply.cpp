#include "tools/sample/sample_airsupply.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// Range by aircraft class, in the range unit of the aircraft table (30 to
// the hex when a mission is flown, 31 on the mission map). Every type keeps
// to 20 hexes, the limit of the airfield classes the sample's bases use.
constexpr int kRangeOfClass[13] = {450, 480, 450, 540, 620, 620, 450, 600, 600, 620, 450, 450, 540};

constexpr int kParaExperience = 60;

int ElementOf(int nat, const char* name) {
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (gGroundElems[id].nat == nat && std::strcmp(gGroundElems[id].name, name) == 0) return id;
    return 0;
}

int AirborneType(int nat) {
    for (int t = 1; t < kMaxObTypes; ++t)
        if (gObTypes[t].type == kObTypeParachute && gObTypes[t].nat == nat) return t;
    return 0;
}

} // namespace

void ShapeSampleAirborneTypes(FixtureWorld_c& w) {
    for (int a = 1; a < kMaxAircraft; ++a) {
        Aircraft_s& ac = gAircraft[a];
        if (ac.name[0] == 0 || ac.type >= 13) continue;
        ac.range = int16_t(kRangeOfClass[ac.type]);
    }
    for (const int nat : {kNationGermany, kNationSoviet}) {
        const bool soviet = nat == kNationSoviet;
        const int rifle = ElementOf(nat, "Rifle Squad"), mg = ElementOf(nat, "MG Section"),
                  mortar = ElementOf(nat, "Medium Mortar"), support = ElementOf(nat, "Support");
        if (!rifle) continue;
        w.AddObType({.suffix = soviet ? "Airborne Brigade" : "Fallschirmjager Brigade",
                     .type = kObTypeParachute,
                     .obClass = 1,
                     .nat = nat,
                     .toe = {{rifle, 90}, {mg, 18}, {mortar, 6}, {support, 40}}});
    }
}

// A reconnaissance group in place of the first tactical group at an
// airfield on the map: the sample's German bases hold none of their own.
void ConvertFirstTacticalToRecon(int nat) {
    int reconType = 0;
    for (int a = 1; a < kMaxAircraft && !reconType; ++a)
        if (gAircraft[a].name[0] != 0 && gAircraft[a].nat == nat && gAircraft[a].type == kAircraftRecon)
            reconType = a;
    if (!reconType) return;
    int tactical = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.nat != nat || a.airType <= 0 || a.base <= 0 || a.base >= kMaxUnits || gUnits[a.base].x <= 0)
            continue;
        if (gAircraft[a.airType].type == kAircraftRecon) return;
        // Planes take off from clear ground, light woods or a city only.
        const int terrain = GetHexTerrain(gUnits[a.base].x, gUnits[a.base].y);
        const bool field = terrain == 1 || terrain == 6 || terrain == 8;
        if (!tactical && field && gAircraft[a.airType].type == kAircraftTacticalBomber) tactical = g;
    }
    if (!tactical) return;
    gAirGroups[tactical].airType = int16_t(reconType);
    std::snprintf(gAirGroups[tactical].name, sizeof gAirGroups[tactical].name, "%s", "1.(F)/AG 121");
}

void PlaceSampleAirborneBrigades(FixtureWorld_c& w) {
    ConvertFirstTacticalToRecon(kNationGermany);
    for (const int nat : {kNationGermany, kNationSoviet}) {
        const int type = AirborneType(nat);
        if (!type) continue;
        int base = 0;
        for (int id = 1; id < kMaxUnits && !base; ++id)
            if (gUnits[id].hq == kHqAirBase && gUnits[id].nat == nat && gUnits[id].x > 0 &&
                gUnits[id].delay <= 0)
                base = id;
        if (!base) continue;
        const Unit_s& b = gUnits[base];
        w.AddUnit({.name = nat == kNationSoviet ? "1st" : "7th",
                   .nat = nat,
                   .x = b.x,
                   .y = b.y,
                   .obType = type,
                   .hhq = b.hhq,
                   .exp = kParaExperience});
    }
}
