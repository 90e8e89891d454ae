/*
 * Applies small state changes to units: movement points spent on a computer move, static mode,
 * order status and the release of the units under one HQ. The direct status writes are guarded by
 * IsKeptStatic, so static units of the side on move keep theirs. FindFreeAiScriptSlot stands apart
 * and answers through the global gScriptRecCount.
 */
#include "ai/orders/ai_unit_state.h"

#include <algorithm>

#include "ai/orders/command_chain.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "forces/command/static_mode.h"
#include "forces/units/move_wear.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/stacks/stack_placement.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace ai_unit_state {
namespace {

// Hexes of an AI move cost this many times their distance by the ground
// condition at the target: clear, mud, snow, blizzard.
constexpr int kConditionFactor[4] = {1, 3, 2, 3};
constexpr int kRefitMorale = 53;
constexpr int kFrozenKept = 3;

bool IsKeptStatic(int unit) {
    return gGameState.unitStatus[unit] == kUnitStatusStatic && gUnits[unit].player == gGameState.playerSide;
}

} // namespace
} // namespace ai_unit_state

using namespace ai_unit_state;

int ChargeAiMoveCost(int unit, int x, int y) {
    if (!IsUnitId(unit) || unit == 0 || gUnits[unit].type < 1) return 0;
    Unit_s& u = gUnits[unit];
    const int condition = GetHexGroundCondition(x, y);
    // Measured from the unit's present hex, so the charge must be taken before the unit is moved.
    // Distance 4 into mud costs 12; a condition outside 0..3 is priced as clear.
    int d = HexDistance(u.x, u.y, x, y) * kConditionFactor[condition >= 0 && condition < 4 ? condition : 0];
    if (u.hq >= kHqHighCommand && u.hq <= kHqCorps) {
        d = std::min<int>(d, u.move);
        AdjustHqTrucks(unit, d);
    }
    // The cost is quartered when the unit's points cover the supply distances of both ends and its
    // transport need is below the rail capacity. Grid values 3000 and 5000 need cur of at least 8;
    // a cost of 12 then becomes 3. An HQ's trucks were already adjusted by the unquartered cost.
    if (int64_t(u.cur) * 1000 >= int64_t(SupplyGridAt(u.x, u.y)) + SupplyGridAt(x, y) &&
        GetUnitTransportNeed(unit, false, false) < gGameState.railCapacity)
        d /= 4;
    // The charge is limited to the points left, so a positive cur stops at 0 and a negative one
    // stays unchanged.
    u.cur = int16_t(u.cur - std::min<int>(std::max<int>(u.cur, 0), d));
    return GetUnitMpPercent(unit);
}

void TryMakeUnitStatic(int unit) {
    if (CanSetUnitStatic(unit, true)) SetUnitStatic(unit);
}

void TryReactivateUnit(int unit) {
    if (CanReactivateUnit(unit, true)) ReactivateUnit(unit);
}

void SetAiUnitStatus(int unit, int status) {
    if (!IsUnitId(unit) || unit == 0 || IsKeptStatic(unit)) return;
    if (status == kUnitStatusReserve && gUnits[unit].morale < kRefitMorale) status = kUnitStatusRefit;
    gGameState.unitStatus[unit] = uint8_t(status);
}

void ReleaseSlotUnits(int slot, int hq) {
    const int side = gGameState.playerSide;
    const int head = slot > 0 ? AiSlotHq(side, slot) : hq;
    if (head <= 0) return;
    const int end = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < end; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || u.inSupply == 0 || !IsUnitOnMap(id)) continue;
        if (GetUnitGroundHq(id) != head || !IsCombatUnit(id) || !IsUnitReady(id)) continue;
        // A frozen value of 3 or more is kept, yet the unit still loses its detection and may get
        // the ready status.
        if (u.frozen < kFrozenKept) u.frozen = 0;
        u.detect = 0;
        if (!IsKeptStatic(id)) gGameState.unitStatus[id] = kUnitStatusReady;
    }
}

void FindFreeAiScriptSlot() {
    // Entry 0 stays empty, as in every table indexed by number.
    for (int i = 1; i < kMaxAiScripts; ++i)
        if (gAiScripts[i].turn <= 0 && gAiScripts[i].toX <= 0) {
            gScriptRecCount = i;
            return;
        }
    // Callers have to test for -1 before using gScriptRecCount as an index.
    gScriptRecCount = -1;
}
