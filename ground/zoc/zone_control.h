#pragma once
// Who holds each land hex and whose combat units reach it. Every land hex has
// an owner (HexControl_s::owner) and zone-of-control bits (bit 1 << side for
// each side whose combat units stand next to it). Movement costs and stops,
// the supply network and the computer opponent read them; these routines keep
// them true as units move, capture hexes and spread their side's territory.

// The zone-of-control bits that the units around (x, y) give it now: for each
// neighbour not cut off by an impassable hexside (which Snow or Blizzard in
// either hex's weather zone bridges), the side of the first combat unit
// standing there. No table changes. 0 for Water and hexes off the map.
int ComputeHexZocBits(int x, int y);

// Recomputes the hex's bits and displaces the other side's units stranded
// in a hex that the owner's combat units reach while none of theirs does.
void UpdateHexZoc(int x, int y);
// A unit's zone lies in the hexes around it: the hex and its six neighbours
// are recomputed (bits only, nobody is displaced), so that after a unit
// arrives or leaves every bit around it is true again.
void RefreshZocAround(int x, int y);
// Rebuilds the unit-in-hex index (counts it as rebuilt where it stands so,
// see IndexStandsAsRebuilt) and recomputes every hex of the play area whose
// bits disagree with the combat units in or next to it.
void RefreshZocForSide(int side);
// RefreshZocForSide of the first side, then of the second: the same hexes
// updated and the same units displaced as the two calls.
void RefreshZocForBothSides(int first, int second);
// The refresh and the spread of control test every hex in full (true) or
// answer the hexes far from every unit without looking for units around them
// (false, the default): the same hexes are brought up to date and captured in
// the same order either way.
void SetPlainZocRefresh(bool plain);

// Hands a land hex of the play area (and a location in it) to the side.
void SetHexController(int x, int y, int side);
// A unit of the side has entered the hex: hand it over and, unless force is
// set (or before the first turn), overrun its undefended surroundings.
void CaptureHex(int x, int y, int side, bool force);
// "Take Control Of Rear Values": the side's territory spreads, at most 11
// passes, into enemy-held hexes cut off from their owner's supply.
void SpreadHexControl(int side);

// Fog of war on the map: whether the side to move sees nothing of the hex.
bool IsEnemyHexHidden(int x, int y);
