#include "ground/control/naval_control.h"

#include "ground/move/sea_zones.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

// The main nations whose ports give sea control: the Soviet Union for side
// 2, Germany and its allies up to nation 6 for side 1.
bool IsMainNationOf(int side, int nat) {
    if (side == kSideSoviet) return nat == kNationSoviet;
    return nat >= 1 && nat <= 6;
}

bool IsPortSlot(int kind) {
    return kind > 0 && kind < kMaxGroundElems && gGroundElems[kind].type == kElemCodePort;
}

// Calls f(x, y) for every Water hex within range of a port of the side.
template <class F> void ForEachPortWater(int side, F f) {
    // Locations 1 to 1999 of those in use.
    const int last = LocationCount() < 2000 ? LocationCount() : 2000;
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side || !IsMainNationOf(side, c.nat)) continue;
        if (!IsHexInPlayArea(c.x, c.y)) continue;
        // The location's sea zone, asked at its first port that reaches a hex.
        int zone = kSeaZoneNone;
        bool zoneAsked = false;
        for (int slot = 0; slot < 20; ++slot) {
            if (!IsPortSlot(c.factory[slot])) continue;
            const int range = GetPortSlotRange(c.fNum[slot], c.damage[slot]);
            if (range <= 0) continue;
            if (!zoneAsked) {
                zone = GetSeaZone(c.x, c.y);
                zoneAsked = true;
            }
            for (int x = c.x - range; x <= c.x + range; ++x)
                for (int y = c.y - range; y <= c.y + range; ++y) {
                    if (!IsHexOnRulesMap(x, y) || !IsWaterHex(x, y)) continue;
                    if (HexDistance(c.x, c.y, x, y) > range || GetSeaZone(x, y) != zone) continue;
                    f(x, y);
                }
        }
    }
}

} // namespace

int GetPortSlotRange(int size, int damage) {
    const int v = size * (100 - damage) / 100;
    return v > 0 ? v : 0;
}

void SetNavalHexControl(int side) {
    // The rules map lies inside the hex tables: its rows read directly.
    static_assert(kRulesMapMinX >= 0 && kRulesMapMaxX < kMapDim && kRulesMapMinY >= 0 &&
                  kRulesMapMaxY < kMapDim);
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x) {
        const Hex_s* hexes = &gHexes[x * kMapDim];
        HexControl_s* control = &gHexControl[x * kMapDim];
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y)
            if (hexes[y].terrain == kTerrainWater) control[y].owner = 0;
    }
    ForEachPortWater(side, [side](int x, int y) { HexControlAt(x, y).owner = uint8_t(side); });
    const int other = GetOtherSide(side);
    ForEachPortWater(other, [side](int x, int y) {
        HexControl_s& h = HexControlAt(x, y);
        if (h.owner == side) h.owner = 0;
    });
}

void NavalWaterOwners_c::Prepare(int side) {
    side_ = side;
    if (marks_.size() != size_t(kWorkGridCells)) marks_.assign(size_t(kWorkGridCells), 0);
    for (int c : marked_)
        marks_[size_t(c)] = 0;
    marked_.clear();
    const auto mark = [this](int x, int y, uint8_t bit) {
        const int c = WorkGridIndex(x, y);
        if (c < 0) return;
        if (marks_[size_t(c)] == 0) marked_.push_back(c);
        marks_[size_t(c)] |= bit;
    };
    ForEachPortWater(side, [&mark](int x, int y) { mark(x, y, 1); });
    ForEachPortWater(GetOtherSide(side), [&mark](int x, int y) { mark(x, y, 2); });
}

uint8_t NavalWaterOwners_c::WaterOwner(int x, int y) const {
    // Given by the side's ports and lost again to the other side's.
    const uint8_t m = marks_.empty() ? 0 : marks_[size_t(WorkGridIndex(x, y))];
    return m == 1 ? uint8_t(side_) : 0;
}
