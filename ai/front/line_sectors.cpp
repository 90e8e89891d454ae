/*
 * Divides the points of the front line among the side's slot HQs, and each HQ's stretch among its
 * subordinate HQs. AllocateLineSectors walks the line once to write frontHq, then has
 * AssignSectorUnits write lineHq and attach units for each stretch; the claiming, measuring and
 * balancing functions work on the same frontHq marks. The shared state is the front point table
 * and the slot tables of HQs and front positions. The slot HQs should be filled in before sectors
 * are allocated, since a point whose slot has no HQ ends up without one.
 */
#include "ai/front/line_sectors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ai/orders/command_chain.h"
#include "ai/front/sector_hqs.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/orders/area_searches.h"
#include "state/queries/calendar.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/command_areas.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace line_sectors {
namespace {

constexpr int kFirstSectorSlot = 3;
constexpr int kLastSlot = 29;

// Southern row limits of the slots: the Axis reads entry slot, the Soviets
// slot + 25; -1 no limit.
constexpr int kSlotRowLimit[50] = {0,  10, 18, 40, 44, 49, 53, 57, 61, 65, 70, -1, -1, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, 0,  12, 22, 31, 40, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

bool HeldBy(int location, int side) {
    return FixedLocationOwner(location) == side;
}

bool SlotNumberInUse(int side, int slot) {
    // Axis command numbers are looked up negated, Soviet ones as they are.
    return ExistsHqWithCommandNumber(side == kSideAxis ? -slot : slot);
}

} // namespace
} // namespace line_sectors

using namespace line_sectors;

// Judges the slot for the side on move, whatever side a caller has in mind. A slot without an HQ
// is not refused here; a frozen HQ, or one with RHG in its name, closes it.
bool IsSlotUsable(int slot) {
    const int side = gGameState.playerSide;
    const int hq = AiSlotHq(side, slot);
    if (IsUnitId(hq) && hq > 0 && (gUnits[hq].frozen != 0 || UnitNameContains(hq, "RHG"))) return false;
    if (side == kSideSoviet) {
        if (slot == 15 && HeldBy(124, kSideSoviet) && HeldBy(113, kSideSoviet)) return false;
        if (slot == 16 && HeldBy(144, kSideSoviet) && HeldBy(435, kSideSoviet)) return false;
        if (slot > 16) return false;
    } else if (side == kSideAxis) {
        if ((slot == 11 || slot == 13) && IsDateBefore(1942, 7, 1)) return false;
        if (slot == 22 && HeldBy(142, kSideAxis)) return false;
    }
    return true;
}

// Here n counts from 1: with slots 3, 5 and 6 usable, n = 2 gives 5 and n = 4 gives 0. Slots 1 and
// 2 are not handed out here, as they are chosen by position. The side should be the side on move,
// because IsSlotUsable reads that one.
int NthUsableSlot(int side, int n) {
    int count = 0;
    for (int slot = kFirstSectorSlot; slot <= kLastSlot; ++slot) {
        if (!IsSlotUsable(slot) || !SlotNumberInUse(side, slot)) continue;
        if (++count == n) return slot;
    }
    return 0;
}

int CountUsableSlots(int side) {
    int count = 0;
    for (int slot = kFirstSectorSlot; slot <= kLastSlot; ++slot)
        if (IsSlotUsable(slot) && SlotNumberInUse(side, slot)) ++count;
    return count;
}

bool IsRowBeyondSlot(int slot, int y) {
    const int side = gGameState.playerSide;
    // Without location 13 in Axis hands, slots 1 and 2 count as passed on every row.
    if (side == kSideAxis && (slot == 1 || slot == 2) && !HeldBy(13, kSideAxis)) return true;
    const int entry = side == kSideSoviet ? slot + 25 : slot;
    if (entry < 0 || entry >= 50) return false;
    const int limit = kSlotRowLimit[entry];
    // The limit row itself still belongs to the slot. Axis slot 3 has limit 40, so row 40 is
    // inside and row 41 beyond; Soviet slot 3 reads entry 28 with limit 31.
    return limit >= 0 && limit < y;
}

int SovietSlotByPosition(int x, int y) {
    // The order matters, since this rule takes the east before the row bands are asked: (90, 50)
    // gives 4, while (80, 50) falls through to 6.
    if (y > 30 && x > 85) return 4;
    if (x > 73 && y < 18) return 2;
    if (y < 40) return 4;
    if (y < 74) return 6;
    if (y < 95) return 11;
    return 14;
}

namespace line_sectors {
namespace {

constexpr int kMaxRetries = 64; // a point is retried at most once per slot emptied

const FrontPoint_s& Point(int j) {
    return FrontPointAt(j);
}

bool IsSidesLandPoint(int j, int side) {
    // The tests on x and on the rules map come first so that the hex control is not read for an
    // unset point.
    const FrontPoint_s& p = Point(j);
    return p.x > 0 && IsHexOnRulesMap(p.x, p.y) && HexControlAt(p.x, p.y).owner == side &&
           !IsWaterHex(p.x, p.y);
}

int LastMainPoint() {
    // The last index, not a count: points are numbered from 1, so a gFrontPointCount of 50 gives
    // 49. It is capped at the size of the table.
    return std::min<int>(gFrontPointCount, kMaxFrontPoints) - 1;
}

FrontPoint_s* MutablePoint(int j) {
    return j >= 1 && j < kMaxFrontPoints ? &gFrontPoints[j] : nullptr;
}

int32_t* SlotEntry(int32_t (&table)[4][30], int side, int slot) {
    return side >= 1 && side <= 2 && slot >= 1 && slot <= kLastSlot ? &table[side][slot] : nullptr;
}

// The HQ must itself carry the slot in its front field, so an entry left behind by an HQ that has
// moved to another slot is noticed.
bool IsSlotHqOf(int hq, int slot) {
    if (!IsLiveAiUnit(hq)) return false;
    const Unit_s& u = gUnits[hq];
    return u.front == slot && (u.hq == kHqArmy || u.hq == kHqArmyGroup);
}

} // namespace
} // namespace line_sectors

int CountOwnLinePoints() {
    const int side = AiMover();
    int n = 0;
    for (int j = 1; j <= LastMainPoint(); ++j) {
        const FrontPoint_s& p = Point(j);
        // The northern rows and the two Balkan countries are left out of the quota per slot,
        // though AllocateLineSectors still assigns HQs to points there.
        if (IsSidesLandPoint(j, side) && p.y > 14 && !IsHexInYugoslavia(p.x, p.y) &&
            !IsHexInBulgaria(p.x, p.y))
            ++n;
    }
    return n;
}

int AllocateLineSectors(int side) {
    const int k = CountUsableSlots(side);
    if (k < 1) return 0;
    // With 120 points and 10 slots each sector gets 12. Fewer points than slots gives 0, and the
    // function returns before it writes anything.
    int per = CountOwnLinePoints() / k;
    if (per < 1) return 0;
    // Here prev is the last slot above 2 along unbroken line, nth the position in the list of
    // usable slots, and given the number of points the current slot has received.
    int prev = 0, nth = 1, given = 0, lastHq = 0;
    const bool early = side == kSideSoviet && IsDateBefore(1941, 8, 1);
    for (int j = 1; j <= LastMainPoint(); ++j) {
        if (!IsSidesLandPoint(j, side)) continue;
        FrontPoint_s& p = *MutablePoint(j);
        int slot = 0;
        for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
            slot = early ? SovietSlotByPosition(p.x, p.y) : NthUsableSlot(side, nth);
            // Once the usable slots run out, or when the early Soviet slot comes from the position
            // alone, moving nth on does not help; the bound of 30 is what ends the loop then.
            while (nth < 30 && IsRowBeyondSlot(slot, p.y)) {
                ++nth;
                given = 0;
                slot = early ? SovietSlotByPosition(p.x, p.y) : NthUsableSlot(side, nth);
            }
            bool fixedHq = false;
            if (side == kSideAxis) {
                if (p.y < 6 || (p.x > 83 && p.y < 12))
                    slot = 1;
                else if (p.y < 15)
                    slot = 2;
            } else {
                if (p.y < 17 && p.x > 84)
                    slot = 1;
                else if (p.y < 17)
                    slot = 2;
            }
            // Covers 1 April 1943 to 31 March 1944. The army found is written into slot 22
            // directly, so fixedHq spares it the check that would otherwise clear the entry.
            const bool seventeenth = side == kSideAxis && !IsDateBefore(1943, 4, 1) &&
                                     IsDateBefore(1944, 4, 1) && p.y > 111 && p.x >= 90 && p.x <= 119;
            const int army = seventeenth ? FindNationUnitByName(kNationGermany, "17th Army", false) : 0;
            if (IsLiveAiUnit(army)) {
                gUnits[army].front = 22;
                gGameState.aiHqSlots[kSideAxis][22] = army;
                slot = 22;
                fixedHq = true;
            } else if (p.y > 19 && slot < 3 && prev > 0) {
                // This also catches slot 0 after the usable slots have run out: south of row 19
                // the point stays with the preceding sector.
                slot = prev;
            }
            if (j > 1 && slot > 2) {
                const FrontPoint_s& before = Point(j - 1);
                if (AreHexesAdjacent(p.x, p.y, before.x, before.y)) prev = slot;
            }
            if (slot <= 0) break;
            // A slot number past the table reads as no HQ and is never written.
            int32_t* entry = SlotEntry(gGameState.aiHqSlots, side, slot);
            const int hq = entry ? *entry : 0;
            // The HQ is checked when it changes, not for each point of a run. An entry that fails
            // is emptied and the point tried again with the next slot; if the position leads back
            // to the empty slot, lastHq soon is 0 too and the point is left without an HQ.
            if (hq != lastHq) {
                lastHq = hq;
                if (!fixedHq && !IsSlotHqOf(hq, slot)) {
                    if (entry) *entry = 0;
                    ++prev;
                    ++nth;
                    continue;
                }
            }
            p.frontHq = lastHq;
            ++given;
            break;
        }
        // Slots 1 and 2 do not use up the quota. For the Soviets it grows with each full sector,
        // for example 12, 13, 14, so later sectors are longer.
        if (given >= per && slot > 2) {
            ++nth;
            given = 0;
            if (side == kSideSoviet) ++per;
        }
    }
    // Needs a second pass, because AssignSectorUnits reads the HQ marks of the whole stretch.
    for (int j = 1; j <= LastMainPoint(); ++j) {
        const int hq = Point(j).frontHq;
        if (IsSidesLandPoint(j, side) && hq > 0 && hq != Point(j - 1).frontHq) AssignSectorUnits(hq);
    }
    return k;
}

int AssignSectorUnits(int hq) {
    std::memset(gUnitAiFlags, 0, sizeof gUnitAiFlags);
    if (!IsLiveAiUnit(hq)) return 0;
    const int side = AiMover();
    const int level = side == kSideAxis ? kHqCorps : kHqArmy;
    const int m = CountSectorSubHqs(side, level);
    if (m == 0) return 0;
    // Divides the whole line by the side's subordinate HQs, with at least 3 points each: 120
    // points and 50 HQs give 2, raised to 3.
    const int per = std::max(3, gFrontPointCount / m);
    int first = 0, last = 0;
    for (int j = 1; j <= LastMainPoint(); ++j) {
        if (!IsSidesLandPoint(j, side)) continue;
        const int owner = Point(j).frontHq;
        if (owner == hq) {
            if (first == 0) first = j;
            last = j;
        } else if (first > 0 && owner > 0) {
            break;
        }
    }
    if (first == 0) return m;
    const int slot = gUnits[hq].front;
    if (slot > 2) {
        // With first 10 and last 19 this is point 15. Its hex becomes the slot's front position,
        // which MoveSectorBoundary will not give away.
        const FrontPoint_s& mid = Point(first + (last + 1 - first) / 2);
        if (int32_t* fx = SlotEntry(gGameState.aiSlotFrontX, side, slot)) {
            *fx = mid.x;
            *SlotEntry(gGameState.aiSlotFrontY, side, slot) = mid.y;
        }
    }
    const FrontPoint_s& start = Point(first + 1);
    int sub = FindNearestSubHqForPoint(side, level, start.x, start.y, start.frontHq);
    int counted = 0;
    for (int j = first; j <= last; ++j) {
        if (!IsSidesLandPoint(j, side)) continue;
        FrontPoint_s& p = *MutablePoint(j);
        p.lineHq = sub;
        TryAttachUnitToHq(sub, hq);
        UnitList_s list;
        const int n = ListCombatUnitsInHex(p.x, p.y, side, &list);
        for (int i = 0; i < n; ++i)
            TryAttachUnitToHq(list.ids[i], sub);
        // Changes HQ only if at least two points remain. With 3 per HQ and a stretch from 10 to
        // 13, the first HQ keeps point 13 as well; a stretch to 14 gives 13 and 14 to the next.
        if (++counted >= per && j + 2 <= last) {
            const FrontPoint_s& next = Point(j + 1);
            sub = FindNearestSubHqForPoint(side, level, next.x, next.y, hq);
            TryAttachUnitToHq(sub, hq);
            counted = 0;
        }
    }
    return m;
}

void SetAiSlotsFromCommandNumbers() {
    const int side = AiMover();
    const int level = side == kSideAxis ? kHqArmy : kHqArmyGroup;
    const int end = std::min<int>(gUnitCount, kMaxUnits);
    for (int slot = 1; slot <= kLastSlot; ++slot)
        for (int id = 1; id < end; ++id) {
            // The lowest unit number that fits takes the slot. A slot for which no unit fits keeps
            // its old entry.
            const Unit_s& u = gUnits[id];
            if (u.type < 1 || u.player != side || u.front != slot || u.hq != level || !IsUnitOnMap(id) ||
                IsAirHq(id))
                continue;
            *SlotEntry(gGameState.aiHqSlots, side, slot) = id;
            break;
        }
}

// Handles the two ends of the line, where the place decides the slot. The Soviet slot 16 area lies
// inside that of 15 and so is tested first: (121, 124) gives 16, (95, 115) gives 15. In between
// the result is 0 and the point keeps its HQ.
int ZoneSlotOfPoint(int point) {
    FrontPoint_s* p = MutablePoint(point);
    if (!p || p->x <= 0 || IsWaterHex(p->x, p->y)) return 0;
    const int side = AiMover();
    const int x = p->x, y = p->y;
    int slot = 0;
    if ((x > 85 && y < 13) || y < 5)
        slot = 1;
    else if (y <= 15)
        slot = 2;
    else if (side == kSideSoviet)
        slot = y > 123 && x > 120 ? 16 : y > 111 && x > 89 ? 15 : y > 103 && x < 111 ? 14 : 0;
    else if (side == kSideAxis && y >= 112 && x >= 90)
        slot = 22;
    if (slot > 0) p->frontHq = AiSlotHq(side, slot);
    return slot;
}

int ClaimSectorFromPoint(int hq, int point) {
    // A refused claim returns the point unchanged, so the caller can go on from the same place.
    if (!IsLiveAiUnit(hq) || !MutablePoint(point)) return point;
    const int side = AiMover();
    const int a = gUnits[hq].front;
    if (a < 3 || a > kLastSlot || (side == kSideSoviet && a > 14)) return point;
    const FrontPoint_s& here = Point(point);
    *SlotEntry(gGameState.aiSlotFrontX, side, a) = here.x;
    *SlotEntry(gGameState.aiSlotFrontY, side, a) = here.y;
    int c = 0;
    for (int j = point + 1; j <= LastMainPoint(); ++j) {
        FrontPoint_s& p = *MutablePoint(j);
        if (p.frontHq == hq) p.frontHq = 0;
        if (p.frontHq == 0) ++c;
    }
    // Takes half of the free points ahead: from point 20 with 30 free ones it starts at 35, works
    // back until it meets another HQ, and returns 36 as the next start. The returned number can
    // lie one past the last point.
    const int from = std::min(point + c / 2, LastMainPoint());
    for (int j = from; j >= 1; --j) {
        FrontPoint_s& p = *MutablePoint(j);
        if (p.frontHq != 0 && p.frontHq != hq) break;
        if (p.frontHq == 0 && p.x > 0 && !IsWaterHex(p.x, p.y)) p.frontHq = hq;
    }
    return point + c / 2 + 1;
}

int SectorFrontage(int hq) {
    int f = 0;
    for (int j = 1; j <= LastMainPoint(); ++j) {
        const FrontPoint_s& p = Point(j);
        if (p.frontHq != hq || p.x <= 0 || IsWaterHex(p.x, p.y) || !IsHexInPlayArea(p.x, p.y)) continue;
        // A point on the same row as its predecessor counts 1, a change of row 3, whoever holds
        // the predecessor. Five points with two changes of row make 3 + 6 = 9.
        f += p.y == Point(j - 1).y ? 1 : 3;
    }
    return f;
}

// Moves a single point per call, at the first border found between the two sectors. It looks for
// the border in both directions, so the sectors may follow each other in either order; if they do
// not touch, nothing changes.
void MoveSectorBoundary(int toHq, int fromHq) {
    const int side = AiMover();
    const int slot = IsLiveAiUnit(fromHq) ? gUnits[fromHq].front : 0;
    const int32_t* fx = SlotEntry(gGameState.aiSlotFrontX, side, slot);
    const int32_t* fy = SlotEntry(gGameState.aiSlotFrontY, side, slot);
    const auto isFrontPosition = [&](int j) { return fx && Point(j).x == *fx && Point(j).y == *fy; };
    for (int i = 1; i <= LastMainPoint(); ++i) {
        if (i > 1 && Point(i).frontHq == fromHq && Point(i - 1).frontHq == toHq && !isFrontPosition(i)) {
            MutablePoint(i)->frontHq = toHq;
            return;
        }
        // The mirror: the last point of a sector that lies before to's.
        if (i < LastMainPoint() && Point(i).frontHq == fromHq && Point(i + 1).frontHq == toHq &&
            !isFrontPosition(i)) {
            MutablePoint(i)->frontHq = toHq;
            return;
        }
    }
}

void BalanceSectors(int count, const int* hqList) {
    if (!hqList) return;
    const int side = AiMover();
    const auto german = [](int hq) { return IsLiveAiUnit(hq) && gUnits[hq].nat == kNationGermany; };
    for (int i = 1; i <= count - 2; ++i) {
        const int c = SectorFrontage(hqList[i - 1]);
        const int d = SectorFrontage(hqList[i]);
        const int A = AiSlotHq(side, i - 1), B = AiSlotHq(side, i);
        // Frontages of 20 and 8 differ by 12, which gives 3 and, with the extra one, 4 points to
        // move. Differences below 4 are left alone. Both frontages are measured anew for each
        // pair, so earlier moves count.
        int j = std::abs(c - d) / 4;
        if (j == 0) continue;
        j += 1;
        if (d < c) {
            if (side == kSideAxis && !german(B)) {
                // Returning here ends the balancing of the remaining pairs as well, not just of
                // this one.
                if (d > 3) return;
                j /= 2;
            }
            for (int k = 0; k < j; ++k)
                MoveSectorBoundary(hqList[i], hqList[i - 1]);
        } else {
            if (side == kSideAxis && !german(A) && c > 3) return;
            for (int k = 0; k < j; ++k)
                MoveSectorBoundary(hqList[i - 1], hqList[i]);
        }
    }
}
