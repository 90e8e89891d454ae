#include "air/missions/air_mission_map.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_modes.h"
#include "air/missions/air_mission_reach.h"
#include "air/missions/air_supply.h"
#include "air/missions/mission_map_build.h"
#include "ground/move/entry_limits.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

AirMissionCell_s gAirMissionMap[kWorkGridCells];
const AirMissionCell_s (&gAirRangeCounts)[kWorkGridCells] = gAirMissionMap;
int32_t gBaseReadyPlanes[kMaxUnits];

using namespace mission_map;

namespace {

constexpr int kTransportDropEnemyReach = 9; // an enemy closer than this many hexes

int16_t* ColumnOf(AirMissionCell_s& c, int role, int cls, int mission) {
    const Column_t m = ColumnMemberOf(role, cls, mission);
    return m == nullptr ? nullptr : &(c.*m);
}

// The home base's mark: only the column the group's planes count in, and
// transports only in mode 7.
int16_t* HomeMarkColumn(AirMissionCell_s& c, int role, int cls, int mission, int mode) {
    if (role == kAirRoleTransport && mode != kMapModeAirTransport) return nullptr;
    return ColumnOf(c, role, cls, mission);
}

bool HexHasPartisan(int x, int y) {
    int id = GetFirstUnitInHex(x, y);
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        if (IsPartisanUnit(id)) return true;
        id = gUnits[id].next;
    }
    return false;
}

bool HexHasOwnAirBase(int x, int y) {
    int id = GetFirstUnitInHex(x, y);
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        const Unit_s& u = gUnits[id];
        if (IsAirBase(u) && u.player == Side()) return true;
        id = u.next;
    }
    return false;
}

// The transport column's test of a hex in mode 7, beyond reach.
struct TransportHexTest_s {
    bool dropUnit = false;
    std::vector<int16_t> enemyDistance;
    bool filled = false;

    bool Admits(int x, int y) {
        const int side = Side();
        if (HexHeldByMovingSide(x, y)) return true;
        if (side == kSideSoviet && HexHasPartisan(x, y)) return true;
        if (!dropUnit) return false;
        if (!filled) {
            enemyDistance.assign(size_t(kWorkGridCells), int16_t(kNoEnemyDistance));
            FillEnemyDistanceGrid(side, enemyDistance.data());
            filled = true;
        }
        return enemyDistance[size_t(Cell(x, y))] < kTransportDropEnemyReach;
    }
};

bool ListedForMode(int g, int side, int mode, GroupFacts_s* out) {
    const AirGroup_s& a = gAirGroups[g];
    if (a.player != side || a.base <= 0 || a.ready <= 0 || a.delay > 0) return false;
    if (!CanGroupFlyMission(g) || !GroupFitsMapMode(a.airType)) return false;
    const int cls = ClassOfType(a.airType);
    const int role = AircraftRoleOfClass(cls);
    if (!RoleTakesPart(role, mode)) return false;
    *out = {g, a.base, AircraftAt(a.airType).range / 31, a.nat, role, cls, a.mission, a.ready};
    return true;
}

// Ready planes per hex and listed base: per base, its own counters with the
// build's stamp and the cells it touched, in place of a cleared table of
// every hex by every base.
class BaseTallies_c {
  public:
    void Begin() {
        ++stamp_;
        if (stamp_ == 0) {
            for (auto& s : stamps_)
                std::fill(s.begin(), s.end(), 0u);
            stamp_ = 1;
        }
        for (auto& t : touched_)
            t.clear();
    }
    void Add(int index, int cell, int n) {
        if (index < 0 || index >= kAirBaseListSize) return;
        auto& st = stamps_[size_t(index)];
        auto& ct = counts_[size_t(index)];
        if (st.empty()) {
            st.assign(size_t(kWorkGridCells), 0u);
            ct.assign(size_t(kWorkGridCells), 0);
        }
        if (st[size_t(cell)] != stamp_) {
            st[size_t(cell)] = stamp_;
            ct[size_t(cell)] = 0;
            touched_[size_t(index)].push_back(cell);
        }
        ct[size_t(cell)] += n;
    }
    // Step 6: the listed base with the largest tally, the earlier on ties.
    void ChooseBestBases() {
        best_.assign(size_t(kWorkGridCells), 0);
        for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i) {
            const auto& ct = counts_[size_t(i)];
            for (int cell : touched_[size_t(i)]) {
                if (ct[size_t(cell)] > best_[size_t(cell)]) {
                    best_[size_t(cell)] = ct[size_t(cell)];
                    gAirMissionMap[cell].bestBase = gAirBaseList[i];
                }
            }
        }
    }

  private:
    uint32_t stamp_ = 0;
    std::vector<uint32_t> stamps_[kAirBaseListSize];
    std::vector<int32_t> counts_[kAirBaseListSize];
    std::vector<int> touched_[kAirBaseListSize];
    std::vector<int32_t> best_;
};

BaseTallies_c gTallies;

// Steps 1 and 3 and the home base's mark, common to both forms.
void BeginBuild(int mode) {
    std::memset(gAirMissionMap, 0, sizeof gAirMissionMap);
    ForgetEmptyBaseHex();
    CountTargets(mode);
    ListAirBases(Side());
    std::fill(std::begin(gBaseReadyPlanes), std::end(gBaseReadyPlanes), 0);
}

void MarkHomeBase(const GroupFacts_s& f, int mode) {
    const Unit_s& home = UnitAt(f.home);
    if (!OnGrid(home.x, home.y)) return;
    if (int16_t* col = HomeMarkColumn(gAirMissionMap[Cell(home.x, home.y)], f.role, f.cls, f.mission, mode))
        *col = -1;
}

// Step 5's counting of one reached hex; answers whether the launching base
// takes the planes into its tallies (every role but the fighters').
bool AddGroupToHex(const GroupFacts_s& f, int cell, int mode, TransportHexTest_s& transport) {
    AirMissionCell_s& c = gAirMissionMap[cell];
    if (f.role == kAirRoleTransport) {
        if (mode != kMapModeAirTransport || !transport.Admits(cell / kGridRows, cell % kGridRows))
            return false;
    }
    int16_t* col = ColumnOf(c, f.role, f.cls, f.mission);
    if (col == nullptr) return false;
    MapAddSaturated(*col, f.ready);
    return col != &c.fighters;
}

bool gPlainMissionMap = false;

} // namespace

namespace mission_map {

Column_t ColumnMemberOf(int role, int cls, int mission) {
    if (cls == kAircraftFighterBomber)
        return mission == kGroundAttackMission ? &AirMissionCell_s::bombers : &AirMissionCell_s::fighters;
    switch (role) {
    case kAirRoleFighter:
        return &AirMissionCell_s::fighters;
    case kAirRoleBomber:
        return &AirMissionCell_s::bombers;
    case kAirRoleRecon:
    case kAirRolePatrol:
        return &AirMissionCell_s::recon;
    case kAirRoleTransport:
        return &AirMissionCell_s::transports;
    default:
        return nullptr;
    }
}

void ForgetEmptyBaseHex() {
    UnitList_s& a = gGameState.airSelection;
    if (a.x > 0 && !HexHasOwnAirBase(a.x, a.y)) {
        a.x = 0;
        a.y = 0;
    }
}

} // namespace mission_map

const AirMissionCell_s& AirMissionCellAt(int x, int y) {
    static const AirMissionCell_s kEmpty{};
    return OnGrid(x, y) ? gAirMissionMap[Cell(x, y)] : kEmpty;
}

void SetPlainMissionMap(bool plain) {
    gPlainMissionMap = plain;
}

void FindMissionAirGroups() {
    if (gPlainMissionMap) {
        FindMissionAirGroupsPlain();
        return;
    }
    const int side = Side();
    const int mode = gGameState.mapMode;
    UseKeptBuildOfSide(side);
    // The groups that take part, first: asking whether a group can fly
    // draws its loads into its base, once per group and build, and nothing
    // else the build reads depends on those stores.
    static std::vector<GroupFacts_s> listed;
    listed.clear();
    for (int g = 1; g < kMaxAirGroups; ++g) {
        GroupFacts_s f{};
        if (ListedForMode(g, side, mode, &f)) listed.push_back(f);
    }
    if (BuildFromKept(listed)) return;
    // Written whole now; held as a kept result only once KeepBuild keeps it.
    ForgetKeptBuild();
    BeginBuild(mode);
    gTallies.Begin();
    SelectionAnswers_s sel;
    TransportHexTest_s transport;
    transport.dropUnit = AirborneUnitChosen() && CanUnitParaDrop(gAirliftUnit);
    BeginReachSearch(mode, &sel);
    // Groups of the same home base, radius and nation reach the same hexes
    // from the same launching bases.
    // Outside the transport column a group's planes reach every hex of its
    // list alike: their count for the launching bases (gBaseReadyPlanes and
    // the tallies, sums that any order gives alike) is added once per list.
    // The cell columns are added group by group: a home base's mark of a
    // later group overwrites what the earlier ones added there.
    KeyReaches_t reaches;
    std::map<ReachKey_t, GroupFacts_s> firsts;
    for (const GroupFacts_s& f : listed) {
        MarkHomeBase(f, mode);
        const auto key = std::make_tuple(f.home, f.radius, f.nat);
        auto it = reaches.find(key);
        if (it == reaches.end()) {
            it = reaches.emplace(key, KeyReach_s{}).first;
            firsts.emplace(key, f);
            WorkOutReach(f, mode, sel, it->second.hexes);
        }
        if (f.role == kAirRoleTransport) {
            for (const Reach_s& r : it->second.hexes) {
                if (!AddGroupToHex(f, r.cell, mode, transport)) continue;
                AddBaseReady(r.base, f.ready);
                gTallies.Add(r.index, r.cell, f.ready);
            }
            continue;
        }
        const Column_t column = ColumnMemberOf(f.role, f.cls, f.mission);
        if (column == nullptr) continue;
        for (const Reach_s& r : it->second.hexes)
            MapAddSaturated(gAirMissionMap[r.cell].*column, f.ready);
        if (column != &AirMissionCell_s::fighters) it->second.ready += f.ready;
    }
    for (const auto& [key, k] : reaches) {
        if (k.ready <= 0) continue;
        const int ready = int(std::min<int64_t>(k.ready, INT32_MAX));
        for (const Reach_s& r : k.hexes) {
            AddBaseReady(r.base, ready);
            gTallies.Add(r.index, r.cell, ready);
        }
    }
    gTallies.ChooseBestBases();
    KeepBuild(mode, side, listed, reaches, firsts);
}

void FindMissionAirGroupsPlain() {
    ForgetKeptBuild();
    const int side = Side();
    const int mode = gGameState.mapMode;
    BeginBuild(mode);
    static std::vector<int32_t> tally;
    tally.assign(size_t(kWorkGridCells) * kAirBaseListSize, 0);
    const bool dropUnit = AirborneUnitChosen() && CanUnitParaDrop(gAirliftUnit);
    for (int g = 1; g < kMaxAirGroups; ++g) {
        GroupFacts_s f{};
        if (!ListedForMode(g, side, mode, &f)) continue;
        MarkHomeBase(f, mode);
        const Unit_s& home = UnitAt(f.home);
        const int half = f.radius * 3 / 2;
        for (int x = home.x - half; x <= home.x + half; ++x) {
            for (int y = home.y - half; y <= home.y + half; ++y) {
                if (!IsHexInPlayArea(x, y) || !OnGrid(x, y) || !CanAirTransportToHex(x, y)) continue;
                if (mode != kMapModeAirTransport && HexControlAt(x, y).owner != GetOtherSide(side)) continue;
                if (!CanUnitEnterHex(f.home, x, y)) continue;
                int s = 0, base = 0;
                const UnitList_s& a = gGameState.airSelection;
                if (a.x > 0) {
                    base = FindAirBaseInHex(a.x, a.y, f.nat);
                    if (base <= 0) continue;
                    s = UnitDistance(f.home, base);
                } else {
                    gStagingGroup = g;
                    base = FindStagingBase(x, y, 2 * f.radius, f.nat, &s);
                }
                if (!KeepsLaunch(base, s, x, y, f)) continue;
                AirMissionCell_s& c = gAirMissionMap[Cell(x, y)];
                if (f.role == kAirRoleTransport) {
                    if (mode != kMapModeAirTransport) continue;
                    const bool admitted =
                        HexHeldByMovingSide(x, y) || (side == kSideSoviet && HexHasPartisan(x, y)) ||
                        (dropUnit && NearestEnemyDistanceToHex(x, y, side) < kTransportDropEnemyReach);
                    if (!admitted) continue;
                }
                int16_t* col = ColumnOf(c, f.role, f.cls, f.mission);
                if (col == nullptr) continue;
                MapAddSaturated(*col, f.ready);
                if (col == &c.fighters) continue;
                AddBaseReady(base, f.ready);
                const int index = FindAirBaseIndex(base);
                if (index >= 0) tally[size_t(Cell(x, y)) * kAirBaseListSize + size_t(index)] += f.ready;
            }
        }
    }
    for (int cell = 0; cell < kWorkGridCells; ++cell) {
        int32_t best = 0;
        for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i) {
            const int32_t n = tally[size_t(cell) * kAirBaseListSize + size_t(i)];
            if (n > best) {
                best = n;
                gAirMissionMap[cell].bestBase = gAirBaseList[i];
            }
        }
    }
}
