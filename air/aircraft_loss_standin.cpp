// STAND-IN until the air war's loss books are built: the three loss sets.
#include "air/aircraft_loss.h"

#include <cstdint>

#include "state/records/game_state.h"
#include "state/records/game_tables.h"

void AddAircraftLoss(int aircraftType, int side) {
    if (side < 0 || side > 3 || aircraftType < 1 || aircraftType >= 1024) return;
    for (int set = 0; set < kLossSets; ++set) {
        int32_t& c = gGameState.lostAircraft[set][side][aircraftType];
        if (c < INT32_MAX) ++c;
    }
}
