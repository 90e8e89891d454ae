#pragma once
// The attack passes a computer turn runs over the whole map: pockets and
// ports, exposed enemy units, small enemy stacks and the mobile raids from
// the focal point.

void RunAxisPocketAttacks();
void RunSovietPocketAttacks();
void AttackExposedEnemyUnits();
void AttackIsolatedEnemyStacks(int side);
void RunSovietMobileRaids(int unit, int x, int y);
