// Units leaving play and the routed units' rally.
#include "turn/unit_events/disband_unit.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ai/values/enemy_distance.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_checks.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "forces/command/unit_orders.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_services.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/displacement.h"
#include "ground/zoc/zone_control.h"
#include "state/hooks/unit_hooks.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/supply/supply_amounts.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// Takes units out of play and settles routed ones. DisbandUnitElements empties a unit's vehicles
// and slots and books them to pools or loss counters according to the mode. DisbandUnit first
// unties the unit from leader, subordinates and air groups, lets that function return the
// equipment, and only then wipes the record, whose type 0 marks it as free. The Soviet HQ step and
// the rally both end in DisbandUnit, so after such a call they must not go on using the unit.
constexpr int kLastInSupply = 101;

// The sum is made in 64 bits and then clamped, so a full counter stays at its limit instead of
// wrapping: 2,147,483,000 plus 1,000 gives 2,147,483,647.
void Add(int32_t& counter, int64_t by) {
    counter = ClampI32(int64_t(counter) + by);
}

void AnnounceDisbanded(int unit) {
    AddEventMessage(UnitEventCategory(unit, kEventCatDisbanded), u"%s %s was disbanded",
                    UnitNameWide(unit).c_str(), UnitTypeNameWide(unit).c_str());
}

// A side outside 0 to 3 is booked in row 0, which keeps the index inside the loss tables.
int DisbandSideIndex(int side) {
    return side >= 0 && side < 4 ? side : 0;
}

// A dump's tons go back to the unit's supply-dump location (return mode only).
void ReturnDump(int unit, int slot, int tons, bool fuel, bool logIt) {
    const Unit_s& u = gUnits[unit];
    const int city = u.supplyDumpCity;
    // Without a valid dump location nothing is stored, and the caller still clears the slot, so
    // the tons are gone.
    if (city <= 0 || !IsCityId(city)) return;
    City_s& c = CityAt(city);
    // A reference, so the log line shows the stock after the tons were added.
    int32_t& store = fuel ? c.fuelStore : c.supplyStore;
    Add(store, tons);
    if (logIt)
        LogLogistics(fuel ? u"[%d.%d] %s %s returns %d tons of fuel to [%d] %s (%d store)"
                          : u"[%d.%d] %s %s returns %d tons of supply to [%d] %s (%d store)",
                     unit, slot, UnitNameWide(unit).c_str(), UnitTypeNameWide(unit).c_str(), tons, city,
                     EngWiden(FieldText(c.name)).c_str(), store);
}

// The Hiwis serving in slot i of the unit (cut to the slot's elements in
// the record), or 0.
int SlotHiwis(Unit_s& u, int slot, int code, int total) {
    uint8_t* count = nullptr;
    uint8_t id = 0;
    if (code == kElemCodeSupport) {
        count = &u.hiwi_Sup;
        id = u.hiwi_SupId;
    } else if (code == kElemCodeLaborSquad) {
        count = &u.hiwi_Lab;
        id = u.hiwi_LabId;
    }
    // The stored slot number counts from 1, so 3 means slot index 2. Hiwis recorded for another
    // slot don't count here.
    if (!count || *count == 0 || id != slot + 1) return 0;
    // The cut goes through the pointer into the unit's record: 12 recorded against 8 elements
    // becomes 8. The result counts elements, and the caller multiplies it by the men in each.
    if (*count > total) *count = uint8_t(total);
    return *count;
}

} // namespace

void DisbandUnitElements(int unit, bool logIt, int mode, int capturing) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    GameState_s& gs = gGameState;
    logIt = logIt && gLogisticsLogOn;
    const bool giveBack = mode == kDisbandReturn;
    // Captured mode without a capturing side sets neither flag and so behaves like leave mode.
    const bool captured = mode == kDisbandCaptured && capturing != 0;
    const int manpower = FindElementTypeByCode(kElemCodeManpower);
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    const int side = u.player, nat = u.nat, s = DisbandSideIndex(side);
    const int captor = GetOtherSide(side);
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);

    if (u.truck > 0) {
        const int trucks = u.truck;
        if (giveBack) {
            // The negative count turns the use of trucks into a return.
            TruckUse(side, nat, unit, -trucks, true, "DisbandUnitElements: 1");
        } else if (!captured) {
            if (side == kSideAxis)
                TruckWithdrawal(trucks, 0, "DisbandUnitElements: 2");
            else
                TruckWithdrawal(0, trucks, "DisbandUnitElements: 3");
        } else {
            int taken = 0;
            // Each vehicle gets its own capture check. With 10 vehicles and 4 taken, the first
            // loss call below books 6 and the second 4.
            for (int i = 0; i < trucks; ++i)
                if (CheckWeaponCapture(x, y, vehicle, captor)) ++taken;
            TruckLoss(side, nat, unit, 0, 0, trucks - taken, 0, "DisbandUnitElements: 4");
            TruckLoss(side, nat, unit, 1, 1, taken, 0, "DisbandUnitElements: 5");
        }
        u.truck = 0;
    }

    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& sq = u.sqd[i];
        const int elem = sq.u;
        // A negative count is treated as zero, so it can't reduce the other one in the total.
        const int ready = std::max<int>(0, sq.num), damaged = std::max<int>(0, sq.dam);
        const int total = ready + damaged;
        const GroundElem_s& e = GroundElemAt(elem);
        const int code = elem > 0 ? int(e.type) : 0;
        if (elem <= 0 || code <= 0 || total == 0) {
            sq = Squad_s{};
            continue;
        }
        // Must come before the test for leave mode, because dumps are emptied in every mode. A
        // dump slot's element count is its tons.
        if (code == kElemCodeSupplyDump || code == kElemCodeFuelDump) {
            if (giveBack) ReturnDump(unit, i, total, code == kElemCodeFuelDump, logIt);
            sq = Squad_s{};
            continue;
        }
        if (!giveBack && !captured) continue; // it leaves with the unit

        const int64_t men = e.men;
        // Three tenths of the men in damaged elements are casualties and the rest count as live.
        // With 10 men per element, 8 ready and 2 damaged, that is 6 casualties and 94 live.
        int64_t damagedMen = men * damaged * 3 / 10;
        int64_t liveMen = men * total - damagedMen;
        const int64_t hiwiMen = int64_t(SlotHiwis(u, i, code, total)) * men;
        int64_t hiwiLive = 0, hiwiDamaged = 0;
        if (hiwiMen > 0) {
            int64_t shareLive = 0, shareDamaged = 0;
            // Divides the Hiwis between live men and casualties. The casualty share is scaled down
            // by kPoundsPerTon, and the live share is the remainder, so rounding loses nobody. If
            // 50 Hiwis give 3 casualties, 47 are live, and the example above leaves 47 live men
            // and 3 casualties of the unit's own nation.
            SplitTonsBetween(hiwiMen, liveMen, damagedMen, &shareLive, &shareDamaged);
            hiwiDamaged = shareDamaged / kPoundsPerTon;
            hiwiLive = hiwiMen - hiwiDamaged;
            liveMen -= hiwiLive;
            damagedMen -= hiwiDamaged;
        }
        const std::u16string unitName = UnitNameWide(unit), typeName = UnitTypeNameWide(unit);
        const std::u16string elemName = EngWiden(FieldText(e.name));
        const std::u16string elemNation = EngWiden(NationCode(e.nat));
        if (giveBack) {
            // Ready elements and their men are returned separately, the men under the manpower
            // element type. Damaged elements are not returned but added to each destroyed set.
            Add(ElemPoolAt(gElemTransitPool, nat, elem), ready);
            for (int set = 0; set < kLossSets; ++set)
                Add(gs.destroyedElems[set][s][elem], damaged);
            Add(ElemPoolAt(gElemTransitPool, nat, manpower), liveMen);
            Add(gs.hiwiReturned, hiwiLive);
            Add(gs.battleMenLost[s][kMenLostKilled], hiwiDamaged + damagedMen);
            Add(gs.turnMenLost[s][kMenLostKilled], hiwiDamaged + damagedMen);
            // Hiwis are left out of the nation's dead; they have a counter of their own just
            // below.
            if (nat >= 0 && nat < kLossNations) Add(gs.menKilledByNation[nat], damagedMen);
            Add(gs.hiwiKilled, hiwiDamaged);
            if (logIt)
                LogLogistics(
                    u"[%d.%d] %s %s disbands %d+%d [%d] %s (%s %d/%d) (%d men and %d Hiwis returned, %d "
                    u"men and %d Hiwis disabled)",
                    unit, i, unitName.c_str(), typeName.c_str(), ready, damaged, elem, elemName.c_str(),
                    elemNation.c_str(), int(e.month), e.year % 100, liveMen, hiwiLive, damagedMen,
                    hiwiDamaged);
        } else {
            // Only ready elements are tried for capture, one check each. The count of those taken
            // is used here for the log line alone, and the destroyed sets receive the full total
            // either way.
            int taken = 0;
            for (int k = 0; k < ready; ++k)
                if (CheckWeaponCapture(x, y, elem, captor)) ++taken;
            for (int set = 0; set < kLossSets; ++set)
                Add(gs.destroyedElems[set][s][elem], total);
            // The Hiwis were subtracted from the other two figures earlier, so adding them back
            // gives every man in the slot: 50 + 47 + 3 = 100.
            const int64_t allMen = hiwiMen + liveMen + damagedMen;
            Add(gs.battleMenLost[s][kMenLostCaptured], allMen);
            Add(gs.turnMenLost[s][kMenLostCaptured], allMen);
            Add(gs.gameMenLost[s][kMenLostCaptured], allMen);
            if (logIt)
                LogLogistics(
                    u"[%d.%d] %s %s disbands %d+%d [%d] %s (%s %d/%d) (%d captured, %d men captured, %d "
                    u"Hiwis captured)",
                    unit, i, unitName.c_str(), typeName.c_str(), ready, damaged, elem, elemName.c_str(),
                    elemNation.c_str(), int(e.month), e.year % 100, taken, liveMen + damagedMen, hiwiMen);
        }
        sq = Squad_s{};
    }
    // Cleared after the loop, because SlotHiwis reads these fields for each slot.
    u.hiwi_Sup = u.hiwi_SupId = u.hiwi_Lab = u.hiwi_LabId = 0;
}

void DisbandUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    // These links are followed while the record still holds them; the wipe further down would lose
    // them.
    if (u.corps > 0) ClearCorpsMembership(u.corps, u.corpsGds);
    if (u.subTo > 0) ReassignSubUnits(u.subTo);
    if (u.leader > 0) {
        if (IsLeaderId(u.leader)) {
            Leader_s& l = LeaderAt(u.leader);
            l.unit = 0;
            l.dismissDelay = 0;
        }
        // Cleared even when the id isn't a valid leader, in which case there is no leader record
        // to release.
        u.leader = 0;
    }
    // The unit itself is never its subordinates' new superior: it is about
    // to be freed.
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& sub = gUnits[id];
        // The whole table is searched, so subordinates that haven't arrived yet also get a new
        // superior.
        if (id == unit || sub.type == 0 || sub.hhq != unit) continue;
        sub.hhq = int16_t(FindHighCommandHqExcept(sub.nat, unit));
    }
    if (u.hq == kHqAirBase) {
        for (int g = 1; g < kMaxAirGroups; ++g) {
            AirGroup_s& a = gAirGroups[g];
            if (a.base != unit) continue;
            a.base = 0;
            // Only groups that were available get the morale bonus and a delay of 2; those already
            // counting down keep their delay and just lose the base. The cap keeps the byte from
            // wrapping: 252 becomes 255, not 1.
            if (a.delay < 1) {
                a.morale = uint8_t(std::min(255, a.morale + 5));
                a.delay = 2;
            }
        }
    }
    // A withdrawing unit's equipment isn't returned to the pools.
    if (u.withdraw == 0) DisbandUnitElements(unit, false, kDisbandReturn, 0);
    RecordLostUnit(unit, 1);
    // Saved because the record is wiped before the zone of control around the hex is refreshed.
    const int x = u.x, y = u.y;
    NoteUnitLeavesPlay(unit);
    u = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[unit] = UnitAux_s{};
    gGameState.unitStatus[unit] = 0;
    gGameState.unitWithdrawal[unit] = 0;
    // The index is rebuilt without the unit before the zones are worked out again.
    RebuildUnitHexIndex();
    // The hex it stood in may no longer be held in its zone of control.
    if (IsHexOnRulesMap(x, y)) RefreshZocAround(x, y);
}

void DisbandSovietCorpsHqs() {
    const GameState_s& gs = gGameState;
    for (int id = 1; id < std::min<int>(gUnitCount, kMaxUnits); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != kSideSoviet) continue;
        if (!IsDateBefore(1941, 7, 1) && UnitNameContains(id, "NKVD Border") && u.x > 0 && u.delay < 1) {
            // Until 12 July border units in this corner of the map are spared. This exit and the
            // next one also skip the corps HQ tests below.
            if (IsDateBefore(1941, 7, 12) && u.x < 100 && u.y < 14) continue;
            if (GetUnitStrength(id, true) > 50) continue;
            // Both rolls are made before either is tested, so the number of draws doesn't depend
            // on the first result. Both must exceed 50, and a unit that survives goes on to the
            // corps HQ tests.
            const int first = GetUnitRandom(id, 100);
            const int second = GetUnitRandom(id, 100);
            if (first > 50 && second > 50) {
                AnnounceDisbanded(id);
                DisbandUnit(id);
                continue;
            }
        }
        if (IsDateBefore(1941, 7, 15)) continue;
        if (u.hq != kHqCorps || u.x <= 0 || u.delay >= 1 || IsAirHq(id)) continue;
        if (UnitNameContains(id, "Rum.") || UnitNameContains(id, "Airborne")) continue;
        // Cavalry corps HQs are kept until 1942; the Rumanian and airborne ones above are kept at
        // any date.
        if (UnitNameContains(id, "Cavalry") && IsDateBefore(1942, 1, 1)) continue;
        // Tested in order: a roll is made only when the tests before it fail.
        const bool disband = (UnitNameContains(id, "Mechanized") && GetUnitRandom(id, 9) < gs.month) ||
                             GetUnitRandom(id, 14) < gs.month || gs.year > 1941 || gs.month > 10 ||
                             CountHqCombatUnits(id) == 0;
        // The odds rise with the month. In August 1941 a mechanized corps goes on a roll of 9
        // below 8, and any corps on a roll of 14 below 8. From November 1941 it is certain, yet
        // the rolls come first and are still made. An HQ without combat units goes regardless.
        if (disband) {
            AnnounceDisbanded(id);
            DisbandUnit(id);
        }
    }
}

void RallyRoutedUnits(int side) {
    for (int id = 1; id < std::min<int>(gUnitCount, kMaxUnits); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && u.player == side && u.routed > 0 && u.delay < 1) RallyRoutedUnit(id);
    }
}

void RallyRoutedUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    const int h1 = u.hhq;
    // Follows the chain of command up three levels; a broken link gives 0 for the levels above it.
    const int h2 = IsUnitId(h1) ? gUnits[h1].hhq : 0;
    const int h3 = IsUnitId(h2) ? gUnits[h2].hhq : 0;
    const int d1 = UnitDistance(unit, h1), d2 = UnitDistance(unit, h2), d3 = UnitDistance(unit, h3);
    // An HQ recovers at once, with no roll and no look at the enemy.
    if (u.hq > 0) {
        u.routed = 0;
        return;
    }
    // One success is enough, and later rolls are skipped after it. The distance is the upper bound
    // of the roll, so a near HQ helps more: at distance 5 a roll below 6 is certain, at 20 it
    // comes up roughly one time in four. Without help from an HQ, the nearest enemy combat unit
    // must be more than 9 away.
    const bool mayRecover = (IsUnitOnMap(h1) && GetUnitRandom(unit, d1) < 6) ||
                            (IsUnitOnMap(h2) && GetUnitRandom(unit, d2) < 6) ||
                            (IsUnitOnMap(h3) && GetUnitRandom(unit, d3) < 6) ||
                            NearestEnemyCombatUnitDistance(unit) > 9;
    if (!mayRecover) return;

    bool remove = false;
    if (u.player == kSideSoviet && u.inSupply > 0 &&
        (UnitNameContains(unit, "Tank Division") || UnitNameContains(unit, "Motorized Division"))) {
        // The risk is 20 points for each level of rout: at 3 the roll must be below 60. The
        // reorganisation is attempted only after that roll succeeds, and the unit is removed only
        // if it returns more than zero.
        remove = GetUnitRandom(unit, 100) < u.routed * 20 && ReorganizeUnit(unit) > 0;
    }
    if (!remove && UnitNameContains(unit, "NKVD Border Regiment") && GetUnitRandom(unit, 100) < 20) {
        AnnounceDisbanded(unit);
        remove = true;
    }
    if (remove) {
        // Supply values from 1 to 101 lead to a disbanding, which can return equipment to the
        // pools; with any other value the unit is destroyed. The return follows at once because
        // the record may have been freed.
        if (u.inSupply >= 1 && u.inSupply <= kLastInSupply)
            DisbandUnit(unit);
        else
            DestroyUnit(unit, false, false);
        return;
    }
    if (RollLeaderMoraleCheck(unit)) {
        u.routed = 0;
        return;
    }
    // Last chance after a failed leader check. A roll of 4 gives a reach of 13, so the nearest
    // enemy combat unit must be at least 14 away; otherwise the unit stays routed.
    const int reach = GetUnitRandom(unit, 10) + 9;
    if (NearestEnemyCombatUnitDistance(unit) > reach) u.routed = 0;
}
