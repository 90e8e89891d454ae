// The land attack from its attacker list to the idle state it leaves: costs,
// the battle record, the recorded participants and losses, and the cases
// that end without a battle.
#include "ground/attacks/land_attack.h"

#include <cstring>
#include <string>

#include "ground/battle/battle_recording.h"
#include "air/mission_tallies.h"
#include "ground/battle/battle_support.h"
#include "ground/move/move_execution.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "tests/ground/battle/battle_world.h"

namespace {

class LandAttackTest : public BattleWorld {
  public:
    Hex target{};
    void SetUp() override {
        BattleWorld::SetUp();
        target = Step(kCentre, 0);
        gPrefs.words[kPrefEffectsVolume] = 0;
        gPrefs.words[kPrefMessageLevel] = 0;
    }
    void Attack(std::initializer_list<int> units, int type) {
        GameState_s& gs = gGameState;
        gs.attackers = UnitList_s{};
        for (int id : units) {
            gs.attackers.ids[gs.attackers.count] = id;
            gs.attackers.flags[gs.attackers.count] = 1;
            ++gs.attackers.count;
        }
        gs.attackerSide = 1;
        gs.attackType = int16_t(type);
        ResolveLandAttack(1, 0, target.x, target.y);
    }
    static void ExpectIdle() {
        const GameState_s& gs = gGameState;
        for (int id = 1; id < kMaxUnits; ++id)
            ASSERT_EQ(gUnits[id].fighting, 0) << id;
        EXPECT_EQ(gs.attackers.count, 0);
        EXPECT_EQ(gs.defenders.count, 0);
        EXPECT_EQ(gs.attackerSide, 0);
        EXPECT_EQ(gs.defenderSide, 0);
        EXPECT_EQ(gCombatPhase, 0);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(gBattleLeadHq[s], 0);
    }
};

TEST_F(LandAttackTest, CostsByClassTypeAndFirstTurn) {
    struct Case {
        const char* name;
        bool motorized;
        int type;
        bool firstTurn;
        int cost;
    };
    const Case cases[] = {
        {"hasty, foot", false, 1, false, 2},
        {"deliberate, motorized", true, 2, false, 16},
        {"hasty, foot, opening turn", false, 1, true, 1},
        {"deliberate, motorized, opening turn", true, 2, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.firstTurn) {
            w.Date(1941, 6, 22);
            w.Turn(1, 30);
        }
        const int u = c.motorized ? Panzer(kCentre) : German(kCentre);
        Soviet(target);
        const int before = gUnits[u].cur;
        Attack({u}, c.type);
        EXPECT_EQ(gUnits[u].cur, before - c.cost);
        EXPECT_GT(gBattles[1].x, 0);
        ExpectIdle();
    }
}

TEST_F(LandAttackTest, NoRealDefenderChargesNothingButOpensABattle) {
    const int u = German(kCentre);
    const int hq = Hq(target, 4, 0, 12); // an HQ alone is no real defender
    w.Control(target.x, target.y, 2);
    const int before = gUnits[u].cur;
    Attack({u}, 2);
    EXPECT_EQ(gUnits[u].cur, before);
    EXPECT_EQ(gBattles[1].x, target.x);
    // The hex falls without a fight: the HQ is displaced, which counts as
    // shattered.
    EXPECT_EQ(gBattles[1].result, kBattleShattered);
    EXPECT_FALSE(gUnits[hq].x == target.x && gUnits[hq].y == target.y);
    ExpectIdle();
}

TEST_F(LandAttackTest, AttackersThatAllFailLeaveNoRecord) {
    const int far = German(Step(Step(Step(kCentre, 3), 3), 3)); // four hexes off
    const int tired = German(kCentre);
    gUnits[tired].cur = 1;
    Soviet(target);
    Attack({far, tired}, 1);
    EXPECT_EQ(gBattles[1].x, 0);
    EXPECT_EQ(gUnits[tired].cur, 1);
    ExpectIdle();
}

TEST_F(LandAttackTest, FixtureBattleRecord) {
    w.Date(1941, 9, 3);
    w.Fort(target.x, target.y, 120);
    const int corps = Hq(Step(kCentre, 3), 4);
    const int a = German(kCentre, corps, "1st");
    const int b = German(kCentre, corps, "2nd");
    const int d = Soviet(target, 0, "100th");
    gBattles[1].x = 9; // record 1 is taken
    // Without ammunition nobody fires: the record shows the forces untouched.
    for (int id : {a, b, d})
        gUnits[id].ammo = 0;
    Attack({a, b}, 1);
    const Battle_s& r = gBattles[2];
    EXPECT_EQ(r.x, target.x);
    EXPECT_EQ(r.y, target.y);
    EXPECT_EQ(r.attackerSide, 1);
    EXPECT_EQ(r.result, kBattleHeld);
    EXPECT_EQ(r.attackType, 1);
    EXPECT_EQ(r.turn, 5);
    EXPECT_EQ(r.year, 1941);
    EXPECT_EQ(r.month, 9);
    EXPECT_EQ(r.day, 3);
    EXPECT_EQ(r.fortLevelBefore, 2);
    EXPECT_EQ(r.fortLevelsLost, 0);
    EXPECT_EQ(r.menStart[1], 400);
    EXPECT_EQ(r.menStart[2], 200);
    EXPECT_STREQ(r.hqName[0], "HQ Corps HQ");
    EXPECT_EQ(r.terrain, HexAt(target.x, target.y).terrain);
    // Participants: 20 squads of weight 3 and 10 men at experience 40 and
    // morale 60 are worth 20 x 3 x 100 x 0.4 x 0.6 = 1440 before the morale
    // level's / 100 / 100: 14 as attackers, led by their corps (100 percent),
    // halved in a hasty attack, then tenths: 0 each. The defender holds 120
    // fort points at the full fort level (cover 240 + 100 percent): 1440 x 3.4
    // / 100 = 48, led by nobody, in tenths 4.
    EXPECT_EQ(r.axisUnits[0].obType, foot);
    EXPECT_EQ(r.axisUnits[0].screenWord[0], 0);
    EXPECT_EQ(r.axisUnits[1].screenWord[0], 0);
    EXPECT_STREQ(r.axisUnitNames[0], "1st");
    EXPECT_STREQ(r.axisUnitNames[1], "2nd");
    EXPECT_EQ(r.listState[0][0], 100);
    EXPECT_EQ(r.listFlags[0][0], 1);
    // One group entry for the corps after the two units; both point at it.
    EXPECT_EQ(r.axisUnits[2].obType, -corpsHq);
    EXPECT_EQ(r.axisUnits[2].screenWord[0], -corps);
    EXPECT_EQ(r.axisUnits[2].screenWord[1], -4);
    EXPECT_EQ(r.listSortValue[0][0], 2);
    EXPECT_EQ(r.listSortValue[0][1], 2);
    EXPECT_EQ(r.axisUnits[3].obType, 0);
    EXPECT_EQ(r.sovietUnits[0].obType, sovFoot);
    EXPECT_EQ(r.sovietUnits[0].screenWord[0], 4);
    EXPECT_EQ(r.sovietUnits[1].obType, 0); // no leading HQ: no group entries
    // Nobody fired: the defender lost no one, and the attackers lost only
    // men of squads that broke down on the attack's move.
    EXPECT_EQ(r.menLost[2], 0);
    int brokenDown = 0;
    for (int id : {a, b})
        for (const Squad_s& q : gUnits[id].sqd)
            brokenDown += q.dam;
    EXPECT_LE(r.menLost[1], 10 * brokenDown);
    // The statistics block was opened with the battle.
    EXPECT_EQ(gBattleStats[2].unitsInBattle[0], 2);
    EXPECT_EQ(gBattleStats[2].unitsInBattle[1], 1);
    EXPECT_EQ(gCurrentBattle, 3);
    EXPECT_EQ(gUnits[d].hidden, 0);
    ExpectIdle();
}

TEST_F(LandAttackTest, RecordedLossTotalsAreCappedByTheForcesEngaged) {
    gCurrentBattle = 1;
    Battle_s& b = gBattles[1];
    b.x = target.x;
    b.y = target.y;
    b.menStart[1] = 100;
    b.gunsStart[1] = 50;
    b.afvStart[1] = 50;
    b.menStart[2] = 1000;
    b.gunsStart[2] = 1;
    GameState_s& gs = gGameState;
    gs.destroyedElems[kLossSetBattle][1][squad] = 12; // 120 men, capped at 100
    gs.destroyedElems[kLossSetBattle][2][artillery] = 3;
    gs.damagedElems[2][artillery] = 3; // 3 x 8 + 3 x 8 / 2 = 36 men, 4 guns capped at 1
    gs.destroyedElems[kLossSetBattle][1][tank] = 2;
    gs.damagedElems[1][tank] = 1; // 2 + 1 / 2 = 2 AFVs
    RecordBattleDetails();
    EXPECT_EQ(b.menLost[1], 100);
    EXPECT_EQ(b.afvLost[1], 2);
    EXPECT_EQ(b.menLost[2], 36);
    EXPECT_EQ(b.gunsLost[2], 1);
    // Nor while a move interdiction is resolved (its strike books losses of
    // units that never entered a land battle).
    gInterdictionActive = 1;
    RecordBattleDetails();
    gInterdictionActive = 0;
    EXPECT_EQ(b.menLost[1], 120 + 10 + 2);
    EXPECT_EQ(b.gunsLost[2], 4);
    RecordBattleDetails();
    EXPECT_EQ(b.menLost[1], 100);
    // Outside land combat nothing is capped.
    gs.mapMode = kMapModeAmphibiousMove;
    RecordBattleDetails();
    EXPECT_EQ(b.menLost[1], 120 + 10 + 2);
    EXPECT_EQ(b.gunsLost[2], 4);
}

// A unit destroyed before any recording keeps its place in the list (its
// name and type, no value), so the units after it are not cut off.
TEST_F(LandAttackTest, AUnitDestroyedBeforeTheRecordingKeepsItsPlace) {
    gCurrentBattle = 1;
    Battle_s& b = gBattles[1];
    b.x = target.x;
    b.y = target.y;
    GameState_s& gs = gGameState;
    gs.playerSide = gs.attackerSide = 1;
    gs.defenderSide = 2;
    const int lost = Soviet(target);
    const int held = Soviet(target);
    std::strncpy(gUnits[lost].name, "Lost", sizeof gUnits[lost].name);
    std::strncpy(gUnits[held].name, "Held", sizeof gUnits[held].name);
    gUnits[lost].fighting = gUnits[held].fighting = 1;
    gUnits[lost].delay = 1300;
    gUnits[lost].x = 0;
    RecordBattleDetails();
    int lostAt = -1, heldAt = -1;
    for (int k = 0; k < 2; ++k) {
        EXPECT_GE(b.sovietUnits[k].obType, 1) << "no hole at " << k;
        if (std::string(b.sovietUnitNames[k]) == "Lost") lostAt = k;
        if (std::string(b.sovietUnitNames[k]) == "Held") heldAt = k;
    }
    ASSERT_GE(lostAt, 0);
    ASSERT_GE(heldAt, 0);
    EXPECT_EQ(b.sovietUnits[lostAt].screenWord[0], 0) << "no value for a unit with nothing left";
    EXPECT_GT(b.sovietUnits[heldAt].screenWord[0], 0);
    // A later build keeps the entry as it is.
    b.sovietUnits[lostAt].screenWord[0] = 7;
    RecordBattleDetails();
    EXPECT_EQ(b.sovietUnits[lostAt].screenWord[0], 7);
    EXPECT_EQ(std::string(b.sovietUnitNames[lostAt]), "Lost");
}

TEST_F(LandAttackTest, RecordedAirAndFlakEntries) {
    gCurrentBattle = 1;
    Battle_s& b = gBattles[1];
    b.x = target.x;
    b.y = target.y;
    GameState_s& gs = gGameState;
    gs.playerSide = gs.attackerSide = 1;
    gs.defenderSide = 2;
    const int bomber = w.AddAircraft({.name = "Ju 88", .cls = kAircraftLevelBomber, .nat = 1});
    const int fighter = w.AddAircraft({.name = "Bf 109", .cls = kAircraftFighter, .nat = 1});
    gMissionTally[1][bomber] = 9;
    gMissionTally[1][fighter] = 12;
    gFlakElements[2 * kFlakElementTypes + gun] = 4;
    RecordBattleDetails();
    // Aircraft types by class (fighters before bombers), then the flak.
    const BattleListEntry_s* axis = b.listEntries[0];
    const BattleListEntry_s* soviet = b.listEntries[1];
    EXPECT_EQ(axis[0].word[0], 8192 + fighter);
    EXPECT_EQ(axis[0].word[1], 12);
    EXPECT_EQ(axis[1].word[0], 8192 + bomber);
    EXPECT_EQ(axis[1].word[1], 9);
    EXPECT_EQ(axis[2].word[0], 0);
    EXPECT_EQ(soviet[0].word[0], 12788 + gun);
    EXPECT_EQ(soviet[0].word[1], 4);
    EXPECT_EQ(soviet[0].word[2], 0);

    // An airfield attack lists the defending groups that still have planes.
    gs.mapMode = kMapModeAirfieldAttack;
    const int yak = w.AddAircraft({.name = "Yak-1", .cls = kAircraftFighter, .nat = 12});
    const int full = w.AddAirGroup({.name = "1 IAP", .nat = 12, .aircraft = yak, .planes = 6});
    const int gone = w.AddAirGroup({.name = "2 IAP", .nat = 12, .aircraft = yak, .planes = 6});
    gAirGroups[full].ready = 4;
    gAirGroups[full].reserve = 1;
    gAirGroups[full].damaged = 1;
    gAirGroups[gone].ready = gAirGroups[gone].reserve = gAirGroups[gone].damaged = 0;
    gs.defenders = UnitList_s{};
    gs.defenders.count = 2;
    gs.defenders.ids[0] = gone;
    gs.defenders.ids[1] = full;
    RecordBattleDetails();
    EXPECT_EQ(soviet[0].word[0], 8692 + full);
    EXPECT_EQ(soviet[0].word[1], 4);
    EXPECT_EQ(soviet[0].word[2], 6);
    EXPECT_EQ(soviet[1].word[0], 12788 + gun);
    // The attacking side's own groups are not listed.
    EXPECT_EQ(axis[0].word[0], 8192 + fighter);
    // Once the mission's tables are cleared the next build lists nothing.
    gs.mapMode = kMapModeNormal;
    ClearMissionTallies();
    RecordBattleDetails();
    EXPECT_EQ(axis[0].word[0], 0);
    EXPECT_EQ(soviet[0].word[0], 0);
}

int gPlannedMoveResets = 0;

TEST_F(LandAttackTest, PlannedMoveResetAndMessageLevelForTheBattle) {
    const auto saved = gStartScreenHooks.resetPlannedMove;
    gStartScreenHooks.resetPlannedMove = [] { ++gPlannedMoveResets; };
    gPlannedMoveResets = 0;
    gCombatMessageLevel = 7;
    const int u = German(kCentre);
    Soviet(target);
    Attack({u}, 1);
    EXPECT_EQ(gPlannedMoveResets, 1);
    // The combat window shows what the preference asks for.
    EXPECT_EQ(gCombatMessageLevel, gPrefs.words[kPrefMessageLevel]);
    // While the computer side executes its orders the map keeps its state.
    gGameState.aiMoving = 1;
    gUnits[u].cur = gUnits[u].move;
    Attack({u}, 1);
    EXPECT_EQ(gPlannedMoveResets, 1);
    EXPECT_GT(gBattles[2].x, 0);
    gGameState.aiMoving = 0;
    gStartScreenHooks.resetPlannedMove = saved;
}

TEST_F(LandAttackTest, ScriptRecordOfTheOpeningAttack) {
    w.Turn(1, 30);
    gScriptRecCount = 3;
    GameState_s& gs = gGameState;
    gs.attackType = 2;
    gs.attackers = UnitList_s{};
    gs.attackers.count = 2;
    gs.attackers.ids[0] = 11;
    gs.attackers.ids[1] = 12;
    gs.attackers.flags[1] = 1;
    RecordScriptAttack(4, 5);
    EXPECT_EQ(gScriptRecCount, 4);
    EXPECT_EQ(gScriptRecs[3].action, 52);
    EXPECT_EQ(gScriptRecs[3].x, 4);
    EXPECT_EQ(gScriptRecs[3].units[0], 12);
    EXPECT_EQ(gScriptRecs[3].units[1], 0);
    w.Turn(2, 30);
    RecordScriptAttack(4, 5);
    EXPECT_EQ(gScriptRecCount, 4);
}

} // namespace
