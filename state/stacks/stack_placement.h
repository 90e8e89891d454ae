#pragma once
// Placing the selected stack, the vehicles a unit needs, loading for rail
// and sea movement, the strategic-move percentage, the recorded opening
// orders, the map actions and the support load of air bases.
#include <cstdint>

#include "engine/core/sorted_array.h"
#include "state/records/game_state.h"

// The map screen's sorted action list {order, kind, unit or 0, value}; the
// screen consumes the records. Storage comes from the engine heap on first use.
extern EngSortedArray_s gMapActionList;
constexpr int kMapActionCapacity = 1000;
constexpr int kMapActionMoveToTarget = 1;

// Recorded opening orders in use (gScriptRecs, block 27).
extern int32_t gScriptRecCount;
constexpr int kScriptRecCountMax = 4091;

void PlaceStackAtHex(const UnitList_s& list, int x, int y, int ignored, bool asTarget);
bool AddMapAction(int kind, int order, int unit, int value);
void RemoveMapActionsOfKind(int kind);

// Vehicles needed to carry the unit (2000 pounds of supplies a vehicle).
int GetUnitTransportNeed(int unit, bool combatOnly, bool heavyGuns);
// Over the flagged, unloaded entries of the selection; -1 as soon as a
// flagged entry is static.
int TotalSelectedTransportNeed();
bool LoadUnitForRailMove(int unit);
bool TryShipUnitBySea(int unit, int x, int y);
// Keeps curStrat and cur in step; answers the percentage of movement left.
int GetUnitMpPercent(int unit);
// The step of the planned move path before the unit's stored hex.
HexXY_s GetPathStepBeforeUnit(int unit);
// Hands each hex of the planned path to the map's path-marker hook.
void DrawPlannedMovePath();
// Writes value into word 3 + slot of the next recorded order while the
// turn is 1 or below; a slot outside 0..22 is ignored. The caller raises the
// count.
void RecordScriptMove(int value, int slot);
int ApplyAirBaseLoad(int base, bool apply, int mode);
void UpdateAirBaseLoads();
