// The air attack on a ground unit.
#include "ground/attacks/air_attack.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "air/missions/mission_flights.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/retreat.h"
#include "ground/attacks/shots.h"
#include "ground/battle/combat_class_table.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/stack_placement.h"

namespace {

// Both values are passed to ResolveElementHit as the mode. In this file only the low mode changes
// the slot weights.
constexpr int kModeLow = 51;  // aimed low: armour and guns weigh more
constexpr int kModeHigh = 99; // level bombing
constexpr int kUnitAtSea = 2;

// The bound is clamped before narrowing, so a product such as dis times defense that passes the
// int range cannot wrap to a negative bound.
int r(int unit, int64_t n) {
    return GetUnitRandom(unit, int(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

bool IsArmoured(int elem) {
    return GroundElemAt(elem).armor > 0;
}

// The chance weight of one slot: a ready element counts 2 and a disrupted one 1, with dis held
// between 0 and num. Ten elements with 4 disrupted weigh 16; aimed low, they weigh 516 if armoured
// and 1016 if unarmoured with speed below 1. An empty slot weighs 0 and can never be drawn.
int SlotWeight(const Squad_s& s, int mode) {
    if (s.u <= 0) return 0;
    const int num = std::max<int>(0, s.num);
    int weight = 2 * num - std::min<int>(std::max<int>(0, s.dis), num);
    if (mode == kModeLow) {
        const GroundElem_s& e = GroundElemAt(s.u);
        if (e.armor > 0)
            weight += 50 * num;
        else if (e.speed < 1)
            weight += 100 * num;
    }
    return weight;
}

// The working values of one attack.
struct Strike_s {
    int device = 0, target = 0, plane = 0, weaponSlot = 0, acType = 0;
    int64_t strength = 0; // S
    int64_t soft = 0;     // V
    int64_t hard = 0;     // A
    int kind = 2;         // k
    int mode = kModeHigh; // m
    // Fixed for the whole call, as it is the divisor when soft and hard are scaled down.
    int64_t blast = 1;    // b
    int defense = 0;      // F
    // Grows with each pass and is not lowered when a strike destroys elements. It bounds both the
    // slot roll and the roll for the commander.
    int64_t total = 0;    // T
    int64_t hits = 0;     // H
    // Tells of the latest draw only, since each draw clears it first.
    bool struck = false;
    bool killed = false;
    std::vector<int> attached; // units held off the map under the target
};

void AnnounceNearMiss(const Strike_s& k, int elem) {
    const std::u16string e = EngWiden(FieldText(GroundElemAt(elem).name));
    const std::u16string a = EngWiden(FieldText(AircraftAt(k.acType).name));
    const std::u16string w = EngWiden(FieldText(DeviceAt(k.device).name));
    if (gDebugMode) {
        ShowCombatMessage(5, u"%s disrupted by %s's %s", e.c_str(), a.c_str(), w.c_str());
    } else {
        ShowCombatMessage(5, u"%.25s disrupted by %.25s", e.c_str(), a.c_str());
        ShowCombatMessage(6, u"%.20s", w.c_str());
    }
}

// Both texts must keep the same five placeholders in the same order, because one call fills either
// of them.
void KillCommander(int unit) {
    ReplaceKilledCommander(unit, gCombatPhase == kCombatPhaseAir
                                     ? u"%s %s commander, %s %s %s, was KILLED during air attack"
                                     : u"%s %s commander, %s %s %s, was KILLED in battle");
}

// A strike on slot s of the target itself.
void StrikeTargetSlot(Strike_s& k, int s) {
    // Tries an aimed shot at armour first, then a blast hit, then a near miss that may disrupt one
    // element. Whichever it was, its outcome then sets the danger to an HQ's commander.
    const int t = k.target;
    Unit_s& u = gUnits[t];
    const int elem = u.sqd[s].u;
    int outcome = 0;
    bool aimed = false;
    if (k.plane >= 1 && IsArmoured(elem)) {
        // Each draw gets its own variable because C++ does not fix the order in which the two
        // sides of a comparison are evaluated; drawing inside the comparison could change the
        // sequence of random numbers.
        const int pen = r(t, DeviceAt(k.device).pen);
        const int three = r(t, 3);
        if (pen > three) {
            const int range = r(t, DeviceAt(k.device).range);
            const int again = r(t, 3);
            // The range roll has to fall below a roll of 3, so a short range favours the aimed
            // shot.
            aimed = range < again;
        }
    }
    if (aimed) {
        // An aimed shot adds nothing to k.hits, and its outcome of 0 gives the commander roll
        // nothing to fall below.
        AirAttackElementWithWeapon(t, s, k.plane, k.weaponSlot);
        outcome = 0;
    } else {
        bool hit = k.plane < 1;
        if (!hit) {
            const int power = r(t, k.strength);
            const int chance = r(t, 200);
            hit = chance < power;
        }
        if (hit) {
            // The shooter is the negated aircraft type while the hit is resolved, and must return
            // to 0 so that later code does not take this aircraft for its shooter.
            gShooterId = -k.acType;
            outcome = ResolveElementHit(t, s, int(k.soft), int(k.hard), int(k.strength), k.mode, k.kind);
            k.hits += outcome;
            gShooterId = 0;
        } else {
            // Even a miss counts 1 towards the commander's danger below.
            outcome = 1;
            Squad_s& q = u.sqd[s];
            const int num = q.num, dis = q.dis;
            // Needs an element not yet disrupted, which keeps dis from passing num.
            if (num > dis) {
                const int64_t spread = r(t, 2 * int64_t(num));
                const int64_t cover = r(t, int64_t(dis) * k.defense);
                // With 10 elements, 4 of them disrupted, and a defense of 3, a roll of 20 must
                // beat a roll of 12 plus 1. Strength must then beat morale and experience in
                // separate rolls.
                if (spread > cover + dis / 4 && r(t, k.strength + 100) > u.morale &&
                    r(t, k.strength + 100) > q.exp) {
                    ++q.dis;
                    AnnounceNearMiss(k, elem);
                    CountBattleElementEvent(u.player, elem, gCombatPhase, kElemEventDisrupted);
                }
            }
        }
    }
    // At most one commander is lost per call. With a total of 100 the first roll is out of 4000
    // and must fall below the outcome; a second roll out of 100 must then fall below 5 in the air
    // phase or 15 in others.
    if (u.hq >= kHqHighCommand && u.hq <= kHqCorps && !k.killed) {
        const int fate = r(t, 10 * k.total + 3000);
        if (fate < outcome) {
            const int odds = gCombatPhase == kCombatPhaseAir ? 5 : 15;
            if (r(t, 100) < odds) {
                KillCommander(t);
                k.killed = true;
            }
        }
    }
}

// A strike on slot s of a unit a held off the map under the target.
void StrikeAttachedSlot(Strike_s& k, int a, int s) {
    // Follows the same steps as for the target's own slots, with stricter tests: aiming needs one
    // of four combat classes, and the spread roll is out of num instead of twice num. No commander
    // is at risk here.
    const int t = k.target;
    Unit_s& u = gUnits[a];
    const int elem = u.sqd[s].u;
    bool aimed = false;
    if (k.plane >= 1 && IsArmoured(elem)) {
        const int c = GetElementCombatClass(GroundElemAt(elem).type);
        if (c == 3 || c == 7 || c == 8 || c == 9) {
            const int pen = r(a, DeviceAt(k.device).pen);
            const int three = r(a, 3);
            if (pen > three) {
                const int range = r(a, DeviceAt(k.device).range);
                const int again = r(a, 3);
                aimed = range < again;
            }
        }
    }
    if (aimed) {
        AirAttackElementWithWeapon(a, s, k.plane, k.weaponSlot);
        return;
    }
    bool hit = k.plane < 1;
    if (!hit) {
        const int power = r(a, k.strength);
        const int chance = r(a, 200);
        hit = chance < power;
    }
    if (hit) {
        gShooterId = -k.acType;
        k.hits += ResolveElementHit(a, s, int(k.soft), int(k.hard), int(k.strength), k.mode, k.kind);
        gShooterId = 0;
        return;
    }
    Squad_s& q = u.sqd[s];
    const int num = q.num, dis = q.dis;
    if (num <= dis) return;
    const int64_t spread = r(a, num);
    const int64_t cover = r(a, int64_t(dis) * k.defense);
    if (spread <= cover + dis / 4) return;
    if (EngRandom(int(std::min<int64_t>(k.strength + 100, INT32_MAX))) <= u.morale) return;
    const int mine = r(a, k.strength + 100);
    // Experience is rolled here, on the target's random stream, while strength uses the attached
    // unit's own.
    const int theirs = r(t, q.exp);
    if (mine <= theirs) return;
    ++q.dis;
    // A disruption here counts as a hit, unlike one in the target's own slots, so it feeds the
    // slowing at the end of the attack.
    ++k.hits;
    CountBattleElementEvent(u.player, elem, gCombatPhase, kElemEventDisrupted);
}

int64_t CandidateWeights(const Strike_s& k) {
    int64_t sum = 0;
    for (const Squad_s& s : gUnits[k.target].sqd)
        sum += SlotWeight(s, k.mode);
    for (int a : k.attached)
        for (const Squad_s& s : gUnits[a].sqd)
            sum += SlotWeight(s, k.mode);
    return sum;
}

// One draw: the first candidate at which the running sum of the weights
// passes the roll is struck.
void DrawAndStrike(Strike_s& k) {
    // The roll can lie beyond the sum of the current weights, as total keeps earlier passes and
    // elements since lost. If the weights sum to 100 and total is 200, a roll of 100 or more
    // strikes nothing.
    const int x = r(k.target, k.total);
    int64_t running = 0;
    k.struck = false;
    for (int s = 0; s < kUnitSquadSlots; ++s) {
        running += SlotWeight(gUnits[k.target].sqd[s], k.mode);
        if (running > x) {
            k.struck = true;
            StrikeTargetSlot(k, s);
            return;
        }
    }
    for (int a : k.attached)
        for (int s = 0; s < kUnitSquadSlots; ++s) {
            running += SlotWeight(gUnits[a].sqd[s], k.mode);
            if (running > x) {
                k.struck = true;
                StrikeAttachedSlot(k, a, s);
                return;
            }
        }
}

} // namespace

// Sets up the strike values from weapon and aircraft, gathers the attached units, makes the draws,
// then settles sinking and slowing. A bad id or an empty record returns before anything is drawn
// or changed.
void ResolveAirAttackOnUnit(int weapon, int passes, int target, int plane, int weaponSlot) {
    if (!IsUnitId(target) || gUnits[target].type == 0) return;
    Unit_s& t = gUnits[target];
    const Device_s& d = DeviceAt(weapon);
    Strike_s k;
    k.device = weapon;
    k.target = target;
    k.plane = plane;
    k.weaponSlot = weaponSlot;
    k.acType = IsPlaneId(plane) ? PlaneAt(plane).acType : 0;

    k.soft = d.antiSoft;
    k.hard = d.antiArmor;
    k.kind = 2;
    if (k.hard < 1 && d.heat > 0) {
        const int h = d.heat;
        // A weapon without anti-armour value takes one from its heat: heat 40 gives EngRandom(30)
        // + 11.
        k.hard = EngRandom(h - h / 4) + h / 4 + 1;
        k.kind = 3;
    }
    const int cls = plane >= 1 ? AircraftAt(k.acType).type : 0;
    k.mode = cls == kAircraftFighterBomber || cls == kAircraftTacticalBomber ? kModeLow : kModeHigh;
    // The added 1 keeps the divisor above zero for a weapon with a blast of 0.
    k.blast = int64_t(d.blast) + 1;
    k.strength = k.blast;
    // A weapon blast of 50 makes k.blast 51, so a tactical bomber starts at 408, or 204 during
    // interdiction.
    if (cls == kAircraftTacticalBomber) k.strength = (gInterdictionActive ? 4 : 8) * k.blast;
    if (cls == kAircraftFighterBomber) k.strength = (gInterdictionActive ? 3 : 6) * k.blast;
    k.defense = GetHexDefenseValue(GetUnitHexX(target), GetUnitHexY(target));
    // A low attack may still turn into a level one here, but it keeps the strength multiplied
    // above.
    if (k.mode == kModeLow && EngRandom1(3) == 1) k.mode = kModeHigh;

    // Every air attack looks through the whole unit table: the superior is
    // asked first, as it rules out nearly every unit from its own part of
    // the record, and the rest of the record is read only for the few left.
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& a = gUnits[id];
        if (a.hhq != target || id == target) continue;
        if (a.type != 0 && a.delay < 1 && a.x < 1) k.attached.push_back(id);
    }

    for (int pass = 0; pass < passes; ++pass) {
        k.total += CandidateWeights(k);
        // Each draw weakens the next until a roll within a roll of the strength gives 9 or less.
        // With k.blast 101 and soft 60, a next of 70 is capped to 50 and soft becomes 29; a next
        // of 20 then makes it 5. The reduced values carry into later passes. A soft value of 10000
        // or more allows one draw per pass.
        for (;;) {
            DrawAndStrike(k);
            const int inner = r(target, k.strength);
            const int64_t next = int64_t(r(target, int64_t(inner) + 1)) + 1;
            if (next <= 9 || k.soft >= 10000) break;
            k.strength = std::min(next, k.blast / 2);
            k.soft = k.strength * k.soft / k.blast;
            k.hard = k.strength * k.hard / k.blast;
        }
    }

    // Sinking needs the last draw to have struck something; the roll is made only then, and only
    // at sea.
    if (k.struck && t.loaded == kUnitAtSea && r(target, 10000) < d.effect) {
        ShowCombatMessage(1, u"Transport Sunk *****");
        gCombatPhase = kCombatPhaseResult;
        ApplyRetreatAttrition(target);
    }
    int64_t h = k.hits;
    if (h > 0) {
        // An HQ in this range shifts its hits by hq - 6, with at least 1 left. For other units 1
        // hit counts 4, and 2 or more reach the cap of 8.
        if (t.hq >= kHqHighCommand && t.hq <= kHqAirBase)
            h = std::max<int64_t>(1, h + t.hq - 6);
        else
            h = 4 * h;
        h = std::min<int64_t>(h, 8);
    }
    // Testing h before the roll avoids a division by zero. An h of 4 rolls out of 200 and an h of
    // 8 out of 100, so more hits and more remaining movement both make slowing likelier.
    if (gInterdictionActive && h > 0 && plane >= 1 && r(target, 800 / h) < t.cur &&
        HexAt(GetUnitHexX(target), GetUnitHexY(target)).terrain != kTerrainWater) {
        // The cut of 2 percent is truncated, so 30 points become 29.
        t.cur = int16_t(t.cur * 0.98);
        GetUnitMpPercent(target);
    }
    gCombatPhase = kCombatPhaseAir;
}

// Ids past the count stay in the lists, so readers must stop at count.
void SetupSingleDefenderStrike(int unit) {
    GameState_s& gs = gGameState;
    gs.attackers.count = 0;
    gs.defenders.count = 1;
    gs.defenders.ids[0] = unit;
}
