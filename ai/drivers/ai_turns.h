#pragma once
// The whole computer turn of a side, which the end of turn runs while the
// turn is below the last turn and the side's Computer Controlled option is
// set.
//
// Least form for now: the side is marked as moving, the window is pumped
// once, and no orders are given. The planning and order execution of the
// computer opponent fill these in.
void RunAxisAiTurn();
void RunSovietAiTurn();
