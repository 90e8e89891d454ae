#include "air/groups/group_rosters.h"

#include <algorithm>

#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "state/records/game_tables.h"

namespace {

struct Rosters_s {
    std::vector<std::vector<int32_t>> pilots, planes;
    int depth = 0;
    int only = -1; // the one group listed, or -1 for every group
    bool made = false;
    bool pending = false; // opened, made when first read
};

Rosters_s gRosters;
bool gPlainScans = false;

template <class Record>
void List(std::vector<std::vector<int32_t>>& lists, const Record* table, int n, int only) {
    // The lists keep their storage from one opening to the next.
    if (lists.size() != size_t(kMaxAirGroups)) lists.resize(size_t(kMaxAirGroups));
    for (std::vector<int32_t>& l : lists)
        l.clear();
    for (int id = 0; id < n; ++id) {
        const int g = table[id].group;
        if (g <= 0 || g >= kMaxAirGroups || (only >= 0 && g != only)) continue;
        lists[size_t(g)].push_back(id);
    }
}

// Every record, not only those below the counts: a count may rise past
// records already in the table while the lists are open, and a scan would
// then see them.
void MakeLists() {
    List(gRosters.pilots, gPilots, kMaxPilots, gRosters.only);
    List(gRosters.planes, gPlanes, kMaxPlanes, gRosters.only);
    gRosters.made = true;
    gRosters.pending = false;
}

const std::vector<int32_t>* Lookup(const std::vector<std::vector<int32_t>>& lists, int group) {
    if (gRosters.pending) MakeLists();
    if (!gRosters.made || group <= 0 || group >= kMaxAirGroups) return nullptr;
    if (gRosters.only >= 0 && group != gRosters.only) return nullptr;
    return &lists[size_t(group)];
}

void Note(std::vector<std::vector<int32_t>>& lists, int group, int id) {
    if (!gRosters.made || group <= 0 || group >= kMaxAirGroups || id < 0) return;
    if (gRosters.only >= 0 && group != gRosters.only) return;
    std::vector<int32_t>& list = lists[size_t(group)];
    const auto at = std::lower_bound(list.begin(), list.end(), id);
    if (at == list.end() || *at != id) list.insert(at, id);
}

} // namespace

void OpenGroupRosters(int group) {
    // The pilot table's searches go on where they stopped while any roster
    // is open: missions and battles make pilots for planes as the aviation
    // support does.
    BeginPilotRecordSearch();
    if (gRosters.depth++ > 0 || gPlainScans) return;
    gRosters.only = group >= 0 ? group : -1;
    // The lists are made when first read: many openings (the end of every
    // land battle) read none. Made later, they list each record under the
    // group it names then, where the notes of a record given a group
    // meanwhile would have listed it; a record that left a group meanwhile
    // is skipped by every reader, listed or not.
    gRosters.pending = true;
}

void CloseGroupRosters() {
    EndPilotRecordSearch();
    if (gRosters.depth <= 0 || --gRosters.depth > 0) return;
    gRosters.made = false;
    gRosters.pending = false;
    gRosters.only = -1;
}

const std::vector<int32_t>* GroupRosterPilots(int group) {
    return Lookup(gRosters.pilots, group);
}

const std::vector<int32_t>* GroupRosterPlanes(int group) {
    return Lookup(gRosters.planes, group);
}

void NoteRosterPilot(int group, int pilot) {
    Note(gRosters.pilots, group, pilot);
}

void NoteRosterPlane(int group, int plane) {
    Note(gRosters.planes, group, plane);
}

void BeginGroupPilotLists(int group) {
    OpenGroupRosters(group);
}

void EndGroupPilotLists() {
    CloseGroupRosters();
}

bool PlainPilotScans() {
    return gPlainScans;
}

void SetPlainPilotScans(bool plain) {
    gPlainScans = plain;
}
