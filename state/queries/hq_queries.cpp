/*
 * Finds support units held off the map by HQs or the high command, and does the arithmetic and
 * link updates for splitting and merging units. Most reserve searches read gSupportTarget, so it
 * must be set before they are called; FindStavkaReserveUnit does not use it. They scan the unit
 * table for units whose type and hhq match, and the HQ versions repeat this up the chain of
 * superiors. The splitting helpers write to the unit records directly, while CanMergeUnits only
 * tests.
 */
#include "state/queries/hq_queries.h"

#include <algorithm>
#include <climits>

#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"

int32_t gSupportTarget = 0;
uint8_t gBuildNewSupport = 0;

namespace {

constexpr int kReserveClimbs = 4; // HQ levels climbed above the first

// Free to be sent: off the map, arrived, not spent and not built up.
bool IsAvailableReserveUnit(int unitId) {
    // The id is not checked here, so callers must pass one inside the unit table.
    const Unit_s& u = gUnits[unitId];
    return u.x < 1 && u.delay < 1 && u.move >= 0 && u.buildUp == 0 && gUnitAux[unitId].hqBuildUpUsed == 0;
}

int CountAvailableHeldBy(int obTypeId, int hq) {
    int count = 0;
    for (int i = 1; i < kMaxUnits; ++i)
        if (gUnits[i].type == obTypeId && gUnits[i].hhq == hq && IsAvailableReserveUnit(i)) ++count;
    return count;
}

// The strongest available unit of the type held by hq; the later id wins
// ties, and a strength of 0 still qualifies.
int StrongestAvailableHeldBy(int obTypeId, int hq) {
    int best = 0, bestStrength = -1;
    for (int i = 1; i < kMaxUnits; ++i) {
        if (gUnits[i].type != obTypeId || gUnits[i].hhq != hq || !IsAvailableReserveUnit(i)) continue;
        const int strength = GetUnitStrength(i, false);
        if (strength >= bestStrength) {
            best = i;
            bestStrength = strength;
        }
    }
    return best;
}

// Divides one shared counter: each new part gets value / parts, the source
// keeps the rest.
template <class T> void Share(T& source, T& a, T& b, int parts) {
    // Rounding down leaves the remainder with the source, so the three always add up to the old
    // value: 101 in 3 parts gives 33 and 33, and the source keeps 35. The parts' previous values
    // are overwritten, not added to.
    const int64_t share = int64_t(source) / parts;
    a = T(share);
    b = T(share);
    source = T(int64_t(source) - 2 * share);
}
template <class T, size_t N> void ShareArray(T (&source)[N], T (&a)[N], T (&b)[N], int parts) {
    for (size_t i = 0; i < N; ++i)
        Share(source[i], a[i], b[i], parts);
}

} // namespace

int FindHighCommandReserve(int side) {
    // The lookup goes by unit name, so renaming that unit in the data leaves its side without a
    // reserve.
    if (side == kSideAxis) return FindUnitByName("O.K.H.");
    if (side == kSideSoviet) return FindUnitByName("STAVKA");
    return 0;
}

int CountReserveSupportUnits(int obTypeId) {
    if (!IsObTypeId(obTypeId)) return 0;
    const int target = gSupportTarget;
    // A location has no chain of HQs to climb, so only the high command of the side to move is
    // counted for it.
    const bool locationTarget = target >= kUnitRefLocation;
    int hq;
    if (locationTarget)
        hq = FindHighCommandReserve(gGameState.playerSide);
    else if (IsUnitId(target))
        hq = SuperiorHqUnit(target);
    else
        return 0;
    int count = 0;
    for (int climbs = 0; hq > 0; ++climbs) {
        // Units already held by the target itself are not counted as available to it.
        if (hq != target) count += CountAvailableHeldBy(obTypeId, hq);
        const Unit_s& h = gUnits[hq];
        // The climb visits five HQs at most, with climbs running from 0 to 4. An HQ that names
        // itself as superior also ends it, or its units would be counted again.
        if (h.hq < kHqArmyGroup || h.hhq == hq || climbs == kReserveClimbs || locationTarget) break;
        // A location reference above ends the climb.
        hq = SuperiorHqUnit(hq);
    }
    return count;
}

int FindReserveSupportUnitForHq(int obTypeId) {
    const int target = gSupportTarget;
    if (!IsUnitId(target) || !IsObTypeId(obTypeId)) return 0;
    // The high command is searched before the target's own chain. The climb still starts at the
    // target, because from and not hq carries the position in the chain.
    int hq = FindHighCommandReserve(gUnits[target].player);
    int from = target;
    for (int climbs = 0;; ++climbs) {
        if (hq > 0 && hq != target) {
            const int found = StrongestAvailableHeldBy(obTypeId, hq);
            // The first HQ with any available unit decides, so a weak unit there is taken before a
            // stronger one further along.
            if (found > 0) return found;
        }
        if (climbs == kReserveClimbs) return 0;
        hq = SuperiorHqUnit(from);
        // A superior that has not arrived ends the search, even if HQs above it hold suitable
        // units.
        if (hq == 0 || gUnits[hq].delay > 0) return 0;
        from = hq;
    }
}

int FindReserveSupportUnitAtLocation(int obTypeId) {
    const int location = UnitRefLocation(gSupportTarget);
    if (location == 0 || !IsObTypeId(obTypeId)) return 0;
    const int hq = FindHighCommandReserve(gCities.city[location].player);
    // Without this, units with hhq 0 would match a missing high command.
    if (hq == 0) return 0;
    int best = 0, bestStrength = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // Stricter than the HQ search: the unit must also have a sptNeed above 0.
        if (u.type != obTypeId || u.hhq != hq || u.sptNeed <= 0 || !IsAvailableReserveUnit(i)) continue;
        const int strength = GetUnitStrength(i, false);
        // Strength must exceed 25, and a tie keeps the earlier id: of 25, 40 and 40 the first 40
        // is chosen. StrongestAvailableHeldBy settles ties the other way.
        if (strength > 25 && strength > bestStrength) {
            best = i;
            bestStrength = strength;
        }
    }
    return best;
}

int FindStavkaReserveUnit(int obTypeId) {
    const int stavka = FindHighCommandReserve(2);
    if (stavka == 0 || !IsObTypeId(obTypeId)) return 0;
    int best = 0, bestStrength = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // Checks only position and delay, so a unit that IsAvailableReserveUnit refuses for its
        // move or build-up can still be chosen here.
        if (u.type != obTypeId || u.hhq != stavka || u.x >= 1 || u.delay >= 1) continue;
        const int strength = GetUnitStrength(i, false);
        // Starting from 0 means a unit without strength is never returned.
        if (strength > bestStrength) {
            best = i;
            bestStrength = strength;
        }
    }
    return best;
}

void SplitUnitSupplies(int sourceId, int partAId, int partBId, int parts) {
    if (parts < 1 || !IsUnitId(sourceId) || !IsUnitId(partAId) || !IsUnitId(partBId)) return;
    // The three records must differ, since Share writes both parts before it reduces the source.
    if (sourceId == partAId || sourceId == partBId || partAId == partBId) return;
    Unit_s& s = gUnits[sourceId];
    Unit_s& a = gUnits[partAId];
    Unit_s& b = gUnits[partBId];
    Share(s.sup, a.sup, b.sup, parts);
    Share(s.sNeed, a.sNeed, b.sNeed, parts);
    Share(s.aNeed, a.aNeed, b.aNeed, parts);
    Share(s.ammo, a.ammo, b.ammo, parts);
    Share(s.vNeed, a.vNeed, b.vNeed, parts);
    Share(s.truck, a.truck, b.truck, parts);
    Share(s.fuel, a.fuel, b.fuel, parts);
    Share(s.fNeed, a.fNeed, b.fNeed, parts);
    Share(s.support, a.support, b.support, parts);
    Share(s.sptNeed, a.sptNeed, b.sptNeed, parts);
    Share(s.airSupplyTons, a.airSupplyTons, b.airSupplyTons, parts);
    UnitAux_s& sx = gUnitAux[sourceId];
    UnitAux_s& ax = gUnitAux[partAId];
    UnitAux_s& bx = gUnitAux[partBId];
    for (int i = 0; i < 2; ++i)
        ShareArray(sx.received[i], ax.received[i], bx.received[i], parts);
    ShareArray(sx.ammoGot, ax.ammoGot, bx.ammoGot, parts);
    ShareArray(sx.supplyGot, ax.supplyGot, bx.supplyGot, parts);
    ShareArray(sx.fuelGot, ax.fuelGot, bx.fuelGot, parts);
    Share(sx.vehiclesGot, ax.vehiclesGot, bx.vehiclesGot, parts);
    Share(sx.consumed, ax.consumed, bx.consumed, parts);
    ShareArray(sx.supplyWanted, ax.supplyWanted, bx.supplyWanted, parts);
    ShareArray(sx.fuelWanted, ax.fuelWanted, bx.fuelWanted, parts);
    // Marked as divided this turn; a source divided before stays unmarked.
    const int32_t merged = sx.merged != 0 ? 0 : sourceId;
    sx.merged = ax.merged = bx.merged = merged;
    // A percentage is not a quantity to be divided, so both parts take it over whole.
    ax.consumedPct = bx.consumedPct = sx.consumedPct;
}

int WeightedAverageUp(int valueA, int countA, int valueB, int countB) {
    const int64_t a = std::max(valueA, 0), ca = std::max(countA, 0);
    const int64_t b = std::max(valueB, 0), cb = std::max(countB, 0);
    const int64_t total = ca + cb;
    // Guards the division below when both counts are 0 or less.
    if (total == 0) return 0;
    const int64_t sum = a * ca + b * cb;
    // Adding total - 1 rounds up. Values 50 and 61 with counts 3 and 1 sum to 211, and (211 + 3) /
    // 4 gives 53 where plain division would give 52.
    return int((sum + total - 1) / total);
}

void ScaleUnitExperience(int unitId, int percent) {
    if (!IsUnitId(unitId)) return;
    for (Squad_s& q : gUnits[unitId].sqd) {
        const int64_t exp = int64_t(percent) * q.exp / 100;
        // The clamp keeps the result within the byte: 150 percent of 200 is 300 and is stored as
        // 255, and a negative percent gives 0. Fractions are dropped, so 75 percent of 61 becomes
        // 45.
        q.exp = uint8_t(std::clamp<int64_t>(exp, 0, 255));
    }
}

void ClearCorpsMembership(int corpsNumber, int guardsFlag) {
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        // Number and guards flag identify a corps together, so a corps with the same number but
        // another flag keeps its units.
        if (u.corps == corpsNumber && u.corpsGds == guardsFlag) {
            u.corps = 0;
            u.corpsGds = 0;
        }
    }
}

void ReassignSubUnits(int unitId) {
    if (!IsUnitId(unitId)) return;
    int first = 0;
    for (int i = 1; i < kMaxUnits && first == 0; ++i)
        if (i != unitId && gUnits[i].subTo == unitId) first = i;
    // Without remaining parts there is no new parent, and nothing changes.
    if (first == 0) return;
    // The new parent is rewritten as well and ends up naming itself. If units 20 and 30 had subTo
    // 10, both now hold 20.
    for (int i = 1; i < kMaxUnits; ++i)
        if (gUnits[i].subTo == unitId) gUnits[i].subTo = int16_t(first);
}

bool CanMergeUnits(int unitId, int otherId) {
    if (!IsUnitId(unitId) || !IsUnitId(otherId) || unitId == otherId) return false;
    const Unit_s& u = gUnits[unitId];
    const Unit_s& o = gUnits[otherId];
    if (u.hq >= 1 || o.hq >= 1 || u.frozen != 0 || o.frozen != 0) return false;
    const int size = GetUnitSizePoints(unitId);
    const int otherSize = GetUnitSizePoints(otherId);
    // The larger unit must come first, so swapping the arguments can change the answer.
    if (size < otherSize) return false;
    // Compares the kind of formation, not the formation type id, so units with different ids can
    // still merge.
    if (ObTypeAt(u.type).type != ObTypeAt(o.type).type) return false;
    int otherStrength = GetUnitStrength(otherId, false);
    if (otherSize < size) otherStrength /= 3; // a smaller unit fills a third as much
    // The combined strength may reach 100 but not pass it. At 80, a smaller unit of 60 adds 20 and
    // fits, while one of 63 adds 21 and does not.
    return GetUnitStrength(unitId, false) + otherStrength <= 100;
}
