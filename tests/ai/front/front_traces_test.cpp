// The entry costs of the front line's searches, rule by rule, and what the
// searches answer: the path written target first, cut at the capacity, and
// the same in the plain form. The world: the Axis holds columns 20 .. 49,
// the Soviet side 50 .. 130, rows 0 .. 125, the Axis on move.
#include "ai/front/front_traces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ai/front/front_line_fixed.h"
#include "ai/values/ai_tables.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/settings/game_options.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// The searches further down write the last Axis column as a plain 49, which is this value less 1,
// so moving the split means moving those endpoints and expected costs as well.
constexpr int kTraceSplitX = 50; // first Soviet column

// The members are public because the row setups reach them through a FrontTraces&; inside a TEST_F
// body, which belongs to a derived class, protected members could not be used that way.
class FrontTraces : public ::testing::Test {
  public:
    FixtureWorld_c w;
    // Type ids handed out by AddObType in SetUp. Unit() reads an ob of 0 as "not given" and falls
    // back to inf.
    int inf = 0, fortOb = 0;

    // Runs before each test and again by hand before every table row, with no TearDown in between.
    // It therefore has to start with the clears and set again whatever a row may have changed, or
    // one row's world would leak into the next.
    void SetUp() override {
        w.Clear();
        ClearFrontLine();
        // The order is first column, first row, last column, last row. Rows that price column 19
        // or row 126 rely on these being one step outside.
        w.PlayArea(20, 0, 130, 125);
        w.Date(1942, 8, 1);
        w.Turn(5, 100);
        w.SideToMove(kSideAxis);
        w.ControlRect(20, 0, kTraceSplitX - 1, 125, kSideAxis);
        w.ControlRect(kTraceSplitX, 0, 130, 125, kSideSoviet);
        // Both unit types below name this id in their toe, so it has to be created first.
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
        inf = w.AddObType(
            {.suffix = "Infantry Division", .type = kObTypeInfantry, .obClass = 1, .toe = {{squad, 10}}});
        fortOb = w.AddObType({.suffix = "Fort", .type = kObTypeFort, .obClass = 1, .toe = {{squad, 10}}});
        // One strict row raises the pass count to 1 to reach the later-pass rule; the rows after
        // it need it back at 0.
        gGameState.aiPassCount = 0;
        gAiPosture = 0;
    }
    void TearDown() override {
        ClearFrontLine();
        // The plain form is a switch outside the fixture, so it is put back here too, in case a
        // test ends while it is on.
        SetPlainFrontTraces(false);
        gAiPosture = 0;
        w.Clear();
    }
    // Side 1 gets nation 1 and any other side nation 12. The stacks are linked again after every
    // unit, so a row can price hexes as soon as this returns. The returned id is also the index
    // into gAiUnitValues.
    int Unit(int side, int x, int y, int ob = 0) {
        const int id =
            w.AddUnit({.name = "U", .nat = side == 1 ? 1 : 12, .x = x, .y = y, .obType = ob ? ob : inf});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // Static, like Strength, so that the row lambdas can call it without capturing a fixture
    // object. It writes straight into the global work grid.
    static void Mark(int x, int y, int mark) { gAiHexMarks[WorkGridIndex(x, y)] = int16_t(mark); }
    // Index 0 of a map cell holds the Axis strength and index 1 the Soviet strength.
    static void Strength(int x, int y, int axis, int soviet) {
        gStrengthMap[WorkGridIndex(x, y)].side[0] = axis;
        gStrengthMap[WorkGridIndex(x, y)].side[1] = soviet;
    }
};

// One priced hex: setup changes the fresh world, then cost is evaluated against the resulting
// global state. The rule text only labels a failure.
struct CostRow_s {
    const char* rule;
    // May be left as {}, which makes an empty std::function; the loops test for that, since
    // calling an empty one throws.
    std::function<void(FrontTraces&)> setup;
    std::function<int()> cost;
    // The line route table also uses a negative number here, as a mark that its loop must work the
    // cost out.
    int expected;
};

// The front trace from (49, 100) toward (49, 10) unless a row says otherwise.
int Front(int x, int y) {
    // Start and target are fixed, and only the priced hex varies. A row whose rule depends on the
    // target, such as the lake hex being the target itself, calls FrontPathStepCost directly.
    return FrontPathStepCost(49, 100, 49, 10, x, y);
}

TEST_F(FrontTraces, FrontTraceCostsByRule) {
    // The leading number names the rule a row is meant to hit. Some neighbouring rows pin both
    // sides of a limit: water costs 1 at row 18 but 4 at row 19.
    const std::vector<CostRow_s> rows = {
        {"1 below the play area's rows", {}, [] { return Front(60, 126); }, 1},
        {"1 enemy hex in column 1 or 183",
         [](FrontTraces& t) {
             // Column 183 lies outside the usual 20 .. 130, so the area is widened first;
             // otherwise the hex would not count as an edge column inside the play area.
             t.w.PlayArea(1, 0, 183, 125);
             t.w.Control(183, 40, kSideSoviet);
         },
         [] { return Front(183, 40); }, 1},
        {"2 Lake Ladoga, not the target", [](FrontTraces& t) { t.w.Terrain(84, 10, kTerrainWater); },
         [] { return Front(84, 10); }, 9000},
        {"2 Lake Ladoga as the target is open water",
         [](FrontTraces& t) { t.w.Terrain(84, 10, kTerrainWater); },
         [] { return FrontPathStepCost(49, 100, 84, 10, 84, 10); }, 1},
        {"3 water in the north", [](FrontTraces& t) { t.w.Terrain(30, 18, kTerrainWater); },
         [] { return Front(30, 18); }, 1},
        {"3 water further south", [](FrontTraces& t) { t.w.Terrain(30, 19, kTerrainWater); },
         [] { return Front(30, 19); }, 4},
        {"4 land beyond the play area's columns", {}, [] { return Front(19, 40); }, 4000},
        {"5 the Axis never at (84, 16)", {}, [] { return Front(84, 16); }, 9000},
        {"6 enemy hex, locally stronger, enemy far away", [](FrontTraces&) { Strength(60, 40, 500, 0); },
         [] { return Front(60, 40); }, 9000},
        {"6 enemy hex, locally stronger, c halved to 0 near an enemy",
         [](FrontTraces& t) {
             // The strengths are those of the row above, which costs 9000. Only the Soviet unit
             // three columns to the east is new, and it brings the cost down to 1.
             Strength(60, 40, 500, 0);
             t.Unit(kSideSoviet, 63, 40);
         },
         [] { return Front(60, 40); }, 1},
        {"6 enemy stack in the hex: c = 2, at least 4",
         [](FrontTraces& t) {
             // The id is kept because the defence value is set per unit. The strength ratio gives
             // c = 2, but an occupied hex costs at least 4, so 4 is the answer.
             const int u = t.Unit(kSideSoviet, 60, 40);
             gAiUnitValues[u].defence = 10;
             Strength(60, 40, 500, 400);
         },
         [] { return Front(60, 40); }, 4},
        {"7 enemy hex the side is not stronger at", {}, [] { return Front(60, 40); }, 100},
        {"7 own hex next to enemy control", {}, [] { return Front(kTraceSplitX - 1, 40); }, 3},
        {"7 own hex next to enemy units, marked",
         [](FrontTraces& t) {
             // The row above prices this same hex at 3 from enemy control alone. A unit next door
             // together with a mark on the hex lowers it to 1.
             t.Unit(kSideSoviet, kTraceSplitX, 40);
             Mark(kTraceSplitX - 1, 40, 2);
         },
         [] { return Front(kTraceSplitX - 1, 40); }, 1},
        {"7 own hex in the rear", {}, [] { return Front(30, 40); }, 100},
    };
    for (const CostRow_s& r : rows) {
        // The first row sets the world up a second time after the framework's own call, which does
        // no harm because SetUp clears first.
        SetUp();
        if (r.setup) r.setup(*this);
        // EXPECT rather than ASSERT, so that one wrong row does not hide the results of the rows
        // after it.
        EXPECT_EQ(r.cost(), r.expected) << r.rule;
    }
}

// The strict trace from (49, 100) toward (49, 10), stepping from the hex
// west of the one priced, unless a row says otherwise.
int Strict(int x, int y, int budget = front_fixed::kTraceBudget) {
    // The budget is part of the price and not just a limit on the search: passing kRelaxedBudget
    // is what brings the relaxed rule 4 into play.
    return StrictPathStepCost(49, 100, 49, 10, budget, x - 1, y, x, y);
}

TEST_F(FrontTraces, StrictTraceCostsByRule) {
    // Rows that price the same hex show which condition tips the choice. Hex (30, 40) costs 20
    // with no enemy near, and 100 once a Soviet unit stands at (36, 40), six columns away and so
    // within 7.
    const std::vector<CostRow_s> rows = {
        {"1 below the play area's rows", {}, [] { return Strict(60, 126); }, 8000},
        {"1 a line hex", [](FrontTraces&) { Mark(60, 40, 2); }, [] { return Strict(60, 40); }, 1},
        {"2 water in the south-east", [](FrontTraces& t) { t.w.Terrain(105, 112, kTerrainWater); },
         [] { return Strict(105, 112); }, 3},
        {"2 water in the target's column", [](FrontTraces& t) { t.w.Terrain(49, 60, kTerrainWater); },
         [] { return Strict(49, 60); }, 3},
        {"3 the Axis at the west edge on a Soviet hex",
         [](FrontTraces& t) { t.w.Control(20, 40, kSideSoviet); }, [] { return Strict(20, 40); }, 3},
        {"4 relaxed retry: enemy land on the bottom row",
         {},
         [] { return Strict(80, 125, front_fixed::kRelaxedBudget); },
         20},
        {"5 enemy land in a later pass", [](FrontTraces&) { gGameState.aiPassCount = 1; },
         [] { return Strict(80, 124); }, 8000},
        {"5 the Neva while Leningrad is Soviet",
         [](FrontTraces& t) {
             // The same water hex costs 2 in the northern water row below, where no city is
             // placed. The Soviet city is what raises it to 8000.
             t.w.Terrain(84, 12, kTerrainWater);
             t.w.AddCityAt(front_fixed::kLocNorthA, "Leningrad", 88, 12, kSideSoviet, 12);
         },
         [] { return Strict(84, 12); }, 8000},
        {"6 northern water east of 80", [](FrontTraces& t) { t.w.Terrain(84, 12, kTerrainWater); },
         [] { return Strict(84, 12); }, 2},
        {"6 along row 0", {}, [] { return Strict(30, 0); }, 2},
        {"7 from (99, 113): water", [](FrontTraces& t) { t.w.Terrain(98, 113, kTerrainWater); },
         [] { return StrictPathStepCost(99, 113, 94, 112, front_fixed::kTraceBudget, 99, 113, 98, 113); }, 3},
        {"7 from (99, 113): own Crimean hex next to the enemy",
         [](FrontTraces& t) {
             // The order matters: the Axis block over rows 110 .. 115 comes first, then row 112 is
             // given back to the Soviet side. Hex (98, 113) is then Axis with enemy control just
             // north of it. The other way round, the block would cover row 112 again.
             t.w.ControlRect(90, 110, 100, 115, kSideAxis);
             t.w.ControlRect(90, 112, 100, 112, kSideSoviet);
         },
         [] { return StrictPathStepCost(99, 113, 94, 112, front_fixed::kTraceBudget, 99, 113, 98, 113); }, 1},
        {"7 from (99, 113): anything else",
         {},
         [] { return StrictPathStepCost(99, 113, 94, 112, front_fixed::kTraceBudget, 99, 113, 40, 113); },
         8000},
        {"8 Axis hex in the north next to enemy control", {}, [] { return Strict(kTraceSplitX - 1, 15); }, 1},
        {"9 water in the south", [](FrontTraces& t) { t.w.Terrain(30, 105, kTerrainWater); },
         [] { return Strict(30, 105); }, 2},
        {"9 water in the middle", [](FrontTraces& t) { t.w.Terrain(30, 50, kTerrainWater); },
         [] { return Strict(30, 50); }, 3},
        {"9 water between rows 90 and 100", [](FrontTraces& t) { t.w.Terrain(30, 95, kTerrainWater); },
         [] { return Strict(30, 95); }, 4},
        {"10 land beyond the play area's columns", {}, [] { return Strict(19, 40); }, 4000},
        {"11 Leningrad Soviet: the Axis keeps off (84, 16)",
         [](FrontTraces& t) { t.w.AddCityAt(front_fixed::kLocNorthA, "Leningrad", 88, 12, kSideSoviet, 12); },
         [] { return Strict(84, 16); }, 8000},
        {"12 empty enemy hex among line hexes",
         [](FrontTraces&) {
             // Five neighbours are marked: west, east and the three columns of the row above. Hex
             // (60, 40) itself must stay unmarked, since a marked hex already costs 1 under rule 1
             // and the row would no longer show rule 12.
             Mark(59, 40, 2);
             Mark(61, 40, 2);
             for (int x = 59; x <= 61; ++x)
                 Mark(x, 39, 2);
         },
         [] { return Strict(60, 40); }, 1},
        {"13 own hex next to enemy control the grid reached",
         [](FrontTraces&) { gSupplyGrid[WorkGridIndex(kTraceSplitX, 40)] = 5; },
         [] { return Strict(kTraceSplitX - 1, 40); }, 1},
        {"15 own hex under enemy pressure: 12 + 6 / defence",
         [](FrontTraces& t) { t.Unit(kSideSoviet, kTraceSplitX, 40); },
         [] { return Strict(kTraceSplitX - 2, 40); }, 18},
        {"15 ... in heavy urban ground (defence 4)",
         [](FrontTraces& t) {
             // The division is in whole numbers: 12 + 6 / 4 = 12 + 1 = 13, against 12 + 6 / 1 = 18
             // for the same hex without the urban terrain.
             t.Unit(kSideSoviet, kTraceSplitX, 40);
             t.w.Terrain(kTraceSplitX - 2, 40, kTerrainHeavyUrban);
         },
         [] { return Strict(kTraceSplitX - 2, 40); }, 13},
        {"15 own start hex, enemy 3 away: 24 + 12 / defence",
         [](FrontTraces& t) { t.Unit(kSideSoviet, kTraceSplitX + 1, 40); },
         [] { return Strict(kTraceSplitX - 2, 40); }, 36},
        {"16 enemy land", {}, [] { return Strict(70, 40); }, 8000},
        {"17 own hex with an enemy within 7", [](FrontTraces& t) { t.Unit(kSideSoviet, 36, 40); },
         [] { return Strict(30, 40); }, 100},
        {"18 own hex, no enemy near", {}, [] { return Strict(30, 40); }, 20},
    };
    for (const CostRow_s& r : rows) {
        SetUp();
        if (r.setup) r.setup(*this);
        EXPECT_EQ(r.cost(), r.expected) << r.rule;
    }
}

// The line route from (30, 40) toward (40, 40), stepping east (direction 0:
// 1 more for the Axis) unless a row says otherwise.
int Route(int mode, int x, int y) {
    return LineRouteStepCost(30, 40, 40, 40, mode, x - 1, y, x, y);
}

TEST_F(FrontTraces, LineRouteCostsByRule) {
    // Expected costs include the surcharge for the step. Clear ground going east is 20 - 1 + 1 =
    // 20 and heavy urban 12 - 4 + 1 = 9. Going west, the same clear 19 becomes 23 for the Axis and
    // 20 for the Soviet side.
    const std::vector<CostRow_s> rows = {
        {"-9 on the line", [](FrontTraces&) { Mark(35, 40, 4); }, [] { return Route(-9, 35, 40); }, 2},
        {"-9 off the line", {}, [] { return Route(-9, 35, 40); }, 31},
        {"water", [](FrontTraces& t) { t.w.Terrain(35, 40, kTerrainWater); },
         [] { return Route(-1, 35, 40); }, 2},
        {"clear: 20 less its hold value 1", {}, [] { return Route(-1, 35, 40); }, 20},
        {"light woods", [](FrontTraces& t) { t.w.Terrain(35, 40, kTerrainLightWoods); },
         [] { return Route(-1, 35, 40); }, 17},
        {"heavy urban: 12 less 4", [](FrontTraces& t) { t.w.Terrain(35, 40, kTerrainHeavyUrban); },
         [] { return Route(-1, 35, 40); }, 9},
        {"heavy urban with a fort: at least 3",
         [](FrontTraces& t) {
             // The hold value of 9 takes 12 down to 3, which is just the floor, and the eastward
             // step makes it 4.
             t.w.Terrain(35, 40, kTerrainHeavyUrban);
             t.w.Fort(35, 40, 250);
             gGameState.options.words[kSideAxis][kOptFortLevel] = 100; // hold value 4 + 5
         },
         [] { return Route(-1, 35, 40); }, 4},
        {"a fort at the origin", [](FrontTraces& t) { t.Unit(kSideAxis, 30, 40, t.fortOb); },
         [] { return Route(-1, 35, 40); }, 19},
        {"-3 own stack", [](FrontTraces& t) { t.Unit(kSideAxis, 35, 40); }, [] { return Route(-3, 35, 40); },
         3},
        {"0 or more: across a river", [](FrontTraces& t) { t.w.River(34, 40, 0, false); },
         [] { return Route(0, 35, 40); }, kMoveCostClosed + 1},
        {"0 or more: into the target across a river", [](FrontTraces& t) { t.w.River(39, 40, 0, false); },
         [] { return Route(0, 40, 40); },
         // 1 more for the step east; 1 in all where the river follows the pattern
         -1},
        {"enemy land", {}, [] { return Route(-1, kTraceSplitX, 40); }, kMoveCostClosed + 1},
        {"the Axis pays 4 stepping west",
         {},
         [] { return LineRouteStepCost(30, 40, 40, 40, -1, 36, 40, 35, 40); },
         23},
        {"the Soviet side pays 1 stepping west", [](FrontTraces& t) { t.w.SideToMove(kSideSoviet); },
         [] { return LineRouteStepCost(60, 40, 70, 40, -1, 66, 40, 65, 40); }, 20},
    };
    for (const CostRow_s& r : rows) {
        SetUp();
        if (r.setup) r.setup(*this);
        // A negative value stands for the river row, whose cost depends on the river pattern at
        // the target: 1 + 1 = 2 if it matches, 19 + 1 = 20 if not. It is asked after the setup has
        // placed the river. The hex is fixed at (40, 40), so another row marked this way would be
        // judged by that hex too.
        const int expected = r.expected >= 0 ? r.expected : HasRiverInDirectionPattern(40, 40, 0) ? 2 : 20;
        EXPECT_EQ(r.cost(), expected) << r.rule;
    }
}

TEST_F(FrontTraces, TracesRunAlongTheOwnEdgeTargetFirst) {
    // The own column next to the enemy costs 3 a hex, everything else 100:
    // the trace from (49, 30) to (49, 20) follows column 49 north.
    std::vector<HexXY_s> path(front_fixed::kTraceBudget);
    // The last two arguments are the cost budget and the capacity of the buffer, in that order.
    // Here both equal the buffer's size.
    const int n =
        TraceFrontPath(49, 30, 49, 20, path.data(), front_fixed::kTraceBudget, front_fixed::kTraceBudget);
    // Going from row 30 to row 20 takes at least ten steps, and the origin is left out, so fewer
    // than 10 hexes cannot be a whole path. ASSERT stops the test before path[0] is read from a
    // failed trace.
    ASSERT_GE(n, 10);
    EXPECT_EQ(path[0].x, 49);
    EXPECT_EQ(path[0].y, 20);
    for (int i = 0; i < n; ++i) {
        // This is stricter than its message: no hex of the path may lie anywhere on row 30, so a
        // sideways first step would fail as well.
        EXPECT_NE(path[size_t(i)].y, 30) << "the origin is not written";
        EXPECT_EQ(HexControlAt(path[size_t(i)].x, path[size_t(i)].y).owner, kSideAxis) << i;
    }
    // Cut at the capacity: the hexes nearest the target are kept.
    std::vector<HexXY_s> cut(3);
    // The answer is the number of hexes written, not the length of the full route, so it equals
    // the capacity.
    EXPECT_EQ(TraceFrontPath(49, 30, 49, 20, cut.data(), front_fixed::kTraceBudget, 3), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cut[size_t(i)].x, path[size_t(i)].x);
        EXPECT_EQ(cut[size_t(i)].y, path[size_t(i)].y);
    }
    // A trace that starts on its target succeeds with an empty path; 0 is not the answer for a
    // missing route.
    EXPECT_EQ(TraceFrontPath(49, 30, 49, 30, path.data(), front_fixed::kTraceBudget, 10), 0);
    // A budget below the cheapest route finds none.
    EXPECT_EQ(TraceFrontPath(49, 30, 49, 20, path.data(), 20, 10), front_fixed::kTraceNoRoute);
}

TEST_F(FrontTraces, PlainFormAnswersTheSamePaths) {
    // The sides alternate over columns 40 .. 64 and rows 10 .. 109, so units also stand on ground
    // the other side controls: i = 1 puts a Soviet unit at (47, 23), i = 2 an Axis unit at (54,
    // 36). The row step of 13 gives all 30 units different rows, so no two share a hex.
    for (int i = 0; i < 30; ++i)
        Unit(i % 2 ? kSideSoviet : kSideAxis, 40 + (i * 7) % 25, 10 + (i * 13) % 100);
    w.Terrain(49, 50, kTerrainWater);
    w.Terrain(48, 51, kTerrainHeavyWoods);
    struct Ends_s {
        int ex, ey, sx, sy;
    };
    // One long run up the Axis edge, one that starts on Soviet ground and ends on Axis ground, and
    // one straight east across the split.
    const Ends_s ends[] = {{49, 120, 49, 0}, {55, 100, 45, 10}, {30, 60, 60, 60}};
    for (const Ends_s& e : ends)
        for (int kind = 0; kind < 3; ++kind) {
            // Fresh buffers for each round, so hexes left by an earlier search cannot pass for a
            // match.
            std::vector<HexXY_s> a(front_fixed::kTraceBudget), b(front_fixed::kTraceBudget);
            // Both forms go through this one lambda, which keeps their arguments identical; only
            // the global switch differs between the two calls.
            auto run = [&](HexXY_s* path) {
                switch (kind) {
                case 0:
                    return TraceFrontPath(e.ex, e.ey, e.sx, e.sy, path, front_fixed::kTraceBudget,
                                          front_fixed::kTraceBudget);
                case 1:
                    // The relaxed budget is used here so that the comparison also covers the
                    // strict trace's relaxed rules.
                    return TraceFrontPathStrict(e.ex, e.ey, e.sx, e.sy, path, front_fixed::kRelaxedBudget,
                                                front_fixed::kTraceBudget);
                default:
                    // This search takes its mode between the budget of 4000 and the capacity.
                    return TraceLineRoute(e.ex, e.ey, e.sx, e.sy, path, 4000, -1, front_fixed::kTraceBudget);
                }
            };
            const int fast = run(a.data());
            SetPlainFrontTraces(true);
            const int plain = run(b.data());
            // Switched off before the comparisons, because a failing ASSERT leaves the test body
            // at once.
            SetPlainFrontTraces(false);
            // With equal counts, one loop bound serves both buffers, and only the entries actually
            // written are compared.
            ASSERT_EQ(fast, plain) << "kind " << kind << " from " << e.ex << "," << e.ey;
            for (int i = 0; i < fast; ++i)
                ASSERT_TRUE(a[size_t(i)].x == b[size_t(i)].x && a[size_t(i)].y == b[size_t(i)].y) << i;
        }
}

} // namespace
