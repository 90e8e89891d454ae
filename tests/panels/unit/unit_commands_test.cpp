// The unit panel's commands on small worlds: the prompts' answers as they
// are stored, the change of HQ's refusals, the return of an attached unit to
// its nation's High Command, motorization and the editor's freezing.
#include "panels/unit/unit_commands.h"
#include "forces/units/element_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "panels/unit/unit_detail_panel.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"

namespace {
namespace unit_commands_rules {

// Runs the unit command handlers against scripted user input and checks what they write. SetUp
// swaps the prompt, yes/no and display hooks for stubs; a test then queues answers in the order
// the handler will ask for them, calls the handler and reads gUnits, gGameState or the popup text.
// Some handlers get the unit as an id base plus the unit's index, others get 0 and take it from
// gUiSelectedUnit. The hooks, flags and editor mode are globals shared with other tests, so
// TearDown puts them back.
std::deque<int32_t> gAnswers;
int gYes = 1;
std::u16string gLastQuestion;

// Gives one queued answer per prompt. An empty queue returns false and leaves the value untouched,
// which is how a test plays a cancelled prompt.
bool Answer(const char16_t*, int32_t* value) {
    if (gAnswers.empty()) return false;
    *value = gAnswers.front();
    gAnswers.pop_front();
    return true;
}
// Keeps the question's text so that a test can compare its wording and the costs it names.
int AnswerYes(bool, const char16_t* text) {
    gLastQuestion = text;
    return gYes;
}
// A panel builder that adds nothing, so that the new HQ panel can be opened without drawing its
// contents.
void NoPanel(int) {}

class UnitCommandsTest : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    UiPromptNumberHook savedNumber = nullptr;
    UiYesNoHook savedYesNo = nullptr;
    UiDisplayHook savedDisplay = nullptr;
    int squad = 0, hqType = 0, divType = 0, supportType = 0, airBaseType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(5, 5, 70, 70);
        w.SideToMove(kSideAxis);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .nat = 1, .men = 0});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 30}}});
        supportType =
            w.AddObType({.suffix = "Artillery Battalion", .type = 12, .obClass = 3, .toe = {{squad, 3}}});
        airBaseType = w.AddObType({.suffix = "Air Base", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        // The motorizing test counts on these 20 points: a cost of 3 must leave 17.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 20;
        // The old hooks have to be saved before the stubs go in, or TearDown would restore the
        // stubs.
        savedNumber = gPromptNumberHook;
        savedYesNo = gYesNoHook;
        gPromptNumberHook = Answer;
        gYesNoHook = AnswerYes;
        // Messages show without waiting for a key (a started program of an
        // earlier test would leave its display hook).
        savedDisplay = gDisplayHook;
        gDisplayHook = [](UiDisplay_e, int) {};
        gAnswers.clear();
        gYes = 1;
        ClearMapPanelFlags();
        // An empty popup text is what the tests read as "no refusal".
        gMessagePopupText[0] = 0;
    }
    void TearDown() override {
        gPromptNumberHook = savedNumber;
        gYesNoHook = savedYesNo;
        gDisplayHook = savedDisplay;
        gMapPanelBuilders = MapPanelBuilders_s{};
        gEditorMode = 0;
        ClearMapPanelFlags();
    }
    // Every HQ made here, an air base included, gets hqType; a test that needs the air base type
    // must set it itself. A hhq of 0 means no superior.
    int Hq(const char* name, int nat, int level, int hhq, int x = 30, int y = 30) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = hqType, .hhq = hhq, .hq = level});
    }
    int Div(int hhq, int x = 31, int y = 30) {
        return w.AddUnit({.name = "1st", .nat = 1, .x = x, .y = y, .obType = divType, .hhq = hhq});
    }
    static std::u16string Message() { return gMessagePopupText; }
};

// An answer of 0 is not clamped but keeps the old value of 90, while -4 is raised to 50 like 30,
// and 120 is cut to 100.
TEST_F(UnitCommandsTest, MaxToeAnswersAreHeldToFiftyToOneHundred) {
    const int u = Div(0);
    gUnits[u].maxTOE = 90;
    const struct {
        int answer;
        int stored;
    } cases[] = {{0, 90}, {30, 50}, {75, 75}, {120, 100}, {-4, 50}};
    for (const auto& c : cases) {
        gUnits[u].maxTOE = 90;
        gAnswers = {c.answer};
        OnSetMaxToe(kIdMaxToeBase + u);
        EXPECT_EQ(gUnits[u].maxTOE, c.stored) << c.answer;
    }
    // A cancelled prompt changes nothing.
    gUnits[u].maxTOE = 90;
    gAnswers.clear();
    OnSetMaxToe(kIdMaxToeBase + u);
    EXPECT_EQ(gUnits[u].maxTOE, 90);
}

// Each part is held to 0..255 and packed as red, green, blue under a top byte of 0xFF, so 1, 2, 3
// gives 0xFF010203 and 300, -5, 0 gives 0xFFFF0000. Three zeros are stored as plain 0, without the
// top byte.
TEST_F(UnitCommandsTest, ColourAnswersAreHeldToAByteEach) {
    const int u = Div(0);
    const struct {
        int r, g, b;
        uint32_t stored;
    } cases[] = {{300, -5, 0, 0xFFFF0000u}, {0, 0, 0, 0u}, {1, 2, 3, 0xFF010203u}, {0, 0, 255, 0xFF0000FFu}};
    for (const auto& c : cases) {
        // 77 is the result of none of the cases, so a handler that wrote nothing would be noticed.
        gUnits[u].unitColor = 77;
        gAnswers = {c.r, c.g, c.b};
        OnSetUnitColor(kIdSetColourBase + u);
        EXPECT_EQ(uint32_t(gUnits[u].unitColor), c.stored) << c.r << "," << c.g << "," << c.b;
    }
    // Cancelling the second prompt keeps the old colour.
    gUnits[u].unitColor = 77;
    // The single answer serves red; the prompt for green finds the queue empty. Nothing may be
    // stored until the last part is in.
    gAnswers = {10};
    OnSetUnitColor(kIdSetColourBase + u);
    EXPECT_EQ(gUnits[u].unitColor, 77);
}

// Unlike MAX TOE, a value outside the range is refused rather than clamped: 11 leaves the old 4,
// it does not become 10.
TEST_F(UnitCommandsTest, AirSupplyRangeTakesOneToTen) {
    const int base = Hq("Base", 1, kHqAirBase, 0);
    for (const auto& [answer, stored] : {std::pair{0, 4}, {1, 1}, {10, 10}, {11, 4}, {-2, 4}}) {
        gUnits[base].airSupplyRg = 4;
        gAnswers = {answer};
        OnSetAirSupplyRange(kIdAirSupplyRangeBase + base);
        EXPECT_EQ(gUnits[base].airSupplyRg, stored) << answer;
    }
}

TEST_F(UnitCommandsTest, FreezingClampsTheAnswerAndThawingRestoresMovement) {
    const int army = Hq("6th Army", 1, kHqArmy, 0);
    const int corps = Hq("XI Corps", 1, kHqCorps, army);
    const int div = Div(corps);
    // Three levels below the army: army, corps, division, then this unit. It marks the depth the
    // formation commands must reach.
    const int below = w.AddUnit({.name = "Art", .nat = 1, .obType = supportType, .hhq = div});
    // Has no superior, so the formation commands must pass it by.
    const int other = Div(0);
    gEditorMode = 1;
    gUiSelectedUnit = div;
    // The stored value is held to 0..255, so -1 ends up as 0, the same as not frozen.
    for (const auto& [answer, frozen] : {std::pair{300, 255}, {-1, 0}, {7, 7}}) {
        gAnswers = {answer};
        OnFreezeUnit(0);
        EXPECT_EQ(gUnits[div].frozen, frozen) << answer;
    }
    // Thawed: 16 MP on foot, 50 motorized.
    gUnits[div].move = gUnits[div].cur = 3;
    // Movement was set to 3 beforehand, so 16 can only come from the thaw writing move and cur
    // anew.
    gAnswers = {0};
    OnFreezeUnit(0);
    EXPECT_EQ(gUnits[div].move, 16);
    EXPECT_EQ(gUnits[div].cur, 16);
    gUnits[div].motorized = 1;
    gAnswers = {0};
    OnFreezeUnit(0);
    EXPECT_EQ(gUnits[div].move, 50);

    // A formation: the HQ and three levels below it, nobody else.
    gUiSelectedUnit = army;
    gAnswers = {400};
    OnFreezeFormation(0);
    for (int id : {army, corps, div, below})
        EXPECT_EQ(gUnits[id].frozen, 255) << id;
    EXPECT_EQ(gUnits[other].frozen, 0);
    // The role is handed down through the same formation as the freeze, here without any clamping
    // of the 3.
    gAnswers = {3};
    OnSetFormationRole(0);
    for (int id : {army, corps, div, below})
        EXPECT_EQ(gUnits[id].role, 3) << id;
    EXPECT_EQ(gUnits[other].role, 0);
}

// Each case breaks one rule on a fresh division and names the message expected. Where two rules
// could apply, the message shows which is tested first: a unit off the map with move -1 gets the
// once per turn text, not the immobile one.
TEST_F(UnitCommandsTest, ChangeOfHqRefusesByTheRulesInOrder) {
    gMapPanelBuilders.newHq = NoPanel;
    const int army = Hq("4th Army", 1, kHqArmy, 0);
    const int district = Hq("Kiev Military District", 12, kHqArmy, 0, 60, 60);
    // The lambdas below capture this by reference, so they act on the division the loop has just
    // made, not on the 0 set here.
    int unit = 0;
    struct Case {
        const char* what;
        std::function<void()> change;
        const char16_t* message; // null: the new HQ panel opens
    } cases[] = {
        {"free", [] {}, nullptr},
        {"building up", [&] { gUnits[unit].buildUp = 40; },
         u"units involved in HQ buildup this or last turn ~ may not change HQs"},
        {"built up last turn", [&] { gUnitAux[unit].hqBuildUpUsed = 40; },
         u"units involved in HQ buildup this or last turn ~ may not change HQs"},
        {"no admin points", [&] { gGameState.adminPoints[1] = 0; },
         u"must have admin points ~ to change unit's HQ"},
        {"no admin points, under a Military District",
         [&] {
             gGameState.adminPoints[1] = 0;
             // Without points the change would be refused, as in the case before; a superior that
             // is a Military District lifts that rule.
             gUnits[unit].hhq = int16_t(district);
         },
         nullptr},
        {"immobile", [&] { gUnits[unit].move = 0; }, u"immobile or frozen units ~ may not change HQs"},
        {"reassigned off the map",
         [&] {
             gUnits[unit].x = 0;
             // A move of -1 is the mark of a unit already reassigned this turn, distinct from 0,
             // which means immobile.
             gUnits[unit].move = -1;
         },
         u"Independent support units ~ may only be reassigned once per turn"},
        {"German Army Aviation base",
         [&] {
             // The unit was built as a division, so its level and type are changed by hand. Its
             // guards value is not 5, which makes this German base Army Aviation; the next case
             // differs in that value and is let through.
             gUnits[unit].hq = kHqAirBase;
             gUnits[unit].type = int16_t(airBaseType);
         },
         u"German Army Aviation units ~ may not change HQs"},
        {"German base of guards 5",
         [&] {
             gUnits[unit].hq = kHqAirBase;
             gUnits[unit].guards = 5;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        unit = Div(army);
        // The points are global and some cases set them to 0, so they are refilled before each
        // change.
        gGameState.adminPoints[1] = 20;
        gUiNewHqOpen = 0;
        gMessagePopupText[0] = 0;
        gUiSelectedUnit = unit;
        c.change();
        OnChangeHq(0);
        if (c.message == nullptr) {
            EXPECT_EQ(gUiNewHqOpen, 1) << c.what;
            EXPECT_EQ(Message(), u"") << c.what;
        } else {
            EXPECT_EQ(gUiNewHqOpen, 0) << c.what;
            EXPECT_EQ(Message(), c.message) << c.what;
        }
    }
    // The editor opens the panel whatever the rules say.
    gEditorMode = 1;
    gUiSelectedUnit = Div(army);
    // The same state was refused as immobile above, so the editor mode is what lets it through.
    gUnits[gUiSelectedUnit].move = 0;
    gUiNewHqOpen = 0;
    OnChangeHq(0);
    EXPECT_EQ(gUiNewHqOpen, 1);
}

// The unit's own nation decides where it goes, not that of its corps. Following the superiors
// upwards from the corps would lead to the German 11th Army and then to O.K.H.
TEST_F(UnitCommandsTest, ARumanianUnitReturnsToItsOwnHighCommand) {
    const int okh = Hq("O.K.H.", 1, kHqHighCommand, 0, 20, 20);
    const int army = Hq("11th Army", 1, kHqArmy, okh, 30, 30);
    // No superior link leads here from the corps, so the command has to find this HQ by other
    // means than climbing the chain.
    const int rumanianHc = Hq("Rumanian High Command", 4, kHqHighCommand, 0, 30, 31);
    const int corps = Hq("Cavalry Corps", 4, kHqCorps, army, 31, 30);
    const int support = w.AddUnit({.name = "Rum. Art", .nat = 4, .obType = supportType, .hhq = corps});
    const int before = gGameState.adminPoints[1];
    OnReturnUnitToHigherHq(kIdReturnUnitBase + support);
    EXPECT_EQ(gUnits[support].hhq, rumanianHc) << "not the German army above its corps";
    EXPECT_EQ(gUnits[support].move, -1) << "reassigned once this turn";
    EXPECT_LE(gGameState.adminPoints[1], before);
    EXPECT_TRUE(IsUnitHqLocked(support));

    // A German unit of the same corps goes to the corps' own superior.
    const int german = w.AddUnit({.name = "Ger. Art", .nat = 1, .obType = supportType, .hhq = corps});
    OnReturnUnitToHigherHq(kIdReturnUnitBase + german);
    EXPECT_EQ(gUnits[german].hhq, army);
}

TEST_F(UnitCommandsTest, MotorizingDoublesTheMovementAndPaysVehiclesAndPoints) {
    const int u = Div(0);
    ASSERT_EQ(CountUnitElements(u), 30);
    EXPECT_EQ(GetMotorizeAdminCost(u), 1);
    // Damaged elements count too: 120 ready and 31 damaged make 151, which is both the number of
    // vehicles and the basis of the 3 points.
    gUnits[u].sqd[0].num = 120;
    gUnits[u].sqd[0].dam = 31;
    EXPECT_EQ(GetMotorizeAdminCost(u), 3) << "151 elements: 3 points";
    AddPoolVehicles(kSideAxis, 1000);
    gUnits[u].move = gUnits[u].cur = 12;
    gUiSelectedUnit = u;
    gYes = 0;
    OnMotorizeUnit(0);
    EXPECT_EQ(gUnits[u].motorized, 0) << "No keeps the unit as it was";
    EXPECT_EQ(gLastQuestion, u"Motorize Unit? ~ ~ Cost - 3 AP, 151 vehicles ");
    gYes = 1;
    // Adding 0 vehicles changes nothing and returns the size of the pool, which serves as the
    // baseline.
    const int pool = AddPoolVehicles(kSideAxis, 0);
    OnMotorizeUnit(0);
    // 2 stands for a temporary motorization.
    EXPECT_EQ(gUnits[u].motorized, 2);
    EXPECT_EQ(gUnits[u].move, 24);
    EXPECT_EQ(gUnits[u].cur, 24);
    // 20 less one payment of 3, which also shows that the attempt answered with No cost nothing.
    EXPECT_EQ(gGameState.adminPoints[1], 17);
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), pool - 151);
}

// The support level runs from 0 to 9, with -1 for locked. A second ADD at 9 and a SUB at 0 change
// nothing.
TEST_F(UnitCommandsTest, SupportAndAviationSettingsStepWithinTheirBounds) {
    const int hq = Hq("XI Corps", 1, kHqCorps, 0);
    gUiSelectedUnit = hq;
    gUnits[hq].combatSupport = 8;
    OnSupportLevelUp(0);
    OnSupportLevelUp(0);
    EXPECT_EQ(gUnits[hq].combatSupport, 9);
    OnSupportLevelLock(0);
    EXPECT_EQ(gUnits[hq].combatSupport, -1);
    OnSupportLevelDown(0);
    EXPECT_EQ(gUnits[hq].combatSupport, -1) << "SUB keeps a locked level";
    OnSupportLevelUp(0);
    EXPECT_EQ(gUnits[hq].combatSupport, 0) << "ADD unlocks at 0";
    OnSupportLevelDown(0);
    EXPECT_EQ(gUnits[hq].combatSupport, 0);
    // LOCK works as a switch: the first call locks the level 0, the second unlocks it at 1,
    // whereas ADD unlocks at 0.
    OnSupportLevelLock(0);
    OnSupportLevelLock(0);
    EXPECT_EQ(gUnits[hq].combatSupport, 1);
    // The range starts at 0 and wraps from 3 back to 0.
    for (int expected : {1, 2, 3, 0}) {
        OnCycleAviationRange(0);
        EXPECT_EQ(gUnits[hq].afRange, expected);
    }
    OnToggleRefit(0);
    // The refit state is kept in gGameState by unit index, not in the unit's record.
    EXPECT_EQ(gGameState.unitStatus[hq], kUnitStatusRefit);
    OnToggleRefit(0);
    EXPECT_EQ(gGameState.unitStatus[hq], kUnitStatusReady);
}

} // namespace unit_commands_rules
} // namespace
