#include "forces/units/unit_counts.h"

#include "forces/element_class.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

bool IsUnitId(int unitId) {
    return unitId >= 1 && unitId < kMaxUnits;
}

// The sum over the unit's slots (and, with attached, over the units held
// off the map under it) of ready plus damaged elements times weigh(type).
template <class Weigh> int CountElements(int unitId, bool withAttached, Weigh weigh) {
    if (!IsUnitId(unitId)) return 0;
    auto own = [&](int id) {
        int64_t total = 0;
        for (const Squad_s& s : gUnits[id].sqd) {
            if (s.u <= 0 || s.u >= kMaxGroundElems) continue;
            total += int64_t(s.num + s.dam) * weigh(s.u);
        }
        return total;
    };
    int64_t total = own(unitId);
    if (withAttached)
        for (int id = 1; id < kMaxUnits; ++id)
            if (id != unitId && gUnits[id].type != 0 && gUnits[id].hhq == unitId && gUnits[id].x <= 0)
                total += own(id);
    if (total > INT32_MAX) return INT32_MAX;
    if (total < 0) return 0;
    return int(total);
}

bool IsGunClass(int c) {
    return c == 2 || c == 8;
}
bool IsAfvClass(int c) {
    return c == 3 || c == 7 || c == 9;
}

int FindLevelOneHqOnMap(int nation, int side, int excluded) {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (id == excluded || u.type == 0 || u.hq != 1 || !IsUnitOnMap(id)) continue;
        if (nation != 0 ? u.nat == nation : NationToSide(u.nat) == side) return id;
    }
    return 0;
}

} // namespace

int CountUnitMen(int unitId, bool withAttached) {
    return CountElements(unitId, withAttached, [](int elem) { return int(gGroundElems[elem].men); });
}

int CountUnitGuns(int unitId, bool withAttached) {
    return CountElements(unitId, withAttached,
                         [](int elem) { return IsGunClass(GetElementClass(elem)) ? 1 : 0; });
}

int CountUnitAfvs(int unitId, bool withAttached) {
    return CountElements(unitId, withAttached,
                         [](int elem) { return IsAfvClass(GetElementClass(elem)) ? 1 : 0; });
}

const char* HighCommandName(int nation) {
    switch (nation) {
    case kNationGermany:
        return "O.K.H.";
    case kNationFinland:
        return "Finnish High Command";
    case kNationItaly:
        return "Italian High Command";
    case kNationRumania:
        return "Rumanian High Command";
    case kNationHungary:
        return "Hungarian High Command";
    case kNationSlovakia:
        return "Slovakian High Command";
    case kNationSoviet:
        return "STAVKA";
    default:
        return nullptr;
    }
}

int FindHighCommandHq(int nation) {
    return FindHighCommandHqExcept(nation, 0);
}

int FindHighCommandHqExcept(int nation, int excludedUnit) {
    if (const char* name = HighCommandName(nation)) {
        const int id = FindNationUnitByName(nation, name, false);
        if (id != 0 && id != excludedUnit) return id;
        if (nation == kNationSlovakia) {
            const int okh = FindNationUnitByName(kNationGermany, HighCommandName(kNationGermany), false);
            if (okh != 0 && okh != excludedUnit) return okh;
        }
    }
    if (const int id = FindLevelOneHqOnMap(nation, 0, excludedUnit)) return id;
    const int side = NationToSide(nation);
    return side != 0 ? FindLevelOneHqOnMap(0, side, excludedUnit) : 0;
}
