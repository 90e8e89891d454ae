// The air mission map: the reach of a group from its base or over a staging
// base of its command, the role column its planes count in, the transport
// column of mode 7 and the base that brings the most planes to each hex.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_supply.h"
#include "engine/core/heap.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_state.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

namespace {

// The whole map, the base plane counts and the base list against the plain
// build; answers the hexes some role reaches.
int ExpectMapSameAsPlain() {
    std::vector<AirMissionCell_s> fast(std::begin(gAirMissionMap), std::end(gAirMissionMap));
    std::vector<int32_t> fastReady(std::begin(gBaseReadyPlanes), std::end(gBaseReadyPlanes));
    std::vector<int16_t> fastBases(std::begin(gAirBaseList), std::end(gAirBaseList));
    FindMissionAirGroupsPlain();
    int reached = 0;
    for (int c = 0; c < kWorkGridCells; ++c) {
        const AirMissionCell_s &a = fast[size_t(c)], &b = gAirMissionMap[c];
        EXPECT_TRUE(a.fighters == b.fighters && a.bombers == b.bombers && a.recon == b.recon &&
                    a.transports == b.transports && a.targets == b.targets && a.bestBase == b.bestBase)
            << "cell " << c / 140 << "," << c % 140 << ": fast " << a.fighters << " " << a.bombers << " "
            << a.recon << " " << a.transports << " " << a.targets << " base " << a.bestBase << ", plain "
            << b.fighters << " " << b.bombers << " " << b.recon << " " << b.transports << " " << b.targets
            << " base " << b.bestBase;
        if (::testing::Test::HasFailure()) return reached;
        reached += b.fighters > 0 || b.bombers > 0 || b.recon > 0 || b.transports > 0;
    }
    for (int u = 0; u < kMaxUnits; ++u)
        EXPECT_EQ(fastReady[size_t(u)], gBaseReadyPlanes[u]) << "base " << u;
    for (int i = 0; i < kAirBaseListSize; ++i)
        EXPECT_EQ(fastBases[size_t(i)], gAirBaseList[i]) << "listed base " << i;
    return reached;
}

// A front at column 70: the Axis west of it, the Soviets east of it, one
// German air base well behind it.
class MissionMap : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int baseType = 0, airHq = 0, home = 0;
    int bomber = 0, fighter = 0, fighterBomber = 0, transport = 0;

    void SetUp() override {
        w.Clear();
        gPlaneHint = 0;
        w.PlayArea(40, 40, 120, 100);
        w.ControlRect(40, 40, 69, 100, kSideAxis);
        w.ControlRect(70, 40, 120, 100, kSideSoviet);
        w.Date(1941, 8, 1);
        w.Turn(3);
        SeedAllRandom(5);
        const int hqType = w.AddObType({.suffix = "Fliegerkorps", .type = 10, .obClass = 2, .nat = 1});
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        airHq = w.AddUnit({.name = "II.", .nat = 1, .x = 45, .y = 70, .obType = hqType, .hq = 3});
        home = AddBase(52, 70);
        bomber = w.AddAircraft({.name = "He 111H", .cls = 4, .nat = 1, .maxLoad = 2000, .range = 630});
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .range = 630});
        fighterBomber = w.AddAircraft({.name = "Bf 110", .cls = 1, .nat = 1, .range = 630});
        transport = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 2400, .range = 630});
        GameState_s& gs = gGameState;
        gs.playerSide = kSideAxis;
        gs.nightMission = 0;
        gs.airDoctrine[1][1] = 0;
        gs.airSelection = UnitList_s{};
        gs.selection = UnitList_s{};
        gAirliftUnit = 0;
        gAirSupplyKind = 1;
        gInterdictionActive = 0;
    }
    void TearDown() override {
        gAirliftUnit = 0;
        gGameState.mapMode = 0;
    }

    int AddBase(int x, int y, int hq = -1) {
        const int b = w.AddUnit({.name = "Air Base",
                                 .nat = 1,
                                 .x = x,
                                 .y = y,
                                 .obType = baseType,
                                 .hhq = hq < 0 ? airHq : hq,
                                 .hq = kHqAirBase});
        Unit_s& u = gUnits[b];
        u.cur = 20;
        u.sup = u.fuel = u.ammo = 500000;
        return b;
    }
    int AddGroup(int aircraft, int base, int planes = 10) {
        return w.AddAirGroup({.name = "G", .nat = 1, .aircraft = aircraft, .base = base, .planes = planes});
    }
    static const AirMissionCell_s& At(int x, int y) { return gAirRangeCounts[x * 140 + y]; }
    // The unit chosen on the home base's hex, with the base.
    void SelectWithHomeBase(int unit) const {
        UnitList_s& sel = gGameState.selection;
        sel.count = 2;
        sel.x = gUnits[home].x;
        sel.y = gUnits[home].y;
        sel.ids[0] = unit;
        sel.ids[1] = home;
        sel.flags[0] = sel.flags[1] = 1;
    }
    void Build(int mode) {
        gGameState.mapMode = int16_t(mode);
        FindMissionAirGroups();
    }
    static void ExpectSameAsPlain() { ExpectMapSameAsPlain(); }
};

TEST_F(MissionMap, TheMapReachesRangeOver31HexesWhereTheMissionReachesRangeOver30) {
    AddGroup(bomber, home, 12);
    Build(kMapModeAirfieldAttack);
    const Unit_s& b = gUnits[home];
    ASSERT_EQ(630 / 31, 20);
    ASSERT_EQ(630 / 30, 21);
    int at20 = 0, at21 = 0;
    for (int x = 70; x < 120; ++x) {
        for (int y = 40; y < 100; ++y) {
            const int d = HexDistance(b.x, b.y, x, y);
            if (d == 20) {
                EXPECT_EQ(At(x, y).bombers, 12) << x << "," << y;
                EXPECT_EQ(At(x, y).bestBase, home);
                ++at20;
            } else if (d == 21) {
                EXPECT_EQ(At(x, y).bombers, 0) << x << "," << y;
                EXPECT_EQ(At(x, y).bestBase, 0);
                ++at21;
            }
        }
    }
    EXPECT_GT(at20, 0);
    EXPECT_GT(at21, 0);
    EXPECT_EQ(At(65, 70).bombers, 0) << "an own hex is no target";
    EXPECT_EQ(At(b.x, b.y).bombers, -1) << "the home base's mark";
    EXPECT_EQ(
        gBaseReadyPlanes[home], 12 *
                                    [&] {
                                        int n = 0;
                                        for (int c = 0; c < kWorkGridCells; ++c)
                                            n += gAirMissionMap[c].bombers > 0;
                                        return n;
                                    }())
        << "the base counts its planes once per hex reached";
    ExpectSameAsPlain();
}

TEST_F(MissionMap, AFighterBomberOnTheGroundAttackDutyCountsAsABomber) {
    const int fb = AddGroup(fighterBomber, home, 8);
    struct Row {
        int mission, night;
        int16_t fighters, bombers;
        int32_t baseReady;
    };
    // At night the group passes as a bomber-role type, and still counts in
    // the column of its duty.
    const Row rows[] = {{13, 0, 0, 8, 8}, {1, 0, 8, 0, 0}, {13, 1, 0, 8, 8}, {1, 1, 8, 0, 0}};
    for (const Row& r : rows) {
        gAirGroups[fb].mission = int16_t(r.mission);
        gAirGroups[fb].nightFly = int8_t(r.night);
        gGameState.nightMission = uint8_t(r.night);
        Build(kMapModeGroundAttack);
        EXPECT_EQ(At(70, 70).fighters, r.fighters) << r.mission << " night " << r.night;
        EXPECT_EQ(At(70, 70).bombers, r.bombers) << r.mission << " night " << r.night;
        EXPECT_EQ(gBaseReadyPlanes[home] > 0, r.baseReady > 0) << "fighter columns add nothing to the base";
    }
}

TEST_F(MissionMap, TransportsReachAnEnemyHexOnlyForADropNearTheEnemy) {
    AddGroup(transport, home, 10);
    const int squad = w.AddElemType({.name = "Para Squad", .type = 1, .nat = 1, .men = 10});
    const int paraType = w.AddObType({.suffix = "Airborne Brigade",
                                      .type = kObTypeParachute,
                                      .obClass = 1,
                                      .nat = 1,
                                      .toe = {{squad, 30}}});
    const int para = w.AddUnit({.name = "7th", .nat = 1, .x = 52, .y = 70, .obType = paraType, .exp = 60});
    gUnits[para].cur = 10;
    const int rifleType = w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12});
    const int enemy = w.AddUnit({.name = "100th", .nat = 12, .x = 80, .y = 70, .obType = rifleType});
    gUnits[enemy].inSupply = 50;

    Build(kMapModeAirTransport);
    EXPECT_EQ(At(55, 70).transports, 0) << "an own hex without own units and no unit to carry";
    EXPECT_GT(At(52, 70).transports, 0) << "the base's own hex holds own units";
    for (int x = 70; x < 120; ++x)
        for (int y = 40; y < 100; ++y)
            ASSERT_EQ(At(x, y).transports, 0) << "no drop without a para unit: " << x << "," << y;

    SelectWithHomeBase(para);
    gAirliftUnit = para;
    ASSERT_TRUE(CanUnitParaDrop(para));
    Build(kMapModeAirTransport);
    int near = 0, far = 0;
    for (int x = 70; x < 120; ++x) {
        for (int y = 40; y < 100; ++y) {
            if (HexDistance(52, 70, x, y) > 20) continue;
            const int d = HexDistance(80, 70, x, y);
            if (d <= 8) {
                EXPECT_EQ(At(x, y).transports, 10) << x << "," << y;
                ++near;
            } else {
                EXPECT_EQ(At(x, y).transports, 0) << x << "," << y;
                ++far;
            }
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    ExpectSameAsPlain();

    for (Squad_s& s : gUnits[para].sqd)
        s.exp = 30;
    EXPECT_FALSE(CanUnitParaDrop(para)) << "too green to drop";
}

// The drop and lift tests of mode 7 ask the selection for the unit to carry;
// the map must read it as it stands, for every hex and every group alike,
// and leave it as the player made it.
TEST_F(MissionMap, TheTransportMapReadsTheSelectionWithoutChangingIt) {
    const int second = AddBase(50, 62);
    AddGroup(transport, home, 10);
    AddGroup(transport, second, 7);
    const int rifleType = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1});
    const int rifles = w.AddUnit({.name = "8th", .nat = 1, .x = 52, .y = 70, .obType = rifleType});
    gUnits[rifles].cur = 10;
    SelectWithHomeBase(rifles);
    UnitList_s& sel = gGameState.selection;
    const UnitList_s before = sel;

    Build(kMapModeAirTransport);
    EXPECT_EQ(At(55, 66).transports, 17) << "an own hex both bases reach, with a unit to carry";
    EXPECT_EQ(At(75, 66).transports, 0) << "no drop: the selected unit is no para unit";
    EXPECT_EQ(sel.flags[0], before.flags[0]);
    EXPECT_EQ(sel.flags[1], before.flags[1]);
    ExpectSameAsPlain();
    EXPECT_EQ(At(55, 66).transports, 17);
    EXPECT_EQ(sel.flags[0], before.flags[0]);
    EXPECT_EQ(GetSelectedAirliftUnit(), rifles) << "the lift still finds its unit";
}

TEST_F(MissionMap, AGroupStagesThroughABaseOfItsOwnCommand) {
    // Home far back; a forward base of the same air command ahead of it.
    gUnits[home].hhq = 0;
    const int back = AddBase(42, 70);
    const int forward = AddBase(50, 68);
    const int stranger = AddBase(50, 74, 0);
    AddGroup(bomber, back, 9);
    Build(kMapModeAirfieldAttack);
    // Radius 20: beyond it from home, a hex is reached over the forward
    // base when home-forward (at most 20 / 3 + 10 = 16) plus forward-target
    // (at most 20) keeps to 30 = 1.5 x 20.
    const Unit_s& f = gUnits[forward];
    int staged = 0;
    for (int x = 70; x < 120; ++x) {
        for (int y = 40; y < 100; ++y) {
            if (HexDistance(42, 70, x, y) <= 20) continue;
            const int t = HexDistance(f.x, f.y, x, y);
            const int s = HexDistance(42, 70, f.x, f.y);
            const bool viaForward = t <= 20 && s + t <= 30 && s <= 20 / 3 + 10;
            if (!viaForward) continue;
            EXPECT_EQ(At(x, y).bombers, 9) << x << "," << y;
            EXPECT_EQ(At(x, y).bestBase, forward) << x << "," << y;
            ++staged;
        }
    }
    EXPECT_GT(staged, 0);
    EXPECT_GT(gBaseReadyPlanes[forward], 0);
    EXPECT_EQ(gBaseReadyPlanes[stranger], 0) << "another command's base lends nothing";
    ExpectSameAsPlain();

    // A chosen base hex launches every group from there.
    gGameState.airSelection.x = gUnits[home].x;
    gGameState.airSelection.y = gUnits[home].y;
    Build(kMapModeAirfieldAttack);
    EXPECT_EQ(gBaseReadyPlanes[forward], 0);
    ExpectSameAsPlain();
    gGameState.airSelection.x = 60; // no own base there: forgotten
    gGameState.airSelection.y = 60;
    Build(kMapModeAirfieldAttack);
    EXPECT_EQ(gGameState.airSelection.x, 0);
}

TEST_F(MissionMap, TargetsOfTheMode) {
    const int sovBase = w.AddUnit({.name = "VVS", .nat = 12, .x = 80, .y = 60, .obType = baseType, .hq = 5});
    gUnits[sovBase].detect = 0;
    const int rifleType = w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12});
    w.AddUnit({.name = "1st", .nat = 12, .x = 81, .y = 60, .obType = rifleType});
    const int hidden = w.AddUnit({.name = "2nd", .nat = 12, .x = 82, .y = 60, .obType = rifleType});
    gUnits[hidden].hidden = 1;
    const int tank = w.AddElemType({.name = "T-26", .type = 20, .nat = 12, .year = 1941, .month = 5});
    const int later = w.AddElemType({.name = "T-34/85", .type = 20, .nat = 12, .year = 1944, .month = 1});
    const int city = w.AddCity("Minsk", 85, 65, kSideSoviet, 12);
    const int idle = w.AddCity("Orsha", 86, 65, kSideSoviet, 12);
    w.AddFactory(city, tank, 5);
    w.AddFactory(idle, later, 5);
    EXPECT_TRUE(CityHasActiveFactory(city));
    EXPECT_FALSE(CityHasActiveFactory(idle)) << "its type is not built before 1944";
    gCities.city[city].damage[0] = 100;
    EXPECT_FALSE(CityHasActiveFactory(city)) << "wrecked";
    gCities.city[city].damage[0] = 99;

    Build(kMapModeAirfieldAttack);
    EXPECT_EQ(At(80, 60).targets, 1);
    EXPECT_EQ(At(81, 60).targets, 0);
    Build(kMapModeGroundAttack);
    EXPECT_EQ(At(80, 60).targets, 0);
    EXPECT_EQ(At(81, 60).targets, 1);
    EXPECT_EQ(At(82, 60).targets, 0) << "hidden";
    Build(kMapModeBombCity);
    EXPECT_EQ(At(85, 65).targets, 1);
    EXPECT_EQ(At(86, 65).targets, 0);
    EXPECT_EQ(FindAirBaseInHex(80, 60, 0), 0) << "an undetected enemy base";
    gUnits[sovBase].detect = 2;
    EXPECT_EQ(FindAirBaseInHex(80, 60, 0), sovBase);
    EXPECT_EQ(FindAirBaseInHex(80, 60, 1), 0) << "of another nation";
}

TEST_F(MissionMap, ModeFilterByClassDayAndNight) {
    struct Row {
        int cls, mode, night, drop;
        bool fits;
    };
    const Row rows[] = {
        {0, 1, 0, 0, true},  {0, 1, 1, 0, false}, {1, 5, 0, 0, true},  {4, 1, 1, 0, true},
        {5, 1, 0, 0, false}, {5, 5, 1, 0, true},  {4, 5, 0, 0, false}, {9, 4, 0, 0, true},
        {10, 9, 1, 0, true}, {4, 7, 0, 0, true},  {4, 7, 0, 1, false}, {8, 7, 0, 1, true},
        {9, 7, 0, 1, true},  {8, 3, 0, 0, false}, {4, 6, 0, 0, false}, {2, 6, 1, 0, false},
    };
    const int type = w.AddAircraft({.name = "X", .cls = 0, .nat = 1, .range = 600});
    for (const Row& r : rows) {
        gAircraft[type].type = decltype(gAircraft[type].type)(r.cls);
        gGameState.mapMode = int16_t(r.mode);
        gGameState.nightMission = uint8_t(r.night);
        gAirliftUnit = r.drop;
        EXPECT_EQ(GroupFitsMapMode(type), r.fits)
            << "class " << r.cls << " mode " << r.mode << " night " << r.night;
    }
}

TEST_F(MissionMap, PlaneCountsOfABaseFollowThePlanes) {
    const int g = AddGroup(bomber, home, 6);
    AddGroup(fighter, home, 4);
    UpdatePlaneHighWater();
    EXPECT_EQ(CountReadyPlanesAtBase(home), 10);
    int changed = 0;
    for (int p = 0; p < gPlaneHighWater && changed < 2; ++p)
        if (gPlanes[p].group == g) {
            gPlanes[p].state = changed == 0 ? kPlaneStateDamaged : kPlaneStateReserve;
            ++changed;
        }
    EXPECT_EQ(CountReadyPlanesAtBase(home), 8);
    EXPECT_EQ(RecountBasePlanes(home), 10);
    EXPECT_EQ(gAirGroups[g].ready, 4);
    EXPECT_EQ(gAirGroups[g].damaged, 1);
    EXPECT_EQ(gAirGroups[g].reserve, 1);
    gAirGroups[g].delay = 3;
    EXPECT_EQ(CountReadyPlanesAtBase(home), 4) << "a group not arrived";
}

TEST_F(MissionMap, TheEditorsResetGivesEachClassItsMission) {
    const int fb = AddGroup(fighterBomber, home);
    const int shap = AddGroup(fighterBomber, home);
    const int b = AddGroup(bomber, home);
    const int t = AddGroup(transport, 0);
    std::snprintf(gAirGroups[shap].name, sizeof gAirGroups[shap].name, "%s", "61 ShAP");
    gAirGroups[fb].mission = 7;
    gAirGroups[b].prim = int16_t(home);
    gAirGroups[t].delay = 1;
    gAirGroups[t].prim = int16_t(home);
    gGameState.doctrineLocked = 1;
    gGameState.airDoctrine[1][4] = 3;
    ResetAirGroupMissions();
    EXPECT_EQ(gAirGroups[fb].mission, 1);
    EXPECT_EQ(gAirGroups[fb].trainedAs, 1);
    EXPECT_EQ(gAirGroups[shap].mission, 13);
    EXPECT_EQ(gAirGroups[shap].trainedAs, 2);
    EXPECT_EQ(gAirGroups[b].mission, 1);
    EXPECT_EQ(gAirGroups[b].base, home) << "prim becomes the base";
    EXPECT_EQ(gAirGroups[t].mission, 10);
    EXPECT_EQ(gAirGroups[t].base, 0);
    EXPECT_EQ(gAirGroups[t].prim, 0);
    EXPECT_EQ(gAirGroups[b].altTarget, 5000);
    EXPECT_EQ(gGameState.doctrineLocked, 0);
    EXPECT_EQ(gGameState.airDoctrine[1][4], 75);
}

// The full-size generated scenario, built from several seeds, each side to
// move in a mode of its own: the build from the bases' nearby hexes gives the
// plain hex-by-hex build's map cell for cell (the plain build takes seconds
// here, so each seed and side is one mode).
TEST(FullSizeMissionMap, EveryCellAsThePlainBuildGivesIt) {
    struct Case_s {
        uint32_t seed;
        int side, mode;
    };
    const Case_s cases[] = {{1, kSideAxis, kMapModeAirfieldAttack}, {1, kSideSoviet, kMapModeReconnaissance},
                            {2, kSideAxis, kMapModeAirTransport},   {2, kSideSoviet, kMapModeAirfieldAttack},
                            {3, kSideAxis, kMapModeReconnaissance}, {3, kSideSoviet, kMapModeGroundAttack}};
    FixtureWorld_c w;
    uint32_t built = 0;
    for (const Case_s& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", side " << c.side << ", mode " << c.mode);
        if (built != c.seed) {
            EngInitHeap(25000000);
            gGameServices = GameServices_s{};
            BuildBigScenario(w, c.seed);
            InstallGameRuleServices();
            SeedAllRandom(7);
            w.Turn(3);
            RebuildUnitHexIndex();
            IndexLocationsInHexes();
            built = c.seed;
        }
        GameState_s& gs = gGameState;
        w.SideToMove(c.side);
        gs.mapMode = int16_t(c.mode);
        gs.nightMission = 0;
        gs.airSelection = UnitList_s{};
        gs.selection = UnitList_s{};
        gAirliftUnit = 0;
        FindMissionAirGroups();
        const int reached = ExpectMapSameAsPlain();
        EXPECT_GT(reached, 100) << "the comparison is over a map the groups reach";
        if (HasFailure()) break;
    }
    gGameState.mapMode = 0;
}

} // namespace
