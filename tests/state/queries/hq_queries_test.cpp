/*
 * Checks which held units the reserve queries offer to an HQ or a location, how stocks are divided
 * and units merged, what the element pools can still cover, and how element type codes map to
 * classes. The tests that need data clear a fixture world, add records, then write single fields
 * straight into global tables such as gUnits and gUnitAux before asking again. The reserve queries
 * read their target from the global gSupportTarget, so a value set for one expectation stays in
 * force for the following ones until it is replaced. Many expectations depend on the changes made
 * above them, so their order matters.
 */
#include "state/queries/hq_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "forces/units/element_combat_class.h"
#include "ground/battle/combat_class_table.h"
#include "state/queries/element_classes.h"
#include "state/records/game_tables.h"
#include "state/queries/pool_queries.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"
#include "tools/fixture_builder.h"

namespace {

// World for the reserve and merge tests. Hq places its unit on the map at row 10, while Held sets
// no position and so makes the off-map unit the reserve queries look for. The two support types
// share one element and differ in suffix and type code, so that a query for one type can be shown
// to ignore the other.
struct HqWorld_s {
    FixtureWorld_c w;
    int squad = 0, hqOb = 0, art = 0, at = 0;
    HqWorld_s() {
        w.Clear();
        squad = w.AddElemType({.name = "Gun", .type = 46, .nat = 1, .men = 10, .weapons = {}});
        hqOb = w.AddObType({.suffix = "HQ", .type = 10, .obClass = 2, .nat = 1, .toe = {{squad, 10}}});
        art = w.AddObType(
            {.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .nat = 1, .toe = {{squad, 100}}});
        at = w.AddObType(
            {.suffix = "Anti-Tank Battalion", .type = 8, .obClass = 3, .nat = 1, .toe = {{squad, 100}}});
    }
    int Hq(const char* name, int level, int hhq, int x = 10, int nat = 1) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = 10, .obType = hqOb, .hhq = hhq, .hq = level});
    }
    // The superior may be 0 for a unit with no HQ. An ob of 0 falls back to the artillery type,
    // and pct sets how full the unit is against its type's table.
    int Held(int hq, int pct = 100, int ob = 0) {
        return w.AddUnit({.name = "Rgt", .nat = 1, .obType = ob ? ob : art, .hhq = hq, .toePct = pct});
    }
};

// With corps as target the count starts at its superior: two free units at the army, one at the
// army group and one at O.K.H. make 4. The climb adds up every level it passes instead of stopping
// at the first HQ that has something to offer.
TEST(ReserveUnits, CountClimbsFromTheTargetsSuperior) {
    HqWorld_s s;
    const int okh = s.Hq("O.K.H.", 1, 0);
    const int group = s.Hq("AG Sud", 2, okh);
    const int army = s.Hq("6th Army", 3, group);
    const int corps = s.Hq("XXIX Corps", 4, army);
    s.Held(army);
    s.Held(army);
    s.Held(group);
    s.Held(okh);
    s.Held(corps); // the target's own units are not offered
    // Three more artillery units under the army, each ruled out by one mark alone: a negative
    // move, buildUp set, or hqBuildUpUsed set in the auxiliary record. If one of these tests were
    // dropped, the expected 4 would become 5.
    gUnits[s.Held(army)].move = -1;
    gUnits[s.Held(army)].buildUp = 1;
    gUnitAux[s.Held(army)].hqBuildUpUsed = 1;
    // A unit already standing on the map is not in reserve, and neither is one that still has a
    // delay to wait out, even though both name the army as their HQ.
    s.w.AddUnit({.name = "On map", .nat = 1, .x = 12, .y = 10, .obType = s.art, .hhq = army});
    s.w.AddUnit({.name = "Coming", .nat = 1, .obType = s.art, .hhq = army, .delay = 2});
    s.Held(army, 100, s.at); // another type

    gSupportTarget = corps;
    EXPECT_EQ(4, CountReserveSupportUnits(s.art));
    EXPECT_EQ(1, CountReserveSupportUnits(s.at));
    gSupportTarget = army; // climbs from the army group: AG and OKH
    EXPECT_EQ(2, CountReserveSupportUnits(s.art));

    // A location target looks only at the high command reserve of the side to move.
    const int city = s.w.AddCity("Kiev", 30, 30, 1, 1);
    // Unit references and location references share one number range: a value of kUnitRefLocation
    // plus a city id names the city. The answer 1 is the single unit held at O.K.H.; those at the
    // army and army group are left out.
    gSupportTarget = kUnitRefLocation + city;
    EXPECT_EQ(1, CountReserveSupportUnits(s.art));
    gSupportTarget = 0;
    EXPECT_EQ(0, CountReserveSupportUnits(s.art));

    // An HQ that names itself offers nothing and ends the climb.
    gUnits[corps].hhq = int16_t(corps);
    gSupportTarget = corps;
    EXPECT_EQ(0, CountReserveSupportUnits(s.art));
    // A location reference above ends the climb as well.
    gUnits[corps].hhq = int16_t(kUnitRefLocation + city);
    EXPECT_EQ(0, CountReserveSupportUnits(s.art));
}

// Guards the limit on the climb. Seven HQs stand one above the other with one unit each, and the
// target hangs under the lowest. Its superior gives 1 and four further climbs give 4, so the
// answer is 5 and the two topmost HQs are not reached.
TEST(ReserveUnits, CountStopsAfterFourClimbs) {
    HqWorld_s s;
    std::vector<int> chain;
    int above = 0;
    for (int i = 0; i < 7; ++i) {
        // The HQ made in the previous round becomes the superior of the new one, so the chain
        // grows downward and its last entry is the lowest. The first gets superior 0, which marks
        // the top.
        above = s.Hq("Front", 2, above);
        chain.push_back(above);
        s.Held(above);
    }
    // Target under the last: its superior and four climbs above it count.
    const int target = s.Hq("Army", 3, chain.back());
    gSupportTarget = target;
    EXPECT_EQ(5, CountReserveSupportUnits(s.art));
}

// Finding differs from counting: one unit is picked, and where it is held outranks how strong it
// is. The O.K.H. units at 80 win over the army's 90, although O.K.H. is not in the corps's chain
// of command at all, since the army has no superior.
TEST(ReserveUnits, FindTakesTheStrongestFromTheReserveFirst) {
    HqWorld_s s;
    const int okh = s.Hq("O.K.H.", 1, 0);
    const int army = s.Hq("6th Army", 3, 0);
    const int corps = s.Hq("XXIX Corps", 4, army);
    const int weak = s.Held(okh, 40);
    const int strong = s.Held(okh, 80);
    const int strongLater = s.Held(okh, 80);
    const int atArmy = s.Held(army, 90);
    gSupportTarget = corps;
    EXPECT_EQ(strongLater, FindReserveSupportUnitForHq(s.art)); // the later id wins ties
    // Each change from here on removes the current winner, so the next expectation shows the
    // runner-up. A delay takes out the later 80 % unit and leaves the earlier one.
    gUnits[strongLater].delay = 1;
    EXPECT_EQ(strong, FindReserveSupportUnitForHq(s.art));
    // Setting x puts both remaining units on the map, which empties the high command reserve and
    // makes the search turn to the army.
    gUnits[strong].x = 5;
    gUnits[weak].x = 5;
    // Nothing left at the reserve: the corps's own superior next.
    EXPECT_EQ(atArmy, FindReserveSupportUnitForHq(s.art));
    gUnits[army].delay = 2; // an HQ not yet arrived offers nothing
    EXPECT_EQ(0, FindReserveSupportUnitForHq(s.art));
    gUnits[army].delay = 0;
    // A zero-strength unit still qualifies.
    for (Squad_s& q : gUnits[atArmy].sqd)
        q.num = 0;
    EXPECT_EQ(atArmy, FindReserveSupportUnitForHq(s.art));
    gSupportTarget = kUnitRefLocation + 1; // not a unit target
    EXPECT_EQ(0, FindReserveSupportUnitForHq(s.art));
}

// Two finders that resolve ties the other way round from FindReserveSupportUnitForHq: among equal
// strengths the first id stays. The location finder also wants a support need and a minimum
// strength, and it answers 0 when the target is a unit.
TEST(ReserveUnits, LocationAndStavkaReserves) {
    HqWorld_s s;
    const int okh = s.Hq("O.K.H.", 1, 0);
    const int a = s.Held(okh, 60);
    const int b = s.Held(okh, 60);
    const int c = s.Held(okh, 20);
    const int city = s.w.AddCity("Kiev", 30, 30, 1, 1);
    // All three get a need, so that clearing it on a and then on b takes them out one at a time.
    // In the end only c is left with a need, and its 20 % is not enough.
    gUnits[a].sptNeed = 5;
    gUnits[b].sptNeed = 5;
    gUnits[c].sptNeed = 5;
    gSupportTarget = kUnitRefLocation + city;
    EXPECT_EQ(a, FindReserveSupportUnitAtLocation(s.art)); // the first of equal strengths
    gUnits[a].sptNeed = 0;
    EXPECT_EQ(b, FindReserveSupportUnitAtLocation(s.art));
    gUnits[b].sptNeed = 0;
    EXPECT_EQ(0, FindReserveSupportUnitAtLocation(s.art)); // 20 % is too weak
    gSupportTarget = okh;
    EXPECT_EQ(0, FindReserveSupportUnitAtLocation(s.art));

    // Asked before a STAVKA HQ exists. The O.K.H. units must not be offered in its place, so the
    // answer is 0.
    EXPECT_EQ(0, FindStavkaReserveUnit(s.art));
    const int stavka = s.Hq("STAVKA", 1, 0, 40, 12);
    // Held creates units of nation 1 even under this HQ of nation 12, so what ties them to the
    // reserve here is their superior. The order of creation matters too: the unnamed second 70 %
    // unit comes right after y and is addressed below as y + 1.
    const int x = s.Held(stavka, 30);
    const int y = s.Held(stavka, 70);
    s.Held(stavka, 70);
    // The strongest of all at 100 %, but its delay keeps it out, so y at 70 % is the answer.
    s.w.AddUnit({.name = "Far", .nat = 12, .obType = s.art, .hhq = stavka, .toePct = 100, .delay = 3});
    EXPECT_EQ(y, FindStavkaReserveUnit(s.art));
    gUnits[y].x = 3;
    EXPECT_EQ(y + 1, FindStavkaReserveUnit(s.art));
    gUnits[y + 1].x = 3;
    EXPECT_EQ(x, FindStavkaReserveUnit(s.art));
    for (Squad_s& q : gUnits[x].sqd)
        q.num = 0;
    EXPECT_EQ(0, FindStavkaReserveUnit(s.art)); // strength 0 does not count
}

// Every counter is divided by the number of parts, rounding down, and the source keeps the
// remainder. With three parts, 100 becomes 34, 33 and 33, and 11 becomes 5, 3 and 3. Nothing may
// be lost or created, so the three shares must add up to the old value.
TEST(SplitAndMerge, SplitSharesEveryCounter) {
    HqWorld_s s;
    const int src = s.Held(0);
    const int a = s.Held(0);
    const int b = s.Held(0);
    Unit_s& u = gUnits[src];
    u.sup = 100, u.sNeed = 10, u.aNeed = 7, u.ammo = 50, u.vNeed = 5, u.truck = 11, u.fuel = 200,
    u.fNeed = 31;
    u.support = 9, u.sptNeed = 4, u.airSupplyTons = 3;
    // Only the Unit_s records are copied to the parts. The gUnitAux figures expected for a and b
    // further down are not set here and have to be written by SplitUnitSupplies.
    gUnits[a] = u;
    gUnits[b] = u;
    UnitAux_s& x = gUnitAux[src];
    x.received[1][0] = 10, x.ammoGot[1] = 8, x.supplyGot[0] = 6, x.fuelGot[1] = 5, x.vehiclesGot = 4;
    x.consumed = 100, x.supplyWanted[0] = 30, x.fuelWanted[1] = 2, x.consumedPct = 77;
    SplitUnitSupplies(src, a, b, 3);
    EXPECT_EQ(34, gUnits[src].sup);
    EXPECT_EQ(33, gUnits[a].sup);
    EXPECT_EQ(33, gUnits[b].sup);
    EXPECT_EQ(4, gUnits[src].sNeed);
    EXPECT_EQ(3, gUnits[b].sNeed);
    EXPECT_EQ(3, gUnits[src].aNeed);
    EXPECT_EQ(2, gUnits[a].aNeed);
    EXPECT_EQ(5, gUnits[src].truck);
    EXPECT_EQ(3, gUnits[a].truck);
    EXPECT_EQ(3, gUnits[src].support);
    EXPECT_EQ(2, gUnits[src].sptNeed);
    EXPECT_EQ(1, gUnits[b].sptNeed);
    EXPECT_EQ(1, gUnits[a].airSupplyTons);
    EXPECT_EQ(11, gUnits[src].fNeed);
    EXPECT_EQ(4, gUnitAux[src].received[1][0]);
    EXPECT_EQ(3, gUnitAux[b].received[1][0]);
    EXPECT_EQ(2, gUnitAux[a].ammoGot[1]);
    EXPECT_EQ(2, gUnitAux[src].supplyGot[0]);
    EXPECT_EQ(1, gUnitAux[b].fuelGot[1]);
    EXPECT_EQ(1, gUnitAux[a].vehiclesGot);
    EXPECT_EQ(33, gUnitAux[b].consumed);
    EXPECT_EQ(10, gUnitAux[a].supplyWanted[0]);
    // A counter smaller than the number of parts stays whole with the source: 2 / 3 is 0 for each
    // part, and the remainder 2 goes to src.
    EXPECT_EQ(2, gUnitAux[src].fuelWanted[1]);
    EXPECT_EQ(0, gUnitAux[a].fuelWanted[1]);
    // A percentage is not an amount, so it is copied to the parts instead of being divided.
    EXPECT_EQ(77, gUnitAux[a].consumedPct);
    EXPECT_EQ(77, gUnitAux[b].consumedPct);
    for (int id : {src, a, b})
        EXPECT_EQ(src, gUnitAux[id].merged);
    // Divided again in the same turn: the marks are cleared.
    SplitUnitSupplies(src, a, b, 3);
    for (int id : {src, a, b})
        EXPECT_EQ(0, gUnitAux[id].merged);
    // No parts: nothing changes.
    const int before = gUnits[src].sup;
    SplitUnitSupplies(src, a, b, 0);
    SplitUnitSupplies(src, a, b, -1);
    // Two parts are asked for, but the first part is unit 0, which stands for no unit. The call
    // must leave the source's stock alone, as dividing it would hand a share to nobody.
    SplitUnitSupplies(src, 0, b, 2);
    EXPECT_EQ(before, gUnits[src].sup);
}

// The arguments are value, count, value, count, and a fraction is rounded up: 50 x 3 + 61 x 1 =
// 211, and 211 / 4 gives 53. Counts that sum to 0 must answer 0 instead of dividing. A negative
// count is taken as 0 as well, so 50 with count -3 leaves just the 20. In the last case the
// products reach 4 x 10^12, beyond 32 bits, so the sum needs a wider type.
TEST(SplitAndMerge, WeightedAverageRoundsUp) {
    struct Case_s {
        int a, ca, b, cb, expected;
    };
    const Case_s cases[] = {
        {50, 3, 61, 1, 53}, // 211 / 4
        {50, 1, 51, 2, 51}, // 152 / 3
        {40, 2, 40, 2, 40},  {0, 0, 0, 0, 0},
        {70, 0, 10, 0, 0},   {-50, 3, 20, 1, 5}, // negative value counts as 0: 20 / 4
        {50, -3, 20, 1, 20}, {2000000000, 1000, 2000000000, 1000, 2000000000},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(c.expected, WeightedAverageUp(c.a, c.ca, c.b, c.cb)) << c.a << "," << c.b;
}

// The strength of the unit taken in is scaled by the ratio of size points before it is added, and
// the sum may reach 100 but not pass it. A regiment of 3 points joining a division of 9 brings a
// third of its strength: 90 gives 30 and fits beside 70, while 95 gives 31 and does not.
TEST(SplitAndMerge, MergesBySizeAndStrength) {
    HqWorld_s s;
    const int div =
        s.w.AddObType({.suffix = "Infantry Division", .type = 4, .nat = 1, .toe = {{s.squad, 100}}});
    const int rgt =
        s.w.AddObType({.suffix = "Infantry Regiment", .type = 4, .nat = 1, .toe = {{s.squad, 100}}});
    const int pz = s.w.AddObType({.suffix = "Panzer Regiment", .type = 1, .nat = 1, .toe = {{s.squad, 100}}});
    const int d70 = s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div, .toePct = 70});
    const int d90 = s.w.AddUnit({.name = "2nd", .nat = 1, .x = 10, .y = 10, .obType = div, .toePct = 90});
    const int r90 = s.w.AddUnit({.name = "3rd", .nat = 1, .x = 10, .y = 10, .obType = rgt, .toePct = 90});
    const int r95 = s.w.AddUnit({.name = "4th", .nat = 1, .x = 10, .y = 10, .obType = rgt, .toePct = 95});
    const int pz10 = s.w.AddUnit({.name = "5th", .nat = 1, .x = 10, .y = 10, .obType = pz, .toePct = 10});
    EXPECT_EQ(9, GetUnitSizePoints(d70));
    EXPECT_EQ(3, GetUnitSizePoints(r90));
    EXPECT_TRUE(CanMergeUnits(d70, r90));   // 70 + 90 / 3
    EXPECT_FALSE(CanMergeUnits(d70, r95));  // 70 + 31
    EXPECT_FALSE(CanMergeUnits(d70, d90));  // 160
    EXPECT_FALSE(CanMergeUnits(r90, d70));  // the smaller unit cannot take in the larger
    EXPECT_FALSE(CanMergeUnits(r90, pz10)); // other formation type code
    EXPECT_FALSE(CanMergeUnits(d70, d70));
    // This pair was accepted above, so the refusal comes from the frozen mark alone. The mark is
    // cleared again before the HQ level is tried, to keep the two causes apart.
    gUnits[r90].frozen = 1;
    EXPECT_FALSE(CanMergeUnits(d70, r90));
    gUnits[r90].frozen = 0;
    gUnits[d70].hq = 4;
    EXPECT_FALSE(CanMergeUnits(d70, r90));
    EXPECT_FALSE(CanMergeUnits(0, r90));
}

// Size points come from the echelon word in the type's suffix, since the unit name "1st" carries
// none. Construction types and HQs weigh 0 whatever their suffix says, and so does a suffix with
// no known word.
TEST(SplitAndMerge, SizePointsByEchelon) {
    HqWorld_s s;
    const auto add = [&](const char* suffix, int type, int hq, int hhq) {
        const int ob = s.w.AddObType({.suffix = suffix, .type = type, .nat = 1, .toe = {{s.squad, 10}}});
        return s.w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = ob, .hhq = hhq, .hq = hq});
    };
    // Made ahead of the table because one of the cases uses its id as a superior.
    const int corps = add("Rifle Corps", 4, 0, 0);
    struct Case_s {
        int unit, points;
    };
    const Case_s cases[] = {
        {corps, 15},
        {add("Infantry Division", 4, 0, 0), 9},
        {add("Tank Brigade", 4, 0, 0), 5},
        {add("Infantry Regiment", 4, 0, 0), 3},
        {add("Sapper Battalion", 4, 0, 0), 1},
        {add("Kampfgruppe", 4, 0, 0), 0},
        {add("Infantry Division", 4, 0, corps), 9}, // attached to a unit: still a division
        {add("Construction Battalion", 16, 0, 0), 0},
        {add("Corps HQ", 9, 4, 0), 0},
        {0, 0},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(c.points, GetUnitSizePoints(c.unit)) << c.unit;
    // A third of a broken-down division counts as a regiment.
    const int part = add("Infantry Division", 4, 0, 0);
    // A unit whose subTo is its own id heads a group of parts, so it is only a part itself and
    // drops from 9 points to 3.
    gUnits[part].subTo = int16_t(part);
    EXPECT_EQ(3, GetUnitSizePoints(part));
}

// Parts of one unit share the same subTo value, and the head names itself. When the head is to
// leave, ReassignSubUnits makes another part the new head and points the whole group to it, here
// a. The old head is redirected too, while groups with another head stay as they are.
TEST(SplitAndMerge, LinksAndExperience) {
    HqWorld_s s;
    const int parent = s.Held(0);
    const int a = s.Held(0);
    const int b = s.Held(0);
    const int other = s.Held(0);
    gUnits[parent].subTo = int16_t(parent);
    gUnits[a].subTo = int16_t(parent);
    gUnits[b].subTo = int16_t(parent);
    gUnits[other].subTo = int16_t(other);
    ReassignSubUnits(parent);
    EXPECT_EQ(a, gUnits[parent].subTo);
    EXPECT_EQ(a, gUnits[a].subTo);
    EXPECT_EQ(a, gUnits[b].subTo);
    EXPECT_EQ(other, gUnits[other].subTo);
    ReassignSubUnits(other); // no other part: unchanged
    EXPECT_EQ(other, gUnits[other].subTo);
    ReassignSubUnits(0); // must not touch the units without parts
    EXPECT_EQ(0, gUnits[s.Held(0)].subTo);

    gUnits[a].corps = 7, gUnits[a].corpsGds = 1;
    gUnits[b].corps = 7, gUnits[b].corpsGds = 0;
    // Both values have to match. Unit b has the same corps number but a different corpsGds, so it
    // stays a member.
    ClearCorpsMembership(7, 1);
    EXPECT_EQ(0, gUnits[a].corps);
    EXPECT_EQ(0, gUnits[a].corpsGds);
    EXPECT_EQ(7, gUnits[b].corps);

    gUnits[a].sqd[0].exp = 80;
    gUnits[a].sqd[1].exp = 200;
    // The percentage is applied to each slot: 80 becomes 40 and 200 becomes 100. The second call
    // works on these results, so 40 x 3 = 120 fits, while 100 x 3 = 300 stops at 255 instead of
    // wrapping around.
    ScaleUnitExperience(a, 50);
    EXPECT_EQ(40, gUnits[a].sqd[0].exp);
    EXPECT_EQ(100, gUnits[a].sqd[1].exp);
    ScaleUnitExperience(a, 300); // saturates
    EXPECT_EQ(120, gUnits[a].sqd[0].exp);
    EXPECT_EQ(255, gUnits[a].sqd[1].exp);
}

// Follows the pool figures from plain counts to the two judgements built on them: the surplus of
// an element type, and whether a formation type's armour can be supplied. Units are added step by
// step, and each expectation counts those present at that point.
TEST(Pools, TankPoolsAndSurplus) {
    FixtureWorld_c w;
    w.Clear();
    const int tankA = w.AddElemType({.name = "Pz IIIe", .type = 13, .nat = 1, .weapons = {}, .armor = 30});
    const int tankB = w.AddElemType({.name = "Pz IIIf", .type = 13, .nat = 1, .weapons = {}, .armor = 30});
    const int tankC = w.AddElemType({.name = "M13/40", .type = 13, .nat = 2, .weapons = {}, .armor = 30});
    const int light = w.AddElemType({.name = "Pz II", .type = 12, .nat = 1, .weapons = {}, .armor = 15});
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .weapons = {}});
    const int gun = w.AddElemType({.name = "10.5cm leFH", .type = 46, .nat = 1, .weapons = {}});
    w.ElemPool(1, tankA, 5);
    w.ElemPool(1, tankB, 7);
    w.ElemPool(1, tankC, 100);
    w.ElemPool(1, light, 3);
    w.ElemPool(1, squad, 40);
    w.ElemPool(1, gun, 10);
    // The count covers the kind of tank, not the one model: 5 of tankA and 7 of tankB give 12. The
    // 100 of tankC belong to nation 2 and stay out although they lie in the same side's pool.
    EXPECT_EQ(12, GetElementPoolCount(tankA, 1)); // every nation-1 medium tank
    EXPECT_EQ(3, GetElementPoolCount(light, 1));
    EXPECT_EQ(40, GetElementPoolCount(squad, 1));
    EXPECT_EQ(0, GetElementPoolCount(squad, 99));
    EXPECT_EQ(0, GetElementPoolCount(0, 1));

    EXPECT_EQ(210, RateElementPoolSurplus(46, 1)); // unused: 10 + 200
    const int art = w.AddObType(
        {.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .nat = 1, .toe = {{gun, 12}, {gun, 12}}});
    const int hq = w.AddObType({.suffix = "HQ", .type = 10, .obClass = 2, .nat = 1, .toe = {{squad, 10}}});
    const int army = w.AddUnit({.name = "6th", .nat = 1, .x = 10, .y = 10, .obType = hq, .hq = 3});
    w.AddUnit({.name = "1st", .nat = 1, .x = 11, .y = 10, .obType = art}); // two slots
    const int held =
        w.AddUnit({.name = "2nd", .nat = 1, .obType = art, .hhq = army});   // held by an HQ on the map
    w.AddUnit({.name = "3rd", .nat = 1, .obType = art, .delay = 3});        // not arrived
    w.AddUnit({.name = "4th", .nat = 12, .x = 11, .y = 10, .obType = art}); // the other side
    // Slots are counted from the unit's own records and not from its type's table. Clearing this
    // one leaves 2 + 1 = 3 slots for the side to move.
    gUnits[held].sqd[1].u = 0; // the held unit uses one slot only
    EXPECT_EQ(3, CountSideElementSlots(gun));
    // The bonus of 200 for an unused type is gone. The pool still holds 10, and the three slots in
    // use take off 60, so a shortage shows as a negative number.
    EXPECT_EQ(10 - 60, RateElementPoolSurplus(46, 1));
    // CountSideElementSlots looks at the side to move, so the same call now sees only the nation
    // 12 unit and its two slots. The side is put back for the checks below.
    w.SideToMove(2);
    EXPECT_EQ(2, CountSideElementSlots(gun));
    w.SideToMove(1);

    // Formation types whose armoured slots the pool cannot fill.
    const int pzOb =
        w.AddObType({.suffix = "Panzer Regiment", .type = 1, .nat = 1, .toe = {{tankA, 6}, {light, 5}}});
    EXPECT_TRUE(HasPoolForObType(pzOb)); // tankA unused: 12 >= 6 x 0
    w.AddUnit({.name = "1st", .nat = 1, .x = 12, .y = 10, .obType = pzOb});
    w.AddUnit({.name = "2nd", .nat = 1, .x = 12, .y = 10, .obType = pzOb});
    EXPECT_TRUE(HasPoolForObType(pzOb)); // 12 >= 6 x 2
    w.AddUnit({.name = "3rd", .nat = 1, .x = 12, .y = 10, .obType = pzOb});
    EXPECT_FALSE(HasPoolForObType(pzOb)); // 12 < 6 x 3
    w.ElemPool(1, tankA, 11);
    // The medium tanks now cover 6 x 3 = 18. Three units would also want 5 x 3 = 15 light tanks
    // against 3 in the pool, and that does not change the answer.
    EXPECT_TRUE(HasPoolForObType(pzOb));
    // The light tank slot (5 elements) and unarmoured slots are never checked.
    const int artOb = w.AddObType({.suffix = "Gun Regiment", .type = 7, .nat = 1, .toe = {{gun, 30}}});
    w.ElemPool(1, gun, 0);
    EXPECT_TRUE(HasPoolForObType(artOb));
}

// Five lookups on the same type code, which must not be confused with each other. Category and
// landClass agree for many codes but not for all: 22 gives 9 and 3, 70 gives 9 and 7. The codes -1
// and 120 check that a value outside the tables reads as 0.
TEST(ElementClasses, FixedTablesByTypeCode) {
    struct Case_s {
        int code, combat, need, category, group, landClass;
    };
    const Case_s cases[] = {
        {1, 0, 1, 1, 0, 1},   {5, 2, 2, 2, 0, 2},  {6, 1, 2, 2, 0, 2},  {7, 0, 3, 4, 2, 4},
        {10, 2, 0, 2, 0, 2},  {13, 3, 3, 9, 0, 9}, {16, 0, 3, 1, 0, 1}, {22, 1, 3, 9, 0, 3},
        {41, 0, 3, 4, 2, 4},  {48, 3, 3, 3, 0, 3}, {57, 2, 1, 2, 0, 6}, {71, 0, 1, 1, 0, 5},
        {75, 2, 3, 2, 0, 2},  {99, 0, 1, 1, 0, 5}, {97, 0, 0, 0, 0, 0}, {119, 0, 0, 0, 0, 0},
        {120, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0}, {70, 3, 3, 9, 0, 7}, {56, 2, 3, 9, 0, 8},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.combat, GetElementTypeClass(c.code));
        EXPECT_EQ(c.need, GetElementTypeNeedClass(c.code));
        EXPECT_EQ(c.category, GetElementTypeCategory(c.code));
        EXPECT_EQ(c.group, GetElementReplaceGroup(c.code));
        EXPECT_EQ(c.landClass, GetElementCombatClass(c.code));
    }
}

// The same classes reached through an element id or a unit's slot. GetElementClass follows the
// landClass column above: the HQ squad of type 99 gives 5, where its category would be 1. Element
// 0 and the id kMaxGroundElems, one past the last, answer 0.
TEST(ElementClasses, ByElementIdAndSlot) {
    FixtureWorld_c w;
    w.Clear();
    const int rifle = w.AddDevice({.name = "Rifle"});
    const int tank = w.AddElemType({.name = "T-34", .type = 13, .nat = 12, .weapons = {{rifle, 1}}});
    const int dump = w.AddElemType({.name = "Supply Dump", .type = 97, .nat = 12, .weapons = {}});
    const int hq = w.AddElemType({.name = "HQ Squad", .type = 99, .nat = 12, .weapons = {{rifle, 2}}});
    const int ob = w.AddObType(
        {.suffix = "Tank Brigade", .type = 1, .nat = 12, .toe = {{tank, 10}, {dump, 1}, {hq, 2}}});
    const int u = w.AddUnit({.name = "1st", .nat = 12, .x = 10, .y = 10, .obType = ob});
    EXPECT_EQ(3, GetGroundElementClass(tank));
    EXPECT_EQ(0, GetGroundElementClass(0));
    EXPECT_EQ(9, GetElementClass(tank));
    EXPECT_EQ(5, GetElementClass(hq));
    EXPECT_EQ(0, GetElementClass(kMaxGroundElems));
    // A slot is non-fighting when it holds an element of class 0 that has no weapon, so an empty
    // slot does not qualify. Slot 32 and unit 0 name nothing and must answer false too.
    EXPECT_FALSE(IsNonFightingSlot(u, 0));
    EXPECT_TRUE(IsNonFightingSlot(u, 1));  // class 0 and no weapon
    EXPECT_FALSE(IsNonFightingSlot(u, 2)); // class 0 but armed
    EXPECT_FALSE(IsNonFightingSlot(u, 3)); // empty slot
    EXPECT_FALSE(IsNonFightingSlot(u, 32));
    EXPECT_FALSE(IsNonFightingSlot(0, 1));
}

} // namespace
