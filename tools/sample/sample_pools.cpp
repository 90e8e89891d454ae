#include "tools/sample/sample_pools.h"

#include <algorithm>
#include <cstring>

#include "forces/units/element_types.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// Germany exports armaments to Hungary while it holds less than this.
constexpr int kHungarianExportThreshold = 20000;

// A gun out of service before the war, obsolete at once and held by no
// unit: its stock is scrapped. It fires the weapon of armedLike when given.
void AddObsoleteGunType(FixtureWorld_c& w, int nation, const char* name, int armedLike, int year,
                        int lastMonth) {
    if (FindSampleElem(nation, name)) return;
    FixtureElem_s old{.name = name, .type = 46, .nat = nation, .men = 8};
    if (armedLike) old.weapons.push_back({gGroundElems[armedLike].wpn[0], 1});
    old.size = 3;
    old.loadCost = 3;
    old.relib = 6;
    old.supplyUse = 250;
    old.buildCost = 4;
    old.year = year;
    old.last = 1939;
    old.lastMonth = lastMonth;
    if (const int id = w.AddElemType(old)) gGroundElems[id].scrapType = 254;
}

} // namespace

int FindSampleElem(int nation, const char* name) {
    for (int id = 1; id < kMaxGroundElems; ++id) {
        const GroundElem_s& e = gGroundElems[id];
        if (e.nat == nation && std::strncmp(e.name, name, sizeof e.name) == 0) return id;
    }
    return 0;
}

void ShapeSamplePoolTypes(FixtureWorld_c& w) {
    // Soviet field guns the German army captures become its own 76mm guns,
    // a tenth of the stock a turn.
    const int germanGun = FindSampleElem(kNationGermany, kSampleCapturedGun);
    const int sovietGun = FindSampleElem(kNationSoviet, kSampleCapturedGun);
    if (germanGun && sovietGun) {
        GroundElem_s& g = gGroundElems[germanGun];
        g.importFrom = int16_t(sovietGun);
        g.maxImport = -9999;
    }
    // Hungary buys the German 37mm gun as the German army turns to the
    // 50mm: a tenth of the German stock a turn at 2 armaments each, at
    // most 60 in all.
    const int hungarianGun = FindSampleElem(kNationHungary, kSampleImportedGun);
    const int germanAtGun = FindSampleElem(kNationGermany, kSampleImportedGun);
    if (hungarianGun && germanAtGun) {
        GroundElem_s& h = gGroundElems[hungarianGun];
        h.importFrom = int16_t(germanAtGun);
        h.importPct = 10;
        h.importCost = 2;
        h.maxImport = 60;
    }
    // The 50mm gun's first stock is bought as soon as it may be built.
    if (const int medium = FindSampleElem(kNationGermany, kSampleInitialBuildGun))
        gGroundElems[medium].initialBuild = 80;
    // A gun that went out of service before the war, obsolete at once: its
    // stock is scrapped.
    AddObsoleteGunType(w, kNationGermany, kSampleObsoleteGun, germanGun, 1930, 12);
}

void ShapeSampleSovietPoolTypes(FixtureWorld_c& w) {
    // The Soviet army rebuilds its old howitzers as the newer model: 5 in a
    // hundred a turn, at most 12, for 3 armaments each.
    const int target = FindSampleElem(kNationSoviet, kSampleConvertedHowitzer);
    const int source = FindSampleElem(kNationSoviet, kSampleOldHowitzer);
    if (target && source) {
        GroundElem_s& e = gGroundElems[target];
        e.importFrom = int16_t(source);
        e.importPct = 5;
        e.importCost = 3;
        e.maxImport = -12;
    }
    // A Soviet gun out of service since 1939: obsolete at once, held by no
    // unit, its stock scrapped a tenth a turn.
    AddObsoleteGunType(w, kNationSoviet, kSampleSovietObsoleteGun,
                       FindSampleElem(kNationSoviet, kSampleCapturedGun), 1927, 6);
}

void ShapeSampleSovietPools() {
    if (const int old = FindSampleElem(kNationSoviet, kSampleSovietObsoleteGun))
        ElemPoolAt(gElemPool, kNationSoviet, old) = kSampleSovietObsoleteGuns;
    if (const int howitzer = FindSampleElem(kNationSoviet, kSampleOldHowitzer)) {
        int32_t& pool = ElemPoolAt(gElemPool, kNationSoviet, howitzer);
        pool = std::max(pool, kSampleOldHowitzers);
    }
}

void ShapeSamplePools() {
    if (const int sovietGun = FindSampleElem(kNationSoviet, kSampleCapturedGun))
        ElemPoolAt(gElemPool, kNationGermany, sovietGun) = kSampleCapturedGuns;
    if (const int old = FindSampleElem(kNationGermany, kSampleObsoleteGun))
        ElemPoolAt(gElemPool, kNationGermany, old) = kSampleObsoleteGuns;
    ShapeSampleSovietPools();
    if (const int men = FindElementTypeByCode(kElemCodeManpower))
        ElemPoolAt(gElemPool, kNationCzech, men) = kSampleCzechMen;
    if (const int tank = FindSampleElem(kNationGermany, "Light Tank"))
        ElemPoolAt(gElemPool, kNationCzech, tank) = kSampleCzechTanks;
    if (const int arms = FindElementTypeByCode(kElemCodeArtilleryFactory)) {
        int32_t& hungary = ElemPoolAt(gElemPool, kNationHungary, arms);
        hungary = std::min(hungary, kHungarianExportThreshold / 10);
    }
}
