// Partisan units behind the Axis lines: merges of nearby units, recruiting
// from the countryside, and the raids on the Axis rail lines with the hexes
// they must leave alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/unit_basics.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"
#include "turn/partisans/partisans.h"

namespace {

// Checks how partisan units merge, recruit and raid rail lines on a map that starts wholly in Axis
// hands. SetUp clears the shared game state and builds the formations anew, and tests that loop
// over cases call it again by hand so that one case cannot leak into the next. Partisans places a
// unit of a chosen strength, the test calls the turn code, and the results are read back from the
// global unit, hex, message and battle tables. Raids are random, so their tests repeat them over
// many seeds and judge the sum.
class PartisanWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int pSquad = 0, mg = 0, partisanType = 0, hqType = 0, infantry = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(40, 30, 120, 110);
        w.Date(1942, 5, 1);
        w.Turn(40, 200);
        w.SideToMove(2);
        w.ControlRect(40, 30, 120, 110, 1);
        pSquad = w.AddElemType({.name = "Partisan Squad", .type = 52, .nat = 12, .men = 10});
        mg = w.AddElemType({.name = "MG Section", .type = 3, .nat = 12, .men = 6});
        partisanType = w.AddObType({.suffix = "Partisan Battalion",
                                    .type = 23,
                                    .obClass = 4,
                                    .nat = 12,
                                    .toe = {{pSquad, 36}, {mg, 4}},
                                    .name = "Partisan Battalion"});
        hqType = w.AddObType({.suffix = "Front", .type = 11, .obClass = 2, .nat = 12, .toe = {{pSquad, 1}}});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{pSquad, 100}}});
        ClearEventMessages(true);
        ClearPartisanTouched();
        SeedAllRandom(31);
    }
    int Partisans(const char* name, int x, int y, int squads, int morale = 60) {
        const int p =
            w.AddUnit({.name = name, .nat = 12, .x = x, .y = y, .obType = partisanType, .morale = morale});
        // The formation would give 36 squads and 4 MG sections. Slot 0 is set to the wanted
        // strength and slot 1 emptied, because its elements would add to the morale gain.
        gUnits[p].sqd[0].num = int16_t(squads);
        gUnits[p].sqd[1].num = 0;
        return p;
    }
    std::vector<std::u16string> Messages(int category) {
        std::vector<std::u16string> out;
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category == category) out.push_back(m.text);
        return out;
    }
};

TEST_F(PartisanWorld, WeakUnitsJoinNearbyPartisans) {
    struct Case_s {
        const char* what;
        int uSquads, jSquads, distance;
        bool touchU, touchJ;
        int keeper; // 0 none, 1 the unit asked, 2 the other
    };
    // The cases fix the rules by their edges: 2 squads join 30 at two hexes but not at three, and
    // a touched flag on either unit blocks the merge. When both are weak (2 and 3), the unit asked
    // gives way to the other.
    const Case_s cases[] = {
        {"weak joins a strong one", 2, 30, 2, false, false, 2},
        {"strong takes in a weak one", 30, 2, 1, false, false, 1},
        {"two weak units", 2, 3, 1, false, false, 2},
        {"two strong units stay apart", 30, 30, 1, false, false, 0},
        {"three hexes apart", 2, 30, 3, false, false, 0},
        {"the other merged already", 2, 30, 1, false, true, 0},
        {"this one merged already", 2, 30, 1, true, false, 0},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty world: a merge frees a unit record, sets a touched flag and
        // logs a message, and the checks below would see those of the case before.
        SetUp();
        const int u = Partisans("1st", 80, 80, c.uSquads);
        const int j = Partisans("2nd", 80 + c.distance, 80, c.jSquads);
        gPartisanTouched[u] = c.touchU;
        gPartisanTouched[j] = c.touchJ;
        const bool merged = JoinNearbyPartisans(u);
        EXPECT_EQ(merged, c.keeper != 0);
        if (c.keeper == 0) {
            EXPECT_EQ(gUnits[u].sqd[0].num, c.uSquads);
            EXPECT_EQ(gUnits[j].sqd[0].num, c.jSquads);
            continue;
        }
        // The keeper holds both strengths, for example 2 + 30 = 32 squads in the 2nd battalion,
        // and is marked as touched, which bars it from another merge.
        const int keeping = c.keeper == 1 ? u : j, absorbed = c.keeper == 1 ? j : u;
        EXPECT_EQ(gUnits[keeping].sqd[0].num, c.uSquads + c.jSquads);
        EXPECT_EQ(gUnits[absorbed].type, 0) << "the absorbed record is freed";
        EXPECT_EQ(gPartisanTouched[keeping], 1);
        const std::u16string an = absorbed == u ? u"1st" : u"2nd", kn = keeping == u ? u"1st" : u"2nd";
        EXPECT_EQ(Messages(kEventCatPartisans),
                  std::vector<std::u16string>{u"The remnants of " + an + u" Partisan Battalion joined " + kn +
                                              u" Partisan Battalion"});
    }
}

TEST_F(PartisanWorld, CrowdedOrSovietHeldHexesDisplaceInsteadOfRecruiting) {
    const int stavka =
        w.AddUnit({.name = "STAVKA", .nat = 12, .x = 110, .y = 100, .obType = hqType, .hq = 1});
    w.Control(110, 100, 2);
    // Soviet towns nearby give the hideouts.
    w.AddCity("Town", 64, 62, 1, 12);
    w.AddCity("Village", 88, 64, 1, 12);
    // Thirty squads leave room below the 36 of the formation, so an unchanged count means that
    // recruiting was skipped, not that the unit was full.
    const int alone = Partisans("1st", 60, 60, 30);
    w.Control(60, 60, 2);
    const int crowded = Partisans("2nd", 90, 60, 30);
    w.AddUnit({.name = "Foe", .nat = 1, .x = 90, .y = 60, .obType = infantry});
    RecruitPartisans();
    for (int p : {alone, crowded}) {
        EXPECT_EQ(gUnits[p].sqd[0].num, 30) << p;
        EXPECT_EQ(gUnits[p].hhq, stavka);
    }
    EXPECT_FALSE(gUnits[alone].x == 60 && gUnits[alone].y == 60) << "it went into hiding";
    EXPECT_FALSE(gUnits[crowded].x == 90 && gUnits[crowded].y == 60);
}

TEST_F(PartisanWorld, RecruitingGrowsSquadsMoraleAndExperience) {
    const int full = Partisans("1st", 60, 60, 36, 50);
    const int small = Partisans("2nd", 100, 100, 4, 50);
    gUnits[full].sqd[0].exp = 10;
    gUnits[small].sqd[0].exp = 10;
    RecruitPartisans();
    EXPECT_EQ(gUnits[full].sqd[0].num, 36) << "a full unit recruits no squads";
    EXPECT_GE(gUnits[full].morale, 50);
    EXPECT_GE(gUnits[full].sqd[0].exp, 11) << "but its men gain experience";
    // One squad plus one for each of six neighbours gives the limit of 7, so 4 squads can become
    // 11 at most in one phase.
    const int grown = gUnits[small].sqd[0].num - 4;
    EXPECT_GE(grown, 0);
    EXPECT_LE(grown, 7) << "one squad and one per quiet neighbour";
    int total = grown;
    // A single phase may raise nothing, so up to ten more are run and just the total has to be
    // positive.
    for (int phase = 0; phase < 10; ++phase) {
        ClearEventMessages(true);
        const int before = gUnits[small].sqd[0].num;
        RecruitPartisans();
        const int now = gUnits[small].sqd[0].num;
        total += now - before;
        if (now > before) {
            // The countryside message counts the squads of every unit (the
            // raised battalions too).
            ASSERT_FALSE(Messages(kEventCatPartisans).empty());
            EXPECT_NE(
                Messages(kEventCatPartisans).back().find(u"partisan squads recruited from the countryside"),
                std::u16string::npos);
        }
        if (now >= 36) break;
    }
    EXPECT_GT(total, 0);
}

TEST_F(PartisanWorld, MoraleGainsAreNotHeldTo99WithinThePhase) {
    // Morale Level 1000 lifts the base morale to its 99 ceiling, so that no
    // gain is lost to the base test and no draw is made for it.
    gGameState.options.words[2][kOptMoraleLevel] = 1000;
    struct Case_s {
        int morale, slot1, expected;
    };
    // R = draw(3) + slot 1's elements + 1, at most 10; a full unit (36 squads)
    // recruits no squads, so no other draw touches R.
    const Case_s cases[] = {{95, 9, 105}, {99, 20, 109}, {50, 9, 60}};
    // With 9 elements in slot 1 the sum reaches 10 whatever the draw, so the gain is exactly 10:
    // 95 becomes 105, past the 99 ceiling. Twenty elements still give 10, which shows the cap.
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.morale);
        SetUp();
        gGameState.options.words[2][kOptMoraleLevel] = 1000;
        const int p = Partisans("1st", 60, 60, 36, c.morale);
        gUnits[p].sqd[1].num = int16_t(c.slot1);
        RecruitPartisans();
        EXPECT_EQ(gUnits[p].morale, c.expected);
    }
}

TEST_F(PartisanWorld, UnitsNotReadyHideAndReadyOnesRaidRailLines) {
    const int weak = Partisans("1st", 60, 60, 1);
    ASSERT_FALSE(IsUnitReady(weak));
    gUnits[weak].hidden = 0;
    const int p = Partisans("2nd", 80, 80, 36, 99);
    ASSERT_TRUE(IsUnitReady(p));
    gUnits[p].inSupply = 1;
    gUnits[p].hidden = 1;
    gUnits[p].ammo = 100000;
    // Axis rail fills the block around the unit. The four hexes altered below then each lack one
    // condition for a raid, so a hex left alone points to that condition.
    for (int x = 74; x <= 86; ++x)
        for (int y = 74; y <= 86; ++y)
            HexAt(x, y).railAxis = 1;
    w.Terrain(81, 80, 2);       // Water
    w.RailDamage(79, 80, 20);   // wrecked already
    w.Control(80, 81, 2);       // Soviet-held
    HexAt(80, 79).railAxis = 0; // no Axis rail
    // The weak unit gets rail in its own hex too, so that the lack of damage there comes from its
    // not being ready.
    HexAt(60, 60).railAxis = 1;
    for (int seed = 1; seed <= 20; ++seed) {
        SeedAllRandom(seed);
        ResolvePartisanAttacks();
    }
    EXPECT_EQ(gUnits[weak].hidden, 1);
    EXPECT_EQ(HexAt(60, 60).railDamage, 0);
    EXPECT_EQ(HexAt(81, 80).railDamage, 0);
    EXPECT_EQ(HexAt(79, 80).railDamage, 20);
    EXPECT_EQ(HexAt(80, 81).railDamage, 0);
    EXPECT_EQ(HexAt(80, 79).railDamage, 0);
    int raided = 0;
    for (int x = 74; x <= 86; ++x)
        for (int y = 74; y <= 86; ++y) {
            raided += HexAt(x, y).railDamage > 0 && !(x == 79 && y == 80);
            EXPECT_LT(HexAt(x, y).railDamage, 20 + 11);
        }
    EXPECT_GT(raided, 0);
    EXPECT_GT(gUnits[p].won, 0);
    EXPECT_LT(gUnits[p].ammo, 100000);
    EXPECT_EQ(gUnits[p].hidden, 0) << "a raid gives the unit away";
    int records = 0;
    // An x above 0 picks the entries that a raid has filled in; each must point at a hex that
    // really was damaged.
    for (const Battle_s& b : gBattles)
        if (b.x > 0) {
            ++records;
            EXPECT_EQ(b.result, 12);
            EXPECT_EQ(b.attackerSide, 2);
            EXPECT_GT(HexAt(b.x, b.y).railDamage, 0);
        }
    EXPECT_GT(records, 0);
}

TEST_F(PartisanWorld, TheNorthWestIsQuietUntilDecember1941) {
    for (const bool winter : {false, true}) {
        SCOPED_TRACE(winter);
        SetUp();
        w.Date(1941, winter ? 12 : 9, 1);
        // (62, 47) lies just outside the quiet zone with both quiet and open hexes around it, so
        // one position serves both dates.
        const int p = Partisans("1st", 62, 47, 36, 99);
        gUnits[p].inSupply = 1;
        for (int x = 56; x <= 68; ++x)
            for (int y = 41; y <= 53; ++y)
                HexAt(x, y).railAxis = 1;
        for (int seed = 1; seed <= 30; ++seed) {
            SeedAllRandom(seed);
            PartisanAttack(p);
        }
        int quietHit = 0, openHit = 0;
        for (int x = 56; x <= 68; ++x)
            for (int y = 41; y <= 53; ++y) {
                // The zone has two steps: rows up to 43 for columns up to 69, and rows up to 50
                // for columns up to 60. So (60, 50) is quiet and (61, 50) is open.
                const bool quiet = (x < 70 && y < 44) || (x < 61 && y < 51);
                (quiet ? quietHit : openHit) += HexAt(x, y).railDamage > 0;
            }
        // Raids in the open part are required on both dates; without them a zero count for the
        // quiet part in September would prove nothing.
        EXPECT_GT(openHit, 0);
        if (!winter) {
            EXPECT_EQ(quietHit, 0);
        }
        if (winter) {
            EXPECT_GT(quietHit, 0);
        }
    }
}

} // namespace
