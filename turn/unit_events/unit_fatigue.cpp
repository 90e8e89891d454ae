/*
 * Wears down one side's units for a turn: losses near the enemy and in winter, fatigue, morale
 * drops and the breakdown or loss of single elements. AddUnitFatigue takes each unit through the
 * steps in a fixed order, and the steps share the unit record. Losses change the slots,
 * UpdateUnitFatigue averages the slots into the unit's fatigue, and the morale checks read that
 * average. Random draws come from running streams, so moving or adding a draw changes later
 * results.
 */
#include "turn/unit_events/unit_fatigue.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/unit_counts.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "ground/attacks/displacement.h"
#include "ground/move/entry_cost.h"
#include "ground/values/combat_modifiers.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/int_math.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_network.h"

namespace {

constexpr int kFatigueCap = 90;
// A slot's event loop ends by itself (every event uses up elements or
// budget), but a damaged record must not hold the phase forever.
constexpr int kMaxSlotEvents = 100000;

void MoraleDropMessage(int id, const char16_t* format) {
    const Unit_s& u = gUnits[id];
    AddEventMessage(kEventCatDebugLog, format, EngWiden(FieldText(u.name)),
                    EngWiden(FieldText(ObTypeAt(u.type).suffix)));
}

// Fewer ready elements: the disabled ones never outnumber them.
void TakeReady(Squad_s& s, int n) {
    s.num = ClampI16(s.num - n);
    if (s.dis > s.num) s.dis = std::max<int16_t>(s.num, 0);
}

// Booked as destroyed: the damaged elements given up (two for a double
// event, one otherwise), then one element destroyed.
void BookDestroyed(int id, int slot, int elem, int side, bool twoDamaged) {
    if (twoDamaged)
        UncountDamagedElements(elem, side, 2);
    else
        UncountDamagedElement(elem, side);
    CountDestroyedElement(id, slot, elem, side, 2, true);
}

// The breakdown, repair and loss events of one slot with a budget x.
void RunSlotEvents(int id, int slot, int side, int level, int x) {
    Unit_s& u = gUnits[id];
    Squad_s& s = u.sqd[slot];
    const int elem = s.u;
    const bool foreign = GroundElemAt(elem).nat != u.nat;
    // A pass tries the events in order and runs at most one. After an event the loop goes round
    // again with the budget kept or slightly cut; a pass without one halves it. A budget of 40
    // goes 20, 10, 5, 2, so four quiet passes end the slot.
    for (int events = 0; events < kMaxSlotEvents;) {
        const int morale = u.morale;
        const int exp = s.exp;
        bool fired = true;
        // The nation is tested last, so the draw is spent for home elements too. Of two damaged
        // foreign elements one becomes ready and one is destroyed.
        if (s.dam > 1 && GetUnitRandom(id, 100) < exp && foreign) {
            s.dam = ClampI16(s.dam - 2);
            s.num = ClampI16(s.num + 1);
            BookDestroyed(id, slot, elem, side, true);
        } else if (s.dam >= 1 && foreign) {
            // No roll here: a foreign slot has no quiet pass while it holds damaged elements, so
            // they are used up before the budget is halved.
            s.dam = ClampI16(s.dam - 1);
            BookDestroyed(id, slot, elem, side, false);
        } else if (GetUnitRandomGap(id, s.dam, s.num) < 0 && s.num > 0 &&
                   GetUnitRandom(id, 200) < s.num + x && GetUnitRandom(id, x + 100) > morale) {
            // Breakdown moves one ready element to damaged. It grows likelier with slot size and
            // budget and rarer with morale; each one cuts the budget by about 5 percent, 50 to 47.
            TakeReady(s, 1);
            s.dam = ClampI16(s.dam + 1);
            CountDamagedElement(elem, side);
            x = int(x * 0.95);
        } else if (s.dam > 1 && s.fat < kFatigueCap && GetUnitRandom(id, 200) < s.dam + x &&
                   GetUnitRandom(id, 100) > exp && GetUnitRandom(id, 100) > morale &&
                   GetUnitRandomGap(id, level, 100) < 0) {
            s.dam = ClampI16(s.dam - 2);
            s.num = ClampI16(s.num + 1);
            BookDestroyed(id, slot, elem, side, true);
            x = int(x * 0.9);
        } else if (s.dam > 0 && s.fat >= kFatigueCap && s.dam > GetUnitRandom(id, s.num) &&
                   GetUnitRandom(id, 200) > exp && GetUnitRandom(id, 200) < s.dam + x &&
                   GetUnitRandom(id, 100) > morale && GetUnitRandomGap(id, level, 100) < 0) {
            s.dam = ClampI16(s.dam - 1);
            BookDestroyed(id, slot, elem, side, false);
            x = int(x * 0.95);
        } else {
            fired = false;
        }
        if (fired) {
            // Truncation takes at least one point off any fatigue above 0: 90 becomes 89, under
            // the cap, which opens the repair branch to the next pass.
            s.fat = uint8_t(s.fat * 0.99);
            ++events;
            continue;
        }
        x /= 2;
        if (x <= 4) return;
    }
}

// Step 10 of the fatigue step for one unit: each slot's fatigue gain, then
// its events.
void AddSlotFatigue(int id, int side) {
    Unit_s& u = gUnits[id];
    const bool supplied = CountsAsInSupply(u.inSupply);
    const int hx = GetUnitHexX(id), hy = GetUnitHexY(id);
    const bool controlAdjacent = IsEnemyControlAdjacent(hx, hy, side);
    const bool enemyAdjacent = IsEnemyAdjacent(hx, hy, side);
    const int level = LogisticsLevel(side);
    const int hhq = SuperiorHqUnit(id);
    const bool construction = hhq > 0 && gUnits[hhq].hq == kHqConstruction;
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& s = u.sqd[i];
        if (s.num < 1) continue;
        const int f = s.fat;
        // Tired slots and units of high morale gain less: fatigue 30 and morale 60 give 110 / 5 =
        // 22 before the draw.
        int64_t F = (200 - f - u.morale) / 5;
        F += GetUnitRandom(id, int(F));
        if (level != 100) F = F * 100 / LogisticsLevelDivisor(side);
        // Only the first case that fits applies. A gain of 24 becomes 48 out of supply, otherwise
        // 3, 6 or unchanged; away from enemy control it is then quartered again, 3 to 0.
        if (!supplied)
            F *= 2;
        else if (u.front > 0 || (construction && u.x < 1))
            F /= 8;
        else if (u.hq > 0 || u.x < 1)
            F /= 4;
        if (!controlAdjacent) F /= 4;
        // The slot's byte wraps past 255 before the cap applies.
        int x = int(((f + F) % 256 + 256) % 256);
        // Only the stored byte is capped; x stays uncapped as the event budget. Fatigue 80 with a
        // gain of 30 stores 90 but gives x 110, doubled to 220 out of supply and then cut to 55
        // with no enemy adjacent.
        s.fat = uint8_t(std::min(x, kFatigueCap));
        if (!supplied) x *= 2;
        if (!enemyAdjacent) x /= 4;
        RunSlotEvents(id, i, side, level, x);
    }
}

bool TakesPartInFatigue(int id, int side) {
    const Unit_s& u = gUnits[id];
    if (ObTypeAt(u.type).type == 0 || u.delay >= 1 || u.player != side) return false;
    return IsUnitOnMap(id) || (IsUnitOnMap(SuperiorHqUnit(id)) && IsSupportUnit(id));
}

} // namespace

int ErodedMorale(int morale) {
    // Truncation makes this one whole point from 2 up to 100: 80 gives 79.2, stored as 79; 1 stays
    // 1.
    return std::max(1, int(morale * 0.99));
}

void UpdateUnitFatigue(int id) {
    if (!IsUnitId(id)) return;
    Unit_s& u = gUnits[id];
    int64_t weighted = 0, count = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0) continue;
        weighted += int64_t(s.num) * s.fat;
        count += s.num;
    }
    if (count > 0) u.fat = ClampI16(weighted / count);
}

void ApplyFrontLineAttrition(int id) {
    if (!IsUnitId(id)) return;
    Unit_s& u = gUnits[id];
    const int side = u.player;
    const int hx = GetUnitHexX(id), hy = GetUnitHexY(id);
    if (!IsEnemyAdjacent(hx, hy, side)) return;
    // Morale in tenths, rounded up or down by the draw: 75 gives 7 with a draw of 0 and 8 with a
    // draw of 5. Squared, it bounds the plain roll below, so good morale makes tripled losses
    // rarer.
    const int m = (u.morale + EngRandom(10)) / 10;
    const int M = m * m;
    u.ammo -= (u.ammo + EngRandom(100)) / 100;
    const bool isStatic = gGameState.unitStatus[id] == kUnitStatusStatic;
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& s = u.sqd[i];
        const int elem = s.u;
        if (elem <= 0) continue;
        const int b = (s.exp + EngRandom(10)) / 10;
        const int B = b * b;
        // One percent of the slot, with the remainder settled by the draw: 30 ready give 1 from a
        // draw of 70 up, otherwise 0.
        int n = (EngRandom(100) + s.num) / 100;
        // The unit's draw before the plain one, each in a statement of its
        // own: in random mode both come from the plain generator, and the
        // operands of a comparison have no fixed order.
        int own = GetUnitRandom(id, 25);
        if (own > EngRandom(M)) n *= 3;
        own = GetUnitRandom(id, 25);
        if (own < EngRandom(B)) n /= 3;
        // From n = 3 this gives 6, or 3 when static; a draw of 10 then keeps 60 percent, so 3 or 1
        // elements are lost.
        n *= 2;
        if (isStatic) n /= 2;
        n = n * (EngRandom1(20) + 50) / 100;
        n = std::min<int>(n, s.num);
        for (int k = 0; k < n; ++k) {
            TakeReady(s, 1);
            // Each draw is made only if the one before failed, so the chances apply to what is
            // left: about 2 percent, then a quarter, then 30 percent of the rest. Only the third
            // outcome keeps the element in the slot, as damaged.
            if (GetUnitRandom(id, 100) < 2) {
                CountDestroyedElement(id, i, elem, side, 1, true);
                CheckWeaponCapture(hx, hy, elem, GetOtherSide(side));
            } else if (GetUnitRandom(id, 100) < 25) {
                CountDestroyedElement(id, i, elem, side, 0, true);
            } else if (GetUnitRandom(id, 100) < 30) {
                s.dam = ClampI16(s.dam + 1);
                CountDamagedElement(elem, side);
            } else {
                CountDestroyedElement(id, i, elem, side, 2, true);
            }
            // Each pair draws its right-hand bound first.
            const int moraleRoll = EngRandom(u.morale);
            if (EngRandom(100) > moraleRoll) {
                const int fatigueRoll = EngRandom(s.fat + 50);
                if (EngRandom(100) > fatigueRoll) s.fat = ClampU8(s.fat + 1);
            }
        }
    }
}

bool IsExposedToWinter(int id) {
    if (!IsUnitId(id)) return false;
    const Unit_s& u = gUnits[id];
    if (IsWinterCapableUnit(id) || UnitNameContains(id, "Ski") || u.nat == kNationFinland) return false;
    const int hx = GetUnitHexX(id), hy = GetUnitHexY(id);
    const int loc = GetLocationAtHex(hx, hy);
    if (loc <= 0 || CityAt(loc).pop < EngRandom1(4)) return true;
    const int terrain = GetHexTerrain(hx, hy);
    if (terrain == kTerrainUrban || terrain == kTerrainHeavyUrban) return false;
    UnitList_s list{};
    const int count = ListUnitsInHex(hx, hy, UnitListFilter::kAll, &list);
    if (count < (terrain == kTerrainCity ? 3 : 2)) return false;
    int most = 0, fewest = 0, mostMen = -1, fewestMen = 0;
    for (int k = 0; k < count && k < kUnitListMax; ++k) {
        const int other = list.ids[k];
        const int men = CountUnitMen(other, false);
        // Ties keep the first unit listed. With equal men in all units of a city the first is both
        // strongest and weakest, and none is exposed.
        if (most == 0 || men > mostMen) {
            most = other;
            mostMen = men;
        }
        if (fewest == 0 || men < fewestMen) {
            fewest = other;
            fewestMen = men;
        }
    }
    if (id == most) return false;
    if (terrain == kTerrainCity) return id == fewest;
    return true;
}

void ApplyWinterAttrition(int id) {
    if (!IsUnitId(id)) return;
    Unit_s& u = gUnits[id];
    const int D = gGameState.year <= 1941 ? 25 : 50;
    const int L = HexControlAt(GetUnitHexX(id), GetUnitHexY(id)).fortPoints / 50;
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& s = u.sqd[i];
        if (s.u <= 0 || s.num < 1) continue;
        s.fat = uint8_t(std::min(s.fat + 5, kFatigueCap));
        // Works deeper than ten levels shelter fully; they never heal.
        const int e = std::max(0, int((100 - int64_t(L) * L) * s.num / 100 / D));
        // With 200 ready, 250 fort points and D at 25, L is 5 and e is 75 * 200 / 100 / 25 = 6.
        // The draw adds to that, and each failed experience or morale roll adds another 6.
        int d = e + EngRandom1(e);
        if (GetUnitRandom(id, 125) > s.exp) d += e;
        if (GetUnitRandom(id, 125) > u.morale) d += e;
        TakeReady(s, d);
        s.dam = ClampI16(s.dam + d);
    }
    if (u.morale > 55) u.morale = ClampI16(u.morale - 1);
}

void AddUnitFatigue(int side) {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.hhq > kMaxUnits) continue;
        if (u.morale > 99) u.morale = 99;
        if (u.morale < 1) u.morale = 50;
        if (!TakesPartInFatigue(id, side)) continue;
        ApplyFrontLineAttrition(id);
        // IsExposedToWinter comes last because it can draw from the plain generator, which
        // ineligible units must not advance.
        if (u.player == kSideAxis && u.nat != kNationFinland && !IsWinterCapableUnit(id) &&
            !UnitNameContains(id, "Ski") && IsUnitInFirstWinterHex(id) && IsExposedToWinter(id))
            ApplyWinterAttrition(id);
        UpdateUnitFatigue(id);
        if (GetUnitRandom(id, 100) > u.morale && GetUnitRandom(id, 100) < u.fat &&
            !RollLeaderMoraleCheck(id)) {
            u.morale = ClampI16(ErodedMorale(u.morale));
            MoraleDropMessage(id, u"%s %s unit morale drop. Fatigue/Morale Roll");
        }
        if (u.fat > 100) {
            u.fat = 99;
            u.morale = ClampI16(ErodedMorale(u.morale));
            MoraleDropMessage(id, u"%s %s unit morale drop. Fatigue >100");
        }
        if (!CountsAsInSupply(u.inSupply) && !IsPartisanUnit(id)) {
            u.morale = ClampI16(ErodedMorale(u.morale));
            MoraleDropMessage(id, u"%s %s unit morale drop. Not in supply");
        }
        // Follows the morale drops, since the gain and the events read the lowered morale; the
        // average is then refreshed from the changed slots.
        AddSlotFatigue(id, side);
        UpdateUnitFatigue(id);
    }
}
