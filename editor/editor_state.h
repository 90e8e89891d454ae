#pragma once
// What every editor tab shares besides the flags the rules read
// (state/settings/editor_flags.h): the current record of each tab, the search
// string of FIND, the jump of the record list and the slot a pick list sets.
#include <cstdint>

#include "engine/text/text_utils.h"

// The Units tab's record is the map's selected unit (one variable).
extern int32_t& gEditUnit;
extern int32_t gEditAirGroup;
// The Locations tab's record is the location the map's city panel shows.
extern int32_t& gEditLocation;
extern int32_t gEditLeader;
extern int32_t gEditObType;
extern int32_t gEditElement;
extern int32_t gEditAircraft;
extern int32_t gEditDevice;
extern int32_t gEditSlot;

inline constexpr int kEditorSearchBytes = 50;
extern char gEditorSearch[kEditorSearchBytes];
// The next build scrolls the record list to the current record.
extern uint8_t gEditorJumpList;
// The equipment tabs show and take speeds, heights and loads in metric
// units (1) or imperial ones (0); the records always hold imperial units.
// Kept for the run, never saved.
extern int16_t gEditorMetricUnits;

// INSERT and DELETE of a tab (a table type of state/game/renumber_refs.h)
// at its current slot: the references follow, an inserted slot is empty.
// An insert while the table's last slot is in use is refused with a message;
// so is a delete whose references would name nothing: the references of a
// deleted record pass to the record before it, which must hold one.
inline constexpr char16_t kTableFullMessage[] =
    u"The last slot of the table is in use: delete a record first.";
inline constexpr char16_t kRecordStillNamedMessage[] =
    u"Record %d is still named by other records and no record before it can take them over: change them "
    u"first.";
bool EditorInsertRecord(int tableType, int slot);
bool EditorDeleteRecord(int tableType, int slot);

// The searches match with ContainsTextNoCase (engine/text/text_utils.h).

// FIND and NEXT over a table of slotCount records: the first record after
// current, then from 0 up to current - 1, whose search text holds
// gEditorSearch (any case). Answers the hit, or -1 (the current record then
// stays); a hit sets gEditorJumpList. An empty search string finds nothing.
using EditorSearchText = const char* (*)(int slot, char* buffer, int size);
int FindNextEditorRecord(int current, int slotCount, EditorSearchText text);
