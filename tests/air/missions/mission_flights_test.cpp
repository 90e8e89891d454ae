#include "air/missions/mission_flights.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/values/force_values.h"
#include "air/groups/pilots.h"
#include "ground/attacks/shots.h"
#include "tests/air/combat/strike_world.h"
#include "tests/support/stream_bytes.h"

namespace {

std::vector<uint8_t> UnitStreamBytes() {
    const std::span<const uint8_t> bytes = SavedStreamBytes(kUnitRandomStream);
    return {bytes.begin(), bytes.end()};
}

// A plane's cannon against a column of unarmoured tanks: a hit always
// destroys one tank (no armour, a penetration far above anything it could
// meet), so the tanks lost count the hits.
class AntiArmourAttack : public StrikeWorld {
  protected:
    int column = 0, plane = 0;
    static constexpr int kTanks = 50;

    // sure: the cannon's accuracy far above its reach, every hit roll
    // succeeds; otherwise the reach dwarfs the accuracy over a large target
    // and the chance is a few ten thousandths at most.
    void Arm(bool sure, int ammo, int rof) {
        const int cannon = w.AddDevice({.name = "MK 101",
                                        .kind = 3,
                                        .range = sure ? 1 : 1000,
                                        .antiArmor = 5000,
                                        .acc = sure ? 100 : 1,
                                        .rof = rof,
                                        .blast = 5000});
        const int tank = w.AddElemType(
            {.name = "T-26", .type = 3, .nat = 12, .men = 3, .speed = 0, .size = sure ? 0 : 20});
        const int company =
            w.AddObType({.suffix = "Tank Battalion", .type = 1, .obClass = 1, .toe = {{tank, kTanks}}});
        column = w.AddUnit({.name = "107th", .nat = 12, .x = 31, .y = 28, .obType = company});
        const int group = w.AddAirGroup(
            {.name = "II./SchG 1", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 1});
        UpdatePlaneHighWater();
        for (int p = 1; p < kMaxPlanes && !plane; ++p)
            if (gPlanes[p].group == group && gPlanes[p].acType > 0) plane = p;
        ASSERT_GT(plane, 0);
        gPlanes[plane].wpn[0] = int16_t(cannon);
        gPlanes[plane].ammo[0] = int16_t(ammo);
        ASSERT_EQ(gUnits[column].sqd[0].num, kTanks);
    }
    int Hits() const { return kTanks - gUnits[column].sqd[0].num; }
};

// Every hit fires again with a third of the shots left, until the shots
// run out: 1, 3 and 9 shots give 1, 2 and 3 hits.
TEST_F(AntiArmourAttack, SureHitsFollowTheShotsDownByThirds) {
    struct Row {
        int ammo, rof, hits;
    };
    const Row rows[] = {{0, 4, 0}, {1, 1, 1}, {1, 2, 1},  {3, 1, 2}, {2, 4, 2},
                        {3, 3, 3}, {9, 3, 4}, {20, 4, 4}, {27, 3, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ammo << " rounds of " << r.rof);
        w.Clear();
        StrikeWorld::SetUp();
        plane = 0;
        Arm(true, r.ammo, r.rof);
        AirAttackElementWithWeapon(column, 0, plane, 0);
        EXPECT_EQ(Hits(), r.hits);
    }
}

// A miss ends the weapon's attack, however many shots are left: the unit's
// stream stands where the range roll, the hit chance's draws and that one
// missed roll left it, and nothing was hit.
TEST_F(AntiArmourAttack, AMissEndsTheAttackWithShotsLeft) {
    struct Row {
        int ammo, rof;
    };
    const Row rows[] = {{1, 1}, {1, 3}, {3, 3}, {27, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.ammo << " rounds of " << r.rof);
        w.Clear();
        StrikeWorld::SetUp();
        plane = 0;
        Arm(false, r.ammo, r.rof);
        const int cannon = gPlanes[plane].wpn[0];
        const Device_s& gun = DeviceAt(cannon);
        const int elem = gUnits[column].sqd[0].u;
        TevUnitRandoms_c& stream = *FindRandomStream(kUnitRandomStream);
        // Seeds until one whose first hit roll misses, read ahead on a copy
        // of the stream as the attack draws them.
        std::vector<uint8_t> afterMiss;
        for (uint32_t seed = 1; seed < 100 && afterMiss.empty(); ++seed) {
            SeedAllRandom(seed);
            const TevUnitRandoms_c start = stream;
            const int reach = gun.rg + gun.acc;
            const int rangeRoll = GetUnitRandom(column, reach);
            const int chance =
                GetHitChance(gun.acc, rangeRoll, reach, PilotScore(gPlanes[plane].pilot),
                             GroundElemAt(elem).size + 2, GetUnitHexFortValue(column) + 1, cannon, elem);
            const bool missed = GetUnitRandom(column, 100) >= chance;
            if (missed) afterMiss = UnitStreamBytes();
            stream = start;
        }
        ASSERT_FALSE(afterMiss.empty()) << "a seed whose first hit roll misses";
        AirAttackElementWithWeapon(column, 0, plane, 0);
        EXPECT_EQ(Hits(), 0);
        EXPECT_TRUE(UnitStreamBytes() == afterMiss) << "no roll after the miss";
    }
}

} // namespace
