// The logistics phase driver: which steps run for which side and turn, the
// header and loss summary, the step lines and their wait, and the per-turn
// event and debug log files with their names, order and variants.
#include "turn/logistics/logistics_phase.h"

#include <filesystem>
#include <fstream>

#include "forces/command/hq_command.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "tests/turn/turn_world.h"
#include "turn/logistics/event_log_files.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class Logistics : public TurnWorld {
  protected:
    std::vector<std::u16string> MessagesOf(int category) const {
        int idx[64] = {};
        const int n = ListEventMessages(category, idx);
        std::vector<std::u16string> out;
        for (int i = 0; i < n && i < 64; ++i)
            out.emplace_back(gEventMsgs[idx[i]].text);
        return out;
    }
    std::string U8(const std::u16string& s) const { return EngUtf16ToUtf8(s); }
};

TEST_F(Logistics, SideBlocksRunByTheSideAndTurnOfThePhase) {
    // Names shown for a side and turn; the names of the two side blocks and
    // of the steps that wait for turn 1 tell which blocks ran.
    struct Case {
        int side, turn;
        bool axisBlock, sovietBlock, afterTurn0;
    };
    const Case cases[] = {
        {1, 3, true, false, true},
        {2, 3, false, true, true},
        {1, 0, true, false, false},
        {2, 0, false, false, false},
    };
    for (const Case& c : cases) {
        record.shownSteps.clear();
        w.SideToMove(c.side);
        w.Turn(c.turn, 30);
        RunLogisticsPhase(c.side);
        EXPECT_EQ(Shown(u"Set Weather"), c.axisBlock) << c.side << " " << c.turn;
        EXPECT_EQ(Shown(u"Surrender Events"), c.axisBlock);
        EXPECT_EQ(Shown(u"Manage Units"), c.sovietBlock);
        EXPECT_EQ(Shown(u"Train New Pilots"), c.sovietBlock);
        EXPECT_EQ(Shown(u"Upgrade Units TOE(OB)"), c.afterTurn0);
        EXPECT_EQ(Shown(u"Supply Units - Phase 2"), c.afterTurn0);
        EXPECT_EQ(Shown(u"Form New Soviet Air Groups"), c.afterTurn0 && c.side == 2);
        EXPECT_EQ(Shown(u"Organize Axis Air Groups"), c.afterTurn0 && c.side == 1);
        // Steps of every phase, in order, and the closing line.
        ASSERT_GE(record.shownSteps.size(), 3u);
        EXPECT_EQ(record.shownSteps.front(), u"Resolve Leader Conflict");
        EXPECT_EQ(record.shownSteps[record.shownSteps.size() - 2], u"Add Victory Control Points");
        EXPECT_EQ(record.shownSteps.back(), u"End Of Logistics");
    }
    // The unnamed step of initial hex ownership belongs to side 2 before turn 1.
    const auto steps = LogisticsSteps();
    const auto initial = std::find_if(steps.begin(), steps.end(), [](auto& s) { return s.number == 33; });
    ASSERT_NE(initial, steps.end());
    w.Turn(0);
    EXPECT_TRUE(LogisticsStepApplies(*initial, 2));
    EXPECT_FALSE(LogisticsStepApplies(*initial, 1));
    w.Turn(1);
    EXPECT_FALSE(LogisticsStepApplies(*initial, 2));
}

TEST_F(Logistics, TheTableRunsInItsOrderOnceEach) {
    const auto steps = LogisticsSteps();
    ASSERT_EQ(steps.size(), 84u);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].number, int(i) + 1);
    // Each side block has its own "Scrap Obsolete Pools" and "Set Unit
    // Withdrawals": once per phase whichever side moves.
    for (int side : {1, 2}) {
        record.shownSteps.clear();
        RunLogisticsPhase(side);
        EXPECT_EQ(std::count(record.shownSteps.begin(), record.shownSteps.end(), u"Scrap Obsolete Pools"), 1);
        EXPECT_EQ(std::count(record.shownSteps.begin(), record.shownSteps.end(), u"Set Unit Withdrawals"), 1);
    }
}

TEST_F(Logistics, AStepWindowRunsOnlyItsRowsAndTheWholeTableAfter) {
    // Rows 5 to 8 for the Axis: "Remove Units Disruption" (always), then
    // the side block's "Rename Axis Armies", "Set Weather" and "Recruit Hiwis".
    struct Case {
        int first, count;
        std::vector<std::u16string> shown;
    };
    const Case cases[] = {
        {5, 4, {u"Remove Units Disruption", u"Rename Axis Armies", u"Set Weather", u"Recruit Hiwis"}},
        {0, 1, {u"Resolve Leader Conflict"}},
        // Past the table's end, or before its start: only the rows inside.
        {82, 50, {u"Add Victory Control Points"}},
        {-5, 6, {u"Resolve Leader Conflict"}},
        {84, 3, {}},
    };
    w.Turn(3, 30);
    for (const Case& c : cases) {
        record.shownSteps.clear();
        SetLogisticsStepWindow(c.first, c.count);
        RunLogisticsPhase(1);
        std::vector<std::u16string> expected = c.shown;
        expected.push_back(u"End Of Logistics");
        EXPECT_EQ(record.shownSteps, expected) << c.first << " " << c.count;
    }
    // A count of 0 runs the whole table again.
    SetLogisticsStepWindow(0, 0);
    record.shownSteps.clear();
    RunLogisticsPhase(1);
    ASSERT_GE(record.shownSteps.size(), 3u);
    EXPECT_EQ(record.shownSteps.front(), u"Resolve Leader Conflict");
    EXPECT_EQ(record.shownSteps[record.shownSteps.size() - 2], u"Add Victory Control Points");
}

TEST_F(Logistics, WeatherIsRolledOnlyInSideOnesPhase) {
    gGameState.options.words[kOptionBlockGlobal][kOptNonRandomWeather] = 1;
    w.Date(1942, 3, 8);
    w.Weather(0, kWeatherClear);
    RunLogisticsPhase(2);
    EXPECT_EQ(gGameState.weather[0], kWeatherClear);
    EXPECT_TRUE(MessagesOf(kEventCatWeather).empty());
    RunLogisticsPhase(1);
    EXPECT_EQ(gGameState.weather[0], kWeatherSnow);
    EXPECT_EQ(MessagesOf(kEventCatWeather).size(), 4u);
}

TEST_F(Logistics, NothingAtTheLastTurnOrOnceTheGameHasEnded) {
    gDebugMode = true;
    gLogisticsLogOn = true;
    w.Turn(30, 30);
    const std::string log = SaveFile("LogisticsMessages(Turn 030 1941-07-03 Ax).txt");
    std::ofstream(log) << "kept";
    AddEventMessageText(5, u"earlier");
    RunLogisticsPhase(1);
    EXPECT_EQ(ReadFile(log), "kept");
    EXPECT_EQ(MessagesOf(5), (std::vector<std::u16string>{u"earlier"}));
    EXPECT_TRUE(record.shownSteps.empty());

    // The campaign has ended early on points.
    w.Turn(10, 30);
    gGameState.campaignVictory = 1;
    gGameState.vpDecisive = 10; // no Axis location: fewer than 2 points ends it
    RunLogisticsPhase(1);
    EXPECT_TRUE(record.shownSteps.empty());
}

TEST_F(Logistics, HeaderAndLossSummary) {
    GameState_s& gs = gGameState;
    gs.cvMode = 3;
    gs.contextMenLost[1][kLossContextCombat] = 1200;
    gs.contextMenLost[1][0] = 7;
    gs.contextMenLost[2][kLossContextSurrender] = 33000;
    gs.lossContext = kLossContextRetreat;
    AddEventMessageText(5 | 0x80, u"held back");
    AddEventMessageText(5, u"old");
    RunLogisticsPhase(1);

    const auto params = MessagesOf(27);
    ASSERT_EQ(params.size(), 6u);
    EXPECT_EQ(params[0], u"Current National Morale:");
    EXPECT_EQ(params[1], u"GER FIN ITA RUM HUN SLO SOV");
    EXPECT_EQ(params[2].size(), 27u); // seven numbers of three places
    EXPECT_EQ(params[4], u"Combat Value Mode:");
    EXPECT_EQ(params[5], u"Artillery 1, Support 0, Better CV Approximation");
    EXPECT_EQ(MessagesOf(15), (std::vector<std::u16string>{kProgramVersionText}));

    const auto losses = MessagesOf(14);
    ASSERT_EQ(losses.size(), 10u);
    EXPECT_EQ(losses[0], u"Axis Combat          1200");
    EXPECT_EQ(losses[4], u"Axis Miscellaneous   7");
    EXPECT_EQ(losses[8], u"Soviet Surrender     33000");
    EXPECT_EQ(losses[9], u"Soviet Miscellaneous 0");
    // The partial clear dropped the old message and kept the held-back one.
    EXPECT_EQ(MessagesOf(5), (std::vector<std::u16string>{u"held back"}));
    EXPECT_EQ(gs.lossContext, kLossContextCombat);
}

TEST_F(Logistics, StepLinesShiftAndWaitATenthOfTheMessageDelay) {
    ClearStepLines();
    gPrefs.words[kPrefMessageDelay] = 2000;
    const int64_t t0 = SysNowMs();
    ShowLogisticsStep(u"One");
    EXPECT_GE(SysNowMs() - t0, 200);
    EXPECT_LT(SysNowMs() - t0, 210);
    ShowLogisticsStep(u"Two");
    ShowLogisticsStep(u"Three");
    ShowLogisticsStep(u"Four");
    EXPECT_EQ(std::u16string(gStepText[0]), u"Four");
    EXPECT_EQ(std::u16string(gStepText[1]), u"Three");
    EXPECT_EQ(std::u16string(gStepText[2]), u"Two");
    gPrefs.words[kPrefMessageDelay] = 0;
    const int64_t t1 = SysNowMs();
    ShowLogisticsStep(u"Flash");
    EXPECT_EQ(SysNowMs(), t1);
}

TEST_F(Logistics, EventLogFileNamesFollowTheKindOfGame) {
    w.Turn(7, 30);
    w.Date(1941, 8, 3);
    w.SideToMove(2);
    EXPECT_EQ(U8(EventLogFilePath()), SaveFile("EventLog(Turn 007 1941-08-03 So).txt"));
    gGameState.isServerGame = 1;
    EXPECT_EQ(U8(EventLogFilePath()), SaveFile("EventLogMP(Turn 007 1941-08-03 So).txt"));
    gGameState.isPbem = 1;
    EXPECT_EQ(U8(EventLogFilePath()), SaveFile("EventLogPBEM(Turn 007 1941-08-03 So).txt"));
    EXPECT_EQ(U8(DebugLogFilePath()), SaveFile("DebugLog(Turn 007 1941-08-03 So).txt"));
}

TEST_F(Logistics, EventLogListsCategoriesInTheirOrderWithTitles) {
    ClearEventMessages(true);
    AddEventMessageText(6, u"Unit A surrendered");  // SURRENDERS
    AddEventMessageText(28, u"Europe Zone: Clear"); // WEATHER, listed first
    AddEventMessageText(6, u"Unit B surrendered");
    AddEventMessageText(6 | 0x80, u"held back"); // not listed
    AddEventMessageText(16, u"debug only");      // dropped outside debug mode
    w.Turn(4, 30);
    w.Date(1941, 7, 10);
    const std::string want = "Scenario: 'Test Front'\r\n"
                             "Axis Turn 4: 1941-07-10\r\n"
                             "\r\n"
                             "                      Logistics Phase Event Log\r\n"
                             "\r\n"
                             "__________________________________________\r\n"
                             "WEATHER\r\n"
                             "\r\n"
                             "Europe Zone: Clear\r\n"
                             "\r\n"
                             "__________________________________________\r\n"
                             "SURRENDERS\r\n"
                             "\r\n"
                             "Unit A surrendered\r\n"
                             "Unit B surrendered\r\n"
                             "\r\n";
    EXPECT_EQ(BuildEventLogText(), want);
    ASSERT_TRUE(WriteEventLogFile());
    EXPECT_EQ(ReadFile(SaveFile("EventLog(Turn 004 1941-07-10 Ax).txt")), want);

    // In debug mode the debug category is listed (last in the order) and has
    // its own file.
    gDebugMode = true;
    AddEventMessageText(16, u"rule decision");
    const std::string text = BuildEventLogText();
    EXPECT_NE(text.find("DEBUG LOG\r\n\r\nrule decision\r\n\r\n"), std::string::npos);
    EXPECT_EQ(BuildDebugLogText(), "Scenario: 'Test Front'\r\n"
                                   "Axis Turn 4: 1941-07-10\r\n"
                                   "\r\n"
                                   "                      Debug Log\r\n"
                                   "_____________________________________________________________________\r\n"
                                   "\r\n"
                                   "rule decision\r\n"
                                   "\r\n");
}

TEST_F(Logistics, WhichPhasesWriteTheEventLog) {
    struct Case {
        bool pbem, server, computer, debug;
        bool wantEvent, wantDebug;
    };
    const Case cases[] = {
        {false, false, false, false, true, false}, // a human side
        {false, false, true, false, false, false}, // a computer side
        {true, false, false, false, false, false}, // the receiver writes it after loading
        {false, true, false, false, false, false},
        {false, false, true, true, true, true}, // always in debug mode
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.File("dat/save"));
        std::filesystem::create_directories(dir.File("dat/save"));
        gGameState.isPbem = c.pbem;
        gGameState.isServerGame = c.server;
        Computer(2, c.computer);
        gDebugMode = c.debug;
        w.SideToMove(2);
        RunLogisticsPhase(2);
        EXPECT_EQ(std::filesystem::exists(U8(EventLogFilePath())), c.wantEvent)
            << c.pbem << c.server << c.computer << c.debug;
        EXPECT_EQ(std::filesystem::exists(U8(DebugLogFilePath())), c.wantDebug);
    }
    // A two-human game writes a file in both sides' phases.
    std::filesystem::remove_all(dir.File("dat/save"));
    std::filesystem::create_directories(dir.File("dat/save"));
    gGameState.isPbem = gGameState.isServerGame = 0;
    gDebugMode = false;
    Computer(2, false);
    for (int side : {2, 1}) {
        w.SideToMove(side);
        RunLogisticsPhase(side);
    }
    EXPECT_TRUE(std::filesystem::exists(SaveFile("EventLog(Turn 003 1941-07-03 So).txt")));
    EXPECT_TRUE(std::filesystem::exists(SaveFile("EventLog(Turn 003 1941-07-03 Ax).txt")));
}

TEST_F(Logistics, AmmunitionMessagesOnlyForAmountsAboveZero) {
    // The counters are zeroed in "Supply Cities" and reported after the
    // deliveries; with no deliveries yet, nothing is reported.
    // The demand step files its two "Units want ..." lines in the same
    // category; no ammunition line joins them.
    gGameState.ammoDelivered = 5000;
    RunLogisticsPhase(1);
    const auto lines = MessagesOf(kEventCatSupplyUsage);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(U8(lines[0]).rfind("Units want ", 0), 0u);
    EXPECT_EQ(U8(lines[1]).rfind("Units want ", 0), 0u);
    EXPECT_EQ(gGameState.ammoDelivered, 0);
}

} // namespace

namespace {

// The leader steps and the recount of command points run inside the phase.
TEST_F(Logistics, LeaderStepsAndCommandPointsRunInThePhase) {
    w.Turn(3, 30);
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .weapons = {}});
    // HQ formation types are the ids from 500 on ("Reset HQ Morale" takes
    // the HQ level from any other).
    const int hqType = w.AddObTypeAt(500, {.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    const int divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
    const int leader = w.AddLeader({.name = "Hoth",
                                    .fname = "H",
                                    .nat = 1,
                                    .rank = 11,
                                    .pol = 0,
                                    .mech = 0,
                                    .morale = 0,
                                    .air = 0,
                                    .land = 0,
                                    .admin = 0,
                                    .initiative = 0});
    const int corps = w.AddUnit(
        {.name = "XX Corps", .nat = 1, .x = 40, .y = 40, .obType = hqType, .hq = 4, .leader = leader});
    w.AddUnit({.name = "1st", .nat = 1, .x = 40, .y = 40, .obType = divType, .hhq = corps});
    w.Control(40, 40, 1);         // a unit on a hex its side does not hold is moved off it
    gHqCommandPoints[corps] = 50; // stale
    RunLogisticsPhase(1);
    EXPECT_EQ(gHqCommandPoints[corps], 3) << "one division: 2 points, kept plus one";
    // A rating of 0 always rises in "Promote Leaders".
    EXPECT_EQ(gLeaders[leader].admin, 1);
    const auto leaders = MessagesOf(kEventCatLeaders);
    ASSERT_FALSE(leaders.empty());
    EXPECT_EQ(leaders[0], u"XX Corps HQ commander, Generalleutnant H Hoth, admin rating was increased to 1");
}

} // namespace

namespace {

// In debug mode the steps that bring units in or take them out report the
// men of each side that left or came.
TEST_F(Logistics, DebugModeReportsTheMenWithdrawnAndArrived) {
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int divType =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 20}}});
    const int hqType = w.AddObType({.suffix = "High Command", .type = 11, .obClass = 2, .toe = {{squad, 2}}});
    w.ControlRect(10, 10, 60, 60, 1);
    w.CityLinked(w.AddCity("Depot", 15, 50, 1, 1), true);
    const int okh = w.AddUnit({.name = "O.K.H.", .nat = 1, .x = 20, .y = 45, .obType = hqType, .hq = 1});
    // Due to leave in this phase at full strength: 200 men.
    const int leaving = w.AddUnit(
        {.name = "9th", .nat = 1, .x = 25, .y = 45, .obType = divType, .hhq = okh, .withdrawTurn = 3});
    // Arriving in this phase: 200 men.
    const int coming = w.AddUnit({.name = "12th", .nat = 1, .obType = divType, .hhq = okh, .delay = 1});
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        gDebugMode = debug;
        gUnits[leaving].x = 25;
        gUnits[leaving].y = 45;
        gUnits[leaving].delay = 0;
        gUnits[leaving].withdraw = 0;
        gUnits[leaving].hhq = int16_t(okh);
        gGameState.unitWithdrawal[leaving] = 3;
        gUnits[coming].x = gUnits[coming].y = 0;
        gUnits[coming].delay = 1;
        w.LinkUnitsIntoHexes();
        w.SideToMove(1);
        RunLogisticsPhase(1);
        EXPECT_EQ(gUnits[leaving].x, 0) << "withdrawn";
        EXPECT_EQ(gUnits[coming].x, 15);
        const std::vector<std::u16string> lines = MessagesOf(kEventCatDebugLog);
        const auto has = [&](const std::u16string& text) {
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        };
        EXPECT_EQ(has(u"Axis men withdrawn 200"), debug);
        EXPECT_EQ(has(u"Axis men arrived 200"), debug);
        EXPECT_EQ(has(u"Soviet men withdrawn 0"), debug);
        EXPECT_EQ(has(u"Soviet men arrived 0"), debug);
    }
}

} // namespace

namespace {

// The side about to move upgrades its own nations' tables; the units of the
// side that has just moved repair their damaged elements.
TEST_F(Logistics, TheMovingSideUpgradesItsTablesAndTheSideThatMovedRepairs) {
    const auto gunPair = [&](int nat) {
        const int next = w.AddElemType({.name = "New Gun", .type = 5, .nat = nat, .year = 1941});
        const int old =
            w.AddElemType({.name = "Old Gun", .type = 5, .nat = nat, .last = 1940, .upgrade = next});
        gGroundElems[old].updateTOE = 1;
        return std::pair{old, next};
    };
    const auto [germanOld, germanNew] = gunPair(kNationGermany);
    const auto [sovietOld, sovietNew] = gunPair(kNationSoviet);
    const int germanType = w.AddObType({.suffix = "Infantry Division", .nat = 1, .toe = {{germanOld, 4}}});
    const int sovietType = w.AddObType({.suffix = "Rifle Division", .nat = 12, .toe = {{sovietOld, 4}}});
    w.Control(40, 40, 1);
    const int axisUnit = w.AddUnit({.name = "1st", .nat = 1, .x = 40, .y = 40, .obType = germanType});
    const auto logistics = [&] { return ReadFile(EngUtf16ToUtf8(GameLogPath(GameLog_e::Logistics))); };
    gLogisticsLogOn = true;
    for (int side : {2, 1}) {
        SCOPED_TRACE(side);
        Squad_s& guns = gUnits[axisUnit].sqd[0];
        guns.num = 0;
        guns.dam = 4;
        guns.exp = 80;
        w.SideToMove(side);
        RunLogisticsPhase(side);
        const std::string log = logistics();
        EXPECT_EQ(ObTypeAt(sovietType).sqd[0], side == 2 ? sovietNew : sovietOld);
        EXPECT_EQ(ObTypeAt(germanType).sqd[0], side == 1 ? germanNew : germanOld);
        EXPECT_EQ(log.find("out of 4 damaged guns") != std::string::npos, side == 2) << log;
        ObTypeAt(sovietType).sqd[0] = int16_t(sovietOld);
    }
}

TEST_F(Logistics, TheReplacementPassesShareTheirDoneMarksWithinOnePhase) {
    // Two units near the source, each short of its own type: the one in refit
    // is served by the refit pass, so the normal pass of the same phase
    // serves only the other; the next phase clears the marks and serves both
    // again.
    const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int heavy = w.AddElemType({.name = "Heavy Squad", .type = 2, .nat = 1, .men = 10});
    const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
    const int riflemen =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{rifle, 10}}});
    const int heavies =
        w.AddObType({.suffix = "Heavy Division", .type = 4, .obClass = 1, .toe = {{heavy, 10}}});
    w.ControlRect(10, 10, 60, 60, 1);
    w.SourceCity(1, 0, "Source", 20, 30);
    const int refit = w.AddUnit({.name = "1st", .nat = 1, .x = 22, .y = 30, .obType = riflemen});
    const int ready = w.AddUnit({.name = "2nd", .nat = 1, .x = 22, .y = 32, .obType = heavies});
    auto rowOf = [&](int category, const char* name) {
        for (const std::u16string& m : MessagesOf(category))
            if (U8(m).rfind(name, 0) == 0) return true;
        return false;
    };
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        gGameState.unitStatus[refit] = kUnitStatusRefit;
        gUnits[refit].sqd[0].num = 5;
        gUnits[ready].sqd[0].num = 5;
        w.ElemPool(1, rifle, 100);
        w.ElemPool(1, heavy, 100);
        w.ElemPool(1, manpower, 100000);
        RunLogisticsPhase(1);
        EXPECT_EQ(gUnits[refit].sqd[0].num, 10);
        EXPECT_EQ(gUnits[ready].sqd[0].num, 10);
        EXPECT_TRUE(rowOf(kEventCatRefitReplacementsA, "Rifle Squad"));
        EXPECT_FALSE(rowOf(kEventCatRefitReplacementsA, "Heavy Squad"));
        EXPECT_TRUE(rowOf(kEventCatNormalReplacements, "Heavy Squad"));
        EXPECT_FALSE(rowOf(kEventCatNormalReplacements, "Rifle Squad")) << "served once a phase";
    }
}

} // namespace

namespace {

// "Remove Temporary Motorization" puts every unit back on the movement class
// of its type, off the map too: a foot division off the map that was carried
// as motorized walks again, and a panzer division that lost its class gets
// it back. Temporary motorization ends either way.
TEST_F(Logistics, RemovingTemporaryMotorizationRefreshesEveryMovementClass) {
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int foot =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int motor = w.AddObType(
        {.suffix = "Panzer Division", .type = 1, .obClass = 1, .toe = {{squad, 10}}, .motorization = 2});
    struct Case {
        const char* what;
        int obType, x, before, after;
    };
    const Case cases[] = {
        {"foot off the map", foot, 0, 1, 0},
        {"panzers off the map", motor, 0, 0, 1},
        {"foot carried on the map", foot, 30, 2, 0},
        {"panzers carried on the map", motor, 31, 2, 1},
    };
    std::vector<int> ids;
    for (const Case& c : cases) {
        const int id =
            w.AddUnit({.name = "1st", .nat = 1, .x = c.x, .y = c.x > 0 ? 30 : 0, .obType = c.obType});
        gUnits[id].motorized = int16_t(c.before);
        ids.push_back(id);
    }
    const auto steps = LogisticsSteps();
    const auto step = std::find_if(steps.begin(), steps.end(), [](auto& s) { return s.number == 4; });
    ASSERT_NE(step, steps.end());
    ASSERT_EQ(std::u16string(step->name), u"Remove Temporary Motorization");
    step->run(1);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(gUnits[ids[i]].motorized, cases[i].after) << cases[i].what;
}

} // namespace
