/*
 * Moves construction units between headquarters so that badly supplied sectors get one. The
 * assignment scores the slots still open by the supply trouble of their units, then repeatedly
 * takes the highest score and looks for a donor, with a per-slot state table deciding who may
 * still receive and who may give. Counts come from the hhq links in the unit table, so an
 * attachment shows up in the counts that follow it. The remaining attach routines work outside
 * this scoring: one goes by neighbouring unit ids, the other by distance to the enemy and base
 * supply.
 */
#include "ai/scripts/construction_units.h"

#include <algorithm>

#include "ai/orders/command_chain.h"
#include "ai/front/line_sectors.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/orders/area_searches.h"
#include "ai/values/enemy_distance.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/forts/fort_values.h"

namespace construction_units {
namespace {

constexpr int kSlots = 30;
constexpr int kSovietServedSlots[] = {1, 2, 10, 11, 14};
constexpr int kDoneOne = 1;          // the slot's HQ now has two or more
constexpr int kDoneTwo = 2;          // the slot has its one unit
constexpr int kObjectiveAtStake = 9; // the tenth objective

// A slot HQ of the side: carries a slot's command number at the side's
// sector level, on the map.
int SlotOfHq(int id, int side) {
    const Unit_s& u = gUnits[id];
    const int level = side == kSideSoviet ? kHqArmyGroup : kHqArmy;
    // Slot 0 doubles as the answer for no slot HQ, so only 1 to 29 pass; this keeps indexes into
    // the kSlots-sized tables in range.
    if (u.type < 1 || u.player != side || u.front <= 0 || u.front >= kSlots || u.hq != level ||
        !IsUnitOnMap(id))
        return 0;
    return u.front;
}

bool IsConstructionUnit(int id, int side) {
    const Unit_s& u = gUnits[id];
    return u.type > 0 && u.player == side && u.hq == kHqConstruction && IsUnitOnMap(id);
}

// Unlike SlotOfHq this tests neither level nor map place, so a lower HQ that carries the slot's
// number counts for the slot too.
int SlotOfUnitsHq(int unit) {
    const int hq = gUnits[unit].hhq;
    if (!IsLiveAiUnit(hq)) return 0;
    const int front = gUnits[hq].front;
    return front > 0 && front < kSlots ? front : 0;
}

} // namespace
} // namespace construction_units

using namespace construction_units;

int CountConstructionUnitsOf(int hq) {
    if (!IsLiveAiUnit(hq)) return 0;
    int n = 0;
    for (int id = 1; id < AiUnitEnd(); ++id)
        if (gUnits[id].type > 0 && gUnits[id].hhq == hq && gUnits[id].hq == kHqConstruction) ++n;
    return n;
}

bool HexHasConstructionUnit(int x, int y) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
    for (int i = 0; i < n; ++i)
        if (gUnits[list.ids[i]].hq == kHqConstruction) return true;
    return false;
}

int SumSlotSupplyState(int slot, int side) {
    const int hq = AiSlotHq(side, slot);
    if (hq <= 0) return 0;
    int sum = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || !IsUnitOnMap(id) || GetUnitGroundHq(id) != hq) continue;
        // Units with inSupply 2, with 0 on a hex the grid missed, and with 0 on a reached hex give
        // 2 + 100 + 0 = 102.
        if (u.inSupply >= 1)
            sum += u.inSupply;
        else if (SupplyGridAt(u.x, u.y) < 1)
            sum += 100;
    }
    return sum;
}

void AssignConstructionUnitsToSlots(int side) {
    if (side == kSideAxis && IsDateBefore(1941, 10, 1)) return;
    int done[kSlots] = {}, count[kSlots] = {}, score[kSlots] = {};
    // Done from the start, these slots never receive a unit; kDoneOne rather than kDoneTwo also
    // keeps the lone unit of such an HQ from being given away.
    if (side == kSideSoviet)
        for (int s : kSovietServedSlots)
            done[s] = kDoneOne;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const int slot = SlotOfHq(id, side);
        if (slot == 0) continue;
        count[slot] = CountConstructionUnitsOf(id);
        const int16_t* objectives = AiSlotObjectives(side, slot);
        const int atStake = objectives ? objectives[kObjectiveAtStake] : 0;
        // A slot whose tenth objective the side already owns keeps score 0 and is never picked
        // below.
        if (done[slot] == 0 && FixedLocationOwner(atStake) != side)
            score[slot] = SumSlotSupplyState(slot, side);
    }
    // Each pass returns or marks one slot done, so the loop ends. With score 400 for slot 5 (one
    // unit) and 250 for slot 3 (none), the first pass only marks slot 5 kDoneTwo and the second
    // seeks a donor for slot 3.
    for (;;) {
        int hq = 0, slot = 0;
        for (int id = 1; id < AiUnitEnd(); ++id) {
            const int s = SlotOfHq(id, side);
            if (s == 0 || done[s] != 0 || score[s] <= 0) continue;
            if (slot == 0 || score[s] > score[slot]) {
                slot = s;
                hq = id;
            }
        }
        if (slot == 0) return;
        if (count[slot] > 0) {
            done[slot] = kDoneTwo;
            continue;
        }
        int donor = 0;
        for (int id = 1; id < AiUnitEnd() && donor == 0; ++id) {
            if (!IsConstructionUnit(id, side)) continue;
            const int from = gUnits[id].hhq;
            // A unit under no live HQ counts 0 and maps to slot 0, whose state is never set, so it
            // is no donor.
            if (CountConstructionUnitsOf(from) > 1 || done[SlotOfUnitsHq(id)] == kDoneTwo) donor = id;
        }
        if (donor == 0) return;
        const int oldSlot = SlotOfUnitsHq(donor);
        if (oldSlot > 0) --count[oldSlot];
        ++count[slot];
        TryAttachUnitToHq(donor, hq);
        // Set whether or not the attachment took, so the same slot is not picked again.
        done[slot] = CountConstructionUnitsOf(hq) >= 2 ? kDoneOne : kDoneTwo;
    }
}

void AttachFollowingEngineerUnits(int hq) {
    if (!IsLiveAiUnit(hq) || gUnits[hq].player != kSideSoviet) return;
    // IsLiveAiUnit rejects ids beyond the table, so an HQ near its end needs no extra bound.
    for (int id = hq + 1; id <= hq + 5; ++id)
        if (IsLiveAiUnit(id) && IsEngineerOrConstructionUnit(id) && gUnits[id].hhq != hq)
            AttachUnitToHq(id, hq, false);
}

void AttachFrontConstructionUnit() {
    if (IsDateBefore(1942, 1, 1)) return;
    const int side = gGameState.playerSide;
    int unit = 0, nearest = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || u.hq != kHqConstruction || u.delay >= 1) continue;
        const int d = NearestEnemyCombatUnitDistance(id);
        if (unit == 0 || d < nearest) {
            unit = id;
            nearest = d;
        }
    }
    if (unit == 0) return;
    int best = 0, bestSupply = 0;
    // Slots 1 and 2 are left out. The best == 0 test admits the first usable slot even at value 0;
    // a later equal value does not replace it.
    for (int slot = 3; slot <= 29; ++slot) {
        if (!IsSlotUsable(slot) || AiSlotHq(side, slot) <= 0) continue;
        const int v = SupplyGridAt(gGameState.aiSlotBaseX[side][slot], gGameState.aiSlotBaseY[side][slot]);
        if (best == 0 || v > bestSupply) {
            best = slot;
            bestSupply = v;
        }
    }
    if (best > 0) AttachUnitToHq(unit, AiSlotHq(side, best), false);
}
