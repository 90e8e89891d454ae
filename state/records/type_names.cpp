/*
 * Turns the small type codes held in records into display names, and one kind of name back into
 * its code. Each table is indexed directly by code, so the position of a row is its meaning:
 * inserting or reordering rows would rename the codes already stored in files. The lookup
 * functions all pass through one bounded helper, which returns a pointer into the constant tables;
 * it stays valid for the whole run and is not to be freed. An empty string stands both for a code
 * outside the table and for a row without a name.
 */
#include "state/records/type_names.h"

#include <cstring>

// clang-format off
// Formation classes.
const char gObClassNames[kObClassNameCount][20] = {
    /*   0 */ "none", "Combat", "HQ", "Support", "Partisan",
};

// Formation types.
const char gObTypeNames[kObTypeNameCount][20] = {
    /*   0 */ "none", "Armor", "Mechanized", "Motorized Infantry", "Infantry",
    /*   5 */ "Parachute", "Cavalry", "Artillery", "Anti-tank", "Corp HQ",
    /*  10 */ "Army HQ", "Army Group HQ", "Anti-aircraft", "Mountain Infantry", "SP Artillery",
    /*  15 */ "Engineer", "Construction", "Mortar", "Rocket", "Security",
    /*  20 */ "Fort", "Machinegun", "Aviation", "Partisan", "Air Landing",
};

// Ground element types; 96 to 110 are the factory and support kinds.
const char gElemTypeNames[kElemTypeNameCount][20] = {
    /*   0 */ "", "Rifle Squad", "Infantry-AT", "Cavalry Squad", "Machinegun",
    /*   5 */ "Mortar", "AT Gun", "Mech-Inf Squad", "Medium Flak", "Artillery",
    /*  10 */ "Naval Gun", "Armored Car", "Light Tank", "Medium Tank", "Heavy Tank",
    /*  15 */ "CS Tank", "Motor-Inf Squad", "Flame Tank", "Assault Gun", "Mech-Engr Squad",
    /*  20 */ "Engineer Squad", "SP Artillery", "SP Flak", "HT AT-Gun", "HT MG/Mor",
    /*  25 */ "HT CS-Howitzer", "Special Forces", "Marine Commando", "Airborne Engineer", "SP AAMG",
    /*  30 */ "AAMG", "Rocket", "Heavy Artillery", "Light Flak", "Heavy Flak",
    /*  35 */ "DD Tank", "MSW Tank", "Engineer Tank", "Airborne Squad", "SP Inf-Gun",
    /*  40 */ "SMG Squad", "Carrier-Inf Squad", "Air Landing Section", "Heavy AT Gun", "Light AT Gun",
    /*  45 */ "Heavy Infantry Gun", "Light Artillery", "Airborne Tank", "Recon Jeep", "Motorcycle Squad",
    /*  50 */ "Ski Squad", "Security Squad", "Partisan Squad", "Naval Rifle Squad", "Labor Squad",
    /*  55 */ "HQ Troops", "SP Rocket Launcher", "Light Mortar", "Heavy Mortar", "SP AT Gun",
    /*  60 */ "Tank Destroyer", "Hvy Tank Destroyer", "Infantry Gun", "Infantry Tank", "Cavalry Tank",
    /*  65 */ "Hvy Cavalry Tank", "Hvy Assault Gun", "Lt Tank Destroyer", "CS Cavalry Tank", "CS Infantry Tank",
    /*  70 */ "Light Armored Car", "Air Support", "CDL Tank", "Recon Halftrack", "Flamethrower",
    /*  75 */ "Super Heavy Gun", "Bicycle Squad", "Flamethrower Squad", "", "",
    /*  80 */ "", "", "", "", "",
    /*  85 */ "", "", "", "", "",
    /*  90 */ "", "", "", "", "",
    /*  95 */ "", "Vehicle Repair", "Supply Dump", "Fuel Dump", "Support",
    /* 100 */ "", "Manpower", "Heavy Industry", "Oil", "Fuel",
    /* 105 */ "Synthetic Fuel", "Resource", "Artillery", "Vehicle", "Railyard",
    /* 110 */ "Port", "", "", "", "",
    /* 115 */ "", "", "", "", "",
};

// Aircraft classes.
const char gAircraftClassNames[kAircraftClassNameCount][20] = {
    /*   0 */ "Fighter", "Fighter Bomber", "Night Fighter", "Tactical Bomber", "Level Bomber",
    /*   5 */ "Recon", "Jet Fighter", "EW", "Transport", "Patrol",
    /*  10 */ "Float Plane", "Float Fighter", "Torpedo Bomber",
};

// Device kinds; kind 26 has no name.
const char gWeaponKindNames[kWeaponKindNameCount][30] = {
    /*   0 */ "aircraft cannon", "man weapon", "squad weapon", "heavy squad weapon", "AA weapon",
    /*   5 */ "light gun", "medium gun", "heavy gun", "flame", "AA Rocket",
    /*  10 */ "naval gun", "air-to-air rocket", "incendiary bomb", "GP bomb/rocket", "factory",
    /*  15 */ "drop tank", "RADAR detector", "RADAR jammer", "air navigation", "air RADAR",
    /*  20 */ "ground RADAR", "ELINT", "balloon", "Flak", "Torpedo",
    /*  25 */ "DP Gun", "", "Mine", "", "",
};

// Special status of a unit (the editor's "Special:" choices).
const char gUnitSpecialNames[kUnitSpecialNameCount][20] = {
    /*   0 */ "none", "Guards", "Axis-Elite", "SS-Elite", "SS-Non-elite", "Luftwaffe", "LW-elite",
};

// Air group sizes (the Axis units, the Soviet ones, then the headquarters).
const char gAirGroupSizeNames[kAirGroupSizeNameCount][20] = {
    /*   0 */ "None", "Gruppe", "Staffel", "Schwarm", "Unused 1",
    /*   5 */ "Group", "Squadron", "Flight", "Section", "Unused 2",
    /*  10 */ "Air Army", "Air Corp", "Air Division", "Air Regiment", "Air Battalion",
};

// Where a weapon points; rows 8 to 10 are unused.
const char gWeaponFacingNames[kWeaponFacingNameCount][20] = {
    /*   0 */ "Fwd", "Side", "Rear", "Turret", "BT", "TR", "BR", "SM", "----", "----", "----", "Int", "Ext",
};

// Three letters and the closing NUL fill a field, so a longer abbreviation does not compile. Codes
// 30 to 38 have a name here but no row in the per-nation pools, which end at 29.
const char gNationAbbrevs[kNationAbbrevCount][4] = {
    /*   0 */ "-",   "Ger", "Fin", "Ita", "Rum", "Hun", "Slo", "Bul", "Cz",  "Bel",
    /*  10 */ "Ne",  "Pol", "SU",  "USA", "USN", "Bri", "Gre", "Nor", "Yug", "Can",
    /*  20 */ "Ind", "Aus", "FF",  "SA",  "WAI", "Brz", "CW",  "Fra", "NZ",  "Mor",
    /*  30 */ "Por", "Swe", "Den", "Tur", "Swz", "Spa", "Irq", "VFr", "Am",
};

// clang-format on

namespace {

// N is deduced from the table itself, so the limit follows the table when rows are added. The code
// stays a signed int, so that -1 fails the first test instead of turning into a huge index.
template <int N, int W> const char* NameOf(const char (&table)[N][W], int code) {
    return code >= 0 && code < N ? table[code] : "";
}

} // namespace

// Code 0 reads "none" while 5 reads as an empty string, so a caller can tell an unset class from
// an invalid one.
const char* ObClassName(int code) {
    return NameOf(gObClassNames, code);
}
const char* ObTypeName(int code) {
    return NameOf(gObTypeNames, code);
}
// Codes 78 to 95, 100 and 111 to 119 lie inside the table but have empty names, so an empty result
// does not prove that the code is out of range.
const char* ElemTypeName(int code) {
    return NameOf(gElemTypeNames, code);
}
// There is no "none" row: code 0 is "Fighter", so a zeroed aircraft record reads as a fighter.
// Check the id first where that matters.
const char* AircraftClassName(int code) {
    return NameOf(gAircraftClassNames, code);
}
// Code 0 is a real kind here too, so a zeroed device reads "aircraft cannon".
const char* WeaponKindName(int code) {
    return NameOf(gWeaponKindNames, code);
}
const char* UnitSpecialName(int code) {
    return NameOf(gUnitSpecialNames, code);
}
const char* GroupSizeName(int code) {
    return NameOf(gAirGroupSizeNames, code);
}
// An empty weapon slot with facing 0 still reads "Fwd"; whether the slot is used shows in its
// device id.
const char* WeaponFacingName(int code) {
    return NameOf(gWeaponFacingNames, code);
}

const char* NationAbbrev(int nation) {
    return NameOf(gNationAbbrevs, nation);
}

int FindElemTypeCode(const char* name) {
    // Without this test an empty name would match row 0, whose name is empty.
    if (name == nullptr || name[0] == '\0') return -1;
    // Going upward makes the lowest code win where names repeat. The comparison is exact, so
    // "rifle squad" does not find "Rifle Squad".
    for (int code = 0; code < kElemTypeNameCount; ++code)
        if (std::strcmp(gElemTypeNames[code], name) == 0) return code;
    // Failure is -1 rather than 0 because 0 is itself a row of the table.
    return -1;
}
