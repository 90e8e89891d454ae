// Air supply and airborne drops: what a drop delivers away from an
// airfield, the dumps an HQ makes of it, the cut-off units an air base
// supplies, and what a para unit leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "air/bases/air_bases.h"
#include "air/missions/air_supply.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// Runs the supply and drop functions against a small fixture world and reads the results back from
// gUnits, the element pool and the map lines drawn. Much of the input travels through globals:
// gAirSupplyKind picks the cargo, gAirDropTarget the receiving HQ, and gGameState.airSelection the
// target hex. SetUp therefore rebuilds the world and sets those globals afresh before a test. The
// air base at 60,60 matters to many results, since a drop at it or beside it arrives whole and one
// further off loses part.
class AirSupply : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int baseType = 0, rifleType = 0, base = 0, rifle = 0, gun = 0, heavyGun = 0, paraType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(40, 40, 120, 100);
        w.ControlRect(40, 40, 120, 100, kSideAxis);
        w.Date(1941, 8, 1);
        w.Turn(3);
        SeedAllRandom(9);
        baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        gun = w.AddElemType({.name = "Light Gun", .type = 5, .nat = 1, .men = 4, .loadCost = 300});
        heavyGun = w.AddElemType({.name = "Heavy Gun", .type = 5, .nat = 1, .men = 6, .loadCost = 700});
        rifleType = w.AddObType(
            {.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1, .toe = {{rifle, 100}}});
        paraType = w.AddObType({.suffix = "Airborne Brigade",
                                .type = kObTypeParachute,
                                .obClass = 1,
                                .nat = 1,
                                .toe = {{rifle, 40}, {gun, 10}, {heavyGun, 10}}});
        base =
            w.AddUnit({.name = "Air Base", .nat = 1, .x = 60, .y = 60, .obType = baseType, .hq = kHqAirBase});
        GameState_s& gs = gGameState;
        gs.playerSide = kSideAxis;
        gs.selection = UnitList_s{};
        gs.airSelection = UnitList_s{};
        gAirDropTarget = 0;
        gAirSupplyKind = 1;
    }
    void TearDown() override {
        gAirDropTarget = 0;
        gAirSupplyKind = 0;
        gGameState.mapMode = 0;
    }
};

// Kind 1 must deliver 1000 to 2999 of the 4000, so at least a quarter arrives and at least a
// quarter is lost. Kind 2 gives two thirds of that: 1000 x 2 / 3 = 666 and 2999 x 2 / 3 = 1999.
TEST_F(AirSupply, ADropAwayFromAnAirfieldLosesUpToThreeQuarters) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 80, .y = 70, .obType = rifleType});
    int low = 9999, high = 0;
    for (int i = 0; i < 300; ++i) {
        gAirSupplyKind = 1;
        const int got = GetAirDropDelivered(u, 80, 70, 4000);
        ASSERT_GE(got, 1000);
        ASSERT_LE(got, 2999);
        low = std::min(low, got);
        high = std::max(high, got);
        gAirSupplyKind = 2;
        const int fuel = GetAirDropDelivered(u, 80, 70, 4000);
        ASSERT_GE(fuel, 666);
        ASSERT_LE(fuel, 1999) << "fuel: two thirds";
    }
    // The bounds in the loop would also pass for a constant result; these two demand that the 300
    // draws spread over nearly the whole range.
    EXPECT_LT(low, 1400);
    EXPECT_GT(high, 2600);
    gAirSupplyKind = 1;
    EXPECT_EQ(GetAirDropDelivered(u, 61, 60, 4000), 4000) << "next to an own air base on clear ground";
    EXPECT_EQ(GetAirDropDelivered(u, 60, 60, 4000), 4000) << "at the base";
    w.Terrain(60, 60, 3);
    EXPECT_LT(GetAirDropDelivered(u, 61, 60, 4000), 3000) << "the base on rough ground is no airfield";
    // The terrain goes back to clear before the owner changes, so the loss below can only come
    // from the base belonging to the other side.
    w.Terrain(60, 60, 1);
    gUnits[base].player = kSideSoviet;
    EXPECT_LT(GetAirDropDelivered(u, 61, 60, 4000), 3000) << "an enemy's base";
}

// A fresh HQ is made in every pass, so its dump count starts at zero and a delivery of 5000 must
// turn into 2 or 3 elements. Both counts must turn up within the 40 passes.
TEST_F(AirSupply, AnHqTurnsADropIntoDumpElements) {
    const int dumpElem = w.AddElemType({.name = "Supply Dump", .type = 97, .nat = 1});
    const int fuelElem = w.AddElemType({.name = "Fuel Dump", .type = 98, .nat = 1});
    const int hqType = w.AddObType({.suffix = "Corps HQ",
                                    .type = 10,
                                    .obClass = 2,
                                    .nat = 1,
                                    .toe = {{rifle, 10}, {dumpElem, 0}, {fuelElem, 0}}});
    int seen[4] = {};
    for (int i = 0; i < 40; ++i) {
        const int hq = w.AddUnit({.name = "XX", .nat = 1, .x = 61, .y = 60, .obType = hqType, .hq = 4});
        ASSERT_GT(hq, 0);
        gUnits[hq].sqd[1].u = int16_t(dumpElem);
        gUnits[hq].sqd[1].num = 0;
        gAirDropTarget = hq;
        DeliverAirSupply(61, 60, 5000, 0, false);
        const int dumps = gUnits[hq].sqd[1].num;
        // Must stay an ASSERT: dumps indexes seen, which has room for 0 to 3 only.
        ASSERT_TRUE(dumps == 2 || dumps == 3) << dumps;
        ++seen[dumps];
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

// The unit needs 10000 + 6000 + 4000 = 20000. A 5 % delivery is 1000 and marks it kSuppliedByAir;
// 4 % is 800 and leaves inSupply at 0, though the tons are booked and supplies land either way.
TEST_F(AirSupply, FivePercentOfItsNeedsByAirCountsAsSuppliedByAir) {
    struct Row {
        int percent;
        int inSupply;
    };
    for (const Row r : {Row{5, kSuppliedByAir}, Row{4, 0}}) {
        const int u = w.AddUnit({.name = "2nd", .nat = 1, .x = 61, .y = 60, .obType = rifleType});
        Unit_s& unit = gUnits[u];
        unit.inSupply = 0;
        unit.sNeed = 10000;
        unit.aNeed = 6000;
        unit.fNeed = 4000;
        unit.sup = unit.ammo = unit.fuel = 0;
        Unit_s& b = gUnits[base];
        b.inSupply = 0;
        b.sNeed = b.aNeed = b.fNeed = 0;
        b.airSupplyRg = 0;
        gGameState.mapMode = kMapModeAirTransport;
        // This call also writes to the base: finding airSupplyRg at 0, it stores the default range
        // there. The base's own needs were cleared above so that they add nothing to the 20000.
        ASSERT_EQ(GetAirSupplyNeedInRange(base), 20000);
        EXPECT_EQ(b.airSupplyRg, 10) << "an unset range is 10";
        ASSERT_TRUE(IsAirSupplyBase(base));
        DistributeAirSupplyFromBase(20000 * r.percent / 100, base);
        EXPECT_EQ(unit.inSupply, r.inSupply) << r.percent << " %";
        EXPECT_EQ(unit.airSupplyTons, 20000 * r.percent / 100);
        EXPECT_GT(unit.sup, 0) << "landed at the base: arrives whole";
        // Takes the finished unit out of play. Left beside the base, it would add its own needs to
        // the next row's total.
        unit.type = 0; // out of the next round
        unit.x = 0;
        w.LinkUnitsIntoHexes();
    }
    gUnits[base].airSupplyTons = -1;
    EXPECT_FALSE(IsAirSupplyBase(base)) << "barred from air supply";
}

// Three ReduceParaUnit calls act on the same unit, so each starts from what the last one left. The
// arguments after the unit are elements destroyed, elements damaged, trips flown, then the load
// needed and the part of it not carried.
TEST_F(AirSupply, AParaUnitLeavesBehindWhatThePlanesDidNotCarry) {
    const int para = w.AddUnit({.name = "7th", .nat = 1, .x = 80, .y = 70, .obType = paraType, .exp = 60});
    Unit_s& u = gUnits[para];
    u.inSupply = 50;
    u.cur = 10;
    u.truck = 0;
    gGameState.airSelection.targetX = 80;
    gGameState.airSelection.targetY = 70;
    EXPECT_TRUE(CanUnitParaDrop(para));
    const int poolRifles = ElemPoolAt(gElemPool, 1, rifle);
    const int poolHeavy = ElemPoolAt(gElemPool, 1, heavyGun);
    // Nothing needed beyond the planes lost: nothing is left behind.
    ReduceParaUnit(para, 0, 0, 2, 0, 0);
    EXPECT_EQ(u.sqd[0].num, 40);
    EXPECT_EQ(u.sqd[1].num, 10);
    EXPECT_EQ(u.sqd[2].num, 0) << "heavy guns stay behind whole without an airfield";
    EXPECT_EQ(ElemPoolAt(gElemPool, 1, heavyGun), poolHeavy + 10) << "to the pool: the unit is in supply";
    EXPECT_EQ(u.sqd[0].fat, 20) << "ten points a trip away from an airfield";
    // 40 rifles and 10 light guns less 2 destroyed and 1 damaged leave 47. Checking the sum keeps
    // the test independent of which slot takes the losses.
    ReduceParaUnit(para, 2, 1, 1, 3, 0);
    EXPECT_EQ(u.sqd[0].num + u.sqd[1].num, 47) << "two destroyed and one damaged";
    // Half the load not carried: half of each slot stays behind.
    const int rifles = u.sqd[0].num;
    ReduceParaUnit(para, 0, 0, 1, 10, 5);
    // Only whole elements stay behind: of 39 rifles, 39 x 5 / 10 = 19 would be left and 20 would
    // fly.
    EXPECT_EQ(u.sqd[0].num, rifles - rifles * 5 / 10);
    // The stock was read before the first call, so this also requires that the losses of the
    // second call put no rifles into the pool.
    EXPECT_EQ(ElemPoolAt(gElemPool, 1, rifle), poolRifles + rifles * 5 / 10);
    EXPECT_LE(u.sqd[0].fat, 90) << "fatigue capped";
}

// The target 61,60 touches the base at 60,60, so the heavy guns that stayed behind in the test
// above now fly. Three trips cost 3 points of fatigue here; at the ten points a trip charged away
// from an airfield they would cost 30.
TEST_F(AirSupply, NextToAnAirfieldHeavierGunsFlyWithFatigue) {
    const int para = w.AddUnit({.name = "7th", .nat = 1, .x = 61, .y = 60, .obType = paraType, .exp = 60});
    Unit_s& u = gUnits[para];
    u.inSupply = 50;
    u.truck = 30;
    u.fuel = 900;
    gGameState.airSelection.targetX = 61;
    gGameState.airSelection.targetY = 60;
    ReduceParaUnit(para, 0, 0, 3, 0, 0);
    EXPECT_EQ(u.sqd[1].num, 10);
    EXPECT_EQ(u.sqd[1].fat, 3) << "a trip a point near a base";
    EXPECT_EQ(u.sqd[2].num, 10) << "a load cost below 800 flies near a base";
    EXPECT_EQ(u.sqd[2].fat, 3);
    // Raises the load cost from 700 past the limit of 800. The gun still flies, and its fatigue is
    // cleared first so that the 99 comes from the second call alone.
    gGroundElems[heavyGun].loadCost = 900;
    u.sqd[2].fat = 0;
    ReduceParaUnit(para, 0, 0, 3, 0, 0);
    EXPECT_EQ(u.sqd[2].num, 10);
    EXPECT_EQ(u.sqd[2].fat, 99) << "the heaviest arrive worn out";
    // The base is next to the target hex, not in it, and that is not enough to keep the 900 of
    // fuel.
    EXPECT_EQ(u.fuel, 0) << "fuel lost without a base in the target hex";
}

// GetSelectedAirliftUnit wants exactly one flagged candidate plus a flagged air base, and returns
// 0 otherwise. It is not a pure query: it clears the flag of an entry that is neither, so the
// selection may differ after the call.
TEST_F(AirSupply, TheLiftCountsOnlyAnUnambiguousSelection) {
    const int a = w.AddUnit({.name = "1st", .nat = 1, .x = 60, .y = 60, .obType = rifleType});
    const int b = w.AddUnit({.name = "2nd", .nat = 1, .x = 60, .y = 60, .obType = rifleType});
    gUnits[a].cur = gUnits[b].cur = 5;
    UnitList_s& s = gGameState.selection;
    s.count = 3;
    s.ids[0] = a;
    s.ids[1] = base;
    s.ids[2] = b;
    s.flags[0] = s.flags[1] = 1;
    EXPECT_EQ(GetSelectedAirliftUnit(), a);
    s.flags[2] = 1;
    EXPECT_EQ(GetSelectedAirliftUnit(), 0) << "two candidates";
    // Replaces the base by the second unit and sets cur of the first to 0. Slot 1 is still
    // flagged, so one candidate is left but no base to lift it.
    s.ids[1] = b;
    gUnits[a].cur = 0;
    s.flags[2] = 0;
    EXPECT_EQ(GetSelectedAirliftUnit(), 0) << "no air base";
    EXPECT_EQ(s.flags[0], 0) << "neither a candidate nor a base: unflagged";
}

// Kind 1 draws on supplies, kind 2 on fuel, and the stock caps the take: 4000 asked of 3000 gives
// 3000. Kind 0 splits the load with the odd pound on supplies, so 4001 is 2001 + 2000. When fuel
// holds only 1000, supplies make up the shortfall as far as they go: 3000 + 1000 = 4000.
TEST_F(AirSupply, ALoadIsTakenByKindFromTheBase) {
    Unit_s& b = gUnits[base];
    struct Row {
        int kind, sup, fuel, pounds, taken, supAfter, fuelAfter;
    };
    const Row rows[] = {{1, 3000, 3000, 4000, 3000, 0, 3000},
                        {2, 3000, 5000, 4000, 4000, 3000, 1000},
                        {0, 3000, 1000, 4001, 4000, 0, 0},
                        {0, 9000, 9000, 4001, 4001, 9000 - 2001, 9000 - 2000}};
    for (const Row& r : rows) {
        gAirSupplyKind = r.kind;
        b.sup = r.sup;
        b.fuel = r.fuel;
        EXPECT_EQ(TakeAirDropLoad(base, r.pounds), r.taken) << r.kind;
        EXPECT_EQ(b.sup, r.supAfter) << r.kind;
        EXPECT_EQ(b.fuel, r.fuelAfter) << r.kind;
    }
}

// The lift of a drop draws each transport's route, unless the mission is
// flown hidden from a watching side that plays with fog of war.
int gRouteLines = 0;
bool CountRouteLine(int, int, int, int, uint32_t) {
    ++gRouteLines;
    return true;
}

// Hiding affects the drawing, not the lift, so the hidden rows must still count all 9 planes. Side
// 1 moves and side 2 watches, which is why the fog flag goes into the options of side 2.
TEST_F(AirSupply, ADropsRouteStaysHiddenFromAWatcherInTheFog) {
    const int ju52 = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 2400, .range = 630});
    const int g = w.AddAirGroup({.name = "KGr", .nat = 1, .aircraft = ju52, .base = base, .planes = 9});
    UnitList_s& a = gGameState.airSelection;
    a.count = 1;
    a.ids[0] = g;
    a.flags[0] = 1;
    a.x = 60;
    a.y = 60;
    a.targetX = 70;
    a.targetY = 62;
    const int battle = 5;
    struct Row {
        int flag, movingComputer, watcherFog, watcherComputer, attacker;
        bool shown;
    };
    const Row rows[] = {
        {0, 0, 1, 0, 1, true},  // not flown hidden
        {2, 0, 1, 0, 1, false}, // hidden from a human watcher in the fog
        {2, 0, 0, 0, 1, true},  // the watcher sees everything
        {1, 0, 1, 0, 1, true},  // flag 1 hides only the computer's missions
        {1, 1, 1, 0, 1, false}, //
        {2, 0, 1, 1, 1, true},  // a computer watcher of the mover's own mission
        {2, 0, 1, 1, 2, false}, //
    };
    // The hook and the current battle are globals that TearDown does not restore, so they are
    // saved here. The loop uses EXPECT, not ASSERT, so a failed row cannot skip the restore at the
    // end.
    UiMapLineHook saved = gMapLineHook;
    gMapLineHook = CountRouteLine;
    const int32_t savedBattle = gCurrentBattle;
    // CountAirborneLiftPlanes takes no arguments; the mission flag and the attacker side reach it
    // through this battle's record.
    gCurrentBattle = battle;
    for (const Row& r : rows) {
        gBattles[battle].airMissionFlag = uint8_t(r.flag);
        gBattles[battle].attackerSide = int16_t(r.attacker);
        gGameState.options.words[1][kOptComputerControlled] = r.movingComputer;
        gGameState.options.words[2][kOptComputerControlled] = r.watcherComputer;
        gGameState.options.words[2][kOptFogOfWar] = r.watcherFog;
        gRouteLines = 0;
        EXPECT_EQ(CountAirborneLiftPlanes(), 9) << "flag " << r.flag;
        EXPECT_EQ(gRouteLines, r.shown ? 2 : 0) << "flag " << r.flag << " attacker " << r.attacker;
    }
    gMapLineHook = saved;
    gCurrentBattle = savedBattle;
    gBattles[battle] = Battle_s{};
    for (int side = 1; side <= 2; ++side)
        gGameState.options.words[side][kOptComputerControlled] =
            gGameState.options.words[side][kOptFogOfWar] = 0;
}

} // namespace
