/*
 * Keeps a single grid of enemy distances, for one side at a time, and answers from it, falling
 * back to a direct query for another side or a hex off the grid.
 */
#include "turn/forts/fort_distances.h"

#include "ai/values/enemy_distance.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"

namespace {

int16_t gServedDistance[kWorkGridCells];
int gServedSide = 0; // 0: no grid is served
bool gPlainDistances = false;

void Serve(int side) {
    gServedSide = 0;
    if (side == 0 || gPlainDistances) return;
    FillEnemyDistanceGrid(side, gServedDistance);
    gServedSide = side;
}

} // namespace

FortDistanceScope_s::FortDistanceScope_s(int side) : outerSide_(gServedSide) {
    if (side != gServedSide) Serve(side);
}

FortDistanceScope_s::~FortDistanceScope_s() {
    // An inner scope of another side has overwritten the only grid, so the outer side's distances
    // must be filled in again.
    if (outerSide_ != gServedSide) Serve(outerSide_);
}

int FortEnemyDistance(int x, int y, int side) {
    if (side == gServedSide && side != 0) {
        const int i = WorkGridIndex(x, y);
        if (i >= 0) return gServedDistance[i];
    }
    return NearestEnemyDistanceToHex(x, y, side);
}

void SetPlainFortEnemyDistances(bool plain) {
    // A grid already open goes on serving; the flag takes effect at the next fill.
    gPlainDistances = plain;
}
