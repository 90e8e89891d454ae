/*
 * Fills the unit report table with one row per unit and sorts it by the chosen column.
 * BuildUnitReportList drives the work: it zeroes the table, prepares the supply grids and the
 * index of attached units, builds the rows, adds the element counts and command tree marks the
 * filters need, and sorts last. Until that sort a row's index equals its unit id, and the marking
 * code relies on this; afterwards only the unitId field identifies a row. Tree totals come from a
 * walk over child lists that IndexUnitChildren lays out, so that index must match the current
 * superiors and positions.
 */
#include "report/units/unit_report_list.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "forces/units/element_combat_class.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_experience.h"
#include "ground/battle/combat_value.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_name_order.h"
#include "shell/menus/main_menu_screen.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/turn_count.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/forts/fort_values.h"
#include "turn/supply/scratch_unit.h"
#include "turn/supply/supply_network.h"

UnitReportRow_s gUnitReportRows[kUnitReportRows];

namespace {

constexpr int kOffMapRange = 9999;
// The same 20 MP the HQ range filter accepts, so the search need not look further.
constexpr int kHqPathMaxMp = 20;

// Children by superior: the units that may belong to a command tree (no HQ,
// a formation type, on the map or a support unit whose superior is), as
// lists in slot order.
std::vector<int32_t> gChildStart, gChildList;
// A unit was seen in the current walk if its stamp equals the generation number, so starting a new
// walk needs no clearing of the array.
std::vector<uint32_t> gVisitStamp;
uint32_t gVisitGeneration = 0;

bool MayJoinTree(int id) {
    const Unit_s& u = gUnits[id];
    if (u.hq >= 1 || u.type == 0) return false;
    if (u.x > 0) return true;
    return IsSupportUnit(id) && UnitAt(u.hhq).x > 0;
}

// Marking uses the unit id as the row index, so it is valid only before the rows are sorted.
void CountUnitInto(int id, TreeTotals_s& t, bool mark) {
    AddUnitStrength(id, t);
    if (mark) gUnitReportRows[id].inHqTree = 1;
}

void SetTreeTotals(UnitReportRow_s& r, const TreeTotals_s& t) {
    r.treeMen = t.men;
    r.treeGuns = t.guns;
    r.treeAfvs = t.afvs;
    r.treePlanesA = t.planesA;
    r.treePlanesB = t.planesB;
    r.treePlanesC = t.planesC;
}

void CopyHhqNames(UnitReportRow_s& r) {
    const int hhq = r.unit.hhq;
    // References from this value up name a location instead of a unit, and must not be looked up
    // as units. The suffix is left as it is, empty in a freshly zeroed row.
    if (hhq >= kUnitRefLocation) {
        // "C:" and as much of the location's name as fits.
        const City_s& c = CityAt(UnitRefLocation(hhq));
        r.hhqName[0] = 'C';
        r.hhqName[1] = ':';
        // Three bytes are held back for the "C:" prefix and the terminator.
        const size_t n = std::min(strnlen(c.name, sizeof c.name), sizeof r.hhqName - 3);
        memcpy(r.hhqName + 2, c.name, n);
        r.hhqName[2 + n] = 0;
        return;
    }
    const Unit_s& h = UnitAt(hhq);
    memcpy(r.hhqName, h.name, sizeof r.hhqName);
    // The whole field is copied, so a name that fills it would otherwise have no terminator.
    r.hhqName[sizeof r.hhqName - 1] = 0;
    const ObType_s& ob = ObTypeAt(h.type);
    memcpy(r.hhqSuffix, ob.suffix, sizeof r.hhqSuffix);
    r.hhqSuffix[sizeof r.hhqSuffix - 1] = 0;
}

int TurnsToUpgrade(int id) {
    const Unit_s& u = gUnits[id];
    const ObType_s& ob = ObTypeAt(u.type);
    // A formation type that names itself as its upgrade counts as having none.
    if (ob.upgrade < 1 || ob.upgrade == u.type) return kNoUpgrade;
    if (UnitNameContains(id, "Military District") || UnitNameContains(id, "Defense Zone")) return kNoUpgrade;
    const ObType_s& up = ObTypeAt(ob.upgrade);
    return CountTurnsUntilDate(up.firstYear, up.firstMonth, 1);
}

// Returns -1 for units that are not command HQs, which keeps them apart from an HQ with 0 dumps
// when sorting. Damaged elements are counted too.
int DumpCount(const Unit_s& u, int elementCode) {
    if (!IsCommandHqLevel(u.hq)) return -1;
    int64_t n = 0;
    for (const Squad_s& s : u.sqd)
        if (s.u > 0 && GroundElemAt(s.u).type == elementCode) n += s.num + s.dam;
    return int(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

void ComputeDistances(int id, UnitReportRow_s& r) {
    const Unit_s& u = gUnits[id];
    // All four start as not computed because the early returns below leave some or all of them
    // untouched.
    r.rangeToRail = r.mpToRail = r.rangeToHq = r.mpToHq = kNotComputed;
    if (u.type == 0 || u.delay >= 1 || u.x <= 0) return;
    // Both grids hold thousandths, and the division drops the fraction: 12500 becomes 12.
    r.rangeToRail = RailGridAt(u.x, u.y) / 1000;
    r.mpToRail = SupplyGridAt(u.x, u.y) / 1000;
    // Command and construction HQs keep only the rail figures, unless the unit also counts as an
    // engineer or construction unit.
    if ((IsCommandHqLevel(u.hq) || u.hq == kHqConstruction) && !IsEngineerOrConstructionUnit(id)) return;
    r.rangeToHq = UnitDistance(id, u.hhq);
    // The cost is measured with a scratch unit of fixed HQ level and morale placed on the
    // superior's hex, so rows differ by route and terrain and not by the state of the reported
    // unit.
    ScratchProfile_s p;
    p.side = UnitAt(u.hhq).player;
    p.hq = kHqCorps;
    p.morale = 99;
    // Mountain infantry in a mountain hex is measured as unmotorized; everything else as
    // motorized.
    p.motorized = (ObTypeAt(u.type).type == kObTypeMountainInfantry && IsMountainHex(u.x, u.y)) ? 0 : 1;
    const int hx = GetUnitHexX(u.hhq), hy = GetUnitHexY(u.hhq);
    p.x = hx;
    p.y = hy;
    SetScratchUnitProfile(p);
    // The path runs from the superior to the unit. The profile has to be set before this call, and
    // a negative result means no path within the limit.
    const int cost = FindUnitPath(kScratchUnit, kHqPathMaxMp, hx, hy, u.x, u.y, nullptr, kPathCostMode);
    r.mpToHq = cost < 0 ? kMpToHqUnreached : cost;
}

// The supply-phase values a row keeps: offsets 0..235 and the byte at 260.
void CopyAux(int id, UnitReportRow_s& r) {
    const auto* src = reinterpret_cast<const uint8_t*>(&gUnitAux[id]);
    // The highest offset a phase column reads is 212, whose four bytes end at 216, well inside
    // this block.
    memcpy(r.aux, src, 236);
    r.aux[260] = src[260];
}

int ArrivalDelay(int id) {
    const Unit_s& u = gUnits[id];
    if (IsUnitOnMap(id)) return 0;
    // A support unit without a delay of its own arrives with its superior, so it reports the
    // superior's delay.
    if (IsSupportUnit(id) && u.delay < 1) return UnitAt(u.hhq).delay;
    return u.delay;
}

// Expects a zeroed row, current supply grids and a current child index. The unit is copied into
// the row, so later changes to the unit do not appear until the next rebuild.
void BuildRow(int id) {
    UnitReportRow_s& r = gUnitReportRows[id];
    const Unit_s& u = gUnits[id];
    r.unit = u;
    r.unitId = id;
    r.arrivalDelay = ArrivalDelay(id);
    // Routed units, HQs and weak units show 0. The others show at least 1 for any value from 0 up,
    // because of the added one: 99 gives 1 and 250 gives 3.
    r.cv = (u.routed != 0 || u.hq > 0 || IsUnitWeak(id))
               ? 0
               : GetUnitCombatValue(id, false, false, true) / 100 + 1;
    // The -1 for everything but air bases sorts below a base whose value is 0.
    r.airBaseCv = u.hq == kHqAirBase ? GetUnitCombatValue(id, true, false, true) : -1;
    r.turnsToUpgrade = TurnsToUpgrade(id);
    CopyHhqNames(r);
    // Shown, never rolled: a display must not move a random stream.
    r.avgExperience = PeekUnitAverageExperience(id);
    r.avgFatigue = GetUnitAverageFatigue(id);
    r.toePercent = GetUnitStrength(id, false);
    r.menCount = CountUnitMen(id, false);
    r.gunCount = CountUnitGuns(id, false);
    r.afvCount = CountUnitAfvs(id, false);
    r.weak = IsUnitWeak(id) ? 1 : 0;
    r.ready = IsUnitReady(id) ? 1 : 0;
    r.partisan = IsPartisanUnit(id) ? 1 : 0;
    if (u.x > 0) {
        const Unit_s& h = UnitAt(u.hhq);
        // A location has no HQ level, so it gets level 0 and a command range of 0.
        const int level = u.hhq >= kUnitRefLocation ? 0 : h.hq;
        // Negative when the unit is too far away: a range of 45 at 50 hexes leaves -5.
        r.commandRangeLeft = SuperiorCommandRange(level, h.player) - UnitDistance(id, u.hhq);
    } else {
        r.commandRangeLeft = kOffMapRange;
    }
    // Marking stays off here, since otherwise each row built would flag its own subtree and the HQ
    // filter would pass them all.
    SetTreeTotals(r, GetUnitStrengthTotals(id, false));
    r.supplyDumps = DumpCount(u, kElemCodeSupplyDump);
    r.fuelDumps = DumpCount(u, kElemCodeFuelDump);
    ComputeDistances(id, r);
    CopyAux(id, r);
}

// Reduces a 64-bit difference to its sign; narrowing the difference to int could lose or flip it.
int Sign(int64_t d) {
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Joins with a space, unlike the HQ name filter. The output needs room for both parts, the space
// and the terminator: 40 + 1 + 40 + 1 = 82 bytes for the caller's fields.
int NamesJoined(const char* name, size_t nameRoom, const char* suffix, size_t suffixRoom, char* out) {
    const size_t n = strnlen(name, nameRoom);
    memcpy(out, name, n);
    out[n] = ' ';
    const size_t m = strnlen(suffix, suffixRoom);
    memcpy(out + n + 1, suffix, m);
    out[n + 1 + m] = 0;
    return int(n + 1 + m);
}

int CompareJoinedNames(const char* an, const char* as, const char* bn, const char* bs) {
    char a[82], b[82];
    NamesJoined(an, 40, as, 40, a);
    NamesJoined(bn, 40, bs, 40, b);
    return CompareUnitNamesNaturally(a, b);
}

// A unit off the map is sorted at the position of its location or superior, so attached units line
// up with the unit they belong to.
void LocKey(const UnitReportRow_s& r, int64_t* x, int64_t* y) {
    const Unit_s& u = r.unit;
    if (u.x > 0) {
        *x = u.x;
        *y = u.y;
    } else if (u.hhq >= kUnitRefLocation) {
        const City_s& c = CityAt(UnitRefLocation(u.hhq));
        *x = c.x;
        *y = c.y;
    } else {
        const Unit_s& h = UnitAt(u.hhq);
        *x = h.x;
        *y = h.y;
    }
}

int PercentKey(int64_t have, int64_t need) {
    // A unit that needs nothing has no percentage; -1 puts it below a real 0 percent.
    return need <= 0 ? -1 : ClampedPercent(have, need, 999, 0);
}

// The aux offset a phase column shows.
int AuxOffsetOfColumn(int column) {
    switch (column) {
    case 47:
        return 88; // supplies received, phase 1
    case 48:
        return 80; // ammunition
    case 49:
        return 96; // fuel
    case 50:
        return 104; // vehicles
    case 51:
        return 8; // range to rail
    case 52:
        return 0; // MP to rail
    case 53:
        return 24; // range to HQ
    case 54:
        return 16; // MP to HQ
    case 55:
        return 148; // path cost in hexes
    case 56:
        return 140; // path cost in MP
    case 57:
        return 168; // vehicles in the pool
    case 58:
        return 164; // vehicles in the unit
    case 59:
        return 156; // Axis rail modifier
    case 60:
        return 208; // Soviet ammunition modifier
    case 62:
        return 92;
    case 63:
        return 84;
    case 64:
        return 100;
    case 75:
        return 180; // supplies consumed
    case 65:
        return 12;
    case 66:
        return 4;
    case 67:
        return 28;
    case 68:
        return 20;
    case 69:
        return 152;
    case 70:
        return 144;
    case 71:
        return 172;
    case 72:
        return 164;
    case 73:
        return 160;
    case 74:
        return 212;
    default:
        // Tells NumericKey that the column has no phase value, which in turn makes the rows
        // compare equal.
        return -1;
    }
}

// The key of a column as a number; false for a column whose key is no number.
bool NumericKey(int column, const UnitReportRow_s& r, int64_t* key) {
    const Unit_s& u = r.unit;
    switch (column) {
    case 1:
        *key = u.nat & 0xFF;
        return true;
    case 3:
        *key = ObTypeAt(u.type).type & 0xFF;
        return true;
    case 5:
        *key = r.commandRangeLeft;
        return true;
    case 6:
        *key = r.menCount;
        return true;
    case 7:
        *key = r.gunCount;
        return true;
    case 8:
        *key = r.afvCount;
        return true;
    case 9:
        *key = r.airBaseCv;
        return true;
    case 10:
        *key = u.morale;
        return true;
    case 11:
        *key = r.avgExperience;
        return true;
    case 12:
        *key = r.avgFatigue;
        return true;
    // Units off the map get -1, below a unit on the map that has used up its movement.
    case 13:
        *key = u.x > 0 ? u.cur : -1;
        return true;
    case 14:
        *key = r.cv;
        return true;
    case 15:
        *key = r.toePercent;
        return true;
    case 16:
        *key = UnitStatusRank(r);
        return true;
    case 17:
        *key = u.won;
        return true;
    case 18:
        *key = u.lost;
        return true;
    case 19:
        *key = u.guards;
        return true;
    case 24:
        *key = u.maxTOE;
        return true;
    // The -2 sets units that are not command HQs apart from the setting of those that are.
    case 25:
        *key = IsCommandHqLevel(u.hq) ? u.combatSupport : -2;
        return true;
    case 26:
        *key = r.turnsToUpgrade;
        return true;
    case 27:
        *key = u.frozen;
        return true;
    case 28:
        *key = PercentKey(u.sup, u.sNeed);
        return true;
    case 29:
        *key = PercentKey(u.fuel, u.fNeed);
        return true;
    case 30:
        *key = PercentKey(u.ammo, u.aNeed);
        return true;
    case 31:
        *key = PercentKey(u.truck, u.vNeed);
        return true;
    case 32:
        *key = u.sup;
        return true;
    case 33:
        *key = u.sNeed;
        return true;
    case 34:
        *key = u.fuel;
        return true;
    case 35:
        *key = u.fNeed;
        return true;
    case 36:
        *key = u.ammo;
        return true;
    case 37:
        *key = u.aNeed;
        return true;
    case 38:
        *key = u.truck;
        return true;
    case 39:
        *key = u.vNeed;
        return true;
    case 40:
        *key = r.supplyDumps;
        return true;
    case 41:
        *key = r.fuelDumps;
        return true;
    case 42:
        *key = r.rangeToRail;
        return true;
    case 43:
        *key = r.mpToRail;
        return true;
    case 44:
        *key = r.rangeToHq;
        return true;
    case 45:
        *key = r.mpToHq;
        return true;
    case 77:
        *key = r.arrivalDelay;
        return true;
    case 78:
        *key = u.withdrawTurn;
        return true;
    default:
        break;
    }
    // Columns without a case above are looked up among the phase values. The key is left unwritten
    // when this fails, so callers must check the result before reading it.
    const int offset = AuxOffsetOfColumn(column);
    if (offset < 0) return false;
    *key = RowAux(r, offset);
    return true;
}

} // namespace

// Adds one unit to running totals without resetting them, which lets a tree walk call it once per
// unit.
void AddUnitStrength(int id, TreeTotals_s& t) {
    const Unit_s& u = UnitAt(id);
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0) continue;
        // Ready and damaged elements both count: 8 ready and 2 damaged of 10 men each add 100 men.
        const int n = s.num + s.dam;
        const int men = GroundElemAt(s.u).men;
        // Elements without men count for nothing, guns and armour included.
        if (n <= 0 || men <= 0) continue;
        AddClampedI32(t.men, int64_t(n) * men);
        const int cls = GetElementClass(s.u);
        if (cls == 2 || cls == 8) AddClampedI32(t.guns, n);
        if (cls == 9 || cls == 3 || cls == 7) AddClampedI32(t.afvs, n);
    }
    // Planes are counted for air bases only, in three groups: kind 0, kind 1, and kinds 2 to 4
    // together.
    if (u.hq == kHqAirBase) {
        t.planesA += CountUnitAirGroupPlanes(id, 0);
        t.planesB += CountUnitAirGroupPlanes(id, 1);
        t.planesC +=
            CountUnitAirGroupPlanes(id, 4) + CountUnitAirGroupPlanes(id, 3) + CountUnitAirGroupPlanes(id, 2);
    }
}

int32_t RowAux(const UnitReportRow_s& row, int offset) {
    // The full four bytes must lie inside the buffer; any other offset reads as 0. The copy below
    // avoids an unaligned access, as the buffer is plain bytes.
    if (offset < 0 || offset + 4 > kRowAuxBytes) return 0;
    int32_t v;
    memcpy(&v, row.aux + offset, sizeof v);
    return v;
}

int SuperiorCommandRange(int hqLevel, int side) {
    static constexpr int kAxis[5] = {0, 90, 45, 15, 5};
    static constexpr int kSoviet[5] = {0, 90, 45, 10, 5};
    // An air base or construction HQ commands as far as a Corps.
    if (hqLevel == kHqAirBase || hqLevel == kHqConstruction) hqLevel = kHqCorps;
    // The level indexes the tables below, so values outside them stop here with a range of 0. The
    // two sides differ only at level 3, 15 against 10.
    if (hqLevel < 0 || hqLevel > kHqCorps) return 0;
    return side == kSideSoviet ? kSoviet[hqLevel] : kAxis[hqLevel];
}

int UnitStatusRank(const UnitReportRow_s& r) {
    const Unit_s& u = r.unit;
    // HQs and units at x 0 share one high rank and so come last in ascending order.
    if (u.hq > 0 || u.x == 0) return 999;
    const int status = gGameState.unitStatus[r.unitId & (kMaxUnits - 1)];
    // Negating the status places withdrawing units ahead of the rest, in reverse order of status.
    if (u.withdraw != 0) return -status;
    if (u.x <= 0) return status;
    // Unready and weak add up: a weak unit that is also unready ranks after
    // every weak unit that is ready.
    int rank = status;
    // With status 2 a ready unit ranks 2, an unready one 9, a weak one 16 and one that is both 23.
    // A weak partisan takes the 7 of an unready unit instead of the 14. The groups stay apart as
    // long as the status is below 7.
    if (!r.ready || (r.weak && r.partisan)) rank += 7;
    if (r.weak && !r.partisan) rank += 14;
    return rank;
}

// Lays the child lists out in one array: the children of p stand from gChildStart[p] up to, not
// including, gChildStart[p + 1]. Run it again after superiors or positions change, because
// GetUnitStrengthTotals builds the index only if there is none.
void IndexUnitChildren() {
    gChildStart.assign(kMaxUnits + 1, 0);
    gChildList.assign(kMaxUnits, 0);
    gVisitStamp.assign(kMaxUnits, 0);
    gVisitGeneration = 0;
    auto parentOf = [](int id) -> int {
        const int h = gUnits[id].hhq;
        // Superiors outside the unit table, such as locations, have no list here.
        return h >= 0 && h < kMaxUnits && MayJoinTree(id) ? h : -1;
    };
    // Counts go one place to the right so that the running sum turns them into starts: with 2
    // children for unit 0 and 3 for unit 1, 0, 2, 3 becomes 0, 2, 5.
    for (int id = 0; id < kMaxUnits; ++id)
        if (const int p = parentOf(id); p >= 0) ++gChildStart[p + 1];
    std::partial_sum(gChildStart.begin(), gChildStart.end(), gChildStart.begin());
    // Write positions are a separate copy because filling the lists advances them, while the
    // starts must stay put.
    std::vector<int32_t> fill(gChildStart.begin(), gChildStart.end() - 1);
    for (int id = 0; id < kMaxUnits; ++id)
        if (const int p = parentOf(id); p >= 0) gChildList[size_t(fill[size_t(p)]++)] = id;
}

// Sums the strength of a unit and all units attached below it, and flags their rows if asked. An
// id outside the table gives zero totals.
TreeTotals_s GetUnitStrengthTotals(int unit, bool mark) {
    TreeTotals_s t;
    if (unit < 0 || unit >= kMaxUnits) return t;
    if (gChildStart.empty()) IndexUnitChildren();
    // When the counter wraps to 0, old stamps could match new numbers, so they are cleared and
    // counting restarts at 1.
    if (++gVisitGeneration == 0) {
        std::fill(gVisitStamp.begin(), gVisitStamp.end(), 0);
        gVisitGeneration = 1;
    }
    // The starting unit is counted without the MayJoinTree test, which is how an HQ gets into its
    // own total.
    CountUnitInto(unit, t, mark);
    gVisitStamp[size_t(unit)] = gVisitGeneration;
    // Depth first through the attached units; a unit that does not stack
    // holds no units of its own in the tree.
    std::vector<int32_t> stack{unit};
    while (!stack.empty()) {
        const int parent = stack.back();
        stack.pop_back();
        // The lists contain no HQs, so a subordinate HQ and the units under it are not part of
        // this total.
        for (int32_t i = gChildStart[size_t(parent)]; i < gChildStart[size_t(parent) + 1]; ++i) {
            const int c = gChildList[size_t(i)];
            // Keeps a unit from being counted twice and ends the walk if superiors form a loop.
            if (gVisitStamp[size_t(c)] == gVisitGeneration) continue;
            CountUnitInto(c, t, mark);
            gVisitStamp[size_t(c)] = gVisitGeneration;
            if (GetUnitStackWeight(c, true, true) > 0) stack.push_back(c);
        }
    }
    return t;
}

void ComputeRowElementCounts(int key) {
    for (UnitReportRow_s& r : gUnitReportRows) {
        // Clearing first removes matches for an earlier key, which would otherwise still pass the
        // element filter.
        r.elementKey = r.elementsReady = r.elementsDamaged = 0;
        const Unit_s& u = r.unit;
        // Slots count from 1 because the Hiwi slot ids do; the array itself starts at 0.
        for (int slot = 1; slot <= kUnitSquadSlots; ++slot) {
            const Squad_s& s = u.sqd[slot - 1];
            if (key == kElementKeyHiwis) {
                const int men = GroundElemAt(s.u).men;
                if (u.hiwi_Lab > 0 && slot == u.hiwi_LabId) {
                    r.elementsReady += u.hiwi_Lab;
                    r.elementKey = kElementKeyHiwis;
                    // For Hiwis this field holds men instead of damaged elements: 30 of them in a
                    // slot whose element has 2 men give 30 ready and 60 here. Labour and support
                    // Hiwis add up in the same row.
                    r.elementsDamaged += u.hiwi_Lab * men;
                }
                if (u.hiwi_Sup > 0 && slot == u.hiwi_SupId) {
                    r.elementsReady += u.hiwi_Sup;
                    r.elementKey = kElementKeyHiwis;
                    r.elementsDamaged += u.hiwi_Sup * men;
                }
            } else if (s.u == key && s.num + s.dam > 0) {
                r.elementKey = key;
                r.elementsReady += s.num;
                r.elementsDamaged += s.dam;
            }
        }
    }
}

// Names, locations and superiors have comparisons of their own; all other columns are reduced to a
// number.
int CompareUnitRows(int column, const UnitReportRow_s& a, const UnitReportRow_s& b) {
    switch (column) {
    case 0:
        return CompareJoinedNames(a.unit.name, ObTypeAt(a.unit.type).suffix, b.unit.name,
                                  ObTypeAt(b.unit.type).suffix);
    case 2: {
        int64_t ax, ay, bx, by;
        LocKey(a, &ax, &ay);
        LocKey(b, &bx, &by);
        return ax != bx ? Sign(ax - bx) : Sign(ay - by);
    }
    case 4:
        return CompareJoinedNames(a.hhqName, a.hhqSuffix, b.hhqName, b.hhqSuffix);
    default:
        break;
    }
    int64_t ka, kb;
    // An unknown column makes every pair equal, and the stable sort then leaves the order alone.
    if (!NumericKey(column, a, &ka) || !NumericKey(column, b, &kb)) return 0;
    return Sign(ka - kb);
}

void SortUnitReportRows(int count) {
    const int column = ActiveSortColumn(gUnitSortState, kUnitSortColumns);
    count = std::clamp(count, 0, kUnitReportRows);
    if (column < 0 || count < 2) return;
    // Flipping the sign keeps equal rows in their existing order in both directions, which
    // reversing a finished ascending list would not.
    const int sign = gUnitSortState[column] == kSortDescending ? -1 : 1;
    // An index of rows sorted stably, then the rows moved once.
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        return sign * CompareUnitRows(column, gUnitReportRows[x], gUnitReportRows[y]) < 0;
    });
    std::vector<UnitReportRow_s> sorted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        sorted[size_t(i)] = gUnitReportRows[order[size_t(i)]];
    // From here on a row's index no longer tells its unit id.
    std::copy(sorted.begin(), sorted.end(), gUnitReportRows);
}

void BuildUnitReportList() {
    const int count = std::clamp<int>(gUnitCount, 0, kUnitReportRows);
    // An HQ filter forces a rebuild each time, since its marks are written by unit id and the
    // previous sort has moved the rows.
    if (gReportListDirty[kDirtyUnits] != 0 || gUnitFilters.hqUnit != 0) {
        // Units skipped below keep an all-zero row, which the filters reject for its empty name.
        memset(static_cast<void*>(gUnitReportRows), 0, sizeof gUnitReportRows);
        // Grids and child index must be ready before the first row, because BuildRow reads both.
        BuildSupplyGrids();
        IndexUnitChildren();
        for (int id = 0; id < count; ++id) {
            const Unit_s& u = gUnits[id];
            // Delayed units get rows only in the editor, where the delayed filter can show them.
            if (u.type == 0 || (u.delay > 0 && !gEditorMode)) continue;
            BuildRow(id);
        }
        if (gUnitFilters.element != 0) ComputeRowElementCounts(gUnitFilters.element);
        if (gUnitFilters.hqUnit > 0 && gUnitFilters.hqUnit < kMaxUnits) {
            const int hq = gUnitFilters.hqUnit;
            // Repeats the walk for the chosen HQ with marking on. It has to follow the row
            // building and precede the sort.
            SetTreeTotals(gUnitReportRows[hq], GetUnitStrengthTotals(hq, true));
        }
    }
    // Runs even without a rebuild, so choosing another column only reorders the rows, and ties
    // keep the order they had before.
    SortUnitReportRows(count);
}
