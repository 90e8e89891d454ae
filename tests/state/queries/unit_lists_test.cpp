/*
 * Checks the queries that turn a map hex into a list of units or air groups, and the helpers that
 * work on such a list afterwards. Each test builds a QueryWorld_s first, places units through it,
 * then edits the global tables and game state directly to create the case it needs. The queries
 * read those globals, fill a UnitList_s and return the count. Later units stand earlier in a hex
 * chain, so the expected lists run from newest to oldest. Some queries also write to the unit
 * table, so the order of calls inside a test matters.
 */
#include "state/queries/unit_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "state/settings/game_options.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"
#include "tests/state/queries/query_world.h"

namespace {

// Copies just the first count entries, so one comparison checks length, order and content
// together, and leftovers from an earlier query in the same list are ignored. The list must have
// been filled before this is called.
std::vector<int> Ids(const UnitList_s& list) {
    return std::vector<int>(list.ids, list.ids + list.count);
}

// One unit more than a list holds: the chain has 41 entries, the first 40 are kept and the last is
// dropped without an error. The expected order is read from the chain itself, so the test doesn't
// depend on how units are linked in.
TEST(ListUnitsInHex, CapsAtFortyInChainOrder) {
    QueryWorld_s q;
    for (int i = 0; i < 41; ++i)
        q.Unit(1, 50, 50);
    const std::vector<int> chain = FixtureHexChain(50, 50);
    // This has to be an ASSERT: with a shorter chain, begin() + 40 below would run past the end of
    // the vector.
    ASSERT_EQ(chain.size(), 41u);
    UnitList_s list;
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll, &list), 40);
    EXPECT_EQ(Ids(list), std::vector<int>(chain.begin(), chain.begin() + 40));
    EXPECT_EQ(list.x, 50);
    EXPECT_EQ(list.y, 50);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(list.flags[i], 1);
    EXPECT_EQ(ListCombatUnitsInHex(50, 50, 1, &list), 40);
    EXPECT_EQ(ListSideUnitsInHex(50, 50, 1), 40); // no output: the count only
    EXPECT_EQ(ListUnitsAtHexByScan(50, 50, UnitListFilter::kAll, &list), 40);
}

TEST(ListUnitsInHex, OffMapHexAndEmptyList) {
    QueryWorld_s q;
    UnitList_s list{};
    // Marker values that no query here would produce, so a write to the output shows up even when
    // the returned count is 0.
    list.count = 7;
    list.x = 99;
    EXPECT_EQ(ListUnitsInHex(0, 5, UnitListFilter::kAll, &list), 0); // off the map: output untouched
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list.x, 99);
    EXPECT_EQ(ListCombatUnitsInHex(184, 5, 1, &list), 0);
    EXPECT_EQ(ListVisibleUnitsInHex(5, 140, UnitListFilter::kAll, &list), 0);
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll, &list),
              0); // on the map, empty: cleared, hex stays 0
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.x, 0);
    EXPECT_EQ(list.y, 0);
}

// Nationalities 7, 11 and 8 belong to sides 2, 1 and 0. All three units start with a different
// stored side, so a right answer is possible only if the side is worked out again from the
// nationality.
TEST(ListUnitsInHex, SideFiltersRewriteTheSideFromTheNationality) {
    QueryWorld_s q;
    gGameState.playerSide = 1;
    const int bulgarian = q.Unit(7, 50, 50);
    const int slovak = q.Unit(11, 50, 50);
    const int neutral = q.Unit(8, 50, 50);
    gUnits[bulgarian].player = 1; // stored wrongly
    gUnits[slovak].player = 2;
    gUnits[neutral].player = 1;
    UnitList_s list;
    // This must come before the kSideToMove call, which corrects the stored sides and would hide
    // whether kAxis had touched them.
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAxis, &list),
              0); // a scan-only filter: nothing, no rewrite
    EXPECT_EQ(gUnits[bulgarian].player, 1);
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kSideToMove, &list), 1);
    EXPECT_EQ(list.ids[0], slovak);
    EXPECT_EQ(gUnits[bulgarian].player, 2);
    EXPECT_EQ(gUnits[slovak].player, 1);
    EXPECT_EQ(gUnits[neutral].player, 0);
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kOtherSide, &list), 1); // side 0 is in neither list
    EXPECT_EQ(list.ids[0], bulgarian);
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll), 3);
    EXPECT_EQ(ListCombatUnitsInHexFiltered(50, 50, UnitListFilter::kSideToMove), 1);
    EXPECT_EQ(ListSuppliedCombatUnitsInHex(50, 50, UnitListFilter::kOtherSide), 1);
    // The scan form also knows the stored sides 3 and 4.
    gUnits[slovak].player = 2;
    EXPECT_EQ(ListUnitsAtHexByScan(50, 50, UnitListFilter::kAxis, &list), 1); // rewritten back to 1 first
    EXPECT_EQ(list.ids[0], slovak);
    EXPECT_EQ(ListUnitsAtHexByScan(50, 50, UnitListFilter::kSoviet, &list), 1);
    EXPECT_EQ(list.ids[0], bulgarian);
    EXPECT_EQ(list.x, 50);
}

// The chain runs unsupplied, empty, weak, routed, hq, tank, inf, after the enemy unit at its head.
// The plain combat list drops the headquarters, the routed, the weak and the empty unit. The foot
// list drops the tank but lets the routed unit in, and the supplied list also drops the unsupplied
// one. The side list ignores kind and state, hence 7.
TEST(ListCombatUnits, KindTests) {
    QueryWorld_s q;
    const int inf = q.Unit(1, 50, 50);
    const int tank = q.Unit(1, 50, 50, q.armour);
    const int hq = q.Unit(1, 50, 50, q.hqType, 4);
    const int routed = q.Unit(1, 50, 50);
    gUnits[routed].routed = 1;
    const int weak =
        q.w.AddUnit({.name = "Weak", .nat = 1, .x = 50, .y = 50, .obType = q.infantry, .toePct = 5});
    const int empty = q.Unit(1, 50, 50);
    // Emptying every squad slot leaves the unit in the chain with its type unchanged, so only its
    // lack of strength can keep it out of the combat lists.
    for (Squad_s& s : gUnits[empty].sqd)
        s.num = 0;
    const int unsupplied = q.Unit(1, 50, 50);
    gUnits[unsupplied].inSupply = 0;
    q.Unit(12, 50, 50); // other side
    UnitList_s list;
    ListCombatUnitsInHex(50, 50, 1, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{unsupplied, tank, inf}));
    ListFootCombatUnitsInHex(50, 50, 1, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{unsupplied, routed, inf}));
    ListSuppliedCombatUnitsInHex(50, 50, UnitListFilter::kSideToMove, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{tank, inf}));
    EXPECT_EQ(ListSideUnitsInHex(50, 50, 1), 7);
    (void)hq;
    (void)weak;
}

TEST(ListUnitsInHex, StaleLinksAreSkippedExceptByTheVisibilityLists) {
    QueryWorld_s q;
    const int a = q.Unit(1, 50, 50);
    const int b = q.Unit(1, 50, 50);
    // Unit a is still reachable through the chain of (50, 50), but its own coordinates disagree.
    // Lists that compare coordinates return 1, while the visibility list trusts the chain and
    // returns both.
    gUnits[a].x = 51; // moved without relinking
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll), 1);
    EXPECT_EQ(ListCombatUnitsInHex(50, 50, 1), 1);
    UnitList_s list;
    EXPECT_EQ(ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll, &list), 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{b, a}));
}

TEST(ListUnitsInHex, SelfLinkedChainsEndAndTheFilteredListRepairsThem) {
    QueryWorld_s q;
    const int a = q.Unit(1, 50, 50);
    const int b = q.Unit(1, 50, 50);
    const int c = q.Unit(1, 50, 50); // chain c, b, a
    // The link from b to a is replaced by a link to b itself, so a plain walk sees c and b and
    // never reaches a.
    gUnits[b].next = int16_t(b);
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll), 2); // stops at the self-link
    EXPECT_EQ(ListSideUnitsInHex(50, 50, 1), 2);
    UnitList_s list;
    // The unrepaired counts above have to be taken first, because this call restores the chain as
    // a side effect. The plain query then finds all three units again.
    EXPECT_EQ(ListCombatUnitsInHexFiltered(50, 50, UnitListFilter::kAll, &list), 3);
    EXPECT_EQ(Ids(list), (std::vector<int>{c, b, a}));
    EXPECT_NE(gUnits[b].next, b);
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll), 3);
    // A chain link that leaves the table ends the walk.
    gUnits[a].next = 9000;
    EXPECT_EQ(ListUnitsInHex(50, 50, UnitListFilter::kAll), 3);
}

// The chain runs partisan, hidden, seen, own. The steps build on each other: the partisan is
// uncovered halfway through and stays so, while the unit called hidden keeps its flag to the end.
TEST(ListVisibleUnitsInHex, FogOfWarPartisansMapModesAndCounters) {
    QueryWorld_s q;
    gGameState.playerSide = 1;
    auto& words = gGameState.options.words;
    words[kOptionBlockAxis][kOptFogOfWar] = 1;
    const int own = q.Unit(1, 50, 50);
    const int seen = q.Unit(12, 50, 50);
    const int hidden = q.Unit(12, 50, 50);
    const int partisan = q.Unit(12, 50, 50, q.partisan);
    gUnits[hidden].hidden = 1;
    gUnits[partisan].hidden = 1;
    gUnits[seen].detect = 0;
    UnitList_s list;
    ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{seen, own}));
    ListDetectedUnitsInHex(50, 50, UnitListFilter::kAll,
                           &list); // detection 0 is not enough for the other side
    EXPECT_EQ(Ids(list), (std::vector<int>{own}));
    ListVisibleUnitsInHex(50, 50, UnitListFilter::kOtherSide, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{seen}));
    ListVisibleUnitsInHex(50, 50, UnitListFilter::kSideToMove, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{own}));
    EXPECT_EQ(ListVisibleUnitsInHex(50, 50, UnitListFilter::kAxis), 0);
    // Without fog every unit shows except the hidden enemy partisans.
    words[kOptionBlockAxis][kOptFogOfWar] = 0;
    ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{hidden, seen, own}));
    gUnits[partisan].hidden = 0;
    EXPECT_EQ(ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll), 4);
    gGameState.mapMode = 8; // no partisans at all
    EXPECT_EQ(ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll), 3);
    gGameState.mapMode = 2; // own units only
    EXPECT_EQ(ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll), 1);
    gGameState.mapMode = 0;
    // The editor shows the hidden ones under fog.
    words[kOptionBlockAxis][kOptFogOfWar] = 1;
    gEditorMode = true;
    EXPECT_EQ(ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll), 4);
    gEditorMode = false;
    // A unit the map would draw no counter for is not listed.
    static int noCounter;
    noCounter = own;
    // Returning 0 for any zoom other than -1 also proves which zoom the list asks for, since
    // otherwise nothing would be listed. Own drops out for lack of a counter, and hidden drops out
    // because fog is on again and the editor is off.
    gCounterFrameImageHook = [](int unit, int zoom) { return unit == noCounter || zoom != -1 ? 0 : 5; };
    ListVisibleUnitsInHex(50, 50, UnitListFilter::kAll, &list);
    EXPECT_EQ(Ids(list), (std::vector<int>{partisan, seen}));
    // The hook is global, so it is cleared before the test ends. The checks above are EXPECTs,
    // which let the test carry on to this line even when one fails.
    gCounterFrameImageHook = nullptr;
}

TEST(AirLists, BasesAndGroupsCapAtThirtyNine) {
    QueryWorld_s q;
    const int plane = q.w.AddAircraft({.name = "Fighter", .cls = 1, .nat = 1, .weapons = {}});
    const int base = q.Unit(1, 50, 50, q.hqType, 5);
    q.Unit(1, 50, 50, q.hqType, 4);
    std::vector<int> groups;
    for (int i = 0; i < 45; ++i)
        groups.push_back(
            q.w.AddAirGroup({.name = "G", .nat = 1, .aircraft = plane, .base = base, .planes = 1}));
    // Group 0 is skipped, leaving 44 candidates. The 39 kept are groups 1 to 39, so slot 38 holds
    // groups[39], and groups 40 to 44 are cut off.
    gAirGroups[groups[0]].delay = 2; // not yet arrived
    UnitList_s list;
    EXPECT_EQ(ListAirBaseUnitsInHex(50, 50, 1, &list), 1);
    EXPECT_EQ(list.ids[0], base);
    EXPECT_EQ(ListAirBaseUnitsInHex(50, 50, 2), 0);
    EXPECT_EQ(ListAirGroupsAtHex(50, 50, 1, &list), 39);
    EXPECT_EQ(list.ids[0], groups[1]);
    EXPECT_EQ(list.ids[38], groups[39]);
    EXPECT_EQ(list.flags[0], 1);
    gGameState.mapMode = 6;
    ListAirGroupsAtHex(50, 50, 1, &list);
    EXPECT_EQ(list.flags[0], 0);
    // Selectable groups need a detected base, and always carry flag 1.
    gUnits[base].detect = 0;
    EXPECT_EQ(ListSelectableAirGroupsAtHex(50, 50, 1), 0);
    gUnits[base].detect = 3;
    EXPECT_EQ(ListSelectableAirGroupsAtHex(50, 50, 1, &list), 39);
    // The map mode is still 6 here, the mode that made ListAirGroupsAtHex write flag 0.
    EXPECT_EQ(list.flags[5], 1);
    // A chosen air selection answers without looking at the hex.
    gGameState.airSelection.count = 2;
    gGameState.airSelection.ids[0] = 7;
    gGameState.airSelection.ids[1] = 8;
    EXPECT_EQ(ListAirGroupsAtHex(10, 10, 2, &list), 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{7, 8}));
}

TEST(StackHelpers, CountsFirstFlaggedHiddenAndReveal) {
    QueryWorld_s q;
    const int a = q.Unit(1, 50, 50), b = q.Unit(1, 51, 50), c = q.Unit(1, 50, 50);
    UnitList_s list{};
    list.count = 3;
    list.ids[0] = a;
    list.ids[1] = b;
    list.ids[2] = c;
    list.flags[1] = 1;
    list.flags[2] = 1;
    // An entry must be flagged and stand in the hex: a is unflagged, b is at (51, 50), so only c
    // counts.
    EXPECT_EQ(CountStackUnitsAtHex(list, 50, 50), 1);
    EXPECT_EQ(GetFirstFlaggedUnit(list), b);
    EXPECT_EQ(GetStackListSide(list), 1);
    for (int u : {a, b, c})
        gUnits[u].hidden = 1;
    EXPECT_FALSE(StackHasUnhiddenUnit(list));
    gUnits[a].hidden = 0; // unflagged entries count too
    EXPECT_TRUE(StackHasUnhiddenUnit(list));
    gUnits[a].hidden = 1;
    // Static so that the lambda can reach it without a capture, and cleared because its contents
    // would survive into a repeated run of the test.
    static std::vector<std::pair<int, int>> calls;
    calls.clear();
    gChangeDetectionLevelHook = [](int id, int delta) {
        calls.push_back({id, delta});
        return 1;
    };
    // Goes through the whole list in order, unflagged a included, asking for one more detection
    // level each. The hook merely records the call, so the cleared hidden flags are the work of
    // RevealStackUnits.
    RevealStackUnits(list);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{a, 1}, {b, 1}, {c, 1}}));
    EXPECT_TRUE(StackHasUnhiddenUnit(list));
    EXPECT_EQ(gUnits[c].hidden, 0);
    gChangeDetectionLevelHook = nullptr;
    UnitList_s empty{};
    EXPECT_EQ(GetFirstFlaggedUnit(empty), 0);
    EXPECT_EQ(GetStackListSide(empty), 0);
}

TEST(AddStackToAttackList, AppendsOnceCapsAtFortyAndClearsUnableUnits) {
    QueryWorld_s q;
    // A later turn keeps the first-turn rule out of the first half of the test.
    gGameState.turn = 3;
    const int fresh = q.Unit(1, 50, 50);
    const int tired = q.Unit(1, 50, 50); // moved and low on points
    gUnits[tired].cur = 5;
    const int hq = q.Unit(1, 50, 50, q.hqType, 4);
    const int tank = q.Unit(1, 50, 50, q.armour);
    gUnits[tank].cur = 15; // below 16 for a deliberate attack
    UnitList_s stack{}, attack{};
    stack.count = 4;
    const int ids[4] = {fresh, tired, hq, tank};
    for (int i = 0; i < 4; ++i) {
        stack.ids[i] = ids[i];
        stack.flags[i] = 1;
    }
    attack.count = 1;
    attack.ids[0] = fresh;
    attack.flags[0] = 1;
    // Fresh is already in the attack list, so three units are added to one, giving 4 rather than
    // 5. Units unable to attack are still appended, with their flag set to 0.
    EXPECT_EQ(AddStackToAttackList(stack, attack), 4);
    EXPECT_EQ(Ids(attack), (std::vector<int>{fresh, tired, hq, tank}));
    EXPECT_EQ(attack.flags[0], 1);
    EXPECT_EQ(attack.flags[1], 0);
    EXPECT_EQ(attack.flags[2], 0);
    EXPECT_EQ(attack.flags[3], 0);
    // The first-turn rule waives the deliberate cost, not the other tests.
    gGameState.turn = 1;
    gGameState.year = 1941;
    gGameState.month = 6;
    gGameState.playerSide = 1;
    // The first call cleared these flags. Setting them again shows which ones the second call
    // leaves alone; all four units are already listed, so it adds no entries.
    for (int i = 0; i < 4; ++i)
        attack.flags[i] = 1;
    AddStackToAttackList(stack, attack);
    EXPECT_EQ(attack.flags[1], 1); // cur 5 > 2 on foot, ready
    EXPECT_EQ(attack.flags[3], 1); // cur 15 > 7 motorized
    // Never more than 40 entries.
    UnitList_s many{};
    many.count = 40;
    for (int i = 0; i < 40; ++i)
        many.ids[i] = q.Unit(1, 50, 50);
    // Raising the count by hand leaves room for two more entries, so 38 + 40 stops at 40 instead
    // of reaching 78.
    attack.count = 38;
    EXPECT_EQ(AddStackToAttackList(many, attack), 40);
}

} // namespace
