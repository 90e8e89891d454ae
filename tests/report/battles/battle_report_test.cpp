// The Battles tab's rows on a few hand-made battle records: which rows the
// side to move sees, the values under "ATTACKER" of a surrender record, the
// result filter, the sort cycle of a column and the views, and the location
// each battle is named after.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "report/battles/battle_report_list.h"
#include "report/frame/report_state.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// Puts the global battle table, the locations and the report settings into a known state before
// each test, because these globals outlive a single test.
class BattleRows : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int town = 0, bigCity = 0, twinCity = 0, village = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        w.Clear();
        w.PlayArea(1, 1, 60, 60);
        // An all-zero record has x 0 and counts as free, so only the slots a test fills through
        // Add() can be listed.
        memset(static_cast<void*>(gBattles), 0, sizeof(Battle_s) * kMaxBattles);
        // (11, 11) lies at squared distance 2 from the first three.
        town = w.AddCity("Alpha", 10, 10, 1, 1, 1, 100);
        // Bravo and Charlie share population 500 so that only their ids can decide between them;
        // Alpha has the lowest id but 100 people.
        bigCity = w.AddCity("Bravo", 12, 10, 1, 1, 1, 500);
        twinCity = w.AddCity("Charlie", 10, 12, 1, 1, 1, 500);
        village = w.AddCity("Delta", 40, 40, 2, 12, 1, 10);
        gGameState.playerSide = kSideAxis;
        SetFog(kSideAxis, 1);
        SetFog(kSideSoviet, 1);
        ResetBattleReportFilters();
    }
    static void SetFog(int side, int on) { gGameState.options.words[side][kOptFogOfWar] = int32_t(on); }
    // Writes these five fields and leaves the rest of the record as it was, zero after SetUp().
    // The returned reference lets a test set one more field in the same statement.
    static Battle_s& Add(int slot, int x, int y, int attacker, int result, int type = 1) {
        Battle_s& b = gBattles[slot];
        b.x = x;
        b.y = y;
        b.attackerSide = int16_t(attacker);
        b.result = int16_t(result);
        b.attackType = type;
        return b;
    }
    // Keeps the row order, so one comparison checks both which battles are listed and how they are
    // sorted.
    static std::vector<int> ListedSlots() {
        std::vector<int> slots;
        for (int row = 0; row < kBattleReportRows; ++row)
            if (IsBattleRowListed(row)) slots.push_back(gBattleReportRows[row].slot);
        return slots;
    }
    static std::vector<int> ListedResults() {
        std::vector<int> results;
        for (int row = 0; row < kBattleReportRows; ++row)
            if (IsBattleRowListed(row)) results.push_back(gBattleReportRows[row].battle.result);
        return results;
    }
    // Searches unlisted rows too, which lets a test click a battle that the filter hides. Returns
    // -1 if no row holds the slot.
    static int RowOfSlot(int slot) {
        for (int row = 0; row < kBattleReportRows; ++row)
            if (gBattleReportRows[row].slot == slot) return row;
        return -1;
    }
};

TEST_F(BattleRows, NoBattleListsNothing) {
    BuildBattleReportList();
    EXPECT_EQ(CountListedBattleRows(), 0);
    // Free records still fill their rows, in slot order.
    EXPECT_EQ(gBattleReportRows[0].slot, 0);
    EXPECT_EQ(gBattleReportRows[kBattleReportRows - 1].slot, kBattleReportRows - 1);
}

TEST_F(BattleRows, AHiddenMissionIsListedForItsAttackerAndWithoutFogOfWar) {
    // The flag makes slot 3 the hidden mission. Slot 4 is the other side's too when the Axis
    // looks, but has no flag and stays visible under fog.
    Add(3, 20, 20, kSideAxis, 7).airMissionFlag = 1;
    Add(4, 21, 20, kSideSoviet, 0);
    Add(5, 0, 20, kSideAxis, 0); // a free record
    struct Case_s {
        int viewer, fog;
        std::vector<int> slots;
    } const cases[] = {
        {kSideAxis, 1, {3, 4}},
        {kSideAxis, 0, {3, 4}},
        {kSideSoviet, 1, {4}},
        {kSideSoviet, 0, {3, 4}},
    };
    for (const Case_s& c : cases) {
        gGameState.playerSide = int16_t(c.viewer);
        SetFog(c.viewer, c.fog);
        // The attacker's own fog does not count, only the viewer's.
        SetFog(c.viewer == kSideAxis ? kSideSoviet : kSideAxis, 1);
        BuildBattleReportList();
        EXPECT_EQ(ListedSlots(), c.slots) << "viewer " << c.viewer << " fog " << c.fog;
        EXPECT_EQ(CountListedBattleRows(), int(c.slots.size()));
    }
}

// The attacker field holds 12 here, which is neither side. The columns then take the Soviet
// entries for ATTACKER and the Axis entries for DEFENDER.
TEST_F(BattleRows, ASurrenderRecordShowsItsSideUnderAttacker) {
    Battle_s& s = Add(1, 30, 30, 12, kBattleSurrender, 0);
    s.menStart[kSideSoviet] = 30;
    s.menStart[kSideAxis] = 100;
    s.gunsLost[kSideSoviet] = 4;
    s.menEscaped[kSideAxis] = 9;
    Add(2, 31, 30, kSideAxis, 0).menStart[kSideAxis] = 50;
    Add(3, 32, 30, kSideAxis, 0).menStart[kSideAxis] = 40;

    EXPECT_EQ(BattleAttackerText(12), u"-");
    EXPECT_EQ(BattleAttackerText(kSideAxis), u"Ax");
    EXPECT_EQ(BattleAttackerText(kSideSoviet), u"Sov");
    EXPECT_EQ(BattleAttackerText(0), u"");
    EXPECT_EQ(BattleColumnValue(s, 5), 30) << "Men under ATTACKER";
    EXPECT_EQ(BattleColumnValue(s, 8), 100) << "Men under DEFENDER";
    EXPECT_EQ(BattleColumnValue(s, 12), 4) << "Guns under ATTACKER LOSSES";
    EXPECT_EQ(BattleColumnValue(s, 17), 9) << "Men under DEFENDER ESCAPED";

    // No BuildBattleReportList() is needed before reading the rows: cycling the sort leaves them
    // filled and ordered.
    CycleBattleSortState(5);
    EXPECT_EQ(ListedSlots(), (std::vector<int>{1, 3, 2})) << "30, 40, 50 attacking men";
    CycleBattleSortState(5);
    EXPECT_EQ(ListedSlots(), (std::vector<int>{2, 3, 1}));
}

TEST_F(BattleRows, TheResultFilterTogglesFromAnyRow) {
    Add(1, 20, 20, kSideAxis, kBattleRetreated);
    Add(2, 21, 20, kSideAxis, kBattleHeld);
    Add(3, 22, 20, kSideSoviet, kBattleRetreated);
    // A third result value, so slots 2 and 4 are both hidden by the filter but for different
    // results.
    Add(4, 23, 20, kSideSoviet, 11);
    for (int second : {1, 2, 3, 4}) {
        ResetBattleReportFilters();
        BuildBattleReportList();
        // The toggle takes a row number, not a slot, so the rows must be built before the lookup.
        ToggleBattleResultFilterOfRow(RowOfSlot(1));
        // The filter stores the result plus one, which leaves 0 free to mean "no filter" although
        // 0 is itself a result.
        EXPECT_EQ(gBattleResultFilter, kBattleRetreated + 1);
        BuildBattleReportList();
        EXPECT_EQ(ListedSlots(), (std::vector<int>{1, 3}));
        // Slots 2 and 4 are not listed at this moment, yet their rows clear the filter just as
        // slots 1 and 3 do.
        ToggleBattleResultFilterOfRow(RowOfSlot(second));
        EXPECT_EQ(gBattleResultFilter, 0) << "second click on slot " << second;
        BuildBattleReportList();
        EXPECT_EQ(ListedSlots().size(), 4u);
    }
    // A filter on "Held" takes in result 0.
    ToggleBattleResultFilterOfRow(RowOfSlot(2));
    BuildBattleReportList();
    EXPECT_EQ(ListedSlots(), (std::vector<int>{2}));
}

TEST_F(BattleRows, ResultSortsAscendingThenDescendingThenInSlotOrder) {
    const int results[] = {4, 0, 13, 2, 9};
    for (int k = 0; k < 5; ++k)
        Add(10 + k, 20 + k, 20, kSideAxis, results[k]);
    // The results 4, 0, 13, 2, 9 went into slots 10 to 14 unsorted, so ascending, descending and
    // slot order all look different.
    CycleBattleSortState(3);
    EXPECT_EQ(ListedResults(), (std::vector<int>{0, 2, 4, 9, 13}));
    CycleBattleSortState(3);
    EXPECT_EQ(ListedResults(), (std::vector<int>{13, 9, 4, 2, 0}));
    CycleBattleSortState(3);
    EXPECT_EQ(ActiveSortColumn(gBattleSortState, kBattleSortColumns), -1);
    EXPECT_EQ(ListedSlots(), (std::vector<int>{10, 11, 12, 13, 14}));
    // Another column starts ascending and clears this one.
    CycleBattleSortState(3);
    CycleBattleSortState(1);
    EXPECT_EQ(gBattleSortState[3], kSortNone);
    EXPECT_EQ(gBattleSortState[1], kSortAscending);
}

TEST_F(BattleRows, AnAirSortStaysThroughTheGroundView) {
    // Each record fills only its attacker's entry. Column 20 must therefore read the Soviet entry
    // for slot 2 and the Axis entry for the others to get 12, 3 and 7.
    Add(1, 20, 20, kSideAxis, 7).airMenHit[kSideAxis] = 12;
    Add(2, 21, 20, kSideSoviet, 7).airMenHit[kSideSoviet] = 3;
    Add(3, 22, 20, kSideAxis, 7).airMenHit[kSideAxis] = 7;
    SetBattleViewTo(kBattleViewAir);
    CycleBattleSortState(20);
    // The asterisk marks the view that owns the sorted column, not the view being shown, so it
    // stays on "Air" after the switch.
    EXPECT_EQ(BattleViewButtonLabel(kBattleViewAir), u"Air*");
    EXPECT_EQ(BattleViewButtonLabel(kBattleViewGround), u"Ground");
    SetBattleViewTo(kBattleViewGround);
    BuildBattleReportList();
    EXPECT_EQ(gBattleView, kBattleViewGround);
    EXPECT_EQ(gBattleSortState[20], kSortAscending);
    EXPECT_EQ(BattleViewButtonLabel(kBattleViewAir), u"Air*");
    EXPECT_EQ(ListedSlots(), (std::vector<int>{2, 3, 1})) << "3, 7, 12 fighters";
    // A ground column stars the other button; a view outside 0, 1 is refused.
    CycleBattleSortState(kBattleLastGroundColumn);
    EXPECT_EQ(BattleViewButtonLabel(kBattleViewGround), u"Ground*");
    EXPECT_EQ(BattleViewButtonLabel(kBattleViewAir), u"Air");
    SetBattleViewTo(7);
    EXPECT_EQ(gBattleView, kBattleViewGround);
    // The reset clears the view, the filter and the sort.
    SetBattleViewTo(kBattleViewAir);
    // Set directly to a value other than 0, so the check after the reset can tell that it was
    // cleared.
    gBattleResultFilter = 3;
    ResetBattleReportFilters();
    EXPECT_EQ(gBattleView, kBattleViewGround);
    EXPECT_EQ(gBattleResultFilter, 0);
    EXPECT_EQ(ActiveSortColumn(gBattleSortState, kBattleSortColumns), -1);
}

TEST_F(BattleRows, TheNearestLocationBreaksTiesByPopulationThenLowerId) {
    EXPECT_EQ(FindNearestLocation(11, 11), bigCity) << "Bravo and Charlie tie at 500";
    // One more inhabitant outweighs Bravo's lower id: population is compared before the id.
    gCities.city[twinCity].pop = 501;
    EXPECT_EQ(FindNearestLocation(11, 11), twinCity);
    gCities.city[bigCity].pop = 0;
    gCities.city[twinCity].pop = 0;
    EXPECT_EQ(FindNearestLocation(11, 11), town) << "the larger population of three at one distance";
    EXPECT_EQ(FindNearestLocation(39, 41), village);
    EXPECT_EQ(FindNearestLocation(10, 10), town) << "the location on the hex itself";
    // A slot past the count, and past the last one used, is searched too.
    w.AddCityAt(1999, "Echo", 55, 55, 2, 12, 1, 1);
    // Echo lies at squared distance 2 from here, Delta at 16 * 16 + 16 * 16 = 512.
    EXPECT_EQ(FindNearestLocation(56, 56), 1999);
    // Far coordinates do not overflow the squared distance.
    EXPECT_EQ(FindNearestLocation(2000000000, 2000000000), 1999);
    // The row keeps it, and "Near" sorts by its name.
    Add(1, 41, 40, kSideSoviet, 0);
    // Nearest to Alpha because Bravo and Charlie still have population 0 from above. Slot 2 then
    // sorts before slot 1, the reverse of slot order.
    Add(2, 11, 11, kSideAxis, 0);
    CycleBattleSortState(0);
    EXPECT_EQ(ListedSlots(), (std::vector<int>{2, 1})) << "Alpha before Delta";
    EXPECT_EQ(gBattleReportRows[RowOfSlot(1)].nearLocation, village);
}

TEST_F(BattleRows, CoordinatesAtTheEndsOfTheirRangeStillFindTheNearestLocation) {
    // A saved game may hold any coordinates, in free records and locations
    // alike: their squares reach 2^64 and still compare as they are.
    const int far = w.AddCityAt(1999, "Golf", 50, 50, 1, 1, 1, 1);
    // Written into the table after the location was added at (50, 50). From x = INT32_MAX the
    // difference is 2^32 - 1, which wrapped to 32 bits would be -1 and make this location look
    // nearest.
    gCities.city[far].x = INT32_MIN;
    gCities.city[far].y = 1;
    struct Case_s {
        int x, y, nearest;
        const char* what;
    } const cases[] = {
        {INT32_MIN, INT32_MIN, far, "2^62 away, the empty record 0 2^63"},
        {INT32_MAX, 1, village, "the location at the other end lies 2^64 away"},
        {INT32_MIN, 1, far, "on its own hex"},
    };
    // In the second case Delta wins over the other three near the origin because its x of 40 is
    // the largest, so the gap to INT32_MAX is smallest.
    for (const Case_s& c : cases)
        EXPECT_EQ(FindNearestLocation(c.x, c.y), c.nearest) << c.what;
}

TEST(BattleTexts, ResultAndTypeNames) {
    // The values -1 and 14 lie just outside the named results and give "-". Some names end in a
    // space and others do not, and the expected texts include it.
    struct Case_s {
        int value;
        const char16_t* result;
        const char16_t* type;
    } const cases[] = {
        {-1, u"-", u"-"},
        {0, u"Held ", u"-"},
        {1, u"Retreated ", u"Hasty"},
        {2, u"Shattered ", u"Delib"},
        {4, u"Routed ", u"-"},
        {5, u"Scouted", u"-"},
        {13, u"Interdict", u"-"},
        {14, u"-", u"-"},
    };
    // One number goes through both functions, though results and attack types are separate codes:
    // 2 is "Shattered " as a result and "Delib" as a type.
    for (const Case_s& c : cases) {
        EXPECT_EQ(BattleResultName(c.value), c.result) << c.value;
        EXPECT_EQ(BattleTypeText(c.value), c.type) << c.value;
    }
}

} // namespace
