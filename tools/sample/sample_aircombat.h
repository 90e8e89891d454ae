#pragma once
// What the sample data set holds for the air war's combat: bombs at the
// device ids the loadout steps between, drop tanks, an air-to-air rocket, an
// air radar and upward-firing guns on a night fighter, guns facing forward,
// rearward and from turrets, and every performance figure the air battles,
// the flak and the sorties read.
#include "tools/fixture_builder.h"

// The generic part, after the aircraft types are made.
void ShapeSampleAirCombatTypes(FixtureWorld_c& w);
// Every bomb slot of every aircraft type faces as its role carries it: in
// the bay (level and torpedo bombers) or outside; after the last type is
// made.
void FaceSampleBombSlots();

// Device ids of the bombs, lightest first; a long flight steps a bomb down
// to the id below it.
inline constexpr int kSampleBombIds[] = {156, 157, 158, 159, 160, 161, 162, 163, 164, 165};
