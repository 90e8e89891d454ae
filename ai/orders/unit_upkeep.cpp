/*
 * Keeps the computer side's units in usable shape: it breaks lone large formations into parts to
 * cover the front line, draws such parts together again, folds alike support units off the map
 * into one another and resets unit statuses. The work is done directly on the shared tables of
 * units, statuses, front points and pools. A common subTo id ties parts to their head; breaking
 * down refuses a unit that already has one, and gathering searches by it. Because moves write
 * coordinates straight into the unit, the hex index has to be rebuilt before units are listed by
 * hex again.
 */
#include "ai/orders/unit_upkeep.h"

#include <algorithm>

#include "ai/orders/front_line.h"
#include "ai/orders/ai_unit_state.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/ring_searches.h"
#include "forces/command/admin_points.h"
#include "forces/organisation/unit_merges.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

namespace unit_upkeep {
namespace {

constexpr int kParkedDelay = 1300; // never arrives
constexpr int kManpowerCode = 101;
constexpr int kGatherReach = 40;
// Units on a hex with this mark are passed over when ResetAiOrderStates clears leftover statuses.
constexpr int kAiMarkStay = 9;

bool AxisNation(int nat) {
    return nat == kNationGermany || nat == kNationFinland;
}

// Returns a reference, so assigning to it changes the game state at once. The id is not checked
// here.
uint8_t& Status(int id) {
    return gGameState.unitStatus[id];
}

// A static unit of the side to move keeps its status.
void SetStatusKeepStatic(int id, uint8_t status) {
    if (Status(id) == kUnitStatusStatic && gUnits[id].player == AiMover()) return;
    Status(id) = status;
}

// The map test comes first so that the control table is not read for a hex off the rules map.
bool IsOwnedBy(int x, int y, int side) {
    return IsHexOnRulesMap(x, y) && HexControlAt(x, y).owner == side;
}

// A neighbour with room for a part: at most 2 units, fewer than 2 combat units.
bool HasRoomForPart(int x, int y, int side) {
    return IsOwnedBy(x, y, side) && ListUnitsInHex(x, y, UnitListFilter::kAll) <= 2 &&
           ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kAll) < 2;
}

// Up to two destinations for the parts of a broken-up unit. hits goes on counting past two while
// Hit stores only the first two, so hex[i] is meaningful only for i below both hits and 2.
struct Targets_s {
    HexXY_s hex[2] = {};
    int hits = 0;
    void Hit(int x, int y) {
        if (hits < 2) hex[hits] = {x, y};
        ++hits;
    }
};

// Does not rebuild the hex index; a caller moving several parts does that once, after the last
// move.
void MoveUnitTo(int unit, HexXY_s to) {
    gUnits[unit].x = to.x;
    gUnits[unit].y = to.y;
    NoteUnitPositionChange();
}

// The sum is formed in int, so it cannot wrap: 30000 + 10000 gives 32767, and a negative sum gives
// 0.
int16_t SaturatingAdd(int16_t a, int16_t b) {
    return int16_t(std::clamp(int(a) + int(b), 0, 32767));
}

// A support unit of the side that stands off the map, is not waiting to arrive and is not ready. A
// unit parked by MergeAiUnits fails the delay test and so is not picked again.
bool IsMergeCandidate(int id, int side) {
    const Unit_s& u = gUnits[id];
    return u.type > 0 && u.player == side && IsSupportUnit(id) && u.x <= 0 && u.delay < 1 && !IsUnitReady(id);
}

} // namespace
} // namespace unit_upkeep

using namespace unit_upkeep;

// Takes the first holder slot of the unit's front point that is empty, or whose holder is dead or
// has left the hex. When every slot has a holder still standing there, nothing changes.
void AddUnitToLinePointHolders(int unit) {
    if (!IsLiveAiUnit(unit)) return;
    const Unit_s& u = gUnits[unit];
    const int p = FrontLineIndexAt(u.x, u.y);
    if (p < 1 || p >= kMaxFrontPoints) return;
    FrontPoint_s& point = gFrontPoints[p];
    for (int32_t& h : point.unitSlot) {
        const bool standsThere = IsLiveAiUnit(h) && gUnits[h].x == point.x && gUnits[h].y == point.y;
        if (h == 0 || !standsThere) {
            h = unit;
            return;
        }
    }
}

// Destinations are chosen first, then the unit is broken up, then at most two parts move while the
// first one listed stays to hold the hex. With moveParts false the parts stay stacked, except for
// a motorized Axis division on captured ground.
void BreakDownLoneLineUnit(int x, int y, bool moveParts) {
    if (!IsHexOnRulesMap(x, y)) return;
    const int side = AiMover();
    UnitList_s own;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &own);
    if (n == 0) return;
    const int first = own.ids[0];
    const Unit_s& u = gUnits[first];
    const HexControl_s& here = HexControlAt(x, y);
    const bool security = IsSecurityUnit(first);
    // Lenient units may send parts to hexes off the front line, provided the side owned them at
    // the start.
    const bool lenient = (n == 1 && u.motorized != 0) || here.startOwner != here.owner ||
                         UnitNameContains(first, "Cavalry Division") || security || IsInfantryTypeUnit(first);

    Targets_s t;
    bool lineDecided = false;
    const int h = FrontLineIndexAt(x, y);
    if (h >= 1) {
        int a = 0, b = 0;
        // Later passes try to fill gaps further along the line. With 20 points and h = 10, points
        // 12 and 14 are tried from the second pass; at h = 16 that step would overrun, so 17 and
        // 18 are tried from the fourth. Both limits keep b below the point count.
        if (h < gFrontPointCount - 4 && gGameState.aiPassCount > 1) {
            a = h + 2;
            b = h + 4;
        } else if (h < gFrontPointCount - 2 && gGameState.aiPassCount > 3) {
            a = h + 1;
            b = h + 2;
        }
        if (a > 0) {
            const FrontPoint_s& pa = FrontPointAt(a);
            const FrontPoint_s& pb = FrontPointAt(b);
            // Both points must be owned and empty of the mover's units. If either fails, neither
            // is used and the neighbouring hexes are searched instead.
            if (ListUnitsInHex(pa.x, pa.y, UnitListFilter::kSideToMove) == 0 &&
                ListUnitsInHex(pb.x, pb.y, UnitListFilter::kSideToMove) == 0 && IsOwnedBy(pa.x, pa.y, side) &&
                IsOwnedBy(pb.x, pb.y, side)) {
                t.Hit(pa.x, pa.y);
                t.Hit(pb.x, pb.y);
                lineDecided = true;
            }
        }
    }
    if (!lineDecided) {
        for (int d = 0; d < kHexDirections && t.hits < 2; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
            // Security units may also look at hexes the side does not own.
            if (!IsOwnedBy(nx, ny, side) && !security) continue;
            const bool place =
                FrontLineIndexAt(nx, ny) > 0 || (lenient && HexControlAt(nx, ny).startOwner == side);
            if (place && ListUnitsInHex(nx, ny, UnitListFilter::kAll) <= 2 &&
                ListCombatUnitsInHexFiltered(nx, ny, UnitListFilter::kAll) == 0)
                t.Hit(nx, ny);
        }
        // Second choice: the front line no longer matters, and one combat unit already in the hex
        // is accepted.
        if (t.hits == 0)
            for (int d = 0; d < kHexDirections && t.hits < 2; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(x, y, d, &nx, &ny) && HasRoomForPart(nx, ny, side)) t.Hit(nx, ny);
            }
        if (t.hits == 1) {
            const HexXY_s a = t.hex[0];
            // With a single destination found, the other part is placed beside it, possibly two
            // hexes from the start. The hex being vacated is left out.
            for (int d = 0; d < kHexDirections; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(a.x, a.y, d, &nx, &ny) || (nx == x && ny == y)) continue;
                if (HasRoomForPart(nx, ny, side)) {
                    ++t.hits;
                    t.hex[1] = {nx, ny};
                }
            }
        }
    }
    // Nothing has been changed so far, so giving up here leaves the unit whole.
    if (moveParts && t.hits != 2) return;

    UnitList_s all;
    // The earlier list held only the mover's units; this one takes in both sides, and any second
    // unit in the hex stops the breakdown.
    if (ListUnitsInHex(x, y, UnitListFilter::kAll, &all) != 1) return;
    const int unit = all.ids[0];
    const Unit_s& T = gUnits[unit];
    bool partsMoveAnyway = false;
    if (side == kSideAxis &&
        (UnitNameContains(unit, "Infantry Division") || UnitNameContains(unit, "Cavalry Division") ||
         UnitNameContains(unit, "Security Division")) &&
        T.subTo <= 0 && AxisNation(T.nat)) {
        if (!BreakDownDivision(unit)) return;
    } else if (side == kSideAxis && UnitNameContains(unit, "Division") && T.motorized != 0 && T.subTo < 1 &&
               AxisNation(T.nat) && here.owner == side && here.startOwner != side &&
               !HasAdjacentSideStack(x, y, side) && ListCombatUnitsInHex(x, y, side) == 1) {
        // A motorized division alone on captured ground, with no friendly stack next to it,
        // spreads out even when the caller did not ask for parts to move.
        if (!BreakDownDivision(unit)) return;
        RebuildUnitHexIndex();
        if (ListUnitsInHex(x, y, UnitListFilter::kAll) < 3) return;
        partsMoveAnyway = true;
    } else if (side == kSideSoviet && T.subTo <= 0 &&
               (UnitNameContains(unit, "Rifle Corps") || UnitNameContains(unit, "Cavalry Corps"))) {
        if (!BreakDownUnit(unit)) return;
    } else {
        return;
    }
    // The new parts have to be in the index before the hex is listed again.
    RebuildUnitHexIndex();
    if (!partsMoveAnyway && (ListUnitsInHex(x, y, UnitListFilter::kAll) < 3 || !moveParts)) return;
    UnitList_s parts;
    const int m = ListUnitsInHex(x, y, UnitListFilter::kAll, &parts);
    // Index 0 stays in the hex. The bounds on hits and m cover the forced case, where fewer than
    // two destinations may have been found.
    for (int i = 0; i < 2 && i < t.hits && i + 1 < m; ++i) {
        MoveUnitTo(parts.ids[i + 1], t.hex[i]);
        AddUnitToLinePointHolders(parts.ids[i + 1]);
    }
    RebuildUnitHexIndex();
}

// The parts stay in the unit's hex. What may be split depends on the side to move: Axis divisions
// of the two nations AxisNation accepts, or Soviet corps and, for part of 1941, rifle divisions.
void BreakDownUnitIfAlone(int unit) {
    if (!IsLiveAiUnit(unit)) return;
    const Unit_s& u = gUnits[unit];
    if (ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) != 1) return;
    if (AiMover() == kSideAxis) {
        if (u.subTo >= 1 || !UnitNameContains(unit, "Division") || !AxisNation(u.nat)) return;
        if (BreakDownDivision(unit)) RebuildUnitHexIndex();
    } else if (AiMover() == kSideSoviet) {
        if (u.subTo >= 1) return;
        const bool corps = UnitNameContains(unit, "Rifle Corps") || UnitNameContains(unit, "Cavalry Corps") ||
                           UnitNameContains(unit, "Tank Corps") || UnitNameContains(unit, "Mechanized Corps");
        // From 1 August up to and including 14 November 1941.
        const bool autumnDivision = UnitNameContains(unit, "Rifle Division") && !IsDateBefore(1941, 8, 1) &&
                                    IsDateBefore(1941, 11, 15);
        if ((corps || autumnDivision) && BreakDownUnit(unit)) RebuildUnitHexIndex();
    }
}

void BreakDownGermanSecurityDivisions() {
    if (!IsDateBefore(1941, 12, 1)) return;
    const int end = AiUnitEnd(); // the parts made here are not asked again
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != kSideAxis || u.nat != kNationGermany || u.subTo > 0) continue;
        if (!UnitNameContains(id, "Division") || GetUnitObType(id) != kObTypeSecurity) continue;
        // Units off the map or next to an enemy stay whole.
        if (!IsHexOnRulesMap(u.x, u.y) || IsEnemyAdjacent(u.x, u.y, kSideAxis)) continue;
        BreakDownUnitIfAlone(id);
    }
}

// Moves every supplied part within reach to one hex and merges once at least three are counted. A
// head whose subTo is its own id is counted too, so head and two parts are enough. Parts off the
// map count without being moved.
void GatherUnitParts(int unit) {
    if (!IsLiveAiUnit(unit)) return;
    const Unit_s& head = gUnits[unit];
    const int side = head.player;
    HexXY_s target{head.x, head.y};
    if (ListSideUnitsInHex(head.x, head.y, side) >= 2) {
        const uint64_t h = FindPlacementHexNear(head.x, head.y, side, 1);
        // With no room near, the parts come to the head's own hex.
        if (h != 0) target = {PackedHexX(h), PackedHexY(h)};
    }
    if (!IsHexOnRulesMap(target.x, target.y)) return;
    int counted = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        Unit_s& p = gUnits[id];
        if (p.type < 1 || p.subTo != unit) continue;
        if (p.x > 0 && SupplyGridAt(p.x, p.y) > 0 && UnitDistance(unit, id) < kGatherReach) {
            MoveUnitTo(id, target);
            ++counted;
        } else if (id != unit && p.x <= 0) {
            ++counted;
        }
    }
    if (counted > 1) RebuildUnitHexIndex();
    if (counted >= 3) {
        // The merge works on the current selection, so that is filled first. The head's position
        // is read afresh because the loop may have moved the head as well.
        ListUnitsInHex(gUnits[unit].x, gUnits[unit].y, UnitListFilter::kSideToMove, &gGameState.selection);
        MergeUnits(true);
    }
}

void GatherAllUnitParts() {
    if (gGameState.turn < 2) return;
    const int side = AiMover();
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        // A head carries its own id in subTo, which picks each formation once.
        if (u.type < 1 || u.subTo != id || u.frozen != 0 || u.player != side) continue;
        if (SupplyGridAt(u.x, u.y) <= 0 || Status(id) == kUnitStatusStatic) continue;
        GatherUnitParts(id);
    }
}

// Compared slot by slot: the same types in a different order do not match.
bool HaveSameElementTypes(int unitA, int unitB) {
    if (!IsUnitId(unitA) || !IsUnitId(unitB)) return false;
    for (int i = 0; i < kUnitSquadSlots; ++i)
        if (gUnits[unitA].sqd[i].u != gUnits[unitB].sqd[i].u) return false;
    return true;
}

// Each candidate is folded into the first match with the same superior, type, nation and element
// slots. Of three alike units 5, 8 and 12, 5 goes into 8, then 8, if it still qualifies, into 12.
// Units under a construction HQ are left alone.
void MergeAiUnits() {
    const int side = AiMover();
    for (int r = 1; r < AiUnitEnd(); ++r) {
        if (!IsMergeCandidate(r, side)) continue;
        const int superior = gUnits[r].hhq;
        if (IsLiveAiUnit(superior) && gUnits[superior].hq == kHqConstruction) continue;
        int partner = 0;
        for (int p = 1; p < AiUnitEnd() && partner == 0; ++p) {
            if (p == r || !IsMergeCandidate(p, side)) continue;
            const Unit_s& P = gUnits[p];
            if (P.hhq == superior && P.type == gUnits[r].type && P.nat == gUnits[r].nat &&
                HaveSameElementTypes(r, p))
                partner = p;
        }
        if (partner == 0) continue;
        Unit_s& R = gUnits[r];
        Unit_s& P = gUnits[partner];
        for (int i = 0; i < kUnitSquadSlots; ++i) {
            Squad_s& to = P.sqd[i];
            Squad_s& from = R.sqd[i];
            const int nTo = to.num + to.dam, nFrom = from.num + from.dam;
            // The averages need the old counts, so they come before the additions below. For
            // example, 10 elements at 50 joined by 30 at 70 give 65.
            to.exp = uint8_t(std::clamp(WeightedAverageUp(to.exp, nTo, from.exp, nFrom), 0, 255));
            to.expAccum =
                uint8_t(std::clamp(WeightedAverageUp(to.expAccum, nTo, from.expAccum, nFrom), 0, 255));
            to.fat = uint8_t(std::clamp(WeightedAverageUp(to.fat, nTo, from.fat, nFrom), 0, 255));
            to.num = SaturatingAdd(to.num, from.num);
            to.dam = SaturatingAdd(to.dam, from.dam);
            from.num = 0;
            from.dam = 0;
        }
        // The parked unit's vehicles go back to the pool, and nothing of its
        // orders or withdrawal stays behind.
        if (R.truck > 0) TruckUse(side, R.nat, r, -R.truck, true, "MergeAiUnits");
        Status(r) = kUnitStatusReady;
        R.withdraw = 0;
        R.withdrawTurn = 0;
        gGameState.unitWithdrawal[r] = 0;
        R.hhq = 0;
        R.x = 0;
        R.y = 0;
        // The record keeps its type, so it is this delay that takes the unit out of later
        // candidate searches.
        R.delay = kParkedDelay;
        NoteUnitPositionChange();
    }
}

// Returns what TruckLoss reports, or 0 when refused. A side with no admin points is refused even
// if the price rounds down to nothing.
int MotorizeUnit(int unit) {
    if (!IsLiveAiUnit(unit)) return 0;
    const int side = AiMover();
    Unit_s& u = gUnits[unit];
    if (u.motorized >= 1 || side < 1 || side > 2 || gGameState.adminPoints[side] <= 0) return 0;
    int s = 0;
    for (const Squad_s& q : u.sqd)
        if (q.u > 0) s += q.num + q.dam;
    // Both divisions round down: 1000 elements need 250 vehicles and cost 5 points, while 190 need
    // 47 and cost 0.
    const int vehicles = s / 4;
    const int price = vehicles / 50;
    // A side that cannot pay the whole price is refused, as with no points.
    if (gGameState.adminPoints[side] < price) return 0;
    u.motorized = 2;
    u.move = 32;
    u.cur = 32;
    ChangeAdminPoints(side, -price, false);
    return TruckLoss(side, u.nat, 0, 2, kTruckLossMoving, 0, vehicles, "MotorizeUnit");
}

// Cuts each slot to 1.2 times the number its type's table gives and returns the surplus to the
// nation's pool, with the men of each element. For a table number of 9 the limit is 10.8, so 15
// elements become 10 and 5 go back. A table number of 0 empties the slot.
void TrimExcessElements(int unit) {
    if (!IsLiveAiUnit(unit)) return;
    Unit_s& u = gUnits[unit];
    if (u.nat < 0 || u.nat >= kPoolNationCount) return;
    const int manpower = FindElementTypeByCode(kManpowerCode);
    const ObType_s& ob = ObTypeAt(u.type);
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& q = u.sqd[i];
        if (q.u <= 0 || !IsGroundElemId(q.u)) continue;
        const GroundElem_s& e = GroundElemAt(q.u);
        if (e.type <= 0 || e.type == 97 || e.type == 98) continue;
        const double limit = 1.2 * double(ob.sqdNum[i]);
        while (q.num > limit) {
            --q.num;
            ++gElemPool[u.nat][q.u];
            if (manpower > 0 && IsGroundElemId(manpower)) gElemPool[u.nat][manpower] += e.men;
        }
        // Disabled elements are counted among the ready ones; damaged ones
        // are not, and stay as they are.
        q.dis = std::min(q.dis, q.num);
    }
}

void ResetAiOrderStates(int side) {
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || !IsUnitOnMap(id)) continue;
        // Before turn 3 an unready unit is not sent to refit for that reason and falls through to
        // the clearing branch.
        if (u.frozen != 0 || (!IsUnitReady(id) && gGameState.turn >= 3)) {
            SetStatusKeepStatic(id, kUnitStatusRefit);
        } else if (AiHexMarkAt(u.x, u.y) != kAiMarkStay) {
            const uint8_t s = Status(id);
            if (s == kUnitStatusRailWork || s == kUnitStatusRefit || s == kUnitStatusReserve) Status(id) = 0;
        }
    }
}

void ClearStaleAiOrders(int side) {
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || !IsUnitOnMap(id)) continue;
        const uint8_t s = Status(id);
        // 0 means no live superior. Entry 0 of the status table may then be read, but the sup > 0
        // test decides the result.
        const int sup = IsLiveAiUnit(u.hhq) ? u.hhq : 0;
        // Status 3 is stale only when a live superior closer than 6 hexes does not have it too.
        const bool stale =
            s == 1 || s == 2 || (s == 3 && Status(sup) != 3 && sup > 0 && UnitDistance(id, sup) < 6);
        if (!stale || u.player != side) continue;
        if (AiHexMarkAt(u.x, u.y) < 1 && GetLocationAtHex(u.x, u.y) <= 0 && IsCombatUnit(id)) Status(id) = 0;
    }
}

void ReleaseArtilleryOrders(int side) {
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || !IsUnitOnMap(id)) continue;
        if (Status(id) == 3 || GetUnitObType(id) != kObTypeArtillery) continue;
        // Guns next to the enemy keep their status if at least two combat units of the side are in
        // the hex.
        if (IsEnemyAdjacent(u.x, u.y, side) && ListCombatUnitsInHex(u.x, u.y, side) >= 2) continue;
        SetStatusKeepStatic(id, 0);
    }
}

void SendRearUnitsToReserve() {
    if (IsDateBefore(1941, 7, 1)) return;
    const int side = AiMover();
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || u.delay >= 1 || !IsUnitOnMap(id)) continue;
        // Motorized units and artillery divisions pass without either assignment call. Others pass
        // only if the first call succeeds and the second fails. These calls run before the HQ and
        // combat tests below, so reordering the checks would change which units make them.
        if (u.motorized == 0 && !UnitNameContains(id, "Artillery Division") &&
            !(AssignUnitToLinePoint(id) && !AssignUnitToMainLinePoint(id)))
            continue;
        if (u.hq > 0 || !IsCombatUnit(id)) continue;
        // During the first winter's blizzard Soviet units are released from their status instead
        // of being put in reserve.
        if (IsFirstWinterBlizzard() && side == kSideSoviet) {
            SetStatusKeepStatic(id, 0);
        } else if (NearestEnemyCombatUnitDistance(id) >= 2) {
            // Reactivation is tried before the reserve status overwrites the static one; its
            // result is not checked.
            if (Status(id) == kUnitStatusStatic) TryReactivateUnit(id);
            SetAiUnitStatus(id, kUnitStatusReserve);
        }
    }
}
