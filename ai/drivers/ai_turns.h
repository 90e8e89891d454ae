#pragma once
// The whole computer turn of a side, which the end of turn runs while the
// turn is below the last turn and the side's Computer Controlled option is
// set.
//
// Least form for now: the side is marked as moving, both sides' totals are
// refreshed (ComputeSideForceTotals, drawing no random number), a few passes
// and steps are shown through ShowAiProgress, the window is pumped once and
// the turn closes with the pass and step back at 1; no orders are given. The
// planning and order execution of the computer opponent fill these in.
void RunAxisAiTurn();
void RunSovietAiTurn();
