/*
 * Lays out the records for formation types, ground elements, devices and aircraft byte by byte, as
 * they stand in files. The records refer to each other by id: a formation slot names a ground
 * element, and a weapon slot of an element or aircraft names a device, so going from a formation
 * to its weapons takes two lookups. Packing removes compiler padding, and the assertions after
 * each struct pin its size and field offsets, so a change that would shift file data stops the
 * build. A new field has to take its bytes from a reserved run, which shrinks by as much.
 */
#pragma once
#include <cstddef>
#include <cstdint>

// Formation and equipment type records. They are written raw into scenarios,
// saved games and the generic data files, so their layout is a file format:
// fixed offsets, little-endian, reserved bytes kept. Record 0 of every type
// table stays zero (loops may start at 0). Field names are the CSV column keys.

inline constexpr int kObTypeSlots = 32;      // table-of-organisation slots of a formation type
// Shared by two record types: raising it to 11 would add 12 bytes to the six weapon arrays of
// GroundElem_s and 6 to the three of Aircraft_s, and break both file layouts.
inline constexpr int kEquipWeaponSlots = 10; // device slots of a ground element or aircraft type

#pragma pack(push, 1)

// A formation type (table of organisation), ids 1 to 1023.
struct ObType_s {
    // Parallel to sqdNum: index i in both arrays describes the same slot, so the two must be moved
    // or cleared together. The ids are ground element ids and are read from files, so they go
    // through GroundElemAt.
    int16_t sqd[kObTypeSlots];    // ground element type per slot; 0 = none
    int16_t sqdNum[kObTypeSlots]; // elements per slot at full strength
    // The availability dates are split: the years stand here, while their months are single bytes
    // at 218 and 219, after the two names.
    int16_t firstYear;
    int16_t lastYear;
    int16_t type; // formation type code, gObTypeNames
    int16_t nat;
    int16_t icon;
    char name[40];   // name prefix
    char suffix[40]; // shown as the type's name
    uint8_t firstMonth;
    uint8_t lastMonth;
    // An id in the same table as this record, so upgrades form a chain from record to record.
    // Nothing in the layout prevents a loop in it.
    int16_t upgrade; // formation type it upgrades to; 0 none
    uint8_t obClass; // gObClassNames
    // Keeps cpLimit on the even offset 224; packing would otherwise place it at 223.
    uint8_t reserved_223[1];
    int16_t cpLimit;
    uint8_t obMotorization;
    // Fills the record to its file size: 227 + 97 = 324. A two-byte field added at 227 would leave
    // 95 bytes here and start the rest at 229.
    uint8_t reserved_227[97];
};
// The size is also the distance between records in a raw table, so one byte more would misplace
// every record after the first.
static_assert(sizeof(ObType_s) == 324);
static_assert(offsetof(ObType_s, sqd) == 0);
// 32 slots of 2 bytes each put the second array at 64 and the first field after both at 128.
static_assert(offsetof(ObType_s, sqdNum) == 64);
static_assert(offsetof(ObType_s, firstYear) == 128);
static_assert(offsetof(ObType_s, lastYear) == 130);
static_assert(offsetof(ObType_s, type) == 132);
static_assert(offsetof(ObType_s, nat) == 134);
static_assert(offsetof(ObType_s, icon) == 136);
static_assert(offsetof(ObType_s, name) == 138);
static_assert(offsetof(ObType_s, suffix) == 178);
static_assert(offsetof(ObType_s, firstMonth) == 218);
static_assert(offsetof(ObType_s, lastMonth) == 219);
static_assert(offsetof(ObType_s, upgrade) == 220);
static_assert(offsetof(ObType_s, obClass) == 222);
static_assert(offsetof(ObType_s, reserved_223) == 223);
static_assert(offsetof(ObType_s, cpLimit) == 224);
static_assert(offsetof(ObType_s, obMotorization) == 226);
static_assert(offsetof(ObType_s, reserved_227) == 227);

// A ground element type (squad, gun, vehicle or support element), ids 1 to 4095.
struct GroundElem_s {
    char name[40];
    // Repeats the record's index in its table, so a record copied to another slot needs this
    // changed as well.
    int16_t id;   // the record's own number
    int16_t type; // element type code, gElemTypeNames
    int16_t sym;
    int16_t nat;
    int16_t maxLoad;
    int16_t loadCost;
    // The first date is this year with the month byte at 192; the last one is `last` with
    // lastMonth at 210, which is two bytes wide.
    int16_t year; // first year available
    int16_t last; // last year available
    // Unsigned, unlike most of its neighbours: a stored 40,000 stays 40,000, where an int16_t
    // would read it as -25,536.
    uint16_t range;
    int16_t speed;
    int16_t dur;
    int16_t size;
    int16_t relib;
    // Six parallel arrays start here, and index i in each belongs to the same weapon. Moving a
    // weapon to another slot means moving all six entries.
    int16_t wpn[kEquipWeaponSlots]; // device ids; 0 = empty slot
    int16_t wpnNum[kEquipWeaponSlots];
    int16_t wpnAmmo[kEquipWeaponSlots];
    int16_t wpnRof[kEquipWeaponSlots];
    int16_t wpnAcc[kEquipWeaponSlots];
    // Facing code, an index into gWeaponFacingNames.
    int16_t wpnFace[kEquipWeaponSlots];
    uint16_t armor;
    uint16_t sideArmor;
    uint16_t topArmor;
    uint8_t month; // first month available
    uint8_t buildLimit;
    int16_t men;
    int16_t upgrade;
    int16_t fuelUse;
    int16_t supplyUse; // ammunition use
    int16_t buildCost;
    int16_t pool;
    int16_t maxImport;
    int16_t importFrom;
    int16_t lastMonth;
    int16_t photo;
    uint8_t expRate;
    // Holds the place between expRate at 214 and importCost at 216, so that the two-byte fields
    // stay on even offsets.
    uint8_t reserved_215[1];
    int16_t importCost;
    int16_t minImport;
    uint8_t importPct;
    uint8_t reserved_221[1];
    int16_t factoryUpgrade;
    uint8_t scrapType;
    uint8_t disallowBuild; // 0 none, 1 no automatic build, 2 lend-lease
    uint8_t updateTOE;
    uint8_t reserved_227[1];
    int16_t initialBuild;
    int16_t turnBuildLimit;
    uint8_t turnBuildPct;
    uint8_t startLimit;
    // 234 + 82 = 316, the full record. These bytes go to and from files with the rest, so code
    // that builds a record field by field has to carry them over.
    uint8_t reserved_234[82];
};
static_assert(sizeof(GroundElem_s) == 316);
static_assert(offsetof(GroundElem_s, name) == 0);
static_assert(offsetof(GroundElem_s, id) == 40);
static_assert(offsetof(GroundElem_s, type) == 42);
static_assert(offsetof(GroundElem_s, sym) == 44);
static_assert(offsetof(GroundElem_s, nat) == 46);
static_assert(offsetof(GroundElem_s, maxLoad) == 48);
static_assert(offsetof(GroundElem_s, loadCost) == 50);
static_assert(offsetof(GroundElem_s, year) == 52);
static_assert(offsetof(GroundElem_s, last) == 54);
static_assert(offsetof(GroundElem_s, range) == 56);
static_assert(offsetof(GroundElem_s, speed) == 58);
static_assert(offsetof(GroundElem_s, dur) == 60);
static_assert(offsetof(GroundElem_s, size) == 62);
static_assert(offsetof(GroundElem_s, relib) == 64);
// The six arrays take 20 bytes each, so they start at 66, 86, 106, 126, 146 and 166 and end at
// 186, where armor begins.
static_assert(offsetof(GroundElem_s, wpn) == 66);
static_assert(offsetof(GroundElem_s, wpnNum) == 86);
static_assert(offsetof(GroundElem_s, wpnAmmo) == 106);
static_assert(offsetof(GroundElem_s, wpnRof) == 126);
static_assert(offsetof(GroundElem_s, wpnAcc) == 146);
static_assert(offsetof(GroundElem_s, wpnFace) == 166);
static_assert(offsetof(GroundElem_s, armor) == 186);
static_assert(offsetof(GroundElem_s, sideArmor) == 188);
static_assert(offsetof(GroundElem_s, topArmor) == 190);
static_assert(offsetof(GroundElem_s, month) == 192);
static_assert(offsetof(GroundElem_s, buildLimit) == 193);
static_assert(offsetof(GroundElem_s, men) == 194);
static_assert(offsetof(GroundElem_s, upgrade) == 196);
static_assert(offsetof(GroundElem_s, fuelUse) == 198);
static_assert(offsetof(GroundElem_s, supplyUse) == 200);
static_assert(offsetof(GroundElem_s, buildCost) == 202);
static_assert(offsetof(GroundElem_s, pool) == 204);
static_assert(offsetof(GroundElem_s, maxImport) == 206);
static_assert(offsetof(GroundElem_s, importFrom) == 208);
static_assert(offsetof(GroundElem_s, lastMonth) == 210);
static_assert(offsetof(GroundElem_s, photo) == 212);
static_assert(offsetof(GroundElem_s, expRate) == 214);
static_assert(offsetof(GroundElem_s, reserved_215) == 215);
static_assert(offsetof(GroundElem_s, importCost) == 216);
static_assert(offsetof(GroundElem_s, minImport) == 218);
static_assert(offsetof(GroundElem_s, importPct) == 220);
static_assert(offsetof(GroundElem_s, reserved_221) == 221);
static_assert(offsetof(GroundElem_s, factoryUpgrade) == 222);
static_assert(offsetof(GroundElem_s, scrapType) == 224);
static_assert(offsetof(GroundElem_s, disallowBuild) == 225);
static_assert(offsetof(GroundElem_s, updateTOE) == 226);
static_assert(offsetof(GroundElem_s, reserved_227) == 227);
static_assert(offsetof(GroundElem_s, initialBuild) == 228);
static_assert(offsetof(GroundElem_s, turnBuildLimit) == 230);
static_assert(offsetof(GroundElem_s, turnBuildPct) == 232);
static_assert(offsetof(GroundElem_s, startLimit) == 233);
static_assert(offsetof(GroundElem_s, reserved_234) == 234);

// A weapon or other device, ids 1 to 2047.
struct Device_s {
    char name[40];
    int16_t type; // device kind, gWeaponKindNames
    int16_t sym;
    int16_t loadCost;
    int16_t range; // older range value, kept for the CSV; the rules use rg
    int16_t effect;
    int16_t pen;
    int16_t acc;
    // Brings the four-byte ceiling to offset 56, a multiple of four, although packing alone would
    // allow 54.
    uint8_t reserved_54[2];
    int32_t ceiling;
    int16_t antiArmor;
    int16_t antiSoft;
    int16_t warhead;
    int16_t antiAir;
    // The range that counts, and unsigned, while the older `range` above is signed; a value above
    // 32,767 fits only here.
    uint16_t rg; // range
    int16_t rof;
    int16_t heat;
    int16_t hvap;
    int16_t blast;
    // 78 + 202 = 280: most of a device record is reserved space.
    uint8_t reserved_78[202];
};
static_assert(sizeof(Device_s) == 280);
static_assert(offsetof(Device_s, name) == 0);
static_assert(offsetof(Device_s, type) == 40);
static_assert(offsetof(Device_s, sym) == 42);
static_assert(offsetof(Device_s, loadCost) == 44);
static_assert(offsetof(Device_s, range) == 46);
static_assert(offsetof(Device_s, effect) == 48);
static_assert(offsetof(Device_s, pen) == 50);
static_assert(offsetof(Device_s, acc) == 52);
static_assert(offsetof(Device_s, reserved_54) == 54);
static_assert(offsetof(Device_s, ceiling) == 56);
static_assert(offsetof(Device_s, antiArmor) == 60);
static_assert(offsetof(Device_s, antiSoft) == 62);
static_assert(offsetof(Device_s, warhead) == 64);
static_assert(offsetof(Device_s, antiAir) == 66);
static_assert(offsetof(Device_s, rg) == 68);
static_assert(offsetof(Device_s, rof) == 70);
static_assert(offsetof(Device_s, heat) == 72);
static_assert(offsetof(Device_s, hvap) == 74);
static_assert(offsetof(Device_s, blast) == 76);
static_assert(offsetof(Device_s, reserved_78) == 78);

// An aircraft type, ids 1 to 1023.
struct Aircraft_s {
    char name[40];
    // Four bytes wide, so an altitude above 32,767 fits.
    int32_t maxAlt;
    int16_t nat;
    int16_t sym;
    int16_t maxSpeed;
    int16_t cruSpeed;
    int16_t climb;
    int16_t maxLoad;
    int16_t endurance;
    int16_t range;
    // Goes with the month byte at 125; the last date is lastYear and lastMonth at 146 and 148. The
    // ground element record calls its last year `last` instead.
    int16_t year;                       // first year available
    // Three parallel arrays, not six as in GroundElem_s: an aircraft slot holds no ammunition,
    // rate of fire or accuracy of its own.
    int16_t wpn[kEquipWeaponSlots];     // device ids; 0 = empty slot
    int16_t wpnNum[kEquipWeaponSlots];  // below 250
    // The range matches the 13 rows of gWeaponFacingNames.
    int16_t wpnFace[kEquipWeaponSlots]; // 0 to 12
    uint8_t mvr;
    uint8_t armor;
    uint8_t durab;
    uint8_t month; // first month available
    // One byte here, while the type codes of the other three records take two, so code that copies
    // raw fields cannot treat them alike.
    uint8_t type;  // aircraft class, gAircraftClassNames
    uint8_t blank; // carried through the CSV only
    int16_t upgrade;
    int16_t crew;
    int16_t sortieAmmo;
    int16_t sortieFuel;
    int16_t buildCost;
    int16_t pool;
    uint8_t buildLimit;
    uint8_t reserved_141[1];
    int16_t maxImport;
    int16_t importFrom;
    int16_t lastYear;
    int16_t lastMonth;
    int16_t relib;
    int16_t photo;
    uint8_t expRate;
    uint8_t reserved_155[1];
    int16_t importCost;
    int16_t minImport;
    uint8_t importPct;
    // Stands before factoryUpgrade here but after scrapType in GroundElem_s; the shared field
    // names do not mean shared offsets.
    uint8_t disallowBuild;
    int16_t factoryUpgrade;
    uint8_t scrapType;
    uint8_t reserved_165[1];
    int16_t changeFrom;
    int16_t changeTo;
    uint8_t startLimit;
    // 171 + 81 = 252, the full record.
    uint8_t reserved_171[81];
};
static_assert(sizeof(Aircraft_s) == 252);
static_assert(offsetof(Aircraft_s, name) == 0);
static_assert(offsetof(Aircraft_s, maxAlt) == 40);
static_assert(offsetof(Aircraft_s, nat) == 44);
static_assert(offsetof(Aircraft_s, sym) == 46);
static_assert(offsetof(Aircraft_s, maxSpeed) == 48);
static_assert(offsetof(Aircraft_s, cruSpeed) == 50);
static_assert(offsetof(Aircraft_s, climb) == 52);
static_assert(offsetof(Aircraft_s, maxLoad) == 54);
static_assert(offsetof(Aircraft_s, endurance) == 56);
static_assert(offsetof(Aircraft_s, range) == 58);
static_assert(offsetof(Aircraft_s, year) == 60);
static_assert(offsetof(Aircraft_s, wpn) == 62);
// Three arrays of 20 bytes run from 62 to 122, where the single-byte fields begin.
static_assert(offsetof(Aircraft_s, wpnNum) == 82);
static_assert(offsetof(Aircraft_s, wpnFace) == 102);
static_assert(offsetof(Aircraft_s, mvr) == 122);
static_assert(offsetof(Aircraft_s, armor) == 123);
static_assert(offsetof(Aircraft_s, durab) == 124);
static_assert(offsetof(Aircraft_s, month) == 125);
static_assert(offsetof(Aircraft_s, type) == 126);
static_assert(offsetof(Aircraft_s, blank) == 127);
static_assert(offsetof(Aircraft_s, upgrade) == 128);
static_assert(offsetof(Aircraft_s, crew) == 130);
static_assert(offsetof(Aircraft_s, sortieAmmo) == 132);
static_assert(offsetof(Aircraft_s, sortieFuel) == 134);
static_assert(offsetof(Aircraft_s, buildCost) == 136);
static_assert(offsetof(Aircraft_s, pool) == 138);
static_assert(offsetof(Aircraft_s, buildLimit) == 140);
static_assert(offsetof(Aircraft_s, reserved_141) == 141);
static_assert(offsetof(Aircraft_s, maxImport) == 142);
static_assert(offsetof(Aircraft_s, importFrom) == 144);
static_assert(offsetof(Aircraft_s, lastYear) == 146);
static_assert(offsetof(Aircraft_s, lastMonth) == 148);
static_assert(offsetof(Aircraft_s, relib) == 150);
static_assert(offsetof(Aircraft_s, photo) == 152);
static_assert(offsetof(Aircraft_s, expRate) == 154);
static_assert(offsetof(Aircraft_s, reserved_155) == 155);
static_assert(offsetof(Aircraft_s, importCost) == 156);
static_assert(offsetof(Aircraft_s, minImport) == 158);
static_assert(offsetof(Aircraft_s, importPct) == 160);
static_assert(offsetof(Aircraft_s, disallowBuild) == 161);
static_assert(offsetof(Aircraft_s, factoryUpgrade) == 162);
static_assert(offsetof(Aircraft_s, scrapType) == 164);
static_assert(offsetof(Aircraft_s, reserved_165) == 165);
static_assert(offsetof(Aircraft_s, changeFrom) == 166);
static_assert(offsetof(Aircraft_s, changeTo) == 168);
static_assert(offsetof(Aircraft_s, startLimit) == 170);
static_assert(offsetof(Aircraft_s, reserved_171) == 171);

#pragma pack(pop)
