/*
 * Answers questions about ground element types from the loaded tables and changes nothing. Ids are
 * first turned into type codes, and the comparisons answer no match for id 0, so empty slots may
 * be passed. The relation tests run from an upgrade link down to a shared combat class, and the
 * swap and replacement rules branch on that same class. The supply distance stands apart: it
 * scales a grid value by side settings.
 */
#include "forces/units/element_types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "ground/battle/combat_class_table.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_status.h"

namespace {

constexpr int kCodes = 120;
constexpr int kNeverBuilt = 9999;
// Lies above kCostCap, so a hex the grid did not reach can be told from one that is merely very
// far.
constexpr int kNotTraced = 10000;
constexpr int kCostCap = 9999;

// Filled at compile time: a code that is not listed stays in family 0, and one at or above kCodes
// would stop the build instead of writing past the array.
constexpr std::array<int8_t, kCodes> MakeFamilies() {
    std::array<int8_t, kCodes> t{};
    const auto set = [&t](int family, std::initializer_list<int> codes) {
        for (int c : codes)
            t[size_t(c)] = int8_t(family);
    };
    set(1, {1, 38, 40, 42, 50, 53});
    set(2, {3});
    set(3, {16});
    set(4, {20, 28});
    set(5, {26, 27});
    set(6, {49});
    set(7, {51});
    set(8, {52});
    set(9, {54});
    set(10, {55});
    set(11, {5, 9, 10, 21, 24, 25, 31, 32, 39, 45, 46, 56, 57, 58, 62, 75});
    set(12, {6, 23, 43, 44, 59});
    set(13, {8, 22, 29, 30, 33, 34});
    set(14, {48});
    set(15, {7, 41});
    set(16, {19});
    set(17, {99});
    set(18, {2});
    set(19, {11, 70, 73});
    set(20, {12, 13, 14, 15, 35, 36, 37, 47, 63, 64, 65, 68, 69, 72});
    set(21, {17});
    set(22, {18, 60, 61, 66, 67});
    set(23, {76});
    set(24, {77});
    set(25, {4});
    set(26, {74});
    set(27, {71});
    return t;
}

constexpr std::array<int8_t, kCodes> kFamilies = MakeFamilies();

int TypeCodeOf(int elemId) {
    return IsGroundElemId(elemId) ? gGroundElems[elemId].type : 0;
}

int ClassOf(int elemId) {
    return GetElementCombatClass(TypeCodeOf(elemId));
}

// Tank codes that count as another for the code group.
int GroupedCode(int code) {
    switch (code) {
    case 35: // DD Tank
    case 64: // Cavalry Tank
        return 12;
    case 63: // Infantry Tank
    case 68: // CS Cavalry Tank
    case 69: // CS Infantry Tank
        return 15;
    case 65: // Hvy Cavalry Tank
        return 13;
    default:
        return code;
    }
}

// Indexes the table without a check, so the caller must have passed elemId through IsGroundElemId
// first, as both swap tests do.
bool IsLateSovietSquad(int elemId, int cls) {
    return (cls == 1 || cls == 4) && gGroundElems[elemId].nat == kNationSoviet && gGameState.year >= 1944;
}

} // namespace

int FindElementTypeByCode(int code) {
    const int16_t wanted = int16_t(code);
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (gGroundElems[id].type == wanted) return id;
    return 0;
}

bool IsFactoryElementType(int elemId) {
    const int code = TypeCodeOf(elemId);
    return (code >= kElemCodeVehicleRepair && code <= kElemCodeFuelDump) ||
           (code >= kElemCodeManpower && code <= kElemCodePort);
}

int CompareInts(int a, int b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// Starts at b's successor, not at b. With links 10 to 12 to 15, a = 15 and b = 10 gives true on
// the second step, while a = 10 and b = 15 runs out of links and gives false.
bool IsInUpgradeChain(int a, int b) {
    if (a < 1 || b < 1 || TypeCodeOf(a) < 1) return false;
    // Every step reaches a new type or ends, so the table size bounds a walk
    // through sound data; a loop in bad data meets the bound.
    for (int steps = 0; steps < kMaxGroundElems; ++steps) {
        const int c = IsGroundElemId(b) ? gGroundElems[b].upgrade : 0;
        if (c == a) return true;
        if (c == b || c < 1) return false;
        b = c;
    }
    return false;
}

bool IsSameElementType(int a, int b) {
    return a > 0 && b > 0 && TypeCodeOf(a) > 0 && TypeCodeOf(a) == TypeCodeOf(b);
}

bool IsSameElementTypeGroup(int a, int b) {
    if (a < 1 || b < 1) return false;
    const int ga = GroupedCode(TypeCodeOf(a));
    return ga > 0 && ga == GroupedCode(TypeCodeOf(b));
}

bool IsSameElementCategory(int a, int b) {
    if (a < 1 || b < 1) return false;
    const int ca = GetElementTypeGroup(TypeCodeOf(a));
    return ca > 0 && ca == GetElementTypeGroup(TypeCodeOf(b));
}

bool IsSameElementClass(int a, int b) {
    if (a < 1 || b < 1) return false;
    const int ca = ClassOf(a);
    return ca > 0 && ca == ClassOf(b);
}

// The tests run in a fixed order and the first hit wins, so the order is part of the result. Two
// types with the same code that are joined by an upgrade link give 1 or 3, not 4.
int GetElementTypeRelation(int a, int b) {
    if (IsInUpgradeChain(a, b)) return 1;
    if (a == b && a > 0 && TypeCodeOf(a) > 0) return 2;
    if (IsInUpgradeChain(b, a)) return 3;
    if (IsSameElementType(a, b)) return 4;
    if (IsSameElementTypeGroup(a, b)) return 5;
    if (IsSameElementCategory(a, b)) return 6;
    if (IsSameElementClass(a, b)) return 7;
    return 8;
}

bool IsFreeSwapClass(int elemId) {
    if (!IsGroundElemId(elemId)) return false;
    const int c = ClassOf(elemId);
    // Tested before the class list, which would otherwise let these squads through: their classes
    // 1 and 4 are both in it.
    if (IsLateSovietSquad(elemId, c)) return false;
    if (c == 0 || c == 1 || c == 4 || c == 5) return true;
    return elemId == 25 || elemId == 26 || elemId == 235 || elemId == 285;
}

bool IsRestrictedSwapClass(int elemId) {
    if (!IsGroundElemId(elemId)) return false;
    const int c = ClassOf(elemId);
    return IsLateSovietSquad(elemId, c) || c == 2 || c == 6;
}

int GetElementReplacementPercent(int elemId, int year) {
    if (!IsGroundElemId(elemId)) return 0;
    const GroundElem_s& e = gGroundElems[elemId];
    const int c = GetElementCombatClass(e.type);
    if (!IsSoftElementClass(c)) return 101;
    if (e.buildCost == kNeverBuilt || e.disallowBuild == 1) return 0;
    if (e.turnBuildPct >= 1 && e.turnBuildPct <= 100) return e.turnBuildPct;
    if (c != 2 && c != 6 && e.type != 3) return 100;
    // Dearer types are supplied more slowly: a class 6 type with cost 15 counts as 30 and gives 70
    // percent. At cost 45 the doubled 90 would leave 10, which the floor raises to 20.
    int64_t cost = e.buildCost;
    if (c == 6) cost *= 2;
    if (e.nat == kNationSoviet && year < 1942 && (e.type == 6 || e.type == 43 || e.type == 44)) cost *= 2;
    if (e.type == 3) cost /= 3;
    return int(std::clamp<int64_t>(100 - cost, 20, 100));
}

int ScaleReplacementCount(int elemId, int count, int nation) {
    if (count <= 0) return 0;
    const int p = GetElementReplacementPercent(elemId, gGameState.year);
    // 101 also skips the per-turn limit below. For a scaled type, 7 wanted at 70 percent are 4.9,
    // rounded up to 5, and a limit of 4 then cuts that to 4.
    if (p > 100) return count;
    if (p < 100) count = p == 0 ? 0 : int(CeilDiv64(int64_t(count) * p, 100));
    const int limit = GroundElemAt(elemId).turnBuildLimit;
    if (limit > 0 && count >= limit) return limit;
    return count;
}

int CountUnitElements(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    int64_t sum = 0;
    for (const Squad_s& q : gUnits[unitId].sqd)
        if (q.u > 0) sum += int64_t(q.num) + q.dam;
    return int(std::min<int64_t>(sum, INT32_MAX));
}

int GetSupplyPathCost(int x, int y, int side) {
    const int32_t v = SupplyGridAt(x, y);
    if (v <= 0) return kNotTraced;
    int64_t d = v / 1000;
    // Whole-number division drops the remainder at each step, so the order of the scalings
    // matters. A Soviet grid value of 42500 gives 42, and a level of 80 turns that into 52; for
    // the Axis the hex efficiency is applied first.
    if (side == kSideAxis) d = d * 100 / GetHexLogisticsEfficiency(x, y);
    const int64_t level = side == kSideAxis || side == kSideSoviet
                              ? gGameState.options.words[side][kOptLogisticsLevel]
                              : int64_t(100);
    // A side whose logistics are switched off reaches nothing in time.
    if (level <= 0) return kCostCap;
    if (level != 100) d = d * 100 / level;
    return int(std::min<int64_t>(d, kCostCap));
}

int GetElementFamily(int code) {
    return code >= 0 && code < kCodes ? kFamilies[size_t(code)] : 0;
}
