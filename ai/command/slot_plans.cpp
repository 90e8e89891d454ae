/*
 * Slides a window of ten objective ids along each slot's longer fixed list and derives from it the
 * slot's target, base and front hex. UpdateAiSlotObjectives refills the window and, for an Axis
 * slot with places left to take, goes straight on to ComputeSlotRoute. ChooseSlotObjective and
 * ChooseSlotBase read the same window, the former refilling it once when no entry fits. Windows
 * and results are shared through the game state, and id 0 stands for an empty place.
 */
#include "ai/command/slot_plans.h"

#include <algorithm>

#include "ai/values/ai_tables.h"
#include "ai/values/slot_objectives.h"
#include "ground/routes/route_search.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kObjectives = 10;
constexpr int kRailReachLimit = 10000;
constexpr int kRouteLimit = 9999;

// A location read through the bounded accessor: an id outside the table
// reads as an empty record (x 0, no side).
const City_s& Loc(int id) {
    return CityAt(id);
}
bool SlotHeldBy(int id, int side) {
    return id > 0 && Loc(id).player == side;
}
bool InPlay(int id) {
    const City_s& c = Loc(id);
    return IsHexInPlayArea(c.x, c.y);
}
bool SlotSupplied(int id) {
    const City_s& c = Loc(id);
    return SupplyGridAt(c.x, c.y) > 0;
}
int TurnsLeft() {
    return gGameState.lastTurn - gGameState.turn;
}

// Where the Axis objective window of a list starts: the first place still
// to take that the supply can follow (linked to the main net, a port, or on
// the rail net within reach).
int FirstAxisPlaceToTake(const int32_t* list, int length) {
    for (int i = 0; i < length; ++i) {
        const int id = list[i];
        const City_s& c = Loc(id);
        if (c.player == kSideAxis || !InPlay(id)) continue;
        const int32_t rail = RailGridAt(c.x, c.y);
        // Rail values 1 to 9999 count as within reach; 0 and 10000 or more do not.
        if (c.linkedToMain != 0 || c.portValue > 0 || (rail > 0 && rail < kRailReachLimit)) return i;
    }
    return -1;
}

// Places past the end of the list are written as 0, so a window near the end is padded and not
// read out of bounds. The start must not be negative, which is why callers clamp it with max(0,
// ...).
void CopyTen(int16_t* objectives, const int32_t* list, int from) {
    for (int k = 0; k < kObjectives; ++k) {
        const int j = from + k;
        objectives[k] = int16_t(j < kSlotObjectiveListMax ? list[j] : 0);
    }
}

} // namespace

void UpdateAiSlotObjectives(int side, int slot) {
    int16_t* obj = AiSlotObjectives(side, slot);
    if (obj == nullptr || side != gGameState.playerSide) return;
    const int other = GetOtherSide(side);
    if (!InPlay(obj[0]) || SlotHeldBy(obj[0], other)) obj[0] = 0;
    // The window is kept while its first entry stands and its last is still enemy-held, because
    // there is then ground left to take inside it.
    if (obj[0] != 0 && SlotHeldBy(obj[9], other)) return;

    const int32_t* list = GetSlotObjectiveList(side, slot);
    const int length = SlotObjectiveListLength(side, slot);
    if (side == kSideAxis) {
        const int first = FirstAxisPlaceToTake(list, length);
        // With nothing left to take the window rests on the end of the list: a length of 14 copies
        // places 4 to 13.
        if (first < 0) {
            CopyTen(obj, list, std::max(0, length - kObjectives));
            return;
        }
        // Places outside the play area are passed over and the window grows
        // by one for each.
        int written = 0;
        // The window opens five places behind the first one to take, so own locations stay in it
        // as possible bases. With first at 7 it starts at 2, and at 0 when first is below 5. Zero
        // entries are copied, not skipped.
        for (int j = std::max(0, first - 5); j < kSlotObjectiveListMax && written < kObjectives; ++j) {
            if (list[j] > 0 && !InPlay(list[j])) continue;
            obj[written++] = int16_t(list[j]);
        }
        while (written < kObjectives)
            obj[written++] = 0;
        ComputeSlotRoute(side, slot);
        return;
    }
    for (int i = 0; i < length; ++i)
        if (!SlotHeldBy(list[i], side) && InPlay(list[i])) {
            // The Soviet window opens four places behind the first place not held: i = 7 starts it
            // at 3.
            CopyTen(obj, list, std::max(0, i - 4));
            return;
        }
    CopyTen(obj, list, 0);
}

int ComputeSlotRoute(int side, int slot) {
    const int16_t* obj = AiSlotObjectives(side, slot);
    if (obj == nullptr) return 0;
    const int other = GetOtherSide(side);
    int target = 0, base = 0;
    // Later entries replace earlier ones until both a target and a base are known, and that index
    // decides. Own, own, enemy gives entry 1 as the base and entry 2 as the target. The tenth
    // entry is not looked at.
    for (int i = 0; i < kObjectives - 1; ++i) {
        const int id = obj[i];
        if (SlotHeldBy(id, other) && Loc(id).linkedToMain != 0 && InPlay(id)) target = id;
        if (SlotHeldBy(id, side) && InPlay(id)) base = id;
        if (target == 0 || base == 0) continue;
        GameState_s& gs = gGameState;
        const City_s& t = Loc(target);
        const City_s& b = Loc(base);
        // Target and base are stored before the path search, so they change even when no route is
        // found; the front hex then keeps its earlier value.
        gs.aiSlotTarget[side][slot] = target;
        gs.aiSlotBaseX[side][slot] = b.x;
        gs.aiSlotBaseY[side][slot] = b.y;
        // Written from the base toward the target, which is added last.
        static HexXY_s path[kRouteLimit + 1];
        const int n = FindSidePath(t.x, t.y, b.x, b.y, path, kRouteLimit);
        if (n <= 0) return 0;
        path[n] = {t.x, t.y};
        // The front is the first enemy-owned hex counted from the base, or the target itself when
        // the route crosses none.
        int front = n;
        for (int k = 0; k <= n; ++k)
            if (IsHexOnRulesMap(path[k].x, path[k].y) && HexControlAt(path[k].x, path[k].y).owner == other) {
                front = k;
                break;
            }
        gs.aiSlotFrontX[side][slot] = path[front].x;
        gs.aiSlotFrontY[side][slot] = path[front].y;
        return n + 1;
    }
    return 0;
}

int ChooseSlotObjective(int, int slot) {
    const int side = gGameState.playerSide;
    const int other = GetOtherSide(side);
    const int16_t* obj = AiSlotObjectives(side, slot);
    if (obj == nullptr) return 0;
    const auto open = [&](int id) { return id > 0 && !SlotHeldBy(id, side) && Loc(id).x > 0 && InPlay(id); };
    // On pass -1 with at least 10 turns left the highest strength wins, compared in whole
    // hundreds: 200 counts as 2 and is the least that qualifies, and 250 and 299 tie, so the
    // earlier entry stays.
    if (gGameState.aiPassCount == -1 && TurnsLeft() >= 10) {
        int best = 0, bestValue = 1;
        for (int i = 0; i < kObjectives; ++i) {
            const int id = obj[i];
            if (!open(id)) continue;
            const City_s& c = Loc(id);
            if (side == kSideAxis && c.portValue == 0 && c.linkedToMain == 0 && c.pop <= 5) continue;
            const int strength = GetHexSideStrength(c.x, c.y, side);
            if (strength > 199 && strength / 100 > bestValue) {
                bestValue = strength / 100;
                best = id;
            }
        }
        if (best > 0) return best;
    }
    const int hq = AiSlotHq(side, slot);
    const bool notGerman = IsUnitId(hq) && UnitAt(hq).nat != kNationGermany;
    // The second scan reads the window again after a refill; obj points into the slot's own array,
    // so it sees the new ids.
    for (int scan = 0; scan < 2; ++scan) {
        int fallback = 0;
        for (int i = 0; i < kObjectives; ++i) {
            const int id = obj[i];
            if (!open(id)) continue;
            const City_s& c = Loc(id);
            if (!IsEnemyControlAdjacent(c.x, c.y, other) &&
                (c.linkedToMain != 0 || c.pop > 5 || c.portValue > 0 || TurnsLeft() < 10 || notGerman ||
                 side == kSideSoviet))
                return id;
            if (c.linkedToMain != 0 || c.pop > 0 || TurnsLeft() < 10 || i == kObjectives - 1 ||
                side == kSideSoviet)
                fallback = id;
        }
        if (fallback > 0) return fallback;
        if (scan == 0) UpdateAiSlotObjectives(side, slot);
    }
    return 0;
}

int ChooseSlotBase(int location, int slot) {
    const int side = gGameState.playerSide;
    int16_t* obj = AiSlotObjectives(side, slot);
    if (obj == nullptr) return 0;
    const auto setBase = [&](int id) {
        gGameState.aiSlotBaseX[side][slot] = Loc(id).x;
        gGameState.aiSlotBaseY[side][slot] = Loc(id).y;
        return id;
    };
    // For a given location the base is the entry just before it, if own and supplied. Entry 0 has
    // no predecessor, so the search starts at 1.
    if (location > 0) {
        for (int i = 1; i < kObjectives; ++i)
            if (obj[i] == location && Loc(location).x > 0 && SlotHeldBy(obj[i - 1], side) &&
                SlotSupplied(obj[i - 1]))
                return setBase(obj[i - 1]);
    }
    for (int i = 1; i + 1 < kObjectives && obj[i] != 0 && obj[i + 1] != 0; ++i) {
        const City_s& here = Loc(obj[i]);
        const City_s& next = Loc(obj[i + 1]);
        if (!SlotHeldBy(obj[i], side) || here.x <= 0 || SlotHeldBy(obj[i + 1], side) || next.x <= 0) continue;
        if (!SlotSupplied(obj[i - 1]) || !SlotSupplied(obj[i])) continue;
        // With three or more enemy stacks next to the foremost own place, the base steps back one
        // entry, whose supply was tested above.
        return setBase(CountAdjacentEnemyStacks(here.x, here.y, side) >= 3 ? obj[i - 1] : obj[i]);
    }
    return 0;
}

void MarkSlotLocations(int side) {
    // Slots run upward and overwrite each other, so a location listed in slots 3 and 7 ends up
    // marked 7.
    for (int slot = 1; slot <= 19; ++slot) {
        const int32_t* list = GetSlotObjectiveList(side, slot);
        for (int i = 0; i < kSlotObjectiveListMax; ++i)
            if (SlotHeldBy(list[i], side)) CityAt(list[i]).prim = int16_t(slot);
        const int16_t* obj = AiSlotObjectives(side, slot);
        for (int i = 0; obj != nullptr && i < kObjectives; ++i)
            if (SlotHeldBy(obj[i], side)) CityAt(obj[i]).prim = int16_t(slot);
    }
}
