// The computer Soviet side's force management: the support set of a new army
// HQ by variant and date, the free builds of "Manage Units" up to the build
// limits (what the log says is what the tables hold), the disbanding of kinds
// over their limits with its exclusions and its throttle, the cached counts
// proved equal to the plain per-unit counts, and a Soviet side played by a
// person left alone.
#include "forces/builds/soviet_force_management.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "forces/builds/unit_builds.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tests/forces/builds/build_world.h"
#include "tools/fixture_builder.h"

namespace soviet_force_management_test {

// Copies the whole unit table by value, slot 0 and empty slots included, so a test can compare
// against it or copy it back into gUnits later.
std::vector<Unit_s> Units() {
    return std::vector<Unit_s>(gUnits, gUnits + kMaxUnits);
}
// Compares raw bytes over the snapshot's full length, so a change to any field in any slot counts
// as a difference, even in a slot that holds no unit.
bool SameUnits(const std::vector<Unit_s>& a) {
    return std::memcmp(a.data(), gUnits, a.size() * sizeof(Unit_s)) == 0;
}

class ForceManagement : public ::testing::Test {
  public:
    // The ids its Add calls return are indexes into global tables such as gUnits and gObTypes.
    // That is why the tests can mix calls on w with direct writes to those tables.
    FixtureWorld_c w;
    TempDir_c dir;
    // Declared after dir, so it is destroyed before the directory it was given; TearDown already
    // releases it earlier.
    std::unique_ptr<DataBaseScope_c> base;
    int rifle = 0, gun = 0, flak = 0, manpower = 0, arms = 0;
    int hqType = 0, armyType = 0, airBaseType = 0;
    // Keyed by the exact kind name. Reading a misspelt name with [] would quietly insert type 0
    // instead of failing, so names used in the tests must match kFreeSupportKindNames.
    std::map<std::string, int> support; // the support kinds' types
    int stavka = 0, front = 0;
    void SetUp() override {
        base = std::make_unique<DataBaseScope_c>(dir.Path());
        std::filesystem::create_directories(dir.File("dat/save"));
        // Has to come before the Add calls below, because it starts by clearing the world. It also
        // seeds the random streams, so each test starts from the same draws.
        StartBuildWorld(w, 5);
        w.ComputerSide(kSideSoviet, true);
        const int s = kNationSoviet;
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .men = 0});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = s, .men = 10});
        gun = w.AddElemType({.name = "122mm Howitzer", .type = 20, .nat = s, .men = 6});
        flak = w.AddElemType({.name = "37mm AA Gun", .type = 40, .nat = s, .men = 6});
        // Pools far above the 1000 at which the pool gates stop refusing, so in the other tests a
        // shortage does not decide what is built.
        w.ElemPool(s, manpower, 1000000);
        w.ElemPool(s, arms, 1000000);
        w.ElemPool(s, rifle, 50000);
        w.ElemPool(s, gun, 5000);
        w.ElemPool(s, flak, 5000);
        hqType = w.AddObType({.suffix = "HQ", .type = 1, .obClass = 2, .nat = s, .toe = {{rifle, 2}}});
        armyType = w.AddObType(
            {.suffix = "HQ Combined Arms Army", .type = 10, .obClass = 2, .nat = s, .toe = {{rifle, 4}}});
        airBaseType =
            w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .nat = s, .toe = {{rifle, 4}}});
        // Each kind gets its own type with the kind's name as suffix. The builder can then find it
        // by name, and Suffix and the log lines can be matched against the same text. The
        // twelve-gun table is shared because only the kind matters here.
        for (const char* kind : kFreeSupportKindNames)
            support[kind] =
                w.AddObType({.suffix = kind, .type = 7, .obClass = 3, .nat = s, .toe = {{gun, 12}}});
        // Created before the front, which needs its id as superior. Its hex, 15,40, is where the
        // combat build tests expect new units to appear.
        stavka = w.AddUnit({.name = "STAVKA", .nat = s, .x = 15, .y = 40, .obType = hqType, .hq = 1});
        front = w.AddUnit(
            {.name = "Western Front", .nat = s, .x = 20, .y = 40, .obType = hqType, .hhq = stavka, .hq = 2});
        // The tests read their evidence from the logistics log, so it must be on before any build
        // or disbanding runs.
        gLogisticsLogOn = true;
    }
    // These switches are globals that outlive the fixture. Resetting them here rather than in the
    // tests also covers a test that an ASSERT leaves early.
    void TearDown() override {
        gLogisticsLogOn = false;
        gPlainBuildLimitCounts = false;
        base.reset();
    }
    // Army HQs on the map: the limits count them.
    void Armies(int count) {
        // Every army gets its own hex: four of them stand at x 12, 14, 16 and 18 in row 60, well
        // away from STAVKA's hex, so they take none of the room there.
        for (int i = 0; i < count; ++i)
            w.AddUnit({.name = "50th",
                       .nat = kNationSoviet,
                       .x = 12 + 2 * i,
                       .y = 60,
                       .obType = armyType,
                       .hhq = front,
                       .hq = kHqArmy});
    }
    int Army(int x = 22) {
        return w.AddUnit({.name = "5th",
                          .nat = kNationSoviet,
                          .x = x,
                          .y = 40,
                          .obType = armyType,
                          .hhq = front,
                          .hq = kHqArmy});
    }
    // Reads the name through the unit's current type, so it is meant for living units: a disbanded
    // one has type 0 and would give the text of slot 0.
    static std::string Suffix(int id) { return std::string(FieldText(ObTypeAt(gUnits[id].type).suffix)); }
    // Reads the whole log afresh on each call, so lines from earlier runs in the same test are
    // still in it. A log file that does not exist gives an empty string, which is how a test can
    // show that nothing was written.
    static std::string Log() {
        std::ifstream in(EngUtf16ToUtf8(GameLogPath(GameLog_e::Logistics)), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ForceManagement, ANewArmyReceivesItsSupportSetByVariantAndDate) {
    // Codes the armoured rows test for a pool surplus: medium and heavy tanks
    // and heavy assault guns are in the pool and no unit uses them.
    for (int code : {13, 14, 66})
        w.AddElemType({.name = "Armour", .type = code, .nat = kNationSoviet, .men = 4});
    // STAVKA's reserve holds three of every kind, so each row takes one.
    for (const auto& [kind, type] : support)
        for (int i = 0; i < 3; ++i)
            w.AddUnit({.name = "400th", .nat = kNationSoviet, .obType = type, .hhq = stavka});
    // One list entry stands for one unit, so a kind named twice means two units of it. The largest
    // demand is three ski battalions in December 1941, exactly what the reserve holds. The last
    // two cases lie one day apart and differ in one entry: Separate Tank Battalion on 31 August
    // 1942 becomes Separate Tank Regiment on 1 September.
    struct Case_s {
        int variant, year, month, day;
        std::vector<std::string> kinds;
    } cases[] = {
        {kSupportSetCombinedArms,
         1942,
         6,
         15,
         {"Separate Tank Battalion", "AA Battalion", "AA Regiment", "Mortar Battalion",
          "Light Rocket Battalion", "Gun Regiment", "Gun Regiment", "Heavy Gun Regiment",
          "Light Gun Regiment", "Howitzer Regiment", "AT Artillery Regiment", "AT-Rifle Battalion",
          "Sapper Regiment", "Sapper Regiment", "RR Construction Brigade", "Ski Battalion"}},
        {kSupportSetOther,
         1941,
         12,
         10,
         {"Separate Tank Battalion", "AA Battalion", "Mortar Battalion", "Light Rocket Regiment",
          "Gun Regiment", "Gun Regiment", "Heavy Gun Regiment", "Howitzer Regiment", "BM Howitzer Regiment",
          "AT Artillery Regiment", "TD Battery", "Sapper Regiment", "Sapper Regiment",
          "RR Construction Brigade", "Motorcycle Regiment", "Ski Battalion", "Ski Battalion",
          "Ski Battalion"}},
        {kSupportSetTankArmy,
         1943,
         6,
         10,
         {"Heavy Tank Regiment",
          "Separate Tank Regiment",
          "Heavy SU Regiment",
          "AA Regiment",
          "AA Regiment",
          "Mortar Regiment",
          "Light Rocket Regiment",
          "Heavy Rocket Battalion",
          "Army Gun Artillery Regiment",
          "Army Gun Artillery Regiment",
          "Heavy Gun Regiment",
          "Light Gun Regiment",
          "Howitzer Regiment",
          "AT Artillery Regiment",
          "TD Artillery Battalion",
          "AT-Rifle Battalion",
          "Sapper Regiment",
          "Sapper Regiment",
          "RR Construction Brigade",
          "Motorcycle Regiment",
          "Ski Battalion"}},
        // The last days of their months still count; the first of the next not.
        {kSupportSetCombinedArms,
         1942,
         8,
         31,
         {"Separate Tank Battalion", "AA Battalion", "AA Regiment", "Mortar Battalion",
          "Light Rocket Battalion", "Gun Regiment", "Gun Regiment", "Heavy Gun Regiment",
          "Light Gun Regiment", "Howitzer Regiment", "AT Artillery Regiment", "TD Artillery Battalion",
          "AT-Rifle Battalion", "Sapper Regiment", "Sapper Regiment", "RR Construction Brigade",
          "Ski Battalion"}},
        {kSupportSetCombinedArms,
         1942,
         9,
         1,
         {"Separate Tank Regiment", "AA Battalion", "AA Regiment", "Mortar Battalion",
          "Light Rocket Battalion", "Gun Regiment", "Gun Regiment", "Heavy Gun Regiment",
          "Light Gun Regiment", "Howitzer Regiment", "AT Artillery Regiment", "TD Artillery Battalion",
          "AT-Rifle Battalion", "Sapper Regiment", "Sapper Regiment", "RR Construction Brigade",
          "Ski Battalion"}},
    };
    // Every case forms a new army, so its support set can be found simply by asking which units
    // have that army as superior.
    for (const Case_s& c : cases) {
        w.Date(c.year, c.month, c.day);
        const int army = Army();
        FormSovietSupportUnits(army, c.variant);
        std::vector<std::string> got;
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].type > 0 && gUnits[id].hhq == army) {
                got.push_back(Suffix(id));
                EXPECT_EQ(gUnits[id].move, -1);
            }
        std::vector<std::string> want = c.kinds;
        // Sorting both lists makes the order of forming irrelevant while still checking how many
        // there are of each kind; a set would lose the second Gun Regiment.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "variant " << c.variant << " on " << c.year << "-" << c.month << "-" << c.day;
        // The mark of an army whose support was chosen by the computer; with a person playing, the
        // same call leaves -1.
        EXPECT_EQ(gUnits[army].combatSupport, 1);
        // The reserve units go back to STAVKA for the next case.
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].hhq == army) gUnits[id].hhq = int16_t(stavka);
    }
}

TEST_F(ForceManagement, APersonPlayingTheSovietSideKeepsEverythingAsItIs) {
    // Overrides the computer control from SetUp. The rest of the world is arranged to give both
    // halves of the management work: armies that open build limits, a reserve unit to hand out,
    // and forty sapper battalions at zero strength to disband.
    w.ComputerSide(kSideSoviet, false);
    Armies(4);
    w.AddUnit({.name = "400th", .nat = kNationSoviet, .obType = support["AA Battalion"], .hhq = stavka});
    for (int i = 0; i < 40; ++i)
        w.AddUnit({.name = "500th",
                   .nat = kNationSoviet,
                   .obType = support["Sapper Battalion"],
                   .hhq = front,
                   .toePct = 0});
    const int army = Army();
    // Taken after the last unit is added, so any difference comes from ManageSovietUnits. The army
    // call further down is judged by its own fields instead.
    const std::vector<Unit_s> before = Units();
    ManageSovietUnits();
    EXPECT_TRUE(SameUnits(before)) << "no free build, no disbanding";
    EXPECT_EQ(Log(), "");
    FormSovietSupportUnits(army, kSupportSetCombinedArms);
    EXPECT_EQ(gUnits[army].combatSupport, -1) << "the player chooses its support";
    for (int id = 1; id < kMaxUnits; ++id)
        EXPECT_NE(gUnits[id].hhq, army) << id;
}

TEST_F(ForceManagement, FreeSupportBuildsFillTheLimitAsTheLogSays) {
    Armies(4); // an AA battalion limit of 9 in August 1941
    BuildFreeSupportUnits();
    const std::string log = Log();
    // Captures unit id, name number, count and limit. A line such as "[57] 312th AA Battalion
    // built due to free build limit (3/9)" gives 57, 312, 3 and 9.
    const std::regex line(
        R"(\[(\d+)\] (\d+)\w\w AA Battalion built due to free build limit \((\d+)/(\d+)\))");
    int count = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        ++count;
        // The id in the log leads back to the unit table, so each line is checked against the unit
        // it claims was built.
        const int id = std::stoi((*it)[1].str());
        EXPECT_EQ(Suffix(id), "AA Battalion");
        EXPECT_EQ(gUnits[id].hhq, stavka);
        EXPECT_EQ(gUnits[id].x, 0) << "off the map with STAVKA";
        // The logged count includes the unit just built: the first line must read 1/9, the second
        // 2/9, with no gap or repeat.
        EXPECT_EQ(std::stoi((*it)[3].str()), count) << "the count after each build";
        EXPECT_EQ(std::stoi((*it)[4].str()), 9);
    }
    EXPECT_GE(count, 1) << "the first build of a kind at 0 of 9 always passes its gates";
    EXPECT_LE(count, 9);
    // Counts new units of all kinds, not just AA battalions. The front also reports to STAVKA and
    // is left out; the armies report to the front, so everything else found here was built by this
    // call.
    int built = 0;
    for (int id = 1; id < kMaxUnits; ++id)
        built += gUnits[id].type > 0 && gUnits[id].hhq == stavka && id != front;
    EXPECT_GE(built, count);
    EXPECT_NE(log.find(">> Built " + std::to_string(built) + " support units due to free build limits"),
              std::string::npos)
        << log;
}

TEST_F(ForceManagement, AKindIsNoLongerBuiltOnTheLastDayOfItsTypesLastMonth) {
    Armies(4); // an AA battalion limit of 9 in August 1941
    const int aa = support["AA Battalion"];
    // Gives the type an end date inside the test's own month, so that one day's difference decides
    // whether it may be built.
    gObTypes[aa].lastYear = 1941;
    gObTypes[aa].lastMonth = 8;
    // Counts afresh from the unit table at each call, so the same lambda serves before and after
    // the second build.
    const auto builtOfType = [&] {
        int n = 0;
        for (int id = 1; id < kMaxUnits; ++id)
            n += gUnits[id].type == aa && gUnits[id].hhq == stavka;
        return n;
    };
    // The later date has to run first. A build on the 30th leaves units in the table and lines in
    // the log, and the checks for none of either would then fail.
    w.Date(1941, 8, 31);
    EXPECT_EQ(FormSovietSupportUnit(stavka, "AA Battalion", 0), 0) << "out of its dates: no type by name";
    BuildFreeSupportUnits();
    EXPECT_EQ(builtOfType(), 0);
    const std::regex line(R"(\d\w\w AA Battalion built due to free build limit)"); // not "PVO AA"
    EXPECT_FALSE(std::regex_search(Log(), line));

    w.Date(1941, 8, 30);
    BuildFreeSupportUnits();
    EXPECT_GE(builtOfType(), 1) << "the day before, the kind is still built";
    EXPECT_TRUE(std::regex_search(Log(), line));
}

TEST_F(ForceManagement, ShortPoolsRefuseMostNewSupportUnits) {
    // Played by a person, so that only the pool gates decide (the computer's
    // build gate reads the same pools). A pool of 1000 or more never refuses;
    // a short one refuses five times in six.
    w.ComputerSide(kSideSoviet, false);
    // Both types are added before the snapshot below. The regiment is later passed by id with a
    // null name, so the lookup by kind name plays no part.
    const int tank = w.AddElemType({.name = "T-34", .type = 13, .nat = kNationSoviet, .men = 4, .armor = 45});
    const int tanks = w.AddObType({.suffix = "Separate Tank Regiment",
                                   .type = 7,
                                   .obClass = 3,
                                   .nat = kNationSoviet,
                                   .toe = {{tank, 12}}});
    // With one pass in six, 60 tries form about 10 units, so 3 to 20 leaves wide room for chance.
    // The full case sits exactly on the threshold of 1000 and must form all 60. Without tanks the
    // first unit is certain, and the other 59 add about 10 more.
    struct Case_s {
        const char* why;
        int manpower, arms, tanks;
        int least, most;
    } cases[] = {
        {"full pools", 1000, 1000, 5000, 60, 60},
        {"no manpower", 0, 1000000, 5000, 3, 20},
        {"no armaments", 1000000, 0, 5000, 3, 20},
        // The first unit passes: no unit holds the tank yet, so the table
        // asks nothing of the pool.
        {"no tanks for the table", 1000000, 1000000, 0, 3, 20},
    };
    const std::vector<Unit_s> start = Units();
    const int count = gUnitCount;
    // Units, unit count and all three pools are set back for each case, since units formed earlier
    // would change what the table asks of the pool. The random streams run on, so reordering the
    // cases changes the exact counts.
    for (const Case_s& c : cases) {
        std::copy(start.begin(), start.end(), gUnits);
        gUnitCount = count;
        w.ElemPool(kNationSoviet, manpower, c.manpower);
        w.ElemPool(kNationSoviet, arms, c.arms);
        w.ElemPool(kNationSoviet, tank, c.tanks);
        int formed = 0;
        for (int i = 0; i < 60; ++i)
            formed += FormSovietSupportUnit(front, nullptr, tanks) > 0;
        EXPECT_GE(formed, c.least) << c.why;
        EXPECT_LE(formed, c.most) << c.why;
    }
}

TEST_F(ForceManagement, AFullStavkaHexSendsFreeCombatBuildsToItsFirstFittingNeighbour) {
    Armies(4); // a rifle brigade limit of 2 in August 1941
    const int brigade = w.AddObType({.suffix = "Rifle Brigade", .nat = kNationSoviet, .toe = {{rifle, 30}}});
    for (auto& [kind, type] : support)
        gObTypes[type].nat = kNationFinland; // no support kind to build
    // STAVKA's hex holds three units of the side; its first neighbour is the
    // enemy's, so the second one takes the new units.
    const int militia =
        w.AddObType({.suffix = "Militia Regiment", .nat = kNationSoviet, .toe = {{rifle, 30}}});
    // Together with STAVKA these make three units in the hex. They have a type of their own
    // because two rifle brigades would already fill the limit of 2 and nothing would be built.
    for (int i = 0; i < 2; ++i)
        w.AddUnit({.name = "800th", .nat = kNationSoviet, .x = 15, .y = 40, .obType = militia});
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Neighbours 0 and 1 are the first two in search order. The test stops if either does not
    // exist, as the coordinates checked later would then mean nothing.
    ASSERT_TRUE(GetHexNeighbour(15, 40, 0, &x0, &y0));
    ASSERT_TRUE(GetHexNeighbour(15, 40, 1, &x1, &y1));
    w.Control(x0, y0, kSideAxis);
    // Done once the militia stand in place and before the build looks for room in STAVKA's hex.
    w.LinkUnitsIntoHexes();
    BuildFreeSupportUnits();
    int built = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type != brigade || u.hhq != stavka) continue;
        ++built;
        EXPECT_EQ(u.x, x1) << id;
        EXPECT_EQ(u.y, y1) << id;
    }
    EXPECT_GE(built, 1);
}

TEST_F(ForceManagement, FreeCombatBuildsStandAtStavkaInRefit) {
    Armies(4); // a rifle brigade limit of 2 in August 1941
    const int brigade = w.AddObType({.suffix = "Rifle Brigade", .nat = kNationSoviet, .toe = {{rifle, 30}}});
    for (auto& [kind, type] : support)
        gObTypes[type].nat = kNationFinland; // no support kind to build
    BuildFreeSupportUnits();
    const std::string log = Log();
    // Captures id, x, y, count and limit, for example 12, 15, 40, 1 and 2 from "[12] 45th Rifle
    // Brigade built in 15,40 due to free build limit (1/2)".
    const std::regex line(
        R"(\[(\d+)\] \d+\w\w Rifle Brigade built in (\d+),(\d+) due to free build limit \((\d+)/(\d+)\))");
    int count = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        ++count;
        const int id = std::stoi((*it)[1].str());
        const Unit_s& u = gUnits[id];
        EXPECT_EQ(u.type, brigade);
        EXPECT_EQ(u.x, std::stoi((*it)[2].str()));
        EXPECT_EQ(u.y, std::stoi((*it)[3].str()));
        // STAVKA stands alone here, and the limit allows two brigades, so the hex ends with at
        // most the three units that count as full in the neighbour test.
        EXPECT_EQ(u.x, 15) << "STAVKA's own hex holds room";
        EXPECT_EQ(u.hhq, stavka);
        EXPECT_EQ(u.cur, 0);
        EXPECT_EQ(u.frozen, 2);
        EXPECT_EQ(gGameState.unitStatus[id], kUnitStatusRefit);
        EXPECT_EQ(std::stoi((*it)[4].str()), count);
        EXPECT_EQ(std::stoi((*it)[5].str()), 2);
    }
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 2);
    // Combat units have their own summary line, without the word "support". The rifle brigade is
    // the one kind that can be built here, so its count must equal the total.
    EXPECT_NE(log.find(">> Built " + std::to_string(count) + " units due to free build limits"),
              std::string::npos);
}

TEST_F(ForceManagement, NothingIsBuiltWithoutStavkaOnTheMap) {
    Armies(4);
    // Coordinates 0,0 mean off the map. The relinking makes the hexes agree, and the snapshot
    // follows it so that only changes made by the build are compared.
    gUnits[stavka].x = 0;
    gUnits[stavka].y = 0;
    w.LinkUnitsIntoHexes();
    const std::vector<Unit_s> before = Units();
    BuildFreeSupportUnits();
    EXPECT_TRUE(SameUnits(before));
}

// The tolerance is rounded up: 115 percent of 3 is 3.45 and allows 4. The three protected
// battalions are added ahead of the 503rd, and each differs from it in one respect that matters:
// its superior, its Polish name or its guards flag.
TEST_F(ForceManagement, TheFirstUnitOfAKindFarOverItsLimitIsDisbandedUnlessExcluded) {
    Armies(1); // a sapper battalion limit of 3 in August 1941 (3 x 115 percent: 4)
    const int air = w.AddUnit({.name = "VVS",
                               .nat = kNationSoviet,
                               .x = 25,
                               .y = 40,
                               .obType = airBaseType,
                               .hhq = front,
                               .hq = kHqAirBase});
    const int sapper = support["Sapper Battalion"];
    // Zero strength makes every battalion an equally weak candidate, so what keeps one alive is
    // its exclusion and not its condition.
    auto add = [&](const char* name, int hhq) {
        return w.AddUnit({.name = name, .nat = kNationSoviet, .obType = sapper, .hhq = hhq, .toePct = 0});
    };
    const int underAirBase = add("501st", air);
    const int polish = add("1st Pol.", front);
    const int guards = add("502nd", front);
    gUnits[guards].guards = 1;
    const int first = add("503rd", front);
    for (int i = 0; i < 8; ++i)
        add("504th", front);
    w.LinkUnitsIntoHexes();
    DisbandUnitsOverBuildLimit();
    for (int kept : {underAirBase, polish, guards})
        EXPECT_EQ(gUnits[kept].type, sapper) << kept;
    EXPECT_EQ(gUnits[first].type, 0) << "far over the 4 allowed, the weak first unit goes at once";
    const std::string log = Log();
    // The id and name are fixed to the 503rd and the limit to 4; only the count is captured.
    // Twelve battalions exist, and without the three protected ones nine remain, hence the lower
    // bound of 9.
    const std::regex line("\\[" + std::to_string(first) +
                          R"(\] 503rd Sapper Battalion disbanded due to exceeded build limit \((\d+)/4\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, line)) << log;
    EXPECT_GE(std::stoi(m[1].str()), 9) << "the kind's units in play against 4 allowed";
    EXPECT_NE(log.find(">> Disbanded "), std::string::npos);
}

TEST_F(ForceManagement, CombatUnitsNextToTheEnemyOrGuardsStay) {
    Armies(1); // an AT artillery brigade limit of 1 (115 percent: 2) in August 1941
    const int atBrigade =
        w.AddObType({.suffix = "AT Artillery Brigade", .nat = kNationSoviet, .toe = {{gun, 20}}});
    // x 40 is the last Soviet column, so the Axis area from x 41 is adjacent. The other brigades
    // stand at x 30, out of contact, so nearness to the enemy protects this one alone.
    const int enemyNear =
        w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = 40, .y = 30, .obType = atBrigade, .toePct = 0});
    const int guards =
        w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 30, .y = 30, .obType = atBrigade, .toePct = 0});
    gUnits[guards].guards = 1;
    const int first =
        w.AddUnit({.name = "3rd", .nat = kNationSoviet, .x = 30, .y = 32, .obType = atBrigade, .toePct = 0});
    w.AddUnit({.name = "4th", .nat = kNationSoviet, .x = 30, .y = 34, .obType = atBrigade, .toePct = 0});
    w.AddUnit({.name = "5th", .nat = kNationSoviet, .x = 30, .y = 36, .obType = atBrigade, .toePct = 0});
    w.AddUnit({.name = "6th", .nat = kNationSoviet, .x = 30, .y = 38, .obType = atBrigade, .toePct = 0});
    w.LinkUnitsIntoHexes();
    DisbandUnitsOverBuildLimit();
    EXPECT_EQ(gUnits[enemyNear].type, atBrigade) << "an enemy hex next to it";
    EXPECT_EQ(gUnits[guards].type, atBrigade);
    EXPECT_EQ(gUnits[first].type, 0) << "6 of 2 allowed";
    // The four unprotected brigades were added one after another and have consecutive ids from
    // first on. Any of them may go, so the test counts the freed slots and compares that with the
    // log instead of fixing a number.
    int gone = 0;
    for (int id = first; id < first + 4; ++id)
        gone += gUnits[id].type == 0;
    const std::string log = Log();
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(log, m, std::regex(R"(>> Disbanded (\d+) units due to exceeded build limits)")));
    EXPECT_EQ(std::stoi(m[1].str()), gone);
}

TEST_F(ForceManagement, APassDisbandsAtMostTwentyAndTheCachedCountsEqualThePlainOnes) {
    Armies(1);
    const int sapper = support["Sapper Battalion"];
    // Strengths run from 0 to 99 percent three times over, giving the pass weak and strong
    // candidates. With 300 units against a limit of 4, it is the throttle that ends the pass, not
    // the limit.
    for (int i = 0; i < 300; ++i)
        w.AddUnit({.name = "600th", .nat = kNationSoviet, .obType = sapper, .hhq = front, .toePct = i % 100});
    w.LinkUnitsIntoHexes();
    const std::vector<Unit_s> start = Units();
    std::vector<Unit_s> results[2];
    std::string logs[2];
    // Both runs must start alike for the comparison to mean anything: same units, same seed and no
    // log left from the first run. Only the counting method differs, cached first, then plain.
    for (int plain = 0; plain < 2; ++plain) {
        std::copy(start.begin(), start.end(), gUnits);
        std::filesystem::remove(EngUtf16ToUtf8(GameLogPath(GameLog_e::Logistics)));
        SeedAllRandom(9);
        gPlainBuildLimitCounts = plain == 1;
        DisbandUnitsOverBuildLimit();
        results[plain] = Units();
        logs[plain] = Log();
    }
    // Equal tables and equal logs together show that the cached counts led to the same choices in
    // the same order, not merely to the same number of disbanded units.
    EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(Unit_s)), 0);
    EXPECT_EQ(logs[0], logs[1]);
    int left = 0;
    for (int id = 1; id < kMaxUnits; ++id)
        left += results[0][size_t(id)].type == sapper;
    EXPECT_GE(left, 280) << "never more than 20 in a pass";
    EXPECT_LT(left, 300);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(logs[0], m, std::regex(R"(>> Disbanded (\d+) support units)")));
    // Ties the log to the table: if 285 battalions are left, the summary must say 15.
    EXPECT_EQ(std::stoi(m[1].str()), 300 - left);
}

} // namespace soviet_force_management_test
