#pragma once
// The arithmetic of supply: pounds and tons, the wants of a unit and of the
// support units it holds, the vehicle cut of a delivery, the Soviet cut of
// ammunition and its charge to armaments, passing a holder's new stock on to
// its support units, and giving back what a unit holds above its need.
//
// Unit stocks and needs are pounds; location stores, HQ demands and HQ dumps
// are tons (2000 lb). An HQ keeps its dumps as the element counts of its
// Supply Dump and Fuel Dump slots, never above 32767 tons.
#include <cstdint>
#include <vector>

// Delivery modes: supplies and ammunition together, or fuel.
constexpr int kDeliverSupplies = 0;
constexpr int kDeliverFuel = 3;
// Want kinds of GetUnitSupplyWant.
constexpr int kWantSupplies = 0;
constexpr int kWantAmmo = 1;
constexpr int kWantFuel = 2;
// The pseudo HQ built for one unit at a time that draws outside its HQ.
constexpr int kPseudoHq = 8189;
constexpr int kDumpMax = 32767;
constexpr int kPoundsPerTon = 2000;

// Whole tons rounded up (0 for 0 or less), rounded down (0 below 2000), and
// rounded away from zero.
int LbsToTons(int64_t lb);
int LbsToTonsFloor(int64_t lb);
int LbsToTonsSigned(int64_t lb);

// The report kind of a delivery mode: 0 supplies, 1 fuel.
inline int DeliveryKind(int mode) {
    return mode == kDeliverSupplies ? 0 : 1;
}
// The current supply phase as an index 0 or 1.
int SupplyPhaseIndex();
// The Logistics Level option of a side (100 normal).
int LogisticsLevel(int side);
// The same as a divisor: never 0.
int LogisticsLevelDivisor(int side);
// The HQ unit that supplies a unit (the unit itself for an HQ of levels 1 to
// 4); 0 when the walk ends at a location or nowhere.
int SupplyingHqUnit(int unit);
// Dump counts of an HQ (0 for ids outside the table); the setter holds the
// count to 0..32767 and the slot's disrupted count to at most the new count.
int HqDump(int unit, int mode);
void SetHqDump(int unit, int mode, int64_t tons);

// need x needNum / needDen - held x heldNum / heldDen, 0 when negative; a
// negative need or holding is first set to 0 in the record. No ammunition for
// HQs of levels 1 to 4.
int64_t GetUnitSupplyWant(int unit, int kind, int64_t needNum, int64_t needDen, int64_t heldNum,
                          int64_t heldDen);
struct SupplyWants_s {
    int64_t supplies = 0, ammo = 0, fuel = 0;
};
// The unit's wants plus those of every unit it holds off the map (when its
// stacking weight is above 0); flatForSupport counts the held ones at 1/1/1/1.
SupplyWants_s GetUnitAndSupportWant(int unit, int needNum, int needDen, int heldNum, int heldDen,
                                    bool flatForSupport);
struct UnitVehicles_s {
    int count = 0, held = 0, needed = 0;
};
UnitVehicles_s GetUnitVehicles(int unit, bool skipHqOwn);
int GetUnitMovePercent(int unit);
// Pounds of tons split by the ratio a : b (half each when a + b <= 0).
void SplitTonsBetween(int64_t tons, int64_t a, int64_t b, int64_t* outA, int64_t* outB);

int64_t ScaleDeliveryForVehicles(int unit, int source, int range, int mp, int64_t lb);
int64_t ApplySovietDeliveryModifier(int unit, int64_t lb, bool noRecord);
void ChargeSupplyTransport(int unit, int64_t lb, bool randomRounding);
bool ChargeArmamentsPool(int unit, int tons, bool noRecord);
// The ammunition a unit takes: charged to armaments, cut for side 2, added to
// the unit's ammo and the phase's delivered count; answers the pounds added.
int64_t TakeAmmunition(int unit, int64_t lb);

void PassSuppliesToHeldUnits(int unit, int mode, int pctA, int pctB);
// The same for an HQ, its report left as it is, then its remaining
// ammunition spread over its support units by their need.
void PassHqSuppliesToHeldUnits(int hq, int mode, int pctA, int pctB);
void SupplyHqSupportUnits(int hq, int kind);

void ReturnExcessSupplies(int unit, int mode, int location);
void ReturnSupportUnitsExcess(int holder, int mode, int location);
bool CanCityServeUnit(int location, int side, int unit);

// Sets up the scratch unit like the unit (HQ level 4, morale 99, on foot for
// Mountain Infantry in Mountains) and prices the path from (fromX, fromY) to
// the unit's hex; maxMp + 1 when there is none within maxMp.
int ScratchPathMp(int unit, int fromX, int fromY, int maxMp);
// While a scope is open, ScratchPathMp answers a search it has made before
// (same side, nation, movement class, hexes and limit) from memory, and every
// search of the scope reuses the facts of a hex (its neighbours, weather,
// units and enemies, ground/move/search_facts.h) and the price of each step
// (ground/move/path_search.h) gathered by a search before it. The searches read the hexes and where units
// stand and how strong they are; nothing may move a unit, change its elements (other than an HQ's dumps),
// attach it elsewhere or change a hex while a scope is open. Scopes nest; the outermost one counts. The units
// held by each holder and those each HQ supplies are gathered once for a scope, too.
struct ScratchPathScope_s {
    ScratchPathScope_s();
    ~ScratchPathScope_s();
    ScratchPathScope_s(const ScratchPathScope_s&) = delete;
    ScratchPathScope_s& operator=(const ScratchPathScope_s&) = delete;
};
// While a scope is open: the ids, ascending, of every unit below the scratch
// units whose supplying HQ (SupplyingHqUnit) is hq, for a reader that would
// scan the unit table for them (it still tests each); nullptr outside a
// scope and in the plain computation.
const std::vector<int32_t>* UnitsSuppliedByHq(int hq);
// Clears the pseudo HQ and its report and builds it like the unit.
void SetUpPseudoHq(int unit);
// Whether a unit not of HQ levels 1 to 4 is near its HQ for deliveries: same
// hex, next hex, or 2 to 5 hexes with a path of at most 20 MP. Writes the
// distance and the path's MP (21 when none).
bool IsUnitNearHq(int unit, int hq, int* range, int* mp);

// What the supply phases move, counted for the balance of tons: stores of the
// locations, HQ dumps (tons) and unit stocks (pounds) at a moment.
struct SupplyTotals_s {
    int64_t cityTons = 0;
    int64_t dumpTons = 0;
    int64_t unitLbs = 0;
};
SupplyTotals_s SumSupplyTotals();
// Running counts of the supply phases since start-up (not saved): what left
// the locations, what the HQ dumps and the units gained, what the rules let
// go (the Soviet ammunition cut and the stock a pseudo HQ could not pass on)
// and the vehicle fuel taken from the locations' surplus.
struct SupplyBalance_s {
    int64_t cityOutTons = 0;
    int64_t dumpInTons = 0;
    int64_t unitInLbs = 0;
    int64_t lostLbs = 0;
    int64_t vehicleFuelTons = 0;
    int phases = 0;
};
extern SupplyBalance_s gSupplyBalance;
// Around one supply phase: the totals before, then the changes added.
void BeginSupplyBalance();
void EndSupplyBalance();
