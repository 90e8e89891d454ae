#include "turn/forts/fort_values.h"

#include <gtest/gtest.h>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

Squad_s Slot(int elem, int num, int dis, int fat, int exp) {
    Squad_s s{};
    s.u = int16_t(elem);
    s.num = int16_t(num);
    s.dis = int16_t(dis);
    s.fat = uint8_t(fat);
    s.exp = uint8_t(exp);
    return s;
}

class FortValues : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int engineerSquad = 0, mechEngineer = 0, airborneEngineer = 0, engineerTank = 0, rifleSquad = 0;
    int battalion = 0;

    void SetUp() override {
        w.Clear();
        rifleSquad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        engineerSquad = w.AddElemType({.name = "Pionier", .type = kElemCodeEngineer, .nat = 1, .men = 10});
        mechEngineer = w.AddElemType({.name = "Pz.Pionier", .type = kElemCodeMechEngineer, .nat = 1});
        airborneEngineer = w.AddElemType({.name = "Fs.Pionier", .type = kElemCodeAirborneEngineer, .nat = 1});
        engineerTank = w.AddElemType({.name = "Pionierpanzer", .type = kElemCodeEngineerTank, .nat = 1});
        battalion = w.AddObType({.suffix = "Pionier Battalion",
                                 .type = kObTypeEngineer,
                                 .obClass = 3,
                                 .toe = {{engineerSquad, 10}, {engineerTank, 3}, {rifleSquad, 20}}});
    }

    // A unit whose slots are set by hand: morale 80, ammunition at its need.
    int Unit() {
        const int id =
            w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = battalion, .morale = 80});
        Unit_s& u = gUnits[id];
        u.aNeed = 1000;
        u.ammo = 1000;
        u.sqd[0] = Slot(engineerSquad, 10, 2, 100, 50);
        u.sqd[1] = Slot(engineerTank, 3, 0, 0, 100);
        u.sqd[2] = Slot(rifleSquad, 20, 0, 0, 100);
        return id;
    }
};

TEST_F(FortValues, EngineerValueSumsReadyEngineersWornByFatigueExperienceMoraleAndAmmunition) {
    const int id = Unit();
    // Squads: 8 ready -> 4 (fatigue 100) -> 2 (exp 50) -> 2 (morale 80,
    // rounded up) -> 2. Tanks count twice: 6 -> 6 -> 6 -> 5 -> 5. The rifle
    // squads are no engineers. 3 x 7 / 2 rounded up.
    EXPECT_EQ(GetEngineerValue(id), 11);

    // Ammunition below a tenth of the need counts as a tenth: 2 -> 1, 5 -> 1.
    gUnits[id].ammo = 0;
    EXPECT_EQ(GetEngineerValue(id), 3);
    // Without a need the stock counts in full (or as a tenth when empty).
    gUnits[id].aNeed = 0;
    gUnits[id].ammo = 5;
    EXPECT_EQ(GetEngineerValue(id), 11);
}

TEST_F(FortValues, EngineerValueCountsEveryEngineerCodeAndNothingDisrupted) {
    const int id = Unit();
    Unit_s& u = gUnits[id];
    u.sqd[1] = Squad_s{};
    u.sqd[0].dis = 10; // all disrupted
    EXPECT_EQ(GetEngineerValue(id), 0);
    u.sqd[0] = Slot(mechEngineer, 4, 0, 0, 100);
    u.sqd[3] = Slot(airborneEngineer, 5, 0, 0, 100);
    u.morale = 100;
    EXPECT_EQ(GetEngineerValue(id), 14); // 3 x 9 / 2 rounded up
    EXPECT_EQ(GetEngineerValue(0), 0);
    EXPECT_EQ(GetEngineerValue(kMaxUnits), 0);
}

TEST_F(FortValues, EngineerOrConstructionUnitsByFormationType) {
    const int construction = w.AddObType(
        {.suffix = "Bau Battalion", .type = kObTypeConstruction, .obClass = 3, .toe = {{rifleSquad, 5}}});
    const int infantry = w.AddObType(
        {.suffix = "Infantry Division", .type = kObTypeInfantry, .obClass = 1, .toe = {{engineerSquad, 5}}});
    EXPECT_TRUE(IsEngineerOrConstructionUnit(Unit()));
    EXPECT_TRUE(IsEngineerOrConstructionUnit(w.AddUnit({.name = "2nd", .nat = 1, .obType = construction})));
    // Engineers in the table of organisation do not make an engineer unit.
    EXPECT_FALSE(IsEngineerOrConstructionUnit(w.AddUnit({.name = "3rd", .nat = 1, .obType = infantry})));
    EXPECT_FALSE(IsEngineerOrConstructionUnit(0));
}

} // namespace
