/*
 * Prices a leader's dismissal from twice the square root of his HQ's command limit, scaled by
 * side, nation and year. His own pol then raises the price and the pol of the superior HQ's leader
 * lowers it.
 */
#include "panels/leader/leader_change_cost.h"

#include <algorithm>
#include <cmath>

#include "forces/command/hq_command.h"
#include "shell/map/panel_flags.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

namespace {

// The top HQs have no real limit (999); they cost as if they had none.
constexpr int kUnlimitedAbove = 200;

} // namespace

int GetLeaderChangeCost(int leaderId) {
    if (!IsLeaderId(leaderId)) return 0;
    Leader_s& l = gLeaders[leaderId];
    int hq = l.unit;
    if (hq < 1) {
        hq = gUiSelectedUnit;
        if (hq < 1 || !IsUnitId(hq) || gUnits[hq].leader != leaderId) return 0;
        l.unit = int16_t(hq);
    }
    if (!IsUnitId(hq)) return 0;
    const Unit_s& h = gUnits[hq];
    int limit = GetHqCpLimit(hq, true);
    if (limit > kUnlimitedAbove) limit = 0;
    // The cast cuts the fraction: a limit of 24 gives 9.79, so 9. A limit set to 0 above leaves
    // just the pol terms and the floor of 1.
    int cost = int(2.0 * std::sqrt(double(std::max(limit, 0))));
    if (h.player == kSideAxis && h.nat != kNationGermany) cost *= 2;
    if (h.player == kSideSoviet && (h.hq == kHqArmy || h.hq == kHqCorps) && gGameState.year < 1942)
        cost = CeilDiv(3 * cost, 2);
    cost += l.pol;
    if (h.hhq > 0 && h.hhq != hq) {
        const int superior = UnitAt(h.hhq).leader;
        if (superior > 0) cost -= LeaderAt(superior).pol;
    }
    return std::max(cost, 1);
}
