#include "editor/toe/ob_edits.h"

#include <algorithm>
#include <limits>

#include "editor/editor_state.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFirstYear = 1939, kLastYear = 1945, kLastMonthOf1945 = 9;
constexpr int kClassCombat = 1, kClassHq = 2, kClassSupport = 3;
constexpr int kKindCorpsHq = 9, kKindArmyGroupHq = 11;
constexpr int kMaxCpLimit = 999, kMaxMotorization = 2;

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

} // namespace

void SetObDate(int obType, ObDateField_e field, int value) {
    if (!IsObTypeId(obType)) return;
    ObType_s& o = ObTypeAt(obType);
    const bool year = field == kObFirstYear || field == kObLastYear;
    if (year ? InRange(value, kFirstYear, kLastYear) : InRange(value, 1, 12)) {
        switch (field) {
        case kObFirstYear:
            o.firstYear = int16_t(value);
            break;
        case kObFirstMonth:
            o.firstMonth = uint8_t(value);
            break;
        case kObLastYear:
            o.lastYear = int16_t(value);
            break;
        case kObLastMonth:
            o.lastMonth = uint8_t(value);
            break;
        }
    }
    // The last date a formation type can have is September 1945.
    if (o.firstYear == kLastYear && o.firstMonth > kLastMonthOf1945) o.firstMonth = kLastMonthOf1945;
    if (o.lastYear == kLastYear && o.lastMonth > kLastMonthOf1945) o.lastMonth = kLastMonthOf1945;
}

void SetObCpLimit(int obType, int value) {
    if (InRange(value, 0, kMaxCpLimit)) ObTypeAt(obType).cpLimit = int16_t(value);
}

void SetObMotorization(int obType, int value) {
    if (InRange(value, 0, kMaxMotorization)) ObTypeAt(obType).obMotorization = uint8_t(value);
}

void SetObSlotNumber(int obType, int slot, int value) {
    // A negative count would refill units with negative damaged elements.
    if (!InRange(slot, 0, kObTypeSlots - 1) || value < 0) return;
    ObTypeAt(obType).sqdNum[slot] = int16_t(std::min<int>(value, std::numeric_limits<int16_t>::max()));
}

bool ObShowsCpLimit(int obType) {
    const ObType_s& o = ObTypeAt(obType);
    return o.obClass == kClassHq && InRange(o.type, kKindCorpsHq, kKindArmyGroupHq);
}

bool ObShowsMotorization(int obType) {
    const ObType_s& o = ObTypeAt(obType);
    return o.obClass == kClassCombat || o.obClass == kClassSupport;
}

int ObSlotStartElement(int obType, int slot, bool forPick) {
    if (!InRange(slot, 0, kObTypeSlots - 1) || !InRange(obType, 0, kMaxObTypes - 1)) return 0;
    const ObType_s& o = gObTypes[obType];
    if (o.sqd[slot] > 0 && (!forPick || o.type > 0)) return o.sqd[slot];
    if (slot > 0) return o.sqd[slot - 1];
    return obType > 0 ? gObTypes[obType - 1].sqd[0] : 0;
}
