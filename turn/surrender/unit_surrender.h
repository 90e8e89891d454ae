#pragma once
// The surrender of isolated units outside combat: the logistics step "Check
// Unit Surrender". A unit of the side to move that is cut off from its
// supply network, far from its own side and nearer to the enemy loses
// morale, suffers attrition when short of supplies and may surrender; an
// isolated HQ with no combat units beside it is pushed out of its hex and
// the units it holds off the map suffer.

// Two full passes over the unit table in id order (see the rules in the
// source). A side-less unit found on the map is taken off it.
void CheckUnitSurrender(int side);

// A random test of the unit's supplies, then (motorised units) its fuel,
// against its needs: true when either falls short of a draw.
bool IsUnitShortOfSupply(int unit);
