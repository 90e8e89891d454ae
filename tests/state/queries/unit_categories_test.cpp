/*
 * Checks the queries that sort units by strength, kind and movement, and those that follow the hhq
 * link from a unit to its superior. That link may hold a unit, a location reference, 0 or a
 * damaged value, and chains can loop, so many cases test where a walk ends. Each test builds its
 * own cleared world, adds types first, then units that use them, and sets special fields directly
 * in the global tables. Later expectations in a test build on those changes, so steps cannot be
 * reordered freely.
 */
#include "state/queries/unit_categories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"

namespace {

// Formation type codes used below.
constexpr int kArmor = 1, kInfantry = 4, kCorpsHq = 9, kArmyHq = 10, kSupportArt = 7;

// World with one element of each kind that the strength and anti-aircraft rules treat differently:
// fighting squads, dumps, support, flak and tanks. Its constructor clears the shared tables, so
// ids kept from an earlier world must not be used with a new one.
struct CategoryWorld_s {
    FixtureWorld_c w;
    int squad = 0, dump = 0, fuelDump = 0, support = 0, flak = 0, tank = 0;

    CategoryWorld_s() {
        w.Clear();
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .weapons = {}});
        dump = w.AddElemType({.name = "Supply Dump", .type = 97, .nat = 1, .weapons = {}});
        fuelDump = w.AddElemType({.name = "Fuel Dump", .type = 98, .nat = 1, .weapons = {}});
        support = w.AddElemType({.name = "Support", .type = 99, .nat = 1, .weapons = {}});
        flak = w.AddElemType({.name = "20mm Flak", .type = 33, .nat = 1, .weapons = {}});
        tank = w.AddElemType({.name = "Pz IIIe", .type = 13, .nat = 1, .weapons = {}, .armor = 30});
    }
    // Adds a formation type. The arguments are the type code, which steers movement and kind, and
    // obClass, which separates combat, HQ and support types; motorization 0 leaves the decision to
    // the code and the names.
    int Ob(const char* suffix, int type, int obClass, int nat = 1, std::vector<FixtureSlot_s> toe = {},
           int motorization = 0) {
        // A type without a table would make its units read 0 or 999 in the strength query, so
        // tests that don't care about elements get ten squads.
        if (toe.empty()) toe = {{squad, 10}};
        return w.AddObType({.suffix = suffix,
                            .type = type,
                            .obClass = obClass,
                            .nat = nat,
                            .toe = toe,
                            .motorization = motorization});
    }
};

// Strength is the elements present as a percentage of the type's table, rounded down. The second
// argument adds the damaged ones: 8 of 10 give 80, and with 2 damaged 100.
TEST(UnitStrength, CountsReadyAndDamagedAgainstTheTable) {
    CategoryWorld_s s;
    const int ob = s.Ob("Infantry Division", kInfantry, 1, 1,
                        {{s.squad, 10}, {s.dump, 5}, {s.fuelDump, 3}, {s.support, 4}});
    const int u = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = ob});
    gUnits[u].sqd[0].num = 8;
    gUnits[u].sqd[0].dam = 2;
    // Dumps never count; support elements count only in an HQ.
    EXPECT_EQ(80, GetUnitStrength(u, false));
    EXPECT_EQ(100, GetUnitStrength(u, true));
    // As an HQ the same unit brings its 4 support elements into both sides of the ratio, so the
    // table grows from 10 to 14 and the result changes without any losses or gains.
    gUnits[u].hq = 4;
    EXPECT_EQ(85, GetUnitStrength(u, false)); // (8 + 4) * 100 / 14
    EXPECT_EQ(100, GetUnitStrength(u, true));

    // No table: any element reads 999, nothing reads 0.
    const int bare = s.Ob("Battlegroup", kInfantry, 1, 1, {{s.dump, 1}});
    const int b = s.w.AddUnit({.name = "KG", .nat = 1, .x = 10, .y = 10, .obType = bare});
    EXPECT_EQ(0, GetUnitStrength(b, true));
    // An element added by hand to a slot the table does not have, so there is something to count
    // but nothing to measure it against.
    gUnits[b].sqd[1].u = int16_t(s.squad);
    gUnits[b].sqd[1].num = 1;
    EXPECT_EQ(999, GetUnitStrength(b, false));

    EXPECT_EQ(0, GetUnitStrength(0, true));
    // One past the last valid id has to be turned away before the table is read.
    EXPECT_EQ(0, GetUnitStrength(kMaxUnits, true));
}

// A part of a divided unit is measured against its third of the table. Without that a full part of
// 3 squads would read 30 % of 10. The result is not capped: 4 squads against a share of 3 give
// 133.
TEST(UnitStrength, SubdividedPartsMeasureAgainstTheirShare) {
    CategoryWorld_s s;
    const int ob = s.Ob("Infantry Division", kInfantry, 1, 1, {{s.squad, 10}});
    const int parent = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = ob});
    const int part = s.w.AddUnit({.name = "1st", .nat = 1, .x = 11, .y = 10, .obType = ob});
    // Both records name the same parent in subTo. The one that names itself is the head of the
    // group and takes the remainder of the division by three.
    gUnits[parent].subTo = int16_t(parent);
    gUnits[part].subTo = int16_t(parent);
    // The part that names itself keeps 10 - 2 * 3 = 4, the others 10 / 3 = 3.
    gUnits[parent].sqd[0].num = 4;
    gUnits[part].sqd[0].num = 3;
    EXPECT_EQ(100, GetUnitStrength(parent, false));
    EXPECT_EQ(100, GetUnitStrength(part, false));
    gUnits[part].sqd[0].num = 4;
    EXPECT_EQ(133, GetUnitStrength(part, false));
}

// Each slot's fatigue counts as often as it has elements, ready and damaged together. Slot 0 gives
// 10 x 20 = 200 and slot 1 gives (5 + 5) x 50 = 500, over 20 elements.
TEST(UnitStrength, AverageFatigueIsWeightedByElements) {
    CategoryWorld_s s;
    const int ob = s.Ob("Infantry Division", kInfantry, 1, 1, {{s.squad, 10}, {s.squad, 10}, {s.squad, 10}});
    const int u = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = ob});
    Unit_s& unit = gUnits[u];
    unit.sqd[0].num = 10, unit.sqd[0].fat = 20;
    unit.sqd[1].num = 5, unit.sqd[1].dam = 5, unit.sqd[1].fat = 50;
    unit.sqd[2].num = 0, unit.sqd[2].fat = 99; // empty slot: no weight
    unit.sqd[5].fat = 90;                      // no element type
    EXPECT_EQ(35, GetUnitAverageFatigue(u));   // (200 + 500) / 20
    // With no element left the weight is 0, and the query must answer 0 instead of dividing by it.
    for (Squad_s& q : unit.sqd)
        q.num = q.dam = 0;
    EXPECT_EQ(0, GetUnitAverageFatigue(u));
}

// Motorised status and base movement are related but not the same. The type's setting, its code,
// the names and a carrier decide the first. The second is 50 for motorised units, HQs and units
// with their own vehicles, 22 for cavalry and 16 for the rest.
TEST(UnitKinds, SupportMotorizedAndMovementBase) {
    CategoryWorld_s s;
    const int inf = s.Ob("Infantry Division", kInfantry, 1);
    const int armor = s.Ob("Panzer Division", kArmor, 1);
    const int armorFoot = s.Ob("Panzer Division", kArmor, 1, 1, {}, 1);
    const int infTrucked = s.Ob("Infantry Division", kInfantry, 1, 1, {}, 2);
    const int motInf = s.Ob("Motorized Infantry Division", kInfantry, 1);
    const int spGun = s.Ob("SP Gun Battalion", kSupportArt, 3);
    const int art = s.Ob("Artillery Regiment", kSupportArt, 3);
    const int constr = s.Ob("Construction Battalion", 16, 1);
    const int cav = s.Ob("Cavalry Division", 6, 1);
    const int badCode = s.Ob("Motorized Thing", 25, 1);
    const int hq = s.Ob("Corps HQ", kCorpsHq, 2);

    const int infU = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = inf});
    const int armorU = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = armor});
    const int armorFootU = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 10, .y = 10, .obType = armorFoot});
    const int truckedU = s.w.AddUnit({.name = "3rd", .nat = 1, .x = 10, .y = 10, .obType = infTrucked});
    const int motInfU = s.w.AddUnit({.name = "4th", .nat = 1, .x = 10, .y = 10, .obType = motInf});
    const int namedU = s.w.AddUnit({.name = "Motorized 5th", .nat = 1, .x = 10, .y = 10, .obType = inf});
    // The units given no position are carried by the one named in hhq, and some of them take their
    // mobility from it.
    const int spU = s.w.AddUnit({.name = "600th", .nat = 1, .obType = spGun, .hhq = infU});
    const int carriedU = s.w.AddUnit({.name = "601st", .nat = 1, .obType = art, .hhq = infU});
    const int hqU = s.w.AddUnit({.name = "III", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 4});
    const int withHqU = s.w.AddUnit({.name = "602nd", .nat = 1, .obType = art, .hhq = hqU});
    const int constrU = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = constr});
    const int constrHqU = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 10, .y = 10, .obType = constr, .hq = 6});
    const int cavU = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = cav});
    const int cavNameU = s.w.AddUnit({.name = "Cavalry Group", .nat = 1, .x = 10, .y = 10, .obType = inf});
    // Has "Motorized" in both its name and its suffix, so only the type code of 25 can explain why
    // it is not motorised.
    const int badU = s.w.AddUnit({.name = "Motorized", .nat = 1, .x = 10, .y = 10, .obType = badCode});
    // The flag is set by hand, so the results do not depend on what the fixture puts there. It is
    // cleared where the type or name should decide alone. It is set on the HQ to show that even
    // one with vehicles does not make the unit it carries motorised.
    gUnits[infU].motorized = 1; // the carrier's own vehicles
    gUnits[armorFootU].motorized = 0;
    gUnits[hqU].motorized = 1;
    gUnits[truckedU].motorized = 0;
    gUnits[namedU].motorized = 0;

    // Support status comes from the type's class, but a construction type of class 1 counts as
    // well. The same construction type acting as an HQ of level 6 does not.
    EXPECT_TRUE(IsSupportUnit(spU));
    EXPECT_TRUE(IsSupportUnit(constrU));
    EXPECT_FALSE(IsSupportUnit(constrHqU));
    EXPECT_FALSE(IsSupportUnit(infU));

    struct Case_s {
        int unit;
        bool motorized;
        int basePoints;
    };
    const Case_s cases[] = {
        {armorU, true, 50},      // motorised by its type code
        {armorFootU, false, 16}, // the type's setting 1 overrides the code
        {truckedU, true, 50},    // setting 2 or more
        {motInfU, true, 50},     // "Motorized" in the suffix
        {namedU, true, 50},      // "Motorized" in the unit's own name
        {spU, true, 50},         // "SP " in the suffix
        {carriedU, true, 50},    // support unit carried by a motorised non-HQ unit
        {withHqU, false, 16},    // an HQ is no carrier
        {hqU, true, 50},         // corps HQ code
        {cavU, false, 22},       // cavalry type
        {cavNameU, false, 22},   // "Cavalry" in the full name
        {badU, false, 16},       // a type code outside 0..24 is never motorised
        {0, false, 0},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(c.motorized, IsMotorizedUnit(c.unit));
        EXPECT_EQ(c.basePoints, GetUnitBaseMovePoints(c.unit));
    }
    // infU itself has motorized 1: 50 although its type is on foot.
    EXPECT_FALSE(IsMotorizedUnit(infU));
    EXPECT_EQ(50, GetUnitBaseMovePoints(infU));
    // Any HQ level 1..5 moves as motorised.
    gUnits[cavU].hq = 5;
    EXPECT_EQ(50, GetUnitBaseMovePoints(cavU));
}

// The name test applies to real HQ levels only: "Luftflotte" counts at level 3 but not at level 0
// or 5. The airHq flag makes a level 5 unit an air HQ although its name says nothing.
TEST(UnitKinds, AirHqByFlagOrNameAtHqLevels) {
    CategoryWorld_s s;
    const int hq = s.Ob("HQ", kArmyHq, 2);
    const int a = s.w.AddUnit({.name = "Luftflotte 2", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 3});
    const int b = s.w.AddUnit({.name = "Luftflotte 4", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 0});
    const int c = s.w.AddUnit({.name = "Luftflotte 5", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 5});
    const int d = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 5});
    const int e =
        s.w.AddUnit({.name = "VVS 3rd Air Army", .nat = 12, .x = 10, .y = 10, .obType = hq, .hq = 4});
    gUnits[d].airHq = 1;
    EXPECT_TRUE(IsAirHq(a));
    EXPECT_FALSE(IsAirHq(b));
    EXPECT_FALSE(IsAirHq(c));
    EXPECT_TRUE(IsAirHq(d));
    EXPECT_TRUE(IsAirHq(e));
    EXPECT_FALSE(IsAirHq(0));

    EXPECT_TRUE(IsAaElementType(s.flak));
    EXPECT_FALSE(IsAaElementType(s.squad));
    EXPECT_FALSE(IsAaElementType(0));

    // The answer follows a renamed unit, a changed type suffix and another
    // type, asked again after each change (the name test is kept by unit).
    std::strcpy(gUnits[a].name, "Armee 2");
    EXPECT_FALSE(IsAirHq(a));
    std::strcpy(gUnits[a].name, "Luftflotte 2");
    EXPECT_TRUE(IsAirHq(a));
    const int army = s.Ob("Army", kArmyHq, 2);
    const int airCommand = s.Ob("Air Command", kArmyHq, 2);
    std::strcpy(gUnits[a].name, "2nd");
    EXPECT_FALSE(IsAirHq(a));
    // With a neutral unit name the type's suffix decides, so the remembered answer has to depend
    // on the type id as well.
    gUnits[a].type = int16_t(airCommand);
    EXPECT_TRUE(IsAirHq(a));
    // Here the unit and its type id stay the same and only the text of the suffix changes.
    // Comparing ids alone would miss it.
    std::strcpy(gObTypes[airCommand].suffix, "Command");
    EXPECT_FALSE(IsAirHq(a));
    gUnits[a].type = int16_t(army);
    EXPECT_FALSE(IsAirHq(a));
}

// Stack weight is 3 for a full formation and 1 for a part of a divided one. Which formation counts
// as full depends on the nation: for nation 12 the corps weighs 3 and the division 0, and a
// regiment with "Corps" in its suffix must not pass for a corps.
TEST(UnitKinds, StackWeights) {
    CategoryWorld_s s;
    const int gerDiv = s.Ob("Infantry Division", kInfantry, 1, 1);
    const int sovDiv = s.Ob("Rifle Division", kInfantry, 1, 12);
    const int sovCorps = s.Ob("Rifle Corps", kInfantry, 1, 12);
    const int sovCorpsRgt = s.Ob("Rifle Corps Regiment", kInfantry, 1, 12);
    const int fort = s.Ob("Fortified Zone", 20, 1, 1);
    const int supp = s.Ob("Artillery Division", kSupportArt, 3, 1);
    const int hq = s.Ob("HQ", kArmyHq, 2, 1);
    const int ger = s.w.AddUnit({.name = "12th", .nat = 1, .x = 10, .y = 10, .obType = gerDiv});
    const int gerSplit = s.w.AddUnit({.name = "13th", .nat = 1, .x = 10, .y = 10, .obType = gerDiv});
    gUnits[gerSplit].subTo = int16_t(gerSplit);
    const int sov = s.w.AddUnit({.name = "5th", .nat = 12, .x = 10, .y = 10, .obType = sovDiv});
    const int corps = s.w.AddUnit({.name = "1st", .nat = 12, .x = 10, .y = 10, .obType = sovCorps});
    const int rgt = s.w.AddUnit({.name = "2nd", .nat = 12, .x = 10, .y = 10, .obType = sovCorpsRgt});
    const int fortU = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = fort});
    const int suppU = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = supp});
    const int army = s.w.AddUnit({.name = "6th", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 3});
    const int constrHq = s.w.AddUnit({.name = "7th", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 6});
    const int base = s.w.AddUnit({.name = "8th", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 5});

    struct Case_s {
        int unit;
        // The two switches say whether forts and HQs are to count. A fort weighs 3 or 0 by the
        // first, and an HQ 999 or 0 by the second. An HQ of level 5 weighs 0 even with the switch
        // on.
        bool forts, hqs;
        int weight;
    };
    const Case_s cases[] = {
        {ger, false, false, 3},
        {gerSplit, false, false, 1},
        {sov, true, true, 0},
        {corps, false, false, 3},
        {rgt, true, true, 0},
        {fortU, true, false, 3},
        {fortU, false, true, 0},
        {suppU, true, true, 0},
        {army, true, true, 999},
        {army, true, false, 0},
        {constrHq, false, true, 999},
        {base, true, true, 0},
        {kFirstScratchUnit, true, true, 0},
        {0, true, true, 0},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(c.weight, GetUnitStackWeight(c.unit, c.forts, c.hqs));
    }
    // The scratch records weigh nothing whatever they hold.
    gUnits[8190] = gUnits[ger];
    EXPECT_EQ(0, GetUnitStackWeight(8190, true, true));
}

// A chain of units, each the superior of the one before.
std::vector<int> AddChain(CategoryWorld_s& s, int ob, int length) {
    std::vector<int> ids;
    for (int i = 0; i < length; ++i) {
        const int u = s.w.AddUnit({.name = "Kampfgruppe", .nat = 1, .x = 10, .y = 10, .obType = ob});
        // The new unit becomes the superior of the one before, so the first id is the bottom of
        // the chain and the last has no superior.
        if (!ids.empty()) gUnits[ids.back()].hhq = int16_t(u);
        ids.push_back(u);
    }
    return ids;
}

// GetSupplyingHq starts with the unit itself and follows hhq until it meets an HQ, here from u
// over the regiment to the corps. The regiment's link is then changed in place to try each way the
// walk can end.
TEST(HqRelations, SupplyingHqWalksUpTheChain) {
    CategoryWorld_s s;
    const int div = s.Ob("Infantry Division", kInfantry, 1);
    const int hqOb = s.Ob("HQ", kCorpsHq, 2);
    const int corps = s.w.AddUnit({.name = "III", .nat = 1, .x = 10, .y = 10, .obType = hqOb, .hq = 4});
    const int reg = s.w.AddUnit({.name = "Rgt", .nat = 1, .x = 10, .y = 10, .obType = div});
    const int u = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div, .hhq = reg});
    gUnits[reg].hhq = int16_t(corps);
    EXPECT_EQ(corps, GetSupplyingHq(corps)); // an HQ supplies itself
    EXPECT_EQ(corps, GetSupplyingHq(u));

    // The walk ends on values that name no unit and answers them.
    gUnits[reg].hhq = int16_t(kUnitRefLocation + 5);
    // The caller gets the location reference back unchanged, so the answer is not always a unit id
    // and must be checked before it is used as an index into gUnits.
    EXPECT_EQ(kUnitRefLocation + 5, GetSupplyingHq(u));
    gUnits[reg].hhq = 0;
    EXPECT_EQ(0, GetSupplyingHq(u));
    gUnits[reg].hhq = -3; // damaged: reads as none
    EXPECT_EQ(0, GetSupplyingHq(u));
    EXPECT_EQ(0, GetSupplyingHq(0));

    // A superior that names itself is the answer, whatever its level.
    const int base = s.w.AddUnit({.name = "Air Base", .nat = 1, .x = 10, .y = 10, .obType = hqOb, .hq = 5});
    gUnits[base].hhq = int16_t(base);
    gUnits[reg].hhq = int16_t(base);
    EXPECT_EQ(base, GetSupplyingHq(u));
    // An ordinary unit that names itself is answered as its own supplier, although it is no HQ.
    // Following the link again would bring the walk back to the same unit.
    gUnits[u].hhq = int16_t(u);
    EXPECT_EQ(u, GetSupplyingHq(u));
}

// The walk has a fixed number of steps, so that damaged links cannot keep it running.
TEST(HqRelations, SupplyingHqStopsAfterTenSteps) {
    CategoryWorld_s s;
    const int div = s.Ob("Infantry Division", kInfantry, 1);
    // Thirteen units are more than the walk can cover, so it is stopped by its limit and not by
    // the top of the chain.
    std::vector<int> chain = AddChain(s, div, 13);
    // Units 1..11 of the walk (the unit itself first) are looked at; the
    // answer is the superior of the eleventh, whatever either is.
    EXPECT_EQ(chain[11], GetSupplyingHq(chain[0]));
    // An HQ at index 10 changes nothing, because the walk has used up its tests by then and just
    // answers that unit's superior. The next change puts one at index 9, the last place where a
    // level is still noticed.
    gUnits[chain[10]].hq = 2;
    EXPECT_EQ(chain[11], GetSupplyingHq(chain[0]));
    gUnits[chain[9]].hq = 3; // the tenth unit is still tested
    EXPECT_EQ(chain[9], GetSupplyingHq(chain[0]));
    // A cycle ends after ten steps too.
    chain = AddChain(s, div, 3);
    // The last unit points back to the first. Which member comes out is left open; what matters is
    // that the call returns and the answer lies within the loop.
    gUnits[chain[2]].hhq = int16_t(chain[0]);
    const int answer = GetSupplyingHq(chain[0]);
    EXPECT_TRUE(answer == chain[0] || answer == chain[1] || answer == chain[2]);
}

// A unit more than 4 hexes from its HQ pays by the level of that HQ. At 6 hexes from a level 3
// army the cost is 8 - 2 x 3 = 2, and at 4 hexes it is 0.
TEST(HqRelations, RemoteHqCommandCostByDistanceLevelAndDate) {
    CategoryWorld_s s;
    const int div = s.Ob("Rifle Division", kInfantry, 1, 12);
    const int hqOb = s.Ob("HQ", kArmyHq, 2, 12);
    const int army = s.w.AddUnit({.name = "5th Army", .nat = 12, .x = 40, .y = 40, .obType = hqOb, .hq = 3});
    const int far = s.w.AddUnit({.name = "1st", .nat = 12, .x = 46, .y = 40, .obType = div, .hhq = army});
    const int near = s.w.AddUnit({.name = "2nd", .nat = 12, .x = 44, .y = 40, .obType = div, .hhq = army});
    s.w.Date(1941, 6, 30);
    EXPECT_EQ(2, GetRemoteHqCommandCost(far));
    EXPECT_EQ(0, GetRemoteHqCommandCost(near));
    // One day later the same distance is free for this nation, so the date is part of the rule and
    // has to be set before asking.
    s.w.Date(1941, 7, 1);
    EXPECT_EQ(0, GetRemoteHqCommandCost(far)); // Soviet armies charge only in June 1941

    // Other nations' HQs charge by level: 8 - 2 x level beyond 4 hexes.
    const int gerDiv = s.Ob("Infantry Division", kInfantry, 1, 1);
    const int gerHq = s.Ob("HQ", kArmyHq, 2, 1);
    // The four nation 1 HQs stand on one hex and the test unit 5 hexes away, so distance is the
    // same for each and only the level changes the cost.
    const int top = s.w.AddUnit({.name = "OKH", .nat = 1, .x = 10, .y = 20, .obType = gerHq, .hq = 1});
    const int group =
        s.w.AddUnit({.name = "AG Mitte", .nat = 1, .x = 10, .y = 20, .obType = gerHq, .hhq = top, .hq = 2});
    const int armyG =
        s.w.AddUnit({.name = "9th", .nat = 1, .x = 10, .y = 20, .obType = gerHq, .hhq = group, .hq = 3});
    const int corps =
        s.w.AddUnit({.name = "V", .nat = 1, .x = 10, .y = 20, .obType = gerHq, .hhq = armyG, .hq = 4});
    const int d = s.w.AddUnit({.name = "5th", .nat = 1, .x = 15, .y = 20, .obType = gerDiv, .hhq = armyG});
    const int mid = s.w.AddUnit({.name = "KG", .nat = 1, .x = 15, .y = 20, .obType = gerDiv, .hhq = group});
    // The unit in between is no HQ, so the search goes on to the army group at level 2: 8 - 2 x 2
    // = 4.
    gUnits[d].hhq = int16_t(mid); // a non-HQ in between is climbed over
    EXPECT_EQ(4, GetRemoteHqCommandCost(d));
    gUnits[d].hhq = int16_t(armyG);
    EXPECT_EQ(2, GetRemoteHqCommandCost(d));
    gUnits[d].hhq = int16_t(top);
    EXPECT_EQ(6, GetRemoteHqCommandCost(d));
    // The formula gives 8 - 2 x 4 = 0 for a corps. The search ends there, and the army above it,
    // which would cost 2, is not considered.
    gUnits[d].hhq = int16_t(corps); // a corps never charges, whatever stands above it
    EXPECT_EQ(0, GetRemoteHqCommandCost(d));
    gUnits[d].hhq = int16_t(armyG);
    gUnits[d].x = 14; // four hexes: free
    EXPECT_EQ(0, GetRemoteHqCommandCost(d));
    gUnits[d].x = 15;

    // HQs, forts, construction units and computer-controlled sides cost nothing.
    EXPECT_EQ(0, GetRemoteHqCommandCost(corps));
    // The option is switched off again after the check, because otherwise every later 0 in this
    // test would be explained by it.
    gGameState.options.words[kOptionBlockAxis][kOptComputerControlled] = 1;
    EXPECT_EQ(0, GetRemoteHqCommandCost(d));
    gGameState.options.words[kOptionBlockAxis][kOptComputerControlled] = 0;
    const int fortOb = s.Ob("Fortified Zone", 20, 1, 1);
    // The unit keeps its place and its HQ, where it would pay 2, so the change of type alone makes
    // it free.
    gUnits[d].type = int16_t(fortOb);
    EXPECT_EQ(0, GetRemoteHqCommandCost(d));
    // No HQ above: nothing.
    gUnits[d].type = int16_t(gerDiv);
    gUnits[d].hhq = 0;
    EXPECT_EQ(0, GetRemoteHqCommandCost(d));
}

// Builds a ladder of five HQs, an army and four corps each under the one before, with units that
// differ in position, delay and kind. Each count query then picks its own subset, so a unit left
// out of one may be included in another.
TEST(HqRelations, CountsOfAttachedUnits) {
    CategoryWorld_s s;
    const int div = s.Ob("Infantry Division", kInfantry, 1);
    const int hqOb = s.Ob("HQ", kArmyHq, 2);
    const int supp = s.Ob("Artillery Regiment", kSupportArt, 3);
    const int constr = s.Ob("Construction Battalion", 16, 3);
    const int army = s.w.AddUnit({.name = "9th", .nat = 1, .x = 10, .y = 10, .obType = hqOb, .hq = 3});
    const int corps =
        s.w.AddUnit({.name = "V", .nat = 1, .x = 11, .y = 10, .obType = hqOb, .hhq = army, .hq = 4});
    const int corps2 =
        s.w.AddUnit({.name = "VI", .nat = 1, .x = 11, .y = 10, .obType = hqOb, .hhq = corps, .hq = 4});
    const int corps3 =
        s.w.AddUnit({.name = "VII", .nat = 1, .x = 11, .y = 10, .obType = hqOb, .hhq = corps2, .hq = 4});
    s.w.AddUnit({.name = "1st", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = army});
    s.w.AddUnit({.name = "2nd", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = corps});
    s.w.AddUnit({.name = "3rd", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = corps});
    s.w.AddUnit({.name = "4th", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = corps2});
    s.w.AddUnit({.name = "5th", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = corps3});
    const int corps4 =
        s.w.AddUnit({.name = "VIII", .nat = 1, .x = 11, .y = 10, .obType = hqOb, .hhq = corps3, .hq = 4});
    s.w.AddUnit({.name = "8th", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = corps4});
    s.w.AddUnit({.name = "6th", .nat = 1, .obType = div, .hhq = army}); // off the map
    s.w.AddUnit(
        {.name = "7th", .nat = 1, .x = 12, .y = 10, .obType = div, .hhq = army, .delay = 2}); // not arrived
    s.w.AddUnit({.name = "601st", .nat = 1, .obType = supp, .hhq = army});
    s.w.AddUnit({.name = "602nd", .nat = 1, .x = 12, .y = 10, .obType = supp, .hhq = army});
    s.w.AddUnit({.name = "603rd", .nat = 1, .obType = supp, .hhq = army, .delay = 1});
    s.w.AddUnit({.name = "1st", .nat = 1, .obType = constr, .hhq = army});

    // The division off the map and the one with a delay also name the army, but only the one
    // standing on the map is counted. Units of the corps below are not added by the plain count.
    EXPECT_EQ(1, CountHqCombatUnits(army));
    EXPECT_EQ(2, CountHqCombatUnits(corps));
    // Depth 0 reaches three levels of HQs below; the fourth is not looked at.
    EXPECT_EQ(1 + 2 + 1 + 1, CountHqCombatUnitsDeep(army, 0));
    // The second argument is the depth to start from, not the number of levels to visit. Starting
    // at 0 reaches three levels below, at -1 four, and at 2 only one. From corps with 2 that gives
    // its own 2 units and the 1 of corps2.
    EXPECT_EQ(1 + 2 + 1 + 1 + 1, CountHqCombatUnitsDeep(army, -1));
    EXPECT_EQ(2 + 1, CountHqCombatUnitsDeep(corps, 2));
    // An HQ that names itself is not counted again as its own subordinate.
    gUnits[corps3].hhq = int16_t(corps3);
    EXPECT_EQ(1 + 1, CountHqCombatUnitsDeep(corps3, 0));

    EXPECT_EQ(2, CountHqSupportUnits(army, false)); // position is not looked at
    // The flag adds the support unit that has not arrived yet. The construction battalion is
    // missing from both counts, although its type is entered with the same class 3.
    EXPECT_EQ(3, CountHqSupportUnits(army, true));
    // Kind does not matter here, but arrival does: the 603rd is off the map too and is left out
    // because of its delay.
    EXPECT_EQ(3, CountHqOffMapUnits(army)); // 6th, 601st and the construction unit
    EXPECT_EQ(0, CountHqCombatUnits(0));
    EXPECT_EQ(0, CountHqSupportUnits(-5, true));
}

// Two counts at a fixed place: anti-aircraft elements attached to a location, and air groups at a
// base. Both go by the reference a record holds and not by its position, so a unit standing on the
// city's hex without being attached adds nothing.
TEST(HqRelations, LocationAaElementsAndBasedAirGroups) {
    CategoryWorld_s s;
    const int aa = s.Ob("AA Battalion", kObTypeAntiAircraft, 3, 1, {{s.flak, 8}, {s.squad, 4}});
    const int art = s.Ob("Artillery Battalion", kSupportArt, 3, 1, {{s.flak, 8}});
    const int city = s.w.AddCity("Konigsberg", 20, 20, 1, 1);
    const int ref = kUnitRefLocation + city;
    const int a = s.w.AddUnit({.name = "1st", .nat = 1, .obType = aa, .hhq = ref});
    // Ready and damaged guns both count, 4 + 1 = 5. The squads in the same unit's other slot are
    // no anti-aircraft elements and add nothing.
    gUnits[a].sqd[0].num = 4;
    gUnits[a].sqd[0].dam = 1;
    s.w.AddUnit({.name = "2nd", .nat = 1, .obType = art, .hhq = ref});      // not an AA type
    s.w.AddUnit({.name = "3rd", .nat = 12, .obType = aa, .hhq = ref});      // other side
    s.w.AddUnit({.name = "4th", .nat = 1, .x = 20, .y = 20, .obType = aa}); // not attached
    EXPECT_EQ(5, CountLocationAaElements(city));
    EXPECT_EQ(0, CountLocationAaElements(0));

    const int fighter = s.w.AddAircraft({.name = "Bf 109", .cls = 0, .nat = 1, .weapons = {}});
    const int bomber = s.w.AddAircraft({.name = "He 111", .cls = 4, .nat = 1, .weapons = {}});
    const int transport = s.w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .weapons = {}});
    const int torpedo = s.w.AddAircraft({.name = "He 115", .cls = 12, .nat = 1, .weapons = {}});
    const int hqOb = s.Ob("Air Base", 22, 2);
    const int base = s.w.AddUnit({.name = "1st", .nat = 1, .x = 21, .y = 20, .obType = hqOb, .hq = 5});
    s.w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = fighter, .base = base, .planes = 2});
    s.w.AddAirGroup({.name = "JG 52", .nat = 1, .aircraft = fighter, .base = base, .planes = 2});
    s.w.AddAirGroup({.name = "KG 53", .nat = 1, .aircraft = bomber, .base = base, .planes = 2});
    s.w.AddAirGroup({.name = "KG 54", .nat = 1, .aircraft = bomber, .base = base, .planes = 2, .delay = 3});
    s.w.AddAirGroup({.name = "KGr zbV", .nat = 1, .aircraft = transport, .base = base, .planes = 2});
    s.w.AddAirGroup({.name = "KuFlGr", .nat = 1, .aircraft = torpedo, .base = base, .planes = 2});
    // Based at another unit, so it must not show up in the counts for base.
    s.w.AddAirGroup({.name = "JG 3", .nat = 1, .aircraft = fighter, .base = a, .planes = 2});
    // Class 0 asks for all groups that have arrived: two fighters, one bomber, one transport and
    // one torpedo group. The delayed KG 54 is missing here and in the bomber count.
    EXPECT_EQ(5, CountBaseAirGroupsOfClass(base, 0));
    EXPECT_EQ(2, CountBaseAirGroupsOfClass(base, 1));
    EXPECT_EQ(2, CountBaseAirGroupsOfClass(base, 3)); // level and torpedo bombers
    EXPECT_EQ(1, CountBaseAirGroupsOfClass(base, 5));
    EXPECT_EQ(0, CountBaseAirGroupsOfClass(base, 4));
    EXPECT_EQ(0, CountBaseAirGroupsOfClass(0, 0));
}

// A combat unit off the map whose HQ is off the map too has nowhere to appear, so it gets a delay
// of 998. Each of the others breaks one condition: its HQ is on the map, it is a support or
// construction unit, it belongs to a city, or it already has a delay, which must not be
// overwritten.
TEST(HqRelations, StrandedUnitsAreHeldBackAfterALoad) {
    CategoryWorld_s s;
    const int div = s.Ob("Infantry Division", kInfantry, 1);
    const int hqOb = s.Ob("HQ", kArmyHq, 2);
    const int supp = s.Ob("Artillery Regiment", kSupportArt, 3);
    const int constr = s.Ob("Construction Battalion", 16, 1);
    const int offHq = s.w.AddUnit({.name = "9th", .nat = 1, .obType = hqOb, .hq = 3});
    const int onHq = s.w.AddUnit({.name = "4th", .nat = 1, .x = 10, .y = 10, .obType = hqOb, .hq = 3});
    const int city = s.w.AddCity("Riga", 30, 30, 1, 1);
    const int stranded = s.w.AddUnit({.name = "1st", .nat = 1, .obType = div, .hhq = offHq});
    const int held = s.w.AddUnit({.name = "2nd", .nat = 1, .obType = div, .hhq = onHq});
    const int support = s.w.AddUnit({.name = "601st", .nat = 1, .obType = supp, .hhq = offHq});
    const int building = s.w.AddUnit({.name = "1st", .nat = 1, .obType = constr, .hhq = offHq});
    const int atCity = s.w.AddUnit({.name = "3rd", .nat = 1, .obType = div, .hhq = kUnitRefLocation + city});
    const int coming = s.w.AddUnit({.name = "4th", .nat = 1, .obType = div, .hhq = offHq, .delay = 5});
    // Set beforehand to show that the same call also resets fortBuild on an HQ, apart from the
    // delays it hands out.
    gUnits[onHq].fortBuild = 3;
    DelayStrandedUnits();
    EXPECT_EQ(998, gUnits[stranded].delay);
    EXPECT_EQ(0, gUnits[held].delay);
    EXPECT_EQ(0, gUnits[support].delay);
    EXPECT_EQ(0, gUnits[building].delay);
    EXPECT_EQ(0, gUnits[atCity].delay);
    EXPECT_EQ(5, gUnits[coming].delay);
    EXPECT_EQ(0, gUnits[onHq].fortBuild);
}

// The score is wins minus losses, times the fourth power of the HQ level. A larger level number is
// a lower HQ, so success there weighs much more: 4 net wins at level 3 score 324, while 9 at level
// 1 would score only 9.
TEST(HqRelations, LeaderToPromoteScoresWinsByHqLevel) {
    CategoryWorld_s s;
    const int hqOb = s.Ob("HQ", kArmyHq, 2);
    struct L_s {
        int nat, rank, level, won, lost, x, frozen;
    };
    const L_s specs[] = {
        {1, 10, 3, 5, 1, 10, 0},  // (5 - 1) x 3^4 = 324
        {1, 10, 2, 3, 2, 10, 0},  // 1 x 16 = 16
        {1, 13, 1, 9, 0, 10, 0},  // rank above 12
        {1, 10, 1, 9, 0, 0, 0},   // off the map
        {1, 10, 1, 9, 0, 10, 2},  // frozen
        {1, 10, 1, 1, 0, 10, 0},  // fewer than 2 wins
        {12, 20, 3, 6, 2, 10, 0}, // Soviet: 4 x 81 = 324
        {12, 20, 3, 6, 2, 10, 0}, // tie: the first keeps it
        {12, 28, 1, 9, 0, 10, 0}, // rank above 27
    };
    std::vector<int> leaders;
    for (const L_s& l : specs) {
        const int id = s.w.AddLeader({.name = "Leader", .nat = l.nat, .rank = l.rank});
        const int u = s.w.AddUnit(
            {.name = "HQ", .nat = l.nat, .x = l.x, .y = 10, .obType = hqOb, .hq = l.level, .leader = id});
        gUnits[u].frozen = uint8_t(l.frozen);
        // The record is stored on the leader, while level, position and frozen state come from the
        // unit the leader commands. The query has to bring both together.
        gLeaders[id].aWon = l.won;
        gLeaders[id].aLost = l.lost;
        leaders.push_back(id);
    }
    EXPECT_EQ(leaders[0], FindLeaderToPromote(1));
    // The seventh and eighth leaders both score 324, and the earlier id is kept. Side 2 is judged
    // by its own rank limit, so rank 20 is no obstacle here.
    EXPECT_EQ(leaders[6], FindLeaderToPromote(2));
    EXPECT_EQ(0, FindLeaderToPromote(3));
    // With 5 wins and 5 losses the former best falls to 0, and the leader with 3 - 2 = 1 net win
    // at level 2 takes over with 16.
    gLeaders[leaders[0]].aLost = 5; // score 0 now; 16 wins
    EXPECT_EQ(leaders[1], FindLeaderToPromote(1));
}

// SuperiorHqUnit answers only ids that can index gUnits. Unlike GetSupplyingHq it turns a location
// reference into 0, so its result needs no further check for that. It takes one step and does not
// ask whether the superior is an HQ; unit a is a plain division.
TEST(HqRelations, SuperiorHqAccessorReadsOnlyUnits) {
    CategoryWorld_s s;
    const int div = s.Ob("Infantry Division", kInfantry, 1);
    const int a = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div});
    const int b = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 10, .y = 10, .obType = div, .hhq = a});
    EXPECT_EQ(a, SuperiorHqUnit(b));
    // Covers no superior, a negative value, the first location reference, one further up and the
    // largest value the 16-bit field can hold.
    for (int hhq : {0, -1, kUnitRefLocation, kUnitRefLocation + 7, 32767}) {
        gUnits[b].hhq = int16_t(hhq);
        EXPECT_EQ(0, SuperiorHqUnit(b)) << hhq;
    }
    EXPECT_EQ(0, SuperiorHqUnit(0));
    EXPECT_EQ(0, SuperiorHqUnit(kMaxUnits));
}

} // namespace
