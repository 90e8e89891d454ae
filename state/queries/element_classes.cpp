/*
 * Sorts ground element type codes into three independent classifications, each a lookup table
 * built at compile time. One code can stand differently in each: code 57 has combat class 2, need
 * class 1 and category 2. A code that a table does not list, or one out of range, answers 0, so 0
 * does not tell the two apart.
 */
#include "state/queries/element_classes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "state/records/table_access.h"

namespace {

constexpr int kCodes = 120;

struct CodeTable_s {
    std::array<int8_t, kCodes> value{};
    constexpr void Set(int v, std::initializer_list<int> codes) {
        // A later call overwrites an earlier one for the same code. A code of kCodes or more in a
        // list stops the build, since the tables are constexpr.
        for (int c : codes)
            value[size_t(c)] = int8_t(v);
    }
    constexpr void SetRange(int v, int from, int to) {
        for (int c = from; c <= to; ++c)
            value[size_t(c)] = int8_t(v);
    }
    int At(int code) const { return code >= 0 && code < kCodes ? value[size_t(code)] : 0; }
};

constexpr CodeTable_s MakeCombatClass() {
    CodeTable_s t;
    t.Set(1, {6, 8, 22, 23, 29, 30, 33, 34, 43, 44, 59, 62});
    t.Set(2, {5, 9, 10, 21, 24, 25, 31, 32, 39, 45, 46, 56, 57, 58, 75});
    t.SetRange(3, 11, 15);
    t.Set(3, {17, 18, 35, 36, 37, 47, 48, 60, 61, 72, 73});
    t.SetRange(3, 63, 70);
    return t;
}

constexpr CodeTable_s MakeNeedClass() {
    CodeTable_s t;
    t.Set(1, {1, 2, 4, 20, 26, 27, 28, 38, 40, 42, 50, 51, 52, 53, 54, 55, 57, 71, 74, 76, 77, 99});
    t.Set(2, {3, 5, 6, 8, 9, 30, 31, 32, 33, 34, 43, 44, 45, 46, 58, 62});
    t.Set(3, {7,  11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 29,
              35, 36, 37, 39, 41, 47, 48, 49, 56, 59, 60, 61, 72, 73, 75});
    t.SetRange(3, 63, 70);
    return t;
}

constexpr CodeTable_s MakeCategory() {
    CodeTable_s t;
    t.Set(1, {1, 2, 3, 4, 16, 20, 26, 27, 28, 38, 40, 42, 49, 50, 51, 52, 53, 54, 55, 71, 74, 76, 77, 99});
    t.Set(2, {5, 6, 8, 9, 10, 30, 31, 32, 33, 34, 43, 44, 45, 46, 57, 58, 62, 75});
    t.Set(3, {48});
    t.Set(4, {7, 19, 41});
    t.Set(9,
          {11, 12, 13, 14, 15, 17, 18, 21, 22, 23, 24, 25, 29, 35, 36, 37, 39, 47, 56, 59, 60, 61, 72, 73});
    t.SetRange(9, 63, 70);
    return t;
}

constexpr CodeTable_s kCombatClass = MakeCombatClass();
constexpr CodeTable_s kNeedClass = MakeNeedClass();
constexpr CodeTable_s kCategory = MakeCategory();

} // namespace

int GetElementTypeClass(int typeCode) {
    return kCombatClass.At(typeCode);
}

int GetGroundElementClass(int elemId) {
    return IsGroundElemId(elemId) ? GetElementTypeClass(gGroundElems[elemId].type) : 0;
}

bool IsNonFightingSlot(int unitId, int slot) {
    if (!IsUnitId(unitId) || slot < 0 || slot >= kUnitSquadSlots) return false;
    const int elem = gUnits[unitId].sqd[slot].u;
    if (!IsGroundElemId(elem)) return false;
    // Both conditions are needed: an element of combat class 0 still counts as fighting if its
    // first weapon place is filled. An invalid unit, slot or element also answers false, so false
    // alone does not prove a fighting element.
    return GetGroundElementClass(elem) == 0 && gGroundElems[elem].wpn[0] <= 0;
}

int GetElementTypeNeedClass(int typeCode) {
    return kNeedClass.At(typeCode);
}

int GetElementTypeCategory(int typeCode) {
    return kCategory.At(typeCode);
}

int GetElementReplaceGroup(int typeCode) {
    // These are the same three codes that MakeCategory puts in category 4.
    return typeCode == 7 || typeCode == 19 || typeCode == 41 ? 2 : 0;
}
