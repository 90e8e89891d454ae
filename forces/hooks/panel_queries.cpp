/*
 * Answers from the type tables whether ground elements and aircraft may be used at the current
 * date, what succeeds them, how long they are produced and when they are scrapped. The front
 * functions GetElementUpgrade, GetAircraftUpgrade and IsElementAvailable go to an installed hook
 * and otherwise to the Default rule. The other rules ask for successors through these front
 * functions, so a hook also changes the availability and production-turn answers. Elements and
 * aircraft share the month arithmetic and differ in how some of their fields are read.
 */
#include "forces/hooks/panel_queries.h"

#include <algorithm>

#include "forces/command/hq_command.h"
#include "ground/element_class.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"

PanelQueryHooks_s gPanelQueryHooks;

int DefaultGetElementUpgrade(int elemId) {
    if (!IsGroundElemId(elemId)) return 0;
    // factoryUpgrade is stored one above the id so that 0 can mean unset: for type 40, 58 names
    // type 57, while 41 is the type itself and leads on to the upgrade field.
    const GroundElem_s& e = gGroundElems[elemId];
    // A successor that names no type reads as none.
    if (e.factoryUpgrade != 0 && e.factoryUpgrade != elemId + 1)
        return IsGroundElemId(e.factoryUpgrade - 1) ? e.factoryUpgrade - 1 : 0;
    if (IsGroundElemId(e.upgrade) && e.upgrade != elemId &&
        !IsSoftElementClass(GetElementCombatClass(e.type)))
        return e.upgrade;
    return 0;
}

int DefaultGetAircraftUpgrade(int aircraftId) {
    if (!IsAircraftId(aircraftId) || aircraftId == 0) return 0;
    const Aircraft_s& a = gAircraft[aircraftId];
    // A successor that names no type reads as none.
    if (a.factoryUpgrade != 0 && a.factoryUpgrade != aircraftId + 1)
        return IsAircraftId(a.factoryUpgrade - 1) ? a.factoryUpgrade - 1 : 0;
    // No combat class is tested here, unlike for elements.
    if (a.upgrade != aircraftId && a.upgrade > 0 && IsAircraftId(a.upgrade)) return a.upgrade;
    return 0;
}

bool DefaultIsElementAvailable(int elemId, bool checkUpgrade) {
    if (!IsGroundElemId(elemId)) return false;
    const GroundElem_s& e = gGroundElems[elemId];
    if (IsDateBefore(e.year, e.month, 1) || IsPastEndDate(e.last, e.lastMonth, -1)) return false;
    if (checkUpgrade) {
        // Both calls go through the front functions, so a hook built on this rule can be entered
        // again from here; passing false stops the walk after one successor.
        const int successor = GetElementUpgrade(elemId);
        if (successor > 0 && successor != elemId && IsElementAvailable(successor, false)) return false;
    }
    return true;
}

bool IsElementAvailable(int elemId, bool checkUpgrade) {
    return gPanelQueryHooks.isElementAvailable ? gPanelQueryHooks.isElementAvailable(elemId, checkUpgrade)
                                               : DefaultIsElementAvailable(elemId, checkUpgrade);
}

int GetElementUpgrade(int elemId) {
    return gPanelQueryHooks.getElementUpgrade ? gPanelQueryHooks.getElementUpgrade(elemId)
                                              : DefaultGetElementUpgrade(elemId);
}

int GetAircraftUpgrade(int aircraftId) {
    return gPanelQueryHooks.getAircraftUpgrade ? gPanelQueryHooks.getAircraftUpgrade(aircraftId)
                                               : DefaultGetAircraftUpgrade(aircraftId);
}

namespace {

constexpr int kEarliestMonthIndex = 1940 * 12;

// Counting months in one number makes year ends plain: December 1942 is 23315 and January 1943 is
// 23316.
int MonthIndex(int year, int month) {
    return std::max(kEarliestMonthIndex, year * 12 + month - 1);
}

// delayYears < 0: never obsolete.
bool IsPastLastMonthBy(int lastYear, int lastMonth, int delayYears) {
    if (lastYear <= 0 || delayYears < 0) return false;
    // An open last month is the last year's own (September in 1945, else
    // December); the delay moves that month on, not the default.
    const int month = lastMonth != 0 ? lastMonth : lastYear == 1945 ? 9 : 12;
    // A last year of 1944 with an open month and a delay of 1 gives December 1945, since the month
    // was chosen from 1944.
    return IsPastEndDate(lastYear + delayYears, month, -1);
}

} // namespace

bool IsAircraftAvailable(int aircraftId, bool checkUpgrade) {
    if (!IsAircraftId(aircraftId) || aircraftId == 0) return false;
    const Aircraft_s& a = gAircraft[aircraftId];
    if (IsDateBefore(a.year, a.month, 1) || IsPastEndDate(a.lastYear, a.lastMonth, -1)) return false;
    if (checkUpgrade) {
        const int successor = GetAircraftUpgrade(aircraftId);
        // The successor's own successor is not looked at, and a successor already past its last
        // month does not hold this type back.
        if (successor > 0 && successor != aircraftId && IsAircraftAvailable(successor, false)) return false;
    }
    return true;
}

int ElementFirstMonthIndex(int elemId) {
    if (!IsGroundElemId(elemId)) return kEarliestMonthIndex;
    const GroundElem_s& e = gGroundElems[elemId];
    if (e.year == 0) return MonthIndex(1941, 6);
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
    int Index() const { return year * 12 + month - 1; }
};

// A first month: June 1941 at the earliest, an open month the year's first.
YearMonth_s ProductionStart(int year, int month) {
    // An open month in 1941 is below 6 and so becomes June, not January.
    if (year < 1941 || (year == 1941 && month < 6)) return {1941, 6};
    return {year, month == 0 ? 1 : month};
}

// One rule for element and aircraft types: the months from the start (the
// type's own first month for 0) to its last month, or to the month before
// its successor comes, at 4.3 turns a month; none once production ended
// before July 1941 or before the start.
int CountProductionTurns(int firstYear, int firstMonth, int lastYear, int lastMonth,
                         const YearMonth_s* successor, int year, int month) {
    // Year and month are replaced one by one: for a type from March 1942, year 1943 with month 0
    // starts in March 1943.
    const YearMonth_s start = ProductionStart(year == 0 ? firstYear : year, month == 0 ? firstMonth : month);
    YearMonth_s end = {lastYear, lastMonth};
    if (lastYear <= 0 || lastYear > 1945 || (lastYear == 1945 && lastMonth > 9))
        end = {1945, 9};
    else if (end.month == 0)
        end.month = 12;
    if (successor != nullptr) {
        // A successor without a first year counts from June 1941, which puts the end no later than
        // May 1941 and the answer at 0.
        const YearMonth_s next = ProductionStart(successor->year, successor->month);
        if (next.Index() <= end.Index())
            end = next.month == 1 ? YearMonth_s{next.year - 1, 12} : YearMonth_s{next.year, next.month - 1};
    }
    if (end.Index() < YearMonth_s{1941, 7}.Index() || end.Index() < start.Index()) return 0;
    // Both end months count, and the tenths are dropped: January to December 1942 is 12 months,
    // 516 / 10 = 51 turns.
    return (end.Index() - start.Index() + 1) * 43 / 10;
}

} // namespace

int CountElementProductionTurns(int elemId, int year, int month) {
    if (!IsGroundElemId(elemId)) return 0;
    const GroundElem_s& e = gGroundElems[elemId];
    const int next = GetElementUpgrade(elemId);
    YearMonth_s successor{};
    // The id tests guard the table read below, as the answer may come from a hook.
    const bool hasNext = next > 0 && next != elemId && IsGroundElemId(next);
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

bool IsElementObsolete(int elemId) {
    if (!IsGroundElemId(elemId) || elemId == 0) return false;
    const GroundElem_s& e = gGroundElems[elemId];
    const int scrap = e.scrapType;
    // For a last month of June 1943, scrapType 254 gives June 1943, 0 gives June 1944 and 3 gives
    // June 1946.
    const int delay = scrap == 255 ? -1 : scrap == 254 ? 0 : scrap == 0 ? 1 : scrap;
    return IsPastLastMonthBy(e.last, e.lastMonth, delay);
}

bool IsAircraftObsolete(int aircraftId) {
    if (!IsAircraftId(aircraftId) || aircraftId == 0) return false;
    const Aircraft_s& a = gAircraft[aircraftId];
    const int scrap = a.scrapType;
    const int delay = scrap == 0 || scrap == 255 ? -1 : scrap == 254 ? 0 : scrap;
    return IsPastLastMonthBy(a.lastYear, a.lastMonth, delay);
}
