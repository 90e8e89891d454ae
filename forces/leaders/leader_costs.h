#pragma once
// What the admin points pay for when an HQ changes commander: the surcharge
// of giving an HQ to a leader, the cost of removing a commander, and the
// whole price of one candidate. The automatic choice of leaders, the leader
// panels and the report's leaders tab all ask these.
#include <vector>

constexpr int kLeaderPenaltyNever = 9999;

// Extra admin cost of giving the HQ to the leader. 9999 when he may not
// command it: not available (delay set or no political rating), his present
// HQ off the map, another nation, an HQ level outside 1..4, or too low a
// maxCmd for levels 1 and 2. Otherwise 0 for a Soviet army or corps HQ and
// when his rank step reaches the level's need (Axis 4, 3, 2, 1 for levels 1
// to 4; Soviet 3, 2 for levels 1, 2); else Axis 50, 40, 30, 20 and Soviet
// 50, 40 by level.
int LeaderAssignmentPenalty(int leaderId, int hqId);

// Admin cost of removing the leader from the HQ he commands, at least 1; 0
// when he commands none. A leader whose back reference is not set counts as
// the commander of shownHq when that HQ names him (the panels pass the
// selected unit), and his back reference is set to it.
// The cost: 2 x sqrt of the HQ's command-point limit (a limit above 200
// counts as 0), doubled for an Axis HQ not of Germany, x1.5 rounded up for a
// Soviet army or corps HQ before 1942; plus his political rating, less the
// political rating of the superior HQ's commander.
int GetLeaderChangeCost(int leaderId, int shownHq = 0);

// The price of making the leader the HQ's commander in place of its present
// one: the present commander's change cost + (10 - pol mod 10) + the
// assignment penalty. A penalty of 9999 makes it unaffordable.
int GetLeaderCandidateCost(int leaderId, int hqId, int shownHq = 0);
// Its first part without the present commander: (10 - pol mod 10).
int LeaderPoliticalCost(int leaderId);

// The leaders the player may pick to command the HQ, best suited first: each
// leader 1..1999 that the side of the HQ could pay the political part for
// (admin points at least 11 - pol mod 10), without delay, and not a commander
// who may not yet be dismissed, scored by ScoreLeaderForHq (the present
// commander scores 0); listed with a score of 1 or more and a candidate cost
// the paying side can afford. Ordered by score descending, then by id.
std::vector<int> ListLeaderPickCandidates(int hqId, int payingSide, int shownHq = 0);
// The same rows by the plain loops: scores 200 down to 1, leaders 1..1999
// for each (kept for the benchmark and the equality test).
std::vector<int> ListLeaderPickCandidatesPlain(int hqId, int payingSide, int shownHq = 0);

// Makes the leader the HQ's commander, paid by the side: the candidate cost
// is taken (nothing when he already commands it; refused, and nothing
// changed, when the side cannot pay), the present commander is released, an
// HQ the leader leaves gets the best free leader (AssignBestLeader) with a
// timed message, the leader may not be dismissed for one turn (two when the
// HQ's side is not to move), and an army or corps commander whose rank is too
// low is promoted one rank (with a message and the rating losses when the
// title changes). False when refused.
bool ChangeHqCommander(int hqId, int leaderId, int payingSide, int shownHq = 0);
