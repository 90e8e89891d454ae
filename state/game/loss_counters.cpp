/*
 * Zeroes the battle set and the turn set of loss counters separately, so that clearing one for a
 * new battle leaves the totals of the turn standing.
 */
#include "state/game/loss_counters.h"

#include <algorithm>
#include <iterator>

#include "state/records/game_tables.h"

namespace {

template <typename Table> void ZeroSides(Table& table) {
    for (auto& side : table)
        std::fill(std::begin(side), std::end(side), 0);
}

} // namespace

void ClearBattleLossCounters() {
    GameState_s& gs = gGameState;
    ZeroSides(gs.damagedElems);
    ZeroSides(gs.aircraftLost[kLossSetBattle]);
    ZeroSides(gs.destroyedElems[kLossSetBattle]);
    ZeroSides(gs.battleMenLost);
}

void ClearTurnLossCounters() {
    GameState_s& gs = gGameState;
    ZeroSides(gs.destroyedElems[kLossSetTurn]);
    ZeroSides(gs.aircraftLost[kLossSetTurn]);
    ZeroSides(gs.turnMenLost);
}
