#include "ground/battle/battle_support.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forces/leaders/leader_checks.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/move_wear.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_roll.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/move/search_facts.h"
#include "state/queries/unit_basics.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/scratch_unit.h"

int32_t gBattleLeadHq[4] = {};
int32_t gBattleAirHq[4] = {};

namespace {

constexpr int kListRoom = 39;
constexpr int kNoReserve = 999;
constexpr int kReserveSearchMp = 50;
constexpr int kSupportSearchMp = 30;
constexpr int kHqReach = 6;         // HQ support comes from HQs closer than this
constexpr int kReserveSizeCap = 18; // size points committed per side and call
constexpr int kDefenceReach = 6;
constexpr int kAttackReach = 3;
constexpr int kChainPasses = 10;

int Rand(int unit, int n) {
    return n > 0 ? GetUnitRandom(unit, n) : 0;
}

bool gPlainSupportScans = false;

// What the support and reserve steps keep of the unit table while they run,
// from one pass over it: the units attached to each unit (hhq), in id order,
// and the roll of the units in the battle (battle_roll.h). The steps attach
// no unit anew, bring none back and change no unit's type or arrival delay,
// so the units a scan of the table would find attached to a unit are among
// its list; each is still tested as the scan tests it, as it stands when
// reached. In the plain form nothing is kept and every question scans the
// table.
class StepUnits_c {
  public:
    StepUnits_c() {
        if (gPlainSupportScans) return;
        start_.assign(size_t(kMaxUnits) + 1, 0);
        std::vector<int> fighting;
        std::vector<std::pair<int, int>> links; // (hhq, unit) in unit order
        for (int j = 1; j < kMaxUnits; ++j) {
            const Unit_s& u = gUnits[j];
            if (u.fighting != 0) fighting.push_back(j);
            if (u.hhq >= 1 && u.hhq < kMaxUnits) {
                links.emplace_back(u.hhq, j);
                ++start_[size_t(u.hhq) + 1];
            }
        }
        for (size_t i = 1; i < start_.size(); ++i)
            start_[i] += start_[i - 1];
        ids_.resize(links.size());
        std::vector<int> at(start_.begin(), start_.end() - 1);
        for (const auto& [hq, j] : links)
            ids_[size_t(at[size_t(hq)]++)] = j;
        roll_.emplace(fighting);
    }
    // Calls visit(j) for each unit attached to the unit, in id order, as the
    // table stood when taken (in the plain form, for every unit of the
    // table). Units of no type and past the table's bound among them are
    // visited too: the visitors test the type and the bound as the scans do.
    template <class F> void ForEach(int unit, F&& visit) const {
        if (gPlainSupportScans) {
            for (int j = 1; j < UnitTableEnd(); ++j)
                visit(j);
            return;
        }
        if (unit < 1 || unit >= kMaxUnits) return;
        for (int k = start_[size_t(unit)]; k < start_[size_t(unit) + 1]; ++k)
            visit(ids_[size_t(k)]);
    }
    // CountHqSupportUnits (hq, without Construction).
    int SupportUnits(int hq) const {
        if (gPlainSupportScans || hq < 1 || hq >= kMaxUnits) return CountHqSupportUnits(hq, false);
        int n = 0;
        for (int k = start_[size_t(hq)]; k < start_[size_t(hq) + 1]; ++k)
            n += IsReadySupportUnit(ids_[size_t(k)], false) ? 1 : 0;
        return n;
    }

  private:
    std::vector<int> start_; // by unit: where its list starts in ids_
    std::vector<int> ids_;
    std::optional<BattleRoll_c> roll_; // open while the step runs
};

// The fighting units as a step's loop over the unit table reaches them: the
// open roll's units (below the table's bound, taken as the loop starts) or,
// in the plain form, every unit of the table. The loop tests each unit as it
// stands when reached; a unit that joins the battle during the loop is
// never one it acts on (it joins from off the map), so the roll taken at the
// start lists every unit the loop acts on.
template <class F> void ForEachFightingUnit(F&& visit) {
    const BattleRoll_c* roll = OpenBattleRoll();
    if (!roll) {
        for (int id = 1; id < UnitTableEnd(); ++id)
            visit(id);
        return;
    }
    const std::vector<int> ids = roll->Ids();
    for (const int id : ids)
        if (id < UnitTableEnd()) visit(id);
}

int HqLevel(int id) {
    return IsUnitId(id) ? gUnits[id].hq : 0;
}

int Hhq(int id) {
    return IsUnitId(id) ? gUnits[id].hhq : 0;
}

// The command penalty of one step up to an HQ of the level.
int StepPenalty(int level) {
    return level == kHqArmy ? 3 : level == kHqArmyGroup ? 5 : level == kHqHighCommand ? 10 : 0;
}

bool IsComputerSide(int side) {
    return side >= 1 && side <= 2 && gGameState.options.words[side][kOptComputerControlled] != 0;
}

UnitList_s* ListOfSide(int side) {
    GameState_s& gs = gGameState;
    if (side == gs.attackerSide && side > 0) return &gs.attackers;
    if (side == gs.defenderSide && side > 0) return &gs.defenders;
    return nullptr;
}

bool HasListRoom(int unit) {
    const UnitList_s* list = ListOfSide(UnitAt(unit).player);
    return list && list->count < kListRoom - CountBattleHqs(UnitAt(unit).player) &&
           list->count < kUnitListMax && list->count >= 0;
}

int BattleX() {
    return gGameState.defenders.x;
}
int BattleY() {
    return gGameState.defenders.y;
}

bool IsAirHqUnit(int id) {
    return IsUnitId(id) && (gUnits[id].airHq != 0 || IsAirHq(id));
}

void SetNameAndType(char* to, size_t room, int unit) {
    std::string s;
    if (IsUnitId(unit)) {
        s.assign(gUnits[unit].name, strnlen(gUnits[unit].name, sizeof gUnits[unit].name));
        const ObType_s& t = ObTypeAt(gUnits[unit].type);
        s += ' ';
        s.append(t.suffix, strnlen(t.suffix, sizeof t.suffix));
    }
    const size_t n = std::min(s.size(), room - 1);
    memcpy(to, s.data(), n);
    to[n] = 0;
}

// The nearest candidate of the side (any nation) and the nearest of the
// nation, by the distance the caller gives; the answer each candidate gives.
struct Nearest_s {
    int any = 0, anyDist = 0, own = 0, ownDist = 0;
};

template <class Accept, class Dist, class Answer>
Nearest_s FindNearest(int side, int nation, Accept accept, Dist dist, Answer answer) {
    Nearest_s n;
    for (int id = 1; id < UnitTableEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != side || u.x <= 0 || !accept(id)) continue;
        const int d = dist(id);
        if (n.any == 0 || d < n.anyDist) {
            n.any = answer(id);
            n.anyDist = d;
        }
        if (nation > 0 && u.nat == nation && (n.own == 0 || d < n.ownDist)) {
            n.own = answer(id);
            n.ownDist = d;
        }
    }
    return n;
}

// Takes the nearest of any nation when it is less than half as far as the
// nearest of the nation (or the side prefers no nation), else the nation's.
int Choose(const Nearest_s& n, bool nationPreference) {
    if (!nationPreference) return n.any;
    if (n.any > 0 && (n.own == 0 || 2 * n.anyDist < n.ownDist)) return n.any;
    return n.own;
}

int FindAirHqForSide(int side, int u) {
    const bool pref = side == kSideAxis;
    const int lead = gBattleLeadHq[side];
    const auto isAirBaseOfAirHq = [](int id) {
        return gUnits[id].hq == kHqAirBase && IsAirHqUnit(gUnits[id].hhq);
    };
    const auto airBaseHq = [](int id) { return int(gUnits[id].hhq); };
    if (lead > 0) {
        const int nation = UnitAt(lead).nat;
        const auto toLead = [lead](int id) { return UnitDistance(id, lead); };
        const auto self = [](int id) { return id; };
        int found =
            Choose(FindNearest(
                       side, nation, [lead](int id) { return IsAirHqUnit(id) && gUnits[id].hhq == lead; },
                       toLead, self),
                   pref);
        const int h = Hhq(lead);
        if (found == 0 && h > 0 && h != lead)
            found = Choose(FindNearest(
                               side, nation, [h](int id) { return IsAirHqUnit(id) && gUnits[id].hhq == h; },
                               toLead, self),
                           pref);
        if (found == 0) found = Choose(FindNearest(side, nation, isAirBaseOfAirHq, toLead, airBaseHq), pref);
        return found;
    }
    if (u != -1 && !(IsUnitId(u) && gUnits[u].player == side)) return 0;
    int rx = 0, ry = 0;
    if (u == -1) {
        rx = gGameState.airSelection.targetX;
        ry = gGameState.airSelection.targetY;
    } else {
        if (IsAirHqUnit(gUnits[u].hhq)) return gUnits[u].hhq;
        rx = GetUnitHexX(u);
        ry = GetUnitHexY(u);
    }
    const int nation = u == -1 ? 0 : gUnits[u].nat;
    return Choose(FindNearest(
                      side, nation, isAirBaseOfAirHq,
                      [rx, ry](int id) { return HexDistance(gUnits[id].x, gUnits[id].y, rx, ry); },
                      airBaseHq),
                  pref && u != -1);
}

void JoinBattle(int unit) {
    UnitList_s* list = ListOfSide(gUnits[unit].player);
    gUnits[unit].fighting = 1;
    AddToOpenBattleRoll(unit);
    if (!list) return;
    list->ids[list->count] = unit;
    list->flags[list->count] = 1;
    ++list->count;
}

// One chance of unit q to come with HQ h's support (thresholds t1..t4).
bool SupportChance(int q, int h, int s, int j, int t1, int t2, int t3, int t4, bool urban, bool firstChance) {
    const Unit_s& u = gUnits[q];
    if (u.fighting != 0 || IsUnitWeak(q)) return false;
    if (!(Rand(q, 100) > GetUnitAverageFatigue(q))) return false;
    const int type = GetUnitObType(q);
    if (firstChance ? !(type == kObTypeAntiTank || IsRangedType(type)) : type == kObTypeConstruction)
        return false;
    if (!(Rand(q, s) + 1 < t1 || (urban && Rand(q, s) + 1 < t3))) return false;
    if (u.delay > 0) return false;
    if (!(j < Rand(q, t2) + 1 || (urban && j < Rand(q, t4) + 1))) return false;
    if (u.x >= 1) return false;
    if (!RollLeaderInitiativeCheck(h)) return false;
    return HasListRoom(q);
}

} // namespace

void SetPlainSupportScans(bool plain) {
    gPlainSupportScans = plain;
}

bool IsAttackerAdjacent() {
    const auto adjacent = [](int id) {
        const GameState_s& gs = gGameState;
        const Unit_s& u = gUnits[id];
        return u.fighting != 0 && u.player == gs.attackerSide && u.x > 0 &&
               HexDistance(u.x, u.y, gs.defenders.x, gs.defenders.y) <= 1;
    };
    if (const BattleRoll_c* roll = OpenBattleRoll()) {
        for (const int id : roll->Ids())
            if (id < UnitTableEnd() && adjacent(id)) return true;
        return false;
    }
    for (int id = 1; id < UnitTableEnd(); ++id)
        if (adjacent(id)) return true;
    return false;
}

int CountBattleHqs(int side) {
    if (const BattleRoll_c* roll = OpenBattleRoll()) return roll->DistinctHqs(side);
    // Every value of the field counts apart: each location a unit is
    // attached to (hhq 8192 and up) is a value of its own.
    std::vector<bool> seen(size_t(UINT16_MAX) + 1, false);
    int n = 0;
    for (int id = 1; id < UnitTableEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player != side) continue;
        const size_t h = uint16_t(u.hhq);
        if (!seen[h]) {
            seen[h] = true;
            ++n;
        }
    }
    return n;
}

bool AddToBattleList(int unit) {
    if (!IsUnitId(unit) || !HasListRoom(unit)) return false;
    JoinBattle(unit);
    return true;
}

int GetBattleCommandPercent(int unit) {
    if (!IsUnitId(unit)) return 100;
    const Unit_s& u = gUnits[unit];
    const int side = u.player;
    int lead = side >= 1 && side <= 2 ? gBattleLeadHq[side] : 0;
    if (lead < 1 || IsComputerSide(side)) return 100;
    if (u.hhq >= kMaxUnits || IsPartisanUnit(unit) || GetUnitObType(unit) == kObTypeFort) return 100;
    int c = u.hhq;
    if (u.x < 1 && HqLevel(c) < 1) {
        if (UnitAt(c).player != side) return 100;
        c = Hhq(c);
    }
    int p = HqLevel(c) == kHqHighCommand ? 20 : HqLevel(c) == kHqArmyGroup ? 10 : 0;
    if (c == lead) return 100 - p;
    for (int pass = 0; pass < kChainPasses; ++pass) {
        if (c > 0 && HqLevel(c) > 1) {
            const int up = Hhq(c);
            if (HqLevel(up) >= HqLevel(Hhq(lead))) {
                c = up;
                p += StepPenalty(HqLevel(up));
            }
            if (c > 0 && c == lead) return 100 - p;
        }
        if (lead > 0 && HqLevel(lead) > 1) {
            const int up = Hhq(lead);
            if (HqLevel(up) >= HqLevel(Hhq(c))) {
                lead = up;
                p += StepPenalty(HqLevel(up));
            }
            if (lead > 0 && c == lead) return 100 - p;
        }
        if (!((c > 0 && HqLevel(c) > 1) || (lead > 0 && HqLevel(lead) > 1))) break;
    }
    return 50;
}

int RollCommandCheck(int unit) {
    const int p = GetBattleCommandPercent(unit);
    if (p >= 100) return 1;
    if (Rand(unit, 100) >= p) return 3;
    if (100 - p < 10) return 1;
    if (Rand(unit, 100) < p) return 2;
    return 3;
}

int RollCommandCheckAtBattle(int unit) {
    return RollCommandCheck(unit);
}

int GetReserveCommitCost(int unit) {
    if (!IsUnitId(unit)) return kNoReserve;
    const GameState_s& gs = gGameState;
    const Unit_s& u = gUnits[unit];
    if (gs.unitStatus[unit] != kUnitStatusReserve || u.hq > 0) return kNoReserve;
    if (IsEnemyAdjacent(u.x, u.y, u.player)) return kNoReserve;
    const bool toMove = u.player == gs.playerSide;
    const int roll = toMove ? RollCommandCheck(unit) : RollCommandCheckAtBattle(unit);
    if (roll != 1 && roll != 2) return kNoReserve;
    const UnitList_s& target = toMove ? gs.attackers : gs.defenders;
    const int cost =
        FindUnitPath(unit, kReserveSearchMp, u.x, u.y, target.x, target.y, nullptr, kPathCostMode);
    if (cost < 0) return kNoReserve;
    return cost * (roll + 1) + (u.motorized == 1 ? 6 : 2);
}

void FindStrongestBattleHqs() {
    const GameState_s& gs = gGameState;
    for (int32_t& h : gBattleLeadHq)
        h = 0;
    std::vector<int64_t> sums[3] = {{}, std::vector<int64_t>(kMaxUnits), std::vector<int64_t>(kMaxUnits)};
    for (int id = 1; id < UnitTableEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player < 1 || u.player > 2) continue;
        if (u.hhq >= kMaxUnits || u.hhq < 0) continue;
        int64_t v = GetUnitCombatValue(id, u.player != gs.attackerSide, false, false);
        if (IsRangedType(GetUnitObType(id))) v = std::min<int64_t>(v, 1);
        sums[u.player][u.hhq] += v;
    }
    for (int side = 1; side <= 2; ++side) {
        int64_t best = 0;
        for (int h = 0; h < kMaxUnits; ++h)
            if (sums[side][h] > best) {
                best = sums[side][h];
                gBattleLeadHq[side] = h;
            }
    }
}

void FindBattleAirSupportHqs(int unit) {
    for (int side = 1; side <= 2; ++side) {
        if (gBattleAirHq[side] == 0) gBattleAirHq[side] = FindAirHqForSide(side, unit);
        if (gBattleAirHq[side] > 0 && gCurrentBattle >= 1 && gCurrentBattle < kMaxBattles)
            SetNameAndType(gBattles[gCurrentBattle].airHqName[side - 1], sizeof gBattles[0].airHqName[0],
                           gBattleAirHq[side]);
    }
}

namespace {

void PrepareSupportWith(const StepUnits_c& attached) {
    const GameState_s& gs = gGameState;
    const bool adjacent = IsAttackerAdjacent();
    ForEachFightingUnit([&](int i) {
        const Unit_s& ui = gUnits[i];
        if (ui.fighting == 0 || ui.x <= 0 || ui.hq > 0) return;
        attached.ForEach(i, [&](int j) {
            const Unit_s& uj = gUnits[j];
            if (j >= UnitTableEnd() || uj.type == 0 || uj.hhq != i) return;
            const int t = GetUnitObType(j);
            if (!(adjacent || IsRangedType(t)) || uj.fighting != 0 || t == kObTypeConstruction ||
                uj.delay > 0 || uj.x >= 1 || IsUnitWeak(j) || !HasListRoom(j))
                return;
            ApplyUnitMoveWear(j, 1);
            JoinBattle(j);
        });
    });
    if (!IsAttackerAdjacent()) return;
    const bool urban = IsUrbanHex(BattleX(), BattleY());
    const int fortLevel = HexControlAt(BattleX(), BattleY()).fortPoints / 50;
    std::vector<bool> handled(kMaxUnits, false);
    // The searches from the units to their HQs cross the same hexes, the
    // scratch unit searching as one profile per side: the hexes' facts and
    // the steps' prices are kept across them. The step moves no unit and
    // changes no hex, and the units that join come from off the map (a unit
    // off the map stands in no hex's facts).
    std::optional<SearchFactsScope_s> facts;
    std::optional<ScratchStepPriceScope_s> prices;
    if (!gPlainSupportScans) {
        facts.emplace();
        prices.emplace();
    }
    ForEachFightingUnit([&](int i) {
        const Unit_s& ui = gUnits[i];
        if (ui.fighting == 0 || ui.x <= 0) return;
        const int h = ui.hhq;
        const bool hhqStill = IsUnitId(h) && gUnits[h].cur == gUnits[h].move;
        if (!(gs.attackType == kAttackDeliberate || (ui.hq < 1 && hhqStill) || ui.player == gs.defenderSide))
            return;
        if (!IsUnitId(h) || handled[h] || gUnits[h].player != ui.player || UnitDistance(i, h) >= kHqReach)
            return;
        SetScratchUnitProfile({.side = gUnits[h].player,
                               .hq = kHqCorps,
                               .morale = 99,
                               .motorized = 1,
                               .x = GetUnitHexX(h),
                               .y = GetUnitHexY(h)});
        const int cost = FindUnitPath(kScratchUnit, kSupportSearchMp, ui.x, ui.y, GetUnitHexX(h),
                                      GetUnitHexY(h), nullptr, kPathCostMode);
        if (cost < 0) return;
        handled[h] = true;
        int w = (hhqStill && gUnits[h].player == gs.playerSide) ? 3 : 0;
        w += fortLevel;
        const int s = attached.SupportUnits(h);
        int joined = 0;
        const int raise = gUnits[h].player != gs.playerSide ? 3 : 0;
        attached.ForEach(h, [&](int q) {
            if (q >= UnitTableEnd() || gUnits[q].type == 0 || gUnits[q].hhq != h) return;
            bool join = SupportChance(q, h, s, joined, w + 3 + raise, w + 6 + raise, w + 9 + raise,
                                      w + 18 + raise, urban, true);
            if (!join) join = SupportChance(q, h, s, joined, w + 3, w + 6, w + 9, w + 18, urban, false);
            if (!join) return;
            ApplyUnitMoveWear(q, cost);
            ++joined;
            JoinBattle(q);
        });
    });
}

void CommitReservesWith(const StepUnits_c& attached, int side) {
    if (!IsAttackerAdjacent()) return;
    GameState_s& gs = gGameState;
    // The sums draw on the units' streams: the attacker's first, in a
    // statement of its own (a call's arguments have no fixed order).
    const int attackSum = SumSideBattleValue(gs.attackerSide, true);
    const int defenceSum = SumSideBattleValue(gs.defenderSide, false);
    ShowCombatMessage(2, u"%d : %d", attackSum, defenceSum);
    ShowBattleOdds(u"Commit Units");
    const int bx = BattleX(), by = BattleY();
    const bool urban = IsUrbanHex(bx, by);
    int defence = 0, attack = 0;
    const BattleRoll_c* roll = OpenBattleRoll();
    for (int r = 1; r < UnitTableEnd(); ++r) {
        // A unit neither in reserve status nor fighting is left alone: the
        // roll answers whether it fights without reading its record.
        if (roll && gs.unitStatus[r] != kUnitStatusReserve && !roll->Has(r)) continue;
        Unit_s& u = gUnits[r];
        if (u.type == 0) continue;
        const int dist = HexDistance(u.x, u.y, bx, by);
        const bool common = u.player == side && u.x > 0 && gs.unitStatus[r] == kUnitStatusReserve && u.hq < 1;
        bool comes = false;
        int c = 0;
        // A unit already fighting is never committed twice (and listed twice).
        if (side == gs.defenderSide && common && defence < kReserveSizeCap && u.fighting == 0 && u.cur > 0 &&
            !u.routed && !IsUnitWeak(r) && !IsEnemyAdjacent(u.x, u.y, side) && dist <= kDefenceReach &&
            (urban || RollLeaderInitiativeCheck(r)) && HasListRoom(r)) {
            c = GetReserveCommitCost(r);
            if (c <= Rand(r, u.cur + 1) && defence < Rand(r, 19))
                comes = true;
            else if (urban && c <= u.cur && defence < Rand(r, 73))
                comes = true;
        } else if (side == gs.attackerSide && common && attack < kReserveSizeCap && u.fighting == 0 &&
                   !IsUnitWeak(r) && !IsEnemyAdjacent(u.x, u.y, side) && dist <= kAttackReach &&
                   RollLeaderInitiativeCheck(r) && HasListRoom(r)) {
            c = GetReserveCommitCost(r);
            comes = c <= Rand(r, u.cur + 1) && attack < Rand(r, 19);
        }
        if (comes) {
            int charge = c;
            if (u.player != gs.playerSide) {
                const int option = gs.options.words[std::clamp<int>(u.player, 0, 3)][kOptMoraleLevel];
                if (urban && dist <= 3 && u.cur / 4 < c)
                    charge = u.cur / 4;
                else if (gs.attackType == kAttackHasty) {
                    if (Rand(r, 200) < option && dist < 2 && u.cur / 2 < c) charge = u.cur / 2;
                } else if (Rand(r, 150) < option && dist <= 2 && u.cur / 2 < c) {
                    charge = u.cur / 2;
                }
            }
            u.cur = int16_t(std::max(0, u.cur - charge));
            SpendUnitMove(r, charge, true);
            JoinBattle(r);
            (side == gs.defenderSide ? defence : attack) += GetUnitSizePoints(r);
            u.reserve = 1;
            if (!gs.aiMoving) {
                const std::u16string name = UnitNameWide(r);
                const std::u16string type = UnitTypeNameWide(r);
                if (side == gs.defenderSide)
                    ShowTimedMessage(u"RESERVE %s %s is committed to the defense (%d)", name, type, charge);
                else
                    ShowTimedMessage(u"RESERVE %s %s is committed to the attack (%d)", name, type, charge);
            }
        }
        if (u.fighting != 0 && u.x > 0 && u.hq < 1 && u.player == side) {
            attached.ForEach(r, [&](int j) {
                const Unit_s& uj = gUnits[j];
                if (j >= UnitTableEnd() || uj.hhq != r || uj.fighting != 0 || uj.type == 0 ||
                    GetUnitStrength(j, false) <= 10 || GetUnitObType(j) == kObTypeConstruction ||
                    uj.delay > 0 || uj.x >= 1 || uj.hq > 0 || !HasListRoom(j))
                    return;
                JoinBattle(j);
            });
        }
    }
}

} // namespace

void PrepareBattleSupport() {
    const StepUnits_c attached;
    PrepareSupportWith(attached);
}

void CommitReserves(int side) {
    const StepUnits_c attached;
    CommitReservesWith(attached, side);
}

void PrepareSupportAndCommitReserves() {
    // The support and reserve steps attach no unit anew and bring none back
    // (they move units into the battle and spend their moves): the lists
    // taken before the first hold every unit attached at the last. Only
    // they add units to the battle while they run.
    const StepUnits_c attached;
    PrepareSupportWith(attached);
    CommitReservesWith(attached, gGameState.defenderSide);
    CommitReservesWith(attached, gGameState.attackerSide);
}
