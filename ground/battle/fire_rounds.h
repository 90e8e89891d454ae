#pragma once
// The fire phase of a land battle: a series of rounds at a closing range in
// metres; in each round both sides fire. Every element slot of every
// fighting unit of the firing side decides how many of its elements fire,
// at which odds and with which weapon, and hands each firing weapon to the
// shot routines (ground/attacks/shots.h), which pick the targets from the
// per-side tally of elements in battle kept here.
#include <cstdint>

#include "ground/battle/combat_class_table.h"
#include "state/records/game_tables.h"

// Per side (1, 2) and ground element type a row of 41 counts: [0] the ready
// elements of that type in the side's battle list, [1 + k] those of list
// entry k (k 0..39). Row 0 of a side holds in [0] the side's total. Rebuilt
// before each round; a hit takes one element off [0] and off the target's
// column. Every element type id has a row.
inline constexpr int kTallyColumns = 41;
extern int32_t gBattleTally[3][kMaxGroundElems][kTallyColumns];

// The element types of a side with a row filled by the last tally, in
// ascending order (their count may have fallen to 0 since); the target
// choice walks these instead of every element type id.
struct TallyTypes_s {
    int32_t count;
    int16_t ids[kMaxGroundElems];
};
extern TallyTypes_s gTallyTypes[3];

// The whole fire phase. The sides become gBattleAttackerSide and
// gBattleDefenderSide; the battle hex is the defender list's hex.
void RunFireRounds(int attackerSide, int defenderSide);
// The first range of a battle from its roll r (0..15): (20 + r) x 1000.
int FirstFireRange(int roll);
// The range of the next round after `range` (the start value for the first
// round): closer by steps that shrink with the range, 4000 closer again in a
// hasty attack beyond 8000, a quarter when the side to move holds the hex,
// at least 50.
int NextFireRange(int range, bool hasty, bool sideToMoveHoldsHex);
// Below 3000 m the defender fires first.
bool DefenderFiresFirst(int range);

// IsAttackerAdjacent as the side's fire in progress found it (the battle
// lists do not change while it fires); asked afresh outside the fire.
bool IsAttackerAdjacentInFire();

// One side's fire at one range.
void FireSideAtRange(int side, int range);
// Rebuilds gBattleTally (and gTallyTypes) from the battle lists: the flagged
// attacker list entries and every defender list entry.
void TallyBattleElements();
// Takes one element of the type off the side's total for the type and off
// the list entry's column (1-based position; outside 1..40 only the total).
void RemoveFromBattleTally(int side, int elemType, int entry);
// Size points of the assaulting attackers: fighting attacker list units that
// are no artillery, mortar or rocket formation, no support unit and of 2000
// men or more (with their attached units).
int SumAssaultSizePoints();
// Whether the element may fire its device at the range at all (guns and
// artillery cannot fire at targets too close for them; on the attacking
// side neither can anti-tank guns, flak or armoured guns).
bool CanElementFire(int unit, int elemType, int range, int typeCode, int device);
// Whether an element fires in a close assault of so many size points.
// Draws on the engine's generator.
bool CanElementFireInAssault(int elemType, int range, int assaultPoints);
