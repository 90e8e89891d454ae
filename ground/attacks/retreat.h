#pragma once
// The defenders of a lost land battle leave the hex: each retreats into a
// friendly neighbour, routs, surrenders or is shattered, and loses supplies
// and elements on the way. The attackers of a failed attack lose elements
// instead; attackers that came from the sea land or go back to a port.
#include "state/records/game_state.h"

// A defender's fate is one of the battle results 1 to 4: kBattleRetreated,
// kBattleShattered, kBattleSurrender, kBattleRouted (battle_records.h).

// Every defender of the list leaves the battle hex (see above); ratio is the
// whole part of the battle's odds. Sets Battle_s::result from the fates.
void RetreatDefenders(const UnitList_s& defenders, int ratio);
// The rebuilds of the unit-hex index that the retreat has left out since
// start-up because the index stood as rebuilt (IndexStandsAsRebuilt): after
// a rout's fall back and at the end of a pass.
int64_t RetreatRebuildsLeftOut();
// Keeps the fate slot of list position 0..2: finds the unit in its side's
// participant list of the current battle.
void AddUnitToBattleRecord(int position, int unit);
// One defender's retreat into the best-rated neighbour (routing, or with
// mayDestroy being destroyed, when none qualifies). Always 0.
int RetreatDefendingUnit(int unit, bool mayDestroy, int ratio);
// Movement cost of a retreat into (x, y); 999 = may not enter.
int GetRetreatMoveCost(int unit, int x, int y);
// Preference of (x, y), reached in direction dir, as a retreat hex; higher is
// better, 0 or less never taken.
int RateRetreatHex(int unit, int x, int y, int dir);
// Losses of a unit on the retreat (its vehicles, elements, attached units and
// an air base's planes), booked under the retreat loss context.
void ApplyRetreatAttrition(int unit, int ratio = 0);
void RetreatAttritionSquads(int unit);
// Too broken to fight on (draws on the unit's stream for a unit out of
// supply or an HQ).
bool IsUnitCombatIneffective(int unit);
// The element losses of a failed attack: every unit of the side in the
// battle (only while an attacker stands next to the battle hex), or one unit.
void ApplyFailedAttackLossesSide(int side);
void ApplyFailedAttackLosses(int unit);
// After a won battle the units that attacked from Water hexes land on the
// battle hex; after a lost one they go back to the nearest friendly port.
void LandSeaborneAttackers(int x, int y);
void EvacuateSeaborneAttackers();
// The nearest location of the unit's side with a port in its sea zone, on
// the supply network and not full; 0 when none.
int FindNearestFriendlyPort(int unit);
