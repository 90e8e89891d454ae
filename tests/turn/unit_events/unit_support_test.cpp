// HQ support down the chain, supply consumption, isolation and the morale
// recovery of the "Unit Support" step on a small front.
#include "turn/unit_events/unit_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>
#include <utility>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/base_morale.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/settings/game_options.h"
#include "tests/turn/supply/supply_world.h"
#include "turn/supply/unit_needs.h"

namespace {

// The next draws of the unit's stream, (result, n) each; every later draw
// of the ring answers 0 to any bound below 2000.
void ScriptSupportDraws(int unit, std::initializer_list<std::pair<int, int>> draws) {
    // The stream is looked up by id and must already hold a row for the unit. A failed ASSERT
    // returns from this helper alone, so the calling test would go on with its ring unscripted.
    TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
    ASSERT_TRUE(s != nullptr && s->RowFilled(unit));
    float* ring = const_cast<float*>(s->RowPool(unit));
    const int at = s->RowPosition(unit);
    // The whole ring is overwritten, starting at the row's current position, so no seeded value is
    // left to turn up after the scripted ones.
    for (int k = 0; k < kRandomRingSize; ++k)
        ring[(at + k) % kRandomRingSize] = 0.0002f;
    int k = 0;
    // The added half aims at the middle of the result's interval: 10 below 200 is stored as 10.5 /
    // 200 = 0.0525, which scales back to 10.5 and truncates to 10. Without it, float rounding
    // could give 9.
    for (const auto& [result, n] : draws)
        ring[(at + k++) % kRandomRingSize] = (float(result) + 0.5f) / float(n);
}

// The texts are copied into strings, so a result outlives a later ClearEventMessages. The index
// buffer is static and is overwritten by the next call.
std::vector<std::u16string> Messages(int category) {
    static int found[kMaxEventMsgs];
    const int n = ListEventMessages(category, found);
    std::vector<std::u16string> texts;
    for (int i = 0; i < n; ++i)
        texts.emplace_back(gEventMsgs[found[i]].text);
    return texts;
}

// The engine's generator set so that its next EngRandom(100) is at least 10.
void NoRandomRecovery() {
    for (uint32_t seed = 1;; ++seed) {
        EngSeedRandom(seed);
        if (EngRandom(100) >= 10) {
            // Seeding again rewinds the generator, so the code under test receives the very draw
            // just checked. Nothing is promised about the draws after it.
            EngSeedRandom(seed);
            return;
        }
    }
}

// Fixture for HQ chains on side 1. Support needs are set by hand, so a unit's lack is simply
// sptNeed - support in the cases below.
class SupportWorld : public SupplyWorld {
  public:
    int hqType = 0;
    void SetUp() override {
        SupplyWorld::SetUp();
        SeedAllRandom(13);
        gDebugMode = false;
        gLogisticsLogOn = false;
        // Some tests count the messages of a category, so anything filed during set-up has to go
        // first.
        ClearEventMessages(true);
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        gGameState.options.words[1][kOptLogisticsLevel] = 100;
        gGameState.options.words[1][kOptMoraleLevel] = 100;
        // The whole front lies on the supply net unless a case clears a hex.
        for (int x = 60; x <= 80; ++x)
            for (int y = 60; y <= 80; ++y)
                gSupplyGrid[x * 140 + y] = 5000;
    }
    // An hhq of 0 leaves the HQ without a superior. Need and holding are cleared so that a new HQ
    // lacks nothing until a test says so.
    int Hq(int level, Hex h, int hhq = 0) {
        const int u = w.AddUnit(
            {.name = "HQ", .nat = 1, .x = h.x, .y = h.y, .obType = hqType, .hhq = hhq, .hq = level});
        gUnits[u].sptNeed = gUnits[u].support = 0;
        return u;
    }
    int Combat(Hex h, int hhq, int sptNeed, int support) {
        const int u = Unit(h, foot, 1, hhq);
        gUnits[u].sptNeed = int16_t(sptNeed);
        gUnits[u].support = int16_t(support);
        return u;
    }
};

// The corps should reach 5 + 100 + 6 + 10 = 121 and the army 5 + 121 = 126. Were the army summed
// before the corps, it would read the old 100 and end at 105.
TEST_F(SupportWorld, HqSupportNeedsGatherUpTheChainCorpsFirst) {
    const int army = Hq(kHqArmy, {64, 70});
    const int corps = Hq(kHqCorps, {65, 70}, army);
    gUnits[corps].sptNeed = 8;
    gUnits[corps].support = 3;      // lacks 5 itself
    gUnits[corps].hqSupport = 100;  // held before the sum: counted once
    Combat({66, 70}, corps, 10, 4); // lacks 6
    Combat({69, 70}, corps, 10, 0); // 4 hexes away: within range 5
    Combat({70, 74}, corps, 10, 0); // out of the corps' range
    Combat({66, 71}, corps, 5, 5);  // lacks nothing
    // Still due to arrive, so its lack of 10 must not show in the corps' total.
    const int late = Combat({66, 72}, corps, 10, 0);
    gUnits[late].delay = 2;
    gUnits[late].x = 0;
    ComputeHqSupportNeeds(1);
    EXPECT_EQ(gUnits[corps].hqSupport, 5 + 100 + 6 + 10);
    // The army sums the corps' lack and what the corps gathered.
    EXPECT_EQ(gUnits[army].hqSupport, 5 + gUnits[corps].hqSupport);
}

// Handing support down does not lower the army's own holding, except that a negative one is reset
// to 0. In the second case the corps gets 20, the army's hqSupport, although the army's support is
// 25. In the third the army holds 20 against 40 gathered, so the 30 wanted shrinks to 30 x 20 / 40
// = 15.
TEST_F(SupportWorld, HqsHandSupportDownWithinRangeAndShare) {
    struct Case {
        const char* name;
        int armySupport, armyHqSupport;
        Hex corpsAt;
        int expectedCorps, expectedArmySupport;
    };
    // The corps lacks 10 - 0 and gathered 20: it wants 30.
    const Case cases[] = {
        {"all it wants", 100, 50, {65, 70}, 30, 100},
        {"no more than the HQ holds", 25, 20, {65, 70}, 20, 25},
        {"scaled by the HQ's share", 20, 40, {65, 70}, 15, 20},
        {"a negative holding gives nothing", -5, 40, {65, 70}, 0, 0},
        {"at the army's 15 hexes", 100, 50, {76, 70}, 30, 100},
        {"beyond them", 100, 50, {77, 70}, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From column 61, a corps at column 76 is exactly 15 hexes away and still served; at 77 it
        // is 16 away and gets nothing.
        const int army = Hq(kHqArmy, {61, 70});
        gUnits[army].support = int16_t(c.armySupport);
        gUnits[army].hqSupport = c.armyHqSupport;
        const int corps = Hq(kHqCorps, c.corpsAt, army);
        gUnits[corps].sptNeed = 10;
        gUnits[corps].hqSupport = 20;
        DistributeHqSupport(1);
        EXPECT_EQ(gUnits[corps].support, c.expectedCorps);
        EXPECT_EQ(gUnits[army].support, c.expectedArmySupport);
        gUnits[army].player = gUnits[corps].player = 0; // out of the next case
    }
}

// Unlike an HQ under its army, a unit exactly at its corps' range of 5 gets nothing; at 4 hexes it
// receives its lack of 8, which is also recorded in hqSupply.
TEST_F(SupportWorld, UnitsDrawTheirLackStrictlyWithinRangeOrAlongAPath) {
    const int corps = Hq(kHqCorps, {65, 70});
    gUnits[corps].support = 50;
    const int near = Combat({69, 70}, corps, 10, 2);
    const int atRange = Combat({70, 70}, corps, 10, 2);
    // A leftover value, to show that the step resets hqSupply even for a unit it does not serve.
    gUnits[atRange].hqSupply = 7;
    DistributeHqSupport(1);
    EXPECT_EQ(gUnits[near].support, 10);
    EXPECT_EQ(gUnits[near].hqSupply, 8);
    EXPECT_EQ(gUnits[atRange].support, 2);
    EXPECT_EQ(gUnits[atRange].hqSupply, 0);

    // Off the supply net the scratch HQ must find a way to the unit's HQ.
    const int open = Combat({66, 72}, corps, 10, 0);
    // Both new units are near enough to the corps, so the path alone decides: this one has all six
    // hex sides closed, while the other can be reached over open ground.
    const int boxed = Combat({64, 74}, corps, 10, 0);
    gSupplyGrid[66 * 140 + 72] = 0;
    gSupplyGrid[64 * 140 + 74] = 0;
    for (int dir = 0; dir < 6; ++dir)
        w.Impassable(64, 74, dir);
    DistributeHqSupport(1);
    EXPECT_EQ(gUnits[open].support, 10);
    EXPECT_EQ(gUnits[boxed].support, 0);
}

TEST_F(SupportWorld, UnitsConsumeHalfTheirSuppliesAsFarAsTheyHoldThem) {
    gDebugMode = false;
    NoRandomRecovery();
    struct Case {
        const char* name;
        int percentHeld; // of the turn's consumption
        int expectedPct;
    };
    const Case cases[] = {{"plenty", 300, 100}, {"half", 50, 50}, {"none", 0, 0}};
    int64_t required = 0, consumed = 0;
    std::vector<std::pair<int, int>> units;
    for (const Case& c : cases) {
        const int u = Combat({65, 70}, 0, 0, 0);
        gUnits[u].inSupply = 5;
        gUnits[u].morale = 60;
        // S is one turn's consumption, and stocks are set as a percentage of it. With S = 100 the
        // "half" unit holds 50, eats all 50, is left with 0, and its need falls from 200 to 150.
        const int S = ComputeUnitNeeds(u, -1).supplies;
        ASSERT_GT(S, 0);
        gUnits[u].sup = S * c.percentHeld / 100;
        gUnits[u].sNeed = 2 * S;
        units.emplace_back(u, S);
        required += S;
        // Truncated unit by unit before adding, as in the check of C below; truncating the sum
        // instead could differ by a few pounds.
        consumed += int64_t(S) * c.expectedPct / 100;
    }
    ApplyUnitSupport(1);
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto [u, S] = units[i];
        const int C = S * cases[i].expectedPct / 100;
        EXPECT_EQ(gUnitAux[u].consumedPct, cases[i].expectedPct);
        EXPECT_EQ(gUnitAux[u].consumed, C);
        EXPECT_EQ(gUnits[u].sup, S * cases[i].percentHeld / 100 - C);
        EXPECT_EQ(gUnits[u].sNeed, 2 * S - C);
    }
    const auto texts = Messages(kEventCatSupplyUsage);
    ASSERT_EQ(texts.size(), 2u);
    // Pounds to tons, rounded up: 2000 lb gives 1, 2001 lb gives 2, and 0 stays 0.
    auto tons = [](int64_t lb) { return std::to_string((lb + 1999) / 2000); };
    EXPECT_EQ(texts[0], EngWiden(tons(required) + " tons of SUPPLIES required by units for consumption"));
    EXPECT_EQ(texts[1], EngWiden(tons(consumed) + " tons of SUPPLIES consumed by units"));
}

// A unit far behind the front with low morale, full stocks and no support
// need: one point back for resting, a second from the supply rolls.
TEST_F(SupportWorld, LowMoraleRecoversAwayFromTheEnemy) {
    // The rest point needs no roll. The supply point needs stocks and a first roll above fatigue
    // 0, so 10 passes and 0 fails. Refit goes through the whole sequence twice, hence six draws
    // and 30 + 2 + 2 = 34.
    struct Case {
        const char* name;
        int x;
        int status;
        bool routed;
        int held; // stocks in turns of consumption
        std::initializer_list<std::pair<int, int>> draws;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"rest and supply", 65, kUnitStatusReady, false, 3, {{10, 200}, {0, 55}, {0, 55}}, 32},
        {"the fatigue roll fails", 65, kUnitStatusReady, false, 3, {{0, 200}}, 31},
        {"no stocks to draw on", 65, kUnitStatusReady, false, 0, {{10, 200}, {0, 55}}, 31},
        {"refit recovers twice", 65, kUnitStatusRefit, false, 3,
         {{10, 200}, {0, 55}, {0, 55}, {10, 200}, {0, 55}, {0, 55}}, 34},
        {"routed", 65, kUnitStatusReady, true, 3, {}, 30},
        {"enemy control next to it", 70, kUnitStatusReady, false, 3, {}, 30},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the engine's own random recovery from adding a point that the case does not
        // expect.
        NoRandomRecovery();
        const int u = Combat({c.x, 70}, 0, 0, 0);
        Unit_s& unit = gUnits[u];
        unit.inSupply = 5;
        unit.morale = 30;
        unit.fat = 0;
        unit.routed = c.routed ? 1 : 0;
        for (Squad_s& s : unit.sqd)
            s.fat = 0;
        gGameState.unitStatus[u] = uint8_t(c.status);
        const int S = ComputeUnitNeeds(u, -1).supplies;
        unit.sup = c.held * S;
        unit.sNeed = S;
        // Guards the set-up: the base morale must lie well above the highest expected result, 34,
        // so that it cannot be what stops the recovery.
        ASSERT_GT(GetUnitBaseMorale(1, u, false), 40);
        // Scripted right before the step, because any draw made in between would use up the head
        // of the script.
        ScriptSupportDraws(u, c.draws);
        ApplyUnitSupport(1);
        EXPECT_EQ(unit.morale, c.expected);
        unit.player = 0; // out of the next case
    }
}

// A report takes both conditions: out of supply and far from the net. The grid holds thousandths
// of a movement point, with 0 standing for off the net. The second unit is out of supply but only
// 90 MP away, and the third is off the net but supplied, so one message remains.
TEST_F(SupportWorld, UnitsFarOffTheNetAreReportedIsolated) {
    const int cut = Combat({66, 70}, 0, 0, 0);
    gUnits[cut].inSupply = 0;
    gSupplyGrid[66 * 140 + 70] = 0; // 200 MP
    const int near = Combat({67, 70}, 0, 0, 0);
    gUnits[near].inSupply = 0;
    gSupplyGrid[67 * 140 + 70] = 90000; // 90 MP
    const int supplied = Combat({68, 70}, 0, 0, 0);
    gUnits[supplied].inSupply = 5;
    gSupplyGrid[68 * 140 + 70] = 0;
    ApplyUnitSupport(1);
    const auto texts = Messages(kEventCatIsolatedUnits);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], u"Unit Infantry Division is isolated at 66,70");
}

// Dumps gather their damaged stock back at once; other slots shed fatigue
// by the repair chance: (100 + 100) / 4 = 50 when every roll fails.
TEST_F(SupportWorld, DumpsRecoverAndSlotsRest) {
    const int dump =
        w.AddElemTypeAt(3020, {.name = "Supply Dump", .type = kElemCodeSupplyDump, .weapons = {}});
    NoRandomRecovery();
    const int u = Combat({65, 70}, 0, 0, 0);
    Unit_s& unit = gUnits[u];
    unit.inSupply = 5;
    unit.morale = 60;
    unit.fat = 0;
    const int S = ComputeUnitNeeds(u, -1).supplies;
    unit.sup = 3 * S;
    unit.sNeed = S;
    Squad_s& rifles = unit.sqd[0];
    rifles.fat = 40;
    rifles.dam = 0;
    Squad_s& dumps = unit.sqd[1];
    dumps.u = int16_t(dump);
    dumps.num = 10;
    dumps.dam = 5;
    dumps.fat = 30;
    // An empty script makes the unit's draws read 0, so the repair rolls fail and only the fixed
    // effects are left.
    ScriptSupportDraws(u, {});
    ApplyUnitSupport(1);
    // Two damaged give one back: 5 / 2 = 2 return, making 12, and the damaged count is cleared in
    // full, odd one included.
    EXPECT_EQ(dumps.num, 12);
    EXPECT_EQ(dumps.dam, 0);
    EXPECT_EQ(dumps.fat, 0);
    // Half of the 40 is shed at a chance of 50, whereas the dump slot drops to 0 at once.
    EXPECT_EQ(rifles.fat, 20);
}

} // namespace
