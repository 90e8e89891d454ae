// Absorption, merges and break-downs of ground units.
#include "forces/organisation/unit_merges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "forces/command/hq_changes.h"
#include "forces/command/admin_points.h"
#include "forces/units/element_types.h"
#include "forces/units/element_upkeep.h"
#include "forces/units/unit_numbers.h"
#include "forces/units/unit_services.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "ground/attacks/displacement.h"
#include "ground/zoc/zone_control.h"
#include "state/hooks/unit_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/stacks/move_undo.h"
#include "state/records/unit_hex_index.h"

namespace {

constexpr int kNewUnitIdLimit = 8172; // parts of a break-down stay below this id

// Zeroes both stored figures. Absorbing, splitting and merging call it because the old values
// belong to a make-up the unit no longer has.
void ClearCombatValues(Unit_s& u) {
    u.combatValue[0] = 0;
    u.combatValue[1] = 0;
}

// A unit that leaves play: its record, report record and per-unit entries.
void FreeUnitSlot(int unit) {
    // The hook runs first, while the record still holds the unit's data; from the next line on the
    // id names an empty slot with type 0, free for a new unit.
    NoteUnitLeavesPlay(unit);
    gUnits[unit] = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[unit] = UnitAux_s{};
    gGameState.unitStatus[unit] = 0;
    gGameState.unitWithdrawal[unit] = 0;
}

// Refills the shared selection with the hex's whole stack, so ids of units that have just been
// freed or created are brought up to date.
void ListSelectionFrom(int x, int y) {
    ListUnitsInHex(x, y, UnitListFilter::kAll, &gGameState.selection);
}

// Closes a change of make-up: the hex chains, the selection and the undo.
void FinishReorganisation(int x, int y) {
    // Order matters here: the chains are rebuilt from the changed unit table before the stack is
    // listed again.
    RebuildUnitHexIndex();
    ListSelectionFrom(x, y);
    // A move recorded before the change could no longer be taken back, since the units it speaks
    // of have another make-up now.
    gMoveUndo.available = 0;
}

// The averages are weighted by ready plus damaged elements, so they must be worked out before num
// and dam change. With 10 elements at experience 60 and 5 at 90 the result is (600 + 450) / 15 =
// 70. A negative sum weighs as 0. The caller still has to empty the source slot, or its elements
// would count twice.
bool AddSquadsInto(Squad_s& to, const Squad_s& from) {
    const int n = std::max(0, to.num + to.dam);
    const int m = std::max(0, from.num + from.dam);
    to.exp = uint8_t(std::clamp(WeightedAverageUp(to.exp, n, from.exp, m), 0, 255));
    to.expAccum = uint8_t(std::clamp(WeightedAverageUp(to.expAccum, n, from.expAccum, m), 0, 255));
    to.fat = uint8_t(std::clamp(WeightedAverageUp(to.fat, n, from.fat, m), 0, 255));
    to.num = ClampI16(int64_t(to.num) + from.num);
    to.dam = ClampI16(int64_t(to.dam) + from.dam);
    return true;
}

// Elements of the absorbed unit that found no slot: ready ones to the
// transit pool, damaged ones lost as in combat.
void ReturnSurplusSlot(const Unit_s& source, const Squad_s& q) {
    // Works from the source's nation and side, so it has to run before the source record is freed.
    // The slot itself is left as it is.
    const int type = q.u;
    const int nat = source.nat;
    const int side = source.player;
    const int64_t men = GroundElemAt(type).men;
    const int manpower = FindElementTypeByCode(kElemCodeManpower);
    GameState_s& gs = gGameState;
    if (q.num > 0) {
        AddClampedI32(ElemPoolAt(gElemTransitPool, nat, type), q.num);
        // The crews are credited to the manpower entry of the same pool beside the elements
        // themselves; without a manpower element type this step is skipped.
        if (manpower > 0) AddClampedI32(ElemPoolAt(gElemTransitPool, nat, manpower), men * q.num);
    }
    // The side indexes the loss tables below, so a value outside 0 to 3 books nothing for the
    // damaged elements.
    if (q.dam > 0 && side >= 0 && side <= 3) {
        UncountDamagedElements(type, side, q.dam);
        for (int set = 0; set < kLossSets; ++set)
            if (type >= 0 && type < kMaxGroundElems) AddClampedI32(gs.destroyedElems[set][side][type], q.dam);
        const int64_t all = men * q.dam;
        // Three men in ten are lost and the others return to the pool. For 7 damaged elements of 9
        // men, 63 men give 63 * 30 / 100 = 18 lost and 45 returned; the rounding favours the pool.
        const int64_t lost = all * 30 / 100;
        if (manpower > 0) AddClampedI32(ElemPoolAt(gElemTransitPool, nat, manpower), all - lost);
        AddClampedI32(gs.battleMenLost[side][kMenLostKilled], lost);
        AddClampedI32(gs.turnMenLost[side][kMenLostKilled], lost);
        if (nat >= 0 && nat < kLossNations) AddClampedI32(gs.menKilledByNation[nat], lost);
    }
}

// Sums the plain counters, both columns of each pair. The consumption percentage is left out
// because it cannot be summed; MergeUnitSupplyRecords averages it.
void AddReportCounters(UnitAux_s& to, const UnitAux_s& from) {
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            AddClampedI32(to.received[i][j], from.received[i][j]);
        AddClampedI32(to.ammoGot[i], from.ammoGot[i]);
        AddClampedI32(to.supplyGot[i], from.supplyGot[i]);
        AddClampedI32(to.fuelGot[i], from.fuelGot[i]);
        AddClampedI32(to.supplyWanted[i], from.supplyWanted[i]);
        AddClampedI32(to.fuelWanted[i], from.fuelWanted[i]);
    }
    AddClampedI32(to.vehiclesGot, from.vehiclesGot);
    AddClampedI32(to.consumed, from.consumed);
}

} // namespace

// A slot is free when its type is 0 or less. The search starts above the unit's own id, so free
// slots below it do not count. On false, a may already hold a slot number, so callers must go by
// the answer and not by a.
bool FindTwoFreeSlots(int unit, int& a, int& b) {
    a = b = 0;
    for (int i = unit + 1; i < kNewUnitIdLimit; ++i) {
        if (gUnits[i].type > 0) continue;
        if (a == 0) {
            a = i;
        } else {
            b = i;
            return true;
        }
    }
    return false;
}

namespace {

// Called without a list, the query is used for its count alone. The unit itself is one of those
// counted, hence less than 2.
bool AloneInHex(int unit) {
    const Unit_s& u = gUnits[unit];
    return ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) < 2;
}

void RefuseBreakDown() {
    ShowTimedMessage(u"This unit may not be broken down");
}

} // namespace

void CopyIntoParts(int unit, int a, int b, bool splitHiwis) {
    Unit_s& u = gUnits[unit];
    // Cleared before the copy, so that both parts start with zeroed combat values as well.
    ClearCombatValues(u);
    // The whole record is copied first, which gives the parts the unit's hex, HQ, subTo link,
    // element types, experience and fatigue. The steps below then correct what has to be shared
    // out instead of doubled.
    gUnits[a] = u;
    gUnits[b] = u;
    NoteUnitPositionChange();
    gUnitAux[a] = gUnitAux[unit];
    gUnitAux[b] = gUnitAux[unit];
    SplitUnitSupplies(unit, a, b, 3);
    GameState_s& gs = gGameState;
    gs.unitStatus[a] = gs.unitStatus[b] = gs.unitStatus[unit];
    gs.unitWithdrawal[a] = gs.unitWithdrawal[b] = gs.unitWithdrawal[unit];
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& q = u.sqd[i];
        // Thirds are rounded down and the unit keeps the remainder, so no element is gained or
        // lost: 10 ready elements become 3 and 3 for the parts and 4 for the unit.
        const int16_t numThird = int16_t(q.num / 3), damThird = int16_t(q.dam / 3);
        gUnits[a].sqd[i].num = gUnits[b].sqd[i].num = numThird;
        gUnits[a].sqd[i].dam = gUnits[b].sqd[i].dam = damThird;
        q.num = int16_t(q.num - 2 * numThird);
        q.dam = int16_t(q.dam - 2 * damThird);
    }
    if (splitHiwis) {
        for (uint8_t Unit_s::*field : {&Unit_s::hiwi_Sup, &Unit_s::hiwi_Lab}) {
            // Same rule as for the elements: 100 becomes 33, 33 and 34, the 34 staying with the
            // unit.
            const uint8_t third = uint8_t(u.*field / 3);
            gUnits[a].*field = gUnits[b].*field = third;
            u.*field = uint8_t(u.*field - 2 * third);
        }
    }
}

namespace {

// The unit's name field set to the text, cut to leave room for its NUL, the
// rest of the field zero.
void PutUnitName(Unit_s& u, const std::string& text) {
    const size_t n = std::min(text.size(), sizeof u.name - 1);
    // Wiping the field first is harmless even when the text was built from this same name, because
    // the text is a separate string by then.
    std::memset(u.name, 0, sizeof u.name);
    std::memcpy(u.name, text.data(), n);
}

// The name's text up to its NUL, never beyond the field.
std::string UnitNameText(const Unit_s& u) {
    return std::string(u.name, strnlen(u.name, sizeof u.name));
}

// Runs after CopyIntoParts, when the three records still share one name. The "1/" put on the first
// part is what MergeUnits strips again when the parts come back together.
void PrefixPartName(int unit, const char* prefix) {
    Unit_s& u = gUnits[unit];
    // At most 37 characters of the old name follow the prefix.
    PutUnitName(u, prefix + UnitNameText(u).substr(0, 37));
}

// Division and motorized-corps break-downs share everything past their
// entry conditions.
bool BreakDownIntoParts(int unit, bool splitHiwis) {
    int a = 0, b = 0;
    // These tests change nothing in the tables, and the slot search comes last because its a and b
    // are used straight away below.
    if (!CanPayBreakDownCost(unit, true) || !AloneInHex(unit) || !FindTwoFreeSlots(unit, a, b)) {
        RefuseBreakDown();
        return false;
    }
    ReattachUnitsOnBreakDown(unit, a, b, true);
    // Set before the copy so that both parts inherit it. All three then carry the first part's id
    // in subTo, which is how MergeUnits and AbsorbMergePartners recognise parts of one unit, and
    // the first part is the one whose subTo is its own id.
    gUnits[unit].subTo = int16_t(unit);
    CopyIntoParts(unit, a, b, splitHiwis);
    // The prefixes follow the copy; put on earlier, "1/" would be carried into the names of the
    // other two parts.
    PrefixPartName(unit, "1/");
    PrefixPartName(a, "2/");
    PrefixPartName(b, "3/");
    FinishReorganisation(gUnits[unit].x, gUnits[unit].y);
    return true;
}

// The corps of BreakDownUnit: its name, its divisions' type and numbering.
struct CorpsRow_s {
    const char* corpsName;
    // Serves as an entry condition: BreakDownUnit refuses when this formation type cannot be
    // found. The parts' real type comes from guardsType or plainType.
    const char* divisionType;
    // Added to the number in the corps name to give the parts' corps field, which keeps the three
    // families apart: number 5 is stored as 5 for rifle, 1005 for cavalry and 2005 for mountain
    // corps.
    int offset;
    uint8_t corpsGds;
    // True makes a part Guards unless the record gives it a division number without the Guards
    // mark; false makes it Guards only with the mark.
    bool guardsUnlessPlain;
    const char* guardsType; // null: the plain type serves Guards parts too
    const char* plainType;
    bool mountain;
};
// The order of the rows is part of the rule. The first row whose name occurs in the unit's name
// wins, and "Guards Rifle Corps" also contains "Rifle Corps", so each Guards row must stand before
// the plain row of its family.
constexpr CorpsRow_s kCorpsRows[] = {
    {"Guards Rifle Corps", "Guards Rifle Division", 0, 1, true, "Guards Rifle Division", "Rifle Division",
     false},
    {"Rifle Corps", "Rifle Division", 0, 0, false, "Guards Rifle Division", "Rifle Division", false},
    {"Guards Cavalry Corps", "Guards Cavalry Division", 1000, 1, true, "Guards Cavalry Division",
     "Cavalry Division", false},
    {"Cavalry Corps", "Cavalry Division", 1000, 0, false, "Guards Cavalry Division", "Cavalry Division",
     false},
    {"Guards Mountain Corps", "Mountain Division", 2000, 1, true, nullptr, "Mountain Division", true},
    {"Gds Mountain Corps", "Mountain Division", 2000, 1, true, nullptr, "Mountain Division", true},
    {"Mountain Corps", "Mountain Division", 2000, 0, false, nullptr, "Mountain Division", true},
};

// Null when no row fits, which BreakDownUnit treats as a refusal.
const CorpsRow_s* FindCorpsRow(int unit) {
    for (const CorpsRow_s& row : kCorpsRows)
        if (UnitNameContains(unit, row.corpsName)) return &row;
    return nullptr;
}

// Mountain rows are tested first because their guardsType is null and must not reach the name
// search. With a result of 0 or less the caller leaves the part's type as copied from the corps.
int PartFormationType(const CorpsRow_s& row, bool guards) {
    if (row.mountain) return FindObTypeByBestName(kNationSoviet, row.plainType, false);
    if (guards) return FindObTypeByName(kNationSoviet, row.guardsType);
    return FindObTypeByBestName(kNationSoviet, row.plainType, false);
}

void AppendGuards(int unit) {
    Unit_s& u = gUnits[unit];
    // A long name loses the end of " Guards", not its own start.
    PutUnitName(u, UnitNameText(u) + " Guards");
}

} // namespace

// The target keeps its id, hex and HQ and takes over the source's strength, stores and reports;
// the source slot ends up free. Invalid, equal or empty ids return without a change. Units
// attached to the source are not looked at here, so MergeSelectedUnitInHex and AbsorbMergePartners
// re-attach theirs before calling.
void AbsorbUnit(int target, int source) {
    if (!IsUnitId(target) || !IsUnitId(source) || target == source) return;
    Unit_s& t = gUnits[target];
    Unit_s& s = gUnits[source];
    if (t.type <= 0 || s.type <= 0) return;
    // 1. Morale weighted by the ready strength of each.
    const int64_t wT = std::max(1, GetUnitStrength(target, false));
    // The floor of 1 keeps the divisor above zero when neither unit has ready strength. Both
    // strengths are read before any element moves.
    const int64_t wS = std::max(1, GetUnitStrength(source, false));
    // Morale 60 at strength 3000 and 80 at strength 1000 give (180000 + 80000) / 4000 = 65.
    t.morale = ClampI16((int64_t(t.morale) * wT + int64_t(s.morale) * wS) / (wT + wS));
    // 2. Stores and needs.
    AddClampedI32(t.truck, s.truck);
    AddClampedI32(t.vNeed, s.vNeed);
    AddClampedI32(t.sup, s.sup);
    AddClampedI32(t.sNeed, s.sNeed);
    AddClampedI32(t.ammo, s.ammo);
    AddClampedI32(t.aNeed, s.aNeed);
    AddClampedI32(t.fuel, s.fuel);
    AddClampedI32(t.fNeed, s.fNeed);
    t.support = ClampI16(int64_t(t.support) + s.support);
    t.sptNeed = ClampI16(int64_t(t.sptNeed) + s.sptNeed);
    AddClampedI32(t.airSupplyTons, s.airSupplyTons);
    // 3. The slower movement, the better record.
    t.curStrat = std::min(t.curStrat, s.curStrat);
    t.cur = std::min(t.cur, s.cur);
    t.move = std::min(t.move, s.move);
    // Compared as unsigned numbers, so a value with the top bit set ranks above any without it.
    // Won and lost are judged apart and may come from different units.
    if (uint32_t(s.won) > uint32_t(t.won)) t.won = s.won;
    if (uint32_t(s.lost) > uint32_t(t.lost)) t.lost = s.lost;
    // 4. Into a slot of the same element type.
    for (Squad_s& q : s.sqd) {
        if (q.u == 0 || q.num + q.dam <= 0) continue;
        for (Squad_s& to : t.sqd) {
            // An emptied target slot that still names the type matches too. Matching types goes
            // before filling empty slots, so that room is not used up by types the target already
            // has.
            if (to.u != q.u) continue;
            AddSquadsInto(to, q);
            // A zeroed slot marks the elements as placed; the two later passes skip it and cannot
            // count them again.
            q.u = 0;
            q.num = q.dam = 0;
            break;
        }
    }
    // 5. Into an empty slot.
    for (Squad_s& q : s.sqd) {
        if (q.u == 0 || q.num + q.dam <= 0) continue;
        for (Squad_s& to : t.sqd) {
            // Emptiness goes by the counts and not by the type, so a leftover type in the slot is
            // simply overwritten along with its experience and fatigue.
            if (to.num + to.dam >= 1) continue;
            to.u = q.u;
            to.exp = q.exp;
            to.expAccum = q.expAccum;
            to.fat = q.fat;
            to.num = q.num;
            to.dam = q.dam;
            q.u = 0;
            q.num = q.dam = 0;
            break;
        }
    }
    // 6. No room: back to the pools or lost.
    for (const Squad_s& q : s.sqd)
        if (q.u != 0 && q.num + q.dam > 0) ReturnSurplusSlot(s, q);
    // 7. Hiwis.
    t.hiwi_Sup = uint8_t(std::min(250, t.hiwi_Sup + s.hiwi_Sup));
    // The sum is taken as a plain int and capped before it goes back into a byte: 200 + 100 is
    // stored as 250 and does not wrap.
    t.hiwi_Lab = uint8_t(std::min(250, t.hiwi_Lab + s.hiwi_Lab));
    // 8. Reports, the freed slot, TOE order and the hex chains.
    MergeUnitSupplyRecords(target, source, 0);
    // The hex is saved now because s refers to the slot that the next line wipes. The supply
    // records were merged above for the same reason, and after the needs were summed, since that
    // step judges air supply against the combined needs.
    const int x = s.x, y = s.y;
    FreeUnitSlot(source);
    ClearCombatValues(t);
    ReorderUnitElementsQuiet(target);
    gMoveUndo.available = 0;
    RebuildUnitHexIndex();
    // Zones are refreshed last, once the source is gone from both the table and the hex chains. A
    // source that stood off the map has no hex to refresh.
    if (IsHexOnRulesMap(x, y)) RefreshZocAround(x, y);
}

void MergeUnitSupplyRecords(int target, int a, int b) {
    if (!IsUnitId(target)) return;
    UnitAux_s scratchA{}, scratchB{};
    UnitAux_s& t = gUnitAux[target];
    // An id that is out of range, is the target itself or repeats a is pointed at a scratch
    // record. Its zeros add nothing, and no record is counted twice.
    UnitAux_s& ra = IsUnitId(a) && a != target ? gUnitAux[a] : scratchA;
    UnitAux_s& rb = IsUnitId(b) && b != target && b != a ? gUnitAux[b] : scratchB;
    const int32_t link = t.merged == 0 ? target : 0;
    t.merged = ra.merged = rb.merged = link;
    AddReportCounters(t, ra);
    AddReportCounters(t, rb);
    // The divisor is 3 even when b is empty, an empty record counting as 0 percent: 60 and 40 give
    // 100 / 3, rounded up to 34.
    t.consumedPct = uint8_t(CeilDiv(t.consumedPct + ra.consumedPct + rb.consumedPct, 3));
    Unit_s& u = gUnits[target];
    const int64_t needs = int64_t(u.fNeed) + u.aNeed + u.sNeed;
    // Applies to the two inSupply values 0 and 151 alone, and needs some air supply and some need.
    // From 5 percent of the combined needs upwards the value is 151, below that 0: 50 against 1000
    // gives 151, 40 against 1000 gives 0.
    if ((u.inSupply == 0 || u.inSupply == 151) && u.airSupplyTons > 0 && needs > 0)
        u.inSupply = ClampedPercent(u.airSupplyTons, needs, 999, 0) < 5 ? 0 : 151;
}

void AbsorbNamedUnitsInHex(int unit, const char* text) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return;
    const int x = gUnits[unit].x, y = gUnits[unit].y;
    // A private list is taken up front because AbsorbUnit frees slots and rebuilds the hex chains
    // while the loop is still running.
    UnitList_s list{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    for (int i = 0; i < n; ++i) {
        const int other = list.ids[i];
        if (other == unit || !UnitNameContains(other, text)) continue;
        if (gUnits[other].frozen != 0) break;
        AbsorbUnit(unit, other);
    }
}

bool AbsorbMergePartners(int first, int partA, int partB) {
    if (!IsUnitId(first) || !IsUnitId(partA)) return false;
    const Unit_s& f = gUnits[first];
    // Without a positive subTo the unit is no part of a broken-down one, and there is nothing to
    // join.
    if (f.subTo <= 0) return false;
    for (int i = 1; i < kMaxUnits; ++i)
        if (gUnits[i].type > 0 && gUnits[i].subTo == f.subTo && (gUnits[i].x != f.x || gUnits[i].y != f.y))
            return false;
    // The second part's units come along too: none may stay with a record
    // that is about to be freed.
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        if (u.type > 0 && u.x <= 0 && u.delay < 1 && (u.hhq == partA || (partB > 0 && u.hhq == partB)))
            u.hhq = int16_t(first);
    }
    AbsorbUnit(first, partA);
    // Each call frees the partner it absorbs. The subTo of first is left standing, so a caller
    // that makes the unit whole has to clear it, as MergeUnits does.
    if (partB > 0) AbsorbUnit(first, partB);
    return true;
}

void MergeUnits(bool anyHq) {
    const UnitList_s& sel = gGameState.selection;
    const int count = std::clamp(sel.count, 0, kUnitListMax);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const int id = sel.ids[i];
        // The first part is the one that carries its own id in subTo. With several such units in
        // the stack the last one listed is taken.
        if (IsUnitId(id) && gUnits[id].type > 0 && gUnits[id].subTo == id) first = id;
    }
    if (first == 0) return;
    int a = 0, b = 0;
    for (int i = 0; i < count && b == 0; ++i) {
        const int id = sel.ids[i];
        if (!IsUnitId(id) || id == first || gUnits[id].type <= 0 || gUnits[id].subTo != first) continue;
        if (!anyHq && gUnits[id].hhq != gUnits[first].hhq) continue;
        (a == 0 ? a : b) = id;
    }
    // Both partners are required; a first part with just one of them beside it stays as it is.
    if (b == 0) return;
    const uint8_t* status = gGameState.unitStatus;
    const bool firstStatic = status[first] == kUnitStatusStatic;
    // Either all three parts are static or none is; a mixed set is not merged.
    if ((status[a] == kUnitStatusStatic) != firstStatic || (status[b] == kUnitStatusStatic) != firstStatic)
        return;
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        if (u.type > 0 && u.x <= 0 && (u.hhq == a || u.hhq == b) && IsSupportUnit(i)) u.hhq = int16_t(first);
    }
    if (!AbsorbMergePartners(first, a, b)) return;
    Unit_s& f = gUnits[first];
    // Clears the link so the whole unit may be broken down again, which the break-downs refuse
    // while subTo is 1 or more.
    f.subTo = 0;
    // Only the part prefix goes: a name that does not start "1/" keeps it.
    if (f.name[0] == '1' && f.name[1] == '/') {
        // Source and destination overlap, hence memmove. The last two bytes are zeroed because the
        // shift leaves old text there, so the name always ends in a NUL.
        std::memmove(f.name, f.name + 2, sizeof f.name - 2);
        f.name[sizeof f.name - 2] = f.name[sizeof f.name - 1] = 0;
    }
    FreeUnitSlot(a);
    FreeUnitSlot(b);
    ClearCombatValues(f);
    FinishReorganisation(f.x, f.y);
}

// The chosen unit is the one that disappears: the first other unit of the stack that may merge
// with it absorbs it and keeps its own id and name.
void MergeSelectedUnitInHex(int chosen) {
    GameState_s& gs = gGameState;
    const UnitList_s& sel = gs.selection;
    const int count = std::clamp(sel.count, 0, kUnitListMax);
    bool merged = false;
    if (count >= 2 && IsUnitId(chosen) && gUnits[chosen].type > 0) {
        for (int i = 0; i < count && !merged; ++i) {
            const int id = sel.ids[i];
            if (!IsUnitId(id) || id == chosen || gUnits[id].x <= 0 || gUnits[id].type <= 0) continue;
            if (!CanMergeUnits(id, chosen)) continue;
            // Whatever was attached to the chosen unit, on or off the map, moves up to its
            // superior before the id is freed.
            const int superior = gUnits[chosen].hhq;
            for (int k = 1; k < kMaxUnits; ++k)
                if (gUnits[k].type > 0 && gUnits[k].hhq == chosen) gUnits[k].hhq = int16_t(superior);
            // Recorded before the absorption, while the chosen unit's record still exists.
            RecordLostUnit(chosen, 1);
            AbsorbUnit(id, chosen);
            merged = true;
        }
    }
    if (merged)
        ChangeAdminPoints(gs.playerSide, -1, true);
    else
        ShowTimedMessage(u"No units in this hex may be merged");
    ListSelectionFrom(sel.x, sel.y);
}

// A dry run of ReattachUnitsOnBreakDown: same ascending order, same filter, same free first three.
// The two must be changed together, or the price checked here would differ from the one charged
// there.
bool CanPayBreakDownCost(int unit, bool keepThree) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    int64_t total = 0;
    int seen = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& a = gUnits[i];
        if (a.type <= 0 || a.hhq != unit || a.x > 0) continue;
        if (keepThree && seen++ < 3) continue;
        total += GetHqChangeAdminCost(i, u.hhq);
    }
    const int side = u.player;
    // Sides other than 1 and 2 hold no points, so they pass only when the total is 0.
    const int held = side >= 1 && side <= 2 ? gGameState.adminPoints[side] : 0;
    return total <= held;
}

void ReattachUnitsOnBreakDown(int unit, int partA, int partB, bool keepThree) {
    if (!IsUnitId(unit)) return;
    const Unit_s& u = gUnits[unit];
    int64_t total = 0;
    int seen = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& a = gUnits[i];
        if (a.type <= 0 || a.hhq != unit || a.x > 0) continue;
        if (keepThree && seen < 3) {
            // Counted from 0: unit 0 keeps its HQ and matches neither line below, unit 1 goes to
            // partA and unit 2 to partB.
            const int k = seen++;
            if (k == 1) a.hhq = int16_t(partA);
            if (k == 2) a.hhq = int16_t(partB);
            continue;
        }
        // The price is asked before hhq changes, while the unit is still attached to its old HQ.
        total += GetHqChangeAdminCost(i, u.hhq);
        a.hhq = u.hhq;
        a.move = -1;
    }
    const int side = u.player;
    if (side < 1 || side > 2 || total <= 0) return;
    // The charge never exceeds the points held, so the balance cannot drop below zero here.
    const int charge = int(std::min<int64_t>(total, gGameState.adminPoints[side]));
    if (charge > 0) ChangeAdminPoints(side, -charge, true);
}

// An invalid or empty id is answered with a silent false; an existing unit that does not qualify
// also brings up the message. A subTo of 1 or more means the unit is already a part and cannot be
// split again.
bool BreakDownDivision(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return false;
    const Unit_s& u = gUnits[unit];
    if ((u.nat != kNationGermany && u.nat != kNationFinland) || !UnitNameContains(unit, "Division") ||
        u.subTo >= 1) {
        RefuseBreakDown();
        return false;
    }
    return BreakDownIntoParts(unit, true);
}

bool BreakDownMechCorps(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return false;
    const Unit_s& u = gUnits[unit];
    if (u.nat != kNationSoviet || !UnitNameContains(unit, "Corps") || u.motorized != 1 || u.subTo >= 1) {
        RefuseBreakDown();
        return false;
    }
    return BreakDownIntoParts(unit, false);
}

// Tank and mechanized corps take the numbered-part route and can be merged back. The other corps
// turn into three divisions with numbers and types of their own, and no subTo link is set for
// them.
bool BreakDownUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return false;
    if (UnitNameContains(unit, "Tank Corps") || UnitNameContains(unit, "Mechanized Corps"))
        return BreakDownMechCorps(unit);
    const Unit_s& u = gUnits[unit];
    const CorpsRow_s* row = FindCorpsRow(unit);
    int a = 0, b = 0;
    if (u.nat != kNationSoviet || !UnitNameContains(unit, "Corps") || !CanPayBreakDownCost(unit, false) ||
        !AloneInHex(unit) || !FindTwoFreeSlots(unit, a, b) || row == nullptr ||
        FindObTypeByName(kNationSoviet, row->divisionType) <= 0) {
        RefuseBreakDown();
        return false;
    }
    ReattachUnitsOnBreakDown(unit, a, b, false);
    // Read before the parts are renamed, because the unit becomes the first division and loses the
    // corps name that holds the number.
    const int corpsNumber = GetUnitNameNumber(unit) + row->offset;
    // A full copy is needed: the unit is also parts[0], so the first pass of the loop already
    // overwrites fields that the later passes would read.
    const Unit_s corps = gUnits[unit]; // the division record, read after the parts change
    CopyIntoParts(unit, a, b, false);
    const int parts[3] = {unit, a, b};
    for (int k = 0; k < 3; ++k) {
        Unit_s& p = gUnits[parts[k]];
        p.won = corps.divWon[k];
        p.lost = corps.divLost[k];
        p.corps = corpsNumber;
        p.corpsGds = row->corpsGds;
        // In a row with guardsUnlessPlain, an entry with divn 0 and divGds 0 is Guards, while divn
        // 25 with divGds 0 is not. In the other rows divGds alone decides.
        const bool guards =
            row->guardsUnlessPlain ? !(corps.divGds[k] == 0 && corps.divn[k] != 0) : corps.divGds[k] != 0;
        p.guards = guards ? 1 : 0;
        const int type = PartFormationType(*row, guards);
        if (type > 0) p.type = int16_t(type);
        // Without a recorded division number the part is assigned one; otherwise it gets its
        // recorded number back. Mountain parts share one type for both kinds, so a numbered Guards
        // part shows it in its name.
        if (corps.divn[k] < 1) {
            AssignUnitNumberFromOne(parts[k]);
        } else {
            SetUnitOrdinalName(parts[k], corps.divn[k]);
            if (row->mountain && guards) AppendGuards(parts[k]);
        }
    }
    FinishReorganisation(corps.x, corps.y);
    return true;
}
