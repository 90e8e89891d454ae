// The fatigue step on a small front, driven draw by draw: the next numbers
// of a unit's random stream are written into its ring, so each case names
// the rolls it needs; every later draw of the ring reads as 0.
#include "turn/unit_events/unit_fatigue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "state/records/map_records.h"

#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/settings/game_options.h"
#include "tests/turn/supply/supply_world.h"

namespace {

// The next draws of the unit's stream: (result, n) for a draw below n, in
// the order they will be made; the rest of the ring answers 0 to any bound
// below 2000.
void ScriptDraws(int unit, std::initializer_list<std::pair<int, int>> draws) {
    TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
    ASSERT_TRUE(s != nullptr && s->RowFilled(unit));
    float* ring = const_cast<float*>(s->RowPool(unit));
    const int at = s->RowPosition(unit);
    for (int k = 0; k < kRandomRingSize; ++k)
        ring[(at + k) % kRandomRingSize] = 0.0002f;
    int k = 0;
    for (const auto& [result, n] : draws)
        ring[(at + k++) % kRandomRingSize] = (float(result) + 0.5f) / float(n);
}

int CountMessages(int category) {
    static int found[kMaxEventMsgs];
    return ListEventMessages(category, found);
}

int Position(int unit) {
    return FindRandomStream(kUnitRandomStream)->RowPosition(unit);
}

class FatigueWorld : public SupplyWorld {
  public:
    int rifle = 0, foreignRifle = 0, oneSlot = 0;
    void SetUp() override {
        SupplyWorld::SetUp();
        SeedAllRandom(11);
        gDebugMode = false;
        gLogisticsLogOn = false;
        rifle = w.AddElemType({.name = "Rifles", .type = 1, .nat = 1, .men = 9, .weapons = {}});
        foreignRifle = w.AddElemType({.name = "Alpini", .type = 1, .nat = 3, .men = 9, .weapons = {}});
        oneSlot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{rifle, 10}}});
        gGameState.options.words[1][kOptLogisticsLevel] = 100;
        gGameState.options.words[1][kOptMoraleLevel] = 100;
    }
    // An Axis unit in supply at (x, 70) with one slot as given; no leader.
    int Division(int x, int num, int dam, int fat, int elem = 0) {
        const int u = w.AddUnit({.name = "7th", .nat = 1, .x = x, .y = 70, .obType = oneSlot, .morale = 60});
        Squad_s& s = gUnits[u].sqd[0];
        s.u = int16_t(elem ? elem : rifle);
        s.num = int16_t(num);
        s.dam = int16_t(dam);
        s.fat = uint8_t(fat);
        s.exp = 40;
        gUnits[u].inSupply = 5;
        return u;
    }
};

TEST_F(FatigueWorld, UnitFatigueIsWeightedByReadyElements) {
    const int u = Division(65, 10, 0, 20);
    Squad_s& second = gUnits[u].sqd[1];
    second.u = int16_t(rifle);
    second.num = 30;
    second.dam = 5;
    second.fat = 60;
    Squad_s& untyped = gUnits[u].sqd[2]; // no element type
    untyped.num = 50;
    untyped.fat = 99;
    UpdateUnitFatigue(u);
    EXPECT_EQ(gUnits[u].fat, (10 * 20 + 30 * 60) / 40);
    // Nothing ready: the unit keeps what it had.
    gUnits[u].sqd[0].num = gUnits[u].sqd[1].num = 0;
    gUnits[u].fat = 33;
    UpdateUnitFatigue(u);
    EXPECT_EQ(gUnits[u].fat, 33);
}

TEST_F(FatigueWorld, MoraleIsBoundedForEveryRecordTheStepReaches) {
    const int own = Division(65, 10, 0, 0);
    gUnits[own].morale = 120;
    // An empty record of the other side with morale 0.
    gUnits[500].morale = 0;
    gUnits[500].player = 2;
    // A record attached to a location beyond the first is skipped.
    gUnits[501].morale = 0;
    gUnits[501].hhq = 8192 + 5;
    ScriptDraws(own, {});
    AddUnitFatigue(1);
    EXPECT_EQ(gUnits[500].morale, 50);
    EXPECT_EQ(gUnits[501].morale, 0);
    EXPECT_EQ(gUnits[own].morale, 99);
}

// The gain of slot fatigue from fatigue 0 and morale 60: F = 140 / 5 = 28
// plus the scripted draw, scaled by supply, command, the Logistics Level and
// enemy control next to the hex.
TEST_F(FatigueWorld, SlotFatigueGainFollowsSupplyCommandAndLevel) {
    struct Case {
        const char* name;
        int x;        // 65 rear, 70 next to enemy-held hexes
        int inSupply; // 0 out of supply
        int front;    // command number
        int level;    // Logistics Level
        int hq;       // HQ level of the unit
        int roll;     // the draw added to F
        int startFat; // slot fatigue before
        int morale;
        int expected; // slot fatigue after
    };
    const Case cases[] = {
        {"rear, in supply", 65, 5, 0, 100, 0, 0, 0, 60, 7},
        {"enemy control next to it", 70, 5, 0, 100, 0, 0, 0, 60, 28},
        {"the roll adds to the gain", 70, 5, 0, 100, 0, 10, 0, 60, 38},
        {"out of supply doubles", 70, 0, 0, 100, 0, 0, 0, 60, 56},
        {"151 counts as in supply", 70, 151, 0, 100, 0, 0, 0, 60, 28},
        {"a command number divides by 8", 70, 5, 3, 100, 0, 0, 0, 60, 3},
        {"an HQ divides by 4", 70, 5, 0, 100, kHqCorps, 0, 0, 60, 7},
        {"Logistics Level 200 halves", 70, 5, 0, 200, 0, 0, 0, 60, 14},
        {"Logistics Level 50 doubles", 70, 5, 0, 50, 0, 0, 0, 60, 56},
        {"capped at 90", 70, 0, 0, 50, 0, 20, 0, 60, 90},
        // (200 - 10 - 1) / 5 + 36 = 73, x2 at level 50, x2 out of supply:
        // 10 + 292 wraps to 46.
        {"the byte wraps before the cap", 70, 0, 0, 50, 0, 36, 10, 1, 46},
        // (200 - 150 - 60) / 5 = -2: fatigue falls.
        {"fatigue above the cap falls to it", 70, 5, 0, 100, 0, 0, 150, 60, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGameState.options.words[1][kOptLogisticsLevel] = c.level;
        const int u = Division(c.x, 10, 0, c.startFat);
        gUnits[u].inSupply = uint8_t(c.inSupply);
        gUnits[u].front = int16_t(c.front);
        gUnits[u].hq = int16_t(c.hq);
        gUnits[u].morale = int16_t(c.morale);
        const int f = c.startFat;
        const int bound = (200 - f - (c.inSupply == 0 ? std::max(1, int(c.morale * 0.99)) : c.morale)) / 5;
        ScriptDraws(u, {{0, 100}, {c.roll, bound}});
        AddUnitFatigue(1);
        EXPECT_EQ(gUnits[u].sqd[0].fat, c.expected);
        EXPECT_EQ(gUnits[u].sqd[0].num, 10);
        gUnits[u].player = 0; // out of the next case
    }
}

// Each event fires once from scripted rolls; every later roll reads 0,
// which fires nothing for elements of the unit's own nation.
TEST_F(FatigueWorld, BreakdownRepairAndLossEvents) {
    // Budget: fatigue 0, morale 60, roll 0: F 28, /4 in the rear = 7; X 7,
    // /4 with no enemy next to it = 1.
    {
        SCOPED_TRACE("breakdown");
        const int u = Division(65, 10, 0, 0);
        const int damagedBefore = gGameState.damagedElems[1][rifle];
        ScriptDraws(u, {{0, 100}, {0, 28}, {5, 10}, {3, 200}, {80, 101}});
        AddUnitFatigue(1);
        const Squad_s& s = gUnits[u].sqd[0];
        EXPECT_EQ(s.num, 9);
        EXPECT_EQ(s.dam, 1);
        EXPECT_EQ(s.fat, 6); // 7, less 1 in 100 for the event
        EXPECT_EQ(gGameState.damagedElems[1][rifle], damagedBefore + 1);
    }
    {
        SCOPED_TRACE("a breakdown needs the morale roll");
        const int u = Division(65, 10, 0, 0);
        ScriptDraws(u, {{0, 100}, {0, 28}, {5, 10}, {3, 200}, {60, 101}});
        AddUnitFatigue(1);
        EXPECT_EQ(gUnits[u].sqd[0].num, 10);
        EXPECT_EQ(gUnits[u].sqd[0].fat, 7);
    }
    {
        SCOPED_TRACE("repair: two damaged give one back");
        const int u = Division(65, 5, 4, 0);
        gGameState.damagedElems[1][rifle] = 4;
        const int destroyedBefore = gGameState.destroyedElems[0][1][rifle];
        // The foreign repair's experience roll is drawn and fails on the
        // nation; the breakdown's pair (damaged first) fails; then the
        // repair: 1 < 4 + 1, 90 > exp 40, 90 > morale 60, level roll 10
        // first, then 50 > 10.
        // clang-format off
        ScriptDraws(u, {{0, 100}, {0, 28}, {99, 100}, {3, 4}, {0, 5}, {1, 200}, {90, 100}, {90, 100}, {10, 100},
                        {50, 100}});
        // clang-format on
        AddUnitFatigue(1);
        const Squad_s& s = gUnits[u].sqd[0];
        EXPECT_EQ(s.num, 6);
        EXPECT_EQ(s.dam, 2);
        EXPECT_EQ(gGameState.damagedElems[1][rifle], 2);
        EXPECT_EQ(gGameState.destroyedElems[0][1][rifle], destroyedBefore + 1);
    }
    {
        SCOPED_TRACE("foreign elements: repaired by experience, else lost");
        const int u = Division(65, 5, 3, 0, foreignRifle);
        gGameState.damagedElems[1][foreignRifle] = 3;
        const int destroyedBefore = gGameState.destroyedElems[0][1][foreignRifle];
        ScriptDraws(u, {{0, 100}, {0, 28}, {10, 100}});
        AddUnitFatigue(1);
        const Squad_s& s = gUnits[u].sqd[0];
        EXPECT_EQ(s.num, 6);
        EXPECT_EQ(s.dam, 0);
        EXPECT_EQ(gGameState.damagedElems[1][foreignRifle], 0);
        EXPECT_EQ(gGameState.destroyedElems[0][1][foreignRifle], destroyedBefore + 2);
    }
    {
        SCOPED_TRACE("exhausted loss");
        // Fatigue 90: F = (200 - 90 - 60) / 5 = 10, /4 = 2; X 92 (slot
        // capped at 90), /4 = 23.
        const int u = Division(65, 5, 3, 90);
        gGameState.damagedElems[1][rifle] = 3;
        // clang-format off
        ScriptDraws(u, {{0, 100}, {0, 10}, {99, 100}, {2, 3}, {0, 5}, {1, 5}, {100, 200}, {5, 200}, {90, 100},
                        {10, 100}, {50, 100}});
        // clang-format on
        AddUnitFatigue(1);
        const Squad_s& s = gUnits[u].sqd[0];
        EXPECT_EQ(s.num, 5);
        EXPECT_EQ(s.dam, 2);
        EXPECT_EQ(s.fat, 89);
        EXPECT_EQ(gGameState.damagedElems[1][rifle], 2);
    }
}

TEST_F(FatigueWorld, MoraleDropsStopAtOne) {
    gDebugMode = true; // the drops are filed in the debug category
    ClearEventMessages(true);
    struct Case {
        const char* name;
        int morale, inSupply, slotFat;
        int rollA, rollB; // the fatigue/morale pair
        int expected;
        int messages;
    };
    const Case cases[] = {
        {"fatigue/morale roll", 60, 5, 50, 90, 10, 59, 1},
        {"the first roll must beat morale", 60, 5, 50, 50, 10, 60, 0},
        {"the second must be below fatigue", 60, 5, 50, 90, 60, 60, 0},
        {"out of supply", 60, 0, 0, 0, 0, 59, 1},
        {"out of supply at morale 1 stays 1", 1, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEventMessages(true);
        const int u = Division(65, 10, 0, c.slotFat);
        gUnits[u].morale = int16_t(c.morale);
        gUnits[u].inSupply = uint8_t(c.inSupply);
        if (c.rollA)
            ScriptDraws(u, {{c.rollA, 100}, {c.rollB, 100}});
        else
            ScriptDraws(u, {});
        AddUnitFatigue(1);
        EXPECT_EQ(gUnits[u].morale, c.expected);
        EXPECT_EQ(CountMessages(kEventCatDebugLog), c.messages);
        gUnits[u].player = 0; // out of the next case
    }
    gDebugMode = false;
}

TEST_F(FatigueWorld, OnlyTheSideToMoveArrivedAndOnTheMap) {
    const int own = Division(65, 10, 0, 0);
    const int late = w.AddUnit({.name = "8th", .nat = 1, .x = 0, .y = 0, .obType = oneSlot, .delay = 3});
    gUnits[late].sqd[0].fat = 0;
    const int soviet = w.AddUnit({.name = "9th", .nat = 12, .x = 75, .y = 70, .obType = sovietFoot});
    gUnits[soviet].sqd[0].fat = 0;
    const int before = Position(soviet);
    AddUnitFatigue(1);
    EXPECT_GT(gUnits[own].sqd[0].fat, 0);
    EXPECT_EQ(gUnits[late].sqd[0].fat, 0);
    EXPECT_EQ(gUnits[soviet].sqd[0].fat, 0);
    EXPECT_EQ(Position(soviet), before);
}

TEST_F(FatigueWorld, WinterStrikesAllButTheStrongestOfALocation) {
    struct Case {
        const char* name;
        int terrain;
        bool location;
        int pop;
        std::vector<int> fills; // percent of the table of organisation of each unit in the hex
        std::vector<bool> exposed;
    };
    const Case cases[] = {
        {"open ground", kTerrainClear, false, 0, {100}, {true}},
        {"an empty village", kTerrainClear, true, 0, {100}, {true}},
        {"one unit in a town", kTerrainClear, true, 10, {100}, {false}},
        {"two units in a town", kTerrainClear, true, 10, {60, 100}, {true, false}},
        {"two units in a city", kTerrainCity, true, 10, {60, 100}, {false, false}},
        {"three units in a city", kTerrainCity, true, 10, {60, 100, 30}, {false, false, true}},
        {"urban hexes shelter everyone", kTerrainUrban, true, 10, {60, 100, 30}, {false, false, false}},
    };
    int x = 61;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++x;
        w.Terrain(x, 62, c.terrain);
        if (c.location) w.AddCityAt(300 + x, "Town", x, 62, 1, 1, 1, c.pop);
        std::vector<int> units;
        for (int fill : c.fills)
            units.push_back(
                w.AddUnit({.name = "1st", .nat = 1, .x = x, .y = 62, .obType = oneSlot, .toePct = fill}));
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(IsExposedToWinter(units[i]), c.exposed[i]) << "unit " << i;
    }
    // Ski troops and Finns know the cold.
    const int ski = w.AddUnit({.name = "1st Ski", .nat = 1, .x = 62, .y = 64, .obType = oneSlot});
    const int finn = w.AddUnit({.name = "1st", .nat = kNationFinland, .x = 62, .y = 65, .obType = oneSlot});
    EXPECT_FALSE(IsExposedToWinter(ski));
    EXPECT_FALSE(IsExposedToWinter(finn));
}

TEST_F(FatigueWorld, WinterAttritionDamagesElementsLessBehindForts) {
    struct Case {
        const char* name;
        int year;
        int fortPoints;
        int expRoll, moraleRoll; // above 40 and 60 add the base loss again
        int base;                // ((100 - level^2) x 100 / 100) / (25 in 1941, else 50)
        int extra;               // base losses added by the two rolls
    };
    const Case cases[] = {
        {"1941", 1941, 0, 0, 0, 4, 0},
        {"experience and morale rolls", 1941, 0, 124, 124, 4, 2},
        {"fort level 5", 1941, 250, 0, 124, 3, 1},
        {"1942", 1942, 0, 124, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Date(c.year, 8, 15);
        w.Fort(66, 66, c.fortPoints);
        const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 66, .obType = oneSlot, .morale = 60});
        Squad_s& s = gUnits[u].sqd[0];
        s.num = 100;
        s.dis = 100;
        s.dam = 0;
        s.exp = 40;
        s.fat = 88;
        ScriptDraws(u, {{c.expRoll, 125}, {c.moraleRoll, 125}});
        EngSeedRandom(7);
        const int roll = EngRandom1(c.base);
        EngSeedRandom(7);
        ApplyWinterAttrition(u);
        const int d = c.base + roll + c.extra * c.base;
        EXPECT_EQ(s.dam, d);
        EXPECT_EQ(s.num, 100 - d);
        EXPECT_EQ(s.dis, s.num); // never more disabled than ready
        EXPECT_EQ(s.fat, 90);
        EXPECT_EQ(gUnits[u].morale, 59);
        gUnits[u].player = 0;
        gUnits[u].x = 0;
    }
}

// Next to an enemy stack every element lost from the ready count is either
// damaged or booked destroyed, and the ammunition falls by a hundredth.
TEST_F(FatigueWorld, FrontLineAttritionBooksEveryElementItTakes) {
    const int rear = Division(65, 200, 0, 0);
    w.AddUnit({.name = "Enemy", .nat = 12, .x = 71, .y = 70, .obType = sovietFoot});
    int lostInAll = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        EngSeedRandom(seed);
        const int u = Division(70, 200, 0, 0);
        gUnits[u].ammo = 1000;
        const int destroyed = gGameState.destroyedElems[0][1][rifle];
        const int damaged = gGameState.damagedElems[1][rifle];
        ApplyFrontLineAttrition(u);
        const Squad_s& s = gUnits[u].sqd[0];
        const int lost = 200 - s.num;
        EXPECT_EQ(lost, s.dam + gGameState.destroyedElems[0][1][rifle] - destroyed);
        EXPECT_EQ(gGameState.damagedElems[1][rifle] - damaged, s.dam);
        EXPECT_EQ(gUnits[u].ammo, 990);
        lostInAll += lost;
        gUnits[u].player = 0;
        gUnits[u].x = 0;
    }
    EXPECT_GT(lostInAll, 0);
    ApplyFrontLineAttrition(rear);
    EXPECT_EQ(gUnits[rear].sqd[0].num, 200);
    EXPECT_EQ(gUnits[rear].ammo, 1000);
}

} // namespace
