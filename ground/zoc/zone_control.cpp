#include "ground/zoc/zone_control.h"

#include <cstring>

#include "air/detection.h"
#include "ground/attacks/displacement.h"
#include "ground/move/move_execution.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "turn/forts/fort_values.h"
#include "turn/supply/supply_network.h"

namespace {

constexpr int kSpreadPassesMax = 11;
constexpr int kCrossingImpassable = 3;
constexpr int kCaptureDetection = 5;

uint8_t ZocSideBit(int side) {
    return side >= 0 && side < 8 ? uint8_t(1 << side) : 0;
}

bool IsLandHex(int x, int y) {
    return IsHexOnRulesMap(x, y) && !IsWaterHex(x, y) && GetHexTerrain(x, y) != kTerrainNone;
}

bool IsZocSnowOrBlizzard(int x, int y) {
    const int zone = GetWeatherZone(x, y);
    if (zone < 0 || zone >= kWeatherZones) return false;
    return gGameState.weather[zone] >= kWeatherSnow;
}

// An impassable hexside cuts a zone off unless either side lies under snow.
bool ZoneBlocked(int d, int x, int y, int nx, int ny) {
    return GetRiverCrossing(d, x, y, nx, ny) == kCrossingImpassable && !IsZocSnowOrBlizzard(x, y) &&
           !IsZocSnowOrBlizzard(nx, ny);
}

// The play area's exclusive bounds held to the rules map.
int PlayBoundX() {
    const int b = gGameState.playMaxX;
    return b > 0 && b <= kRulesMapMaxX + 1 ? b : kRulesMapMaxX + 1;
}
int PlayBoundY() {
    const int b = gGameState.playMaxY;
    return b > 0 && b <= kRulesMapMaxY + 1 ? b : kRulesMapMaxY + 1;
}

bool IsPartisanFormation(int unit) {
    return GetUnitObClass(unit) == kObClassPartisan;
}

// The bits and, for the displacement test, which sides were found.
struct ZocScan_s {
    int bits = 0;
    bool ownerPresent = false;
    int otherSide = 0;
};

ZocScan_s ScanHexZoc(int x, int y) {
    ZocScan_s scan;
    const int owner = HexControlAt(x, y).owner;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (ZoneBlocked(d, x, y, nx, ny)) continue;
        if (!IsUnitId(HexAt(nx, ny).firstUnit)) continue; // an empty chain lists nobody
        UnitList_s list;
        if (ListCombatUnitsInHexFiltered(nx, ny, UnitListFilter::kAll, &list) < 1) continue;
        const int side = gUnits[list.ids[0]].player;
        scan.bits |= ZocSideBit(side);
        if (side == owner)
            scan.ownerPresent = true;
        else
            scan.otherSide = side;
    }
    return scan;
}

// The location in the hex passes to the side: capture damage, its attached
// units lost, its port cut to the least value.
void HandOverLocation(int loc, int x, int y, int side) {
    City_s& c = gCities.city[loc];
    gMoveUndoAllowed = 0;
    HexControlAt(x, y).fortPoints = 0;
    c.player = int16_t(side);
    c.linkedToMain = 0;
    DamageCityFactories(loc, kCaptureDamage);
    DestroyUnitsInCity(loc);
    if (c.portValue > 0) c.portValue = 1;
}

int LocationOfOtherSide(int x, int y, int side) {
    const int loc = GetLocationAtHex(x, y);
    if (!IsLiveLocation(loc) || gCities.city[loc].player == side) return 0;
    return loc;
}

// The other side's rail in the hex becomes the side's, wrecked.
void TakeOverRail(int x, int y, int side) {
    Hex_s& h = HexAt(x, y);
    const int other = GetOtherSide(side);
    uint8_t& theirs = other == kSideAxis ? h.railAxis : h.railSoviet;
    if (theirs == 0) return;
    uint8_t& ours = side == kSideAxis ? h.railAxis : h.railSoviet;
    ours = theirs;
    theirs = 0;
    h.railDamage = 100;
}

// The other side's partisans in the hex are driven out; one that was seen
// makes the move irreversible.
void DisplacePartisansIn(int x, int y, int enemy) {
    UnitList_s list;
    const int n = ListSideUnitsInHex(x, y, enemy, &list);
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (!IsPartisanFormation(id) || gUnits[id].x != x || gUnits[id].y != y) continue;
        if (gUnits[id].hidden == 0) gMoveUndoAllowed = 0;
        DisplaceUnit(id);
    }
}

bool gPlainZocRefresh = false;

// The rules map's hexes whose chain or a neighbour's holds a unit: only
// there can a side's combat units be in or next to the hex.
uint8_t gNearUnits[kWorkGridColumns * kWorkGridRows];

int NearCell(int x, int y) {
    return x * kWorkGridRows + y;
}

// The chain changes the marks were made at.
uint32_t gNearUnitsMarkedAt = 0;

void MarkHexesNearUnits() {
    std::memset(gNearUnits, 0, sizeof gNearUnits);
    gNearUnitsMarkedAt = gHexChainChanges;
    for (int x = 0; x < kWorkGridColumns; ++x)
        for (int y = 0; y < kWorkGridRows; ++y) {
            const int head = gHexes[x * kMapDim + y].firstUnit;
            if (head < 1 || head >= kMaxUnits) continue; // no unit id heads the chain
            gNearUnits[NearCell(x, y)] = 1;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(x, y, d, &nx, &ny) && IsHexOnWorkGrid(nx, ny))
                    gNearUnits[NearCell(nx, ny)] = 1;
            }
        }
}

// Whether a combat unit may stand in or next to the hex, by the marks made
// again once a unit has joined a chain since they were made. A hex off the
// work grid is not marked: it may.
bool MayBeNearUnits(int x, int y) {
    if (gNearUnitsMarkedAt != gHexChainChanges) MarkHexesNearUnits();
    return !IsHexOnWorkGrid(x, y) || gNearUnits[NearCell(x, y)] != 0;
}

// IsEnemyAdjacent, answered at once far from every unit.
bool EnemyAdjacentNear(int x, int y, int side) {
    if (!gPlainZocRefresh && !MayBeNearUnits(x, y)) return false;
    return IsEnemyAdjacent(x, y, side);
}

bool BitsDisagree(int x, int y, int side, int other) {
    const uint8_t zoc = HexControlAt(x, y).zoc;
    const bool otherBit = (zoc & ZocSideBit(other)) != 0;
    const bool ownBit = (zoc & ZocSideBit(side)) != 0;
    return otherBit != IsEnemyAdjacent(x, y, side) || ownBit != IsEnemyAdjacent(x, y, other);
}

// The sides with combat units in each hex of the work grid, as
// ListCombatUnitsInHex counts them, for a refresh that asks every hex near
// units whether the enemy is adjacent: each chain walked once instead of
// once for every neighbour that asks. Marked again after units move.
uint8_t gCombatSides[kWorkGridColumns * kWorkGridRows];
// The sides marked in the hex or a neighbour: a side missing there has no
// combat units for the adjacency test to find.
uint8_t gCombatSidesAround[kWorkGridColumns * kWorkGridRows];

// Marks the hexes near units (as MarkHexesNearUnits) and the sides' combat
// units, in one pass over the chains.
void MarkHexesAndCombatSides() {
    std::memset(gNearUnits, 0, sizeof gNearUnits);
    std::memset(gCombatSidesAround, 0, sizeof gCombatSidesAround);
    gNearUnitsMarkedAt = gHexChainChanges;
    for (int x = 0; x < kWorkGridColumns; ++x)
        for (int y = 0; y < kWorkGridRows; ++y) {
            const int cell = NearCell(x, y);
            const int head = gHexes[x * kMapDim + y].firstUnit;
            if (head < 1 || head >= kMaxUnits) { // no unit id heads the chain
                gCombatSides[cell] = 0;
                continue;
            }
            const uint8_t sides = uint8_t(CombatSidesInHex(x, y));
            gCombatSides[cell] = sides;
            gNearUnits[cell] = 1;
            gCombatSidesAround[cell] |= sides;
            // Neighbourhood is mutual: the hex is a neighbour of each of its
            // neighbours.
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexOnWorkGrid(nx, ny)) continue;
                gNearUnits[NearCell(nx, ny)] = 1;
                gCombatSidesAround[NearCell(nx, ny)] |= sides;
            }
        }
}

bool HasMarkedCombatUnits(int x, int y, int side) {
    if (!IsHexOnWorkGrid(x, y) || side < 0 || side >= 8) return ListCombatUnitsInHex(x, y, side) > 0;
    return (gCombatSides[NearCell(x, y)] & (1 << side)) != 0;
}

// IsEnemyAdjacent by the marks: at once where the other side has no combat
// units around the hex (on the edge of the work grid, whose neighbours may
// lie off it, the test is made in full).
bool MarkedEnemyAdjacent(int x, int y, int s) {
    const int o = GetOtherSide(s);
    const bool inner = x > 0 && y > 0 && x < kWorkGridColumns - 1 && y < kWorkGridRows - 1;
    if (inner && o >= 0 && o < 8 && (gCombatSidesAround[NearCell(x, y)] & (1 << o)) == 0) return false;
    return IsEnemyAdjacentBy(x, y, s, HasMarkedCombatUnits);
}

// BitsDisagree by the marks.
bool MarkedBitsDisagree(int x, int y, int side, int other) {
    const uint8_t zoc = HexControlAt(x, y).zoc;
    const bool otherBit = (zoc & ZocSideBit(other)) != 0;
    const bool ownBit = (zoc & ZocSideBit(side)) != 0;
    return otherBit != MarkedEnemyAdjacent(x, y, side) || ownBit != MarkedEnemyAdjacent(x, y, other);
}

// UpdateHexZoc, answering how many units it displaced.
int UpdateHexZocCounting(int x, int y) {
    if (!IsLandHex(x, y)) return 0;
    HexControl_s& hc = HexControlAt(x, y);
    hc.zoc = 0;
    const ZocScan_s scan = ScanHexZoc(x, y);
    hc.zoc = uint8_t(scan.bits);
    if (!scan.ownerPresent || scan.otherSide <= 0) return 0;
    const int s = scan.otherSide;
    if (ListCombatUnitsInHex(x, y, s) > 0) return 0;
    UnitList_s list;
    const int n = ListSideUnitsInHex(x, y, s, &list);
    for (int i = 0; i < n; ++i)
        DisplaceUnit(list.ids[i]);
    return n;
}

} // namespace

int ComputeHexZocBits(int x, int y) {
    if (!IsLandHex(x, y)) return 0;
    return ScanHexZoc(x, y).bits;
}

void UpdateHexZoc(int x, int y) {
    UpdateHexZocCounting(x, y);
}

void RefreshZocAround(int x, int y) {
    if (IsLandHex(x, y)) HexControlAt(x, y).zoc = uint8_t(ScanHexZoc(x, y).bits);
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && IsLandHex(nx, ny))
            HexControlAt(nx, ny).zoc = uint8_t(ScanHexZoc(nx, ny).bits);
    }
}

namespace {

// The refresh of one side; answers whether a hex brought up to date listed
// units to displace (a unit may have moved or been lost).
bool RefreshZocCounting(int side) {
    if (IndexStandsAsRebuilt())
        CountStandingIndexAsRebuilt();
    else
        RebuildUnitHexIndex();
    const int other = GetOtherSide(side);
    const int bx = PlayBoundX(), by = PlayBoundY();
    bool displaced = false;
    if (gPlainZocRefresh) {
        for (int x = 1; x < bx; ++x)
            for (int y = 0; y < by; ++y)
                if (BitsDisagree(x, y, side, other) && UpdateHexZocCounting(x, y) > 0) displaced = true;
        return displaced;
    }
    // Far from every unit neither side is adjacent, so a hex there disagrees
    // exactly when it holds a bit of either side; the full test is kept for
    // the hexes near units. A hex brought up to date may displace units;
    // the hexes near units are found again after it does. The sides' combat
    // units are marked with them, once per hex.
    const uint8_t bits = uint8_t(ZocSideBit(side) | ZocSideBit(other));
    MarkHexesAndCombatSides();
    for (int x = 1; x < bx; ++x)
        for (int y = 0; y < by; ++y) {
            if (!gNearUnits[NearCell(x, y)] && (gHexControl[x * kMapDim + y].zoc & bits) == 0) continue;
            if (MarkedBitsDisagree(x, y, side, other) && UpdateHexZocCounting(x, y) > 0) {
                displaced = true;
                MarkHexesAndCombatSides();
            }
        }
    return displaced;
}

} // namespace

void RefreshZocForSide(int side) {
    RefreshZocCounting(side);
}

void RefreshZocForBothSides(int first, int second) {
    // A hex disagrees alike for either side (both bits are tested), and the
    // refresh moves units only by displacing them: when the first refresh
    // displaced nobody, every hex it tested stands as the second would find
    // it and the index as its rebuild would leave it. The second then only
    // counts as its rebuild, for the readers that keep what they learnt of
    // the chains until they change.
    const bool displaced = RefreshZocCounting(first);
    if (displaced || gPlainZocRefresh)
        RefreshZocCounting(second);
    else if (IndexStandsAsRebuilt())
        CountStandingIndexAsRebuilt();
    else
        ++gHexChainChanges;
}

void SetPlainZocRefresh(bool plain) {
    gPlainZocRefresh = plain;
}

void SetHexController(int x, int y, int side) {
    if (!IsHexOnRulesMap(x, y) || IsWaterHex(x, y) || !IsHexInPlayArea(x, y)) return;
    if (const int loc = LocationOfOtherSide(x, y, side)) HandOverLocation(loc, x, y, side);
    HexControl_s& hc = HexControlAt(x, y);
    if (hc.owner != side) {
        gMoveUndoAllowed = 0;
        hc.fortPoints = 0;
    }
    hc.zoc |= ZocSideBit(side);
    hc.owner = uint8_t(side);
    TakeOverRail(x, y, side);
}

void CaptureHex(int x, int y, int side, bool force) {
    if (gEditorMode) return;
    if (!IsHexOnRulesMap(x, y) || IsWaterHex(x, y) || !IsHexInPlayArea(x, y)) return;
    const int enemy = GetOtherSide(side);
    HexControl_s& hc = HexControlAt(x, y);
    const int loc = LocationOfOtherSide(x, y, side);
    if (hc.owner != side || loc) {
        gMoveUndoAllowed = 0;
        hc.fortPoints = 0;
        if (loc) HandOverLocation(loc, x, y, side);
    }
    if (gGameState.turn < 1) hc.startOwner = uint8_t(side);
    hc.zoc |= ZocSideBit(side);
    hc.owner = uint8_t(side);
    TakeOverRail(x, y, side);

    if (FindPartisanInHex(x, y, false)) DisplacePartisansIn(x, y, enemy);

    const bool quiet = force || gGameState.turn < 1;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (GetRiverCrossing(d, x, y, nx, ny) >= kCrossingImpassable) continue;
        DisplacePartisansIn(nx, ny, enemy);
        if (quiet) continue;

        HexControl_s& n = HexControlAt(nx, ny);
        const bool enemyZoc = (n.zoc & ZocSideBit(enemy)) != 0;
        const bool enemyNear = IsEnemyAdjacent(nx, ny, side);
        UnitList_s units;
        const int enemyUnits = ListSideUnitsInHex(nx, ny, enemy, &units);
        if (enemyUnits == 0 && !enemyNear && !enemyZoc) {
            SetHexController(nx, ny, side);
        } else if (IsLandHex(nx, ny) && n.owner == kSideNone) {
            SetHexController(nx, ny, side);
        } else if (UnitList_s combat; ListCombatUnitsInHex(nx, ny, enemy, &combat) > 0) {
            for (int i = 0; i < combat.count; ++i) {
                Unit_s& u = gUnits[combat.ids[i]];
                if (u.hidden != 0) gMoveUndoAllowed = 0;
                u.hidden = 0;
                ChangeDetectionLevel(combat.ids[i], kCaptureDetection);
            }
        } else if (enemyUnits > 0 && IsEnemyAdjacent(nx, ny, enemy)) {
            for (int i = 0; i < units.count; ++i) {
                const int id = units.ids[i];
                Unit_s& u = gUnits[id];
                if (u.x != nx || u.y != ny) continue; // moved by an earlier displacement
                if (u.hq >= 1 || IsPartisanFormation(id) || IsEngineerOrConstructionUnit(id) ||
                    u.routed != 0) {
                    gMoveUndoAllowed = 0;
                    DisplaceUnit(id);
                } else {
                    if (u.hidden != 0) gMoveUndoAllowed = 0;
                    u.hidden = 0;
                    ChangeDetectionLevel(id, 1);
                }
            }
            if ((n.zoc & ZocSideBit(enemy)) == 0 && !IsEnemyAdjacent(nx, ny, side))
                CaptureHex(nx, ny, side, true);
        }
    }
}

void SpreadHexControl(int side) {
    const int enemy = GetOtherSide(side);
    // Most hexes lie far from every unit, where neither side is adjacent:
    // there the tests of adjacency answer at once (EnemyAdjacentNear). The
    // marks follow every unit a capture or an update displaces.
    MarkHexesNearUnits();
    const uint8_t bits = uint8_t(ZocSideBit(side) | ZocSideBit(enemy));
    const auto disagree = [&](int x, int y) {
        if (!gPlainZocRefresh && !MayBeNearUnits(x, y)) return (HexControlAt(x, y).zoc & bits) != 0;
        return BitsDisagree(x, y, side, enemy);
    };
    for (int pass = 0; pass < kSpreadPassesMax; ++pass) {
        int captures = 0;
        for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
            for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y) {
                if (!IsHexInPlayArea(x, y) || !IsLandHex(x, y)) continue;
                if (disagree(x, y)) UpdateHexZoc(x, y);
                HexControl_s& hc = HexControlAt(x, y);
                if (hc.owner != enemy || !IsEnemyControlAdjacent(x, y, enemy) ||
                    EnemyAdjacentNear(x, y, enemy))
                    continue;
                if (hc.zoc & ZocSideBit(side)) UpdateHexZoc(x, y);
                for (int d = 0; d < 6; ++d) {
                    int nx = 0, ny = 0;
                    if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
                    HexControl_s& n = HexControlAt(nx, ny);
                    if (n.owner == enemy || !IsLandHex(nx, ny)) continue;
                    if (ListSideUnitsInHex(nx, ny, side) > 0 || EnemyAdjacentNear(nx, ny, enemy)) continue;
                    if (!IsHexCutOff(nx, ny)) continue;
                    CaptureHex(nx, ny, enemy, false);
                    n.owner = uint8_t(enemy);
                    n.startOwner = uint8_t(enemy);
                    ++captures;
                }
            }
        if (captures == 0) break;
    }
}

bool IsEnemyHexHidden(int x, int y) {
    const GameState_s& gs = gGameState;
    const int owner = HexControlAt(x, y).owner;
    const int mover = gs.playerSide;
    if (owner == mover && gs.aiMoving == 0) return false;
    if (mover < 0 || mover >= kOptionBlocks || gs.options.words[mover][kOptFogOfWar] == 0) return false;
    if (IsEnemyControlAdjacent(x, y, owner)) return false;
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    for (int i = 0; i < n; ++i)
        if (gUnits[list.ids[i]].detect > 2) return false;
    return true;
}
