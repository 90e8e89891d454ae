#pragma once
// What a finished air mission or land battle books: the planes each side put
// over the target (by aircraft type in gMissionTally, by class group in
// gPlanesFlown), the loss totals of the battle record and the battle won or
// lost by the air HQs that carried the mission.
#include <cstdint>

// Class groups of the planes flown.
inline constexpr int kFlownFighters = 0;
inline constexpr int kFlownBombers = 1;
inline constexpr int kFlownOthers = 2;
inline constexpr int kFlownGroups = 3;

// Planes that took part in the current mission by class group and side. The
// battle record's mission counters hold the sortie statistics, so these are
// kept beside them; cleared with the mission tables.
extern int32_t gPlanesFlown[kFlownGroups][4];

// The air HQ credited with the current mission, by side (0 none).
extern int32_t gMissionAirHq[4];

// The class group of an aircraft class (fighters 0, 1, 2, 6, 11; bombers 3,
// 4, 12; the rest others).
int FlownGroupOfClass(int aircraftClass);

// The tally of each mission type: the flights with planes of the attacking
// side at the target hex, then those of the defending side there.
void ReportAirfieldAttackMission();
void ReportGroundAttackMission();
void ReportInterdictionMission(int unit);
void ReportStrategicBombingMission(int location);
void ReportAirReconMission();
// The flights over the defenders' hex or within 2 hexes of it.
void ReportGroundSupportMission();
// A supply drop counts Fighter Bombers' kin by its own grouping: fighters 0,
// 1, 2, 11, bombers 12, others the rest.
void ReportSupplyDropMission(int x, int y);
void ReportAirTransportMission(int unit, int x, int y, int nearBase);

// The loss totals of the battle into the current record, then the air HQs'
// outcome; with no loss at all nothing is written.
void ReportBattleLosses(int clearMarks);
void ApplyBattleLossesToHqs(int clearMarks);
// The loss value of a side in the current battle (element statistics, air
// losses and, for the defender of a city bombing, the factory hits).
int64_t BattleLossValue(int side, bool defender);
