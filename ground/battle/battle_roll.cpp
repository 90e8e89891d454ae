/*
 * Keeps the fighting units sorted, with their distinct side and HQ pairs, behind one global
 * pointer that each roll saves and restores, so rolls must close in reverse order of opening.
 */
#include "ground/battle/battle_roll.h"

#include <algorithm>

#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

BattleRoll_c* gOpenRoll = nullptr;

} // namespace

BattleRoll_c::BattleRoll_c(const std::vector<int>& fighting) : in_(size_t(kMaxUnits), 0), outer_(gOpenRoll) {
    for (const int id : fighting)
        Add(id);
    gOpenRoll = this;
}

BattleRoll_c::~BattleRoll_c() {
    gOpenRoll = outer_;
}

void BattleRoll_c::Add(int id) {
    if (id < 1 || id >= kMaxUnits || in_[size_t(id)] != 0) return;
    in_[size_t(id)] = 1;
    // With 3 and 9 listed, 5 goes in before 9.
    ids_.insert(std::lower_bound(ids_.begin(), ids_.end(), id), id);
    // The HQ count the roll stands in for scans no further than the table's
    // end in use.
    if (id >= UnitTableEnd()) return;
    const Unit_s& u = gUnits[id];
    // Taken once, at joining: two side 1 units under HQ 40 leave one pair, so DistinctHqs(1) gives
    // 1.
    const std::pair<int, int> hq{u.player, u.hhq};
    if (std::find(hqs_.begin(), hqs_.end(), hq) == hqs_.end()) hqs_.push_back(hq);
}

int BattleRoll_c::DistinctHqs(int side) const {
    return int(std::count_if(hqs_.begin(), hqs_.end(), [side](const auto& hq) { return hq.first == side; }));
}

const BattleRoll_c* OpenBattleRoll() {
    return gOpenRoll;
}

void AddToOpenBattleRoll(int id) {
    // An outer roll does not receive the unit.
    if (gOpenRoll) gOpenRoll->Add(id);
}
