/*
 * Decides a land battle and books it for the units, their leaders and the HQs above them.
 * DecideBattleResult wears down the fort, sums both sides, forms the odds and then either retreats
 * the defenders and captures the hex or applies the failed attack's losses. Booking goes through
 * RecordBattleWon and RecordBattleLost, which count the battle, move morale and climb the HQ
 * chain. The mark arrays are shared by all these calls, so an HQ or leader over several fighting
 * units is counted once; they must be cleared before each battle. A reconnaissance books nothing.
 */
#include "ground/battle/battle_result.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/random.h"
#include "forces/leaders/leader_checks.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/retreat.h"
#include "ground/move/entry_cost.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/battle_records.h"
#include "state/records/game_codes.h"
#include "state/records/map_records.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

// The first pair holds for one whole battle. The loss pair serves RecordBattleLost with
// secondMarks and is wiped at the start of each such call.
uint8_t gUnitBattleMark[kMaxUnits];
uint8_t gLeaderBattleMark[kMaxLeaders];
uint8_t gUnitLossMark[kMaxUnits];
uint8_t gLeaderLossMark[kMaxLeaders];

namespace {

constexpr int kFailedAttackFortLoss = 50;
constexpr int kMoraleCap = 99;
constexpr int kMoraleLossFloor = 25;
// Bounds the climb, so a chain of HQs that leads back into itself still ends.
constexpr int kHqChainSteps = 10;

struct Marks {
    uint8_t* unit;
    uint8_t* leader;
};

Marks FirstMarks() {
    return {gUnitBattleMark, gLeaderBattleMark};
}

bool IsRecon() {
    return gGameState.attackType == kAttackRecon;
}

// Adds in 64 bits and clamps, so a full counter stays at its limit and does not wrap.
void Bump(int32_t& counter, int by = 1) {
    counter = int32_t(std::clamp<int64_t>(int64_t(counter) + by, INT32_MIN, INT32_MAX));
}

// A Soviet rifle, cavalry or mountain corps also counts its battles in the
// tallies of the three divisions it stands for.
bool CountsForItsDivisions(int unit) {
    const Unit_s& u = gUnits[unit];
    // The hq test keeps headquarters out, even when their name contains one of these corps names.
    return u.nat == kNationSoviet && u.hq < 1 &&
           (UnitFullNameContains(unit, "Rifle Corps") || UnitFullNameContains(unit, "Cavalry Corps") ||
            UnitFullNameContains(unit, "Mountain Corps"));
}

// The chances (in 100) of a leader's credit roll by date: victory for side 1
// and side 2; a defeat's chance for a side is the victory chance of the
// other.
int VictoryChance(int side) {
    struct Row {
        int year, month;
        int side1, side2;
    };
    static constexpr Row kRows[] = {
        {1941, 12, 10, 90}, {1942, 3, 80, 20}, {1942, 12, 25, 75}, {1943, 12, 40, 60}, {1944, 12, 60, 40}};
    // The rows must stay in date order, because the first one whose date is still ahead applies.
    // January 1942 passes the first row and takes the second, 80 for side 1 and 20 for side 2.
    for (const Row& r : kRows)
        if (IsDateBefore(r.year, r.month, 1)) return side == kSideAxis ? r.side1 : r.side2;
    return side == kSideAxis ? 80 : 20;
}

enum class Outcome { Won, Lost };

// Won or lost for the unit's leader, once a battle, with its credit roll.
void BookLeader(int unit, Outcome outcome, const Marks& marks) {
    const int leader = gUnits[unit].leader;
    // The mark guards the credit roll as well as the counter, so a leader met again in the same
    // battle draws nothing more.
    if (!IsLeaderId(leader) || marks.leader[leader]) return;
    Leader_s& l = gLeaders[leader];
    Bump(outcome == Outcome::Won ? l.won : l.lost);
    marks.leader[leader] = 1;
    if (outcome == Outcome::Won)
        RollLeaderVictoryCredit(leader, unit);
    else
        RollLeaderDefeatCredit(leader, unit);
}

// Won or lost for the HQs above the unit and their leaders, once each.
void BookHqChain(int unit, Outcome outcome, const Marks& marks) {
    Unit_s& u = gUnits[unit];
    const int superior = SuperiorHqUnit(unit);
    if (superior < 1 || !IsCommandHqLevel(gUnits[superior].hq)) return;
    // An HQ cannot answer to a lower echelon: it stands on its own instead.
    if (IsCommandHqLevel(u.hq) && gUnits[superior].hq > u.hq) u.hhq = int16_t(unit);
    // The climb starts from the superior read above, so an HQ that was just set on its own still
    // books this battle with its former superior.
    int hq = superior;
    for (int step = 0; step < kHqChainSteps && hq >= 1; ++step) {
        Unit_s& h = gUnits[hq];
        // A marked HQ is not counted again, but the climb goes on past it; its leader has a mark
        // of its own.
        if (!marks.unit[hq]) {
            Bump(outcome == Outcome::Won ? h.won : h.lost);
            marks.unit[hq] = 1;
        }
        BookLeader(hq, outcome, marks);
        const int next = SuperiorHqUnit(hq);
        if (next == hq) break; // its own superior: the top of its chain
        hq = next;
    }
}

void BookUnit(int unit, Outcome outcome, const Marks& marks) {
    Unit_s& u = gUnits[unit];
    // An HQ that fights may already be marked through a subordinate's chain, and is then not
    // counted a second time. The division tallies sit under the same mark.
    if (!marks.unit[unit]) {
        Bump(outcome == Outcome::Won ? u.won : u.lost);
        if (CountsForItsDivisions(unit))
            for (int k = 0; k < 3; ++k)
                Bump(outcome == Outcome::Won ? u.divWon[k] : u.divLost[k]);
        marks.unit[unit] = 1;
    }
}

Battle_s& ResultCurrentBattle() {
    // Takes the writes when no battle record is open, so callers need no null check. It is emptied
    // on each such call and nothing in it is kept.
    static Battle_s dummy;
    if (gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) {
        dummy = Battle_s{};
        return dummy;
    }
    return gBattles[gCurrentBattle];
}

void LowerFort(HexControl_s& hc, int by) {
    // Points stop at 0, so a loss of 50 from 30 leaves 0. A loss of 0 or less changes nothing.
    if (by > 0) hc.fortPoints = uint8_t(std::max(0, hc.fortPoints - by));
}

int FortLevel(const HexControl_s& hc) {
    return hc.fortPoints / kFortPointsPerLevel;
}

// The first winter's morale loss of the Axis units in the battle that are
// neither Finnish nor fit for winter.
void ApplyFirstWinterMorale() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.fighting == 0 || u.player != kSideAxis || u.nat == kNationFinland) continue;
        if (IsWinterCapableUnit(id) || UnitFullNameContains(id, "Ski")) continue;
        if (u.morale > 0) --u.morale;
    }
}

// Books the battle for every unit in it: the winners' side won, the other
// lost.
void BookBattle(int winnerSide, int loserSide) {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.fighting == 0) continue;
        // Passing false makes all losers share the battle's marks, so a common HQ books one
        // defeat.
        if (u.player == loserSide)
            RecordBattleLost(id, false);
        else if (u.player == winnerSide)
            RecordBattleWon(id);
    }
}

} // namespace

void ClearBattleMarks() {
    std::memset(gUnitBattleMark, 0, sizeof gUnitBattleMark);
    std::memset(gLeaderBattleMark, 0, sizeof gLeaderBattleMark);
}

// Only the counters are guarded by marks. Morale moves on every call, so call this once per unit
// and battle.
void RecordBattleWon(int unit) {
    if (IsRecon() || !IsUnitId(unit)) return;
    const Marks marks = FirstMarks();
    BookUnit(unit, Outcome::Won, marks);

    Unit_s& u = gUnits[unit];
    const int morale = u.morale;
    const int base = GetUnitBaseMorale(u.nat, unit, false);
    int gain;
    // A unit above its base morale seldom gains: at morale 60 and base 50 the roll runs from 0 to
    // 599, and anything over 50 means no gain. At or below the base this roll is not drawn.
    if (morale > base && GetUnitRandom(unit, morale * 10) > base)
        gain = 0;
    else if (!RollLeaderMoraleCheck(unit))
        gain = 1;
    else
        gain = GetUnitRandom(unit, 100) < morale ? 2 : 3;
    u.morale = int16_t(std::min(morale + gain, kMoraleCap));

    BookLeader(unit, Outcome::Won, marks);
    BookHqChain(unit, Outcome::Won, marks);
}

void RecordBattleLost(int unit, bool secondMarks) {
    if (IsRecon() || !IsUnitId(unit)) return;
    Marks marks = FirstMarks();
    if (secondMarks) {
        // Starting from empty marks books this loss all the way up the chain, even for HQs the
        // battle has already counted, and leaves the battle's own marks as they were.
        std::memset(gUnitLossMark, 0, sizeof gUnitLossMark);
        std::memset(gLeaderLossMark, 0, sizeof gLeaderLossMark);
        marks = {gUnitLossMark, gLeaderLossMark};
    }
    BookUnit(unit, Outcome::Lost, marks);

    Unit_s& u = gUnits[unit];
    const int morale = u.morale;
    const int base = GetUnitBaseMorale(u.nat, unit, false);
    int loss;
    // The further a unit lies below its base, the likelier it is to be spared: at morale 40 and
    // base 50 the roll runs from 0 to 79, and 0 to 49 means no loss.
    if (morale < base && GetUnitRandom(unit, 2 * morale) < base)
        loss = 0;
    else if (!RollLeaderMoraleCheck(unit))
        loss = 1;
    else
        loss = GetUnitRandom(unit, 100) < morale ? 2 : 0;
    // The floor holds a falling morale up; it never lifts one that already
    // lies below it.
    const int lowered = morale - (u.routed + loss);
    // Morale 25 with routed 1 and loss 1 would fall to 23 but is held at 24. Morale 20 with loss 1
    // has a floor of 20 and stays there.
    const int floor = std::min(kMoraleLossFloor - loss, morale);
    u.morale = int16_t(std::max(lowered, floor));

    BookLeader(unit, Outcome::Lost, marks);
    BookHqChain(unit, Outcome::Lost, marks);
}

void RollLeaderVictoryCredit(int leader, int unit) {
    if (!IsLeaderId(leader) || !IsUnitId(unit)) return;
    const int side = gUnits[unit].player;
    if (side != kSideAxis && side != kSideSoviet) return;
    Leader_s& l = gLeaders[leader];
    // Credits up to pol are given without a roll, and the leader's random stream does not move.
    // Only beyond that does the chance by date decide.
    if (l.aWon < l.pol) {
        Bump(l.aWon);
        return;
    }
    if (GetLeaderRandom(leader, 100) < VictoryChance(side)) Bump(l.aWon);
}

void RollLeaderDefeatCredit(int leader, int unit) {
    if (!IsLeaderId(leader) || !IsUnitId(unit)) return;
    const int side = gUnits[unit].player;
    if (side != kSideAxis && side != kSideSoviet) return;
    Leader_s& l = gLeaders[leader];
    const int other = side == kSideAxis ? kSideSoviet : kSideAxis;
    if (GetLeaderRandom(leader, 100) < VictoryChance(other)) Bump(l.aLost);
}

void UncountDamagedElements(int elemType, int side, int count) {
    // The bounds protect the table index. The loop below reads the counter again each time, so a
    // count larger than what is booked stops at zero.
    if (side < 0 || side > 3 || elemType < 0 || elemType >= kMaxGroundElems) return;
    for (int i = 0; i < count && gGameState.damagedElems[side][elemType] > 0; ++i)
        UncountDamagedElement(elemType, side);
}

bool DecideBattleResult(int attackerSide, int defenderSide, int x, int y) {
    GameState_s& gs = gGameState;
    Battle_s& b = ResultCurrentBattle();
    const bool recon = gs.attackType == kAttackRecon;
    ClearBattleMarks();

    // The attacker's engineers wear the fort down, less in haste and against
    // deep works.
    HexControl_s& hc = HexControlAt(x, y);
    // Kept from before any wear, as the measure for the messages and for the levels lost at the
    // end.
    const int oldLevel = FortLevel(hc);
    int reduction = GetFortReductionValue(attackerSide);
    if (gs.attackType == kAttackHasty) reduction /= 4;
    if (recon) reduction = 0;
    // Levels 0 and 1 skip the division, which also avoids dividing by zero. A reduction of 48
    // becomes 12 in haste and 4 against a level 3 fort.
    if (oldLevel > 1) reduction /= oldLevel;
    b.fortReduction = reduction;
    if (reduction > 0) {
        LowerFort(hc, reduction);
        if (FortLevel(hc) < oldLevel)
            ShowCombatMessage(1, u"Defender fort level reduced to %d", FortLevel(hc));
    }

    int a = SumSideBattleValue(attackerSide, true);
    int d = SumSideBattleValue(defenderSide, false);
    // The recorded opening of a computer side must go as it was recorded.
    if (gs.turn == 1 && gs.useRecordedScript == 1 && a < 2 * int64_t(d) &&
        IsSideComputerControlled(gs.playerSide)) {
        // Built from the old d, so it must come before d is lowered. With d at 100, a starts from
        // 200 and d from 50, each plus its roll.
        a = int(std::min<int64_t>(2 * int64_t(d) + EngRandom(d), INT32_MAX));
        d = d / 2 + EngRandom(d / 2);
    } else if (!IsSideComputerControlled(gs.playerSide)) {
        // Once cleared, the flag keeps later battles out of the branch above for as long as
        // nothing sets it again.
        gs.useRecordedScript = 0;
    }
    ShowCombatMessage(2, u"%d : %d", a, d);
    // A reconnaissance keeps the values that CheckHastyAttackOdds stored when it changed the
    // attack type.
    if (!recon) {
        b.attValue = a;
        b.defValue = d;
    }

    double top = 1, inverse = 1;
    if (attackerSide == kSideAxis)
        ComputeCombatOdds(a, d, true, recon, &top, &inverse);
    else
        ComputeCombatOdds(d, a, false, recon, &top, &inverse);
    // Joins both numbers into one: 3 to 1 gives 3, and 1 to 2 gives 0.5. The cap brings odds of
    // 999 down to 100.
    const double ratio = std::min(top / inverse, 100.0);

    // Axis attackers suffer unless they have more than twice the defence, and Axis defenders
    // suffer when the attack reaches half their value. At 200 against 100 Axis attackers lose
    // morale; at 201 they do not.
    if (gs.options.words[kOptionBlockGlobal][kOptReducedBlizzard] == 0 && IsFirstWinterHex(x, y) &&
        ((attackerSide == kSideAxis && 2 * int64_t(d) >= a) ||
         (defenderSide == kSideAxis && 2 * int64_t(a) >= d)))
        ApplyFirstWinterMorale();

    // A hex without defending combat units is won at any odds, and this is the one way a
    // reconnaissance can win.
    if ((!recon && ratio >= 2) || ListCombatUnitsInHex(x, y, defenderSide) <= 0) {
        BookBattle(attackerSide, defenderSide);
        // A copy, so the retreat walks a fixed list even if gs.defenders changes meanwhile. The
        // ratio is cut to a whole number: 2.9 is passed as 2, and odds below 1 as 0.
        const UnitList_s defenders = gs.defenders;
        RetreatDefenders(defenders, int(ratio));
        CaptureHex(x, y, attackerSide, true);
        UpdateHexZoc(x, y);
        LandSeaborneAttackers(x, y);
        return true;
    }

    // The sides are swapped here: the defender is booked as the winner.
    BookBattle(defenderSide, attackerSide);
    ApplyFailedAttackLossesSide(attackerSide);
    // Compares the plain sums, without the Soviet bonus. A near success costs the fort 50 points
    // and half the reduction again, a smaller lead a quarter of it, and an attack weaker than the
    // defence nothing more.
    if (double(a) >= 1.5 * double(d)) {
        LowerFort(hc, kFailedAttackFortLoss);
        LowerFort(hc, reduction / 2);
    } else if (a < d) {
        EvacuateSeaborneAttackers();
        return false;
    } else {
        LowerFort(hc, reduction / 4);
    }
    // Measured against the level before the engineers' work, so both cuts count in the levels
    // lost.
    const int newLevel = FortLevel(hc);
    if (newLevel < oldLevel) {
        ShowCombatMessage(1, u"Defender fort level reduced to %d", newLevel);
        b.fortLevelsLost = oldLevel - newLevel;
    }
    EvacuateSeaborneAttackers();
    return false;
}
