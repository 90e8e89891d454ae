// The Air Groups tab on a small air war: the rows and their derived values,
// every step of the row test, the class buttons and share ranges, the sort
// keys, and the commands over the listed groups.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "report/air_groups/air_group_commands.h"
#include "report/air_groups/air_groups_tab_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/table_access.h"
#include "tests/report/air_report_world.h"
#include "tests/report/prompt_answers.h"

namespace {

// These are references to the static members of PromptAnswers_s, so a test that assigns gAirAnswer
// or gAirYes sets what the commands' prompts will be told, and gAirPrompts reads their running
// count.
int32_t& gAirAnswer = PromptAnswers_s::answer;
int& gAirYes = PromptAnswers_s::yes;
int& gAirPrompts = PromptAnswers_s::prompts;

// The ids in s, such as s.jg51, index the global tables gAirGroups, gUnits and gPilots. The report
// copies those tables into rows, so a test that changes a record must call BuildAirGroupReportList
// before it looks at the rows again, while a change of filter is seen without a rebuild.
class AirGroupTab : public ::testing::Test {
  protected:
    AirReportWorld_s s;
    PromptAnswers_s answers;
    // gtest makes a new fixture object for each test, but the game tables are globals, so Build
    // has to fill them again or one test would see the records another has changed.
    void SetUp() override {
        s.Build();
        answers.Install();
    }
    // The hooks and filters outlive the fixture object. They are put back here because TearDown
    // also runs when an ASSERT has left the test body early.
    void TearDown() override {
        answers.Restore();
        ResetAirGroupFilters();
    }
    // A byte copy of the whole group table. Comparing two copies shows a stray write to any field
    // of any group, not just to the fields a test names.
    static std::vector<uint8_t> GroupBytes() {
        std::vector<uint8_t> bytes(sizeof gAirGroups);
        memcpy(bytes.data(), gAirGroups, sizeof gAirGroups);
        return bytes;
    }
};

TEST_F(AirGroupTab, RowsCopyQualifyingGroupsAndDeriveTheirShares) {
    const AirGroupReportRow_s& jg51 = s.RowOf(s.jg51);
    EXPECT_EQ(jg51.maxPlanes, 40);
    EXPECT_EQ(jg51.readyPct, 50);
    EXPECT_EQ(jg51.totalPct, 50);
    EXPECT_EQ(jg51.pilots, 20);
    EXPECT_EQ(jg51.travelPct, 0);
    // kg3 has 40 ready planes for a maximum of 40, which gives 100. A total of 115 means 46
    // planes, 46 * 100 / 40, so the total share is not capped at 100.
    const AirGroupReportRow_s& kg3 = s.RowOf(s.kg3);
    EXPECT_EQ(kg3.readyPct, 100);
    EXPECT_EQ(kg3.totalPct, 115) << "ready, reserve and damaged over the maximum";
    // The unused sizes have no maximum: both shares 0, no division.
    const AirGroupReportRow_s& unsized = s.RowOf(s.unsized);
    EXPECT_EQ(unsized.maxPlanes, 0);
    EXPECT_EQ(unsized.readyPct, 0);
    EXPECT_EQ(unsized.totalPct, 0);
    // Not arrived: no travel share; from the reserve this turn: 100.
    EXPECT_EQ(s.RowOf(s.jg3Reserve).travelPct, -1);
    // The rows are copies, so this shows only after the rebuild below. The value is a marker and
    // not a distance, and the row turns it into a share of 100.
    gAirGroups[s.jg51].traveled = kTravelledFromReserve;
    // A group still arriving is copied; one further away, without a type or
    // a nation is not.
    gAirGroups[s.seeaufkl].delay = 4;
    gAirGroups[s.gruppo].nat = 0;
    BuildAirGroupReportList();
    EXPECT_EQ(s.RowOf(s.jg51).travelPct, 100);
    EXPECT_STREQ(s.RowOf(s.jg54Arriving).group.name, "IV./JG 54");
    // A group that was not copied leaves its row with an empty name, and that is how the tests
    // tell an unused row.
    EXPECT_EQ(s.RowOf(s.seeaufkl).group.name[0], 0);
    EXPECT_EQ(s.RowOf(s.gruppo).group.name[0], 0);
}

TEST_F(AirGroupTab, PilotCountsOfOnePassEqualAScanPerGroup) {
    // Move some pilots between groups and free others.
    gPilots[3].group = int16_t(s.kg3);
    // 0 and -5 both stand for no group. A count kept in an array by group number has to pass over
    // them, as -5 would land before its start.
    gPilots[40].group = 0;
    gPilots[41].group = -5;
    BuildAirGroupReportList();
    // The number of compared rows is checked at the end, since a loop that skipped every row as
    // unnamed would otherwise pass without testing anything.
    int compared = 0;
    for (const AirGroupReportRow_s& r : gAirGroupReportRows) {
        if (r.group.name[0] == 0) continue;
        ++compared;
        EXPECT_EQ(r.pilots, CountGroupPilotsPlain(r.slot)) << r.group.name;
    }
    EXPECT_EQ(compared, 13);
}

TEST_F(AirGroupTab, EachStepOfTheRowTestDropsItsGroups) {
    // Taken while no filter is set, this is the full list that each case below narrows.
    const std::vector<int> all = s.AxisShown();
    EXPECT_EQ(s.Listed(), all) << "the side's groups at bases on the map and in the reserve";
    struct Case_s {
        const char* what;
        std::function<void()> set;
        std::vector<int> expected;
    };
    // The cases capture this reference. It stays good through the resets in the loop because the
    // filters are one global object that is changed in place.
    AirGroupReportFilters_s& f = gAirGroupFilters;
    // Bounds are inclusive: jg51 at exactly 50 is in "ready 50..100+". The range 101..101 is
    // stored as 100 and open end, so kg3 at 115 matches. Neither frozen setting lists the reserve
    // group, which stands at no base, and the setting 2 also lists italianBombers at tiredBase.
    const std::vector<Case_s> cases = {
        {"nation Italy", [&] { f.nation = 3; }, {s.gruppo, s.italianBombers}},
        {"size Unsd1", [&] { f.size = 4; }, {s.unsized}},
        {"base A", [&] { f.base = s.baseA; }, {s.jg51, s.kg3, s.gruppo, s.seeaufkl, s.unsized, s.flown}},
        {"base: the reserve", [&] { f.base = kReserveFilter; }, {s.jg3Reserve}},
        {"command", [&] { f.command = s.airHq; },
         AirReportWorld_s::Sorted(
             {s.jg51, s.kg3, s.gruppo, s.jg52Frozen, s.seeaufkl, s.unsized, s.italianBombers, s.flown})},
        {"command: the reserve", [&] { f.command = kReserveFilter; }, {s.jg3Reserve}},
        {"aircraft", [&] { f.aircraft = s.bf109; }, {s.jg51, s.jg52Frozen, s.jg3Reserve, s.unsized, s.flown}},
        {"class flag LB cleared", [&] { ToggleAirGroupClassFilter(4); },
         AirReportWorld_s::Sorted(
             {s.jg51, s.gruppo, s.jg52Frozen, s.jg3Reserve, s.seeaufkl, s.unsized, s.flown})},
        {"ready 50..100+", [&] { SetAirGroupPercentRange(true, 50, 120); },
         AirReportWorld_s::Sorted({s.jg51, s.kg3, s.gruppo, s.jg3Reserve, s.italianBombers, s.flown})},
        {"ready 0..25", [&] { SetAirGroupPercentRange(true, 0, 25); }, {s.jg52Frozen, s.seeaufkl, s.unsized}},
        {"total 100..100+", [&] { SetAirGroupPercentRange(false, 101, 101); }, {s.kg3}},
        {"bases not frozen",
         [&] { f.frozen = 1; },
         {s.jg51, s.kg3, s.gruppo, s.seeaufkl, s.unsized, s.flown}},
        {"frozen bases", [&] { f.frozen = 2; }, {s.jg52Frozen, s.italianBombers}},
    };
    // The reset comes before each setter so that the filters do not add up from case to case. The
    // rows are not rebuilt, because the row test reads the filters when it is asked.
    for (const Case_s& c : cases) {
        ResetAirGroupFilters();
        c.set();
        EXPECT_EQ(s.Listed(), AirReportWorld_s::Sorted(c.expected)) << c.what;
    }
}

TEST_F(AirGroupTab, OnlyGroupsAtAnAirBaseOnTheMapOrInTheReserveAreListed) {
    // A group at a corps HQ is the side's and named, but not at an air base.
    EXPECT_EQ(s.RowOf(s.atCorps).group.player, 1);
    // IsAirGroupRowListed takes a row number, so the row's address is turned back into its index
    // in gAirGroupReportRows.
    EXPECT_FALSE(IsAirGroupRowListed(int(&s.RowOf(s.atCorps) - gAirGroupReportRows)));
    // The reserve group is listed whatever base it names; delay 2 is not.
    gAirGroups[s.jg3Reserve].base = int16_t(s.corps);
    // An x of 0 takes the base off the map. Its group jg52Frozen must then leave the list, while
    // the reserve group stays although its base field now names a corps HQ.
    gUnits[s.frozenBase].x = 0;
    BuildAirGroupReportList();
    std::vector<int> expected = s.AxisShown();
    std::erase(expected, s.jg52Frozen);
    EXPECT_EQ(s.Listed(), expected) << "a base off the map drops its groups";
    // An unnamed group is never listed.
    gAirGroups[s.jg51].name[0] = 0;
    // expected still lacks jg52Frozen from the step above, so this second list checks both losses
    // together.
    BuildAirGroupReportList();
    std::erase(expected, s.jg51);
    EXPECT_EQ(s.Listed(), expected);
}

TEST_F(AirGroupTab, GuardsFilterActsOnTheSovietSideOnly) {
    gGameState.playerSide = 2;
    BuildAirGroupReportList();
    EXPECT_EQ(s.Listed(), AirReportWorld_s::Sorted({s.guards, s.plainIap}));
    // 1 keeps only guards groups and 2 only the others. The filter works on the rows already
    // built, so only the change of side needed a rebuild.
    gAirGroupFilters.guards = 1;
    EXPECT_EQ(s.Listed(), std::vector<int>{s.guards});
    gAirGroupFilters.guards = 2;
    EXPECT_EQ(s.Listed(), std::vector<int>{s.plainIap});
    // The Axis groups ignore it.
    gGameState.playerSide = 1;
    // The filter is still at 2, which would drop a guards group on the Soviet side. Marking jg51
    // as guards therefore shows that the Axis list does not look at it.
    gAirGroups[s.jg51].guards = 1;
    BuildAirGroupReportList();
    EXPECT_EQ(s.Listed(), s.AxisShown());
}

TEST_F(AirGroupTab, ClassButtonsFollowTheirAllAndNoneRules) {
    // f looks straight into the live filter, while flags() returns a copy. That is why defaults
    // keeps the first state through the clicks that follow.
    const uint8_t* f = gAirGroupFilters.classFlags;
    const auto flags = [&] { return std::vector<uint8_t>(f, f + kClassFlags); };
    const std::vector<uint8_t> defaults = flags();
    // There are 15 flags, and "None" is the last, index 14. Setting it clears all the others.
    ToggleAirGroupClassFilter(kClassNone);
    EXPECT_EQ(flags(), std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Choosing a class while "None" is set clears "None" and leaves just that class on.
    ToggleAirGroupClassFilter(0);
    EXPECT_EQ(flags(), std::vector<uint8_t>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.Listed(),
              AirReportWorld_s::Sorted({s.jg51, s.gruppo, s.jg52Frozen, s.jg3Reserve, s.unsized, s.flown}))
        << "None then F lists only fighters";
    // "None" while set is only cleared; "All" while set does nothing.
    ToggleAirGroupClassFilter(kClassNone);
    // The first click goes from F alone to "None" alone. The second only takes "None" away, so
    // every flag is 0 and the earlier choice does not come back.
    ToggleAirGroupClassFilter(kClassNone);
    EXPECT_EQ(flags(), std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ToggleAirGroupClassFilter(kClassAll);
    EXPECT_EQ(flags(), defaults);
    ToggleAirGroupClassFilter(kClassAll);
    EXPECT_EQ(flags(), defaults);
    // Clearing a class clears "All"; the seaplanes come back only through "All".
    ToggleAirGroupClassFilter(10);
    EXPECT_EQ(f[10], 0);
    EXPECT_EQ(f[kClassAll], 0);
    ToggleAirGroupClassFilter(kClassAll);
    EXPECT_EQ(flags(), defaults);
    // Out of range: nothing.
    ToggleAirGroupClassFilter(15);
    // 15 and -1 are the first indexes beyond either end of the 15 flags, where an unchecked write
    // would change neighbouring fields.
    ToggleAirGroupClassFilter(-1);
    EXPECT_EQ(flags(), defaults);
}

TEST_F(AirGroupTab, PercentRangesAndTheirTexts) {
    // from and to are the numbers asked for; wantFrom and wantTo are what the filter must hold
    // after they have been brought into range.
    struct Case_s {
        int32_t from, to;
        int32_t wantFrom, wantTo;
        const char16_t* text;
    };
    // An upper bound above 100 becomes the open end, shown as "100+". An upper bound below the
    // lower is raised to it, so 60 and 30 give 60..60. A lower bound above 100 becomes 100, and a
    // negative one switches the range off with -1 in both fields.
    const Case_s cases[] = {
        {50, 120, 50, kPercentOpenEnd, u"50..100+"},
        {50, 80, 50, 80, u"50..80"},
        {60, 30, 60, 60, u"60..60"},
        {150, 200, 100, kPercentOpenEnd, u"100..100+"},
        {-1, 0, -1, -1, u"ALL"},
    };
    for (const Case_s& c : cases) {
        SetAirGroupPercentRange(true, c.from, c.to);
        EXPECT_EQ(gAirGroupFilters.readyFrom, c.wantFrom) << c.from << ".." << c.to;
        EXPECT_EQ(gAirGroupFilters.readyTo, c.wantTo) << c.from << ".." << c.to;
        EXPECT_EQ(AirGroupRangeText(gAirGroupFilters.readyFrom, gAirGroupFilters.readyTo), c.text);
    }
    // One range turns the other off.
    SetAirGroupPercentRange(true, 10, 20);
    SetAirGroupPercentRange(false, 30, 40);
    EXPECT_EQ(gAirGroupFilters.readyFrom, -1);
    EXPECT_EQ(gAirGroupFilters.readyTo, -1);
    // The same rule the other way round: setting the ready range switches the total range off.
    SetAirGroupPercentRange(true, 10, 20);
    EXPECT_EQ(gAirGroupFilters.totalFrom, -1);
}

TEST_F(AirGroupTab, SortKeysOrderTheRows) {
    // Loc ascending: the reserve first (-1, -1), then the bases by x.
    gAirGroupSortState[3] = kSortAscending;
    // Sorting happens while the rows are built, so a new sort state has no effect until this call.
    BuildAirGroupReportList();
    const std::vector<int> order = s.ListedInOrder();
    // This has to be an ASSERT, since front() on an empty list below would be undefined.
    ASSERT_EQ(order.size(), s.AxisShown().size());
    EXPECT_EQ(order.front(), s.jg3Reserve);
    // The loop starts at 2 so that the first pair is entries 1 and 2. Entry 0 is the reserve
    // group, whose base gives no place to compare. Equal x is allowed because several groups share
    // base A.
    for (size_t i = 2; i < order.size(); ++i)
        EXPECT_LE(gUnits[gAirGroups[order[i - 1]].base].x, gUnits[gAirGroups[order[i]].base].x);
    gAirGroupSortState[3] = kSortDescending;
    BuildAirGroupReportList();
    EXPECT_EQ(s.ListedInOrder().back(), s.jg3Reserve);
    EXPECT_EQ(gUnits[gAirGroups[s.ListedInOrder().front()].base].x, 23) << "the base furthest east first";
    // Tot descending: the bomber group with its reserve and damaged first.
    ResetAirGroupFilters();
    // Column 16 holds the total share, in which kg3 with its 115 leads.
    gAirGroupSortState[16] = kSortDescending;
    BuildAirGroupReportList();
    EXPECT_EQ(s.ListedInOrder().front(), s.kg3);
}

TEST_F(AirGroupTab, PilotRowsSortByWhatTheyShow) {
    // The two fields disagree on purpose: by killTally pilot 2 would lead with 3 against 1, by
    // kills pilot 1 leads with 9 against 3.
    gPilots[1].kills = 9;
    gPilots[1].killTally = 1;
    gPilots[2].kills = 3;
    gPilots[2].killTally = 3;
    gPilots[5].plane = 9999;
    gPilotSortState[8] = kSortDescending;
    BuildAirGroupReportList();
    EXPECT_EQ(gPilotReportRows[0].slot, 1) << "Kill sorts by all kills";
    EXPECT_EQ(gPilotReportRows[1].slot, 2);
    // The kill sort is cleared first, so that the order below can come only from the plane column.
    memset(gPilotSortState, 0, sizeof gPilotSortState);
    gPilotSortState[9] = kSortDescending;
    BuildAirGroupReportList();
    EXPECT_EQ(gPilotReportRows[0].slot, 5) << "Plane sorts by the plane";
    // The pilot group filter.
    gAirGroupFilters.pilotGroup = s.gruppo;
    int listed = 0;
    for (int i = 0; i < kPilotReportRows; ++i)
        if (IsPilotRowListed(i)) {
            ++listed;
            EXPECT_EQ(gPilotReportRows[i].pilot.group, s.gruppo);
        }
    // The exact count also shows that the check inside the loop ran, as it would pass unseen if no
    // row were listed.
    EXPECT_EQ(listed, 12);
    // There is no rebuild here: the rows still hold the Axis pilots, and the row test compares
    // them with the current side each time it is called.
    gGameState.playerSide = 2;
    for (int i = 0; i < kPilotReportRows; ++i)
        EXPECT_FALSE(IsPilotRowListed(i)) << "the other side's pilots";
}

TEST_F(AirGroupTab, CodesOutsideTheTablesHaveNoText) {
    EXPECT_EQ(std::u16string(ReportNationCode(3)), u"IT");
    // Codes outside a table are compared as pointers, because building a string from a null
    // pointer would be undefined.
    EXPECT_EQ(ReportNationCode(13), nullptr);
    EXPECT_EQ(std::u16string(AirGroupSizeName(13)), u"Rgmt");
    EXPECT_EQ(AirGroupSizeName(15), nullptr);
    EXPECT_EQ(std::u16string(AircraftClassCode(8)), u"TR");
    EXPECT_EQ(PilotStatusName(5), nullptr);
}

// --- Commands --------------------------------------------------------------

TEST_F(AirGroupTab, NightMissionsOnItalianFightersChangeExactlyThoseGroups) {
    // Two filters together leave a single group: nation 3 lists gruppo and italianBombers, and the
    // class buttons then keep only the fighters.
    gAirGroupFilters.nation = 3;
    ToggleAirGroupClassFilter(kClassNone);
    ToggleAirGroupClassFilter(0);
    std::vector<uint8_t> before = GroupBytes();
    gAirAnswer = 1;
    SetListedAirGroupsNightMissions(110001);
    EXPECT_EQ(gAirGroups[s.gruppo].nightFly, 1);
    // The one expected change is undone, so that the comparison of the whole table can show any
    // other.
    gAirGroups[s.gruppo].nightFly = 0;
    EXPECT_EQ(GroupBytes(), before) << "no other group and no other field changed";
}

TEST_F(AirGroupTab, SettingCommandsTakeOnlyZeroOrOne) {
    const std::vector<uint8_t> before = GroupBytes();
    // Each answer lies outside 0 and 1, and no command may write anything for it.
    for (int32_t answer : {2, -1, 7}) {
        gAirAnswer = answer;
        SetListedAirGroupsNightMissions(0);
        SetListedAirGroupsChangeMode(0);
        SetListedAirGroupsReplacements(0);
        EXPECT_EQ(GroupBytes(), before) << "answer " << answer;
    }
    // Three answers times three commands: each command asks once, also when it then refuses the
    // answer.
    EXPECT_EQ(gAirPrompts, 9);
    gAirAnswer = 1;
    SetListedAirGroupsReplacements(0);
    gAirAnswer = 1;
    SetListedAirGroupsChangeMode(0);
    for (int g : s.AxisShown()) {
        EXPECT_EQ(gAirGroups[g].noReplace, 1);
        EXPECT_EQ(gAirGroups[g].upgradeAllow, 1);
    }
    // The commands go by the listed rows, so an Axis group still arriving and a Soviet group both
    // keep their old values.
    EXPECT_EQ(gAirGroups[s.jg54Arriving].noReplace, 0) << "a group not listed keeps its setting";
    EXPECT_EQ(gAirGroups[s.guards].upgradeAllow, 0);
}

TEST_F(AirGroupTab, ReserveLeavesOutFlownFrozenAndReserveGroups) {
    gAirYes = 0;
    const std::vector<uint8_t> before = GroupBytes();
    PlaceListedAirGroupsInReserve(0);
    EXPECT_EQ(GroupBytes(), before) << "answered no";
    gAirYes = 1;
    // A value other than 0, so that the check below can see the command clear this field.
    gAirGroups[s.jg51].prim = 7;
    PlaceListedAirGroupsInReserve(0);
    // These are the groups at base A without the one that has flown. Each gets delay 2, on its way
    // to the reserve, and loses its base.
    for (int g : {s.jg51, s.kg3, s.gruppo, s.seeaufkl, s.unsized}) {
        EXPECT_EQ(gAirGroups[g].delay, 2) << gAirGroups[g].name;
        EXPECT_EQ(gAirGroups[g].base, 0);
        EXPECT_EQ(gAirGroups[g].prim, 0);
    }
    EXPECT_EQ(gAirGroups[s.flown].base, s.baseA) << "it flew this turn";
    EXPECT_EQ(gAirGroups[s.jg52Frozen].base, s.frozenBase) << "its base is frozen";
    EXPECT_EQ(gAirGroups[s.italianBombers].base, s.tiredBase) << "its base has no movement points";
    EXPECT_EQ(gAirGroups[s.jg3Reserve].delay, 1) << "already in the reserve";
    // After the rebuild the five groups with delay 2 are gone from the list, and only the four
    // that the command passed over remain.
    BuildAirGroupReportList();
    EXPECT_EQ(s.Listed(), AirReportWorld_s::Sorted({s.jg52Frozen, s.jg3Reserve, s.italianBombers, s.flown}));
}

TEST_F(AirGroupTab, DisbandReturnsPlanesToThePoolAndFreesTheSlot) {
    // Written after the rows were built. The pool must still gain exactly these numbers, so the
    // command has to read the group itself and not the row's copy.
    gAirGroups[s.kg3].reserve = 5;
    gAirGroups[s.kg3].damaged = 3;
    gAircraftPool[1][s.ju88] = 10;
    // Only 10 below the largest value, ready for the overflow case further down.
    gAircraftPool[1][s.bf109] = INT32_MAX - 10;
    // With this filter kg3 is the only group listed, so nothing else is disbanded.
    gAirGroupFilters.aircraft = s.ju88;
    DisbandListedAirGroups(0);
    EXPECT_EQ(gAircraftPool[1][s.ju88], 10 + 40 + 5 + 3);
    const AirGroup_s empty{};
    EXPECT_EQ(memcmp(&gAirGroups[s.kg3], &empty, sizeof empty), 0) << "the slot is free";
    for (const Pilot_s& p : gPilots)
        EXPECT_NE(p.group, s.kg3) << "the pilots have left";
    // Planes and pilots name each other, so both sides are checked. A plane that still carries the
    // freed group's number must have state 0, and a plane with a pilot must be the one that pilot
    // names.
    for (int r = 0; r < kMaxPlanes; ++r) {
        const Plane_s& plane = gPlanes[r];
        if (plane.group == s.kg3) {
            EXPECT_EQ(plane.state, 0) << "plane " << r << " still flies for the freed slot";
        }
        if (plane.pilot > 0) {
            EXPECT_EQ(gPilots[plane.pilot].plane, r) << "plane " << r;
        }
    }
    BuildAirGroupReportList();
    std::vector<int> expected = s.AxisShown();
    std::erase(expected, s.kg3);
    // The aircraft filter has to go before the lists are compared, or only groups with that type
    // would be listed.
    gAirGroupFilters = AirGroupReportFilters_s{};
    EXPECT_EQ(s.Listed(), expected);
    // The reserve group and a group at a frozen base: the first goes, the
    // second stays; the pool add saturates.
    gAirGroupFilters.aircraft = s.bf109;
    gAirGroupFilters.command = kReserveFilter;
    // Read before the command, which zeroes the slot. The 30 planes are more than the 10 that
    // still fit in the pool, so a plain addition would overflow.
    const int reservePlanes = gAirGroups[s.jg3Reserve].ready;
    ASSERT_EQ(reservePlanes, 30);
    DisbandListedAirGroups(0);
    EXPECT_EQ(gAirGroups[s.jg3Reserve].player, 0);
    EXPECT_EQ(gAircraftPool[1][s.bf109], INT32_MAX);
    // 0 means no command filter. Without this the reserve filter would stay on and the group at
    // the frozen base would not be listed at all.
    gAirGroupFilters.command = 0;
    gAirGroupFilters.base = s.frozenBase;
    DisbandListedAirGroups(0);
    EXPECT_STREQ(gAirGroups[s.jg52Frozen].name, "I./JG 52");
}

TEST_F(AirGroupTab, DisbandSkipsAPoolOutsideTheTable) {
    gAirGroups[s.gruppo].nat = 40; // no pool row
    // The group keeps its name and a nonzero nation, so it is still copied and listed, although no
    // pool belongs to that nation.
    BuildAirGroupReportList();
    gAirGroupFilters.aircraft = s.mc200;
    // The two-dimensional pool is read as one flat run of 4-byte numbers, so a write to a wrong
    // nation or type would show in the comparison.
    const std::vector<int32_t> pools(&gAircraftPool[0][0], &gAircraftPool[0][0] + sizeof gAircraftPool / 4);
    DisbandListedAirGroups(0);
    // The group is still disbanded; its planes are simply credited to no pool.
    EXPECT_EQ(gAirGroups[s.gruppo].player, 0);
    EXPECT_EQ(std::vector<int32_t>(&gAircraftPool[0][0], &gAircraftPool[0][0] + sizeof gAircraftPool / 4),
              pools);
}

TEST_F(AirGroupTab, RowSwitchesFlipZeroAndOneOnly) {
    // A cell's id is a base for its column plus the group's number: 80000 for night missions,
    // 90000 for the upgrade mode and 150000 for replacements.
    ToggleAirGroupNightFlag(80000 + s.jg51);
    EXPECT_EQ(gAirGroups[s.jg51].nightFly, 1);
    ToggleAirGroupNightFlag(80000 + s.jg51);
    EXPECT_EQ(gAirGroups[s.jg51].nightFly, 0);
    // The night switch sends a value other than 0 or 1 back to 0, whereas the two switches below
    // leave such a value as it is.
    gAirGroups[s.kg3].nightFly = 3;
    ToggleAirGroupNightFlag(80000 + s.kg3);
    EXPECT_EQ(gAirGroups[s.kg3].nightFly, 0);
    ToggleAirGroupUpgradeMode(90000 + s.jg51);
    EXPECT_EQ(gAirGroups[s.jg51].upgradeAllow, 1);
    gAirGroups[s.kg3].upgradeAllow = 2;
    ToggleAirGroupUpgradeMode(90000 + s.kg3);
    EXPECT_EQ(gAirGroups[s.kg3].upgradeAllow, 2);
    ToggleAirGroupReplacements(150000 + s.jg51);
    EXPECT_EQ(gAirGroups[s.jg51].noReplace, 1);
    gAirGroups[s.kg3].noReplace = -1;
    ToggleAirGroupReplacements(150000 + s.kg3);
    EXPECT_EQ(gAirGroups[s.kg3].noReplace, -1);
    // An id past the table writes nothing.
    const std::vector<uint8_t> before = GroupBytes();
    // The first id points beyond the end of the table and the second, 89999, gives -1 after its
    // base of 90000 is taken off.
    ToggleAirGroupNightFlag(80000 + kMaxAirGroups + 3);
    ToggleAirGroupUpgradeMode(89999);
    EXPECT_EQ(GroupBytes(), before);
}

TEST_F(AirGroupTab, LocationCellsSelectTheBaseOrTheTopHqHex) {
    // Rows stand in id order while no sort is set.
    OnAirGroupRowLocation(60000 + s.jg51);
    EXPECT_EQ(gUiSelectedUnit, s.baseA);
    EXPECT_EQ(std::pair(gUiSelHexX, gUiSelHexY), std::pair(21, 20));
    // A group in the reserve: the hex of the side's top HQ, centred and selected.
    gUiSelHexX = gUiSelHexY = 0;
    // The selection is cleared beforehand so that the hex left by the first click cannot pass for
    // the result of this one.
    OnAirGroupRowLocation(60000 + s.jg3Reserve);
    EXPECT_EQ(std::pair(gUiViewCentreX, gUiViewCentreY), std::pair(20, 20));
    EXPECT_EQ(std::pair(gUiSelHexX, gUiSelHexY), std::pair(20, 20));
}

// Kept outside the test because the hook is a plain function pointer: only a lambda without
// captures converts to one, so it cannot write to a local.
std::vector<std::pair<int, int>> gEditorRecordsOpened;

// While the scenario editor runs, a name leads to the air group editor on
// that group, with the report to come back to, and the map is left alone;
// otherwise it leads to the map with the air unit panel.
TEST_F(AirGroupTab, TheNameCellLeadsToTheAirGroupEditorOnlyInTheEditor) {
    gEditorRecordsOpened.clear();
    // The hook is global, so the old one is kept and put back below, before the checks.
    void (*const saved)(int, int) = gOpenEditorRecordHook;
    gOpenEditorRecordHook = [](int tab, int record) { gEditorRecordsOpened.emplace_back(tab, record); };
    BuildAirGroupReportList();
    gUiAirUnitOpen = 0;
    gUiSelHexX = gUiSelHexY = 0;
    OnAirGroupRowName(70000 + s.jg51);
    EXPECT_TRUE(gEditorRecordsOpened.empty()) << "outside the editor: the map";
    EXPECT_EQ(gUiAirUnitOpen, 1);
    EXPECT_EQ(std::pair(gUiSelHexX, gUiSelHexY), std::pair(21, 20));

    gUiAirUnitOpen = 0;
    gUiSelHexX = gUiSelHexY = 0;
    // The screen flag and the return screen start at values other than those expected, so the
    // checks prove that the click has set them.
    gUiInfoScreenUp = 1;
    gReturnScreenId = 0;
    gEditorMode = 1;
    OnAirGroupRowName(70000 + s.jg3Reserve);
    // kAirGroupReportRows is the first number past the rows. The record list below must hold just
    // the one entry from the click before.
    OnAirGroupRowName(70000 + kAirGroupReportRows); // outside the rows: nothing
    gEditorMode = 0;
    gOpenEditorRecordHook = saved;
    EXPECT_EQ(gEditorRecordsOpened, (std::vector<std::pair<int, int>>{{kTabAirGroups, s.jg3Reserve}}));
    EXPECT_EQ(gReturnScreenId, kScreenAirGroupsTab);
    EXPECT_EQ(gUiInfoScreenUp, 0);
    EXPECT_EQ(gUiAirUnitOpen, 0) << "the map's panel stays closed";
    EXPECT_EQ(std::pair(gUiSelHexX, gUiSelHexY), std::pair(0, 0)) << "and its hex unselected";
}

TEST_F(AirGroupTab, PilotGroupCellFiltersByTheGroupEvenWithoutOne) {
    // The last two pilot slots become a pair that differs only in the group, -1 against jg51, so
    // the filter has one pilot to keep and one to drop.
    const int free = kMaxPilots - 1, grouped = kMaxPilots - 2;
    gPilots[free] = Pilot_s{};
    strcpy(gPilots[free].name, "A. Frei");
    gPilots[free].side = 1;
    gPilots[free].group = -1;
    gPilots[grouped] = gPilots[free];
    gPilots[grouped].group = int16_t(s.jg51);
    gAirGroupFilters.view = 1;
    BuildAirGroupReportList();
    // The cell of a pilot without a group (id 300000 - 1) sets the pilot
    // filter, not another filter.
    OnAirGroupRowFilter(300000 - 1);
    // Here -1 is a real filter value, pilots without a group, and 0 means that the filter is off.
    EXPECT_EQ(gAirGroupFilters.pilotGroup, -1);
    EXPECT_EQ(gAirGroupFilters.command, 0);
    int listed = 0;
    for (int row = 0; row < kPilotReportRows; ++row)
        if (IsPilotRowListed(row)) {
            ++listed;
            EXPECT_EQ(gPilotReportRows[row].pilot.group, -1) << row;
        }
    // The loop proves that no pilot with a group is listed; this proves that the one without a
    // group is.
    EXPECT_GE(listed, 1);
    OnAirGroupRowFilter(300000 - 1);
    EXPECT_EQ(gAirGroupFilters.pilotGroup, 0) << "a second click clears it";
    OnAirGroupRowFilter(300000 + s.jg51);
    EXPECT_EQ(gAirGroupFilters.pilotGroup, s.jg51);
    // Both slots are emptied again, as the pilot table is global.
    gPilots[free] = gPilots[grouped] = Pilot_s{};
}

} // namespace
