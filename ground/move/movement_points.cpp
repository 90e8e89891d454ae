// "Set Unit MP": every unit's movement allowance for the turn.
#include <algorithm>

#include "engine/text/text_conv.h"

#include "forces/leaders/leader_checks.h"
#include "forces/units/move_wear.h"
#include "ground/move/entry_cost.h"
#include "ground/move/move_execution.h"
#include "state/hooks/query_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// Floor for the reductions in AdjustedAllowance; a base of 8 or less skips them altogether.
constexpr int kLeastMove = 8;
constexpr int kConstructionHqMove = 16;
constexpr int kHqMove = 50;

// e x factor / 10, rounded up.
int ScaleUp(int e, int factor) {
    // Adding 9 before the division rounds up: 13 at factor 8 gives 113 / 10 = 11. Zero and
    // negative values go without it.
    return e > 0 ? (e * factor + 9) / 10 : e * factor / 10;
}

bool IsNonMovingFormation(int unit) {
    const int type = GetUnitObType(unit);
    const int cls = GetUnitObClass(unit);
    return type == kObTypeFort || type == kObTypeConstruction || cls == kObClassSupport ||
           cls == kObClassPartisan;
}

// Step 1: units that cannot hold an order status lose it.
void ReleaseStatusOfImmobileUnits(int last) {
    // Runs over both sides whatever side the caller asked for, and before allowances are set,
    // because a unit still static there gets a single point.
    GameState_s& gs = gGameState;
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0) continue;
        const int status = gs.unitStatus[id];
        if (status != kUnitStatusRefit && status != kUnitStatusReserve && status != kUnitStatusStatic)
            continue;
        const int type = GetUnitObType(id);
        const int cls = GetUnitObClass(id);
        const bool mobile = u.hq >= 1 || u.x < 1 || (u.hq < 1 && type == kObTypeConstruction) ||
                            cls == kObClassSupport || cls == kObClassPartisan || type == kObTypeFort;
        if (!mobile) continue;
        if (u.frozen != 0 || !IsUnitOnMap(id) || (type == kObTypeFort && status == kUnitStatusRefit))
            continue;
        gs.unitStatus[id] = kUnitStatusReady;
        LogLogistics(u"[%d] %s %s unit status changed from %d to %d (mobile)", id, EngWiden(u.name),
                     EngWiden(ObTypeAt(u.type).suffix), status, 0);
    }
}

// The allowance of an ordinary unit from its base e.
int AdjustedAllowance(int id, int e, int side) {
    const GameState_s& gs = gGameState;
    const Unit_s& u = gUnits[id];
    // Returns the base untouched, without even the floor below.
    if ((gs.turn < 1 || gEditorMode) && u.player == kSideAxis && IsDateBefore(1941, 6, 23)) return e;
    if (e > kLeastMove) {
        // Example: base 30 with fat 25 drops to 28; a failed initiative check at factor 8 makes it
        // 23, and a failed admin check then 19.
        e -= u.fat / 10;
        if (u.routed != 0) {
            e = (e + 1) / 2;
        } else {
            const int factor = u.buildUp != 0 ? 9 : 8;
            if (!RollLeaderInitiativeCheck(id)) e = ScaleUp(e, factor);
            // cur and move still hold the values from before this call, so the admin check is
            // rolled only for a unit that was below its full allowance.
            if (u.cur < u.move && !RollLeaderAdminCheck(id)) e = ScaleUp(e, factor);
        }
        e = std::max(e, kLeastMove);
    }
    if (gs.turn > 0) e = std::min(e, GetUnitMaxMovePoints(id));
    // Comes after the cap, so the floor wins: an unmotorized unit keeps 8 even if its maximum is
    // lower, while a motorized one may fall to 1.
    e = std::max(e, u.motorized < 1 ? kLeastMove : 1);
    if (side == kSideSoviet) {
        // Halving precedes the cap of 18: a motorized division at 40 goes to 20, then to 18.
        if (IsDateBefore(1941, 6, 25) && e > 11) e = (e + 1) / 2;
        if (IsDateBefore(1941, 10, 1) && u.motorized > 0 && UnitFullNameContains(id, "Division") && e > 18)
            e = 18;
    }
    return e;
}

} // namespace

void SetUnitMovementPoints(int side) {
    GameState_s& gs = gGameState;
    LogLogistics(u">> Set Unit Move");
    const int last = UnitTableEnd();
    ReleaseStatusOfImmobileUnits(last);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0) continue;
        // Tested ahead of the side filter, so these formations are zeroed on every call.
        if (UnitFullNameContains(id, "Military District") || UnitFullNameContains(id, "Defense Zone")) {
            u.front = 0;
            u.buildUp = 0;
            u.curStrat = 0;
            u.move = 0;
            u.cur = 0;
            u.fortBuild = 0;
            continue;
        }
        if (side != -1 && u.player != side) continue;
        if (u.x < 1 || u.frozen != 0 || GetUnitObType(id) == kObTypeFort) {
            u.buildUp = 0;
            u.curStrat = 0;
            u.move = 0;
            u.cur = 0;
            u.fortBuild = 0;
            continue;
        }
        int e = GetUnitBaseMovement(id);
        if (u.loaded > 2) u.loaded = 0;
        if (u.hq >= 1) {
            // HQs get a fixed allowance and bypass AdjustedAllowance, so fatigue and leader checks
            // don't touch it; their motorized flag is rewritten each time.
            if (u.hq == kHqConstruction) {
                u.motorized = 0;
                e = kConstructionHqMove;
            } else {
                u.motorized = 1;
                e = kHqMove;
            }
        } else if (IsNonMovingFormation(id)) {
            e = 0;
        } else {
            e = AdjustedAllowance(id, e, side);
        }
        u.move = int16_t(std::clamp(e, 0, int(INT16_MAX)));
        // Overrides whatever was computed above. An unsupplied static unit turns ready here but
        // still has just 1 point until the next call.
        if (gs.unitStatus[id] == kUnitStatusStatic) {
            u.move = 1;
            u.cur = 1;
            if (u.inSupply == 0) gs.unitStatus[id] = kUnitStatusReady;
        } else {
            u.cur = u.move;
        }
        u.fortBuild = 0;
        if (u.move > 0) u.curStrat = 100;
        // Must follow the line above, since it takes back the 100 just granted.
        if (u.routed != 0 || u.inSupply == 0 || u.inSupply > 101) u.curStrat = 0;
        // Cleared last because AdjustedAllowance reads it to choose the milder factor 9.
        u.buildUp = 0;
    }
}
