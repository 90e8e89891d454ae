// The HQ renames by date: the Axis armies' army groups, command numbers and
// slots, the Soviet fronts' names, numbers and air commands, and the
// numbered air armies.
#include <gtest/gtest.h>

#include <string>

#include "forces/renames/axis_armies.h"
#include "forces/renames/soviet_fronts.h"
#include "state/messages/event_messages.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"

namespace {

// Returning std::string makes EXPECT_EQ compare the characters of the name.
std::string FullNameOf(int unit) {
    return UnitFullName(unit);
}

// Counts instead of searching, so that a rename reported twice fails a test that expects 1.
// Entries of category 0 are not counted.
int CountRenameEvents(const std::u16string& text) {
    int n = 0;
    for (const EventMsg_s& m : gEventMsgs)
        n += m.category != 0 && std::u16string(m.text) == text;
    return n;
}

// Three army groups stand on the map from the start, and each test adds the armies it needs. The
// armies are created without a superior or a command number, so whatever the tests read in hhq,
// front and the slots was put there by RenameAxisArmies.
class AxisArmies : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, groupType = 0, armyType = 0, center = 0, south = 0, groupB = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 6, 4);
        // On turn 0 the renames run whoever plays the Axis. On a later turn they would also need
        // the computer option, as the test of later turns shows.
        w.Turn(0, 200);
        w.SideToMove(1);
        squad = w.AddElemType({.name = "Staff", .type = 1, .nat = 1, .men = 10});
        groupType = w.AddObType({.suffix = "HQ", .type = 11, .obClass = 2, .nat = 1, .toe = {{squad, 2}}});
        armyType = w.AddObType({.suffix = "HQ", .type = 10, .obClass = 2, .nat = 1, .toe = {{squad, 2}}});
        center = Group("Army Group Center", 20);
        south = Group("Army Group South", 22);
        groupB = Group("Army Group B", 24);
    }
    // The groups differ in y so that each has its own hex. Passing x = 0 creates the group off the
    // map, where it cannot be chosen as a superior.
    int Group(const char* name, int y, int x = 12) {
        return w.AddUnit({.name = name, .nat = 1, .x = x, .y = y, .obType = groupType, .hq = 2});
    }
    // The name is what the renames look for, so it has to match their spelling exactly, as in "3rd
    // Rum. Army". All armies share one hex.
    int Army(const char* name, int nat = 1) {
        return w.AddUnit({.name = name, .nat = nat, .x = 15, .y = 30, .obType = armyType, .hq = 3});
    }
    // The slots hold unit ids, and 0 means that the slot is empty.
    const int32_t* Slots() const { return gGameState.aiHqSlots[kSideAxis]; }
};

TEST_F(AxisArmies, TheNinthAndSecondArmiesKeepTheirSlotsButChangeNumbersFromMay1943) {
    const int ninth = Army("9th Army");
    const int second = Army("2nd Army");
    struct Case_s {
        int year, month;
        int ninthFront, secondFront;
    };
    // April and May 1943 lie on either side of the change: the 9th Army goes from number 6 to 10
    // and the 2nd Army from 10 to 12.
    for (const Case_s c : {Case_s{1943, 4, 6, 10}, Case_s{1943, 5, 10, 12}}) {
        w.Date(c.year, c.month, 1);
        // Emptied before each run so that the slot checks see what this run wrote, not what the
        // April run left behind.
        std::fill(std::begin(gGameState.aiHqSlots[1]), std::end(gGameState.aiHqSlots[1]), 0);
        RenameAxisArmies();
        EXPECT_EQ(gUnits[ninth].front, c.ninthFront) << c.month;
        EXPECT_EQ(gUnits[second].front, c.secondFront);
        // From May the 9th Army has command number 10 but stays in slot 6, while slot 10 holds the
        // 2nd Army. The command number therefore cannot serve as an index into the slots.
        EXPECT_EQ(Slots()[6], ninth);
        EXPECT_EQ(Slots()[10], second);
        EXPECT_EQ(gUnits[ninth].hhq, center);
        EXPECT_EQ(gUnits[second].hhq, center);
    }
}

TEST_F(AxisArmies, TheThirdRumanianArmyFallsBackFromSouthUkraineToSouthToB) {
    const int third = Army("3rd Rum. Army", 4);
    const int southUkraine = Group("Army Group South Ukraine", 26);
    RenameAxisArmies();
    // Army Group South is on the map as well, so this shows the order of preference and not just
    // the one group available.
    EXPECT_EQ(gUnits[third].hhq, southUkraine);
    EXPECT_EQ(gUnits[third].front, 16);
    EXPECT_EQ(Slots()[16], third);

    // Not yet on the map: Army Group South.
    gUnits[southUkraine].x = 0;
    gUnits[southUkraine].y = 0;
    // The coordinates were written straight into the record, so the hex index has to be rebuilt
    // before the next run to agree with them.
    RebuildUnitHexIndex();
    RenameAxisArmies();
    EXPECT_EQ(gUnits[third].hhq, south);

    // Neither: Army Group B, taken as found.
    gUnits[south].x = 0;
    gUnits[south].y = 0;
    RebuildUnitHexIndex();
    RenameAxisArmies();
    EXPECT_EQ(gUnits[third].hhq, groupB);
}

TEST_F(AxisArmies, LaterTurnsRenameOnlyForAComputerAxis) {
    const int ninth = Army("9th Army");
    w.Turn(3, 200);
    // A human Axis after turn 0: the call must leave both the command number and the slot at 0.
    gGameState.options.words[kSideAxis][kOptComputerControlled] = 0;
    RenameAxisArmies();
    EXPECT_EQ(gUnits[ninth].front, 0);
    EXPECT_EQ(Slots()[6], 0);
    gGameState.options.words[kSideAxis][kOptComputerControlled] = 1;
    RenameAxisArmies();
    EXPECT_EQ(gUnits[ninth].front, 6);
    // On turn 0 a human Axis is renamed too.
    gUnits[ninth].front = 0;
    // With the option back at 0, only the turn can account for the number 6 below.
    gGameState.options.words[kSideAxis][kOptComputerControlled] = 0;
    w.Turn(0, 200);
    RenameAxisArmies();
    EXPECT_EQ(gUnits[ninth].front, 6);
}

TEST_F(AxisArmies, AMovingArmyClearsItsOldSlotAndTheGroupNorthUkraineIsNotNorth) {
    // Both this name and the next begin with "Army Group North", so a comparison of the beginning
    // alone could take one group for the other.
    const int north = Group("Army Group North", 28);
    Group("Army Group North Ukraine", 30, 0); // off the map: not usable
    const int panzer = Army("4th Panzer Army");
    w.Date(1942, 3, 5);
    RenameAxisArmies();
    // In March 1942 the army has number 4 under Army Group North; by July it has number 17 under
    // Army Group South.
    EXPECT_EQ(gUnits[panzer].front, 4);
    EXPECT_EQ(gUnits[panzer].hhq, north);
    EXPECT_EQ(Slots()[4], panzer);
    w.Date(1942, 7, 2);
    RenameAxisArmies();
    EXPECT_EQ(gUnits[panzer].front, 17);
    EXPECT_EQ(gUnits[panzer].hhq, south);
    // The old slot has to be emptied on the move, or the same army would be listed under two
    // numbers.
    EXPECT_EQ(Slots()[4], 0);
    EXPECT_EQ(Slots()[17], panzer);
    w.Date(1943, 6, 3);
    RenameAxisArmies();
    EXPECT_EQ(gUnits[panzer].hhq, south) << "the unusable North Ukraine group is passed over";
}

// Districts and fronts share one type code and differ by their suffix, and so do air commands and
// air armies. Turning one into the other therefore means a new OB type, and the tests see it in
// the full name. The HQs report to STAVKA directly or through a front or district.
class SovietFronts : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, district = 0, frontType = 0, airCommand = 0, airArmy = 0, stavka = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1941, 6, 26);
        w.Turn(2, 200);
        w.SideToMove(2);
        // Puts the hexes on which the tests place their HQs under Soviet control.
        w.ControlRect(10, 10, 59, 59, 2);
        squad = w.AddElemType({.name = "Staff", .type = 1, .nat = 12, .men = 10});
        district = w.AddObType(
            {.suffix = "Military District", .type = 11, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        frontType =
            w.AddObType({.suffix = "Front", .type = 11, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        airCommand =
            w.AddObType({.suffix = "Air Command", .type = 10, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        airArmy =
            w.AddObType({.suffix = "Air Army", .type = 10, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        stavka = w.AddUnit({.name = "STAVKA", .nat = 12, .x = 58, .y = 58, .obType = frontType, .hq = 1});
        // A round starting value, from which the tests read off what a rename pays.
        gGameState.adminPoints[2] = 100;
        // Comes last, so that the counts cover only messages written after the setup.
        ClearEventMessages(true);
    }
    // The OB type decides whether the HQ starts as a district or as a front; the name is given
    // without that suffix.
    int Hq(const char* name, int type, int y) {
        return w.AddUnit({.name = name, .nat = 12, .x = 40, .y = y, .obType = type, .hhq = stavka, .hq = 2});
    }
    // The superior is passed in because it matters: a command under a district is treated
    // differently from one under a front. It stands two columns from the HQs, so it can share
    // their row.
    int Air(const char* name, int hhq, int y) {
        return w.AddUnit({.name = name,
                          .nat = 12,
                          .x = 42,
                          .y = y,
                          .obType = airCommand,
                          .hhq = hhq,
                          .hq = 3,
                          .airHq = true});
    }
    // As on the Axis side, an entry is the id of the unit that holds the slot.
    const int32_t* Slots() const { return gGameState.aiHqSlots[kSideSoviet]; }
};

TEST_F(SovietFronts, DistrictsBecomeFrontsAndOrelBecomesBryanskWithItsAirCommandAndAdminPointsOnce) {
    const int western = Hq("Western", district, 20);
    const int orel = Hq("Orel", district, 24);
    const int orelAir = Air("Orel", orel, 24);
    // The argument turns the messages on; the test of October 1942 passes false and expects none.
    SetNewFrontName(true);
    EXPECT_EQ(FullNameOf(western), "Western Front");
    EXPECT_EQ(gUnits[western].front, 6);
    EXPECT_EQ(Slots()[6], western);
    EXPECT_EQ(CountRenameEvents(u"Western Military District was renamed Western Front"), 1);
    EXPECT_EQ(FullNameOf(orel), "Orel Military District") << "before August";
    // A district holds its slot but no command number, and does not move.
    EXPECT_EQ(gUnits[orel].front, 0);
    EXPECT_EQ(Slots()[7], orel);
    EXPECT_EQ(gUnits[orel].move, 0);
    // The Western district has become a front by now, and that change cost and paid nothing.
    EXPECT_EQ(gGameState.adminPoints[2], 100);

    w.Date(1941, 8, 7);
    SetNewFrontName(true);
    EXPECT_EQ(FullNameOf(orel), "Bryansk Front");
    EXPECT_EQ(FullNameOf(orelAir), "Bryansk Air Command");
    EXPECT_EQ(CountRenameEvents(u"Orel Air Command was renamed Bryansk Air Command"), 1);
    // The rename to Bryansk pays 125 points once, 100 + 125 = 225, although the front and its air
    // command both change their names.
    EXPECT_EQ(gGameState.adminPoints[2], 225);
    EXPECT_EQ(Slots()[7], orel);
    EXPECT_EQ(gUnits[orel].front, 7);
    SetNewFrontName(true);
    EXPECT_EQ(gGameState.adminPoints[2], 225) << "the rename removes the name that pays";
}

TEST_F(SovietFronts, InOctober1942TheStalingradFrontBecomesDonBeforeTheSoutheasternTakesItsNameByIdOrder) {
    struct Case_s {
        bool stalingradFirst;
        const char* stalingradAfter;
        const char* southeasternAfter;
    };
    // Runs the same two fronts in both orders of creation, since the lower id goes to the front
    // created first.
    for (const Case_s c :
         {Case_s{true, "Don Front", "Stalingrad Front"}, Case_s{false, "Don Front", "Southeastern Front"}}) {
        // Needed for each case, or the fronts of the first case would still be on the map and hold
        // the names.
        SetUp();
        w.Date(1942, 10, 1);
        int stalingrad = 0, southeastern = 0;
        if (c.stalingradFirst) {
            stalingrad = Hq("Stalingrad", frontType, 20);
            southeastern = Hq("Southeastern", frontType, 24);
        } else {
            southeastern = Hq("Southeastern", frontType, 24);
            stalingrad = Hq("Stalingrad", frontType, 20);
        }
        // A front can take a name only once it is free. If Stalingrad has the lower id, it has
        // become Don by the time the Southeastern Front is looked at, which then becomes
        // Stalingrad. In the other order the name is still in use at that moment, so the
        // Southeastern Front keeps its own after this run.
        SetNewFrontName(false);
        EXPECT_EQ(FullNameOf(stalingrad), c.stalingradAfter) << c.stalingradFirst;
        EXPECT_EQ(FullNameOf(southeastern), c.southeasternAfter);
        // The numbers do not depend on the order: 13 for the Don Front, and 14 for the other front
        // under either name.
        EXPECT_EQ(gUnits[stalingrad].front, 13);
        EXPECT_EQ(Slots()[13], stalingrad);
        EXPECT_EQ(gUnits[southeastern].front, 14);
        int messages = 0;
        for (const EventMsg_s& m : gEventMsgs)
            messages += m.category != 0;
        EXPECT_EQ(messages, 0) << "no messages without log";
    }
}

TEST_F(SovietFronts, AFrontRenamedTwiceInOneRunReadsItsNewestNameInLaterRows) {
    w.Date(1944, 2, 10);
    // By February 1944 three renames are due for this front, and a single call has to carry it
    // through them all.
    const int don = Hq("Don", frontType, 20);
    SetNewFrontName(true);
    EXPECT_EQ(FullNameOf(don), "1st Belorussian Front");
    // Only the number of the last name remains; the names in between show up in the messages
    // alone.
    EXPECT_EQ(gUnits[don].front, 8);
    EXPECT_EQ(Slots()[8], don);
    EXPECT_EQ(CountRenameEvents(u"Don Front was renamed Central Front"), 1);
    EXPECT_EQ(CountRenameEvents(u"Central Front was renamed Belorussian Front"), 1);
    EXPECT_EQ(CountRenameEvents(u"Belorussian Front was renamed 1st Belorussian Front"), 1);
}

TEST_F(SovietFronts, TheBryanskFrontIsDisbandedFromOctober1943) {
    w.Date(1943, 10, 7);
    const int bryansk = Hq("Bryansk", frontType, 20);
    SetNewFrontName(true);
    // A type of 0 marks the record as no longer in use.
    EXPECT_EQ(gUnits[bryansk].type, 0);
    // The disbanded front must not be entered in slot 7, which the Bryansk Front holds in the
    // earlier test.
    EXPECT_EQ(Slots()[7], 0);
    EXPECT_EQ(CountRenameEvents(u"Bryansk Front was disbanded"), 1);
}

TEST_F(SovietFronts, AirCommandsBecomeNumberedAirArmiesFromTheirDateWhileOneUnderADistrictOnlyFreezes) {
    const int western = Hq("Western", frontType, 20);
    const int kalinin = Hq("Kalinin", frontType, 24);
    const int orel = Hq("Orel", district, 28);
    const int westernAir = Air("Western", western, 20);
    const int kalininAir = Air("Kalinin", kalinin, 24);
    const int orelAir = Air("Orel", orel, 28);
    // Each run adds 2 while the command is under a district: 252 becomes 254, and the next step
    // would reach 256, so it stops at 255. Starting this close to the limit shows both within two
    // runs.
    gUnits[orelAir].frozen = 252;
    w.Date(1942, 4, 30);
    RenameSovietAirArmies();
    EXPECT_EQ(FullNameOf(westernAir), "Western Air Command") << "not before May 1942";
    EXPECT_EQ(gUnits[orelAir].frozen, 254);
    // The 3rd Air Army exists already: the Kalinin command keeps its name.
    w.AddUnit({.name = "3rd",
               .nat = 12,
               .x = 44,
               .y = 30,
               .obType = airArmy,
               .hhq = stavka,
               .hq = 3,
               .airHq = true});
    // The first May turn tested: the Western command is renamed, the Kalinin command is held back
    // by the taken number, and the Orel command keeps its name because its superior is still a
    // district.
    w.Date(1942, 5, 7);
    RenameSovietAirArmies();
    EXPECT_EQ(FullNameOf(westernAir), "1st Air Army");
    EXPECT_EQ(CountRenameEvents(u"Western Air Command was renamed 1st Air Army"), 1);
    EXPECT_EQ(FullNameOf(kalininAir), "Kalinin Air Command");
    EXPECT_EQ(gUnits[orelAir].frozen, 255) << "saturates";
    EXPECT_EQ(FullNameOf(orelAir), "Orel Air Command");
    // Another run finds an air army where the command was, so nothing applies to it any more.
    RenameSovietAirArmies();
    EXPECT_EQ(FullNameOf(westernAir), "1st Air Army") << "a numbered army stays as it is";
}

} // namespace
