/*
 * Turns counts of elements into combat points and supplies the factors that the unit values
 * multiply them by. GetElementCombatValue starts the chain with a weight picked by
 * gGameState.cvMode; the terrain, winter, vehicle and supply functions then scale a sum by what
 * they read from gUnits and the map. The scaling is mostly integer percent work that truncates, so
 * the order in which a caller chains the steps can change the last digits. An invalid unit id
 * leaves a value as it came. IsElementSlotBroken differs from the rest in that it may write to the
 * unit.
 */
#include "ground/values/combat_modifiers.h"

#include <algorithm>
#include <array>

#include "forces/leaders/leader_checks.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/battle/combat_class_table.h"
#include "ground/move/entry_cost.h"
#include "state/queries/crossings.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/weather/weather.h"

namespace {

// One weight and the element type codes that share it.
struct WeightRow_s {
    int weight;
    std::initializer_list<int> codes;
};

// The table starts at zero, so a code that stands in no row, such as 2 or 5, weighs nothing. Were
// a code put in two rows, the later row would win. Codes must stay below kCvElemCodes.
constexpr std::array<int8_t, kCvElemCodes> BuildDefaultWeights() {
    std::array<int8_t, kCvElemCodes> w{};
    const WeightRow_s rows[] = {
        {9, {13, 14, 15, 17, 35, 36, 37, 61, 63, 64, 65, 68, 69}},
        {8, {60, 66, 72}},
        {7, {12, 18, 47, 67}},
        {5, {39, 59}},
        {4, {7, 11, 19, 41, 73}},
        {3, {1, 3, 16, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 38, 40, 42, 49, 50, 53, 56, 70, 76, 77}},
        {2, {51, 52}},
        {1, {4, 30, 48, 54, 71, 99}},
    };
    for (const WeightRow_s& row : rows)
        for (int code : row.codes)
            w[code] = int8_t(row.weight);
    return w;
}

// The first list holds codes that the default table leaves at 0, the second the three that go from
// 1 down to 0; the other weights carry over unchanged.
constexpr std::array<int8_t, kCvElemCodes> BuildArtilleryWeights() {
    std::array<int8_t, kCvElemCodes> w = BuildDefaultWeights();
    for (int code : {2, 5, 6, 8, 9, 10, 31, 32, 33, 34, 43, 44, 45, 46, 55, 57, 58, 62, 74, 75})
        w[code] = 1;
    for (int code : {54, 71, 99})
        w[code] = 0;
    return w;
}

// Light Woods is left out, so by itself it does not turn the defence factor negative.
bool IsCloseTerrainCode(int terrain) {
    switch (terrain) {
    case kTerrainRough:
    case kTerrainMountains:
    case kTerrainSwamp:
    case kTerrainHeavyWoods:
    case kTerrainCity:
    case kTerrainUrban:
    case kTerrainHeavyUrban:
        return true;
    default:
        return false;
    }
}

// The Fort Level option of the side that settled the hex, held to 0..100;
// a hex settled by no side has no fort level to speak of.
int SettledFortLevel(int x, int y) {
    const int owner = HexControlAt(x, y).startOwner;
    if (owner != kSideAxis && owner != kSideSoviet) return 0;
    return std::clamp<int>(gGameState.options.words[owner][kOptFortLevel], 0, 100);
}

// A hex without a location gives 0 and so falls below each population limit.
int LocationPop(int x, int y) {
    const int loc = GetLocationAtHex(x, y);
    return loc > 0 ? CityAt(loc).pop : 0;
}

// State 151 still earns the city bonus, although ApplySupplyToCombatValue treats it as out of
// supply.
bool InSupplyForCover(int inSupply) {
    return (inSupply >= 1 && inSupply <= 101) || inSupply == 151;
}

// Only x is tested: an x below 1 replaces both coordinates, whatever y holds.
void ResolveHex(int unit, int& x, int& y) {
    if (x < 1) {
        x = GetUnitHexX(unit);
        y = GetUnitHexY(unit);
    }
}

// Between x 55 and 72 the region ends at y 94, so (60, 94) is inside and (60, 95) outside; east of
// 72 y does not matter.
bool InFirstWinterRegion(int x, int y) {
    return x > 72 || (x >= 55 && x <= 72 && y < 95);
}

bool IsSnowOrBlizzard(int condition) {
    return condition == kWeatherSnow || condition == kWeatherBlizzard;
}

int CoverRelief(int terrain) {
    switch (terrain) {
    case kTerrainCity:
        return 3;
    case kTerrainUrban:
        return 4;
    case kTerrainHeavyUrban:
        return 5;
    default:
        return 1;
    }
}

} // namespace

const std::array<int8_t, kCvElemCodes> gCvWeightsDefault = BuildDefaultWeights();
const std::array<int8_t, kCvElemCodes> gCvWeightsArtillery = BuildArtilleryWeights();

// Entry i is 36 + 4 * i, so index 16 gives the whole value back.
const int8_t gWinterRelief[17] = {36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100};

// Example: 5 elements of weight 3 in class 1 with 12 men each give 5 * 3 * 100 = 1500, then 1500 *
// 12 / 10 = 1800, and 3600 in close terrain.
int64_t GetElementCombatValue(int elemType, int count, bool, bool closeTerrain, bool gunsCount) {
    if (count < 1 || !IsGroundElemId(elemType)) return 0;
    const GroundElem_s& e = GroundElemAt(elemType);
    const int code = e.type;
    if (code < 0 || code >= kCvElemCodes) return 0;
    const int mode = gGameState.cvMode;
    int weight = mode >= 2 ? gCvWeightsArtillery[code] : gCvWeightsDefault[code];
    // Modes 2 and 3 drop these three codes; from mode 4 on they count 1 again.
    if (mode > 3 && weight == 0 && (code == 54 || code == 71 || code == 99)) weight = 1;
    const int cls = GetElementCombatClass(code);
    // Fills only a weight of 0, so a gun that already has a weight keeps it.
    if (gunsCount && weight == 0 && (cls == 2 || cls == 8)) weight = 1;
    int64_t value = int64_t(count) * weight * 100;
    if ((cls == 1 || cls == 4) && e.men > 0) value = CeilDiv64(value * e.men, 10);
    // Class 2 is in neither list and keeps its value, while class 8 is halved even when its weight
    // came from gunsCount.
    if (closeTerrain) {
        if (cls == 3 || cls == 7 || cls == 8 || cls == 9)
            value = CeilDiv64(value, 2);
        else if (cls == 1 || cls == 4 || cls == 6)
            value *= 2;
    }
    return value;
}

// Callers read the sign as the close terrain flag and the magnitude as the defender's percent, so
// the two are worked out separately.
int GetTerrainDefenseFactor(int unit, int unitX, int unitY, bool signOnly, int hexX, int hexY) {
    ResolveHex(unit, unitX, unitY);
    if (hexX < 1) {
        hexX = GetUnitHexX(unit);
        hexY = GetUnitHexY(unit);
    }
    const int terrain = GetHexTerrain(hexX, hexY);
    const int pop = LocationPop(hexX, hexY);
    const int fortPoints = HexControlAt(hexX, hexY).fortPoints;
    // Population above 14 or 150 fort points make even open ground count as close.
    const int sign = (IsCloseTerrainCode(terrain) || pop > 14 || fortPoints >= 150) ? -1 : 1;
    if (signOnly) return sign * 100;

    // Fort level 50 with 120 fort points gives 50 * 120 * 2 / 100 = 120: level 50 counts the
    // points once, level 100 twice.
    const int m = int(CeilDiv64(int64_t(SettledFortLevel(hexX, hexY)) * fortPoints * 2, 100));
    int magnitude = 100;
    // With more than 4 population the hex gives its cover even to a unit standing elsewhere. Below
    // that only a unit on the hex is covered; another keeps 100, forts not counted.
    if (pop > 4) {
        switch (terrain) {
        case kTerrainHeavyUrban:
            magnitude = m + 500;
            break;
        case kTerrainRough:
        case kTerrainMountains:
        case kTerrainUrban:
            magnitude = m + 400;
            break;
        case kTerrainSwamp:
        case kTerrainHeavyWoods:
        case kTerrainCity:
            magnitude = m + 300;
            break;
        default:
            magnitude = m + 200;
        }
    } else if (unitX == hexX && unitY == hexY) {
        switch (terrain) {
        case kTerrainRough:
        case kTerrainMountains:
        case kTerrainHeavyUrban:
            magnitude = m + 400;
            break;
        case kTerrainSwamp:
        case kTerrainHeavyWoods:
        case kTerrainUrban:
            magnitude = m + 300;
            break;
        case kTerrainLightWoods:
        case kTerrainCity:
            magnitude = m + 200;
            break;
        default:
            magnitude = m + (pop > 2 ? 200 : 100);
        }
    }
    // Supply doubles city cover: Heavy Urban with population 10 and no forts goes from 500 to
    // 1000. The test against 100 leaves out a unit that got no cover above.
    if (sign < 0 && magnitude > 100 && (terrain == kTerrainUrban || terrain == kTerrainHeavyUrban) &&
        IsUnitId(unit) && InSupplyForCover(gUnits[unit].inSupply))
        magnitude *= 2;
    return sign * magnitude;
}

// Sums relief points into r, the index of gWinterRelief. Example: an attacker in January, zone 1,
// next to the battle hex, with 120 fort points and no location has 4 + 2 + 2 = 8 and keeps 68
// percent.
int64_t ApplyFirstWinterPenalty(int unit, int unitX, int unitY, int64_t value, bool attacking, int hexX,
                                int hexY) {
    if (!IsUnitId(unit)) return value;
    const int year = gGameState.year, month = gGameState.month;
    const bool december = year == 1941 && month == 12;
    const bool early1942 = year == 1942 && month >= 1 && month <= 4;
    if (!december && !early1942) return value;
    // The unit's hex comes first because a missing battle hex falls back on it.
    ResolveHex(unit, unitX, unitY);
    if (hexX < 1) {
        hexX = unitX;
        hexY = unitY;
    }
    if (!InFirstWinterRegion(hexX, hexY)) return value;
    const int ground = GetHexGroundCondition(hexX, hexY);
    if (!IsSnowOrBlizzard(ground)) return value;
    const Unit_s& u = gUnits[unit];
    if (u.player != kSideAxis || u.nat == kNationFinland || IsWinterCapableUnit(unit) ||
        UnitNameContains(unit, "Ski"))
        return value;

    int r = december ? 0 : month == 1 ? 4 : 7;
    static constexpr int kZoneRelief[4] = {3, 2, 1, 0};
    const int zone = GetWeatherZone(hexX, hexY);
    if (zone >= 0 && zone < 4) r += kZoneRelief[zone];
    const int unitTerrain = GetHexTerrain(unitX, unitY);
    const bool unitHasLocation = GetLocationAtHex(unitX, unitY) > 0;
    // Cover and forts of the unit's own hex help only on or next to the battle hex. Forts count in
    // whole steps of 50, so 49 points add nothing.
    if ((unitX == hexX && unitY == hexY) || AreHexesAdjacent(unitX, unitY, hexX, hexY)) {
        if (unitHasLocation) r += CoverRelief(unitTerrain);
        r += HexControlAt(unitX, unitY).fortPoints / 50;
    }
    // A defender's location counts a second time here. In a City on the battle hex, in January,
    // zone 0 and Blizzard without forts, r is 4 + 3 + 3 + 3 + 3 = 16, which means no loss.
    if (!attacking) {
        r += 3;
        if (ground == kWeatherSnow || month == 3 || month == 4) r += 3;
        if (unitHasLocation)
            r += CoverRelief(unitTerrain);
        else if (unitTerrain >= kTerrainRough && unitTerrain <= kTerrainHeavyWoods)
            r += 1;
    }
    // The sum can pass 16, so it is held to the table's last index.
    return value * gWinterRelief[std::clamp(r, 0, 16)] / 100;
}

int64_t ApplyVehicleShortage(int unit, int64_t value, bool exemptOnBattleHex) {
    if (!IsUnitId(unit)) return value;
    const Unit_s& u = gUnits[unit];
    if (exemptOnBattleHex && GetUnitHexX(unit) == gGameState.defenders.x &&
        GetUnitHexY(unit) == gGameState.defenders.y)
        return value;
    // A need of 0 or less leaves here, which keeps the division below from dividing by zero.
    if (u.truck >= u.vNeed || u.vNeed <= 0 || gGameState.unitStatus[unit] == kUnitStatusStatic) return value;
    const int64_t pct = int64_t(std::max(u.truck, 0)) * 100 / u.vNeed;
    // With 30 of 60 vehicles pct is 50: a unit on foot keeps 95 percent, a motorized one 90. With
    // none they keep 90 and 80.
    if (u.motorized <= 0) return value * (90 + pct / 10) / 100;
    return value * (80 + pct / 5) / 100;
}

int64_t ApplySupplyToCombatValue(int unit, int64_t value) {
    if (!IsUnitId(unit)) return value;
    const Unit_s& u = gUnits[unit];
    // The floor is taken from the incoming value, before the shortages multiply. Half the supplies
    // and a fifth of the ammunition take 1200 to 600 and then 120, which the floor lifts to 300.
    const int64_t floor = u.inSupply > 101 ? value / 3 : int64_t(double(value) * 0.25);
    int64_t scaled = value;
    // Only a shortage scales; stock above need gains nothing, and a need of 0 is passed over.
    auto scale = [&](int32_t held, int32_t need) {
        if (held < need && need > 0) scaled = scaled * std::max(held, 0) / need;
    };
    if (u.motorized <= 0)
        scale(u.sup, u.sNeed);
    else
        scale(u.fuel, u.fNeed);
    scale(u.ammo, u.aNeed);
    return std::max(floor, scaled);
}

bool IsUnitInFirstWinterHex(int unit) {
    return IsUnitId(unit) && IsFirstWinterHex(GetUnitHexX(unit), GetUnitHexY(unit));
}

bool IsArmouredForCombat(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].hq >= 1) return false;
    const int t = GetUnitObType(unit);
    return t == kObTypeArmor || t == kObTypeMechanized || t == kObTypeMotorizedInfantry ||
           t == kObTypeSpArtillery;
}

bool RollUnitLeaderCheck(int unit) {
    return IsArmouredForCombat(unit) ? RollLeaderMechCheck(unit) : RollLeaderInfantryCheck(unit);
}

// Must pick its branch by the same test as RollUnitLeaderCheck, or the expected values would use
// the chance of a different roll.
double GetUnitLeaderCheckChance(int unit) {
    return IsArmouredForCombat(unit) ? GetLeaderMechCheckChance(unit) : GetLeaderInfantryCheckChance(unit);
}

bool IsElementSlotBroken(int unit, int slot) {
    if (!IsUnitId(unit) || slot < 0 || slot >= kUnitSquadSlots) return false;
    Unit_s& u = gUnits[unit];
    // The 50 is stored in the unit record, so this test changes the morale that later readers see.
    if (u.morale == 0) u.morale = 50;
    const Squad_s& q = u.sqd[slot];
    // With 3 of 10 disabled and fatigue 25 the limit is 55: morale 54 is broken, 55 holds. An
    // empty slot takes 200 instead, which also avoids dividing by zero.
    const int share = q.num < 1 ? 200 : q.dis * 100 / q.num;
    return u.morale < share + q.fat;
}

bool AreAllElementsBroken(int unit) {
    if (!IsUnitId(unit)) return false;
    for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
        const Squad_s& q = gUnits[unit].sqd[slot];
        if (q.u == 0 || q.num < 1 || IsElementSlotBroken(unit, slot)) continue;
        const int cls = GetGroundElementClass(q.u);
        // Class 3 always counts as fighting, class 0 only when IsNonFightingSlot does not exclude
        // the slot; other classes cannot keep the unit in the fight.
        if (cls != 3 && (cls != 0 || IsNonFightingSlot(unit, slot))) continue;
        return false;
    }
    return true;
}
