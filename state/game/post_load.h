#pragma once
// The small repairs and set-up routines that make loaded tables playable:
// each repairs one kind of inconsistency, fills a default or derives a
// cached value. PostLoadInit (state/game/new_game.h) calls them in a fixed order;
// the generic data loader and the logistics phase call a few of them too.
#include <cstdint>

#include "state/records/game_tables.h"

void ClampEquipmentEndDates();
void LinkLeadersToHqs();
void ApplyLeaderDates();
void RepairUnitWithdrawals();
void SetCityOwnersFromControl();
void ClearEmptyFactorySizes();
void CapUnitDelaysAndForts();
void RefreshAirHqFlags();
void RefreshAirDerivedValues();
void MarkSovietGuardsAirGroups();
void SetDefaultVictoryThresholds();
void ValidateHiwiSlots();
void ClampUnitMaxToe();
void TransferRumanianLocations();
void CapOpeningFortPoints();
void NormaliseTypeDatesAndHiwis();
void AskRestoreElementUpgradePaths();
// A reserve name that names no unit is skipped.
void ClearReserveAirGroups();
void CountScriptRecords();
void ShareWithdrawalTurns();
void ClearNegativePools();
// A nation out of the war keeps no equipment: its active and transit pools
// of ground elements and aircraft are emptied (the screens show them as 0
// without writing anything).
void EmptyOutOfWarNationPools();
// A factory slot of a type without a name (no record behind it) is cleared:
// kind and size 0.
void ClearUnnamedFactorySlots();
void CountAirGroupsPerBase();
void CacheUnitCombatValues();
void SetUnitBattleHistory();
void SetUpAiHqLists();
// The unit that SetUpAiHqLists makes the HQ of a side's slot, looked up by
// the names it goes by; 0 when the scenario has none.
int FindAiSlotHqByName(int side, int slot);
// The names it goes by, in the order tried (nullptr after the last; none for
// a slot without one), and its nation.
struct AiSlotHqNames_s {
    const char* names[3];
    int nation;
};
AiSlotHqNames_s GetAiSlotHqNames(int side, int slot);
// The values the map shows are kept in their ranges here (at load and at
// the start of each side's turn), never by the drawing: movement points
// left held to the allowance, an air base's supply range inside 1..10
// (10 otherwise), and a battle result still open (below 0) closed as 0.
void HoldMovePointsToAllowance();
void ClampAirSupplyRanges();
void CloseOpenBattleResults();
// Every air group's primary base (prim) is its present base, so that the
// air unit panel only reads it.
void SyncAirGroupPrimaryBases();
// The four above, in that order. A leader's link to the unit he commands is
// left as the file holds it: the generic data's loader links leaders to
// their HQs for a new game, and a saved game keeps its own links (the
// scenario checker reports a leader whose HQ and link disagree, and must
// see them as written).
void NormaliseShownValues();

// The last known combat and recon values by unit, read by the displays.
extern int32_t gCachedCombatValues[kMaxUnits][2];
extern int32_t gCachedReconValues[kMaxUnits][2];

inline constexpr char16_t kRestoreUpgradePathsPrompt[] = u"Restore Ground Element upgrade paths?";
