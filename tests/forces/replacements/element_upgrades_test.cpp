// Exchanges inside a unit: the upgrade chain, an upgraded slot left alone by
// the swap pass, captured types open to the Soviets only from October 1941,
// the conversion of squads with builds for the shortfall, and the cap of a
// tenth of the manpower pool.
#include "forces/replacements/element_upgrades.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/utf.h"

#include "forces/replacements/replacement_stats.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Fixture for the exchange tests. Each test gets a cleared world of July 1942 with its own element
// types, then either asks SelectUpgradeCandidate for its choice alone or runs the whole pass
// through ExchangeOnce and reads the slot, the pools and the messages afterwards.
class ElementUpgrades : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int manpower = 0, arms = 0;
    // Stands in for the counts and statistics a phase would gather. The tests fill the counts by
    // hand, so a type whose counts are not set shows nothing in use and nothing missing, whatever
    // the units hold.
    ReplacementStats_c tables;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 2, 60, 11);
        w.Date(1942, 7, 1);
        w.Turn(5);
        SeedAllRandom(3);
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .men = 0});
    }
    // Builds a formation type with one slot that asks for toe elements of the type, then
    // overwrites the ready count with have and clears the damaged count. Slot 0 is therefore the
    // one slot to look at, and toe less have is its shortfall.
    int UnitWith(int nat, int type, int toe, int have) {
        const int ob = w.AddObType({.suffix = "Division", .toe = {{type, toe}}});
        const int u = w.AddUnit({.name = "Unit", .nat = nat, .x = 20, .y = 5, .obType = ob});
        gUnits[u].sqd[0].num = int16_t(have);
        gUnits[u].sqd[0].dam = 0;
        gUnits[u].maxTOE = 100;
        return u;
    }
    // Writes the stock in two places that must agree: the selection reads inPool from the counts,
    // while the exchange draws on the real pool. With one of them left out, a type would be chosen
    // without stock or never be chosen.
    void PoolCount(int nat, int type, int n) {
        w.ElemPool(nat, type, n);
        ElemCountAt(tables.Counts(), nat, type)->inPool = n;
    }
    // Runs the pass on copies of the unit until the exchange happens (the
    // rolls decide it); false when it never does.
    bool ExchangeOnce(int u, bool swapMode, int counters[kUnitSlots]) {
        // The unit is put back before each seed, so every attempt starts from the same slot. Pools
        // and statistics are not put back; the exact pool figures the tests check therefore also
        // require that attempts without an exchange leave the pools alone.
        const Unit_s keep = gUnits[u];
        for (int seed = 1; seed < 60; ++seed) {
            gUnits[u] = keep;
            SeedAllRandom(uint32_t(seed));
            // Cleared for each attempt, so that on return the counters belong to the successful
            // run alone.
            for (int i = 0; i < kUnitSlots; ++i)
                counters[i] = 0;
            AddGroundReplacementsUpgrade(u, false, 0, tables.Stats(), tables.Counts(), swapMode, counters, 60,
                                         50);
            // A changed type in slot 0 is the sign of an exchange. The unit is left as that run
            // made it, for the caller to examine.
            if (gUnits[u].sqd[0].u != keep.sqd[0].u) return true;
        }
        return false;
    }
    // A retired German tank whose upgrade has 1000 in the pool, and men
    // enough for any exchange: {old, newer}.
    std::pair<int, int> TankUpgrade() {
        // The newer type is added first because the old one needs its id as upgrade. The old
        // type's last year, 1941, lies before the fixture's date of 1942, which makes it retired.
        // Both have 5 men, so an even exchange needs no extra manpower.
        const int newer = w.AddElemType({.name = "PzKw IVF2", .type = 12, .nat = kNationGermany, .men = 5});
        const int old = w.AddElemType({.name = "PzKw IVD",
                                       .type = 12,
                                       .nat = kNationGermany,
                                       .men = 5,
                                       .last = 1941,
                                       .upgrade = newer});
        w.ElemPool(kNationGermany, manpower, 100000);
        PoolCount(kNationGermany, newer, 1000);
        return {old, newer};
    }
    static std::u16string LastMessage(int category) {
        std::u16string text;
        // The loop runs on past a match, so the last message of the category wins. With no match
        // the text stays empty, and a search for a name in it fails as the tests want.
        for (const EventMsg_s& m : gEventMsgs)
            if ((m.category & kEventCategoryMask) == category) text = m.text;
        return text;
    }
};

TEST_F(ElementUpgrades, TheChainOffersTheFirstAvailableType) {
    // Chains are built from the far end, since each type needs the id of the one it leads to. In
    // July 1942 the walk from A passes B, due in 1944, and stops at C, available since January
    // 1942.
    const int c = w.AddElemType({.name = "C", .type = 12, .year = 1942, .month = 1});
    const int b = w.AddElemType({.name = "B", .type = 12, .year = 1944, .month = 1, .upgrade = c});
    const int a = w.AddElemType({.name = "A", .type = 12, .year = 1939, .upgrade = b});
    const int late = w.AddElemType({.name = "Late", .type = 12, .year = 1945, .month = 1});
    const int early = w.AddElemType({.name = "Early", .type = 12, .upgrade = late});
    // LoopA is added without an upgrade and linked to LoopB afterwards, as neither id exists
    // before its type does. Both appear in 1944, so no step of the walk finds an available type
    // and the answer falls back to the direct upgrade.
    const int loopA = w.AddElemType({.name = "LoopA", .type = 12, .year = 1944});
    const int loopB = w.AddElemType({.name = "LoopB", .type = 12, .year = 1944, .upgrade = loopA});
    GroundElemAt(loopA).upgrade = int16_t(loopB);
    EXPECT_EQ(FindAvailableUpgrade(a), c) << "past a type not yet available";
    EXPECT_EQ(FindAvailableUpgrade(early), late) << "none available: the direct upgrade";
    EXPECT_EQ(FindAvailableUpgrade(loopA), loopB) << "a loop ends the walk";
    // The end of a chain has no upgrade, and 0 stands for none.
    EXPECT_EQ(FindAvailableUpgrade(c), 0);

    // The direct upgrade that has not appeared is scored and then dropped.
    const int u = UnitWith(kNationGermany, early, 10, 10);
    PoolCount(kNationGermany, late, 100);
    int counters[kUnitSlots] = {};
    AddGroundReplacementsUpgrade(u, false, 0, tables.Stats(), tables.Counts(), false, counters, 60, 50);
    EXPECT_EQ(gUnits[u].sqd[0].u, early);
}

TEST_F(ElementUpgrades, AnUpgradedSlotIsNotSwappedInTheSamePhase) {
    const auto [old, newer] = TankUpgrade();
    // A third type of the same code with 1000 in the pool gives the swap pass somewhere to go.
    // Without it the slot could stay unchanged merely for want of a candidate, and the loop below
    // would prove nothing about the mark.
    const int other = w.AddElemType({.name = "PzKw III", .type = 12, .nat = kNationGermany, .men = 5});
    PoolCount(kNationGermany, other, 1000);
    const int u = UnitWith(kNationGermany, old, 10, 10);
    int counters[kUnitSlots] = {};
    ASSERT_TRUE(ExchangeOnce(u, false, counters));
    const Squad_s& s = gUnits[u].sqd[0];
    EXPECT_EQ(s.u, newer);
    EXPECT_EQ(s.num, 10);
    EXPECT_EQ(s.fired, 1) << "marked upgraded";
    EXPECT_EQ(counters[0], 10);
    // The 10 new tanks leave the pool at once, 1000 - 10 = 990, while the 10 old ones go to the
    // transit pool and not to the pool that units draw on.
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, newer), 990);
    EXPECT_EQ(ElemPoolAt(gElemTransitPool, kNationGermany, old), 10);
    EXPECT_NE(LastMessage(kEventCatElementUpgrades).find(u"upgraded PzKw IVD"), std::u16string::npos);

    for (int seed = 1; seed < 20; ++seed) {
        // The mark is set again for each seed because the pass clears it. Without this, runs from
        // the second seed on would meet an unmarked slot, which is free to swap.
        gUnits[u].sqd[0].fired = 1;
        SeedAllRandom(uint32_t(seed));
        AddGroundReplacementsUpgrade(u, false, 0, tables.Stats(), tables.Counts(), true, counters, 60, 50);
        EXPECT_EQ(gUnits[u].sqd[0].u, newer);
        EXPECT_EQ(gUnits[u].sqd[0].fired, 0) << "the mark lasts one phase";
    }
}

TEST_F(ElementUpgrades, TheLogNamesBothTypesWithNationAndKind) {
    TempDir_c dir;
    DataBaseScope_c base(dir.Path());
    std::filesystem::create_directories(dir.File("dat/save"));
    const auto [old, newer] = TankUpgrade();
    // Holding 6 of 10 gives the log figures that can be told apart: a fill of 60% for the old
    // type, 6+0 elements handed over and 10 received.
    const int u = UnitWith(kNationGermany, old, 10, 6);
    int counters[kUnitSlots] = {};
    gLogisticsLogOn = true;
    const bool done = ExchangeOnce(u, false, counters);
    // Logging is a global switch, so it is turned off before the assertion. A failed ASSERT_TRUE
    // leaves the test at once and would otherwise keep the log on for the tests that follow.
    gLogisticsLogOn = false;
    ASSERT_TRUE(done);
    // Opened in binary so that the line ends stay as written; the search for the carriage return
    // and line feed below depends on it.
    std::ifstream in(EngUtf16ToUtf8(GameLogPath(GameLog_e::Logistics)), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    // The selection names both types with their counts and fills; the
    // exchange names both types again.
    const std::string from = "PzKw IVD (GE Light Tank ", to = "PzKw IVF2 (GE Light Tank ";
    const size_t selected = log.find("Division selected [" + std::to_string(old) + "] " + from);
    ASSERT_NE(selected, std::string::npos) << log;
    // Cuts out the one selection line, so the checks on it cannot be met by text from another line
    // of the log.
    const std::string line = log.substr(selected, log.find("\r\n", selected) - selected);
    // The old type's counts were never set, hence 0 missing, while the fill of 60% matches the 6
    // of 10 in the slot.
    EXPECT_NE(line.find("0 is missing, 60% fill) to upgrade [" + std::to_string(newer) + "] " + to),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("1000 in pool, 0 in use, 0 is missing, 100% fill) with 100% chance"),
              std::string::npos)
        << line;
    EXPECT_NE(log.find("Division upgrades 6+0 x [" + std::to_string(old) + "] " + from), std::string::npos)
        << log;
    // The exchange also fills the slot to its table: 6 old tanks go out and 10 new ones come in.
    EXPECT_NE(log.find("to 10 x [" + std::to_string(newer) + "] " + to), std::string::npos) << log;
}

TEST_F(ElementUpgrades, ATypeQualifiesOnlyWhenItsFreeStockCoversTheSlot) {
    // An emptied slot asks for nothing more: a type whose pool is below
    // what is missing elsewhere still has no stock to give.
    const int held = w.AddElemType({.name = "PzKw II", .type = 12, .nat = kNationGermany, .men = 3});
    const int other = w.AddElemType({.name = "PzKw 38t", .type = 12, .nat = kNationGermany, .men = 4});
    const int u = UnitWith(kNationGermany, held, 10, 0);
    struct Case_s {
        int inPool, missing, expected;
    };
    // The slot holds nothing and the call passes a shortfall of 0, so the need is 0. A pool of 105
    // less 105 missing leaves 0, which just covers it; 104 leaves -1 and fails, as does an empty
    // pool.
    for (const Case_s& c : {Case_s{0, 105, 0}, Case_s{105, 105, other}, Case_s{104, 105, 0}}) {
        *ElemCountAt(tables.Counts(), kNationGermany, other) = {c.inPool, 100, c.missing};
        int chance = 0;
        EXPECT_EQ(SelectUpgradeCandidate(u, 0, false, 0, tables.Stats(), tables.Counts(), 0, 0, 0, &chance),
                  c.expected)
            << c.inPool << " in pool";
    }
}

TEST_F(ElementUpgrades, TheSwapIndexPicksWhatAFullScanPicks) {
    // Related by code, by code group (35 and 64 count as 12), along chains
    // either way and round a loop; and unrelated ones around them.
    std::vector<int> types;
    for (int code : {12, 35, 64, 13, 14, 1, 7, 12, 13})
        types.push_back(w.AddElemType({.name = "T", .type = code, .nat = kNationGermany, .men = 4}));
    // The links by position in the list are 0 to 3, 3 to 4, 4 back to 3, 5 to 6 and 8 to 1. So
    // codes 13 and 14 form the loop, code 1 leads to code 7, and a code 13 type leads into the
    // group of 12 through code 35.
    GroundElemAt(types[0]).upgrade = int16_t(types[3]);
    GroundElemAt(types[3]).upgrade = int16_t(types[4]);
    GroundElemAt(types[4]).upgrade = int16_t(types[3]);
    GroundElemAt(types[5]).upgrade = int16_t(types[6]);
    GroundElemAt(types[8]).upgrade = int16_t(types[1]);
    // Every second type is short everywhere and wants to change; the others
    // have stock to offer.
    for (size_t k = 0; k < types.size(); ++k)
        *ElemCountAt(tables.Counts(), kNationGermany, types[k]) =
            k % 2 ? ElemCount_s{0, 100, 100} : ElemCount_s{int(1000 + 10 * k), 10, int(k)};
    int found = 0;
    for (int slotType : types) {
        const int u = UnitWith(kNationGermany, slotType, 10, 6);
        int results[2] = {}, chances[2] = {};
        for (bool plain : {false, true}) {
            // A fresh index is built for each search, after the counts are final, and lives until
            // the end of the loop body. The bool serves as array position: 0 holds the indexed
            // result, 1 the full scan. The switch is global and is put back straight after the
            // search.
            const UpgradeCandidateIndex_c index;
            SetPlainUpgradeSearch(plain);
            results[plain] = SelectUpgradeCandidate(u, 0, false, 0, tables.Stats(), tables.Counts(), 4, 0, 0,
                                                    &chances[plain]);
            SetPlainUpgradeSearch(false);
        }
        EXPECT_EQ(results[0], results[1]) << slotType;
        EXPECT_EQ(chances[0], chances[1]) << slotType;
        found += results[1] > 0;
    }
    // Keeps the comparison from passing idly: two searches that found nothing for any slot type
    // would agree as well.
    EXPECT_GT(found, 2);
}

TEST_F(ElementUpgrades, CapturedTypesOpenToTheSovietsFromOctober1941) {
    const int t26 = w.AddElemType({.name = "T-26", .type = 12, .nat = kNationSoviet, .men = 4});
    const int captured = w.AddElemType({.name = "PzKw 38t", .type = 12, .nat = kNationGermany, .men = 4});
    const int u = UnitWith(kNationSoviet, t26, 10, 5);
    // The stock is of a German type but lies in the Soviet pool, which is where a Soviet unit's
    // selection looks for it.
    PoolCount(kNationSoviet, captured, 1000);
    struct Case_s {
        int month, expected;
    };
    for (const Case_s& c : {Case_s{9, 0}, Case_s{10, captured}}) {
        w.Date(1941, c.month, 1);
        int chance = 0;
        EXPECT_EQ(SelectUpgradeCandidate(u, 0, false, 0, tables.Stats(), tables.Counts(), 5, 0, 0, &chance),
                  c.expected)
            << c.month;
        // The chance must be above zero exactly when a type is returned, so in September both stay
        // 0.
        EXPECT_EQ(chance > 0, c.expected != 0);
    }
    // The date is still October 1941 from the last case, so stock alone decides. The slot lacks
    // only 5, but an exchange replaces the 5 it holds as well; 10 are needed and 9 do not do.
    ElemCountAt(tables.Counts(), kNationSoviet, captured)->inPool = 9;
    int chance = 0;
    EXPECT_EQ(SelectUpgradeCandidate(u, 0, false, 0, tables.Stats(), tables.Counts(), 5, 0, 0, &chance), 0)
        << "a pool below the slot's full table does not qualify";
}

TEST_F(ElementUpgrades, ConversionRebuildsTheReadySquadsAndBuildsTheShortfall) {
    const int rifle =
        w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = kNationGermany, .men = 10, .last = 1941});
    const int grenadier = w.AddElemType({.name = "Grenadier Squad",
                                         .type = 1,
                                         .nat = kNationGermany,
                                         .men = 10,
                                         .buildCost = 6,
                                         .year = 1942});
    // Makes a grenadier squad obtainable from a rifle squad for 2 armaments instead of the 6 of a
    // new build. The upgrade link is set here because the rifle type was added first, before the
    // grenadier id existed.
    GroundElemAt(grenadier).importFrom = int16_t(rifle);
    GroundElemAt(grenadier).importCost = 2;
    GroundElemAt(rifle).upgrade = int16_t(grenadier);
    w.ElemPool(kNationGermany, manpower, 100000);
    w.ElemPool(kNationGermany, arms, 100000);
    const int u = UnitWith(kNationGermany, rifle, 10, 8);
    // What the phase counts: the squads in use and wanted, and grenadiers
    // already serving elsewhere (a type nobody holds scores nothing).
    *ElemCountAt(tables.Counts(), kNationGermany, rifle) = {0, 8, 2};
    *ElemCountAt(tables.Counts(), kNationGermany, grenadier) = {0, 10, 0};
    int counters[kUnitSlots] = {};
    ASSERT_TRUE(ExchangeOnce(u, false, counters));
    const Squad_s& s = gUnits[u].sqd[0];
    EXPECT_EQ(s.u, grenadier);
    EXPECT_EQ(s.num, 10) << "8 converted and 2 built";
    // Eight conversions at 2 and two builds at 6 cost 16 + 12 = 28 armaments.
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, arms), 100000 - 8 * 2 - 2 * 6);
    // Converted squads count as built too, so the figure is 10 and not 2. They pass straight to
    // the unit, which is why the grenadier pool stays at 0.
    EXPECT_EQ(ElemPoolAt(gElemBuilt, kNationGermany, grenadier), 10);
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, grenadier), 0);
    EXPECT_EQ(ElemPoolAt(gElemTransitPool, kNationGermany, rifle), 0) << "converted squads do not go back";
    // Converted squads bring their own men along; just the two built ones draw on the pool, at 10
    // men each.
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, manpower), 100000 - 20);
    // Conversions are booked with a sign, plus for the type gained and minus for the type given
    // up, so the two entries cancel out.
    EXPECT_EQ(ElemStatAt(tables.Stats(), kNationGermany, grenadier)->converted, 8);
    EXPECT_EQ(ElemStatAt(tables.Stats(), kNationGermany, rifle)->converted, -8);
    EXPECT_NE(LastMessage(kEventCatElementConversions).find(u"converted Rifle Squad"), std::u16string::npos);
}

TEST_F(ElementUpgrades, AnExchangeTakesAtMostATenthOfTheManpowerPool) {
    const int heavy = w.AddElemType({.name = "Heavy Crew", .type = 12, .nat = kNationGermany, .men = 30});
    const int light = w.AddElemType(
        {.name = "Light Crew", .type = 12, .nat = kNationGermany, .men = 10, .last = 1941, .upgrade = heavy});
    w.ElemPool(kNationGermany, manpower, 1000);
    PoolCount(kNationGermany, heavy, 1000);
    const int u = UnitWith(kNationGermany, light, 10, 10);
    int counters[kUnitSlots] = {};
    ASSERT_TRUE(ExchangeOnce(u, false, counters));
    // 10 would need 200 new men; at 6 the need is 80, within 100.
    EXPECT_EQ(gUnits[u].sqd[0].num, 6);
    // The 10 light crews free 100 men, which count towards the 180 of six heavy crews, so 80 leave
    // the pool. A seventh crew would raise the need to 110, above the cap of 100. All 10 light
    // crews still go back, though fewer heavy ones arrive.
    EXPECT_EQ(ElemPoolAt(gElemPool, kNationGermany, manpower), 920);
    EXPECT_EQ(ElemPoolAt(gElemTransitPool, kNationGermany, light), 10);
}

TEST_F(ElementUpgrades, NearTheEnemyAHumanSidesChanceIsHalved) {
    // Plain names: the lambda below captures them.
    const auto types = TankUpgrade();
    const int old = types.first, newer = types.second;
    const int u = UnitWith(kNationGermany, old, 10, 10);
    const Unit_s keep = gUnits[u];
    // Which of 40 seeds upgrade the slot (a chance of 100 before halving).
    auto upgrades = [&](bool computer) {
        gGameState.options.words[kSideAxis][kOptComputerControlled] = computer ? 1 : 0;
        std::vector<bool> done;
        for (int seed = 1; seed <= 40; ++seed) {
            gUnits[u] = keep;
            PoolCount(kNationGermany, newer, 1000);
            *ElemCountAt(tables.Counts(), kNationGermany, newer) = {1000, 0, 0};
            *ElemCountAt(tables.Counts(), kNationGermany, old) = {0, 0, 0};
            SeedAllRandom(uint32_t(seed));
            int counters[kUnitSlots] = {};
            AddGroundReplacementsUpgrade(u, false, 0, tables.Stats(), tables.Counts(), false, counters, 60,
                                         50);
            done.push_back(gUnits[u].sqd[0].u == newer);
        }
        return done;
    };
    const std::vector<bool> humanFar = upgrades(false), computerFar = upgrades(true);
    EXPECT_EQ(humanFar, computerFar) << "both at the cap of 100 away from the enemy";
    const int ob = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{old, 5}}});
    int nx = 0, ny = 0;
    // The enemy goes into a hex next to the unit's own at 20,5. Control of that hex is given to
    // the Soviets before their unit is placed, and the assertions stop the test if it is not
    // there, as the near series would then just repeat the far one.
    ASSERT_TRUE(GetHexNeighbour(20, 5, 1, &nx, &ny));
    w.Control(nx, ny, kSideSoviet);
    ASSERT_GT(w.AddUnit({.name = "Enemy", .nat = kNationSoviet, .x = nx, .y = ny, .obType = ob}), 0);
    const std::vector<bool> humanNear = upgrades(false), computerNear = upgrades(true);
    EXPECT_EQ(computerNear, computerFar) << "the computer's chance stays";
    int near = 0, far = 0;
    for (size_t i = 0; i < humanNear.size(); ++i) {
        // The same seed gives the same roll, so a lower chance can only take successes away. A
        // seed that passes near the enemy but not far from it would mean that something other than
        // the chance had changed.
        EXPECT_TRUE(!humanNear[i] || humanFar[i]) << "a halved chance passes only where the whole one did";
        near += humanNear[i];
        far += humanFar[i];
    }
    EXPECT_GT(far, 0);
    EXPECT_LT(near, far);
}

} // namespace
