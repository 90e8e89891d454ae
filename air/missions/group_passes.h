#pragma once
// The widening passes of a mission walk the air groups 1..4095 in id order,
// pass after pass. Most groups fail a check that no pass can change (wrong
// side, no base, out of reach, unable to fly) before the pass draws a random
// number for them, and they fail it the same way in every pass for as long
// as no group flies and no base draws stores: such a check reads only the
// tables, and only a sortie or a base's draw changes what it reads. The walk
// keeps the groups that got past those checks in one whole pass in which
// nothing changed, and the next passes visit only them, each still asked
// every check in the same order; it goes back to every id from the moment a
// sortie flies. The draws, their order and the answers stay those of the
// plain walk over every id.
//
// gPlainMissionSearches selects the plain forms of the mission searches (this
// walk over every id, each group's side and base distance read afresh from
// the records in every pass, and the automatic runs' scans of the unit table
// for the nearest unit of the flying side): the reference the tests and the
// benchmark compare the fast forms against.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/records/game_tables.h"

extern bool gPlainMissionSearches;

class GroupPasses_c {
  public:
    // Starts a pass; answers the first group id to visit (0: none).
    int Begin();
    // The group id after id to visit in this pass (0: the pass is over).
    // Inline: the passes call it for every group in every pass.
    int Next(int id) {
        if (fast_) {
            // walked_[at_] is id unless Changed() switched the walk.
            if (++at_ < walked_.size()) return walked_[at_];
        } else if (id + 1 < kMaxAirGroups) {
            return id + 1;
        }
        Close();
        return 0;
    }
    // The group got past the checks no pass changes: later passes visit it.
    void Keep(int id) {
        if (!gPlainMissionSearches && !fast_) kept_.push_back(int16_t(id));
    }
    // Every group this pass visits got past those checks in the last pass,
    // and they would answer the same now: the caller may skip them.
    bool Fast() const { return fast_; }
    // A sortie flew or was tried: the rest of this pass and the next one
    // visit every id.
    void Changed();

  private:
    void Close();

    std::vector<int16_t> kept_, walked_;
    bool known_ = false;   // walked_ holds every group later passes must visit
    bool fast_ = false;    // this pass visits walked_ only
    bool changed_ = false; // something changed in this pass
    bool open_ = false;    // a pass is under way
    std::size_t at_ = 0;   // position in walked_
    uint32_t draws_ = 0;   // the bases' store draws when the pass began
};
