/*
 * Lets the eligible units of a side improve the forts in their own hexes, in ascending id order.
 * For each one the main loop finds the limit, works out the unit's construction work, takes a
 * tenth of it as budget and passes that to BuildFortPoints. The order matters, since earlier units
 * use up HQ help, supplies and the hex's shared count before later ones are reached. The distance
 * and attached-unit scopes span the whole loop, and the tally is reported once after it.
 */
#include "turn/forts/unit_fort_building.h"

#include <algorithm>
#include <cstdint>

#include "engine/text/text_conv.h"
#include "forces/leaders/leader_checks.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/forts/construction_values.h"
#include "turn/forts/fort_building.h"
#include "turn/forts/fort_distances.h"
#include "turn/forts/fort_limits.h"
#include "turn/forts/fort_values.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kSecurityLimit = 105;     // level 2 and 5 points
constexpr int kUnsuppliedLimit = 55;    // level 1 and 5 points
constexpr int kHqHelpLevels = 3;        // HQs above a unit that may help it
constexpr int kHqHelpDistance = 6;      // an HQ this far or farther helps no more
constexpr int kLeaderCheckPoints = 150; // from level 3 on the leader must pass

bool CanBuild(int id, int side) {
    const Unit_s& u = gUnits[id];
    if (u.player != side || !IsUnitOnMap(id) || u.x <= 0 || u.hq >= 1 || u.hhq >= kUnitRefLocation ||
        u.loaded != 0 || u.frozen != 0)
        return false;
    const HexControl_s& hc = HexControlAt(u.x, u.y);
    // Either ownership is enough, so a unit may build in a hex taken this turn, but UnitWork then
    // cuts its work to a quarter.
    if (hc.startOwner != side && hc.owner != side) return false;
    return !IsPartisanUnit(id) && !IsUnitWeak(id) && !IsEngineerOrConstructionUnit(id);
}

// The unit's construction work before the budget is taken from it.
int64_t UnitWork(int id, int side, int x, int y, int points) {
    const Unit_s& u = gUnits[id];
    const bool computer = IsSideComputerControlled(side);
    // The factor 3 belongs with the division by 10 in UnitsBuildForts: a value of 100 gives 300
    // work and a budget of 30 before other effects. The log line divides by 3 again and shows 10.
    int64_t w = 3 * int64_t(GetUnitConstructionValue(id)) + 3 * int64_t(SumHqSupportConstructionValue(id));

    const int status = gGameState.unitStatus[id];
    if (status == kUnitStatusStatic) {
        w = CeilDiv64(11 * w, 10);
    } else if (status == kUnitStatusRefit && !computer) {
        const int p = GetUnitStrength(id, false);
        if (p < 100) w = CeilDiv64(w * p, 100);
    }

    // Help of the HQs above, as long as the chain holds.
    int prev = id, hq = u.hhq;
    // Each distance is measured from the previous link, not from the unit, so with steps of at
    // most 5 hexes the third HQ may be 15 away. The first link that fails ends the help, even if a
    // higher HQ would qualify. An HQ that is its own superior also ends it.
    for (int taken = 0; taken < kHqHelpLevels; ++taken) {
        if (hq <= 0 || (taken > 0 && hq == prev) || !IsUnitOnMap(hq) ||
            UnitDistance(prev, hq) >= kHqHelpDistance ||
            IsEnemyAdjacent(GetUnitHexX(hq), GetUnitHexY(hq), side))
            break;
        // This marks the support unit as having lent, so the help is gone for later units even if
        // this one ends up building nothing.
        w += 3 * int64_t(UseHqConstructionSupport(hq));
        prev = hq;
        hq = gUnits[hq].hhq;
    }

    // Below 150 points the test stops at the first condition and no leader check is rolled.
    if (points >= kLeaderCheckPoints && !RollLeaderAdminCheck(id)) w = CeilDiv64(w, 2);
    w = CeilDiv64(w * UnitConstructionLevel(side), 100);

    const int condition = GetUnitGroundCondition(id);
    if (condition == kWeatherMud || condition == kWeatherBlizzard)
        w = CeilDiv64(w, 4);
    else if (condition == kWeatherSnow)
        w = CeilDiv64(w, 2);
    if (GetHexTerrain(x, y) == kTerrainSwamp) w = CeilDiv64(w, 4);

    // Movement spent this turn; a hex taken this turn counts it in full.
    const bool heldAtStart = HexControlAt(x, y).startOwner == side;
    if (u.move > 0 && u.cur < u.move) {
        const int64_t left = std::max<int>(u.cur, 0);
        if (!heldAtStart) {
            w = CeilDiv64(left * w, u.move);
        } else if (!computer) {
            // Half the work is kept whatever was moved. With 100 work and 5 of 20 movement left it
            // gives 50 + 13 = 63; in a hex taken this turn the branch above gives 25, which the
            // quartering below turns into 7.
            const int64_t half = CeilDiv64(w, 2);
            w = half + CeilDiv64(left * (w - half), u.move);
        }
    }
    if (!heldAtStart) w = CeilDiv64(w, 4);

    // An option of 100 or less leaves the work as it is; only higher values scale it.
    const int option = FortLevelOption(side);
    if (option > 100) w = CeilDiv64(w * option, 100);
    return w;
}

} // namespace

void UnitsBuildForts(int side) {
    const FortDistanceScope_s distances(side);
    const AttachedUnitsScope_s attached;
    FortTally_s tally;
    const int end = std::clamp<int>(gUnitCount, 1, kFirstScratchUnit);
    for (int id = 1; id < end; ++id) {
        if (!CanBuild(id, side)) continue;
        const int x = GetUnitHexX(id), y = GetUnitHexY(id);
        int limit = GetHexFortLimit(x, y, side);
        if (IsSecurityUnit(id)) limit = std::min(limit, kSecurityLimit);
        // The caps combine and the lowest wins, so a security unit out of supply stops at 55.
        if (gUnits[id].inSupply == 0) limit = std::min(limit, kUnsuppliedLimit);
        const int points = HexControlAt(x, y).fortPoints;
        // This test must come before UnitWork, which spends HQ support and may roll a leader
        // check, so that a hex already at its limit costs neither.
        if (limit < 1 || points >= limit) continue;

        const int64_t budget = CeilDiv64(UnitWork(id, side, x, y, points), 10);
        const FortBuildResult_s r = BuildFortPoints(x, y, limit, budget, id, tally);
        if (r.after != r.before)
            LogLogistics(
                u"[%d] %s %s built %d fort points in hex %d,%d (%d construction points, fort points %d -> "
                u"%d, spent %d tons of supply)",
                id, EngWiden(FieldText(gUnits[id].name)),
                EngWiden(FieldText(ObTypeAt(gUnits[id].type).suffix)), r.after - r.before, x, y,
                ClampI32(CeilDiv64(budget, 3)), r.before, r.after, ClampI32(r.tons));
    }
    ReportFortTally(tally, false, UnitConstructionLevel(side));
}
