#pragma once
// Hex distances to the nearest enemy units, which the rules borrow from the
// computer opponent's values: fort building and attrition, rail repair,
// routes, morale recovery, surrender, arrivals and the population pressure on
// locations. Each scans the unit table; 999 when no unit qualifies.

#include <cstdint>
#include <vector>

constexpr int kNoEnemyDistance = 999;

// The side of a reference is its unit's side, or for a location (id + 8192)
// the location's owner; the other side's units are measured from its hex.
// To the nearest combat unit (no HQ) of the other side that stands on the
// map by its own hex (x above 0) and whose supply state is not 0.
int NearestEnemyCombatUnitDistance(int unitOrLocationRef);
// The same, counting only active combat units: those not frozen.
int NearestEnemyActiveUnitDistance(int unitOrLocationRef);
// To the nearest unit of the other side of any kind, HQs and units held off
// the map (measured at the hex of what holds them) included.
int NearestEnemyUnitDistance(int unit);
// From (x, y) to the nearest combat unit (no HQ) of the other side of side
// whose supply state is 1..101 (a unit held off the map at the hex of what
// holds it).
int NearestEnemyDistanceToHex(int x, int y, int side);

// NearestEnemyDistanceToHex(x, y, side) for every cell of the 184 x 140 work
// grid at once (grid: kWorkGridCells values indexed x * 140 + y), by one
// breadth-first flood from the qualifying units' hexes. Steps that ask many
// hexes while no unit moves fill it once instead of scanning the unit table
// for every hex; the answers are the same.
void FillEnemyDistanceGrid(int side, int16_t* grid);
// The grid of FillEnemyDistanceGrid(side) for the units as they stand now,
// kept between calls: a call scans the unit table once (as one
// NearestEnemyDistanceToHex does) and floods again only when the qualifying
// units of the other side no longer stand on the hexes the kept grid was
// flooded from. For a rule that asks many hexes between moves. Null for a
// side other than 1 or 2, and in the plain computation.
const int16_t* CurrentEnemyDistanceGrid(int side);
// NearestEnemyDistanceToHex(x, y, side) read from such a grid (asked afresh
// when the grid is null or the hex lies off the work grid).
int EnemyDistanceFromGrid(const int16_t* grid, int x, int y, int side);
// Makes CurrentEnemyDistanceGrid answer null, so that its callers ask every
// hex afresh (the plain computation, for the benchmark and the tests).
void SetPlainEnemyDistanceGrids(bool plain);
// While a scope of side is open, NearestEnemyCombatUnitDistance and
// NearestEnemyUnitDistance of the side's units and locations read grids
// flooded when first asked, instead of scanning the unit table for each;
// the grids are flooded again once a unit joins or leaves a hex chain. For a
// step that asks of many of its side's units while the other side's units
// keep their sides, kinds and supply states. Scopes nest; the outermost one
// counts. Off in the plain computation (SetPlainEnemyDistanceGrids).
struct EnemyDistanceScope_s {
    explicit EnemyDistanceScope_s(int side);
    ~EnemyDistanceScope_s();
    EnemyDistanceScope_s(const EnemyDistanceScope_s&) = delete;
    EnemyDistanceScope_s& operator=(const EnemyDistanceScope_s&) = delete;
};
// NearestEnemyCombatUnitDistance of a unit of side standing on each cell of
// the work grid, by the same flood.
void FillEnemyCombatDistanceGrid(int side, int16_t* grid);
// Whether the grids are switched off (SetPlainEnemyDistanceGrids): a rule
// that floods a grid of its own asks each hex afresh then.
bool PlainEnemyDistanceGrids();
// NearestEnemyUnitDistance from every cell of the work grid to the units of
// the other side of side, by the same flood.
void FillEnemyUnitDistanceGrid(int side, int16_t* grid);
// The hexes FillEnemyUnitDistanceGrid(side) measures from, packed x * 65536
// + y in unit order: the grid depends on them alone, so a grid filled when
// they were the same is still right.
void ListEnemyUnitHexes(int side, std::vector<int32_t>* hexes);
