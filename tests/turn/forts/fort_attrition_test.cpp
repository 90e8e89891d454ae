// "Fort Attrition" and the fort steps in the logistics phase.
#include "turn/forts/fort_attrition.h"

#include "tests/turn/forts/fort_world.h"
#include "turn/logistics/logistics_phase.h"

namespace {

using FortAttrition = FortWorld;

struct DecayCase_s {
    const char* what;
    int points;
    int weather;       // of every zone
    int enemyDistance; // a Soviet combat unit this far east; 0 none
    int expected;
};

TEST_F(FortAttrition, PointsLostByLevelWeatherAndDistance) {
    const DecayCase_s cases[] = {
        // 1, then 10 below 55.
        {"level 0, clear, enemy near", 40, kWeatherClear, 10, 29},
        // 1, 1 more beyond 20 hexes of the enemy, then 10.
        {"level 0, clear, enemy far", 40, kWeatherClear, 0, 28},
        // 1, 1 off Clear ground, then 40 in Mud.
        {"level 0, mud", 40, kWeatherMud, 10, 0},
        {"level 0, blizzard", 60, kWeatherBlizzard, 10, 34},
        // Below 105: 1, 1 in Snow, then 6 x 2.
        {"level 1, snow", 100, kWeatherSnow, 10, 86},
        {"one point", 1, kWeatherClear, 0, 0},
    };
    for (const DecayCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, c.weather);
        if (c.enemyDistance > 0) Enemy(100 + c.enemyDistance, 80, 12);
        w.Fort(100, 80, c.points);
        ApplyFortAttrition(1);
        EXPECT_EQ(Points(100, 80), c.expected);
    }
}

TEST_F(FortAttrition, HeldStrongEarlyAndForeignFortsStand) {
    w.Fort(100, 80, 40);
    w.Fort(101, 80, 200); // level 4 and up never decay
    w.Fort(102, 80, 40);  // held by a combat unit of the side
    Builder(102, 80, 1, division, rifle, 10);
    w.Fort(125, 80, 40); // the other side's
    w.Turn(1);
    ApplyFortAttrition(1);
    EXPECT_EQ(Points(100, 80), 40); // nothing before turn 2
    w.Turn(2);
    ApplyFortAttrition(1);
    EXPECT_EQ(Points(100, 80), 28);
    EXPECT_EQ(Points(101, 80), 200);
    EXPECT_EQ(Points(102, 80), 40);
    EXPECT_EQ(Points(125, 80), 40);
    // From 105 points a hex may hold its points (E(200) + 105 not above
    // them); at 150 it does so about a quarter of the time, else it loses
    // 1 + 1 (no enemy within 20) + 2.
    int held = 0, lost = 0;
    for (int i = 0; i < 200; ++i) {
        w.Fort(103, 80, 150);
        ApplyFortAttrition(1);
        const int p = Points(103, 80);
        if (p == 150)
            ++held;
        else if (p == 146)
            ++lost;
    }
    EXPECT_EQ(held + lost, 200);
    EXPECT_GT(held, 20);
    EXPECT_GT(lost, 100);
}

const LogisticsStep_s& Step(int number) {
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == number) return s;
    static const LogisticsStep_s none{};
    return none;
}

TEST_F(FortAttrition, PhaseStepsBuildForTheSideThatMovedAndDecayForTheSideToMove) {
    Depot(110, 80, 1, 100000);
    Enemy(120, 80, 12);
    Builder(110, 80, 1, division, engineer, 16);
    w.Fort(105, 80, 40);
    ASSERT_NE(Step(2).run, nullptr);
    ASSERT_NE(Step(3).run, nullptr);
    ASSERT_NE(Step(42).run, nullptr);
    // The phase of side 2: the Axis, which has just moved, builds.
    Step(2).run(2);
    EXPECT_EQ(Points(110, 80), 36);
    EXPECT_EQ(LineCount(110, 80), 36);
    Step(3).run(2);
    EXPECT_EQ(LineCount(110, 80), 0); // the work table is cleared after the step
    // The side to move's forts decay: the Soviet side has none here.
    Step(42).run(2);
    EXPECT_EQ(Points(105, 80), 40);
    Step(42).run(1);
    EXPECT_EQ(Points(105, 80), 29);
}

} // namespace
