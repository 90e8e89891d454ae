#pragma once
// A combat unit fights the partisan unit it found.
//
// STAND-IN until the partisan combat is built (partisan_combat_standin.cpp):
// no fight; the partisan's retreat losses stand for it.
void ResolvePartisanCombat(int attacker, int partisan);
