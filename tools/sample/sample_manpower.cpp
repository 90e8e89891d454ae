#include "tools/sample/sample_manpower.h"

#include <algorithm>
#include <cstring>

#include "engine/core/random.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// Reliability by element type: the larger, the more often an element breaks
// down on the march. Men on foot tire but do not break down (0: only their
// fatigue counts); crew weapons by how much there is to go wrong; motor
// vehicles and tanks keep the values of the type table.
struct Reliability_s {
    const char* name;
    int relib;
};
constexpr Reliability_s kReliability[] = {
    {"Rifle Squad", 0},    {"SMG Squad", 0},       {"Cavalry Squad", 0},  {"Security Squad", 0},
    {"Partisan Squad", 0}, {"Engineer Squad", 0},  {"HQ Troops", 0},      {"Labor Squad", 0},
    {"Support", 0},        {"AT Rifle Team", 0},   {"MG Section", 1},     {"Light Mortar", 1},
    {"Medium Mortar", 2},  {"Heavy Mortar", 3},    {"AT Gun", 3},         {"Light AT Gun", 3},
    {"Medium AT Gun", 4},  {"Infantry Gun", 4},    {"Light Flak", 4},     {"76mm Gun", 5},
    {"Howitzer", 6},       {"Medium Howitzer", 6}, {"Heavy Howitzer", 8}, {"Heavy Flak", 7},
};

int ElemOf(const SampleNation_s& n, const char* name) {
    for (int id : n.elems)
        if (std::strcmp(gGroundElems[id].name, name) == 0) return id;
    return 0;
}

struct Draws_s {
    EngMt_s mt;
    explicit Draws_s(uint32_t seed) {
        EngMtInit(&mt);
        EngMtSeed(&mt, seed);
    }
    int Range(int lo, int hi) { return lo + int(EngMtBelow(&mt, uint32_t(hi - lo + 1))); }
};

// The manpower slot of a location, or -1.
int ManpowerSlot(const City_s& c) {
    for (int slot = 0; slot < 20; ++slot) {
        const int t = c.factory[slot];
        if (t > 0 && IsGroundElemId(t) && gGroundElems[t].type == kElemCodeManpower) return slot;
    }
    return -1;
}

int SlotCode(const Squad_s& s) {
    return s.u > 0 && IsGroundElemId(s.u) ? gGroundElems[s.u].type : 0;
}

} // namespace

void ShapeSampleUpkeepTypes(const SampleCatalog_s& catalog) {
    for (const SampleNation_s& n : catalog.nation)
        for (const Reliability_s& r : kReliability)
            if (const int id = ElemOf(n, r.name)) gGroundElems[id].relib = int16_t(r.relib);
    // The 37mm gun gives way to the 50mm as soon as the factories build
    // that: the tables that hold it take the newer gun from then on.
    const int atGun = ElemOf(catalog.nation[kNationGermany], "AT Gun");
    if (atGun) gGroundElems[atGun].updateTOE = 1;
}

void ShapeSampleManpower(uint32_t seed) {
    Draws_s draw(seed ^ 0x6d616e70u);
    // Soviet towns the Axis holds keep much of their people: the larger the
    // town, the larger its manpower; every other one was damaged in the
    // fighting that took it.
    int occupied = 0;
    for (int id = 1; id < gCities.count && id < kMaxCities; ++id) {
        City_s& c = gCities.city[id];
        if (c.x <= 0 || c.player != kSideAxis || c.nat != kNationSoviet) continue;
        const int slot = ManpowerSlot(c);
        if (slot < 0) continue;
        c.fNum[slot] = int16_t(std::clamp(15 + 5 * int(c.size) + draw.Range(0, 5), 1, 40));
        if (occupied++ % 2 == 1) c.damage[slot] = uint8_t(draw.Range(20, 60));
    }
    // German units with Soviet auxiliaries serving as support troops, and
    // construction units with auxiliary labourers. Every fourth combat unit
    // of each side comes with part of its elements damaged.
    int combat[3] = {};
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.x <= 0) continue;
        if (u.nat == kNationGermany) {
            for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
                const Squad_s& s = u.sqd[slot];
                if (s.num < 4) continue;
                if (SlotCode(s) == kElemCodeSupport && u.hiwi_Sup == 0) {
                    u.hiwi_Sup = uint8_t(std::min(255, s.num * draw.Range(5, 15) / 100));
                    u.hiwi_SupId = u.hiwi_Sup > 0 ? uint8_t(slot + 1) : 0;
                } else if (SlotCode(s) == kElemCodeLaborSquad && u.hiwi_Lab == 0) {
                    u.hiwi_Lab = uint8_t(std::min(255, s.num * draw.Range(10, 25) / 100));
                    u.hiwi_LabId = u.hiwi_Lab > 0 ? uint8_t(slot + 1) : 0;
                }
            }
        }
        const int side = u.player;
        if (side < 1 || side > 2 || u.hq != 0 || ObTypeAt(u.type).obClass != kObClassCombat) continue;
        if (combat[side]++ % 4 != 0) continue;
        for (Squad_s& s : u.sqd) {
            const int code = SlotCode(s);
            if (s.num < 4 || code <= 0 || code >= kElemCodeVehicleRepair) continue;
            const int hurt = s.num * draw.Range(5, 20) / 100;
            s.num = int16_t(s.num - hurt);
            s.dam = int16_t(s.dam + hurt);
        }
    }
}
