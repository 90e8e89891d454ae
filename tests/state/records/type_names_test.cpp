/*
 * Checks eight name tables that turn small integer codes into text, together with the functions
 * that read them. One test pins the storage of the arrays in bytes, the next compares each lookup
 * with a full list of expected names through ExpectTable, and the third passes codes below zero
 * and past the end to the same lookups. The last test goes the other way, from an element type's
 * name back to its code. The tests share no state, so they can run in any order. A code that is
 * added or renamed needs its row changed here as well as in its table.
 */
#include "state/records/type_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One expected row. Rows are matched by their code and not by position, so a list may leave codes
// out and needs no particular order.
struct Named {
    int code;
    // Points at a string literal, which lives as long as the program, so nothing is copied or
    // freed.
    const char* name;
};

// Every name of every table, by code; codes not listed must be empty.
void ExpectTable(const char* what, const char* (*lookup)(int), int count,
                 std::initializer_list<Named> named) {
    // Attaches the table's label to each failure reported until this function returns.
    SCOPED_TRACE(what);
    // Walks the whole range from 0 to count - 1 rather than the list, which is what catches text
    // in a slot that should be blank. A listed row is compared when its code is below count.
    for (int code = 0; code < count; ++code) {
        // Starts empty again for each code, so a code without a row is expected to read as an
        // empty string. For element types, code 100 finds no row between 99 and 101 and keeps this
        // value.
        std::string want;
        for (const Named& n : named)
            if (n.code == code) want = n.name;
        // Both sides are compared as std::string, so the text counts and not the address. The
        // lookup must return a non-null pointer for a code in range, since a string is built from
        // it.
        EXPECT_EQ(std::string(lookup(code)), want) << what << " code " << code;
    }
}

} // namespace

// sizeof gives the full table size because these names are arrays with known bounds; a pointer in
// their place would give the size of an address.
TEST(TypeNames, FixedWidthsAndRowCounts) {
    EXPECT_EQ(sizeof gObClassNames, 5u * 20);
    EXPECT_EQ(sizeof gObTypeNames, 25u * 20);
    // A row of 20 bytes holds at most 19 characters and a terminator. "Air Landing Section", code
    // 42, has exactly 19 and fills its row.
    EXPECT_EQ(sizeof gElemTypeNames, 120u * 20);
    EXPECT_EQ(sizeof gAircraftClassNames, 13u * 20);
    EXPECT_EQ(sizeof gWeaponKindNames[0], 30u);
    // This is a lower bound: the highest kind listed below is 27, so 28 rows are needed, and the
    // table may have more.
    EXPECT_GE(sizeof gWeaponKindNames / sizeof gWeaponKindNames[0], 28u);
    EXPECT_EQ(sizeof gUnitSpecialNames, 7u * 20);
    EXPECT_EQ(sizeof gAirGroupSizeNames, 15u * 20);
    EXPECT_EQ(sizeof gWeaponFacingNames, 13u * 20);
    // The two names must refer to the same storage, so a change made through one is seen through
    // the other.
    EXPECT_EQ(&gDeviceTypeNames[0][0], &gWeaponKindNames[0][0]);
}

TEST(TypeNames, EveryCodeHasItsName) {
    ExpectTable("formation classes", ObClassName, kObClassNameCount,
                {{0, "none"}, {1, "Combat"}, {2, "HQ"}, {3, "Support"}, {4, "Partisan"}});
    ExpectTable("formation types", ObTypeName, kObTypeNameCount,
                {{0, "none"},           {1, "Armor"},
                 {2, "Mechanized"},     {3, "Motorized Infantry"},
                 {4, "Infantry"},       {5, "Parachute"},
                 {6, "Cavalry"},        {7, "Artillery"},
                 {8, "Anti-tank"},      {9, "Corp HQ"},
                 {10, "Army HQ"},       {11, "Army Group HQ"},
                 {12, "Anti-aircraft"}, {13, "Mountain Infantry"},
                 {14, "SP Artillery"},  {15, "Engineer"},
                 {16, "Construction"},  {17, "Mortar"},
                 {18, "Rocket"},        {19, "Security"},
                 {20, "Fort"},          {21, "Machinegun"},
                 {22, "Aviation"},      {23, "Partisan"},
                 {24, "Air Landing"}});
    // Codes 0, 78 to 95, 100 and those from 111 up to the count have no row and so must read as
    // empty. "Artillery" stands at both 9 and 107, which matters for the search by name further
    // down.
    ExpectTable("element types", ElemTypeName, kElemTypeNameCount,
                {{1, "Rifle Squad"},
                 {2, "Infantry-AT"},
                 {3, "Cavalry Squad"},
                 {4, "Machinegun"},
                 {5, "Mortar"},
                 {6, "AT Gun"},
                 {7, "Mech-Inf Squad"},
                 {8, "Medium Flak"},
                 {9, "Artillery"},
                 {10, "Naval Gun"},
                 {11, "Armored Car"},
                 {12, "Light Tank"},
                 {13, "Medium Tank"},
                 {14, "Heavy Tank"},
                 {15, "CS Tank"},
                 {16, "Motor-Inf Squad"},
                 {17, "Flame Tank"},
                 {18, "Assault Gun"},
                 {19, "Mech-Engr Squad"},
                 {20, "Engineer Squad"},
                 {21, "SP Artillery"},
                 {22, "SP Flak"},
                 {23, "HT AT-Gun"},
                 {24, "HT MG/Mor"},
                 {25, "HT CS-Howitzer"},
                 {26, "Special Forces"},
                 {27, "Marine Commando"},
                 {28, "Airborne Engineer"},
                 {29, "SP AAMG"},
                 {30, "AAMG"},
                 {31, "Rocket"},
                 {32, "Heavy Artillery"},
                 {33, "Light Flak"},
                 {34, "Heavy Flak"},
                 {35, "DD Tank"},
                 {36, "MSW Tank"},
                 {37, "Engineer Tank"},
                 {38, "Airborne Squad"},
                 {39, "SP Inf-Gun"},
                 {40, "SMG Squad"},
                 {41, "Carrier-Inf Squad"},
                 {42, "Air Landing Section"},
                 {43, "Heavy AT Gun"},
                 {44, "Light AT Gun"},
                 {45, "Heavy Infantry Gun"},
                 {46, "Light Artillery"},
                 {47, "Airborne Tank"},
                 {48, "Recon Jeep"},
                 {49, "Motorcycle Squad"},
                 {50, "Ski Squad"},
                 {51, "Security Squad"},
                 {52, "Partisan Squad"},
                 {53, "Naval Rifle Squad"},
                 {54, "Labor Squad"},
                 {55, "HQ Troops"},
                 {56, "SP Rocket Launcher"},
                 {57, "Light Mortar"},
                 {58, "Heavy Mortar"},
                 {59, "SP AT Gun"},
                 {60, "Tank Destroyer"},
                 {61, "Hvy Tank Destroyer"},
                 {62, "Infantry Gun"},
                 {63, "Infantry Tank"},
                 {64, "Cavalry Tank"},
                 {65, "Hvy Cavalry Tank"},
                 {66, "Hvy Assault Gun"},
                 {67, "Lt Tank Destroyer"},
                 {68, "CS Cavalry Tank"},
                 {69, "CS Infantry Tank"},
                 {70, "Light Armored Car"},
                 {71, "Air Support"},
                 {72, "CDL Tank"},
                 {73, "Recon Halftrack"},
                 {74, "Flamethrower"},
                 {75, "Super Heavy Gun"},
                 {76, "Bicycle Squad"},
                 {77, "Flamethrower Squad"},
                 {96, "Vehicle Repair"},
                 {97, "Supply Dump"},
                 {98, "Fuel Dump"},
                 {99, "Support"},
                 {101, "Manpower"},
                 {102, "Heavy Industry"},
                 {103, "Oil"},
                 {104, "Fuel"},
                 {105, "Synthetic Fuel"},
                 {106, "Resource"},
                 {107, "Artillery"},
                 {108, "Vehicle"},
                 {109, "Railyard"},
                 {110, "Port"}});
    ExpectTable("aircraft classes", AircraftClassName, kAircraftClassNameCount,
                {{0, "Fighter"},
                 {1, "Fighter Bomber"},
                 {2, "Night Fighter"},
                 {3, "Tactical Bomber"},
                 {4, "Level Bomber"},
                 {5, "Recon"},
                 {6, "Jet Fighter"},
                 {7, "EW"},
                 {8, "Transport"},
                 {9, "Patrol"},
                 {10, "Float Plane"},
                 {11, "Float Fighter"},
                 {12, "Torpedo Bomber"}});
    // Code 26 is a gap inside the list and must read as empty, while 27 after it has a name.
    ExpectTable("device kinds", WeaponKindName, kWeaponKindNameCount,
                {{0, "aircraft cannon"},
                 {1, "man weapon"},
                 {2, "squad weapon"},
                 {3, "heavy squad weapon"},
                 {4, "AA weapon"},
                 {5, "light gun"},
                 {6, "medium gun"},
                 {7, "heavy gun"},
                 {8, "flame"},
                 {9, "AA Rocket"},
                 {10, "naval gun"},
                 {11, "air-to-air rocket"},
                 {12, "incendiary bomb"},
                 {13, "GP bomb/rocket"},
                 {14, "factory"},
                 {15, "drop tank"},
                 {16, "RADAR detector"},
                 {17, "RADAR jammer"},
                 {18, "air navigation"},
                 {19, "air RADAR"},
                 {20, "ground RADAR"},
                 {21, "ELINT"},
                 {22, "balloon"},
                 {23, "Flak"},
                 {24, "Torpedo"},
                 {25, "DP Gun"},
                 {27, "Mine"}});
    ExpectTable("special status", UnitSpecialName, kUnitSpecialNameCount,
                {{0, "none"},
                 {1, "Guards"},
                 {2, "Axis-Elite"},
                 {3, "SS-Elite"},
                 {4, "SS-Non-elite"},
                 {5, "Luftwaffe"},
                 {6, "LW-elite"}});
    // "Unused 1" and "Unused 2" are real text at codes 4 and 9, not blanks. Code 0 is "None" with
    // a capital, unlike the "none" of the formation tables, and the comparison sees the
    // difference.
    ExpectTable("air group sizes", GroupSizeName, kAirGroupSizeNameCount,
                {{0, "None"},
                 {1, "Gruppe"},
                 {2, "Staffel"},
                 {3, "Schwarm"},
                 {4, "Unused 1"},
                 {5, "Group"},
                 {6, "Squadron"},
                 {7, "Flight"},
                 {8, "Section"},
                 {9, "Unused 2"},
                 {10, "Air Army"},
                 {11, "Air Corp"},
                 {12, "Air Division"},
                 {13, "Air Regiment"},
                 {14, "Air Battalion"}});
    // Codes 8 to 10 hold four dashes, which is a name here and differs from an empty slot.
    ExpectTable("weapon facings", WeaponFacingName, kWeaponFacingNameCount,
                {{0, "Fwd"},
                 {1, "Side"},
                 {2, "Rear"},
                 {3, "Turret"},
                 {4, "BT"},
                 {5, "TR"},
                 {6, "BR"},
                 {7, "SM"},
                 {8, "----"},
                 {9, "----"},
                 {10, "----"},
                 {11, "Int"},
                 {12, "Ext"}});
}

// Codes come from records and files; one outside a table reads as no name.
TEST(TypeNames, CodesOutsideATableReadAsEmpty) {
    // Ties each lookup to its own count, so the upper limit is tried exactly where that table
    // ends.
    struct Case {
        const char* (*lookup)(int);
        int count;
    };
    const Case cases[] = {
        {ObClassName, kObClassNameCount},        {ObTypeName, kObTypeNameCount},
        {ElemTypeName, kElemTypeNameCount},      {AircraftClassName, kAircraftClassNameCount},
        {WeaponKindName, kWeaponKindNameCount},  {UnitSpecialName, kUnitSpecialNameCount},
        {GroupSizeName, kAirGroupSizeNameCount}, {WeaponFacingName, kWeaponFacingNameCount}};
    for (const Case& c : cases) {
        // -1 and count are the nearest codes outside on either side; -32768 and 32767 are the
        // limits of a signed 16-bit field. With a count of 5, the codes tried above the range are
        // 5, 6 and 32767.
        for (int code : {-1, -32768, c.count, c.count + 1, 32767}) {
            // Callers can use the result as a string without a null check. A null here ends the
            // test at once.
            ASSERT_NE(c.lookup(code), nullptr);
            EXPECT_STREQ(c.lookup(code), "") << "code " << code;
        }
    }
}

TEST(TypeNames, FindElemTypeCodeTakesTheLowestCode) {
    EXPECT_EQ(FindElemTypeCode("Artillery"), 9); // 107 reads the same
    EXPECT_EQ(FindElemTypeCode("Port"), 110);
    EXPECT_EQ(FindElemTypeCode("Rifle Squad"), 1);
    EXPECT_EQ(FindElemTypeCode("rifle squad"), -1); // names are case-sensitive
    EXPECT_EQ(FindElemTypeCode("Rifle"), -1);       // whole names only
    // Blank slots such as code 0 hold this same empty text, so a plain comparison would match one
    // of them; the search must give -1 instead.
    EXPECT_EQ(FindElemTypeCode(""), -1);            // the empty codes are not found
    // A null name is accepted and gives the same -1 as a name that is not found.
    EXPECT_EQ(FindElemTypeCode(nullptr), -1);
}
