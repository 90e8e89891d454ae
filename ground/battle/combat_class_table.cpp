/*
 * Answers two lookups on an element type code, its combat class and its replacement group, from
 * tables built at compile time. Both tables start at zero and are filled from lists of codes, so a
 * code in no list reads as 0. The two sortings are independent: codes 5, 57 and 58 share group 11,
 * though 57 is of class 6 and the other two of class 2.
 */
#include "ground/battle/combat_class_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr int kClassCodes = 120;

// A code listed under two classes would silently take the later one; a code of 120 or more would
// stop the build, because the table is evaluated at compile time.
constexpr std::array<int8_t, kClassCodes> MakeCombatClasses() {
    std::array<int8_t, kClassCodes> t{};
    const auto set = [&t](int cls, std::initializer_list<int> codes) {
        for (int c : codes)
            t[size_t(c)] = int8_t(cls);
    };
    set(1, {1, 3, 16, 20, 26, 27, 28, 38, 40, 42, 49, 50, 51, 52, 53, 54, 55, 76, 77});
    set(2, {5, 6, 8, 9, 10, 30, 31, 32, 33, 34, 43, 44, 45, 46, 58, 62, 75});
    set(3, {22, 23, 24, 25, 29, 48, 59});
    set(4, {7, 19, 41});
    set(5, {71, 99});
    set(6, {2, 4, 57, 74});
    set(7, {11, 70, 73});
    set(8, {21, 39, 56});
    set(9, {12, 13, 14, 15, 17, 18, 35, 36, 37, 47, 60, 61, 63, 64, 65, 66, 67, 68, 69, 72});
    return t;
}

constexpr std::array<int8_t, kClassCodes> kCombatClasses = MakeCombatClasses();

constexpr std::array<int8_t, kClassCodes> MakeTypeGroups() {
    std::array<int8_t, kClassCodes> t{};
    const auto set = [&t](int group, std::initializer_list<int> codes) {
        for (int c : codes)
            t[size_t(c)] = int8_t(group);
    };
    set(1, {8, 30, 33, 34});
    set(2, {38, 42});
    set(3, {9, 46});
    set(4, {18, 60, 61, 66, 67});
    set(5, {6, 43, 44});
    set(6, {26, 27});
    set(7, {20, 28});
    set(8, {17, 36, 37});
    set(9, {32, 45});
    set(10, {1, 40, 50, 53});
    set(11, {5, 57, 58});
    set(12, {7, 16, 41});
    set(13, {11, 48, 49, 70, 73});
    set(14, {22, 29});
    set(15, {21, 24, 25, 39, 56});
    set(16, {23, 59});
    set(17, {12, 13, 14, 15, 35, 47, 63, 64, 65, 68, 69, 72});
    return t;
}

constexpr std::array<int8_t, kClassCodes> kTypeGroups = MakeTypeGroups();

} // namespace

int GetElementCombatClass(int typeCode) {
    return typeCode >= 0 && typeCode < kClassCodes ? kCombatClasses[size_t(typeCode)] : 0;
}

bool IsSoftElementClass(int combatClass) {
    // Class 0, the answer for unlisted and out-of-range codes, counts as soft.
    return combatClass != 3 && combatClass != 7 && combatClass != 8 && combatClass != 9;
}

int GetElementTypeGroup(int typeCode) {
    return typeCode >= 0 && typeCode < kClassCodes ? kTypeGroups[size_t(typeCode)] : 0;
}
