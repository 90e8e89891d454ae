#pragma once
// Fixed 8-bit names of the leader records: the rank titles.

#include <cstdint>

// 15 groups of five titles, one per rank step 0 to 4, in this order: German
// army, German air force, SS; then army and air force of Finland, Italy,
// Rumania, Hungary, Slovakia and the Soviet Union. Row 75 is the empty title
// of a leader without rank.
constexpr int kRankTitleGroups = 15;
constexpr int kRankStepsPerGroup = 5;
constexpr int kNoRankTitle = kRankTitleGroups * kRankStepsPerGroup; // 75
constexpr int kRankTitleCount = kNoRankTitle + 1;
constexpr int kRankTitleWidth = 40;

extern const char gRankTitles[kRankTitleCount][kRankTitleWidth];

// The short forms of the same rows (up to 5 characters), as the pick lists
// show them.
constexpr int kRankShortTitleWidth = 6;
extern const char gRankShortTitles[kRankTitleCount][kRankShortTitleWidth];

// A row outside the table reads as the empty title.
const char* RankTitle(int row);
const char* RankShortTitle(int row);
