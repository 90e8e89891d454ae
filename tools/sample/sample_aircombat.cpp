#include "tools/sample/sample_aircombat.h"

#include <algorithm>
#include <cstring>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kFaceForward = 0;
constexpr int kFaceTurret = 3;
constexpr int kFaceRear = 4;
constexpr int kFaceUpward = 7;

struct Bomb_s {
    int id;
    const char* name;
    int kind, antiSoft, antiArmor, pen, blast, warhead;
};

// The bombs the loadout rules name by id, lightest first.
constexpr Bomb_s kBombs[] = {
    {156, "10kg Bomb", kDeviceKindGpBomb, 6, 2, 4, 1, 5},
    {157, "50kg Bomb", kDeviceKindGpBomb, 20, 6, 10, 4, 25},
    {158, "100kg Bomb", kDeviceKindGpBomb, 32, 10, 16, 6, 50},
    {159, "250kg Bomb", kDeviceKindGpBomb, 60, 20, 30, 12, 120},
    {160, "500kg Bomb", kDeviceKindGpBomb, 90, 30, 40, 20, 250},
    {161, "1000kg Bomb", kDeviceKindGpBomb, 140, 40, 50, 35, 500},
    {162, "FAB-100", kDeviceKindGpBomb, 32, 10, 16, 6, 50},
    {163, "FAB-250", kDeviceKindGpBomb, 60, 20, 30, 12, 120},
    {164, "FAB-500", kDeviceKindGpBomb, 90, 30, 40, 20, 250},
    {165, "Incendiary Cluster", kDeviceKindIncendiaryBomb, 40, 0, 0, 16, 60},
};

int FindDevice(const char* name) {
    for (int d = 1; d < kMaxDevices; ++d)
        if (std::strcmp(gDevices[d].name, name) == 0) return d;
    return 0;
}

void PutBomb(const Bomb_s& b) {
    Device_s& d = gDevices[b.id];
    d = Device_s{};
    std::strncpy(d.name, b.name, sizeof d.name - 1);
    d.type = int16_t(b.kind);
    d.range = 100;
    d.rg = 100;
    d.acc = int16_t(b.warhead <= 50 ? 20 : 15);
    d.antiSoft = int16_t(b.antiSoft);
    d.antiArmor = int16_t(b.antiArmor);
    d.pen = int16_t(b.pen);
    d.blast = int16_t(b.blast);
    d.warhead = int16_t(b.warhead);
    d.effect = int16_t(b.warhead / 5);
}

void SetSlot(Aircraft_s& a, int slot, int device, int num, int face) {
    a.wpn[slot] = int16_t(device);
    a.wpnNum[slot] = int16_t(num);
    a.wpnFace[slot] = int16_t(face);
}

// The first free weapon slot of the type, or -1.
int FreeSlot(const Aircraft_s& a) {
    for (int i = 0; i < kEquipWeaponSlots; ++i)
        if (a.wpn[i] <= 0) return i;
    return -1;
}

// Bombs by nation and class: the Axis types carry the German series, the
// Soviet types the FAB series; level bombers the heavier of each.
int BombFor(const Aircraft_s& a, bool heavy) {
    if (a.nat == kNationSoviet) return heavy ? 164 : 162;
    return heavy ? 160 : 157;
}

// Performance figures the combat reads, by class: sorties' ammunition and
// fuel, crew, durability and armour stay as made where already set.
void FillCombatFigures(Aircraft_s& a) {
    if (a.sortieAmmo <= 0) a.sortieAmmo = 10;
    if (a.sortieFuel <= 0) a.sortieFuel = 10;
    if (a.endurance <= 0) a.endurance = 120;
    if (a.climb <= 0) a.climb = 400;
    if (a.relib <= 0) a.relib = 8;
    switch (a.type) {
    case kAircraftLevelBomber:
        a.sortieAmmo = 40;
        a.sortieFuel = 60;
        a.endurance = 300;
        a.armor = std::max<uint8_t>(a.armor, 2);
        break;
    case kAircraftTacticalBomber:
        a.sortieAmmo = 30;
        a.sortieFuel = 30;
        a.endurance = 180;
        break;
    case kAircraftTransport:
        a.sortieAmmo = 2;
        a.sortieFuel = 50;
        a.endurance = 300;
        break;
    default:
        break;
    }
}

} // namespace

void ShapeSampleAirCombatTypes(FixtureWorld_c& w) {
    for (const Bomb_s& b : kBombs)
        PutBomb(b);
    // Half an hour more in the air: a fighter keeps about its designed reach.
    const int dropTank =
        w.AddDevice({.name = "300l Drop Tank", .kind = kDeviceKindDropTank, .range = 0, .effect = 30});
    const int rocket = w.AddDevice({.name = "21cm Air Rocket",
                                    .kind = kDeviceKindAaRocket,
                                    .range = 1200,
                                    .pen = 40,
                                    .acc = 20,
                                    .effect = 30,
                                    .blast = 10,
                                    .warhead = 40});
    const int radar =
        w.AddDevice({.name = "Lichtenstein Radar", .kind = kDeviceKindAirRadar, .range = 4000, .acc = 0});
    // Aircraft guns hit planes and strafe by their effect: a half of the
    // anti-aircraft value, at least 1.
    for (int d = 1; d < kMaxDevices; ++d)
        if (gDevices[d].name[0] != 0 && gDevices[d].type == kDeviceKindCannon && gDevices[d].effect <= 0)
            gDevices[d].effect = int16_t(std::max(1, gDevices[d].antiAir / 2));
    // Flak ceilings in feet, as the flights fly: light guns below 7000, the
    // heavy gun up to the bombers' heights (and not at tree-top level).
    if (const int light = FindDevice("20mm Flak")) gDevices[light].ceiling = 6500;
    if (const int heavy = FindDevice("88mm Flak")) gDevices[heavy].ceiling = 26000;
    const int germanMg = FindDevice("7.9mm Aircraft MG");
    const int sovietMg = FindDevice("12.7mm Aircraft MG");
    const int cannon = FindDevice("20mm Aircraft Cannon");
    const int oldBomb50 = FindDevice("50kg Bomb");
    const int oldBomb250 = FindDevice("250kg Bomb");

    int germanNightFighterBase = 0;
    for (int t = 1; t < kMaxAircraft; ++t) {
        Aircraft_s& a = gAircraft[t];
        if (a.name[0] == 0) continue;
        FillCombatFigures(a);
        // The generic bombs move to the ids the loadout rules name.
        for (int i = 0; i < kEquipWeaponSlots; ++i) {
            if (a.wpn[i] > 0 && a.wpn[i] == oldBomb50) a.wpn[i] = int16_t(BombFor(a, false));
            if (a.wpn[i] > 0 && a.wpn[i] == oldBomb250)
                a.wpn[i] = int16_t(BombFor(a, a.type == kAircraftLevelBomber));
        }
        const int mg = a.nat == kNationSoviet ? sovietMg : germanMg;
        switch (a.type) {
        case kAircraftFighter: {
            const int s = FreeSlot(a);
            if (s >= 0) SetSlot(a, s, dropTank, 1, kFaceForward);
            if (a.nat == kNationGermany) {
                const int r = FreeSlot(a);
                if (r >= 0) SetSlot(a, r, rocket, 2, kFaceForward);
            }
            if (a.nat == kNationGermany && !germanNightFighterBase) germanNightFighterBase = t;
            break;
        }
        case kAircraftLevelBomber: {
            // Gunners: the first gun slot fires rearward, one more from a turret.
            for (int i = 0; i < kEquipWeaponSlots; ++i)
                if (a.wpn[i] == mg) {
                    a.wpnFace[i] = int16_t(kFaceRear);
                    break;
                }
            const int s = FreeSlot(a);
            if (s >= 0) SetSlot(a, s, mg, 1, kFaceTurret);
            const int inc = FreeSlot(a);
            if (inc >= 0 && a.nat == kNationGermany) SetSlot(a, inc, 165, 4, kFaceForward);
            break;
        }
        case kAircraftTacticalBomber:
        case kAircraftRecon:
        case kAircraftTransport:
            for (int i = 0; i < kEquipWeaponSlots; ++i)
                if (a.wpn[i] == mg) {
                    a.wpnFace[i] = int16_t(kFaceRear);
                    break;
                }
            break;
        default:
            break;
        }
    }
    // A night fighter with an air radar and upward-firing cannon, built on
    // the German day fighter's figures.
    if (germanNightFighterBase) {
        const Aircraft_s& day = gAircraft[germanNightFighterBase];
        const int nf = w.AddAircraft({.name = "Bf 110 Night Fighter",
                                      .cls = kAircraftNightFighter,
                                      .nat = kNationGermany,
                                      .weapons = {{germanMg, 4}, {cannon, 2}, {cannon, 2}, {radar, 1}},
                                      .maxSpeed = 520,
                                      .cruSpeed = 380,
                                      .climb = 600,
                                      .maxAlt = 9500,
                                      .endurance = 240,
                                      .range = day.range,
                                      .crew = 3,
                                      .mvr = 24,
                                      .armor = 2,
                                      .durab = 26,
                                      .sortieAmmo = 20,
                                      .sortieFuel = 30,
                                      .year = 1941,
                                      .month = 1});
        if (nf) {
            Aircraft_s& a = gAircraft[nf];
            a.wpnFace[1] = int16_t(kFaceForward);
            a.wpnFace[2] = int16_t(kFaceUpward);
        }
    }
}

void FaceSampleBombSlots() {
    for (int t = 1; t < kMaxAircraft; ++t) {
        Aircraft_s& a = gAircraft[t];
        if (a.name[0] == 0) continue;
        // A level bomber carries its bombs in its bay; the others hang them
        // under wings or fuselage.
        const int face = a.type == kAircraftLevelBomber || a.type == kAircraftTorpedoBomber
                             ? kWeaponFaceInternal
                             : kWeaponFaceExternal;
        for (int i = 0; i < kEquipWeaponSlots; ++i) {
            const int d = a.wpn[i];
            if (d <= 0 || d >= kMaxDevices) continue;
            const int kind = gDevices[d].type;
            if (kind == kDeviceKindGpBomb || kind == kDeviceKindIncendiaryBomb) a.wpnFace[i] = int16_t(face);
        }
    }
}
