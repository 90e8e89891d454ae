#pragma once
// The global commands of the editor's Main tab: each changes many records of
// the open scenario at once. The commands with a question ask it first
// (AskYesNo) and change nothing on a No. The plain forms below the table
// take their answers as arguments.

struct MainCommand_s {
    const char16_t* label; // the INIT RAIL/PORT label is built by the tab
    void (*run)();
};
inline constexpr int kMainCommandCount = 16;
// Top to bottom in the tab's FUNCTIONS column; the scenario check has its
// own button at the bottom edge.
extern const MainCommand_s kMainCommandTable[kMainCommandCount];
inline constexpr int kMainCommandInitRail = 3;
inline constexpr int kMainCommandDisableScript = 15; // shown only while the script is on

// Every plane record and pilot 0 cleared, the air groups' counts
// recomputed, duplicate pilots (same name and rank as an earlier one)
// cleared, the others unassigned; then every group's mission and both
// sides' doctrine set up again.
void InitializeAirUnits();
// Every air group and pilot of the side takes the side's pilot quality
// (GameState_s::pilotQuality), fighter-bombers their ground-attack or
// general mission; with both qualities above 39 InitializeAirUnits follows.
void SetSidePilotQuality(int side);
// Delays 1 to 899 of units off the map shortened by weeks, to 1 at least;
// weeks below 1 change nothing.
void ReduceReinforcementDelays(int weeks);
// Asks "Reduce delays by how many weeks (1-200)" first.
void AskReduceReinforcementDelays();
// Every placed unit takes the latest available type of its upgrade chain.
void UpdateAllUnitObs();
// Every location of the play-area box (upper bounds excluded) takes the
// start-of-game owner of its hex.
void ResetAllCityControl();
// The editor's storing form of the location requirements.
void SetAllCitySupplyRequirements();
// Every factory slot: delay 0, its type moved along its upgrade chain as
// far as the date allows, closed when its product has ended.
void UpgradeAllFactories();
// Rail damage 100 outside the play-area box (upper bounds inside).
void DamageOffMapRail();
void RepairAllRail();
void RemoveAllUnits();
void RemoveOffMapUnits();
void RemoveAllForts();
void LoadRecordedScript();
void ClearRecordedScript();
void DisableRecordedScript();
void InitRailPortValues();
