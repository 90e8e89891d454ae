// The computer's Soviet force building on a small Soviet world: brigades
// combined by date, fortified units by the size of the rifle force, the
// armour steps against the tank corps count, the per-unit corps steps,
// garrisons, the early corps HQs and the rifle corps break-down.
#include "ai/orders/soviet_forces.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/values/ai_tables.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Each test sets a date, puts a few Soviet units on the map, adds off-map arrivals to push a
// formation count to a bound, calls one force-building routine and then reads the global unit
// table. Most tests are tables of cases that sit on either side of a date or a count. They call
// SetUp again for every case, so unit ids, type ids and the date must be taken afresh after that
// call.
class SovietForcesTest : public ::testing::Test {
  protected:
    // The fixture world fills the game's global tables, such as gUnits, so two worlds cannot exist
    // side by side. Anything a case leaves behind is seen by the next one until Clear runs.
    FixtureWorld_c w;
    int squad = 0;
    // Type ids handed out by SetUp. They are compared with gUnits[id].type after a call, so they
    // belong to the current world only and are assigned again on every SetUp.
    int rb = 0, rd = 0, rc = 0, grc = 0, grd = 0, tb = 0, mob = 0, tc = 0, cd = 0, fort = 0, hqType = 0;
    int stavka = 0, army = 0;

    // Runs before each test through gtest and again by hand inside the case loops, so it has to
    // work on a dirty world as well as a new one. That is why it clears first and assigns every id
    // instead of relying on the initial zeros.
    void SetUp() override {
        w.Clear();
        // The front line and the AI posture are reset separately from the world, so that neither
        // carries over from an earlier case.
        ClearFrontLine();
        gAiPosture = 0;
        w.PlayArea(10, 10, 100, 100);
        w.Date(1941, 12, 1);
        w.Turn(20, 100);
        w.SideToMove(kSideSoviet);
        // Columns 10 to 40 are Axis and 41 to 100 Soviet. Most tests work at column 60 or beyond,
        // well inside Soviet ground, so the enemy does not disturb the step under test.
        w.ControlRect(10, 10, 40, 100, kSideAxis);
        w.ControlRect(41, 10, 100, 100, kSideSoviet);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10, .weapons = {}});
        rb = Ob("Rifle Brigade", kObTypeInfantry);
        rd = Ob("Rifle Division", kObTypeInfantry);
        rc = Ob("Rifle Corps", kObTypeInfantry);
        grc = Ob("Guards Rifle Corps", kObTypeInfantry);
        grd = Ob("Guards Rifle Division", kObTypeInfantry);
        tb = Ob("Tank Brigade", kObTypeArmor);
        mob = Ob("Motorized Brigade", kObTypeInfantry);
        tc = Ob("Tank Corps", kObTypeArmor);
        cd = Ob("Cavalry Division", kObTypeCavalry);
        fort = Ob("Fortified Region", 20);
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        // The command chain must be built from the top down, since each unit names its superior by
        // id: STAVKA first, then the army under it, then the units that Unit and Arriving attach
        // to the army.
        stavka = w.AddUnit({.name = "STAVKA", .nat = 12, .x = 95, .y = 95, .obType = hqType, .hq = 1});
        army =
            w.AddUnit({.name = "5th", .nat = 12, .x = 80, .y = 50, .obType = hqType, .hhq = stavka, .hq = 3});
        w.AddUnit({.name = "Far", .nat = 1, .x = 15, .y = 15, .obType = rd}); // the enemy, far away
        w.LinkUnitsIntoHexes();
    }
    void TearDown() override { w.Clear(); }

    // All combat types share nation 12 and a TOE of 30 squads. The types therefore differ only in
    // name and type code, and element counts can be compared directly before and after a merge.
    int Ob(const char* suffix, int type) {
        return w.AddObType({.suffix = suffix, .type = type, .obClass = 1, .nat = 12, .toe = {{squad, 30}}});
    }
    // Places a unit under the army and relinks the hex lists at once, so that a routine looking
    // through a hex finds it. Every unit made here is called "1st", which the rifle corps test
    // relies on for its name clash. The type's nation stays 12 even when nat makes the unit an
    // Axis one.
    int Unit(int ob, int x, int y, int toePct = 100, int nat = 12) {
        const int id = w.AddUnit(
            {.name = "1st", .nat = nat, .x = x, .y = y, .obType = ob, .hhq = army, .toePct = toePct});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // Units arriving next turn: counted with the nation's formations, nowhere
    // on the map.
    void Arriving(int ob, int n) {
        // No position is given and the hexes are not relinked. These units raise a count without
        // ever being a partner in a hex or a candidate on the map.
        for (int i = 0; i < n; ++i)
            w.AddUnit({.name = "2nd", .nat = 12, .obType = ob, .hhq = army, .delay = 1});
    }
    // Sums every squad slot of one unit. Taken before and after a call, it shows that a merge or a
    // split neither loses nor invents elements.
    int Elements(int unit) const {
        int n = 0;
        for (const Squad_s& q : gUnits[unit].sqd)
            n += q.num;
        return n;
    }
};

// The two dates are the last day without the rule and the first day with it. The third brigade
// stands in another hex and must stay a brigade on both days, which shows that a partner in the
// same hex is required.
TEST_F(SovietForcesTest, TwoRifleBrigadesInAHexBecomeOneDivisionFromLateNovember1941) {
    struct Case_s {
        int day;
        bool combined;
    } cases[] = {{23, false}, {24, true}};
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(1941, 11, c.day);
        const int a = Unit(rb, 60, 50);
        const int b = Unit(rb, 60, 50);
        const int lone = Unit(rb, 62, 55);
        // Has to be read before the call, because the absorbed brigade no longer holds its
        // elements afterwards.
        const int before = Elements(a) + Elements(b);
        BuildSovietRifleForces();
        EXPECT_EQ(gUnits[lone].type, rb) << "a brigade alone is never converted";
        if (c.combined) {
            EXPECT_EQ(gUnits[a].type, rd);
            // An absorbed unit is recognised by type 0 in its slot; the id itself must not be
            // treated as a unit after that.
            EXPECT_EQ(gUnits[b].type, 0) << "absorbed";
            EXPECT_EQ(Elements(a), before);
        } else {
            EXPECT_EQ(gUnits[a].type, rb);
            EXPECT_EQ(gUnits[b].type, rb);
        }
    }
}

// A rifle corps counts as two, so 149 arriving corps give a force of 298, below the bound, and 150
// give exactly 300, which is no longer below it. At that point the fortified unit is disbanded
// instead of converted.
TEST_F(SovietForcesTest, FortifiedUnitsBecomeDivisionsOnlyWhileTheRifleForceIsBelow300) {
    struct Case_s {
        int corps;
        bool upgraded;
    } cases[] = {{149, true}, {150, false}};
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(1942, 6, 1);
        Arriving(rc, c.corps); // N = 2 x corps
        const int f = Unit(fort, 95, 60);
        BuildSovietRifleForces();
        if (c.upgraded) {
            EXPECT_EQ(gUnits[f].type, rd) << c.corps;
        } else {
            EXPECT_FALSE(IsUnitOnMap(f)) << "disbanded";
            EXPECT_NE(gUnits[f].type, rd);
        }
    }
}

// Corps and brigades are counted over both ids, so the test does not care which of the two
// survives a merge. On 31 March both turn into corps, giving 2 and 0. On 1 April one absorbs the
// other, giving 1 and 0, because the absorbed slot has type 0 and matches neither count.
TEST_F(SovietForcesTest, TankBrigadesFormACorpsFromApril1942UnlessThereAre32TankCorps) {
    struct Case_s {
        int month, day, corps;
        int tankCorpsInHex, brigadesLeft;
    } cases[] = {
        {3, 31, 0, 2, 0}, // step C: each brigade upgraded on its own
        {4, 1, 0, 1, 0},  // step A: one corps holding both
        {4, 1, 32, 0, 2}, // 32 tank corps: neither
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(1942, c.month, c.day);
        Arriving(tc, c.corps);
        const int a = Unit(tb, 60, 50);
        const int b = Unit(tb, 60, 50);
        BuildSovietMobileForces();
        int corpsHere = 0, brigadesHere = 0;
        for (int id : {a, b}) {
            corpsHere += gUnits[id].type == tc;
            brigadesHere += gUnits[id].type == tb;
        }
        EXPECT_EQ(corpsHere, c.tankCorpsInHex) << c.month << "/" << c.day << " " << c.corps;
        EXPECT_EQ(brigadesHere, c.brigadesLeft) << c.month << "/" << c.day << " " << c.corps;
    }
}

// Steps B to F, each either side of its date or bound: the first unit's type
// after the turn, and whether its hex partner was absorbed.
TEST_F(SovietForcesTest, ArmourAndMotorizedStepsByDateAndCount) {
    // kNone must stay last: it means "no unit" and is also the size of the types array below,
    // whose entries have to follow the order of this enum.
    enum Kind { kRb, kRd, kMechB, kMotB, kMotD, kTc, kMechC, kLsu, kMsu, kNone };
    // A row gives the date, the unit and its optional hex partner, the map row and morale, the
    // off-map arrivals, and the result. The pairs differ in one value where possible: in step E a
    // morale of 60 converts the rifle brigade and 50 does not, while in step D even row 12 is no
    // obstacle.
    struct Case_s {
        const char* what;
        int year, month, day;
        Kind unit, partner;
        int y, morale;
        Kind arriving;
        int arrivingCount;
        Kind after;
        Kind made; // a new brigade at the unit's hex (step F)
    } cases[] = {
        {"B: the day before", 1942, 6, 30, kMechB, kMotB, 50, 60, kNone, 0, kMechB, kNone},
        {"B: from 1 July 1942", 1942, 7, 1, kMechB, kMotB, 50, 60, kNone, 0, kMechC, kNone},
        {"B: 10 mechanized corps", 1942, 7, 1, kMechB, kMotB, 50, 60, kMechC, 10, kMechB, kNone},
        {"D: a tank corps in 1942", 1942, 12, 31, kTc, kNone, 50, 60, kNone, 0, kTc, kNone},
        {"D: a tank corps after 1942", 1943, 1, 1, kTc, kNone, 50, 60, kNone, 0, kMechC, kNone},
        {"D: no row limit", 1942, 1, 1, kMotD, kNone, 12, 60, kNone, 0, kMechC, kNone},
        {"D: 10 mechanized corps", 1942, 1, 1, kMotD, kNone, 50, 60, kMechC, 10, kMotD, kNone},
        {"E: the day before", 1942, 7, 31, kRb, kNone, 50, 60, kNone, 0, kRb, kNone},
        {"E: from 1 August 1942", 1942, 8, 1, kRb, kNone, 50, 60, kNone, 0, kMotB, kNone},
        {"E: not fit above 150", 1942, 8, 1, kRb, kNone, 50, 50, kNone, 0, kRb, kNone},
        {"E: 10 motorized brigades", 1942, 8, 1, kRb, kNone, 50, 60, kMotB, 10, kRb, kNone},
        {"E: 9 mechanized brigades", 1942, 8, 1, kRb, kNone, 50, 60, kMechB, 9, kMotB, kNone},
        {"E: row 14", 1942, 8, 1, kRb, kNone, 14, 60, kNone, 0, kRb, kNone},
        {"F: the day before", 1944, 1, 31, kRd, kNone, 50, 60, kNone, 0, kRd, kNone},
        {"F: from 1 February 1944", 1944, 2, 1, kRd, kNone, 50, 60, kNone, 0, kRd, kLsu},
        {"F: 10 light SU brigades in 1944", 1944, 6, 1, kRd, kNone, 50, 60, kLsu, 10, kRd, kNone},
        {"F: 10 light SU brigades after 1944", 1945, 1, 1, kRd, kNone, 50, 60, kLsu, 10, kRd, kMsu},
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.AddElemType({.name = "SU-76", .type = 67, .nat = 12, .men = 4});
        w.AddElemType({.name = "SU-85", .type = 60, .nat = 12, .men = 4});
        // Built after SetUp for every case, since clearing the world drops the types added here.
        // The order is that of Kind, with mob standing for kMotB.
        const int types[kNone] = {rb,
                                  rd,
                                  Ob("Mechanized Brigade", kObTypeArmor),
                                  mob,
                                  Ob("Motorized Division", kObTypeInfantry),
                                  tc,
                                  Ob("Mechanized Corps", kObTypeArmor),
                                  Ob("Light SU Brigade", kObTypeArmor),
                                  Ob("Medium SU Brigade", kObTypeArmor)};
        w.Date(c.year, c.month, c.day);
        // Arrivals of the limited kind bring its count to the bound. Ten motorized brigades on the
        // way, for example, are enough to stop step E from turning the rifle brigade into an
        // eleventh.
        if (c.arriving != kNone) Arriving(types[c.arriving], c.arrivingCount);
        const int a = Unit(types[c.unit], 60, c.y);
        // Unit has no morale parameter, so the value is written straight into the record, and this
        // must happen before the build call reads it.
        gUnits[a].morale = uint8_t(c.morale);
        // Id 0 stands for no partner. The check on b further down is guarded by the same
        // condition, so slot 0 is never judged as a unit.
        const int b = c.partner != kNone ? Unit(types[c.partner], 60, c.y) : 0;
        BuildSovietMobileForces();
        EXPECT_EQ(gUnits[a].type, types[c.after]) << c.what;
        if (c.after == kMechC && c.partner != kNone) {
            EXPECT_EQ(gUnits[b].type, 0) << c.what << ": absorbed";
        }
        // Step F: a new brigade beside the unit (the HQs make theirs at
        // their own hexes).
        int made = 0, anywhere = 0;
        // Unit ids start at 1. Units with x below 1 are skipped, which keeps the ten light SU
        // brigades that are still arriving in two of the cases from being taken for new ones.
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.x < 1 || (u.type != types[kLsu] && u.type != types[kMsu])) continue;
            ++anywhere;
            if (made == 0 && u.x == 60 && u.y == c.y) made = id;
        }
        // With no brigade expected the check covers the whole map, HQ hexes included. With one
        // expected, only the unit's own hex matters, because the HQs may add theirs elsewhere.
        if (c.made == kNone) {
            EXPECT_EQ(anywhere, 0) << c.what << ": no new brigade";
        } else {
            // ASSERT rather than EXPECT, as the next line would otherwise read slot 0. A failure
            // here ends the whole test, not just this case.
            ASSERT_GT(made, 0) << c.what;
            EXPECT_EQ(gUnits[made].type, types[c.made]) << c.what;
        }
    }
}

// STAVKA's calendar: one gun regiment in the first week, two railway brigades
// and two gun regiments in the second, tank units by month in the rest.
TEST_F(SovietForcesTest, StavkaSupportByDayOfMonth) {
    struct Case_s {
        int year, month, day;
        int gun, armyGun, railway, tankBattalion, tankRegiment, heavyTank;
    } cases[] = {
        {1942, 5, 7, 1, 0, 0, 0, 0, 0},   {1942, 5, 8, 2, 0, 2, 0, 0, 0},  {1942, 5, 14, 2, 0, 2, 0, 0, 0},
        {1942, 5, 15, 2, 0, 2, 1, 0, 0},  {1941, 7, 15, 2, 0, 2, 0, 0, 0}, {1942, 9, 15, 2, 0, 2, 0, 1, 0},
        {1942, 10, 15, 2, 0, 2, 0, 1, 1}, {1943, 4, 7, 1, 0, 0, 0, 0, 0},  {1943, 5, 7, 0, 1, 0, 0, 0, 0},
        {1943, 5, 8, 0, 2, 2, 0, 0, 0},
    };
    for (const Case_s& c : cases) {
        SetUp();
        // Full pools, so that no new support unit is refused.
        w.ElemPool(12, w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1}), 1000000);
        w.ElemPool(12, w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory}), 1000000);
        // Registers a support type under the given name. It is called only after SetUp, and the
        // ids it returns hold for this case alone.
        const auto support = [&](const char* name) {
            return w.AddObType({.suffix = name, .type = 7, .obClass = 3, .nat = 12, .toe = {{squad, 10}}});
        };
        const int gun = support("Gun Regiment"), armyGun = support("Army Gun Artillery Regiment");
        const int railway = support("RR Construction Brigade");
        const int tankBattalion = support("Separate Tank Battalion");
        const int tankRegiment = support("Separate Tank Regiment");
        const int heavyTank = support("Heavy Tank Regiment");
        w.Date(c.year, c.month, c.day);
        BuildSovietMobileForces();
        // Counts only units directly under STAVKA. None of these types has a unit before the call,
        // so the count is exactly what the call formed.
        const auto formed = [&](int type) {
            int n = 0;
            for (int id = 1; id < kMaxUnits; ++id)
                n += gUnits[id].type == type && gUnits[id].hhq == stavka;
            return n;
        };
        const std::string when =
            std::to_string(c.year) + "/" + std::to_string(c.month) + "/" + std::to_string(c.day);
        EXPECT_EQ(formed(gun), c.gun) << when;
        EXPECT_EQ(formed(armyGun), c.armyGun) << when;
        EXPECT_EQ(formed(railway), c.railway) << when;
        EXPECT_EQ(formed(tankBattalion), c.tankBattalion) << when;
        EXPECT_EQ(formed(tankRegiment), c.tankRegiment) << when;
        EXPECT_EQ(formed(heavyTank), c.heavyTank) << when;
    }
}

// Steps 2 to 6, each either side of its date or bound.
TEST_F(SovietForcesTest, RifleForceStepsByDateAndCount) {
    // As in the armour test, kNone is both the "no unit" value and the array size, and the types
    // array must follow this order. In the result column it means that the unit was disbanded.
    enum Kind { kRb, kRd, kRc, kAt, kCd, kCc, kNone };
    // The unit on the map counts towards its own bound. In steps 3 and 4, 249 arriving divisions
    // plus this one make 250, which is not enough, while 250 arriving make 251 and trigger step 4.
    // In step 5, 28 plus one is 29 and the brigade stays; 29 plus one is 30 and it goes. In step 6
    // the unit is a division, so the 9 or 10 corps are counted without it.
    struct Case_s {
        const char* what;
        int year, month, day;
        Kind unit, partner;
        int toePct, morale;
        Kind arriving;
        int arrivingCount;
        Kind after; // kNone: disbanded
    } cases[] = {
        {"2: the day before", 1942, 4, 30, kRd, kRd, 100, 60, kNone, 0, kRd},
        {"2: from 1 May 1942", 1942, 5, 1, kRd, kRd, 100, 60, kNone, 0, kRc},
        {"3: 1942", 1942, 12, 31, kRd, kNone, 100, 60, kRd, 251, kRd},
        {"3: after 1942", 1943, 1, 1, kRd, kNone, 100, 60, kRd, 251, kRc},
        {"3: a force of 250", 1943, 1, 1, kRd, kNone, 100, 60, kRd, 249, kRd},
        {"4: the day before", 1941, 8, 31, kRd, kNone, 20, 60, kRd, 250, kRd},
        {"4: from 1 September 1941", 1941, 9, 1, kRd, kNone, 20, 60, kRd, 250, kRb},
        {"4: the last day", 1942, 8, 31, kRd, kNone, 20, 60, kRd, 250, kRb},
        {"4: from 1 September 1942", 1942, 9, 1, kRd, kNone, 20, 60, kRd, 250, kRd},
        {"4: a force of 250", 1941, 9, 1, kRd, kNone, 20, 60, kRd, 249, kRd},
        {"4: ready", 1941, 9, 1, kRd, kNone, 100, 60, kRd, 250, kRd},
        {"5: 1942", 1942, 12, 31, kAt, kNone, 100, 50, kAt, 29, kAt},
        {"5: after 1942", 1943, 1, 1, kAt, kNone, 100, 50, kAt, 29, kNone},
        {"5: 29 brigades", 1943, 1, 1, kAt, kNone, 100, 50, kAt, 28, kAt},
        {"5: ready, morale 60", 1943, 1, 1, kAt, kNone, 100, 60, kAt, 29, kAt},
        {"6: 9 cavalry corps", 1942, 1, 1, kCd, kNone, 100, 60, kCc, 9, kCc},
        {"6: 10 cavalry corps", 1942, 1, 1, kCd, kNone, 100, 60, kCc, 10, kCd},
        {"6: not fit", 1942, 1, 1, kCd, kNone, 30, 60, kCc, 9, kCd},
    };
    for (const Case_s& c : cases) {
        SetUp();
        const int types[kNone] = {
            rb, rd, rc, Ob("AT Artillery Brigade", kObTypeAntiTank), cd, Ob("Cavalry Corps", kObTypeCavalry)};
        w.Date(c.year, c.month, c.day);
        if (c.arriving != kNone) Arriving(types[c.arriving], c.arrivingCount);
        const int a = Unit(types[c.unit], 60, 50, c.toePct);
        gUnits[a].morale = uint8_t(c.morale);
        // The partner always has full TOE and the default morale; the case's own values apply to
        // the first unit only.
        const int b = c.partner != kNone ? Unit(types[c.partner], 60, 50) : 0;
        BuildSovietRifleForces();
        if (c.after == kNone) {
            EXPECT_FALSE(IsUnitOnMap(a)) << c.what << ": disbanded";
            // A disbanded unit has no resulting type to compare, and none of the disbanding cases
            // has a partner.
            continue;
        }
        EXPECT_EQ(gUnits[a].type, types[c.after]) << c.what;
        if (c.partner != kNone) {
            // The partner disappears exactly when a corps was formed, so this one line covers both
            // the merge and the day before it.
            EXPECT_EQ(gUnits[b].type == 0, c.after == kRc) << c.what << ": absorbed";
        }
    }
}

// The per-unit cavalry step: two divisions make a corps from August 1941;
// weak pairs merge once there are many of their kind.
TEST_F(SovietForcesTest, CavalryCorpsStepByDateAndCount) {
    enum Kind { kCd, kCc, kNone };
    struct Case_s {
        const char* what;
        int month;
        Kind kind;
        int toePct, arrivingCount;
        Kind after;
        bool partnerAbsorbed;
    } cases[] = {
        {"the day before", 7, kCd, 100, 0, kCd, false},
        {"from 1 August 1941: a corps", 8, kCd, 100, 0, kCc, true},
        {"89 divisions: weak ones still make a corps", 8, kCd, 40, 87, kCc, true},
        {"90 divisions: weak ones merge", 8, kCd, 40, 88, kCd, true},
        {"90 divisions, strong ones make a corps", 8, kCd, 100, 88, kCc, true},
        {"30 weak corps merge", 8, kCc, 40, 28, kCc, true},
        {"29 weak corps stay", 8, kCc, 40, 27, kCc, false},
        {"30 strong corps stay", 8, kCc, 100, 28, kCc, false},
    };
    for (const Case_s& c : cases) {
        SetUp();
        const int types[kNone] = {cd, Ob("Cavalry Corps", kObTypeCavalry)};
        // Gives 31 July for the July case and 1 August for the others, the two sides of the
        // starting date.
        w.Date(1941, c.month, c.month == 7 ? 31 : 1);
        Arriving(types[c.kind], c.arrivingCount);
        const int a = Unit(types[c.kind], 60, 50, c.toePct);
        const int b = Unit(types[c.kind], 60, 50, c.toePct);
        const int before = Elements(a) + Elements(b);
        BuildSovietCavalryCorps(a);
        // Either unit may be the one that remains, so the checks follow whichever slot still has a
        // type. When nothing was absorbed this is simply the first unit.
        const int survivor = gUnits[a].type > 0 ? a : b;
        EXPECT_EQ(gUnits[a].type > 0 && gUnits[b].type > 0, !c.partnerAbsorbed) << c.what;
        EXPECT_EQ(gUnits[survivor].type, types[c.after]) << c.what;
        if (c.partnerAbsorbed) {
            EXPECT_EQ(Elements(survivor), before) << c.what;
        }
    }
}

// The pair on the map is counted too: 31 arriving make 33 corps and the pair merges, while 28
// arriving make exactly 30, which is not more than 30. Both units are at 40 percent of TOE, since
// only weak corps merge.
TEST_F(SovietForcesTest, TwoWeakTankCorpsMergeWhenMoreThan30Exist) {
    w.Date(1942, 8, 1);
    Arriving(tc, 31);
    const int a = Unit(tc, 60, 50, 40);
    const int b = Unit(tc, 60, 50, 40);
    BuildSovietTankCorps(a);
    // Comparing the two truth values demands that exactly one unit is left, without saying which.
    EXPECT_NE(gUnits[a].type > 0, gUnits[b].type > 0) << "one absorbed the other";
    // Starts the second half in a fresh world; the date has to be set again because SetUp puts it
    // back to December 1941.
    SetUp();
    w.Date(1942, 8, 1);
    Arriving(tc, 28);
    const int c = Unit(tc, 60, 50, 40);
    const int d = Unit(tc, 60, 50, 40);
    BuildSovietTankCorps(c);
    EXPECT_GT(gUnits[c].type, 0);
    EXPECT_GT(gUnits[d].type, 0) << "30 tank corps: no merge";
}

// Conversion and absorption are separate decisions here. From August the first brigade becomes a
// division in any case, but its partner is absorbed only when the force is large: 160 arriving
// corps count as 320, above 300. With no arrivals the partner remains a brigade beside the new
// division.
TEST_F(SovietForcesTest, RifleCorpsStepCombinesBrigadesFromAugust1941AbsorbingOnlyAboveThreeHundred) {
    struct Case_s {
        int month, arrivingCorps;
        int unitType;
        bool partnerLeft;
    } cases[] = {
        {7, 0, 0, true},    // before 1 August 1941: nothing
        {8, 0, 0, true},    // converted, but the force is small: the partner stays
        {8, 160, 0, false}, // the force is above 300: the partner is absorbed
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(1941, c.month, 5);
        Arriving(rc, c.arrivingCorps);
        // Stands in a different hex, so it cannot act as a partner. It already bears the full name
        // the converted brigade would have if it kept its "1st".
        const int namesake = Unit(rd, 70, 70); // "1st", as the brigades are
        const int a = Unit(rb, 60, 50);
        const int b = Unit(rb, 60, 50);
        BuildSovietRifleCorps(a);
        EXPECT_EQ(gUnits[a].type, c.month == 7 ? rb : rd) << c.month << " " << c.arrivingCorps;
        EXPECT_EQ(gUnits[b].type == rb, c.partnerLeft) << c.month << " " << c.arrivingCorps;
        if (gUnits[a].type == rd) {
            EXPECT_NE(UnitFullName(a), UnitFullName(namesake))
                << c.month << " " << c.arrivingCorps << ": a converted brigade takes a number of its own";
        }
    }
    // Ids that belong to no unit in this world. Nothing is asserted; the test passes if both calls
    // simply return.
    BuildSovietRifleCorps(0);
    BuildSovietRifleCorps(9000);
}

// The first call shows that a unit does not match itself, although its own name fits. The second,
// with two more brigades present, must take both and not stop at the first, giving three times the
// original elements, while the tank brigade in the same hex is left alone.
TEST_F(SovietForcesTest, AbsorbHexUnitsByNameTakesEveryOtherMatch) {
    const int a = Unit(rb, 60, 50);
    const int before = Elements(a);
    AbsorbHexUnitsByName(a, "Rifle Brigade");
    EXPECT_EQ(Elements(a), before) << "alone: nothing";
    const int b = Unit(rb, 60, 50);
    const int c = Unit(rb, 60, 50);
    const int other = Unit(tb, 60, 50);
    AbsorbHexUnitsByName(a, "Rifle Brigade");
    EXPECT_EQ(gUnits[b].type, 0);
    EXPECT_EQ(gUnits[c].type, 0);
    EXPECT_EQ(gUnits[other].type, tb);
    EXPECT_EQ(Elements(a), 3 * before);
}

TEST_F(SovietForcesTest, GarrisonsByPlaceAdminPointsAndDate) {
    // In type, 0 is a rifle brigade at 3 points and 1 a rifle division at 9, so 20 points fall to
    // 17 or 11. Eight points are refused although a brigade costs only 3, so the price alone does
    // not decide whether a garrison is allowed.
    struct Case_s {
        const char* what;
        int x, y, unitsThere, admin, year, month;
        bool made, moved;
        int type, cost;
    } cases[] = {
        {"plain", 70, 60, 0, 20, 1941, 12, true, false, 0, 3},
        {"early war: a division", 70, 60, 0, 20, 1941, 8, true, false, 1, 9},
        {"outside the play area", 105, 60, 0, 20, 1941, 12, false, false, 0, 0},
        {"too few admin points", 70, 60, 0, 8, 1941, 12, false, false, 0, 0},
        {"the enemy within 5", 44, 60, 0, 20, 1941, 12, false, false, 0, 0},
        {"a full hex: next door", 70, 60, 3, 20, 1941, 12, true, true, 0, 3},
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(c.year, c.month, 1);
        // Four columns from the case at (44, 60), hence within 5, and thirty from the cases at
        // column 70, so only that one case is blocked by the enemy.
        Unit(rd, 40, 60, 100, 1); // an Axis unit at (40, 60)
        for (int i = 0; i < c.unitsThere; ++i)
            Unit(rb, c.x, c.y);
        gGameState.adminPoints[kSideSoviet] = c.admin;
        const int made = CreateSovietGarrisonAt(c.x, c.y);
        EXPECT_EQ(made > 0, c.made) << c.what;
        if (made <= 0) {
            // A refused garrison must cost nothing; the points may be charged only once the unit
            // exists.
            EXPECT_EQ(gGameState.adminPoints[kSideSoviet], c.admin) << c.what;
            continue;
        }
        EXPECT_EQ(gUnits[made].type, c.type == 0 ? rb : rd) << c.what;
        EXPECT_EQ(gGameState.adminPoints[kSideSoviet], c.admin - c.cost) << c.what;
        EXPECT_EQ(gUnits[made].frozen, 3) << c.what;
        EXPECT_EQ(gGameState.unitStatus[made], kUnitStatusRefit) << c.what;
        // The mark is looked up where the unit really stands, which for the full hex is the
        // neighbour and not the hex that was asked for.
        EXPECT_EQ(AiHexMarkAt(gUnits[made].x, gUnits[made].y), 99) << c.what;
        const bool here = gUnits[made].x == c.x && gUnits[made].y == c.y;
        EXPECT_EQ(!here, c.moved) << c.what;
        if (c.moved) {
            EXPECT_EQ(HexDistance(c.x, c.y, gUnits[made].x, gUnits[made].y), 1) << c.what;
        }
    }
}

// Same hex, points and date as the full-hex case above, which succeeds next door. The water around
// it is the only difference, so the refusal comes from the failed search.
TEST_F(SovietForcesTest, GarrisonGivesUpWhenNoNeighbourIsFree) {
    // A full hex in a lake: the search for a free hex answers the hex itself.
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        GetHexNeighbour(70, 60, d, &nx, &ny);
        w.Terrain(nx, ny, kTerrainWater);
    }
    for (int i = 0; i < 3; ++i)
        Unit(rb, 70, 60);
    gGameState.adminPoints[kSideSoviet] = 20;
    // Taken after the three brigades are placed. An unchanged count together with unspent points
    // shows that the refusal leaves no half-made unit behind.
    const int count = gUnitCount;
    EXPECT_EQ(CreateSovietGarrisonAt(70, 60), 0);
    EXPECT_EQ(gUnitCount, count);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 20);
}

// The last turn separates short scenarios from long ones: 40 keeps the HQ, 100 allows the
// disbanding. In July 1941 it then depends on whether a combat unit reports to the HQ; by March
// 1942 that no longer protects it.
TEST_F(SovietForcesTest, EarlyCorpsHqsAreDisbandedInLongScenariosOnly) {
    struct Case_s {
        int lastTurn, year, month, day;
        bool commanding, disbanded;
    } cases[] = {
        {40, 1942, 3, 1, false, false}, // a short scenario keeps them
        {100, 1942, 3, 1, true, true},  // after 1941 every one goes
        {100, 1941, 7, 1, true, false}, // early July 1941: a corps still commanding stays
        {100, 1941, 7, 1, false, true}, // ... one with no combat units goes
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.Turn(20, c.lastTurn);
        w.Date(c.year, c.month, c.day);
        // All HQs here share one unit type; it is the hq level, 4 against the army's 3 and
        // STAVKA's 1, that sets the corps HQ apart.
        const int hq = w.AddUnit(
            {.name = "7th Rifle", .nat = 12, .x = 70, .y = 70, .obType = hqType, .hhq = army, .hq = 4});
        if (c.commanding) w.AddUnit({.name = "1st", .nat = 12, .x = 71, .y = 70, .obType = rd, .hhq = hq});
        w.LinkUnitsIntoHexes();
        AiDisbandSovietCorpsHqs();
        EXPECT_EQ(!IsUnitOnMap(hq), c.disbanded) << c.lastTurn << " " << c.year << "/" << c.month;
    }
}

// The corps slot itself becomes one of the three divisions, so only two units are added. In the
// first case the corps and two tank brigades fill the hex, and the new divisions must go to two
// other hexes, three in all. In the second the guards corps is alone, and all three guards
// divisions fit where it stood.
TEST_F(SovietForcesTest, RifleCorpsBreaksDownIntoThreeDivisionsSpreadFromAFullHex) {
    struct Case_s {
        int corpsType, partType, others;
    } cases[] = {{0, 0, 2}, {1, 1, 0}};
    for (const Case_s& c : cases) {
        SetUp();
        const int corps = Unit(c.corpsType ? grc : rc, 60, 50);
        for (int i = 0; i < c.others; ++i)
            Unit(tb, 60, 50);
        const int before = Elements(corps);
        // The count is also the id of the next unit to be made, so the two new divisions are found
        // at count and count + 1.
        const int count = gUnitCount;
        BreakDownSovietRifleCorps(corps);
        ASSERT_EQ(gUnitCount, count + 2);
        const int want = c.partType ? grd : rd;
        std::set<int> hexes;
        int total = 0;
        for (int id : {corps, count, count + 1}) {
            EXPECT_EQ(gUnits[id].type, want);
            EXPECT_GT(gUnits[id].x, 0) << "never at (0, 0)";
            // Packs both coordinates into one number. It is unique as long as y stays below 1000,
            // and the play area ends at 100.
            hexes.insert(gUnits[id].x * 1000 + gUnits[id].y);
            total += Elements(id);
        }
        EXPECT_EQ(total, before);
        // Each new division gets a third by integer division. The total checked above shows that
        // the remainder is not lost but stays with one of the three.
        EXPECT_EQ(Elements(count), before / 3);
        EXPECT_EQ(int(hexes.size()), c.others == 2 ? 3 : 1) << "a full hex sends both new divisions nearby";
    }
    // Not a rifle corps: nothing.
    const int brigade = Unit(rb, 70, 50);
    // Taken after the brigade is placed, so any difference could only come from the call.
    const int count = gUnitCount;
    BreakDownSovietRifleCorps(brigade);
    EXPECT_EQ(gUnitCount, count);
    EXPECT_EQ(gUnits[brigade].type, rb);
}

} // namespace
