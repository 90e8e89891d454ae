// The attachment rules of the computer opponent and the queries over the
// command chain and the HQ slots.
#include "ai/orders/command_chain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ai/values/ai_tables.h"
#include "state/queries/command_areas.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "state/queries/hex_queries.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

namespace {

// An Axis and a Soviet chain: high command, army group / front, army, and
// units to attach.
struct ChainWorld_s {
    FixtureWorld_c w;
    int rifle = 0, hqType = 0, divType = 0, sovDivType = 0, sovCorpsType = 0;
    int okh = 0, agNorth = 0, agSouth = 0, army16 = 0, army2 = 0;
    int stavka = 0, front = 0, sovArmy = 0, sovArmy2 = 0;

    ChainWorld_s() {
        w.Clear();
        w.PlayArea(1, 0, 183, 139);
        w.ControlRect(1, 0, 80, 139, kSideAxis);
        w.ControlRect(81, 0, 183, 139, kSideSoviet);
        w.Date(1942, 8, 2);
        w.Turn(10, 200);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        hqType = w.AddObTypeAt(500, {.suffix = "HQ", .type = 10, .obClass = 2, .toe = {{rifle, 2}}});
        divType = w.AddObType({.suffix = "Infantry Division", .toe = {{rifle, 100}}});
        sovDivType = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 100}}});
        sovCorpsType = w.AddObType({.suffix = "Rifle Corps", .nat = kNationSoviet, .toe = {{rifle, 100}}});
        okh = Hq("O.K.H.", kNationGermany, 20, 60, kHqHighCommand, 0);
        agNorth = Hq("Army Group North", kNationGermany, 40, 20, kHqArmyGroup, okh);
        agSouth = Hq("Army Group South", kNationGermany, 40, 100, kHqArmyGroup, okh);
        army2 = Hq("16th Army", kNationGermany, 50, 22, kHqArmy, agSouth);
        army16 = Hq("3rd Rumanian Army", kNationRumania, 60, 110, kHqArmy, agSouth);
        stavka = Hq("STAVKA", kNationSoviet, 170, 60, kHqHighCommand, 0);
        front = Hq("Western Front", kNationSoviet, 120, 60, kHqArmyGroup, stavka);
        sovArmy = Hq("5th Army", kNationSoviet, 100, 60, kHqArmy, front);
        sovArmy2 = Hq("6th Army", kNationSoviet, 102, 70, kHqArmy, front);
        for (int id : {okh, agNorth, agSouth, army2, army16, stavka, front, sovArmy, sovArmy2})
            gUnits[id].move = 30;
    }
    int Hq(const char* name, int nat, int x, int y, int level, int up) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = hqType, .hhq = up, .hq = level});
    }
};

TEST(TryAttachUnitToHq, SovietCorpsTestAndAirHqsStayingInPlace) {
    ChainWorld_s c;
    const int div = c.w.AddUnit(
        {.name = "10th", .nat = kNationSoviet, .x = 101, .y = 60, .obType = c.sovDivType, .hhq = c.sovArmy});
    const int corps = c.w.AddUnit(
        {.name = "3rd", .nat = kNationSoviet, .x = 101, .y = 61, .obType = c.sovCorpsType, .hhq = c.sovArmy});
    EXPECT_FALSE(TryAttachUnitToHq(div, c.sovArmy2)) << "a Rifle Division fails the Corps test";
    EXPECT_EQ(gUnits[div].hhq, c.sovArmy);
    EXPECT_TRUE(TryAttachUnitToHq(corps, c.sovArmy2));
    EXPECT_EQ(gUnits[corps].hhq, c.sovArmy2);
    c.w.Turn(1, 200);
    EXPECT_FALSE(TryAttachUnitToHq(corps, c.sovArmy)) << "never on turn 1";
    c.w.Turn(10, 200);
    gUnits[c.sovArmy2].delay = 2; // the present superior has not arrived
    EXPECT_FALSE(TryAttachUnitToHq(corps, c.sovArmy));
    gUnits[c.sovArmy2].delay = 0;

    // A Soviet air HQ keeps its superior, answers true and logs the offer
    // with "N" for allow.
    TempDir_c tmp;
    std::filesystem::create_directories(tmp.File("dat/save"));
    std::optional<DataBaseScope_c> base(tmp.Path());
    const int air = c.w.AddUnit({.name = "VVS",
                                 .nat = kNationSoviet,
                                 .x = 110,
                                 .y = 60,
                                 .obType = c.hqType,
                                 .hhq = c.front,
                                 .hq = kHqArmy,
                                 .airHq = true});
    gDebugMode = true;
    EXPECT_TRUE(TryAttachUnitToHq(air, c.sovArmy));
    gDebugMode = false;
    EXPECT_EQ(gUnits[air].hhq, c.front);
    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(tmp.File("dat/save"))) {
        std::ifstream f(e.path(), std::ios::binary);
        log += std::string(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_NE(log.find("] VVS HQ assigned to ["), std::string::npos) << log;
    EXPECT_NE(log.find("(allow N)"), std::string::npos) << log;
    AttachUnitToHq(air, c.sovArmy, true);
    EXPECT_EQ(gUnits[air].hhq, c.sovArmy) << "with allow it moves";
}

// The gate asks for a present superior on the map, arrived and able to
// move, and a new HQ of the unit's side on the map; the plain attachment
// asks for none of it.
TEST(TryAttachUnitToHq, RefusedWithoutASuperiorInPlaceWhileAttachUnitToHqStillAttaches) {
    ChainWorld_s c;
    const int corps = c.w.AddUnit(
        {.name = "3rd", .nat = kNationSoviet, .x = 101, .y = 61, .obType = c.sovCorpsType, .hhq = c.sovArmy});
    ASSERT_TRUE(TryAttachUnitToHq(corps, c.sovArmy2));
    ASSERT_TRUE(TryAttachUnitToHq(corps, c.sovArmy));
    // Each case takes one HQ off the map.
    struct Case {
        const char* what;
        int32_t* field;
    } cases[] = {
        {"superior off the map", &gUnits[c.sovArmy].x},
        {"new HQ off the map", &gUnits[c.sovArmy2].x},
    };
    for (const Case& k : cases) {
        const int32_t kept = *k.field;
        *k.field = 0;
        EXPECT_FALSE(TryAttachUnitToHq(corps, c.sovArmy2)) << k.what;
        EXPECT_EQ(gUnits[corps].hhq, c.sovArmy) << k.what;
        AttachUnitToHq(corps, c.sovArmy2, false);
        EXPECT_EQ(gUnits[corps].hhq, c.sovArmy2) << k.what;
        gUnits[corps].hhq = int16_t(c.sovArmy);
        *k.field = kept;
    }
    gUnits[corps].hhq = 0;
    EXPECT_FALSE(TryAttachUnitToHq(corps, c.sovArmy2)) << "no superior";
    AttachUnitToHq(corps, c.sovArmy2, false);
    EXPECT_EQ(gUnits[corps].hhq, c.sovArmy2);
    gUnits[corps].hhq = int16_t(c.sovArmy);
    gUnits[c.sovArmy].move = 0;
    EXPECT_FALSE(TryAttachUnitToHq(corps, c.sovArmy2)) << "a superior that cannot move";
    EXPECT_FALSE(TryAttachUnitToHq(corps, c.army2)) << "an HQ of the other side";
    AttachUnitToHq(corps, c.army2, true);
    EXPECT_EQ(gUnits[corps].hhq, c.sovArmy) << "never across sides";
    std::snprintf(gUnits[c.sovArmy].name, sizeof gUnits[c.sovArmy].name, "Moscow Military District");
    EXPECT_TRUE(TryAttachUnitToHq(corps, c.sovArmy2)) << "a Military District needs no movement";
}

TEST(TryAttachUnitToHq, ShortScenarioHoldsUnitsUntilTurnFifteen) {
    ChainWorld_s c;
    const int rumArmy2 = c.Hq("4th Rumanian Army", kNationRumania, 62, 112, kHqArmy, c.agSouth);
    gUnits[rumArmy2].move = 30;
    const int div = c.w.AddUnit(
        {.name = "7th", .nat = kNationRumania, .x = 61, .y = 110, .obType = c.divType, .hhq = c.army16});
    gAiPosture = 2;
    gGameState.aiPassCount = 1;
    c.w.Turn(14, 49);
    EXPECT_FALSE(TryAttachUnitToHq(div, rumArmy2)) << "turn 14 of 49 at posture 2";
    c.w.Turn(15, 49);
    EXPECT_TRUE(TryAttachUnitToHq(div, rumArmy2));
    EXPECT_EQ(gUnits[div].hhq, rumArmy2);
    gGameState.aiPassCount = 0;
    gAiPosture = 0;
}

TEST(ChooseArmyForHex, NearestSlotHqBeforeSeptemberThenTheArmyUnderItsGroup) {
    ChainWorld_s c;
    c.w.SideToMove(kSideAxis);
    GameState_s& gs = gGameState;
    gs.aiHqSlots[kSideAxis][2] = c.army2;
    gs.aiHqSlots[kSideAxis][16] = c.army16;
    gs.aiSlotFrontX[kSideAxis][2] = 50, gs.aiSlotFrontY[kSideAxis][2] = 22;
    gs.aiSlotFrontX[kSideAxis][16] = 60, gs.aiSlotFrontY[kSideAxis][16] = 110;
    // Army numbers by the fixed row bands: rows 22 .. 26 are army 2's and
    // rows 75 .. 78 army 16's while those armies stand.
    gUnits[c.army2].front = 2;
    gUnits[c.army16].front = 16;
    ASSERT_EQ(FindArmyNumberForHex(50, 23), 2);
    ASSERT_EQ(FindArmyNumberForHex(50, 76), 16);
    c.w.Date(1941, 8, 31);
    EXPECT_EQ(ChooseArmyForHex(50, 23), c.army2) << "the nearest slot HQ";
    EXPECT_EQ(gUnits[c.army2].hhq, c.agSouth);
    c.w.Date(1941, 9, 1);
    c.w.Turn(10, 200);
    EXPECT_EQ(ChooseArmyForHex(50, 23), c.army2);
    EXPECT_EQ(gUnits[c.army2].hhq, c.agNorth) << "army number 2 goes to Army Group North";
    EXPECT_EQ(ChooseArmyForHex(50, 76), c.army16);
    EXPECT_EQ(gUnits[c.army16].hhq, c.agSouth) << "a non-German army stays where it is";
    // Under another group too: it is not moved to Army Group South.
    gUnits[c.army16].hhq = int16_t(c.agNorth);
    EXPECT_EQ(ChooseArmyForHex(50, 76), c.army16);
    EXPECT_EQ(gUnits[c.army16].hhq, c.agNorth);
}

// Whether an HQ stands in a unit's chain: its own superiors, HQs under
// them, and a shared top that counts for the Soviets (STAVKA) but not for
// the Axis (O.K.H.). The ground HQ is the first of the unit and three
// superiors that owns a command number.
TEST(SharesCommandChain, SharedSuperiorsAndTheHighCommandBySide) {
    ChainWorld_s c;
    const int army9 = c.Hq("9th Army", kNationGermany, 42, 24, kHqArmy, c.agNorth);
    const int corpsHq = c.Hq("XL Corps", kNationGermany, 52, 24, kHqCorps, c.army2);
    const int div = c.w.AddUnit(
        {.name = "8th", .nat = kNationGermany, .x = 52, .y = 25, .obType = c.divType, .hhq = corpsHq});
    const int front2 = c.Hq("Bryansk Front", kNationSoviet, 130, 80, kHqArmyGroup, c.stavka);
    const int sovArmy3 = c.Hq("13th Army", kNationSoviet, 110, 80, kHqArmy, front2);
    const int corps = c.w.AddUnit(
        {.name = "3rd", .nat = kNationSoviet, .x = 101, .y = 61, .obType = c.sovCorpsType, .hhq = c.sovArmy});

    EXPECT_EQ(GetUnitGroundHq(div), 0) << "no command number in its chain";
    gUnits[c.agSouth].front = 3;
    EXPECT_EQ(GetUnitGroundHq(div), c.agSouth) << "the third superior up";
    gUnits[c.army2].front = 2;
    EXPECT_EQ(GetUnitGroundHq(div), c.army2);
    gUnits[c.okh].front = 1;
    gUnits[c.army2].front = 0;
    gUnits[c.agSouth].front = 0;
    EXPECT_EQ(GetUnitGroundHq(div), 0) << "four steps up is too far";
    gUnits[c.agSouth].front = 3;

    EXPECT_TRUE(SharesCommandChain(corps, front2)) << "a Soviet unit without a ground HQ shares any";
    gUnits[c.front].front = 1;
    struct Case {
        int unit, hq;
        bool shared;
    } cases[] = {
        {div, corpsHq, true},      // its superior
        {div, c.agSouth, true},    // three up
        {div, c.army16, true},     // an army under its army group
        {div, army9, false},       // under another group: O.K.H. is no shared top
        {div, c.agNorth, false},   // directly under the high command
        {corps, c.sovArmy2, true}, // an army under its front
        {corps, sovArmy3, true},   // another front's army: STAVKA is a shared top
        {corps, front2, false},    // directly under the high command
    };
    for (const Case& k : cases)
        EXPECT_EQ(SharesCommandChain(k.unit, k.hq), k.shared) << k.unit << " " << k.hq;
}

TEST(FindBestHqForUnit, ArmyGroupSearchFallsBackToArmies) {
    ChainWorld_s c;
    const int corpsHq = c.Hq("XXX Corps", kNationRumania, 61, 112, kHqCorps, c.army16);
    EXPECT_EQ(FindBestHqForUnit(corpsHq, kHqArmyGroup, kSideAxis, 0), c.army16)
        << "no Rumanian army group: the Rumanian army";
    EXPECT_EQ(FindBestHqForUnit(corpsHq, kHqArmyGroup, kSideSoviet, 0), 0);
}

TEST(AssignUnitToFrontPoint, FillsTheFirstEmptyHolderOnly) {
    ChainWorld_s c;
    ClearFrontLine();
    FrontPoint_s& p = gFrontPoints[1];
    p.x = 101, p.y = 60, p.lineHq = c.sovArmy2;
    p.unitSlot[0] = 7;
    const int corps = c.w.AddUnit(
        {.name = "3rd", .nat = kNationSoviet, .x = 101, .y = 60, .obType = c.sovCorpsType, .hhq = c.sovArmy});
    AssignUnitToFrontPoint(1, corps);
    EXPECT_EQ(gFrontPoints[1].unitSlot[1], corps);
    EXPECT_EQ(gFrontPoints[1].unitSlot[2], 0);
    EXPECT_EQ(gUnits[corps].hhq, c.sovArmy2);
    gFrontPoints[1].unitSlot[2] = 9;
    AssignUnitToFrontPoint(1, 4);
    EXPECT_EQ(gFrontPoints[1].unitSlot[0], 7) << "a full point is left alone";
}

TEST(ReviewHqAttachments, UnitsUnderAnArmyGroupMoveDownToACorps) {
    ChainWorld_s c;
    c.w.SideToMove(kSideAxis);
    const int corpsHq = c.Hq("XL Corps", kNationGermany, 52, 24, kHqCorps, c.army2);
    gUnits[corpsHq].move = 30;
    const int div = c.w.AddUnit(
        {.name = "8th", .nat = kNationGermany, .x = 52, .y = 25, .obType = c.divType, .hhq = c.agSouth});
    ReviewHqAttachments(kSideAxis);
    EXPECT_EQ(gUnits[div].hhq, corpsHq) << "a unit under an HQ below level 4 gets a corps";
    EXPECT_EQ(gUnits[corpsHq].hhq, c.army2) << "a corps under an army keeps it";
}

} // namespace

namespace {

// On the full-size scenario the sweep with kept combat-unit counts moves the
// same units to the same HQs as the sweep that counts afresh, for either
// side.
TEST(ReviewHqAttachments, FullSizeScenarioMatchesThePlainSweep) {
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    InstallGameRuleServices();
    RebuildUnitHexIndex();
    gGameState.turn = 3;
    IndexLocationsInHexes();
    // Every seventh unit on the map goes up one step of its chain, under its
    // superior's superior, where the sweep finds it out of place.
    for (int id = 1, n = 0; id < gUnitCount; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.hq != 0 || u.x <= 0 || u.hhq <= 0 || u.hhq >= kMaxUnits) continue;
        const int up = gUnits[u.hhq].hhq;
        if (up > 0 && up < kMaxUnits && ++n % 7 == 0) u.hhq = int16_t(up);
    }
    std::vector<Unit_s> before(std::begin(gUnits), std::end(gUnits));
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        std::copy(before.begin(), before.end(), std::begin(gUnits));
        ReviewHqAttachmentsPlain(side);
        std::vector<int16_t> plain;
        int moved = 0;
        for (int id = 0; id < kMaxUnits; ++id) {
            plain.push_back(gUnits[id].hhq);
            moved += gUnits[id].hhq != before[size_t(id)].hhq;
        }
        std::copy(before.begin(), before.end(), std::begin(gUnits));
        ReviewHqAttachments(side);
        int differ = 0;
        for (int id = 0; id < kMaxUnits; ++id)
            differ += gUnits[id].hhq != plain[size_t(id)];
        EXPECT_EQ(differ, 0) << "side " << side;
        // Soviet divisions fail the Corps test and the scenario's fronts own
        // no slot: only the Axis sweep moves units here.
        if (side == kSideAxis) {
            EXPECT_GT(moved, 50) << "the sweep has work to do";
        }
    }
}

} // namespace
