// What the combat screen, the battle sites and the statistics panel compute
// from the battle records, on small fixtures: the odds text, the force list
// lines with their HQ groups and scrolling, the battles listed at a hex and
// their summaries, and the statistics' rows, sort states, loss table and
// nation column.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/text/utf.h"
#include "ground/battle/battle_support.h"
#include "panels/screens/battle_sites.h"
#include "panels/screens/battle_statistics_panel.h"
#include "panels/screens/combat_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

class CombatTables : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        w.Clear();
        gGameState.year = 1943; // no early-war odds bonus
        gGameState.month = 6;
        gGameState.day = 1;
        gUiHexBattleIndex = 0;
        gUiTipText2.clear();
    }
    void TearDown() override {
        w.Clear();
        gUiTipText2.clear();
        gUiHexBattleIndex = 0;
    }
    static Battle_s& Record(int id, int x, int y, int attacker, int result) {
        Battle_s& b = gBattles[id];
        b = Battle_s{};
        b.x = x;
        b.y = y;
        b.attackerSide = int16_t(attacker);
        b.result = int16_t(result);
        return b;
    }
    static void Participant(Battle_s& b, int side, int k, int obType, int value, const char* name) {
        BattleUnit_s* units = side == 2 ? b.sovietUnits : b.axisUnits;
        char(*names)[40] = side == 2 ? b.sovietUnitNames : b.axisUnitNames;
        units[k].obType = int16_t(obType);
        units[k].screenWord[0] = int16_t(value);
        std::strncpy(names[k], name, 39);
        b.listState[side - 1][k] = 100;
        b.listFlags[side - 1][k] = 1;
    }
    static std::string U8(const std::u16string& s) { return EngUtf16ToUtf8(s); }
};

TEST_F(CombatTables, OddsTextByValuesAndSides) {
    const struct {
        int attacker, defender, side, result;
        const char* text;
    } cases[] = {
        {300, 100, 1, 0, "Odds 3.00 : 1"}, // Axis attack, attacker ahead
        {100, 400, 1, 1, "Odds 1 : 4.00"}, // Axis attack, defender ahead
        {250, 100, 2, 0, "Odds 2.50 : 1"}, // Soviet attack: the attacker's value on top
        {100, 250, 2, 0, "Odds 1 : 2.50"}, // Soviet attack, defender ahead
        {100, 100, 1, 0, "Odds 1 : 1.00"}, // even
        {0, 0, 1, 0, ""},                  // no values: no odds line
        {-5, 0, 2, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(CombatOddsText(c.attacker, c.defender, c.side, c.result)), c.text)
            << c.attacker << ":" << c.defender << " side " << c.side;
}

// Two units of one HQ group: one header (with the command loss of its
// first unit) and both units; a reserve unit, an off-map unit, a unit of
// no group and the air entries after a blank line.
TEST_F(CombatTables, ForceLinesGroupUnitsUnderTheirHqAndScroll) {
    const int div = w.AddObType({.suffix = "Division"});
    const int corps = w.AddObType({.suffix = "Corps", .type = 9, .obClass = 2});
    const int plane = w.AddAircraft({.name = "Ju 87"});
    Battle_s& b = Record(5, 40, 30, 1, -1);
    Participant(b, 1, 0, div, 12, "1st");
    Participant(b, 1, 1, div, 9, "2nd");
    Participant(b, 1, 2, div, 7, "3rd");
    Participant(b, 1, 3, div, 5, "4th");
    b.listState[0][0] = 80;
    b.axisUnits[1].screenWord[1] = 1; // reserve
    b.listFlags[0][2] = 0;            // off the map
    // Group entry 4: the HQ of units 0 and 1 and 2; unit 3 in no group.
    Participant(b, 1, 4, -corps, -77, "XX");
    b.axisUnits[4].screenWord[1] = -3;
    b.listSortValue[0][0] = b.listSortValue[0][1] = b.listSortValue[0][2] = 4;
    b.listEntries[0][0] = BattleListEntry_s{{int16_t(8192 + plane), 6, 0}};

    int entries = 0, foot = -1;
    const std::vector<ForceLine_s> lines = CombatForceLines(b, 1, 0, false, &entries, &foot);
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(foot, 0) << "the left list keeps no line in the live view";
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(U8(lines[0].text[0]), "XX Corps  -20%");
    EXPECT_EQ(lines[0].font, 5);
    EXPECT_EQ(U8(lines[1].text[0]), "1st Division (12)");
    EXPECT_EQ(U8(lines[2].text[0]), "2nd Division (9) R");
    EXPECT_EQ(U8(lines[3].text[0]), "3rd Division (7)");
    EXPECT_EQ(lines[3].indent, 20) << "off the map: indented";
    EXPECT_EQ(U8(lines[4].text[0]), "4th Division (5)") << "in no group: after the groups";
    EXPECT_TRUE(lines[5].text[0].empty()) << "a blank line before the air entries";
    EXPECT_EQ(lines[6].font, 5) << "the air support header";
    EXPECT_EQ(U8(lines[7].text[0]), "6");
    EXPECT_EQ(U8(lines[7].text[1]), "Ju 87");
    EXPECT_EQ(lines[7].offset[1], 40);

    // The review keeps a line at the foot of a list of units and others.
    CombatForceLines(b, 1, 0, true, &entries, &foot);
    EXPECT_EQ(foot, 1);

    // Scrolled by 2: the group's header comes with its first unit in view.
    const std::vector<ForceLine_s> scrolled = CombatForceLines(b, 1, 2, false, &entries, nullptr);
    ASSERT_GE(scrolled.size(), 2u);
    EXPECT_EQ(U8(scrolled[0].text[0]), "XX Corps");
    EXPECT_EQ(U8(scrolled[1].text[0]), "3rd Division (7)");
}

// Without a leading HQ (no group entries) the units keep the list order.
TEST_F(CombatTables, ForceLinesWithoutGroupsKeepTheListOrder) {
    const int div = w.AddObType({.suffix = "Division"});
    Battle_s& b = Record(6, 40, 30, 2, 0);
    Participant(b, 2, 0, div, 3, "7th");
    Participant(b, 2, 1, div, 4, "8th");
    b.listSortValue[1][0] = 555; // an HQ id, not a group index
    b.listSortValue[1][1] = 1;
    int entries = 0;
    const std::vector<ForceLine_s> lines = CombatForceLines(b, 2, 0, true, &entries);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(U8(lines[0].text[0]), "7th Division (3)");
    EXPECT_EQ(U8(lines[1].text[0]), "8th Division (4)");
}

// The aircraft rows' header: while the battle is fought, the side's air
// support HQ of the battle, abbreviated; in the review (and for a side
// without one) the name the record keeps.
TEST_F(CombatTables, AircraftHeaderNamesTheAirSupportHqWhileTheBattleIsFought) {
    const int corps = w.AddObType({.suffix = "Fliegerkorps", .type = 9, .obClass = 2});
    const int plane = w.AddAircraft({.name = "Ju 87"});
    const int hq = w.AddUnit({.name = "VIII", .nat = 1, .x = 10, .y = 10, .obType = corps, .hq = 4});
    const int longHq = w.AddUnit(
        {.name = "Northern Bombergeschwaderkommando", .nat = 1, .x = 10, .y = 10, .obType = corps, .hq = 4});
    gNameAbbreviator.AddAbbreviation("Bombergeschwaderkommando", "BGK");
    Battle_s& b = Record(7, 40, 30, 1, -1);
    b.listEntries[0][0] = BattleListEntry_s{{int16_t(8192 + plane), 6, 0}};
    std::strncpy(b.airHqName[0], "Stored Air HQ", 39);
    auto header = [&](bool review) {
        const std::vector<ForceLine_s> lines = CombatForceLines(b, 1, 0, review, nullptr);
        return lines.size() >= 2 ? U8(lines[1].text[0]) : std::string("<none>");
    };
    const int32_t saved[4] = {gBattleAirHq[0], gBattleAirHq[1], gBattleAirHq[2], gBattleAirHq[3]};
    gBattleAirHq[1] = 0;
    EXPECT_EQ(header(false), "Stored Air HQ") << "no air support HQ in the battle";
    gBattleAirHq[1] = hq;
    EXPECT_EQ(header(false), "VIII Fliegerkorps");
    EXPECT_EQ(header(true), "Stored Air HQ") << "the review reads the record";
    gBattleAirHq[1] = longHq;
    EXPECT_EQ(header(false), "Northern BGK Fliegerkorps") << "shortened to the list's 27 characters";
    std::copy(std::begin(saved), std::end(saved), gBattleAirHq);
}

TEST_F(CombatTables, BattlesAtAHexGroundFirstAndHiddenOnesByFogOfWar) {
    Record(3, 10, 12, 2, 9); // an air mission
    Record(7, 10, 12, 1, 1); // a ground battle
    Record(8, 10, 13, 1, 0); // another hex
    Battle_s& hidden = Record(9, 10, 12, 2, 12);
    hidden.airMissionFlag = 1; // flown hidden by side 2
    gGameState.playerSide = 1;
    gGameState.options.words[1][kOptFogOfWar] = 1;
    UnitList_s list = ListBattlesAtHex(10, 12);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.ids[0], 7) << "the ground battle first, whatever the ids";
    EXPECT_EQ(list.ids[1], 3);
    gGameState.options.words[1][kOptFogOfWar] = 0;
    EXPECT_EQ(ListBattlesAtHex(10, 12).count, 3) << "no fog: the hidden mission too";
    gGameState.playerSide = 2;
    gGameState.options.words[2][kOptFogOfWar] = 1;
    EXPECT_EQ(ListBattlesAtHex(10, 12).count, 3) << "its own side sees it";
}

TEST_F(CombatTables, SummaryHeadersResultsAndAnOpenBattle) {
    const int div = w.AddObType({.suffix = "Division"});
    Battle_s& b = Record(4, 20, 20, 1, -1);
    b.menStart[1] = 5000;
    b.menStart[2] = 3000;
    b.menLost[2] = 250;
    // One battle: no "Battle n of m" header; an open result reads as held.
    std::u16string text = ComposeBattleSummary(4, 1);
    EXPECT_EQ(U8(text).rfind(" ~ Axis Forces Attacking:", 0), 0u) << U8(text);
    EXPECT_NE(U8(text).find(" ~ men 5000,  art 0,  afv 0 "), std::string::npos);
    EXPECT_NE(U8(text).find(" ~ Soviet Losses:  ~ men 250,"), std::string::npos) << U8(text);
    EXPECT_NE(U8(text).find("Defending Forces HELD "), std::string::npos);
    EXPECT_EQ(b.result, 0) << "kept as held";

    // The second of three: "Battle 2 of 3"; a retreat names the defender.
    b.result = kBattleRetreated;
    Participant(b, 2, 0, div, 8, "5th Rifle");
    b.defenderFate[0][0] = 1;
    b.defenderFate[0][1] = kBattleRetreated;
    b.fortLevelsLost = 1;
    gUiHexBattleIndex = 1;
    text = ComposeBattleSummary(4, 3);
    EXPECT_EQ(U8(text).rfind(" ~ Battle  2  of  3 ~ ~ Axis Forces Attacking:", 0), 0u) << U8(text);
    EXPECT_NE(U8(text).find(" 5th Rifle Division RETREATED "), std::string::npos) << U8(text);

    // Held with a fort reduced.
    b.result = kBattleHeld;
    EXPECT_NE(U8(ComposeBattleSummary(4, 1)).find("Fort level reduced by 1"), std::string::npos);

    // A surrender of a side-1 unit: its own list, its losses only.
    Battle_s& s = Record(5, 21, 20, 11, kBattleSurrender);
    Participant(s, 1, 0, div, 4, "9th");
    s.defenderFate[0][0] = 1;
    s.defenderFate[0][1] = kBattleSurrender;
    text = ComposeBattleSummary(5, 1);
    EXPECT_EQ(U8(text).rfind("   ~ Axis Losses:", 0), 0u) << U8(text);
    EXPECT_NE(U8(text).find(" 9th Division SURRENDERED "), std::string::npos);
    EXPECT_EQ(U8(text).find("Forces Attacking"), std::string::npos);
    gUiHexBattleIndex = 0;
    EXPECT_EQ(U8(ComposeBattleSummary(5, 2)).rfind(" ~ Battle  1  of  2 ~ ~ Axis Losses:", 0), 0u);

    // A free record writes nothing into the hover text.
    gUiTipText2 = u"kept";
    FormatBattleSummary(6, 1);
    EXPECT_EQ(U8(gUiTipText2), "kept");
    FormatBattleSummary(4, 1);
    EXPECT_NE(U8(gUiTipText2).find("Axis Forces Attacking"), std::string::npos);
}

// A bombed city's damage, the worst first, slots in order within one damage.
TEST_F(CombatTables, CityBombingListsTheWorstDamageFirst) {
    const int tank = w.AddElemType({.name = "Panzer IV", .type = 12});
    const int people = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
    const int yard = w.AddElemType({.name = "Railyard", .type = kElemCodeRailyard});
    const int city = w.AddCity("Orel", 30, 30, 2, kNationSoviet);
    City_s& c = CityAt(city);
    c.factory[0] = int16_t(tank);
    c.factory[1] = int16_t(people);
    c.factory[2] = int16_t(yard);
    Battle_s& b = Record(2, 30, 30, 1, 8);
    b.airMissionValue = city;
    uint8_t* damage = b.airMissionValues;
    damage[0] = 40;
    damage[1] = 70;
    damage[2] = 40;
    const std::string text = U8(ComposeBattleSummary(2, 1));
    const size_t orel = text.find(" Orel bombed"), pop = text.find(" population damaged 70% "),
                 panzer = text.find(" Panzer IV production damaged 40% "),
                 rail = text.find(" Railyard damaged 40% ");
    ASSERT_NE(orel, std::string::npos) << text;
    ASSERT_NE(pop, std::string::npos) << text;
    ASSERT_NE(panzer, std::string::npos) << text;
    ASSERT_NE(rail, std::string::npos) << text;
    EXPECT_LT(orel, pop);
    EXPECT_LT(pop, panzer);
    EXPECT_LT(panzer, rail);
}

TEST_F(CombatTables, StatisticsRowsFollowTheClassOrderAndTheSortStates) {
    const int rifle = w.AddElemType({.name = "Rifle", .type = 1}); // class 1
    const int tank = w.AddElemType({.name = "Tank", .type = 12});  // class 9
    const int gun = w.AddElemType({.name = "Gun", .type = 5});     // class 2
    static BattleElemStats_s s{};
    s = BattleElemStats_s{};
    s.elems[0][0].elemId = rifle;
    s.elems[0][0].events[0][1] = 3; // destroyed by ground fire
    s.elems[0][1].elemId = tank;
    s.elems[0][1].events[0][1] = 1;
    s.elems[0][2].elemId = gun;
    s.elems[0][2].events[0][1] = 7;
    s.elems[1][0].elemId = rifle;
    s.elems[1][0].events[0][1] = int16_t(40000); // a large count compares unsigned

    uint8_t states[kElementSortColumns] = {};
    std::vector<StatsRow_s> rows = BuildBattleElementRows(s, states);
    ASSERT_EQ(rows.size(), 256u);
    EXPECT_EQ(rows[0].entry, 1) << "side 1's tank before ...";
    EXPECT_EQ(rows[1].entry, 0) << "... its infantry before ...";
    EXPECT_EQ(rows[2].entry, 2) << "... its guns";
    EXPECT_EQ(rows[128].side, 1);

    // Three clicks on a column: descending, ascending, unsorted; another
    // column replaces the sort.
    ResetBattleStatsPanel();
    CycleElementSortColumn(kStatsIdSortColumn + 0);
    EXPECT_EQ(gUiElementSortState[0], 1);
    rows = BuildBattleElementRows(s, gUiElementSortState);
    EXPECT_EQ(rows[0].side, 1) << "40000 is the largest count";
    EXPECT_EQ(rows[1].entry, 2);
    CycleElementSortColumn(kStatsIdSortColumn + 0);
    EXPECT_EQ(gUiElementSortState[0], 2);
    rows = BuildBattleElementRows(s, gUiElementSortState);
    EXPECT_EQ(ElementSortKey(s.elems[rows[0].side][rows[0].entry], 0), 0.0) << "ascending";
    CycleElementSortColumn(kStatsIdSortColumn + 0);
    EXPECT_EQ(gUiElementSortState[0], 0);
    CycleElementSortColumn(kStatsIdSortColumn + 0);
    CycleElementSortColumn(kStatsIdSortColumn + 12);
    EXPECT_EQ(gUiElementSortState[0], 0) << "replaced";
    EXPECT_EQ(gUiElementSortState[12], 1);
    ResetBattleStatsPanel();
    EXPECT_EQ(gUiElementSortState[12], 0);
}

TEST_F(CombatTables, LossTableLeavesVehiclesOutAndCountsMen) {
    const int rifle = w.AddElemType({.name = "Rifle", .type = 1, .men = 10});
    const int truck = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .men = 1});
    static BattleElemStats_s s{};
    s = BattleElemStats_s{};
    s.elems[1][0].elemId = rifle;
    s.elems[1][0].events[0][1] = 2; // destroyed: ground
    s.elems[1][0].events[0][3] = 1; // retreat
    s.elems[1][0].events[2][2] = 4; // damaged: air
    s.elems[1][1].elemId = truck;
    s.elems[1][1].events[0][1] = 50;
    const struct {
        int event, column;
        int64_t elements, men;
    } cases[] = {{0, 1, 2, 20}, {0, 3, 1, 10}, {0, 0, 3, 30}, {2, 2, 4, 40}, {2, 0, 4, 40}, {3, 0, 0, 0}};
    for (const auto& c : cases) {
        const LossCell_s cell = BattleLossCell(s, 1, c.event, c.column);
        EXPECT_EQ(cell.elements, c.elements) << c.event << "/" << c.column;
        EXPECT_EQ(cell.men, c.men) << c.event << "/" << c.column;
    }
    EXPECT_EQ(BattleLossCell(s, 0, 0, 0).elements, 0) << "the other side";
    EXPECT_EQ(BattleLossCell(s, 2, 0, 0).elements, 0) << "no side 3";
}

TEST_F(CombatTables, WeaponKeysAndTheNationColumn) {
    WeaponStat_s wpn{};
    wpn.readyStart = 4;
    wpn.effects[0][1] = 2; // HE destroyed
    wpn.effects[1][1] = 1; // HE destroyed after damage
    wpn.effects[2][1] = 3;
    wpn.effects[3][0] = 2; // AP disrupted
    wpn.rangeSums[1] = 12;
    wpn.shots[0] = 6;
    wpn.shots[1] = 10;
    EXPECT_EQ(WeaponSortKey(wpn, 0), 6);           // HE TOT
    EXPECT_EQ(WeaponSortKey(wpn, 1), 3);           // HE DES: with after damage
    EXPECT_EQ(WeaponSortKey(wpn, 4), 20);          // HE RNG: 12 * 10 / 6
    EXPECT_EQ(WeaponSortKey(wpn, 8), 2);           // AP DIS
    EXPECT_EQ(WeaponSortKey(wpn, 9), 0);           // AP RNG: no AP range summed
    EXPECT_DOUBLE_EQ(WeaponSortKey(wpn, 13), 2.0); // 8 hits / 4
    EXPECT_DOUBLE_EQ(WeaponSortKey(wpn, 14), 4.0); // 16 shots / 4
    wpn.readyStart = 0;
    EXPECT_EQ(WeaponSortKey(wpn, 13), -1);

    const struct {
        int nation, side;
        const char* text;
    } cases[] = {{0, 1, "Ger"},  {0, 2, "Sov"}, {1, 1, "Ger"}, {1, 2, "Ger **"}, {12, 1, "Sov **"},
                 {12, 2, "Sov"}, {4, 1, "Rum"}, {13, 1, ""},   {13, 2, " **"}};
    for (const auto& c : cases)
        EXPECT_EQ(U8(StatsNationText(c.nation, c.side)), c.text) << c.nation << "/" << c.side;
}

} // namespace
