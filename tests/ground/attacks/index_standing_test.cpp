// The unit-hex index says that it stands as a whole rebuild leaves it only
// while it does: after a unit's hex or presence is written through each
// family of writers (placing, destroying on and off the map, displacing,
// taking off the map and out of play, erasing, the editor's delays, the
// searches' scratch slot, clearing the tables, rewriting a chain), either it
// says so and a rebuild then changes nothing, or it says no.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/units/unit_edits.h"
#include "ground/attacks/displacement.h"
#include "ground/move/move_execution.h"
#include "tests/support/table_digest.h"
#include "state/queries/crossings.h"
#include "state/game/clear_scenario.h"
#include "state/stacks/hex_chains.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/battle/battle_world.h"
#include "turn/supply/scratch_unit.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// The units of a case: two German divisions in one hex (a, b), a unit
// attached to a and held off the map (c), a reinforcement not yet arrived
// (d), and a Soviet division across the front (s). c has the highest id,
// so that the unit count follows whether it takes part.
struct IndexUnits_s {
    int a = 0, b = 0, c = 0, d = 0, s = 0;
};

// What a rebuild reads and writes: the units (links and counter images
// among them), the chain heads, the unit count.
std::vector<uint64_t> IndexTablesNow() {
    return {DigestTableWords(1, gUnits, sizeof gUnits), DigestTableWords(2, gHexes, sizeof gHexes),
            uint64_t(gUnitCount)};
}

class IndexStanding : public BattleWorld {
  protected:
    IndexUnits_s u;
    void SetUp() override {
        BattleWorld::SetUp();
        u.a = German({64, 70});
        u.b = German({64, 70}, 0, "2nd");
        u.s = Soviet({66, 70});
        u.d = w.AddUnit({.name = "3rd", .nat = 1, .x = 62, .y = 70, .obType = foot, .delay = 3});
        u.c = Attached(engineer, u.a);
        RebuildUnitHexIndex();
    }
    void TearDown() override { SetPlainUnitHexIndex(false); }
};

TEST_F(IndexStanding, EveryWriterFamilyLeavesTheIndexStandingOnlyAsARebuildWould) {
    constexpr int kEither = -1;
    struct Writer_s {
        const char* name;
        void (*write)(const IndexUnits_s& u);
        int stands; // 1 it stands as rebuilt, 0 it does not, kEither as the rule's way goes
    };
    const Writer_s writers[] = {
        {"a unit placed on another hex", [](const IndexUnits_s& u) { PlaceUnitInHex(u.a, 63, 70, false); },
         1},
        {"a stack placed",
         [](const IndexUnits_s& u) {
             UnitList_s list{};
             list.ids[0] = u.b;
             list.flags[0] = 1;
             list.count = 1;
             PlaceStackAtHex(list, 63, 71, 0, false);
         },
         1},
        {"a unit destroyed on the map", [](const IndexUnits_s& u) { DestroyUnit(u.b, false, false); }, 0},
        {"a unit destroyed off the map", [](const IndexUnits_s& u) { DestroyUnit(u.c, false, false); }, 0},
        {"a unit destroyed to come back", [](const IndexUnits_s& u) { DestroyUnit(u.b, true, false); }, 1},
        {"a unit displaced", [](const IndexUnits_s& u) { DisplaceUnit(u.b); }, kEither},
        {"a unit taken off the map", [](const IndexUnits_s& u) { TakeUnitOffMap(u.a); }, 0},
        {"a unit off the map out of play", [](const IndexUnits_s& u) { RemoveUnitFromPlay(u.c); }, 0},
        {"a unit off the map erased", [](const IndexUnits_s& u) { EraseUnitRecord(u.c); }, 0},
        {"a unit delayed in the editor", [](const IndexUnits_s& u) { SetUnitDelay(u.a, 3); }, 0},
        {"a reinforcement arrived in the editor", [](const IndexUnits_s& u) { SetUnitDelay(u.d, 0); }, 0},
        {"the scratch slot written over a unit",
         [](const IndexUnits_s& u) {
             // A unit in the slot, rebuilt into the index, then the slot
             // cleared for a search.
             gUnits[kScratchUnit] = gUnits[u.a];
             gUnits[kScratchUnit].x = 65;
             RebuildUnitHexIndex();
             SetScratchUnitProfile({.side = 1});
         },
         0},
        {"a chain rewritten", [](const IndexUnits_s& u) { UnlinkUnitFromHex(u.a); }, 0},
        {"the unit count raised", [](const IndexUnits_s&) { ++gUnitCount; }, 0},
        // Last: it clears the formation and element tables too.
        {"the tables cleared", [](const IndexUnits_s&) { ClearScenarioData(); }, 0},
    };
    struct Start_s {
        std::vector<Unit_s> units;
        std::vector<Hex_s> hexes;
        GameState_s state;
        int count;
    };
    const auto start = std::make_unique<Start_s>(
        Start_s{{gUnits, gUnits + kMaxUnits}, {gHexes, gHexes + kMapCells}, gGameState, gUnitCount});
    int stood = 0, fell = 0;
    for (const Writer_s& writer : writers) {
        std::copy(start->units.begin(), start->units.end(), gUnits);
        std::copy(start->hexes.begin(), start->hexes.end(), gHexes);
        gGameState = start->state;
        gUnitCount = start->count;
        RebuildUnitHexIndex();
        ASSERT_TRUE(IndexStandsAsRebuilt()) << writer.name;
        const std::vector<uint64_t> written = IndexTablesNow();
        writer.write(u);
        // The writer wrote something: no case passes for doing nothing.
        EXPECT_NE(IndexTablesNow(), written) << writer.name;
        const bool stands = IndexStandsAsRebuilt();
        if (writer.stands != kEither) {
            EXPECT_EQ(stands, writer.stands == 1) << writer.name;
        }
        if (!stands) {
            ++fell;
            continue;
        }
        ++stood;
        const std::vector<uint64_t> before = IndexTablesNow();
        RebuildUnitHexIndex();
        EXPECT_EQ(IndexTablesNow(), before) << writer.name << ": the index said it stood as rebuilt";
    }
    EXPECT_GE(stood, 3);
    EXPECT_GE(fell, 10);
}

// Counted as rebuilt, the index keeps standing; the plain form never says
// it stands, and a step that would count it rebuilds it instead.
TEST_F(IndexStanding, CountingAsRebuiltKeepsItStandingAndThePlainFormNeverStands) {
    const uint32_t chains = gHexChainChanges;
    CountStandingIndexAsRebuilt();
    EXPECT_EQ(gHexChainChanges, chains + 1);
    EXPECT_TRUE(IndexStandsAsRebuilt());

    SetPlainUnitHexIndex(true);
    RebuildUnitHexIndex();
    EXPECT_FALSE(IndexStandsAsRebuilt());
    // The placing rebuilds whole: the unit lands where a rebuild puts it.
    PlaceUnitInHex(u.a, 63, 70, false);
    EXPECT_FALSE(IndexStandsAsRebuilt());
    EXPECT_EQ(FixtureHexChain(63, 70), (std::vector<int>{u.a}));
    SetPlainUnitHexIndex(false);
    EXPECT_TRUE(IndexStandsAsRebuilt());
}

} // namespace
