/*
 * Keeps three row tables, one row per record slot, and decides which rows the report gets and in
 * what order. A build copies the records in slot order, derives what the filters need, marks the
 * rows that mount the chosen weapon and sorts the table in place. After that a row's position need
 * not be its slot number, so the positions the row lists return hold only until the next build.
 * The filters read the global settings when called but the weapon marks as last written, so a
 * newly chosen weapon needs a build before its rows can pass.
 */
#include "report/equipment/equipment_report_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string_view>

#include "engine/text/format.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "ground/battle/combat_class_table.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "state/records/game_codes.h"
#include "state/records/type_names.h"

// The tables are zeroed until their first build, and an empty name hides a row in all three lists,
// so nothing shows before then.
ElementReportRow_s gElementReportRows[kElementReportRows];
AircraftReportRow_s gAircraftReportRows[kAircraftReportRows];
WeaponReportRow_s gWeaponReportRows[kWeaponReportRows];

int16_t gEquipmentList = kEquipGround;
// The side switches and the nation filter must both pass: with gEquipNation at the Soviet code and
// gEquipShowSoviet at 0, no element or aircraft is left.
uint8_t gEquipShowAxis = 1, gEquipShowSoviet = 1, gEquipShowNeutral = 0;
uint8_t gEquipNation = 0;
int32_t gEquipElemType = 0, gEquipAircraftClass = 0, gEquipWeaponKind = 0, gEquipWeapon = 0;
uint8_t gElementSortState[kElementSortColumns] = {};
uint8_t gAircraftSortState[kAircraftSortColumns] = {};
uint8_t gWeaponSortState[kWeaponSortColumns] = {};

int32_t gCompareLeftElem = 0, gCompareRightElem = 0;
int32_t gCompareLeftAircraft = 0, gCompareRightAircraft = 0;
int32_t gCompareLeftSlot = 0, gCompareRightSlot = 0;
uint8_t gCompareSameClass = 1;

namespace {

constexpr int kElementClasses = 9;
// Devices of this kind stay out of the weapon list whatever the kind filter says.
constexpr int kWeaponKindFactory = 14;

// Indexed by the class number itself; entry 0 is a filler that keeps class 1 at index 1.
const char16_t* const kElementClassNames[kElementClasses + 1] = {
    nullptr,    u"Infantry",        u"Artillery",    u"SP Weapon",    u"Mech. Infantry",
    u"Support", u"Infantry Weapon", u"Armored Cars", u"SP Artillery", u"AFV",
};
// Indexed by the aircraft type from 0, so the order here must follow the type codes.
const char16_t* const kAircraftClassCodes[] = {u"Ftr", u"FB", u"NF", u"TacB", u"LB", u"Rec", u"JF",
                                               u"EW",  u"TR", u"PA", u"FP",   u"FF", u"TB"};

// strncmp stops after room bytes, so a name that fills its field without a terminator is still
// compared within the field. Case counts: a name starting with "Z" sorts before one starting with
// "a".
int CompareNameFields(const char* a, const char* b, size_t room) {
    return CompareReportKeys(strncmp(a, b, room), 0);
}

// The Upg key: a type upgrading to itself counts as having none.
int UpgradeKey(int upgrade, int id) {
    // For id 40 an upgrade of 40 becomes 0 and sorts with the types that hold 0, as all of them
    // show a dash; an upgrade of 57 stays 57.
    return upgrade == id ? 0 : upgrade;
}

// Columns 0 to 5 of the element and aircraft lists: name, nation, type or
// class, start date, end date (endYear, then lastMonth) and upgrade.
constexpr int kLastSharedColumn = 5;
// One body serves both record types because the fields it reads have the same names, except the
// end year, which the caller passes as a member pointer.
template <class Rec>
int CompareSharedColumn(int column, const Rec& a, int aId, const Rec& b, int bId, int16_t Rec::*endYear) {
    switch (column) {
    case 0:
        return CompareNameFields(a.name, b.name, sizeof a.name);
    case 1:
        return CompareReportKeys(a.nat, b.nat);
    case 2:
        return CompareReportKeys(a.type, b.type);
    case 3:
        // The month decides only within one year: 11-1941 comes before 2-1942 although 11 is the
        // larger month.
        return a.year != b.year ? CompareReportKeys(a.year, b.year) : CompareReportKeys(a.month, b.month);
    case 4:
        return a.*endYear != b.*endYear ? CompareReportKeys(a.*endYear, b.*endYear)
                                        : CompareReportKeys(a.lastMonth, b.lastMonth);
    case 5:
        return CompareReportKeys(UpgradeKey(a.upgrade, aId), UpgradeKey(b.upgrade, bId));
    default:
        return 0;
    }
}

// A stable index sorted by the column, then the rows moved once.
template <class Row, size_t N, class Cmp>
void SortRows(Row (&rows)[N], const uint8_t* state, int count, Cmp cmp) {
    // With no active column the rows stay as the build filled them, in slot order.
    const int column = ActiveSortColumn(state, count);
    if (column < 0) return;
    const int sign = state[column] == kSortDescending ? -1 : 1;
    std::vector<int32_t> order(N);
    std::iota(order.begin(), order.end(), 0);
    // The sign turns the comparison, not the finished order, so equal keys keep slot order in both
    // directions: slots 3 and 8 with the same speed stay 3, 8 when descending.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t x, int32_t y) { return sign * cmp(column, rows[x], rows[y]) < 0; });
    // The rows go through a second table because order names old positions; writing straight into
    // rows would overwrite some that are still to be read.
    std::vector<Row> sorted(N);
    for (size_t i = 0; i < N; ++i)
        sorted[i] = rows[order[i]];
    std::copy(sorted.begin(), sorted.end(), rows);
}

// A slot holding 0 or less is empty, so device 0 matches nothing.
template <class Rec> bool Mounts(const Rec& r, int device) {
    for (int i = 0; i < kEquipWeaponSlots; ++i)
        if (r.wpn[i] > 0 && r.wpn[i] == device && r.wpnNum[i] != 0) return true;
    return false;
}

bool SidePasses(int sideGroup) {
    return (sideGroup == 1 && gEquipShowAxis != 0) || (sideGroup == 2 && gEquipShowSoviet != 0) ||
           (sideGroup == 3 && gEquipShowNeutral != 0);
}

// The ground list and the compare pick list share this test, so both follow the tab's filters; the
// class is left to the callers. A passing type code is at least 1, which frees 0 to mean no type
// filter.
bool ElementFilterPasses(const ElementReportRow_s& r) {
    const GroundElem_s& e = r.elem;
    if (e.name[0] == 0 || e.type <= 0 || !SidePasses(r.sideGroup)) return false;
    if (gEquipElemType != 0 && gEquipElemType != e.type) return false;
    if (gEquipNation != 0 && gEquipNation != e.nat) return false;
    // The mark must come from the weapon now chosen: after a change from 20 to 35, rows still
    // marked 20 fail until they are marked again.
    return gEquipWeapon == 0 || gEquipWeapon == r.weaponMark;
}

} // namespace

const char16_t* ElementClassLabel(int cls) {
    return cls >= 1 && cls <= kElementClasses ? kElementClassNames[cls] : nullptr;
}

const char16_t* AircraftClassShortCode(int cls) {
    return cls >= 0 && cls < int(std::size(kAircraftClassCodes)) ? kAircraftClassCodes[cls] : nullptr;
}

std::u16string ElementUpgradeText(int upgrade, int id) {
    return upgrade == 0 || upgrade == id ? std::u16string(u"-") : EngFormat(u"%d", upgrade);
}

// Codes below 1 are caught first because ElementUpgradeText would print a negative one as a
// number.
std::u16string AircraftUpgradeText(int upgrade, int id) {
    return upgrade < 1 ? std::u16string(u"-") : ElementUpgradeText(upgrade, id);
}

// The range test relies on the Axis codes being contiguous.
int EquipSideGroup(int nation) {
    if (nation >= kNationGermany && nation <= kNationSlovakia) return 1;
    return nation == kNationSoviet ? 2 : 3;
}

// The column numbers also index gElementSortState and form the header ids, so they must change
// together. Columns 17 and 18 have no key; sorting by one leaves slot order.
int CompareElementRows(int column, const ElementReportRow_s& ra, const ElementReportRow_s& rb) {
    const GroundElem_s& a = ra.elem;
    const GroundElem_s& b = rb.elem;
    if (column <= kLastSharedColumn)
        return CompareSharedColumn(column, a, ra.id, b, rb.id, &GroundElem_s::last);
    switch (column) {
    case 6:
        return CompareReportKeys(a.men, b.men);
    case 7:
        return CompareReportKeys(a.speed, b.speed);
    case 8:
        return CompareReportKeys(a.size, b.size);
    case 9:
        return CompareReportKeys(a.fuelUse, b.fuelUse);
    case 10:
        return CompareReportKeys(a.supplyUse, b.supplyUse);
    case 11:
        return CompareReportKeys(a.relib, b.relib);
    case 12:
        return CompareReportKeys(a.buildCost, b.buildCost);
    case 13:
        return CompareReportKeys(a.buildLimit, b.buildLimit);
    case 14:
        return CompareReportKeys(a.armor, b.armor);
    case 15:
        return CompareReportKeys(a.sideArmor, b.sideArmor);
    case 16:
        return CompareReportKeys(a.topArmor, b.topArmor);
    case 19:
        return CompareReportKeys(a.loadCost, b.loadCost);
    default:
        return 0;
    }
}

int CompareAircraftRows(int column, const AircraftReportRow_s& ra, const AircraftReportRow_s& rb) {
    const Aircraft_s& a = ra.aircraft;
    const Aircraft_s& b = rb.aircraft;
    if (column <= kLastSharedColumn)
        return CompareSharedColumn(column, a, ra.id, b, rb.id, &Aircraft_s::lastYear);
    switch (column) {
    case 6:
        return CompareReportKeys(a.crew, b.crew);
    case 7:
        return CompareReportKeys(a.maxSpeed, b.maxSpeed);
    case 8:
        return CompareReportKeys(a.cruSpeed, b.cruSpeed);
    case 9:
        return CompareReportKeys(a.climb, b.climb);
    case 10:
        return CompareReportKeys(a.maxAlt, b.maxAlt);
    case 11:
        return CompareReportKeys(a.maxLoad, b.maxLoad);
    case 12:
        return CompareReportKeys(a.endurance, b.endurance);
    case 13:
        return CompareReportKeys(a.range, b.range);
    case 14:
        return CompareReportKeys(a.sortieAmmo, b.sortieAmmo);
    case 15:
        return CompareReportKeys(a.sortieFuel, b.sortieFuel);
    case 16:
        return CompareReportKeys(a.buildCost, b.buildCost);
    case 17:
        return CompareReportKeys(a.buildLimit, b.buildLimit);
    case 18:
        return CompareReportKeys(a.armor, b.armor);
    case 19:
        return CompareReportKeys(a.durab, b.durab);
    case 20:
        return CompareReportKeys(a.mvr, b.mvr);
    case 21:
        return CompareReportKeys(a.relib, b.relib);
    default:
        return 0;
    }
}

// Weapons share none of the common columns beyond the name, so each key is listed here; column 4
// has none.
int CompareWeaponRows(int column, const WeaponReportRow_s& ra, const WeaponReportRow_s& rb) {
    const Device_s& a = ra.device;
    const Device_s& b = rb.device;
    switch (column) {
    case 0:
        return CompareNameFields(a.name, b.name, sizeof a.name);
    case 1:
        return CompareReportKeys(a.type, b.type);
    case 2:
        return CompareReportKeys(a.loadCost, b.loadCost);
    case 3:
        return CompareReportKeys(a.effect, b.effect);
    case 5:
        return CompareReportKeys(a.rg, b.rg);
    case 6:
        return CompareReportKeys(a.acc, b.acc);
    case 7:
        return CompareReportKeys(a.ceiling, b.ceiling);
    case 8:
        return CompareReportKeys(a.rof, b.rof);
    case 9:
        return CompareReportKeys(a.blast, b.blast);
    case 10:
        return CompareReportKeys(a.antiAir, b.antiAir);
    case 11:
        return CompareReportKeys(a.antiSoft, b.antiSoft);
    case 12:
        return CompareReportKeys(a.antiArmor, b.antiArmor);
    case 13:
        return CompareReportKeys(a.pen, b.pen);
    case 14:
        return CompareReportKeys(a.heat, b.heat);
    case 15:
        return CompareReportKeys(a.hvap, b.hvap);
    default:
        return 0;
    }
}

// Only matching rows are written and the others keep their old mark, which is why the builds zero
// the marks before calling this.
void MarkElementsWithWeapon(int device) {
    for (ElementReportRow_s& r : gElementReportRows)
        if (Mounts(r.elem, device)) r.weaponMark = device;
}

void MarkAircraftWithWeapon(int device) {
    for (AircraftReportRow_s& r : gAircraftReportRows)
        if (Mounts(r.aircraft, device)) r.weaponMark = device;
}

// The rows are refilled from slot 0 up on each build, even if already sorted, because ties in the
// sort rest on slot order.
void BuildElementReportList() {
    for (int i = 0; i < kElementReportRows; ++i) {
        ElementReportRow_s& r = gElementReportRows[i];
        r.elem = gGroundElems[i];
        r.id = i;
        // The class is looked up by slot number, which is sure to equal the row position only
        // before the sort.
        r.elemClass = GetElementClass(i);
        r.sideGroup = EquipSideGroup(r.elem.nat);
        r.weaponMark = 0;
    }
    if (gEquipWeapon != 0) MarkElementsWithWeapon(gEquipWeapon);
    SortRows(gElementReportRows, gElementSortState, kElementSortColumns, CompareElementRows);
}

void BuildAircraftReportList() {
    for (int i = 0; i < kAircraftReportRows; ++i) {
        AircraftReportRow_s& r = gAircraftReportRows[i];
        r.aircraft = gAircraft[i];
        r.id = i;
        r.sideGroup = EquipSideGroup(r.aircraft.nat);
        r.weaponMark = 0;
    }
    if (gEquipWeapon != 0) MarkAircraftWithWeapon(gEquipWeapon);
    SortRows(gAircraftReportRows, gAircraftSortState, kAircraftSortColumns, CompareAircraftRows);
}

void BuildWeaponReportList() {
    for (int i = 0; i < kWeaponReportRows; ++i) {
        gWeaponReportRows[i].device = gDevices[i];
        gWeaponReportRows[i].id = i;
    }
    SortRows(gWeaponReportRows, gWeaponSortState, kWeaponSortColumns, CompareWeaponRows);
}

bool IsElementRowShown(int row) {
    if (row < 0 || row >= kElementReportRows) return false;
    const ElementReportRow_s& r = gElementReportRows[row];
    return r.elemClass >= 1 && r.elemClass <= kElementClasses && ElementFilterPasses(r);
}

bool IsAircraftRowShown(int row) {
    if (row < 0 || row >= kAircraftReportRows) return false;
    const AircraftReportRow_s& r = gAircraftReportRows[row];
    const Aircraft_s& a = r.aircraft;
    if (a.name[0] == 0 || a.nat <= 0 || !SidePasses(r.sideGroup)) return false;
    // The filter is the type plus 1 because type 0 is a real class: Ftr is filtered as 1 and FB as
    // 2, while 0 means no filter.
    if (gEquipAircraftClass != 0 && gEquipAircraftClass != a.type + 1) return false;
    if (gEquipNation != 0 && gEquipNation != a.nat) return false;
    return gEquipWeapon == 0 || gEquipWeapon == r.weaponMark;
}

// Only the name and the kind count here; the side switches, the nation and the chosen weapon do
// not touch this list.
bool IsWeaponRowShown(int row) {
    if (row < 0 || row >= kWeaponReportRows) return false;
    const Device_s& d = gWeaponReportRows[row].device;
    if (d.name[0] == 0 || d.type == kWeaponKindFactory) return false;
    return gEquipWeaponKind == 0 || gEquipWeaponKind == d.type + 1;
}

std::vector<int> ShownElementRows() {
    // One pass into nine buckets keeps the table order inside each class.
    std::vector<int> byClass[kElementClasses + 1];
    // IsElementRowShown lets through classes 1 to 9 only, which keeps the bucket index inside
    // byClass.
    for (int row = 0; row < kElementReportRows; ++row)
        if (IsElementRowShown(row)) byClass[gElementReportRows[row].elemClass].push_back(row);
    std::vector<int> rows;
    for (int c = kElementClasses; c >= 1; --c)
        rows.insert(rows.end(), byClass[c].begin(), byClass[c].end());
    return rows;
}

std::vector<int> ShownAircraftRows() {
    std::vector<int> rows;
    for (int row = 0; row < kAircraftReportRows; ++row)
        if (IsAircraftRowShown(row)) rows.push_back(row);
    return rows;
}

std::vector<int> ShownWeaponRows() {
    std::vector<int> rows;
    for (int row = 0; row < kWeaponReportRows; ++row)
        if (IsWeaponRowShown(row)) rows.push_back(row);
    return rows;
}

// Reads the element table as it stands and builds nothing, so a build must have run before. An
// onlyClass of 0 gives an empty list, as the loop ends at class 1.
std::vector<int> PickElementRows(int onlyClass) {
    std::vector<int> rows;
    for (int c = kElementClasses; c >= 1; --c) {
        if (onlyClass >= 0 && c != onlyClass) continue;
        for (int t = 1; t < kElemTypeNameCount; ++t) {
            if (GetElementCombatClass(t) != c) continue;
            for (int row = 0; row < kElementReportRows; ++row) {
                const ElementReportRow_s& r = gElementReportRows[row];
                // The row's class comes from its slot and the class of t from the type code; a row
                // is picked only where the two agree.
                if (r.elemClass == c && r.elem.type == t && ElementFilterPasses(r)) rows.push_back(row);
            }
        }
    }
    return rows;
}

// The codes between Slovakia and the Soviet Union are stepped over, and an unexpected code returns
// to 0, so the button cannot get stuck.
int NextEquipNation(int nation) {
    if (nation >= 0 && nation < kNationSlovakia) return nation + 1;
    return nation == kNationSlovakia ? kNationSoviet : 0;
}

// A device id outside the table is looked up as kind -1 and never indexes gDevices. The words
// match anywhere in the kind's name, in lower case only.
int EquipListForWeapon(int device) {
    const std::string_view kind =
        WeaponKindName(device > 0 && device < kMaxDevices ? gDevices[device].type : -1);
    for (std::string_view word : {"air", "bomb", "drop"})
        if (kind.find(word) != std::string_view::npos) return kEquipAircraft;
    return kEquipGround;
}

void ResetEquipmentReportFilters() {
    gEquipShowAxis = 1;
    gEquipShowSoviet = 1;
    gEquipShowNeutral = 0;
    gEquipNation = 0;
    gEquipElemType = 0;
    gEquipAircraftClass = 0;
    gEquipWeaponKind = 0;
    gEquipWeapon = 0;
    gCompareLeftElem = gCompareRightElem = 0;
    gCompareLeftAircraft = gCompareRightAircraft = 0;
    gCompareLeftSlot = gCompareRightSlot = 0;
    gCompareSameClass = 1;
    // Zeroed states leave no column active, so the next build keeps slot order.
    memset(gElementSortState, 0, sizeof gElementSortState);
    memset(gAircraftSortState, 0, sizeof gAircraftSortState);
    memset(gWeaponSortState, 0, sizeof gWeaponSortState);
    // With the tab closed, only the state changes.
    if (EngWindowPriorityByKey(kScreenEquipmentTab) > 0) EngRefreshWindow(kScreenEquipmentTab, true);
}
