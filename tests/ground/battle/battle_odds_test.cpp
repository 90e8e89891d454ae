// The odds of a land battle (even values, caps, the Soviet bonuses by date
// and option), the engineers' fort reduction, the side sums and the check
// that turns a blind hasty attack into a reconnaissance.
#include "ground/battle/battle_odds.h"

#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "state/settings/game_options.h"
#include "tests/ground/battle/fire_world.h"
#include "turn/forts/fort_values.h"

namespace {

// Values of the Soviet bonus option, as the odds cases store them in the game options.
constexpr int kBonusAttack = 0, kBonusDefense = 1, kBonusNone = 2;

// One call of ComputeCombatOdds with its expected outputs. The ratio is attacker to defender
// whichever way round a and b are passed. The smaller side is scaled to 1, so at least one of
// ratio and inverse is 1.
struct OddsCase {
    const char* what;
    int year, month, bonus;
    int a, b;
    bool axisAttacks, noAdjust;
    double ratio, inverse;
    bool result;
};

// Adds German engineers to the fire world, for the fort reduction. The base SetUp has to run
// first, since it prepares the world that the new types are added to.
class BattleOddsTest : public FireWorld {
  public:
    int engineerSquad = 0, pioneers = 0;
    void SetUp() override {
        FireWorld::SetUp();
        engineerSquad = w.AddElemType({.name = "Pionier", .type = kElemCodeEngineer, .nat = 1, .men = 10});
        pioneers = w.AddObType({.suffix = "Pionier Battalion",
                                .type = kObTypeEngineer,
                                .obClass = 3,
                                .toe = {{engineerSquad, 270}}});
    }
    int Pioneers(Hex h) {
        const int id =
            w.AddUnit({.name = "41st", .nat = 1, .x = h.x, .y = h.y, .obType = pioneers, .exp = 100});
        // Full morale and experience give both pioneer units the same engineer value, so the
        // expected sum can be written as 2 * each.
        gUnits[id].morale = 100;
        return id;
    }
};

// An attack succeeds from 2 to 1. The attack bonus adds 1 to odds that are at least even and below
// the cap of 999: 15 against 10 becomes 2.5. The defense bonus takes 1 off Axis odds of 2 or more:
// 25 against 10 falls to 1.5 and fails, while 15 against 10 stays at 1.5.
TEST_F(BattleOddsTest, OddsOfTheCases) {
    // Values in the order of the call: (A, D, true) for an Axis attack,
    // (D, A, false) for a Soviet one.
    const OddsCase cases[] = {
        {"equal values fail", 1941, 8, kBonusNone, 10, 10, true, false, 1, 1, false},
        {"nothing against nothing", 1941, 8, kBonusNone, 0, 0, true, false, 1, 1, false},
        {"negative counts as nothing", 1941, 8, kBonusNone, -5, 0, true, false, 1, 1, false},
        {"three to one", 1941, 8, kBonusNone, 30, 10, true, false, 3, 1, true},
        {"fractions stay", 1941, 8, kBonusNone, 15, 10, true, false, 1.5, 1, false},
        {"one to three", 1941, 8, kBonusNone, 10, 30, true, false, 1, 3, false},
        {"against nothing", 1941, 8, kBonusNone, 5, 0, true, false, 999, 1, true},
        {"nothing against some", 1941, 8, kBonusNone, 0, 5, true, false, 1, 999, false},
        {"capped", 1941, 8, kBonusNone, 100000, 1, true, false, 999, 1, true},
        {"soviet attack: the attacker on top", 1941, 8, kBonusNone, 10, 30, false, false, 3, 1, true},
        {"ATTACK+1: even soviet attack wins", 1941, 8, kBonusAttack, 10, 10, false, false, 2, 1, true},
        {"ATTACK+1: to February 1942", 1942, 2, kBonusAttack, 10, 15, false, false, 2.5, 1, true},
        {"ATTACK+1: over from March 1942", 1942, 3, kBonusAttack, 10, 10, false, false, 1, 1, false},
        {"ATTACK+1: not with no-adjust", 1941, 8, kBonusAttack, 10, 10, false, true, 1, 1, false},
        {"ATTACK+1: not below even", 1941, 8, kBonusAttack, 20, 10, false, false, 1, 2, false},
        {"ATTACK+1: not at the cap", 1941, 8, kBonusAttack, 0, 10, false, false, 999, 1, true},
        {"ATTACK+1: not for the Axis", 1941, 8, kBonusAttack, 10, 10, true, false, 1, 1, false},
        {"DEFENSE+1: Axis three to one is two", 1941, 8, kBonusDefense, 30, 10, true, false, 2, 1, true},
        {"DEFENSE+1: Axis 2.5 to one fails", 1941, 8, kBonusDefense, 25, 10, true, false, 1.5, 1, false},
        {"DEFENSE+1: below two fails at once", 1941, 8, kBonusDefense, 15, 10, true, false, 1.5, 1, false},
        {"DEFENSE+1: over from March 1942", 1942, 4, kBonusDefense, 30, 10, true, false, 3, 1, true},
        {"DEFENSE+1: not for the Soviets", 1941, 8, kBonusDefense, 10, 30, false, false, 3, 1, true},
        {"NONE", 1941, 8, kBonusNone, 10, 10, false, false, 1, 1, false},
    };
    for (const OddsCase& c : cases) {
        SCOPED_TRACE(c.what);
        w.Date(c.year, c.month, 15);
        // The option and the date are set anew for each case, because both decide whether a bonus
        // applies.
        gGameState.options.words[kOptionBlockGlobal][kOptSovietBonus] = c.bonus;
        // Neither output can be -1, so a path that returned early without writing them would be
        // noticed, also in the cases that fail.
        double ratio = -1, inverse = -1;
        EXPECT_EQ(ComputeCombatOdds(c.a, c.b, c.axisAttacks, c.noAdjust, &ratio, &inverse), c.result);
        EXPECT_DOUBLE_EQ(ratio, c.ratio);
        EXPECT_DOUBLE_EQ(inverse, c.inverse);
    }
}

// The reduction adds up the engineers of the side's fighting units, adds one roll up to 100, and
// turns each full hundred into 3 points.
TEST_F(BattleOddsTest, FortReductionCountsTheSidesEngineersInTheBattleAndOneRoll) {
    const int a = Pioneers(kCentre);
    const int b = Pioneers(kCentre);
    const int idle = Pioneers(kCentre); // not in the battle
    const int d = Soviet(target);
    SetUpBattle({a, b}, {d}, 2);
    const int each = GetEngineerValue(a);
    // The value has to pass 100 so that the engineers alone are worth something whatever the roll.
    // The idle unit has the same value, so counting it by mistake would change the result.
    ASSERT_GT(each, 100);
    ASSERT_EQ(GetEngineerValue(idle), each);
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SeedAllRandom(seed);
        const int roll = GetUnitRandom(1, 100);
        // The streams are seeded a second time because reading the roll has moved them on; the
        // function then draws the same number.
        SeedAllRandom(seed);
        // The division comes before the multiplication: with 130 for each unit and a roll of 45,
        // 305 / 100 is 3 and the reduction 9.
        EXPECT_EQ(GetFortReductionValue(1), (2 * each + roll) / 100 * 3) << seed;
    }
    // The defender has no engineers: the roll alone, below 100, strips nothing.
    EXPECT_EQ(GetFortReductionValue(2), 0);
}

// The combat value of a side is the sum of its fighting units' values, each scaled by its command
// percentage and cut to tenths. No dice are involved, so the same state gives the same sum.
TEST_F(BattleOddsTest, SidesSumTheirFightingUnitsAndAHastyAttackerCountsHalf) {
    const int a = Armour(kCentre, "1st");
    const int b = Armour(kCentre, "2nd");
    Armour(kCentre, "3rd"); // not in the battle
    const int d = SovietArmour(target);
    SetUpBattle({a, b}, {d}, 2);
    const int deliberate = SumSideCombatValue(1, true);
    const int defending = SumSideCombatValue(2, false);
    EXPECT_GT(deliberate, 0);
    EXPECT_GT(defending, 0);
    // Each unit's share is halved before its tenths are taken.
    const int perUnitA = GetUnitCombatValue(a, false, false, false) * GetBattleCommandPercent(a) / 100;
    const int perUnitB = GetUnitCombatValue(b, false, false, false) * GetBattleCommandPercent(b) / 100;
    // Type 1 is the hasty attack. It is switched on after the deliberate sums were read, since the
    // function takes the type from the game state.
    gGameState.attackType = 1;
    // Rounding per unit matters: two units of 1239 give 61 + 61 = 122, whereas halving and
    // dividing their total of 2478 would give 123.
    EXPECT_EQ(SumSideCombatValue(1, true), perUnitA / 2 / 10 + perUnitB / 2 / 10);
    // The defender of a hasty attack is not halved.
    EXPECT_EQ(SumSideCombatValue(2, false), defending);

    // Publishes both sums for display. The attack type is still hasty here, so the attacker's
    // figure is the halved one.
    ShowBattleOdds(u"Resolve Land Attack");
    EXPECT_EQ(gOddsAttacker, SumSideCombatValue(1, true));
    EXPECT_EQ(gOddsDefender, defending);
    EXPECT_EQ(gBattles[1].sidePercent[1], 100);
    EXPECT_EQ(gBattles[1].sidePercent[2], 100);
}

// Unlike the combat value, the battle value is rolled. Seeding the streams alike must therefore
// repeat it, and a side without fighting units yields 0.
TEST_F(BattleOddsTest, BattleSumRollsTheDiceAndRepeatsFromTheSameStreams) {
    const int a = Armour(kCentre);
    const int d = SovietArmour(target);
    SetUpBattle({a}, {d}, 2);
    SeedAllRandom(5);
    const int first = SumSideBattleValue(1, true);
    SeedAllRandom(5);
    EXPECT_EQ(SumSideBattleValue(1, true), first);
    EXPECT_GT(first, 0);
    EXPECT_EQ(SumSideBattleValue(3, true), 0); // nobody of that side fights
}

// One German unit makes a hasty attack on two Soviet armoured ones, odds poor enough for the check
// to consider calling it off. Whether it does then depends on detection and initiative.
class HastyCheckTest : public BattleOddsTest {
  public:
    int a = 0, d1 = 0, d2 = 0;
    void SetUp() override {
        BattleOddsTest::SetUp();
        a = German(kCentre);
        d1 = SovietArmour(target, "5th");
        d2 = SovietArmour(target, "6th");
        SetUpBattle({a}, {d1, d2}, 1);
        gCurrentBattle = 1;
        // Set to open so that a later kBattleScouted, or its absence, can be put down to the
        // check.
        gBattles[1].result = kBattleOpen;
    }
    static void AttackersDare(bool dare) {
        // No leaders: the side's Morale Level decides every initiative roll.
        gGameState.options.words[kOptionBlockAxis][kOptMoraleLevel] = dare ? 200 : 100;
    }
};

// One poorly seen defender is enough: detection rises from 3 to 4 and from 8 to 9, and the first
// is still below 7. The attack type then changes from 1 to 6 and the record is closed as scouted.
TEST_F(HastyCheckTest, ABlindWeakHastyAttackWhoseAttackersDareBecomesAReconnaissance) {
    gUnits[d1].detect = 3;
    gUnits[d2].detect = 8;
    AttackersDare(true);
    CheckHastyAttackOdds(1, 2);
    EXPECT_EQ(gUnits[d1].detect, 4);
    EXPECT_EQ(gUnits[d2].detect, 9);
    EXPECT_EQ(gGameState.attackType, 6);
    EXPECT_EQ(gBattles[1].result, kBattleScouted);
    // The recorded values must show odds no better than 2 to 1. The product is taken in 64 bits so
    // that doubling cannot overflow.
    EXPECT_GE(2 * int64_t(gBattles[1].defValue), gBattles[1].attValue);
    EXPECT_GT(gBattles[1].defValue, 0);
}

// Each case breaks one of the conditions of the change to a reconnaissance and keeps the others,
// so a failure points at the condition that is no longer tested.
TEST_F(HastyCheckTest, TheAttackStaysHastyWhenEnemiesAreSeenOrTheAttackersHesitate) {
    struct Case {
        const char* what;
        int detect1, detect2;
        bool dare;
        int type, mapMode;
    } const cases[] = {
        {"every defender seen (6 raised to 7)", 6, 9, true, 1, 0},
        {"an attacker hesitates", 3, 3, false, 1, 0},
        {"not a hasty attack", 3, 3, true, 2, 0},
        {"amphibious", 3, 3, true, 1, kMapModeAmphibiousMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check raises detection and may change the type and the result, so all of them are
        // set again before each case.
        gUnits[d1].detect = uint8_t(c.detect1);
        gUnits[d2].detect = uint8_t(c.detect2);
        gGameState.attackType = int16_t(c.type);
        gGameState.mapMode = int16_t(c.mapMode);
        gBattles[1].result = kBattleOpen;
        AttackersDare(c.dare);
        CheckHastyAttackOdds(1, 2);
        EXPECT_EQ(gGameState.attackType, c.type);
        EXPECT_EQ(gBattles[1].result, kBattleOpen);
        // Seeing better happens in any case, up to 9.
        EXPECT_EQ(gUnits[d1].detect, std::min(c.detect1 + 1, 9));
        EXPECT_EQ(gUnits[d2].detect, std::min(c.detect2 + 1, 9));
    }
    gGameState.mapMode = 0;
}

TEST_F(HastyCheckTest, AStrongHastyAttackStaysHasty) {
    for (int i = 0; i < 12; ++i) {
        const int extra = Armour(kCentre, "Extra");
        // The battle was set up before these units existed, so their fighting marks are set by
        // hand; without them they would add nothing to the odds.
        gUnits[extra].fighting = 1;
    }
    gUnits[d1].detect = 3;
    AttackersDare(true);
    CheckHastyAttackOdds(1, 2);
    EXPECT_EQ(gGameState.attackType, 1);
    EXPECT_EQ(gBattles[1].result, kBattleOpen);
    // The values are not recorded when the attack stays hasty, which leaves that to the result
    // step.
    EXPECT_EQ(gBattles[1].attValue, 0);
}

} // namespace
