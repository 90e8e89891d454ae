#include "ai/values/force_estimate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ai/values/force_values.h"
#include "forces/command/hq_command.h"
#include "forces/units/element_combat_class.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/unit_experience.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/cut_off.h"
#include "ground/move/entry_cost.h"
#include "ground/probability.h"
#include "ground/values/combat_modifiers.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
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

constexpr int kForceGroundMud = 1;
constexpr int kGroundSnow = 2;
constexpr int kForceGroundBlizzard = 3;

// The two experience or morale steps: the value lifted toward double by f,
// then dropped toward half by 1 - f (net (1 + f)^2 / 2).
int64_t LiftByFraction(int64_t v, double f) {
    v = LerpByFraction(v, f, 2 * v);
    return LerpByFraction(v, 1 - f, v / 2);
}
int64_t LiftByPercent(int64_t v, int percent) {
    return LiftByFraction(v, PercentToFraction(percent + 1));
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
        (ground == kGroundSnow || ground == kForceGroundBlizzard)) {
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
// nearestFriend, when given, keeps the distance to the nearest friend once
// found (a negative value: not yet found).
int64_t ApplyIsolation(int unit, int64_t v, int x, int y, int* nearestFriend = nullptr) {
    const Unit_s& u = gUnits[unit];
    const int t = GetTerrainDefenseFactor(unit, x, y, false, 0, 0);
    const int t2 = std::abs(t);
    if (t < 0 && IsHexOnRulesMap(x, y) && HexControlAt(x, y).fortPoints >= 50) return v;
    double h = 0;
    if (t2 < 500 && u.morale < 59) {
        if (nearestFriend && *nearestFriend < 0) *nearestFriend = GetNearestFriendlyUnitDistance(unit);
        const int d = nearestFriend ? *nearestFriend : GetNearestFriendlyUnitDistance(unit);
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

int32_t ComputeUnitCombatValuePlain(int unit, bool asDefender, bool forSideTotal, bool displayMode) {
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
    if (ski && ground == kForceGroundBlizzard) v *= 3;
    if (ski && ground == kGroundSnow) v *= 2;
    if (IsWinterCapableUnit(unit) && IsMountainHex(x, y)) v *= 2;
    if (!asDefender && ground == kForceGroundMud) {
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

// What every estimate of a unit shares. Working a value out changes none of
// it: its one draw (a unit's average experience in the winter) writes
// nothing, and the leader chances and the ground are read alike each time.
struct CombatFacts_s {
    int x = 0, y = 0;
    bool ski = false;
    bool winterCapable = false;
    bool unfitForWinter = false;
    bool inFirstWinterHex = false;
    double l1 = 0, l2 = 0;
    int64_t cover = 0; // the defender's cover
    int ground = 0;
    int nearestFriend = -1; // found when an isolated unit first asks
    int ready = -1;         // IsUnitReady
    double moraleLift = 0;  // the unit's morale as LiftByPercent reads it
};

// False for a unit worth nothing (its every value is 0). strengthOf(unit)
// answers GetUnitStrength(unit, false).
template <class Strength> bool GatherCombatFacts(int unit, CombatFacts_s& f, Strength strengthOf) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    if (u.hq >= 1 || u.routed != 0) return false;
    if (u.x < 1 && u.hhq > 0 && u.hhq < kUnitRefLocation && gUnits[u.hhq].routed != 0) return false;
    // IsUnitWeak and IsUnitReady of a unit that is no HQ and not routed:
    // both weigh the same strength.
    if (!IsObTypeId(u.type)) return false;
    const int strength = strengthOf(unit);
    if (strength < 11) return false;
    f.ready = strength >= 90 - u.morale ? 1 : 0;
    f.moraleLift = PercentToFraction(u.morale + 1);
    f.x = GetUnitHexX(unit);
    f.y = GetUnitHexY(unit);
    const int obType = GetUnitObType(unit);
    GetLeaderCombatCheckChances(unit, IsMechanizedType(obType), &f.l1, &f.l2);
    f.cover = std::abs(GetTerrainDefenseFactor(unit, f.x, f.y, false, f.x, f.y));
    f.ski = UnitNameContains(unit, "Ski");
    f.winterCapable = obType == kObTypeMountainInfantry || f.ski;
    f.unfitForWinter = u.player == kSideAxis && u.nat != kNationFinland && !f.winterCapable;
    f.inFirstWinterHex = IsFirstWinterHex(f.x, f.y);
    f.ground = GetHexGroundCondition(f.x, f.y);
    return true;
}

// The elements' values summed, as they stand and under the defender's
// cover (each element's value covered on its own).
struct ElementSums_s {
    int64_t open = 0;
    int64_t covered = 0;
};

// An element's value through its experience, the unit's morale, its
// fatigue and the two leader chances.
int64_t WeighElementValue(int64_t v, const Squad_s& s, const CombatFacts_s& f) {
    v = LiftByPercent(v, s.exp);
    v = LiftByFraction(v, f.moraleLift);
    v = v * (300 - s.fat) / 300;
    v = ScaleByFractionCurve(v, f.l1);
    return ScaleByFractionCurve(v, f.l2);
}

ElementSums_s SumElementValues(const Unit_s& u, const CombatFacts_s& f, bool own, bool forSideTotal,
                               bool displayMode) {
    ElementSums_s sums;
    for (const Squad_s& s : u.sqd) {
        const int active = s.num - s.dis;
        if (s.u <= 0 || active <= 0) continue;
        const int64_t v = WeighElementValue(
            displayMode ? GetElementCombatValue(s.u, active, own, false, false)
                        : GetArtilleryElementValue(s.u, active, own, false, forSideTotal, u.aNeed, u.ammo),
            s, f);
        sums.open += v;
        sums.covered += v * f.cover / 100;
    }
    return sums;
}

// The sums for the side total (forSum.open) and for the planned values
// (planned) at once: an element weighs alike in both unless the side
// total counts guns that the planned values leave out.
void SumElementValuesForTotals(const Unit_s& u, const CombatFacts_s& f, bool own, ElementSums_s& forSum,
                               ElementSums_s& planned) {
    for (const Squad_s& s : u.sqd) {
        const int active = s.num - s.dis;
        if (s.u <= 0 || active <= 0) continue;
        const int64_t base = GetArtilleryElementValue(s.u, active, own, false, false, u.aNeed, u.ammo);
        // The side total differs only for an element of no weight (its guns
        // then count one): any other is worth the same in both.
        const int64_t baseForSum =
            base != 0 ? base : GetArtilleryElementValue(s.u, active, own, false, true, u.aNeed, u.ammo);
        const int64_t v = WeighElementValue(base, s, f);
        planned.open += v;
        planned.covered += v * f.cover / 100;
        forSum.open += baseForSum == base ? v : WeighElementValue(baseForSum, s, f);
    }
}

// The element sums of the force totals, kept per unit from one run of the
// totals to the next: a battle or a move changes the elements of few units,
// and the sums read nothing but what the key holds (and the element table,
// whose type and men fields are compared as a whole at each run).
struct TotalsSumsKey_s {
    Squad_s sqd[kUnitSquadSlots];
    double l1 = 0, l2 = 0;
    int64_t cover = 0;
    int32_t aNeed = 0, ammo = 0;
    int32_t morale = 0;
    int32_t own = 0;
    int32_t cvMode = 0;
};

struct TotalsSums_s {
    TotalsSumsKey_s key;
    ElementSums_s forSum, planned;
    bool held = false;
    // The unit's strength, kept with the key's elements and the unit's
    // formation type, HQ level and part (besides the element and formation
    // tables, what the strength reads).
    bool strengthHeld = false;
    int32_t strength = 0;
    int16_t type = 0, hq = 0, subTo = 0;
};

struct ElementFacts_s {
    int16_t type, men;
    bool operator==(const ElementFacts_s&) const = default;
};

// The formation table's slots as the kept strengths read them.
struct ObSlots_s {
    int16_t sqd[kObTypeSlots];
    int16_t sqdNum[kObTypeSlots];
};

std::vector<TotalsSums_s> gTotalsSums;       // by unit id, while the totals are kept
std::vector<ElementFacts_s> gTotalsElements; // the element table as the kept sums read it
std::vector<ObSlots_s> gTotalsObSlots;       // the formation table as the kept strengths read it

// Drops every kept sum when the element or formation table differs from the
// one they were worked out with (a game loaded or edited since).
void CheckTotalsElements() {
    bool same =
        gTotalsElements.size() == size_t(kMaxGroundElems) && gTotalsObSlots.size() == size_t(kMaxObTypes);
    for (int e = 0; same && e < kMaxGroundElems; ++e)
        same = gTotalsElements[size_t(e)] == ElementFacts_s{gGroundElems[e].type, gGroundElems[e].men};
    for (int t = 0; same && t < kMaxObTypes; ++t)
        same =
            std::memcmp(gTotalsObSlots[size_t(t)].sqd, gObTypes[t].sqd, sizeof gObTypes[t].sqd) == 0 &&
            std::memcmp(gTotalsObSlots[size_t(t)].sqdNum, gObTypes[t].sqdNum, sizeof gObTypes[t].sqdNum) == 0;
    if (same) return;
    gTotalsElements.resize(size_t(kMaxGroundElems));
    for (int e = 0; e < kMaxGroundElems; ++e)
        gTotalsElements[size_t(e)] = {gGroundElems[e].type, gGroundElems[e].men};
    gTotalsObSlots.resize(size_t(kMaxObTypes));
    for (int t = 0; t < kMaxObTypes; ++t) {
        std::memcpy(gTotalsObSlots[size_t(t)].sqd, gObTypes[t].sqd, sizeof gObTypes[t].sqd);
        std::memcpy(gTotalsObSlots[size_t(t)].sqdNum, gObTypes[t].sqdNum, sizeof gObTypes[t].sqdNum);
    }
    gTotalsSums.assign(size_t(kMaxUnits), TotalsSums_s{});
}

// Whether the unit's elements are those its kept key holds, compared once
// per unit and run: the kept strength and the kept sums both ask, and
// nothing between the two writes the unit or the key.
class SameElements_c {
  public:
    explicit SameElements_c(int unit) : unit_(unit) {}
    bool operator()() {
        if (answer_ < 0) {
            const TotalsSums_s& kept = gTotalsSums[size_t(unit_)];
            answer_ = std::memcmp(kept.key.sqd, gUnits[unit_].sqd, sizeof kept.key.sqd) == 0 ? 1 : 0;
        }
        return answer_ != 0;
    }

  private:
    int unit_;
    int answer_ = -1;
};

// GetUnitStrength (unit, false), kept from the run before while the unit's
// elements, formation type, HQ level and part are as they were then.
int KeptStrength(int unit, SameElements_c& sameElements) {
    TotalsSums_s& kept = gTotalsSums[size_t(unit)];
    const Unit_s& u = gUnits[unit];
    if (kept.strengthHeld && kept.type == u.type && kept.hq == u.hq && kept.subTo == u.subTo &&
        sameElements())
        return kept.strength;
    kept.strengthHeld = false;
    return GetUnitStrength(unit, false);
}

// Keeps the strength worked out for the unit once its key holds its present
// elements.
void KeepStrength(int unit, int strength) {
    TotalsSums_s& kept = gTotalsSums[size_t(unit)];
    const Unit_s& u = gUnits[unit];
    kept.strength = strength;
    kept.type = u.type;
    kept.hq = u.hq;
    kept.subTo = u.subTo;
    kept.strengthHeld = true;
}

void SumElementValuesKept(int unit, const Unit_s& u, const CombatFacts_s& f, bool own, ElementSums_s& forSum,
                          ElementSums_s& planned, SameElements_c& sameElements) {
    TotalsSums_s& kept = gTotalsSums[size_t(unit)];
    TotalsSumsKey_s& key = kept.key;
    // The doubles compared bit for bit: the same bits weigh alike.
    const bool same = kept.held && std::memcmp(&key.l1, &f.l1, sizeof f.l1) == 0 &&
                      std::memcmp(&key.l2, &f.l2, sizeof f.l2) == 0 && key.cover == f.cover &&
                      key.aNeed == u.aNeed && key.ammo == u.ammo && key.morale == u.morale &&
                      key.own == (own ? 1 : 0) && key.cvMode == gGameState.cvMode && sameElements();
    if (!same) {
        std::memcpy(key.sqd, u.sqd, sizeof key.sqd);
        key.l1 = f.l1;
        key.l2 = f.l2;
        key.cover = f.cover;
        key.aNeed = u.aNeed;
        key.ammo = u.ammo;
        key.morale = u.morale;
        key.own = own ? 1 : 0;
        key.cvMode = gGameState.cvMode;
        kept.forSum = {};
        kept.planned = {};
        SumElementValuesForTotals(u, f, own, kept.forSum, kept.planned);
        kept.held = true;
    }
    forSum = kept.forSum;
    planned = kept.planned;
}

// The steps after the elements' sum: ground and weather, the first winter,
// cut off, supply and isolation, readiness and vehicles, the planned
// attack's leader bonus and the side's morale level.
int32_t FinishCombatValue(int unit, CombatFacts_s& f, int64_t total, bool asDefender, bool forSideTotal,
                          bool displayMode) {
    const Unit_s& u = gUnits[unit];
    const int x = f.x, y = f.y;
    const bool own = displayMode ? !asDefender : !asDefender && u.player == gGameState.playerSide;
    int64_t v = total;

    // Weather and ground.
    const int ground = f.ground;
    if (f.ski && ground == kForceGroundBlizzard) v *= 3;
    if (f.ski && ground == kGroundSnow) v *= 2;
    if (f.winterCapable && IsMountainHex(x, y)) v *= 2;
    if (!asDefender && ground == kForceGroundMud) {
        v /= 8;
    } else if (gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] != 0) {
        v = ApplyFirstWinterPenalty(unit, x, y, v, !forSideTotal && own, x, y);
    } else if (f.unfitForWinter) {
        // The admin chance weighs only a unit the first winter reaches.
        const GameState_s& gs = gGameState;
        const bool planned = !forSideTotal && own;
        const bool reached = f.inFirstWinterHex
                                 ? gs.year < 1942 || gs.month == 1 || gs.month == 2
                                 : planned && gs.year == 1942 && gs.month >= 2 && gs.month <= 4 &&
                                       (x > 72 || (y < 95 && x > 54)) &&
                                       (ground == kGroundSnow || ground == kForceGroundBlizzard);
        if (reached) {
            const double l3 = GetLeaderAdminCheckChance(unit);
            v = ApplyFirstWinterDivisors(v, f.inFirstWinterHex, planned, gs.month, gs.year, x, y, ground,
                                         f.l1, l3);
        }
    }

    if (!forSideTotal && f.unfitForWinter && f.inFirstWinterHex) v = ApplyWinterMorale(unit, v, displayMode);

    if (u.morale < 49 && IsUnitCutOff(unit)) {
        const double c = PercentToFraction((49 - u.morale) * 100 / 50);
        v = LerpByFraction(v, c, v / 10);
    }

    const bool isolated = IsUnitIsolated(unit);
    if (isolated || (u.player != gGameState.playerSide && (u.inSupply < 1 || u.inSupply > 101)))
        v = ApplySupplyToCombatValue(unit, v);
    if (isolated) v = ApplyIsolation(unit, v, x, y, &f.nearestFriend);

    if (own) {
        if (f.ready == 0) v /= 2;
        v = ApplyVehicleShortage(unit, v, false);
    }
    if (!forSideTotal && own) {
        const int64_t w = displayMode ? 2 * v : v + ScaleReal(v, f.l1);
        v = LerpByFraction(v, f.l1, w);
    }
    return ClampI32(v * MoraleLevelOf(u.player) / 100 / 100);
}

// The three values the force totals keep of a unit, in the order the plain
// form works them out (the side sum's, the attack's, the defence's): the
// facts gathered once, each element weighed once where the side sum values
// it as the planned values do.
struct UnitValues_s {
    int32_t sideSum = 0, attack = 0, defence = 0;
};

UnitValues_s ComputeUnitValuesForTotals(int unit) {
    UnitValues_s out;
    CombatFacts_s f;
    int strength = 0;
    SameElements_c sameElements(unit);
    if (!GatherCombatFacts(unit, f, [&](int id) { return strength = KeptStrength(id, sameElements); }))
        return out;
    const Unit_s& u = gUnits[unit];
    const bool own = u.player == gGameState.playerSide;
    ElementSums_s forSum, planned;
    SumElementValuesKept(unit, u, f, own, forSum, planned, sameElements);
    KeepStrength(unit, strength);
    out.sideSum = FinishCombatValue(unit, f, forSum.open, false, true, false);
    out.attack = FinishCombatValue(unit, f, planned.open, false, false, false);
    out.defence = FinishCombatValue(unit, f, planned.covered, true, false, false);
    return out;
}

bool gPlainForceTotals = false;

} // namespace

int32_t ComputeUnitCombatValue(int unit, bool asDefender, bool forSideTotal, bool displayMode) {
    CombatFacts_s f;
    if (!GatherCombatFacts(unit, f, [](int id) { return GetUnitStrength(id, false); })) return 0;
    const Unit_s& u = gUnits[unit];
    const bool own = displayMode ? !asDefender : !asDefender && u.player == gGameState.playerSide;
    const ElementSums_s sums = SumElementValues(u, f, own, forSideTotal, displayMode);
    return FinishCombatValue(unit, f, asDefender ? sums.covered : sums.open, asDefender, forSideTotal,
                             displayMode);
}

namespace {

bool CountsInForceTotals(int id) {
    return gUnits[id].hq < 1 && IsUnitOnMap(id);
}

// A unit off the map held by a carrier that is no HQ: its values count into
// the carrier's too.
bool IsCarriedUnit(const Unit_s& u) {
    return u.x < 1 && u.hq < 1 && u.hhq >= 1 && u.hhq < kUnitRefLocation && gUnits[u.hhq].hq < 1;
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
    bool checked = false;
    // The units off the map that a carrier (no HQ) holds, found as the
    // values are worked out (in id order, as the plain form's scan adds
    // them): working the values out moves no unit and changes no
    // attachment.
    static std::vector<int> carried;
    carried.clear();
    for (int id = 1; id < kMaxUnits; ++id) {
        AiUnitValue_s& slot = gAiUnitValues[id];
        if (!CountsInForceTotals(id)) {
            slot = {};
            continue;
        }
        if (!gPlainForceTotals && IsCarriedUnit(gUnits[id])) carried.push_back(id);
        // Each unit's side sum is taken before its planned values, as the
        // battles' draws expect.
        if (gPlainForceTotals) {
            (gUnits[id].player == kSideAxis ? axis : soviet) +=
                ComputeUnitCombatValuePlain(id, false, true, false);
            slot.attack = ComputeUnitCombatValuePlain(id, false, false, false);
            slot.defence = ComputeUnitCombatValuePlain(id, true, false, false);
            continue;
        }
        if (!checked) {
            CheckTotalsElements();
            checked = true;
        }
        const UnitValues_s values = ComputeUnitValuesForTotals(id);
        (gUnits[id].player == kSideAxis ? axis : soviet) += values.sideSum;
        slot.attack = values.attack;
        slot.defence = values.defence;
    }
    const auto addToCarrier = [](int id) {
        AiUnitValue_s& carrier = gAiUnitValues[gUnits[id].hhq];
        carrier.attack = ClampI32(int64_t(carrier.attack) + gAiUnitValues[id].attack);
        carrier.defence = ClampI32(int64_t(carrier.defence) + gAiUnitValues[id].defence);
    };
    if (gPlainForceTotals) {
        for (int id = 1; id < kMaxUnits; ++id)
            if (IsCarriedUnit(gUnits[id]) && IsUnitOnMap(id)) addToCarrier(id);
    } else {
        for (int id : carried)
            addToCarrier(id);
    }
    gAiUnitValues[0].attack = ClampI32(axis / 10);
    gAiUnitValues[0].defence = ClampI32(soviet / 10);
}

void SetPlainForceTotals(bool plain) {
    gPlainForceTotals = plain;
}

void ForgetKeptForceTotals() {
    for (TotalsSums_s& kept : gTotalsSums)
        kept.held = kept.strengthHeld = false;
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
