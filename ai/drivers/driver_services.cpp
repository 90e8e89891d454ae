/*
 * Picks slot HQs for the side on move and divides its strength by the enemy's, reading the unit
 * and value tables as they stand, so the force totals must be computed before the ratio is asked
 * for.
 */
#include "ai/drivers/driver_services.h"

#include <cstdint>

#include "ai/values/ai_unit_scan.h"
#include "ai/values/force_values.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {
constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 29;
} // namespace

void FillAiHqSlots() {
    GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    if (side != kSideAxis && side != kSideSoviet) return;
    const int level = side == kSideAxis ? kHqArmy : kHqArmyGroup;
    int32_t* slots = gs.aiHqSlots[side];
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        // The scan goes up by id and stops at the first match, so the lowest id wins when several
        // HQs carry the same slot number.
        for (int id = 1; id < AiUnitEnd(); ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type < 1 || u.player != side || u.hq != level || u.front != slot) continue;
            if (!IsUnitOnMap(id) || IsAirHq(id)) continue;
            slots[slot] = id;
            break;
        }
    }
}

int GetAiForceRatio() {
    const int side = gGameState.playerSide;
    const AiUnitValue_s& totals = gAiUnitValues[0];
    // Record 0 keeps the Axis total in attack and the Soviet total in defence, hence the swap by
    // side. An own total of 1200 against 199 gives 1200 / 200 = 6, fractions dropped.
    const int64_t own = side == kSideSoviet ? totals.defence : totals.attack;
    const int64_t other = side == kSideSoviet ? totals.attack : totals.defence;
    // A negative total cannot come from the sums; held at 0 so the division
    // stays defined.
    return int(own / (other > 0 ? other + 1 : 1));
}
