#pragma once
// What the sample data set holds for the strike missions: fighters that
// reach as far as the bombers they escort, so that the computer's airfield
// attacks, which fly only with escorts by day, find them.

// The generic part, after the aircraft types are made.
void ShapeSampleStrikeTypes();
