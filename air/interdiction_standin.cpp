// STAND-IN for the interdiction mission until the air missions are built:
// the least strike that lets movement feel the other side's air force. The
// air war replaces this file.
#include "air/interdiction.h"

#include "ground/combat/air_attack.h"

#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

bool HasReadyAirGroup(int side) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player == side && a.airType > 0 && a.base > 0 && a.delay < 1 && a.ready > 0) return true;
    }
    return false;
}

} // namespace

bool InterdictMovingUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    Unit_s& u = gUnits[unit];
    if (u.hidden != 0) return false;
    if (IsFirstTurnRule() && u.player == kSideAxis) return false;
    if (!HasReadyAirGroup(GetOtherSide(u.player))) return false;
    SetupSingleDefenderStrike(unit);
    u.cur = int16_t(u.cur / 2);
    return true;
}
