/*
 * Finds, rates and attaches the subordinate HQs that hold stretches of the main line, and picks
 * hexes and line points for them and their units. The searches walk unit ids from 1 up to
 * AiUnitEnd() and keep one best candidate, so a tie leaves the lower id in place. Unit and hex
 * searches answer 0 for none, while line point searches answer -1. AssignUnitToSectorHq joins
 * several of them: it looks for an HQ already on the sector, else brings up an idle one and
 * attaches the unit with its neighbours. Front points are only read here, so the answers depend on
 * the frontHq, lineHq and unitSlot values they already carry.
 */
#include "ai/front/sector_hqs.h"

#include <algorithm>
#include <climits>

#include "ai/values/force_values.h"
#include "ai/orders/command_chain.h"
#include "ai/orders/front_line.h"
#include "ai/front/line_sectors.h"
#include "ai/values/map_regions.h"
#include "ai/orders/soviet_forces.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/ring_scan.h"
#include "ai/values/ring_searches.h"
#include "forces/command/hq_command.h"
#include "ground/battle/combat_value.h"
#include "ground/move/move_execution.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/crossings.h"
#include "state/queries/regions.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace sector_hqs {
namespace {

// The unit's superior when it is a unit (not a location).
int SectorSuperior(int id) {
    if (!IsLiveAiUnit(id)) return 0;
    const int s = gUnits[id].hhq;
    return s > 0 && s < kMaxUnits && IsLiveAiUnit(s) ? s : 0;
}

// A dead or absent id gives 0, the value of a unit that is no HQ, so callers can pass on a missing
// superior untested.
int SectorLevel(int id) {
    return IsLiveAiUnit(id) ? gUnits[id].hq : 0;
}

bool SectorArrived(const Unit_s& u) {
    return u.delay < 1;
}

// An HQ of the level and side on the map that may hold a stretch of line.
bool IsLineSubHq(int id, int side, int level) {
    const Unit_s& u = gUnits[id];
    return u.type > 0 && u.player == side && u.hq == level && IsUnitOnMap(id) && !IsAirHq(id) &&
           !UnitNameContains(id, "Coastal") && !UnitNameContains(id, "Independent");
}

int CombatUnitsOf(int hq) {
    return CountHqCombatUnits(hq);
}

// Hex directions in the order to try them, indexed first by side. Row 0 only fills the table,
// since FindAdvanceHexFrom turns away other sides before it reads a row.
constexpr int kAdvanceOrder[3][6] = {{0, 0, 0, 0, 0, 0}, {3, 2, 4, 1, 5, 0}, {0, 1, 5, 2, 4, 3}};

// Round k: the whole rectangle of columns x - 2k .. x + 2k and rows
// y - k .. y + k, columns ascending, rows ascending; the first main point
// that passes, -1 when none.
template <class Test> int ScanSectorRectangle(int x, int y, int k, Test test) {
    // With x = 10, y = 20 and k = 2 this covers columns 6 .. 14 and rows 18 .. 22. Each round
    // contains the smaller ones, so a caller raising k finds near points first, but within one
    // round the lowest column wins, not the closest hex.
    for (int hx = x - 2 * k; hx <= x + 2 * k; ++hx)
        for (int hy = y - k; hy <= y + k; ++hy) {
            const int v = FrontLineIndexAt(hx, hy);
            if (IsMainLineIndex(v) && test(v)) return v;
        }
    return -1;
}

bool IsAttachedCombatUnit(int id, int hq) {
    return IsLiveAiUnit(id) && gUnits[id].hhq == hq && IsCombatUnit(id);
}

} // namespace
} // namespace sector_hqs

using namespace sector_hqs;

// Counts only HQs that are neither frozen nor still delayed; FindNearestSubHqForPoint makes
// neither of these two checks.
int CountSectorSubHqs(int side, int level) {
    int n = 0;
    for (int id = 1; id < AiUnitEnd(); ++id)
        if (IsLineSubHq(id, side, level) && gUnits[id].frozen == 0 && SectorArrived(gUnits[id])) ++n;
    return n;
}

// The lowest weighted distance wins among HQs that hold no stretch yet. With hq above 0, a
// candidate must have it as direct superior or as its ground HQ.
int FindNearestSubHqForPoint(int side, int level, int x, int y, int hq) {
    const bool hqPanzer = IsLiveAiUnit(hq) && UnitNameContains(hq, "Panzer");
    int best = 0;
    int64_t bestScore = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLineSubHq(id, side, level) || IsPointSubHq(id)) continue;
        if (hq > 0 && gUnits[id].hhq != hq && GetUnitGroundHq(id) != hq) continue;
        int64_t score = HexDistance(gUnits[id].x, gUnits[id].y, x, y);
        // The penalties multiply: at distance 3 a foreign HQ scores 300, and a foreign Panzer HQ
        // under a superior without "Panzer" in its name scores 6000. A candidate at distance 0
        // stays at 0 whatever the factors.
        if (IsLiveAiUnit(hq) && gUnits[id].nat != gUnits[hq].nat) score *= 100;
        if (UnitNameContains(id, "Panzer")) score *= hqPanzer ? 10 : 20;
        if (best == 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

// Tries three sources in turn: the unit's own superior if that is an army, then armies below the
// superior, then the nearest army of the same nation.
int FindArmyHqForUnit(int unit, int maxUnits) {
    if (!IsLiveAiUnit(unit)) return 0;
    const int s = SectorSuperior(unit);
    if (SectorLevel(s) == kHqArmy) return s;
    const int end = AiUnitEnd();
    const auto usableArmy = [](int id) {
        const Unit_s& u = gUnits[id];
        return u.type > 0 && u.hq == kHqArmy && !IsAirHq(id) && IsUnitOnMap(id) && !IsPointSubHq(id) &&
               u.cur > 0;
    };
    // This pass is for a superior that is neither army nor army group. It takes the army with the
    // fewest combat units and does not hold it to maxUnits; that cap applies only in the pass by
    // distance below.
    if (SectorLevel(s) != kHqArmyGroup && maxUnits >= 2 && s > 0) {
        int best = 0, fewest = INT_MAX;
        for (int id = 1; id < end; ++id) {
            if (!usableArmy(id)) continue;
            // Looks up to three levels above the army, so one whose superior's superior is s still
            // qualifies.
            const int up1 = SectorSuperior(id), up2 = SectorSuperior(up1), up3 = SectorSuperior(up2);
            if (up1 != s && up2 != s && up3 != s) continue;
            const int n = CombatUnitsOf(id);
            if (n < fewest) {
                best = id;
                fewest = n;
            }
        }
        if (best > 0) return best;
    }
    int best = 0, nearest = INT_MAX;
    for (int id = 1; id < end; ++id) {
        if (!usableArmy(id) || gUnits[id].nat != gUnits[unit].nat || CombatUnitsOf(id) >= maxUnits) continue;
        const int d = UnitDistance(unit, id);
        if (d < nearest) {
            best = id;
            nearest = d;
        }
    }
    return best;
}

// Searches the HQs of the side on move, not of the unit's own side, whose line points belong to
// sectorHq. The lowest weighted distance wins.
int FindSectorSubHq(int unit, int sectorHq, int level) {
    if (!IsLiveAiUnit(unit)) return 0;
    const int side = AiMover();
    int best = 0;
    int64_t bestScore = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& h = gUnits[id];
        if (h.type < 1 || h.player != side || h.hq != level || IsAirHq(id)) continue;
        if (GetUnitLinePointHq(id) != sectorHq) continue;
        if (UnitNameContains(id, "RHG") || UnitNameContains(id, "Zone") ||
            UnitNameContains(id, "Military District"))
            continue;
        int64_t score = UnitDistance(unit, id);
        if (h.nat != gUnits[unit].nat) score *= 10;
        const int points = CountHqCommandPoints(id, 1);
        // Crowded HQs look farther away, and only one of the two factors applies. A corps HQ 5
        // hexes off with 14 points scores 20, so one 19 hexes off with 12 points is preferred.
        if (level == kHqCorps && points > 12)
            score *= 4;
        else if (points > 30)
            score *= 3;
        if (best == 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

// Adds up direct subordinates only; units under a lower HQ of hq are not included. Units off the
// map or still delayed add nothing.
int SumHqSizePoints(int hq) {
    if (!IsLiveAiUnit(hq)) return 0;
    int sum = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.hhq == hq && GetUnitObClass(id) == kObClassCombat && IsUnitOnMap(id) &&
            SectorArrived(u))
            sum += GetUnitSizePoints(id);
    }
    return sum;
}

// Considers only HQs without combat units, so taking one strips no other force of its command.
int FindBestLeaderHq(int level, int nation) {
    // Starting at -1 lets an HQ without a valid leader, rated 0, still be chosen when nothing
    // better exists.
    int best = 0, bestRating = -1;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.hq != level || u.nat != nation || !IsUnitOnMap(id) || IsAirHq(id)) continue;
        if (CombatUnitsOf(id) != 0) continue;
        const int rating = IsLeaderId(u.leader) && u.leader > 0 ? gLeaders[u.leader].land : 0;
        if (rating > bestRating) {
            best = id;
            bestRating = rating;
        }
    }
    return best;
}

// Gives a newly placed HQ some units to command. The unit itself is never attached from its own
// hex, so the caller has to do that separately.
void AttachStackAndNeighbours(int unit, int hq) {
    if (!IsLiveAiUnit(unit) || !IsLiveAiUnit(hq)) return;
    const Unit_s& u = gUnits[unit];
    const int side = u.player;
    UnitList_s list;
    const int n = ListCombatUnitsInHex(u.x, u.y, side, &list);
    int attached = 0;
    // When the unit shares its hex with other combat units, up to two of them are attached and the
    // neighbouring hexes are left alone. Only a unit standing by itself draws on neighbours, up to
    // three units in all.
    if (n >= 2) {
        for (int i = 0; i < n && attached <= 1; ++i)
            if (list.ids[i] != unit) {
                AttachUnitToHq(list.ids[i], hq, false);
                ++attached;
            }
        return;
    }
    for (int d = 0; d < kHexDirections && attached <= 2; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny) || HexControlAt(nx, ny).owner != side) continue;
        UnitList_s near;
        const int m = ListCombatUnitsInHex(nx, ny, side, &near);
        for (int i = 0; i < m && attached <= 2; ++i) {
            AttachUnitToHq(near.ids[i], hq, false);
            ++attached;
        }
    }
}

// Prefers a sub-HQ already on the sector, then an idle HQ brought to the unit, and last the first
// choice even if it is full. With none of these the unit keeps its superior.
void AssignUnitToSectorHq(int unit, int sectorHq) {
    if (!IsLiveAiUnit(unit) || !IsLiveAiUnit(sectorHq)) return;
    const Unit_s& u = gUnits[unit];
    // A German unit is never put under a sector HQ of another nation.
    if (u.nat == kNationGermany && gUnits[sectorHq].nat != kNationGermany) return;
    const int side = u.player;
    const int level = side == kSideSoviet ? kHqArmy : kHqCorps;
    const int c = FindSectorSubHq(unit, sectorHq, level);
    const int roomy = side == kSideSoviet ? 60 : 36;
    // Next to enemy control the size limit is ignored, so a unit in contact joins the existing HQ
    // at once. Elsewhere the HQ must be below 60 size points for the Soviets or 36 for the other
    // side; a corps at exactly 36 counts as full.
    if (c > 0 && (IsEnemyControlAdjacent(u.x, u.y, side) || SumHqSizePoints(c) < roomy)) {
        AttachUnitToHq(unit, c, false);
        return;
    }
    const int e = FindBestLeaderHq(level, u.nat);
    if (e > 0) {
        // The HQ joins the unit's hex only while fewer than three units of the side are there. If
        // no hex is found nearby either, it stays where it is but is still attached below.
        if (ListSideUnitsInHex(u.x, u.y, side) < 3) {
            PlaceUnitInHex(e, u.x, u.y, false);
        } else {
            const uint64_t h = FindPlacementHexNear(u.x, u.y, side, 3);
            if (h != 0) PlaceUnitInHex(e, PackedHexX(h), PackedHexY(h), false);
        }
        AttachUnitToHq(e, sectorHq, false);
        AttachStackAndNeighbours(unit, e);
        AttachUnitToHq(unit, e, false);
        return;
    }
    if (c > 0) AttachUnitToHq(unit, c, false);
}

// Moves at most one unit per call, the first in the hex that is not a ground HQ of topLevel or
// above. Clearing a hex takes repeated calls until the answer is false.
bool RelocateUnitFromHex(int x, int y) {
    if (!IsHexOnRulesMap(x, y)) return false;
    const int side = HexControlAt(x, y).owner;
    if (side != kSideAxis && side != kSideSoviet) return false;
    const int topLevel = side == kSideAxis ? kHqCorps : kHqArmy;
    UnitList_s list;
    const int n = ListSideUnitsInHex(x, y, side, &list);
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        const Unit_s& u = gUnits[id];
        if (!(u.hq < 1 || IsAirHq(id) || u.hq < topLevel)) continue;
        const uint64_t h = FindPlacementHexNear(x, y, side, 3);
        // No placement for the first movable unit ends the call; the rest of the stack is not
        // tried.
        if (h == 0) return false;
        PlaceUnitInHex(id, PackedHexX(h), PackedHexY(h), false);
        return true;
    }
    return false;
}

// The lowest score wins. An HQ that already holds a stretch is considered only if its superior is
// hq, and HQs of another nation only if they are German.
int FindSectorHqForUnit(int unit, int level, int hq) {
    if (!IsLiveAiUnit(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    int best = 0;
    int64_t bestScore = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& h = gUnits[id];
        if (h.type < 1 || h.hq != level || h.player != u.player || h.frozen != 0 || !IsUnitOnMap(id) ||
            h.cur <= 0)
            continue;
        if (IsPointSubHq(id) && h.hhq != hq) continue;
        if (h.nat != u.nat && h.nat != kNationGermany) continue;
        if (IsAirHq(id) || UnitNameContains(id, "RHG") || UnitNameContains(id, "Independent")) continue;
        const int n = CombatUnitsOf(id);
        // An HQ under another superior may be taken over only while it has no combat units.
        if (hq > 0 && h.hhq != hq && n != 0) continue;
        // An empty HQ scores 1 at any distance, while one with 4 units 3 hexes away scores 7. The
        // factor 8 for another nation lifts an empty German HQ to 8, so that own HQ at 7 still
        // wins.
        int64_t score = n + (n > 0 ? UnitDistance(unit, id) : 1);
        if (h.nat != u.nat) score *= 8;
        if (best == 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

// The army's present hex alone decides its front: the position gives a slot, and the slot gives
// the HQ to attach to.
void AttachSovietArmiesByPosition() {
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != kSideSoviet || u.hq != kHqArmy || !IsUnitOnMap(id) || IsAirHq(id))
            continue;
        TryAttachUnitToHq(id, AiSlotHq(kSideSoviet, SovietSlotByPosition(u.x, u.y)));
    }
}

// Does nothing before August 1941, or when no unit carries the Finnish High Command name.
void AttachFinnishUnits(int hq) {
    if (IsDateBefore(1941, 8, 1) || !IsLiveAiUnit(hq)) return;
    int command = 0;
    for (int id = 1; id < AiUnitEnd() && command == 0; ++id)
        if (gUnits[id].type > 0 && UnitNameContains(id, "Finnish High Command")) command = id;
    if (command == 0) return;
    const auto finnish = [](int id) { return IsLiveAiUnit(id) && gUnits[id].nat == kNationFinland; };
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (!finnish(id) || !IsUnitOnMap(id)) continue;
        const int s = SectorSuperior(id);
        if (u.hq == kHqCorps) {
            // Corps move to hq when they stand directly under the Finnish command or under a
            // foreign superior. Combat units move only from a foreign superior, so those under a
            // Finnish corps stay with it and follow it.
            if (s == command || (s > 0 && !finnish(s))) AttachUnitToHq(id, hq, false);
        } else if (u.hq < 1 && s > 0 && !finnish(s)) {
            AttachUnitToHq(id, hq, false);
        }
    }
}

// Picks a supplied, ready rifle corps near x, y, breaks it down, and answers a unit from its hex
// that is free to leave the line.
int PickSouthernRifleCorps(int x, int y) {
    int best = 0;
    int64_t nearest = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != kSideSoviet || u.hq > 0 || !IsUnitOnMap(id) || u.inSupply == 0)
            continue;
        if (u.frozen != 0 || u.routed != 0) continue;
        const int supply = SupplyGridAt(u.x, u.y);
        if (supply < 1 || supply > 49999) continue;
        const bool southEast = IsHexInSouthEastBox(u.x, u.y);
        if (!UnitNameContains(id, "Rifle Corps") || !IsUnitReady(id)) continue;
        // Outside the south-east box a corps tied to a main line point is passed over; inside the
        // box it may be taken all the same.
        if (AssignUnitToMainLinePoint(id) && !southEast) continue;
        int64_t d = HexDistance(u.x, u.y, x, y);
        // A corps outside the box at distance 4 counts as 40, so one inside at 39 is still
        // preferred.
        if (!southEast) d *= 10;
        if (best == 0 || d < nearest) {
            best = id;
            nearest = d;
        }
    }
    if (best == 0) return 0;
    BreakDownSovietRifleCorps(best);
    int picked = best;
    // If the chosen unit is itself tied to a line point, another combat unit in its hex that is
    // not tied takes its place. When there is none the answer is 0, though the breakdown has
    // already been done.
    if (AssignUnitToLinePoint(best)) {
        picked = 0;
        UnitList_s list;
        const int n = ListCombatUnitsInHex(gUnits[best].x, gUnits[best].y, kSideSoviet, &list);
        for (int i = 0; i < n && picked == 0; ++i)
            if (!AssignUnitToLinePoint(list.ids[i])) picked = list.ids[i];
        if (picked == 0) return 0;
    }
    // Both the allowance and the points left are set, along with the ready status, so the unit can
    // move at once.
    gUnits[picked].move = 16;
    gUnits[picked].cur = 16;
    gGameState.unitStatus[picked] = kUnitStatusReady;
    return picked;
}

int FindWeakestUnitInHex(int x, int y) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
    int best = 0, weakest = INT_MAX;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (IsFortUnit(id)) continue;
        // HQs count as 0 and so come ahead of any combat unit with a positive value. A hex holding
        // only forts gives 0.
        const int v = gUnits[id].hq > 0 ? 0 : GetUnitCombatValue(id, true, false, true);
        if (v < weakest) {
            best = id;
            weakest = v;
        }
    }
    return best;
}

void FormSovietCorpsInHex(int unit) {
    if (!IsLiveAiUnit(unit) || gUnits[unit].player != kSideSoviet) return;
    UnitList_s list;
    const int n = ListCombatUnitsInHex(gUnits[unit].x, gUnits[unit].y, kSideSoviet, &list);
    if (n < 2) return;
    // The list is taken once before any corps is built, so each id is tried for all three kinds
    // even after an earlier build has changed the stack.
    for (int i = 0; i < n; ++i) {
        BuildSovietRifleCorps(list.ids[i]);
        BuildSovietTankCorps(list.ids[i]);
        BuildSovietCavalryCorps(list.ids[i]);
    }
}

// An enemy-owned hex without enemy combat units is preferred; failing that, an own hex without
// combat units that borders the enemy. Within each pass the side's direction order decides, and
// river crossings of 3 or more bar the way.
uint64_t FindAdvanceHexFrom(int x, int y, int side) {
    if (side != kSideAxis && side != kSideSoviet) return 0;
    const int enemy = GetOtherSide(side);
    const auto open = [&](int d, int* nx, int* ny) {
        return GetHexNeighbour(x, y, d, nx, ny) && IsHexInPlayArea(*nx, *ny) &&
               GetRiverCrossing(d, x, y, *nx, *ny) < 3;
    };
    for (int d : kAdvanceOrder[side]) {
        int nx = 0, ny = 0;
        if (open(d, &nx, &ny) && HexControlAt(nx, ny).owner == enemy &&
            ListCombatUnitsInHex(nx, ny, enemy) == 0)
            return PackHex(nx, ny);
    }
    for (int d : kAdvanceOrder[side]) {
        int nx = 0, ny = 0;
        if (open(d, &nx, &ny) && HexControlAt(nx, ny).owner == side &&
            ListCombatUnitsInHex(nx, ny, side) == 0 && CountAdjacentEnemyHexes(nx, ny, side) > 0)
            return PackHex(nx, ny);
    }
    return 0;
}

// Searches growing rectangles up to 100 columns and 50 rows away. With hq below 1, any main point
// that has a front HQ will do.
int FindNearestSectorPoint(int x, int y, int hq) {
    for (int k = 1; k <= 50; ++k) {
        const int found = ScanSectorRectangle(x, y, k, [hq](int v) {
            const int owner = FrontPointAt(v).frontHq;
            return hq < 1 ? owner > 0 : owner == hq;
        });
        if (found >= 0) return found;
    }
    return -1;
}

int FindNearestSectorPointForUnit(int unit) {
    if (!IsLiveAiUnit(unit)) return -1;
    const Unit_s& u = gUnits[unit];
    // A unit without a front number, or whose slot has no HQ, may be given a point of any front;
    // the nation test still applies.
    const int slotHq = u.front >= 1 ? AiSlotHq(u.player, u.front) : 0;
    for (int k = 1; k <= 16; ++k) {
        const int found = ScanSectorRectangle(u.x, u.y, k, [&](int v) {
            const FrontPoint_s& p = FrontPointAt(v);
            if (slotHq > 0 && p.frontHq != slotHq) return false;
            if (!IsLiveAiUnit(p.lineHq) || gUnits[p.lineHq].nat != u.nat) return false;
            // Holds back the far corners of the rectangle: a point at distance 9 is accepted from
            // round 4 on, since 9 <= 4 + 5. The last round allows 21.
            return HexDistance(p.x, p.y, u.x, u.y) <= k + 5;
        });
        if (found >= 0) return found;
    }
    return -1;
}

// True if at least one neighbour lies in Bulgaria or Yugoslavia, inside the play area, and has no
// enemy next to it.
bool IsNextToNeutralTerritory(int x, int y, int side) {
    return AnyNeighbour(x, y, [side](int nx, int ny) {
        return IsHexInPlayArea(nx, ny) && !IsEnemyAdjacent(nx, ny, side) &&
               (IsHexInBulgaria(nx, ny) || IsHexInYugoslavia(nx, ny));
    });
}

// Higher is better. The score rewards closeness to the points and units of hq, and adds the
// distance to the nearest enemy so that hexes farther back gain. A hex on the main line itself
// scores 0.
int ScorePointForHq(int x, int y, int hq) {
    const int v = FrontLineIndexAt(x, y);
    if (IsMainLineIndex(v)) return 0;
    int score = 0;
    if (v > 0) {
        const FrontPoint_s& p = FrontPointAt(v);
        if (p.lineHq == hq) {
            score += 2;
            for (int i = 0; i < 2; ++i) {
                const int h = p.unitSlot[i];
                if (IsAttachedCombatUnit(h, hq) && AssignUnitToLinePoint(h) && !AssignUnitToMainLinePoint(h))
                    score += 2;
            }
        }
    }
    for (int d = 0; d < kHexDirections; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        const int nv = FrontLineIndexAt(nx, ny);
        if (nv <= 0) continue;
        const FrontPoint_s& p = FrontPointAt(nv);
        if (p.lineHq != hq) continue;
        ++score;
        for (int h : p.unitSlot)
            if (IsAttachedCombatUnit(h, hq))
                score += IsMainLineIndex(nv) ? 4 : nv >= gFrontPointCount ? 2 : 1;
    }
    const int side = IsLiveAiUnit(hq) ? gUnits[hq].player : AiMover();
    return score + NearestEnemyDistanceToHex(x, y, side);
}

// Looks for a hex of the side, away from enemy control and not on another HQ's points, in up to
// three rings of neighbours. With hq above 0 ScorePointForHq ranks the hexes; otherwise the one
// with the most own combat units wins.
uint64_t FindHexForSubHq(int x, int y, int side, int maxUnits, int hq) {
    const uint64_t fallback = IsWaterHex(x, y) ? 0 : PackHex(x, y);
    const auto onOwnPoints = [hq](int hx, int hy) {
        const int v = FrontLineIndexAt(hx, hy);
        return v < 1 || FrontPointAt(v).lineHq == hq;
    };
    const auto score = [&](int hx, int hy) {
        return hq > 0 ? ScorePointForHq(hx, hy, hq) : ListCombatUnitsInHex(hx, hy, side);
    };
    uint64_t best = 0;
    int bestScore = INT_MIN;
    // The given hex is entered first, and later hexes need a strictly higher score, so it wins
    // ties. With maxUnits 0 it cannot pass here and can only come back as the fallback.
    if (IsHexInPlayArea(x, y) && HexControlAt(x, y).owner == side && !IsEnemyControlAdjacent(x, y, side) &&
        onOwnPoints(x, y) && ListUnitsInHex(x, y, UnitListFilter::kAll) < maxUnits) {
        best = PackHex(x, y);
        bestScore = score(x, y);
    }
    int cx = x, cy = y, rearSteps = 0;
    const int rear = side == kSideAxis ? -4 : 4;
    for (int look = 0; look < 3; ++look) {
        int lastX = 0, lastY = 0;
        for (int d = 0; d < kHexDirections; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(cx, cy, d, &nx, &ny) || !IsHexInPlayArea(nx, ny) || !onOwnPoints(nx, ny))
                continue;
            if (HexControlAt(nx, ny).owner != side || IsEnemyControlAdjacent(nx, ny, side) ||
                IsWaterHex(nx, ny))
                continue;
            // Noted before the stacking test, so a full hex can still serve as the centre of the
            // next ring.
            lastX = nx;
            lastY = ny;
            const int units = ListUnitsInHex(nx, ny, UnitListFilter::kAll);
            // A maxUnits of 0 asks for a hex without combat units and with at most two units of
            // other kinds.
            const bool roomy =
                maxUnits == 0 ? units <= 2 && ListCombatUnitsInHexFiltered(nx, ny, UnitListFilter::kAll) == 0
                              : units < maxUnits;
            if (!roomy) continue;
            const int s = score(nx, ny);
            if (s > bestScore) {
                best = PackHex(nx, ny);
                bestScore = s;
            }
        }
        // A maxUnits above 998 limits the search to the first ring.
        if (maxUnits > 998) return best != 0 ? best : fallback;
        if (lastX > 0) {
            cx = lastX;
            cy = lastY;
        } else {
            // With no acceptable neighbour the centre jumps four columns to the side's rear,
            // toward lower x for the Axis and higher x for the Soviets.
            cx += rear;
            if (++rearSteps > 3) return fallback;
        }
    }
    return best != 0 ? best : fallback;
}

// Sums the attack values of arrived combat units. With withDefence, values 5 and 7 in a hex of
// defence value 2 give 24.
int RateHexStackValue(int x, int y, int side, bool withDefence) {
    UnitList_s list;
    const int n = ListSideUnitsInHex(x, y, side, &list);
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (IsCombatUnit(id) && SectorArrived(gUnits[id])) sum += gAiUnitValues[id].attack;
    }
    return withDefence ? sum * GetHexDefenseValue(x, y) : sum;
}
