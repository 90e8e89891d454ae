/*
 * Extends the general battle world with weapons, element types and unit types, then puts units and
 * a ready-made battle on top of them. Setup runs in layers: devices first, then the element types
 * that carry them, then the unit types built from those elements, because each layer needs the ids
 * returned by the one before. The unit helpers place units of these types and return their ids,
 * which a test passes on to the battle setup. That step writes the global game state and battle
 * records which the fire phase then works on.
 */
#pragma once
// The battlefield of the fire tests: the land-battle world with weapons that
// reach every range (rifles, machine guns, howitzers, anti-tank guns, tank
// guns) and a battle set up by hand between given units, so that the fire
// phase can be run on its own.
#include <cstring>
#include <vector>

#include "ground/battle/battle_books.h"
#include "ground/battle/fire_rounds.h"
#include "ground/attacks/land_attack.h"
#include "state/records/game_tables.h"
#include "tests/ground/battle/battle_world.h"

namespace {

// The ids held here are filled in by SetUp and stay 0 until it has run. A test that calls SetUp
// again, as SeededBattleTest does for each fight, gets them assigned anew, so ids kept from before
// that call should not be reused.
class FireWorld : public BattleWorld {
  public:
    int mg = 0, atGun = 0, tankGun = 0, heavyGun = 0;
    int mgTeam = 0, atElem = 0, panzer = 0, sovTank = 0, sovGun = 0, sovArtillery = 0;
    int armourType = 0, sovArmour = 0, sovGunType = 0;
    // The defenders' hex: the neighbour of kCentre in direction 0, so attackers placed on kCentre
    // stand next to it.
    Hex target{};
    // Veteran units (experience 80) with ample ammunition, so that a battle
    // of a few units sees fire at every range.

    void SetUp() override {
        // The base must run first: the calls below add to its world through w, and the unit types
        // use squad and sovSquad, which are not assigned here.
        BattleWorld::SetUp();
        target = Step(kCentre, 0);
        mg = w.AddDevice({.name = "MG", .kind = 1, .range = 1200, .antiSoft = 6, .acc = 40, .rof = 3});
        // CanElementFireAtCloseRange counts on the range of 1500: an attacking gun is too close
        // below a quarter of it, 1500 / 4 = 375, so it holds fire at 300 and fires at 375.
        atGun = w.AddDevice({.name = "Pak 36",
                             .kind = 2,
                             .range = 1500,
                             .antiSoft = 2,
                             .antiArmor = 4,
                             .pen = 60,
                             .acc = 60,
                             .rof = 2,
                             .blast = 2});
        tankGun = w.AddDevice({.name = "KwK 50mm",
                               .kind = 2,
                               .range = 2000,
                               .antiSoft = 4,
                               .antiArmor = 6,
                               .pen = 70,
                               .acc = 60,
                               .rof = 2,
                               .blast = 4});
        // The longest reach here. On a deliberate schedule from 20000 the first range is 16000,
        // beyond 14000, so 12000 is the first one this weapon can reach.
        heavyGun = w.AddDevice({.name = "Heavy Howitzer",
                                .kind = 1,
                                .range = 14000,
                                .antiSoft = 40,
                                .antiArmor = 20,
                                .acc = 30,
                                .blast = 30});
        mgTeam = w.AddElemType({.name = "MG Team", .type = 4, .nat = 1, .men = 6, .weapons = {{mg, 2}}});
        atElem = w.AddElemType(
            {.name = "Pak 36", .type = 6, .nat = 1, .men = 5, .weapons = {{atGun, 1}}, .size = 2});
        panzer = w.AddElemType({.name = "Panzer IIIG",
                                .type = 13,
                                .nat = 1,
                                .men = 5,
                                .weapons = {{tankGun, 1}, {mg, 1}},
                                .speed = 30,
                                .armor = 30,
                                .sideArmor = 30,
                                .topArmor = 10,
                                .size = 5,
                                .relib = 40});
        sovTank = w.AddElemType({.name = "T-26",
                                 .type = 13,
                                 .nat = 12,
                                 .men = 3,
                                 .weapons = {{tankGun, 1}},
                                 .speed = 25,
                                 .armor = 15,
                                 .sideArmor = 15,
                                 .topArmor = 6,
                                 .size = 4,
                                 .relib = 30});
        sovGun = w.AddElemType(
            {.name = "45mm AT Gun", .type = 6, .nat = 12, .men = 5, .weapons = {{atGun, 1}}, .size = 2});
        sovArtillery = w.AddElemType({.name = "152mm Howitzer",
                                      .type = 9,
                                      .nat = 12,
                                      .men = 9,
                                      .weapons = {{heavyGun, 1}},
                                      .size = 3});
        // Order and numbers both matter to the tests: entry 0 holds the 30 tanks and entry 1 the
        // 20 squads. The tally test cuts the squads to 7 and expects 30 + 7 + 6 + 4 = 47 elements.
        armourType = w.AddObType({.suffix = "Panzer Regiment",
                                  .type = 1,
                                  .obClass = 1,
                                  .toe = {{panzer, 30}, {squad, 20}, {mgTeam, 6}, {atElem, 4}},
                                  .motorization = 2});
        // Tanks come first here too; the tally test empties entry 0 and expects only the 30 squads
        // of entry 1 to count.
        sovArmour = w.AddObType({.suffix = "Tank Brigade",
                                 .type = 1,
                                 .obClass = 1,
                                 .nat = 12,
                                 .toe = {{sovTank, 40}, {sovSquad, 30}},
                                 .motorization = 2});
        sovGunType = w.AddObType({.suffix = "Artillery Regiment",
                                  .type = 7,
                                  .obClass = 3,
                                  .nat = 12,
                                  .toe = {{sovArtillery, 12}, {sovGun, 8}}});
    }

    int Armour(Hex h, const char* name = "1st") {
        return w.AddUnit({.name = name,
                          .nat = 1,
                          .x = h.x,
                          .y = h.y,
                          .obType = armourType,
                          .exp = 80,
                          .move = 50,
                          .ammo = 20000});
    }
    int SovietArmour(Hex h, const char* name = "5th") {
        // Hands the hex to side 2, the defenders' side in SetUpBattle. Armour, by contrast, leaves
        // control of its hex as it is.
        w.Control(h.x, h.y, 2);
        return w.AddUnit(
            {.name = name, .nat = 12, .x = h.x, .y = h.y, .obType = sovArmour, .exp = 80, .ammo = 20000});
    }
    int SovietGuns(Hex h, const char* name = "30th") {
        w.Control(h.x, h.y, 2);
        return w.AddUnit(
            {.name = name, .nat = 12, .x = h.x, .y = h.y, .obType = sovGunType, .exp = 80, .ammo = 20000});
    }

    // A battle on the target hex between the units, set up as the land
    // attack leaves it before its fire phase: lists, fighting flags, sides,
    // an open record with its statistics.
    void SetUpBattle(const std::vector<int>& attackers, const std::vector<int>& defenders, int type) {
        GameState_s& gs = gGameState;
        // Both lists start empty because the loops below use count as the next free index.
        gs.attackers = UnitList_s{};
        gs.defenders = UnitList_s{};
        for (int id : attackers) {
            gs.attackers.ids[gs.attackers.count] = id;
            // The increment belongs on this second write, so that id and flag land at the same
            // index. A test can clear an attacker's flag afterwards to keep it out of the tally.
            gs.attackers.flags[gs.attackers.count++] = 1;
            // SideAmmo counts only units with this flag set.
            gUnits[id].fighting = 1;
        }
        for (int id : defenders) {
            gs.defenders.ids[gs.defenders.count] = id;
            gs.defenders.flags[gs.defenders.count++] = 1;
            gUnits[id].fighting = 1;
        }
        // Only the defenders' list gets a hex, since attackers may come from several.
        gs.defenders.x = target.x;
        gs.defenders.y = target.y;
        // The sides are fixed, whatever units are passed: attackers must belong to side 1 and
        // defenders to side 2.
        gs.attackerSide = 1;
        gs.defenderSide = 2;
        gs.attackType = int16_t(type);
        gs.lossContext = 1;
        gBattleAttackerSide = 1;
        gBattleDefenderSide = 2;
        gCurrentBattle = 1;
        // Clearing comes before the coordinates are written, so that it cannot undo them.
        ClearBattleRecord(1);
        gBattles[1].x = target.x;
        gBattles[1].y = target.y;
        gCombatPhase = kCombatPhaseLand;
        InitBattleStatistics();
    }

    // Static, so that a pump hook without a fixture object can call it.
    static int64_t SideAmmo(int side) {
        int64_t sum = 0;
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].type != 0 && gUnits[id].player == side && gUnits[id].fighting)
                sum += gUnits[id].ammo;
        return sum;
    }
};

} // namespace
