#include "air/missions/air_mission_reach.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "air/bases/air_bases.h"
#include "air/missions/mission_map_build.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int32_t gStagingGroup = 0;

namespace {

// One of the selection searches run on the selection as the player left it:
// the searches unflag the entries they pass over, which would make each
// answer depend on the searches asked before it and lose the player's choice.
template <class Search> int AskSelectionUnchanged(Search search) {
    UnitList_s& s = gGameState.selection;
    int32_t flags[kUnitListMax];
    std::copy(std::begin(s.flags), std::end(s.flags), flags);
    const int unit = search();
    std::copy(std::begin(flags), std::end(flags), s.flags);
    return unit;
}

// Flight limits from home over a launching base to a hex.
bool WithinFlight(int s, int t, int radius) {
    return 2 * (s + t) <= 3 * radius && t <= radius && s <= radius / 3 + 10;
}

} // namespace

namespace mission_map {

int SelectionAnswers_s::Para() {
    if (para < 0) para = AskSelectionUnchanged(GetSelectedParaDropUnit);
    return para;
}

int SelectionAnswers_s::Lift() {
    if (lift < 0) lift = AskSelectionUnchanged(GetSelectedAirliftUnit);
    return lift;
}

bool CanAirTransportToHexWith(int x, int y, SelectionAnswers_s& sel) {
    if (gGameState.airSelection.x > 0 || gGameState.mapMode != kMapModeAirTransport) return true;
    if (!HexHeldByMovingSide(x, y) && sel.Para() <= 0) return false;
    int id = GetFirstUnitInHex(x, y);
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        if (gUnits[id].player == Side()) return true;
        id = gUnits[id].next;
    }
    return sel.Lift() > 0;
}

bool KeepsLaunch(int base, int s, int x, int y, const GroupFacts_s& f) {
    if (base <= 0 || UnitAt(base).player != Side()) return false;
    const Unit_s& b = UnitAt(base);
    const int t = HexDistance(b.x, b.y, x, y);
    return WithinFlight(s, t, f.radius) && BasesShareAirCommand(f.group, f.home, base);
}

} // namespace mission_map

using namespace mission_map;

bool BasesShareAirCommand(int group, int baseA, int baseB) {
    (void)group;
    if (gGameState.mapMode == kMapModeReconnaissance) return true;
    const int ha = Superior(baseA), hb = Superior(baseB);
    if (ha == hb) return true;
    if (UnitAt(baseB).nat != 1) return false;
    return (ha != 0 && ha == SuperiorOfSuperior(baseB)) || (hb != 0 && hb == SuperiorOfSuperior(baseA));
}

int FindAirBaseInHex(int x, int y, int nation) {
    int id = GetFirstUnitInHex(x, y);
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        const Unit_s& u = gUnits[id];
        if (IsAirBase(u) && (nation == 0 || u.nat == nation) && (u.player == Side() || u.detect > 0))
            return id;
        id = u.next;
    }
    return 0;
}

int FindStagingBase(int x, int y, int reach2, int nation, int* homeDistance) {
    const int home = IsAirGroupId(gStagingGroup) ? gAirGroups[gStagingGroup].base : 0;
    const int radius = reach2 / 2;
    const int homeLimit = reach2 / 6 + 10;
    int best = 0, bestTotal = INT_MAX, bestS = 0;
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i) {
        const int b = gAirBaseList[i];
        const Unit_s& u = UnitAt(b);
        // The tests are pure and all must hold: the cheap one of the hex
        // first, since most listed bases stand out of reach of it.
        const int t = HexDistance(u.x, u.y, x, y);
        if (t > radius || u.nat != nation || !BasesShareAirCommand(gStagingGroup, home, b)) continue;
        const int s = UnitDistance(home, b);
        if (2 * (s + t) > 3 * radius || s > homeLimit) continue;
        if (!CanUnitEnterHex(b, x, y)) continue;
        if (s + t < bestTotal) {
            best = b;
            bestTotal = s + t;
            bestS = s;
        }
    }
    if (homeDistance != nullptr) *homeDistance = bestS;
    return best;
}

bool CanAirTransportToHex(int x, int y) {
    SelectionAnswers_s sel;
    return CanAirTransportToHexWith(x, y, sel);
}
