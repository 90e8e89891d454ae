// Army group renames and the split of Army Group South, Finnish morale
// beyond the old border, allied armies joining the command and the Second
// Polish Army's arrival.
#include "turn/unit_events/axis_events.h"

#include <gtest/gtest.h>

#include <string>

#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "tests/turn/turn_world.h"

namespace {

// Searching backwards from position 0 can only match at index 0, so this is a prefix test. A short
// start also counts messages whose later words differ, which the tests use to show that nothing
// else of that kind was sent.
int CountAxisEvents(int category, const std::u16string& start) {
    int n = 0;
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category == category && std::u16string(m.text).rfind(start, 0) == 0) ++n;
    return n;
}

// Holds the type ids the tests build their units from. A test adds its units, sets the date and
// calls one event function directly, then reads the result from the unit records, the city or slot
// tables and the message list.
class AxisEventWorld : public TurnWorld {
  protected:
    int squad = 0, sovSquad = 0, division = 0, group = 0, army = 0, sovArmy = 0, sovDivision = 0,
        sovCorps = 0;

    // Element types are added first because the unit types name them by id in their toe lists.
    void SetUp() override {
        TurnWorld::SetUp();
        w.PlayArea(2, 0, 183, 139);
        // The whole play area starts in the hands of side 1, so a test that brings in a Soviet
        // army has to give side 2 some ground first.
        w.ControlRect(2, 0, 183, 139, 1);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        sovSquad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 12, .men = 10});
        division = w.AddObType({.suffix = "Infantry Division", .obClass = 1, .toe = {{squad, 9}}});
        // Army groups and armies carry their whole name (no type name).
        group = w.AddObType({.suffix = "", .type = 11, .obClass = 2, .toe = {{squad, 2}}});
        army = w.AddObType({.suffix = "", .type = 10, .obClass = 2, .toe = {{squad, 2}}});
        sovArmy = w.AddObType({.suffix = "", .type = 10, .obClass = 2, .nat = 12, .toe = {{sovSquad, 2}}});
        sovCorps = w.AddObType(
            {.suffix = "Rifle Corps", .type = 9, .obClass = 2, .nat = 12, .toe = {{sovSquad, 2}}});
        sovDivision =
            w.AddObType({.suffix = "Rifle Division", .obClass = 1, .nat = 12, .toe = {{sovSquad, 9}}});
        ClearEventMessages(true);
    }
    // Level 2 gets the army group type; any other level, including 1 for O.K.H., gets the army
    // type. The superior is left unset, so a test that needs a chain of command writes hhq itself.
    // Position 0,0 means off the map.
    int Hq(const char* name, int nat, int x, int y, int level, int delay = 0) {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = x,
                          .y = y,
                          .obType = level == 2 ? group : army,
                          .hq = level,
                          .delay = delay});
    }
};

TEST_F(AxisEventWorld, ArmyGroupSouthBecomesNorthUkraineOnceFromApril1944) {
    const int south = Hq("Army Group South", 1, 90, 90, 2);
    // This name begins with the same words as the one to be renamed, so matching by prefix would
    // wrongly change it as well.
    const int ukraine = Hq("Army Group South Ukraine", 1, 95, 95, 2);
    w.Date(1944, 3, 31);
    RenameArmyGroupSouthToNorthUkraine();
    EXPECT_EQ(std::string(gUnits[south].name), "Army Group South");
    w.Date(1944, 4, 1);
    RenameArmyGroupSouthToNorthUkraine();
    EXPECT_EQ(std::string(gUnits[south].name), "Army Group North Ukraine");
    EXPECT_EQ(std::string(gUnits[ukraine].name), "Army Group South Ukraine");
    // The two spaces before "was" are part of the expected text; the HQ's type has an empty
    // suffix.
    EXPECT_EQ(CountAxisEvents(9, u"Army Group South  was renamed Army Group North Ukraine"), 1);
    RenameArmyGroupSouthToNorthUkraine();
    // The shorter prefix would also catch a rename of Army Group South Ukraine, so a count of 1
    // covers both HQs over all three calls.
    EXPECT_EQ(CountAxisEvents(9, u"Army Group South"), 1);
}

TEST_F(AxisEventWorld, ArmyGroupBBecomesSouthWhenLocation115IsLost) {
    const int b = Hq("Army Group B", 1, 90, 90, 2);
    w.AddCityAt(115, "Kharkov", 100, 80, 1, 1);
    RenameArmyGroupBToSouth();
    EXPECT_EQ(std::string(gUnits[b].name), "Army Group B");
    // Only the holder of the location changes between the two calls, so the rename must come from
    // that and not from the date.
    gCities.city[115].player = 2;
    RenameArmyGroupBToSouth();
    EXPECT_EQ(std::string(gUnits[b].name), "Army Group South");
}

TEST_F(AxisEventWorld, FinnishUnitsBeyondTheBorderLoseMorale) {
    struct Case {
        int x, y, morale, want;
    };
    // The floors follow 65 minus the depth: depth 8 gives 57, depth 1 gives 64 and depth 12 gives
    // 53. Above its floor a unit loses one point per call, and at the floor it stays as it is.
    const Case cases[] = {
        {82, 20, 60, 59},                    // depth 8: loses while above 57
        {82, 20, 57, 57},  {79, 14, 70, 70}, // row 14 is behind the border of column 79 (15)
        {79, 15, 70, 69},                    // depth 1: above 64
        {105, 15, 60, 59},                   // c 26: border 10, depth 6 + 6 = 12
        {105, 15, 53, 53},
    };
    for (const Case& c : cases) {
        const int u =
            w.AddUnit({.name = "14th", .nat = 2, .x = c.x, .y = c.y, .obType = division, .morale = c.morale});
        ReduceFinnishMoraleBeyondBorder();
        EXPECT_EQ(gUnits[u].morale, c.want) << c.x << "," << c.y << " morale " << c.morale;
        // Blanking the record keeps a unit from an earlier case out of the later calls.
        gUnits[u] = Unit_s{};
    }
    // An off-map unit counts at its superior's hex.
    const int hq = Hq("Karelian Army", 2, 82, 20, 3);
    // No position is given, so the depth comes from the HQ at 82,20. That is 8, as in the first
    // case, and 60 drops to 59.
    const int held = w.AddUnit({.name = "15th", .nat = 2, .obType = division, .hhq = hq, .morale = 60});
    ReduceFinnishMoraleBeyondBorder();
    EXPECT_EQ(gUnits[held].morale, 59);
}

TEST_F(AxisEventWorld, AlliedArmiesJoinTheirArmyGroupsInMayAndJune1942) {
    const int center = Hq("Army Group Center", 1, 80, 60, 2);
    const int b = Hq("Army Group B", 1, 90, 90, 2);
    const int hun = Hq("2nd Hun. Army", 5, 85, 70, 3);
    const int ita = Hq("8th Ital. Army", 3, 88, 80, 3);
    const int pz = Hq("4th Panzer Army", 1, 91, 85, 3);
    const int sixth = Hq("6th Army", 1, 92, 85, 3);
    GameState_s& gs = gGameState;
    // The army is entered in slot 2 beforehand so that the test can see the old slot emptied when
    // the army moves to slot 19.
    gs.aiHqSlots[kSideAxis][2] = pz;
    w.Date(1942, 4, 30);
    ActivateAxisArmies();
    EXPECT_EQ(gUnits[hun].front, 0);
    w.Date(1942, 5, 1);
    ActivateAxisArmies();
    EXPECT_EQ(gUnits[hun].front, 11);
    EXPECT_EQ(gUnits[hun].hhq, center);
    // The front number in the unit and the slot index in the side's table must agree: front 11
    // goes with slot 11.
    EXPECT_EQ(gs.aiHqSlots[kSideAxis][11], hun);
    EXPECT_EQ(gUnits[ita].front, 16);
    EXPECT_EQ(gUnits[ita].hhq, b);
    EXPECT_EQ(gUnits[pz].front, 0) << "only for a computer-controlled Axis";
    // The date is unchanged, so the moves of the 4th Panzer Army and the 6th Army that follow
    // depend only on who controls the Axis.
    Computer(1, true);
    ActivateAxisArmies();
    EXPECT_EQ(gUnits[pz].front, 19);
    EXPECT_EQ(gs.aiHqSlots[kSideAxis][19], pz);
    EXPECT_EQ(gs.aiHqSlots[kSideAxis][2], 0);
    EXPECT_EQ(gUnits[sixth].front, 20);
    EXPECT_EQ(gUnits[sixth].hhq, b);
    // With the front cleared, the army is again in the state that the event acted on in May; it
    // staying 0 shows that the date has closed the event.
    gUnits[hun].front = 0;
    w.Date(1942, 6, 20);
    ActivateAxisArmies();
    EXPECT_EQ(gUnits[hun].front, 0) << "over after 19 June";
}

TEST_F(AxisEventWorld, ArmyGroupBSplitsFromSouthInMarch1943) {
    const int okh = Hq("O.K.H.", 1, 60, 60, 1);
    const int south = Hq("Army Group South", 1, 100, 90, 2);
    // Army Group B has to be off the map for the split to bring it in.
    const int b = Hq("Army Group B", 1, 0, 0, 2);
    gUnits[b].delay = 0;
    const int sixth = Hq("6th Army", 1, 101, 90, 3);
    // Hq() sets no superior, so the army is put under Army Group South here; the split is then
    // expected to move it.
    gUnits[sixth].hhq = int16_t(south);
    w.Date(1943, 2, 28);
    SplitArmyGroupSouth();
    EXPECT_EQ(gUnits[b].x, 0);
    w.Date(1943, 3, 1);
    SplitArmyGroupSouth();
    // With its hex free, B arrives on the very hex where Army Group South stands.
    EXPECT_EQ(gUnits[b].x, 100);
    EXPECT_EQ(gUnits[b].y, 90);
    EXPECT_EQ(CountAxisEvents(7, u"Army Group B  arrived at 100,90"), 1);
    EXPECT_EQ(gUnits[sixth].hhq, okh) << "a human Axis: the south's armies go to O.K.H.";
    EXPECT_EQ(std::string(gUnits[south].name), "Army Group A");
    EXPECT_EQ(CountAxisEvents(9, u"Army Group South  was renamed Army Group A"), 1);
    // B stands on the map now: the split is not repeated.
    SplitArmyGroupSouth();
    EXPECT_EQ(CountAxisEvents(7, u"Army Group B"), 1);
}

// The free-hex search answers its start hex both when nothing is found and
// when the start hex is free itself; only the first stops the split.
TEST_F(AxisEventWorld, ArmyGroupBTakesTheStartHexWhenTheSearchFindsItFree) {
    Hq("O.K.H.", 1, 60, 60, 1);
    const int south = Hq("Army Group South", 1, 0, 0, 2); // off the map: B goes to 97,87
    const int b = Hq("Army Group B", 1, 0, 0, 2);
    w.Date(1943, 3, 1);
    // startOwner is the hex's first owner and owner its present one. A wantX of 0 means that B
    // stays off the map.
    struct Case_s {
        const char* what;
        int startOwner, owner;
        bool enemyNear;
        int wantX;
    };
    const Case_s cases[] = {
        // Taken back from the enemy: the hex fails the split's own test
        // (first owner) but is free for the search, which answers it.
        {"retaken hex", 2, 1, false, 97},
        // An enemy unit next to it and its hex enemy-held: the search finds
        // no hex and answers the start hex; the split waits.
        {"enemy beside it", 1, 1, true, 0},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may have put B on the map, so both HQs go back to 0,0 before the next one.
        gUnits[b].x = gUnits[b].y = 0;
        gUnits[south].x = gUnits[south].y = 0;
        // This resets the ground around 97,87 and must come before the two owner fields are
        // written, since the rectangle covers that hex too.
        w.ControlRect(90, 80, 104, 94, 1);
        HexControlAt(97, 87).startOwner = uint8_t(c.startOwner);
        HexControlAt(97, 87).owner = uint8_t(c.owner);
        int foe = 0;
        if (c.enemyNear) {
            w.ControlRect(96, 86, 98, 88, 2);
            // The rectangle above also took the centre hex, so it is handed back to side 1,
            // leaving a ring of enemy hexes around it.
            w.Control(97, 87, 1);
            foe = w.AddUnit({.name = "Foe", .nat = 12, .x = 98, .y = 87, .obType = sovDivision});
        }
        // Positions were written straight into the records, so the units are linked into their
        // hexes before the search looks there.
        w.LinkUnitsIntoHexes();
        SplitArmyGroupSouth();
        EXPECT_EQ(gUnits[b].x, c.wantX);
        if (c.wantX > 0) {
            EXPECT_EQ(gUnits[b].y, 87);
        }
        if (foe > 0) gUnits[foe] = Unit_s{};
    }
}

TEST_F(AxisEventWorld, SecondPolishArmyIsSetDownWithItsUnitsFrom1944) {
    w.ControlRect(60, 95, 80, 115, 2);
    const int p = w.AddUnit({.name = "2nd Polish Army", .nat = 12, .obType = sovArmy, .hq = 3, .delay = 100});
    const int div = w.AddUnit({.name = "1st Pol.", .nat = 12, .obType = sovDivision, .hhq = p, .delay = 100});
    // The corps has the army as its superior and a division of its own, so the arrival has to
    // reach two levels down.
    const int corps =
        w.AddUnit({.name = "1st Pol.", .nat = 12, .obType = sovCorps, .hhq = p, .hq = 4, .delay = 100});
    const int corpsDiv =
        w.AddUnit({.name = "2nd Pol.", .nat = 12, .obType = sovDivision, .hhq = corps, .delay = 100});
    w.Date(1943, 12, 31);
    ActivateSecondPolishArmy();
    EXPECT_EQ(gUnits[p].x, 0);
    w.Date(1944, 1, 1);
    ActivateSecondPolishArmy();
    // An assertion, because the distances below mean nothing while the army is still at 0,0.
    ASSERT_GT(gUnits[p].x, 0);
    // The army lands beside 71,104, not on it.
    EXPECT_EQ(HexDistance(gUnits[p].x, gUnits[p].y, 71, 104), 1);
    for (int u : {p, div, corps, corpsDiv}) {
        EXPECT_GT(gUnits[u].x, 0) << u;
        EXPECT_EQ(gUnits[u].delay, 0) << u;
        EXPECT_EQ(gUnits[u].frozen, 22) << u;
    }
    // The corps is looked for around a point two columns lower in x than the army, with a leeway
    // of two hexes.
    EXPECT_LE(HexDistance(gUnits[corps].x, gUnits[corps].y, gUnits[p].x - 2, gUnits[p].y), 2);
}

TEST_F(AxisEventWorld, SecondPolishArmyWaitsWhileBothLocationsAreAxis) {
    w.ControlRect(60, 95, 80, 115, 2);
    w.AddCityAt(62, "Lvov", 50, 100, 1, 1);
    w.AddCityAt(272, "Lublin", 52, 90, 1, 1);
    const int p = w.AddUnit({.name = "2nd Polish Army", .nat = 12, .obType = sovArmy, .hq = 3, .delay = 100});
    w.Date(1944, 2, 1);
    ActivateSecondPolishArmy();
    EXPECT_EQ(gUnits[p].x, 0);
    // One of the two locations changing hands is enough; 62 is still Axis when the army arrives.
    gCities.city[272].player = 2;
    ActivateSecondPolishArmy();
    EXPECT_GT(gUnits[p].x, 0);
}

} // namespace
