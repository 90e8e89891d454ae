// Support unit distribution along the HQ chains.
#include "forces/organisation/support_moves.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// Redistributes support units by rewriting the HQ each is attached to, without moving anything on
// the map. MoveSupport makes three passes over the HQs in id order: it counts support by type and
// sends worn-out units to the high command, sends surplus up one level, then draws units down
// where there is room. The passes share one count table, which each move updates, so limits hold
// from unit to unit and the order of the passes matters. Attached_s supplies the candidates,
// either from per-HQ lists or from the whole unit table.
constexpr int kEngineerType = 15;
constexpr int kConstructionType = 16;
constexpr int kAntiAircraftType = 12;
// Indexed by the hq field of the HQ, so level 2 may hold 16, level 3 holds 3 and level 4 holds 2;
// the other entries are 0.
constexpr int kConstructionQuota[6] = {0, 0, 16, 3, 2, 0};
constexpr int kEngineerQuota[6] = {0, 0, 4, 3, 2, 0};

using Counts_t = std::vector<int32_t>; // kMaxUnits rows of kSupportTypeColumns

// Clamped so that an unexpected formation type cannot index outside its HQ's row in the counts.
int Column(int unit) {
    return std::clamp<int>(ObTypeAt(gUnits[unit].type).type, 0, kSupportTypeColumns - 1);
}

int32_t& Count(Counts_t& c, int hq, int column) {
    return c[size_t(hq) * kSupportTypeColumns + size_t(column)];
}

// Level 1 is accepted here but not by ExchangingSuperior: such an HQ is counted and can be a
// superior, yet does not send or draw for itself. Supply is not required for counting.
bool CountsAsHq(int h, int side) {
    const Unit_s& u = gUnits[h];
    return u.type > 0 && u.hq >= 1 && u.hq <= 4 && u.player == side && u.x > 0 && u.y >= 0 && u.frozen == 0 &&
           IsUnitOnMap(h);
}

// An HQ that sends and draws support units, and its superior: 0 when none.
int ExchangingSuperior(int h, int side) {
    const Unit_s& u = gUnits[h];
    // A negative combatSupport shuts an HQ out of exchanges, whether it is the subordinate or the
    // superior.
    if (u.type <= 0 || u.hq < 2 || u.hq > 4 || u.combatSupport < 0 || u.x <= 0 || u.player != side ||
        u.frozen != 0 || u.inSupply == 0 || !IsUnitOnMap(h))
        return 0;
    const int s = SuperiorHqUnit(h);
    if (s <= 0) return 0;
    const Unit_s& sup = gUnits[s];
    // Support passes only between HQs of the same nation, and both ends must be in supply.
    if (sup.combatSupport < 0 || sup.inSupply == 0 || sup.nat != u.nat) return 0;
    return s;
}

bool IsSpareSupport(int u) {
    const Unit_s& unit = gUnits[u];
    return unit.x <= 0 && unit.delay < 1 && unit.frozen == 0 && IsUnitOnMap(u);
}

// Step 2 for one unit under (or beside) the HQ h.
void CountOrSendHome(Counts_t& c, int h, int u, int side, int top, int enemyTop) {
    Unit_s& unit = gUnits[u];
    if (unit.type <= 0 || unit.player != side) return;
    const bool underH = unit.hhq == h && unit.x <= 0;
    // Ready units are settled first, so the tests for worn-out units below see only those left
    // over.
    if (underH && IsUnitReady(u) && IsUnitOnMap(u) && unit.frozen == 0) {
        ++Count(c, h, Column(u));
        return;
    }
    // A worn-out unit under an HQ without supply is not sent off; it falls through and is counted
    // where it is.
    if (underH && gUnits[h].inSupply != 0) {
        if ((unit.nat == kNationGermany && !IsUnitReady(u)) || (unit.nat == kNationSoviet && IsUnitWeak(u))) {
            unit.hhq = int16_t(top);
            return;
        }
    }
    // This applies wherever the unit stands, since it is not under h at all.
    if (enemyTop > 0 && unit.hhq == enemyTop) {
        unit.hhq = int16_t(top);
        return;
    }
    if (underH) ++Count(c, h, Column(u));
}

void SendUp(Counts_t& c, int h, int s, int u) {
    const int t = Column(u);
    const Unit_s& hq = gUnits[h];
    const int level = std::clamp<int>(hq.hq, 0, 5);
    bool up;
    // Counts fall with each departure, so the surplus alone leaves: a level 3 HQ with 5 ready
    // engineer units sends two and stops at its quota of 3.
    if ((t == kConstructionType && Count(c, h, t) > kConstructionQuota[level]) ||
        (t == kEngineerType && Count(c, h, t) > kEngineerQuota[level]))
        up = true;
    else if (!IsUnitReady(u))
        up = true;
    else
        up = t != kEngineerType && t != kConstructionType && Count(c, h, t) > hq.combatSupport;
    if (!up) return;
    --Count(c, h, t);
    gUnits[u].hhq = int16_t(s);
    // The superior's count rises at once. If its id is higher, its own turn is still to come in
    // this pass and the unit may climb another level.
    ++Count(c, s, t);
}

void DrawDown(Counts_t& c, int h, int s, int u, int side) {
    const int t = Column(u);
    const Unit_s& hq = gUnits[h];
    const int level = std::clamp<int>(hq.hq, 0, 5);
    const int superiorLevel = std::clamp<int>(gUnits[s].hq, 0, 5);
    // Air HQs draw only anti-aircraft units; ground HQs draw those too, under the general limit.
    const bool air = IsAirHq(h);
    bool down;
    // The superior must hold its own quota first, unless h is level 2. A level 4 HQ with none,
    // under a level 3 HQ with 3, gets one; the superior then has 2 and refuses the next. Engineers
    // follow the same rule, except that the Axis ignores the superior's quota.
    if (t == kConstructionType)
        down = Count(c, h, t) < kConstructionQuota[level] && !air &&
               (Count(c, s, t) >= kConstructionQuota[superiorLevel] || hq.hq == 2);
    else if (t == kEngineerType)
        down = Count(c, h, t) < kEngineerQuota[level] && !air &&
               (side == kSideAxis || Count(c, s, t) >= kEngineerQuota[superiorLevel] || hq.hq == 2);
    else if (t == kAntiAircraftType && air)
        down = Count(c, h, t) < hq.combatSupport;
    else
        down = !air && Count(c, h, t) < hq.combatSupport;
    if (!down) return;
    gUnits[u].hhq = int16_t(h);
    ++Count(c, h, t);
    --Count(c, s, t);
}

int HighCommandOf(int side) {
    return FindUnitByName(side == kSideAxis ? "O.K.H." : "STAVKA");
}

// The units under each HQ, in id order. The plain form scans the whole
// table for every HQ; the fast form keeps a sorted list per HQ, moved along
// with every change of HQ. Within one HQ's turn units only leave its list,
// so walking a copy visits what the scan visits.
template <bool kPlain> struct Attached_s {
    std::vector<std::vector<int32_t>> under;
    void Build() {
        if constexpr (!kPlain) {
            under.assign(kMaxUnits, {});
            // Ascending ids leave each list sorted, which the binary searches in Moved depend on.
            for (int u = 1; u < kMaxUnits; ++u) {
                const int h = gUnits[u].hhq;
                if (gUnits[u].type > 0 && h >= 1 && h < kMaxUnits) under[size_t(h)].push_back(u);
            }
        }
    }
    // The plain form reads the table as it stands at each unit.
    std::vector<int32_t> Units(int h) const {
        // Returns every id whatever the HQ, so callers must test the unit's HQ themselves.
        if constexpr (kPlain) {
            std::vector<int32_t> out(kMaxUnits - 1);
            for (int u = 1; u < kMaxUnits; ++u)
                out[size_t(u - 1)] = u;
            (void)h;
            return out;
        } else {
            // A copy on purpose: Moved edits the stored list while the caller is still walking.
            return under[size_t(h)];
        }
    }
    void Moved(int u, int from, int to) {
        if constexpr (!kPlain) {
            if (from == to) return;
            if (from >= 1 && from < kMaxUnits) {
                auto& f = under[size_t(from)];
                const auto it = std::lower_bound(f.begin(), f.end(), u);
                if (it != f.end() && *it == u) f.erase(it);
            }
            if (to >= 1 && to < kMaxUnits) {
                // Inserted at its sorted place, so a later walk meets units in the same order as a
                // table scan.
                auto& t = under[size_t(to)];
                t.insert(std::lower_bound(t.begin(), t.end(), u), u);
            }
        }
    }
};

template <bool kPlain> void MoveSupport(int side) {
    GameState_s& gs = gGameState;
    if (gs.turn <= 1 || (side != kSideAxis && side != kSideSoviet)) return;
    const int top = HighCommandOf(side);
    if (top <= 0 || gUnits[top].combatSupport < 0) return;
    const int enemyTop = HighCommandOf(side == kSideAxis ? kSideSoviet : kSideAxis);
    Counts_t c(size_t(kMaxUnits) * kSupportTypeColumns, 0);
    Attached_s<kPlain> at;
    at.Build();
    // The rules write only the unit's HQ; comparing it before and after keeps the lists in step. A
    // rule run outside this wrapper would leave the fast form's lists stale.
    auto visit = [&](int u, auto&& rule) {
        const int before = gUnits[u].hhq;
        rule(u);
        at.Moved(u, before, gUnits[u].hhq);
    };
    // 2. Counting; worn-out units and those with the enemy's high command
    // go to the own high command. Only units under h or under the enemy's
    // high command can change or count at h, and no unit of the side is
    // left under the enemy's after the first HQ.
    bool enemyDone = enemyTop <= 0;
    for (int h = 1; h < kMaxUnits; ++h) {
        if (!CountsAsHq(h, side)) continue;
        if constexpr (kPlain) {
            for (int u = 1; u < kMaxUnits; ++u)
                CountOrSendHome(c, h, u, side, top, enemyTop);
            continue;
        }
        std::vector<int32_t> units = at.Units(h);
        if (!enemyDone) {
            const std::vector<int32_t> enemy = at.Units(enemyTop);
            units.insert(units.end(), enemy.begin(), enemy.end());
            // Sorting restores id order after the join, matching the scan of the plain form.
            std::sort(units.begin(), units.end());
            enemyDone = true;
        }
        for (int u : units)
            visit(u, [&](int id) { CountOrSendHome(c, h, id, side, top, enemyTop); });
    }
    // 3. Sending up.
    for (int h = 1; h < kMaxUnits; ++h) {
        const int s = ExchangingSuperior(h, side);
        if (s == 0) continue;
        for (int u : at.Units(h))
            if (gUnits[u].type > 0 && gUnits[u].hhq == h && IsSpareSupport(u))
                visit(u, [&](int id) { SendUp(c, h, s, id); });
    }
    // 4. Drawing down.
    for (int h = 1; h < kMaxUnits; ++h) {
        const int s = ExchangingSuperior(h, side);
        if (s == 0) continue;
        // Candidates come from the superior's list. Readiness is required here because a unit just
        // sent up for not being ready could otherwise come straight back.
        for (int u : at.Units(s))
            if (gUnits[u].type > 0 && gUnits[u].hhq == s && IsSpareSupport(u) && IsUnitReady(u))
                visit(u, [&](int id) { DrawDown(c, h, s, id, side); });
    }
}

} // namespace

// Gives -1 for types without a fixed quota, which are limited by the HQ's combatSupport instead.
int GetSupportQuota(int formationType, int hqLevel) {
    const int level = std::clamp(hqLevel, 0, 5);
    if (formationType == kConstructionType) return kConstructionQuota[level];
    if (formationType == kEngineerType) return kEngineerQuota[level];
    return -1;
}

void MoveSupportUnits(int side) {
    MoveSupport<false>(side);
}

// Shares its rules with the fast form, so a change to a rule reaches both; only the way units are
// found differs.
void MoveSupportUnitsPlain(int side) {
    MoveSupport<true>(side);
}
