// Air bases: which groups a base takes, filling the bases of a side, and the
// nine tests a group must pass to fly the mission mode now selected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "engine/gui/screen_keys.h"
#include "ground/move/move_execution.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_state.h"
#include "tests/air/air_world.h"

namespace {

using AirBases = AirWorld;

// Class 0 sets no limit. Classes 1 and 2 are ceilings, with 1229 the last range that fits class 2,
// while class 3 is a floor that starts at 1230, so classes 2 and 3 split the ranges between them
// without overlap.
TEST_F(AirBases, AirfieldClassLimitsTheRange) {
    struct Row {
        int afRange, range;
        bool fits;
    };
    const Row rows[] = {{0, 3000, true},  {1, 600, true},   {1, 630, false}, {2, 1229, true},
                        {2, 1230, false}, {3, 1229, false}, {3, 1230, true}, {7, 5000, true}};
    const int g = w.AddAirGroup({.name = "KG 55", .nat = 1, .aircraft = bomber, .base = germanBase});
    for (const Row& r : rows) {
        gUnits[germanBase].afRange = uint8_t(r.afRange);
        // The range belongs to the aircraft type and not to the group, so writing it here changes
        // it for any group that flies this type.
        gAircraft[bomber].range = int16_t(r.range);
        EXPECT_EQ(CanGroupUseAirBase(g, germanBase), r.fits) << r.afRange << " " << r.range;
    }
}

// German bases are sorted by the guards mark, Soviet ones by name: an IAD takes the fighter
// regiment and refuses the bombers, and a BAD does the reverse.
TEST_F(AirBases, BaseNamesSortTheGroups) {
    const int kg = w.AddAirGroup({.name = "KG 55", .nat = 1, .aircraft = bomber});
    const int rec = w.AddAirGroup({.name = "Aufkl 2", .nat = 1, .aircraft = recon});
    EXPECT_TRUE(AirBaseNameFits(kg, germanBase));
    gUnits[germanBase].guards = 0;
    EXPECT_FALSE(AirBaseNameFits(kg, germanBase)) << "a German base without the mark takes recon only";
    EXPECT_TRUE(AirBaseNameFits(rec, germanBase));
    const int iap = w.AddAirGroup({.name = "9 IAP", .nat = 12, .aircraft = sovFighter});
    const int bap = w.AddAirGroup({.name = "40 BAP", .nat = 12, .aircraft = sovBomber});
    EXPECT_TRUE(AirBaseNameFits(iap, sovietBase));
    EXPECT_FALSE(AirBaseNameFits(bap, sovietBase)) << "no bomber regiment at a fighter division";
    const int bad = w.AddUnit({.name = "2nd BAD", .nat = 12, .x = 31, .y = 31, .obType = baseType, .hq = 5});
    EXPECT_TRUE(AirBaseNameFits(bap, bad));
    EXPECT_FALSE(AirBaseNameFits(iap, bad));
}

// Starts from a group that passes all the tests, so that a single spoiled condition is enough to
// explain a refusal.
class MissionEligibility : public AirWorld {
  protected:
    int g = 0;
    void SetUp() override { Build(); }
    // Kept apart from SetUp so that a test can restore the whole baseline in the middle of its
    // run, once per case.
    void Build() {
        AirWorld::SetUp();
        g = w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 10});
        GameState_s& gs = gGameState;
        gs.mapMode = kMapModeGroundAttack;
        gs.playerSide = 1;
        // The share of planes, in percent, that must be ready before a group may fly. At 20 the
        // ten planes of the baseline group are enough.
        gs.airDoctrine[1][1] = 20;
        gInterdictionActive = 0;
        gAirliftUnit = 0;
        gAirSupplyKind = 1;
        Unit_s& b = gUnits[germanBase];
        b.cur = 10;
        // Large stores keep the supply, fuel and ammunition checks of the base from stopping the
        // baseline.
        b.sup = b.fuel = b.ammo = 100000;
    }
    // Also called by hand between the cases below, so that the night flag and the airlift unit of
    // one case do not reach the next.
    void TearDown() override {
        gAirliftUnit = 0;
        gGameState.nightMission = 0;
    }
};

TEST_F(MissionEligibility, EachOfTheNineTestsCanStopTheGroup) {
    struct Case {
        const char* what;
        std::function<void(AirGroup_s&, Unit_s&)> spoil;
    };
    const Case cases[] = {
        {"1 night", [](AirGroup_s&, Unit_s&) { gGameState.nightMission = 1; }},
        {"2 no battle of the nation",
         [](AirGroup_s& a, Unit_s&) {
             // Nation 3 alone would not stop the group, as the Italian test below flies with it in
             // ground attack mode, so the mode is changed as well.
             gGameState.mapMode = kMapModeNormal;
             a.nat = 3;
         }},
        {"3 too light to carry a unit",
         [this](AirGroup_s&, Unit_s&) {
             // The fighter is turned into a transport type so that its class is not what stops it.
             // What remains is a load too heavy for this aircraft.
             gGameState.mapMode = kMapModeAirTransport;
             gAirliftUnit = germanBase;
             gAircraft[fighter].type = kAircraftTransport;
         }},
        {"4 rough ground", [this](AirGroup_s&, Unit_s&) { w.Terrain(15, 15, 3); }},
        {"5 no moves left at the base", [](AirGroup_s&, Unit_s& b) { b.cur = 0; }},
        {"6 no fuel at the base", [](AirGroup_s&, Unit_s& b) { b.fuel = 0; }},
        {"7 flown already", [](AirGroup_s& a, Unit_s&) { a.traveled = 1; }},
        {"8 range spent",
         [](AirGroup_s& a, Unit_s&) {
             // In ground attack mode a traveled value of 1 already grounds the group, as case 7
             // shows. The mode is switched here so that the spent range is what decides.
             gGameState.mapMode = kMapModeAirfieldAttack;
             a.traveled = 1000000;
         }},
        {"9 too few ready", [](AirGroup_s& a, Unit_s&) { a.ready = 1; }},
    };
    for (const Case& c : cases) {
        // Every case starts from a rebuilt world, and the assertion after it proves that the group
        // could fly, so the refusal must come from the spoiled condition.
        Build();
        ASSERT_TRUE(CanGroupFlyMission(g)) << "the baseline flies";
        c.spoil(gAirGroups[g], gUnits[germanBase]);
        EXPECT_FALSE(CanGroupFlyMission(g)) << c.what;
        TearDown();
    }
    Build();
    // The ready share is measured against what the class holds. With a class of no planes there is
    // nothing to measure against, and the answer has to be no.
    gAirGroups[g].type = 4; // a class that holds no planes
    EXPECT_FALSE(CanGroupFlyMission(g));
}

// Early on the 8 ready planes are measured against half the class: 8 / 12 is 66 percent, above the
// 60 asked for. On turn 5 the full 24 count, 8 / 24 is 33 percent, and the group stays down.
TEST_F(MissionEligibility, ItalianGroupsNeedHalfTheReadyPlanesEarly) {
    gAirGroups[g].nat = 3; // class 6: 24 planes
    gGameState.airDoctrine[1][1] = 60;
    gAirGroups[g].ready = 8; // 8 of 12
    EXPECT_TRUE(CanGroupFlyMission(g));
    w.Turn(5);
    EXPECT_FALSE(CanGroupFlyMission(g));
}

TEST_F(MissionEligibility, TransportBaseNeedsAnArrivedCarrierThatMayFly) {
    Unit_s& b = gUnits[germanBase];
    // A reference into the supply grid at the base's own hex, so each assignment below moves the
    // base nearer to or farther from supply. The last distance that passes is 5999.
    int& distance = gSupplyGrid[WorkGridIndex(b.x, b.y)];
    distance = 5999;
    EXPECT_FALSE(BaseHasTransportGroup(germanBase)) << "fighters carry nothing";
    const int ju52 = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .range = 600, .year = 1938});
    const int t =
        w.AddAirGroup({.name = "KGzbV 1", .nat = 1, .aircraft = ju52, .base = germanBase, .planes = 10});
    EXPECT_TRUE(BaseHasTransportGroup(germanBase));
    distance = 6000;
    EXPECT_FALSE(BaseHasTransportGroup(germanBase)) << "too far from the supply network";
    distance = 5999;
    gAirGroups[t].delay = 1;
    EXPECT_FALSE(BaseHasTransportGroup(germanBase)) << "not arrived";
    gAirGroups[t].delay = 0;
    // Night stops the carrier here just as it stops the group in case 1 above. TearDown clears the
    // flag.
    gGameState.nightMission = 1;
    EXPECT_FALSE(BaseHasTransportGroup(germanBase)) << "cannot fly the mission now";
}

// Twelve groups wait without a base, more than any limit tested here, so the counts of 6, 9 and 2
// come from the rules and not from a lack of groups.
TEST_F(AirBases, TheComputerFillsBasesToSixAndNeverAboveNine) {
    for (int k = 0; k < 12; ++k) {
        const int r = w.AddAirGroup({.name = "JG", .nat = 1, .aircraft = fighter, .planes = 25, .delay = 1});
        ASSERT_GT(r, 0);
    }
    // The base starts out wanting nothing; the computer's turn raises this to 6 itself and fills
    // the base to match.
    gUnits[germanBase].combatSupport = 0;
    gGameState.playerSide = 1;
    gGameState.aiMoving = 1;
    // Static because the lambda below captures nothing and can still reach it. It outlives the
    // test body, hence the clear before use.
    static std::vector<std::pair<UiDisplay_e, int>> shown;
    shown.clear();
    gDisplayHook = [](UiDisplay_e what, int arg) { shown.emplace_back(what, arg); };
    DistributeAirGroupsToBases(1);
    // Taken off at once, so that the later distributions in this test record nothing.
    gDisplayHook = nullptr;
    EXPECT_EQ(shown, (std::vector<std::pair<UiDisplay_e, int>>{{UiDisplay_e::RebuildScreen, kScreenMap},
                                                               {UiDisplay_e::RedrawAll, 0}}))
        << "the map is rebuilt and redrawn";
    EXPECT_EQ(CountGroupsAtBase(germanBase), 6);
    EXPECT_EQ(gUnits[germanBase].combatSupport, 6);
    gGameState.mapMode = kMapModeGroundAttack;
    // A required share of 0 keeps readiness from being the reason for refusal. The traveled value
    // of 999999 set on placement is what keeps the groups on the ground.
    gGameState.airDoctrine[1][1] = 0;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& a = gAirGroups[id];
        if (a.base != germanBase) continue;
        EXPECT_EQ(a.delay, 0);
        EXPECT_EQ(a.traveled, 999999);
        EXPECT_FALSE(CanGroupFlyMission(id)) << "placed this turn, flies next turn";
    }
    gGameState.aiMoving = 0;
    gGameState.mapMode = kMapModeAirTransfer;
    // For a player the wish is kept as set, but 20 is more than a base may hold, so filling stops
    // at 9.
    gUnits[germanBase].combatSupport = 20;
    DistributeAirGroupsToBases(1);
    EXPECT_EQ(CountGroupsAtBase(germanBase), 9);
    gUnits[germanBase].combatSupport = 2;
    // Groups placed by the earlier calls carry 999999 here. Setting it to 0 makes them look
    // unflown before the base is trimmed to 2.
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].base == germanBase) gAirGroups[id].traveled = 0;
    DistributeAirGroupsToBases(1);
    EXPECT_EQ(CountGroupsAtBase(germanBase), 2) << "trimmed to what the base wants";
}

// A group of the other side found at a base is sent off on the way; the
// trim then counts the base afresh and keeps what the base wants.
TEST_F(AirBases, GroupsOfTheOtherSideLeaveWithoutCostingTheBaseItsOwn) {
    for (int k = 0; k < 3; ++k)
        ASSERT_GT(w.AddAirGroup({.name = "JG", .nat = 1, .aircraft = fighter, .base = germanBase}), 0);
    const int foreign =
        w.AddAirGroup({.name = "9 IAP", .nat = 12, .aircraft = sovFighter, .base = germanBase, .side = 2});
    // Three own groups and one foreign group compete for a base that wants one. The foreign group
    // must go without being counted, which leaves exactly one of the three.
    gUnits[germanBase].combatSupport = 1;
    gGameState.mapMode = kMapModeAirTransfer;
    DistributeAirGroupsToBases(1);
    EXPECT_EQ(CountGroupsAtBase(germanBase), 1);
    EXPECT_EQ(gAirGroups[foreign].base, 0);
    EXPECT_EQ(gAirGroups[foreign].delay, 2);
    // The count above is 1, so this loop can find only that one group, and its id is used again
    // further down.
    int own = 0;
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].base == germanBase) own = id;
    ASSERT_GT(own, 0);
    // A group placed by the distribution would show 999999 here, so the 0 proves that it never
    // left.
    EXPECT_EQ(gAirGroups[own].traveled, 0) << "kept at the base, not sent off and placed again";

    // Moving groups between bases: the other side's group goes whatever its delay.
    const int second =
        w.AddUnit({.name = "II. Fliegerkorps", .nat = 1, .x = 18, .y = 18, .obType = baseType, .hq = 5});
    gUnits[second].guards = 5;
    const int waiting = w.AddAirGroup(
        {.name = "6 IAP", .nat = 12, .aircraft = sovFighter, .base = germanBase, .side = 2, .delay = 1});
    // The pick has a side effect: while it looks through the groups of the first base, it sends
    // the other side's group away with base 0 and delay 2, and still returns the own group.
    EXPECT_EQ(PickGroupForBase(germanBase, second), own);
    EXPECT_EQ(gAirGroups[waiting].base, 0);
    EXPECT_EQ(gAirGroups[waiting].delay, 2);
}

// Planes are shown at the HQs and aviation units they are based at; an HQ
// off the map shows none, an aviation unit held by an HQ on the map does.
TEST_F(AirBases, ReadyPlanesShowWhereTheHqOrAviationStands) {
    const int armyType = w.AddObType({.suffix = "Army", .type = 10, .obClass = 2});
    const int corpsType = w.AddObType({.suffix = "Corps", .type = 9, .obClass = 2});
    const int aviationType = w.AddObType({.suffix = "Aviation", .type = 22, .obClass = 3});
    const int army = w.AddUnit({.name = "9th", .nat = 1, .x = 20, .y = 20, .obType = armyType, .hq = 3});
    // Neither the corps nor the aviation unit gets a position, so both are off the map. They
    // differ in type: the aviation unit shows its planes because its army stands at (20, 20).
    const int corps = w.AddUnit({.name = "V", .nat = 1, .obType = corpsType, .hhq = army, .hq = 4});
    const int aviation = w.AddUnit({.name = "12th", .nat = 1, .obType = aviationType, .hhq = army});
    struct Row {
        int unit, planes, shown;
    } rows[] = {{army, 7, 7}, {corps, 5, 0}, {aviation, 4, 4}};
    for (const Row& r : rows)
        ASSERT_GT(
            w.AddAirGroup({.name = "St", .nat = 1, .aircraft = fighter, .base = r.unit, .planes = r.planes}),
            0);
    // A stale count is planted here, so the expected 0 shows that the sum resets an off-map HQ and
    // does not merely skip it.
    gUnits[corps].aircraft = 99;
    SumPlanesAtAirBases();
    for (const Row& r : rows)
        EXPECT_EQ(gUnits[r.unit].aircraft, r.shown) << "unit " << r.unit;
}

// A base short of fuel takes whole tons from the first linked city of its
// side that can spare them above three quarters of its own need.
TEST_F(AirBases, MissionStoresAreDrawnFromTheFirstCityThatCanSpareThem) {
    // The cities are added in the order they are searched. The first is on the wrong side, the
    // second is not linked and the third cannot spare the tonnage, so the draw has to reach the
    // fourth.
    const int soviet = w.AddCity("Minsk", 32, 32, 2, 12);
    const int cut = w.AddCity("Brest", 20, 20, 1, 1);
    const int tight = w.AddCity("Lublin", 21, 21, 1, 1);
    const int spare = w.AddCity("Warsaw", 22, 22, 1, 1);
    for (int c : {soviet, tight, spare})
        w.CityLinked(c, true);
    w.CityLinked(cut, false);
    struct Case {
        const char* what;
        int distance, pounds;
        bool draws;
    };
    // A distance of 0 means no path and not the nearest place, so the usable distances run from 1
    // to 50000.
    const Case cases[] = {{"in reach", 10, 4500, true},
                          {"last reach", 50000, 4500, true},
                          {"out of reach", 50001, 4500, false},
                          {"no supply path", 0, 4500, false},
                          {"enough at the base", 10, 500, false}};
    for (const Case& c : cases) {
        // A draw lowers the stores, so they are filled again for every case, as is the base's fuel
        // below.
        for (int city : {soviet, cut, spare})
            w.CityStores(city, {.supply = 100, .fuel = 100, .supplyReq = 4, .fuelReq = 4});
        // 3 tons + 0.75 x 4 = 6: a store of 6 cannot spare them
        w.CityStores(tight, {.supply = 6, .fuel = 6, .supplyReq = 4, .fuelReq = 4});
        Unit_s& b = gUnits[germanBase];
        b.fuel = 500;
        gSupplyGrid[WorkGridIndex(b.x, b.y)] = c.distance;
        DrawBaseFuelFromCities(germanBase, c.pounds);
        // (4500 - 500) / 2000 + 1 = 3 tons
        EXPECT_EQ(b.fuel, c.draws ? 6500 : 500) << c.what;
        // Three tons leave the city and arrive as 3 x 2000 = 6000 pounds: 500 + 6000 = 6500 at the
        // base and 100 - 3 = 97 in the city.
        EXPECT_EQ(gCities.city[spare].fuelStore, c.draws ? 97 : 100) << c.what;
        EXPECT_EQ(gCities.city[tight].fuelStore, 6) << c.what;
        EXPECT_EQ(gCities.city[soviet].fuelStore, 100) << c.what;
        EXPECT_EQ(gCities.city[cut].fuelStore, 100) << c.what;
        EXPECT_EQ(gCities.city[spare].supplyStore, 100) << c.what;
    }
    // Ammunition and supplies come out of the supply store.
    Unit_s& b = gUnits[germanBase];
    b.ammo = 0;
    // One pound short still costs a whole ton: (2000 - 1999) / 2000 + 1 = 1, so the base ends at
    // 1999 + 2000 = 3999.
    b.sup = 1999;
    // This draw has to come first. It takes 2 tons from the tight city and leaves 4 there, which
    // is why the supplies that follow must come from the next city.
    DrawBaseAmmoFromCities(germanBase, 2000);
    DrawBaseSuppliesFromCities(germanBase, 2000);
    EXPECT_EQ(b.ammo, 4000);
    EXPECT_EQ(b.sup, 3999);
    // 2 tons + 3 fit below the tight city's 6; the next ton (1 + 3 > 4) does not
    EXPECT_EQ(gCities.city[tight].supplyStore, 6 - 2);
    EXPECT_EQ(gCities.city[spare].supplyStore, 100 - 1);
    EXPECT_EQ(gCities.city[spare].fuelStore, 100);
}

// A Soviet group flies ground support only where the command above its air
// HQs fights: the HQ of a unit in battle up to three levels up.
TEST_F(AirBases, SovietGroundSupportFollowsTheCommandAboveTheAirHqs) {
    // Builds one chain of command from Stavka down to the division, with the air HQ as a side
    // branch under the army. The base hangs below that air HQ, so the search for support climbs
    // from base to air HQ to army.
    const int hqType = w.AddObType({.suffix = "HQ", .type = 10, .obClass = 2});
    const int divType = w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1});
    const int stavka = w.AddUnit({.name = "Stavka", .nat = 12, .x = 35, .y = 35, .obType = hqType, .hq = 1});
    const int front =
        w.AddUnit({.name = "West", .nat = 12, .x = 34, .y = 34, .obType = hqType, .hhq = stavka, .hq = 2});
    const int army =
        w.AddUnit({.name = "10th", .nat = 12, .x = 33, .y = 33, .obType = hqType, .hhq = front, .hq = 3});
    const int corps =
        w.AddUnit({.name = "6th Rifle", .nat = 12, .x = 32, .y = 32, .obType = hqType, .hhq = army, .hq = 4});
    const int div = w.AddUnit({.name = "8th", .nat = 12, .x = 31, .y = 32, .obType = divType, .hhq = corps});
    const int airHq = w.AddUnit({.name = "VVS 10th",
                                 .nat = 12,
                                 .x = 33,
                                 .y = 34,
                                 .obType = hqType,
                                 .hhq = army,
                                 .hq = 4,
                                 .airHq = true});
    gUnits[sovietBase].hhq = int16_t(airHq);
    const int g = w.AddAirGroup({.name = "9 IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase});
    gInterdictionActive = 0;
    gGameState.attackers.count = 1;
    gGameState.attackers.ids[0] = div;
    struct Row {
        int hq;
        // Counted up from the division in battle, the corps is level one, the army two and the
        // front three. Stavka is level four and out of reach, and the air HQ is not above the
        // division at all.
        bool inBattle;
    } rows[] = {{corps, true}, {army, true}, {front, true}, {stavka, false}, {airHq, false}};
    for (const Row& r : rows)
        EXPECT_EQ(IsHqInBattle(r.hq), r.inBattle) << "hq " << r.hq;
    EXPECT_TRUE(IsGroupAirHqInBattle(g)) << "past the air HQ to the army in battle";
    // The army is still two levels above the fighting division here, so the refusal comes from its
    // missing superior alone.
    gUnits[army].hhq = 0;
    EXPECT_FALSE(IsGroupAirHqInBattle(g)) << "an army without a superior gives no support";
    gUnits[army].hhq = int16_t(front);
    gUnits[div].x = 0;
    EXPECT_FALSE(IsGroupAirHqInBattle(g)) << "the unit in battle must stand on the map";
    // Interdiction lifts the condition: the answer is yes although the only unit in battle is
    // still off the map.
    gInterdictionActive = 1;
    EXPECT_TRUE(IsGroupAirHqInBattle(g));
    gInterdictionActive = 0;
    // The attacker list and the interdiction flag are global, so both are put back for the tests
    // that follow.
    gGameState.attackers.count = 0;
}

TEST_F(AirBases, BaseListKeepsTheFirstTwoHundredArrivedOnTheMap) {
    // These two are added before the other bases, so if they were listed they would push those
    // back and break the index checks below.
    const int late = w.AddUnit({.name = "Late", .nat = 1, .x = 16, .y = 16, .obType = baseType, .hq = 5});
    gUnits[late].delay = 2;
    const int away = w.AddUnit({.name = "Away", .nat = 1, .obType = baseType, .hq = 5});
    std::vector<int> bases = {germanBase};
    // With the first base this makes 201, one more than the list holds. The columns repeat every
    // 30, so several bases share a hex, which does not keep them off the list.
    while (bases.size() < 201)
        bases.push_back(w.AddUnit({.name = "Base",
                                   .nat = 1,
                                   .x = 10 + int(bases.size()) % 30,
                                   .y = 20,
                                   .obType = baseType,
                                   .hq = 5}));
    ListAirBases(1);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(gAirBaseList[i], bases[size_t(i)]) << i;
    EXPECT_EQ(FindAirBaseIndex(bases[199]), 199);
    EXPECT_EQ(FindAirBaseIndex(bases[200]), -1) << "past the list";
    EXPECT_EQ(FindAirBaseIndex(late), -1);
    EXPECT_EQ(FindAirBaseIndex(away), -1);
    EXPECT_EQ(FindAirBaseIndex(sovietBase), -1);
    // Listing the other side replaces the list. The 0 after its single base shows that the old
    // entries are gone and marks the end.
    ListAirBases(2);
    EXPECT_EQ(gAirBaseList[0], sovietBase);
    EXPECT_EQ(gAirBaseList[1], 0);
}

TEST_F(AirBases, SupportNeedAndTravel) {
    const int g =
        w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 10});
    EXPECT_EQ(GetAirBaseSupportNeed(germanBase), 8); // 10 planes, three quarters rounded up
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 16, .y = 16, .obType = baseType, .hq = 3});
    // The new HQ has the same type as the air base but hq 3, so the level decides and not the
    // type. The move also leaves the old base without planes, hence its 0.
    gAirGroups[g].base = int16_t(hq);
    EXPECT_EQ(GetAirBaseSupportNeed(hq), 0) << "not an air base";
    EXPECT_EQ(GetAirBaseSupportNeed(germanBase), 0);
    // 10 ready x 220 cruise x (50 / 4 + 70 / 4 + 10 = 39)
    gAirGroups[g].traveled = 85800 / 2;
    EXPECT_EQ(GetAirGroupTravelPercent(g), 50);
    // One unit of travel is far below one percent but still reads as 1, so a group that has flown
    // at all differs from one that has not. At the other end the result stops at 100.
    gAirGroups[g].traveled = 1;
    EXPECT_EQ(GetAirGroupTravelPercent(g), 1);
    gAirGroups[g].traveled = 999999;
    EXPECT_EQ(GetAirGroupTravelPercent(g), 100);
}

} // namespace
