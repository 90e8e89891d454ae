/*
 * Gives the Soviet side what the unit builds look up by name: support types, an army HQ type, a
 * construction type and a marked air base type, then reserve armies and a built-up town on the
 * map. The type steps run while the generic data is made and copy element ids or whole records
 * from types already in the catalog. The map steps need the forces in place and find STAVKA and
 * the army type again by name. A step that lacks its source type, unit or hex ends quietly, so a
 * missing army HQ type also means no reserve armies.
 */
#include "tools/sample/sample_builds.h"

#include <cstring>
#include <string_view>

#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

namespace {

int AddSovietSupport(FixtureWorld_c& w, const char* suffix, int code, std::vector<FixtureSlot_s> toe) {
    return w.AddObType({.suffix = suffix,
                        .type = code,
                        .obClass = kObClassSupport,
                        .nat = kNationSoviet,
                        .toe = std::move(toe),
                        .firstYear = 1941});
}

// Compares the whole suffix, so "Railway Construction Battalion" does not match "Construction
// Battalion". The lowest matching id wins.
int SovietTypeNamed(const char* suffix) {
    for (int id = 1; id < kMaxObTypes; ++id)
        if (gObTypes[id].nat == kNationSoviet && std::string_view(gObTypes[id].suffix) == suffix) return id;
    return 0;
}

// The slot of the type's table holding the element type, or its first.
int ElemOf(int obType, int slot) {
    return ObTypeAt(obType).sqd[slot];
}

// A Soviet ground leader without a command, 0 when there is none.
int FreeSovietLeader() {
    // Air leaders carry a nonzero special and are passed over, since the generator keeps them for
    // air HQs.
    for (int id = 1; id < kMaxLeaders; ++id) {
        const Leader_s& l = gLeaders[id];
        if (l.nat == kNationSoviet && l.unit == 0 && l.special == 0 && l.pol > 0) return id;
    }
    return 0;
}

} // namespace

void ShapeSampleBuildTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const SampleNation_s& n = catalog.nation[kNationSoviet];
    if (n.artillery <= 0 || n.flak <= 0 || n.armyHq <= 0) return;
    // The artillery regiment's table: heavy howitzers, howitzers, rockets,
    // support; the flak battalion's: light and heavy flak, support.
    const int heavyHowitzer = ElemOf(n.artillery, 0), howitzer = ElemOf(n.artillery, 1);
    // Support sits in slot 3 because the Soviet artillery table has rockets in slot 2. Slots with
    // a count of 0 are dropped when a table is built, so a table without rockets would move
    // support up to slot 2.
    const int support = ElemOf(n.artillery, 3), lightFlak = ElemOf(n.flak, 0);
    AddSovietSupport(w, "Howitzer Regiment", kObTypeArtillery, {{howitzer, 24}, {support, 40}});
    AddSovietSupport(w, "Gun Regiment", kObTypeArtillery, {{heavyHowitzer, 12}, {support, 40}});
    AddSovietSupport(w, "AA Battalion", kObTypeAntiAircraft, {{lightFlak, 12}, {support, 20}});
    // The army HQ kind: the sample's army HQ under the name the limits count,
    // at an HQ type id.
    for (int id = kFirstHqObType; id < kMaxObTypes; ++id) {
        // A type code of 0 marks a free id. The whole record is copied there, so the new type
        // keeps the table and nation of the sample's army HQ and differs in its suffix alone.
        if (gObTypes[id].type != 0) continue;
        gObTypes[id] = gObTypes[n.armyHq];
        std::memset(gObTypes[id].suffix, 0, sizeof gObTypes[id].suffix);
        std::strncpy(gObTypes[id].suffix, kSampleArmyHqType, sizeof gObTypes[id].suffix - 1);
        break;
    }
}

void ShapeSampleConstructionType(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const int railway = catalog.nation[kNationSoviet].constructionUnit;
    // The second test keeps the name unique: SovietTypeNamed answers with the first match, so a
    // duplicate could never be found by it.
    if (railway <= 0 || SovietTypeNamed(kSampleConstructionKind) != 0) return;
    // The railway battalion's labour, engineers and support, a few more.
    AddSovietSupport(w, kSampleConstructionKind, kObTypeConstruction,
                     {{ElemOf(railway, 0), 72}, {ElemOf(railway, 1), 8}, {ElemOf(railway, 2), 18}});
}

// Extends the prefix field, which is read before the suffix. It must follow SetTypePrefix, which
// clears that field and would wipe the addition.
void NameSampleAirBaseType(const SampleCatalog_s& catalog) {
    const int type = catalog.nation[kNationSoviet].airBase;
    if (type <= 0) return;
    ObType_s& ob = ObTypeAt(type);
    const size_t used = strnlen(ob.name, sizeof ob.name);
    // The three characters are copied without a terminating zero, so a byte must remain behind
    // them, already zeroed by SetTypePrefix. A prefix of 11 characters grows to 14; one without
    // room stays as it is.
    if (used + 3 < sizeof ob.name) std::memcpy(ob.name + used, " HQ", 3);
}

void ShapeSampleBuilds(FixtureWorld_c& w) {
    const int stavka = FindUnitByName("STAVKA");
    const int armyType = SovietTypeNamed(kSampleArmyHqType);
    if (stavka == 0 || armyType == 0 || gUnits[stavka].x <= 0) return;
    RebuildUnitHexIndex();
    const int sx = gUnits[stavka].x, sy = gUnits[stavka].y;
    int placed = 0;
    // Each direction is tried once, so the armies stand on different hexes: "24th" on the first
    // that fits, "28th" on the next. Fewer fitting neighbours mean fewer armies.
    for (int dir = 0; dir < 6 && placed < int(std::size(kSampleReserveArmies)); ++dir) {
        int x = 0, y = 0;
        if (!GetHexNeighbour(sx, sy, dir, &x, &y) || !IsHexInPlayArea(x, y) || IsWaterHex(x, y)) continue;
        if (HexControlAt(x, y).owner != kSideSoviet || ListUnitsAtHexByScan(x, y, UnitListFilter::kAll) != 0)
            continue;
        w.AddUnit({.name = kSampleReserveArmies[placed],
                   .nat = kNationSoviet,
                   .x = x,
                   .y = y,
                   .obType = armyType,
                   .hhq = stavka,
                   .hq = kHqArmy,
                   .leader = FreeSovietLeader(),
                   .morale = 62});
        RebuildUnitHexIndex();
        ++placed;
    }
}

int ShapeSampleBuildCity(FixtureWorld_c& w) {
    RebuildUnitHexIndex();
    int best = 0, bestSize = 0, bestX = 0;
    for (int c = 1; c < gCities.count && c < kMaxCities; ++c) {
        const City_s& city = gCities.city[c];
        if (city.player != kSideSoviet || city.nat != kNationSoviet || city.x <= 0) continue;
        const int x = city.x, y = city.y;
        if (HexControlAt(x, y).owner != kSideSoviet || IsEnemyAdjacent(x, y, kSideSoviet)) continue;
        bool freeNeighbour = false;
        for (int dir = 0; dir < 6 && !freeNeighbour; ++dir) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, dir, &nx, &ny) || !IsHexInPlayArea(nx, ny) || IsWaterHex(nx, ny))
                continue;
            // The neighbour must be as quiet as the town itself and hold neither a unit nor a
            // location, so a reserve army placed earlier rules its hex out.
            freeNeighbour =
                HexControlAt(nx, ny).owner == kSideSoviet && !IsEnemyAdjacent(nx, ny, kSideSoviet) &&
                ListUnitsAtHexByScan(nx, ny, UnitListFilter::kAll) == 0 && HexAt(nx, ny).city == 0;
        }
        if (!freeNeighbour) continue;
        // The biggest town, the one farther east (from the front) on a tie.
        if (best == 0 || city.size > bestSize || (city.size == bestSize && x > bestX)) {
            best = c;
            bestSize = city.size;
            bestX = x;
        }
    }
    if (best > 0) w.Terrain(gCities.city[best].x, gCities.city[best].y, kTerrainUrban);
    return best;
}
