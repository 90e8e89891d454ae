// The Leaders tab's rows on the report's small front with a few leaders
// added: who is listed for the side to move under each filter, the kind
// buttons' rules, the fate and nation codes, and the sort of the headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/leaders/leader_report_list.h"
#include "forces/leaders/leader_costs.h"
#include "report/frame/report_state.h"
#include "state/settings/editor_flags.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "tests/report/report_world.h"

namespace {

// Builds a handful of leaders on the small front and checks the leader list that comes out of
// them. SetUp gives the leaders different units, fates, nations and restrictions, resets the
// filters and builds the rows once. A test then changes the global tables or filters and reads the
// result through Listed(), which rebuilds the rows first, so an edit to gLeaders or gUnits shows
// up only after such a build. The LeaderTexts tests at the end use no fixture, since they look
// only at button lists and code texts.
class LeaderRows : public ::testing::Test {
  protected:
    ReportWorld_s s;
    int corpsLeader = 0, idle = 0, killed = 0, dismissed = 0, late = 0, baseLeader = 0, sovietLeader = 0,
        noNation = 0, ss = 0;
    int lateHq = 0, airBase = 0;

    void SetUp() override {
        s.Build();
        const int baseType = s.w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        // Delay 3 means this HQ has yet to arrive. That keeps its leader out of AxisShown() and
        // supplies the 3 at the end of its unit text.
        lateHq = s.w.AddUnit({.name = "XL", .nat = 1, .obType = s.corps, .hhq = s.hq, .hq = 4, .delay = 3});
        airBase = s.w.AddUnit(
            {.name = "Base 7", .nat = 1, .x = 30, .y = 20, .obType = baseType, .hhq = s.hq, .hq = 5});
        corpsLeader = Leader("Adler", "Karl", 1, 11);
        // The post is written on both records, leader to unit and unit to leader. The air base
        // below gets only the leader's half and its leader is still expected as kind 5, so the
        // kind has to be reachable from the leader's unit number alone.
        gLeaders[corpsLeader].unit = int16_t(s.hq);
        gUnits[s.hq].leader = int16_t(corpsLeader);
        idle = Leader("Brandt", "Otto", 1, 10);
        killed = Leader("Claussen", "Hans", 1, 12);
        gLeaders[killed].delay = kLeaderKilled;
        dismissed = Leader("Dorn", "Fritz", 3, 10);
        gLeaders[dismissed].delay = kLeaderDismissed;
        late = Leader("Ebert", "Max", 1, 11);
        gLeaders[late].unit = int16_t(lateHq);
        gUnits[lateHq].leader = int16_t(late);
        baseLeader = Leader("Fuchs", "Paul", 1, 10);
        gLeaders[baseLeader].unit = int16_t(airBase);
        sovietLeader = Leader("Orlov", "Ivan", 12, 26);
        noNation = Leader("Grau", "Emil", 0, 10);
        ss = Leader("Huber", "Rolf", 1, 10);
        // These two codes set him apart from the other listed leaders, so that switching one
        // restriction or command code picks out or drops him alone.
        gLeaders[ss].special = 1;
        gLeaders[ss].maxCmd = 2;
        ResetLeaderReportFilters();
        BuildLeaderReportList();
    }
    // The flag is a global that outlives the fixture; left at 1 it would make a later test list
    // leaders hidden in normal play.
    void TearDown() override { gEditorMode = 0; }
    int Leader(const char* name, const char* first, int nat, int rank) {
        return s.w.AddLeader({.name = name, .fname = first, .nat = nat, .rank = rank});
    }
    // Row order is kept, so the filter tests can compare with ids in slot order and the sort tests
    // can read positions.
    static std::vector<int> Listed() {
        BuildLeaderReportList();
        std::vector<int> ids;
        for (int row = 0; row < kLeaderReportRows; ++row)
            if (IsLeaderRowListed(row)) ids.push_back(gLeaderReportRows[row].slot);
        return ids;
    }
    static std::vector<int> Sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // Creation order, which is also rising slot order, so it compares directly with an unsorted
    // list. Left out are late (his unit has not arrived), sovietLeader (other side) and noNation
    // (no side).
    std::vector<int> AxisShown() const { return {corpsLeader, idle, killed, dismissed, baseLeader, ss}; }
    // Needed because the row handlers take a row, not a leader, and a header sort can move the
    // rows. Returns -1 when no row holds the slot, which must not be used as an index.
    static int RowOf(int slot) {
        for (int row = 0; row < kLeaderReportRows; ++row)
            if (gLeaderReportRows[row].slot == slot) return row;
        return -1;
    }
};

TEST_F(LeaderRows, TheRowsKnowSideAndKind) {
    // Side follows the nation: 1 gives side 1, 12 gives side 2, 0 gives none. Kind follows the
    // unit held: the corps HQ with hq 4 gives 4, the base with hq 5 gives 5, no unit gives 8.
    struct Case_s {
        int leader, side, kind;
    } const cases[] = {
        {corpsLeader, 1, 4}, {idle, 1, 8}, {baseLeader, 1, 5}, {sovietLeader, 2, 8}, {noNation, 0, 8},
    };
    for (const Case_s& c : cases) {
        // Indexing by slot works only while no header sort is on, when row n holds leader n; the
        // first check below confirms it.
        const LeaderReportRow_s& r = gLeaderReportRows[c.leader];
        EXPECT_EQ(r.slot, c.leader);
        EXPECT_EQ(r.side, c.side) << c.leader;
        EXPECT_EQ(r.kind, c.kind) << c.leader;
    }
    // The airHq flag alone changes the kind, although the HQ's own level stays 4.
    gUnits[s.hq].airHq = 1;
    BuildLeaderReportList();
    EXPECT_EQ(gLeaderReportRows[corpsLeader].kind, kLeaderKindAirCommand);
}

TEST_F(LeaderRows, TheSideToMoveSeesItsOwnLeaders) {
    EXPECT_EQ(Listed(), AxisShown());
    gGameState.playerSide = kSideSoviet;
    EXPECT_EQ(Listed(), (std::vector<int>{sovietLeader}));
    // A leader who loses his nation is listed for no side, whatever the
    // earlier build gave him.
    gGameState.playerSide = kSideAxis;
    gLeaders[idle].nat = 0;
    EXPECT_EQ(Listed(), Sorted({corpsLeader, killed, dismissed, baseLeader, ss}));
    gLeaders[idle].nat = 13;
    EXPECT_EQ(gLeaderReportRows[idle].side, 0);
    EXPECT_EQ(Listed(), Sorted({corpsLeader, killed, dismissed, baseLeader, ss}));
    // Without a first name or a surname nobody is listed.
    gLeaders[ss].fname[0] = 0;
    // Three of the six are gone by now: this one, ss without a first name, and idle, who still has
    // nation 13.
    gLeaders[killed].name[0] = 0;
    EXPECT_EQ(Listed(), Sorted({corpsLeader, dismissed, baseLeader}));
}

TEST_F(LeaderRows, TheFateFilterAndTheFateCell) {
    EXPECT_EQ(std::u16string(LeaderFateText(kLeaderKilled)), u"KIA");
    EXPECT_EQ(std::u16string(LeaderFateText(kLeaderDismissed)), u"EXC");
    EXPECT_EQ(std::u16string(LeaderFateText(0)), u"-");
    EXPECT_EQ(std::u16string(LeaderFateText(3)), u"-");
    // The button goes round in three steps: all, active, fallen and back to all. Active keeps four
    // of the six; the next step keeps the other two.
    CycleLeaderFate();
    EXPECT_EQ(gLeaderFilters.fate, kLeaderFateActive);
    EXPECT_EQ(Listed(), Sorted({corpsLeader, idle, baseLeader, ss}));
    CycleLeaderFate();
    EXPECT_EQ(Listed(), Sorted({killed, dismissed}));
    CycleLeaderFate();
    EXPECT_EQ(gLeaderFilters.fate, kLeaderFateAll);
    EXPECT_EQ(Listed(), AxisShown());
}

TEST_F(LeaderRows, ALeaderOfAUnitStillToArriveShowsOnlyInTheEditor) {
    std::vector<int> listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), late), 0);
    gEditorMode = 1;
    listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), late), 1);
    // The text joins the unit's name, its type's suffix and, for a unit still to arrive, its
    // delay: "XL", "Panzerkorps", 3. The corps HQ already on the map gets no number.
    EXPECT_EQ(LeaderUnitText(lateHq), u"XL Panzerkorps 3");
    EXPECT_EQ(LeaderUnitText(s.hq), u"XXIV Panzerkorps");
    EXPECT_EQ(LeaderUnitText(0), u"-");
    // The editor also lists the leaders kept for it and a negative unit.
    gLeaders[idle].delay = kLeaderUnavailable;
    gLeaders[ss].unit = -4;
    listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), idle), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), ss), 1);
    // Only the mode changes here, not the records, so the two leaders can vanish for no other
    // reason.
    gEditorMode = 0;
    listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), idle), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), ss), 0);
}

TEST_F(LeaderRows, KindButtonsAndTheAirBaseAfterAll) {
    // From the reset, one kind off keeps the air base's leader.
    ToggleLeaderKind(3);
    // No leader here is of kind 3, so the click clears the ALL flag but leaves the list whole.
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindAll], 0);
    EXPECT_EQ(Listed(), AxisShown());
    ToggleLeaderKind(kLeaderKindNotAssigned);
    // Kind 8 takes idle, killed, dismissed and ss with it, the four without a unit. Kinds 4 and 5
    // remain.
    EXPECT_EQ(Listed(), Sorted({corpsLeader, baseLeader}));
    // "None" and then "ALL": the air bases' flag stays off.
    ToggleLeaderKind(kLeaderKindNone);
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindNone], 1);
    EXPECT_TRUE(Listed().empty());
    ToggleLeaderKind(kLeaderKindAll);
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindNone], 0);
    // While ALL is on, the base's leader is listed although his own flag is 0. The next click on
    // kind 3 drops ALL, the single flags count again, and he disappears even though his kind was
    // not clicked.
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindAirBase], 0);
    EXPECT_EQ(Listed(), AxisShown()) << "ALL still lists every kind";
    ToggleLeaderKind(3);
    EXPECT_EQ(Listed(), Sorted({corpsLeader, idle, killed, dismissed, ss}));
    // The last kind switched off sets "None"; one switched on clears it.
    for (int k = 1; k <= kLeaderKindNotAssigned; ++k)
        if (gLeaderFilters.kindFlags[k] != 0) ToggleLeaderKind(k);
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindNone], 1);
    ToggleLeaderKind(4);
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindNone], 0);
    EXPECT_EQ(Listed(), (std::vector<int>{corpsLeader}));
    ResetLeaderReportFilters();
    EXPECT_EQ(Listed(), AxisShown());
}

TEST_F(LeaderRows, NationRankRestrictionAndCommandFilters) {
    // Each click goes one nation up from 0, so three reach 3, which dismissed alone has. The four
    // clicks further down go 4, 5, 6 and back to 0.
    for (int k = 0; k < 3; ++k)
        CycleLeaderNation();
    EXPECT_EQ(gLeaderFilters.nation, 3);
    EXPECT_EQ(Listed(), (std::vector<int>{dismissed}));
    for (int k = 0; k < 4; ++k)
        CycleLeaderNation();
    EXPECT_EQ(gLeaderFilters.nation, 0) << "6 goes back to all";
    // The clicked row's rank becomes the filter. Rank 12 belongs to killed alone.
    ToggleLeaderRankOfRow(RowOf(killed));
    EXPECT_EQ(gLeaderFilters.rank, 12);
    EXPECT_EQ(Listed(), (std::vector<int>{killed}));
    // With a rank filter set, a click on a row of another rank clears it instead of switching to
    // that row's rank 10.
    ToggleLeaderRankOfRow(RowOf(idle));
    EXPECT_EQ(gLeaderFilters.rank, 0);
    ToggleLeaderRestriction(1);
    EXPECT_EQ(Listed(), Sorted({corpsLeader, idle, killed, dismissed, baseLeader}));
    // Restriction buttons have id 100 plus the code: 101 is code 1, just switched off, and 100 is
    // code 0, still on.
    EXPECT_FALSE(IsLeaderFilterButtonSet(101));
    EXPECT_TRUE(IsLeaderFilterButtonSet(100));
    ToggleLeaderRestriction(1);
    ToggleLeaderMaxCommand(1);
    // The other listed leaders go with command code 1; ss stays through his code 2.
    EXPECT_EQ(Listed(), (std::vector<int>{ss}));
    ToggleLeaderMaxCommand(9); // no such code
    // The unknown code 9 must leave the flags alone. This click puts code 1 back, so the codes
    // missing from the last list are missing for want of a flag, not because a button is off.
    ToggleLeaderMaxCommand(1);
    // Codes without a flag are never listed.
    gLeaders[idle].special = 6;
    gLeaders[killed].maxCmd = 3;
    EXPECT_EQ(Listed(), Sorted({corpsLeader, dismissed, baseLeader, ss}));
}

TEST_F(LeaderRows, TheHeadersSort) {
    gLeaders[idle].won = -2;
    gLeaders[corpsLeader].won = 7;
    gLeaders[ss].won = 3;
    CycleLeaderSortState(14); // Fate: active leaders first
    std::vector<int> order = Listed();
    ASSERT_EQ(order.size(), AxisShown().size());
    // The first click on a header sorts rising: the four active leaders, then dismissed, then
    // killed. The second click turns it round, which puts killed and dismissed at the front.
    EXPECT_EQ(order[order.size() - 2], dismissed);
    EXPECT_EQ(order.back(), killed);
    CycleLeaderSortState(14);
    order = Listed();
    EXPECT_EQ(order[0], killed);
    EXPECT_EQ(order[1], dismissed);
    CycleLeaderSortState(4); // Vic, signed
    order = Listed();
    // As signed numbers -2 comes before 3 and 7. Read as unsigned it would be the largest and
    // stand last.
    EXPECT_EQ(order.front(), idle);
    EXPECT_EQ(order.back(), corpsLeader);
    CycleLeaderSortState(0); // surname then first name
    EXPECT_EQ(Listed(), Sorted(AxisShown())) << "the fixture's names are in id order";
    CycleLeaderSortState(1); // Nat
    order = Listed();
    EXPECT_EQ(order.back(), dismissed) << "Italy after Germany";
    // The comparators by id: the ratings as unsigned bytes.
    LeaderReportRow_s a{}, b{};
    a.leader.pol = 200;
    b.leader.pol = 9;
    // Sort ids are 10000 plus the header's column. As an unsigned byte 200 is above 9; as a signed
    // one it would be -56 and the answer would be -1.
    EXPECT_EQ(CompareLeaderRows(10006, a, b), 1);
    a.changeCost = -1;
    b.changeCost = 4;
    EXPECT_EQ(CompareLeaderRows(10018, a, b), -1);
    EXPECT_EQ(CompareLeaderRows(10016, a, b), 0) << "the id without a header";
}

TEST_F(LeaderRows, TheChangeCostIsTheLeadersRule) {
    BuildLeaderReportList();
    // The highest cost is taken over all rows, listed or not, but the last check reads the first
    // listed leader. The fixture must therefore keep a costliest leader among those the filters
    // show.
    int costly = 0, highest = 0;
    for (const LeaderReportRow_s& r : gLeaderReportRows) {
        EXPECT_EQ(r.changeCost, GetLeaderChangeCost(r.slot)) << "leader " << r.slot;
        if (r.changeCost > 0) ++costly;
        highest = std::max(highest, r.changeCost);
    }
    EXPECT_GT(costly, 0) << "the fixture's commanders cost something";
    CycleLeaderSortState(18);
    // Two clicks on the same header: rising first, then falling.
    CycleLeaderSortState(18);
    EXPECT_EQ(GetLeaderChangeCost(Listed().front()), highest) << "the costliest first";
}

TEST(LeaderTexts, TheSovietPlayerHasNoSsButtonsAndAFront) {
    // Null stands for a button the side does not have. The labels found are wrapped in u16string
    // before comparing, as two bare pointers would compare addresses and not text.
    const auto find = [](const std::vector<LeaderFilterButton_s>& buttons, int id) -> const char16_t* {
        for (const LeaderFilterButton_s& b : buttons)
            if (b.id == id) return b.label;
        return nullptr;
    };
    const std::vector<LeaderFilterButton_s> axis = LeaderFilterButtons(kSideAxis);
    const std::vector<LeaderFilterButton_s> soviet = LeaderFilterButtons(kSideSoviet);
    EXPECT_EQ(axis.size(), soviet.size() + 3);
    for (int id : {101, 104, 105}) {
        ASSERT_NE(find(axis, id), nullptr) << id;
        EXPECT_EQ(find(soviet, id), nullptr) << id;
    }
    // Ids are 20000 plus the kind, and 200 plus the command code, so 201 is the long form of the
    // code shown as AG or FR below.
    EXPECT_EQ(std::u16string(find(axis, 20002)), u"ArmyGrp");
    EXPECT_EQ(std::u16string(find(soviet, 20002)), u"Front");
    EXPECT_EQ(std::u16string(find(axis, 201)), u"Army Group");
    EXPECT_EQ(std::u16string(find(soviet, 201)), u"Front");
    EXPECT_EQ(find(axis, 20005), nullptr) << "no button for the air bases";
}

TEST(LeaderTexts, CodesByTable) {
    EXPECT_EQ(LeaderNationText(4), u"RO");
    EXPECT_EQ(LeaderNationText(12), u"SU");
    EXPECT_EQ(LeaderNationText(0), u"ALL");
    // A number without a nation code is shown as plain digits.
    EXPECT_EQ(LeaderNationText(17), u"17");
    // Of these command codes only 1 differs by side, AG against FR. Codes without a text must
    // yield an empty string and not null, because a u16string cannot be built from a null pointer.
    struct Case_s {
        int code;
        const char16_t *restriction, *axis, *soviet;
    } const cases[] = {
        {0, u"GO", u"C/A", u"C/A"}, {1, u"SS", u"AG", u"FR"}, {2, u"-", u"HC", u"HC"},
        {3, u"AO", u"", u""},       {5, u"GSS", u"", u""},    {6, u"", u"", u""},
    };
    for (const Case_s& c : cases) {
        EXPECT_EQ(std::u16string(LeaderRestrictionCode(c.code)), c.restriction) << c.code;
        EXPECT_EQ(std::u16string(LeaderMaxCommandCode(c.code, 1)), c.axis) << c.code;
        EXPECT_EQ(std::u16string(LeaderMaxCommandCode(c.code, 2)), c.soviet) << c.code;
    }
    EXPECT_EQ(std::u16string(LeaderKindName(8)), u"NotAssigned");
}

} // namespace
