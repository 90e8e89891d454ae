// The editor functions panel's commands on the Units tab's listed rows:
// what each changes, what a refused answer leaves alone, the order of the
// resupply's random draws, and the Hiwi conversion's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "editor/functions/editor_functions.h"
#include "editor/units/unit_edits.h"
#include "engine/core/random.h"
#include "ground/move/entry_cost.h"
#include "report/units/units_tab_screen.h"
#include "state/settings/editor_flags.h"
#include "tests/report/prompt_answers.h"
#include "tests/report/report_world.h"

namespace editor_functions_test {

// A copy of the unit table, to show that a command changed nothing.
struct UnitSnapshot_s {
    // The copy lives on the heap, since a whole unit table is large for a local variable on the
    // stack.
    std::unique_ptr<Unit_s[]> units{new Unit_s[kMaxUnits]};
    // The copy is made when the object is declared, so its place in a test decides which state
    // counts as before.
    UnitSnapshot_s() { memcpy(static_cast<void*>(units.get()), gUnits, sizeof gUnits); }
    bool Same() const { return memcmp(units.get(), gUnits, sizeof gUnits) == 0; }
    // Compares one record byte by byte, for tests where other units are meant to change.
    bool SameUnit(int id) const { return memcmp(&units[id], &gUnits[id], sizeof(Unit_s)) == 0; }
};

// Each test calls a panel command as its button would, and the command acts on the rows of the
// unit report. SetUp builds the report's world, adds units, rebuilds the list and puts scripted
// answers in place of the prompts. The settings the commands read are globals, so SetUp gives them
// known values and TearDown resets those that could affect later tests.
class EditorFunctions : public ::testing::Test {
  protected:
    ReportWorld_s s;
    PromptAnswers_s answers;
    std::vector<int> extra;
    void SetUp() override {
        s.Build();
        // More rows than a screen shows, so that most of them are scrolled out.
        for (int k = 0; k < 60; ++k)
            extra.push_back(s.Unit("Reserve", 30 + k % 10, 12 + k / 10, s.inf));
        // The list is rebuilt after the 60 units are added, or the commands would not reach them.
        // They fill x 30 to 39 and y 12 to 17, one on each place; k = 37 stands at 37, 15.
        ReportWorld_s::Rebuild();
        answers.Install();
        gEditorMode = 1;
        gNewBuildExp = 0;
        gResupplyVariation = 0;
        // Starts from 50 and 16, the values that answers above the limit also fall back to.
        StoreMpValues(50, 16);
        gHiwiSupportPercent = gHiwiLaborPercent = 0;
    }
    void TearDown() override {
        answers.Restore();
        gEditorMode = 0;
        gNewBuildExp = 0;
        for (int32_t& p : gResupplyPercent)
            p = 0;
        ResetUnitReportFilters();
    }
};

TEST_F(EditorFunctions, RebuildWithoutABuildExperienceChangesNothing) {
    // The squad is weakened before the snapshot, so the first command would be caught if it
    // refilled it.
    gUnits[s.weak].sqd[0].num = 1;
    const UnitSnapshot_s before;
    OnRebuildUnits(102);
    EXPECT_TRUE(before.Same());
    // An experience above 0 is what lets the same command act the second time.
    gNewBuildExp = 50;
    gNewBuildSize = 100;
    gNewBuildReady = 100;
    OnRebuildUnits(102);
    EXPECT_EQ(gUnits[s.weak].sqd[0].num, 20) << "refilled from its formation type";
    EXPECT_TRUE(before.SameUnit(s.soviet)) << "a unit not listed";
}

TEST_F(EditorFunctions, MpAnswersAreBoundedEachItsOwnWay) {
    struct Case {
        int motorized, foot, storedMotorized, storedFoot;
    };
    // The motorized value is cut to 50. The foot value falls to 16 once it passes 50, while 50
    // itself is kept. Negative values become 0 in both.
    const Case cases[] = {{60, 60, 50, 16}, {50, 50, 50, 50}, {51, 51, 50, 16},
                          {-4, -1, 0, 0},   {30, 12, 30, 12}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        StoreMpValues(c.motorized, c.foot);
        EXPECT_EQ(gMotorizedSetMp, c.storedMotorized) << c.motorized;
        EXPECT_EQ(gFootSetMp, c.storedFoot) << c.foot;
    }
    // The one answer of 60 serves both prompts and ends up as two different values, 50 and 16.
    PromptAnswers_s::answer = 60;
    OnSetMpValues(114);
    EXPECT_EQ(PromptAnswers_s::prompts, 2);
    EXPECT_EQ(gMotorizedSetMp * 100 + gFootSetMp, 5016);
}

TEST_F(EditorFunctions, SetUnitMpByKindOfUnit) {
    // A foot value of 3 is low enough to act as a cap for the isolated unit below.
    StoreMpValues(50, 3);
    strcpy(gUnits[s.far].name, "Moscow Military District");
    gUnits[s.far].front = 7;
    // Each of the units starts from 9, so a value the command did not touch stands out.
    for (int unit : {s.far, s.offMap, s.frozen, s.isStatic, s.isolated})
        gUnits[unit].cur = gUnits[unit].move = gUnits[unit].fortBuild = 9;
    OnSetUnitsMp(113);
    EXPECT_EQ(gUnits[s.far].front + gUnits[s.far].cur + gUnits[s.far].move, 0);
    EXPECT_EQ(gUnits[s.frozen].cur + gUnits[s.frozen].move + gUnits[s.frozen].fortBuild, 0);
    // The sum packs two checks into one: 11 means that cur and move are both 1.
    EXPECT_EQ(gUnits[s.isStatic].cur * 10 + gUnits[s.isStatic].move, 11);
    // The unit gets the smaller of its base movement and the foot value.
    EXPECT_EQ(gUnits[s.isolated].cur, std::min(GetUnitBaseMovement(s.isolated), 3));
    EXPECT_EQ(gUnits[s.isolated].fortBuild, 0);
}

TEST_F(EditorFunctions, ResupplyWithNoSpreadGivesTheExactPercentages) {
    gResupplyPercent[kResupplySupplies] = 100;
    gResupplyPercent[kResupplyAmmo] = 50;
    gResupplyPercent[kResupplyFuel] = 25;
    gResupplyPercent[kResupplyVehicles] = 10;
    // A spread of 1 must give the same exact result as 0, so the draws add nothing in either case.
    for (int variation : {0, 1}) {
        gResupplyVariation = variation;
        // Resupply clears the routed flag, so it is set again for each round.
        gUnits[s.panzer].routed = 1;
        OnResupplyUnits(107);
        for (int unit : ReportWorld_s::Passing()) {
            const Unit_s& u = gUnits[unit];
            ASSERT_EQ(u.sup, u.sNeed) << unit;
            // Multiplying before dividing keeps the whole-number result exact up to the last step:
            // a need of 75 gives 37, where 75 / 100 first would give 0.
            ASSERT_EQ(u.ammo, u.aNeed * 50 / 100) << unit;
            ASSERT_EQ(u.fuel, u.fNeed * 25 / 100) << unit;
            ASSERT_EQ(u.truck, u.vNeed * 10 / 100) << unit;
        }
        // Without this the checks above could pass with needs of 0 all round.
        EXPECT_GT(gUnits[s.panzer].ammo, 0);
        EXPECT_EQ(gUnits[s.panzer].routed, 0);
    }
    // The Corps HQ: motorized, its level as support, the two dump elements.
    const Unit_s& hq = gUnits[s.hq];
    EXPECT_EQ(hq.motorized, 1);
    EXPECT_EQ(hq.combatSupport, 4);
    // Packs element and number together: the slot must hold the first dump element exactly once.
    EXPECT_EQ(hq.sqd[1].u * 10 + hq.sqd[1].num, kElemIdHqDumpFirst * 10 + 1);
    EXPECT_EQ(hq.sqd[2].u * 10 + hq.sqd[2].num, kElemIdHqDumpSecond * 10 + 1);
}

TEST_F(EditorFunctions, ResupplyDrawsTwicePerValueInOrder) {
    const int32_t percent[4] = {80, 60, 40, 30}; // supplies, ammunition, fuel, vehicles
    const int variation = 25, unit = s.panzer;
    EngSeedRandom(777);
    ResupplyUnitWithVariation(unit, percent, variation);
    // The result is copied before the seed is set again, and the replay below works only from the
    // needs in this copy.
    const Unit_s u = gUnits[unit];
    // Replay: the first round's eight draws are spent, the second's set the stores.
    EngSeedRandom(777);
    // Four values with two draws each make eight. They must be spent, or the replay would be one
    // round behind.
    for (int k = 0; k < 8; ++k)
        EngRandom(variation);
    // The two draws are taken in this order, one to add and one to subtract, and each share is
    // rounded down by itself. With x = 80 and draws of 10 and 3 the result is 80 + 8 - 2 = 86.
    const auto spread = [&](int64_t x) {
        const int64_t r1 = EngRandom(variation), r2 = EngRandom(variation);
        return x + r1 * x / 100 - r2 * x / 100;
    };
    // The order of these four lines is the order of the draws: ammunition comes before supplies,
    // although the percentages list supplies first. Swapping two lines would give each the other's
    // draws.
    const int64_t ammo = int64_t(u.aNeed) * spread(60) / 100;
    const int64_t sup = int64_t(u.sNeed) * spread(80) / 100;
    const int64_t fuel = int64_t(u.fNeed) * spread(40) / 100;
    const int64_t truck = int64_t(u.vNeed) * spread(30) / 100;
    EXPECT_EQ(u.ammo, ammo);
    EXPECT_EQ(u.sup, sup);
    EXPECT_EQ(u.fuel, fuel);
    EXPECT_EQ(u.truck, truck);
    EXPECT_NE(u.sup, int64_t(u.sNeed) * 80 / 100) << "the seed should spread at least this value";
}

TEST_F(EditorFunctions, DetectionActsOnEveryListedRowAndRefusesOutOfRange) {
    const std::vector<int> listed = ReportWorld_s::Passing();
    // The list must be longer than the 60 added units, or the test would not show that rows out of
    // view are reached.
    ASSERT_GT(listed.size(), 60u);
    // The answer 11 is out of range, and the whole table must stay as it was.
    PromptAnswers_s::answer = 11;
    const UnitSnapshot_s before;
    OnSetUnitsDetection(117);
    EXPECT_TRUE(before.Same());
    PromptAnswers_s::answer = 0;
    OnSetUnitsDetection(117);
    // The packed value 1 means detection 0 with the hidden flag set. After the answer 5 it must be
    // 50, so the flag is cleared again.
    for (int unit : listed)
        ASSERT_EQ(gUnits[unit].detect * 10 + gUnits[unit].hidden, 1) << unit;
    EXPECT_TRUE(before.SameUnit(s.soviet));
    PromptAnswers_s::answer = 5;
    OnSetUnitsDetection(117);
    for (int unit : listed)
        ASSERT_EQ(gUnits[unit].detect * 10 + gUnits[unit].hidden, 50) << unit;
}

TEST_F(EditorFunctions, SmpAndMaxToeFollowTheListedRows) {
    // One past 100 is refused before a unit is touched.
    PromptAnswers_s::answer = 101;
    const UnitSnapshot_s before;
    OnSetUnitsSmp(116);
    EXPECT_TRUE(before.Same());
    PromptAnswers_s::answer = 40;
    OnSetUnitsSmp(116);
    EXPECT_EQ(gUnits[s.isolated].curStrat, 40);
    // The same answer leaves the routed and the frozen unit at 0, while the isolated one takes it.
    EXPECT_EQ(gUnits[s.panzer].curStrat, 0) << "routed";
    EXPECT_EQ(gUnits[s.frozen].curStrat, 0);
    // Every listed unit takes the MAX TOE in the editor, frozen ones too.
    PromptAnswers_s::answer = 60;
    OnUnitMassMaxToe(118);
    for (int unit : ReportWorld_s::Passing())
        ASSERT_EQ(gUnits[unit].maxTOE, 60) << unit;
    EXPECT_EQ(gUnits[s.frozen].maxTOE, 60);
    EXPECT_TRUE(before.SameUnit(s.soviet));
}

TEST_F(EditorFunctions, HiwisOnlyForGermanUnitsAndCappedAt250) {
    FixtureWorld_c& w = s.w;
    const int support = w.AddElemType({.name = "Support", .type = kElemCodeSupport, .nat = 1});
    const int labor = w.AddElemType({.name = "Labor", .type = kElemCodeLaborSquad, .nat = 1});
    // The formation has 1000 support squads and 40 labour squads, so that one share runs into the
    // cap and the other does not.
    const int mixed = w.AddObType(
        {.suffix = "Security Division", .type = 4, .obClass = 1, .toe = {{support, 1000}, {labor, 40}}});
    const int big = w.AddUnit({.name = "201st", .nat = 1, .x = 33, .y = 33, .obType = mixed, .hhq = s.hq});
    const int guards = w.AddUnit({.name = "202nd", .nat = 1, .x = 33, .y = 34, .obType = mixed, .hhq = s.hq});
    const int stale = w.AddUnit({.name = "203rd", .nat = 1, .x = 34, .y = 33, .obType = mixed, .hhq = s.hq});
    const int italian =
        w.AddUnit({.name = "204th", .nat = 3, .x = 34, .y = 34, .obType = mixed, .hhq = s.hq});
    // This unit differs from the first in its guards value, and its support share ends at 100
    // where the other reaches 250.
    gUnits[guards].guards = 3;
    gUnits[stale].hiwi_Lab = 9;
    gUnits[stale].hiwi_LabId = 1; // a support slot: forgotten, the labour slot found again
    ReportWorld_s::Rebuild();
    // 30 percent of 1000 would be 300, which the cap turns into 250; 70 percent of 40 is 28 and
    // stays below it.
    gHiwiSupportPercent = 30;
    gHiwiLaborPercent = 70;
    const UnitSnapshot_s before;
    OnConvertHiwis(121);
    struct Case {
        int unit, sup, supId, lab, labId;
    };
    const Case cases[] = {{big, 250, 1, 28, 2}, {guards, 100, 1, 28, 2}, {stale, 250, 1, 28, 2}};
    for (const Case& c : cases) {
        const Unit_s& u = gUnits[c.unit];
        EXPECT_EQ(u.hiwi_Sup, c.sup) << c.unit;
        EXPECT_EQ(u.hiwi_SupId, c.supId) << c.unit;
        EXPECT_EQ(u.hiwi_Lab, c.lab) << c.unit;
        EXPECT_EQ(u.hiwi_LabId, c.labId) << c.unit;
    }
    // The Italian unit has the same formation type and headquarters as the others, so the nation
    // is what keeps it unchanged.
    EXPECT_TRUE(before.SameUnit(italian));
}

} // namespace editor_functions_test
