/*
 * Judges attacks by summing the combat values of units and gathers the units that would make them.
 * The hasty test weighs one neighbouring stack at a time against the defenders and leaves a
 * sufficient stack in the game state's attacker list; the artillery step extends that list, so it
 * belongs after a successful test. The wider estimates add support units held off the map, using
 * shared predicates to decide which of them a unit may draw on. Some of these calls change the
 * game as they compute: they can attach engineers, draw random numbers or leave the attack type
 * hasty.
 */
#include "ai/attack/attack_estimates.h"

#include <algorithm>
#include <vector>

#include "ai/orders/command_chain.h"
#include "ai/values/ai_tables.h"
#include "ai/orders/position_queries.h"
#include "air/missions/strike_missions.h"
#include "engine/core/random.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/entry_cost.h"
#include "state/queries/calendar.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/forts/fort_values.h"

namespace {

constexpr int kAttackListMax = 39;
constexpr int kArtilleryReach = 2;
constexpr int kHqSupportReach = 5;
constexpr int kArtilleryElementClass = 2;
constexpr int kLongRange = 2000;

// An exclusive bound for loops that start at id 1. The cap keeps an overlarge count from running
// past kMaxUnits, the size of the counted array below.
int UnitCount() {
    return std::min<int>(gUnitCount, kMaxUnits);
}

int AttackValue(int unit) {
    return GetUnitCombatValue(unit, false, false, true);
}

int DefenceValue(int unit) {
    return GetUnitCombatValue(unit, true, false, true);
}

// The unit's superior HQ; 0 for a location or none.
int EstimateSuperior(int unit) {
    const int up = gUnits[unit].hhq;
    return up >= 1 && up < kMaxUnits && gUnits[up].type != 0 ? up : 0;
}

bool IsOffMapSupport(int id, int side) {
    const Unit_s& s = gUnits[id];
    return s.type != 0 && s.player == side && s.x < 1 && s.delay < 1 && IsSupportUnit(id);
}

// Held at H while the unit stands near H, or held by the unit itself.
bool SupportsUnit(int id, int unit, int hq) {
    const int up = gUnits[id].hhq;
    if (up == unit) return true;
    // Only support at the superior HQ has a distance limit; units held by the unit itself pass
    // whatever the distance.
    return hq > 0 && up == hq && UnitDistance(unit, hq) <= kHqSupportReach;
}

bool IsEngineerType(int id) {
    return GetUnitObType(id) == kObTypeEngineer;
}

// The odds wanted, before the caller's own doubling. An Axis attack on 1 October 1941 starts at 8,
// drops to 7 on a pass count other than 1 and to 6 for the date, then ends at 12 with a posture
// below 1 or at 5 with a posture above 1.
int RequiredRatio(int x, int y, int side) {
    const GameState_s& gs = gGameState;
    int r = 8;
    if (side == kSideSoviet) r = IsFirstWinterHex(x, y) ? 6 : gs.year >= 1943 ? 8 : 10;
    if (gs.aiPassCount != 1) {
        --r;
        if (side == kSideAxis && r > 1 && IsDateBefore(1941, 10, 18)) --r;
    }
    if (gAiPosture < 1)
        r *= 2;
    else if (gAiPosture > 1 && r > 2)
        --r;
    return r;
}

} // namespace

int GetMissingEngineerValue(int unit) {
    return GetEngineerValue(unit);
}

bool CanAiAttackSucceed(int x, int y, int side) {
    GameState_s& gs = gGameState;
    const int16_t savedType = gs.attackType;
    gs.attackType = kAttackHasty;
    const int other = GetOtherSide(side);
    const int ratio = RequiredRatio(x, y, side);

    UnitList_s held;
    const int n = ListSideUnitsInHex(x, y, other, &held);
    int defence = 0;
    // A defending HQ counts as a flat 1 instead of its combat value. The returned count is capped
    // to the list's capacity before it serves as an index.
    for (int i = 0; i < std::min(n, kUnitListMax); ++i)
        defence += gUnits[held.ids[i]].hq > 0 ? 1 : DefenceValue(held.ids[i]);
    // With a defence of 30, reserves of 10 and a ratio of 8 the attack must exceed 2 * 40 * 8 =
    // 640, so 641 is the least that passes. The leading 2LL makes the product 64 bits wide.
    const int64_t required = 2LL * (defence + GetReserveReactionValue(x, y, other)) * ratio;

    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, dir, &nx, &ny) || HexControlAt(nx, ny).owner != side) continue;
        UnitList_s list;
        const int count = std::min(ListSideUnitsInHex(nx, ny, gs.playerSide, &list), kUnitListMax);
        int64_t sum = 0;
        bool enough = false;
        for (int i = 0; i < count; ++i) {
            const int unit = list.ids[i];
            // A unit that cannot join stays in the list with its flag cleared, so the positions of
            // the others do not shift.
            if (!CanUnitAttackHex(unit, x, y) || gUnits[unit].hq == kHqAirBase) {
                list.flags[i] = 0;
                continue;
            }
            // The loop goes on after the sum suffices, because later units that cannot attack
            // still need their flags cleared.
            if (enough) continue;
            const int v = AttackValue(unit);
            sum += GetAttackHexsideCost(unit, x, y) > 0 ? v / 2 : v;
            enough = sum > required;
        }
        if (enough) {
            list.targetX = x;
            list.targetY = y;
            gs.attackers = list;
            return true;
        }
    }
    gs.attackType = savedType;
    return false;
}

void AddArtilleryToAttack(int x, int y) {
    GameState_s& gs = gGameState;
    UnitList_s& list = gs.attackers;
    // The count comes from shared state and is the write index below, so it is brought into range
    // before use.
    list.count = std::clamp<int>(list.count, 0, kUnitListMax);
    for (int id = 1; id < UnitCount() && list.count < kAttackListMax; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != gs.playerSide || u.x < 1 || !IsArtilleryTypeUnit(id)) continue;
        if (HexDistance(u.x, u.y, x, y) > kArtilleryReach || !CanUnitAttackHex(id, x, y)) continue;
        list.ids[list.count] = id;
        list.flags[list.count] = 1;
        ++list.count;
    }
}

namespace {

// The estimate over a list of the support units it may count: the plain
// form passes over every unit, the quick one over the side's support units
// gathered once. Both walk in ascending ids and read each unit's superior
// as it stands, so the engineers one attacker takes are gone for the next.
template <class ForEachSupport>
int EstimateAttack(int ox, int oy, int tx, int ty, int side, ForEachSupport forEachSupport) {
    // Support units counted for an earlier attacker of this estimate.
    std::vector<uint8_t> counted(kMaxUnits, 0);
    int64_t total = 0, artillery = 0, engineers = 0;
    for (int id = 1; id < UnitCount(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != side || u.x < 1 || u.hq > 0) continue;
        const bool artilleryType = IsArtilleryTypeUnit(id);
        const bool here = u.x == ox && u.y == oy;
        // One either-or test in a single pass counts artillery in the origin hex once, even when
        // it is also within reach of the target.
        if (!here && !(artilleryType && HexDistance(u.x, u.y, tx, ty) <= kArtilleryReach)) continue;
        if (!CanUnitAttackHex(id, tx, ty)) continue;
        const bool acrossRiver = GetAttackHexsideCost(id, tx, ty) > 0;
        const int v = AttackValue(id);
        total += acrossRiver ? v / 2 : v;
        if (artilleryType) artillery += acrossRiver ? v / 2 : v;

        const int hq = EstimateSuperior(id);
        int attached = 0;
        forEachSupport([&](int s) {
            if (gUnits[s].hhq == id) ++attached;
        });
        // Settled before the second walk, so it does not change while engineers are being attached
        // to this unit.
        const bool shortOfSupport = GetUnitStackWeight(id, false, false) == 3 && attached < 3;
        forEachSupport([&](int s) {
            if (counted[s] != 0 || !IsOffMapSupport(s, side) || !SupportsUnit(s, id, hq)) return;
            counted[s] = 1;
            int sv = AttackValue(s);
            // Support at the superior HQ counts a tenth, and a hexside cost halves it again: a
            // value of 100 gives 10, then 5. The artillery sum below takes one more, here 6, so a
            // gun whose share rounds to 0 still registers there.
            if (gUnits[s].hhq == hq && hq != id) sv /= 10;
            if (acrossRiver) sv /= 2;
            total += sv;
            if (IsArtilleryTypeUnit(s)) artillery += sv + 1;
            if (IsEngineerType(s)) {
                engineers += GetMissingEngineerValue(s);
                if (shortOfSupport) {
                    engineers += GetMissingEngineerValue(s);
                    TryAttachUnitToHq(s, id);
                }
            }
        });
    }
    // Less than twice the enemy's summed attack value ends the estimate here, before the fort and
    // artillery bonuses. No random number is drawn on this path, so moving the draws up would
    // shift the generator's sequence.
    if (SumSideAttackValue(side) < 2 * SumSideAttackValue(GetOtherSide(side))) return int(total);

    const int forts = HexControlAt(tx, ty).fortPoints;
    // With 250 fort points, engineers worth 126 pass (252 > 250) and the total is multiplied by
    // 250 / 100 + 1 = 3; engineers worth 125 do not.
    if (forts >= 100 && 2 * engineers > forts) total *= forts / 100 + 1;
    // Two draws in this order: the artillery's roll, then the one it must beat.
    const int roll = EngRandom(int(std::min<int64_t>(artillery, INT32_MAX)));
    const int bar = EngRandom1(10);
    if (roll > bar) total = total * 3 / 2;
    return int(std::min<int64_t>(total, INT32_MAX));
}

} // namespace

int EstimateAttackValue(int ox, int oy, int tx, int ty, int side) {
    // Every support unit of any side, in ascending ids: which of them stand
    // off the map at the side's HQs is read afresh at each use.
    std::vector<int> support;
    for (int id = 1; id < UnitCount(); ++id)
        if (gUnits[id].type != 0 && IsSupportUnit(id)) support.push_back(id);
    return EstimateAttack(ox, oy, tx, ty, side, [&](auto&& visit) {
        for (int s : support)
            visit(s);
    });
}

// Must keep the same filter and ascending order as the gathered list, since the order decides
// which attacker counts or receives a support unit first.
int EstimateAttackValuePlain(int ox, int oy, int tx, int ty, int side) {
    return EstimateAttack(ox, oy, tx, ty, side, [](auto&& visit) {
        for (int s = 1; s < UnitCount(); ++s)
            if (gUnits[s].type != 0 && IsSupportUnit(s)) visit(s);
    });
}

int GetSupportValueForAttack(int unit, bool attach, bool withEngineers, int kind) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return 0;
    const int side = gUnits[unit].player;
    const int hq = EstimateSuperior(unit);
    // The divisor grows with the HQ's support units: none gives 1, three give 5 / 2 = 2, six give
    // 4. Each unit's share of the HQ's support shrinks accordingly.
    const int f = std::max(1, (hq > 0 ? CountHqSupportUnits(hq, false) : 0) + 2) / 2;
    int sum = 0, artillery = 0, engineers = 0;
    for (int s = 1; s < UnitCount(); ++s) {
        if (!IsOffMapSupport(s, side) || !IsUnitReady(s) || !SupportsUnit(s, unit, hq)) continue;
        const bool atHq = gUnits[s].hhq == hq && hq != unit;
        const int v = AttackValue(s);
        sum += atHq ? v / f : v;
        if (IsArtilleryTypeUnit(s)) {
            // Fire comes on top of the combat value and is divided by f whoever holds the gun:
            // fire of 90 with f at 2 adds 45 to both sums.
            const int fire = GetArtilleryFireValue(s) / f;
            sum += fire;
            artillery += fire;
        }
        // Engineers are neither counted nor attached without withEngineers, even when attach is
        // set; kind 2 then returns 0.
        if (IsEngineerType(s) && withEngineers) {
            engineers += GetMissingEngineerValue(s);
            if (attach) {
                engineers += GetMissingEngineerValue(s);
                TryAttachUnitToHq(s, unit);
            }
        }
    }
    // The kind is picked after the full pass, so engineers are attached whichever figure the
    // caller asked for.
    if (kind == 1) return artillery;
    if (kind == 2) return engineers;
    return withEngineers ? sum + engineers : sum;
}

int GetArtilleryFireValue(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return 0;
    int64_t sum = 0;
    for (const Squad_s& slot : gUnits[unit].sqd) {
        if (slot.u <= 0 || slot.num <= 0 || !IsGroundElemId(slot.u)) continue;
        if (GetGroundElementClass(slot.u) != kArtilleryElementClass) continue;
        const GroundElem_s& e = GroundElemAt(slot.u);
        for (int w = 0; w < kEquipWeaponSlots; ++w) {
            if (!IsDeviceId(e.wpn[w])) continue;
            const Device_s& d = DeviceAt(e.wpn[w]);
            if (d.rg < kLongRange) continue;
            // An antiSoft of 200, a blast of 50 and a range of 10000 give 10 + 10 + 100 = 120; 20
            // pieces at experience 50 make that 1200, and the final division by 10 leaves 120. The
            // 64-bit product comes before the division by 100 to keep precision.
            sum += int64_t(d.antiSoft / 20 + d.blast / 5 + d.rg / 100) * slot.exp * slot.num / 100;
        }
    }
    return int(std::min<int64_t>(sum / 10, INT32_MAX));
}

int GetHexStackSizeValue(int x, int y) {
    UnitList_s list;
    const int n = std::min(ListUnitsInHex(x, y, UnitListFilter::kAll, &list), kUnitListMax);
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (!IsCombatUnit(id)) continue;
        int v = GetUnitSizePoints(id);
        // Doubling precedes the halving below, so a ready unit of 5 points from a halved nation
        // keeps 5, while one that is not ready falls to 2.
        if (IsUnitReady(id)) v *= 2;
        const int nat = gUnits[id].nat;
        if (nat == kNationItaly || nat == kNationRumania || nat == kNationHungary) v /= 2;
        sum += v;
    }
    return sum;
}

void RunAiReconOverHex(int x, int y) {
    GameState_s& gs = gGameState;
    const int other = GetOtherSide(gs.playerSide);
    UnitList_s list;
    const int n = std::min(ListCombatUnitsInHex(x, y, other, &list), kUnitListMax);
    bool worth = false;
    for (int i = 0; i < n; ++i) {
        const Unit_s& u = gUnits[list.ids[i]];
        worth = worth || (u.hq < 1 && u.detect < 10);
    }
    if (!worth) return;
    list.x = x;
    list.y = y;
    // The defenders, sides and target are stored before the flight starts; a hex not worth a
    // flight returns earlier and leaves this state untouched.
    gs.defenders = list;
    gs.attackerSide = gs.playerSide;
    gs.defenderSide = int16_t(other);
    gs.airSelection.targetX = x;
    gs.airSelection.targetY = y;
    RunAirRecon(x, y);
}
