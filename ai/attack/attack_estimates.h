#pragma once
// The computer opponent's attack tests and the strength estimates its
// planners compare: whether a hasty attack on a hex would succeed (filling
// the attacker list), the attack, support, artillery and stack values, and
// the reconnaissance flight over a hex. The planners' names for the first
// two are TryAiAttack's test and LaunchAiAttack's list: the same functions.

// The engineers' worth against a fort, as the estimates count it: the
// engineer value of the forts' rules.
int GetMissingEngineerValue(int unit);

// A hasty attack of the side on (x, y) would succeed: some neighbour held by
// the side holds units of the side to move whose attack exceeds twice the
// defence with its reserves times the required ratio. On yes the attacker
// list is that stack and the attack type stays hasty; on no the attack type
// is given back.
bool CanAiAttackSucceed(int x, int y, int side);
// Appends the side to move's artillery within 2 hexes that can attack (x, y)
// to the attacker list while it holds fewer than 39 units.
void AddArtilleryToAttack(int x, int y);
// The attack the side could bring from (ox, oy) on (tx, ty), with the
// artillery near the target and the support units held at the attackers'
// HQs, each support unit counted once per call. Engineers of a unit short of
// support are attached to it. When the side is not far weaker overall, forts
// the engineers can break multiply the total, and the artillery may add half
// (two draws of the engine generator).
int EstimateAttackValue(int ox, int oy, int tx, int ty, int side);
// The same passing over the whole unit table for each attacker: the
// reference the quick form must match.
int EstimateAttackValuePlain(int ox, int oy, int tx, int ty, int side);
// The support the unit draws from its HQ and itself: kind 1 the artillery
// fire, 2 the engineers, else the total (with the engineers when asked).
// With attach the engineers are attached to the unit.
int GetSupportValueForAttack(int unit, bool attach, bool withEngineers, int kind);
// The unit's long-range artillery fire (weapons of range 2000 and more in
// artillery element slots); 0 without artillery elements.
int GetArtilleryFireValue(int unit);
// The size points of the combat units of both sides in the hex, ready units
// doubled, Italian, Rumanian and Hungarian units halved.
int GetHexStackSizeValue(int x, int y);
// Flies a reconnaissance over (x, y) when it holds a combat unit of the
// other side that is no HQ and not yet fully detected.
void RunAiReconOverHex(int x, int y);
