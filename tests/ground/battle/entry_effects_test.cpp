// What entering a battle does to the element slots of a unit.
#include "ground/battle/entry_effects.h"

#include "state/records/table_access.h"
#include "tests/ground/battle/battle_world.h"

namespace {

using EntryEffectsTest = BattleWorld;

Squad_s Slot(int elem, int num, int dis = 0) {
    Squad_s s{};
    s.u = int16_t(elem);
    s.num = int16_t(num);
    s.dis = int16_t(dis);
    s.exp = 50;
    return s;
}

void SetSlot(int unit, int slot, int num, int dis, int dam = 0) {
    Squad_s& s = gUnits[unit].sqd[slot];
    s.num = int16_t(num);
    s.dis = int16_t(dis);
    s.dam = int16_t(dam);
}

TEST_F(EntryEffectsTest, DisruptionTurnsIntoFatigue) {
    const int u = German(kCentre);
    SetSlot(u, 0, 10, 4);
    gUnits[u].sqd[0].fat = 5;
    ConvertDisruptionToFatigue(u);
    EXPECT_EQ(gUnits[u].sqd[0].fat, 13); // 40 percent disrupted: a fifth of it
    EXPECT_EQ(gUnits[u].sqd[0].dis, 0);

    // On the opening turn with the Axis to move the fatigue counts twice.
    w.Date(1941, 6, 22);
    w.Turn(1);
    SetSlot(u, 0, 10, 4);
    gUnits[u].sqd[0].fat = 0;
    ConvertDisruptionToFatigue(u);
    EXPECT_EQ(gUnits[u].sqd[0].fat, 16);

    // Capped at 99; more disrupted than ready counts as all of them; an empty
    // slot loses its fatigue and a negative disruption is cleared.
    SetSlot(u, 0, 10, 30);
    gUnits[u].sqd[0].fat = 90;
    SetSlot(u, 1, 0, -3);
    gUnits[u].sqd[1].fat = 50;
    ConvertDisruptionToFatigue(u);
    EXPECT_EQ(gUnits[u].sqd[0].fat, 99);
    EXPECT_EQ(gUnits[u].sqd[1].fat, 0);
    EXPECT_EQ(gUnits[u].sqd[1].dis, 0);
}

TEST_F(EntryEffectsTest, PendingDisruptionIsAppliedAndConsumed) {
    const int u = German(kCentre);
    SetSlot(u, 0, 20, 7);
    gUnits[u].dam = 0;
    ApplyPendingDisruption(u);
    EXPECT_EQ(gUnits[u].sqd[0].dis, 0); // nothing pending: the old disruption goes

    gUnits[u].dam = 35;
    ApplyPendingDisruption(u);
    EXPECT_EQ(gUnits[u].sqd[0].dis, 7); // 20 x 35 / 100
    EXPECT_EQ(gUnits[u].dam, 0);
    gUnits[u].dam = 200;
    ApplyPendingDisruption(u);
    EXPECT_EQ(gUnits[u].sqd[0].dis, 20);
}

TEST_F(EntryEffectsTest, UnitsInTransportAreThrownIntoDisorder) {
    const int u = German(kCentre);
    SetSlot(u, 0, 3, 3);
    SetSlot(u, 1, 30, 0);
    gUnits[u].sqd[1].u = int16_t(squad);
    DisruptUnitInTransit(u);
    EXPECT_EQ(gUnits[u].sqd[1].dis, 0); // not loaded: untouched
    gUnits[u].loaded = 1;
    DisruptUnitInTransit(u);
    EXPECT_EQ(gUnits[u].sqd[0].dis, 3); // never above the ready elements
    // a = 10: at least a + 1, at most random(a) + 2a + 1.
    EXPECT_GE(gUnits[u].sqd[1].dis, 11);
    EXPECT_LE(gUnits[u].sqd[1].dis, 30);
}

TEST_F(EntryEffectsTest, RiverCrossingSparesLongRangeSlots) {
    const int u = German(kCentre);
    gUnits[u].sqd[0] = Slot(gun, 64);
    gUnits[u].sqd[1] = Slot(artillery, 64);
    gUnits[u].sqd[2] = Slot(squad, 64, -2);
    DisruptRiverCrossingAttacker(u, 7);
    EXPECT_EQ(gUnits[u].sqd[0].dis, 0); // 12 km reach: spared across a major crossing
    // 10 km is not enough above cost 6: a = 16, with the extra quarter.
    EXPECT_GE(gUnits[u].sqd[1].dis, 33);
    EXPECT_LE(gUnits[u].sqd[1].dis, 64);
    EXPECT_GE(gUnits[u].sqd[2].dis, 33);

    // Up to cost 6 the 6 km threshold spares both guns.
    const int v = German(kCentre);
    gUnits[v].sqd[0] = Slot(artillery, 64);
    gUnits[v].sqd[1] = Slot(squad, 64);
    DisruptRiverCrossingAttacker(v, 6);
    EXPECT_EQ(gUnits[v].sqd[0].dis, 0);
    EXPECT_GE(gUnits[v].sqd[1].dis, 17); // a = 16, no extra quarter
    EXPECT_LE(gUnits[v].sqd[1].dis, 64);
}

TEST_F(EntryEffectsTest, EngineersTakeASixteenth) {
    const int u = w.AddUnit({.name = "Pioneer", .nat = 1, .x = 70, .y = 70, .obType = engineer});
    gUnits[u].sqd[0].exp = 99; // no extra share from experience
    DisruptRiverCrossingAttacker(u, 3);
    // 64 undisrupted: a = 64 / 4 / 4 = 4, so 5..8.
    EXPECT_GE(gUnits[u].sqd[0].dis, 5);
    EXPECT_LE(gUnits[u].sqd[0].dis, 8);
}

TEST_F(EntryEffectsTest, FirstWinterNeverDisruptsAWholeSlot) {
    w.Date(1942, 1, 10);
    const int u = German(kCentre);
    SetSlot(u, 0, 1, 0);
    SetSlot(u, 1, 40, 0);
    gUnits[u].sqd[1].u = int16_t(squad);
    gUnits[u].sqd[0].fat = 3;
    gUnits[u].sqd[1].fat = 95;
    gUnits[u].morale = 0;
    gUnits[u].sqd[1].exp = 0;
    ApplyFirstWinterToUnit(u);
    EXPECT_EQ(gUnits[u].sqd[0].dis, 0);
    EXPECT_EQ(gUnits[u].sqd[0].fat, 4);
    EXPECT_EQ(gUnits[u].sqd[1].fat, 95); // above the winter ceiling: left alone
    EXPECT_GT(gUnits[u].sqd[1].dis, 0);
    EXPECT_LT(gUnits[u].sqd[1].dis, 40);

    // Ski troops and mountain infantry are exempt.
    const int ski = German(kCentre, 0, "1st Ski");
    ApplyFirstWinterToUnit(ski);
    EXPECT_EQ(gUnits[ski].sqd[0].dis, 0);
    EXPECT_EQ(gUnits[ski].sqd[0].fat, 0);
}

TEST_F(EntryEffectsTest, SurpriseSparesTheExemptHexApartFromSupply) {
    w.PlayArea(50, 10, 60, 20);
    const int u = w.AddUnit({.name = "NKVD 1st", .nat = 12, .x = 57, .y = 14, .obType = sovFoot});
    SetSlot(u, 0, 20, 0, 3);
    gUnits[u].inSupply = 0;
    const Unit_s before = gUnits[u];
    ApplyFirstTurnSurprise(u);
    EXPECT_EQ(gUnits[u].inSupply, 1);
    gUnits[u].inSupply = before.inSupply;
    EXPECT_EQ(0, memcmp(&before, &gUnits[u], sizeof before));
}

TEST_F(EntryEffectsTest, SurpriseOnTheOpeningTurn) {
    w.Turn(1);
    w.Date(1941, 6, 22);
    const int u = Soviet(kCentre); // rear area: y > 31 and x < 80
    SetSlot(u, 0, 18, 0, 2);
    gUnits[u].morale = 50;
    ApplyFirstTurnSurprise(u);
    const Squad_s& s = gUnits[u].sqd[0];
    // Repaired first (20 ready), then damaged and disrupted anew; nothing lost.
    EXPECT_EQ(s.num + s.dam, 20);
    EXPECT_GT(s.dam, 0);
    EXPECT_GT(s.dis, 0);
    EXPECT_LE(s.dis, s.num);
    EXPECT_GE(s.exp, 20);
    EXPECT_LE(s.exp, 99);
    EXPECT_EQ(gUnits[u].morale, 50); // morale is set only at the start of a game

    // At the start of a game morale is drawn anew within 30..99.
    w.Turn(0);
    const int v = Soviet(Step(kCentre, 0));
    gUnits[v].morale = 5;
    ApplyFirstTurnSurprise(v);
    EXPECT_GE(gUnits[v].morale, 30);
    EXPECT_LE(gUnits[v].morale, 99);
}

TEST_F(EntryEffectsTest, HookIsInstalled) {
    InstallBattleEntryServices();
    const int u = Soviet(kCentre);
    gUnits[u].inSupply = 0;
    GameSvcApplyFirstTurnSurprise(u);
    EXPECT_EQ(gUnits[u].inSupply, 1);
}

} // namespace
