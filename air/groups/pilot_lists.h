#pragma once
// Per-group lists of pilot ids that stand in for a scan of the pilot table
// while many planes of many groups are given pilots in one pass. Picks made
// between Begin and End walk the group's list; pilots created meanwhile are
// added to it.

// group: the one group whose pilots are listed, or -1 for every group.
// While any group roster is open (these lists, a mission's or a battle's,
// air/groups/group_rosters.h) the pilot table's searches also go on where
// they stopped: the search for a free record starts past the records it
// found in use, and the search for an unattached pilot walks a list of the
// pilots without a group. Both are held true by the notes below, which every
// change of a pilot's status to free, captured or killed and of a pilot's
// group to none must make.
void BeginGroupPilotLists(int group);
void EndGroupPilotLists();
// A pilot record became free for reuse (free, captured or killed).
void NotePilotRecordFreed(int pilot);
// A pilot may have been left without a group.
void NotePilotLeftGroup();
// Whether the pilot searches of the lists are switched off.
bool PlainPilotScans();
// With plain set no lists are made and every pick scans the pilot table:
// the reference the lists must match (tests and benchmarks).
void SetPlainPilotScans(bool plain);
