/*
 * Turns a budget of construction points into fort points for one hex and sums up what was spent. A
 * caller keeps one tally for its whole step, passes it to each build call and hands it to the
 * report at the end. Building changes shared state as it goes: the hex's fort points, its count in
 * gFrontLineIndex and the store of the location that pays, so the order of builders affects what
 * later ones can do.
 */
#include "turn/forts/fort_building.h"

#include <algorithm>

#include "ai/values/work_grids.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/records/battle_records.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/city_stores.h"
#include "turn/supply/supply_amounts.h"

namespace {

constexpr int kTonsPerPoint[6] = {1, 2, 20, 200, 2000, 2000};
constexpr int kConstructionPerPoint[6] = {1, 3, 12, 60, 300, 300};
constexpr int kTalliedLevels = 5;

int LevelIndex(int level) {
    return std::clamp(level, 0, 5);
}

int SideIndex(int side) {
    return side == 2 ? 1 : 0;
}

} // namespace

int FortTonsPerPoint(int level) {
    return kTonsPerPoint[LevelIndex(level)];
}

int FortConstructionPerPoint(int level) {
    return kConstructionPerPoint[LevelIndex(level)];
}

FortBuildResult_s BuildFortPoints(int x, int y, int limit, int64_t budget, int supplier, FortTally_s& tally) {
    FortBuildResult_s r;
    const int cell = WorkGridIndex(x, y);
    if (cell < 0) return r;
    uint8_t& points = HexControlAt(x, y).fortPoints;
    int16_t& count = gFrontLineIndex[cell];
    r.before = r.after = points;
    // Within one hex the price never falls and stores only drain, so the
    // locations able to pay only grow fewer: the one found last stays the
    // answer while it can still pay, and once none can, none will.
    int payer = -1; // -1: not searched yet
    // The budget only has to be above zero, so the last point may overdraw it: 5 construction
    // points still buy one supplied point at level 2, where it costs 12.
    while (budget > 0) {
        // The limit must not exceed 255, because points refers to a byte that would wrap. The
        // count is shared between builders, so a later one may stop here at once.
        if (points >= limit || points >= r.before + kFortPointsPerPhase || count >= kFortPointsPerPhase)
            break;
        const int level = points / kFortPointsPerLevel;
        const int tons = FortTonsPerPoint(level), cost = FortConstructionPerPoint(level);
        const bool tallied = level < kTalliedLevels;
        // A payer of 0 means that a search failed, and it is not repeated. A known payer is tested
        // again for each point because its store drains and the price jumps with the level, from 2
        // tons at 99 points to 20 at 100.
        if (payer != 0 && (payer < 0 || int64_t(CityAt(payer).supplyStore) - CityAt(payer).supplyReq < tons))
            payer = FindSupplyCityForUnit(supplier, kDeliverSupplies, tons, true);
        const int city = payer;
        if (city > 0) {
            ++points;
            City_s& c = CityAt(city);
            c.supplyStore = ClampI32(int64_t(c.supplyStore) - tons);
            budget -= cost;
            r.tons += tons;
            if (tallied) tally.tons[level] += tons;
        } else {
            // Starting at 45 points, a budget of 20 gives 7 points this way: five at 2 each, then
            // two at 6 each, the last one overdrawing the budget.
            if (points >= kFortPointsUnsupplied) break;
            ++points;
            budget -= 2 * cost;
        }
        // The level dates from before the point was added, so the step from 49 to 50 counts at
        // index 0, which the report shows as level 1.
        if (tallied) ++tally.points[level];
        if (count < INT16_MAX) ++count;
    }
    r.after = points;
    return r;
}

void ReportFortTally(const FortTally_s& tally, bool byCities, int percent) {
    const char16_t* logText =
        byCities ? u">> Cities spent %d tons of supply to build %d fort points of %d level forts"
                 : u">> Units spent %d tons of supply to build %d fort points of %d level forts";
    const char16_t* eventText =
        byCities ? u"Cities: %d tons of supply used to build %d level forts (%d fort points)"
                 : u"Units: %d tons of supply used to build %d level forts (%d fort points)";
    int64_t total = 0;
    for (int k = 1; k <= kTalliedLevels; ++k) {
        const int tons = ClampI32(tally.tons[k - 1]), points = ClampI32(tally.points[k - 1]);
        LogLogistics(logText, tons, points, k);
        // The event texts take the level before the points and the log texts take it last, so the
        // two argument orders must differ.
        AddEventMessage(kEventCatDebugLog, eventText, tons, k, points);
        total += tally.tons[k - 1];
    }
    if (total > 0)
        AddEventMessage(
            kEventCatSupplyUsage | kEventKeepBit,
            byCities
                ? u"%d tons of SUPPLIES consumed last week by cities building forts (%d%% construction level)"
                : u"%d tons of SUPPLIES consumed last week by units building forts (%d%% construction level)",
            ClampI32(total), percent);
}

int UnitConstructionLevel(int side) {
    return DecodeProductionLevel(gGameState.productionLevels[SideIndex(side)][kUnitConstructionLevel]);
}

int CityConstructionLevel(int side) {
    return DecodeProductionLevel(gGameState.productionLevels[SideIndex(side)][kCityConstructionLevel]);
}

// The option words use index 1 or 2 for the side, not the 0 or 1 of SideIndex.
int FortLevelOption(int side) {
    return gGameState.options.words[side == 2 ? 2 : 1][kOptFortLevel];
}
