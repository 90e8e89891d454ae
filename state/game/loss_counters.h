#pragma once
// The loss counters of the game state that the loss screens read: one set
// for the battle being fought and one for the turn.

// Damaged elements, the battle's lost aircraft and destroyed elements, and
// the men lost in it, for both sides.
void ClearBattleLossCounters();

// The turn's lost aircraft, destroyed elements and men lost, for both sides.
void ClearTurnLossCounters();
