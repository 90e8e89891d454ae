#include "tools/sample/sample_sea_lift.h"

#include "ground/move/sea_zones.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

struct SeaHex_s {
    int x, y;
};
// The Baltic reaches into the box only in its corner west of x 65 and north
// of y 52 (where a town stands at 63, 51): two sea hexes there, the ports at
// either end of them, not next to each other, and the shore beside the far
// port, out of a land step's reach from the near one.
constexpr SeaHex_s kSea[] = {{63, 50}, {64, 50}};
constexpr int kPortSlots = 2; // port capacity of each, in factory slots
// Shipping of the Axis in the Baltic: the ten turns of port value the
// logistics phase lets it hold; amphibious lift of its own (the phase adds
// none for the Axis and caps none in the Baltic).
constexpr int kShipping = 4000, kAmphibious = 2000;

// No unit stands there (the hexes' unit chains are linked only when the
// scenario is finished) and no location.
bool Free(int x, int y) {
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (gUnits[id].type > 0 && gUnits[id].x == x && gUnits[id].y == y) return false;
    return HexAt(x, y).city == 0;
}

} // namespace

bool ShapeSampleSeaLift(FixtureWorld_c& w, const SampleCatalog_s& cat) {
    const SeaHex_s land[] = {
        {kSeaLiftPortAX, kSeaLiftPortAY}, {kSeaLiftPortBX, kSeaLiftPortBY}, {kSeaLiftShoreX, kSeaLiftShoreY}};
    for (const SeaHex_s& h : kSea)
        if (!Free(h.x, h.y)) return false;
    for (const SeaHex_s& h : land)
        if (!Free(h.x, h.y) || GetSeaZone(h.x, h.y) != kSeaZoneBaltic) return false;
    for (const SeaHex_s& h : kSea) {
        w.Terrain(h.x, h.y, kTerrainWater);
        Hex_s& hex = HexAt(h.x, h.y);
        hex.railAxis = hex.railSoviet = 0;
        w.Control(h.x, h.y, 0);
    }
    const int port = cat.infrastructure[kElemCodePort];
    const int a = w.AddCity("Pillau Port", kSeaLiftPortAX, kSeaLiftPortAY, kSideAxis, kNationGermany, 2, 4);
    const int b = w.AddCity("Memel Port", kSeaLiftPortBX, kSeaLiftPortBY, kSideAxis, kNationGermany, 2, 4);
    if (a <= 0 || b <= 0) return false;
    // Every location of the sample has its manpower.
    for (const int c : {a, b}) {
        w.AddFactory(c, cat.infrastructure[kElemCodeManpower], 1);
        w.AddFactory(c, port, kPortSlots);
    }
    w.SeaCapacity(kSeaZoneBaltic, kSideAxis, kShipping, kAmphibious);
    return true;
}
