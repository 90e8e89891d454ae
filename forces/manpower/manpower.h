#pragma once
// The manpower flows of the logistics phase besides the manpower slots'
// output: disabled men recovering into the national pools, the Soviet
// population leaving occupied towns, the Axis recruiting of Hiwis, and the
// debug manpower report.
//
// Counters in the game state: the campaign losses are GameState_s::
// gameMenLost (disabled, captured) and menKilledByNation (killed); the turn
// record is turnMenLost; menReturnedByNation holds the men returned to each
// nation's pool, hiwiDisabled / hiwiRecovered / hiwiCaptured the Hiwi
// counts; hiwiReturned is the Hiwi pool the replacements spend,
// sovietMenCaptured the captured men waiting to serve as Hiwis and
// manpowerLostToDamage a side's lost population points.

// Each nation's manpower pool entry (its gElemPool of the first element
// type with code 101); 0 when the data has no manpower type.
int ManpowerElemType();

// A hundredth of the side's disabled men (rounded up) becomes eligible each
// turn: a share dies (a twentieth for the Axis, a half for the Soviets) and
// the rest returns to the pools, the Axis global return shared among the
// allies by fixed shares.
void RecoverDisabledManpower(int side);

// "Manpower Attrition": each Manpower slot of a location held by the enemy
// of its nation shrinks by 1 with chance size / 600.
void MigrateSovietPopulation();

// "Recruit Hiwis": the Axis side recruits from the Manpower slots of
// occupied, linked Soviet locations and from the captured men.
void RecruitHiwis();

// Men (ready and damaged elements, attached units not counted) of the units
// of the nation or side that have arrived, have a formation type and stand
// on the map.
int CountNationMenInUnits(int nation);
int CountSideMenInUnits(int side);

// The debug manpower report of the side to move (category 16).
void PrintManpowerReport(const char16_t* label);
