/*
 * Lets an HQ and the attached units near it trade their movement for a build-up mark that holds
 * the movement percent each had. One membership test serves both the price and the list of joining
 * units, so the men paid for are those of the units marked. The order checks its conditions,
 * settles the price or the computer's roll, collects units and percents, and only then writes
 * marks, because a mark makes a unit fail the membership test.
 */
#include "forces/command/hq_buildup.h"

#include <cstdint>

#include "forces/command/admin_points.h"
#include "forces/command/hq_changes.h"
#include "forces/command/hq_command.h"
#include "forces/units/unit_counts.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/supply_amounts.h"

namespace {

constexpr int kMenPerPoint = 5000;
constexpr int kSupplyDistancePerPoint = 3000;
constexpr int kMinMovePercent = 25;
constexpr int kBuildupRangeHexes = 6;   // joins when nearer than this
constexpr int kMaxSupplyDistance = 100; // grid value / 1000
constexpr int kMaxRailDistance = 25;

bool IsStatic(int unit) {
    return gGameState.unitStatus[unit] == kUnitStatusStatic;
}

bool IsBuildupUnit(int hq, int id) {
    const Unit_s& u = gUnits[id];
    return u.type != 0 && u.hhq == hq && u.x >= 1 && !HasHqBuildupMark(id) && u.hq == kHqNone &&
           !IsSupportUnit(id) && IsUnitOnMap(id) && GetUnitMovePercent(id) >= kMinMovePercent &&
           !IsStatic(id) && UnitDistance(id, hq) < kBuildupRangeHexes;
}

// The units attached to the holder that stand off the map with it (no mark,
// counted on the map) take its mark and lose their movement.
void MarkCarriedUnits(int holder) {
    // The carried units take the holder's percent and not their own, so the holder's mark must be
    // written before this is called.
    const uint8_t mark = gUnits[holder].buildUp;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        Unit_s& s = gUnits[id];
        if (s.type == 0 || s.hhq != holder || s.x > 0 || HasHqBuildupMark(id) || !IsUnitOnMap(id)) continue;
        s.buildUp = mark;
        s.cur = 0;
        s.move = -1;
    }
}

} // namespace

int ListHqBuildupUnits(int hq, int* out, int room) {
    if (!IsUnitId(hq)) return 0;
    int n = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        if (id == hq || !IsBuildupUnit(hq, id)) continue;
        if (n < room && out != nullptr) out[n] = id;
        // The count runs on past room, and the return below holds it to what out can take.
        ++n;
    }
    return n < room ? n : room;
}

int GetHqBuildupCost(int hq) {
    if (!IsUnitId(hq)) return 0;
    int64_t men = CountUnitMen(hq, true);
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (id != hq && IsBuildupUnit(hq, id)) men += CountUnitMen(id, true);
    const Unit_s& h = gUnits[hq];
    // Men round up and distance rounds down: 12,001 men at a grid value of 7,500 cost 3 + 2 = 5
    // points.
    const int64_t cost = CeilDiv64(men, kMenPerPoint) + SupplyGridAt(h.x, h.y) / kSupplyDistancePerPoint;
    return int(cost > INT32_MAX ? INT32_MAX : cost);
}

bool CanHqBuildUp(int hq) {
    if (!IsUnitId(hq) || !IsUnitOnMap(hq)) return false;
    const Unit_s& h = gUnits[hq];
    if (h.hq < kHqHighCommand || h.hq > kHqCorps || IsAirHq(hq) || HasHqBuildupMark(hq)) return false;
    const int32_t rail = RailGridAt(h.x, h.y), supply = SupplyGridAt(h.x, h.y);
    // The division drops the remainder, so a rail value of 25,999 still passes and 26,000 does
    // not. A value of 0 or less is refused outright.
    if (rail <= 0 || rail / 1000 > kMaxRailDistance) return false;
    if (supply <= 0 || supply / 1000 > kMaxSupplyDistance) return false;
    if (GetUnitMovePercent(hq) < kMinMovePercent) return false;
    const int side = h.player;
    if (side < kSideAxis || side > kSideSoviet) return false;
    // Doubling the pool avoids halving an odd need: a need of 1,001 asks for 501 vehicles, not
    // 500.
    if (int64_t(AddPoolVehicles(side, 0)) * 2 < gGameState.vehicleNeed[side]) return false;
    // This counts afresh instead of reading the kept figure, and in doing so rewrites the HQ's
    // entry in gHqCommandPoints.
    if (CountHqCommandPoints(hq, 1) > GetHqCpLimit(hq, false)) return false;
    return gGameState.adminPoints[side] >= GetHqBuildupCost(hq);
}

void ApplyHqBuildup(int hq) {
    if (!CanHqBuildUp(hq)) return;
    Unit_s& h = gUnits[hq];
    if (gGameState.aiMoving) {
        // The computer pays nothing, yet CanHqBuildUp has already required its side to hold the
        // full cost.
        if (GetUnitRandom(hq, 100) > kComputerBuildupRoll) return;
    } else if (!ChangeAdminPoints(h.player, -GetHqBuildupCost(hq), false)) {
        return;
    }
    // The joining units are chosen before any mark is set.
    static int joining[kMaxUnits];
    const int count = ListHqBuildupUnits(hq, joining, kMaxUnits);
    static uint8_t percent[kMaxUnits];
    for (int i = 0; i < count; ++i)
        percent[i] = uint8_t(GetUnitMovePercent(joining[i]));

    h.buildUp = uint8_t(GetUnitMovePercent(hq));
    h.cur = 0;
    // Carried units have x of 0 or less and joining units x of 1 or more, so this pass cannot
    // touch a unit on the joining list.
    MarkCarriedUnits(hq);
    for (int i = 0; i < count; ++i) {
        const int id = joining[i];
        gUnits[id].buildUp = percent[i];
        gUnits[id].cur = 0;
        if (GetUnitStackWeight(id, true, true) > 0) MarkCarriedUnits(id);
    }
}
