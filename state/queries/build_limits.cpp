/*
 * Works out how many Soviet units of a named kind the army HQs in play allow, and what percentage
 * of a unit's kind is Guards. The limit is a table row interpolated by game month, multiplied by
 * the number of army HQs and rounded up. The Guards share is a weighted scan of the unit table,
 * done afresh or from the rows GuardsShareTally_c keeps; both ways share the same query and sum
 * helpers, so their rules stay alike. For the kept rows Fill must run before Percent, and Refresh
 * after a unit's kept facts change.
 */
#include "state/queries/build_limits.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "state/records/game_codes.h"
#include "state/queries/hex_queries.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"

// Units of each kind per Soviet army HQ, in hundredths.
const BuildLimitKind_s gCombatBuildKinds[kCombatBuildKinds] = {
    {"Airborne Brigade", {70, 45, 40, 30, 0, 0, 0}, 0, 0},
    {"Airborne Division", {0, 0, 15, 15, 20, 20, 20}, 0, 0},
    {"Army Gun Artillery Brigade", {0, 0, 0, 0, 110, 110, 110}, 1, 1},
    {"Artillery Division", {0, 0, 20, 0, 0, 0, 0}, 1, 1},
    {"Assault Engineer-Sapper Brigade", {0, 0, 0, 20, 35, 35, 35}, 1, 1},
    {"AT Artillery Brigade", {50, 40, 30, 50, 100, 100, 100}, 1, 1},
    {"Breakthrough Artillery Division", {0, 0, 0, 35, 45, 60, 60}, 1, 1},
    {"Cavalry Corps", {0, 15, 15, 10, 10, 10, 10}, 0, 0},
    {"Cavalry Division", {40, 15, 10, 0, 0, 0, 0}, 1, 0},
    {"Fortified Region", {220, 50, 30, 25, 30, 20, 10}, 0, 0},
    {"Gun Artillery Division", {0, 0, 0, 0, 5, 5, 5}, 1, 1},
    {"Gun Brigade", {0, 0, 0, 15, 5, 5, 5}, 1, 1},
    {"Heavy Gun Artillery Division", {0, 0, 0, 5, 5, 5, 5}, 1, 1},
    {"Heavy Howitzer Brigade", {0, 0, 0, 5, 25, 5, 5}, 1, 1},
    {"Heavy Mortar Brigade", {0, 0, 0, 0, 0, 5, 5}, 1, 1},
    {"Heavy Rocket Brigade", {0, 0, 20, 20, 35, 20, 20}, 1, 1},
    {"Heavy SU Brigade", {0, 0, 0, 0, 0, 0, 5}, 1, 1},
    {"Heavy Tank Brigade", {0, 0, 0, 0, 0, 10, 15}, 1, 1},
    {"Light Gun Brigade", {0, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"Light Howitzer Brigade", {0, 0, 0, 5, 0, 0, 0}, 1, 1},
    {"Light SU Brigade", {0, 0, 0, 0, 15, 10, 10}, 1, 1},
    {"Mechanized Brigade", {0, 20, 5, 5, 5, 5, 5}, 1, 0},
    {"Mechanized Corps", {0, 0, 15, 20, 25, 25, 25}, 0, 0},
    {"Medium SU Brigade", {0, 0, 0, 0, 0, 5, 5}, 1, 1},
    {"Mortar Brigade", {0, 0, 0, 25, 20, 15, 15}, 1, 1},
    {"Motorized Brigade", {0, 20, 15, 5, 0, 0, 0}, 1, 0},
    {"Motorized Division", {125, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"Mountain Brigade", {0, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"Mountain Cavalry Division", {0, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"Mountain Corps", {0, 0, 0, 5, 5, 5, 5}, 0, 0},
    {"Mountain Division", {70, 5, 5, 5, 5, 5, 5}, 0, 0},
    {"Naval Infantry Brigade", {0, 20, 20, 10, 50, 0, 0}, 0, 0},
    {"NKVD Border Regiment", {200, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"PVO AA Brigade", {0, 0, 20, 20, 45, 45, 45}, 1, 1},
    {"Rifle Brigade", {10, 220, 205, 100, 15, 5, 15}, 1, 0},
    {"Rifle Corps", {0, 20, 40, 105, 255, 260, 260}, 0, 0},
    {"Rifle Division", {690, 625, 520, 400, 110, 110, 110}, 1, 0},
    {"Rocket Launcher Division", {0, 0, 5, 10, 15, 15, 15}, 1, 1},
    {"Ski Brigade", {0, 0, 30, 0, 0, 0, 0}, 1, 1},
    {"Tank Brigade", {0, 160, 160, 100, 80, 55, 35}, 1, 0},
    {"Tank Corps", {0, 35, 35, 35, 40, 45, 45}, 0, 0},
    {"Tank Division", {250, 0, 0, 0, 0, 0, 0}, 0, 0},
};

// Both flags are 1 in every row here, in agreement with GetSovietBuildLimit, which answers 1 for
// support kinds without reading the row.
const BuildLimitKind_s gSupportBuildKinds[kSupportBuildKinds] = {
    {"AA Battalion", {225, 185, 105, 105, 105, 105, 105}, 1, 1},
    {"AA Regiment", {0, 55, 170, 365, 500, 500, 500}, 1, 1},
    {"Army Artillery Regiment", {0, 105, 85, 0, 0, 0, 0}, 1, 1},
    {"Army Gun Artillery Regiment", {0, 0, 0, 5, 0, 0, 0}, 1, 1},
    {"Artillery Regiment RVGK", {0, 105, 55, 0, 0, 0, 0}, 1, 1},
    {"AT Artillery Regiment", {0, 220, 300, 300, 300, 380, 380}, 1, 1},
    {"AT-Rifle Battalion", {0, 0, 0, 15, 0, 0, 0}, 1, 1},
    {"BM Howitzer Regiment", {145, 75, 70, 25, 5, 0, 0}, 1, 1},
    {"Construction Battalion", {5, 10, 10, 10, 0, 0, 0}, 1, 1},
    {"Corps Artillery Battalion", {0, 0, 0, 65, 20, 20, 20}, 1, 1},
    {"Corps Artillery Regiment", {490, 75, 75, 75, 75, 45, 40}, 1, 1},
    {"Engineer-Sapper Brigade", {0, 0, 10, 10, 125, 180, 180}, 1, 1},
    {"Flame Tank Battalion", {0, 0, 20, 20, 20, 0, 0}, 1, 1},
    {"Flame Tank Regiment", {0, 0, 0, 0, 20, 20, 20}, 1, 1},
    {"Flamethrower Battalion", {0, 0, 0, 0, 20, 20, 20}, 1, 1},
    {"Flamethrower Company", {0, 0, 20, 20, 20, 0, 0}, 1, 1},
    {"Gun Regiment", {0, 120, 120, 135, 0, 0, 0}, 1, 1},
    {"Heavy AT Regiment", {0, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"Heavy Gun Regiment", {35, 5, 5, 5, 5, 5, 5}, 1, 1},
    {"Heavy Mortar Battalion", {45, 0, 0, 0, 0, 0, 0}, 1, 1},
    {"Heavy Rocket Battalion", {0, 15, 90, 10, 10, 5, 5}, 1, 1},
    {"Heavy SU Regiment", {0, 0, 0, 25, 65, 65, 65}, 1, 1},
    {"Heavy Tank Regiment", {0, 0, 30, 45, 65, 75, 75}, 1, 1},
    {"Howitzer Regiment", {125, 85, 70, 50, 0, 0, 0}, 1, 1},
    {"Light Gun Regiment", {0, 0, 0, 5, 40, 30, 25}, 1, 1},
    {"Light Rocket Battalion", {0, 70, 60, 35, 0, 0, 0}, 1, 1},
    {"Light Rocket Regiment", {0, 110, 145, 145, 165, 160, 160}, 1, 1},
    {"Light SU Regiment", {0, 0, 0, 25, 135, 155, 160}, 1, 1},
    {"Medium SU Regiment", {0, 0, 0, 20, 35, 20, 20}, 1, 1},
    {"MG-Artillery Battalion", {0, 25, 20, 20, 0, 0, 0}, 1, 1},
    {"Mortar Battalion", {40, 40, 45, 30, 30, 0, 0}, 1, 1},
    {"Mortar Regiment", {0, 95, 130, 145, 160, 135, 120}, 1, 1},
    {"Motorcycle Regiment", {125, 5, 20, 20, 20, 20, 20}, 1, 1},
    {"Mountain Mortar Regiment", {0, 0, 5, 10, 10, 10, 10}, 1, 1},
    {"PVO AA Battalion", {15, 10, 0, 0, 0, 0, 0}, 1, 1},
    {"PVO AA Regiment", {20, 10, 0, 0, 0, 0, 0}, 1, 1},
    {"RR Construction Brigade", {40, 65, 80, 90, 70, 70, 70}, 1, 1},
    {"Sapper Battalion", {200, 285, 285, 295, 30, 0, 0}, 1, 1},
    {"Sapper Regiment", {100, 20, 20, 20, 185, 250, 255}, 1, 1},
    {"Separate Tank Battalion", {5, 110, 100, 45, 15, 0, 0}, 1, 1},
    {"Separate Tank Regiment", {0, 0, 75, 135, 80, 40, 10}, 1, 1},
    {"Ski Battalion", {0, 40, 50, 0, 0, 0, 0}, 1, 1},
    {"TD Artillery Battalion", {0, 10, 50, 0, 0, 0, 0}, 1, 1},
    {"TD Battery", {0, 20, 20, 10, 0, 0, 0}, 1, 1},
};

namespace {

// The months since June 1941 at which the table columns apply.
constexpr int kColumnMonths[kBuildLimitColumns] = {0, 12, 17, 25, 36, 43, 47};

// The whole name must match, so the caller strips a Guards prefix first. Null is a normal answer
// and sends GetSovietBuildLimit to its default limit.
const BuildLimitKind_s* FindBuildKind(const BuildLimitKind_s* table, int count, std::string_view key) {
    for (int i = 0; i < count; ++i)
        if (FieldText(table[i].name) == key) return &table[i];
    return nullptr;
}

// 100 x the interpolated value of a row at month t, truncated. The values are
// kept in hundredths so that the interpolation is exact: a table value such
// as 2.55 gives 255, never 254.99.
int64_t PerArmyHundredths(const BuildLimitKind_s& row, int t) {
    // Dates up to June 1941 take the first column as it stands, so the interpolation never works
    // left of its first month.
    if (t <= kColumnMonths[0]) return row.perArmy[0];
    for (int b = 1; b < kBuildLimitColumns; ++b) {
        // The first column later than t closes the span. A t equal to a column month therefore
        // opens the next span and gives that column's value exactly: t = 12 yields 5 x row[1] / 5.
        if (t >= kColumnMonths[b]) continue;
        const int a = b - 1;
        // Rifle Division in August 1942, t = 14: ((17 - 14) x 625 + (14 - 12) x 520) / 5 = 2915 /
        // 5 = 583, or 5.83 divisions per army.
        const int64_t span = kColumnMonths[b] - kColumnMonths[a];
        // w x row[a] + (1 - w) x row[b] with w = 1 - (t - t_a) / span.
        const int64_t num =
            int64_t(kColumnMonths[b] - t) * row.perArmy[a] + int64_t(t - kColumnMonths[a]) * row.perArmy[b];
        return num / span;
    }
    // From month 47, May 1945, the last column holds; nothing is extrapolated.
    return row.perArmy[kBuildLimitColumns - 1];
}

void Put(int* out, int value) {
    if (out) *out = value;
}

bool IsUnitOfSide2OnMap(int unitId) {
    return gUnits[unitId].player == kSideSoviet && IsUnitOnMap(unitId);
}

// The exclusive end for scans that start at unit 1. The clamp makes a count of 1 or less scan
// nothing and keeps the index below kMaxUnits if the count runs higher.
int UnitScanEnd() {
    return std::clamp<int>(gUnitCount, 1, kMaxUnits);
}

int CountGuardsHqsNamed(const char* a, const char* b) {
    int count = 0;
    char buf[kFullNameSize];
    for (int i = 1; i < UnitScanEnd(); ++i) {
        const Unit_s& u = gUnits[i];
        // These cheap tests come before the name is built. An HQ passing them counts once even if
        // both spellings match.
        if (u.hq <= 0 || u.x <= 0 || u.guards != 1) continue;
        const std::string_view full = UnitFullNameInto(i, buf);
        if (TextContains(full, a) || TextContains(full, b)) ++count;
    }
    return count;
}

} // namespace

int GetSovietBuildLimit(const char* kind, int* count, int* limit, int* armies, int* flagA, int* flagB,
                        bool support) {
    // A null kind becomes an empty key here, because building a string_view from a null pointer is
    // undefined.
    std::string_view key = kind ? std::string_view(kind) : std::string_view();
    // Only a leading word is dropped: a name that merely contains it elsewhere
    // keeps its whole text.
    if (key.starts_with("Guards "))
        key.remove_prefix(7);
    else if (key.starts_with("Gds "))
        key.remove_prefix(4);
    // The count below takes a C string, and c_str() of this copy is terminated and non-null even
    // when kind was null.
    const std::string keyText(key);

    const int units = CountNationUnitsByName(12, keyText.c_str(), false, true, true);
    const int armyHqs = CountNationUnitsByName(12, "HQ Combined Arms Army", false, false, false) +
                        CountNationUnitsByName(12, "HQ Shock Army", false, false, false) +
                        CountNationUnitsByName(12, "HQ Tank Army", false, false, false);
    Put(count, units);
    Put(armies, armyHqs);

    // Only the table chosen by support is searched, so a combat name asked with support set finds
    // no row and gets the default limit.
    const BuildLimitKind_s* row = support ? FindBuildKind(gSupportBuildKinds, kSupportBuildKinds, key)
                                          : FindBuildKind(gCombatBuildKinds, kCombatBuildKinds, key);
    Put(flagA, support ? 1 : row ? row->flagA : 0);
    Put(flagB, support ? 1 : row ? row->flagB : 0);

    int result;
    if (!row) {
        // Without a row the limit is one unit per five armies, rounded up: 11 armies allow 3.
        result = CeilDiv(armyHqs, 5);
    } else {
        // 1941 x 12 + 6 = 23298, so June 1941 is month 0, and November 1942 is 23315 - 23298 = 17,
        // the month of the third column.
        const int t = gGameState.year * 12 + gGameState.month - 23298; // months since June 1941
        // Multiplying before dividing keeps small shares alive: 5 hundredths x 30 armies = 150,
        // which rounds up to 2, whereas 5 / 100 alone would truncate to 0.
        const int64_t scaled = PerArmyHundredths(*row, t) * armyHqs;
        result = int(CeilDiv64(scaled, 100));
    }
    Put(limit, result);
    return result;
}

namespace {

// Indexed by echelon: one unit of echelon 1 counts as much as four of echelon 2 (60 against 15).
// Echelon 7, like a value outside the table, weighs 0 and so changes neither sum.
constexpr int kEchelonWeight[8] = {240, 60, 15, 9, 5, 3, 1, 0};

int EchelonWeight(int unit) {
    const int echelon = GetUnitEchelon(unit);
    return echelon >= 0 && echelon < 8 ? kEchelonWeight[echelon] : 0;
}

// The corps kinds whose division places count for a division of the kind.
enum : uint8_t { kShareRifle = 1, kShareCavalry = 2, kShareMountain = 4 };

// A "Mountain Cavalry Division" gets the cavalry bit only, since "Mountain Division" does not
// occur in it unbroken. A unit matching none of the texts gets 0, and its share is then taken by
// type alone.
uint8_t DivisionKinds(int unit) {
    return uint8_t((UnitFullNameContains(unit, "Rifle Division") ? kShareRifle : 0) |
                   (UnitFullNameContains(unit, "Cavalry Division") ? kShareCavalry : 0) |
                   (UnitFullNameContains(unit, "Mountain Division") ? kShareMountain : 0));
}

// The corps kinds of the unit among those asked (a Rifle Corps only with a
// first division place filled).
uint8_t CorpsKinds(int unit, uint8_t asked) {
    uint8_t kinds = 0;
    // The mask test comes first to skip name searches for kinds not asked about. A Rifle Corps
    // with an empty first place gets no bit, and the callers then compare it by type like an
    // ordinary unit.
    if ((asked & kShareRifle) != 0 && gUnits[unit].divn[0] > 0 && UnitFullNameContains(unit, "Rifle Corps"))
        kinds |= kShareRifle;
    if ((asked & kShareCavalry) != 0 && UnitFullNameContains(unit, "Cavalry Corps")) kinds |= kShareCavalry;
    if ((asked & kShareMountain) != 0 && UnitFullNameContains(unit, "Mountain Corps"))
        kinds |= kShareMountain;
    return kinds;
}

// What the unit asked about brings to the sums.
struct ShareQuery_s {
    uint8_t kinds;
    // Each division place of a matching corps counts with this weight, the asked unit's own, and
    // not with the weight of the corps.
    int weight;
    int type;
};

ShareQuery_s ShareQueryOf(int unitId) {
    return {DivisionKinds(unitId), EchelonWeight(unitId), gUnits[unitId].type};
}

struct ShareSums_s {
    int64_t total = 0, guards = 0;
    // An empty sum answers 0 instead of dividing by zero. The percentage is truncated: 18 of 27
    // gives 66.
    int Percent() const { return total == 0 ? 0 : int(guards * 100 / total); }
    // A corps of the asked kind: each division place stands for one division.
    void AddCorps(const Unit_s& u, int weight) {
        // All three places add to the total, filled or not. With an asked weight of 9 and two
        // places marked Guards, a corps adds 27 to total and 18 to guards.
        for (int d = 0; d < 3; ++d) {
            total += weight;
            if (u.divGds[d] != 0) guards += weight;
        }
    }
    void AddUnit(const Unit_s& u, int weight) {
        total += weight;
        if (u.guards == 1) guards += weight;
    }
};

} // namespace

// The asked unit supplies only kinds, weight and type, so it need not be Soviet or on the map; it
// is counted itself only if the scan accepts it.
int GetGuardsSharePercent(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const ShareQuery_s q = ShareQueryOf(unitId);
    ShareSums_s sums;
    for (int i = 1; i < UnitScanEnd(); ++i) {
        if (!IsUnitOfSide2OnMap(i)) continue;
        const Unit_s& u = gUnits[i];
        // The corps test precedes the type test so that a matching corps is counted once, by its
        // places, and not also as a unit of its own type.
        if (CorpsKinds(i, q.kinds) != 0)
            sums.AddCorps(u, q.weight);
        else if (u.type == q.type)
            sums.AddUnit(u, EchelonWeight(i));
    }
    return sums.Percent();
}

void GuardsShareTally_c::Fill() {
    // Every possible id gets a row, so a unit created later can be refreshed without resizing. Row
    // 0 stays uncounted.
    rows_.assign(size_t(kMaxUnits), Row_s{});
    for (int i = 1; i < UnitScanEnd(); ++i)
        Refresh(i);
}

void GuardsShareTally_c::Refresh(int unit) {
    if (unit < 1 || size_t(unit) >= rows_.size()) return;
    Row_s& r = rows_[size_t(unit)];
    // Clearing first makes a unit that has left the map drop out of the sums instead of keeping
    // its old row.
    r = Row_s{};
    if (!IsUnitOfSide2OnMap(unit)) return;
    r.counted = true;
    r.type = gUnits[unit].type;
    r.weight = EchelonWeight(unit);
    // All three bits are kept because the asked unit is not known yet; Percent masks them. The
    // rifle bit depends on divn[0], so filling or emptying a corps's first place calls for a
    // Refresh.
    r.corpsKinds = CorpsKinds(unit, kShareRifle | kShareCavalry | kShareMountain);
}

int GuardsShareTally_c::Percent(int unitId) const {
    if (!IsUnitId(unitId)) return 0;
    // The query is read live while the rows stand as last refreshed, so the asked unit needs a
    // Refresh too when its own type or echelon changes.
    const ShareQuery_s q = ShareQueryOf(unitId);
    ShareSums_s sums;
    // The smaller bound keeps the index inside rows_. Before Fill it is 0, and so is the answer.
    const int end = std::min<int>(UnitScanEnd(), int(rows_.size()));
    for (int i = 1; i < end; ++i) {
        const Row_s& r = rows_[size_t(i)];
        if (!r.counted) continue;
        if ((r.corpsKinds & q.kinds) != 0)
            sums.AddCorps(gUnits[i], q.weight);
        else if (r.type == q.type)
            sums.AddUnit(gUnits[i], r.weight);
    }
    return sums.Percent();
}

// Tank armies stay out of this count, since "Guards Tank Army" does not contain "Guards Army" as
// one piece.
int CountGuardsArmies() {
    return CountGuardsHqsNamed("Guards Army", "Gds Army");
}

int CountGuardsTankArmies() {
    return CountGuardsHqsNamed("Guards Tank Army", "Gds Tank Army");
}
