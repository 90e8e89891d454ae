#pragma once
// The edits of the editor's Ground Elem tab apart from its screen: the
// fields of a ground element type with their limits, its weapon slots and
// pools, the import settings taken from another type, the texts its values
// show and its two derived production figures. A value outside a field's
// limits, or outside what the field can hold, is refused (the field keeps
// its value) instead of keeping its low bits.
#include <cstdint>
#include <string>

enum ElementField_e : int {
    kElemFirstYear,
    kElemFirstMonth,
    kElemLastYear,
    kElemLastMonth,
    kElemLoadCost,
    kElemFuelUse,
    kElemSupplyUse,
    kElemReliability,
    kElemMen,
    kElemBuildFlags,
    kElemSpeed,
    kElemBuildCost,
    kElemSize,
    kElemBuildLimit,
    kElemStartLimit,
    kElemExpansionRate,
    kElemFrontArmor,
    kElemInitialBuild,
    kElemSideArmor,
    kElemTurnBuildLimit,
    kElemTurnBuildPct,
    kElemTopArmor,
    kElemScrapType,
    kElemMinImport,
    kElemMaxImport,
    kElemImportCost,
    kElemImportPct,
    kElemPhoto,
    kElemSymbol,
    kElemUpdateToe,
    kElemFieldCount
};

// The limits a field takes (its own range within what its width holds).
struct ElementFieldLimits_s {
    int64_t lo, hi;
};
ElementFieldLimits_s ElementFieldLimits(ElementField_e field);
int64_t ElementFieldValue(int element, ElementField_e field);
// False (nothing changed) for a value outside the limits or an element
// outside the table. A date change holds a month of 1945 to September.
bool SetElementField(int element, ElementField_e field, int64_t value);

// The columns of a weapon slot that take a typed number.
enum ElementWeaponColumn_e : int { kWeaponNumber, kWeaponRof, kWeaponAccuracy, kWeaponAmmo };
bool SetElementWeaponValue(int element, int slot, ElementWeaponColumn_e column, int64_t value);

// The pool a field shows: [nation][element], or for an element without a
// nation the Axis ([1]) and the Soviet ([12]) pools.
bool SetElementPool(int element, int nation, int64_t value);

// "Import from ground ID": source becomes importFrom with the cost, minimum
// and share its nations give; an invalid source (itself, 0, an element whose
// type code is 0 or less) clears every import setting.
void ImportElementSettings(int element, int source);

// Factory slots of locations 1 to 1999 producing the element, plus those of
// the elements whose factory successor it is, up to 19 upgrade steps away
// (counted again for every path that reaches them). Memoised by (element,
// depth): the same answer as the plain recursion below without its blow-up
// on branching or looping chains. Element 0 (none) has no sites.
int CountElementFactorySites(int element, int depth);
// The plain recursion, kept to check and measure the memoised count by.
int CountElementFactorySitesPlain(int element, int depth);

// Texts of the tab's values.
std::u16string ElementFactoryLabel(int element);   // "Factory: %d%s"
std::u16string ElementBuildFlagsText(int element); // NONE, NO AUTO-BUILD, LEND-LEASE
std::u16string ElementScrapText(int element);      // DEFAULT, "%d yr(s)", INST, NONE
std::u16string ElementMaxImportText(int element);  // NONE, ANY, "%d/t", "%d"
std::u16string ElementImportPctText(int element);  // "%d%%" or STD
std::u16string ElementTurnBuildLimitText(int element);
std::u16string ElementTurnBuildPctText(int element);
// "Imports From ID", "Use Photo ID", "Use Symbol ID": "%d", or "%d  %s (%s)"
// with the name and two-letter nation code of the element named.
std::u16string ElementRefText(int id);
// The tab shows pictures and a list row for an element of a nation, or of
// a production type code.
bool ElementIsShown(int element);
