#pragma once
// The computer's Soviet order of battle, reshaped every Soviet turn: brigades
// combined into divisions and corps, types converted upward when short, weak
// formations of a kind merged, new brigades and garrisons from the pools,
// STAVKA's support by the calendar and the early-war corps HQs disbanded.
// Every step is silent when its conditions fail; only the operations it
// calls report anything.
//
// The whole-army steps run once per Soviet computer turn; the per-unit steps
// for each unit the turn drivers hand them. Other names of the same
// operations: RetireSovietCorpsHqs is AiDisbandSovietCorpsHqs,
// RunSovietReinforcementPlan is BuildSovietMobileForces, BuildSovietCorps is
// BuildSovietRifleForces, CreateSovietArtilleryDivision is
// FormSovietArtilleryDivision and CreateSovietUnitAtHex is
// CreateSovietGarrisonAt.

// STAVKA's support calendar and the armour steps A to F.
void BuildSovietMobileForces();
// The rifle, anti-tank, cavalry and fortified-unit steps 1 to 7.
void BuildSovietRifleForces();
void BuildSovietCavalryCorps(int unit);
void BuildSovietRifleCorps(int unit);
void BuildSovietTankCorps(int unit);
// "Rifle Brigade" + "Rifle Division" + 2 x "Rifle Corps" units of the nation.
int CountSovietRifleForce();
// Merges into the unit every other unit of its hex whose name contains text.
void AbsorbHexUnitsByName(int unit, const char* text);
void FormSovietArtilleryDivision(int x, int y);
// A garrison brigade or division at or near the hex; the new unit or 0.
int CreateSovietGarrisonAt(int x, int y);
void AiDisbandSovietCorpsHqs();
// Splits a Soviet (Guards) rifle corps into three (Guards) rifle divisions.
void BreakDownSovietRifleCorps(int unit);
