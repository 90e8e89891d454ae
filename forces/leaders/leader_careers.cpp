/*
 * Runs the careers of leaders: who may command an HQ and how well he fits, who takes it over, and
 * who is promoted, gains or loses ratings, or is dismissed. ScoreLeaderForHq builds on
 * CanLeaderCommandUnit, AssignBestLeader draws among the scores, and ReplaceCommander, used by
 * ChangeLeaders, installs its choice. Promotion on merit, rating gains and dismissals judge by the
 * battle credits aWon and aLost, which a promotion or dismissal clears. Random draws are part of
 * the rules, so their number and order matter as much as the tests around them.
 */
#include "forces/leaders/leader_careers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/random.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_costs.h"
#include "forces/leaders/rank_titles.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/popups.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

namespace {

// These tables are indexed by HQ level - 1, so High Command comes first and Corps last; a lower
// value is passed more easily.
constexpr int kPromotionThresholds[4] = {3000, 650, 150, 110};
constexpr int kRaiseThresholds[4] = {10000, 2800, 900, 400};
constexpr int kDismissThresholds[4] = {kDismissalNever, 100, 40, 20};

using RatingField = uint8_t Leader_s::*;

struct RatingLoss_s {
    RatingField field;
    const char16_t* eventText;
    const char16_t* timedText;
};

// The order of the rolls of ReduceLeaderRatings.
constexpr RatingLoss_s kRatingLosses[7] = {
    {&Leader_s::pol, u"%s %s %s political rating was reduced to %d",
     u"%s %s %s political rating is reduced to %d"},
    {&Leader_s::admin, u"%s %s %s admin rating was reduced to %d", u"%s %s %s admin rating is reduced to %d"},
    {&Leader_s::initiative, u"%s %s %s initiative rating was reduced to %d",
     u"%s %s %s initiative rating is reduced to %d"},
    {&Leader_s::armor, u"%s %s %s mech rating was reduced to %d", u"%s %s %s mech rating is reduced to %d"},
    {&Leader_s::land, u"%s %s %s infantry rating was reduced to %d",
     u"%s %s %s infantry rating is reduced to %d"},
    {&Leader_s::air, u"%s %s %s air rating was reduced to %d", u"%s %s %s air rating is reduced to %d"},
    {&Leader_s::morale, u"%s %s %s morale rating was reduced to %d",
     u"%s %s %s morale rating is reduced to %d"},
};

enum class RaiseKind { Any, GroundOnly, AirOnly };

// The text takes HQ name, HQ type, title, first name, surname and new rating; cap is the value at
// which raises stop.
struct RatingRaise_s {
    RatingField field;
    int cap;
    RaiseKind kind;
    const char16_t* text;
};

// The order of the draws of RaiseLeaderRatings.
constexpr RatingRaise_s kRatingRaises[7] = {
    {&Leader_s::admin, 6, RaiseKind::Any, u"%s %s commander, %s %s %s, admin rating was increased to %d"},
    {&Leader_s::pol, 8, RaiseKind::Any, u"%s %s commander, %s %s %s, political rating was increased to %d"},
    {&Leader_s::initiative, 6, RaiseKind::Any,
     u"%s %s commander, %s %s %s, initiative rating was increased to %d"},
    {&Leader_s::armor, 6, RaiseKind::GroundOnly,
     u"%s %s commander, %s %s %s, mech rating was increased to %d"},
    {&Leader_s::land, 6, RaiseKind::GroundOnly,
     u"%s %s commander, %s %s %s, infantry rating was increased to %d"},
    {&Leader_s::air, 6, RaiseKind::AirOnly, u"%s %s commander, %s %s %s, air rating was increased to %d"},
    {&Leader_s::morale, 8, RaiseKind::Any, u"%s %s commander, %s %s %s, morale rating was increased to %d"},
};

// The HQ (level 1 to 4) the leader commands on the map, else 0.
int OnMapCommand(int leaderId) {
    const int hq = gLeaders[leaderId].unit;
    return IsUnitId(hq) && IsCommandHqLevel(gUnits[hq].hq) && IsUnitOnMap(hq) ? hq : 0;
}

// Soviet side: High Command 3 .. Corps 0; Axis one more.
int HqHeight(int hqId) {
    // Heights are on the scale of CappedRankStep, which ScoreLeaderForHq compares them with: an
    // Axis Corps is 5 - 4 = 1, a Soviet Corps 4 - 4 = 0.
    return (gUnits[hqId].player == kSideSoviet ? 4 : 5) - gUnits[hqId].hq;
}

// The rank step as far as maxCmd lets it count.
int CappedRankStep(int leaderId) {
    const Leader_s& l = gLeaders[leaderId];
    const int step = LeaderRankStep(leaderId);
    if (l.nat == kNationSoviet) return std::min(step, l.maxCmd == 0 ? 2 : 3);
    if (l.maxCmd == 0) return std::min(step, 3);
    if (l.maxCmd == 1) return std::min(step, 4);
    return step;
}

bool RestrictionAllows(const Leader_s& l, int hqId) {
    // Air HQs take special 2 or 3, and 3 takes nothing else; HQs with guards 3 or 4 take special
    // 1, 4 or 5, and 1 takes nothing else. An air HQ with guards 3 or 4 would find no leader at
    // all.
    const bool airHq = IsAirHq(hqId);
    if (airHq && l.special != 2 && l.special != 3) return false;
    if (l.special == 3 && !airHq) return false;
    const bool ssHq = gUnits[hqId].guards == 3 || gUnits[hqId].guards == 4;
    if (ssHq && l.special != 1 && l.special != 4 && l.special != 5) return false;
    if (l.special == 1 && !ssHq) return false;
    return true;
}

int ProductionUsageOf(int side) {
    return gGameState.productionUsage[side == kSideAxis ? kProductionUsageGerman : kProductionUsageSoviet];
}

// One rank up with the battle credits cleared; answers whether the title
// changed, with the old title in oldTitle.
bool RaiseRank(int leaderId, std::u16string& oldTitle) {
    Leader_s& l = gLeaders[leaderId];
    oldTitle = LeaderTitleText(leaderId);
    // Stops at 255, since the byte would wrap to 0.
    if (l.rank < 255) ++l.rank;
    l.aWon = 0;
    l.aLost = 0;
    // If the next rank carries the same title, the rank has still gone up and the credits are
    // cleared, but the callers report no promotion.
    return LeaderTitleText(leaderId) != oldTitle;
}

void PromoteCommander(int leaderId) {
    const int hq = gLeaders[leaderId].unit;
    std::u16string oldTitle;
    if (!RaiseRank(leaderId, oldTitle)) return;
    AddEventMessage(kEventCatLeaders, u"%s %s commander, %s %s %s, was promoted to %s", UnitNameWide(hq),
                    UnitTypeNameWide(hq), oldTitle, LeaderFirstNameText(leaderId),
                    LeaderSurnameText(leaderId), LeaderTitleText(leaderId));
}

int DismissalChance(int leaderId) {
    // A percentage: 100 once a set end of service is no longer ahead, 50 before that or without
    // one.
    const Leader_s& l = gLeaders[leaderId];
    return l.lastYear != 0 && !IsDateBefore(l.lastYear, l.lastMonth, -1) ? 100 : 50;
}

// The old leader goes and the best free leader takes the HQ; nothing changes
// when nobody can.
bool ReplaceCommander(int oldId, int hqId) {
    // The choice is made while the old leader still holds the HQ; with his unit cleared first,
    // AssignBestLeader could pick him again.
    const int successor = AssignBestLeader(hqId, false);
    if (successor == 0) return false;
    Leader_s& next = gLeaders[successor];
    // The link is kept on both sides, the leader's unit and the HQ's leader, and the two have to
    // change together.
    next.unit = int16_t(hqId);
    next.dismissDelay = 0;
    gUnits[hqId].leader = int16_t(successor);

    Leader_s& old = gLeaders[oldId];
    if (old.pol > 0) --old.pol;
    old.unit = 0;
    old.dismissDelay = 0;
    old.aWon = 0;
    old.aLost = 0;
    const char16_t* fate = u"%s %s commander, %s %s %s, was dismissed";
    // A leader with pol 1 has just dropped to 0, and pol 0 alone bars him in CanLeaderCommandUnit.
    if (old.pol == 0) {
        fate = u"%s %s commander, %s %s %s, was EXECUTED";
        old.delay = kLeaderDismissed;
    }
    AddEventMessage(kEventCatLeaders, fate, UnitNameWide(hqId), UnitTypeNameWide(hqId),
                    LeaderTitleText(oldId), LeaderFirstNameText(oldId), LeaderSurnameText(oldId));
    AddEventMessage(kEventCatLeaders, u"%s %s %s took command of %s %s", LeaderTitleText(successor),
                    LeaderFirstNameText(successor), LeaderSurnameText(successor), UnitNameWide(hqId),
                    UnitTypeNameWide(hqId));
    return true;
}

bool IsFailingCommander(int leaderId, int side) {
    if (!IsLeaderOfSide(leaderId, side)) return false;
    const Leader_s& l = gLeaders[leaderId];
    return l.pol > 0 && l.delay == 0 && OnMapCommand(leaderId) != 0 && l.aWon < l.aLost;
}

} // namespace

bool CanLeaderCommandUnit(int leaderId, int hqId) {
    if (!IsLeaderId(leaderId) || !IsUnitId(hqId)) return false;
    const Leader_s& l = gLeaders[leaderId];
    const Unit_s& hq = gUnits[hqId];
    if (!IsCommandHqLevel(hq.hq) || l.pol == 0 || l.delay != 0) return false;
    // A leader serving at an HQ on the map is still accepted here; AssignBestLeader leaves such
    // leaders out itself.
    if (l.unit != 0 && !IsUnitOnMap(l.unit)) return false;
    if (l.nat != hq.nat) return false;
    if ((hq.hq == kHqHighCommand && l.maxCmd < 2) || (hq.hq == kHqArmyGroup && l.maxCmd < 1)) return false;
    return RestrictionAllows(l, hqId);
}

int ScoreLeaderForHq(int leaderId, int hqId, int commandType) {
    if (!CanLeaderCommandUnit(leaderId, hqId)) return 0;
    const Leader_s& l = gLeaders[leaderId];
    const int c = CappedRankStep(leaderId);
    const int height = HqHeight(hqId);
    // A commander may only move up.
    const int present = OnMapCommand(leaderId);
    // An HQ of the same height passes as well.
    if (present != 0 && height < HqHeight(present)) return 0;

    int score = l.pol + l.morale + l.admin + l.initiative;
    // Each named type adds about three ratings' worth, so scores stay comparable: land 6 and armor
    // 5 add 18 for infantry, 15 for mechanized and 33 / 2 = 16 for mixed.
    switch (commandType) {
    case kCommandTypeNone:
        score += l.armor + l.air + l.land;
        break;
    case kCommandTypeInfantry:
        score += 3 * l.land;
        break;
    case kCommandTypeMechanized:
        score += 3 * l.armor;
        break;
    case kCommandTypeAir:
        score += 3 * l.air;
        break;
    case kCommandTypeMixed:
        score += (3 * l.land + 3 * l.armor) / 2;
        break;
    default:
        break;
    }
    if (l.won < l.lost) score -= 5;
    // The two deductions add up: 3 won and 7 lost costs 10, 4 won and 7 lost costs 5.
    if (2 * int64_t(l.won) < l.lost) score -= 5;
    const bool sovietJunior = l.nat == kNationSoviet && c == 0 && gUnits[hqId].hq == kHqArmy;
    if (c < height && !sovietJunior) score -= 5;
    if (c > height) score -= 5;
    if (std::abs(c - height) > 1 || score < 0) return 0;
    return std::min(score, 200);
}

int AssignBestLeader(int hqId, bool eventLog) {
    if (!IsUnitId(hqId) || !IsCommandHqLevel(gUnits[hqId].hq)) return 0;
    const int commandType = GetHqCommandType(hqId);
    int best = 0;
    int bestScore = 0;
    for (int id = 1; id < kMaxLeaders; ++id) {
        if (gLeaders[id].unit != 0) continue;
        const int score = ScoreLeaderForHq(id, hqId, commandType);
        if (score <= 0) continue;
        // About half the score is fixed and the rest is drawn: score 40 gives 21 plus a draw of
        // range 20, so a weaker leader can win over a better one.
        const int drawn = score - score / 2 + 1 + GetLeaderRandom(id, score / 2);
        if (best == 0 || drawn > bestScore) {
            best = id;
            bestScore = drawn;
        }
    }
    if (best == 0) return 0;

    const int level = gUnits[hqId].hq;
    // The rank goes up whenever the penalty applies, but the ratings suffer only when the title
    // changes as well. Linking leader and HQ is left to the caller.
    if ((level == kHqArmy || level == kHqCorps) && LeaderAssignmentPenalty(best, hqId) > 0) {
        std::u16string oldTitle;
        if (RaiseRank(best, oldTitle)) {
            if (eventLog)
                AddEventMessage(kEventCatLeaders + kEventHeldBack, u"%s %s %s was promoted to %s", oldTitle,
                                LeaderFirstNameText(best), LeaderSurnameText(best), LeaderTitleText(best));
            else
                ShowTimedMessage(u"%s %s %s is promoted to %s", oldTitle, LeaderFirstNameText(best),
                                 LeaderSurnameText(best), LeaderTitleText(best));
            ReduceLeaderRatings(best, eventLog);
        }
    }
    return best;
}

void ReduceLeaderRatings(int leaderId, bool eventLog) {
    if (!IsLeaderId(leaderId)) return;
    Leader_s& l = gLeaders[leaderId];
    int range = 45;
    int losses = 0;
    for (const RatingLoss_s& loss : kRatingLosses) {
        uint8_t& rating = l.*loss.field;
        // The roll is taken before the tests, so seven rolls are made whatever happens. It has to
        // fall below the rating: high ratings are more exposed, and each loss widens the range,
        // from 45 to 60 to 75, making the next one rarer.
        const int roll = GetLeaderRandom(leaderId, range);
        if (roll >= rating || rating <= 2 || losses >= 2) continue;
        --rating;
        ++losses;
        range += 15;
        if (eventLog)
            AddEventMessage(kEventCatLeaders + kEventHeldBack, loss.eventText, LeaderTitleText(leaderId),
                            LeaderFirstNameText(leaderId), LeaderSurnameText(leaderId), int(rating));
        else
            ShowTimedMessage(loss.timedText, LeaderTitleText(leaderId), LeaderFirstNameText(leaderId),
                             LeaderSurnameText(leaderId), int(rating));
    }
}

int PickLeaderToDismiss(int side) {
    int best = 0;
    int64_t bestValue = 0;
    for (int id = 1; id < kMaxLeaders; ++id) {
        if (!IsFailingCommander(id, side)) continue;
        const int hq = gLeaders[id].unit;
        if (UnitNameContains(hq, "RHG")) continue;
        const Leader_s& l = gLeaders[id];
        const int64_t level = gUnits[hq].hq;
        // The cube of the level weighs Corps 64, Army 27, Army Group 8 and High Command 1: 60
        // lost, 5 won and pol 5 make 30, or 1920 for a Corps and 810 for an Army. The value may be
        // negative, which is why the first candidate is taken by best == 0.
        const int64_t value = (int64_t(l.aLost) - 5 * int64_t(l.pol) - l.aWon) * level * level * level;
        if (best == 0 || value > bestValue) {
            best = id;
            bestValue = value;
        }
    }
    return best;
}

void ApplyScheduledPromotions(int side) {
    if (side != kSideAxis) return;
    for (int id = 1; id < kMaxLeaders; ++id) {
        Leader_s& l = gLeaders[id];
        if (l.nat < kNationGermany || l.nat > kLastAxisAllyNation || l.delay != 0 || l.pol == 0) continue;
        if (l.availYear != 0 && IsDateBefore(l.availYear, l.availMonth, 1)) continue;
        // A leader without an end of service counts as gone since June 1941,
        // the opening month included: his promotions are never applied.
        if (l.lastYear == 0 || IsPastEndDate(l.lastYear, l.lastMonth, -1)) continue;
        const LeaderPromo_s& promo = l.promo[0];
        // Just this first step is handled, and the rank test keeps it from being applied twice.
        if (l.rank != kAxisFirstRank || promo.rank != kAxisFirstRank + 1) continue;
        if (promo.year == 0 || promo.month == 0 || promo.day == 0 ||
            !IsDateAfter(promo.year, promo.month, promo.day))
            continue;

        const std::u16string oldTitle = LeaderTitleText(id);
        l.rank = uint8_t(kAxisFirstRank + 1);
        l.aWon = 0;
        l.aLost = 0;
        const int unit = l.unit;
        if (unit == 0)
            AddEventMessage(kEventCatLeaders, u"%s %s %s was promoted to %s", oldTitle,
                            LeaderFirstNameText(id), LeaderSurnameText(id), LeaderTitleText(id));
        else if (IsUnitOnMap(unit))
            AddEventMessage(kEventCatLeaders, u"%s %s commander, %s %s %s, was promoted to %s",
                            UnitNameWide(unit), UnitTypeNameWide(unit), oldTitle, LeaderFirstNameText(id),
                            LeaderSurnameText(id), LeaderTitleText(id));
    }
}

void PromoteCommanders(int side) {
    if ((side != kSideAxis && side != kSideSoviet) || gGameState.turn < 2) return;
    bool promoted = false;
    for (int id = 1; id < kMaxLeaders; ++id) {
        if (!IsLeaderOfSide(id, side)) continue;
        const Leader_s& l = gLeaders[id];
        const int hq = l.unit;
        if (!IsUnitId(hq) || !IsCommandHqLevel(gUnits[hq].hq) || l.aWon < 2) continue;

        // With pol 6, 40 won and 10 lost, merit is 30 + 80 - 10 + 1 = 101, and u is a draw on 101
        // plus 50.
        const int merit = ClampI32(int64_t(l.pol % 10) * 5 + 2 * int64_t(l.aWon) - l.aLost + 1);
        // This draw comes before the tests below; moving it behind them would change the number of
        // draws made ahead of the leaders that follow.
        const int64_t u = int64_t(EngRandom1(merit)) + merit / 2;
        const Unit_s& unit = gUnits[hq];
        if (unit.x < 1 || unit.frozen != 0) continue;
        const int level = unit.hq;
        if (side == kSideAxis && level == kHqCorps && l.rank == 13) continue;
        if (side == kSideSoviet && (level == kHqArmy || level == kHqCorps) && l.rank == 28) continue;

        const int threshold = kPromotionThresholds[level - 1];
        const int a = EngRandom1(threshold);
        const int b = EngRandom1(ClampI32(u));
        // u 120 and b 60 beat a Corps when a is 50 (180 over 110 + 50) but not an Army (150 + 50).
        // Ranks 14 and 29 stay as they are, though their draws were made.
        if (u + b > int64_t(threshold) + a && l.rank != 14 && l.rank != 29) {
            PromoteCommander(id);
            promoted = true;
        }
    }
    if (!promoted && !IsDateBefore(1941, 8, 1) && EngRandom(300) < ProductionUsageOf(side)) {
        const int chosen = FindLeaderToPromote(side);
        if (chosen != 0) PromoteCommander(chosen);
    }
}

void RaiseLeaderRatings(int side) {
    if ((side != kSideAxis && side != kSideSoviet) || gGameState.turn < 2) return;
    for (int id = 1; id < kMaxLeaders; ++id) {
        if (!IsLeaderOfSide(id, side)) continue;
        const int hq = OnMapCommand(id);
        if (hq == 0) continue;
        Leader_s& l = gLeaders[id];
        const int threshold = kRaiseThresholds[gUnits[hq].hq - 1];
        // g is one draw per leader that bounds the second draw of all seven ratings, so a high g
        // helps the whole pass.
        const int g = EngRandom1(ClampI32(2 * int64_t(l.aWon) - l.aLost + 1));
        const bool airHq = IsAirHq(hq);
        for (const RatingRaise_s& raise : kRatingRaises) {
            uint8_t& rating = l.*raise.field;
            // The range grows with the rating, so high ratings rise less often: rating 5 draws on
            // 2000 in a Corps and on 4500 in an Army. Both draws come before the cap and kind
            // tests, so each rating uses two.
            const int first = EngRandom1(rating * threshold);
            const int second = EngRandom1(g);
            if (first >= second || rating >= raise.cap) continue;
            if (raise.kind == RaiseKind::GroundOnly && airHq) continue;
            if (raise.kind == RaiseKind::AirOnly && !airHq) continue;
            ++rating;
            AddEventMessage(kEventCatLeaders, raise.text, UnitNameWide(hq), UnitTypeNameWide(hq),
                            LeaderTitleText(id), LeaderFirstNameText(id), LeaderSurnameText(id), int(rating));
        }
    }
}

void ChangeLeaders(int side) {
    if (side != kSideAxis && side != kSideSoviet) return;
    if (IsDateBefore(1941, 7, 1) || (side == kSideAxis && IsDateBefore(1941, 12, 15))) return;
    int changes = 0;
    for (int id = 1; id < kMaxLeaders; ++id) {
        if (!IsFailingCommander(id, side)) continue;
        const Leader_s& l = gLeaders[id];
        const int hq = l.unit;
        // 60 lost, a draw of 30, pol 5, no change yet and 10 won give 90 - 25 - 10 = 55. Each
        // change already made in this pass takes off 5, which slows further ones.
        const int64_t t =
            int64_t(l.aLost) + EngRandom(l.aLost) - 5 * int64_t(l.pol) - 5 * int64_t(changes) - l.aWon;
        if (t < 1) continue;
        int64_t w = t * 3 / 4;
        // From t 55 an Axis leader gets 41, just over the Army's 40; a Soviet one gets 660 before
        // 1942 and 165 from then on, over the Army Group's 100.
        if (l.nat == kNationSoviet) w = IsDateBefore(1942, 1, 1) ? 12 * t : 3 * t;
        const int chance = DismissalChance(id);
        if (UnitNameContains(hq, "RHG")) continue;
        if (w <= kDismissThresholds[gUnits[hq].hq - 1]) continue;
        // A high political rating protects: the roll has to exceed pol.
        if (GetLeaderRandom(id, 12) <= l.pol) continue;
        if (GetLeaderRandom(id, 100) >= chance) continue;
        if (ReplaceCommander(id, hq)) ++changes;
    }
    // When nobody was replaced, one leader may still go without the threshold and political tests;
    // a production usage of 90 gives 90 / 4 = 22 as the bound of the first roll.
    if (changes == 0 && EngRandom(100) < ProductionUsageOf(side) / 4) {
        const int chosen = PickLeaderToDismiss(side);
        if (chosen != 0 && GetLeaderRandom(chosen, 100) < DismissalChance(chosen))
            ReplaceCommander(chosen, gLeaders[chosen].unit);
    }
}
