/*
 * Keeps the books of a battle: forces at the start, events while it is fought, and losses at the
 * end. gCurrentBattle selects the record and statistics block that most functions write to, and an
 * index out of range leads to a scratch copy, so callers need no check of their own.
 * InitBattleStatistics wipes the block and enters the starting strengths, so it has to run before
 * events are counted. During combat each damaged or destroyed element raises the game's running
 * counters and, while gCombatPhase is above 0, a column of the statistics. ShowBattleLosses then
 * turns those running counters into the record's totals.
 */
#include "ground/battle/battle_books.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "air/mission_tallies.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/element_types.h"
#include "forces/units/unit_counts.h"
#include "state/queries/unit_basics.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

// While this is 0, damaged and destroyed elements still reach the counters in gGameState, but no
// column of the battle statistics.
int32_t gCombatPhase = 0;

namespace {

constexpr int kFirstBattle = 1;
constexpr int kObTypeFirstCounted = 1;
constexpr int kKilledChance = 40; // percent of men disabled in combat that are killed

// Storage row of an event kind: the rows are destroyed, damaged then
// destroyed, damaged, disrupted, while callers number the kinds destroyed,
// damaged, damaged then destroyed, disrupted.
constexpr int kEventRow[4] = {0, 2, 1, 3};

// Just these two sides have rows in the statistics, which are indexed by side - 1; callers must
// test a side here before using it as an index.
bool IsBattleSide(int side) {
    return side == kSideAxis || side == kSideSoviet;
}

Battle_s& CurrentBattle() {
    static Battle_s dummy;
    if (gCurrentBattle < kFirstBattle || gCurrentBattle >= kMaxBattles) {
        // Cleared on each call, so values written while no battle is current never show up in a
        // later read.
        dummy = Battle_s{};
        return dummy;
    }
    return gBattles[gCurrentBattle];
}

BattleElemStats_s& CurrentStats() {
    static BattleElemStats_s dummy;
    if (gCurrentBattle < kFirstBattle || gCurrentBattle >= kMaxBattles) {
        dummy = BattleElemStats_s{};
        return dummy;
    }
    return gBattleStats[gCurrentBattle];
}

// Clamps at the limits of int16, so a busy counter stops at 32767 instead of turning negative.
void AddShort(int16_t& counter, int by) {
    counter = int16_t(std::clamp(int(counter) + by, int(INT16_MIN), int(INT16_MAX)));
}

void AddInt(int32_t& counter, int64_t by) {
    counter = int32_t(std::clamp<int64_t>(int64_t(counter) + by, INT32_MIN, INT32_MAX));
}

// Returns the entry of an element type, or claims the first empty one for it. With the table full
// it returns null and the caller drops the event. The type must not be 0, because that would match
// an empty entry.
template <class E> E* FindOrClaim(E (&entries)[kBattleStatEntries], int elemType) {
    for (E& e : entries)
        if (e.elemId == elemType) return &e;
    for (E& e : entries) {
        if (e.elemId != 0) continue;
        e.elemId = elemType;
        return &e;
    }
    return nullptr;
}

// For a side or type out of range this gives a scratch counter reset to 0: an increase is lost and
// UncountDamagedElement stops at its zero test.
int32_t& DamagedCount(int side, int elemType) {
    static int32_t dummy;
    if (side < 0 || side > 3 || elemType < 0 || elemType >= kMaxGroundElems) {
        dummy = 0;
        return dummy;
    }
    return gGameState.damagedElems[side][elemType];
}

// Cuts the name to room - 1 characters and always ends it with a zero; room must be at least 1.
void CopyName(char* to, size_t room, const char* from) {
    size_t n = strnlen(from, room - 1);
    memcpy(to, from, n);
    to[n] = 0;
}

struct SideLoss_s {
    int64_t men = 0, guns = 0, afv = 0, fighters = 0, bombers = 0, utility = 0;
};

SideLoss_s SumSideLosses(int side) {
    SideLoss_s l;
    for (int e = 1; e < kMaxGroundElems; ++e) {
        const int64_t d = gGameState.destroyedElems[kLossSetBattle][side][e];
        const int64_t m = gGameState.damagedElems[side][e];
        // A damaged element counts as half a loss, rounded down: 3 destroyed and 5 damaged give 5.
        // A single damaged one alone gives 0 and is skipped, men included.
        const int64_t n = d + m / 2;
        if (n <= 0) continue;
        const int64_t men = GroundElemAt(e).men;
        // The men are multiplied before halving, so an odd damaged count loses no half squad: with
        // 10 men each, 3 destroyed and 5 damaged give 30 + 25 = 55.
        l.men += d * men + men * m / 2;
        const int cls = GetElementClass(e);
        if (cls == 2 || cls == 8) l.guns += n;
        if (cls == 3 || cls == 7 || cls == 9) l.afv += n;
    }
    for (int t = 0; t < kMaxAircraft; ++t) {
        const int64_t n = gGameState.aircraftLost[kLossSetBattle][side][t];
        if (n <= 0) continue;
        switch (gAircraft[t].type) {
        case kAircraftFighter:
        case kAircraftFighterBomber:
        case kAircraftNightFighter:
        case kAircraftJetFighter:
        case kAircraftFloatFighter:
            l.fighters += n;
            break;
        case kAircraftTacticalBomber:
        case kAircraftLevelBomber:
        case kAircraftTorpedoBomber:
            l.bombers += n;
            break;
        // Every aircraft type not named above is counted here.
        default:
            l.utility += n;
            break;
        }
    }
    return l;
}

} // namespace

// Only chooses a number. When record 1 is used again its old contents remain until
// ClearBattleRecord is called.
int FindFreeBattleRecord() {
    if (const int n = FirstFreeBattleRecord(); n > 0) return n;
    AddEventMessage(kEventCatDebugLog, u"Battle table full: battle record %d is used again", kFirstBattle);
    return kFirstBattle;
}

void StampBattleDate() {
    Battle_s& b = CurrentBattle();
    b.turn = gGameState.turn;
    b.year = gGameState.year;
    b.month = uint8_t(gGameState.month);
    b.day = uint8_t(gGameState.day);
}

// Record and statistics share an index and are cleared together. Zeroing x also makes the record
// count as free for FindFreeBattleRecord, until a position is written.
void ClearBattleRecord(int n) {
    if (n < kFirstBattle || n >= kMaxBattles) return;
    gBattles[n] = Battle_s{};
    gBattleStats[n] = BattleElemStats_s{};
}

// Despite the name nothing is displayed: the counts are written to the current record, replacing
// earlier ones. A unit counts if its list entry is flagged and it is fighting.
void ShowBattleForces() {
    const GameState_s& gs = gGameState;
    Battle_s& b = CurrentBattle();
    auto sum = [&](const UnitList_s& list, int side, bool skipHq) {
        if (!IsBattleSide(side)) return;
        int64_t men = 0, guns = 0, afv = 0;
        const int n = std::clamp<int>(list.count, 0, kUnitListMax);
        for (int i = 0; i < n; ++i) {
            const int id = list.ids[i];
            if (!list.flags[i] || !IsUnitId(id)) continue;
            const Unit_s& u = gUnits[id];
            // Headquarters are left out on the attacking side only; those among the defenders
            // count.
            if (u.fighting == 0 || (skipHq && u.hq > 0)) continue;
            const int t = GetUnitObType(id);
            if (t < kObTypeFirstCounted || t > kObTypeLast) continue;
            men += CountUnitMen(id, false);
            guns += CountUnitGuns(id, false);
            afv += CountUnitAfvs(id, false);
        }
        b.menStart[side] = ClampI32(men);
        b.gunsStart[side] = ClampI32(guns);
        b.afvStart[side] = ClampI32(afv);
    };
    sum(gs.attackers, gs.attackerSide, true);
    sum(gs.defenders, gs.defenderSide, false);
}

void ShowBattleLosses() {
    const GameState_s& gs = gGameState;
    Battle_s& b = CurrentBattle();
    // Indexed by the side number itself, so entry 0 stays empty.
    SideLoss_s loss[3];
    for (int side = kSideAxis; side <= kSideSoviet; ++side)
        loss[side] = SumSideLosses(side);
    for (int side : {int(gs.attackerSide), int(gs.defenderSide)}) {
        // The attacker of a surrender record is stored as side + 10, which fails this test, so
        // nothing is written for it.
        if (!IsBattleSide(side)) continue;
        const SideLoss_s& l = loss[side];
        b.menLost[side] = ClampI32(l.men);
        b.gunsLost[side] = ClampI32(l.guns);
        b.afvLost[side] = ClampI32(l.afv);
        b.fightersLost[side] = ClampI32(l.fighters);
        b.bombersLost[side] = ClampI32(l.bombers);
        b.utilityLost[side] = ClampI32(l.utility);
    }
}

// Builds a complete one-unit battle record for the surrender and then moves gCurrentBattle on to a
// free one. The unit must still be on its hex with its elements, as place, terrain and losses are
// read from it here. The side fields in gGameState are changed too.
int CreateSurrenderBattle(int unit) {
    const int slot = FindFreeBattleRecord();
    // Set before StampBattleDate, which writes to the current record.
    gCurrentBattle = slot;
    const Unit_s& u = UnitAt(unit);
    const int side = u.player;
    GameState_s& gs = gGameState;
    // No real side attacked, so the surrendering side plus 10 stands in: side 1 gives 11.
    gs.attackerSide = int16_t(side + 10);
    gs.defenderSide = int16_t(side);
    ClearBattleRecord(slot);
    Battle_s& b = gBattles[slot];
    b.attackerSide = int16_t(side + 10);
    // A positive x marks the record as taken; without it the search at the end would return this
    // same slot again.
    b.x = u.x;
    b.y = u.y;
    b.result = kBattleSurrender;
    StampBattleDate();
    b.defenderFate[0][0] = 1;
    b.defenderFate[0][1] = kBattleSurrender;
    b.terrain = uint8_t(HexAt(u.x, u.y).terrain);
    b.groundCondition = uint8_t(GetHexGroundCondition(u.x, u.y));
    BattleUnit_s* units = side == kSideSoviet ? b.sovietUnits : b.axisUnits;
    char(*names)[40] = side == kSideSoviet ? b.sovietUnitNames : b.axisUnitNames;
    units[0].obType = u.type;
    CopyName(names[0], sizeof names[0], u.name);
    if (IsBattleSide(side)) {
        // Everything the unit holds is booked as lost, directly from its strength and not from the
        // battle's loss counters.
        b.menLost[side] = CountUnitMen(unit, true);
        b.gunsLost[side] = CountUnitGuns(unit, true);
        b.afvLost[side] = CountUnitAfvs(unit, true);
    }
    gCurrentBattle = FindFreeBattleRecord();
    return gCurrentBattle;
}

// Works in two passes: one over the units gathers sums per side in 64 bits, the other writes
// averages and starting counts into the block. Anything counted in the block before the call is
// lost.
void InitBattleStatistics() {
    BattleElemStats_s& st = CurrentStats();
    st = BattleElemStats_s{};
    struct SideSums_s {
        int64_t ready = 0, damaged = 0, disrupted = 0, expSum = 0, fatSum = 0, men = 0, menMorale = 0;
        std::vector<int64_t> readyByType = std::vector<int64_t>(kMaxGroundElems);
        std::vector<int64_t> damagedByType = std::vector<int64_t>(kMaxGroundElems);
        std::vector<bool> hqSeen = std::vector<bool>(kMaxUnits);
    };
    SideSums_s sums[2];
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || !IsBattleSide(u.player)) continue;
        const int k = u.player - 1;
        SideSums_s& s = sums[k];
        st.unitsInBattle[k] = int16_t(std::min(st.unitsInBattle[k] + 1, int(INT16_MAX)));
        if (u.x > 0) st.unitsOnMap[k] = int16_t(std::min(st.unitsOnMap[k] + 1, int(INT16_MAX)));
        // Several units under one headquarters must count it once, so the headquarters already met
        // are marked for each side.
        if (IsUnitId(u.hhq) && gUnits[u.hhq].hq > 0 && !s.hqSeen[u.hhq]) {
            s.hqSeen[u.hhq] = true;
            st.groundHqs[k] = uint8_t(std::min(st.groundHqs[k] + 1, 255));
        }
        for (const Squad_s& q : u.sqd) {
            if (q.u <= 0 || q.u >= kMaxGroundElems) continue;
            // Experience and fatigue are weighted by ready plus damaged elements: 10 at experience
            // 60 and 30 at 40 give 1800 / 40 = 45.
            const int64_t held = int64_t(q.num) + q.dam;
            s.damaged += q.dam;
            s.expSum += held * q.exp;
            s.disrupted += q.dis;
            s.fatSum += held * q.fat;
            s.ready += q.num;
            s.readyByType[q.u] += q.num;
            s.damagedByType[q.u] += q.dam;
        }
        // Trucks are held outside the squad slots. They are added to the per-type list only, so
        // the side's total of ready elements does not include them.
        if (vehicle > 0 && vehicle < kMaxGroundElems) s.readyByType[vehicle] += u.truck;
        const int64_t men = CountUnitMen(id, false);
        s.men += men;
        // Morale is weighted by men: 900 men at 50 and 100 at 80 average 53.
        s.menMorale += men * u.morale;
    }
    for (int k = 0; k < 2; ++k) {
        const SideSums_s& s = sums[k];
        st.readyElems[k] = ClampI32(s.ready);
        st.damagedElems[k] = ClampI32(s.damaged);
        st.disruptedElems[k] = ClampI32(s.disrupted);
        // The guards here and below avoid a division by zero; a side with nobody in the battle
        // keeps averages of 0.
        if (s.men > 0) st.avgMorale[k].value = uint8_t(std::clamp<int64_t>(s.menMorale / s.men, 0, 255));
        const int64_t held = s.ready + s.damaged;
        if (held > 0) {
            st.avgExperience[k] = uint8_t(std::clamp<int64_t>(s.expSum / held, 0, 255));
            st.avgFatigue[k].value = uint8_t(std::clamp<int64_t>(s.fatSum / held, 0, 255));
        }
        int next = 0;
        // Types enter in order of their number until the table is full; any later type finds no
        // entry then, and its events are dropped.
        for (int e = 1; e < kMaxGroundElems && next < kBattleStatEntries; ++e) {
            if (s.readyByType[e] + s.damagedByType[e] <= 0) continue;
            ElemStat_s& es = st.elems[k][next];
            WeaponStat_s& ws = st.weapons[k][next];
            // A type starts in the same position of both tables. Entries claimed later, during
            // combat, are placed in each table separately and need not match.
            es.elemId = ws.elemId = e;
            es.side = ws.side = uint8_t(k + 1);
            es.readyStart = ws.readyStart = ClampI32(s.readyByType[e]);
            es.damagedStart = ws.damagedStart = ClampI32(s.damagedByType[e]);
            ++next;
        }
    }
}

void CountBattleElementEvent(int side, int elemType, int column, int kind) {
    if (!IsBattleSide(side) || elemType <= 0 || column < 0 || column >= kCombatPhaseColumns || kind < 0 ||
        kind > 3)
        return;
    ElemStat_s* e = FindOrClaim(CurrentStats().elems[side - 1], elemType);
    if (!e) return;
    e->side = uint8_t(side);
    // The kind goes through kEventRow, so damaged, kind 1, lands in row 2.
    AddShort(e->events[kEventRow[kind]][column], 1);
}

int BattleElementEventCount(const ElemStat_s& e, int kind, int column) {
    if (kind < 0 || kind > 3 || column < 0 || column >= kCombatPhaseColumns) return 0;
    // Must use the same row mapping as the writer; indexing by kind directly would swap damaged
    // with damaged then destroyed.
    return e.events[kEventRow[kind]][column];
}

void CountBattleWeaponEvent(int side, int device, int firingElemType, int fireKind, int kind, int range) {
    if (firingElemType < 1 || !IsBattleSide(side) || fireKind < 0 || fireKind > 2 || kind < 0 || kind > 3)
        return;
    // Slot 0 collects hits whose device is not found in weapon slots 1 and up, or whose firing
    // type is not a valid ground element.
    int slot = 0;
    if (IsGroundElemId(firingElemType)) {
        const GroundElem_s& g = GroundElemAt(firingElemType);
        for (int w = 1; w < kEquipWeaponSlots; ++w)
            if (device > 0 && g.wpn[w] == device) {
                slot = w;
                break;
            }
    }
    WeaponStat_s* e = FindOrClaim(CurrentStats().weapons[side - 1], firingElemType);
    if (!e) return;
    e->side = uint8_t(side);
    AddShort(e->effects[kEventRow[kind]][fireKind], 1);
    AddShort(e->hits[fireKind][slot], 1);
    // Each range is divided by 10 before it is summed, so the remainder is dropped per hit: 95
    // adds 9.
    AddInt(e->rangeSums[fireKind], range / 10);
}

// Shots are counted apart from hits, in the same entry, so a hit rate can be formed from the two.
void CountBattleWeaponShot(int side, int firingElemType, int fireKind) {
    if (firingElemType < 1 || !IsBattleSide(side) || fireKind < 0 || fireKind > 2) return;
    WeaponStat_s* e = FindOrClaim(CurrentStats().weapons[side - 1], firingElemType);
    if (!e) return;
    e->side = uint8_t(side);
    AddInt(e->shots[fireKind], 1);
}

void CountDamagedElement(int elemType, int side) {
    AddInt(DamagedCount(side, elemType), 1);
    if (gCombatPhase > 0 && IsBattleSide(side))
        CountBattleElementEvent(side, elemType, gCombatPhase, kElemEventDamaged);
}

// Takes an element out of the damaged count, which keeps SumSideLosses from adding a half loss to
// the full one once it is destroyed. If the count is already 0, no event is booked either.
void UncountDamagedElement(int elemType, int side) {
    int32_t& n = DamagedCount(side, elemType);
    if (n <= 0) return;
    --n;
    if (gCombatPhase > 0 && IsBattleSide(side))
        CountBattleElementEvent(side, elemType, gCombatPhase, kElemEventDamagedDestroyed);
}

// Counts the element in each loss set, then decides whose men it held and books them: in combat as
// killed, captured or disabled, otherwise as returned to the pools. It does not change the slot's
// counts; that is up to the caller.
void CountDestroyedElement(int unit, int slot, int elemType, int side, int cause, bool inCombat) {
    GameState_s& gs = gGameState;
    const bool known = side >= 0 && side <= 3 && elemType >= 0 && elemType < kMaxGroundElems;
    if (known)
        for (int set = 0; set < kLossSets; ++set)
            AddInt(gs.destroyedElems[set][side][elemType], 1);
    if (gCombatPhase > 0 && IsBattleSide(side))
        CountBattleElementEvent(side, elemType, gCombatPhase, kElemEventDestroyed);
    // Vehicles end here, before any men are booked and before the call to CreditStrikeKill.
    if (GroundElemAt(elemType).type == kElemCodeVehicle) return;
    int64_t men = GroundElemAt(elemType).men;
    int64_t hiwi = 0;
    if (IsUnitId(unit) && slot >= 0 && slot < kUnitSquadSlots) {
        Unit_s& u = gUnits[unit];
        const Squad_s& s = u.sqd[slot];
        // The added one keeps the range at 1 or more when the slot is already empty. With 9
        // elements left in the slot and hiwi_Sup at 4, the chance is 4 in 10.
        const int held = s.num + s.dam + 1;
        // The stored ids are slot + 1, so 0 means none. If both ids name this slot, only the first
        // is tried.
        if (u.hiwi_SupId == slot + 1) {
            if (GetUnitRandom(unit, held) < u.hiwi_Sup) {
                hiwi = men;
                // An element's men are booked wholly on one side or the other, so at most one of
                // the two combat blocks below runs.
                men = 0;
                --u.hiwi_Sup;
                // When the count runs out or the slot is empty, the id is cleared as well, so a
                // later loss in this slot is not matched again.
                if (u.hiwi_Sup == 0 || s.num + s.dam <= 0) u.hiwi_Sup = u.hiwi_SupId = 0;
            }
        } else if (u.hiwi_LabId == slot + 1) {
            if (GetUnitRandom(unit, held) < u.hiwi_Lab) {
                hiwi = men;
                men = 0;
                --u.hiwi_Lab;
                if (u.hiwi_Lab == 0 || s.num + s.dam <= 0) u.hiwi_Lab = u.hiwi_LabId = 0;
            }
        }
    }
    const bool sideKnown = side >= 0 && side <= 3;
    auto bookContext = [&](int c, int64_t n) {
        // Men killed are left out of the per-context totals; so is everything while no valid
        // context is set.
        if (gs.lossContext >= 0 && gs.lossContext < kLossContexts && c != kMenLostKilled && sideKnown)
            AddInt(gs.contextMenLost[side][gs.lossContext], n);
    };
    const bool causeKnown = cause >= 0 && cause <= 2;
    if (inCombat && men > 0 && causeKnown && sideKnown) {
        int c = cause;
        // One roll decides for the whole element: the men of a squad of 10 are all killed or all
        // disabled.
        if (c == kMenLostDisabled && GetUnitRandom(unit, 100) < kKilledChance) c = kMenLostKilled;
        if (c == kMenLostCaptured && side == kSideSoviet) AddInt(gs.sovietMenCaptured, men);
        AddInt(gs.battleMenLost[side][c], men);
        AddInt(gs.turnMenLost[side][c], men);
        // Killed men go to a count per nation, while gameMenLost receives just the captured and
        // disabled; a total for the game has to take both.
        if (c == kMenLostKilled) {
            const int nat = UnitAt(unit).nat;
            if (nat >= 0 && nat < kLossNations) AddInt(gs.menKilledByNation[nat], men);
        } else {
            AddInt(gs.gameMenLost[side][c], men);
        }
        bookContext(c, men);
    }
    if (inCombat && hiwi > 0 && causeKnown && sideKnown) {
        int c = cause;
        if (c == kMenLostDisabled && GetUnitRandom(unit, 100) < kKilledChance) c = kMenLostKilled;
        AddInt(gs.battleMenLost[side][c], hiwi);
        AddInt(gs.turnMenLost[side][c], hiwi);
        // These men have their own three counters and enter neither gameMenLost nor the count per
        // nation.
        AddInt(c == kMenLostKilled     ? gs.hiwiKilled
               : c == kMenLostCaptured ? gs.hiwiCaptured
                                       : gs.hiwiDisabled,
               hiwi);
        bookContext(c, hiwi);
    }
    if (!inCombat) {
        const int manpower = FindElementTypeByCode(kElemCodeManpower);
        // Outside combat the men are not lost: they go to the transit pool of the unit's nation as
        // manpower.
        if (men > 0 && manpower > 0) AddInt(ElemPoolAt(gElemTransitPool, UnitAt(unit).nat, manpower), men);
        if (hiwi > 0) AddInt(gs.hiwiReturned, hiwi);
    }
    // A strike's pilot is credited with what it destroyed.
    CreditStrikeKill();
}
