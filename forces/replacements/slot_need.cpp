/*
 * Compares what a slot holds, ready plus damaged, with the unit's table of organisation and turns
 * the gap into a signed count. A slot matching its table entry is filled up or loses part of its
 * surplus; one whose entry names an unrelated type gives everything back; one without an entry is
 * judged by the unit's totals for the same code or family. Distance and hex logistics then scale
 * down wants, while returns are either kept whole or dropped.
 */
#include "forces/replacements/slot_need.h"

#include <algorithm>

#include "forces/units/element_types.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/supply_status.h"

namespace {

constexpr int kNeedSlots = 32;
constexpr int kNeedLocationRefBase = 8192;

int CodeOf(int elemType) {
    return elemType > 0 && IsGroundElemId(elemType) ? int(gGroundElems[elemType].type) : 0;
}

// A unit off the map stands with its HQ, whose withdrawal state it shares.
const Unit_s& StatusUnit(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.x <= 0 && u.hhq >= 1 && u.hhq < kNeedLocationRefBase && IsUnitId(u.hhq)) return gUnits[u.hhq];
    return u;
}

} // namespace

SlotNeed_s GetSlotReplacementNeed(int unit, bool, int distance, int slot) {
    SlotNeed_s need;
    if (!IsUnitId(unit) || slot < 0 || slot >= kNeedSlots) return need;
    const Unit_s& u = gUnits[unit];
    const Squad_s& s = u.sqd[slot];
    const int b = s.u;
    const int c = CodeOf(b);
    if (b <= 0 || c <= 0 || (c >= 96 && c != kElemCodeSupport)) return need;
    const int G = std::max(0, int(s.num)) + std::max(0, int(s.dam));
    const Unit_s& status = StatusUnit(unit);
    const ObType_s& ob = ObTypeAt(u.type);
    const int storedType = ob.sqd[slot], storedCount = ob.sqdNum[slot];
    int toeType = storedType, toeCount = storedCount;
    // An unrelated type is handled below as if the table had no entry; storedType and storedCount
    // still tell a wrong type from an empty entry.
    const bool matches = toeType > 0 && toeCount > 0 && GetElementTypeRelation(b, toeType) <= 5;
    if (!matches) toeType = toeCount = 0;

    const int family = GetElementFamily(c);
    int tCode = 0, tFam = 0, uCode = 0, uFam = 0;
    for (int i = 0; i < kNeedSlots; ++i) {
        const int tc = CodeOf(ob.sqd[i]);
        if (tc == c) tCode += ob.sqdNum[i];
        if (family > 0 && tc > 0 && GetElementFamily(tc) == family) tFam += ob.sqdNum[i];
        const Squad_s& q = u.sqd[i];
        const int uc = CodeOf(q.u);
        const int held = std::max(0, int(q.num)) + std::max(0, int(q.dam));
        if (uc == c) uCode += held;
        if (family > 0 && uc > 0 && GetElementFamily(uc) == family) uFam += held;
    }

    // A broken-down formation: the part that keeps the parent's id holds
    // what the other two thirds leave.
    if (u.subTo > 0) {
        // The three parts must add up to the table: of 10, the part with the parent's id gets 4
        // and the others 3 each.
        auto share = [&](int v) { return u.subTo == unit ? v - 2 * (v / 3) : v / 3; };
        toeCount = share(toeCount);
        tCode = share(tCode);
        tFam = share(tFam);
    }

    int D = std::clamp<int>(u.maxTOE, 50, 100);
    if (status.withdraw != 0 && status.frozen != 0) D = 80;
    tCode = CeilDiv(tCode * D, 100);
    tFam = CeilDiv(tFam * D, 100);

    if (toeType > 0 && toeCount > 0) {
        const int want = CeilDiv(toeCount * D, 100);
        if (G < want) {
            need = {b, want - G};
        } else {
            // The surplus limit uses at least 80 % fill, so a low maxTOE does not drive elements
            // out. With a table of 10 at 100 %, the limit is 13, and a slot holding 20 returns 3.
            const int I = CeilDiv(toeCount * std::max(80, D), 100);
            const int J = CeilDiv(I * 125, 100);
            if (G > J) need = {b, -((G - J) / 2)};
        }
    } else if (G > 0) {
        if (storedType > 0 && storedCount > 0) {
            need = {b, -G};
        } else if (IsFreeSwapClass(b)) {
            need = {b, -G};
        } else {
            int wanted = 0, have = 0;
            // The same code is preferred over the family. Only the unit's excess leaves, at most
            // what this slot holds: 10 wanted, 14 held and 3 in the slot gives -3.
            if (tCode > 0)
                wanted = tCode, have = uCode;
            else if (tFam > 0)
                wanted = tFam, have = uFam;
            else
                wanted = -1;
            if (wanted < 0)
                need = {b, -G};
            else if (wanted < have)
                need = {b, std::max(wanted - have, -G)};
        }
    }
    if (need.count < 0 && distance > 100) return SlotNeed_s{};
    // At distance 60 a want of 10 becomes 4; the floor of 1 % with rounding up keeps a distant
    // want at one or more.
    if (need.count > 0 && distance > 0)
        need.count = CeilDiv(need.count * std::clamp(100 - distance, 1, 100), 100);
    if (need.count > 0 && u.player == kSideAxis)
        need.count = CeilDiv(need.count * GetHexLogisticsEfficiency(u.x, u.y), 100);
    // A surplus of one over the limit halves to 0 with the type already set, so the type is
    // cleared here.
    if (need.count == 0) need.type = 0;
    return need;
}
