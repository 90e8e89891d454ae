#pragma once
// The share of a nation's output that reaches this front (the scenario's
// production usage) and the national rates by year that scale production.
// Tables by year clamp the year into their range.

// Percent of the nation's ground (or, with air, aircraft) output sent to this
// front. A German or Soviet usage byte of 0 counts as 100 and is stored as
// 100 the first time it is read.
int GetProductionUsage(int nation, bool air);
// |amount| scaled by the nation's usage (the air share for a negative
// amount); below 100 % the remainder is rounded by an engine draw. Never
// negative.
int ScaleByProductionUsage(int amount, int nation);

// Percent rates of the production step by the game's year.
int GetHeavyIndustryRate(int nation);
int GetArmamentsRate(int nation, bool captured);
int GetVehicleRate(int nation);
int GetSyntheticFuelRate(int nation, bool captured);
int GetRefineryRate(int nation, bool captured);

// German nations (Germany, Czech, Poland) share the German usage and rates.
bool IsGermanProductionNation(int nation);
