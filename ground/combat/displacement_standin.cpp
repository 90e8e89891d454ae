// STAND-IN until the displacement and destruction rules are built (and the
// city stores' factory evacuation): the least that keeps the hex chains,
// the zones of control and the unit records consistent. The full rules
// replace this file.
#include "ground/combat/displacement.h"

#include "ground/zoc/zone_control.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"

namespace {

// Takes the unit out of its hex's chain and off the map; the units around
// the hex no longer feel its zone.
void LiftOffMap(int unit) {
    Unit_s& u = gUnits[unit];
    const int x = u.x, y = u.y;
    if (x > 0) UnlinkUnitFromHex(unit);
    u.x = 0;
    u.y = 0;
    u.next = 0;
    u.cur = 0;
    u.loaded = 0;
    if (IsHexOnRulesMap(x, y)) RefreshZocAround(x, y);
}

} // namespace

// Stand-in: the unit falls back off the map to stand with its superior.
void DisplaceUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0 || gScenarioEditorOpen) return;
    LiftOffMap(unit);
}

// Stand-in: the unit leaves play for good.
void DestroyUnit(int unit, bool, bool) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    LiftOffMap(unit);
    Unit_s& u = gUnits[unit];
    u.hhq = 0;
    u.delay = 1300;
}

// Stand-in: the factory stays where it is.
void EvacuateFactory(int, int) {}
