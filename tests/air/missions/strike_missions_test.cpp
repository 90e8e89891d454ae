#include "air/missions/strike_missions.h"

#include <gtest/gtest.h>

#include <memory>

#include "air/groups/pilots.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/mission_flights.h"
#include "air/missions/mission_report.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "engine/core/random.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_support.h"
#include "ground/move/move_execution.h"
#include "state/messages/game_logs.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/settings/game_options.h"
#include "tests/air/combat/strike_world.h"

namespace {

class AirMissions : public StrikeWorld {
  protected:
    int groupA = 0, groupB = 0;

    void SetUp() override {
        StrikeWorld::SetUp();
        // The raid moves out of the map's closed north-west corner, where no
        // unit may enter a hex and so no base may strike one.
        w.PlayArea(50, 50, 80, 80);
        for (int x = 50; x < 80; ++x)
            for (int y = 50; y < 80; ++y)
                w.Terrain(x, y, 1);
        w.ControlRect(50, 50, 79, 79, 1);
        w.ControlRect(65, 60, 79, 79, 2);
        for (int u : {germanBase, sovietBase, target}) {
            gUnits[u].x += 40;
            gUnits[u].y += 40;
        }
        w.LinkUnitsIntoHexes();
        GameState_s& gs = gGameState;
        gs.airVisibility = 100;
        gs.nightMission = 0;
        gs.playerSide = kSideAxis;
        gs.lastTurn = 50;
        gs.airSelection = UnitList_s{};
        gs.selection = UnitList_s{};
        for (int side : {1, 2}) {
            gs.options.words[side][kOptMoraleLevel] = 200;
            gs.options.words[side][kOptLogisticsLevel] = 200;
            gs.options.words[side][kOptAdminLevel] = 200;
            for (int n = 0; n < 15; ++n)
                gs.airDoctrine[side][n] = 0;
            gs.airDoctrine[side][kDoctrinePercentToFly] = 0;
        }
        for (int base : {germanBase, sovietBase}) {
            gUnits[base].ammo = 1000000;
            gUnits[base].fuel = 1000000;
            gUnits[base].move = gUnits[base].cur = 50;
        }
        gAircraft[bomber].sortieAmmo = gAircraft[bomber].sortieFuel = 1;
        gAircraft[bomber].durab = 40;
        gAircraft[bomber].cruSpeed = 300;
        gMissionCancelReason = 0;
        gCurrentBattle = FindFreeBattleRecord();
    }

    void TwoBomberGroups(int planes) {
        groupA = w.AddAirGroup(
            {.name = "KG 1", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = planes});
        groupB = w.AddAirGroup(
            {.name = "KG 2", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = planes});
        UpdatePlaneHighWater();
    }

    void Mode(int mode) {
        gGameState.mapMode = int16_t(mode);
        FindMissionAirGroups();
    }

    static int PlanesAloft() {
        int n = 0;
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].acType > 0 && (gPlanes[p].state == kPlaneStateFlying || gPlanes[p].flight > 0))
                ++n;
        return n;
    }
    static int FlightRecordsInUse() {
        int n = 0;
        for (int f = 1; f < kMaxMissionFlights; ++f)
            if (gMissionFlights[f].acType > 0 || gMissionFlights[f].planes > 0) ++n;
        return n;
    }
};

// W = 38 x (0 ready planes at the base + 4) / 50 = 3: the first group's two
// planes fall short, the second group flies whole before the stop test.
TEST_F(AirMissions, AirfieldAttackCommitsWholeGroupsAndLeavesNothingAloft) {
    TwoBomberGroups(2);
    gGameState.airDoctrine[1][kDoctrineAirfieldAttack] = 38;
    Mode(kMapModeAirfieldAttack);
    ASSERT_EQ(GetMissionPlanesWanted(sovietBase, kMissionAirfieldAttack, kAirMissionKindAirfield, 1), 3);
    gGameState.defenders.x = 70;
    gGameState.defenders.y = 70;
    SeedAllRandom(5);
    const int planes = RunAirfieldAttack(sovietBase);
    EXPECT_EQ(planes, 4);
    EXPECT_EQ(PlanesAloft(), 0);
    EXPECT_EQ(FlightRecordsInUse(), 0);
    for (int g : {groupA, groupB})
        EXPECT_EQ(gAirGroups[g].flying, 0);
    int booked = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        if (gBattles[b].x == 70 && gBattles[b].y == 70) {
            EXPECT_EQ(gBattles[b].result, kBattleAirfieldBombed);
            EXPECT_EQ(gBattles[b].attackerSide, kSideAxis);
            // The combat screen's "ATK: ftr, bmr, utl" line: the four bombers.
            EXPECT_EQ(gBattles[b].airGunsHit[kSideAxis], 4);
            EXPECT_EQ(gBattles[b].airMenHit[kSideAxis], 0);
            ++booked;
        }
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(gCombatPhase, 0);
    EXPECT_EQ(gInterdictionActive, 0);
    EXPECT_LE(gBattles[gCurrentBattle].x, 0) << "the current record is a free one";
}

// A bombing mission flown locks the attack items of the side's air doctrine
// until the turn ends.
TEST_F(AirMissions, ABombingMissionLocksTheDoctrinesAttackItems) {
    TwoBomberGroups(2);
    gGameState.airDoctrine[1][kDoctrineAirfieldAttack] = 38;
    Mode(kMapModeAirfieldAttack);
    gGameState.defenders.x = 70;
    gGameState.defenders.y = 70;
    gGameState.doctrineLocked = 0;
    SeedAllRandom(5);
    ASSERT_GT(RunAirfieldAttack(sovietBase), 0);
    EXPECT_EQ(gGameState.doctrineLocked, 1);
}

TEST_F(AirMissions, PercentRequiredToFlyAbove100GroundsTheSide) {
    TwoBomberGroups(4);
    gGameState.airDoctrine[1][kDoctrineAirfieldAttack] = 100;
    Mode(kMapModeAirfieldAttack);
    struct Case_s {
        int percent;
        bool flies;
    };
    for (const Case_s c : {Case_s{0, true}, Case_s{101, false}, Case_s{150, false}}) {
        gGameState.airDoctrine[1][kDoctrinePercentToFly] = c.percent;
        SeedAllRandom(3);
        const int planes = ResolveAirMission(sovietBase, 0, kMissionAirfieldAttack, 0);
        EXPECT_EQ(planes > 0, c.flies) << c.percent;
        if (!c.flies) {
            EXPECT_EQ(FlightRecordsInUse(), 0) << c.percent;
        }
        LandMissionPlanes();
        ResetMissionTables();
    }
}

// The computer's turn runs in the normal mode, where a Soviet group flies
// only for a land battle of its air command; the run must list its groups
// for the mode it flies, not the one it was started from.
TEST_F(AirMissions, AutoAirfieldAttacksFlyTheSameFromAnyStartingMode) {
    for (const char* name : {"1 BAP", "2 BAP"})
        w.AddAirGroup({.name = name, .nat = 12, .aircraft = sovBomber, .base = sovietBase, .planes = 4});
    // Over 310 planes on the field: a target in every scan.
    for (const char* name : {"KG 3", "KG 4"})
        w.AddAirGroup({.name = name, .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 200});
    UpdatePlaneHighWater();
    // Within the first scans' radius of the Soviet units.
    gUnits[germanBase].x = 63;
    gUnits[germanBase].y = 66;
    w.LinkUnitsIntoHexes();
    GameState_s& gs = gGameState;
    gs.playerSide = kSideSoviet;
    gs.airDoctrine[kSideSoviet][kDoctrineAirfieldAttack] = 1;
    auto start = std::make_unique<AirTables_s>();
    start->Take();
    int64_t flown[2] = {};
    const int modes[2] = {kMapModeAirfieldAttack, kMapModeNormal};
    for (int i = 0; i < 2; ++i) {
        start->Put();
        gAirWarTally = AirWarTally_s{};
        gs.mapMode = int16_t(modes[i]);
        SeedAllRandom(7);
        RunAutoMissionsForMode(kSideSoviet, kMapModeAirfieldAttack);
        EXPECT_EQ(gs.mapMode, modes[i]);
        EXPECT_EQ(PlanesAloft(), 0) << modes[i];
        flown[i] = gAirWarTally.flown[kSideSoviet];
    }
    EXPECT_GT(flown[0], 0);
    EXPECT_EQ(flown[1], flown[0]) << "started from the normal mode";
}

TEST_F(AirMissions, HiddenOrFirstTurnAxisUnitsAreNeverInterdicted) {
    TwoBomberGroups(6);
    gGameState.airDoctrine[1][kDoctrineInterdiction] = 100;
    gGameState.playerSide = kSideSoviet;
    Mode(kMapModeNormal);
    gUnits[target].cur = 20;
    gUnits[target].hidden = 1;
    EXPECT_FALSE(InterdictMovingUnit(target));
    EXPECT_EQ(gUnits[target].cur, 20);
    EXPECT_EQ(PlanesAloft(), 0);

    const int axisUnit = w.AddUnit({.name = "3rd", .nat = 1, .x = 20, .y = 20, .obType = infantry});
    w.Date(1941, 6, 22);
    w.Turn(1);
    gGameState.playerSide = kSideAxis;
    gUnits[axisUnit].cur = 20;
    ASSERT_TRUE(IsFirstTurnRule());
    EXPECT_FALSE(InterdictMovingUnit(axisUnit));
    EXPECT_EQ(gUnits[axisUnit].cur, 20);
}

// The defenders' scramble asks a group's side only after the rolls that
// keep a group down: once a fighter is up, every group of either side draws
// its rolls in every pass, as the groups of the defending side do.
TEST_F(AirMissions, InterceptionRollsForTheRaidersGroupsToo) {
    TwoBomberGroups(4);
    const int iap =
        w.AddAirGroup({.name = "IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase, .planes = 4});
    UpdatePlaneHighWater();
    GameState_s& gs = gGameState;
    gs.airDoctrine[kSideSoviet][kDoctrineFighterIntercept] = 100;
    gs.airDoctrine[kSideSoviet][kDoctrineNightIntercept] = 100;
    gAirGroups[iap].mission = 1;
    SetMissionHexes(gUnits[germanBase].x, gUnits[germanBase].y, gUnits[target].x, gUnits[target].y);
    Mode(kMapModeGroundAttack);
    auto start = std::make_unique<AirTables_s>();
    start->Take();
    struct Case_s {
        const char* what;
        int visibility, night;
    };
    for (const Case_s c : {Case_s{"day", 100, 0}, Case_s{"night", 20, 1}}) {
        uint32_t after[2] = {};
        for (int raiders = 0; raiders < 2; ++raiders) {
            start->Put();
            gs.airVisibility = int16_t(c.visibility);
            gs.nightMission = int16_t(c.night);
            gAirGroups[iap].nightFly = int8_t(c.night);
            // Without a base the bomber groups are out of every pass.
            if (raiders == 0) gAirGroups[groupA].base = gAirGroups[groupB].base = 0;
            SeedAllRandom(6);
            const int up = ResolveDefenderInterception(target, 100, -1);
            after[raiders] = EngRandomState();
            if (c.night == 0) {
                EXPECT_GT(up, 0) << c.what;
            }
            LandMissionPlanes();
            ResetMissionTables();
        }
        EXPECT_NE(after[0], after[1]) << c.what << ": the raiders' groups drew no roll";
    }
}

// Reconnaissance flies the groups the player picked when the air selection
// lists any, like every other strike order; only an empty list sends the
// search for recon groups. A bomber group is no recon group: picked, it flies.
TEST_F(AirMissions, ReconFliesThePickedGroups) {
    TwoBomberGroups(4);
    GameState_s& gs = gGameState;
    const int tx = gUnits[target].x, ty = gUnits[target].y;
    Mode(kMapModeReconnaissance);
    gs.airSelection = UnitList_s{};
    gs.airSelection.count = 1;
    gs.airSelection.ids[0] = groupA;
    gs.airSelection.flags[0] = 1;
    SetMissionHexes(gUnits[germanBase].x, gUnits[germanBase].y, tx, ty);
    gAirWarTally = AirWarTally_s{};
    SeedAllRandom(4);
    RunAirRecon(tx, ty);
    EXPECT_GT(gAirWarTally.flown[kSideAxis], 0) << "the picked group stayed home";
    int observed = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        if (gBattles[b].x == tx && gBattles[b].y == ty && gBattles[b].result == kBattleObserved) ++observed;
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(PlanesAloft(), 0);
    EXPECT_EQ(gAirGroups[groupB].flying, 0);
}

// By night over an air transport's target only the moving side's own units
// in a hex it does not hold (an airborne landing) can call the night fighters
// off; the defenders' own units there do not.
TEST_F(AirMissions, NightFightersRiseOverAHexHoldingOnlyTheirOwnUnits) {
    const int nightFighter =
        w.AddAircraft({.name = "Pe-3", .cls = kAircraftNightFighter, .nat = 12, .range = 600});
    const int iap =
        w.AddAirGroup({.name = "NIAP", .nat = 12, .aircraft = nightFighter, .base = sovietBase, .planes = 6});
    UpdatePlaneHighWater();
    GameState_s& gs = gGameState;
    gAirGroups[iap].mission = 1;
    gAirGroups[iap].nightFly = 1;
    gs.airDoctrine[kSideSoviet][kDoctrineNightIntercept] = 100;
    gs.airVisibility = 20;
    gs.nightMission = 1;
    SetMissionHexes(gUnits[germanBase].x, gUnits[germanBase].y, gUnits[target].x, gUnits[target].y);
    Mode(kMapModeAirTransport);
    ASSERT_EQ(ListUnitsInHex(gUnits[target].x, gUnits[target].y, UnitListFilter::kSideToMove), 0)
        << "no Axis unit in the hex";
    int rose = 0;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SeedAllRandom(seed);
        // The engine generator's first number after a small seed is small:
        // start it where the numbers spread.
        EngSeedRandom(seed * 2654435761u);
        if (ResolveDefenderInterception(target, 40, -1) > 0) ++rose;
        LandMissionPlanes();
        ResetMissionTables();
        for (int g = 1; g < kMaxAirGroups; ++g)
            gAirGroups[g].traveled = 0;
    }
    EXPECT_EQ(rose, 5);
}

class LossSummary : public AirMissions {
  protected:
    int axisHq = 0, sovietHq = 0;
    void SetUp() override {
        AirMissions::SetUp();
        axisHq = w.AddUnit(
            {.name = "Luftflotte 2", .nat = 1, .x = 14, .y = 14, .obType = baseType, .hq = 3, .airHq = true});
        sovietHq = w.AddUnit(
            {.name = "VVS West", .nat = 12, .x = 31, .y = 31, .obType = baseType, .hq = 3, .airHq = true});
        GameState_s& gs = gGameState;
        gs.attackerSide = kSideAxis;
        gs.defenderSide = kSideSoviet;
        gMissionAirHq[1] = axisHq;
        gMissionAirHq[2] = sovietHq;
        ClearBattleRecord(gCurrentBattle);
        gBattles[gCurrentBattle].x = 30;
        gBattles[gCurrentBattle].y = 28;
        for (int s = 0; s < 4; ++s)
            for (int t = 0; t < kMaxAircraft; ++t)
                gs.aircraftLost[kLossSetBattle][s][t] = 0;
    }
};

// Loss value 10 per fighter and 20 per bomber: only a margin above 250
// decides, and the side that lost more makes the other's air HQ the winner.
TEST_F(LossSummary, OnlyALossMarginAbove250CreditsTheAirHqs) {
    struct Case_s {
        const char* what;
        int type, count;
        bool decided;
    };
    for (const Case_s c : {Case_s{"two bombers", bomber, 2, false}, Case_s{"26 fighters", fighter, 26, true},
                           Case_s{"25 fighters", fighter, 25, false}}) {
        const int wonBefore = gUnits[sovietHq].won, lostBefore = gUnits[axisHq].lost;
        gGameState.aircraftLost[kLossSetBattle][1][c.type] = c.count;
        ReportBattleLosses(0);
        const Battle_s& b = gBattles[gCurrentBattle];
        EXPECT_EQ(b.fightersLost[1] + b.bombersLost[1], c.count) << c.what;
        EXPECT_EQ(gUnits[sovietHq].won - wonBefore, c.decided ? 1 : 0) << c.what;
        EXPECT_EQ(gUnits[axisHq].lost - lostBefore, c.decided ? 1 : 0) << c.what;
        gGameState.aircraftLost[kLossSetBattle][1][c.type] = 0;
    }
}

TEST_F(LossSummary, NothingLostWritesNothing) {
    gBattles[gCurrentBattle].menLost[1] = 77;
    const int won = gUnits[sovietHq].won + gUnits[axisHq].won;
    ReportBattleLosses(1);
    EXPECT_EQ(gBattles[gCurrentBattle].menLost[1], 77);
    EXPECT_EQ(gUnits[sovietHq].won + gUnits[axisHq].won, won);
}

TEST_F(AirMissions, SupplyDropCountsAJetEscortAmongTheOthers) {
    const int jet =
        w.AddAircraft({.name = "Me 262", .cls = kAircraftJetFighter, .nat = 1, .range = 600, .year = 1944});
    const int g = w.AddAirGroup({.name = "JG 7", .nat = 1, .aircraft = jet, .base = germanBase, .planes = 3});
    const int f = OpenFlight(g, kFlightKindEscort, target, 3, 8000);
    ASSERT_EQ(gMissionFlights[f].planes, 3);
    ResetMissionTables();
    // The reset keeps the planes' count but frees the record; open it again.
    const int f2 = OpenFlight(g, kFlightKindEscort, target, 0, 8000);
    gMissionFlights[f2].planes = 3;
    ReportSupplyDropMission(70, 68);
    EXPECT_EQ(gPlanesFlown[kFlownOthers][1], 3);
    EXPECT_EQ(gPlanesFlown[kFlownFighters][1], 0);
    EXPECT_EQ(GetMissionTally(1, jet), 3);
    ResetMissionTables();
    gMissionFlights[f2].planes = 3;
    gMissionFlights[f2].acType = int16_t(jet);
    gMissionFlights[f2].side = 1;
    gMissionFlights[f2].targetX = 70;
    gMissionFlights[f2].targetY = 68;
    gGameState.attackerSide = 1;
    gGameState.defenderSide = 2;
    gGameState.defenders.x = 70;
    gGameState.defenders.y = 68;
    ReportGroundAttackMission();
    EXPECT_EQ(gPlanesFlown[kFlownFighters][1], 3) << "elsewhere a jet is a fighter";
}

// Every plane comes home or is lost; escorts go back to their default duty.
TEST_F(AirMissions, LandingEmptiesTheSkyAndRestoresEscortDuty) {
    TwoBomberGroups(5);
    const int escorts =
        w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 4});
    UpdatePlaneHighWater();
    gAirGroups[escorts].mission = kGroupMissionEscort;
    OpenFlight(groupA, kFlightKindBomb, target, 5, 8000);
    OpenFlight(escorts, kFlightKindEscort, target, 4, 9000);
    // One plane without a pilot comes home too.
    int pilotless = 0;
    for (int p = 1; p < kMaxPlanes && !pilotless; ++p)
        if (gPlanes[p].group == groupA && gPlanes[p].flight > 0) pilotless = p;
    UnlinkPlanePilot(pilotless, kPlaneNoPilot, 0);
    const int before = gAirGroups[groupA].total + gAirGroups[escorts].total;
    SeedAllRandom(9);
    LandMissionPlanes();
    EXPECT_EQ(PlanesAloft(), 0);
    EXPECT_EQ(FlightRecordsInUse(), 0);
    EXPECT_EQ(gAirGroups[escorts].mission, kGroupMissionDefault);
    for (int g : {groupA, groupB, escorts}) {
        const AirGroup_s& a = gAirGroups[g];
        EXPECT_EQ(a.flying, 0);
        EXPECT_EQ(int(a.ready) + a.damaged + a.reserve, a.total) << g;
    }
    EXPECT_LE(gAirGroups[groupA].total + gAirGroups[escorts].total, before);
    ExpectPlanePilotLinks();
}

} // namespace

namespace {

// Ten Soviet divisions defend a hex in reach of a base with twelve full
// bomber groups; the Axis attacks it from the next hex.
class GroundSupport : public AirMissions {
  protected:
    int attacker = 0;
    void SetUp() override {
        AirMissions::SetUp();
        GameState_s& gs = gGameState;
        for (int i = 0; i < 12; ++i)
            w.AddAirGroup({.name = "KG", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 30});
        UpdatePlaneHighWater();
        attacker = w.AddUnit({.name = "5th", .nat = 1, .x = 65, .y = 62, .obType = infantry});
        gs.defenders = UnitList_s{};
        for (int i = 0; i < 10; ++i) {
            const int d = w.AddUnit({.name = "Rifle", .nat = 12, .x = 66, .y = 62, .obType = infantry});
            gUnits[d].sptNeed = 5000;
            gUnits[d].fighting = 1;
            gs.defenders.ids[gs.defenders.count] = d;
            gs.defenders.flags[gs.defenders.count++] = 1;
        }
        gs.defenders.x = 66;
        gs.defenders.y = 62;
        gs.attackers = UnitList_s{};
        gs.attackers.count = 1;
        gs.attackers.ids[0] = attacker;
        gs.attackers.flags[0] = 1;
        gs.attackerSide = kSideAxis;
        gs.defenderSide = kSideSoviet;
        gs.airDoctrine[1][kDoctrineGroundSupport] = 100;
        w.LinkUnitsIntoHexes();
        Mode(kMapModeNormal);
    }
    static int PlanesInFlights() {
        int n = 0;
        for (int f = 1; f < kMaxMissionFlights; ++f)
            if (gMissionFlights[f].acType > 0) n += gMissionFlights[f].planes;
        return n;
    }
    static int PlanesFlying() {
        int n = 0;
        for (int p = 1; p < kMaxPlanes; ++p)
            if (gPlanes[p].acType > 0 && gPlanes[p].state == kPlaneStateFlying) ++n;
        return n;
    }
};

// Each support mission wants about a tenth of 100 (one per defender) but a
// group goes up whole; the support stops once the planes passed 100 plus a
// random -19..19, long before the ten defenders are used up.
TEST_F(GroundSupport, StopsOncePastAHundredPlanes) {
    gGameState.groundSupportOn[1] = 1;
    for (uint32_t seed : {1u, 2u, 3u}) {
        SeedAllRandom(seed);
        RunGroundSupport();
        const int flown = PlanesFlying();
        EXPECT_GT(flown, 100 - 19) << seed;
        EXPECT_LE(flown, 119 + 30 + 12) << seed << ": at most one mission past the stop";
        LandMissionPlanes();
        ResetMissionTables();
        for (int g = 1; g < kMaxAirGroups; ++g)
            gAirGroups[g].traveled = 0;
    }
}

TEST_F(GroundSupport, SwitchedOffFliesNothing) {
    gGameState.groundSupportOn[1] = 0;
    gGameState.groundSupportOn[2] = 0;
    SeedAllRandom(4);
    RunGroundSupport();
    EXPECT_EQ(PlanesFlying(), 0);
    EXPECT_EQ(PlanesInFlights(), 0);
}

} // namespace
