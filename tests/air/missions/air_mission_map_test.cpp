// The air mission map: the reach of a group from its base or over a staging
// base of its command, the role column its planes count in, the transport
// column of mode 7 and the base that brings the most planes to each hex.
#include <gtest/gtest.h>

#include "tests/air/missions/mission_map_world.h"

namespace {

using MissionMap = MissionMapWorld;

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
