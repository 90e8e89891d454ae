#pragma once
// The units in the battle (fighting set), in id order, kept by a step that
// adds units to the battle and sees every change it makes: while one is
// open, the side sums, the adjacency test of the attackers and the count of
// the sides' HQs walk the kept roll instead of the whole unit table. Nothing
// but the roll's owner may set or clear a unit's fighting byte, or change a
// fighting unit's side or superior HQ, while it is open. Rolls nest; the
// innermost one open is read.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class BattleRoll_c {
  public:
    // The fighting units, as the caller found them on a pass over the unit
    // table.
    explicit BattleRoll_c(const std::vector<int>& fighting);
    ~BattleRoll_c();
    BattleRoll_c(const BattleRoll_c&) = delete;
    BattleRoll_c& operator=(const BattleRoll_c&) = delete;

    // The unit (with its fighting byte just set) joins the roll; a unit
    // already on it is not listed twice.
    void Add(int id);
    // The fighting units in ascending id order.
    const std::vector<int>& Ids() const { return ids_; }
    // Whether the unit is on the roll (its fighting byte is set).
    bool Has(int id) const { return id >= 1 && id < int(in_.size()) && in_[size_t(id)] != 0; }
    // CountBattleHqs: the distinct superior HQ values (hhq) among the side's
    // fighting units.
    int DistinctHqs(int side) const;

  private:
    std::vector<int> ids_;
    std::vector<uint8_t> in_;              // by unit id
    std::vector<std::pair<int, int>> hqs_; // (side, superior HQ), each once
    BattleRoll_c* outer_ = nullptr;
};

// The innermost roll open, or null.
const BattleRoll_c* OpenBattleRoll();
// Adds the unit to the roll open, when one is.
void AddToOpenBattleRoll(int id);
