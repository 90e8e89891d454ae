// STAND-IN until disbanding is built: the least that keeps the hex chains
// and the zones of control true.
#include "turn/units/disband_unit.h"

#include "ground/zoc/zone_control.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"

void DisbandUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    const int x = u.x, y = u.y;
    if (x > 0) UnlinkUnitFromHex(unit);
    u.x = 0;
    u.y = 0;
    u.next = 0;
    u.hhq = 0;
    u.delay = 1300;
    if (IsHexOnRulesMap(x, y)) RefreshZocAround(x, y);
}
