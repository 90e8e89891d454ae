#include "turn/forts/population_forts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/values/work_grids.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/forts/fort_building.h"
#include "turn/forts/fort_distances.h"
#include "turn/forts/fort_limits.h"
#include "turn/supply/supply_amounts.h"
#include "turn/weather/weather.h"

namespace {

// The population step borrows the pseudo HQ's scratch record to stand for
// the building location in each supply search.
constexpr int kBuilderUnit = kPseudoHq;
constexpr int kLocationScanEnd = 2000;
constexpr int kFirstRing = 2, kLastRing = 25;
constexpr int kNearRings = 12;  // rings up to this wear manpower harder and build in full
constexpr int kEnemyReach = 26; // a location this far from the enemy builds nothing
constexpr int kMaxRadius = 8;
constexpr int kStartLimit = 50; // a hex with this many points built this phase is not started
constexpr int kBaseBudget = 20;
constexpr int kHexFull = 255;

int ManpowerSlot(const City_s& c) {
    for (int i = 0; i < 20; ++i)
        if (c.factory[i] > 0 && GroundElemAt(c.factory[i]).type == kElemCodeManpower) return i;
    return -1;
}

bool IsMainNation(int side, int nat) {
    return (side == kSideSoviet && nat == kNationSoviet) || (side == kSideAxis && nat <= kLastAxisAllyNation);
}

bool MoverCombatUnitsIn(int x, int y) {
    return ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kSideToMove) > 0;
}

// The limits of the hexes asked in one step. Nothing the step changes moves
// a limit, save one thing: asking may clear stray control next to the hex
// (IsEnemyControlAdjacent), which can change the answers around it. A hex is
// remembered only when its asking changed no neighbour's control, and such a
// change forgets every hex remembered, so each answer is the one a fresh
// asking would give.
struct LimitMemo_s {
    std::vector<int16_t> limit = std::vector<int16_t>(kWorkGridCells, -1);
    int At(int x, int y, int side) {
        const int i = WorkGridIndex(x, y);
        if (i < 0) return GetHexFortLimit(x, y, side);
        if (limit[i] >= 0) return limit[i];
        uint8_t owners[6] = {};
        for (int d = 0; d < 6; ++d)
            owners[d] = NeighbourOwner(x, y, d);
        const int v = GetHexFortLimit(x, y, side);
        for (int d = 0; d < 6; ++d)
            if (NeighbourOwner(x, y, d) != owners[d]) {
                std::fill(limit.begin(), limit.end(), int16_t(-1));
                return v;
            }
        limit[i] = int16_t(v);
        return v;
    }
    static uint8_t NeighbourOwner(int x, int y, int d) {
        int nx = 0, ny = 0;
        return GetHexNeighbour(x, y, d, &nx, &ny) ? HexControlAt(nx, ny).owner : 0;
    }
};

void PlaceBuilder(int side, int x, int y) {
    Unit_s& b = gUnits[kBuilderUnit];
    std::memset(&b, 0, sizeof b);
    b.motorized = 1;
    b.player = int16_t(side);
    b.hq = kHqCorps;
    b.morale = 99;
    b.x = x;
    b.y = y;
    NoteUnitPositionChange();
    b.nat = int16_t(side == kSideSoviet ? kNationSoviet : kNationGermany);
}

int64_t HexBudget(int side, int nat, int r, int percent, int x, int y, int ring) {
    const int option = FortLevelOption(side);
    int64_t p = option > 100 ? option / 5 : kBaseBudget;
    if (side == kSideAxis && nat > kLastAxisAllyNation) p = CeilDiv64(p, 4);
    p = 3 * p * r;
    p = CeilDiv64(p * percent, 100);
    const int condition = GetHexGroundCondition(x, y);
    if (condition == kWeatherMud || condition == kWeatherBlizzard)
        p = CeilDiv64(p, 4);
    else if (condition == kWeatherSnow)
        p = CeilDiv64(p, 2);
    if (GetHexTerrain(x, y) == kTerrainSwamp) p = CeilDiv64(p, 4);
    if (ring > kNearRings) p = CeilDiv64(p, 4);
    if (option > 100) p = CeilDiv64(p * option, 100);
    return CeilDiv64(p, 10);
}

} // namespace

int WearCityManpower(int locationId, int chance) {
    if (!IsCityId(locationId)) return 0;
    City_s& c = gCities.city[locationId];
    const int slot = ManpowerSlot(c);
    if (slot < 0) return 0;
    uint8_t& damage = c.damage[slot];
    if (chance > 0 && damage < 99 && EngRandom(100) > damage && EngRandom(100) < chance) ++damage;
    return damage;
}

void PopulationBuildForts(int side) {
    const FortDistanceScope_s distances(side);
    const int percent = CityConstructionLevel(side);
    FortTally_s tally;
    LimitMemo_s limits;
    // The scratch record is given back as it was: the supply steps keep
    // their pseudo HQ's leftovers in it between uses.
    const Unit_s savedBuilder = gUnits[kBuilderUnit];

    const int end = std::min(LocationCount(), kLocationScanEnd);
    for (int l = 1; l < end; ++l) {
        const City_s& c = gCities.city[l];
        if (c.player != side || c.pop <= 1 || c.x <= 0) continue;
        const int slot = ManpowerSlot(c);
        const int wear = slot >= 0 ? c.damage[slot] : 0;
        if (EngRandom(100) <= wear) continue;
        const int X = c.x, Y = c.y, nat = c.nat;
        const bool main = IsMainNation(side, nat);
        if (!main && !MoverCombatUnitsIn(X, Y)) continue;
        if (FortEnemyDistance(X, Y, side) >= kEnemyReach) continue;

        int64_t r = CeilDiv64(c.pop, 6);
        if (side == kSideAxis && nat > kLastAxisAllyNation) r = CeilDiv64(r, 2);
        r = std::min<int64_t>(r, kMaxRadius);
        int64_t j = 0;
        const int x0 = std::max<int64_t>(X - r, kRulesMapMinX), x1 = std::min<int64_t>(X + r, kRulesMapMaxX);
        const int y0 = std::max<int64_t>(Y - r, kRulesMapMinY), y1 = std::min<int64_t>(Y + r, kRulesMapMaxY);
        for (int k = kFirstRing; k <= kLastRing; ++k) {
            const int chance = k <= kNearRings ? 4 : 1;
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) {
                    // The tests before the first draw are free of draws.
                    const int limit = limits.At(x, y, side);
                    if (limit < 1) continue;
                    // Only existing forts of hexes held at the start of the
                    // turn grow.
                    const HexControl_s& hc = HexControlAt(x, y);
                    const int points = hc.fortPoints;
                    if (points <= 0 || points >= limit || points >= kHexFull || hc.startOwner != side)
                        continue;
                    if (gFrontLineIndex[WorkGridIndex(x, y)] >= kStartLimit || j >= r) continue;
                    if (EngRandom(50) >= points) continue;
                    if (side != kSideSoviet && nat > kLastAxisAllyNation && !MoverCombatUnitsIn(x, y))
                        continue;
                    if (FortEnemyDistance(x, y, side) != k) continue;
                    const int worn = WearCityManpower(l, chance); // its draws come first
                    if (worn >= EngRandom(100)) continue;

                    const int64_t budget = HexBudget(side, nat, int(r), percent, x, y, k);
                    PlaceBuilder(side, x, y);
                    const FortBuildResult_s b = BuildFortPoints(x, y, limit, budget, kBuilderUnit, tally);
                    j += b.after - b.before;
                    if (b.after != b.before)
                        LogLogistics(
                            u"[%d] %s's population built %d fort points in hex %d,%d (%d construction "
                            u"points, fort points %d -> %d, spent %d tons of supply)",
                            l, EngWiden(FieldText(c.name)), b.after - b.before, x, y,
                            ClampI32(CeilDiv64(budget, 3)), b.before, b.after, ClampI32(b.tons));
                }
        }
    }
    gUnits[kBuilderUnit] = savedBuilder;
    NoteUnitPositionChange();
    ReportFortTally(tally, true, percent);
}
