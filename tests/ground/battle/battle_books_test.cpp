// Battle records: free slots, forces and losses, the surrender record, the
// statistics block and the booking of lost elements.
#include "ground/battle/battle_books.h"

#include <array>

#include "air/mission_tallies.h"
#include "state/messages/event_messages.h"
#include "state/records/table_access.h"
#include "tests/ground/battle/battle_world.h"

namespace {

using BattleBooksTest = BattleWorld;

// The search returns the lowest index from 1 up whose record has x equal to 0, so a record is
// freed by clearing its x. With 1 and 2 taken it gives 3; freeing 2 again gives 2, not the next
// one after the last.
TEST_F(BattleBooksTest, FreeRecordAndAFullTable) {
    EXPECT_EQ(FindFreeBattleRecord(), 1);
    gBattles[1].x = 5;
    gBattles[2].x = 5;
    EXPECT_EQ(FindFreeBattleRecord(), 3);
    gBattles[2].x = 0;
    EXPECT_EQ(FindFreeBattleRecord(), 2);

    gDebugMode = true; // the debug category is kept only in debug mode
    // Fills indexes 1 to kMaxBattles - 1. Slot 1 is returned both for an empty table and for a
    // full one, so the return value alone does not tell the two apart; the message does.
    for (int n = 1; n < kMaxBattles; ++n)
        gBattles[n].x = 1;
    std::array<int, 8> found{};
    // Taken before the call, so that the count of 1 afterwards can only come from the search that
    // found no free record.
    EXPECT_EQ(ListEventMessages(16, found), 0);
    EXPECT_EQ(FindFreeBattleRecord(), 1);
    EXPECT_EQ(ListEventMessages(16, found), 1);
    gDebugMode = false;

    // StampBattleDate takes no argument: it writes into the record that gCurrentBattle points at,
    // so the index has to be set first.
    gCurrentBattle = 4;
    w.Date(1942, 3, 7);
    w.Turn(40);
    StampBattleDate();
    EXPECT_EQ(gBattles[4].turn, 40);
    EXPECT_EQ(gBattles[4].year, 1942);
    EXPECT_EQ(gBattles[4].month, 3);
    EXPECT_EQ(gBattles[4].day, 7);
}

// The loss totals are worked out from the battle's counters: destroyed elements count in full and
// damaged ones for half, for the attacker and the defender alike. Aircraft are split into three
// columns by their class.
TEST_F(BattleBooksTest, LossesOfBothSides) {
    gCurrentBattle = 1;
    GameState_s& gs = gGameState;
    gs.attackerSide = 1;
    gs.defenderSide = 2;
    // 5 destroyed and 3 damaged 10-man squads: 50 + 15 men.
    gs.destroyedElems[kLossSetBattle][1][squad] = 5;
    gs.damagedElems[1][squad] = 3;
    // Guns: 5 + 3 / 2 = 6; 8 men each.
    gs.destroyedElems[kLossSetBattle][2][artillery] = 5;
    gs.damagedElems[2][artillery] = 3;
    gs.destroyedElems[kLossSetBattle][2][tank] = 2;
    // Counted only in the turn's set: not this battle's.
    gs.destroyedElems[kLossSetTurn][2][tank] = 9;
    // The class picks the column: the fighter goes to fightersLost, the level bomber to
    // bombersLost and the transport to utilityLost. The three different counts, 2, 1 and 4, would
    // show a mix-up.
    const int fighter = w.AddAircraft({.name = "Bf 109", .cls = kAircraftFighter});
    const int bomber = w.AddAircraft({.name = "Ju 88", .cls = kAircraftLevelBomber});
    const int transport = w.AddAircraft({.name = "Ju 52", .cls = kAircraftTransport});
    gs.aircraftLost[kLossSetBattle][1][fighter] = 2;
    gs.aircraftLost[kLossSetBattle][1][bomber] = 1;
    gs.aircraftLost[kLossSetBattle][1][transport] = 4;
    ShowBattleLosses();
    const Battle_s& b = gBattles[1];
    EXPECT_EQ(b.menLost[1], 65);
    EXPECT_EQ(b.gunsLost[1], 0);
    EXPECT_EQ(b.fightersLost[1], 2);
    EXPECT_EQ(b.bombersLost[1], 1);
    EXPECT_EQ(b.utilityLost[1], 4);
    EXPECT_EQ(b.gunsLost[2], 6);
    EXPECT_EQ(b.afvLost[2], 2);
    // Guns 40 + 12 and tank crews 2 * 5 make 62 men. The men of damaged guns are multiplied before
    // halving, 8 * 3 / 2 = 12, while the guns themselves are halved first, 3 / 2 = 1. Had the 9
    // tanks of the turn's set been read too, there would be 45 men more.
    EXPECT_EQ(b.menLost[2], 5 * 8 + 8 * 3 / 2 + 2 * 5);
}

TEST_F(BattleBooksTest, ForcesAtTheStartCountFightingListedUnits) {
    gCurrentBattle = 1;
    GameState_s& gs = gGameState;
    gs.attackerSide = 1;
    gs.defenderSide = 2;
    const int a = German(kCentre);
    const int hq = Hq(kCentre, 4);
    const int idle = German(kCentre);
    const int d = Soviet(Step(kCentre, 0));
    gs.attackers.count = 3;
    // All three attackers are listed and flagged alike, so what keeps two of them out of the sum
    // is the HQ type of one and the unset fighting mark of the other.
    for (int i = 0; i < 3; ++i) {
        gs.attackers.ids[i] = int16_t(std::array{a, hq, idle}[i]);
        gs.attackers.flags[i] = 1;
    }
    gs.defenders.count = 1;
    gs.defenders.ids[0] = int16_t(d);
    gs.defenders.flags[0] = 1;
    gUnits[a].fighting = gUnits[hq].fighting = gUnits[d].fighting = 1;
    // Damaged elements are held beside the ready ones, not within them. At the start they count
    // with all their men: 20 ready squads give 200 and these 2 give 20, hence 220 below.
    gUnits[a].sqd[0].dam = 2;
    ShowBattleForces();
    EXPECT_EQ(gBattles[1].menStart[1], 220); // the HQ and the idle unit do not count
    EXPECT_EQ(gBattles[1].menStart[2], 200);
    EXPECT_EQ(gBattles[1].gunsStart[2], 0);
}

// A surrender gets a battle record of its own, with the loser's whole strength booked as lost, and
// the current battle then moves on to a fresh record.
TEST_F(BattleBooksTest, SurrenderRecord) {
    const int u = Soviet(kCentre);
    const int support = Attached(sovArty, u, 12);
    // Occupies record 1, so the surrender goes to record 2 and the index handed back, the next
    // free one, is 3.
    gBattles[1].x = 3;
    const int next = CreateSurrenderBattle(u);
    const Battle_s& b = gBattles[2];
    // The attacker here is 12, not 1 or 2, in the record as well as in the game state. The losses
    // are still booked under defender side 2.
    EXPECT_EQ(b.attackerSide, 12);
    EXPECT_EQ(b.result, kBattleSurrender);
    EXPECT_EQ(b.x, kCentre.x);
    EXPECT_EQ(b.defenderFate[0][0], 1);
    EXPECT_EQ(b.defenderFate[0][1], 3);
    EXPECT_EQ(b.sovietUnits[0].obType, sovFoot);
    EXPECT_STREQ(b.sovietUnitNames[0], "100th");
    // The artillery adds 8 guns with 8 men each, 64 men, to the 200 of the surrendering unit; the
    // same 8 guns appear in gunsLost.
    EXPECT_EQ(b.menLost[2], 200 + 64); // with the attached artillery
    EXPECT_EQ(b.gunsLost[2], 8);
    EXPECT_EQ(gGameState.attackerSide, 12);
    EXPECT_EQ(gGameState.defenderSide, 2);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(gCurrentBattle, 3);
    (void)support;
}

// The statistics block is filled from the units marked as fighting. Its first index is the side
// minus 1, so the Germans are row 0 and the Soviets row 1.
TEST_F(BattleBooksTest, StatisticsOfTheFightingUnits) {
    gCurrentBattle = 1;
    const int hq = Hq(kCentre, 4);
    const int a = German(kCentre, hq);
    const int b = German(kCentre, hq);
    const int p = Panzer(kCentre);
    const int d = Soviet(Step(kCentre, 0));
    const int off = Attached(artyType, hq);
    German(kCentre); // not fighting
    // The HQ is left out on purpose of the marks: it is still counted once in groundHqs as the
    // superior of fighting units, but not in unitsInBattle.
    for (int id : {a, b, p, d, off})
        gUnits[id].fighting = 1;
    gUnits[a].sqd[0].dam = 4;
    gUnits[a].sqd[0].dis = 3;
    gUnits[p].truck = 7;
    gUnits[d].morale = 30;
    InitBattleStatistics();
    const BattleElemStats_s& st = gBattleStats[1];
    EXPECT_EQ(st.unitsInBattle[0], 4);
    // One less than unitsInBattle, because the attached artillery fights without standing on the
    // map itself.
    EXPECT_EQ(st.unitsOnMap[0], 3);
    EXPECT_EQ(st.groundHqs[0], 1);
    EXPECT_EQ(st.unitsInBattle[1], 1);
    // The sum covers the four units' own elements. The 7 trucks get an element row further down
    // but are not part of these 68.
    EXPECT_EQ(st.readyElems[0], 20 + 20 + 20 + 8);
    EXPECT_EQ(st.damagedElems[0], 4);
    EXPECT_EQ(st.disruptedElems[0], 3);
    EXPECT_EQ(st.avgMorale[1].value, 30);
    // Element entries in ascending type id: squad, artillery, tank, vehicle.
    EXPECT_EQ(st.elems[0][0].elemId, squad);
    EXPECT_EQ(st.elems[0][0].readyStart, 50);
    EXPECT_EQ(st.elems[0][0].damagedStart, 4);
    EXPECT_EQ(st.elems[0][1].elemId, artillery);
    EXPECT_EQ(st.elems[0][2].elemId, tank);
    EXPECT_EQ(st.elems[0][3].elemId, vehicle);
    EXPECT_EQ(st.elems[0][3].readyStart, 7);
    // The weapon rows follow the same order as the element rows, so one index names the same type
    // in both.
    EXPECT_EQ(st.weapons[0][1].elemId, artillery);
    EXPECT_EQ(st.elems[1][0].elemId, sovSquad);
    EXPECT_EQ(st.elems[1][0].side, 2);
    // An elemId of 0 marks the end of the used rows; four types were entered, so row 4 is still
    // empty.
    EXPECT_EQ(st.elems[0][4].elemId, 0);
}

// An element's row is opened by its first event. In events the first index is the kind of event
// and the second the column, which the damage counters take from gCombatPhase.
TEST_F(BattleBooksTest, EventsGoToTheirRowsAndStopWhenTheSideIsFull) {
    gCurrentBattle = 1;
    gCombatPhase = kCombatPhaseLand;
    CountDamagedElement(squad, 1);
    CountDamagedElement(squad, 1);
    // Reverses one of the two hits in the game counter, 2 - 1 = 1, but leaves the damaged event
    // standing and adds a damaged-then-destroyed event instead.
    UncountDamagedElement(squad, 1);
    CountBattleElementEvent(1, squad, 2, kElemEventDisrupted);
    const ElemStat_s& e = gBattleStats[1].elems[0][0];
    EXPECT_EQ(e.elemId, squad);
    EXPECT_EQ(e.events[2][1], 2); // damaged
    EXPECT_EQ(e.events[1][1], 1); // damaged then destroyed
    EXPECT_EQ(e.events[3][2], 1); // disrupted, air column
    EXPECT_EQ(gGameState.damagedElems[1][squad], 1);

    // 128 types fill side 2; the 129th is counted in the game state only.
    for (int t = 1; t <= 128; ++t)
        CountBattleElementEvent(2, 1000 + t, 1, kElemEventDestroyed);
    // Unit 0 means no unit is involved. The loss must still reach the game's totals although side
    // 2 has no row left for type 2000.
    CountDestroyedElement(0, 0, 2000, 2, kMenLostDisabled, false);
    for (const ElemStat_s& s : gBattleStats[1].elems[1])
        EXPECT_NE(s.elemId, 2000);
    EXPECT_EQ(gGameState.destroyedElems[kLossSetGame][2][2000], 1);
    // Out-of-range ids and columns change nothing.
    const BattleElemStats_s before = gBattleStats[1];
    // Each of these five calls has one bad argument: side 3, column 7, event 4, element 0 and a
    // column of 3 for a weapon. The byte comparison of the whole block catches a write to a
    // neighbouring row as well.
    CountBattleElementEvent(3, squad, 1, 0);
    CountBattleElementEvent(1, squad, 7, 0);
    CountBattleElementEvent(1, squad, 1, 4);
    CountBattleWeaponShot(1, 0, 0);
    CountBattleWeaponEvent(1, rifle, squad, 3, 0, 100);
    EXPECT_EQ(0, memcmp(&before, &gBattleStats[1], sizeof before));

    // The range is added up in tenths, rounded down: 455 / 10 = 45. The call gives the weapon, and
    // its slot is looked up in the squad. Shots are counted by a separate call, which takes the
    // slot directly.
    CountBattleWeaponEvent(1, rifle, squad, 0, kElemEventDestroyed, 455);
    CountBattleWeaponShot(1, squad, 0);
    const WeaponStat_s& ws = gBattleStats[1].weapons[0][0];
    EXPECT_EQ(ws.elemId, squad);
    EXPECT_EQ(ws.effects[0][0], 1);
    EXPECT_EQ(ws.hits[0][0], 1); // the rifle is the first weapon: slot 0
    EXPECT_EQ(ws.rangeSums[0], 45);
    EXPECT_EQ(ws.shots[0], 1);
}

// A destroyed element is booked in several loss sets at once, and its men are then sorted by fate.
// The last argument tells combat losses from others.
TEST_F(BattleBooksTest, DestroyedElementsAndTheirMen) {
    GameState_s& gs = gGameState;
    const int u = German(kCentre);
    gs.lossContext = kLossContextCombat;
    CountDestroyedElement(u, 0, vehicle, 1, kMenLostDisabled, true);
    EXPECT_EQ(gs.destroyedElems[kLossSetBattle][1][vehicle], 1);
    EXPECT_EQ(gs.destroyedElems[kLossSetTurn][1][vehicle], 1);
    EXPECT_EQ(gs.battleMenLost[1][0] + gs.battleMenLost[1][2], 0); // a vehicle has no men

    // Captured men stay captured, so the exact column can be checked. Disabled men may turn out
    // killed instead, which is why the next case checks the sum of both columns.
    CountDestroyedElement(u, 0, squad, 1, kMenLostCaptured, true);
    EXPECT_EQ(gs.battleMenLost[1][kMenLostCaptured], 10);
    EXPECT_EQ(gs.gameMenLost[1][kMenLostCaptured], 10);
    EXPECT_EQ(gs.contextMenLost[1][kLossContextCombat], 10);
    CountDestroyedElement(u, 0, squad, 1, kMenLostDisabled, true);
    EXPECT_EQ(gs.battleMenLost[1][kMenLostDisabled] + gs.battleMenLost[1][kMenLostKilled], 10);
    EXPECT_EQ(gs.turnMenLost[1][kMenLostDisabled] + gs.turnMenLost[1][kMenLostKilled], 10);

    // Outside combat the men return to the nation's pool as manpower.
    const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
    // A squad of 10 men gives 10 manpower elements, as the type added above holds one man each.
    CountDestroyedElement(u, 0, squad, 1, kMenLostDisabled, false);
    EXPECT_EQ(gElemTransitPool[1][manpower], 10);

    // A Hiwi slot: with all of the slot's elements Hiwis the men are Hiwis.
    gUnits[u].hiwi_SupId = 1;
    // The count lies far above the slot's 20 squads, so the lost squad is sure to be a Hiwi one.
    // One element is taken off, 200 to 199, while its 10 men enter hiwiCaptured in addition to the
    // usual captured column.
    gUnits[u].hiwi_Sup = 200;
    const int before = gs.battleMenLost[1][kMenLostCaptured];
    CountDestroyedElement(u, 0, squad, 1, kMenLostCaptured, true);
    EXPECT_EQ(gs.hiwiCaptured, 10);
    EXPECT_EQ(gs.battleMenLost[1][kMenLostCaptured], before + 10);
    EXPECT_EQ(gUnits[u].hiwi_Sup, 199);
}

TEST_F(BattleBooksTest, AStrikingPilotIsCreditedWithWhatHeDestroys) {
    const int base = Hq(Step(kCentre, 3), kHqAirBase);
    const int stuka = w.AddAircraft({.name = "Ju 87", .cls = kAircraftTacticalBomber, .nat = 1});
    const int group =
        w.AddAirGroup({.name = "StG 2", .nat = 1, .aircraft = stuka, .base = base, .planes = 1});
    int pilot = 0;
    // The pilot is found through his group, since the helper returns the group's index alone.
    // Index 0 stands for none, hence the start at 1 and the assertion after the loop.
    for (int p = 1; p < kMaxPilots && pilot == 0; ++p)
        if (gPilots[p].group == group) pilot = p;
    ASSERT_GT(pilot, 0);
    gPilots[pilot].exp = 61;
    const int u = Soviet(Step(kCentre, 0));
    // CountDestroyedElement has no pilot argument; it reads this global. One kill then reaches the
    // pilot, his group, the air base's won count and gStrikeKills.
    gStrikePilot = pilot;
    CountDestroyedElement(u, 0, sovSquad, 2, kMenLostDisabled, true);
    EXPECT_EQ(gPilots[pilot].kills, 1);
    EXPECT_EQ(gPilots[pilot].exp, 61 + 3);
    EXPECT_EQ(gAirGroups[group].kills, 1);
    EXPECT_EQ(gUnits[base].won, 1);
    EXPECT_EQ(gStrikeKills, 1);
    // A vehicle is booked before any credit is given.
    CountDestroyedElement(u, 0, vehicle, 2, kMenLostDisabled, true);
    EXPECT_EQ(gPilots[pilot].kills, 1);
    // Nor is anyone credited once the strike's pilot is cleared.
    ClearStrikePilot();
    CountDestroyedElement(u, 0, sovSquad, 2, kMenLostDisabled, true);
    EXPECT_EQ(gPilots[pilot].kills, 1);
    EXPECT_EQ(gAirGroups[group].kills, 1);
    // Clearing the pilot also resets the strike's count, and the loss booked after it did not
    // raise it again.
    EXPECT_EQ(gStrikeKills, 0);
}

} // namespace
