/*
 * Changes the element type held in a unit's slots, either along the type's upgrade chain or, in
 * swap mode, to the related type that scores best. AddGroundReplacementsUpgrade walks the slots,
 * gets a type and a chance from SelectUpgradeCandidate (which ranks types by
 * ScoreUpgradeCandidate), sizes the exchange from pool, conversions and new builds, rolls for it,
 * and only then books it. The global pools and the caller's stats and counts change with every
 * exchange, so earlier slots and units influence the later ones. While an UpgradeCandidateIndex_c
 * exists, the search tries only listed types; otherwise it scans them all.
 */
#include "forces/replacements/element_upgrades.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "forces/units/element_combat_class.h"
#include "forces/units/equipment_rules.h"
#include "forces/manpower/manpower.h"
#include "forces/replacements/slot_need.h"
#include "forces/units/element_log.h"
#include "forces/units/element_sendback.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "forces/units/unit_experience.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "ground/battle/combat_class_table.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/settings/game_options.h"

namespace {

// A unit whose hhq is at or above this value pays no HQ distance penalty in the score.
constexpr int kLocationRefBase = 8192;
// Bounds the walk in FindAvailableUpgrade, which would otherwise run on in a chain that loops
// without coming back to its starting type.
constexpr int kUpgradeChainSteps = 10;
constexpr int kElemCodeNavalGun = 10;
constexpr int kElemCodeSuperHeavyGun = 75;

// Games set up by this program always run under the current rules, so the
// super heavy guns (75) stay where they are and heavy artillery (32) may
// change.
bool IsExemptCode(int code) {
    // Tested only on the type a slot holds now, so it keeps such elements from being exchanged but
    // does not bar these codes as candidates.
    return code == kElemCodeNavalGun || code == kElemCodeLaborSquad || code == kElemCodeAirSupport ||
           code == kElemCodeSupport || code == kElemCodeSuperHeavyGun;
}

// A type counts from the first day of its month.
bool HasAppeared(int type) {
    const GroundElem_s& e = GroundElemAt(type);
    return !IsDateBefore(e.year, e.month, 1);
}

// Passes a missing row on as a null field, so the bookings below can hand the result to AddStat
// without a test of their own.
int32_t* Field(NationElemStat_s* row, int32_t NationElemStat_s::*field) {
    return row ? &(row->*field) : nullptr;
}

// The nation's counts of a type, each taken as 0 when negative.
struct PoolView_s {
    int64_t inPool = 0, inUse = 0, missing = 0;
};
PoolView_s ViewCounts(ElemCount_s* counts, int nation, int type) {
    // Without a row for the type all three counts stay 0.
    PoolView_s v;
    if (const ElemCount_s* c = ElemCountAt(counts, nation, type))
        v = {std::max(0, c->inPool), std::max(0, c->inUse), std::max(0, c->missing)};
    return v;
}

// Demand and supply of a type as the swap score weighs them.
struct Market_s {
    bool buildable;
    // Demand is a percentage, 100 when the missing equal the pool; it stays 9999 when nothing is
    // in pool or use. Supply stays -1 for a buildable type, which takes it out of the supply
    // comparison.
    int64_t demand, supply;
};
Market_s MarketOf(NationElemStat_s* stats, ElemCount_s* counts, int nation, int type) {
    Market_s m{IsElementBuildableFor(type, nation), 9999, -1};
    const PoolView_s v = ViewCounts(counts, nation, type);
    // With 40 in pool, 60 in use and 20 missing, demand is (20 + 60) * 100 / 100 = 80; if the type
    // cannot be built and 10 are to be produced, supply is 40 + 10 - 20 = 30.
    if (v.inPool + v.inUse > 0) m.demand = (v.missing + v.inUse) * 100 / (v.inPool + v.inUse);
    if (!m.buildable) {
        const NationElemStat_s* s = ElemStatAt(stats, nation, type);
        m.supply = std::max<int64_t>(0, v.inPool + (s ? s->toProduce : 0) - v.missing);
    }
    return m;
}

int MonthSpan(NationElemStat_s* stats, int nation, int type) {
    const NationElemStat_s* s = ElemStatAt(stats, nation, type);
    return s ? s->firstMonth + s->lastMonth : 0;
}

// The name of a type's code, as the exchange log lines show it beside the
// type's nation.
std::u16string CodeName(int type) {
    return EngWiden(ElemTypeName(ElementTypeCode(type)));
}

// Lifts a factor below the need halfway towards it, rounded up: 40 against a need of 71 becomes
// 56, while 80 stays 80. A slot short of elements thus passes its other rolls more easily.
int WeighedUp(int factor, int need) {
    return factor < need ? CeilDiv(factor + need, 2) : factor;
}

// The side's vehicle row of the statistics: the Soviet nation's or Germany's.
NationElemStat_s* VehicleStat(NationElemStat_s* stats, int nation) {
    const int vehicles = FindElementTypeByCode(kElemCodeVehicle);
    return vehicles > 0 ? ElemStatAt(stats, nation == kNationSoviet ? kNationSoviet : 1, vehicles) : nullptr;
}

// W is the number of new elements the slot gets: builds, conversions and the remainder from the
// pool. A negative menNeeded means men are set free. The conversion flag stays set even if the
// converted count is later cut to 0.
struct Exchange_s {
    int toBuild = 0, converted = 0, W = 0;
    int64_t menNeeded = 0, armCost = 0;
    bool conversion = false;
};

// Gives up one element of the exchange: a conversion when no build is left or
// a build costs less than a conversion, else a build.
void GiveUpOne(Exchange_s& x, const GroundElem_s& g) {
    --x.W;
    // Uses the same floor of 0 as ElementTypeMen, so menNeeded remains W times the new type's men
    // less the men returned.
    x.menNeeded -= std::max(0, int(g.men));
    // The caller converts only when importCost is not above buildCost, so in practice builds go
    // first. Once both counts are 0 the elements given up come out of the pool share, and only the
    // men needed still fall.
    if (x.converted > 0 && (x.toBuild <= 0 || g.buildCost < g.importCost))
        --x.converted;
    else if (x.toBuild > 0)
        --x.toBuild;
    x.armCost = int64_t(x.toBuild) * g.buildCost + int64_t(x.converted) * g.importCost;
}

const char16_t* ModeWord(bool conversion, bool swapMode, bool past) {
    if (conversion) return past ? u"converted" : u"converts";
    if (swapMode) return past ? u"swapped" : u"swaps";
    return past ? u"upgraded" : u"upgrades";
}
const char16_t* ModeVerb(bool conversion, bool swapMode) {
    return conversion ? u"convert" : swapMode ? u"swap" : u"upgrade";
}

// Types that may score against a slot type: same code group, or one of the
// two in the other's upgrade chain (relations 1 to 5).
struct CandidateIndex_s {
    std::vector<std::vector<int>> byCode;      // types by code, ascending
    std::vector<std::vector<int>> groupCodes;  // codes of the same group, by code
    std::vector<std::vector<int>> chainedWith; // types in or reaching the chain, by type
};
// Null while no index object exists; SelectUpgradeCandidate then scans every type.
CandidateIndex_s* gCandidateIndex = nullptr;
bool gPlainUpgradeSearch = false;

// The types a swap of from may score, ascending: a superset of those whose
// relation to from is 1 to 5.
void ListCandidates(const CandidateIndex_s& index, int from, std::vector<int>& out) {
    out.clear();
    const int code = ElementTypeCode(from);
    if (code > 0 && code < int(index.groupCodes.size()))
        for (int c : index.groupCodes[size_t(code)])
            out.insert(out.end(), index.byCode[size_t(c)].begin(), index.byCode[size_t(c)].end());
    if (from > 0 && from < int(index.chainedWith.size()))
        out.insert(out.end(), index.chainedWith[size_t(from)].begin(), index.chainedWith[size_t(from)].end());
    // The present type competes too, even if its code is outside the index, since keeping it must
    // be able to beat a change.
    out.push_back(from);
    // Order matters: of equal scores the first one wins, so the list must run in the same
    // ascending order as the full scan to give the same choice.
    std::sort(out.begin(), out.end());
    // A type can be both in the code group and in the chain, and would otherwise be scored twice.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace

// Takes a snapshot of the type codes and upgrade links, so the element table must be loaded before
// and keep them unchanged while the index is in use. One index is shared by all callers, and a new
// object replaces the current one.
UpgradeCandidateIndex_c::UpgradeCandidateIndex_c() {
    auto* index = new CandidateIndex_s;
    constexpr int kCodes = 256;
    index->byCode.resize(kCodes);
    index->groupCodes.resize(kCodes);
    index->chainedWith.resize(kMaxGroundElems);
    // The lowest type of each code stands for the whole code in the group test, which spares
    // comparing every pair of types; 0 means no type has the code.
    std::vector<int> representative(kCodes, 0);
    for (int t = 1; t < kMaxGroundElems; ++t) {
        const int code = ElementTypeCode(t);
        if (code <= 0 || code >= kCodes) continue;
        index->byCode[size_t(code)].push_back(t);
        if (!representative[size_t(code)]) representative[size_t(code)] = t;
    }
    for (int a = 1; a < kCodes; ++a)
        for (int b = 1; b < kCodes; ++b)
            if (representative[size_t(a)] && representative[size_t(b)] &&
                (a == b || IsSameElementTypeGroup(representative[size_t(a)], representative[size_t(b)])))
                index->groupCodes[size_t(a)].push_back(b);
    // Each type's forward chain, walked with a mark per walk: both ends of
    // every link list each other.
    std::vector<int> mark(kMaxGroundElems, 0);
    // For a chain 5 to 8 to 12, the walk from 5 lists 8 and 12 under 5 and lists 5 under both; the
    // walk from 8 then pairs 8 with 12. Marks hold the walk's own start type, so they need no
    // clearing, and a loop ends at the first type met twice.
    for (int t = 1; t < kMaxGroundElems; ++t) {
        int c = gGroundElems[t].upgrade;
        for (int steps = 0;
             c > 0 && c < kMaxGroundElems && c != t && mark[size_t(c)] != t && steps < kMaxGroundElems;
             ++steps) {
            mark[size_t(c)] = t;
            index->chainedWith[size_t(t)].push_back(c);
            index->chainedWith[size_t(c)].push_back(t);
            c = gGroundElems[c].upgrade;
        }
    }
    delete gCandidateIndex;
    gCandidateIndex = index;
}

// Drops the shared index, after which the search falls back to the full scan.
UpgradeCandidateIndex_c::~UpgradeCandidateIndex_c() {
    delete gCandidateIndex;
    gCandidateIndex = nullptr;
}

// While set, the search ignores the index. The outcome is meant to be the same, because a type
// outside relations 1 to 5 scores 0 and is never chosen.
void SetPlainUpgradeSearch(bool plain) {
    gPlainUpgradeSearch = plain;
}

// Returns 0 for an empty slot or an invalid id, so slot contents can be passed unchecked.
int ElementTypeCode(int elemType) {
    return elemType > 0 && IsGroundElemId(elemType) ? int(gGroundElems[elemType].type) : 0;
}

int ElementTypeMen(int elemType) {
    return elemType > 0 && IsGroundElemId(elemType) ? std::max(0, int(gGroundElems[elemType].men)) : 0;
}

// In an exchange both the old and the new type must pass. Naval and super heavy guns do pass here;
// it is IsExemptCode that keeps them in place.
bool IsReplacedElementCode(int code) {
    return (code >= 1 && code <= 95) || code == kElemCodeSupport;
}

// The type must belong to the nation itself, so foreign types can only be drawn from the pool. A
// cost of 9999 or more also rules building out.
bool IsElementBuildableFor(int elemType, int nation) {
    if (elemType <= 0 || !IsGroundElemId(elemType)) return false;
    const GroundElem_s& e = gGroundElems[elemType];
    return IsSoftElementClass(GetElementCombatClass(e.type)) && IsElementAvailable(elemType, true) &&
           e.buildCost < 9999 && e.disallowBuild == 0 && e.nat == nation;
}

// Skips steps that are not available: if A leads to B and B to C, and only C is available, C is
// returned.
int FindAvailableUpgrade(int elemType) {
    if (elemType <= 0 || !IsGroundElemId(elemType)) return 0;
    int t = elemType;
    for (int step = 0; step < kUpgradeChainSteps; ++step) {
        const int next = gGroundElems[t].upgrade;
        if (next <= 0 || next == t || next == elemType || !IsGroundElemId(next)) break;
        if (IsElementAvailable(next, true)) return next;
        t = next;
    }
    // With nothing available along the chain the direct upgrade is returned all the same;
    // SelectUpgradeCandidate then decides whether it qualifies, for instance by its pool stock.
    const int direct = gGroundElems[elemType].upgrade;
    return IsGroundElemId(direct) ? std::max(0, direct) : 0;
}

// Returns 0 for a type that is no candidate. A positive score both ranks the types and becomes the
// percentage chance of the exchange, so a change to any term here also shifts how often exchanges
// happen.
int ScoreUpgradeCandidate(int unit, int, bool refit, NationElemStat_s* stats, ElemCount_s* counts,
                          int sharePercent, int hqDistance, int from, int to, bool scoreSwap) {
    if (!IsUnitId(unit) || from <= 0 || to <= 0 || !IsGroundElemId(from) || !IsGroundElemId(to)) return 0;
    const Unit_s& u = gUnits[unit];
    const int rel = GetElementTypeRelation(from, to);
    const bool freeSwap = IsFreeSwapClass(from), restricted = !freeSwap && IsRestrictedSwapClass(from);
    // The relation is a kind, not a distance: the limit cuts off kinds 4 and 5 for free swap
    // classes and kind 5 for restricted ones.
    const int maxRel = freeSwap ? 3 : restricted ? 4 : 5;
    if (rel < 1 || rel > maxRel) return 0;

    const int nat = u.nat;
    const Market_s mf = MarketOf(stats, counts, nat, from), mt = MarketOf(stats, counts, nat, to);
    // A fuller slot is less ready to change: at 80% fill another type starts from 20, while
    // keeping the present type starts from 100.
    int64_t score = scoreSwap && from != to ? 100 - sharePercent : 100;
    // Favours a target in low demand and a present type in high demand, at half weight where the
    // type can be built. Unbuildable types with demand 30 for the target and 90 for the present
    // one give +20 and +15. A target with none in pool or use loses thousands of points through
    // the 9999.
    score += (50 - mt.demand) / (mt.buildable ? 2 : 1) - (75 - mf.demand) / (mf.buildable ? 2 : 1);
    score += MonthSpan(stats, nat, to) - MonthSpan(stats, nat, from);
    const bool availFrom = IsElementAvailable(from, false), availTo = IsElementAvailable(to, false);
    if (!availFrom && availTo) score += 75;
    if (availFrom && !availTo) score -= 75;
    if (gGroundElems[to].nat != nat) score -= 25;
    if (gGroundElems[from].nat != nat) score += 25;
    if (rel == 1) score += 25;
    if (rel == 2) score += 50;
    if (rel == 3) score -= 25;
    if ((rel == 4 || rel == 5) && scoreSwap) score -= freeSwap ? 75 : restricted ? 50 : 25;
    // Compared only when neither type can be built. The ratio is the bonus, up to 50: supplies of
    // 10 now and 300 for the target add 30.
    if (mf.supply >= 0 && mt.supply >= 0) {
        if (mf.supply < mt.supply)
            score += std::min<int64_t>(50, mt.supply / std::max<int64_t>(1, mf.supply));
        if (mf.supply > mt.supply)
            score -= std::min<int64_t>(50, mf.supply / std::max<int64_t>(1, mt.supply));
    }
    // Stands before the bonuses below so that they cannot revive a rejected type.
    if (score < 1) return 0;
    // The computer's units get a bonus even outside refit and no distance penalty; other units can
    // lose up to 10 points, 2 for each step of distance up to 5.
    if (IsSideComputerControlled(u.player)) {
        score += refit ? 25 : 10;
    } else {
        if (refit) score += 25;
        if (u.hhq > 0 && u.hhq < kLocationRefBase && u.hq == 0 && !IsFortUnit(unit) && !IsPartisanUnit(unit))
            score -= 2 * std::min(hqDistance, 5);
    }
    return int(std::clamp<int64_t>(score, 0, INT32_MAX));
}

int SelectUpgradeCandidate(int unit, int slot, bool refit, int, NationElemStat_s* stats, ElemCount_s* counts,
                           int missing, int hqDistance, int onlyType, int* outChance) {
    if (outChance) *outChance = 0;
    if (!IsUnitId(unit) || slot < 0 || slot >= kUnitSlots) return 0;
    const Unit_s& u = gUnits[unit];
    const Squad_s& s = u.sqd[slot];
    if (IsExemptCode(ElementTypeCode(s.u))) return 0;
    int from = s.u, have = std::max(0, int(s.num)) + std::max(0, int(s.dam));
    const int toe = ObTypeAt(u.type).sqd[slot];
    // The held type has no relation to the one in the establishment, so the search starts from the
    // latter and treats the slot as empty: 8 held and 2 missing become 0 held and 10 missing. Only
    // swaps get here, as the caller skips such slots for upgrades.
    if (GetElementTypeRelation(s.u, toe) > 5) {
        from = toe;
        missing += have;
        have = 0;
    }
    const int total = have + missing;
    const int share = ClampedPercent(have, total, 100, 0);
    // Before October 1941 Soviet units take only Soviet types and all others only non-Soviet ones;
    // after that nationality merely costs points.
    const bool anyNation = !IsDateBefore(1941, 10, 1);
    const bool sovietUnit = u.player == kSideSoviet;

    auto qualifies = [&](int t) {
        const GroundElem_s& e = gGroundElems[t];
        if (!HasAppeared(t)) return false;
        if (!anyNation && (e.nat == kNationSoviet) != sovietUnit) return false;
        if (IsElementBuildableFor(t, u.nat)) return true;
        const PoolView_s v = ViewCounts(counts, u.nat, t);
        // A type that cannot be built must fill the whole slot from stock not already wanted
        // elsewhere: 50 in pool with 20 missing suits a slot of up to 30.
        return v.inPool - v.missing >= total;
    };
    int best = 0, bestScore = 0;
    auto consider = [&](int t) {
        if (t <= 0 || !IsGroundElemId(t) || !qualifies(t)) return;
        const int score =
            ScoreUpgradeCandidate(unit, slot, refit, stats, counts, share, hqDistance, from, t, true);
        if (score > bestScore) best = t, bestScore = score;
    };
    if (onlyType > 0) {
        consider(onlyType);
    } else if (gCandidateIndex && !gPlainUpgradeSearch) {
        // Kept between calls to reuse its memory, so calls must not overlap.
        static std::vector<int> candidates;
        ListCandidates(*gCandidateIndex, from, candidates);
        for (int t : candidates)
            consider(t);
    } else {
        for (int t = 1; t < kMaxGroundElems; ++t)
            consider(t);
    }
    if (best == 0 || best == s.u) return 0;
    // A score of 140 gives a chance of 75 for soft classes and 100 for others.
    const int chance =
        std::min(bestScore, IsSoftElementClass(GetElementCombatClass(ElementTypeCode(best))) ? 75 : 100);
    if (outChance) *outChance = chance;
    if (gLogisticsLogOn) {
        const UnitLogName_s n = UnitLogNameParts(unit);
        const ElemLogName_s a = ElemLogName(s.u), b = ElemLogName(best);
        const PoolView_s va = ViewCounts(counts, u.nat, s.u), vb = ViewCounts(counts, u.nat, best);
        LogLogistics(
            u"[%d.%d] %s %s selected [%d] %s (%s %s %d/%d%s, %d in pool, %d in use, %d is missing, %d%% "
            u"fill) to %s [%d] %s (%s %s %d/%d%s, %d in pool, %d in use, %d is missing, %d%% fill) with %d%% "
            u"chance",
            unit, slot, n.name, n.type, a.id, a.name, a.nation, CodeName(s.u), a.month, a.year, a.mark,
            va.inPool, va.inUse, va.missing, share, onlyType > 0 ? u"upgrade" : u"swap", b.id, b.name,
            b.nation, CodeName(best), b.month, b.year, b.mark, vb.inPool, vb.inUse, vb.missing,
            ClampedPercent(vb.inPool - vb.missing, total, 100, 0), chance);
    }
    return best;
}

// One pass over the unit's slots. With swapMode off only the type's own upgrade chain is tried;
// with it on any related type may be chosen. slotCounters may be null, and the caller's stats and
// counts are updated along with the pools.
void AddGroundReplacementsUpgrade(int unit, bool refit, int distance, NationElemStat_s* stats,
                                  ElemCount_s* counts, bool swapMode, int slotCounters[kUnitSlots], int m,
                                  int e) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int side = u.player, nat = u.nat;
    const int hqDistance = UnitDistance(unit, GetSupplyingHq(unit));
    const int manpower = ManpowerElemType();
    const int arms = FindElementTypeByCode(kElemCodeArtilleryFactory);
    const bool nearEnemy = IsEnemyAdjacent(GetUnitHexX(unit), GetUnitHexY(unit), side);
    const ObType_s& ob = ObTypeAt(u.type);

    for (int i = 0; i < kUnitSlots; ++i) {
        Squad_s& s = u.sqd[i];
        // A slot upgraded in an earlier pass is left alone by the next swap pass, which clears the
        // mark, so the slot does not change type twice in a row.
        if (swapMode && s.fired != 0) {
            s.fired = 0;
            continue;
        }
        if (!swapMode) s.fired = 0;
        const int old = s.u, code = ElementTypeCode(old);
        const int have = std::max(0, int(s.num)) + std::max(0, int(s.dam));
        if (old <= 0 || have <= 0 || ob.sqd[i] <= 0 || ob.sqdNum[i] < 1 || !IsReplacedElementCode(code))
            continue;
        if (!swapMode) {
            const int up = gGroundElems[old].upgrade;
            if (GetElementTypeRelation(old, ob.sqd[i]) > 5 || up <= 0 || up == old) continue;
        }
        const SlotNeed_s need = GetSlotReplacementNeed(unit, refit, distance, i);
        const int missing = std::max(0, need.count);
        const int onlyType = swapMode ? 0 : FindAvailableUpgrade(old);
        int chance = 0;
        const int G = SelectUpgradeCandidate(unit, i, refit, distance, stats, counts, missing, hqDistance,
                                             onlyType, &chance);
        if (G <= 0 || G == old || !IsReplacedElementCode(ElementTypeCode(G)) || !HasAppeared(G)) continue;
        const GroundElem_s& g = gGroundElems[G];
        const int target = have + missing;
        const UnitLogName_s n = UnitLogNameParts(unit);
        const ElemLogName_s a = ElemLogName(old), b = ElemLogName(G);

        // A unit next to the enemy has half the chance, rounded up (75 becomes 38), unless the
        // computer runs its side.
        if (nearEnemy && !IsSideComputerControlled(side)) chance = CeilDiv(chance, 2);
        if (!(chance > 0 && GetUnitRandom(unit, 100) < chance)) {
            LogLogistics(
                u"[%d.%d] %s %s fails to %s %d+%d x [%d] %s (%s %s %d/%d%s) to [%d] %s (%s %s %d/%d%s) "
                u"(%d%% chance)",
                unit, i, n.name, n.type, ModeVerb(false, swapMode), int(s.num), int(s.dam), a.id, a.name,
                a.nation, CodeName(old), a.month, a.year, a.mark, b.id, b.name, b.nation, CodeName(G),
                b.month, b.year, b.mark, chance);
            continue;
        }

        const int num = std::max(0, int(s.num)), dam = std::max(0, int(s.dam));
        const int poolG = std::max(0, ElemPoolAt(gElemPool, nat, G));
        const bool buildable = IsElementBuildableFor(G, nat);
        Exchange_s x;
        if (buildable) {
            const int cls = GetElementCombatClass(g.type);
            // Ready elements are converted in place, so only the missing and damaged ones beyond
            // the pool are built. With 10 ready, 2 damaged, 3 missing and 4 in pool, 10 are
            // converted and 1 is built; without conversion 11 are built.
            if (g.importFrom == old && g.importCost <= g.buildCost && (cls == 1 || cls == 4)) {
                x.conversion = true;
                x.converted = num;
                x.toBuild = std::max(0, missing + dam - poolG);
            } else {
                x.toBuild = std::max(0, missing + dam + num - poolG);
            }
            if (IsElementAvailable(old, true)) x.toBuild = ScaleReplacementCount(G, x.toBuild, nat);
        }
        // Never more than the slot holds and lacks together; a type that cannot be built gets only
        // what the pool has.
        x.W = int(std::min<int64_t>(target, int64_t(x.toBuild) + poolG + x.converted));

        const int64_t menOld = ElementTypeMen(old);
        // Three tenths of the men in damaged elements are lost: 4 damaged elements of 10 men lose
        // 12. The others count towards manning the new elements.
        const int64_t damagedMenLost = menOld * dam * 3 / 10;
        const int64_t menReturned = menOld * have - damagedMenLost;
        x.menNeeded = int64_t(x.W) * ElementTypeMen(G) - menReturned;
        x.armCost = int64_t(x.toBuild) * g.buildCost + int64_t(x.converted) * g.importCost;
        const int64_t menPool = manpower > 0 ? ElemPoolAt(gElemPool, nat, manpower) : 0;
        const int64_t armPool = arms > 0 ? ElemPoolAt(gElemPool, nat, arms) : 0;
        // One exchange may use at most a tenth of the manpower pool, and it shrinks until it fits.
        // An exchange that frees men is not limited here, even if the pool is empty.
        while (x.W > 0 && x.menNeeded > 0 && x.menNeeded > menPool / 10)
            GiveUpOne(x, g);
        // The same tenth applies to armament points: with 5000 in the pool and builds at 60, 11
        // builds (660) are cut to 8 (480), and W falls by 3.
        while (x.W > 0 && x.armCost > armPool / 10)
            GiveUpOne(x, g);
        if (x.W <= 0) {
            LogLogistics(u"[%d.%d] %s %s fails to %s %d+%d x [%d] %s (%s %s %d/%d%s) to %d x [%d] %s (%s %s "
                         u"%d/%d%s) (%d ready men, %d men, %d ARM, %d to be converted, %d to be built, %d%% "
                         u"chance)",
                         unit, i, n.name, n.type, ModeVerb(x.conversion, swapMode), num, dam, a.id, a.name,
                         a.nation, CodeName(old), a.month, a.year, a.mark, x.W, b.id, b.name, b.nation,
                         CodeName(G), b.month, b.year, b.mark, menReturned, x.menNeeded, x.armCost,
                         x.converted, x.toBuild, chance);
            continue;
        }

        // The need is the unfilled share: 12 held of 15 gives 20. The factors below are weighed
        // against this raw value, so they must be computed before it is raised to its minimum.
        int needF = 100 - ClampedPercent(have, target, 100, 0);
        const int getF = WeighedUp(ClampedPercent(x.W, target, 100, 0), needF);
        const int buildF = WeighedUp(100 - ClampedPercent(x.toBuild, x.W, 90, 0), needF);
        // Counts only the elements taken from stock, against half the pool: 4 out of 16 is half of
        // the 8 allowed and gives 50 before weighing.
        const int poolF = WeighedUp(
            100 - ClampedPercent(int64_t(x.W) - x.toBuild - x.converted, poolG / 2, buildable ? 75 : 90, 0),
            needF);
        const int menF = WeighedUp(100 - ClampedPercent(x.menNeeded, menPool / 10, 90, 0), needF);
        const int armF = WeighedUp(100 - ClampedPercent(x.armCost, armPool / 10, 90, 0), needF);
        // Sets the least need: 90 for upgrades outside the soft classes, 50 when an outdated type
        // gives way to an available one, 30 for other upgrades and conversions, 5 for plain swaps.
        // Without it a full slot, whose need is 0, could never change.
        if (!swapMode && !IsSoftElementClass(GetElementCombatClass(g.type))) {
            if (needF <= 89) needF = 90;
        } else if (!IsElementAvailable(old, false) && IsElementAvailable(G, false)) {
            needF = std::max(needF, 50);
        } else {
            needF = std::max(needF, x.conversion || !swapMode ? 30 : 5);
        }
        const int factors[6] = {needF, getF, buildF, poolF, menF, armF};
        bool passed = true;
        // Every roll must succeed, so the factors multiply: 90, 100, 80, 80, 90 and 90 pass about
        // 47 times in 100. The first failure ends the rolls, and nothing has been booked by then.
        for (int f : factors)
            if (GetUnitRandom(unit, 100) >= f) {
                passed = false;
                break;
            }
        if (!passed) {
            LogLogistics(
                u"[%d.%d] %s %s fails to %s %d+%d x [%d] %s (%s %s %d/%d%s) to %d x [%d] %s (%s %s %d/%d%s) "
                u"(%d ready men, %d men, %d ARM, %d to be converted, %d to be built, %d%% chance, %d%% have, "
                u"%d%% get, %d%% build, %d%% pool, %d%% men, %d%% ARM)",
                unit, i, n.name, n.type, ModeVerb(x.conversion, swapMode), num, dam, a.id, a.name, a.nation,
                CodeName(old), a.month, a.year, a.mark, x.W, b.id, b.name, b.nation, CodeName(G), b.month,
                b.year, b.mark, menReturned, x.menNeeded, x.armCost, x.converted, x.toBuild, chance, needF,
                getF, buildF, poolF, menF, armF);
            continue;
        }

        // The old elements leave the slot: the damaged ones partly lost on
        // the way, the rest (less those rebuilt) into the transit pool.
        s.num = s.dam = s.dis = 0;
        // The slot is already emptied, so from here on the bookings use the copies in num, dam and
        // have.
        if (dam > 0) UncountDamagedElements(old, side, dam);
        const int lost = RollSendBackLosses(unit, old, distance, dam, stats, counts);
        // Converted elements stay in the slot as the new type and must not be sent back as well:
        // 10 ready and 2 damaged, 1 lost and 10 converted, return 1.
        const int returned = num + dam - lost - x.converted;
        AddClampedI32(ElemPoolAt(gElemTransitPool, nat, old), returned);
        AddStat(Field(ElemStatAt(stats, nat, old), &NationElemStat_s::sentBack), returned);
        // Keeps the caller's counts current, so the demand seen by the next slot already reflects
        // this exchange.
        if (ElemCount_s* c = ElemCountAt(counts, nat, old)) {
            AddStat(&c->inUse, -have);
            AddStat(&c->missing, -missing);
        }
        NationElemStat_s* manStat = manpower > 0 ? ElemStatAt(stats, nat, manpower) : nullptr;
        NationElemStat_s* armStat = arms > 0 ? ElemStatAt(stats, nat, arms) : nullptr;
        GameState_s& gs = gGameState;
        // These men are not part of menReturned, so they are booked as disabled and go back to no
        // pool.
        if (side >= 0 && side <= 3) AddClampedI32(gs.turnMenLost[side][kMenLostDisabled], damagedMenLost);
        if (nat >= 0 && nat < kLossNations) AddClampedI32(gs.disabledManpower[nat], damagedMenLost);
        AddStat(Field(manStat, &NationElemStat_s::damagedLost), damagedMenLost);

        // Conversions and builds first enter the pool and the built tally, then all W elements are
        // drawn out together. With 4 in pool, 10 converted and 1 built, W is 15 and the pool ends
        // at 0.
        int32_t& poolRef = ElemPoolAt(gElemPool, nat, G);
        int32_t& builtRef = ElemPoolAt(gElemBuilt, nat, G);
        if (x.converted > 0) {
            AddClampedI32(poolRef, x.converted);
            AddClampedI32(builtRef, x.converted);
            AddStat(Field(ElemStatAt(stats, nat, G), &NationElemStat_s::converted), x.converted);
            AddStat(Field(ElemStatAt(stats, nat, old), &NationElemStat_s::converted), -x.converted);
            const int64_t cost = int64_t(x.converted) * g.importCost;
            if (arms > 0) AddClampedI32(ElemPoolAt(gElemPool, nat, arms), -cost);
            AddStat(Field(armStat, &NationElemStat_s::addedToUnits), cost);
        }
        if (x.toBuild > 0) {
            AddClampedI32(poolRef, x.toBuild);
            AddClampedI32(builtRef, x.toBuild);
            AddStat(Field(ElemStatAt(stats, nat, G), &NationElemStat_s::produced), x.toBuild);
            const int64_t cost = int64_t(x.toBuild) * g.buildCost;
            if (arms > 0) AddClampedI32(ElemPoolAt(gElemPool, nat, arms), -cost);
            AddStat(Field(armStat, &NationElemStat_s::addedToUnits), cost);
            // Only newly built elements take trucks; those converted or drawn from the pool do
            // not.
            const int trucks = GetElementReplaceGroup(g.type) * x.toBuild;
            if (trucks > 0) {
                const int used = TruckUse(side, nat, unit, trucks, false, "AddGroundReplacementsUpgrade");
                AddStat(Field(VehicleStat(stats, nat), &NationElemStat_s::addedToUnits), used);
            }
        }
        AddClampedI32(poolRef, -x.W);
        // Converted elements are left out because they are booked under converted already.
        AddStat(Field(ElemStatAt(stats, nat, G), &NationElemStat_s::addedToUnits), x.W - x.converted);
        if (ElemCount_s* c = ElemCountAt(counts, nat, G)) {
            AddStat(&c->inPool, -x.W);
            AddStat(&c->inUse, x.W);
            // What the slot still lacks counts as missing for the new type: a slot of 15 that got
            // 12 adds 3.
            AddStat(&c->missing, std::max(0, missing + dam + num - x.W));
        }
        if (manpower > 0) {
            // If the old elements returned 108 men and 15 new ones need 6 each, menNeeded is -18
            // and 18 men go to the transit pool. Otherwise the shortfall is drawn from the
            // manpower pool.
            if (x.menNeeded < 0) {
                AddClampedI32(ElemPoolAt(gElemTransitPool, nat, manpower), -x.menNeeded);
                AddStat(Field(manStat, &NationElemStat_s::sentBack), -x.menNeeded);
            } else {
                AddClampedI32(ElemPoolAt(gElemPool, nat, manpower), -x.menNeeded);
                AddStat(Field(manStat, &NationElemStat_s::addedToUnits), x.menNeeded);
            }
        }

        const int expBefore = s.exp, accBefore = s.expAccum, fatBefore = s.fat;
        s.u = int16_t(G);
        s.num = ClampI16(x.W);
        // A slot without experience gets a starting value first, so that the average below does
        // not begin from 0.
        if (s.exp == 0) s.exp = ClampU8(RollNewElementExperience(unit, m, false, e));
        // Only elements beyond the number held before count as newcomers; the others are taken
        // over with the slot's experience and fatigue.
        const int arrived = std::max(0, x.W - have);
        const int roll = RollNewElementExperience(unit, m, have > 1, e);
        // Old elements weigh double: 12 at experience 60 and 3 newcomers rolled at 40 give (24 *
        // 60 + 3 * 40) / 27, rounded up to 58.
        s.exp = ClampU8(WeightedAverageUp(s.exp, 2 * have, roll, arrived));
        s.expAccum = ClampU8(WeightedAverageUp(s.expAccum, 2 * have, 0, arrived));
        // Here the old elements weigh single and newcomers bring fatigue 5: 12 at 20 with 3 new
        // ones give 17.
        s.fat = ClampU8(WeightedAverageUp(s.fat, have, 5, arrived));
        if (!swapMode) s.fired = 1;
        // Adds all W new elements, not just the newcomers.
        if (slotCounters) slotCounters[i] += x.W;

        const int category = x.conversion ? kEventCatElementConversions
                             : swapMode   ? kEventCatElementSwaps
                                          : kEventCatElementUpgrades;
        AddEventMessage(category, u"%s %s %s %s (%d/%d) to %s (%d/%d)", n.name, n.type,
                        ModeWord(x.conversion, swapMode, true), a.name, a.month, a.year % 100, b.name,
                        b.month, b.year % 100);
        LogLogistics(
            u"[%d.%d] %s %s %s %d+%d x [%d] %s (%s %s %d/%d%s) to %d x [%d] %s (%s %s %d/%d%s) (%d ready "
            u"men, %d men, %d ARM, %d converted, %d built, %d lost, %d%% chance, %d%% have, %d%% get, %d%% "
            u"build, %d%% pool, %d%% men, %d%% ARM, exp %d -> %d, expAccum %d -> %d, fat %d -> %d)",
            unit, i, n.name, n.type, ModeWord(x.conversion, swapMode, false), num, dam, a.id, a.name,
            a.nation, CodeName(old), a.month, a.year, a.mark, x.W, b.id, b.name, b.nation, CodeName(G),
            b.month, b.year, b.mark, menReturned, x.menNeeded, x.armCost, x.converted, x.toBuild, lost,
            chance, needF, getF, buildF, poolF, menF, armF, expBefore, int(s.exp), accBefore, int(s.expAccum),
            fatBefore, int(s.fat));
    }
}
