/*
 * Applies typed answers to a formation type record and tells the tab screen what to show for it.
 * Each setter tests its value before writing through ObTypeAt and narrows it to the width of the
 * field. Two small queries decide from class and kind whether the optional rows are drawn, and the
 * last function chooses the element that a pick list or the element tab opens on.
 */
#include "editor/toe/ob_edits.h"

#include <algorithm>
#include <limits>

#include "editor/edit_limits.h"
#include "editor/editor_state.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFirstObYear = 1939;
constexpr int kMaxMotorization = 2;

} // namespace

// The months are held after the store, so the order of edits does not matter: with December 1944
// stored, changing the year to 1945 pulls month 12 down to 9. First and last dates are held
// separately and are not compared with each other.
void SetObDate(int obType, ObDateField_e field, int value) {
    if (!IsObTypeId(obType)) return;
    ObType_s& o = ObTypeAt(obType);
    const bool year = field == kObFirstYear || field == kObLastYear;
    if (year ? EditValueInRange(value, kFirstObYear, kEditLastYear) : EditValueInRange(value, 1, 12)) {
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
    if (o.firstYear == kEditLastYear && o.firstMonth > kEditLastMonthOfLastYear)
        o.firstMonth = kEditLastMonthOfLastYear;
    if (o.lastYear == kEditLastYear && o.lastMonth > kEditLastMonthOfLastYear)
        o.lastMonth = kEditLastMonthOfLastYear;
}

void SetObCpLimit(int obType, int value) {
    if (EditValueInRange(value, 0, kEditMaxCpLimit)) ObTypeAt(obType).cpLimit = int16_t(value);
}

void SetObMotorization(int obType, int value) {
    if (EditValueInRange(value, 0, kMaxMotorization)) ObTypeAt(obType).obMotorization = uint8_t(value);
}

void SetObSlotNumber(int obType, int slot, int value) {
    // A negative count would refill units with negative damaged elements.
    if (!EditValueInRange(slot, 0, kObTypeSlots - 1) || value < 0) return;
    // The minimum is taken before the cast, so 40000 is stored as 32767 instead of wrapping to a
    // negative count.
    ObTypeAt(obType).sqdNum[slot] = int16_t(std::min<int>(value, std::numeric_limits<int16_t>::max()));
}

bool ObShowsCpLimit(int obType) {
    const ObType_s& o = ObTypeAt(obType);
    return o.obClass == kObClassHq && EditValueInRange(o.type, kObTypeCorpsHq, kObTypeArmyGroupHq);
}

bool ObShowsMotorization(int obType) {
    const ObType_s& o = ObTypeAt(obType);
    return o.obClass == kObClassCombat || o.obClass == kObClassSupport;
}

// An empty slot borrows a neighbour so that the list opens near related elements: slot 3 falls
// back to slot 2, and slot 0 to slot 0 of the preceding record. With forPick, a record whose type
// is 0 takes the fallback even when its slot is filled. A bad slot or id gives 0.
int ObSlotStartElement(int obType, int slot, bool forPick) {
    if (!EditValueInRange(slot, 0, kObTypeSlots - 1) || !EditValueInRange(obType, 0, kMaxObTypes - 1))
        return 0;
    const ObType_s& o = gObTypes[obType];
    if (o.sqd[slot] > 0 && (!forPick || o.type > 0)) return o.sqd[slot];
    if (slot > 0) return o.sqd[slot - 1];
    return obType > 0 ? gObTypes[obType - 1].sqd[0] : 0;
}
