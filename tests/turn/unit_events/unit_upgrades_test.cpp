// Formation type upgrades (the automatic roll, dates, parts following
// their division, renumbering on a clash), the elite divisions' names and
// the militia renames.
#include "turn/unit_events/unit_upgrades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "tests/turn/turn_world.h"

namespace {

// Matches on the exact category and on text that begins with start, as rfind from position 0 can
// succeed nowhere else. An empty start therefore counts each message of the category, and 9 and 9
// + 128 are counted apart.
int CountUpgradeEvents(int category, const std::u16string& start) {
    int n = 0;
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == category && std::u16string(m.text).rfind(start, 0) == 0) ++n;
    return n;
}

// The number the next draw of the unit's stream gives for n, read without
// drawing.
int PeekUpgradeDraw(int unit, int n) {
    const TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
    // The position is wrapped by the ring size before it indexes the pool, and the cast drops the
    // fraction: a pool value of 0.25 with n = 100 gives 25.
    const int r = int(s->RowPool(unit)[s->RowPosition(unit) % kRandomRingSize] * float(n));
    // A pool value of 1.0 would scale to n itself, so the result is held at n - 1, which is 99 for
    // n = 100.
    return std::min(r, n - 1);
}
// Tests compare this before and after a call to see whether the call drew from the unit's stream.
int UpgradeDrawPosition(int unit) {
    return FindRandomStream(kUnitRandomStream)->RowPosition(unit);
}

// The rifle types form a chain, rifle to rifleLater (August 1941) to rifleFuture (January 1942).
// At the fixture's date the first step is open and the second is still closed.
class UpgradeWorld : public TurnWorld {
  protected:
    int squad = 0, sovSquad = 0, rifle = 0, rifleLater = 0, rifleFuture = 0, rifleBrigade = 0, district = 0,
        front = 0, zone = 0, panzer = 0, corpsHq = 0, corpsHqLater = 0;

    // Types are added from the newest back to the oldest, because each upgrade field needs the id
    // that AddObType returned for its successor. The base SetUp comes first so that the world is
    // ready for the calls on w.
    void SetUp() override {
        TurnWorld::SetUp();
        w.Date(1941, 9, 1);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        sovSquad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10});
        const int mg = w.AddElemType({.name = "MG Section", .type = 1, .nat = 12, .men = 8});
        rifleFuture = w.AddObType({.suffix = "Rifle Division",
                                   .obClass = 1,
                                   .nat = 12,
                                   .toe = {{sovSquad, 6}},
                                   .firstYear = 1942,
                                   .firstMonth = 1});
        // Shares its suffix with rifle, so an upgrade between the two leaves the full name of a
        // division unchanged. The renumbering test relies on this for its case without a rename
        // message.
        rifleLater = w.AddObType({.suffix = "Rifle Division",
                                  .obClass = 1,
                                  .nat = 12,
                                  .toe = {{mg, 10}, {sovSquad, 8}},
                                  .firstYear = 1941,
                                  .firstMonth = 8,
                                  .upgrade = rifleFuture});
        rifle = w.AddObType({.suffix = "Rifle Division",
                             .obClass = 1,
                             .nat = 12,
                             .toe = {{sovSquad, 9}},
                             .upgrade = rifleLater});
        // No type links to the brigade, so a test reaches it only by passing its id as the new
        // type.
        rifleBrigade = w.AddObType(
            {.suffix = "Rifle Brigade", .type = 4, .obClass = 1, .nat = 12, .toe = {{sovSquad, 4}}});
        front = w.AddObType({.suffix = "Front", .type = 11, .obClass = 2, .nat = 12, .toe = {{sovSquad, 2}}});
        district = w.AddObType({.suffix = "Military District",
                                .type = 11,
                                .obClass = 2,
                                .nat = 12,
                                .toe = {{sovSquad, 2}},
                                .upgrade = front});
        zone = w.AddObType({.suffix = "Defense Zone",
                            .type = 11,
                            .obClass = 2,
                            .nat = 12,
                            .toe = {{sovSquad, 2}},
                            .upgrade = front});
        panzer = w.AddObType(
            {.suffix = "SS Panzer Division", .type = 1, .obClass = 1, .nat = 1, .toe = {{squad, 9}}});
        corpsHqLater = w.AddObType({.suffix = "Rifle Corps",
                                    .type = 9,
                                    .obClass = 2,
                                    .nat = 12,
                                    .toe = {{sovSquad, 3}},
                                    .firstYear = 1941,
                                    .firstMonth = 8});
        // With the grid zeroed, a hex counts as supplied only after a test marks it through
        // Supplied.
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 0);
        corpsHq = w.AddObType({.suffix = "Rifle Corps",
                               .type = 9,
                               .obClass = 2,
                               .nat = 12,
                               .toe = {{sovSquad, 2}},
                               .upgrade = corpsHqLater});
        // Starts each test with an empty message list, so the counts include nothing left from
        // building the world.
        ClearEventMessages(true);
    }
    int Soviet(const char* name, int type, int x = 40, int y = 40) {
        return w.AddUnit({.name = name, .nat = 12, .x = x, .y = y, .obType = type});
    }
    void Supplied(int x, int y) { gSupplyGrid[WorkGridIndex(x, y)] = 1; }
};

TEST_F(UpgradeWorld, AutomaticUpgradeHappensOnARollOfTwentyOrLess) {
    // Seeds until both outcomes of the roll have been seen.
    bool sawUp = false, sawStay = false;
    // The cap of 39 seeds keeps a roll that always falls the same way from looping for ever; the
    // check after the loop then fails instead.
    for (int seed = 1; seed < 40 && !(sawUp && sawStay); ++seed) {
        SeedAllRandom(seed);
        const int u = Soviet("5th", rifle);
        // Has to be read before the upgrade call, which moves the stream on. The value runs from 0
        // to 99.
        const int roll = PeekUpgradeDraw(u, 100);
        const int before = UpgradeDrawPosition(u);
        const bool changed = UpgradeUnitType(u, 0, false);
        // A roll of 20 still upgrades and 21 does not, so 21 of the 100 values succeed. Passing 0
        // as the new type means the successor linked from the unit's own type, here rifleLater.
        EXPECT_EQ(changed, roll <= 20) << "seed " << seed << " roll " << roll;
        EXPECT_EQ(gUnits[u].type, changed ? rifleLater : rifle);
        EXPECT_NE(UpgradeDrawPosition(u), before) << "one draw";
        (changed ? sawUp : sawStay) = true;
        // Blanks the record so that the next seed's 5th division does not meet an older one of the
        // same name.
        gUnits[u] = Unit_s{};
    }
    EXPECT_TRUE(sawUp && sawStay);
}

// The HQ takes its linked successor with no roll, since corpsHqLater has been available since
// August 1941. The division is refused rifleFuture in September 1941 even though the type is named
// outright, and gets it on the first day of January 1942.
TEST_F(UpgradeWorld, HqUpgradesAtOnceAndAFutureTypeWaitsForItsDate) {
    const int hq = w.AddUnit({.name = "10th", .nat = 12, .x = 40, .y = 40, .obType = corpsHq, .hq = 4});
    const int before = UpgradeDrawPosition(hq);
    EXPECT_TRUE(UpgradeUnitType(hq, 0, false));
    EXPECT_EQ(gUnits[hq].type, corpsHqLater);
    EXPECT_EQ(UpgradeDrawPosition(hq), before) << "an HQ draws nothing";
    const int u = Soviet("7th", rifleLater);
    EXPECT_FALSE(UpgradeUnitType(u, rifleFuture, false));
    EXPECT_EQ(gUnits[u].type, rifleLater);
    w.Date(1942, 1, 1);
    EXPECT_TRUE(UpgradeUnitType(u, rifleFuture, false));
}

// Both types link to front, yet 0 is refused for the district and even naming front is refused for
// the zone. Of the arguments tried here, -9 is the one that lets the change through, and the
// district then follows its link.
TEST_F(UpgradeWorld, DistrictsAndDefenseZonesOnlyChangeToAFront) {
    const int md = w.AddUnit({.name = "Kiev", .nat = 12, .x = 40, .y = 40, .obType = district, .hq = 2});
    const int dz = w.AddUnit({.name = "Moscow", .nat = 12, .x = 41, .y = 40, .obType = zone, .hq = 2});
    EXPECT_FALSE(UpgradeUnitType(md, 0, false));
    EXPECT_FALSE(UpgradeUnitType(dz, front, false));
    EXPECT_TRUE(UpgradeUnitType(md, -9, false));
    EXPECT_EQ(gUnits[md].type, front);
    EXPECT_EQ(CountUpgradeEvents(9, u"Kiev Military District was upgraded"), 0)
        << "no upgrade message for -9";
}

// The clash is one of full names, number plus type suffix, and not of position: the other unit
// stands at 45,45 and the upgraded one at 40,40.
TEST_F(UpgradeWorld, ClashingSovietDivisionIsRenumberedUnlessItKeepsItsNumber) {
    struct Case {
        const char* name;
        int newType;
        const char* wantName;
        const char16_t* renamed;
        int renames;
    };
    const Case cases[] = {
        // "5th Rifle Brigade" exists: the new full name clashes.
        {"5th", rifleBrigade, "1st", u"5th Rifle Division was renamed 1st Rifle Brigade", 1},
        // Keeps its number: renamed message only because the type name changed.
        {"5th Rum.", rifleBrigade, "5th Rum.", u"5th Rum. Rifle Division was renamed 5th Rum. Rifle Brigade",
         1},
        // Same type name: no message.
        {"5th Rum.", rifleLater, "5th Rum.", u"5th Rum. Rifle Division was renamed", 0},
    };
    for (const Case& c : cases) {
        const int other = Soviet(c.name, rifleBrigade, 45, 45);
        const int u = Soviet(c.name, rifle);
        ASSERT_TRUE(UpgradeUnitType(u, c.newType, false)) << c.name;
        EXPECT_EQ(std::string(gUnits[u].name), c.wantName) << c.name;
        EXPECT_EQ(CountUpgradeEvents(9 + 128, c.renamed), c.renames) << c.name;
        // Both messages open with the old name, so the prefix 5th finds the upgrade message plus
        // any rename: 2 in the first two cases and 1 in the last.
        EXPECT_EQ(CountUpgradeEvents(9 + 128, u"5th"), 1 + c.renames) << c.name << ": the upgrade message";
        // Both units and the messages go before the next case; otherwise an old 5th would cause a
        // further clash and the counts would add up across cases.
        gUnits[u] = Unit_s{};
        gUnits[other] = Unit_s{};
        ClearEventMessages(true);
    }
}

// Side 2 is not yet to move at the first upgrade, and at the second it is, but the last argument
// is true. Either condition alone puts the message under 9 + 128 instead of 9.
TEST_F(UpgradeWorld, MessagesOfTheSideNotToMoveAndKeptMessagesAreHeldBack) {
    const int u = Soviet("9th", rifle);
    ASSERT_TRUE(UpgradeUnitType(u, rifleLater, false));
    EXPECT_EQ(CountUpgradeEvents(9 + 128, u"9th Rifle Division was upgraded to  Rifle Division"), 1);
    w.SideToMove(2);
    const int v = Soviet("11th", rifle, 42, 42);
    ASSERT_TRUE(UpgradeUnitType(v, rifleLater, true));
    EXPECT_EQ(CountUpgradeEvents(9 + 128, u"11th Rifle Division was upgraded"), 1);
}

TEST_F(UpgradeWorld, PartsFollowTheirDivisionAndNeverChangeAlone) {
    const int div = Soviet("5th", rifle);
    const int part = Soviet("5/1", rifle, 41, 40);
    const int unrelated = Soviet("8th", rifle, 42, 40);
    // This link makes the unit a part of the division; from here on its type depends on the
    // division's type and not on a roll.
    gUnits[part].subTo = int16_t(div);
    EXPECT_FALSE(UpgradeUnitType(part, rifleLater, false)) << "its division is of another type";
    // Written straight into the record, so the division changes without a call that might touch
    // the part as well. The part can then be seen to follow by its own call.
    gUnits[div].type = int16_t(rifleLater);
    const int before = UpgradeDrawPosition(part);
    EXPECT_TRUE(UpgradeUnitType(part, 0, false));
    EXPECT_EQ(gUnits[part].type, rifleLater);
    EXPECT_EQ(UpgradeDrawPosition(part), before) << "following its division draws nothing";
    (void)unrelated;
}

// HQs are used because they upgrade without a roll, which makes each outcome certain once supply,
// date and side allow it.
TEST_F(UpgradeWorld, StepUpgradesOnlySuppliedArrivedUnitsFromJuly1941) {
    const int hq = w.AddUnit({.name = "10th", .nat = 12, .x = 40, .y = 40, .obType = corpsHq, .hq = 4});
    const int dry = w.AddUnit({.name = "11th", .nat = 12, .x = 44, .y = 44, .obType = corpsHq, .hq = 4});
    const int routed = w.AddUnit({.name = "12th", .nat = 12, .x = 46, .y = 46, .obType = corpsHq, .hq = 4});
    Supplied(40, 40);
    // The routed HQ stands on a supplied hex, so its routed flag is what keeps it at the old type,
    // not a lack of supply.
    Supplied(46, 46);
    gUnits[routed].routed = 1;
    w.Date(1941, 6, 30);
    UpgradeUnitTypes(2);
    EXPECT_EQ(gUnits[hq].type, corpsHq);
    // Past the start of July and also within the month from which corpsHqLater is available, so
    // the date no longer holds any of the HQs back.
    w.Date(1941, 8, 2);
    UpgradeUnitTypes(1);
    EXPECT_EQ(gUnits[hq].type, corpsHq) << "another side";
    UpgradeUnitTypes(2);
    EXPECT_EQ(gUnits[hq].type, corpsHqLater);
    EXPECT_EQ(gUnits[dry].type, corpsHq) << "no supply grid at its hex";
    EXPECT_EQ(gUnits[routed].type, corpsHq);
}

TEST_F(UpgradeWorld, EliteDivisionsTakeTheirNumberedNames) {
    struct Case {
        const char* name;
        const char* want;
    };
    // A T/ in front of the name is kept and only the rest is replaced. Nordland has no numbered
    // name here, so it stays as it is and brings no message.
    const Case cases[] = {{"Das Reich", "2nd SS"},
                          {"T/Totenkopf", "T/3rd SS"},
                          {"Wiking", "5th SS"},
                          {"LSSAH", "1st SS"},
                          {"Nordland", "Nordland"}};
    for (const Case& c : cases) {
        const int u = w.AddUnit({.name = c.name, .nat = 1, .x = 20, .y = 20, .obType = panzer});
        RenameSsDivision(u);
        EXPECT_EQ(std::string(gUnits[u].name), c.want) << c.name;
        const bool renamed = std::string(c.want) != c.name;
        // The empty prefix matches any text, so this asks whether any message of category 9 was
        // written at all.
        EXPECT_EQ(CountUpgradeEvents(9, u"") > 0, renamed) << c.name;
        gUnits[u] = Unit_s{};
        ClearEventMessages(true);
    }
}

TEST_F(UpgradeWorld, MilitiaDivisionsTakeNumbersFromLateSeptember1941) {
    const int pm =
        w.AddObType({.suffix = "PM Rifle Division", .obClass = 1, .nat = 12, .toe = {{sovSquad, 9}}});
    const int a = Soviet("Moscow", rifle);
    // The text PM sits in this unit's own name while its type is a plain Rifle Division; for the
    // next unit it comes from the type suffix instead. Both full names contain PM, so both are
    // picked up for renaming.
    std::snprintf(gUnits[a].name, sizeof gUnits[a].name, "1st PM");
    const int b = Soviet("2nd", pm, 41, 40); // its type name keeps the text
    // Occupies 1st Rifle Division, which pushes the first militia unit on to 2nd. That number is
    // free for it, since the other militia unit's full name is 2nd PM Rifle Division.
    Soviet("1st", rifle, 42, 40);
    // With the Soviet side to move, the rename messages are filed under 9 without the added 128.
    w.SideToMove(2);
    // The day before the change starts: the call must leave the names alone, and one day later the
    // same call renames.
    w.Date(1941, 9, 25);
    RenameMilitiaUnits();
    EXPECT_EQ(std::string(gUnits[a].name), "1st PM");
    w.Date(1941, 9, 26);
    RenameMilitiaUnits();
    EXPECT_EQ(std::string(gUnits[a].name), "2nd");
    EXPECT_EQ(CountUpgradeEvents(9, u"1st PM Rifle Division was renamed 2nd Rifle Division"), 1);
    // A type whose own name carries the text is renumbered once and ends
    // the loop instead of being renamed for ever.
    EXPECT_EQ(std::string(gUnits[b].name), "1st");
    EXPECT_EQ(CountUpgradeEvents(9, u"2nd PM Rifle Division was renamed 1st PM Rifle Division"), 1);
}

} // namespace
