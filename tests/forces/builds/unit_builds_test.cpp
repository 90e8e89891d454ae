// Unit builds: the fort's price and limit with the question it asks and its
// silent refusals (a fingerprint shows nothing changed), the free fort of
// the computer filled from its table, a Soviet brigade with its one element,
// an army HQ with its leader, number and support set, and the support unit
// from the reserve or formed new, paid only when it is built.
#include "forces/builds/unit_builds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forces/builds/soviet_force_management.h"
#include "forces/command/hq_changes.h"
#include "forces/units/toe_upkeep.h"
#include "state/records/random_streams.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hq_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "tests/forces/builds/build_world.h"
#include "tools/fixture_builder.h"

namespace unit_builds_test {

// What a refused build must leave alone.
struct Fingerprint_s {
    // A copy of the whole unit table rather than of one unit, so a stray write to any slot shows
    // up. The unit count and the status table lie outside it; tests that depend on those check
    // them separately.
    std::vector<Unit_s> units;
    int32_t admin[3];
    Fingerprint_s() : units(gUnits, gUnits + kMaxUnits) {
        std::memcpy(admin, gGameState.adminPoints, sizeof admin);
    }
    // The comparison is byte for byte, so no field has to be listed here and a field added to
    // Unit_s is covered without a change. It relies on the records being plain data that can be
    // copied and compared as memory.
    bool operator==(const Fingerprint_s& o) const {
        return std::memcmp(units.data(), o.units.data(), units.size() * sizeof(Unit_s)) == 0 &&
               std::memcmp(admin, o.admin, sizeof admin) == 0;
    }
};

// Text of the last question put to the player. Empty means that no question came up since SetUp,
// which is how a test tells a refusal before the question from one after it.
std::u16string gAsked;
int gAnswer = 1;
// Stands in for the yes/no box through gYesNoHook: it keeps the prompt, ignores the flag and
// answers at once with gAnswer. SetUp sets the answer to 1 for yes, and the refusal test changes
// it to 0 for no.
int RecordQuestion(bool, const char16_t* prompt) {
    gAsked = prompt;
    return gAnswer;
}

// The members are public because the refusal cases are free lambdas that receive a Builds& and
// reach into it. Protected members could not be used through such a reference.
class Builds : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int rifle = 0, gun = 0, manpower = 0;
    int hqType = 0, fortType = 0, rifleBrigade = 0, rifleDivision = 0, armyHqType = 0, artillery = 0;
    int germanArtillery = 0, germanHqType = 0;
    int stavka = 0, front = 0, okh = 0;
    // Also called in the middle of a test to get a fresh world for each case, so it has to reset
    // every global that a build or a case may have changed, not just fill an empty world.
    void SetUp() override {
        StartBuildWorld(w, 11);
        gPrefs.words[kPrefMessageDelay] = 0;
        gMessagePopupText[0] = 0;
        gAsked.clear();
        gAnswer = 1;
        // With the hook in place a build that asks for confirmation gets its answer from the test
        // and the prompt can be read afterwards.
        gYesNoHook = RecordQuestion;
        gEditorMode = false;
        // Support builds draw on the reserve while this is 0; tests that want a new unit formed
        // set it to 1.
        gBuildNewSupport = 0;
        gSupportTarget = 0;
        const int s = kNationSoviet;
        // The order below matters: element types come first because the tables of the unit types
        // hold their indexes, and the unit types come before the units that use them.
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = s, .men = 10});
        gun = w.AddElemType({.name = "122mm Howitzer", .type = 20, .nat = s, .men = 6});
        hqType = w.AddObType({.suffix = "HQ", .type = 1, .obClass = 2, .nat = s, .toe = {{rifle, 2}}});
        // Two filled slots with different counts let the tests tell an empty fort, with one
        // element in the first slot, from the computer's filled one, which holds three quarters of
        // 20 and of 8.
        fortType = w.AddObType({.suffix = "Fortified Region",
                                .type = kObTypeFort,
                                .nat = s,
                                .toe = {{rifle, 20}, {gun, 8}},
                                .firstYear = 1941});
        rifleBrigade = w.AddObType({.suffix = "Rifle Brigade", .nat = s, .toe = {{rifle, 30}, {gun, 4}}});
        rifleDivision = w.AddObType({.suffix = "Rifle Division", .nat = s, .toe = {{rifle, 90}, {gun, 12}}});
        armyHqType = w.AddObType(
            {.suffix = "HQ Combined Arms Army", .type = 10, .obClass = 2, .nat = s, .toe = {{rifle, 4}}});
        artillery = w.AddObType({.suffix = "Gun Regiment",
                                 .type = 7,
                                 .obClass = 3,
                                 .nat = s,
                                 .toe = {{gun, 12}},
                                 .firstYear = 1941});
        germanArtillery = w.AddObType({.suffix = "Artillery Regiment",
                                       .type = 7,
                                       .obClass = 3,
                                       .nat = kNationGermany,
                                       .toe = {{gun, 12}}});
        germanHqType = w.AddObType(
            {.suffix = "HQ", .type = 1, .obClass = 2, .nat = kNationGermany, .toe = {{rifle, 2}}});
        // The high command has to exist before the front, whose hhq is the unit number returned
        // here. Forts, and brigades built without an HQ, are expected to end up under it.
        stavka = w.AddUnit({.name = "STAVKA", .nat = s, .x = 15, .y = 40, .obType = hqType, .hq = 1});
        front = w.AddUnit(
            {.name = "Western Front", .nat = s, .x = 20, .y = 40, .obType = hqType, .hhq = stavka, .hq = 2});
        okh = w.AddUnit(
            {.name = "O.K.H.", .nat = kNationGermany, .x = 65, .y = 40, .obType = germanHqType, .hq = 1});
        // Both purses start at 100, so a price can be read straight off the balance: a charge of
        // 18 leaves 82.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 100;
        // At a usage of 100 the fort limit is its full 150, which makes the third that is free of
        // surcharge exactly 50.
        gGameState.productionUsage[kProductionUsageSoviet] = 100;
    }
    // The hook and the flags are globals that outlive the fixture, so they are put back for the
    // tests that run later in the same program.
    void TearDown() override {
        gYesNoHook = nullptr;
        gEditorMode = false;
        gBuildNewSupport = 0;
        gSupportTarget = 0;
    }
    // Fortified units of the nation off the map, arriving next turn: they
    // count towards the limit without standing anywhere.
    void ExistingForts(int count) {
        // No x or y is given, which keeps the forts off the map, and the delay of 1 makes them
        // arrivals. Sharing one name does no harm as they matter by their number alone.
        for (int i = 0; i < count; ++i)
            w.AddUnit({.name = "9th", .nat = kNationSoviet, .obType = fortType, .hhq = stavka, .delay = 1});
    }
    // Turns the fixed-size name field of a record into a string that can be compared with a
    // literal.
    static std::string Name(int id) { return std::string(FieldText(gUnits[id].name)); }
    static std::u16string Popup() { return std::u16string(gMessagePopupText); }
    // Sums the ready elements of all slots and leaves the damaged ones out, so a result of 1
    // proves that the slots after the first are empty.
    static int Elements(int id) {
        int n = 0;
        for (const Squad_s& q : gUnits[id].sqd)
            n += q.num;
        return n;
    }
};

// Traces one accepted build from the price to the finished record. The base of 8 plus 60 - 50 = 10
// for the forts above a third of the limit gives 18, and the same 18 must appear in the question
// and leave the purse.
TEST_F(Builds, ASovietFortInAugust1941WithSixtyFortsCostsEighteenAndIsInRefit) {
    ExistingForts(60);
    EXPECT_EQ(GetFortUnitLimit(kSideSoviet), 150);
    // The player's path: the hook answers yes, the unit is created and placed, and its number
    // comes back. A result of 0 would mean a refusal.
    const int id = BuildFortifiedUnit(30, 50, kSideSoviet, kNationSoviet);
    EXPECT_EQ(gAsked, u"Build Fortified Region?~Cost - 18 Admin Points") << "8 plus 60 over the third of 50";
    ASSERT_GT(id, 0);
    EXPECT_EQ(gGameState.adminPoints[2], 100 - 18);
    const Unit_s& u = gUnits[id];
    EXPECT_EQ(u.type, fortType);
    EXPECT_EQ(u.x, 30);
    EXPECT_EQ(u.y, 50);
    EXPECT_EQ(u.hhq, stavka) << "the nation's high command";
    EXPECT_EQ(u.hidden, 1);
    // The status is kept in a table beside the unit records, indexed by the same unit number, so
    // it needs its own check.
    EXPECT_EQ(gGameState.unitStatus[id], kUnitStatusRefit);
    EXPECT_EQ(u.sqd[0].num, 1) << "one element, in the first slot";
    EXPECT_EQ(u.sqd[0].fat, 5);
    EXPECT_EQ(Elements(id), 1);
    // Slot 1 holds no guns yet but already names the howitzer, so it has a type ready for when
    // elements arrive.
    EXPECT_EQ(u.sqd[1].u, gun) << "the other slots know their types";
    EXPECT_EQ(Name(id), "1st");
}

// Calls the price function directly with a count of forts, so no forts need to stand in the world.
// The Soviet base falls from 16 in June 1941 to 8 from July and 4 from November, while the Axis
// pays 4 in June already.
TEST_F(Builds, FortPricesFollowTheDateAndTheSide) {
    struct Case_s {
        int side, year, month, day, existing, price;
    } cases[] = {
        {kSideSoviet, 1941, 6, 25, 0, 16}, {kSideSoviet, 1941, 7, 1, 0, 8},
        {kSideSoviet, 1941, 10, 31, 0, 8}, {kSideSoviet, 1941, 11, 1, 0, 4},
        {kSideAxis, 1941, 6, 25, 0, 4},    {kSideSoviet, 1941, 11, 1, 50, 4},
        {kSideSoviet, 1941, 11, 1, 51, 5}, {kSideSoviet, 1942, 3, 1, 149, 103},
    };
    // The price function takes no side or date, so both are set in the world before each call. In
    // the last case 149 forts are 99 above the third of 50, and 4 + 99 = 103; with exactly 50
    // there is no surcharge, with 51 it is 1.
    for (const Case_s& c : cases) {
        w.Date(c.year, c.month, c.day);
        w.SideToMove(c.side);
        EXPECT_EQ(GetFortPrice(c.existing, 150), c.price)
            << "side " << c.side << " " << c.year << "-" << c.month << "-" << c.day << " with " << c.existing;
    }
}

// The limit is 150 scaled by the side's production usage in percent: 33 gives 150 * 33 / 100 =
// 49.5, which becomes 50. Asking for the limit also has a side effect, since a usage of 0 is
// replaced in the game state.
TEST_F(Builds, TheLimitFollowsProductionUsageAndRefusesAtItsEnd) {
    gGameState.productionUsage[kProductionUsageSoviet] = 0;
    EXPECT_EQ(GetFortUnitLimit(kSideSoviet), 150);
    EXPECT_EQ(gGameState.productionUsage[kProductionUsageSoviet], 100) << "an unset usage is written as 100";
    gGameState.productionUsage[kProductionUsageSoviet] = 33;
    EXPECT_EQ(GetFortUnitLimit(kSideSoviet), 50) << "49.5 rounded up";
    // Back to 100 so that the limit is 150 again and the 150 forts added next reach it exactly. A
    // count equal to the limit is already refused.
    gGameState.productionUsage[kProductionUsageSoviet] = 100;

    ExistingForts(150);
    // Taken after the forts are added, because those change the unit table themselves.
    const Fingerprint_s before;
    EXPECT_EQ(BuildFortifiedUnit(30, 50, kSideSoviet, kNationSoviet), 0);
    EXPECT_EQ(Popup(), u"Too many fort units exist");
    // The limit is checked first: a player is not asked to confirm a purchase that cannot take
    // place.
    EXPECT_TRUE(gAsked.empty()) << "refused before the question";
    EXPECT_TRUE(before == Fingerprint_s());
}

// Each case spoils one condition of a build at hex 30,50 that succeeds in the plain world, so the
// refusal can be put down to that condition. Unlike the limit, none of these shows a message.
TEST_F(Builds, AFortIsRefusedSilentlyWhereTheRulesForbidIt) {
    // The cases are plain function pointers, so their lambdas capture nothing and get the fixture
    // as an argument. That is also why the answer has to be a global.
    struct Case_s {
        const char* why;
        void (*arrange)(Builds&);
    } cases[] = {
        {"the answer is no", [](Builds&) { gAnswer = 0; }},
        {"the hex was the enemy's at the start", [](Builds& t) { t.w.Control(30, 50, kSideAxis); }},
        {"water", [](Builds& t) { t.w.Terrain(30, 50, kTerrainWater); }},
        {"a fort unit stands there",
         [](Builds& t) {
             // One fort unit is enough to close the hex, although a hex still has room for other
             // units with one unit in it.
             t.w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 30, .y = 50, .obType = t.fortType});
         }},
        {"three units stand there",
         [](Builds& t) {
             // Brigades are used instead of forts so that the number of units, not the presence of
             // a fort, is what refuses the build.
             for (int i = 0; i < 3; ++i)
                 t.w.AddUnit(
                     {.name = "5th", .nat = kNationSoviet, .x = 30, .y = 50, .obType = t.rifleBrigade});
         }},
        {"the enemy stands next to it and no combat unit of ours is there",
         [](Builds& t) {
             const int inf = t.w.AddObType(
                 {.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{t.rifle, 90}}});
             // The neighbouring hex gets both an Axis owner and an Axis division, while 30,50
             // stays Soviet and empty of combat units.
             t.w.Control(31, 50, kSideAxis);
             t.w.AddUnit({.name = "7th", .nat = kNationGermany, .x = 31, .y = 50, .obType = inf});
         }},
        {"the side cannot pay", [](Builds&) { gGameState.adminPoints[2] = 7; }},
        {"the nation has no fortified type", [](Builds& t) { gObTypes[t.fortType].nat = kNationFinland; }},
    };
    // A new world per case keeps one spoiled condition from leaking into the next. In the case of
    // the poor purse the price is 8 with no forts standing, so 7 points are one short.
    for (const Case_s& c : cases) {
        SetUp();
        c.arrange(*this);
        // Units added by a case have to be entered in the lists of their hexes before a check that
        // looks at a hex can find them.
        w.LinkUnitsIntoHexes();
        // Taken after the case has been arranged and linked, so the comparison sees the build
        // attempt alone.
        const Fingerprint_s before;
        EXPECT_EQ(BuildFortifiedUnit(30, 50, kSideSoviet, kNationSoviet), 0) << c.why;
        EXPECT_TRUE(before == Fingerprint_s()) << c.why;
        EXPECT_EQ(Popup(), u"") << c.why;
    }
}

TEST_F(Builds, TheAxisBuildsAFortifiedZoneCountingTheFortsOfAllItsNations) {
    // Two types with the same name differ in their nation. The build is for Germany and must pick
    // this one, while the forts that raise the price are all Hungarian.
    const int zone = w.AddObType({.suffix = "Fortified Zone",
                                  .type = kObTypeFort,
                                  .nat = kNationGermany,
                                  .toe = {{rifle, 20}},
                                  .firstYear = 1941});
    const int hungarianZone = w.AddObType(
        {.suffix = "Fortified Zone", .type = kObTypeFort, .nat = kNationHungary, .toe = {{rifle, 20}}});
    for (int i = 0; i < 52; ++i)
        w.AddUnit({.name = "1st", .nat = kNationHungary, .obType = hungarianZone, .hhq = okh, .delay = 2});
    // If these 20 were counted as well, the total would be 72 and the price 4 + 22 = 26 instead of
    // 6.
    ExistingForts(20); // Soviet forts do not count for the Axis
    // The Axis limit follows the German usage. At 100 it is 150, so the surcharge starts above 50
    // forts.
    gGameState.productionUsage[kProductionUsageGerman] = 100;
    // The price depends on the side to move, so the turn has to pass to the Axis before the build.
    w.SideToMove(kSideAxis);
    const int id = BuildFortifiedUnit(50, 50, kSideAxis, kNationGermany);
    EXPECT_EQ(gAsked, u"Build Fortified Zone?~Cost - 6 Admin Points") << "4 plus 52 over the third of 50";
    ASSERT_GT(id, 0);
    EXPECT_EQ(gUnits[id].type, zone);
    EXPECT_EQ(gUnits[id].hhq, okh);
    EXPECT_EQ(gGameState.adminPoints[1], 100 - 6);
}

TEST_F(Builds, AHexClosedToUnitsTakesNoFortAndLeavesNoUnitBehind) {
    // The map's north-western corner is closed to every unit: the new fort
    // cannot be placed there, so it must not stay in play off the map.
    const Fingerprint_s before;
    // The count is not part of the fingerprint. Comparing it as well shows that a slot taken for
    // the attempt is given back.
    const int count = gUnitCount;
    EXPECT_EQ(BuildFortifiedUnit(30, 30, kSideSoviet, kNationSoviet), 0);
    // The question was asked and answered with yes, so this refusal comes later than the others,
    // when the unit is placed. The charge therefore has to wait until placing has worked.
    EXPECT_EQ(gAsked, u"Build Fortified Region?~Cost - 8 Admin Points");
    EXPECT_TRUE(before == Fingerprint_s()) << "no unit, no charge";
    EXPECT_EQ(gUnitCount, count);
}

TEST_F(Builds, TheComputerBuildsAFortFreeAndFilledFromItsTable) {
    // Counted as for a player, these would make the price 8 + 99 = 107, more than the 100 points
    // in the purse. The question still shows 8.
    ExistingForts(149); // not counted for the computer
    w.ComputerSide(kSideSoviet, true);
    // The flag marks the computer's move and is set around this one call. TearDown does not clear
    // it, so the test does so itself.
    gGameState.aiMoving = 1;
    const int id = BuildFortifiedUnit(30, 50, kSideSoviet, kNationSoviet);
    gGameState.aiMoving = 0;
    ASSERT_GT(id, 0);
    EXPECT_EQ(gAsked, u"Build Fortified Region?~Cost - 8 Admin Points");
    EXPECT_EQ(gGameState.adminPoints[2], 100) << "nothing charged";
    // Filling may leave some of the elements damaged, so ready and damaged ones are added up: the
    // total is fixed at 20 * 3 / 4 = 15, the split between them is not.
    EXPECT_EQ(gUnits[id].sqd[0].num + gUnits[id].sqd[0].dam, 15) << "three quarters of 20";
    EXPECT_EQ(gUnits[id].sqd[1].num + gUnits[id].sqd[1].dam, 6) << "three quarters of 8";
    // Filling from the table works through shared build levels. They have to be back at their
    // former values afterwards, or the next unit built would be filled by the fort's levels.
    EXPECT_EQ(gNewBuildSize, 90) << "the levels are restored";
}

// Kind 1 is the rifle brigade. Given an HQ, the new unit takes that HQ's hex and reports to it, so
// its place and superior are both read from the front.
TEST_F(Builds, ARifleBrigadeHoldsOneElementAndIsInRefit) {
    const int id = BuildSovietBrigade(1, front);
    ASSERT_GT(id, 0);
    const Unit_s& u = gUnits[id];
    EXPECT_EQ(u.type, rifleBrigade);
    EXPECT_EQ(u.hhq, front);
    EXPECT_EQ(u.x, 20);
    EXPECT_EQ(u.y, 40);
    EXPECT_EQ(u.hq, 0);
    EXPECT_EQ(u.frozen, 2);
    EXPECT_EQ(u.hidden, 1);
    EXPECT_EQ(u.maxTOE, 100);
    EXPECT_EQ(gGameState.unitStatus[id], kUnitStatusRefit);
    EXPECT_EQ(u.sqd[0].u, rifle);
    EXPECT_EQ(u.sqd[0].num, 1);
    EXPECT_EQ(Elements(id), 1);
    EXPECT_EQ(Name(id), "1st");
    // Kinds outside the list are refused with 0. Kind 2 is within the list, but its unit type does
    // not exist in this world, and that is refused in the same way.
    EXPECT_EQ(BuildSovietBrigade(0, front), 0) << "no kind 0";
    EXPECT_EQ(BuildSovietBrigade(31, front), 0) << "no kind 31";
    EXPECT_EQ(BuildSovietBrigade(2, front), 0) << "no ski brigade type";
}

TEST_F(Builds, WithoutAnHqTheBrigadeStandsOnTheSelectedHexUnderStavka) {
    // The selected hex is used when no HQ is given. It differs from the places of STAVKA and the
    // front, so a unit put beside one of them would be noticed.
    gGameState.selection.x = 24;
    gGameState.selection.y = 44;
    const int id = BuildSovietBrigade(1, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(gUnits[id].x, 24);
    EXPECT_EQ(gUnits[id].y, 44);
    EXPECT_EQ(gUnits[id].hhq, stavka);
    w.Terrain(25, 44, kTerrainWater);
    gGameState.selection.x = 25;
    // A number past the unit table counts as no HQ and must not be used as an index. The build
    // falls back to the selected hex, where the water then refuses it.
    EXPECT_EQ(BuildSovietBrigade(1, kMaxUnits), 0) << "no unit id: the selected hex, here water";
}

TEST_F(Builds, SovietRocketAndHeavyTankUnitsAreBuiltAsGuards) {
    // These types are missing from the common world. They are found by nation and name, so adding
    // them here is enough to make kinds 6 and 18 buildable.
    const int heavyTanks =
        w.AddObType({.suffix = "Heavy Tank Brigade", .nat = kNationSoviet, .toe = {{rifle, 10}}});
    const int rockets =
        w.AddObType({.suffix = "Heavy Rocket Brigade", .nat = kNationSoviet, .toe = {{gun, 10}}});
    // The rifle brigade is the counterexample: it is built by the same call and must not get the
    // guards mark.
    struct Case_s {
        int kind, type, guards;
    } cases[] = {{6, heavyTanks, 1}, {18, rockets, 1}, {1, rifleBrigade, 0}};
    for (const Case_s& c : cases) {
        const int id = BuildSovietBrigade(c.kind, front);
        ASSERT_GT(id, 0) << c.kind;
        EXPECT_EQ(gUnits[id].type, c.type) << c.kind;
        EXPECT_EQ(gUnits[id].guards, c.guards) << c.kind;
        gUnits[front].x = int16_t(gUnits[front].x + 1); // a fresh hex for each
    }
}

// Covers what an army HQ receives beyond a brigade: a leader, a number counted from 8, the ready
// status and support units out of the high command's reserve. The side is the computer's, which is
// what lets the support be assigned by itself.
TEST_F(Builds, AnArmyHqGetsTheBestFreeLeaderNumberEightAndItsSupport) {
    const int leader = w.AddLeader({.name = "Konev",
                                    .nat = kNationSoviet,
                                    .rank = 26,
                                    .land = 7,
                                    .maxCmd = 2}); // a Soviet army commander's rank
    // A leader still waiting after a dismissal. Taking up the new command must end the wait, which
    // the check for 0 below confirms.
    gLeaders[leader].dismissDelay = 3;
    w.ComputerSide(kSideSoviet, true);
    // STAVKA's reserve holds the two gun regiments of an army of 1941.
    const int gunA = w.AddUnit({.name = "301st", .nat = kNationSoviet, .obType = artillery, .hhq = stavka});
    const int gunB = w.AddUnit({.name = "302nd", .nat = kNationSoviet, .obType = artillery, .hhq = stavka});
    const int first = BuildSovietBrigade(kSovietBuildCombinedArmsArmy, front);
    ASSERT_GT(first, 0);
    EXPECT_EQ(gUnits[first].hq, kHqArmy);
    EXPECT_EQ(gUnits[first].hhq, front);
    EXPECT_EQ(gGameState.unitStatus[first], kUnitStatusReady);
    EXPECT_EQ(gUnits[first].leader, leader);
    // The link runs both ways: the HQ names its leader and the leader names his unit. Both ends
    // must agree.
    EXPECT_EQ(gLeaders[leader].unit, first);
    EXPECT_EQ(gLeaders[leader].dismissDelay, 0);
    EXPECT_EQ(Name(first), "8th");
    EXPECT_EQ(gUnits[first].combatSupport, 1);
    for (int gun : {gunA, gunB}) {
        EXPECT_EQ(gUnits[gun].hhq, first) << gun;
        // A move of -1 marks a support unit that has changed its HQ this turn.
        EXPECT_EQ(gUnits[gun].move, -1) << gun;
    }

    // The second army finds number 8 taken and the one leader in use, so it becomes the 9th and
    // stays without a leader. The build goes ahead all the same.
    const int second = BuildSovietBrigade(kSovietBuildCombinedArmsArmy, front);
    ASSERT_GT(second, 0);
    EXPECT_EQ(Name(second), "9th") << "the first free number above 8";
    EXPECT_EQ(gUnits[second].leader, 0) << "no free leader left";
}

// The counterpart for a side played by a person: the support level is -1 instead of 1 and no unit
// is put under the new HQ, so the player decides what to assign.
TEST_F(Builds, APlayerArmyHqGetsItsSupportLockedAndNone) {
    const int id = BuildSovietBrigade(kSovietBuildCombinedArmsArmy, front);
    ASSERT_GT(id, 0);
    EXPECT_EQ(gUnits[id].combatSupport, -1);
    // Slot 0 is skipped because unit numbers start at 1, with 0 standing for no unit.
    for (int u = 1; u < kMaxUnits; ++u)
        EXPECT_NE(gUnits[u].hhq, id) << u;
}

TEST_F(Builds, ASupportUnitComesFromTheReserveFirstAndPaysItsHqChange) {
    w.AddUnit({.name = "101st", .nat = kNationSoviet, .obType = artillery, .hhq = stavka, .toePct = 40});
    // Both regiments fit the request and the weaker one comes first in the table. A search that
    // took the first match would return the 40 percent unit.
    const int strong =
        w.AddUnit({.name = "102nd", .nat = kNationSoviet, .obType = artillery, .hhq = stavka, .toePct = 90});
    gSupportTarget = front;
    // The price has to be read while the regiment is still under STAVKA, since after the build it
    // already belongs to the front.
    const int cost = GetHqChangeAdminCost(strong, front);
    const int points = gGameState.adminPoints[2];
    // The last argument asks for payment. With BUILD NEW off the unit is moved rather than formed,
    // which is why no message about a new unit appears.
    const int id = BuildSupportUnit(front, 0, artillery, true);
    EXPECT_EQ(id, strong) << "the strongest of the type";
    EXPECT_EQ(gUnits[strong].hhq, front);
    EXPECT_EQ(gUnits[strong].move, -1);
    EXPECT_EQ(gGameState.adminPoints[2], points - cost) << "the HQ change is paid, not a new unit's price";
    EXPECT_EQ(Popup(), u"");
}

TEST_F(Builds, WithBuildNewOnASovietRegimentIsFormedForTwoPoints) {
    // This regiment could be taken but must be passed over. It also holds number 101, so the new
    // one becomes the 102nd.
    w.AddUnit({.name = "101st", .nat = kNationSoviet, .obType = artillery, .hhq = stavka});
    gSupportTarget = front;
    gBuildNewSupport = 1;
    const int id = BuildSupportUnit(front, 0, artillery, true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(gUnits[id].hhq, front);
    EXPECT_EQ(gUnits[id].x, 0);
    // 100 less the two points for a new regiment.
    EXPECT_EQ(gGameState.adminPoints[2], 98);
    EXPECT_EQ(Name(id), "102nd") << "numbered from 101, the first free";
    EXPECT_EQ(Popup(), u"102nd Gun Regiment has been formed");
    // A new support unit starts empty, unlike a fort or a brigade, which begins with one element.
    EXPECT_EQ(Elements(id), 0);
}

TEST_F(Builds, ALocationTakesSupportUnitsFromTheReserveAndNewOnes) {
    const int city = w.AddCity("Smolensk", 30, 40, kSideSoviet, kNationSoviet);
    // The superior of a support unit may be a location instead of an HQ. Both share one number
    // range, in which a location is its index added to kUnitRefLocation.
    const int target = kUnitRefLocation + city;
    const int idle = w.AddUnit({.name = "101st", .nat = kNationSoviet, .obType = artillery, .hhq = stavka});
    gUnits[idle].sptNeed = 100; // a reserve unit the supply phase has seen
    gSupportTarget = target;
    const int taken = BuildSupportUnit(target, 0, artillery, true);
    EXPECT_EQ(taken, idle);
    EXPECT_EQ(gUnits[idle].hhq, target);
    EXPECT_EQ(gUnits[idle].move, -1);

    gBuildNewSupport = 1;
    // The balance is read again after the transfer, so that the difference checked below is the
    // price of the new unit alone.
    const int points = gGameState.adminPoints[2];
    const int formed = BuildSupportUnit(target, 0, artillery, true);
    ASSERT_GT(formed, 0);
    EXPECT_EQ(gUnits[formed].hhq, target) << "held by the location";
    EXPECT_EQ(gUnits[formed].x, 0) << "off the map";
    EXPECT_EQ(gGameState.adminPoints[2], points - 2);
    // A location number outside the table is no target.
    const Fingerprint_s before;
    // Valid locations end at kMaxCities - 1, so this is the first number past the table.
    EXPECT_EQ(BuildSupportUnit(kUnitRefLocation + kMaxCities, 0, artillery, true), 0);
    EXPECT_TRUE(before == Fingerprint_s());
}

TEST_F(Builds, ANewSupportUnitIsAnnouncedOnlyWhileAPersonMoves) {
    gSupportTarget = front;
    gBuildNewSupport = 1;
    gGameState.aiMoving = 1;
    // Two things differ from the earlier builds: the computer is moving, which suppresses the
    // message, and payment is off, which leaves the purse alone.
    const int quiet = BuildSupportUnit(front, 0, artillery, false);
    gGameState.aiMoving = 0;
    ASSERT_GT(quiet, 0);
    EXPECT_EQ(Popup(), u"") << "the computer's move shows nothing";
    EXPECT_EQ(gGameState.adminPoints[2], 100) << "without pay nothing is charged";
    // The quiet build has taken number 101 although nothing was shown, so this one is announced as
    // the 102nd.
    const int shown = BuildSupportUnit(front, 0, artillery, false);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(Popup(), u"102nd Gun Regiment has been formed");
}

// Three refusals with different causes: no reserve unit, too few points and no free slot. Each
// fingerprint is taken in its own block after its case is set up.
TEST_F(Builds, SupportBuildsThatCannotBeMadeChargeNothing) {
    gSupportTarget = okh;
    w.SideToMove(kSideAxis);
    {
        const Fingerprint_s before;
        EXPECT_EQ(BuildSupportUnit(okh, 0, germanArtillery, true), 0) << "the Axis without a reserve unit";
        EXPECT_TRUE(before == Fingerprint_s());
    }
    w.SideToMove(kSideSoviet);
    gSupportTarget = front;
    gBuildNewSupport = 1;
    // One point below the price of two. Here the player gets a message, as the build is possible
    // apart from the cost.
    gGameState.adminPoints[2] = 1;
    {
        const Fingerprint_s before;
        EXPECT_EQ(BuildSupportUnit(front, 0, artillery, true), 0);
        EXPECT_EQ(Popup(), u"Not enough Admin Points");
        EXPECT_TRUE(before == Fingerprint_s());
    }
    gGameState.adminPoints[2] = 50;
    // Every slot below the limit of new units in use: no slot, no charge.
    for (int id = 1; id <= kLastFreeUnitSlot; ++id)
        if (gUnits[id].type <= 0) gUnits[id].type = int16_t(rifleDivision);
    {
        const Fingerprint_s before;
        EXPECT_EQ(BuildSupportUnit(front, 0, artillery, true), 0);
        EXPECT_TRUE(before == Fingerprint_s()) << "the points stay when no slot is free";
    }
}

TEST_F(Builds, ALocationTakesSupportUnitsFromTheReserveOrFormedNew) {
    const int flakType = w.AddObType({.suffix = "Flak Battalion",
                                      .type = kObTypeAntiAircraft,
                                      .obClass = 3,
                                      .nat = kNationGermany,
                                      .toe = {{gun, 12}}});
    const int german = w.AddCity("Brest", 60, 40, kSideAxis, kNationGermany);
    const int soviet = w.AddCity("Minsk", 22, 41, kSideSoviet, kNationSoviet);
    const int flak = w.AddUnit({.name = "91st", .nat = kNationGermany, .obType = flakType, .hhq = okh});
    // The regiment-sized need and the full twelve guns give the reserve unit the look of one that
    // has been in play, not of one just added.
    gUnits[flak].sptNeed = 10;
    gUnits[flak].sqd[0].num = 12;

    // The Axis: the reserve unit of the high command moves to the location,
    // free from O.K.H.
    w.SideToMove(kSideAxis);
    gSupportTarget = kUnitRefLocation + german;
    EXPECT_EQ(BuildSupportUnit(kUnitRefLocation + german, 0, flakType, true), flak);
    EXPECT_EQ(gUnits[flak].hhq, kUnitRefLocation + german);
    EXPECT_EQ(gUnits[flak].move, -1);
    // Payment was asked for, yet the balance stays at 100, because a transfer from the Axis high
    // command has no price.
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 100);

    // The Soviet side with BUILD NEW: a new unit held by the location, its
    // supply read at the location's hex.
    w.SideToMove(kSideSoviet);
    gSupportTarget = kUnitRefLocation + soviet;
    gBuildNewSupport = 1;
    // The grid is stored column after column, 140 entries to a column, so hex 22,41 is entry 22 *
    // 140 + 41 = 3121. The new unit is off the map and has no hex of its own to read supply from.
    gSupplyGrid[22 * 140 + 41] = 3000; // three points off the rail net
    const int formed = BuildSupportUnit(kUnitRefLocation + soviet, 0, artillery, true);
    ASSERT_GT(formed, 0);
    EXPECT_EQ(gUnits[formed].hhq, kUnitRefLocation + soviet);
    EXPECT_EQ(gUnits[formed].x, 0);
    // The 3000 in the grid becomes a stored value of 4.
    EXPECT_EQ(gUnits[formed].inSupply, 4);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 98);

    // A reference past the locations is no target.
    const Fingerprint_s before;
    // Both ends of the range are tried: five past the last location, and a negative number, which
    // is neither a unit nor a location.
    EXPECT_EQ(BuildSupportUnit(kUnitRefLocation + kMaxCities + 5, 0, artillery, true), 0);
    EXPECT_EQ(BuildSupportUnit(-3, 0, artillery, true), 0);
    EXPECT_TRUE(before == Fingerprint_s());
    // The grid is shared by the whole program, so the entry is cleared for later tests.
    gSupplyGrid[22 * 140 + 41] = 0;
}

// Here the type is looked up by its name and the superior is the side's high command, with no
// question and no HQ argument. The finished unit looks like a built brigade: frozen for 2, in
// refit, with one element.
TEST_F(Builds, UnitsCreatedForTheComputerStandUnderTheHighCommand) {
    const int id = CreateUnitAtHex(25, 45, kSideSoviet, "Rifle Division");
    ASSERT_GT(id, 0);
    EXPECT_EQ(gUnits[id].type, rifleDivision);
    EXPECT_EQ(gUnits[id].x, 25);
    EXPECT_EQ(gUnits[id].y, 45);
    EXPECT_EQ(gUnits[id].hhq, stavka);
    EXPECT_EQ(gUnits[id].frozen, 2);
    EXPECT_EQ(gGameState.unitStatus[id], kUnitStatusRefit);
    EXPECT_EQ(Elements(id), 1);
    EXPECT_EQ(CreateUnitAtHex(25, 45, kSideSoviet, "Mountain Division"), 0) << "no such type";
    w.Terrain(26, 46, kTerrainWater);
    EXPECT_EQ(CreateUnitAtHex(26, 46, kSideSoviet, "Rifle Division"), 0) << "water";
    // Taken this late because the division created above has already changed the table.
    const Fingerprint_s before;
    EXPECT_EQ(CreateUnitAtHex(25, 25, kSideSoviet, "Rifle Division"), 0) << "a hex closed to units";
    EXPECT_TRUE(before == Fingerprint_s()) << "no unit left off the map";
    // An army HQ made this way is numbered by the same rule as one built through the brigade list,
    // starting at 8.
    const int army = CreateUnitAtHex(25, 46, kSideSoviet, "HQ Combined Arms Army");
    ASSERT_GT(army, 0);
    EXPECT_EQ(Name(army), "8th");
}

} // namespace unit_builds_test
