// Leader rating checks up command chains: the chance forms against the
// formula, the roll forms against the next numbers of the saved streams
// (which stream, which range, in which order), repeatability under the same
// seeds, and roll and chance forms agreeing over many rolls.
#include "forces/leaders/leader_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <vector>

#include "forces/command/hq_command.h"
#include "state/records/random_streams.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// The number the next draw of a stream row will give for n, read from the
// row's ring without drawing.
int PeekDraw(int key, int row, int n) {
    const TevUnitRandoms_c* s = FindRandomStream(key);
    if (s == nullptr || n == 0) return 0;
    const int r = int(s->RowPool(row)[s->RowPosition(row)] * float(n));
    return r > n - 1 ? n - 1 : r;
}
int Position(int key, int row) {
    return FindRandomStream(key)->RowPosition(row);
}

class CheckWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, divType = 0, tankDiv = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 90, 80);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        SeedAllRandom(1234);
        for (int side : {1, 2}) {
            gGameState.options.words[side][kOptMoraleLevel] = 100;
            gGameState.options.words[side][kOptLogisticsLevel] = 100;
        }
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .weapons = {}});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
        tankDiv = w.AddObType({.suffix = "Tank Division", .type = 1, .toe = {{squad, 10}}});
    }
    int Leader(int nat, int rating) {
        return w.AddLeader({.name = "L",
                            .nat = nat,
                            .rank = 10,
                            .pol = 5,
                            .mech = rating,
                            .morale = rating,
                            .air = rating,
                            .land = rating,
                            .admin = rating,
                            .initiative = rating,
                            .naval = rating});
    }
    int Hq(const char* name, int level, int nat, int hhq, int x, int leader = 0) {
        const int id = w.AddUnit({.name = name,
                                  .nat = nat,
                                  .x = x,
                                  .y = 40,
                                  .obType = hqType,
                                  .hhq = hhq,
                                  .hq = level,
                                  .leader = leader});
        gUnits[id].sqd[0].num = 0; // no support elements unless a test adds them
        gUnits[id].inSupply = 1;
        return id;
    }
    int Unit(int obType, int hhq, int x = 40, int nat = 1) {
        const int id = w.AddUnit({.name = "1st", .nat = nat, .x = x, .y = 40, .obType = obType, .hhq = hhq});
        gUnits[id].inSupply = 1;
        return id;
    }
};

// A division under a corps, an army and an army group, each commanded; the
// corps holds two points too many (five divisions, limit 8).
class ChainTest : public CheckWorld {
  protected:
    int div = 0, corps = 0, army = 0, group = 0, a = 0, b = 0, c = 0;
    void SetUp() override {
        CheckWorld::SetUp();
        a = Leader(1, 4);
        b = Leader(1, 6);
        c = Leader(1, 8);
        group = Hq("Army Group Centre", 2, 1, 0, 52, c);
        army = Hq("9th Army", 3, 1, group, 46, b);
        corps = Hq("XX Corps", 4, 1, army, 40, a);
        div = Unit(divType, corps);
        for (int i = 0; i < 4; ++i)
            Unit(divType, corps);
    }
};

TEST_F(ChainTest, ChanceOfThreeCommandersIsTheCombinedFormula) {
    ASSERT_EQ(GetHqCpExcess(corps), 2);
    // Infantry: ranges 10, 20, 40 plus the distance (6 hexes / 2 at the army,
    // 12 hexes / 3 at the army group) and the excess (2 at the corps).
    const double infantry = 1 - (1 - 4.0 / 12) * (1 - 6.0 / 23) * (1 - 8.0 / 44);
    EXPECT_NEAR(GetLeaderInfantryCheckChance(div), infantry, 1e-12);
    // Morale adds no terms.
    const double morale = 1 - (1 - 4.0 / 10) * (1 - 6.0 / 20) * (1 - 8.0 / 40);
    EXPECT_NEAR(GetLeaderMoraleCheckChance(div), morale, 1e-12);
    // Initiative adds the size of the division (9 / 6 - 1 = 0) as well.
    EXPECT_NEAR(GetLeaderInitiativeCheckChance(div), infantry, 1e-12);
    // Air starts at 10 whatever the remote cost.
    EXPECT_NEAR(GetLeaderAirCheckChance(div), infantry, 1e-12);
    // A Morale Level of 130 adds the fallback's 30 in 100.
    gGameState.options.words[1][kOptMoraleLevel] = 130;
    EXPECT_NEAR(GetLeaderMoraleCheckChance(div), 1 - (1 - morale) * 0.7, 1e-12);
}

// A memo keeps each unit's answer per rating while it is open (nested ones
// too), whatever changes meanwhile; closed, the next one asks afresh. Each
// rating keeps its own answer, and so does each unit.
TEST_F(ChainTest, AChanceMemoKeepsEachAnswerOnlyWhileItIsOpen) {
    const double morale = GetLeaderMoraleCheckChance(div);
    const double infantry = GetLeaderInfantryCheckChance(div);
    const double admin = GetLeaderAdminCheckChance(div);
    const double corpsMorale = GetLeaderMoraleCheckChance(corps);
    ASSERT_NE(morale, infantry);
    {
        const LeaderChanceMemo_c memo;
        EXPECT_EQ(GetLeaderMoraleCheckChance(div), morale);
        EXPECT_EQ(GetLeaderInfantryCheckChance(div), infantry);
        EXPECT_EQ(GetLeaderAdminCheckChance(div), admin);
        gGameState.options.words[1][kOptMoraleLevel] = 130; // no rule inside a memo does this
        gGameState.options.words[1][kOptLogisticsLevel] = 140;
        {
            const LeaderChanceMemo_c inner;
            EXPECT_EQ(GetLeaderMoraleCheckChance(div), morale);
        }
        EXPECT_EQ(GetLeaderMoraleCheckChance(div), morale);
        EXPECT_EQ(GetLeaderAdminCheckChance(div), admin);
        // A unit first asked now sees the tables as they are.
        EXPECT_NEAR(GetLeaderMoraleCheckChance(corps), 1 - (1 - corpsMorale) * 0.7, 1e-12);
    }
    EXPECT_NEAR(GetLeaderMoraleCheckChance(div), 1 - (1 - morale) * 0.7, 1e-12);
    const LeaderChanceMemo_c next;
    EXPECT_NEAR(GetLeaderMoraleCheckChance(div), 1 - (1 - morale) * 0.7, 1e-12);
    EXPECT_GT(GetLeaderAdminCheckChance(div), admin);
}

TEST_F(ChainTest, RollDrawsEachCommanderInTurnWithTheChanceFormsRanges) {
    RefreshHqCommandPoints();
    // For many states of the streams, predict the infantry roll from the
    // next numbers of the three commanders' rows and compare.
    for (int round = 0; round < 200; ++round) {
        const int ra = PeekDraw(kLeaderRandomStream, a, 12);
        const int rb = PeekDraw(kLeaderRandomStream, b, 23);
        const int rc = PeekDraw(kLeaderRandomStream, c, 44);
        const int pa = Position(kLeaderRandomStream, a), pb = Position(kLeaderRandomStream, b),
                  pc = Position(kLeaderRandomStream, c), pu = Position(kUnitRandomStream, div);
        const bool expectA = ra < 4, expectB = !expectA && rb < 6, expectC = !expectA && !expectB && rc < 8;
        ASSERT_EQ(RollLeaderInfantryCheck(div), expectA || expectB || expectC) << round;
        // Exactly the rolls made: a pass ends the climb; the fallback at
        // Morale Level 100 under an HQ draws nothing.
        EXPECT_EQ(Position(kLeaderRandomStream, a), (pa + 1) % kRandomRingSize);
        EXPECT_EQ(Position(kLeaderRandomStream, b), expectA ? pb : (pb + 1) % kRandomRingSize);
        EXPECT_EQ(Position(kLeaderRandomStream, c), expectA || expectB ? pc : (pc + 1) % kRandomRingSize);
        EXPECT_EQ(Position(kUnitRandomStream, div), pu);
    }
}

TEST_F(ChainTest, SameSeedsGiveTheSameRolls) {
    RefreshHqCommandPoints();
    const auto run = [&](uint32_t seed) {
        SeedAllRandom(seed);
        std::vector<int> outcomes;
        for (int i = 0; i < 300; ++i)
            outcomes.push_back(RollLeaderInfantryCheck(div) * 4 + RollLeaderAdminCheck(div) * 2 +
                               RollLeaderMoraleCheck(div));
        return outcomes;
    };
    const std::vector<int> first = run(77);
    EXPECT_EQ(run(77), first);
    EXPECT_NE(run(78), first);
}

TEST_F(ChainTest, RollAndChanceFormsAgreeOverManyRolls) {
    RefreshHqCommandPoints();
    // A location-held unit and a Morale Level of 120 bring in both fallback steps.
    const int held = Unit(divType, kUnitRefLocation + 1);
    gGameState.options.words[1][kOptMoraleLevel] = 120;
    // The admin chance leaves out the excess of commanded HQs; the army and
    // the army group have none, and without support elements the chance is
    // exact.
    gGameState.options.words[1][kOptLogisticsLevel] = 90;
    struct Form {
        const char* name;
        bool (*roll)(int);
        double (*chance)(int);
        int unit;
    } forms[] = {
        {"infantry", RollLeaderInfantryCheck, GetLeaderInfantryCheckChance, div},
        {"morale", RollLeaderMoraleCheck, GetLeaderMoraleCheckChance, div},
        {"air", RollLeaderAirCheck, GetLeaderAirCheckChance, div},
        {"mech", RollLeaderMechCheck, GetLeaderMechCheckChance, corps},
        {"initiative", RollLeaderInitiativeCheck, GetLeaderInitiativeCheckChance, army},
        {"admin", RollLeaderAdminCheck, GetLeaderAdminCheckChance, army},
        {"held morale", RollLeaderMoraleCheck, GetLeaderMoraleCheckChance, held},
    };
    constexpr int kRolls = 20000;
    for (const Form& f : forms) {
        const double p = f.chance(f.unit);
        int passes = 0;
        for (int i = 0; i < kRolls; ++i)
            passes += f.roll(f.unit) ? 1 : 0;
        const double sigma = std::sqrt(p * (1 - p) / kRolls);
        EXPECT_NEAR(double(passes) / kRolls, p, 4 * sigma + 1e-9) << f.name << " p=" << p;
    }
}

TEST_F(CheckWorld, ChainEdgeCases) {
    // A corps without a commander: its army commander rolls in twice the range.
    const int army = Hq("4th Army", 3, 1, 0, 40, Leader(1, 5));
    const int corps = Hq("XXX Corps", 4, 1, army, 40);
    const int div = Unit(divType, corps);
    EXPECT_NEAR(GetLeaderMoraleCheckChance(div), 5.0 / 20, 1e-12);

    // A corps HQ tested for initiative: its own commander first without a
    // distance term, the army commander above with distance / 2.
    const int armyB = Hq("6th Army", 3, 1, 0, 50, Leader(1, 4));
    const int corpsB = Hq("XI Corps", 4, 1, armyB, 40, Leader(1, 3));
    EXPECT_NEAR(GetLeaderInitiativeCheckChance(corpsB), 1 - (1 - 3.0 / 10) * (1 - 4.0 / 25), 1e-12);

    // A division far from its Soviet army pays the remote cost of 2 in June
    // 1941, unless its side is computer-controlled.
    const int far = Hq("2nd Army", 3, 12, 0, 80, Leader(12, 6));
    const int sovDiv = Unit(divType, far, 20, 12);
    EXPECT_NEAR(GetLeaderMoraleCheckChance(sovDiv), 6.0 / 12, 1e-12);
    w.ComputerSide(2, true);
    EXPECT_NEAR(GetLeaderMoraleCheckChance(sovDiv), 6.0 / 10, 1e-12);

    // A chain longer than ten units: the tenth is the last one examined.
    const int top = Hq("Top", 4, 1, 0, 40, Leader(1, 7));
    const int tenth = Hq("Tenth", 4, 1, top, 40, Leader(1, 3));
    int below = tenth;
    for (int i = 0; i < 8; ++i)
        below = Unit(divType, below);
    const int tested = Unit(divType, below);
    EXPECT_NEAR(GetLeaderMoraleCheckChance(tested), 3.0 / 10, 1e-12);
    gUnits[tenth].leader = 0;
    EXPECT_EQ(GetLeaderMoraleCheckChance(tested), 0.0) << "the eleventh unit's commander is never asked";

    // A chain that names itself ends there.
    const int loop = Hq("Loop", 4, 1, 0, 40, Leader(1, 2));
    gUnits[loop].hhq = int16_t(loop);
    EXPECT_NEAR(GetLeaderMoraleCheckChance(Unit(divType, loop)), 2.0 / 10, 1e-12);
}

TEST_F(CheckWorld, EveryHqOfTheClimbCountsItsExcessCommandedOrNot) {
    // The army at the top has no commander; its excess is still counted and
    // cached (its six divisions under the corps, 12 points), and a later
    // check trusts the cached count.
    const int army = Hq("4th Army", 3, 1, 0, 40);
    const int corps = Hq("XXX Corps", 4, 1, army, 40, Leader(1, 0));
    const int div = Unit(divType, corps);
    for (int i = 0; i < 5; ++i)
        Unit(divType, corps);
    struct Case {
        const char* what;
        void (*check)(int);
    } cases[] = {
        {"infantry roll", [](int u) { RollLeaderInfantryCheck(u); }},
        {"mech chance", [](int u) { GetLeaderMechCheckChance(u); }},
        {"admin roll", [](int u) { RollLeaderAdminCheck(u); }},
    };
    for (const Case& c : cases) {
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        c.check(div);
        EXPECT_EQ(gHqCommandPoints[army], 13) << c.what;
    }
    // Morale adds no excess term and counts nothing.
    std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
    RollLeaderMoraleCheck(div);
    EXPECT_EQ(gHqCommandPoints[army], 0);
}

TEST_F(CheckWorld, FallbackByAttachmentAndLevel) {
    struct Case {
        const char* what;
        int hhq; // 0 none, -1 a location, else an HQ built below
        int level;
        double chance;
    } cases[] = {
        {"at a location, level 100", -1, 100, 0.5}, {"at a location, level 150", -1, 150, 1.0},
        {"at a location, level 40", -1, 40, 0.0},   {"no HQ, level 100", 0, 100, 0.0},
        {"no HQ, level 130", 0, 130, 0.3},          {"under an HQ without commander, level 100", 1, 100, 0.0},
    };
    for (const Case& c : cases) {
        gGameState.options.words[1][kOptMoraleLevel] = c.level;
        const int hhq = c.hhq < 0 ? kUnitRefLocation + 3 : c.hhq == 0 ? 0 : Hq("Empty", 4, 1, 0, 40);
        const int unit = Unit(divType, hhq);
        EXPECT_NEAR(GetLeaderMoraleCheckChance(unit), c.chance, 1e-12) << c.what;
        EXPECT_NEAR(GetSideLevelCheckChance(unit, kOptMoraleLevel), c.chance, 1e-12) << c.what;
    }

    // At a location and level 150 the first fallback roll always passes and is
    // the only draw.
    gGameState.options.words[1][kOptMoraleLevel] = 150;
    const int held = Unit(divType, kUnitRefLocation + 3);
    for (int i = 0; i < 40; ++i) {
        const int before = Position(kUnitRandomStream, held);
        ASSERT_TRUE(RollLeaderMoraleCheck(held));
        EXPECT_EQ(Position(kUnitRandomStream, held), (before + 1) % kRandomRingSize);
    }
    gGameState.options.words[1][kOptMoraleLevel] = 40;
    for (int i = 0; i < 40; ++i)
        ASSERT_FALSE(RollLeaderMoraleCheck(held));
}

TEST_F(CheckWorld, AirBaseOutsideAnAirChainRollsOnlyTheFallback) {
    const int ground = Hq("2nd Army", 3, 1, 0, 40, Leader(1, 9));
    const int base = Hq("Base", kHqAirBase, 1, ground, 40);
    for (auto chance : {GetLeaderAirCheckChance, GetLeaderInitiativeCheckChance, GetLeaderAdminCheckChance})
        EXPECT_NEAR(chance(base), 0.5, 1e-12);
    // The infantry check knows no Air Base rule: the army commander rolls.
    EXPECT_GT(GetLeaderInfantryCheckChance(base), 0.5);

    // Under an air HQ the climb goes on, and stops before a ground superior.
    const int luftflotte = Hq("Luftflotte 4", 3, 1, ground, 40, Leader(1, 3));
    gUnits[base].hhq = int16_t(luftflotte);
    EXPECT_NEAR(GetLeaderAirCheckChance(base), 3.0 / 10, 1e-12);
    const int before = Position(kUnitRandomStream, base);
    const int leaderRow = gUnits[ground].leader;
    const int groundBefore = Position(kLeaderRandomStream, leaderRow);
    for (int i = 0; i < 20; ++i)
        RollLeaderAirCheck(base);
    EXPECT_EQ(Position(kLeaderRandomStream, leaderRow), groundBefore) << "the ground army is never asked";
    EXPECT_EQ(Position(kUnitRandomStream, base), before)
        << "a base in an air chain has no first fallback roll";
}

TEST_F(CheckWorld, MechCheckFavoursSovietTankArmies) {
    const int tankArmy = Hq("1st Tank Army", 3, 12, 0, 40, Leader(12, 3));
    const int tanks = Unit(tankDiv, tankArmy, 40, 12);
    const int rifles = Unit(divType, tankArmy, 40, 12);
    EXPECT_NEAR(GetLeaderMechCheckChance(tanks), 4.0 / 10, 1e-12);
    EXPECT_NEAR(GetLeaderMechCheckChance(rifles), 3.0 / 10, 1e-12);
    const int german = Hq("1st Tank Army", 3, 1, 0, 40, Leader(1, 3));
    EXPECT_NEAR(GetLeaderMechCheckChance(Unit(tankDiv, german)), 3.0 / 10, 1e-12);
}

TEST_F(CheckWorld, AdminCheckUnderAGuardsTankArmy) {
    w.Date(1943, 7, 1);
    const int front = Hq("Voronezh Front", 2, 12, 0, 40, Leader(12, 5));
    const int army = Hq("5th Guards Tank Army", 3, 12, front, 40, Leader(12, 2));
    gUnits[army].guards = 1;
    gUnits[army].sqd[0].num = 400; // support elements: a further bonus 400 times in 1000
    const int tanks = Unit(tankDiv, army, 40, 12);
    RefreshHqCommandPoints();
    // Chance: the tank army's name counts 1 and its support its expected 0.4;
    // both carry up to the front. A division adds no size term (9 / 6 - 1).
    EXPECT_NEAR(GetLeaderAdminCheckChance(tanks), 1 - (1 - 3.4 / 10) * (1 - 6.4 / 20), 1e-12);

    // Roll: at each HQ the commander's waiver draw (50), the HQ's own support
    // draw (1000), then the commander's roll, in that order.
    const int lArmy = gUnits[army].leader, lFront = gUnits[front].leader;
    const TevUnitRandoms_c* leaders = FindRandomStream(kLeaderRandomStream);
    const auto secondNext = [&](int row, int n) {
        const float f = leaders->RowPool(row)[(leaders->RowPosition(row) + 1) % kRandomRingSize];
        return std::min(int(f * float(n)), n - 1);
    };
    int armyPasses = 0, frontPasses = 0;
    for (int round = 0; round < 150; ++round) {
        const int bonus = 1 + (PeekDraw(kUnitRandomStream, army, 1000) < 400 ? 1 : 0);
        const bool passArmy = secondNext(lArmy, 10) < 2 + bonus;
        const bool passFront = secondNext(lFront, 20) < 5 + bonus;
        const int posFront = Position(kLeaderRandomStream, lFront);
        ASSERT_EQ(RollLeaderAdminCheck(tanks), passArmy || passFront) << round;
        EXPECT_EQ(Position(kLeaderRandomStream, lFront),
                  passArmy ? posFront : (posFront + 2) % kRandomRingSize)
            << round;
        armyPasses += passArmy;
        frontPasses += !passArmy && passFront;
    }
    EXPECT_GT(armyPasses, 0);
    EXPECT_GT(frontPasses, 0);
}

TEST_F(CheckWorld, IsolationDoublesTheFirstRange) {
    const int corps = Hq("XLVII Corps", 4, 1, 0, 40, Leader(1, 6));
    const int div = Unit(divType, corps);
    EXPECT_NEAR(GetLeaderInitiativeCheckChance(div), 6.0 / 10, 1e-12);
    gUnits[div].inSupply = 0; // the grid is empty: cut off
    EXPECT_NEAR(GetLeaderInitiativeCheckChance(div), 6.0 / 20, 1e-12);
    EXPECT_NEAR(GetLeaderInfantryCheckChance(div), 6.0 / 10, 1e-12) << "only initiative and admin care";
    gSupplyGrid[40 * 140 + 40] = 5000;
    EXPECT_NEAR(GetLeaderInitiativeCheckChance(div), 6.0 / 10, 1e-12);
}

} // namespace
