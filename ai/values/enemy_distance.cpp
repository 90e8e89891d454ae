#include "ai/values/enemy_distance.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"

namespace {

enum class Kind { Combat, Active, Any, Supplied };

// The side of a unit or of a location reference (id + 8192).
int SideOfRef(int ref) {
    if (ref >= kUnitRefLocation) {
        const int loc = UnitRefLocation(ref);
        return loc > 0 ? gCities.city[loc].player : 0;
    }
    return UnitAt(ref).player;
}

// Which units of the other side each distance counts. Free slots of the
// unit table (type 0) are no units at all.
bool Qualifies(int id, int enemy, Kind kind) {
    const Unit_s& u = gUnits[id];
    if (u.type < 1 || u.player != enemy) return false;
    switch (kind) {
    case Kind::Any:
        return true;
    case Kind::Supplied:
        return u.inSupply >= 1 && u.inSupply <= 101 && IsCombatUnit(id);
    case Kind::Active:
        // A frozen unit (held in place for some turns) is not active.
        if (u.frozen != 0) return false;
        [[fallthrough]];
    case Kind::Combat:
        return u.x > 0 && u.inSupply != 0 && IsCombatUnit(id);
    }
    return false;
}

int UnitScanEnd() {
    return std::min<int>(gUnitCount, kMaxUnits);
}

int Nearest(int x, int y, int enemy, Kind kind) {
    int best = kNoEnemyDistance;
    const int last = UnitScanEnd();
    for (int id = 1; id < last; ++id) {
        if (!Qualifies(id, enemy, kind)) continue;
        const int d = UnitHexDistance(id, x, y);
        if (d < best) best = d;
    }
    return best;
}

int ScopedDistance(int x, int y, int side, Kind kind);

int FromRef(int ref, Kind kind) {
    const bool valid = ref >= kUnitRefLocation ? IsLiveLocation(UnitRefLocation(ref)) : IsUnitId(ref);
    if (!valid) return kNoEnemyDistance;
    const int x = GetUnitHexX(ref), y = GetUnitHexY(ref), side = SideOfRef(ref);
    if (const int d = ScopedDistance(x, y, side, kind); d >= 0) return d;
    return Nearest(x, y, GetOtherSide(side), kind);
}

} // namespace

int NearestEnemyCombatUnitDistance(int ref) {
    return FromRef(ref, Kind::Combat);
}

int NearestEnemyActiveUnitDistance(int unit) {
    return FromRef(unit, Kind::Active);
}

int NearestEnemyUnitDistance(int unit) {
    return FromRef(unit, Kind::Any);
}

int NearestEnemyDistanceToHex(int x, int y, int side) {
    return Nearest(x, y, GetOtherSide(side), Kind::Supplied);
}

namespace {

using Sources = std::vector<std::pair<int, int>>;

// The hexes the qualifying units of the other side of side stand on, in unit
// id order.
Sources CollectSources(int side, Kind kind) {
    Sources sources;
    const int enemy = GetOtherSide(side);
    const int last = UnitScanEnd();
    for (int id = 1; id < last; ++id)
        if (Qualifies(id, enemy, kind)) sources.emplace_back(GetUnitHexX(id), GetUnitHexY(id));
    return sources;
}

void FloodFrom(const Sources& sources, int16_t* grid) {
    std::fill(grid, grid + kWorkGridCells, int16_t(kNoEnemyDistance));
    std::vector<int> queue;
    queue.reserve(kWorkGridCells);
    std::vector<std::pair<int, int>> offGrid; // sources a flood of the grid cannot start from
    for (const auto& [x, y] : sources) {
        const int i = WorkGridIndex(x, y);
        if (i < 0) {
            offGrid.emplace_back(x, y);
        } else if (grid[i] != 0) {
            grid[i] = 0;
            queue.push_back(i);
        }
    }
    // On the work grid a shortest step path between two cells never has to
    // leave the grid, so the flood's step counts are the hex distances.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head];
        const int x = i / kWorkGridRows, y = i % kWorkGridRows;
        const int16_t next = int16_t(grid[i] + 1);
        for (int dir = 0; dir < 6; ++dir) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, dir, &nx, &ny)) continue;
            const int j = WorkGridIndex(nx, ny);
            if (j < 0 || grid[j] <= next) continue;
            grid[j] = next;
            queue.push_back(j);
        }
    }
    for (const auto& [sx, sy] : offGrid)
        for (int i = 0; i < kWorkGridCells; ++i) {
            const int d = HexDistance(i / kWorkGridRows, i % kWorkGridRows, sx, sy);
            if (d < grid[i]) grid[i] = int16_t(d);
        }
}

void FillGrid(int side, int16_t* grid, Kind kind) {
    if (!grid) return;
    FloodFrom(CollectSources(side, kind), grid);
}

// The grid of FillEnemyDistanceGrid kept for each side with the sources it
// was flooded from.
struct KeptGrid_s {
    bool filled = false;
    Sources sources;
    std::vector<int16_t> grid = std::vector<int16_t>(kWorkGridCells);
};
KeptGrid_s gKept[2];
bool gPlainGrids = false;

} // namespace

namespace {

// The grids of an open EnemyDistanceScope_s: for its side, one per kind
// asked, each with the chain changes it was flooded at.
struct ScopeGrid_s {
    bool filled = false;
    uint32_t chainsAt = 0;
    std::vector<int16_t> grid;
};
int gScopeDepth = 0, gScopeSide = 0;
ScopeGrid_s gScopeCombat, gScopeAny;

int ScopedDistance(int x, int y, int side, Kind kind) {
    if (gScopeDepth <= 0 || gPlainGrids || side != gScopeSide) return -1;
    if (kind != Kind::Combat && kind != Kind::Any) return -1;
    const int i = WorkGridIndex(x, y);
    if (i < 0) return -1;
    ScopeGrid_s& g = kind == Kind::Combat ? gScopeCombat : gScopeAny;
    if (!g.filled || g.chainsAt != gHexChainChanges) {
        g.grid.resize(kWorkGridCells);
        FillGrid(side, g.grid.data(), kind);
        g.filled = true;
        g.chainsAt = gHexChainChanges;
    }
    return g.grid[size_t(i)];
}

} // namespace

EnemyDistanceScope_s::EnemyDistanceScope_s(int side) {
    if (gScopeDepth++ > 0) return;
    gScopeSide = side;
    gScopeCombat.filled = gScopeAny.filled = false;
}

EnemyDistanceScope_s::~EnemyDistanceScope_s() {
    if (--gScopeDepth > 0) return;
    gScopeSide = 0;
    gScopeCombat.filled = gScopeAny.filled = false;
}

void ListEnemyUnitHexes(int side, std::vector<int32_t>* hexes) {
    if (!hexes) return;
    hexes->clear();
    const int enemy = GetOtherSide(side);
    const int last = UnitScanEnd();
    for (int id = 1; id < last; ++id)
        if (Qualifies(id, enemy, Kind::Any))
            hexes->push_back(int32_t(GetUnitHexX(id)) * 65536 + (GetUnitHexY(id) & 0xffff));
}

const int16_t* CurrentEnemyDistanceGrid(int side) {
    if (gPlainGrids || (side != 1 && side != 2)) return nullptr;
    KeptGrid_s& k = gKept[side - 1];
    Sources now = CollectSources(side, Kind::Supplied);
    if (!k.filled || now != k.sources) {
        FloodFrom(now, k.grid.data());
        k.sources = std::move(now);
        k.filled = true;
    }
    return k.grid.data();
}

int EnemyDistanceFromGrid(const int16_t* grid, int x, int y, int side) {
    const int i = grid ? WorkGridIndex(x, y) : -1;
    return i >= 0 ? grid[i] : NearestEnemyDistanceToHex(x, y, side);
}

void SetPlainEnemyDistanceGrids(bool plain) {
    gPlainGrids = plain;
}

void FillEnemyDistanceGrid(int side, int16_t* grid) {
    FillGrid(side, grid, Kind::Supplied);
}

void FillEnemyCombatDistanceGrid(int side, int16_t* grid) {
    FillGrid(side, grid, Kind::Combat);
}

bool PlainEnemyDistanceGrids() {
    return gPlainGrids;
}

void FillEnemyUnitDistanceGrid(int side, int16_t* grid) {
    FillGrid(side, grid, Kind::Any);
}
