#include "ai/values/force_estimate.h"

#include <algorithm>
#include <cstdlib>

#include "ai/force_values.h"
#include "forces/command/hq_command.h"
#include "forces/element_class.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/unit_experience.h"
#include "ground/combat/cut_off.h"
#include "ground/move/entry_cost.h"
#include "ground/probability.h"
#include "ground/values/combat_modifiers.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_status.h"
#include "turn/surrender/friendly_distance.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kGroundMud = 1;
constexpr int kGroundSnow = 2;
constexpr int kGroundBlizzard = 3;

// The two experience or morale steps: the value lifted toward double by f,
// then dropped toward half by 1 - f (net (1 + f)^2 / 2).
int64_t LiftByPercent(int64_t v, int percent) {
    const double f = PercentToFraction(percent + 1);
    v = LerpByFraction(v, f, 2 * v);
    return LerpByFraction(v, 1 - f, v / 2);
}

bool IsMechanizedType(int obType) {
    return obType == kObTypeArmor || obType == kObTypeMechanized || obType == kObTypeMotorizedInfantry ||
           obType == kObTypeSpArtillery;
}

// V / d in floating point, truncated.
int64_t DivideReal(int64_t v, double d) {
    return int64_t(double(v) / d);
}
int64_t ScaleReal(int64_t v, double f) {
    return int64_t(double(v) * f);
}

// The first winter for an Axis unit not fit for it (step 6 without the
// Reduced Blizzard Effect option). The month divisors go by the side's own
// planned attack (planned) or by everything else.
int64_t ApplyFirstWinterDivisors(int64_t v, bool inWinterHex, bool planned, int month, int year, int x, int y,
                                 int ground, double l1, double l3) {
    if (inWinterHex) {
        // Divisors of (a), then of (b) and (c): before 1942, January,
        // February; 0 leaves the value alone.
        double first = 0, second = 0;
        if (year < 1942) {
            first = planned ? 3 : 2;
            second = planned ? 4 : 2;
        } else if (month == 1) {
            first = planned ? 2 : 1.5;
            second = planned ? 3 : 1.5;
        } else if (month == 2) {
            first = planned ? 1.5 : 1.33;
            second = planned ? 2 : 1.33;
        }
        if (first == 0) return v;
        v = DivideReal(v, first);
        v = LerpByFraction(v, 1 - l1, DivideReal(v, second));
        return LerpByFraction(v, 1 - l3, DivideReal(v, second));
    }
    if (planned && year == 1942 && month >= 2 && month <= 4 && (x > 72 || (y < 95 && x > 54)) &&
        (ground == kGroundSnow || ground == kGroundBlizzard)) {
        v = DivideReal(v, 1.5);
        v = LerpByFraction(v, 1 - l1, v / 2);
        v = LerpByFraction(v, 1 - l3, v / 2);
    }
    return v;
}

// The winter's toll on the morale and experience of an Axis unit not fit
// for it (step 7).
int64_t ApplyWinterMorale(int unit, int64_t v, bool displayMode) {
    const Unit_s& u = gUnits[unit];
    const int month = gGameState.month;
    const int k = month == 12 ? 20 : month == 2 ? 60 : 40;
    const bool reduced = gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] != 0;
    const double a = reduced ? 0.15 : 0.3;
    const double b = reduced ? 0.125 : 0.25;
    double aUsed = a;
    if (gGameState.playerSide == kSideSoviet) {
        aUsed = a / 2;
    } else if (gGameState.playerSide == kSideAxis) {
        v = ScaleReal(v, 1 - b);
    }
    // The panel must never roll a unit's experience.
    const int avgExp = displayMode ? PeekUnitAverageExperience(unit) : GetUnitAverageExperience(unit);
    const double f1 = PercentToFraction((149 - avgExp - k) * 100 / (150 - k));
    v = LerpByFraction(v, f1, ScaleReal(v, 1 - aUsed));
    const double f2 = PercentToFraction((149 - u.morale - k) * 100 / (150 - k));
    return LerpByFraction(v, f2, ScaleReal(v, 1 - aUsed));
}

// Isolation (step 10): an isolated unit in open ground with low morale
// loses heart the farther it stands from friends.
int64_t ApplyIsolation(int unit, int64_t v, int x, int y) {
    const Unit_s& u = gUnits[unit];
    const int t = GetTerrainDefenseFactor(unit, x, y, false, 0, 0);
    const int t2 = std::abs(t);
    if (t < 0 && IsHexOnRulesMap(x, y) && HexControlAt(x, y).fortPoints >= 50) return v;
    double h = 0;
    if (t2 < 500 && u.morale < 59) {
        const int d = GetNearestFriendlyUnitDistance(unit);
        if (d > 0) {
            h = ClampFraction(PercentToFraction(d * 100 / 20) *
                              PercentToFraction((59 - u.morale) * 100 / 60));
            v = LerpByFraction(v, h, v / 10);
        }
    }
    if (h >= 1) return v;
    if (t2 < 500 && u.morale < 79) {
        const double c = ClampFraction(PercentToFraction((79 - u.morale) * 100 / 80) * (1 - h));
        v = LerpByFraction(v, c, v / 2);
    }
    const double p = ProbabilityBelow(2500 / std::max(t2, 1), u.morale);
    double q = ClampFraction(p * (1 - h));
    while (v > 1 && q >= 0.01) {
        v = LerpByFraction(v, q, v / 2);
        q = ClampFraction(p * q);
    }
    return v;
}

bool IsUnfitForWinter(int unit) {
    const Unit_s& u = gUnits[unit];
    return u.player == kSideAxis && u.nat != kNationFinland && !IsWinterCapableUnit(unit) &&
           !UnitNameContains(unit, "Ski");
}

int MoraleLevelOf(int side) {
    return side == kSideAxis || side == kSideSoviet ? gGameState.options.words[side][kOptMoraleLevel] : 100;
}

} // namespace

int64_t GetArtilleryElementValue(int elemType, int count, bool ownSide, bool closeTerrain, bool forSideTotal,
                                 int32_t ammoNeed, int32_t ammoHeld) {
    int64_t v = GetElementCombatValue(elemType, count, ownSide, closeTerrain, forSideTotal);
    const int cls = GetElementClass(elemType);
    if (cls == 2 || cls == 8) {
        if (ammoHeld > ammoNeed)
            v *= 2;
        else if (0.75 * ammoNeed > ammoHeld)
            v /= 2;
    }
    return v;
}

int32_t ComputeUnitCombatValue(int unit, bool asDefender, bool forSideTotal, bool displayMode) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    if (u.hq >= 1 || u.routed != 0) return 0;
    if (u.x < 1 && u.hhq > 0 && u.hhq < kUnitRefLocation && gUnits[u.hhq].routed != 0) return 0;
    if (IsUnitWeak(unit)) return 0;

    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    const bool mechanized = IsMechanizedType(GetUnitObType(unit));
    const bool own = displayMode ? !asDefender : !asDefender && u.player == gGameState.playerSide;
    const double l1 = mechanized ? GetLeaderMechCheckChance(unit) : GetLeaderInfantryCheckChance(unit);
    const double l2 = GetLeaderMoraleCheckChance(unit);
    const int64_t cover = std::abs(GetTerrainDefenseFactor(unit, x, y, !asDefender, x, y));

    int64_t total = 0;
    for (const Squad_s& s : u.sqd) {
        const int active = s.num - s.dis;
        if (s.u <= 0 || active <= 0) continue;
        int64_t v = displayMode
                        ? GetElementCombatValue(s.u, active, own, false, false)
                        : GetArtilleryElementValue(s.u, active, own, false, forSideTotal, u.aNeed, u.ammo);
        v = LiftByPercent(v, s.exp);
        v = LiftByPercent(v, u.morale);
        v = v * (300 - s.fat) / 300;
        v = ScaleByFractionCurve(v, l1);
        v = ScaleByFractionCurve(v, l2);
        if (asDefender) v = v * cover / 100;
        total += v;
    }
    int64_t v = total;

    // Weather and ground.
    const int ground = GetUnitGroundCondition(unit);
    const bool ski = UnitNameContains(unit, "Ski");
    if (ski && ground == kGroundBlizzard) v *= 3;
    if (ski && ground == kGroundSnow) v *= 2;
    if (IsWinterCapableUnit(unit) && IsMountainHex(x, y)) v *= 2;
    if (!asDefender && ground == kGroundMud) {
        v /= 8;
    } else if (gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] != 0) {
        v = ApplyFirstWinterPenalty(unit, x, y, v, !forSideTotal && own, x, y);
    } else if (IsUnfitForWinter(unit)) {
        const double l3 = GetLeaderAdminCheckChance(unit);
        v = ApplyFirstWinterDivisors(v, IsUnitInFirstWinterHex(unit), !forSideTotal && own, gGameState.month,
                                     gGameState.year, x, y, ground, l1, l3);
    }

    if (!forSideTotal && IsUnfitForWinter(unit) && IsUnitInFirstWinterHex(unit))
        v = ApplyWinterMorale(unit, v, displayMode);

    if (u.morale < 49 && IsUnitCutOff(unit)) {
        const double f = PercentToFraction((49 - u.morale) * 100 / 50);
        v = LerpByFraction(v, f, v / 10);
    }

    const bool isolated = IsUnitIsolated(unit);
    if (isolated || (u.player != gGameState.playerSide && (u.inSupply < 1 || u.inSupply > 101)))
        v = ApplySupplyToCombatValue(unit, v);
    if (isolated) v = ApplyIsolation(unit, v, x, y);

    if (own) {
        if (!IsUnitReady(unit)) v /= 2;
        v = ApplyVehicleShortage(unit, v, false);
    }
    if (!forSideTotal && own) {
        const int64_t w = displayMode ? 2 * v : v + ScaleReal(v, l1);
        v = LerpByFraction(v, l1, w);
    }
    return ClampI32(v * MoraleLevelOf(u.player) / 100 / 100);
}

namespace {

bool CountsInForceTotals(int id) {
    return gUnits[id].hq < 1 && IsUnitOnMap(id);
}

} // namespace

void ComputeSideForceTotals() {
    // The values change no attachment, position, name or limit of an HQ, no
    // leader and no option: each HQ's excess of command points, and each
    // unit's leader chances, are worked out once.
    const HqCpExcessMemo_c excessMemo;
    const LeaderChanceMemo_c chanceMemo;
    int64_t axis = 0, soviet = 0;
    for (int id = 1; id < kMaxUnits; ++id)
        if (CountsInForceTotals(id))
            (gUnits[id].player == kSideAxis ? axis : soviet) +=
                ComputeUnitCombatValue(id, false, true, false);
    gAiUnitValues[0].attack = ClampI32(axis / 10);
    gAiUnitValues[0].defence = ClampI32(soviet / 10);
}

void ComputeForceTotals() {
    // As in ComputeSideForceTotals, and each unit's leader chances are worked
    // out once for its three values.
    const HqCpExcessMemo_c excessMemo;
    const LeaderChanceMemo_c chanceMemo;
    int64_t axis = 0, soviet = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        AiUnitValue_s& slot = gAiUnitValues[id];
        if (!CountsInForceTotals(id)) {
            slot = {};
            continue;
        }
        // Each unit's side sum is taken before its planned values, as the
        // battles' draws expect.
        (gUnits[id].player == kSideAxis ? axis : soviet) += ComputeUnitCombatValue(id, false, true, false);
        slot.attack = ComputeUnitCombatValue(id, false, false, false);
        slot.defence = ComputeUnitCombatValue(id, true, false, false);
    }
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.x >= 1 || u.hq >= 1 || u.hhq < 1 || u.hhq >= kUnitRefLocation || gUnits[u.hhq].hq >= 1 ||
            !IsUnitOnMap(id))
            continue;
        AiUnitValue_s& carrier = gAiUnitValues[u.hhq];
        carrier.attack = ClampI32(int64_t(carrier.attack) + gAiUnitValues[id].attack);
        carrier.defence = ClampI32(int64_t(carrier.defence) + gAiUnitValues[id].defence);
    }
    gAiUnitValues[0].attack = ClampI32(axis / 10);
    gAiUnitValues[0].defence = ClampI32(soviet / 10);
}

bool IsUnitWornOut(int unit) {
    if (!IsUnitId(unit) || gGameState.turn < 2 || gGameState.aiPassCount < 2) return false;
    const Unit_s& u = gUnits[unit];
    int64_t n = 0, d = 0, f = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0) continue;
        n += s.num;
        d += s.dam;
        f += int64_t(s.fat) * s.num;
    }
    return d > n || (n > 0 && f / n > u.morale);
}

int32_t GetSideForceRatio() {
    const int64_t axis = gAiUnitValues[0].attack, soviet = gAiUnitValues[0].defence;
    return ClampI32(gGameState.playerSide == kSideAxis ? axis / (soviet + 1) : soviet / (axis + 1));
}
