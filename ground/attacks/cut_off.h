#pragma once
// Whether a unit has lost touch with its own side's ground: no neighbour of
// its hex is held by its side. Destruction and the computer opponent ask the
// plain form; the combat values and surrender ask the one that lets a unit in
// a port on the coast keep its sea line open.

// None of the six neighbours of the unit's hex is held (HexControl_s::owner)
// by the unit's side. False for an id outside the unit table.
bool HasNoFriendlyNeighbour(int unit);
// HasNoFriendlyNeighbour, but false as well when the unit's hex holds a
// location with a port value and one of the neighbours is Water.
bool IsUnitCutOff(int unit);
