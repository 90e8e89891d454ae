// Zones of control, capture and the spread of control behind the front.
#include "engine/core/random.h"
#include "ground/attacks/displacement.h"
#include "ground/move/move_execution.h"
#include "ground/zoc/zone_control.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "tests/ground/move/move_world.h"

namespace {

class ZocTest : public MoveWorld {};

TEST_F(ZocTest, AnImpassableSideCutsTheZoneExceptInSnow) {
    const Hex east = Step(kCentre, 0);
    w.Impassable(kCentre.x, kCentre.y, 0);
    Soviet(east);
    EXPECT_EQ(ComputeHexZocBits(kCentre.x, kCentre.y), 0);
    AllWeather(kWeatherSnow);
    EXPECT_EQ(ComputeHexZocBits(kCentre.x, kCentre.y), 1 << 2);
    UpdateHexZoc(kCentre.x, kCentre.y);
    EXPECT_EQ(HexControlAt(kCentre.x, kCentre.y).zoc, 1 << 2);
}

TEST_F(ZocTest, AStrandedNonCombatUnitBetweenBothSidesIsDisplaced) {
    const int hq = Hq(kCentre, 12); // a Soviet HQ in an Axis hex
    Foot(Step(kCentre, 3));
    Soviet(Step(kCentre, 0));
    UpdateHexZoc(kCentre.x, kCentre.y);
    EXPECT_EQ(HexControlAt(kCentre.x, kCentre.y).zoc, (1 << 1) | (1 << 2));
    EXPECT_EQ(gUnits[hq].x, 0);
}

TEST_F(ZocTest, CaptureTakesLocationRailAndSurroundings) {
    w.ControlRect(60, 60, 80, 80, 2);
    const Hex next = Step(kCentre, 0);
    w.Rail(kCentre.x, kCentre.y, 0);
    HexAt(kCentre.x, kCentre.y).railAxis = 0;
    w.Fort(kCentre.x, kCentre.y, 100);
    const int loc = w.AddCity("Town", kCentre.x, kCentre.y, 2, 12);
    CityAt(loc).portValue = 7;
    CityAt(loc).supplyStore = 400;
    gGameState.turn = 5;
    RebuildUnitHexIndex();
    CaptureHex(kCentre.x, kCentre.y, 1, false);
    const HexControl_s& hc = HexControlAt(kCentre.x, kCentre.y);
    EXPECT_EQ(hc.owner, 1);
    EXPECT_EQ(hc.fortPoints, 0);
    EXPECT_EQ(CityAt(loc).player, 1);
    EXPECT_EQ(CityAt(loc).portValue, 1);
    EXPECT_LT(CityAt(loc).supplyStore, 200);
    EXPECT_NE(HexAt(kCentre.x, kCentre.y).railAxis, 0);
    EXPECT_EQ(HexAt(kCentre.x, kCentre.y).railSoviet, 0);
    EXPECT_EQ(HexAt(kCentre.x, kCentre.y).railDamage, 100);
    EXPECT_EQ(HexControlAt(next.x, next.y).owner, 1); // an empty neighbour is overrun
    EXPECT_FALSE(gMoveUndoAllowed);
}

TEST_F(ZocTest, RevealingAHiddenEnemyBesideACaptureEndsTheUndo) {
    // The hex is the side's own already: only what the capture reveals
    // beside it can take the undo away.
    w.ControlRect(60, 60, 80, 80, 1);
    gGameState.turn = 5;
    for (const int hidden : {0, 1}) {
        const int enemy = Soviet(Step(kCentre, 0));
        gUnits[enemy].hidden = int8_t(hidden);
        RebuildUnitHexIndex();
        gMoveUndoAllowed = 1;
        CaptureHex(kCentre.x, kCentre.y, 1, false);
        EXPECT_EQ(gUnits[enemy].hidden, 0) << hidden;
        EXPECT_EQ(gMoveUndoAllowed != 0, hidden == 0) << hidden;
    }
}

TEST_F(ZocTest, ABrigadeCaptureDoesNotSpread) {
    w.ControlRect(60, 60, 80, 80, 2);
    gGameState.turn = 5;
    CaptureHex(kCentre.x, kCentre.y, 1, true);
    EXPECT_EQ(HexControlAt(kCentre.x, kCentre.y).owner, 1);
    for (int d = 0; d < 6; ++d) {
        const Hex n = Step(kCentre, d);
        EXPECT_EQ(HexControlAt(n.x, n.y).owner, 2) << d;
    }
}

TEST_F(ZocTest, ControlSpreadsBehindTheFrontIntoUndefendedCutOffHexes) {
    // Side 2 holds the west, side 1 the east; a side-1 division holds its
    // ground, the rest of side 1's hexes have no supply.
    w.ControlRect(60, 60, 69, 80, 2);
    w.ControlRect(70, 60, 80, 80, 1);
    const int held = Foot({75, 70});
    RebuildUnitHexIndex();
    SpreadHexControl(1);
    EXPECT_EQ(HexControlAt(70, 64).owner, 2);
    EXPECT_EQ(HexControlAt(70, 64).startOwner, 2);
    EXPECT_EQ(HexControlAt(78, 64).owner, 2);
    EXPECT_EQ(HexControlAt(gUnits[held].x, gUnits[held].y).owner, 1);
    const Hex around = Step({75, 70}, 0);
    EXPECT_EQ(HexControlAt(around.x, around.y).owner, 1);
}

TEST_F(ZocTest, CaptureDamageRemovesFactoriesAndWrecksPorts) {
    const int port = w.AddElemType({.name = "Port", .type = kElemCodePort});
    const int arms = w.AddElemType({.name = "Arms", .type = kElemCodeArtilleryFactory});
    const int loc = w.AddCity("Port", 70, 70, 2, 12);
    City_s& c = CityAt(loc);
    c.factory[0] = int16_t(port);
    c.fNum[0] = 5;
    c.factory[1] = int16_t(arms);
    c.fNum[1] = 3;
    c.factory[2] = 1500;
    c.fNum[2] = 2;
    DamageCityFactories(loc, kCaptureDamage);
    EXPECT_EQ(c.factory[0], 0); // ids below 1480 are lost on capture
    EXPECT_EQ(c.factory[1], 0);
    EXPECT_EQ(c.factory[2], 1500);
    EXPECT_GE(c.damage[2], 26);
    EXPECT_LE(c.damage[2], 100);
    c.damage[2] = 98;
    DamageCityFactories(loc, 50);
    EXPECT_EQ(c.damage[2], 99); // ordinary damage stops below 100
}

TEST_F(ZocTest, DamageDrawsForEverySlotAndDestroysTheOtherSidesAttachedUnits) {
    // Ordinary damage: every one of the 20 slots draws its share, empty
    // ones too; a capture clears empty slots without a draw.
    const int loc = w.AddCity("Town", 70, 70, 2, 12);
    City_s& c = CityAt(loc);
    EngSeedRandom(7);
    DamageCityFactories(loc, 50);
    for (int slot = 0; slot < 20; ++slot) {
        EXPECT_GE(c.damage[slot], 1) << slot;
        EXPECT_LE(c.damage[slot], 50) << slot;
    }
    EngSeedRandom(7);
    for (int i = 0; i < 20; ++i)
        EngRandom1(50);
    const int next = EngRandom1(1000);
    EngSeedRandom(7);
    DamageCityFactories(loc, 50);
    EXPECT_EQ(EngRandom1(1000), next) << "one draw per slot";

    // A capture: the old owner's unit attached to the town is lost and
    // comes back in five turns; the captor's own attached unit stays.
    const int theirs = Soviet({75, 75});
    const int ours = Foot({65, 65});
    gUnits[theirs].hhq = int16_t(loc + kMaxUnits);
    gUnits[ours].hhq = int16_t(loc + kMaxUnits);
    RebuildUnitHexIndex();
    c.player = 1;
    DamageCityFactories(loc, kCaptureDamage);
    EXPECT_EQ(gUnits[theirs].x, 0);
    EXPECT_EQ(gUnits[theirs].y, 0);
    EXPECT_EQ(gUnits[theirs].delay, 5);
    EXPECT_EQ(gUnits[ours].x, 65);
    EXPECT_EQ(gUnits[ours].delay, 0);
    for (int slot = 0; slot < 20; ++slot)
        EXPECT_EQ(c.factory[slot], 0) << slot;
}

} // namespace
