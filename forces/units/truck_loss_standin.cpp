// STAND-IN until the vehicle accounts are built: the least of a vehicle loss
// that land combat needs (the unit's vehicles, the element books, the side's
// loss counters and the log line). Every booking without a unit goes to the
// side's pool itself (the Vehicle pool of its main nation), never to the game
// state's copy of it, which the supply phases count afresh from the pool.
#include "forces/units/truck_loss.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/text_conv.h"
#include "forces/units/element_types.h"
#include "ground/battle/battle_books.h"
#include "state/messages/game_logs.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"

namespace {

void AddCounter(int32_t& c, int by) {
    c = int32_t(std::min<int64_t>(int64_t(c) + by, INT32_MAX));
}

// The side a booking without a unit goes to: a nation given names it (12 the
// Soviet side, any other the Axis).
int PoolSide(int side, int nation) {
    if (nation >= 1) return nation == kNationSoviet ? kSideSoviet : kSideAxis;
    return side == kSideSoviet ? kSideSoviet : kSideAxis;
}

} // namespace

int TruckLoss(int side, int nation, int unit, int cause, int context, int lost, int damaged,
              const char* label) {
    (void)context;
    GameState_s& gs = gGameState;
    const bool fromUnit = IsUnitId(unit) && unit > 0;
    if (!fromUnit) side = PoolSide(side, nation);
    const int have = std::max(0, fromUnit ? gUnits[unit].truck : AddPoolVehicles(side, 0));
    const int gone = std::clamp(lost, 0, have);
    const int hurt = std::clamp(damaged, 0, have - gone);
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    if (fromUnit)
        gUnits[unit].truck -= gone + hurt;
    else
        AddPoolVehicles(side, -(gone + hurt));
    if (vehicle > 0) {
        for (int i = 0; i < gone; ++i)
            CountDestroyedElement(unit, -1, vehicle, side, cause, true);
        for (int i = 0; i < hurt; ++i)
            CountDamagedElement(vehicle, side);
    }
    if (side >= 1 && side <= 2) {
        // The counters go by cause in pairs: combat, captured, supplying,
        // moving, other.
        const int pair = 2 * std::clamp(cause, kTruckLossCombat, kVehicleStatFifth / 2);
        AddCounter(gs.vehicleStats[side][pair], gone);
        AddCounter(gs.vehicleStats[side][pair + 1], gone);
        AddCounter(gs.vehiclesDamaged[side][0], hurt);
        AddCounter(gs.vehiclesDamaged[side][1], hurt);
    }
    if (gTruckLogOn) {
        const std::u16string name = fromUnit ? EngWiden(UnitFullName(unit)) : std::u16string(u"pool");
        LogTruck(u"TruckLoss (%d of %d lost, %d of %d damaged, [%d] %s, %s)", gone, lost, hurt, damaged, unit,
                 name.c_str(), EngWiden(label ? label : "").c_str());
    }
    return gone + hurt;
}

int TruckGain(int side, int nation, int produced, int, const char* label, bool) {
    if (produced <= 0) return 0;
    side = PoolSide(side, nation);
    const int before = AddPoolVehicles(side, 0);
    produced = AddPoolVehicles(side, produced) - before;
    if (produced <= 0) return 0;
    if (gTruckLogOn)
        LogTruck(u"TruckGain (%d, side %d, %s)", produced, side, EngWiden(label ? label : "").c_str());
    return produced;
}

int TruckUse(int side, int nation, int unit, int amount, bool toUnit, const char* label) {
    const bool hasUnit = IsUnitId(unit) && unit > 0 && gUnits[unit].type != 0;
    const bool charged = toUnit && hasUnit;
    side = hasUnit ? int(gUnits[unit].player) : PoolSide(side, nation);
    int used = amount;
    if (amount > 0)
        used = std::min(amount, std::max(0, AddPoolVehicles(side, 0)));
    else if (amount < 0)
        used = charged ? int(-std::min(-int64_t(amount), int64_t(std::max(0, gUnits[unit].truck)))) : 0;
    if (used == 0) return 0;
    AddPoolVehicles(side, -used);
    if (charged) gUnits[unit].truck = ClampI32(int64_t(gUnits[unit].truck) + used);
    if (gTruckLogOn) {
        const std::u16string name = charged ? EngWiden(UnitFullName(unit)) : std::u16string(u"pool");
        LogTruck(u"TruckUse (%d of %d used, [%d] %s, %s)", used, amount, unit, name.c_str(),
                 EngWiden(label ? label : "").c_str());
    }
    return used;
}

void TruckWithdrawal(int axis, int soviet, const char* label) {
    if (gTruckLogOn)
        LogTruck(u"TruckWithdrawal (%d Axis, %d Soviet, %s)", axis, soviet,
                 EngWiden(label ? label : "").c_str());
}

void TruckArrival(int axis, int soviet, const char* label) {
    if (gTruckLogOn)
        LogTruck(u"TruckArrival (%d Axis, %d Soviet, %s)", axis, soviet,
                 EngWiden(label ? label : "").c_str());
}
