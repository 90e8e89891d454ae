/*
 * Sorts a hex into one of four weather zones by testing hand-drawn rectangles in turn, and looks
 * up that zone's ice level in the shared game state.
 */
#include "state/queries/weather_zone.h"

#include "state/records/game_tables.h"

// The first matching block wins, so the order matters: hex (10, 2) also fits the Central test y <=
// 12 && x < 86, but y < 4 has already answered 3.
int GetWeatherZone(int x, int y) {
    // North Soviet.
    if (y < 4 || (y <= 54 && x >= 86) || (y <= 66 && x >= 100) || (y <= 80 && x >= 108) ||
        (y <= 86 && x >= 120) || (y <= 100 && x >= 139))
        return 3;
    // Central Soviet.
    if ((y <= 12 && x < 86) || (x >= 64 && x <= 85 && y >= 13 && y <= 86) ||
        (x >= 52 && x <= 63 && y >= 44 && y <= 86) || (x >= 86 && x <= 99 && y >= 55 && y <= 86) ||
        (x >= 100 && x <= 107 && y >= 67 && y <= 86) || (x >= 108 && x <= 119 && y >= 81 && y <= 86) ||
        (x >= 77 && x <= 138 && y >= 87 && y <= 96) || (x >= 134 && x <= 138 && y >= 97 && y <= 110) ||
        (x >= 139 && y >= 101 && y <= 110) || (x >= 151 && y >= 111 && y <= 120))
        return 2;
    // Europe.
    if ((x < 17 && y >= 13 && y <= 67) || (x < 35 && y >= 13 && y <= 51) || y > 134 || (x < 36 && y >= 112) ||
        (x < 27 && y >= 109 && y <= 111) || (x >= 14 && x <= 19 && y >= 89 && y <= 108) ||
        (x >= 20 && x <= 26 && y >= 94 && y <= 108) || (x >= 63 && y > 126) ||
        (x >= 63 && x <= 122 && y > 115) || (x >= 103 && x <= 122 && y >= 111 && y <= 115) ||
        (x >= 123 && x <= 141 && y >= 121 && y <= 126))
        return 0;
    // South Soviet is whatever no rectangle claims, for example (40, 60).
    return 1;
}

int GetHexIceLevel(int x, int y) {
    // The index is 0 to 3 for any coordinates, even off the map.
    return gGameState.iceLevel[GetWeatherZone(x, y)];
}
