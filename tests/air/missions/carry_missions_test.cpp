// The carrying missions: the transfer of air groups to a base (at most 9
// groups there), the trips of an air transport, the rows a Finnish or other
// Axis unit may be carried to, and the night supply of the partisans, which
// reaches only units in columns 51 to 150.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_supply.h"
#include "air/missions/carry_missions.h"
#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// Runs transfers, airlifts and partisan supply through the global game state. A transfer or
// airlift test flags its groups in gGameState.airSelection, names the target base in
// gGameState.defenders or the unit in gAirliftUnit, calls the mission and reads back positions,
// bases and popup text. Message gives the latest popup, while RecordPopup, once set as
// gDisplayHook, keeps the whole sequence. TearDown clears the hook, the airlift unit and the mode,
// which would otherwise carry over into the next test.
class CarryMissions : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int baseType = 0, transport = 0, fighter = 0, recon = 0, partisanType = 0, rifleType = 0, rifle = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(41, 10, 170, 60);
        w.ControlRect(41, 10, 170, 60, kSideAxis);
        w.Date(1942, 8, 1);
        w.Turn(30, 200);
        SeedAllRandom(21);
        EngSeedRandom(21);
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        rifle = w.AddElemType({.name = "Partisan Squad", .type = 1, .nat = 12, .men = 9});
        partisanType = w.AddObType(
            {.suffix = "Partisan Group", .type = 4, .obClass = 4, .nat = 12, .toe = {{rifle, 60}}});
        rifleType = w.AddObType(
            {.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1, .toe = {{rifle, 90}}});
        transport = w.AddAircraft({.name = "Li-2", .cls = 8, .nat = 12, .maxLoad = 5000, .range = 3600});
        fighter = w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1, .range = 600});
        recon = w.AddAircraft({.name = "Fw 189", .cls = 5, .nat = 1, .range = 600});
        gMessagePopupText[0] = 0;
    }
    void TearDown() override {
        gAirliftUnit = 0;
        gDisplayHook = nullptr;
        gGameState.mapMode = 0;
        gGameState.nightMission = 0;
    }
    std::u16string Message() const { return gMessagePopupText; }
    // Every timed message shown, in order.
    static std::vector<std::u16string>& Shown() {
        // A function-local static outlives the single test, so a test has to clear it before it
        // reads its own messages.
        static std::vector<std::u16string> shown;
        return shown;
    }
    static void RecordPopup(UiDisplay_e action, int) {
        if (action == UiDisplay_e::ShowMessagePopup) Shown().push_back(gMessagePopupText);
    }
};

TEST_F(CarryMissions, ATransferMayFillABaseToNineGroupsButNoFurther) {
    w.SideToMove(kSideAxis);
    const int from =
        w.AddUnit({.name = "I. Fliegerkorps", .nat = 1, .x = 60, .y = 30, .obType = baseType, .hq = 5});
    gUnits[from].move = 50;
    const struct {
        int already;
        bool accepted;
    } cases[] = {{8, true}, {9, false}};
    for (const auto& c : cases) {
        // Every case gets its own target base; on a shared one the groups of the first case would
        // count against the second.
        const int to =
            w.AddUnit({.name = "II. Fliegerkorps", .nat = 1, .x = 62, .y = 30, .obType = baseType, .hq = 5});
        gUnits[to].guards = 5;
        for (int i = 0; i < c.already; ++i)
            w.AddAirGroup({.name = "JG", .nat = 1, .aircraft = fighter, .base = to, .planes = 2});
        const int g =
            w.AddAirGroup({.name = "I./JG 51", .nat = 1, .aircraft = fighter, .base = from, .planes = 4});
        GameState_s& gs = gGameState;
        // TransferAirGroups takes no arguments: the flagged entries of airSelection are the groups
        // to move and the entry in defenders is the base that receives them.
        gs.airSelection = UnitList_s{};
        gs.airSelection.count = 1;
        gs.airSelection.ids[0] = int16_t(g);
        gs.airSelection.flags[0] = 1;
        gs.defenders = UnitList_s{};
        gs.defenders.count = 1;
        gs.defenders.ids[0] = int16_t(to);
        TransferAirGroups();
        EXPECT_EQ(gAirGroups[g].base, c.accepted ? to : from) << c.already << " groups there";
        if (c.accepted) {
            EXPECT_EQ(Message(), u"1 air units transferred");
            // The bases share row 30 and lie two columns apart, hence the factor 2. With 4 planes
            // ready the distance booked is 4 x 10 x 2 = 80.
            EXPECT_EQ(gAirGroups[g].traveled, gAirGroups[g].ready * 10 * 2);
        } else {
            EXPECT_EQ(Message(), u"Transfer not allowed ~ target base would exceed 9 air groups");
        }
    }
}

TEST_F(CarryMissions, TransfersRefusedByTheBases) {
    w.SideToMove(kSideAxis);
    const int from =
        w.AddUnit({.name = "I. Fliegerkorps", .nat = 1, .x = 60, .y = 30, .obType = baseType, .hq = 5});
    // It differs from the base below only in name and hex, yet it refuses with a message of its
    // own.
    const int reserve =
        w.AddUnit({.name = "Reserve", .nat = 1, .x = 61, .y = 30, .obType = baseType, .hq = 5});
    const int german =
        w.AddUnit({.name = "Fliegerfuhrer", .nat = 1, .x = 62, .y = 30, .obType = baseType, .hq = 5});
    gUnits[from].move = 50;
    const int fighters = w.AddAirGroup({.name = "I./JG 51", .nat = 1, .aircraft = fighter, .base = from});
    const int scouts = w.AddAirGroup({.name = "1.(H)/31", .nat = 1, .aircraft = recon, .base = from});
    // The two scout rows differ only in the frozen flag of the base they leave, which isolates
    // that refusal. The accepted row must come last because it moves the scouts away from that
    // base.
    const struct {
        int group, target, frozen;
        const char16_t* message;
        bool moves;
    } cases[] = {
        {fighters, reserve, 0, u"Transfer not allowed ~ may not transfer to Reserve Aviation unit", false},
        {fighters, german, 0, u"Transfer not allowed ~ only recon aircraft may transfer to this base", false},
        {scouts, german, 1, u"Transfer not allowed ~ from a frozen air base", false},
        {scouts, german, 0, u"1 air units transferred", true},
    };
    // A refusal may be followed by a second, general popup, and gMessagePopupText keeps only the
    // latest text. Recording them in order lets the test check the first, which carries the
    // reason.
    gDisplayHook = RecordPopup;
    for (const auto& c : cases) {
        Shown().clear();
        gUnits[from].frozen = int16_t(c.frozen);
        GameState_s& gs = gGameState;
        gs.airSelection = UnitList_s{};
        gs.airSelection.count = 1;
        gs.airSelection.ids[0] = int16_t(c.group);
        gs.airSelection.flags[0] = 1;
        gs.defenders = UnitList_s{};
        gs.defenders.count = 1;
        gs.defenders.ids[0] = int16_t(c.target);
        TransferAirGroups();
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().front(), c.message);
        if (!c.moves && Shown().size() > 1) {
            EXPECT_EQ(Shown().back(), u"No selected air unit ~ is eligible to transfer");
        }
        EXPECT_EQ(gAirGroups[c.group].base, c.moves ? c.target : from);
    }
}

// The result is cut to whole trips: 4.4 and 4.8 both give 4, 13.2 gives 13 and 12.1 gives 12. With
// 0 as the second argument the answer is 0, although the formula alone would give (0 + 1) x 1.1 =
// 1.
TEST_F(CarryMissions, TripsOfAnAirTransport) {
    EXPECT_EQ(AirTransportTrips(10, 3, true), 4) << "(3 + 1) x 1.1";
    EXPECT_EQ(AirTransportTrips(10, 3, false), 4) << "(3 + 1) x 1.2";
    EXPECT_EQ(AirTransportTrips(100, 10, false), 13) << "(10 + 1) x 1.2";
    EXPECT_EQ(AirTransportTrips(100, 10, true), 12);
    EXPECT_EQ(AirTransportTrips(5, 0, true), 0);
}

// The limit applies to the destination row: row 15 is the last for the Finnish unit and row 16 the
// first for the German one.
TEST_F(CarryMissions, FinnishUnitsAreCarriedOnlyNorthOfRowSixteenAndOthersOnlySouthOfIt) {
    w.SideToMove(kSideAxis);
    const int finnType =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 2, .toe = {{rifle, 90}}});
    const int finn = w.AddUnit({.name = "1st", .nat = 2, .x = 60, .y = 14, .obType = finnType});
    const int german = w.AddUnit({.name = "2nd", .nat = 1, .x = 60, .y = 18, .obType = rifleType});
    const struct {
        int unit, row;
        bool refusedForRow;
    } cases[] = {{finn, 15, false}, {finn, 16, true}, {german, 16, false}, {german, 15, true}};
    // The call fails in all four cases because no planes are flagged, so the return value says
    // nothing about the row. Only the message tells a row refusal apart, and it is emptied before
    // each call.
    for (const auto& c : cases) {
        gAirliftUnit = c.unit;
        gMessagePopupText[0] = 0;
        EXPECT_FALSE(RunAirTransport(70, c.row)) << "no planes flagged";
        const bool rowMessage = Message() == u"Not a valid air transport selection";
        EXPECT_EQ(rowMessage, c.refusedForRow) << "unit " << c.unit << " to row " << c.row;
        EXPECT_EQ(gUnits[c.unit].x, 60) << "nothing moved";
    }
}

TEST_F(CarryMissions, PartisansOutsideColumns51To150GetNoAirSupply) {
    w.SideToMove(kSideSoviet);
    // Gives the east to the Soviets so that the air base at column 100 stands on its own side's
    // ground. The partisans in columns 60 to 90 remain in Axis territory.
    w.ControlRect(95, 10, 170, 60, kSideSoviet);
    const int vvs = w.AddUnit({.name = "1st VVS",
                               .nat = 12,
                               .x = 100,
                               .y = 30,
                               .obType = baseType,
                               .hq = 5,
                               .supplies = 90000,
                               .fuel = 90000});
    for (int i = 0; i < 4; ++i) {
        const int g =
            w.AddAirGroup({.name = "TAP", .nat = 12, .aircraft = transport, .base = vvs, .planes = 12});
        gAirGroups[g].nightFly = 1; // the drops fly by night
    }
    std::vector<int> inside, outside;
    for (int x : {50, 151, 152})
        outside.push_back(
            w.AddUnit({.name = "P", .nat = 12, .x = x, .y = 30, .obType = partisanType, .supplies = 0}));
    for (int x : {60, 70, 80, 90, 120, 140, 150})
        inside.push_back(
            w.AddUnit({.name = "P", .nat = 12, .x = x, .y = 20, .obType = partisanType, .supplies = 0}));
    // Both lists get the same need, so the empty stores of the outside units cannot be put down to
    // their wanting nothing.
    for (int p : outside)
        gUnits[p].sNeed = 4000;
    for (int p : inside)
        gUnits[p].sNeed = 4000;
    UpdatePlaneHighWater();
    SupplyPartisansByAir();
    for (int p : outside) {
        EXPECT_EQ(gUnits[p].sup, 0) << "column " << gUnits[p].x;
        EXPECT_NE(gUnits[p].inSupply, kSuppliedByAir);
    }
    // The test asks for at least one supplied unit, not for all seven, and then holds the
    // function's own tally to the number found marked.
    int supplied = 0;
    for (int p : inside)
        supplied += gUnits[p].inSupply == kSuppliedByAir;
    EXPECT_GT(supplied, 0) << "the drops reach the partisans in the columns";
    EXPECT_EQ(supplied, gPartisanAirSupply.resupplied[0]);
    // Mode and night setting decide which groups a map build takes, so the supply run must leave
    // both at 0.
    EXPECT_EQ(gGameState.nightMission, 0);
    EXPECT_EQ(gGameState.mapMode, 0);
}

} // namespace

namespace {

// The launched mission (state 2, the air selection flagged as LAUNCH leaves
// it) carries the chosen parachute brigade into the enemy's hex: the unit
// stands there, the hex is taken and the battle record books the transport.
TEST_F(CarryMissions, ALaunchedAirborneDropLandsTheParachuteBrigade) {
    w.SideToMove(kSideAxis);
    // Splits the all-Axis map of SetUp after column 80, so that the target in column 84 lies on
    // enemy ground.
    w.ControlRect(41, 10, 80, 60, kSideAxis);
    w.ControlRect(81, 10, 170, 60, kSideSoviet);
    const int paraType =
        w.AddObType({.suffix = "Parachute Brigade", .type = 5, .obClass = 1, .nat = 1, .toe = {{rifle, 12}}});
    const int ju52 = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 5000, .range = 1800});
    const int base = w.AddUnit({.name = "Fliegerkorps",
                                .nat = 1,
                                .x = 70,
                                .y = 30,
                                .obType = baseType,
                                .hq = 5,
                                .supplies = 90000,
                                .fuel = 90000});
    gUnits[base].guards = 5;
    const int para = w.AddUnit({.name = "1st", .nat = 1, .x = 71, .y = 30, .obType = paraType, .exp = 60});
    w.AddUnit({.name = "2nd", .nat = 1, .x = 80, .y = 30, .obType = rifleType});
    const int g = w.AddAirGroup({.name = "KGzbV 1", .nat = 1, .aircraft = ju52, .base = base, .planes = 30});
    UpdatePlaneHighWater();
    GameState_s& gs = gGameState;
    gs.airSelection = UnitList_s{};
    gs.airSelection.count = 1;
    gs.airSelection.ids[0] = int16_t(g);
    // The group must be flagged: in the row test above, the same call returns false without
    // flagged planes.
    gs.airSelection.flags[0] = 1;
    gs.airSelection.x = 70;
    gs.airSelection.y = 30;
    gs.mapMode = kMapModeAirTransport;
    gAirliftUnit = para;
    const int tx = 84, ty = 30;
    // The hex must start out Soviet, or the ownership check after the landing would prove nothing.
    ASSERT_EQ(HexControlAt(tx, ty).owner, kSideSoviet);
    // On failure the popup gives the reason. Its 16-bit characters are narrowed one by one into a
    // std::string, and c_str ends the text at the first zero.
    EXPECT_TRUE(RunAirTransport(tx, ty)) << std::string(gMessagePopupText, gMessagePopupText + 40).c_str();
    EXPECT_EQ(gUnits[para].x, tx);
    EXPECT_EQ(gUnits[para].y, ty);
    // A landed unit is left with cur at 0, the state in which GetSelectedAirliftUnit no longer
    // takes it as a candidate.
    EXPECT_EQ(gUnits[para].cur, 0);
    EXPECT_EQ(HexControlAt(tx, ty).owner, kSideAxis) << "the drop takes the hex";
    // RunAirTransport does not say which battle record it used, so the records are searched from
    // index 1 for one with this result and hex.
    bool booked = false;
    for (int b = 1; b < kMaxBattles; ++b)
        booked = booked ||
                 (gBattles[b].result == kBattleAirTransport && gBattles[b].x == tx && gBattles[b].y == ty);
    EXPECT_TRUE(booked);
}

} // namespace
