#pragma once
// Leader careers: who may command an HQ and how well he suits it, the choice
// of the best free leader for an HQ, the rating losses of a promotion, and
// the logistics steps "Promote Leaders" (ApplyScheduledPromotions,
// PromoteCommanders, RaiseLeaderRatings, in this order) and "Change Leaders"
// (ChangeLeaders) for the side about to move.

// Threshold values of the steps by HQ level 1..4.
constexpr int kDismissalNever = 999999;

// The leader may take the HQ: a level 1 to 4 HQ of his nation, he is
// available (political rating above 0, no delay), the HQ he commands (if
// any) stands on the map, his maxCmd allows level 1 (2 or more) and level 2
// (1 or more), and the command restrictions (special) allow it.
bool CanLeaderCommandUnit(int leaderId, int hqId);

// 0..200, 0 for unsuitable: the sum of his political, morale, admin and
// initiative ratings plus the ratings that the command type favours, less
// 5 for a poor battle record (10 for a very poor one) and 5 for a rank below
// or above the HQ's height; 0 when rank and height differ by more than one
// or he would step down from an HQ he commands.
int ScoreLeaderForHq(int leaderId, int hqId, int commandType);

// The best free leader for the HQ (level 1 to 4), each candidate's score cut
// by a draw on his stream; an army or corps commander whose rank is too low
// is promoted one rank (with the rating losses of a promotion). The caller
// links leader and HQ. eventLog sends the messages to the event list
// (leaders, kept over the next partial clear), otherwise they are shown as
// timed messages. 0 when nobody suits.
int AssignBestLeader(int hqId, bool eventLog);

// Seven rolls on the leader's stream, always all drawn (political, admin,
// initiative, mech, infantry, air, morale): each may lower its rating by one
// while it is above 2, at most two losses, each loss widening the next
// roll's range by 15 from 45.
void ReduceLeaderRatings(int leaderId, bool eventLog);

// The commander of the side most due for dismissal (most defeats beyond his
// victories and political weight, by HQ level cubed); 0 when none.
int PickLeaderToDismiss(int side);

void ApplyScheduledPromotions(int side);
void PromoteCommanders(int side);
void RaiseLeaderRatings(int side);
void ChangeLeaders(int side);
