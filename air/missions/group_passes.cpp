#include "air/missions/group_passes.h"

#include "air/bases/air_bases.h"
#include "state/records/game_tables.h"

bool gPlainMissionSearches = false;

int GroupPasses_c::Begin() {
    // A pass left before its end kept only a part of its groups.
    if (open_) known_ = false;
    open_ = true;
    changed_ = false;
    draws_ = gBaseStoreDraws;
    kept_.clear();
    fast_ = known_ && !gPlainMissionSearches;
    at_ = 0;
    if (!fast_) return 1;
    return walked_.empty() ? Next(0) : walked_[0];
}

void GroupPasses_c::Changed() {
    changed_ = true;
    // The groups of this pass not yet visited are every id above the
    // current one.
    fast_ = false;
}

void GroupPasses_c::Close() {
    open_ = false;
    // A whole fast pass in which nothing changed leaves the list as it was.
    const bool wasFast = fast_;
    known_ = !changed_ && draws_ == gBaseStoreDraws && !gPlainMissionSearches;
    if (known_ && !wasFast) walked_.swap(kept_);
}
