#pragma once
// The movement limits of the campaign's opening weeks, part of "Set Unit MP"
// (the Axis ones also run when a game starts). Freezing a unit here means
// move, cur and curStrat := 0 for the turn.

void ApplyOpeningAxisRestrictions();
void ApplyOpeningSovietRestrictions();
// Releases the frozen Hungarian and Italian units once the Soviets hold a
// linked Rumanian or Hungarian location far west or south; true when it did.
bool UnfreezeMinorAxisUnits();
// The logistics step "Set Unit MP" for the side of the phase.
void SetUnitMpStep(int side);
