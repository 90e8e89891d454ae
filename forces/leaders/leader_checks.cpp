#include "forces/leaders/leader_checks.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "forces/command/hq_command.h"
#include "ground/probability.h"
#include "platform/sys/stamp.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_status.h"

namespace {

// The tested unit and up to nine superiors.
constexpr int kChainUnits = 10;

enum class Rating { Morale, Initiative, Infantry, Mech, Air, Naval, Admin };

// One check of the family: its rating, how its first range is set, which
// terms each HQ adds to the range, and the option of its last roll.
struct CheckKind_s {
    Rating rating;
    bool rangeFromCost; // cost + 10, else 10
    bool isolationDoubles;
    bool sizeTerm;
    bool distanceTerm;
    bool excessTerm;
    bool tankArmyBonus;
    bool airBaseRule;
    int option;
};

constexpr CheckKind_s kMoraleCheck{Rating::Morale, true,  false, false,          false,
                                   false,          false, false, kOptMoraleLevel};
constexpr CheckKind_s kInitiativeCheck{Rating::Initiative, true, true, true, true, true, false, true,
                                       kOptMoraleLevel};
constexpr CheckKind_s kInfantryCheck{Rating::Infantry, true, false, false, true, true, false, false,
                                     kOptMoraleLevel};
constexpr CheckKind_s kMechCheck{Rating::Mech, true, false, false, true, true, true, false, kOptMoraleLevel};
constexpr CheckKind_s kAirCheck{Rating::Air, false, false, false, true, true, false, true, kOptMoraleLevel};
constexpr CheckKind_s kNavalCheck{Rating::Naval, true,  false, false,          false,
                                  false,         false, false, kOptMoraleLevel};
constexpr CheckKind_s kAdminCheck{Rating::Admin,     true, true, true, true, true, false, true,
                                  kOptLogisticsLevel};

int RatingOf(const Leader_s& l, Rating r) {
    switch (r) {
    case Rating::Morale:
        return l.morale;
    case Rating::Initiative:
        return l.initiative;
    case Rating::Infantry:
        return l.land;
    case Rating::Mech:
        return l.armor;
    case Rating::Air:
        return l.air;
    case Rating::Naval:
        return l.naval;
    case Rating::Admin:
        return l.admin;
    }
    return 0;
}

int CommanderOf(int hqId) {
    const int leader = gUnits[hqId].leader;
    return leader > 0 && IsLeaderId(leader) ? leader : 0;
}

// The option word of the unit's side; a unit of no playing side reads 100.
int64_t SideLevel(int unitId, int optionIndex) {
    const int side = gUnits[unitId].player;
    if ((side != kSideAxis && side != kSideSoviet) || optionIndex < 0 || optionIndex >= kOptionWordsPerBlock)
        return 100;
    return gGameState.options.words[side][optionIndex];
}

bool IsMechanizedFormation(int unitId) {
    const int code = GetUnitObType(unitId);
    return code == kObTypeArmor || code == kObTypeMechanized || code == kObTypeMotorizedInfantry ||
           code == kObTypeSpArtillery;
}

// An Air Base tested by a check with the Air Base rule rolls only up a chain
// of air HQs.
bool StaysInAirChain(int unitId, const CheckKind_s& kind) {
    return kind.airBaseRule && gUnits[unitId].hq == kHqAirBase;
}

bool IsOutsideAirChain(int unitId) {
    return !IsAirHq(SuperiorHqUnit(unitId));
}

int FirstRange(int unitId, const CheckKind_s& kind) {
    if (!kind.rangeFromCost) return 10;
    const int cost = GetRemoteHqCommandCost(unitId);
    if (kind.isolationDoubles && IsUnitIsolated(unitId)) return 2 * cost + 20;
    return cost + 10;
}

int SizeTerm(int unitId) {
    return gUnits[unitId].hq <= 0 ? GetUnitSizePoints(unitId) / 6 - 1 : 0;
}

// Walks the chain from the tested unit and calls visit (hq, distance) at
// every HQ of level 1 to 4; visit answers true to end the climb.
template <class Visit> void ClimbChain(int unitId, bool airChainOnly, Visit visit) {
    int cur = unitId;
    bool firstHq = true;
    // The tested unit's hex, found when the first distance asks (UnitDistance
    // from it to each HQ).
    int ux = 0, uy = 0;
    bool located = false;
    for (int examined = 0; examined < kChainUnits; ++examined) {
        const int level = gUnits[cur].hq;
        if (IsCommandHqLevel(level)) {
            int distance = 0;
            if (!firstHq) {
                if (!located) {
                    ux = GetUnitHexX(unitId);
                    uy = GetUnitHexY(unitId);
                    located = true;
                }
                distance = HexDistance(ux, uy, GetUnitHexX(cur), GetUnitHexY(cur)) / (5 - level);
            }
            firstHq = false;
            if (visit(cur, distance)) return;
        }
        const int next = SuperiorHqUnit(cur);
        if (next == 0 || next == cur) return;
        if (airChainOnly && !IsAirHq(next)) return;
        cur = next;
    }
}

// The chance forms' answers kept per rating and unit while a memo is open.
constexpr int kRatings = 7;
int gChanceMemoDepth = 0;
uint32_t gChanceStamp = 0;
std::vector<uint32_t> gChanceStamps; // by rating and unit: the open memo's stamp when kept
std::vector<double> gChances;

template <class Compute> double Memoized(int unitId, Rating rating, Compute compute) {
    if (gChanceMemoDepth == 0 || !IsUnitId(unitId)) return compute();
    const size_t i = size_t(rating) * size_t(kMaxUnits) + size_t(unitId);
    if (gChanceStamps[i] != gChanceStamp) {
        gChances[i] = compute();
        gChanceStamps[i] = gChanceStamp;
    }
    return gChances[i];
}

double AdminCheckChance(int unitId);

// The chances of one check's rolls: one per commanded HQ of the climb and
// the last roll's.
struct ChanceList_s {
    double values[kChainUnits + 1];
    int count = 0;
    void Add(double chance) {
        if (count < kChainUnits + 1) values[count++] = chance;
    }
};

double RatioChance(double target, int64_t range) {
    if (range <= 0) return target > 0 ? 1.0 : 0.0;
    return std::clamp(target / double(range), 0.0, 1.0);
}

int TankArmyBonus(int unitId, int hqId, const CheckKind_s& kind) {
    if (!kind.tankArmyBonus || gUnits[unitId].hq > 0 || !IsMechanizedFormation(unitId)) return 0;
    return gUnits[hqId].nat == kNationSoviet && UnitNameContains(hqId, "Tank Army") ? 1 : 0;
}

// The terms an HQ adds to the range. They are taken at every HQ of the
// climb, commanded or not: counting the excess fills the HQ's entry of the
// command-point cache, which later checks then trust.
int64_t HqTerms(int hq, int distance, int size, const CheckKind_s& kind) {
    return size + (kind.distanceTerm ? distance : 0) + (kind.excessTerm ? GetHqCpExcess(hq) : 0);
}

// The kept climb of one check of one unit (LeaderRollMemo_c): the rolls of
// the HQs reached so far, in order, and where the climb stands.
struct RollPlan_s {
    struct Roll_s {
        int leader; // 0: the HQ has no commander, no roll
        int bound;
        int target;
    };
    Roll_s rolls[kChainUnits];
    int count = 0;
    bool sideOnly = false; // an Air Base outside an air chain: the last roll alone
    bool done = false;     // the climb has ended
    bool advance = false;  // the climb stands on an HQ already kept
    bool firstHq = true;
    bool airChain = false;
    int cur = 0, examined = 0, size = 0;
    int64_t range = 0;
};

int gRollMemoDepth = 0;
uint32_t gRollStamp = 0;
std::vector<uint32_t> gRollStamps; // by rating and unit: the open memo's stamp when planned
std::vector<int32_t> gRollPlanAt;  // by rating and unit: the index in gRollPlans
std::deque<RollPlan_s> gRollPlans; // a plan stays where it is while others are added

void StartRollPlan(int unitId, const CheckKind_s& kind, RollPlan_s& p) {
    p.airChain = StaysInAirChain(unitId, kind);
    if (p.airChain && IsOutsideAirChain(unitId)) {
        p.sideOnly = true;
        return;
    }
    p.range = FirstRange(unitId, kind);
    p.size = kind.sizeTerm ? SizeTerm(unitId) : 0;
    p.cur = unitId;
}

// ClimbChain taken up where the plan stands, to the next HQ of level 1 to 4
// (kept with its roll); false when the chain ends first.
bool ExtendRollPlan(int unitId, const CheckKind_s& kind, RollPlan_s& p) {
    while (!p.done && p.examined < kChainUnits) {
        if (!p.advance) {
            const int level = gUnits[p.cur].hq;
            if (IsCommandHqLevel(level)) {
                const int distance = p.firstHq ? 0 : UnitDistance(unitId, p.cur) / (5 - level);
                p.firstHq = false;
                const int64_t terms = HqTerms(p.cur, distance, p.size, kind);
                RollPlan_s::Roll_s& r = p.rolls[p.count++];
                r.leader = CommanderOf(p.cur);
                r.bound = int(p.range + terms);
                r.target = r.leader != 0 ? RatingOf(gLeaders[r.leader], kind.rating) +
                                               TankArmyBonus(unitId, p.cur, kind)
                                         : 0;
                p.range *= 2;
                p.advance = true;
                return true;
            }
        }
        p.advance = false;
        const int next = SuperiorHqUnit(p.cur);
        if (next == 0 || next == p.cur) break;
        if (p.airChain && !IsAirHq(next)) break;
        p.cur = next;
        ++p.examined;
    }
    p.done = true;
    return false;
}

bool RollCheckPlanned(int unitId, const CheckKind_s& kind) {
    const size_t i = size_t(kind.rating) * size_t(kMaxUnits) + size_t(unitId);
    if (gRollStamps[i] != gRollStamp) {
        gRollStamps[i] = gRollStamp;
        gRollPlanAt[i] = int32_t(gRollPlans.size());
        gRollPlans.emplace_back();
        StartRollPlan(unitId, kind, gRollPlans.back());
    }
    const size_t at = size_t(gRollPlanAt[i]);
    if (gRollPlans[at].sideOnly) return RollSideLevelCheck(unitId, kind.option);
    for (int k = 0;; ++k) {
        if (k == gRollPlans[at].count && !ExtendRollPlan(unitId, kind, gRollPlans[at])) break;
        const RollPlan_s::Roll_s r = gRollPlans[at].rolls[k];
        if (r.leader != 0 && GetLeaderRandom(r.leader, r.bound) < r.target) return true;
    }
    return RollSideLevelCheck(unitId, kind.option);
}

bool RollCheck(int unitId, const CheckKind_s& kind) {
    if (!IsUnitId(unitId)) return false;
    if (gRollMemoDepth > 0) return RollCheckPlanned(unitId, kind);
    const bool airChain = StaysInAirChain(unitId, kind);
    if (airChain && IsOutsideAirChain(unitId)) return RollSideLevelCheck(unitId, kind.option);
    int64_t range = FirstRange(unitId, kind);
    const int size = kind.sizeTerm ? SizeTerm(unitId) : 0;
    bool passed = false;
    ClimbChain(unitId, airChain, [&](int hq, int distance) {
        const int64_t terms = HqTerms(hq, distance, size, kind);
        const int leader = CommanderOf(hq);
        if (leader != 0) {
            const int target = RatingOf(gLeaders[leader], kind.rating) + TankArmyBonus(unitId, hq, kind);
            if (GetLeaderRandom(leader, int(range + terms)) < target) {
                passed = true;
                return true;
            }
        }
        range *= 2;
        return false;
    });
    return passed || RollSideLevelCheck(unitId, kind.option);
}

double CheckChance(int unitId, const CheckKind_s& kind) {
    if (!IsUnitId(unitId)) return 0.0;
    const bool airChain = StaysInAirChain(unitId, kind);
    if (airChain && IsOutsideAirChain(unitId)) return GetSideLevelCheckChance(unitId, kind.option);
    int64_t range = FirstRange(unitId, kind);
    const int size = kind.sizeTerm ? SizeTerm(unitId) : 0;
    ChanceList_s chances;
    ClimbChain(unitId, airChain, [&](int hq, int distance) {
        const int64_t terms = HqTerms(hq, distance, size, kind);
        const int leader = CommanderOf(hq);
        if (leader != 0) {
            const int target = RatingOf(gLeaders[leader], kind.rating) + TankArmyBonus(unitId, hq, kind);
            chances.Add(RatioChance(target, range + terms));
        }
        range *= 2;
        return false;
    });
    chances.Add(GetSideLevelCheckChance(unitId, kind.option));
    return CombineProbabilities(chances.values, chances.count, 0);
}

// The admin check's bonus for the name of an HQ: Soviet shock, Guards and
// (for a mechanized unit) tank armies, German panzer commands for a
// mechanized unit. At most one per HQ.
int AdminNameBonus(int hqId, bool mechanized) {
    const Unit_s& hq = gUnits[hqId];
    if (hq.nat == kNationSoviet) {
        if (UnitNameContains(hqId, "Shock Army")) return 1;
        if (hq.guards == 1 && (UnitNameContains(hqId, "Guards Army") || UnitNameContains(hqId, "Gds Army")))
            return 1;
        if (mechanized && UnitNameContains(hqId, "Tank Army")) return 1;
        return 0;
    }
    if (hq.nat == kNationGermany && mechanized &&
        (UnitNameContains(hqId, "Panzer Corps") || UnitNameContains(hqId, "Panzer Group") ||
         UnitNameContains(hqId, "Panzer Army")))
        return 1;
    return 0;
}

} // namespace

bool RollSideLevelCheck(int unitId, int optionIndex) {
    if (!IsUnitId(unitId)) return false;
    const int64_t level = SideLevel(unitId, optionIndex);
    const Unit_s& u = gUnits[unitId];
    const bool outsideChain = u.hhq >= kUnitRefLocation || (u.hq == kHqAirBase && IsOutsideAirChain(unitId));
    if (outsideChain && GetUnitRandom(unitId, 100) < level - 50) return true;
    if (level > 100 && GetUnitRandom(unitId, 100) < level - 100) return true;
    return false;
}

double GetSideLevelCheckChance(int unitId, int optionIndex) {
    if (!IsUnitId(unitId)) return 0.0;
    const int64_t level = SideLevel(unitId, optionIndex);
    const Unit_s& u = gUnits[unitId];
    const bool outsideChain = u.hhq >= kUnitRefLocation || (u.hq == kHqAirBase && IsOutsideAirChain(unitId));
    const double a = outsideChain ? std::clamp(double(level - 50) / 100.0, 0.0, 1.0) : 0.0;
    const double b = level > 100 ? std::clamp(double(level - 100) / 100.0, 0.0, 1.0) : 0.0;
    return a + (1.0 - a) * b;
}

bool RollLeaderMoraleCheck(int unitId) {
    return RollCheck(unitId, kMoraleCheck);
}
bool RollLeaderInitiativeCheck(int unitId) {
    return RollCheck(unitId, kInitiativeCheck);
}
bool RollLeaderInfantryCheck(int unitId) {
    return RollCheck(unitId, kInfantryCheck);
}
bool RollLeaderMechCheck(int unitId) {
    return RollCheck(unitId, kMechCheck);
}
bool RollLeaderAirCheck(int unitId) {
    return RollCheck(unitId, kAirCheck);
}
bool RollLeaderNavalCheck(int unitId) {
    return RollCheck(unitId, kNavalCheck);
}

double GetLeaderMoraleCheckChance(int unitId) {
    return Memoized(unitId, Rating::Morale, [&] { return CheckChance(unitId, kMoraleCheck); });
}
double GetLeaderInitiativeCheckChance(int unitId) {
    return Memoized(unitId, Rating::Initiative, [&] { return CheckChance(unitId, kInitiativeCheck); });
}
double GetLeaderInfantryCheckChance(int unitId) {
    return Memoized(unitId, Rating::Infantry, [&] { return CheckChance(unitId, kInfantryCheck); });
}
double GetLeaderMechCheckChance(int unitId) {
    return Memoized(unitId, Rating::Mech, [&] { return CheckChance(unitId, kMechCheck); });
}
double GetLeaderAirCheckChance(int unitId) {
    return Memoized(unitId, Rating::Air, [&] { return CheckChance(unitId, kAirCheck); });
}

bool RollLeaderAdminCheck(int unitId) {
    if (!IsUnitId(unitId)) return false;
    const CheckKind_s& kind = kAdminCheck;
    const bool airChain = StaysInAirChain(unitId, kind);
    if (airChain && IsOutsideAirChain(unitId)) return RollSideLevelCheck(unitId, kind.option);
    int64_t range = FirstRange(unitId, kind);
    const int size = SizeTerm(unitId);
    const bool mechanized = IsMechanizedFormation(unitId);
    // The tested HQ's own step earns no bonus; bonuses earned lower in the
    // chain help every commander above.
    int bonus = IsCommandHqLevel(gUnits[unitId].hq) ? -1 : 0;
    const int64_t waiveChance = std::max<int64_t>(0, SideLevel(unitId, kOptLogisticsLevel) - 90);
    bool passed = false;
    ClimbChain(unitId, airChain, [&](int hq, int distance) {
        const int leader = CommanderOf(hq);
        int64_t excess = 0;
        if (leader == 0 || GetLeaderRandom(leader, 50) >= waiveChance) excess = GetHqCpExcess(hq);
        if (bonus < 0) {
            bonus = 0;
        } else {
            bonus += AdminNameBonus(hq, mechanized);
            if (GetUnitRandom(hq, 1000) < gUnits[hq].sqd[0].num) ++bonus;
        }
        if (leader != 0 &&
            GetLeaderRandom(leader, int(size + range + distance + excess)) < gLeaders[leader].admin + bonus) {
            passed = true;
            return true;
        }
        range *= 2;
        return false;
    });
    return passed || RollSideLevelCheck(unitId, kind.option);
}

namespace {

// Both chances of GetLeaderCombatCheckChances. Neither check keeps to an air
// chain or counts the unit's size, both start from the remote HQ's cost and
// end on the Morale Level: the skill check alone adds the distance and the
// command excess of each HQ to its range.
void CombatCheckChances(int unitId, const CheckKind_s& skillKind, double* skill, double* morale) {
    static_assert(!kInfantryCheck.airBaseRule && !kMechCheck.airBaseRule && !kMoraleCheck.airBaseRule);
    static_assert(!kInfantryCheck.sizeTerm && !kMechCheck.sizeTerm && !kMoraleCheck.sizeTerm);
    static_assert(kInfantryCheck.rangeFromCost && kMechCheck.rangeFromCost && kMoraleCheck.rangeFromCost);
    static_assert(!kInfantryCheck.isolationDoubles && !kMechCheck.isolationDoubles &&
                  !kMoraleCheck.isolationDoubles);
    static_assert(!kMoraleCheck.distanceTerm && !kMoraleCheck.excessTerm && !kMoraleCheck.tankArmyBonus);
    static_assert(kInfantryCheck.option == kMoraleCheck.option && kMechCheck.option == kMoraleCheck.option);
    if (!IsUnitId(unitId)) {
        *skill = *morale = 0.0;
        return;
    }
    int64_t range = FirstRange(unitId, skillKind);
    ChanceList_s skills, morales;
    ClimbChain(unitId, false, [&](int hq, int distance) {
        const int64_t terms = HqTerms(hq, distance, 0, skillKind);
        const int leader = CommanderOf(hq);
        if (leader != 0) {
            const Leader_s& l = gLeaders[leader];
            const int target = RatingOf(l, skillKind.rating) + TankArmyBonus(unitId, hq, skillKind);
            skills.Add(RatioChance(target, range + terms));
            morales.Add(RatioChance(RatingOf(l, Rating::Morale), range));
        }
        range *= 2;
        return false;
    });
    const double last = GetSideLevelCheckChance(unitId, skillKind.option);
    skills.Add(last);
    morales.Add(last);
    *skill = CombineProbabilities(skills.values, skills.count, 0);
    *morale = CombineProbabilities(morales.values, morales.count, 0);
}

} // namespace

void GetLeaderCombatCheckChances(int unitId, bool mechanized, double* skill, double* morale) {
    const CheckKind_s& kind = mechanized ? kMechCheck : kInfantryCheck;
    if (gChanceMemoDepth == 0 || !IsUnitId(unitId)) {
        CombatCheckChances(unitId, kind, skill, morale);
        return;
    }
    const size_t s = size_t(kind.rating) * size_t(kMaxUnits) + size_t(unitId);
    const size_t m = size_t(Rating::Morale) * size_t(kMaxUnits) + size_t(unitId);
    if (gChanceStamps[s] != gChanceStamp || gChanceStamps[m] != gChanceStamp) {
        CombatCheckChances(unitId, kind, &gChances[s], &gChances[m]);
        gChanceStamps[s] = gChanceStamps[m] = gChanceStamp;
    }
    *skill = gChances[s];
    *morale = gChances[m];
}

double GetLeaderAdminCheckChance(int unitId) {
    return Memoized(unitId, Rating::Admin, [&] { return AdminCheckChance(unitId); });
}

namespace {

double AdminCheckChance(int unitId) {
    if (!IsUnitId(unitId)) return 0.0;
    const CheckKind_s& kind = kAdminCheck;
    const bool airChain = StaysInAirChain(unitId, kind);
    if (airChain && IsOutsideAirChain(unitId)) return GetSideLevelCheckChance(unitId, kind.option);
    int64_t range = FirstRange(unitId, kind);
    const int size = SizeTerm(unitId);
    const bool mechanized = IsMechanizedFormation(unitId);
    double bonus = IsCommandHqLevel(gUnits[unitId].hq) ? -1.0 : 0.0;
    ChanceList_s chances;
    ClimbChain(unitId, airChain, [&](int hq, int distance) {
        if (bonus < 0) {
            bonus = 0;
        } else {
            bonus += AdminNameBonus(hq, mechanized);
            bonus += std::clamp(gUnits[hq].sqd[0].num / 1000.0, 0.0, 1.0);
        }
        const int leader = CommanderOf(hq);
        if (leader != 0) chances.Add(RatioChance(gLeaders[leader].admin + bonus, size + range + distance));
        range *= 2;
        return false;
    });
    chances.Add(GetSideLevelCheckChance(unitId, kind.option));
    return CombineProbabilities(chances.values, chances.count, 0);
}

} // namespace

LeaderChanceMemo_c::LeaderChanceMemo_c() {
    if (gChanceMemoDepth++ > 0) return;
    if (gChanceStamps.empty()) {
        gChanceStamps.assign(size_t(kRatings) * size_t(kMaxUnits), 0u);
        gChances.assign(size_t(kRatings) * size_t(kMaxUnits), 0.0);
    }
    if (NextStamp(gChanceStamp)) std::fill(gChanceStamps.begin(), gChanceStamps.end(), 0u);
}

LeaderChanceMemo_c::~LeaderChanceMemo_c() {
    --gChanceMemoDepth;
}

LeaderRollMemo_c::LeaderRollMemo_c() {
    if (gRollMemoDepth++ > 0) return;
    if (gRollStamps.empty()) {
        gRollStamps.assign(size_t(kRatings) * size_t(kMaxUnits), 0u);
        gRollPlanAt.assign(size_t(kRatings) * size_t(kMaxUnits), 0);
    }
    if (NextStamp(gRollStamp)) std::fill(gRollStamps.begin(), gRollStamps.end(), 0u);
    gRollPlans.clear();
}

LeaderRollMemo_c::~LeaderRollMemo_c() {
    --gRollMemoDepth;
}
