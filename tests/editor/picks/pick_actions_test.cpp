// What the editor's pick lists write: each list's field from each tab that
// opens it, the rows a list refuses, the leader and nation rules, the
// nation filter of the ground element list, the factory kinds and the
// factory move, and the HQ list's search order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "state/messages/popups.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"

namespace {

// Calls the pick-list actions directly and reads back the records they write. The gEdit globals
// say which record and slot are being edited, the tab argument says which table, and mode globals
// such as gPickCopyMode or gObCopyTarget turn the same pick into an upgrade, a factory upgrade or
// a whole copy. Tests therefore set the cursors first, then pick, then check both the record and
// any cursor or mode the pick changes. The factory move has two steps, a start that leaves a move
// pending and a choice of destination, and a derived fixture prepares the first.
class PickActions : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearScenarioData();
        gEditUnit = 0;
        // Cursors and modes are globals outside the scenario records and outlive a test. A copy
        // mode left on, for instance, would turn the next test's upgrade pick into a copy.
        gEditObType = gEditElement = gEditDevice = gEditAircraft = gEditAirGroup = gEditLeader = gEditSlot =
            0;
        gEditLocation = 0;
        gObCopyTarget = gPickCopyMode = gPickElementTarget = gPickedUnitRef = 0;
        gPickFactoryUpgrade = gAircraftPickFactory = 0;
        gFactoryMove = {};
        gEditorSearch[0] = 0;
        gEditorJumpList = 0;
        gMessagePopupText[0] = 0;
    }
    // Leaves empty records for whatever runs next in the same program; the cursors not reset here
    // are zeroed by the next SetUp.
    void TearDown() override {
        ClearScenarioData();
        gEditUnit = 0;
        gEditLocation = 0;
    }
};

// The name lists: a row writes the code into the edited record's field; a
// row outside the list writes nothing.
TEST_F(PickActions, NameListsWriteTheirRowAndRefuseRowsOutside) {
    // Different ids for each table, so a pick that used another table's cursor would write to the
    // wrong record and miss the expected one.
    gEditObType = 4;
    gEditDevice = 5;
    gEditElement = 6;
    gEditAircraft = 7;
    gEditAirGroup = 8;
    // The read functions are plain function pointers and cannot capture, so the ids written in
    // them must match the cursors set above.
    struct Case_s {
        const char* what;
        void (*pick)(int);
        int row, outside;
        int (*read)();
    } cases[] = {
        {"device kind", PickDeviceType, 27, 30, [] { return int(gDevices[5].type); }},
        {"element type", PickElementType, 119, 120, [] { return int(gGroundElems[6].type); }},
        {"aircraft class", PickAircraftClass, 12, 13, [] { return int(gAircraft[7].type); }},
        {"group size", PickGroupSize, 14, 15, [] { return int(gAirGroups[8].type); }},
        {"formation kind", PickObKind, 24, 25, [] { return int(gObTypes[4].type); }},
        {"formation class", PickObClass, 4, 5, [] { return int(gObTypes[4].obClass); }},
    };
    // The valid row goes first so that a nonzero value is in place when the refused rows are
    // tried: a device kind of 27 must still be 27 after rows 30 and -1. Row 0 comes last because
    // it is valid and wipes the value.
    for (const Case_s& c : cases) {
        c.pick(c.row);
        EXPECT_EQ(c.read(), c.row) << c.what;
        c.pick(c.outside);
        EXPECT_EQ(c.read(), c.row) << c.what << ": a row past the list";
        c.pick(-1);
        EXPECT_EQ(c.read(), c.row) << c.what << ": a negative row";
        c.pick(0);
        EXPECT_EQ(c.read(), 0) << c.what << ": row 0 stores none";
    }
}

TEST_F(PickActions, FormationClassAndKindKeepTheCpLimitOnlyForCommandHqs) {
    gEditObType = 3;
    ObType_s& o = gObTypes[3];
    // The limit survives only for class 2 with a kind from 9 to 11. The rows test both edges, 8
    // and 12, and a kind inside the range with the wrong class.
    const struct {
        int cls, kind;
        bool keeps;
    } cases[] = {{2, 9, true}, {2, 11, true}, {2, 12, false}, {2, 8, false}, {1, 10, false}};
    for (const auto& c : cases) {
        o.cpLimit = 40;
        // The kind is stored directly so that PickObClass judges the new class against it.
        // PickObKind then judges the same pair from the other side, with the class just stored, so
        // the rule holds whichever list is used last.
        o.type = int16_t(c.kind);
        PickObClass(c.cls);
        EXPECT_EQ(o.cpLimit, c.keeps ? 40 : 0) << c.cls << "/" << c.kind;
        // Refilled because the class pick may just have cleared it, which would hide what the kind
        // pick does.
        o.cpLimit = 40;
        PickObKind(c.kind);
        EXPECT_EQ(o.cpLimit, c.keeps ? 40 : 0) << c.cls << "/" << c.kind << " by kind";
    }
    // Only combat and support formations keep their motorisation.
    for (int cls = 0; cls < 5; ++cls) {
        o.obMotorization = 2;
        PickObClass(cls);
        EXPECT_EQ(o.obMotorization, cls == 1 || cls == 3 ? 2 : 0) << cls;
    }
    // The loop left class 4 in the record, a class whose own pick clears this field. The 2
    // surviving shows that a kind pick does not apply the class rule again.
    o.obMotorization = 2;
    PickObKind(5);
    EXPECT_EQ(o.obMotorization, 2) << "the kind leaves the motorisation";
}

TEST_F(PickActions, NationWritesTheRecordOfEachTab) {
    gEditUnit = 11;
    gEditObType = 12;
    gEditElement = 13;
    gEditAircraft = 14;
    gEditLocation = 15;
    gEditAirGroup = 16;
    const struct {
        int tab;
        int (*read)();
    } cases[] = {
        {kTabUnits, [] { return int(gUnits[11].nat); }},
        {kTabObTypes, [] { return int(gObTypes[12].nat); }},
        {kTabElements, [] { return int(gGroundElems[13].nat); }},
        {kTabAircraft, [] { return int(gAircraft[14].nat); }},
        {kTabLocations, [] { return int(gCities.city[15].nat); }},
        {kTabAirGroups, [] { return int(gAirGroups[16].nat); }},
    };
    for (const auto& c : cases) {
        // 38 is the highest nation accepted. The refused 39 must leave 38 in place, and 0 is a
        // valid choice that clears the nation.
        PickNation(c.tab, 38);
        EXPECT_EQ(c.read(), 38) << c.tab;
        PickNation(c.tab, 39);
        EXPECT_EQ(c.read(), 38) << c.tab << ": no nation 39";
        PickNation(c.tab, 0);
        EXPECT_EQ(c.read(), 0) << c.tab;
    }
    // An air group changes side with the Soviet Union.
    PickNation(kTabAirGroups, 12);
    // The side is written along with the nation and in both directions: nation 12 gives side 2,
    // and nation 3 puts the group back on side 1.
    EXPECT_EQ(gAirGroups[16].player, 2);
    PickNation(kTabAirGroups, 3);
    EXPECT_EQ(gAirGroups[16].player, 1);
    // A tab that holds no nation writes nowhere.
    PickNation(kTabDevices, 5);
    // The loop's last pick left this nation at 0, so a stray write of 5 to the unit would show.
    EXPECT_EQ(gUnits[11].nat, 0);
}

TEST_F(PickActions, LeaderNationChangeConvertsRanksToAndFromTheSovietUnion) {
    Leader_s& l = gLeaders[9];
    gEditLeader = 9;
    // The old nation has to be in place first, since whether ranks are converted depends on both
    // the nation left and the nation entered.
    l.nat = 1;
    l.rank = 12;
    l.promo[0].rank = 13;
    l.promo[1].rank = 0;
    l.promo[2].rank = 4; // not a general
    PickNation(kTabLeaders, 12);
    EXPECT_EQ(l.nat, 12);
    // General ranks move by 15 between the two scales: 12 becomes 27 and 13 becomes 28, and the
    // way back subtracts the same. An empty promotion rank is 0 and must not become 15.
    EXPECT_EQ(l.rank, 27);
    EXPECT_EQ(l.promo[0].rank, 28);
    EXPECT_EQ(l.promo[1].rank, 0) << "an empty rank stays empty";
    EXPECT_EQ(l.promo[2].rank, 25) << "a non-general rank becomes the lowest Soviet general rank";
    PickNation(kTabLeaders, 1);
    EXPECT_EQ(l.rank, 12);
    EXPECT_EQ(l.promo[0].rank, 13);
    // The round trip does not restore a rank below the generals: 4 was raised to 25, and 25 less
    // 15 is 10.
    EXPECT_EQ(l.promo[2].rank, 10);
    // Between two nations other than the Soviet Union ranks stay.
    l.rank = 4;
    PickNation(kTabLeaders, 3);
    EXPECT_EQ(l.rank, 4);
    EXPECT_EQ(l.nat, 3);
}

TEST_F(PickActions, HqListWritesTheSuperiorOrTheAirBase) {
    gEditUnit = 20;
    // One field holds two kinds of superior: a plain number is a unit id, and a number above 8192
    // is a location. Code reading hhq must test for that before using it as an index.
    PickHqRef(kTabUnits, 31);
    EXPECT_EQ(gUnits[20].hhq, 31);
    PickHqRef(kTabUnits, 8192 + 44);
    EXPECT_EQ(gUnits[20].hhq, 8192 + 44) << "a location is stored as its id + 8192";
    PickHqRef(kTabUnits, 0);
    EXPECT_EQ(gUnits[20].hhq, 0);
    PickHqRef(kTabUnits, 8192 + 2000);
    EXPECT_EQ(gUnits[20].hhq, 0) << "no location 2000";

    gEditAirGroup = 5;
    PickHqRef(kTabAirGroups, 31);
    // A unit picked for an air group goes into both prim and base. Refusing a location must leave
    // both as they were, not just one of them.
    EXPECT_EQ(gAirGroups[5].prim, 31);
    EXPECT_EQ(gAirGroups[5].base, 31);
    PickHqRef(kTabAirGroups, 8192 + 44);
    EXPECT_EQ(gAirGroups[5].base, 31) << "an air base is never a location";
    EXPECT_EQ(gAirGroups[5].prim, 31);
}

TEST_F(PickActions, HqSearchWrapsOverUnitsThenLocationsAndSkipsTheCursor) {
    // The names differ in where the text stands and in its case, so a hit needs a search that
    // ignores case and matches inside the name.
    std::strcpy(gUnits[5].name, "Panzer Gruppe 2");
    std::strcpy(gUnits[40].name, "2nd Panzer");
    std::strcpy(gCities.city[7].name, "Panzerwerk");
    std::strcpy(gEditorSearch, "panzer");
    // With find set, the search goes on behind the cursor: 5 leads to 40, 40 to location 7, and
    // location 7 wraps round to 5. The rows without find land on 5, the first match in the list.
    const struct {
        bool find;
        int cursor, hit;
    } cases[] = {
        {true, 5, 40},       {true, 40, 8192 + 7}, {false, 8192 + 7, 5},
        {true, 8192 + 7, 5}, {false, 0, 5},        {true, 41, 8192 + 7},
    };
    for (const auto& c : cases) {
        // The same global is the starting point and the result, so it must be set again before
        // each search.
        gPickedUnitRef = c.cursor;
        EXPECT_TRUE(SearchHqList(c.find, true));
        EXPECT_EQ(gPickedUnitRef, c.hit) << c.find << " from " << c.cursor;
    }
    // From the air group tab the locations are not searched.
    gPickedUnitRef = 40;
    EXPECT_TRUE(SearchHqList(false, false));
    EXPECT_EQ(gPickedUnitRef, 5);
    // A text only the cursor holds leaves it.
    std::strcpy(gEditorSearch, "werk");
    gPickedUnitRef = 8192 + 7;
    // Cleared because the successful searches above may have set it; the failed search must then
    // leave it at 0.
    gEditorJumpList = 0;
    EXPECT_FALSE(SearchHqList(true, true));
    EXPECT_EQ(gPickedUnitRef, 8192 + 7);
    EXPECT_EQ(gEditorJumpList, 0);
}

TEST_F(PickActions, LeaderPickFreesTheLeadersFormerUnit) {
    // The link is stored on both sides, in the unit and in the leader. Leader 7 starts with unit 3
    // and leader 2 with unit 8, the unit being edited.
    gUnits[3].leader = 7;
    gLeaders[7].unit = 3;
    gLeaders[7].dismissDelay = 4;
    gUnits[8].leader = 2;
    gLeaders[2].unit = 8;
    gEditUnit = 8;
    AssignLeaderToEditUnit(7);
    EXPECT_EQ(gUnits[3].leader, 0) << "the former unit loses him";
    EXPECT_EQ(gUnits[8].leader, 7);
    EXPECT_EQ(gLeaders[7].unit, 8);
    EXPECT_EQ(gLeaders[7].dismissDelay, 0);
    // After a replacement the link is not mutual: leader 2 still names unit 8, while unit 8 names
    // leader 7. Code that starts from a leader's unit cannot assume that the unit names him back.
    EXPECT_EQ(gLeaders[2].unit, 8) << "the unit's former leader keeps his unit";

    // Works on the same edited unit 8 and clears both ends, finding leader 7 through the unit.
    ClearEditUnitLeader();
    EXPECT_EQ(gUnits[8].leader, 0);
    EXPECT_EQ(gLeaders[7].unit, 0);
}

TEST_F(PickActions, GroundElementChoiceByTab) {
    gEditUnit = 4;
    gEditObType = 6;
    // The last slot, as slots count from 0; 32, tried further down, is refused.
    gEditSlot = 31;
    PickGroundElement(kTabUnits, 222);
    EXPECT_EQ(gUnits[4].sqd[31].u, 222);
    EXPECT_EQ(gEditElement, 222);
    PickGroundElement(kTabObTypes, 223);
    EXPECT_EQ(gObTypes[6].sqd[31], 223);
    // The counts are filled by hand so that the next picks can show that choosing none clears the
    // number as well as the element.
    gUnits[4].sqd[31].num = 9;
    gObTypes[6].sqdNum[31] = 9;
    PickGroundElementNone(kTabUnits);
    EXPECT_EQ(gUnits[4].sqd[31].u, 0);
    EXPECT_EQ(gUnits[4].sqd[31].num, 0);
    PickGroundElementNone(kTabObTypes);
    EXPECT_EQ(gObTypes[6].sqd[31], 0);
    EXPECT_EQ(gObTypes[6].sqdNum[31], 0);
    EXPECT_EQ(gEditElement, 0);
    gEditSlot = 32;
    PickGroundElement(kTabUnits, 50);
    EXPECT_EQ(gUnits[4].sqd[31].u, 0) << "no slot 32";

    // From the element tab: upgrade, factory upgrade, and a whole copy.
    gPickElementTarget = 30;
    PickGroundElement(kTabElements, 40);
    EXPECT_EQ(gGroundElems[30].upgrade, 40);
    gPickFactoryUpgrade = 1;
    PickGroundElement(kTabElements, 40);
    // A factory upgrade is stored as the chosen id plus 1, so element 40 is held as 41, while the
    // plain upgrade above holds 40 itself.
    EXPECT_EQ(gGroundElems[30].factoryUpgrade, 41);
    std::strcpy(gGroundElems[41].name, "Pz IVF2");
    gGroundElems[41].men = 5;
    // Given a value so that the copy can be seen to drop it; element 30 itself held upgrade 40
    // until then.
    gGroundElems[41].upgrade = 9;
    gPickFactoryUpgrade = 0;
    gPickCopyMode = 1;
    PickGroundElement(kTabElements, 41);
    EXPECT_STREQ(gGroundElems[30].name, "Pz IVF2");
    EXPECT_EQ(gGroundElems[30].men, 5);
    EXPECT_EQ(gGroundElems[30].upgrade, 0) << "a copy starts without an upgrade";
    // Copying is a one-time mode: it ends with the pick, and the cursor returns to the record that
    // received the copy.
    EXPECT_EQ(gPickCopyMode, 0);
    EXPECT_EQ(gEditElement, 30);
}

TEST_F(PickActions, FormationTypeListSetsTypeUpgradeOrCopiesTheWholeRecord) {
    gEditUnit = 2;
    PickObTypeRow(kTabUnits, 17);
    EXPECT_EQ(gUnits[2].type, 17);
    gEditObType = 40;
    PickObTypeRow(kTabObTypes, 17);
    // With no copy target set, a pick on this tab only sets the upgrade; a nonzero gObCopyTarget
    // turns the same call into a copy.
    EXPECT_EQ(gObTypes[40].upgrade, 17);

    std::strcpy(gObTypes[17].name, "Panzer");
    std::strcpy(gObTypes[17].suffix, "Division");
    gObTypes[17].sqd[0] = 12;
    gObTypes[17].sqdNum[0] = 100;
    gObTypes[17].firstYear = 1941;
    gObCopyTarget = 40;
    gEditObType = 17; // the list's cursor moved
    PickObTypeRow(kTabObTypes, 17);
    // Unlike an element copy, this one takes the upgrade too: the 17 stored in formation 40 above
    // is replaced by the source's own value.
    EXPECT_EQ(std::memcmp(&gObTypes[40], &gObTypes[17], sizeof(ObType_s)), 0) << "an exact copy";
    EXPECT_EQ(gEditObType, 40);
    EXPECT_EQ(gObCopyTarget, 0);
}

TEST_F(PickActions, ElementNationFilterOfTheFormationTypeTab) {
    const struct {
        int formation, element;
        // Being allowed depends on the pair: element nation 38 goes with formations of 13 and 37
        // but not 12 or 15, and 26 goes with 8 and 28 but not 13.
        bool allowed;
    } cases[] = {{13, 38, true}, {12, 38, false}, {37, 38, true}, {8, 26, true},
                 {28, 26, true}, {13, 26, false}, {1, 3, false},  {15, 38, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsElementNationAllowed(c.formation, c.element), c.allowed)
            << c.formation << " " << c.element;

    gGroundElems[50].nat = 38;
    gGroundElems[51].nat = 12;
    // Changing only the formation's nation from 13 to 12 swaps the answers for the two elements,
    // so the filter reads the formation record at each call.
    gObTypes[3].nat = 13;
    EXPECT_TRUE(ElementListedForObType(3, 50));
    EXPECT_FALSE(ElementListedForObType(3, 51));
    EXPECT_TRUE(ElementListedForObType(3, 0)) << "element 0 is always listed";
    gObTypes[3].nat = 12;
    EXPECT_FALSE(ElementListedForObType(3, 50));
    EXPECT_TRUE(ElementListedForObType(3, 51));
    gObTypes[3].nat = 0;
    EXPECT_TRUE(ElementListedForObType(3, 50)) << "a formation of no nation lists every element";
}

TEST_F(PickActions, FactoryKindListRowsAndWhatTheyStore) {
    gAircraft[5].durab = 10;
    gGroundElems[60].type = 4;
    gGroundElems[60].nat = 1;
    gGroundElems[61].type = 4; // no nation
    // The list joins two tables: row 0 is none, low rows are aircraft ids, and a row from 1024 on
    // is an element id plus 1024. An aircraft needs durability to be listed and an element
    // normally needs a nation.
    EXPECT_TRUE(FactoryKindRowListed(0));
    EXPECT_TRUE(FactoryKindRowListed(5));
    EXPECT_FALSE(FactoryKindRowListed(6)) << "an aircraft type without durability";
    EXPECT_FALSE(FactoryKindRowListed(1024)) << "no element 0";
    EXPECT_TRUE(FactoryKindRowListed(1024 + 60));
    EXPECT_FALSE(FactoryKindRowListed(1024 + 61));
    // These eleven elements are listed although their records are empty here, so they are exempt
    // from the nation rule; 1490 is the first beyond them.
    for (int e = 1479; e <= 1489; ++e)
        EXPECT_TRUE(FactoryKindRowListed(1024 + e)) << e;
    EXPECT_FALSE(FactoryKindRowListed(1024 + 1490));
    EXPECT_FALSE(FactoryKindRowListed(1024 + 4096));

    gEditLocation = 9;
    gEditSlot = 3;
    PickFactoryKind(5);
    EXPECT_EQ(gCities.city[9].factory[3], -5) << "an aircraft kind is negative";
    PickFactoryKind(1024 + 60);
    EXPECT_EQ(gCities.city[9].factory[3], 60);
    PickFactoryKind(0);
    EXPECT_EQ(gCities.city[9].factory[3], 0);
    // The field holds 0 at this point, so a wrongly accepted aircraft 6 would show as -6.
    PickFactoryKind(6);
    EXPECT_EQ(gCities.city[9].factory[3], 0) << "an unlisted row stores nothing";
}

// Starts each test with a pending move of 200 factories of kind 60 from slot 2 of location 4. The
// two references name global records, so what a move writes is seen through them directly.
class FactoryMove : public PickActions {
  protected:
    City_s& source = gCities.city[4];
    City_s& dest = gCities.city[8];
    void SetUp() override {
        // Has to run first: it clears the locations and the pending move that the lines below fill
        // in.
        PickActions::SetUp();
        source.factory[2] = 60;
        source.fNum[2] = 200;
        source.delay[2] = 3;
        source.delay[5] = 2;
        gEditLocation = 4;
        StartFactoryMove(4, 2);
    }
};

TEST_F(FactoryMove, AMoveThatWouldReach255GoesToAnotherSlot) {
    // 60 factories here plus the 200 moved make 260, too many for one slot. Slot 1 holds another
    // kind, so the move lands in slot 2, the first free one, and slot 0 keeps its 60.
    dest.factory[0] = 60;
    dest.fNum[0] = 60;
    dest.factory[1] = 77;
    ASSERT_TRUE(MoveFactoriesToCity(8));
    EXPECT_EQ(dest.fNum[0], 60);
    EXPECT_EQ(dest.factory[2], 60);
    EXPECT_EQ(dest.fNum[2], 200);
    EXPECT_EQ(source.factory[2], 0);
    EXPECT_EQ(source.fNum[2], 0);
    EXPECT_EQ(source.delay[2], 0);
    EXPECT_EQ(source.delay[5], 2) << "only the moved slot's delay is cleared";
    EXPECT_EQ(gFactoryMove.source, 0) << "the move block is cleared";
    EXPECT_EQ(gEditLocation, 4);
}

TEST_F(FactoryMove, AMoveJoinsASlotOfTheKindWithRoom) {
    dest.factory[6] = 60;
    // 54 and 200 make 254, the most a slot may reach. The matching slot 6 is preferred even though
    // the empty slot 0 comes earlier.
    dest.fNum[6] = 54;
    ASSERT_TRUE(MoveFactoriesToCity(8));
    EXPECT_EQ(dest.fNum[6], 254);
    EXPECT_EQ(dest.factory[0], 0);
}

TEST_F(FactoryMove, AFullLocationChangesNothing) {
    // Takes all twenty slots. Slot 0 has the right kind but would reach 300, and the others hold
    // kinds 101 to 119, so there is neither a slot to join nor a free one.
    for (int j = 0; j < 20; ++j) {
        dest.factory[j] = int16_t(j == 0 ? 60 : 100 + j);
        dest.fNum[j] = 100;
    }
    const City_s before[2] = {source, dest};
    EXPECT_FALSE(MoveFactoriesToCity(8));
    EXPECT_EQ(std::memcmp(&before[0], &source, sizeof(City_s)), 0);
    EXPECT_EQ(std::memcmp(&before[1], &dest, sizeof(City_s)), 0);
    EXPECT_EQ(std::u16string(gMessagePopupText), u"No available slots");
    // A refused destination keeps the move block, so another location can still be chosen without
    // starting again.
    EXPECT_EQ(gFactoryMove.source, 4) << "the move stays pending";
    EXPECT_FALSE(MoveFactoriesToCity(4)) << "nor into its own source";
}

TEST_F(PickActions, DeviceAndAircraftChoicesFillTheWeaponSlotOfTheTab) {
    gEditElement = 3;
    gEditAircraft = 4;
    // The last of ten weapon slots; the attempt with slot 10 further down must leave this one
    // unchanged.
    gEditSlot = 9;
    PickDevice(kTabElements, 77);
    EXPECT_EQ(gGroundElems[3].wpn[9], 77);
    EXPECT_EQ(gEditDevice, 77);
    PickDevice(kTabAircraft, 78);
    EXPECT_EQ(gAircraft[4].wpn[9], 78);
    PickWeaponFacing(kTabAircraft, 11);
    EXPECT_EQ(gAircraft[4].wpnFace[9], 11);
    PickWeaponFacing(kTabAircraft, 9);
    EXPECT_EQ(gAircraft[4].wpnFace[9], 11) << "the \"----\" rows are no facing";
    gEditSlot = 10;
    PickDevice(kTabElements, 5);
    EXPECT_EQ(gGroundElems[3].wpn[9], 77) << "no weapon slot 10";

    PickAircraft(kTabAircraft, 12);
    EXPECT_EQ(gAircraft[4].upgrade, 12);
    gAircraftPickFactory = 1;
    PickAircraft(kTabAircraft, 12);
    // Uses the same plus-one form as the element's factory upgrade: type 12 is stored as 13.
    EXPECT_EQ(gAircraft[4].factoryUpgrade, 13);
    gAircraft[12].wpn[0] = 33;
    gAircraft[12].wpnNum[0] = 2;
    gEditAirGroup = 6;
    gAirGroups[6].player = 1;
    PickAircraft(kTabAirGroups, 12);
    // The factory flag is still set from the pick before, yet the group stores the plain 12, since
    // the flag matters only on the aircraft tab.
    EXPECT_EQ(gAirGroups[6].airType, 12);
    EXPECT_EQ(gAirGroups[6].wpn[0], 33) << "the type's weapons come with it";
}

} // namespace
