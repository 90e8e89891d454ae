// The pool steps on small worlds: the share a conversion or an import draws
// and its caps, captured equipment, armaments paid and gained, scrapping,
// exports, the pools of the occupied nations passed to Germany, and the
// automatic builds against the units' tables.
#include "forces/production/pool_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/text/utf.h"
#include "forces/units/equipment_rules.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"

namespace {

// The tests run single pool steps on a small world in August 1941 and compare the pools, the built
// counters and the event messages afterwards. Stocks are looked up by the nation that holds them
// and by type, and a nation's armaments are simply one more entry of its element pool. One derived
// fixture feeds a table of share cases through the same set-up, another adds a unit table for the
// automatic builds. All state is global, so a test with several scenarios calls SetUp again
// between them.
class PoolSteps : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int arms = 0, manpower = 0, vehicle = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        w.Date(1941, 8, 1);
        w.Turn(5, 60);
        EngSeedRandom(7);
        // Messages() reads the global list, so texts left by an earlier scenario would break the
        // exact comparisons.
        ClearEventMessages(true);
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .buildCost = 0});
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .buildCost = 0});
        vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .buildCost = 0});
        // At 100 % no usage scales a result; a test lowers just the usage whose effect it wants to
        // see.
        for (uint8_t& u : gGameState.productionUsage)
            u = 100;
    }
    // Returns a reference, so the same helper fills a pool before a step and reads it afterwards.
    int32_t& Pool(int nation, int type) { return ElemPoolAt(gElemPool, nation, type); }
    int32_t& Built(int nation, int type) { return ElemPoolAt(gElemBuilt, nation, type); }
    int32_t& Arms(int nation) { return Pool(nation, arms); }
    // A gun type of the nation (a towed gun: soft).
    int Gun(const char* name, int nation, int buildCost = 6) {
        return w.AddElemType({.name = name, .type = 46, .nat = nation, .buildCost = buildCost});
    }
    // Picks the texts of one category in the order they were posted, so comparing the whole vector
    // also checks the order and that no further message came.
    static std::vector<std::string> Messages(int category) {
        std::vector<std::string> out;
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category == category) out.push_back(EngUtf16ToUtf8(m.text));
        return out;
    }
};

// The share drawn from a source pool of P: a conversion rounds up, an
// import down; then the lower bound, the caps, the source and the
// armaments the target nation can pay.
struct ShareCase_s {
    const char* what;
    bool convert;
    // A pct of 0 takes the default share, 10 % for a conversion and 5 % for an import. A maxImport
    // above 0 bounds the built counter as a whole, one below 0 the amount of a single turn, with
    // -9999 for no cap and 0 for no draw at all. allies is the usage in percent that scales
    // imports.
    int pool, pct, minImport, maxImport, built, cost, arms, allies;
    // The expected number: it leaves the source pool, enters the target pool and is added to the
    // built counter.
    int moved;
};

// Joins the world of PoolSteps with the row from GetParam, so each row of the table runs on a
// fresh world.
class PoolShares : public PoolSteps, public ::testing::WithParamInterface<ShareCase_s> {};

TEST_P(PoolShares, TheShareFollowsPercentBoundsCapsAndArmaments) {
    const ShareCase_s& c = GetParam();
    SCOPED_TRACE(c.what);
    gGameState.productionUsage[kProductionUsageAxisAllies] = uint8_t(c.allies);
    // A conversion within Germany's own pool; an import into Hungary from
    // the German pool.
    const int target = Gun("Target Gun", c.convert ? kNationGermany : kNationHungary);
    const int source = Gun("Source Gun", kNationGermany);
    const int nation = c.convert ? kNationGermany : kNationHungary;
    GroundElem_s& t = gGroundElems[target];
    // The link sits on the receiving type: the target names the source it draws on, and the source
    // knows nothing of it.
    t.importFrom = int16_t(source);
    t.importPct = uint8_t(c.pct);
    t.minImport = int16_t(c.minImport);
    t.maxImport = int16_t(c.maxImport);
    t.importCost = int16_t(c.cost);
    Pool(kNationGermany, source) = c.pool;
    Built(nation, target) = c.built;
    Arms(nation) = c.arms;

    ConvertGroundEquipment(kSideAxis, c.convert);

    EXPECT_EQ(Pool(nation, target), c.moved);
    EXPECT_EQ(Built(nation, target), c.built + c.moved);
    EXPECT_EQ(Pool(kNationGermany, source), c.pool - c.moved);
    // With a negative cost the same formula gives a gain: 10 - (-4) x 10 = 50.
    EXPECT_EQ(Arms(nation), c.arms - c.cost * c.moved);
    const auto events = Messages(c.convert ? kEventCatElemConversions : kEventCatElemImports);
    // When nothing moves, even the nation's heading must be missing.
    if (c.moved == 0) {
        EXPECT_TRUE(events.empty());
    } else {
        // The heading of the nation and one line for the single draw.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], c.convert ? "___ Germany ___" : "___ Hungary ___");
        // rfind with position 0 tests for a prefix. The rest of the line names the target and the
        // armaments, which differ from row to row.
        EXPECT_EQ(events[1].rfind(std::to_string(c.moved) + " x Source Gun (1/39) ", 0), 0u) << events[1];
    }
}

// Some rows worked through: with a limit of 100 and 98 built, the share of 20 from a pool of 200
// is cut to 100 - 98 = 2. A minimum of 40 on a pool of 15 ends at the 15 there are. An import of 5
// % from 100 is 5, but 25 armaments at 10 each pay for only 2. At a usage of 50 %, 5 % of 200 is
// halved from 10 to 5.
INSTANTIATE_TEST_SUITE_P(
    Table, PoolShares,
    ::testing::Values(
        // what, convert, pool, pct, min, max, built, cost, arms, allies, moved
        ShareCase_s{"conversion of 15 at 10 % rounds 1.5 up", true, 15, 0, 0, -9999, 0, 0, 0, 100, 2},
        ShareCase_s{"import of 15 at 5 % truncates to none", false, 15, 0, 0, -9999, 0, 0, 0, 100, 0},
        ShareCase_s{"a percent of its own", true, 200, 25, 0, -9999, 0, 0, 0, 100, 50},
        ShareCase_s{"a percent above 100 falls back to 10", true, 200, 150, 0, -9999, 0, 0, 0, 100, 20},
        ShareCase_s{"maxImport -3 caps a turn at 3", true, 200, 0, 0, -3, 0, 0, 0, 100, 3},
        ShareCase_s{"maxImport 100 with 98 built allows 2", true, 200, 0, 0, 100, 98, 0, 0, 100, 2},
        ShareCase_s{"maxImport 100 with 100 built allows none", true, 200, 0, 0, 100, 100, 0, 0, 100, 0},
        ShareCase_s{"maxImport -9999 sets no cap", true, 3000, 0, 0, -9999, 0, 0, 0, 100, 300},
        ShareCase_s{"minImport lifts the share, the pool bounds it", true, 15, 0, 40, -9999, 0, 0, 0, 100,
                    15},
        ShareCase_s{"an import of 5 at cost 10 with 25 armaments is cut to 2", false, 100, 0, 0, -9999, 0, 10,
                    25, 100, 2},
        ShareCase_s{"an import paid in full", false, 100, 0, 0, -9999, 0, 10, 1000, 100, 5},
        ShareCase_s{"a negative cost pays armaments back", true, 100, 0, 0, -9999, 0, -4, 10, 100, 10},
        ShareCase_s{"imports scaled by the allies' usage, rounded up", false, 200, 0, 0, -9999, 0, 0, 0, 50,
                    5}));

TEST_F(PoolSteps, ImportsAndConversionsReportTheirArmamentsInTheEventTexts) {
    // Both types below draw on this one pool, so whichever step runs first changes what the other
    // finds.
    const int source = Gun("Pak", kNationGermany);
    const int imported = Gun("Gun H", kNationHungary);
    const int converted = Gun("Gun G", kNationGermany);
    gGroundElems[imported].importFrom = int16_t(source);
    // No cap; a maxImport of 0 would disable the draw.
    gGroundElems[imported].maxImport = -9999;
    gGroundElems[imported].importCost = 3;
    gGroundElems[converted].importFrom = int16_t(source);
    gGroundElems[converted].maxImport = -9999;
    // A negative cost pays back: each gun converted brings 2 armaments.
    gGroundElems[converted].importCost = -2;
    // A first date of its own shows that the text prints the date of each type. It lies before
    // August 1941, so the type is already available.
    gGroundElems[converted].month = 7;
    gGroundElems[converted].year = 1941;
    Pool(kNationGermany, source) = 100;
    Arms(kNationHungary) = 1000;
    Arms(kNationGermany) = 50;

    // The order matters for the numbers: the conversion takes 10 of the 100 first, and the import
    // then draws on the 90 left. The other way round it would be 5 imported and 10 converted.
    ConvertGroundEquipment(kSideAxis, true);
    ConvertGroundEquipment(kSideAxis, false);

    EXPECT_EQ(Messages(kEventCatElemConversions),
              (std::vector<std::string>{"___ Germany ___",
                                        "10 x Pak (1/39) converted to Gun G (7/41), gained 20 ARMAMENTS"}));
    // 5 % of the 90 left.
    EXPECT_EQ(
        Messages(kEventCatElemImports),
        (std::vector<std::string>{
            "___ Hungary ___", "4 x Pak (1/39) imported from Germany as Gun H (1/39), spent 12 ARMAMENTS"}));
    // 50 + 10 x 2. The 12 armaments Hungary spends do not turn up here: the payment is not passed
    // to the nation that supplies the guns.
    EXPECT_EQ(Arms(kNationGermany), 70);
    EXPECT_EQ(Arms(kNationHungary), 988);
    EXPECT_EQ(Pool(kNationGermany, source), 86);
}

// Soviet guns in the German pool are captured: they convert from October
// 1941 on, never by import, and the Soviet pool is not touched.
TEST_F(PoolSteps, CapturedEquipmentConvertsFromOctober1941Only) {
    // The type's own nation is what marks it as captured once it lies in the pool of another
    // nation.
    const int soviet = Gun("76mm Gun", kNationSoviet);
    const int german = Gun("76mm FK (r)", kNationGermany);
    gGroundElems[german].importFrom = int16_t(soviet);
    gGroundElems[german].maxImport = -9999;
    // The pool is indexed by the holder, so these are Soviet guns in German hands; the 500 in the
    // next line are the Soviet Union's own.
    Pool(kNationGermany, soviet) = 95;
    Pool(kNationSoviet, soviet) = 500;

    w.Date(1941, 9, 28);
    // Three days before October everything but the date already allows the conversion.
    ConvertGroundEquipment(kSideAxis, true);
    EXPECT_EQ(Pool(kNationGermany, german), 0);

    w.Date(1941, 10, 5);
    // The import is tried first, while all 95 guns are still there, so the 0 cannot come from an
    // empty pool.
    ConvertGroundEquipment(kSideAxis, false);
    EXPECT_EQ(Pool(kNationGermany, german), 0) << "captured equipment is never imported";
    ConvertGroundEquipment(kSideAxis, true);
    // 10 % of 95 is 9.5, rounded up to 10 as for any conversion.
    EXPECT_EQ(Pool(kNationGermany, german), 10);
    EXPECT_EQ(Pool(kNationGermany, soviet), 85);
    EXPECT_EQ(Pool(kNationSoviet, soviet), 500);
    EXPECT_EQ(Messages(kEventCatElemConversions),
              (std::vector<std::string>{"___ Germany ___",
                                        "10 x captured 76mm Gun (1/39) converted to 76mm FK (r) (1/39)"}));
}

// What stops a draw: the target's dates, maxImport 0, a surrendered target
// or source nation, an import past the target's last month, a type that
// names itself, and a source of the own nation for an import.
TEST_F(PoolSteps, NothingMovesWhenTheTypeOrTheNationsCannotTrade) {
    struct Case_s {
        const char* what;
        bool convert;
        // A plain function pointer is enough, as the lambdas in the table capture nothing. It runs
        // after the common values are set and can overwrite any of them.
        void (*setup)(GroundElem_s& target);
        // The nation whose status is set to surrendered; 0 stands for none.
        int surrendered;
    };
    const Case_s cases[] = {
        {"first date not come", true, [](GroundElem_s& t) { t.year = 1942; }, 0},
        {"maxImport 0 disables", true, [](GroundElem_s& t) { t.maxImport = 0; }, 0},
        {"surrendered target nation", true, [](GroundElem_s&) {}, kNationGermany},
        {"surrendered source nation", false, [](GroundElem_s&) {}, kNationGermany},
        {"import past the last month", false,
         [](GroundElem_s& t) {
             t.last = 1941;
             t.lastMonth = 7;
         },
         0},
        {"a type drawing on itself", true, [](GroundElem_s& t) { t.importFrom = t.id; }, 0},
        {"an import from the own nation", false, [](GroundElem_s& t) { t.nat = kNationGermany; }, 0},
        {"a conversion from another nation", true, [](GroundElem_s& t) { t.nat = kNationHungary; }, 0},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the nation status and the types, so that a surrender in one case does not stop
        // the next.
        SetUp();
        const int source = Gun("Source", kNationGermany);
        const int target = Gun("Target", c.convert ? kNationGermany : kNationHungary);
        gGroundElems[target].importFrom = int16_t(source);
        // With the common values a conversion would move 10 of the 100 and an import 5, so each
        // case is held up by its own change alone.
        gGroundElems[target].maxImport = -9999;
        c.setup(gGroundElems[target]);
        if (c.surrendered) gGameState.nationStatus[c.surrendered] = 1;
        Pool(kNationGermany, source) = 100;
        // Gives the type that names itself a stock to draw on; with an empty pool that case would
        // pass for the wrong reason.
        Pool(kNationGermany, target) = 50;
        ConvertGroundEquipment(kSideAxis, c.convert);
        EXPECT_EQ(Pool(kNationGermany, source), 100);
        EXPECT_EQ(Pool(kNationGermany, target), 50);
        EXPECT_EQ(Pool(kNationHungary, target), 0);
        // The counters show what the pools cannot: a type drawing on itself would end with the
        // same 50 in its pool, but its built counter would have risen.
        EXPECT_EQ(Built(kNationGermany, target) + Built(kNationHungary, target), 0);
    }
}

TEST_F(PoolSteps, AircraftConvertWithArmamentsFromTheGroundPool) {
    const int old = w.AddAircraft({.name = "Old Bomber", .cls = 4, .nat = kNationGermany});
    const int neu = w.AddAircraft({.name = "New Bomber", .cls = 4, .nat = kNationGermany});
    // Aircraft use the same import fields as ground elements, but the index refers to the aircraft
    // table.
    gAircraft[neu].importFrom = int16_t(old);
    gAircraft[neu].maxImport = -9999;
    gAircraft[neu].importCost = 5;
    AircraftPoolAt(gAircraftPool, kNationGermany, old) = 31;
    Arms(kNationGermany) = 100;

    ConvertAirEquipment(kSideAxis, true);

    // 10 % of 31 is 3.1, rounded up to 4; at 5 armaments each that costs 20 of the 100.
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationGermany, neu), 4);
    EXPECT_EQ(AircraftPoolAt(gAircraftBuilt, kNationGermany, neu), 4);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationGermany, old), 27);
    EXPECT_EQ(Arms(kNationGermany), 80);
    EXPECT_EQ(
        Messages(kEventCatAircraftConversions),
        (std::vector<std::string>{
            "___ Germany ___", "4 x Old Bomber (1/39) converted to New Bomber (1/39), spent 20 ARMAMENTS"}));
}

// ---- Scrapping ---------------------------------------------------------------------------

TEST_F(PoolSteps, ObsoleteStockIsScrappedATenthATurn) {
    struct Case_s {
        int pool, scrapped;
    };
    // A tenth is rounded down, but at least one goes: 95 gives 9, while 7 and 1 both give 1.
    for (const Case_s c : {Case_s{7, 1}, Case_s{95, 9}, Case_s{1, 1}, Case_s{10, 1}, Case_s{250, 25}}) {
        SCOPED_TRACE(c.pool);
        SetUp();
        w.Date(1943, 1, 10);
        // ScrapObsoletePools takes no side as an argument; the nations it works on follow from
        // this field.
        gGameState.playerSide = kSideAxis;
        // A cost of 9 divides by 3, so each gun brings exactly 3 armaments and no rounding blurs
        // the sum: 9 guns out of 95 bring 27.
        const int gun = Gun("Old Gun", kNationGermany, 9);
        gGroundElems[gun].last = 1941;
        gGroundElems[gun].lastMonth = 6;
        // 254 means no delay: the type is obsolete from the month after its last one.
        gGroundElems[gun].scrapType = 254;
        // A German gun in Hungarian hands: the stock is scrapped where it lies, and the holder
        // gets the armaments.
        Pool(kNationHungary, gun) = c.pool;
        Arms(kNationHungary) = 100;
        ScrapObsoletePools();
        EXPECT_EQ(Pool(kNationHungary, gun), c.pool - c.scrapped);
        // Soft: a third of the cost of each.
        EXPECT_EQ(Arms(kNationHungary), 100 + 9 * c.scrapped / 3);
        EXPECT_EQ(Messages(kEventCatElemScrapping),
                  (std::vector<std::string>{"___ Hungary ___",
                                            std::to_string(c.scrapped) + " x Old Gun (1/39), gained " +
                                                std::to_string(9 * c.scrapped / 3) + " ARMAMENTS"}));
    }
}

TEST_F(PoolSteps, ObsoleteDatesAndTheSideDecideWhatIsScrapped) {
    // Obsolete: past the last month plus the delay of scrapType.
    struct Case_s {
        // The rows pin down the delay on both sides of its end: 254 gives none, 0 one year and 2
        // two years, while 255 is still not obsolete in September 1945. With a last month of June
        // 1941, the value 0 turns between June and July 1942.
        int scrapType, year, month;
        bool obsolete;
    };
    const Case_s cases[] = {{254, 1941, 7, true}, {254, 1941, 6, false}, {0, 1942, 6, false},
                            {0, 1942, 7, true},   {2, 1943, 7, true},    {2, 1943, 6, false},
                            {255, 1945, 9, false}};
    const int gun = Gun("Gun", kNationGermany);
    const int plane = w.AddAircraft({.name = "Plane", .cls = 4, .nat = kNationGermany});
    // Gun and plane get the same last month, so one table of dates can serve both checks.
    gGroundElems[gun].last = 1941;
    gGroundElems[gun].lastMonth = 6;
    gAircraft[plane].lastYear = 1941;
    gAircraft[plane].lastMonth = 6;
    for (const Case_s& c : cases) {
        SCOPED_TRACE(std::to_string(c.scrapType) + " " + std::to_string(c.year) + "/" +
                     std::to_string(c.month));
        w.Date(c.year, c.month, 1);
        gGroundElems[gun].scrapType = uint8_t(c.scrapType);
        EXPECT_EQ(IsElementObsolete(gun), c.obsolete);
        // Aircraft read 0 as never.
        gAircraft[plane].scrapType = uint8_t(c.scrapType);
        EXPECT_EQ(IsAircraftObsolete(plane), c.scrapType == 0 ? false : c.obsolete);
    }
    // The scrapType without delay is the strictest one, so only the missing last year can keep the
    // gun from being obsolete.
    gGroundElems[gun].last = 0;
    gGroundElems[gun].scrapType = 254;
    EXPECT_FALSE(IsElementObsolete(gun)) << "a type without a last year never is";

    // A last month left open is read in the year the delay reaches: its
    // September when that is 1945, else its December.
    struct OpenCase_s {
        int last, year, month;
        bool obsolete;
    };
    // With one year of delay, a last year of 1944 reaches 1945 and holds through September, so
    // October is the first obsolete month. A last year of 1945 reaches 1946 and holds through
    // December, so January 1947 is the first.
    const OpenCase_s open[] = {{1944, 1945, 9, false},
                               {1944, 1945, 10, true},
                               {1945, 1946, 10, false},
                               {1945, 1946, 12, false},
                               {1945, 1947, 1, true}};
    for (const OpenCase_s& c : open) {
        SCOPED_TRACE(std::to_string(c.last) + " open, " + std::to_string(c.year) + "/" +
                     std::to_string(c.month));
        w.Date(c.year, c.month, 1);
        gGroundElems[gun].last = int16_t(c.last);
        gGroundElems[gun].lastMonth = 0;
        gGroundElems[gun].scrapType = 0; // one year
        EXPECT_EQ(IsElementObsolete(gun), c.obsolete);
        gAircraft[plane].lastYear = int16_t(c.last);
        gAircraft[plane].lastMonth = 0;
        // Aircraft need a 1 for the one year that ground elements write as 0, because 0 means
        // never for them.
        gAircraft[plane].scrapType = 1;
        EXPECT_EQ(IsAircraftObsolete(plane), c.obsolete);
    }
    // Closes the open month again for the part below. With the one-year delay still set, the gun
    // is obsolete from July 1942 and so in January 1943 as well.
    gGroundElems[gun].lastMonth = 6;

    // Only the moving side's nations scrap.
    w.Date(1943, 1, 1);
    gGroundElems[gun].last = 1941;
    Pool(kNationSoviet, gun) = 50;
    // The same obsolete stock on the other side: that it stays at 50 shows that the side decides
    // and not the type.
    Pool(kNationGermany, gun) = 50;
    gGameState.playerSide = kSideSoviet;
    ScrapObsoletePools();
    EXPECT_EQ(Pool(kNationSoviet, gun), 45);
    EXPECT_EQ(Pool(kNationGermany, gun), 50);
    // 5 guns at the default cost of 6, a third of it each: 5 x 6 / 3 = 10.
    EXPECT_EQ(Messages(kEventCatElemScrapping),
              (std::vector<std::string>{"5 x Gun (1/39), gained 10 ARMAMENTS"}))
        << "no heading for the Soviet Union";
}

TEST_F(PoolSteps, ArmourHeldByUnitsAndAircraftFlownByGroupsStay) {
    w.Date(1943, 1, 10);
    gGameState.playerSide = kSideAxis;
    const int tank = w.AddElemType({.name = "Old Tank", .type = 12, .nat = kNationGermany, .buildCost = 30});
    // Like the first tank in all but its name, so that a unit using it is the only reason for a
    // different result.
    const int heldTank =
        w.AddElemType({.name = "Held Tank", .type = 12, .nat = kNationGermany, .buildCost = 30});
    const int bomber =
        w.AddAircraft({.name = "Old Bomber", .cls = 4, .nat = kNationGermany, .buildCost = 60});
    const int flown =
        w.AddAircraft({.name = "Flown Bomber", .cls = 4, .nat = kNationGermany, .buildCost = 60});
    const int fighter =
        w.AddAircraft({.name = "Old Fighter", .cls = 0, .nat = kNationGermany, .buildCost = 60});
    for (int t : {tank, heldTank}) {
        // January 1943 lies past every month of 1941, so with no delay the last month does not
        // matter here.
        gGroundElems[t].last = 1941;
        gGroundElems[t].scrapType = 254;
        Pool(kNationGermany, t) = 40;
    }
    for (int a : {bomber, flown, fighter}) {
        gAircraft[a].lastYear = 1941;
        gAircraft[a].scrapType = 254;
        AircraftPoolAt(gAircraftPool, kNationGermany, a) = 40;
    }
    // The table lists only heldTank. This makes the units built from it holders of that type and
    // leaves the other tank without one.
    const int ob =
        w.AddObType({.suffix = "Panzer", .type = 4, .obClass = 1, .nat = 1, .toe = {{heldTank, 10}}});
    const int unit = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob});
    // The air group needs a unit as its base. It uses the same table, so it counts as a second
    // holder of heldTank.
    const int base = w.AddUnit({.name = "Base", .nat = kNationGermany, .x = 21, .y = 20, .obType = ob});
    // Only the type the group flies is protected; the Old Bomber has the same class and cost but
    // no group.
    w.AddAirGroup({.name = "KG 1", .nat = kNationGermany, .aircraft = flown, .base = base});
    // Checks the ground the test stands on: if the units were not counted as holders, the pools
    // below would prove nothing about the rule.
    ASSERT_EQ(CountUnitsWithElement(kNationGermany, heldTank), 2);
    ASSERT_EQ(CountUnitsWithElement(kNationGermany, tank), 0);
    Arms(kNationGermany) = 0;

    ScrapObsoletePools();

    // A tenth of 40 is 4, for armour as for guns.
    EXPECT_EQ(Pool(kNationGermany, tank), 36);
    EXPECT_EQ(Pool(kNationGermany, heldTank), 40);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationGermany, bomber), 36);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationGermany, flown), 40);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationGermany, fighter), 40) << "class 0 is never scrapped";
    // Armour: 30 x 4 x 50 / 300; aircraft: 60 x 4 x 50 / 600.
    EXPECT_EQ(Arms(kNationGermany), 20 + 20);
    EXPECT_EQ(Messages(kEventCatAircraftScrapping),
              (std::vector<std::string>{"___ Germany ___", "4 x Old Bomber (1/39), gained 20 ARMAMENTS"}));
    (void)unit;
}

// ---- Exports -----------------------------------------------------------------------------

TEST_F(PoolSteps, GermanyExportsToAlliesBelowTheirThresholdsWhileItsPoolLasts) {
    Arms(kNationGermany) = 500000;
    Arms(kNationFinland) = 9999;
    Arms(kNationItaly) = 10000; // at its threshold: none
    Arms(kNationRumania) = 0;
    // The thresholds differ by nation: Hungary still receives with 19999, while Italy gets nothing
    // at 10000.
    Arms(kNationHungary) = 19999;
    Arms(kNationSlovakia) = 0;
    // Rumania has no armaments at all and would qualify, so only its surrender keeps it out.
    gGameState.nationStatus[kNationRumania] = 1;
    ExportArmaments();
    // A hundredth of 500000 would be 5000, yet each nation gets 4000: the export to one nation is
    // capped there. Three of the five receive it.
    EXPECT_EQ(Arms(kNationGermany), 500000 - 3 * 4000);
    EXPECT_EQ(Arms(kNationFinland), 13999);
    EXPECT_EQ(Arms(kNationItaly), 10000);
    EXPECT_EQ(Arms(kNationRumania), 0);
    EXPECT_EQ(Arms(kNationHungary), 23999);
    EXPECT_EQ(Arms(kNationSlovakia), 4000);
    EXPECT_EQ(Messages(kEventCatArmamentsExports),
              (std::vector<std::string>{"4000 x ARMAMENTS exported to Finland",
                                        "4000 x ARMAMENTS exported to Hungary",
                                        "4000 x ARMAMENTS exported to Slovakia"}));

    // 250 armaments a nation, halved twice by usages of 50 %, rounded up:
    // 125, then 63.
    SetUp();
    Arms(kNationGermany) = 25000;
    gGameState.productionUsage[kProductionUsageGerman] = 50;
    gGameState.productionUsage[kProductionUsageAxisAllies] = 50;
    ExportArmaments();
    EXPECT_EQ(Arms(kNationFinland), 63);
    EXPECT_EQ(Arms(kNationSlovakia), 63);
    // All five allies start from 0 and are below their thresholds, so 5 x 63 = 315 leave the
    // German pool.
    EXPECT_EQ(Arms(kNationGermany), 25000 - 5 * 63);

    // A hundredth of the pool, for each ally.
    SetUp();
    Arms(kNationGermany) = 101;
    ExportArmaments();
    EXPECT_EQ(Arms(kNationFinland), 1);
    EXPECT_EQ(Arms(kNationItaly), 1);
    // The share is fixed before the first export: 101 / 100 = 1 for each of the five. Taken anew
    // from the shrinking pool it would fall to 0 once 99 were left, and only two nations would be
    // served.
    EXPECT_EQ(Arms(kNationGermany), 96);
    SetUp();
    Arms(kNationGermany) = 99;
    ExportArmaments();
    EXPECT_EQ(Arms(kNationGermany), 99) << "below 100 nothing is exported";
    EXPECT_TRUE(Messages(kEventCatArmamentsExports).empty());
}

// ---- Pools of the allied and occupied nations ---------------------------------------------

TEST_F(PoolSteps, OccupiedNationsPassTheirPoolsToGermany) {
    const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = kNationCzech});
    const int plane = w.AddAircraft({.name = "Avia", .cls = 0, .nat = kNationCzech});
    Pool(kNationCzech, manpower) = 1000;
    // Squads pass over whole, unlike men: the 30 Czech and 7 Bulgarian ones make the 37 expected
    // in the German pool.
    Pool(kNationCzech, rifle) = 30;
    Pool(kNationBulgaria, manpower) = 500;
    Pool(kNationBulgaria, rifle) = 7;
    Pool(kNationYugoslavia, rifle) = 9;
    gGameState.nationStatus[kNationYugoslavia] = 1;
    // A Czech aircraft in the Polish pool: what counts is the nation holding it, not the one the
    // type belongs to.
    AircraftPoolAt(gAircraftPool, kNationPoland, plane) = 12;
    Pool(kNationHungary, vehicle) = 40;
    Pool(kNationFinland, vehicle) = 25;
    // A surrendered nation's vehicles are left where they are, so these 25 must not show up in the
    // German pool.
    gGameState.nationStatus[kNationFinland] = 1;
    Pool(kNationPoland, vehicle) = 15;
    // Together with Hungary's 40 and Poland's 15 this makes 155.
    Pool(kNationGermany, vehicle) = 100;

    ConvertNonGermanProduction();

    // A tenth of the Czech men, by the German usage of 1941 (85 % of 100).
    EXPECT_EQ(Pool(kNationGermany, manpower), 85);
    // The whole pool is emptied although only 85 men arrive; the rest is lost on the way.
    EXPECT_EQ(Pool(kNationCzech, manpower), 0);
    EXPECT_EQ(Pool(kNationBulgaria, manpower), 0) << "Bulgarian men are lost";
    EXPECT_EQ(Pool(kNationGermany, rifle), 37);
    EXPECT_EQ(Pool(kNationYugoslavia, rifle), 9) << "a surrendered Yugoslavia keeps its pool";
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationGermany, plane), 12);
    EXPECT_EQ(AircraftPoolAt(gAircraftPool, kNationPoland, plane), 0);
    // Vehicles go to the Axis pool; built counters stay.
    EXPECT_EQ(Pool(kNationGermany, vehicle), 155);
    EXPECT_EQ(Pool(kNationHungary, vehicle), 0);
    EXPECT_EQ(Pool(kNationFinland, vehicle), 25);
    EXPECT_EQ(Pool(kNationPoland, vehicle), 0);
    EXPECT_EQ(Built(kNationGermany, vehicle), 0);
}

// ---- Automatic builds ----------------------------------------------------------------------

class PoolBuilds : public PoolSteps {
  protected:
    // Ids filled in by SetUp. gun stands in no unit table, so no unit can lack it and only an
    // initial stock calls for it.
    int rifle = 0, tank = 0, labor = 0, gun = 0, ob = 0;
    void SetUp() override {
        // Must come first: it clears the world, and types added before it would be lost.
        PoolSteps::SetUp();
        gGameState.playerSide = kSideAxis;
        // Costs that divide the limits' bases, so no draw adds one.
        rifle = w.AddElemType({.name = "Rifle", .type = 1, .nat = kNationGermany, .buildCost = 10});
        tank = w.AddElemType({.name = "Tank", .type = 12, .nat = kNationGermany, .buildCost = 10});
        labor = w.AddElemType(
            {.name = "Labor", .type = kElemCodeLaborSquad, .nat = kNationGermany, .buildCost = 10});
        gun = Gun("New Gun", kNationGermany, 5);
        // Tanks and labour squads are in the table so that units lack them too; the builds must
        // still leave them out.
        ob = w.AddObType({.suffix = "Division",
                          .type = 4,
                          .obClass = 1,
                          .nat = 1,
                          .toe = {{rifle, 100}, {tank, 50}, {labor, 20}}});
    }
};

TEST_F(PoolBuilds, ArmamentsBuyWhatTheUnitsLackUpToTheTurnLimit) {
    // At 40 % the unit has 40 of its 100 rifles, 20 of 50 tanks and 8 of 20 labour squads, so it
    // is short of all three.
    const int u =
        w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob, .toePct = 40});
    // Makes sure that toePct filled the squads as the sums below assume; slot 0 is the rifle, the
    // first line of the table.
    ASSERT_EQ(gUnits[u].sqd[0].num, 40);
    Pool(kNationGermany, rifle) = 0;
    Arms(kNationGermany) = 30000;

    BuildInitialPools(kSideAxis);

    // Short 100 - 40 = 60; the limit is 500 / 10 (infantry doubles 250),
    // the armaments would allow 30000 x 2 / 100 / 10 = 60.
    EXPECT_EQ(Pool(kNationGermany, rifle), 50);
    EXPECT_EQ(Built(kNationGermany, rifle), 50);
    EXPECT_EQ(Pool(kNationGermany, tank), 0) << "armour is never bought";
    EXPECT_EQ(Pool(kNationGermany, labor), 0) << "labour squads are never bought";
    // 50 rifles at 10 armaments each.
    EXPECT_EQ(Arms(kNationGermany), 30000 - 500);
}

TEST_F(PoolBuilds, TheArmamentsBoundTheBuildAndNoNationBuildsBelow1000) {
    const int u =
        w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob, .toePct = 0});
    gUnits[u].maxTOE = 30; // counts as 50 % of the table
    ASSERT_EQ(gUnits[u].sqd[0].num, 0);
    // Enough to build at all, but too little for the whole shortage, so here the armaments set the
    // number and not the turn limit.
    Arms(kNationGermany) = 5000;
    BuildInitialPools(kSideAxis);
    // 50 short, 5000 x 2 / 100 / 10 = 10 paid for.
    EXPECT_EQ(Pool(kNationGermany, rifle), 10);
    EXPECT_EQ(Arms(kNationGermany), 4900);
    // The pool counts against the need: of the 50 wanted 40 are there. The 4900 armaments left pay
    // for 4900 x 2 / 100 / 10 = 9.8, cut to 9.
    Pool(kNationGermany, rifle) = 40;
    BuildInitialPools(kSideAxis);
    EXPECT_EQ(Pool(kNationGermany, rifle), 49) << "9 of the 10 short are paid for";

    Pool(kNationGermany, rifle) = 0;
    // By the same formula 999 would still pay for one rifle, so the 0 below comes from the floor
    // of 1000 and not from the price.
    Arms(kNationGermany) = 999;
    BuildInitialPools(kSideAxis);
    EXPECT_EQ(Pool(kNationGermany, rifle), 0);
    EXPECT_EQ(Arms(kNationGermany), 999);
}

TEST_F(PoolBuilds, SubUnitsNeedAThirdAndOffMapUnitsNothing) {
    const int parent =
        w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob, .toePct = 100});
    // It lacks all 100 rifles; counted as a full unit, it would ask for 100 instead of a third.
    const int sub =
        w.AddUnit({.name = "1st/A", .nat = kNationGermany, .x = 21, .y = 20, .obType = ob, .toePct = 0});
    // The link to the parent is what makes it a sub-unit.
    gUnits[sub].subTo = int16_t(parent);
    // At 0, 0 the unit is off the map. It lacks every rifle, so if it counted, the result would
    // rise above 33.
    w.AddUnit({.name = "Reserve", .nat = kNationGermany, .x = 0, .y = 0, .obType = ob, .toePct = 0});
    // Pays for 20000 x 2 / 100 / 10 = 40 rifles, and the turn limit is 50. Both lie above 33, so
    // the need alone decides.
    Arms(kNationGermany) = 20000;
    BuildInitialPools(kSideAxis);
    // The parent is full; the sub-unit needs 100 / 3 = 33.
    EXPECT_EQ(Pool(kNationGermany, rifle), 33);
}

TEST_F(PoolBuilds, AnInitialStockIsBuiltAQuarterATurn) {
    // No unit uses this gun, so what is built comes from the initial stock alone.
    gGroundElems[gun].initialBuild = 80;
    // 20000 x 2 / 100 / 5 = 80 guns could be paid for, well above the 20 of a turn, so the
    // armaments do not interfere.
    Arms(kNationGermany) = 20000;
    gGameState.productionUsage[kProductionUsageGerman] = 50;
    int built = 0;
    // The first two turns build 20 each and reach the 40; the third shows that the building then
    // stops.
    for (int turn = 0; turn < 3; ++turn) {
        BuildInitialPools(kSideAxis);
        // ceil(80 x 50 %) = 40 in all, at most ceil(80 / 4) = 20 a turn.
        built = std::min(40, built + 20);
        EXPECT_EQ(Pool(kNationGermany, gun), built);
        EXPECT_EQ(Built(kNationGermany, gun), built);
    }
    // Each of the 40 guns is paid for once, at 5 armaments.
    EXPECT_EQ(Arms(kNationGermany), 20000 - 40 * 5);

    // Not before the type's first month.
    SetUp();
    gGroundElems[gun].initialBuild = 80;
    // The fixture's date is August 1941, so the type has not arrived and its initial stock has to
    // wait.
    gGroundElems[gun].year = 1942;
    Arms(kNationGermany) = 20000;
    BuildInitialPools(kSideAxis);
    EXPECT_EQ(Pool(kNationGermany, gun), 0);
}

TEST_F(PoolBuilds, TheArmamentsCapTheBuildAndItsCost) {
    // A quarter of 400 would allow 100 guns a turn, so only the armaments can hold the number
    // down.
    gGroundElems[gun].initialBuild = 400;
    gGroundElems[gun].buildCost = 50;
    // Above the 1000 a nation needs to build at all, but the 2 % it may spend come to 30, less
    // than the 50 one gun costs.
    Arms(kNationGermany) = 1500;
    BuildInitialPools(kSideAxis);
    // At most 1500 x 2 / 100 / 50 = 0, at least 1 element.
    EXPECT_EQ(Pool(kNationGermany, gun), 1);
    // The single gun is paid in full, 50 armaments, although that is more than the 30 of the
    // share.
    EXPECT_EQ(Arms(kNationGermany), 1450);
}

} // namespace
