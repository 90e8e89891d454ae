#include "tools/sample/sample_evacuation.h"

#include <algorithm>
#include <cstdlib>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"

namespace {

struct Box_s {
    int x0, y0, x1, y1;
};

bool InBox(const Box_s& b, int x, int y) {
    return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

// The first Soviet column of the row: the front runs just west of it.
int SovietFrontAt(const Box_s& b, int y) {
    for (int x = b.x0; x <= b.x1; ++x)
        if (HexControlAt(x, y).owner == kSideSoviet) return x;
    return 0;
}

// A land hex of Soviet rail without a location, no Axis hex next to it.
bool IsFreeRailHex(const Box_s& b, int x, int y) {
    if (!InBox(b, x, y) || IsWaterHex(x, y) || HexAt(x, y).terrain == 0) return false;
    if (HexControlAt(x, y).owner != kSideSoviet || HexAt(x, y).railSoviet == 0 || HexAt(x, y).city != 0)
        return false;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && HexControlAt(nx, ny).owner == kSideAxis) return false;
    }
    return true;
}

bool IsNextToWater(int x, int y) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && IsWaterHex(nx, ny)) return true;
    }
    return false;
}

// The free rail hex nearest row y within the columns xFrom..xTo, the rows
// tried outward from y and each row's columns in the given order.
bool FindRailHex(const Box_s& b, int xFrom, int xTo, int y, int* outX, int* outY) {
    const int step = xFrom <= xTo ? 1 : -1;
    for (int r = 0; r <= 12; ++r)
        for (int dy : {r, -r}) {
            if (r == 0 && dy < 0) continue;
            for (int x = xFrom; x != xTo + step; x += step)
                if (IsFreeRailHex(b, x, y + dy)) {
                    *outX = x;
                    *outY = y + dy;
                    return true;
                }
        }
    return false;
}

// The stores a town of its size holds, as the generator's other towns.
void Stock(int c, int size) {
    City_s& city = gCities.city[c];
    city.supplyStore = size * 1500;
    city.fuelStore = size * 400;
    city.resourceStore = size * 500;
    city.oilStore = size * 100;
    city.linkedToMain = 1;
}

// A plant of the nation's ground elements the evacuation carries whole: the
// costliest of its combat elements.
int CostliestElement(const SampleNation_s& n) {
    int best = 0;
    for (int e : n.elems) {
        const GroundElem_s& g = gGroundElems[e];
        if (g.type <= 0 || g.type >= kElemCodeVehicleRepair || g.buildCost <= 0) continue;
        if (best == 0 || g.buildCost > gGroundElems[best].buildCost) best = e;
    }
    return best;
}

} // namespace

void ShapeSampleEvacuation(FixtureWorld_c& w, const SampleCatalog_s& cat, int x0, int y0, int x1, int y1) {
    const Box_s box{x0, y0, x1, y1};
    const auto plant = [&cat](int code) { return cat.infrastructure[code]; };
    const int rows[3] = {y0 + (y1 - y0) / 5, (y0 + y1) / 2 - 4, y1 - (y1 - y0) / 5};

    // Factory cities 5 to 8 columns behind the front: the Axis front-line
    // units stand within 10 hexes of them.
    const int element = CostliestElement(cat.nation[kNationSoviet]);
    for (int i = 0; i < 3; ++i) {
        const int front = SovietFrontAt(box, rows[i]);
        int x = 0, y = 0;
        if (front == 0 || !FindRailHex(box, front + 5, front + 8, rows[i], &x, &y)) continue;
        const int size = 6 + i, pop = 14 + 2 * i;
        const int c = w.AddCity(kSampleFactoryCityNames[i], x, y, kSideSoviet, kNationSoviet, size, pop);
        if (c <= 0) continue;
        w.Terrain(x, y, kTerrainUrban);
        Stock(c, size);
        w.AddFactory(c, plant(kElemCodeManpower), pop / 4);
        w.AddFactory(c, plant(kElemCodeRailyard), size);
        // One size of heavy industry fed by its own resources: the side's
        // output stays what its stores were sized for.
        w.AddFactory(c, plant(kElemCodeResource), 1);
        w.AddFactory(c, plant(kElemCodeHeavyIndustry), 1);
        w.AddFactory(c, plant(kElemCodeArtilleryFactory), 2);
        w.AddFactory(c, plant(kElemCodeVehicle), 1 + i);
        if (element > 0) w.AddFactory(c, element, 3);
    }

    // Eastern cities on the rail of the eastern columns; one by water is a
    // port too.
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0;
        if (!FindRailHex(box, x1, std::max(x0, x1 - 4), rows[i] + 3, &x, &y)) continue;
        const int c = w.AddCity(kSampleEasternCityNames[i], x, y, kSideSoviet, kNationSoviet, 5, 20);
        if (c <= 0) continue;
        Stock(c, 5);
        w.AddFactory(c, plant(kElemCodeManpower), 12);
        w.AddFactory(c, plant(kElemCodeRailyard), 8);
        if (IsNextToWater(x, y)) w.AddFactory(c, plant(kElemCodePort), 3);
    }
}
