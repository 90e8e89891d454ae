#pragma once
// The pilots and planes of each air group by id, for the length of a mission
// or a run of missions: a sortie gives each plane the best pilot of its group
// and walks the group's ready planes, landing gives pilots back to every
// group that flew, and a strike counts the planes on a base's ground. Each
// of these would otherwise scan the 32,000 records of its table once per
// plane or per group.
//
// A group's list holds every id whose record named the group when the lists
// were made and every id given to the group since (NoteRosterPilot and
// NoteRosterPlane, from the few places that give a record a group). A record
// that left the group stays listed: readers still check its group, so the
// list visits the same records as a scan of the table, in the same id order,
// and every random draw a reader makes per record stays the same.
#include <cstdint>
#include <vector>

#include "state/records/game_tables.h"

// Opens the lists for the group (or every group for -1); nested opens share
// the lists the outermost made, and the last close drops them. With plain
// scans set (SetPlainPilotScans) no lists are made and the readers scan the
// tables: the reference the lists must match.
void OpenGroupRosters(int group);
void CloseGroupRosters();

// The ids listed for the group in ascending order; nullptr when no lists are
// open for it (the reader scans the table).
const std::vector<int32_t>* GroupRosterPilots(int group);
const std::vector<int32_t>* GroupRosterPlanes(int group);

// A record was given to the group while the lists may be open.
void NoteRosterPilot(int group, int pilot);
void NoteRosterPlane(int group, int plane);

// Visits the planes of id 0 to end - 1 whose group passes the test (a
// group's base, say), in no set order: through the lists of the groups that
// pass when the lists are open, else by a scan of the table. For counts and
// sums, whose result does not depend on the order.
template <class GroupTest, class Visit> void ForPlanesOfGroupsWhere(int end, GroupTest passes, Visit visit) {
    if (GroupRosterPlanes(1) != nullptr && !passes(0)) {
        for (int g = 1; g < kMaxAirGroups; ++g) {
            if (!passes(g)) continue;
            for (int id : *GroupRosterPlanes(g))
                if (id < end && gPlanes[id].group == g) visit(id);
        }
        return;
    }
    for (int id = 0; id < end; ++id)
        if (passes(gPlanes[id].group)) visit(id);
}

// Open for the lifetime of the object.
class GroupRosters_c {
  public:
    explicit GroupRosters_c(int group = -1) { OpenGroupRosters(group); }
    ~GroupRosters_c() { CloseGroupRosters(); }
    GroupRosters_c(const GroupRosters_c&) = delete;
    GroupRosters_c& operator=(const GroupRosters_c&) = delete;
};
