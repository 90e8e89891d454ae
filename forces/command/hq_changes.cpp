/*
 * Prices a change of HQ and carries out the automatic one. The price starts from a base drawn from
 * the unit's men or its HQ limit and grows with the steps up the old command chain to where it
 * meets the new one, with a drop in political rating and with a foreign HQ. The automatic order
 * finds the nearest HQ that may take the unit, prices it, pays and attaches. The group order first
 * adds up estimates without a target and refuses all units if the side holds too little.
 */
#include "forces/command/hq_changes.h"

#include <algorithm>

#include "forces/command/admin_points.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "ground/move/path_search.h"
#include "state/records/random_streams.h"
#include "state/messages/popups.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/scratch_unit.h"

namespace {

// HQ chains are followed this many units up at most.
constexpr int kChainSteps = 10;
constexpr double kMenPerBase = 10000.0;
constexpr int kReachPathSteps = 999;
constexpr int kGermanAirBaseGuards = 5;

// The superior of an HQ on a chain walk; 0 where the walk stops (a unit that
// is its own superior, or a superior outside the unit ids).
int ChainNext(int id) {
    const int up = UnitAt(id).hhq;
    if (up == id || up < 1 || up >= kUnitRefLocation) return 0;
    return up;
}

int UnitHqOf(int unit) {
    const int hhq = UnitAt(unit).hhq;
    return hhq >= 1 && hhq < kUnitRefLocation && IsUnitId(hhq) ? hhq : 0;
}

// Units directly under such an HQ leave it free of charge, wherever they go, unless the change
// itself is refused.
bool IsFreeTransferHq(int hq) {
    const Unit_s& h = UnitAt(hq);
    if (h.hq == kHqHighCommand) return true;
    if (h.nat == kNationGermany && UnitNameContains(hq, "O.K.H.")) return true;
    return h.nat == kNationSoviet &&
           (UnitNameContains(hq, "STAVKA") || UnitNameContains(hq, "Military District"));
}

// The commander's political rating, 1 for a rating of 0; 0 without one.
int PoliticalRating(int hq) {
    if (hq == 0) return 0;
    const int leader = UnitAt(hq).leader;
    if (leader <= 0 || !IsLeaderId(leader)) return 0;
    return std::max<int>(1, LeaderAt(leader).pol);
}

// The amount that GetHqChangeAdminCost scales: 12,500 men give 1.25, and a ground army HQ with a
// limit of 24 gives 48. The closing 0.0 is not reached for high commands and army groups from
// there, since they are refused earlier.
double ChangeBase(int unit) {
    const Unit_s& u = UnitAt(unit);
    if (u.hq == kHqNone) return CountUnitMen(unit, true) / kMenPerBase;
    if (u.hq == kHqAirBase || u.hq == kHqConstruction) return 1.0;
    if (u.hq == kHqArmy || u.hq == kHqCorps) {
        // Passing true asks for an air HQ's real limit; with false it would answer the unlimited
        // constant and the price would follow that.
        const int limit = GetHqCpLimit(unit, true);
        return IsAirHq(unit) ? limit : 2.0 * limit;
    }
    return 0.0;
}

bool IsRumanianAndHungarian(int a, int b) {
    return (a == kNationRumania && b == kNationHungary) || (a == kNationHungary && b == kNationRumania);
}

// The highest level number (lowest echelon) of HQ the unit may join.
int HighestJoinableLevel(int unit) {
    const int level = UnitAt(unit).hq;
    if (UnitNameContains(unit, "Corp")) return kHqArmy;
    // An HQ may only join a higher echelon: a corps (4) looks for level 3 or above, an army (3)
    // for level 2 or above.
    if (level >= kHqArmyGroup && level <= kHqCorps) return level - 1;
    return kHqCorps;
}

bool MayJoin(int unit, int hq, int maxLevel, bool wantAir) {
    const Unit_s& u = gUnits[unit];
    const Unit_s& h = gUnits[hq];
    if (h.hq < kHqHighCommand || h.hq > maxLevel || h.player != u.player || h.x <= 0) return false;
    if (IsAirHq(hq) != wantAir || !IsUnitOnMap(hq)) return false;
    if (UnitNameContains(hq, "RHG") && !IsSmallOrSecurityUnit(unit)) return false;
    // Different nations pair only when one of them is German, so this search never offers a
    // Hungarian HQ to a Rumanian unit.
    return h.nat == u.nat || h.nat == kNationGermany || u.nat == kNationGermany;
}

// The nearest fitting HQ (the lower echelon, then a draw, on a tie); 0 none.
int NearestFittingHq(int unit) {
    const Unit_s& u = gUnits[unit];
    const bool wantAir = u.hq == kHqAirBase || IsAirHq(unit);
    const int maxLevel = HighestJoinableLevel(unit);
    int best = 0, bestScore = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        if (!MayJoin(unit, id, maxLevel, wantAir)) continue;
        // A foreign HQ counts as one hex farther: at 4 hexes it ties with an HQ of the unit's own
        // nation at 5.
        const int score = UnitDistance(id, unit) + (gUnits[id].nat != u.nat ? 1 : 0);
        bool take = best == 0 || score < bestScore;
        if (!take && score == bestScore) {
            if (gUnits[id].hq != gUnits[best].hq)
                take = gUnits[id].hq > gUnits[best].hq;
            else
                take = GetUnitRandom(id, 100) < 50;
        }
        if (take) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

bool HasHqBuildupMark(int unit) {
    if (!IsUnitId(unit)) return false;
    return gUnits[unit].buildUp != 0 || gUnitAux[unit].hqBuildUpUsed != 0;
}

int GetHqChangeAdminCost(int unit, int newHq) {
    if (!IsUnitId(unit)) return kHqChangeNotAllowed;
    const Unit_s& u = gUnits[unit];
    const bool target = newHq >= 1 && newHq < kUnitRefLocation && IsUnitId(newHq);
    if (target && IsRumanianAndHungarian(u.nat, gUnits[newHq].nat)) return kHqChangeNotAllowed;
    if (u.hq == kHqHighCommand || u.hq == kHqArmyGroup) return kHqChangeNotAllowed;
    const int current = UnitHqOf(unit);
    // The refusals above come first, so even a unit under a free HQ cannot pass between Rumania
    // and Hungary.
    if (current != 0 && IsFreeTransferHq(current)) return 0;

    const double base = ChangeBase(unit);
    // The current HQ's chain: mark 1 on the current HQ, 2 on its superior...
    int chain[kChainSteps] = {};
    int marked = 0;
    // The step limit also ends the walk if the superiors form a loop.
    for (int id = current; id != 0 && marked < kChainSteps; id = ChainNext(id))
        chain[marked++] = id;
    const auto markOf = [&](int id) {
        for (int i = 0; i < marked; ++i)
            if (chain[i] == id) return i + 1;
        return 0;
    };
    const int top = marked > 0 ? chain[marked - 1] : 0;
    int meeting = 0;
    if (target)
        for (int id = newHq, steps = 0; id != 0 && steps < kChainSteps; id = ChainNext(id), ++steps)
            if (markOf(id) > 0) {
                meeting = id;
                break;
            }
    // With no target, or no superior in common, the change is priced as if it went up to the top
    // of the old chain.
    if (meeting == 0) meeting = top;
    // For a unit whose corps stands under an army and an army group, a new HQ under another army
    // of that group meets the chain at mark 3, which is 2 levels. A new HQ below the current one
    // meets it at mark 1, gives 0 levels and is free.
    const int levels = current == 0 ? 1 : std::max(0, markOf(meeting) - 1);
    if (levels == 0) return 0;

    double political = 0;
    if (meeting != current) {
        // Only a loss of rating costs: from 7 to 4 with a base of 2.0 adds 3 * 2.0 * 0.1 = 0.6. A
        // rise adds nothing.
        const int difference = std::max(0, PoliticalRating(current) - PoliticalRating(meeting));
        political = difference * base * 0.1;
    }
    const double nation = target && gUnits[newHq].nat != u.nat ? base : 0.0;
    double cost = base + base * (levels - 1) * 0.5 + political + nation;
    // The cap is three times the base, but at least 1 is charged, and the fraction is then
    // dropped. A base of 1.25 over 2 levels without extras gives 1.875, charged as 1.
    cost = std::max(1.0, std::min(cost, 3.0 * base));
    return int(cost);
}

void AssignUnitToHq(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    if (u.type == 0 || HasHqBuildupMark(unit) || u.hq == kHqHighCommand) return;
    if (u.nat == kNationGermany && u.hq == kHqAirBase && u.guards != kGermanAirBaseGuards) return;
    const int hq = NearestFittingHq(unit);
    if (hq == 0 || hq == u.hhq) return;
    const int cost = GetHqChangeAdminCost(unit, hq);
    if (cost >= kHqChangeNotAllowed) return;
    // A side that cannot pay keeps its points; the unit changes all the same.
    ChangeAdminPoints(u.player, -cost, true);
    // The price depends on the old superior, so the new one is stored only after it has been
    // worked out.
    u.hhq = int16_t(hq);
    // Called for its side effect: the new HQ's kept count now reflects the attachment.
    CountHqCommandPoints(hq, 1);
    ShowTimedMessage(u"%s %s is assigned to %s %s ~ Admin Cost: %d", UnitNameWide(unit),
                     UnitTypeNameWide(unit), UnitNameWide(hq), UnitTypeNameWide(hq), cost);
}

void ReassignSelectedUnitsHq() {
    const UnitList_s& list = gGameState.selection;
    const int count = std::clamp(list.count, 0, kUnitListMax);
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        const int unit = list.ids[i];
        if (unit <= 0 || list.flags[i] == 0 || !IsUnitId(unit)) continue;
        const Unit_s& u = gUnits[unit];
        // One frozen unit stops the whole order before anything has changed; forts are let through
        // this test.
        if (u.move <= 0 && GetUnitObType(unit) != kObTypeFort) {
            ShowTimedMessage(u"Frozen or immobile units ~ may not be transferred!");
            return;
        }
        // This is an estimate only. AssignUnitToHq prices the HQ it finds, so the sum paid can
        // differ from this total.
        total += GetHqChangeAdminCost(unit, 0);
    }
    const int side = gGameState.playerSide;
    const int held = side >= kSideAxis && side <= kSideSoviet ? gGameState.adminPoints[side] : 0;
    if (held < total) {
        ShowMessageAndWait(u"must have %d admin points ~ to change the selected unit(s) HQ",
                           int(std::min<int64_t>(total, kHqChangeNotAllowed)));
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int unit = list.ids[i];
        if (unit <= 0 || list.flags[i] == 0 || !IsUnitId(unit)) continue;
        if (gUnits[unit].move > 0) AssignUnitToHq(unit);
    }
}

bool CanUnitReachUnit(int maxMp, int unitA, int unitB) {
    if (!IsUnitId(unitA) || !IsUnitId(unitB)) return false;
    const int fromX = GetUnitHexX(unitA), fromY = GetUnitHexY(unitA);
    const int toX = GetUnitHexX(unitB), toY = GetUnitHexY(unitB);
    // A coordinate below 1 means there is no hex to start from or to reach.
    if (fromX < 1 || toX < 1) return false;
    // The search runs with the scratch unit's profile, so unitA lends only its side and hex. Its
    // own type and movement play no part, and maxMp alone sets the reach.
    SetScratchUnitProfile(
        {.side = gUnits[unitA].player, .hq = kHqCorps, .morale = 99, .motorized = 1, .x = fromX, .y = fromY});
    return FindUnitPath(kScratchUnit, maxMp, fromX, fromY, toX, toY, nullptr, kReachPathSteps) >= 0;
}
