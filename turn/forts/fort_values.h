#pragma once
// What a unit's engineers are worth to forts: the points they strip from an
// enemy fort in battle, and which formations count as engineer or
// construction units.

// The engineering value of the unit's ready engineer elements (engineer,
// mechanised and airborne engineer squads; an engineer tank counts twice),
// each worn down by its fatigue and scaled by its experience, the unit's
// morale and its ammunition; 3/2 of the sum, rounded up. 0 for an id outside
// the table.
int GetEngineerValue(int unitId);

// The unit's formation type is Engineer or Construction.
bool IsEngineerOrConstructionUnit(int unitId);
