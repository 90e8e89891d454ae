// The manpower flows on small worlds: disabled men recovering into the
// pools with the Axis shares, the Soviet population leaving occupied towns,
// the Hiwi recruiting (first use late in a game included) and the report.
#include "forces/manpower/manpower.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "ground/battle/battle_books.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"

namespace {

// The tests work on global counters and pools that start at 0 after SetUp, which is why the
// expected values can be written as totals. Nations book into their own pool rows, while losses
// are also kept per side.
class Manpower : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int manpower = 0, rifle = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        EngSeedRandom(7);
        ClearEventMessages(true);
        // The row is found by its type code, not by its name; a later test changes the code to
        // make the lookup fail.
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        // At 100 percent no share is cut. Germany and its allies have separate usages, so a test
        // can lower the one without the other.
        gGameState.productionUsage[kProductionUsageGerman] = 100;
        gGameState.productionUsage[kProductionUsageAxisAllies] = 100;
    }
    // Debug mode is a global that SetUp does not touch; left on by the report test, it would carry
    // over into the next one.
    void TearDown() override { gDebugMode = false; }
    int Pool(int nation) const { return ElemPoolAt(gElemPool, nation, manpower); }
    // The side is the holder and the nation is the town's own, so a town is occupied when the two
    // do not match. The tests read index 0 of the size and damage arrays, which relies on the
    // first factory of a city landing in slot 0.
    int Town(int side, int nat, int size, int damage, bool linked) {
        const int c = w.AddCity("Town", 30, 30, side, nat);
        const int slot = w.AddFactory(c, manpower, size);
        gCities.city[c].damage[slot] = uint8_t(damage);
        gCities.city[c].linkedToMain = linked ? 1 : 0;
        return c;
    }
    // The whole text must match, not a part of it. Entries of category 0 are skipped, whatever
    // text they hold.
    bool HasMessage(const std::u16string& text) const {
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category != 0 && std::u16string(m.text) == text) return true;
        return false;
    }
};

TEST_F(Manpower, AxisGlobalReturnIsSharedByFixedSharesAndTheRestGoesToGermany) {
    // The columns from finland to germany are men expected in each pool; killed is the part of the
    // eligible men that dies.
    struct Case_s {
        int disabled, usage;
        bool rumaniaOut;
        int finland, italy, rumania, hungary, slovakia, germany, killed;
    };
    // 1000 disabled: 10 eligible, 10 / 20 = 0 lost. 100000: 1000 eligible,
    // 50 lost, 950 return; each ally's share is of what the allies before it
    // left: Finland 4 % of 950, Italy 1.5 % of 912, and so on.
    const Case_s cases[] = {
        {1000, 100, false, 0, 0, 1, 0, 0, 9, 0},
        {100000, 100, false, 38, 13, 89, 72, 5, 733, 50},
        // Half the usage halves each share after the cut.
        {100000, 50, false, 19, 6, 46, 39, 3, 837, 50},
        // A surrendered ally's share stays with Germany.
        {100000, 100, true, 38, 13, 0, 80, 6, 813, 50},
    };
    for (const Case_s& c : cases) {
        // All rows run inside one test, so the world is rebuilt by hand; otherwise the pools and
        // loss counters of one row would add to the next.
        SetUp();
        GameState_s& gs = gGameState;
        gs.productionUsage[kProductionUsageAxisAllies] = uint8_t(c.usage);
        // With Rumania out, the allies after it draw on a larger rest: Hungary gets 80 instead of
        // 72 and Slovakia 6 instead of 5, and what remains goes to Germany.
        gs.nationStatus[kNationRumania] = c.rumaniaOut ? 1 : 0;
        gs.gameMenLost[kSideAxis][kMenLostDisabled] = c.disabled;
        RecoverDisabledManpower(kSideAxis);
        // One man in a hundred, rounded up: 301 disabled make 4 eligible, and even a single man
        // would make 1.
        const int eligible = (c.disabled + 99) / 100;
        EXPECT_EQ(gs.gameMenLost[kSideAxis][kMenLostDisabled], c.disabled - eligible);
        // The turn counter goes below 0 because men leave the disabled without any new loss.
        EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostDisabled], -eligible) << "changed once";
        // The dead are all booked under Germany, although the allies share in the men who return.
        EXPECT_EQ(gs.menKilledByNation[kNationGermany], c.killed);
        EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostKilled], c.killed);
        // Entry 0 is a filler that lets the nation number serve as index. The order must follow
        // the nation codes from Germany to Slovakia.
        const int want[] = {0, c.germany, c.finland, c.italy, c.rumania, c.hungary, c.slovakia};
        int returned = 0;
        for (int k = kNationGermany; k <= kNationSlovakia; ++k) {
            EXPECT_EQ(Pool(k), want[k]) << c.disabled << " " << c.usage << " nation " << k;
            EXPECT_EQ(gs.menReturnedByNation[k], want[k]);
            returned += Pool(k);
        }
        EXPECT_EQ(returned + c.killed, eligible) << "every eligible man is returned or killed";
    }
}

// Here half of the eligible die, against one in twenty on the Axis side. Two sources are recovered
// in one call: the side's total of disabled and the nation's own local count.
TEST_F(Manpower, SovietHalfOfTheEligibleDiesAndLocalDisabledRecoverToo) {
    GameState_s& gs = gGameState;
    gs.gameMenLost[kSideSoviet][kMenLostDisabled] = 1000;
    gs.disabledManpower[kNationSoviet] = 301;
    RecoverDisabledManpower(kSideSoviet);
    // Global 10: 5 lost, 5 return; local 4 eligible: 2 lost, 2 return.
    EXPECT_EQ(Pool(kNationSoviet), 7);
    EXPECT_EQ(gs.menReturnedByNation[kNationSoviet], 7);
    // 5 of the global and 2 of the local men. With 14 eligible in all, the dead and the returned
    // are equal.
    EXPECT_EQ(gs.menKilledByNation[kNationSoviet], 7);
    EXPECT_EQ(gs.disabledManpower[kNationSoviet], 297);
    EXPECT_EQ(gs.gameMenLost[kSideSoviet][kMenLostDisabled], 990);
    // Both sources go through the same turn counter: 10 + 4.
    EXPECT_EQ(gs.turnMenLost[kSideSoviet][kMenLostDisabled], -14);
    EXPECT_EQ(Pool(kNationGermany), 0);
}

TEST_F(Manpower, DisabledHiwisAndAlliedLocalDisabledRecoverOnTheAxisSide) {
    GameState_s& gs = gGameState;
    // 250 rounds up to 3 eligible, and half of 3, truncated, is 1 dead.
    gs.hiwiDisabled = 250;
    gs.disabledManpower[kNationRumania] = 150;
    gs.disabledManpower[kNationHungary] = 900;
    gs.nationStatus[kNationHungary] = 1; // surrendered: its disabled men wait
    RecoverDisabledManpower(kSideAxis);
    // Hiwis: 3 eligible, 1 dies, 2 return to the Hiwi pool.
    EXPECT_EQ(gs.hiwiDisabled, 247);
    EXPECT_EQ(gs.hiwiKilled, 1);
    EXPECT_EQ(gs.hiwiReturned, 2);
    EXPECT_EQ(gs.hiwiRecovered, 2);
    // 150 rounds up to 2 eligible. One twentieth of 2 truncates to 0, so both men come back.
    EXPECT_EQ(Pool(kNationRumania), 2);
    EXPECT_EQ(gs.disabledManpower[kNationRumania], 148);
    EXPECT_EQ(gs.disabledManpower[kNationHungary], 900);
    EXPECT_EQ(Pool(kNationHungary), 0);
    // 3 Hiwis and 2 Rumanians; Hungary adds nothing.
    EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostDisabled], -5);
    EXPECT_EQ(gs.turnMenLost[kSideAxis][kMenLostKilled], 1);
}

TEST_F(Manpower, RecoveryWithoutAManpowerTypeBooksNothingIntoPoolRowZero) {
    // This was the only element with the manpower code, so the lookup now finds nothing. A result
    // of 0 used as a row would credit the men to whatever element stands there.
    gGroundElems[manpower].type = 1;
    gGameState.gameMenLost[kSideSoviet][kMenLostDisabled] = 1000;
    RecoverDisabledManpower(kSideSoviet);
    EXPECT_EQ(gElemPool[kNationSoviet][0], 0);
    // The men are still counted as returned, 10 eligible less 5 dead, even though no pool takes
    // them.
    EXPECT_EQ(gGameState.menReturnedByNation[kNationSoviet], 5);
}

TEST_F(Manpower, OccupiedTownsLoseSizeAtRandomAndAnEmptiedSlotLosesItsDamage) {
    GameState_s& gs = gGameState;
    // Size 1 lets a single loss empty the slot, and the damage of 40 shows whether it is cleared
    // along with it.
    const int occupied = Town(kSideAxis, kNationSoviet, 1, 40, true);
    const int home = Town(kSideSoviet, kNationSoviet, 200, 0, true);
    const int freed = Town(kSideSoviet, kNationGermany, 200, 0, true);
    int sovietLost = 0, axisLost = 0;
    // At 1 in 600 a turn the town would outlast 3000 turns with a chance of about 0.7 percent. The
    // fixed seed of SetUp makes the outcome the same on every run.
    for (int turn = 0; turn < 3000 && gCities.city[occupied].fNum[0] > 0; ++turn) {
        // Without the clearing, a message from an earlier turn could satisfy the check below.
        ClearEventMessages(true);
        const int before = gs.manpowerLostToDamage[kSideSoviet];
        MigrateSovietPopulation();
        const int grown = gs.manpowerLostToDamage[kSideSoviet] - before;
        // One point of size stands for 50 thousand people. The message is expected every turn,
        // with 0K when nobody leaves.
        EXPECT_TRUE(HasMessage(std::u16string(EngFormat(u"%dK Soviet population has migrated", 50 * grown))));
    }
    sovietLost = gs.manpowerLostToDamage[kSideSoviet];
    axisLost = gs.manpowerLostToDamage[kSideAxis];
    EXPECT_EQ(gCities.city[occupied].fNum[0], 0) << "size 1 at 1 in 600 a turn";
    EXPECT_EQ(gCities.city[occupied].damage[0], 0);
    EXPECT_EQ(gCities.city[home].fNum[0], 200) << "a town held by its own nation keeps its people";
    EXPECT_GT(axisLost, 0) << "a German town held by the Soviets loses its people";
    // The loss is booked to the side of the town's own nation, not to its holder, so the Axis
    // counter has to match what this town lost.
    EXPECT_EQ(gCities.city[freed].fNum[0], 200 - axisLost);
    EXPECT_EQ(sovietLost, 1);
}

TEST_F(Manpower, HiwisComeFromDamagedLinkedTownsAndTheCapturedAndTransferPools) {
    GameState_s& gs = gGameState;
    w.Turn(2, 60);
    const int town = Town(kSideAxis, kNationSoviet, 40, 50, true);
    Town(kSideAxis, kNationSoviet, 10, 0, false); // cut off from the grid
    Town(kSideSoviet, kNationSoviet, 10, 0, true);
    // At a damage of 180 the share left would be negative; capped at 100 it is 0 and the town
    // yields no Hiwis.
    const int ruined = Town(kSideAxis, kNationSoviet, 4, 180, true);
    gs.sovietMenCaptured = 125;
    gs.hiwiTransferPool = 7;
    RecruitHiwis();
    // 50 % of 40 is 20, 17 of them at the German usage of 1941 (85 %), so
    // 3 x 17 = 51 Hiwis; 125 / 12 = 10 from the captured men.
    EXPECT_EQ(gs.hiwiRecruited, 61);
    // The 61 recruited and the 7 of the transfer pool. Transferred men return to service but do
    // not count as newly recruited.
    EXPECT_EQ(gs.hiwiReturned, 68);
    // The pool is emptied whole: the 5 men left over from 125 / 12 are not carried on.
    EXPECT_EQ(gs.sovietMenCaptured, 0);
    EXPECT_EQ(gs.hiwiTransferPool, 0);
    EXPECT_EQ(gCities.city[ruined].damage[0], 100) << "damage is capped first";
    EXPECT_EQ(gCities.city[town].fNum[0], 40);
    // The 40 is the full size of the linked town, before damage and usage; the ruined town's 4 are
    // not in it.
    EXPECT_TRUE(HasMessage(u"51 Hiwis recruited in 40 manpower centers"));
    EXPECT_TRUE(HasMessage(u"10 Hiwis recruited from the pool of captured men"));
}

// A first call on turn 5 makes up for turns 1 to 4. It works from the game's total of captured men
// and not from the pool, so the same men are not taken again when the pool is used on the next
// call.
TEST_F(Manpower, FirstRecruitingLateInAGameMakesUpTheMissedTurns) {
    GameState_s& gs = gGameState;
    w.Turn(5, 60);
    Town(kSideAxis, kNationSoviet, 20, 0, true);
    const int other = Town(kSideAxis, kNationSoviet, 20, 0, true);
    gCities.city[other].linkedToMain = 2; // linked, but not by the first scan's test
    gs.gameMenLost[kSideSoviet][kMenLostCaptured] = 240;
    // Unlike the 240 above, chosen so that a use of the wrong counter would show: 999 / 12 is 83,
    // not 20.
    gs.sovietMenCaptured = 999;
    gs.hiwiTransferPool = 5;
    RecruitHiwis();
    // 3 x 4 missed turns x 17 (85 % of 20) = 204, and 240 / 12 = 20 of the
    // captured men.
    EXPECT_EQ(gs.hiwiRecruited, 224);
    // Equal to the recruited men, since the transfer pool was not drawn on.
    EXPECT_EQ(gs.hiwiReturned, 224);
    EXPECT_EQ(gs.sovietMenCaptured, 999) << "the pools are left as they are";
    EXPECT_EQ(gs.hiwiTransferPool, 5);
    // The next turn recruits normally from both towns.
    RecruitHiwis();
    // The turn number has not moved, so it is the state left by the first call that leads to
    // normal recruiting. Each town gives 3 x 17 = 51, and the pool of 999 gives 83.
    EXPECT_EQ(gs.hiwiRecruited, 224 + 51 + 51 + 83);
}

TEST_F(Manpower, MenInUnitsCountArrivedUnitsOnTheMapAndTheReportAddsUp) {
    // Ten squads of 10 men make 100 men in each unit below.
    const int div = w.AddObType({.suffix = "Infantry Division", .toe = {{rifle, 10}}});
    w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = div});
    w.AddUnit({.name = "2nd", .nat = kNationRumania, .x = 21, .y = 20, .obType = div});
    // Off the map and due in two turns, so its 100 men must be missing from the German count.
    w.AddUnit({.name = "3rd", .nat = kNationGermany, .x = 0, .y = 0, .obType = div, .delay = 2});
    w.AddUnit({.name = "4th", .nat = kNationSoviet, .x = 30, .y = 20, .obType = div});
    EXPECT_EQ(CountNationMenInUnits(kNationGermany), 100);
    EXPECT_EQ(CountSideMenInUnits(kSideAxis), 200);
    EXPECT_EQ(CountSideMenInUnits(kSideSoviet), 100);

    GameState_s& gs = gGameState;
    gDebugMode = true;
    gs.playerSide = kSideAxis;
    ElemPoolAt(gElemPool, kNationGermany, manpower) = 1000;
    ElemPoolAt(gElemTransitPool, kNationGermany, manpower) = 30;
    gs.disabledManpower[kNationGermany] = 4;
    gs.menKilledByNation[kNationGermany] = 50;
    gs.hiwiKilled = 5;
    gs.gameMenLost[kSideAxis][kMenLostCaptured] = 6;
    gs.gameMenLost[kSideAxis][kMenLostDisabled] = 7;
    gs.nationStatus[kNationSlovakia] = 1;
    PrintManpowerReport(u"BEFORE REPLACEMENTS");
    EXPECT_TRUE(HasMessage(u"BEFORE REPLACEMENTS"));
    EXPECT_TRUE(HasMessage(u"Germany manpower active pool: 1000"));
    EXPECT_TRUE(HasMessage(u"Germany manpower transfer pool: 30"));
    EXPECT_TRUE(HasMessage(u"Germany manpower disabled pool: 4"));
    EXPECT_TRUE(HasMessage(u"Rumania men in units: 100"));
    // The 50 killed under Germany and the 5 Hiwis are reported as one figure.
    EXPECT_TRUE(HasMessage(u"Axis men killed: 55"));
    EXPECT_FALSE(HasMessage(u"Slovakia men in units: 0")) << "a surrendered nation is left out";
    // 200 men in units, pools of 1000, 30 and 4, 55 dead, 6 captured and 7 disabled. The Soviet
    // unit on the map is not part of the Axis total.
    EXPECT_TRUE(HasMessage(u"TOTAL: 1302"));
}

} // namespace
