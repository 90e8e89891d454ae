// Units entering the map: reinforcements at their arrival hex or a location,
// units leaving play rebuilt behind the front (Volksgrenadiers in late 1944),
// parked for good, or, for Soviet divisions of 1941, reorganised into a new
// unit that arrives some weeks later; and partisan battalions raised at a
// hideout.
#include "forces/units/unit_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// Matches on the start of the text only: rfind with position 0 can succeed nowhere but at index 0,
// so a message that merely contains the words further on isn't counted. Entries with category 0
// are skipped as unused. An empty start matches whatever is in use, which lets a test ask whether
// there was an event at all.
int CountArrivalEvents(const std::u16string& start) {
    int n = 0;
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category != 0 && std::u16string(m.text).rfind(start, 0) == 0) ++n;
    return n;
}

// Returns the first matching text, or an empty string when there is none. It only feeds a failure
// message, to show what was written instead of the expected wording.
std::u16string FirstArrivalEvent(const std::u16string& start) {
    for (const EventMsg_s& m : gEventMsgs)
        if (std::u16string(m.text).rfind(start, 0) == 0) return m.text;
    return {};
}

// A map split between columns 34 and 35: side 1 holds the west with two linked cities, side 2 the
// east with one. Each side has a headquarters to which units can be attached. The tests take a
// unit off the map or give it an arrival hex, call the arrival code, then read gUnits and the
// event messages.
class UnitArrival : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, sovSquad = 0, tankElem = 0, infantry = 0, volks = 0, rifle = 0, tankDiv = 0, tankBde = 0,
        hc = 0, sovHc = 0, okh = 0, stavka = 0, axisWest = 0, axisEast = 0, sovCity = 0;

    // Also called from inside test bodies that loop over cases, so it has to rebuild everything
    // from Clear() on. A test's own date, turn or seed must be set after this call, or it is
    // overwritten.
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1941, 10, 2);
        w.Turn(15, 200);
        w.SideToMove(2);
        w.ControlRect(10, 10, 34, 59, 1);
        w.ControlRect(35, 10, 59, 59, 2);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        sovSquad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10});
        tankElem = w.AddElemType({.name = "T-26", .type = 5, .nat = 12, .men = 4});
        infantry = w.AddObType({.suffix = "Infantry Division", .nat = 1, .toe = {{squad, 9}}});
        // Available from August 1944, so the tests dated September 1944 can meet a conversion and
        // the one of March 1942 can't.
        volks = w.AddObType({.suffix = "Volksgrenadier Division",
                             .nat = 1,
                             .toe = {{squad, 7}},
                             .firstYear = 1944,
                             .firstMonth = 8});
        // Nine squads of ten men: the source of the 90 men in the arrival message and of the squad
        // limits checked on a reorganised division.
        rifle = w.AddObType({.suffix = "Rifle Division", .nat = 12, .toe = {{sovSquad, 9}}});
        tankDiv = w.AddObType({.suffix = "Tank Division", .type = 1, .nat = 12, .toe = {{tankElem, 20}}});
        tankBde = w.AddObType({.suffix = "Tank Brigade", .type = 1, .nat = 12, .toe = {{tankElem, 8}}});
        hc = w.AddObType({.suffix = "HQ", .type = 11, .obClass = 2, .nat = 1, .toe = {{squad, 2}}});
        sovHc = w.AddObType({.suffix = "HQ", .type = 11, .obClass = 2, .nat = 12, .toe = {{sovSquad, 2}}});
        okh = w.AddUnit({.name = "O.K.H.", .nat = 1, .x = 12, .y = 12, .obType = hc, .hq = 1});
        stavka = w.AddUnit({.name = "STAVKA", .nat = 12, .x = 58, .y = 58, .obType = sovHc, .hq = 1});
        axisWest = w.AddCity("Axis West", 15, 50, 1, 1);
        axisEast = w.AddCity("Axis East", 25, 30, 1, 1);
        sovCity = w.AddCity("Soviet Rear", 55, 30, 2, 12);
        for (int c : {axisWest, axisEast, sovCity})
            w.CityLinked(c, true);
        w.ElemPool(12, sovSquad, 5000);
        w.ElemPool(12, tankElem, 5000);
        RebuildUnitHexIndex();
        CreateRandomStreams();
        SeedAllRandom(1);
        // Comes last so that the counts of messages start from nothing, whatever the building of
        // the world may have written.
        ClearEventMessages(true);
    }
    // Names no superior headquarters, unlike German(), so a test that checks hhq being cleared
    // must first set it.
    int Soviet(const char* name, int type, int x = 40, int y = 40) {
        return w.AddUnit({.name = name, .nat = 12, .x = x, .y = y, .obType = type, .morale = 50});
    }
    int German(const char* name, int x = 30, int y = 40) {
        return w.AddUnit({.name = name, .nat = 1, .x = x, .y = y, .obType = infantry, .hhq = okh});
    }
    // What the destruction rule leaves before the unit may come back.
    // (None of these units has an arrival hex: they come back at a location
    // or not at all.)
    void Destroy(int unit) {
        TakeUnitOffMap(unit);
        gUnits[unit].ax = 0;
        gUnits[unit].ay = 0;
    }
    // Scans the whole table rather than stopping at gUnitCount, so a record taken anywhere in it
    // shows up. Type 0 marks a free record. A parked unit keeps its type and still counts, hence
    // an unchanged total means that no new record was made.
    int UnitCount() const {
        int n = 0;
        for (int id = 1; id < kMaxUnits; ++id)
            n += gUnits[id].type != 0;
        return n;
    }
    // The unit in use, other than the one given, whose name is name.
    int OtherNamed(int except, const char* name) const {
        // Starts at 1, which leaves 0 free to mean that no such unit exists.
        for (int id = 1; id < gUnitCount; ++id)
            if (id != except && gUnits[id].type != 0 && FieldText(gUnits[id].name) == name) return id;
        return 0;
    }
};

TEST_F(UnitArrival, ASovietRifleDivisionLostInOctober1941ReorganizesAndOneLostInDecemberDoesNot) {
    struct Case_s {
        int month;
        bool successor;
    };
    for (const Case_s c : {Case_s{10, true}, Case_s{12, false}}) {
        // A fresh world for each month, so the successor from October can't be found by the search
        // for "12th" in the December case.
        SetUp();
        w.Date(1941, c.month, 2);
        const int div = Soviet("12th", rifle);
        Destroy(div);
        // Counted after the division is lost but before it is handled, so the comparison covers
        // ArriveUnit alone.
        const int before = UnitCount();
        ArriveUnit(div, 1, true);
        EXPECT_EQ(gUnits[div].delay, kDelayOutOfPlay) << c.month;
        EXPECT_EQ(gUnits[div].x, 0);
        const int next = OtherNamed(div, "12th");
        if (!c.successor) {
            EXPECT_EQ(next, 0);
            EXPECT_EQ(UnitCount(), before);
            continue;
        }
        ASSERT_GT(next, 0);
        const Unit_s& n = gUnits[next];
        EXPECT_EQ(n.type, rifle);
        // Checked as a range because the delay varies within it; the message below is then built
        // from the delay actually found.
        EXPECT_GE(n.delay, 8);
        EXPECT_LE(n.delay, 15);
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.hhq, stavka);
        EXPECT_EQ(n.maxTOE, 100);
        // At least a tenth of its table, at most half of the old strength.
        EXPECT_GE(n.sqd[0].num, 1);
        // The old division had nine squads; half of that is 4.5, so 5 is the limit with rounding
        // up allowed.
        EXPECT_LE(n.sqd[0].num, 5);
        // The message gives one week less than the stored delay: a delay of 8 reads "will return
        // in 7 weeks".
        const std::u16string expected = u"12th Rifle Division is reorganizing (will return in " +
                                        EngWiden(std::to_string(int(n.delay) - 1)) + u" weeks)";
        EXPECT_EQ(CountArrivalEvents(expected), 1) << EngUtf16ToUtf8(FirstArrivalEvent(u"12th"));
    }
}

TEST_F(UnitArrival, ATankDivisionReorganizedOnTurnThreeBecomesANumberedBrigadeArrivingByTurnThirteen) {
    for (int seed = 1; seed <= 6; ++seed) {
        SetUp();
        w.Date(1941, 7, 3);
        w.Turn(3, 200);
        // Must follow SetUp(), which seeds with 1; placed before it, all six rounds would use the
        // same draws.
        SeedAllRandom(uint32_t(seed));
        const int div = Soviet("25th", tankDiv);
        // Called directly on a division still standing on the map, so the parking checked at the
        // end of the loop is done by ReorganizeUnit itself, not by ArriveUnit.
        const int next = ReorganizeUnit(div);
        ASSERT_GT(next, 0) << seed;
        const Unit_s& n = gUnits[next];
        EXPECT_EQ(n.type, tankBde);
        EXPECT_EQ(n.motorized, 1);
        // Less the one week taken off in the message, these are 9 or 10 weeks; counted from turn 3
        // that gives turn 12 or 13.
        EXPECT_TRUE(n.delay == 10 || n.delay == 11) << n.delay;
        // The brigade doesn't inherit "25th": it takes a number of its own kind, and no brigade
        // exists yet in this world.
        EXPECT_EQ(std::string(FieldText(n.name)), "1st");
        // The start stops short of the number of weeks, which differs with the delay.
        EXPECT_EQ(
            CountArrivalEvents(u"25th Tank Division is reorganizing as 1st Tank Brigade (will return in "),
            1);
        EXPECT_EQ(gUnits[div].delay, kDelayOutOfPlay);
    }
}

// The successor's morale is a third of (base + twice the old morale), that
// sum held at 20 or more: the same draws with an old morale of 0 and of 30
// differ by 20 (by 13 to 20 when the base is below 20).
TEST_F(UnitArrival, TheSuccessorsMoraleCountsTheOldMoraleTwiceAgainstItsBase) {
    int successorMorale[2] = {};
    const int oldMorale[2] = {0, 30};
    for (int i = 0; i < 2; ++i) {
        // Reseeds with 1 as well, so both rounds make the same draws and the old morale is the
        // only difference between them.
        SetUp();
        const int div = Soviet("12th", rifle);
        gUnits[div].morale = int16_t(oldMorale[i]);
        const int next = ReorganizeUnit(div);
        ASSERT_GT(next, 0);
        successorMorale[i] = gUnits[next].morale;
    }
    const int gap = successorMorale[1] - successorMorale[0];
    // With a base of 40 the results are 40 / 3 = 13 and 100 / 3 = 33, a gap of 20. With a base of
    // 10 the first sum is raised to 20, giving 6 against 70 / 3 = 23, a gap of 17.
    EXPECT_GE(gap, 13) << successorMorale[0] << " " << successorMorale[1];
    EXPECT_LE(gap, 20) << successorMorale[0] << " " << successorMorale[1];
}

TEST_F(UnitArrival, ReorganizationRefusesAUnitNotYetArrivedOrOfAnotherKindAndChangesNothing) {
    // Off the map at 0,0 with a delay still running: a unit on its way, not one that was lost.
    const int waiting = Soviet("30th", rifle, 0, 0);
    gUnits[waiting].delay = 3;
    gUnits[waiting].hhq = int16_t(stavka);
    const int brigade = Soviet("2nd", tankBde);
    const int before = UnitCount();
    EXPECT_EQ(ReorganizeUnit(waiting), 0);
    EXPECT_EQ(ReorganizeUnit(brigade), 0);
    EXPECT_EQ(UnitCount(), before);
    EXPECT_EQ(gUnits[waiting].delay, 3);
    EXPECT_GT(gUnits[brigade].x, 0);
    // The empty start matches any message in use, so this demands that neither refusal reported
    // anything.
    EXPECT_EQ(CountArrivalEvents(u""), 0);
}

// A division lost off the map that cannot be reorganised (no free record)
// leaves play for good rather than lingering off the map as if in play.
TEST_F(UnitArrival, ALostSovietDivisionThatCannotReorganizeIsParked) {
    const int div = Soviet("12th", rifle);
    // Set by hand so that the later check for 0 shows the link being cleared.
    gUnits[div].hhq = int16_t(stavka);
    // Gives each free record a type, which makes it look taken and leaves no room for a successor.
    for (int id = 1; id <= kLastFreeUnitSlot; ++id)
        if (gUnits[id].type == 0) gUnits[id].type = int16_t(rifle);
    Destroy(div);
    EXPECT_EQ(ArriveUnit(div, 1, true), 0);
    EXPECT_EQ(gUnits[div].delay, kDelayOutOfPlay);
    EXPECT_EQ(gUnits[div].hhq, 0);
    EXPECT_EQ(gUnits[div].x, 0);
    EXPECT_EQ(CountArrivalEvents(u"12th Rifle Division is reorganizing"), 0);
}

TEST_F(UnitArrival, AGermanInfantryDivisionLostIn1944ComesBackRebuiltAtTheWesternmostLocation) {
    w.Date(1944, 9, 7);
    w.SideToMove(1);
    const int div = German("35th");
    Destroy(div);
    // The date would allow Volksgrenadiers; the false in the last argument is what keeps the
    // division an infantry division.
    const int back = ArriveUnit(div, 1, false);
    ASSERT_GT(back, 0);
    EXPECT_NE(back, div);
    EXPECT_EQ(gUnits[div].delay, kDelayOutOfPlay);
    EXPECT_EQ(gUnits[div].x, 0);
    const Unit_s& r = gUnits[back];
    EXPECT_EQ(std::string(FieldText(r.name)), "35th");
    // 15,50 is Axis West; the other Axis city lies at column 25, nearer the front.
    EXPECT_EQ(r.x, 15);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.frozen, 6);
    EXPECT_EQ(gGameState.unitStatus[back], kUnitStatusRefit);
    EXPECT_EQ(r.hhq, okh);
    EXPECT_EQ(r.type, infantry) << "no conversion without mayConvert";
}

TEST_F(UnitArrival, SomeRebuiltInfantryDivisionsOfLate1944ComeBackAsVolksgrenadiers) {
    w.Date(1944, 9, 7);
    w.SideToMove(1);
    SeedAllRandom(5);
    constexpr int kDivisions = 40;
    int converted = 0;
    for (int i = 0; i < kDivisions; ++i) {
        // The shared name lets a single message start count all conversions. Rows run from 20 to
        // 49 and then repeat, but each division is off the map before the next is added.
        const int div = German("div", 30, 20 + i % 30);
        Destroy(div);
        const int back = ArriveUnit(div, 1, true);
        ASSERT_GT(back, 0) << i;
        converted += gUnits[back].type == volks;
        EXPECT_TRUE(gUnits[back].type == volks || gUnits[back].type == infantry);
    }
    // One in five on average: neither none nor all of forty.
    EXPECT_GT(converted, 0);
    // One in five of forty is 8, so the accepted span of 1 to 19 is wide; the fixed seed makes the
    // outcome repeatable.
    EXPECT_LT(converted, kDivisions / 2);
    EXPECT_EQ(CountArrivalEvents(u"div Infantry Division was upgraded to"), converted);
}

TEST_F(UnitArrival, NoUnitRebuildParksEveryUnitLeavingPlay) {
    gGameState.noUnitRebuild = 1;
    w.Date(1944, 9, 7);
    const int div = German("35th");
    const int sov = Soviet("12th", rifle);
    const int before = UnitCount();
    for (int u : {div, sov}) {
        Destroy(u);
        EXPECT_EQ(ArriveUnit(u, 1, true), 0);
        EXPECT_EQ(gUnits[u].delay, kDelayOutOfPlay);
        EXPECT_EQ(gUnits[u].hhq, 0);
    }
    EXPECT_EQ(UnitCount(), before);
}

// Contrast with the Soviet division that can't reorganise: there a full table means parking, here
// the unit is rebuilt in place and ArriveUnit returns the same id.
TEST_F(UnitArrival, WithTheTableFullARebuiltUnitKeepsItsOwnRecord) {
    w.Date(1942, 3, 5);
    const int div = German("35th");
    for (int id = 1; id <= kLastFreeUnitSlot; ++id)
        if (gUnits[id].type == 0) gUnits[id].type = int16_t(infantry);
    Destroy(div);
    EXPECT_EQ(ArriveUnit(div, 1, false), div);
    EXPECT_EQ(gUnits[div].x, 15);
    EXPECT_EQ(gUnits[div].frozen, 6);
}

TEST_F(UnitArrival, AReinforcementAtAnEnemyHeldHexArrivesAtALocationOrTriesAgainNextTurn) {
    w.SideToMove(1);
    const int div = w.AddUnit({.name = "7th", .nat = 1, .obType = infantry, .hhq = okh, .delay = 1});
    gUnits[div].ax = 45; // Soviet ground
    gUnits[div].ay = 40;
    gUnits[div].delay = 0;
    EXPECT_EQ(ArriveUnit(div, 2, false), div);
    EXPECT_GT(gUnits[div].x, 0);
    // Either Axis city will do, so only the column is compared: 15 or 25.
    EXPECT_EQ(gCities.city[axisWest].x == gUnits[div].x || gCities.city[axisEast].x == gUnits[div].x, true);
    // The arrival hex is cleared once the unit is on the map.
    EXPECT_EQ(gUnits[div].ax, 0);
    EXPECT_EQ(CountArrivalEvents(u"7th Infantry Division arrived at "), 1);

    // No location of the side: it waits a turn.
    for (int c : {axisWest, axisEast})
        w.CityLinked(c, false);
    const int late = w.AddUnit({.name = "8th", .nat = 1, .obType = infantry, .hhq = okh, .delay = 1});
    gUnits[late].ax = 45;
    gUnits[late].ay = 40;
    gUnits[late].delay = 0;
    EXPECT_EQ(ArriveUnit(late, 2, false), 0);
    // Waiting differs from parking: the delay is 1 rather than kDelayOutOfPlay, and the
    // headquarters link is kept so the unit can still arrive under it.
    EXPECT_EQ(gUnits[late].delay, 1);
    EXPECT_EQ(gUnits[late].x, 0);
    EXPECT_EQ(gUnits[late].hhq, okh);
}

TEST_F(UnitArrival, AReinforcementAtAFreeFriendlyArrivalHexArrivesThere) {
    const int div = w.AddUnit({.name = "9th", .nat = 12, .obType = rifle, .delay = 1});
    gUnits[div].ax = 50;
    gUnits[div].ay = 20;
    gUnits[div].delay = 0;
    ASSERT_TRUE(PlaceArrivingUnit(div));
    EXPECT_EQ(gUnits[div].x, 50);
    EXPECT_EQ(gUnits[div].y, 20);
    // Nine squads of ten men make the 90; the division has no other elements, so guns and afv are
    // 0.
    EXPECT_EQ(CountArrivalEvents(u"9th Rifle Division arrived at 50,20 (90 men, 0 guns, 0 afv)"), 1);
    // Outside the play area: refused, nothing moved.
    const int far = w.AddUnit({.name = "10th", .nat = 12, .obType = rifle, .delay = 1});
    // The play area ends before column 60, so 70 is off it.
    gUnits[far].ax = 70;
    gUnits[far].ay = 20;
    EXPECT_FALSE(PlaceArrivingUnit(far));
    EXPECT_EQ(gUnits[far].x, 0);
    // Still the 1 given when the unit was added; unlike the division above, its delay wasn't set
    // to 0 first.
    EXPECT_EQ(gUnits[far].delay, 1);
}

// Side 1 controls the whole area, including two cities of nation 12, so battalions have to appear
// behind enemy lines. The headquarters is given no hex.
class PartisanBattalions : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int partisanSquad = 0, partisan = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(56, 20, 90, 70);
        w.Date(1941, 8, 7);
        w.ControlRect(56, 20, 89, 69, 1);
        // One terrain on every hex of the area. The loops stop before 90 and 70, the same hexes
        // that ControlRect covers with its inclusive 89 and 69.
        for (int x = 56; x < 90; ++x)
            for (int y = 20; y < 70; ++y)
                w.Terrain(x, y, 3);
        partisanSquad = w.AddElemType({.name = "Partisan Squad", .type = 1, .nat = 12, .men = 10});
        partisan = w.AddObType({.suffix = "Partisan Battalion",
                                .type = 23,
                                .obClass = 4,
                                .nat = 12,
                                .toe = {{partisanSquad, 12}}});
        const int sovHc = w.AddObType({.suffix = "HQ", .type = 11, .obClass = 2, .nat = 12, .toe = {}});
        w.AddUnit({.name = "STAVKA", .nat = 12, .obType = sovHc, .hq = 1});
        w.AddCity("Minsk", 65, 40, 1, 12);
        w.AddCity("Vitebsk", 80, 30, 1, 12);
        RebuildUnitHexIndex();
    }
};

TEST_F(PartisanBattalions, RaisedNumberedWithOneElementAtAHideoutFromTheInvasionOn) {
    w.Date(1941, 6, 22);
    // On 22 June 1941 itself the call still returns 0; by 7 August it succeeds.
    EXPECT_EQ(RaisePartisanBattalion(65, 40), 0);
    w.Date(1941, 8, 7);
    SeedAllRandom(3);
    const int first = RaisePartisanBattalion(65, 40);
    const int second = RaisePartisanBattalion(80, 30);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(first, second);
    for (int p : {first, second}) {
        const Unit_s& u = gUnits[p];
        EXPECT_EQ(u.type, partisan);
        EXPECT_EQ(u.player, 2);
        EXPECT_GT(u.x, 0);
        EXPECT_EQ(u.hidden, 1);
        EXPECT_EQ(u.morale, 20);
        EXPECT_EQ(u.sqd[0].u, partisanSquad);
        // One squad out of the twelve in its table: a battalion starts at a fraction of its
        // strength.
        EXPECT_EQ(u.sqd[0].num, 1);
        EXPECT_EQ(u.sqd[0].exp, 20);
        EXPECT_EQ(u.sqd[0].fat, 5);
        EXPECT_EQ(u.sqd[1].num, 0);
    }
    // The refused call in June used up no number, so the first battalion raised is the 1st.
    EXPECT_EQ(std::string(FieldText(gUnits[first].name)), "1st");
    EXPECT_EQ(std::string(FieldText(gUnits[second].name)), "2nd");
}

} // namespace
