#include "tools/sample/sample_info.h"

#include <cstdlib>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kNearEnemyDistance = 3;

// The units of a side standing on the map, by id.
std::vector<int> UnitsOnMap(int side) {
    std::vector<int> ids;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.player == side && u.delay <= 0 && u.x > 0) ids.push_back(id);
    }
    return ids;
}

// Combat units of a side due late in the game, by id: only games played
// that far see them arrive, while the schedule shows them from the early
// turns on.
std::vector<int> UnitsToCome(int side) {
    std::vector<int> ids;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.player == side && u.hq == 0 && u.delay >= kSampleInfoFirstDelay &&
            u.delay <= kSampleInfoLastDelay)
            ids.push_back(id);
    }
    return ids;
}

// The hex of a side's own units that holds the most of them.
bool CrowdedHex(int side, int* x, int* y) {
    int best = 0;
    for (int id : UnitsOnMap(side)) {
        const Unit_s& u = gUnits[id];
        int n = 0;
        for (int other : UnitsOnMap(side))
            if (gUnits[other].x == u.x && gUnits[other].y == u.y) ++n;
        if (n > best) best = n, *x = u.x, *y = u.y;
    }
    return best > 0;
}

void SendArrivals(int side) {
    const std::vector<int> coming = UnitsToCome(side);
    const std::vector<int> enemy = UnitsOnMap(side == 1 ? 2 : 1);
    const std::vector<int> own = UnitsOnMap(side);
    if (coming.size() < 4 || enemy.empty() || own.empty()) return;
    // (0, 0): the unit comes in with its HQ.
    gUnits[coming[0]].ax = 0, gUnits[coming[0]].ay = 0;
    // A hex the enemy holds.
    gUnits[coming[1]].ax = gUnits[enemy.front()].x, gUnits[coming[1]].ay = gUnits[enemy.front()].y;
    // Three hexes from the enemy: too near to come in, with neighbours
    // behind it far enough away.
    const GameState_s& gs = gGameState;
    gUnits[coming[2]].ax = gUnits[coming[2]].ay = 0;
    for (int x = gs.playMinX; x < gs.playMaxX && gUnits[coming[2]].ax <= 0; ++x)
        for (int y = gs.playMinY; y < gs.playMaxY; ++y)
            if (HexControlAt(x, y).owner == side && !IsWaterHex(x, y) &&
                NearestEnemyDistanceToHex(x, y, side) == kNearEnemyDistance) {
                gUnits[coming[2]].ax = x, gUnits[coming[2]].ay = y;
                break;
            }
    int x = 0, y = 0;
    if (CrowdedHex(side, &x, &y)) gUnits[coming[3]].ax = x, gUnits[coming[3]].ay = y;
}

} // namespace

void ShapeSampleInfo() {
    GameState_s& gs = gGameState;
    for (int k = 0; k < kVpLocations; ++k)
        if (gs.vpLocations[k] > 0 && gs.vpPerTurn[k] > 0) gs.vpAtEnd[k] = int16_t(5 * gs.vpPerTurn[k]);
    gs.lossValuePct[1] = 100;
    gs.lossValuePct[2] = 60;
    SendArrivals(1);
    SendArrivals(2);
}
