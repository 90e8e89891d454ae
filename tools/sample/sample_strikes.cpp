#include "tools/sample/sample_strikes.h"

#include "air/bases/air_bases.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// 20 hexes when a mission is flown (30 to the hex): the limit of the
// sample's airfield classes, and past the 17 hexes between the nearest
// enemy bases of the border scenario.
constexpr int kFighterRange = 600;

bool IsFighterClass(int cls) {
    return cls == kAircraftFighter || cls == kAircraftFighterBomber || cls == kAircraftNightFighter ||
           cls == kAircraftJetFighter || cls == kAircraftFloatFighter;
}

} // namespace

void ShapeSampleStrikeTypes() {
    for (int a = 1; a < kMaxAircraft; ++a) {
        Aircraft_s& ac = gAircraft[a];
        if (ac.name[0] != 0 && IsFighterClass(ac.type) && ac.range < kFighterRange) ac.range = kFighterRange;
    }
}

void ClearSampleAirfields() {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hq != kHqAirBase || u.x <= 0 || !IsHexInTable(u.x, u.y)) continue;
        Hex_s& hex = HexAt(u.x, u.y);
        if (!IsAirfieldGround(hex.terrain)) hex.terrain = kTerrainClear;
    }
}
