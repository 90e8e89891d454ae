#include "air/missions/air_mission_map.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/groups/group_rosters.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_supply.h"
#include "ground/move/entry_limits.h"
#include "platform/sys/digest.h"
#include "platform/sys/prefetch.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/steps/opening_hold.h"

AirMissionCell_s gAirMissionMap[kWorkGridCells];
const AirMissionCell_s (&gAirRangeCounts)[kWorkGridCells] = gAirMissionMap;
int32_t gBaseReadyPlanes[kMaxUnits];
int32_t gStagingGroup = 0;

namespace {

constexpr int kGridRows = 140;
constexpr int kGridCols = 184;

constexpr int8_t kRoleOfClass[kAircraftClassCount] = {0, 1, 0, 1, 1, 2, 0, 4, 3, 5, 5, 0, 1};

// Entries 1 to 14 of a side's doctrine; entry 0 is not used.
constexpr int32_t kDefaultAirDoctrine[15] = {0, 50, 60, 100, 75, 100, 80, 150, 50, 60, 90, 150, 75, 75, 25};

// Missions by aircraft class after the editor's reset (the fighter-bomber's
// is chosen by its duty).
constexpr int16_t kDefaultMissionOfClass[kAircraftClassCount] = {1, 0, 8, 5, 1, 9, 8, 1, 10, 9, 9, 8, 5};

// Modes whose own-unit targets take bases of the target's nation only: the
// air transport and supply of a unit, and ground support.
constexpr bool kSameNationMode[16] = {true, false, false, false, false, false, false, true};

constexpr int kTransportDropEnemyReach = 9; // an enemy closer than this many hexes
constexpr int kFarBase = 999;

int Cell(int x, int y) {
    return x * kGridRows + y;
}

bool OnGrid(int x, int y) {
    return x >= 0 && x < kGridCols && y >= 0 && y < kGridRows;
}

int Side() {
    return gGameState.playerSide;
}

bool IsNight() {
    return gGameState.nightMission != 0;
}

bool IsNavalMode(int mode) {
    return mode == kMapModeAmphibiousMove || mode == kMapModeNavalTransport;
}

int ClassOfType(int aircraftType) {
    return AircraftAt(aircraftType).type;
}

int Superior(int unit) {
    if (!IsUnitId(unit) || unit <= 0) return 0;
    return gUnits[unit].hhq;
}

int SuperiorOfSuperior(int unit) {
    const int h = Superior(unit);
    return h > 0 && h < kMaxUnits ? gUnits[h].hhq : 0;
}

void MapAddSaturated(int16_t& cell, int n) {
    cell = int16_t(std::clamp(int(cell) + n, int(INT16_MIN), int(INT16_MAX)));
}

// The text within a fixed name field (that need not end in a terminator).
template <size_t N> bool NameHas(const char (&name)[N], const char* text) {
    return std::string_view(name, strnlen(name, N)).find(text) != std::string_view::npos;
}

bool IsAirBase(const Unit_s& u) {
    return u.hq == kHqAirBase;
}

// The column of the cell a group's planes go to: fighters for fighter-role
// groups and fighter-bombers off the ground-attack duty, bombers for the
// bomber role, recon (or patrol in the naval modes), transports.
using Column_t = int16_t AirMissionCell_s::*;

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

int16_t* ColumnOf(AirMissionCell_s& c, int role, int cls, int mission) {
    const Column_t m = ColumnMemberOf(role, cls, mission);
    return m == nullptr ? nullptr : &(c.*m);
}

// Whether a group of the role is listed in the mode at all.
bool RoleTakesPart(int role, int mode) {
    if (role == kAirRoleFighter || role == kAirRoleBomber) return true;
    if (role == kAirRoleRecon || role == kAirRoleTransport) return !IsNavalMode(mode);
    if (role == kAirRolePatrol) return IsNavalMode(mode);
    return false;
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

bool HexHeldByMovingSide(int x, int y) {
    return HexControlAt(x, y).owner == Side();
}

// Step 2: the targets of the mode.
void CountTargets(int mode) {
    const int other = GetOtherSide(Side());
    if (mode == kMapModeAirfieldAttack || mode == kMapModeGroundAttack) {
        const int last = UnitTableEnd();
        for (int id = 1; id < last; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.player != other || u.x <= 0 || u.hidden != 0) continue;
            if (IsAirBase(u) != (mode == kMapModeAirfieldAttack)) continue;
            if (OnGrid(u.x, u.y)) MapAddSaturated(gAirMissionMap[Cell(u.x, u.y)].targets, 1);
        }
    } else if (mode == kMapModeBombCity) {
        const int last = std::min(LocationCount(), 2000);
        for (int loc = 1; loc < last; ++loc) {
            const City_s& c = gCities.city[loc];
            if (c.player != other || !CityHasActiveFactory(loc)) continue;
            if (OnGrid(c.x, c.y)) MapAddSaturated(gAirMissionMap[Cell(c.x, c.y)].targets, 1);
        }
    }
}

// Step 1's second half: a chosen base hex without an own air base is forgotten.
void ForgetEmptyBaseHex() {
    UnitList_s& a = gGameState.airSelection;
    if (a.x > 0 && !HexHasOwnAirBase(a.x, a.y)) {
        a.x = 0;
        a.y = 0;
    }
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

bool AirborneUnitChosen() {
    return gAirliftUnit > 0;
}

// One of the selection searches run on the selection as the player left it:
// the searches unflag the entries they pass over, which would make each
// answer depend on the searches asked before it and lose the player's choice.
template <class Search> int AskSelectionUnchanged(Search search) {
    UnitList_s& s = gGameState.selection;
    int32_t flags[kUnitListMax];
    std::copy(std::begin(s.flags), std::end(s.flags), flags);
    const int unit = search();
    std::copy(std::begin(flags), std::end(flags), s.flags);
    return unit;
}

// The selection's answers that the transport tests ask for, worked out when
// first needed.
struct SelectionAnswers_s {
    int para = -1, lift = -1;
    int Para() {
        if (para < 0) para = AskSelectionUnchanged(GetSelectedParaDropUnit);
        return para;
    }
    int Lift() {
        if (lift < 0) lift = AskSelectionUnchanged(GetSelectedAirliftUnit);
        return lift;
    }
};

bool CanAirTransportToHexWith(int x, int y, SelectionAnswers_s& sel) {
    if (gGameState.airSelection.x > 0 || gGameState.mapMode != kMapModeAirTransport) return true;
    if (!HexHeldByMovingSide(x, y) && sel.Para() <= 0) return false;
    int id = GetFirstUnitInHex(x, y);
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        if (gUnits[id].player == Side()) return true;
        id = gUnits[id].next;
    }
    return sel.Lift() > 0;
}

// What a group brings to the build.
struct GroupFacts_s {
    int group, home, radius, nat, role, cls, mission, ready;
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

// Flight limits from home over a launching base to a hex.
bool WithinFlight(int s, int t, int radius) {
    return 2 * (s + t) <= 3 * radius && t <= radius && s <= radius / 3 + 10;
}

// The hexes a group can reach from its home base, with the base each is
// launched from: the same for every group of the same home base, radius and
// nation, so the build works each such list out once.
struct Reach_s {
    int cell, base, index; // index: the base's place in gAirBaseList
};

bool HexPassesCommonTests(int x, int y, int home, int mode, SelectionAnswers_s& sel) {
    if (!IsHexInPlayArea(x, y) || !OnGrid(x, y) || !CanAirTransportToHexWith(x, y, sel)) return false;
    if (mode != kMapModeAirTransport && HexControlAt(x, y).owner != GetOtherSide(Side())) return false;
    return CanUnitEnterHex(home, x, y);
}

bool KeepsLaunch(int base, int s, int x, int y, const GroupFacts_s& f) {
    if (base <= 0 || UnitAt(base).player != Side()) return false;
    const Unit_s& b = UnitAt(base);
    const int t = HexDistance(b.x, b.y, x, y);
    return WithinFlight(s, t, f.radius) && BasesShareAirCommand(f.group, f.home, base);
}

// The chosen base hex's air base of the group's nation: -1 skips every hex.
int ChosenLaunchBase(const GroupFacts_s& f) {
    const UnitList_s& a = gGameState.airSelection;
    if (a.x <= 0) return 0;
    const int b = FindAirBaseInHex(a.x, a.y, f.nat);
    return b > 0 ? b : -1;
}

// The listed bases a group may stage through, whatever the hex: the home
// base's air command, the group's nation and within reach of home, in list
// order (FindStagingBase's tests that do not depend on the hex).
struct StagingBase_s {
    int base, s, x, y, index; // index: the base's place in gAirBaseList
};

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

void AddBaseReady(int base, int ready) {
    if (base <= 0 || base >= kMaxUnits) return;
    gBaseReadyPlanes[base] = int32_t(std::min<int64_t>(int64_t(gBaseReadyPlanes[base]) + ready, INT32_MAX));
}

} // namespace

int AircraftRoleOfClass(int aircraftClass) {
    if (aircraftClass < 0 || aircraftClass >= kAircraftClassCount) return -1;
    return kRoleOfClass[aircraftClass];
}

const AirMissionCell_s& AirMissionCellAt(int x, int y) {
    static const AirMissionCell_s kEmpty{};
    return OnGrid(x, y) ? gAirMissionMap[Cell(x, y)] : kEmpty;
}

bool GroupFitsMapMode(int aircraftType) {
    const int c = ClassOfType(aircraftType);
    const int r = AircraftRoleOfClass(c);
    if ((r == kAirRoleFighter || c == kAircraftFighterBomber) && !IsNight()) return true;
    switch (gGameState.mapMode) {
    case 0:
    case 1:
    case 2:
    case 3:
        return r == kAirRoleBomber;
    case 4:
    case 9:
    case 10:
        return r == kAirRoleBomber || r == kAirRolePatrol;
    case 5:
        return c == kAircraftRecon;
    case 7:
        if (AirborneUnitChosen()) return c == kAircraftTransport || c == kAircraftPatrol;
        return c == kAircraftLevelBomber || c == kAircraftTransport || c == kAircraftPatrol;
    default:
        return false;
    }
}

bool IsTransportCapableType(int aircraftType) {
    if (!IsAircraftId(aircraftType) || aircraftType <= 0) return false;
    const int c = ClassOfType(aircraftType);
    return c == kAircraftLevelBomber || c == kAircraftTransport || c == kAircraftPatrol;
}

bool BasesShareAirCommand(int group, int baseA, int baseB) {
    (void)group;
    if (gGameState.mapMode == kMapModeReconnaissance) return true;
    const int ha = Superior(baseA), hb = Superior(baseB);
    if (ha == hb) return true;
    if (UnitAt(baseB).nat != 1) return false;
    return (ha != 0 && ha == SuperiorOfSuperior(baseB)) || (hb != 0 && hb == SuperiorOfSuperior(baseA));
}

bool IsGroupInAirSelection(int group) {
    const UnitList_s& a = gGameState.airSelection;
    for (int i = 0; i < a.count && i < kUnitListMax; ++i)
        if (a.ids[i] == group && group > 0) return true;
    return false;
}

int FindAirBaseInHex(int x, int y, int nation) {
    int id = GetFirstUnitInHex(x, y);
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        const Unit_s& u = gUnits[id];
        if (IsAirBase(u) && (nation == 0 || u.nat == nation) && (u.player == Side() || u.detect > 0))
            return id;
        id = u.next;
    }
    return 0;
}

int FindStagingBase(int x, int y, int reach2, int nation, int* homeDistance) {
    const int home = IsAirGroupId(gStagingGroup) ? gAirGroups[gStagingGroup].base : 0;
    const int radius = reach2 / 2;
    const int homeLimit = reach2 / 6 + 10;
    int best = 0, bestTotal = INT_MAX, bestS = 0;
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i) {
        const int b = gAirBaseList[i];
        const Unit_s& u = UnitAt(b);
        // The tests are pure and all must hold: the cheap one of the hex
        // first, since most listed bases stand out of reach of it.
        const int t = HexDistance(u.x, u.y, x, y);
        if (t > radius || u.nat != nation || !BasesShareAirCommand(gStagingGroup, home, b)) continue;
        const int s = UnitDistance(home, b);
        if (2 * (s + t) > 3 * radius || s > homeLimit) continue;
        if (!CanUnitEnterHex(b, x, y)) continue;
        if (s + t < bestTotal) {
            best = b;
            bestTotal = s + t;
            bestS = s;
        }
    }
    if (homeDistance != nullptr) *homeDistance = bestS;
    return best;
}

bool CanAirTransportToHex(int x, int y) {
    SelectionAnswers_s sel;
    return CanAirTransportToHexWith(x, y, sel);
}

namespace {
bool gPlainMissionMap = false;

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

// The build from the kept one; false (nothing written but what the full
// build writes again) when it cannot stand for the full build.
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
    return true;
}

} // namespace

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
    gKeptNow = &gKeptOfSide[side == kSideAxis || side == kSideSoviet ? side : 0];
    // The groups that take part, first: asking whether a group can fly
    // draws its loads into its base, once per group and build, and nothing
    // else the build reads depends on those stores.
    static std::vector<GroupFacts_s> listed;
    listed.clear();
    for (int g = 1; g < kMaxAirGroups; ++g) {
        GroupFacts_s f{};
        if (ListedForMode(g, side, mode, &f)) listed.push_back(f);
    }
    if (BuildFromKept(listed)) {
        gTablesHold = &Kept();
        return;
    }
    Kept().valid = false;
    // Written whole now; held as a kept result only once kept below.
    gTablesHold = nullptr;
    BeginBuild(mode);
    gTallies.Begin();
    SelectionAnswers_s sel;
    TransportHexTest_s transport;
    transport.dropUnit = AirborneUnitChosen() && CanUnitParaDrop(gAirliftUnit);
    gLaunchHexes.Begin(mode, &sel);
    gEnterAnswers.Begin();
    // Groups of the same home base, radius and nation reach the same hexes
    // from the same launching bases.
    // Outside the transport column a group's planes reach every hex of its
    // list alike: their count for the launching bases (gBaseReadyPlanes and
    // the tallies, sums that any order gives alike) is added once per list.
    // The cell columns are added group by group: a home base's mark of a
    // later group overwrites what the earlier ones added there.
    struct KeyReach_s {
        std::vector<Reach_s> hexes;
        int64_t ready = 0;
    };
    std::map<std::tuple<int, int, int>, KeyReach_s> reaches;
    std::map<std::tuple<int, int, int>, GroupFacts_s> firsts;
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
    // Kept for the next build when its mode allows.
    if (!gKeepMissionMap || !ModeKept(mode) || gGameState.airSelection.x > 0) return;
    for (int32_t v : gBaseReadyPlanes)
        if (v < 0 || v > INT32_MAX / 2) return;
    Kept().mode = mode;
    Kept().side = side;
    Kept().groups = listed;
    Kept().bases.assign(std::begin(gAirBaseList), std::end(gAirBaseList));
    Kept().keys.clear();
    std::map<std::tuple<int, int, int>, int> index;
    for (auto& [key, k] : reaches) {
        KeptKey_s kk;
        kk.key = key;
        kk.first = firsts[key];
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

void FindMissionAirGroupsPlain() {
    gTablesHold = nullptr;
    Kept().valid = false;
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

namespace {

template <class Pick> int NearestAirBase(int x, int y, int start, Pick pick) {
    int best = 0, bestDistance = start;
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (!IsAirBase(u)) continue;
        int d = 0;
        if (!pick(id, u, &d)) continue;
        if (d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    (void)x;
    (void)y;
    return best;
}

} // namespace

int FindNearestOwnBaseWithPlanes(int x, int y, int limit) {
    return NearestAirBase(x, y, INT_MAX, [&](int id, const Unit_s& u, int* d) {
        if (u.player != Side() || gBaseReadyPlanes[id] <= 0 || !CanUnitEnterHex(id, x, y)) return false;
        *d = HexDistance(u.x, u.y, x, y);
        return *d <= limit;
    });
}

int FindNearestEnemyAirBase(int unit) {
    const Unit_s& from = UnitAt(unit);
    return NearestAirBase(from.x, from.y, kFarBase, [&](int id, const Unit_s& u, int* d) {
        if (u.player == Side()) return false;
        if (gGameState.mapMode != kMapModeReconnaissance && !IsAirHq(u.hhq)) return false;
        *d = UnitDistance(unit, id);
        return true;
    });
}

int FindNearestOtherSideBase(int unit) {
    const Unit_s& from = UnitAt(unit);
    return NearestAirBase(from.x, from.y, INT_MAX, [&](int id, const Unit_s& u, int* d) {
        if (u.player == from.player || gBaseReadyPlanes[id] <= 0) return false;
        *d = gGameState.mapMode == kMapModeAirTransport && !BaseHasTransportGroup(id)
                 ? kFarBase
                 : UnitDistance(unit, id);
        return true;
    });
}

int FindNearestOwnBaseForTarget(int target) {
    const Unit_s& t = UnitAt(target);
    const int mode = gGameState.mapMode;
    const bool sameNation = t.player == Side() && mode >= 0 && mode < 16 && kSameNationMode[mode];
    return NearestAirBase(t.x, t.y, INT_MAX, [&](int id, const Unit_s& u, int* d) {
        if (u.player != Side() || gBaseReadyPlanes[id] <= 0 || !CanUnitEnterHex(id, t.x, t.y)) return false;
        if (sameNation && u.nat != t.nat) return false;
        *d = UnitDistance(id, target);
        return true;
    });
}

int CountReadyPlanesInUnitHex(int unit) {
    const Unit_s& u = UnitAt(unit);
    UnitList_s list{};
    const int n = ListAirGroupsAtHex(u.x, u.y, u.player, &list);
    int64_t ready = 0;
    for (int i = 0; i < n && i < kUnitListMax; ++i)
        ready += AirGroupAt(list.ids[i]).ready;
    return int(std::min<int64_t>(ready, INT32_MAX));
}

namespace {

bool GroupArrivedAt(int group, int base) {
    if (!IsAirGroupId(group) || group <= 0) return false;
    const AirGroup_s& g = gAirGroups[group];
    return g.base == base && g.delay <= 0;
}

} // namespace

int CountReadyPlanesAtBase(int base) {
    if (base <= 0) return 0;
    int n = 0;
    const int last = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    for (int p = 0; p < last; ++p) {
        const Plane_s& pl = gPlanes[p];
        if (pl.acType > 0 && pl.state == kPlaneStateReady && GroupArrivedAt(pl.group, base)) ++n;
    }
    return n;
}

int RecountBasePlanes(int base) {
    if (base <= 0) return 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        if (!GroupArrivedAt(g, base)) continue;
        AirGroup_s& a = gAirGroups[g];
        a.ready = a.reserve = a.damaged = 0;
    }
    int n = 0;
    const int last = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    ForPlanesOfGroupsWhere(
        last, [base](int g) { return GroupArrivedAt(g, base); },
        [&](int p) {
            const Plane_s& pl = gPlanes[p];
            if (pl.acType <= 0) return;
            AirGroup_s& a = gAirGroups[pl.group];
            uint8_t* count = pl.state == kPlaneStateReady     ? &a.ready
                             : pl.state == kPlaneStateDamaged ? &a.damaged
                             : pl.state == kPlaneStateReserve ? &a.reserve
                                                              : nullptr;
            if (count == nullptr) return;
            if (*count < UINT8_MAX) ++*count;
            ++n;
        });
    return n;
}

bool CityHasActiveFactory(int location) {
    if (location <= 0 || !IsCityId(location)) return false;
    const City_s& c = CityAt(location);
    for (int i = 0; i < 20; ++i) {
        const int kind = c.factory[i];
        if (kind == 0 || c.fNum[i] == 0 || c.damage[i] >= 100) continue;
        int year = 0, month = 0;
        if (kind > 0) {
            if (!IsGroundElemId(kind)) continue;
            year = GroundElemAt(kind).year;
            month = GroundElemAt(kind).month;
        } else {
            if (!IsAircraftId(-kind)) continue;
            year = AircraftAt(-kind).year;
            month = AircraftAt(-kind).month;
        }
        if (!IsDateBefore(year, month, 1)) return true;
    }
    return false;
}

void SetDefaultAirDoctrine(int side) {
    if (side < 1 || side > 2) return;
    GameState_s& gs = gGameState;
    for (int i = 1; i < 15; ++i)
        gs.airDoctrine[side][i] = kDefaultAirDoctrine[i];
    gs.groundSupportOn[side] = 1;
    gs.reconEscortOn[side] = 1;
    gs.doctrineLocked = 0;
}

void ResetAirGroupMissions() {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0 || !IsAircraftId(a.airType)) continue;
        const int cls = ClassOfType(a.airType);
        if (cls == kAircraftFighterBomber) {
            const bool attack = a.mission == kGroundAttackMission || a.trainedAs == 2 || a.airType == 44 ||
                                a.airType == 45 || NameHas(a.name, "ShAP");
            a.mission = int16_t(attack ? kGroundAttackMission : 1);
            a.trainedAs = uint8_t(attack ? 2 : 1);
        } else if (cls >= 0 && cls < kAircraftClassCount) {
            a.mission = kDefaultMissionOfClass[cls];
        }
        a.altTarget = 5000;
        if (a.delay > 0) {
            a.base = 0;
            a.prim = 0;
        } else {
            a.base = a.prim;
        }
        FillNewAirGroup(g);
        if (a.delay <= 2) UpdateGroupPilotAverages(g);
    }
    SetDefaultAirDoctrine(kSideAxis);
    SetDefaultAirDoctrine(kSideSoviet);
}
