#pragma once
// The Equipment tab's three lists (ground element types, aircraft types and
// weapons): the tab's filters and sort states, one row per record slot (a
// copy of the record with the values derived for it), the rule that decides
// which rows are shown and in what order, and the state of the compare
// screen, which the tab's reset clears with its own.
#include <cstdint>
#include <string>
#include <vector>

#include "state/records/game_tables.h"
#include "state/records/type_records.h"

struct ElementReportRow_s {
    GroundElem_s elem;
    int32_t id;         // the slot number
    int32_t elemClass;  // GetElementClass(id), 0..9
    int32_t sideGroup;  // 1 Axis nations, 2 Soviet, 3 any other nation code
    int32_t weaponMark; // the chosen weapon's id when the type mounts it, else 0
};

struct AircraftReportRow_s {
    Aircraft_s aircraft;
    int32_t id;
    int32_t sideGroup;
    int32_t weaponMark;
};

struct WeaponReportRow_s {
    Device_s device;
    int32_t id;
};

inline constexpr int kElementReportRows = kMaxGroundElems;
inline constexpr int kAircraftReportRows = kMaxAircraft;
inline constexpr int kWeaponReportRows = kMaxDevices;
extern ElementReportRow_s gElementReportRows[kElementReportRows];
extern AircraftReportRow_s gAircraftReportRows[kAircraftReportRows];
extern WeaponReportRow_s gWeaponReportRows[kWeaponReportRows];

// The list shown: 0 ground elements, 1 aircraft, 2 weapons. Not reset.
inline constexpr int kEquipGround = 0, kEquipAircraft = 1, kEquipWeapons = 2;
extern int16_t gEquipmentList;
extern uint8_t gEquipShowAxis, gEquipShowSoviet, gEquipShowNeutral;
extern uint8_t gEquipNation;        // 0 all, else a nation code
extern int32_t gEquipElemType;      // 0 none, else an element type code
extern int32_t gEquipAircraftClass; // 0 none, else class + 1
extern int32_t gEquipWeaponKind;    // 0 none, else kind + 1
extern int32_t gEquipWeapon;        // 0 none, else a device id

// Sort states by column (header id - 10000): 0 off, 1 ascending, 2 descending.
inline constexpr int kElementSortColumns = 20, kAircraftSortColumns = 22, kWeaponSortColumns = 16;
extern uint8_t gElementSortState[kElementSortColumns];
extern uint8_t gAircraftSortState[kAircraftSortColumns];
extern uint8_t gWeaponSortState[kWeaponSortColumns];

// The compare screen's items (0 none) and chosen weapon slots (0 none, else
// slot + 1), and whether its element pick list keeps to the left class.
extern int32_t gCompareLeftElem, gCompareRightElem;
extern int32_t gCompareLeftAircraft, gCompareRightAircraft;
extern int32_t gCompareLeftSlot, gCompareRightSlot;
extern uint8_t gCompareSameClass;

// Label tables; a code outside them gives nullptr (callers show the number).
const char16_t* ElementClassLabel(int cls);      // 1..9
const char16_t* AircraftClassShortCode(int cls); // Aircraft_s::type 0..12

// The Upg cells: "-" for none or the type's own id, else the id. An element
// has none at 0 (any other code shows as it stands), an aircraft below 1.
std::u16string ElementUpgradeText(int upgrade, int id);
std::u16string AircraftUpgradeText(int upgrade, int id);

// 1 for nations 1..6, 2 for the Soviet Union, 3 for any other code.
int EquipSideGroup(int nation);

// Refill a row table from the records (slot 0 included), mark the chosen
// weapon and sort by the list's sort state through a stable index.
void BuildElementReportList();
void BuildAircraftReportList();
void BuildWeaponReportList();
// Every row whose record mounts the device (a slot holding it with a
// non-zero count) gets the device id as its mark.
void MarkElementsWithWeapon(int device);
void MarkAircraftWithWeapon(int device);

// Three-way comparison of two rows by a column (0 for a column without a key).
int CompareElementRows(int column, const ElementReportRow_s& a, const ElementReportRow_s& b);
int CompareAircraftRows(int column, const AircraftReportRow_s& a, const AircraftReportRow_s& b);
int CompareWeaponRows(int column, const WeaponReportRow_s& a, const WeaponReportRow_s& b);

// The display filters of the three lists (the element one without the class
// grouping); false outside the table.
bool IsElementRowShown(int row);
bool IsAircraftRowShown(int row);
bool IsWeaponRowShown(int row);
// Rows shown, in the order drawn: elements grouped by class from 9 down to
// 1, each group in table order; aircraft and weapons in table order.
std::vector<int> ShownElementRows();
std::vector<int> ShownAircraftRows();
std::vector<int> ShownWeaponRows();
// The compare screen's element pick list: classes from 9 down to 1 (only
// onlyClass when it is not negative), within a class by type code 1..119,
// within a type code in table order; rows passing the ground list's filter.
std::vector<int> PickElementRows(int onlyClass);

// The nation button's step: 0..6, then 12, then 0.
int NextEquipNation(int nation);
// The list a chosen weapon shows: aircraft for a kind whose name holds
// "air", "bomb" or "drop", else ground elements.
int EquipListForWeapon(int device);

// Every filter and sort state to its default and the compare screen's state
// cleared (not the list shown); the tab redrawn when shown.
void ResetEquipmentReportFilters();
