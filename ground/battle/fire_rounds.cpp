/*
 * Fights the fire phase of a land battle as a series of shrinking ranges, both sides firing at
 * each. RunFireRounds fixes the sides, lists the fighting units and picks the ranges;
 * FireSideAtRange works out the values common to a side and passes its units' slots to FireSlot,
 * which turns elements into shots and sends hits to FireIndirectAtTarget. Before each range
 * TallyBattleElements recounts the elements by type, and RemoveFromBattleTally keeps those counts
 * current as losses fall. Draws come largely from per-unit streams, so the order of units and
 * rolls decides the outcome.
 */
#include "ground/battle/fire_rounds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/values/force_values.h"
#include "air/mission_tallies.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/unit_counts.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_support.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/land_attack.h"
#include "ground/attacks/shots.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/calendar.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "turn/supply/supply_status.h"
#include "turn/weather/weather.h"

// By side, element type and column: column 0 holds the type's total, column 1 + k the share of
// entry k of the side's battle list. Row 0, column 0 is the total of the side.
int32_t gBattleTally[3][kMaxGroundElems][kTallyColumns];
TallyTypes_s gTallyTypes[3];

namespace {

// Closing range: NextFireRange never goes below it, and the rounds end once it has been fired.
constexpr int kLastRange = 50;
constexpr int kDefenderFirstBelow = 3000;
constexpr int kLongRange = 2499;     // artillery beyond this fires in volume
constexpr int kAssaultRange = 1000;  // the attackers assault below this
constexpr int kAssaultMenMin = 2000; // smaller units take no part in the assault
constexpr int kAmmoPerBurstCap = 5;  // supply use x shots / 2000 above this ends the fire

// -1 outside a side's fire, else whether an attacker is adjacent.
int gAdjacentInFire = -1;

// The units with their fighting flag set, in id order, while the fire rounds
// run: the fire changes no unit's flag, side, delay or position, so each
// side's fire at each range walks these instead of every unit slot.
std::vector<int> gFireUnits;
// While false, FireSideAtRange falls back to scanning the unit table, so it also works outside
// RunFireRounds.
bool gFireUnitsHeld = false;

bool IsFireBattleSide(int side) {
    return side == kSideAxis || side == kSideSoviet;
}

bool IsArmouredClass(int cls) {
    return cls == 3 || cls == 7 || cls == 8 || cls == 9;
}

bool IsFlakCode(int code) {
    return code == kElemCodeMediumFlak || code == kElemCodeSpFlak || code == kElemCodeSpAamg ||
           code == kElemCodeAamg || code == kElemCodeLightFlak || code == kElemCodeHeavyFlak;
}

// Whether a combat message of the level goes anywhere (shown or logged), so
// that names are widened only when they are read.
bool CombatMessageWanted(int level) {
    return gCombatLogOn || (level <= gPrefs.words[kPrefMessageLevel] && gCombatScreenOpen != 0);
}

// The length is bounded because a name may fill its field without a terminating zero.
std::u16string ElemName(int elemId) {
    const GroundElem_s& g = GroundElemAt(elemId);
    return EngWiden(std::string_view(g.name, strnlen(g.name, sizeof g.name)));
}

// Stops at 255; wrapping to 0 would wipe out what the slot has earned.
void AddByte(uint8_t& b) {
    if (b < UINT8_MAX) ++b;
}

// The side-level values of one side's fire at one range.
struct SideFire_s {
    int side = 0;
    bool attacking = false;
    bool adjacent = false;
    int range = 0;
    int assault = 1;   // P
    int fortBonus = 0; // B
    int ground = 1000; // G
    int64_t q = 100;   // fire denominator
    int fortStart = 1; // F0
    int fortCuts = 0;  // R
    int bx = 0, by = 0;
};

// The main product is q, the span that experience is rolled against: the larger it is, the less
// fire. At 3000 a deliberate attacker has 1000 x 5 + 400 = 5400, an adjacent defender 1000 + 100 =
// 1100, so experience 60 succeeds about 1 and 5 times in 100. At 50 the attacker is down to 16 x 5
// + 50 = 130. This is without the date and winter rules.
SideFire_s SideValues(int side, int range) {
    const GameState_s& gs = gGameState;
    SideFire_s f;
    f.side = side;
    f.range = range;
    f.attacking = side == gBattleAttackerSide;
    f.adjacent = IsAttackerAdjacent();
    f.bx = gs.defenders.x;
    f.by = gs.defenders.y;
    const int fortPoints = HexControlAt(f.bx, f.by).fortPoints;
    // The value 1 stands for no crowding: CanElementFireInAssault lets everything below 28 points
    // fire.
    f.assault = f.attacking && range < kAssaultRange ? SumAssaultSizePoints() : 1;
    // Used in the breakdown test, so stronger forts cost attacking armour more vehicles.
    f.fortBonus = f.attacking ? fortPoints / kFortPointsPerLevel * 10 : 0;
    const bool reduced = gs.options.words[0][kOptReducedBlizzard] != 0;
    const bool firstWinter = side == kSideAxis && IsFirstWinterHex(f.bx, f.by);
    if (firstWinter) {
        // A lower ground value means more breakdowns in FireSlot. With relib 20 and no fort an
        // armoured element fails about 3 times in 100 at 1000, but about 30 times in 100 at 100.
        f.ground = reduced ? 600 : 100;
    } else {
        switch (GetHexGroundCondition(f.bx, f.by)) {
        case kWeatherMud:
            f.ground = 500;
            break;
        case kWeatherBlizzard:
            f.ground = 600;
            break;
        case kWeatherSnow:
            f.ground = 750;
            break;
        default:
            f.ground = 1000;
            break;
        }
    }
    PumpWhileProcessing(0);
    int64_t q = range / 3;
    if (gs.attackType == kAttackRecon)
        q *= f.attacking ? 50 : 25;
    else if (gs.attackType == kAttackHasty && f.attacking)
        q *= 15;
    else if (f.attacking || !f.adjacent)
        q *= 5;
    if (firstWinter && !reduced) q *= 2;
    if (!f.attacking && !f.adjacent)
        q += 600;
    else if (f.attacking && range > 100)
        q += 400;
    else if (f.attacking && range > kLastRange)
        q += 200;
    else if (range > kLastRange)
        q += 100;
    else
        q += 50;
    q = std::max<int64_t>(q, 100);
    // Comes after the floor of 100, so these cuts can take q below it, which favours the firing
    // side.
    if (gLastMovedUnit != 0)
        q /= 2;
    else if (gs.attackType == kAttackHasty && !f.attacking)
        q = q * 3 / 4;
    if (gBattleAttackerSide == kSideSoviet && side == kSideAxis && IsDateBefore(1942, 3, 1))
        q = q * (EngRandom1(20) + 50) / 100;
    f.q = std::clamp<int64_t>(q, 0, INT32_MAX);
    // The 1 keeps the fort test in FireSlot from dividing by zero. The value is frozen for the
    // whole fire, while the hex's own points go down.
    f.fortStart = fortPoints + 1;
    return f;
}

// The fire of one element slot of a unit.
void FireSlot(SideFire_s& f, int unit, int slotIndex, int cover, bool mechanized) {
    Unit_s& u = gUnits[unit];
    Squad_s& q = u.sqd[slotIndex];
    if (q.num < 1) {
        q.num = 0;
        q.dis = 0;
        return;
    }
    if (q.dis > q.num) q.dis = q.num;
    const int e = q.u;
    if (!IsGroundElemId(e) || e < 1) return;
    const GroundElem_s& g = gGroundElems[e];
    const int code = g.type;
    const int cls = GetElementCombatClass(code);
    const int range = f.range;
    const GameState_s& gs = gGameState;
    auto rnd = [unit](int64_t n) { return GetUnitRandom(unit, ClampI32(n)); };

    // Disrupted elements still count a little: 40 with 20 disrupted give 25 shots, or 22 for an
    // attacker at the last range.
    int64_t n = q.num - (range == kLastRange && f.attacking ? q.dis * 9 / 10 : q.dis * 3 / 4);
    // Cover is a percentage here; beyond 100 the doubling is certain.
    if (rnd(101) < cover) n *= 2;
    const bool artillery = IsArtilleryElement(e);
    if (artillery && g.range >= range) {
        // The two factors stack, so well-stocked artillery firing from beyond the adjacent hexes
        // gets 16 times the shots.
        if (range > kLongRange && int64_t(u.ammo) * 4 > int64_t(u.aNeed) * 3) n *= 4;
        if (range > kLongRange && (!f.adjacent || u.x <= 0 || HexDistance(u.x, u.y, f.bx, f.by) > 1)) n *= 4;
    }
    int m = 8;
    if (!f.adjacent) {
        m = 15;
        n /= 4;
    }
    // Isolation comes first: an isolated unit is quartered even with full stocks. Between half and
    // all of its need, ammunition changes nothing.
    if (IsUnitIsolated(unit))
        n /= 4;
    else if (u.ammo > u.aNeed)
        n *= 2;
    else if (u.ammo < u.aNeed / 2)
        n /= 2;
    // With experience 60 and q 130 the shots double about 46 percent of the time; failing that, a
    // second roll quarters them about 53 percent of the time.
    if (rnd(f.q) < q.exp)
        n *= 2;
    else if (rnd(f.q) > q.exp)
        n /= 4;
    // The roll of 10 against n shields small slots: after a failed check 3 shots are cut 3 times
    // in 10, while 10 or more always are.
    if (!(mechanized ? RollLeaderMechCheck(unit) : RollLeaderInfantryCheck(unit)) && rnd(10) < n) n /= 4;
    if (!RollLeaderInitiativeCheck(unit) && rnd(10) < n) n /= 4;
    if (gs.attackType == kAttackHasty && rnd(10) < n) n /= 4;
    // Thins the shots until the stock can probably bear them. At supply use 10, m 8 and n 16 the
    // product is 2560, so a stock of 5120 halves n about every second time and one of 2560 or less
    // always does. It ends at one shot at the latest.
    while (n > 1 && rnd(u.ammo) < int64_t(g.supplyUse) * m * n * 2)
        n /= 2;
    n = std::min<int64_t>(n, INT32_MAX);

    int weapon = 0;
    // Takes the first weapon that reaches. Without an adjacent attacker just artillery looks for
    // one, which keeps other elements silent.
    if (n > 0 && (artillery || f.adjacent)) {
        for (int i = 0; i < kEquipWeaponSlots; ++i) {
            const int d = g.wpn[i];
            if (d > 0 && IsDeviceId(d) && gDevices[d].rg >= range) {
                weapon = d;
                break;
            }
        }
    }
    // A defender with no attacker next to it gets no more shots per slot than there are units in
    // the attacker list.
    if (!f.adjacent && weapon > 0 && !f.attacking && n > gs.attackers.count) n = gs.attackers.count;

    // The stock must cover supply use x m x n outright, though a shot is later charged without m:
    // one shot at use 10 and m 8 needs 80 in stock.
    if (u.ammo <= 0 || n <= 0 || weapon == 0 || g.range < range ||
        int64_t(g.supplyUse) * m * n > int64_t(u.ammo) || !CanElementFire(unit, e, range, code, weapon))
        return;

    int64_t wild = 0, main = 0, secondary = 0;
    const bool artyOrFlak = IsArtilleryOrFlakElement(e);
    for (int64_t shot = 1; shot <= n; ++shot) {
        // Counted apart from whether the shot is fired: a wild shot costs ammunition even if a
        // later test stops it.
        if (rnd(100) > q.exp) ++wild;
        bool fires = true;
        if (g.armor > 0 &&
            2 * int64_t(EngRandom(f.ground)) < 3 * int64_t(g.relib) + 2 * int64_t(f.fortBonus) && q.num > 0 &&
            IsArmouredClass(cls)) {
            // The element moves from present to damaged, so it is not lost, but the remaining
            // shots of the slot were already fixed by n.
            --q.num;
            q.dam = int16_t(std::min(int(q.dam) + 1, int(INT16_MAX)));
            CountDamagedElement(e, u.player);
            if (CombatMessageWanted(4))
                ShowCombatMessage(4, u"%.20s breaks down in combat", ElemName(e).c_str());
            fires = false;
        }
        if (fires && !CanElementFireInAssault(e, range, f.assault)) fires = false;
        if (fires) {
            // Beyond the assault ranges artillery and flak may skip the test against q: at cover 1
            // in 4 of 30 cases, at cover 27 or more always.
            const bool quick = artyOrFlak && range >= kAssaultRange && rnd(30) < cover + 3;
            if (!quick && !(GetUnitRandomGap(unit, int64_t(q.exp) + cover, f.q) > 0)) fires = false;
        }
        if (fires && !(rnd(100) < q.exp)) fires = false;
        if (fires) {
            for (int i = 0; i < kEquipWeaponSlots; ++i) {
                const int d = g.wpn[i];
                if (d <= 0 || !IsDeviceId(d) || gDevices[d].rg < range) continue;
                // Weapons after the first, outside classes 1 and 4, also roll their own range: one
                // reaching 3000 joins in at range 1000 about two times in three.
                if (i > 0 && cls != 1 && cls != 4 && !(rnd(gDevices[d].rg) >= range)) continue;
                const int found = FireIndirectAtTarget(range, d, unit, slotIndex, i);
                if (i > 0 && artyOrFlak)
                    secondary += found;
                else
                    main += found;
            }
        }
        // Ends the burst once 12000 worth of ammunition is used: at supply use 100 that is the
        // 120th counted shot.
        if ((wild + main) * g.supplyUse / 2000 > kAmmoPerBurstCap) break;
    }
    // Several weapons may score on one shot; the cap bounds both the ammunition charged and the
    // credit given.
    main = std::min(main, 4 * n);

    if (f.attacking && gs.attackType == kAttackDeliberate && artillery && g.supplyUse > 1000 && main > 0) {
        const int h = code == 32 || code == 58 ? 3 : code == 75 ? 6 : 1;
        HexControl_s& hc = HexControlAt(f.bx, f.by);
        // Heavy guns wear down a fort by at most one point per slot and range. Supply use 2000
        // with h 3 against 100 points gives 6000 / 404, a chance of 14 percent, before the second
        // roll.
        if (rnd(100) < int64_t(g.supplyUse) * h / (4 * int64_t(f.fortStart)) && rnd(10 / h) < main &&
            hc.fortPoints > 0) {
            --hc.fortPoints;
            ++f.fortCuts;
            if (CombatMessageWanted(7))
                ShowCombatMessage(7, u"Fort was reduced by %.20s", ElemName(e).c_str());
        }
    }

    // Secondary weapons of artillery and flak are charged a tenth: at use 100, 10 main, 5 wild and
    // 20 secondary shots cost 1500 + 200.
    const int64_t spent = int64_t(g.supplyUse) * (wild + main) + int64_t(g.supplyUse) * secondary / 10;
    // Credit for firing needs main results above a roll of 1 to num + 1, so a large slot must
    // achieve more. Ammunition is charged either way, down to 0 at the lowest.
    if (main > rnd(int64_t(q.num) + 1) + 1) {
        AddByte(q.fired);
        AddByte(q.expAccum);
        u.ammo = int32_t(std::max<int64_t>(0, int64_t(u.ammo) - spent));
    } else if (wild + main > 0) {
        u.ammo = int32_t(std::max<int64_t>(0, int64_t(u.ammo) - spent));
    }
}

} // namespace

// A roll of 0..15 gives 20000..35000. RunFireRounds passes this through NextFireRange before the
// first shot, so the opening range is already shorter.
int FirstFireRange(int roll) {
    return (20 + roll) * 1000;
}

// From 24000 a plain attack runs 18000, 14000, 10000, 8000, 6000, 4000, 2000, 500, 125, 50; a
// hasty one 14000, 6000, 4000, 2000 and on. Once at 50 it stays there, so the caller has to stop
// on that value.
int NextFireRange(int range, bool hasty, bool sideToMoveHoldsHex) {
    if (range < 4000)
        range /= 4;
    else if (range > 20000)
        range -= 6000;
    else if (range > 10000)
        range -= 4000;
    else
        range -= 2000;
    if (hasty && range > 8000) range -= 4000;
    if (sideToMoveHoldsHex) range /= 4;
    return std::max(range, kLastRange);
}

bool DefenderFiresFirst(int range) {
    return range < kDefenderFirstBelow;
}

void RunFireRounds(int attackerSide, int defenderSide) {
    // Set before any fire, because SideValues and CanElementFire tell the attacker by these
    // globals.
    gBattleAttackerSide = attackerSide;
    gBattleDefenderSide = defenderSide;
    // No kill of the ground fire is credited to an air crew.
    ClearStrikePilot();
    // The leader checks of every shot climb the same HQs; nothing the fire
    // changes moves their command excess.
    const HqCpExcessMemo_c excessMemo;
    // Nor any chain, leader, position or name: each slot's leader checks
    // roll against the commanders its unit's first check reached.
    const LeaderRollMemo_c rollMemo;
    struct FireUnitsScope_s {
        FireUnitsScope_s() {
            gFireUnits.clear();
            const int last = UnitTableEnd();
            for (int id = 1; id < last; ++id)
                if (gUnits[id].fighting != 0) gFireUnits.push_back(id);
            gFireUnitsHeld = true;
        }
        ~FireUnitsScope_s() { gFireUnitsHeld = false; }
    } fireUnits;
    const GameState_s& gs = gGameState;
    // Drawn from the stream of unit 1, whichever units fight.
    int range = FirstFireRange(GetUnitRandom(1, 16));
    while (true) {
        const bool held = HexControlAt(gs.defenders.x, gs.defenders.y).owner == gs.playerSide;
        range = NextFireRange(range, gs.attackType == kAttackHasty, held);
        if (gCombatScreenOpen) UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
        UiDisplay(UiDisplay_e::RedrawAll);
        // Runs once per range, before either side fires, so the second side starts from counts
        // that include the losses just suffered.
        TallyBattleElements();
        if (DefenderFiresFirst(range)) {
            FireSideAtRange(defenderSide, range);
            FireSideAtRange(attackerSide, range);
        } else {
            FireSideAtRange(attackerSide, range);
            FireSideAtRange(defenderSide, range);
        }
        // Tested after the fire, so the closing range is fought exactly once.
        if (range <= kLastRange) break;
    }
}

// During a side's fire this returns the value fixed at its start; otherwise it works the adjacency
// out afresh.
bool IsAttackerAdjacentInFire() {
    return gAdjacentInFire >= 0 ? gAdjacentInFire != 0 : IsAttackerAdjacent();
}

void FireSideAtRange(int side, int range) {
    if (!IsFireBattleSide(side)) return;
    SideFire_s f = SideValues(side, range);
    // Cleared however the fire ends (the pump may end the processing).
    struct AdjacentScope_s {
        explicit AdjacentScope_s(bool adjacent) { gAdjacentInFire = adjacent ? 1 : 0; }
        ~AdjacentScope_s() { gAdjacentInFire = -1; }
    } scope(f.adjacent);
    const GameState_s& gs = gGameState;
    auto fire = [&](int id) {
        const Unit_s& u = gUnits[id];
        // Units off the map that are still delayed stay out of the fire.
        if (u.fighting == 0 || u.player != side || (u.delay > 0 && u.x <= 0)) return;
        const int fort = GetUnitHexFortValue(id) + 1;
        // A fort value of 2 gives 9, tripled to 27 for a defender on the map under a hasty attack.
        // Attackers, units off the map and the closing range get 1 whatever the fort.
        int cover = fort * fort;
        if (gs.attackType == kAttackHasty && !f.attacking && range > kLastRange && u.x > 0) cover *= 3;
        if (f.attacking || range == kLastRange || u.x <= 0) cover = 1;
        const int obType = GetUnitObType(id);
        // Chooses which leader check FireSlot rolls; an HQ uses the infantry one whatever its
        // type.
        const bool mechanized =
            u.hq < 1 && (obType == kObTypeArmor || obType == kObTypeMechanized ||
                         obType == kObTypeMotorizedInfantry || obType == kObTypeSpArtillery);
        for (int s = 0; s < kUnitSquadSlots; ++s)
            FireSlot(f, id, s, cover, mechanized);
    };
    // Both ways visit units by ascending id, which keeps the draws, and so the battle, the same.
    if (gFireUnitsHeld) {
        for (const int id : gFireUnits)
            fire(id);
    } else {
        const int last = UnitTableEnd();
        for (int id = 1; id < last; ++id)
            fire(id);
    }
    if (f.attacking && f.fortCuts > 0) {
        const int points = HexControlAt(f.bx, f.by).fortPoints;
        ShowCombatMessage(3, u"Fort was reduced by artillery fire to %d (%d%%)", points / kFortPointsPerLevel,
                          points % kFortPointsPerLevel * 2);
    }
}

void TallyBattleElements() {
    for (int side = kSideAxis; side <= kSideSoviet; ++side) {
        TallyTypes_s& types = gTallyTypes[side];
        // Clears just the rows the last tally listed, so a row filled without being listed would
        // keep stale counts.
        for (int i = 0; i < types.count; ++i)
            std::fill(std::begin(gBattleTally[side][types.ids[i]]),
                      std::end(gBattleTally[side][types.ids[i]]), 0);
        std::fill(std::begin(gBattleTally[side][0]), std::end(gBattleTally[side][0]), 0);
        types.count = 0;
    }
    // Types are first marked in the rows themselves, then gathered in order.
    static bool seen[3][kMaxGroundElems];
    // Attackers count when their list flag is set, defenders regardless. The column follows the
    // position in the list, not the count of units tallied, so skipped units leave empty columns.
    auto tallyList = [](const UnitList_s& list, bool flaggedOnly) {
        const int n = std::clamp<int>(list.count, 0, kUnitListMax);
        for (int k = 0; k < n; ++k) {
            if (flaggedOnly && !list.flags[k]) continue;
            const int id = list.ids[k];
            if (!IsUnitId(id)) continue;
            const Unit_s& u = gUnits[id];
            const int side = u.player;
            if (!IsFireBattleSide(side)) continue;
            for (const Squad_s& q : u.sqd) {
                if (q.u <= 0 || q.u >= kMaxGroundElems || q.num <= 0) continue;
                int32_t* row = gBattleTally[side][q.u];
                gBattleTally[side][0][0] += q.num;
                row[0] += q.num;
                row[1 + k] += q.num;
                if (!seen[side][q.u]) {
                    seen[side][q.u] = true;
                    gTallyTypes[side].ids[gTallyTypes[side].count++] = int16_t(q.u);
                }
            }
        }
    };
    tallyList(gGameState.attackers, true);
    tallyList(gGameState.defenders, false);
    for (int side = kSideAxis; side <= kSideSoviet; ++side) {
        TallyTypes_s& types = gTallyTypes[side];
        // Puts the types in ascending order whatever order the units listed them in. The marks are
        // cleared below because they outlive the call; one left set would keep its type off the
        // next list.
        std::sort(types.ids, types.ids + types.count);
        for (int i = 0; i < types.count; ++i)
            seen[side][types.ids[i]] = false;
    }
}

// The entry is the list position plus 1, as in the tally's columns; an entry outside the columns
// lowers just the type's total. Counts never go below 0.
void RemoveFromBattleTally(int side, int elemType, int entry) {
    if (!IsFireBattleSide(side) || elemType < 1 || elemType >= kMaxGroundElems) return;
    int32_t* row = gBattleTally[side][elemType];
    if (row[0] <= 0) return;
    // The side's total stays as tallied until the next side pair: the
    // defender's last-burst test compares the totals of the tally.
    --row[0];
    if (entry >= 1 && entry < kTallyColumns && row[entry] > 0) --row[entry];
}

// Measures how crowded the assault is. Artillery, mortar, rocket and support units are left out,
// as are units under 2000 men even with their attached units.
int SumAssaultSizePoints() {
    const UnitList_s& list = gGameState.attackers;
    const int n = std::clamp<int>(list.count, 0, kUnitListMax);
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        const int id = list.ids[k];
        if (!IsUnitId(id) || gUnits[id].fighting == 0) continue;
        const int t = GetUnitObType(id);
        if (t == kObTypeArtillery || t == kObTypeMortar || t == kObTypeRocket || IsSupportUnit(id)) continue;
        // The attached units only add men: they are counted only when the
        // unit's own fall short.
        if (CountUnitMen(id, false) < kAssaultMenMin && CountUnitMen(id, true) < kAssaultMenMin) continue;
        sum += GetUnitSizePoints(id);
    }
    return sum;
}

// Bars weapons at ranges below both 500 and a quarter of their reach: one reaching 2000 is too
// close at 125, one reaching 400 not until 50. Type class 2 is barred on either side, the other
// listed kinds just when attacking. The classes 1 and 2 tested first come from
// GetElementTypeClass, not from the combat class table.
bool CanElementFire(int unit, int elemType, int range, int typeCode, int device) {
    const int q = IsDeviceId(device) ? gDevices[device].rg / 4 : 0;
    const bool tooClose = range < q && range < 500;
    const int cls = GetElementTypeClass(typeCode);
    const bool attacking = IsUnitId(unit) && gUnits[unit].player == gBattleAttackerSide;
    if (cls == 2 && tooClose) return false;
    if (cls == 1 && attacking && tooClose) return false;
    if (IsArtilleryElement(elemType) || IsFlakCode(typeCode) || [&] {
            const int c = GetElementCombatClass(typeCode);
            return c == 3 || c == 7 || c == 8;
        }())
        return !(attacking && tooClose);
    return true;
}

// Crowding holds elements back: at 36 points the first contest is won about half the time, at 72
// about a quarter. Losers get a last chance that shrinks with the range, about 6 percent at 500.
bool CanElementFireInAssault(int elemType, int range, int assaultPoints) {
    if (assaultPoints < 28) return true;
    const int a = EngRandom(assaultPoints);
    if (a < EngRandom(36)) return true;
    if (IsArtilleryElement(elemType) && range >= kAssaultRange) return true;
    const int r = EngRandom(range);
    return r > EngRandom(4000);
}
