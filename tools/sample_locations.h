#pragma once
// What the sample scenario holds for the report's Locations tab: a damaged
// factory slot in an Axis location, so that the damaged filter has
// something to show in play (the Axis already holds towns of Soviet
// nationality, which the captured filter shows).
inline constexpr int kSampleFactoryDamage = 25;
void ShapeSampleLocations();
