#pragma once
// The other side's air strike on a moving ground unit.

// True after a strike (the unit may have lost movement points); false when
// none was flown: a hidden unit is never struck, and on the first turn of
// the campaign side 1's units are exempt.
//
// STAND-IN until the air missions are built (interdiction_standin.cpp): a
// strike is flown when the other side has an air group on the map with
// ready planes, and halves the movement points the unit has left.
bool InterdictMovingUnit(int unit);
