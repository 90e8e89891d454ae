#pragma once
#include <string>
// The scenario-wide settings of the editor's Main tab, apart from its
// screen: each asks its prompts (state/hooks/ui_hooks.h) and stores the
// answers within the setting's limits. A cancelled or refused answer
// changes nothing. The functions answer whether the tab is to be redrawn.
#include "state/game/date_advance.h"

// A nation's name as the Main tab shows it.
std::u16string EditorNationText(int nation);

enum MainSetting_e : int {
    kSetScenarioName,
    kSetStartingDate,
    kSetLastTurn,
    kSetMapNw,
    kSetMapSe,
    kSetAdminPoints,
    kSetAdminPerTurn,
    kSetScoreMods,
    kSetVictoryCondition,
    kSetNoUnitRebuild,
    kSetAxisSupplyHex,
    kSetSovietSupplyHex,
    kSetAttackStance,
    kSetAiUsage,
    kSetDisabledMenAxis,
    kSetDisabledHiwi,
    kSetDisabledMenSoviet,
    kSetAxisPilotQuality,
    kSetSovietPilotQuality,
    kSetLockGenericData,
    kSetCvMode,
    kSetProductionUsage,
    kSetLendLease,
    kMainSettingCount
};
bool EditMainSetting(int setting);

// The middle column: weather zones 1 to 4, the surrender flag, disabled men
// and pilot pool of a nation code, and a national morale cell (row of
// kMoraleByYearNations, year 1941 to 1945).
bool EditWeatherZone(int zone);
bool ToggleSurrenderFlag(int nation);
bool EditNationDisabledMen(int nation);
bool EditPilotPool(int nation);
bool EditNationalMorale(int row, int year);

// A starting date the editor takes: 22 June to 31 December 1941, any day of
// 1942 to 1944, January to May 1945 and 1 June 1945.
bool IsValidStartingDate(int year, int month, int day);
// The shown last turn: GameState_s::lastTurn lowered until its date falls
// before 1946; answers that date (for lastTurn 2 or more).
GameDate_s SettleLastTurn();

// The surrender flags and disabled men are listed for these nation codes
// (nation 7 has no disabled men).
inline constexpr int kMainTabNations[8] = {1, 2, 3, 4, 5, 6, 7, 12};
