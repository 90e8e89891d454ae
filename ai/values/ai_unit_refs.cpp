/*
 * Decides whether a kept unit id still counts for a side, and wipes an id from the opponent's
 * tables when its unit goes.
 */
#include "ai/values/ai_unit_refs.h"

#include <algorithm>

#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "turn/unit_events/order_of_battle.h"

bool IsLiveUnitOfSide(int id, int side) {
    if (!IsLiveAiUnit(id)) return false;
    const Unit_s& u = gUnits[id];
    return u.player == side && !IsErasedDelay(u.delay) && u.delay != kDelayOutOfPlay;
}

void ForgetAiUnitRefs(int unit) {
    if (unit <= 0 || unit >= kMaxUnits) return;
    // Only the points in use: the line and its rear zone end at gFrontPointsUsed.
    const int end = std::clamp<int>(gFrontPointsUsed, 0, kMaxFrontPoints);
    for (int i = 0; i < end; ++i) {
        FrontPoint_s& p = gFrontPoints[i];
        if (p.frontHq == unit) p.frontHq = 0;
        if (p.lineHq == unit) p.lineHq = 0;
        for (int32_t& h : p.unitSlot)
            if (h == unit) h = 0;
    }
    gUnitAiFlags[unit] = 0;
    // Only the id is zeroed; the entry keeps its place, so the positions of the other candidates
    // do not shift.
    for (AttackCandidate_s& c : gAttackCandidates)
        if (c.unit == unit) c.unit = 0;
    if (gLastPickHq == unit) gLastPickHq = 0;
}
