// The air unit panel's orders on small air worlds: the change of aircraft
// with its refusals and effects, the reserve's morale, disbanding, and the
// per-type figures the panel and the change screen list.
#include "panels/air/air_group_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "panels/air/aircraft_type_figures.h"
#include "state/records/random_streams.h"
#include "state/game/post_load.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/air/air_world.h"

namespace {
namespace air_group_orders_rules {

// Drives the air group orders through global tables and reads the same tables back. SetUp builds
// on AirWorld with aircraft of several classes and gives the Axis side points and its base moves,
// so that orders are allowed by default. A test then makes groups, spoils or sets single fields,
// calls one order or query and compares the group, its pilots and planes, the pool and the points.
// Loops over cases mostly reuse one world, so each pass has to rewrite whatever the previous one
// changed.
class AirOrdersTest : public AirWorld {
  protected:
    // Ids returned by AddAircraft, valid only after SetUp; the tests also use fighter, bomber,
    // germanBase and baseType, which are inherited from the base fixture.
    int fbBomber = 0, fbFighter = 0, tactical = 0, nightFighter = 0, jet = 0, fighter2 = 0;
    int rifle = 0;
    void SetUp() override {
        AirWorld::SetUp();
        tactical = w.AddAircraft({.name = "Ju 87B", .cls = kAircraftTacticalBomber, .nat = 1, .year = 1939});
        fbBomber = w.AddAircraft({.name = "Hs 129", .cls = kAircraftFighterBomber, .nat = 1, .year = 1940});
        fbFighter = w.AddAircraft({.name = "Fw 190A", .cls = kAircraftFighterBomber, .nat = 1, .year = 1940});
        nightFighter =
            w.AddAircraft({.name = "Do 217J", .cls = kAircraftNightFighter, .nat = 1, .year = 1940});
        jet = w.AddAircraft({.name = "Me 262", .cls = kAircraftJetFighter, .nat = 1, .year = 1941});
        fighter2 = w.AddAircraft({.name = "Bf 109G", .cls = kAircraftFighter, .nat = 1, .year = 1941});
        rifle = w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1});
        gGameState.playerSide = kSideAxis;
        // Indexed by side, here 1 for the Axis. A swap costs one point, so a single swap from this
        // start leaves 9.
        gGameState.adminPoints[1] = 10;
        // A base with no moves left may neither send a group to the reserve nor let it disband, so
        // the default has to be above zero.
        gUnits[germanBase].move = 10;
    }
    // Adds a group standing at germanBase and returns its index. The size class sets the ceiling
    // of 40 planes, which is separate from the planes it starts with: the default group holds 6
    // and could take 34 more.
    int Group(const char* name, int type, int planes = 6) {
        return w.AddAirGroup({.name = name,
                              .nat = 1,
                              .aircraft = type,
                              .base = germanBase,
                              .planes = planes,
                              .sizeClass = kAirGroupClassGruppe});
    }
    // Adds a supplied Soviet unit and returns its id. The caller links it into the hex chains
    // afterwards, as the refusal test does.
    int SovietAt(int x, int y) {
        const int u = w.AddUnit({.name = "Rifle", .nat = 12, .x = x, .y = y, .obType = rifle});
        gUnits[u].inSupply = 1;
        return u;
    }
};

// Two rows carry two reasons at once and fix which one is reported: on turn 1 with 0 points the
// turn wins, and with an enemy one hex away and a group that has flown, the enemy wins.
TEST_F(AirOrdersTest, TheFourRefusalsComeInTheirOrder) {
    const int g = Group("I./JG 52", fighter);
    const struct {
        const char* what;
        // An enemyX of 0 means no enemy. Otherwise the enemy stands in row 15 at that column, so
        // 16, 17 and 18 are one, two and three hexes from the base; two is still too close, three
        // is not.
        int turn, admin, enemyX, delay, traveled;
        const char16_t* refusal;
    } cases[] = {
        {"allowed", 3, 5, 0, 0, 0, nullptr},
        {"turn 1", 1, 5, 0, 0, 0, u"Can't swap the plane type on turn 1"},
        {"turn 1 before no points", 1, 0, 0, 0, 0, u"Can't swap the plane type on turn 1"},
        {"no admin points", 3, 0, 0, 0, 0,
         u"You do not have enough admin points ~ to change plane type for the air group"},
        {"enemy two hexes from the base", 3, 5, 17, 0, 0, u"Air base too close to enemy unit"},
        {"enemy three hexes away", 3, 5, 18, 0, 0, nullptr},
        {"enemy near, group in the reserve", 3, 5, 17, 1, 0, nullptr},
        {"flown this turn", 3, 5, 0, 0, 1, u"Can't upgrade - air group has flown this turn"},
        {"close enemy before the flight", 3, 5, 16, 0, 999999, u"Air base too close to enemy unit"},
    };
    // One group serves all rows, so turn, points, delay and traveled are written on every pass,
    // even where the row holds zero.
    for (const auto& c : cases) {
        w.Turn(c.turn);
        gGameState.adminPoints[1] = c.admin;
        int enemy = 0;
        if (c.enemyX > 0) {
            enemy = SovietAt(c.enemyX, 15);
            w.LinkUnitsIntoHexes();
        }
        AirGroup_s& a = gAirGroups[g];
        a.delay = int16_t(c.delay);
        a.traveled = c.traveled;
        const char16_t* got = PlaneTypeSwapRefusal(g);
        // A null result means the swap is allowed. Refusals are compared as strings, by content
        // and not by pointer, and the "(none)" fallback keeps an unexpected null from being passed
        // to the string constructor.
        if (c.refusal == nullptr)
            EXPECT_EQ(got, nullptr) << c.what;
        else
            EXPECT_EQ(std::u16string(got ? got : u"(none)"), std::u16string(c.refusal)) << c.what;
        // Without this the enemy left at column 17 would still be near the base in the next row,
        // where the one at column 18 must not cause a refusal.
        if (enemy) gUnits[enemy] = Unit_s{};
    }
}

TEST_F(AirOrdersTest, TheSwapPaysAPointCostsExperienceAndFillsFromThePoolWithDrawnDamage) {
    const int g = Group("I./JG 52", fighter, 6);
    AirGroup_s& a = gAirGroups[g];
    // Two pilots of the group near the floor and one killed: the byte never wraps.
    std::vector<int> pilots;
    // Collects the group's pilots in slot order; the indexes into this list name the same men
    // before and after the swap.
    for (int p = 1; p < kMaxPilots; ++p)
        if (gPilots[p].group == g) pilots.push_back(p);
    // Must stop the test on failure, since the lines below index the list directly.
    ASSERT_EQ(pilots.size(), 6u);
    // The loss seen below is 2 points, 50 to 48 and 40 to 38. Taken from 1 or 0 in an unsigned
    // byte it would wrap to 255 or 254, so both must end at 0.
    gPilots[pilots[0]].exp = 1;
    gPilots[pilots[1]].exp = 0;
    gPilots[pilots[2]].exp = 50;
    gPilots[pilots[3]].exp = 60;
    gPilots[pilots[3]].status = kPilotStatusKilled;
    gPilots[pilots[4]].status = kPilotStatusWounded;
    gPilots[pilots[4]].exp = 40;
    // One fewer than the group's 6 planes, so the swap is limited by stock and not by the size of
    // the group.
    AircraftPoolAt(gAircraftPool, 1, fighter2) = 5;
    // Starts at zero so that the 6 found here afterwards can only be the planes handed back.
    AircraftPoolAt(gAircraftPool, 1, fighter) = 0;

    // The damage of each new plane is the group stream's next draw.
    SeedAllRandom(21);
    // Foretells the damage by making the same draws the swap will make: five, one for each plane
    // in the pool, where a value from 0 to 30 counts as damaged. The forecast holds only while the
    // swap takes no other draw from this group's stream before or between them.
    int expectDamaged = 0;
    for (int k = 0; k < 5; ++k)
        if (GetAirGroupRandom(g, 100) < 31) ++expectDamaged;
    // Rewinds the streams; otherwise the swap would go on from the sixth draw and the forecast
    // would not apply.
    SeedAllRandom(21);
    ASSERT_TRUE(ApplyPlaneTypeSwap(g, fighter2));

    EXPECT_EQ(gGameState.adminPoints[1], 9);
    EXPECT_EQ(a.airType, fighter2);
    EXPECT_EQ(gPilots[pilots[0]].exp, 0);
    EXPECT_EQ(gPilots[pilots[1]].exp, 0);
    EXPECT_EQ(gPilots[pilots[2]].exp, 48);
    EXPECT_EQ(gPilots[pilots[3]].exp, 60) << "a killed pilot keeps his record as it was";
    EXPECT_EQ(gPilots[pilots[4]].exp, 38) << "a wounded pilot loses experience too";
    EXPECT_EQ(a.traveled, kAirGroupMovedThisTurn);
    EXPECT_EQ(a.upgradeDone, 1);
    // The pool held 5: the group takes them all, its old planes go back.
    EXPECT_EQ(a.total, 5);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, 1, fighter2), 0);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, 1, fighter), 6);
    EXPECT_EQ(a.damaged, expectDamaged);
    EXPECT_EQ(a.ready, 5 - expectDamaged);
    // Counts the plane records themselves, so that the group's ready and damaged totals are
    // checked against the planes they stand for.
    int ready = 0, damaged = 0;
    for (int p = 0; p < kMaxPlanes; ++p) {
        const Plane_s& pl = gPlanes[p];
        // Passes over other groups' planes and empty slots, which have no aircraft type.
        if (pl.group != g || pl.acType <= 0) continue;
        EXPECT_EQ(pl.acType, fighter2);
        if (pl.state == kPlaneStateDamaged) {
            ++damaged;
            EXPECT_EQ(pl.pilot, kPlaneNoPilot) << "a damaged plane gets no pilot";
        } else if (pl.state == kPlaneStateReady) {
            ++ready;
            EXPECT_GT(pl.pilot, 0) << "a ready plane gets the best free pilot";
        }
    }
    EXPECT_EQ(damaged, expectDamaged);
    EXPECT_EQ(ready, 5 - expectDamaged);
}

TEST_F(AirOrdersTest, TheGroupTakesNoMoreThanItsSizeAndAFighterBomberLearnsItsMissions) {
    // The before values of 0 and 5 differ from what a retraining swap must write, while the last
    // row starts with 13, so a mission wrongly rewritten would show.
    const struct {
        const char* what;
        const char* name;
        int from, trainedBefore, missionBefore;
        int trainedAfter, missionAfter;
    } cases[] = {
        {"a tactical bomber group to fighter-bombers flies bomber missions", "I./SG 1", tactical, 0, 5,
         kTrainedAsBomber, kGroupBomberMissions},
        {"a fighter group to fighter-bombers flies fighter missions", "I./JG 2", fighter, 0, 5,
         kTrainedAsFighter, kGroupFighterMissions},
        {"a night fighter wing likewise", "I./ZG 76", nightFighter, 0, 5, kTrainedAsFighter,
         kGroupFighterMissions},
        {"a jet group likewise", "I./JG 7", jet, 0, 5, kTrainedAsFighter, kGroupFighterMissions},
        {"a fighter-bomber group keeps what it had", "I./SG 2", fbBomber, kTrainedAsBomber, 13,
         kTrainedAsBomber, 13},
    };
    for (const auto& c : cases) {
        const int g = Group(c.name, c.from);
        gAirGroups[g].trainedAs = uint8_t(c.trainedBefore);
        gAirGroups[g].mission = int16_t(c.missionBefore);
        // Refilled on every pass, because the group before took 40 and left only 60.
        AircraftPoolAt(gAircraftPool, 1, fbFighter) = 100;
        ASSERT_TRUE(ApplyPlaneTypeSwap(g, fbFighter)) << c.what;
        EXPECT_EQ(gAirGroups[g].trainedAs, c.trainedAfter) << c.what;
        EXPECT_EQ(gAirGroups[g].mission, c.missionAfter) << c.what;
        EXPECT_EQ(gAirGroups[g].total, GetAirGroupMaxPlanes(g)) << "a Gruppe takes 40 of the 100";
        EXPECT_EQ(AircraftPoolAt(gAircraftPool, 1, fbFighter), 100 - GetAirGroupMaxPlanes(g)) << c.what;
    }
    // A type the group may not fly changes nothing.
    const int g = Group("I./KG 1", bomber);
    // Read here and not written as a constant, since the swaps above have already spent points.
    const int points = gGameState.adminPoints[1];
    EXPECT_FALSE(ApplyPlaneTypeSwap(g, fighter));
    EXPECT_EQ(gAirGroups[g].airType, bomber);
    EXPECT_EQ(gGameState.adminPoints[1], points);
}

TEST_F(AirOrdersTest, ReserveMoraleRisesInSteps) {
    const struct {
        // The gain shrinks as morale grows: 15 from 0, 10 from 20 and 28, 5 from 45, 48 and 94,
        // and nothing from 96 or 99. So 96 stays as it is and is not topped up to 99.
        int before, after;
    } cases[] = {{20, 30}, {28, 38}, {48, 53}, {96, 96}, {94, 99}, {45, 50}, {0, 15}, {99, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(ReserveMorale(c.before), c.after) << c.before;

    const int g = Group("I./JG 52", fighter);
    gAirGroups[g].morale = 28;
    // Given a value first, so that the zero expected after the move to the reserve proves it was
    // cleared.
    gAirGroups[g].prim = int16_t(germanBase);
    PlaceAirGroupInReserve(g);
    EXPECT_EQ(gAirGroups[g].morale, 38);
    EXPECT_EQ(gAirGroups[g].delay, kReserveDelayPlaced);
    EXPECT_EQ(gAirGroups[g].base, 0);
    EXPECT_EQ(gAirGroups[g].prim, 0);
}

TEST_F(AirOrdersTest, ReserveAndDisbandNeedABaseThatMayReleaseTheGroup) {
    const int g = Group("I./JG 52", fighter);
    const struct {
        const char* what;
        // Here base is a flag: 1 puts the group at germanBase, 0 leaves it without a base. A delay
        // of 1 means the reserve and 2 means on its way. Having moved blocks only the reserve,
        // while a frozen or spent base blocks both orders.
        int frozen, move, traveled, base, delay;
        bool reserve, disband;
    } cases[] = {
        {"at a free base", 0, 10, 0, 1, 0, true, true},
        {"moved this turn", 0, 10, 999999, 1, 0, false, true},
        {"base frozen", 2, 10, 0, 1, 0, false, false},
        {"base without moves", 0, 0, 0, 1, 0, false, false},
        {"in the reserve", 0, 10, 0, 0, 1, false, true},
        {"on its way", 0, 10, 0, 0, 2, false, false},
    };
    for (const auto& c : cases) {
        // Frozen and move belong to the base's unit record, the other three fields to the group,
        // so both records are set before either question is asked.
        gUnits[germanBase].frozen = int8_t(c.frozen);
        gUnits[germanBase].move = int16_t(c.move);
        gAirGroups[g].traveled = c.traveled;
        gAirGroups[g].base = int16_t(c.base ? germanBase : 0);
        gAirGroups[g].delay = int16_t(c.delay);
        EXPECT_EQ(CanPlaceAirGroupInReserve(g), c.reserve) << c.what;
        EXPECT_EQ(CanDisbandAirGroup(g), c.disband) << c.what;
    }
}

TEST_F(AirOrdersTest, ADisbandedGroupGivesBackItsPlanesAndPilots) {
    const int g = Group("I./JG 52", fighter, 6);
    // A stock of 2 shows that the planes are added to the pool: 2 and the group's 6 make 8.
    AircraftPoolAt(gAircraftPool, 1, fighter) = 2;
    gAirGroups[g].withdraw = 9;
    DisbandAirGroup(g);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, 1, fighter), 8);
    EXPECT_EQ(gAirGroups[g].delay, kDisbandedDelay);
    EXPECT_EQ(gAirGroups[g].base, 0);
    EXPECT_EQ(gAirGroups[g].withdraw, 0);
    EXPECT_EQ(gAirGroups[g].total, 0);
    for (int p = 1; p < kMaxPilots; ++p)
        EXPECT_NE(gPilots[p].group, g) << p;
}

TEST_F(AirOrdersTest, PerTypeFiguresInOnePassEqualThePlainCountsAndDecideTheOffer) {
    const int late = w.AddAircraft({.name = "Ta 152", .cls = 0, .nat = 1, .year = 1944});
    // Position 0, 0 puts the base off the map; its group of 3 is what separates the two kinds of
    // count.
    const int offMapBase =
        w.AddUnit({.name = "Reserve Base", .nat = 1, .x = 0, .y = 0, .obType = baseType, .hq = kHqAirBase});
    const int atBase = Group("I./JG 1", fighter2, 10);
    const int reserve = Group("II./JG 1", fighter2, 7);
    gAirGroups[reserve].base = 0;
    gAirGroups[reserve].delay = 1;
    const int onItsWay = Group("III./JG 1", fighter2, 5);
    gAirGroups[onItsWay].base = 0;
    gAirGroups[onItsWay].delay = 2;
    const int offMap = Group("IV./JG 1", fighter2, 3);
    gAirGroups[offMap].base = int16_t(offMapBase);
    w.AddAirGroup({.name = "Late", .nat = 1, .aircraft = late, .base = germanBase, .planes = 4});
    const int city = w.AddCity("Wiener Neustadt", 20, 20, 1, 1);
    // Factories store an aircraft type as its negated id. Two slots build the same type, so the
    // figure has to sum them: 3 and 2 make 5.
    gCities.city[city].factory[0] = int16_t(-fighter2);
    gCities.city[city].fNum[0] = 3;
    gCities.city[city].factory[1] = int16_t(-fighter2);
    gCities.city[city].fNum[1] = 2;
    gCities.city[city].factory[2] = int16_t(-late);
    gCities.city[city].fNum[2] = 9;
    AircraftPoolAt(gAircraftPool, 1, fighter2) = 20;
    // The late type has stock, a group of 4 and factories of 9, so each zero expected for it below
    // shows that it was left out and not merely empty.
    AircraftPoolAt(gAircraftPool, 1, late) = 50;
    (void)atBase;

    for (GroupCount_e kind : {GroupCount_e::Panel, GroupCount_e::ChangeScreen}) {
        // The result is indexed by aircraft type id, with the whole table filled in one call; the
        // plain form is asked for one type at a time and serves as the yardstick.
        const std::vector<AircraftTypeFigures_s> all = CountAircraftTypeFigures(1, kind);
        for (int t = 1; t < kMaxAircraft; ++t) {
            const AircraftTypeFigures_s plain = CountAircraftTypeFiguresPlain(1, t, kind);
            EXPECT_EQ(all[size_t(t)].pool, plain.pool) << t;
            EXPECT_EQ(all[size_t(t)].inGroups, plain.inGroups) << t;
            EXPECT_EQ(all[size_t(t)].factories, plain.factories) << t;
        }
        const AircraftTypeFigures_s& f = all[size_t(fighter2)];
        EXPECT_EQ(f.pool, 20);
        EXPECT_EQ(f.factories, 5);
        // At a base on the map 10 and in the reserve 7 count everywhere; the
        // group at the off-map base only on the panel; none on its way.
        EXPECT_EQ(f.inGroups, kind == GroupCount_e::Panel ? 20 : 17);
        EXPECT_EQ(all[size_t(late)].pool, 0) << "a type not yet built counts nothing";
        EXPECT_EQ(all[size_t(late)].inGroups, 0);
        EXPECT_EQ(all[size_t(late)].factories, 0);
    }

    // With 40 planes in a Gruppe, 20 in the pool is not enough to change, 21 is.
    const int g = Group("I./JG 52", fighter);
    // The limits of 20 and 21 below lie on either side of half this size, so they mean nothing if
    // the maximum is not 40.
    ASSERT_EQ(GetAirGroupMaxPlanes(g), 40);
    // Figures made by hand, so the two rules are tested apart from the counts and the pool.
    AircraftTypeFigures_s f{.pool = 20};
    EXPECT_TRUE(IsAircraftChangeCandidate(g, fighter2, f));
    EXPECT_FALSE(IsAircraftChangeAffordable(g, f));
    f.pool = 21;
    EXPECT_TRUE(IsAircraftChangeAffordable(g, f));
    // A type with nothing anywhere is not listed; nor one the group may not fly.
    EXPECT_FALSE(IsAircraftChangeCandidate(g, fighter2, AircraftTypeFigures_s{}));
    // A single factory is enough to list a type, even with no plane in the pool or in a group.
    EXPECT_TRUE(IsAircraftChangeCandidate(g, fighter2, AircraftTypeFigures_s{.factories = 1}));
    // Stock does not help a type that the group may not fly.
    EXPECT_FALSE(IsAircraftChangeCandidate(g, bomber, AircraftTypeFigures_s{.pool = 99}));

    // The list: the own type first by id, the fighter with stock, never the
    // type not yet built nor the bomber; the same as from the plain counts.
    AircraftPoolAt(gAircraftPool, 1, bomber) = 80;
    for (GroupCount_e kind : {GroupCount_e::Panel, GroupCount_e::ChangeScreen}) {
        const std::vector<AircraftChangeRow_s> rows = ListAircraftChangeRows(g, kind);
        const std::vector<AircraftChangeRow_s> plain = ListAircraftChangeRowsPlain(g, kind);
        // Equal lengths are required before the loop, which indexes both lists by the same
        // position.
        ASSERT_EQ(rows.size(), plain.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].type, plain[i].type);
            EXPECT_EQ(rows[i].figures.inGroups, plain[i].figures.inGroups);
            EXPECT_EQ(rows[i].affordable, plain[i].affordable);
        }
        std::vector<int> types;
        for (const AircraftChangeRow_s& r : rows)
            types.push_back(r.type);
        EXPECT_EQ(types, (std::vector<int>{fighter, fighter2}))
            << "the own type, then the fighter with stock";
        EXPECT_TRUE(rows[0].own);
        EXPECT_FALSE(rows[1].own);
        EXPECT_FALSE(rows[1].affordable) << "20 of 40";
    }
}

TEST_F(AirOrdersTest, APrimaryBaseFollowsItsBaseAtLoadAndTurnStart) {
    const int based = Group("I./JG 52", fighter);
    const int reserve = Group("II./JG 52", fighter);
    // The two groups are wrong in opposite ways: one has a base but no primary base, the other a
    // primary base but no base. In both the primary base must end up equal to the base.
    gAirGroups[based].prim = 0;
    gAirGroups[reserve].base = 0;
    gAirGroups[reserve].prim = int16_t(germanBase);
    // The slot has no base, so a pass that did not skip free slots would turn the 77 into 0.
    gAirGroups[4000].prim = 77; // a free slot is left alone
    NormaliseShownValues();
    EXPECT_EQ(gAirGroups[based].prim, germanBase);
    EXPECT_EQ(gAirGroups[reserve].prim, 0);
    EXPECT_EQ(gAirGroups[4000].prim, 77);
    // The table is global, so the stray 77 is wiped here and not left behind in a free slot.
    gAirGroups[4000] = AirGroup_s{};
}

} // namespace air_group_orders_rules
} // namespace
