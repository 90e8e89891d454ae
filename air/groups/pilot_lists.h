#pragma once
// Per-group lists of pilot ids that stand in for a scan of the pilot table
// while many planes of many groups are given pilots in one pass. Picks made
// between Begin and End walk the group's list; pilots created meanwhile are
// added to it.

// group: the one group whose pilots are listed, or -1 for every group.
void BeginGroupPilotLists(int group);
void EndGroupPilotLists();
// With plain set no lists are made and every pick scans the pilot table:
// the reference the lists must match (tests and benchmarks).
void SetPlainPilotScans(bool plain);
