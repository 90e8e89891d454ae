#include "tools/sample/sample_objectives.h"

#include "state/queries/unit_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ai/values/slot_objectives.h"
#include "state/game/post_load.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

struct Box_s {
    int x0, y0, x1, y1;
};

bool HoldsLocation(int x, int y) {
    for (int c = 1; c < gCities.count && c < kMaxCities; ++c)
        if (gCities.city[c].x == x && gCities.city[c].y == y) return true;
    return false;
}

bool FreeLand(int x, int y, const Box_s& b) {
    if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1 || !IsHexInPlayArea(x, y)) return false;
    const int terrain = GetHexTerrain(x, y);
    const int owner = HexControlAt(x, y).owner;
    return terrain > 0 && terrain != kTerrainWater && (owner == kSideAxis || owner == kSideSoviet) &&
           !HoldsLocation(x, y);
}

// The nearest free land hex to (x, y) by rings, 0 x when none within 8.
HexXY_s NearestFreeLand(int x, int y, const Box_s& b) {
    for (int r = 0; r <= 8; ++r)
        for (int hx = x - r; hx <= x + r; ++hx)
            for (int hy = y - r; hy <= y + r; ++hy)
                if (HexDistance(x, y, hx, hy) == r && FreeLand(hx, hy, b)) return {hx, hy};
    return {0, 0};
}

// The element type of manpower plants: every location has such a slot.
int ManpowerType() {
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (gGroundElems[id].type == kElemCodeManpower) return id;
    return 0;
}

// A town name made from its id: two syllables and an ending.
std::string TownName(int id) {
    static const char* const kFirst[] = {"Bor", "Kra", "Vol", "Lis", "Dub",
                                         "Sos", "Ber", "Kam", "Pol", "Zel"};
    static const char* const kMiddle[] = {"o", "a", "e", "i", "ny", "sk", "ov", "ev"};
    static const char* const kEnd[] = {"ka", "no", "ets", "ichi", "ovo", "ino", "sk", "ye"};
    return std::string(kFirst[id % 10]) + kMiddle[(id / 10) % 8] + kEnd[(id / 80) % 8];
}

// The slot's HQ by its own name field (the generator's units carry the
// names a new game looks for whole).
int SlotHq(int side, int slot) {
    const AiSlotHqNames_s n = GetAiSlotHqNames(side, slot);
    for (const char* name : n.names) {
        if (!name) break;
        for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
            if (gUnits[id].hq > 0 && gUnits[id].nat == n.nation &&
                (std::strncmp(gUnits[id].name, name, sizeof gUnits[id].name) == 0 ||
                 UnitFullName(id) == name))
                return id;
    }
    return 0;
}

void PlaceList(FixtureWorld_c& w, int side, int slot, const Box_s& b) {
    const int hq = SlotHq(side, slot);
    if (hq <= 0) return;
    const int hx = GetUnitHexX(hq), hy = GetUnitHexY(hq);
    if (hx <= 0) return;
    const int n = SlotObjectiveListLength(side, slot);
    const int32_t* ids = GetSlotObjectiveList(side, slot);
    const int far = side == kSideAxis ? b.x1 : b.x0;
    const int span = std::max(1, std::abs(far - hx) - 1);
    const int dir = side == kSideAxis ? 1 : -1;
    for (int i = 0; i < n; ++i) {
        const int id = ids[i];
        if (id < 1 || id >= kMaxCities || gCities.city[id].x != 0) continue;
        const int tx = hx + dir * (1 + span * i / std::max(1, n - 1));
        const int ty = std::clamp(hy + (i % 5 - 2) * 2, b.y0, b.y1);
        const HexXY_s at = NearestFreeLand(tx, ty, b);
        if (at.x <= 0) continue;
        const int owner = HexControlAt(at.x, at.y).owner;
        const std::string name = TownName(id);
        const int c = w.AddCityAt(id, name.c_str(), at.x, at.y, owner,
                                  owner == kSideSoviet ? kNationSoviet : kNationGermany, 1, 1);
        if (c > 0 && ManpowerType() > 0) w.AddFactory(c, ManpowerType(), 1);
    }
}

} // namespace

void PlaceSlotObjectiveTowns(FixtureWorld_c& w, int x0, int y0, int x1, int y1) {
    const Box_s b{x0, y0, x1, y1};
    // The Axis lists first: the Soviet lists walk many of the same towns
    // back the other way.
    for (int side = kSideAxis; side <= kSideSoviet; ++side)
        for (int slot = 1; slot < kObjectiveSlots; ++slot)
            PlaceList(w, side, slot, b);
}
