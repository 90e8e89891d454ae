// The Main tab's settings: each setting's prompts and limits as a table of
// answers and what is stored (or that nothing changes), the starting date's
// calendar, and the last turn lowered to the war's end.
#include "editor/main/main_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/editor/main/scripted_prompts.h"
#include "tools/fixture_builder.h"

namespace {

// Runs the Main tab's setting editors with scripted prompt answers and compares the global game
// state before and after. A test queues numbers or texts in the static ScriptedPrompts_s queues,
// calls an editor function, then reads gGameState for what was stored and the recorded prompts for
// what was asked. The game state and the queues are both global, so the table tests reset the
// world and refill the answers for each row. The last-turn test asks nothing: it sets a date and
// checks the end date worked out from it.
class MainSettings : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    // Building this member installs the scripted hooks and empties the queues; destroying it
    // restores the old hooks. GoogleTest makes a new fixture per test, so answers never pass from
    // one test to the next, but they do stay between steps of one test.
    ScriptedPrompts_s prompts;
    void SetUp() override {
        w.Clear();
        w.Date(1942, 5, 10);
    }
    // A fingerprint of the whole game state, to show a refusal changes nothing.
    std::vector<uint8_t> Snapshot() const {
        // Copies the raw bytes of the one global object, padding included. Two snapshots can be
        // compared because both are taken of that object in place; state held outside gGameState
        // is not covered.
        const auto* p = reinterpret_cast<const uint8_t*>(&gGameState);
        return {p, p + sizeof gGameState};
    }
};

// One row of the table: answers are handed out in asking order, and running out of them cancels
// the next prompt. The redraw field is the value EditMainSetting must return.
struct SettingCase_s {
    const char* what;
    int setting;
    std::vector<int32_t> answers;
    bool redraw;
    std::function<bool()> stored; // null: the game state is unchanged
};

TEST_F(MainSettings, EachSettingStoresWithinItsLimitsOrChangesNothing) {
    GameState_s& gs = gGameState;
    // Out-of-range answers are treated in three ways. Map corners above the limit are held to it,
    // so 200,120 becomes 140,100, while -5 is refused. A last turn of 251 or a CV mode of 6
    // changes nothing at all. In the paired stance and AI usage settings a bad answer drops only
    // its own half: 5 then 3 leaves the first stance at 0 and stores 3 in the second. A supply hex
    // with x 0 is accepted and its y of 55 is still stored.
    const SettingCase_s cases[] = {
        {"last turn 1", kSetLastTurn, {1}, true, [&] { return gs.lastTurn == 1; }},
        {"last turn 250", kSetLastTurn, {250}, true, [&] { return gs.lastTurn == 250; }},
        {"last turn 0 refused", kSetLastTurn, {0}, false, nullptr},
        {"last turn 251 refused", kSetLastTurn, {251}, false, nullptr},
        {"map NW held to 140,100",
         kSetMapNw,
         {200, 120},
         true,
         [&] { return gs.playMinX == 140 && gs.playMinY == 100; }},
        {"map NW as given", kSetMapNw, {12, 7}, true, [&] { return gs.playMinX == 12 && gs.playMinY == 7; }},
        {"map NW negative refused", kSetMapNw, {-5, 7}, false, nullptr},
        {"map SE held to 184,140",
         kSetMapSe,
         {250, 141},
         true,
         [&] { return gs.playMaxX == 184 && gs.playMaxY == 140; }},
        {"map SE cancelled at y", kSetMapSe, {100}, false, nullptr},
        {"admin points, no limits",
         kSetAdminPoints,
         {-20, 900},
         true,
         [&] { return gs.adminPoints[1] == -20 && gs.adminPoints[2] == 900; }},
        {"admin per turn",
         kSetAdminPerTurn,
         {12, 30},
         true,
         [&] { return gs.adminIncome[1] == 12 && gs.adminIncome[2] == 30; }},
        {"score mods",
         kSetScoreMods,
         {5000, 7},
         true,
         [&] { return gGameState.scoreMod[0] == 5000 && gGameState.scoreMod[1] == 7; }},
        {"axis supply hex on the map",
         kSetAxisSupplyHex,
         {183, 139},
         true,
         [&] { return gs.supplyHex[1].x == 183 && gs.supplyHex[1].y == 139; }},
        {"soviet supply hex none",
         kSetSovietSupplyHex,
         {0, 55},
         true,
         [&] { return gs.supplyHex[2].x == 0 && gs.supplyHex[2].y == 55; }},
        {"supply hex off the map refused", kSetAxisSupplyHex, {184, 10}, false, nullptr},
        {"supply hex below the map refused", kSetSovietSupplyHex, {10, 140}, false, nullptr},
        {"attack stance 5 keeps the Axis value",
         kSetAttackStance,
         {5, 3},
         true,
         [&] { return gs.aiAttackStance[0] == 0 && gs.aiAttackStance[1] == 3; }},
        {"attack stance 4 and 0",
         kSetAttackStance,
         {4, 0},
         true,
         [&] { return gs.aiAttackStance[0] == 4 && gs.aiAttackStance[1] == 0; }},
        {"AI usage 3 refused, 2 taken",
         kSetAiUsage,
         {2, 3},
         true,
         [&] { return gs.aiUsage[0] == 2 && gs.aiUsage[1] == 0; }},
        {"axis disabled men",
         kSetDisabledMenAxis,
         {4500},
         true,
         [&] { return gGameState.disabledMenAxis == 4500; }},
        {"german disabled Hiwi", kSetDisabledHiwi, {300}, true, [&] { return gs.hiwiDisabled == 300; }},
        {"soviet disabled men",
         kSetDisabledMenSoviet,
         {9000},
         true,
         [&] { return gGameState.disabledMenSoviet == 9000; }},
        {"CV mode 5", kSetCvMode, {5}, true, [&] { return gs.cvMode == 5; }},
        {"CV mode 6 refused", kSetCvMode, {6}, false, nullptr},
        {"production usage in asking order",
         kSetProductionUsage,
         {80, 60, 95},
         true,
         [&] {
             // Read through the named indices, so the row fixes which question fills which share,
             // whatever order the array has. The cancelled row below shows that 80 and 60 are not
             // stored until the third answer is in.
             return gs.productionUsage[kProductionUsageGerman] == 80 &&
                    gs.productionUsage[kProductionUsageAxisAllies] == 60 &&
                    gs.productionUsage[kProductionUsageSoviet] == 95;
         }},
        {"production usage cancelled at the last", kSetProductionUsage, {80, 60}, false, nullptr},
        {"victory condition toggles",
         kSetVictoryCondition,
         {},
         true,
         [&] { return gs.campaignVictory == 1; }},
        {"no unit rebuild toggles", kSetNoUnitRebuild, {}, true, [&] { return gs.noUnitRebuild == 1; }},
        {"lend-lease toggles", kSetLendLease, {}, true, [&] { return gs.lendLeaseOff == 1; }},
        {"lock generic data toggles", kSetLockGenericData, {}, true, [&] { return gs.lockGenericData == 1; }},
    };
    for (const SettingCase_s& c : cases) {
        // Called by hand because GoogleTest runs it once per test, not per row. The toggle rows
        // expect 1, which holds only when the flag starts from a cleared state.
        SetUp();
        ScriptedPrompts_s::numbers.assign(c.answers.begin(), c.answers.end());
        const std::vector<uint8_t> before = Snapshot();
        EXPECT_EQ(EditMainSetting(c.setting), c.redraw) << c.what;
        // A row with a predicate checks just the fields it names; a row without one demands that
        // the whole state stays byte for byte the same.
        if (c.stored)
            EXPECT_TRUE(c.stored()) << c.what;
        else
            EXPECT_TRUE(before == Snapshot()) << c.what << ": a refused answer changed the game state";
    }
}

TEST_F(MainSettings, TheStartingDateFollowsTheCampaignCalendar) {
    struct Case {
        std::vector<int32_t> answers;
        // Also the expected return value. When false, the three numbers after it are unused and
        // the date must still be the 10 May 1942 from SetUp.
        bool stored;
        int year, month, day;
        const char16_t* dayPrompt; // nullptr: no day asked
    };
    // The day prompt follows the month even where the month lies outside the campaign: May 1941
    // and July 1945 both offer 1..31, and the date is refused after the day is given. June 1941
    // opens on the 22nd, so 21 is refused and 22 stored. June 1945 has one possible day and is
    // stored as the 1st without asking.
    const Case cases[] = {
        {{1941, 5, 30}, false, 0, 0, 0, u"Enter Starting Day (1..31)"},
        {{1941, 6, 21}, false, 0, 0, 0, u"Enter Starting Day (22..30)"},
        {{1941, 6, 22}, true, 1941, 6, 22, u"Enter Starting Day (22..30)"},
        {{1941, 12, 31}, true, 1941, 12, 31, u"Enter Starting Day (1..31)"},
        {{1944, 2, 29}, true, 1944, 2, 29, u"Enter Starting Day (1..29)"},
        {{1943, 2, 29}, false, 0, 0, 0, u"Enter Starting Day (1..28)"},
        {{1945, 6}, true, 1945, 6, 1, nullptr},
        {{1945, 7, 1}, false, 0, 0, 0, u"Enter Starting Day (1..31)"},
        {{1945, 5, 31}, true, 1945, 5, 31, u"Enter Starting Day (1..31)"},
        {{1940}, false, 0, 0, 0, nullptr},
        {{1946}, false, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        // SetUp leaves the recorded prompts alone, and the counts below are for this row only.
        ScriptedPrompts_s::asked.clear();
        ScriptedPrompts_s::numbers.assign(c.answers.begin(), c.answers.end());
        const std::string at =
            std::to_string(c.answers[0]) + "-" + std::to_string(c.answers.size() > 1 ? c.answers[1] : 0);
        EXPECT_EQ(EditMainSetting(kSetStartingDate), c.stored) << at;
        if (c.stored) {
            EXPECT_EQ(gGameState.year, c.year) << at;
            EXPECT_EQ(gGameState.month, c.month) << at;
            EXPECT_EQ(gGameState.day, c.day) << at;
        } else {
            EXPECT_EQ(gGameState.year, 1942) << at;
            EXPECT_EQ(gGameState.month, 5) << at;
            EXPECT_EQ(gGameState.day, 10) << at;
        }
        const auto& asked = ScriptedPrompts_s::asked;
        if (c.dayPrompt) {
            // Must be fatal, since the next line reads the third element.
            ASSERT_EQ(asked.size(), 3u) << at;
            EXPECT_EQ(asked[2], c.dayPrompt) << at;
        } else {
            EXPECT_LE(asked.size(), 2u) << at << ": no day is asked";
        }
    }
    // The month prompt names the year's range.
    SetUp();
    ScriptedPrompts_s::asked.clear();
    // The month prompt finds the queue empty and cancels, but its text is recorded before the
    // queue is looked at, so two prompts are counted.
    ScriptedPrompts_s::numbers = {1945};
    EditMainSetting(kSetStartingDate);
    ASSERT_EQ(ScriptedPrompts_s::asked.size(), 2u);
    EXPECT_EQ(ScriptedPrompts_s::asked[1], u"Enter Starting Month (1..6)");
}

TEST_F(MainSettings, TheLastTurnIsLoweredUntilItsDateFallsBefore1946) {
    w.Date(1945, 5, 1);
    gGameState.lastTurn = 60;
    // Lowers gGameState.lastTurn itself and returns the date of that turn. Turn 1 is the starting
    // date, so turn N lies N - 1 weeks later.
    const GameDate_s end = SettleLastTurn();
    EXPECT_LT(end.year, 1946);
    // Passing the full turn number gives the week after the last turn: 35 weeks from 1 May 1945 is
    // 1 January 1946, so 35 is the highest turn that fits.
    const GameDate_s oneMore = AddTurnsToDate(GameDate_s{1945, 5, 1}, gGameState.lastTurn);
    EXPECT_GE(oneMore.year, 1946) << "lowered no further than needed";
    EXPECT_EQ(gGameState.lastTurn, 35); // 34 weeks on from 1 May 1945 is 25 December
    // The campaign's opening date counts from the 19th.
    w.Date(1941, 6, 22);
    // Turn 2 is one week on from 19 June, which is the 26th; counted from the 22nd it would be the
    // 29th.
    gGameState.lastTurn = 2;
    const GameDate_s second = SettleLastTurn();
    EXPECT_EQ(second.month, 6);
    EXPECT_EQ(second.day, 26);
    EXPECT_EQ(gGameState.lastTurn, 2);
}

TEST_F(MainSettings, MiddleColumnWeatherMoraleSurrenderAndPools) {
    GameState_s& gs = gGameState;
    // Weather comes first, then ice. Zones count from 1 and the arrays from 0, so zone 2 is
    // element 1. Weather 7 falls back to 0, whereas ice is held to its range: -3 gives 0 and,
    // below, 25 gives 10.
    ScriptedPrompts_s::numbers = {7, -3};
    EXPECT_TRUE(EditWeatherZone(2));
    EXPECT_EQ(gs.weather[1], 0) << "weather outside 0..3 is Clear";
    EXPECT_EQ(gs.iceLevel[1], 0);
    ScriptedPrompts_s::numbers = {2, 25};
    EXPECT_TRUE(EditWeatherZone(4));
    EXPECT_EQ(gs.weather[3], 2);
    EXPECT_EQ(gs.iceLevel[3], 10);
    EXPECT_EQ(ScriptedPrompts_s::asked.back(), u"Input Ice for Zone 4: from 0 to 10");
    EXPECT_FALSE(EditWeatherZone(5));

    ScriptedPrompts_s::numbers = {100};
    EXPECT_FALSE(EditNationalMorale(1, 1942)) << "100 is refused";
    EXPECT_EQ(gs.moraleByYear[1][1], 0);
    ScriptedPrompts_s::numbers = {-99};
    EXPECT_TRUE(EditNationalMorale(6, 1945));
    // The second index is the year less 1941, so 1945 is 4 and 1942 above is 1.
    EXPECT_EQ(gs.moraleByYear[6][4], -99);
    EXPECT_EQ(ScriptedPrompts_s::asked.back(), u"Enter Soviet Union's morale modifier for 1945");

    EXPECT_TRUE(ToggleSurrenderFlag(3));
    EXPECT_EQ(gs.nationStatus[3], 1);
    EXPECT_TRUE(ToggleSurrenderFlag(3));
    EXPECT_EQ(gs.nationStatus[3], 0);
    ScriptedPrompts_s::numbers = {1234};
    EXPECT_TRUE(EditNationDisabledMen(kNationRumania));
    EXPECT_EQ(gs.disabledManpower[kNationRumania], 1234);
    EXPECT_EQ(ScriptedPrompts_s::asked.back(), u"Enter Disabled Men For Rumania:");
    ScriptedPrompts_s::numbers = {55};
    EXPECT_TRUE(EditPilotPool(kNationSoviet));
    EXPECT_EQ(gs.pilotPool[kNationSoviet], 55);
    EXPECT_FALSE(EditPilotPool(30)) << "outside the table";
}

TEST_F(MainSettings, TheScenarioNameKeepsThirtyNineCharacters) {
    ScriptedPrompts_s::texts = {std::u16string(60, u'x')};
    EXPECT_TRUE(EditMainSetting(kSetScenarioName));
    // The length also proves that a terminator follows the 39 characters kept of the 60 offered.
    EXPECT_EQ(std::strlen(gGameState.scenarioName), 39u);
    std::strcpy(gGameState.scenarioName, "Kiev");
    // The first edit used up the queued text, so this prompt cancels and the name must survive.
    EXPECT_FALSE(EditMainSetting(kSetScenarioName)) << "cancelled";
    EXPECT_STREQ(gGameState.scenarioName, "Kiev");
}

} // namespace
