// Inserting and deleting records: every reference to a moved record follows
// it, a reference to a deleted record names the record before it, and a
// refused call (a reference that would name nothing among them) changes
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>
#include <algorithm>

#include "state/queries/hex_access.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/game/renumber_refs.h"
#include "tests/support/table_digest.h"

namespace {

class Renumber : public ::testing::Test {
  protected:
    void SetUp() override { ClearScenarioData(); }
    void TearDown() override { ClearScenarioData(); }

    // The copy has no bound, so the text and its terminator must fit the name field.
    static void Name(char* field, const char* text) { std::strcpy(field, text); }
    // Sets type 1 so that the unit slot counts as in use, and returns the record for further
    // writes. The superior is rewritten on each call, so a second call without hhq resets it to 0.
    static Unit_s& Unit(int id, int hhq = 0) {
        Unit_s& u = gUnits[id];
        u.type = 1;
        u.hhq = int16_t(hhq);
        return u;
    }
};

// One unit superior before and after inserting or deleting unit 100.
struct HhqCase_s {
    // True runs the insert at unit 100, false the delete of unit 100.
    bool insert;
    int before, after;
};

TEST_F(Renumber, UnitSuperiorsFollowAndLocationSuperiorsStay) {
    // Values below 8192 name units, while values from 8192 up name locations, so 8300 stays the
    // same under both calls. An insert pushes 100 to 101. A superior of 8191 would have to become
    // 8192, which is no unit slot, so it drops to 0. A delete turns 101 into 100 and hands 100
    // itself to 99.
    const HhqCase_s cases[] = {
        {true, 100, 101}, {true, 99, 99},    {true, 8300, 8300}, {true, 0, 0},        {true, 8191, 0},
        {false, 100, 99}, {false, 101, 100}, {false, 99, 99},    {false, 8300, 8300}, {false, 0, 0},
    };
    for (const HhqCase_s& c : cases) {
        SCOPED_TRACE(std::to_string(c.insert) + " " + std::to_string(c.before));
        // Each case starts from empty tables because the call before it has already shifted the
        // records.
        ClearScenarioData();
        Unit(99); // the unit before the deleted one takes over its references
        Unit(10, c.before);
        ASSERT_TRUE(c.insert ? RenumberRefsForInsert(kRenumberUnits, 100, 8192)
                             : RenumberRefsForDelete(kRenumberUnits, 100, 8192));
        // Unit 10 lies below slot 100, so it keeps its index and can be read in the same place
        // after either call.
        EXPECT_EQ(gUnits[10].hhq, c.after);
    }
}

TEST_F(Renumber, UnitInsertMovesRecordsLeadersAirGroupsStatusAndCommandSlots) {
    Unit(100).x = 7;
    // This record lies above the insertion point and also refers to a moved one. It must therefore
    // travel to 251 and have its own subTo changed from 100 to 101.
    Unit(250).subTo = 100;
    gGameState.unitStatus[250] = 6;
    gGameState.unitWithdrawal[250] = 9;
    gLeaders[3].unit = 250;
    gLeaders[4].unit = 99;
    gAirGroups[1].base = 250;
    gAirGroups[1].prim = 100;
    gGameState.aiHqSlots[2][5] = 250;
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberUnits, 100, 8192));

    EXPECT_EQ(gUnits[101].x, 7);       // the record moved up
    EXPECT_EQ(gUnits[251].subTo, 101); // and its reference with it
    // Status and withdrawal are separate arrays indexed by unit number, so they have to shift in
    // step with the unit records. Index 250 then holds what unit 249 had, which is 0.
    EXPECT_EQ(gGameState.unitStatus[251], 6);
    EXPECT_EQ(gGameState.unitWithdrawal[251], 9);
    EXPECT_EQ(gGameState.unitStatus[250], 0);
    EXPECT_EQ(gLeaders[3].unit, 251);
    EXPECT_EQ(gLeaders[4].unit, 99);
    EXPECT_EQ(gAirGroups[1].base, 251);
    EXPECT_EQ(gAirGroups[1].prim, 101);
    EXPECT_EQ(gGameState.aiHqSlots[2][5], 251);
    EXPECT_EQ(gUnits[100].x, 7) << "slot t keeps its old record for the caller to clear";
}

TEST_F(Renumber, UnitDeleteClosesTheSlotAndClearsTheLastOne) {
    Unit(100).x = 5;
    Unit(101).x = 6;
    gGameState.unitStatus[101] = 5;
    // The highest slot is filled to show both ends of the shift: its record comes down to 8190 and
    // slot 8191 is left zeroed, not holding a second copy.
    Unit(8191).x = 8;
    gGameState.unitWithdrawal[8191] = 3;
    gLeaders[2].unit = 100;
    // Leader 2 names the unit being deleted, so the unit before it must be in use to take over
    // that reference. With slot 99 free the delete would be refused.
    Unit(99);
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberUnits, 100, 8192));
    EXPECT_EQ(gUnits[100].x, 6);
    EXPECT_EQ(gGameState.unitStatus[100], 5);
    EXPECT_EQ(gUnits[8190].x, 8);
    EXPECT_EQ(gGameState.unitWithdrawal[8190], 3);
    EXPECT_EQ(gUnits[8191].type, 0);
    EXPECT_EQ(gGameState.unitWithdrawal[8191], 0);
    EXPECT_EQ(gLeaders[2].unit, 99) << "a leader of the deleted unit commands the one before it";
}

TEST_F(Renumber, UnitMoveRebuildsTheHexIndex) {
    // These bounds enclose hex (10, 12), where the unit is placed below.
    gGameState.playMinX = 1;
    gGameState.playMaxX = 100;
    gGameState.playMaxY = 100;
    Unit_s& u = Unit(5);
    u.x = 10;
    u.y = 12;
    // The test never writes the hex entry itself, so the expected numbers can come only from the
    // renumbering. Inserting at 3 moves unit 5 to 6, and deleting slot 1 brings it back to 5.
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberUnits, 3, 8192));
    EXPECT_EQ(HexAt(10, 12).firstUnit, 6);
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberUnits, 1, 8192));
    EXPECT_EQ(HexAt(10, 12).firstUnit, 5);
}

TEST_F(Renumber, GroundElementDeleteMovesEveryElementReference) {
    // Naming each record lets the test see which one lands where. It also fills slot 19, which has
    // to be in use because several references to the deleted element 20 fall back on it.
    for (int id = 19; id <= 26; ++id)
        Name(gGroundElems[id].name, ("E" + std::to_string(id)).c_str());
    gUnits[4].type = 1;
    gUnits[4].sqd[3].u = 25;
    gUnits[4].sqd[4].u = 19;
    gObTypes[2].sqd[0] = 25;
    gObTypes[2].sqd[1] = 20;
    gCities.city[7].factory[0] = 25;
    // A negative factory entry names an aircraft type, so a change to the ground elements must not
    // touch it.
    gCities.city[7].factory[1] = -7;
    gGroundElems[30].upgrade = 25;
    // factoryUpgrade stores the named type plus one, unlike upgrade, which stores the type itself.
    // The comparison with the deleted slot must use the value less one: 26 names 25, which becomes
    // 24 and is stored as 25.
    gGroundElems[30].factoryUpgrade = 26; // names 25
    gGroundElems[31].factoryUpgrade = 21; // names 20, the deleted one
    gGroundElems[32].factoryUpgrade = 20; // names 19, before it
    gGroundElems[33].importFrom = 20;
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberElements, 20, 4096));

    EXPECT_EQ(gUnits[4].sqd[3].u, 24);
    EXPECT_EQ(gUnits[4].sqd[4].u, 19);
    EXPECT_EQ(gObTypes[2].sqd[0], 24);
    EXPECT_EQ(gObTypes[2].sqd[1], 19) << "a slot of the deleted type takes the type before";
    EXPECT_EQ(gCities.city[7].factory[0], 24);
    EXPECT_EQ(gCities.city[7].factory[1], -7) << "aircraft factories keep their kind";
    // Element 21 closes the gap, so slot 20 now holds its name.
    EXPECT_STREQ(gGroundElems[20].name, "E21");
    // The referring records moved down too.
    EXPECT_EQ(gGroundElems[29].upgrade, 24);
    EXPECT_EQ(gGroundElems[29].factoryUpgrade, 25);
    EXPECT_EQ(gGroundElems[30].factoryUpgrade, 20) << "a factory upgrade of the deleted type names 19";
    EXPECT_EQ(gGroundElems[31].factoryUpgrade, 20);
    EXPECT_EQ(gGroundElems[32].importFrom, 19);
}

// An aircraft factory (minus the type) before and after inserting or
// deleting aircraft type 7; ground element factories never move.
struct FactoryCase_s {
    bool insert;
    int before, after;
};

TEST_F(Renumber, AircraftFactoriesFollowByMagnitude) {
    // The sign marks the kind and the magnitude is the type, so an insert takes -9 to -10 and a
    // delete takes it to -8. Deleting type 7 hands -7 to type 6. On insert, -1023 names the last
    // slot and has nowhere to go, so it becomes 0. Positive 12 is a ground element and stays.
    const FactoryCase_s cases[] = {
        {true, -9, -10}, {true, -7, -8},  {true, -3, -3},  {true, 12, 12},  {true, -1023, 0},
        {false, -9, -8}, {false, -7, -6}, {false, -3, -3}, {false, 12, 12},
    };
    for (const FactoryCase_s& c : cases) {
        SCOPED_TRACE(std::to_string(c.insert) + " " + std::to_string(c.before));
        ClearScenarioData();
        // Type 6 must be in use, or the delete would be refused in the case where the factory
        // builds type 7.
        gAircraft[6].nat = 1;
        gCities.city[4].factory[2] = int16_t(c.before);
        ASSERT_TRUE(c.insert ? RenumberRefsForInsert(kRenumberAircraft, 7, 1024)
                             : RenumberRefsForDelete(kRenumberAircraft, 7, 1024));
        EXPECT_EQ(gCities.city[4].factory[2], c.after);
    }
}

TEST_F(Renumber, AircraftFieldsAndTheFillOfPicturesOfANation) {
    gAirGroups[3].airType = 9;
    gAircraft[2].upgrade = 8;
    // A photo names an aircraft type and moves like any other reference, here from 7 to 8.
    gAircraft[2].photo = 7;
    gAircraft[2].sym = 0;
    gAircraft[2].nat = 1;
    gAircraft[3].nat = 0; // no nation: no fill
    gAircraft[9].factoryUpgrade = 10;
    // The nation is a plain value, not a reference. It is set above 7 so that a shift applied to
    // it by mistake would show.
    gAircraft[9].nat = 12;
    gAircraft[9].photo = 30;
    gAircraft[9].sym = 31;
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberAircraft, 7, 1024));
    EXPECT_EQ(gAirGroups[3].airType, 10);
    EXPECT_EQ(gAircraft[2].upgrade, 9);
    EXPECT_EQ(gAircraft[2].photo, 8);
    // Type 2 lies below the insertion and has a nation, so its empty symbol is filled with its own
    // number, 2.
    EXPECT_EQ(gAircraft[2].sym, 2) << "an empty symbol of a type with a nation shows the type";
    EXPECT_EQ(gAircraft[3].sym, 0);
    EXPECT_EQ(gAircraft[10].factoryUpgrade, 11);
    EXPECT_EQ(gAircraft[10].photo, 31);
    EXPECT_EQ(gAircraft[10].nat, 12);
}

TEST_F(Renumber, DevicesFormationTypesAirGroupsAndLeaders) {
    gAirGroups[1].wpn[0] = 12;
    gGroundElems[5].wpn[9] = 12;
    gAircraft[6].wpn[3] = 11;
    // The aircraft weapon names device 11, the one deleted, so device 10 has to be in use to stand
    // in for it. The two weapons naming 12 just follow to 11.
    gDevices[10].type = 1;
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberDevices, 11, 2048));
    EXPECT_EQ(gAirGroups[1].wpn[0], 11);
    EXPECT_EQ(gGroundElems[5].wpn[9], 11);
    EXPECT_EQ(gAircraft[6].wpn[3], 10);

    // The steps from here on build on the same tables without clearing them, each working on
    // another kind of record.
    gUnits[2].type = 40;
    gObTypes[39].upgrade = 40;
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberObTypes, 40, 1024));
    EXPECT_EQ(gUnits[2].type, 41);
    EXPECT_EQ(gObTypes[39].upgrade, 41);

    // Nothing refers to group 55, so its delete goes through although slot 54 is free. Group 50
    // stays in place and its reference drops from 60 to 59.
    gAirGroups[50].subTo = 60;
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberAirGroups, 55, 4096));
    EXPECT_EQ(gAirGroups[50].subTo, 59);

    gUnits[2].leader = 30;
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberLeaders, 30, 2000));
    EXPECT_EQ(gUnits[2].leader, 31);
}

TEST_F(Renumber, LocationsMoveSuperiorsSupplyDumpsAndTheHexLinks) {
    gCities.city[10].x = 20;
    gCities.city[10].y = 30;
    gCities.city[11].x = 21;
    gCities.city[11].y = 30;
    gUnits[1].type = 1;
    // A location superior is stored as 8192 plus the location number, while supplyDumpCity holds
    // the bare number. Both forms have to be shifted.
    gUnits[1].hhq = 8192 + 11;
    gUnits[1].supplyDumpCity = 10;
    gUnits[2].type = 1;
    gUnits[2].hhq = 8192 + 10;
    gUnits[2].supplyDumpCity = 5;
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberLocations, 10, 2000));
    EXPECT_EQ(gUnits[1].hhq, 8192 + 12);
    EXPECT_EQ(gUnits[1].supplyDumpCity, 11);
    EXPECT_EQ(gUnits[2].supplyDumpCity, 5);
    // The hex links are not set by hand in this test, so the call itself must have pointed each
    // hex at the new location number.
    EXPECT_EQ(HexAt(20, 30).city, 11);
    EXPECT_EQ(HexAt(21, 30).city, 12);
    // A leftover record at (20, 30) in slot 10 would compete for the hex that the delete below
    // must leave without a city.
    ClearRenumberSlot(kRenumberLocations, 10); // as the tab clears the opened slot

    // Slot 11 now holds the place that began as location 10, so its references are the ones lost.
    // Unlike a deleted unit, a deleted location hands nothing to the one before it: superior,
    // supply dump and hex link all become 0.
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberLocations, 11, 2000));
    EXPECT_EQ(gUnits[2].hhq, 0) << "a superior location that was deleted is none";
    EXPECT_EQ(gUnits[1].hhq, 8192 + 11);
    EXPECT_EQ(gUnits[1].supplyDumpCity, 0);
    EXPECT_EQ(HexAt(20, 30).city, 0);
    EXPECT_EQ(HexAt(21, 30).city, 11);
}

// Victory locations and the computer opponent's objectives name locations
// too: after a move they still name the same places.
TEST_F(Renumber, LocationsMoveVictoryLocationsAndObjectives) {
    GameState_s& gs = gGameState;
    gs.vpLocations[0] = 10;
    // Location 4 lies below both calls and must keep its number throughout.
    gs.vpLocations[1] = 4;
    gs.vpLocations[12] = 11;
    gs.aiObjectives[1][3][2] = 11;
    gs.aiObjectives[0][0][0] = 4;
    gs.aiSlotTarget[2][5] = 12;
    // Objectives and slot targets hold bare location numbers, so each value from 10 up grows by
    // one: 10 to 11, 11 to 12 and 12 to 13.
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberLocations, 10, 2000));
    EXPECT_EQ(gs.vpLocations[0], 11);
    EXPECT_EQ(gs.vpLocations[1], 4);
    EXPECT_EQ(gs.vpLocations[12], 12);
    EXPECT_EQ(gs.aiObjectives[1][3][2], 12);
    EXPECT_EQ(gs.aiObjectives[0][0][0], 4);
    EXPECT_EQ(gs.aiSlotTarget[2][5], 13);
    ClearRenumberSlot(kRenumberLocations, 10);

    // This removes the place first listed as 10, so vpLocations[0] becomes 0 while the higher
    // numbers return to their values from before the insert.
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberLocations, 11, 2000));
    EXPECT_EQ(gs.vpLocations[0], 0) << "a deleted victory location is none";
    EXPECT_EQ(gs.vpLocations[12], 11);
    EXPECT_EQ(gs.aiObjectives[1][3][2], 11);
    EXPECT_EQ(gs.aiSlotTarget[2][5], 12);
    EXPECT_EQ(gs.vpLocations[1], 4);
}

TEST_F(Renumber, InsertAtTheLastSlotMovesNothing) {
    gUnits[5].type = 3;
    gUnits[6].hhq = 5;
    // An insert needs the last slot free, and here that slot is also the insertion point, so no
    // record lies above it to shift.
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberUnits, 8191, 8192));
    EXPECT_EQ(gUnits[5].type, 3);
    EXPECT_EQ(gUnits[6].hhq, 5);
}

// A refused call: the tables stay byte for byte as they were.
TEST_F(Renumber, RefusedCallsChangeNothing) {
    Unit(3, 2).x = 4;
    // An insert would push this record off the end of the table, so every unit insert is refused
    // while it is there.
    gUnits[8191].type = 9; // the last unit slot is in use
    gLeaders[1999].nat = 1;
    gDevices[5].type = 2;
    // The whole unit table is copied as bytes, so a change to any field shows up, not just to the
    // ones set here.
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(gUnits),
                                reinterpret_cast<uint8_t*>(gUnits + kMaxUnits));
    const Leader_s leader = gLeaders[1999];

    EXPECT_FALSE(RenumberRefsForInsert(kRenumberUnits, 2, 8192));
    // Inserting at the occupied last slot is refused as well, since its record has nowhere to go.
    EXPECT_FALSE(RenumberRefsForInsert(kRenumberUnits, 8191, 8192));
    EXPECT_FALSE(RenumberRefsForInsert(kRenumberLeaders, 10, 2000));
    // The first two rows have a plausible slot and count, so the record kind is what gets refused.
    // The others try a slot below 0, a slot equal to the count, a count one above the table size
    // and an empty table.
    for (auto [type, t, n] : {std::tuple{7, 1, 100},
                              {1, 1, 100},
                              {kRenumberUnits, -1, 8192},
                              {kRenumberUnits, 8192, 8192},
                              {kRenumberUnits, 1, 8193},
                              {kRenumberUnits, 0, 0},
                              {kRenumberLocations, 1, 2001}}) {
        EXPECT_FALSE(RenumberRefsForDelete(type, t, n)) << type << " " << t << " " << n;
        EXPECT_FALSE(RenumberRefsForInsert(type, t, n)) << type << " " << t << " " << n;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), reinterpret_cast<uint8_t*>(gUnits)));
    EXPECT_EQ(std::memcmp(&leader, &gLeaders[1999], sizeof leader), 0);
    EXPECT_EQ(gDevices[5].type, 2);
}

// Every table a delete may touch, with the two per-unit bytes.
uint64_t TablesDigest() {
    // Each digest is the seed of the next, so one number covers all these tables. Two results
    // compare only because the order is the same in both calls.
    uint64_t h = DigestTableWords(1, gUnits, sizeof gUnits);
    h = DigestTableWords(h, gGroundElems, sizeof gGroundElems);
    h = DigestTableWords(h, gObTypes, sizeof gObTypes);
    h = DigestTableWords(h, gAircraft, sizeof gAircraft);
    h = DigestTableWords(h, gDevices, sizeof gDevices);
    h = DigestTableWords(h, gAirGroups, sizeof gAirGroups);
    h = DigestTableWords(h, gLeaders, sizeof gLeaders);
    h = DigestTableWords(h, &gCities, sizeof gCities);
    h = DigestTableWords(h, gGameState.unitStatus, sizeof gGameState.unitStatus);
    return DigestTableWords(h, gGameState.unitWithdrawal, sizeof gGameState.unitWithdrawal);
}

// A delete hands the deleted record's references to the record before it;
// where that is slot 0 ("none") or a free slot the references would name
// nothing, so the delete is refused and the tables stay as they were.
struct LosingCase_s {
    const char* what;
    int type, t;
    // Fills freshly cleared tables for one case. The lambdas capture nothing, which is what lets
    // them convert to a plain function pointer.
    void (*build)();
    // The expected answer of IsDeleteLosingReferences; RenumberRefsForDelete must return the
    // opposite.
    bool refused;
};

TEST_F(Renumber, ADeleteWhoseReferencesWouldNameNothingIsRefused) {
    const LosingCase_s cases[] = {
        {"units of formation type 1", kRenumberObTypes, 1, [] { Unit(4).type = 1; }, true},
        {"units of formation type 2 after type 1", kRenumberObTypes, 2,
         [] {
             gObTypes[1].type = 4;
             Unit(4).type = 2;
         },
         false},
        {"a subordinate of unit 5 after a free slot", kRenumberUnits, 5,
         [] {
             // Slot 4 stays empty here, so unit 9 would end up under a superior that does not
             // exist.
             Unit(5);
             Unit(9, 5);
         },
         true},
        {"an air group based on unit 5 after a free slot", kRenumberUnits, 5,
         [] {
             Unit(5);
             gAirGroups[2].base = 5;
         },
         true},
        {"a leader of unit 5 after a unit", kRenumberUnits, 5,
         [] {
             Unit(4);
             Unit(5);
             gLeaders[3].unit = 5;
         },
         false},
        {"only its own references (a parent of sub-units)", kRenumberUnits, 5, [] { Unit(5, 5).subTo = 5; },
         false},
        {"elements of type 1 in a unit", kRenumberElements, 1, [] { Unit(4).sqd[6].u = 1; }, true},
        {"a factory upgrade to element 1", kRenumberElements, 1,
         [] {
             gGroundElems[1].type = 1;
             gGroundElems[8].factoryUpgrade = 2;
         },
         true},
        {"a factory upgrade of none", kRenumberElements, 1,
         [] {
             gGroundElems[1].type = 1;
             gGroundElems[8].factoryUpgrade = 1;
         },
         false},
        {"an aircraft factory of type 1", kRenumberAircraft, 1, [] { gCities.city[3].factory[0] = -1; },
         true},
        {"air groups of aircraft type 6 after a free slot", kRenumberAircraft, 6,
         [] { gAirGroups[4].airType = 6; }, true},
        {"a weapon device 1", kRenumberDevices, 1, [] { gGroundElems[2].wpn[0] = 1; }, true},
        {"a sub-group of air group 1", kRenumberAirGroups, 1, [] { gAirGroups[7].subTo = 1; }, true},
        {"an HQ leader 1", kRenumberLeaders, 1, [] { Unit(4).leader = 1; }, true},
        {"slot 0 while record 1 is in use", kRenumberLeaders, 0, [] { gLeaders[1].nat = 1; }, true},
        {"slot 0 while a unit names leader 1", kRenumberLeaders, 0, [] { Unit(4).leader = 1; }, true},
        {"slot 0 before free slot 1", kRenumberLeaders, 0, [] { gLeaders[2].nat = 1; }, false},
    };
    for (const LosingCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScenarioData();
        c.build();
        const int n = RenumberSlotCount(c.type);
        // Taken after the build and before both calls, so it would also show a change made by the
        // query.
        const uint64_t before = TablesDigest();
        EXPECT_EQ(IsDeleteLosingReferences(c.type, c.t, n), c.refused);
        EXPECT_EQ(RenumberRefsForDelete(c.type, c.t, n), !c.refused);
        if (c.refused) EXPECT_EQ(TablesDigest(), before);
    }
    // A location delete is never refused: a place has no stand-in.
    ClearScenarioData();
    // Location 1 is the hardest case: the slot before it is 0, which would get a delete of the
    // other kinds refused if anything named the record.
    Unit(4, 8192 + 1);
    EXPECT_FALSE(IsDeleteLosingReferences(kRenumberLocations, 1, 2000));
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberLocations, 1, 2000));
    EXPECT_EQ(gUnits[4].hhq, 0);
}

TEST_F(Renumber, NoneStaysNoneAtSlotZero) {
    Unit(4, 0).leader = 0;
    gUnits[4].sqd[0].u = 0;
    gUnits[4].sqd[1].u = 3;
    // The insert opens slot 0 itself, yet a stored 0 means none and must not turn into 1. Only the
    // real reference moves, from 3 to 4.
    ASSERT_TRUE(RenumberRefsForInsert(kRenumberElements, 0, 4096));
    EXPECT_EQ(gUnits[4].sqd[0].u, 0);
    EXPECT_EQ(gUnits[4].sqd[1].u, 4);
    // Deleting slot 0 is allowed because record 1 is free and nothing names it. The reference
    // returns from 4 to 3.
    ASSERT_TRUE(RenumberRefsForDelete(kRenumberElements, 0, 4096));
    EXPECT_EQ(gUnits[4].sqd[0].u, 0);
    EXPECT_EQ(gUnits[4].sqd[1].u, 3);
}

} // namespace
