#pragma once
// Air supply, airlift and airborne drops: what an air transport mission
// carries (the unit to lift, the para unit), the lift of the chosen groups,
// the load taken from the dispatching base, a drop shared among the units
// that receive it with the losses of dropping away from an airfield, air
// supply landed at a cut-off air base passed on to the units around it, and
// a unit carried by air reduced for the planes that did not arrive. The
// missions fly; these count, load and deliver.
#include <cstdint>

// The unit that receives the current drop; 0: the selection decides.
extern int32_t gAirDropTarget;

// Unit_s::inSupply of a unit supplied by air this turn.
constexpr uint8_t kSuppliedByAir = 151;
// Formation type of the units that drop by parachute.
constexpr int kParachuteObType = 5;
constexpr int kParaDropMinExperience = 40;

// Whether the current mission's route lines, combat window and map focus
// stay off the screen: it is flown hidden (its battle record's air mission
// flag) from a side that plays with fog of war and watches the move.
bool RouteHiddenFromWatcher();
int CountAirliftPlanes();
int GetSelectedAirliftUnit();
int GetSelectedParaDropUnit();
bool CanUnitParaDrop(int unit);
// The ready planes of the flagged transports able to carry a para unit;
// draws each one's route over the launch hex to the target unless the
// current mission is flown hidden from a watching side with fog of war.
int CountAirborneLiftPlanes();
// The hex or one of its neighbours holds an air base.
bool HasAirBaseNear(int x, int y);
int TakeAirDropLoad(int unit, int pounds);
int GetAirDropDelivered(int unit, int x, int y, int pounds);
// source 0: the load itself, of the kind gAirSupplyKind says.
void DeliverAirSupply(int x, int y, int pounds, int source, bool passToSupport);
int GetAirSupplyNeedInRange(int base);
bool IsAirSupplyBase(int unit);
void DistributeAirSupplyFromBase(int pounds, int base);
// type -1: an air base in the target hex.
int FindElementReceiver(int unit, int slot, int elemType);
void ReduceParaUnit(int unit, int destroyed, int damaged, int trips, int needed, int delivered);
