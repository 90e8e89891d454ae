#pragma once
// The land attack on a hex: who takes part, what it costs, the battle record,
// HQ support and reserves, the entry effects, the air support, the fire
// rounds and the result, and the clean-up that leaves no trace of the battle
// on the units.
//
// The caller fills the attacker list of the game state and sets the attacking
// side, the attack type (1 Hasty, 2 Deliberate) and the map action mode.
// Between attacks no unit is fighting, both battle lists and both side fields
// are empty, the combat phase is 0 and gCurrentBattle names the next free
// battle record.

#include <cstdint>

// The two sides given to the attack in progress.
extern int32_t gBattleAttackerSide;
extern int32_t gBattleDefenderSide;

// Resolves one attack on (x, y); defenderSide may be 0 (then derived).
void ResolveLandAttack(int attackerSide, int defenderSide, int x, int y);
// The attacks resolved since start-up (those with an eligible attacker
// before the last turn), for the counts of a headless run.
int64_t LandBattlesFought();
// Prunes the attacker list's flags; true when any entry may attack.
bool HasEligibleAttacker(int x, int y);
// Appends the recorded opening attack (turn 1 or less, while room is left).
void RecordScriptAttack(int x, int y);
