/*
 * Moves air groups to another aircraft type, drawing on the national pools. For each nation it
 * builds a table of types with their demand and surplus and a list of eligible groups, sorts both,
 * then lets each group in turn pick a type by score and roll for the change. A group that changes
 * hands back its planes and refills with the new type, and the table is adjusted at once so that
 * later groups see what is left. The upgradeDone flags are cleared when an upgrade pass starts and
 * when a swap pass ends, so a swap pass run after an upgrade pass skips the groups already
 * changed.
 */
#include "air/groups/aircraft_upgrade.h"

#include <algorithm>
#include <cstdint>

#include "air/groups/group_refill.h"
#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "forces/units/element_types.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/settings/game_options.h"

namespace {

constexpr int kEarliestMonth = 1940 * 12;
constexpr int kUnreachedSupply = 10000;
// Bounds the walk along the upgrade links, so a cycle among later types still ends.
constexpr int kChainSteps = 10;

// January counts as 0, so June 1941 is 1941 * 12 + 5 = 23297. An earlier or empty year counts as
// January 1940.
int MonthIndex(int year, int month) {
    return std::max(kEarliestMonth, year * 12 + month - 1);
}

int CurrentMonthIndex() {
    return gGameState.year * 12 + gGameState.month - 1;
}

// Rounds up: 7 / 2 gives 4 and -7 / 2 gives -3, since truncation already rounds a negative
// quotient up. A divisor of 0 or less gives 0.
int CeilDivPos(int64_t a, int64_t b) {
    if (b <= 0) return 0;
    return int(a >= 0 ? (a + b - 1) / b : a / b);
}

int UpgradeGroupPlanes(const AirGroup_s& g) {
    return g.ready + g.reserve + g.damaged;
}

// Factory slots of the nation; German production also counts the Czech and
// Polish works.
bool FactoryCountsFor(int locationNation, int nation) {
    if (nation == kNationGermany) return locationNation == 1 || locationNation == 8 || locationNation == 11;
    return locationNation == nation;
}

// One factory slot is credited to its own type and to every type its upgrade chain reaches, each
// with that type's own buildLimit. With A leading to B, row A gains A's limit and row B gains B's.
// A type without a row is passed over, but the walk goes on.
void AddTurnBuild(std::vector<UpgradeAircraftRow_s>& rows, const std::vector<int>& rowOfType, int type) {
    // The chain keeps visited marks, so that a cycle A to B to A ends.
    std::vector<uint8_t> seen(kMaxAircraft, 0);
    for (int t = type; t > 0 && t < kMaxAircraft && !seen[t];) {
        seen[t] = 1;
        if (rowOfType[t] >= 0) rows[rowOfType[t]].turnBuild += gAircraft[t].buildLimit;
        const int next = GetAircraftUpgrade(t);
        if (next == t) break;
        t = next;
    }
}

const char* AvailMark(const UpgradeAircraftRow_s& r) {
    return r.available ? "" : "*";
}

void LogRow(const UpgradeAircraftRow_s& r) {
    const Aircraft_s& a = AircraftAt(r.type);
    LogLogistics(
        u"[%d] %s (%s %s %d/%d%s): %d span left, %d turn build, %d to produce, %d in pool, %d in use, "
        u"%d is missing, %d extra",
        r.type, EngWiden(a.name), EngWiden(NationCode(r.nation)), EngWiden(AircraftClassName(a.type)),
        int(a.month), a.year % 100, EngWiden(AvailMark(r)), r.spanLeft, r.turnBuild, r.toProduce, r.pool,
        r.inUse, r.missing, r.extra);
}

} // namespace

int ClampInt(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

void ClearUpgradeDoneFlags(int side) {
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].player == side) gAirGroups[id].upgradeDone = 0;
}

// Answers the first available type along the chain. With A to B to C, where only C is available, A
// gets C; if neither is, the fallback is B, which the selection can still reject by its date or
// surplus.
int GetNextAvailableUpgrade(int type) {
    if (!IsAircraftId(type) || type <= 0) return 0;
    int t = gAircraft[type].upgrade;
    for (int step = 0; step < kChainSteps; ++step) {
        if (t <= 0 || !IsAircraftId(t) || t == type) break;
        if (IsAircraftAvailable(t, true)) return t;
        const int next = gAircraft[t].upgrade;
        if (next == t) break;
        t = next;
    }
    return gAircraft[type].upgrade;
}

// The order matters: the type rows come first, factories and groups then add to them through
// rowOfType, and the production and surplus figures are worked out last from the finished totals.
void BuildUpgradeRows(int side, int nation, std::vector<UpgradeAircraftRow_s>& rows,
                      std::vector<UpgradeGroupRow_s>& groups) {
    rows.clear();
    groups.clear();
    std::vector<int> rowOfType(kMaxAircraft, -1);
    const GameState_s& gs = gGameState;
    for (int t = 1; t < kMaxAircraft; ++t) {
        const Aircraft_s& a = gAircraft[t];
        if (a.nat != nation) continue;
        UpgradeAircraftRow_s r;
        r.nation = nation;
        r.type = t;
        r.available = IsAircraftAvailable(t, false) ? 1 : 0;
        r.firstMonth = MonthIndex(a.year, a.month);
        r.lastMonth = MonthIndex(a.lastYear, a.lastMonth);
        // Takes off the weeks of the current month already gone: on day 15 that is 2.
        r.spanLeft = std::max(0, CountAircraftProductionTurns(t, gs.year, gs.month) - gs.day / 7);
        r.pool = AircraftPoolAt(gAircraftPool, nation, t);
        rowOfType[t] = int(rows.size());
        rows.push_back(r);
    }
    const int locations = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < locations; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.x == 0 || !FactoryCountsFor(c.nat, nation)) continue;
        // Only negative entries count here; the entry without its sign is the aircraft type.
        for (int16_t kind : c.factory)
            if (kind < 0) AddTurnBuild(rows, rowOfType, -kind);
    }
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.player != side || g.nat != nation || !IsAircraftId(g.airType) || g.airType <= 0) continue;
        const int row = rowOfType[g.airType];
        if (row < 0) continue;
        const bool atBase = g.delay == 0 && IsGroupAtMapAirBase(id);
        if (!atBase && g.delay != 1 && g.delay != 2) continue;
        const int maxPlanes = GetAirGroupMaxPlanes(id);
        const int planes = UpgradeGroupPlanes(g);
        // Counted before the eligibility test below, so groups that may not change type still lay
        // claim to planes of their own type.
        rows[row].inUse += planes;
        rows[row].missing += std::max(0, maxPlanes - planes);
        UpgradeGroupRow_s gr;
        gr.group = id;
        // The flag is the first sort key for groups: those with delay 1 are served first, then
        // those at a map air base, then those with delay 2.
        gr.flag = atBase ? 1 : g.delay == 1 ? 0 : 2;
        if (g.base > 0 && atBase) {
            gr.x = UnitAt(g.base).x;
            gr.y = UnitAt(g.base).y;
            gr.supplyCost = GetSupplyPathCost(gr.x, gr.y, side);
        }
        gr.percent = maxPlanes > 0 ? std::max(0, planes * 100 / maxPlanes) : 0;
        if (g.upgradeAllow == 1 && g.upgradeDone == 0 && gr.supplyCost < kUnreachedSupply)
            groups.push_back(gr);
    }
    for (UpgradeAircraftRow_s& r : rows) {
        r.toProduce = r.turnBuild * r.spanLeft;
        // Surplus is what the pool holds after filling every gap and keeping back a tenth of full
        // strength, cut to nine tenths. Pool 100, in use 150, missing 10: 100 - 10 - 16 = 74, and
        // nine tenths rounded up is 67. A shortfall counts as 0, not as a negative surplus.
        const int64_t bracket = int64_t(r.pool) - r.missing - CeilDivPos(int64_t(r.inUse) + r.missing, 10);
        r.extra = bracket >= 0 ? CeilDivPos(bracket * 9, 10) : 0;
    }
}

int ScoreAircraftUpgradeCandidate(const std::vector<UpgradeAircraftRow_s>& rows, int swap, int oldRow,
                                  int candidateRow, int percent, int group) {
    const UpgradeAircraftRow_s& o = rows[oldRow];
    const UpgradeAircraftRow_s& c = rows[candidateRow];
    const int t = o.type, n = c.type;
    const Aircraft_s& ta = AircraftAt(t);
    const Aircraft_s& na = AircraftAt(n);
    const AirGroup_s& g = AirGroupAt(group);
    // In a swap the base score is the empty share of the group, so a group at 75 percent starts
    // from 25 for a different type, while keeping its own type starts from 100 and gains 50 more.
    int s = swap && n != t ? 100 - percent : 100;
    if (n == t)
        s += 50;
    else if (n == ta.upgrade)
        s += 25;
    s += na.changeTo + ta.changeFrom;
    // Each full 10 planes of difference is worth a point, up to 25 for planes still to be built
    // and up to 50 for surplus. A lead of 300 gives 25 in the first case and 30 in the second.
    const int d = c.toProduce - o.toProduce;
    if (d > 0) s += std::min(d / 10, 25);
    if (d < 0) s -= std::min(-d / 10, 25);
    const int e = c.extra - o.extra;
    if (e > 0) s += std::min(e / 10, 50);
    if (e < 0) s -= std::min(-e / 10, 50);
    // Later service dates score higher, in months: a type that starts 6 months later and ends 12
    // months later gains 18.
    s += c.firstMonth + c.lastMonth - o.lastMonth - o.firstMonth;
    if (!o.available && c.available) s += 75;
    if (o.available && !c.available) s -= 75;
    const bool soviet = g.nat == kNationSoviet;
    const bool attackTrained = g.trainedAs == kTrainedAsBomber;
    const bool lightBomber = AircraftNameContains(n, "U-2") || AircraftNameContains(n, "R-Z");
    // Role rules weigh on swaps only, and just the first matching branch counts, so their order
    // matters. Leaving the tactical bomber class costs 300 whatever the nation or training,
    // because that test comes first.
    if (swap) {
        const int oc = ta.type, k = na.type;
        if (oc == kAircraftTacticalBomber && k != kAircraftTacticalBomber)
            s -= 300;
        else if (soviet && attackTrained && oc != kAircraftTacticalBomber && k == kAircraftTacticalBomber &&
                 !lightBomber)
            s += 50;
        else if (soviet && !attackTrained && oc == kAircraftFighterBomber &&
                 (k == kAircraftFighter || k == kAircraftJetFighter))
            s += 25;
        else if (soviet &&
                 (oc == kAircraftFighter || oc == kAircraftNightFighter || oc == kAircraftJetFighter) &&
                 k == kAircraftFighterBomber)
            s -= 25;
        else if (!attackTrained && oc != kAircraftTacticalBomber && k == kAircraftTacticalBomber)
            s -= 300;
    }
    // Only a score above 0 is adjusted, so the bonus cannot revive a candidate the terms above
    // have sunk. For a player's group at a base, distance to the base's headquarters costs 2 a
    // step up to 5 steps: distance 3 takes off 6, distance 8 takes off 10.
    if (s >= 1) {
        if (IsSideComputerControlled(g.player)) {
            s += g.delay == 1 ? 25 : 10;
        } else if (g.delay == 1) {
            s += 25;
        } else if (g.base > 0) {
            const Unit_s& base = UnitAt(g.base);
            if (base.hhq > 0 && base.hhq < kMaxUnits) s -= 2 * std::min(UnitDistance(g.base, base.hhq), 5);
        }
    }
    s = std::max(s, 0);
    // These swaps end at 0 however much the dates and surplus added, which the penalty of 300
    // alone would not ensure.
    if (swap) {
        if (soviet && na.type == kAircraftTacticalBomber && lightBomber) return 0;
        if (!soviet && g.player == kSideAxis && ta.type == kAircraftTacticalBomber &&
            na.type != kAircraftTacticalBomber)
            return 0;
    }
    return s;
}

// A swap weighs each type the group can use, its present one included, while an upgrade looks only
// at upgradeTarget. The answer is 0 when nothing fits or when the present type scores best;
// outChance then stays 0.
int SelectAircraftUpgrade(int side, int nation, int oldType, int maximum, int group,
                          const std::vector<UpgradeAircraftRow_s>& rows, const std::vector<int>& rowOfType,
                          int oldRow, int percent, int swap, int upgradeTarget, int* outChance) {
    (void)side;
    (void)nation;
    (void)rowOfType;
    *outChance = 0;
    if (!swap && upgradeTarget <= 0) return 0;
    int chosen = 0, best = -1, bestRow = -1;
    const int now = CurrentMonthIndex();
    for (int i = 0; i < int(rows.size()); ++i) {
        const UpgradeAircraftRow_s& r = rows[i];
        const bool fits = swap ? CanGroupUsePlaneType(group, r.type) : r.type == upgradeTarget;
        // The surplus has to cover the group's full establishment, not just its present planes, as
        // the whole group is refilled with the new type.
        if (!fits || r.firstMonth > now || r.extra < maximum) continue;
        const int score = ScoreAircraftUpgradeCandidate(rows, swap, oldRow, i, percent, group);
        // A strict comparison keeps the earlier row on a tie, so the sort order of the rows
        // decides: available types first, then the larger surplus. As best starts at -1, a score
        // of 0 can be chosen too, but it carries a chance of 0.
        if (score > best) {
            best = score;
            chosen = r.type;
            bestRow = i;
        }
    }
    if (chosen == 0) return 0;
    const int chance = std::min(best, 100);
    if (gLogisticsLogOn) {
        const UpgradeAircraftRow_s& c = rows[bestRow];
        const UpgradeAircraftRow_s& o = rows[oldRow];
        const Aircraft_s& ca = AircraftAt(c.type);
        const Aircraft_s& oa = AircraftAt(o.type);
        LogLogistics(
            u"[%d] %s selected [%d] %s (%s %s %d/%d%s, %d in pool, %d in use, %d is missing, %d extra) to "
            u"%s [%d] %s (%s %s %d/%d%s, %d in pool, %d in use, %d is missing, %d extra) with %d%% chance",
            group, EngWiden(AirGroupAt(group).name), c.type, EngWiden(ca.name),
            EngWiden(NationCode(c.nation)), EngWiden(AircraftClassName(ca.type)), int(ca.month),
            ca.year % 100, EngWiden(AvailMark(c)), c.pool, c.inUse, c.missing, c.extra,
            swap ? u"swap" : u"upgrade", o.type, EngWiden(oa.name), EngWiden(NationCode(o.nation)),
            EngWiden(AircraftClassName(oa.type)), int(oa.month), oa.year % 100, EngWiden(AvailMark(o)),
            o.pool, o.inUse, o.missing, o.extra, chance);
    }
    if (chosen == oldType) return 0;
    *outChance = chance;
    return chosen;
}

namespace {

// ClampedPercent of half the new type's figure against the old one's; 50
// when both are 0.
int ShareChance(int newValue, int oldValue) {
    if (newValue == 0 && oldValue == 0) return 50;
    return ClampedPercent(CeilDivPos(newValue, 2), oldValue, 100, 25);
}

// One pass for one side, either upgrade or swap. The rows and groups are rebuilt for each nation,
// and rowOfType_ gives a type's place in the sorted rows, or -1 if it has none.
class AircraftUpgrade_c {
  public:
    AircraftUpgrade_c(int side, int swap) : side_(side), swap_(swap) {}

    // False when plane records ran out: the whole step ends.
    bool RunNation(int nation) {
        BuildUpgradeRows(side_, nation, rows_, groups_);
        int extraTotal = 0;
        for (const UpgradeAircraftRow_s& r : rows_)
            extraTotal += r.extra;
        SortRows();
        LogNation(nation, extraTotal);
        // Tested after logging, so the log shows the nation's table even when no plane is to
        // spare.
        if (rows_.empty() || groups_.empty() || extraTotal <= 0) return true;
        for (const UpgradeGroupRow_s& gr : groups_)
            if (!TryGroup(nation, gr)) return false;
        return true;
    }

  private:
    int side_, swap_;
    std::vector<UpgradeAircraftRow_s> rows_;
    std::vector<UpgradeGroupRow_s> groups_;
    std::vector<int> rowOfType_ = std::vector<int>(kMaxAircraft, -1);

    void SortRows() {
        const bool axis = side_ == kSideAxis;
        // Earlier groups get first call on the surplus. The group id as last key leaves no ties,
        // so the order does not depend on how std::sort treats equal elements.
        std::sort(groups_.begin(), groups_.end(),
                  [axis](const UpgradeGroupRow_s& a, const UpgradeGroupRow_s& b) {
                      if (a.flag != b.flag) return a.flag < b.flag;
                      if (a.supplyCost != b.supplyCost) return a.supplyCost < b.supplyCost;
                      if (a.x != b.x) return axis ? a.x < b.x : a.x > b.x;
                      if (a.percent != b.percent) return a.percent < b.percent;
                      return a.group < b.group;
                  });
        std::sort(rows_.begin(), rows_.end(),
                  [](const UpgradeAircraftRow_s& a, const UpgradeAircraftRow_s& b) {
                      if (a.available != b.available) return a.available > b.available;
                      if (a.extra != b.extra) return a.extra > b.extra;
                      if (a.toProduce != b.toProduce) return a.toProduce < b.toProduce;
                      return a.type < b.type;
                  });
        // Sorting has moved the rows, so the index must be rebuilt here; TryGroup finds both the
        // old and the new type through it.
        std::fill(rowOfType_.begin(), rowOfType_.end(), -1);
        for (int i = 0; i < int(rows_.size()); ++i)
            rowOfType_[rows_[i].type] = i;
    }

    void LogNation(int nation, int extraTotal) {
        if (!gLogisticsLogOn) return;
        LogLogistics(u">> Aircraft %s for %s", swap_ ? u"swap" : u"upgrade", EngWiden(NationName(nation)));
        // Indexed by the row's available mark: 0 obsolete, 1 available.
        int pool[2] = {}, use[2] = {}, missing[2] = {};
        for (const UpgradeAircraftRow_s& r : rows_) {
            pool[r.available] += r.pool;
            use[r.available] += r.inUse;
            missing[r.available] += r.missing;
        }
        LogLogistics(u">> Available aircraft: %d in pool, %d in use, %d is missing", pool[1], use[1],
                     missing[1]);
        LogLogistics(u">> Obsolete aircraft: %d in pool, %d in use, %d is missing", pool[0], use[0],
                     missing[0]);
        LogLogistics(u">> Aircraft:");
        for (const UpgradeAircraftRow_s& r : rows_)
            LogRow(r);
        LogLogistics(u">> Extra aircraft: %d", extraTotal);
        LogLogistics(u">> Groups:");
        for (const UpgradeGroupRow_s& g : groups_)
            LogLogistics(u"[%d] %s: %d flag, %d rtr, %d,%d x,y, %d%% pct", g.group,
                         EngWiden(gAirGroups[g.group].name), g.flag, g.supplyCost, g.x, g.y, g.percent);
    }

    bool TryGroup(int nation, const UpgradeGroupRow_s& gr) {
        const int id = gr.group;
        AirGroup_s& g = gAirGroups[id];
        const int t = g.airType;
        if (!IsAircraftId(t) || t <= 0 || rowOfType_[t] < 0) return true;
        const int maxPlanes = GetAirGroupMaxPlanes(id);
        const int oldRow = rowOfType_[t];
        const int target = swap_ ? 0 : GetNextAvailableUpgrade(t);
        int chance = 0;
        const int n = SelectAircraftUpgrade(side_, nation, t, maxPlanes, id, rows_, rowOfType_, oldRow,
                                            gr.percent, swap_, target, &chance);
        if (n <= 0 || n == t || !IsAircraftId(n) || rowOfType_[n] < 0) return true;
        UpgradeAircraftRow_s& nr = rows_[rowOfType_[n]];
        UpgradeAircraftRow_s& tr = rows_[oldRow];
        if (nr.firstMonth > CurrentMonthIndex() || nr.extra < maxPlanes) return true;

        // Starts as the empty share of the group, and the two market chances below are averaged
        // with it when they are lower. At 20 percent strength have is 80, and a produce of 50
        // becomes 65.
        int have = 100 - gr.percent;
        int produce = ShareChance(nr.toProduce, tr.toProduce);
        int extra = ShareChance(nr.extra, tr.extra);
        if (produce < have) produce = CeilDivPos(produce + have, 2);
        if (extra < have) extra = CeilDivPos(extra + have, 2);
        // The floors come after the averaging, so that they lift this roll alone. An upgrade gets
        // at least 90, a swap from an unavailable to an available type 50, other swaps 25. They
        // also cover a group above its maximum, where have is negative.
        if (!swap_)
            have = std::max(have, 90);
        else if (!tr.available && nr.available)
            have = std::max(have, 50);
        else
            have = std::max(have, 25);
        // All four numbers are drawn before any is tested, so each attempt takes the same count
        // from the random stream whatever the outcome. Every roll must pass: 80, 90, 65 and 50
        // together come to about 23 percent.
        const int r1 = GetAirGroupRandom(id, 100), r2 = GetAirGroupRandom(id, 100);
        const int r3 = GetAirGroupRandom(id, 100), r4 = GetAirGroupRandom(id, 100);
        const bool change = r1 < chance && r2 < have && r3 < produce && r4 < extra;
        LogDecision(g, change, tr, nr, maxPlanes, chance, have, produce, extra);
        if (!change) return true;
        return Change(id, tr, nr, maxPlanes);
    }

    void LogDecision(const AirGroup_s& g, bool change, const UpgradeAircraftRow_s& o,
                     const UpgradeAircraftRow_s& n, int maxPlanes, int chance, int have, int produce,
                     int extra) {
        if (!gLogisticsLogOn) return;
        const Aircraft_s& oa = AircraftAt(o.type);
        const Aircraft_s& na = AircraftAt(n.type);
        // Works only while g refers to an element of gAirGroups itself; a copy would give a
        // meaningless id.
        const int id = int(&g - gAirGroups);
        // Both formats take the same arguments in the same order, so they have to be changed
        // together.
        const char16_t* format = change ? u"[%d] %s %s planes from %d x [%d] %s (%s %s %d/%d%s) to %d x [%d] "
                                          u"%s (%s %s %d/%d%s) having "
                                          u"%d%% chance (%d%% have, %d%% produce, %d%% extra)"
                                        : u"[%d] %s fails to %s planes from %d x [%d] %s (%s %s %d/%d%s) to "
                                          u"%d x [%d] %s (%s %s %d/%d%s) "
                                          u"having %d%% chance (%d%% have, %d%% produce, %d%% extra)";
        const char16_t* verb = change ? (swap_ ? u"swaps" : u"upgrades") : (swap_ ? u"swap" : u"upgrade");
        LogLogistics(format, id, EngWiden(g.name), verb, UpgradeGroupPlanes(g), o.type, EngWiden(oa.name),
                     EngWiden(NationCode(o.nation)), EngWiden(AircraftClassName(oa.type)), int(oa.month),
                     oa.year % 100, EngWiden(AvailMark(o)), maxPlanes, n.type, EngWiden(na.name),
                     EngWiden(NationCode(n.nation)), EngWiden(AircraftClassName(na.type)), int(na.month),
                     na.year % 100, EngWiden(AvailMark(n)), chance, have, produce, extra);
    }

    // Carries out the change and keeps the two rows in step with it. Answers false only when no
    // plane record is left, which travels up through TryGroup and RunNation to end the pass.
    bool Change(int id, UpgradeAircraftRow_s& tr, UpgradeAircraftRow_s& nr, int maxPlanes) {
        AirGroup_s& g = gAirGroups[id];
        const Aircraft_s& oa = AircraftAt(tr.type);
        const Aircraft_s& na = AircraftAt(nr.type);
        AddEventMessage(swap_ ? kEventCatAircraftSwaps : kEventCatAircraftUpgrades,
                        swap_ ? u"%s swapped %s (%d/%d) to %s (%d/%d)"
                              : u"%s upgraded %s (%d/%d) to %s (%d/%d)",
                        EngWiden(g.name), EngWiden(oa.name), int(oa.month), oa.year % 100, EngWiden(na.name),
                        int(na.month), na.year % 100);
        // Keeps the group out of later group lists until the flags are cleared.
        g.upgradeDone = 1;
        // Changing type costs a point of experience for each active or wounded pilot of the group
        // and one for the group itself, never going below 0.
        for (int p = 1; p < kMaxPilots; ++p) {
            Pilot_s& pilot = gPilots[p];
            if (pilot.group == id &&
                (pilot.status == kPilotStatusActive || pilot.status == kPilotStatusWounded) && pilot.exp > 0)
                --pilot.exp;
        }
        if (g.exp > 0) --g.exp;
        const int oc = oa.type;
        // A fighter-bomber can serve either role, so the group keeps the one its old type had. The
        // training set here also steers the role rules when a later swap is scored.
        if (na.type == kAircraftFighterBomber) {
            if (oc == kAircraftTacticalBomber) {
                g.mission = 13;
                g.trainedAs = kTrainedAsBomber;
            } else if (oc == kAircraftFighter || oc == kAircraftNightFighter || oc == kAircraftJetFighter ||
                       oc == kAircraftFloatFighter) {
                g.mission = 1;
                g.trainedAs = kTrainedAsFighter;
            }
        }
        // Counted before the planes are handed back. With 30 planes of a maximum 40, the old row
        // gains 30 in pool and loses 30 in use and 10 missing, while the new row starts with 40
        // more missing. The old row's extra stays as it was, so the returned planes do not widen
        // the surplus for later groups.
        const int planes = UpgradeGroupPlanes(g);
        tr.pool += planes;
        tr.inUse -= planes;
        tr.missing -= std::max(0, maxPlanes - planes);
        nr.missing += maxPlanes;
        ReturnAirGroupPlanesToPool(id);
        // Set before the weapons are copied, as that call is given nothing but the group id.
        g.airType = int16_t(nr.type);
        CopyAircraftWeaponsToGroup(id);
        // The live pool, not the row, decides when to stop, so a group may end up short if the
        // pool runs dry. The row counters follow plane by plane to keep the surplus right for the
        // next group.
        while (g.total < maxPlanes && AircraftPoolAt(gAircraftPool, g.nat, nr.type) >= 1) {
            // A negative answer means no free plane record. The group keeps the new type and the
            // planes it has received so far.
            if (AddReadyPlaneFromPool(nr.type, id) < 0) {
                ShowTimedMessage(u"out of plane slots (%d)", maxPlanes);
                LogLogistics(u">> Out of plane slots (%d)", maxPlanes);
                return false;
            }
            --nr.pool;
            ++nr.inUse;
            --nr.missing;
            --nr.extra;
        }
        return true;
    }
};

} // namespace

// Nothing changes type in the first two turns, though an upgrade pass still clears the flags by
// then. The Axis nations are served in order of their number, and running out of plane records
// skips those still to come.
void UpgradeAircraft(int side, int swap) {
    if (!swap) ClearUpgradeDoneFlags(side);
    if (gGameState.turn <= 2) return;
    AircraftUpgrade_c step(side, swap);
    if (side == kSideAxis) {
        for (int nation = 1; nation <= 6; ++nation)
            if (!step.RunNation(nation)) break;
    } else if (side == kSideSoviet) {
        step.RunNation(kNationSoviet);
    }
    if (swap) ClearUpgradeDoneFlags(side);
}
