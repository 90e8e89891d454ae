#pragma once
// The air group rows of the commander's report, shared with the map's
// national reserve and air mission panels, the formation inventory and the
// editor functions: one row per air group slot (a copy of the record with the
// values derived for it), one row per pilot slot, their sort states and the
// Air Groups tab's filters. Rows are snapshots; commands write the live
// records and rebuild.
#include <cstdint>
#include <string>

#include "report/frame/report_state.h"
#include "state/records/air_records.h"
#include "state/records/game_tables.h"

struct AirGroupReportRow_s {
    AirGroup_s group; // the record when it qualifies, else all zero
    int32_t slot;
    int32_t maxPlanes; // 0 for the unused sizes: both shares are 0 then
    int32_t pilots;
    int32_t travelPct; // -1 for a group that has not arrived
    int32_t totalPct;
    int32_t readyPct;
};

struct PilotReportRow_s {
    Pilot_s pilot;
    int32_t slot;
};

inline constexpr int kAirGroupReportRows = kMaxAirGroups;
inline constexpr int kPilotReportRows = kMaxPilots;
extern AirGroupReportRow_s gAirGroupReportRows[kAirGroupReportRows];
extern PilotReportRow_s gPilotReportRows[kPilotReportRows];

// Sort states by column id - 10000: 0 off, 1 ascending, 2 descending.
inline constexpr int kAirGroupSortColumns = 23;
inline constexpr int kPilotSortColumns = 10;
extern uint8_t gAirGroupSortState[kAirGroupSortColumns];
extern uint8_t gPilotSortState[kPilotSortColumns];

// The reserve and the "not yet arrived" choice of the base and command filters.
inline constexpr int kReserveFilter = 8193;
// readyTo / totalTo that admits every share of 100 and above.
inline constexpr int kPercentOpenEnd = 101;
inline constexpr int kAircraftClasses = 13;
inline constexpr int kClassAll = 13, kClassNone = 14, kClassFlags = 15;
inline constexpr int kTravelledFromReserve = 999999;

struct AirGroupReportFilters_s {
    int32_t nation = 0;   // 1..6 (Axis player only)
    uint8_t guards = 0;   // 1 Guards only, 2 non-Guards only (Soviet player only)
    int32_t size = 0;     // AirGroup_s::type
    int32_t base = 0;     // air base id or kReserveFilter
    int32_t command = 0;  // HQ id or kReserveFilter
    int32_t aircraft = 0; // aircraft type id
    uint8_t classFlags[kClassFlags] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    int32_t readyFrom = -1, readyTo = -1;
    int32_t totalFrom = -1, totalTo = -1;
    uint8_t frozen = 0; // 1 bases not frozen, 2 frozen bases
    int32_t view = 0;   // 0 air groups, 1 pilots (debug runs)
    int32_t pilotGroup = 0;
};
extern AirGroupReportFilters_s gAirGroupFilters;

// Clears and refills every group row and every pilot row, then sorts both by
// their set sort state (id order with none).
void BuildAirGroupReportList();
// The plain form of the pilot counts: one scan of the pilot table per group.
// The benchmark and the tests hold the list's single pass against it.
int CountGroupPilotsPlain(int group);

// The row at this index is listed by the tab under the present filters; the
// commands act on exactly these rows. Outside the table: false.
bool IsAirGroupRowListed(int row);
bool IsPilotRowListed(int row);

// Every filter off, both sort-state arrays cleared; ']' refreshed when shown.
void ResetAirGroupFilters();
void ResetAirGroupSortState();

// The class buttons: a class 0..12, kClassAll or kClassNone.
void ToggleAirGroupClassFilter(int cls);
// A percent range from the two prompts' answers: a negative first answer
// turns the range off; setting one range turns the other off.
void SetAirGroupPercentRange(bool ready, int32_t from, int32_t to);
// The range as its control shows it: "ALL", "50..80" or "50..100+".
std::u16string AirGroupRangeText(int32_t from, int32_t to);

// Three-way comparison of two group rows by a column (10000 + index), and
// of two pilot rows; 0 for a column without a key.
int CompareAirGroupRows(int column, const AirGroupReportRow_s& a, const AirGroupReportRow_s& b);
int ComparePilotRows(int column, const PilotReportRow_s& a, const PilotReportRow_s& b);

// The texts of the tab; a code outside the table gives nullptr (the caller
// shows the number).
const char16_t* AircraftClassCode(int cls);
const char16_t* AirGroupSizeName(int size);
const char16_t* PilotStatusName(int status);
