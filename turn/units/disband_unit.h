#pragma once
// A unit leaves play outside combat.
//
// STAND-IN until disbanding is built (disband_unit_standin.cpp): the unit
// leaves its hex and play (arrival delay 1300, no superior).
void DisbandUnit(int unit);
