#include "tools/sample/sample_production.h"

#include <cstdio>

#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "tools/sample/sample_equipment.h"
#include "tools/sample/sample_pools.h"

namespace {

// The sample's own locations these plants stand in (sample_data.cpp).
constexpr int kBrest = 49, kGrodno = 2, kUngvar = 61;

void Plant(FixtureWorld_c& w, int location, int kind, int size, int damage = 0) {
    if (kind == 0 || !IsCityId(location) || location >= gCities.count || gCities.city[location].x <= 0)
        return;
    const int slot = w.AddFactory(location, kind, size);
    if (slot >= 0) gCities.city[location].damage[slot] = uint8_t(damage);
}

} // namespace

void ShapeSampleProductionTypes(FixtureWorld_c& w, const SampleCatalog_s& cat) {
    const int fighter = cat.nation[kNationGermany].fighter;
    if (!IsAircraftId(fighter) || fighter <= 0) return;
    const int next = w.AddAircraft({.name = kSampleFighterSuccessor, .nat = kNationGermany});
    if (next <= 0) return;
    // The same aeroplane a little better, under its own name and dates.
    Aircraft_s& a = gAircraft[next];
    a = gAircraft[fighter];
    std::snprintf(a.name, sizeof a.name, "%s", kSampleFighterSuccessor);
    a.maxSpeed = int16_t(a.maxSpeed + 25);
    a.year = kSampleSuccessorYear;
    a.month = kSampleSuccessorMonth;
    a.upgrade = a.factoryUpgrade = 0;
    a.startLimit = kSampleSuccessorStartLimit;
    a.buildLimit = kSampleSuccessorLimit;
    gAircraft[fighter].upgrade = int16_t(next);
}

void ShapeSampleProductionSites(FixtureWorld_c& w, const SampleCatalog_s& cat) {
    const SampleNation_s& de = cat.nation[kNationGermany];
    const SampleNation_s& hu = cat.nation[kNationHungary];
    // The German fighter is built in Lublin too; here one plant stays at
    // work and one does not.
    Plant(w, kBrest, -de.fighter, 2, kSampleDamageBelowHalf);
    Plant(w, kGrodno, -de.fighter, 1, kSampleDamageHalf);
    // A plant set up for a type of next year: size 0 until it starts.
    const int later = FindSampleElem(kNationGermany, kSampleAssaultGunUpgrade);
    Plant(w, kGrodno, later, 0);
    // The Hungarian plants of Ungvar: a gun and a fighter.
    Plant(w, kUngvar, FindSampleElem(kNationHungary, kSampleImportedGun), 1);
    Plant(w, kUngvar, -hu.fighter, 1);
    // Pools: Soviet light tanks taken in the border battles, the first of
    // the later assault guns, and the Hiwis waiting to be sent.
    if (const int tank = FindSampleElem(kNationSoviet, "Light Tank"))
        ElemPoolAt(gElemPool, kNationGermany, tank) = kSampleCapturedTanks;
    if (later > 0) ElemPoolAt(gElemPool, kNationGermany, later) = kSampleLaterAssaultGuns;
    gGameState.hiwiReturned = kSampleHiwiPool;
    gGameState.hiwiTransferPool = kSampleHiwiTransfer;
}
