/*
 * Changes what the factory slots of a side's locations make and how large they are, and moves
 * marked factories to another location. The upgrade and expansion steps walk the location table
 * and read each slot through TypeOf, which gives ground elements and aircraft one shape. A move
 * works on marks kept in gGameState: the source city, an amount per slot and a rail total.
 * RelocateFactories carries the marks out and charges the rail but leaves them standing, so
 * ClearFactoryMoves has to reset them.
 */
#include "forces/production/factory_changes.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "ground/move/move_execution.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kSlots = 20;
constexpr int kProductionLocations = 2000;
constexpr int kMaxSize = 255;

// What the step needs of the type a slot names, element or aircraft alike.
struct SlotType_s {
    // Stays false for an empty slot or an id outside the tables, with the other fields at zero;
    // callers test it before they use the rest.
    bool valid = false, air = false;
    int id = 0, code = 0, nat = 0, year = 0, month = 0, last = 0, lastMonth = 0;
    int buildLimit = 0, startLimit = 0, expRate = 0, buildCost = 0;
    std::u16string name;
};

// The sign of the product picks the table: positive for ground elements, negative for aircraft.
// Aircraft get code 0, so they match none of the production codes.
SlotType_s TypeOf(int product) {
    SlotType_s t;
    if (product < 0 && IsAircraftId(-product)) {
        const Aircraft_s& a = gAircraft[-product];
        t = {true,         true,
             -product,     0,
             a.nat,        a.year,
             a.month,      a.lastYear,
             a.lastMonth,  a.buildLimit,
             a.startLimit, a.expRate,
             a.buildCost,  EngWiden(FieldText(a.name))};
    } else if (product > 0 && IsGroundElemId(product)) {
        const GroundElem_s& e = gGroundElems[product];
        t = {true,         false,
             product,      e.type,
             e.nat,        e.year,
             e.month,      e.last,
             e.lastMonth,  e.buildLimit,
             e.startLimit, e.expRate,
             e.buildCost,  EngWiden(FieldText(e.name))};
    }
    return t;
}

// The kinds that ExpandProduction leaves out of growth.
bool IsProductionCode(int code) {
    return code == kElemCodeVehicleRepair || code == kElemCodeSupplyDump || code == kElemCodeFuelDump ||
           (code >= kElemCodeManpower && code <= kElemCodePort);
}

bool HasStarted(const SlotType_s& t) {
    return !IsDateBefore(t.year, t.month, 1);
}

bool HasEnded(const SlotType_s& t) {
    return IsPastEndDate(t.last, t.lastMonth, -1);
}

std::u16string CityName(const City_s& c) {
    return EngWiden(FieldText(c.name));
}

std::u16string Code(int nation) {
    return EngWiden(NationCode(nation));
}

void ClearSlot(City_s& c, int i) {
    // A product of 0 is what FindFreeFactorySlot takes as a free slot.
    c.factory[i] = 0;
    c.fNum[i] = 0;
    c.damage[i] = 0;
}

// A draw below n; over no range (n 0 or less) it counts as 0, the draw still
// made so that the stream moves on as for any other slot.
int DrawBelow(int n) {
    const int r = EngRandom(n);
    return n > 0 ? r : 0;
}

// The factor is 1 up to 1941, 2 in 1942 and 1943, and 3 from 1944 on.
int GrowthFactor() {
    const int year = gGameState.year;
    return year <= 1941 ? 1 : year <= 1943 ? 2 : 3;
}

} // namespace

void UpgradeProduction(int side) {
    if (gGameState.turn < 1) return;
    LogLogistics(u">> Upgrade Production");
    const int end = std::min(LocationCount(), kProductionLocations);
    for (int location = 1; location < end; ++location) {
        City_s& c = gCities.city[location];
        // Locations not linked to main are passed over, except those with x below 2.
        if (c.player != side || (c.linkedToMain == 0 && c.x >= 2)) continue;
        for (int i = 0; i < kSlots; ++i) {
            if (c.factory[i] == 0 || c.fNum[i] == 0) continue;
            const SlotType_s old = TypeOf(c.factory[i]);
            if (!old.valid) continue;
            const int successor = old.air ? GetAircraftUpgrade(old.id) : GetElementUpgrade(old.id);
            const SlotType_s next = TypeOf(old.air ? -successor : successor);
            if (successor != 0 && successor != old.id && next.valid) {
                // Either condition is enough: a type past its end converts even if the successor
                // has not started, and a successor that has started replaces a type still in its
                // time.
                if (!HasEnded(old) && !HasStarted(next)) continue;
                const int before = c.fNum[i];
                int size = before;
                c.factory[i] = int16_t(old.air ? -successor : successor);
                // At least 1 point of damage makes ExpandProduction skip the slot, so a converted
                // factory cannot grow before that damage is gone.
                if (c.damage[i] == 0) c.damage[i] = 1;
                if (next.buildLimit != 0 && next.buildLimit < size) size = next.buildLimit;
                // The tighter of the two limits wins, and 0 means no limit: size 30 with build
                // limit 20 and start limit 5 restarts at 5.
                if (next.startLimit != 0 && next.startLimit < size) size = next.startLimit;
                c.fNum[i] = uint8_t(size);
                LogLogistics(
                    u"[%d.%d] Factory in %s stopped production of %d x [%d] %s (%s %d/%d) and converted to "
                    u"%d x [%d] %s (%s %d/%d)",
                    location, i, CityName(c), before, old.id, old.name, Code(old.nat), old.month,
                    old.year % 100, size, next.id, next.name, Code(next.nat), next.month, next.year % 100);
            } else if (HasEnded(old)) {
                LogLogistics(u"[%d.%d] Factory in %s stopped production of %d x [%d] %s (%s %d/%d)", location,
                             i, CityName(c), int(c.fNum[i]), old.id, old.name, Code(old.nat), old.month,
                             old.year % 100);
                ClearSlot(c, i);
            }
        }
    }
}

void ExpandProduction(int side) {
    LogLogistics(u">> Expand Production");
    // Both bounds raise the odds of random growth. For the Soviet side in 1942 they are a = 8 and
    // b = 80, for the other side 4 and 40.
    const int a = (side == kSideSoviet ? 4 : 2) * GrowthFactor();
    const int b = (side == kSideSoviet ? 40 : 20) * GrowthFactor();
    const int end = std::min(LocationCount(), kProductionLocations);
    for (int location = 1; location < end; ++location) {
        City_s& c = gCities.city[location];
        if (c.player != side) continue;
        if (c.linkedToMain == 0 && c.x >= 1) {
            LogLogistics(u"[%d] %s: skipped all (not linked)", location, CityName(c));
            continue;
        }
        // m adds up manpower, rail yards and ports, f all other factories. Both are complete
        // before the second loop starts, so growth in one slot does not shift the odds of the
        // next.
        int64_t m = 0, f = 0;
        for (int i = 0; i < kSlots; ++i) {
            const SlotType_s t = TypeOf(c.factory[i]);
            // Opens a slot whose type has started but has no size yet. The damage added here makes
            // the second loop skip it, so it does not grow again in the same step.
            if (c.fNum[i] == 0 && t.valid && t.expRate == 0 && HasStarted(t)) {
                LogLogistics(u"[%d.%d] %s: %d x [%d] %s expanded by 1 (0 expRate)", location, i, CityName(c),
                             0, t.id, t.name);
                c.fNum[i] = 1;
                c.damage[i] = uint8_t(std::min(100, c.damage[i] + 1));
            }
            if (c.factory[i] == 0 || c.fNum[i] == 0) continue;
            const int code = t.air ? 0 : t.code;
            if (code == kElemCodeManpower || code == kElemCodeRailyard || code == kElemCodePort)
                m += c.fNum[i];
            else
                f += c.fNum[i];
        }
        for (int i = 0; i < kSlots; ++i) {
            const SlotType_s t = TypeOf(c.factory[i]);
            if (!t.valid || (!t.air && IsProductionCode(t.code))) continue;
            const std::u16string name = CityName(c);
            // Stands before the damage test, so a damaged factory above its limit is cut as well.
            if (t.buildLimit != 0 && t.buildLimit < c.fNum[i]) {
                c.fNum[i] = uint8_t(t.buildLimit);
                LogLogistics(u"[%d.%d] %s: %d x [%d] %s reduced (%d buildLimit)", location, i, name,
                             int(c.fNum[i]), t.id, t.name, t.buildLimit);
            }
            if (c.damage[i] != 0) {
                LogLogistics(u"[%d.%d] %s: %d x [%d] %s skipped (%d damage)", location, i, name,
                             int(c.fNum[i]), t.id, t.name, int(c.damage[i]));
                continue;
            }
            const int spread = t.air ? 125 : 75;
            // The draw rounds up or down at random in proportion to the remainder. A build cost of
            // 200 with spread 75 gives 2 for draws 0 to 24 and 3 for 25 to 74. The draw comes
            // before the limit and date tests; moving it would shift the random stream for later
            // slots.
            const int cost = (t.buildCost + EngRandom(spread)) / spread;
            const int size = c.fNum[i];
            if ((t.buildLimit != 0 && size >= t.buildLimit) || !HasStarted(t)) continue;
            if (t.expRate == 0) {
                const int rf = DrawBelow(ClampI32(f));
                const int rm = DrawBelow(ClampI32(m * a));
                // More manpower, rail and port capacity against other factories makes this
                // likelier: with f = 10, m = 5 and a = 8 a draw below 10 must come out under a
                // draw below 40.
                if (rf < rm) {
                    const int rs = DrawBelow(size * cost);
                    // Size times cost works against growth, so large and expensive factories
                    // expand less often. The size test keeps the byte from wrapping.
                    if (rs < DrawBelow(b) && size < kMaxSize) {
                        c.fNum[i] = uint8_t(size + 1);
                        LogLogistics(u"[%d.%d] %s: %d x [%d] %s expanded by 1 (random)", location, i, name,
                                     size, t.id, t.name);
                    }
                }
            } else {
                // Capped before it is stored in a byte: size 250 with rate 10 becomes 255, or 252
                // under a build limit of 252.
                int grown = std::min(size + t.expRate, kMaxSize);
                if (t.buildLimit != 0) grown = std::min(grown, t.buildLimit);
                c.fNum[i] = uint8_t(grown);
                LogLogistics(u"[%d.%d] %s: %d x [%d] %s expanded by up to %d (%d buildLimit)", location, i,
                             name, size, t.id, t.name, t.expRate, t.buildLimit);
            }
        }
    }
}

// Answers -1 both for a full location and for a number outside the table.
int FindFreeFactorySlot(int location) {
    if (location < 1 || location >= LocationCount()) return -1;
    const City_s& c = gCities.city[location];
    for (int i = 0; i < kSlots; ++i)
        if (c.factory[i] == 0) return i;
    return -1;
}

int FactoryMoveRailCost(int location, int slot) {
    if (slot < 0 || slot >= kSlots) return 0;
    const int product = CityAt(location).factory[slot];
    const SlotType_s t = TypeOf(product);
    if (!t.valid) return 0;
    if (!t.air && t.code == kElemCodeHeavyIndustry) return 10000;
    if (!t.air && (t.code == kElemCodeArtilleryFactory || t.code == kElemCodeVehicle)) return 6000;
    // Price for one unit of size; RelocateFactories multiplies it by the amount marked. The
    // division comes first and drops the remainder, so a build cost of 255 gives 40 * 25 = 1000.
    return 40 * (t.buildCost / 10);
}

void RelocateFactories(int target) {
    GameState_s& gs = gGameState;
    const int source = gs.factoryMoveCity;
    if (source < 1 || source >= LocationCount() || target < 1 || target >= LocationCount() ||
        source == target)
        return;
    City_s& from = gCities.city[source];
    City_s& to = gCities.city[target];
    int p = 0;
    for (int i = 0; i < kSlots; ++i) {
        // A mark beyond what the slot holds moves what it holds.
        const int d = std::min<int>(gs.factoryMoves[i], from.fNum[i]);
        if (gs.factoryMoves[i] <= 0) continue;
        // Half the percentage of the slot that moves, later taken off 100 to give the damage on
        // arrival: 5 of 10 gives p = 25 and damage 75, a full move gives 50.
        if (from.fNum[i] != 0) p = d * 100 / from.fNum[i] / 2;
        const int f = FindFreeFactorySlot(target);
        // With no free slot at the target, or nothing left to move, this mark's cost is taken out
        // of the rail total before the charge below. The price is looked up while the source slot
        // still names its product.
        if (f < 0 || d <= 0) {
            gs.factoryMoveRail =
                std::max(0, ClampI32(int64_t(gs.factoryMoveRail) -
                                     int64_t(gs.factoryMoves[i]) * FactoryMoveRailCost(source, i)));
            continue;
        }
        // Saved first, because ClearSlot below sets the source slot's product to 0.
        const int product = from.factory[i];
        const int code = product > 0 && IsGroundElemId(product) ? int(gGroundElems[product].type) : 0;
        const bool partial = code == kElemCodeHeavyIndustry || code == kElemCodeFuel ||
                             code == kElemCodeSyntheticFuel || code == kElemCodeArtilleryFactory ||
                             code == kElemCodeVehicle;
        // These five kinds can be split: the source goes on with what is left and is cleared once
        // nothing remains.
        if (partial) {
            from.fNum[i] = uint8_t(from.fNum[i] - d);
            if (from.fNum[i] == 0) ClearSlot(from, i);
        } else {
            ClearSlot(from, i);
        }
        to.factory[f] = int16_t(product);
        to.fNum[f] = uint8_t(d);
        to.damage[f] = uint8_t(std::clamp(100 - p, 0, 100));
        // The delay is set only while aiMoving is 0.
        if (gGameState.aiMoving == 0) to.delay[f] = 20;
    }
    if (gs.factoryMoveRail > 0)
        ShowTimedMessage(u"Factories moving from %s ~ to %s", CityName(from), CityName(to));
    // Marks read from a damaged save never give rail back.
    gs.railCapacity = ClampI32(int64_t(gs.railCapacity) - std::max(0, gs.factoryMoveRail));
    // A relocation changes slots and rail capacity, so move undo is switched off after it.
    gMoveUndoAllowed = 0;
}

bool HasMarkedFactoryMoves() {
    const GameState_s& gs = gGameState;
    // Marks count only with a valid source city; without one the answer is false, whatever the
    // slots hold.
    if (gs.factoryMoveCity < 1 || gs.factoryMoveCity >= LocationCount()) return false;
    return std::any_of(std::begin(gs.factoryMoves), std::end(gs.factoryMoves),
                       [](int32_t m) { return m > 0; });
}

void ClearFactoryMoves() {
    GameState_s& gs = gGameState;
    // Marks, city and rail total are reset together, so that no old total is charged to the next
    // move.
    std::fill(std::begin(gs.factoryMoves), std::end(gs.factoryMoves), 0);
    gs.factoryMoveCity = 0;
    gs.factoryMoveRail = 0;
}
