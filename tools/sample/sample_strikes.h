#pragma once
// What the sample data set holds for the strike missions: fighters that
// reach as far as the bombers they escort, so that the computer's airfield
// attacks, which fly only with escorts by day, find them.

// The generic part, after the aircraft types are made.
void ShapeSampleStrikeTypes();

// Each air base on the map stands on ground its groups can fly from: a base
// whose hex is of another ground (woods, swamp, rough) gets a cleared field,
// its hex Clear. Run before the scenario is finished (its derived values).
void ClearSampleAirfields();
