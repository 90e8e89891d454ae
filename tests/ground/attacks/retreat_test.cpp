// The retreat of the defenders of a lost battle, displacement and the
// destruction of units: where a defender goes, what happens when it has
// nowhere to go, the log of destroyed units and their remnants, captured
// weapons and stocks, and the map left behind.
#include "ground/attacks/retreat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "ground/attacks/displacement.h"
#include "forces/units/element_types.h"
#include "ground/move/move_execution.h"
#include "state/queries/hex_queries.h"
#include "state/messages/event_messages.h"
#include "state/settings/game_options.h"
#include "state/queries/unit_lists.h"
#include "state/records/unit_hex_index.h"
#include "ground/battle/battle_recording.h"
#include "state/settings/preferences.h"
#include "tests/ground/battle/fire_world.h"
#include "turn/supply/location_upkeep.h"

namespace {

// What every displacement must leave behind: each unit on the map is in the
// chain of its own hex and only there, no hex holds units of both sides, and
// no side stacks more than three units in a hex.
void ExpectMapInvariants() {
    std::map<int, int> chained;
    for (int x = gGameState.playMinX; x < gGameState.playMaxX; ++x)
        for (int y = gGameState.playMinY; y < gGameState.playMaxY; ++y) {
            int sides[4] = {};
            for (int u : FixtureHexChain(x, y)) {
                EXPECT_EQ(x, gUnits[u].x) << u;
                EXPECT_EQ(y, gUnits[u].y) << u;
                ++chained[u];
                ++sides[std::clamp<int>(gUnits[u].player, 0, 3)];
            }
            EXPECT_FALSE(sides[1] > 0 && sides[2] > 0) << x << "," << y;
            EXPECT_LE(sides[1], 3) << x << "," << y;
            EXPECT_LE(sides[2], 3) << x << "," << y;
        }
    for (int u = 1; u < gUnitCount; ++u) {
        if (gUnits[u].type != 0 && gUnits[u].x > 0) {
            EXPECT_EQ(1, chained[u]) << "unit " << u;
        }
    }
}

class RetreatTest : public BattleWorld {
  public:
    int partisanType = 0;
    void SetUp() override {
        BattleWorld::SetUp();
        partisanType = w.AddObType(
            {.suffix = "Partisan Battalion", .type = 23, .obClass = 4, .nat = 12, .toe = {{sovSquad, 10}}});
    }
    // A Soviet defender on the centre hex attacked by the Axis; the battle
    // hex is recorded in the game state's defender list.
    int Defender(const char* name = "100th") {
        const int d = Soviet(kCentre, 0, name);
        UnitList_s& l = gGameState.defenders;
        if (l.count == 0) {
            l = UnitList_s{};
            l.x = kCentre.x;
            l.y = kCentre.y;
        }
        l.ids[l.count] = d;
        l.flags[l.count++] = 1;
        return d;
    }
    static bool OnCentre(int unit) { return gUnits[unit].x == 70 && gUnits[unit].y == 70; }
};

// ---- Where a defender goes -------------------------------------------------------

TEST_F(RetreatTest, HexScoresFollowRailFortCrowdingDirectionAndEnemyGround) {
    const int d = Defender();
    w.ControlRect(60, 60, 80, 80, 2); // nothing of the enemy anywhere near
    w.LinkUnitsIntoHexes();
    const Hex east = Step(kCentre, 0);
    const int base = RateRetreatHex(d, east.x, east.y, 0);
    ASSERT_EQ(0, base % 1000) << "far from enemy ground a hex is worth a thousandfold";
    const int raw = base / 1000;
    ASSERT_GT(raw, 9);

    struct Case {
        const char* what;
        void (*change)(RetreatTest&, Hex);
        int dir;
        int expected;
    };
    const Case cases[] = {
        {"rail line of its side: 110 instead of 100", [](RetreatTest& t, Hex h) { t.w.Rail(h.x, h.y, 0); }, 0,
         (raw + 10) * 1000},
        {"fort of 100 points: + 100 / 25", [](RetreatTest& t, Hex h) { t.w.Fort(h.x, h.y, 100); }, 0,
         (raw + 4) * 1000},
        {"fort below 50 points counts nothing", [](RetreatTest& t, Hex h) { t.w.Fort(h.x, h.y, 49); }, 0,
         raw * 1000},
        {"entered westward: the Soviet bonus 6 of direction 0 becomes 0", [](RetreatTest&, Hex) {}, 3,
         (raw - 6) * 1000},
        {"a combat unit already there: - 5", [](RetreatTest& t, Hex h) { t.Soviet(h, 0, "7th"); }, 0,
         (raw - 5) * 1000},
        {"three units there: the score by ten",
         [](RetreatTest& t, Hex h) {
             for (const char* n : {"7th", "8th", "9th"})
                 t.w.AddUnit({.name = n, .nat = 12, .x = h.x, .y = h.y, .obType = t.sovArty});
         },
         0, raw / 10 * 1000},
        {"enemy ground next to it: fifty times only",
         [](RetreatTest& t, Hex h) {
             const Hex b = Step(h, 0);
             t.w.Control(b.x, b.y, 1);
         },
         0, raw * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int id = Defender();
        w.ControlRect(60, 60, 80, 80, 2);
        c.change(*this, east);
        w.LinkUnitsIntoHexes();
        EXPECT_EQ(c.expected, RateRetreatHex(id, east.x, east.y, c.dir));
    }
}

TEST_F(RetreatTest, TheDefenderTakesTheBestScoredFriendlyNeighbour) {
    struct Case {
        const char* what;
        int railDir;  // neighbour given a Soviet rail line, -1 none
        int axisDir;  // neighbour held by the Axis, -1 none
        int expected; // direction taken
    };
    const Case cases[] = {
        {"the Soviet side falls back east", -1, -1, 0},
        {"a rail line south-east outweighs the east", 1, -1, 1},
        {"an Axis-held east spoils its two neighbours: the first of the others best placed", -1, 0, 2},
        {"an Axis-held south-east spoils east and south-west: north-east", -1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int d = Defender();
        w.ControlRect(60, 60, 80, 80, 2);
        w.Control(kCentre.x, kCentre.y, 2);
        if (c.railDir >= 0) {
            const Hex r = Step(kCentre, c.railDir);
            w.Rail(r.x, r.y, 0);
        }
        if (c.axisDir >= 0) {
            const Hex a = Step(kCentre, c.axisDir);
            w.Control(a.x, a.y, 1);
        }
        gUnits[d].morale = 99;
        w.LinkUnitsIntoHexes();
        RetreatDefendingUnit(d, true, 2);
        const Hex want = Step(kCentre, c.expected);
        EXPECT_EQ(want.x, gUnits[d].x);
        EXPECT_EQ(want.y, gUnits[d].y);
        EXPECT_EQ(0, gUnits[d].cur) << "the retreat spends the unit's movement";
        EXPECT_EQ(1, HexControlAt(kCentre.x, kCentre.y).owner) << "the battle hex goes to the attacker";
        ExpectMapInvariants();
    }
}

TEST_F(RetreatTest, WithoutARetreatHexASuppliedDefenderRoutsAndAnUnsuppliedOneIsDestroyed) {
    for (const bool supplied : {true, false}) {
        SCOPED_TRACE(supplied ? "in supply" : "out of supply");
        SetUp();
        const int d = Defender(); // every neighbour is Axis ground
        gUnits[d].inSupply = supplied ? 50 : 0;
        // A friendly town to rout to, linked to the network, far from the Axis.
        const int town = w.AddCity("Refuge", 78, 70, 2, 12);
        w.CityLinked(town, true);
        w.ControlRect(76, 66, 80, 74, 2);
        w.LinkUnitsIntoHexes();
        RetreatDefendingUnit(d, true, 2);
        EXPECT_FALSE(OnCentre(d));
        if (supplied) {
            EXPECT_EQ(1, gUnits[d].routed);
            EXPECT_EQ(78, gUnits[d].x) << "routed back to the town";
            EXPECT_EQ(70, gUnits[d].y);
            EXPECT_EQ(0, gDestroyedUnits[0].obType) << "nothing destroyed";
        } else {
            EXPECT_EQ(0, gUnits[d].routed);
            EXPECT_EQ(255, gUnits[d].inSupply == 0 ? 255 : gUnits[d].inSupply);
            EXPECT_EQ(d, gDestroyedUnits[0].unitId);
            EXPECT_EQ(0, gUnits[d].x);
        }
        EXPECT_EQ(1, HexControlAt(kCentre.x, kCentre.y).owner);
        ExpectMapInvariants();
    }
}

TEST_F(RetreatTest, AFortFormationIsDestroyedInsteadOfRetreating) {
    const int fortType = w.AddObType(
        {.suffix = "Fortified Zone", .type = kObTypeFort, .obClass = 1, .nat = 12, .toe = {{sovSquad, 10}}});
    w.Control(kCentre.x, kCentre.y, 2);
    const int f = w.AddUnit({.name = "1st", .nat = 12, .x = kCentre.x, .y = kCentre.y, .obType = fortType});
    gGameState.defenders = UnitList_s{};
    gGameState.defenders.x = kCentre.x;
    gGameState.defenders.y = kCentre.y;
    w.ControlRect(71, 60, 80, 80, 2);
    w.LinkUnitsIntoHexes();
    RetreatDefendingUnit(f, true, 3);
    EXPECT_EQ(0, gUnits[f].x);
    EXPECT_EQ(1300, gUnits[f].delay) << "a fort never comes back";
    EXPECT_EQ(9, gDestroyedUnits[0].category) << "a Soviet fort is logged in category 9";
    EXPECT_EQ(1, HexControlAt(kCentre.x, kCentre.y).owner);
    ExpectMapInvariants();
}

// ---- Destroyed units -----------------------------------------------------------

TEST_F(RetreatTest, DestroyedUnitsAreLoggedOncePerTurnAndLeaveRemnantsSometimes) {
    int remnants = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        SetUp();
        SeedAllRandom(seed);
        // A Soviet town the Axis holds nearby: the remnants hide out near it.
        w.AddCity("Minsk", 76, 76, kSideAxis, kNationSoviet);
        const int d = Soviet(kCentre);
        const int twin = Soviet(Step(kCentre, 0)); // same name and type
        w.LinkUnitsIntoHexes();
        DestroyUnit(d, false, true);
        DestroyUnit(twin, false, false);
        EXPECT_EQ(d, gDestroyedUnits[0].unitId);
        EXPECT_EQ(kCentre.x, gDestroyedUnits[0].x);
        EXPECT_EQ(0, gDestroyedUnits[1].obType) << "the same name and type is logged once a turn";
        EXPECT_EQ(1300, gUnits[d].delay);
        EXPECT_EQ(0, gUnits[d].x);
        EXPECT_EQ(0, gUnits[d].hhq);
        for (int u = 1; u < gUnitCount; ++u)
            if (gUnits[u].type == partisanType) {
                ++remnants;
                // At a hideout two to nine rings out, numbered; raised with one
                // element, which the remnants join.
                const int away = HexDistance(kCentre.x, kCentre.y, gUnits[u].x, gUnits[u].y);
                EXPECT_GE(away, 2);
                EXPECT_LE(away, 9);
                EXPECT_EQ(std::string(gUnits[u].name), "1st");
                EXPECT_GT(gUnits[u].sqd[0].num, 1);
                int ids[4] = {};
                EXPECT_EQ(1, ListEventMessages(129, ids)) << "announced to the side not to move";
            }
        ExpectMapInvariants();
    }
    EXPECT_GT(remnants, 3);
    EXPECT_LT(remnants, 25) << "about one in five";
}

TEST_F(RetreatTest, ADestroyedUnitLosesItsOrderStatusAndWithdrawal) {
    const int d = German(kCentre);
    gGameState.unitStatus[d] = kUnitStatusReserve;
    gGameState.unitWithdrawal[d] = 20;
    gUnits[d].withdraw = 3;
    gUnits[d].withdrawTurn = 20;
    w.LinkUnitsIntoHexes();
    DestroyUnit(d, true, false);
    EXPECT_EQ(kUnitStatusReady, gGameState.unitStatus[d]);
    EXPECT_EQ(0, gGameState.unitWithdrawal[d]);
    EXPECT_EQ(0, gUnits[d].withdraw);
    EXPECT_EQ(0, gUnits[d].withdrawTurn);
    // It comes back at once, at a place of its side near its arrival hex.
    ASSERT_GT(gUnits[d].x, 0);
    EXPECT_EQ(kSideAxis, HexControlAt(gUnits[d].x, gUnits[d].y).owner);
    EXPECT_NE(0, gUnits[d].type) << "a German unit keeps its record to come back";
    EXPECT_NE(1300, gUnits[d].delay);
    ExpectMapInvariants();
}

TEST_F(RetreatTest, ADestroyedUnitsElementsAreLostOrGoBackToThePools) {
    // Out of supply and cut off the elements are mostly lost; the survivors
    // return to the pool with their men.
    const int d = German(kCentre);
    w.ControlRect(60, 60, 80, 80, 2);
    gUnits[d].inSupply = 0;
    w.LinkUnitsIntoHexes();
    const int manpower =
        w.AddElemTypeAt(3002, {.name = "Manpower", .type = kElemCodeManpower, .weapons = {}});
    ASSERT_EQ(manpower, FindElementTypeByCode(kElemCodeManpower));
    const int before = gUnits[d].sqd[0].num;
    ASSERT_GT(before, 0);
    const int poolBefore = gElemPool[1][squad];
    DestroyUnit(d, false, false);
    const int back = gElemPool[1][squad] - poolBefore;
    EXPECT_GE(back, 0);
    EXPECT_LT(back, before);
    EXPECT_EQ(back * 10, gElemPool[1][manpower]); // ten men a squad
    EXPECT_EQ(0, gUnits[d].sqd[0].num);
    EXPECT_EQ(0, gUnits[d].sup);
}

TEST_F(RetreatTest, CapturedWeaponsGoToTheCaptorsPool) {
    int captured = 0;
    const int before = gElemPool[1][gun];
    for (int i = 0; i < 2000; ++i)
        if (CheckWeaponCapture(0, 70, gun, 1)) ++captured;
    EXPECT_EQ(before + captured, gElemPool[1][gun]);
    EXPECT_EQ(captured, gElemBuilt[1][gun]);
    // A class-2 gun: 30 % pass the first roll, 70 % of those the class roll.
    EXPECT_GT(captured, 2000 * 21 / 100 - 80);
    EXPECT_LT(captured, 2000 * 21 / 100 + 80);
    // In the far north Finland, still fighting, takes them.
    int finnish = 0;
    for (int i = 0; i < 2000; ++i)
        if (CheckWeaponCapture(0, 10, gun, 1)) ++finnish;
    EXPECT_GT(finnish, 0);
    EXPECT_EQ(finnish, gElemPool[2][gun]);
    EXPECT_EQ(before + captured, gElemPool[1][gun]);
    // The Soviet side keeps what it captures.
    int soviet = 0;
    for (int i = 0; i < 500; ++i)
        if (CheckWeaponCapture(0, 10, gun, 2)) ++soviet;
    EXPECT_EQ(soviet, gElemPool[12][gun]);
    // A rifle squad (no capture class) is never taken.
    for (int i = 0; i < 500; ++i)
        EXPECT_FALSE(CheckWeaponCapture(0, 70, squad, 1));
    // A vehicle goes into the vehicle pool, about 30 % of the time.
    const int pool = AddPoolVehicles(1, 0);
    int trucks = 0;
    for (int i = 0; i < 1000; ++i)
        if (CheckWeaponCapture(0, 70, vehicle, 1)) ++trucks;
    EXPECT_EQ(pool + trucks, AddPoolVehicles(1, 0));
    EXPECT_GT(trucks, 200);
    EXPECT_LT(trucks, 400);
}

TEST_F(RetreatTest, CapturedStocksReachTheCapturingHqsDumps) {
    const int hq = Hq(Step(Step(kCentre, 3), 3), 3);
    const int attacker = German(Step(kCentre, 3), hq);
    const int d = Soviet(kCentre);
    gUnits[d].sup = 1000000000;
    gUnits[d].ammo = 1000000000;
    gUnits[d].fuel = 1000000000;
    w.ControlRect(71, 60, 80, 80, 2);
    w.LinkUnitsIntoHexes();
    gLastMovedUnit = attacker;
    DisplaceUnit(d);
    gLastMovedUnit = 0;
    const int supplies = gUnits[hq].sqd[kHqSupplyDumpSlot].dam;
    const int fuel = gUnits[hq].sqd[kHqFuelDumpSlot].dam;
    // A tenth or half of each stock is lost; the captor's share of a tenth
    // is 1/150 of supplies and 1/200 of ammunition (1/100 of fuel), over
    // 2000; of a half 1/30, 1/50 (1/20).
    EXPECT_GE(supplies, (100000000 / 150 + 100000000 / 200) / 2000);
    EXPECT_LE(supplies, (500000000 / 30 + 500000000 / 50) / 2000);
    EXPECT_GE(fuel, 100000000 / 100 / 2000);
    EXPECT_LE(fuel, 500000000 / 20 / 2000);
    EXPECT_FALSE(OnCentre(d));
    ExpectMapInvariants();
}

TEST_F(RetreatTest, SeizedStocksLoseATenthOrHalfAndTheEnemyGetsItsShare) {
    const int d = Soviet(kCentre);
    struct Case {
        int kind;
        int steady, shaken; // the enemy's divisor after a steady or a shaken second roll
    };
    for (const Case c : {Case{1, 150, 30}, Case{2, 200, 50}, Case{3, 100, 20}}) {
        SCOPED_TRACE(c.kind);
        for (int i = 0; i < 40; ++i) {
            int32_t& stock = c.kind == 1 ? gUnits[d].sup : c.kind == 2 ? gUnits[d].ammo : gUnits[d].fuel;
            stock = 600000;
            gUnits[d].morale = int16_t(i * 5 % 100);
            const int share = SeizeUnitStores(d, c.kind);
            const int loss = 600000 - stock;
            ASSERT_TRUE(loss == 60000 || loss == 300000) << loss;
            EXPECT_TRUE(share == loss / c.steady || share == loss / c.shaken) << share;
        }
    }
}

TEST_F(RetreatTest, NoStockIsCapturedWithoutAnEnemyMover) {
    const int hq = Hq(Step(Step(kCentre, 3), 3), 3);
    const int d = Soviet(kCentre);
    gUnits[d].sup = 1000000000;
    w.ControlRect(71, 60, 80, 80, 2);
    w.LinkUnitsIntoHexes();
    gLastMovedUnit = 0;
    DisplaceUnit(d);
    EXPECT_EQ(0, gUnits[hq].sqd[kHqSupplyDumpSlot].dam);
    EXPECT_LT(gUnits[d].sup, 1000000000) << "the stock is still lost";
}

// ---- The whole retreat step -------------------------------------------------------

TEST_F(RetreatTest, LostBattleDefendersAllLeaveTheHex) {
    const int a = Defender();
    const int b = Defender("101st");
    w.ControlRect(72, 60, 80, 80, 2);
    German(Step(kCentre, 3));
    w.LinkUnitsIntoHexes();
    RetreatDefenders(gGameState.defenders, 3);
    EXPECT_EQ(0, ListUnitsInHex(kCentre.x, kCentre.y, UnitListFilter::kOtherSide));
    for (int u : {a, b})
        EXPECT_FALSE(OnCentre(u)) << u;
    ExpectMapInvariants();
}

TEST_F(RetreatTest, AnUnsetMoraleLevelDividesNothing) {
    // The defender's Morale Level divides the odds; a word of 0 or less
    // reads as the normal 100 instead of failing.
    for (const int level : {0, -5}) {
        SCOPED_TRACE(level);
        SetUp();
        gGameState.options.words[2][kOptMoraleLevel] = int16_t(level);
        const int d = Defender();
        w.ControlRect(72, 60, 80, 80, 2);
        w.LinkUnitsIntoHexes();
        RetreatDefenders(gGameState.defenders, 20);
        EXPECT_FALSE(OnCentre(d));
        ExpectMapInvariants();
    }
}

// ---- Whole battles to each result ------------------------------------------------

class RetreatBattleTest : public FireWorld {
  public:
    void SetUp() override {
        FireWorld::SetUp();
        gPrefs.words[kPrefEffectsVolume] = 0;
        gPrefs.words[kPrefMessageLevel] = 0;
        gGameState.options.words[kOptionBlockGlobal][kOptSovietBonus] = 2; // NONE
    }
    // A Soviet town well behind the battle, linked to the network.
    void Refuge() {
        const int town = w.AddCity("Refuge", 78, 70, 2, 12);
        w.CityLinked(town, true);
        w.ControlRect(76, 66, 80, 74, 2);
    }
    int Fight(std::initializer_list<int> units, int type) {
        GameState_s& gs = gGameState;
        gs.attackers = UnitList_s{};
        for (int id : units) {
            gs.attackers.ids[gs.attackers.count] = id;
            gs.attackers.flags[gs.attackers.count++] = 1;
        }
        gs.attackerSide = 1;
        gs.attackType = int16_t(type);
        gCurrentBattle = 0;
        ResolveLandAttack(1, 0, target.x, target.y);
        return gBattles[1].result;
    }
    int Strong() {
        const int a = Armour(kCentre, "1st");
        Armour(kCentre, "2nd");
        Armour(kCentre, "3rd");
        return a;
    }
};

TEST_F(RetreatBattleTest, ABattleRunsToEachOfItsResults) {
    struct Case {
        const char* what;
        int expected;
        // Lays out the battle, answers the defender; the attackers follow.
        int (*layout)(RetreatBattleTest&);
        bool strong;
        int where; // the defender ends 0 off the map, 1 on the battle hex, 2 elsewhere on its ground
    };
    const Case cases[] = {
        {"a weak attack is held", kBattleHeld, [](RetreatBattleTest& t) { return t.SovietArmour(t.target); },
         false, 1},
        {"with its own ground behind it a steady defender retreats", kBattleRetreated,
         [](RetreatBattleTest& t) {
             t.w.ControlRect(72, 60, 80, 80, 2);
             return t.Soviet(t.target);
         },
         true, 2},
        {"hemmed in and in supply it routs to a town", kBattleRouted,
         [](RetreatBattleTest& t) {
             t.Refuge();
             return t.Soviet(t.target);
         },
         true, 2},
        {"hemmed in and out of supply it surrenders", kBattleSurrender,
         [](RetreatBattleTest& t) {
             const int d = t.Soviet(t.target);
             gUnits[d].inSupply = 0;
             return d;
         },
         true, 0},
        {"an HQ alone is displaced, which shatters it as a defender", kBattleShattered,
         [](RetreatBattleTest& t) {
             t.Refuge();
             return t.Hq(t.target, 3, 0, 12);
         },
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int d = c.layout(*this);
        gUnits[d].morale = 99; // steady: never fails the morale test of the retreat
        w.Control(target.x, target.y, 2);
        const int a = c.strong ? Strong() : German(kCentre);
        EXPECT_EQ(c.expected, Fight({a}, 2));
        const Unit_s& u = gUnits[d];
        const bool onTarget = u.x == target.x && u.y == target.y;
        switch (c.where) {
        case 0:
            EXPECT_EQ(0, u.x);
            EXPECT_EQ(d, gDestroyedUnits[0].unitId);
            break;
        case 1:
            EXPECT_TRUE(onTarget);
            break;
        default:
            EXPECT_GT(u.x, 0);
            EXPECT_FALSE(onTarget);
            EXPECT_EQ(2, HexControlAt(u.x, u.y).owner);
            break;
        }
        EXPECT_EQ(c.expected == kBattleHeld ? 2 : 1, HexControlAt(target.x, target.y).owner);
        if (c.expected != kBattleHeld && u.hq == 0) {
            EXPECT_EQ(c.expected, gBattles[1].defenderFate[0][1]) << "the first defender's fate";
        }
        ExpectMapInvariants();
    }
}

TEST_F(RetreatBattleTest, AFateIsKeptAgainstTheDefendersPlaceInTheRecord) {
    const int a = Armour(kCentre);
    const int first = SovietArmour(target, "5th");
    const int second = SovietArmour(target, "6th");
    SetUpBattle({a}, {first, second}, 2);
    RecordBattleDetails();
    int place = 0;
    for (int k = 0; k < 40; ++k)
        if (std::string(gBattles[1].sovietUnitNames[k]) == "6th") place = k + 1;
    ASSERT_GT(place, 0);
    AddUnitToBattleRecord(1, second);
    EXPECT_EQ(place, gBattles[1].defenderFate[1][0]);
    // A unit that is not in the record, or a list position past the first
    // three, changes nothing.
    const int stranger = Soviet(Step(target, 0), 0, "99th");
    AddUnitToBattleRecord(0, stranger);
    EXPECT_EQ(0, gBattles[1].defenderFate[0][0]);
    AddUnitToBattleRecord(3, first);
    EXPECT_EQ(0, gBattles[1].defenderFate[0][0]);
    EXPECT_EQ(0, gBattles[1].defenderFate[2][0]);
}

TEST_F(RetreatBattleTest, AFrozenGermanUnitThatRetreatsInOrderSurrendersButStaysInPlay) {
    w.SideToMove(2);
    Soviet(kCentre); // the attacker
    const int d = German(target);
    gUnits[d].frozen = 5;
    gUnits[d].morale = 99;
    gGameState.defenders = UnitList_s{};
    gGameState.defenders.x = target.x;
    gGameState.defenders.y = target.y;
    gGameState.defenders.ids[0] = d;
    gGameState.defenders.flags[0] = 1;
    gGameState.defenders.count = 1;
    gCurrentBattle = 1;
    ClearBattleRecord(1);
    w.LinkUnitsIntoHexes();
    RetreatDefenders(gGameState.defenders, 3);
    EXPECT_EQ(kBattleSurrender, gBattles[1].result);
    EXPECT_EQ(kBattleSurrender, gBattles[1].defenderFate[0][1]);
    EXPECT_GT(gUnits[d].x, 0) << "not destroyed";
    EXPECT_FALSE(gUnits[d].x == target.x && gUnits[d].y == target.y);
    EXPECT_EQ(0, gDestroyedUnits[0].obType);
    ExpectMapInvariants();
}

TEST_F(RetreatBattleTest, FailedAttackLossesSpareGunFormationsAndNeedAnAttackerNextToTheHex) {
    for (const bool adjacent : {true, false}) {
        SCOPED_TRACE(adjacent ? "next to the hex" : "two hexes off");
        SetUp();
        const Hex from = adjacent ? kCentre : Step(kCentre, 3);
        const int a = German(from);
        // A mortar formation of plain squads: only its formation spares it.
        const int mortars =
            w.AddObType({.suffix = "Mortar Battalion", .type = 17, .obClass = 3, .toe = {{squad, 20}}});
        const int guns = w.AddUnit({.name = "2nd", .nat = 1, .x = from.x, .y = from.y, .obType = mortars});
        for (int id : {a, guns}) {
            gUnits[id].morale = 0;
            for (Squad_s& q : gUnits[id].sqd) {
                q.exp = 0;
                q.fat = 200;
            }
        }
        const int d = Soviet(target);
        SetUpBattle({a, guns}, {d}, 2);
        const int before[2] = {gUnits[a].sqd[0].num, gUnits[guns].sqd[0].num};
        ApplyFailedAttackLossesSide(1);
        EXPECT_EQ(before[1], gUnits[guns].sqd[0].num) << "a mortar formation loses nothing";
        EXPECT_EQ(0, gUnits[guns].sqd[0].dam);
        if (adjacent) {
            EXPECT_LT(gUnits[a].sqd[0].num, before[0] / 2) << "shaken green troops lose most of their squads";
            EXPECT_GT(gUnits[a].sqd[0].dam, 0);
        } else {
            EXPECT_EQ(before[0], gUnits[a].sqd[0].num);
        }
    }
}

} // namespace

namespace {

// Only a live unit held off the map under the retreating unit, with no
// delay, shares its retreat attrition: such a unit draws from its own stream,
// any other keeps its stream where it was. The superior is asked before the
// rest of the record, so every other test must still rule a unit out alone.
TEST_F(RetreatTest, OnlyUnitsHeldOffTheMapUnderAUnitShareItsRetreatAttrition) {
    struct Case_s {
        const char* what;
        bool otherSuperior, onMap, delayed, freeSlot;
        bool shares;
    } cases[] = {
        {"held under the unit", false, false, false, false, true},
        {"under another unit", true, false, false, false, false},
        {"standing on the map", false, true, false, false, false},
        {"not yet arrived", false, false, true, false, false},
        {"a free record", false, false, false, true, false},
    };
    for (const Case_s& c : cases) {
        SetUp();
        const int d = German(kCentre);
        const int other = German({kCentre.x + 2, kCentre.y}, 0, "2nd");
        const int a = Attached(artyType, d);
        Unit_s& u = gUnits[a];
        for (Squad_s& s : u.sqd)
            if (s.u > 0) s.fat = 90;
        if (c.otherSuperior) u.hhq = int16_t(other);
        if (c.onMap) {
            u.x = int16_t(kCentre.x + 4);
            u.y = int16_t(kCentre.y);
        }
        if (c.delayed) u.delay = 1;
        if (c.freeSlot) u.type = 0;
        const TevUnitRandoms_c* stream = FindRandomStream(kUnitRandomStream);
        ASSERT_TRUE(stream != nullptr);
        const int before = stream->RowPosition(a);
        ApplyRetreatAttrition(d);
        EXPECT_EQ(c.shares, stream->RowPosition(a) != before) << c.what;
    }
}

} // namespace
