#pragma once
// Admin points, the currency that player orders are paid in
// (GameState_s::adminPoints, by side 1 and 2). Every order tests its price
// with HasAdminPoints and pays with ChangeAdminPoints.

// Adds delta to the side's points. A debit that would take the total below 0
// is refused: false, nothing changes. Otherwise a credit (or 0) holds the
// total to 500; a debit is never held, so a total already above 500 stays
// above it less the debit. On success the move-undo snapshot is dropped (a
// move made before a payment can no longer be undone) and, with refresh, the
// map screen and its command bar are rebuilt to show the new total. A side
// other than 1 or 2 is refused.
bool ChangeAdminPoints(int side, int delta, bool refresh);

// True when the side holds at least amount; otherwise the timed message
// "Not enough admin points (%d)" names the amount and the answer is false.
// Spends nothing.
bool HasAdminPoints(int side, int amount);
