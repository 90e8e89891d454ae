#pragma once
// The two side panels of the map screen that deal with HQ commanders: the
// leader panel (photo, rank, ratings, record, restriction, highest command,
// and for a commander the dismissal cost that opens the pick) and the leader
// pick panel (the leaders who may replace him, best suited first, each with
// the admin cost of the change).

// Build callbacks, installed as the map's leader and leader-pick builders.
void DrawLeaderPanel(int window);
void DrawLeaderPickPanel(int window);

// Click callbacks: a row of the pick list (10000 + leader id), the pick
// panel's close button, and the leader panel's "Dismissal Cost" line.
void AssignLeader(int id);
void AbortLeaderPick(int id);
void OpenLeaderPick(int id);

// The texts of a leader's command restriction and highest command.
const char16_t* LeaderRestrictionText(int special);
const char16_t* LeaderMaxCommandText(int maxCmd, bool soviet);

void InstallLeaderPanels();
