// The Axis allies leaving the war on a variant world that holds the key
// locations by their numbers: each nation's test and roll, and what its
// surrender does to units, pools, factories, air groups, territory and sides.
#include "turn/surrender/nation_surrender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "engine/core/random.h"
#include "engine/text/utf.h"
#include "forces/units/truck_pools.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/regions.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/messages/game_logs.h"
#include "state/records/game_state.h"
#include "state/records/name_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Fixture with a map held wholly by the Axis and a few unit types. A test adds the cities, units
// and pools its nation looks at, runs the surrender and reads the result from the global tables.
class NationSurrender : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int rifle = 0, tank = 0, divType = 0, bigDivType = 0, hqType = 0, airBaseType = 0;

    // Tests also call this in mid-body to start a further case from the same state, since a
    // surrender changes nation status, units and pools. Whatever a case can alter and a later one
    // reads has to be reset here, and ids from before the call must not be used afterwards.
    void SetUp() override {
        w.Clear();
        w.PlayArea(1, 0, 150, 139);
        w.ControlRect(1, 0, 150, 139, kSideAxis);
        w.Date(1942, 3, 1);
        // The current turn is 40, so withdrawals planned four turns ahead fall on turn 44.
        w.Turn(40, 200);
        w.SideToMove(1);
        // A fixed seed makes the draws repeatable. A test that wants another sequence must seed
        // after SetUp, not before.
        SeedAllRandom(3);
        ClearEventMessages(true);
        // The supply grid is a global that tests write to directly, so values left by an earlier
        // case are wiped.
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 0);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        tank = w.AddElemType({.name = "Medium Tank", .type = 13, .men = 5});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{rifle, 20}}});
        // It has 100 elements against the 20 of the infantry division, which settles who is
        // stronger when the two share a hex.
        bigDivType = w.AddObType({.suffix = "Panzer Division", .type = 1, .toe = {{rifle, 60}, {tank, 40}}});
        hqType = w.AddObTypeAt(500, {.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
        airBaseType =
            w.AddObTypeAt(505, {.suffix = "Air Base", .type = 11, .obClass = 3, .toe = {{rifle, 2}}});
    }
    int City(int id, const char* name, int x, int y, int side, int nat) {
        return w.AddCityAt(id, name, x, y, side, nat);
    }
    // Writes one hex of the flat supply grid. Tests use it to give a captured capital a supply
    // value above 0.
    void Supply(int x, int y, int value) { gSupplyGrid[WorkGridIndex(x, y)] = value; }
    // A type of 0 stands for the plain infantry division.
    int Div(const char* name, int nat, int x, int y, int type = 0) {
        return w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = type ? type : divType});
    }
    // Returns the texts of one message category as UTF-8 in the order listed, so a test can
    // compare the whole list and also notice an extra message. The loop stops at 128, the size of
    // the index array.
    std::vector<std::string> Messages(int category) const {
        int idx[128] = {};
        const int n = ListEventMessages(category, idx);
        std::vector<std::string> out;
        for (int i = 0; i < n && i < 128; ++i)
            out.push_back(EngUtf16ToUtf8(gEventMsgs[idx[i]].text));
        return out;
    }
};

TEST_F(NationSurrender, FinlandGivesUpAtOnceWhenItsCapitalFallsSuppliedEvenIn1941) {
    // In 1941 Finland makes no roll, so the surrender here can come only from the loss of the
    // capital.
    w.Date(1941, 12, 10);
    City(2, "Helsinki", 60, 8, kSideSoviet, kNationFinland);
    Supply(60, 8, 5);
    const int finn = Div("Finn", kNationFinland, 62, 10);
    const int german = Div("German", kNationGermany, 64, 10);
    // A unit without coordinates and with a delay is still off the map, which tests that reserves
    // go as well as units in the field.
    const int reserve = w.AddUnit({.name = "Reserve", .nat = kNationFinland, .obType = divType, .delay = 3});
    const int hq =
        w.AddUnit({.name = "Army", .nat = kNationFinland, .x = 63, .y = 10, .obType = hqType, .hq = 3});
    gUnits[german].hhq = int16_t(hq);
    w.ElemPool(kNationFinland, rifle, 300);
    gAircraftPool[kNationFinland][3] = 12;
    ASSERT_TRUE(CheckFinlandSurrender(true));
    EXPECT_EQ(gGameState.nationStatus[kNationFinland], 1);
    EXPECT_EQ(gUnits[finn].type, 0);
    EXPECT_EQ(gUnits[reserve].type, 0) << "off the map: erased";
    EXPECT_EQ(gUnits[hq].type, 0);
    EXPECT_NE(gUnits[german].type, 0);
    EXPECT_NE(gUnits[german].hhq, hq) << "a German unit under a Finnish HQ gets a new superior";
    EXPECT_EQ(gElemPool[kNationFinland][rifle], 0);
    EXPECT_EQ(gAircraftPool[kNationFinland][3], 0);
    EXPECT_EQ(Messages(kEventCatSurrenders), std::vector<std::string>{"Finland SURRENDERED!"});
    // Once out, the test only answers (and, with apply, neutralises again).
    ASSERT_TRUE(IsHexInFinland(60, 8));
    // The hex is given back to the Soviets so that a second neutralisation would show. The call
    // with false leaves it alone, and the call with true sets it to 3 again.
    HexControlAt(60, 8).owner = kSideSoviet;
    EXPECT_TRUE(CheckFinlandSurrender(false));
    EXPECT_EQ(HexControlAt(60, 8).owner, kSideSoviet) << "the map is not touched";
    EXPECT_TRUE(CheckFinlandSurrender(true));
    EXPECT_EQ(HexControlAt(60, 8).owner, 3) << "neutral again";
}

// Finland gives up when a roll of 1 to 10 is above the resistance b. The test works out the same
// roll beforehand and compares each outcome, so it checks the exact threshold and not just a
// frequency.
TEST_F(NationSurrender, FinnishResistanceGrowsWithReadyGermanDivisions) {
    struct Case_s {
        const char* what;
        int guards[3]; // of the German divisions in location 2's hex; -1 none
        bool computer;
        int b;
    };
    // With b = 2 the rolls 3 to 10 lead to surrender, with b = 9 only a 10. Two guards-3 divisions
    // raise 2 to 8; three would give 2 + 9 = 11, which is held at 9.
    const Case_s cases[] = {
        {"no divisions", {-1, -1, -1}, false, 2},
        {"two guards-3 divisions", {3, 3, -1}, false, 8},
        {"one guards-4 and one plain", {4, 0, -1}, false, 5},
        {"computer side 1 holds at least 7", {-1, -1, -1}, true, 7},
        {"at most 9", {3, 3, 3}, false, 9},
    };
    for (const Case_s& c : cases) {
        int surrenders = 0;
        for (uint32_t n = 1; n <= 40; ++n) {
            // Multiplying by a large odd number, with the wrap-around of uint32_t, gives 40
            // different seeds spread over the whole range instead of 40 neighbouring ones.
            const uint32_t seed = n * 2654435761u;
            SetUp();
            w.ComputerSide(kSideAxis, c.computer);
            // Helsinki stays in Axis hands, so the outcome depends on the roll and not on the fall
            // of the capital.
            City(2, "Helsinki", 60, 8, kSideAxis, kNationFinland);
            // Soviet possession of these three cities is the reason for the roll. The end of the
            // test hands one of them back, and the roll no longer takes place.
            for (int id : {101, 74, 255})
                City(id, "Taken", 70 + id % 7, 5, kSideSoviet, kNationFinland);
            for (int g : c.guards) {
                // -1 means no division at all, while 0 still places one without guards status.
                if (g < 0) continue;
                const int d = w.AddUnit(
                    {.name = "5th", .nat = kNationGermany, .x = 60, .y = 8, .obType = divType, .morale = 80});
                gUnits[d].guards = uint8_t(g);
            }
            // Seeding comes after the world is built, because SetUp sets its own seed.
            SeedAllRandom(seed);
            const int roll = EngRandom(10) + 1;
            // The same seed again makes the check draw the number just read. This works as long as
            // the roll is the first draw the check makes; an earlier draw inside it would break
            // the comparison.
            SeedAllRandom(seed);
            const bool out = CheckFinlandSurrender(true);
            EXPECT_EQ(out, roll > c.b) << c.what << " seed " << seed;
            surrenders += out;
        }
        // 40 rolls of a ten-sided die: some of each outcome unless b is 9.
        if (c.b < 9) {
            EXPECT_GT(surrenders, 0) << c.what;
        }
        // If Finland gave up on all 40 seeds, the resistance would have no effect.
        EXPECT_LT(surrenders, 40) << c.what;
    }
    // No roll at all before 1942, or without a reason.
    SetUp();
    w.Date(1941, 11, 1);
    City(2, "Helsinki", 60, 8, kSideAxis, kNationFinland);
    for (int id : {101, 74, 255})
        City(id, "Taken", 70 + id % 7, 5, kSideSoviet, kNationFinland);
    EXPECT_FALSE(CheckFinlandSurrender(true));
    w.Date(1942, 3, 1);
    CityAt(101).player = kSideAxis;
    // The Axis hold Helsinki and no division stands there, so b would be 2 and a roll would
    // succeed 8 times in 10. Nineteen refusals in a row therefore show that no roll was made.
    for (int seed = 1; seed < 20; ++seed) {
        SeedAllRandom(uint32_t(seed));
        EXPECT_FALSE(CheckFinlandSurrender(true));
    }
}

TEST_F(NationSurrender, HungaryUnderAComputerAxisGivesUpOnlyThroughBudapest) {
    // A computer-run Axis raises Hungary's resistance to 10 or more, which a roll of at most 10
    // cannot beat.
    w.ComputerSide(kSideAxis, true);
    City(61, "Budapest", 40, 100, kSideAxis, kNationHungary);
    const int magyar = Div("Magyar", kNationHungary, 44, 100);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SeedAllRandom(seed);
        EXPECT_FALSE(CheckHungarySurrender()) << "b is at least 10";
    }
    EXPECT_NE(gUnits[magyar].type, 0);
    // Once Budapest is Soviet and its hex has supply, the same resistance no longer helps and
    // Hungary is out without a lucky seed.
    CityAt(61).player = kSideSoviet;
    Supply(40, 100, 3);
    EXPECT_TRUE(CheckHungarySurrender());
    EXPECT_EQ(gUnits[magyar].type, 0);
    EXPECT_EQ(gGameState.nationStatus[kNationHungary], 1);
}

TEST_F(NationSurrender, BulgariaGoesNeutralWhenASovietUnitReachesIt) {
    HexXY_s near{};
    // Searches the six directions for a neighbour of (60, 125) in row 124 instead of writing its
    // column down. An x of 0 means not found yet, which works because the play area starts at
    // column 1.
    for (int d = 0; d < 6 && near.x == 0; ++d) {
        int nx = 0, ny = 0;
        if (FixtureNeighbour(60, 125, d, &nx, &ny) && ny == 124) near = {nx, ny};
    }
    // Without a neighbour the unit would be placed at (0, 0), off the map, and the checks below
    // would mean nothing.
    ASSERT_GT(near.x, 0);
    w.Control(near.x, near.y, kSideSoviet);
    const int red = Div("Red", kNationSoviet, near.x, near.y);
    // Position alone is not enough: the same unit in the same hex has no effect until it is in
    // supply.
    gUnits[red].inSupply = 0;
    EXPECT_FALSE(CheckBulgariaSurrender()) << "out of supply";
    gUnits[red].inSupply = 20;
    const int city = City(400, "Sofia", 45, 130, kSideAxis, kNationBulgaria);
    EXPECT_TRUE(CheckBulgariaSurrender());
    EXPECT_EQ(gGameState.nationStatus[kNationBulgaria], 1);
    EXPECT_TRUE(Messages(kEventCatSurrenders).empty()) << "Bulgaria files no surrender message";
    EXPECT_EQ(HexControlAt(45, 130).owner, 3) << "a free hex of Bulgaria";
    EXPECT_EQ(CityAt(city).player, 3);
    // Neutralisation leaves out hexes beside a Soviet unit, so this one keeps its Axis owner while
    // Sofia's hex, far from the unit, goes to 3.
    EXPECT_EQ(HexControlAt(60, 125).owner, kSideAxis) << "next to the Soviet unit";
}

TEST_F(NationSurrender, ItalyWithdrawsInMidSummerAndLeavesInAugust) {
    w.Date(1943, 6, 15);
    const int first = Div("Alpini", kNationItaly, 60, 60);
    // This is a copy of the unit random stream, taken before the events run. Drawing from it later
    // gives the value the events drew, without disturbing the real stream; a copy taken after the
    // call would already have moved on.
    TevUnitRandoms_c replay = *FindRandomStream(kUnitRandomStream);
    // The result tells whether Italy has left the war, so it is false even when a withdrawal has
    // just been planned.
    EXPECT_FALSE(RunItalyEvents());
    // Any draw above 0 plans the withdrawal; a draw of 0 leaves the unit where it is.
    const bool scheduled = replay.DrawBelow(first, 40) > 0;
    EXPECT_EQ(gUnits[first].withdraw == 3, scheduled);
    if (scheduled) {
        // Turn 40 plus four. The date is kept both in the unit and in the game state's own array,
        // and the two must agree.
        EXPECT_EQ(gUnits[first].withdrawTurn, 44);
        EXPECT_EQ(gGameState.unitWithdrawal[first], 44);
    }
    // From July every unit on the map goes, four turns ahead.
    SetUp();
    w.Date(1943, 7, 10);
    // The two divisions stand far apart, at columns 30 and 70, to show that July's rule does not
    // depend on where a unit is.
    const int a = Div("A", kNationItaly, 30, 60), b = Div("B", kNationItaly, 70, 60);
    const int waiting = w.AddUnit({.name = "Late", .nat = kNationItaly, .obType = divType, .delay = 2});
    EXPECT_FALSE(RunItalyEvents());
    EXPECT_EQ(gUnits[a].withdraw, 3);
    EXPECT_EQ(gUnits[b].withdrawTurn, 44);
    // A unit that has not arrived is not given a withdrawal. It stays in the list until August,
    // when it is removed with the rest.
    EXPECT_EQ(gUnits[waiting].withdraw, 0);
    // One message for each of the two units withdrawn, none for the waiting one.
    EXPECT_EQ(Messages(11).size(), 2u);
    // August: out of the war, the rest removed.
    w.Date(1943, 8, 2);
    EXPECT_TRUE(RunItalyEvents());
    EXPECT_EQ(gUnits[a].type, 0);
    EXPECT_EQ(gUnits[waiting].type, 0);
    EXPECT_EQ(gGameState.nationStatus[kNationItaly], 1);
    // Before May nothing.
    SetUp();
    w.Date(1943, 4, 20);
    const int early = Div("Early", kNationItaly, 70, 60);
    EXPECT_FALSE(RunItalyEvents());
    EXPECT_EQ(gUnits[early].withdraw, 0);
}

// Rumania does not go neutral but joins the Soviets. Where its troops share a hex with Germans the
// two sides become enemies on the spot, so one of them has to go; both outcomes are run.
TEST_F(NationSurrender, RumaniaChangesSidesAndTheStrongerSideKeepsAMixedHex) {
    struct Case_s {
        bool germanStronger;
    };
    for (const Case_s c : {Case_s{true}, Case_s{false}}) {
        SetUp();
        City(139, "Bucharest", 55, 118, kSideSoviet, kNationRumania);
        Supply(55, 118, 4);
        // Iasi is still Axis at the moment of surrender, unlike Bucharest, so its change of hands
        // can come only from the surrender itself.
        const int town = City(140, "Iasi", 62, 100, kSideAxis, kNationRumania);
        const int rum = Div("3rd Rum.", kNationRumania, 50, 110, c.germanStronger ? divType : bigDivType);
        // Both divisions stand in (50, 110), and exchanging the two types reverses the strength:
        // 100 elements against 20.
        const int ger = Div("7th", kNationGermany, 50, 110, c.germanStronger ? bigDivType : divType);
        const int rumHq = w.AddUnit(
            {.name = "Rum. Army", .nat = kNationRumania, .x = 45, .y = 115, .obType = hqType, .hq = 3});
        const int rumBase = w.AddUnit(
            {.name = "Rum. Base", .nat = kNationRumania, .x = 46, .y = 115, .obType = airBaseType, .hq = 5});
        const int offMap = w.AddUnit({.name = "Depot", .nat = kNationRumania, .obType = divType, .delay = 4});
        // The returned slot is kept so that the check below looks at this very factory entry.
        const int factory = w.AddFactory(town, rifle, 3);
        const int vehicles = w.AddElemType({.name = "Vehicle", .type = 108});
        const int manpower = w.AddElemType({.name = "Manpower", .type = 101});
        const int industry = w.AddElemType({.name = "Heavy Industry", .type = 102});
        w.ElemPool(kNationRumania, rifle, 100);
        w.ElemPool(kNationRumania, vehicles, 50);
        w.ElemPool(kNationRumania, manpower, 70);
        w.ElemPool(kNationRumania, industry, 30);
        gElemTransitPool[kNationRumania][rifle] = 8;
        gAircraftPool[kNationRumania][2] = 9;
        gAircraftTransitPool[kNationRumania][2] = 1;
        // Linking follows the last unit added and comes before the surrender, which has to find
        // both divisions in their common hex.
        w.LinkUnitsIntoHexes();

        ASSERT_TRUE(CheckRumaniaSurrender());
        EXPECT_EQ(gGameState.nationStatus[kNationRumania], 1);
        if (c.germanStronger) {
            EXPECT_EQ(gUnits[rum].type, 0) << "captured";
            EXPECT_EQ(gUnits[ger].player, kSideAxis);
        } else {
            EXPECT_EQ(gUnits[ger].type, 0) << "captured";
            EXPECT_EQ(gUnits[rum].player, kSideSoviet);
            // The surviving division changes nationality as well as side.
            EXPECT_EQ(gUnits[rum].nat, kNationSoviet);
        }
        EXPECT_EQ(gUnits[rumHq].player, kSideSoviet) << "an army HQ stays, now Soviet";
        EXPECT_EQ(gUnits[rumBase].type, 0) << "air bases are removed";
        EXPECT_EQ(gUnits[offMap].type, 0) << "units off the map are erased";
        // Pools: rifle squads, manpower and vehicles move; the rest is emptied.
        EXPECT_EQ(gElemPool[kNationSoviet][rifle], 100);
        // The transit rifle squads, and the two the removed air base gives back.
        EXPECT_EQ(gElemTransitPool[kNationSoviet][rifle], 8 + 2);
        EXPECT_EQ(gElemPool[kNationSoviet][vehicles], 50);
        EXPECT_EQ(gElemPool[kNationSoviet][manpower], 70);
        // The 30 points of industry are not handed over: they are gone from Rumania and do not
        // appear on the Soviet side.
        EXPECT_EQ(gElemPool[kNationSoviet][industry], 0);
        EXPECT_EQ(gElemPool[kNationRumania][industry], 0);
        EXPECT_EQ(gElemPool[kNationRumania][rifle], 0);
        EXPECT_EQ(gAircraftPool[kNationRumania][2], 0);
        EXPECT_EQ(gAircraftTransitPool[kNationRumania][2], 0);
        // Territory: the free Rumanian town and the quiet land become Soviet.
        EXPECT_EQ(CityAt(town).player, kSideSoviet);
        EXPECT_EQ(CityAt(town).nat, kNationSoviet);
        EXPECT_EQ(CityAt(town).factory[factory], 0) << "an equipment factory is cleared";
        EXPECT_EQ(HexControlAt(62, 100).owner, kSideSoviet);
        // This hex holds no city or unit of the test, so it stands for plain territory. Its
        // starting owner is rewritten too, as if it had been Soviet from the beginning.
        EXPECT_EQ(HexControlAt(50, 122).owner, kSideSoviet);
        EXPECT_EQ(HexControlAt(50, 122).startOwner, kSideSoviet);
        EXPECT_EQ(Messages(kEventCatSurrenders), std::vector<std::string>{"Rumania SURRENDERED!"});
    }
}

TEST_F(NationSurrender, EquipmentTypesChangeNationality) {
    const int sovietRifle =
        w.AddElemType({.name = "Soviet Rifle", .type = 1, .nat = kNationSoviet, .buildCost = 5});
    const int italianGun =
        w.AddElemType({.name = "Italian Gun", .type = 5, .nat = kNationItaly, .buildCost = 20});
    const int captured = w.AddElemType({.name = "Captured Rifle",
                                        .type = 1,
                                        .nat = kNationRumania,
                                        .buildCost = 9,
                                        .last = 1945,
                                        .lastMonth = 12});
    const int imported =
        w.AddElemType({.name = "Imported Rifle", .type = 1, .nat = kNationRumania, .buildCost = 40});
    const int tankType =
        w.AddElemType({.name = "Rum. Tank", .type = 13, .nat = kNationRumania, .buildCost = 60});
    // The import link decides what happens to a type. The first points to equipment of the
    // receiver itself, the other two to that of a third nation.
    gGroundElems[captured].importFrom = int16_t(sovietRifle);
    gGroundElems[captured].importCost = 7;
    gGroundElems[imported].importFrom = int16_t(italianGun);
    gGroundElems[tankType].importFrom = int16_t(italianGun);
    const int ob = w.AddObType({.suffix = "Rum. Division", .nat = kNationRumania, .toe = {{captured, 5}}});
    w.Date(1944, 1, 15);
    TransferNationEquipmentTypes(kNationRumania, kNationSoviet, false);
    const GroundElem_s& c = gGroundElems[captured];
    // A type converted from the receiver's own rifle turns into an upgrade to that rifle. Its
    // import link is cleared and it can no longer be built.
    EXPECT_EQ(c.upgrade, sovietRifle);
    EXPECT_EQ(c.importFrom, 0);
    EXPECT_EQ(c.importCost, 0);
    EXPECT_EQ(c.disallowBuild, 1);
    EXPECT_EQ(c.last, 1943) << "obsolete from the month before";
    EXPECT_EQ(c.lastMonth, 12);
    EXPECT_EQ(c.nat, kNationSoviet);
    const GroundElem_s& i = gGroundElems[imported];
    // A soft element pays the full difference in build cost plus one: 40 - 20 + 1 = 21.
    EXPECT_EQ(i.importCost, 40 - 20 + 1) << "a soft element";
    EXPECT_EQ(i.maxImport, -9999);
    EXPECT_EQ(i.minImport, 1);
    EXPECT_EQ(i.importPct, 10);
    // An armoured element pays half the difference plus one: 40 * 50 / 100 + 1 = 21. The result
    // happens to equal the soft one above, so the type costs have to change if the two rules are
    // to be told apart by value.
    EXPECT_EQ(gGroundElems[tankType].importCost, (60 - 20) * 50 / 100 + 1) << "an armoured element";
    EXPECT_EQ(gObTypes[ob].nat, kNationSoviet);
    // The third nation's gun is only the source of the imports and keeps its nationality.
    EXPECT_EQ(gGroundElems[italianGun].nat, kNationItaly);
}

// A type converting captured equipment of the receiver goes out of service
// the month before the surrender, but only while its own service lasts: on
// the last day of its last month it is already at its end.
TEST_F(NationSurrender, ConvertedTypesGoObsoleteOnlyWhileInService) {
    const int sovietRifle =
        w.AddElemType({.name = "Soviet Rifle", .type = 1, .nat = kNationSoviet, .buildCost = 5});
    struct Case {
        int year, month, day, last, lastMonth, wantLast, wantMonth;
    } cases[] = {
        {1944, 1, 15, 1945, 12, 1943, 12}, // January gives December of the year before
        {1944, 3, 30, 1944, 3, 1944, 2},   // the day before its last day
        {1944, 3, 31, 1944, 3, 1944, 3},   // its last day: left as it is
        {1944, 4, 1, 1944, 3, 1944, 3},    // already out of service
        {1944, 2, 28, 1944, 2, 1944, 1},   // a leap year: February ends on the 29th
        {1944, 2, 29, 1944, 2, 1944, 2},
    };
    for (const Case& c : cases) {
        // A new type is added for each case. Those of earlier cases have already become Soviet, so
        // the next transfer from Rumania does not touch them again.
        const int e = w.AddElemType({.name = "Captured Rifle",
                                     .type = 1,
                                     .nat = kNationRumania,
                                     .buildCost = 9,
                                     .last = c.last,
                                     .lastMonth = c.lastMonth});
        gGroundElems[e].importFrom = int16_t(sovietRifle);
        w.Date(c.year, c.month, c.day);
        TransferNationEquipmentTypes(kNationRumania, kNationSoviet, false);
        const GroundElem_s& el = gGroundElems[e];
        // The upgrade link is set in all the cases, even where the service dates stay as they
        // were.
        EXPECT_EQ(el.upgrade, sovietRifle);
        EXPECT_EQ(el.last, c.wantLast) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(el.lastMonth, c.wantMonth) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Each vehicle kind of the pools logs its count, 0 included; the books take
// what leaves or enters the sides' accounts (the active pools, not the
// transfer pools); the moved pool entries are logged.
TEST_F(NationSurrender, PoolVehiclesAreBookedAndLoggedForEachVehicleType) {
    // The log goes to a temporary directory. It is declared before the scope that redirects the
    // data path, so the redirection ends before the directory object is destroyed.
    TempDir_c dir;
    DataBaseScope_c base(dir.Path());
    // The save folder is created up front so that the log file has a place to go.
    std::filesystem::create_directories(dir.File("dat/save"));
    gLogisticsLogOn = true;
    w.AddElemType({.name = "Truck", .type = kElemCodeVehicle, .nat = kNationGermany});
    const int repair =
        w.AddElemType({.name = "Damaged Truck", .type = kElemCodeVehicleRepair, .nat = kNationRumania});
    gElemPool[kNationRumania][repair] = 3;
    // The two pools get different counts, 3 and 2, so the checks can tell them apart: the log
    // counts all 5 damaged vehicles, the books only the 3 of the active pool.
    gElemTransitPool[kNationRumania][repair] = 2;
    // The books are zeroed so that the figures below come from this one move.
    for (auto& side : gGameState.vehicleFlowStats)
        std::fill(std::begin(side), std::end(side), 0);
    MoveNationPools(kNationRumania, kNationSoviet);
    // Logging is switched off straight after the move, as the flag is global and would otherwise
    // stay on for later tests.
    gLogisticsLogOn = false;

    EXPECT_EQ(gElemPool[kNationSoviet][repair], 3);
    EXPECT_EQ(gElemTransitPool[kNationSoviet][repair], 2);
    EXPECT_EQ(gElemPool[kNationRumania][repair], 0);
    EXPECT_EQ(gElemTransitPool[kNationRumania][repair], 0);
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowWithdrawn], 3);
    // Damaged vehicles are booked twice, in the entry itself and in the one after it, on the Axis
    // side and again on the Soviet side.
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowWithdrawn + 1], 3);
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideSoviet][kVehicleFlowArrived], 3);
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideSoviet][kVehicleFlowArrived + 1], 3);

    // Opened in binary so that the line ends stay as written; the expected texts contain the \r\n
    // pairs.
    std::ifstream in(EngUtf16ToUtf8(GameLogPath(GameLog_e::Logistics)), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const std::string rum = gNationNames[kNationRumania], sov = gNationNames[kNationSoviet];
    // The first two texts span two lines each, so they also check that an arrival is logged
    // directly after its withdrawal. The first expects the zero count of undamaged vehicles to be
    // written out.
    const std::string lines[] = {
        ">> 0 Axis vehicles withdrawn (surrender)\r\n>> 0 Soviet vehicles arrived (surrender)\r\n",
        ">> 5 damaged Axis vehicles withdrawn (surrender)\r\n>> 5 damaged Soviet vehicles arrived "
        "(surrender)\r\n",
        "3 x [" + std::to_string(repair) + "] Damaged Truck moved from " + rum + "'s to " + sov +
            "'s active pool\r\n",
        "2 x [" + std::to_string(repair) + "] Damaged Truck moved from " + rum + "'s to " + sov +
            "'s transfer pool\r\n",
    };
    for (const std::string& line : lines)
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
}

// A surrendering ally's pools leave the vehicle accounts of both sides
// balanced: the ready vehicles of a minor ally were never in the Axis's
// pool (its main nation's), so their going books no withdrawal, while the
// Soviet pool that takes them books their arrival.
TEST_F(NationSurrender, AnAllysPoolsLeaveBothSidesVehicleAccountsBalanced) {
    const int truck = w.AddElemType({.name = "Truck", .type = kElemCodeVehicle, .nat = kNationGermany});
    const int repair =
        w.AddElemType({.name = "Damaged Truck", .type = kElemCodeVehicleRepair, .nat = kNationGermany});
    gElemPool[kNationGermany][truck] = 1000;
    gElemPool[kNationSoviet][truck] = 700;
    for (auto& side : gGameState.vehicleFlowStats)
        std::fill(std::begin(side), std::end(side), 0);
    // A receiver of 0 means that nobody takes over the pools, as when Hungary leaves the war.
    struct Case_s {
        int nation, receiver, ready, damaged, transit;
    };
    const Case_s cases[] = {
        {kNationHungary, 0, 500, 4, 0},
        {kNationRumania, kNationSoviet, 300, 6, 9},
        {kNationGermany, kNationSoviet, 1000, 0, 0},
    };
    for (const Case_s& c : cases) {
        gElemPool[c.nation][truck] = c.ready;
        gElemPool[c.nation][repair] = c.damaged;
        gElemTransitPool[c.nation][truck] = c.transit;
        // Indexed by the side's own number, so entry 0 is not used.
        int64_t before[3] = {};
        for (int side : {kSideAxis, kSideSoviet}) {
            const VehicleBalance_s b = GetVehicleBalance(side);
            // The total less the booked change is the stock the side began with. A move that is
            // booked correctly shifts both by the same amount: when Germany's 1000 trucks go,
            // total and change both fall by 1000 and the difference stays.
            before[side] = b.total - b.change;
        }
        MoveNationPools(c.nation, c.receiver);
        for (int side : {kSideAxis, kSideSoviet}) {
            const VehicleBalance_s b = GetVehicleBalance(side);
            EXPECT_EQ(b.total - b.change, before[side]) << "nation " << c.nation << ", side " << side;
        }
    }
    // Rumania's and Germany's ready vehicles reached the Soviet pool.
    EXPECT_EQ(gElemPool[kNationSoviet][truck], 700 + 300 + 1000);
    // The books run on through the three cases. Hungary adds its 4 damaged vehicles, Rumania 6 and
    // Germany 1000, making 1010; the 500 and 300 ready vehicles of the two allies are not in the
    // sum, nor are the 9 in transit.
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowWithdrawn], 4 + 6 + 1000);
}

} // namespace
