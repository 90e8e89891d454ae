// The battle value and the combat value of a unit (see
// ground/battle/combat_value.h). Values are 64-bit until the end; every
// division truncates.
#include <algorithm>
#include <vector>
#include <cstdint>

#include "forces/leaders/leader_checks.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/cut_off.h"
#include "ground/move/entry_cost.h"
#include "ground/probability.h"
#include "state/queries/unit_basics.h"
#include "state/records/random_streams.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_status.h"
#include "turn/surrender/friendly_distance.h"
#include "turn/weather/weather.h"

// By unit and role, 0 for attack and 1 for defence. Entries hold the value plus 1, so 0 means
// nothing is kept and a value of 0 is stored as 1.
int32_t gUnitCvCache[8192][2];
// The last combat value computed for each unit and role, divided by 80.
int32_t gUnitCvShown[8192][2];

namespace {

// The units held off the map by each unit, by ascending id (the ids of
// holder h are ids[from[h]] .. ids[from[h + 1] - 1]), while an index is open.
struct HeldIndex_s {
    bool open = false;
    // Counts the live HeldUnitsIndex_c objects; the outermost one builds and closes the index,
    // nested ones share it.
    int depth = 0;
    // from has one entry more than there are units, so the last holder also has an end bound.
    std::vector<int32_t> from, ids;
};
HeldIndex_s gHeldIndex;

int ValueRand(int unit, int n) {
    return GetUnitRandom(unit, n);
}

bool HasFormationType(const Unit_s& u) {
    return u.type >= 1 && IsObTypeId(u.type);
}

// The unit that carries or holds a unit standing off the map, 0 for none.
int OffMapHolder(const Unit_s& u) {
    // References from kUnitRefLocation up are refused because callers use the result directly as
    // an index into gUnits.
    return u.x < 1 && u.hhq >= 1 && u.hhq < kUnitRefLocation ? u.hhq : 0;
}

// A unit held off the map shares its holder's rout and is then worth 0 in both value functions.
bool HeldByRoutedUnit(const Unit_s& u) {
    const int holder = OffMapHolder(u);
    return holder > 0 && gUnits[holder].routed != 0;
}

bool IsInSupplyState(int inSupply) {
    return inSupply >= 1 && inSupply <= 101;
}

// Axis units that are not Finnish, not fit for winter and not skiers: the
// ones the first winter strikes.
bool StruckByFirstWinter(int unit) {
    const Unit_s& u = gUnits[unit];
    return u.player == kSideAxis && u.nat != kNationFinland && !IsWinterCapableUnit(unit) &&
           !UnitNameContains(unit, "Ski");
}

// Picks between two winter models: the graded table of ApplyFirstWinterPenalty when set, the
// divisors below when not.
bool ValueReducedBlizzard() {
    return gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] != 0;
}

// A side without an option block of its own counts as 100 percent, which changes nothing.
int MoraleLevel(int side) {
    if (side < 1 || side >= kOptionBlocks) return 100;
    return OptionPercent(gGameState.options.words[side][kOptMoraleLevel]);
}

bool InEastFromFebruary(int x, int y, int ground) {
    const bool months = gGameState.year == 1942 && gGameState.month >= 2 && gGameState.month <= 4;
    // Same bounds as InFirstWinterRegion in combat_modifiers.cpp; a change to one has to be made
    // in the other to keep them alike.
    const bool region = x > 72 || (x >= 55 && x <= 72 && y < 95);
    return months && region && (ground == kWeatherSnow || ground == kWeatherBlizzard);
}

// The first-winter divisors by month (December 1941, January, February
// 1942) for an attacker and a defender.
struct WinterDivisors_s {
    double first, second, third;
};
// Assumes the caller has established that the first winter applies, since any date outside 1941
// and January gets the last row. An attacker in December who fails both leader rolls is divided by
// 3 * 4 * 4 = 48, a defender by 8.
WinterDivisors_s FirstWinterDivisors(bool attacking) {
    const int month = gGameState.month;
    if (gGameState.year == 1941) return attacking ? WinterDivisors_s{3, 4, 4} : WinterDivisors_s{2, 2, 2};
    if (month == 1) return attacking ? WinterDivisors_s{2, 3, 3} : WinterDivisors_s{1.5, 1.5, 1.5};
    return attacking ? WinterDivisors_s{1.5, 2, 2} : WinterDivisors_s{1.33, 1.33, 1.33};
}

// Goes through double so that divisors such as 1.5 work, then truncates toward zero.
int64_t DivideBy(int64_t v, double d) {
    return int64_t(double(v) / d);
}

int64_t Clamp32(int64_t v) {
    return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

int AbsInt(int v) {
    return v < 0 ? -v : v;
}

// The expected element sum of a unit for the combat value (probability mode
// or the plain product of experience, morale and fatigue).
int64_t ExpectedElementSum(int unit, bool attacking, bool close, bool probability) {
    const Unit_s& u = gUnits[unit];
    // The chances belong to the unit, not the slot, so they are fetched once before the loop.
    const double lc = probability ? GetUnitLeaderCheckChance(unit) : 0.0;
    const double mc = probability ? GetLeaderMoraleCheckChance(unit) : 0.0;
    int64_t sum = 0;
    for (const Squad_s& q : u.sqd) {
        // Disabled elements add nothing; a slot with all of them disabled is skipped.
        const int n = q.num - q.dis;
        if (q.u <= 0 || n <= 0) continue;
        int64_t v = GetElementCombatValue(q.u, n, attacking, close, false);
        if (probability) {
            // Each pair of blends stands for two rolls of GetUnitBattleValue, a doubling with
            // chance p and a halving with chance 1 - p, so the sum needs no random draw. The two
            // curve steps do the same for the leader checks.
            const double p = PercentToFraction(q.exp + 1);
            const double m = PercentToFraction(u.morale + 1);
            v = LerpByFraction(v, p, 2 * v);
            v = LerpByFraction(v, 1.0 - p, v / 2);
            v = LerpByFraction(v, m, 2 * v);
            v = LerpByFraction(v, 1.0 - m, v / 2);
            v = v * (300 - q.fat) / 300;
            v = ScaleByFractionCurve(v, lc);
            v = ScaleByFractionCurve(v, mc);
        } else {
            // Truncates at each step: 1000 at experience 50, morale 80 and fatigue 30 becomes 500,
            // 400 and then 400 * 270 / 300 = 360.
            v = v * q.exp / 100 * u.morale / 100 * (300 - q.fat) / 300;
        }
        sum += v;
    }
    return sum;
}

// Whether the side to move sees the unit through fog of war.
bool FogApplies(const Unit_s& u) {
    const GameState_s& gs = gGameState;
    const int toMove = gs.playerSide;
    if (toMove < 1 || toMove > 2) return false;
    const int other = GetOtherSide(toMove);
    // The mover's own units are hidden only while aiMoving is set, and then the opponent's fog
    // option decides.
    if (u.player == toMove) return gs.aiMoving != 0 && gs.options.words[other][kOptFogOfWar] != 0;
    return gs.options.words[toMove][kOptFogOfWar] != 0;
}

int AirBasePlanes(int unit, bool defending) {
    int64_t planes = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player == 0 || a.base != unit || a.delay > 0) continue;
        planes += a.ready;
        // Reserve and damaged planes count only for a defending base; groups with a delay were
        // already passed over.
        if (defending) planes += a.reserve + a.damaged;
    }
    return int(Clamp32(planes));
}

// The terrain factor of an isolated unit at its own hex, and whether strong
// forts in close terrain spare it the isolation cuts.
struct Isolation_s {
    int cover; // |factor|
    bool spared;
};
Isolation_s IsolationCover(int unit) {
    // Asks for the full magnitude even for an attacker, because the isolation steps compare it
    // with 500 and divide 2500 by it.
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    const int o = GetTerrainDefenseFactor(unit, x, y, false, x, y);
    return {AbsInt(o), o < 0 && HexControlAt(x, y).fortPoints >= 50};
}

} // namespace

// The rolled value: leader, experience and morale checks are drawn anew on each call, so two calls
// for one unit can differ and nothing is cached. Element values are summed first; weather,
// isolation, loading, vehicles and the side's morale level then scale the sum.
int GetUnitBattleValue(int unit, bool attacking) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    if (u.routed != 0 || HeldByRoutedUnit(u) || !HasFormationType(u) || GetUnitStrength(unit, false) <= 10)
        return 0;
    const GameState_s& gs = gGameState;
    const int bx = gs.defenders.x, by = gs.defenders.y;
    // At two fixed battle hexes, each until its own date, Soviet units are worth 1 during the
    // computer's Axis turn. This returns before any roll is made.
    if (gs.playerSide == kSideAxis && gs.options.words[kSideAxis][kOptComputerControlled] != 0 &&
        u.player == kSideSoviet &&
        ((bx == 51 && by == 68 && IsDateBefore(1941, 6, 23)) ||
         (bx == 57 && by == 14 && IsDateBefore(1941, 8, 1))))
        return 1;

    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    // attacking is passed as signOnly, so an attacker learns only whether the ground is close; the
    // magnitude serves the defender.
    const int tf = GetTerrainDefenseFactor(unit, ux, uy, attacking, bx, by);
    const bool close = tf < 0;
    const int morale = u.morale;

    int64_t value = 0;
    for (const Squad_s& q : u.sqd) {
        const int n = q.num - q.dis;
        if (q.u <= 0 || n <= 0) continue;
        int64_t v = GetElementCombatValue(q.u, n, attacking, close, false);
        // Two separate draws, so 1000 can become 2000, 500 or stay 1000, the last when both or
        // neither hit. Morale is drawn the same way.
        if (ValueRand(unit, 100) <= q.exp) v *= 2;
        if (ValueRand(unit, 100) > q.exp) v /= 2;
        if (ValueRand(unit, 100) <= morale) v *= 2;
        if (ValueRand(unit, 100) > morale) v /= 2;
        // Fatigue 100 still leaves two thirds of the value.
        v = v * (300 - q.fat) / 300;
        // The halving needs two failed checks in a row; a failure followed by a success leaves v
        // alone.
        if (RollUnitLeaderCheck(unit))
            v *= 2;
        else if (!RollUnitLeaderCheck(unit))
            v /= 2;
        if (RollLeaderMoraleCheck(unit))
            v *= 2;
        else if (!RollLeaderMoraleCheck(unit))
            v /= 2;
        if (!attacking) v = v * AbsInt(tf) / 100;
        value += v;
    }

    const int ground = GetUnitGroundCondition(unit);
    const bool ski = UnitNameContains(unit, "Ski");
    if (ski && ground == kWeatherBlizzard) value *= 3;
    if (ski && ground == kWeatherSnow) value *= 2;
    // Comes on top of the snow bonus: a ski unit in Blizzard attacking or holding a mountain hex
    // reaches 6 times its value.
    if (GetHexTerrain(bx, by) == kTerrainMountains && (ski || GetUnitObType(unit) == kObTypeMountainInfantry))
        value *= 2;

    // Mud comes first, so an attacker in mud takes the cut to an eighth and no winter cut as well.
    if (attacking && ground == kWeatherMud) {
        value /= 8;
    } else if (ValueReducedBlizzard()) {
        value = ApplyFirstWinterPenalty(unit, ux, uy, value, attacking, bx, by);
    } else if (StruckByFirstWinter(unit)) {
        if (IsUnitInFirstWinterHex(unit)) {
            const WinterDivisors_s d = FirstWinterDivisors(attacking);
            value = DivideBy(value, d.first);
            // Each passed leader roll spares the unit one of the two further divisors.
            if (!RollUnitLeaderCheck(unit)) value = DivideBy(value, d.second);
            if (!RollLeaderAdminCheck(unit)) value = DivideBy(value, d.third);
        } else if (attacking && InEastFromFebruary(ux, uy, ground)) {
            value = DivideBy(value, 1.5);
            if (!RollUnitLeaderCheck(unit)) value /= 2;
            if (!RollLeaderAdminCheck(unit)) value /= 2;
        }
    }

    if (IsUnitCutOff(unit) && ValueRand(unit, 50) > morale) value /= 10;
    const bool isolated = IsUnitIsolated(unit);
    if (isolated || u.inSupply == 0 || u.inSupply > 101) value = ApplySupplyToCombatValue(unit, value);
    if (isolated) {
        const Isolation_s iso = IsolationCover(unit);
        if (!iso.spared) {
            bool ended = false;
            // Cover of 500 or more skips these rolls. The cut to a tenth sets ended, which also
            // spares the unit the repeated halving below.
            if (iso.cover < 500) {
                if (ValueRand(unit, 60) > morale &&
                    ValueRand(unit, 20) < GetNearestFriendlyUnitDistance(unit)) {
                    value /= 10;
                    ended = true;
                } else if (ValueRand(unit, 80) > morale) {
                    value /= 2;
                }
            }
            // Better cover narrows the second draw and ends the halving sooner: cover 100 gives
            // 25, cover 400 gives 6. The loop goes on only while that draw beats the one on
            // morale, and stops at a value of 1.
            const int odds = iso.cover > 0 ? 2500 / iso.cover : 0;
            while (!ended && value > 1) {
                const int a = ValueRand(unit, morale);
                const int b = ValueRand(unit, odds);
                if (b <= a) break;
                value /= 2;
            }
        }
    }

    const int holder = OffMapHolder(u);
    // A unit being carried is cut to an eighth whether the mark is on itself or on its holder.
    if (u.loaded != 0 || (holder > 0 && gUnits[holder].loaded != 0)) value /= 8;
    if (attacking) {
        if (!HasFormationType(u) || u.routed != 0)
            value /= 2;
        else if (GetUnitStrength(unit, false) < 90 - morale)
            value /= 2;
    }
    value = ApplyVehicleShortage(unit, value, true);
    if (attacking && RollUnitLeaderCheck(unit)) value *= 2;
    // The first 100 belongs to the percent, the second takes out the factor 100 that
    // GetElementCombatValue put in.
    value = value * MoraleLevel(u.player) / 100 / 100;
    return int(Clamp32(value));
}

// The estimated counterpart of GetUnitBattleValue: chances are blended in instead of rolled, and
// only fog draws random numbers. Past the early returns a call also writes the cache, the shown
// value and the unit's combatValue and reconValue, so it is more than a query.
int GetUnitCombatValue(int unit, bool defending, bool withFog, bool standalone) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    const GameState_s& gs = gGameState;
    const bool attacking = !defending;
    const int role = defending ? 1 : 0;
    const bool inBattle = u.fighting != 0;

    // A unit judged by itself outside battle is measured at its own hex, otherwise at the hex of
    // the battle in hand.
    int ex = gs.defenders.x, ey = gs.defenders.y;
    if (standalone && !inBattle) {
        ex = GetUnitHexX(unit);
        ey = GetUnitHexY(unit);
    }
    // The editor clears the rout of the unit and its holder in the records themselves, so the test
    // below does not turn the value to 0.
    if (gEditorMode) {
        u.routed = 0;
        if (const int holder = OffMapHolder(u)) gUnits[holder].routed = 0;
    }
    if (u.routed != 0 || HeldByRoutedUnit(u) || IsUnitWeak(unit)) return 0;
    // An air base answers with a plain count of planes, which skips scaling, fog and the cache.
    if (u.hq == kHqAirBase) return AirBasePlanes(unit, defending);

    const bool probability = (gs.cvMode & 1) != 0;
    const double lc = probability ? GetUnitLeaderCheckChance(unit) : 0.0;

    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    const int tf = GetTerrainDefenseFactor(unit, ux, uy, attacking, ex, ey);
    // Outside battle a standalone value ignores close terrain in the element weights; a defender
    // is still multiplied by the terrain factor further down.
    const bool close = tf < 0 && !(standalone && !inBattle);

    int64_t v = ExpectedElementSum(unit, attacking, close, probability);
    // Adds the units held directly by this one, not those held by them in turn. Each brings its
    // own experience and morale, but the later factors follow the holder.
    if (standalone && GetUnitStackWeight(unit, true, true) > 0) {
        const int last = UnitTableEnd();
        const auto add = [&](int j) {
            // The index checks only place and holder, and only at the time it is built, so the
            // remaining conditions are tested here for both loops to give the same sum.
            if (j == unit) return;
            const Unit_s& o = gUnits[j];
            if (o.hhq != unit || o.x >= 1 || !HasFormationType(o) || o.delay > 0) return;
            v += ExpectedElementSum(j, attacking, close, probability);
        };
        if (gHeldIndex.open) {
            for (int k = gHeldIndex.from[size_t(unit)]; k < gHeldIndex.from[size_t(unit) + 1]; ++k) {
                const int j = gHeldIndex.ids[size_t(k)];
                // The ids ascend, so the first one past the table's end finishes the list.
                if (j >= last) break;
                add(j);
            }
        } else {
            for (int j = 1; j < last; ++j)
                add(j);
        }
    }

    bool fogged = false;
    if (withFog && !inBattle && FogApplies(u)) {
        fogged = true;
        // Better detection narrows the error: with 1000 points, detect 1 gives bounds of 500 down
        // and 1500 up, detect 9 gives 100 and 300. The floor of 1 keeps the divisor at 2 or more.
        const int64_t e = std::max<int>(u.detect, 1) + 1;
        const int low = int(std::min<int64_t>(v / e, INT32_MAX));
        const int high = int(std::min<int64_t>(3 * v / e, INT32_MAX));
        const int64_t less = ValueRand(unit, low);
        const int64_t more = ValueRand(unit, high);
        v = v - less + more;
    }

    if (defending) v = v * AbsInt(tf) / 100;

    const int ground = GetUnitGroundCondition(unit);
    const bool ski = UnitNameContains(unit, "Ski");
    if (ski && ground == kWeatherBlizzard) v *= 3;
    if (ski && ground == kWeatherSnow) v *= 2;
    if (IsMountainHex(ex < 1 ? ux : ex, ex < 1 ? uy : ey) && IsWinterCapableUnit(unit)) v *= 2;

    const bool firstWinterHex = IsUnitInFirstWinterHex(unit);
    if (attacking && ground == kWeatherMud) {
        v /= 8;
    } else if (ValueReducedBlizzard()) {
        v = ApplyFirstWinterPenalty(unit, ux, uy, v, attacking, ex, ey);
    } else if (StruckByFirstWinter(unit)) {
        // Only the first divisor is used; the two that depend on leader rolls are left out of the
        // estimate.
        if (firstWinterHex)
            v = DivideBy(v, FirstWinterDivisors(attacking).first);
        else if (attacking && InEastFromFebruary(ux, uy, ground))
            v = DivideBy(v, 1.5);
    }

    const int morale = u.morale;
    // Morale 29 moves the value 40 percent of the way to a tenth; from 49 up the cut is gone.
    if (morale < 49 && IsUnitCutOff(unit))
        v = LerpByFraction(v, PercentToFraction((49 - morale) * 100 / 50), v / 10);

    const bool isolated = IsUnitIsolated(unit);
    const bool otherSide = u.player != gs.playerSide;
    // For a unit that is not isolated, the supply cut applies only when it belongs to the side not
    // moving.
    if (isolated || (otherSide && !IsInSupplyState(u.inSupply))) v = ApplySupplyToCombatValue(unit, v);
    if (isolated) {
        const Isolation_s iso = IsolationCover(unit);
        if (!iso.spared) {
            double q = 0.0;
            bool stop = false;
            if (iso.cover < 500 && morale < 59) {
                const int d = GetNearestFriendlyUnitDistance(unit);
                if (d > 0) {
                    // q is the weight of the cut to a tenth. Morale 29 at distance 10 gives 0.5 *
                    // 0.5 = 0.25; the next step shares out only the remaining 1 - q.
                    q = ClampFraction(PercentToFraction((59 - morale) * 100 / 60) *
                                      PercentToFraction(d * 100 / 20));
                    v = LerpByFraction(v, q, v / 10);
                }
            }
            if (iso.cover < 500 && morale < 79) {
                if (q >= 1.0)
                    stop = true;
                else
                    v = LerpByFraction(
                        v, ClampFraction(PercentToFraction((79 - morale) * 100 / 80) * (1.0 - q)), v / 2);
            }
            if (!stop && q < 1.0) {
                // Replaces the rolled halving loop. rb is the chance that one more halving
                // follows, so h shrinks by it each round until it is below 1 percent. With q at 0
                // and rb at 0.5, 1000 goes to 750 and then 656.
                const double rb = ProbabilityBelow(iso.cover > 0 ? 2500 / iso.cover : 0, morale);
                double h = ClampFraction((1.0 - q) * rb);
                while (v > 1 && h >= 0.01) {
                    v = int64_t((1.0 - h) * double(v) + h * double(v / 2));
                    h = ClampFraction(h * rb);
                }
            }
        }
    }

    if (!ValueReducedBlizzard() && firstWinterHex &&
        (u.nat == kNationFinland || u.nat == kNationSoviet || IsWinterCapableUnit(unit) || ski))
        v *= 2;

    if (attacking) {
        if (!IsUnitReady(unit)) v /= 2;
        // Passes false, so a unit on the battle hex pays for missing vehicles here, though not in
        // GetUnitBattleValue.
        v = ApplyVehicleShortage(unit, v, false);
        if (probability) v = LerpByFraction(v, lc, 2 * v);
    }
    v = v * MoraleLevel(u.player) / 100 / 100;
    if (probability) v /= 10;
    v = Clamp32(v);

    int32_t& entry = gUnitCvCache[unit][role];
    // A fogged estimate is kept once drawn, so repeated looks give the same number instead of a
    // fresh draw. An unfogged value always replaces the entry.
    if (entry < 1 || v < 1 || !fogged) entry = int32_t(Clamp32(v + 1));
    int32_t& att = gUnitCvCache[unit][0];
    const int32_t def = gUnitCvCache[unit][1];
    // Holds the attack entry between a fiftieth of the defence entry and the whole of it: 5000 in
    // defence allows 100 to 5000. Without a defence entry there is no bound.
    if (def > 0) {
        if (att > def)
            att = def;
        else if (att > 0 && att < def / 50)
            att = def / 50;
    }
    // Read back only after the bounds are applied; the 1 added for storage comes off again.
    if (fogged) v = entry - 1;

    gUnitCvShown[unit][role] = int32_t(v / 80);
    u.combatValue[role] = int32_t(v / 80);
    u.reconValue[role] = entry;
    return int(v);
}

// Builds the index in two passes over the unit table. It is a snapshot: a unit that becomes held
// while it is open is missed until the outermost object has gone and a new one is made.
HeldUnitsIndex_c::HeldUnitsIndex_c() : outer_(gHeldIndex.depth++ == 0) {
    if (!outer_) return;
    HeldIndex_s& h = gHeldIndex;
    h.from.assign(size_t(kMaxUnits) + 1, 0);
    h.ids.clear();
    const int last = UnitTableEnd();
    // Counted by holder first, then placed: each holder's ids stay ascending.
    for (int j = 1; j < last; ++j) {
        const Unit_s& o = gUnits[j];
        // Counts go one place ahead so that the running sum turns them into starts. If holder 1
        // has 2 units and holder 2 has 3, holder 2's ids lie at 2 to 4.
        if (o.x < 1 && o.hhq >= 1 && o.hhq < kMaxUnits) ++h.from[size_t(o.hhq) + 1];
    }
    for (size_t i = 1; i < h.from.size(); ++i)
        h.from[i] += h.from[i - 1];
    h.ids.resize(size_t(h.from.back()));
    // A separate copy moves forward as ids are placed, which leaves from intact as the bounds.
    std::vector<int32_t> next(h.from.begin(), h.from.end() - 1);
    for (int j = 1; j < last; ++j) {
        const Unit_s& o = gUnits[j];
        if (o.x < 1 && o.hhq >= 1 && o.hhq < kMaxUnits) h.ids[size_t(next[size_t(o.hhq)]++)] = j;
    }
    h.open = true;
}

// Once closed, GetUnitCombatValue goes back to scanning the whole unit table; the vectors keep
// their old contents until the next build.
HeldUnitsIndex_c::~HeldUnitsIndex_c() {
    if (--gHeldIndex.depth == 0) gHeldIndex.open = false;
}

// With the entries at 0, the next fogged call draws a new estimate. gUnitCvShown is not touched
// here.
void ClearCombatValueCache() {
    for (auto& row : gUnitCvCache)
        row[0] = row[1] = 0;
}

void InstallCombatValueServices() {
    gGameServices.getUnitCombatValue = GetUnitCombatValue;
}
