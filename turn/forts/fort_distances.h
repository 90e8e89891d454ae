#pragma once
// The nearest-enemy distances that the fort steps ask for many hexes. No unit
// moves while a fort step runs, so a step serves them from one grid filled
// when it starts (FillEnemyDistanceGrid) instead of scanning the unit table
// for every hex. The answers are those of NearestEnemyDistanceToHex.

// Opens the served grid of side for the life of the scope; a nested scope of
// the same side keeps the grid, one of another side fills it afresh and
// gives the outer side's grid back when it ends.
struct FortDistanceScope_s {
    explicit FortDistanceScope_s(int side);
    ~FortDistanceScope_s();
    FortDistanceScope_s(const FortDistanceScope_s&) = delete;
    FortDistanceScope_s& operator=(const FortDistanceScope_s&) = delete;

  private:
    int outerSide_;
};

// NearestEnemyDistanceToHex(x, y, side), from the grid while a scope of side
// is open and the hex is on the work grid.
int FortEnemyDistance(int x, int y, int side);

// Makes the scopes ask NearestEnemyDistanceToHex for every hex (the plain
// computation, for the benchmark).
void SetPlainFortEnemyDistances(bool plain);
