/*
 * Checks that the fixture builder fills the game's global tables the way the game's own code
 * expects to find them. A test adds types, units, cities or air groups through FixtureWorld_c and
 * then reads gUnits, gHexes, gCities and the other tables directly. Those tables are shared by the
 * whole process, so each world starts with Clear, and the ids a test expects follow from the order
 * of its Add calls. Types must be added before the things that refer to them, because the
 * references are ids. The last test sends a world through a file and back.
 */
#include "tools/fixture_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"
#include "state/records/unit_hex_index.h"
#include "tests/support/temp_dir.h"

namespace {

// A small world: one element type, a division type, an HQ type.
struct SmallWorld_s {
    FixtureWorld_c w;
    // Ids returned by the builder; 0 is what a refused Add returns, so it also means "none".
    int rifle = 0, squad = 0, gun = 0, div = 0, hqType = 0;

    SmallWorld_s() {
        // Has to come first: the tables are global and still hold the world of the test before.
        w.Clear();
        w.PlayArea(10, 10, 20, 20);
        rifle = w.AddDevice({.name = "Rifle", .kind = 1, .range = 1, .antiSoft = 3});
        squad =
            w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {{rifle, 8}}});
        gun = w.AddElemType({.name = "76mm Gun", .type = 46, .nat = 1, .men = 8, .weapons = {}});
        // Each pair is an element id and a count. The middle slot has a count but no element, and
        // ElementsFollowTheTableOfOrganisation expects it to come out empty in the unit.
        div = w.AddObType({.suffix = "Infantry Division",
                           .type = 4,
                           .obClass = 1,
                           .nat = 1,
                           .toe = {{squad, 100}, {0, 5}, {gun, 12}}});
        // The command limit given to the type is passed on to its units, as the HQ chain test
        // reads back from a corps.
        hqType = w.AddObType(
            {.suffix = "HQ", .type = 9, .obClass = 2, .nat = 1, .toe = {{squad, 10}}, .cpLimit = 10});
    }
};

TEST(FixtureBuilder, UnitsAreChainedIntoTheirHexesNewestFirst) {
    SmallWorld_s s;
    const int a = s.w.AddUnit({.name = "1st", .nat = 1, .x = 12, .y = 15, .obType = s.div});
    const int b = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 12, .y = 15, .obType = s.div});
    const int c = s.w.AddUnit({.name = "3rd", .nat = 1, .x = 13, .y = 15, .obType = s.div});
    const int d = s.w.AddUnit({.name = "4th", .nat = 1, .x = 12, .y = 15, .obType = s.div});
    const int late = s.w.AddUnit({.name = "5th", .nat = 1, .x = 12, .y = 15, .obType = s.div, .delay = 3});
    // No hex is given, so the unit is off the map; its superior is the first unit.
    const int off = s.w.AddUnit({.name = "Art", .nat = 1, .obType = s.div, .hhq = a});
    // The ids are settled first, since the chains below are compared as lists of ids.
    ASSERT_EQ(std::vector<int>({1, 2, 3, 4, 5, 6}), std::vector<int>({a, b, c, d, late, off}));

    // A new unit goes in at the head of its hex: units 1, 2 and 4 were added here in that order,
    // so the chain reads 4, 2, 1. The delayed unit 5 is not in it.
    EXPECT_EQ(std::vector<int>({d, b, a}), FixtureHexChain(12, 15));
    EXPECT_EQ(std::vector<int>({c}), FixtureHexChain(13, 15));
    EXPECT_EQ(0, gUnits[late].x); // not arrived: off the map
    // The arrival column is kept in ax while x stays 0 until the unit comes in.
    EXPECT_EQ(12, gUnits[late].ax);
    EXPECT_EQ(0, gUnits[off].x);
    // One past the highest id: six units give 7.
    EXPECT_EQ(7, gUnitCount);
    EXPECT_EQ(1, gUnits[a].player); // side from the nation

    // The chains built while adding are the ones a load rebuilds.
    std::vector<int32_t> savedHeads(static_cast<size_t>(kMapCells), 0);
    for (int i = 0; i < kMapCells; ++i)
        savedHeads[size_t(i)] = gHexes[i].firstUnit;
    std::vector<int16_t> savedNexts;
    for (int u = 0; u < kMaxUnits; ++u)
        savedNexts.push_back(gUnits[u].next);
    // Rebuilds the heads and the next links from the units' positions. The copies taken above must
    // match it over the whole map and the whole unit table, so a stray link in an unrelated hex or
    // an unused slot shows up too.
    s.w.LinkUnitsIntoHexes();
    for (int i = 0; i < kMapCells; ++i)
        ASSERT_EQ(savedHeads[size_t(i)], gHexes[i].firstUnit) << i;
    for (int u = 0; u < kMaxUnits; ++u)
        ASSERT_EQ(savedNexts[size_t(u)], gUnits[u].next) << u;
    EXPECT_EQ(7, gUnitCount);
}

TEST(FixtureBuilder, ElementsFollowTheTableOfOrganisation) {
    SmallWorld_s s;
    const int full = s.w.AddUnit({.name = "Full", .nat = 1, .x = 11, .y = 11, .obType = s.div});
    // Half strength scales each slot of the table: 100 squads become 50 and 12 guns become 6.
    const int half = s.w.AddUnit({.name = "Half", .nat = 1, .x = 11, .y = 12, .obType = s.div, .toePct = 50});
    const Unit_s& f = gUnits[full];
    EXPECT_EQ(s.squad, f.sqd[0].u);
    EXPECT_EQ(100, f.sqd[0].num);
    EXPECT_EQ(0, f.sqd[1].u); // a slot without an element type stays empty
    EXPECT_EQ(0, f.sqd[1].num);
    EXPECT_EQ(s.gun, f.sqd[2].u);
    EXPECT_EQ(12, f.sqd[2].num);
    // Men are summed over the slots, count times crew: 1000 + 96 = 1096. At half strength it is
    // 500 + 48 = 548.
    EXPECT_EQ(100 * 10 + 12 * 8, f.men);
    EXPECT_EQ(50, gUnits[half].sqd[0].num);
    EXPECT_EQ(6, gUnits[half].sqd[2].num);
    EXPECT_EQ(50 * 10 + 6 * 8, gUnits[half].men);
    // The ground element's weapon slots name the device.
    EXPECT_EQ(s.rifle, gGroundElems[s.squad].wpn[0]);
    EXPECT_EQ(8, gGroundElems[s.squad].wpnNum[0]);
    EXPECT_EQ(s.squad, gGroundElems[s.squad].id);
    // No formation type, no unit; nothing is written past the tables.
    EXPECT_EQ(0, s.w.AddUnit({.name = "Bad", .nat = 1, .x = 11, .y = 11, .obType = 5000}));
    EXPECT_EQ(0, s.w.AddUnit({.name = "Bad", .nat = 1, .x = 11, .y = 11, .obType = 0}));
    // Two units plus one: the refused calls used up no id.
    EXPECT_EQ(3, gUnitCount);
}

TEST(FixtureBuilder, HqChainsAndLeadersLinkBothWays) {
    SmallWorld_s s;
    const int boss = s.w.AddLeader({.name = "Brandt", .fname = "K", .nat = 1, .rank = 4});
    const int top = s.w.AddUnit({.name = "Top", .nat = 1, .x = 19, .y = 19, .obType = s.hqType, .hq = 1});
    const int army = s.w.AddUnit({.name = "1st Army",
                                  .nat = 1,
                                  .x = 18,
                                  .y = 18,
                                  .obType = s.hqType,
                                  .hhq = top,
                                  .hq = 3,
                                  .leader = boss});
    const int corps = s.w.AddUnit(
        {.name = "I Corps", .nat = 1, .x = 16, .y = 16, .obType = s.hqType, .hhq = army, .hq = 4});
    const int div = s.w.AddUnit({.name = "1st", .nat = 1, .x = 14, .y = 14, .obType = s.div, .hhq = corps});
    const int town = s.w.AddCity("Halberg", 15, 15, 1, 1, 3);
    // The superior field can also name a location, stored as the location's id on top of
    // kUnitRefLocation; UnitRefLocation takes the offset off again.
    const int carried =
        s.w.AddUnit({.name = "Garrison", .nat = 1, .obType = s.div, .hhq = kUnitRefLocation + town});

    std::vector<int> path;
    // Climbs from the division through the superiors and stops at the first value that is no unit
    // id. The limit of 10 ends the walk if a wrong link makes a circle.
    for (int u = div; IsUnitId(u) && path.size() < 10; u = gUnits[u].hhq)
        path.push_back(u);
    EXPECT_EQ(std::vector<int>({div, corps, army, top}), path);
    EXPECT_EQ(boss, gUnits[army].leader);
    // The builder was given the leader on the unit's side alone; the link back from the leader
    // must have been set with it.
    EXPECT_EQ(army, gLeaders[boss].unit);
    EXPECT_EQ(10, gUnits[corps].cpLimit);
    EXPECT_EQ(town, UnitRefLocation(gUnits[carried].hhq));
    // A hex's index is its column times kMapDim plus its row.
    EXPECT_EQ(town, gHexes[15 * kMapDim + 15].city);
    EXPECT_EQ(town + 1, gCities.count);
}

TEST(FixtureBuilder, HexsidesAreSetOnBothHexes) {
    SmallWorld_s s;
    int nx = 0, ny = 0;
    ASSERT_TRUE(FixtureNeighbour(15, 15, 2, &nx, &ny));
    ASSERT_TRUE(s.w.Rail(15, 15, 2));
    // A hexside is the bit 1 << direction, so direction 2 gives 4. The neighbour sees the same
    // side from the opposite direction, 2 + 3 = 5, which gives 32.
    EXPECT_EQ(4, gHexes[15 * kMapDim + 15].railAxis);
    EXPECT_EQ(4, gHexes[15 * kMapDim + 15].railSoviet);
    EXPECT_EQ(32, gHexes[nx * kMapDim + ny].railAxis);
    // Direction 0 is bit 1 here and, as direction 3, bit 8 on the hex one column east. The last
    // argument chooses the major river, so the minor mask must stay 0.
    ASSERT_TRUE(s.w.River(15, 15, 0, true));
    EXPECT_EQ(1, gHexes[15 * kMapDim + 15].majorRiver);
    EXPECT_EQ(8, gHexes[16 * kMapDim + 15].majorRiver);
    EXPECT_EQ(0, gHexes[15 * kMapDim + 15].minorRiver);
    // Off the grid: nothing is set.
    EXPECT_FALSE(s.w.River(183, 10, 0, false));
    // Directions run from 0 to 5, so 7 is refused.
    EXPECT_FALSE(s.w.Rail(15, 15, 7));
    // A refused call must not leave half a river behind on the hex that does exist.
    EXPECT_EQ(0, gHexes[183 * kMapDim + 10].minorRiver);

    // A rail line joins its two ends hex by hex.
    s.w.RailLine(11, 12, 18, 12);
    // Seven links join the columns 11 to 18: each hex has the bit towards the east, and the next
    // one the bit back towards the west.
    for (int x = 11; x < 18; ++x) {
        EXPECT_TRUE(gHexes[x * kMapDim + 12].railAxis & 1) << x;
        EXPECT_TRUE(gHexes[(x + 1) * kMapDim + 12].railAxis & 8) << x;
    }
}

TEST(FixtureBuilder, RailKeepsOnlyTheMaskOfTheHexesHolder) {
    SmallWorld_s s;
    s.w.ControlRect(10, 10, 14, 20, 1);
    s.w.ControlRect(15, 10, 20, 20, 2);
    s.w.RailLine(12, 12, 17, 12);
    // Needs both the owners and the rail in place. Laying rail sets the masks of both sides, and
    // this step takes away the one that does not belong to the hex's owner.
    s.w.RailMasksByOwner();
    for (int x = 12; x <= 17; ++x) {
        const Hex_s& h = gHexes[x * kMapDim + 12];
        // Side 1 holds the columns up to 14 and side 2 those from 15, so exactly one of the two
        // masks is left on each hex of the line.
        EXPECT_EQ(x <= 14, h.railAxis != 0) << x;
        EXPECT_EQ(x >= 15, h.railSoviet != 0) << x;
    }
    // The front hexes still point across: a captured hex takes the rail over.
    EXPECT_TRUE(gHexes[14 * kMapDim + 12].railAxis & 1);
    EXPECT_TRUE(gHexes[15 * kMapDim + 12].railSoviet & 8);
}

TEST(FixtureBuilder, TypesAndLocationsAtChosenIds) {
    SmallWorld_s s; // element types 1-2, formation types 1-2
    // Formation types at a chosen id; sequential ids then pass over it.
    const int hq =
        s.w.AddObTypeAt(3, {.suffix = "HQ", .type = 9, .obClass = 2, .nat = 1, .toe = {{s.squad, 5}}});
    EXPECT_EQ(3, hq);
    EXPECT_EQ(0, s.w.AddObTypeAt(3, {.suffix = "Again", .type = 9})); // in use
    // The table's size is itself no valid id; the last one is kMaxObTypes - 1.
    EXPECT_EQ(0, s.w.AddObTypeAt(kMaxObTypes, {.suffix = "Out", .type = 9}));
    // The plain call finds ids 1 to 3 in use and takes 4.
    EXPECT_EQ(4, s.w.AddObType({.suffix = "Next", .type = 4, .nat = 1}));
    EXPECT_EQ(std::string("HQ"), gObTypes[3].suffix);

    const int dump = s.w.AddElemTypeAt(1480, {.name = "Supply Dump", .type = 97, .men = 0});
    EXPECT_EQ(1480, dump);
    EXPECT_EQ(0, s.w.AddElemTypeAt(1480, {.name = "Twice", .type = 97}));
    EXPECT_EQ(0, s.w.AddElemTypeAt(0, {.name = "None", .type = 1}));
    // The element at 1480 does not move the sequence on: the next plain id is the first free one
    // after the small world's 1 and 2.
    EXPECT_EQ(3, s.w.AddElemType({.name = "Mortar", .type = 5, .nat = 1}));

    // Locations: a chosen id leaves the slots below it free, and the next
    // plain location takes the first of them.
    EXPECT_EQ(5, s.w.AddCityAt(5, "Fifth", 12, 12, 1, 1));
    // The count is one past the highest id, not the number of locations: a single city at id 5
    // makes it 6.
    EXPECT_EQ(6, gCities.count);
    EXPECT_EQ(0, s.w.AddCityAt(5, "Taken", 13, 13, 1, 1));
    EXPECT_EQ(1, s.w.AddCity("First", 13, 13, 1, 1));
    EXPECT_EQ(2, s.w.AddCity("Second", 14, 14, 1, 1));
    // Filling the free slots 1 and 2 lies below the highest id, so the count stays.
    EXPECT_EQ(6, gCities.count);
    EXPECT_EQ(5, gHexes[12 * kMapDim + 12].city);

    // Factory slots hold element ids, or minus an aircraft type id.
    EXPECT_EQ(0, s.w.AddFactory(5, dump, 3));
    // The result is the slot's index in the city, counted from 0, so here 0 is a success and not a
    // refusal as with the other Add calls.
    EXPECT_EQ(1, s.w.AddFactory(5, -7, 2));
    EXPECT_EQ(dump, gCities.city[5].factory[0]);
    EXPECT_EQ(-7, gCities.city[5].factory[1]);
    EXPECT_EQ(2, gCities.city[5].fNum[1]);
}

TEST(FixtureBuilder, ElementRangeWithdrawalAndAirHq) {
    SmallWorld_s s;
    const int gun = s.w.AddDevice({.name = "Howitzer", .kind = 7, .range = 10600});
    const int mg = s.w.AddDevice({.name = "MG", .kind = 2, .range = 800});
    const int battery =
        s.w.AddElemType({.name = "Battery", .type = 9, .nat = 1, .weapons = {{mg, 1}, {gun, 1}}});
    // The same howitzer as the battery, but with a range of its own, which must win over the one
    // worked out from the weapons.
    const int fixed =
        s.w.AddElemType({.name = "Short", .type = 9, .nat = 1, .weapons = {{gun, 1}}, .range = 900});
    EXPECT_EQ(10600, gDevices[gun].rg);
    EXPECT_EQ(10600, gGroundElems[battery].range); // its longest weapon
    EXPECT_EQ(900, gGroundElems[fixed].range);
    EXPECT_EQ(0, gGroundElems[s.gun].range); // no weapons

    const int u =
        s.w.AddUnit({.name = "7th", .nat = 1, .x = 12, .y = 12, .obType = s.div, .withdrawTurn = 9});
    EXPECT_EQ(9, gUnits[u].withdrawTurn);
    // The withdrawal turn is held twice, in the unit and in a table of the game state indexed by
    // unit id, and the two must agree.
    EXPECT_EQ(9, gGameState.unitWithdrawal[u]);
    const int air = s.w.AddUnit(
        {.name = "Luftflotte 2", .nat = 1, .x = 13, .y = 12, .obType = s.hqType, .hq = 2, .airHq = true});
    EXPECT_EQ(1, gUnits[air].airHq);
    EXPECT_EQ(0, gUnits[u].airHq);
    EXPECT_EQ(0, gGameState.unitWithdrawal[air]);
}

// A formation type's motorisation byte reads 0 as the type's default, 1 as
// "not motorised" and 2 or more as motorised; the movement class the builder
// gives its units must say the same, or a world's "foot" type moves as motor.
TEST(FixtureBuilder, MovementClassFollowsTheMotorisationByte) {
    struct Case_s {
        int motorization;
        int motorized; // Unit_s::motorized of a unit of the type
        int move;      // default allowance
    };
    // Bytes 0 and 1 give a foot unit with an allowance of 30, 2 and 3 a motorised one with 60.
    const Case_s cases[] = {{0, 0, 30}, {1, 0, 30}, {2, 1, 60}, {3, 1, 60}};
    for (const Case_s& c : cases) {
        // A new world for each case, so the ids start over and no type is left from the case
        // before.
        SmallWorld_s s;
        const int ob = s.w.AddObType({.suffix = "Division",
                                      .type = 4,
                                      .obClass = 1,
                                      .nat = 1,
                                      .toe = {{s.squad, 10}},
                                      .motorization = c.motorization});
        const int u = s.w.AddUnit({.name = "1st", .nat = 1, .x = 12, .y = 12, .obType = ob});
        SCOPED_TRACE(c.motorization);
        EXPECT_EQ(c.motorized, gUnits[u].motorized);
        EXPECT_EQ(c.move, gUnits[u].move);
        // With 0 the game falls back on the type's default, so the query is held to the builder's
        // class only where the byte decides.
        if (c.motorization != 0) {
            EXPECT_EQ(c.motorized == 1, IsMotorizedUnit(u));
        }
    }
}

TEST(FixtureBuilder, PlayAreaControlAndDate) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(0, 5, 300, 9); // held to the played map
    EXPECT_EQ(1, gGameState.playMinX);
    EXPECT_EQ(5, gGameState.playMinY);
    // Asked for as column 300, which is cut at the edge of the map.
    EXPECT_EQ(184, gGameState.playMaxX);
    // The upper bound is stored as one past the last row: 9 becomes 10.
    EXPECT_EQ(10, gGameState.playMaxY);
    EXPECT_EQ(kTerrainClear, gHexes[1 * kMapDim + 5].terrain);
    // Row 4 lies just outside the area, so it has no terrain, while row 5 is clear.
    EXPECT_EQ(kTerrainNone, gHexes[1 * kMapDim + 4].terrain);
    w.Terrain(3, 6, kTerrainSwamp);
    // Setting the terrain also sets the picture that belongs to it.
    EXPECT_EQ(DefaultHexMapArt(kTerrainSwamp), gHexes[3 * kMapDim + 6].mapArt);
    w.ControlRect(1, 5, 4, 9, 2);
    EXPECT_EQ(2, gHexControl[4 * kMapDim + 9].owner);
    EXPECT_EQ(2, gHexControl[4 * kMapDim + 9].startOwner);
    // The rectangle includes its last column 4 and row 9; column 5 is the first one outside.
    EXPECT_EQ(0, gHexControl[5 * kMapDim + 9].owner);
    w.Date(1942, 3, 1);
    EXPECT_EQ(1942, gGameState.year);
    // Setting a date leaves the turn at 0; the save test below finds it at 1 after SaveGame.
    EXPECT_EQ(0, gGameState.turn);
    w.Weather(2, kWeatherSnow, 7);
    EXPECT_EQ(kWeatherSnow, gGameState.weather[2]);
    EXPECT_EQ(7, gGameState.iceLevel[2]);
}

TEST(FixtureBuilder, AirGroupsGetPlanesAndPilots) {
    SmallWorld_s s;
    const int mg = s.w.AddDevice({.name = "MG", .kind = 0});
    const int fighter = s.w.AddAircraft({.name = "Falke", .cls = 0, .nat = 1, .weapons = {{mg, 300}}});
    const int baseType =
        s.w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 3, .nat = 1, .toe = {{s.squad, 5}}});
    // The groups refer to their base by unit id, so it has to exist before they are added.
    const int base = s.w.AddUnit({.name = "Base", .nat = 1, .x = 15, .y = 15, .obType = baseType, .hq = 5});
    const int g1 = s.w.AddAirGroup(
        {.name = "I./FG 1", .nat = 1, .aircraft = fighter, .base = base, .planes = 4, .pilotExp = 120});
    const int g2 =
        s.w.AddAirGroup({.name = "II./FG 1", .nat = 1, .aircraft = fighter, .base = base, .planes = 3});
    // An aircraft type that was not added is refused, and the plane and pilot counts below show
    // that nothing was made for it.
    EXPECT_EQ(0, s.w.AddAirGroup({.name = "None", .nat = 1, .aircraft = 999, .base = base}));
    EXPECT_EQ(249, gAircraft[fighter].wpnNum[0]); // below the reader's cut-off
    // For an air base this field holds the number of its groups, here two, while the next one
    // holds their planes, 4 + 3 = 7.
    EXPECT_EQ(2, gUnits[base].combatSupport);
    EXPECT_EQ(7, gUnits[base].aircraft);
    EXPECT_EQ(7, s.w.PlaneCount());
    // One past the last pilot id, whereas PlaneCount gives the true number, 7.
    EXPECT_EQ(8, gPilotCount);
    // Planes are numbered through in the order the groups were added: 1 to 4 belong to the first
    // and 5 to 7 to the second.
    for (int p = 1; p <= 7; ++p) {
        const int group = p <= 4 ? g1 : g2;
        EXPECT_EQ(fighter, gPlanes[p].acType);
        EXPECT_EQ(group, gPlanes[p].group);
        // Stops the test before a bad id is used as an index into gPilots.
        ASSERT_TRUE(IsPilotId(gPlanes[p].pilot));
        const Pilot_s& pilot = gPilots[gPlanes[p].pilot];
        EXPECT_EQ(p, pilot.plane);
        EXPECT_EQ(group, pilot.group);
        EXPECT_EQ(kPilotStatusActive, pilot.status);
        EXPECT_EQ(1, pilot.nat);
    }
    // The first group asked for an experience of 120.
    EXPECT_EQ(98, gPilots[1].exp); // held to the creation bounds
    EXPECT_EQ(1, gAirGroups[g1].player);
    EXPECT_EQ(4, gAirGroups[g1].total);
    EXPECT_EQ(mg, gAirGroups[g1].wpn[0]);
}

TEST(FixtureBuilder, SavedGameReadsBackWithItsChains) {
    TempDir_c dir;
    SmallWorld_s s;
    const int a = s.w.AddUnit({.name = "1st", .nat = 1, .x = 12, .y = 15, .obType = s.div});
    // A nation of the other side, so that the file has to bring back units of both players.
    const int b = s.w.AddUnit({.name = "2nd", .nat = 12, .x = 12, .y = 16, .obType = s.div});
    const int c = s.w.AddUnit({.name = "3rd", .nat = 1, .x = 12, .y = 15, .obType = s.div});
    s.w.AddCity("Tarnau", 14, 14, 1, 1, 2);
    s.w.ElemPool(1, s.squad, 77);
    s.w.ScenarioName("Test World");
    const std::string path = dir.File("world.sav");
    ASSERT_TRUE(s.w.SaveGame(path));
    EXPECT_EQ(1, gGameState.turn);

    // Slot 0 and the three units, copied after the save so that whatever SaveGame itself changes
    // is in the copy.
    std::vector<Unit_s> before(gUnits, gUnits + 4);
    // The builder works on the global tables, so a temporary one empties them all the same. The
    // next line makes sure of it, as otherwise the old contents could pass for loaded ones.
    FixtureWorld_c().Clear();
    ASSERT_EQ(0, gUnits[a].type);
    const std::u16string wide = EngUtf8ToUtf16(path);
    ASSERT_TRUE(LoadBlocks(wide.c_str(), kGameFileList));
    // Compares raw bytes, so every field counts, the chain links included.
    EXPECT_EQ(0, std::memcmp(before.data(), gUnits, sizeof(Unit_s) * 4));
    EXPECT_EQ(std::vector<int>({c, a}), FixtureHexChain(12, 15));
    EXPECT_EQ(std::vector<int>({b}), FixtureHexChain(12, 16));
    EXPECT_EQ(2, gUnits[b].player);
    EXPECT_EQ(77, gElemPool[1][s.squad]);
    EXPECT_STREQ("Test World", gGameState.scenarioName);
    EXPECT_STREQ("Tarnau", gCities.city[1].name);
    // Three units plus one, set again by the load after the tables were cleared.
    EXPECT_EQ(4, gUnitCount);
}

} // namespace
