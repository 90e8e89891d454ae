#include "ground/attacks/cut_off.h"

#include <gtest/gtest.h>

#include "state/records/map_records.h"
#include "tests/ground/front_world.h"

namespace {

class CutOffTest : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int infantry = 0;
    const Hex kCentre{70, 70};
    void SetUp() override {
        SetUpFront(w);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 20}}});
    }
    void Ring(int side) {
        for (int d = 0; d < 6; ++d) {
            const Hex n = Step(kCentre, d);
            w.Control(n.x, n.y, side);
        }
    }
};

TEST_F(CutOffTest, FriendlyNeighboursPortsAndWater) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = infantry});
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 70, .y = 70, .obType = infantry, .hq = 4});
    const int held = w.AddUnit({.name = "Held", .nat = 1, .obType = infantry, .hhq = hq});
    EXPECT_FALSE(HasNoFriendlyNeighbour(u));
    EXPECT_FALSE(IsUnitCutOff(u));
    Ring(2);
    EXPECT_TRUE(HasNoFriendlyNeighbour(u));
    EXPECT_TRUE(IsUnitCutOff(u));
    EXPECT_TRUE(IsUnitCutOff(held)) << "off the map: judged at its HQ's hex";
    // The unit's own hex does not count, only the six around it; the
    // settled owner does not count either, only the current one.
    HexControlAt(70, 70).owner = 1;
    EXPECT_TRUE(IsUnitCutOff(u));
    const Hex east = Step(kCentre, 0);
    HexControlAt(east.x, east.y).startOwner = 1;
    EXPECT_TRUE(IsUnitCutOff(u));
    HexControlAt(east.x, east.y).owner = 1;
    EXPECT_FALSE(IsUnitCutOff(u)) << "one friendly neighbour is enough";
    EXPECT_FALSE(HasNoFriendlyNeighbour(u));
    HexControlAt(east.x, east.y).owner = 2;

    // A port on the coast keeps its sea line: only IsUnitCutOff knows it.
    const Hex west = Step(kCentre, 3);
    w.Terrain(west.x, west.y, kTerrainWater);
    EXPECT_TRUE(IsUnitCutOff(u)) << "water next to a hex without a port";
    const int town = w.AddCity("Port", 70, 70, 1, 1);
    EXPECT_TRUE(IsUnitCutOff(u)) << "a location without a port value";
    w.CityPort(town, 3);
    EXPECT_FALSE(IsUnitCutOff(u));
    EXPECT_TRUE(HasNoFriendlyNeighbour(u));
    w.Terrain(west.x, west.y, kTerrainClear);
    EXPECT_TRUE(IsUnitCutOff(u)) << "a port with no water beside it";

    // The Soviet side sees the same ring as friendly.
    const int sov = w.AddUnit({.name = "100th", .nat = 12, .x = 70, .y = 70, .obType = infantry});
    EXPECT_FALSE(IsUnitCutOff(sov));
    EXPECT_FALSE(IsUnitCutOff(0));
    EXPECT_FALSE(HasNoFriendlyNeighbour(9000));
}

TEST_F(CutOffTest, MapEdgeNeighboursDoNotExist) {
    // At the work grid's corner only the neighbours on the grid are looked at.
    w.PlayArea(0, 0, 5, 5);
    w.ControlRect(0, 0, 5, 5, 2);
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 1, .y = 0, .obType = infantry});
    EXPECT_TRUE(IsUnitCutOff(u));
    w.Control(2, 0, 1);
    EXPECT_FALSE(IsUnitCutOff(u));
}

} // namespace
