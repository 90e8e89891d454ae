#pragma once
// What entering a land battle does to a unit's element slots before anyone
// fires: old disruption turns into fatigue, pending disruption from bombing is
// applied, units caught in transport and attackers crossing a river or coming
// from the water are thrown into disorder, and the two calendar rules (the
// Soviet surprise on the opening turn, the Axis first winter) take their toll.
// Each works on the unit's 32 slots in place and keeps no state.

// Disruption becomes fatigue (a fifth of the disrupted share, twice on the
// opening turn), and the disruption is cleared.
void ConvertDisruptionToFatigue(int unit);
// Unit_s::dam, the pending disruption percentage, is applied to every filled
// slot and consumed.
void ApplyPendingDisruption(int unit);
// A unit loaded on rail or sea transport is thrown into disorder.
void DisruptUnitInTransit(int unit);
// An attacker crossing a hexside of the given attack cost (or attacking from
// the water); long-range slots are spared.
void DisruptRiverCrossingAttacker(int unit, int hexsideCost);
// The opening-turn surprise of a Soviet unit; on turn 0 (the start of a game)
// also its forts, stocks and morale.
void ApplyFirstTurnSurprise(int unit);
// The first winter on an Axis unit: fatigue and disruption.
void ApplyFirstWinterToUnit(int unit);

// Installs ApplyFirstTurnSurprise into the game state's start-up hook.
void InstallBattleEntryServices();
