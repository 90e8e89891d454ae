#pragma once
// The Locations tab's list: one row per location slot below 2000 (a copy of
// the record with its factories summed by kind, the units attached to and
// supplied from it, and whether it is captured or holds damaged
// factories), the tab's view, filters and sort state, and the rule that
// decides which rows are shown.
#include <cstdint>
#include <string>
#include <vector>

#include "state/records/map_records.h"

struct LocationReportRow_s {
    City_s city;
    int32_t id;
    int32_t hiSize, hiDamage;
    int32_t resSize, resDamage;
    int32_t oilSize, oilDamage;
    int32_t fuelSize, fuelDamage;
    int32_t synFuelSize, synFuelDamage;
    int32_t vehSize, vehDamage;
    int32_t armSize, armDamage;
    int32_t manSize, manDamage;
    int32_t portSize, portDamage;
    int32_t railyardSize, railyardDamage;
    int32_t airSize, airDamage;
    int32_t afvSize, afvDamage;
    int32_t attachedUnits;
    uint8_t damagedFlag;
    uint8_t capturedFlag;
    int32_t suppliedUnits;
};

// Only the first 2000 location slots are listed.
inline constexpr int kLocationReportRows = 2000;
extern LocationReportRow_s gLocationReportRows[kLocationReportRows];

inline constexpr int kLocationViewStorage = 0, kLocationViewIndustry = 1;
extern int16_t gLocationView;
extern uint8_t gLocationNation;   // 0 none, else a nation code
extern uint8_t gLocationOnMap;    // 0 all, 1 inside the play area, 2 outside
extern uint8_t gLocationCaptured; // 0 all, 1 not captured, 2 captured
extern uint8_t gLocationDamaged;  // 0 all, 1 without damaged factories, 2 with
inline constexpr int kLocationSortColumns = 26;
extern uint8_t gLocationSortState[kLocationSortColumns];

// The tab's nation code of a nation ("" for 0 and 13..17), or its number
// for a code outside the table.
std::u16string LocationNationText(int nation);

// The Loc cell: "x,y", with a trailing '*' for a hex outside the play area.
std::u16string LocationHexText(int x, int y);

// Refills the rows from the locations and the units (one pass over the
// units for the attached and supplied counts) and sorts them by the active
// column, ties kept in slot order.
void BuildLocationReportList();
// The counts of one location by the plain walk over every unit slot: the
// reference the one-pass counts must equal.
void CountLocationUnitsPlain(int location, int32_t* attached, int32_t* supplied);
// Three-way comparison of two rows by a column (0 for a column without a key).
int CompareLocationRows(int column, const LocationReportRow_s& a, const LocationReportRow_s& b);
// The display rule of a row (false outside the table), and the rows shown
// in the order drawn.
bool IsLocationRowShown(int row);
std::vector<int> ShownLocationRows();

// View Storage, filters 0, sort state cleared; the tab redrawn when shown.
void ResetLocationReportFilters();
