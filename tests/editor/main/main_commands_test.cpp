// The Main tab's global commands on small worlds: factories along their
// upgrade chains, duplicate pilots, the pilot quality of a side, delays,
// the play-area box of the rail and control commands, and the removals.
#include "editor/main/main_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/random.h"
#include "forces/units/move_wear.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/stack_placement.h"
#include "tests/editor/main/scripted_prompts.h"
#include "tools/fixture_builder.h"

namespace {

// Each test gets a cleared world dated May 1942 with one Soviet city inside the play area. Prompts
// are answered through the static members of ScriptedPrompts_s, which a test sets before calling a
// command.
class MainCommands : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    ScriptedPrompts_s prompts;
    int city = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 19, 19); // the box is 10..20 in both directions
        w.Date(1942, 5, 10);
        city = w.AddCity("Kharkov", 15, 15, kSideSoviet, kNationSoviet);
    }
    // An upgrade of 0 means no successor and a build limit of 0 means no limit. The successor's
    // number must be known when a type is added, so chains are built from their last type
    // backwards.
    int Elem(int year, int month, int last, int lastMonth, int upgrade = 0, int buildLimit = 0) {
        const int t = w.AddElemType({.name = "T",
                                     .type = 13,
                                     .buildCost = 50,
                                     .year = year,
                                     .month = month,
                                     .last = last,
                                     .lastMonth = lastMonth,
                                     .upgrade = upgrade});
        gGroundElems[t].buildLimit = uint8_t(buildLimit);
        return t;
    }
    City_s& C() { return gCities.city[city]; }
    static void SetPilot(int id, const char* name, int rank, int side = kSideAxis, int nat = kNationGermany) {
        Pilot_s& p = gPilots[id];
        // strncpy fills the rest of the field with zeros, so a reused slot keeps no tail of an
        // older name that would upset the name comparison.
        std::strncpy(p.name, name, sizeof p.name);
        p.rank = uint8_t(rank);
        p.side = uint8_t(side);
        p.nat = uint8_t(nat);
        // Status, group and plane get values that differ from the freed state of 0, -1 and -1, so
        // a reset can be seen. The experience of 50 is expected to survive one.
        p.status = 3;
        p.group = 7;
        p.plane = 9;
        p.exp = 50;
    }
};

TEST_F(MainCommands, UpgradeAllFactoriesFollowsTheChainAsFarAsTheDateAllows) {
    // ended -> current (limit 8) -> future: stops at current.
    const int future = Elem(1943, 1, 1945, 12);
    // In May 1942 this type is in production and the one after it, due in January 1943, is not, so
    // the walk from the ended type must stop here.
    const int current = Elem(1942, 1, 1944, 12, future, 8);
    const int ended = Elem(1940, 1, 1941, 12, current);
    // A type still made whose successor has come: it moves on too.
    const int successor = Elem(1942, 3, 1945, 12, 0, 0);
    const int running = Elem(1940, 1, 1945, 12, successor);
    // Two ended types after each other, the last without successor: closed.
    const int last = Elem(1940, 1, 1941, 6);
    const int first = Elem(1939, 1, 1940, 12, last);
    // Two ended types upgrading to each other: the walk stops, nothing closes.
    const int loopA = Elem(1939, 1, 1940, 12);
    const int loopB = Elem(1939, 1, 1940, 12, loopA);
    // The link back can only be set once loopB has its number, which closes the ring between the
    // two ended types.
    gGroundElems[loopA].upgrade = int16_t(loopB);
    // Aircraft: an ended type whose successor is available.
    const int newPlane = w.AddAircraft({.name = "Yak-9", .nat = kNationSoviet, .year = 1942, .month = 1});
    const int oldPlane = w.AddAircraft(
        {.name = "I-16", .nat = kNationSoviet, .year = 1936, .lastYear = 1941, .lastMonth = 12});
    gAircraft[oldPlane].upgrade = int16_t(newPlane);
    gAircraft[newPlane].buildLimit = 5;

    const int s1 = w.AddFactory(city, ended, 3);
    const int s2 = w.AddFactory(city, running, 4);
    const int s3 = w.AddFactory(city, first, 6);
    const int s4 = w.AddFactory(city, loopA, 2);
    // A factory slot holds aircraft as the negative of their number, which keeps them apart from
    // ground elements in the same field.
    const int s5 = w.AddFactory(city, -oldPlane, 2);
    // The delay here and the damage below give the command something to clear: the delay goes when
    // a factory changes type, the damage when it closes.
    C().delay[s1] = 5;
    C().damage[s3] = 40;

    // The No answer comes first, while every factory is still in its starting state, so any change
    // made before asking would show.
    ScriptedPrompts_s::yes = 0;
    UpgradeAllFactories();
    EXPECT_EQ(C().factory[s1], ended) << "No changes nothing";
    EXPECT_EQ(C().delay[s1], 5);

    ScriptedPrompts_s::yes = 1;
    UpgradeAllFactories();
    EXPECT_EQ(ScriptedPrompts_s::asked.back(), u"Upgrade All Factories ?");
    EXPECT_EQ(C().factory[s1], current);
    // The size is set to the new type's limit and not merely capped by it: this factory grows from
    // 3 to 8, and the aircraft one from 2 to 5.
    EXPECT_EQ(C().fNum[s1], 8) << "the build limit of the available type";
    EXPECT_EQ(C().delay[s1], 0);
    EXPECT_EQ(C().factory[s2], successor);
    EXPECT_EQ(C().fNum[s2], 4) << "no build limit: the size stays";
    // With no available type at the end of the chain, the slot is emptied: type, size and damage
    // all go to 0.
    EXPECT_EQ(C().factory[s3], 0);
    EXPECT_EQ(C().fNum[s3], 0);
    EXPECT_EQ(C().damage[s3], 0);
    // Which type of the ring the walk ends on is left open. What counts is that it ends at all and
    // that the factory keeps a type and its size.
    EXPECT_TRUE(C().factory[s4] == loopA || C().factory[s4] == loopB);
    EXPECT_EQ(C().fNum[s4], 2);
    EXPECT_EQ(C().factory[s5], -newPlane);
    EXPECT_EQ(C().fNum[s5], 5);
}

// A pilot is a copy when an earlier record has the same name and rank, and the first of them is
// kept. Slot 3 differs in rank and slot 4 in letter case, so both stay.
TEST_F(MainCommands, InitializeAirUnitsClearsDuplicatePilotsAndFreesTheOthers) {
    SetPilot(1, "A. Meyer", 2);
    SetPilot(2, "A. Meyer", 2); // copy of 1
    SetPilot(3, "A. Meyer", 3); // another rank
    SetPilot(4, "a. meyer", 2); // names compare exactly
    SetPilot(5, "B. Kraus", 1);
    SetPilot(9, "A. Meyer", 2);              // a later copy
    SetPilot(10, "B. Kraus", 1);             // copy of 5
    // The copy in the last slot makes sure that the scan reaches the end of the array, and the
    // unique pilot beside it must survive.
    SetPilot(kMaxPilots - 1, "B. Kraus", 1); // the last record is a copy too
    SetPilot(kMaxPilots - 2, "Z. Last", 1);
    // Record 0 stands outside the duplicate check and is expected to be wiped, experience
    // included.
    gPilots[0].exp = 77;
    gPlanes[12].acType = 4;
    // The plane points at pilot 3, who is kept. Plane records are cleared all the same, so the
    // link disappears from both ends.
    gPlanes[12].pilot = 3;
    InitializeAirUnits();
    for (int kept : {1, 3, 4, 5, kMaxPilots - 2}) {
        EXPECT_NE(gPilots[kept].name[0], 0) << kept;
        EXPECT_EQ(gPilots[kept].status, 0) << kept;
        EXPECT_EQ(gPilots[kept].group, -1) << kept;
        EXPECT_EQ(gPilots[kept].plane, -1) << kept;
        EXPECT_EQ(gPilots[kept].exp, 50) << kept;
    }
    for (int gone : {2, 9, 10, kMaxPilots - 1}) {
        EXPECT_EQ(gPilots[gone].name[0], 0) << gone;
        EXPECT_EQ(gPilots[gone].rank, 0) << gone;
        EXPECT_EQ(gPilots[gone].status, 0) << gone;
    }
    EXPECT_EQ(gPilots[0].exp, 0);
    EXPECT_EQ(gPlanes[12].acType, 0);
    EXPECT_EQ(gPlanes[12].pilot, 0);
}

// The first half sets one side alone and replays the random draws to predict exact values. The
// second half sets the other side too, which brings on the reset of the air units.
TEST_F(MainCommands, SidePilotQualitySetsMissionsAndDrawsInOrder) {
    const int fb = w.AddAircraft({.name = "Il-2", .cls = 1, .nat = kNationSoviet});
    const int fighter = w.AddAircraft({.name = "Yak-1", .cls = 0, .nat = kNationSoviet});
    const int shap = w.AddAirGroup({.name = "7 ShAP", .nat = kNationSoviet, .aircraft = fb, .planes = 0});
    const int plain = w.AddAirGroup({.name = "12 BAP", .nat = kNationSoviet, .aircraft = fb, .planes = 0});
    const int fighters =
        w.AddAirGroup({.name = "4 IAP", .nat = kNationSoviet, .aircraft = fighter, .planes = 0});
    // This group already flies mission 13 but is trained for something else, so the training has
    // to be set even where the mission stays.
    gAirGroups[plain].mission = 13;
    gAirGroups[plain].trainedAs = 1;
    gAirGroups[fighters].mission = 5;
    const int axisGroup =
        w.AddAirGroup({.name = "I./JG 3", .nat = kNationGermany, .aircraft = fighter, .planes = 0});
    // An odd value that the Soviet draws around 60 can't produce, so any touch on the Axis group
    // would show.
    gAirGroups[axisGroup].morale = 33;
    SetPilot(20, "I. Petrov", 1, kSideSoviet, kNationSoviet);
    SetPilot(21, "H. Lang", 1, kSideAxis, kNationGermany);
    // The air-unit reset clears plane records, so this one tells whether it has run: it stays 1
    // after the first call and is 0 after the second.
    gPlanes[3].acType = 1;
    gGameState.pilotQuality[kSideSoviet] = 60;
    gGameState.pilotQuality[kSideAxis] = 0; // Axis below 40: no air-unit reset follows

    // Seeding with 42 here and again before the expected values gives both the same random
    // sequence. The test therefore depends on the number and order of draws, and an added or moved
    // draw in the command breaks it.
    EngSeedRandom(42);
    SetSidePilotQuality(kSideSoviet);
    EXPECT_EQ(gAirGroups[shap].mission, 13);
    EXPECT_EQ(gAirGroups[shap].trainedAs, 2);
    EXPECT_EQ(gAirGroups[plain].mission, 13) << "already on ground attack";
    EXPECT_EQ(gAirGroups[plain].trainedAs, 2);
    EXPECT_EQ(gAirGroups[fighters].mission, 5) << "only fighter-bombers change mission";
    EXPECT_EQ(gAirGroups[axisGroup].morale, 33) << "the other side is untouched";
    EXPECT_EQ(gPlanes[3].acType, 1);
    // The draws: two per group in id order, then two per pilot.
    EngSeedRandom(42);
    std::vector<int> expectMorale;
    for (int g : {shap, plain, fighters}) {
        // The two draws are separate statements because C++ doesn't fix the order in which the
        // operands of one expression are evaluated, and swapped draws would give another result.
        const int r1 = EngRandom(5);
        const int r2 = EngRandom(5);
        expectMorale.push_back(r1 + 60 - r2);
        (void)g;
    }
    const int up = EngRandom(15);
    const int down = EngRandom(15);
    // Morale and experience of a group come from the same pair of draws, so checking one or the
    // other per group is enough here.
    EXPECT_EQ(gAirGroups[shap].morale, expectMorale[0]);
    EXPECT_EQ(gAirGroups[plain].exp, expectMorale[1]);
    EXPECT_EQ(gAirGroups[fighters].morale, expectMorale[2]);
    EXPECT_EQ(gPilots[20].exp, 60 + up - down);
    EXPECT_EQ(gPilots[21].exp, 50);

    // Both sides set: the air units are initialised after.
    gGameState.pilotQuality[kSideAxis] = 90;
    // The group is added before the second call so that it is covered by it. Its base is four
    // fifths of 90, which is 72, with draws moving it by at most 4 either way.
    const int italian =
        w.AddAirGroup({.name = "4 Stormo", .nat = kNationItaly, .aircraft = fighter, .planes = 0});
    SetSidePilotQuality(kSideAxis);
    EXPECT_EQ(gPlanes[3].acType, 0);
    EXPECT_GE(gAirGroups[italian].morale, 72 - 4) << "allied pilots take four fifths";
    EXPECT_LE(gAirGroups[italian].morale, 72 + 4);
    EXPECT_GE(gAirGroups[axisGroup].morale, 86);
    // A base of 90 plus a high draw could pass 98, which is the upper bound for a pilot.
    EXPECT_LE(gPilots[21].exp, 98);
}

// The quality's edges: a group never starts below 40 (give or take the
// draws), the Axis allies' groups and pilots take four fifths of it, a
// pilot's experience stays within 30 to 98 whatever is entered, and the two
// fighter-bomber types 44 and 45 always fly ground attack.
TEST_F(MainCommands, PilotQualityFloorsAllyShareAndPilotBounds) {
    // These are positions in the aircraft array below, not aircraft numbers, so the two orders
    // must match.
    enum { kType44, kType45, kDiveBomber, kFighter };
    struct Group {
        const char* name;
        int nat, aircraft;
    };
    const Group groups[] = {{"I./StG 1", kNationGermany, kType44},
                            {"II./StG 1", kNationGermany, kType45},
                            {"III./StG 1", kNationGermany, kDiveBomber},
                            {"4 Stormo", kNationItaly, kFighter},
                            {"1 Grupul", kNationRumania, kFighter}};
    struct Case {
        int quality;
        int base[2]; // the group's base quality: German, ally
    };
    // The allies' share is taken before the floor: at 45 their share is 36, which is raised to 40,
    // while the Germans keep 45. Groups have no upper bound, so 120 gives 120 and 96.
    for (const Case& c : {Case{20, {40, 40}}, Case{45, {45, 40}}, Case{90, {90, 72}}, Case{120, {120, 96}}}) {
        SCOPED_TRACE(c.quality);
        w.Clear();
        const int fb = w.AddAircraft({.name = "Ju 87", .cls = 1, .nat = kNationGermany});
        const int fighter = w.AddAircraft({.name = "Bf 109", .cls = 0, .nat = kNationGermany});
        // Slots 44 and 45 get full copies of the dive bomber's record. The three types then differ
        // only in number, so a different mission can only come from the number.
        gAircraft[44] = gAircraft[45] = gAircraft[fb];
        const int aircraft[] = {44, 45, fb, fighter};
        std::vector<int> ids;
        for (const Group& g : groups)
            ids.push_back(
                w.AddAirGroup({.name = g.name, .nat = g.nat, .aircraft = aircraft[g.aircraft], .planes = 0}));
        SetPilot(5, "K. Berg", 2, kSideAxis, kNationGermany);
        SetPilot(6, "M. Pop", 2, kSideAxis, kNationRumania);
        gGameState.pilotQuality[kSideAxis] = c.quality;
        // The other side's quality stays at 0 so that no air-unit reset follows the call.
        gGameState.pilotQuality[kSideSoviet] = 0;
        EngSeedRandom(7);
        SetSidePilotQuality(kSideAxis);
        // The same seed again replays the command's draws. The loops below must follow its order:
        // two draws per group for all groups first, then two per pilot.
        EngSeedRandom(7);
        for (size_t i = 0; i < ids.size(); ++i) {
            const int r1 = EngRandom(5);
            const int r2 = EngRandom(5);
            const int base = c.base[groups[i].nat == kNationGermany ? 0 : 1];
            EXPECT_EQ(gAirGroups[ids[i]].morale, r1 + base - r2) << groups[i].name;
            EXPECT_EQ(gAirGroups[ids[i]].exp, r1 + base - r2) << groups[i].name;
        }
        // Pilots have no floor of 40 on their base; only the result is bounded. At quality 20 the
        // bases are 20 and 16, so low results are lifted to 30, and at 120 the German's always
        // comes down to 98.
        const int pilotBase[2] = {c.quality, int(c.quality * 0.8)};
        for (int pilot : {5, 6}) {
            const int up = EngRandom(15);
            const int down = EngRandom(15);
            EXPECT_EQ(gPilots[pilot].exp, std::clamp(pilotBase[pilot - 5] + up - down, 30, 98)) << pilot;
        }
        for (int i : {0, 1}) {
            EXPECT_EQ(gAirGroups[ids[size_t(i)]].mission, 13) << groups[i].name;
            EXPECT_EQ(gAirGroups[ids[size_t(i)]].trainedAs, 2) << groups[i].name;
        }
        // This group has the same nation, class and regiment name as the two above and differs
        // only in aircraft number, yet it gets mission 1.
        EXPECT_EQ(gAirGroups[ids[2]].mission, 1) << "another dive bomber group flies the general mission";
        EXPECT_EQ(gAirGroups[ids[2]].trainedAs, 1);
    }
}

// A reduction never takes a waiting unit below 1: with 10 weeks, 4, 10 and 11 all become 1, while
// 30 becomes 20. Delays of 0 and of 900 are left alone, though 899 drops to 889, and a unit on the
// map keeps its 30.
TEST_F(MainCommands, ReduceReinforcementDelaysTouchesOnlyWaitingUnits) {
    const int ob = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet});
    struct Case {
        int x, delay, after;
    };
    const Case cases[] = {{0, 4, 1},     {0, 30, 20},   {0, 10, 1}, {0, 11, 1},
                          {0, 899, 889}, {0, 900, 900}, {0, 0, 0},  {16, 30, 30}};
    std::vector<int> ids;
    for (const Case& c : cases) {
        const int u =
            w.AddUnit({.name = "U", .nat = kNationSoviet, .x = c.x, .y = c.x ? 16 : 0, .obType = ob});
        gUnits[u].delay = int16_t(c.delay);
        ids.push_back(u);
    }
    // Zero lies below the prompt's range of 1 to 200, so it acts as a cancel. It runs first
    // because the second call changes the delays for good.
    ScriptedPrompts_s::numbers = {0};
    AskReduceReinforcementDelays();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(gUnits[ids[i]].delay, cases[i].delay) << "0 weeks changes nothing";
    ScriptedPrompts_s::numbers = {10};
    AskReduceReinforcementDelays();
    EXPECT_EQ(ScriptedPrompts_s::asked.back(), u"Reduce delays by how many weeks (1-200)");
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(gUnits[ids[i]].delay, cases[i].after) << "delay " << cases[i].delay << " x " << cases[i].x;
}

TEST_F(MainCommands, RailAndControlCommandsTakeThePlayBoxDifferently) {
    GameState_s& gs = gGameState;
    // The area was given as 10 to 19 but is stored with an upper bound of 20. The coordinates
    // below are chosen around that bound, so the test stops here if it differs.
    ASSERT_EQ(gs.playMaxX, 20);
    ASSERT_EQ(gs.playMaxY, 20);
    DamageOffMapRail();
    struct Hex {
        int x, y, damage;
    };
    // For rail the upper bound belongs to the box: column 20 and row 20 stay undamaged, while 21
    // and 9 lie outside and get 100.
    for (const Hex& h : {Hex{20, 15, 0}, Hex{15, 20, 0}, Hex{10, 10, 0}, Hex{21, 15, 100}, Hex{9, 15, 100},
                         Hex{15, 21, 100}, Hex{15, 9, 100}, Hex{0, 0, 100}, Hex{183, 139, 100}})
        EXPECT_EQ(HexAt(h.x, h.y).railDamage, h.damage) << h.x << "," << h.y;

    const int inside = w.AddCity("Poltava", 19, 19, kSideSoviet, kNationSoviet);
    const int edge = w.AddCity("Sumy", 20, 15, kSideSoviet, kNationSoviet);
    // Both hexes name the Axis as starting owner while their cities are Soviet, so a reset shows
    // up as a change of player. Only (19, 19) changes, because for control the bound of 20 is
    // already outside.
    HexControlAt(19, 19).startOwner = kSideAxis;
    HexControlAt(20, 15).startOwner = kSideAxis;
    ResetAllCityControl();
    EXPECT_EQ(gCities.city[inside].player, kSideAxis);
    EXPECT_EQ(gCities.city[edge].player, kSideSoviet) << "the upper bounds lie outside";

    ScriptedPrompts_s::yes = 1;
    RepairAllRail();
    // The repair isn't limited to the play box, since this hex was damaged for lying outside it.
    EXPECT_EQ(HexAt(21, 15).railDamage, 0);
    EXPECT_EQ(HexAt(0, 15).railDamage, 100) << "column 0 is not repaired";
}

// Each removal is first refused and then confirmed on the same world. The order of the confirmed
// calls matters, as RemoveAllUnits would take away the units that the off-map check needs.
TEST_F(MainCommands, RemovalsAskFirstAndKeepToTheirUnits) {
    const int ob = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet});
    const int inBox = w.AddUnit({.name = "In", .nat = kNationSoviet, .x = 15, .y = 15, .obType = ob});
    const int outside = w.AddUnit({.name = "Out", .nat = kNationSoviet, .x = 30, .y = 15, .obType = ob});
    // With x at 0 this unit is already off the map. It must keep its delay of 3 and not get the
    // 250 that removed units are given.
    const int waiting = w.AddUnit({.name = "Wait", .nat = kNationSoviet, .x = 0, .obType = ob, .delay = 3});
    // On the box's upper bound: out of play, as the game sees it.
    const int onEdge = w.AddUnit({.name = "Edge", .nat = kNationSoviet, .x = 20, .y = 12, .obType = ob});
    const int onLow = w.AddUnit({.name = "Low", .nat = kNationSoviet, .x = 10, .y = 10, .obType = ob});
    w.Fort(15, 15, 60);
    // This fort lies far outside the play box, to show that removing forts takes no account of it.
    w.Fort(100, 100, 20);

    ScriptedPrompts_s::yes = 0;
    RemoveOffMapUnits();
    RemoveAllForts();
    RemoveAllUnits();
    EXPECT_EQ(gUnits[outside].x, 30);
    EXPECT_EQ(HexControlAt(15, 15).fortPoints, 60);
    EXPECT_EQ(gUnits[inBox].x, 15);

    ScriptedPrompts_s::yes = 1;
    RemoveOffMapUnits();
    EXPECT_EQ(gUnits[outside].x, 0);
    // A removed unit isn't deleted: it goes back to waiting off the map with a delay of 250.
    EXPECT_EQ(gUnits[outside].delay, 250);
    EXPECT_EQ(gUnits[inBox].x, 15);
    EXPECT_EQ(gUnits[onEdge].x, 0);
    EXPECT_EQ(gUnits[onEdge].delay, 250);
    EXPECT_EQ(gUnits[onLow].x, 10) << "the lower bounds lie inside";
    EXPECT_EQ(gUnits[waiting].delay, 3);
    RemoveAllForts();
    EXPECT_EQ(HexControlAt(15, 15).fortPoints, 0);
    EXPECT_EQ(HexControlAt(100, 100).fortPoints, 0);
    RemoveAllUnits();
    EXPECT_EQ(gUnits[inBox].x, 0);
    EXPECT_EQ(gUnits[inBox].y, 0);
}

TEST_F(MainCommands, MotorizedFlagsAndUnitObUpgrades) {
    // The chain runs from 1941 over 1942 to 1943 and is built from its end, since each type needs
    // its successor's number. In May 1942 the walk may take the middle type but not this one.
    const int later = w.AddObType({.suffix = "Guards Rifle", .nat = kNationSoviet, .firstYear = 1943});
    const int next =
        w.AddObType({.suffix = "Rifle 42", .nat = kNationSoviet, .firstYear = 1942, .upgrade = later});
    const int old =
        w.AddObType({.suffix = "Rifle 41", .nat = kNationSoviet, .firstYear = 1941, .upgrade = next});
    const int motor = w.AddObType({.suffix = "Motor Rifle", .nat = kNationSoviet, .motorization = 2});
    const int placed = w.AddUnit({.name = "P", .nat = kNationSoviet, .x = 15, .y = 15, .obType = old});
    const int arriving = w.AddUnit({.name = "A", .nat = kNationSoviet, .obType = old, .delay = 4});
    const int lorried = w.AddUnit({.name = "M", .nat = kNationSoviet, .x = 16, .y = 15, .obType = motor});
    // Both flags are set opposite to what their types call for, so the refresh has to prove that
    // it can switch the flag on as well as off.
    gUnits[lorried].motorized = 0;
    gUnits[placed].motorized = 1;
    RefreshAllMovementClasses();
    EXPECT_EQ(gUnits[lorried].motorized, 1);
    EXPECT_EQ(gUnits[placed].motorized, 0);

    ScriptedPrompts_s::yes = 1;
    UpdateAllUnitObs();
    EXPECT_EQ(gUnits[placed].type, next) << "the chain stops before a type not yet available";
    // This unit has the same old type as the placed one, so only its pending arrival explains why
    // it isn't upgraded.
    EXPECT_EQ(gUnits[arriving].type, old) << "units still to arrive keep theirs";
}

TEST_F(MainCommands, ClearingTheRecordedScriptEmptiesItAndTurnsItOff) {
    gScriptRecCount = 12;
    gGameState.useRecordedScript = 1;
    // Disabling only turns the script off and keeps its 12 records, so it can be switched on
    // again. Clearing, tested below, does both.
    DisableRecordedScript();
    EXPECT_EQ(gGameState.useRecordedScript, 0);
    EXPECT_EQ(gScriptRecCount, 12);
    // The flag is set again because the call above already cleared it; otherwise the check after
    // ClearRecordedScript would prove nothing.
    gGameState.useRecordedScript = 1;
    // Filling a record with nonzero bytes shows that clearing wipes the stored data and doesn't
    // just set the count to 0.
    std::memset(&gScriptRecs[3], 0x5A, sizeof gScriptRecs[3]);
    ClearRecordedScript();
    EXPECT_EQ(gScriptRecCount, 0);
    EXPECT_EQ(gGameState.useRecordedScript, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&gScriptRecs[3]);
    EXPECT_EQ(bytes[0], 0);
}

} // namespace
