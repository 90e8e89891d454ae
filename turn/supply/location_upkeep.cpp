/*
 * Turns the factory slots of locations into the numbers that transport and supply run on. A
 * working slot is worth (100 - damage) x its count, and its element type decides whether that
 * feeds the port, rail or factory value. AddZoneShipping and the repair test read the port values
 * that SetRailPortValues wrote, so a call made before it works on older ones. Capacities are
 * summed in 64 bits and clamped when stored. The vehicle pools and HQ dumps are changed in place,
 * apart from that path.
 */
#include "turn/supply/location_upkeep.h"

#include <algorithm>
#include <limits>

#include "forces/units/element_types.h"
#include "ground/move/sea_zones.h"
#include "state/records/random_streams.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/stack_placement.h"

namespace {

constexpr int kSlots = 20;
constexpr int kPercentWhole = 100;

// The element type code of a ground factory slot, 0 for an empty or aircraft slot.
int SlotCode(int kind) {
    return kind > 0 && IsGroundElemId(kind) ? gGroundElems[kind].type : 0;
}

// A location counts for the side's rail: side 1 any nation but the Soviet
// Union, side 2 the Soviet Union only.
bool CountsForSide(int side, int nat) {
    return side == kSideSoviet ? nat == kNationSoviet : nat != kNationSoviet;
}

// Clamps to the range of T before narrowing, so a sum too large for its field sticks at the limit
// instead of wrapping: 70000 stored as uint16_t becomes 65535.
template <class T> T Saturate(int64_t v) {
    return T(std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Loops use the result as an exclusive end, so the bound itself is not visited.
int LastLocation(int bound) {
    return std::min(LocationCount(), bound);
}

} // namespace

void ResetHexOwnership() {
    for (int x = 0; x < 184; ++x)
        for (int y = 0; y < 140; ++y) {
            HexControl_s& h = HexControlAt(x, y);
            h.startOwner = h.owner;
            if (IsWaterHex(x, y)) h.startOwner = h.zoc = h.owner = 0;
        }
}

void RepairFactories(int side) {
    const int last = LocationCount();
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        // A port slot is worth at least 1 however damaged it is, so a ruined port still passes the
        // portValue test and is repaired without a link.
        if (c.player != side || !(c.x < 2 || c.linkedToMain != 0 || c.portValue != 0)) continue;
        for (int i = 0; i < kSlots; ++i) {
            uint8_t& dmg = c.damage[i];
            const int code = SlotCode(c.factory[i]);
            // Oil and resource slots mend 1 point a call, heavy industry and both fuel codes 2,
            // the rest 3. The last points fall through to the final branch, which ends at 0: a
            // heavy industry slot at 5 goes to 3, 1, 0.
            if ((code == kElemCodeOil || code == kElemCodeResource) && dmg > 1) {
                dmg -= 1;
            } else if ((code == kElemCodeHeavyIndustry || code == kElemCodeFuel ||
                        code == kElemCodeSyntheticFuel) &&
                       dmg > 2) {
                dmg -= 2;
            } else {
                dmg = dmg < 4 ? 0 : uint8_t(dmg - 3);
            }
        }
    }
}

int32_t SetRailPortValues(int side) {
    GameState_s& gs = gGameState;
    const int last = LocationCount();
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        int64_t port = 0;
        // The 1 per slot shows that a port exists at all. Damage 40 on a count of 3 gives 1 + 60 x
        // 3 = 181, which passes the tests of portValue / 100, while damage 100 gives 1 and fails
        // them.
        for (int i = 0; i < kSlots; ++i)
            if (SlotCode(c.factory[i]) == kElemCodePort)
                port += 1 + std::max(0, (kPercentWhole - c.damage[i]) * c.fNum[i]);
        c.portValue = Saturate<uint16_t>(port);
    }
    int64_t rail = 0;
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        // Locations skipped here keep the rail and factory values they had before the call.
        if (c.player != side || !(c.linkedToMain != 0 || c.x < 2)) continue;
        int64_t railValue = 0, factoryValue = 0;
        for (int i = 0; i < kSlots; ++i) {
            const int kind = c.factory[i];
            const int v = (kPercentWhole - c.damage[i]) * c.fNum[i];
            const int code = SlotCode(kind);
            if (code == kElemCodeRailyard) {
                // A railyard whose nation does not count for the side adds to neither the rail nor
                // the factory value.
                if (v > 0 && CountsForSide(side, c.nat)) {
                    rail += v;
                    railValue += v;
                }
            } else if ((kind > 0 && code > 0) ||
                       (kind < 0 && IsAircraftId(-kind) && gAircraft[-kind].nat > 0)) {
                if (v > 0) factoryValue += v;
            }
        }
        c.railValue = Saturate<uint16_t>(railValue);
        c.factoryValue = Saturate<int16_t>(factoryValue);
    }
    if (side >= 1 && side <= 2) {
        // The percentages apply one after the other in whole numbers. A sum of 4000 at transport
        // level 110 and usage 90 becomes 4400, then 3960. A usage of 0 leaves the sum as it is.
        const int transport = gs.options.words[side][kOptTransportLevel];
        if (transport != kPercentWhole) rail = rail * transport / kPercentWhole;
        const int usage = gs.productionUsage[side - 1];
        if (usage != 0) rail = rail * usage / kPercentWhole;
    }
    if (side == kSideSoviet) {
        // The 3960 above would become 19800 for this side, or 9900 before 1 July 1941.
        rail *= 5;
        if (IsDateBefore(1941, 7, 1)) rail /= 2;
    }
    // Must be stored before the next call, which reads it back from the game state and lowers it.
    gs.railCapacity = Saturate<int32_t>(rail);
    SubtractLoadedRailUnits(side);
    return gs.railCapacity;
}

// Works on whatever railCapacity holds at the time, so a second call without fresh rail values
// would take the same units off again. The result stops at 0.
void SubtractLoadedRailUnits(int side) {
    GameState_s& gs = gGameState;
    int64_t rail = gs.railCapacity;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == side && u.loaded == 1 && u.x > 0) rail -= GetUnitTransportNeed(id, false, false);
    }
    gs.railCapacity = Saturate<int32_t>(std::max<int64_t>(rail, 0));
}

void AddZoneShipping(int zone, int side) {
    GameState_s& gs = gGameState;
    if (zone < 0 || zone >= kSeaZoneCount || side < 1 || side > 2) return;
    int64_t t = 0;
    const int last = LastLocation(2000);
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side || !CountsForSide(side, c.nat)) continue;
        if (c.portValue / 100 < 1 || GetSeaZone(c.x, c.y) != zone) continue;
        // Takes off the 1 that a port slot adds regardless of its damage, once per location.
        t += c.portValue - 1;
    }
    if (zone == kSeaZoneBaltic && side == kSideAxis && IsLiveLocation(480)) t += gCities.city[480].portValue;
    int32_t& sea = gs.seaCapacity[zone][side];
    // Below ten times t the capacity grows by t, otherwise it is set to ten times t. With t = 300,
    // 2900 becomes 3200 and the next call brings it back to 3000. With no port left t is 0 and the
    // capacity drops to 0 at once.
    sea = Saturate<int32_t>(sea < t * 10 ? int64_t(sea) + t : t * 10);
    if (side == kSideSoviet && (zone == kSeaZoneBlackSea || zone == kSeaZoneAzov)) {
        const int64_t a = t / 4;
        int32_t& amphib = gs.amphibCapacity[zone][side];
        amphib = Saturate<int32_t>(amphib < a * 10 ? int64_t(amphib) + a : a * 10);
    }
}

void AddSeaShipping(int side) {
    GameState_s& gs = gGameState;
    if (side < 1 || side > 2) return;
    const int64_t year = gs.year;
    constexpr int64_t kNone = -1;
    // Indexed by side - 1, then zone. The caps built on the year shrink as the war goes on: 7000
    // and 8500 in 1941, 3000 and 2500 in 1945.
    const int64_t seaCaps[2][kSeaZoneCount] = {
        {3000, 10000, 4000, 1000, kNone},
        {5000, (1948 - year) * 1000, 2920000 - 1500 * year, 4000, 5000},
    };
    const int64_t amphibCaps[kSeaZoneCount] = {kNone, kNone, (1965 - year) * 100, (1950 - year) * 100, kNone};
    for (int z = 0; z < kSeaZoneCount; ++z) {
        AddZoneShipping(z, side);
        const int64_t cap = seaCaps[side - 1][z];
        int32_t& sea = gs.seaCapacity[z][side];
        if (cap != kNone && sea > cap) sea = Saturate<int32_t>(cap);
        if (side == kSideSoviet && amphibCaps[z] != kNone) {
            int32_t& amphib = gs.amphibCapacity[z][side];
            if (amphib > amphibCaps[z]) amphib = Saturate<int32_t>(amphibCaps[z]);
        }
    }
}

int AddDamagedVehicles(int side, int delta, int nation) {
    const int type = FindElementTypeByCode(kElemCodeVehicleRepair);
    if (type <= 0) return 0;
    // Has to come before the nation < 1 rule below, which would turn -1 into the main nation and
    // apply delta to its pool.
    if (nation == -1) {
        int64_t total = 0;
        const int first = side == kSideSoviet ? kNationSoviet : 1;
        const int lastNat = side == kSideSoviet ? kNationSoviet : 11;
        for (int n = first; n <= lastNat; ++n)
            total += ElemPoolAt(gElemPool, n, type);
        return Saturate<int32_t>(total);
    }
    if (nation < 1) nation = MainNation(side);
    int32_t& pool = ElemPoolAt(gElemPool, nation, type);
    pool = Saturate<int32_t>(std::max<int64_t>(int64_t(pool) + delta, 0));
    return pool;
}

int AddPoolVehicles(int side, int delta) {
    const int type = FindElementTypeByCode(kElemCodeVehicle);
    if (type <= 0) return 0;
    int32_t& pool = ElemPoolAt(gElemPool, MainNation(side), type);
    pool = Saturate<int32_t>(std::max<int64_t>(int64_t(pool) + delta, 0));
    return pool;
}

bool IsHexCoastal(int x, int y) {
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && IsWaterHex(nx, ny)) return true;
    }
    return false;
}

int SeizeHqStores(int unit, int kind) {
    if ((kind != 1 && kind != 2) || !IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    const bool supplies = kind == 1;
    Squad_s& dump = u.sqd[supplies ? kHqSupplyDumpSlot : kHqFuelDumpSlot];
    const int n = std::max<int>(dump.num, 0);
    // A draw below morale costs a tenth of the dump, any other draw half. The second draw then
    // sets how much of that loss is captured. A fuel dump of 600 that fails both loses 300 and
    // yields 300 / 15 = 20; passing both, it loses 60 and yields 0.
    const int loss = GetUnitRandom(unit, 100) < u.morale ? n / 10 : n / 2;
    dump.num = int16_t(dump.num - loss);
    // Keeps dis from exceeding num after num has shrunk.
    dump.dis = std::min(dump.dis, dump.num);
    if (GetUnitRandom(unit, 100) < u.morale) return supplies ? loss / 120 : loss / 100;
    return supplies ? loss / 20 : loss / 15;
}
