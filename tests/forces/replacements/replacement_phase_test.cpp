// The replacement phase: which units each pass serves, how the pools, the
// 80 % plan and the bonus share out what units want, Hiwi room, the split of
// a short type between slots, and that elements and men are conserved and a
// run repeats byte for byte.
#include "forces/replacements/replacement_phase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "forces/replacements/element_upgrades.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/combat_class_table.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/element_classes.h"
#include "state/queries/shared_grids.h"
#include "state/settings/game_options.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "tests/forces/units/slot_men.h"
#include "tools/fixture_builder.h"

namespace {

constexpr int kGermany = kNationGermany;

// Fixture for the phase as a whole. The tests set pools and place units, call RunReplacementPhase
// for a side and a pass number from 0 to 2, and read the outcome through Held, Pool and the global
// state.
class ReplacementPhase : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int manpower = 0, arms = 0, rifle = 0, tank = 0, labour = 0, support = 0, foreign = 0;
    // One mark per unit, indexed by unit id and handed to all three passes. It carries over from
    // pass to pass, so a unit served in one is left out of the later ones.
    uint8_t done[kReplacementDoneMarks] = {};

    // Some tests call this again for each of their cases, so it has to bring everything they touch
    // back to the start, the done marks included.
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 2, 80, 11); // rows up to 11: full logistics efficiency
        w.Date(1942, 7, 1);
        w.Turn(5);
        SeedAllRandom(11);
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .men = 0});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = kGermany, .men = 10, .buildCost = 5});
        tank = w.AddElemType(
            {.name = "PzKw IV", .type = 12, .nat = kGermany, .men = 5, .armor = 50, .buildCost = 40});
        labour =
            w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .nat = kGermany, .men = 20});
        support = w.AddElemType({.name = "Support", .type = kElemCodeSupport, .nat = kGermany, .men = 5});
        // Belongs to nation 0 and is given no build cost; the test of a short type relies on the
        // pool being its one source.
        foreign = w.AddElemType({.name = "Captured Gun", .type = 3, .nat = 0, .men = 10});
        // Marks every hex of the play area as supplied. The grid is flat with 140 entries per
        // column, so hex 20,5 is entry 20 * 140 + 5 = 2805.
        for (int x = 10; x <= 80; ++x)
            for (int y = 2; y <= 11; ++y)
                gSupplyGrid[x * 140 + y] = 1;
        std::memset(done, 0, sizeof done);
    }
    // The supply grid is a global array, so the marks would otherwise remain for later tests in
    // the same program.
    void TearDown() override { std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 0); }

    // A German unit of a formation type of one slot (type, toe) holding have.
    int UnitWith(int type, int toe, int have, int x = 20, int y = 5) {
        const int ob = w.AddObType({.suffix = "Division", .toe = {{type, toe}}});
        const int u = w.AddUnit({.name = "Unit", .nat = kGermany, .x = x, .y = y, .obType = ob});
        gUnits[u].sqd[0].num = int16_t(have);
        gUnits[u].sqd[0].dam = 0;
        gUnits[u].maxTOE = 100;
        return u;
    }
    static int Pool(int type) { return ElemPoolAt(gElemPool, kGermany, type); }
    // Counts ready and damaged elements together, so a repair or a breakdown during the phase does
    // not look like a gain or a loss.
    static int Held(int u, int slot = 0) { return gUnits[u].sqd[slot].num + gUnits[u].sqd[slot].dam; }
};

TEST_F(ReplacementPhase, EachPassServesItsOwnUnits) {
    w.ElemPool(kGermany, manpower, 100000);
    w.ElemPool(kGermany, rifle, 1000);
    // Five units with the same need of 5 squads and ample pools: whether a unit fills up depends
    // on its status and the pass alone.
    const int ready = UnitWith(rifle, 10, 5);
    const int refit = UnitWith(rifle, 10, 5, 22);
    const int reserve = UnitWith(rifle, 10, 5, 24);
    const int weakStatic = UnitWith(rifle, 10, 5, 26);
    const int hq = UnitWith(rifle, 10, 5, 28);
    gUnits[hq].hq = 3;
    gGameState.unitStatus[refit] = kUnitStatusRefit;
    gGameState.unitStatus[reserve] = kUnitStatusReserve;
    gGameState.unitStatus[weakStatic] = kUnitStatusStatic;

    RunReplacementPhase(kSideAxis, 0, done);
    EXPECT_EQ(Held(refit), 10) << "a refit unit out of contact is served first";
    // Units a pass does not serve must stay unmarked, or the later passes would skip them.
    for (int u : {ready, reserve, weakStatic, hq})
        EXPECT_EQ(done[u], 0) << u;
    EXPECT_EQ(Held(ready), 5);

    RunReplacementPhase(kSideAxis, 1, done);
    EXPECT_EQ(Held(hq), 10) << "HQs in the second pass";
    // Holds 5 of 10, which is 50 % and so under the limit.
    EXPECT_EQ(Held(weakStatic), 10) << "static units below 60 % of their table";
    EXPECT_EQ(done[ready] + done[reserve], 0);

    RunReplacementPhase(kSideAxis, 2, done);
    EXPECT_EQ(Held(ready), 10);
    EXPECT_EQ(Held(reserve), 10) << "reserve status counts as ready";
    // Five units received 5 squads each, 25 in all, and at 10 men a squad that took 250 men.
    EXPECT_EQ(Pool(rifle), 1000 - 25);
    EXPECT_EQ(ElemPoolAt(gElemPool, kGermany, manpower), 100000 - 250);
}

TEST_F(ReplacementPhase, NothingBeforeTheFirstTurnOrForAnotherSide) {
    w.ElemPool(kGermany, manpower, 1000);
    w.ElemPool(kGermany, rifle, 100);
    const int u = UnitWith(rifle, 10, 5);
    w.Turn(0);
    // Pass 2 would serve this ready unit, so the turn is all that holds it back. On turn 1 that
    // reason is gone, and the second call can fail to serve it only because the side is not its
    // own.
    RunReplacementPhase(kSideAxis, 2, done);
    EXPECT_EQ(Held(u), 5);
    w.Turn(1);
    RunReplacementPhase(kSideSoviet, 2, done);
    EXPECT_EQ(Held(u), 5);
    EXPECT_EQ(done[u], 0);
}

TEST_F(ReplacementPhase, UnitsAreOrderedByPriorityDistanceAndWing) {
    struct Case_s {
        int side;
        ReplacementUnit_s a, b;
        bool aFirst;
    };
    // Value-initialises the record, so the fields not named here are zero and cannot tip a
    // comparison.
    auto unit = [](int id, int x, int distance, int priority) {
        ReplacementUnit_s r{};
        r.id = int16_t(id), r.x = int16_t(x), r.distance = int16_t(distance), r.priority = int16_t(priority);
        return r;
    };
    // In the first four rows the winner is worse on the later keys, so a key tested in the wrong
    // order shows. In the first, unit 9 is farther away, farther east and has the higher id, yet
    // its priority puts it in front.
    const Case_s cases[] = {
        {kSideAxis, unit(9, 90, 50, 1), unit(1, 10, 0, 0), true},   // refit flag before all else
        {kSideAxis, unit(9, 90, 5, 0), unit(1, 10, 6, 0), true},    // nearer first
        {kSideAxis, unit(9, 10, 5, 0), unit(1, 90, 5, 0), true},    // Axis: western first
        {kSideSoviet, unit(9, 90, 5, 0), unit(1, 10, 5, 0), true},  // Soviets: eastern first
        {kSideSoviet, unit(1, 40, 5, 0), unit(9, 40, 5, 0), true},  // then the lower id
        {kSideSoviet, unit(9, 40, 5, 0), unit(9, 40, 5, 0), false}, // never before itself
    };
    for (const Case_s& c : cases) {
        EXPECT_EQ(CompareReplacementUnits(c.side, c.a, c.b), c.aFirst) << c.a.id << " " << c.b.id;
        // A sort needs an order that never puts two units each before the other, so every decided
        // pair is also tried the other way round. The last row covers the equal case, which must
        // be false.
        if (c.aFirst) {
            EXPECT_FALSE(CompareReplacementUnits(c.side, c.b, c.a));
        }
    }
}

TEST_F(ReplacementPhase, RefitPassUsesItsShareOfThePools) {
    // Men 100 a squad. The refit unit holds 10 % of the men and wants 20 % of
    // the missing men; doubled that is 80 of 240: a third of the pool.
    const int squad = w.AddElemType({.name = "Heavy Squad", .type = 2, .nat = kGermany, .men = 100});
    w.ElemPool(kGermany, manpower, 1000);
    w.ElemPool(kGermany, squad, 1000);
    // It holds 1000 of the 10000 men in both units and lacks 400 of the 2000 missing. The second
    // unit is there for these shares; having no refit status, it is not served in this pass.
    const int refit = UnitWith(squad, 14, 10);
    UnitWith(squad, 106, 90, 30);
    gGameState.unitStatus[refit] = kUnitStatusRefit;
    RunReplacementPhase(kSideAxis, 0, done);
    // 330 men open: 264 planned (2 squads after the cut), one more as bonus.
    EXPECT_EQ(Held(refit), 13);
    // After the 2 planned squads 130 of the 330 men are left: enough for one bonus squad of 100,
    // but the last 30 do not make another. Three squads cost 300 men and the rest stays for the
    // later passes.
    EXPECT_EQ(ElemPoolAt(gElemPool, kGermany, manpower), 700);
}

TEST_F(ReplacementPhase, FourFifthsArePlannedAndTheBonusGoesToTheLowestFill) {
    // Two different types with plenty in each pool, so the slots compete for men and not for
    // elements.
    const int heavy = w.AddElemType({.name = "Heavy Squad", .type = 2, .nat = kGermany, .men = 100});
    const int assault = w.AddElemType({.name = "Assault Squad", .type = 5, .nat = kGermany, .men = 100});
    w.ElemPool(kGermany, manpower, 1000);
    w.ElemPool(kGermany, heavy, 1000);
    w.ElemPool(kGermany, assault, 1000);
    const int half = UnitWith(heavy, 20, 10);
    const int most = UnitWith(assault, 40, 30, 30);
    RunReplacementPhase(kSideAxis, 2, done);
    // 2000 men wanted, 800 planned: 4 each (fills 700 and 850). The other
    // 200 go one squad at a time to the lower fill, both to the first unit.
    EXPECT_EQ(Held(half), 16);
    EXPECT_EQ(Held(most), 34);
    EXPECT_EQ(ElemPoolAt(gElemPool, kGermany, manpower), 0);
}

TEST_F(ReplacementPhase, TanksComeOnlyFromThePoolWhileSoftTypesAreBuilt) {
    // Pins the class of code 12, on which the case rests. Should the table change, the test stops
    // here instead of failing further down for no visible reason.
    ASSERT_EQ(GetElementCombatClass(12), 9);
    w.ElemPool(kGermany, manpower, 100000);
    w.ElemPool(kGermany, arms, 100000);
    w.ElemPool(kGermany, tank, 2);
    const int armour = UnitWith(tank, 10, 4);
    const int infantry = UnitWith(rifle, 10, 4, 30);
    RunReplacementPhase(kSideAxis, 2, done);
    EXPECT_EQ(Held(armour), 6) << "only the two in the pool";
    EXPECT_EQ(Pool(tank), 0);
    EXPECT_EQ(ElemPoolAt(gElemBuilt, kGermany, tank), 0);
    // How many rifles get built is not fixed by the test; it reads the number and checks that the
    // unit, the pool and the armaments agree with it.
    const int built = ElemPoolAt(gElemBuilt, kGermany, rifle);
    EXPECT_GT(built, 0);
    EXPECT_EQ(Held(infantry), 4 + built) << "built rifles go straight to the unit";
    EXPECT_EQ(Pool(rifle), 0);
    // At 5 armaments a rifle squad the builds account for the whole sum spent. Even one tank, at
    // 40, would break the equation.
    EXPECT_EQ(ElemPoolAt(gElemPool, kGermany, arms), 100000 - 5 * built);
}

TEST_F(ReplacementPhase, VehiclesOfBuiltElementsAreBookedOnceAsSpent) {
    const int vehicles = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .men = 0});
    const int pioneers = w.AddElemType(
        {.name = "Pioneer Squad", .type = kElemCodeMechEngineer, .nat = kGermany, .men = 10, .buildCost = 3});
    // The vehicle need of the built squads depends on this group, so it is checked before anything
    // else.
    ASSERT_EQ(GetElementReplaceGroup(kElemCodeMechEngineer), 2);
    w.ElemPool(kGermany, manpower, 100000);
    w.ElemPool(kGermany, arms, 100000);
    w.ElemPool(kGermany, vehicles, 500);
    const int u = UnitWith(pioneers, 10, 4);
    // Two neighbouring counters hold the vehicles spent, for the turn and for the game. Both are
    // read beforehand, and the test compares differences.
    const int32_t spentTurn = gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowSpent];
    const int32_t spentGame = gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowSpent + 1];
    RunReplacementPhase(kSideAxis, 2, done);
    const int built = ElemPoolAt(gElemBuilt, kGermany, pioneers);
    ASSERT_GT(built, 0);
    EXPECT_EQ(Held(u), 4 + built);
    EXPECT_EQ(Pool(vehicles), 500 - 2 * built);
    // Each built squad takes 2 vehicles. Booking them at the build and again on arrival in the
    // unit would give 4 a squad here, while the pool would still show 2.
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowSpent] - spentTurn, 2 * built);
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowSpent + 1] - spentGame, 2 * built);
}

TEST_F(ReplacementPhase, AShortTypeGoesFirstByShareThenToTheLowerFill) {
    w.ElemPool(kGermany, manpower, 100000);
    // Four elements are wanted and 2 exist, while men are plentiful, so the type itself is what
    // runs short.
    w.ElemPool(kGermany, foreign, 2);
    const int wantsThree = UnitWith(foreign, 10, 7);
    const int wantsOne = UnitWith(foreign, 2, 1, 30);
    RunReplacementPhase(kSideAxis, 2, done);
    // Shares 3 x 2 / 4 = 1 and 1 x 2 / 4 = 0; the last element goes to the
    // half-empty slot (fill 500 against 800).
    EXPECT_EQ(Held(wantsThree), 8);
    EXPECT_EQ(Held(wantsOne), 2);
    EXPECT_EQ(Pool(foreign), 0);
}

TEST_F(ReplacementPhase, HiwiRoomInLabourAndSupportSlots) {
    struct Case_s {
        // The tie holds the slot number plus one, with 0 for no slot. As the call asks about slot
        // 0, a tie of 1 is its own and a tie of 5 belongs to another slot.
        const char* what;
        int type, held, guards, nat, year, hiwiMen, assigned, tiedTo, candidates, room;
    };
    // The limit is a share of held plus candidates, 20 + 5 = 25, rounded down, less those already
    // assigned; the candidates and the men in the pool cap it further. With 15 assigned, 17 - 15 =
    // 2 remain. For support 30 % gives 7, which the 5 candidates cut to 5, and 10 % gives 2.
    const Case_s cases[] = {
        {"labour: 70 % of 25 is 17", kElemCodeLaborSquad, 20, 0, kGermany, 1942, 100000, 0, 0, 5, 5},
        {"labour: the pool holds 2", kElemCodeLaborSquad, 20, 0, kGermany, 1942, 40, 0, 0, 5, 2},
        {"labour: 12 already Hiwis", kElemCodeLaborSquad, 20, 0, kGermany, 1942, 100000, 15, 1, 5, 2},
        {"support: 30 % of 25", kElemCodeSupport, 20, 0, kGermany, 1942, 100000, 0, 0, 5, 5},
        {"support, status 3: 10 % of 25", kElemCodeSupport, 20, 3, kGermany, 1942, 100000, 0, 0, 5, 2},
        {"before 1942", kElemCodeLaborSquad, 20, 0, kGermany, 1941, 100000, 0, 0, 5, 0},
        {"not German", kElemCodeLaborSquad, 20, 0, 2, 1942, 100000, 0, 0, 5, 0},
        {"tied to another slot", kElemCodeLaborSquad, 20, 0, kGermany, 1942, 100000, 3, 5, 5, 0},
    };
    for (const Case_s& c : cases) {
        // Starts each case in a fresh world, so units and assignments of the case before cannot
        // affect it.
        SetUp();
        w.Date(c.year, 12, 1);
        const int u = UnitWith(c.type == kElemCodeLaborSquad ? labour : support, 30, c.held);
        Unit_s& unit = gUnits[u];
        // Set afterwards, as UnitWith makes German units.
        unit.nat = int16_t(c.nat);
        unit.guards = uint8_t(c.guards);
        // Labour and support slots keep separate count and tie fields in the unit. The references
        // pick the pair that matches the case, so the lines below serve both.
        uint8_t& assigned = c.type == kElemCodeLaborSquad ? unit.hiwi_Lab : unit.hiwi_Sup;
        uint8_t& tie = c.type == kElemCodeLaborSquad ? unit.hiwi_LabId : unit.hiwi_SupId;
        assigned = uint8_t(c.assigned);
        tie = uint8_t(c.tiedTo);
        gGameState.hiwiReturned = c.hiwiMen;
        EXPECT_EQ(GetHiwiAssignmentRoom(u, 0, 0, 0, c.candidates), c.room) << c.what;
    }
    gGameState.hiwiReturned = 1000;
    // The world is still that of the last case, a German unit in December 1942, and there are Hiwi
    // men to hand. The type of the slot is thus the one reason left for 0.
    const int u = UnitWith(rifle, 10, 5);
    EXPECT_EQ(GetHiwiAssignmentRoom(u, 0, 0, 0, 5), 0) << "rifle slots take no Hiwis";
}

TEST_F(ReplacementPhase, HiwisArriveInTheLabourSlotInPlaceOfTheNationsMen) {
    w.ElemPool(kGermany, manpower, 100000);
    w.ElemPool(kGermany, labour, 100);
    gGameState.hiwiReturned = 20 * 3; // the men of three squads
    // Wants 5 squads. The Hiwi men fill three of them, 60 men at 20 each, and the nation's
    // manpower pays for the other two, 40 men.
    const int u = UnitWith(labour, 25, 20);
    RunReplacementPhase(kSideAxis, 2, done);
    EXPECT_EQ(Held(u), 25);
    EXPECT_EQ(gUnits[u].hiwi_Lab, 3);
    // Slot 0 is recorded as 1, since 0 means that no slot is tied.
    EXPECT_EQ(gUnits[u].hiwi_LabId, 1);
    EXPECT_EQ(gGameState.hiwiReturned, 0);
    EXPECT_EQ(ElemPoolAt(gElemPool, kGermany, manpower), 100000 - 2 * 20);
}

TEST_F(ReplacementPhase, MoraleBlendsTowardsTheReplacementMoraleByElementsReceived) {
    // At Morale Level 150 the German base of 1942 (70) is held at 99, so the
    // randomized base is 80 + a draw below 20 on the unit's stream. A unit of
    // morale 40 holding 20 of 30 gets 10; one already full gets nothing.
    struct Case_s {
        float die;  // every number the unit's stream holds next
        int morale; // after the phase
    } const cases[] = {
        {0.999f, 44}, // base 99: replacement morale (2 x 40 + 99) / 3 up = 60, (40 x 40 + 60 x 10) / 50
        {0.0f, 43},   // base 80: replacement morale 54, (40 x 40 + 54 x 10) / 50 = 42.8 up
    };
    for (const Case_s& c : cases) {
        SetUp();
        gGameState.options.words[kOptionBlockAxis][kOptMoraleLevel] = 150;
        w.ElemPool(kGermany, manpower, 100000);
        w.ElemPool(kGermany, rifle, 1000);
        const int short10 = UnitWith(rifle, 30, 20);
        // A unit with nothing to receive stands beside the short one, to show that the phase by
        // itself does not move morale.
        const int full = UnitWith(rifle, 30, 30, 30);
        for (int u : {short10, full}) {
            gUnits[u].morale = 40;
            TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
            ASSERT_TRUE(s != nullptr && s->RowFilled(u));
            // Overwrites the whole ring of the unit's stream, so whichever position is read next,
            // the draw is the wanted number. It has to come after SetUp, which seeds the streams
            // anew.
            float* ring = const_cast<float*>(s->RowPool(u));
            std::fill(ring, ring + kRandomRingSize, c.die);
        }
        RunReplacementPhase(kSideAxis, 2, done);
        // The blend is weighted by the 10 squads received, so the expected morale means nothing
        // unless the unit was filled completely.
        ASSERT_EQ(Held(short10), 30);
        EXPECT_EQ(gUnits[short10].morale, c.morale) << c.die;
        EXPECT_EQ(Held(full), 30);
        EXPECT_EQ(gUnits[full].morale, 40) << "a unit that received nothing keeps its morale";
    }
}

TEST_F(ReplacementPhase, EachPassFilesItsTablePerNation) {
    w.ElemPool(kGermany, manpower, 100000);
    w.ElemPool(kGermany, rifle, 1000);
    const int u = UnitWith(rifle, 10, 5);
    gGameState.unitStatus[u] = kUnitStatusRefit;
    // Collects the texts of one category in the order listed. The array has room for 64 entries,
    // and the loop stops there even if more are reported.
    auto lines = [](int category) {
        int found[64] = {};
        const int n = ListEventMessages(category, found);
        std::vector<std::string> out;
        for (int i = 0; i < n && i < 64; ++i)
            out.push_back(EngUtf16ToUtf8(gEventMsgs[found[i]].text));
        return out;
    };
    // Formats like the report, with fixed column widths. The longest row comes to 104 characters,
    // well inside the buffer; a longer one would be cut off by snprintf and not overrun it.
    auto format = [](const char* f, auto... v) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, f, v...);
        return std::string(buffer);
    };
    for (int pass = 0; pass < 3; ++pass)
        RunReplacementPhase(kSideAxis, pass, done);
    // Passes without a unit to serve must file nothing at all, not even headings. The first unit
    // went in pass 0, so that pass alone leaves a table.
    EXPECT_TRUE(lines(kEventCatRefitReplacementsB).empty()) << "no unit of the second pass";
    EXPECT_TRUE(lines(kEventCatNormalReplacements).empty()) << "the refit unit was served already";
    const GroundElem_s& e = gGroundElems[rifle];
    // The pool columns show the stock before the pass, 100000 men and 1000 squads, although 50 men
    // and 5 squads were used. The whole list is compared, so an extra, missing or misplaced line
    // fails too.
    const std::vector<std::string> expected = {
        format("___ %s ___", NationName(kGermany)),
        format("%-20.20s %8s %8s %8s %8s", "RESOURCE", "POOL", "USED", "BACK", "LOST"),
        format("%-20.20s %8d %8d %8d %8d", "Manpower", 100000, 50, 0, 0),
        format("%-20.20s %8d %8d %8d %8d", "Hiwis", 0, 0, 0, 0),
        format("%-20.20s %8d %8d", "Armaments", 0, 0),
        format("%-20.20s %8d %8d", "Vehicles", 0, 0),
        " ",
        format("%-26.26s %5s %7s %7s %7s %7s %7s %7s %7s %7s %7s", "ELEMENT", "DATE", "POOL", "READY",
               "DAMAGED", "WANTED", "BUILT", "CONV", "ADDED", "BACK", "LOST"),
        format("%-26.26s %2d/%2d %7d %7d %7d %7d %7d %7d %7d %7d %7d", "Rifle Squad", int(e.month),
               int(e.year) % 100, 1000, 5, 0, 5, 0, 0, 5, 0, 0),
    };
    EXPECT_EQ(lines(kEventCatRefitReplacementsA), expected);
}

TEST_F(ReplacementPhase, ElementsAndMenAreConservedAndARunRepeats) {
    // Pools are kept short on purpose: with 3 rifles and 1 tank against the wants of six units,
    // the phase has to build, share out, swap and use Hiwis, and each of these could lose or
    // double something.
    w.ElemPool(kGermany, manpower, 5000);
    w.ElemPool(kGermany, arms, 300);
    w.ElemPool(kGermany, rifle, 3);
    w.ElemPool(kGermany, tank, 1);
    w.ElemPool(kGermany, labour, 4);
    // A second tank type with a pool: tank slots may swap to it.
    const int tankIII = w.AddElemType(
        {.name = "PzKw III", .type = 12, .nat = kGermany, .men = 5, .armor = 30, .buildCost = 30});
    w.ElemPool(kGermany, tankIII, 40);
    gGameState.hiwiReturned = 200;
    std::vector<int> units;
    // The counts vary with i so that the units differ in fill and in damaged elements. Unit 1 is
    // on refit and goes in pass 0, and unit 4 holds 30 rifles against a table of 12, so some must
    // flow back.
    for (int i = 0; i < 6; ++i) {
        const int ob = w.AddObType({.suffix = "Division", .toe = {{rifle, 12}, {tank, 6}, {labour, 10}}});
        const int u = w.AddUnit({.name = "Unit", .nat = kGermany, .x = 20 + 3 * i, .y = 4 + i, .obType = ob});
        Unit_s& unit = gUnits[u];
        unit.maxTOE = 100;
        unit.sqd[0].num = int16_t(2 + i), unit.sqd[0].dam = int16_t(i % 3);
        unit.sqd[1].num = int16_t(1 + i / 2), unit.sqd[1].dam = int16_t(i % 2);
        unit.sqd[2].num = int16_t(3 + i);
        if (i == 1) gGameState.unitStatus[u] = kUnitStatusRefit;
        if (i == 4) unit.sqd[0].num = 30; // a surplus to send back
        units.push_back(u);
    }
    const int types[] = {rifle, tank, tankIII, labour};
    // Sums one type over all the places it can be. Built elements are subtracted because they are
    // new: if 3 are built and sent to a slot, the slot adds 3 and the built count takes 3 off, so
    // the sum holds.
    auto elements = [&](int type) {
        int64_t n = int64_t(ElemPoolAt(gElemPool, kGermany, type)) +
                    ElemPoolAt(gElemTransitPool, kGermany, type) - ElemPoolAt(gElemBuilt, kGermany, type) +
                    gGameState.destroyedElems[kLossSetTurn][kSideAxis][type];
        for (int u : units)
            for (const Squad_s& s : gUnits[u].sqd)
                if (s.u == type) n += s.num + s.dam;
        return n;
    };
    // The same for men. Hiwis are included because they serve inside the slots, and disabled and
    // killed men because they left the pools without vanishing from the books.
    auto men = [&]() {
        const GameState_s& gs = gGameState;
        int64_t n = int64_t(ElemPoolAt(gElemPool, kGermany, manpower)) +
                    ElemPoolAt(gElemTransitPool, kGermany, manpower) + gs.hiwiReturned + gs.hiwiTransferPool +
                    gs.turnMenLost[kSideAxis][kMenLostDisabled] + gs.turnMenLost[kSideAxis][kMenLostKilled];
        for (int u : units)
            n += MenInUnitSlots(u);
        return n;
    };
    std::map<int, int64_t> before;
    for (int t : types)
        before[t] = elements(t);
    const int64_t menBefore = men();

    // Snapshot of what the phase changes, to run it a second time.
    std::vector<Unit_s> unitsCopy(gUnits, gUnits + kMaxUnits);
    std::vector<int32_t> pools(&gElemPool[0][0], &gElemPool[0][0] + sizeof gElemPool / sizeof(int32_t));
    // Kept on the heap, since the state holds whole tables and would take a lot of stack.
    auto state = std::make_unique<GameState_s>(gGameState);
    // Seeds and clears the marks before the three passes. Without the seed the runs would draw
    // different numbers, and with old marks a second run would skip the units already served.
    auto runAll = [&]() {
        SeedAllRandom(23);
        std::memset(done, 0, sizeof done);
        for (int pass = 0; pass < 3; ++pass)
            RunReplacementPhase(kSideAxis, pass, done);
    };
    runAll();
    for (int t : types)
        EXPECT_EQ(elements(t), before[t]) << "type " << t;
    EXPECT_EQ(men(), menBefore);
    int gained = 0;
    for (int u : units)
        gained += Held(u, 0) + Held(u, 1) + Held(u, 2);
    EXPECT_GT(gained, 0);

    std::vector<Unit_s> firstUnits(gUnits, gUnits + kMaxUnits);
    std::vector<int32_t> firstPools(&gElemPool[0][0], &gElemPool[0][0] + pools.size());
    auto firstState = std::make_unique<GameState_s>(gGameState);
    // Again, and once more with every type scanned for the swaps.
    for (bool plain : {false, true}) {
        std::copy(unitsCopy.begin(), unitsCopy.end(), gUnits);
        std::copy(pools.begin(), pools.end(), &gElemPool[0][0]);
        std::memset(gElemTransitPool, 0, sizeof gElemTransitPool);
        std::memset(gElemBuilt, 0, sizeof gElemBuilt);
        gGameState = *state;
        SetPlainUpgradeSearch(plain);
        runAll();
        SetPlainUpgradeSearch(false);
        // Compares raw bytes of all units, pools and the game state, so a difference in any field
        // shows, even one that the sums above would miss. The second round also holds the indexed
        // swap search to the result of the full scan.
        EXPECT_EQ(std::memcmp(firstUnits.data(), gUnits, sizeof(Unit_s) * kMaxUnits), 0) << plain;
        EXPECT_EQ(std::memcmp(firstPools.data(), gElemPool, sizeof gElemPool), 0) << plain;
        EXPECT_EQ(std::memcmp(firstState.get(), &gGameState, sizeof gGameState), 0) << plain;
    }
}

} // namespace
