// The Units tab's edits: every field at and past its limits, the refills,
// CUT/COPY/PASTE with the references that follow a cut unit, withdrawal
// turns, the arrival hex of a map pick and the two formation commands;
// the TOE(OB) tab's fields and the men of a table of organisation; the
// withdrawal list's rows and its clearing.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/editor_state.h"
#include "editor/toe/ob_edits.h"
#include "forces/units/unit_counts.h"
#include "editor/units/unit_edits.h"
#include "editor/withdrawals/withdrawal_list_screen.h"
#include "state/settings/editor_flags.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {

// Gives each test an empty scenario with one prepared unit in slot 10. The new-build settings are
// globals outside that unit, so they are saved before and put back after.
class UnitEdits : public ::testing::Test {
  protected:
    // This is a reference to the slot, not a copy: edits made through the id show up here at once,
    // and so does the clearing of slot 10 by a paste.
    Unit_s& u = gUnits[10];
    void SetUp() override {
        ClearScenarioData();
        // With 100 units in use, slot 120 lies beyond the count, which the copy test needs.
        gUnitCount = 100;
        gEditUnit = 10;
        gUnitCutSource = gUnitCopySource = 0;
        gEditorPlaceArrivalUnit = 0;
        saved_[0] = gNewBuildSize;
        saved_[1] = gNewBuildExp;
        saved_[2] = gNewBuildReady;
        saved_[3] = gNewBuildVariation;
        u.type = 1;
        u.player = 1;
        u.nat = 1;
        std::strcpy(u.name, "7th");
    }
    void TearDown() override {
        ClearScenarioData();
        gEditUnit = 0;
        gUnitCutSource = gUnitCopySource = 0;
        gNewBuildSize = saved_[0];
        gNewBuildExp = saved_[1];
        gNewBuildReady = saved_[2];
        gNewBuildVariation = saved_[3];
    }

  private:
    int saved_[4] = {};
};

// The fields treat a bad value in different ways. Morale and detection fall back to 10 and special
// to 0, while HQ level, CP limit, player and max TOE keep what they had. Detection and special are
// narrowed to a byte first, so 266 counts as 10 and 257 as 1.
TEST_F(UnitEdits, NumberFieldsAtTheirLimits) {
    // The readers are plain function pointers, so their lambdas can capture nothing and name
    // gUnits[10] instead of the fixture's reference.
    const struct {
        const char* what;
        void (*set)(int, int);
        int value, start, stored;
        int (*read)();
    } cases[] = {
        {"morale 150", SetUnitMorale, 150, 50, 10, [] { return int(gUnits[10].morale); }},
        {"morale 9", SetUnitMorale, 9, 50, 10, [] { return int(gUnits[10].morale); }},
        {"morale 99", SetUnitMorale, 99, 50, 99, [] { return int(gUnits[10].morale); }},
        {"morale 10", SetUnitMorale, 10, 50, 10, [] { return int(gUnits[10].morale); }},
        {"detect 200", SetUnitDetect, 200, 5, 10, [] { return int(gUnits[10].detect); }},
        {"detect 266 as a byte", SetUnitDetect, 266, 5, 10, [] { return int(gUnits[10].detect); }},
        {"detect 7", SetUnitDetect, 7, 5, 7, [] { return int(gUnits[10].detect); }},
        {"special 6", SetUnitSpecial, 6, 0, 6, [] { return int(gUnits[10].guards); }},
        {"special 7", SetUnitSpecial, 7, 3, 0, [] { return int(gUnits[10].guards); }},
        {"special 257 as a byte", SetUnitSpecial, 257, 3, 1, [] { return int(gUnits[10].guards); }},
        {"hq level 7", SetUnitHqLevel, 7, 3, 3, [] { return int(gUnits[10].hq); }},
        {"hq level -1", SetUnitHqLevel, -1, 3, 3, [] { return int(gUnits[10].hq); }},
        {"hq level 6", SetUnitHqLevel, 6, 3, 6, [] { return int(gUnits[10].hq); }},
        {"cp limit 999", SetUnitCpLimit, 999, 5, 999, [] { return int(gUnits[10].cpLimit); }},
        {"cp limit 1000", SetUnitCpLimit, 1000, 5, 5, [] { return int(gUnits[10].cpLimit); }},
        {"player 2", SetUnitPlayer, 2, 1, 2, [] { return int(gUnits[10].player); }},
        {"player 3", SetUnitPlayer, 3, 1, 1, [] { return int(gUnits[10].player); }},
        {"max TOE 49", SetUnitMaxToe, 49, 80, 80, [] { return int(gUnits[10].maxTOE); }},
        {"max TOE 100", SetUnitMaxToe, 100, 80, 100, [] { return int(gUnits[10].maxTOE); }},
        {"max TOE 101", SetUnitMaxToe, 101, 80, 80, [] { return int(gUnits[10].maxTOE); }},
    };
    for (const auto& c : cases) {
        // Each field starts from its own value.
        u.morale = u.detect = u.guards = u.hq = u.cpLimit = u.player = u.maxTOE = 0;
        // The start value goes through the setter too, so it has to be one the field accepts.
        c.set(10, c.start);
        // These fields keep the old value on refusal, so a refused row proves something only if
        // the start value was really stored. The choice goes by the label's first letters; a new
        // row for such a field needs a matching label.
        if (std::strncmp(c.what, "cp", 2) == 0 || std::strncmp(c.what, "player", 6) == 0 ||
            std::strncmp(c.what, "max", 3) == 0 || std::strncmp(c.what, "hq", 2) == 0) {
            ASSERT_EQ(c.read(), c.start) << c.what << ": the start value";
        }
        c.set(10, c.value);
        EXPECT_EQ(c.read(), c.stored) << c.what;
    }
}

// The hidden flag is derived from detection: 0 sets it and a later 4 takes it away again.
TEST_F(UnitEdits, DetectionZeroHidesTheUnit) {
    SetUnitDetect(10, 0);
    EXPECT_EQ(u.hidden, 1);
    SetUnitDetect(10, 4);
    EXPECT_EQ(u.hidden, 0);
}

// Levels 1 to 4 keep the limit of 30, while 0, 5 and 6 set it to zero.
TEST_F(UnitEdits, HqLevelClearsTheCpLimitOutsideTheCommandLevels) {
    for (int level = 0; level <= 6; ++level) {
        u.cpLimit = 30;
        SetUnitHqLevel(10, level);
        EXPECT_EQ(u.cpLimit, level >= 1 && level <= 4 ? 30 : 0) << level;
    }
    u.cpLimit = 30;
    SetUnitHqLevel(10, 7);
    EXPECT_EQ(u.cpLimit, 30) << "a refused level changes nothing";
}

// A unit is either waiting or on the map. Delay 3 zeroes the map hex and keeps arrival 40,41;
// delay 0 keeps 50,60 and zeroes the arrival; -1 is stored but leaves both hexes alone.
TEST_F(UnitEdits, DelayTakesTheUnitOffTheMapOrClearsItsArrival) {
    const struct {
        int delay;
        int x, ax;
    } cases[] = {{3, 0, 40}, {0, 50, 0}, {-1, 50, 40}};
    for (const auto& c : cases) {
        u.x = 50;
        u.y = 60;
        u.ax = 40;
        u.ay = 41;
        SetUnitDelay(10, c.delay);
        EXPECT_EQ(u.delay, c.delay);
        EXPECT_EQ(u.x, c.x) << c.delay;
        // A hex is cleared as a pair, so an expected x of 0 also means a y of 0.
        EXPECT_EQ(u.y, c.x == 0 ? 0 : 60) << c.delay;
        EXPECT_EQ(u.ax, c.ax) << c.delay;
        EXPECT_EQ(u.ay, c.ax == 0 ? 0 : 41) << c.delay;
    }
}

// The size has to be set before the ready value, since it is the upper limit: 80 becomes 50, while
// 30 fits and stays.
TEST_F(UnitEdits, BuildReadyIsHeldToTheBuildSize) {
    gNewBuildSize = 50;
    SetNewBuildReady(80);
    EXPECT_EQ(gNewBuildReady, 50);
    SetNewBuildReady(30);
    EXPECT_EQ(gNewBuildReady, 30);
    // A resupply percentage below zero is raised to 0, not refused.
    SetResupplyPercent(kResupplyFuel, -5);
    EXPECT_EQ(gResupplyPercent[kResupplyFuel], 0);
}

// The slot is found by the unit's side and then by the number, so side 1 with number 7 fills
// [1][7] with the unit's id.
TEST_F(UnitEdits, CommandNumberNamesTheHqOfItsSlot) {
    SetUnitCommandNumber(10, 7);
    EXPECT_EQ(u.front, 7);
    EXPECT_EQ(gGameState.aiHqSlots[1][7], 10);
    // Slots run from 0 to 29. Number 30 goes into the unit but must not reach the table, where
    // with rows of 30 it would land on the first slot of the next side.
    SetUnitCommandNumber(10, 30);
    EXPECT_EQ(u.front, 30) << "stored unchecked";
    // The side is recognised by its address, so the loop has to go by reference. Only the slot
    // filled above is passed over.
    for (const auto& side : gGameState.aiHqSlots)
        for (int s = 0; s < 30; ++s)
            if (&side != &gGameState.aiHqSlots[1] || s != 7) {
                EXPECT_EQ(side[s], 0);
            }
    u.player = 3;
    SetUnitCommandNumber(10, 5);
    EXPECT_EQ(gGameState.aiHqSlots[3][5], 0) << "only sides 0 to 2 have slots";
}

// Units 10 and 11 share parent 12, so one edit reaches both; unit 13 has parent 5 and keeps its
// zero. The turn is held in the unit and in a byte table, and the two must agree.
TEST_F(UnitEdits, WithdrawalTurnFollowsTheSubUnitsOfOneParent) {
    u.subTo = 12;
    gUnits[11].subTo = 12;
    gUnits[13].subTo = 5;
    SetUnitWithdrawalTurn(10, 30);
    EXPECT_EQ(u.withdrawTurn, 30);
    EXPECT_EQ(gGameState.unitWithdrawal[10], 30);
    EXPECT_EQ(gUnits[11].withdrawTurn, 30);
    EXPECT_EQ(gGameState.unitWithdrawal[11], 30);
    EXPECT_EQ(gUnits[13].withdrawTurn, 0);
    SetUnitWithdrawalTurn(10, 250);
    SetUnitWithdrawalTurn(10, -1);
    EXPECT_EQ(u.withdrawTurn, 30) << "250 and -1 change no unit";
    EXPECT_EQ(gUnits[11].withdrawTurn, 30);
}

TEST_F(UnitEdits, HiwisAndSovietNumbers) {
    // The count is held to 250, and the nation is stored as its number plus one, 4 as 5, which
    // leaves 0 free to mean none.
    SetUnitHiwis(10, 4, false, 300);
    EXPECT_EQ(u.hiwi_Sup, 250);
    EXPECT_EQ(u.hiwi_SupId, 5);
    SetUnitHiwis(10, 4, false, -1);
    EXPECT_EQ(u.hiwi_Sup, 250) << "a negative answer changes nothing";
    // The flag chooses the second pair of fields, and the first pair keeps its values.
    SetUnitHiwis(10, 6, true, 12);
    EXPECT_EQ(u.hiwi_Lab, 12);
    EXPECT_EQ(u.hiwi_LabId, 7);
    // A count of 0 also clears the nation, so no id remains without men behind it.
    SetUnitHiwis(10, 4, false, 0);
    EXPECT_EQ(u.hiwi_Sup, 0);
    EXPECT_EQ(u.hiwi_SupId, 0);

    gObTypes[1].suffix[0] = 0;
    const struct {
        const char* name;
        int corps;
    } cases[] = {{"24th Rifle Division", 8},
                 {"5th Cavalry Division", 1008},
                 {"2nd Mountain Division", 2008},
                 {"3rd Tank Brigade", 0}};
    // The kind of division in the unit's name sets the thousands: with number 8, Rifle gives 8,
    // Cavalry 1008 and Mountain 2008, while a Tank Brigade gets none.
    for (const auto& c : cases) {
        std::strcpy(u.name, c.name);
        u.corps = 0;
        SetCorpsNumber(10, 8);
        EXPECT_EQ(u.corps, c.corps) << c.name;
        SetCorpsNumber(10, 0);
        EXPECT_EQ(u.corps, c.corps) << c.name << ": 0 is refused";
    }
    SetDivisionNumber(10, 2, 112);
    SetDivisionNumber(10, 1, 0);
    SetDivisionGuards(10, 0, 1);
    // The guards mark takes 1 but not 2, so the second division stays at 0.
    SetDivisionGuards(10, 1, 2);
    EXPECT_EQ(u.divn[2], 112);
    EXPECT_EQ(u.divn[1], 0);
    EXPECT_EQ(u.divGds[0], 1);
    EXPECT_EQ(u.divGds[1], 0);
}

TEST_F(UnitEdits, SlotValuesRefuseNegativeCounts) {
    SetSlotNumber(10, 3, 12);
    EXPECT_EQ(u.sqd[3].num, 12);
    SetSlotNumber(10, 3, -4);
    EXPECT_EQ(u.sqd[3].num, 12);
    // Too large is handled differently from negative: 70000 is cut to 32767, the most a signed
    // 16-bit field holds, while -4 left the old 12.
    SetSlotNumber(10, 3, 70000);
    EXPECT_EQ(u.sqd[3].num, 32767) << "held to the field";
    // The mode picks the field: 1 writes fat, here held to 255, and 0 writes dam.
    SetSlotModeValue(10, 3, 1, 300);
    EXPECT_EQ(u.sqd[3].fat, 255);
    SetSlotModeValue(10, 3, 0, 4);
    EXPECT_EQ(u.sqd[3].dam, 4);
    SetSlotExperience(10, 32, 50);
    SetSlotExperience(10, 31, 50);
    EXPECT_EQ(u.sqd[31].exp, 50);
}

// The cut only marks the source; the paste moves the record, redirects the references and clears
// the old slot. One reference of several kinds is set up: attached unit, sub-unit, air group base
// and prim, leader, and HQ slot.
TEST_F(UnitEdits, CutAndPasteMovesTheUnitWithEveryReference) {
    u.x = 20;
    u.y = 21;
    gGameState.unitStatus[10] = 6;
    gGameState.unitWithdrawal[10] = 9;
    gUnits[11].hhq = 10;
    gUnits[12].subTo = 10;
    gAirGroups[3].base = 10;
    gAirGroups[4].prim = 10;
    gLeaders[5].unit = 10;
    gLeaders[5].dismissDelay = 2;
    gGameState.aiHqSlots[1][4] = 10;
    CutUnit(10);
    EXPECT_FALSE(PasteAvailable(10)) << "the source has a formation type";
    gUnits[50].type = 2;
    EXPECT_FALSE(PasteAvailable(50)) << "a slot with a formation type";
    // A slot is free when it has no formation type; a name of one blank does not make it taken.
    gUnits[50].type = 0;
    std::strcpy(gUnits[50].name, " ");
    ASSERT_TRUE(PasteAvailable(50));
    // The copy has to be taken before the paste, because u refers to slot 10 and is empty
    // afterwards.
    const Unit_s moved = u;
    ASSERT_TRUE(PasteUnit(50));
    Unit_s expect = moved;
    expect.next = gUnits[50].next; // the hex chain is rebuilt
    // Comparing the whole record by bytes also covers fields this test never names.
    EXPECT_EQ(std::memcmp(&gUnits[50], &expect, sizeof(Unit_s)), 0);
    EXPECT_EQ(gUnits[10].type, 0) << "the source is cleared";
    EXPECT_EQ(gGameState.unitStatus[50], 6);
    EXPECT_EQ(gGameState.unitWithdrawal[50], 9);
    EXPECT_EQ(gGameState.unitStatus[10], 0);
    EXPECT_EQ(gGameState.unitWithdrawal[10], 0);
    EXPECT_EQ(gUnits[11].hhq, 50);
    EXPECT_EQ(gUnits[12].subTo, 50);
    EXPECT_EQ(gAirGroups[3].base, 50);
    EXPECT_EQ(gAirGroups[4].prim, 50);
    EXPECT_EQ(gLeaders[5].unit, 50);
    // The leader follows the unit, and his running delay of 2 is dropped on the way.
    EXPECT_EQ(gLeaders[5].dismissDelay, 0);
    EXPECT_EQ(gGameState.aiHqSlots[1][4], 50);
    // With the source reset to 0, the same cut cannot be pasted twice.
    EXPECT_EQ(gUnitCutSource, 0);
    // The hex index finds the unit at its new id.
    bool found = false;
    // Units in a hex form a chain through next that ends at id 0. The hex of 20,21 lies at x times
    // the map width plus y.
    for (int id = gHexes[20 * kMapDim + 21].firstUnit; id != 0 && !found; id = gUnits[id].next)
        found = id == 50;
    EXPECT_TRUE(found);
}

// Unlike a cut, a copy leaves the source and the units attached to it alone. Slot 120 is past the
// 100 in use, so the count has to grow to at least 121 for the new unit to be included.
TEST_F(UnitEdits, CopyCarriesTheOrderStatusAndWithdrawalBytes) {
    gGameState.unitStatus[10] = 7;
    gGameState.unitWithdrawal[10] = 12;
    gUnits[11].hhq = 10;
    CopyUnit(10);
    ASSERT_TRUE(PasteUnit(120));
    EXPECT_STREQ(gUnits[120].name, "7th");
    EXPECT_EQ(gGameState.unitStatus[120], 7);
    EXPECT_EQ(gGameState.unitWithdrawal[120], 12);
    EXPECT_EQ(gUnits[10].type, 1) << "a copy keeps the source";
    EXPECT_EQ(gUnits[11].hhq, 10) << "and its references";
    EXPECT_GE(gUnitCount, 121) << "the pasted unit is within the units in use";
    EXPECT_FALSE(PasteUnit(121)) << "the copy source is used once";
}

TEST_F(UnitEdits, MpAndSmpFollowTheUnitsState) {
    u.x = 30;
    u.y = 30;
    u.fortBuild = 5;
    SetUnitMpSmp(10, 5, 40);
    // Setting the points also ends any fort building under way.
    EXPECT_EQ(u.fortBuild, 0);
    // The unit's state may allow less than the 5 asked for, so the checks compare fields with each
    // other. The strategic 40 is given only if at least 1 movement point remains.
    EXPECT_EQ(u.cur, u.move);
    EXPECT_LE(u.cur, 5);
    EXPECT_EQ(u.curStrat, u.cur >= 1 ? 40 : 0);
    u.cur = 3;
    SetUnitMpSmp(10, -1, 40);
    EXPECT_EQ(u.cur, 3) << "a negative MP changes nothing";
    // An x of 0 alone means off the map, though y is still 30, and such a unit gets neither kind
    // of points.
    u.x = 0;
    SetUnitMpSmp(10, 5, 40);
    EXPECT_EQ(u.cur, 0) << "off the map";
    EXPECT_EQ(u.curStrat, 0);
    std::strcpy(u.name, "Moscow Military District");
    // A unit named as a Military District loses its front number in this edit, even while off the
    // map.
    u.front = 4;
    SetUnitMpSmp(10, 5, 40);
    EXPECT_EQ(u.front, 0);
}

TEST_F(UnitEdits, ArrivalPickStoresTheClickedHex) {
    gEditorPlaceArrivalUnit = 10;
    // Another unit is selected on purpose, to show that the pick goes to the pending unit 10 and
    // then selects it. The pending id is cleared, so one pick takes one click.
    gEditUnit = 3;
    EXPECT_TRUE(PlaceArrivalHex(44, 55));
    EXPECT_EQ(u.ax, 44);
    EXPECT_EQ(u.ay, 55);
    EXPECT_EQ(gEditUnit, 10);
    EXPECT_EQ(gEditorPlaceArrivalUnit, 0);
    EXPECT_FALSE(PlaceArrivalHex(1, 1)) << "no pick pending";

    int x = 0, y = 0;
    // Without an arrival hex of its own the unit takes the view from its HQ, unit 20. That HQ
    // first has only an arrival hex, 70,71; once it stands on the map at 60,61, that place comes
    // first.
    u.ax = 0;
    u.hhq = 20;
    gUnits[20].ax = 70;
    gUnits[20].ay = 71;
    ArrivalPickCentre(10, &x, &y);
    EXPECT_EQ(x, 70);
    gUnits[20].x = 60;
    gUnits[20].y = 61;
    ArrivalPickCentre(10, &x, &y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 61);
}

// A formation: HQ 30 with corps 31 under it and division 32 under the
// corps; unit 33 is elsewhere.
class Formation : public UnitEdits {
  protected:
    void SetUp() override {
        // The base step clears the scenario, so it has to run before the records below are filled
        // in.
        UnitEdits::SetUp();
        // Ten men per element and 90 elements in the first slot make the later sums easy to
        // follow: 900 men for that slot.
        gGroundElems[7].men = 10;
        gGroundElems[7].type = 1;
        gObTypes[2].sqd[0] = 7;
        gObTypes[2].sqdNum[0] = 90;
        gObTypes[2].type = 1;
        // The editor computes needs of units not yet on the map too.
        gEditorMode = 1;
        for (int id : {30, 31, 32, 33}) {
            gUnits[id].type = 2;
            gUnits[id].nat = 1;
            gUnits[id].player = 1;
        }
        // The links point upward, from unit 32 to 31 and from 31 to 30. Unit 33 has none.
        gUnits[31].hhq = 30;
        gUnits[32].hhq = 31;
    }
    void TearDown() override {
        gEditorMode = 0;
        UnitEdits::TearDown();
    }
};

// Membership follows the chain of HQs, so unit 32 belongs to 30 through 31, but an HQ is not a
// member of itself.
TEST_F(Formation, MembersAreTheUnitsUnderItAndUnderItsSubHqs) {
    EXPECT_TRUE(InFormation(31, 30));
    EXPECT_TRUE(InFormation(32, 30));
    EXPECT_FALSE(InFormation(33, 30));
    EXPECT_FALSE(InFormation(30, 30));
}

// Strength S and experience 50 for the formation: each member is refilled
// at its own size and experience, a linked one (subTo above 0) at S / 3 of
// a TOE the refill counts in thirds.
TEST_F(Formation, StrengthLevelsRefillEachMemberFromItsToe) {
    gNewBuildReady = 100;
    // No variation makes the refilled counts exact, so they can be compared as equal.
    gNewBuildVariation = 0;
    gUnits[32].subTo = 32; // a parent of a broken-down formation
    gUnits[31].guards = 1;
    gUnits[31].subTo = 0;
    SetFormationStrengthLevelsTo(30, 100, 50);
    EXPECT_EQ(gUnits[31].sqd[0].u, 7);
    EXPECT_EQ(gUnits[31].sqd[0].num, 90);
    EXPECT_EQ(gUnits[31].morale, 65) << "Guards get 15 more";
    // In whole numbers 100 / 3 is 33, and 90 * 33 / 300 is 9.
    EXPECT_EQ(gUnits[32].sqd[0].num, 90 * 33 / 300) << "size 100 / 3 of a TOE in thirds";
    EXPECT_EQ(gUnits[33].sqd[0].num, 0) << "outside the formation";
    EXPECT_EQ(gUnits[30].sqd[0].num, 0) << "the HQ itself is no member";

    // Size 60 with ready 50: a linked unit's 20 leaves no damaged part,
    // the others' 60 do.
    gNewBuildReady = 50;
    gUnits[32].subTo = 40; // a sub-unit of another parent
    SetFormationStrengthLevelsTo(30, 60, 50);
    // Unit 31 gets 90 * 60 / 100 = 54 elements. The 10 points of size above ready 50 are the
    // damaged ones, 9, which leaves 45 sound.
    EXPECT_EQ(gUnits[31].sqd[0].num + gUnits[31].sqd[0].dam, 90 * 60 / 100);
    EXPECT_EQ(gUnits[31].sqd[0].dam, 90 * 10 / 100);
    // A third of size 60 is 20, which gives 90 * 20 / 300 = 6. As 20 is below ready 50, none of
    // them is damaged.
    EXPECT_EQ(gUnits[32].sqd[0].num, 90 * 20 / 300);
    EXPECT_EQ(gUnits[32].sqd[0].dam, 0);
}

TEST_F(Formation, SupplyLevelsGiveTheStoresAsShareOfTheNeeds) {
    gUnits[31].sqd[0].u = 7;
    gUnits[31].sqd[0].num = 90;
    gUnits[32].sqd[0].u = 7;
    gUnits[32].sqd[0].num = 45;
    // The second answer is the bad one. The first, a valid 50, must not be applied either, so the
    // four are taken together or not at all.
    const int32_t refused[4] = {50, -1, 50, 50};
    gUnits[31].sup = 77;
    SetFormationSupplyLevelsTo(30, refused);
    EXPECT_EQ(gUnits[31].sup, 77) << "a negative answer changes nothing";
    // Ammunition at 200 shows that a store may exceed the need; the share is not cut to 100.
    const int32_t percent[4] = {50, 200, 0, 100};
    SetFormationSupplyLevelsTo(30, percent);
    for (int id : {31, 32}) {
        const Unit_s& m = gUnits[id];
        // With a need of 0 the checks below would pass without any supplies being given, so the
        // need must be above zero first.
        ASSERT_GT(m.sNeed, 0) << id;
        EXPECT_EQ(m.sup, int64_t(m.sNeed) * 50 / 100) << id;
        EXPECT_EQ(m.ammo, int64_t(m.aNeed) * 200 / 100) << id;
        EXPECT_EQ(m.fuel, 0) << id;
        EXPECT_EQ(m.truck, m.vNeed) << id;
    }
    EXPECT_EQ(gUnits[33].sup, 0);

    // This command takes no arguments: it works on the unit being edited and the stored
    // percentages, so it reaches unit 33 outside the formation.
    gEditUnit = 33;
    gUnits[33].sqd[0].u = 7;
    gUnits[33].sqd[0].num = 90;
    gResupplyPercent[kResupplySupplies] = 100;
    ResupplyCurrentUnit();
    EXPECT_EQ(gUnits[33].sup, gUnits[33].sNeed);
}

TEST_F(Formation, ObTypeMenCutForLinkedUnits) {
    gObTypes[2].sqd[1] = 7;
    gObTypes[2].sqdNum[1] = 10;
    gObTypes[2].sqd[2] = 0;
    gObTypes[2].sqdNum[2] = 50; // no element: no men
    // 90 and 10 elements of 10 men give 1000.
    EXPECT_EQ(GetObTypeMen(0, 2), 1000);
    EXPECT_EQ(GetObTypeMen(0, 0), 0) << "type 0 is no type";
    gUnits[31].subTo = 40; // a sub-unit: a third of each number
    // Each slot is divided by itself and rounded down: 90 / 3 is 30 and 10 / 3 is 3, so 330 men.
    EXPECT_EQ(GetObTypeMen(31, 2), (30 + 3) * 10);
    gUnits[31].subTo = 31; // the parent: what two thirds leave
    // The parent keeps what two sub-units leave: 90 - 60 is 30 and 10 - 6 is 4, so 340 men. With
    // 330 twice, the three parts again make 1000 and no rounding loses men.
    EXPECT_EQ(GetObTypeMen(31, 2), (90 - 60 + 10 - 6) * 10);
    gUnits[31].subTo = 0;
    EXPECT_EQ(GetObTypeMen(31, 2), 1000);
}

// This test has no fixture, so it clears the scenario itself at both ends.
TEST(ObEdits, DatesMonthsAndShownFields) {
    ClearScenarioData();
    ObType_s& o = gObTypes[40];
    o.firstYear = 1941;
    o.firstMonth = 11;
    SetObDate(40, kObFirstYear, 1938);
    SetObDate(40, kObFirstYear, 1946);
    EXPECT_EQ(o.firstYear, 1941);
    SetObDate(40, kObFirstMonth, 0);
    SetObDate(40, kObFirstMonth, 13);
    EXPECT_EQ(o.firstMonth, 11);
    // Month 11 was valid in 1941 but not in 1945, so changing the year has to look at the month
    // again and lower it to 9.
    SetObDate(40, kObFirstYear, 1945);
    EXPECT_EQ(o.firstYear, 1945);
    EXPECT_EQ(o.firstMonth, 9) << "no formation type after September 1945";
    SetObDate(40, kObLastYear, 1945);
    // The same limit applies from the other side, when the month is entered after the year.
    SetObDate(40, kObLastMonth, 12);
    EXPECT_EQ(o.lastMonth, 9);

    const struct {
        int cls, kind;
        bool cp, motor;
    } cases[] = {{1, 9, false, true},   {2, 9, true, false},  {2, 11, true, false},
                 {2, 12, false, false}, {3, 10, false, true}, {4, 10, false, false}};
    // The CP limit depends on class and kind: class 2 shows it for kinds 9 and 11 but not 12.
    // Motorization appears in the rows of classes 1 and 3.
    for (const auto& c : cases) {
        o.obClass = uint8_t(c.cls);
        o.type = int16_t(c.kind);
        EXPECT_EQ(ObShowsCpLimit(40), c.cp) << c.cls << "/" << c.kind;
        EXPECT_EQ(ObShowsMotorization(40), c.motor) << c.cls;
    }
    SetObMotorization(40, 3);
    EXPECT_EQ(o.obMotorization, 0);
    SetObMotorization(40, 2);
    EXPECT_EQ(o.obMotorization, 2);
    SetObCpLimit(40, 1000);
    EXPECT_EQ(o.cpLimit, 0);

    // QTY: a negative count would refill a unit with negative damaged
    // elements, so it is refused; a large one is held to the field.
    const struct { int value, stored; } counts[] = {{12, 12}, {-5, 12}, {70000, 32767}, {0, 0}};
    // The rows build on each other: -5 expects the 12 stored by the row before it, so their order
    // matters.
    for (const auto& c : counts) {
        SetObSlotNumber(40, 2, c.value);
        EXPECT_EQ(o.sqdNum[2], c.stored) << c.value;
    }

    // The element a slot's pick starts on.
    gObTypes[39].sqd[0] = 5;
    o.sqd[0] = 0;
    o.sqd[3] = 8;
    EXPECT_EQ(ObSlotStartElement(40, 0, false), 5) << "the previous type's first slot";
    EXPECT_EQ(ObSlotStartElement(40, 4, false), 8) << "the slot above";
    EXPECT_EQ(ObSlotStartElement(40, 3, false), 8);
    o.type = 0;
    // With the flag set and kind 0, the slot's own 8 is passed over and the empty slot 2 above
    // gives 0.
    EXPECT_EQ(ObSlotStartElement(40, 3, true), 0) << "the pick of a type of no kind starts at the slot above";
    ClearScenarioData();
}

TEST(WithdrawalList, RowsByNationAndTurnAndClearAll) {
    ClearScenarioData();
    const struct {
        int id, type, nat, turn;
    } units[] = {{5, 1, 12, 30}, {6, 1, 1, 40},   {7, 1, 1, 10}, {8, 0, 1, 10},
                 {9, 1, 30, 10}, {10, 1, 1, 250}, {11, 1, 1, 0}, {12, 1, 12, 30}};
    // Four units must stay out of the list: 8 has no type, 9 has nation 30, 10 has turn 250 and 11
    // has turn 0.
    for (const auto& x : units) {
        gUnits[x.id].type = int16_t(x.type);
        gUnits[x.id].nat = int16_t(x.nat);
        gUnits[x.id].withdrawTurn = int16_t(x.turn);
        gUnits[x.id].withdraw = 1;
        gGameState.unitWithdrawal[x.id] = uint8_t(x.turn);
    }
    gWithdrawals[3].reserved_0[0] = 5;
    const std::vector<WithdrawalRow_s> rows = ListWithdrawalRows();
    // Rows go by nation, then turn, and equal turns by id, as 5 before 12. A row of zeros closes
    // each nation's group.
    const int expected[][2] = {{7, 10}, {6, 40}, {0, 0}, {5, 30}, {12, 30}, {0, 0}};
    // The sizes must match before the loop, which reads the expected table by the index of the
    // returned rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].unit, expected[i][0]) << i;
        EXPECT_EQ(rows[i].turn, expected[i][1]) << i;
    }
    ClearAllWithdrawals();
    EXPECT_TRUE(ListWithdrawalRows().empty());
    // The clearing must reach every slot, including units the list leaves out, such as 10 with
    // turn 250.
    for (int id = 0; id < kMaxUnits; ++id) {
        ASSERT_EQ(gUnits[id].withdraw, 0) << id;
        ASSERT_EQ(gGameState.unitWithdrawal[id], 0) << id;
    }
    EXPECT_EQ(gWithdrawals[3].reserved_0[0], 0);
    ClearScenarioData();
}

} // namespace
