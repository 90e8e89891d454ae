#pragma once
// The air missions of a computer side's turn in a played game: the groups
// spread over the side's bases, then the automatic missions the map's 'a'
// key flies (airfield attacks and reconnaissance by day, ground attacks by
// night), as the computer opponent's turn will call them.
#include <cstdint>

struct AutoAirResult_s {
    int64_t flown = 0; // planes the side put up
    int64_t lost = 0;  // planes of the side lost
};

AutoAirResult_s FlyToolAutoAir(int side);
