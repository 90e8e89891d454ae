/*
 * Answers date questions about equipment types from the type tables and the calendar queries,
 * holding no state of its own. Ground elements and aircraft have separate entry points that check
 * the id, fetch the record and turn its special codes into plain numbers, then hand over to shared
 * helpers for availability, obsolescence and production length. The upgrade lookup feeds the other
 * rules: a successor's first month can end a type's availability and shorten its production run.
 * The obsolescence test uses the type's own last month and scrap delay, without looking at a
 * successor.
 */
#include "forces/units/equipment_rules.h"

#include <algorithm>

#include "ground/battle/combat_class_table.h"
#include "state/queries/calendar.h"
#include "state/records/table_access.h"

namespace {

// A stored id + 1 ("factoryUpgrade"): 0 not set, own id + 1 none.
int FactoryUpgradeOf(int16_t stored, int ownId, bool (*isId)(int)) {
    // For own id 40, a stored 41 means no upgrade and a stored 58 gives type 57. Callers deal with
    // a stored 0 beforehand, since here it would be read as id -1.
    if (stored == ownId + 1) return 0;
    return isId(stored - 1) ? stored - 1 : 0;
}

// Availability by the type's own dates and, when asked, its upgrade's first.
bool IsAvailableBetween(int year, int month, int lastYear, int lastMonth, int upgrade, int upgradeYear,
                        int upgradeMonth, bool checkUpgrade) {
    if (IsDateBefore(year, month, 1) || IsPastEndDate(lastYear, lastMonth, -1)) return false;
    // With upgrade 0 the date beside it is ignored, so callers may pass the dates of table row 0
    // when there is no successor.
    return !(checkUpgrade && upgrade > 0 && !IsDateBefore(upgradeYear, upgradeMonth, 1));
}

// delayYears < 0: never obsolete. The last month goes through the date
// query as it stands, so an open month is the default of the moved year.
bool IsPastLastMonthBy(int lastYear, int lastMonth, int delayYears) {
    // The open year must be caught before the delay is added: 0 plus 2 would no longer be 0 and
    // would pass for a real year.
    if (lastYear <= 0 || delayYears < 0) return false;
    // A last year of 1943 with month 0 and a delay of 2 asks about 1945 with month 0, so the open
    // month takes the default of 1945, not that of 1943.
    return IsPastEndDate(lastYear + delayYears, lastMonth, -1);
}

} // namespace

int GetElementUpgrade(int elemId) {
    if (!IsGroundElemId(elemId)) return 0;
    const GroundElem_s& e = gGroundElems[elemId];
    // A set factoryUpgrade settles the matter: if it decodes to no valid type the answer is 0,
    // with no falling back on upgrade.
    if (e.factoryUpgrade != 0) return FactoryUpgradeOf(e.factoryUpgrade, elemId, IsGroundElemId);
    if (e.upgrade == elemId || IsSoftElementClass(GetElementCombatClass(e.type))) return 0;
    return IsGroundElemId(e.upgrade) ? e.upgrade : 0;
}

int GetAircraftUpgrade(int aircraftId) {
    if (!IsAircraftId(aircraftId)) return 0;
    const Aircraft_s& a = gAircraft[aircraftId];
    if (a.factoryUpgrade != 0) return FactoryUpgradeOf(a.factoryUpgrade, aircraftId, IsAircraftId);
    if (a.upgrade == aircraftId) return 0;
    return IsAircraftId(a.upgrade) ? a.upgrade : 0;
}

bool IsElementAvailable(int elemId, bool checkUpgrade) {
    if (!IsGroundElemId(elemId)) return false;
    const GroundElem_s& e = gGroundElems[elemId];
    // Without the upgrade test u stays 0, which keeps the index below valid and makes the date
    // rule pass over the successor.
    const int u = checkUpgrade ? GetElementUpgrade(elemId) : 0;
    const GroundElem_s& next = gGroundElems[u];
    return IsAvailableBetween(e.year, e.month, e.last, e.lastMonth, u == elemId ? 0 : u, next.year,
                              next.month, checkUpgrade);
}

bool IsAircraftAvailable(int aircraftId, bool checkUpgrade) {
    if (!IsAircraftId(aircraftId)) return false;
    const Aircraft_s& a = gAircraft[aircraftId];
    const int u = checkUpgrade ? GetAircraftUpgrade(aircraftId) : 0;
    const Aircraft_s& next = gAircraft[u];
    return IsAvailableBetween(a.year, a.month, a.lastYear, a.lastMonth, u == aircraftId ? 0 : u, next.year,
                              next.month, checkUpgrade);
}

bool IsElementObsolete(int elemId) {
    if (!IsGroundElemId(elemId)) return false;
    const GroundElem_s& e = gGroundElems[elemId];
    const int scrap = e.scrapType;
    // The codes become years of delay, with -1 for never. A scrapType of 3 on a type that ended in
    // June 1942 makes it due once June 1945 is over; a scrapType of 0 makes it due after June
    // 1943.
    const int delay = scrap == 255 ? -1 : scrap == 254 ? 0 : scrap == 0 ? 1 : scrap;
    return IsPastLastMonthBy(e.last, e.lastMonth, delay);
}

bool IsAircraftObsolete(int aircraftId) {
    if (!IsAircraftId(aircraftId)) return false;
    const Aircraft_s& a = gAircraft[aircraftId];
    const int scrap = a.scrapType;
    // Unlike ground elements, an aircraft type with scrapType 0 is never due, so the two mappings
    // can't be merged.
    const int delay = scrap == 0 || scrap == 255 ? -1 : scrap == 254 ? 0 : scrap;
    return IsPastLastMonthBy(a.lastYear, a.lastMonth, delay);
}

namespace {

constexpr int kEarliestMonthIndex = 1940 * 12;

int MonthIndex(int year, int month) {
    // January counts as 0 within its year, so June 1941 is 1941 * 12 + 5 = 23297. Earlier dates
    // are raised to January 1940.
    return std::max(kEarliestMonthIndex, year * 12 + month - 1);
}

} // namespace

int ElementFirstMonthIndex(int elemId) {
    if (!IsGroundElemId(elemId)) return kEarliestMonthIndex;
    const GroundElem_s& e = gGroundElems[elemId];
    if (e.year == 0) return MonthIndex(1941, 6);
    // An open month becomes June only in 1941, when the campaign starts; in other years it is
    // January.
    return MonthIndex(e.year, e.month == 0 ? (e.year == 1941 ? 6 : 1) : e.month);
}

int ElementLastMonthIndex(int elemId) {
    if (!IsGroundElemId(elemId)) return kEarliestMonthIndex;
    const GroundElem_s& e = gGroundElems[elemId];
    if (e.last == 0) return MonthIndex(1945, 9);
    return MonthIndex(e.last, e.lastMonth == 0 ? (e.last == 1945 ? 9 : 12) : e.lastMonth);
}

namespace {

struct YearMonth_s {
    int year, month;
    // Not raised to a minimum as MonthIndex is, so it can compare dates and count the months
    // between them.
    int Index() const { return year * 12 + month - 1; }
};

// A first month: June 1941 at the earliest, an open month the year's first.
YearMonth_s ProductionStart(int year, int month) {
    // Also catches year 0 and an open month in 1941, both of which become June 1941.
    if (year < 1941 || (year == 1941 && month < 6)) return {1941, 6};
    return {year, month == 0 ? 1 : month};
}

// One rule for element and aircraft types: the months from the start (the
// type's own first month for 0) to its last month, or to the month before
// its successor comes, at 4.3 turns a month; none once production ended
// before July 1941 or before the start.
int CountProductionTurns(int firstYear, int firstMonth, int lastYear, int lastMonth,
                         const YearMonth_s* successor, int year, int month) {
    // Year and month are replaced separately: a request for 1943 with month 0, on a type first
    // built in September, starts in September 1943.
    const YearMonth_s start = ProductionStart(year == 0 ? firstYear : year, month == 0 ? firstMonth : month);
    YearMonth_s end = {lastYear, lastMonth};
    if (lastYear <= 0 || lastYear > 1945 || (lastYear == 1945 && lastMonth > 9))
        end = {1945, 9};
    else if (end.month == 0)
        end.month = 12;
    if (successor != nullptr) {
        const YearMonth_s next = ProductionStart(successor->year, successor->month);
        // A successor that comes after the end changes nothing. One due in January 1943 moves the
        // end to December 1942, hence the step back across the year.
        if (next.Index() <= end.Index())
            end = next.month == 1 ? YearMonth_s{next.year - 1, 12} : YearMonth_s{next.year, next.month - 1};
    }
    // A successor that arrives by the start month leaves the end before the start, which also
    // gives 0.
    if (end.Index() < YearMonth_s{1941, 7}.Index() || end.Index() < start.Index()) return 0;
    // Both end months count. Multiplying before dividing keeps the fraction until the end: 7
    // months give 301 / 10 = 30 turns, where 7 * 4 would give 28.
    return (end.Index() - start.Index() + 1) * 43 / 10;
}

} // namespace

int CountElementProductionTurns(int elemId, int year, int month) {
    if (!IsGroundElemId(elemId)) return 0;
    const GroundElem_s& e = gGroundElems[elemId];
    const int next = GetElementUpgrade(elemId);
    YearMonth_s successor{};
    const bool hasNext = next > 0 && next != elemId && IsGroundElemId(next);
    // A type first built in March 1942 with an open end, whose successor comes in January 1943,
    // runs from March to December 1942: 10 months, or 43 turns.
    if (hasNext) successor = {gGroundElems[next].year, gGroundElems[next].month};
    return CountProductionTurns(e.year, e.month, e.last, e.lastMonth, hasNext ? &successor : nullptr, year,
                                month);
}

int CountAircraftProductionTurns(int aircraftId, int year, int month) {
    if (!IsAircraftId(aircraftId)) return 0;
    const Aircraft_s& a = gAircraft[aircraftId];
    const int next = GetAircraftUpgrade(aircraftId);
    YearMonth_s successor{};
    const bool hasNext = next > 0 && next != aircraftId && IsAircraftId(next);
    if (hasNext) successor = {gAircraft[next].year, gAircraft[next].month};
    return CountProductionTurns(a.year, a.month, a.lastYear, a.lastMonth, hasNext ? &successor : nullptr,
                                year, month);
}
