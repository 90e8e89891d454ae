// What a counter is made of, chosen from a unit on a small world: frames by
// nation and identification, the symbols fog hides, the markers of movement
// and values, text and formation colours, command relations to the
// selection, the map line list, the battle shown at a hex and the movement
// points of a stack (read without touching the units).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/media/window_device.h"
#include "ground/battle/hex_strength.h"
#include "shell/art/art_loading.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/overlays.h"
#include "shell/menus/main_menu_screen.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tools/sample/art/art_generator.h"
#include "tools/fixture_builder.h"

namespace {

// A slot number per art size and entry, so that an answer names its entry.
int Slot(int s, int e) {
    return 1000 * (s + 1) + e;
}

struct CounterWorld : ::testing::Test {
    FixtureWorld_c w;
    int squad = 0, infantry = 0, armour = 0, hqType = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
        w.Clear();
        w.PlayArea(40, 40, 80, 80);
        w.ControlRect(40, 40, 60, 80, 1);
        w.ControlRect(61, 40, 80, 80, 2);
        w.Date(1942, 7, 1);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = kObTypeInfantry, .toe = {{squad, 10}}});
        armour = w.AddObType({.suffix = "Panzer Division", .type = kObTypeArmor, .toe = {{squad, 10}}});
        hqType =
            w.AddObType({.suffix = "HQ", .type = kObTypeArmyHq, .obClass = kObClassHq, .toe = {{squad, 2}}});
        for (int s = 0; s < kCounterArtSizeCount; ++s) {
            for (int e = 0; e < kCounterEntries; ++e)
                gUiCounterArt[s][e] = Slot(s, e);
            gUiRoutedArt[s] = Slot(s, 239);
        }
        gEditorMode = 0;
        gMapGeometry.zoom = 10000; // art size 1
        gPrefs.words[kPrefArmyColours] = 1;
        gPrefs.words[kPrefUnitCounterInfo] = 1;
        gPrefs.words[kPrefUnitDisplay] = 0;
        gGameState.selection = UnitList_s{};
        gUiShowRailInfo = gUiShowSupplyStates = gUiShowUnitModes = 0;
    }
    void TearDown() override {
        for (auto& row : gUiCounterArt)
            for (int& e : row)
                e = 0;
        for (int& e : gUiRoutedArt)
            e = 0;
    }
    void Fog(int side, bool on) { gGameState.options.words[side][kOptFogOfWar] = on ? 1 : 0; }
    int Unit(const char* name, int nat, int x, int y, int ob, int hhq = 0, int hq = 0) {
        return w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = ob, .hhq = hhq, .hq = hq});
    }
    void Select(int id) {
        UnitList_s& s = gGameState.selection;
        s = UnitList_s{};
        s.count = 1;
        s.ids[0] = id;
        s.flags[0] = 1;
        s.x = gUnits[id].x;
        s.y = gUnits[id].y;
    }
};

TEST_F(CounterWorld, TheFrameFollowsTheNationAndAGuardsFrameOnlyWhenTheUnitIsIdentified) {
    struct Case {
        int nat, guards, detect, sideToMove;
        bool fog;
        int frame;
    };
    const Case cases[] = {
        {kNationGermany, 0, 0, 1, true, 0},  {kNationGermany, 3, 0, 1, true, 1}, // own: identified
        {kNationGermany, 4, 0, 2, true, 0},  {kNationGermany, 4, 5, 2, true, 2}, // enemy: by detection
        {kNationGermany, 5, 0, 2, false, 3}, {kNationFinland, 0, 0, 1, true, 8},
        {kNationItaly, 0, 0, 1, true, 4},    {kNationRumania, 0, 0, 1, true, 6},
        {kNationHungary, 0, 0, 1, true, 7},  {kNationSlovakia, 0, 0, 1, true, 5},
        {kNationSoviet, 0, 0, 2, true, 9},   {kNationSoviet, 1, 0, 2, true, 10},
        {kNationSoviet, 1, 4, 1, true, 9},   {kNationBulgaria, 0, 0, 1, true, 0},
    };
    int y = 40;
    for (const Case& c : cases) {
        const int u = Unit("U", c.nat, 50, y++, infantry);
        gUnits[u].guards = uint8_t(c.guards);
        gUnits[u].detect = uint8_t(c.detect);
        w.SideToMove(c.sideToMove);
        Fog(c.sideToMove, c.fog);
        EXPECT_EQ(GetCounterFrameImage(u, 6), Slot(6, c.frame))
            << "nation " << c.nat << " guards " << c.guards << " detect " << c.detect;
    }
}

TEST_F(CounterWorld, FogHidesTypeSizeAndMarkersBelowTheirDetectionLevels) {
    w.SideToMove(1);
    Fog(1, true);
    const int own = Unit("Own", kNationGermany, 50, 50, armour);
    const int enemy = Unit("Enemy", kNationSoviet, 62, 50, infantry);
    // Own armour: symbol 0; the art size 5 keeps it at index 0 and blanks
    // the enemy's.
    EXPECT_EQ(GetCounterTypeImage(own, 1), Slot(1, 30));
    for (int detect : {0, 2, 3, 4, 6, 7}) {
        gUnits[enemy].detect = uint8_t(detect);
        EXPECT_EQ(GetCounterTypeImage(enemy, 1), Slot(1, detect < 3 ? 51 : 33)) << detect;
        EXPECT_EQ(GetCounterSizeImage(enemy, 1) != 0, detect >= 5) << detect;
        EXPECT_EQ(GetCounterMoveImage(enemy, 1) != 0, detect >= 7) << detect;
    }
    EXPECT_EQ(GetCounterTypeImage(enemy, 5), 0);
    EXPECT_EQ(GetCounterTypeImage(own, 5), Slot(5, 30));
    // The Soviet side uses the second style of size symbols.
    gUnits[enemy].detect = 9;
    const int e = GetCounterSizeImage(enemy, 2) - Slot(2, 0);
    EXPECT_GE(e, 90);
    EXPECT_LE(e, 97);
    // Without fog everything shows.
    Fog(1, false);
    gUnits[enemy].detect = 0;
    EXPECT_EQ(GetCounterTypeImage(enemy, 1), Slot(1, 33));
}

// The counter sheet's size entry a unit takes and the mark the sheet draws
// there: the two must agree on which end of the scale is large.
TEST_F(CounterWorld, TheSizeMarkACounterShowsNamesTheFormationsSize) {
    const struct {
        const char* suffix;
        int obType, obClass, hq, nat;
        const char* mark;
    } cases[] = {
        {"HQ", kObTypeArmyGroupHq, kObClassHq, 2, kNationGermany, "XXXXX"},
        {"HQ", kObTypeArmyHq, kObClassHq, 3, kNationGermany, "XXXX"},
        {"HQ", kObTypeCorpsHq, kObClassHq, 4, kNationSoviet, "XXX"},
        {"Rifle Corps", kObTypeInfantry, kObClassCombat, 0, kNationSoviet, "XXX"},
        {"Infantry Division", kObTypeInfantry, kObClassCombat, 0, kNationGermany, "XX"},
        {"Rifle Brigade", kObTypeInfantry, kObClassCombat, 0, kNationSoviet, "X"},
        {"Artillery Regiment", kObTypeArtillery, kObClassSupport, 0, kNationGermany, "III"},
        {"Engineer Battalion", kObTypeEngineer, kObClassSupport, 0, kNationSoviet, "II"},
        {"Ski Company", kObTypeInfantry, kObClassCombat, 0, kNationGermany, "I"},
    };
    w.SideToMove(1);
    Fog(1, false);
    int y = 40;
    for (const auto& c : cases) {
        const int ob =
            w.AddObType({.suffix = c.suffix, .type = c.obType, .obClass = c.obClass, .toe = {{squad, 10}}});
        const int x = c.nat == kNationSoviet ? 70 : 50;
        const int u = Unit("1st", c.nat, x, y++, ob, 0, c.hq);
        const int entry = GetCounterSizeImage(u, 1) - Slot(1, 0);
        const int first = c.nat == kNationSoviet ? kCounterSizeSecond : kCounterSizeFirst;
        EXPECT_EQ(std::string(EchelonMark(entry - first)), c.mark) << c.suffix << " at HQ level " << c.hq;
    }
}

TEST_F(CounterWorld, MovementMarkersAndValueBarsFollowThePointsLeft) {
    w.SideToMove(1);
    const int u = Unit("Own", kNationGermany, 50, 50, infantry);
    const int enemy = Unit("Enemy", kNationSoviet, 62, 50, infantry);
    gUnits[u].move = 30;
    gUnits[u].cur = 30;
    EXPECT_EQ(GetCounterMoveImage(u, 1), Slot(1, 120)) << "not moved";
    gUnits[u].cur = 0;
    EXPECT_EQ(GetCounterMoveImage(u, 1), 0) << "spent";
    gUnits[u].cur = 20;
    EXPECT_EQ(GetCounterMoveImage(u, 1), Slot(1, 121)) << "moved, can go on";
    gUnits[enemy].cur = 0;
    EXPECT_EQ(GetCounterMoveImage(enemy, 1), Slot(1, 120)) << "the enemy never shows its points";
    // Bars by points / 4, held to 0..11.
    struct Case {
        int cur, entry;
    };
    for (const Case& c : {Case{20, 186}, Case{3, 191}, Case{99, 180}, Case{0, -1}}) {
        gUnits[u].cur = int16_t(c.cur);
        EXPECT_EQ(GetCounterValueBarImage(u, 1), c.entry < 0 ? 0 : Slot(1, c.entry)) << c.cur;
    }
    gEditorMode = 1;
    gUnits[u].cur = 20;
    EXPECT_EQ(GetCounterValueBarImage(u, 1), 0) << "none in the editor";
    gEditorMode = 0;
    // The routed marker by art size, none in the editor.
    gUnits[u].routed = 1;
    EXPECT_EQ(GetCounterExtraImage(u, 4), Slot(4, 239));
    gUnits[u].routed = 0;
    EXPECT_EQ(GetCounterExtraImage(u, 4), 0);
}

TEST_F(CounterWorld, InfoBarsByTheCounterInfoMode) {
    w.SideToMove(1);
    const int u = Unit("Own", kNationGermany, 50, 50, infantry);
    gUnits[u].morale = 40; // (100 - 40) / 15 = 4
    struct Case {
        int mode, entry;
    };
    for (const Case& c : {Case{0, -1}, Case{1, 154}, Case{7, 150}}) {
        gPrefs.words[kPrefUnitDisplay] = c.mode;
        EXPECT_EQ(GetCounterInfoImage(u, 1), c.entry < 0 ? 0 : Slot(1, c.entry)) << c.mode;
    }
    gUnits[u].morale = 95;
    gPrefs.words[kPrefUnitDisplay] = 1;
    EXPECT_EQ(GetCounterInfoImage(u, 1), Slot(1, 150));
    gUnits[u].morale = -200; // held to 4
    EXPECT_EQ(GetCounterInfoImage(u, 1), Slot(1, 154));
}

TEST_F(CounterWorld, TextIsWhiteOnDarkFramesAndBlackElsewhere) {
    w.SideToMove(1);
    Fog(1, true);
    const int soviet = Unit("S", kNationSoviet, 62, 50, infantry);
    const int finn = Unit("F", kNationFinland, 50, 52, infantry);
    const int ss = Unit("SS", kNationGermany, 50, 51, infantry);
    gUnits[ss].guards = 3;
    const int plain = Unit("G", kNationGermany, 50, 53, infantry);
    EXPECT_EQ(GetCounterTextColor(soviet), 0xFFFFFFFFu);
    EXPECT_EQ(GetCounterTextColor(finn), 0xFFFFFFFFu);
    EXPECT_EQ(GetCounterTextColor(ss), 0xFFFFFFFFu);
    EXPECT_EQ(GetCounterTextColor(plain), 0xFF000000u);
    // An enemy guards unit not yet identified keeps black text.
    w.SideToMove(2);
    gGameState.options.words[2][kOptFogOfWar] = 1;
    gUnits[ss].detect = 4;
    EXPECT_EQ(GetCounterTextColor(ss), 0xFF000000u);
}

TEST_F(CounterWorld, TheFormationColourComesFromTheChainThenTheArmyOrFrontName) {
    w.SideToMove(1);
    const int army = Unit("4th Panzer Army", kNationGermany, 45, 45, hqType, 0, kHqArmy);
    const int corps = Unit("XL Corps", kNationGermany, 46, 45, hqType, army, kHqCorps);
    const int div = Unit("7th", kNationGermany, 47, 45, infantry, corps);
    // "4th Panzer" is tested before "4th Army".
    EXPECT_EQ(GetFormationColor(div), int64_t(0xFFF400A1));
    // An own colour up the chain wins over the name.
    gUnits[army].unitColor = int32_t(0xFF123456);
    EXPECT_EQ(GetFormationColor(div), int64_t(0xFF123456));
    gUnits[army].unitColor = 0;
    // Off with the preference, or for the other side.
    gPrefs.words[kPrefArmyColours] = 0;
    EXPECT_EQ(GetFormationColor(div), -1);
    gPrefs.words[kPrefArmyColours] = 1;
    w.SideToMove(2);
    EXPECT_EQ(GetFormationColor(div), -1);

    // A Soviet front by the date: "Southwestern" changes colour on
    // 8 October 1942.
    const int front = Unit("Southwestern Front", kNationSoviet, 70, 45, hqType, 0, kHqArmyGroup);
    const int rifle = Unit("12th", kNationSoviet, 71, 45, infantry, front);
    w.Date(1942, 10, 7);
    EXPECT_EQ(GetFormationColor(rifle), int64_t(0xFF00B371));
    w.Date(1942, 10, 8);
    EXPECT_EQ(GetFormationColor(rifle), int64_t(0xFFFF6699));
    // A chain that loops ends after its steps without a colour.
    gUnits[front].hhq = int16_t(rifle);
    std::strcpy(gUnits[front].name, "Nowhere");
    EXPECT_EQ(GetFormationColor(rifle), -1);
}

TEST_F(CounterWorld, CommandRelationsToTheSelectedStack) {
    w.SideToMove(1);
    const int army = Unit("Army", kNationGermany, 45, 45, hqType, 0, kHqArmy);
    const int corps = Unit("Corps", kNationGermany, 50, 50, hqType, army, kHqCorps);
    const int sibling = Unit("Other Corps", kNationGermany, 44, 48, hqType, army, kHqCorps);
    const int near = Unit("Near", kNationGermany, 51, 50, infantry, corps);
    const int far = Unit("Far", kNationGermany, 58, 50, infantry, corps);
    const int stranger = Unit("Stranger", kNationGermany, 44, 44, infantry);
    w.LinkUnitsIntoHexes();
    Select(corps);
    auto rel = [](int u) {
        return GetCommandRelationMarker(gGameState.selection, u, gUnits[u].x, gUnits[u].y);
    };
    EXPECT_EQ(rel(corps), 4);
    EXPECT_EQ(rel(army), 1);
    EXPECT_EQ(rel(sibling), 3);
    EXPECT_EQ(rel(near), 2);
    EXPECT_EQ(rel(far), 0) << "six hexes or more: out of reach";
    EXPECT_EQ(rel(stranger), -1);
    gGameState.selection = UnitList_s{};
    EXPECT_EQ(rel(near), -1) << "no selection";
}

TEST_F(CounterWorld, TheMapLineListTakesFreeEntriesAndKeepsItsHighWaterMark) {
    ClearMapLines();
    gMapLineCount = 0;
    EXPECT_FALSE(AddMapLine(5, 5, 5, 5, 0xFFFFFFFF)) << "a hex to itself";
    EXPECT_FALSE(AddMapLine(0, 5, 6, 5, 0xFFFFFFFF)) << "an end off the map";
    for (int i = 0; i < kMapLineSlots; ++i)
        ASSERT_TRUE(AddMapLine(5, 5, 6 + i % 3, 6, 0xFF00FF00)) << i;
    EXPECT_FALSE(AddMapLine(5, 5, 6, 6, 0xFFFFFFFF)) << "full";
    EXPECT_EQ(gMapLineCount, kMapLineSlots);
    ClearMapLines();
    EXPECT_TRUE(AddMapLine(7, 7, 8, 8, 0xFF0000FF));
    EXPECT_EQ(gMapLines[0].x1, 7);
    EXPECT_EQ(gMapLineCount, kMapLineSlots);
    ClearMapLines();
    gMapLineCount = 0;
}

TEST_F(CounterWorld, TheHighestNumberedBattleOfAHexIsTheOneShown) {
    for (Battle_s& b : gBattles)
        b = Battle_s{};
    gBattles[3].x = gBattles[17].x = gBattles[999].x = 50;
    gBattles[3].y = gBattles[17].y = 60;
    gBattles[999].y = 61;
    EXPECT_EQ(FindBattleAtHex(50, 60), 17);
    EXPECT_EQ(FindBattleAtHex(50, 61), 999);
    EXPECT_EQ(FindBattleAtHex(51, 60), -1);
    // A hidden mission (battle 17, flown by side 2) is passed over only for
    // the other side playing with fog of war exactly 1.
    gBattles[17].airMissionFlag = 1;
    gBattles[17].attackerSide = 12; // an air mission of side 2
    gBattles[3].attackerSide = 1;
    struct Case_s {
        int toMove, fog, expect;
    } cases[] = {{1, 1, 3}, {1, 0, 17}, {1, 2, 17}, {2, 1, 17}};
    for (const Case_s& c : cases) {
        w.SideToMove(c.toMove);
        gGameState.options.words[c.toMove][kOptFogOfWar] = c.fog;
        EXPECT_EQ(FindBattleAtHex(50, 60), c.expect) << c.toMove << " fog " << c.fog;
        gGameState.options.words[c.toMove][kOptFogOfWar] = 0;
    }
    for (Battle_s& b : gBattles)
        b = Battle_s{};
}

TEST_F(CounterWorld, StackMovePointsHoldPointsToTheAllowanceWithoutChangingTheUnit) {
    w.SideToMove(1);
    const int a = Unit("A", kNationGermany, 50, 50, infantry);
    const int b = Unit("B", kNationGermany, 50, 50, infantry);
    const int enemy = Unit("E", kNationSoviet, 62, 50, infantry);
    w.LinkUnitsIntoHexes();
    gUnits[a].move = 30;
    gUnits[a].cur = 45; // above the allowance
    gUnits[b].move = 30;
    gUnits[b].cur = 12;
    EXPECT_EQ(GetHexStackMovePoints(50, 50), 30);
    EXPECT_EQ(gUnits[a].cur, 45) << "the drawing changes no unit";
    gUnits[enemy].move = 25;
    gUnits[enemy].cur = 3;
    EXPECT_EQ(GetHexStackMovePoints(62, 50), 25) << "the other side shows its allowance";
    EXPECT_EQ(GetHexStackMovePoints(55, 55), 0);
}

TEST_F(CounterWorld, AHighlightRulePutsTheCategoryAsideButTheSavedWordStays) {
    w.SideToMove(1);
    const int front = Unit("Front", kNationGermany, 60, 50, infantry);
    Unit("Enemy", kNationSoviet, 61, 50, infantry);
    const int hq = Unit("Staff", kNationGermany, 60, 52, hqType, 0, kHqArmy);
    Unit("Enemy", kNationSoviet, 61, 52, infantry);
    const int rear = Unit("Rear", kNationGermany, 50, 50, infantry);
    w.LinkUnitsIntoHexes();
    gGameState.mapDisplay_341472 = 5;
    EXPECT_EQ(ShownHighlightCategory(), 5);
    // A combat unit alone at the front shares its hex with itself: it shows
    // the infantry's marker, and the category stays.
    EXPECT_EQ(GetUnitHighlightState(front, 1), Slot(1, 210));
    EXPECT_EQ(GetUnitHighlightState(rear, 1), Slot(1, 210));
    EXPECT_EQ(ShownHighlightCategory(), 5);
    gGameState.mapDisplay_341472 = 1; // the HQs: no marker for the infantry
    EXPECT_EQ(GetUnitHighlightState(front, 1), 0);
    EXPECT_EQ(ShownHighlightCategory(), 1);
    gGameState.mapDisplay_341472 = 5;
    // An HQ with no combat unit beside it next to the enemy: marker 0, and
    // the category is put aside.
    EXPECT_EQ(GetUnitHighlightState(hq, 1), Slot(1, 210));
    EXPECT_EQ(ShownHighlightCategory(), 0);
    EXPECT_EQ(GetUnitHighlightState(rear, 1), 0);
    EXPECT_EQ(gGameState.mapDisplay_341472, 5);
    // A new category shows again.
    gGameState.mapDisplay_341472 = 4;
    EXPECT_EQ(ShownHighlightCategory(), 4);
    gGameState.mapDisplay_341472 = 0;
}

TEST_F(CounterWorld, ShownValuesUnderFogLeaveTheUnitsAndStreamsAsTheyWere) {
    w.SideToMove(1);
    Fog(1, true);
    std::vector<int> enemies;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(Unit("Enemy", kNationSoviet, 62, 50, infantry));
    w.LinkUnitsIntoHexes();
    for (int id : enemies)
        gUnits[id].detect = 6; // seen, but their values are guessed
    CreateRandomStreams();
    SetFixedRandomSeed(true, 3);
    ResetRandomStreams();
    const std::vector<Unit_s> units(gUnits, gUnits + kMaxUnits);
    const TevUnitRandoms_c stream = *FindRandomStream(kUnitRandomStream);
    const auto same = [&](const TevUnitRandoms_c& a, const TevUnitRandoms_c& b) {
        for (int id : enemies)
            if (a.RowPosition(id) != b.RowPosition(id) ||
                std::memcmp(a.RowPool(id), b.RowPool(id), kRandomRowBytes) != 0)
                return false;
        return true;
    };
    int shown = 0;
    {
        const DisplayValueScope_c scope;
        const DisplayValueScope_c inner; // nested scopes put back once, at the outer end
        shown = SumHexCombatStrength(62, 50, kSideSoviet, false);
        EXPECT_FALSE(same(stream, *FindRandomStream(kUnitRandomStream))) << "the guess drew on the stream";
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(std::memcmp(units.data(), gUnits, sizeof(Unit_s) * kMaxUnits), 0);
    EXPECT_TRUE(same(stream, *FindRandomStream(kUnitRandomStream)));
    // The same value a second time: the display shows what it showed.
    {
        const DisplayValueScope_c scope;
        EXPECT_EQ(SumHexCombatStrength(62, 50, kSideSoviet, false), shown);
    }
    // Without a scope the value is written into the unit records.
    SumHexCombatStrength(62, 50, kSideSoviet, false);
    EXPECT_NE(std::memcmp(units.data(), gUnits, sizeof(Unit_s) * kMaxUnits), 0);
    SetFixedRandomSeed(false);
}

// A paint sums each hex's strength once per side for its value bars: the
// bars of every counter are those that summing the hex afresh for each
// counter shows, fogged guesses included (a guess stays what it first drew).
TEST_F(CounterWorld, APaintSumsEachHexOnceAndShowsThePlainBars) {
    w.SideToMove(1);
    Fog(1, true);
    gPrefs.words[kPrefUnitCounterInfo] = 0;
    const int gun = w.AddDevice({.name = "Gun", .antiSoft = 300, .antiArmor = 100, .acc = 90, .rof = 10});
    const int crew = w.AddElemType({.name = "Gun Crew", .type = 1, .men = 10, .weapons = {{gun, 10}}});
    const int strong = w.AddObType({.suffix = "Gun Division", .type = kObTypeInfantry, .toe = {{crew, 100}}});
    std::vector<int> units;
    for (int i = 0; i < 3; ++i)
        units.push_back(Unit("Enemy", kNationSoviet, 62, 50, strong));
    for (int i = 0; i < 2; ++i)
        units.push_back(Unit("Enemy", kNationSoviet, 63, 50, i == 0 ? strong : armour));
    for (int i = 0; i < 4; ++i)
        units.push_back(Unit("Own", kNationGermany, 58, 50, strong));
    w.LinkUnitsIntoHexes();
    for (int id : units) {
        if (gUnits[id].player == kSideSoviet) gUnits[id].detect = 6; // guessed values
        gUnits[id].morale = 80;
        for (Squad_s& q : gUnits[id].sqd)
            q.exp = 70;
    }
    CreateRandomStreams();
    SetFixedRandomSeed(true, 3);
    ResetRandomStreams();
    const auto bars = [&](bool plain) {
        SetPlainValueBars(plain);
        std::vector<int> out;
        const DisplayValueScope_c scope;
        const HexStrengthMemo_c memo;
        for (int id : units)
            out.push_back(GetCounterValueBarImage(id, 1));
        SetPlainValueBars(false);
        return out;
    };
    int64_t summed0 = 0, kept0 = 0, summed1 = 0, kept1 = 0;
    ValueBarSums(&summed0, &kept0);
    const std::vector<int> fast = bars(false);
    ValueBarSums(&summed1, &kept1);
    EXPECT_EQ(summed1 - summed0, 3) << "one sum per hex and side";
    EXPECT_EQ(kept1 - kept0, int64_t(units.size()) - 3);
    const std::vector<int> plain = bars(true);
    EXPECT_EQ(fast, plain);
    // The bars show something: a stack of strength above 1 at least once.
    EXPECT_TRUE(std::any_of(fast.begin(), fast.end(), [](int e) { return e != Slot(1, kCounterValueLast); }));
    // Outside a paint every bar sums afresh.
    ValueBarSums(&summed0, nullptr);
    GetCounterValueBarImage(units[0], 1);
    GetCounterValueBarImage(units[1], 1);
    ValueBarSums(&summed1, nullptr);
    EXPECT_EQ(summed1 - summed0, 2);
    SetFixedRandomSeed(false);
}

TEST_F(CounterWorld, ASupplyDropMarksTheUnitsItsBaseReachesByPath) {
    w.SideToMove(1);
    const int airBaseType = w.AddObType(
        {.suffix = "Air Base", .type = kObTypeAviation, .obClass = kObClassHq, .toe = {{squad, 2}}});
    const int army = Unit("Army HQ", kNationGermany, 45, 45, hqType, 0, kHqArmy);
    // Under an HQ of its own, so that no unit below is the base's sibling.
    const int base = Unit("Base", kNationGermany, 50, 50, airBaseType, army, kHqAirBase);
    const int near = Unit("Near", kNationGermany, 52, 50, infantry);
    const int walled = Unit("Walled", kNationGermany, 50, 53, infantry);
    const int far = Unit("Far", kNationGermany, 50, 57, infantry);
    for (int dir = 0; dir < 6; ++dir)
        w.Impassable(50, 53, dir);
    w.LinkUnitsIntoHexes();
    gUnits[base].airSupplyRg = 5;
    gUnits[base].airSupplyTons = 0;
    for (int id : {base, near, walled, far})
        gUnits[id].inSupply = 0;
    gUnits[near].inSupply = 151;
    Select(base);
    gGameState.airSelection = UnitList_s{};
    gGameState.airSelection.x = 50;
    gGameState.airSelection.y = 50;
    gGameState.mapMode = kMapModeAirTransport;
    const Unit_s probe = gUnits[kScratchUnit];
    EXPECT_EQ(GetUnitHighlightState(near, 1), Slot(1, 211)) << "in reach, cut off: marker 1";
    EXPECT_EQ(GetUnitHighlightState(walled, 1), 0) << "in range but no path reaches it";
    EXPECT_EQ(GetUnitHighlightState(far, 1), 0) << "out of range";
    EXPECT_EQ(std::memcmp(&probe, &gUnits[kScratchUnit], sizeof probe), 0) << "the search leaves no trace";
    gGameState.mapMode = 0;
    gGameState.selection = UnitList_s{};
}

TEST_F(CounterWorld, TheMovePathHidesItsStepsTheSideCannotSee) {
    w.SideToMove(1);
    // Two steps deep in Soviet ground; the second next to the sea.
    int wx = 0, wy = 0;
    ASSERT_TRUE(GetHexNeighbour(72, 50, 1, &wx, &wy));
    w.Terrain(wx, wy, kTerrainWater);
    GameState_s& gs = gGameState;
    gs.movePathLen = 3;
    gs.movePath[0] = {59, 50}; // inside the Axis area
    gs.movePath[1] = {66, 50};
    gs.movePath[2] = {72, 50};
    struct Case_s {
        int fog, movementFow, mode, first;
    } cases[] = {
        {0, 1, 0, 0},                      // no fog: every step
        {1, 0, 0, 0},                      // fog without Movement FoW: every step
        {1, 1, 0, 3},                      // the last step is unseen: nothing
        {1, 1, kMapModeAmphibiousMove, 2}, // coastal counts as seen when landing
    };
    for (const Case_s& c : cases) {
        gs.options.words[1][kOptFogOfWar] = c.fog;
        gs.options.words[1][kOptMovementFow] = c.movementFow;
        gs.mapMode = c.mode;
        EXPECT_EQ(FirstShownMovePathStep(), c.first) << c.fog << c.movementFow << " mode " << c.mode;
    }
    gs.options.words[1][kOptFogOfWar] = gs.options.words[1][kOptMovementFow] = 0;
    gs.mapMode = 0;
    gs.movePathLen = 0;
}

TEST_F(CounterWorld, ObjectiveLocationsShowOnlyWhatTheProgramKeeps) {
    w.SideToMove(1);
    const int hq = Unit("Corps HQ", kNationGermany, 50, 50, hqType, 0, kHqCorps);
    w.LinkUnitsIntoHexes();
    gEditorMode = 0;
    gDebugMode = false;
    // View 3 without an HQ closes only in debug mode with both sides played
    // by the computer, or in the editor.
    gUiObjectiveView = 3;
    gUiObjectiveHq = 0;
    DrawObjectiveLocations(0);
    EXPECT_EQ(gUiObjectiveView, 3);
    gEditorMode = 1;
    DrawObjectiveLocations(0);
    EXPECT_EQ(gUiObjectiveView, 0);
    // An HQ with a command keeps the view; one without closes it.
    gUiObjectiveView = 3;
    gUiObjectiveHq = hq;
    gUnits[hq].front = 4;
    DrawObjectiveLocations(0);
    EXPECT_EQ(gUiObjectiveView, 3);
    EXPECT_EQ(gUiObjectiveHq, hq);
    gUnits[hq].front = 0;
    DrawObjectiveLocations(0);
    EXPECT_EQ(gUiObjectiveView, 0);
    EXPECT_EQ(gUiObjectiveHq, 0);
    gEditorMode = 0;
    gUiObjectiveView = gUiObjectiveHq = 0;
}

TEST_F(CounterWorld, TheIconBoxFlowsItsPicturesGroupByGroup) {
    // Element types whose ids are the pictures: codes of groups 3, 1, 19, 0.
    const int rifle = squad; // code 1: group 3
    const int mech = w.AddElemType({.name = "Mech-Inf Squad", .type = 7, .nat = 1, .men = 10});
    const int flak = w.AddElemType({.name = "Light Flak", .type = 33, .nat = 1});
    const int other = w.AddElemType({.name = "Tank", .type = 200, .nat = 1});
    std::fill(std::begin(gUiHexIcons), std::end(gUiHexIcons), 0);
    gUiHexIcons[rifle] = 5;
    gUiHexIcons[mech] = 12;
    gUiHexIcons[flak] = 1000;
    gUiHexIcons[other] = 150;
    gUiHexIcons[4096] = -1;    // the side: no icon
    gUiHexIcons[4096 + 9] = 7; // aircraft picture 9: group 0
    gUiHexIcons[0] = 5;
    gUiHexIconsStale = 1;
    gScreenHeight = 768;
    AddHexIconElements();
    EXPECT_EQ(gUiHexIconsStale, 0);
    const std::vector<HexIconElement_s>& e = PendingHexIconElements();
    ASSERT_EQ(e.size(), 5u);
    // Group 0 (the other type, then the aircraft), group 1, group 3, group 19.
    const int ids[] = {35000 + other, 40009, 35000 + mech, 35000 + rifle, 35000 + flak};
    const int counts[] = {150, 7, 12, 5, 1000};
    const int pads[] = {3, 9, 6, 9, -2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e[size_t(i)].imageId, ids[i]) << i;
        EXPECT_EQ(e[size_t(i)].count, counts[i]) << i;
        EXPECT_EQ(e[size_t(i)].x, 300 + 60 * i + 1) << i; // one row of five
        EXPECT_EQ(e[size_t(i)].y, 768 - 50 - 25) << i;
        EXPECT_EQ(e[size_t(i)].textX, 300 + 60 * i + 11 + pads[i]) << i;
        EXPECT_EQ(e[size_t(i)].textY, 768 - 75 + 30) << i;
    }
    // 25 icons: 3 rows of 9 columns.
    std::fill(std::begin(gUiHexIcons), std::end(gUiHexIcons), 0);
    for (int q = 1; q <= 25; ++q)
        gUiHexIcons[4096 + q] = q;
    gUiHexIcons[0] = 25;
    AddHexIconElements();
    ASSERT_EQ(PendingHexIconElements().size(), 25u);
    const HexIconElement_s& tenth = PendingHexIconElements()[9];
    EXPECT_EQ(tenth.x, 301) << "the tenth starts the second row";
    EXPECT_EQ(tenth.y, 768 - 150 - 25 + 50);
    EXPECT_EQ(PendingHexIconElements()[24].y, 768 - 150 - 25 + 100);
    EXPECT_EQ(PendingHexIconElements()[24].x, 300 + 60 * 6 + 1);
    std::fill(std::begin(gUiHexIcons), std::end(gUiHexIcons), 0);
    AddHexIconElements();
    EXPECT_TRUE(PendingHexIconElements().empty());
}

} // namespace
