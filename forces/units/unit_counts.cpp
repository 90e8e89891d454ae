/*
 * Adds up what a unit fields: men, guns, armoured vehicles and based aircraft, and the men its
 * formation type calls for. The three ground strength counts run through CountElements, which
 * walks the unit's slots and, on request, those of its off-map attached units, and differ only in
 * the weight given to an element and in which attached units qualify. Sums are kept in 64 bits and
 * limited to the int range at the end. The code only reads the shared game tables.
 */
#include "forces/units/unit_counts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "forces/units/element_combat_class.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// Id 0 is not a unit. The counts answer 0 for such an id, while GetToeCountForUnit uses it to mean
// an undivided formation.
bool IsCountedUnitId(int unitId) {
    return unitId >= 1 && unitId < kMaxUnits;
}

// Which attached units a sum adds: those that have arrived (guns and
// armour), or those in play (men).
enum class Attached_e { Arrived, InPlay };

// The sum over the unit's slots that hold an element type with men and a
// positive count of (ready + damaged) x weigh(type); with attached, plus the
// same sum of each unit held off the map directly under it (one level only).
template <class Weigh> int CountElements(int unitId, bool withAttached, Attached_e which, Weigh weigh) {
    if (!IsCountedUnitId(unitId)) return 0;
    // Gives one unit's own sum without looking at attachments, which is what limits the count to a
    // single level.
    auto own = [&](int id) {
        int64_t total = 0;
        for (const Squad_s& s : gUnits[id].sqd) {
            // The type is checked before it is used as an index; an empty slot is passed over here
            // too.
            if (s.u <= 0 || s.u >= kMaxGroundElems) continue;
            const int count = s.num + s.dam;
            if (count <= 0 || gGroundElems[s.u].men <= 0) continue;
            total += int64_t(count) * weigh(s.u);
        }
        return total;
    };
    int64_t total = own(unitId);
    if (withAttached) {
        const int last = gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
        for (int id = 1; id < last; ++id) {
            const Unit_s& u = gUnits[id];
            // A subordinate standing on a hex of its own is skipped, as it is counted in its own
            // right.
            if (u.hhq != unitId || u.x >= 1) continue;
            // The two rules can admit different units, so a total of men and a total of guns need
            // not cover the same attachments.
            if (which == Attached_e::Arrived ? u.delay >= 1 : !IsUnitOnMap(id)) continue;
            total += own(id);
        }
    }
    if (total > INT32_MAX) return INT32_MAX;
    if (total < 0) return 0;
    return int(total);
}

} // namespace

bool IsGunClass(int elementClass) {
    return elementClass == 2 || elementClass == 8;
}
bool IsAfvClass(int elementClass) {
    return elementClass == 3 || elementClass == 7 || elementClass == 9;
}

int GetToeCountForUnit(int unitId, int count) {
    if (!IsCountedUnitId(unitId)) return count;
    const int subTo = gUnits[unitId].subTo;
    if (subTo <= 0) return count;
    // The unit that subTo names carries its own id there and keeps the remainder, so nothing is
    // lost in rounding. A count of 10 gives 3 to each of two sub-units and 4 to it; a count of 2
    // gives them 0 and leaves it both.
    return subTo == unitId ? count - 2 * (count / 3) : count / 3;
}

int GetObTypeMen(int unitId, int obType) {
    if (obType < 1 || obType >= kMaxObTypes) return 0;
    const ObType_s& o = gObTypes[obType];
    int64_t men = 0;
    for (int i = 0; i < kObTypeSlots; ++i) {
        const int elem = o.sqd[i];
        if (elem <= 0 || elem >= kMaxGroundElems || o.sqdNum[i] <= 0) continue;
        // The split is made slot by slot, before multiplying by men. Ten elements of 9 men give a
        // sub-unit 27 men and the unit named by subTo 36, and 27 + 27 + 36 is the full 90.
        men += int64_t(GetToeCountForUnit(unitId, o.sqdNum[i])) * gGroundElems[elem].men;
    }
    return int(std::clamp<int64_t>(men, 0, std::numeric_limits<int>::max()));
}

int CountUnitMen(int unitId, bool withAttached) {
    return CountElements(unitId, withAttached, Attached_e::InPlay,
                         [](int elem) { return int(gGroundElems[elem].men); });
}

int CountUnitGuns(int unitId, bool withAttached) {
    // A weight of 1 or 0 turns the shared sum into a count of the elements in matching classes.
    return CountElements(unitId, withAttached, Attached_e::Arrived,
                         [](int elem) { return IsGunClass(GetElementClass(elem)) ? 1 : 0; });
}

int CountUnitAfvs(int unitId, bool withAttached) {
    return CountElements(unitId, withAttached, Attached_e::Arrived,
                         [](int elem) { return IsAfvClass(GetElementClass(elem)) ? 1 : 0; });
}

int AircraftKindOfClass(int aircraftClass) {
    switch (aircraftClass) {
    case kAircraftFighter:
    case kAircraftFighterBomber:
    case kAircraftNightFighter:
    case kAircraftJetFighter:
    case kAircraftFloatFighter:
        return kPlaneKindFighters;
    case kAircraftTacticalBomber:
    case kAircraftLevelBomber:
    case kAircraftTorpedoBomber:
        return kPlaneKindBombers;
    case kAircraftRecon:
    case kAircraftPatrol:
    case kAircraftFloatPlane:
        return kPlaneKindRecon;
    case kAircraftTransport:
        return kPlaneKindTransports;
    case kAircraftEw:
        return kPlaneKindEw;
    default:
        // No plane kind has this value, so aircraft of an unlisted class stay out of all five
        // kinds.
        return -1;
    }
}

// Scans the whole air group table, since the link is held by the group (base) and not by the unit.
int CountUnitAirGroupPlanes(int unitId, int kind) {
    if (!IsCountedUnitId(unitId)) return 0;
    const int side = gUnits[unitId].player;
    int64_t total = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& grp = gAirGroups[g];
        if (grp.base != unitId || grp.delay >= 1 || grp.player != side) continue;
        // The aircraft type is checked before the next line uses it as an index.
        if (grp.airType <= 0 || grp.airType >= kMaxAircraft) continue;
        if (AircraftKindOfClass(gAircraft[grp.airType].type) != kind) continue;
        total += int(grp.ready) + int(grp.reserve) + int(grp.damaged);
    }
    return total > INT32_MAX ? INT32_MAX : int(total);
}
