/*
 * Turns the circumstances in which a unit enters a battle into lost order, strength and experience
 * in its element slots. The effects share a few slot fields, the elements present (num), disrupted
 * (dis) and damaged (dam), so their order matters: ConvertDisruptionToFatigue empties the
 * disruption, ApplyPendingDisruption overwrites it, and the transit, river and winter effects add
 * to what they find. Most rolls come from the unit's own random stream; the size of the winter
 * shares does not.
 */
#include "ground/battle/entry_effects.h"

#include <algorithm>
#include <cstdint>

#include "ai/values/enemy_distance.h"
#include "engine/core/random.h"
#include "ground/attacks/battle_predicates.h"
#include "state/queries/unit_basics.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

namespace {

constexpr int kFatigueMax = 99;
constexpr int kWinterFatigueMax = 90;
constexpr int kShortReachCost = 6; // hexside cost up to which 6000 m counts as long range
constexpr int kLongRangeShort = 6000;
constexpr int kLongRangeFar = 12000;
// The hex whose Soviet garrison the opening surprise leaves alone.
constexpr int kSurpriseExemptX = 57;
constexpr int kSurpriseExemptY = 14;

// random(n) of the unit's own stream: 0..n-1, 0 without a draw for n <= 0.
int EffectRand(int unit, int n) {
    return n > 0 ? GetUnitRandom(unit, n) : 0;
}

// Sums are made in 64 bits and narrowed here, so that a large slot saturates instead of wrapping
// to a negative count.
int16_t ClampShort(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// A side without an option block gets 100, the neutral percentage.
int SideOption(int side, int word) {
    if (side < kOptionBlockAxis || side > kOptionBlockSoviet) return 100;
    return gGameState.options.words[side][word];
}

bool ReducedBlizzard() {
    return gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] != 0;
}

// Whether one of the element type's weapons reaches the range.
bool ElementReaches(int elemId, int range) {
    if (!IsGroundElemId(elemId)) return false;
    const GroundElem_s& e = GroundElemAt(elemId);
    for (int w = 0; w < kEquipWeaponSlots; ++w) {
        const int dev = e.wpn[w];
        if (dev > 0 && IsDeviceId(dev) && int(DeviceAt(dev).rg) >= range) return true;
    }
    return false;
}

// Supplies, fuel and ammunition at random(need / 2) + need / part.
void SetOpeningStocks(int unit, int part) {
    // With a need of 100 and part 3 a stock comes to 33 plus 0..49, so 33..82. The three draws
    // share one stream, and changing their order would change the stocks.
    Unit_s& u = gUnits[unit];
    u.sup = EffectRand(unit, u.sNeed / 2) + u.sNeed / part;
    u.fuel = EffectRand(unit, u.fNeed / 2) + u.fNeed / part;
    u.ammo = EffectRand(unit, u.aNeed / 2) + u.aNeed / part;
}

void SetFortPoints(int x, int y, int points) {
    HexControlAt(x, y).fortPoints = uint8_t(std::clamp(points, 0, 255));
}

// The first-winter increment of disruption: (draw + 20) percent of the
// undisrupted elements.
int WinterShare(int drawMax, const Squad_s& s) {
    // The floor at 0 keeps a slot with more disrupted than present elements from yielding a
    // negative increment.
    return (EngRandom1(drawMax) + 20) * std::max(0, s.num - s.dis) / 100;
}

} // namespace

// With 10 of 40 elements disrupted the share is 25 percent, which adds 5 fatigue, or 10 under the
// first-turn rule. Fatigue stops at 99.
void ConvertDisruptionToFatigue(int unit) {
    if (!IsUnitId(unit)) return;
    const bool firstTurn = IsFirstTurnRule();
    for (Squad_s& s : gUnits[unit].sqd) {
        // Fatigue is dropped when neither present nor damaged elements remain; a slot with damaged
        // ones alone keeps it.
        if (s.num + s.dam < 1) s.fat = 0;
        if (s.dis < 0 || s.num < 1) {
            s.dis = 0;
            continue;
        }
        // Capping at the elements present limits the share to 100 percent, and it also keeps the
        // division below to at most 20 points.
        s.dis = std::min(s.dis, s.num);
        const int f = (s.dis * 100 / s.num) / 5;
        int fat = s.fat + f;
        if (firstTurn) fat += f;
        s.fat = uint8_t(std::min(fat, kFatigueMax));
        s.dis = 0;
    }
}

// Replaces the disruption instead of adding to it, so older disruption has to be converted to
// fatigue first. A second call would find the percentage at 0 and clear what the first one set.
void ApplyPendingDisruption(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int p = u.dam;
    for (Squad_s& s : u.sqd) {
        if (s.u <= 0 || s.num <= 0) continue;
        s.dis = int16_t(std::min<int>(s.num, s.num * p / 100));
    }
    u.dam = 0;
}

// A slot of 40 with 10 disrupted has a third of 10: it rises to 21..30, and by 10 more if the roll
// beats its experience, never past 40. The added 1 makes even a tiny slot suffer; the cap brings
// an empty one back to 0.
void DisruptUnitInTransit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].loaded == 0) return;
    for (Squad_s& s : gUnits[unit].sqd) {
        const int a = (s.num - s.dis) / 3;
        int64_t dis = int64_t(s.dis) + EffectRand(unit, a) + a + 1;
        if (EffectRand(unit, 100) > s.exp) dis += a;
        s.dis = ClampShort(std::min<int64_t>(dis, s.num));
    }
}

// A fresh slot of 40 has a quarter of 10, so 11..20 become disrupted, with 10 more for a failed
// experience roll and another 10 for a hexside cost above 6. For engineers the quarter shrinks to
// 2, giving 3..4 before the extras.
void DisruptRiverCrossingAttacker(int unit, int hexsideCost) {
    if (!IsUnitId(unit)) return;
    const int reach = hexsideCost <= kShortReachCost ? kLongRangeShort : kLongRangeFar;
    const bool engineer = GetUnitObType(unit) == kObTypeEngineer;
    for (Squad_s& s : gUnits[unit].sqd) {
        if (ElementReaches(s.u, reach)) continue;
        if (s.dis < 0) s.dis = 0;
        // Skips empty and fully disrupted slots before any draw, so they use nothing from the
        // unit's stream.
        if (s.dis >= s.num) continue;
        int a = (s.num - s.dis) / 4;
        if (engineer) a /= 4;
        int64_t dis = int64_t(s.dis) + EffectRand(unit, a) + a + 1;
        if (EffectRand(unit, 100) > s.exp) dis += a;
        if (hexsideCost > kShortReachCost) dis += a;
        s.dis = ClampShort(std::min<int64_t>(dis, s.num));
    }
}

// Works in stages that feed one another: rear-area units first get their damaged elements back,
// turn 0 then sets forts, stocks and morale, and the new morale drives the experience and loss
// rolls of the slots at the end.
void ApplyFirstTurnSurprise(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    u.inSupply = 1;
    if (u.x == kSurpriseExemptX && u.y == kSurpriseExemptY) return;
    int hx = u.x, hy = u.y;
    // A unit off the map borrows its superior's hex for the morale bonuses and the box tests; the
    // row bands below still read its own position.
    if (hx < 1) {
        hx = GetUnitHexX(u.hhq);
        hy = GetUnitHexY(u.hhq);
    }
    const bool rearArea = u.y > 31 && u.x < 80;
    if (rearArea) {
        for (Squad_s& s : u.sqd) {
            s.num = ClampShort(int64_t(s.num) + s.dam);
            s.dam = 0;
            s.dis = 0;
        }
    }
    // Divisor for the rear-area losses: a smaller value means heavier ones. It is 30, or 20 in the
    // branch below, and each failed test further down halves it, so 30 can fall to 15 and then 7.
    int d = 30;
    const int moraleOption = SideOption(u.player, kOptMoraleLevel);
    const bool nkvd = UnitNameContains(unit, "NKVD");
    if (gGameState.turn <= 0) {
        const int fort = HexControlAt(u.x, u.y).fortPoints;
        if (u.y < 39 || (u.y >= 74 && u.y <= 90) || nkvd || GetUnitObType(unit) == kObTypeFort) {
            const int near = NearestEnemyCombatUnitDistance(unit);
            if (u.y < 15 && near < 3 && fort < 100) {
                // Gives 50..174 points in the far north, against 50..74 or 50..99 elsewhere. Hexes
                // already at 100 points or more keep their fort, and the unit its stocks.
                SetFortPoints(u.x, u.y, EffectRand(unit, 125) + 50);
                SetOpeningStocks(unit, 3);
            } else if (near <= 2 && fort < 100) {
                SetFortPoints(u.x, u.y,
                              moraleOption <= 100 ? EffectRand(unit, 25) + 50 : EffectRand(unit, 50) + 50);
                SetOpeningStocks(unit, 3);
            }
        } else {
            d = 20;
            if (NearestEnemyCombatUnitDistance(unit) < 3 && fort < 100) {
                SetFortPoints(u.x, u.y, EffectRand(unit, 25) + 50);
                SetOpeningStocks(unit, 4);
            }
        }
        // Starts at 30..53, or 27..47 when motorized, and is then scaled by the morale option: a
        // roll of 40 at option 80 becomes 32, and 42 with the bonus of 10. The last clamp lifts
        // any result to at least 30.
        int m = EffectRand(unit, 24) + 30;
        if (u.motorized == 1) m = int(m * 0.9);
        m = std::max(m, 10);
        if (moraleOption != 100) m = std::max(moraleOption * m / 100, 10);
        if (hx < 73 && hy >= 73 && hy <= 97)
            m += 10;
        else if ((hx > 99 && hy < 55) || nkvd)
            m += 5;
        u.morale = int16_t(std::clamp(m, 30, 99));
        // Morale is the percentage chance of going into reserve; fort units stay out.
        if (EffectRand(unit, 100) < u.morale && GetUnitObType(unit) != kObTypeFort)
            gGameState.unitStatus[unit] = kUnitStatusReserve;
    }
    // A failed morale roll leads to a second contest, a draw below the morale option against a
    // draw below 100. A lower option therefore loses it more often and doubles the losses.
    for (int k = 0; k < 2; ++k) {
        if (EffectRand(unit, 100) > u.morale) {
            const int a = EffectRand(unit, moraleOption);
            if (a < EffectRand(unit, 100)) d /= 2;
        }
    }
    const bool box = IsNorthEastBox(hx, hy) || IsSouthWestFrontBox(hx, hy);
    for (Squad_s& s : u.sqd) {
        if (s.u <= 0 || s.num <= 0) continue;
        // Morale 50 gives 33 plus 0..24, so experience 33..57.
        const int exp = EffectRand(unit, u.morale) / 2 + int(u.morale * 0.66);
        s.exp = uint8_t(std::clamp(exp, 20, 99));
        if (rearArea) {
            // With 60 elements and a divisor of 30 the share is 2: 3..4 elements are damaged, up
            // to 8 when both the experience and the morale roll fail, and half of that in the two
            // boxes. They move from present to damaged, so the slot's total is kept.
            const int a = s.num / d;
            int h = EffectRand(unit, a) + a + 1;
            if (EffectRand(unit, 100) > s.exp) h += a;
            if (EffectRand(unit, 100) > u.morale) h += a;
            if (box) h /= 2;
            h = std::min<int>(h, s.num);
            s.num = int16_t(s.num - h);
            s.dam = ClampShort(int64_t(s.dam) + h);
        }
        // Taken from what is left after the losses above.
        const int a = s.num / 6;
        int k = EffectRand(unit, a) + a + 1;
        if (EffectRand(unit, 100) > s.exp) k += a;
        if (EffectRand(unit, 100) > u.morale) k += a;
        if (box) k /= 2;
        s.dis = ClampShort(std::min<int64_t>(int64_t(s.dis) + k, s.num));
    }
}

void ApplyFirstWinterToUnit(int unit) {
    if (!IsUnitId(unit)) return;
    if (UnitNameContains(unit, "Ski") || GetUnitObType(unit) == kObTypeMountainInfantry) return;
    const int month = gGameState.month;
    // A larger c makes the rolls below milder. At experience 50 a roll of 0..129 in December fails
    // about 61 percent of the time, one of 0..89 in February about 43 percent.
    const int c = month == 12 ? 20 : month == 2 ? 60 : 40;
    const bool reduced = ReducedBlizzard();
    const int toMove = gGameState.playerSide;
    Unit_s& u = gUnits[unit];
    for (Squad_s& s : u.sqd) {
        if (s.u <= 0 || s.num <= 0) continue;
        // Fatigue already above the winter ceiling is left as it is.
        if (s.fat < kWinterFatigueMax) s.fat = uint8_t(s.fat + 1);
        // The unconditional share falls in the Axis turn; in the Soviet turn just the two rolled
        // ones apply, at half size.
        if (toMove == kSideAxis) {
            int add = WinterShare(10, s);
            if (reduced) add /= 2;
            s.dis = ClampShort(int64_t(s.dis) + add);
        }
        // Reads the disruption as it stands, so a second chill takes its percentage from the fewer
        // elements still in order.
        auto chill = [&] {
            int add = WinterShare(20, s);
            if (toMove == kSideSoviet) add /= 2;
            if (reduced) add /= 2;
            s.dis = ClampShort(int64_t(s.dis) + add);
        };
        if (EffectRand(unit, 150 - c) > s.exp) chill();
        if (EffectRand(unit, 150 - c) > u.morale) chill();
        // Leaves at least one element in order, so the cold alone never disables a whole slot.
        if (s.dis >= s.num) s.dis = int16_t(s.num - 1);
    }
}

void InstallBattleEntryServices() {
    gGameServices.applyFirstTurnSurprise = ApplyFirstTurnSurprise;
}
