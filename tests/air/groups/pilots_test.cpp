// Pilots: how they are made and named, who is picked for a plane, and the
// bounds on experience, fatigue and the number a group keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "state/records/game_state.h"
#include "tests/air/air_world.h"

namespace {

using Pilots = AirWorld;

// The requests of -50 and 300 lie outside the range on purpose: the first comes out as 25 and the
// second as 98, so CreatePilot bounds what it is given instead of storing it as it is.
TEST_F(Pilots, NewPilotsAreNamedAndHeldWithinTheirBounds) {
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .planes = 0});
    w.Turn(1); // no national average
    const int low = CreatePilot(1, g, -50);
    const int high = CreatePilot(1, g, 300);
    EXPECT_EQ(gPilots[low].exp, 25);
    EXPECT_EQ(gPilots[high].exp, 98);
    for (int id : {low, high}) {
        const Pilot_s& p = gPilots[id];
        EXPECT_EQ(p.status, kPilotStatusActive);
        EXPECT_EQ(p.group, g);
        EXPECT_EQ(p.nat, 1);
        EXPECT_GE(p.fatigue, 10);
        EXPECT_LE(p.fatigue, 19);
        // The initial follows the record number: id 3 gives D, and the remainder by 23 keeps it
        // between A and W. When it works out to Q (remainder 16) the letter is compared with
        // itself, because the name may then begin with R.
        EXPECT_EQ(p.name[0], 'A' + id % 23 == 'Q' ? p.name[0] : 'A' + id % 23);
        EXPECT_EQ(p.name[1], '.');
        EXPECT_TRUE(p.name[2] >= 'A' && p.name[2] <= 'Z') << p.name;
        // The last byte checked stays zero, so the name can be read as a C string.
        EXPECT_EQ(p.name[19], 0);
    }
}

// Record 16 is used because 'A' + 16 is Q, the one initial that is mostly replaced, by R. Of 200
// names fewer than 10 may keep the Q.
TEST_F(Pilots, TheInitialQIsRare) {
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .planes = 0});
    int q = 0;
    for (int k = 0; k < 200; ++k) {
        // The record is blanked before each draw, so the letter checked comes from this call and
        // not from the one before.
        gPilots[16] = Pilot_s{};
        GetPilotName(g, 16);
        ASSERT_TRUE(gPilots[16].name[0] == 'Q' || gPilots[16].name[0] == 'R');
        q += gPilots[16].name[0] == 'Q';
    }
    EXPECT_LT(q, 10);
}

TEST_F(Pilots, NamesComeFromTheRowOfTheNationAndOddNationsReadRowZero) {
    std::set<std::string> row12, row0;
    for (int c = 0; c < kPilotSurnameCols; ++c) {
        // The sets drop repeated surnames, so the size checked below counts different names and
        // not columns.
        row12.insert(PilotSurname(12, c));
        row0.insert(PilotSurname(0, c));
    }
    EXPECT_GT(row12.size(), 50u) << "a row holds many different names";
    EXPECT_STREQ(PilotSurname(1, kPilotSurnameCols - 1), "") << "some rows leave the last entry empty";
    EXPECT_STREQ(PilotSurname(40, 0), "");
    const int odd = w.AddAirGroup({.name = "X", .nat = 1, .aircraft = fighter, .planes = 0});
    // The nation is changed only after the group has been added, so the helper still sets it up
    // under an ordinary nation.
    gAirGroups[odd].nat = 77;
    GetPilotName(odd, 5);
    // Adding 2 skips the initial and the dot, leaving the bare surname to look up.
    EXPECT_TRUE(row0.count(std::string(gPilots[5].name + 2))) << gPilots[5].name;
    for (int c = 0; c < kPilotSurnameCols; ++c) {
        const std::string n = PilotSurname(12, c);
        // With the initial and dot in front, a surname of 15 letters takes 17 characters, which
        // fits before the zero expected at index 19.
        EXPECT_TRUE(n.size() >= 2 && n.size() <= 15 && n[0] >= 'A' && n[0] <= 'Z') << n;
    }
}

TEST_F(Pilots, FatigueRisesAPointAtATime) {
    gPilots[3] = Pilot_s{};
    gPilots[3].fatigue = 20;
    AddPilotFatigue(3, 50);
    // One call with 50 lifts fatigue by a single point, from 20 to 21; the rest shows only in the
    // accumulator.
    EXPECT_EQ(gPilots[3].fatigue, 21);
    EXPECT_EQ(gPilots[3].fatigueAcc, 70);
    AddPilotFatigue(-1, 50); // no pilot: nothing
    gPilots[4] = Pilot_s{};
    gPilots[4].exp = 99;
    // The large accumulator puts the pilot well on the way to a rise, so it is the upper bound
    // that holds him at 99.
    gPilots[4].expAcc = 500;
    AddPilotExperience(4, 1);
    EXPECT_EQ(gPilots[4].exp, 99) << "experience stays below 100";
}

// A new pilot after the first turn starts from half the nation's quality
// when its pool is empty, from the whole when a pooled pilot is spent.
TEST_F(Pilots, NewPilotsDrawOnTheNationsPool) {
    w.Date(1943, 6, 1);
    w.Turn(20);
    const int g = w.AddAirGroup({.name = "1 LeLv", .nat = 2, .aircraft = fighter, .planes = 0, .exp = 60});
    gAirGroups[g].exp = 60;
    // Finnish quality 80, experience base 65.
    const auto band = [](int quality) {
        // Both divisions drop the remainder. Quality 40 gives 50, then 57, so a band of 38 to 76;
        // quality 80 gives 70, then 67, so 48 to 86.
        const int base = ((quality + 60) / 2 + 65) / 2;
        return std::pair{base - 19, base + 19};
    };
    gGameState.pilotPool[2] = 0;
    const int poor = PickPilotForGroup(g);
    EXPECT_GE(gPilots[poor].exp, band(40).first);
    EXPECT_LE(gPilots[poor].exp, band(40).second);
    gGameState.pilotPool[2] = 3;
    gPilots[poor].plane = 99; // taken: the next pick is a new pilot
    const int trained = PickPilotForGroup(g);
    EXPECT_EQ(gGameState.pilotPool[2], 2);
    EXPECT_GE(gPilots[trained].exp, band(80).first);
    EXPECT_LE(gPilots[trained].exp, band(80).second);
    // Both new pilots count as created, though only the second one took a pilot from the pool.
    EXPECT_EQ(gGameState.pilotsCreated[2], 2);

    // No record left for a new pilot: none is made and the pool keeps the
    // pilot it would have spent.
    for (Pilot_s& p : gPilots)
        p.status = kPilotStatusWounded;
    // Wounded pilots are neither fit to be picked nor free to be overwritten, and with the count
    // at its maximum the table cannot grow either.
    gPilotCount = kMaxPilots;
    EXPECT_EQ(PickPilotForGroup(g), -1);
    EXPECT_EQ(gGameState.pilotPool[2], 2);
    EXPECT_EQ(gGameState.pilotsCreated[2], 2);
}

// Only an active pilot is ever picked for a plane, in every step of the
// choice.
TEST_F(Pilots, WoundedCapturedAndKilledPilotsNeverFly) {
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .planes = 2});
    int planes[2], n = 0;
    for (int r = 0; r < kMaxPlanes && n < 2; ++r)
        if (gPlanes[r].group == g) planes[n++] = r;
    const int wounded = gPlanes[planes[0]].pilot, spare = gPlanes[planes[1]].pilot;
    gPilots[wounded].status = kPilotStatusWounded;
    gPilots[spare].status = kPilotStatusKilled;
    // An unattached pilot of the nation, wounded too: not even the last resort.
    const int loose = gPilotCount;
    // The copy keeps the nation and the wounded status; clearing group and plane then makes him
    // unattached. The count must be raised as well, or a scan that stops at it would pass him by.
    gPilots[loose] = gPilots[wounded];
    gPilots[loose].group = 0;
    gPilots[loose].plane = 0;
    gPilotCount = loose + 1;
    // Only the second plane is emptied beforehand. The first still names its wounded pilot, so the
    // assignment has to release him itself, which the check on his plane confirms.
    UnlinkPlanePilot(planes[1], kPlaneNoPilot, 0);
    AssignBestPilotToPlane(g, planes[0]);
    const int chosen = gPlanes[planes[0]].pilot;
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(gPilots[chosen].status, kPilotStatusActive);
    EXPECT_NE(chosen, loose);
    EXPECT_EQ(gPilots[wounded].plane, 0);
    AssignWorstPilotToPlane(g, planes[1]);
    EXPECT_EQ(gPilots[gPlanes[planes[1]].pilot].status, kPilotStatusActive);
    EXPECT_NE(gPlanes[planes[1]].pilot, chosen) << "one pilot, one plane";
}

TEST_F(Pilots, TheLeastExperiencedFreePilotIsTheWorst) {
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .planes = 4});
    int plane = -1;
    for (int r = 0; r < kMaxPlanes; ++r)
        if (gPlanes[r].group == g) {
            plane = r;
            // Every plane is emptied, so all four pilots are free to be chosen; the last plane
            // found is the one to be filled.
            UnlinkPlanePilot(r, kPlaneNoPilot, 0);
        }
    int id = 0;
    // In record order the pilots get 90, 80, 70 and 60, so the worst is the last one and taking
    // the first free pilot would fail.
    for (int k = 0; k < kMaxPilots; ++k)
        if (gPilots[k].group == g) gPilots[k].exp = uint8_t(90 - 10 * id++);
    AssignWorstPilotToPlane(g, plane);
    EXPECT_EQ(gPilots[gPlanes[plane].pilot].exp, 60);
}

TEST_F(Pilots, FreeRecordsAreFoundFromOneAndTheRecountKeepsGroupsToTheirSize) {
    gPilotCount = kMaxPilots;
    for (Pilot_s& p : gPilots)
        p.status = kPilotStatusActive;
    gPilots[0].status = 0;
    EXPECT_EQ(FindFreePilotRecord(), -1) << "record 0 is never handed out";
    // A killed pilot's record may be used again, while the active ones around it are passed over.
    gPilots[9].status = kPilotStatusKilled;
    EXPECT_EQ(FindFreePilotRecord(), 9);
    for (Pilot_s& p : gPilots)
        p = Pilot_s{};

    const int g =
        w.AddAirGroup({.name = "Staffel", .nat = 1, .aircraft = fighter, .planes = 0, .sizeClass = 3});
    // Six pilots join a group that may keep four: records 1 to 4 stay, 5 and 6 are dropped.
    for (int k = 1; k <= 6; ++k) {
        gPilots[k].status = kPilotStatusActive;
        gPilots[k].group = int16_t(g);
    }
    gPilots[7].status = kPilotStatusActive; // no group
    // Pilot 5 and plane 3 are linked in both directions, so dropping the pilot must also clear the
    // plane's side.
    gPilots[5].plane = 3;
    gPlanes[3].pilot = 5;
    gPlanes[3].acType = int16_t(fighter);
    RecountGroupPilots();
    EXPECT_EQ(gAirGroups[g].pilotNum, 4);
    EXPECT_EQ(gPilots[5].status, 0);
    EXPECT_EQ(gPlanes[3].pilot, -1) << "the dropped pilot's plane no longer names him";
    EXPECT_EQ(gPilots[7].status, kPilotStatusActive) << "pilots without a group are not limited";
    // The count is one past the highest record still in use, here 7, and not the number of pilots
    // left.
    EXPECT_EQ(gPilotCount, 8);
}

// Every group's count is made afresh: a group left without pilots reads 0
// whatever it held, a group whose base id is above 2000 keeps every pilot,
// and two groups fill their limits apart.
TEST_F(Pilots, TheRecountStartsEachGroupFromNothing) {
    const int empty =
        w.AddAirGroup({.name = "Empty", .nat = 1, .aircraft = fighter, .planes = 0, .sizeClass = 3});
    const int away =
        w.AddAirGroup({.name = "Away", .nat = 1, .aircraft = fighter, .planes = 0, .sizeClass = 3});
    const int home =
        w.AddAirGroup({.name = "Home", .nat = 1, .aircraft = fighter, .planes = 0, .sizeClass = 3});
    for (Pilot_s& p : gPilots)
        p = Pilot_s{};
    gAirGroups[empty].pilotNum = 17;
    gAirGroups[away].base = 2001;
    // Interleaved: away, home, away, home... 12 pilots in all.
    for (int k = 1; k <= 12; ++k) {
        gPilots[k].status = kPilotStatusActive;
        // Odd records go to the away group and even ones to the home group, so a limit counted
        // across groups would drop the wrong pilots. Home keeps 2, 4, 6 and 8.
        gPilots[k].group = int16_t(k % 2 == 1 ? away : home);
    }
    RecountGroupPilots();
    EXPECT_EQ(gAirGroups[empty].pilotNum, 0);
    EXPECT_EQ(gAirGroups[away].pilotNum, 6) << "no limit while the base id is above 2000";
    EXPECT_EQ(gAirGroups[home].pilotNum, 4);
    EXPECT_EQ(gPilots[12].status, 0) << "the home group's fifth and sixth pilots are let go";
    EXPECT_EQ(gPilots[10].status, 0);
    EXPECT_EQ(gPilots[8].status, kPilotStatusActive);
    EXPECT_EQ(gPilotCount, 12) << "the last pilot kept is the away group's 11th record";
    EXPECT_EQ(gPilots[11].status, kPilotStatusActive);
}

TEST_F(Pilots, AveragesCountActivePilotsOnly) {
    const int g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .planes = 3, .pilotExp = 60});
    int k = 0;
    for (int id = 0; id < kMaxPilots; ++id) {
        if (gPilots[id].group != g) continue;
        // Fatigue runs 10, 20, 30. The third pilot is then wounded and given 99 experience, so
        // counting him would move the averages to 20 and 73 instead of 15 and 60.
        gPilots[id].fatigue = uint8_t(10 + 10 * k);
        if (k++ == 2) {
            gPilots[id].status = kPilotStatusWounded;
            gPilots[id].exp = 99;
        }
    }
    UpdateGroupPilotAverages(g);
    EXPECT_EQ(gAirGroups[g].exp, 60);
    EXPECT_EQ(gAirGroups[g].fatigue, 15);
}

} // namespace
