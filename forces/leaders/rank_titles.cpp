/*
 * Turns a leader's nation, command restriction and rank into a row of the rank-title table, and
 * supplies the wide texts used in messages. The table is read as groups of five rows: TitleGroup
 * picks the group and GetLeaderRankTitle the row within it.
 */
#include "forces/leaders/rank_titles.h"

#include <algorithm>
#include <string_view>

#include "engine/text/text_conv.h"
#include "state/queries/unit_names.h"
#include "state/records/air_names.h"
#include "state/records/table_access.h"

namespace {

// First row of the nation's army group of titles; the air force group
// follows it.
int NationTitleGroup(int nat) {
    switch (nat) {
    case kNationFinland:
        return 3;
    case kNationItaly:
        return 5;
    case kNationRumania:
        return 7;
    case kNationHungary:
        return 9;
    case kNationSlovakia:
        return 11;
    case kNationSoviet:
        return 13;
    default:
        // Zero also means that the nation has no group of its own, which TitleGroup tests for.
        return 0;
    }
}

int TitleGroup(const Leader_s& l) {
    if (l.nat == kNationGermany) {
        if (l.special == 3) return 1;
        if (l.special == 1 || l.special == 4) return 2;
        return 0;
    }
    const int group = NationTitleGroup(l.nat);
    // Without the test for 0, a nation lacking its own group would be moved by special 3 into
    // group 1, which belongs to Germany.
    return group != 0 && l.special == 3 ? group + 1 : group;
}

} // namespace

bool IsSovietLeader(int leaderId) {
    return IsLeaderId(leaderId) && gLeaders[leaderId].nat == kNationSoviet;
}

bool IsLeaderOfSide(int leaderId, int side) {
    if (!IsLeaderId(leaderId)) return false;
    if (side == kSideSoviet) return gLeaders[leaderId].nat == kNationSoviet;
    return side == kSideAxis && gLeaders[leaderId].nat <= kLastAxisAllyNation;
}

int LeaderRankStep(int leaderId) {
    if (!IsLeaderId(leaderId)) return -kAxisFirstRank;
    const Leader_s& l = gLeaders[leaderId];
    return l.rank - (l.nat == kNationSoviet ? kSovietFirstRank : kAxisFirstRank);
}

int GetLeaderRankTitle(int leaderId, int shift, int rankOverride) {
    if (!IsLeaderId(leaderId)) return kNoRankTitle;
    const Leader_s& l = gLeaders[leaderId];
    const int rank = rankOverride > 0 ? rankOverride : rankOverride == 0 ? 0 : l.rank;
    if (rank == 0) return kNoRankTitle;
    // The shift is added before the clamp, so it cannot leave the group. A Soviet leader of rank
    // 27 with special 0 has step 2 in group 13, row 13 * 5 + 2 = 67; the last group ends at row
    // 74, just before the empty title.
    const int step = rank - (l.nat == kNationSoviet ? kSovietFirstRank : kAxisFirstRank) + shift;
    return TitleGroup(l) * kRankStepsPerGroup + std::clamp(step, 0, kRankStepsPerGroup - 1);
}

std::u16string LeaderTitleText(int leaderId) {
    return EngWiden(FieldText(gRankTitles[GetLeaderRankTitle(leaderId, 0, -1)]));
}

std::u16string LeaderFirstNameText(int leaderId) {
    return EngWiden(FieldText(LeaderAt(leaderId).fname));
}

std::u16string LeaderSurnameText(int leaderId) {
    return EngWiden(FieldText(LeaderAt(leaderId).name));
}

std::u16string UnitNameWide(int unitId) {
    return EngWiden(FieldText(UnitAt(unitId).name));
}

std::u16string UnitTypeNameWide(int unitId) {
    return EngWiden(FieldText(ObTypeAt(UnitAt(unitId).type).suffix));
}
