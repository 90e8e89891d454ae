#pragma once
// How far a unit stands from the rest of its side: the surrender of isolated
// units and the combat value of an isolated unit read it.

constexpr int kNoFriendlyDistance = 999;

// The smallest hex distance from the unit to another unit of its side that
// stands on the map (x above 0), has arrived (delay below 1), is in supply
// (inSupply above 0), is no partisan unit and is neither a construction nor
// an engineer formation; kNoFriendlyDistance when there is none or the id is
// outside the unit table. The unit itself never counts: it would always
// stand 0 hexes from itself.
int GetNearestFriendlyUnitDistance(int unit);
