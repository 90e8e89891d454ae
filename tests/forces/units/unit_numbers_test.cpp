// Unit names and numbers: the clash test across Soviet corps and divisions,
// the first free number (the one-scan form proved equal to the plain scan
// of a clash test per number), and the formation type finders by date.
#include "forces/units/unit_numbers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <string>

#include "engine/core/random.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

class UnitNumbers : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, rifleDiv = 0, rifleCorps = 0, cavDiv = 0, guardsDiv = 0, panzer = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 6, 1);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        rifleDiv = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{squad, 10}}});
        rifleCorps = w.AddObType({.suffix = "Rifle Corps", .nat = kNationSoviet, .toe = {{squad, 10}}});
        cavDiv = w.AddObType({.suffix = "Cavalry Division", .nat = kNationSoviet, .toe = {{squad, 10}}});
        guardsDiv =
            w.AddObType({.suffix = "Guards Rifle Division", .nat = kNationSoviet, .toe = {{squad, 10}}});
        panzer = w.AddObType({.suffix = "Panzer Division", .nat = kNationGermany, .toe = {{squad, 10}}});
    }
    int Unit(const char* name, int ob, int nat = kNationSoviet) {
        return w.AddUnit({.name = name, .nat = nat, .x = 20, .y = 20, .obType = ob});
    }
    std::string Name(int unit) const { return std::string(FieldText(gUnits[unit].name)); }
};

TEST_F(UnitNumbers, ASovietDivisionSkipsTheNumberItsCorpsHolds) {
    struct Case_s {
        int corpsDivGds; // Guards flag of the corps' division place
        int guards;      // of the new division
        const char* expected;
    };
    // A corps listing division 5 of the same Guards state holds number 5
    // (plain names 1 to 4 are taken, and are no Guards names).
    const Case_s cases[] = {{0, 0, "6th"}, {1, 0, "5th"}, {1, 1, "2nd Guards"}, {0, 1, "2nd Guards"}};
    for (const Case_s& c : cases) {
        SetUp();
        for (const char* n : {"1st", "2nd", "3rd", "4th"})
            Unit(n, rifleDiv);
        const int corps = Unit("9th", rifleCorps);
        gUnits[corps].divn[1] = 5;
        gUnits[corps].divGds[1] = uint8_t(c.corpsDivGds);
        gUnits[corps].divn[2] = 1;
        gUnits[corps].divGds[2] = 1; // a Guards division 1 of the corps
        const int fresh = Unit("new", rifleDiv);
        gUnits[fresh].guards = uint8_t(c.guards);
        AssignUnitNumberFromOne(fresh);
        EXPECT_EQ(Name(fresh), c.expected) << c.corpsDivGds << c.guards;
    }
}

TEST_F(UnitNumbers, AGuardsUnitOfAPlainTypeTriesBothGuardsForms) {
    Unit("1st Guards", rifleDiv);
    Unit("2nd Gds", rifleDiv);
    Unit("3rd", rifleDiv); // a plain 3rd is no Guards name
    const int fresh = Unit("new", rifleDiv);
    gUnits[fresh].guards = 1;
    AssignUnitNumber(fresh, 1);
    EXPECT_EQ(Name(fresh), "3rd Guards");
    // A type that says Guards already: no second word.
    Unit("1st", guardsDiv);
    const int g = Unit("new", guardsDiv);
    gUnits[g].guards = 1;
    AssignUnitNumber(g, 1);
    EXPECT_EQ(Name(g), "2nd");
}

TEST_F(UnitNumbers, TakesTheFirstFreeNumberOfItsNationAndKind) {
    for (int n = 1; n < 12; ++n)
        Unit(FormatOrdinal(n), rifleDiv);
    Unit("12th", panzer, kNationGermany); // another nation's name is no clash
    const int parked = Unit("13th", rifleDiv);
    gUnits[parked].delay = 1300; // parked units hold no name
    const int fresh = Unit("new", rifleDiv);
    AssignUnitNumberFromOne(fresh);
    EXPECT_EQ(Name(fresh), "12th");
    EXPECT_EQ(FindUnitNameClash(fresh, "12th Rifle Division"), 0);
    EXPECT_NE(FindUnitNameClash(fresh, "11th Rifle Division"), 0);
    AssignUnitNumber(fresh, 13);
    EXPECT_EQ(Name(fresh), "13th");
    // A cavalry division names its corps plus 1000.
    const int cav = Unit("4th", cavDiv);
    gUnits[cav].corps = 1000 + 3;
    const int cavCorpsType =
        w.AddObType({.suffix = "Cavalry Corps", .nat = kNationSoviet, .toe = {{squad, 1}}});
    const int cavCorps = Unit("new", cavCorpsType);
    AssignUnitNumberFromOne(cavCorps);
    EXPECT_EQ(Name(cavCorps), "1st");
    AssignUnitNumber(cavCorps, 3);
    EXPECT_EQ(Name(cavCorps), "4th");
}

// The one-scan numbering gives what a clash test per number gives, over a
// crowded world of divisions and corps with random numbers and places.
TEST_F(UnitNumbers, TheOneScanFormEqualsThePlainScan) {
    std::mt19937 rng(7);
    const int types[] = {rifleDiv, rifleCorps, cavDiv, guardsDiv};
    for (int i = 0; i < 400; ++i) {
        const int n = 1 + int(rng() % 150);
        std::string name = FormatOrdinal(n);
        if (rng() % 5 == 0) name += rng() % 2 ? " Guards" : " Gds";
        const int id = Unit(name.c_str(), types[rng() % 4]);
        gUnits[id].guards = uint8_t(rng() % 7 == 0);
        gUnits[id].corps = int32_t(rng() % 3 == 0 ? 1000 + rng() % 150 : rng() % 150);
        gUnits[id].corpsGds = uint8_t(rng() % 2);
        for (int k = 0; k < 3; ++k) {
            gUnits[id].divn[k] = int16_t(rng() % 150);
            gUnits[id].divGds[k] = uint8_t(rng() % 2);
        }
    }
    for (int i = 0; i < 40; ++i) {
        const int id = Unit("new", types[i % 4]);
        gUnits[id].guards = uint8_t(i % 3 == 0);
        const int start = 1 + i % 7;
        const int plain = AssignFirstFreeUnitNumber(id, start, true);
        const std::string plainName = Name(id);
        const int fast = AssignFirstFreeUnitNumber(id, start, false);
        EXPECT_EQ(fast, plain) << i;
        EXPECT_EQ(Name(id), plainName) << i;
    }
}

// An air group is renumbered with the first number its kind (nation and
// size) does not hold yet; the search that gathers the kind's first words
// once names every group and draws as the scan of the group table per number
// does.
TEST_F(UnitNumbers, AirGroupsAreRenumberedAsThePlainScanRenumbersThem) {
    const int yak = w.AddAircraft({.name = "Yak-1", .cls = 0, .nat = kNationSoviet});
    std::vector<int> groups;
    const auto group = [&](const char* name, int nat, int type) {
        const int g = w.AddAirGroup({.name = name, .nat = nat, .aircraft = yak, .planes = 1});
        gAirGroups[g].type = uint8_t(type);
        groups.push_back(g);
        return g;
    };
    for (const char* name : {"1 IAP", "2 IAP", "3 BAP", "4 IAP", "5 IAP", "7 IAP", "9 IAP"})
        group(name, kNationSoviet, 1);
    group("6 IAP", kNationSoviet, 2); // another size: not of the kind
    group("8 JG", kNationGermany, 1); // another nation
    const int renamed[] = {group("IAP", kNationSoviet, 1), group("IAP", kNationSoviet, 1),
                           group("IAP", kNationSoviet, 1), group("IAP", kNationSoviet, 1)};
    gAirGroups[renamed[3]].guards = 1;
    const std::vector<AirGroup_s> before(gAirGroups, gAirGroups + kMaxAirGroups);
    const auto run = [&](bool plain) {
        std::copy(before.begin(), before.end(), gAirGroups);
        EngSeedRandom(5);
        SetPlainNameSearches(plain);
        std::vector<std::string> names;
        for (int g : renamed) {
            RenumberAirGroup(g, "IAP");
            names.emplace_back(FieldText(gAirGroups[g].name));
        }
        SetPlainNameSearches(false);
        names.push_back(std::to_string(EngRandom(1 << 20)));
        return names;
    };
    const std::vector<std::string> plain = run(true), fast = run(false);
    EXPECT_EQ(fast, plain);
    // The first two take the numbers their kind leaves free, the third the
    // next after them (a rare draw may take a number by the whole name).
    EXPECT_EQ(plain[0], "6 IAP");
    EXPECT_EQ(plain[1], "8 IAP");
    EXPECT_EQ(plain[3], "1 GIAP");
}

TEST_F(UnitNumbers, TypeFindersGoByDateAndKeepRomanianTypesFromTheSoviets) {
    w.Date(1943, 3, 1);
    const int old = w.AddObType({.suffix = "Tank Brigade",
                                 .nat = kNationSoviet,
                                 .firstYear = 1941,
                                 .firstMonth = 6,
                                 .lastYear = 1942,
                                 .lastMonth = 12});
    const int mid = w.AddObType({.suffix = "Tank Brigade",
                                 .nat = kNationSoviet,
                                 .firstYear = 1942,
                                 .firstMonth = 1,
                                 .lastYear = 1945,
                                 .lastMonth = 12});
    const int next = w.AddObType({.suffix = "Tank Brigade",
                                  .nat = kNationSoviet,
                                  .firstYear = 1943,
                                  .firstMonth = 4,
                                  .lastYear = 1945,
                                  .lastMonth = 12});
    w.AddObType({.suffix = "Rum. Tank Brigade", .nat = kNationSoviet, .firstYear = 1943, .firstMonth = 1});
    EXPECT_EQ(FindObTypeByExactName(kNationSoviet, "Tank Brigade"), mid) << "not started, ended or Rum.";
    EXPECT_EQ(FindObTypeByName(kNationSoviet, "Tank Brigade"), mid);
    EXPECT_EQ(FindObTypeByBestName(kNationSoviet, "Tank Brig", false), mid);
    // Only the start is tested: an ended type is found.
    w.Date(1945, 12, 1);
    const int like = w.AddObType(
        {.suffix = "Tank Corps", .nat = kNationSoviet, .firstYear = 1941, .lastYear = 1942, .lastMonth = 1});
    (void)old;
    (void)next;
    EXPECT_EQ(FindObTypeLike(like, "Tank Corps", false), like);
    EXPECT_EQ(FindObTypeByName(kNationSoviet, "Tank Corps"), 0);
    EXPECT_EQ(FindObTypeLike(like, "Tank Corps", true), 0);
}

// A unit counts as numbered when its name starts with a digit 1 to 9; a
// part of a broken-down division reads past its part prefix ("2/12th").
TEST_F(UnitNumbers, ANameIsNumberedByItsFirstDigitOrPastThePartPrefixOfAPart) {
    const int parent = Unit("12th", rifleDiv);
    struct Case_s {
        const char* name;
        bool part;
        bool unnumbered;
    };
    for (const Case_s c :
         {Case_s{"12th", false, false}, Case_s{"9th", false, false}, Case_s{"0th", false, true},
          Case_s{"Western", false, true}, Case_s{"2/12th", false, false}, Case_s{"2/12th", true, false},
          Case_s{"2/Kiev", true, true}, Case_s{"12th", true, true}, Case_s{"A/3rd", true, false}}) {
        const int unit = Unit(c.name, rifleDiv);
        if (c.part) gUnits[unit].subTo = int16_t(parent);
        EXPECT_EQ(IsUnitNameUnnumbered(unit), c.unnumbered) << c.name << (c.part ? " (part)" : "");
    }
    EXPECT_TRUE(IsUnitNameUnnumbered(0));
}

} // namespace
