// The fast build's reach search: the hexes each group reaches and the base
// it launches from, worked out for the whole map at once from the hexes
// around each listed base instead of hex by hex over each home's box.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/missions/air_mission_reach.h"
#include "air/missions/mission_map_build.h"
#include "ground/move/entry_limits.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace mission_map {

namespace {

bool HexPassesCommonTests(int x, int y, int home, int mode, SelectionAnswers_s& sel) {
    if (!IsHexInPlayArea(x, y) || !OnGrid(x, y) || !CanAirTransportToHexWith(x, y, sel)) return false;
    if (mode != kMapModeAirTransport && HexControlAt(x, y).owner != GetOtherSide(Side())) return false;
    return CanUnitEnterHex(home, x, y);
}

// The chosen base hex's air base of the group's nation: -1 skips every hex.
int ChosenLaunchBase(const GroupFacts_s& f) {
    const UnitList_s& a = gGameState.airSelection;
    if (a.x <= 0) return 0;
    const int b = FindAirBaseInHex(a.x, a.y, f.nat);
    return b > 0 ? b : -1;
}

// The hexes around each listed base that pass the tests no home base
// changes (play area, grid, transport, holder), nearest first, out to the
// largest radius asked for in this build. A group reaches a hex only within
// its radius of a launching base, so its staging search walks these short
// lists, base by base, in place of every hex of its home's box.
class LaunchHexes_c {
  public:
    struct Near_s {
        int t, cell;
    };

    void Begin(int mode, SelectionAnswers_s* sel) {
        mode_ = mode;
        sel_ = sel;
        open_.assign(size_t(kWorkGridCells), -1);
        for (Around_s& a : around_)
            a.radius = -1;
    }
    // Listed base index's hexes within radius, nearest first (and then
    // farther ones, up to the largest radius asked).
    const std::vector<Near_s>& Around(int index, int radius) {
        Around_s& a = around_[size_t(index)];
        if (a.radius >= radius) return a.hexes;
        a.radius = radius;
        a.hexes.clear();
        const Unit_s& b = UnitAt(gAirBaseList[index]);
        for (int x = b.x - radius; x <= b.x + radius; ++x) {
            for (int y = b.y - radius; y <= b.y + radius; ++y) {
                if (!OnGrid(x, y)) continue;
                const int t = HexDistance(b.x, b.y, x, y);
                if (t <= radius && Open(x, y)) a.hexes.push_back({t, Cell(x, y)});
            }
        }
        std::stable_sort(a.hexes.begin(), a.hexes.end(),
                         [](const Near_s& l, const Near_s& r) { return l.t < r.t; });
        return a.hexes;
    }

  private:
    struct Around_s {
        int radius = -1;
        std::vector<Near_s> hexes;
    };

    bool Open(int x, int y) {
        int8_t& o = open_[size_t(Cell(x, y))];
        if (o < 0) {
            o = IsHexInPlayArea(x, y) && CanAirTransportToHexWith(x, y, *sel_) &&
                (mode_ == kMapModeAirTransport || HexControlAt(x, y).owner == GetOtherSide(Side()));
        }
        return o != 0;
    }

    int mode_ = 0;
    SelectionAnswers_s* sel_ = nullptr;
    std::vector<int8_t> open_;
    Around_s around_[kAirBaseListSize];
};

LaunchHexes_c gLaunchHexes;

// Whether a listed base may enter a hex, asked once per build: the staging
// searches of the home bases ask it of the same bases and hexes over again.
class EnterAnswers_c {
  public:
    void Begin() {
        if (++stamp_ == 0) {
            std::fill(std::begin(used_), std::end(used_), 0u);
            stamp_ = 1;
        }
    }
    // index: the base's place in gAirBaseList.
    bool May(int index, int cell) {
        std::vector<int8_t>& a = answers_[size_t(index)];
        if (used_[index] != stamp_) {
            used_[index] = stamp_;
            a.assign(size_t(kWorkGridCells), -1);
        }
        int8_t& e = a[size_t(cell)];
        if (e < 0) e = CanUnitEnterHex(gAirBaseList[index], cell / kGridRows, cell % kGridRows);
        return e != 0;
    }

  private:
    uint32_t stamp_ = 0;
    uint32_t used_[kAirBaseListSize] = {};
    std::vector<int8_t> answers_[kAirBaseListSize];
};

EnterAnswers_c gEnterAnswers;

// The staging search of every hex a group may reach, base by base: each hex
// meets its candidate bases in list order and keeps the first with the
// shortest total flight that may enter it, as FindStagingBase does hex by hex.
class StagingSearch_c {
  public:
    void Run(const GroupFacts_s& f, const std::vector<StagingBase_s>& staging) {
        if (stamps_.empty()) {
            stamps_.assign(size_t(kWorkGridCells), 0u);
            total_.assign(size_t(kWorkGridCells), 0);
            pick_.assign(size_t(kWorkGridCells), -1);
        }
        if (++stamp_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0u);
            stamp_ = 1;
        }
        touched_.clear();
        const int r = f.radius;
        for (const StagingBase_s& c : staging) {
            // Both 2 (s + t) <= 3 r and t <= r.
            const int limit = std::min(r, (3 * r - 2 * c.s) / 2);
            if (limit < 0 || c.index < 0) continue;
            for (const LaunchHexes_c::Near_s& h : gLaunchHexes.Around(c.index, r)) {
                if (h.t > limit) break;
                const size_t i = size_t(h.cell);
                if (stamps_[i] != stamp_) {
                    stamps_[i] = stamp_;
                    total_[i] = INT_MAX;
                    pick_[i] = -1;
                    touched_.push_back(h.cell);
                }
                if (c.s + h.t >= total_[i]) continue;
                if (!gEnterAnswers.May(c.index, h.cell)) continue;
                total_[i] = c.s + h.t;
                pick_[i] = int(&c - staging.data());
            }
        }
        // Left in the order met: the build only adds positive counts per
        // cell and per base, which any order sums alike.
    }
    const std::vector<int>& Touched() const { return touched_; }
    // The place in the staging list of the cell's launching base; -1 none.
    int PickOf(int cell) const { return pick_[size_t(cell)]; }

  private:
    uint32_t stamp_ = 0;
    std::vector<uint32_t> stamps_;
    std::vector<int> total_, pick_, touched_;
};

StagingSearch_c gStagingSearch;
} // namespace

void ListStagingBases(const GroupFacts_s& f, std::vector<StagingBase_s>& out) {
    out.clear();
    const int reach2 = 2 * f.radius;
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i) {
        const int b = gAirBaseList[i];
        const Unit_s& u = UnitAt(b);
        if (u.nat != f.nat || !BasesShareAirCommand(f.group, f.home, b)) continue;
        const int s = UnitDistance(f.home, b);
        if (s > reach2 / 6 + 10 || 2 * s > 3 * (reach2 / 2)) continue;
        out.push_back({b, s, u.x, u.y, i});
    }
}

void BeginReachSearch(int mode, SelectionAnswers_s* sel) {
    gLaunchHexes.Begin(mode, sel);
    gEnterAnswers.Begin();
}

void WorkOutReach(const GroupFacts_s& f, int mode, SelectionAnswers_s& sel, std::vector<Reach_s>& out) {
    out.clear();
    const Unit_s& home = UnitAt(f.home);
    const int half = f.radius * 3 / 2;
    const int chosen = ChosenLaunchBase(f);
    if (chosen < 0) return;
    if (chosen > 0) {
        const int s = UnitDistance(f.home, chosen);
        for (int x = home.x - half; x <= home.x + half; ++x) {
            for (int y = home.y - half; y <= home.y + half; ++y) {
                if (!HexPassesCommonTests(x, y, f.home, mode, sel)) continue;
                if (KeepsLaunch(chosen, s, x, y, f))
                    out.push_back({Cell(x, y), chosen, FindAirBaseIndex(chosen)});
            }
        }
        return;
    }
    static std::vector<StagingBase_s> staging;
    ListStagingBases(f, staging);
    gStagingSearch.Run(f, staging);
    const int homeIndex = FindAirBaseIndex(f.home);
    for (int cell : gStagingSearch.Touched()) {
        const int k = gStagingSearch.PickOf(cell);
        if (k < 0) continue;
        const StagingBase_s& launch = staging[size_t(k)];
        const int x = cell / kGridRows, y = cell % kGridRows;
        // A launch within reach lies within the home's box; the box is
        // asked all the same, as the hex scan asks it.
        if (std::abs(x - home.x) > half || std::abs(y - home.y) > half) continue;
        // The hex passed the tests no home base changes when it was listed
        // around its launching base.
        const bool homeEnters =
            homeIndex >= 0 ? gEnterAnswers.May(homeIndex, cell) : CanUnitEnterHex(f.home, x, y);
        if (!homeEnters) continue;
        // KeepsLaunch holds by construction: the launch is a listed base of
        // the side, of the home's command, within the flight limits.
        out.push_back({cell, launch.base, launch.index});
    }
}

} // namespace mission_map
