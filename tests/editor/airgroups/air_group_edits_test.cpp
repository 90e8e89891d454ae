// The Air Groups tab's edits: the number fields at their limits and past
// them, the aircraft and nation picks, the toggles, the delay and withdrawal
// tool tips, CUT/COPY/PASTE, DEFAULT ALL over free records, the row colours
// and the air set-up a save or the map runs once the tab was built.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "editor/airgroups/air_group_edits.h"
#include "editor/editor_files.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "state/settings/editor_flags.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// The record the number fields, toggles, tips and colours are tried on.
constexpr int kGroup = 7;

// The tests work on the global record tables, so each one starts from cleared scenario data and
// leaves it cleared. The cut and copy sources are reset beside it, with 0 standing for no source.
class AirGroupEdits : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearScenarioData();
        gAirGroupCutSource = gAirGroupCopySource = 0;
    }
    void TearDown() override {
        gEditAirGroup = 0;
        gAirGroupCutSource = gAirGroupCopySource = 0;
        gEditorAirInitPending = 0;
        ClearScenarioData();
    }
};

// Each field takes its lowest value, its highest and then 3. The 3 comes last because the record
// must still hold it after the three refused values.
TEST_F(AirGroupEdits, FieldsTakeTheirTypesRangeOnly) {
    const struct {
        AirGroupField_e field;
        int64_t low, high;
    } fields[] = {
        {kAgReady, 0, 255},
        {kAgReserve, 0, 255},
        {kAgDamaged, 0, 255},
        {kAgExperience, 0, 255},
        {kAgMorale, 0, 255},
        {kAgDelay, INT16_MIN, INT16_MAX},
        {kAgWithdraw, INT16_MIN, INT16_MAX},
    };
    static_assert(std::size(fields) == kAgFieldCount);
    for (const auto& f : fields) {
        for (int64_t v : {f.low, f.high, int64_t(3)}) {
            EXPECT_TRUE(SetAirGroupField(kGroup, f.field, v)) << f.field;
            EXPECT_EQ(AirGroupFieldValue(kGroup, f.field), v) << f.field;
        }
        // A plane count of 300 is refused instead of keeping 44.
        for (int64_t v : {f.low - 1, f.high + 1, int64_t(300) + (f.high > 255 ? 70000 : 0)}) {
            // For the byte fields the values are -1, 256 and 300; for the 16-bit ones -32769,
            // 32768 and 70300, as 300 itself would fit there.
            EXPECT_FALSE(SetAirGroupField(kGroup, f.field, v)) << f.field << " " << v;
            EXPECT_EQ(AirGroupFieldValue(kGroup, f.field), 3) << f.field;
        }
    }
    // A weapon count may be negative and has the signed 16-bit range. Slot 9 is taken and slot 10
    // refused, as is the record number one past the end of the table.
    EXPECT_TRUE(SetAirGroupWeaponCount(kGroup, 9, -4));
    EXPECT_EQ(gAirGroups[kGroup].wpnNum[9], -4);
    EXPECT_FALSE(SetAirGroupWeaponCount(kGroup, 9, 40000));
    EXPECT_FALSE(SetAirGroupWeaponCount(kGroup, 10, 1));
    EXPECT_FALSE(SetAirGroupField(kMaxAirGroups, kAgReady, 1));
}

TEST_F(AirGroupEdits, AircraftPickCopiesWeaponsAndNationSetsTheSide) {
    Aircraft_s& a = gAircraft[12];
    // The three arrays get different patterns, so a copy that mixed them up would show: slot 4
    // holds 104 in wpn, 4 in wpnNum and 1 in wpnFace.
    for (int s = 0; s < kAirWeaponSlots; ++s) {
        a.wpn[s] = int16_t(100 + s);
        a.wpnNum[s] = int16_t(s);
        a.wpnFace[s] = int16_t(s % 3);
    }
    // PickAircraft is given the tab and the aircraft but no group, so the record to change has to
    // be set here first.
    gEditAirGroup = kGroup;
    PickAircraft(kTabAirGroups, 12);
    const AirGroup_s& g = gAirGroups[kGroup];
    EXPECT_EQ(g.airType, 12);
    for (int s = 0; s < kAirWeaponSlots; ++s) {
        EXPECT_EQ(g.wpn[s], 100 + s);
        EXPECT_EQ(g.wpnNum[s], s);
        EXPECT_EQ(g.wpnFace[s], s % 3);
    }
    // Nation 12 gives side 2 and the other four give side 1. With 12 first, the next pick has to
    // bring the side back from 2 to 1.
    const struct { int nation, side; } nations[] = {{12, 2}, {1, 1}, {3, 1}, {0, 1}, {38, 1}};
    for (const auto& n : nations) {
        PickNation(kTabAirGroups, n.nation);
        EXPECT_EQ(g.nat, n.nation);
        EXPECT_EQ(g.player, n.side) << n.nation;
    }
}

TEST_F(AirGroupEdits, TogglesOfMissionsAndGuards) {
    AirGroup_s& g = gAirGroups[kGroup];
    g.mission = 13;
    // The toggle swaps mission 13 for 1 and back, and trainedAs moves along with it: 1 with
    // mission 1, 2 with mission 13.
    ToggleAirGroupMissionType(kGroup);
    EXPECT_EQ(g.mission, 1);
    EXPECT_EQ(g.trainedAs, 1);
    ToggleAirGroupMissionType(kGroup);
    EXPECT_EQ(g.mission, 13);
    EXPECT_EQ(g.trainedAs, 2);
    ToggleAirGroupNightMissions(kGroup);
    ToggleAirGroupGuards(kGroup);
    EXPECT_EQ(g.nightFly, 1);
    EXPECT_EQ(g.guards, 1);
    ToggleAirGroupNightMissions(kGroup);
    EXPECT_EQ(g.nightFly, 0);
}

TEST_F(AirGroupEdits, DelayAndWithdrawTips) {
    gGameState.year = 1942;
    gGameState.month = 3;
    gGameState.day = 1;
    AirGroup_s& g = gAirGroups[kGroup];
    g.player = kSideSoviet;
    EXPECT_EQ(AirGroupDelayTip(kGroup), u"Click to set delay");
    EXPECT_EQ(AirGroupWithdrawTip(kGroup), u"Click to set withdraw.");
    g.delay = 1;
    // One turn: the date a week on, and the current date if it moves second.
    EXPECT_EQ(AirGroupDelayTip(kGroup),
              u"Click to set delay.~Air group will arrive: ~8 Mar 1942 (if Soviet moves "
              u"first) ~1 Mar 1942 (if Soviet moves second)");
    // Three turns are 21 days: 1 March becomes 22 March, or 15 March, one week less, if the side
    // moves second.
    g.withdraw = 3;
    EXPECT_EQ(AirGroupWithdrawTip(kGroup),
              u"Click to set withdraw.~Air group will withdraw: ~22 Mar 1942 (if "
              u"Soviet moves first) ~15 Mar 1942 (if Soviet moves second)");
    g.player = kSideAxis;
    EXPECT_EQ(AirGroupDelayTip(kGroup), u"Click to set delay.~Air group will arrive: ~8 Mar 1942");
    EXPECT_EQ(AirGroupWithdrawTip(kGroup), u"Click to set withdraw.~Airgroup will withdraw: ~22 Mar 1942");
    g.player = 3;
    EXPECT_EQ(AirGroupDelayTip(kGroup), u"");
}

TEST_F(AirGroupEdits, CutPasteMovesTheRecordAndCopyKeepsIt) {
    std::strcpy(gAirGroups[5].name, "JG 51");
    gAirGroups[5].type = 1;
    gAirGroups[5].ready = 30;
    gAirGroups[6].type = 1; // in use
    // A name of one blank with type 0 still counts as a free record, so paste is offered here and
    // refused on record 6.
    std::strcpy(gAirGroups[9].name, " ");
    EXPECT_FALSE(AirGroupPasteAvailable(9)); // no source yet
    CutAirGroup(5);
    EXPECT_EQ(gAirGroupCutSource, 5);
    EXPECT_FALSE(AirGroupPasteAvailable(6));
    ASSERT_TRUE(AirGroupPasteAvailable(9));
    // Record 0 is refused as a target, and the refusal keeps the cut source, or the paste into 9
    // below would fail.
    EXPECT_FALSE(PasteAirGroup(0));
    ASSERT_TRUE(PasteAirGroup(9));
    EXPECT_STREQ(gAirGroups[9].name, "JG 51");
    EXPECT_EQ(gAirGroups[9].ready, 30);
    const AirGroup_s zero{};
    EXPECT_EQ(std::memcmp(&gAirGroups[5], &zero, sizeof zero), 0);
    EXPECT_EQ(gAirGroupCutSource, 0);
    EXPECT_EQ(gAirGroupCopySource, 0);

    // The first cut and paste emptied record 5, which is why it can be the target now.
    CutAirGroup(9);
    CopyAirGroup(9); // forgets the cut
    EXPECT_EQ(gAirGroupCutSource, 0);
    ASSERT_TRUE(PasteAirGroup(5));
    EXPECT_STREQ(gAirGroups[5].name, "JG 51");
    EXPECT_STREQ(gAirGroups[9].name, "JG 51");
    EXPECT_EQ(gAirGroupCopySource, 0);
}

TEST_F(AirGroupEdits, DefaultAllRewritesFreeRecordsFromAircraftZero) {
    gAircraft[0].wpn[0] = 3;
    gAircraft[0].wpnNum[0] = 1;
    gAircraft[4].wpn[2] = 8;
    gAircraft[4].wpnNum[2] = 2;
    gAirGroups[kGroup].airType = 4;
    gAirGroups[kGroup].wpn[0] = 99;
    gAirGroups[100].wpn[5] = 99; // free: aircraft 0's slots
    DefaultAirGroupWeapons(kGroup);
    // Aircraft 4 has nothing in slot 0, so the group's 99 there becomes 0: empty slots are copied
    // too.
    EXPECT_EQ(gAirGroups[kGroup].wpn[0], 0);
    EXPECT_EQ(gAirGroups[kGroup].wpn[2], 8);
    EXPECT_EQ(gAirGroups[100].wpn[5], 99); // DEFAULT touches the current group only
    // A group without a type takes aircraft record 0's slots, as DEFAULT ALL
    // gives it.
    gAirGroups[101].wpn[5] = 99;
    DefaultAirGroupWeapons(101);
    EXPECT_EQ(gAirGroups[101].wpn[0], 3);
    EXPECT_EQ(gAirGroups[101].wpnNum[0], 1);
    EXPECT_EQ(gAirGroups[101].wpn[5], 0);
    DefaultAllAirGroupWeapons();
    for (int g : {0, 100, kMaxAirGroups - 1}) {
        EXPECT_EQ(gAirGroups[g].wpn[0], 3) << g;
        EXPECT_EQ(gAirGroups[g].wpnNum[0], 1) << g;
        EXPECT_EQ(gAirGroups[g].wpn[5], 0) << g;
    }
    EXPECT_EQ(gAirGroups[kGroup].wpn[2], 8);
}

TEST_F(AirGroupEdits, RowColours) {
    gGameState.lastTurn = 20;
    gGameState.playMinX = 1;
    gGameState.playMaxX = 100;
    gGameState.playMaxY = 100;
    gUnits[40].x = 10;
    gUnits[40].y = 10;
    gUnits[40].hq = 5;
    gUnits[41] = gUnits[40];
    gUnits[41].hq = 4;
    // With last turn 20, delays of 1 and 19 share a colour and 20 gets another. With no delay the
    // base decides: the unit with hq 5 gives 0, while hq 4 or no base gives 0xFF111111.
    const struct {
        int delay, base;
        uint32_t colour;
    } cases[] = {{1, 40, 0xFF11EE00}, {19, 40, 0xFF11EE00}, {20, 40, 0xFF00EEEE},
                 {0, 40, 0},          {0, 41, 0xFF111111},  {0, 0, 0xFF111111}};
    for (const auto& c : cases) {
        AirGroup_s& g = gAirGroups[kGroup];
        g.type = 1;
        g.delay = int16_t(c.delay);
        g.base = int16_t(c.base);
        EXPECT_EQ(AirGroupRowColour(kGroup, 3), c.colour) << c.delay << "/" << c.base;
    }
    // The row named by the second argument gets its own colour, although the last case left it
    // without a base.
    EXPECT_EQ(AirGroupRowColour(kGroup, kGroup), 0xFFFF1010u);
    gAirGroups[kGroup].type = 0;
    EXPECT_EQ(AirGroupRowColour(kGroup, 3), 0u); // a free record
}

TEST_F(AirGroupEdits, PendingAirSetUpRunsOnceBeforeSaveOrMap) {
    gPlanes[3].acType = 4;
    RunPendingAirInit(); // not pending: nothing happens
    EXPECT_EQ(gPlanes[3].acType, 4);
    gEditorAirInitPending = 1;
    gGameState.pilotQuality[kSideAxis] = 0; // below 40: set up from scratch
    RunPendingAirInit();
    EXPECT_EQ(gPlanes[3].acType, 0);
    // The run clears the flag itself, so a further call is the do-nothing case tried first.
    EXPECT_EQ(gEditorAirInitPending, 0);
}

} // namespace
