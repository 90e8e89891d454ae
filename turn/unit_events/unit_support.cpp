/*
 * Settles support, supply use, morale and repair for one side's units. ApplyUnitSupport first has
 * the lack of support summed up the HQ chain, then has points handed down it, and then runs
 * SupportUnit on each unit that qualifies. That order matters: the hand-down measures an HQ's
 * share against the sums, and SupportUnit reads the support it left. SupportUnit turns supplies
 * and support into percentages that weigh on the morale and repair rolls, and takes the consumed
 * supplies off the stock near its end.
 */
#include "turn/unit_events/unit_support.h"

#include <algorithm>

#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/start_services.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_checks.h"
#include "ground/battle/battle_books.h"
#include "ground/move/path_search.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/base_morale.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/scratch_unit.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/unit_needs.h"
#include "turn/unit_events/unit_fatigue.h"

namespace {

constexpr int kPathMaxMp = 150;
constexpr int kPathMaxLen = 300;

// Units the rules go through: the records below the scratch ids.
int SupportLastUnit() {
    return kMaxUnits - 1;
}

bool IsSupplied(int inSupply) {
    return inSupply >= 1 && inSupply <= kInSupplyLast;
}

// A path for the scratch HQ between the two hexes within 150 MP and under
// 300 steps.
bool HasSupportPath(int side, int fromX, int fromY, int toX, int toY) {
    // The search runs for the scratch unit with a fixed profile, so the answer depends on the side
    // and the hexes and not on the unit asking.
    ScratchProfile_s p;
    p.side = side;
    p.hq = kHqCorps;
    p.morale = 99;
    p.motorized = 1;
    SetScratchUnitProfile(p);
    HexXY_s path[kPathMaxLen];
    return FindUnitPath(kScratchUnit, kPathMaxMp, fromX, fromY, toX, toY, path, kPathMaxLen) != -1;
}

// Whether support may flow between j and its HQ h: within range (strictly
// inside it when strict), and along a path when either hex lies off the
// supply net.
bool CanReachHq(int j, int h, bool strict) {
    const int range = GetHqCommandRange(h);
    const int d = UnitDistance(j, h);
    if (strict ? d >= range : d > range) return false;
    const int jx = GetUnitHexX(j), jy = GetUnitHexY(j), hx = GetUnitHexX(h), hy = GetUnitHexY(h);
    if (SupplyGridAt(jx, jy) > 0 && SupplyGridAt(hx, hy) > 0) return true;
    return HasSupportPath(gUnits[j].player, jx, jy, hx, hy);
}

// Scaled down by the HQ's share of what its units want.
int64_t ScaleByHqShare(int64_t want, const Unit_s& h) {
    // A lack of 40 from an HQ with 30 support against 120 wanted becomes 40 * 25 / 100 = 10. An HQ
    // that holds enough leaves the figure as it is.
    if (h.hqSupport > h.support && h.hqSupport > 0)
        want = want * (int64_t(h.support) * 100 / h.hqSupport) / 100;
    return want;
}

// What an air base lacks beyond the need of its based aircraft, or any
// other unit lacks of its need.
int64_t SupportLack(int j) {
    const Unit_s& u = gUnits[j];
    if (u.hq == kHqAirBase) {
        // For an air base the support it already holds is not counted: a need of 100 with 60 for
        // aircraft lacks 40. When the aircraft need is as large as the whole, the plain difference
        // below applies.
        const int air = GetAirBaseSupportNeed(j);
        if (u.sptNeed > air) return int64_t(u.sptNeed) - air;
    }
    return int64_t(u.sptNeed) - u.support;
}

void SupportMoraleDropMessage(int id, const char16_t* format) {
    const Unit_s& u = gUnits[id];
    AddEventMessage(kEventCatDebugLog, format, EngWiden(FieldText(u.name)),
                    EngWiden(FieldText(ObTypeAt(u.type).suffix)));
}

struct SupportTotals_s {
    int64_t required = 0;
    int64_t consumed = 0;
};

// The two recovery rolls of a unit far from the enemy with low morale.
void RecoverLowMorale(int id, int side, int bm, int d, int pct, int supPct) {
    Unit_s& u = gUnits[id];
    if (!(u.morale < 50 && u.morale < bm) || u.routed) return;
    if (IsEnemyControlAdjacent(GetUnitHexX(id), GetUnitHexY(id), side)) return;
    if (NearestEnemyCombatUnitDistance(id) <= 9) return;
    // Past the tests above this point is certain. The second one repeats the limits because the
    // first may have reached them: 49 becomes 50 and rises no further.
    u.morale = ClampI16(u.morale + 1);
    if (GetUnitRandomGap(id, u.fat, 200) < 0 && u.morale < 50 && u.morale < bm &&
        GetUnitRandom(id, d + 50) < pct && GetUnitRandom(id, d + 50) < supPct && IsSupplied(u.inSupply))
        u.morale = ClampI16(u.morale + 1);
}

// The chance in percent that a damaged element is mended this turn.
int RepairChance(int id, int pct, int supPct) {
    const Unit_s& u = gUnits[id];
    // Full supplies and support give 50. The leader, morale and construction bonuses add to that
    // before the limit of 99.
    int r = (supPct + pct) / 4;
    if (RollLeaderMoraleCheck(id) && u.inSupply > 0 && GetUnitRandomGap(id, r, 20) < 0) r += 20;
    if (GetUnitRandom(id, 100) < u.morale && u.inSupply > 0 && GetUnitRandomGap(id, r, 20) < 0) r += 20;
    const int hhq = SuperiorHqUnit(id);
    if (hhq > 0 && gUnits[hhq].hq == kHqConstruction) r += 40;
    return std::min(r, 99);
}

void RepairSlots(int id, int side, int r, int d, int supPct, int pct2) {
    Unit_s& u = gUnits[id];
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& s = u.sqd[i];
        const int code = GroundElemAt(s.u).type;
        if (code == kElemCodeSupplyDump || code == kElemCodeFuelDump) {
            // Dumps need no rolls: half the damage returns as ready and the rest is dropped, so 9
            // damaged add 4.
            s.num = ClampI16(s.num + s.dam / 2);
            s.dam = 0;
            s.fat = 0;
            continue;
        }
        if (s.num + s.dam <= 0) continue;
        // The result of RepairChance acts here, on fatigue: r = 35 takes 60 down to 60 * 65 / 100
        // = 39. The mending rolls below do not read r.
        s.fat = uint8_t(s.fat * (100 - r) / 100);
        const int attempts = s.dam;
        for (int k = 0; k < attempts; ++k) {
            if (GetUnitRandom(id, 120) > s.fat && GetUnitRandomGap(id, d, 10) < 0 &&
                GetUnitRandom(id, d + 100) < supPct && GetUnitRandom(id, d + 100) < pct2 &&
                GetUnitRandom(id, d + 100) < s.exp && RollLeaderAdminCheck(id) && s.dam > 0) {
                s.num = ClampI16(s.num + 1);
                s.dam = ClampI16(s.dam - 1);
                UncountDamagedElement(s.u, side);
                if (s.dam == 0) break;
                // A success costs a second attempt while the damaged are few beside the ready and
                // d: 6 damaged with 20 ready mend 3 at most.
                if (s.dam < s.num + d) ++k;
            }
        }
    }
}

void SupportUnit(int id, int side, SupportTotals_s& totals) {
    Unit_s& u = gUnits[id];
    const int hx = GetUnitHexX(id), hy = GetUnitHexY(id);
    const int32_t grid = SupplyGridAt(hx, hy);
    // A larger d makes the rolls below harder. Off the supply net it starts at 200; a grid value
    // of 4500 gives 4.
    int d = grid <= 0 ? 200 : grid / 1000;
    if (u.inSupply == 0 && u.x > 0 && !IsPartisanUnit(id) && d > 100)
        AddEventMessage(kEventCatIsolatedUnits, u"%s %s is isolated at %d,%d", EngWiden(FieldText(u.name)),
                        EngWiden(FieldText(ObTypeAt(u.type).suffix)), int(u.x), int(u.y));
    if (LogisticsLevel(side) != 100) d = d * 100 / LogisticsLevelDivisor(side);

    const int64_t S = ComputeUnitNeeds(id, -1).supplies;
    int pct = ClampedPercent(u.sup, S, 100, 0);
    // Stored, and C worked out, before pct can be quartered below, so that cut weighs on the rolls
    // and not on what the unit consumes.
    gUnitAux[id].consumedPct = uint8_t(pct);
    const int64_t C = S * pct / 100;
    totals.required += S;
    totals.consumed += C;

    int supPct = u.sptNeed < 1 ? 100 : std::min(std::min<int>(u.support, u.sptNeed) * 100 / u.sptNeed, 100);
    if (u.player == kSideSoviet && u.hq < 1 && gGameState.year < 1942 && u.motorized > 0 &&
        UnitNameContains(id, "Division")) {
        pct /= 4;
        supPct /= 4;
    }

    int bm = GetUnitBaseMorale(u.nat, id, false);
    const int hhq = SuperiorHqUnit(id);
    if (u.x < 1 && hhq > 0 && u.morale < 40 && gUnits[hhq].inSupply > 0) u.morale = ClampI16(u.morale + 1);
    RecoverLowMorale(id, side, bm, d, pct, supPct);
    // A refitting unit gets a second go, with its limits tested afresh, so up to four points in
    // all.
    if (gGameState.unitStatus[id] == kUnitStatusRefit) RecoverLowMorale(id, side, bm, d, pct, supPct);

    // Replaces a high base with 90: a base of 80 with a draw of 3 makes 91 and becomes 90, with a
    // draw of 0 it makes 88 and stays 80.
    if (bm + bm / 10 + GetUnitRandom(id, bm / 10) > 90) bm = 90;
    if (!u.routed) {
        if (u.fat < 25 && GetUnitRandom(id, bm) > u.morale && u.morale < bm &&
            GetUnitRandom(id, d + 50) < pct && GetUnitRandom(id, d + 50) < supPct)
            u.morale = ClampI16(u.morale + 1);
        if (EngRandom(100) < 10 && IsSupplied(u.inSupply)) RecoverUnitMorale(id);
    }
    if (u.morale > 99) u.morale = 99;

    // Asked again because bm may now be 90, and the excess is measured from the plain base: with
    // 50, morale counts as too high from 81.
    const int bm2 = GetUnitBaseMorale(u.nat, id, false);
    const int pct2 = ClampedPercent(u.sup, u.sNeed, 999, 0);
    if (u.morale > bm2 + 30 && GetUnitRandom(id, 100) > 25) {
        u.morale = ClampI16(u.morale - 1);
        if (!RollLeaderMoraleCheck(id)) u.morale = ClampI16(u.morale - 1);
        SupportMoraleDropMessage(id, u"%s %s unit morale drop. Too high morale roll");
    }
    // Here pct2 sets the stock against sNeed, not against S. The lower it is, the likelier each
    // point is lost, and the narrower second roll can take effect only at very low stocks.
    if (!IsPartisanUnit(id) && pct2 < 20 && u.morale > 50 && GetUnitRandom(id, 20) > pct2) {
        const int before = u.morale;
        u.morale = ClampI16(u.morale - 1);
        if (GetUnitRandom(id, 10) > pct2) u.morale = ClampI16(u.morale - 1);
        AddEventMessage(kEventCatDebugLog, u"%s %s unit morale drop by %d. Morale/supplies roll",
                        EngWiden(FieldText(u.name)), EngWiden(FieldText(ObTypeAt(u.type).suffix)),
                        before - int(u.morale));
    }

    const int r = RepairChance(id, pct, supPct);
    RepairSlots(id, side, r, d, supPct, pct2);

    LogLogistics(
        u"[%d] %s %s requires %d lbs of supplies, will consume %d lbs of supplies (%d%%), current supply "
        u"status %d/%d",
        id, EngWiden(FieldText(u.name)), EngWiden(FieldText(ObTypeAt(u.type).suffix)), ClampI32(S),
        ClampI32(C), int(gUnitAux[id].consumedPct), int(u.sup), int(u.sNeed));
    // Deducted after the rolls and the log, which work with the stock as it was before this turn's
    // consumption.
    u.sup = ClampI32(int64_t(u.sup) - C);
    u.sNeed = ClampI32(std::max<int64_t>(0, int64_t(u.sNeed) - C));
    gUnitAux[id].consumed = ClampI32(C);
    UpdateUnitFatigue(id);
}

} // namespace

void RecoverUnitMorale(int id) {
    if (!IsUnitId(id)) return;
    Unit_s& u = gUnits[id];
    const int base = GetUnitBaseMorale(u.nat, id, false);
    if (u.morale >= base) return;
    // Keeps the gain from passing the base. With base 60, morale 57 draws within the missing 3,
    // while 40 draws within a tenth of the base, 6.
    if (u.morale + base / 10 > base)
        u.morale = ClampI16(u.morale + EngRandom1(base - u.morale));
    else
        u.morale = ClampI16(u.morale + EngRandom1(base / 10));
    if (u.morale > 99) u.morale = 99;
}

void ComputeHqSupportNeeds(int side) {
    // Corps come first so that their sums are ready when the HQs above them add them in.
    for (int level = kHqCorps; level >= kHqHighCommand; --level) {
        for (int h = 1; h <= SupportLastUnit(); ++h) {
            Unit_s& hq = gUnits[h];
            if (hq.player != side || hq.hq != level || hq.delay >= 1 || hq.x <= 0) continue;
            int64_t sum = 0;
            for (int j = 1; j <= SupportLastUnit(); ++j) {
                const Unit_s& u = gUnits[j];
                if (j != h && u.hhq != h) continue;
                if (u.delay >= 1 || u.sptNeed <= u.support || IsPartisanUnit(j)) continue;
                if (IsUnitOnMap(j) && UnitDistance(j, h) > GetHqCommandRange(h)) continue;
                sum += SupportLack(j);
                if (u.hq >= 1 && u.hq != kHqAirBase) sum += u.hqSupport;
            }
            hq.hqSupport = ClampI32(sum);
        }
    }
}

void DistributeHqSupport(int side) {
    // From the top down, so an HQ has received its points before the levels under it draw on them.
    for (int level = kHqArmyGroup; level <= kHqCorps; ++level) {
        for (int j = 1; j <= SupportLastUnit(); ++j) {
            Unit_s& u = gUnits[j];
            if (u.player != side || u.hq != level || u.delay >= 1 || !IsUnitOnMap(j)) continue;
            const int h = SuperiorHqUnit(j);
            if (h == 0 || int64_t(u.support) >= int64_t(u.sptNeed) + u.hqSupport) continue;
            if (!CanReachHq(j, h, false)) continue;
            Unit_s& hq = gUnits[h];
            if (hq.support < 0) hq.support = 0;
            const int64_t want = ScaleByHqShare(int64_t(u.sptNeed) - u.support + u.hqSupport, hq);
            // With 10 held, 30 needed and 100 gathered the want is 120; an HQ with 60 of 240
            // wanted grants a quarter, 30, and the unit ends at 40.
            u.support = ClampI16(u.support + std::min({want, int64_t(hq.support), int64_t(hq.hqSupport)}));
        }
    }
    for (int j = 1; j <= SupportLastUnit(); ++j) {
        Unit_s& u = gUnits[j];
        if (u.player != side || !(u.hq < 1 || u.hq == kHqAirBase) || u.delay >= 1 || !IsUnitOnMap(j))
            continue;
        if (u.support >= u.sptNeed) continue;
        // Cleared before the reach tests, so a unit that lacks support and gets none shows 0 and
        // not an earlier amount.
        u.hqSupply = 0;
        const int h = SuperiorHqUnit(j);
        // Strict here but not for the HQs above: at distance 5 with range 5 an HQ is served and a
        // unit is not.
        if (h == 0 || !CanReachHq(j, h, true)) continue;
        const int64_t lack = SupportLack(j);
        if (lack <= 0) continue;
        const int64_t want = ScaleByHqShare(lack, gUnits[h]);
        u.support = ClampI16(u.support + want);
        u.hqSupply = ClampI32(want);
    }
}

void ApplyUnitSupport(int side) {
    // The side's units are mended and rallied; the other side's stand still.
    const EnemyDistanceScope_s distances(side);
    ComputeHqSupportNeeds(side);
    DistributeHqSupport(side);
    SupportTotals_s totals;
    for (int id = 1; id <= SupportLastUnit(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.type < 1 || ObTypeAt(u.type).type == 0 || u.delay >= 1 || !IsUnitOnMap(id))
            continue;
        SupportUnit(id, side, totals);
    }
    if (totals.required > 0)
        AddEventMessage(kEventCatSupplyUsage, u"%d tons of SUPPLIES required by units for consumption",
                        LbsToTons(totals.required));
    if (totals.consumed > 0)
        AddEventMessage(kEventCatSupplyUsage, u"%d tons of SUPPLIES consumed by units",
                        LbsToTons(totals.consumed));
}
