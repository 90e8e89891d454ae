// Units coming onto the map: reinforcements at a friendly location near
// their arrival hex, and weak units sent to the rear to refit.
#include <algorithm>

#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_services.h"
#include "ground/move/move_execution.h"
#include "ground/routes/hex_searches.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/units/order_of_battle.h"

namespace {

constexpr int kHexUnitLimit = 3;

// Where the search for a location starts: the unit's arrival hex when it
// lies in the play area, else the middle row of the side's rear map edge
// (the west edge for the Axis, the east edge for the Soviets).
void SearchOrigin(const Unit_s& u, int* x, int* y) {
    if (IsHexInPlayArea(u.ax, u.ay)) {
        *x = u.ax;
        *y = u.ay;
        return;
    }
    const GameState_s& gs = gGameState;
    const int maxX = gs.playMaxX > 0 ? gs.playMaxX - 1 : 183;
    const int maxY = gs.playMaxY > 0 ? gs.playMaxY - 1 : 139;
    *x = u.player == 2 ? maxX : std::max(1, int(gs.playMinX));
    *y = (int(gs.playMinY) + maxY) / 2;
}

// A hex of the side that may take one more unit.
bool IsFreeFriendlyHex(int x, int y, int side) {
    return IsHexInPlayArea(x, y) && !IsWaterHex(x, y) && HexControlAt(x, y).startOwner == side &&
           ListUnitsInHex(x, y, 0) < kHexUnitLimit;
}

// The hex the unit arrives at: a free location of its side linked to the
// main supply net nearest the origin; failing that, the arrival hex itself
// or a free friendly hex next to it. False when none is found.
bool FindArrivalHex(int unit, int* outX, int* outY) {
    const Unit_s& u = gUnits[unit];
    int ox = 0, oy = 0;
    SearchOrigin(u, &ox, &oy);
    const int loc = FindArrivalLocation(ox, oy, u.player, 0);
    if (loc > 0) {
        *outX = gCities.city[loc].x;
        *outY = gCities.city[loc].y;
        return true;
    }
    if (!IsHexInPlayArea(u.ax, u.ay)) return false;
    const uint64_t hex = FindNearestFreeFriendlyHex({u.ax, u.ay, u.player, kHexUnitLimit});
    const int x = PackedHexX(hex), y = PackedHexY(hex);
    if (!IsFreeFriendlyHex(x, y, u.player)) return false;
    *outX = x;
    *outY = y;
    return true;
}

} // namespace

void ArriveUnit(int unit, int mode, int flag) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    const bool reinforcement = mode == 2;
    // The unit leaves the hex it stands on first, so that no chain keeps it.
    TakeUnitOffMap(unit);
    if (mode == 1 && flag == 1) {
        // A destroyed unit coming back waits off the map as a reinforcement
        // that arrives at the next phase.
        u.delay = 1;
        return;
    }

    int x = 0, y = 0;
    if (u.player >= 1 && u.player <= 2 && FindArrivalHex(unit, &x, &y)) {
        u.delay = 0;
        PlaceUnitInHex(unit, x, y, false);
    }
    if (u.x <= 0) {
        // Nowhere to go: a reinforcement tries again next phase, a unit
        // sent to refit leaves play.
        if (reinforcement) {
            u.delay = 1;
        } else {
            u.delay = kDelayOutOfPlay;
            u.hhq = 0;
        }
        return;
    }
    u.delay = 0;
    if (reinforcement)
        AddEventMessage(UnitEventCategory(unit, kEventCatArrivedUnits),
                        u"%s %s arrived at %d,%d (%d men, %d guns, %d afv)", UnitNameWide(unit).c_str(),
                        UnitTypeNameWide(unit).c_str(), int(u.x), int(u.y), CountUnitMen(unit, false),
                        CountUnitGuns(unit, false), CountUnitAfvs(unit, false));
}
