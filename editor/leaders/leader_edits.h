#pragma once
// The edits of the editor's Leaders tab apart from its screen: ranks by
// nation, the eight ratings, the command restrictions, the months of
// availability and the four scheduled promotions. A refused value changes
// nothing; every setter answers whether it stored.
#include <string>

inline constexpr int kLeaderPromotions = 4;
inline constexpr int kPromotionFirstYear = 1941, kPromotionLastYear = 1945;

// The stored rank code of an entered rank 0..4 (25.. for a Soviet leader,
// 10.. for the others); -1 for an entry outside 0..4.
int LeaderRankCode(int nation, int entry);
bool SetLeaderRankEntry(int leader, int entry);

enum LeaderRating_e : int {
    kRatingPolitical,
    kRatingMorale,
    kRatingInitiative,
    kRatingAdmin,
    kRatingInfantry,
    kRatingMech,
    kRatingAir,
    kRatingNaval,
    kLeaderRatingCount
};
int LeaderRating(int leader, LeaderRating_e rating);
bool SetLeaderRating(int leader, LeaderRating_e rating, int value); // a byte

bool SetLeaderRestriction(int leader, int value); // 0 to 5
bool SetLeaderMaxCommand(int leader, int value);  // any byte
// The shown names; a stored code without a name shows its number.
std::u16string LeaderRestrictionText(int value);
std::u16string LeaderMaxCommandText(int nation, int value);

// Availability: both stored only with a year 1941..1945 and a month 1..12.
bool SetLeaderAvailable(int leader, bool last, int year, int month);

// A promotion row (0..3) is editable when it is the first or the row before
// it has a year.
bool PromotionRowEditable(int leader, int row);
bool PromotionMonthValid(int year, int month);
bool PromotionDayValid(int year, int month, int day);
// Stores the row only when the row is editable and every answer is valid.
bool SetLeaderPromotion(int leader, int row, int year, int month, int day, int rankEntry);
