// Support units of the computer's HQs: the tallies, the fills, releases and
// pulls, the distribution over an HQ tree of each side, the new support
// units from the reserve, the trimming of Soviet HQs and the assignment
// operations, on small HQ trees.
#include "ai/orders/hq_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/values/ai_tables.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Each test grows a small command tree in a FixtureWorld_c, hangs support units on its HQs, runs a
// routine and reads the result back, mostly from the units' hhq, which names the superior. SetUp
// builds the Axis chain from O.K.H. down to a corps; the Soviet tests add a chain of their own and
// switch the side to move. The unit array, the HQ tallies and the game state are globals shared
// with the tested code, so SetUp starts from a cleared world. Tests with a case table either call
// SetUp again or put back the few fields a case has changed.
class HqSupportTest : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    // Ob puts ten of this element into the TOE of each type it makes, so it has to be set before
    // the first Ob call.
    int squad = 0;
    // Formation types.
    int infantry = 0, panzerDiv = 0, hqType = 0, artillery = 0, flak = 0, engineer = 0, construction = 0,
        antiTank = 0, tanks = 0;
    // The Axis tree: O.K.H. > army group > army > corps.
    int okh = 0, group = 0, army = 0, corps = 0;

    void SetUp() override {
        // SetUp is also called from inside test loops, where no TearDown has run in between, so it
        // has to do the whole reset itself.
        w.Clear();
        ClearFrontLine();
        gAiPosture = 0; // German units under armies and corps stay put on an attacking posture
        w.PlayArea(10, 10, 100, 100);
        w.Date(1943, 6, 15);
        w.Turn(10, 100);
        w.SideToMove(kSideAxis);
        w.ControlRect(10, 10, 60, 100, kSideAxis);
        w.ControlRect(61, 10, 100, 100, kSideSoviet);
        squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
        infantry = Ob("Infantry Division", kObTypeInfantry, 1);
        panzerDiv = Ob("Panzer Division", kObTypeArmor, 1, 2);
        hqType = Ob("HQ", 9, 2);
        artillery = Ob("Artillery Regiment", kObTypeArtillery, 3);
        flak = Ob("Flak Regiment", kObTypeAntiAircraft, 3);
        engineer = Ob("Engineer Regiment", kObTypeEngineer, 3);
        construction = Ob("Construction Regiment", kObTypeConstruction, 3);
        antiTank = Ob("Panzerjager Regiment", kObTypeAntiTank, 3);
        tanks = Ob("Panzer Regiment", kObTypeArmor, 3);
        // Built from the top down because each HQ is given the id of its superior; 0 as superior
        // marks the top of the tree.
        okh = Hq("O.K.H.", 1, 20, 20, 0);
        group = Hq("Mitte", 2, 30, 30, okh);
        army = Hq("9th", 3, 40, 40, group);
        corps = Hq("XX", 4, 50, 50, army);
        // The tallies are global and indexed by unit id. Counts left from an earlier case could
        // otherwise be read for a new unit with the same id.
        ClearHqTallies();
    }
    void TearDown() override {
        ClearHqTallies();
        w.Clear();
    }

    // The class separates the roles: 1 for formations that stand on the map, 2 for HQs, 3 for the
    // units the tests use as support. Motorization 2 makes a formation count as motorized, while
    // the default 0 counts as on foot.
    int Ob(const char* suffix, int type, int cls, int motor = 0) {
        return w.AddObType(
            {.suffix = suffix, .type = type, .obClass = cls, .toe = {{squad, 10}}, .motorization = motor});
    }
    int Hq(const char* name, int level, int x, int y, int hhq, int nat = 1) {
        const int id =
            w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = hqType, .hhq = hhq, .hq = level});
        // Code that walks a hex's chain finds a unit only once it is linked, so the helpers that
        // give a position link at once. Support does without this since its units stand in no hex.
        w.LinkUnitsIntoHexes();
        return id;
    }
    int OnMap(int ob, int hhq, int x, int y, int nat = 1, const char* name = "1st") {
        const int id = w.AddUnit({.name = name, .nat = nat, .x = x, .y = y, .obType = ob, .hhq = hhq});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // An off-map support unit attached to hhq; an unready one is weak and shaken.
    int Support(int ob, int hhq, bool ready = true, int nat = 1, const char* name = "1st") {
        // An unready unit is low in both TOE and morale, so it fails whichever of the two a
        // routine looks at. The tests therefore do not show which value decides.
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .obType = ob,
                          .hhq = hhq,
                          .toePct = ready ? 100 : 10,
                          .morale = ready ? 60 : 10});
    }
    // The Soviet side to move: STAVKA > a front > an army, and a gun type.
    struct SovietTree_s {
        int guns, stavka, front, army;
    };
    // The three HQs form one line of superiors, so a unit sent up by the army lands at the front
    // and one sent up by the front at STAVKA. Callers unpack the result by position, so the order
    // of the fields matters.
    SovietTree_s SovietTrimTree() {
        w.SideToMove(kSideSoviet);
        const int guns = Ob("Artillery Corps", kObTypeArtillery, 3);
        const int stavka = Hq("STAVKA", 1, 80, 80, 0, 12);
        const int front = Hq("Western", 2, 75, 75, stavka, 12);
        return {guns, stavka, front, Hq("5th", 3, 70, 70, front, 12)};
    }
    // Counts direct attachments that are off the map (x below 1); divisions on the map are left
    // out and units below a subordinate HQ are not added. Units that have not arrived yet do
    // count. With ob 0 the type does not matter.
    int Attached(int hq, int ob = 0) const {
        int n = 0;
        for (int id = 1; id < gUnitCount; ++id)
            if (gUnits[id].hhq == hq && gUnits[id].x < 1 && (ob == 0 || gUnits[id].type == ob)) ++n;
        return n;
    }
};

// ---- Tallies ----------------------------------------------------------------------------------

TEST_F(HqSupportTest, TalliesCountEachKindForItsSuperior) {
    gUnits[army].front = 5; // the army is a ground HQ: the corps counts under it
    const int motorized = Ob("Motorized Division", kObTypeInfantry, 1, 2);
    OnMap(infantry, corps, 52, 50);
    OnMap(motorized, corps, 53, 50);
    OnMap(Ob("Artillery Division", kObTypeArtillery, 1), corps, 54, 50);
    const int inContact = OnMap(infantry, corps, 60, 40);
    OnMap(infantry, corps, 62, 40, 12); // a Soviet unit next to it: its hex is in contact
    Support(artillery, corps);
    Support(flak, corps);
    Support(antiTank, corps);
    const int late = Support(artillery, corps);
    gUnits[late].delay = 2;            // not arrived
    OnMap(infantry, 8192 + 3, 55, 55); // a location superior is no HQ
    BuildHqTallies();
    // Five units on the map name the corps as superior, yet onMap is 4: the one of nation 12 is
    // left out. Two infantry divisions, one motorized and one artillery division make up the 4.
    // Likewise four units are off the map, but the delayed one is not in offMap.
    const HqTally_s& t = HqTallyOf(corps);
    EXPECT_EQ(t.onMap, 4);
    EXPECT_EQ(t.onFoot, 2);
    EXPECT_EQ(t.onMotorized, 1);
    EXPECT_EQ(t.onArtillery, 1);
    EXPECT_EQ(t.inContact, 1) << inContact;
    EXPECT_EQ(t.offMap, 3);
    EXPECT_EQ(t.offArtillery, 1);
    EXPECT_EQ(t.offAntiTank, 1);
    EXPECT_EQ(t.offFoot, 1);
    EXPECT_EQ(HqTallyOf(corps).groundHq, army);
    EXPECT_EQ(HqTallyOf(army).subHqs, 2) << "the corps and the army itself";
    EXPECT_EQ(HqTallyOf(army).onMap, 0) << "counters are per record, not summed up the tree";
    // An id far above the few units of this fixture must still give a readable tally with zero
    // counts.
    EXPECT_EQ(HqTallyOf(9000).onMap, 0);
}

// ---- Fills ------------------------------------------------------------------------------------

TEST_F(HqSupportTest, FillsSkipHqsAlreadyMarked) {
    // The mark in combatSupport goes down as an HQ is filled: a basic fill leaves -2, a full one
    // -3. A fill skips an HQ whose mark is already at its own level or lower, so a basic fill
    // never turns -3 back into -2, while a full fill still works on an HQ at -2.
    struct Case_s {
        bool full;
        int16_t before, after;
    } cases[] = {
        {false, 0, -2}, {false, -1, -2}, {false, -2, -2}, {false, -3, -3},
        {true, 0, -3},  {true, -1, -3},  {true, -2, -3},  {true, -3, -3},
    };
    // One ready regiment in the reserve shows whether the fill did any work: it moves to the corps
    // when the mark changes and stays when the HQ is skipped.
    const int spare = Support(flak, okh);
    for (const Case_s& c : cases) {
        // The case before may have moved the regiment to the corps, so it goes back to the reserve
        // first; otherwise a skipped HQ would seem to have taken it.
        gUnits[spare].hhq = int16_t(okh);
        gUnits[corps].combatSupport = c.before;
        c.full ? FillHqSupportFull(corps) : FillHqSupportBasic(corps);
        EXPECT_EQ(gUnits[corps].combatSupport, c.after) << c.full << " " << c.before;
        // A skipped HQ takes nothing from the reserve.
        EXPECT_EQ(gUnits[spare].hhq == corps, c.after != c.before) << c.full << " " << c.before;
    }
}

// The corps starts with four ready flak regiments, an engineer and an unready flak regiment. Three
// ready ones stay and the other three units go straight to O.K.H., passing over the army and the
// group in between.
TEST_F(HqSupportTest, BasicFillKeepsThreeAndSendsEngineersAndUnreadyUnitsBack) {
    std::vector<int> own;
    for (int i = 0; i < 4; ++i)
        own.push_back(Support(flak, corps));
    const int eng = Support(engineer, corps);
    const int weak = Support(flak, corps, false);
    FillHqSupportBasic(corps);
    EXPECT_EQ(gUnits[own[0]].hhq, corps);
    EXPECT_EQ(gUnits[own[1]].hhq, corps);
    EXPECT_EQ(gUnits[own[2]].hhq, corps);
    EXPECT_EQ(gUnits[own[3]].hhq, okh) << "a fourth, even ready, goes to the reserve";
    EXPECT_EQ(gUnits[eng].hhq, okh);
    EXPECT_EQ(gUnits[weak].hhq, okh);
}

// The reserve holds more ready units of each kind than any case takes, so the expected numbers are
// the limits of the fill and not a sign of an empty reserve. A basic fill takes 1 + 2 + 2 = 5
// units here, a full one 3 + 5 + 3 = 11.
TEST_F(HqSupportTest, FillsTakeFromTheReserveByKind) {
    struct Case_s {
        bool full;
        int flak, artillery, tanks;
    } cases[] = {{false, 1, 2, 2}, {true, 3, 5, 3}};
    for (const Case_s& c : cases) {
        // A new world for each fill: with the mark and the units of the basic fill still in place,
        // the full fill would start from a partly supplied corps.
        SetUp();
        for (int i = 0; i < 4; ++i)
            Support(flak, okh);
        for (int i = 0; i < 8; ++i)
            Support(artillery, okh);
        for (int i = 0; i < 4; ++i)
            Support(tanks, okh);
        Support(artillery, okh, false); // never an unready one
        c.full ? FillHqSupportFull(corps) : FillHqSupportBasic(corps);
        EXPECT_EQ(Attached(corps, flak), c.flak) << c.full;
        EXPECT_EQ(Attached(corps, artillery), c.artillery) << c.full;
        EXPECT_EQ(Attached(corps, tanks), c.tanks) << c.full;
    }
}

// A neighbour gives up units only while its own mark is above the level of the fill. A basic fill
// takes from 0 and -1 but not from -2; a full fill also takes from -2 but not from -3. Two corps
// filled at the same level thus do not strip each other.
TEST_F(HqSupportTest, FillsTakeFromMarkedNeighboursOnlyAsFarAsTheirMarkAllows) {
    const int other = Hq("XXI", 4, 51, 51, army);
    struct Case_s {
        bool full;
        int16_t otherMark;
        bool taken;
    } cases[] = {
        {false, 0, true}, {false, -1, true}, {false, -2, false}, {true, -2, true}, {true, -3, false}};
    const int unit = Support(flak, other);
    for (const Case_s& c : cases) {
        gUnits[unit].hhq = int16_t(other);
        // The fill of the previous case left its mark on the corps. Without this reset the next
        // basic fill would skip the corps and the unit would stay for the wrong reason.
        gUnits[corps].combatSupport = 0;
        gUnits[other].combatSupport = c.otherMark;
        c.full ? FillHqSupportFull(corps) : FillHqSupportBasic(corps);
        EXPECT_EQ(gUnits[unit].hhq == corps, c.taken) << c.full << " " << c.otherMark;
    }
}

// Only the reserve and HQs give up their support units to a fill: a
// regiment attached to a division stays with it.
TEST_F(HqSupportTest, FillsTakeNothingFromACombatFormation) {
    const int division = OnMap(infantry, army, 45, 45);
    for (const bool full : {false, true}) {
        // The same regiment type hangs once on a division and once on the army group, so the kind
        // of holder is the one thing that differs between the two cases.
        for (const int holder : {division, group}) {
            const int unit = Support(tanks, holder);
            gUnits[corps].combatSupport = 0;
            full ? FillHqSupportFull(corps) : FillHqSupportBasic(corps);
            EXPECT_EQ(gUnits[unit].hhq == corps, holder == group) << full << " " << holder;
            gUnits[unit].type = 0; // out of the next case
        }
    }
}

// ---- Releases and pulls -----------------------------------------------------------------------

TEST_F(HqSupportTest, ReleasesSendOnePerTypeFromArmiesAndCorpsAndAllFromHigherHqs) {
    // Each HQ starts with two regiments of two types. The corps and the army send one of each
    // type, so 2 of 4 stay; the group sends all 4 and keeps none. The units go to the direct
    // superior, one step up.
    struct Case_s {
        int hq, up;
        int left;
    } cases[] = {{corps, army, 2}, {army, group, 2}, {group, okh, 0}};
    for (const Case_s& c : cases) {
        SetUp();
        // The table was filled before SetUp ran again, so its ids are matched against the members
        // of the new tree. This relies on the repeated SetUp giving the HQs the same ids as
        // before.
        const int hq = c.hq == corps ? corps : c.hq == army ? army : group;
        const int up = c.up == army ? army : c.up == group ? group : okh;
        Support(artillery, hq);
        Support(artillery, hq);
        Support(flak, hq);
        Support(flak, hq);
        OnMap(infantry, hq, 45, 45); // no support unit: stays
        ReleaseSupportUnits(hq);
        EXPECT_EQ(Attached(hq), c.left) << hq;
        EXPECT_EQ(Attached(up), 4 - c.left) << hq;
    }
}

// The district is made like the group in SetUp, on the same level and under the same superior, so
// its name is what sets it apart. The regiment goes past it to O.K.H., the district's own
// superior.
TEST_F(HqSupportTest, ReleaseSkipsAMilitaryDistrict) {
    const int district = Hq("Berlin Military District", 2, 25, 25, okh);
    const int home = Hq("Home", 3, 26, 26, district);
    Support(flak, home);
    ReleaseSupportUnits(home);
    EXPECT_EQ(Attached(okh, flak), 1);
    EXPECT_EQ(Attached(district), 0);
}

// A pull takes at most one ready unit of each type and of the HQ's nation. Of two artillery
// regiments one moves, the unready flak regiment is passed over for the ready one, and the
// engineers of nation 2 stay. Role 3 changes nothing but the anti-tank regiment, which then stays
// too.
TEST_F(HqSupportTest, PullsOnePerTypeNeverConstructionNorAntiTankToARoleThreeHq) {
    for (int role : {0, 3}) {
        SetUp();
        gUnits[corps].role = uint8_t(role);
        Support(artillery, okh);
        Support(artillery, okh);
        Support(flak, okh, false); // unready
        Support(flak, okh);
        Support(construction, okh);
        Support(antiTank, okh);
        Support(engineer, okh, true, 2); // another nation
        EXPECT_EQ(PullSupportUnits(corps, okh), 1);
        EXPECT_EQ(Attached(corps, artillery), 1) << role;
        EXPECT_EQ(Attached(corps, flak), 1) << role;
        EXPECT_EQ(Attached(corps, construction), 0) << role;
        EXPECT_EQ(Attached(corps, antiTank), role == 3 ? 0 : 1) << role;
        EXPECT_EQ(Attached(corps, engineer), 0) << role;
    }
    // The result is 1 with no source HQ as well, and was 1 above when several units moved, so it
    // is not a count of units pulled.
    EXPECT_EQ(PullSupportUnits(corps, 0), 1);
}

// ---- Distribution over a tree ----------------------------------------------------------------

TEST_F(HqSupportTest, AxisDistributionFeedsCorpsAndEmptiesArmies) {
    gUnits[corps].role = 3;
    OnMap(infantry, corps, 52, 50);
    OnMap(infantry, corps, 53, 50);
    Support(artillery, okh);
    Support(flak, group);
    Support(engineer, army);
    Support(tanks, army);
    Support(tanks, army);
    // A second corps without the role and with support to spare.
    const int spare = Hq("XXX", 4, 48, 48, army);
    // One formation on the map allows three support units: 3 x 1 is below 4, so one regiment is
    // released. With three left the rule no longer holds and the corps keeps them.
    OnMap(infantry, spare, 47, 48);
    for (int i = 0; i < 4; ++i)
        Support(flak, spare);
    DistributeSupportUnitsToHqs(kSideAxis);
    // The group released all to the reserve and the army one of each type to
    // the group first; the corps then took one of each type from the
    // reserve, the army and the group.
    EXPECT_EQ(Attached(corps, artillery), 1);
    EXPECT_EQ(Attached(corps, flak), 1);
    EXPECT_EQ(Attached(corps, tanks), 2) << "one from the army, one from the group";
    EXPECT_EQ(Attached(corps, engineer), 1);
    EXPECT_EQ(Attached(spare, flak), 3) << "3 x onMap below offMap: one flak regiment released";
    // The regiment released by the second corps ends at the army. The first corps still has just
    // one flak regiment, so what is sent up here is not handed on within the same call.
    EXPECT_EQ(Attached(army, flak), 1);
}

// On the Soviet side the army, not the corps, is the HQ that receives. Three guns have arrived,
// two at STAVKA and one at the front, and the army ends with all three; the fourth, still delayed,
// stays where it was.
TEST_F(HqSupportTest, SovietDistributionWorksOnArmies) {
    w.SideToMove(kSideSoviet);
    const int rifle = Ob("Rifle Corps", kObTypeInfantry, 1);
    const int guns = Ob("Artillery Corps", kObTypeArtillery, 3);
    const int stavka = Hq("STAVKA", 1, 80, 80, 0, 12);
    const int front = Hq("Western", 2, 75, 75, stavka, 12);
    const int sArmy = Hq("5th", 3, 70, 70, front, 12);
    gUnits[sArmy].role = 3;
    for (int i = 0; i < 6; ++i)
        OnMap(rifle, sArmy, 70 + i % 3, 71 + i / 3, 12);
    Support(guns, stavka, true, 12);
    Support(guns, stavka, true, 12);
    const int frontOwn = Support(guns, front, true, 12);
    const int spare = Support(guns, stavka, true, 12);
    gUnits[spare].delay = 1; // not arrived: never pulled
    DistributeSupportUnitsToHqs(kSideSoviet);
    // The front released its own to STAVKA first; STAVKA, the reserve and the
    // front's superior both, gave one in each of the army's two pulls and
    // one more in the second pass.
    EXPECT_EQ(Attached(sArmy, guns), 3);
    EXPECT_EQ(gUnits[frontOwn].hhq, sArmy);
    EXPECT_EQ(gUnits[spare].hhq, stavka);
    EXPECT_EQ(Attached(corps), 0) << "the Axis tree is not touched";
}

// ---- New support units ------------------------------------------------------------------------

TEST_F(HqSupportTest, SkiBattalionsAreFormedInWinterAndSentUpInSummer) {
    w.SideToMove(kSideSoviet);
    const int rifle = Ob("Rifle Corps", kObTypeInfantry, 1);
    // Made with AddObType directly because Ob has no parameter for the nation, and this type has
    // to belong to nation 12.
    const int skiType = w.AddObType(
        {.suffix = "Ski Battalion", .type = kObTypeInfantry, .obClass = 3, .nat = 12, .toe = {{squad, 10}}});
    const int stavka = Hq("STAVKA", 1, 80, 80, 0, 12);
    const int sArmy = Hq("5th", 3, 70, 70, stavka, 12);
    const int corpsUnit = OnMap(rifle, sArmy, 71, 71, 12);
    const int ski = Support(skiType, stavka, true, 12);
    struct Case_s {
        int month;
        bool formed;
    } cases[] = {{5, false}, {12, true}};
    for (const Case_s& c : cases) {
        w.Date(1943, c.month, 15);
        // Put back to STAVKA before each call, so each month is judged from the same start: in May
        // the battalion stays there, in December it joins the rifle corps.
        gUnits[ski].hhq = int16_t(stavka);
        AddSovietSupportRegiments();
        EXPECT_EQ(gUnits[ski].hhq == corpsUnit, c.formed) << c.month;
    }
    // The last case was December, so the battalion now hangs on the rifle corps. The query looks
    // at direct attachments: the army, one step higher, does not have it.
    EXPECT_TRUE(HasAttachedUnitOfObType(corpsUnit, skiType));
    EXPECT_FALSE(HasAttachedUnitOfObType(sArmy, skiType));
}

// The ski brigade goes up in April and September and stays in October, December and March. An
// sptNeed of 2 counts as small and goes up in each month tested; 3 does not, so the ski brigade at
// 3 moves for the season alone.
TEST_F(HqSupportTest, SkiUnitsGoUpOutsideTheWinterAndSmallOnesAlways) {
    const int skiType = Ob("Ski Brigade", kObTypeInfantry, 3);
    const int div = OnMap(infantry, corps, 52, 50);
    const int ski = Support(skiType, div);
    const int small = Support(artillery, div);
    const int big = Support(artillery, div);
    gUnits[small].sptNeed = 2;
    gUnits[ski].sptNeed = 3;
    gUnits[big].sptNeed = 3;
    struct Case_s {
        int month;
        bool skiUp;
    } cases[] = {{12, false}, {3, false}, {4, true}, {9, true}, {10, false}};
    for (const Case_s& c : cases) {
        w.Date(1943, c.month, 15);
        for (int id : {ski, small, big})
            gUnits[id].hhq = int16_t(div);
        // Each unit sent up takes one off the division's tally without a rebuild. From 5, the
        // small unit alone leaves 4, and the small one with the ski brigade leaves 3.
        gHqTallies[div].onMap = 5;
        ReleaseSkiAndSmallSupport(div);
        EXPECT_EQ(gUnits[ski].hhq == corps, c.skiUp) << c.month;
        EXPECT_EQ(gUnits[small].hhq, corps) << c.month;
        EXPECT_EQ(gUnits[big].hhq, div) << c.month;
        EXPECT_EQ(gHqTallies[div].onMap, c.skiUp ? 3 : 4) << c.month;
    }
}

// The division's guards value gates the panzer battalion: it comes with 2 and stays in the reserve
// with 0. The Jagdpanzer battalion, a type of its own, joins in both cases, which shows that the
// division is served either way.
TEST_F(HqSupportTest, GermanMotorizedDivisionsTakePanzerBattalionsOnlyWithTheirStatus) {
    for (int guards : {0, 2}) {
        SetUp();
        const int panzerBn = w.AddObType({.suffix = "Panzer Battalion",
                                          .type = kObTypeArmor,
                                          .obClass = 3,
                                          .nat = 1,
                                          .toe = {{squad, 10}}});
        const int jagdBn = w.AddObType({.suffix = "Jagdpanzer Battalion",
                                        .type = kObTypeSpArtillery,
                                        .obClass = 3,
                                        .nat = 1,
                                        .toe = {{squad, 10}}});
        const int div = OnMap(panzerDiv, corps, 52, 50);
        gUnits[div].guards = uint8_t(guards);
        const int pz = Support(panzerBn, okh);
        const int jg = Support(jagdBn, okh);
        AddGermanSupportBattalions();
        EXPECT_EQ(gUnits[pz].hhq == div, guards == 2) << guards;
        EXPECT_EQ(gUnits[jg].hhq, div) << guards;
    }
}

// ---- Refit and trim ----------------------------------------------------------------------------

TEST_F(HqSupportTest, UnitsUnderAFormationOnTheMapGoToRefit) {
    // What decides is the superior: the regiment under the division goes to refit, while the one
    // under the corps HQ stays ready although it is off the map as well.
    const int div = OnMap(infantry, corps, 52, 50);
    const int underDiv = Support(artillery, div);
    const int underHq = Support(artillery, corps);
    const int staticOwn = Support(artillery, div);
    gGameState.unitStatus[staticOwn] = kUnitStatusStatic;
    RefitUnitsWithOffMapSuperior(kSideAxis);
    EXPECT_EQ(gGameState.unitStatus[underDiv], kUnitStatusRefit);
    EXPECT_EQ(gGameState.unitStatus[underHq], kUnitStatusReady);
    EXPECT_EQ(gGameState.unitStatus[staticOwn], kUnitStatusStatic) << "static on the side to move";
    // The call stays the same and only the side to move changes. The static unit is spared while
    // its own side moves and goes to refit in the other side's turn.
    w.SideToMove(kSideSoviet);
    RefitUnitsWithOffMapSuperior(kSideAxis);
    EXPECT_EQ(gGameState.unitStatus[staticOwn], kUnitStatusRefit);
}

// Units 3, 13, 23 and 33 are unready. The army has 41, one over its limit of 40, and sends all
// four, leaving 37. The front, filled to exactly 60, then holds 64 and passes the same four on to
// STAVKA, so the army has to be trimmed before the front within one call.
TEST_F(HqSupportTest, TrimSendsUnreadyUnitsFirstAndKeepsTheLimit) {
    const auto [guns, stavka, front, sArmy] = SovietTrimTree();
    std::vector<int> weak;
    for (int i = 0; i < 41; ++i) {
        const int id = Support(guns, sArmy, i % 10 != 3, 12);
        if (i % 10 == 3) weak.push_back(id);
    }
    for (int i = 0; i < 60; ++i)
        Support(guns, front, true, 12);
    TrimSovietHqSupport();
    // The army sent its unready units to the front, which was then over 60
    // and sent those (unready) on first.
    for (int id : weak)
        EXPECT_EQ(gUnits[id].hhq, stavka) << id;
    EXPECT_EQ(Attached(sArmy), 41 - int(weak.size())) << "the unready units were enough";
    EXPECT_EQ(Attached(front), 60) << "a front keeps 60";
    EXPECT_EQ(Attached(stavka), int(weak.size()));
    // 45 ready units: trimmed to 40.
    for (int i = Attached(sArmy); i < 45; ++i)
        Support(guns, sArmy, true, 12);
    TrimSovietHqSupport();
    EXPECT_EQ(Attached(sArmy), 40);
}

// A support unit the trim sends up from the map leaves its hex's chain with
// its place: a chain still holding it would put it in every stack walk of
// that hex while it stands at 0,0.
TEST_F(HqSupportTest, TrimTakesAUnitOnTheMapOutOfItsHex) {
    const auto [guns, stavka, front, sArmy] = SovietTrimTree();
    // These 40 ready units bring the army exactly to its limit. The unready unit on the map makes
    // 41 and is the one the trim picks.
    for (int i = 0; i < 40; ++i)
        Support(guns, sArmy, true, 12);
    const int onMap = w.AddUnit({.name = "1st",
                                 .nat = 12,
                                 .x = 72,
                                 .y = 70,
                                 .obType = guns,
                                 .hhq = sArmy,
                                 .toePct = 10,
                                 .morale = 10});
    w.LinkUnitsIntoHexes();
    // The test means something only if the unit heads its hex's chain beforehand, hence an
    // assertion that stops the test.
    ASSERT_EQ(HexAt(72, 70).firstUnit, onMap);
    TrimSovietHqSupport();
    EXPECT_EQ(gUnits[onMap].hhq, front);
    EXPECT_EQ(gUnits[onMap].x, 0);
    EXPECT_EQ(gUnits[onMap].next, 0);
    EXPECT_EQ(HexAt(72, 70).firstUnit, 0) << "the hex keeps no link to the unit";
}

// Past the unready units the trim is one walk in slot order, each unit sent
// up skipping one to ten slots: 90 neighbouring units lose at most 45, so
// the army stays above its limit until the next turn's walk.
TEST_F(HqSupportTest, TrimWalksTheSlotsOnce) {
    const auto [guns, stavka, front, sArmy] = SovietTrimTree();
    for (int i = 0; i < 90; ++i)
        Support(guns, sArmy, true, 12);
    TrimSovietHqSupport();
    // The length of the skips varies, so the result is checked as a range: at least one unit goes,
    // and at least 45 of the 90 stay.
    const int kept = Attached(sArmy);
    EXPECT_GE(kept, 45);
    EXPECT_LT(kept, 90);
    EXPECT_EQ(Attached(front), 90 - kept) << "each one sent to the superior";
}

// ---- Assignments -------------------------------------------------------------------------------

TEST_F(HqSupportTest, SovietArmiesNearTheEnemyTakeOneGunPerPass) {
    w.SideToMove(kSideSoviet);
    const int rifle = Ob("Rifle Corps", kObTypeInfantry, 1);
    const int guns = Ob("Artillery Brigade", kObTypeArtillery, 3);
    const int stavka = Hq("STAVKA", 1, 90, 90, 0, 12);
    const int front = Hq("Western", 2, 85, 85, stavka, 12);
    const int nearArmy = Hq("5th", 3, 63, 50, front, 12);
    const int farArmy = Hq("6th", 3, 90, 60, front, 12);
    OnMap(infantry, corps, 58, 50); // the enemy within 5 hexes of the 5th
    // Both armies get two rifle corps, so they differ in their distance to the enemy: the 5th at x
    // 63 is 5 hexes from the division at x 58, the 6th at x 90 far beyond that.
    for (int a : {nearArmy, farArmy})
        for (int i = 0; i < 2; ++i)
            OnMap(rifle, a, gUnits[a].x, gUnits[a].y + 1 + i, 12);
    std::vector<int> fromStavka = {Support(guns, stavka, true, 12), Support(guns, stavka, true, 12)};
    const int fromFront = Support(guns, front, true, 12);
    const int fromArmy = Support(guns, farArmy, true, 12); // level 3: no pass takes it
    AssignSovietArmyArtillery();
    EXPECT_EQ(Attached(nearArmy, guns), 2) << "one in pass 1, one in pass 2";
    // Each pass gives the army one gun: the first of STAVKA's two, then the front's. STAVKA's
    // second gun stays although the army is still near the enemy.
    EXPECT_EQ(gUnits[fromStavka[0]].hhq, nearArmy);
    EXPECT_EQ(gUnits[fromStavka[1]].hhq, stavka);
    EXPECT_EQ(gUnits[fromFront].hhq, nearArmy);
    EXPECT_EQ(gUnits[fromArmy].hhq, farArmy);
    EXPECT_EQ(gUnits[fromFront].x, 0);
}

TEST_F(HqSupportTest, GermanDivisionsTakeBattalionsByName) {
    // The three battalions share this one type, so the choice between them rests on their names
    // and superiors, not on the type.
    const int bn = w.AddObType(
        {.suffix = "Battalion", .type = kObTypeArmor, .obClass = 3, .nat = 1, .toe = {{squad, 10}}});
    const int motorized = Ob("Motorized Division", kObTypeInfantry, 1, 2);
    OnMap(infantry, corps, 52, 50);
    const int mot = OnMap(motorized, corps, 53, 50);
    const int heavy = Support(bn, okh, true, 1, "501st Heavy Panzer");
    const int plain = Support(bn, okh, true, 1, "1st Panzer");
    const int loose = Support(bn, 0, true, 1, "2nd Panzer"); // attached to no HQ
    AssignGermanDivisionPanzer();
    EXPECT_EQ(gUnits[heavy].hhq, mot) << "\"Panzer Battalion\" matches a heavy one first";
    EXPECT_EQ(gUnits[plain].hhq, okh) << "one per receiver and call";
    AssignGermanDivisionPanzer();
    EXPECT_EQ(gUnits[plain].hhq, mot);
    // By the third call the reserve is empty. The one battalion left has no superior, and the call
    // must not pick it up.
    AssignGermanDivisionPanzer();
    EXPECT_EQ(gUnits[loose].hhq, 0);
    AssignGermanDivisionPanzerjager(); // infantry divisions: nothing of that name
    EXPECT_EQ(Attached(okh), 0);
}

} // namespace
