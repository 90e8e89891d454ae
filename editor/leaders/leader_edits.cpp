/*
 * Checks and stores single edits to leader records, and turns stored codes into the text the
 * editor shows. Each setter tests the leader id and the ranges before it writes, so a refusal
 * leaves the record as it was. Ratings are read and written through one lookup from rating to
 * field. Promotion edits build on the row, date and rank checks, and the row and date checks can
 * also be called alone to test an answer early. An entered rank becomes a code through the nation
 * held in the leader's record.
 */
#include "editor/leaders/leader_edits.h"

#include <cstdint>

#include "editor/edit_limits.h"
#include "engine/text/format.h"
#include "forces/leaders/rank_titles.h"
#include "state/queries/calendar.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

constexpr int kRankEntries = 5;
constexpr int kRestrictionCount = 6;

// Maps a rating to its byte in the record, so the getter and the setter share one choice of field.
// A value outside the eight ratings, kLeaderRatingCount included, gives null, which both callers
// test before use.
uint8_t* RatingField(Leader_s& l, LeaderRating_e rating) {
    switch (rating) {
    case kRatingPolitical:
        return &l.pol;
    case kRatingMorale:
        return &l.morale;
    case kRatingInitiative:
        return &l.initiative;
    case kRatingAdmin:
        return &l.admin;
    case kRatingInfantry:
        return &l.land;
    case kRatingMech:
        return &l.armor;
    case kRatingAir:
        return &l.air;
    case kRatingNaval:
        return &l.naval;
    default:
        return nullptr;
    }
}

} // namespace

int LeaderRankCode(int nation, int entry) {
    if (!EditValueInRange(entry, 0, kRankEntries - 1)) return -1;
    // Entry 3 becomes 28 for a Soviet leader and 13 for the others.
    return entry + (nation == kNationSoviet ? kSovietFirstRank : kAxisFirstRank);
}

bool SetLeaderRankEntry(int leader, int entry) {
    if (!IsLeaderId(leader)) return false;
    const int code = LeaderRankCode(LeaderAt(leader).nat, entry);
    if (code < 0) return false;
    LeaderAt(leader).rank = uint8_t(code);
    return true;
}

int LeaderRating(int leader, LeaderRating_e rating) {
    uint8_t* field = RatingField(LeaderAt(leader), rating);
    return field == nullptr ? 0 : *field;
}

bool SetLeaderRating(int leader, LeaderRating_e rating, int value) {
    if (!IsLeaderId(leader) || !EditValueInRange(value, 0, 255)) return false;
    uint8_t* field = RatingField(LeaderAt(leader), rating);
    if (field == nullptr) return false;
    *field = uint8_t(value);
    return true;
}

bool SetLeaderRestriction(int leader, int value) {
    if (!IsLeaderId(leader) || !EditValueInRange(value, 0, kRestrictionCount - 1)) return false;
    LeaderAt(leader).special = uint8_t(value);
    return true;
}

bool SetLeaderMaxCommand(int leader, int value) {
    if (!IsLeaderId(leader) || !EditValueInRange(value, 0, 255)) return false;
    LeaderAt(leader).maxCmd = uint8_t(value);
    return true;
}

std::u16string LeaderRestrictionText(int value) {
    static const char16_t* const kNames[kRestrictionCount] = {
        u"Ground Only", u"SS Only", u"Air and Ground", u"Air Only", u"SS and Ground", u"Ground and SS"};
    if (EditValueInRange(value, 0, kRestrictionCount - 1)) return kNames[value];
    return EngFormat(u"%d", value);
}

std::u16string LeaderMaxCommandText(int nation, int value) {
    switch (value) {
    case 0:
        return u"Corps/Army";
    case 1:
        return nation == kNationSoviet ? u"Front" : u"Army Group";
    case 2:
        return u"High Command";
    default:
        return EngFormat(u"%d", value);
    }
}

bool SetLeaderAvailable(int leader, bool last, int year, int month) {
    if (!IsLeaderId(leader) || !PromotionMonthValid(year, month)) return false;
    Leader_s& l = LeaderAt(leader);
    (last ? l.lastYear : l.availYear) = uint16_t(year);
    (last ? l.lastMonth : l.availMonth) = uint16_t(month);
    return true;
}

bool PromotionRowEditable(int leader, int row) {
    if (!EditValueInRange(row, 0, kLeaderPromotions - 1)) return false;
    // Row 0 passes before the array is read, so promo[-1] is never touched. With a year in row 0
    // and none in row 1, rows 0 and 1 pass and row 2 is refused.
    return row == 0 || LeaderAt(leader).promo[row - 1].year != 0;
}

bool PromotionMonthValid(int year, int month) {
    return EditValueInRange(year, kPromotionFirstYear, kPromotionLastYear) && EditValueInRange(month, 1, 12);
}

bool PromotionDayValid(int year, int month, int day) {
    // The month check runs first, so DaysInMonth is asked only about a year and month in range.
    return PromotionMonthValid(year, month) && EditValueInRange(day, 1, DaysInMonth(year, month));
}

bool SetLeaderPromotion(int leader, int row, int year, int month, int day, int rankEntry) {
    if (!IsLeaderId(leader) || !PromotionRowEditable(leader, row) || !PromotionDayValid(year, month, day))
        return false;
    // The rank is the last check and comes before the first write, so a bad entry can't leave a
    // half-filled row.
    const int code = LeaderRankCode(LeaderAt(leader).nat, rankEntry);
    if (code < 0) return false;
    LeaderPromo_s& p = LeaderAt(leader).promo[row];
    p.year = uint16_t(year);
    p.month = uint8_t(month);
    p.day = uint8_t(day);
    p.rank = uint8_t(code);
    return true;
}
