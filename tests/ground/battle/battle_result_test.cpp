// The result step of a land battle and its bookkeeping: battles won and lost
// by units, HQ chains and leaders with their morale and credits; the fort
// worn down by the odds; the recorded opening; the first winter; and whole
// battles run to their results.
#include "ground/battle/battle_result.h"

#include "ground/battle/battle_odds.h"
#include "ground/attacks/land_attack.h"
#include "state/queries/unit_lists.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tests/ground/battle/fire_world.h"
#include "turn/forts/fort_values.h"

namespace {

// The world for the result step: sounds and messages are off, no Soviet bonus shifts the odds, and
// the battle marks are clear. Tests that run several battles call SetUp again to start over.
class BattleResultTest : public FireWorld {
  public:
    int engineerSquad = 0, pioneers = 0, sovCorps = 0;
    void SetUp() override {
        FireWorld::SetUp();
        gPrefs.words[kPrefEffectsVolume] = 0;
        gPrefs.words[kPrefMessageLevel] = 0;
        // With the bonus off, the limit of 2 to 1 applies to the plain ratio of the recorded
        // values, which the tests compare directly.
        gGameState.options.words[kOptionBlockGlobal][kOptSovietBonus] = 2; // NONE
        engineerSquad = w.AddElemType({.name = "Pionier", .type = kElemCodeEngineer, .nat = 1, .men = 10});
        pioneers = w.AddObType({.suffix = "Pionier Battalion",
                                .type = kObTypeEngineer,
                                .obClass = 3,
                                .toe = {{engineerSquad, 270}}});
        sovCorps = w.AddObType(
            {.suffix = "Rifle Corps", .type = 4, .obClass = 1, .nat = 12, .toe = {{sovSquad, 30}}});
        // The marks remember who has been booked in the current battle. Left over from an earlier
        // one, they would suppress the first win or loss of a test.
        ClearBattleMarks();
        // Type 2 is a deliberate attack. Type 6, the reconnaissance, would make the booking
        // functions do nothing.
        gGameState.attackType = 2;
    }
    // Gives the unit a leader of its own. The political rating matters for the credits: victories
    // count up to it without a roll, and beyond it by chance.
    int Leader(int unit, int pol = 5, int nat = 1) {
        const int l = w.AddLeader({.name = "Leader", .nat = nat, .pol = pol});
        gUnits[unit].leader = int16_t(l);
        return l;
    }
    int Pioneers(Hex h) {
        const int id =
            w.AddUnit({.name = "41st", .nat = 1, .x = h.x, .y = h.y, .obType = pioneers, .exp = 100});
        gUnits[id].morale = 100;
        return id;
    }
};

// ---- Battles won and lost ----------------------------------------------------

TEST_F(BattleResultTest, AWinIsBookedOnceForTheUnitItsLeaderAndItsHqChain) {
    // Two divisions share a corps under an army. The bookings climb from the unit through its
    // superiors, so the corps and the army are reached by both divisions but may count the battle
    // once.
    const int army = Hq(Step(kCentre, 3), 3);
    const int corps = Hq(Step(kCentre, 3), 4, army);
    const int a = German(kCentre, corps, "1st");
    const int b = German(kCentre, corps, "2nd");
    // A rating of 2 leaves room for the single credit expected here, so no roll can spoil the
    // count.
    const int corpsLeader = Leader(corps, 2);
    const int armyLeader = Leader(army, 2);
    const int unitLeader = Leader(a, 2);
    const int moraleBefore = gUnits[a].morale;

    RecordBattleWon(a);
    RecordBattleWon(b);
    RecordBattleWon(a); // a second role in the same battle
    EXPECT_EQ(gUnits[a].won, 1);
    EXPECT_EQ(gUnits[b].won, 1);
    EXPECT_EQ(gUnits[corps].won, 1);
    EXPECT_EQ(gUnits[army].won, 1);
    for (int l : {corpsLeader, armyLeader, unitLeader}) {
        EXPECT_EQ(gLeaders[l].won, 1) << l;
        EXPECT_EQ(gLeaders[l].aWon, 1) << l; // filling toward the political rating
    }
    EXPECT_GE(gUnits[a].morale, moraleBefore);
    EXPECT_LE(gUnits[a].morale, moraleBefore + 6); // two gains of at most 3

    // The next battle counts again.
    ClearBattleMarks();
    // Cleared marks mean a new battle, and the loss is booked for the unit, its corps and its
    // leader.
    RecordBattleLost(a, false);
    EXPECT_EQ(gUnits[a].lost, 1);
    EXPECT_EQ(gUnits[corps].lost, 1);
    EXPECT_EQ(gLeaders[unitLeader].lost, 1);
    EXPECT_EQ(gUnits[corps].hhq, army); // a corps under an army is in order
}

// With the second argument true the booking uses a separate set of marks that lasts for one call.
// Two such calls therefore count two losses, while two ordinary calls count one: 2 + 1 = 3.
TEST_F(BattleResultTest, SecondMarksGuardOneCallOnlyAndLeaveTheFirstAlone) {
    const int corps = Hq(Step(kCentre, 3), 4);
    const int a = German(kCentre, corps);
    RecordBattleLost(a, true);
    RecordBattleLost(a, true);
    EXPECT_EQ(gUnits[a].lost, 2);
    EXPECT_EQ(gUnits[corps].lost, 2);
    // The ordinary mark is still unset after both calls; otherwise the ordinary loss that follows
    // would be skipped.
    EXPECT_EQ(gUnitBattleMark[a], 0);
    RecordBattleLost(a, false);
    RecordBattleLost(a, false);
    EXPECT_EQ(gUnits[a].lost, 3);
    EXPECT_EQ(gUnits[corps].lost, 3);
}

// A rifle corps unit keeps a win and a loss count for each of its three divisions, besides its
// own. A plain division does not use them.
TEST_F(BattleResultTest, SovietRifleCorpsCountForTheirThreeDivisions) {
    const int corps =
        w.AddUnit({.name = "10th", .nat = 12, .x = target.x, .y = target.y, .obType = sovCorps});
    const int division = Soviet(target);
    // This unit has Rifle Corps in its name but is an HQ by type, and the type decides: it gets
    // the ordinary counts and no divisional ones.
    const int hq = w.AddUnit(
        {.name = "9th Rifle Corps", .nat = 12, .x = target.x, .y = target.y, .obType = sovHq, .hq = 4});
    for (int id : {corps, division, hq}) {
        RecordBattleWon(id);
        // Keeps the win and the loss of the same unit apart as two battles.
        ClearBattleMarks();
        RecordBattleLost(id, false);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(gUnits[corps].divWon[k], 1);
        EXPECT_EQ(gUnits[corps].divLost[k], 1);
        EXPECT_EQ(gUnits[division].divWon[k], 0);
        EXPECT_EQ(gUnits[hq].divWon[k], 0); // an HQ never
    }
    EXPECT_EQ(gUnits[corps].won, 1);
    EXPECT_EQ(gUnits[hq].lost, 1);
}

// A lower HQ number is a higher echelon: 2 stands above 3, and 3 above 4. An HQ found under a
// higher number is detached by making it its own superior.
TEST_F(BattleResultTest, AnHqUnderALowerEchelonBecomesItsOwnSuperior) {
    const int top = Hq(Step(kCentre, 3), 2);
    const int corps = Hq(Step(kCentre, 3), 4, top);
    const int army = Hq(Step(kCentre, 4), 3, corps); // an army under a corps
    // The booking both repairs the link and walks the chain. The walk goes on from the superior
    // held before the repair, so the corps and the top HQ still get their win this time.
    RecordBattleWon(army);
    EXPECT_EQ(gUnits[army].hhq, army);
    // The chain above is still credited, from the former superior up.
    EXPECT_EQ(gUnits[army].won, 1);
    EXPECT_EQ(gUnits[corps].won, 1);
    EXPECT_EQ(gUnits[top].won, 1);
    // Its next battle stops the walk at itself.
    ClearBattleMarks();
    // An HQ that is its own superior ends the walk. The army rises to 2 while the corps stays at
    // 1.
    RecordBattleWon(army);
    EXPECT_EQ(gUnits[army].won, 2);
    EXPECT_EQ(gUnits[corps].won, 1);
}

TEST_F(BattleResultTest, MoraleStaysWithinItsBoundsAfterWinsAndLosses) {
    const int a = German(kCentre);
    // The morale changes are rolled, so the bounds are checked over 30 seeds rather than for one
    // lucky draw.
    for (int seed = 1; seed <= 30; ++seed) {
        SeedAllRandom(uint32_t(seed));
        ClearBattleMarks();
        gUnits[a].morale = 98;
        RecordBattleWon(a);
        EXPECT_GE(gUnits[a].morale, 98);
        // A gain of up to 3 from 98 is cut at 99.
        EXPECT_LE(gUnits[a].morale, 99);
        // A loss never lifts a morale below the floor.
        ClearBattleMarks();
        gUnits[a].morale = 10;
        gUnits[a].routed = 0;
        RecordBattleLost(a, false);
        // The lower limit near 25 holds back a fall, but must not pull up a unit that is already
        // below it.
        EXPECT_EQ(gUnits[a].morale, 10);
        // Above it a loss takes the routed count and 0 to 2 more, down to at
        // least 25 - loss.
        ClearBattleMarks();
        gUnits[a].morale = 60;
        gUnits[a].routed = 3;
        RecordBattleLost(a, false);
        // With 3 routed the loss is 3 to 5, which gives 55 to 57; the check leaves the upper side
        // wider.
        EXPECT_GE(gUnits[a].morale, 55);
        EXPECT_LE(gUnits[a].morale, 60);
        ClearBattleMarks();
        gUnits[a].morale = 26;
        gUnits[a].routed = 5;
        RecordBattleLost(a, false);
        // From 26, with 5 routed, the plain result would be 19 to 21. The limit of 25 less the
        // rolled 0 to 2 stops it at 23 to 25.
        EXPECT_GE(gUnits[a].morale, 23);
        EXPECT_LE(gUnits[a].morale, 25);
    }
}

TEST_F(BattleResultTest, AReconnaissanceBooksNothing) {
    const int corps = Hq(Step(kCentre, 3), 4);
    const int a = German(kCentre, corps);
    const int l = Leader(a);
    // The type is read by the booking functions themselves, so a reconnaissance is ignored for
    // both kinds of marks and for leaders and morale as well.
    gGameState.attackType = 6;
    const int morale = gUnits[a].morale;
    RecordBattleWon(a);
    RecordBattleLost(a, false);
    RecordBattleLost(a, true);
    EXPECT_EQ(gUnits[a].won + gUnits[a].lost + gUnits[corps].won + gUnits[corps].lost, 0);
    EXPECT_EQ(gLeaders[l].won + gLeaders[l].lost + gLeaders[l].aWon, 0);
    EXPECT_EQ(gUnits[a].morale, morale);
}

// ---- Leader credits ----------------------------------------------------------------

TEST_F(BattleResultTest, LeaderCreditsFillToThePoliticalRatingThenRollByDateAndSide) {
    const int axisUnit = German(kCentre);
    const int sovUnit = Soviet(target);
    const int axisLeader = Leader(axisUnit, 2);
    // With a rating of 0 the Soviet leader has nothing to fill, so his first victory already goes
    // by the roll.
    const int sovLeader = Leader(sovUnit, 0, 12);

    // The fill draws nothing.
    SeedAllRandom(7);
    // Remembers the first number after this seed. If filling up used the stream, the same call
    // after the two credits would return a later number.
    const int fresh = GetLeaderRandom(axisLeader, 1000);
    SeedAllRandom(7);
    RollLeaderVictoryCredit(axisLeader, axisUnit);
    RollLeaderVictoryCredit(axisLeader, axisUnit);
    EXPECT_EQ(gLeaders[axisLeader].aWon, 2);
    EXPECT_EQ(GetLeaderRandom(axisLeader, 1000), fresh);

    // Chances in percent by date. The two columns of a row add up to 100, and a defeat uses the
    // other side's column: in August 1941 an Axis leader gains a victory credit at 10 and a defeat
    // credit at 90.
    struct Row {
        int year, month;
        int axisWin, sovWin;
    } const rows[] = {{1941, 8, 10, 90}, {1942, 1, 80, 20}, {1942, 6, 25, 75},
                      {1943, 6, 40, 60}, {1944, 6, 60, 40}, {1945, 2, 80, 20}};
    for (const Row& r : rows) {
        w.Date(r.year, r.month, 10);
        for (int draw = 0; draw < 100; ++draw) {
            SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << " draw " << draw);
            struct Roll {
                int leader, unit, chance;
                // A pointer to the member lets one loop check both counters, aWon for victories
                // and aLost for defeats.
                int32_t Leader_s::*credit;
                bool victory;
            } const rolls[] = {{axisLeader, axisUnit, r.axisWin, &Leader_s::aWon, true},
                               {sovLeader, sovUnit, r.sovWin, &Leader_s::aWon, true},
                               {axisLeader, axisUnit, r.sovWin, &Leader_s::aLost, false},
                               {sovLeader, sovUnit, r.axisWin, &Leader_s::aLost, false}};
            for (const Roll& roll : rolls) {
                // The roll the credit will see, then the stream as it was.
                const TevUnitRandoms_c saved = *FindRandomStream(kLeaderRandomStream);
                // Looks ahead at the coming roll. The credit grows when the roll is below the
                // chance, so a roll equal to it gives nothing. The stream is then put back, or the
                // function under test would draw the following number.
                const bool grows = GetLeaderRandom(roll.leader, 100) < roll.chance;
                *FindRandomStream(kLeaderRandomStream) = saved;
                const int32_t before = gLeaders[roll.leader].*roll.credit;
                if (roll.victory)
                    RollLeaderVictoryCredit(roll.leader, roll.unit);
                else
                    RollLeaderDefeatCredit(roll.leader, roll.unit);
                EXPECT_EQ(gLeaders[roll.leader].*roll.credit, before + (grows ? 1 : 0));
            }
        }
    }
    // A unit of neither side gives nothing.
    const int neutral = German(kCentre);
    // The side comes from the unit's player, not from the leader's nationality, so the same Axis
    // leader earns nothing with this unit.
    gUnits[neutral].player = 3;
    const int32_t won = gLeaders[axisLeader].aWon, lost = gLeaders[axisLeader].aLost;
    // One try could miss by chance even if the side were ignored; twenty make that very unlikely.
    for (int i = 0; i < 20; ++i) {
        RollLeaderVictoryCredit(axisLeader, neutral);
        RollLeaderDefeatCredit(axisLeader, neutral);
    }
    EXPECT_EQ(gLeaders[axisLeader].aWon, won);
    EXPECT_EQ(gLeaders[axisLeader].aLost, lost);
}

// ---- Damaged elements booked as lost ----------------------------------------------

TEST_F(BattleResultTest, DamagedElementsBookedAsLostStopAtTheCounter) {
    gCurrentBattle = 1;
    // Empties the record's statistics, so that the squads are entered in the first row, where the
    // test looks for them.
    ClearBattleRecord(1);
    gGameState.damagedElems[1][squad] = 3;
    gCombatPhase = kCombatPhaseResult;
    // Asks for 5 with 3 on the counter. Both the counter and the event are limited to 3, so the
    // counter cannot go negative and the statistics do not show elements that were never damaged.
    UncountDamagedElements(squad, 1, 5);
    EXPECT_EQ(gGameState.damagedElems[1][squad], 0);
    const ElemStat_s& e = gBattleStats[1].elems[0][0];
    EXPECT_EQ(e.elemId, squad);
    EXPECT_EQ(e.events[1][kCombatPhaseResult], 3); // damaged then destroyed

    // Outside a combat phase only the counter moves.
    gGameState.damagedElems[2][sovSquad] = 4;
    gCombatPhase = 0;
    UncountDamagedElements(sovSquad, 2, 2);
    EXPECT_EQ(gGameState.damagedElems[2][sovSquad], 2);
    // No row was opened for the Soviet squads: without a phase there is no column to book the
    // event in.
    EXPECT_EQ(gBattleStats[1].elems[1][0].elemId, 0);
    // A negative count would raise the counter, and side 7 lies outside the two sides. Both calls
    // are ignored.
    UncountDamagedElements(sovSquad, 2, -1);
    UncountDamagedElements(sovSquad, 7, 1);
    EXPECT_EQ(gGameState.damagedElems[2][sovSquad], 2);
}

// ---- The result step ---------------------------------------------------------------

TEST_F(BattleResultTest, AStrongAttackTakesTheHexAndBooksBothSides) {
    std::vector<int> attackers;
    for (const char* name : {"1st", "2nd", "3rd", "4th", "5th", "6th"})
        attackers.push_back(Armour(kCentre, name));
    const int d = Soviet(target);
    SetUpBattle(attackers, {d}, 2);
    // Compares the sides, settles the hex and books wins and losses. The checks below assume a won
    // hex, so the test stops here if the attack fails.
    ASSERT_TRUE(DecideBattleResult(1, 2, target.x, target.y));
    const Battle_s& b = gBattles[1];
    // With the Soviet bonus off, a win means recorded values of at least 2 to 1.
    EXPECT_GE(b.attValue, 2 * b.defValue);
    EXPECT_GT(b.defValue, 0);
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 1);
    EXPECT_EQ(ListCombatUnitsInHex(target.x, target.y, 2), 0);
    for (int id : attackers)
        EXPECT_EQ(gUnits[id].won, 1);
    // Once in the result step; the defender, with Axis ground all round and
    // no refuge, is then destroyed in its displacement, which books the loss
    // once more under the second marks.
    EXPECT_EQ(gUnits[d].lost, 2);
    // An x of 0 means the unit is off the map.
    EXPECT_EQ(gUnits[d].x, 0);
    EXPECT_EQ(gUnits[d].won, 0);
}

TEST_F(BattleResultTest, AWeakAttackFailsAndTheDefenderHolds) {
    const int a = German(kCentre);
    const int d1 = SovietArmour(target, "5th");
    const int d2 = SovietArmour(target, "6th");
    // A fort level takes 50 points, so 60 points are level 1 with 10 to spare.
    w.Fort(target.x, target.y, 60);
    SetUpBattle({a}, {d1, d2}, 2);
    // The result step signals a failed attack by returning false and leaves the record open, so
    // the starting value has to be known.
    gBattles[1].result = kBattleOpen;
    EXPECT_FALSE(DecideBattleResult(1, 2, target.x, target.y));
    const Battle_s& b = gBattles[1];
    EXPECT_LT(b.attValue, b.defValue);
    EXPECT_EQ(b.result, kBattleOpen); // the land attack closes it as held
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 2);
    EXPECT_EQ(HexControlAt(target.x, target.y).fortPoints, 60); // below 1 : 1 the fort stands
    EXPECT_EQ(b.fortLevelsLost, 0);
    EXPECT_EQ(gUnits[a].lost, 1);
    EXPECT_EQ(gUnits[d1].won, 1);
    EXPECT_EQ(gUnits[d2].won, 1);
    EXPECT_EQ(gUnits[d1].x, target.x);
}

// Without combat units in the hex the odds are not needed, and the hex changes hands even for type
// 6, which otherwise cannot win.
TEST_F(BattleResultTest, AHexWithoutDefendingCombatUnitsFallsEvenToAReconnaissance) {
    const int a = German(kCentre);
    const int hq = Hq(target, 3, 0, 12); // an HQ is no combat unit
    w.Control(target.x, target.y, 2);
    w.Fort(target.x, target.y, 120);
    SetUpBattle({a}, {hq}, 6);
    const int moraleA = gUnits[a].morale;
    EXPECT_TRUE(DecideBattleResult(1, 2, target.x, target.y));
    const Battle_s& b = gBattles[1];
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 1);
    // A reconnaissance records no values, strips no fort and books nothing.
    EXPECT_EQ(b.attValue, 0);
    EXPECT_EQ(b.defValue, 0);
    EXPECT_EQ(b.fortReduction, 0);
    EXPECT_EQ(gUnits[a].won, 0);
    EXPECT_EQ(gUnits[hq].lost, 0);
    EXPECT_EQ(gUnits[a].morale, moraleA);
}

TEST_F(BattleResultTest, AReconnaissanceAgainstDefendersNeverWinsOnOdds) {
    std::vector<int> attackers;
    for (const char* name : {"1st", "2nd", "3rd", "4th", "5th", "6th"})
        attackers.push_back(Armour(kCentre, name));
    const int d = Soviet(target);
    // The same six armoured units take this hex in a deliberate attack; type 6 alone makes the
    // difference.
    SetUpBattle(attackers, {d}, 6);
    EXPECT_FALSE(DecideBattleResult(1, 2, target.x, target.y));
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 2);
    EXPECT_EQ(gBattles[1].attValue, 0);
    EXPECT_EQ(gUnits[d].won + gUnits[d].lost, 0);
}

// The fort of a failed attack by the odds: at 1.5 : 1 or better it loses 50
// points and half the engineers' reduction, from 1 : 1 a quarter of it, and
// below 1 : 1 nothing; a won hex changes hands and loses its fort. The
// defender's strength sweeps the odds across every case.
TEST_F(BattleResultTest, FortReductionsByOdds) {
    // Counts how often each outcome came up, so that the sweep can prove at the end that no branch
    // was left untested.
    int seen[4] = {}; // won, >= 1.5, 1 .. 1.5, below 1
    for (int type : {1, 2}) {
        // From 20 to 240 percent in steps of 10 there are 23 strengths, fought once hasty and once
        // deliberate.
        for (int pct = 20; pct <= 240; pct += 10) {
            SCOPED_TRACE(testing::Message() << "type " << type << " defender " << pct << "%");
            // A battle changes the owner, the fort and the units, so each step needs a new world.
            SetUp();
            const int p = Pioneers(kCentre);
            const int a = Armour(kCentre);
            const int d = SovietArmour(target);
            const int d2 = SovietArmour(target, "6th");
            // Both defenders are scaled, and the fraction is dropped: 5 elements at 30 percent
            // become 1.
            for (int id : {d, d2})
                for (Squad_s& s : gUnits[id].sqd)
                    s.num = int16_t(s.num * pct / 100);
            w.Fort(target.x, target.y, 150);
            SetUpBattle({p, a}, {d, d2}, type);
            // The engineers' roll is read first and the streams are seeded again, so that the
            // result step draws the same roll and its reduction can be predicted.
            SeedAllRandom(uint32_t(pct));
            const int engineers = GetFortReductionValue(1);
            SeedAllRandom(uint32_t(pct));
            const bool won = DecideBattleResult(1, 2, target.x, target.y);

            const Battle_s& b = gBattles[1];
            // A hasty attack has a quarter of the engineers' value, and the fort level divides the
            // rest. A value of 24 gives 24 / 3 = 8 in a deliberate attack and 6 / 3 = 2 in a hasty
            // one. With 8 the fort falls from 150 to 142 before the odds are applied.
            const int reduction = (type == 1 ? engineers / 4 : engineers) / 3; // level 3 divides
            ASSERT_EQ(b.fortReduction, reduction);
            const int afterEngineers = std::max(0, 150 - reduction);
            const int fort = HexControlAt(target.x, target.y).fortPoints;
            // A won hex has no fort left whatever the engineers did, so the formulas below apply
            // to failed attacks alone.
            if (won) {
                ++seen[0];
                EXPECT_EQ(fort, 0);
                continue;
            }
            // Taken as doubles so that 1.5 * D keeps its half when D is odd.
            const double A = b.attValue, D = b.defValue;
            int expected;
            if (A >= 1.5 * D) {
                ++seen[1];
                // With 142 points left and a reduction of 8: 142 - 50 = 92, less 8 / 2, leaves 88.
                // Each step stops at 0, so a small fort cannot go negative.
                expected = std::max(0, std::max(0, afterEngineers - 50) - reduction / 2);
            } else if (A >= D) {
                ++seen[2];
                // The same fort at even odds loses 8 / 4 and keeps 140.
                expected = std::max(0, afterEngineers - reduction / 4);
            } else {
                ++seen[3];
                expected = afterEngineers;
                EXPECT_EQ(b.fortLevelsLost, 0); // left for the land attack
            }
            EXPECT_EQ(fort, expected);
            if (A >= D) {
                // Levels are whole fifties: 88 points are level 1, so 2 of the 3 are lost, while
                // 140 points are still level 2 and cost 1.
                EXPECT_EQ(b.fortLevelsLost, 3 - expected / 50);
            }
        }
    }
    // A change in the unit values could move the whole sweep to one side of a limit. This check
    // would then fail, where the formulas above would pass without being used.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << "case " << k << " never came up";
}

// In the recorded opening a computer side wins an attack that its strength would not carry, while
// a human side gets the normal result.
TEST_F(BattleResultTest, TheRecordedOpeningOfAComputerSideGoesAsRecorded) {
    for (bool computer : {true, false}) {
        SCOPED_TRACE(computer ? "computer" : "human");
        SetUp();
        w.Turn(1, 30);
        gGameState.useRecordedScript = 1;
        // The script flag is set in both rounds; this option for the Axis is what separates them.
        gGameState.options.words[kOptionBlockAxis][kOptComputerControlled] = computer ? 1 : 0;
        const int a = German(kCentre);
        // Two armoured units against one German one: without the script the attack fails, as the
        // human round shows.
        const int d1 = SovietArmour(target, "5th");
        const int d2 = SovietArmour(target, "6th");
        SetUpBattle({a}, {d1, d2}, 2);
        const bool won = DecideBattleResult(1, 2, target.x, target.y);
        EXPECT_EQ(won, computer);
        // A human attacker also ends the use of the script: the flag drops to 0.
        EXPECT_EQ(gGameState.useRecordedScript, computer ? 1 : 0);
        if (computer) {
            // The recorded values are made to fit the result, with the attacker above 2 to 1.
            EXPECT_GT(gBattles[1].attValue, 2 * gBattles[1].defValue);
        }
    }
}

TEST_F(BattleResultTest, TheFirstWinterCostsAxisUnitsMoraleUnlessFitForIt) {
    const int skiType =
        w.AddObType({.suffix = "Ski Battalion", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    // The first case meets all conditions for the loss, and each later one changes one of them:
    // the option, the weather from 3 to 2, or the year.
    struct Case {
        const char* what;
        int year, month, weather, reduced;
        bool loses;
    } const cases[] = {
        {"first winter blizzard", 1942, 1, 3, 0, true},
        {"reduced blizzard effect", 1942, 1, 3, 1, false},
        {"snow only", 1942, 1, 2, 0, false},
        {"second winter", 1943, 1, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w.Date(c.year, c.month, 10);
        // Set in all zones, so the position of the hex does not matter.
        for (auto& zone : gGameState.weather)
            zone = uint8_t(c.weather);
        gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] = c.reduced;
        // Three Axis units share the hex: an ordinary German one, one of nation 2 and a ski
        // battalion. The blizzard touches the first alone.
        const int german = German(kCentre);
        const int finn =
            w.AddUnit({.name = "Finn", .nat = 2, .x = kCentre.x, .y = kCentre.y, .obType = foot});
        const int ski =
            w.AddUnit({.name = "1st", .nat = 1, .x = kCentre.x, .y = kCentre.y, .obType = skiType});
        const int d = SovietArmour(target);
        // A reconnaissance books nothing, so that only the winter touches morale.
        SetUpBattle({german, finn, ski}, {d}, 6);
        const int before[3] = {gUnits[german].morale, gUnits[finn].morale, gUnits[ski].morale};
        const int sovBefore = gUnits[d].morale;
        // The winter's toll is taken in the result step even when the attack is a reconnaissance
        // and wins nothing.
        EXPECT_FALSE(DecideBattleResult(1, 2, target.x, target.y));
        EXPECT_EQ(gUnits[german].morale, before[0] - (c.loses ? 1 : 0));
        EXPECT_EQ(gUnits[finn].morale, before[1]);
        EXPECT_EQ(gUnits[ski].morale, before[2]);
        EXPECT_EQ(gUnits[d].morale, sovBefore);
    }
}

// ---- Whole battles -------------------------------------------------------------

class WholeBattleTest : public BattleResultTest {
  public:
    // Builds the attackers' list as an order would, replacing one left from an earlier call. The
    // defenders are not listed; the call gets just the target hex.
    void Attack(std::initializer_list<int> units, int type) {
        GameState_s& gs = gGameState;
        gs.attackers = UnitList_s{};
        for (int id : units) {
            gs.attackers.ids[gs.attackers.count] = id;
            gs.attackers.flags[gs.attackers.count++] = 1;
        }
        gs.attackerSide = 1;
        gs.attackType = int16_t(type);
        // No battle is open yet, so the attack has to take a record itself.
        gCurrentBattle = 0;
        ResolveLandAttack(1, 0, target.x, target.y);
    }
    // The first attack of a test lands in record 1, the lowest free one. After a second attack in
    // the same test this would still be the first.
    static const Battle_s& LastBattle() { return gBattles[1]; }
};

TEST_F(WholeBattleTest, AWeakDeliberateAttackIsHeld) {
    const int a = German(kCentre);
    const int d = SovietArmour(target);
    Attack({a}, 2);
    // The result step alone would leave the record open; the land attack closes it as held.
    EXPECT_EQ(LastBattle().result, kBattleHeld);
    EXPECT_EQ(gUnits[a].lost, 1);
    EXPECT_EQ(gUnits[d].won, 1);
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 2);
}

TEST_F(WholeBattleTest, ABlindHastyAttackWhoseAttackersDareIsScouted) {
    // At this Morale Level the attacker passes its initiative roll, one of the conditions for
    // breaking off.
    gGameState.options.words[kOptionBlockAxis][kOptMoraleLevel] = 200;
    const int a = German(kCentre);
    const int d = SovietArmour(target, "5th");
    SovietArmour(target, "6th");
    SovietArmour(target, "7th");
    // One unseen defender is enough, even if the others are better known.
    gUnits[d].detect = 0;
    // Seeded: the move's wear draws on the attacker's stream before the dare.
    SeedAllRandom(1);
    Attack({a}, 1);
    EXPECT_EQ(LastBattle().result, kBattleScouted);
    // The change to a reconnaissance affects the type in the game state; the record keeps the
    // hasty attack. The outcome can be read from its result.
    EXPECT_EQ(LastBattle().attackType, 1); // the order given
    EXPECT_EQ(gUnits[a].won + gUnits[a].lost + gUnits[d].won + gUnits[d].lost, 0);
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 2);
}

TEST_F(WholeBattleTest, AStrongAttackDrivesTheDefenderOut) {
    const int a = Armour(kCentre, "1st");
    const int b = Armour(kCentre, "2nd");
    const int c = Armour(kCentre, "3rd");
    const int d = Soviet(target);
    // One level with 60 points. Taking the hex removes it whole, which the record shows as 1 level
    // lost.
    w.Fort(target.x, target.y, 60);
    Attack({a, b, c}, 2);
    EXPECT_EQ(HexControlAt(target.x, target.y).owner, 1);
    EXPECT_EQ(HexControlAt(target.x, target.y).fortPoints, 0);
    EXPECT_EQ(LastBattle().fortLevelsLost, 1);
    EXPECT_EQ(gUnits[a].won, 1);
    EXPECT_EQ(gUnits[d].lost, 2); // the result step, then its destruction with no refuge
    EXPECT_EQ(ListCombatUnitsInHex(target.x, target.y, 2), 0);
}

} // namespace
