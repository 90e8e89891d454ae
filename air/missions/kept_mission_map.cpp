#include "air/missions/kept_mission_map.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_mission_modes.h"
#include "air/missions/mission_map_build.h"
#include "ground/move/entry_limits.h"
#include "platform/sys/digest.h"
#include "platform/sys/prefetch.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/steps/opening_hold.h"

using namespace mission_map;

namespace {

// The last fast build, kept so that the next one, when the groups, the bases
// and the rules' other inputs stand as they were, works out only the hexes
// whose own records, units or neighbours changed. A hex's counts, launching
// bases and best base follow from the groups and bases (the same for every
// hex) and from the tests of that hex alone; entering a hex asks about the
// hex, its units and those of its neighbours (an enemy next to it).
struct KeptKey_s {
    std::tuple<int, int, int> key; // home base, radius, nation
    GroupFacts_s first;            // the first group of the key
    std::vector<StagingBase_s> staging;
    int64_t ready = 0;          // planes of the key's groups counted for the launching bases
    std::vector<Reach_s> hexes; // by cell
    // A box holding every cell of hexes (rows of y within columns of x).
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    void Widen(int cell) {
        const int x = cell / kGridRows, y = cell % kGridRows;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    bool MayHold(int cell) const {
        const int x = cell / kGridRows, y = cell % kGridRows;
        return x >= minX && x <= maxX && y >= minY && y <= maxY;
    }
};
// The signatures of the hexes: by map column, and by cell of the hex's own
// records alone and with its units'.
struct CellSignatures_s {
    std::vector<uint64_t> column, hex, cell;
};
struct KeptBuild_s {
    bool valid = false;
    int mode = 0, side = 0;
    uint64_t inputs = 0; // the rules' inputs beyond the hexes (KeptInputs)
    // The map and the ready planes the build left, compared whole with the
    // tables before the next build: a write to them since asks for the
    // whole build.
    std::vector<AirMissionCell_s> map;
    std::vector<int32_t> ready;
    std::vector<GroupFacts_s> groups;
    std::vector<int> keyOf; // by place in groups
    std::vector<int16_t> bases;
    std::vector<KeptKey_s> keys;
    CellSignatures_s sig;
    // Every key's home base is a listed base, and every listed base stands
    // on the map: the staging lists then follow from the listed bases'
    // records and commands (KeptInputs) and the groups alone.
    bool stagingFollowsInputs = false;
};
// One kept build per side: a battle builds the map for the side to move and
// for the other side in turn, and each serves that side's next build.
KeptBuild_s gKeptOfSide[3];
KeptBuild_s* gKeptNow = &gKeptOfSide[0];
// The kept build whose result the tables hold, as the last build left them;
// none after a build that kept nothing.
const KeptBuild_s* gTablesHold = nullptr;
KeptBuild_s& Kept() {
    return *gKeptNow;
}
bool gKeepMissionMap = true;
int64_t gKeptBuilds = 0;

// A digest of records word by word in eight independent lanes, so that the
// words of a record are folded side by side instead of one after another:
// the checks below digest every hex of the map and every unit on it. Any
// one word changed changes its lane's end state (each step is one-to-one)
// and so the digest.
class WideDigest_c {
  public:
    explicit WideDigest_c(uint64_t seed) {
        for (int i = 0; i < kLanes; ++i)
            lane_[i] = seed ^ (0x9E3779B97F4A7C15ull * uint64_t(i + 1));
    }
    WideDigest_c& Bytes(const void* p, size_t n) {
        const auto* q = static_cast<const uint8_t*>(p);
        size_t i = 0;
        // The lanes in locals through the long runs, for the registers.
        uint64_t l0 = lane_[0], l1 = lane_[1], l2 = lane_[2], l3 = lane_[3];
        uint64_t l4 = lane_[4], l5 = lane_[5], l6 = lane_[6], l7 = lane_[7];
        for (; i + 8 * kLanes <= n; i += 8 * kLanes) {
            Step(l0, Load(q + i));
            Step(l1, Load(q + i + 8));
            Step(l2, Load(q + i + 16));
            Step(l3, Load(q + i + 24));
            Step(l4, Load(q + i + 32));
            Step(l5, Load(q + i + 40));
            Step(l6, Load(q + i + 48));
            Step(l7, Load(q + i + 56));
        }
        lane_[0] = l0, lane_[1] = l1, lane_[2] = l2, lane_[3] = l3;
        lane_[4] = l4, lane_[5] = l5, lane_[6] = l6, lane_[7] = l7;
        for (int k = 0; i + 8 <= n; i += 8, ++k) {
            uint64_t w = 0;
            std::memcpy(&w, q + i, 8);
            Step(lane_[k], w);
        }
        if (i < n) {
            uint64_t w = 0;
            std::memcpy(&w, q + i, n - i);
            Step(lane_[kLanes - 1], w | uint64_t(n - i) << 56);
        }
        return *this;
    }
    WideDigest_c& Word(uint64_t w) {
        Step(lane_[kLanes - 2], w);
        return *this;
    }
    uint64_t Finish() const {
        uint64_t h = 0;
        for (int i = 0; i < kLanes; ++i)
            h ^= std::rotl(lane_[i], 8 * i + 1);
        return h;
    }

  private:
    static constexpr int kLanes = 8;
    static uint64_t Load(const uint8_t* p) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    static void Step(uint64_t& s, uint64_t w) {
        s = (s ^ w) * 0x100000001B3ull;
        s ^= s >> 29;
    }
    uint64_t lane_[kLanes];
};

// The modes whose build the kept one may stand for: no targets counted from
// the whole unit table or the locations, no transport column.
bool ModeKept(int mode) {
    return mode != kMapModeAirfieldAttack && mode != kMapModeBombCity && mode != kMapModeGroundAttack &&
           mode != kMapModeAirTransport;
}

// What the hex tests and entering a hex read beyond the hex and its
// neighbours: the date, options and nations' state, the play area, the
// locations' holders and nations (every slot), the opening hold, and the records of
// the side's air bases and of their commands.
uint64_t KeptInputs() {
    const GameState_s& gs = gGameState;
    uint64_t h = DigestMix(0, uint64_t(uint16_t(gs.year)) | uint64_t(uint16_t(gs.month)) << 16 |
                                  uint64_t(uint16_t(gs.day)) << 32 | uint64_t(uint16_t(gs.playerSide)) << 48);
    h = DigestMix(h, uint64_t(gs.aiMoving) | uint64_t(gs.nightMission) << 8 |
                         uint64_t(uint16_t(gs.mapMode)) << 16);
    h = DigestMixBytes(h, &gs.options, sizeof gs.options);
    h = DigestMixBytes(h, gs.nationStatus, sizeof gs.nationStatus);
    h = DigestMix(h, uint64_t(gs.playMinX) | uint64_t(gs.playMaxX) << 16 | uint64_t(gs.playMinY) << 32 |
                         uint64_t(gs.playMaxY) << 48);
    h = DigestMixBytes(h, &gs.airSelection, sizeof gs.airSelection);
    h = DigestMix(h, uint64_t(uint32_t(gAirliftUnit)) | uint64_t(HasAxisHexInRows89To94()) << 32);
    // Every slot, past the count too: a hex's location cache may name one
    // (the editor links its slots whatever the count), and the territory
    // tests read its nation.
    for (int loc = 1; loc < kMaxCities; ++loc)
        h = DigestMix(h, uint64_t(uint32_t(gCities.city[loc].player)) |
                             uint64_t(uint32_t(gCities.city[loc].nat)) << 32);
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i) {
        const int b = gAirBaseList[i];
        h = DigestMix(h, WideDigest_c(0).Bytes(&UnitAt(b), sizeof(Unit_s)).Finish());
        h = DigestMix(h, uint64_t(uint32_t(SuperiorOfSuperior(b))));
    }
    return h;
}

// The tables hold the result of the last build, unwritten since (else the
// whole build runs); when that was the other side's, the side's own kept
// result is put back in them to be worked on.
bool KeptResultStands() {
    const KeptBuild_s* held = gTablesHold;
    if (held == nullptr || held->map.size() != std::size(gAirMissionMap) ||
        held->ready.size() != std::size(gBaseReadyPlanes) ||
        std::memcmp(held->map.data(), gAirMissionMap, sizeof gAirMissionMap) != 0 ||
        std::memcmp(held->ready.data(), gBaseReadyPlanes, sizeof gBaseReadyPlanes) != 0)
        return false;
    const KeptBuild_s& k = Kept();
    if (held == &k) return true;
    if (k.map.size() != std::size(gAirMissionMap) || k.ready.size() != std::size(gBaseReadyPlanes))
        return false;
    std::copy(k.map.begin(), k.map.end(), gAirMissionMap);
    std::copy(k.ready.begin(), k.ready.end(), gBaseReadyPlanes);
    gTablesHold = &k;
    return true;
}

// Each hex's signature: its records and the whole records of the units in
// it. The hex records of a map column lie side by side in the tables, so
// each column is digested whole first; a column that digests as it did
// when `kept` was taken keeps the hexes' own digests it had then, and only
// the hexes of the columns that changed are digested one by one.
void TakeCellSignatures(CellSignatures_s& out, const CellSignatures_s* kept) {
    out.column.resize(size_t(kGridCols));
    out.hex.resize(size_t(kWorkGridCells));
    out.cell.resize(size_t(kWorkGridCells));
    const bool reuse =
        kept != nullptr && kept->column.size() == out.column.size() && kept->hex.size() == out.hex.size();
    for (int x = 0; x < kGridCols; ++x) {
        const Hex_s* hexes = &gHexes[size_t(x) * kMapDim];
        const HexControl_s* control = &gHexControl[size_t(x) * kMapDim];
        const uint64_t column = WideDigest_c(0xA0761D6478BD642Full)
                                    .Bytes(hexes, sizeof(Hex_s) * kGridRows)
                                    .Bytes(control, sizeof(HexControl_s) * kGridRows)
                                    .Finish();
        out.column[size_t(x)] = column;
        const size_t first = size_t(Cell(x, 0));
        if (reuse && kept->column[size_t(x)] == column) {
            std::copy_n(kept->hex.begin() + std::ptrdiff_t(first), kGridRows,
                        out.hex.begin() + std::ptrdiff_t(first));
        } else {
            for (int y = 0; y < kGridRows; ++y)
                out.hex[first + size_t(y)] = WideDigest_c(0x9E3779B97F4A7C15ull)
                                                 .Bytes(&hexes[y], sizeof(Hex_s))
                                                 .Bytes(&control[y], sizeof(HexControl_s))
                                                 .Finish();
        }
        // The hexes holding units; the others' signatures are their own.
        int withUnits[kGridRows];
        int n = 0;
        for (int y = 0; y < kGridRows; ++y) {
            const size_t c = first + size_t(y);
            const int id = hexes[y].firstUnit;
            if (IsUnitId(id) && id > 0)
                withUnits[n++] = y;
            else
                out.cell[c] = out.hex[c];
        }
        // The first unit of a chain a few hexes on is asked for ahead: the
        // records lie scattered, and each chain's walk would wait on them.
        constexpr int kAhead = 3;
        for (int i = 0; i < n; ++i) {
            if (i + kAhead < n)
                PrefetchBytes(&gUnits[hexes[withUnits[i + kAhead]].firstUnit], sizeof(Unit_s));
            const int y = withUnits[i];
            const size_t c = first + size_t(y);
            int id = hexes[y].firstUnit;
            WideDigest_c h(out.hex[c]);
            for (int steps = 0; IsUnitId(id) && id > 0 && steps < kMaxUnits; ++steps) {
                // The next record of the chain while this one is digested.
                const int after = gUnits[id].next;
                if (IsUnitId(after) && after > 0) PrefetchBytes(&gUnits[after], sizeof(Unit_s));
                h.Word(uint64_t(id)).Bytes(&gUnits[id], sizeof(Unit_s));
                if (gUnits[id].next == id) break;
                id = gUnits[id].next;
            }
            out.cell[c] = h.Finish();
        }
    }
}

bool SameFacts(const GroupFacts_s& a, const GroupFacts_s& b) {
    return a.group == b.group && a.home == b.home && a.radius == b.radius && a.nat == b.nat &&
           a.role == b.role && a.cls == b.cls && a.mission == b.mission && a.ready == b.ready;
}

bool SameStaging(const std::vector<StagingBase_s>& a, const std::vector<StagingBase_s>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].base != b[i].base || a[i].s != b[i].s || a[i].x != b[i].x || a[i].y != b[i].y ||
            a[i].index != b[i].index)
            return false;
    return true;
}

// The launch of a key's groups to the cell, as the staging search and the
// home base's tests find it; false when they do not reach it. The cell has
// passed the tests of the cell alone (the play area, the holder).
bool ReachOfCell(const KeptKey_s& k, int cell, Reach_s* out) {
    const int x = cell / kGridRows, y = cell % kGridRows;
    const int r = k.first.radius;
    const Unit_s& home = UnitAt(k.first.home);
    const int half = r * 3 / 2;
    // Outside the home's box no launch counts: the tests below ask nothing
    // that writes, so they are left out there.
    if (std::abs(x - home.x) > half || std::abs(y - home.y) > half) return false;
    int total = INT_MAX, pick = -1;
    for (size_t i = 0; i < k.staging.size(); ++i) {
        const StagingBase_s& c = k.staging[i];
        const int limit = std::min(r, (3 * r - 2 * c.s) / 2);
        if (limit < 0 || c.index < 0) continue;
        const int t = HexDistance(c.x, c.y, x, y);
        if (t > limit || c.s + t >= total) continue;
        if (!CanUnitEnterHex(c.base, x, y)) continue;
        total = c.s + t;
        pick = int(i);
    }
    if (pick < 0) return false;
    if (!CanUnitEnterHex(k.first.home, x, y)) return false;
    *out = {cell, k.staging[size_t(pick)].base, k.staging[size_t(pick)].index};
    return true;
}

} // namespace

namespace mission_map {

bool BuildFromKept(const std::vector<GroupFacts_s>& listed) {
    const int side = Side(), mode = gGameState.mapMode;
    if (!gKeepMissionMap || !Kept().valid || !ModeKept(mode) || Kept().mode != mode || Kept().side != side)
        return false;
    ForgetEmptyBaseHex();
    if (gGameState.airSelection.x > 0) return false;
    if (!KeptResultStands()) return false;
    ListAirBases(side);
    if (!std::equal(Kept().bases.begin(), Kept().bases.end(), std::begin(gAirBaseList),
                    std::end(gAirBaseList)))
        return false;
    if (KeptInputs() != Kept().inputs) return false;
    if (listed.size() != Kept().groups.size()) return false;
    for (size_t i = 0; i < listed.size(); ++i)
        if (!SameFacts(listed[i], Kept().groups[i])) return false;
    static std::vector<StagingBase_s> staging;
    if (!Kept().stagingFollowsInputs)
        for (const KeptKey_s& k : Kept().keys) {
            ListStagingBases(k.first, staging);
            if (!SameStaging(staging, k.staging)) return false;
        }
    // The hexes whose tests may answer otherwise: changed, or next to one
    // that changed.
    static CellSignatures_s sig;
    static std::vector<uint8_t> dirty;
    TakeCellSignatures(sig, &Kept().sig);
    dirty.assign(size_t(kWorkGridCells), 0);
    for (int c = 0; c < kWorkGridCells; ++c) {
        if (sig.cell[size_t(c)] == Kept().sig.cell[size_t(c)]) continue;
        const int x = c / kGridRows, y = c % kGridRows;
        dirty[size_t(c)] = 1;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(x, y, d, &nx, &ny) && OnGrid(nx, ny)) dirty[size_t(Cell(nx, ny))] = 1;
        }
    }
    // What each group adds to a cell, found once for the cells worked out
    // again: its home's cell and the column marked there, the key whose
    // reach it shares and the column its planes count in (none for the
    // transports, which the kept modes leave out).
    struct GroupCell_s {
        int home, key, ready;
        Column_t mark, add;
    };
    static std::vector<GroupCell_s> groupCells;
    static std::vector<uint8_t> homeHere;
    groupCells.clear();
    homeHere.assign(size_t(kWorkGridCells), 0);
    for (size_t i = 0; i < Kept().groups.size(); ++i) {
        const GroupFacts_s& f = Kept().groups[i];
        const Unit_s& home = UnitAt(f.home);
        GroupCell_s g{-1, Kept().keyOf[i], f.ready, nullptr, nullptr};
        if (OnGrid(home.x, home.y)) {
            g.home = Cell(home.x, home.y);
            homeHere[size_t(g.home)] = 1;
            if (f.role != kAirRoleTransport || mode == kMapModeAirTransport)
                g.mark = ColumnMemberOf(f.role, f.cls, f.mission);
        }
        if (f.role != kAirRoleTransport) g.add = ColumnMemberOf(f.role, f.cls, f.mission);
        groupCells.push_back(g);
    }
    // Each key's place in its list below the cells still to come: the
    // cells are worked out in order, so each search starts there, stepping
    // out by doubling before it halves.
    const auto byCell = [](const Reach_s& r, int cell) { return r.cell < cell; };
    static std::vector<size_t> from;
    from.assign(Kept().keys.size(), 0);
    const auto lowerFrom = [&byCell](const std::vector<Reach_s>& v, size_t lo, int cell) {
        size_t hi = lo;
        for (size_t step = 1; hi < v.size() && v[hi].cell < cell; step *= 2) {
            lo = hi + 1;
            hi += step;
        }
        hi = std::min(hi, v.size());
        return size_t(
            std::lower_bound(v.begin() + std::ptrdiff_t(lo), v.begin() + std::ptrdiff_t(hi), cell, byCell) -
            v.begin());
    };
    std::vector<Reach_s> now(Kept().keys.size());
    std::vector<uint8_t> reached(Kept().keys.size());
    std::vector<int32_t> tally(kAirBaseListSize);
    for (int c = 0; c < kWorkGridCells; ++c) {
        if (!dirty[size_t(c)]) continue;
        std::fill(tally.begin(), tally.end(), 0);
        bool anyReached = false;
        // The tests of the cell alone, asked once for every key: a hex off
        // the play area or not held by the other side is reached by none.
        const int cx = c / kGridRows, cy = c % kGridRows;
        const bool open = IsHexInPlayArea(cx, cy) && OnGrid(cx, cy) &&
                          (mode == kMapModeAirTransport || HexControlAt(cx, cy).owner == GetOtherSide(side));
        for (size_t k = 0; k < Kept().keys.size(); ++k) {
            KeptKey_s& key = Kept().keys[k];
            std::vector<Reach_s>& hexes = key.hexes;
            const int ready = int(std::min<int64_t>(key.ready, INT32_MAX));
            // The cell's kept launch, found once: nothing below changes the
            // list before it is written.
            size_t at = hexes.size();
            bool held = false;
            if (key.MayHold(c)) {
                at = from[k] = lowerFrom(hexes, from[k], c);
                held = at < hexes.size() && hexes[at].cell == c;
            }
            if (held && key.ready > 0 && hexes[at].base > 0 && hexes[at].base < kMaxUnits)
                gBaseReadyPlanes[hexes[at].base] -= ready;
            reached[k] = open && ReachOfCell(key, c, &now[k]);
            if (reached[k]) {
                if (held) {
                    hexes[at] = now[k];
                } else {
                    if (!key.MayHold(c)) at = from[k] = lowerFrom(hexes, from[k], c);
                    hexes.insert(hexes.begin() + std::ptrdiff_t(at), now[k]);
                }
                from[k] = at + 1;
                key.Widen(c);
                anyReached = true;
            } else if (held) {
                hexes.erase(hexes.begin() + std::ptrdiff_t(at));
            }
            if (!reached[k] || key.ready <= 0) continue;
            AddBaseReady(now[k].base, ready);
            if (now[k].index >= 0 && now[k].index < kAirBaseListSize) tally[size_t(now[k].index)] += ready;
        }
        AirMissionCell_s& m = gAirMissionMap[c];
        m.fighters = m.bombers = m.recon = m.transports = 0;
        m.bestBase = 0;
        // In group order: a home's mark overwrites what the groups before
        // it added there.
        if (anyReached || homeHere[size_t(c)])
            for (const GroupCell_s& g : groupCells) {
                if (g.home == c && g.mark != nullptr) m.*g.mark = -1;
                if (g.add != nullptr && reached[size_t(g.key)]) MapAddSaturated(m.*g.add, g.ready);
            }
        int32_t best = 0;
        for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i)
            if (tally[size_t(i)] > best) {
                best = tally[size_t(i)];
                m.bestBase = gAirBaseList[i];
            }
    }
    // A sum near the top would have been held there by the full build.
    for (int32_t v : gBaseReadyPlanes)
        if (v < 0 || v > INT32_MAX / 2) {
            Kept().valid = false;
            return false;
        }
    std::swap(Kept().sig, sig);
    // The map changed only in the cells worked out again.
    for (int c = 0; c < kWorkGridCells; ++c)
        if (dirty[size_t(c)]) Kept().map[size_t(c)] = gAirMissionMap[c];
    std::copy(std::begin(gBaseReadyPlanes), std::end(gBaseReadyPlanes), Kept().ready.begin());
    ++gKeptBuilds;
    gTablesHold = &Kept();
    return true;
}

void UseKeptBuildOfSide(int side) {
    gKeptNow = &gKeptOfSide[side == kSideAxis || side == kSideSoviet ? side : 0];
}

void ForgetKeptBuild() {
    Kept().valid = false;
    gTablesHold = nullptr;
}

void KeepBuild(int mode, int side, const std::vector<GroupFacts_s>& listed, const KeyReaches_t& reaches,
               const std::map<ReachKey_t, GroupFacts_s>& firsts) {
    if (!gKeepMissionMap || !ModeKept(mode) || gGameState.airSelection.x > 0) return;
    for (int32_t v : gBaseReadyPlanes)
        if (v < 0 || v > INT32_MAX / 2) return;
    Kept().mode = mode;
    Kept().side = side;
    Kept().groups = listed;
    Kept().bases.assign(std::begin(gAirBaseList), std::end(gAirBaseList));
    Kept().keys.clear();
    std::map<ReachKey_t, int> index;
    for (const auto& [key, k] : reaches) {
        KeptKey_s kk;
        kk.key = key;
        kk.first = firsts.at(key);
        ListStagingBases(kk.first, kk.staging);
        kk.ready = k.ready;
        kk.hexes = k.hexes;
        std::sort(kk.hexes.begin(), kk.hexes.end(),
                  [](const Reach_s& a, const Reach_s& b) { return a.cell < b.cell; });
        for (const Reach_s& r : kk.hexes)
            kk.Widen(r.cell);
        index[key] = int(Kept().keys.size());
        Kept().keys.push_back(std::move(kk));
    }
    Kept().keyOf.clear();
    for (const GroupFacts_s& f : listed)
        Kept().keyOf.push_back(index[std::make_tuple(f.home, f.radius, f.nat)]);
    Kept().inputs = KeptInputs();
    // ListStagingBases reads of a base its nation, place and commands, and of
    // a home base the same: all in KeptInputs when the home is listed and no
    // base takes its place from the unit or location holding it.
    Kept().stagingFollowsInputs = true;
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i)
        if (UnitAt(gAirBaseList[i]).x < 1) Kept().stagingFollowsInputs = false;
    for (const KeptKey_s& k : Kept().keys)
        if (FindAirBaseIndex(k.first.home) < 0) Kept().stagingFollowsInputs = false;
    TakeCellSignatures(Kept().sig, nullptr);
    Kept().map.assign(std::begin(gAirMissionMap), std::end(gAirMissionMap));
    Kept().ready.assign(std::begin(gBaseReadyPlanes), std::end(gBaseReadyPlanes));
    Kept().valid = true;
    gTablesHold = &Kept();
}

} // namespace mission_map

int64_t KeptMissionMapBuilds() {
    return gKeptBuilds;
}

void SetKeptMissionMap(bool keep) {
    gKeepMissionMap = keep;
    if (keep) return;
    for (KeptBuild_s& k : gKeptOfSide)
        k.valid = false;
    gTablesHold = nullptr;
}
