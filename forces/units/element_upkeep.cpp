/*
 * Rearranges, trains and converts the elements in a unit's slots, working directly on gUnits.
 * Realignment copies the slots, sorts them and places them on the unit's table in stages from
 * close to loose matches, taking its Hiwi assignments along. Training trades expAccum for
 * experience by random draws. Conversion breaks up surplus support squads to man slots that are
 * short of elements, which come from the nation's pool or are built from armaments. Pools and unit
 * change while the conversion loop runs, and nothing is rolled back.
 */
#include "forces/units/element_upkeep.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/random.h"
#include "forces/units/equipment_rules.h"
#include "forces/manpower/manpower.h"
#include "forces/replacements/slot_need.h"
#include "forces/units/element_log.h"
#include "forces/units/element_types.h"
#include "forces/units/unit_experience.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hq_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/int_math.h"
#include "state/settings/game_options.h"

namespace {

constexpr int kUpkeepSlots = kUnitSquadSlots;
constexpr int kStages = 12;
constexpr int kTrainingCeiling = 91; // from here on only the morale pull trains
constexpr int kTopValue = 99;
constexpr int kElemCodes = 120; // element type codes 0..119

int UpkeepCodeOf(int type) {
    return IsGroundElemId(type) ? int(gGroundElems[type].type) : 0;
}

int UpkeepHeld(const Squad_s& s) {
    return std::max(0, int(s.num)) + std::max(0, int(s.dam));
}

int MenOf(int type) {
    return IsGroundElemId(type) ? std::max(0, int(gGroundElems[type].men)) : 0;
}

int32_t* UpkeepField(NationElemStat_s* row, int32_t NationElemStat_s::*field) {
    return row ? &(row->*field) : nullptr;
}

// A draw of the unit's stream; a range of 0 or less gives 0 without a draw.
int Draw(int unit, int n) {
    return n > 0 ? GetUnitRandom(unit, n) : 0;
}

// ---- Realignment -------------------------------------------------------------------

// Whether unit type M may take TOE slot type L in the stage.
bool StageAccepts(int stage, int m, int l, int codeCountOfM) {
    // The last stage takes any free slot. There are as many target slots as source slots and a
    // source fills at most one, so no typed slot with elements is left over.
    if (stage == 11) return true;
    // A slot without a table entry comes before the looser matches of stages 7 to 10, so a poorly
    // matching type does not take a slot meant for another while a spare one is free.
    if (stage == 6) return l == 0;
    if (l <= 0) return false;
    switch (stage) {
    case 0:
        // Tried ahead of the exact match: when just one filled slot has M's code in the table, an
        // upgrade may take the slot of the type it replaces.
        return codeCountOfM == 1 && IsInUpgradeChain(m, l);
    case 1:
        return m == l;
    case 2:
        return IsInUpgradeChain(m, l);
    case 3:
        return IsInUpgradeChain(l, m);
    case 4:
        // Free-swap types are held back here and in stage 5, which leaves the closely matching
        // slots to types that may not be swapped freely.
        return UpkeepCodeOf(m) == UpkeepCodeOf(l) && !IsFreeSwapClass(m);
    case 5:
        return IsSameElementTypeGroup(m, l) && !IsFreeSwapClass(m) && !IsRestrictedSwapClass(m);
    case 7:
        return UpkeepCodeOf(m) == UpkeepCodeOf(l);
    case 8:
        return IsSameElementTypeGroup(m, l);
    case 9:
        return IsSameElementCategory(m, l);
    case 10:
        return IsSameElementClass(m, l);
    default:
        return false;
    }
}

// A Hiwi assignment of the unit noted before the slots move: the slot it
// names, how many elements that slot held and the men of one of them.
struct HiwiNote_s {
    int code;
    uint8_t* count;
    uint8_t* id;
    const char16_t* removedFormat;
    bool pending = false;
    int oldSlot = -1, held = 0, men = 0;
};

void NoteHiwis(HiwiNote_s& note, const Unit_s& u) {
    if (*note.count == 0 || *note.id == 0) return;
    note.pending = true;
    note.oldSlot = *note.id - 1;
    int type = 0;
    if (note.oldSlot < kUpkeepSlots) {
        note.held = UpkeepHeld(u.sqd[note.oldSlot]);
        type = u.sqd[note.oldSlot].u;
    }
    // An id naming no slot or a slot without a type still stands for Hiwis:
    // they are men of the assignment's kind.
    if (!IsGroundElemId(type)) type = FindElementTypeByCode(note.code);
    note.men = MenOf(type);
}

// The assignment follows a slot of its kind that holds at least as many
// elements as its old slot did.
void FollowHiwis(HiwiNote_s& note, const Squad_s& moved, int newSlot) {
    // Called after each placement and merge, so a slot may qualify late. If the old slot held 30
    // and the new one starts with 20, the note stays pending; a merge of 12 makes 32 and the
    // assignment moves there.
    if (!note.pending || UpkeepCodeOf(moved.u) != note.code || *note.count == 0 ||
        UpkeepHeld(moved) < note.held)
        return;
    *note.id = uint8_t(newSlot + 1);
    note.pending = false;
}

void RemoveHiwis(HiwiNote_s& note, int unit, NationElemStat_s* stats) {
    if (!note.pending) return;
    const int elements = *note.count;
    const int64_t men = int64_t(elements) * note.men;
    gGameState.hiwiTransferPool = ClampI32(int64_t(gGameState.hiwiTransferPool) + men);
    AddStat(UpkeepField(HiwiStatRow(stats), &NationElemStat_s::sentBack), men);
    *note.count = 0;
    *note.id = 0;
    const UnitLogName_s n = UnitLogNameParts(unit);
    LogLogistics(note.removedFormat, unit, note.oldSlot, n.name, n.type, elements, ClampI32(men));
}

void MergeSlot(Squad_s& into, Squad_s& from) {
    // The weights are read before the counts are added. 10 elements with experience 60 and 30 with
    // 40 give (600 + 1200) / 40 = 45.
    const int a = UpkeepHeld(into), b = UpkeepHeld(from);
    into.exp = ClampU8(WeightedAverageUp(into.exp, a, from.exp, b));
    into.expAccum = ClampU8(WeightedAverageUp(into.expAccum, a, from.expAccum, b));
    into.fat = ClampU8(WeightedAverageUp(into.fat, a, from.fat, b));
    into.num = ClampI16(int64_t(into.num) + from.num);
    into.dis = ClampI16(int64_t(into.dis) + from.dis);
    into.dam = ClampI16(int64_t(into.dam) + from.dam);
    from = Squad_s{};
}

void LogReorder(int unit, const Squad_s (&before)[kUpkeepSlots], const Squad_s (&after)[kUpkeepSlots]) {
    const ObType_s& ob = ObTypeAt(gUnits[unit].type);
    const UnitLogName_s n = UnitLogNameParts(unit);
    LogLogistics(u"[%d] %s %s reordered OB", unit, n.name, n.type);
    LogLogistics(u"%-43.43s %-43.43s %-43.43s M A", u"BEFORE", u"TOE", u"AFTER");
    for (int k = 0; k < kUpkeepSlots; ++k) {
        const int toe = ob.sqd[k], now = after[k].u;
        if (before[k].u == 0 && toe == 0 && now == 0) continue;
        const ElemLogName_s a = ElemLogName(before[k].u), t = ElemLogName(toe), c = ElemLogName(now);
        const int relation = GetElementTypeRelation(now, toe);
        // The highest relation number marked Y in the log. It does not restrict the placement,
        // which is finished by then.
        const int allowed = IsFreeSwapClass(now) ? 3 : IsRestrictedSwapClass(now) ? 4 : 5;
        LogLogistics(
            u"%4d [%4d] %-20.20s (%2.2s %2d/%2d) %4d [%4d] %-20.20s (%2.2s %2d/%2d) %4d [%4d] %-20.20s "
            u"(%2.2s %2d/%2d) %d %s",
            UpkeepHeld(before[k]), a.id, a.name, a.nation, a.month, a.year % 100, int(ob.sqdNum[k]), t.id,
            t.name, t.nation, t.month, t.year % 100, UpkeepHeld(after[k]), c.id, c.name, c.nation, c.month,
            c.year % 100, relation, relation >= 1 && relation <= allowed ? u"Y" : u"N");
    }
}

} // namespace

// Negative puts a first. Filled slots lead, then available types, larger holdings, newer types and
// lower ids; since the stages walk the sorted copy, this decides who picks a target first. Two
// empty slots are equal, as a sort needs.
int CompareToeSlots(const Squad_s& a, const Squad_s& b) {
    const int ha = UpkeepHeld(a), hb = UpkeepHeld(b);
    const bool fa = a.u > 0 && ha > 0, fb = b.u > 0 && hb > 0;
    if (fa != fb) return fa ? -1 : 1;
    if (!fa) return 0;
    const bool va = IsElementAvailable(a.u, true), vb = IsElementAvailable(b.u, true);
    if (va != vb) return va ? -1 : 1;
    if (ha != hb) return ha > hb ? -1 : 1;
    const GroundElem_s& ea = GroundElemAt(a.u);
    const int dateA = ea.year * 12 + ea.month;
    const GroundElem_s& eb = GroundElemAt(b.u);
    const int dateB = eb.year * 12 + eb.month;
    if (dateA != dateB) return dateA > dateB ? -1 : 1;
    return a.u < b.u ? -1 : a.u > b.u ? 1 : 0;
}

void ReorderUnitElements(int unit, NationElemStat_s* stats, ElemCount_s*) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    if (u.hq >= 1 && u.hq <= 4) return;
    const ObType_s& ob = ObTypeAt(u.type);

    HiwiNote_s labour{kElemCodeLaborSquad, &u.hiwi_Lab, &u.hiwi_LabId,
                      u"[%d.%d] %s %s removed Hiwi labor assignment of %d elements (%d men)"};
    HiwiNote_s support{kElemCodeSupport, &u.hiwi_Sup, &u.hiwi_SupId,
                       u"[%d.%d] %s %s removed Hiwi support assignment of %d elements (%d men)"};
    // Must run while the slots are still in their old order, since the ids name old positions.
    NoteHiwis(labour, u);
    NoteHiwis(support, u);

    Squad_s before[kUpkeepSlots];
    std::copy(std::begin(u.sqd), std::end(u.sqd), before);
    int codeCount[kElemCodes] = {};
    for (int i = 0; i < kUpkeepSlots; ++i) {
        // Counts by the code of the table entry, not of the elements that stand in the slot.
        const int code = UpkeepCodeOf(ob.sqd[i]);
        if (UpkeepHeld(before[i]) > 0 && code >= 0 && code < kElemCodes) ++codeCount[code];
    }

    Squad_s work[kUpkeepSlots];
    std::copy(std::begin(before), std::end(before), work);
    std::stable_sort(std::begin(work), std::end(work),
                     [](const Squad_s& a, const Squad_s& b) { return CompareToeSlots(a, b) < 0; });
    Squad_s fresh[kUpkeepSlots] = {};

    // The stages form the outer loop so that a close match for one slot is tried before a loose
    // match for another can take its target.
    for (int stage = 0; stage < kStages; ++stage) {
        for (Squad_s& slot : work) {
            const int m = slot.u;
            if (m <= 0 || UpkeepHeld(slot) <= 0) continue;
            int target = -1;
            // From here on a type joins a slot it already has instead of using up a second one; in
            // the earlier stages it may fill several matching slots.
            if (stage >= 6)
                for (int k = 0; k < kUpkeepSlots && target < 0; ++k)
                    if (fresh[k].u == m) target = k;
            if (target >= 0) {
                MergeSlot(fresh[target], slot);
            } else {
                const int code = UpkeepCodeOf(m);
                const int mCount = code >= 0 && code < kElemCodes ? codeCount[code] : 0;
                int bestGap = 0;
                for (int k = 0; k < kUpkeepSlots; ++k) {
                    if (fresh[k].u != 0 || !StageAccepts(stage, m, ob.sqd[k], mCount)) continue;
                    // Among the allowed slots the one with the nearest table count wins. 20
                    // elements facing counts of 27 and 18 have gaps of 7 and 2 and take the
                    // second; on a tie the lower slot stays.
                    const int gap = std::abs(ob.sqdNum[k] - UpkeepHeld(slot));
                    if (target < 0 || gap < bestGap) target = k, bestGap = gap;
                }
                if (target < 0) continue;
                fresh[target] = slot;
                slot = Squad_s{};
            }
            FollowHiwis(labour, fresh[target], target);
            FollowHiwis(support, fresh[target], target);
        }
    }
    // Table slots left empty still get their type, since ConvertSupportSquads passes over slots
    // without one.
    for (int k = 0; k < kUpkeepSlots; ++k)
        if (ob.sqd[k] > 0 && ob.sqdNum[k] > 0 && fresh[k].u == 0) fresh[k].u = ob.sqd[k];
    // Only after the last stage is it certain that no slot took over the assignment.
    RemoveHiwis(labour, unit, stats);
    RemoveHiwis(support, unit, stats);

    std::copy(std::begin(fresh), std::end(fresh), u.sqd);
    if (!stats || !gLogisticsLogOn) return;
    for (int k = 0; k < kUpkeepSlots; ++k)
        if (before[k].u != fresh[k].u) {
            LogReorder(unit, before, fresh);
            break;
        }
}

// Moves the slots in the same way but books no statistics and writes no reorder table. Men of a
// dropped Hiwi assignment still reach the transfer pool.
void ReorderUnitElementsQuiet(int unit) {
    ReorderUnitElements(unit, nullptr, nullptr);
}

void TrainUnitElements(int unit, bool refit, int, int replacementMorale, int replacementExperience) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int side = u.player;
    const int level = side >= 0 && side <= 3 ? gGameState.options.words[side][kOptMoraleLevel] : 0;
    const bool adjacent = IsEnemyControlAdjacent(GetUnitHexX(unit), GetUnitHexY(unit), side);
    const int morale = u.morale;
    for (int slot = 0; slot < kUpkeepSlots; ++slot) {
        Squad_s& s = u.sqd[slot];
        const int code = UpkeepCodeOf(s.u);
        if (s.u <= 0 || UpkeepHeld(s) <= 0 || (code >= kElemCodeVehicleRepair && code != kElemCodeSupport))
            continue;
        const int expBefore = s.exp, accBefore = s.expAccum;
        int exp = s.exp, acc = s.expAccum;
        if (exp == 0) exp = RollNewElementExperience(unit, replacementMorale, false, replacementExperience);
        if (exp < morale) {
            exp += 1;
            // Tested on the value just raised: with morale 50, experience 20 becomes 21 and then
            // 23, while 24 becomes 25 and stops.
            if (2 * exp < morale) exp += 2;
        }
        // One gain of the accumulator: a chance below the Morale Level.
        auto accumulatorGain = [&]() {
            // The range shrinks as experience nears the Morale Level and is empty at or above it,
            // so no gain is possible there. With level 100 and experience 60 it is 40, set against
            // a second draw with a range of 100.
            const int w = Draw(unit, level - exp);
            return GetUnitRandom(unit, 100) < w;
        };
        bool done = false;
        if (exp < morale) {
            if (exp >= kTrainingCeiling)
                done = true;
            else if (acc > 0 && accumulatorGain())
                ++exp, --acc;
        }
        if (!done && exp >= kTrainingCeiling) done = true;
        // The conditions run in this order so that a draw is made only when the earlier ones hold.
        // A larger expAccum makes the first draw easier to pass, and one point of it buys the
        // whole gain.
        if (!done && exp < morale && refit && !adjacent && Draw(unit, exp) < acc && accumulatorGain()) {
            exp += EngRandom1(3);
            --acc;
            done = true;
        }
        // Not bound to morale, so elements above it can still gain, and a slot that gained one
        // point in the first step may gain another here.
        if (!done && exp < kTrainingCeiling && Draw(unit, exp) < acc && accumulatorGain()) ++exp, --acc;
        s.exp = ClampU8(exp);
        s.expAccum = ClampU8(acc);
        if (s.exp == expBefore) continue;
        const UnitLogName_s n = UnitLogNameParts(unit);
        const ElemLogName_s e = ElemLogName(s.u);
        LogLogistics(u"[%d.%d] %s %s trains %d+%d x [%d] %s (%s %d/%d%s) (exp %d -> %d, expAccum %d -> %d)",
                     unit, slot, n.name, n.type, int(s.num), int(s.dam), e.id, e.name, e.nation, e.month,
                     e.year, e.mark, expBefore, int(s.exp), accBefore, int(s.expAccum));
    }
    for (Squad_s& s : u.sqd) {
        s.exp = uint8_t(std::min<int>(s.exp, kTopValue));
        s.fat = uint8_t(std::min<int>(s.fat, kTopValue));
    }
    u.morale = int16_t(std::min<int>(u.morale, kTopValue));
}

void ConvertSupportSquads(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                          int replacementMorale, int replacementExperience) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    if (u.hq > 0) return;
    int sup = -1;
    for (int i = 0; i < kUpkeepSlots && sup < 0; ++i)
        if (u.sqd[i].u > 0 && UpkeepCodeOf(u.sqd[i].u) == kElemCodeSupport) sup = i;
    if (sup <= 0) return;
    Squad_s& ss = u.sqd[sup];
    const int hiwis = u.hiwi_SupId == sup + 1 ? u.hiwi_Sup : 0;
    // A num of 40 with 5 Hiwis and a need of 25 leaves 10. The minimum keeps a negative need from
    // releasing more squads than there are.
    int surplus = std::min<int>(ss.num, ss.num - hiwis - u.sptNeed);
    if (surplus < 1) return;

    const int nat = u.nat, supType = ss.u, supMen = MenOf(supType);
    const int manpower = ManpowerElemType();
    const int arms = FindElementTypeByCode(kElemCodeArtilleryFactory);
    const UnitLogName_s n = UnitLogNameParts(unit);
    // Men released but not yet used; the remainder is carried from one slot to the next.
    int64_t freed = 0;
    for (int j = 0; j < kUpkeepSlots; ++j) {
        Squad_s& s = u.sqd[j];
        const int o = s.u, code = UpkeepCodeOf(o);
        if (o <= 0 || (code != 1 && code != 51 && code != 53)) continue;
        const SlotNeed_s need = GetSlotReplacementNeed(unit, refit, distance, j);
        // A slot qualifies when it lacks at least as many as it holds: 10 held and 12 needed
        // passes, 15 held and 9 needed does not.
        if (need.type != o || need.count < UpkeepHeld(s)) continue;
        const GroundElem_s& e = gGroundElems[o];
        const bool buildable =
            IsElementAvailable(o, true) && e.buildCost < 9999 && e.disallowBuild == 0 && e.nat == nat;
        const int menO = std::max(0, int(e.men));
        int left = need.count, gained = 0, built = 0, used = 0;
        while (left > 0) {
            if (surplus == 0 && freed < menO) break;
            int32_t& pool = ElemPoolAt(gElemPool, nat, o);
            int32_t& armaments = ElemPoolAt(gElemPool, nat, arms);
            const bool canBuild = buildable && arms > 0 && armaments >= e.buildCost;
            // Tested before squads are broken up, so none is spent on an element that can be
            // neither drawn nor built.
            if (pool <= 0 && !canBuild) break;
            // With 6 men in a squad and 10 in the new element, two squads free 12, and the 2 left
            // over count towards the next element.
            while (freed < menO && surplus > 0) {
                ss.num = int16_t(ss.num - 1);
                ss.dis = std::min(ss.dis, ss.num);
                --surplus;
                ++used;
                freed += supMen;
                ElemPoolAt(gElemTransitPool, nat, supType) =
                    ClampI32(int64_t(ElemPoolAt(gElemTransitPool, nat, supType)) + 1);
                AddStat(UpkeepField(ElemStatAt(stats, nat, supType), &NationElemStat_s::sentBack), 1);
                if (ElemCount_s* c = ElemCountAt(counts, nat, supType)) AddStat(&c->inUse, -1);
            }
            if (freed < menO) continue; // the surplus ran out: the test above stops
            // The pool goes first. With it empty, the test above has ensured that the armaments
            // cover the cost.
            if (pool > 0) {
                --pool;
            } else {
                ElemPoolAt(gElemBuilt, nat, o) = ClampI32(int64_t(ElemPoolAt(gElemBuilt, nat, o)) + 1);
                armaments = ClampI32(int64_t(armaments) - std::max<int>(0, e.buildCost));
                AddStat(UpkeepField(ElemStatAt(stats, nat, o), &NationElemStat_s::produced), 1);
                ++built;
            }
            s.num = ClampI16(int64_t(s.num) + 1);
            AddStat(UpkeepField(ElemStatAt(stats, nat, o), &NationElemStat_s::addedToUnits), 1);
            --left;
            freed -= menO;
            ++gained;
        }
        if (gained == 0) continue;
        const int expBefore = s.exp, accBefore = s.expAccum, fatBefore = s.fat;
        if (s.exp == 0)
            s.exp = ClampU8(RollNewElementExperience(unit, replacementMorale, false, replacementExperience));
        // The count in s.num has already grown, so the gained elements are taken off again to get
        // the old weight.
        const int have = UpkeepHeld(s), old = have - gained;
        // Newcomers bring half the support squads' experience at half weight. 10 old elements at
        // 60 and 5 new ones from squads at 40 give (20 x 60 + 5 x 20) / 25 = 52.
        s.exp = ClampU8(WeightedAverageUp(s.exp, 2 * old, ss.exp / 2, gained));
        s.expAccum = ClampU8(WeightedAverageUp(s.expAccum, 2 * old, ss.expAccum / 2, gained));
        s.fat = ClampU8(WeightedAverageUp(s.fat, old, ss.fat, gained));
        const ElemLogName_s t = ElemLogName(o);
        LogLogistics(
            u"[%d.%d] %s %s converts %d support squads to %d x [%d] %s (%s %d/%d%s) (%d built, exp %d -> "
            u"%d, expAccum %d -> %d, fat %d -> %d)",
            unit, j, n.name, n.type, used, gained, t.id, t.name, t.nation, t.month, t.year, t.mark, built,
            expBefore, int(s.exp), accBefore, int(s.expAccum), fatBefore, int(s.fat));
    }
    if (freed <= 0) return;
    // Men left over after the last slot go back as manpower, provided that element type exists.
    if (manpower > 0) {
        int32_t& transit = ElemPoolAt(gElemTransitPool, nat, manpower);
        transit = ClampI32(int64_t(transit) + freed);
        AddStat(UpkeepField(ElemStatAt(stats, nat, manpower), &NationElemStat_s::sentBack), freed);
    }
    LogLogistics(u"[%d.%d] %s %s sent back %d men", unit, sup, n.name, n.type, ClampI32(freed));
}
