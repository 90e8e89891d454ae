#pragma once
// The sample's corner on the Baltic: a few sea hexes in the north-west of
// the border box with two Axis ports on them, and the Axis shipping and
// amphibious capacity of the Baltic, so that units may be shipped between
// the ports and landed on the shore from the map.
class FixtureWorld_c;
struct SampleCatalog_s;

// The hexes it lays out (all inside the sample's play area).
inline constexpr int kSeaLiftPortAX = 64, kSeaLiftPortAY = 51;
inline constexpr int kSeaLiftPortBX = 62, kSeaLiftPortBY = 50;
// A shore hex beside the sea that holds no port, two sea hexes from port A.
inline constexpr int kSeaLiftShoreX = 62, kSeaLiftShoreY = 51;

// False (and nothing changed) when a hex it needs holds a unit or a
// location already.
bool ShapeSampleSeaLift(FixtureWorld_c& w, const SampleCatalog_s& cat);
