/*
 * Carries out the Air Groups tab's changes on the live air group records. A bulk command asks
 * first, then walks the rows the tab lists and writes or clears the record behind each one. A row
 * switch gets its record from the control id alone. The refresh comes after the walk, so the rows
 * keep their order while it runs.
 */
#include "report/air_groups/air_group_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "report/air_groups/air_group_report_list.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/table_access.h"

namespace {

// The live record of every listed row, in the rows' present order.
template <class Fn> void ForEachListedGroup(Fn fn) {
    // Sorting moves rows, so the slot, not the row index, finds the live record. The filters read
    // the row's copy of the group, which fn's writes to the record leave alone.
    for (int row = 0; row < kAirGroupReportRows; ++row)
        if (IsAirGroupRowListed(row)) fn(gAirGroupReportRows[row], AirGroupAt(gAirGroupReportRows[row].slot));
}

// Accepts only 0 or 1; a cancelled prompt changes nothing.
template <class Field> void SetListedField(const char16_t* prompt, Field field) {
    const int32_t answer = PromptNumber(u"%s", prompt);
    if (gInputCancelled || (answer != 0 && answer != 1)) return;
    ForEachListedGroup([&](const AirGroupReportRow_s&, AirGroup_s& g) { field(g, answer); });
    RefreshAirGroupsTab();
}

// A base that can still release its groups this turn.
bool BaseMayRelease(int base) {
    // Base 0 or below is turned away before UnitAt is asked, so a group in the reserve fails here.
    if (base <= 0 || !IsUnitId(base)) return false;
    const Unit_s& u = UnitAt(base);
    return u.frozen == 0 && u.move > 0;
}

// A value other than 0 or 1 stays as it is.
template <class T> void Flip01(T& value) {
    if (value == 0)
        value = 1;
    else if (value == 1)
        value = 0;
}

} // namespace

void RefreshAirGroupsTab() {
    EngRefreshWindow(kScreenAirGroupsTab, true);
}

void SetListedAirGroupsNightMissions(int) {
    SetListedField(u"Set selected air groups for the night mission. 0 - No, 1 - Yes",
                   [](AirGroup_s& g, int32_t v) { g.nightFly = int8_t(v); });
}

void SetListedAirGroupsChangeMode(int) {
    SetListedField(u"Set aircraft change mode for the selected air groups. 0 - Manual, 1 - Auto",
                   [](AirGroup_s& g, int32_t v) { g.upgradeAllow = uint8_t(v); });
}

void SetListedAirGroupsReplacements(int) {
    SetListedField(u"Set replacements for the selected air groups. 0 - Allowed, 1 - Not allowed",
                   [](AirGroup_s& g, int32_t v) { g.noReplace = int8_t(v); });
}

void PlaceListedAirGroupsInReserve(int) {
    if (AskYesNo(u"Place selected air groups to reserve?") != 1) return;
    ForEachListedGroup([](const AirGroupReportRow_s& r, AirGroup_s& g) {
        // A group already in the reserve has no base and stays as it is.
        if (r.group.traveled != 0 || !BaseMayRelease(r.group.base)) return;
        // Delay 2 takes the group off the tab at the next build: IsAirGroupRowListed drops delays
        // of 2 and more.
        g.prim = 0;
        g.base = 0;
        g.delay = 2;
    });
    RefreshAirGroupsTab();
}

void DisbandListedAirGroups(int) {
    if (AskYesNo(u"Disband selected air groups?!") != 1) return;
    ForEachListedGroup([](const AirGroupReportRow_s& r, AirGroup_s& g) {
        // BaseMayRelease refuses a group without a base, so the reserve needs its own test. A
        // group at a frozen base passes neither and is kept.
        const bool inReserve = g.delay < 2 && r.group.base <= 0;
        if (!BaseMayRelease(r.group.base) && !inReserve) return;
        if (!IsAirGroupId(r.slot)) return;
        ReleaseGroupPilots(r.slot);
        int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, g.airType);
        // Summed in 64 bits and capped: a pool of 2147483640 plus 20 aircraft is 2147483660,
        // stored as 2147483647.
        const int64_t sum = int64_t(pool) + g.ready + g.reserve + g.damaged;
        pool = int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
        // The plane records go with the group: left behind they would name a
        // freed slot. Their aircraft are in the pool already.
        ReleaseGroupPlanes(r.slot);
        // Comes last, because the pool step reads the nation, type and counts from the record. The
        // zero type then makes FillGroupRows leave the row empty.
        memset(static_cast<void*>(&g), 0, sizeof g);
    });
    RefreshAirGroupsTab();
}

void ToggleAirGroupNightFlag(int id) {
    AirGroup_s& g = AirGroupAt(id - kAirGroupNightIdBase);
    g.nightFly = g.nightFly == 0 ? 1 : 0;
    RefreshAirGroupsTab();
}

void ToggleAirGroupUpgradeMode(int id) {
    Flip01(AirGroupAt(id - kAirGroupUpgradeIdBase).upgradeAllow);
    RefreshAirGroupsTab();
}

void ToggleAirGroupReplacements(int id) {
    Flip01(AirGroupAt(id - kAirGroupReplaceIdBase).noReplace);
    RefreshAirGroupsTab();
}
