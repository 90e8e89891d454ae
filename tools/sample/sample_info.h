#pragma once
// What the sample scenario holds for the information screens: points at the
// end on the victory locations, the weight of each side's losses, and units
// due to arrive at hexes where they cannot stand (held by the enemy, next
// to it or crowded), so that the schedule shows where they will really
// come in.
// The units sent elsewhere are due on these delays, late in the sample's
// 20 turns.
inline constexpr int kSampleInfoFirstDelay = 14, kSampleInfoLastDelay = 18;
void ShapeSampleInfo();
