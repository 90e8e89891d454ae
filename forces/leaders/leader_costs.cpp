/*
 * Prices a change of HQ commander, lists the leaders a side can pay for, and carries the change
 * out. A price adds three parts: removing the present commander, the candidate's political part
 * and the surcharge for his rank. The lists and the purchase use the same parts, so they agree on
 * what a leader costs. The link between commander and HQ is stored twice, in the HQ's leader and
 * in the leader's unit, and a change has to keep both in step. ChangeHqCommander therefore charges
 * first, then releases the old commander, fills the HQ the new one leaves, and moves him last.
 */
#include "forces/leaders/leader_costs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "forces/command/admin_points.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

namespace {

constexpr int kCpLimitCounted = 200;
constexpr int kFirstFullYear = 1942;

} // namespace

// The refusals come first, so the closing arithmetic sees only command levels. An Axis army HQ
// (level 3) needs rank step 5 - 3 = 2: a leader of rank 12 has step 2 and costs nothing extra, one
// of rank 11 has step 1 and costs 60 - 30 = 30.
int LeaderAssignmentPenalty(int leaderId, int hqId) {
    if (!IsLeaderId(leaderId) || !IsUnitId(hqId)) return kLeaderPenaltyNever;
    const Leader_s& l = gLeaders[leaderId];
    const Unit_s& hq = gUnits[hqId];
    const int level = hq.hq;
    if (l.pol == 0 || l.delay > 0) return kLeaderPenaltyNever;
    if (l.unit > 0 && !IsUnitOnMap(l.unit)) return kLeaderPenaltyNever;
    if (l.nat != hq.nat || !IsCommandHqLevel(level)) return kLeaderPenaltyNever;
    const bool soviet = l.nat == kNationSoviet;
    if (soviet && level >= kHqArmy) return 0;
    if ((level == kHqHighCommand && l.maxCmd < 2) || (level == kHqArmyGroup && l.maxCmd < 1))
        return kLeaderPenaltyNever;
    const int need = (soviet ? 4 : 5) - level;
    if (LeaderRankStep(leaderId) >= need) return 0;
    return 60 - 10 * level;
}

// A limit of 90 gives int(18.97) = 18, which becomes 36 for an Axis ally or 27 for a Soviet corps
// in 1941. With a political rating of 6 and a superior rated 4, the Soviet case ends at 27 + 6 - 4
// = 29.
int GetLeaderChangeCost(int leaderId, int shownHq) {
    if (!IsLeaderId(leaderId)) return 0;
    Leader_s& l = gLeaders[leaderId];
    int hqId = l.unit;
    if (hqId < 1) {
        if (shownHq < 1 || !IsUnitId(shownHq) || gUnits[shownHq].leader != leaderId) return 0;
        // The HQ names him as its commander: the missing back reference is
        // mended here, where it is first needed.
        hqId = shownHq;
        l.unit = int16_t(hqId);
    }
    if (!IsUnitId(hqId)) return 0;
    const Unit_s& hq = gUnits[hqId];
    int limit = GetHqCpLimit(hqId, true);
    if (limit > kCpLimitCounted) limit = 0;
    int cost = int(2.0 * std::sqrt(double(limit)));
    if (hq.player == kSideAxis && hq.nat != kNationGermany) cost *= 2;
    if (hq.player == kSideSoviet && (hq.hq == kHqArmy || hq.hq == kHqCorps) &&
        gGameState.year < kFirstFullYear)
        cost = CeilDiv(3 * cost, 2);
    cost += l.pol;
    if (hq.hhq > 0 && hq.hhq != hqId && IsUnitId(hq.hhq)) {
        const int superior = gUnits[hq.hhq].leader;
        if (superior > 0 && IsLeaderId(superior)) cost -= gLeaders[superior].pol;
    }
    // A highly rated superior can push the sum to zero or below, so the floor keeps a removal from
    // being free or paying points back.
    return cost < 1 ? 1 : cost;
}

// Only the last digit of the rating counts: 8 costs 2, 9 costs 1, but 10 costs 10 again.
int LeaderPoliticalCost(int leaderId) {
    if (!IsLeaderId(leaderId)) return 10;
    return 10 - gLeaders[leaderId].pol % 10;
}

int GetLeaderCandidateCost(int leaderId, int hqId, int shownHq) {
    const int current = IsUnitId(hqId) ? int(gUnits[hqId].leader) : 0;
    const int change = current > 0 ? GetLeaderChangeCost(current, shownHq) : 0;
    return change + LeaderPoliticalCost(leaderId) + LeaderAssignmentPenalty(leaderId, hqId);
}

namespace {

constexpr int kTopScore = 200;

bool PassesPickFilter(const Leader_s& l, int hqSideAdmin) {
    // One point more than the political part is asked for: a rating of 8 costs 2 but needs 3
    // points. The points are those of the HQ's own side, while the lists test the full price
    // against the paying side.
    if (hqSideAdmin < 11 - l.pol % 10) return false;
    if (l.delay != 0) return false;
    return !(l.unit >= 1 && l.dismissDelay >= 1);
}

int AdminPointsOf(int side) {
    return side >= 0 && side < 3 ? gGameState.adminPoints[side] : 0;
}

// Scores of every leader for the HQ (0: not a candidate), computed once.
std::vector<int> PickScores(int hqId) {
    std::vector<int> scores(size_t(kMaxLeaders), 0);
    if (!IsUnitId(hqId)) return scores;
    const Unit_s& hq = gUnits[hqId];
    const int admin = AdminPointsOf(hq.player);
    const int commandType = GetHqCommandType(hqId);
    for (int id = 1; id < kMaxLeaders; ++id) {
        if (id == hq.leader || !PassesPickFilter(gLeaders[id], admin)) continue;
        scores[size_t(id)] = ScoreLeaderForHq(id, hqId, commandType);
    }
    return scores;
}

void TakeCommandMessage(int leaderId, int hqId) {
    ShowTimedMessage(u"%s %s %s takes command of %s %s", LeaderTitleText(leaderId),
                     LeaderFirstNameText(leaderId), LeaderSurnameText(leaderId), UnitNameWide(hqId),
                     UnitTypeNameWide(hqId));
}

} // namespace

std::vector<int> ListLeaderPickCandidates(int hqId, int payingSide, int shownHq) {
    std::vector<int> rows;
    if (!IsUnitId(hqId)) return rows;
    const std::vector<int> scores = PickScores(hqId);
    const int admin = AdminPointsOf(payingSide);
    // The present commander's change cost is the same for every candidate.
    const int current = gUnits[hqId].leader;
    const int change = current > 0 ? GetLeaderChangeCost(current, shownHq) : 0;
    for (int id = 1; id < kMaxLeaders; ++id) {
        const int s = scores[size_t(id)];
        if (s < 1 || s > kTopScore) continue;
        if (change + LeaderPoliticalCost(id) + LeaderAssignmentPenalty(id, hqId) <= admin) rows.push_back(id);
    }
    // The rows were gathered by rising id, and a stable sort keeps that order among equal scores.
    // An unstable sort could break the match with the plain form.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return scores[size_t(a)] > scores[size_t(b)]; });
    return rows;
}

std::vector<int> ListLeaderPickCandidatesPlain(int hqId, int payingSide, int shownHq) {
    std::vector<int> rows;
    if (!IsUnitId(hqId)) return rows;
    const std::vector<int> scores = PickScores(hqId);
    const int admin = AdminPointsOf(payingSide);
    for (int s = kTopScore; s >= 1; --s)
        for (int id = 1; id < kMaxLeaders; ++id)
            if (scores[size_t(id)] == s && GetLeaderCandidateCost(id, hqId, shownHq) <= admin)
                rows.push_back(id);
    return rows;
}

bool ChangeHqCommander(int hqId, int leaderId, int payingSide, int shownHq) {
    if (!IsUnitId(hqId) || !IsLeaderId(leaderId) || leaderId == 0) return false;
    Unit_s& hq = gUnits[hqId];
    const int current = hq.leader;
    if (leaderId != current) {
        const int cost = GetLeaderCandidateCost(leaderId, hqId, shownHq);
        if (!ChangeAdminPoints(payingSide, -cost, true)) return false;
    }
    // Releasing comes before the new leader's unit is read. When the present commander is chosen
    // again, his unit is already 0 here, so no successor is looked for and he is simply put back.
    if (current > 0 && IsLeaderId(current)) {
        gLeaders[current].unit = 0;
        gLeaders[current].dismissDelay = 0;
    }
    hq.leader = int16_t(leaderId);
    Leader_s& l = gLeaders[leaderId];
    const int previous = l.unit;
    if (previous > 0 && previous != hqId && IsUnitId(previous)) {
        // The leader is still counted as the old HQ's commander while its
        // successor is chosen, so he cannot be chosen again.
        const int successor = AssignBestLeader(previous, false);
        gUnits[previous].leader = int16_t(successor);
        if (successor > 0 && IsLeaderId(successor)) {
            gLeaders[successor].unit = int16_t(previous);
            gLeaders[successor].dismissDelay = 0;
            TakeCommandMessage(successor, previous);
        }
    }
    l.unit = int16_t(hqId);
    l.dismissDelay = uint8_t(GetRelativeSide(0, hqId) == 1 ? 1 : 2);
    // The penalty is asked again after the move, so its map test now looks at this HQ. One step is
    // given even if more are needed: an Axis leader of rank 10 taking an army goes to 11, although
    // the army needs 12.
    if (LeaderAssignmentPenalty(leaderId, hqId) > 0 && hq.hq != kHqHighCommand && hq.hq != kHqArmyGroup) {
        const std::u16string oldTitle = LeaderTitleText(leaderId);
        l.rank = uint8_t(l.rank + 1);
        l.aWon = l.aLost = 0;
        // The new rank is compared with one step below it. Both can fall on the same row because
        // steps are held to 0..4, and then neither the message nor the rating loss follows.
        if (GetLeaderRankTitle(leaderId, 0, -1) != GetLeaderRankTitle(leaderId, -1, -1)) {
            ShowTimedMessage(u"%s %s %s is promoted to %s", oldTitle, LeaderFirstNameText(leaderId),
                             LeaderSurnameText(leaderId), LeaderTitleText(leaderId));
            ReduceLeaderRatings(leaderId, false);
        }
    }
    return true;
}
