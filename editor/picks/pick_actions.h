#pragma once
// What the editor's pick lists write. A pick list shows the rows of one
// table or name list; the tab that opened it (its return screen) decides
// which field of which record a chosen row writes. These functions hold the
// writing and the searching, apart from the screens, so that each choice is
// one call. Every id goes through the bounded accessors: a row or a record
// outside its table writes nothing.
#include <cstdint>

#include "air/combat/strike_state.h"
#include "state/settings/editor_flags.h"
#include "state/records/game_tables.h"

// The pick list keys.
inline constexpr char kPickGroundElement = '(';
inline constexpr char kPickObType = ')';
inline constexpr char kPickHqUnit = '*';
inline constexpr char kPickNation = '+';
inline constexpr char kPickObKind = '-';
inline constexpr char kPickObClass = '.';
inline constexpr char kPickDeviceType = '0';
inline constexpr char kPickAircraft = '2';
inline constexpr char kPickAircraftClass = '3';
inline constexpr char kPickElementType = '5';
inline constexpr char kPickWeaponFacing = '6';
inline constexpr char kPickDevice = '7';
inline constexpr char kPickLeader = ';';
inline constexpr char kPickGroupSize = '>';
inline constexpr char kPickFactoryKind = '?';
inline constexpr char kPickFactoryCity = '@';
// The factory kind list: the aircraft types on rows 1 to 1023, the ground
// element types after them.
inline constexpr int kFactoryAircraftRows = 1024;
inline constexpr int kFactoryPickRows = kFactoryAircraftRows + kMaxGroundElems;

// The pick lists' own state.
extern int32_t gPickElementTarget;
extern uint8_t gPickFactoryUpgrade;
extern int32_t gPickCopyMode;
extern int32_t gObCopyTarget;
extern uint8_t gAircraftPickFactory;
extern int32_t gPickedUnitRef; // a unit id, or a location id + 8192
struct FactoryMove_s {
    int32_t kinds[kFactorySlots]; // the chosen source slot's kind, 0 for the others
    int32_t source;
    int32_t count;
};
extern FactoryMove_s gFactoryMove;

// The tab index of a return screen key, -1 for a screen that is no tab.
int EditorTabOfScreen(int key);

// The name lists: the row chosen in a list of codes, from the tab that
// opened it. Rows outside the list write nothing.
void PickObClass(int id);       // '.'
void PickObKind(int id);        // '-'
void PickDeviceType(int id);    // '0'
void PickElementType(int id);   // '5'
void PickAircraftClass(int id); // '3'
void PickGroupSize(int id);     // '>'
void PickWeaponFacing(int tab, int id);
void PickNation(int tab, int nation);
void PickDevice(int tab, int id);
void PickAircraft(int tab, int id);
// The HQ list: a unit id, or a location id + 8192 (the unit tab only).
void PickHqRef(int tab, int ref);
// The formation type list: the unit's type, or the edited type's upgrade,
// or with a copy pending the chosen record copied over gObCopyTarget.
void PickObTypeRow(int tab, int id);
// The ground element list's choice and its NONE line.
void PickGroundElement(int tab, int id);
void PickGroundElementNone(int tab);
// The leader list's PICK and NONE lines (a row click only moves the cursor).
void AssignLeaderToEditUnit(int leader);
void ClearEditUnitLeader();
// A leader's nation with the rank conversion to or from the Soviet Union.
void SetLeaderNation(int leader, int nation);
// The factory kind list: the kind a row stores (element id, minus the
// aircraft type id, 0) and whether a row of the one list of 1024 aircraft
// types and the ground elements after them is listed.
int FactoryKindOfRow(int index);
bool FactoryKindRowListed(int index);
void PickFactoryKind(int index);

// The ground element list from the formation type tab lists only elements
// of the formation's nation, and those of two allies for some nations.
bool IsElementNationAllowed(int formationNation, int elementNation);
bool ElementListedForObType(int obType, int element);

// FIND and NEXT of the HQ list over units then locations, from the cursor
// gPickedUnitRef; false (cursor kept) without a hit. find: FIND's order.
bool SearchHqList(bool find, bool withLocations);

// The factory move: the slot of the edited location that starts it, and
// the move into the destination. False with "No available slots" shown
// when the destination has neither a slot of the kind with room nor a
// free slot; nothing then changes.
void StartFactoryMove(int location, int slot);
bool MoveFactoriesToCity(int destination);
