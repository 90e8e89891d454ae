// The sample data's weapons and armour measured by what the shots make of
// them: which weapon can reach, pierce, disrupt or outrange which element, so
// that infantry, armour and artillery fight differently in a battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

class SampleWeaponsTest : public ::testing::Test {
  public:
    FixtureWorld_c w;
    SampleCatalog_s cat;
    void SetUp() override {
        w.Clear();
        BuildSampleGenericData(w, cat);
    }
    // The element type of the nation with this name; fails the test when missing.
    const GroundElem_s& Elem(int nat, const char* name) {
        for (int id : cat.nation[nat].elems)
            if (std::strcmp(gGroundElems[id].name, name) == 0) return gGroundElems[id];
        ADD_FAILURE() << name << " of nation " << nat;
        return gGroundElems[0];
    }
    template <class F> static void ForWeapons(const GroundElem_s& e, F f) {
        for (int i = 0; i < kEquipWeaponSlots; ++i)
            if (e.wpn[i] > 0 && IsDeviceId(e.wpn[i])) f(gDevices[e.wpn[i]], e.wpnNum[i]);
    }
    // Armour-piercing kinds lose up to half their value over the weapon's
    // range; sub-calibre rounds count only below 500 m; high-explosive and
    // hollow-charge values keep theirs. The best any kind can give.
    static int BestPenetration(const Device_s& d, int range) {
        if (d.rg < range) return 0;
        auto fall = [&](int v) { return v / 2 + (v / 2) * (d.rg - std::min<int>(d.rg, range)) / d.rg; };
        int best = std::max<int>(d.antiArmor, d.heat);
        best = std::max(best, fall(d.pen));
        if (range < 500) best = std::max(best, fall(d.hvap));
        return best;
    }
    static int BestPenetration(const GroundElem_s& e, int range) {
        int best = 0;
        ForWeapons(e, [&](const Device_s& d, int) { best = std::max(best, BestPenetration(d, range)); });
        return best;
    }
    static int LongestReach(const GroundElem_s& e) {
        int reach = 0;
        ForWeapons(e, [&](const Device_s& d, int) { reach = std::max<int>(reach, d.rg); });
        return reach;
    }
};

TEST_F(SampleWeaponsTest, InfantryCannotHurtTanks) {
    for (int nat : {1, 12}) {
        const GroundElem_s& rifles = Elem(nat, "Rifle Squad");
        for (const char* tankName : {"Light Tank", "Medium Tank"}) {
            const GroundElem_s& tank = Elem(nat == 1 ? 12 : 1, tankName);
            ASSERT_GT(tank.armor, 0);
            ForWeapons(rifles, [&](const Device_s& d, int) {
                // No direct fire (penetration above half the side armour) ...
                EXPECT_LE(std::max<int>(d.pen, d.hvap), tank.sideArmor / 2) << d.name << " at " << tankName;
                // ... and an HE hit's hard value cannot even disrupt (it must
                // exceed the armour struck).
                EXPECT_LE(std::max<int>(d.antiArmor, d.heat), tank.sideArmor) << d.name;
            });
        }
    }
    // Anti-tank rifle teams can, close in, against light armour; their rifle
    // is named so that it strikes front armour only.
    const GroundElem_s& atRifles = Elem(12, "AT Rifle Team");
    const GroundElem_s& light = Elem(1, "Light Tank");
    EXPECT_GE(BestPenetration(atRifles, 50), light.armor);
    EXPECT_LT(BestPenetration(atRifles, 300), light.armor);
    bool named = false;
    ForWeapons(atRifles,
               [&](const Device_s& d, int) { named = named || std::strstr(d.name, "AT-Rifle") != nullptr; });
    EXPECT_TRUE(named);
}

TEST_F(SampleWeaponsTest, ArmourOutlastsLightGunsAtLongRange) {
    const GroundElem_s& at37 = Elem(1, "AT Gun");
    const GroundElem_s& at50 = Elem(1, "Medium AT Gun");
    const GroundElem_s& at45 = Elem(12, "Light AT Gun");
    const GroundElem_s& t34 = Elem(12, "Medium Tank");
    const GroundElem_s& kv = Elem(12, "Heavy Tank");
    const GroundElem_s& panzer = Elem(1, "Medium Tank");
    const GroundElem_s& lightSov = Elem(12, "Light Tank");
    // At the longest reach of the 37 mm gun no tank's front armour is pierced
    // (a kill needs penetration at least the armour plus a roll of it).
    for (const GroundElem_s* tank : {&t34, &kv, &panzer})
        EXPECT_LT(BestPenetration(at37, LongestReach(at37)), tank->armor) << tank->name;
    // Close in, the light tank falls to every anti-tank gun.
    for (const GroundElem_s* gun : {&at37, &at45, &at50})
        EXPECT_GE(BestPenetration(*gun, 100), 2 * lightSov.armor) << gun->name;
    // The heavy tank shrugs off the 50 mm gun at range, not its sub-calibre
    // rounds at 100 m; the medium tanks' guns pierce each other only close in.
    EXPECT_LT(BestPenetration(at50, LongestReach(at50)), kv.armor);
    EXPECT_GE(BestPenetration(at50, 100), kv.armor);
    EXPECT_LT(BestPenetration(panzer, 1400), t34.armor);
    EXPECT_GE(BestPenetration(panzer, 300), t34.armor);
    // Light armour is cheaper to kill than heavy: armour ranks with the tank's weight.
    EXPECT_LT(lightSov.armor, t34.armor);
    EXPECT_LT(t34.armor, kv.armor);
}

TEST_F(SampleWeaponsTest, ArtilleryOutrangesAndOutblastsTheLine) {
    for (int nat : {1, 12}) {
        const GroundElem_s& rifles = Elem(nat, "Rifle Squad");
        const GroundElem_s& tank = Elem(nat, "Light Tank");
        const GroundElem_s& guns = Elem(nat, "Heavy Howitzer");
        // Artillery fires from the opening rounds (10 km and more) while the
        // line's weapons wait for the last rounds.
        EXPECT_GE(LongestReach(guns), 10000);
        EXPECT_GE(guns.range, 10000) << "the element reaches as far as its gun";
        EXPECT_LE(LongestReach(rifles), 1000);
        EXPECT_LE(LongestReach(tank), 2000);
        // Per element, a gun's high explosive hits far harder and carries on
        // to further targets (a blast roll above 9 needs a blast of 10 or more).
        int rifleSoft = 0;
        ForWeapons(rifles,
                   [&](const Device_s& d, int n) { rifleSoft = std::max(rifleSoft, d.antiSoft * n); });
        ForWeapons(guns, [&](const Device_s& d, int n) {
            EXPECT_GT(d.antiSoft * n, rifleSoft) << d.name;
            EXPECT_GE(d.blast, 10) << d.name;
        });
        // Against armour, the howitzer disrupts light tanks but not medium ones.
        const GroundElem_s& medium = Elem(nat == 1 ? 12 : 1, "Medium Tank");
        ForWeapons(guns, [&](const Device_s& d, int) {
            EXPECT_GT(d.antiArmor, tank.sideArmor) << d.name;
            EXPECT_LE(d.antiArmor, medium.sideArmor) << d.name;
        });
        // Soft and hard: infantry and guns have no armour, tanks are faster
        // than a towed gun (a moving target is harder to hit).
        EXPECT_EQ(rifles.armor, 0);
        EXPECT_EQ(guns.armor, 0);
        EXPECT_GT(tank.speed, guns.speed);
    }
}

} // namespace
