/*
 * Applies the movement limits of the first weeks by zeroing the points of units in certain rows,
 * chosen by date. SetUnitMpStep gives out the points first and then lets both sides' limits take
 * them away, so that order has to stay. The Axis limits end early through UnfreezeMinorAxisUnits,
 * the southern Soviet ones through openingHold.
 */
#include "turn/steps/opening_restrictions.h"

#include <algorithm>

#include "ground/move/move_execution.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/steps/opening_hold.h"

namespace {

void Freeze(Unit_s& u) {
    u.move = 0;
    u.cur = 0;
    u.curStrat = 0;
}

// Calls f for every unit of the side (no Air Base) in use.
template <class F> void ForSideUnits(int side, F f) {
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != side || u.hq == kHqAirBase) continue;
        f(u);
    }
}

} // namespace

// Looks for one qualifying location first; without it no unit is touched.
bool UnfreezeMinorAxisUnits() {
    const int last = std::min(LocationCount(), 2000);
    bool found = false;
    for (int loc = 1; loc < last && !found; ++loc) {
        const City_s& c = gCities.city[loc];
        found = c.player == kSideSoviet && c.linkedToMain != 0 &&
                (c.nat == kNationRumania || c.nat == kNationHungary) && (c.x < 60 || c.y > 120);
    }
    if (!found) return false;
    const int units = UnitTableEnd();
    for (int id = 1; id < units; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type != 0 && (u.nat == kNationHungary || u.nat == kNationItaly)) u.frozen = 0;
    }
    return true;
}

void ApplyOpeningAxisRestrictions() {
    // A release lifts the Axis limits as a whole, not just those on the freed nations.
    if (UnfreezeMinorAxisUnits()) return;
    if (IsDateBefore(1941, 6, 24)) {
        ForSideUnits(kSideAxis, [](Unit_s& u) {
            if (u.y > 90) Freeze(u);
        });
    } else if (IsDateBefore(1941, 6, 27) && gGameState.openingHold != 0) {
        // From 24 to 26 June the frozen rows begin at 96 instead of 91, as long as the hold
        // stands.
        ForSideUnits(kSideAxis, [](Unit_s& u) {
            if (u.y > 95) Freeze(u);
        });
    }
    if (IsDateBefore(1941, 7, 5)) {
        const int last = UnitTableEnd();
        for (int id = 1; id < last; ++id) {
            Unit_s& u = gUnits[id];
            if (u.type != 0 && u.player == kSideAxis && u.y < 14) Freeze(u);
        }
    }
    if (IsDateBefore(1941, 6, 27)) {
        const int last = UnitTableEnd();
        for (int id = 1; id < last; ++id) {
            Unit_s& u = gUnits[id];
            if (u.type == 0 || u.nat != kNationSlovakia || u.x <= 0) continue;
            // A Slovak unit next to an enemy keeps its points.
            if (!IsEnemyAdjacent(u.x, u.y, u.player)) Freeze(u);
        }
    }
}

void ApplyOpeningSovietRestrictions() {
    GameState_s& gs = gGameState;
    if (IsDateBefore(1941, 7, 5)) {
        ForSideUnits(kSideSoviet, [](Unit_s& u) {
            if (u.y < 14 && u.x < 100) Freeze(u);
        });
    }
    if (IsDateBefore(1941, 7, 1)) return;
    if (HasAxisHexInRows89To94()) {
        // Clearing the flag makes the release lasting: losing the rows again later does not bring
        // this freeze back.
        gs.openingHold = 0;
        return;
    }
    if (gs.openingHold == 0) return;
    ForSideUnits(kSideSoviet, [](Unit_s& u) {
        if (u.y > 97 && u.x < 106) Freeze(u);
    });
}

void SetUnitMpStep(int side) {
    SetUnitMovementPoints(side);
    ApplyOpeningAxisRestrictions();
    ApplyOpeningSovietRestrictions();
}
