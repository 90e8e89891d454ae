// Support units along the HQ chains: what goes up to refit, what comes down
// within each HQ's wish and its level's quotas, and the fast form proved
// equal to the plain scan on a busy random tree.
#include "forces/organisation/support_moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"

namespace {

// The fixture is a small Soviet command tree: stavka (level 1) has the front and the air HQ
// directly beneath it, and the army stands under the front. Every HQ starts with a combatSupport
// setting of 3, and a test lowers or raises only what it wants to see act. The five support
// formation types are separate ob types, because moves are counted per type.
class SupportMoves : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int rifle = 0, gun = 0;
    int hqType = 0, artillery = 0, artillery2 = 0, engineer = 0, construction = 0, flak = 0;
    int stavka = 0, front = 0, army = 0, air = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 80, 80);
        w.Date(1942, 7, 1);
        w.Turn(5);
        w.SideToMove(kSideSoviet);
        const int s = kNationSoviet;
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = s, .men = 10});
        gun = w.AddElemType({.name = "122mm Howitzer", .type = 20, .nat = s, .men = 6});
        hqType = w.AddObType({.suffix = "HQ", .type = 1, .obClass = 2, .nat = s, .toe = {{rifle, 2}}});
        artillery = w.AddObType(
            {.suffix = "Artillery Regiment", .type = 10, .obClass = 3, .nat = s, .toe = {{gun, 12}}});
        artillery2 = w.AddObType(
            {.suffix = "Howitzer Regiment", .type = 11, .obClass = 3, .nat = s, .toe = {{gun, 12}}});
        engineer = w.AddObType(
            {.suffix = "Sapper Battalion", .type = 15, .obClass = 3, .nat = s, .toe = {{rifle, 12}}});
        construction = w.AddObType(
            {.suffix = "Construction Battalion", .type = 16, .obClass = 3, .nat = s, .toe = {{rifle, 12}}});
        flak = w.AddObType({.suffix = "AA Regiment", .type = 12, .obClass = 3, .nat = s, .toe = {{gun, 12}}});
        stavka = Hq("STAVKA", 1, 0, 50);
        front = Hq("Western Front", 2, stavka, 40);
        army = Hq("5th Army", 3, front, 30);
        air = Hq("1st Air Army", 3, stavka, 32);
        // The Hq helper creates ground HQs only, so the flag is set on the record afterwards. From
        // level and superior alone this HQ would look like another army under stavka.
        gUnits[air].airHq = 1;
        for (int id : {stavka, front, army, air})
            gUnits[id].combatSupport = 3;
    }
    int Hq(const char* name, int level, int superior, int x) {
        return w.AddUnit({.name = name,
                          .nat = kNationSoviet,
                          .x = x,
                          .y = 40,
                          .obType = hqType,
                          .hhq = superior,
                          .hq = level,
                          .airHq = false});
    }
    // Adds a support unit by its superior alone, with no map position. A low toePct makes it weak
    // enough to be a candidate for refit.
    int Unit(int type, int under, int toePct = 100) {
        return w.AddUnit(
            {.name = "1st", .nat = kNationSoviet, .obType = type, .hhq = under, .toePct = toePct});
    }
    // Counts direct subordinates only. A unit that has moved one level further up or down drops
    // out of the count, so a sum over several HQs tells where the units went.
    static int Under(int hq, int type) {
        int n = 0;
        for (int i = 1; i < kMaxUnits; ++i)
            if (gUnits[i].type == type && gUnits[i].hhq == hq) ++n;
        return n;
    }
};

TEST_F(SupportMoves, NothingMovesOnTheFirstTurnOrWithTheHighCommandLocked) {
    std::vector<int> ids;
    // The group holds two reasons to move: one regiment at 8% strength, and five of one type under
    // an HQ whose setting is 3. If either guard failed, at least one of them would leave the army.
    for (int i = 0; i < 5; ++i)
        ids.push_back(Unit(artillery, army, i == 0 ? 8 : 100));
    for (int turn : {0, 1}) {
        w.Turn(turn);
        MoveSupportUnits(kSideSoviet);
        for (int id : ids)
            EXPECT_EQ(gUnits[id].hhq, army) << "turn " << turn;
    }
    w.Turn(5);
    // A setting of -1 on the top HQ locks the whole side. The turn is put back to 5 first, so the
    // lock is the only thing left that can hold the units.
    gUnits[stavka].combatSupport = -1;
    MoveSupportUnits(kSideSoviet);
    for (int id : ids)
        EXPECT_EQ(gUnits[id].hhq, army);
}

TEST_F(SupportMoves, AWeakSovietRegimentGoesToStavkaOnlyFromAnHqInSupply) {
    const int weak = Unit(artillery, army, 8);
    gUnits[army].inSupply = 0;
    // The front asks for nothing, so it does not compete with stavka for the regiment.
    gUnits[front].combatSupport = 0;
    MoveSupportUnits(kSideSoviet);
    EXPECT_EQ(gUnits[weak].hhq, army) << "out of supply it stays";
    gUnits[army].inSupply = 50;
    // Only the army's supply differs from the first call, so the move can be put down to that
    // alone.
    MoveSupportUnits(kSideSoviet);
    EXPECT_EQ(gUnits[weak].hhq, stavka);
}

TEST_F(SupportMoves, QuotasOfConstructionUnitsByLevel) {
    // An army keeps 3 construction battalions and sends the rest up.
    for (int i = 0; i < 5; ++i)
        Unit(construction, army);
    gUnits[front].combatSupport = 0; // wants nothing of the other kinds
    MoveSupportUnits(kSideSoviet);
    EXPECT_EQ(Under(army, construction), 3);
    // The front keeps the two sent up: the army holds its quota.
    EXPECT_EQ(Under(front, construction), 2);

    // A second SetUp clears the world and rebuilds the tree, which also returns the front's
    // setting to 3. The ids are assigned anew, so nothing from the first half may be used below.
    SetUp();
    for (int i = 0; i < 20; ++i)
        Unit(construction, stavka);
    MoveSupportUnits(kSideSoviet);
    // Of 20 battalions at stavka 16 go down, which is the front's quota, and 4 stay. The sum
    // covers front and army, so it holds however the 16 are shared between them.
    EXPECT_EQ(Under(front, construction) + Under(army, construction), 16 + 0)
        << "the army draws only while the front holds its quota";
    EXPECT_EQ(Under(stavka, construction), 4);
    EXPECT_EQ(Under(air, construction), 0) << "an air HQ takes none";
    // The arguments are the formation's type code and the HQ's level. Type 10, the artillery
    // regiment, gets -1 instead of a count; for such units the HQ's own setting decides, as the
    // next test shows.
    EXPECT_EQ(GetSupportQuota(16, 2), 16);
    EXPECT_EQ(GetSupportQuota(15, 3), 3);
    EXPECT_EQ(GetSupportQuota(10, 3), -1);
}

TEST_F(SupportMoves, AnHqWithASettingOfTwoSendsTheThirdRegimentUp) {
    for (int i = 0; i < 3; ++i)
        Unit(artillery, army);
    // With this one the army holds four units against a setting of 2, yet only one artillery
    // regiment leaves: 3 - 2 = 1 for that type, and a single howitzer regiment is within the
    // setting.
    Unit(artillery2, army);
    gUnits[army].combatSupport = 2;
    // The front must have room under its own setting, or the regiment sent up might not stay there
    // to be counted.
    gUnits[front].combatSupport = 5;
    MoveSupportUnits(kSideSoviet);
    EXPECT_EQ(Under(army, artillery), 2);
    EXPECT_EQ(Under(front, artillery), 1);
    EXPECT_EQ(Under(army, artillery2), 1) << "each formation type counts apart";
}

TEST_F(SupportMoves, AnAirHqDrawsAntiAircraftUnitsOnly) {
    for (int type : {artillery, engineer, construction, flak, flak, flak, flak})
        Unit(type, stavka);
    // The ground HQs ask for nothing, so they do not compete for the four AA regiments. The air
    // HQ's setting of 2 then takes two of them.
    gUnits[front].combatSupport = 0;
    gUnits[army].combatSupport = 0;
    gUnits[air].combatSupport = 2;
    MoveSupportUnits(kSideSoviet);
    EXPECT_EQ(Under(air, flak), 2);
    EXPECT_EQ(Under(air, artillery) + Under(air, engineer) + Under(air, construction), 0);
}

TEST_F(SupportMoves, TheFastFormMovesExactlyAsThePlainScan) {
    // A fixed seed lets a failing tree be drawn again by the same build.
    std::mt19937 rng(11);
    // A tree of 3 fronts, 9 armies, 27 corps and some air HQs, with support
    // units of every kind and state scattered over it and the enemy's high
    // command.
    const int okh =
        w.AddUnit({.name = "O.K.H.", .nat = kNationGermany, .x = 70, .y = 70, .obType = hqType, .hq = 1});
    std::vector<int> hqs = {stavka, front, army, air};
    for (int f = 0; f < 3; ++f) {
        const int fr = Hq("Front", 2, stavka, 20 + f);
        hqs.push_back(fr);
        for (int a = 0; a < 3; ++a) {
            const int ar = Hq("Army", 3, fr, 30 + a);
            hqs.push_back(ar);
            for (int c = 0; c < 3; ++c)
                hqs.push_back(Hq("Corps", 4, ar, 40 + c));
        }
    }
    const int types[] = {artillery, artillery2, engineer, construction, flak};
    for (int id : hqs) {
        // Settings run from -1 to 3, so locked HQs, HQs that want nothing and HQs that want
        // several are mixed in one tree.
        gUnits[id].combatSupport = int16_t(int(rng() % 5) - 1);
        gUnits[id].inSupply = rng() % 4 == 0 ? 0 : 50;
        if (rng() % 8 == 0) gUnits[id].airHq = 1;
    }
    // The random draw may have given stavka -1, which would lock the side and leave nothing to
    // compare.
    gUnits[stavka].combatSupport = 2;
    // The enemy command joins the list only after the settings were drawn, so its own record stays
    // as created, while the units below can still land under it.
    hqs.push_back(okh);
    for (int i = 0; i < 600; ++i) {
        const int u = Unit(types[rng() % 5], hqs[rng() % hqs.size()], int(rng() % 100) + 1);
        gUnits[u].morale = int16_t(rng() % 80);
        if (rng() % 20 == 0) gUnits[u].frozen = 1;
    }
    // The whole array is copied, and put back between the two runs, so both forms start from the
    // same bytes. Without the restore the fast form would start from the plain scan's result.
    std::vector<Unit_s> start(gUnits, gUnits + kMaxUnits);
    MoveSupportUnitsPlain(kSideSoviet);
    std::vector<Unit_s> plain(gUnits, gUnits + kMaxUnits);
    std::copy(start.begin(), start.end(), gUnits);
    MoveSupportUnits(kSideSoviet);
    int moved = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        // Superiors are compared one by one first, because a failure here names the unit; the
        // memcmp at the end only says that something differs, though it covers every field.
        ASSERT_EQ(gUnits[i].hhq, plain[size_t(i)].hhq) << "unit " << i;
        if (gUnits[i].hhq != start[size_t(i)].hhq) ++moved;
    }
    EXPECT_GT(moved, 50) << "the case must move many units to prove anything";
    EXPECT_EQ(std::memcmp(gUnits, plain.data(), sizeof(Unit_s) * kMaxUnits), 0);
}

} // namespace
