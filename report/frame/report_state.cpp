/*
 * Keeps the tab number, rebuild flags and sort state that the report's screens share.
 * CycleSortState changes the caller's array on a header click and ActiveSortColumn reads it back;
 * neither touches the rows.
 */
#include "report/frame/report_state.h"

#include <cstring>
#include <iterator>

int32_t gReportLastTab = 0;
uint8_t gReportListDirty[kReportListFlags] = {};
uint8_t gUnitSortState[kUnitSortColumns] = {};
int32_t gReportRedrawKey = 'Z';

void MarkAllReportListsDirty() {
    memset(gReportListDirty, 1, sizeof gReportListDirty);
}

void CycleSortState(uint8_t* state, int count, int column, uint8_t* dirtyFlag) {
    if (column < 0 || column >= count) return;
    if (state[column] == kSortDescending) {
        state[column] = kSortNone;
        if (dirtyFlag != nullptr) *dirtyFlag = 1;
        return;
    }
    const uint8_t next = uint8_t(state[column] + 1);
    // The next value is taken before the array is cleared, which keeps a single column set: {0, 1,
    // 0} becomes {0, 2, 0} on column 1 but {0, 0, 1} on column 2.
    memset(state, 0, size_t(count));
    state[column] = next;
}

int ActiveSortColumn(const uint8_t* state, int count) {
    for (int i = 0; i < count; ++i)
        if (state[i] == kSortAscending || state[i] == kSortDescending) return i;
    return -1;
}

const char16_t* ReportNationCode(int nation) {
    static const char16_t* const kCodes[] = {u"ALL", u"GE", u"FI", u"IT", u"RU", u"HU", u"SL",
                                             u"BG",  u"CZ", u"BE", u"NL", u"PL", u"SU"};
    return nation >= 0 && nation < int(std::size(kCodes)) ? kCodes[nation] : nullptr;
}
