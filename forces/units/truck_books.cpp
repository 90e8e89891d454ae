/*
 * Books vehicles as they move between units, the side's pool and the nation's damaged vehicles. A
 * loss, gain or use first settles which side and nation it falls to, then cuts the request down to
 * what is really there, moves the vehicles and updates the counters. The status line is logged
 * last, because it reads the balances and counters just changed. Arrivals and withdrawals touch
 * only the flow counters, as those vehicles travel inside their units.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/text/text_conv.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "forces/units/truck_pools.h"
#include "ground/battle/battle_books.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/supply_log.h"
#include "turn/unit_events/arrivals.h"

namespace {

// The sum is made in 64 bits and then clamped, so a full counter stays at its limit instead of
// wrapping round.
void AddCounter(int32_t& c, int64_t by) {
    c = ClampI32(int64_t(c) + by);
}

// A booking without a unit: a nation given names the side (12 the Soviet
// side, any other the Axis); else nation 12 for side 2 and 1 for any other.
void PoolSideAndNation(int& side, int& nation) {
    // Both arguments are rewritten, and a given nation outweighs the side: side 2 with nation 5
    // becomes side 1 with nation 5.
    if (nation >= 1) {
        side = nation == kNationSoviet ? kSideSoviet : kSideAxis;
    } else {
        nation = side == kSideSoviet ? kNationSoviet : kNationGermany;
        side = side == kSideSoviet ? kSideSoviet : kSideAxis;
    }
}

std::u16string Label(const char* label) {
    return EngWiden(label ? label : "");
}

std::u16string BookNationText(int nation) {
    return EngWiden(NationName(nation));
}

int SideVehicleType(int code) {
    return FindElementTypeByCode(code);
}

// Gives a reference into the built table, so callers first check that the code has an element
// type.
int32_t& Built(int nation, int code) {
    return ElemPoolAt(gElemBuilt, nation, SideVehicleType(code));
}

// Changes nothing: an amount of 0 makes the two Add calls plain reads. Of each counter pair it
// shows the second half.
void LogStatus(int side) {
    if (!gTruckLogOn) return;
    const GameState_s& gs = gGameState;
    const int vehicle = SideVehicleType(kElemCodeVehicle);
    const int lost = vehicle > 0 ? gs.destroyedElems[kLossSetGame][side][vehicle] : 0;
    const auto& s = gs.vehicleStats[side];
    LogTruck(u"%s status: %d in units, %d pool, %d repair pool, %d lost (%d lost in combat, %d captured by "
             u"enemy, %d lost supplying, %d lost moving), %d damaged",
             side == kSideSoviet ? u"Soviet" : u"Axis", SumSideUnitVehicles(side), AddPoolVehicles(side, 0),
             AddDamagedVehicles(side, 0, -1), lost, int(s[kVehicleStatLostInCombat + 1]),
             int(s[kVehicleStatCaptured + 1]), int(s[kVehicleStatLostMovingSupply + 1]),
             int(s[kVehicleStatLostMovingUnits + 1]), int(gs.vehiclesDamaged[side][1]));
}

// A valid id whose record has no type does not count as a unit, so its booking falls to the pool.
bool IsBookedUnit(int unit) {
    return unit >= 1 && IsUnitId(unit) && gUnits[unit].type > 0;
}

// The side and nation a booking falls to: the unit's own when it is one
// the books follow, else as for a booking without a unit. True for a unit.
bool BookingSideAndNation(int unit, int& side, int& nation) {
    if (IsBookedUnit(unit)) {
        side = gUnits[unit].player;
        nation = gUnits[unit].nat;
        return true;
    }
    PoolSideAndNation(side, nation);
    return false;
}

} // namespace

int SumNationUnitVehicles(int side, int nation) {
    int64_t sum = 0;
    for (int unit = 1; unit < kMaxUnits; ++unit) {
        const Unit_s& u = gUnits[unit];
        if (u.player == side && (nation == 0 || u.nat == nation) && IsUnitOnMap(unit)) sum += u.truck;
    }
    return ClampI32(sum);
}

// Losses are met before damage, both out of the same stock: with 10 vehicles, 7 lost and 5
// damaged, 7 are lost, 3 are damaged and the answer is 10. Nothing is written until the final
// counts are known, so the early returns leave the books untouched.
int TruckLoss(int side, int nation, int unit, int destroyCause, int lossCause, int lost, int damaged,
              const char* label) {
    lost = std::max(lost, 0);
    damaged = std::max(damaged, 0);
    if (lost == 0 && damaged == 0) return 0;
    const bool fromUnit = BookingSideAndNation(unit, side, nation);
    // A unit's player is taken as it stands, so it is checked before it serves as an index into
    // the side tables.
    if (side != kSideAxis && side != kSideSoviet) return 0;
    int have = std::max(0, fromUnit ? int(gUnits[unit].truck) : AddPoolVehicles(side, 0));
    const int gone = std::min(lost, have);
    have -= gone;
    const int hurt = std::min(damaged, have);
    if (gone + hurt == 0) return 0;
    if (fromUnit)
        gUnits[unit].truck -= gone + hurt;
    else
        AddPoolVehicles(side, -(gone + hurt));
    GameState_s& gs = gGameState;
    AddDamagedVehicles(side, hurt, nation);
    const int vehicle = SideVehicleType(kElemCodeVehicle);
    if (vehicle > 0) {
        // The element books are told of one vehicle at a time; a loss from the pool is booked with
        // unit 0.
        for (int i = 0; i < gone; ++i)
            CountDestroyedElement(fromUnit ? unit : 0, 0, vehicle, side, destroyCause, true);
        for (int i = 0; i < hurt; ++i)
            CountDamagedElement(vehicle, side);
    }
    // Each cause has two neighbouring counters, so cause 1 uses 2 and 3. A cause above the range
    // is booked under the last one and a negative one under the first.
    const int pair = 2 * std::clamp(lossCause, 0, kTruckLossCauses - 1);
    AddCounter(gs.vehicleStats[side][pair], gone);
    AddCounter(gs.vehicleStats[side][pair + 1], gone);
    AddCounter(gs.vehiclesDamaged[side][0], hurt);
    AddCounter(gs.vehiclesDamaged[side][1], hurt);
    if (gTruckLogOn) {
        if (fromUnit)
            LogTruck(u"TruckLoss (%d of %d lost, %d of %d damaged, [%d] %s %s, %s)", gone, lost, hurt,
                     damaged, unit, UnitLogName(unit), UnitLogSuffix(unit), Label(label));
        else
            LogTruck(u"TruckLoss (%d of %d lost, %d of %d damaged, %s, %s)", gone, lost, hurt, damaged,
                     BookNationText(nation), Label(label));
        LogStatus(side);
    }
    return gone + hurt;
}

int TruckGain(int side, int nation, int produced, int repaired, const char* label, bool noBuiltCount) {
    produced = std::max(produced, 0);
    repaired = std::max(repaired, 0);
    if (produced == 0 && repaired == 0) return 0;
    PoolSideAndNation(side, nation);
    const int askedRepair = repaired;
    // Only vehicles on the nation's damaged list can be repaired. With 12 damaged, a request for
    // 20 repaired and 5 produced brings 17 into the pool. The nation must be settled by then, as
    // it selects the list.
    repaired = std::min(repaired, AddDamagedVehicles(side, 0, nation));
    if (produced + int64_t(repaired) <= 0) return 0;
    AddDamagedVehicles(side, -repaired, nation);
    const int before = AddPoolVehicles(side, 0);
    // The answer is the change measured in the pool, so a limit met there shows up in it.
    const int booked = AddPoolVehicles(side, ClampI32(int64_t(produced) + repaired)) - before;
    if (!noBuiltCount) {
        // New and repaired vehicles are counted under different element types, so the two can be
        // told apart later.
        if (SideVehicleType(kElemCodeVehicle) > 0) AddCounter(Built(nation, kElemCodeVehicle), produced);
        if (SideVehicleType(kElemCodeVehicleRepair) > 0)
            AddCounter(Built(nation, kElemCodeVehicleRepair), repaired);
    }
    const int vehicle = SideVehicleType(kElemCodeVehicle);
    // Takes the repaired vehicles out of the element books again, the counterpart to the damage
    // counted in TruckLoss; it is done with noBuiltCount as well.
    if (vehicle > 0)
        for (int i = 0; i < repaired; ++i)
            UncountDamagedElement(vehicle, side);
    if (gTruckLogOn) {
        LogTruck(u"TruckGain (%d of %d produced, %d of %d repaired, %s, %s)", produced, produced, repaired,
                 askedRepair, BookNationText(nation), Label(label));
        LogStatus(side);
    }
    return booked;
}

int TruckUse(int side, int nation, int unit, int amount, bool toUnit, const char* label) {
    if (amount == 0) return 0;
    const bool hasUnit = BookingSideAndNation(unit, side, nation);
    if (side != kSideAxis && side != kSideSoviet) return 0;
    // Vehicles enter or leave a unit only when both hold. A unit given without toUnit still
    // decides which side's pool pays.
    const bool charged = toUnit && hasUnit;
    int used = amount;
    if (amount > 0) {
        used = std::min(amount, AddPoolVehicles(side, 0));
    } else {
        if (!charged) return 0;
        // A return is limited to what the unit holds: an amount of -8 from a unit with 5 gives -5.
        // Negating in 64 bits keeps the lowest int from overflowing.
        used = -std::min(-int64_t(amount), int64_t(std::max(0, gUnits[unit].truck)));
    }
    if (used == 0) return 0;
    // The sign of used serves both directions: 5 takes five from the pool, -5 puts five back, and
    // the unit changes by the opposite amount.
    AddPoolVehicles(side, -used);
    if (charged)
        gUnits[unit].truck = ClampI32(int64_t(gUnits[unit].truck) + used);
    else
        // Vehicles taken out of the pool for good: without this the side's
        // total would fall with nothing in the report to say where they went.
        for (int half = 0; half < 2; ++half)
            AddCounter(gGameState.vehicleFlowStats[side][kVehicleFlowSpent + half], used);
    if (gTruckLogOn) {
        if (charged)
            LogTruck(u"TruckUse (%d of %d used, [%d] %s %s, %s)", used, amount, unit, UnitLogName(unit),
                     UnitLogSuffix(unit), Label(label));
        else
            LogTruck(u"TruckUse (%d of %d used, %s, %s)", used, amount, BookNationText(nation), Label(label));
        LogStatus(side);
    }
    return used;
}

namespace {

// Flows are kept in pairs like the loss causes, and both halves grow by the same amount.
void AddFlow(int side, int which, int64_t amount) {
    AddCounter(gGameState.vehicleFlowStats[side][which], amount);
    AddCounter(gGameState.vehicleFlowStats[side][which + 1], amount);
}

// A positive count books `plus`, a negative one its opposite `minus`.
void BookFlows(int axis, int soviet, int plus, int minus) {
    // The array is indexed by side - 1, so the Axis count has to come first. A count of 0 books
    // nothing.
    const int values[2] = {axis, soviet};
    for (int side = kSideAxis; side <= kSideSoviet; ++side) {
        const int v = values[side - 1];
        if (v > 0) AddFlow(side, plus, v);
        if (v < 0) AddFlow(side, minus, -int64_t(v));
    }
}

} // namespace

void TruckArrival(int axis, int soviet, const char* label) {
    BookFlows(axis, soviet, kVehicleFlowArrived, kVehicleFlowWithdrawn);
    LogTruck(u"TruckArrival (%d Axis, %d Soviet, %s)", axis, soviet, Label(label));
}

void TruckWithdrawal(int axis, int soviet, const char* label) {
    // The same booking as an arrival with the two flows swapped: -30 for the Axis is counted as 30
    // arrived.
    BookFlows(axis, soviet, kVehicleFlowWithdrawn, kVehicleFlowArrived);
    LogTruck(u"TruckWithdrawal (%d Axis, %d Soviet, %s)", axis, soviet, Label(label));
}
