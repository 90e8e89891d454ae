/*
 * Answers a combat class query from a table of 120 entries that is built at compile time, so a
 * call costs one range check and one array read.
 */
#include "ground/element_class.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr int kCodes = 120;

constexpr std::array<int8_t, kCodes> MakeCombatClasses() {
    std::array<int8_t, kCodes> t{};
    // Codes named in no list, such as 0 or 100, keep the zero of the empty initializer; a code put
    // in two lists would take the class of the later call.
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

constexpr std::array<int8_t, kCodes> kCombatClasses = MakeCombatClasses();

} // namespace

int GetElementCombatClass(int typeCode) {
    return typeCode >= 0 && typeCode < kCodes ? kCombatClasses[size_t(typeCode)] : 0;
}
