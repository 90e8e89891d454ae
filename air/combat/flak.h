#pragma once
// Anti-aircraft fire: the flak of ground units along a flight's route and
// over its target, against strike flights and single transport planes. Every
// unit fires once per mission; the elements that fired are tallied for the
// mission report, and a unit that fires may give itself away.

// Flak against every flying plane of a strike flight at the target.
void ResolveFlak(int flight, int target);
// Flak against one transport plane of the moving side on its way to target.
void ResolveTransportFlak(int plane, int target);
// Flak strength along the line from (x1, y1) to (x2, y2) against the planes
// of side, from the units of the other side in hexes it holds and their
// anti-aircraft support. Marks every unit that fired.
int ComputeRouteFlak(int x1, int y1, int x2, int y2, int altitude, int side);
// The unit's flak against planes at the altitude, times weight; may raise
// its detection.
int ComputeUnitFlak(int unit, int altitude, int weight);
// Marks the unit's flak as fired in this mission and tallies its
// anti-aircraft elements in gFlakElements (once per mission).
void CollectUnitFlak(int unit);
// Whether the anti-aircraft support unit (attached to an HQ) covers unit.
bool IsFlakSupportInRange(int unit, int supportUnit);
