#pragma once
// What removing a leader from the HQ he commands costs in admin points: the
// leader panel's dismissal offer, its pick list and the report's leaders
// tab show it.

// At least 1 for a leader who commands an HQ; 0 when he commands none. A
// leader without a unit who is the commander of the selected unit counts
// as its commander, and his unit field is set to it again.
int GetLeaderChangeCost(int leaderId);
