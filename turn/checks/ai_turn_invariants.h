#pragma once
// What a computer turn must leave behind, checked right after the driver
// returns and before the logistics phase of the next side (whose clean-up,
// DisplaceMisplacedUnits among it, would hide a fault of the computer's
// orders). Used by the tests and by "orvane-tool play --check".
//
// The check compares with a snapshot taken just before the driver: the
// other side's units may leave their hexes only by a fought move (a
// retreat, a rout, a displacement or a destruction, counted in
// ground/attacks/forced_moves.h), and a static unit may leave its mode only
// by the reactivation order.
#include <cstdint>
#include <string>
#include <vector>

struct AiTurnSnapshot_s {
    struct Placed_s {
        int unit, x, y;
        uint32_t forcedMoves;
    };
    struct Static_s {
        int unit;
        uint32_t reactivations, forcedMoves;
    };
    int side = 0;                  // the side whose computer turn follows
    std::vector<Placed_s> others;  // the other side's units on the map
    std::vector<Static_s> statics; // every unit in the static mode
};

AiTurnSnapshot_s TakeAiTurnSnapshot(int side);

// The broken invariants, one line each; empty when the turn left a sound
// game. At most maxProblems lines (the last then says how many were cut).
//  - the hex chains: at most 3 units of a side a hex, no hex of both sides,
//    chains that agree with the positions;
//  - no unit other than a partisan on a hex held by the other side;
//  - no unit standing at (0, 0) that has a formation type, has arrived and
//    is not a support unit held off the map;
//  - movement points, the rail capacity and the admin points not negative;
//  - every superior HQ chain ends (at a unit without a superior, at a
//    location, or at the top HQ that names itself), names live units only,
//    of the unit's own side;
//  - every location's owner is the owner of its hex;
//  - the other side's units and the static units as said above;
//  - the unit count within the table (8192) and the line's points within
//    20,000;
//  - the closing state of a computer turn: no side moving, pass and
//    progress step 1, the selection empty.
std::vector<std::string> CheckAiTurnInvariants(const AiTurnSnapshot_s& before, int maxProblems = 100);
