/*
 * Takes ready or damaged elements out of unit slots and books them, with their men, into the
 * transit pools, the Hiwi transfer pool, the loss figures and the optional statistics.
 * SendBackElements returns what GetSlotReplacementNeed reports as surplus, while
 * SendBackUnitElements returns part of the damaged elements whatever the table says. Both end in
 * the per-slot routines, which split off the Hiwis, lower the slot, book the movement, log it and
 * finally reset a slot left empty. Damaged elements may also be lost on the way, or all be killed.
 */
#include "forces/units/element_sendback.h"

#include <algorithm>

#include "forces/manpower/manpower.h"
#include "forces/replacements/slot_need.h"
#include "forces/units/element_log.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/int_math.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kSendbackSlots = 32;

bool IsSide(int side) {
    return side >= 0 && side <= 3;
}

int SendbackCodeOf(int type) {
    return IsGroundElemId(type) ? int(gGroundElems[type].type) : 0;
}

// The slot kinds a unit sends back: fighting elements and Support.
bool IsReturnedCode(int code) {
    return code < kElemCodeVehicleRepair || code == kElemCodeSupport;
}

// The Hiwis among count elements leaving the slot, when the slot carries
// the unit's labour or support assignment: each element is one by chance,
// the chance being the assignment left over the elements left.
int TakeHiwis(int unit, int slot, int count) {
    Unit_s& u = gUnits[unit];
    const int code = SendbackCodeOf(u.sqd[slot].u);
    uint8_t* assigned = nullptr;
    uint8_t* id = nullptr;
    // The assignment ids are slot numbers plus one, so 0 means that no slot carries Hiwis.
    if (code == kElemCodeLaborSquad && u.hiwi_LabId == slot + 1) assigned = &u.hiwi_Lab, id = &u.hiwi_LabId;
    if (code == kElemCodeSupport && u.hiwi_SupId == slot + 1) assigned = &u.hiwi_Sup, id = &u.hiwi_SupId;
    if (!assigned || *assigned == 0) return 0;
    const Squad_s& s = u.sqd[slot];
    int e = std::max(0, int(s.num)) + std::max(0, int(s.dam));
    int hiwis = 0;
    // Drawing without replacement: with 3 Hiwis among 10 elements the first draw has 3 chances in
    // 10, and after a hit the next has 2 in 9. Callers must therefore draw before they lower num
    // or dam.
    for (int i = 0; i < count; ++i, --e) {
        if (e > 0 && GetUnitRandom(unit, e) < *assigned) {
            ++hiwis;
            --*assigned;
        }
    }
    // Once the last Hiwi has left, the slot link is dropped too, so no slot stays marked with an
    // empty assignment.
    if (*assigned == 0) *id = 0;
    return hiwis;
}

// A slot left with nothing takes its table's type again.
void ResetEmptySlot(int unit, int slot) {
    Unit_s& u = gUnits[unit];
    Squad_s& s = u.sqd[slot];
    // Damaged elements alone keep the slot's type; it is wiped only when neither ready nor damaged
    // ones remain.
    if (s.num > 0 || s.dam > 0) return;
    s = Squad_s{};
    s.u = ObTypeAt(u.type).sqd[slot];
}

// The nation's transit entry of the manpower type; a dropped dummy when the
// data has no manpower type.
int32_t& TransitManpower(int nation) {
    // The dummy is zeroed on each call without a manpower type, so amounts added to it do not pile
    // up.
    static int32_t dropped = 0;
    const int manpower = ManpowerElemType();
    if (manpower <= 0) return dropped = 0;
    return ElemPoolAt(gElemTransitPool, nation, manpower);
}

NationElemStat_s* ManpowerStat(NationElemStat_s* stats, int nation) {
    const int manpower = ManpowerElemType();
    return manpower > 0 ? ElemStatAt(stats, nation, manpower) : nullptr;
}

// Turns a null row into a null field, which AddStat ignores, so the booking lines need no test of
// their own.
int32_t* SendbackField(NationElemStat_s* row, int32_t NationElemStat_s::*field) {
    return row ? &(row->*field) : nullptr;
}

} // namespace

// The percentage applied to returns of armoured elements, lower in bad ground conditions; other
// elements are not held back by it.
int GetSendBackShare(int unit) {
    const int condition = GetUnitGroundCondition(unit);
    if (condition == kWeatherMud || condition == kWeatherBlizzard) return 40;
    return condition == kWeatherSnow ? 60 : 80;
}

int RollSendBackLosses(int unit, int elemType, int distance, int count, NationElemStat_s* stats,
                       ElemCount_s* counts) {
    if (!IsUnitId(unit) || count < 1) return 0;
    const int64_t roll = GetUnitRandom(unit, 100);
    // The loss rate is 15 % plus half the distance, and the roll decides the fraction. Four
    // elements at distance 50 give 160: a roll of 39 loses 1, a roll of 40 loses 2. Far distances
    // push the rate above 100 %, hence the clamp to count.
    const int64_t raw = (roll + int64_t(count) * (distance / 2 + 15)) / 100;
    const int lost = int(std::clamp<int64_t>(raw, 0, count));
    if (lost <= 0) return 0;
    const Unit_s& u = gUnits[unit];
    AddStat(SendbackField(ElemStatAt(stats, u.nat, elemType), &NationElemStat_s::damagedLost), lost);
    MoveElemCountToMissing(counts, u.nat, elemType, lost);
    // Side and type index the destroyed tables, so both are checked; the loss goes into every set.
    if (IsSide(u.player) && elemType >= 0 && elemType < kMaxGroundElems)
        for (int set = 0; set < kLossSets; ++set)
            AddClampedI32(gGameState.destroyedElems[set][u.player][elemType], lost);
    return lost;
}

int SendBackExtraElements(int unit, int slot, int, NationElemStat_s* stats, ElemCount_s* counts, int count) {
    if (!IsUnitId(unit) || slot < 0 || slot >= kSendbackSlots) return 0;
    Unit_s& u = gUnits[unit];
    Squad_s& s = u.sqd[slot];
    // A request for more than the slot's ready elements is cut to what is there; zero or less
    // returns 0 with nothing changed.
    count = std::min<int>(count, s.num);
    if (count < 1 || !IsGroundElemId(s.u)) return 0;
    // The type is kept in a local because ResetEmptySlot may replace s.u before the routine ends.
    const int type = s.u;
    const int hiwis = TakeHiwis(unit, slot, count);
    s.num = int16_t(s.num - count);
    // Keeps dis from exceeding the lowered num.
    s.dis = std::min(s.dis, s.num);
    const int men = std::max(0, int(gGroundElems[type].men));
    // Five elements of 10 men with 2 Hiwis among them split into 20 Hiwi men and 30 regulars,
    // which go to separate pools.
    const int64_t hiwiMen = int64_t(hiwis) * men, regular = int64_t(count) * men - hiwiMen;
    AddClampedI32(ElemPoolAt(gElemTransitPool, u.nat, type), count);
    AddClampedI32(TransitManpower(u.nat), regular);
    AddClampedI32(gGameState.hiwiTransferPool, hiwiMen);
    AddStat(SendbackField(ElemStatAt(stats, u.nat, type), &NationElemStat_s::sentBack), count);
    AddStat(SendbackField(ManpowerStat(stats, u.nat), &NationElemStat_s::sentBack), regular);
    AddStat(SendbackField(HiwiStatRow(stats), &NationElemStat_s::sentBack), hiwiMen);
    MoveElemCountToMissing(counts, u.nat, type, count);
    const UnitLogName_s n = UnitLogNameParts(unit);
    const ElemLogName_s e = ElemLogName(type);
    LogLogistics(u"[%d.%d] %s %s sent back extra %d x [%d] %s (%s %d/%d%s), %d men and %d Hiwis", unit, slot,
                 n.name, n.type, count, e.id, e.name, e.nation, e.month, e.year, e.mark, ClampI32(regular),
                 ClampI32(hiwiMen));
    ResetEmptySlot(unit, slot);
    return count;
}

// Works like SendBackExtraElements on the damaged elements, but with losses: killed loses all of
// them and their men, otherwise distance decides the elements lost. extra changes only the log
// text. The return value counts all elements that left the slot, lost ones included.
int SendBackDamagedElements(int unit, int slot, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                            int count, bool extra, bool killed) {
    if (!IsUnitId(unit) || slot < 0 || slot >= kSendbackSlots) return 0;
    Unit_s& u = gUnits[unit];
    Squad_s& s = u.sqd[slot];
    count = std::min<int>(count, s.dam);
    if (count < 1 || !IsGroundElemId(s.u)) return 0;
    const int type = s.u, side = u.player, nat = u.nat;
    const int hiwis = TakeHiwis(unit, slot, count);
    s.dam = int16_t(s.dam - count);
    UncountDamagedElements(type, side, count);
    const int men = std::max(0, int(gGroundElems[type].men));
    const int64_t h = int64_t(hiwis) * men, w = int64_t(count) * men - h;
    int lost = 0;
    // Killed elements need no roll. This branch books the destroyed tables itself, as
    // RollSendBackLosses does for the other one.
    if (killed) {
        lost = count;
        if (IsSide(side))
            for (int set = 0; set < kLossSets; ++set)
                AddClampedI32(gGameState.destroyedElems[set][side][type], lost);
    } else {
        lost = RollSendBackLosses(unit, type, distance, count, stats, counts);
    }
    // Only survivors enter transit, though dam was lowered by the full count.
    AddClampedI32(ElemPoolAt(gElemTransitPool, nat, type), count - lost);
    AddStat(SendbackField(ElemStatAt(stats, nat, type), &NationElemStat_s::sentBack), count - lost);
    MoveElemCountToMissing(counts, nat, type, count);

    GameState_s& gs = gGameState;
    // Men are lost at a fixed 30 % when not killed, independent of how many elements were lost: of
    // 60 regulars 18 are disabled and 42 go to transit.
    const int64_t lostMen = killed ? w : w * 3 / 10, lostHiwis = killed ? h : h * 3 / 10;
    AddClampedI32(TransitManpower(nat), w - lostMen);
    AddClampedI32(gs.hiwiTransferPool, h - lostHiwis);
    NationElemStat_s* manpower = ManpowerStat(stats, nat);
    AddStat(SendbackField(manpower, &NationElemStat_s::sentBack), w - lostMen);
    if (!killed) AddStat(SendbackField(manpower, &NationElemStat_s::damagedLost), lostMen);
    AddStat(SendbackField(HiwiStatRow(stats), &NationElemStat_s::sentBack), h - lostHiwis);
    AddStat(SendbackField(HiwiStatRow(stats), &NationElemStat_s::damagedLost), lostHiwis);
    if (IsSide(side)) {
        const int cause = killed ? kMenLostKilled : kMenLostDisabled;
        AddClampedI32(gs.turnMenLost[side][cause], lostMen + lostHiwis);
        if (killed) {
            // The nation is tested apart from the side because it indexes a table with its own
            // size.
            if (nat >= 0 && nat < kLossNations) AddClampedI32(gs.menKilledByNation[nat], lostMen);
            AddClampedI32(gs.hiwiKilled, lostHiwis);
        } else {
            if (nat >= 0 && nat < kLossNations) AddClampedI32(gs.disabledManpower[nat], lostMen);
            AddClampedI32(gs.hiwiDisabled, lostHiwis);
        }
    }
    const UnitLogName_s n = UnitLogNameParts(unit);
    const ElemLogName_s e = ElemLogName(type);
    LogLogistics(
        u"[%d.%d] %s %s sends back %sdamaged %d x [%d] %s (%s %d/%d%s), %d men and %d Hiwis (%d lost, %d "
        u"men and %d Hiwis %s)",
        unit, slot, n.name, n.type, extra ? u"extra " : u"", count, e.id, e.name, e.nation, e.month, e.year,
        e.mark, ClampI32(w), ClampI32(h), lost, ClampI32(lostMen), ClampI32(lostHiwis),
        killed ? u"killed" : u"disabled");
    // Comes last, after the log line, and does nothing while the slot still holds ready elements.
    ResetEmptySlot(unit, slot);
    return count;
}

void SendBackUnitElements(int unit, bool, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                          bool killed) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int share = GetSendBackShare(unit);
    for (int slot = 0; slot < kSendbackSlots; ++slot) {
        const Squad_s& s = u.sqd[slot];
        if (s.u <= 0 || s.dam <= 0 || !IsGroundElemId(s.u)) continue;
        const GroundElem_s& e = gGroundElems[s.u];
        if (!IsReturnedCode(e.type)) continue;
        // Half the damaged elements leave, at least one. With 7 damaged that is 3; armoured ones
        // in snow are cut to 60 %, so 1 goes.
        int n = std::max(1, s.dam / 2);
        if (e.armor > 0) n = std::max(1, n * share / 100);
        SendBackDamagedElements(unit, slot, distance, stats, counts, n, false, killed);
    }
}

void SendBackElements(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s* counts) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int share = GetSendBackShare(unit);
    for (int slot = 0; slot < kSendbackSlots; ++slot) {
        const Squad_s& s = u.sqd[slot];
        // Asked afresh for each slot, since earlier returns change the unit's totals. If two slots
        // without a table entry hold 6 each of a code with 8 wanted, the first returns 4 and the
        // second then returns nothing.
        const SlotNeed_s need = GetSlotReplacementNeed(unit, refit, distance, slot);
        if (need.count >= 0 || need.type != s.u || !IsReturnedCode(SendbackCodeOf(s.u))) continue;
        int g = -need.count;
        const int num = std::max(0, int(s.num)), dam = std::max(0, int(s.dam));
        int ready = num, damaged = dam;
        // A slot to be emptied goes whole, armoured or not. A partial return takes ready elements
        // first: 5 out of 3 ready and 4 damaged means 3 ready and 2 damaged.
        if (g < num + dam) {
            if (gGroundElems[s.u].armor > 0) g = CeilDiv(g * share, 100);
            ready = std::min(g, num);
            damaged = std::min(g - ready, dam);
        }
        // Both amounts are fixed before the first call because it changes the slot. Damaged
        // elements still present keep the slot from being reset between the two calls, and an
        // amount of 0 is ignored.
        SendBackExtraElements(unit, slot, distance, stats, counts, ready);
        SendBackDamagedElements(unit, slot, distance, stats, counts, damaged, true, false);
    }
}
