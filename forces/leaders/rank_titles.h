#pragma once
// Leader ranks and their titles (the rows of gRankTitles).
#include <string>

#include "state/records/game_codes.h"

// Rank codes: Axis leaders 10 to 14, Soviet leaders 25 to 29; 0 no rank.
constexpr int kAxisFirstRank = 10;
constexpr int kSovietFirstRank = 25;

bool IsSovietLeader(int leaderId);
// A leader of the side group: Soviet leaders for side 2, nations up to 6 for
// side 1; nobody for any other side.
bool IsLeaderOfSide(int leaderId, int side);
// rank - 10, or rank - 25 for a Soviet leader (negative without a rank).
int LeaderRankStep(int leaderId);

// The row of the rank-title table for the leader: rankOverride -1 takes his
// rank, a value above 0 that rank, and 0 (or -1 with rank 0) gives the empty
// title (row 75). The group follows his nation and command restriction; the
// step plus shift is held to 0..4.
int GetLeaderRankTitle(int leaderId, int shift, int rankOverride);

// The wide texts of the leader messages: his title (of his present rank),
// first name and surname.
std::u16string LeaderTitleText(int leaderId);
std::u16string LeaderFirstNameText(int leaderId);
std::u16string LeaderSurnameText(int leaderId);
// A unit's name and its formation type's name as wide text.
std::u16string UnitNameWide(int unitId);
std::u16string UnitTypeNameWide(int unitId);
