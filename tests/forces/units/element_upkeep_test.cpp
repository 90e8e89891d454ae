// A unit's slots looked after before replacements: realigned with the TOE
// (upgrades kept in their slot, strays placed last, one type merged, Hiwi
// assignments following their slot or returned), trained towards morale,
// and surplus support squads turned into the rifle squads the unit lacks
// with every man accounted for.
#include "forces/units/element_upkeep.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "forces/replacements/replacement_stats.h"
#include "state/records/random_streams.h"
#include "state/queries/hq_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "tests/forces/units/slot_men.h"
#include "tools/fixture_builder.h"

namespace {

// Realigns, trains and converts the element slots of a unit in a small built world and compares
// the results with worked cases. A typical test makes a unit with emptied slots, fills chosen
// slots by hand, runs one operation and reads the global tables back. Units, pools, options and
// random streams are global state, so a loop that needs a fresh start calls SetUp again, and only
// then sets its own seed, options and slots. The division's table gives the wanted slot order, and
// the statistics tables, where passed, must agree with what moved.
class ElementUpkeep : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    // Type ids handed out by the world builder. They are valid only for the world of the latest
    // SetUp, which assigns them anew.
    int manpower = 0, arms = 0, rifle = 0, gun37 = 0, gun50 = 0, labour = 0, support = 0, tank = 0, div = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 7, 1);
        // A test that varies the seed must seed again after SetUp, because this call puts the
        // streams back to the same start.
        SeedAllRandom(5);
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .men = 0});
        // The build cost of 4 is what the conversion tests count on: each rifle squad built there
        // takes 4 armaments from the pool.
        rifle = w.AddElemType(
            {.name = "Rifle Squad", .type = 1, .nat = kNationGermany, .men = 10, .buildCost = 4});
        // Added before the 3.7cm gun, whose upgrade field needs this id.
        gun50 = w.AddElemType({.name = "5cm PaK 38", .type = 6, .men = 5, .year = 1941});
        gun37 = w.AddElemType({.name = "3.7cm PaK 36", .type = 6, .men = 5, .upgrade = gun50});
        labour = w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .men = 20});
        support = w.AddElemType({.name = "Support", .type = kElemCodeSupport, .men = 10});
        tank = w.AddElemType({.name = "PzKw IV", .type = 13, .men = 5, .armor = 50});
        // The order of this list fixes the slot numbers the tests expect: rifle 0, gun 1, labour
        // 2, support 3. Slot 4 is the first one the table leaves free.
        div = w.AddObType(
            {.suffix = "Infantry Division", .toe = {{rifle, 10}, {gun37, 6}, {labour, 4}, {support, 4}}});
    }
    // Returns a unit of the division type with its slots blanked. The unit still points at the
    // division's table, so realignment has a target while the test alone decides what is held. A
    // nonzero hq makes it a headquarters of that level.
    int Unit(int hq = 0) {
        const int u =
            w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = div, .hq = hq});
        for (Squad_s& s : gUnits[u].sqd)
            s = Squad_s{};
        return u;
    }
    // Overwrites the whole slot, so fields without a parameter, such as fatigue, go back to zero.
    // A test that needs fatigue must set it after this call.
    static void Put(int unit, int slot, int type, int num, int dam = 0, int exp = 40, int accum = 0) {
        Squad_s& s = gUnits[unit].sqd[slot];
        s = Squad_s{};
        s.u = int16_t(type);
        s.num = int16_t(num);
        s.dam = int16_t(dam);
        s.exp = uint8_t(exp);
        s.expAccum = uint8_t(accum);
    }
};

// The result is negative when the first slot goes first. The criteria apply in turn: holding
// something, being available, the count, the first date and at last the id.
TEST_F(ElementUpkeep, SlotOrderForTheRealignment) {
    // Its last year is 1940 and the world's date is July 1942, so this type is out of date. Its 9
    // elements therefore still lose to a single available rifle squad.
    const int old = w.AddElemType({.name = "Old Rifle", .type = 1, .men = 10, .last = 1940});
    const int newer = w.AddElemType({.name = "New Rifle", .type = 1, .men = 10, .year = 1942, .month = 3});
    const int copy = w.AddElemType({.name = "Rifle Squad B", .type = 1, .men = 10});
    struct Case_s {
        const char* what;
        Squad_s a, b;
        int expected;
    };
    auto q = [](int type, int num, int dam) {
        Squad_s s{};
        s.u = int16_t(type);
        s.num = int16_t(num);
        s.dam = int16_t(dam);
        return s;
    };
    // Damaged elements count as held. A slot with 0 ready and 1 damaged beats an empty one, and 2
    // ready plus 2 damaged make 4, which beats 3 ready.
    const Case_s cases[] = {
        {"holding elements before empty", q(rifle, 0, 1), q(rifle, 0, 0), -1},
        {"two empty slots are equal", q(rifle, 0, 0), q(gun50, 0, 0), 0},
        {"available before out of date", q(old, 9, 0), q(rifle, 1, 0), 1},
        {"more elements first", q(rifle, 2, 2), q(gun50, 3, 0), -1},
        {"later first date first", q(rifle, 3, 0), q(newer, 3, 0), 1},
        {"lower id on a tie", q(newer, 3, 0), q(newer + 0, 3, 0), 0},
        {"lower id first", q(rifle, 3, 0), q(copy, 3, 0), -1},
    };
    for (const Case_s& c : cases) {
        EXPECT_EQ(CompareToeSlots(c.a, c.b), c.expected) << c.what;
        // Swapping the arguments must flip the sign. An order that failed this would be
        // inconsistent, and sorting by it could give different results for the same slots.
        EXPECT_EQ(CompareToeSlots(c.b, c.a), -c.expected) << c.what;
    }
}

// Four slots are filled out of table order, and one of them holds a type the table does not know.
// The realignment has to place the listed types and the upgrade first, or the tank in slot 0 would
// block the rifles.
TEST_F(ElementUpkeep, UpgradesKeepTheirTableSlotAndStraysTakeEmptyOnes) {
    const int u = Unit();
    Put(u, 0, tank, 3);     // listed nowhere in the TOE
    Put(u, 5, gun50, 6, 1); // upgrade of the TOE's gun in slot 1
    Put(u, 7, rifle, 9);
    Put(u, 9, support, 2);
    ReorderUnitElements(u, nullptr, nullptr);
    const Squad_s* s = gUnits[u].sqd;
    EXPECT_EQ(s[0].u, rifle);
    EXPECT_EQ(s[0].num, 9);
    EXPECT_EQ(s[1].u, gun50) << "the upgrade stays in its old type's slot";
    // The 6 ready and 1 damaged guns move together, so the total of 7 survives the move from slot
    // 5 to slot 1.
    EXPECT_EQ(s[1].num + s[1].dam, 7);
    EXPECT_EQ(s[2].u, labour) << "a listed slot left empty takes its type";
    EXPECT_EQ(s[2].num + s[2].dam, 0);
    EXPECT_EQ(s[3].u, support);
    EXPECT_EQ(s[3].num, 2);
    EXPECT_EQ(s[4].u, tank) << "the stray takes the first free slot the TOE leaves empty";
    EXPECT_EQ(s[4].num, 3);
    // The slots the elements came from, 5, 7 and 9, must be blank afterwards, otherwise the same
    // elements would exist twice.
    for (int k = 5; k < 32; ++k)
        EXPECT_EQ(s[k].u, 0) << k;
}

// The table lists rifles once, so slots 4 and 6 both end in slot 0. Ready and damaged elements are
// added separately: 6 + 2 ready and 0 + 1 damaged.
TEST_F(ElementUpkeep, TwoSlotsOfATypeListedOnceMergeWithBlendedExperience) {
    const int u = Unit();
    Put(u, 4, rifle, 6, 0, 60, 10);
    Put(u, 6, rifle, 2, 1, 30, 4);
    // Set after Put, which clears it. The other slot keeps fatigue 0, so the merged value shows
    // that fatigue is blended too.
    gUnits[u].sqd[4].fat = 20;
    ReorderUnitElements(u, nullptr, nullptr);
    const Squad_s& s = gUnits[u].sqd[0];
    EXPECT_EQ(s.u, rifle);
    EXPECT_EQ(s.num, 8);
    EXPECT_EQ(s.dam, 1);
    // The weights are whole slot contents: 6 for the first slot and 2 + 1 = 3 for the second,
    // damaged squad included. Accumulator and fatigue use the same weights.
    EXPECT_EQ(s.exp, WeightedAverageUp(60, 6, 30, 3));
    EXPECT_EQ(s.expAccum, WeightedAverageUp(10, 6, 4, 3));
    EXPECT_EQ(s.fat, WeightedAverageUp(20, 6, 0, 3));
    for (int k = 4; k < 32; ++k)
        EXPECT_EQ(gUnits[u].sqd[k].u, 0) << k;
}

// Each case has its own table and its own held slots, because the choice between several fitting
// table slots cannot be shown with the division, which lists each type once.
TEST_F(ElementUpkeep, StagesAndTheClosestCountChooseTheTableSlot) {
    struct Placed_s {
        int slot, type, num;
    };
    struct Case_s {
        const char* what;
        std::vector<FixtureSlot_s> toe;
        std::vector<Placed_s> held, expected;
    };
    // Shares type code 6 with the two anti-tank guns but is not linked to them by an upgrade,
    // which the last case relies on.
    const int infantryGun = w.AddElemType({.name = "7.5cm leIG 18", .type = 6, .men = 5});
    // In the first case 9 goes to the slot listing 10 and 4 to the one listing 3, each off by 1.
    // In the second, 6 is 2 away from both 4 and 8, so the earlier slot wins. In the last, 5 guns
    // match the infantry gun's 5 exactly, yet the upgrade link outranks both count and code.
    const Case_s cases[] = {
        {"the closer count wins",
         {{rifle, 10}, {rifle, 3}},
         {{5, rifle, 4}, {6, rifle, 9}},
         {{0, rifle, 9}, {1, rifle, 4}}},
        {"a tie goes to the first slot",
         {{rifle, 4}, {rifle, 8}},
         {{3, rifle, 6}},
         {{0, rifle, 6}, {1, rifle, 0}}},
        {"an upgrade listed beside its old type keeps to its own slot",
         {{gun37, 6}, {gun50, 6}},
         {{0, gun50, 6}, {1, gun37, 6}},
         {{0, gun37, 6}, {1, gun50, 6}}},
        {"an old type takes the slot of its upgrade before an empty one",
         {{gun50, 6}, {rifle, 10}},
         {{4, gun37, 5}},
         {{0, gun37, 5}, {1, rifle, 0}}},
        {"an old type takes the slot of its upgrade before a closer one of its code",
         {{gun50, 6}, {infantryGun, 5}},
         {{4, gun37, 5}},
         {{0, gun37, 5}, {1, infantryGun, 0}}},
    };
    for (const Case_s& c : cases) {
        const int ob = w.AddObType({.suffix = "Kampfgruppe", .toe = c.toe});
        const int u = w.AddUnit({.name = "2nd", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob});
        for (Squad_s& s : gUnits[u].sqd)
            s = Squad_s{};
        for (const Placed_s& p : c.held)
            Put(u, p.slot, p.type, p.num);
        ReorderUnitElements(u, nullptr, nullptr);
        for (const Placed_s& p : c.expected) {
            EXPECT_EQ(gUnits[u].sqd[p.slot].u, p.type) << c.what << " slot " << p.slot;
            EXPECT_EQ(gUnits[u].sqd[p.slot].num, p.num) << c.what << " slot " << p.slot;
        }
        // Only ready elements are summed, which is enough here because the cases place no damaged
        // ones.
        int elements = 0;
        for (const Squad_s& s : gUnits[u].sqd)
            elements += s.num;
        int held = 0;
        for (const Placed_s& p : c.held)
            held += p.num;
        EXPECT_EQ(elements, held) << c.what << ": no element is lost or made";
    }
}

// The assignment id is the slot index plus 1, and 0 means no assignment. An assignment whose slot
// moves must get the new id, while one that loses its slot must give its men back.
TEST_F(ElementUpkeep, HiwiAssignmentsFollowTheirSlotOrGoBack) {
    // The labour slot moves whole: its assignment follows it.
    int u = Unit();
    // Slot 6 matches id 7. After the move to table slot 2 the id must read 3, with the 3 assigned
    // squads unchanged and nobody sent to the pool.
    Put(u, 6, labour, 4);
    gUnits[u].hiwi_Lab = 3;
    gUnits[u].hiwi_LabId = 7;
    ReorderUnitElements(u, nullptr, nullptr);
    EXPECT_EQ(gUnits[u].sqd[2].u, labour);
    EXPECT_EQ(gUnits[u].hiwi_LabId, 3);
    EXPECT_EQ(gUnits[u].hiwi_Lab, 3);
    EXPECT_EQ(gGameState.hiwiTransferPool, 0);

    // The support assignment names a slot whose elements are gone and no
    // support slot moves: its men return to the Hiwi transfer pool.
    ReplacementStats_c tables;
    u = Unit();
    // Slot 8, named by id 9, has a type but no elements. The 2 assigned squads of 10 men give the
    // 20 men expected in both the pool and the statistics.
    Put(u, 8, support, 0);
    gUnits[u].hiwi_Sup = 2;
    gUnits[u].hiwi_SupId = 9;
    Put(u, 0, rifle, 10);
    ReorderUnitElements(u, tables.Stats(), tables.Counts());
    EXPECT_EQ(gUnits[u].hiwi_Sup, 0);
    EXPECT_EQ(gUnits[u].hiwi_SupId, 0);
    EXPECT_EQ(gGameState.hiwiTransferPool, 20);
    EXPECT_EQ(HiwiStatRow(tables.Stats())->sentBack, 20);

    // An id naming no slot, or a slot without a type, still returns the
    // assignment's men, counted as men of its kind.
    for (int id : {40, 12}) {
        // Starts the pool afresh. Without it the 20 men returned above would be added to the 60
        // expected here.
        SetUp();
        u = Unit();
        Put(u, 0, rifle, 10);
        gUnits[u].hiwi_Lab = 3;
        gUnits[u].hiwi_LabId = uint8_t(id);
        ReorderUnitElements(u, nullptr, nullptr);
        EXPECT_EQ(gUnits[u].hiwi_Lab, 0) << id;
        EXPECT_EQ(gUnits[u].hiwi_LabId, 0) << id;
        EXPECT_EQ(gGameState.hiwiTransferPool, 60) << id;
    }
}

TEST_F(ElementUpkeep, HeadquartersOfLevelsOneToFourAreLeftAlone) {
    // Level 2 stands for the levels that are skipped and level 5 for those that are realigned. The
    // rifles stay in slot 9 for the first and move to slot 0 for the second.
    for (int level : {2, 5}) {
        SetUp();
        const int u = Unit(level);
        Put(u, 9, rifle, 5);
        ReorderUnitElements(u, nullptr, nullptr);
        EXPECT_EQ(gUnits[u].sqd[9].u == rifle, level == 2) << level;
        EXPECT_EQ(gUnits[u].sqd[0].u == rifle, level == 5) << level;
    }
}

// The morale pull does not depend on the random streams, so every seed must give the same result.
// The cases with rolls that could vary are kept out by an empty accumulator, high experience or a
// low Morale Level.
TEST_F(ElementUpkeep, TrainingPullsTowardsMoraleAndCaps) {
    struct Case_s {
        const char* what;
        int morale, exp, accum, level;
        int expected;
    };
    // From 20 the pull gives 1 and then 2 more, making 23. From 30 it gives 1, and as 31 doubled
    // equals morale 62 the other 2 are not given. Experience 0 starts from nine tenths of 50,
    // which is 45, and ends at 46. In the last case 68 rises to 69, where the Morale Level of 69
    // stops the accumulator.
    const Case_s cases[] = {
        {"95 under morale 99 gains exactly 1", 99, 95, 50, 100, 96},
        {"far below morale: 1 and 2 more", 80, 20, 0, 100, 23},
        {"twice the experience at morale: only 1", 62, 30, 0, 100, 31},
        {"no experience: nine tenths of the replacement's, then 1", 60, 0, 0, 100, 46},
        {"at morale, no accumulator: nothing", 50, 50, 0, 100, 50},
        {"Morale Level at the experience: no gain from the accumulator", 70, 68, 50, 69, 69},
    };
    for (const Case_s& c : cases)
        for (int seed = 1; seed <= 20; ++seed) {
            SetUp();
            // Must follow SetUp, which seeds with its own fixed value.
            SeedAllRandom(uint32_t(seed));
            const int u = Unit();
            gUnits[u].morale = int16_t(c.morale);
            gGameState.options.words[kSideAxis][kOptMoraleLevel] = c.level;
            Put(u, 0, rifle, 5, 0, c.exp, c.accum);
            TrainUnitElements(u, true, 0, 60, 50);
            EXPECT_EQ(gUnits[u].sqd[0].exp, c.expected) << c.what << " seed " << seed;
            // Applies to the case starting at 95: the accumulator of 50 must be untouched, so the
            // single point came from the morale pull alone.
            if (c.exp >= 91) {
                EXPECT_EQ(gUnits[u].sqd[0].expAccum, c.accum) << c.what;
            }
        }

    // The accumulator pays every gain beyond the morale pull, in refit up
    // to 3 a roll; slots of factory kinds are not trained; caps at 99.
    int spent = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        SetUp();
        const int repair =
            w.AddElemType({.name = "Vehicle Repair", .type = kElemCodeVehicleRepair, .men = 0});
        SeedAllRandom(uint32_t(seed));
        const int u = Unit();
        // Above the limit on purpose. Training has to bring the stored morale down to 99, as it
        // does the fatigue of 150 in slot 1.
        gUnits[u].morale = 120;
        gGameState.options.words[kSideAxis][kOptMoraleLevel] = 100;
        Put(u, 0, rifle, 5, 0, 80, 40);
        Put(u, 1, repair, 5, 0, 10, 40);
        gUnits[u].sqd[1].fat = 150;
        TrainUnitElements(u, true, 0, 60, 50);
        const Squad_s& s = gUnits[u].sqd[0];
        // The number of accumulator points paid. Each one buys 1 to 3 points of experience in
        // refit, so 2 points paid must show a gain between 2 and 6 beyond the 81 reached by the
        // morale pull.
        const int used = 40 - s.expAccum;
        const int gain = s.exp - 81; // 80 + the morale pull
        EXPECT_GE(gain, used) << seed;
        EXPECT_LE(gain, 3 * used) << seed;
        EXPECT_LE(used, 2) << "three chances, and the refit one ends the slot's training";
        spent += used;
        EXPECT_EQ(gUnits[u].sqd[1].exp, 10) << "factory kinds are not trained";
        EXPECT_EQ(gUnits[u].sqd[1].fat, 99);
        EXPECT_EQ(gUnits[u].morale, 99);
    }
    EXPECT_GT(spent, 0) << "the accumulator pays some of the time";
}

// Runs the same seeds with and without refit. The start at 60 under morale 98 gives a pull of
// exactly 1, since 61 doubled is already above the morale, so whatever exceeds 61 was paid by the
// accumulator.
TEST_F(ElementUpkeep, OnlyRefitTrainsMoreThanOnePointPerAccumulatorPoint) {
    // A high Morale Level makes the accumulator rolls succeed often.
    for (bool refit : {false, true}) {
        int spent = 0, beyond = 0;
        for (int seed = 1; seed <= 100; ++seed) {
            SetUp();
            SeedAllRandom(uint32_t(seed));
            // The product wraps at 32 bits, which spreads the seeds 1 to 100 over the whole range
            // instead of leaving them close together.
            EngSeedRandom(uint32_t(seed) * 2654435761u); // small seeds start the plain source low
            const int u = Unit();
            gUnits[u].morale = 98;
            gGameState.options.words[kSideAxis][kOptMoraleLevel] = 200;
            Put(u, 0, rifle, 5, 0, 60, 40);
            TrainUnitElements(u, refit, 0, 60, 50);
            const int used = 40 - gUnits[u].sqd[0].expAccum;
            const int gain = gUnits[u].sqd[0].exp - 61; // 60 + the morale pull
            spent += used;
            // Points gained without an accumulator point of their own. In refit only the sum over
            // the seeds has to be positive, because a single roll may gain just 1.
            beyond += gain - used;
            if (!refit) {
                EXPECT_EQ(gain, used) << "seed " << seed;
            }
        }
        EXPECT_GT(spent, 0) << refit;
        if (refit) {
            EXPECT_GT(beyond, 0) << "a refit roll gains up to 3";
        }
    }
}

// Follows each converted squad through the slots, the pools and the statistics. Ready rifle squads
// come from the pool first and are then built from armaments, while the men come from the support
// squads.
TEST_F(ElementUpkeep, SupportSquadsBecomeRifleSquadsWithEveryManAccountedFor) {
    struct Case_s {
        const char* what;
        int supportMen, riflePool, armaments, sptNeed, hiwis;
        int rifles, supportLeft, built, menBack;
    };
    // Support slot 3 holds 8; the rifle slot holds 4 of 10 (needs 6).
    const Case_s cases[] = {
        {"the pool pays until it is empty", 10, 3, 0, 2, 0, 7, 5, 0, 0},
        {"armaments build the rest", 10, 3, 100, 2, 0, 10, 2, 3, 0},
        {"need and Hiwis keep support squads", 10, 9, 0, 3, 2, 7, 5, 0, 0},
        {"small squads: men left over go back", 4, 9, 0, 0, 0, 7, 0, 0, 2},
    };
    for (const Case_s& c : cases) {
        SetUp();
        gGroundElems[support].men = int16_t(c.supportMen);
        w.ElemPool(kNationGermany, rifle, c.riflePool);
        w.ElemPool(kNationGermany, arms, c.armaments);
        const int u = Unit();
        gUnits[u].maxTOE = 100;
        gUnits[u].sptNeed = int16_t(c.sptNeed);
        gUnits[u].hiwi_Sup = uint8_t(c.hiwis);
        // Id 4 names slot 3, the support slot, by index plus 1.
        gUnits[u].hiwi_SupId = c.hiwis > 0 ? 4 : 0;
        Put(u, 0, rifle, 4, 0, 40);
        Put(u, 3, support, 8, 0, 60);
        const int64_t before = MenInUnitSlots(u);
        ReplacementStats_c tables;
        ConvertSupportSquads(u, false, 0, tables.Stats(), tables.Counts(), 60, 50);
        const Squad_s* s = gUnits[u].sqd;
        EXPECT_EQ(s[0].num, c.rifles) << c.what;
        EXPECT_EQ(s[3].num, c.supportLeft) << c.what;
        const int used = 8 - c.supportLeft;
        EXPECT_EQ(ElemPoolAt(gElemTransitPool, kNationGermany, support), used) << c.what;
        EXPECT_EQ(ElemPoolAt(gElemBuilt, kNationGermany, rifle), c.built) << c.what;
        EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, arms), c.armaments - 4 * c.built) << c.what;
        const int fromPool = c.rifles - 4 - c.built;
        EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, rifle), c.riflePool - fromPool) << c.what;
        const int64_t back = ElemPoolAt(gElemTransitPool, kNationGermany, manpower);
        EXPECT_EQ(back, c.menBack) << c.what;
        // In the last case 40 + 32 = 72 men before equal 70 in rifle squads plus 2 sent back. The
        // support squads in transit are not counted as men, or the same men would appear twice.
        EXPECT_EQ(MenInUnitSlots(u) + back, before) << c.what << ": men are conserved";
        const NationElemStat_s* r = ElemStatAt(tables.Stats(), kNationGermany, rifle);
        EXPECT_EQ(r->addedToUnits, c.rifles - 4) << c.what;
        EXPECT_EQ(r->produced, c.built) << c.what;
        EXPECT_EQ(ElemStatAt(tables.Stats(), kNationGermany, support)->sentBack, used) << c.what;
        // The count table starts at zero and holds changes, so squads leaving the unit show as a
        // negative number.
        EXPECT_EQ(ElemCountAt(tables.Counts(), kNationGermany, support)->inUse, -used) << c.what;
        EXPECT_EQ(ElemStatAt(tables.Stats(), kNationGermany, manpower)->sentBack, c.menBack) << c.what;
        if (c.rifles > 4) {
            // exp 40 over 2 x 4, the support's 60 / 2 over the new ones.
            EXPECT_EQ(s[0].exp, WeightedAverageUp(40, 8, 30, c.rifles - 4)) << c.what;
        }
    }
}

// A slot is filled only when it lacks at least as much as it holds. With 10 listed, holding 5
// lacks 5 and is filled, while holding 6 lacks 4 and is left alone.
TEST_F(ElementUpkeep, ConversionFillsOnlySlotsShortOfTheirWholeContent) {
    struct Case_s {
        const char* what;
        int code, held, nation;
        int expected;
    };
    // The table lists 10; the pool is empty and armaments would build 8.
    const Case_s cases[] = {
        {"needs 5 holding 5: built", 1, 5, kNationGermany, 10},
        {"needs 4 holding 6: left alone", 1, 6, kNationGermany, 6},
        {"security squads are filled too", 51, 5, kNationGermany, 10},
        {"another nation's squads are not built", 1, 5, kNationItaly, 5},
    };
    for (const Case_s& c : cases) {
        SetUp();
        // Changes the shared type table after SetUp, which builds it anew for each case, so the
        // changed code and nation do not reach the next one.
        gGroundElems[rifle].type = int16_t(c.code);
        gGroundElems[rifle].nat = int16_t(c.nation);
        // 32 armaments at 4 each would pay for 8 squads, so the table's 10 and not the supply
        // stops the filling. Five squads built leave 12.
        w.ElemPool(kNationGermany, arms, 32);
        const int u = Unit();
        gUnits[u].maxTOE = 100;
        gUnits[u].sptNeed = 0;
        Put(u, 0, rifle, c.held);
        Put(u, 3, support, 8);
        ConvertSupportSquads(u, false, 0, nullptr, nullptr, 60, 50);
        EXPECT_EQ(gUnits[u].sqd[0].num, c.expected) << c.what;
        const int gained = c.expected - c.held;
        EXPECT_EQ(gUnits[u].sqd[3].num, 8 - gained) << c.what << ": one support squad per rifle squad";
        EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, arms), 32 - 4 * gained) << c.what;
    }
}

// Variant 0 has its support squads in slot 0 of an ordinary unit, variant 1 in slot 3 of a
// headquarters of level 3. In both, the 8 support squads and the pool of 10 rifle squads must stay
// as they are.
TEST_F(ElementUpkeep, NoConversionFromSlotZeroOrInHeadquarters) {
    for (int variant = 0; variant < 2; ++variant) {
        SetUp();
        w.ElemPool(kNationGermany, rifle, 10);
        const int u = Unit(variant == 0 ? 0 : 3);
        const int supportSlot = variant == 0 ? 0 : 3, rifleSlot = variant == 0 ? 1 : 0;
        Put(u, rifleSlot, rifle, 0);
        Put(u, supportSlot, support, 8);
        ConvertSupportSquads(u, false, 0, nullptr, nullptr, 60, 50);
        EXPECT_EQ(gUnits[u].sqd[supportSlot].num, 8) << variant;
        EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, rifle), 10) << variant;
    }
}

// Nation 29 and type 4095 are the last valid indexes, and one step beyond either gives a null
// pointer. Callers can therefore pass ids outside the tables, or no table, and must check the
// result before use.
TEST_F(ElementUpkeep, StatisticsTablesStartZeroedAndIgnoreEntriesOutsideThem) {
    ReplacementStats_c tables;
    EXPECT_EQ(ElemStatAt(tables.Stats(), 29, 4095)->sentBack, 0);
    EXPECT_EQ(ElemCountAt(tables.Counts(), 29, 4095)->missing, 0);
    EXPECT_EQ(ElemStatAt(tables.Stats(), 30, 1), nullptr);
    EXPECT_EQ(ElemStatAt(tables.Stats(), 1, 4096), nullptr);
    EXPECT_EQ(ElemCountAt(tables.Counts(), -1, 1), nullptr);
    EXPECT_EQ(ElemStatAt(nullptr, 1, 1), nullptr);
    MoveElemCountToMissing(nullptr, 1, 1, 5); // no table: nothing to book
    // The move subtracts from one column what it adds to the other, so a fresh entry ends at -5 in
    // use and 5 missing.
    MoveElemCountToMissing(tables.Counts(), 1, 7, 5);
    EXPECT_EQ(ElemCountAt(tables.Counts(), 1, 7)->inUse, -5);
    EXPECT_EQ(ElemCountAt(tables.Counts(), 1, 7)->missing, 5);
    EXPECT_NE(HiwiStatRow(tables.Stats()), ElemStatAt(tables.Stats(), 1, 0));
}

} // namespace
