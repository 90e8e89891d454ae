/*
 * Adds a rocket, a mine and several aircraft and ground element types to a fixture world, then
 * links some of them as upgrades and factory successors. Weapon lists and links hold ids, so
 * devices are added or looked up before the types that carry them, and links are written into the
 * global tables once both ends have an id. The machine guns, drop tank, rifle and older assault
 * gun are found by name, so the tables must already hold them when this runs.
 */
#include "tools/sample/sample_equipment.h"

#include <cstring>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

constexpr int kKindAirToAirRocket = 11, kKindMine = 27;
constexpr int kFaceForward = 0;
constexpr int kTypeAssaultGun = 18, kTypeEngineer = 20, kTypeRifle = 1;

// Scans upward from id 1 and returns the lowest match, leaving 0 free to mean that nothing was
// found. The nation is part of the match, so another nation's element of the same name is passed
// over.
int FindElem(const char* name, int nation) {
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (gGroundElems[id].nat == nation && std::strcmp(gGroundElems[id].name, name) == 0) return id;
    return 0;
}

// Matches the whole name, case included; renaming a device in the generic tables makes its lookup
// here answer 0.
int FindDeviceNamed(const char* name) {
    for (int id = 1; id < kMaxDevices; ++id)
        if (std::strcmp(gDevices[id].name, name) == 0) return id;
    return 0;
}

// Writes the facing only of slots that hold at least one weapon; empty slots keep the value they
// had.
void FaceForward(Aircraft_s& a) {
    for (int i = 0; i < kEquipWeaponSlots; ++i)
        if (a.wpnNum[i] > 0) a.wpnFace[i] = int16_t(kFaceForward);
}

// The fighters made here share one airframe and differ only in name, nation, first year and
// weapons. The last year is 1945 unless the caller changes it in the table afterwards.
FixtureAircraft_s Fighter(const char* name, int nation, int year, std::vector<FixtureWeapon_s> weapons) {
    return {.name = name,
            .cls = kAircraftFighter,
            .nat = nation,
            .weapons = std::move(weapons),
            .maxSpeed = 470,
            .cruSpeed = 340,
            .climb = 800,
            .maxAlt = 9500,
            .endurance = 90,
            .range = 500,
            .mvr = 40,
            .durab = 11,
            .year = year,
            .lastYear = 1945};
}

} // namespace

void ShapeSampleEquipmentTypes(FixtureWorld_c& w) {
    const int rocket = w.AddDevice({.name = kSampleAirRocket,
                                    .kind = kKindAirToAirRocket,
                                    .range = 800,
                                    .pen = 10,
                                    .acc = 15,
                                    .effect = 20,
                                    .blast = 6,
                                    .warhead = 10,
                                    .loadCost = 7});
    const int mine =
        w.AddDevice({.name = kSampleMine, .kind = kKindMine, .range = 0, .antiSoft = 4, .antiArmor = 8});
    const int mg = FindDeviceNamed("12.7mm Aircraft MG");
    const int tank = FindDeviceNamed("300l Drop Tank");

    // The rocket fighter's upgrade and its factories' successor are two
    // different types, so both links of the compare screen lead somewhere.
    const int upgrade = w.AddAircraft(Fighter(kSampleRocketFighterUpgrade, kNationSoviet, 1943, {{mg, 2}}));
    const int factory = w.AddAircraft(Fighter(kSampleRocketFighterFactory, kNationSoviet, 1942, {{mg, 3}}));
    const int fighter =
        w.AddAircraft(Fighter(kSampleRocketFighter, kNationSoviet, 1941, {{mg, 2}, {rocket, 6}, {tank, 1}}));
    for (int id : {upgrade, factory, fighter})
        if (id > 0) FaceForward(gAircraft[id]);
    // The links need all three ids. If one type could not be added, the rocket fighter stays
    // unlinked and keeps the last year 1945 that Fighter gave it.
    if (fighter > 0 && upgrade > 0 && factory > 0) {
        gAircraft[fighter].upgrade = int16_t(upgrade);
        // Stored as the id plus one, unlike the upgrade field, which holds the plain id: a
        // successor with id 40 is written as 41.
        gAircraft[fighter].factoryUpgrade = int16_t(factory + 1);
        gAircraft[fighter].lastYear = 1942;
        gAircraft[fighter].lastMonth = 6;
    }

    // The German assault gun: upgrade to its later model, factories to the
    // assault gun already in service.
    const int gun = FindDeviceNamed("75mm Short Gun");
    const auto assaultGun = [&](const char* name, int cost, int year, int last, int lastMonth) {
        return w.AddElemType({.name = name,
                              .type = kTypeAssaultGun,
                              .nat = kNationGermany,
                              .men = 4,
                              .weapons = {{gun, 1}},
                              .speed = 20,
                              .armor = 50,
                              .sideArmor = 30,
                              .topArmor = 10,
                              .size = 6,
                              .fuelUse = 6,
                              .buildCost = cost,
                              .year = year,
                              .last = last,
                              .lastMonth = lastMonth});
    };
    const int later = assaultGun(kSampleAssaultGunUpgrade, 40, 1942, 1945, 12);
    const int early = assaultGun(kSampleAssaultGun, 36, 1940, 1942, 3);
    // The two types just added bear other names, so this finds only the German assault gun that
    // was in the table before.
    const int inService = FindElem("Assault Gun", kNationGermany);
    if (early > 0 && later > 0 && inService > 0) {
        gGroundElems[early].upgrade = int16_t(later);
        gGroundElems[early].factoryUpgrade = int16_t(inService + 1);
    }

    // Neutral types: a Bulgarian pioneer squad with mines and a Bulgarian
    // fighter; a volunteer squad and a prototype of no nation (the squad
    // counts as neutral, an aircraft of no nation is never listed).
    const int rifle = FindDeviceNamed("Rifle");
    w.AddElemType({.name = "Pioneer Squad",
                   .type = kTypeEngineer,
                   .nat = kNationBulgaria,
                   .men = 10,
                   .weapons = {{rifle, 8}, {mine, 4}}});
    w.AddElemType({.name = "Volunteer Squad",
                   .type = kTypeRifle,
                   .nat = kNationNone,
                   .men = 9,
                   .weapons = {{rifle, 9}}});
    const int bulgarian = w.AddAircraft(
        Fighter("Avia B-534", kNationBulgaria, 1937, {{FindDeviceNamed("7.9mm Aircraft MG"), 4}}));
    if (bulgarian > 0) FaceForward(gAircraft[bulgarian]);
    w.AddAircraft(Fighter("Prototype X-1", kNationNone, 1941, {{mg, 1}}));
}
