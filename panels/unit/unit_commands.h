#pragma once
// The commands behind the unit detail panel's and the unit screen's
// buttons: the change of HQ and the return of an attached unit, merge,
// relocation, disbandment, temporary motorization, the support and aviation
// settings, refit, MAX TOE, the counter colour, the air supply range, the
// HQ build-up, the links to other screens and the editor's freezing and
// roles. Each checks its rules, says why it refuses, charges admin points,
// changes the records and rebuilds the views. Most act on gUiSelectedUnit;
// those given an element id decode their unit from it.
#include <cstdint>

// Element ids of the panel's commands: the base plus the unit id.
inline constexpr int kIdDisbandBase = 100000, kIdMergeBase = 200000, kIdRelocateBase = 300000,
                     kIdSubordinatesBase = 400000, kIdSupplyDetailsBase = 500000,
                     kIdAirSupplyRangeBase = 600000, kIdSetColourBase = 700000, kIdMaxToeBase = 60000,
                     kIdReturnUnitBase = 10000;

// The support units panel's mode (a new unit or an assignment) and count.
extern uint8_t gUiSupportBuildNew;
extern int32_t gUiSupportBuildCount;
// The screen to return to from the supply detail screen.
extern int32_t gUiReturnScreen;

void OnChangeHq(int id);
void OnReturnUnitToHigherHq(int id);
void OnMergeUnit(int id);
void OnRelocateUnit(int id);
void OnDisbandUnit(int id);
void OnMotorizeUnit(int id);
void OnSupportLevelUp(int id);
void OnSupportLevelDown(int id);
void OnSupportLevelLock(int id);
void OnCycleAviationRange(int id);
void OnAutoMoveAirUnits(int id);
void OnToggleRefit(int id);
void OnToggleAttachedView(int id);
void OnAssignSupportUnit(int id);
void OnAssignReserveAirUnit(int id);
void OnSetMaxToe(int id);
void OnSetUnitColor(int id);
void OnSetAirSupplyRange(int id);
void OnHqBuildup(int id);
void OnShowSubordinates(int id);
void OnShowSupplyDetails(int id);
void OnFreezeUnit(int id);
void OnFreezeFormation(int id);
void OnSetFormationRole(int id);
void OnEditUnit(int id);
// Closes the map and opens the editor's tab (state/settings/editor_flags.h) on
// the record; says "<what>: not available yet" without the editor.
void OpenEditorRecordFromMap(int tabIndex, int record, const char16_t* what);
// Editor-mode formation settings not built yet.
void OnRebuildFormation(int id);
void OnFormationSupplyLevel(int id);

// The admin points the unit's temporary motorization costs: one per 50 of
// its elements (ready plus damaged, CountUnitElements), at least 1.
int GetMotorizeAdminCost(int unit);
// Every air group based at the unit starts the turn untravelled.
void ClearBasedGroupsTravel(int unit);
// The stored forms of the prompts' answers: MAX TOE (0: no change, -1),
// the counter colour (all 0: no own colour).
int MaxToeFromAnswer(int answer);
int32_t UnitColourFromAnswers(int red, int green, int blue);
