// The computer opponent's moves of its own HQs: placement near the superior
// and the slots, the badly-placed test, hand-overs, air HQs and dissolved
// fronts.
#include "ai/command/hq_placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "ai/values/ai_tables.h"
#include "ai/values/slot_objectives.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "state/messages/game_logs.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Axis west of column 81, Soviet from it on; whole map in play, the Axis to
// move in August 1942.
struct HqWorld_s {
    // The fixture writes to the global game tables, so the world built last is the one in force; a
    // test that needs a clean start makes a new HqWorld_s.
    FixtureWorld_c w;
    int rifle = 0, hqType = 0, frontType = 0, divType = 0;

    HqWorld_s() {
        w.Clear();
        w.PlayArea(1, 0, 183, 139);
        w.ControlRect(1, 0, 80, 139, kSideAxis);
        w.ControlRect(81, 0, 183, 139, kSideSoviet);
        w.Date(1942, 8, 2);
        w.Turn(10, 200);
        w.SideToMove(kSideAxis);
        gAiPosture = 1;
        // The slot tables are global and hold unit ids and hexes, so they are zeroed here to keep
        // entries of an earlier case from pointing into the new world.
        std::memset(gGameState.aiHqSlots, 0, sizeof gGameState.aiHqSlots);
        std::memset(gGameState.aiSlotFrontX, 0, sizeof gGameState.aiSlotFrontX);
        std::memset(gGameState.aiSlotFrontY, 0, sizeof gGameState.aiSlotFrontY);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        // The suffix ends a unit's full name, as in "16th Army HQ". The Front type below exists so
        // that "Western" can read "Western Front" without an HQ behind it.
        hqType = w.AddObTypeAt(500, {.suffix = "HQ", .type = 10, .obClass = 2, .toe = {{rifle, 2}}});
        frontType = w.AddObTypeAt(501, {.suffix = "Front", .type = 10, .obClass = 2, .toe = {{rifle, 2}}});
        divType = w.AddObType({.suffix = "Division", .toe = {{rifle, 100}}});
    }
    // The level goes into the unit's hq field and up into its superior; leaving up out gives an HQ
    // with no superior.
    int Hq(const char* name, int nat, int x, int y, int level, int up = 0) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = hqType, .hhq = up, .hq = level});
    }
    // No HQ level is set, which is what sets these units apart from the HQs in the tests below.
    int Div(const char* name, int nat, int x, int y, int up) {
        return w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = divType, .hhq = up});
    }
    // Puts the unit at a hex and rebuilds the index the hex lists read.
    void MoveTo(int unit, int x, int y) {
        gUnits[unit].x = int16_t(x);
        gUnits[unit].y = int16_t(y);
        // Positions written straight into the table leave the hex chains as they were, so the
        // rebuild has to follow before anything reads the units of a hex.
        RebuildUnitHexIndex();
    }
};

// The targets of the Soviet air HQs, each on a hex of its own in the east.
const char* const kSovietGroundHqs[] = {"7th Independent Army",
                                        "Leningrad Military District",
                                        "Northern Front",
                                        "Leningrad Front",
                                        "Volkhov Front",
                                        "3rd Baltic Front",
                                        "Baltic Military District",
                                        "Northwestern Front",
                                        "2nd Baltic Front",
                                        "Reserve Front",
                                        "Kalinin Front",
                                        "1st Baltic Front",
                                        "Western Military District",
                                        "Western Front",
                                        "3rd Belorussian Front",
                                        "1st Belorussian Front",
                                        "Orel Military District",
                                        "Bryansk Front",
                                        "2nd Belorussian Front",
                                        "Central Front",
                                        "Belorussian Front",
                                        "Voronezh Front",
                                        "1st Ukrainian Front",
                                        "Steppe Front",
                                        "2nd Ukrainian Front",
                                        "Kiev Military District",
                                        "Southwestern Front",
                                        "3rd Ukrainian Front",
                                        "Stalingrad Front",
                                        "Don Front",
                                        "Odessa Military District",
                                        "Southern Front",
                                        "Southeastern Front",
                                        "4th Ukrainian Front",
                                        "North Caucasus Military District",
                                        "Caucasus Front",
                                        "STAVKA"};

// One row gives the air HQ, the date and the missing targets, and names the ground HQ that must
// become its superior.
struct AirRowCase_s {
    const char* airHq;
    int year, month;
    std::vector<const char*> absent; // targets out of play for the case
    const char* expected;            // nullptr: the HQ stays as it was
};

TEST(ReassignSovietAirHq, EachNameRowGoesToItsFirstFoundTarget) {
    // Rows for the same HQ differ in the date or in the missing targets, which shows both the
    // month at which a choice changes and the order in which targets are tried. The 17th Air Army
    // goes to the Stalingrad Front in June 1943 and to the Steppe Front in July.
    const AirRowCase_s cases[] = {
        {"7th Army Air Command", 1942, 8, {}, "7th Independent Army"},
        {"Northern Air Command", 1941, 7, {}, "Leningrad Military District"},
        {"Northern Air Command", 1941, 7, {"Leningrad Military District"}, "Northern Front"},
        {"Baltic Fleet Air Command", 1942, 8, {}, "Leningrad Military District"},
        {"7 IAK PVO Air Command", 1942, 8, {}, "Leningrad Military District"},
        {"13th Air Army", 1942, 8, {"Leningrad Military District", "Northern Front"}, "Leningrad Front"},
        {"14th Air Army", 1942, 8, {}, "Volkhov Front"},
        {"1 BAK Air Command", 1942, 8, {"Volkhov Front"}, "3rd Baltic Front"},
        {"Baltic Air Command", 1942, 8, {}, "Baltic Military District"},
        {"6th Air Army", 1942, 8, {"Baltic Military District"}, "Northwestern Front"},
        {"16th Air Army", 1942, 8, {}, "Voronezh Front"},
        {"1st Baltic Air Command", 1942, 8, {}, "Reserve Front"},
        {"3rd Air Army", 1942, 8, {"Reserve Front"}, "Kalinin Front"},
        {"Western Air Command", 1942, 8, {}, "Western Military District"},
        {"1st Air Army", 1942, 8, {"Western Military District"}, "Western Front"},
        {"2nd Air Army", 1942, 8, {}, "Orel Military District"},
        {"Bryansk Air Command", 1942, 8, {"Orel Military District"}, "Bryansk Front"},
        {"Belorussian Air Command", 1944, 3, {}, "Central Front"},
        // "Belorussian Front" is looked up whole: the numbered fronts that
        // contain the words do not stand in for it.
        {"15th Air Army", 1944, 3, {"Central Front", "Belorussian Front"}, "1st Belorussian Front"},
        {"15th Air Army", 1944, 3, {"Central Front"}, "Belorussian Front"},
        {"Voronezh Air Command", 1942, 8, {}, "Voronezh Front"},
        {"17th Air Army", 1943, 7, {}, "Steppe Front"},
        {"17th Air Army", 1943, 6, {}, "Stalingrad Front"},
        {"Southwestern Air Command", 1942, 9, {}, "Kiev Military District"},
        {"Southwestern Air Command", 1942, 10, {}, "Southwestern Front"},
        {"8th Air Army", 1943, 9, {}, "Kiev Military District"},
        {"8th Air Army", 1943, 10, {}, "Southwestern Front"},
        {"3rd Ukrainian Air Command", 1944, 3, {"Southwestern Front"}, "3rd Ukrainian Front"},
        {"18th Air Army", 1944, 3, {}, nullptr},
        {"Stalingrad Air Command", 1942, 9, {}, "Stalingrad Front"},
        {"Stalingrad Air Command", 1942, 10, {}, "Odessa Military District"},
        {"Don Air Command", 1942, 8, {"Stalingrad Front"}, "Don Front"},
        {"4th Air Army", 1942, 8, {}, "Odessa Military District"},
        {"Southern Ural Air Command", 1942, 8, {}, nullptr},
        {"5th Air Army", 1942, 8, {}, "North Caucasus Military District"},
        {"Black Sea Fleet Air Command", 1942, 8, {"North Caucasus Military District"}, "Caucasus Front"},
        {"Long Range Aviation Command", 1942, 8, {}, "STAVKA"},
        {"Far East Air Command", 1942, 8, {}, nullptr},
    };
    for (const AirRowCase_s& c : cases) {
        SCOPED_TRACE(std::string(c.airHq) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        // Each row gets a new world, since the move before it changed positions and superiors.
        HqWorld_s h;
        h.w.Date(c.year, c.month, 2);
        int first = 0, index = 0;
        for (const char* name : kSovietGroundHqs) {
            // A front reads "<name> Front" by its formation type, as in play.
            std::string own = name;
            // " Front" has six characters, so the size check asks for at least one character
            // before it. "Western Front" is cut to "Western", and the formation type supplies the
            // rest.
            const bool isFront = own.size() > 6 && own.ends_with(" Front");
            if (isFront) own.resize(own.size() - 6);
            // The HQs stand two columns apart, thirty to a row: index 29 lies at 158,20 and index
            // 30 starts the next row at 100,26.
            const int id = h.w.AddUnit({.name = own.c_str(),
                                        .nat = kNationSoviet,
                                        .x = 100 + 2 * (index % 30),
                                        .y = 20 + 6 * (index / 30),
                                        .obType = isFront ? h.frontType : h.hqType,
                                        .hq = kHqArmyGroup});
            // The first HQ made becomes the air HQ's starting superior, so a row without a target
            // can be recognised by this id still standing there.
            if (first == 0) first = id;
            ++index;
            // An absent target keeps its record and name but is taken off the map as not yet
            // arrived, so the search has to pass over it to the next name.
            for (const char* gone : c.absent)
                if (std::strcmp(gone, name) == 0) gUnits[id].x = 0, gUnits[id].y = 0, gUnits[id].delay = 300;
        }
        // The starting hex is more than a hundred rows from every target. In the first row the
        // expected target is already the superior, so there the distance check is what proves the
        // move.
        const int air = h.Hq(c.airHq, kNationSoviet, 170, 130, kHqArmy, first);
        h.w.Control(170, 130, kSideSoviet);
        ReassignSovietAirHq(air);
        if (c.expected == nullptr) {
            EXPECT_EQ(gUnits[air].hhq, first);
            EXPECT_EQ(gUnits[air].x, 170);
            continue;
        }
        const int target = gUnits[air].hhq;
        ASSERT_GT(target, 0);
        const std::string expected = c.expected;
        // Fronts carry their suffix in the expected name already; the others are made with the HQ
        // type, so "STAVKA" has to read "STAVKA HQ".
        EXPECT_EQ(UnitFullName(target), expected.ends_with(" Front") ? expected : expected + " HQ");
        EXPECT_LE(UnitDistance(air, target), 2) << "moved next to its new superior";
    }
}

TEST(ReassignSovietAirHq, OffMapHqOrTargetStays) {
    HqWorld_s h;
    const int stavka = h.Hq("STAVKA", kNationSoviet, 150, 60, kHqHighCommand);
    const int front = h.Hq("Western Front", kNationSoviet, 120, 60, kHqArmyGroup, stavka);
    const int air = h.Hq("1st Air Army", kNationSoviet, 170, 120, kHqArmy, stavka);
    // The front is the only target in this world, so the air HQ has nowhere else to go and must
    // keep both superior and hex.
    gUnits[front].x = 0, gUnits[front].delay = 5; // found by name, but not on the map
    ReassignSovietAirHqs();
    EXPECT_EQ(gUnits[air].hhq, stavka);
    EXPECT_EQ(gUnits[air].x, 170);
    gUnits[front].x = 120, gUnits[front].delay = 0;
    // Now the front is back and the air HQ is missing instead, so each end of the pair is tried
    // alone before both are present.
    gUnits[air].x = 0, gUnits[air].delay = 5; // the air HQ itself off the map
    ReassignSovietAirHqs();
    EXPECT_EQ(gUnits[air].hhq, stavka);
    gUnits[air].x = 170, gUnits[air].delay = 0;
    // With both on the map the same call attaches and moves the HQ, which shows that the two
    // refusals above came from the missing positions.
    ReassignSovietAirHqs();
    EXPECT_EQ(gUnits[air].hhq, front);
    EXPECT_LE(UnitDistance(air, front), 2);
}

TEST(MoveHqNearSuperior, AttachesAlwaysAndMovesOnlyFromAfar) {
    HqWorld_s h;
    const int group = h.Hq("Army Group North", kNationGermany, 40, 60, kHqArmyGroup);
    const int other = h.Hq("Army Group South", kNationGermany, 40, 100, kHqArmyGroup);
    // The army starts under the other group, so the first call shows the new attachment apart from
    // any movement.
    const int army = h.Hq("16th Army", kNationGermany, 50, 60, kHqArmy, other);
    MoveHqNearSuperior(army, group);
    EXPECT_EQ(gUnits[army].hhq, group);
    EXPECT_EQ(gUnits[army].x, 50) << "10 hexes: it stays";
    // One column further makes it 11 hexes, the first distance at which the HQ is moved.
    h.MoveTo(army, 51, 60);
    MoveHqNearSuperior(army, group);
    EXPECT_LE(UnitDistance(army, group), 1);
    // A full superior hex sends it to a neighbour.
    h.MoveTo(army, 60, 60);
    // Two divisions and the HQ itself fill the superior's hex, so the moved army has to end
    // exactly one hex away.
    h.Div("1st", kNationGermany, 40, 60, group);
    h.Div("2nd", kNationGermany, 40, 60, group);
    RebuildUnitHexIndex();
    MoveHqNearSuperior(army, group);
    EXPECT_EQ(UnitDistance(army, group), 1);
    // The two debug lines of a move from afar.
    TempDir_c tmp;
    std::filesystem::create_directories(tmp.File("dat/save"));
    // Declared after tmp and therefore destroyed before it, so the scope ends while the directory
    // object it was built on still exists.
    std::optional<DataBaseScope_c> base(tmp.Path());
    h.MoveTo(army, 62, 60);
    // Debug mode is on for this one call only, so the log holds the lines of this move and not
    // those of the moves before it.
    gDebugMode = true;
    MoveHqNearSuperior(army, group);
    gDebugMode = false;
    std::string log;
    // Every file in the folder is read into one string, so the check does not depend on the name
    // of the log file.
    for (const auto& e : std::filesystem::directory_iterator(tmp.File("dat/save"))) {
        std::ifstream f(e.path(), std::ios::binary);
        log += std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The line gives the position before the move: from column 62 to column 40 in the same row
    // makes 22 hexes.
    const std::string far = "[" + std::to_string(army) + "] 16th Army HQ at 62,60 is 22 hexes away from [" +
                            std::to_string(group) + "] Army Group North HQ at 40,60";
    EXPECT_NE(log.find(far), std::string::npos) << log;
    // The target hex is read from the unit after the move, because the choice among the neighbours
    // is not fixed here; only the distance of 1 is.
    EXPECT_NE(log.find("] 16th Army HQ moved to " + std::to_string(gUnits[army].x) + "," +
                       std::to_string(gUnits[army].y) + " (1 hexes away)"),
              std::string::npos)
        << log;
    // Id 0 as the HQ or as the superior must change nothing, so the attachment made before is
    // still there.
    MoveHqNearSuperior(0, group);
    MoveHqNearSuperior(army, 0);
    EXPECT_EQ(gUnits[army].hhq, group);
}

// One condition of a badly placed HQ on an otherwise sound position.
struct BadCase_s {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they get the world
    // and the ids as arguments and otherwise reach global tables.
    void (*apply)(HqWorld_s&, int hq, int superior, int enemy);
    bool bad;
};

TEST(IsHqBadlyPlaced, EachConditionAlone) {
    // Most rows come in pairs on either side of a limit, with a single condition changed, so a
    // limit that shifts by one fails exactly one of the two.
    const BadCase_s cases[] = {
        {"sound", [](HqWorld_s&, int, int, int) {}, false},
        {"superior 6 away", [](HqWorld_s& h, int, int s, int) { h.MoveTo(s, 76, 70); }, true},
        {"superior 5 away", [](HqWorld_s& h, int, int s, int) { h.MoveTo(s, 75, 70); }, false},
        {"air HQ 6 from its superior",
         [](HqWorld_s& h, int hq, int s, int) {
             // The new name alone turns the unit into an air HQ; the same six hexes from the
             // superior made the ground HQ badly placed in an earlier row.
             std::strcpy(gUnits[hq].name, "Luftflotte 1");
             h.MoveTo(s, 76, 70);
         },
         false},
        {"rail 26000", [](HqWorld_s&, int, int, int) { gRailGrid[WorkGridIndex(70, 70)] = 26000; }, true},
        {"rail 25999", [](HqWorld_s&, int, int, int) { gRailGrid[WorkGridIndex(70, 70)] = 25999; }, false},
        {"slot front 11 away",
         [](HqWorld_s&, int, int, int) {
             // Column 81 lies 11 hexes from the HQ at column 70; the next row uses column 80, and
             // 10 hexes are still accepted.
             gGameState.aiSlotFrontX[1][5] = 81, gGameState.aiSlotFrontY[1][5] = 70;
         },
         true},
        {"slot front 10 away",
         [](HqWorld_s&, int, int, int) {
             gGameState.aiSlotFrontX[1][5] = 80, gGameState.aiSlotFrontY[1][5] = 70;
         },
         false},
        {"enemy 6 away, posture 0",
         [](HqWorld_s& h, int, int, int e) {
             h.MoveTo(e, 76, 70);
             // The posture decides here: six hexes to the enemy are too few at posture 0 and
             // enough at posture 1, as the next row shows.
             gAiPosture = 0;
         },
         true},
        {"enemy 6 away, posture 1", [](HqWorld_s& h, int, int, int e) { h.MoveTo(e, 76, 70); }, false},
        {"enemy 7 away, posture 0",
         [](HqWorld_s& h, int, int, int e) {
             h.MoveTo(e, 77, 70);
             gAiPosture = 0;
         },
         false},
        {"enemy stronger at the hex",
         [](HqWorld_s&, int, int, int) { gStrengthMap[WorkGridIndex(70, 70)].side[1] = 5; }, true},
        {"own side stronger at the hex",
         [](HqWorld_s&, int, int, int) { gStrengthMap[WorkGridIndex(70, 70)].side[0] = 5; }, false},
        {"in the fixed boxes",
         [](HqWorld_s& h, int hq, int s, int) {
             // Superior and slot front move along with the HQ and the enemy stays far off, so that
             // the position on the map is the one thing left to make it bad.
             h.MoveTo(hq, 40, 30);
             h.MoveTo(s, 41, 30);
             gGameState.aiSlotFrontX[1][5] = 40, gGameState.aiSlotFrontY[1][5] = 30;
         },
         true},
    };
    for (const BadCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        HqWorld_s h;
        const int group = h.Hq("Army Group Center", kNationGermany, 71, 70, kHqArmyGroup);
        const int army = h.Hq("9th Army", kNationGermany, 70, 70, kHqArmy, group);
        // Ties the army to slot 5, whose front hex is set next; without a slot number the rows on
        // the slot front would test nothing.
        gUnits[army].front = 5;
        // This front hex lies two rows from the HQ, well inside the limit of 10, so the sound row
        // passes on this condition.
        gGameState.aiSlotFrontX[1][5] = 70, gGameState.aiSlotFrontY[1][5] = 72;
        const int enemy = h.Div("10th", kNationSoviet, 120, 70, 0);
        c.apply(h, army, group, enemy);
        EXPECT_EQ(IsHqBadlyPlaced(army), c.bad);
    }
    EXPECT_FALSE(IsHqBadlyPlaced(0));
}

TEST(IsHqBadlyPlaced, SovietEarlyWarDistanceAndAirBaseReach) {
    HqWorld_s h;
    h.w.SideToMove(kSideSoviet);
    // September 1941 asks for more room to the enemy than October: the same 14 hexes (110 - 96)
    // count as bad before the date change and as good after it.
    h.w.Date(1941, 9, 20);
    gAiPosture = 1;
    const int front = h.Hq("Western Front", kNationSoviet, 110, 70, kHqArmyGroup);
    gUnits[front].front = 3;
    // The slot front is put on the HQ's own hex, so the slot distance is 0 and cannot be the
    // reason for a bad result.
    gGameState.aiSlotFrontX[2][3] = 110, gGameState.aiSlotFrontY[2][3] = 70;
    const int enemy = h.Div("7th", kNationGermany, 75, 70, 0);
    h.MoveTo(enemy, 96, 70); // 14 hexes
    EXPECT_TRUE(IsHqBadlyPlaced(front));
    h.w.Date(1941, 10, 1);
    EXPECT_FALSE(IsHqBadlyPlaced(front));

    // An air base whose groups reach 10 hexes (range 300) with the enemy 14 away.
    const int base = h.Hq("VVS Base", kNationSoviet, 110, 70, kHqAirBase, front);
    const int plane = h.w.AddAircraft({.name = "I-16", .nat = kNationSoviet, .range = 300});
    // The group is based on the new HQ, which is how the aircraft's range becomes the reach of the
    // base.
    h.w.AddAirGroup({.name = "1 IAP", .nat = kNationSoviet, .aircraft = plane, .base = base});
    EXPECT_TRUE(IsHqBadlyPlaced(base)) << "14 hexes lie beyond a reach of 10";
    // From column 110 to column 100 is exactly the reach of 10, and the limit itself still counts
    // as within reach.
    h.MoveTo(enemy, 100, 70);
    EXPECT_FALSE(IsHqBadlyPlaced(base)) << "10 hexes are within reach";
}

// The Soviet front S hands to the front H; every unit is a Rifle Corps.
struct TransferWorld_s : HqWorld_s {
    // Ids of the HQs that the tests look at again; 0 until the constructor has placed them.
    int stavka = 0, source = 0, target = 0, sourceArmy = 0, targetArmy = 0;
    std::vector<int> corps;
    TransferWorld_s() {
        stavka = Hq("STAVKA", kNationSoviet, 170, 60, kHqHighCommand);
        source = Hq("Western Front", kNationSoviet, 120, 60, kHqArmyGroup, stavka);
        target = Hq("Reserve Front", kNationSoviet, 130, 60, kHqArmyGroup, stavka);
        sourceArmy = Hq("5th Army", kNationSoviet, 118, 60, kHqArmy, source);
        targetArmy = Hq("6th Army", kNationSoviet, 128, 60, kHqArmy, target);
        // These five corps hang directly on the source front, not on its army, which is where the
        // transfer has to pick them up.
        for (int i = 0; i < 5; ++i)
            corps.push_back(Div("Rifle Corps", kNationSoviet, 110 + i, 62, source));
        Div("Rifle Corps", kNationSoviet, 127, 62, targetArmy); // the target army starts with one
    }
    // Counts only the five tracked corps, so the one the target army starts with does not show in
    // any result.
    int CountUnder(int hq) const {
        int n = 0;
        for (int c : corps)
            n += gUnits[c].hhq == hq;
        return n;
    }
};

TEST(TransferSovietArmies, CountZeroMovesTheArmyAndAtMostTwoUnits) {
    TransferWorld_s t;
    // The receiving HQ comes first and the giving one second; swapped, the fronts would change
    // roles.
    TransferSovietArmies(t.target, t.source, 0);
    EXPECT_EQ(gUnits[t.sourceArmy].hhq, t.target) << "a front as source gives up its first army";
    // The moved army holds no combat unit: the least loaded, it takes two.
    EXPECT_EQ(t.CountUnder(t.sourceArmy), 2);
    // Five corps less the two that moved.
    EXPECT_EQ(t.CountUnder(t.source), 3);
}

TEST(TransferSovietArmies, RepeatsCountPlusTwoTimesAndSpreadsTheLoad) {
    TransferWorld_s t;
    // Count 2 gives four rounds. By the rule described below, the loads of moved army and target
    // army run from 0-1 to 1-1, 2-1, 2-2 and 3-2.
    TransferSovietArmies(t.target, t.source, 2);
    EXPECT_EQ(gUnits[t.sourceArmy].hhq, t.target);
    // Four repetitions: the empty army takes one, then the two armies (one
    // unit each) share the rest, the lower id first on a tie.
    EXPECT_EQ(t.CountUnder(t.sourceArmy) + t.CountUnder(t.targetArmy), 4);
    EXPECT_EQ(t.CountUnder(t.source), 1);
    // The exact split is left open; the two checks only demand that neither army is passed over.
    EXPECT_GE(t.CountUnder(t.sourceArmy), 1);
    EXPECT_GE(t.CountUnder(t.targetArmy), 1);
}

TEST(TransferSovietArmies, WithoutAnArmyUnderTheHqEveryUnitGoesToIt) {
    TransferWorld_s t;
    // The target's only army is put under STAVKA, so units handed over have no army to go to and
    // must end up under the front HQ itself.
    gUnits[t.targetArmy].hhq = t.stavka;
    gUnits[t.corps[1]].delay = 2; // not arrived: stays
    gUnits[t.corps[2]].move = 0;  // no move left: stays
    // An army as source with count 1 keeps its armies; its units all go.
    for (int c : t.corps)
        gUnits[c].hhq = int16_t(t.sourceArmy);
    TransferSovietArmies(t.target, t.sourceArmy, 1);
    // Of the five corps one has not arrived and one has no move left, so three change over.
    EXPECT_EQ(t.CountUnder(t.target), 3);
    EXPECT_EQ(gUnits[t.corps[1]].hhq, t.sourceArmy);
    EXPECT_EQ(gUnits[t.corps[2]].hhq, t.sourceArmy);
    // The wrong side for the Axis form, and 0, change nothing.
    TransferAxisCorps(t.target, t.sourceArmy, 5);
    // An id of 0 at either end must stop the transfer before any unit changes its superior.
    TransferSovietArmies(0, t.sourceArmy, 5);
    TransferSovietArmies(t.target, 0, 5);
    EXPECT_EQ(gUnits[t.corps[1]].hhq, t.sourceArmy);
}

TEST(FillAxisHq, TakesCorpsToFourFillsTheWeakestAndTakesSecurity) {
    HqWorld_s h;
    const int okh = h.Hq("O.K.H.", kNationGermany, 20, 60, kHqHighCommand);
    const int army = h.Hq("9th Army", kNationGermany, 60, 60, kHqArmy, okh);
    const int rumArmy = h.Hq("3rd Rum. Army", kNationRumania, 60, 80, kHqArmy, okh);
    const int busy = h.Hq("4th Army", kNationGermany, 60, 40, kHqArmy, okh);
    const int calm = h.Hq("2nd Army", kNationGermany, 60, 20, kHqArmy, okh);
    // The army starts with one corps of its own, so it can take three more until it has four.
    const int own = h.Hq("V Corps", kNationGermany, 61, 60, kHqCorps, army);
    std::vector<int> busyCorps;
    // Four corps make this army a source; once one has left it has three and keeps them.
    for (int i = 0; i < 4; ++i)
        busyCorps.push_back(h.Hq("X Corps", kNationGermany, 61 + i, 40, kHqCorps, busy));
    const int calmCorps = h.Hq("XX Corps", kNationGermany, 61, 20, kHqCorps, calm);
    const int flyCorps = h.Hq("VIII Fliegerkorps", kNationGermany, 64, 80, kHqCorps, rumArmy);
    // These German corps serve under a Rumanian army, and that difference in nation is what lets
    // them be taken although their superior holds few HQs.
    const int rumCorpsA = h.Hq("XL Corps", kNationGermany, 61, 80, kHqCorps, rumArmy);
    const int rumCorpsB = h.Hq("XLI Corps", kNationGermany, 62, 80, kHqCorps, rumArmy);
    const int rumCorpsC = h.Hq("XLII Corps", kNationGermany, 63, 80, kHqCorps, rumArmy);
    // Spare German divisions under the Rumanian army: 14 of them.
    std::vector<int> spare;
    // The divisions stand in two short rows, ten in the first and four in the second, so no hex
    // receives two of them.
    for (int i = 0; i < 14; ++i)
        spare.push_back(h.Div("Infantry", kNationGermany, 50 + i % 10, 90 + i / 10, rumArmy));
    const int underCorps = h.Div("Panzer", kNationGermany, 62, 20, calmCorps);
    // It stands under a German corps just like the Panzer division, so only its name can explain
    // why it is taken and the other is not.
    const int securityFree = h.Div("221st Security", kNationGermany, 40, 62, calmCorps);
    const int securityArmy = h.Div("444th Security", kNationGermany, 40, 63, calm);

    FillAxisHq(army);
    // The first busy corps leaves a 4-HQ army; the second then stays with 3.
    EXPECT_EQ(gUnits[busyCorps[0]].hhq, army);
    EXPECT_EQ(gUnits[busyCorps[1]].hhq, busy);
    EXPECT_EQ(gUnits[calmCorps].hhq, calm) << "its superior is of its nation with one HQ";
    EXPECT_EQ(gUnits[rumCorpsA].hhq, army);
    EXPECT_EQ(gUnits[rumCorpsB].hhq, army);
    EXPECT_EQ(gUnits[rumCorpsC].hhq, rumArmy) << "the army has its four";
    EXPECT_EQ(gUnits[flyCorps].hhq, rumArmy) << "an air corps is no ground HQ to take";
    // The army's own corps and the three it took: these four are where the spare divisions have to
    // arrive.
    const int corpsUnder[] = {own, busyCorps[0], rumCorpsA, rumCorpsB};
    // Thirteen passes at most: 13 of the 14 spare divisions, 3 or 4 a corps.
    int taken = 0;
    // Each division goes to the weakest corps, so 13 over four corps gives 4 + 3 + 3 + 3 and one
    // division stays behind.
    for (int c : corpsUnder) {
        int n = 0;
        for (int d : spare)
            n += gUnits[d].hhq == c;
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 4);
        taken += n;
    }
    EXPECT_EQ(taken, 13);
    EXPECT_EQ(gUnits[underCorps].hhq, calmCorps) << "under a corps of its nation";
    // The Security division goes to the army HQ directly and not to one of its corps.
    EXPECT_EQ(gUnits[securityFree].hhq, army);
    EXPECT_EQ(gUnits[securityArmy].hhq, calm) << "an army HQ keeps its Security unit";
}

TEST(FillAxisHq, StopsWhenNothingQualifiesAndIgnoresSovietHqs) {
    HqWorld_s h;
    const int okh = h.Hq("O.K.H.", kNationGermany, 20, 60, kHqHighCommand);
    const int army = h.Hq("9th Army", kNationGermany, 60, 60, kHqArmy, okh);
    const int corps = h.Hq("V Corps", kNationGermany, 61, 60, kHqCorps, army);
    const int div = h.Div("Infantry", kNationGermany, 62, 60, corps);
    FillAxisHq(army); // no corps to take, no unit to move: both loops end
    EXPECT_EQ(gUnits[corps].hhq, army);
    EXPECT_EQ(gUnits[div].hhq, corps);
    const int stavka = h.Hq("STAVKA", kNationSoviet, 170, 60, kHqHighCommand);
    // The name would qualify it as a Security unit and it has no superior, so only the side of the
    // HQ can keep it from being taken.
    const int sovDiv = h.Div("Security", kNationSoviet, 150, 60, 0);
    FillAxisHq(stavka);
    FillAxisHq(0);
    EXPECT_EQ(gUnits[sovDiv].hhq, 0);
}

// Locations at every id of a slot's fixed list, all of one side far from the
// enemy; answers the ids in list order.
std::vector<int> PutSlotLocations(HqWorld_s& h, int side, int slot, int x0, int y0) {
    std::vector<int> ids;
    // The list holds location ids fixed for the side and slot, so the towns have to be created
    // under exactly these ids.
    const int32_t* list = GetSlotObjectiveList(side, slot);
    for (int e = 0; e < SlotObjectiveListLength(side, slot); ++e) {
        ids.push_back(list[e]);
        // Two columns 10 apart, so that neighbours in the list stand apart.
        h.w.AddCityAt(list[e], "Town", x0 + (e % 2) * 10, y0 + e / 2, side,
                      side == kSideAxis ? kNationGermany : kNationSoviet);
    }
    // Callers use back() and the entries before it, because the lists are searched from their end.
    return ids;
}

TEST(PlaceAxisHighHqs, ArmyGroupsByLongestNameAndSlotListsWalkedFromTheEnd) {
    HqWorld_s h;
    // Slot 14 needs two entries because its last one is filled up below; slot 5 needs just one.
    ASSERT_GT(SlotObjectiveListLength(kSideAxis, 14), 1);
    ASSERT_GT(SlotObjectiveListLength(kSideAxis, 5), 0);
    const std::vector<int> slot5 = PutSlotLocations(h, kSideAxis, 5, 60, 10);
    const std::vector<int> slot14 = PutSlotLocations(h, kSideAxis, 14, 60, 100);
    // "Army Group North" is also the beginning of this name, so matching the shorter name first
    // would send both HQs to slot 5.
    const int ukraine = h.Hq("Army Group North Ukraine", kNationGermany, 20, 70, kHqArmyGroup);
    const int north = h.Hq("Army Group North", kNationGermany, 20, 72, kHqArmyGroup);
    // The last entry of slot 14 is full: the one before it takes the HQ.
    const City_s& last = CityAt(slot14.back());
    // Three divisions fill the hex of the last entry, so the HQ cannot stack there.
    for (int i = 0; i < 3; ++i)
        h.Div("Full", kNationGermany, last.x, last.y, north);
    // The name matches an army group but the unit has no HQ level, so the level must be tested as
    // well as the name.
    const int namesake = h.Div("Army Group North Security", kNationGermany, 20, 74, north);
    RebuildUnitHexIndex();
    PlaceAxisHighHqs();
    EXPECT_EQ(gUnits[namesake].x, 20) << "no HQ: not placed";
    // The search runs backwards, so the entry tried after the full one is the second from the end.
    const City_s& before = CityAt(slot14[slot14.size() - 2]);
    EXPECT_EQ(gUnits[ukraine].x, before.x);
    EXPECT_EQ(gUnits[ukraine].y, before.y);
    EXPECT_EQ(gUnits[north].x, CityAt(slot5.back()).x);
    EXPECT_EQ(gUnits[north].y, CityAt(slot5.back()).y);
}

TEST(PlaceHqNearSlot, StaysWhenSafeNearTheFrontElseSkipsUnusableLocations) {
    HqWorld_s h;
    const std::vector<int> ids = PutSlotLocations(h, kSideAxis, 5, 60, 10);
    // The last part of the test rules out two entries and expects the third from the end.
    ASSERT_GE(ids.size(), 3u);
    // Puts the front 10 hexes from the army, within the 14 in which an HQ may stay if the enemy is
    // far enough.
    gGameState.aiSlotFrontX[1][5] = 60, gGameState.aiSlotFrontY[1][5] = 60;
    const int army = h.Hq("16th Army", kNationGermany, 70, 60, kHqArmy);
    const int enemy = h.Div("10th", kNationSoviet, 76, 60, 0);
    PlaceHqNearSlot(army, 5, 7);
    EXPECT_TRUE(gUnits[army].x == 70 && gUnits[army].y == 60)
        << "within 14 of the front, the enemy 6 away (at least 5.25)";
    PlaceHqNearSlot(army, 5, 8);
    EXPECT_TRUE(gUnits[army].x == 70 && gUnits[army].y == 60) << "6 hexes are 0.75 x 8";
    // A distance of 9 asks for 6.75 hexes to the enemy, so the same 6 hexes that satisfied 8 now
    // force a move to the last entry.
    PlaceHqNearSlot(army, 5, 9);
    EXPECT_EQ(gUnits[army].y, CityAt(ids.back()).y) << "6 hexes fall short of 0.75 x 9";
    // The move above succeeded, so the army goes back to its starting hex before the next
    // condition is tried.
    h.MoveTo(army, 70, 60);
    gGameState.aiSlotFrontX[1][5] = 60, gGameState.aiSlotFrontY[1][5] = 45; // 15 away
    // The list is walked: its last entry is Soviet, the one before stands
    // within 7 of the enemy.
    CityAt(ids.back()).player = kSideSoviet;
    const City_s& second = CityAt(ids[ids.size() - 2]);
    // The enemy is set three hexes to the outer side of the second entry. The third entry stands
    // in the other column, about 13 hexes from the enemy and so outside the 7 that rule out the
    // second.
    h.MoveTo(enemy, second.x == 60 ? 57 : 73, second.y);
    PlaceHqNearSlot(army, 5, 7);
    const City_s& third = CityAt(ids[ids.size() - 3]);
    EXPECT_TRUE(gUnits[army].x == third.x && gUnits[army].y == third.y)
        << gUnits[army].x << "," << gUnits[army].y;
    // A slot outside the table or 0 moves nothing.
    PlaceHqNearSlot(army, 30, 7);
    // A slot of 30 and a unit id of 0 have to be refused before the slot tables or the unit table
    // are read with them.
    PlaceHqNearSlot(0, 5, 7);
    EXPECT_EQ(gUnits[army].x, third.x);
}

TEST(PlaceHqNearSlot, ListIdsBeyondTheLocationCountAreNoLocation) {
    HqWorld_s h;
    const int32_t* list = GetSlotObjectiveList(kSideAxis, 5);
    const int n = SlotObjectiveListLength(kSideAxis, 5);
    int highest = 0;
    // The highest id in the list has to be known first, so that every other entry can be created
    // and this one left out.
    for (int e = 0; e < n; ++e)
        highest = std::max<int>(highest, list[e]);
    ASSERT_GT(highest, 2);
    // Only locations below the highest id: the list's top id falls beyond the count.
    for (int e = 0; e < n; ++e)
        if (list[e] < highest)
            h.w.AddCityAt(list[e], "Town", 60 + e % 8, 10 + e / 8, kSideAxis, kNationGermany);
    // Location ids run below the count, so a count no larger than the highest id means that this
    // id is no location.
    ASSERT_LE(LocationCount(), highest);
    // A stale record past the count, of the side and usable but for that.
    CityAt(highest).player = kSideAxis, CityAt(highest).x = 30, CityAt(highest).y = 60;
    // Far from any slot front and from the towns, so the HQ has to move and the hex it reaches
    // shows which entry was chosen.
    const int group = h.Hq("Army Group North", kNationGermany, 20, 72, kHqArmyGroup);
    PlaceHqNearSlot(group, 5, 20);
    EXPECT_NE(gUnits[group].x, 30) << "the stale record past the count is never used";
    // The towns that exist stand in columns 60 to 67, so a column above 59 means that one of them
    // was taken.
    EXPECT_GT(gUnits[group].x, 59) << "the entry before it takes the HQ";
}

TEST(PlaceSovietFrontHqs, FrontsByNumberAndTheHighCommandBySlotSix) {
    HqWorld_s h;
    h.w.SideToMove(kSideSoviet);
    // The two lists get separate rows, 10 and 80 onwards, so the final hex tells which slot an HQ
    // was placed by.
    const std::vector<int> slot6 = PutSlotLocations(h, kSideSoviet, 6, 150, 10);
    const std::vector<int> slot3 = PutSlotLocations(h, kSideSoviet, 3, 150, 80);
    ASSERT_FALSE(slot6.empty());
    ASSERT_FALSE(slot3.empty());
    // STAVKA measures its distance from the front of slot 0 but takes its new place from the list
    // of slot 6, so both have to be filled.
    gGameState.aiSlotFrontX[2][0] = 100, gGameState.aiSlotFrontY[2][0] = 60;
    gGameState.aiSlotFrontX[2][3] = 100, gGameState.aiSlotFrontY[2][3] = 60;
    const int stavka = h.Hq("STAVKA", kNationSoviet, 120, 60, kHqHighCommand);
    const int front = h.Hq("Western Front", kNationSoviet, 110, 60, kHqArmyGroup, stavka);
    gUnits[front].front = 3, gUnits[front].cur = 10;
    const int resting = h.Hq("Reserve Front", kNationSoviet, 112, 60, kHqArmyGroup, stavka);
    // Same slot as the other front but no movement left; the two differ in nothing else that
    // decides the placement.
    gUnits[resting].front = 3, gUnits[resting].cur = 0;
    const int enemy = h.Div("7th", kNationGermany, 80, 60, 0);
    PlaceSovietFrontHqs();
    EXPECT_EQ(gUnits[front].x, 110) << "near its slot, the enemy 30 away";
    EXPECT_EQ(gUnits[stavka].x, 120) << "within 60 of slot 0, the enemy 40 away";
    // Column 105 brings the enemy too close to both HQs: 5 hexes from the front and 15 from
    // STAVKA, where 30 and 40 were enough before.
    h.MoveTo(enemy, 105, 60); // 5 from the front (below 5.25), 15 from STAVKA
    PlaceSovietFrontHqs();
    EXPECT_EQ(gUnits[front].x, CityAt(slot3.back()).x);
    EXPECT_EQ(gUnits[stavka].x, CityAt(slot6.back()).x);
    EXPECT_EQ(gUnits[resting].x, 112) << "no movement left: not placed";
}

TEST(AttachGermanAirCorps, PairsFoundByName) {
    HqWorld_s h;
    const int okh = h.Hq("O.K.H.", kNationGermany, 20, 60, kHqHighCommand);
    // Air corps read "<number> Fliegerkorps" by their formation type, so that
    // "I Fliegerkorps" is the whole name of the one and part of the other's.
    const int flyType =
        h.w.AddObTypeAt(502, {.suffix = "Fliegerkorps", .type = 10, .obClass = 2, .toe = {{h.rifle, 2}}});
    // Made first, so a search for "I Fliegerkorps" as a part of a name would meet "VIII
    // Fliegerkorps" before the right unit.
    const int air8 = h.w.AddUnit({.name = "VIII",
                                  .nat = kNationGermany,
                                  .x = 22,
                                  .y = 60,
                                  .obType = flyType,
                                  .hhq = okh,
                                  .hq = kHqCorps});
    const int air1 = h.w.AddUnit({.name = "I",
                                  .nat = kNationGermany,
                                  .x = 21,
                                  .y = 60,
                                  .obType = flyType,
                                  .hhq = okh,
                                  .hq = kHqCorps});
    const int army18 = h.Hq("18th Army", kNationGermany, 30, 20, kHqArmy, okh);
    // The Rumanian pair shows that the pairing is not limited to German HQs.
    const int rumAir = h.Hq("2 AAR Rum. Air Command", kNationRumania, 23, 60, kHqCorps, okh);
    const int rumArmy = h.Hq("4th Rum. Army", kNationRumania, 30, 100, kHqArmy, okh);
    AttachGermanAirCorps();
    EXPECT_EQ(gUnits[air1].hhq, army18);
    // Its partner does not exist in this world, and a pair with one half missing must leave the
    // other half where it is.
    EXPECT_EQ(gUnits[air8].hhq, okh) << "no 2nd Panzer Group";
    EXPECT_EQ(gUnits[rumAir].hhq, rumArmy);
}

TEST(AssignLuftflotten, SlotByNameAndDate) {
    // The rows sit on both sides of a change of date: Luftflotte 1 uses slot 4 until August 1941
    // and slot 3 from September, and Luftflotte 4 changes from 14 to 20 in April 1942.
    const struct {
        const char* name;
        int year, month;
        int slot;
    } cases[] = {
        {"Luftflotte 1", 1941, 8, 4},  {"Luftflotte 1", 1941, 9, 3},  {"Luftflotte 2", 1941, 8, 9},
        {"Luftflotte 2", 1941, 9, 8},  {"Luftflotte 6", 1943, 5, 8},  {"Luftwaffenkommando Ost", 1942, 5, 8},
        {"Luftflotte 4", 1942, 3, 14}, {"Luftflotte 4", 1942, 4, 20}, {"Luftflotte 5", 1942, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        HqWorld_s h;
        h.w.Date(c.year, c.month, 1);
        const int okh = h.Hq("O.K.H.", kNationGermany, 20, 60, kHqHighCommand);
        // Indexed by slot number, so the expected superior can be looked up with the slot of the
        // row.
        std::vector<int> armies(30, 0);
        for (int s : {3, 4, 8, 9, 14, 20}) {
            armies[s] = h.Hq("Army", kNationGermany, 30 + s, 60, kHqArmy, okh);
            // The assignment finds its target through this table, so an army that is not entered
            // here could not be chosen.
            gGameState.aiHqSlots[kSideAxis][s] = armies[s];
        }
        const int air = h.Hq(c.name, kNationGermany, 25, 60, kHqArmyGroup, okh);
        AssignLuftflotten();
        // Slot 0 marks a name that is given no slot; that HQ keeps both its superior and its front
        // number 0.
        EXPECT_EQ(gUnits[air].hhq, c.slot > 0 ? armies[c.slot] : okh);
        EXPECT_EQ(gUnits[air].front, c.slot);
        // A slot without an HQ changes nothing.
        if (c.slot == 0) continue;
        // Undoes the first assignment, so that the second call would show if it attached the HQ
        // despite the emptied slot.
        gUnits[air].hhq = int16_t(okh), gUnits[air].front = 0;
        gGameState.aiHqSlots[kSideAxis][c.slot] = 0;
        AssignLuftflotten();
        EXPECT_EQ(gUnits[air].hhq, okh);
        EXPECT_EQ(gUnits[air].front, 0);
    }
}

struct FrontsWorld_s : HqWorld_s {
    // The digit in a name is the front number, which is also the index of the front in the slot
    // table.
    int stavka = 0, front2 = 0, front3 = 0, front4 = 0, army3 = 0, army4 = 0, corps3 = 0;
    FrontsWorld_s() {
        stavka = Hq("STAVKA", kNationSoviet, 170, 60, kHqHighCommand);
        front2 = Front("Karelian Front", 2, 120, 10);
        front3 = Front("Northwestern Front", 3, 120, 30);
        front4 = Front("Western Front", 4, 120, 60);
        army3 = Hq("11th Army", kNationSoviet, 110, 30, kHqArmy, front3);
        army4 = Hq("16th Army", kNationSoviet, 110, 60, kHqArmy, front4);
        // The corps hangs below an army, so the tests can show that dissolving a front leaves the
        // lower levels attached.
        corps3 = Hq("1st Rifle Corps", kNationSoviet, 108, 30, kHqCorps, army3);
        // All six locations start Soviet, and a test turns over just the one it needs. The rows
        // come from the last two digits, so 1209 stands in row 9 and no two share a hex.
        for (int loc : {7, 254, 1209, 253, 269, 419})
            w.AddCityAt(loc, "Town", 150, loc % 100, kSideSoviet, kNationSoviet);
    }
    int Front(const char* name, int number, int x, int y) {
        const int id = Hq(name, kNationSoviet, x, y, kHqArmyGroup, stavka);
        // The number in the unit and the entry in the slot table have to agree, because dissolving
        // a front clears both.
        gUnits[id].front = int16_t(number);
        gGameState.aiHqSlots[kSideSoviet][number] = id;
        return id;
    }
};

TEST(DissolveSovietFront, ArmiesToStavkaAndTheSlotCleared) {
    FrontsWorld_s f;
    // The raw bytes of the first 64 records are kept, which covers the units of this small world,
    // so a change to any field would show.
    std::vector<unsigned char> units(reinterpret_cast<unsigned char*>(gUnits),
                                     reinterpret_cast<unsigned char*>(gUnits) + sizeof(Unit_s) * 64);
    int32_t slots[30];
    std::memcpy(slots, gGameState.aiHqSlots[kSideSoviet], sizeof slots);
    DissolveSovietFront(0, 3);
    EXPECT_EQ(std::memcmp(units.data(), gUnits, units.size()), 0) << "0 changes nothing";
    EXPECT_EQ(std::memcmp(slots, gGameState.aiHqSlots[kSideSoviet], sizeof slots), 0);
    DissolveSovietFront(f.front3, 3);
    EXPECT_EQ(gUnits[f.army3].hhq, f.stavka);
    // The corps follows its army to STAVKA without a change to its own superior.
    EXPECT_EQ(gUnits[f.corps3].hhq, f.army3) << "only armies move";
    EXPECT_EQ(gUnits[f.army4].hhq, f.front4);
    EXPECT_EQ(gUnits[f.front3].front, 0);
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], 0);
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], f.front4);
    // The armies are handed over in this case too; only the clearing of a slot depends on an index
    // inside the table.
    DissolveSovietFront(f.front4, 99); // an index outside the table clears no slot
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], f.front4);
    EXPECT_EQ(gUnits[f.army4].hhq, f.stavka);
}

// A front HQ that was destroyed while its slot still names it: the slot is
// cleared all the same, so that no later step reads the dead record.
TEST(DissolveSovietFront, ADestroyedFrontHqStillLeavesItsSlot) {
    FrontsWorld_s f;
    // A type of 0 marks the record as no longer in use, while its id still stands in slot 3.
    gUnits[f.front3].type = 0;
    DissolveSovietFront(f.front3, 3);
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], 0);
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], f.front4);
    // This id lies past the end of the unit table, so the slot has to be cleared without reading a
    // unit record.
    gGameState.aiHqSlots[kSideSoviet][5] = kMaxUnits + 7;
    DissolveSovietFront(kMaxUnits + 7, 5); // an id past the table: its slot too
    EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][5], 0);
}

TEST(DissolveOverrunSovietFronts, ByFinlandAndTheFixedLocations) {
    {
        FrontsWorld_s f;
        // With 419 in Axis hands front 4 stays, while the locations that decide front 3 are all
        // Soviet and it is dissolved.
        CityAt(419).player = kSideAxis;
        DissolveOverrunSovietFronts();
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][2], f.front2) << "Finland still at war";
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], 0);
        EXPECT_EQ(gUnits[f.army3].hhq, f.stavka);
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], f.front4) << "one location still Axis";
    }
    {
        FrontsWorld_s f;
        // Status 1 takes Finland out of the war, which is what front 2 depends on; the locations
        // do not matter for it.
        gGameState.nationStatus[kNationFinland] = 1;
        // Location 7 alone keeps front 3 in being here, while front 4 goes because 419 is Soviet
        // again in this new world.
        CityAt(7).player = kSideAxis;
        DissolveOverrunSovietFronts();
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][2], 0);
        EXPECT_EQ(gUnits[f.front2].front, 0);
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], f.front3);
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], 0);
    }
    {
        // A scenario with fewer locations: 1209 is no location, so front 3 stays.
        FrontsWorld_s f;
        // The record of 1209 still says Soviet, but its id is now beyond the count. Front 4 goes
        // all the same, since the location it depends on, 419, lies below 1000.
        gCities.count = 1000;
        ASSERT_EQ(LocationCount(), 1000);
        DissolveOverrunSovietFronts();
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][3], f.front3);
        EXPECT_EQ(gGameState.aiHqSlots[kSideSoviet][4], 0);
    }
}

} // namespace
