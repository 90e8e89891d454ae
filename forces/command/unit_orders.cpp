/*
 * Finds the HQ that serves as a nation's High Command and decides whether a unit may be disbanded
 * at the moment. The High Command search tries the names in kHighCommandNames first and falls back
 * to a scan of gUnits for level-1 HQs on the map. The disband rule judges a support unit by the HQ
 * it is attached to, and lets districts, forts and the far west past some of the tests.
 */
#include "forces/command/unit_orders.h"

#include "ai/values/enemy_distance.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

std::string gRumanianArmyGroupName = "Army Group Antonescu";

namespace {

bool IsOrderUnitId(int unit) {
    return unit >= 1 && unit < kMaxUnits;
}

// The far west, where frozen German garrisons may still be disbanded.
constexpr int kFarWestX = 20;
constexpr int kEnemyNearHexes = 4;
// Grid values are thousandths of a movement point, as CanDisbandUnit compares them with cur *
// 1000; 100999 is the highest value whose whole points are still 100.
constexpr int kSupplyGridLimit = 100999;

struct HighCommandNames_s {
    int nation;
    const char* first;
    int secondNation; // the nation whose unit carries the second name
    const char* second;
};

// The names a nation's High Command goes by; the Rumanian army group's
// name is a setting and is read when asked.
const char* SecondName(const HighCommandNames_s& n) {
    // The table is constexpr and cannot hold a name that scenario data may change, hence its null
    // entry for Rumania.
    if (n.nation == kNationRumania) return gRumanianArmyGroupName.c_str();
    return n.second;
}

// A secondNation of 0 marks a row with a single name; a nation without a row gets the answer of
// the scan.
constexpr HighCommandNames_s kHighCommandNames[] = {
    {kNationGermany, "O.K.H.", 0, nullptr},
    {kNationFinland, "Finnish High Command", 0, nullptr},
    {kNationItaly, "Ital. Southeast Army Group", 0, nullptr},
    {kNationRumania, "Rumanian High Command", kNationRumania, nullptr},
    {kNationHungary, "Hungarian High Command", kNationHungary, "Carpathian Army Group"},
    // Slovakia without its own serves the German one.
    {kNationSlovakia, "Slovakian High Command", kNationGermany, "O.K.H."},
    {kNationSoviet, "STAVKA", 0, nullptr},
};

int FindByName(int nation, const char* name, int excluded) {
    if (name == nullptr || *name == 0) return 0;
    const int id = FindNationUnitByName(nation, name, false);
    // A hit on the excluded unit counts as no hit, so the caller goes on to the next name or the
    // scan.
    return id == excluded ? 0 : id;
}

bool IsDistrictOrZone(int unit) {
    return UnitFullNameContains(unit, "Defense Zone") || UnitFullNameContains(unit, "Military District");
}

} // namespace

int FindHighCommandHq(int nation) {
    return FindHighCommandHqExcept(nation, 0);
}

int FindHighCommandHqExcept(int nation, int excludedUnit) {
    // The level-1 HQs on the map: the nation's own and one of another
    // nation of its side.
    const int side = nation == kNationSoviet ? kSideSoviet : kSideAxis;
    int own = 0, ally = 0;
    for (int id = 1; id < kMaxUnits && (own == 0 || ally == 0); ++id) {
        const Unit_s& u = gUnits[id];
        if (id == excludedUnit || u.type == 0 || u.hq != kHqHighCommand || !IsUnitOnMap(id)) continue;
        if (u.nat == nation)
            own = id;
        else if (NationToSide(u.nat) == side)
            ally = id;
    }
    for (const HighCommandNames_s& n : kHighCommandNames) {
        if (n.nation != nation) continue;
        if (const int id = FindByName(nation, n.first, excludedUnit)) return id;
        if (n.secondNation != 0)
            if (const int id = FindByName(n.secondNation, SecondName(n), excludedUnit)) return id;
        break;
    }
    return own != 0 ? own : ally;
}

bool IsUnitOnSupplyGrid(int unit) {
    if (!IsOrderUnitId(unit)) return false;
    const int32_t s = SupplyGridAt(gUnits[unit].x, gUnits[unit].y);
    return s >= 1 && s <= kSupplyGridLimit;
}

bool CanDisbandUnit(int unit) {
    if (!IsOrderUnitId(unit) || gUnits[unit].type == 0) return false;
    if (gUnits[unit].hq == kHqHighCommand || IsDistrictOrZone(unit)) return false;
    int v = unit;
    // From here on v is judged, so a support unit is refused when its HQ is static or out of
    // supply.
    if (IsSupportUnit(unit)) v = gUnits[unit].hhq;
    if (!IsOrderUnitId(v) || gUnits[v].type == 0) return false;
    const Unit_s& u = gUnits[v];
    if (u.inSupply == 0 || u.inSupply > 101) return false;
    const bool district = IsDistrictOrZone(v);
    const bool farWest = u.x <= kFarWestX;
    if (u.frozen > 0 && !district && !(farWest && u.nat == kNationGermany)) return false;
    if (gGameState.unitStatus[v] == kUnitStatusStatic) return false;
    const bool fort = u.type == kObTypeFort;
    if (u.move < 1 && !district && !farWest && !fort) return false;
    const int side = u.player;
    if (side < kSideAxis || side > kSideSoviet || gGameState.adminPoints[side] <= 0) return false;
    // This exit comes before the distance and enemy tests, so they do not hold back such a fort.
    // An Axis fort attached to a location misses it and is refused by the last test at the latest.
    if (fort && (u.hhq < kUnitRefLocation || side == kSideSoviet)) return true;
    // With cur 5 the unit covers 5000: a grid value of 4800 passes, 6200 refuses.
    if (int64_t(u.cur) * 1000 < SupplyGridAt(u.x, u.y) && !district && !farWest) return false;
    if (NearestEnemyCombatUnitDistance(v) < kEnemyNearHexes) return false;
    if (u.hhq >= kUnitRefLocation && side != kSideSoviet) return false;
    return true;
}
