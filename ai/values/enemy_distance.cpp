#include "ai/values/enemy_distance.h"

#include <algorithm>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

enum class Kind { Combat, Active, Any, Supplied };

// The side of a unit or of a location reference (id + 8192).
int SideOfRef(int ref) {
    if (ref >= kUnitRefLocation) {
        const int loc = UnitRefLocation(ref);
        return loc > 0 ? gCities.city[loc].player : 0;
    }
    return UnitAt(ref).player;
}

bool Counts(int id, Kind kind) {
    if (kind == Kind::Any) return true;
    if (!IsCombatUnit(id)) return false;
    const Unit_s& u = gUnits[id];
    switch (kind) {
    // A frozen unit (held in place for some turns) is not active.
    case Kind::Active:
        return u.frozen == 0;
    case Kind::Supplied:
        return u.inSupply >= 1 && u.inSupply <= 101;
    default:
        return true;
    }
}

int Nearest(int x, int y, int enemy, Kind kind) {
    int best = kNoEnemyDistance;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != enemy || !IsUnitOnMap(id) || !Counts(id, kind)) continue;
        const int d = HexDistance(x, y, GetUnitHexX(id), GetUnitHexY(id));
        if (d < best) best = d;
    }
    return best;
}

int FromRef(int ref, Kind kind) {
    const bool valid = ref >= kUnitRefLocation ? IsLiveLocation(UnitRefLocation(ref)) : IsUnitId(ref);
    if (!valid) return kNoEnemyDistance;
    return Nearest(GetUnitHexX(ref), GetUnitHexY(ref), GetOtherSide(SideOfRef(ref)), kind);
}

} // namespace

int NearestEnemyCombatUnitDistance(int ref) {
    return FromRef(ref, Kind::Combat);
}

int NearestEnemyActiveUnitDistance(int unit) {
    return FromRef(unit, Kind::Active);
}

int NearestEnemyUnitDistance(int unit) {
    return FromRef(unit, Kind::Any);
}

int NearestEnemyDistanceToHex(int x, int y, int side) {
    return Nearest(x, y, GetOtherSide(side), Kind::Supplied);
}
